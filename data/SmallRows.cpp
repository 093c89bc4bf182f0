#include "data/SmallRows.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyRecord.h"
#include "data/Services.h"

#include <QFileInfo>

VQX_DEFINE_CLASS(TRata, tVqxMikroItem)
VQX_DEFINE_CLASS(TWplata, TRata)
VQX_DEFINE_CLASS(TTowarUsluga, tVqxMikroItem)
VQX_DEFINE_CLASS(TSkladnik, tVqxMikroItem)
VQX_DEFINE_CLASS(TDokument, tVqxMikroItem)
VQX_DEFINE_CLASS(TObiekt, tVqxMikroItem)
VQX_DEFINE_CLASS(TsavZdarzenie, tVqxMikroItem)

void RegisterSmallRowClasses()
{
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

QString Right(const QString &text) { return QStringLiteral("<p align=\"alRight\"></>") + text; }

QString Bold(const QString &text) { return QStringLiteral("<b>") + text + QStringLiteral("</b>"); }

// Text from data, safe inside cell markup.

QString OkIfSet(bool flag) { return flag ? QStringLiteral("OK") : QString(); }

QString ParentShortName(const TVqxCommonObject &row)
{
    const TVqxCommonObject *parent = row.GetParent();
    return parent ? parent->GetKrotkaNazwa() : QString();
}

void WriteCells(TRowWriter &row, const QStringList &cells)
{
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
}

void AddSum(TGridSums &sums, int column, Money amount) { sums[size_t(column)] += amount; }

const Money kOne = Money::FromInteger(1);

// The text of an editable list of the input box: what is typed, else the
// entry chosen.
QString ListText(const TInputBoxResult &result, const TInputBoxRequest &request, int index)
{
    const size_t i = size_t(index);
    if (!result.ListText[i].isEmpty())
        return result.ListText[i];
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
    request.ListIndex[i] = int(entries.indexOf(text));
}

QStringList VatRateChoices()
{
    QStringList rates;
    for (int code : {22, 7, 3, 0, kVatExempt, kVatNotSubject})
        rates << VatRateText(Money::FromInteger(code));
    return rates;
}

// Calls f for every entry of list that is a Row.
template <class Row, class F> void ForEachRow(tVqxList *list, F f)
{
    if (!list)
        return;
    const qsizetype n = list->Count();
    for (qsizetype i = 0; i < n && i < list->RawCount(); ++i)
        if (auto *row = dynamic_cast<Row *>(list->RawItem(i)))
            f(*row);
}

bool HasMarks(const TWplata &w, bool needCash, bool needCard, bool needTransfer)
{
    return (!needCash || w.GetBool(0)) && (!needCard || w.GetBool(1)) && (!needTransfer || w.GetBool(2));
}

} // namespace

// ---------------------------------------------------------------------------
// TRata

void TRata::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool paid = GetBool(0);
    QStringList cells{Right(QString::number(GetInt(0))),
                      OkIfSet(paid),
                      Right(MoneyToText(GetCurr(0))),
                      FormatDueDate(paid, GetDate(0)),
                      EscapeMarkup(GetStr(0)),
                      ParentShortName(*this)};
    if (GetBool(1)) {
        StrikeOutLines(cells);
        WriteCells(row, cells);
        return;
    }
    WriteCells(row, cells);
    if (paid)
        AddSum(sums, 2, kOne);
    AddSum(sums, 3, GetCurr(0));
}

bool TRata::Edytuj()
{
    if (GetBool(1))
        RaiseError(QStringLiteral("Rata jest anulowana!"));
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Rata");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = GetStr(0);
    r.IntCaption[0] = QStringLiteral("Numer");
    r.Int[0] = GetInt(0);
    r.BoolCaption[0] = QStringLiteral(u"Zapłacono");
    r.Bool[0] = GetBool(0);
    r.AmountCaption[0] = QStringLiteral("Kwota");
    r.Amount[0] = GetCurr(0).Units();
    r.DateCaption = QStringLiteral("Data");
    r.Date = GetDate(0);
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = GetStr(1);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetInt(0, res.Int[0]);
    SetBool(0, res.Bool[0]);
    SetCurr(0, Money::FromUnits(res.Amount[0]));
    SetDate(0, res.Date);
    SetStr(1, res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TWplata

void TWplata::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool cash = GetBool(0);
    const bool card = GetBool(1);
    const bool transfer = GetBool(2);
    WriteCells(row, {Right(MoneyToText(GetCurr(0))), cash ? QStringLiteral("G") : QString(),
                     transfer ? QStringLiteral("P") : card ? QStringLiteral("K") : QString(),
                     FormatDateShort(GetDate(0)), EscapeMarkup(GetStr(0))});
    AddSum(sums, 1, GetCurr(0));
    if (cash)
        AddSum(sums, 2, kOne);
    if (card)
        AddSum(sums, 3, kOne);
    if (transfer)
        AddSum(sums, 3, kOne);
}

bool TWplata::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Wpłata");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = GetStr(0);
    r.AmountCaption[0] = QStringLiteral("Kwota");
    r.Amount[0] = GetCurr(0).Units();
    r.DateCaption = QStringLiteral("Data");
    r.Date = GetDate(0);
    r.BoolCaption[0] = QStringLiteral("Gotowka");
    r.Bool[0] = GetBool(0);
    r.BoolCaption[1] = QStringLiteral(u"Karta płatnicza");
    r.Bool[1] = GetBool(1);
    r.BoolCaption[2] = QStringLiteral("Przelew");
    r.Bool[2] = GetBool(2);
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = GetStr(1);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetCurr(0, Money::FromUnits(res.Amount[0]));
    SetDate(0, res.Date);
    SetBool(0, res.Bool[0]);
    SetBool(1, res.Bool[1]);
    SetBool(2, res.Bool[2]);
    SetStr(1, res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TTowarUsluga

Money TTowarUsluga::Value() const { return MoneyProduct(GetCurr(0), GetCurr(1), kStepGrosz); }

void TTowarUsluga::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const Money value = Value();
    WriteCells(row, {GetBool(0) ? QStringLiteral("U") : QString(), Right(CurrToStrShort(GetCurr(1))), EscapeMarkup(GetStr(2)),
                     Right(PriceToText(GetCurr(0))), Right(Bold(MoneyToText(value))), VatRateText(GetCurr(2)),
                     EscapeMarkup(GetStr(0))});
    AddSum(sums, 5, value);
}

bool TTowarUsluga::Edytuj()
{
    const QStringList units = Services().TextListEntries(kUnitsList);
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Towar lub usługa");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = GetStr(0);
    PresetList(r, 1, QStringLiteral("#Jednostka miary"), units, GetStr(2));
    r.BoolCaption[0] = QStringLiteral(u"Usługa");
    r.Bool[0] = GetBool(0);
    PresetList(r, 2, QStringLiteral("#Stawka VAT"), VatRateChoices(), VatRateText(GetCurr(2)));
    r.AmountCaption[0] = QStringLiteral(u"#Ilość");
    r.Amount[0] = GetCurr(1).Units();
    r.AmountCaption[1] = QStringLiteral("Cena");
    r.Amount[1] = GetCurr(0).Units();
    r.Prompt[1] = QStringLiteral("Kod");
    r.Text[1] = GetStr(3);
    r.Prompt[2] = QStringLiteral("PKWiU");
    r.Text[2] = GetStr(1);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetStr(2, ListText(res, r, 1));
    SetBool(0, res.Bool[0]);
    SetCurr(2, VatRateFromText(ListText(res, r, 2)));
    SetCurr(1, Money::FromUnits(res.Amount[0]));
    SetCurr(0, Money::FromUnits(res.Amount[1]));
    SetStr(3, res.Text[1]);
    SetStr(1, res.Text[2]);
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
    const __int128 base =
        GetCurr(3).Units() * kHundredPercent + static_cast<__int128>(GetCurr(0).Units()) * GetCurr(1).Units();
    return RoundMoneyExact(base, kHundredPercent + GetCurr(2).Units(), kHundredPercent * kHundredPercent, kStepGrosz);
}

void TSkladnik::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const Money value = Value();
    const auto ifSet = [](Money amount, const QString &text) { return amount == Money() ? QString() : Right(text); };
    QString title = EscapeMarkup(GetStr(0));
    if (title.isEmpty()) {
        const QString parent = ParentShortName(*this);
        if (!parent.isEmpty())
            title = QLatin1Char('(') + parent + QLatin1Char(')');
    }
    WriteCells(row, {ifSet(GetCurr(1), CurrToStrShort(GetCurr(1)) + QStringLiteral(" %")),
                     ifSet(GetCurr(0), MoneyToText(GetCurr(0))),
                     ifSet(GetCurr(2), CurrToStrShort(GetCurr(2)) + QStringLiteral(" %")),
                     ifSet(value, MoneyToText(value)), title});
    AddSum(sums, 1, GetCurr(1));
    AddSum(sums, 4, value);
}

bool TSkladnik::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral(u"Składnik");
    r.Prompt[0] = QStringLiteral(u"Tytułem");
    r.Text[0] = GetStr(0);
    r.AmountCaption[0] = QStringLiteral("Stawka kwotowa");
    r.Amount[0] = GetCurr(3).Units();
    r.AmountCaption[1] = QStringLiteral("Od kwoty");
    r.Amount[1] = GetCurr(0).Units();
    r.AmountCaption[2] = QStringLiteral("#Stawka %");
    r.Amount[2] = GetCurr(1).Units();
    r.IntCaption[0] = QStringLiteral(u"Zwyżka/zniżka %");
    r.Int[0] = int(RoundHalfUp(GetCurr(2).Value()));
    r.Prompt[1] = QStringLiteral("Uwagi");
    r.Text[1] = GetStr(1);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetCurr(3, Money::FromUnits(res.Amount[0]));
    SetCurr(0, Money::FromUnits(res.Amount[1]));
    SetCurr(1, Money::FromUnits(res.Amount[2]));
    SetCurr(2, Money::FromInteger(res.Int[0]));
    SetStr(1, res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// TDokument

QString TDokument::OpisHtmlDoListy() const
{
    return FormatSafe(u"%s %s: %s<br>%s", {FormatDateShort(GetDate(0)), EscapeMarkup(GetStr(3)), EscapeMarkup(GetStr(0)), EscapeMarkup(GetStr(1))});
}

void TDokument::SetSgRow(TRowWriter &row, TGridSums &sums) const
{
    const bool approved = GetBool(1);
    QStringList cells{EscapeMarkup(GetStr(3)), FormatDateShort(GetDate(0)), OkIfSet(approved), EscapeMarkup(GetStr(0))};
    if (GetBool(0))
        StrikeOutLines(cells);
    WriteCells(row, cells);
    if (approved)
        AddSum(sums, 3, kOne);
}

bool TDokument::Edytuj()
{
    if (GetBool(0))
        RaiseError(QStringLiteral("Dokument jest anulowany!"));
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Dokument");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = GetStr(0);
    r.Prompt[1] = QStringLiteral(u"Treść");
    r.Text[1] = GetStr(1);
    r.DateCaption = QStringLiteral("Data");
    r.Date = GetDate(0);
    r.BoolCaption[0] = QStringLiteral("Zatwierdzony");
    r.Bool[0] = GetBool(1);
    r.Prompt[2] = QStringLiteral("Numer");
    r.Text[2] = GetStr(3);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetStr(1, res.Text[1]);
    SetDate(0, res.Date);
    SetBool(1, res.Bool[0]);
    SetStr(3, res.Text[2]);
    Changed();
    return true;
}

void TDokument::Drukuj()
{
    QStringList lines{QStringLiteral("<titlefont>") + GetStr(0) + QStringLiteral("</font><hr>")};
    if (GetDate(0) != 0)
        lines << QStringLiteral("<right>") + FormatDateLong(GetDate(0)) + QStringLiteral("<br><left>");
    lines << GetStr(1);
    Services().PrintLetter(Dane, GetStr(3), lines.join(QStringLiteral("\r\n")));
}

void TDokument::CopyFrom(const tVqxMikroItem *other)
{
    tVqxMikroItem::CopyFrom(other);
    const auto *note = dynamic_cast<const TDokument *>(other);
    if (note && note != this && !(note->Dane == Dane)) {
        Dane = note->Dane;
        Changed();
    }
}

void TDokument::LoadFromStream(tVqxStream &stream)
{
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
    WriteCells(row, {Right(MoneyToText(GetCurr(0))), EscapeMarkup(GetStr(0))});
    AddSum(sums, 1, GetCurr(0));
}

bool TObiekt::Edytuj()
{
    TInputBoxRequest r;
    r.Caption = QStringLiteral("Obiekt");
    r.Prompt[0] = QStringLiteral("Nazwa");
    r.Text[0] = GetStr(0);
    r.AmountCaption[0] = QStringLiteral(u"Wartość");
    r.Amount[0] = GetCurr(0).Units();
    r.Prompt[1] = QStringLiteral("Opis");
    r.Text[1] = GetStr(1);
    const TInputBoxResult res = UiHooks().InputBox(r);
    if (!res.OK)
        return false;
    SetStr(0, res.Text[0]);
    SetCurr(0, Money::FromUnits(res.Amount[0]));
    SetStr(1, res.Text[1]);
    Changed();
    return true;
}

// ---------------------------------------------------------------------------
// Making rows

std::unique_ptr<TWplata> NewWplata(const TWplataFields &fields)
{
    auto w = std::make_unique<TWplata>();
    w->SetStr(0, fields.Title);
    w->SetCurr(0, fields.Amount);
    w->SetDate(0, fields.Date);
    w->SetBool(0, fields.Cash);
    w->SetBool(1, fields.Card);
    w->SetBool(2, fields.Transfer);
    return w;
}

std::unique_ptr<TWplata> NewWplata(const QString &title, Money amount, TDateTime date, bool cash, bool card,
                                   bool transfer)
{
    return NewWplata(TWplataFields{title, amount, date, cash, card, transfer});
}

std::unique_ptr<TTowarUsluga> NewTowarUsluga(const TTowarUslugaFields &fields)
{
    auto t = std::make_unique<TTowarUsluga>();
    t->SetStr(0, fields.Name);
    t->SetStr(1, fields.Pkwiu);
    t->SetStr(2, fields.Unit);
    t->SetStr(3, fields.Code);
    t->SetCurr(0, fields.Price);
    t->SetCurr(1, fields.Quantity);
    t->SetCurr(2, fields.VatRate);
    return t;
}

std::unique_ptr<TTowarUsluga> NewTowarUsluga(const QString &name, const QString &code, const QString &unit,
                                             const QString &pkwiu, Money price, Money quantity, Money vatRate)
{
    return NewTowarUsluga(TTowarUslugaFields{name, code, unit, pkwiu, price, quantity, vatRate});
}

// ---------------------------------------------------------------------------
// Sums and texts

QString WplatyText(tVqxList *list, bool needCash, bool needCard, bool needTransfer)
{
    QStringList lines;
    ForEachRow<TWplata>(list, [&](const TWplata &w) {
        if (HasMarks(w, needCash, needCard, needTransfer))
            lines << FormatSafe(u"%s: %s", {FormatDateShort(w.GetDate(0)), MoneyToText(w.GetCurr(0))});
    });
    return lines.join(QStringLiteral("\r\n"));
}

Money SumWplaty(tVqxList *list, bool needCash, bool needCard, bool needTransfer)
{
    Money sum;
    ForEachRow<TWplata>(list, [&](const TWplata &w) {
        if (HasMarks(w, needCash, needCard, needTransfer))
            sum += w.GetCurr(0);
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
    ForEachRow<tVqxMikroItem>(list, [&](const tVqxMikroItem &row) {
        if (!row.GetBool(1) && !(skipPaid && row.GetBool(0)))
            sum += row.GetCurr(0);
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
    if (up && at > 0)
        list->Move(at, at - 1);
    else if (!up && at < list->Count() - 1)
        list->Move(at, at + 1);
}

bool ConfirmAndRemove(tVqxList &list, tVqxObject *item, std::unique_ptr<TVqxPersistent> *removed)
{
    const auto *common = dynamic_cast<const TVqxCustomCommonObject *>(item);
    const QString shortName = common ? common->GetKrotkaNazwa() : QString();
    if (!item || list.IndexOf(item) < 0)
        RaiseError(QStringLiteral(u"Nie można usunąć: obiekt nie znajduje się na liście!\r\n") + shortName +
                   QStringLiteral("\r\n") + list.FileName);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć ten element?\r\n") + shortName +
                                 QStringLiteral("\r\nz listy: ") + QFileInfo(list.FileName).fileName()))
        return false;
    std::unique_ptr<TVqxPersistent> taken = list.Remove(item);
    if (removed)
        *removed = std::move(taken);
    else
        RetireObject(std::move(taken));
    return true;
}

bool EditAndAdd(tVqxList &list, std::unique_ptr<TVqxCommonObject> object)
{
    if (list.IsWorkList())
        throw EvqxException(QStringLiteral(u"Lista robocza nie może przyjąć nowego obiektu."));
    if (!object || !object->Edytuj())
        return false;
    TVqxCommonObject *raw = object.get();
    try {
        list.Add(raw);
    } catch (...) {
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
    object->CopyDataFrom(source);
    return EditAndAdd(list, std::move(object));
}
