// The tax transfer dialog shown offscreen over 20,000 contractors and 400
// tax offices; a quick-payment change that computes a year of interest; the
// collective order's candidates over 10,000 transfers; a 20,000-record payee
// preview and adding those payees (file written). One core.
#include "contacts/UrzedySkarbowe.h"
#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "payments/ImportPrzelewowzDbf.h"
#include "payments/NowaZbiorowka.h"
#include "payments/NowyPrzelewPodatki.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "platform/Clock.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/FileNameEdit.h"
#include "ui/Notebook.h"
#include "ui/VqxGrid.h"

#include <shapefil.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Fills the global lists once for the whole process. The benchmarks share them, so whatever one of
// them changes is still changed when the next one runs.
void MakeData()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    CurrentIdentityName = QStringLiteral("Bench");
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    RegisterUrzedySkarbowe();
    RegisterPaymentsParts();
    // The lists are created only after the classes they hold have been registered above.
    StartPrzelewyLists();
    CreatePartyLists();
    auto *user = new tVqxItem;
    user->Dane.Nazwa = user->Dane.Firma = QStringLiteral(u"Pracownia Komputerowa Żagiel");
    user->Dane.NIP = QStringLiteral("123-987-65-48");
    UsersList()->Add(user);
    DefaultUser();
    for (int i = 0; i < 20000; ++i) {
        auto *item = new tVqxItem;
        item->Dane.Nazwa = item->Dane.Firma = QStringLiteral(u"Zakład Usług nr %1").arg(i);
        item->Dane.Miasto = QStringLiteral(u"Łódź");
        item->Dane.Konto = QStringLiteral("34124010530000123456789012");
        ContractorsList()->AddRaw(item);
    }
    DefaultContractor();
    for (int i = 0; i < 400; ++i) {
        auto *office = new TUrzadSkarbowy;
        office->Nazwa = QStringLiteral(u"Urząd Skarbowy nr %1").arg(i);
        office->Miasto = QStringLiteral("Miasto %1").arg(i);
        // The number is padded to three digits, so office 7 gets "10101078-007"; with 400 offices
        // the modulo never wraps and no two accounts are equal.
        office->Konto = QStringLiteral("10101078-%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        office->NIP1 = QString::number(100 + i);
        UrzedySkarboweList()->AddRaw(office);
    }
    for (int i = 0; i < 10000; ++i) {
        TDane recipient;
        recipient.Nazwa = QStringLiteral("Odbiorca %1").arg(i);
        recipient.Konto = QStringLiteral("34124010530000123456789012");
        // The dates spread over 30 days, from 14 June 2007 back to 16 May, the newest falling on
        // the day to which main fixes the clock. The amounts run from 1 to 500.
        TCustomPrzelew *p = NewPrzelew(0, user->Dane, recipient, QStringLiteral("tytul"),
                                       EncodeDate(2007, 6, 14) - i % 30, Money::FromInteger(i % 500 + 1), i % 7 == 0,
                                       true, true, false);
        // Marks 3,334 of the 10,000 transfers (i = 0, 3, ... 9999), so the search for candidates
        // meets both kinds.
        p->SetOnCollectiveOrder(i % 3 == 0);
    }
}

void BM_TaxDialogShown(benchmark::State &state)
{
    MakeData();
    for (auto _ : state) {
        // The form lives for one iteration, so its construction and its destruction are both
        // within the measured time.
        TeNowyPrzelewPodatki form;
        form.FinishConstruction();
        form.show();
        QCoreApplication::processEvents();
    }
}

void BM_QuickPaymentWithAYearOfInterest(benchmark::State &state)
{
    MakeData();
    TeNowyPrzelewPodatki form;
    form.FinishConstruction();
    form.show();
    form.cbOdsetki->setChecked(true);
    // The amount is entered as text, with a dot between the thousands and a decimal comma.
    form.ceKwotaZobow->setText(QStringLiteral("12.345,67"));
    int n = 0;
    for (auto _ : state) {
        // The due date lies a year before the transfer's date.
        form.deData->SetDate(EncodeDate(2008, 6, 30));
        // Switches between entries 1 and 2. A combo box reports a change only when the index
        // really differs, so choosing the same entry each time would do the work in the first
        // iteration alone.
        form.cbSzybkaPlatnosc->setCurrentIndex(1 + n++ % 2);
        // Set again after the choice, so the iteration ends on the date it started with even if
        // the choice has moved it.
        form.deData->SetDate(EncodeDate(2008, 6, 30));
    }
}

void BM_CollectiveCandidates(benchmark::State &state)
{
    MakeData();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZbiorowkaCandidates(PrzelewyList(), EncodeDate(2007, 6, 14), false, true, true));
}

// A table of 20,000 payees in Mazovia, written once.
QString PayeeTable()
{
    static QString path;
    if (!path.isEmpty())
        return path;
    // The folder has to exist already, as creating the table does not make it; main does so before
    // the benchmarks run.
    path = CurrentIdentityFolder + QStringLiteral("odbiorcy.dbf");
    DBFHandle dbf = DBFCreate(QFile::encodeName(path).constData());
    // The order here fixes the field numbers 0 to 4 used by the writes below and by
    // BM_PayeesAdded20000. A width of 30 holds the longest value, the account of 26 digits.
    for (const char *field : {"NAZWA", "ULICA", "KOD", "MIASTO", "KONTO"})
        DBFAddField(dbf, field, FTString, 30, 0);
    for (int i = 0; i < 20000; ++i) {
        const QByteArray name = "ZAKLAD USLUG NR " + QByteArray::number(i);
        DBFWriteStringAttribute(dbf, i, 0, name.constData());
        DBFWriteStringAttribute(dbf, i, 1, "ul. \xA7wirowa 5a");
        DBFWriteStringAttribute(dbf, i, 2, "90-001");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "d" would become part of \xA2. The street above needs no split, since "w" is not a hex
        // digit.
        DBFWriteStringAttribute(dbf, i, 3, "\x92\xA2" "d\xA6");
        DBFWriteStringAttribute(dbf, i, 4, "34124010530000123456789012");
    }
    // Closing completes the file, so it must come before anything reads the table.
    DBFClose(dbf);
    return path;
}

// Reading the table, guessing the fields and filling the preview grid.
void BM_PayeePreview20000(benchmark::State &state)
{
    MakeData();
    const QString file = PayeeTable();
    for (auto _ : state) {
        TeImportPrzelewowzDbf form;
        form.fePlik->SetFileName(file);
        form.cbMazovia->setChecked(true);
        form.cbDuzeMale->setChecked(true);
        // Goes through the wizard's steps by hand: the file and both options are set first, then
        // the first page is left, the second is shown and its entry step runs before the preview
        // is filled.
        form.Dalej(0);
        form.nb->SetPageIndex(1);
        form.AfterDalej(1);
        form.FillPreview();
        benchmark::DoNotOptimize(form.sg->RowCount());
    }
}

void BM_PayeesAdded20000(benchmark::State &state)
{
    MakeData();
    const TDbfTable table = ReadDbfTable(PayeeTable());
    QList<QStringList> rows;
    for (const QList<QByteArray> &record : table.Records) {
        QStringList row(pcColumnCount);
        // The first four fields are found by their distance from pcFirma, which relies on pcFirma,
        // pcAdres, pcKod and pcMiasto being consecutive: pcKod reads field 2. The account is named
        // apart, as field 4. Columns not listed stay empty.
        for (int c : {pcFirma, pcAdres, pcKod, pcMiasto, pcKonto})
            row[c] = DbfCellText(record.at(c == pcKonto ? 4 : c - pcFirma), true, false, true);
        rows.append(PayeeRowToImportRow(row));
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied with the timer stopped, so that each import starts from the same state and does
        // not meet the 20,000 payees of the one before. This also removes the user added by
        // MakeData, which will not add it again.
        UsersList()->Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ImportPartyRows(rows, true));
    }
}

} // namespace

BENCHMARK(BM_TaxDialogShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuickPaymentWithAYearOfInterest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectiveCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayeePreview20000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Stays last because it empties the list of users, while the dialogs measured above are opened
// with the user from MakeData in place.
BENCHMARK(BM_PayeesAdded20000)->Unit(benchmark::kMillisecond)->Iterations(3);

MORWEK_BENCH_MAIN(argc, argv)
{
    QTemporaryDir home;
    qputenv("MORWEK_HOME", home.path().toUtf8());
    // The platform is read when QApplication is constructed, so it has to be set before that; a
    // value given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CurrentIdentityFolder = home.path() + QStringLiteral("/dane/Bench/");
    QDir().mkpath(CurrentIdentityFolder);
    // Holds the program's date at the day of the newest transfers, so results do not depend on
    // when the benchmark is run.
    SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(10, 0)));
    return morwek_bench::DefaultSuiteMain(argc, argv);
}
