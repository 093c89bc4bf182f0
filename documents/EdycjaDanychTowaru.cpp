/*
 * Builds the three-page dialog that makes or edits one goods record, and holds the text lists
 * shared with the document line editor. NewTowar and EditTowar create the form and run it modally;
 * its first show copies the record into the controls, and signals then keep the stock value
 * labels, the unit and the picture in step with what is typed. Nothing goes back to the record
 * until bOKClick, which runs its checks in a fixed order, makes the record if there is none yet,
 * writes the fields and ends the dialog with mrOk. Both entry routines tell success by that result
 * alone.
 */
#include "documents/EdycjaDanychTowaru.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/Services.h"
#include "documents/DocumentLists.h"
#include "documents/GoodsLookup.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/DialogButtons.h"
#include "ui/LookupCombo.h"
#include "ui/Cp1250Input.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Shared by two messages of bOKClick: the refusal of a code already taken and the question before
// a code is changed. The question adds a further sentence straight after it, so that sentence
// brings its own leading space.
const QString kUniqueCode = QStringLiteral(
    u"Każdy towar musi mieć swój własny, unikalny kod, aby można było go zidentyfikować przy okazji remanentu itd.");

TvqxNumberEdit *NumberEdit(QWidget *parent, const char *name, const QString &format)
{
    auto *edit = new TvqxNumberEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDisplayFormat(format);
    return edit;
}

QComboBox *CategoryCombo(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(entries);
    return combo;
}

// The value = quantity x price label of a price ("-" where the kind has none).
QString ValueText(bool none, Money quantity, Money price)
{
    return none ? QStringLiteral("-") : MoneyToText(quantity * price);
}

} // namespace

// The enum value is the index into the array, so the two must keep the same order: TGoodsText::Ean
// is 4 and picks "Towary-EANy.dat". A value added to the enum needs its file name at the same
// place here.
TvqxLuCombo *NewGoodsTextCombo(QWidget *parent, TGoodsText field, const char *objectName)
{
    static const char16_t *const lists[] = {u"Towary-Nazwy.dat",     u"Towary-Opisy.dat",  u"Towary-PKWiU.dat",
                                            u"Towary-JM.dat",        u"Towary-EANy.dat",   u"Towary-Grupy.dat",
                                            u"Towary-Producenci.dat", u"Towary-Opakowania.dat"};
    return NewDictionaryCombo(parent, objectName, lists[int(field)]);
}

// The position in the list is what the record stores: bOKClick saves the combo box index and
// LoadTowar selects by it, so "usługi" is kept as 3. Reordering or inserting entries would change
// the meaning of records already stored; new ones can only go at the end.
const QStringList &LumpSumCategoryNames()
{
    static const QStringList names{QStringLiteral("-"),           QStringLiteral(u"sprzedaż"),
                                   QStringLiteral(u"produkcja"),  QStringLiteral(u"usługi"),
                                   QStringLiteral(u"ryczałt 17%"), QStringLiteral(u"ryczałt 20%"),
                                   QStringLiteral(u"ryczałt 10%")};
    return names;
}

// Stored by position like the lump-sum categories: "zakup towarów" is kept as 3. The order has to
// stay as it is for existing records.
const QStringList &BookColumnNames()
{
    static const QStringList names{QStringLiteral("-"),
                                   QStringLiteral(u"sprzedaż towarów handlowych"),
                                   QStringLiteral(u"pozostałe przychody"),
                                   QStringLiteral(u"zakup towarów"),
                                   QStringLiteral(u"koszty uboczne zakupu"),
                                   QStringLiteral(u"reprezentacja i reklama"),
                                   QStringLiteral(u"wynagrodzenia"),
                                   QStringLiteral(u"pozostałe wydatki"),
                                   QStringLiteral(u"inne")};
    return names;
}

// Only builds the controls; the record is read in showEvent. The control pointers have no initial
// values, so the order matters: the signals that run eCenaChange and eTowarJmChange are connected
// after all three pages exist, because those methods use controls of more than one page.
TeEdycjaDanychTowaru::TeEdycjaDanychTowaru(TTowaryItem *towar, tVqxList *list, QWidget *parent)
    : TVqxForm(parent), m_towar(towar), m_list(list)
{
    setWindowTitle(QStringLiteral("Dane towaru"));
    resize(560, 460);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    auto *tabs = new QTabWidget(this);
    // showEvent finds the tabs again by this object name, as no member keeps them.
    tabs->setObjectName(QStringLiteral("pc"));
    SetAlign(tabs, alClient);
    auto *page1 = new QWidget(tabs);
    auto *page2 = new QWidget(tabs);
    auto *page3 = new QWidget(tabs);
    tabs->addTab(page1, QStringLiteral("Towar"));
    tabs->addTab(page2, QStringLiteral("Ceny i stan"));
    tabs->addTab(page3, QStringLiteral("Dodatkowe"));

    auto *f1 = new QFormLayout(page1);
    eTowarNazwa = NewGoodsTextCombo(page1, TGoodsText::Nazwa, "eTowarNazwa");
    eTowarOpis = NewGoodsTextCombo(page1, TGoodsText::Opis, "eTowarOpis");
    eTowarPKWiU = NewGoodsTextCombo(page1, TGoodsText::Pkwiu, "eTowarPKWiU");
    eTowarJm = NewGoodsTextCombo(page1, TGoodsText::Jm, "eTowarJm");
    eTowarEan = NewGoodsTextCombo(page1, TGoodsText::Ean, "eTowarEan");
    cbGrupa = NewGoodsTextCombo(page1, TGoodsText::Grupa, "cbGrupa");
    cbProducent = NewGoodsTextCombo(page1, TGoodsText::Producent, "cbProducent");
    // The caption comes from the options and is read once, when the form is built.
    lbPKWiU = new QLabel(Opcje().NazwaPKWiU, page1);
    lbPKWiU->setObjectName(QStringLiteral("lbPKWiU"));
    f1->addRow(QStringLiteral("Nazwa:"), eTowarNazwa);
    f1->addRow(QStringLiteral("Opis:"), eTowarOpis);
    f1->addRow(lbPKWiU, eTowarPKWiU);
    f1->addRow(QStringLiteral("Jednostka miary:"), eTowarJm);
    f1->addRow(QStringLiteral("Kod:"), eTowarEan);
    f1->addRow(QStringLiteral("Grupa:"), cbGrupa);
    f1->addRow(QStringLiteral("Producent:"), cbProducent);
    rbTowar = new QRadioButton(QStringLiteral("towar"), page1);
    rbUsluga = new QRadioButton(QStringLiteral(u"usługa"), page1);
    rbTylkoKupowany = new QRadioButton(QStringLiteral("tylko kupowany"), page1);
    rbTylkoSprzedawany = new QRadioButton(QStringLiteral("tylko sprzedawany"), page1);
    rbTowar->setObjectName(QStringLiteral("rbTowar"));
    rbUsluga->setObjectName(QStringLiteral("rbUsluga"));
    rbTylkoKupowany->setObjectName(QStringLiteral("rbTylkoKupowany"));
    rbTylkoSprzedawany->setObjectName(QStringLiteral("rbTylkoSprzedawany"));
    // A new record starts as plain goods. The toggled signal is not connected yet, so this does
    // not run eCenaChange before the price edits of the second page are made.
    rbTowar->setChecked(true);
    for (QRadioButton *rb : {rbTowar, rbUsluga, rbTylkoKupowany, rbTylkoSprzedawany})
        f1->addRow(QString(), rb);
    auto *copy = new TvqxClickableLabel(page1);
    copy->setObjectName(QStringLiteral("vqxClickableLabel1"));
    copy->SetCaption(QStringLiteral("<u>Skopiuj dane z innego towaru</u>"));
    copy->SetOnClick([this] { CopyFromAnother(); });
    f1->addRow(QString(), copy);

    auto *f2 = new QFormLayout(page2);
    // Prices show two to four decimals: 2.5 appears with two, 2.1234 with all four, so a finer
    // price is not shown rounded.
    eCena = NumberEdit(page2, "eCena", QStringLiteral("0.00##"));
    eCena2 = NumberEdit(page2, "eCena2", QStringLiteral("0.00##"));
    eCena3 = NumberEdit(page2, "eCena3", QStringLiteral("0.00##"));
    eCenaEUR = NumberEdit(page2, "eCenaEUR", QStringLiteral("0.00##"));
    eCenaZakupu = NumberEdit(page2, "eCenaZakupu", QStringLiteral("0.00##"));
    eCenaEwidencyjna = NumberEdit(page2, "eCenaEwidencyjna", QStringLiteral("0.00##"));
    // bOKClick checks the text against the same TVatRateUse::Goods; the use given here and there
    // should change together.
    ceVAT = NewVatRateCombo(page2, "ceVAT", TVatRateUse::Goods);
    // The stock without thousands dots, as a line's quantity: "4.012" typed
    // is written back as "4012 szt", the value taken, never as the text typed.
    ceIlosc = NumberEdit(page2, "ceIlosc", QStringLiteral("0.####"));
    // Shown as a bare number: eTowarJmChange adds the unit to the format of ceIlosc only.
    eStanMinimalny = NumberEdit(page2, "eStanMinimalny", QStringLiteral("0.####"));
    ceWZcenas = new QLabel(page2);
    ceWZcenaZakupu = new QLabel(page2);
    ceWZcenaEw = new QLabel(page2);
    ceWZcenas->setObjectName(QStringLiteral("ceWZcenas"));
    ceWZcenaZakupu->setObjectName(QStringLiteral("ceWZcenaZakupu"));
    ceWZcenaEw->setObjectName(QStringLiteral("ceWZcenaEw"));
    f2->addRow(QStringLiteral(u"Cena sprzedaży:"), eCena);
    f2->addRow(QStringLiteral(u"Cena sprzedaży 2:"), eCena2);
    f2->addRow(QStringLiteral(u"Cena sprzedaży 3:"), eCena3);
    f2->addRow(QStringLiteral(u"Cena w euro:"), eCenaEUR);
    f2->addRow(QStringLiteral("Cena zakupu:"), eCenaZakupu);
    f2->addRow(QStringLiteral("Cena ewidencyjna:"), eCenaEwidencyjna);
    f2->addRow(QStringLiteral("Stawka VAT:"), ceVAT);
    f2->addRow(QStringLiteral(u"Stan magazynowy:"), ceIlosc);
    f2->addRow(QStringLiteral("Stan minimalny:"), eStanMinimalny);
    f2->addRow(QStringLiteral(u"Wartość w cenach sprzedaży:"), ceWZcenas);
    f2->addRow(QStringLiteral(u"Wartość w cenach zakupu:"), ceWZcenaZakupu);
    f2->addRow(QStringLiteral(u"Wartość w cenach ewidencyjnych:"), ceWZcenaEw);

    auto *f3 = new QFormLayout(page3);
    eOpakowanie = NewGoodsTextCombo(page3, TGoodsText::Opakowanie, "eOpakowanie");
    eIleSztuk = NumberEdit(page3, "eIleSztuk", QStringLiteral("0"));
    eIleCzesci = NumberEdit(page3, "eIleCzesci", QStringLiteral("0"));
    cbRodzajRyczalt = CategoryCombo(page3, "cbRodzajRyczalt", LumpSumCategoryNames());
    cbRodzajKsiazka = CategoryCombo(page3, "cbRodzajKsiazka", BookColumnNames());
    mUwagi = new QPlainTextEdit(page3);
    mUwagi->setObjectName(QStringLiteral("mUwagi"));
    ePlikFoto = new QLineEdit(page3);
    ePlikFoto->setObjectName(QStringLiteral("ePlikFoto"));
    f3->addRow(QStringLiteral("Opakowanie:"), eOpakowanie);
    f3->addRow(QStringLiteral("Sztuk w opakowaniu:"), eIleSztuk);
    f3->addRow(QStringLiteral(u"Części:"), eIleCzesci);
    f3->addRow(QStringLiteral(u"Ryczałt:"), cbRodzajRyczalt);
    f3->addRow(QStringLiteral(u"Kolumna książki:"), cbRodzajKsiazka);
    f3->addRow(QStringLiteral("Uwagi:"), mUwagi);
    f3->addRow(QStringLiteral("Plik ze zdjęciem:"), ePlikFoto);
    iFoto = new TVqxImage(page3);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    iFoto->setMinimumHeight(90);
    f3->addRow(QString(), iFoto);
    // Connected once iFoto exists, since the handler draws into it. It also fires when LoadTowar
    // sets the path, which is how the picture of a loaded record appears.
    ConnectGuarded(ePlikFoto, &QLineEdit::textChanged, this, [this] { ePlikFotoChange(); });

    // This signal comes when the field is left or Enter is pressed, not at each key, so the code
    // is made from the finished name.
    connect(eTowarNazwa->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { GuardedCall([this] { eTowarNazwaExit(); }); });
    connect(eTowarJm, &QComboBox::currentTextChanged, this, [this] { eTowarJmChange(); });
    // These four are the only numbers the value labels are counted from; the second, third and
    // euro prices do not enter them.
    for (TvqxNumberEdit *e : {eCena, eCenaZakupu, eCenaEwidencyjna, ceIlosc})
        connect(e, &QLineEdit::textChanged, this, [this] { eCenaChange(); });
    for (QRadioButton *rb : {rbTowar, rbUsluga, rbTylkoKupowany, rbTylkoSprzedawany})
        connect(rb, &QRadioButton::toggled, this, [this] { eCenaChange(); });
    // Typed text is kept to the characters the data files store.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        if (!edit->validator())
            edit->setValidator(new TCp1250Validator(edit));
    // QPlainTextEdit takes no validator, so memos are handled apart from the line edits. Both
    // loops search the children that exist at this moment: a control created after them would be
    // left out.
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        FoldMemoInput(memo);
}

// A window can get several show events. m_shown lets only the first one load the record, as a
// later load would overwrite what the user has typed.
void TeEdycjaDanychTowaru::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (auto *tabs = Control<QTabWidget>(QStringLiteral("pc")))
        tabs->setCurrentIndex(0);
    // With stock keeping off the quantity cannot be typed, yet it is still loaded, and bOKClick
    // writes it back.
    ceIlosc->setEnabled(Opcje().StanyMagazynowe);
    if (m_towar)
        LoadTowar(*m_towar);
    // Called directly because a new record loads nothing, and setting a control to the text it
    // already has sends no change signal. The unit format and the labels are thus right from the
    // start in either case.
    eTowarJmChange();
    eCenaChange();
}

// Fills the controls only and leaves m_towar alone, so the same method serves both the edited
// record and one picked by CopyFromAnother.
void TeEdycjaDanychTowaru::LoadTowar(const TTowaryItem &t)
{
    eTowarNazwa->setCurrentText(t.Name());
    eTowarOpis->setCurrentText(t.Description());
    eTowarPKWiU->setCurrentText(t.Pkwiu());
    eTowarJm->setCurrentText(t.Unit());
    eTowarEan->setCurrentText(t.Code());
    cbGrupa->setCurrentText(t.Group());
    cbProducent->setCurrentText(t.Producer());
    eOpakowanie->setCurrentText(t.Packaging());
    mUwagi->setPlainText(t.Remarks());
    ePlikFoto->setText(t.PictureFile());
    eCena->SetValue(t.Price());
    eCena2->SetValue(t.SecondPrice());
    eCena3->SetValue(t.ThirdPrice());
    eCenaEUR->SetValue(t.EuroPrice());
    eCenaZakupu->SetValue(t.PurchasePrice());
    eCenaEwidencyjna->SetValue(t.RegisterPrice());
    ceVAT->setCurrentText(VatRateBoxText(t.VatRate()));
    ceIlosc->SetValue(t.Quantity());
    // The record keeps the minimum stock as a double while the edit works in Money; bOKClick
    // converts it back.
    eStanMinimalny->SetValue(Money::FromValue(t.MinimumStock()));
    rbUsluga->setChecked(t.IsService());
    rbTylkoKupowany->setChecked(t.OnlyBought());
    rbTylkoSprzedawany->setChecked(t.OnlySold());
    // Unchecking the checked button of an exclusive group has no effect in Qt; it gives way only
    // when another is checked. If "usługa" was on and plain goods are copied, the three calls
    // above leave it on, and this one switches it off. Should a record carry several of the flags,
    // the last one set above wins.
    rbTowar->setChecked(!t.IsService() && !t.OnlyBought() && !t.OnlySold());
    // The index is held within the list: with seven entries, 9 selects 6 and -1 selects 0. Without
    // the bound, an index outside the list would leave the box with no choice.
    cbRodzajRyczalt->setCurrentIndex(qBound(0, t.LumpSumCategory(), cbRodzajRyczalt->count() - 1));
    cbRodzajKsiazka->setCurrentIndex(qBound(0, t.BookColumn(), cbRodzajKsiazka->count() - 1));
    eIleSztuk->SetInteger(t.PiecesPerPackage());
    eIleCzesci->SetInteger(t.Parts());
}

void TeEdycjaDanychTowaru::eTowarJmChange()
{
    const QString unit = eTowarJm->currentText().trimmed();
    // The unit becomes part of the number's display format, so 12 with "szt" reads "12 szt". A
    // blank unit gives the bare number, without a trailing space.
    ceIlosc->SetDisplayFormat(unit.isEmpty() ? QStringLiteral("0.####") : QStringLiteral("0.#### ") + unit);
}

// The kind decides which values make sense. For 10 pieces with purchase price 4, register price 5
// and sale price 6, plain goods show 40, 50 and 60; "tylko kupowany" shows "-" for the sale value,
// "tylko sprzedawany" shows "-" for the purchase value, and a service shows "-" in all three.
void TeEdycjaDanychTowaru::eCenaChange()
{
    const Money quantity = ceIlosc->Value();
    const bool service = rbUsluga->isChecked();
    ceWZcenaZakupu->setText(ValueText(service || rbTylkoSprzedawany->isChecked(), quantity, eCenaZakupu->Value()));
    ceWZcenaEw->setText(ValueText(service, quantity, eCenaEwidencyjna->Value()));
    ceWZcenas->setText(ValueText(service || rbTylkoKupowany->isChecked(), quantity, eCena->Value()));
}

// Fills an empty code only; one typed or loaded is never replaced. bOKClick calls it too, so a
// name confirmed straight by OK still gets its code.
void TeEdycjaDanychTowaru::eTowarNazwaExit()
{
    if (eTowarEan->currentText().trimmed().isEmpty())
        eTowarEan->setCurrentText(MakeKodTowaru(eTowarNazwa->currentText().trimmed(), true));
}

void TeEdycjaDanychTowaru::ePlikFotoChange()
{
    // The size has a floor of 120 by 90, because the image widget may still be smaller than that
    // before the page is laid out.
    LoadPictureIntoImage(ePlikFoto->text(), iFoto, qMax(iFoto->width(), 120), qMax(iFoto->height(), 90));
}

// Everything is taken over, the code and the stock included, while OK still writes to the record
// being edited or to a new one. As the copied code is not empty, none is generated: if the source
// is in the same list, the user has to change the code before OK accepts it.
void TeEdycjaDanychTowaru::CopyFromAnother()
{
    if (TTowaryItem *other = ChooseTowar(1))
        LoadTowar(*other);
}

// Each failed check leaves through RaiseError, and a refused code change through return. The modal
// result is set only in the last statement, so in both cases the dialog stays open with the
// entries as typed.
void TeEdycjaDanychTowaru::bOKClick()
{
    const QString name = eTowarNazwa->currentText().trimmed();
    if (name.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę towaru!"));
    eTowarNazwaExit();
    const QString code = eTowarEan->currentText().trimmed();
    if (code.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać kod towaru!\r\nJest używany wewnętrznie przez program."));
    // The code is unique in the list the record joins or belongs to.
    tVqxList *list = m_list ? m_list : (m_towar && m_towar->OwnerList ? m_towar->OwnerList : WarehouseList(1));
    // NewTowar passes the list the record will join; EditTowar passes none, so the record's own
    // list is searched.
    if (IsKodTowaruUsed(list, m_towar, code))
        RaiseError(QStringLiteral(u"Taki kod ma już inny towar w bazie!\r\n") + kUniqueCode);
    // Asked only when a code already stored would change; a new record or one without a code
    // passes silently. The stored code is compared with the trimmed text, so a stored code with
    // spaces around it counts as changed.
    if (m_towar && !m_towar->Code().isEmpty() && m_towar->Code() != code &&
        !UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno chcesz zmienić kod towaru?\r\n") + kUniqueCode +
                                 QStringLiteral(u" Po zmianie kodu identyfikacja nie będzie możliwa.")))
        return;
    // Required for every kind here, services included.
    if (eTowarJm->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać jenostkę miary towaru!"));
    const bool service = rbUsluga->isChecked(), onlyBought = rbTylkoKupowany->isChecked(),
               onlySold = rbTylkoSprzedawany->isChecked();
    const Money price = eCena->CheckedValue(), purchase = eCenaZakupu->CheckedValue(),
                registerPrice = eCenaEwidencyjna->CheckedValue();
    // "marża" is a way of selling (the VAT margin invoice taxes the margin),
    // not a rate of the goods: a record kept so from before is shown as it
    // is, and asked for its rate when it is stored.
    const Money rate = CheckedVatRateText(ceVAT->currentText(), TVatRateUse::Goods);
    // Every price the kind needs and lacks is named at once, one a line, so
    // that one OK shows all that is left to fill.
    QStringList missing;
    // What each kind needs: plain goods all three prices, a service only the sale price, "tylko
    // kupowany" the purchase and register prices, "tylko sprzedawany" the sale and register
    // prices. Zero counts as not given, so a free service is refused as well.
    if (price == Money() && !onlyBought)
        missing << QStringLiteral(u"Musisz podać cenę towaru!");
    if (!service && !onlySold) {
        if (purchase == Money())
            missing << QStringLiteral(u"Musisz podać cenę zakupu towaru!");
        if (registerPrice == Money())
            missing << QStringLiteral(u"Musisz podać cenę ewidencyjną towaru!");
    } else if (!service && registerPrice == Money()) {
        missing << QStringLiteral(u"Musisz podać cenę ewidencyjną!");
    }
    if (!missing.isEmpty())
        RaiseError(missing.join(QStringLiteral("\r\n")));
    // The basic, exempt and not-subject rates pass without a PKWiU. With a basic rate of 22, goods
    // at 7 need one, and a text of spaces alone does not count.
    if (rate != VatBasicRate() && rate != Money::FromInteger(kVatExempt) &&
        rate != Money::FromInteger(kVatNotSubject) && eTowarPKWiU->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Dla stawki VAT innej niż 22% musisz podać PKWiU, KW lub KU towaru lub usługi. "
                                  u"Wybierz stawkę „zw.”, jeśli jesteś zwolniony z VAT, lub „nie podl.”, jeśli "
                                  u"towar/usługa NIE PODLEGA pod VAT."));
    const int pieces = eIleSztuk->CheckedInteger(), parts = eIleCzesci->CheckedInteger();

    // From here Towar() returns the new record. The form never deletes it: whoever ran the dialog
    // takes it over.
    if (!m_towar)
        m_towar = new TTowaryItem;
    TTowaryItem &t = *m_towar;
    // The values "before" describe a correction of a document line. The editor has no controls for
    // them, so a stored goods record has them at zero.
    t.SetPriceBefore(Money());
    t.SetVatRateBefore(Money());
    t.SetQuantityBefore(Money());
    t.SetOldDiscountBefore(0);
    t.SetDiscountBefore(0);
    // Name, PKWiU, unit and code are stored trimmed, in the form the checks above saw them; the
    // other texts are kept exactly as typed.
    t.SetName(name);
    t.SetDescription(eTowarOpis->currentText());
    t.SetPkwiu(eTowarPKWiU->currentText().trimmed());
    t.SetUnit(eTowarJm->currentText().trimmed());
    t.SetCode(code);
    t.SetGroup(cbGrupa->currentText());
    t.SetProducer(cbProducent->currentText());
    t.SetPackaging(eOpakowanie->currentText());
    t.SetRemarks(mUwagi->toPlainText());
    t.SetPictureFile(ePlikFoto->text());
    t.SetPrice(price);
    t.SetSecondPrice(eCena2->CheckedValue());
    t.SetThirdPrice(eCena3->CheckedValue());
    t.SetEuroPrice(eCenaEUR->CheckedValue());
    t.SetPurchasePrice(purchase);
    t.SetRegisterPrice(registerPrice);
    t.SetVatRate(rate);
    t.SetQuantity(ceIlosc->CheckedValue());
    t.SetMinimumStock(double(eStanMinimalny->CheckedValue().Value()));
    t.SetIsService(service);
    t.SetOnlyBought(onlyBought);
    t.SetOnlySold(onlySold);
    t.SetLumpSumCategory(cbRodzajRyczalt->currentIndex());
    t.SetBookColumn(cbRodzajKsiazka->currentIndex());
    t.SetPiecesPerPackage(pieces);
    t.SetParts(parts);
    t.Changed();
    // The texts of the record are offered the next time, here and in the
    // invoice line editor.
    for (QComboBox *combo :
         {eTowarNazwa, eTowarOpis, eTowarPKWiU, eTowarJm, eTowarEan, cbGrupa, cbProducent, eOpakowanie})
        RememberAttachedComboText(combo);
    SetModalResult(mrOk);
}

TTowaryItem *NewTowar(bool add, tVqxList *list)
{
    // Settled before the form is made, so the code is checked in the very list the record is then
    // added to.
    if (!list)
        list = WarehouseList(1);
    std::unique_ptr<TeEdycjaDanychTowaru> form(CreateForm<TeEdycjaDanychTowaru>(nullptr, list));
    if (form->ShowModal() != mrOk || !form->Towar())
        return nullptr;
    TTowaryItem *towar = form->Towar();
    // Without add, the record belongs to no list and the caller must keep it or free it, although
    // its code was still checked against the list.
    if (add && list) {
        list->Add(towar);
        list->MarkModified();
    }
    // The Changed() in bOKClick ran before the record joined the list; this one comes after.
    towar->Changed();
    return towar;
}

// The record is edited in place, not through a copy: after true, the pointer the caller holds
// shows the new values. A null record gives false without opening the dialog.
bool EditTowar(TTowaryItem *towar)
{
    if (!towar)
        return false;
    // Its OK marks the goods changed; left otherwise, nothing of them changed.
    std::unique_ptr<TeEdycjaDanychTowaru> form(CreateForm<TeEdycjaDanychTowaru>(towar, nullptr));
    return form->ShowModal() == mrOk;
}
