/*
 * Keeps a car workshop's repair orders, their archive and a base of cars, and takes an order from
 * entry through printing and completion to its invoice and the archive. The lists live in one
 * shared holder that StartWorkshop fills and FreeWorkshop empties; code that must have a list
 * raises an error when it is absent, while plain walks treat it as empty. Orders and cars hold no
 * pointers to each other: data is copied between them, and a repair history is found by comparing
 * registration, body and engine numbers. An invoice is built from a finished order's part and
 * service lines, and both are committed together.
 */
#include "modules/Warsztat.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataCommit.h"
#include "data/DataLayerStartup.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "modules/ModulesParts.h"
#include "data/TextLists.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/TowaryItem.h"
#include "documents/VatSummary.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "app/PrintTemplates.h"
#include "app/TablePrint.h"
#include "app/Permissions.h"
#include "ui/ListDialogs.h"
#include "ui/PickDialog.h"
#include "ui/SlotGuard.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

VQX_DEFINE_CLASS(TZlecenieWarsztatowe, tVqxBigItem)
VQX_DEFINE_CLASS(TSamochodWarsztatowy, tVqxBigItem)


namespace {

// List kinds given to tVqxList::CreateForKind in StartWorkshop. The orders kind is also tied there
// to the numbering scheme, so both uses must keep the same value.
constexpr int kWorkshopOrdersKind = 46;
constexpr int kWorkshopArchiveKind = 47;
constexpr int kCarsKind = 48;
// Ids under which RegisterWarsztatClasses registers the two classes for streaming. They have to
// stay distinct and unchanged, since stored data is matched to a class by them.
constexpr quint16 kOrderStreamId = 23136;
constexpr quint16 kCarStreamId = 23137;
// Counted back from today in ArchiveOldWorkshopOrders. The limit is inclusive, so an order dated
// exactly 90 days ago is already old enough.
constexpr int kArchiveAfterDays = 90;
// PrintDossier loads its template by a pattern that starts with this name, so a rename here must
// keep matching that pattern.
const QString kDossierTemplate = QStringLiteral("warsztat_wzorzec_dossier_zlecenia.vqx");

// Sole owner of the three lists and the dictionaries. A dictionary slot stays null until
// WorkshopDictionary first asks for it, and the array's size has to match the number of names in
// kDictionaryFiles.
struct TWorkshopLists {
    std::unique_ptr<tVqxList> Orders, Archive, Cars;
    std::array<std::unique_ptr<TVqxStringList>, 8> Dictionaries;
};

// The holder is built on the first call, so it does not depend on the order in which static
// objects are initialised. Its pointers are null before StartWorkshop and again after
// FreeWorkshop.
TWorkshopLists &workshopLists()
{
    static TWorkshopLists l;
    return l;
}

// Indexed by the numeric value of TWorkshopDictionary, so the order of names must follow that
// enumeration. Inserting a name in the middle would attach the later dictionaries to the wrong
// files.
const char16_t *const kDictionaryFiles[] = {
    u"Samochody-NumeryRej.dat",   u"Samochody-NumeryNadwozia.dat", u"Samochody-NumerySilnika.dat",
    u"Samochody-Marki.dat",       u"Samochody-Modele.dat",         u"Warsztat-Mechanicy.dat",
    u"Warsztat-Awarie.dat",       u"Warsztat-Przeglady.dat",
};

// A data text inside a "|"-separated table cell.
QString cell(const QString &text) { return EscapeMarkup(text).replace(u'|', u'/'); }
// Each part is escaped on its own. The blank between them is there even when both are empty, so an
// unnamed person gives a single blank and not an empty text.
QString personName(const TDane &dane) { return EscapeMarkup(dane.Imie) + u' ' + EscapeMarkup(dane.Nazwisko); }

// Calls f for the entries of class T in list order; entries of another class are skipped and a
// null list counts as empty. The count is read once before the walk, so f must not remove entries
// from the list.
template <class T, class F> void forEachIn(tVqxList *list, F &&f)
{
    if (!list)
        return;
    for (qsizetype i = 0, count = list->Count(); i < count; ++i)
        if (auto *item = dynamic_cast<T *>(list->RawItem(i)))
            f(*item);
}

// Net and gross of the lines of one list under the order's price flag: the
// VAT summary with the VAT of each line rounded.
struct TLineSums {
    Money Net, Gross;
};
// A list that was never made gives zero for both sums. The price flag tells the summary whether
// the line prices are gross or net, so the same lines give different sums under the other flag.
TLineSums lineSums(const tVqxList *lines, bool grossPrices)
{
    TLineSums sums;
    if (!lines)
        return sums;
    TVatModes modes;
    modes.GrossPrices = grossPrices;
    // Rounding by line can differ from rounding the total: two lines with a VAT of 0.333 each give
    // 0.33 + 0.33 = 0.66, while their sum of 0.666 would round to 0.67.
    modes.PerLine = true;
    TVatSummary summary(modes);
    for (qsizetype i = 0; i < lines->RawCount(); ++i)
        if (const auto *line = dynamic_cast<const TTowaryItem *>(lines->RawItem(i)))
            summary.Add(line->VatLine());
    const TVatAmounts total = summary.Total();
    sums.Net = total.Net;
    sums.Gross = total.Gross;
    return sums;
}

// A null pointer, which IfMade gives for a sublist not yet made, counts as no lines. Entries are
// counted whatever their class.
bool hasLines(const tVqxList *lines) { return lines && lines->RawCount() > 0; }

// Adds up the line values through SumWartoscPozycji, without the VAT summary and without the
// order's price flag. The result therefore need not equal what lineSums gives for the same list.
Money plainSum(tVqxList *lines) { return lines ? SumWartoscPozycji(*lines) : Money(); }

// The first free number of the workshop scheme in the orders list; the
// scheme's counter stays where it is.
QString firstFreeOrderNumber()
{
    QString text;
    NextDocumentNumber(Opcje().NumerSerwis, &WorkshopOrdersListOrError(), text);
    return text;
}

// Adds an order made outside the list after its dialog said OK (the caller
// asked the right to add).
bool editAndAdd(std::unique_ptr<TZlecenieWarsztatowe> order)
{
    // The list is fetched before the dialog opens, so a missing list raises an error before the
    // user has typed anything. A cancelled dialog lets the unique_ptr destroy the order.
    tVqxList &list = WorkshopOrdersListOrError();
    if (!ModulesServices().EditWorkshopOrder(order.get()))
        return false;
    // The plain pointer is taken before release() empties the unique_ptr; from Add on the list
    // owns the order and the pointer serves only to make it current.
    TZlecenieWarsztatowe *made = order.get();
    list.Add(order.release());
    list.SetCurrent(made);
    return true;
}

// Moves orders between the orders list and the archive as one commit of
// both files (MoveItemsSaved: a kill leaves each order in the one or in the
// other, never in both); when it cannot be made both keep what they held and
// the user is told. Both are unlocked afterwards, the orders list locked
// again for the module. The number moved.
int moveOrders(const QList<TZlecenieWarsztatowe *> &orders, bool toArchive)
{
    tVqxList &main = WorkshopOrdersListOrError();
    tVqxList &archive = WorkshopArchiveListOrError();
    if (orders.isEmpty())
        return 0;
    // The move function takes pointers of the base class, so the orders are put into a list of
    // that type first. An empty choice has already returned 0 without any commit.
    const QList<TVqxPersistent *> items(orders.begin(), orders.end());
    // The last argument is the orders list in both directions, because that is the one to be held
    // again whichever way the orders travel.
    if (!(toArchive ? MoveItemsAndHoldAgain(items, &main, &archive, &main)
                    : MoveItemsAndHoldAgain(items, &archive, &main, &main)))
        RaiseError(QStringLiteral(u"Nie udało się zapisać zleceń; zlecenia pozostały na swojej liście."));
    // The move is all or nothing: this line is reached only when every order moved, since a failed
    // commit raises above. Callers may therefore compare the result with the number they passed.
    return int(orders.size());
}

// Turns a possibly null selection into a reference. RaiseError does not return, so callers can use
// the result without a further test.
TZlecenieWarsztatowe &requireOrder(TZlecenieWarsztatowe *order)
{
    if (!order)
        RaiseError(QStringLiteral(u"Wybierz jakieś zlecenie Warsztatowe albo utwórz nowe!"));
    return *order;
}

// Copies the owner and the car's fixed data into the order; later changes to the car do not reach
// it. The odometer is left out, so the order's reading has to be entered separately.
void carToOrder(const TSamochodWarsztatowy &car, TZlecenieWarsztatowe &order)
{
    order.Dane = car.Dane;
    order.SetRegistration(car.RegistrationNumber());
    order.SetMake(car.Make());
    order.SetModel(car.Model());
    order.SetEngineNumber(car.EngineNumber());
    order.SetBodyNumber(car.BodyNumber());
    order.SetEurotaxValue(car.EurotaxValue());
}

} // namespace

// ---- The order --------------------------------------------------------------------------

TZlecenieWarsztatowe::TZlecenieWarsztatowe() : m_czesci(this), m_uslugi(this), m_trzecia(this), m_czwarta(this) {}

TZlecenieWarsztatowe::~TZlecenieWarsztatowe() = default;

// The completion date is stamped only on the change from unfinished to finished, so a repeated
// call with true keeps the first date. Setting false leaves the date in place, and finishing again
// later overwrites it. The test has to come before the flag is written, or the change could no
// longer be seen.
void TZlecenieWarsztatowe::SetFinished(bool finished)
{
    if (finished && !Finished())
        SetCompletionDate(Today());
    SetBBool(warsztat::zZakonczone, finished);
}

// Reads in exactly the order SaveToStream writes: the base item, the party, then the four
// sublists. Nothing in this code marks where one part ends, so changing one side alone would make
// the rest of the stream be read as the wrong data.
void TZlecenieWarsztatowe::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    for (TVqxSubList *list : {&m_czesci, &m_uslugi, &m_trzecia, &m_czwarta})
        LoadSubListBody(*list, stream);
}

void TZlecenieWarsztatowe::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    // All four lists are passed, whether or not they hold lines, because LoadFromStream reads four
    // bodies without asking.
    for (const TVqxSubList *list : {&m_czesci, &m_uslugi, &m_trzecia, &m_czwarta})
        SaveSubListBody(*list, stream);
}

void TZlecenieWarsztatowe::GetStdDane(TvqxStdDane &dane) const
{
    TVqxCommonObject::GetStdDane(dane);
    dane.Dane = Dane;
    // The amount is the net of parts and services, also for an order whose lines carry gross
    // prices. It is set after the base has filled the record, so it replaces whatever the base put
    // there.
    dane.Kwota = PartsNet() + ServicesNet();
    dane.Data = OrderDate();
    dane.Numer = Number();
    dane.Dokument = QStringLiteral("warsztat");
}

QString TZlecenieWarsztatowe::GetKrotkaNazwa() const
{
    return FormatSafe(u"Zlecenie %s (%s) %s, %s",
                      {Number(), FormatDateShort(OrderDate()), Registration(), Dane.ID});
}

QString TZlecenieWarsztatowe::OpisHtmlDoListy() const
{
    // The arguments are matched to the placeholders by position, fourteen of each, so a new field
    // has to be added at the same place in both. The fault text is escaped before TextToCellLine,
    // so that any markup the latter puts in is not escaped along with the data.
    return FormatSafe(u"nr %s: %s, %s, %s, %s %s<br>%s, %s %s, <b>%s</b>, %s %s %s<br>%s",
                      {EscapeMarkup(Number()), FormatDateShort(OrderDate()), FormatDateShort(Deadline()),
                       MoneyToText(PartsNet() + ServicesNet()), FormatDateShort(PaymentDue()),
                       FormatDateShort(PaymentDate()), EscapeMarkup(Dane.Nazwa), EscapeMarkup(Make()),
                       EscapeMarkup(Model()), EscapeMarkup(Registration()), EscapeMarkup(EngineNumber()),
                       EscapeMarkup(BodyNumber()), MoneyTextOrEmpty(EurotaxValue()),
                       TextToCellLine(EscapeMarkup(Fault()))});
}

// Goes through EditWorkshopOrder and so through its check of rights. editAndAdd calls the dialog
// service directly instead, because its order is in no list yet and the right to add was asked
// beforehand.
bool TZlecenieWarsztatowe::Edytuj() { return EditWorkshopOrder(this); }

// Fills the list with KEY=value lines for the print templates. The keys are the contract with
// those templates: renaming one here leaves the old field in a template without a value. Texts
// from the order are escaped, since they end up inside markup.
void TZlecenieWarsztatowe::FillStdPola(QStringList &strings) const
{
    tVqxItem *user = GetOrCreateCurrentUser();
    strings.clear();
    const auto add = [&strings](const char16_t *key, const QString &value) {
        strings << QString::fromUtf16(key) + QLatin1Char('=') + value;
    };
    // A flag that is off adds no line at all, so a template sees a missing key and never a "no"
    // value.
    const auto flag = [&add](const char16_t *key, bool on) {
        if (on)
            add(key, QStringLiteral("TAK"));
    };
    // Exactly one of these two keys is present, so a template can build a section on either of
    // them.
    if (WarrantyRepair())
        add(u"GWARANCYJNA", QStringLiteral("TAK"));
    else
        add(u"ODPŁATNA", QStringLiteral("TAK"));
    flag(u"MOŻNA-WYKONAĆ-NIE-ZGŁOSZONE", UnreportedAllowed());
    flag(u"ZGODA-NA-JAZDĘ-PRÓBNĄ", TestDrive());
    AddDaneStdPola(strings, QStringLiteral("KLIENT"), Dane, false, false, true);
    // Without a current user an empty party is passed, so the step still runs and the workshop
    // fields come out of an empty record.
    AddDaneStdPola(strings, QStringLiteral("WARSZTAT"), user ? user->Dane : TDane(), false, false, true);
    add(u"NUMER", EscapeMarkup(Number()));
    add(u"DATA-ZLECENIA", FormatDateLong(OrderDate()));
    add(u"TERMIN-WYKONANIA", FormatDateLong(Deadline()));
    add(u"DATA-WYKONANIA", FormatDateLong(CompletionDate()));
    add(u"SAMOCHÓD-MARKA", EscapeMarkup(Make()));
    add(u"SAMOCHÓD-MODEL", EscapeMarkup(Model()));
    add(u"SAMOCHÓD-NUMERREJ", EscapeMarkup(Registration()));
    add(u"SAMOCHÓD-NRSILNIKA", EscapeMarkup(EngineNumber()));
    add(u"SAMOCHÓD-NRNADWOZIA", EscapeMarkup(BodyNumber()));
    add(u"SAMOCHÓD-STANLICZNIKA", IntToStrOrEmpty(Odometer()));
    add(u"SAMOCHÓD-WARTOŚĆ", MoneyTextOrEmpty(EurotaxValue()));
    add(u"AWARIA", TextToCellLine(EscapeMarkup(Fault())));
    add(u"UWAGI", TextToCellLine(EscapeMarkup(Remarks())));
    add(u"DOWYKONANIA", TextToCellLine(EscapeMarkup(WorkToDo())));
    flag(u"PRZEGLĄD", InspectionOrdered());
    add(u"RODZAJPRZEGLĄDU", EscapeMarkup(InspectionKind()));
    add(u"KOSZT-SZACUNKOWY", MoneyTextOrEmpty(EstimatedCost()));
    add(u"KOSZT-MAKSYMALNY", MoneyTextOrEmpty(MaximumCost()));
    add(u"MECHANIK", EscapeMarkup(Mechanic()));
    flag(u"CZĘŚCI", hasLines(m_czesci.IfMade()));
    flag(u"CZYNNOŚCI", hasLines(m_uslugi.IfMade()));
    // These sums use plainSum, so they follow the line values as entered and not the VAT summary
    // behind PartsNet and ServicesNet. Parts of 200.00 and labour of 150.00 give a KOSZT of
    // 350.00.
    const Money parts = plainSum(m_czesci.IfMade());
    const Money labour = plainSum(m_uslugi.IfMade());
    add(u"CZĘŚCI-SUMA", MoneyTextOrEmpty(parts));
    add(u"CZYNNOŚCI-SUMA", MoneyTextOrEmpty(labour));
    add(u"KOSZT", MoneyTextOrEmpty(parts + labour));
}

// The party is a plain member that the base class does not know of, so it is copied here. When the
// source is not an order, the party keeps its present value.
void TZlecenieWarsztatowe::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    if (const auto *source = dynamic_cast<const TZlecenieWarsztatowe *>(other))
        Dane = source->Dane;
}

QString TZlecenieWarsztatowe::VehicleText() const
{
    // Empty fields keep their line breaks, so the text has four lines for every order and the
    // columns of a grid stay aligned.
    return EscapeMarkup(Make()) + QStringLiteral("<br>") + EscapeMarkup(Model()) + QStringLiteral("<br>") +
           EscapeMarkup(EngineNumber()) + QStringLiteral("<br>") + EscapeMarkup(BodyNumber());
}

// Worked out from the lines at each call and stored nowhere, so it follows an edit of the lines at
// once. Code that needs the value repeatedly should keep it in a variable.
Money TZlecenieWarsztatowe::PartsNet() const { return lineSums(m_czesci.IfMade(), GrossPrices()).Net; }

Money TZlecenieWarsztatowe::ServicesNet() const { return lineSums(m_uslugi.IfMade(), GrossPrices()).Net; }

Money TZlecenieWarsztatowe::NetTotal() const { return PartsNet() + ServicesNet(); }

Money TZlecenieWarsztatowe::GrossTotal() const
{
    const bool gross = GrossPrices();
    return lineSums(m_czesci.IfMade(), gross).Gross + lineSums(m_uslugi.IfMade(), gross).Gross;
}

// Builds one set of rows, "label|value", and prints it twice: as the customer's receipt and as the
// workshop's copy. Fields that are empty or zero mostly drop their whole row, while registration,
// repair kind, work to do and order date are printed in any case.
bool TZlecenieWarsztatowe::PrintReceipt()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    const TDane firm = user ? user->Dane : TDane();
    QStringList rows;
    const auto row = [&rows](const char16_t *label, const QString &value) {
        rows << QString::fromUtf16(label) + u'|' + value;
    };
    // Adds the row only for an amount above zero; zero and negative amounts leave no trace on the
    // receipt.
    const auto money = [&row](const char16_t *label, Money amount) {
        if (amount > Money())
            row(label, MoneyTextOrEmpty(amount));
    };
    // Data goes through cell(), which also turns the column separator into a slash: a number typed
    // as "A|B" prints as "A/B" and does not open a third column.
    row(u"Numer rejestracyjny:", QStringLiteral("<b>") + cell(Registration()) + QStringLiteral("</b> "));
    if (!Make().isEmpty())
        row(u"Marka, model:", cell(Make()) + QStringLiteral(" <b>") + cell(Model()) +
                                   QStringLiteral("</b>"));
    if (!EngineNumber().isEmpty())
        row(u"Numer silnika:", QStringLiteral("<b>") + cell(EngineNumber()) + QStringLiteral("</b>"));
    if (!BodyNumber().isEmpty())
        row(u"Numer nadwozia:", QStringLiteral("<b>") + cell(BodyNumber()) + QStringLiteral("</b>"));
    if (Odometer() != 0)
        row(u"Stan licznika:", QStringLiteral("<b>") + QString::number(Odometer()) +
                                   QStringLiteral(" km</b>"));
    money(u"Wartość wg Eurotax:", EurotaxValue());
    if (WarrantyRepair())
        row(u"Rodzaj naprawy:", QStringLiteral("<b>gwarancyjna</b>"));
    else
        row(u"Rodzaj naprawy:", QStringLiteral(u"<b>odpłatna"));
    money(u"Szacunkowy koszt naprawy:", EstimatedCost());
    money(u"Maksymalny koszt naprawy:", MaximumCost());
    if (InspectionOrdered())
        row(u"Przegląd:", QStringLiteral("<b>") + cell(InspectionKind()) + QStringLiteral("</b>"));
    if (!Fault().isEmpty())
        row(u"Opis uszkodzenia:", TextToCellLine(cell(Fault())));
    row(u"Czynności do wykonania:", TextToCellLine(cell(WorkToDo())));
    if (!Remarks().isEmpty())
        row(u"Uwagi:", TextToCellLine(cell(Remarks())));
    row(u"Data zlecenia:", FormatDateFull(OrderDate()));
    if (Deadline() != 0)
        row(u"Termin wykonania naprawy:", QStringLiteral("<b>") + FormatDateFull(Deadline()));

    TTableSettings first;
    first.Header = false;
    first.TitleOnPage1 = true;
    first.RuleAboveCaptions = true;
    first.TopLeftCaption = QStringLiteral(u"<opisfont>Zakład:<br><textFont>") +
                           FormatDaneHtml(firm, false, true, false, true, true, true, false) +
                           QStringLiteral("<br>telefon: <b>") + EscapeMarkup(firm.Telefon) + QStringLiteral("</b> ") +
                           EscapeMarkup(firm.Komorka);
    first.TopRightCaption = QStringLiteral("<opisfont>Zleceniodawca:<br><textFont>") +
                            FormatDaneHtml(Dane, Opcje().DrukujIDkontrahenta, true, false, true, true, false, false);
    first.BottomText =
        QStringLiteral(u"<opisfont><br>Opis uszkodzeń według oświadczenia klienta. W przypadku rezygnacji z naprawy "
                       u"klient może zostać obciążony kosztami ekspertyzy. Wyrażam zgodę na przetwarzanie danych "
                       u"osobowych dla potrzeb realizacji zlecenia.");
    first.BottomLeftCaption = QStringLiteral("<br>Podpis przyjmującego<br><br><br>") + personName(firm);
    first.BottomRightCaption = QStringLiteral("<br>Podpis klienta<br><br><br>") + personName(Dane);
    // The copy is taken after the shared captions are set and before the top texts, so the two
    // differ only in TopText. A caption set on first below this line would be missing from the
    // second print.
    TTableSettings second = first;
    const QString heading =
        QStringLiteral("<titlefont>Zlecenie serwisowe ") + EscapeMarkup(Number()) + QStringLiteral("<opisfont><br>");
    first.TopText = heading + QStringLiteral(u"Oryginał. Pokwitowanie dla klienta. Wydanie pojazdu za zwrotem "
                                             u"niniejszego pokwitowania.<br>");
    second.TopText = heading + QStringLiteral(u"Kopia. Zlecenie dla zakładu, dla klienta przy odbiorze.<br>");
    PrintTableWithCopy(this, TPrintKind::Kwit, rows, rows, QStringLiteral("Kwit ") + Number(), first, second, true, true,
                       Opcje().ZlecenieNaDwochKartkach);
    // The outcome is read from the shared print state, so it has to be taken directly after the
    // print, before another one can change it.
    return PrintState().Printed;
}

// The simple fields are filled while the template is loaded, then the two line sections are
// expanded from the sublists, and only the finished text is printed. The section names differ from
// the similar flag keys of FillStdPola, so neither replaces the other.
bool TZlecenieWarsztatowe::PrintDossier()
{
    QStringList fields;
    FillStdPola(fields);
    QString text = LoadPrintTemplate(QStringLiteral("warsztat_wzorzec_dossier_zlecenia*.vqx"), fields);
    ExpandListSection(QStringLiteral(u"CZYNNOŚĆ"), text, m_uslugi.IfMade());
    ExpandListSection(QStringLiteral(u"CZĘŚĆ"), text, m_czesci.IfMade());
    PrintMarkup(this, GetKrotkaNazwa(), text);
    return PrintState().Printed;
}

// Makes, edits, numbers and commits an invoice for a finished order that has not been invoiced.
// Broken conditions raise an error; a refusal by the user or a commit that could not be made
// returns false. Until the editor is accepted nothing of the order, the options or the lists is
// changed.
bool TZlecenieWarsztatowe::CreateInvoice()
{
    // Cleared first, so that after a refusal or an error the caller does not find the invoice of
    // an earlier call here.
    OstatniaFaktura = nullptr;
    tVqxItem *user = GetOrCreateCurrentUser();
    if (!Finished())
        RaiseError(QStringLiteral(u"Zlecenie nie zostało jeszcze zakończone!"));
    if (Invoiced())
        RaiseError(QStringLiteral(u"Do tego zlecenia wystawiono już fakturę ") + InvoiceNumber());
    // Only parts and services count, as only these two lists are copied to the invoice below. An
    // order with lines only in the other two is refused.
    if (!hasLines(m_czesci.IfMade()) && !hasLines(m_uslugi.IfMade()))
        RaiseError(QStringLiteral(u"Zlecenie nie ma żadnych części ani usług. Uzupełnij rozliczenie zlecenia!"));
    if (!Opcje().TylkoRachunki)
        RequireSellerData(user->Dane, QStringLiteral("Faktura VAT"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?\r\n") + OpisHtmlDoListy()))
        return false;

    tVqxList &invoices = InvoicesListOrError();
    // Taken before the number is looked up and kept until the function returns, so the numbering,
    // the editor and the commit all run within one hold of the list.
    TListHeld held(&invoices);
    QString about = FormatSafe(u"Dotyczy pojazdu: %s %s, numer rej.: <b>%s</b>",
                               {EscapeMarkup(Make()), EscapeMarkup(Model()), EscapeMarkup(Registration())});
    if (!EngineNumber().isEmpty())
        about += QStringLiteral(", nr silnika: ") + EscapeMarkup(EngineNumber());
    if (!BodyNumber().isEmpty())
        about += QStringLiteral(", nr nadwozia: ") + EscapeMarkup(BodyNumber());

    auto invoice = std::make_unique<TFaktura>();
    // The reference stays good after release() hands the object to the list, which is why the
    // later steps use d and not the emptied unique_ptr.
    TFaktura &d = *invoice;
    if (user)
        d.DaneFirmy = user->Dane;
    d.DaneKontrahenta = Dane;
    d.SetIssueDate(Today());
    d.SetSaleDate(Today());
    d.SetGrossPrices(GrossPrices());
    d.SetDueDate(PaymentDue());
    d.SetOrderDate(OrderDate());
    const bool billsOnly = Opcje().TylkoRachunki;
    d.SetWithoutVat(billsOnly);
    d.SetVatInvoice(!billsOnly);
    // A reference into the options and not a copy: the counter is written through it further down
    // and then saved. With a copy the new number would be lost.
    TNumerFaktury &pattern = billsOnly ? Opcje().NumerRku : Opcje().NumerFa;
    int number = 0;
    QString numberText;
    NextDocumentNumberEx(pattern, &invoices, number, numberText);
    d.SetNumber(numberText);
    UiHooks().SetProgressText(QStringLiteral(u"Tworzę fakturę nr ") + numberText);
    d.SetPaymentForm(ByTransfer() ? QStringLiteral("przelewem") : QStringLiteral(u"gotówką"));
    d.SetTextBeforeLines(about);
    // The invoice gets its own copies of the lines and owns them, so editing it does not alter the
    // order's settlement. Lines keep their order, parts before services.
    for (const TVqxSubList *source : {&m_czesci, &m_uslugi}) {
        const tVqxList *lines = source->IfMade();
        if (!lines)
            continue;
        for (qsizetype i = 0; i < lines->RawCount(); ++i)
            if (const auto *line = dynamic_cast<const TTowaryItem *>(lines->RawItem(i))) {
                auto copy = std::make_unique<TTowaryItem>(&d);
                copy->CopyDataFrom(line);
                d.Pozycje().Add(copy.release());
            }
    }
    // The invoice is not in the list yet, so a cancelled editor simply destroys it, and the number
    // it was shown with is not used up.
    if (!d.Edytuj())
        return false;
    // What the lists hold before the invoice joins them, should its commit
    // not be made.
    TStepTakeBack takeBack;
    invoices.Add(invoice.release());
    OstatniaFaktura = &d;

    // From here on the invoice exists: every step runs and each failure is
    // shown, so the order is never left invoiceable a second time.
    GuardedCall([&d] { d.TakeStockOff(); });
    GuardedCall([&pattern, number] {
        pattern.Numer = number;
        SaveOptions();
    });
    // The date, number and due date are read back from the invoice and not from the values set
    // above, because the user may have changed them in the editor.
    GuardedCall([this, &d] {
        SetInvoiced(true);
        SetInvoiceDate(d.IssueDate());
        SetInvoiceNumber(d.Number());
        SetPaymentDue(d.DueDate());
        Changed();
    });
    GuardedCall([&invoices, &d] { invoices.SetCurrent(&d); });
    // The invoice, the stock it took off and the order marked invoiced go to
    // disk together; a commit not made takes all of them back with the
    // number, and the order stays to be invoiced.
    if (!takeBack.CommitIssuedOrTakeBack(numberText, &invoices)) {
        // The invoice has been taken back, so the pointer set after Add must not go on leading to
        // it.
        OstatniaFaktura = nullptr;
        return false;
    }
    // Only an invoice on disk is printed as issued and confirmed to the
    // buyer: neither may leave the program for one taken back.
    GuardedCall([&d] { d.Drukuj(); });
    d.SendIssueConfirmationLogged();
    return true;
}

// ---- The car ----------------------------------------------------------------------------

void TSamochodWarsztatowy::LoadFromStream(tVqxStream &stream)
{
    // Base item first, then the party, the same order as in SaveToStream; the two have to be
    // changed together.
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TSamochodWarsztatowy::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

QString TSamochodWarsztatowy::ExportRow(QChar separator) const
{
    // Base columns, then the party's, then a closing separator. ExportHeader puts its parts in the
    // same order, and a column added to one alone would shift the headings against the data.
    return tVqxBigItem::ExportRow(separator) + DaneExportRow(Dane, QString(separator)) + separator;
}

QString TSamochodWarsztatowy::ExportHeader(QChar separator) const
{
    return tVqxBigItem::ExportHeader(separator) + DaneExportHeader(QString(separator)) + separator;
}

QString TSamochodWarsztatowy::GetKrotkaNazwa() const
{
    return FormatSafe(u"%s - %s %s", {RegistrationNumber(), Make(), Model()});
}

QString TSamochodWarsztatowy::OpisHtmlDoListy() const
{
    return FormatSafe(u"<b>%s</b> - %s %s<br>VIN %s, nr silnika: %s<br><br>właściciel:<br>%s<br>%s<br>%s<br>NIP %s<br>",
                      {EscapeMarkup(RegistrationNumber()), EscapeMarkup(Make()), EscapeMarkup(Model()), EscapeMarkup(BodyNumber()),
                       EscapeMarkup(EngineNumber()), EscapeMarkup(DaneDisplayName(Dane)), EscapeMarkup(DaneAddressLine(Dane)),
                       EscapeMarkup(DanePhonesText(Dane)), EscapeMarkup(Dane.NIP)});
}

void TSamochodWarsztatowy::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    if (const auto *source = dynamic_cast<const TSamochodWarsztatowy *>(other))
        Dane = source->Dane;
}

// Cars are the same when the base data and the owner agree. An item of another class has no owner
// to compare, so there the base's answer alone decides.
bool TSamochodWarsztatowy::IsSame(const TvqxGenericItem *other) const
{
    if (!tVqxBigItem::IsSame(other))
        return false;
    const auto *car = dynamic_cast<const TSamochodWarsztatowy *>(other);
    return !car || DaneEqual(Dane, car->Dane);
}

// ---- Lists ------------------------------------------------------------------------------

tVqxList *WorkshopOrdersList() { return workshopLists().Orders.get(); }
tVqxList *WorkshopArchiveList() { return workshopLists().Archive.get(); }
tVqxList *WorkshopCarsList() { return workshopLists().Cars.get(); }

// For code that cannot go on without the list. WorkshopOrdersList gives null instead and suits
// code that may run before the data layer has started.
tVqxList &WorkshopOrdersListOrError()
{
    if (!workshopLists().Orders)
        RaiseServiceUnavailable(u"lista zleceń warsztatowych");
    return *workshopLists().Orders;
}

tVqxList &WorkshopArchiveListOrError()
{
    if (!workshopLists().Archive)
        RaiseServiceUnavailable(u"archiwum zleceń warsztatowych");
    return *workshopLists().Archive;
}

tVqxList &WorkshopCarsListOrError()
{
    if (!workshopLists().Cars)
        RaiseServiceUnavailable(u"baza samochodów warsztatu");
    return *workshopLists().Cars;
}

TVqxStringList &WorkshopDictionary(TWorkshopDictionary which)
{
    const auto index = size_t(which);
    // The orders list serves as the sign that the workshop is started, because an empty dictionary
    // slot is normal before its first use.
    if (!workshopLists().Orders)
        RaiseServiceUnavailable(u"słowniki warsztatu");
    // at() checks the index and throws when it is out of range, which also protects the plain
    // array of file names indexed with the same value below.
    auto &list = workshopLists().Dictionaries.at(index);
    // Made on first use and kept until FreeWorkshop, so the reference returned must not be held
    // beyond that.
    if (!list)
        list = std::make_unique<TVqxStringList>(QString::fromUtf16(kDictionaryFiles[index]), true, true);
    return *list;
}

// ---- Cars -------------------------------------------------------------------------------

namespace {

// Walks the base and compares the one field that the member pointer names, so a single loop serves
// all three numbers. The first match in list order wins.
TSamochodWarsztatowy *findCar(const QString &text, QString (TSamochodWarsztatowy::*field)() const)
{
    // Without this an empty text would match the first car whose field is blank.
    if (text.isEmpty())
        return nullptr;
    tVqxList &cars = WorkshopCarsListOrError();
    for (qsizetype i = 0, count = cars.Count(); i < count; ++i)
        if (auto *car = dynamic_cast<TSamochodWarsztatowy *>(cars.RawItem(i)))
            if (TextEquals((car->*field)(), text))
                return car;
    return nullptr;
}

TSamochodWarsztatowy *findCarOrFail(const QString &text, QString (TSamochodWarsztatowy::*field)() const,
                                    const char16_t *what)
{
    if (TSamochodWarsztatowy *car = findCar(text, field))
        return car;
    // An empty text also ends here, since findCar finds nothing for it. RaiseError does not
    // return, so no value is needed after it.
    RaiseError(QStringLiteral(u"Nie znalazłem samochodu o takim numerze ") + QString::fromUtf16(what) +
               QStringLiteral(".\r\n") + text);
}

} // namespace

TSamochodWarsztatowy *FindWorkshopCarByRegistration(const QString &text)
{
    return findCar(text, &TSamochodWarsztatowy::RegistrationNumber);
}

TSamochodWarsztatowy *FindWorkshopCarByRegistrationOrFail(const QString &text)
{
    return findCarOrFail(text, &TSamochodWarsztatowy::RegistrationNumber, u"rejestracyjnym");
}

// Raises an error when no car has the number, although its name does not say so; the same holds
// for the body number. Of the finders, only FindWorkshopCarByRegistration answers null.
TSamochodWarsztatowy *FindWorkshopCarByEngineNumber(const QString &text)
{
    return findCarOrFail(text, &TSamochodWarsztatowy::EngineNumber, u"silnika");
}

TSamochodWarsztatowy *FindWorkshopCarByBodyNumber(const QString &text)
{
    return findCarOrFail(text, &TSamochodWarsztatowy::BodyNumber, u"nadwozia");
}

// Raises an error when any one of the three numbers already belongs to another car. Numbers left
// empty are not compared, so cars without an engine number do not clash with one another.
void RequireNewWorkshopCar(const QString &registration, const QString &body, const QString &engine,
                           const TSamochodWarsztatowy *except)
{
    const auto same = [](const QString &entered, const QString &stored) {
        return !entered.isEmpty() && TextEquals(entered, stored);
    };
    tVqxList &cars = WorkshopCarsListOrError();
    for (qsizetype i = 0, count = cars.Count(); i < count; ++i) {
        const auto *car = dynamic_cast<const TSamochodWarsztatowy *>(cars.RawItem(i));
        // except is the car being edited; without this test it would be found as its own
        // duplicate. Null means that the whole base is compared.
        if (!car || car == except)
            continue;
        if (same(body, car->BodyNumber()) || same(engine, car->EngineNumber()) || same(registration, car->RegistrationNumber()))
            RaiseError(QStringLiteral(u"Samochód o takich danych już istnieje w bazie!\r\n") + car->OpisHtmlDoListy());
    }
}

// Finds the orders that share at least one of the three numbers with the car, in list order. A car
// with new plates is thus still found by its body number. Only the main list is walked, so
// archived orders are not in the result.
QList<TZlecenieWarsztatowe *> RepairHistory(const TSamochodWarsztatowy &car)
{
    QList<TZlecenieWarsztatowe *> found;
    const QString registration = UpperText(car.RegistrationNumber());
    const QString body = UpperText(car.BodyNumber());
    const QString engine = UpperText(car.EngineNumber());
    // folded is the car's number in upper case: plain letters and digits are
    // compared on the spot, so that only a text with other characters is
    // folded as a whole.
    const auto same = [](const QString &folded, const QString &value) {
        // A number the car does not have matches nothing; otherwise every order with that field
        // blank would count as its history. The comparison of lengths rejects most other texts
        // before a character is read.
        if (folded.isEmpty() || value.size() != folded.size())
            return false;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char16_t a = value[i].unicode(), b = folded[i].unicode();
            if (a >= 128 || b >= 128)
                return UpperText(value) == folded;
            // Small letters are raised by 32 before comparing: "k" is 107 and becomes 75, the "K"
            // of the folded text. Digits and other plain characters are compared as they are.
            if ((a >= u'a' && a <= u'z' ? char16_t(a - 32) : a) != b)
                return false;
        }
        return true;
    };
    forEachIn<TZlecenieWarsztatowe>(WorkshopOrdersList(), [&](TZlecenieWarsztatowe &order) {
        if (same(registration, order.Registration()) || same(body, order.BodyNumber()) ||
            same(engine, order.EngineNumber()))
            found << &order;
    });
    return found;
}

void ShowRepairHistory(TSamochodWarsztatowy *car)
{
    if (!car)
        RaiseError(QStringLiteral(u"Nie zaznaczono żadnego samochodu!"));
    const QList<TZlecenieWarsztatowe *> orders = RepairHistory(*car);
    // An empty history is reported as an error, so the list window opens only when there is
    // something to show.
    if (orders.isEmpty())
        RaiseError(QStringLiteral(u"Ten samochód nie ma żadnej historii napraw!\r\n") + car->OpisHtmlDoListy());
    QStringList lines;
    for (const TZlecenieWarsztatowe *order : orders)
        lines << order->OpisHtmlDoListy();
    ShowMessageList(car->GetKrotkaNazwa() + QStringLiteral(" - Historia napraw"), car->OpisHtmlDoListy(),
                    lines.join(kCrLfText));
}

TSamochodWarsztatowy *ChooseWorkshopCar()
{
    tVqxList &cars = WorkshopCarsListOrError();
    TStringsWithObjects entries;
    forEachIn<TSamochodWarsztatowy>(&cars, [&entries](TSamochodWarsztatowy &car) {
        entries << TStringWithObject{car.OpisHtmlDoListy() + QStringLiteral("<hr>"), &car};
    });
    const int chosen = PickIndex(entries, QStringLiteral(u"Wybierz samochód"), QStringLiteral(u"Wybierz samochód"), -1);
    // A cancelled choice leaves through RaiseUserAbort, so the function never returns null and
    // callers need no test for it.
    if (chosen < 0 || chosen >= entries.size())
        RaiseUserAbort();
    // The plain cast is enough because forEachIn above put nothing but cars into the entries.
    auto *car = static_cast<TSamochodWarsztatowy *>(entries.at(chosen).Object);
    cars.SetCurrent(car);
    return car;
}

qsizetype FilterWorkshopCars(tVqxList &target, const QString &number, const QString &make, const QString &owner,
                             const QString &model)
{
    // Clearing comes first, so target must be a separate list: given the car base itself, this
    // would empty it before it was read.
    target.Clear();
    forEachIn<TSamochodWarsztatowy>(WorkshopCarsList(), [&](TSamochodWarsztatowy &car) {
        // One text is tried against the registration, body and engine numbers, and any of them may
        // match. The four filters must then all pass, an empty one passing every car.
        if (!number.isEmpty() && !TextContains(number, car.RegistrationNumber()) && !TextContains(number, car.BodyNumber()) &&
            !TextContains(number, car.EngineNumber()))
            return;
        if (!make.isEmpty() && !TextContains(make, car.Make()))
            return;
        if (!model.isEmpty() && !TextContains(model, car.Model()))
            return;
        if (!owner.isEmpty() && !TextContains(owner, DaneToTabRow(car.Dane)))
            return;
        // Puts the base's own objects into target, not copies, so an edit made through the result
        // changes the base.
        target.AddRaw(&car);
    });
    return target.RawCount();
}

// Adds a car for each registration that occurs in the orders but not yet in the base, and returns
// the number added. With ask false the question is skipped, but the right to add is still checked
// and the closing report is still shown.
int CopyWorkshopCarsFromOrders(bool ask)
{
    if (ask && !UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować dane o samochodach?\r\nDo bazy zostaną "
                                                       u"dopisane wszystkie samochody, dla których istnieją zlecenia "
                                                       u"nie zarchiwizowane.")))
        return 0;
    tVqxList &cars = WorkshopCarsListOrError();
    tVqxList &orders = WorkshopOrdersListOrError();
    RequireRight(&cars, TRight::Add);
    // The registrations of the base, read once: each order is then one
    // look-up, not a walk of the base.
    QSet<QString> known;
    forEachIn<TSamochodWarsztatowy>(&cars, [&known](TSamochodWarsztatowy &car) {
        if (!car.RegistrationNumber().isEmpty())
            known.insert(UpperText(car.RegistrationNumber()));
    });
    int added = 0;
    const qsizetype count = orders.Count();
    for (qsizetype i = 0; i < count; ++i) {
        const auto *order = dynamic_cast<const TZlecenieWarsztatowe *>(orders.RawItem(i));
        if (!order || order->Registration().isEmpty())
            continue;
        // Reports at indices 0, 256, 512 and so on, which keeps the display from slowing the walk.
        // An entry skipped above gives no report, even at such an index.
        if ((i & 255) == 0)
            UiHooks().ShowProgress(int(i), int(count), order->Number());
        QString key = UpperText(order->Registration());
        if (known.contains(key))
            continue;
        // Remembered at once, so several orders for one car add it only once, with the data of the
        // first of them in list order. Later orders do not update the owner or the odometer.
        known.insert(std::move(key));
        auto car = std::make_unique<TSamochodWarsztatowy>();
        car->Dane = order->Dane;
        car->SetRegistrationNumber(order->Registration());
        car->SetMake(order->Make());
        car->SetModel(order->Model());
        car->SetBodyNumber(order->BodyNumber());
        car->SetEngineNumber(order->EngineNumber());
        car->SetLastService(order->CompletionDate());
        car->SetOdometerDate(order->OrderDate());
        car->SetEurotaxValue(order->EurotaxValue());
        car->SetOdometer(order->Odometer());
        cars.Add(car.release());
        ++added;
    }
    UiHooks().ClearProgress();
    UiHooks().MessageDialog(FormatSafe(u"Ilość dopisanych samochodów: %d\r\nIlość samochodów na liście: %d",
                                       {added, int(cars.Count())}));
    return added;
}

bool DeleteWorkshopCar(TSamochodWarsztatowy *car)
{
    if (!car)
        RaiseError(QStringLiteral(u"Nie zaznaczono żadnego samochodu!"));
    tVqxList &cars = WorkshopCarsListOrError();
    RequireRight(&cars, TRight::Delete);
    // A car that is not in the base ends here without a question, as the membership test stands
    // before the dialog.
    if (cars.IndexOf(car) < 0 ||
        !UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć ten samochód?\r\n") + car->OpisHtmlDoListy()))
        return false;
    // Remove takes the car out of the list, and the object is then retired instead of being
    // deleted on the spot.
    RetireObject(cars.Remove(car));
    return true;
}

void SortWorkshopCarsByRegistration()
{
    tVqxList &cars = WorkshopCarsListOrError();
    SaveListSorted(cars, [&cars] {
        // The keys a slice at a time; the list is refilled only after the last.
        std::vector<std::pair<QString, TVqxPersistent *>> keys;
        ForListEntriesInSteps(cars, QStringLiteral(u"Przygotowuję listę samochodów"), [&](qsizetype i) {
            TVqxPersistent *item = cars.RawItem(i);
            const auto *car = dynamic_cast<const TSamochodWarsztatowy *>(item);
            // An entry that is no car gets an empty key but is still collected. Skipping it would
            // lose it, because the list is refilled from these keys alone.
            keys.emplace_back(car ? car->RegistrationNumber() : QString(), item);
        });
        // The sort is stable, so cars with equal registrations keep their present order and
        // sorting twice changes nothing.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return ComparePolishIgnoringCase(a.first, b.first) < 0; });
        // Between this line and the end of the loop only keys holds the entries, so this relies on
        // ClearQuiet leaving the objects alive, and no step that can fail should be put in
        // between.
        cars.ClearQuiet();
        for (const auto &entry : keys)
            cars.AddRaw(entry.second);
    });
}

// ---- Links of the grids -----------------------------------------------------------------

QString WorkshopLink(QChar kind, const QString &value)
{
    // No value gives no link at all, so an empty grid cell stays empty.
    if (value.isEmpty())
        return QString();
    const QString text = EscapeMarkup(value);
    QString target = text;
    // The target stands inside a quoted attribute, where a quotation mark in the data would end it
    // early. The shown text needs no such replacement. Kind R with the value WA 123 gives the
    // target "R:WA 123".
    target.replace(u'"', QStringLiteral("&quot;"));
    return QStringLiteral("<A HREF=\"") + kind + u':' + target + QStringLiteral("\">") + text + QStringLiteral("</A>");
}

// Carries out the link made by WorkshopLink and answers whether it was one of its kinds; on false
// the caller may treat the link in its own way. Failures within a known kind, such as a number
// that is not found, raise an error instead.
bool FollowWorkshopLink(const QString &href, TZlecenieWarsztatowe *rowOrder)
{
    const qsizetype colon = href.indexOf(u':');
    if (colon < 0)
        return false;
    const QString kind = UpperText(href.left(colon));
    // Split at the first colon only, so a value may contain further ones: "F:12:3" is kind F with
    // the value "12:3".
    const QString value = href.mid(colon + 1);
    if (kind == u"F") {
        // The cast gives null both when no document has the number and when the one found is no
        // invoice, so one message covers the two cases.
        auto *invoice = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(InvoicesList(), value, true));
        if (!invoice)
            RaiseError(QStringLiteral(u"Nie znalazłem dokumentu o numerze ") + value + u'.');
        invoice->PrintDuplicate();
    } else if (kind == u"K") {
        // This kind ignores the value and takes the customer from the row's order, so it raises an
        // error when the link is followed without one.
        DocumentsServices().ShowContractorDossier(requireOrder(rowOrder).Dane);
    } else if (kind == u"M") {
        UiHooks().MessageDialog(QStringLiteral("Mechanik: ") + value);
    } else if (kind == u"N") {
        // The finders used for N, R and S raise an error themselves when there is no such car, so
        // the message about an unselected car does not appear here.
        ShowRepairHistory(FindWorkshopCarByBodyNumber(value));
    } else if (kind == u"R") {
        ShowRepairHistory(FindWorkshopCarByRegistrationOrFail(value));
    } else if (kind == u"S") {
        ShowRepairHistory(FindWorkshopCarByEngineNumber(value));
    } else {
        return false;
    }
    return true;
}

// ---- Orders -----------------------------------------------------------------------------

bool WorkshopOrderMatches(const TZlecenieWarsztatowe &order, const TWorkshopOrderFilter &f)
{
    // A pair of switches with both off does not filter at all, the same as with both on. An
    // unfinished order passes when Unfinished is on or both are off, and fails when only Finished
    // is on.
    const auto pair = [](bool value, bool whenFalse, bool whenTrue) {
        return (!whenFalse && !whenTrue) || (value ? whenTrue : whenFalse);
    };
    if (!pair(order.Finished(), f.Unfinished, f.Finished) ||
        !pair(order.WaitingForParts(), f.NotWaiting, f.Waiting) ||
        !pair(order.Paid(), f.Unpaid, f.Paid))
        return false;
    // Times of day are cut off, so both limits include their whole day: an order at 45000.75
    // passes with To at 45000, since 45000 is not above 45000. A limit of 0 means none.
    const double day = std::floor(order.OrderDate());
    if (f.From != 0 && day < std::floor(f.From))
        return false;
    if (f.To != 0 && day > std::floor(f.To))
        return false;
    const auto passes = [](const QString &filter, const QString &value) {
        return filter.isEmpty() || TextContains(filter, value);
    };
    // The client filter is matched against the whole party written as one row, so it can hit any
    // field in that row and not just the name.
    return passes(f.Make, order.Make()) && passes(f.Model, order.Model()) &&
           passes(f.Engine, order.EngineNumber()) && passes(f.Body, order.BodyNumber()) &&
           passes(f.Registration, order.Registration()) && passes(f.Mechanic, order.Mechanic()) &&
           (f.Client.isEmpty() || TextContains(f.Client, DaneToTabRow(order.Dane)));
}

// result may be null when only the number is wanted. Otherwise it is cleared first, then filled
// from the main list and, when the filter asks for it, from the archive after it.
qsizetype SearchWorkshopOrders(TStringsWithObjects *result, const TWorkshopOrderFilter &filter)
{
    if (result)
        result->clear();
    qsizetype passed = 0;
    const auto test = [&](TZlecenieWarsztatowe &order) {
        if (!WorkshopOrderMatches(order, filter))
            return;
        ++passed;
        if (result)
            *result << TStringWithObject{order.OpisHtmlDoListy(), &order};
    };
    forEachIn<TZlecenieWarsztatowe>(WorkshopOrdersList(), test);
    if (filter.Archive)
        forEachIn<TZlecenieWarsztatowe>(WorkshopArchiveList(), test);
    return passed;
}

bool EditWorkshopOrder(TZlecenieWarsztatowe *order)
{
    if (!order)
        return false;
    // The right is asked of the list that holds the order. One that is in neither list, such as a
    // new order, is checked against the main list.
    RequireRight(IsArchivedWorkshopOrder(order) ? WorkshopArchiveList() : WorkshopOrdersList(), TRight::Edit);
    return ModulesServices().EditWorkshopOrder(order);
}

std::unique_ptr<TZlecenieWarsztatowe> MakeOrderForCar(const TSamochodWarsztatowy &car)
{
    auto order = std::make_unique<TZlecenieWarsztatowe>();
    carToOrder(car, *order);
    order->SetOrderDate(Today());
    // The option is a number of days added to the date: with 3, an order taken today is due in
    // three days.
    order->SetDeadline(Today() + Opcje().SerwisTerminWykonania);
    // Only looked up and not reserved: the order is in no list yet, so a second order made before
    // this one is added gets the same number.
    order->SetNumber(firstFreeOrderNumber());
    return order;
}

std::unique_ptr<TZlecenieWarsztatowe> MakeOrderCopy(const TZlecenieWarsztatowe &source)
{
    auto order = std::make_unique<TZlecenieWarsztatowe>();
    order->CopyDataFrom(&source);
    // A copy is a new order: its own number, not finished, paid or invoiced,
    // so that two orders never claim one invoice.
    order->SetNumber(firstFreeOrderNumber());
    order->SetFinished(false);
    order->SetPaid(false);
    order->SetInvoiced(false);
    order->SetInvoiceNumber(QString());
    // SetFinished(false) does not touch the completion date, so the date copied from the source
    // has to be cleared separately.
    order->SetCompletionDate(0);
    order->SetInvoiceDate(0);
    order->SetPaymentDate(0);
    return order;
}

bool NewOrderForCar(TSamochodWarsztatowy *car)
{
    if (!car)
        return false;
    // The right is asked before the order is made and the dialog opened, as editAndAdd relies on
    // its caller for that.
    RequireRight(&WorkshopOrdersListOrError(), TRight::Add);
    return editAndAdd(MakeOrderForCar(*car));
}

bool CloneWorkshopOrder(TZlecenieWarsztatowe *order)
{
    if (!order)
        return false;
    RequireRight(&WorkshopOrdersListOrError(), TRight::Add);
    return editAndAdd(MakeOrderCopy(*order));
}

// Looks for the very object in the archive and not for its number. Null and a missing archive both
// count as not archived.
bool IsArchivedWorkshopOrder(const TZlecenieWarsztatowe *order)
{
    tVqxList *archive = WorkshopArchiveList();
    return order && archive && archive->IndexOf(order) >= 0;
}


bool DeleteWorkshopOrder(TZlecenieWarsztatowe *order)
{
    requireOrder(order);
    if (IsArchivedWorkshopOrder(order))
        RaiseError(QStringLiteral(u"Zlecenie jest w archiwum. Aby je usunąć, przenieś je najpierw do głównej listy."));
    tVqxList &list = WorkshopOrdersListOrError();
    RequireRight(&list, TRight::Delete);
    // An order that is in neither list, for example one not added yet, is left alone and no
    // question is asked.
    if (list.IndexOf(order) < 0)
        return false;
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć to zlecenie?\r\n") + order->OpisHtmlDoListy()))
        return false;
    RetireObject(list.Remove(order));
    return true;
}

void FinishWorkshopOrder(TZlecenieWarsztatowe *order)
{
    // Both refusals come before SetFinished, so a refused order keeps its flag and its completion
    // date. On success SetFinished also stamps today's date.
    TZlecenieWarsztatowe &o = requireOrder(order);
    if (o.Finished())
        RaiseError(QStringLiteral(u"To zlecenie jest już zakończone!"));
    if (o.WaitingForParts())
        RaiseError(QStringLiteral(u"To zlecenie oczekuje na dostawę części!"));
    o.SetFinished(true);
}

bool MoveWorkshopOrderToArchive(TZlecenieWarsztatowe *order)
{
    TZlecenieWarsztatowe &o = requireOrder(order);
    if (IsArchivedWorkshopOrder(order))
        return false;
    RequireRight(&WorkshopOrdersListOrError(), TRight::Edit);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść to zlecenie do archiwum?\r\n") + o.OpisHtmlDoListy()))
        return false;
    // moveOrders raises an error when the commit fails, so reaching the comparison means that the
    // order has moved.
    return moveOrders({order}, true) == 1;
}

bool MoveWorkshopOrderBack(TZlecenieWarsztatowe *order)
{
    TZlecenieWarsztatowe &o = requireOrder(order);
    if (!IsArchivedWorkshopOrder(order))
        return false;
    // The right is asked of the archive, the list the order leaves, as the opposite move asks it
    // of the orders list.
    RequireRight(&WorkshopArchiveListOrError(), TRight::Edit);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść to zlecenie z powrotem do głównej listy?\r\n") +
                                 o.OpisHtmlDoListy()))
        return false;
    return moveOrders({order}, false) == 1;
}

int ArchiveOldWorkshopOrders()
{
    tVqxList &orders = WorkshopOrdersListOrError();
    RequireRight(&orders, TRight::Edit);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?\r\n"
                                                u"Zostaną przeniesione wszystkie zlecenia starsze niż 3 miesiące, które "
                                                u"są oznaczone jako zakończone.")))
        return 0;
    int moved = 0;
    {
        // Chosen from the list as it is on disk now.
        orders.Relock();
        // With today at 46000 the limit is 45910: an order from 45910.6 is cut to 45910 and moves,
        // one from 45911 stays.
        const double limit = std::floor(Today()) - kArchiveAfterDays;
        // Picked a slice at a time; nothing is moved before the last.
        QList<TZlecenieWarsztatowe *> chosen;
        ForListEntriesInSteps(orders, QStringLiteral(u"Wybieram zlecenia"), [&](qsizetype i) {
            auto *order = dynamic_cast<TZlecenieWarsztatowe *>(orders.RawItem(i));
            // The age is counted from the order date, not from completion, so an old order
            // finished only yesterday is archived too.
            if (order && order->Finished() && std::floor(order->OrderDate()) <= limit)
                chosen << order;
        });
        // All the chosen orders go in one commit. When none qualify the result is 0 and the report
        // below is still shown.
        moved = moveOrders(chosen, true);
    }
    UiHooks().MessageDialog(QStringLiteral(u"%Zakończyłem przenoszenie.\r\nIlość przeniesionych zleceń: ") +
                            QString::number(moved) + QStringLiteral(u"\r\nIlość zleceń w głównej bazie: ") +
                            QString::number(orders.Count()) + QStringLiteral(u"\r\nIlość zleceń w archiwum: ") +
                            QString::number(WorkshopArchiveListOrError().Count()));
    return moved;
}

// ---- Registration -----------------------------------------------------------------------

void RegisterWarsztatClasses()
{
    // Called both from RegisterWarsztat and again from StartWorkshop, so the registration has to
    // bear being repeated.
    RegisterStreamClass(TZlecenieWarsztatowe::Class, kOrderStreamId);
    RegisterStreamClass(TSamochodWarsztatowy::Class, kCarStreamId);
}

// Makes the lists when the data layer starts. The tests for null keep existing lists on a repeated
// call; replacing them would destroy objects that others still point to.
void StartWorkshop()
{
    RegisterWarsztatClasses();
    TWorkshopLists &l = workshopLists();
    if (!l.Orders)
        l.Orders = tVqxList::CreateForKind(kWorkshopOrdersKind);
    // Ties the orders kind to the same scheme from the options that firstFreeOrderNumber uses, so
    // both number by one pattern.
    RegisterKindNumbering(kWorkshopOrdersKind, &TOpcje::NumerSerwis);
    if (!l.Archive)
        l.Archive = tVqxList::CreateForKind(kWorkshopArchiveKind);
    if (!l.Cars)
        l.Cars = tVqxList::CreateForKind(kCarsKind);
    InstallProgramTemplate(kDossierTemplate, kDossierTemplate);
}

// Drops the dictionaries and then the lists. Pointers and references obtained from the functions
// above are invalid afterwards, and the OrError functions raise until StartWorkshop runs again.
void FreeWorkshop()
{
    TWorkshopLists &l = workshopLists();
    for (auto &dictionary : l.Dictionaries)
        dictionary.reset();
    l.Orders.reset();
    l.Archive.reset();
    l.Cars.reset();
}

// Registers the classes at once but only hands over the start and release steps; the lists do not
// exist until the data layer runs StartWorkshop.
void RegisterWarsztat()
{
    RegisterWarsztatClasses();
    AddDataLayerStep(StartWorkshop, FreeWorkshop);
}
