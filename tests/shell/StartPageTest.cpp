// The start page and its recent-documents digest: the tree and menus at show,
// hiding the tree, the digest's order and signed footer with documents from
// fake sources, and the warning when the invoices file is busy.
#include "ScriptedDialogSeam.h"

#include "core/Money.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataFile.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/Services.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/TeStart.h"
#include "support/DataFixture.h"
#include "support/EventWait.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/HtmlComboBox.h"
#include "ui/TabSet.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace StartPageTestFile {

namespace {

// QString::fromUtf16 reads up to the terminating zero, so this takes a u"" literal and needs no
// length.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// A day of June 2007 as a count of days from 30 December 1899: Day(14) is 39247. The argument must
// be 1 to 30, because daysTo gives 0 for an invalid date such as 31 June.
double Day(int d) { return QDate(1899, 12, 30).daysTo(QDate(2007, 6, d)); }

// The digest is fed here by fake sources: Entry() makes an object and its description, the
// registered lambdas hand those objects out and note each call in m_calls, and Describe looks the
// description up by the object's address. The registrations live outside the fixture but capture
// it, so the destructor has to withdraw them.
class StartPageTest : public ::testing::Test {
protected:
    StartPageTest()
    {
        // Created in the body because m_data is declared after m_faktury: a member initializer
        // would run before m_data had started the data layer.
        m_faktury = tVqxList::CreateForKind<tVqxGenericLIst>(7);

        // The fakes ignore the two period bounds, so an entry of any date is handed over. A letter
        // for the source goes into m_calls, and for invoices the filter too: "F0" or "F1".
        TDigestSources &src = DigestSources();
        src.Invoices.Register([this](double, double, quint8 filter, tVqxList &into) {
            m_calls << QStringLiteral("F%1").arg(filter);
            AddAll(TDigestEntryKind::Document, into);
        });
        src.CashEntries.Register([this](double, double, tVqxList &into) {
            m_calls << QStringLiteral("K");
            AddAll(TDigestEntryKind::CashEntry, into);
        });
        src.Transfers.Register([this](double, double, tVqxList &into) {
            m_calls << QStringLiteral("P");
            AddAll(TDigestEntryKind::Transfer, into);
        });
        // The lambda returns a copy of the entry. An object that is not in m_entries makes at()
        // throw, so whatever a source hands out must have been entered first.
        src.Describe.Register([this](const tVqxObject *object) {
            // A slow describer stands for documents that take long to total.
            if (m_describeNs > 0) {
                QElapsedTimer t;
                t.start();
                // A busy loop keeps the delay close to m_describeNs; a sleep of some microseconds
                // could last far longer.
                while (t.nsecsElapsed() < m_describeNs) {
                }
            }
            return m_entries.at(object);
        });
    }
    ~StartPageTest() override
    {
        // The order matters from here on: widgets go first, then the registrations they may call,
        // then the lists, and last the objects those lists may point to.
        ResetModuleHost();
        // Carries out pending deleteLater() calls now. No event loop is running at this point that
        // would do it before the registries below are emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeNewDocRegistry();
        // The sources hold this fixture's address, and one test adds a title source holding a
        // local map. Left registered, they would be called with dangling captures by a later test.
        ResetDigestSources();
        ResetStartPageHooks();
        for (int i = 0; i < 3; ++i)
            VqxWorkList(i).Clear();
        m_objects.clear();
        m_faktury.reset();
    }

    // Adds one object with its description. The day is in June 2007 and the amount in whole złoty,
    // given without a sign even for money going out. The receipt flag matters for cash entries,
    // where it picks KP or KW.
    void Entry(TDigestEntryKind kind, int day, const QString &number, qint64 zl, bool receipt = false)
    {
        TDigestEntry e;
        e.Kind = kind;
        e.Date = Day(day);
        e.Number = number;
        e.KindName = kind == TDigestEntryKind::Document ? QStringLiteral("Faktura VAT")
                     : kind == TDigestEntryKind::Transfer ? QStringLiteral("Przelew")
                                                          : QString::fromLatin1(receipt ? "KP" : "KW");
        // Money counts in ten-thousandths, so 50 becomes 500000 units.
        e.Amount = Money::FromUnits(zl * 10000);
        e.Receipt = receipt;
        // The ampersand and the angle brackets are there to show whether the digest escapes the
        // text it puts into cell markup.
        e.PartyName = QStringLiteral("Kowalski & <Syn>");
        e.PartyNip = QStringLiteral("526-000-12-46");
        // Held by pointer, so the address used as the key in m_entries stays the same when the
        // vector grows.
        m_objects.push_back(std::make_unique<TvqxGenericItem>());
        m_entries[m_objects.back().get()] = e;
    }
    // Hands over plain pointers in the order of entry; m_objects goes on owning the objects. That
    // order is what a stable sort keeps between equal entries.
    void AddAll(TDigestEntryKind kind, tVqxList &into)
    {
        for (const auto &o : m_objects)
            if (m_entries.at(o.get()).Kind == kind)
                into.Add(o.get());
    }
    // Runs the event loop until the digest shows its count.
    static bool WaitForCount(TeRaporcik_Dokumenty &digest)
    {
        // The caption holds this text once the digest is filled, with the count after it. Other
        // captions, such as the busy-file warning, do not match, so the wait then does not
        // succeed.
        static const QString counted = QStringLiteral(u"Ilość wyświetlonych dokumentów");
        return WaitInEventLoop([&] { return digest.lbIle->Caption().contains(counted); });
    }
    static QStringList Column(const TVqxGrid &sg, int col)
    {
        // Row 0 holds the titles and the last rows are footers. With seven rows and one footer,
        // rows 1 to 5 are read.
        QStringList out;
        for (int r = 1; r < sg.RowCount() - sg.FixedFooters(); ++r)
            out << sg.PlainCell(r, col);
        return out;
    }

    // Members are built from here down and destroyed in reverse. m_data takes m_home, so the
    // folder must be declared first and then outlives the data layer.
    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14};
    TScriptedDialogSeam m_seam;
    std::unique_ptr<tVqxGenericLIst> m_faktury;
    std::vector<std::unique_ptr<TvqxGenericItem>> m_objects;
    // Keyed by address, without ownership. Entries must be cleared together with m_objects, as a
    // new object may get a freed one's address.
    std::map<const tVqxObject *, TDigestEntry> m_entries;
    QStringList m_calls;
    // Nanoseconds spent on describing one object; 0 means no delay.
    qint64 m_describeNs = 0;
    TDataFixture m_data{m_home, {.Start = TDataSetup::TStart::DataLayer, .Parts = InitSettingsStore}};
};

} // namespace

TEST_F(StartPageTest, TheDigestListsNewestFirstAndSumsWithSigns)
{
    // Entered out of order on purpose: the 12th has two invoices with a cash entry between them.
    // Expected are KP/7 of the 13th, then FV/4, FV/3 and KW/1 of the 12th, then the transfer of
    // the 11th.
    Entry(TDigestEntryKind::Transfer, 11, QStringLiteral("1"), 50);
    Entry(TDigestEntryKind::Document, 12, QStringLiteral("FV/3/2007"), 1000);
    Entry(TDigestEntryKind::CashEntry, 12, QStringLiteral("KW/1"), 100, false);
    Entry(TDigestEntryKind::Document, 12, QStringLiteral("FV/4/2007"), 230);
    Entry(TDigestEntryKind::CashEntry, 13, QStringLiteral("KP/7"), 20, true);

    TeRaporcik_Dokumenty digest;
    digest.resize(900, 400);
    digest.show();
    TVqxGrid *sg = digest.sg;
    // One show asks each source exactly once, invoices with filter 0. No event loop runs before
    // these checks, so a digest this small must be complete when show() returns.
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("F0"), QStringLiteral("K"), QStringLiteral("P")}));
    ASSERT_EQ(sg->RowCount(), 7); // titles, five rows, footer
    EXPECT_EQ(sg->Cell(0, 4), QStringLiteral("Kontrahent"));
    const QStringList numbers = Column(*sg, 1);
    EXPECT_TRUE(numbers.at(0).contains(QStringLiteral("KP/7")));
    EXPECT_TRUE(numbers.at(1).startsWith(QStringLiteral("FV/4/2007")));
    EXPECT_TRUE(numbers.at(2).startsWith(QStringLiteral("FV/3/2007")));
    EXPECT_TRUE(numbers.at(3).contains(QStringLiteral("KW/1")));
    EXPECT_TRUE(numbers.at(4).contains(QStringLiteral("Przelew 1")));
    // Cell() gives the markup and PlainCell() the text without it. The link's target is the prefix
    // "F:" and the document's number.
    EXPECT_TRUE(sg->Cell(2, 1).startsWith(QStringLiteral("<A HREF=\"F:FV/4/2007\">FV/4/2007</A>")));
    EXPECT_TRUE(sg->Cell(4, 1).startsWith(QStringLiteral("<IMG src=\"res://GRID_KW\" align=\"bottom\">")));
    // The transfer was entered as 50 without a sign; the digest itself turns it into an outgoing
    // amount.
    EXPECT_EQ(sg->PlainCell(5, 3), MoneyToText(Money::FromUnits(-50 * 10000)));
    // The party's text cannot add markup; its NIP is a link.
    EXPECT_TRUE(sg->Cell(1, 4).contains(QStringLiteral("Kowalski &amp; &lt;Syn>")));
    EXPECT_TRUE(sg->Cell(1, 4).contains(QStringLiteral("<A HREF=\"N:526-000-12-46\">NIP: 526-000-12-46</A>")));
    // 1000 + 230 + 20 - 100 - 50
    EXPECT_TRUE(sg->PlainCell(6, 3).contains(MoneyToText(Money::FromUnits(1100 * 10000))))
        << sg->PlainCell(6, 3).toStdString();
    EXPECT_EQ(digest.lbIle->Caption(), S(u"Ilość wyświetlonych dokumentów: 5|menu"));

    // Unpaid invoices only.
    m_calls.clear();
    digest.cbCo->SetItemIndex(4);
    digest.Refresh();
    // With this choice the cash and transfer sources are not asked at all, and the invoices source
    // gets filter 1.
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("F1")});
    // Titles, two invoices and the footer. The fake source ignores the filter, so both invoices
    // come back.
    EXPECT_EQ(sg->RowCount(), 4);

    // A source not there yet is named; the grid stays empty.
    digest.cbCo->SetItemIndex(5);
    digest.Refresh();
    EXPECT_EQ(digest.lbIle->Caption(), S(u"Ta część programu jest niedostępna: zamówienia."));
    EXPECT_EQ(GridRowObject(sg, 1), nullptr);
}

// A cash entry or transfer made for a document carries the document's title:
// when that document is listed too, its money is already in "Kwota" once.
TEST_F(StartPageTest, APaymentOfAListedDocumentIsNotCountedTwiceInTheFooter)
{
    // Maps a listed object to its title. The digest compares an entry's Pays with the titles of
    // the documents it lists.
    std::map<const tVqxObject *, QString> titles;
    DigestSources().DocumentTitle.Register([&titles](const tVqxObject *object) {
        const auto found = titles.find(object);
        return found == titles.end() ? QString() : found->second;
    });
    const QString first = QStringLiteral("Faktura VAT nr FV/1/2007 z dnia 12-06-2007"),
                  second = QStringLiteral("Faktura VAT nr FV/2/2007 z dnia 13-06-2007");
    // The two invoices give 14765,91 + 109,19 = 14875,10. A payment whose Pays is the title of a
    // listed invoice leaves that sum alone. Otherwise a KP adds 109,19, giving 14984,29, and a KW
    // takes it off, giving 14765,91. An invoice of another period is not listed, so its KP counts.
    const struct {
        const char *What;
        TDigestEntryKind Kind;
        bool Receipt;
        QString Pays;
        const char *Footer;
    } cases[] = {
        {"a KP paying an invoice listed", TDigestEntryKind::CashEntry, true, second, "14875,10"},
        {"a KP of something else", TDigestEntryKind::CashEntry, true, QStringLiteral(u"Wpłata własna"), "14984,29"},
        {"a KP paying an invoice of another period", TDigestEntryKind::CashEntry, true,
         QStringLiteral("Faktura VAT nr FV/9/2007 z dnia 2-05-2007"), "14984,29"},
        {"a transfer made for an invoice listed", TDigestEntryKind::Transfer, false, first, "14875,10"},
        {"a KW of something else", TDigestEntryKind::CashEntry, false, QStringLiteral("Zakup biurowy"), "14765,91"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // All three are emptied together. A new object may get the address of one freed here, and
        // a title left over from the previous case would then make a payment look like an invoice.
        m_objects.clear();
        m_entries.clear();
        titles.clear();
        // Returns the object so that the caller can give it a title. All entries get the same
        // date, so the cases differ only in the payment.
        const auto add = [&](TDigestEntryKind kind, const char *number, const char *amount, bool receipt,
                             const QString &pays) {
            TDigestEntry e;
            e.Kind = kind;
            e.Date = Day(13);
            e.Number = QString::fromLatin1(number);
            e.Amount = StrToMoney(QString::fromLatin1(amount));
            e.Receipt = receipt;
            e.Pays = pays;
            m_objects.push_back(std::make_unique<TvqxGenericItem>());
            m_entries[m_objects.back().get()] = e;
            return m_objects.back().get();
        };
        titles[add(TDigestEntryKind::Document, "FV/1/2007", "14765,91", false, QString())] = first;
        titles[add(TDigestEntryKind::Document, "FV/2/2007", "109,19", false, QString())] = second;
        add(c.Kind, "1", "109,19", c.Receipt, c.Pays);

        TeRaporcik_Dokumenty digest;
        digest.resize(900, 400);
        digest.show();
        ASSERT_TRUE(WaitForCount(digest));
        const TVqxGrid &sg = *digest.sg;
        // Titles, two invoices, the payment and the footer, which is therefore row 4.
        ASSERT_EQ(sg.RowCount(), 5);
        EXPECT_EQ(sg.PlainCell(4, 3), MoneyToText(StrToMoney(QString::fromLatin1(c.Footer))));
        // The payment's own row still shows what it moved.
        const QStringList amounts = Column(sg, 3);
        EXPECT_TRUE(amounts.contains(MoneyToText(c.Kind == TDigestEntryKind::CashEntry && c.Receipt
                                                     ? StrToMoney(QStringLiteral("109,19"))
                                                     : -StrToMoney(QStringLiteral("109,19")))))
            << amounts.join(u'|').toStdString();
    }
}

TEST_F(StartPageTest, ABusyInvoicesFileShowsOnlyTheWarning)
{
    // The list is saved and its own lock released, so that the file exists and the test can take
    // the lock in the place of another user of the file.
    m_faktury->Count();
    m_faktury->Add(new TvqxGenericItem);
    m_faktury->SaveAndUnlock();
    QString error;
    const int handle = LockDataFile(m_faktury->FileName, &error);
    ASSERT_GE(handle, 0) << error.toStdString();
    TeRaporcik_Dokumenty digest;
    digest.show();
    EXPECT_TRUE(digest.lbIle->Caption().startsWith(S(u"&Plik bazy danych jest chwilowo zajęty.\r\n")));
    EXPECT_TRUE(digest.sg->isHidden());
    // The busy file is noticed before any source is asked, so not even cash entries or transfers
    // are fetched.
    EXPECT_TRUE(m_calls.isEmpty());
    UnlockDataFile(handle);
    // The warning is not final: once the lock is gone, a refresh brings the grid back on the same
    // form.
    digest.Refresh();
    EXPECT_FALSE(digest.sg->isHidden());
}

TEST_F(StartPageTest, TheStartPageShowsTheTreeMenusAndDigest)
{
    // Counts the hook's calls. It must have run once when the constructor returns, before the page
    // is shown, and the two menus must be filled by then as well.
    int toolbars = 0;
    StartPageHooks().CreateQuickToolbar.Register([&](QWidget *) { ++toolbars; });
    auto page = std::make_unique<TeStart>();
    page->resize(1000, 700);
    EXPECT_EQ(toolbars, 1);
    EXPECT_EQ(page->Start1->actions().size(), NowModulGroupCount);
    EXPECT_EQ(page->Nowy1->actions().size(), NowModulGroupCount);
    page->show();
    EXPECT_EQ(page->tv->topLevelItemCount(), NowModulGroupCount);
    ASSERT_NE(page->Digest(), nullptr);
    EXPECT_EQ(page->Digest()->parentWidget(), page->pInplaceBottom);
    EXPECT_TRUE(page->Digest()->WasShown());

    // The tree's folding survives the page.
    page->tv->topLevelItem(1)->setExpanded(false);
    page->hide();
    // Hiding the page writes the folding. The default passed is true, so a key that was never
    // written would fail this check.
    EXPECT_FALSE(ReadExeIniBool(QStringLiteral("Tree"), QStringLiteral("10"), true));

    // Hiding the tree: for now only, then for good.
    page->show();
    // The tree's column can be widened with its splitter.
    QWidget *splitter = page->findChild<QWidget *>(QStringLiteral("spDrzewko"));
    ASSERT_NE(splitter, nullptr);
    const int narrow = page->pLewy->width();
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(2, 50));
    // Built by hand to state the buttons exactly: a move is caused by no button, while the left
    // one is held down. Going from x = 2 to x = 82 widens the column by 80 pixels.
    QMouseEvent drag(QEvent::MouseMove, QPointF(82, 50), splitter->mapToGlobal(QPointF(82, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &drag);
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(82, 50));
    QApplication::processEvents();
    EXPECT_EQ(page->pLewy->width(), narrow + 80);
    // Measured after the drag, when the tree's column is narrow + 80 wide. Hiding it must
    // therefore give the page more than narrow, with the 80 pixels to spare.
    const int pageWidth = page->pSrodek->width();
    // The answer No hides the tree without setting the option, so the next hide and show brings it
    // back with its folding. The answer Yes further down sets UkryjTree, and the tree then stays
    // hidden.
    m_seam.ExpectMessage(false, S(u"Czy ukryć ten panel na stałe?"));
    page->Ukryjdrzewko1Click();
    EXPECT_TRUE(page->tv->isHidden());
    EXPECT_FALSE(Opcje().UkryjTree);
    // Its room goes to the page.
    QApplication::processEvents();
    EXPECT_GT(page->pSrodek->width(), pageWidth + narrow);
    page->hide();
    page->show();
    EXPECT_FALSE(page->tv->isHidden());
    EXPECT_FALSE(page->tv->topLevelItem(1)->isExpanded());
    m_seam.ExpectMessage(true, S(u"Czy ukryć ten panel na stałe?"));
    page->Ukryjdrzewko1Click();
    EXPECT_TRUE(Opcje().UkryjTree);
    page->hide();
    page->show();
    EXPECT_TRUE(page->tv->isHidden());
    EXPECT_TRUE(m_seam.AllAnswered());
    page.reset();
}

TEST_F(StartPageTest, TheBoxAndThePartyBasesSitUnderTheTree)
{
    int contractors = 0, about = 0;
    ShellCommands().ContractorsModule.Register([&contractors] {
        ++contractors;
        return true;
    });
    ShellCommands().ShowAbout.Register([&about] { ++about; });
    // The two commands capture local counters. The guard also runs when an ASSERT leaves the test
    // early, so they are withdrawn before the counters go.
    const auto forget = qScopeGuard([] { ResetShellCommands(); });
    // A new page for each size, one roomy and one cramped. Each pass runs the contractors' command
    // once and the about box once, which makes the totals of 2 at the end.
    for (const QSize size : {QSize(1280, 1024), QSize(700, 480)}) {
        auto page = std::make_unique<TeStart>();
        page->resize(size);
        page->show();
        QApplication::processEvents();
        // Whole, under the tree, inside the column at every size.
        const QRect column = page->pLewy->rect();
        for (QWidget *control :
             {static_cast<QWidget *>(page->iPudelko), static_cast<QWidget *>(page->bUserEdycja),
              static_cast<QWidget *>(page->bKlientEdycja)}) {
            ASSERT_TRUE(control->isVisible()) << control->objectName().toStdString();
            // Mapped into the column's coordinates, because a control may sit in a nested panel
            // with an origin of its own.
            const QRect at(control->mapTo(page->pLewy, QPoint(0, 0)), control->size());
            EXPECT_TRUE(column.contains(at)) << control->objectName().toStdString();
            EXPECT_GE(at.top(), page->tv->geometry().bottom()) << control->objectName().toStdString();
        }
        // Narrower than its size hint, the button would cut off its caption.
        EXPECT_GE(page->bKlientEdycja->width(), page->bKlientEdycja->sizeHint().width());
        // A click on the contractors' base runs it; a double click on the box
        // shows the about box, a single one nothing.
        const int aboutBefore = about;
        QTest::mouseClick(page->bKlientEdycja, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::mouseClick(page->iPudelko, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        EXPECT_EQ(about, aboutBefore);
        QTest::mouseDClick(page->iPudelko, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        page.reset();
    }
    EXPECT_EQ(contractors, 2);
    EXPECT_EQ(about, 2);
}

TEST_F(StartPageTest, TheDigestShowsTheWholePeriodBar)
{
    TeRaporcik_Dokumenty digest;
    digest.resize(700, 400);
    digest.show();
    QApplication::processEvents();
    // Length, previous, today, next and the period text, side by side and
    // all within the form.
    int right = 0;
    // The names are in their order from left to right, which the running right edge relies on:
    // each control must start no further left than the previous one ended.
    for (const char *name : {"cbKind", "bPrevious", "bCurrent", "bNext", "lbPeriodInfo"}) {
        SCOPED_TRACE(name);
        auto *control = digest.belka->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible());
        EXPECT_GT(control->width(), 20);
        const QRect r(control->mapTo(&digest, QPoint(0, 0)), control->size());
        EXPECT_GE(r.left(), right);
        EXPECT_LE(r.right(), digest.width());
        right = r.right();
    }
    // The year comes from the fixed clock, not from the day the test is run.
    EXPECT_TRUE(digest.belka->findChild<TvqxClickableLabel *>(QStringLiteral("bCurrent"))->Caption().contains(
        QStringLiteral("2007")));
}

TEST_F(StartPageTest, TheDigestGridFillsItsWidthAtEverySize)
{
    TeRaporcik_Dokumenty digest;
    // One form goes through all three widths, so the columns have to grow from 700 to 1800 and
    // then shrink again to 900.
    for (const int width : {700, 1800, 900}) {
        SCOPED_TRACE(width);
        digest.resize(width, 500);
        digest.show();
        QApplication::processEvents();
        int columns = 0;
        for (int c = 0; c < digest.sg->ColCount(); ++c)
            columns += digest.sg->ColWidth(c);
        // The viewport leaves out the frame and any scroll bar. Four pixels are allowed for
        // sharing the width out in whole pixels.
        EXPECT_NEAR(columns, digest.sg->viewport()->width(), 4);
    }
}

// The cell texts and the line lengths column sizing takes without them.
class TDigestCells : public TeRaporcik_Dokumenty {
public:
    using TeRaporcik_Dokumenty::CellLineLength;
    using TeRaporcik_Dokumenty::CellText;
};

// Column sizing takes a cell's longest line from CellLineLength without building its text. The two
// must agree for each column, with and without due dates, or columns would be sized for text other
// than that shown.
TEST_F(StartPageTest, TheDigestCountsItsCellsLinesAsTheGridDoes)
{
    const auto entry = [](TDigestEntryKind kind, const QString &number, const QString &name, const QString &nip,
                          const QString &email) {
        TDigestEntry e;
        e.Kind = kind;
        e.Date = Day(12);
        e.PaymentDate = Day(20);
        e.Number = number;
        e.KindName = QStringLiteral("Faktura VAT");
        e.Amount = Money::FromUnits(-1234567);
        e.PartyName = name;
        e.PartyAddress = QStringLiteral("ul. Długa 1, 31-001 Kraków");
        e.PartyNip = nip;
        e.PartyEmail = email;
        return e;
    };
    const QString nip = QStringLiteral("526-000-12-46");
    // Chosen for what can upset the count: markup characters, which are longer escaped than shown,
    // line breaks inside a number and a name, a quote and a bracket in the e-mail address, and a
    // document with its texts empty.
    const std::vector<TDigestEntry> entries{
        entry(TDigestEntryKind::Document, QStringLiteral("FV/1/2007"), QStringLiteral("Alfa"), nip, QString()),
        entry(TDigestEntryKind::Document, QStringLiteral("A&B<1>/2007 bardzo długi numer"),
              QStringLiteral("Kowalski & <Syn>"), nip, QStringLiteral("biuro@alfa.pl")),
        entry(TDigestEntryKind::Document, QString(), QString(), QString(), QString()),
        entry(TDigestEntryKind::Document, QStringLiteral("1\r\n2"), QStringLiteral("Dwie\nlinie nazwy"),
              QStringLiteral("52>6"), QStringLiteral("a\"b>c@d.pl")),
        entry(TDigestEntryKind::Transfer, QStringLiteral("7"), QStringLiteral("ZUS"), QString(), QString()),
        entry(TDigestEntryKind::CashEntry, QStringLiteral("KP/7"), QStringLiteral("Beta"), nip, QString()),
    };
    for (const TDigestEntry &e : entries)
        for (const bool dueDates : {false, true})
            for (int col = 1; col <= 4; ++col) {
                SCOPED_TRACE(testing::Message() << e.Number.toStdString() << " col " << col << " due " << dueDates);
                const QString text = TDigestCells::CellText(e, col, dueDates, Day(14));
                // An empty cell is reported as -2, which cannot be mistaken for the length of a
                // line.
                EXPECT_EQ(TDigestCells::CellLineLength(e, col, dueDates, Day(14)),
                          text.isEmpty() ? -2 : GridLongestLineLength(text));
            }
}

TEST_F(StartPageTest, ALargeDigestFillsOverTurnsOfTheEventLoopAsAtOnce)
{
    // More rows than column sizing measures one by one, each slow to describe.
    constexpr int count = 2600;
    for (int i = 0; i < count; ++i) {
        // The first match wins: 91 divides by both 13 and 7 and becomes a transfer.
        const auto kind = i % 13 == 0 ? TDigestEntryKind::Transfer
                          : i % 7 == 0 ? TDigestEntryKind::CashEntry
                                       : TDigestEntryKind::Document;
        // 7919 shares no factor with 2600, so the numbers are all different but scrambled: i = 1
        // gives FV/119/2007. Dates run over 1 to 13 June, 200 entries to each day.
        Entry(kind, 1 + i % 13, QStringLiteral("FV/%1/2007").arg((i * 7919) % count), 10 + i % 97, i % 2 == 0);
    }
    // The widest number and amount, which the columns are sized to.
    m_entries[m_objects[8].get()].Number = QStringLiteral("FV/2007/długi-numer/8");
    // Objects 8 and 9 are documents of the 9th and 10th. With the newest first, at least 600 rows
    // come before either, so sizing from the rows in view would miss both.
    m_entries[m_objects[9].get()].Amount = Money::FromUnits(123456789LL * 10000);
    // 40 microseconds for each of 2600 objects is about 104 ms of describing in all.
    m_describeNs = 40'000;

    TeRaporcik_Dokumenty digest;
    digest.resize(900, 400);
    digest.show();
    // Showing returns before every object is described; hidden meanwhile,
    // the digest stops, and shown again it fills.
    EXPECT_FALSE(digest.lbIle->Caption().contains(QStringLiteral(u"Ilość")));
    // Hidden part way through, the digest must not go on filling: two turns of the event loop pass
    // and the count is still absent.
    digest.hide();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(digest.lbIle->Caption().contains(QStringLiteral(u"Ilość")));
    digest.show();
    ASSERT_TRUE(WaitForCount(digest)) << digest.lbIle->Caption().toStdString();
    EXPECT_EQ(digest.lbIle->Caption(), S(u"Ilość wyświetlonych dokumentów: 2600|menu"));
    // The columns are measured in the turns after the rows are shown.
    ASSERT_TRUE(WaitInEventLoop([&] { return !digest.Filling(); }));

    // The rows, their order and the footer are those of describing,
    // sorting and writing every row at once.
    std::vector<const tVqxObject *> order;
    // The expected order starts as the sources deliver it: documents, then cash entries, then
    // transfers, each kind in order of entry.
    for (const auto &o : m_objects)
        if (m_entries.at(o.get()).Kind == TDigestEntryKind::Document)
            order.push_back(o.get());
    for (const auto kind : {TDigestEntryKind::CashEntry, TDigestEntryKind::Transfer})
        for (const auto &o : m_objects)
            if (m_entries.at(o.get()).Kind == kind)
                order.push_back(o.get());
    // Stable, so entries that DigestEntryBefore does not tell apart keep that delivery order. An
    // ordinary sort could swap them and fail the comparison by object below.
    std::stable_sort(order.begin(), order.end(), [this](const tVqxObject *a, const tVqxObject *b) {
        return DigestEntryBefore(m_entries.at(a), m_entries.at(b));
    });
    TVqxGrid *sg = digest.sg;
    ASSERT_EQ(sg->RowCount(), count + 2);
    // Taken before the loop below reads the cells, for comparison with a full measurement at the
    // end. Columns 1 and 3 hold the number and the amount, the two made widest above.
    const QList<int> widths{sg->ColWidth(1), sg->ColWidth(3)};
    Money total;
    for (int row = 1; row <= count; ++row) {
        const tVqxObject *object = order[size_t(row - 1)];
        ASSERT_EQ(GridRowObject(sg, row), object) << row;
        const TDigestEntry &e = m_entries.at(object);
        for (int col = 1; col <= 4; ++col)
            ASSERT_EQ(sg->Cell(row, col), TDigestCells::CellText(e, col, false, Today())) << row << " " << col;
        // Documents and KP receipts add; KW entries and transfers subtract. No entry here has Pays
        // set, so none is left out of the total.
        total += e.Kind == TDigestEntryKind::Document                                 ? e.Amount
                 : e.Kind == TDigestEntryKind::CashEntry && e.Receipt ? e.Amount
                                                                       : -e.Amount;
    }
    EXPECT_EQ(sg->PlainCell(count + 1, 3), MoneyToText(total));
    // Every row written now: sizing the columns again gives the same widths.
    sg->AutoSizeColumns(true, 4);
    EXPECT_EQ(sg->ColWidth(1), widths.at(0));
    EXPECT_EQ(sg->ColWidth(3), widths.at(1));
}

} // namespace StartPageTestFile
