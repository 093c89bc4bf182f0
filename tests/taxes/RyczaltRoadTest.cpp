// The lump-sum road: June's invoice made in the invoice dialog, imported
// into the lump-sum register in July, its row and the month's figures, the
// tax payment refused while June is open and made once it is closed, the
// PIT-28 and PIT-28A data of the year from December, and June as it was
// after a restart.
#include "RyczaltTestSupport.h"

#include "contacts/ContactsParts.h"
#include "core/Cp1250.h"
#include "core/TextMarkup.h"
#include "documents/DocumentsParts.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/GridService.h"
#include "app/NewDocRegistry.h"
#include "taxes/ModulRyczalt.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "payments/PaymentsParts.h"

#include <QTableWidget>
#include <QTest>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace RyczaltRoadTestFile {

namespace {

// Extends the base fixture with the documents and contacts parts that the invoice dialog works
// with, and records tax payments instead of opening their window.
class RyczaltRoad : public RyczaltTest {
protected:
    RyczaltRoad()
    {
        RegisterDocumentsParts();
        RegisterContactsParts();
        CreatePartyLists();
        PaymentsServices().ShowNewPrzelewPodatkiFor.Register([this](int code, Money amount) {
            Payments << qMakePair(code, amount);
            return true;
        });
    }
    // Takes down the document forms before the party lists, the reverse of the order in which the
    // constructor set them up.
    ~RyczaltRoad() override
    {
        UnregisterNewDocumentForms();
        FreePartyLists();
    }

    // The invoice of 3 × 33,33 net at 22 % made in the invoice dialog on the
    // day of issue.
    void IssueInvoice(TDateTime day)
    {
        // The clock stands at the day of issue while the dialog is open, so that the invoice
        // belongs to June.
        SetFixedClock(QDateTime(DateOf(day), QTime(10, 0)));
        m_seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"), [](TVqxForm &form) {
            TDane buyer;
            buyer.ID = QStringLiteral("KLIEN");
            buyer.Nazwa = buyer.Firma = QStringLiteral("Klient Handlowy");
            buyer.NIP = QStringLiteral("5260250274");
            PanelKontrahentSetDane(buyer);
            TePanelTowary &t = *form.findChild<TePanelTowary *>();
            // A grid with at most one row has only its titles; the line of goods written below
            // needs a row 1.
            if (t.RowCount() <= 1)
                t.sg->setRowCount(2);
            t.SetCell(1, TePanelTowary::colNazwa, QStringLiteral("Projekt strony"));
            t.SetCell(1, TePanelTowary::colIlosc, QStringLiteral("3"));
            t.SetCell(1, TePanelTowary::colJm, QStringLiteral("szt."));
            t.SetCell(1, TePanelTowary::colCena, QStringLiteral("33,33"));
            // The cells were filled by code and not by typing, so the sums are computed explicitly
            // before OK.
            t.Recalculate();
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NowaFakturaVATDialog());
        ASSERT_TRUE(m_seam.AllAnswered());
        // From here on it is 2 July. A module opened now starts at July, which is why the test
        // steps back one month to reach June.
        SetFixedClock(QDateTime(QDate(2007, 7, 2), QTime(9, 0)));
    }
    QString Figure(const TeModulRyczalt &m, const char *name) const
    {
        return m.findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }

    QList<QPair<int, Money>> Payments;
};

// The golden file of the writer's own test: the same year.
QString Golden(const char *name)
{
    return DecodeCp1250(TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/") + QString::fromUtf8(name)));
}

TEST_F(RyczaltRoad, JunesInvoiceImportedTaxedPaidDeclaredAndKept)
{
    IssueInvoice(EncodeDate(2007, 6, 14));
    ASSERT_EQ(InvoicesList()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TFaktura &>(*InvoicesList()->GetItem(0)).Number(), QStringLiteral("Faktura/1/2007"));

    // Runs twice, after the import and again after the restart, so both views of June have to
    // agree. A failed ASSERT leaves only this function, not the test.
    const auto checkJune = [this](TeModulRyczalt &m) {
        const TVqxGrid &sg = *m.sg;
        ASSERT_EQ(sg.RowCount(), 3); // titles, one entry, footer
        const auto plain = [&](int col) { return HtmlToText(sg.Cell(1, col)).simplified(); };
        EXPECT_EQ(plain(1), QStringLiteral("14-06-2007"));
        EXPECT_EQ(plain(3), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(plain(8), QStringLiteral(u"99,99 zł"));
        EXPECT_EQ(plain(9), QStringLiteral(u"99,99 zł"));
        EXPECT_EQ(plain(13), QStringLiteral("Projekt strony"));
        EXPECT_TRUE(plain(12).startsWith(QStringLiteral("Klient Handlowy")));
        EXPECT_EQ(HtmlToText(sg.Cell(2, 8)).simplified(), QStringLiteral(u"99,99 zł"));
        auto *entry = dynamic_cast<TWpisRyczalt *>(GridRowObject(&sg, 1));
        ASSERT_NE(entry, nullptr);
        // Three times 33,33 is 99,99 net; 22 % of it is 21,9978, rounded to 22,00, which makes
        // 121,99 gross.
        EXPECT_EQ(entry->Gross(), Zl("121,99"));
        // The turnover is rounded to whole zloty, 99,99 to 100, while the grid keeps the exact
        // amount; the tax is 3 % of the rounded figure.
        EXPECT_EQ(Figure(m, "lbObrot30"), QStringLiteral(u"100,00 zł"));
        EXPECT_EQ(Figure(m, "lbPodatek30"), QStringLiteral(u"3,00 zł"));
        EXPECT_EQ(Figure(m, "lbPodatekDoZaplaty"), QStringLiteral(u"3,00 zł"));
    };

    {
        // The module lives in a block of its own, so it is gone before the register is saved and
        // freed further down.
        TeModulRyczalt m;
        m.resize(1200, 700);
        m.show();
        m.bPoprzedniClick();
        EXPECT_EQ(m.lbMiesiac->Caption(), QStringLiteral("<b></>czerwiec 2007"));
        m_seam.ExpectMessage(true, QStringLiteral(u"Ilość nowych wpisów: 1"));
        QTest::mouseClick(m.findChild<TvqxClickableLabel *>(QStringLiteral("bZassij")), Qt::LeftButton);
        ASSERT_TRUE(m_seam.AllAnswered());
        checkJune(m);

        EXPECT_EQ(ErrorTextOf([&] { m.vqxClickableLabel1Click(); }),
                  QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty!"));
        EXPECT_TRUE(Payments.isEmpty());
        // Closing is answered yes and printing no, so no listing is made. The payment command
        // refused above is then repeated and goes through, because the month is closed.
        m_seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?"))
            .ExpectMessage(false, QStringLiteral(u"Czy wydrukować rejestr?"));
        m.bZamknijMiesiacClick();
        ASSERT_TRUE(m_seam.AllAnswered());
        m.vqxClickableLabel1Click();
        ASSERT_EQ(Payments.size(), 1);
        EXPECT_EQ(Payments.front(), qMakePair(180, Zl("3")));

        // Every month of the year opened, then December's declarations.
        for (int month = 1; month <= 12; ++month)
            m.SetCurrentDate(EncodeDate(2007, month, 1));
        // The answers are queued in the order of the two clicks below: for each form the print
        // dialog, then the name of its PDF. Swapping the clicks would give each form the other's
        // file name.
        for (const char *form : {"pit_28", "pit_28A"}) {
            m_seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                            [](TVqxForm &dialog) { PressButton(dialog, QStringLiteral("bWydrukuj")); });
            m_seam.ExpectSaveFile(m_home.Root() + QString::fromLatin1(form) + QStringLiteral(".pdf"),
                                QStringLiteral("Zapisz wydruk jako PDF"));
        }
        m.bDrukujPIT28Click();
        m.bDrukujPIT28AClick();
        ASSERT_TRUE(m_seam.AllAnswered());
    }
    const auto read = [](const char *name) {
        return DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QString::fromLatin1(name)));
    };
    EXPECT_EQ(read("dane_pit_28.vqx"), Golden("dane_pit_28.vqx"));
    EXPECT_TRUE(read("dane_pit_28A.vqx").contains(QStringLiteral(u"\r\n9=100,00 zł\r\n")));
    EXPECT_EQ(read("dane_pit_28A.vqx"), Golden("dane_pit_28A.vqx"));
    // Both forms rendered from the data just written.
    EXPECT_TRUE(read("pit_28.htm").contains(QStringLiteral(u"100,00 zł")));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("pit_28A.htm")));

    // Plays the restart: save, free the list, free the objects put aside, then start the list
    // anew. Saving has to come first, since what checkJune sees afterwards can come only from the
    // stored file.
    ASSERT_TRUE(RyczaltList()->Save());
    FreeRyczaltList();
    FreeRetiredObjects();
    StartRyczaltList();
    // The clock has not moved, so the new module opens at July as the first one did and needs the
    // same step back. June has to come back closed, together with the other eleven months.
    TeModulRyczalt again;
    again.resize(1200, 700);
    again.show();
    again.bPoprzedniClick();
    EXPECT_TRUE(again.MonthClosed());
    checkJune(again);
    EXPECT_EQ(GetRyczalt().Miesiace->Count(), 12);
}

} // namespace

} // namespace RyczaltRoadTestFile
