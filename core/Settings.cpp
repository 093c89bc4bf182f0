/*
 * Reads and writes the program's settings in three stores: the executable's INI file, a shared INI
 * file that follows the current identity, and the registry. INI texts are stored through
 * QuoteIniValue and read back through UnquoteIniValue, with numbers and booleans converted to text
 * on top. The globals below hold paths, identity and mode flags; InitSettingsStore has to run
 * before the executable's file is used, since it sets that path, and FinishSettingsStore resets
 * them. The shared path is derived from the identity globals on request, so a change of identity
 * redirects later calls. The remaining functions choose folders and map data kind numbers to file
 * names.
 */
#include "core/Settings.h"

#include "core/ErrorLog.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <limits>

// Set by InitSettingsStore; the ReadExeIni and WriteExeIni functions pass it on as their file.
QString ExeIniFileName;
QString IdentitiesRootFolder;
// Empty means that no identity is selected; the shared file then lies in SharedIniDefaultFolder
// instead of CurrentIdentityFolder.
QString CurrentIdentityName;
QString CurrentIdentityFolder;
// The path SharedIniFileName last recorded: it tells whether the record must be rewritten, and it
// is the answer while the application closes down.
QString SharedIniFileCache;
QString NipExceptionsFileCache;
bool DontSaveOnExit = false;
bool DontTouchIdentity = false;

namespace {

const QString kOpcje = QStringLiteral("Opcje");

// An empty folder stays empty: adding a slash would turn "no folder" into the root folder.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The run-time library's integer conversion: optional leading blanks, a sign,
// decimal digits or '$' / "0x" and hexadecimal digits, nothing after them, in
// the 32-bit range (hexadecimal up to $FFFFFFFF, which wraps).
bool parseInteger(QStringView text, int &result)
{
    // Skips blanks but not tabs, so a text starting with a tab is rejected; profileInteger is more
    // lenient.
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or base prefix with nothing after it, such as "-" or "$", is no number. On failure
    // the result is left untouched.
    if (i >= text.size())
        return false;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(d);
        // Checking after each digit keeps the value below 2^32, so the next 64-bit multiplication
        // cannot overflow however long the text is.
        if (value > 0xFFFFFFFFULL)
            return false;
    }
    if (base == 16) {
        // Hexadecimal texts name a bit pattern: "$10" gives 16 and "$FFFFFFFF" gives -1.
        const qint32 v = static_cast<qint32>(static_cast<quint32>(value));
        result = negative ? -v : v;
        return true;
    }
    // The range is tested in 64 bits with the sign applied, so "-2147483648" is accepted while
    // "2147483648" is not.
    const qint64 signedValue = negative ? -static_cast<qint64>(value) : static_cast<qint64>(value);
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return false;
    result = static_cast<int>(signedValue);
    return true;
}

int textToIntDef(const QString &text, int def)
{
    int v = 0;
    return parseInteger(text, v) ? v : def;
}

// The profile functions' integer reading: blanks, a sign, an optional base
// prefix (0x, 0o, 0b), then as many digits as there are; 0 when none.
int profileInteger(QStringView text)
{
    // Here any character up to the blank is skipped, tabs and other control characters included.
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i + 1 < text.size() && text[i] == QLatin1Char('0')) {
        const char16_t p = text[i + 1].unicode();
        if (p == 'x' || p == 'X')
            base = 16;
        else if (p == 'o' || p == 'O')
            base = 8;
        else if (p == 'b' || p == 'B')
            base = 2;
        // The prefix is consumed once a base letter follows the zero; "0x" alone then has no
        // digits and gives 0. A plain leading zero stays a decimal digit, so "010" is 10.
        if (base != 10)
            i += 2;
    }
    // Unsigned arithmetic lets an oversized number wrap instead of failing: "4294967297" reads as
    // 1.
    quint32 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            d = c - 'A' + 10;
        // The first character that is no digit of the base ends the number without an error:
        // "12abc" gives 12, since 'a' counts as 10 and the base is 10.
        if (d < 0 || d >= base)
            break;
        value = value * static_cast<quint32>(base) + static_cast<quint32>(d);
    }
    const qint32 v = static_cast<qint32>(value);
    return negative ? -v : v;
}

// A money value as whole hundredths, rounded to the grosz; the 32-bit range
// of the stored integer bounds it.
int moneyToHundredths(Money value)
{
    // One hundredth is 100 money units, so 12.34 has 123400 units and becomes 1234. Amounts beyond
    // 21474836.47 are held at the limit by the clamp rather than wrapped.
    const qint64 h = RoundMoney(value).Units() / 100;
    return static_cast<int>(std::clamp<qint64>(h, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The default data folder: the program folder, or the documents folder when
// the program lies on the desktop.
QString defaultDataFolder()
{
    const QString program = ProgramFolder();
    return IsInsideDesktopFolder(program) ? DocumentsFolder() : program;
}

// The options record names the backup folder once it holds the full options.
template <typename TOptions>
QString configuredBackupFolder(const TOptions &options)
{
    // The field is looked for at compile time. This has to be a template: the branch not chosen is
    // then discarded, so an options type without the field still compiles.
    if constexpr (requires { options.FolderKopiiZapasowych; })
        return options.FolderKopiiZapasowych;
    else
        return QString();
}

} // namespace

void InitSettingsStore()
{
    ExeIniFileName = ExeSettingsFileName();
    // Values the registry store skips as unreadable are noted in the error log.
    SetRegistryWarningSink([](const QString &text) { LogError(text); });
}

void FinishSettingsStore()
{
    // Detaches the log sink first, then puts the globals of this file back to their starting
    // values, so that a later InitSettingsStore does not meet paths or an identity from the
    // previous session.
    SetRegistryWarningSink(nullptr);
    ExeIniFileName.clear();
    IdentitiesRootFolder.clear();
    CurrentIdentityName.clear();
    CurrentIdentityFolder.clear();
    SharedIniFileCache.clear();
    NipExceptionsFileCache.clear();
    RegistryLastError.clear();
    DontSaveOnExit = false;
    DontTouchIdentity = false;
}

// ---- Values ----------------------------------------------------------------

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Any other text, the empty one included, is false. A caller's default therefore applies when the
// key is missing, not when its value is unreadable.
bool ParseBoolText(const QString &text)
{
    const QString t = UpperText(text);
    return t == QStringLiteral("1") || t == QStringLiteral("TRUE") || t == QStringLiteral("TAK") ||
           t == QStringLiteral("YES");
}

QString QuoteIniValue(const QString &value)
{
    // An empty value becomes two quotes here and "~~" on the next line, so the file shows a stored
    // empty text as distinct from a missing one.
    QString v = value.isEmpty() ? QStringLiteral("\"\"") : value;
    // Must come before the wrapping below, or the enclosing quotes would be replaced too. For
    // example, a "b" becomes a ~b~ and is then stored inside quotes because of its blank. '~' is
    // thereby reserved as the stored form of a quote.
    v.replace(QLatin1Char('"'), QLatin1Char('~'));
    // The reader trims blanks and tabs, and a line break would end the line:
    // such a value keeps them only inside quotes (line breaks become blanks).
    if (v.contains(QLatin1Char(' ')) || v.contains(QLatin1Char('\t')) || v.contains(QLatin1Char('\r')) ||
        v.contains(QLatin1Char('\n')))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

QString UnquoteIniValue(const QString &stored)
{
    QString s = stored;
    // Removes the enclosing pair added by QuoteIniValue. The size test leaves a bare pair of
    // quotes alone for the last check to handle.
    if (s.size() > 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    // Tested before tildes turn back into quotes: "~~" is the stored form of the empty text.
    if (s == QStringLiteral("~~"))
        s.clear();
    s.replace(QLatin1Char('~'), QLatin1Char('"'));
    // Catches a pair of quotes written into the file directly, which also means empty.
    if (s == QStringLiteral("\"\""))
        s.clear();
    return s;
}

// ---- INI files -------------------------------------------------------------

QString ReadIniString(const QString &file, const QString &section, const QString &key, const QString &def)
{
    if (section.isEmpty() || key.isEmpty())
        return def;
    QString value;
    // The default passes through the same unquoting as a stored value, so a default of two quotes
    // gives an empty text and a '~' in it becomes a quote.
    if (!IniReadValue(file, section, key, value))
        value = def;
    return UnquoteIniValue(value);
}

void WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty())
        return;
    IniWriteValue(file, section, key, QuoteIniValue(value));
}

int ReadIniInt(const QString &file, const QString &section, const QString &key, int def)
{
    QString value;
    // An empty value counts as missing and gives the default. Other text goes to the lenient
    // profileInteger, so a value without digits gives 0, not the default.
    if (section.isEmpty() || key.isEmpty() || !IniReadValue(file, section, key, value) || value.isEmpty())
        return def;
    return profileInteger(value);
}

void WriteIniInt(const QString &file, const QString &section, const QString &key, int value)
{
    // Decimal digits and a minus sign pass through QuoteIniValue unchanged, so the number is
    // stored bare.
    WriteIniString(file, section, key, QString::number(value));
}

bool ReadIniBool(const QString &file, const QString &section, const QString &key, bool def)
{
    // The default travels as "True" or "False", so stored and default values take one path through
    // the parser.
    return ParseBoolText(ReadIniString(file, section, key, BoolText(def)));
}

void IniSectionNames(const QString &file, QStringList &list) { list = IniReadSectionNames(file); }

void IniSectionKeys(const QString &file, const QString &section, QStringList &list)
{
    list = IniReadSectionKeys(file, section);
}

void DeleteIniKey(const QString &file, const QString &section, const QString &key)
{
    IniDeleteKey(file, section, key);
}

// ---- The executable's settings file -----------------------------------------

QString ReadExeIniString(const QString &section, const QString &key, const QString &def)
{
    return ReadIniString(ExeIniFileName, section, key, def);
}

void WriteExeIniString(const QString &section, const QString &key, const QString &value)
{
    WriteIniString(ExeIniFileName, section, key, value);
}

int ReadExeIniInt(const QString &section, const QString &key, int def)
{
    // Stricter than ReadIniInt: the whole text must be a number, so "12abc" gives the default here
    // and 12 there.
    return textToIntDef(ReadExeIniString(section, key, QString::number(def)), def);
}

void WriteExeIniInt(const QString &section, const QString &key, int value)
{
    WriteExeIniString(section, key, QString::number(value));
}

bool ReadExeIniBool(const QString &section, const QString &key, bool def)
{
    return ParseBoolText(ReadExeIniString(section, key, BoolText(def)));
}

void WriteExeIniBool(const QString &section, const QString &key, bool value)
{
    WriteExeIniString(section, key, BoolText(value));
}

// ---- The shared settings file -----------------------------------------------

TSharedIniReader::TSharedIniReader()
{
    // The file is settled once, when the reader is made: a series of reads skips the availability
    // checks and stays with one file even if the identity changes meanwhile. An empty m_file marks
    // an unavailable store, for which the getters return their defaults.
    if (IsSharedIniAvailable())
        m_file = SharedIniFileName();
}

QString TSharedIniReader::String(const QString &section, const QString &key, const QString &def) const
{
    return m_file.isEmpty() ? def : ReadIniString(m_file, section, key, def);
}

int TSharedIniReader::Int(const QString &section, const QString &key, int def) const
{
    return textToIntDef(String(section, key, QString::number(def)), def);
}

bool TSharedIniReader::Bool(const QString &section, const QString &key, bool def) const
{
    return ParseBoolText(String(section, key, BoolText(def)));
}

// Unlike the getters that take a default, this tells a missing key from a stored one: false means
// there was no file or no such key.
bool TSharedIniReader::Stored(const QString &section, const QString &key, QString &value) const
{
    if (m_file.isEmpty() || !IniReadValue(m_file, section, key, value))
        return false;
    value = UnquoteIniValue(value);
    return true;
}

QString ReadSharedString(const QString &section, const QString &key, const QString &def)
{
    // A new reader for each call picks up the identity current at that moment. For many reads in a
    // row, one TSharedIniReader saves repeating the checks.
    return TSharedIniReader().String(section, key, def);
}

void WriteSharedString(const QString &section, const QString &key, const QString &value)
{
    // Without a shared file or a selected identity the value is dropped silently; callers get no
    // sign of it.
    if (!IsSharedIniAvailable())
        return;
    WriteIniString(SharedIniFileName(), section, key, value);
}

// Raises a stored counter to at least atLeast, then adds add, and returns the new number or -1.
// With 7 stored, atLeast 10 and add 1, the result is 11; a missing key counts as 0.
qint64 RaiseSharedInt(const QString &section, const QString &key, qint64 atLeast, qint64 add, qint64 limit)
{
    if (!IsSharedIniAvailable() || add < 0)
        return -1;
    qint64 raised = -1;
    const bool stored = IniUpdateValue(SharedIniFileName(), section, key, [&](const QString *value) {
        // The stored text is read back as a 32-bit number, so limit has to stay within 2147483647
        // for the next call to see the same value.
        const qint64 now = value ? qint64(profileInteger(UnquoteIniValue(*value))) : 0;
        const qint64 wanted = std::max(now, atLeast);
        // Comparing add with the room left under limit avoids forming a sum that might overflow.
        // Returning no text refuses the update.
        if (wanted > limit || add > limit - wanted)
            return std::optional<QString>();
        raised = wanted + add;
        return std::optional<QString>(QuoteIniValue(QString::number(raised)));
    });
    // raised is set before the file is saved, so it counts just when the update itself reports
    // success.
    return stored ? raised : -1;
}

int ReadSharedInt(const QString &section, const QString &key, int def)
{
    return TSharedIniReader().Int(section, key, def);
}

void WriteSharedInt(const QString &section, const QString &key, int value)
{
    WriteSharedString(section, key, QString::number(value));
}

bool ReadSharedBool(const QString &section, const QString &key, bool def)
{
    return TSharedIniReader().Bool(section, key, def);
}

void WriteSharedBool(const QString &section, const QString &key, bool value)
{
    WriteSharedString(section, key, BoolText(value));
}

Money ReadSharedMoney(const QString &section, const QString &key, Money def)
{
    // Money is stored as an integer of hundredths: 1234 is 123400 units, or 12.34. The default
    // takes the same route, so it comes back rounded to the grosz.
    return Money::FromUnits(static_cast<qint64>(ReadSharedInt(section, key, moneyToHundredths(def))) * 100);
}

void WriteSharedMoney(const QString &section, const QString &key, Money value)
{
    WriteSharedInt(section, key, moneyToHundredths(value));
}

bool ReadOptionBool(const QString &key, bool def) { return ReadSharedBool(kOpcje, key, def); }

// The current value serves as the default, so a missing key leaves the variable as it was.
void ReadOptionBoolVar(const QString &key, bool &value) { value = ReadSharedBool(kOpcje, key, value); }

void WriteOptionBool(const QString &key, bool value) { WriteSharedBool(kOpcje, key, value); }

// As with the boolean form, the variable keeps its value when the key is missing or does not hold
// a valid integer.
void ReadOptionIntVar(const QString &key, int &value) { value = ReadSharedInt(kOpcje, key, value); }

// ---- Program mode and locations --------------------------------------------

bool IsInstallerRun()
{
    // Matching the end of the upper-cased name accepts any folder and letter case, with or without
    // the ".exe" extension.
    const QString exe = UpperText(ExecutableFileName());
    if (exe.endsWith(QStringLiteral("INSTALUJ")) || exe.endsWith(QStringLiteral("INSTALUJ.EXE")))
        return true;
    // The executable's own path is not searched: a folder named "instaluj" is no installer.
    for (const QString &arg : ProgramArguments()) {
        const QString a = UpperText(arg);
        // The switch may stand anywhere within an argument, so text before or after it does not
        // matter.
        if (a.contains(QStringLiteral("/USUWATOR")) || a.contains(QStringLiteral("/INSTALUJ")))
            return true;
    }
    return false;
}

bool IsIdentitySetupSkipped() { return IsInstallerRun() || DontTouchIdentity; }

bool IsSettingsSaveSkipped() { return IsInstallerRun() || DontSaveOnExit; }

bool IsSharedIniAvailable()
{
    // An installer run needs a selected identity; an existing shared file is not enough. In a
    // normal run the identity is tested first, which spares the call to SharedIniFileName and the
    // record it may write.
    if (IsInstallerRun())
        return !CurrentIdentityName.isEmpty();
    return !CurrentIdentityName.isEmpty() || QFileInfo::exists(SharedIniFileName());
}

QString SharedIniDefaultFolder()
{
    const QString program = ProgramFolder();
    // A shared file cannot be created on a read-only file system and is kept off the desktop, so
    // both cases use the documents folder.
    if (IsInsideDesktopFolder(program) || IsOnReadOnlyFileSystem(program))
        return DocumentsFolder();
    return program;
}

QString SharedIniFileName()
{
    // During shutdown the last known path is returned as it is, without looking up folders or
    // writing to the executable's file.
    if (!SharedIniFileCache.isEmpty() && QCoreApplication::closingDown())
        return SharedIniFileCache;
    const QString name = (!CurrentIdentityName.isEmpty() ? withSlash(CurrentIdentityFolder) : SharedIniDefaultFolder()) +
                         QStringLiteral("vqx.ini");
    // The path is recorded when it differs from the last one, so repeated calls cost no save. The
    // writes go to the executable's file, not the shared one, so they do not lead back into this
    // function.
    if (name != SharedIniFileCache) {
        TIniWriteBatch batch; // both keys in one save
        WriteExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("vqx.ini"), name);
        WriteExeIniString(QStringLiteral("Nowe Ustawienia"), QStringLiteral("Plik"), name);
        batch.Commit();
        SharedIniFileCache = name;
    }
    return name;
}

QString NipExceptionsFileName()
{
    if (!NipExceptionsFileCache.isEmpty())
        return NipExceptionsFileCache;
    // The file always lies in the program folder; the recorded path is only written.
    const QString name = ProgramFolder() + QStringLiteral("wyjatki.nip");
    WriteSharedString(QStringLiteral(u"Wyjątki NIP"), QStringLiteral("Plik"), name);
    // The cache is set even if the write above was dropped for want of a shared file; later calls
    // return early and do not try the record again.
    NipExceptionsFileCache = name;
    return name;
}

QString BackupFolder()
{
    const QString configured = configuredBackupFolder(Opcje());
    // The configured folder counts only while it exists as a directory; a removed or unmounted one
    // falls through to the identities folder, then to the default data folder.
    if (!configured.isEmpty() && QFileInfo(configured).isDir())
        return withSlash(configured);
    if (!IdentitiesRootFolder.isEmpty())
        return withSlash(IdentitiesRootFolder);
    return withSlash(defaultDataFolder());
}

// ---- Data kinds ------------------------------------------------------------

const QStringList &DataFileNames()
{
    // The position in this list is the data kind number used by IsProgramFolderKind and
    // DataFileBaseName. Rows must not be removed, reordered or inserted in the middle, which is
    // why sets of other programs keep their places. The spelling is the name on disk: altering
    // even "ArchwiumSerwisu.dat" would point at a different file.
    static const QStringList names = {
        // 0-9
        QStringLiteral("ttsBrak.dat"), QStringLiteral("Przelewy.dat"), QStringLiteral("Archiwum Przelewow.dat"),
        QStringLiteral("Kontrahenci.dat"), QStringLiteral(u"Użytkownicy.dat"), QStringLiteral("Kasa.dat"),
        QStringLiteral("Zbiorowki.dat"), QStringLiteral("Faktury.dat"), QStringLiteral("Archiwum Faktur.dat"),
        QStringLiteral("Towary.dat"),
        // 10-19
        QStringLiteral("Towary2.dat"), QStringLiteral("Towary3.dat"), QStringLiteral("Towary4.dat"),
        QStringLiteral("Towary5.dat"), QStringLiteral("Dane Terminarza.dat"), QStringLiteral("Dokumenty.dat"),
        QStringLiteral("Kontakty.dat"), QStringLiteral("zamowienia.dat"), QStringLiteral("PlodyRolne.dat"),
        QStringLiteral("FakturyRR.dat"),
        // 20-29
        QStringLiteral("banki.dat"), QStringLiteral("skarbowe.dat"), QStringLiteral("Kody-Kierunkowe.dat"),
        QStringLiteral("kody2005.dat"), QStringLiteral("miastag.dat"), QStringLiteral("WuZetki.dat"),
        QStringLiteral("Komis.dat"), QStringLiteral("Umowy.dat"), QStringLiteral("Dziennik Korespondencji.dat"),
        QStringLiteral("Delegacje.dat"),
        // 30-38
        QStringLiteral("Kadry.dat"), QStringLiteral("Produkcja.dat"), QStringLiteral("Prenumerata.dat"),
        QStringLiteral("Rejestr zakupow.dat"), QStringLiteral("Faktury Eksportowe.dat"),
        QStringLiteral("Samochody 2.dat"), QStringLiteral("Miasta.dat"), QStringLiteral("Oddzialy.dat"),
        QStringLiteral(u"Stałe trasy.dat"),
        // 39-42: data sets of other programs, never created or read here
        QStringLiteral("Polisy.dat"), QStringLiteral(u"Szkoła.dat"), QStringLiteral("Biblioteka.dat"),
        QStringLiteral("Pacjenci.dat"),
        // 43-49
        QStringLiteral(u"Ryczałt.dat"), QStringLiteral("Zlecenia serwisowe.dat"), QStringLiteral("ArchwiumSerwisu.dat"),
        QStringLiteral("Zlecenia Warsztatowe 2.dat"), QStringLiteral("ArchiwumWarsztatu.dat"),
        QStringLiteral("Samochody Warsztatowe 2.dat"), QStringLiteral(u"Wyposażenie.dat"),
        // 50-56
        QStringLiteral(u"Środki trwałe.dat"), QStringLiteral(u"Książki Przychodów i Rozchodów.dat"),
        QStringLiteral(u"Dostawcy zamówienia.dat"), QStringLiteral(u"Składki ZUS.dat"),
        QStringLiteral(u"Kursy akcji.dat"), QStringLiteral(u"Archiwum Kursów.dat"),
        QStringLiteral("Rejestry VAT.dat"),
        // 57-61: data sets of other programs
        QStringLiteral("Najemcy.dat"), QStringLiteral("Lokale.dat"), QStringLiteral("Finanse osobiste.dat"),
        QStringLiteral("Hotel - pokoje.dat"), QStringLiteral("Hotel - rezerwacje.dat"),
        // 62
        QStringLiteral("Abonamenty.dat"),
        // 63-66: data sets of other programs
        QStringLiteral(u"Hotel - goście.dat"), QStringLiteral("Pacjenci - wizyty.dat"),
        QStringLiteral(u"Biblioteka - wypożyczenia.dat"), QStringLiteral("Polisy - szkody.dat"),
        // 67-68
        QStringLiteral("CRM.dat"), QStringLiteral("KanalyRSS.dat"),
        // 69-74: medical code lists of other programs
        QStringLiteral("Kody medyczne 1.dat"), QStringLiteral("Kody medyczne 2.dat"),
        QStringLiteral("Kody medyczne 3.dat"), QStringLiteral("Kody medyczne 4.dat"),
        QStringLiteral("Kody medyczne 5.dat"), QStringLiteral("Kody medyczne 6.dat"),
        // 75-78
        QStringLiteral("NotyKorygujace.dat"), QStringLiteral("ZgloszeniaReklamacyjne.dat"),
        QStringLiteral("ZamowieniaOgolne.dat"), QStringLiteral("KasaFiskalna.dat"),
    };
    return names;
}

bool IsProgramFolderKind(int kind)
{
    // These are positions in DataFileNames, for instance 20 for banki.dat, 36 for Miasta.dat and
    // 54 for Kursy akcji.dat. Nothing ties the two lists together, so a change there has to be
    // matched here by hand.
    switch (kind) {
    case 20: case 21: case 22: case 23: case 24: case 36: case 37: case 54: case 55:
    case 69: case 70: case 71: case 72: case 73: case 74:
        return true;
    default:
        return false;
    }
}

QString DataFileBaseName(int kind)
{
    // Kind 0 is refused along with numbers outside the list, although the list has a row for it.
    // Kind 3 gives "Kontrahenci".
    if (kind <= 0 || kind >= DataFileNames().size())
        return {};
    QString name = DataFileNames().at(kind);
    if (name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

// ---- Registry ----------------------------------------------------------------

namespace {

bool binaryAsInt(const QByteArray &bytes, qint32 &value)
{
    if (bytes.size() < 4)
        return false;
    // Read as unsigned bytes, since a signed char of 128 or more would spread its sign over the
    // higher bits. The lowest byte comes first: 01 02 00 00 gives 513. Bytes after the fourth are
    // ignored.
    const auto b = reinterpret_cast<const unsigned char *>(bytes.constData());
    value = static_cast<qint32>(static_cast<quint32>(b[0]) | (static_cast<quint32>(b[1]) << 8) |
                                (static_cast<quint32>(b[2]) << 16) | (static_cast<quint32>(b[3]) << 24));
    return true;
}

} // namespace

bool RegValueNames(int root, const QString &key, QStringList &list)
{
    // False covers any status other than Ok, so the caller cannot tell the reasons apart.
    return RegistryValueNames(root, key, list) == TRegStatus::Ok;
}

bool RegKeyNames(int root, const QString &key, QStringList &list)
{
    return RegistryKeyNames(root, key, list) == TRegStatus::Ok;
}

bool RegDeleteKeyTree(int root, const QString &key) { return RegistryDeleteKeyTree(root, key) == TRegStatus::Ok; }

bool RegDeleteValueOf(int root, const QString &key, const QString &name)
{
    // More forgiving than the key functions above: any status except Failed counts as success, not
    // just Ok.
    return RegistryDeleteValue(root, key, name) != TRegStatus::Failed;
}

QString RegReadString(int root, const QString &key, const QString &name, const QString &def)
{
    // Cleared before reading, so a text found there afterwards belongs to this call and not to an
    // earlier one.
    RegistryLastError.clear();
    QString result = def;
    TRegValue value;
    if (RegistryRead(root, key, name, value) == TRegStatus::Ok) {
        switch (value.Type) {
        case TRegValueType::String:
        case TRegValueType::ExpandString:
            result = value.Text;
            break;
        case TRegValueType::Integer:
            result = QString::number(value.Integer);
            break;
        case TRegValueType::Binary: {
            qint32 v = 0;
            if (binaryAsInt(value.Bytes, v))
                result = QString::number(v);
            else // too short to hold an integer: the default, and say why
                RegistryLastError = QStringLiteral("Invalid data type for '") + name + QLatin1Char('\'');
            break;
        }
        }
    }
    // Two quotes are how RegWriteString stores an empty text. The test also applies to the
    // default.
    if (result == QStringLiteral("\"\""))
        result.clear();
    return result;
}

int RegReadInt(int root, const QString &key, const QString &name, int def)
{
    RegistryLastError.clear();
    TRegValue value;
    if (RegistryRead(root, key, name, value) != TRegStatus::Ok)
        return def;
    switch (value.Type) {
    case TRegValueType::String:
        // Text has to be a complete integer; "12abc" gives the default.
        return textToIntDef(value.Text, def);
    case TRegValueType::Integer:
        return value.Integer;
    case TRegValueType::Binary: {
        qint32 v = 0;
        // Exactly four bytes are required here, whereas RegReadString also accepts longer data and
        // uses its first four.
        return value.Bytes.size() == 4 && binaryAsInt(value.Bytes, v) ? v : def;
    }
    // Expandable text is not parsed as a number, though RegReadString returns it as text; it gives
    // the default.
    case TRegValueType::ExpandString:
        break;
    }
    return def;
}

bool RegReadBool(int root, const QString &key, const QString &name, bool def)
{
    // Going through text lets a stored integer serve too: 1 becomes "1" and is true, while other
    // numbers are false.
    return ParseBoolText(RegReadString(root, key, name, BoolText(def)));
}

void RegWriteString(int root, const QString &key, const QString &name, const QString &value)
{
    RegistryLastError.clear();
    // An empty text is written as two quotes, which RegReadString turns back into an empty one.
    RegistryWrite(root, key, name, TRegValue::String(value.isEmpty() ? QStringLiteral("\"\"") : value));
}

void RegWriteInt(int root, const QString &key, const QString &name, int value)
{
    RegistryLastError.clear();
    RegistryWrite(root, key, name, TRegValue::Int(value));
}

void RegWriteBool(int root, const QString &key, const QString &name, bool value)
{
    RegWriteString(root, key, name, BoolText(value));
}

// A bare file name without a folder.
QString IdentityMarkerFileName() { return QStringLiteral(u"tożsamość.dat"); }
