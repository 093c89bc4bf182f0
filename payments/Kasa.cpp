/*
 * Keeps the firm's cash books: desks own one open report and an archive of closed ones, and
 * reports own their entries. A new entry goes through DodajWpis, which stamps it with position and
 * report number, appends it to the open report and recomputes the running balances; cancelling and
 * removing recompute them too. Closing a report moves it to the archive and carries its closing
 * balance into the next one. Changes in the open report travel up through its Desk pointer,
 * because that report sits in no list. The desks list exists only between StartKasaLists and
 * FreeKasaLists, and most functions here accept its absence.
 */
#include "payments/Kasa.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/ClassRegistry.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/VqxStream.h"
#include "data/DataLayerStartup.h"
#include "documents/DocumentsParts.h"
#include "payments/KasaDialogs.h"
#include "app/PrintTemplates.h"

VQX_DEFINE_CLASS(TWpisKasowy, TvqxGenericItem)
VQX_DEFINE_CLASS(TKP, TWpisKasowy)
VQX_DEFINE_CLASS(TKW, TWpisKasowy)
VQX_DEFINE_CLASS(TWplataBlankietowa, TWpisKasowy)
VQX_DEFINE_CLASS(TWyplataBlankietowa, TWpisKasowy)
VQX_DEFINE_CLASS(TRaportKasowy, tVqxBigItem)
VQX_DEFINE_CLASS(TKasa, tVqxBigItem)

namespace {

// Neither pointer owns its entry; ~TWpisKasowy and FreeKasaLists clear them.
TKP *g_lastKP = nullptr;
TKW *g_lastKW = nullptr;

// Returns a reference to the holder itself, so that StartKasaLists can fill it and FreeKasaLists
// can empty it. The function-local static is built on first use, whatever the order in which other
// units initialise.
std::unique_ptr<tVqxList> &kasaList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Marks the desks list changed (the editors' OK).
void markDesksChanged()
{
    // There is no list before StartKasaLists or after FreeKasaLists; an edit made then has nothing
    // to mark.
    if (tVqxList *list = KasaList())
        list->MarkModified();
}

} // namespace

TKP *LastKP() { return g_lastKP; }
TKW *LastKW() { return g_lastKW; }
void SetLastKP(TKP *kp) { g_lastKP = kp; }
void SetLastKW(TKW *kw) { g_lastKW = kw; }

QString ZewnetrznyDowodMessage()
{
    return QStringLiteral(u"Operacja kasowa została wykonana na podstawie innego, zewnętrznego dowodu księgowego.");
}

// ---- Entries ------------------------------------------------------------------

// The last-recorded references must never outlive the entry they name.
TWpisKasowy::~TWpisKasowy()
{
    // The test compares addresses as base pointers. A dynamic_cast to TKP would fail here, since
    // by the time the base destructor runs the object is no longer a TKP. A null reference never
    // equals this.
    if (static_cast<TWpisKasowy *>(g_lastKP) == this)
        g_lastKP = nullptr;
    if (static_cast<TWpisKasowy *>(g_lastKW) == this)
        g_lastKW = nullptr;
}

// The reads must mirror SaveToStream step by step. Both parties have the same type, so swapping
// them would go unnoticed and exchange cashier and client.
void TWpisKasowy::LoadFromStream(tVqxStream &stream)
{
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Kasjer, stream);
    ReadDane(Klient, stream);
}

void TWpisKasowy::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Kasjer, stream);
    WriteDane(Klient, stream);
}

// Kwota is signed: a receipt of 100,00 gives 100,00 and a payment of 40,00 gives -40,00, because
// each class overrides only one of Wplaty and Wyplaty. Cancellation is not considered here.
void TWpisKasowy::GetStdDane(TvqxStdDane &dane) const
{
    TVqxCustomCommonObject::GetStdDane(dane);
    dane.Dane = Klient;
    dane.Kwota = Wplaty() - Wyplaty();
    dane.Data = DocDate();
    dane.Numer = Number();
    dane.Dokument = IsReceipt() ? QStringLiteral(u"KP wpłata") : QStringLiteral(u"KW wypłata");
}

QString TWpisKasowy::GetKrotkaNazwa() const
{
    QString word;
    if (IsReceipt())
        word = QStringLiteral(u"Wpłata");
    else if (IsPayment())
        word = QStringLiteral(u"Wypłata");
    else
        return QStringLiteral("-");
    return Number().isEmpty() ? word : word + u' ' + Number();
}

QString TWpisKasowy::OpisHtmlDoListy() const
{
    return Format(u"%s: %s za %s, %s", {EscapeMarkup(Number()), EscapeMarkup(DaneDisplayName(Klient)),
                                       EscapeMarkup(TitleLine(1)), MoneyToText(GetSignedAmount())});
}

// The order of the cells fixes their grid columns, and sums[7] and sums[8] belong to the seventh
// and eighth cells. A column inserted before them means moving those indices as well.
void TWpisKasowy::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const QString right = QStringLiteral("<right>");
    // A zero amount gives an empty cell, so a receipt row shows nothing under payments and the
    // other way round.
    auto bold = [](Money m) { return m == Money() ? QString() : QStringLiteral("<right><b>") + MoneyToText(m) + QStringLiteral("</b>"); };
    QStringList cells;
    // The title is escaped first and its line breaks replaced afterwards; in the reverse order the
    // inserted br tags would be escaped too.
    cells << right + QString::number(ReportNumber()) << right + QString::number(Position())
          << right + EscapeMarkup(CashPlanCode()) << GetKindCode() << EscapeMarkup(Number()) << FormatDateShort(DocDate())
          << bold(Wplaty()) << bold(Wyplaty()) << right + MoneyHtmlCell(RunningBalance()) << EscapeMarkup(Klient.ID)
          << EscapeMarkup(DaneDisplayName(Klient)) << EscapeMarkup(Klient.Adres) << EscapeMarkup(Klient.Kod)
          << EscapeMarkup(Klient.Miasto) << EscapeMarkup(Klient.NIP)
          << EscapeMarkup(GetTitleText()).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // Done once the cells are complete, so the whole row is passed for striking out.
    if (Cancelled())
        StrikeOutLines(cells);
    // The list counts from 0 and the grid cells from 1; column 0 is left alone.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    if (!Cancelled()) {
        sums[7] = sums[7] + Wplaty();
        sums[8] = sums[8] + Wyplaty();
    }
}

bool TWpisKasowy::Edytuj()
{
    if (!EditWpisKasowy(*this))
        return false;
    markDesksChanged();
    return true;
}

void TWpisKasowy::Drukuj() { Wydrukuj(); }

bool TWpisKasowy::Wydrukuj()
{
    // The class itself is tested because IsReceipt and IsPayment are also true for the blank-form
    // classes, which have no document to print here.
    const bool ours = dynamic_cast<const TKP *>(this) || dynamic_cast<const TKW *>(this);
    if (!ours || External())
        RaiseError(ZewnetrznyDowodMessage());
    GetOrCreateCurrentUser();
    QStringList fields;
    // FillStdPola clears the list, so CO can only be added after it.
    FillStdPola(fields);
    fields << (IsReceipt() ? QStringLiteral("CO=KP") : QStringLiteral("CO=KW"));
    const QString mask = IsReceipt() ? QStringLiteral("wzorzec_kp*.vqx") : QStringLiteral("wzorzec_kw*.vqx");
    return PrintTemplateCopies(this, GetKrotkaNazwa(), mask, 1, fields);
}

void TWpisKasowy::FillStdPola(QStringList &strings) const
{
    strings.clear();
    AddDaneStdPola(strings, QStringLiteral("KASJER"), Kasjer, false, false, false);
    AddDaneStdPola(strings, QStringLiteral("KLIENT"), Klient, false, false, false);
    strings << QStringLiteral("NAZWA=") + EscapeMarkup(GetKrotkaNazwa());
    strings << QStringLiteral("DATA=") + FormatDateLong(DocDate());
    for (int i = 1; i <= 5; ++i)
        strings << QStringLiteral("KWOTA%1=").arg(i) + MoneyToText(LineAmount(i));
    // The printed amount carries no sign: a payment of 40,00 prints as 40,00, in figures and in
    // words, since Wyplaty is used and not GetSignedAmount.
    const Money amount = IsReceipt() ? Wplaty() : Wyplaty();
    strings << QStringLiteral("KWOTA=") + MoneyToText(amount);
    strings << QStringLiteral(u"KWOTA-SŁOWNIE=") + AmountInWords(amount);
    // A position or report number of 0 means not assigned yet and prints as an empty value instead
    // of 0.
    strings << QStringLiteral("POZYCJA=") + (Position() ? QString::number(Position()) : QString());
    strings << QStringLiteral("RAPORT=") + (ReportNumber() ? QString::number(ReportNumber()) : QString());
    for (int i = 1; i <= 5; ++i)
        if (LineAmount(i) != Money() || !TitleLine(i).isEmpty())
            strings << QStringLiteral("JEST%1=TAK").arg(i);
    strings << QStringLiteral("NUMER=") + EscapeMarkup(Number());
    for (int i = 1; i <= 5; ++i)
        strings << QStringLiteral(u"TYTUŁEM%1=").arg(i) + EscapeMarkup(TitleLine(i));
    strings << QStringLiteral("PLAN=") + EscapeMarkup(CashPlanCode());
    if (Cancelled())
        strings << QStringLiteral("ANULOWANY=TAK");
}

void TWpisKasowy::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    // The parties lie outside the generic record, so the base copy does not bring them. A source
    // that is not a cash entry leaves both as they were.
    if (auto *source = dynamic_cast<const TWpisKasowy *>(other)) {
        Kasjer = source->Kasjer;
        Klient = source->Klient;
    }
}

// The base class counts as zero on both sides. Each derived class overrides one side only, which
// lets the report totals add Wplaty and Wyplaty without asking for the class.
Money TWpisKasowy::Wplaty() const { return Money(); }
Money TWpisKasowy::Wyplaty() const { return Money(); }
QString TWpisKasowy::GetRodzajText() const { return QStringLiteral("-"); }
QString TWpisKasowy::GetKindCode() const { return QStringLiteral("-"); }

QString TWpisKasowy::GetTitleText() const
{
    QString text = TitleLine(1);
    for (int i = 2; i <= 5; ++i)
        if (!TitleLine(i).isEmpty())
            text += QStringLiteral("\r\n") + TitleLine(i);
    return text;
}

// Takes no account of cancellation, so the balance loops of the report test Cancelled() before
// calling it.
Money TWpisKasowy::GetSignedAmount() const
{
    if (IsReceipt())
        return Wplaty();
    if (IsPayment())
        return -Wyplaty();
    return Money();
}

Money TWpisKasowy::AmountsTotal() const
{
    Money sum;
    for (int i = 1; i <= 5; ++i)
        sum = sum + LineAmount(i);
    return sum;
}

Money TKP::Wplaty() const { return AmountsTotal(); }
// An outside operation is shown by a plain word, because no KP was issued for it; GetKindCode
// still answers "KP" in both cases. TKW follows the same pattern.
QString TKP::GetRodzajText() const { return External() ? QStringLiteral(u"wpłata") : QStringLiteral("KP"); }
QString TKP::GetKindCode() const { return QStringLiteral("KP"); }
Money TKW::Wyplaty() const { return AmountsTotal(); }
QString TKW::GetRodzajText() const { return External() ? QStringLiteral(u"wypłata") : QStringLiteral("KW"); }
QString TKW::GetKindCode() const { return QStringLiteral("KW"); }
Money TWplataBlankietowa::Wplaty() const { return AmountsTotal(); }
QString TWplataBlankietowa::GetRodzajText() const { return QStringLiteral(u"WPŁ"); }
QString TWplataBlankietowa::GetKindCode() const { return QStringLiteral(u"WPŁ"); }
Money TWyplataBlankietowa::Wyplaty() const { return AmountsTotal(); }
QString TWyplataBlankietowa::GetRodzajText() const { return QStringLiteral(u"WYPŁ"); }
QString TWyplataBlankietowa::GetKindCode() const { return QStringLiteral(u"WYPŁ"); }

// ---- Reports ------------------------------------------------------------------

TRaportKasowy::TRaportKasowy() = default;
TRaportKasowy::~TRaportKasowy() = default;

void TRaportKasowy::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    LoadNestedList(m_wpisy, stream, this);
}

void TRaportKasowy::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    // Goes through Wpisy() and not m_wpisy, so a report that never had an entry still writes an
    // empty list body, which LoadFromStream expects to find.
    Wpisy().SaveToStream(stream);
}

// NoteChangeOf runs even while notifications are suppressed; only the passing on to the desk or
// the list is held back. The open report must go through Desk, as it belongs to no list. Once
// archived its Desk is null and the base class takes over.
void TRaportKasowy::Changed()
{
    NoteChangeOf(this);
    if (SuppressChanged)
        return;
    if (Desk)
        Desk->Changed();
    else
        tVqxBigItem::Changed();
}

bool TRaportKasowy::Edytuj()
{
    if (!EditRaportKasowy(*this))
        return false;
    markDesksChanged();
    return true;
}

QString TRaportKasowy::OpisHtmlDoListy() const
{
    const Money closing = GetClosingBalance();
    return Format(u"Raport %s nr %d od %s (%s) do %s (%s)",
                  {EscapeMarkup(Name()), Number(), FormatDateShort(OpeningDate()), MoneyToText(OpeningBalance()),
                   FormatDateShort(ClosingDate()), MoneyToText(closing)});
}

// The list is created on first use, even from const methods, hence the mutable member and the
// const_cast. It is given this report as its owner, which is the link RaportOfWpis follows back
// from an entry.
tVqxList &TRaportKasowy::Wpisy() const
{
    if (!m_wpisy)
        m_wpisy = std::make_unique<tVqxList>(const_cast<TRaportKasowy *>(this));
    return *m_wpisy;
}

// Gives nullptr for an item that is not a cash entry; the loops below test for it.
TWpisKasowy *TRaportKasowy::Wpis(qsizetype index) const
{
    return dynamic_cast<TWpisKasowy *>(Wpisy().RawItem(index));
}

Money TRaportKasowy::GetReceiptsTotal() const
{
    Money sum;
    const qsizetype n = Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i)
        if (const TWpisKasowy *w = Wpis(i); w && !w->Cancelled())
            sum = sum + w->Wplaty();
    return sum;
}

Money TRaportKasowy::GetPaymentsTotal() const
{
    Money sum;
    const qsizetype n = Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i)
        if (const TWpisKasowy *w = Wpis(i); w && !w->Cancelled())
            sum = sum + w->Wyplaty();
    return sum;
}

// Computes the same final figure as RecalcRunningBalances but stores nothing, so it can serve
// descriptions of a const report.
Money TRaportKasowy::GetClosingBalance() const
{
    Money balance = OpeningBalance();
    const qsizetype n = Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i)
        if (const TWpisKasowy *w = Wpis(i); w && !w->Cancelled())
            balance = balance + w->GetSignedAmount();
    return balance;
}

// With an opening balance of 100,00, a receipt of 50,00, a cancelled payment of 30,00 and a
// payment of 20,00, the entries get 150,00, 150,00 and 130,00, and 130,00 is returned. The result
// depends on list order, not on dates or positions.
Money TRaportKasowy::RecalcRunningBalances()
{
    Money balance = OpeningBalance();
    const qsizetype n = Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i) {
        TWpisKasowy *w = Wpis(i);
        if (!w)
            continue;
        if (!w->Cancelled())
            balance = balance + w->GetSignedAmount();
        // Only a differing balance is written, so a pass that alters nothing calls no setter. This
        // matters because collectReport runs the recalculation for a mere listing.
        if (w->RunningBalance() != balance)
            w->SetRunningBalance(balance);
    }
    return balance;
}

QString TRaportKasowy::GetTitleText() const
{
    return Format(u"Raport %s nr %d od %s do %s",
                  {Name(), Number(), FormatDateShort(OpeningDate()), FormatDateShort(ClosingDate())});
}

// The closing balance is derived from the two totals, for instance 100,00 + 50,00 - 20,00 =
// 130,00. It agrees with GetClosingBalance as long as an entry class has an amount on one side
// only.
QString TRaportKasowy::GetSummaryText() const
{
    const Money receipts = GetReceiptsTotal();
    const Money payments = GetPaymentsTotal();
    return Format(u"Saldo początkowe: %s · Wpłaty: %s · Wypłaty: %s · Saldo końcowe: %s",
                  {MoneyToText(OpeningBalance()), MoneyToText(receipts), MoneyToText(payments),
                   MoneyToText(OpeningBalance() + receipts - payments)});
}

// Cancelled entries count too, since they keep their positions. Positions 1, 2 and 4 give 5,
// although there are three entries. Three entries without positions (all 0) give 4, because the
// entry count is the lower bound.
qint32 TRaportKasowy::NextPosition() const
{
    qint32 highest = 0;
    const qsizetype n = Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i)
        if (const TWpisKasowy *w = Wpis(i))
            highest = std::max(highest, w->Position());
    return std::max<qint32>(highest, qint32(n)) + 1;
}

// ---- Desks --------------------------------------------------------------------

TKasa::TKasa() : m_raport(std::make_unique<TRaportKasowy>())
{
    // From construction on, the desk has a report that knows its desk; RaportBiezacy dereferences
    // m_raport without a check and relies on this.
    m_raport->Desk = this;
}

TKasa::~TKasa() = default;

void TKasa::LoadFromStream(tVqxStream &stream)
{
    tVqxBigItem::LoadFromStream(stream);
    // Filling the report could otherwise announce changes through Desk and mark a desk as modified
    // merely because it was read.
    m_raport->SuppressChanged = 1;
    // Read into the existing object, not a new one, so its Desk pointer stays valid.
    m_raport->LoadFromStream(stream);
    m_raport->SuppressChanged = 0;
    LoadNestedList(m_archiwum, stream, this);
    ReadDane(Kasjer, stream);
}

void TKasa::SaveToStream(tVqxStream &stream) const
{
    tVqxBigItem::SaveToStream(stream);
    m_raport->SaveToStream(stream);
    Archiwum().SaveToStream(stream);
    WriteDane(Kasjer, stream);
}

bool TKasa::Edytuj()
{
    if (!EditKasa(*this))
        return false;
    markDesksChanged();
    return true;
}

QString TKasa::OpisHtmlDoListy() const
{
    QString text = Name().isEmpty() ? QStringLiteral("(bez nazwy)") : EscapeMarkup(Name());
    const QString cashier = DaneDisplayName(Kasjer);
    if (!cashier.isEmpty())
        text += QStringLiteral(": ") + EscapeMarkup(cashier);
    return text;
}

tVqxList &TKasa::Archiwum() const
{
    if (!m_archiwum)
        m_archiwum = std::make_unique<tVqxList>(const_cast<TKasa *>(this));
    return *m_archiwum;
}

// The order matters: the balance is taken while the report is still the current one, and the
// successor is complete before the old report is released. Closing report 7 at 130,00 opens report
// 8 at 130,00.
TRaportKasowy &TKasa::ZamknijRaport(bool showDialog)
{
    TRaportKasowy *closed = m_raport.get();
    closed->RecalcRunningBalances();
    // One reading of the clock serves both reports, so the closing and the next opening moment are
    // identical.
    const TDateTime now = Now();
    const Money closing = closed->GetClosingBalance();
    auto next = std::make_unique<TRaportKasowy>();
    next->SetOpeningDate(now);
    next->SetOpeningBalance(closing);
    next->SetNumber(closed->Number() + 1);
    closed->SetClosed(true);
    closed->SetClosingDate(now);
    // From here on the report answers to the archive list; with Desk still set, its changes would
    // bypass that list.
    closed->Desk = nullptr;
    // Ownership passes to the archive. Until the next line m_raport is null, so nothing in between
    // may call RaportBiezacy.
    Archiwum().Add(m_raport.release());
    m_raport = std::move(next);
    m_raport->Desk = this;
    Changed();
    if (showDialog)
        m_raport->Edytuj();
    return *m_raport;
}

void TKasa::CheckCanClose() const
{
    if (Closed())
        RaiseError(QStringLiteral(u"Ta kasa jest już zamknięta!\r\n") + OpisHtmlDoListy());
    if (Current())
        RaiseError(QStringLiteral(u"Nie możesz zamknąć bieżącej kasy! Utwórz nową kasę, uczyń ją bieżącą, a dopiero "
                                  u"potem będziesz mógł zamknąć tę kasę!"));
}

// The last report stays in place as the current one, marked closed; it is not archived and gets no
// successor, so RaportBiezacy works for a closed desk too.
void TKasa::Zamknij()
{
    CheckCanClose();
    m_raport->SetClosed(true);
    // A date already entered is kept. The report gets the moment, the desk below only the day.
    if (m_raport->ClosingDate() == 0)
        m_raport->SetClosingDate(Now());
    SetClosed(true);
    if (ClosingDate() == 0)
        SetClosingDate(Today());
    Changed();
}

// ---- The list and the unit functions ------------------------------------------

void RegisterKasaClasses()
{
    // The numbers identify the classes in stored data, so a changed number would break the reading
    // of existing files. RegisterKasaParts and StartKasaLists both call this, so the same pairs
    // are registered repeatedly.
    RegisterStreamClass(TKasa::Class, 8482);
    RegisterStreamClass(TRaportKasowy::Class, 8483);
    RegisterStreamClass(TWpisKasowy::Class, 8484);
    RegisterStreamClass(TKP::Class, 8485);
    RegisterStreamClass(TKW::Class, 8486);
    RegisterStreamClass(TWplataBlankietowa::Class, 8487);
    RegisterStreamClass(TWyplataBlankietowa::Class, 8488);
}

tVqxList *KasaList() { return kasaList().get(); }

void StartKasaLists()
{
    RegisterKasaClasses();
    // A second start keeps the list already in use, with its desks.
    if (!kasaList())
        kasaList() = tVqxList::CreateForKind(5);
}

void FreeKasaLists()
{
    // Freeing entries already clears references to them through the destructor; the two lines
    // below cover an entry held outside the list.
    kasaList().reset();
    g_lastKP = nullptr;
    g_lastKW = nullptr;
}

// The report numbering starts at 1 here and ZamknijRaport continues it. Without a current user the
// cashier stays empty.
std::unique_ptr<TKasa> NewKasa()
{
    auto kasa = std::make_unique<TKasa>();
    kasa->SetOpeningDate(Today());
    if (tVqxItem *user = GetCurrentUser())
        kasa->Kasjer = user->Dane;
    TRaportKasowy &r = kasa->RaportBiezacy();
    r.SetNumber(1);
    r.SetOpeningDate(Now());
    return kasa;
}

TKasa *DefaultKasa()
{
    tVqxList *list = KasaList();
    if (!list)
        RaiseInternalError(QStringLiteral("3021"), QStringLiteral("Kasy/Init"));
    const qsizetype n = list->Count();
    auto at = [list](qsizetype i) { return dynamic_cast<TKasa *>(list->RawItem(i)); };
    TKasa *chosen = nullptr;
    // Once a desk is chosen, the later searches are skipped. A closed desk still bearing the mark
    // is passed over here and loses the mark in the last loop.
    for (qsizetype i = 0; i < n && !chosen; ++i)
        if (TKasa *k = at(i); k && k->Current() && !k->Closed())
            chosen = k;
    if (!chosen) {
        if (auto *k = dynamic_cast<TKasa *>(list->GetCurrent()); k && !k->Closed())
            chosen = k;
    }
    for (qsizetype i = 0; i < n && !chosen; ++i)
        if (TKasa *k = at(i); k && !k->Closed())
            chosen = k;
    if (!chosen) {
        std::unique_ptr<TKasa> made = NewKasa();
        // The address is kept before release() hands the desk to the list, which owns it from then
        // on.
        chosen = made.get();
        list->Add(made.release());
    }
    // The count is read afresh instead of using n, so that a desk added just above is reached and
    // marked.
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        if (TKasa *k = at(i))
            k->SetCurrent(k == chosen);
    return chosen;
}

// The desk should be in the list: the loop clears the mark on the others but sets it only on a
// desk it meets there.
void UstawJakoBiezaca(TKasa &kasa)
{
    if (kasa.Closed())
        RaiseError(QStringLiteral(u"Ta kasa jest zamknięta!\r\n") + kasa.OpisHtmlDoListy());
    tVqxList *list = KasaList();
    if (!list)
        return;
    for (qsizetype i = 0; i < list->RawCount(); ++i)
        if (auto *k = dynamic_cast<TKasa *>(list->RawItem(i)))
            k->SetCurrent(k == &kasa);
}

// The strings carry plain pointers to the desks, so they must be refilled once a desk is freed.
int FillKasyStrings(TStringsWithObjects &strings, bool includeClosed)
{
    strings.clear();
    tVqxList *list = KasaList();
    if (!list)
        return 0;
    const qsizetype n = list->Count();
    for (qsizetype i = 0; i < n; ++i)
        if (auto *k = dynamic_cast<TKasa *>(list->RawItem(i)); k && (includeClosed || !k->Closed()))
            strings.append({k->OpisHtmlDoListy(), k});
    return int(strings.size());
}

int FillRaportyStrings(TKasa *kasa, TStringsWithObjects &strings)
{
    strings.clear();
    if (!kasa)
        return 0;
    // The open report comes first, so index 0 is the current report whenever a desk is given.
    strings.append({QStringLiteral(u"- bieżący: ") + kasa->RaportBiezacy().OpisHtmlDoListy(), &kasa->RaportBiezacy()});
    tVqxList &archive = kasa->Archiwum();
    for (qsizetype i = 0; i < archive.RawCount(); ++i)
        if (auto *r = dynamic_cast<TRaportKasowy *>(archive.RawItem(i)))
            strings.append({QStringLiteral("Archiwum: ") + r->OpisHtmlDoListy(), r});
    return int(strings.size());
}

namespace {

// The texts are held by reference, so a filter must not outlive the strings it was built from;
// CollectWpisyKasowe uses it only within its own call.
struct TWpisFilter {
    TDateTime From, To;
    const QString &Number, &Client, &Title;
    bool IncludeCancelled;

    bool Passes(const TWpisKasowy &w) const
    {
        if (w.Cancelled() && !IncludeCancelled)
            return false;
        const TDateTime d = w.DocDate();
        // Both limits are inclusive: an entry dated exactly From or To passes.
        if ((From != 0 && d < From) || (To != 0 && d > To))
            return false;
        if (!Number.isEmpty() && !TextContains(Number, w.Number()))
            return false;
        if (!Title.isEmpty() && !TextContains(Title, w.GetTitleText()))
            return false;
        if (!Client.isEmpty() && !TextContains(Client, DaneToTabRow(w.Klient)))
            return false;
        return true;
    }
};

// Balances are recomputed over the whole report before filtering. A filtered listing therefore
// shows the true balance after each entry, including the effect of entries it leaves out.
void collectReport(tVqxList &target, TRaportKasowy &raport, const TWpisFilter &filter)
{
    raport.RecalcRunningBalances();
    const qsizetype n = raport.Wpisy().RawCount();
    for (qsizetype i = 0; i < n; ++i)
        if (TWpisKasowy *w = raport.Wpis(i); w && filter.Passes(*w))
            target.AddRaw(w);
}

void collectDesk(tVqxList &target, TKasa &kasa, const TWpisFilter &filter)
{
    collectReport(target, kasa.RaportBiezacy(), filter);
    tVqxList &archive = kasa.Archiwum();
    for (qsizetype i = 0; i < archive.RawCount(); ++i)
        if (auto *r = dynamic_cast<TRaportKasowy *>(archive.RawItem(i)))
            collectReport(target, *r, filter);
}

} // namespace

// A given report takes precedence over the desk. Closed desks are left out only when neither is
// given; passing a closed desk explicitly still lists its entries.
qsizetype CollectWpisyKasowe(tVqxList &target, TKasa *kasa, TRaportKasowy *raport, TDateTime from, TDateTime to,
                             const QString &numberText, const QString &clientText, const QString &titleText,
                             bool includeCancelled)
{
    target.ClearQuiet();
    const TWpisFilter filter{from, to, numberText, clientText, titleText, includeCancelled};
    if (raport)
        collectReport(target, *raport, filter);
    else if (kasa)
        collectDesk(target, *kasa, filter);
    else if (tVqxList *list = KasaList()) {
        const qsizetype n = list->Count();
        for (qsizetype i = 0; i < n; ++i)
            if (auto *k = dynamic_cast<TKasa *>(list->RawItem(i)); k && !k->Closed())
                collectDesk(target, *k, filter);
    }
    return target.RawCount();
}

// An entry not yet in a list, or in a list whose owner is not a report, has no report. AnulujWpis
// then skips the balances and UsunWpis does nothing.
TRaportKasowy *RaportOfWpis(const TWpisKasowy &wpis)
{
    if (!wpis.OwnerList || !wpis.OwnerList->Owner)
        return nullptr;
    return dynamic_cast<TRaportKasowy *>(wpis.OwnerList->Owner->AsObject());
}

// Expects a non-null entry and takes it over; the returned pointer is only a view of what the
// report now owns. The position is asked for before the entry is added, since NextPosition also
// counts the entries present.
TWpisKasowy *DodajWpis(TKasa &kasa, std::unique_ptr<TWpisKasowy> wpis)
{
    TRaportKasowy &r = kasa.RaportBiezacy();
    wpis->SetPosition(r.NextPosition());
    wpis->SetReportNumber(r.Number());
    TWpisKasowy *added = wpis.get();
    r.Wpisy().Add(wpis.release());
    r.RecalcRunningBalances();
    kasa.Changed();
    return added;
}

// The mark must be set before the recalculation, which passes over cancelled entries. In a report
// running 150,00 then 130,00, cancelling the payment of 20,00 brings the last balance back to
// 150,00. Amounts and position stay on the entry.
void AnulujWpis(TWpisKasowy &wpis)
{
    if (wpis.Cancelled())
        RaiseError(QStringLiteral(u"Ten wpis jest już anulowany!\r\n") + wpis.OpisHtmlDoListy());
    wpis.SetCancelled(true);
    if (TRaportKasowy *r = RaportOfWpis(wpis))
        r->RecalcRunningBalances();
    wpis.Changed();
}

// Only a cancelled entry may go, so removal never alters the balances of those remaining.
void UsunWpis(TWpisKasowy &wpis)
{
    if (!wpis.Cancelled())
        RaiseError(QStringLiteral(u"Ten wpis nie został jeszcze anulowany!\r\n") + wpis.OpisHtmlDoListy());
    TRaportKasowy *r = RaportOfWpis(wpis);
    if (!r)
        return;
    // Remove gives ownership back and RetireObject takes it over, so the caller must not use its
    // reference to the entry afterwards.
    std::unique_ptr<TVqxPersistent> removed = r->Wpisy().Remove(&wpis);
    r->RecalcRunningBalances();
    if (removed)
        RetireObject(std::move(removed));
}

void RegisterKasaParts()
{
    RegisterKasaClasses();
    // The start and release steps are registered as a pair, so the list is created and freed along
    // with the data layer and not at this moment.
    AddDataLayerStep([] { StartKasaLists(); }, [] { FreeKasaLists(); });
    TDocumentsServices &s = DocumentsServices();
    // The service calls LastKP each time it is asked, so it gives the receipt recorded last at
    // that moment, or nullptr once that entry is freed.
    s.LastKP.Register([]() -> tVqxObject * { return LastKP(); });
    s.LastKW.Register([]() -> tVqxObject * { return LastKW(); });
    RegisterKasaDialogs();
}
