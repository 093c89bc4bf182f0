// Share and quote records: a holding's figures, the archive's days and gap
// filling, and both data files written back byte for byte.
#include "core/Dates.h"
#include "data/ClassRegistry.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"
#include "net/KursyAkcji.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Tests holdings, a day-by-day quote archive and raw record storage through their setters and
// readers, then takes whole data files through the list classes. The fixture registers the classes
// before each test body and holds a temporary folder and a fixed clock. Its RoundTrip loads a copy
// of a stored file, notes a few figures in the fixture's fields and saves the list over that copy.
// The last test compares the bytes and reads those figures after each call, since the next call
// overwrites the count.
Money Zl(const char *text) { return Money::FromValue(QString::fromLatin1(text).toDouble()); }

class KursyAkcji : public ::testing::Test {
protected:
    KursyAkcji()
    {
        RegisterListClasses();
        RegisterGenericClasses();
        RegisterKursyAkcji();
    }
    // The destructor body runs before the members are destroyed, so retired objects are freed
    // while the temporary folder and the clock still exist.
    ~KursyAkcji() override { FreeRetiredObjects(); }

    // Reads the file into a list of the kind and writes it again.
    QByteArray RoundTrip(int kind, const QString &golden)
    {
        const QByteArray bytes = TTempProgramFolder::ReadFile(golden);
        EXPECT_FALSE(bytes.isEmpty()) << golden.toStdString();
        const QString path = DataFilePath(kind);
        // The copy takes its name from the kind's data path, not from the golden file, so that
        // Load finds it.
        tmp.WriteFile(QStringLiteral("program/") + QFileInfo(path).fileName(), bytes);
        auto list = tVqxList::CreateForKind(kind);
        list->Load();
        lastCount = list->Count();
        // The holding checked is the second item, hence the count above 1; with a shorter list or
        // another item type lastCost keeps its earlier value.
        if (kind == 54 && lastCount > 1)
            if (auto *holding = dynamic_cast<TAkcja *>(list->GetItem(1)))
                lastCost = holding->GetKoszt();
        if (kind == 55 && lastCount > 0)
            if (auto *archive = dynamic_cast<TKursArchiwalny *>(list->GetItem(0)))
                lastQuote = archive->Read(2007, 6, 13);
        // The input copy lies at the path read back below, so without this check a failed save
        // that left it untouched would still compare equal.
        EXPECT_TRUE(list->Save());
        return TTempProgramFolder::ReadFile(path);
    }

    TTempProgramFolder tmp;
    ScopedFixedClock clock{2007, 6, 14, 10, 20, 30};
    qsizetype lastCount = 0;
    Money lastCost, lastQuote;
};

TEST_F(KursyAkcji, AHoldingsCostValuationProfitAndYearlyReturn)
{
    TAkcja a;
    a.SetIlosc(Zl("100"));
    a.SetCenaNabycia(Zl("10"));
    a.SetProwizja(Zl("5"));
    a.SetQuote(Zl("12"));
    // 100 × 10 + 5 commission = 1005; the valuation is 100 × 12 = 1200, and the difference is the
    // profit of 195.
    EXPECT_EQ(a.GetKoszt(), Zl("1005"));
    EXPECT_EQ(a.GetWycena(), Zl("1200"));
    EXPECT_EQ(a.GetZysk(), Zl("195"));
    EXPECT_EQ(a.GetRentownosc(), Money()) << "no dates";
    a.SetDataNabycia(EncodeDate(2006, 6, 14));
    a.SetQuoteDate(EncodeDate(2007, 6, 14));
    // 195 / 1005 is about 19.4 %, and the two dates are 365 days apart, so the yearly figure is
    // the same.
    EXPECT_EQ(a.GetRentownosc(), Zl("19.4"));
    a.SetDataNabycia(a.QuoteDate());
    EXPECT_EQ(a.GetRentownosc(), Money()) << "the same day";
    // The dividend counts towards the profit: 195 - 195 = 0.
    a.SetDywidenda(Zl("-195"));
    EXPECT_EQ(a.GetZysk(), Money());
    EXPECT_EQ(KursAkcjiKindText(5), QStringLiteral(u"notowania ciągłe"));
    EXPECT_EQ(KursAkcjiKindText(9), QStringLiteral("-"));
    a.SetSymbol(QStringLiteral("KGH"));
    a.SetName(QStringLiteral("KGHM"));
    a.SetKind(1);
    EXPECT_EQ(a.Description(), QStringLiteral(u"KGH: <b>KGHM</b><br>rodzaj papieru: WIG20<br>bieżący kurs: 12,00 zł z 14 czerwca 2007"));
}

TEST_F(KursyAkcji, TheArchiveStoresOnlyRealDaysOf2001To2010AndFillsGapsBackwards)
{
    TKursArchiwalny k;
    // Days just outside both ends of the range, then months and days that no calendar has.
    const struct {
        int y, m, d;
    } refused[] = {{2011, 1, 1}, {2000, 12, 31}, {2007, 2, 30}, {2007, 13, 1}, {2007, 6, 0}, {2007, 4, 31}};
    for (const auto &r : refused) {
        EXPECT_FALSE(k.Store(r.y, r.m, r.d, Zl("1"))) << r.y << '-' << r.m << '-' << r.d;
        EXPECT_EQ(k.Read(r.y, r.m, r.d), Money());
    }
    EXPECT_FALSE(k.Used());
    ASSERT_TRUE(k.Store(2006, 12, 29, Zl("3.5")));
    ASSERT_TRUE(k.Store(2007, 6, 13, Zl("12.25")));
    ASSERT_TRUE(k.Store(2010, 12, 31, Zl("7")));
    EXPECT_TRUE(k.Used());
    EXPECT_EQ(k.FirstDay(), EncodeDate(2006, 12, 29));
    EXPECT_EQ(k.LastDay(), EncodeDate(2010, 12, 31));
    EXPECT_EQ(k.Read(2007, 6, 14), Money()) << "no gap filling";
    k.SetFillsGaps(true);
    EXPECT_EQ(k.Read(2007, 6, 13), Zl("12.25"));
    EXPECT_EQ(k.Read(2007, 6, 14), Zl("12.25"));
    // The search goes back from 1 March 2007 past the empty months to 29 December 2006.
    EXPECT_EQ(k.Read(2007, 3, 1), Zl("3.5")) << "across months and a year";
    EXPECT_EQ(k.Read(2006, 12, 28), Money()) << "before the first stored day";
    EXPECT_EQ(k.Read(2001, 1, 1), Money());
}

TEST_F(KursyAkcji, RecordsKeepTheirRawBlocks)
{
    TKursAkcji quote;
    quote.SetSymbol(QStringLiteral("PKN"));
    const QString file = tmp.Root() + QStringLiteral("kurs.bin");
    ASSERT_TRUE(quote.WriteToFile(file));
    QByteArray bytes = TTempProgramFolder::ReadFile(file);
    // The loop below overwrites the last 1616 bytes, so the file must be longer for the index to
    // stay in range and the symbol to survive.
    ASSERT_GT(bytes.size(), 1616);
    for (int i = 0; i < 1616; ++i)
        bytes[bytes.size() - 1616 + i] = char(i * 13 + 1);
    tmp.WriteFile(QStringLiteral("kurs.bin"), bytes);
    TKursAkcji back;
    ASSERT_TRUE(back.ReadFromFile(file));
    EXPECT_EQ(back.Symbol(), QStringLiteral("PKN"));
    const QString again = tmp.Root() + QStringLiteral("kurs2.bin");
    ASSERT_TRUE(back.WriteToFile(again));
    EXPECT_EQ(TTempProgramFolder::ReadFile(again), bytes);
}

TEST_F(KursyAkcji, BothDataFilesAreWrittenBackByteForByte)
{
    const QString data = QStringLiteral(MORWEK_TESTS_DIR "/net/data") + QLatin1Char('/');
    EXPECT_EQ(RoundTrip(54, data + QStringLiteral("Kursy akcji.dat")),
              TTempProgramFolder::ReadFile(data + QStringLiteral("Kursy akcji.dat")));
    EXPECT_EQ(lastCount, 2);
    EXPECT_EQ(lastCost, Zl("1005"));
    EXPECT_EQ(RoundTrip(55, data + QStringLiteral(u"Archiwum Kursów.dat")),
              TTempProgramFolder::ReadFile(data + QStringLiteral(u"Archiwum Kursów.dat")));
    EXPECT_EQ(lastCount, 1);
    EXPECT_EQ(lastQuote, Zl("12.25"));
}

} // namespace
