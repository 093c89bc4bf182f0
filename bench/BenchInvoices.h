#pragma once
// Invoices as a user's file holds them, for the benchmarks that list, sort or
// start with them: each of three lines with its own price, quantity and VAT
// rate, one payment (most settle the whole amount, the rest part of it), a
// buyer of its own (a firm or a person, its address and NIP), issue dates
// spread over this year. So each amount, date and buyer column holds
// nearly as many distinct values as rows, as it does for a user.
//
// The invoices are written to the program's own data file and read back
// through it, as the program reads them.
#include "BenchParties.h"
#include "core/Dates.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "documents/Faktura.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QString>
#include <random>

namespace bench {

// Invoice number i (0-based) of a file; the same i and seed give the same
// invoice.
inline TFaktura *NewRealInvoice(std::mt19937 &rng, int i)
{
    static const int kRates[] = {22, 22, 22, 7, 3, 0};
    static const char16_t *const kGoods[] = {u"Usługa remontowa", u"Farba emulsyjna 10 l", u"Transport",
                                             u"Konsultacja", u"Materiały biurowe", u"Drewno sosnowe",
                                             u"Naprawa urządzenia", u"Projekt graficzny"};
    static const char16_t *const kUnits[] = {u"szt.", u"godz.", u"kg", u"m2", u"usł."};
    auto *doc = new TFaktura;
    doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
    doc->SetVatInvoice(true);
    // Over this year up to today: the module's default period shows them all.
    const TDateTime first = FirstDayOfYear(Today());
    const TDateTime issued = first + double(rng() % unsigned(Today() - first + 1));
    doc->SetIssueDate(issued);
    doc->SetSaleDate(issued - double(rng() % 4));
    doc->SetDueDate(issued + (rng() % 2 ? 14 : 30));
    TDane &k = doc->DaneKontrahenta.Edit();
    std::unique_ptr<tVqxItem> party(NewContractor(rng, i + 1));
    k = party->Dane;
    // A buyer of its own: a firm's name carries its number, a person's
    // surname is double-barrelled.
    if (!k.Firma.isEmpty()) {
        k.Firma += QStringLiteral(" %1").arg(i + 1);
        k.Nazwa = k.Firma;
    } else {
        k.Nazwisko += u'-' + Pick(rng, kNames);
        k.Nazwa = k.Imie + u' ' + k.Nazwisko;
    }
    for (int l = 0; l < 3; ++l) {
        TPozycjaFields f;
        f.Name = Pick(rng, kGoods);
        f.Unit = Pick(rng, kUnits);
        // Whole units mostly, some with three decimals (weights, areas).
        f.Quantity = rng() % 4 ? Money::FromInteger(rng() % 20 + 1) : Money::FromUnits(qint64(rng() % 50000 + 1) * 10);
        f.Price = Money::FromUnits(qint64(rng() % 250000 + 99) * 100); // 0.99 .. 2,500.98 zł
        f.VatRate = Money::FromInteger(kRates[rng() % std::size(kRates)]);
        doc->AddPozycja(f);
    }
    // One payment: the whole gross amount for most, part of it for the rest.
    const Money gross = doc->GetGrossTotal();
    const bool whole = rng() % 10 < 7;
    const Money paid = whole ? gross : Money::FromUnits(gross.Units() / 100 * qint64(rng() % 90 + 5));
    const bool cash = rng() % 3 == 0;
    doc->Wplaty().AddRaw(
        NewWplata(QStringLiteral(u"wpłata"), paid, issued + double(rng() % 20), cash, false, !cash).release());
    doc->SetPaymentsStored(true);
    doc->SetPaid(whole);
    return doc;
}

// count real-looking invoices written to the data file at path (through a
// list of its own: the program's lists are left as they are).
inline void WriteRealInvoices(const QString &path, int count, unsigned seed = 2007)
{
    std::mt19937 rng(seed);
    tVqxList list;
    for (int i = 0; i < count; ++i)
        list.AddRaw(NewRealInvoice(rng, i));
    list.SaveToFile(path, false);
}

// The file of count real-looking invoices, written once per process into a
// folder of its own.
inline QString RealInvoicesFile(int count)
{
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Faktury%1.dat").arg(count);
    if (!QFileInfo::exists(path))
        WriteRealInvoices(path, count);
    return path;
}

} // namespace bench
