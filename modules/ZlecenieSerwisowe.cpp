/*
 * Service orders: their storage, grid row, printouts and sales document, and the moves between the
 * main list and the archive. An order carries the client's record and four nested lists, and its
 * totals are summed anew from the part and service lines on each call. Commands that delete,
 * finish, invoice or move a single order ask the user first and change nothing when the user
 * declines. Both lists sit in holders that StartServiceOrders fills and FreeServiceOrders empties,
 * so the commands depend on the data layer having started.
 */
#include "modules/ZlecenieSerwisowe.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/TextLists.h"
#include "data/Services.h"
#include "modules/ModulesParts.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/NowaFaktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "app/PrintTemplates.h"
#include "app/Permissions.h"
#include "ui/SlotGuard.h"

#include <vector>

VQX_DEFINE_CLASS(TZlecenieSerwisowe, tVqxBigItem)


namespace {

constexpr int kOrdersKind = 44;
constexpr int kArchiveKind = 45;
// Both places that register the class use this one id, so they cannot drift apart.
constexpr quint16 kStreamId = 23131;
// Orders at least this many days old (by their order date) go to the archive
// in bulk once finished.
constexpr int kArchiveAgeDays = 90;

// Null before StartServiceOrders and after FreeServiceOrders; code that needs the list goes
// through ServiceOrdersListOrError, which raises an error instead of returning null.
std::unique_ptr<tVqxList> &orders()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

std::unique_ptr<tVqxList> &archive()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Nothing here reads these lists; holding them keeps them alive between start and free. An empty
// vector means they have not been made yet.
std::vector<std::unique_ptr<TVqxStringList>> &dictionaries()
{
    static std::vector<std::unique_ptr<TVqxStringList>> lists;
    return lists;
}

const char16_t *const kDictionaries[] = {kSerwisMechanicy, kSerwisMarki,    kSerwisModele, kSerwisTypy,
                                         kSerwisNazwy,     kSerwisGwaranci, kSerwisAwarie};

// The warranty card and the reminder ask for their templates by these same names, so a renamed
// template must be changed in the print method too.
const char *const kTemplates[] = {"serwis_wzorzec_dossier_zlecenia.vqx", "serwis_wzorzec_gwarancja.vqx",
                                  "serwis_wzorzec_przypomnienie.vqx"};

// The sums of the lines of the lists by the order's price kind: the VAT
// summary with the VAT of each line rounded.
TVatAmounts SumServiceLines(std::initializer_list<const tVqxList *> lists, bool grossPrices)
{
    TVatModes modes;
    modes.GrossPrices = grossPrices;
    modes.PerLine = true;
    TVatSummary summary(modes);
    // Lines of every list passed in go into one summary, so parts and services can be totalled
    // together. Items that are not TTowaryItem are passed over. The list pointers are not tested
    // for null.
    for (const tVqxList *list : lists)
        for (qsizetype i = 0; i < list->RawCount(); ++i)
            if (const auto *line = dynamic_cast<const TTowaryItem *>(list->RawItem(i)))
                summary.Add(line->VatLine());
    return summary.Total();
}

// A line made of an amount kept by older data.
void AddOldAmountLine(tVqxList &list, const QString &name, Money amount, bool service)
{
    // The old amount becomes the price of a single line with quantity 1, so an amount of 250 gives
    // a line worth 250. The basic VAT rate used is the one in force when the order is loaded. At
    // the end release hands the line over to the list.
    auto line = std::make_unique<TTowaryItem>();
    line->SetName(name);
    line->SetUnit(QStringLiteral("kpl"));
    line->SetPrice(amount);
    line->SetVatRate(VatBasicRate());
    line->SetQuantity(Money::FromInteger(1));
    line->SetIsService(service);
    list.AddRaw(line.release());
}

// Gives the firm's own item or raises an error when there is none. Returning a reference relies on
// RaiseError not coming back.
tVqxItem &CurrentUser()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    if (!user)
        RaiseError(QStringLiteral(u"Nie podano danych firmy!"));
    return *user;
}

// The party a list of template fields names under the prefix.
void AddPartyFields(QStringList &fields, const QString &prefix, const TDane &dane, bool ownFirm)
{
    AddDaneStdPola(fields, prefix, dane, false, false, ownFirm);
}

// Builds one KEY=value entry for the templates; the key passed in already ends with the equals
// sign.
QString Field(const char16_t *key, const QString &value) { return QString::fromUtf16(key) + value; }

// The fields the warranty card and the inspection invitation share.
QStringList CardFields(const TZlecenieSerwisowe &o, const TDane &firm)
{
    QStringList f;
    f << Field(u"NUMER=", EscapeMarkup(o.Number()));
    QString equipment = o.EquipmentText();
    // EquipmentText puts each field on its own line, but the card needs one line. Breaks become
    // spaces, and simplified closes the gaps left by empty fields: a name "Drill", an empty type
    // and a make "A1" give "Drill A1" and not two spaces in the middle.
    equipment.replace(kCrLfText, QStringLiteral(" "));
    f << Field(u"SPRZET=", EscapeMarkup(equipment.simplified()));
    f << Field(u"DATA=", FormatDateLong(o.CompletionDate()));
    f << Field(u"GWARANCJA=", FormatDateLong(o.WarrantyUntil()));
    f << Field(u"TERMIN=", FormatDateLong(o.InspectionDue()));
    f << Field(u"KOSZT=", MoneyPriceHtml(o.InspectionPrice()));
    f << Field(u"TELEFON=", EscapeMarkup(firm.Telefon));
    f << Field(u"EMAIL=", EscapeMarkup(firm.Email));
    f << Field(u"FAKS=", EscapeMarkup(firm.Faks));
    f << Field(u"KOMÓRKA=", EscapeMarkup(firm.Komorka));
    f << Field(u"SERWIS=", EscapeMarkup(firm.Nazwa));
    AddPartyFields(f, QStringLiteral("SERWIS"), firm, true);
    AddPartyFields(f, QStringLiteral("KLIENT"), o.Klient, false);
    return f;
}

TZlecenieSerwisowe &OrderOrError(TZlecenieSerwisowe *order)
{
    if (!order)
        RaiseError(QStringLiteral(u"Wybierz jakieś zlecenie serwisowe albo utwórz nowe!"));
    return *order;
}

// Compares addresses only and never looks inside the item. A missing list or item counts as not
// contained, so with no archive list no order is taken for an archived one.
bool Contains(tVqxList *list, const TVqxPersistent *item)
{
    if (!list || !item)
        return false;
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        if (list->RawItem(i) == item)
            return true;
    return false;
}

// One order moved between the lists after the question, as one commit of
// both files (MoveItemsSaved).
bool MoveOne(TZlecenieSerwisowe &o, tVqxList &from, tVqxList &to, const QString &question)
{
    if (!UiHooks().MessageDialog(question + kCrLfText + o.OpisHtmlDoListy()))
        return false;
    // A failed save raises an error rather than returning false, so false from this function means
    // only that the user declined.
    if (!MoveItemsAndHoldAgain({&o}, &from, &to, ServiceOrdersList()))
        RaiseError(QStringLiteral(u"Nie udało się zapisać listy zleceń; zlecenie zostało na swoim miejscu."));
    return true;
}

} // namespace

// ---- The order -------------------------------------------------------------------------------

TZlecenieSerwisowe::TZlecenieSerwisowe()
    : m_czesci(std::make_unique<tVqxList>(this)), m_uslugi(std::make_unique<tVqxList>(this)),
      m_rez1(std::make_unique<tVqxList>(this)), m_rez2(std::make_unique<tVqxList>(this))
{
}

// Defined in this file because the unique_ptr members need tVqxList to be a complete type when
// they destroy their lists.
TZlecenieSerwisowe::~TZlecenieSerwisowe() = default;

// Reads in exactly the order SaveToStream writes: base fields, client, parts, services, then the
// two m_rez lists. The two methods must change together, or stored orders can no longer be read.
void TZlecenieSerwisowe::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Klient, stream);
    for (std::unique_ptr<tVqxList> *list : {&m_czesci, &m_uslugi, &m_rez1, &m_rez2}) {
        (*list)->FreeItems();
        LoadNestedList(*list, stream, this);
    }
    // Older data kept the amounts in the order itself: they become lines.
    if (OldPartsAmount() != Money() && m_czesci->RawCount() == 0) {
        // The parts amount becomes a line only while there are no part lines; otherwise it stays
        // in its field and is not added on top of them.
        AddOldAmountLine(*m_czesci, QStringLiteral(u"Zużyte części"), OldPartsAmount(), false);
        // Cleared once the line exists; otherwise saving and loading again would find the amount
        // still set.
        SetOldPartsAmount(Money());
    }
    // Labour and travel have no such condition and join whatever service lines were loaded. Labour
    // of 100 and travel of 40 give two service lines, 100 and 40, and leave both old fields at
    // zero.
    if (OldLabourAmount() != Money()) {
        AddOldAmountLine(*m_uslugi, QStringLiteral("Robocizna"), OldLabourAmount(), true);
        SetOldLabourAmount(Money());
    }
    if (OldTravelAmount() != Money()) {
        AddOldAmountLine(*m_uslugi, QStringLiteral("Dojazd"), OldTravelAmount(), true);
        SetOldTravelAmount(Money());
    }
}

void TZlecenieSerwisowe::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Klient, stream);
    for (const tVqxList *list : {m_czesci.get(), m_uslugi.get(), m_rez1.get(), m_rez2.get()})
        list->SaveToStream(stream);
}

QString TZlecenieSerwisowe::ExportRow(QChar separator) const
{
    // No separator is put between the base row and the client's columns here, while the finished
    // row ends with one. Code that appends further columns can rely on that.
    return tVqxBigItem::ExportRow(separator) + DaneExportRow(Klient, QString(separator)) + separator;
}

void TZlecenieSerwisowe::GetStdDane(TvqxStdDane &dane) const
{
    // The base fills the record first so that the assignments below take precedence. The amount
    // given is net, whatever the order's price kind.
    TVqxCommonObject::GetStdDane(dane);
    dane.Dane = Klient;
    dane.Kwota = PartsNet() + LabourNet();
    dane.Data = OrderDate();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral("serwis");
}

QString TZlecenieSerwisowe::GetKrotkaNazwa() const
{
    return QStringLiteral("Zlecenie ") + Number() + QLatin1Char(' ') + EquipmentName();
}

QString TZlecenieSerwisowe::OpisHtmlDoListy() const
{
    // The ten placeholders take the ten values strictly in order, so a new field needs a change in
    // both places. Each value is escaped because the result is markup, also shown in the questions
    // the commands ask.
    return FormatSafe(u"<b>%s</b> %s - %s %s<br>właściciel: %s, %s, %s %s, NIP %s<br>%s",
                      {EscapeMarkup(EquipmentName()), EscapeMarkup(EquipmentType()), EscapeMarkup(Make()),
                       EscapeMarkup(Model()), EscapeMarkup(Klient.Nazwa), EscapeMarkup(Klient.Adres),
                       EscapeMarkup(Klient.Kod), EscapeMarkup(Klient.Miasto), EscapeMarkup(Klient.NIP),
                       EscapeMarkup(Fault())});
}

void TZlecenieSerwisowe::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const QString bold = QStringLiteral("<b></>");
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    const auto date = [](TDateTime value) { return FormatDateShortIfSet(value); };
    // Writes an amount cell and adds the value to the grid total under the same column index. The
    // columns summed this way are 6, 8, 13, 14, 17 and 26, so sums must reach at least index 26.
    const auto amount = [&](int column, Money value, bool strong) {
        row.SetCell(column, (strong ? bold : QString()) + right + MoneyPriceHtml(value));
        sums[size_t(column)] += value;
    };
    row.SetCell(1, bold + EscapeMarkup(Number()));
    row.SetCell(2, EscapeMarkup(EquipmentType()));
    row.SetCell(3, EscapeMarkup(Make()));
    row.SetCell(4, EscapeMarkup(Model()));
    row.SetCell(5, bold + EscapeMarkup(EquipmentName()));
    amount(6, EquipmentValue(), false);
    row.SetCell(7, date(OrderDate()));
    amount(8, EstimatedCost(), false);
    row.SetCell(9, TextToCellLine(EscapeMarkup(Fault())));
    row.SetCell(10, TextToCellLine(EscapeMarkup(WorkToDo())));
    // A finished order shows OK in place of its deadline, so only open orders show a due date
    // here. Columns 18 and 25 do the same for payment and inspection.
    row.SetCell(11, Finished() ? QStringLiteral("OK") : bold + DueDateHtml(Deadline()));
    row.SetCell(12, date(CompletionDate()));
    // PartsNet and LabourNet run through all the lines of the order each time, so drawing a row
    // costs more the longer its lists are.
    amount(13, PartsNet(), false);
    amount(14, LabourNet(), false);
    row.SetCell(15, EscapeMarkup(InvoiceNumber()));
    row.SetCell(16, date(InvoiceDate()));
    amount(17, InvoiceGross(), true);
    row.SetCell(18, Paid() ? QStringLiteral("OK") : DueDateHtml(PaymentDue()));
    row.SetCell(19, bold + EscapeMarkup(Klient.Nazwa));
    row.SetCell(20, EscapeMarkup(Klient.Adres));
    row.SetCell(21, EscapeMarkup(Klient.Kod));
    row.SetCell(22, EscapeMarkup(Klient.Miasto));
    row.SetCell(23, EscapeMarkup(Klient.Telefon));
    row.SetCell(24, WarrantyGranted() ? date(WarrantyUntil()) : QString());
    // Without a required inspection cell 25 is not written at all, while the inspection price
    // below is still shown and summed.
    if (InspectionRequired())
        row.SetCell(25, InspectionDone() ? QStringLiteral("OK") : bold + DueDateHtml(InspectionDue()));
    amount(26, InspectionPrice(), false);
    row.SetCell(27, TextToCellLine(EscapeMarkup(Remarks())));
}

bool TZlecenieSerwisowe::Edytuj() { return EditServiceOrder(this); }

// The receipt is the standard printout of an order; its result is dropped because Drukuj returns
// nothing.
void TZlecenieSerwisowe::Drukuj() { PrintReceipt(); }

void TZlecenieSerwisowe::FillStdPola(QStringList &f) const
{
    // Whatever the caller had in the list is discarded, so extra fields must be added after this
    // call. Yes-or-no facts become KEY=TAK entries that are left out when they do not apply,
    // except that the kind of repair always gives one of its two entries.
    f.clear();
    f << (WarrantyRepair() ? QStringLiteral("GWARANCYJNA=TAK") : QStringLiteral(u"ODPŁATNA=TAK"));
    if (UnreportedAllowed())
        f << QStringLiteral(u"MOŻNA-WYKONAĆ-NIE-ZGŁOSZONE=TAK");
    AddPartyFields(f, QStringLiteral("KLIENT"), Klient, false);
    // With no current user the firm's fields are simply left out, whereas CurrentUser would raise
    // an error.
    if (tVqxItem *user = GetOrCreateCurrentUser())
        AddPartyFields(f, QStringLiteral("SERWIS"), user->Dane, true);
    f << Field(u"NUMER=", EscapeMarkup(Number()));
    f << Field(u"DATA-ZLECENIA=", FormatDateLong(OrderDate()));
    f << Field(u"TERMIN-WYKONANIA=", FormatDateLong(Deadline()));
    f << Field(u"DATA-WYKONANIA=", FormatDateLong(CompletionDate()));
    f << Field(u"NAZWA=", EscapeMarkup(EquipmentName()));
    f << Field(u"MARKA=", EscapeMarkup(Make()));
    f << Field(u"MODEL=", EscapeMarkup(Model()));
    f << Field(u"NRSERYJNY=", EscapeMarkup(SerialNumber()));
    f << Field(u"WARTOŚĆ=", MoneyTextOrEmpty(EquipmentValue()));
    // Data texts are escaped before they become cell lines: typed markup
    // prints as typed.
    f << Field(u"AWARIA=", TextToCellLine(EscapeMarkup(Fault())));
    f << Field(u"UWAGI=", TextToCellLine(EscapeMarkup(Remarks())));
    f << Field(u"DOWYKONANIA=", TextToCellLine(EscapeMarkup(WorkToDo())));
    f << Field(u"KOSZT-SZACUNKOWY=", MoneyTextOrEmpty(EstimatedCost()));
    f << Field(u"KOSZT-MAKSYMALNY=", MoneyTextOrEmpty(MaximumCost()));
    if (m_czesci->RawCount() > 0)
        f << QStringLiteral(u"CZĘŚCI=TAK");
    if (m_uslugi->RawCount() > 0)
        f << QStringLiteral(u"CZYNNOŚCI=TAK");
    // These sums come from SumWartoscPozycji and not from the VAT summary behind PartsNet and
    // LabourNet, so a change to one calculation does not reach the other.
    const Money parts = SumWartoscPozycji(*m_czesci), labour = SumWartoscPozycji(*m_uslugi);
    f << Field(u"CZĘŚCI-SUMA=", MoneyTextOrEmpty(parts));
    f << Field(u"CZYNNOŚCI-SUMA=", MoneyTextOrEmpty(labour));
    f << Field(u"KOSZT=", MoneyTextOrEmpty(parts + labour));
}

// Adds only the client to what the base copies and does not touch the four nested lists. An object
// of another class gets just the base part.
void TZlecenieSerwisowe::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    if (const auto *o = dynamic_cast<const TZlecenieSerwisowe *>(other))
        Klient = o->Klient;
}

Money TZlecenieSerwisowe::PartsNet() const { return SumServiceLines({m_czesci.get()}, GrossPrices()).Net; }

Money TZlecenieSerwisowe::LabourNet() const { return SumServiceLines({m_uslugi.get()}, GrossPrices()).Net; }

Money TZlecenieSerwisowe::NetTotal() const { return PartsNet() + LabourNet(); }

// Both lists go through one summary. With net prices, a part at 100 and a service at 50, both
// taxed at 23%, give 123 + 61.50 = 184.50 gross, while NetTotal gives 150.
Money TZlecenieSerwisowe::GrossTotal() const
{
    return SumServiceLines({m_czesci.get(), m_uslugi.get()}, GrossPrices()).Gross;
}

// Empty fields still leave an empty line, so the text always has five lines in this order. The
// warranty card squeezes it into one line, and the order filter searches it as it is.
QString TZlecenieSerwisowe::EquipmentText() const
{
    return QStringList{EquipmentName(), EquipmentType(), Make(), Model(), SerialNumber()}
        .join(kCrLfText);
}

// Needs no template here: the order's values are copied into a plain record that goes to the print
// routine with the firm and the client. The firm is fetched first, so missing firm data stops the
// printout at once.
bool TZlecenieSerwisowe::PrintReceipt() const
{
    const TDane firm = CurrentUser().Dane;
    TZlecenieSerwisoweDane d;
    d.Nazwa = EquipmentName();
    d.Typ = EquipmentType();
    d.Marka = Make();
    d.Model = Model();
    d.NrFabryczny = SerialNumber();
    d.NrZlecenia = Number();
    d.DataPrzyjecia = OrderDate();
    d.TerminNaprawy = Deadline();
    d.OpisUszkodzenia = Fault();
    d.Inne = WorkToDo();
    d.Uwagi = Remarks();
    d.WartoscSprzetu = EquipmentValue();
    d.SzacunkowyKoszt = EstimatedCost();
    d.MaksymalnyKoszt = MaximumCost();
    d.Gwarant = Warrantor();
    d.Gwarancyjna = WarrantyRepair();
    d.ZgodaNaDalszeNaprawy = UnreportedAllowed();
    return PrintZlecenieSerwisowe(firm, Klient, d);
}

bool TZlecenieSerwisowe::PrintDossier() const
{
    QStringList fields;
    FillStdPola(fields);
    QString text = LoadPrintTemplate(QStringLiteral("serwis_wzorzec_dossier_zlecenia*.vqx"), fields);
    // The section texts are expanded in place, services first and then parts. FillStdPola sets the
    // matching CZYNNOŚCI and CZĘŚCI flags only for lists that have lines.
    ExpandListSection(QStringLiteral(u"CZYNNOŚĆ"), text, m_uslugi.get());
    ExpandListSection(QStringLiteral(u"CZĘŚĆ"), text, m_czesci.get());
    return Services().PrintMarkup(const_cast<TZlecenieSerwisowe *>(this), GetKrotkaNazwa(), text);
}

// The checks run from the general to the particular: firm data, warranty granted, then its end
// date, where 0 means no date was entered. Each one raises its own message, so nothing prints from
// incomplete data.
bool TZlecenieSerwisowe::PrintWarrantyCard() const
{
    const TDane firm = CurrentUser().Dane;
    if (!WarrantyGranted())
        RaiseError(QStringLiteral(u"Nie udzielono gwarancji na tę usługę serwisową!"));
    if (WarrantyUntil() == 0)
        RaiseError(QStringLiteral(u"Nie podano terminu ważności gwarancji!"));
    QStringList fields = CardFields(*this, firm);
    if (InspectionRequired())
        fields << QStringLiteral(u"WYMAGANY-PRZEGLĄD=TAK");
    return PrintTemplateCopies(const_cast<TZlecenieSerwisowe *>(this), QStringLiteral("Gwarancja"),
                               QStringLiteral("serwis_wzorzec_gwarancja.vqx"), 1, fields);
}

bool TZlecenieSerwisowe::PrintInspectionReminder() const
{
    const TDane firm = CurrentUser().Dane;
    if (!InspectionRequired())
        RaiseError(QStringLiteral(u"Nie jest wymagany przegląd!"));
    if (InspectionDue() == 0)
        RaiseError(QStringLiteral(u"Nie podano terminu wykonania przeglądu!"));
    // The price is required because CardFields puts it on the reminder as KOSZT; a zero amount
    // counts as not entered.
    if (InspectionPrice() == Money())
        RaiseError(QStringLiteral(u"Nie podano orientacyjnej ceny przeglądu!"));
    return PrintTemplateCopies(const_cast<TZlecenieSerwisowe *>(this), QStringLiteral("Przypomnienie"),
                               QStringLiteral("serwis_wzorzec_przypomnienie.vqx"), 1, CardFields(*this, firm));
}

bool TZlecenieSerwisowe::IssueSalesDocument()
{
    // Called only for its check: without firm data the command stops before the user is asked
    // anything.
    CurrentUser();
    if (!Finished())
        RaiseError(QStringLiteral(u"Zlecenie nie zostało jeszcze zakończone!"));
    if (Invoiced())
        RaiseError(QStringLiteral(u"Do tego zlecenia wystawiono już fakturę ") + InvoiceNumber());
    if (m_czesci->Count() == 0 && m_uslugi->Count() == 0)
        RaiseError(QStringLiteral(u"Zlecenie nie ma żadnych części ani usług. Uzupełnij rozliczenie zlecenia!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wystawić dokument sprzedaży do tego zlecenia?") + kCrLfText +
                                 OpisHtmlDoListy()))
        return false;
    // The order of values differs from EquipmentText, with the type after the model. Name "Drill",
    // make "A1", model "5", type "hand" and serial number "77" give "Dotyczy: Drill (A1 5, hand)
    // 77".
    const QString textBefore =
        FormatSafe(u"Dotyczy: %s (%s %s, %s) %s", {EquipmentName(), Make(), Model(),
                                                   EquipmentType(), SerialNumber()});
    tVqxList *invoices = &InvoicesListOrError();
    // The invoices list is current while the dialog works on it, and saved
    // and unlocked afterwards on every path.
    TListHeld held(invoices);
    // The current item and the count are noted before the dialog opens, as they are the only way
    // to tell afterwards whether a document was really added.
    tVqxObject *before = invoices->GetCurrent();
    const qsizetype countBefore = invoices->RawCount();
    // The TylkoRachunki option chooses between the two document dialogs; both receive the same
    // lines, client and text.
    const bool issued = Opcje().TylkoRachunki ? NowyRachunek(m_czesci.get(), m_uslugi.get(), &Klient, textBefore)
                                              : NowaFakturaVAT(m_czesci.get(), m_uslugi.get(), &Klient, textBefore);
    if (!issued)
        return false;
    auto *d = dynamic_cast<TCustomFaktura *>(invoices->GetCurrent());
    // A document is accepted when the current item is a different object or the list has grown.
    // The same address with 10 items turned into 11 passes, because a new object may reuse it; the
    // same address with still 10 items is refused, as is an item of another class.
    if (!d || (d == before && invoices->RawCount() == countBefore))
        RaiseError(QStringLiteral(u"Nie znalazłem wystawionego dokumentu; zlecenie nie zostało oznaczone."));
    // The order is marked only after the document was found, so a cancelled dialog leaves it open
    // for invoicing. The gross amount is taken from the document and not from the order's lines,
    // since the user may have changed them in the dialog.
    SetInvoiced(true);
    SetInvoiceDate(d->IssueDate());
    SetInvoiceNumber(d->Number());
    SetPaymentDue(d->DueDate());
    SetInvoiceGross(d->GetGrossTotal());
    Changed();
    return true;
}

// ---- The lists -------------------------------------------------------------------------------

tVqxList *ServiceOrdersList() { return orders().get(); }
tVqxList *ServiceArchiveList() { return archive().get(); }

tVqxList &ServiceOrdersListOrError()
{
    // Raises an error while the list does not exist, so the reference returned never comes from a
    // null pointer.
    if (!orders())
        RaiseServiceUnavailable(u"zlecenia serwisowe");
    return *orders();
}

tVqxList &ServiceArchiveListOrError()
{
    if (!archive())
        RaiseServiceUnavailable(u"archiwum zleceń serwisowych");
    return *archive();
}

// All conditions must hold together; an empty text, a zero date or a flag left off sets no limit.
// A default filter therefore matches every order, provided its fields start out empty.
bool MatchServiceOrder(const TZlecenieSerwisowe &o, const TServiceOrderFilter &f)
{
    if (f.OnlyInProgress && o.Finished())
        return false;
    if (f.OnlyUnpaid && o.Paid())
        return false;
    if (f.OnlyWithWarranty && !o.WarrantyGranted())
        return false;
    // Times are cut off on both sides, so the limits include whole days: with the upper limit at
    // 31 March, an order taken on 31 March at 15:40 still matches.
    const TDateTime day = DateOnly(o.OrderDate());
    if (f.From != 0 && day < DateOnly(f.From))
        return false;
    if (f.To != 0 && day > DateOnly(f.To))
        return false;
    // The sought text goes first and the searched text second; swapping them would look for the
    // client's whole row inside the filter.
    if (!f.Client.isEmpty() && !TextContains(f.Client, DaneToTabRow(o.Klient)))
        return false;
    if (!f.Warrantor.isEmpty() && !TextContains(f.Warrantor, o.Warrantor()))
        return false;
    if (!f.Equipment.isEmpty() && !TextContains(f.Equipment, o.EquipmentText()))
        return false;
    if (!f.Number.isEmpty() && !TextContains(f.Number, o.Number()))
        return false;
    return true;
}

// The target receives the very same order objects and not copies, while the main list and the
// archive go on holding them. It must therefore not be a list that destroys its items. The old
// content is cleared first, even if fetching a source list then raises an error.
qsizetype FilterServiceOrders(tVqxList &target, const TServiceOrderFilter &filter)
{
    target.Clear();
    std::vector<tVqxList *> lists{&ServiceOrdersListOrError()};
    if (filter.IncludeArchive)
        lists.push_back(&ServiceArchiveListOrError());
    for (tVqxList *list : lists) {
        const qsizetype count = list->Count();
        for (qsizetype i = 0; i < count; ++i)
            if (auto *o = dynamic_cast<TZlecenieSerwisowe *>(list->RawItem(i)))
                if (MatchServiceOrder(*o, filter))
                    target.AddRaw(o);
    }
    return target.RawCount();
}

// ---- The commands ----------------------------------------------------------------------------

bool NewServiceOrder()
{
    RequireRight(&ServiceOrdersListOrError(), TRight::Add);
    // The null pointer stands for a new order; editing passes the existing one to the same
    // service.
    return ModulesServices().EditServiceOrder(nullptr);
}

bool EditServiceOrder(TZlecenieSerwisowe *order)
{
    TZlecenieSerwisowe &o = OrderOrError(order);
    // An order's right is checked against the list that holds it, so archived orders need the
    // archive's edit right.
    RequireRight(IsArchivedServiceOrder(&o) ? ServiceArchiveList() : ServiceOrdersList(), TRight::Edit);
    return ModulesServices().EditServiceOrder(&o);
}

// A missing order quietly returns false here, unlike the other commands, which raise an error. The
// copy belongs to the unique_ptr until the dialog is accepted, so cancelling destroys it and
// leaves the list as it was.
bool CloneServiceOrder(TZlecenieSerwisowe *order)
{
    if (!order)
        return false;
    tVqxList &list = ServiceOrdersListOrError();
    RequireRight(&list, TRight::Add);
    auto copy = std::make_unique<TZlecenieSerwisowe>();
    copy->CopyDataFrom(order);
    // A copy is a new order: its own number (the counter stays where it is,
    // the dialog's number is the one committed), no progress, no invoice.
    int number = 0;
    QString text;
    NextDocumentNumberEx(Opcje().NumerSerwis, &list, number, text);
    copy->SetNumber(text);
    copy->SetFinished(false);
    copy->SetPaid(false);
    copy->SetInvoiced(false);
    copy->SetCompletionDate(0);
    copy->SetInvoiceDate(0);
    copy->SetPaymentDue(0);
    copy->SetPaymentDate(0);
    copy->SetInvoiceNumber(QString());
    copy->SetInvoiceGross(Money());
    // An old amount carried over would turn into a line the next time the copy is loaded, so all
    // three are cleared.
    copy->SetOldPartsAmount(Money());
    copy->SetOldLabourAmount(Money());
    copy->SetOldTravelAmount(Money());
    if (!ModulesServices().EditServiceOrder(copy.get()))
        return false;
    // The plain pointer is taken before release empties the unique_ptr, because SetCurrent still
    // needs it.
    TZlecenieSerwisowe *made = copy.get();
    list.Add(copy.release());
    list.SetCurrent(made);
    return true;
}

bool IsArchivedServiceOrder(const TZlecenieSerwisowe *order) { return Contains(ServiceArchiveList(), order); }

bool DeleteServiceOrder(TZlecenieSerwisowe *order)
{
    TZlecenieSerwisowe &o = OrderOrError(order);
    // Archived orders are refused before the right is checked, since only the main list is deleted
    // from.
    if (IsArchivedServiceOrder(&o))
        RaiseError(QStringLiteral(u"Zlecenie jest w archiwum. Aby je usunąć, przenieś je najpierw do głównej listy."));
    tVqxList &list = ServiceOrdersListOrError();
    RequireRight(&list, TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć to zlecenie?") + kCrLfText + o.OpisHtmlDoListy()))
        return false;
    // The order leaves the list before it is retired, and o must not be used after this line.
    RetireObject(list.Remove(&o));
    return true;
}

bool FinishServiceOrder(TZlecenieSerwisowe *order)
{
    TZlecenieSerwisowe &o = OrderOrError(order);
    // Both refusals concern the order's state and come before the check of rights and the
    // question, so the user is not asked about something that cannot be done.
    if (o.Finished())
        RaiseError(QStringLiteral(u"To zlecenie jest już zakończone!"));
    if (o.WaitingForParts())
        RaiseError(QStringLiteral(u"To zlecenie oczekuje na dostawę części!"));
    RequireRight(IsArchivedServiceOrder(&o) ? ServiceArchiveList() : ServiceOrdersList(), TRight::Edit);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy zakończyć to zlecenie?")))
        return false;
    o.SetFinished(true);
    // Overwrites any completion date entered earlier with the current day.
    o.SetCompletionDate(Today());
    o.Changed();
    return true;
}

// IssueSalesDocument checks the same two states again because it can also be called directly; here
// they stop the command before the firm data is looked up.
bool InvoiceServiceOrder(TZlecenieSerwisowe *order)
{
    TZlecenieSerwisowe &o = OrderOrError(order);
    if (!o.Finished())
        RaiseError(QStringLiteral(u"To zlecenie nie jest jeszcze zakończone!"));
    if (o.Invoiced())
        RaiseError(QStringLiteral(u"Już była faktura do tego zlecenia!"));
    return o.IssueSalesDocument();
}

namespace {

// One order from the list that holds it to the other one, after the question.
bool MoveBetween(TZlecenieSerwisowe *order, bool toArchive, const QString &question)
{
    TZlecenieSerwisowe &o = OrderOrError(order);
    // Both lists are fetched before anything else, so a missing one raises an error while the
    // order is still in its place.
    tVqxList &main = ServiceOrdersListOrError();
    tVqxList &arch = ServiceArchiveListOrError();
    tVqxList &from = toArchive ? main : arch;
    // An order that is already on the other side, or in neither list, returns false without a
    // question.
    if (!Contains(&from, &o))
        return false;
    return MoveOne(o, from, toArchive ? arch : main, question);
}

} // namespace

bool MoveServiceOrderToArchive(TZlecenieSerwisowe *order)
{
    return MoveBetween(order, true, QStringLiteral(u"Czy przenieść to zlecenie do archiwum?"));
}

bool MoveServiceOrderToMain(TZlecenieSerwisowe *order)
{
    return MoveBetween(order, false, QStringLiteral(u"Czy przenieść to zlecenie z powrotem do głównej listy?"));
}

namespace {

// The finished orders of the list dated at least 90 days before today, in
// their order, picked a slice at a time (nothing is moved before the last).
QList<TVqxPersistent *> OldFinishedOrders(tVqxList &main, TDateTime today)
{
    // With today at 1 July the limit is 2 April, and orders dated 2 April or earlier qualify. Only
    // the order date counts, not the completion date, so an old order finished yesterday is taken
    // as well.
    const TDateTime limit = DateOnly(today) - kArchiveAgeDays;
    QList<TVqxPersistent *> old;
    ForListEntriesInSteps(main, QStringLiteral(u"Wybieram zlecenia"), [&](qsizetype i) {
        auto *o = dynamic_cast<TZlecenieSerwisowe *>(main.RawItem(i));
        if (o && o->Finished() && DateOnly(o->OrderDate()) <= limit)
            old.append(o);
    });
    return old;
}

} // namespace

// Asks no question and takes the lists and the day as arguments, unlike ArchiveOldServiceOrders,
// though both use the same selection. When nothing qualifies the transfer is skipped and the
// result is 0.
qsizetype MoveOldServiceOrders(tVqxList &main, tVqxList &archive, TDateTime today)
{
    const QList<TVqxPersistent *> old = OldFinishedOrders(main, today);
    if (!old.isEmpty())
        TransferItems(old, &main, &archive);
    return old.size();
}

qsizetype ArchiveOldServiceOrders()
{
    tVqxList &main = ServiceOrdersListOrError();
    tVqxList &arch = ServiceArchiveListOrError();
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?") + kCrLfText +
            QStringLiteral(u"Zostaną przeniesione wszystkie zlecenia starsze niż 3 miesiące, które są oznaczone jako "
                           u"zakończone.")))
        return 0;
    main.Relock();
    // An empty selection is not treated separately: it passes through the move and ends in the
    // closing message with 0 orders moved.
    const QList<TVqxPersistent *> old = OldFinishedOrders(main, Today());
    bool saved = true;
    try {
        // One commit of both files: each order in the one or in the other.
        saved = MoveItemsAndHoldAgain(old, &main, &arch, ServiceOrdersList());
    } catch (...) {
        // The progress display is cleared on this path too, or it would stay on screen after an
        // error; the error itself goes on to the caller.
        UiHooks().ClearProgress();
        throw;
    }
    UiHooks().ClearProgress();
    // Raised before the closing message, so the counts shown below always describe a move that was
    // saved.
    if (!saved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać archiwum zleceń; zlecenia zostały w głównej liście."));
    UiHooks().MessageDialog(QStringLiteral(u"%Zakończyłem przenoszenie.") + kCrLfText +
                            QStringLiteral(u"Ilość przeniesionych zleceń: ") + QString::number(old.size()) + kCrLfText +
                            QStringLiteral(u"Ilość zleceń w głównej bazie: ") + QString::number(main.Count()) + kCrLfText +
                            QStringLiteral(u"Ilość zleceń w archiwum: ") + QString::number(arch.Count()));
    return old.size();
}

// ---- Registration ----------------------------------------------------------------------------

void StartServiceOrders()
{
    // RegisterZlecenieSerwisowe registers the class as well, with the same id; here it comes
    // before the lists are created.
    RegisterStreamClass(TZlecenieSerwisowe::Class, kStreamId);
    if (!orders())
        orders() = tVqxList::CreateForKind(kOrdersKind);
    // Numbering is registered for the main list only, since new orders are added there and the
    // archive receives orders that already have a number.
    RegisterKindNumbering(kOrdersKind, &TOpcje::NumerSerwis);
    if (!archive())
        archive() = tVqxList::CreateForKind(kArchiveKind);
    // Like the two list checks above, this keeps a repeated start from making everything a second
    // time.
    if (dictionaries().empty())
        for (const char16_t *name : kDictionaries)
            dictionaries().push_back(std::make_unique<TVqxStringList>(QString::fromUtf16(name), true, true));
    for (const char *name : kTemplates)
        InstallProgramTemplate(QString::fromLatin1(name), QString::fromLatin1(name));
}

void FreeServiceOrders()
{
    // Frees in the reverse order of creation. Afterwards the plain accessors return null and the
    // OrError ones raise an error.
    dictionaries().clear();
    archive().reset();
    orders().reset();
}

void RegisterZlecenieSerwisowe()
{
    // No list is made at this point: only the class and the pair of start and free steps are
    // registered, and the lists appear when the data layer runs StartServiceOrders.
    RegisterStreamClass(TZlecenieSerwisowe::Class, kStreamId);
    AddDataLayerStep(StartServiceOrders, FreeServiceOrders);
}
