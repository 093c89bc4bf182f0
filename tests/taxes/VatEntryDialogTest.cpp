// The VAT entry dialog: automatic VAT only from the typed net, the gross
// label, export and intra-Community setting the rate to 0, a purchase typed
// as a fixed asset, Cancel, a closed month, and the dialog without an entry.
#include "KsiazkaTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "documents/DocumentLists.h"
#include "taxes/NowyWpisVAT.h"
#include "taxes/RejestrVat.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class VatEntryDialog : public KsiazkaTest {
protected:
    // Runs after the base fixture is set up. The destructor mirrors it: the document lists are
    // freed before the base part is taken down.
    VatEntryDialog()
    {
        RegisterDocumentClasses();
        StartDocumentLists();
    }
    ~VatEntryDialog() override { FreeDocumentLists(); }

    TMiesiacVAT &June() { return *GetRejestrVAT().AddMonth(EncodeDate(2007, 6, 1)); }
    // Types the net into the focused net edit, as the user does.
    static void TypeNet(TeNowyWpisVAT &f, const QString &net)
    {
        // The focus has to come before the text, so that the change reaches a focused edit as
        // typing would; the automatic VAT depends on the net being typed.
        f.eNetto->setFocus();
        f.eNetto->setText(net);
    }

    TScriptedDialogSeam seam;
};

TEST_F(VatEntryDialog, TheVatFollowsOnlyTheTypedNetWhileTheBoxIsTicked)
{
    TMiesiacVAT &june = June();
    // The script is queued first because it runs while NewSalesVatEntry has the dialog open; the
    // stored entry can be checked only after that call returns.
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisVAT &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"VAT od sprzedaży"));
        EXPECT_TRUE(f.pSprzedaz->isVisibleTo(&f));
        EXPECT_FALSE(f.pZakupy->isVisibleTo(&f));
        f.eData->SetDate(EncodeDate(2007, 6, 14));
        f.eNumer->setText(QStringLiteral("Faktura/1/2007"));
        f.eTytulem->setText(QStringLiteral("Faktura VAT"));
        f.eStawka->setText(QStringLiteral("22"));
        TypeNet(f, QStringLiteral("100"));
        EXPECT_EQ(f.eVAT->Value(), Zl("22"));
        EXPECT_EQ(f.lbBrutto->text(), QStringLiteral(u"122,00 zł"));
        f.eStawka->setFocus();
        f.eStawka->setText(QStringLiteral("7"));
        // 7 % of 100 would be 7, so the 22 shows that a change of rate does not recompute the VAT.
        EXPECT_EQ(f.eVAT->Value(), Zl("22")) << "a rate changed afterwards keeps the VAT";
        // A VAT typed by hand is kept as well, and the gross label follows it: 100 + 20 = 120.
        f.eVAT->setText(QStringLiteral("20"));
        EXPECT_EQ(f.lbBrutto->text(), QStringLiteral(u"120,00 zł"));
        f.cbVATautomatycznie->setChecked(false);
        // With the box ticked this would give 7 % of 200 = 14. The typed 20 stays, and only the
        // gross moves, to 220.
        TypeNet(f, QStringLiteral("200"));
        EXPECT_EQ(f.eVAT->Value(), Zl("20")) << "the box unticked";
        EXPECT_EQ(f.lbBrutto->text(), QStringLiteral(u"220,00 zł"));
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NewSalesVatEntry(&june));
    ASSERT_EQ(june.EntryCount(), 1);
    const TWpisVAT &e = *june.Entry(0);
    EXPECT_TRUE(e.IsSprzedaz());
    EXPECT_EQ(e.DocDate(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(e.Number(), QStringLiteral("Faktura/1/2007"));
    EXPECT_EQ(e.Net(), Zl("200"));
    EXPECT_EQ(e.Rate(), Zl("7"));
    EXPECT_EQ(e.Vat(), Zl("20"));
    EXPECT_FALSE(e.Automatic());
    // The category goes by the rate, 7, although the stored VAT of 20 is not 7 % of the net.
    EXPECT_EQ(e.GetCategory(), int(kvStawka7));
    // The register has a list of its own, separate from the book's, and it is this list that the
    // new entry marks as modified.
    EXPECT_TRUE(KsiazkaList() != RejestrVatList() && RejestrVatList()->IsModified());
}

TEST_F(VatEntryDialog, ExportOrIntraCommunitySetsTheRateToZeroAndKeepsItsCategory)
{
    TMiesiacVAT &june = June();
    for (const char *box : {"cbEksport", "cbWspolnotowe"}) {
        seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [box](TVqxForm &form) {
            auto &f = static_cast<TeNowyWpisVAT &>(form);
            f.eStawka->setText(QStringLiteral("22"));
            TypeNet(f, QStringLiteral("50"));
            // click() emits clicked as a user's click does, which setChecked() would not. The box
            // is looked up by its object name so that one script serves both.
            f.findChild<QCheckBox *>(QString::fromLatin1(box))->click();
            EXPECT_EQ(f.eStawka->Value(), Money());
            // The rate is 22 again when OK is pressed, so the category checked below can come only
            // from the ticked box and not from a zero rate.
            f.eStawka->setText(QStringLiteral("22")); // typed again afterwards
            PressButton(form, QStringLiteral("bOK"));
        });
        ASSERT_TRUE(NewSalesVatEntry(&june));
    }
    ASSERT_EQ(june.EntryCount(), 2);
    EXPECT_TRUE(june.Entry(0)->Export());
    EXPECT_EQ(june.Entry(0)->GetCategory(), int(kvEksport));
    EXPECT_TRUE(june.Entry(1)->IntraCommunity());
    EXPECT_EQ(june.Entry(1)->GetCategory(), int(kvWewnatrzwspolnotowa));
}

TEST_F(VatEntryDialog, APurchaseTypedAsAFixedAssetAndTheDialogsRefusals)
{
    TMiesiacVAT &june = June();
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisVAT &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"VAT od zakupów"));
        EXPECT_FALSE(f.pSprzedaz->isVisibleTo(&f));
        // The choice a new purchase starts with; the script then moves it to the fixed assets,
        // which has to reach FixedAsset() of the entry.
        EXPECT_TRUE(f.rbTowaryPozostale->isChecked());
        f.eStawka->setText(QStringLiteral("22"));
        TypeNet(f, QStringLiteral("1000"));
        f.rbSrodkiTrwale->setChecked(true);
        PressButton(form, QStringLiteral("bOK"));
    });
    ASSERT_TRUE(NewPurchaseVatEntry(&june));
    ASSERT_EQ(june.EntryCount(), 1);
    EXPECT_TRUE(june.Entry(0)->IsZakup());
    EXPECT_TRUE(june.Entry(0)->FixedAsset());
    EXPECT_EQ(june.Entry(0)->Vat(), Zl("220"));

    // Editing shows what is stored; Cancel changes and adds nothing.
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisVAT &>(form);
        EXPECT_TRUE(f.rbSrodkiTrwale->isChecked());
        EXPECT_EQ(f.lbBrutto->text(), QStringLiteral(u"1.220,00 zł"));
        f.eNumer->setText(QStringLiteral("zmieniony"));
        // The question is queued only when the form reports a change, because a queued answer that
        // is not used would stay open for the AllAnswered check at the end.
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    EXPECT_FALSE(EditVatEntry(&june, june.Entry(0)));
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(NewPurchaseVatEntry(&june));
    EXPECT_EQ(june.EntryCount(), 1);
    // The purchase was saved without a number, so an empty text shows that the one typed before
    // Cancel did not reach the entry.
    EXPECT_EQ(june.Entry(0)->Number(), QString());
    // Without a month the call returns false; no form is queued for it, so none may open.
    EXPECT_FALSE(NewSalesVatEntry(nullptr));

    june.SetClosed(true);
    // Editing in a closed month fails with an error before a dialog opens, whereas ShowVatEntry
    // below still opens the same entry with OK hidden and its fields disabled.
    EXPECT_EQ(ErrorTextOf([&] { EditVatEntry(&june, june.Entry(0)); }),
              QStringLiteral(u"Nie wolno edytować wpisów zamkniętego miesiąca!"));
    seam.ExpectForm(QStringLiteral("TeNowyWpisVAT"), [this](TVqxForm &form) {
        auto &f = static_cast<TeNowyWpisVAT &>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral(u"Szczegóły wpisu (bez edycji)"));
        EXPECT_FALSE(f.bOK->isVisibleTo(&f));
        EXPECT_FALSE(f.pSrodek->isEnabled());
        if (form.DataChanged()) // leaving what was typed asks first
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
        PressButton(form, QStringLiteral("bAnuluj"));
    });
    ShowVatEntry(june.Entry(0));

    // The internal error names its code and detail.
    TeNowyWpisVAT empty(nullptr);
    seam.ExpectMessage(true, QStringLiteral("Brak elementu VAT"));
    // Called directly on a form that has no entry. The message is shown before the exception
    // leaves, so it must be queued first.
    EXPECT_ANY_THROW(empty.bOKClick());
    ASSERT_FALSE(seam.Messages().isEmpty());
    EXPECT_TRUE(seam.Messages().last().contains(QStringLiteral("3044")));
    EXPECT_TRUE(seam.AllAnswered());
}

} // namespace
