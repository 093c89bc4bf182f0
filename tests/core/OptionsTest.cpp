/*
 * Checks that the option records survive a trip through the settings files, take the right
 * defaults and keep a fixed stored form. The field-list macros drive the helpers, so a field added
 * to a list is covered as soon as its type has a Change overload. Fixture tests share a fixed
 * clock and an identity folder of their own; the round trip changes the records, copies them,
 * saves, resets, loads and compares. The last two tests need no fixture and cover the palette and
 * the choice lists.
 */
#include "core/Options.h"

#include "core/Cp1250.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "platform/RegistryStore.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// --- Changing every field to a value no default has -------------------------

void Change(bool &v) { v = !v; }
// No whole number solves v = 3v + 7, so the value is bound to differ: 0 becomes 7 and 14 becomes
// 49.
void Change(int &v) { v = v * 3 + 7; }
void Change(QString &v)
{
    // Polish letters, blanks at both ends and a double quote all survive the
    // quoting of stored values.
    v = u" Zażółć \""_s + v + u"\" gęślą "_s;
}
// 13500 units are 1.35, exactly 135 hundredths. Money is stored in hundredths, so a finer amount
// would be rounded on saving and fail the comparison.
void Change(Money &v) { v = v + Money::FromUnits(13500); }
void Change(QPoint &v) { v = QPoint(v.x() + 11, v.y() - 12); }
// The four coordinates move by different amounts, from zero to (1, 2) and (-3, 4), so mixing up X
// with Y or P1 with P2 shows.
void Change(TPrzesuniecie &v)
{
    v.P1 = QPoint(v.P1.x() + 1, v.P1.y() + 2);
    v.P2 = QPoint(v.P2.x() - 3, v.P2.y() + 4);
}
// Only a font's family and size are stored.
void Change(TPrintFont &v)
{
    v.Name = u"Liberation Serif"_s;
    v.Size += 3;
}
void Change(TNumerFaktury &v)
{
    v.Przed = u"\"A-\"mm/"_s;
    v.Po = u"/yy"_s;
    v.Numer = 4711;
}
// The dates and the paid flag of the default payment are not stored.
void Change(TPlatnosc &v)
{
    v.IleDni = 30;
    v.Forma = u"przelewem"_s;
    v.Rodzaj = 1;
    v.Przelew = true;
    v.Gotowka = false;
}

// Catches types without an overload below. A differing field of such a type is still listed by
// name, with empty values.
template <class T>
std::string Show(const T &) { return {}; }
std::string Show(const QString &v) { return v.toStdString(); }
std::string Show(const TPrintFont &v) { return v.Name.toStdString() + " " + std::to_string(v.Size); }
std::string Show(int v) { return std::to_string(v); }
std::string Show(bool v) { return v ? "true" : "false"; }

// Every field of both records, by name: mutated to a non-default value.
void ChangeEveryField(TOpcje &o, TOpcjeProgramu &e)
{
// The list macro expands this once per field. The field's own type picks the Change overload, so a
// type that has none stops the build here.
#define CHANGE(type, name, def) Change(o.name);
    MORWEK_TOPCJE_FIELDS(CHANGE)
#undef CHANGE
#define CHANGE(type, name, def) Change(e.name);
    MORWEK_TOPCJEPROGRAMU_FIELDS(CHANGE)
#undef CHANGE
}

// The names of the fields that differ.
std::vector<std::string> Differences(const TOpcje &a, const TOpcje &b)
{
    std::vector<std::string> out;
#define COMPARE(type, name, def) \
    if (!(a.name == b.name)) \
        out.push_back(#name ": " + Show(a.name) + " | " + Show(b.name));
    MORWEK_TOPCJE_FIELDS(COMPARE)
#undef COMPARE
    return out;
}

std::vector<std::string> Differences(const TOpcjeProgramu &a, const TOpcjeProgramu &b)
{
    std::vector<std::string> out;
#define COMPARE(type, name, def) \
    if (!(a.name == b.name)) \
        out.push_back(#name);
    MORWEK_TOPCJEPROGRAMU_FIELDS(COMPARE)
#undef COMPARE
    return out;
}

// The opposite of Differences: it lists fields left equal, which lets a test prove that
// ChangeEveryField reached them all.
std::vector<std::string> Same(const TOpcje &a, const TOpcje &b)
{
    std::vector<std::string> out;
#define COMPARE(type, name, def) \
    if (a.name == b.name) \
        out.push_back(#name);
    MORWEK_TOPCJE_FIELDS(COMPARE)
#undef COMPARE
    return out;
}

using Names = std::vector<std::string>;

class Options : public ::testing::Test {
protected:
    // An empty identity folder in a program folder of its own (brackets in the
    // name: the path must not become an INI section name as it stands).
    void SetUp() override
    {
        IdentitiesRootFolder = m_tmp.Program() + u"dane/"_s;
        CurrentIdentityName = u"Firma [2007]"_s;
        CurrentIdentityFolder = IdentitiesRootFolder + u"Firma [2007]/"_s;
        ASSERT_TRUE(QDir().mkpath(CurrentIdentityFolder));
        ResetOpcjeToDefaults();
    }
    void TearDown() override { ResetOpcjeToDefaults(); }

    // Asking for the name also determines the shared file, and FinishOptions saves only after
    // that. A test of the undetermined state must build the path itself.
    QString SharedFile() const { return SharedIniFileName(); }
    QString SharedText() const
    {
        QFile f(SharedFile());
        // Opened without text translation, so the CR LF line ends stay and can be matched. A file
        // that cannot be opened gives an empty text.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return DecodeCp1250(f.readAll());
    }

    TTempProgramFolder m_tmp;
    ScopedFixedClock m_clock{2007, 3, 15, 10, 30};
};

TEST_F(Options, EveryStoredFieldSurvivesSaveAndLoad)
{
    ChangeEveryField(Opcje(), OpcjeProgramu());
    Paleta() = PaletteChoices().at(2);
    const TOpcje saved = Opcje();
    const TOpcjeProgramu savedExe = OpcjeProgramu();
    const TPaleta savedPalette = Paleta();
    // A field left at its default would pass the round trip even if it were not stored.
    EXPECT_EQ(Same(saved, TOpcje{}), Names{}) << "the test must change every field";

    SaveOptions();
    // Without this reset the loads could do nothing and the comparisons would still pass.
    ResetOpcjeToDefaults();
    LoadOptions();
    LoadExeOptions();

    EXPECT_EQ(Differences(Opcje(), saved), Names{});
    EXPECT_EQ(Differences(OpcjeProgramu(), savedExe), Names{});
    EXPECT_EQ(Paleta(), savedPalette);
}

TEST_F(Options, MissingDrukiSectionKeepsTheDefaults)
{
    WriteIniString(SharedFile(), u"-Faktury"_s, u"IleKopii"_s, u"3"_s);
    TOpcje expected = Opcje();
    expected.IleKopii = 3;
    // Spoiling the fields first makes the comparison cover the reset too: a field it failed to
    // restore would be listed.
    ChangeEveryField(Opcje(), OpcjeProgramu());
    ResetOpcjeToDefaults();
    LoadOptions();
    EXPECT_EQ(Differences(Opcje(), expected), Names{});
}

TEST_F(Options, StoredUnderTheirKeyNames)
{
    Opcje().StawkaOdsetek = Money::FromUnits(135000); // 13.5 %
    Opcje().TekstNaDole = u"Dziękujemy\r\nZapraszamy ponownie"_s;
    Opcje().OkienkoPrawe = false;
    SaveOptions();
    const QString text = SharedText();
    // The closing CR LF makes the whole value count; without it, a 7 would also be found in 75.
    // Key spellings are matched exactly, even .X beside .y. A double quote is stored as a tilde, a
    // line break inside a value as a bar, and 13.5 as 1350.
    for (const char16_t *line : {
             u"StawkaOdsetek=1350\r\n", u"Dziurki Dziurkacza=True\r\n", u"TabelaDziurki Dziurkacza=True\r\n",
             u"2GornyMarginesFaktury=25\r\n", u"Wariant_vqxF2wysylkowy=False\r\n", u"kopertaB5=False\r\n",
             u"OkienkoPrawe=False\r\n", u"TabSet=9221524\r\n", u"NumerDDpo=~/~yyyy\r\n",
             u"NumerFaPrzed=~Faktura/~\r\n", u"PlatnoscDomyslnie.Rodzaj=0\r\n",
             u"PlatnoscDomyslnie.Forma=gotówką\r\n", u"PrzesuniecieO4.1.X=0\r\n",
             u"PrzesuniecieStronaAdresowa.y=0\r\n", u"BTableHeaderFont_Size=7\r\n",
             u"TekstNaDole=\"Dziękujemy|Zapraszamy ponownie\"\r\n",
             u"Zapisano=\"czwartek, 15 marca 2007, 10:30\"\r\n", u"[Paleta]\r\n", u"[-Faktury]\r\n", u"[-Druki]\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    EXPECT_FALSE(text.contains(u"EmailHaslo"_s));

    ResetOpcjeToDefaults();
    LoadOptions();
    EXPECT_EQ(Opcje().StawkaOdsetek, Money::FromUnits(135000));
    EXPECT_EQ(Opcje().TekstNaDole, u"Dziękujemy\r\nZapraszamy ponownie"_s);
    EXPECT_FALSE(Opcje().OkienkoPrawe);
}

TEST_F(Options, InterestRateIsReadInHundredths)
{
    WriteSharedInt(u"-Druki"_s, u"StawkaOdsetek"_s, 1234);
    LoadOptions();
    EXPECT_EQ(Opcje().StawkaOdsetek, Money::FromUnits(123400));
}

TEST_F(Options, LogoFileLosesOnePairOfQuotes)
{
    // The INI layer gives inner quotes back unchanged, so it is LoadOptions that has to strip the
    // pair.
    WriteIniString(SharedFile(), u"-Faktury"_s, u"LogoFirmy"_s, u"\"/home/jan/logo firmy.png\""_s);
    LoadOptions();
    EXPECT_EQ(Opcje().LogoFirmy, u"/home/jan/logo firmy.png"_s);
}

TEST_F(Options, MailPasswordStaysOutOfTheSharedFile)
{
    Opcje().EmailHaslo = u"tajne hasło"_s;
    SaveOptions();
    EXPECT_FALSE(SharedText().contains(u"EmailHaslo"_s));
    const QString secrets = RegistryStoreFolder() + u"hasla.ini"_s;
    // Stops here if the file is missing, because a missing file has no permission bits and would
    // pass the check below.
    ASSERT_TRUE(QFile::exists(secrets));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(secrets) & others, QFileDevice::Permissions());
    ResetOpcjeToDefaults();
    LoadOptions();
    EXPECT_EQ(Opcje().EmailHaslo, u"tajne hasło"_s);
}

TEST_F(Options, OldScrambledMailPasswordIsTakenOverOnce)
{
    WriteIniString(SharedFile(), u"-Faktury"_s, u"EmailHaslo"_s, ScrambleText(u"stare"_s));
    LoadOptions();
    EXPECT_EQ(Opcje().EmailHaslo, u"stare"_s);
    EXPECT_FALSE(SharedText().contains(u"EmailHaslo"_s));

    // The old key is gone by now, so this load finds the password only if the first one stored it
    // elsewhere.
    ResetOpcjeToDefaults();
    LoadOptions();
    EXPECT_EQ(Opcje().EmailHaslo, u"stare"_s);
}

TEST_F(Options, FontsTakeTheFirstInstalledFamily)
{
    {
        TScriptedUiHooks hooks;
        hooks.InstalledFonts = {u"arial"_s, u"Helvetica Narrow"_s};
        CreatePrintFonts();
    }

    const TOpcje &o = Opcje();
    // The installed name is arial, so the match ignores case and the spelling does not come from
    // the installed font.
    EXPECT_EQ(o.TitleFont.Name, u"Arial"_s);
    EXPECT_EQ(o.TitleFont.Size, 12);
    EXPECT_TRUE(o.TitleFont.Bold);
    EXPECT_EQ(o.BTableFont.Name, u"Helvetica Narrow"_s);
    EXPECT_EQ(o.CzerwoneDrukiOpis.Color, ColorRGB(255, 0, 0));
    EXPECT_EQ(o.CzerwoneDrukiOpis.Charset, 238);
}

TEST_F(Options, FontsKeepTheDefaultFamilyWhenNoneIsInstalled)
{
    CreatePrintFonts();
    for (const TPrintFont *f : {&Opcje().TitleFont, &Opcje().OkienkoFont, &Opcje().BTableHeaderFont}) {
        EXPECT_EQ(f->Name, DefaultPrintFontName());
        EXPECT_EQ(f->Charset, 238);
        EXPECT_EQ(f->Color, 0);
    }
    EXPECT_EQ(Opcje().OkienkoFont.Size, 10);
    EXPECT_EQ(Opcje().BTableHeaderFont.Size, 7);
}

// Unlike ResetOpcjeToDefaults, SetDefaultOptions skips part of the record. Even the default
// payment is split: its date stays while IleDni goes from 3 back to 14.
TEST_F(Options, DefaultsLeaveFontsEnvelopesAndShiftsAlone)
{
    TOpcje &o = Opcje();
    o.TitleFont.Name = u"Liberation Serif"_s;
    o.KopertaDL = true;
    o.PrzesuniecieZUS.P1 = QPoint(5, 6);
    o.PlatnoscDomyslnie.DataWystawienia = 39156;
    o.IleKopii = 4;
    o.PlatnoscDomyslnie.IleDni = 3;
    SetDefaultOptions();
    EXPECT_EQ(o.TitleFont.Name, u"Liberation Serif"_s);
    EXPECT_TRUE(o.KopertaDL);
    EXPECT_EQ(o.PrzesuniecieZUS.P1, QPoint(5, 6));
    EXPECT_EQ(o.PlatnoscDomyslnie.DataWystawienia, 39156);
    EXPECT_EQ(o.IleKopii, 1);
    EXPECT_EQ(o.PlatnoscDomyslnie.IleDni, 14);
}

// With no registry value the pattern is 0/mm/yyyy, and the first key turns it into 0/yyyy. The
// second key then wins with 0/mm although the first value is still there.
TEST_F(Options, NumberPatternDefaultComesFromTheRegistry)
{
    SetDefaultOptions();
    EXPECT_EQ(Opcje().FormatNumeru, u"0/mm/yyyy"_s);
    RegWriteString(1, u"Software\\VQX\\Morwek\\NowaFaktura"_s, u"cbFakturaFormatNumeru_Text"_s, u"0/yyyy"_s);
    SetDefaultOptions();
    EXPECT_EQ(Opcje().FormatNumeru, u"0/yyyy"_s);
    RegWriteString(1, u"Software\\VQX\\Morwek\\Morwek"_s, u"cbFakturaFormatNumeru_Text"_s, u"0/mm"_s);
    SetDefaultOptions();
    EXPECT_EQ(Opcje().FormatNumeru, u"0/mm"_s);
}

TEST_F(Options, SavedAtTheEndOnlyWhenASharedFileWasDetermined)
{
    // The path is written out because SharedFile() would itself determine the file and spoil the
    // check.
    FinishOptions();
    EXPECT_FALSE(QFile::exists(CurrentIdentityFolder + u"vqx.ini"_s)) << "no shared file was used";

    SharedIniFileName();
    DontSaveOnExit = true;
    FinishOptions();
    EXPECT_FALSE(QFile::exists(CurrentIdentityFolder + u"vqx.ini"_s)) << "saving was skipped";

    DontSaveOnExit = false;
    FinishOptions();
    EXPECT_TRUE(SharedText().contains(u"[-Druki]"_s));
}

// With no fixture to reset the records, the test does it first and last. A palette is custom when
// the standard switch is off and its colours differ from the built-in ones.
TEST(OptionsPalette, CustomOnlyWhenNotStandardAndDifferent)
{
    ResetOpcjeToDefaults();
    EXPECT_FALSE(UsesCustomPalette());
    Paleta() = PaletteChoices().at(0);
    EXPECT_FALSE(UsesCustomPalette()) << "the standard palette switch wins";
    Opcje().PaletaStandardowa = false;
    EXPECT_TRUE(UsesCustomPalette());
    Paleta() = BuiltInPalette();
    EXPECT_FALSE(UsesCustomPalette());
    EXPECT_TRUE(PaletteEquals(ColorRGB(92, 134, 156), ColorRGB(148, 181, 140), ColorRGB(239, 239, 228),
                              ColorRGB(227, 232, 206)));
    ResetOpcjeToDefaults();
}

TEST(OptionsChoices, FilledWithTheirIndices)
{
    TChoiceList items{{u"stare"_s, 9}};
    // The filter names the indices to offer; the "-" entry with index 0 comes along unasked.
    FillBookColumns(items, {3});
    EXPECT_EQ(items, (TChoiceList{{u"-"_s, 0}, {u"zakup towarów"_s, 3}}));
    FillBookColumns(items);
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items.at(8), (TChoice{u"inne"_s, 8}));
    FillLumpSumCategories(items, {4, 6});
    // Filtered entries keep their own indices: position 1 holds 4 and position 2 holds 6.
    EXPECT_EQ(items, (TChoiceList{{u"-"_s, 0}, {u"ryczałt 17%"_s, 4}, {u"ryczałt 10%"_s, 6}}));
    FillBookingModes(items);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.at(2).Text, u"netto +VAT"_s);
}

} // namespace
