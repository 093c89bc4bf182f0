// The currency calculator on a day of last year's archive (a full year of
// rows in waluty_archiwum_2006.ini, the clock in 2007): the first conversion
// reads the archive, every later keystroke converts again on the same day.
// Also the bare ConvertCurrencyOnDay, which reads the day's table each time.
#include "GuiBenchMain.h"
#include "core/Dates.h"
#include "core/ExchangeRates.h"
#include "core/IniFile.h"
#include "core/WorkingDays.h"
#include "modules/KalkulatorWalutowy.h"
#include "platform/Clock.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// One row of the 2006 archive's columns, then the table number.
const char kRow[] = "3,1000;2,2700;0,4000;2,6600;3,8500;1,5200;2,4700;6,7000;5,3500;0,6100;2,6400;0,1330;0,5160;"
                    "0,2460;0,4570;0,1020;0,4050;8,9600;1,1100;5,5200;0,5000;0,1070;1,6100;4,5000;;%1/A/NBP/2006;;;;"
                    ";;;;;;;;;;";

struct TArchive {
    QTemporaryDir dir;
    TArchive()
    {
        qputenv("MORWEK_HOME", (dir.path() + QLatin1Char('/')).toLocal8Bit());
        SetFixedClock(QDateTime(QDate(2007, 6, 14), QTime(10, 0)));
        QByteArray text = "[Kurs \x9Credni]\r\n";
        int table = 0;
        for (QDate d(2006, 1, 2); d.year() == 2006; d = d.addDays(1))
            if (IsWorkingDay(DateValue(d)))
                text += d.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '=' +
                        QString::fromLatin1(kRow).arg(++table).toLatin1() + "\r\n";
        QFile file(RateArchive2006FileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            std::fprintf(stderr, "cannot write the archive\n");
        IniForgetCachedFiles();
        FinishExchangeRates();
        CurrentRates.SetRate(16, StrToMoney(QStringLiteral("3,0000")));
        CurrentRates.SetRate(22, StrToMoney(QStringLiteral("3,8000")));
    }
};

TArchive &Archive()
{
    static TArchive archive;
    return archive;
}

void BM_CurrencyCalculatorKeystrokes(benchmark::State &state)
{
    Archive();
    std::unique_ptr<TeKalkulatorWalutowy> form(CreateForm<TeKalkulatorWalutowy>());
    form->luWalutaIn->setCurrentIndex(form->luWalutaIn->findText(QStringLiteral("USD:"), Qt::MatchStartsWith));
    form->luWalutaOut->setCurrentIndex(form->luWalutaOut->findText(QStringLiteral("EUR:"), Qt::MatchStartsWith));
    const auto start = std::chrono::steady_clock::now();
    form->eDataKursu->SetDate(EncodeDate(2006, 9, 17)); // a Sunday: Friday's row
    const double first = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["first_us"] = first;
    int i = 0;
    for (auto _ : state) {
        form->ceIn->setText(QString::number(100 + (++i % 900)) + QStringLiteral(",25"));
        benchmark::DoNotOptimize(form->ceOut->text());
    }
    // The day's row was found: the result is not zero.
    if (form->ceOut->Value() == Money())
        state.SkipWithError("no rate table found for the day");
}
BENCHMARK(BM_CurrencyCalculatorKeystrokes)->Unit(benchmark::kMicrosecond);

void BM_ConvertCurrencyOnDayUncached(benchmark::State &state)
{
    Archive();
    QString name;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ConvertCurrencyOnDay(name, 16, 22, StrToMoney(QStringLiteral("100,25")), EncodeDate(2006, 9, 17)));
}
BENCHMARK(BM_ConvertCurrencyOnDayUncached)->Unit(benchmark::kMicrosecond);

} // namespace

MORWEK_BENCH_MAIN(argc, argv) { return RunGuiBenchmarks(argc, argv); }
