// The goods record editor and the goods picker.
#include "ScriptedDialogSeam.h"
#include "TypeText.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "core/Exceptions.h"
#include "core/VatRates.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/Pickers.h"
#include "documents/WybierzTowary.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "documents/DocumentsParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QRadioButton>

#include <memory>

namespace {


// These tests fill in the goods editor, press OK on it and look at the record or the refusal that
// comes out, then do the same for the goods picker and the chooser of invoice texts. Some call
// bOKClick on a form that is never run as a dialog and catch the error text; others go through
// EditTowar or ChooseTowary, with the seam playing the user. The constructor starts the document
// lists first, because the helpers and tests add records to them.
class GoodsDialogs : public DocumentTest {
protected:
    GoodsDialogs() { StartDocumentLists(); }

    // An editor filled with a complete goods record.
    std::unique_ptr<TeEdycjaDanychTowaru> Editor(const QString &name, tVqxList *list = nullptr)
    {
        // The null first argument means there is no record to edit, so a successful OK makes a new
        // one, reached through Towar(). Tests that edit an existing record create the form with it
        // here and then call LoadTowar.
        std::unique_ptr<TeEdycjaDanychTowaru> f(CreateForm<TeEdycjaDanychTowaru>(nullptr, list));
        f->eTowarNazwa->setCurrentText(name);
        f->eTowarJm->setCurrentText(QStringLiteral("szt."));
        // All three prices are set because OK refuses ordinary goods that lack one of them. A test
        // then spoils just the field it is about, so a refusal can have only that cause. The code
        // box is left alone, which makes OK derive a code from the name.
        f->eCena->SetValue(Zl("10"));
        f->eCenaZakupu->SetValue(Zl("8"));
        f->eCenaEwidencyjna->SetValue(Zl("8"));
        return f;
    }
    static TTowaryItem *Goods(int warehouse, const QString &code, const QString &name = QStringLiteral("Towar"))
    {
        // The record gets only a name and a code. A test that wants OK to accept it in the editor
        // must also set its unit, prices and VAT rate.
        auto *t = new TTowaryItem;
        t->SetName(name);
        t->SetCode(code);
        WarehouseList(warehouse)->Add(t);
        return t;
    }

    // Plays the user in modal dialogs. Expectations have to be queued before the call that opens
    // the dialog, since that call does not return until the form is closed; the callback given to
    // ExpectForm runs while the form is open.
    TScriptedDialogSeam seam;
};

TEST_F(GoodsDialogs, CodesAreMadeAndKeptUnique)
{
    auto f = Editor(QStringLiteral(u"Śruba stalowa M8"));
    f->bOKClick();
    ASSERT_TRUE(f->Towar());
    // The code is built from the first three letters of the first two words, in capitals and
    // without diacritics: SRU from Śruba and STA from stalowa. M8 adds nothing.
    EXPECT_EQ(f->Towar()->Code(), QStringLiteral("SRUSTA"));
    EXPECT_EQ(f->ModalResult(), mrOk);
    // The editor was given no list, so the new record was not handed to one and the test frees it.
    delete f->Towar();

    Goods(1, QStringLiteral("ABC"));
    auto dup = Editor(QStringLiteral("Inny"));
    // The code differs from ABC in case alone and is still a duplicate. An editor without a list
    // checks against warehouse 1, where ABC was put. The refusal leaves Towar() null, so there is
    // nothing to free.
    dup->eTowarEan->setCurrentText(QStringLiteral("abc"));
    EXPECT_TRUE(ErrorTextOf([&] { dup->bOKClick(); }).startsWith(QStringLiteral(u"Taki kod ma już inny towar w bazie!")));
    EXPECT_FALSE(dup->Towar());

    // A record joining warehouse 3 is checked against warehouse 3.
    Goods(3, QStringLiteral("XYZ"));
    auto third = Editor(QStringLiteral("Trzeci"), WarehouseList(3));
    third->eTowarEan->setCurrentText(QStringLiteral("xyz"));
    EXPECT_FALSE(ErrorTextOf([&] { third->bOKClick(); }).isEmpty());
}

TEST_F(GoodsDialogs, VatRateNeedsAClassification)
{
    // The editor leaves the classification blank. The rates 7 and 0 are refused without one, while
    // 22 and the two negative codes, which stand for named rates and not percentages, are
    // accepted.
    const struct {
        int rate;
        bool refused;
    } cases[] = {{7, true}, {22, false}, {-1, false}, {-2, false}, {0, true}};
    for (const auto &c : cases) {
        auto f = Editor(QStringLiteral("Towar %1").arg(c.rate));
        f->ceVAT->setCurrentText(VatRateText(Money::FromInteger(c.rate)));
        const QString error = ErrorTextOf([&] { f->bOKClick(); });
        EXPECT_EQ(error.startsWith(QStringLiteral(u"Dla stawki VAT innej niż 22%")), c.refused) << c.rate;
        // After a refusal Towar() is null and the delete does nothing, so one line serves both
        // kinds of row.
        delete f->Towar();
    }
}

TEST_F(GoodsDialogs, TheVatRateIsTypedOrChosenByNameAndShownByName)
{
    // The names the invoice's lines take, typed as a user types them; a text
    // that reads as no rate is refused, never stored as 22 %.
    const struct {
        const char16_t *typed;
        // 1000 is a marker that no accepted row uses. A row carrying it has no text to show
        // afterwards, so its last field is null.
        int stored; // 1000: refused
        const char16_t *shown;
    } cases[] = {
        {u"zw", kVatExempt, u"zw."},           {u"ZW.", kVatExempt, u"zw."},
        {u"nie podl.", kVatNotSubject, u"nie podl."}, {u"np", kVatNotSubject, u"nie podl."},
        {u"marża", 1000, nullptr},             {u"22%", 22, u"22%"},
        {u"22", 22, u"22%"},                   {u"-2", kVatNotSubject, u"nie podl."},
        {u"7 proc.", 1000, nullptr},           {u"abc", 1000, nullptr},
        {u"150", 1000, nullptr},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        auto f = Editor(QStringLiteral("Towar ") + typed);
        f->eTowarPKWiU->setCurrentText(QStringLiteral("01.01")); // a margin rate needs its classification too
        f->ceVAT->setCurrentText(typed);
        const QString error = ErrorTextOf([&] { f->bOKClick(); });
        if (c.stored == 1000) {
            // The refusal quotes the text just as it was typed, which lets the user see what was
            // not understood.
            EXPECT_TRUE(error.startsWith(QStringLiteral(u"„%1” nie jest").arg(typed))) << error.toStdString();
            EXPECT_FALSE(f->Towar()) << typed.toStdString();
            continue;
        }
        ASSERT_EQ(error, QString()) << typed.toStdString();
        ASSERT_TRUE(f->Towar());
        EXPECT_EQ(f->Towar()->VatRate(), Money::FromInteger(c.stored)) << typed.toStdString();
        // Takes over the new record, which no list received. It is declared before the second
        // editor so that it is destroyed after it, and the editor never outlives the record it was
        // opened on.
        std::unique_ptr<TTowaryItem> saved(f->Towar());
        auto again = std::unique_ptr<TeEdycjaDanychTowaru>(CreateForm<TeEdycjaDanychTowaru>(saved.get(), nullptr));
        // The round trip shows that the box gives the rate's own name and not the typed spelling:
        // "np" is stored as kVatNotSubject and comes back as "nie podl.", and "22" comes back as
        // "22%".
        again->LoadTowar(*saved);
        EXPECT_EQ(again->ceVAT->currentText(), QString::fromUtf16(c.shown)) << typed.toStdString();
    }

    // The message about a missing classification names the rates by name.
    auto f = Editor(QStringLiteral("Siedem"));
    f->ceVAT->setCurrentText(QStringLiteral("7%"));
    const QString error = ErrorTextOf([&] { f->bOKClick(); });
    EXPECT_TRUE(error.contains(QStringLiteral(u"„zw.”, jeśli jesteś zwolniony z VAT"))) << error.toStdString();
    // The numeric code of a rate is an internal value, so the message must not show it to the
    // user.
    EXPECT_FALSE(error.contains(QStringLiteral("-2"))) << error.toStdString();
}

// The rate box offers the rates a goods record can have, as the table lists
// them for goods: not "marża", which is a way of selling. A record kept at it
// from before shows it and is asked for its rate when stored.
TEST_F(GoodsDialogs, TheRateBoxOffersTheGoodsRatesOfTheTable)
{
    auto f = Editor(QStringLiteral("Towar"));
    const QList<Money> rates = VatRateCodes(TVatRateUse::Goods);
    // The sizes are asserted first because the loop indexes rates by the box's rows; a longer box
    // would read past the end of the list. The order has to match as well as the content.
    ASSERT_EQ(f->ceVAT->count(), rates.size());
    for (int i = 0; i < f->ceVAT->count(); ++i)
        EXPECT_EQ(f->ceVAT->itemText(i), VatRateBoxText(rates.at(i))) << i;
    EXPECT_EQ(f->ceVAT->findText(VatRateBoxText(Money::FromInteger(kVatMargin))), -1);

    // Everything but the rate is complete, so the rate is the one thing OK can object to.
    TTowaryItem *kept = Goods(1, QStringLiteral("STARY"), QStringLiteral("Stary"));
    kept->SetUnit(QStringLiteral("szt."));
    kept->SetPrice(Zl("610"));
    kept->SetPurchasePrice(Zl("500"));
    kept->SetRegisterPrice(Zl("500"));
    kept->SetVatRate(Money::FromInteger(kVatMargin));
    auto old = std::unique_ptr<TeEdycjaDanychTowaru>(CreateForm<TeEdycjaDanychTowaru>(kept, nullptr));
    old->LoadTowar(*kept);
    EXPECT_EQ(old->ceVAT->currentText(), QStringLiteral(u"marża"));
    EXPECT_EQ(ErrorTextOf([&] { old->bOKClick(); }),
              QStringLiteral(u"„marża” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. "
                             u"Wpisz procent (np. 22) albo zw. lub nie podl."));
    EXPECT_EQ(kept->VatRate(), Money::FromInteger(kVatMargin)) << "nothing stored";
    // The same form is used again after the refusal: a refused OK leaves the editor usable, and
    // the next one writes into the record it was opened on.
    old->ceVAT->setCurrentText(QStringLiteral("22%"));
    EXPECT_EQ(ErrorTextOf([&] { old->bOKClick(); }), QString());
    EXPECT_EQ(kept->VatRate(), Zl("22"));
}

TEST_F(GoodsDialogs, PricesByKind)
{
    // The kind decides which prices may be missing. A service needs neither a purchase nor a
    // register price, goods that are only bought need no selling price, and goods that are only
    // sold need no purchase price but do need the register price.
    auto service = Editor(QStringLiteral(u"Usługa"));
    service->rbUsluga->setChecked(true);
    // A default Money is zero, which the editor treats as a price not given.
    service->eCenaZakupu->SetValue(Money());
    service->eCenaEwidencyjna->SetValue(Money());
    EXPECT_EQ(ErrorTextOf([&] { service->bOKClick(); }), QString());
    ASSERT_TRUE(service->Towar());
    EXPECT_TRUE(service->Towar()->IsService());
    delete service->Towar();

    auto bought = Editor(QStringLiteral("Kupowany"));
    bought->rbTylkoKupowany->setChecked(true);
    bought->eCena->SetValue(Money());
    EXPECT_EQ(ErrorTextOf([&] { bought->bOKClick(); }), QString());
    delete bought->Towar();

    auto sold = Editor(QStringLiteral("Sprzedawany"));
    sold->rbTylkoSprzedawany->setChecked(true);
    sold->eCenaZakupu->SetValue(Money());
    EXPECT_EQ(ErrorTextOf([&] { sold->bOKClick(); }), QString());
    delete sold->Towar();
    // A fresh editor is needed here, since the record made by the previous one has just been
    // deleted. The purchase price stays at 8 this time and only the register price is blank.
    sold = Editor(QStringLiteral("Sprzedawany"));
    sold->rbTylkoSprzedawany->setChecked(true);
    sold->eCenaEwidencyjna->SetValue(Money());
    EXPECT_EQ(ErrorTextOf([&] { sold->bOKClick(); }), QStringLiteral(u"Musisz podać cenę ewidencyjną!"));

    // Goods without any price: every missing price named by the one OK.
    auto bare = Editor(QStringLiteral("Bez cen"));
    // The checks do not stop at the first missing price. Their messages are joined with line
    // breaks in the order price, purchase price, register price.
    for (TvqxNumberEdit *price : {bare->eCena, bare->eCenaZakupu, bare->eCenaEwidencyjna})
        price->SetValue(Money());
    EXPECT_EQ(ErrorTextOf([&] { bare->bOKClick(); }),
              QStringLiteral(u"Musisz podać cenę towaru!\r\nMusisz podać cenę zakupu towaru!\r\n"
                             u"Musisz podać cenę ewidencyjną towaru!"));
    EXPECT_FALSE(bare->Towar());

    auto noUnit = Editor(QStringLiteral("Bez jednostki"));
    noUnit->eTowarJm->setCurrentText(QString());
    EXPECT_EQ(ErrorTextOf([&] { noUnit->bOKClick(); }), QStringLiteral(u"Musisz podać jenostkę miary towaru!"));
}

TEST_F(GoodsDialogs, ChangingACodeAsksAndEditingKeepsTheRecord)
{
    TTowaryItem *t = Goods(1, QStringLiteral("MLO"), QStringLiteral(u"Młotek"));
    t->SetUnit(QStringLiteral("szt."));
    t->SetPrice(Zl("20"));
    t->SetPurchasePrice(Zl("15"));
    t->SetRegisterPrice(Zl("15"));
    t->SetVatRate(Zl("22"));
    // Edytuj on a record reaches the editor through this service, so it is registered before the
    // call below.
    DocumentsServices().EditTowar.Register([](tVqxObject *o) { return EditTowar(dynamic_cast<TTowaryItem *>(o)); });
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanychTowaru &>(form);
        EXPECT_EQ(f.eCena->Value(), Zl("20"));
        f.eTowarEan->setCurrentText(QStringLiteral("MLOT"));
        PressButton(form, QStringLiteral("bOK"));
    });
    // Changing MLO to MLOT on an existing record raises this question while OK is being handled,
    // inside the form callback. The answer true agrees to it, and without that the new code would
    // not be stored.
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno chcesz zmienić kod towaru?"));
    EXPECT_TRUE(t->Edytuj());
    EXPECT_EQ(t->Code(), QStringLiteral("MLOT"));
}

// A record opened to change its price and closed with OK keeps its stock,
// whatever its size and unit, the focus passing through the stock box; and
// a stock typed in any form the box shows is stored as shown.
TEST_F(GoodsDialogs, OkStoresTheStockShown)
{
    // With this option on the stock box is enabled, which the form callback checks before using
    // it.
    Opcje().StanyMagazynowe = true;
    DocumentsServices().EditTowar.Register([](tVqxObject *o) { return EditTowar(dynamic_cast<TTowaryItem *>(o)); });
    const auto record = [](const QString &code, const QString &unit, Money stock) {
        TTowaryItem *t = Goods(1, code);
        t->SetUnit(unit);
        t->SetPrice(Zl("20"));
        t->SetPurchasePrice(Zl("15"));
        t->SetRegisterPrice(Zl("15"));
        t->SetVatRate(Zl("22"));
        t->SetQuantity(stock);
        return t;
    };
    // The last unit ends in a digit, so the box's own text "5 m2" must be read back as 5 and not
    // as 52.
    const char16_t *const units[] = {u"szt.", u"kg", u"l", u"m2"};
    // 999 and 1000 lie on either side of the first thousands separator, and 1234,5 has both a
    // separator and a decimal part. A misread "1.000 szt." would turn a thousand into one.
    const char16_t *const stocks[] = {u"5", u"999", u"1000", u"1234,5", u"12000", u"1000000"};
    // The counter also numbers the codes: the 24 combinations take T1 to T24 and the typed rows
    // below go on from T25. A repeated code would be refused by OK.
    int changed = 0, opened = 0;
    for (const char16_t *u : units)
        for (const char16_t *s : stocks) {
            const QString unit = QString::fromUtf16(u);
            const Money stock = StrToMoney(QString::fromUtf16(s));
            SCOPED_TRACE(QString::fromUtf16(s).toStdString() + " " + unit.toStdString());
            TTowaryItem *t = record(QStringLiteral("T%1").arg(++opened), unit, stock);
            seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [&](TVqxForm &form) {
                auto &f = static_cast<TeEdycjaDanychTowaru &>(form);
                EXPECT_TRUE(f.ceIlosc->isEnabled());
                EXPECT_TRUE(f.ceIlosc->text().endsWith(QLatin1Char(' ') + unit)) << f.ceIlosc->text().toStdString();
                // The box may reformat or reread its text on entering and leaving, so both events
                // are delivered to it directly. sendEvent handles them at once and does not take
                // ownership, which is why they can live on the stack.
                QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(f.ceIlosc, &in);
                QApplication::sendEvent(f.ceIlosc, &out);
                // The new price proves that OK really stored the record; otherwise an unchanged
                // stock could simply mean that nothing was written.
                f.eCena->SetValue(Zl("25"));
                PressButton(form, QStringLiteral("bOK"));
            });
            EXPECT_TRUE(EditTowar(t));
            // Stops the test if the form never came up, because a leftover expectation would be
            // answered by the next record's dialog.
            ASSERT_TRUE(seam.AllAnswered());
            changed += t->Quantity() != stock;
            EXPECT_EQ(t->Quantity(), stock);
            EXPECT_EQ(t->Price(), Zl("25"));
        }
    EXPECT_EQ(changed, 0) << "of " << opened << " records";

    // Typed as the box shows a stock, or plainly.
    const struct {
        // The typed text uses a dot or a space between thousands and a comma for decimals, with or
        // without the unit: "1.234,5 kg" gives 1234,5 and "1 000" gives 1000.
        const char16_t *unit, *typed, *stored;
    } typed[] = {
        {u"szt.", u"1.000 szt.", u"1000"}, {u"szt.", u"1000", u"1000"},   {u"szt.", u"1 000", u"1000"},
        {u"kg", u"1.234,5 kg", u"1234,5"}, {u"m2", u"5 m2", u"5"},        {u"m2", u"40", u"40"},
        {u"l", u"2.500 l", u"2500"},       {u"l", u"2,5", u"2,5"},
    };
    for (const auto &c : typed) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // The stock starts at zero, so the amount found afterwards can only come from the typed
        // text.
        TTowaryItem *t = record(QStringLiteral("T%1").arg(++opened), QString::fromUtf16(c.unit), Money());
        seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [&](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanychTowaru &>(form);
            RetypeText(f.ceIlosc, QString::fromUtf16(c.typed));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(f.ceIlosc, &out);
            PressButton(form, QStringLiteral("bOK"));
        });
        EXPECT_TRUE(EditTowar(t));
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(t->Quantity(), StrToMoney(QString::fromUtf16(c.stored)));
    }

    // A unit changed in the dialog carries the stock shown over unchanged.
    TTowaryItem *t = record(QStringLiteral("JM"), QStringLiteral("m2"), Zl("40"));
    seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [&](TVqxForm &form) {
        auto &f = static_cast<TeEdycjaDanychTowaru &>(form);
        // The unit goes through several values and ends where it began. If the digit of m2 or m3
        // slipped into the number on any change, 40 would not survive to the end.
        for (const char *unit : {"m3", "m2", "szt.", "m2"})
            f.eTowarJm->setCurrentText(QString::fromLatin1(unit));
        EXPECT_EQ(f.ceIlosc->text(), QStringLiteral("40 m2"));
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(EditTowar(t));
    EXPECT_EQ(t->Quantity(), Zl("40"));
}

// The stock typed as the table types it: the box shows the value it took
// once left ("4.012" is "4012 szt.", never the text typed) and OK stores it,
// or OK names the field and the text and the record keeps its stock.
TEST_F(GoodsDialogs, ATypedStockIsStoredAsTheBoxShowsItOrRefusedByName)
{
    Opcje().StanyMagazynowe = true;
    int opened = 0;
    for (const TTypedNumber &row : TypedNumbers()) {
        // Picks what this row expects of a text entered in a box. A null Value means the text has
        // to be refused.
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        TTowaryItem *t = Goods(1, QStringLiteral("S%1").arg(++opened));
        t->SetUnit(QStringLiteral("szt."));
        t->SetPrice(Zl("20"));
        t->SetPurchasePrice(Zl("15"));
        t->SetRegisterPrice(Zl("15"));
        t->SetVatRate(Zl("22"));
        // The starting stock is what a refused row must still have at the end.
        t->SetQuantity(Zl("7"));
        seam.ExpectForm(QStringLiteral("TeEdycjaDanychTowaru"), [&](TVqxForm &form) {
            auto &f = static_cast<TeEdycjaDanychTowaru &>(form);
            PasteTextAndLeave(f.ceIlosc, text);
            if (n.Value) {
                EXPECT_EQ(f.ceIlosc->text(), TypedNumberCellText(TypedNumberValue(n)) + QStringLiteral(" szt."));
                PressButton(form, QStringLiteral("bOK"));
                return;
            }
            // This message is queued from inside the open form, just before the press that raises
            // it, because only refused rows produce one.
            seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral("Stan magazynowy")));
            PressButton(form, QStringLiteral("bOK"));
            // A refusal must not close the form. It is then left through bAnuluj, which asks
            // whether to drop the changes, and the answer true lets it close.
            EXPECT_EQ(form.ModalResult(), mrNone);
            seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QStringLiteral("bAnuluj"));
        });
        // EditTowar returns true for a stored record and false for an abandoned one.
        EXPECT_EQ(EditTowar(t), n.Value != nullptr);
        ASSERT_TRUE(seam.AllAnswered());
        EXPECT_EQ(t->Quantity(), n.Value ? TypedNumberValue(n) : Zl("7"));
    }
}

TEST_F(GoodsDialogs, PickerCheckedWinOverSelected)
{
    tVqxList target;
    // Without a target list the picker gives up at once; no form is scripted here.
    EXPECT_FALSE(ChooseTowary(nullptr));
    EXPECT_TRUE(ErrorTextOf([&] { ChooseTowary(&target); }).contains(QStringLiteral(u"Nie ma czego wybierać, lista jest pusta!")));
    Goods(3, QStringLiteral("W3"));
    EXPECT_FALSE(ErrorTextOf([&] { ChooseTowary(&target); }).isEmpty()) << "other warehouses do not count";
    TTowaryItem *a = Goods(1, QStringLiteral("A"), QStringLiteral("Alfa"));
    TTowaryItem *b = Goods(1, QStringLiteral("B"), QStringLiteral("Beta"));
    Goods(1, QStringLiteral("C"), QStringLiteral("Gamma"));
    Goods(1, QStringLiteral("D"), QStringLiteral("Delta"));
    Goods(1, QStringLiteral("E"), QStringLiteral("Epsilon"));

    auto work = tVqxList::CreateWorkList();
    seam.ExpectForm(QStringLiteral("TeVqxWybierzTowary"), [](TVqxForm &form) {
        auto &f = static_cast<TeVqxWybierzTowary &>(form);
        // FillList is called after both boxes are set, so the rows match the chosen view and
        // order. Five rows come up: the goods of warehouse 1, without the one from warehouse 3.
        f.cbPokaz->setCurrentIndex(4);
        f.cbJakSortowac->setCurrentIndex(4);
        f.FillList();
        ASSERT_EQ(f.lb->Count(), 5);
        // Both selected and checked rows count as a choice, so the selection is cleared first to
        // reach the state where OK has nothing to take.
        for (int i = 0; i < 5; ++i)
            f.lb->SetSelected(i, false);
        EXPECT_TRUE(ErrorTextOf([&] { f.bOKClick(); }).startsWith(QStringLiteral("Wybierz lub zaznacz")));
        EXPECT_EQ(f.ModalResult(), mrNone);
        // Rows 2 to 4 are selected but not checked, while rows 0 and 1 are checked. The result
        // must be the two checked rows, not the three selected ones and not all five.
        for (int i = 2; i < 5; ++i)
            f.lb->SetSelected(i, true);
        f.lb->SetChecked(0, true);
        f.lb->SetChecked(1, true);
        PressButton(form, QStringLiteral("bOK"));
    });
    EXPECT_TRUE(ChooseTowary(work.get()));
    ASSERT_EQ(work->RawCount(), 2);
    // The target receives the same objects, not copies, and the warehouse list keeps all five of
    // its goods.
    EXPECT_EQ(work->RawItem(0), a);
    EXPECT_EQ(work->RawItem(1), b);
    EXPECT_EQ(WarehouseList(1)->Count(), 5);
}

TEST_F(GoodsDialogs, TextsOfEarlierInvoices)
{
    // The extra texts are shared state outside the fixture. They are cleared before the test,
    // again once the invoices have been added so that the choosers start afresh, and at the end
    // for the tests that follow.
    ClearExtraTexts();
    EXPECT_THROW(ChooseTextBeforeLines(), Exception) << "nothing to choose: a silent stop";
    EXPECT_TRUE(seam.Messages().isEmpty());
    auto *older = new TFaktura;
    older->SetTextBeforeLines(QStringLiteral("Zamówienie nr 5\r\nz dnia 3 marca"));
    InvoicesList()->Add(older);
    auto *newer = new TFaktura;
    newer->SetTextBeforeLines(QStringLiteral("Umowa 12"));
    newer->SetTextAfterLines(QStringLiteral("Dziękujemy"));
    InvoicesList()->Add(newer);
    ClearExtraTexts();
    // The later invoice is offered first, so index 1 is the text of the older one. Its line break
    // comes back as <br>.
    seam.ExpectPick(1, QStringLiteral(u"Wybierz jeden z tekstów"));
    EXPECT_EQ(ChooseTextBeforeLines(), QStringLiteral("Zamówienie nr 5<br>z dnia 3 marca"));
    // Only the newer invoice has a text after the lines, which leaves index 0 as the sole choice.
    seam.ExpectPick(0, QStringLiteral(u"Wybierz jeden z tekstów"));
    EXPECT_EQ(ChooseTextAfterLines(), QStringLiteral("Dziękujemy"));
    ClearExtraTexts();
}

} // namespace
