/*
 * Carries a payment from its creation through storage, listing and editing to print. A maker
 * builds the concrete transfer, fills it completely and hands it to the current list, so
 * StartPrzelewyLists must have run before the first maker is called. Kinds are told apart by
 * dynamic_cast at run time, both when printing and when filtering. Two pieces of state are shared:
 * the pair of lists, and a non-owning pointer to the last transfer, which the destructor clears.
 */
#include "payments/Przelewy.h"

#include "core/DateTimeFormat.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/ClassRegistry.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "payments/PlatnosciPrint.h"
#include "payments/PrzelewForms.h"
#include "ui/InputBoxes.h"

#include <memory>

VQX_DEFINE_CLASS(TCustomPrzelew, tVqxBigItem)
VQX_DEFINE_CLASS(TPrzelew, TCustomPrzelew)
VQX_DEFINE_CLASS(TPrzelewZUS, TCustomPrzelew)
VQX_DEFINE_CLASS(TPrzelewLokator, TCustomPrzelew)
VQX_DEFINE_CLASS(TPrzelewPodatki, TCustomPrzelew)
VQX_DEFINE_CLASS(TPrzekazPocztowy, TPrzelew)

// The print references must never outlive the transfer they name.
TCustomPrzelew::~TCustomPrzelew()
{
    // The derived part is already destroyed here, so a dynamic_cast to TPrzelewZUS or
    // TPrzelewPodatki would give null; the pointer serves for comparing addresses.
    ForgetPrzelew(this);
    if (LastPrzelew() == this)
        SetLastPrzelew(nullptr);
}

namespace {
// Does not own the transfer; without the reset in the destructor it would dangle.
TCustomPrzelew *g_lastPrzelew = nullptr;
}

TCustomPrzelew *LastPrzelew() { return g_lastPrzelew; }
void SetLastPrzelew(TCustomPrzelew *przelew) { g_lastPrzelew = przelew; }

void TCustomPrzelew::LoadFromStream(tVqxStream &stream)
{
    // The read order must mirror SaveToStream: indexed fields, payer, recipient. Swapping the two
    // parties would exchange them in stored transfers without an error.
    tVqxBigItem::LoadFromStream(stream);
    ReadDane(Zleceniodawca, stream);
    ReadDane(Odbiorca, stream);
}

void TCustomPrzelew::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    WriteDane(Zleceniodawca, stream);
    WriteDane(Odbiorca, stream);
}

void TCustomPrzelew::GetStdDane(TvqxStdDane &dane) const
{
    // The ancestor fills the record first, because the lines below overwrite some of its fields.
    // An outgoing 100.00 is reported as -100.00, and the number is left empty.
    TVqxCustomCommonObject::GetStdDane(dane);
    dane.Dane = Odbiorca;
    dane.Kwota = -Amount();
    dane.Data = DocDate();
    dane.Numer.clear();
    dane.Dokument = QStringLiteral("przelew");
}

QString TCustomPrzelew::GetKrotkaNazwa() const
{
    // The result is markup, so free text such as the title is escaped; otherwise a "<" typed by
    // the user would be taken as a tag.
    return Format(u"%s - %s - <b>%s</b> - %s -> %s - %s",
                  {GetRodzajText(), FormatDateShort(DocDate()), MoneyToText(Amount()), EscapeMarkup(Zleceniodawca.ID),
                   EscapeMarkup(Odbiorca.ID), EscapeMarkup(Title())});
}

QString TCustomPrzelew::OpisHtmlDoListy() const
{
    return GetIconHtml() + u' ' +
           Format(u"%s - %s - <b>%s</b><br>%s<br>dla: <b>%s</b>, %s",
                  {GetRodzajText(), FormatDateShort(DocDate()), MoneyToText(Amount()), EscapeMarkup(Zleceniodawca.ID),
                   DaneShortHtml(Odbiorca), EscapeMarkup(Title())});
}

bool TCustomPrzelew::Edytuj()
{
    TvqxInputBoxResult r;
    InputBoxMulti(QStringLiteral("Popraw przelew"), QStringLiteral("Tytulem:"), Title(), QString(), QString(),
                  QString(), QString(), QStringLiteral("Data przelewu:"), DocDate(), QStringLiteral("Kwota:"), Amount(),
                  QStringLiteral(u"Drukuj kwotę:"), PrintAmount(), QStringLiteral(u"Drukuj datę:"), PrintDate(),
                  QStringLiteral("Planowany"), Planned(), r);
    if (!r.OK)
        return false;
    // Results come back by type and position: Bool1, Bool2 and Bool3 follow the order of the three
    // yes/no prompts above. A new prompt must keep both sides in step. Cancelling returns before
    // anything is changed.
    SetTitle(r.Text1);
    SetAmount(r.Kwota1);
    SetDocDate(r.Data);
    SetPrintAmount(r.Bool1);
    SetPrintDate(r.Bool2);
    SetPlanned(r.Bool3);
    Changed();
    return true;
}

void TCustomPrzelew::Drukuj()
{
    // The first three kinds are siblings, so their order is free. A postal order is a TPrzelew and
    // reaches the last branch. An object of none of these kinds leaves LastPrinted as it was.
    if (auto *zus = dynamic_cast<TPrzelewZUS *>(this))
        LastPrinted = PrintZusForm(zus);
    else if (auto *tax = dynamic_cast<TPrzelewPodatki *>(this))
        LastPrinted = PrintTaxForm(tax);
    else if (auto *tenant = dynamic_cast<TPrzelewLokator *>(this)) {
        // The title is composed anew at each print from the tenant fields and replaces the stored
        // one. The period puts lokRR before lokMM without padding: 7 and 3 give "OKRES: 7/3".
        tenant->SetTitle(FormatSafe(u"LOKAL: %s %s, OKRES: %d/%d, %s + FR %s",
                                    {tenant->lokNumerEw(), tenant->lokDodatkowe(), tenant->lokRR(), tenant->lokMM(),
                                     MoneyToTextDash(tenant->lokLokal()), MoneyToTextDash(tenant->lokFunduszRem())}));
        LastPrinted = PrintPrzelewStandardForm(this);
    } else if (auto *plain = dynamic_cast<TPrzelew *>(this))
        LastPrinted = plain->PrintStandardForm();
}

void TCustomPrzelew::CopyDataFrom(const tVqxObject *other)
{
    tVqxBigItem::CopyDataFrom(other);
    // The parties are not indexed fields, so the base call does not cover them. When other is not
    // a transfer, both parties stay unchanged.
    if (auto *source = dynamic_cast<const TCustomPrzelew *>(other)) {
        Zleceniodawca = source->Zleceniodawca;
        Odbiorca = source->Odbiorca;
    }
}

// Also the text for TPrzelew and the postal order, which do not override it.
QString TCustomPrzelew::GetRodzajText() const { return QStringLiteral("przelew"); }

QString TCustomPrzelew::GetIconHtml() const
{
    if (dynamic_cast<const TPrzelewZUS *>(this))
        return QStringLiteral("<IMG src=\"res://QB_PRZELEW_ZUS\" align=\"bottom\">");
    if (dynamic_cast<const TPrzelewPodatki *>(this))
        return QStringLiteral("<IMG src=\"res://QB_PRZELEW_PODATKI\" align=\"bottom\">");
    // Tenant transfers and postal orders get this general icon too.
    return QStringLiteral("<IMG src=\"res://QB_PRZELEW\" align=\"bottom\">");
}

bool TPrzelew::PrintStandardForm()
{
    // The postal order does not override this method, so it is picked out here and its form kind
    // plays no part in the choice.
    if (dynamic_cast<TPrzekazPocztowy *>(this))
        return PrintPostalOrder(*this);
    return PrintPrzelewStandardForm(this);
}

QString TPrzelewZUS::GetRodzajText() const { return QStringLiteral("ZUS"); }
QString TPrzelewLokator::GetRodzajText() const { return QStringLiteral("lokator"); }
QString TPrzelewPodatki::GetRodzajText() const { return QStringLiteral("podatki"); }

// ---------------------------------------------------------------------------

namespace {

// Both pointers are null before StartPrzelewyLists and after FreePrzelewyLists, so users of the
// two getters must expect null.
struct TPrzelewyLists {
    std::unique_ptr<tVqxList> Current, Archive;
};

TPrzelewyLists &lists()
{
    static TPrzelewyLists value;
    return value;
}

// Four adjacent bools are easy to swap unnoticed; the order matches the makers' parameters. The
// collective order, confirmed and return payment flags are not touched.
void setFlags(TCustomPrzelew &p, bool cashDeposit, bool printAmount, bool printDate, bool planned)
{
    p.SetCashDeposit(cashDeposit);
    p.SetPrintAmount(printAmount);
    p.SetPrintDate(printDate);
    p.SetPlanned(planned);
}

// The fields every maker sets first: the form kind and both parties.
template <class T> std::unique_ptr<T> made(int formKind, const TDane &payer, const TDane &recipient)
{
    auto p = std::make_unique<T>();
    p->SetFormKind(formKind);
    p->Zleceniodawca = payer;
    p->Odbiorca = recipient;
    return p;
}

// Title, date and amount.
void setMain(TCustomPrzelew &p, const QString &title, TDateTime date, Money amount)
{
    p.SetTitle(title);
    p.SetDocDate(date);
    p.SetAmount(amount);
}

// Must be a maker's last step, since adding journals the transfer and fields set afterwards would
// miss that entry.
template <class T> T *added(std::unique_ptr<T> p)
{
    tVqxList *list = PrzelewyList();
    if (!list)
        RaiseServiceUnavailable(u"przelewy");
    // The unique_ptr keeps ownership until Add returns, so an exception frees the transfer. After
    // release nothing here frees it, and the caller gets a plain pointer it must not delete.
    list->Add(p.get());
    return p.release();
}

} // namespace

void RegisterPrzelewyClasses()
{
    // The numbers run from 5550 to 5554 and continue at 5556; 5555 is not registered here.
    RegisterStreamClass(TCustomPrzelew::Class, 5550);
    RegisterStreamClass(TPrzelew::Class, 5551);
    RegisterStreamClass(TPrzelewZUS::Class, 5552);
    RegisterStreamClass(TPrzelewLokator::Class, 5553);
    RegisterStreamClass(TPrzelewPodatki::Class, 5554);
    RegisterStreamClass(TPrzekazPocztowy::Class, 5556);
}

void StartPrzelewyLists()
{
    // Registration precedes list creation, so the classes are known to a list that reads stored
    // transfers. A repeated call keeps existing lists.
    RegisterPrzelewyClasses();
    if (!lists().Current)
        lists().Current = tVqxList::CreateForKind(1);
    if (!lists().Archive)
        lists().Archive = tVqxList::CreateForKind(2);
}

void FreePrzelewyLists()
{
    lists().Current.reset();
    lists().Archive.reset();
}

tVqxList *PrzelewyList() { return lists().Current.get(); }
tVqxList *ArchiwumPrzelewowList() { return lists().Archive.get(); }

TPrzelew *NewPrzelew(int formKind, const TDane &payer, const TDane &recipient, const QString &title, TDateTime date,
                     Money amount, bool cashDeposit, bool printAmount, bool printDate, bool planned)
{
    auto p = made<TPrzelew>(formKind, payer, recipient);
    setMain(*p, title, date, amount);
    setFlags(*p, cashDeposit, printAmount, printDate, planned);
    return added(std::move(p));
}

TPrzelewZUS *NewPrzelewZUS(int formKind, const TDane &payer, TDateTime date, const QString &typIDuzup,
                           const QString &idUzup, const QString &typWplaty, const QString &nrDekl,
                           const QString &deklaracja, const QString &nrDecyzji, Money kwota51, Money kwota52,
                           Money kwota53, bool cashDeposit, bool printAmount, bool printDate, bool planned)
{
    // Only the name is filled in; the recipient's other fields keep their defaults.
    TDane zus;
    zus.Firma = QStringLiteral("ZUS");
    auto p = made<TPrzelewZUS>(formKind, payer, zus);
    p->SetzusTypIDuzup(typIDuzup);
    p->SetzusIDuzup(idUzup);
    p->SetzusTypWplaty(typWplaty);
    p->SetzusNrDekl(nrDekl);
    p->SetzusDeklaracja(deklaracja);
    p->SetzusNrDecyzji(nrDecyzji);
    p->SetzusKwota51(kwota51);
    p->SetzusKwota52(kwota52);
    p->SetzusKwota53(kwota53);
    // The total is derived once, here: parts of 300, 100 and 50 give 450. Later changes to a part
    // do not update it.
    p->SetAmount(kwota51 + kwota52 + kwota53);
    // Empty values still leave their separating spaces, and the three partial amounts go on a
    // second line.
    p->SetTitle(FormatSafe(u"%s %s %s %s %s %s %s\r\n51: %s, 52: %s, 53: %s",
                           {deklaracja, nrDekl, typWplaty, nrDecyzji, payer.NIP, typIDuzup, idUzup,
                            AmountWithStars(kwota51), AmountWithStars(kwota52), AmountWithStars(kwota53)}));
    p->SetDocDate(date);
    setFlags(*p, cashDeposit, printAmount, printDate, planned);
    return added(std::move(p));
}

TPrzelewPodatki *NewPrzelewPodatki(int formKind, const TDane &payer, const TDane &recipient, const QString &typID,
                                   const QString &id, const QString &formularz, const QString &zobowiazanie,
                                   const QString &okres, TDateTime date, Money amount, bool cashDeposit,
                                   bool printAmount, bool printDate, bool planned)
{
    auto p = made<TPrzelewPodatki>(formKind, payer, recipient);
    p->SetpodTypID(typID);
    p->SetpodID(id);
    p->SetpodFormularz(formularz);
    p->SetpodZobowiazanie(zobowiazanie);
    p->SetpodOkres(okres);
    // Form "PIT-4", period "03" and identifier "123" give "PIT-4 03 123"; the identifier type and
    // the liability text stay out of the title.
    p->SetTitle(formularz + u' ' + okres + u' ' + id);
    p->SetDocDate(date);
    p->SetAmount(amount);
    setFlags(*p, cashDeposit, printAmount, printDate, planned);
    return added(std::move(p));
}

TPrzekazPocztowy *NewPrzekazPocztowy(const TDane &sender, const TDane &addressee, const QString &title,
                                     TDateTime date, Money amount)
{
    auto p = made<TPrzekazPocztowy>(5, sender, addressee);
    setMain(*p, title, date, amount);
    // A postal order is thus a cash deposit with amount and date printed, and not planned.
    setFlags(*p, true, true, true, false);
    return added(std::move(p));
}

namespace {

// The conditions combine with AND, so a transfer must meet each one that is set.
bool passes(const TCustomPrzelew *p, const TPrzelewyFilter &f)
{
    if (!p)
        return false;
    if (f.PlannedOnly && !p->Planned())
        return false;
    if (f.ConfirmedOnly && !p->Confirmed())
        return false;
    // Tests only the planned flag; LastPrinted is not consulted.
    if (f.PrintedOnly && p->Planned())
        return false;
    // Both bounds are inclusive: a range of 100 to 200 keeps transfers dated exactly 100 and 200.
    if (f.DateFrom != 0 && p->DocDate() < f.DateFrom)
        return false;
    if (f.DateTo != 0 && p->DocDate() > f.DateTo)
        return false;
    // Postal orders pass OrdinaryOnly because they derive from TPrzelew. Setting two of these
    // flags lets nothing through, as no transfer belongs to two of the kinds.
    if ((f.OrdinaryOnly && !dynamic_cast<const TPrzelew *>(p)) ||
        (f.TaxOnly && !dynamic_cast<const TPrzelewPodatki *>(p)) ||
        (f.TenantOnly && !dynamic_cast<const TPrzelewLokator *>(p)) ||
        (f.ZusOnly && !dynamic_cast<const TPrzelewZUS *>(p)))
        return false;
    if (!f.TitleText.isEmpty() && !TextContains(f.TitleText, p->Title()))
        return false;
    // The party is searched as one row of text, so a match may come from any field that row
    // contains.
    if (!f.PayerText.isEmpty() && !TextContains(f.PayerText, DaneToTabRow(p->Zleceniodawca)))
        return false;
    if (!f.RecipientText.isEmpty() && !TextContains(f.RecipientText, DaneToTabRow(p->Odbiorca)))
        return false;
    return true;
}

} // namespace

qsizetype FilterPrzelewy(tVqxList *source, tVqxList *target, const TPrzelewyFilter &filter)
{
    if (!source || !target)
        return 0;
    // Source and target must be different lists, because the target is emptied before the source
    // is counted.
    target->Clear();
    const qsizetype count = source->Count();
    for (qsizetype i = 0; i < count; ++i) {
        // An item that is not a transfer becomes null here and is dropped by passes.
        auto *p = dynamic_cast<TCustomPrzelew *>(source->RawItem(i));
        if (!passes(p, filter))
            continue;
        // Inserting at the front reverses the source order: A, B, C becomes C, B, A. Dates are not
        // compared, so the result is newest first only if the source runs oldest first.
        if (filter.Backwards && target->Count() > 0)
            target->Insert(0, p);
        else
            target->Add(p);
    }
    return target->Count();
}
