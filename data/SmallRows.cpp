/*
 * Turns the generic fields of small rows into grid lines and input boxes, and makes, sums, moves
 * and removes such rows in their lists. An edit takes one path: the getters fill a
 * TInputBoxRequest, the UI hook shows it, and only a confirmed answer goes back through the
 * setters, followed by Changed. Drawing writes the cells and the totals under the same one-based
 * column numbers. Sums over a list pick their rows by type, so other kinds of entry are passed
 * over. A new object belongs to a unique_ptr until the list has taken it.
 */
#include "data/SmallRows.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/PartyRecord.h"
#include "data/Services.h"

#include <QFileInfo>

// The second argument is the C++ base class; TWplata names TRata here, not tVqxMikroItem.
VQX_DEFINE_CLASS(TRata, tVqxMikroItem)
VQX_DEFINE_CLASS(TWplata, TRata)
VQX_DEFINE_CLASS(TTowarUsluga, tVqxMikroItem)
VQX_DEFINE_CLASS(TSkladnik, tVqxMikroItem)
VQX_DEFINE_CLASS(TDokument, tVqxMikroItem)
VQX_DEFINE_CLASS(TObiekt, tVqxMikroItem)
VQX_DEFINE_CLASS(TsavZdarzenie, tVqxMikroItem)

void RegisterSmallRowClasses()
{
    // The numbers do not follow the order of the definitions above: TWplata is defined second but
    // has 725. Take a number from its own line, never by counting.
    RegisterStreamClass(TRata::Class, 721);
    RegisterStreamClass(TDokument::Class, 722);
    RegisterStreamClass(TSkladnik::Class, 723);
    RegisterStreamClass(TObiekt::Class, 724);
    RegisterStreamClass(TWplata::Class, 725);
    RegisterStreamClass(TTowarUsluga::Class, 726);
    RegisterStreamClass(TsavZdarzenie::Class, 727);
}

namespace {

const QString kUnitsList = QStringLiteral("Towary-JM.dat");

// Puts text in unchanged behind the markup, so a text from data has to go through EscapeMarkup
// before it gets here; the same holds for Bold.
QString Right(const QString &text) { return QStringLiteral("<p align=\"alRight\"></>") + text; }

QString Bold(const QString &text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

// Text from data, safe inside cell markup.

QString OkIfSet(bool flag) { return flag ? QStringLiteral("OK") : QString(); }

// A row without a parent gives the empty text, which TSkladnik::SetSgRow tests for so as not to
// show "()".
QString ParentShortName(const TVqxCommonObject &row)
{
    const TVqxCommonObject *parent = row.GetParent();
    return parent ? parent->GetKrotkaNazwa() : QString();
}

// The first cell goes to column 1, not 0. For an instalment the amount is cells[2], written to
// column 3, and its total is therefore sums[3]; putting a cell in the middle of a list means
// renumbering the AddSum calls after it.
void WriteCells(TRowWriter &row, const QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
}

// There is no range check: column must be a valid index of TGridSums.
void AddSum(TGridSums &sums, int column, Money amount) { sums[size_t(column)] += amount; }

// Counts are kept as Money too, so that a column counting rows and a column adding amounts can
// share one TGridSums; each counted row adds 1.
const Money kOne = Money::FromInteger(1);

// The text of an editable list of the input box: what is typed, else the
// entry chosen.
QString ListText(const TInputBoxResult &result, const TInputBoxRequest &request, int index)
{
    // Typed text wins over the entry chosen. With entries "szt" and "kg", an empty text and chosen
    // entry 1, the result is "kg"; with "m" typed it is "m", whatever is chosen.
    const size_t i = size_t(index);
    if (!result.ListText[i].isEmpty())
        return result.ListText[i];
    // An index of -1 (no choice) or one past the end gives the empty text instead of reading
    // outside the entries.
    const int chosen = result.ItemIndex[i];
    return chosen >= 0 && chosen < request.ListEntries[i].size() ? request.ListEntries[i].at(chosen) : QString();
}

// An editable list preset with text (and its entry chosen when it has one).
void PresetList(TInputBoxRequest &request, int index, const QString &caption, const QStringList &entries,
                const QString &text)
{
    const size_t i = size_t(index);
    request.ListCaption[i] = caption;
    request.ListEntries[i] = entries;
    request.ListText[i] = text;
    // A text that is not among the entries gives -1: it is still shown as typed, with no entry
    // chosen. ListText accepts that index.
    request.ListIndex[i] = int(entries.indexOf(text));
}

QStringList VatRateChoices()
{
    // The box deals in texts, not codes: the rate codes for goods are turned into texts here, and
    // TTowarUsluga::Edytuj turns the answer back with CheckedVatRateText.
    QStringList rates;
    for (Money code : VatRateCodes(TVatRateUse::Goods))
        rates << VatRateText(code);
    return rates;
}

// Calls f for every entry of list that is a Row.
template <class Row, class F> void ForEachRow(tVqxList *list, F f)
{
    if (!list)
        return;
    // The count is taken once, so rows that f appends are not visited; RawCount is asked again at
    // each step, so a list that shrinks meanwhile is not read past its end. The cast skips null
    // entries and other classes but accepts derived ones: a walk for TRata also visits TWplata.
    const qsizetype n = list->Count();
    for (qsizetype i = 0; i < n && i < list->RawCount(); ++i)
        if (auto *row = dynamic_cast<Row *>(list->RawItem(i)))
            f(*row);
}

// A mark not asked for is ignored, not required to be absent: needCash alone also accepts a
// payment marked both cash and card. With all three false every payment passes.
bool HasMarks(const TWplata &w, bool needCash, bool needCard, bool needTransfer)
{
    return (!needCash || w.Cash()) && (!needCard || w.Card()) && (!needTransfer || w.Transfer());
}

} // namespace

// ---------------------------------------------------------------------------
// TRata

void TRata::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool paid = Paid();
    QStringList cells{Right(QString::number(Number())),
                      OkIfSet(paid),
                      Right(MoneyToText(Amount())),
                      FormatDueDate(paid, RowDate()),
                      EscapeMarkup(Title()),
                      ParentShortName(*this)};
    if (Cancelled()) {
        // StrikeOutLines changes the cells in place, so it has to run before they are written.
        StrikeOutLines(cells);
        WriteCells(row, cells);
        return;
    }
    WriteCells(row, cells);
    if (paid)
        AddSum(sums, 2, kOne);
    AddSum(sums, 3, Amount());
}

bool TRata::Edytuj()
{
    // Tested before the box is built, so a cancelled instalment is refused before the user types
    // anything. The box has no field for the cancelled flag, so editing leaves it as it was.
    if (Cancelled())
        RaiseError(QStringLiteral("Rata jest anulowana!"));
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Rata");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = Title();
    r.IntCaption[0] = QStringLiteral("Numer");
    r.Int[0] = Number();
    r.BoolCaption[0] = QStringLiteral(u"Zapłacono");
    r.Bool[0] = Paid();
    r.AmountCaption[0] = QStringLiteral("Kwota");
    // Money travels to the box and back as whole units, 10000 to 1.00 (12.50 is 125000), so an
    // amount left alone returns exactly as it was, without rounding.
    r.Amount[0] = Amount().Units();
    r.DateCaption = QStringLiteral("Data");
    r.Date = RowDate();
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = Notes();
    const TInputBoxResult res = UiHooks().InputBox(r);
    // Nothing has been stored up to here, so cancelling leaves the row as it was and Changed is
    // not called.
    if (!res.OK)
        return false;
    SetTitle(res.Text[0]);
    SetNumber(res.Int[0]);
    SetPaid(res.Bool[0]);
    SetAmount(Money::FromUnits(res.Amount[0]));
    SetRowDate(res.Date);
    SetNotes(res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TWplata

void TWplata::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool cash = Cash();
    const bool card = Card();
    const bool transfer = Transfer();
    // Transfer is tested before card because both share column 3 and the cell has room for one
    // letter.
    WriteCells(row, {Right(MoneyToText(Amount())), cash ? QStringLiteral("G") : QString(),
                     transfer ? QStringLiteral("P") : card ? QStringLiteral("K") : QString(),
                     FormatDateShort(RowDate()), EscapeMarkup(Title())});
    AddSum(sums, 1, Amount());
    if (cash)
        AddSum(sums, 2, kOne);
    if (card)
        AddSum(sums, 3, kOne);
    if (transfer)
        AddSum(sums, 3, kOne);
}

// The instalment's box cannot serve a payment: TRata::Edytuj tests flag 1 as cancelled, and in a
// payment flag 1 means card, so a card payment would be refused.
bool TWplata::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Wpłata");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = Title();
    r.AmountCaption[0] = QStringLiteral("Kwota");
    r.Amount[0] = Amount().Units();
    r.DateCaption = QStringLiteral("Data");
    r.Date = RowDate();
    r.BoolCaption[0] = QStringLiteral(u"Gotówka");
    r.Bool[0] = Cash();
    r.BoolCaption[1] = QStringLiteral(u"Karta płatnicza");
    r.Bool[1] = Card();
    r.BoolCaption[2] = QStringLiteral("Przelew");
    r.Bool[2] = Transfer();
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = Notes();
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    // Has to be worked out before the setters run; after them the getters would return the new
    // values and the comparison would always find them equal.
    const bool same = res.Text[0] == Title() && res.Amount[0] == Amount().Units() && res.Date == RowDate() &&
                      res.Bool[0] == Cash() && res.Bool[1] == Card() && res.Bool[2] == Transfer() &&
                      res.Text[1] == Notes();
    SetTitle(res.Text[0]);
    SetAmount(Money::FromUnits(res.Amount[0]));
    SetRowDate(res.Date);
    SetCash(res.Bool[0]);
    SetCard(res.Bool[1]);
    SetTransfer(res.Bool[2]);
    SetNotes(res.Text[1]);
    // Confirming the box without a change keeps the mark, so the payment still counts as recorded
    // by the document. A change to any field shown, even only the notes, makes it the user's.
    if (!same)
        SetRecordedByMark(false);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TTowarUsluga

Money TTowarUsluga::Value() const { return MoneyProduct(Price(), Quantity(), kStepGrosz); }

void TTowarUsluga::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    // The total adds the value already rounded for the cell, so a column agrees with the figures
    // shown: three lines of 0.335 show 0.34 each and add up to 1.02, where rounding their exact
    // sum would give 1.01. SumTowarUsluga adds the same rounded values.
    const Money value = Value();
    WriteCells(row, {Service() ? QStringLiteral("U") : QString(), Right(CurrToStrShort(Quantity())),
                     EscapeMarkup(Unit()), Right(PriceToText(Price())), Right(Bold(MoneyToText(value))),
                     VatRateText(VatRate()), EscapeMarkup(Name())});
    AddSum(sums, 5, value);
}

bool TTowarUsluga::Edytuj()
{
    const QStringList units = Services().TextListEntries(kUnitsList);
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Towar lub usługa");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = Name();
    // List 1 holds the unit and list 2 the VAT rate; the same indexes are used when the answer is
    // read, in the loop that shows the box again and in the setters.
    PresetList(r, 1, QStringLiteral("#Jednostka miary"), units, Unit());
    r.BoolCaption[0] = QStringLiteral(u"Usługa");
    r.Bool[0] = Service();
    PresetList(r, 2, QStringLiteral("#Stawka VAT"), VatRateChoices(), VatRateText(VatRate()));
    r.AmountCaption[0] = QStringLiteral(u"#Ilość");
    r.Amount[0] = Quantity().Units();
    r.AmountCaption[1] = QStringLiteral("Cena");
    r.Amount[1] = Price().Units();
    r.Prompt[1] = QStringLiteral("Kod");
    r.Text[1] = Code();
    r.Prompt[2] = QStringLiteral("PKWiU");
    r.Text[2] = Pkwiu();
    // Both are declared outside the loop because the setters after it need the last answer and the
    // rate read from it.
    TInputBoxResult res;
    Money rate;
    // Left only by cancelling, by a rate that can be read, or by an exception other than
    // EConvertError. The row is untouched until then, so a refused attempt stores nothing.
    for (;;) {
        res = UiHooks().InputBox(r);
        if (!res.OK)
            return false;
        // A rate no rule reads is named and the box shown again with what
        // was typed, never stored as the basic rate.
        try {
            rate = CheckedVatRateText(ListText(res, r, 2));
            break;
        } catch (const EConvertError &refused) {
            UiHooks().MessageDialog(refused.Message());
        }
        // Carries over the kinds of field this box uses. A field of another kind added to the box,
        // such as a date, must be copied here too, or a refused rate would reset it to the row's
        // stored value.
        r.Text = res.Text;
        r.Bool = res.Bool;
        r.Amount = res.Amount;
        // Caption and entries are handed back unchanged; only the text and the chosen index are
        // new. ListText is evaluated before PresetList writes, so it still reads the request that
        // was shown.
        for (int list : {1, 2})
            PresetList(r, list, r.ListCaption[size_t(list)], r.ListEntries[size_t(list)], ListText(res, r, list));
    }
    SetName(res.Text[0]);
    SetUnit(ListText(res, r, 1));
    SetService(res.Bool[0]);
    SetVatRate(rate);
    SetQuantity(Money::FromUnits(res.Amount[0]));
    SetPrice(Money::FromUnits(res.Amount[1]));
    SetCode(res.Text[1]);
    SetPkwiu(res.Text[2]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TSkladnik

Money TSkladnik::Value() const
{
    // (c3 + c0 × c1 / 100) × (100 + c2) / 100, in units: every term over
    // 100 % = 10^6 units, so the whole is one exact fraction rounded once.
    constexpr __int128 kHundredPercent = 1000000;
    // Both products are made in 128 bits: kHundredPercent already is, and the cast widens the
    // second. With a fixed 10.00 and 5 % of 200.00, this is 100000 × 1000000 + 2000000 × 50000 =
    // 200000000000.
    const __int128 base =
        FixedAmount().Units() * kHundredPercent + static_cast<__int128>(BaseAmount().Units()) * RatePercent().Units();
    // With a mark-up of 10 % the figures above give 200000000000 × 1100000 / 10^12 = 220000 units,
    // or 22.00. Rounding midway would change results: 5 % of 0.10 is 0.005, which a mark-up of 100
    // % makes 0.01, while rounding first would give 0.02.
    return RoundMoneyExact(base, kHundredPercent + MarkupPercent().Units(), kHundredPercent * kHundredPercent,
                           kStepGrosz);
}

void TSkladnik::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const Money value = Value();
    // Tests the amount, not the text, because a zero amount still has a text such as one ending in
    // " %". The text is built before the call either way.
    const auto ifSet = [](Money amount, const QString &text) { return amount == Money() ? QString() : Right(text); };
    QString title = EscapeMarkup(Title());
    if (title.isEmpty()) {
        const QString parent = ParentShortName(*this);
        if (!parent.isEmpty())
            title = QLatin1Char('(') + parent + QLatin1Char(')');
    }
    WriteCells(row, {ifSet(RatePercent(), CurrToStrShort(RatePercent()) + QStringLiteral(" %")),
                     ifSet(BaseAmount(), MoneyToText(BaseAmount())),
                     ifSet(MarkupPercent(), CurrToStrShort(MarkupPercent()) + QStringLiteral(" %")),
                     ifSet(value, MoneyToText(value)), title});
    AddSum(sums, 1, RatePercent());
    AddSum(sums, 4, value);
}

bool TSkladnik::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Składnik");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = Title();
    r.AmountCaption[0] = QStringLiteral("Stawka kwotowa");
    r.Amount[0] = FixedAmount().Units();
    r.AmountCaption[1] = QStringLiteral("Od kwoty");
    r.Amount[1] = BaseAmount().Units();
    r.AmountCaption[2] = QStringLiteral("#Stawka %");
    r.Amount[2] = RatePercent().Units();
    r.IntCaption[0] = QStringLiteral(u"Zwyżka/zniżka %");
    r.Int[0] = int(RoundHalfUp(MarkupPercent().Value()));
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = Notes();
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetTitle(res.Text[0]);
    SetFixedAmount(Money::FromUnits(res.Amount[0]));
    SetBaseAmount(Money::FromUnits(res.Amount[1]));
    SetRatePercent(Money::FromUnits(res.Amount[2]));
    // The mark-up is edited in whole per cent, so it comes back through FromInteger, not FromUnits
    // like the other amounts: -5 is stored as -50000 units, a discount of 5 %.
    SetMarkupPercent(Money::FromInteger(res.Int[0]));
    SetNotes(res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TDokument

QString TDokument::OpisHtmlDoListy() const
{
    // Only the texts from data are escaped; the <br> between name and content belongs to the
    // format and must stay markup.
    return FormatSafe(u"%s %s: %s<br>%s", {FormatDateShort(NoteDate()), EscapeMarkup(Number()), EscapeMarkup(Name()),
                                           EscapeMarkup(Content())});
}

void TDokument::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool approved = Approved();
    QStringList cells{EscapeMarkup(Number()), FormatDateShort(NoteDate()), OkIfSet(approved), EscapeMarkup(Name())};
    // Unlike a cancelled instalment, a cancelled note does not return early: when it is also
    // approved it is struck out and still counted in sums[3].
    if (Cancelled())
        StrikeOutLines(cells);
    WriteCells(row, cells);
    if (approved)
        AddSum(sums, 3, kOne);
}

bool TDokument::Edytuj()
{
    if (Cancelled())
        RaiseError(QStringLiteral("Dokument jest anulowany!"));
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Dokument");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = Name();
    r.Prompt[1] = QStringLiteral(u"Treść");
    r.Text[1] = Content();
    r.DateCaption = QStringLiteral("Data");
    r.Date = NoteDate();
    r.BoolCaption[0] = QStringLiteral("Zatwierdzony");
    r.Bool[0] = Approved();
    r.Prompt[2] = QStringLiteral("Numer");
    r.Text[2] = Number();
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetName(res.Text[0]);
    SetContent(res.Text[1]);
    SetNoteDate(res.Date);
    SetApproved(res.Bool[0]);
    SetNumber(res.Text[2]);
    Changed();
    return true;
}

void TDokument::Drukuj()
{
    QStringList lines{QStringLiteral("<titlefont>") + Name() + QStringLiteral("</font><hr>")};
    // A date of 0 means none, and the line is left out. The closing <left> puts the alignment
    // back, so the content does not stay on the right.
    if (NoteDate() != 0)
        lines << QStringLiteral("<right>") + FormatDateLong(NoteDate()) + QStringLiteral("<br><left>");
    lines << Content();
    Services().PrintLetter(Dane, Number(), lines.join(QStringLiteral("\r\n")));
}

void TDokument::CopyFrom(const tVqxMikroItem *other)
{
    // Copies the generic fields first. The addressee lies outside them, so it needs the step
    // below.
    tVqxMikroItem::CopyFrom(other);
    const auto *note = dynamic_cast<const TDokument *>(other);
    // The cast gives null for a row of another class, which then leaves the addressee alone.
    // Copying a note onto itself or from one with an equal addressee does not call Changed here.
    if (note && note != this && !(note->Dane == Dane)) {
        Dane = note->Dane;
        Changed();
    }
}

void TDokument::LoadFromStream(tVqxStream &stream)
{
    // Must read in the order SaveToStream writes, the small row and then the addressee; with the
    // two swapped, each would be read from the other's bytes.
    tVqxMikroItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
}

void TDokument::SaveToStream(tVqxStream &stream) const
{
    tVqxMikroItem::SaveToStream(stream);
    WriteDane(Dane, stream);
}

// ---------------------------------------------------------------------------
// TObiekt

void TObiekt::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    WriteCells(row, {Right(MoneyToText(Value())), EscapeMarkup(Name())});
    AddSum(sums, 1, Value());
}

bool TObiekt::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Obiekt");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = Name();
    r.AmountCaption[0] = QStringLiteral(u"Wartość");
    r.Amount[0] = Value().Units();
    r.Prompt[1] = QStringLiteral("Opis");
    r.Text[1] = Description();
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetName(res.Text[0]);
    SetValue(Money::FromUnits(res.Amount[0]));
    SetDescription(res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// Making rows

std::unique_ptr<TWplata> NewWplata(const TWplataFields &fields)
{
    // Sets just these six fields; notes, the cash document's fields and the RecordedByMark flag
    // stay as a new row has them. The row is in no list yet and belongs to the caller.
    auto w = std::make_unique<TWplata>();
    w->SetTitle(fields.Title);
    w->SetAmount(fields.Amount);
    w->SetRowDate(fields.Date);
    w->SetCash(fields.Cash);
    w->SetCard(fields.Card);
    w->SetTransfer(fields.Transfer);
    return w;
}

std::unique_ptr<TWplata> NewWplata(const QString &title, Money amount, TDateTime date, bool cash, bool card,
                                   bool transfer)
{
    // Filled by position, so the arguments must follow the order in which TWplataFields declares
    // its members. The three flags are all bool: swapping two would still compile.
    return NewWplata(TWplataFields{title, amount, date, cash, card, transfer});
}

std::unique_ptr<TTowarUsluga> NewTowarUsluga(const TTowarUslugaFields &fields)
{
    // Service is not among the fields, so a line made here keeps a new row's value for it until
    // SetService is called.
    auto t = std::make_unique<TTowarUsluga>();
    t->SetName(fields.Name);
    t->SetPkwiu(fields.Pkwiu);
    t->SetUnit(fields.Unit);
    t->SetCode(fields.Code);
    t->SetPrice(fields.Price);
    t->SetQuantity(fields.Quantity);
    t->SetVatRate(fields.VatRate);
    return t;
}

std::unique_ptr<TTowarUsluga> NewTowarUsluga(const QString &name, const QString &code, const QString &unit,
                                             const QString &pkwiu, Money price, Money quantity, Money vatRate)
{
    // The order is the struct's (name, code, unit, pkwiu), not that of the setters above. Four
    // texts and three Money values stand side by side, so the compiler would not notice a swap.
    return NewTowarUsluga(TTowarUslugaFields{name, code, unit, pkwiu, price, quantity, vatRate});
}

// ---------------------------------------------------------------------------
// Sums and texts

QString WplatyText(tVqxList *list, bool needCash, bool needCard, bool needTransfer)
{
    QStringList lines;
    ForEachRow<TWplata>(list, [&](const TWplata &w) {
        if (HasMarks(w, needCash, needCard, needTransfer))
            lines << FormatSafe(u"%s: %s", {FormatDateShort(w.RowDate()), MoneyToText(w.Amount())});
    });
    // CR LF stands between lines only: no payment gives the empty text and one payment gives a
    // line without a break.
    return lines.join(QStringLiteral("\r\n"));
}

Money SumWplaty(tVqxList *list, bool needCash, bool needCard, bool needTransfer)
{
    Money sum;
    // Uses the same test as WplatyText, so for equal arguments the sum is that of the payments
    // listed there.
    ForEachRow<TWplata>(list, [&](const TWplata &w) {
        if (HasMarks(w, needCash, needCard, needTransfer))
            sum += w.Amount();
    });
    return sum;
}

Money SumTowarUsluga(tVqxList *list)
{
    Money sum;
    ForEachRow<TTowarUsluga>(list, [&](const TTowarUsluga &t) { sum += t.Value(); });
    return sum;
}

Money SumRowsByFlag(tVqxList *list, bool skipPaid)
{
    Money sum;
    // Through the instalment's names, which the payments share (amount c0,
    // paid b0, cancelled b1).
    ForEachRow<TRata>(list, [&](const TRata &row) {
        // For instalments of 100 paid, 50 unpaid and 30 cancelled, the sum is 50 with skipPaid and
        // 150 without.
        if (!row.Cancelled() && !(skipPaid && row.Paid()))
            sum += row.Amount();
    });
    return sum;
}

// ---------------------------------------------------------------------------
// Row operations

void MoveItemUpDown(tVqxList *list, tVqxObject *item, bool up)
{
    if (!list || !item)
        return;
    const qsizetype at = list->IndexOf(item);
    if (at < 0)
        return;
    // In a list of three, moving up from place 0 or down from place 2 does nothing: neither branch
    // is taken, and Move never gets a place outside the list.
    if (up && at > 0)
        list->Move(at, at - 1);
    else if (!up && at < list->Count() - 1)
        list->Move(at, at + 1);
}

bool ConfirmAndRemove(tVqxList &list, tVqxObject *item, std::unique_ptr<TVqxPersistent> *removed)
{
    // Casting a null item gives null, so the name is simply empty, and the error below can still
    // be put together for it.
    const auto *common = dynamic_cast<const TVqxCustomCommonObject *>(item);
    const QString shortName = common ? common->GetKrotkaNazwa() : QString();
    // Checked before the question, so the user is not asked to confirm a removal that cannot
    // happen.
    if (!item || list.IndexOf(item) < 0)
        RaiseError(QStringLiteral(u"Nie można usunąć: obiekt nie znajduje się na liście!\r\n") + shortName +
                   QStringLiteral("\r\n") + list.FileName);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć ten element?\r\n") + shortName +
                                 QStringLiteral("\r\nz listy: ") + QFileInfo(list.FileName).fileName()))
        return false;
    std::unique_ptr<TVqxPersistent> taken = list.Remove(item);
    // Remove hands over ownership, so the object must go somewhere. Moving it into removed frees
    // whatever that pointer held before.
    if (removed)
        *removed = std::move(taken);
    else
        RetireObject(std::move(taken));
    return true;
}

bool EditAndAdd(tVqxList &list, std::unique_ptr<TVqxCommonObject> object)
{
    // Refused before Edytuj, so the user does not fill in a box whose result could not be added.
    if (list.IsWorkList())
        throw EvqxException(QStringLiteral(u"Lista robocza nie może przyjąć nowego obiektu."));
    // A null object gives false without a box. On cancel the unique_ptr frees the object as the
    // function returns.
    if (!object || !object->Edytuj())
        return false;
    // Add takes a plain pointer, so the unique_ptr keeps the object during the call; releasing it
    // beforehand would leak the object if Add threw before taking it.
    TVqxCommonObject *raw = object.get();
    try {
        list.Add(raw);
    } catch (...) {
        // OwnerList tells who has the object after a failure. If it is this list, the unique_ptr
        // must let go or the object would be freed twice; otherwise it still owns the object and
        // frees it.
        if (raw->OwnerList == &list)
            object.release(); // the list took it before the failure
        throw;
    }
    object.release();
    return true;
}

bool CopyEditAndAdd(tVqxList &list, std::unique_ptr<TVqxCommonObject> object, const tVqxObject *source)
{
    if (!object)
        return false;
    // Copied before the edit, so the box opens with the source's data and the user's changes are
    // not overwritten.
    object->CopyDataFrom(source);
    return EditAndAdd(list, std::move(object));
}
