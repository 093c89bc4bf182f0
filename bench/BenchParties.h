#pragma once
// What the party benchmarks share: contractors with realistic fields, the
// figures a child process reports about itself, and running a fresh copy of
// the benchmark for one measurement.
#include "BenchSuite.h"
#include "core/Dane.h"
#include "platform/MemoryPolicy.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <random>
#include <vector>

namespace bench {

inline const char16_t *const kFirms[] = {u"Przedsiębiorstwo Handlowo-Usługowe", u"Zakład Usług Remontowych",
                                         u"Firma Transportowa", u"Biuro Rachunkowe", u"Hurtownia Spożywcza",
                                         u"Sklep Wielobranżowy", u"Pracownia Krawiecka", u"Gabinet Stomatologiczny"};
inline const char16_t *const kFirstNames[] = {u"Jan", u"Anna", u"Piotr", u"Katarzyna", u"Tomasz", u"Małgorzata",
                                              u"Krzysztof", u"Agnieszka", u"Andrzej", u"Ewa"};
inline const char16_t *const kNames[] = {u"Kowalski", u"Nowak", u"Wiśniewski", u"Wójcik", u"Kowalczyk",
                                         u"Kamiński", u"Lewandowski", u"Zieliński", u"Szymański", u"Woźniak",
                                         u"Dąbrowski", u"Kozłowski", u"Jankowski", u"Mazur", u"Krawczyk"};
inline const char16_t *const kStreets[] = {u"Marszałkowska", u"Piotrkowska", u"Długa", u"Świętokrzyska",
                                           u"Grunwaldzka", u"Kościuszki", u"Mickiewicza", u"Słowackiego",
                                           u"Żeromskiego", u"Polna"};
inline const char16_t *const kCities[] = {u"Warszawa", u"Kraków", u"Łódź", u"Wrocław", u"Poznań", u"Gdańsk",
                                          u"Szczecin", u"Bydgoszcz", u"Lublin", u"Białystok", u"Zielona Góra"};

template <size_t N> QString Pick(std::mt19937 &rng, const char16_t *const (&pool)[N])
{
    return QString::fromUtf16(pool[rng() % N]);
}

inline QString Digits(std::mt19937 &rng, int n)
{
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        s[i] = QChar(u'0' + int(rng() % 10));
    return s;
}

// A contractor as people keep them: a firm (its name also the display name)
// or a person, street, postal code and town, NIP, phone; most have a REGON,
// some an account, an e-mail, a web page, a note, a group and a salesperson.
inline tVqxItem *NewContractor(std::mt19937 &rng, int number)
{
    auto *item = new tVqxItem;
    TDane &d = item->Dane;
    d.ID = QStringLiteral("K%1").arg(number, 6, 10, QLatin1Char('0'));
    if (rng() % 3) {
        d.Firma = Pick(rng, kFirms) + QStringLiteral(u" „") + Pick(rng, kNames) + QStringLiteral(u"”");
        d.Nazwa = d.Firma;
    } else {
        d.Imie = Pick(rng, kFirstNames);
        d.Nazwisko = Pick(rng, kNames);
        d.Zwrot = d.Imie.endsWith(QLatin1Char('a')) ? QStringLiteral("Pani") : QStringLiteral("Pan");
        d.Nazwa = d.Imie + QLatin1Char(' ') + d.Nazwisko;
    }
    d.Adres = QStringLiteral(u"ul. %1 %2/%3").arg(Pick(rng, kStreets)).arg(rng() % 200 + 1).arg(rng() % 40 + 1);
    d.Kod = Digits(rng, 2) + u'-' + Digits(rng, 3);
    d.Miasto = Pick(rng, kCities);
    d.Kraj = QStringLiteral("Polska");
    d.NIP = QStringLiteral("%1-%2-%3-%4").arg(Digits(rng, 3), Digits(rng, 3), Digits(rng, 2), Digits(rng, 2));
    d.Telefon = QStringLiteral("+48 %1 %2 %3").arg(Digits(rng, 2), Digits(rng, 3), Digits(rng, 4));
    if (rng() % 4)
        d.Regon = Digits(rng, 9);
    if (rng() % 2)
        d.Konto = Digits(rng, 26);
    if (rng() % 2)
        d.Email = QStringLiteral("biuro%1@firma%2.pl").arg(number).arg(rng() % 1000);
    if (rng() % 5 == 0)
        d.WWW = QStringLiteral("www.firma%1.pl").arg(number);
    if (rng() % 10 == 0)
        d.DodatkoweDane = QStringLiteral(u"Płatność przelewem, faktury wysyłać pocztą.");
    if (rng() % 3 == 0)
        item->SetGroup(rng() % 2 ? QStringLiteral("hurt") : QStringLiteral("detal"));
    if (rng() % 4 == 0)
        item->SetSalesperson(Pick(rng, kNames));
    item->StalyTerminPlatnosci = int(rng() % 3) * 7;
    return item;
}

// The contractors numbered from first, into list (AddRaw).
inline void AddContractors(tVqxList &list, int count, int first = 1)
{
    std::mt19937 rng(2007 + first);
    for (int i = 0; i < count; ++i)
        list.AddRaw(NewContractor(rng, first + i));
}

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A line of /proc/self/status in bytes ("VmRSS:", "VmHWM:").
inline qint64 StatusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The peak resident memory starts again from the current one.
inline void ResetPeak()
{
    GiveFreedMemoryBack();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Bytes the heap hands out now: jemalloc's count of allocated bytes when
// it is the allocator (as in the program), else the C library's small
// blocks and mapped ones.
inline qint64 HeapBytes()
{
    using TMallctl = int (*)(const char *, void *, size_t *, void *, size_t);
    static const auto mallctl = reinterpret_cast<TMallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (mallctl) {
        // The figures are as of the last "epoch": moved on first.
        uint64_t epoch = 1;
        size_t size = sizeof(epoch);
        mallctl("epoch", &epoch, &size, &epoch, size);
        size_t allocated = 0;
        size = sizeof(allocated);
        if (mallctl("stats.allocated", &allocated, &size, nullptr, 0) == 0)
            return qint64(allocated);
        return -1;
    }
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The folders of a program home below root (program, home, config, data)
// made and put into the environment, with the identity folder "Firma".
inline void UseHome(const QString &root)
{
    for (const char *sub : {"program/dane/Firma", "home", "config", "data"})
        QDir().mkpath(root + QLatin1String(sub));
    for (auto [variable, sub] : {std::pair{"MORWEK_HOME", "program"}, std::pair{"HOME", "home"},
                                 std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"}})
        qputenv(variable, QFile::encodeName(root + QLatin1String(sub)));
}

// The users and contractors lists of the identity, count parties each.
inline void WritePartyLists(int count)
{
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterPartyItemClass();
    for (int kind : {4, 3}) {
        tVqxList list;
        AddContractors(list, count, kind * 100000);
        list.SaveToFile(DataFilePath(kind), false);
    }
}

// The arguments that start the benchmark program again as this suite alone,
// with the suite's own arguments after.
inline QStringList SuiteArguments(const QStringList &arguments)
{
    return QStringList{QStringLiteral("--suite=") + QString::fromUtf8(morwek_bench::RunningSuite())} + arguments;
}

// Runs this benchmark again with arguments and returns what it printed on
// its standard output (fresh process: nothing of this one's heap or caches).
inline QByteArray RunChild(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), SuiteArguments(arguments));
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

// S: the SQLite read of count real-looking invoices, as
// DocumentsInvoices/BM_FreshReadFromSqlite reads them, in a process of its
// own, repeated times; each read in ms (empty when nothing was measured).
inline std::vector<double> SqliteInvoiceReadsMs(int count, int repeated = 5)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--suite=DocumentsInvoices"),
             QStringLiteral("--benchmark_filter=FreshReadFromSqlite/%1").arg(count),
             QStringLiteral("--benchmark_repetitions=%1").arg(repeated), QStringLiteral("--benchmark_format=json")});
    p.waitForFinished(-1);
    const QByteArray out = p.readAllStandardOutput();
    const qsizetype json = out.indexOf('{');
    const QJsonArray runs = QJsonDocument::fromJson(json >= 0 ? out.mid(json) : QByteArray())
                                .object()
                                .value(QStringLiteral("benchmarks"))
                                .toArray();
    std::vector<double> ms;
    for (const QJsonValue &run : runs)
        if (run.toObject().value(QStringLiteral("run_type")).toString() == QLatin1String("iteration"))
            ms.push_back(run.toObject().value(QStringLiteral("real_time")).toDouble());
    return ms;
}

// "key=value" pairs of a child's output, as numbers.
inline double Figure(const QByteArray &output, const char *key)
{
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0 && line.left(eq) == key)
            return line.mid(eq + 1).toDouble();
    }
    return -1;
}

} // namespace bench
