// The VAT module's road for a month: June's invoice imported with all three
// boxes, the row, the footer and the figures, June closed from July without
// the question for a running month, the tax transfer of the month, and June
// closed with the same figures after a restart.
#include "RejestrVatTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "core/TextMarkup.h"
#include "taxes/ModulRejestrVAT.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "payments/PaymentsParts.h"

#include <memory>

namespace {

class VatModuleRoad : public RejestrVatTest {
protected:
    VatModuleRoad()
    {
        // The payment form is replaced by a recorder, so a transfer can be checked as a pair of
        // tax code and amount. The handler holds a pointer to this fixture and must not be called
        // after the test ends.
        PaymentsServices().ShowNewPrzelewPodatkiFor.Register([this](int code, Money amount) {
            Payments << qMakePair(code, amount);
            return true;
        });
    }
    QString Figure(const TeModulRejestrVAT &m, const char *name) const
    {
        // The label is looked up by object name. findChild gives nullptr for an unknown name, so
        // the name must match a label of the module.
        return m.findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }

    TScriptedDialogSeam seam;
    QList<QPair<int, Money>> Payments;
};

TEST_F(VatModuleRoad, JunesInvoiceImportedClosedPaidAndKept)
{
    // 22% of 99,99 is 21,9978, which rounds to the 22,00 expected below as the VAT.
    Sale("Faktura/1/2007", EncodeDate(2007, 6, 14), "99,99", "22", Party("Klient Handlowy")).SetVatInvoice(true);
    {
        // The inner block destroys this module before the register list is freed further down.
        TeModulRejestrVAT m;
        m.resize(1200, 700);
        m.show();
        // The module opens on today's month, July 2007, so one step back gives June.
        m.bPoprzedniClick();
        EXPECT_EQ(m.lbMiesiac->Caption(), QStringLiteral("<b></>czerwiec 2007"));
        seam.ExpectCheckBox(
                [](const TCheckBoxRequest &request, TCheckBoxResult &result) {
                    EXPECT_EQ(request.BoxCaption[0], QStringLiteral(u"Sprzedaż"));
                    EXPECT_EQ(request.BoxCaption[1], QStringLiteral("Zakupy"));
                    EXPECT_EQ(request.BoxCaption[2], QStringLiteral("Raporty dobowe z kasy fiskalnej"));
                    EXPECT_TRUE(request.State[0] && request.State[1] && request.State[2]);
                    result.OK = true;
                    // The ticks are handed back as they were offered, so all three sources take
                    // part in the import.
                    result.State = request.State;
                },
                QStringLiteral("Zasysanie"))
            .ExpectMessage(true, QStringLiteral(u"Zakończyłem zasysanie.\r\nIlość dodanych nowych wpisów: 1\r\n- w tym:"
                                                u"\r\n  - VAT należny (ze sprzedaży): 1\r\n  - VAT naliczony (z zakupów): 0"
                                                u"\r\n  - VAT z raportów dobowych: 0"));
        m.bZassijClick();
        EXPECT_TRUE(seam.AllAnswered());

        const TVqxGrid &sg = *m.sg;
        ASSERT_EQ(sg.RowCount(), 3); // titles, one entry, footer
        const auto plain = [&](int col) { return HtmlToText(sg.Cell(1, col)).simplified(); };
        EXPECT_EQ(plain(1), QStringLiteral("14-06-2007"));
        EXPECT_EQ(plain(2), QStringLiteral("Faktura/1/2007"));
        EXPECT_EQ(plain(3), QStringLiteral("Faktura VAT"));
        EXPECT_TRUE(plain(4).startsWith(QStringLiteral("Klient Handlowy")));
        EXPECT_EQ(plain(8), QStringLiteral(u"99,99 zł"));
        EXPECT_EQ(plain(9), QStringLiteral("22%"));
        EXPECT_EQ(plain(10), QStringLiteral(u"22,00 zł"));
        EXPECT_EQ(HtmlToText(sg.Cell(2, 8)).simplified(), QStringLiteral(u"99,99 zł"));
        EXPECT_EQ(HtmlToText(sg.Cell(2, 10)).simplified(), QStringLiteral(u"22,00 zł"));
        // The figure is rounded to whole złoty, 99,99 to 100,00, while the row and the footer keep
        // the grosze.
        EXPECT_EQ(Figure(m, "lbSprzedazNetto"), QStringLiteral(u"100,00 zł"));
        // With one sale and no purchase, the VAT on sales, the total VAT due and the amount to pay
        // are the same number.
        for (const char *name : {"lbSprzedazVAT", "lbRazemVATnalezny", "lbDoZaplaty"})
            EXPECT_EQ(Figure(m, name), QStringLiteral(u"22,00 zł")) << name;

        // June has ended on 2-07-2007: no question for a running month.
        seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nczerwiec 2007"))
            .ExpectMessage(false, QStringLiteral(u"Czy wydrukować rejestr?"));
        m.bZamknijMiesiacClick();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(m.MonthClosed());
        m.bPrzelewdlaUSClick();
        // Stops the test on an empty list, because front() below needs an element.
        ASSERT_EQ(Payments.size(), 1);
        EXPECT_EQ(Payments.front(), qMakePair(150, VatZl("22")));
    }

    // A restart in small: the list is saved, freed and started again, so the closed state and the
    // figures checked below have to come from what was saved.
    ASSERT_TRUE(RejestrVatList()->Save());
    FreeRejestrVatList();
    FreeRetiredObjects();
    StartRejestrVatList();
    TeModulRejestrVAT again;
    again.resize(1200, 700);
    again.show();
    again.bPoprzedniClick();
    EXPECT_TRUE(again.MonthClosed());
    EXPECT_EQ(Figure(again, "lbSprzedazNetto"), QStringLiteral(u"100,00 zł"));
    EXPECT_EQ(Figure(again, "lbDoZaplaty"), QStringLiteral(u"22,00 zł"));
    // The first module made July by opening on it, and it was saved along with June. Opening both
    // again adds no duplicates.
    EXPECT_EQ(GetRejestrVAT().MonthCount(), 2) << "June and July";
}

} // namespace
