/*
 * Checks how version numbers turn into codes and names, which sound call a sound name leads to,
 * how seconds become a wait in milliseconds, and what is told of a program file. The naming
 * functions take their numbers as arguments, so those results do not depend on the machine. Sound
 * calls are caught by an output installed for one test, and program files are made in a temporary
 * folder.
 */
#include "core/ProgramInfo.h"
#include "core/SystemVersion.h"
#include "platform/ProgramFolder.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

TEST(SystemVersion, NamesOfWindowsVersionCodes)
{
    // The code is platform x 10000 + major x 100 + minor: 2, 5, 1 gives 20000 + 500 + 1 = 20501.
    EXPECT_EQ(WindowsVersionCodeOf(2, 5, 1), 20501);
    EXPECT_EQ(WindowsVersionCodeOf(1, 4, 90), 10490);
    EXPECT_EQ(WindowsVersionCodeOf(2, 6, 101), 20601); // minor mod 100
    const struct {
        int code;
        const char *name;
    } cases[] = {
        {10400, "Windows 95"},      {10410, "Windows 98"},         {10490, "Windows Me"},
        {20351, "Windows NT 3.51"}, {20400, "Windows NT 4.0"},     {20500, "Windows 2000"},
        {20501, "Windows XP"},      {20502, "Windows Server 2003"}, {20600, "Windows Vista"},
        {20601, "Windows v.20601"}, {0, "Windows v.0"},
    };
    // A code without a name of its own shows as the bare number: 20601 is not taken for Vista,
    // although 20600 is.
    for (const auto &c : cases)
        EXPECT_EQ(WindowsVersionNameOfCode(c.code), QLatin1String(c.name)) << c.code;
}

TEST(SystemVersion, ExtendedNamesIgnoreThePlatform)
{
    const struct {
        int major, minor;
        const char *servicePack;
        const char *name;
    } cases[] = {
        {4, 0, "", "Windows NT 4.0"}, // also on the Windows 95 family
        {4, 10, "", "Windows 98"},
        {4, 90, "", "Windows 98/Me"},
        {4, 3, "", "Windows 98/Me 4.3"},
        {5, 0, "", "Windows 2000"},
        {5, 1, "Service Pack 2", "Windows XP Service Pack 2"},
        {5, 2, "", "Windows 2003"},
        {5, 7, "", "Windows XP 5.7"},
        {6, 0, "", "Windows Vista 6.0"},
        {10, 0, "", "Windows 10.0"},
    };
    // Within majors 4 and 5 an unlisted minor keeps a family name and adds the numbers, as 5.7
    // gives "Windows XP 5.7". A service pack follows after one blank.
    for (const auto &c : cases)
        EXPECT_EQ(WindowsVersionNameExOf(c.major, c.minor, QLatin1String(c.servicePack)), QLatin1String(c.name))
            << c.major << '.' << c.minor;
}

TEST(SystemVersion, RunningSystemIsReported)
{
    EXPECT_EQ(WindowsVersionCode(), 0);
    EXPECT_FALSE(WindowsVersionNameEx().isEmpty());
}

namespace {
// Notes the calls in order as texts, so one comparison also catches a missing, extra or misplaced
// call.
class TRecordingSoundOutput : public TSoundOutput {
public:
    QStringList Calls;
    void Beep() override { Calls << QStringLiteral("beep"); }
    void PlayFile(const QString &fileName, bool wait) override
    {
        Calls << QStringLiteral("play %1%2").arg(fileName, wait ? QStringLiteral(" wait") : QString());
    }
    void Stop() override { Calls << QStringLiteral("stop"); }
    void OpenFile(const QString &fileName) override { Calls << QStringLiteral("open ") + fileName; }
};
} // namespace

TEST(SystemVersion, PlaySoundFileChoosesTheWay)
{
    TRecordingSoundOutput output;
    // The installed pointer refers to a local object, so the previous output must be put back
    // before this test returns.
    TSoundOutput *previous = InstallSoundOutput(&output);
    // Surrounding quotes are taken off before the choice: a leading '*' beeps, an empty name stops
    // the sound, .RMI is opened and .wav is played without waiting.
    PlaySoundFile(QStringLiteral("\"*\""));
    PlaySoundFile(QStringLiteral("*SystemAsterisk"));
    PlaySoundFile(QStringLiteral("\"\""));
    PlaySoundFile(QString());
    PlaySoundFile(QStringLiteral("\"/dźwięki/Przypomnienie.RMI\""));
    PlaySoundFile(QStringLiteral("\"/dźwięki/dzwonek.wav\""));
    InstallSoundOutput(previous);
    EXPECT_EQ(output.Calls, (QStringList{QStringLiteral("beep"), QStringLiteral("beep"), QStringLiteral("stop"),
                                         QStringLiteral("stop"), QString::fromUtf16(u"open /dźwięki/Przypomnienie.RMI"),
                                         QString::fromUtf16(u"play /dźwięki/dzwonek.wav")}));
}

TEST(SystemVersion, WaitPeriod)
{
    // Only values from 0 up to, but not including, 86400 seconds convert; a negative value, a full
    // day or NaN gives 1 ms.
    const struct {
        double seconds;
        qint64 msec;
    } cases[] = {
        {90000, 1}, // 25 hours form no time of day
        {86400, 1},
        {86399.5, 86399500},
        {3661.25, 3661250},
        {1.5, 1500},
        {0, 0},
        {-2, 1},
        {std::nan(""), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WaitPeriodMilliseconds(c.seconds), c.msec) << c.seconds;
    QElapsedTimer timer;
    timer.start();
    WaitSeconds(0.05);
    EXPECT_GE(timer.elapsed(), 49);
}

TEST(SystemVersion, ProgramInfo)
{
    TTempProgramFolder tmp;
    // The literal is in two parts because a hex escape takes in all hex digits that follow, and
    // the E would become part of it.
    const QString exe = tmp.WriteFile(QStringLiteral("program/morwek"), QByteArray("\x7f" "ELF"));
    const QString other = tmp.WriteFile(QStringLiteral("program/narzędzie.v2.bin"), QByteArray("x"));
    // From here on exe counts as the running program, so its information is compared with the
    // program's own name and version.
    OverrideExecutablePath(exe);

    const TNazwaAplikacji own = GetProgramInfo(exe);
    EXPECT_EQ(own.Produkt, ProgramName());
    EXPECT_EQ(own.Wersja, ProgramVersionText());
    EXPECT_FALSE(own.Firma.isEmpty());
    EXPECT_EQ(own.Tytul, ProgramName() + QStringLiteral(" (") + own.Firma + QStringLiteral(") ") + ProgramVersionText());
    EXPECT_EQ(own.Opis, QStringLiteral("Nazwa programu: ") + ProgramName() + QStringLiteral("\r\nProducent: ") +
                            own.Firma + QStringLiteral("\r\nWersja: ") + ProgramVersionText());

    // A foreign file without such data gets its name up to the first dot as title, while the
    // description keeps its three labels with nothing after them.
    const TNazwaAplikacji none = GetProgramInfo(other);
    EXPECT_EQ(none.Tytul, QString::fromUtf16(u"narzędzie"));
    EXPECT_EQ(none.Opis, QStringLiteral("Nazwa programu: \r\nProducent: \r\nWersja: "));
    EXPECT_TRUE(none.Firma.isEmpty() && none.Produkt.isEmpty() && none.Wersja.isEmpty() && none.OpisPliku.isEmpty());
    EXPECT_EQ(GetProgramInfo(tmp.Program() + QStringLiteral("brak")).Tytul, QStringLiteral("brak"));
}
