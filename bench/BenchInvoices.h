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

// One payment: the whole gross amount for most invoices, part of it for the
// rest; in cash for a third of them.
inline void AddOnePayment(TFaktura &doc, std::mt19937 &rng, TDateTime issued)
{
    const Money gross = doc.GetGrossTotal();
    const bool whole = rng() % 10 < 7;
    const Money paid = whole ? gross : Money::FromUnits(gross.Units() / 100 * qint64(rng() % 90 + 5));
    const bool cash = rng() % 3 == 0;
    doc.Wplaty().AddRaw(
        NewWplata(QStringLiteral(u"wpłata"), paid, issued + double(rng() % 20), cash, false, !cash).release());
    doc.SetPaymentsStored(true);
    doc.SetPaid(whole);
}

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
    AddOnePayment(*doc, rng, issued);
    return doc;
}

// Invoice number i (0-based) with data as varied as a user's: a buyer of
// its own (firms with long names, legal forms, quotes and Polish letters,
// people of many names), varied addresses, one to seven lines of goods
// with their own names and descriptions, a payment form and, on some,
// remarks; the same i and seed give the same invoice.
inline TFaktura *NewVariedInvoice(std::mt19937 &rng, int i)
{
    static const char16_t *const kKinds[] = {
        u"Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe", u"Zakład Ogólnobudowlany", u"Hurtownia Materiałów Budowlanych",
        u"Biuro Usług Księgowych", u"Spółdzielnia Mleczarska", u"Gospodarstwo Ogrodnicze", u"Pracownia Projektowa",
        u"Przychodnia Weterynaryjna", u"Auto-Serwis", u"Firma Handlowa", u"Kancelaria Radców Prawnych", u"Piekarnia",
        u"Drukarnia", u"Zakład Stolarski", u"Przedsiębiorstwo Transportowe", u"Agencja Reklamowa", u"Sklep Spożywczy",
        u"Ośrodek Szkolenia Kierowców", u"Zakład Instalacji Sanitarnych", u"Pensjonat"};
    static const char16_t *const kWords[] = {
        u"Żuraw", u"Łania", u"Ślązak", u"Źródło", u"Ćwierć", u"Nadwiślanka", u"Bór", u"Dąb", u"Jarzębina",
        u"Zorza", u"Górnik", u"Mazowsze", u"Podhale", u"Kaszuby", u"Warmia", u"Pomorzanin", u"Orzeł", u"Sokół",
        u"Łabędź", u"Wrzos", u"Malwa", u"Bursztyn", u"Krokus", u"Świt", u"Jutrzenka", u"Stokrotka", u"Wisła",
        u"Odra", u"Narew", u"Bug", u"Promień", u"Zefir", u"Grom", u"Piast", u"Jagiellonka", u"Kopernik",
        u"Gryf", u"Ambra", u"Tęcza", u"Żagiel", u"Kotwica", u"Młyn", u"Kłos", u"Pszczółka", u"Ul", u"Róża",
        u"Las", u"Polana", u"Rzemieślnik", u"Budowlani", u"Max", u"Pol-Bud", u"Euro-Trans", u"Agro-Mix",
        u"Eko-Dom", u"Inter-Car", u"Meblex", u"Drewpol", u"Stalmet", u"Elektro"};
    static const char16_t *const kForms[] = {u" Sp. z o.o.", u" S.A.", u" Sp. j.", u" s.c.", u" Sp. k.", u"", u"", u""};
    static const char16_t *const kFirst[] = {
        u"Jan", u"Anna", u"Piotr", u"Katarzyna", u"Tomasz", u"Małgorzata", u"Krzysztof", u"Agnieszka", u"Andrzej",
        u"Ewa", u"Łukasz", u"Żaneta", u"Ścisław", u"Zdzisław", u"Grażyna", u"Bożena", u"Jędrzej", u"Wojciech",
        u"Józef", u"Urszula", u"Mikołaj", u"Jolanta", u"Bartłomiej", u"Elżbieta", u"Stanisław", u"Halina",
        u"Przemysław", u"Dorota", u"Sławomir", u"Beata", u"Michał", u"Joanna", u"Paweł", u"Magdalena",
        u"Grzegorz", u"Iwona", u"Rafał", u"Renata", u"Zbigniew", u"Teresa"};
    static const char16_t *const kSurnames[] = {
        u"Kowalski", u"Nowak", u"Wiśniewski", u"Wójcik", u"Kowalczyk", u"Kamiński", u"Lewandowski", u"Zieliński",
        u"Szymański", u"Woźniak", u"Dąbrowski", u"Kozłowski", u"Jankowski", u"Mazur", u"Krawczyk", u"Łęcki",
        u"Żak", u"Ślusarczyk", u"Ćwik", u"Źrebiec", u"Gołębiowski", u"Pietrzak", u"Grabowski", u"Nowicki",
        u"Pawłowski", u"Michalski", u"Adamczyk", u"Dudek", u"Zając", u"Wieczorek", u"Jabłoński", u"Król",
        u"Majewski", u"Olszewski", u"Jaworski", u"Wróbel", u"Malinowski", u"Pawlak", u"Witkowski", u"Walczak",
        u"Stępień", u"Górski", u"Rutkowski", u"Michalak", u"Sikora", u"Ostrowski", u"Baran", u"Duda",
        u"Szewczyk", u"Tomaszewski", u"Pietrzyk", u"Marciniak", u"Wróblewski", u"Zalewski", u"Jakubowski",
        u"Jasiński", u"Zawadzki", u"Sadowski", u"Bąk", u"Chmielewski", u"Włodarczyk", u"Borkowski",
        u"Czarnecki", u"Sawicki", u"Sokołowski", u"Urbański", u"Kubiak", u"Maciejewski", u"Szczepański",
        u"Kucharski", u"Wilk", u"Kalinowski", u"Lis", u"Mazurek", u"Wysocki", u"Adamski", u"Kaźmierczak",
        u"Wasilewski", u"Sobczak", u"Czerwiński"};
    static const char16_t *const kStreetKinds[] = {u"ul.", u"ul.", u"ul.", u"al.", u"os.", u"pl."};
    static const char16_t *const kStreets[] = {
        u"Marszałkowska", u"Piotrkowska", u"Długa", u"Świętokrzyska", u"Grunwaldzka", u"Tadeusza Kościuszki",
        u"Adama Mickiewicza", u"Juliusza Słowackiego", u"Stefana Żeromskiego", u"Polna", u"Łąkowa", u"Źródlana",
        u"Ogrodowa", u"Kwiatowa", u"Leśna", u"Krótka", u"Szkolna", u"Kolejowa", u"Przemysłowa", u"Wojska Polskiego",
        u"Jana Pawła II", u"Armii Krajowej", u"Solidarności", u"3 Maja", u"Niepodległości", u"Ślężna",
        u"Żwirki i Wigury", u"Bohaterów Westerplatte", u"Powstańców Śląskich", u"Księcia Józefa Poniatowskiego"};
    static const char16_t *const kCities[] = {
        u"Warszawa", u"Kraków", u"Łódź", u"Wrocław", u"Poznań", u"Gdańsk", u"Szczecin", u"Bydgoszcz", u"Lublin",
        u"Białystok", u"Zielona Góra", u"Gorzów Wielkopolski", u"Kędzierzyn-Koźle", u"Świnoujście", u"Żyrardów",
        u"Ostrów Wielkopolski", u"Piotrków Trybunalski", u"Bielsko-Biała", u"Jelenia Góra", u"Nowy Sącz",
        u"Łęczyca", u"Środa Śląska", u"Ząbki", u"Zduńska Wola", u"Skarżysko-Kamienna"};
    static const char16_t *const kGoods[] = {
        u"Usługa remontowa", u"Farba emulsyjna", u"Transport krajowy", u"Konsultacja techniczna",
        u"Materiały biurowe", u"Deska sosnowa", u"Naprawa urządzenia", u"Projekt graficzny", u"Płytka ceramiczna",
        u"Cement portlandzki", u"Kabel miedziany", u"Rura PCV", u"Śruba ocynkowana", u"Wkręt do drewna",
        u"Klej montażowy", u"Usługa koparką", u"Przegląd okresowy", u"Wymiana oleju", u"Opony zimowe",
        u"Mleko 3,2%", u"Chleb żytni", u"Szkolenie BHP", u"Obsługa księgowa", u"Wynajem rusztowania",
        u"Drzwi wewnętrzne", u"Okno PCV", u"Panele podłogowe", u"Żarówka LED", u"Gwóźdź budowlany", u"Łata dachowa"};
    static const char16_t *const kSizes[] = {u" 10 l", u" 5 kg", u" 25 kg", u" 2,5 m", u" 120x60 cm", u" biała",
                                             u" szara", u" dębowa", u" nr 8", u" fi 110", u"", u"", u""};
    static const char16_t *const kUnits[] = {u"szt.", u"godz.", u"kg", u"m2", u"usł.", u"mb", u"kpl.", u"l"};
    static const char16_t *const kPayForms[] = {u"przelew", u"przelew", u"gotówka", u"karta", u"za pobraniem"};
    static const char16_t *const kRemarks[] = {
        u"Zamówienie nr ZAM/%1/2026 z dnia %2.",
        u"Towar odebrano osobiście. Reklamacje przyjmujemy w ciągu 14 dni od daty wydania.",
        u"Płatność na rachunek bankowy podany na fakturze; w tytule prosimy podać numer faktury %1.",
        u"Dotyczy umowy serwisowej %1/%2 – okres rozliczeniowy jak w umowie.",
        u"Mechanizm podzielonej płatności."};
    static const int kRates[] = {23, 23, 23, 8, 5, 0};
    auto pick = [&rng](const auto &pool) { return QString::fromUtf16(pool[rng() % std::size(pool)]); };

    auto *doc = new TFaktura;
    doc->SetNumber(QStringLiteral("FV/%1/%2/2026").arg(i % 9000 + 1).arg(i / 9000 % 12 + 1));
    doc->SetVatInvoice(true);
    const TDateTime first = FirstDayOfYear(Today());
    const TDateTime issued = first + double(rng() % unsigned(Today() - first + 1));
    doc->SetIssueDate(issued);
    doc->SetSaleDate(issued - double(rng() % 4));
    doc->SetDueDate(issued + (rng() % 2 ? 14 : 30));
    doc->SetPaymentForm(pick(kPayForms));
    TDane &k = doc->DaneKontrahenta.Edit();
    k.ID = QStringLiteral("K%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    if (rng() % 3) {
        QString name = pick(kKinds);
        // Quoted names in either kind of quotes, some of two words.
        const QString word = rng() % 4 ? pick(kWords) : pick(kWords) + u'-' + pick(kWords);
        name += rng() % 3 ? QStringLiteral(u" „%1”").arg(word) : QStringLiteral(" \"%1\"").arg(word);
        if (rng() % 3 == 0)
            name += u' ' + pick(kFirst) + u' ' + pick(kSurnames) + (rng() % 2 ? QStringLiteral(u" i Wspólnicy") : QString());
        name += pick(kForms);
        k.Firma = name;
        k.Nazwa = name;
    } else {
        k.Imie = pick(kFirst);
        k.Nazwisko = rng() % 4 ? pick(kSurnames) : pick(kSurnames) + u'-' + pick(kSurnames);
        k.Zwrot = k.Imie.endsWith(QLatin1Char('a')) ? QStringLiteral("Pani") : QStringLiteral("Pan");
        k.Nazwa = k.Imie + u' ' + k.Nazwisko;
    }
    k.Adres = QStringLiteral("%1 %2 %3").arg(pick(kStreetKinds), pick(kStreets)).arg(rng() % 250 + 1);
    if (rng() % 2)
        k.Adres += QStringLiteral("/%1").arg(rng() % 60 + 1);
    k.Kod = Digits(rng, 2) + u'-' + Digits(rng, 3);
    k.Miasto = pick(kCities);
    k.Kraj = QStringLiteral("Polska");
    k.NIP = QStringLiteral("%1-%2-%3-%4").arg(Digits(rng, 3), Digits(rng, 3), Digits(rng, 2), Digits(rng, 2));
    if (rng() % 2)
        k.Telefon = QStringLiteral("+48 %1 %2 %3").arg(Digits(rng, 2), Digits(rng, 3), Digits(rng, 4));
    if (rng() % 3 == 0)
        k.Email = QStringLiteral("biuro%1@firma%2.pl").arg(i + 1).arg(rng() % 1000);
    if (rng() % 2)
        k.Konto = Digits(rng, 26);
    const int lines = 1 + int(rng() % 4) + (rng() % 3 == 0 ? int(rng() % 4) : 0);
    for (int l = 0; l < lines; ++l) {
        TPozycjaFields f;
        f.Name = pick(kGoods) + pick(kSizes);
        f.Unit = pick(kUnits);
        if (rng() % 5 == 0)
            f.Description = QStringLiteral(u"wg zlecenia %1, etap %2").arg(Digits(rng, 4)).arg(rng() % 5 + 1);
        f.Quantity = rng() % 4 ? Money::FromInteger(rng() % 20 + 1) : Money::FromUnits(qint64(rng() % 50000 + 1) * 10);
        f.Price = Money::FromUnits(qint64(rng() % 250000 + 99) * 100);
        f.VatRate = Money::FromInteger(kRates[rng() % std::size(kRates)]);
        doc->AddPozycja(f);
    }
    if (rng() % 4 == 0) {
        // Not every remark has both numbers: fill in those it has.
        QString remark = QString::fromUtf16(kRemarks[rng() % std::size(kRemarks)]);
        const auto first = rng() % 900 + 100;
        const auto second = rng() % 28 + 1;
        doc->SetFreeText(remark.replace(QStringLiteral("%1"), QString::number(first))
                             .replace(QStringLiteral("%2"), QString::number(second)));
    }
    AddOnePayment(*doc, rng, issued);
    return doc;
}

// count real-looking invoices written to the data file at path (through a
// list of its own: the program's lists are left as they are).
inline void WriteRealInvoices(const QString &path, int count, unsigned seed = 2007, bool varied = false)
{
    std::mt19937 rng(seed);
    tVqxList list;
    for (int i = 0; i < count; ++i)
        list.AddRaw(varied ? NewVariedInvoice(rng, i) : NewRealInvoice(rng, i));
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

// The same for invoices as varied as a user's (NewVariedInvoice).
inline QString VariedInvoicesFile(int count)
{
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Faktury%1.dat").arg(count);
    if (!QFileInfo::exists(path))
        WriteRealInvoices(path, count, 2026, true);
    return path;
}

} // namespace bench
