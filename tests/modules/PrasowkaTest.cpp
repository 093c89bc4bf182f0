// The press-digest module as a reader meets it: channels with their news, an
// inactive channel without news, the on-line notice, feed texts shown as
// text, links only as web addresses, pictures fetched only under plain
// names, clearing the RSS folder of its own files, and a new channel proposed
// to the makers' catalogue over HTTPS.
#include "LoopbackHttpServer.h"
#include "ScriptedDialogSeam.h"
#include "TestTls.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "modules/ModulPrasowka.h"
#include "net/DeploymentValues.h"
#include "net/KanalRSS.h"
#include "net/VqxDownloadFile.h"
#include "app/GridService.h"
#include "support/DataFixture.h"
#include "support/ErrorText.h"
#include "support/FixedClock.h"
#include "support/RecordingLauncher.h"
#include "support/TempFolder.h"
#include "ui/Pictures.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

using morwek::test::THttpRoute;

namespace {

// The body rows of a filled grid (the title and the footer row aside).
int Entries(const TVqxGrid *grid) { return grid->RowCount() - 2; }

// Expected in place of the text for news that come with a title and a link but no description.
const QString kOnline = QStringLiteral(u"(Wiadomość dostępna tylko on-line. Kliknij dwukrotnie, aby ją odczytać.)");

// Each test runs with its own program folder, a fixed date, scripted answers to dialogs, a local
// HTTPS server and a launcher that only records. The form is not created here: tests add their
// channels first and then call Show, so the grids are filled from a finished list.
class Prasowka : public ::testing::Test {
protected:
    Prasowka()
    {
        StartKanalyRss();
        // The client is given the test certificate authority, so that it accepts the local
        // server's certificate. The second setting sends channel proposals to that server instead
        // of the makers' host.
        WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::CaFile), morwek::test::TestCaFile());
        WriteExeIniString(QStringLiteral("Serwery"), DeploymentKey(TDeployment::MakerSecureHost), tls.Base());
    }
    ~Prasowka() override
    {
        // The grid rows refer to channel and news objects, so the form goes before the channels
        // are freed.
        form.reset();
        FreeKanalyRss();
    }

    static TKanalRSS *AddChannel(const QString &name, bool inactive)
    {
        auto *channel = new TKanalRSS;
        channel->SetName(name);
        channel->SetUrl(QStringLiteral("https://example.pl/rss/") + name);
        channel->SetInactive(inactive);
        // The list takes the channel over and the pointer stays usable; tests change it later but
        // never delete it.
        KanalyRssListOrError().Add(channel);
        return channel;
    }
    static TInformacjaRSS *AddNews(TKanalRSS *channel, const QString &title, const QString &text, const QString &link)
    {
        auto *item = new TInformacjaRSS;
        item->SetTitle(title);
        item->SetDescription(text);
        item->SetLink(link);
        // One day before the fixture's fixed date.
        item->SetPublishedDate(EncodeDate(2007, 6, 13));
        channel->Wiadomosci().Add(item);
        return item;
    }
    // The module shown, at the size a user meets it.
    void Show()
    {
        form.reset(CreateForm<TeModulPrasowka>());
        form->resize(900, 640);
        form->show();
    }
    void SelectChannel(const TKanalRSS *channel)
    {
        // A fatal failure here leaves only this helper, not the test that called it. Selecting a
        // row is not enough to refresh the panels, so the click handler is called as a mouse click
        // would.
        ASSERT_TRUE(SelectGridObject(form->sgKanaly, channel));
        form->sgKanalyClick();
    }
    void SelectNews(const TInformacjaRSS *item)
    {
        ASSERT_TRUE(SelectGridObject(form->sgWiadomosci, item));
        form->sgWiadomosciClick();
    }

    // Declared before m_data, which is built from it: members are created in this order and
    // destroyed in reverse, so the folder outlasts the data that lies in it.
    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14};
    TScriptedDialogSeam seam;
    morwek::test::TLoopbackHttpServer tls{true};
    TRecordingLauncher launcher;
    std::unique_ptr<TeModulPrasowka> form;
    // As a member it is ready before the constructor's body runs, so the channel parts are
    // registered by the time StartKanalyRss is called.
    TDataFixture m_data{tmp, {.Parts = RegisterKanalyRss}};
};

} // namespace

TEST_F(Prasowka, AnInactiveChannelHidesItsNewsAndFeedTextsStayText)
{
    TKanalRSS *active = AddChannel(QStringLiteral("Aktywny"), false);
    active->SetIsDefault(true);
    // Has markup in the title, a web address and no text, so it must show the on-line notice.
    TInformacjaRSS *online = AddNews(active, QStringLiteral("<b>Tylko</b> link"), QString(),
                                     QStringLiteral("https://example.pl/a"));
    // The opposite case: it has a text, but its link is no web address.
    TInformacjaRSS *script = AddNews(active, QStringLiteral("<script>x</script>"), QStringLiteral("Opis & treść"),
                                     QStringLiteral("javascript:alert(1)"));
    TKanalRSS *inactive = AddChannel(QStringLiteral("Nieaktywny"), true);
    AddNews(inactive, QStringLiteral("Ukryta"), QStringLiteral("Tekst"), QString());
    Show();

    ASSERT_EQ(Entries(form->sgKanaly), 2);
    // Row 0 is the title row, so the first channel is in row 1. PlainCell gives the text as read,
    // Cell the same text with its markup.
    EXPECT_EQ(form->sgKanaly->PlainCell(1, 2), QStringLiteral("Aktywny"));
    EXPECT_EQ(form->sgKanaly->Cell(1, 2), QStringLiteral("<b></>Aktywny"));
    EXPECT_EQ(form->sgKanaly->PlainCell(1, 1), QStringLiteral("D"));
    EXPECT_EQ(form->sgKanaly->Cell(2, 2), QStringLiteral("<s>Nieaktywny</></s>"));

    SelectChannel(inactive);
    // The channel does have one news item, so the panel is hidden because the channel is inactive
    // and not for want of news.
    EXPECT_FALSE(form->pWiadomosci->isVisible());
    EXPECT_TRUE(form->pKanaly->isVisible());
    EXPECT_EQ(form->lbKanal->text(), QStringLiteral("Nieaktywny"));

    SelectChannel(active);
    ASSERT_TRUE(form->pWiadomosci->isVisible());
    EXPECT_EQ(form->lbKanalWiadomosci->text(), QStringLiteral(u"2 wiadomości | Aktywny"));
    EXPECT_EQ(Entries(form->sgWiadomosci), 2);
    // A title from the feed is text in the grid, not markup.
    EXPECT_TRUE(form->sgWiadomosci->PlainCell(2, 1).startsWith(QStringLiteral("<script>x</script>")));

    SelectNews(online);
    ASSERT_TRUE(form->pWiadomosc->isVisible());
    EXPECT_EQ(form->lbTresc->text(), kOnline);
    EXPECT_EQ(form->lbTYtul->text(), QStringLiteral("<b>Tylko</b> link"));
    // A label left to detect the format by itself would take the <b> for rich text and drop the
    // tags from view.
    EXPECT_EQ(form->lbTYtul->textFormat(), Qt::PlainText);
    form->Przejddostronyinternetowej1Click();
    EXPECT_EQ(launcher.Opened, QStringList{QStringLiteral("https://example.pl/a")});

    // A link that is no web address opens nothing.
    SelectNews(script);
    EXPECT_EQ(form->lbTresc->text(), QStringLiteral(u"Opis & treść"));
    form->Przejddostronyinternetowej1Click();
    // Still the one address opened for the previous item.
    EXPECT_EQ(launcher.Opened.size(), 1);

    // Active channels only: the inactive one leaves the grid.
    form->cbTylkoAktywne->setChecked(true);
    EXPECT_EQ(Entries(form->sgKanaly), 1);
    // The row must carry the active channel itself; a count of one would also fit if the wrong
    // channel had been left out.
    EXPECT_EQ(GridRowObject(form->sgKanaly, 1), active);
}

TEST_F(Prasowka, PicturesComeOnlyUnderPlainNamesAndOpenOnlyAsPictures)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    THttpRoute jpeg;
    jpeg.Body = EncodeJpeg(picture);
    jpeg.LastModified = "Thu, 14 Jun 2007 10:20:30 GMT";
    tls.SetRoute("/obrazki/a.jpg", jpeg);
    // The server would answer this address with a good picture. If no request arrives, it is
    // because the module refused the name, not because the fetch failed.
    tls.SetRoute("/obrazki/..", jpeg);
    THttpRoute text;
    text.Body = "to nie jest obrazek";
    text.LastModified = jpeg.LastModified;
    tls.SetRoute("/obrazki/b.jpg", text);

    TKanalRSS *channel = AddChannel(QStringLiteral("Kanał"), false);
    // The order matters: the checks after the loop use index 1 for the readable picture and index
    // 2 for the unreadable one.
    const struct {
        const char *path;
        bool fetched;
        bool shown;
    } cases[] = {
        {"/obrazki/..", false, false},
        {"/obrazki/a.jpg", true, true},
        {"/obrazki/b.jpg", true, false},
    };
    QList<TInformacjaRSS *> items;
    for (const auto &c : cases) {
        items.append(AddNews(channel, QString::fromLatin1(c.path), QStringLiteral("Opis"), QString()));
        items.last()->SetImageUrl(tls.Url(QString::fromLatin1(c.path)));
    }
    Show();
    SelectChannel(channel);
    for (int i = 0; i < items.size(); ++i) {
        const auto &c = cases[i];
        const int before = tls.RequestCount();
        SelectNews(items[i]);
        // Only a rise in the count is asked for, since one fetch may take more than one request.
        EXPECT_EQ(tls.RequestCount() > before, c.fetched) << c.path;
        EXPECT_EQ(form->iJPG->isVisible(), c.shown) << c.path;
        // Shown, the file is kept; unreadable, it is forgotten.
        EXPECT_EQ(items[i]->ImageFile().isEmpty(), !c.shown) << c.path;
    }
    // The file is stored in the RSS folder under the last part of its address.
    const QString fetched = RssFolder() + QStringLiteral("a.jpg");
    EXPECT_EQ(items[1]->ImageFile(), fetched);

    // Pictures off: nothing fetched, the one fetched earlier still shown.
    form->cbObrazki->setChecked(false);
    const int requests = tls.RequestCount();
    // This item's file was forgotten above, so with pictures on it would be fetched again. The
    // readable one is selected last because the menu checks below work on it.
    SelectNews(items[2]);
    SelectNews(items[1]);
    EXPECT_EQ(tls.RequestCount(), requests);
    EXPECT_TRUE(form->iJPG->isVisible());

    // "Edytuj obrazek" is offered for a picture and opens only a picture.
    form->pmWiadomoscPopup();
    EXPECT_TRUE(form->Edytujobrazek1->isVisible());
    form->Edytujobrazek1Click();
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_TRUE(launcher.Opened.first().endsWith(QStringLiteral("/rss/a.jpg")))
        << launcher.Opened.first().toStdString();
    // The name promises a picture but the content is a script, so the extension alone must not be
    // enough to open it.
    const QString notPicture = tmp.WriteFile(QStringLiteral("program/rss/c.jpg"), "#!/bin/sh\n");
    // The item stays selected and is not clicked again, so the command has to look at the file
    // anew each time it is called.
    items[1]->SetImageFile(notPicture);
    EXPECT_FALSE(ErrorTextOf([&] { form->Edytujobrazek1Click(); }).isEmpty());
    // A missing file gets a message of its own with the path, unlike the file above, which exists
    // but is no picture.
    items[1]->SetImageFile(RssFolder() + QStringLiteral("brak.jpg"));
    EXPECT_EQ(ErrorTextOf([&] { form->Edytujobrazek1Click(); }),
              QStringLiteral(u"Nie znalazłem tego pliku na dysku.\r\n") + RssFolder() + QStringLiteral("brak.jpg"));
    form->pmWiadomoscPopup();
    EXPECT_FALSE(form->Edytujobrazek1->isVisible());
    // Still only a.jpg from the first call; neither refused file reached the launcher.
    EXPECT_EQ(launcher.Opened.size(), 1);
}

TEST_F(Prasowka, ClearingTheRssFolderDeletesOnlyItsOwnFiles)
{
    Show();
    const QString folder = RssFolder();
    // The question comes first even when the folder is empty; only after a yes does the error
    // report that there is nothing to delete.
    seam.ExpectMessage(true, QStringLiteral(u"Czy skasować całą zawartość folderu RSS?"));
    EXPECT_EQ(ErrorTextOf([&] { form->WyczyfolderRSS1Click(); }),
              QStringLiteral(u"Folder nie zawiera żadnych plików!\r\n") + folder);

    tmp.WriteFile(QStringLiteral("program/rss/a.jpg"), QByteArray(2000, 'x'));
    // A file in a subfolder is not the module's to delete, and it is not counted either.
    tmp.WriteFile(QStringLiteral("program/rss/zachowaj/b.jpg"), "b");
    const QString outside = tmp.WriteFile(QStringLiteral("inne/waznyplik.txt"), "nie kasuj");
    // The link lies in the folder but points outside it. Clearing has to remove the link and leave
    // its target alone.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("link.txt")));

    seam.ExpectMessage(true, QStringLiteral("%Folder RSS zajmuje 2"));
    form->IlezajmujefolderRSS1Click();

    seam.ExpectMessage(true, QStringLiteral(u"Czy skasować całą zawartość folderu RSS?"));
    // The two files are a.jpg and the link. The second question names the count, so both answers
    // have to be queued before the click.
    seam.ExpectMessage(true, QStringLiteral(u"Czy skasować 2 pliki z folderu"));
    form->WyczyfolderRSS1Click();
    EXPECT_EQ(TeModulPrasowka::RssFolderEntries(folder), QStringList());
    // isSymLink looks at the link itself, whereas exists() follows it and would also be false for
    // a link whose target had gone.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("link.txt")).isSymLink());
    EXPECT_EQ(TTempProgramFolder::ReadFile(outside), QByteArray("nie kasuj"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("zachowaj/b.jpg")));

    // The folder opens on the desktop.
    form->PokafolderRSS1Click();
    ASSERT_EQ(launcher.Opened.size(), 1);
    EXPECT_TRUE(launcher.Opened.first().contains(QStringLiteral("/rss"))) << launcher.Opened.first().toStdString();
}

TEST_F(Prasowka, ANewChannelIsProposedPercentEncodedOverHttps)
{
    THttpRoute ok;
    ok.Body = "OK";
    tls.SetRoute("/dodaj_nowykanalrss.php", ok);
    Show();
    // Holds the characters that would break a form body if sent as they are, above all the &
    // between its parameters.
    const QString url = QStringLiteral("https://example.pl/rss?a=1&b=2");
    // The three dialogs are queued in the order the command brings them up: the edit box, the
    // question about the catalogue and the result. The lambda refers to url and is called during
    // the click below, while url still exists.
    seam.ExpectInputBox(
        [&](const TInputBoxRequest &, TInputBoxResult &result) {
            result.Text[0] = QStringLiteral("A&B");
            result.Text[1] = url;
        },
        QStringLiteral(u"Edycja kanału RSS"));
    seam.ExpectMessage(true, QStringLiteral(u"Czy dopisać informacje o tym kanale do publicznego katalogu?"));
    // Message text is markup, so the name appears escaped here. The same name is A%26B in the
    // request and plain A&B in the grid.
    seam.ExpectMessage(true, QStringLiteral(u"%Informacja została przesłana pomyślnie.\r\nNazwa kanału: A&amp;B"));
    form->bDodajKanalClick();

    ASSERT_EQ(tls.RequestCount(), 1);
    const QByteArray body = tls.Requests().last().Body;
    // The & inside the name becomes %26; the bare & that follows separates this field from the
    // next.
    EXPECT_TRUE(body.contains("nazwa=A%26B&")) << body.constData();
    EXPECT_TRUE(body.contains("url=https%3A%2F%2Fexample.pl%2Frss%3Fa%3D1%26b%3D2")) << body.constData();
    ASSERT_EQ(Entries(form->sgKanaly), 1);
    EXPECT_EQ(form->sgKanaly->PlainCell(1, 2), QStringLiteral("A&B"));

    // Declined, nothing is posted.
    seam.ExpectInputBox(
        [&](const TInputBoxRequest &, TInputBoxResult &result) {
            result.Text[0] = QStringLiteral("Drugi");
            result.Text[1] = QStringLiteral("https://example.pl/rss2");
        },
        QStringLiteral(u"Edycja kanału RSS"));
    // A refusal stops only the proposal: the channel itself is still added, which makes two rows
    // in the grid with the request count still at one.
    seam.ExpectMessage(false, QStringLiteral(u"Czy dopisać"));
    form->bDodajKanalClick();
    EXPECT_EQ(tls.RequestCount(), 1);
    EXPECT_EQ(Entries(form->sgKanaly), 2);
}

TEST_F(Prasowka, UpdatingTheSelectedChannelReadsItsFeedAtOnce)
{
    THttpRoute feed;
    feed.LastModified = "Thu, 14 Jun 2007 10:20:30 GMT";
    // The first item is complete; the second has neither description nor category, so it leads to
    // the on-line notice.
    feed.Body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>\n"
                "<title>Serwis</title><link>https://example.pl/</link><copyright>Wydawca</copyright>\n"
                "<item><title>Pierwsza</title><link>https://example.pl/1</link>"
                "<description>Tekst pierwszej</description><category>Kraj</category></item>\n"
                "<item><title>Druga</title><link>https://example.pl/2</link></item>\n"
                "</channel></rss>\n";
    tls.SetRoute("/kanal.xml", feed);
    TKanalRSS *channel = AddChannel(QStringLiteral("Kanał"), false);
    // Replaces the example address that AddChannel gave the channel, so that the feed comes from
    // the local server.
    channel->SetUrl(tls.Url(QStringLiteral("/kanal.xml")));
    // A stamp equal to the server's does not keep the selected channel from being read.
    TServerFileStamp stamp;
    // The stamp is taken from the server itself, so the channel looks up to date. If the update
    // compared stamps here, it would skip the feed and the grid would stay empty.
    GetServerFileStamp(channel->Url(), stamp);
    channel->SetStamp(stamp.text);
    Show();
    SelectChannel(channel);
    form->bZaktualizujClick();

    EXPECT_EQ(Entries(form->sgWiadomosci), 2);
    EXPECT_EQ(form->lbKanalTytul->text(), QStringLiteral("Serwis"));
    // The list returns its items by a base type, hence the cast; the items stand in the order of
    // the feed.
    auto *first = static_cast<TInformacjaRSS *>(channel->Wiadomosci().GetItem(0));
    SelectNews(static_cast<TInformacjaRSS *>(channel->Wiadomosci().GetItem(1)));
    EXPECT_EQ(form->lbTresc->text(), kOnline);

    // The text is built from the item and channel passed in, not from the selection: the second
    // item is selected while the first is copied.
    const QString copied = TeModulPrasowka::ClipboardText(*first, *channel);
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Pierwsza\r\nTekst pierwszej\r\n"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nKraj\r\nhttps://example.pl/1\r\nWydawca\r\nMorwek 2007 - ")))
        << copied.toStdString();
}
