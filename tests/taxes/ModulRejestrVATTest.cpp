// The VAT register module: a fixed-asset purchase typed by hand in the
// figures, closing (recomputed first, the earlier-months rule), the refund
// limits, the payments and the declaration shown only when written.
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "documents/DocumentLists.h"
#include "documents/PanelKontrahent.h"
#include "platform/ProgramFolder.h"
#include "taxes/ModulRejestrVAT.h"
#include "taxes/NowyWpisVAT.h"
#include "taxes/RejestrVat.h"
#include "taxes/RozliczenieVat.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "app/AppServices.h"
#include "payments/PaymentsParts.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include <memory>

using VatAmount = TVatMonthAmount;

namespace {

class VatModule : public KsiazkaTest {
protected:
    VatModule()
    {
        RegisterDocumentClasses();
        StartDocumentLists();
        PaymentsServices().ShowNewPrzelewPodatkiFor.Register([this](int code, Money amount) {
            Payments << qMakePair(code, amount);
            return true;
        });
        // Accepts a grid for printing and does nothing with it, so no test here reaches a printer.
        AppServices().PrintGridTable.Register([](TVqxGrid &, const QString &, const QString &, bool, int) { return true; });
    }
    ~VatModule() override
    {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // module would outlive the document lists freed on the next line.
        module.reset();
        FreeDocumentLists();
    }

    TeModulRejestrVAT &Open(int year, int month)
    {
        // The new module is built before the assignment destroys an earlier one. A test that needs
        // the old one gone first has to reset it itself, as makeMonths does below.
        module = std::make_unique<TeModulRejestrVAT>();
        module->resize(1200, 700);
        module->show();
        module->SetCurrentDate(EncodeDate(year, month, 10));
        return *module;
    }
    QString Figure(const char *name) const
    {
        return module->findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }
    // Puts an entry dated the first of the month straight into its list. Nothing is recomputed
    // here: the figures follow only after RecalcMonth, RefreshList or a command of the module.
    template <class T> T &Add(TMiesiacVAT &month, const char *net, const char *rate, const char *vat)
    {
        auto entry = std::make_unique<T>();
        entry->SetDocDate(month.MonthStart());
        entry->SetNet(Zl(net));
        entry->SetRate(Zl(rate));
        entry->SetVat(Zl(vat));
        // The reference is taken before release() empties the pointer. From then on the list holds
        // the entry.
        T &made = *entry;
        month.Wpisy->Add(entry.release());
        return made;
    }

    TScriptedDialogSeam seam;
    QList<QPair<int, Money>> Payments;
    std::unique_ptr<TeModulRejestrVAT> module;
};

TEST_F(VatModule, AFixedAssetPurchaseTypedByHandCountsAsAFixedAsset)
{
    TeModulRejestrVAT &m = Open(2007, 6);
    // The form opens inside the click, so its script has to be queued before the command runs.
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisVAT &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"VAT od zakupów"));
        EXPECT_FALSE(f.pSprzedaz->isVisibleTo(&f));
        f.eStawka->setText(QStringLiteral("22"));
        f.eNetto->setFocus();
        // The VAT is not typed anywhere: the form works it out from the rate and the net, 22% of
        // 1000 being the 220,00 checked below.
        f.eNetto->setText(QStringLiteral("1000"));
        f.rbSrodkiTrwale->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    m.bNowyVATodZakupowClick();
    EXPECT_EQ(Figure("lbZakupyNettoSrodkiTrwale"), QStringLiteral(u"1.000,00 zł"));
    EXPECT_EQ(Figure("lbZakupyVATSrodkiTrwale"), QStringLiteral(u"220,00 zł"));
    EXPECT_EQ(Figure("lbZakupyNettoTowary"), QStringLiteral(u"0,00 zł"));
    // June has no sales, so the whole 220 of input VAT is excess.
    EXPECT_EQ(m.MiesiacVAT().Mc(VatAmount::InputVatExcess), Zl("220"));

}

TEST_F(VatModule, TheExcessCarriedOverAMonthNeverOpenedIsTheSameOpenedFirstOrSteppedTo)
{
    // May: sales VAT 22, input VAT 440, 418 to carry; June never opened;
    // July: sales VAT 220.
    const auto makeMonths = [this] {
        // The module goes first, since it may still be showing one of the months that the clearing
        // removes.
        module.reset();
        GetRejestrVAT().Miesiace->Clear();
        TMiesiacVAT &may = *GetRejestrVAT().AddMonth(EncodeDate(2007, 5, 1));
        Add<TVATodSprzedazy>(may, "100", "22", "22");
        Add<TVATodZakupow>(may, "2000", "22", "440");
        // Only May is computed here. July is left uncomputed, so its figures depend on what
        // opening it does.
        RecalcMonth(&may);
        Add<TVATodSprzedazy>(*GetRejestrVAT().AddMonth(EncodeDate(2007, 7, 1)), "1000", "22", "220");
    };
    const auto julyFigures = [this] {
        return QStringList{Figure("lbzprzeniesienia"), Figure("lbDoZaplaty"), Figure("lbDoPrzeniesienia")};
    };
    // May leaves 440 - 22 = 418. July's sales VAT of 220 uses part of it, so nothing is to pay and
    // 418 - 220 = 198 is carried on.
    const QStringList expected{QStringLiteral(u"418,00 zł"), QStringLiteral(u"0,00 zł"), QStringLiteral(u"198,00 zł")};

    makeMonths();
    TeModulRejestrVAT &first = Open(2007, 7);
    EXPECT_EQ(julyFigures(), expected) << "July opened first";
    EXPECT_EQ(GetRejestrVAT().FindMonth(false, EncodeDate(2007, 6, 1)), nullptr) << "June is still never opened";
    // Recomputing a month that is already computed must not take the carried excess in twice.
    first.Przeliczmiesic1Click();
    EXPECT_EQ(julyFigures(), expected);

    makeMonths();
    TeModulRejestrVAT &stepping = Open(2007, 5);
    // Stepping does open June. With no entries of its own it passes the 418 on unchanged.
    stepping.bNastepnyClick();
    EXPECT_EQ(Figure("lbDoPrzeniesienia"), QStringLiteral(u"418,00 zł")) << "June";
    stepping.bNastepnyClick();
    EXPECT_EQ(julyFigures(), expected) << "stepped to July";
}

TEST_F(VatModule, ClosingRecomputesFirstAndFollowsTheEarlierMonthsRule)
{
    TeModulRejestrVAT &m = Open(2007, 2);
    TMiesiacVAT &february = m.MiesiacVAT();
    m.bNastepnyClick();
    TMiesiacVAT &march = m.MiesiacVAT();
    // With automatic recomputation off, the sale added below can reach the figures only through
    // the closing itself.
    m.cbPrzeliczajAutomatycznie->setChecked(false);
    m.RefreshList();
    // Imported after the last recompute.
    Add<TVATodSprzedazy>(march, "100", "22", "22").SetAutomatic(true);
    seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nmarzec 2007"));
    // The earlier-months rule is applied after the user has said yes, so the question is answered
    // even though the closing is then refused.
    EXPECT_EQ(ErrorTextOf([&] { m.bZamknijMiesiacClick(); }),
              QStringLiteral(u"Nie mogę zamknąć miesiąca: marzec 2007 \r\nponieważ jest nie zamknięty miesiac luty 2007 "));
    february.SetClosed(true);
    // A part of the question is enough for a match. The second answer declines the printout.
    seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć")).ExpectMessage(false, QStringLiteral(u"Czy wydrukować rejestr?"));
    m.bZamknijMiesiacClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(march.Closed());
    // The 22 to pay comes from the sale added after the last refresh, which shows that closing
    // recomputed the month before locking it.
    EXPECT_EQ(march.Mc(VatAmount::ToPay), Zl("22"));
    EXPECT_EQ(Figure("lbDoZaplaty"), QStringLiteral(u"22,00 zł"));

    m.bPrzelewdlaUSClick();
    ASSERT_EQ(Payments.size(), 1);
    EXPECT_EQ(Payments.front(), qMakePair(150, Zl("22")));
    // February has nothing to pay; an open month asks first.
    m.bPoprzedniClick();
    // February was closed above, so the question for an open month does not come and this message
    // is the only one.
    seam.ExpectMessage(true, QStringLiteral(u"Nie ma nic do zapłaty!"));
    m.bPrzelewdlaUSClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Payments.size(), 1);
}

TEST_F(VatModule, TheRefundStaysWithinTheExcessOfInputVat)
{
    TeModulRejestrVAT &m = Open(2007, 6);
    // 22% of 500 is 110. Without sales all of it is excess, and that is the upper limit of the
    // refund.
    Add<TVATodZakupow>(m.MiesiacVAT(), "500", "22", "110");
    m.RefreshList();
    EXPECT_EQ(m.MiesiacVAT().Mc(VatAmount::InputVatExcessTotal), Zl("110"));
    // Runs the refund command once with the three amounts typed in and returns its error text,
    // which is empty when the amounts are accepted.
    const auto refund = [&](const char *total, const char *in180, const char *in60) {
        seam.ExpectInputBox(
            [=](const TInputBoxRequest &request, TInputBoxResult &result) {
                EXPECT_EQ(request.AmountCaption[0], QStringLiteral(u"Do zwrotu na rachunek bankowy (max. 110,– zł)"));
                // The order is fixed: the whole refund, then the part due in 180 days, then the
                // part due in 60 days.
                result.Amount = {Zl(total).Units(), Zl(in180).Units(), Zl(in60).Units()};
            },
            QStringLiteral("Kwoty do zwrotu"));
        return ErrorTextOf([&] { m.Wprowadkwotydozwrotu1Click(); });
    };
    // One grosz above the limit is already refused.
    EXPECT_EQ(refund("110,01", "0", "0"), QStringLiteral(u"Kwota do zwrotu musi mieścić się między 0 a 110,– zł!"));
    EXPECT_EQ(refund("-1", "0", "0"), QStringLiteral(u"Kwota do zwrotu musi mieścić się między 0 a 110,– zł!"));
    // The total of 100 is within the limit, but 60 + 50 = 110 is more than that total.
    EXPECT_EQ(refund("100", "60", "50"),
              QStringLiteral(u"Kwoty zwrotu w terminach 180 i 60 dni nie mogą przekraczać kwoty do zwrotu!"));
    EXPECT_EQ(m.MiesiacVAT().Mc(VatAmount::Refund), Money());
    // 60 + 40 equals the total exactly, which is allowed. The remaining 110 - 100 = 10 is carried
    // to the next month.
    EXPECT_EQ(refund("100", "60", "40"), QString());
    EXPECT_EQ(m.MiesiacVAT().Mc(VatAmount::Refund), Zl("100"));
    EXPECT_EQ(m.MiesiacVAT().Mc(VatAmount::CarriedOut), Zl("10"));
    EXPECT_EQ(Figure("lbDoPrzeniesienia"), QStringLiteral(u"10,00 zł"));
}

TEST_F(VatModule, DecliningTheOpenMonthQuestionRendersNothingAndKeepsTheOlderFile)
{
    TeModulRejestrVAT &m = Open(2007, 6);
    const QString file = ProgramFolder() + QStringLiteral("dane_vat_7.vqx");
    {
        // The block closes the file, so its content is on disk before the command runs.
        QFile older(file);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("[Dane]\r\n4=5\r\n");
    }
    seam.ExpectMessage(false, QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty! Czy kontynuować?"));
    m.bDeklaracjaVAT7Click();
    EXPECT_TRUE(seam.AllAnswered()) << "nothing rendered, nothing else asked";
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Both files are opened without text mode, so the line ends are compared byte for byte.
    EXPECT_EQ(kept.readAll(), QByteArray("[Dane]\r\n4=5\r\n"));
}

} // namespace
