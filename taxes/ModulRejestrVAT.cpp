/*
 * Shows a month of the VAT register as a grid of purchase and sales entries beside a column of
 * settlement figures, and runs the commands that add, import, edit, print, declare and pay. The
 * base module opens the month and refills the grid; here CollectEntries picks the entries for the
 * chosen view, FormatRow turns each into cells and sums, and ShowMonth recomputes an open month
 * where asked and fills the labels from kVatFigures. That table also creates the labels, so their
 * names tie the constructor, the figures and the click handlers together.
 */
#include "taxes/ModulRejestrVAT.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "payments/PaymentsParts.h"
#include "app/ListModuleMenu.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "taxes/NowyWpisVAT.h"
#include "taxes/RejestrVat.h"
#include "taxes/RejestrVatImport.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/RozliczenieVat.h"
#include "ui/ClickableLabel.h"
#include "ui/DialogSeam.h"
#include "ui/InputBoxes.h"
#include "ui/ListDialogs.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QMenu>
#include <QRadioButton>
#include <QStringBuilder>

#include <variant>

namespace {

// Shared by the commands that add entries and by several amount dialogs; Texts() also uses it for
// moving and sorting, while deleting and striking out have wordings of their own.
const QString kVatMonthClosed = QStringLiteral(u"Miesiąc jest już zamknięty!");

using VatAmount = TVatMonthAmount;

// A figure's amount: a settlement amount of the month, or the net or the VAT
// of a sales category.
struct TCategoryNet {
    // The two category types hold the same data and differ only in type. That difference tells
    // VatFigureAmount whether the net or the VAT array is meant.
    TKategoriaVAT Category;
};
struct TCategoryVat {
    TKategoriaVAT Category;
};
using TVatFigureField = std::variant<TVatMonthAmount::Slot, TCategoryNet, TCategoryVat>;

// Resolves a field of the table to its amount in the month. The categories are indexes into the
// month's arrays, so a category used in kVatFigures must have an element in both. Once the two
// category types are ruled out only a slot can be left, so the last std::get cannot throw.
Money VatFigureAmount(const TMiesiacVAT &m, const TVatFigureField &field)
{
    if (const auto *net = std::get_if<TCategoryNet>(&field))
        return m.NettoKategorii[size_t(net->Category)];
    if (const auto *vat = std::get_if<TCategoryVat>(&field))
        return m.VatKategorii[size_t(vat->Category)];
    return m.Mc(std::get<TVatMonthAmount::Slot>(field));
}

// The order here is the order of the rows on the panel. The names are looked up again by the
// constructor and by ShowFigures, so a renamed label must also be renamed in the constructor's
// clickable calls.
const TMonthFigure<TVatFigureField> kVatFigures[] = {
    {"lbSprzedazNetto", u"Sprzedaż netto:", VatAmount::SalesNet},
    {"lbSprzedazVAT", u"VAT ze sprzedaży:", VatAmount::SalesVat},
    {"lbSprzedazNettoZw", u"- zwolniona, netto:", TCategoryNet{kvZwolniony}},
    {"lbSprzedazNetto0", u"- 0%, netto:", TCategoryNet{kvStawka0}},
    {"lbSprzedazNetto3", u"- 3%, netto:", TCategoryNet{kvStawka3}},
    {"lbSprzedazVAT3", u"- 3%, VAT:", TCategoryVat{kvStawka3}},
    {"lbSprzedazNetto7", u"- 7%, netto:", TCategoryNet{kvStawka7}},
    {"lbSprzedazVAT7", u"- 7%, VAT:", TCategoryVat{kvStawka7}},
    {"lbSprzedazNetto22", u"- 22%, netto:", TCategoryNet{kvStawka22}},
    {"lbSprzedazVAT22", u"- 22%, VAT:", TCategoryVat{kvStawka22}},
    {"lbSprzedazNettoInne", u"- inne stawki, netto:", TCategoryNet{kvInne}},
    {"lbSprzedazVATInne", u"- inne stawki, VAT:", TCategoryVat{kvInne}},
    {"lbDostawaUE", u"Dostawa wewnątrzwspólnotowa (z dokumentów):", TCategoryNet{kvWewnatrzwspolnotowa}},
    {"lbDostawaPozaKraj", u"Dostawa poza terytorium kraju:", VatAmount::SupplyAbroadNet},
    {"lbDostawaUEnetto", u"Wspólnotowa dostawa towarów, netto:", VatAmount::EuSupplyNet},
    {"lbDostawaUEvat", u"Wspólnotowa dostawa towarów, VAT:", VatAmount::EuSupplyVat},
    {"lbNabycieUEnetto", u"Nabycie wspólnotowe, netto:", VatAmount::EuAcquisitionNet},
    {"lbNabycieUEvat", u"Nabycie wspólnotowe, VAT:", VatAmount::EuAcquisitionVat},
    {"lbImportUslugNetto", u"Import usług, netto:", VatAmount::ServicesImportNet},
    {"lbImportUslugVAT", u"Import usług, VAT:", VatAmount::ServicesImportVat},
    {"lbSrodkiTransportuZaplacone", u"Podatek od nowych środków transportu:", VatAmount::NewTransportVat},
    {"lbRazemVATnalezny", u"Razem podatek należny:", VatAmount::OutputVatTotal},
    {"lbZakupyNetto", u"Zakupy netto:", VatAmount::PurchasesNet},
    {"lbZakupyVAT", u"VAT z zakupów:", VatAmount::PurchasesVat},
    {"lbZakupyNettoSrodkiTrwale", u"- środki trwałe, netto:", VatAmount::FixedAssetsNet},
    {"lbZakupyVATSrodkiTrwale", u"- środki trwałe, VAT:", VatAmount::FixedAssetsVat},
    {"lbZakupyNettoTowary", u"- towary pozostałe, netto:", VatAmount::OtherPurchasesNet},
    {"lbZakupyVATTowary", u"- towary pozostałe, VAT:", VatAmount::OtherPurchasesVat},
    {"lbKorektaVATsrodkiTrwale", u"Korekta VAT - środki trwałe:", VatAmount::FixedAssetsCorrection},
    {"lbKorektaVATtowary", u"Korekta VAT - towary:", VatAmount::OtherPurchasesCorrection},
    {"lbzprzeniesienia", u"Z przeniesienia:", VatAmount::CarriedIn},
    {"lbRazemVATnaliczony", u"Razem podatek naliczony:", VatAmount::InputVatTotal},
    {"lbPodatekNaliczonyNieOdliczonyOdPaliw", u"Nie odliczony od paliw:", VatAmount::FuelVatNotDeducted},
    {"PodatekNaliczonyNieOdliczonyOdPojazdow", u"Nie odliczony od pojazdów:", VatAmount::VehiclesVatNotDeducted},
    {"lbBilans", u"Bilans miesiąca:", VatAmount::Balance},
    {"lbDoZaplaty", u"Do zapłaty:", VatAmount::ToPay},
    {"lbDoZwrotu", u"Do zwrotu:", VatAmount::Refund},
    {"lbDoPrzeniesienia", u"Do przeniesienia:", VatAmount::CarriedOut},
};

// Builds the popup's table once. The text in front of each caption is the key by which Command
// finds the item, so it has to stay stable and distinct.
const std::vector<TModuleCommandGroup<TeModulRejestrVAT>> &vatPopupCommands()
{
    using M = TeModulRejestrVAT;
    // Static because AddGridCommands keeps a reference to the table in m_command; a local table
    // would be gone by the first click.
    static const std::vector<TModuleCommandGroup<M>> groups{
        {u"Miesiąc",
         {{"Przeliczmiesic1", u"Przelicz miesiąc", [](M &m) { m.Przeliczmiesic1Click(); }},
          {"Posortujwgdaty1", u"Posortuj wg daty", [](M &m) { m.Posortujwgdaty1Click(); }},
          {"Wprowadkwotydozwrotu1", u"Wprowadź kwoty do zwrotu…", [](M &m) { m.Wprowadkwotydozwrotu1Click(); }},
          {"Otwrzmiesiczpowrotem1", u"Otwórz miesiąc z powrotem", [](M &m) { m.Otwrzmiesiczpowrotem1Click(); }}}},
        {u"Zapisz",
         {{"ZapiszjakoplikTXT1", u"Zapisz jako plik TXT", [](M &m) { m.ExportTxtClick(); }},
          {"ZapiszjakoplikHTML1", u"Zapisz jako plik HTML", [](M &m) { m.ExportHtmlClick(); }},
          {"ZapiszdaneVAT7dopliku1", u"Zapisz dane VAT-7 do pliku…", [](M &m) { m.ZapiszdaneVAT7dopliku1Click(); }},
          {"WydrukujdeklaracjVAT7zpliku1", u"Wydrukuj deklarację VAT-7 z pliku…",
           [](M &m) { m.WydrukujdeklaracjVAT7zpliku1Click(); }}}},
    };
    return groups;
}

// The tax transfer of the quick payment for the amount; nothing to pay is
// said instead.
void payTax(int quickPayment, Money amount)
{
    // A default Money is zero. The number of the quick payment is passed on unchanged and tells
    // the monthly transfer from the quarterly one.
    if (amount == Money())
        UiHooks().MessageDialog(QStringLiteral(u"Nie ma nic do zapłaty!"));
    else
        PaymentsServices().ShowNewPrzelewPodatkiFor(quickPayment, amount);
}

} // namespace

// The base constructor has already built the month bar, the caption and the command column, so
// this one only adds to them. Within it the order matters in one place above all: the figures must
// exist before clickable looks them up by name.
TeModulRejestrVAT::TeModulRejestrVAT(QWidget *parent)
    : TeModulRejestrMiesieczny(ShownRegister(RejestrVatList, GetRejestrVAT), parent)
{
    setObjectName(QStringLiteral("TeModulRejestrVAT"));
    setWindowTitle(QStringLiteral("Rejestr VAT"));

    // The view options under the month bar.
    pWidok = new TvqxPanel(this, alTop);
    pWidok->setObjectName(QStringLiteral("pWidok"));
    // The buttons share pWidok as their parent, and Qt makes radio buttons of one parent exclude
    // each other, so exactly one view is chosen at a time.
    const auto radio = [this](const char *name, const QString &caption) {
        auto *button = new QRadioButton(caption, pWidok);
        button->setObjectName(QString::fromLatin1(name));
        SetAlign(button, alLeft);
        // clicked comes only from the user: the setChecked calls in this constructor start no
        // refresh, and switching from one button to another causes one refresh, not two.
        ConnectGuarded(button, &QRadioButton::clicked, this, [this] { ViewChanged(); });
        return button;
    };
    rbWszystkie = radio("rbWszystkie", QStringLiteral("wszystkie"));
    rbWszystkie->setChecked(true);
    rbTylkoSprzedaz = radio("rbTylkoSprzedaz", QStringLiteral(u"sprzedaż"));
    rbTylkoZakupy = radio("rbTylkoZakupy", QStringLiteral("zakupy"));
    rbZakupyTowarow = radio("rbZakupyTowarow", QStringLiteral(u"zakupy towarów"));
    rbZakupySrodkowTrwalych = radio("rbZakupySrodkowTrwalych", QStringLiteral(u"zakupy środków trwałych"));
    // The check boxes on a row of their own: beside the radio buttons they
    // ran past the module's right edge.
    auto *pOpcje = new TvqxPanel(this, alTop);
    pOpcje->setObjectName(QStringLiteral("pOpcje"));
    const auto box = [pOpcje](const char *name, const QString &caption) {
        QCheckBox *b = AddFilterBox(pOpcje, name, caption, false);
        return b;
    };
    cbUkryjDaneKontrahenta = box("cbUkryjDaneKontrahenta", QStringLiteral("ukryj kontrahenta"));
    ConnectGuarded(cbUkryjDaneKontrahenta, &QCheckBox::clicked, this, [this] { RefreshList(); });
    cbPrzeliczajAutomatycznie = box("cbPrzeliczajAutomatycznie", QStringLiteral("przeliczaj automatycznie"));
    cbPrzeliczajAutomatycznie->setChecked(true);
    // Only switching the option on refreshes, since ShowMonth then recomputes the open month.
    // Switching it off leaves the figures as they stand.
    ConnectGuarded(cbPrzeliczajAutomatycznie, &QCheckBox::clicked, this, [this] {
        if (IsShown() && cbPrzeliczajAutomatycznie->isChecked())
            RefreshList();
    });
    cbWgDatyKsiegowania = box("cbWgDatyKsiegowania", QStringLiteral(u"wg daty księgowania"));
    cbWgDatyKsiegowania->setChecked(true);
    ConnectGuarded(cbWgDatyKsiegowania, &QCheckBox::clicked, this, [this] { RefreshList(); });
    // The first height comes from what a radio button needs in the current style and font. The
    // second copies it, so it has to come after the first is fixed.
    pWidok->setFixedHeight(rbWszystkie->sizeHint().height() + 6);
    pOpcje->setFixedHeight(pWidok->height());

    // The commands.
    AddCommand("bZassij", QStringLiteral(u"Zassij dokumenty…"), b_Dodaj, [this] { bZassijClick(); });
    AddCommand("bNowyVATodSprzedazy", QStringLiteral(u"Nowy VAT od sprzedaży"), b_Nowy,
               [this] { bNowyVATodSprzedazyClick(); });
    // The list module's general command for a new document does the same as the sales button;
    // purchases have only their own button.
    SetNewDocumentCommand([this] { bNowyVATodSprzedazyClick(); });
    AddCommand("bNowyVATodZakupow", QStringLiteral(u"Nowy VAT od zakupów"), b_Nowy,
               [this] { bNowyVATodZakupowClick(); });
    AddCommand("bEdycja", QStringLiteral("Edytuj wpis"), b_Write, [this] { bEdycjaClick(); });
    AddCommand("bPokaz", QStringLiteral(u"Pokaż wpis"), b_None, [this] { bPokazClick(); });
    AddCommand("bWykresl", QStringLiteral(u"Wykreśl wpisy"), b_Usun, [this] { bWykreslClick(); });
    AddCommand("bUsun", QStringLiteral(u"Usuń wpisy"), b_Usun, [this] { bUsunClick(); });
    AddCommand("bWgore", QStringLiteral(u"Przesuń w górę"), b_None, [this] { bWgoreClick(); });
    AddCommand("bWdol", QStringLiteral(u"Przesuń w dół"), b_None, [this] { bWdolClick(); });
    AddCommand("bDrukuj", QStringLiteral("Drukuj rejestr"), b_Drukuj, [this] { bDrukujClick(); });
    AddCommand("bDrukujRozliczenie", QStringLiteral("Drukuj rozliczenie"), b_Drukuj,
               [this] { bDrukujRozliczenieClick(); });
    AddCommand("bDeklaracjaVAT7", QStringLiteral("Deklaracja VAT-7"), b_Drukuj, [this] { bDeklaracjaVAT7Click(); });
    AddCommand("bDeklaracjaVAT7K", QStringLiteral("Deklaracja VAT-7K"), b_Drukuj, [this] { bDeklaracjaVAT7KClick(); });
    AddCommand("bPrzelewdlaUS", QStringLiteral(u"Przelew VAT za miesiąc"), b_None, [this] { bPrzelewdlaUSClick(); });
    AddCommand("bPrzelewdlaUSkwartalny", QStringLiteral(u"Przelew VAT za kwartał"), b_None,
               [this] { bPrzelewdlaUSkwartalnyClick(); });

    // The figures at the right.
    QGridLayout *grid = AddFiguresPanel(340);
    // AddFigures moves row on by one for each figure. The table has 38 entries in rows 0 to 37, so
    // row ends at 38.
    int row = 0;
    AddFigures(grid, kVatFigures, row);
    // The empty row under the last figure takes all spare height; otherwise a tall window would
    // spread the figures apart.
    grid->setRowStretch(row, 1);
    // Makes an existing figure label react to the mouse. The label is used without a test for
    // null, so the name must be one from kVatFigures. The handler runs inside GuardedCall because
    // the commands behind it report refusals by raising errors.
    const auto clickable = [this](const char *name, std::function<void()> click) {
        auto *label = findChild<TvqxClickableLabel *>(QString::fromLatin1(name));
        label->SetHover(true);
        label->SetOnClick([click = std::move(click)] { GuardedCall(click); });
    };
    clickable("lbNabycieUEnetto", [this] { lbNabycieUEnettoDblClick(); });
    clickable("lbImportUslugNetto", [this] { lbImportUslugNettoDblClick(); });
    clickable("lbDostawaUEnetto", [this] { lbDostawaUEnettoDblClick(); });
    clickable("lbKorektaVATsrodkiTrwale", [this] { lbKorektaVATsrodkiTrwaleDblClick(); });
    clickable("lbPodatekNaliczonyNieOdliczonyOdPaliw", [this] { lbPodatekNaliczonyNieOdliczonyOdPaliwClick(); });
    clickable("lbSrodkiTransportuZaplacone", [this] { lbSrodkiTransportuClick(); });
    clickable("lbDoZwrotu", [this] { Wprowadkwotydozwrotu1Click(); });

    // Sets m_command as well as the menu, so Command works only from here on.
    pmPopup = AddGridCommands(vatPopupCommands());
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    // Three lines fit the contractor's cell, which FormatRow builds from name, address and NIP.
    SetGridRowLines(sg, 3);

    // The column numbers elsewhere in this file follow this order: 0 is Lp, 4 the contractor, 5 to
    // 7 purchases, 8 to 10 sales, 11 the remarks. Inserting a title means changing CollectEntries,
    // StretchColumn and FormatRow too.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Numer"), QStringLiteral(u"Tytułem"),
               QStringLiteral("Kontrahent"), QStringLiteral("Zakupy netto"), QStringLiteral("Stawka"),
               QStringLiteral("VAT naliczony"), QStringLiteral(u"Sprzedaż netto"), QStringLiteral("Stawka"),
               QStringLiteral(u"VAT należny"), QStringLiteral("Uwagi")});
}

TeModulRejestrVAT::~TeModulRejestrVAT() = default;

// ---- The register ------------------------------------------------------------------------

TMiesiacVAT &TeModulRejestrVAT::MiesiacVAT() { return MonthAs<TMiesiacVAT>(); }

// Runs at every refresh, so it also sets the visible columns to match the chosen view. With
// "wszystkie" all four flags are false and both amount groups are shown.
void TeModulRejestrVAT::CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings)
{
    const bool sales = rbTylkoSprzedaz->isChecked();
    const bool fixed = rbZakupySrodkowTrwalych->isChecked();
    const bool goods = rbZakupyTowarow->isChecked();
    const bool purchases = rbTylkoZakupy->isChecked();
    ShowGridColumn(!cbUkryjDaneKontrahenta->isChecked(), sg, 4);
    // A sales view has no use for the purchase columns 5 to 7, and the three purchase views none
    // for the sales columns 8 to 10.
    ShowGridColumns(!sales, sg, 5, 7);
    ShowGridColumns(!(purchases || goods || fixed), sg, 8, 10);
    tVqxList &work = VqxWorkList(0);
    // The cast is unchecked: it relies on the month coming from GetRejestrVAT, as the constructor
    // arranged.
    SelectMonthEntries(&static_cast<TMiesiacVAT &>(month), &work, sales, fixed, goods, purchases);
    strings.reserve(work.RawCount());
    // The work list is only a carrier: the entries stay in the month and strings receives pointers
    // to them. An item that is no tVqxObject is passed over.
    for (qsizetype i = 0; i < work.RawCount(); ++i)
        if (auto *object = dynamic_cast<tVqxObject *>(work.RawItem(i)))
            strings.append({QString(), object});
    // Emptied before leaving, so that the list obtained by number does not go on pointing to
    // entries that may later be deleted.
    work.ClearQuiet();
}

// One title serves the caption over the grid, the printout and the HTML export, so all three name
// the chosen view. With "wszystkie" no test matches and the plain title stays. The month comes
// from the current date and not from the month object.
QString TeModulRejestrVAT::ListingTitle() const
{
    QString title = QStringLiteral("Rejestr VAT");
    if (rbZakupyTowarow->isChecked())
        title = QStringLiteral(u"Rejestr VAT - zakupy towarów pozostałych");
    else if (rbZakupySrodkowTrwalych->isChecked())
        title = QStringLiteral(u"Rejestr VAT - zakupy środków trwałych");
    else if (rbTylkoZakupy->isChecked())
        title = QStringLiteral("Rejestr VAT - Zakupy");
    else if (rbTylkoSprzedaz->isChecked())
        title = QStringLiteral(u"Rejestr VAT - Sprzedaż");
    return title + QStringLiteral(" za ") + FormatDateTime(u"mmmm yyyy", CurrentDate());
}

QString TeModulRejestrVAT::EntryTitle(const TvqxGenericItem &entry) const
{
    // A cast to a reference throws std::bad_cast for an entry of another class; the base passes
    // entries from this register's grid.
    return dynamic_cast<const TWpisVAT &>(entry).Title();
}

void TeModulRejestrVAT::StrikeOut(TvqxGenericItem &entry) { dynamic_cast<TWpisVAT &>(entry).SetStruckOut(true); }

// Built once and returned by reference. The values are matched by position to DeleteClosed,
// StrikeClosed, MoveClosed and PrintAfterClosing, so their order must follow the struct.
const TMonthRegisterTexts &TeModulRejestrVAT::Texts() const
{
    static const TMonthRegisterTexts texts{QStringLiteral(u"Miesiąc już został zamknięty!"),
                                           QStringLiteral(u"Ten miesiąc jest już zamknięty!"), kVatMonthClosed,
                                           QStringLiteral(u"Czy wydrukować rejestr?")};
    return texts;
}

// With the contractor hidden, column 4 is not there to take up the spare width, so the title
// column 3 stretches in its place.
int TeModulRejestrVAT::StretchColumn() const { return cbUkryjDaneKontrahenta->isChecked() ? 3 : 4; }

void TeModulRejestrVAT::ViewChanged() { RefreshList(); }

// ---- Rows and figures --------------------------------------------------------------------

void TeModulRejestrVAT::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    // An object of another class leaves its row and the sums untouched.
    auto *w = dynamic_cast<TWpisVAT *>(object);
    if (!w)
        return;
    const bool sale = dynamic_cast<TVATodSprzedazy *>(w) != nullptr;
    const TDane &k = w->Dane;
    QStringList cells;
    // Text typed by users is escaped because the cells are read as markup; an ampersand or an
    // angle bracket in a name would otherwise disturb the cell.
    cells << kCellRight % FormatDateShort(w->DocDate()) << EscapeMarkup(w->Number()) << EscapeMarkup(w->Title())
          << CellThreeLines(0, EscapeMarkup(DaneDisplayName(k)), EscapeMarkup(DaneAddressLine(k)), EscapeMarkup(k.NIP),
                            true);
    const QStringList amounts{kCellRight % MoneyPriceHtml(w->Net()), kCellRight % VatRateText(w->Rate()),
                              kCellRight % MoneyPriceHtml(w->Vat())};
    const QStringList empty{QString(), QString(), QString()};
    // The amounts go into one group of three and the other group stays empty, so each row has the
    // same eleven cells: four in front, two groups of three, and the remarks.
    cells << (sale ? empty : amounts) << (sale ? amounts : empty)
          << kCellRight %
                 EscapeMarkup(WordWrapText(50, w->Remarks())).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    const bool struck = w->StruckOut();
    // Done before the cells are written, since it changes the strings in the list.
    if (struck)
        StrikeOutLines(cells);
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // A struck entry stays visible but must not count in the column totals.
    if (struck)
        return;
    // The base is the net column of the entry's group, and the VAT stands two further on, past the
    // rate, which is not summed. A purchase of 100 net with 22 VAT adds 100 to column 5 and 22 to
    // column 7; the same sale would go to columns 8 and 10.
    const int base = sale ? 8 : 5;
    sums[base] += w->Net();
    sums[base + 2] += w->Vat();
}

// Called by the base after each refill. Since every command that refreshes comes through here,
// totals follow a changed entry without a recompute of its own, as long as the month is open and
// the option is on.
void TeModulRejestrVAT::ShowMonth(tVqxMegaItem &month)
{
    auto &m = static_cast<TMiesiacVAT &>(month);
    // A closed month is shown with the figures it was closed with. An open one is recomputed
    // before the labels are filled, so that they do not lag behind the entries.
    if (!m.Closed() && cbPrzeliczajAutomatycznie->isChecked())
        RecalcMonth(&m);
    // The table gives each label's name and field, and the function turns the field into this
    // month's amount.
    ShowFigures([&m](const TVatFigureField &field) { return VatFigureAmount(m, field); }, kVatFigures);
}

// ---- Commands ------------------------------------------------------------------------------

TWpisVAT *TeModulRejestrVAT::SelectedVatEntry() { return SelectedEntryAs<TWpisVAT>(); }

void TeModulRejestrVAT::Przeliczmiesic1Click()
{
    RecalcMonth(&MiesiacVAT());
    // Brings the recomputed figures to the labels even when automatic recomputing is switched off.
    RefreshList();
}

void TeModulRejestrVAT::sgDblClick()
{
    // In a closed month a double click only displays the entry, because editing is for open
    // months.
    if (MonthClosed())
        bPokazClick();
    else
        bEdycjaClick();
}

void TeModulRejestrVAT::bEdycjaClick()
{
    RequireRight(List(), TRight::Edit);
    // The selected row is required: without one SelectedVatEntry raises its error before the
    // dialog opens. The grid is refilled only when EditVatEntry reports true.
    if (EditVatEntry(&MiesiacVAT(), SelectedVatEntry()))
        RefreshList();
}

// Asks for no right and refreshes nothing, since it is meant for looking only.
void TeModulRejestrVAT::bPokazClick() { ShowVatEntry(SelectedVatEntry()); }

void TeModulRejestrVAT::bNowyVATodSprzedazyClick()
{
    // Checked before the form opens, so that nobody fills in an entry that could not be added.
    RequireChange(TRight::Add, kVatMonthClosed);
    NewSalesVatEntry(&MiesiacVAT());
    RefreshList();
}

void TeModulRejestrVAT::bNowyVATodZakupowClick()
{
    RequireChange(TRight::Add, kVatMonthClosed);
    NewPurchaseVatEntry(&MiesiacVAT());
    RefreshList();
}

// The base turns the member pointer into a date lookup for each entry. Only the whole day counts,
// so entries of one day are not put in order by time.
void TeModulRejestrVAT::Posortujwgdaty1Click() { SortByDay(&TWpisVAT::DocDate); }

void TeModulRejestrVAT::bZassijClick()
{
    // Refuses before the choice is offered, as importing adds entries to the month.
    RequireChange(TRight::Add, kVatMonthClosed);
    TCheckBoxRequest request;
    request.Caption = QStringLiteral("Zasysanie");
    // The indexes of the captions, of State and of the answer belong together: 0 is sales, 1
    // purchases, 2 the daily fiscal reports.
    request.BoxCaption[0] = QStringLiteral(u"Sprzedaż");
    request.BoxCaption[1] = QStringLiteral("Zakupy");
    request.BoxCaption[2] = QStringLiteral("Raporty dobowe z kasy fiskalnej");
    request.State = {true, true, true};
    const TCheckBoxResult answer = CheckBoxDialog(request);
    if (!answer.OK) {
        RefreshList();
        return;
    }
    TMiesiacVAT &month = MiesiacVAT();
    // Each import runs only if its box was left checked and otherwise counts as 0. All of them
    // work on the same month, the one shown.
    const int sales = answer.State[0] ? ImportSalesInvoices(&month) : 0;
    const int purchases = answer.State[1] ? ImportPurchaseInvoices(&month) : 0;
    const int fiscal = answer.State[2] ? ImportFiscalReports(&month) : 0;
    UiHooks().MessageDialog(QStringLiteral(u"%Zakończyłem zasysanie.") % kCrLfText %
                            QStringLiteral(u"Ilość dodanych nowych wpisów: ") % QString::number(sales + purchases) %
                            kCrLfText % QStringLiteral("- w tym:") % kCrLfText %
                            QStringLiteral(u"  - VAT należny (ze sprzedaży): ") % QString::number(sales) % kCrLfText %
                            QStringLiteral(u"  - VAT naliczony (z zakupów): ") % QString::number(purchases) % kCrLfText %
                            QStringLiteral(u"  - VAT z raportów dobowych: ") % QString::number(fiscal));
    RefreshList();
}

// The base calls this after the questions and the check of earlier months, while the closed flag
// is not yet set. It runs whatever the automatic option says; with the option off, ShowMonth may
// not have recomputed the month for some time.
void TeModulRejestrVAT::BeforeClosing(tVqxMegaItem &month)
{
    // The closed month keeps its figures for its declaration, its payment
    // and the next month's carry-over: they include every entry it holds,
    // also those added since the last recompute.
    RecalcMonth(&static_cast<TMiesiacVAT &>(month));
}

void TeModulRejestrVAT::bDrukujRozliczenieClick() { PrintSettlement(&MiesiacVAT()); }

void TeModulRejestrVAT::bDeklaracjaVAT7Click()
{
    // Only a file this command has just written is shown: after No to a
    // question the file on disk belongs to another month or firm.
    WriteAndShowVAT7(&MiesiacVAT());
}

void TeModulRejestrVAT::bDeklaracjaVAT7KClick()
{
    // Passes a date and not the month object, because this declaration covers a quarter and not
    // only the month shown.
    WriteAndShowVAT7K(MiesiacVAT().MonthStart());
}

void TeModulRejestrVAT::ZapiszdaneVAT7dopliku1Click() { WriteVAT7Data(&MiesiacVAT(), QString()); }

void TeModulRejestrVAT::WydrukujdeklaracjVAT7zpliku1Click() { ShowVAT7(QString()); }

void TeModulRejestrVAT::bPrzelewdlaUSClick()
{
    TMiesiacVAT &month = MiesiacVAT();
    // The figures of an open month can still change, so the user has to agree first; No leaves
    // without a transfer. A closed month goes straight to the payment.
    if (!month.Closed() &&
        !UiHooks().MessageDialog(QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty! Czy kontynuować?")))
        return;
    payTax(150, month.Mc(VatAmount::ToPay));
}

void TeModulRejestrVAT::bPrzelewdlaUSkwartalnyClick()
{
    // A month object of its own, outside the register, that only receives the sums. The months of
    // the quarter are not altered by paying.
    TMiesiacVAT quarter;
    // When no sum could be made the command ends here, before the empty amounts could be taken for
    // a tax of zero.
    if (!SumQuarterOf(MiesiacVAT().MonthStart(), quarter))
        return;
    payTax(151, quarter.Mc(VatAmount::ToPay));
}

// The common path of the figure dialogs: check, offer the present amounts, store the answers,
// refresh. False means the user cancelled and the month is unchanged; a missing right or a closed
// month ends in an error.
bool TeModulRejestrVAT::EditAmounts(const QString &caption, const QList<TAmountField> &fields,
                                    const QString &closedMessage)
{
    RequireChange(TRight::Edit, closedMessage);
    TMiesiacVAT &month = MiesiacVAT();
    TInputBoxExRequest request;
    request.Caption = caption;
    // Fields and dialog lines are paired by position. The result has three amounts, so a caller
    // may pass at most three fields.
    for (int i = 0; i < fields.size(); ++i) {
        request.KwotaCaption[i] = fields.at(i).Caption;
        request.Kwota[i] = month.Mc(fields.at(i).Field);
    }
    TvqxInputBoxResult result;
    if (!InputBoxEx(request, result).OK)
        return false;
    // Gathers the numbered results into an array so that the loop can use the same index as above.
    // With two fields, Kwota1 and Kwota2 are stored and Kwota3 is ignored.
    const Money values[] = {result.Kwota1, result.Kwota2, result.Kwota3};
    for (int i = 0; i < fields.size(); ++i)
        month.SetMc(fields.at(i).Field, values[i]);
    // Marks the month itself, since the amounts are its own and no entry has changed. The refresh
    // then lets ShowMonth bring the totals into line.
    month.Changed();
    RefreshList();
    return true;
}

// Only the net label reacts to a click, but the dialog edits net and VAT together, so that the
// pair can be entered in one step. The next two handlers work the same way.
void TeModulRejestrVAT::lbNabycieUEnettoDblClick()
{
    EditAmounts(QStringLiteral(u"Nabycie wspólnotowe"),
                {{QStringLiteral(u"Wartość netto"), VatAmount::EuAcquisitionNet},
                 {QStringLiteral("Kwota VAT"), VatAmount::EuAcquisitionVat}},
                kVatMonthClosed);
}

void TeModulRejestrVAT::lbImportUslugNettoDblClick()
{
    EditAmounts(QStringLiteral(u"Import usług"),
                {{QStringLiteral(u"Wartość netto"), VatAmount::ServicesImportNet},
                 {QStringLiteral("Kwota VAT"), VatAmount::ServicesImportVat}},
                kVatMonthClosed);
}

void TeModulRejestrVAT::lbDostawaUEnettoDblClick()
{
    EditAmounts(QStringLiteral(u"Wspólnotowa dostawa towarów"),
                {{QStringLiteral(u"Wartość netto"), VatAmount::EuSupplyNet},
                 {QStringLiteral("Kwota VAT"), VatAmount::EuSupplyVat}},
                kVatMonthClosed);
}

void TeModulRejestrVAT::lbKorektaVATsrodkiTrwaleDblClick()
{
    // The month's name serves as the dialog's caption. It is turned into plain text because a name
    // may carry markup that a window title would show as it is.
    EditAmounts(HtmlToText(MonthName(Month())),
                {{QStringLiteral(u"Korekta podatku naliczonego od zakupów środków trwałych"),
                  VatAmount::FixedAssetsCorrection},
                 {QStringLiteral(u"Korekta podatku naliczonego od zakupów pozostałych towarów"),
                  VatAmount::OtherPurchasesCorrection}},
                QStringLiteral(u"Nie można edytować zamkniętego miesiąca!"));
}

// Opened from the fuel label, yet it also edits the amount for vehicles, whose own label has no
// click handler.
void TeModulRejestrVAT::lbPodatekNaliczonyNieOdliczonyOdPaliwClick()
{
    EditAmounts(HtmlToText(MonthName(Month())),
                {{QStringLiteral(u"Podatek naliczony nie odliczony od paliw"), VatAmount::FuelVatNotDeducted},
                 {QStringLiteral(u"Podatek naliczony nie odliczony od pojazdów"),
                  VatAmount::VehiclesVatNotDeducted}},
                QStringLiteral(u"Nie można edytować zamkniętego miesiąca!"));
}

void TeModulRejestrVAT::lbSrodkiTransportuClick()
{
    // A single field: the dialog shows one amount, and only Kwota1 of the result is stored.
    EditAmounts(QStringLiteral(u"Podatek z tytułu nabycia nowych środków transportu"),
                {{QStringLiteral(u"zapłacony, do odliczenia"), VatAmount::NewTransportVat}},
                QStringLiteral(u"Nie można edytować zamkniętego miesiąca!"));
}

// Does not use EditAmounts because the three amounts depend on each other and on a limit, and must
// be checked before they are stored.
void TeModulRejestrVAT::Wprowadkwotydozwrotu1Click()
{
    RequireChange(TRight::Edit, kVatMonthClosed);
    TMiesiacVAT &month = MiesiacVAT();
    // The limit is the month as it stands now.
    RecalcMonth(&month);
    const Money maximum = month.Mc(VatAmount::InputVatExcessTotal);
    TInputBoxExRequest request;
    request.Caption = QStringLiteral("Kwoty do zwrotu");
    request.KwotaCaption = {QStringLiteral("Do zwrotu na rachunek bankowy (max. ") + MoneyToTextDash(maximum) +
                                QStringLiteral(")"),
                            QStringLiteral(u"- w tym do zwrotu w ciągu 180 dni"),
                            QStringLiteral(u"- w tym do zwrotu w ciągu 60 dni")};
    // The order matches the captions above and the three SetMc calls below: the whole refund, then
    // its 180-day part, then its 60-day part.
    request.Kwota = {month.Mc(VatAmount::Refund), month.Mc(VatAmount::Refund180Days),
                     month.Mc(VatAmount::Refund60Days)};
    TvqxInputBoxResult result;
    if (!InputBoxEx(request, result).OK)
        return;
    // A refund beyond the excess would carry forward an excess the firm does
    // not have.
    if (result.Kwota1 < Money() || result.Kwota1 > maximum)
        RaiseError(QStringLiteral(u"Kwota do zwrotu musi mieścić się między 0 a ") + MoneyToTextDash(maximum) +
                   QStringLiteral("!"));
    // The two parts belong to the refund and need not add up to it. For a refund of 500, parts of
    // 300 and 200 pass, 300 and 100 pass too, and 300 and 250 are refused.
    if (result.Kwota2 + result.Kwota3 > result.Kwota1)
        RaiseError(QStringLiteral(u"Kwoty zwrotu w terminach 180 i 60 dni nie mogą przekraczać kwoty do zwrotu!"));
    month.SetMc(VatAmount::Refund, result.Kwota1);
    month.SetMc(VatAmount::Refund180Days, result.Kwota2);
    month.SetMc(VatAmount::Refund60Days, result.Kwota3);
    // Recomputed here and not left to the refresh, because ShowMonth recomputes only with the
    // automatic option on, and the amounts that depend on the refund must follow it in either
    // case.
    RecalcMonth(&month);
    month.Changed();
    RefreshList();
}

// Registers the class of the module under its number; no module object is built by this function.
void RegisterVatRegisterModule() { RegisterModuleForm(239, FormClassOf<TeModulRejestrVAT>()); }
