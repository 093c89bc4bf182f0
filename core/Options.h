#pragma once
// The one global options record of the program, and the settings that live
// beside it: the colour palette, the switches kept in the executable's settings
// file, the print-font preference lists and three small choice lists.
//
// Fields are named after the INI keys that store them and carry their
// defaults here. Where a key is no C++ name the field drops the blank or the
// leading digit: "Dziurki Dziurkacza" is DziurkiDziurkacza,
// "2GornyMarginesFaktury" is GornyMarginesFaktury. The invoice fonts of
// section "-Faktury" share their keys with fonts of "-Druki" and are named
// FakturaTitleFont, FakturaOpisFont, FakturaTextFont.
//
// Most options live in the shared settings file of the current identity
// (sections "Paleta", "-Faktury", "-Druki"); the program-level switches live in
// section "Opcje" of the executable's settings file. The mail password is kept
// in a per-user file readable only by its owner, never in the shared file.
//
// Nothing here raises: reads fall back to the current values and writes that
// cannot be done are lost.
#include "core/Money.h"
#include "core/NumerFaktury.h"
#include "core/Platnosc.h"
#include "core/PrintFont.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

// A print shift: two points in tenths of a millimetre, stored under the keys
// name + ".1.X", ".1.Y", ".2.X", ".2.Y".
struct TPrzesuniecie {
    QPoint P1;
    QPoint P2;
    bool operator==(const TPrzesuniecie &) const = default;
};

namespace OptionsDetail {
TPrintFont DefaultFont(int size, bool bold = false);
TNumerFaktury DefaultNumber(const char16_t *prefix);
} // namespace OptionsDetail

// The fields of TOpcje in record order: X(type, name, default). The list is
// the record itself, so code that must touch every field (tests of loading and
// saving) cannot miss one.
// clang-format off
#define MORWEK_TOPCJE_FIELDS(X) \
    /* window and period switches */ \
    X(bool, AutomatyczniePowracajNaStroneStartowa, true) \
    X(bool, PaletaStandardowa, true) \
    X(bool, NiePrzetwarzajPrefiksu, true) \
    X(bool, WybierajRok, true) \
    X(bool, WybierajMiesiac, false) \
    X(bool, WybierajWszystko, false) \
    X(bool, DziurkiDziurkacza, true) /* "Dziurki Dziurkacza" */ \
    X(bool, TabelaDziurkiDziurkacza, true) /* "TabelaDziurki Dziurkacza" */ \
    /* the print fonts of "-Druki" */ \
    X(TPrintFont, TitleFont, (OptionsDetail::DefaultFont(12, true))) \
    X(TPrintFont, OpisFont, (OptionsDetail::DefaultFont(7))) \
    X(TPrintFont, TextFont, (OptionsDetail::DefaultFont(8))) \
    X(TPrintFont, KopertaFont, (OptionsDetail::DefaultFont(12))) \
    X(TPrintFont, OkienkoFont, (OptionsDetail::DefaultFont(10))) \
    X(TPrintFont, CzerwoneDruki, (OptionsDetail::DefaultFont(10))) \
    X(TPrintFont, CzerwoneDrukiOpis, (OptionsDetail::DefaultFont(7))) \
    X(bool, DrukujNIPzleceniodawcy, false) \
    X(bool, DrukujNIPodbiorcy, false) \
    X(bool, FormularzeDomyslnie, false) \
    X(bool, O4prawaPolowa, false) \
    /* print shifts */ \
    X(TPrzesuniecie, PrzesuniecieO4, {}) \
    X(TPrzesuniecie, PrzesuniecieO2, {}) \
    X(TPrzesuniecie, PrzesuniecieOL, {}) \
    X(TPrzesuniecie, PrzesuniecieF2, {}) \
    X(TPrzesuniecie, PrzesuniecieZUS, {}) \
    X(TPrzesuniecie, PrzesuniecieP2, {}) \
    X(TPrzesuniecie, PrzesuniecieP4, {}) \
    X(QPoint, PrzesuniecieStronaAdresowa, {}) /* ".x", ".y" */ \
    X(bool, DrukujX, false) \
    /* bookkeeping defaults: indices into the choice lists below */ \
    X(int, DomyslnyVAT, 2) \
    X(int, DomyslnyRyczalt, 1) \
    X(int, DomyslnaKsiazkaZakup, 3) \
    X(int, DomyslnaKsiazkaSprzedaz, 1) \
    /* page margins, millimetres */ \
    X(int, GornyMargines, 25) \
    X(int, DolnyMargines, 15) \
    X(int, LewyMargines, 25) \
    X(int, PrawyMargines, 10) \
    X(int, TabeleGornyMargines, 20) \
    X(int, TabeleDolnyMargines, 10) \
    X(int, TabeleLewyMargines, 20) \
    X(int, TabelePrawyMargines, 5) \
    X(Money, StawkaOdsetek, (Money::FromUnits(240000))) /* interest rate, percent */ \
    X(bool, ZawszeZapisuj, true) \
    X(bool, CiaglaNumeracjaKPiR, false) \
    X(bool, UzywajSkrotuPLN, false) \
    X(bool, WalutawNaglowkuFaktury, false) \
    X(bool, EuroJakoEUR, false) \
    X(bool, UkryjTree, false) \
    X(bool, UkryjPanel, false) \
    X(bool, UkryjToolbar, false) \
    X(bool, UkryjHelpPanel, false) \
    X(bool, UkryjPanelWyboruUzytkownika, false) \
    X(bool, WeryfikujKontrahenta, true) \
    X(bool, ZlecenieNaDwochKartkach, true) \
    /* envelope switches */ \
    X(bool, OkienkoLewe, false) \
    X(bool, OkienkoPrawe, true) \
    X(bool, OkienkoDolne, false) \
    X(bool, KopertaDL, false) \
    X(bool, KopertaC5, true) \
    X(bool, kopertaB5, false) \
    X(bool, DrukujObramowanie, false) \
    /* default payment terms; the dates and the paid flag are not stored */ \
    X(TPlatnosc, PlatnoscDomyslnie, (TPlatnosc{0, 0, 0, 14, QStringLiteral(u"gotówką"), 0, false, true, false})) \
    /* mail and what follows an invoice */ \
    X(bool, PotwierdzMailemWprowadzenieZamowienia, false) \
    X(bool, PotwierdzMailemWystawienieFaktury, false) \
    X(bool, DodajFaktureWzalaczniku, false) \
    X(bool, PotwierdzMailemZaksiegowanieZaplaty, false) \
    X(bool, PotwierdzMailemWyslanieFaktury, false) \
    X(bool, PoFakturzeRozliczenieZaplaty, false) \
    X(bool, PoFakturzeKPjesliGotowka, true) \
    X(bool, PoFakturzeDrukujPoleceniePrzelewu, true) \
    X(bool, EmailSimpleMAPI, true) \
    X(bool, EmailMAPIjakNieDziala, true) \
    X(bool, EmailKopiaDoMnie, true) \
    X(QString, EmailSerwer, {}) \
    X(QString, EmailLogin, {}) \
    X(QString, EmailHaslo, {}) /* kept in the per-user secrets file */ \
    X(QString, EmailAdresZwrotny, {}) \
    X(QString, EmailNazwa, {}) \
    X(QString, NazwaMagazynu1, QStringLiteral(u"Magazyn podstawowy")) \
    X(QString, NazwaMagazynu2, QStringLiteral(u"Magazyn dodatkowy nr 2")) \
    X(QString, NazwaMagazynu3, QStringLiteral(u"Magazyn dodatkowy nr 3")) \
    X(QString, NazwaMagazynu4, QStringLiteral(u"Magazyn dodatkowy nr 4")) \
    X(QString, NazwaMagazynu5, QStringLiteral(u"Magazyn dodatkowy nr 5")) \
    X(QString, NazwaPKWiU, QStringLiteral(u"PKWiU")) \
    X(QString, TrescPokwitowaniaZwyklego, QStringLiteral(u"Imię i nazwisko odbierającego dokument")) \
    X(QString, TrescPokwitowaniaWZ, QStringLiteral(u"Kwituję odbiór towaru bez zastrzeżeń.")) \
    X(QString, TrescPokwitowaniaPlatnosc, QStringLiteral(u"Potwierdzam odbiór dokumentu. " \
                                                         u"Zobowiązuję się do uiszczenia zapłaty w terminie.")) \
    X(bool, JestMagazyn2, true) \
    X(bool, JestMagazyn3, false) \
    X(bool, JestMagazyn4, false) \
    X(bool, JestMagazyn5, false) \
    /* invoice layout and contents */ \
    X(bool, wariant_ClassicVQX, true) \
    X(bool, wariant_vqxF2, false) \
    X(bool, Wariant_vqxF2wysylkowy, false) \
    X(bool, wariant_vqxKrotka, false) \
    X(bool, wariant_vqxStronaAdresowa, false) \
    X(bool, wariant_vqxDwiePolowki, false) \
    X(bool, NumerZNazwaDokumentu, false) \
    X(bool, FakturaWalutowaWgRozporzadzenia, true) \
    X(bool, FakturaInfoOCenach, true) \
    X(bool, FakturaDrukujLiniePoziome, true) \
    X(bool, FakturaDrukujLiniePoziomeZewn, true) \
    X(bool, FakturaDrukujLiniePionowe, false) \
    X(bool, FakturaDrukujLiniePionoweZewn, true) \
    X(bool, AdresDostawyNaFakturze, true) \
    X(bool, NaFakturzeWszystkieDostepneDane, true) \
    X(bool, DrukujNumerTelefonuKontrahenta, false) \
    X(bool, DrukujNumerKomorki, false) \
    X(bool, DrukujNumerRej, false) \
    X(bool, FakturyDziurkiDziurkacza, true) \
    X(bool, FakturyTloF2, false) \
    X(bool, DrugiArkuszWZ, false) \
    X(bool, DrukujLogoFirmy, true) \
    X(bool, LogoNaKopertach, true) \
    X(bool, LogoNaFakturach, true) \
    X(bool, LogoNaStronachAdresowych, false) \
    X(QString, FolderKopiiZapasowych, {}) \
    X(QString, LogoFirmy, {}) /* the picture file */ \
    X(bool, LogoDoSrodka, false) \
    X(bool, LogoDoPrawej, false) \
    X(bool, LogoDoLewej, true) \
    X(int, SkalujLogo, 100) /* percent */ \
    X(bool, WZtylko1odcinek, false) \
    X(int, IleKopii, 1) \
    X(bool, BezNapisuOryginalKopia, true) \
    X(bool, ZawszeNaCalejStronie, true) \
    X(bool, DrukujNazweBanku, false) \
    X(bool, DataCyfrowo, false) \
    X(bool, WylaczListywTabelce, false) \
    X(bool, DrukujImieNazwiskoWystawcy, false) \
    X(bool, DrukujPokwitowanieOdbiorcy, false) \
    X(bool, PodpisNaRachunku, false) \
    X(bool, DrukujFaktureJakDlaNFZ, false) \
    X(bool, PlatnoscNaDole, false) \
    X(bool, DrukujCenyNaWZ, false) \
    X(bool, DrukujCenyNaPZ, true) \
    X(bool, DrukujCenyNaMM, true) \
    X(bool, WZPZnaDwochKartkach, false) \
    X(bool, StanyMagazynowe, true) \
    X(bool, PytajoMagazyn, false) \
    X(bool, DrukujIDkontrahenta, false) \
    X(bool, DrukujKontoKontrahenta, false) \
    X(bool, TylkoRachunki, false) \
    X(bool, FakturyMP, false) \
    X(bool, DrukujPKWiUwJednejLinii, false) \
    X(bool, KodyTowarowNaListach, true) \
    X(bool, DrukujKodyTowarow, false) \
    X(bool, PrzelewNaCzystejKartce, false) \
    X(bool, PrzelewSkrocony, true) \
    X(bool, FakturyPrzelewO4, false) \
    X(QString, FormatNumeru, QStringLiteral(u"0/mm/yyyy")) \
    X(QString, TekstNaDole, {}) /* lines joined by CR LF */ \
    /* the invoice fonts of "-Faktury" */ \
    X(TPrintFont, FakturaTitleFont, (OptionsDetail::DefaultFont(12, true))) \
    X(TPrintFont, FakturaOpisFont, (OptionsDetail::DefaultFont(7))) \
    X(TPrintFont, FakturaTextFont, (OptionsDetail::DefaultFont(8))) \
    X(TPrintFont, BTableFont, (OptionsDetail::DefaultFont(8))) \
    X(TPrintFont, BTableHeaderFont, (OptionsDetail::DefaultFont(7))) \
    /* invoice margins, millimetres, and the service term in days */ \
    X(int, GornyMarginesFaktury, 25) /* "2GornyMarginesFaktury" */ \
    X(int, DolnyMarginesFaktury, 15) \
    X(int, LewyMarginesFaktury, 25) \
    X(int, PrawyMarginesFaktury, 15) \
    X(int, SerwisTerminWykonania, 7) \
    /* numbering: before-text, after-text and last number of each kind */ \
    X(TNumerFaktury, NumerFa, (OptionsDetail::DefaultNumber(u"Faktura/"))) \
    X(TNumerFaktury, NumerFaWew, (OptionsDetail::DefaultNumber(u"FVW/"))) \
    X(TNumerFaktury, NumerFaMarza, (OptionsDetail::DefaultNumber(u"FVM/"))) \
    X(TNumerFaktury, NumerProForma, (OptionsDetail::DefaultNumber(u"FP/"))) \
    X(TNumerFaktury, NumerParagon, (OptionsDetail::DefaultNumber(u"PAR/"))) \
    X(TNumerFaktury, NumerFaKor, (OptionsDetail::DefaultNumber(u"FV-Kor/"))) \
    X(TNumerFaktury, NumerFaRR, (OptionsDetail::DefaultNumber(u"FV-RR/"))) \
    X(TNumerFaktury, NumerDD, (OptionsDetail::DefaultNumber(u"DD/"))) \
    X(TNumerFaktury, NumerRku, (OptionsDetail::DefaultNumber(u"RK/"))) \
    X(TNumerFaktury, NumerWZ, (OptionsDetail::DefaultNumber(u"WZ/"))) \
    X(TNumerFaktury, NumerPZ, (OptionsDetail::DefaultNumber(u"PZ/"))) \
    X(TNumerFaktury, NumerMM, (OptionsDetail::DefaultNumber(u"MM/"))) \
    X(TNumerFaktury, NumerZam, (OptionsDetail::DefaultNumber(u"Zam/"))) \
    X(TNumerFaktury, NumerZamOgolne, (OptionsDetail::DefaultNumber(u"ZamO/"))) \
    X(TNumerFaktury, NumerZamDostawca, (OptionsDetail::DefaultNumber(u"ZamO/"))) \
    X(TNumerFaktury, NumerKP, (OptionsDetail::DefaultNumber(u"KP/"))) \
    X(TNumerFaktury, NumerKW, (OptionsDetail::DefaultNumber(u"KW/"))) \
    X(TNumerFaktury, NumerKorIn, (OptionsDetail::DefaultNumber(u"Kor-P/"))) \
    X(TNumerFaktury, NumerKorOut, (OptionsDetail::DefaultNumber(u"Kor-W/"))) \
    X(TNumerFaktury, NumerSerwis, (OptionsDetail::DefaultNumber(u""))) \
    X(TNumerFaktury, NumerUM, (OptionsDetail::DefaultNumber(u"UM/"))) \
    X(TNumerFaktury, NumerKomis, (OptionsDetail::DefaultNumber(u"KOMIS/"))) \
    X(TNumerFaktury, NumerHotel, (OptionsDetail::DefaultNumber(u"REZ/"))) \
    X(TNumerFaktury, NumerNota, (OptionsDetail::DefaultNumber(u"Nota/"))) \
    X(TNumerFaktury, NumerDEL, (OptionsDetail::DefaultNumber(u"D/"))) \
    X(TNumerFaktury, NumerZgloszenieReklamacyjne, (OptionsDetail::DefaultNumber(u"ZR/")))
// clang-format on

#define MORWEK_DECLARE_FIELD(type, name, def) type name = def;

struct TOpcje {
    MORWEK_TOPCJE_FIELDS(MORWEK_DECLARE_FIELD)
};

// The switches of section "Opcje" of the executable's settings file, in the
// order they are saved.
// clang-format off
#define MORWEK_TOPCJEPROGRAMU_FIELDS(X) \
    X(bool, WybierzTozsamoscNaStarcie, false) \
    X(bool, AktualizacjeAutomatyczne, true) \
    X(bool, PobierzKursyWalut, true) \
    X(bool, ZapisujKopie, true) \
    X(int, KopiaZapasowaCoIle, 7) /* days between backups */ \
    /* which entries the activity journal receives */ \
    X(bool, DziennikZapisujDodanie, false) \
    X(bool, DziennikZapisujEdycje, false) \
    X(bool, DziennikZapisujUsuniecie, false) \
    X(bool, DziennikZapisujDrukowanie, true) \
    X(bool, opAutoZapisywaniePoWydruku, true) \
    X(bool, opAktualizacjaAktualizator, false) \
    X(bool, opAktualizacjaLokalnie, false)
// clang-format on

struct TOpcjeProgramu {
    MORWEK_TOPCJEPROGRAMU_FIELDS(MORWEK_DECLARE_FIELD)
};

#undef MORWEK_DECLARE_FIELD

// The colours of the toolbar, the tab set, the left panel and the bottom panel.
struct TPaleta {
    int Toolbar = ColorRGB(92, 134, 156);
    int TabSet = ColorRGB(148, 181, 140);
    int Lewy = ColorRGB(239, 239, 228);
    int Dolny = ColorRGB(227, 232, 206);
    bool operator==(const TPaleta &) const = default;
};

// The options in force.
TOpcje &Opcje();
// The program-level switches in force.
TOpcjeProgramu &OpcjeProgramu();
// The palette in force.
TPaleta &Paleta();

// Puts every option back to its built-in default: the record (fonts in the
// default family, envelope switches and print shifts included), the
// program-level switches and the palette. Reads nothing and asks nothing, so
// tests may call it anywhere.
void ResetOpcjeToDefaults();

// Sets every field of the record to its default except the fonts, the
// envelope switches, the print shifts and the dates and paid flag of the
// default payment. FormatNumeru takes the pattern last chosen in the invoice
// dialogs (kept in the registry store) when there is one.
void SetDefaultOptions();
// Sets the twelve print fonts to their first installed preferred family with
// their sizes, and the envelope switches to their defaults.
void CreatePrintFonts();
// A font of the given size, black, character set 238, named after the first
// family of the list that is installed (asked of the UI hooks; the default
// family stays when none is).
TPrintFont CreateFirstAvailableFont(const QStringList &names, int size);
// The two preference lists of font families (A for text, B for narrow tables).
const QStringList &FontListA();
const QStringList &FontListB();

// The per-user secrets file (owner-only, in the registry store's folder).
QString SecretsFileName();

// Reads the palette and sections "-Faktury" and "-Druki" of the shared
// settings file; a missing key keeps the current value. The mail password
// comes from the per-user secrets file (an old scrambled value still found in
// the shared file is moved there once and removed from the shared file).
void LoadOptions();
// Writes the program-level switches to the executable's settings file, the
// palette and both sections to the shared settings file (nothing there while
// no shared file is available) and the mail password to the secrets file.
void SaveOptions();
// Reads the program-level switches; a missing key keeps the current value.
void LoadExeOptions();

// The start of the program, after the settings store's start: defaults,
// fonts, the shared options (unless this is an installer run) and the
// program-level switches.
void StartOptions();
// The end of the program: saves the options unless this is an installer run,
// saving is skipped, or no shared settings file was determined during the run.
void FinishOptions();

// The built-in palette and the six further palettes offered for choice.
TPaleta BuiltInPalette();
const QList<TPaleta> &PaletteChoices();
// False when PaletaStandardowa is set; otherwise whether the palette differs
// from the built-in one.
bool UsesCustomPalette();
// Whether the four colours equal the current palette.
bool PaletteEquals(int toolbar, int tabSet, int lewy, int dolny);

// One entry of a choice list: its text and its index.
struct TChoice {
    QString Text;
    int Index = 0;
    bool operator==(const TChoice &) const = default;
};
using TChoiceList = QList<TChoice>;

// Each clears the list and fills it with the texts of its choice list; when
// allowed is not empty only index 0 and the indices in allowed are added.
void FillLumpSumCategories(TChoiceList &items, const QSet<int> &allowed = {});
void FillBookingModes(TChoiceList &items, const QSet<int> &allowed = {});
void FillBookColumns(TChoiceList &items, const QSet<int> &allowed = {});
