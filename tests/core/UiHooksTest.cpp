/*
 * Checks how a message text decides its dialog, and how dialogs are answered when nobody sits at
 * the screen. ParseMessageText reads marks at the front, the end of the headline and the presence
 * of a body, and derives the glyph, the buttons and the default button. The scripted hooks take
 * answers queued beforehand and record what was shown, so each Expect call has to come before the
 * code that asks. The headless hooks need no script and answer as if the user had cancelled.
 */
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/UiHooks.h"
#include "support/ScriptedUiHooks.h"

#include <gtest/gtest.h>

TEST(UiHooks, MessageMarkersChooseGlyphButtonsAndHeadline)
{
    using G = TMessageGlyph;
    // Cancel and Yes/No are separate results: "%Pytanie?" with a body has Yes/No buttons but no
    // Cancel.
    struct Case {
        const char16_t *text;
        const char16_t *headline;
        G glyph;
        bool cancel;
        bool yesNo;
    };
    // A question mark ending the headline brings Yes/No and the question glyph, even after a
    // leading '!'. A question or a body brings Cancel, and '%' takes it away again. The order of
    // the marks counts: "!%Uwaga" loses both, while "%!Uwaga" keeps its '!' in the headline.
    const Case cases[] = {
        {u"Czy na pewno usunąć zaznaczone wpisy?", u"Czy na pewno usunąć zaznaczone wpisy?", G::Question, true, true},
        {u"!Czy na pewno usunąć ten dokument?", u"Czy na pewno usunąć ten dokument?", G::Question, true, true},
        {u"Nie wybrałeś faktury!", u"Nie wybrałeś faktury!", G::Warning, false, false},
        {u"Zapisano\r\nSzczegóły", u"Zapisano", G::Default, true, false},
        {u"Zapisano", u"Zapisano", G::Default, false, false},
        {u"*Faktury zostały zapisane w module Faktury.", u"Faktury zostały zapisane w module Faktury.",
         G::Information, false, false},
        {u"%@Nie wybrałeś towaru!", u"Nie wybrałeś towaru!", G::Warning, false, false},
        {u"%!Uwaga", u"!Uwaga", G::Warning, false, false}, // '!' is tested before '%' goes
        {u"!%Uwaga", u"Uwaga", G::Warning, false, false},
        {u"%Pytanie?\r\nciało", u"Pytanie?", G::Question, false, true},
        // A report with the information glyph keeps to OK when '%' follows
        // the '*'; without it a body brings Cancel.
        {u"*%Zakończyłem kompaktowanie.\r\nByło pozycji w bazie: 3", u"Zakończyłem kompaktowanie.", G::Information,
         false, false},
        {u"*Zakończyłem kompaktowanie.\r\nByło pozycji w bazie: 3", u"Zakończyłem kompaktowanie.", G::Information,
         true, false},
        {u"", u"", G::Default, false, false},
    };
    for (const Case &c : cases) {
        const TMessageLayout m = ParseMessageText(QString::fromUtf16(c.text));
        const std::string what = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(m.Headline, QString::fromUtf16(c.headline)) << what;
        EXPECT_EQ(m.Glyph, c.glyph) << what;
        EXPECT_EQ(m.ShowCancel, c.cancel) << what;
        EXPECT_EQ(m.YesNoButtons, c.yesNo) << what;
    }
}

// The reports that tell only what was done (with a body) offer OK alone, as
// their callers write them.
TEST(UiHooks, ReportsOfWhatWasDoneOfferOkAlone)
{
    // Each text has a body, which would bring Cancel if the '%' were missing. Where '*' is used it
    // stands before the '%'.
    const char16_t *reports[] = {
        u"%Faktury zostały zapisane w module Faktury.\r\nW każdej chwili możesz je wydrukować.",
        u"%Zakończyłem pobieranie plików.\r\nIlość dni roboczych: 251",
        u"%Zakończyłem wyszukiwanie obrazków.\r\nIlość przeszukanych folderów: 2",
        u"%Mail wysłano pomyślnie.\r\n250 OK",
        u"%Ten wpis został pomyślnie wyeksportowany do Terminarza.\r\n2007-06-14",
        u"*%Zakończyłem kompaktowanie.\r\nByło pozycji w bazie: 3\r\nPozostało pozycji: 2",
        u"*%Zakończyłem import.\r\nPlik: cennik.csv",
        u"*%Faktura VAT F/1\r\nostatni dokument:\r\nF/1",
        u"*%Plik danych Faktury.dat został odczytany tylko częściowo.\r\nZanim go zapiszę, zachowałem...",
        u"*%Pierwsza linia informacji\r\nDruga linia",
    };
    for (const char16_t *text : reports) {
        const TMessageLayout m = ParseMessageText(QString::fromUtf16(text));
        EXPECT_FALSE(m.ShowCancel) << QString::fromUtf16(text).toStdString();
        EXPECT_FALSE(m.YesNoButtons) << QString::fromUtf16(text).toStdString();
        // A mark left in the headline would be shown to the user, so the parser has to remove both
        // '*' and '%'.
        EXPECT_FALSE(m.Headline.startsWith(u'%') || m.Headline.startsWith(u'*')) << QString::fromUtf16(text).toStdString();
    }
}

TEST(UiHooks, AQuestionWhoseYesDestroysOrOverwritesDataHasNoAsItsDefault)
{
    struct Case {
        const char16_t *text;
        bool defaultNo;
    };
    // The headline ends at the first line break, and that decides. "utracić" counts in the row
    // about an existing file, where it stands in the first line, but not in the row about a read
    // error, where it stands in the body.
    const Case cases[] = {
        {u"Czy na pewno usunąć zaznaczone wpisy?", true},
        {u"Czy na pewno odtworzyć tę kopię zapasową? Dotychczasowe dane zostaną BEZPOWROTNIE ZNISZCZONE.\r\n"
         u"Odtwarzania kopii zapasowej należy używać WYŁĄCZNIE wtedy, gdy nie ma żadnych danych na dysku.",
         true},
        {u"Czy zastapić ten plik?\r\n/dane/Faktury.dat", true}, // written without its ogonek
        {u"Plik już istnieje. Czy chcesz utracić jego dotychczasową zawartość?\r\n/x/lista.txt", true},
        {u"Czy wypakować wszystkie pliki z kopii zapasowej?", false},
        // What the body says does not count: only the headline.
        {u"Wystąpił błąd przy odczycie danych!\r\nCzy utracić część danych?", false},
        {u"Czy zapisać zmiany?", false},
        {u"%Czy na pewno usunąć?", false}, // no Cancel: nothing else to default to
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseMessageText(QString::fromUtf16(c.text)).DefaultNo, c.defaultNo)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(UiHooks, MessageBodySplitAndLineBreaks)
{
    // The text starts with a line break, so the headline is empty and the rest is body. The
    // doubled backslash puts a backslash and an "n" into the text, two characters that become a
    // real line break; the outer blanks are trimmed.
    TMessageLayout m = ParseMessageText(QStringLiteral("\r\n  Treść\\nDruga linia  "));
    EXPECT_EQ(m.Headline, QString());
    EXPECT_EQ(m.Body, QStringLiteral(u"Treść\r\nDruga linia"));
    // The path contains the same two characters, in "\nowy", and must not be broken there.
    m = ParseMessageText(QStringLiteral("Plik\r\nC:\\nowy\\plik.txt"));
    EXPECT_EQ(m.Body, QStringLiteral("C:\\nowy\\plik.txt")); // a Windows path is left alone
}

TEST(UiHooks, ScriptedHooksAnswerInOrderAndRecord)
{
    TScriptedUiHooks ui;
    // Both flags have to be off for RaiseError to take the closing path.
    ui.MainForm = false;
    ui.CommandLineParameters = false;
    ui.ExpectMessage(true, QStringLiteral("Wpisz rok"));
    // Before the main window and without parameters an error is shown and
    // the program halts, saying that it closes.
    EXPECT_THROW(RaiseError(QStringLiteral("Wpisz rok!")), Exception);
    // The leading '%' leaves the notice with OK alone, although the error text forms a body.
    // RaiseError still throws after asking for the halt, and the scripted halt is only counted, so
    // the test goes on.
    EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral(u"%Teraz nastąpi zamknięcie programu!\r\nWpisz rok!")});
    EXPECT_EQ(ui.HaltCount, 1);

    // The scripted 1 differs from the 0 passed as the last argument and from the -1 of a cancelled
    // pick, so it can only come from the queue.
    ui.ExpectPick(1, QStringLiteral("Wybierz plik"));
    EXPECT_EQ(UiHooks().PickFromList({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Wybierz plik"),
                                     QString(), 0),
              1);
    // Attempts are tried in order through the caller's check: "zle" is refused and "dobre"
    // accepted, which makes the call return true.
    ui.ExpectPassword({QStringLiteral("zle"), QStringLiteral("dobre")});
    EXPECT_TRUE(UiHooks().AskPassword(QString(), [](const QString &p) { return p == QStringLiteral("dobre"); }));
    // The script fills only the first text. The second comes back as "preset", so the result
    // starts from the texts of the request, and OK is true without the script setting it.
    ui.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &r) { r.Text[0] = QStringLiteral("x"); });
    TInputBoxRequest request;
    request.Caption = QStringLiteral("Obiekt");
    request.Text[1] = QStringLiteral("preset");
    const TInputBoxResult r = UiHooks().InputBox(request);
    EXPECT_TRUE(r.OK);
    EXPECT_EQ(r.Text[0], QStringLiteral("x"));
    EXPECT_EQ(r.Text[1], QStringLiteral("preset"));

    EXPECT_TRUE(CopyTextToClipboard(QStringLiteral(u"schowek ąę")));
    EXPECT_EQ(ClipboardText(), QStringLiteral(u"schowek ąę"));
    // Fails if a queued answer was never asked for, which the checks above would not notice.
    EXPECT_TRUE(ui.AllAnswered());
}

TEST(UiHooks, HeadlessDefaultCancelsEverything)
{
    // Called directly here, not through UiHooks().
    THeadlessUiHooks h;
    EXPECT_FALSE(h.MessageDialog(QStringLiteral("Czy?")));
    EXPECT_FALSE(h.InputBox({}).OK);
    EXPECT_EQ(h.PickFromList({QStringLiteral("a")}, QString(), QString(), 0), -1);
    EXPECT_EQ(h.AskFolder(QStringLiteral("/"), QString()), QString());
    // The check would accept any password, so false shows that no attempt counts as given.
    EXPECT_FALSE(h.AskPassword(QString(), [](const QString &) { return true; }));
    EXPECT_FALSE(h.IsFontFamilyInstalled(QStringLiteral("Arial")));
}
