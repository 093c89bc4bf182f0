/*
 * Drives the two input boxes through their forms as a user would and checks what the caller gets
 * back. A test queues a handler on its seam with ExpectForm, then calls a box function; the
 * handler runs inside that call, finds controls by object name, types and presses buttons.
 * Messages that a refused OK brings up are queued on the same seam, and results are checked once
 * the call has returned. One test scripts the answer without a form and looks at the request
 * instead. On cancel the generic box returns, while the multi-field box throws.
 */
#include "FormSeam.h"
#include "TypeText.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/InputBoxes.h"
#include "ui/Panel.h"
#include "ui/VqxForm.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A test writes under its own program folder only: what a refused entry
// logs goes there, never beside the test binary.
class InputBox : public ::testing::Test {
protected:
    TTempProgramFolder m_home;
};
// A test writes under its own program folder only: what a refused entry
// logs goes there, never beside the test binary.
class MegaInputBox : public ::testing::Test {
protected:
    TTempProgramFolder m_home;
};

const QString inputBox = QStringLiteral("TeVqxInputBox");
const QString megaBox = QStringLiteral("TeVqxMegaInputBox");

// Takes a decimal comma. Money counts in ten-thousandths, so zl("1,5") is 15000 units and
// 1234,5678 is 12345678; the tests below use both forms.
Money zl(const char *text) { return StrToMoney(QString::fromLatin1(text)); }

QString labelText(TVqxForm &form, const char *name) { return FindControl<QLabel>(form, QString::fromLatin1(name))->text(); }

QLineEdit *edit(TVqxForm &form, const char *name) { return FindControl<QLineEdit>(form, QString::fromLatin1(name)); }

// The names of the field panels shown, from the top.
QStringList shownPanels(TVqxForm &form)
{
    QStringList names;
    // isVisibleTo asks whether the panel would show together with the form, so a panel hidden on
    // its own account drops out whatever the state of the form itself. pBottom holds the buttons
    // and is no field, so it is left out.
    for (TDockPanel *panel : form.findChildren<TDockPanel *>(Qt::FindDirectChildrenOnly))
        if (panel->isVisibleTo(&form) && panel->objectName() != QStringLiteral("pBottom"))
            names.append(panel->objectName());
    return names;
}

} // namespace

// ---- The generic box ------------------------------------------------------------

TEST_F(InputBox, ShowsOnlyTheFieldsWithACaption)
{
    // The handler fills shown during InputBoxText, so it can be compared only after the call. Both
    // handlers assign it afresh, which keeps the first box's panels out of the second check.
    TFormSeam seam;
    QStringList shown;
    seam.ExpectForm(inputBox, [&](TVqxForm &form) {
        shown = shownPanels(form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Nazwa"));
        EXPECT_EQ(labelText(form, "lb1"), QStringLiteral(u"Podaj nową nazwę"));
        EXPECT_EQ(edit(form, "eInput1")->text(), QStringLiteral(u"Wpłata"));
        PressButton(form, QStringLiteral("bOK"));
    });
    QString value;
    InputBoxText(QStringLiteral("Nazwa"), QStringLiteral(u"Podaj nową nazwę"), QStringLiteral(u"Wpłata"), value);
    EXPECT_EQ(shown, QStringList{QStringLiteral("pPrompt1")});
    EXPECT_EQ(value, QStringLiteral(u"Wpłata"));

    // Without a prompt even that field is hidden: only the buttons remain.
    seam.ExpectForm(inputBox, [&](TVqxForm &form) {
        shown = shownPanels(form);
        EXPECT_TRUE(FindControl<QWidget>(form, QStringLiteral("pBottom"))->isVisibleTo(&form));
        PressButton(form, QStringLiteral("bOK"));
    });
    InputBoxText(QStringLiteral("Nazwa"), QString(), QString(), value);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(seam.AllAnswered());
}

// Enter in the last field confirms the box at once (its Anuluj, made first
// to stand at the right, does not take it); Enter in a field before the
// last moves on to the next; Esc cancels.
TEST_F(InputBox, EnterInTheLastFieldConfirmsAndEscCancels)
{
    struct TCase {
        const char *Name;
        QString TextPrompt; // empty: the amount alone, as the stocktaking asks
        std::vector<int> Keys; // pressed in the field that has the focus, the text field first
        // Expected both as the form's modal result and as result.OK; where it is false, the typed
        // amount must not reach the result.
        bool OK;
    };
    const TCase cases[] = {
        {"the amount alone, Enter", QString(), {Qt::Key_Return}, true},
        {"the amount alone, keypad Enter", QString(), {Qt::Key_Enter}, true},
        {"the amount alone, Esc", QString(), {Qt::Key_Escape}, false},
        {"a text, then the amount", QStringLiteral("Opis"), {Qt::Key_Return, Qt::Key_Return}, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormSeam seam;
        seam.ExpectForm(inputBox, [&](TVqxForm &form) {
            // The amount is typed in every case, so the Esc case shows that a typed value is
            // dropped on cancel, and not that there was nothing to return.
            RetypeText(edit(form, "eKwota1"), QStringLiteral("1494,52"));
            QLineEdit *field = edit(form, c.TextPrompt.isEmpty() ? "eKwota1" : "eInput1");
            field->setFocus();
            for (size_t i = 0; i < c.Keys.size(); ++i) {
                EXPECT_EQ(form.ModalResult(), mrNone) << "closed before key " << i;
                // The key goes to whatever has the focus now, not to the field chosen above. In
                // the last case the first Return leaves the box open and moves from eInput1 to
                // eKwota1, and the second one lands there and confirms. Sent to eInput1 twice, the
                // keys would not test that move.
                QTest::keyClick(form.focusWidget(), Qt::Key(c.Keys[i]),
                                c.Keys[i] == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            }
            EXPECT_EQ(form.ModalResult(), c.OK ? mrOk : mrCancel);
        });
        TvqxInputBoxResult result;
        InputBoxMulti(QStringLiteral(u"Inwentaryzacja na koniec miesiąca"), c.TextPrompt, QString(), QString(),
                      QString(), QString(), QString(), QString(), 0, QStringLiteral(u"Wartość inwentaryzacji"),
                      Money(), QString(), false, QString(), false, QString(), false, result);
        EXPECT_EQ(result.OK, c.OK);
        EXPECT_EQ(result.Kwota1, c.OK ? zl("1494,52") : Money());
        EXPECT_TRUE(seam.AllAnswered());
    }

    // The multi-field box likewise: Enter in its amount, the last field.
    TFormSeam seam;
    seam.ExpectForm(megaBox, [](TVqxForm &form) {
        // OK refuses an empty memo, so it must hold a text before Enter in the amount can confirm.
        FindControl<QPlainTextEdit>(form, QStringLiteral("mInput"))->setPlainText(QStringLiteral("opis"));
        QLineEdit *amount = edit(form, "deKwota");
        RetypeText(amount, QStringLiteral("12,50"));
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Return);
        EXPECT_EQ(form.ModalResult(), mrOk);
    });
    TvqxMegaInputBoxResult result;
    MegaInputBoxEx(QStringLiteral("Zadanie"), QString(), QStringLiteral("Opis"), QString(), QString(), QString(),
                   QString(), QString(), QString(), QString(), false, false, false, QString(), 0,
                   QStringLiteral("Kwota"), Money(), result);
    EXPECT_EQ(result.Kwota, zl("12,50"));
}

TEST_F(InputBox, CaptionMarkersMaskTheTextAndChooseTheNumberFormat)
{
    TFormSeam seam;
    TInputBoxExRequest r;
    r.Caption = QStringLiteral(u"Zmiana cen");
    // A leading # masks a text field. The marker is not part of the label: "#Hasło" is shown as
    // "Hasło", while the masked text itself comes back readable in Text1.
    r.Prompt = {QStringLiteral(u"#Hasło"), QStringLiteral("Opis"), QString()};
    r.Default = {QStringLiteral("tajne"), QStringLiteral(u"Zażółć gęślą jaźń"), QString()};
    // In an amount caption the markers mean something else: # keeps four decimals, % puts a
    // percent sign behind the number, and the two can stand together. Only the leading ones are
    // removed, so the closing % of the first caption stays in its label. 0,0125 under "#%Stawka"
    // is shown as "0,0125 %", and the sign is left out again when the amount is read back.
    r.KwotaCaption = {QStringLiteral(u"%Marża - zmień ceny o +- %"), QStringLiteral("#Kurs"),
                      QStringLiteral("#%Stawka")};
    r.Kwota = {zl("12,5"), zl("4,0123"), zl("0,0125")};
    seam.ExpectForm(inputBox, [&](TVqxForm &form) {
        EXPECT_EQ(labelText(form, "lb1"), QStringLiteral(u"Hasło"));
        EXPECT_EQ(edit(form, "eInput1")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit(form, "eInput2")->echoMode(), QLineEdit::Normal);
        struct TShown {
            const char *label;
            const char16_t *caption;
            const char *edit;
            const char16_t *text;
        };
        const TShown fields[] = {
            {"lbKwota1", u"Marża - zmień ceny o +- %", "eKwota1", u"12,5 %"},
            {"lbKwota2", u"Kurs", "eKwota2", u"4,0123"},
            {"lbKwota3", u"Stawka", "eKwota3", u"0,0125 %"},
        };
        for (const TShown &f : fields) {
            EXPECT_EQ(labelText(form, f.label), QString::fromUtf16(f.caption));
            EXPECT_EQ(edit(form, f.edit)->text(), QString::fromUtf16(f.text));
        }
        PressButton(form, QStringLiteral("bOK"));
    });
    TvqxInputBoxResult result;
    InputBoxEx(r, result);
    ASSERT_TRUE(result.OK);
    EXPECT_EQ(result.Text1, QStringLiteral("tajne"));
    EXPECT_EQ(result.Text2, QStringLiteral(u"Zażółć gęślą jaźń"));
    // Four decimals come back as they went in.
    EXPECT_EQ(result.Kwota1, zl("12,5"));
    EXPECT_EQ(result.Kwota2, zl("4,0123"));
    EXPECT_EQ(result.Kwota3, zl("0,0125"));
}

TEST_F(InputBox, AnAmountFieldKeepsTwoDecimalsAndTypedAmountsAreReadExactly)
{
    TFormSeam seam;
    TInputBoxExRequest r;
    r.Caption = QStringLiteral("Kwoty");
    r.KwotaCaption = {QStringLiteral("Kwota"), QStringLiteral("#Ilość"), QStringLiteral("Rabat")};
    // A plain amount field holds two decimals, so 1,2345 is shown as 1,23 and comes back as 1,23
    // even in the third field, which the handler never edits. The # in "#Ilość" lets the second
    // one take all four decimals.
    r.Kwota = {zl("1,2345"), Money(), zl("1,2345")};
    r.IntCaption[0] = QStringLiteral("Liczba kopii");
    r.Int[0] = 2;
    r.DateCaption = QStringLiteral("Data");
    // The request counts its slots from 0 and the controls are numbered from 1, so BoolCaption[1]
    // belongs to cbBool2 and Bool2. The first check box has no caption and its value stays false.
    r.BoolCaption[1] = QStringLiteral(u"Drukuj kwotę");
    seam.ExpectForm(inputBox, [&](TVqxForm &form) {
        EXPECT_EQ(edit(form, "eKwota1")->text(), QStringLiteral("1,23"));
        EXPECT_EQ(edit(form, "eInt1")->text(), QStringLiteral("2"));
        EXPECT_TRUE(FindControl<TvqxDateEdit>(form, QStringLiteral("deData"))->IsEmpty());
        RetypeText(edit(form, "eKwota2"), QStringLiteral("1234,5678"));
        RetypeText(edit(form, "eInt1"), QStringLiteral("42"));
        RetypeText(edit(form, "deData"), QStringLiteral("2007-06-14"));
        FindControl<QCheckBox>(form, QStringLiteral("cbBool2"))->click();
        PressButton(form, QStringLiteral("bOK"));
    });
    TvqxInputBoxResult result;
    InputBoxEx(r, result);
    ASSERT_TRUE(result.OK);
    EXPECT_TRUE(InputBoxConfirmed);
    EXPECT_EQ(result.Kwota1, zl("1,23")); // the value shown is the value read back
    EXPECT_EQ(result.Kwota2.Units(), 12345678);
    EXPECT_EQ(result.Kwota3, zl("1,23"));
    EXPECT_EQ(result.Int1, 42);
    EXPECT_EQ(result.Data, EncodeDate(2007, 6, 14));
    EXPECT_FALSE(result.Bool1);
    EXPECT_TRUE(result.Bool2);
}

TEST_F(InputBox, OkRefusesWhatCannotBeTakenAndTheBoxStaysOpenWithTheEntries)
{
    TFormSeam seam;
    // They serve only as identities: the entries carry their addresses, and the result must hand
    // the same addresses back.
    tVqxObject kowalski, nowak, wzor;
    TInputBoxExRequest r;
    r.Caption = QStringLiteral("Nowy dokument");
    r.Prompt[0] = QStringLiteral("Numer");
    r.KwotaCaption[0] = QStringLiteral("Kwota");
    // A plain caption gives a fixed list. With neither an object nor a text to preselect, nothing
    // is chosen at first, and OK is refused until an entry is.
    r.Combo[0] = {QStringLiteral("Klient"),
                  {{QStringLiteral("Kowalski"), &kowalski}, {QStringLiteral("Nowak"), &nowak}},
                  nullptr,
                  QString()};
    // The # makes this combo editable, and here the start value is a text. Its entries carry no
    // objects.
    r.Combo[1] = {QStringLiteral("#Miasto"),
                  {{QStringLiteral("Radom"), nullptr}, {QStringLiteral(u"Kraków"), nullptr}},
                  nullptr,
                  QStringLiteral("Radom")};
    // Preselected by object: wzor belongs to the second entry, so the index is 1. Markup in an
    // entry is plain data to the result, and CBText3 returns it with its tags.
    r.Combo[2] = {QStringLiteral("Wzór"), {{QStringLiteral("A"), nullptr}, {QStringLiteral("<b>B</b>"), &wzor}},
                  &wzor, QString()};
    seam.ExpectForm(inputBox, [&](TVqxForm &form) {
        auto *cb = FindControl<QComboBox>(form, QStringLiteral("cb"));
        auto *cb2 = FindControl<QComboBox>(form, QStringLiteral("cb2"));
        EXPECT_FALSE(cb->isEditable());
        EXPECT_TRUE(cb2->isEditable());
        EXPECT_EQ(labelText(form, "lbCB2"), QStringLiteral("Miasto"));
        EXPECT_EQ(cb2->currentText(), QStringLiteral("Radom"));
        EXPECT_EQ(FindControl<QComboBox>(form, QStringLiteral("cb3"))->currentIndex(), 1);
        TypeText(edit(form, "eInput1"), QStringLiteral("FV/1"));

        // No client chosen: refused, with the combo's caption.
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        cb->setCurrentIndex(1);

        // An amount that is no number: refused, naming it.
        RetypeText(edit(form, "eKwota1"), QStringLiteral("-"));
        PressButton(form, QStringLiteral("bOK"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(edit(form, "eInput1")->text(), QStringLiteral("FV/1")); // the entries stay

        RetypeText(edit(form, "eKwota1"), QStringLiteral("100"));
        // The editable combo takes a text of its own.
        RetypeText(cb2->lineEdit(), QStringLiteral(u"Łódź"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // Queued before InputBoxEx, as the handler presses OK inside that call, and in the order in
    // which it runs into the two refusals: the combo first, then the amount.
    seam.ExpectMessage(true, QStringLiteral(u"%Wybierz jakiś elementy z listy!\r\nKlient"));
    seam.ExpectMessage(true, QStringLiteral(u"„-”"));
    TvqxInputBoxResult result;
    InputBoxEx(r, result);
    ASSERT_TRUE(result.OK);
    EXPECT_EQ(result.Text1, QStringLiteral("FV/1"));
    EXPECT_EQ(result.Kwota1, Money::FromInteger(100));
    EXPECT_EQ(result.ItemIndex1, 1);
    EXPECT_EQ(result.Item1, &nowak);
    // The typed town is not in the list, so there is neither an index nor an object for it; the
    // text alone tells the caller what was entered.
    EXPECT_EQ(result.ItemIndex2, -1);
    EXPECT_EQ(result.Item2, nullptr);
    EXPECT_EQ(result.CBText2, QStringLiteral(u"Łódź"));
    EXPECT_EQ(result.ItemIndex3, 1);
    EXPECT_EQ(result.Item3, &wzor);
    EXPECT_EQ(result.CBText3, QStringLiteral("<b>B</b>"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(InputBox, CancelWritesOnlyTheFlagAndTheTextWrapperKeepsItsDefault)
{
    TFormSeam seam;
    seam.ExpectForm(inputBox, [](TVqxForm &form) {
        RetypeText(edit(form, "eInput1"), QStringLiteral("inna"));
        QTest::keyClick(&form, Qt::Key_Escape); // Esc presses Cancel
    });
    // The old value is overwritten as well: after a cancel the caller finds the default, neither
    // what was typed nor what the variable held before. So the value alone cannot tell a cancel
    // from an accepted default.
    QString value = QStringLiteral("stara");
    InputBoxText(QStringLiteral("Nazwa"), QStringLiteral("Nazwa"), QStringLiteral("domyślna"), value);
    EXPECT_EQ(value, QStringLiteral(u"domyślna"));
    EXPECT_FALSE(InputBoxConfirmed);

    // A confirmed empty text is told from a cancel by the flag.
    seam.ExpectForm(inputBox, [](TVqxForm &form) {
        RetypeText(edit(form, "eInput1"), QString());
        PressButton(form, QStringLiteral("bOK"));
    });
    InputBoxText(QStringLiteral("Nazwa"), QStringLiteral("Nazwa"), QStringLiteral("domyślna"), value);
    EXPECT_EQ(value, QString());
    EXPECT_TRUE(InputBoxConfirmed);

    seam.ExpectForm(inputBox, [](TVqxForm &form) { PressButton(form, QStringLiteral("bCancel")); });
    TvqxInputBoxResult result;
    // Stands for a result left over from an earlier call. A cancel must return it emptied, so that
    // the old text cannot pass for an answer.
    result.Text1 = QStringLiteral("stare");
    InputBoxTwoTexts(QStringLiteral("Dwa"), QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B"),
                     QStringLiteral("b"), result);
    EXPECT_FALSE(result.OK);
    EXPECT_TRUE(result.Text1.isEmpty());
}

TEST_F(InputBox, TheChosenEntryOfTheSeamsAnswerBringsItsObject)
{
    // No form here: the callback plays the user, taking the request and filling in the result
    // itself.
    TScriptedDialogSeam seam;
    tVqxObject a, b;
    const TStringsWithObjects entries{{QStringLiteral("A"), &a}, {QStringLiteral("B"), &b}};
    TInputBoxRequest asked;
    seam.ExpectInputBox(
        [&](const TInputBoxRequest &request, TInputBoxResult &result) {
            asked = request;
            // Only the list and the amount are answered. The text and the check box still come
            // back as "t" and true, so whatever the callback leaves alone keeps the value it was
            // asked with.
            result.ItemIndex[0] = 0;
            result.Amount[0] = 123456;
        },
        QStringLiteral("Lista"));
    TvqxInputBoxResult result;
    InputBoxWithList(QStringLiteral("Lista"), QStringLiteral("Tekst"), QStringLiteral("t"), QString(), QString(),
                     QString(), QString(), QString(), 0, QStringLiteral("Kwota"), zl("1,5"), QStringLiteral("X"),
                     true, QString(), false, QString(), false, QStringLiteral("Wybierz"), entries, &b, result);
    EXPECT_EQ(asked.ListEntries[0], (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The caller deals in objects and the seam in indexes: &b goes out as index 1, and the answer
    // 0 comes back as &a.
    EXPECT_EQ(asked.ListIndex[0], 1);
    EXPECT_EQ(asked.Amount[0], 15000);
    EXPECT_TRUE(result.OK);
    EXPECT_EQ(result.ItemIndex1, 0);
    EXPECT_EQ(result.Item1, &a);
    EXPECT_EQ(result.Kwota1.Units(), 123456);
    EXPECT_TRUE(result.Bool1);
    EXPECT_EQ(result.Text1, QStringLiteral("t"));
}

// ---- The multi-field box ---------------------------------------------------------

TEST_F(MegaInputBox, EveryShownTextFieldMustBeFilledAndTheMemoAlways)
{
    TFormSeam seam;
    seam.ExpectForm(megaBox, [](TVqxForm &form) {
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("pPrompt3"))->isVisibleTo(&form));
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("pData"))->isVisibleTo(&form));
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("cb1"))->isVisibleTo(&form));
        PressButton(form, QStringLiteral("bOK")); // the first field is empty
        TypeText(edit(form, "eInput1"), QStringLiteral(u"Przypomnienie"));
        PressButton(form, QStringLiteral("bOK")); // the memo is empty
        TypeText(FindControl<QPlainTextEdit>(form, QStringLiteral("mInput")), QStringLiteral(u"Proszę o wpłatę."));
        PressButton(form, QStringLiteral("bOK"));
    });
    seam.ExpectMessage(true, QStringLiteral(u"Nie wypełniłeś tego pola!\r\nTemat"));
    // The message's second line is the field's prompt. The memo has none here, so the line is
    // empty, yet the memo is still required.
    seam.ExpectMessage(true, QStringLiteral(u"Nie wypełniłeś tego pola!\r\n"));
    // Inside this fixture the plain name MegaInputBox means the fixture class, so the function has
    // to be called with a leading ::.
    TvqxMegaInputBoxResult result;
    ::MegaInputBox(QStringLiteral("Notatka"), QStringLiteral("Temat"), QString(), QString(), QString(), QString(),
                 QString(), result);
    EXPECT_TRUE(result.OK);
    EXPECT_EQ(result.Text1, QStringLiteral(u"Przypomnienie"));
    EXPECT_EQ(result.Text2, QStringLiteral(u"Proszę o wpłatę."));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(MegaInputBox, AFieldWhosePromptBeginsWithAtTakesOnlyAValidAddress)
{
    // One fault each: no @, a space, a comma, and a dot at the end.
    const char *const refused[] = {"jan.kowalski.pl", "jan kowalski@firma.pl", "jan,k@firma.pl", "jan@firma.pl."};
    TFormSeam seam;
    seam.ExpectForm(megaBox, [&](TVqxForm &form) {
        EXPECT_EQ(labelText(form, "lbPrompt3"), QStringLiteral(u"@Twój adres e-mail")); // shown with the '@'
        for (const char *text : refused) {
            RetypeText(edit(form, "eInput3"), QString::fromLatin1(text));
            PressButton(form, QStringLiteral("bOK"));
            EXPECT_EQ(form.ModalResult(), mrNone) << text;
        }
        RetypeText(edit(form, "eInput3"), QStringLiteral("jan@firma.pl"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // One message for each refused address above; a new entry in that array needs this count
    // raised too.
    for (int i = 0; i < 4; ++i)
        seam.ExpectMessage(true, QStringLiteral(u"W tym polu musisz podać poprawny adres e-mail!\r\n@Twój adres e-mail"));
    TvqxMegaInputBoxResult result;
    ::MegaInputBox(QStringLiteral("Wyślij"), QStringLiteral("Temat"), QStringLiteral(u"Treść"),
                 QStringLiteral(u"@Twój adres e-mail"), QStringLiteral("Faktura"), QStringLiteral(u"W załączeniu"),
                 QString(), result);
    EXPECT_EQ(result.Text3, QStringLiteral("jan@firma.pl"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(MegaInputBox, CancelEndsTheCallersOperationSilently)
{
    TFormSeam seam;
    seam.ExpectForm(megaBox, [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    TvqxMegaInputBoxResult result;
    // A cancel leaves by an exception, so a caller needs no test of OK: whatever follows the call
    // is skipped. The result keeps its false flag, and no message is shown.
    EXPECT_THROW(::MegaInputBox(QStringLiteral("Notatka"), QStringLiteral("Temat"), QString(), QString(), QString(),
                              QString(), QString(), result),
                 EVqxIntBreak);
    EXPECT_FALSE(result.OK);
    EXPECT_TRUE(seam.Messages().isEmpty());
}

TEST_F(MegaInputBox, ShowsCheckBoxesDateAndAmountWithACaptionAndReturnsThem)
{
    TFormSeam seam;
    seam.ExpectForm(megaBox, [](TVqxForm &form) {
        EXPECT_TRUE(FindControl<QWidget>(form, QStringLiteral("cb1"))->isVisibleTo(&form));
        EXPECT_FALSE(FindControl<QWidget>(form, QStringLiteral("cb2"))->isVisibleTo(&form));
        EXPECT_TRUE(FindControl<QWidget>(form, QStringLiteral("pData"))->isVisibleTo(&form));
        EXPECT_TRUE(FindControl<QWidget>(form, QStringLiteral("pKwota"))->isVisibleTo(&form));
        FindControl<QCheckBox>(form, QStringLiteral("cb1"))->click();
        // Typed with a thousands separator: the dot is dropped and the comma kept, giving 1234,56.
        RetypeText(edit(form, "deKwota"), QStringLiteral("1.234,56"));
        auto *memo = FindControl<QPlainTextEdit>(form, QStringLiteral("mInput"));
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("wiersz 1\nwiersz 2"));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return); // a memo keeps Enter
        TypeText(memo, QStringLiteral("3"));
        PressButton(form, QStringLiteral("bOK"));
    });
    TvqxMegaInputBoxResult result;
    // The first prompt is empty, so its field is not demanded. Of the check boxes only "Pilne" has
    // a caption: it starts false and is clicked to true, while the second is given as true and has
    // to survive without being shown.
    MegaInputBoxEx(QStringLiteral("Zadanie"), QString(), QStringLiteral("Opis"), QString(), QString(),
                   QStringLiteral("wiersz 1\r\nwiersz 2"), QString(), QStringLiteral("Pilne"), QString(), QString(), false, true, false,
                   QStringLiteral("Termin"), EncodeDate(2007, 6, 30), QStringLiteral("Kwota"), Money(), result);
    EXPECT_TRUE(result.Bool1);
    EXPECT_TRUE(result.Bool2); // hidden, kept as given
    EXPECT_EQ(result.Data, EncodeDate(2007, 6, 30));
    EXPECT_EQ(result.Kwota, zl("1234,56"));
    EXPECT_EQ(result.Text2, QStringLiteral("wiersz 1\r\nwiersz 2\r\n3")); // lines end with CR LF
}
