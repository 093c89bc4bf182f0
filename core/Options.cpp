/*
 * Holds the options in three records in memory (general options, program switches, palette) and
 * moves them between memory and the settings files. A start sets defaults, then print fonts, then
 * lays the stored values on top, so a missing key leaves what the earlier step put there. The two
 * large sections of the shared file are walked by the same visit functions in both directions,
 * with a loader or a saver passed in. The mail password takes its own path through a per-user
 * file. SaveOptions asks a gate before writing; FinishOptions writes without asking it.
 */
#include "core/Options.h"
#include "core/OptionsSaveGate.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/IniFile.h"
#include "core/Scrambler.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "platform/AtomicFile.h"
#include "platform/RegistryStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <exception>

using namespace Qt::StringLiterals;

namespace OptionsDetail {
// Only size and weight are set here; family, colour and charset stay as TPrintFont initialises
// them.
TPrintFont DefaultFont(int size, bool bold)
{
    TPrintFont f;
    f.Size = size;
    f.Bold = bold;
    return f;
}

// With the prefix Zam/ the text before becomes "Zam/" in quotes, so number 7 prints as Zam/7/
// followed by the four-digit year. The number starts at 0 because the field holds the last one
// used.
TNumerFaktury DefaultNumber(const char16_t *prefix)
{
    // The prefix is quoted so that its letters print as they stand; the text
    // after is a quoted slash and the year of the document.
    const QChar q = u'"';
    return TNumerFaktury{q + QString::fromUtf16(prefix) + q, QStringLiteral(u"\"/\"yyyy"), 0};
}
} // namespace OptionsDetail

namespace {

// These strings name sections in settings files that already exist. Changing one makes the values
// stored under the old name look missing, and the current values are then kept instead.
const QString Faktury = u"-Faktury"_s;
const QString Druki = u"-Druki"_s;
const QString PaletaSection = u"Paleta"_s;
const QString ExeSection = u"Opcje"_s;

// The record is built on the first call, not at program start, so code that runs during static
// initialisation can use it too. The two functions below work the same way.
TOpcje &opcje()
{
    static TOpcje o;
    return o;
}

TOpcjeProgramu &opcjeProgramu()
{
    static TOpcjeProgramu o;
    return o;
}

TPaleta &paleta()
{
    static TPaleta p;
    return p;
}

// ---------------------------------------------------------------------------
// The keys of the two sections, in the order they are read and written.
// One visitor walks them for loading and for saving, so every key read is
// also written.

class TOptionVisitor {
public:
    virtual ~TOptionVisitor() = default;
    // Values go in by reference because one walk serves both directions: the loader replaces them,
    // the saver only reads them. On loading, the value passed in is also the default for a missing
    // key, so it must hold something sensible before the walk.
    virtual void Bool(const QString &key, bool &value) = 0;
    virtual void Int(const QString &key, int &value) = 0;
    virtual void Text(const QString &key, QString &value) = 0;
    // A font: its family under the key, its size under key + "_Size".
    virtual void Font(const QString &key, TPrintFont &font) = 0;
    // The interest rate, kept as an integer of hundredths.
    virtual void Hundredths(const QString &key, Money &value) = 0;
    // The logo file name loses one pair of enclosing quotes when read.
    virtual void LogoFile(const QString &key, QString &value) = 0;
    // A text of several lines, kept on one line with '|' between the lines.
    virtual void Lines(const QString &key, QString &value) = 0;
};

// QPoint gives its coordinates by value, so they pass through local ints that the visitor can
// change and are then put back. On saving, the ints come back unchanged and the points stay as
// they were. The shift PrzesuniecieO4 uses the keys PrzesuniecieO4.1.X, .1.Y, .2.X and .2.Y.
void VisitShift(TOptionVisitor &v, const QString &name, TPrzesuniecie &s)
{
    int x1 = s.P1.x(), y1 = s.P1.y(), x2 = s.P2.x(), y2 = s.P2.y();
    v.Int(name + u".1.X"_s, x1);
    v.Int(name + u".1.Y"_s, y1);
    v.Int(name + u".2.X"_s, x2);
    v.Int(name + u".2.Y"_s, y2);
    s.P1 = QPoint(x1, y1);
    s.P2 = QPoint(x2, y2);
}

// Ties one numbering record of TOpcje, through a pointer to member, to the three keys that store
// its parts. The table lets one loop handle the numbering of all listed document kinds; a new kind
// needs its field in TOpcje and a row here to be loaded and saved.
struct TNumberKeys {
    TNumerFaktury TOpcje::*Field;
    const char16_t *Przed;
    const char16_t *Po;
    const char16_t *Ostatni;
};

// The keys are written out in full because they cannot be built from the field name: some end in
// Po, others in po. They are the spellings used in the file, so they should not be made uniform.
const TNumberKeys NumberKeys[] = {
    {&TOpcje::NumerFa, u"NumerFaPrzed", u"NumerFaPo", u"OstatniNumerFa"},
    {&TOpcje::NumerFaWew, u"NumerFaWewPrzed", u"NumerFaWewPo", u"OstatniNumerFaWew"},
    {&TOpcje::NumerFaMarza, u"NumerFaMarzaPrzed", u"NumerFaMarzaPo", u"OstatniNumerFaMarza"},
    {&TOpcje::NumerProForma, u"NumerProFormaPrzed", u"NumerProFormaPo", u"OstatniNumerProForma"},
    {&TOpcje::NumerParagon, u"NumerParagonPrzed", u"NumerParagonPo", u"OstatniNumerParagon"},
    {&TOpcje::NumerFaKor, u"NumerFaKorPrzed", u"NumerFaKorPo", u"OstatniNumerFaKor"},
    {&TOpcje::NumerFaRR, u"NumerFaRRPrzed", u"NumerFaRRPo", u"OstatniNumerFaRR"},
    {&TOpcje::NumerDD, u"NumerDDPrzed", u"NumerDDpo", u"OstatniNumerDD"},
    {&TOpcje::NumerRku, u"NumerRkuPrzed", u"NumerRkupo", u"OstatniNumerRku"},
    {&TOpcje::NumerWZ, u"NumerWZPrzed", u"NumerWZpo", u"OstatniNumerWZ"},
    {&TOpcje::NumerPZ, u"NumerPZPrzed", u"NumerPZpo", u"OstatniNumerPZ"},
    {&TOpcje::NumerMM, u"NumerMMPrzed", u"NumerMMpo", u"OstatniNumerMM"},
    {&TOpcje::NumerZam, u"NumerZamPrzed", u"NumerZampo", u"OstatniNumerZam"},
    {&TOpcje::NumerZamOgolne, u"NumerZamOgolnePrzed", u"NumerZamOgolnepo", u"OstatniNumerZamOgolne"},
    {&TOpcje::NumerZamDostawca, u"NumerZamDostawcaPrzed", u"NumerZamDostawcapo", u"OstatniNumerZamDostawca"},
    {&TOpcje::NumerKP, u"NumerKPPrzed", u"NumerKPpo", u"OstatniNumerKP"},
    {&TOpcje::NumerKW, u"NumerKWPrzed", u"NumerKWpo", u"OstatniNumerKW"},
    {&TOpcje::NumerKorIn, u"NumerKorInPrzed", u"NumerKorInpo", u"OstatniNumerKorIn"},
    {&TOpcje::NumerKorOut, u"NumerKorOutPrzed", u"NumerKorOutpo", u"OstatniNumerKorOut"},
    {&TOpcje::NumerSerwis, u"NumerSerwisPrzed", u"NumerSerwisPo", u"OstatniNumerSerwis"},
    {&TOpcje::NumerUM, u"NumerUMPrzed", u"NumerUMpo", u"OstatniNumerUM"},
    {&TOpcje::NumerKomis, u"NumerKomisPrzed", u"NumerKomispo", u"OstatniNumerKomis"},
    {&TOpcje::NumerHotel, u"NumerHotelPrzed", u"NumerHotelpo", u"OstatniNumerHotel"},
    {&TOpcje::NumerNota, u"NumerNotaPrzed", u"NumerNotapo", u"OstatniNumerNota"},
    {&TOpcje::NumerDEL, u"NumerDELPrzed", u"NumerDELpo", u"OstatniNumerDEL"},
    {&TOpcje::NumerZgloszenieReklamacyjne, u"NumerZgloszenieReklamacyjnePrzed",
     u"NumerZgloszenieReklamacyjnepo", u"OstatniNumerZgloszenieReklamacyjne"},
};

// Section "-Faktury". The mail password is not here: it lives in the per-user
// secrets file.
void VisitFaktury(TOptionVisitor &v, TOpcje &o)
{
    // invoice layout and contents
    v.Bool(u"NumerZNazwaDokumentu"_s, o.NumerZNazwaDokumentu);
    v.Bool(u"wariant_ClassicVQX"_s, o.wariant_ClassicVQX);
    v.Bool(u"wariant_vqxF2"_s, o.wariant_vqxF2);
    v.Bool(u"Wariant_vqxF2wysylkowy"_s, o.Wariant_vqxF2wysylkowy);
    v.Bool(u"wariant_vqxKrotka"_s, o.wariant_vqxKrotka);
    v.Bool(u"wariant_vqxStronaAdresowa"_s, o.wariant_vqxStronaAdresowa);
    v.Bool(u"wariant_vqxDwiePolowki"_s, o.wariant_vqxDwiePolowki);
    v.Bool(u"AdresDostawyNaFakturze"_s, o.AdresDostawyNaFakturze);
    v.Bool(u"FakturaWalutowaWgRozporzadzenia"_s, o.FakturaWalutowaWgRozporzadzenia);
    v.Bool(u"FakturaInfoOCenach"_s, o.FakturaInfoOCenach);
    v.Bool(u"FakturaDrukujLiniePoziome"_s, o.FakturaDrukujLiniePoziome);
    v.Bool(u"FakturaDrukujLiniePoziomeZewn"_s, o.FakturaDrukujLiniePoziomeZewn);
    v.Bool(u"FakturaDrukujLiniePionowe"_s, o.FakturaDrukujLiniePionowe);
    v.Bool(u"FakturaDrukujLiniePionoweZewn"_s, o.FakturaDrukujLiniePionoweZewn);
    v.Bool(u"NaFakturzeWszystkieDostepneDane"_s, o.NaFakturzeWszystkieDostepneDane);
    v.Bool(u"DrukujNumerTelefonuKontrahenta"_s, o.DrukujNumerTelefonuKontrahenta);
    v.Bool(u"DrukujNumerKomorki"_s, o.DrukujNumerKomorki);
    v.Bool(u"DrukujNumerRej"_s, o.DrukujNumerRej);
    v.Bool(u"FakturyDziurkiDziurkacza"_s, o.FakturyDziurkiDziurkacza);
    v.Bool(u"FakturyTloF2"_s, o.FakturyTloF2);
    v.Bool(u"DrugiArkuszWZ"_s, o.DrugiArkuszWZ);
    v.Bool(u"WZtylko1odcinek"_s, o.WZtylko1odcinek);
    v.Int(u"IleKopii"_s, o.IleKopii);
    v.Bool(u"BezNapisuOryginalKopia"_s, o.BezNapisuOryginalKopia);
    v.Bool(u"ZawszeNaCalejStronie"_s, o.ZawszeNaCalejStronie);
    v.Bool(u"DrukujNazweBanku"_s, o.DrukujNazweBanku);
    v.Bool(u"DataCyfrowo"_s, o.DataCyfrowo);
    v.Bool(u"DrukujImieNazwiskoWystawcy"_s, o.DrukujImieNazwiskoWystawcy);
    v.Bool(u"DrukujPokwitowanieOdbiorcy"_s, o.DrukujPokwitowanieOdbiorcy);
    v.Bool(u"WylaczListywTabelce"_s, o.WylaczListywTabelce);
    v.Bool(u"PodpisNaRachunku"_s, o.PodpisNaRachunku);
    v.Bool(u"DrukujFaktureJakDlaNFZ"_s, o.DrukujFaktureJakDlaNFZ);
    v.Bool(u"PlatnoscNaDole"_s, o.PlatnoscNaDole);
    v.Bool(u"DrukujCenyNaWZ"_s, o.DrukujCenyNaWZ);
    v.Bool(u"DrukujCenyNaPZ"_s, o.DrukujCenyNaPZ);
    v.Bool(u"DrukujCenyNaMM"_s, o.DrukujCenyNaMM);
    v.Bool(u"WZPZnaDwochKartkach"_s, o.WZPZnaDwochKartkach);
    v.Bool(u"DrukujIDkontrahenta"_s, o.DrukujIDkontrahenta);
    v.Bool(u"DrukujKontoKontrahenta"_s, o.DrukujKontoKontrahenta);
    v.Bool(u"TylkoRachunki"_s, o.TylkoRachunki);
    v.Bool(u"FakturyMP"_s, o.FakturyMP);
    v.Bool(u"DrukujPKWiUwJednejLinii"_s, o.DrukujPKWiUwJednejLinii);
    v.Bool(u"DrukujKodyTowarow"_s, o.DrukujKodyTowarow);
    v.Bool(u"KodyTowarowNaListach"_s, o.KodyTowarowNaListach);
    v.Bool(u"PrzelewSkrocony"_s, o.PrzelewSkrocony);
    v.Bool(u"FakturyPrzelewO4"_s, o.FakturyPrzelewO4);
    v.Bool(u"PrzelewNaCzystejKartce"_s, o.PrzelewNaCzystejKartce);
    // logo
    v.Bool(u"DrukujLogoFirmy"_s, o.DrukujLogoFirmy);
    v.Bool(u"LogoNaStronachAdresowych"_s, o.LogoNaStronachAdresowych);
    v.Bool(u"LogoNaFakturach"_s, o.LogoNaFakturach);
    v.Bool(u"LogoNaKopertach"_s, o.LogoNaKopertach);
    v.Bool(u"LogoDoSrodka"_s, o.LogoDoSrodka);
    v.Bool(u"LogoDoPrawej"_s, o.LogoDoPrawej);
    v.Bool(u"LogoDoLewej"_s, o.LogoDoLewej);
    v.Int(u"SkalujLogo"_s, o.SkalujLogo);
    // The logo name has its own visitor call because reading it takes off enclosing quotes, which
    // the plain Text call does not do in this class.
    v.LogoFile(u"LogoFirmy"_s, o.LogoFirmy);
    // warehouses
    v.Bool(u"JestMagazyn2"_s, o.JestMagazyn2);
    v.Bool(u"JestMagazyn3"_s, o.JestMagazyn3);
    v.Bool(u"JestMagazyn4"_s, o.JestMagazyn4);
    v.Bool(u"JestMagazyn5"_s, o.JestMagazyn5);
    v.Bool(u"StanyMagazynowe"_s, o.StanyMagazynowe);
    v.Bool(u"PytajoMagazyn"_s, o.PytajoMagazyn);
    v.Text(u"NazwaMagazynu1"_s, o.NazwaMagazynu1);
    v.Text(u"NazwaMagazynu2"_s, o.NazwaMagazynu2);
    v.Text(u"NazwaMagazynu3"_s, o.NazwaMagazynu3);
    v.Text(u"NazwaMagazynu4"_s, o.NazwaMagazynu4);
    v.Text(u"NazwaMagazynu5"_s, o.NazwaMagazynu5);
    // mail and what follows an invoice
    v.Bool(u"PotwierdzMailemWprowadzenieZamowienia"_s, o.PotwierdzMailemWprowadzenieZamowienia);
    v.Bool(u"PotwierdzMailemWystawienieFaktury"_s, o.PotwierdzMailemWystawienieFaktury);
    v.Bool(u"DodajFaktureWzalaczniku"_s, o.DodajFaktureWzalaczniku);
    v.Bool(u"PotwierdzMailemZaksiegowanieZaplaty"_s, o.PotwierdzMailemZaksiegowanieZaplaty);
    v.Bool(u"PotwierdzMailemWyslanieFaktury"_s, o.PotwierdzMailemWyslanieFaktury);
    v.Bool(u"PoFakturzeRozliczenieZaplaty"_s, o.PoFakturzeRozliczenieZaplaty);
    v.Bool(u"PoFakturzeKPjesliGotowka"_s, o.PoFakturzeKPjesliGotowka);
    v.Bool(u"PoFakturzeDrukujPoleceniePrzelewu"_s, o.PoFakturzeDrukujPoleceniePrzelewu);
    v.Bool(u"EmailSimpleMAPI"_s, o.EmailSimpleMAPI);
    v.Bool(u"EmailMAPIjakNieDziala"_s, o.EmailMAPIjakNieDziala);
    v.Bool(u"EmailKopiaDoMnie"_s, o.EmailKopiaDoMnie);
    v.Text(u"EmailSerwer"_s, o.EmailSerwer);
    v.Text(u"EmailLogin"_s, o.EmailLogin);
    v.Text(u"EmailAdresZwrotny"_s, o.EmailAdresZwrotny);
    v.Text(u"EmailNazwa"_s, o.EmailNazwa);
    // texts
    v.Text(u"NazwaPKWiU"_s, o.NazwaPKWiU);
    v.Text(u"TrescPokwitowaniaZwyklego"_s, o.TrescPokwitowaniaZwyklego);
    v.Text(u"TrescPokwitowaniaWZ"_s, o.TrescPokwitowaniaWZ);
    v.Text(u"TrescPokwitowaniaPlatnosc"_s, o.TrescPokwitowaniaPlatnosc);
    // A line break would end the INI value early, so this text goes through Lines and not Text.
    v.Lines(u"TekstNaDole"_s, o.TekstNaDole);
    v.Text(u"FormatNumeru"_s, o.FormatNumeru);
    // default payment
    TPlatnosc &p = o.PlatnoscDomyslnie;
    v.Bool(u"PlatnoscDomyslnie.Przelew"_s, p.Przelew);
    v.Bool(u"PlatnoscDomyslnie.Gotowka"_s, p.Gotowka);
    v.Text(u"PlatnoscDomyslnie.Forma"_s, p.Forma);
    // The field is a single byte while the visitor needs a reference to an int, so the value makes
    // a round trip through a local one.
    int rodzaj = p.Rodzaj;
    v.Int(u"PlatnoscDomyslnie.Rodzaj"_s, rodzaj);
    p.Rodzaj = static_cast<unsigned char>(rodzaj);
    v.Int(u"PlatnoscDomyslnie.IleDni"_s, p.IleDni);
    // other
    v.Text(u"FolderKopiiZapasowych"_s, o.FolderKopiiZapasowych);
    v.Int(u"SerwisTerminWykonania"_s, o.SerwisTerminWykonania);
    // The key begins with a digit that the field name lacks. Reading and writing both use this
    // spelling, so a value under the key without the digit is not picked up.
    v.Int(u"2GornyMarginesFaktury"_s, o.GornyMarginesFaktury);
    v.Int(u"DolnyMarginesFaktury"_s, o.DolnyMarginesFaktury);
    v.Int(u"LewyMarginesFaktury"_s, o.LewyMarginesFaktury);
    v.Int(u"PrawyMarginesFaktury"_s, o.PrawyMarginesFaktury);
    // fonts
    v.Font(u"TitleFont"_s, o.FakturaTitleFont);
    v.Font(u"OpisFont"_s, o.FakturaOpisFont);
    v.Font(u"TextFont"_s, o.FakturaTextFont);
    v.Font(u"BTableFont"_s, o.BTableFont);
    v.Font(u"BTableHeaderFont"_s, o.BTableHeaderFont);
    // numbering: the patterns, then the last numbers
    for (const TNumberKeys &n : NumberKeys) {
        v.Text(QString::fromUtf16(n.Przed), (o.*n.Field).Przed);
        v.Text(QString::fromUtf16(n.Po), (o.*n.Field).Po);
    }
    for (const TNumberKeys &n : NumberKeys)
        v.Int(QString::fromUtf16(n.Ostatni), (o.*n.Field).Numer);
}

// Section "-Druki".
void VisitDruki(TOptionVisitor &v, TOpcje &o)
{
    v.Int(u"DomyslnyVAT"_s, o.DomyslnyVAT);
    v.Int(u"DomyslnyRyczalt"_s, o.DomyslnyRyczalt);
    v.Int(u"DomyslnaKsiazkaZakup"_s, o.DomyslnaKsiazkaZakup);
    v.Int(u"DomyslnaKsiazkaSprzedaz"_s, o.DomyslnaKsiazkaSprzedaz);
    v.Int(u"GornyMargines"_s, o.GornyMargines);
    v.Int(u"DolnyMargines"_s, o.DolnyMargines);
    v.Int(u"LewyMargines"_s, o.LewyMargines);
    v.Int(u"PrawyMargines"_s, o.PrawyMargines);
    v.Int(u"TabeleGornyMargines"_s, o.TabeleGornyMargines);
    v.Int(u"TabeleDolnyMargines"_s, o.TabeleDolnyMargines);
    v.Int(u"TabeleLewyMargines"_s, o.TabeleLewyMargines);
    v.Int(u"TabelePrawyMargines"_s, o.TabelePrawyMargines);
    // Goes through Hundredths because the file keeps the rate as a whole number, while the field
    // is Money with finer units.
    v.Hundredths(u"StawkaOdsetek"_s, o.StawkaOdsetek);
    v.Bool(u"PaletaStandardowa"_s, o.PaletaStandardowa);
    v.Bool(u"AutomatyczniePowracajNaStroneStartowa"_s, o.AutomatyczniePowracajNaStroneStartowa);
    v.Bool(u"NiePrzetwarzajPrefiksu"_s, o.NiePrzetwarzajPrefiksu);
    v.Bool(u"WybierajRok"_s, o.WybierajRok);
    v.Bool(u"WybierajMiesiac"_s, o.WybierajMiesiac);
    v.Bool(u"WybierajWszystko"_s, o.WybierajWszystko);
    // This key and the next contain a blank, unlike their field names. The blank is part of the
    // stored key.
    v.Bool(u"Dziurki Dziurkacza"_s, o.DziurkiDziurkacza);
    v.Bool(u"TabelaDziurki Dziurkacza"_s, o.TabelaDziurkiDziurkacza);
    v.Bool(u"DrukujX"_s, o.DrukujX);
    v.Bool(u"ZawszeZapisuj"_s, o.ZawszeZapisuj);
    v.Bool(u"CiaglaNumeracjaKPiR"_s, o.CiaglaNumeracjaKPiR);
    v.Bool(u"EuroJakoEUR"_s, o.EuroJakoEUR);
    v.Bool(u"UzywajSkrotuPLN"_s, o.UzywajSkrotuPLN);
    v.Bool(u"WalutawNaglowkuFaktury"_s, o.WalutawNaglowkuFaktury);
    v.Bool(u"UkryjTree"_s, o.UkryjTree);
    v.Bool(u"UkryjPanel"_s, o.UkryjPanel);
    v.Bool(u"UkryjToolbar"_s, o.UkryjToolbar);
    v.Bool(u"UkryjHelpPanel"_s, o.UkryjHelpPanel);
    v.Bool(u"UkryjPanelWyboruUzytkownika"_s, o.UkryjPanelWyboruUzytkownika);
    v.Bool(u"WeryfikujKontrahenta"_s, o.WeryfikujKontrahenta);
    v.Bool(u"ZlecenieNaDwochKartkach"_s, o.ZlecenieNaDwochKartkach);
    v.Font(u"KopertaFont"_s, o.KopertaFont);
    v.Font(u"OkienkoFont"_s, o.OkienkoFont);
    // TextFont, OpisFont and TitleFont are also keys of the invoice section, where they hold the
    // invoice fonts. Only the section name keeps the two sets apart.
    v.Font(u"TextFont"_s, o.TextFont);
    v.Font(u"OpisFont"_s, o.OpisFont);
    v.Font(u"TitleFont"_s, o.TitleFont);
    v.Font(u"CzerwoneDruki"_s, o.CzerwoneDruki);
    v.Font(u"CzerwoneDrukiOpis"_s, o.CzerwoneDrukiOpis);
    v.Bool(u"DrukujNIPzleceniodawcy"_s, o.DrukujNIPzleceniodawcy);
    v.Bool(u"DrukujNIPodbiorcy"_s, o.DrukujNIPodbiorcy);
    v.Bool(u"FormularzeDomyslnie"_s, o.FormularzeDomyslnie);
    v.Bool(u"O4prawaPolowa"_s, o.O4prawaPolowa);
    VisitShift(v, u"PrzesuniecieO4"_s, o.PrzesuniecieO4);
    VisitShift(v, u"PrzesuniecieO2"_s, o.PrzesuniecieO2);
    VisitShift(v, u"PrzesuniecieOL"_s, o.PrzesuniecieOL);
    VisitShift(v, u"PrzesuniecieF2"_s, o.PrzesuniecieF2);
    VisitShift(v, u"PrzesuniecieZUS"_s, o.PrzesuniecieZUS);
    VisitShift(v, u"PrzesuniecieP2"_s, o.PrzesuniecieP2);
    VisitShift(v, u"PrzesuniecieP4"_s, o.PrzesuniecieP4);
    // VisitShift does not fit here: this is a single point, and its keys end in a lower-case .x
    // and .y with no point number.
    int ax = o.PrzesuniecieStronaAdresowa.x(), ay = o.PrzesuniecieStronaAdresowa.y();
    v.Int(u"PrzesuniecieStronaAdresowa.x"_s, ax);
    v.Int(u"PrzesuniecieStronaAdresowa.y"_s, ay);
    o.PrzesuniecieStronaAdresowa = QPoint(ax, ay);
    v.Bool(u"OkienkoLewe"_s, o.OkienkoLewe);
    v.Bool(u"OkienkoPrawe"_s, o.OkienkoPrawe);
    v.Bool(u"OkienkoDolne"_s, o.OkienkoDolne);
    v.Bool(u"KopertaDL"_s, o.KopertaDL);
    v.Bool(u"KopertaC5"_s, o.KopertaC5);
    v.Bool(u"kopertaB5"_s, o.kopertaB5);
    v.Bool(u"DrukujObramowanie"_s, o.DrukujObramowanie);
}

// The interest rate as an integer of hundredths, truncated toward zero.
int ToHundredths(const Money &m) { return static_cast<int>(m.Units() / 100); }

// Turns a text of several lines into one INI line. CR LF pairs must be replaced first: done one
// character at a time, "a\r\nb" would become "a||b" and come back with an extra empty line. The
// bar is therefore reserved as the line separator, and one typed in the text returns as a line
// break.
QString LinesToOneLine(const QString &text)
{
    QString s = text;
    s.replace(u"\r\n"_s, u"|"_s);
    // a lone CR or LF would split the INI line just the same
    s.replace(u'\r', u'|');
    s.replace(u'\n', u'|');
    return s;
}

// Reads one section into the options, with the value already in memory as the default for each
// key. It keeps a reference to the shared reader, which therefore has to outlive it; LoadOptions
// declares the reader first for that reason.
class TLoader : public TOptionVisitor {
public:
    TLoader(const TSharedIniReader &shared, const QString &section)
        : m_shared(shared)
        , m_section(section)
    {
    }
    void Bool(const QString &key, bool &value) override { value = m_shared.Bool(m_section, key, value); }
    void Int(const QString &key, int &value) override { value = m_shared.Int(m_section, key, value); }
    void Text(const QString &key, QString &value) override { value = Read(key, value); }
    void Font(const QString &key, TPrintFont &font) override
    {
        // A font that cannot be read keeps its previous family and size.
        try {
            // Both parts are read into locals before either is assigned, so an exception while
            // reading the size cannot leave a new family with the old size. Bold, colour and
            // charset are not stored; they stay as CreatePrintFonts set them.
            QString name = Read(key, font.Name);
            int size = m_shared.Int(m_section, key + u"_Size"_s, font.Size);
            font.Name = name;
            font.Size = size;
        } catch (const std::exception &) {
        }
    }
    void Hundredths(const QString &key, Money &value) override
    {
        // The default goes through ToHundredths too, so a rate held as 127599 units becomes 1275
        // and returns as 127500 even when the key is missing. The widening to qint64 comes before
        // the multiplication, since a stored 30000000 times 100 would not fit in a 32-bit int.
        value = Money::FromUnits(qint64(m_shared.Int(m_section, key, ToHundredths(value))) * 100);
    }
    void LogoFile(const QString &key, QString &value) override
    {
        value = Read(key, value);
        // The length check keeps a text that is a single quote character whole; without it the
        // same character would count as both the opening and the closing quote. Just one pair is
        // removed, so a doubly quoted name keeps its inner quotes.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
    }
    void Lines(const QString &key, QString &value) override
    {
        // The current text is turned into the one-line form before it serves as default, so a
        // stored and a missing value can both be expanded by the next step. Every line break comes
        // back as CR LF, whichever kind it was before.
        value = Read(key, LinesToOneLine(value));
        value.replace(u'|', u"\r\n"_s);
    }

private:
    // A missing key keeps the current text exactly. The store's read would
    // unquote the default as it unquotes a stored value, turning a quoted
    // number prefix such as "Zam/" into Zam/, whose letters then print as date
    // parts.
    QString Read(const QString &key, const QString &current) const
    {
        QString stored;
        return m_shared.Stored(m_section, key, stored) ? stored : current;
    }

    const TSharedIniReader &m_shared;
    QString m_section;
};

// Writes one section and leaves the options unchanged, although the interface shared with TLoader
// passes them by non-const reference. It needs no reader or file handle: it calls the shared write
// functions, and WriteOptionsRecord groups those calls in one batch.
class TSaver : public TOptionVisitor {
public:
    explicit TSaver(const QString &section) : m_section(section) {}
    void Bool(const QString &key, bool &value) override { WriteSharedBool(m_section, key, value); }
    void Int(const QString &key, int &value) override { WriteSharedInt(m_section, key, value); }
    void Text(const QString &key, QString &value) override { WriteSharedString(m_section, key, value); }
    // Only family and size are written, the same two parts TLoader::Font reads.
    void Font(const QString &key, TPrintFont &font) override
    {
        WriteSharedString(m_section, key, font.Name);
        WriteSharedInt(m_section, key + u"_Size"_s, font.Size);
    }
    void Hundredths(const QString &key, Money &value) override
    {
        WriteSharedInt(m_section, key, ToHundredths(value));
    }
    // The name is written as it stands in memory; no quotes are added to make up for those removed
    // on reading.
    void LogoFile(const QString &key, QString &value) override { WriteSharedString(m_section, key, value); }
    void Lines(const QString &key, QString &value) override
    {
        WriteSharedString(m_section, key, LinesToOneLine(value));
    }

private:
    QString m_section;
};

// ---------------------------------------------------------------------------
// The mail password: a secret that must be sent on, so it stays out of the
// shared settings file (which may lie on a shared folder and goes into
// backups). It is kept per user, in a file only its owner can read, in a
// section named after the shared settings file it belongs to (by a hash of its
// path, since a path may hold characters a section name cannot).

} // namespace

// The folder and the file name are joined with nothing between them, so the folder text has to end
// with a separator.
QString SecretsFileName() { return RegistryStoreFolder() + u"hasla.ini"_s; }

namespace {

// The hash gives 64 hexadecimal digits, which are legal in a section name whatever the path
// contains. It covers the path exactly as spelled, so each shared settings file used from the same
// account has its own password, and a file that moves to another path starts with an empty
// section.
QString SecretsSection()
{
    return QString::fromLatin1(
        QCryptographicHash::hash(SharedIniFileName().toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The fallback is used only when the key is missing. A key that is present but empty gives an
// empty password.
QString ReadMailPassword(const QString &fallback)
{
    QString stored;
    if (!IniReadValue(SecretsFileName(), SecretsSection(), u"EmailHaslo"_s, stored))
        return fallback;
    return UnquoteIniValue(stored);
}

// True when the secrets file holds the password afterwards.
bool WriteMailPassword(const QString &password)
{
    const QString file = SecretsFileName();
    if (!QFile::exists(file)) {
        if (password.isEmpty())
            return true;
        // Made owner-only and empty before anything secret goes in; later
        // saves keep the mode.
        QDir().mkpath(RegistryStoreFolder());
        if (!WriteFileAtomically(file, QByteArray(), nullptr, 0600))
            return false;
    } else {
        // Any right for the group or for others counts as too wide. A file with mode 0644 is
        // narrowed to 0600 before the write, while one that is already 0600 is left alone.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if ((QFile::permissions(file) & others) &&
            !QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false; // never write the secret into a file others may read
    }
    // An empty password removes the key and does not store a blank value, so a later
    // ReadMailPassword returns its fallback.
    if (password.isEmpty())
        DeleteIniKey(file, SecretsSection(), u"EmailHaslo"_s);
    else
        WriteIniString(file, SecretsSection(), u"EmailHaslo"_s, password);
    return true;
}

// A shared file written by an older version may still hold the scrambled
// password: take it over into the secrets file once and remove it there, but
// only once the secrets file holds it.
void TakeOverSharedMailPassword()
{
    const QString stored = ReadSharedString(Faktury, u"EmailHaslo"_s, QString());
    if (stored.isEmpty())
        return;
    // A text that unscrambles to nothing holds no password to move, so the test below lets it
    // through and the shared key is simply dropped. A real password is read back and compared
    // first; if it differs, the shared copy stays and the next load tries again.
    const QString password = UnscrambleText(stored);
    if (!password.isEmpty() && (!WriteMailPassword(password) || ReadMailPassword(QString()) != password))
        return;
    DeleteIniKey(SharedIniFileName(), Faktury, u"EmailHaslo"_s);
}

// ---------------------------------------------------------------------------

// The program-level switches: bools and one integer.
void LoadExeSwitch(const QString &key, bool &value) { value = ReadExeIniBool(ExeSection, key, value); }
// The overloads let the field macros below write one call for every switch and leave the choice to
// the field's type. The load versions take a non-const reference, so a switch that is neither bool
// nor int does not compile until it gets an overload of its own.
void LoadExeSwitch(const QString &key, int &value) { value = ReadExeIniInt(ExeSection, key, value); }
void SaveExeSwitch(const QString &key, bool value) { WriteExeIniBool(ExeSection, key, value); }
void SaveExeSwitch(const QString &key, int value) { WriteExeIniInt(ExeSection, key, value); }

// The list is built once and handed out by reference, so PaletteChoices returns the same object on
// each call.
const QList<TPaleta> &FurtherPalettes()
{
    static const QList<TPaleta> list = {
        {ColorRGB(101, 129, 166), ColorRGB(156, 176, 200), ColorRGB(244, 244, 244), ColorRGB(215, 215, 215)},
        {ColorRGB(175, 16, 12), ColorRGB(231, 154, 12), ColorRGB(243, 241, 233), ColorRGB(222, 221, 217)},
        {ColorRGB(176, 132, 28), ColorRGB(229, 193, 45), ColorRGB(237, 238, 239), ColorRGB(239, 220, 146)},
        {ColorRGB(148, 107, 172), ColorRGB(227, 40, 157), ColorRGB(234, 234, 234), ColorRGB(239, 170, 198)},
        {ColorRGB(141, 142, 144), ColorRGB(255, 204, 0), ColorRGB(244, 244, 244), ColorRGB(222, 221, 217)},
        {ColorRGB(193, 40, 40), ColorRGB(255, 130, 47), ColorRGB(255, 240, 194), ColorRGB(255, 217, 61)},
    };
    return list;
}

// Fills a choice list while keeping each text's original index. An empty set allows everything,
// and entry 0 is offered whatever the set holds. With the booking modes and the set {2} the result
// is "-" with index 0 and "netto +VAT" with index 2, so a row's position in the list can differ
// from its index; code that stores a choice must use the index.
void FillChoices(TChoiceList &items, const QSet<int> &allowed, std::initializer_list<const char16_t *> texts)
{
    // The old entries go first, so refilling the same list does not double them.
    items.clear();
    int index = 0;
    for (const char16_t *t : texts) {
        if (allowed.isEmpty() || index == 0 || allowed.contains(index))
            items.append(TChoice{QString::fromUtf16(t), index});
        // Counted for skipped texts as well, which is what keeps the indexes independent of the
        // filter.
        ++index;
    }
}

} // namespace

// These return the live records, not copies. A change made through them is visible to the rest of
// the program at once and reaches the files with the next save.
TOpcje &Opcje() { return opcje(); }
TOpcjeProgramu &OpcjeProgramu() { return opcjeProgramu(); }
TPaleta &Paleta() { return paleta(); }

// A full reset, unlike SetDefaultOptions: fonts, envelope switches and print shifts go back to
// their initial values too, and the registry is not consulted. The records are assigned in place,
// so references obtained earlier stay valid.
void ResetOpcjeToDefaults()
{
    opcje() = TOpcje{};
    opcjeProgramu() = TOpcjeProgramu{};
    paleta() = TPaleta{};
}

// Returns the options to their defaults, except for the groups named below, by resetting the whole
// record and copying those groups back. A new field is therefore reset unless a line is added for
// it. The last used document numbers and the mail password are among the values that are reset, so
// a load has to follow if the stored ones are to be kept.
void SetDefaultOptions()
{
    TOpcje &o = opcje();
    // What the defaults leave alone: fonts, envelope switches, print shifts
    // and the dates of the default payment.
    const TOpcje kept = o;
    o = TOpcje{};
    o.TitleFont = kept.TitleFont;
    o.OpisFont = kept.OpisFont;
    o.TextFont = kept.TextFont;
    o.KopertaFont = kept.KopertaFont;
    o.OkienkoFont = kept.OkienkoFont;
    o.CzerwoneDruki = kept.CzerwoneDruki;
    o.CzerwoneDrukiOpis = kept.CzerwoneDrukiOpis;
    o.FakturaTitleFont = kept.FakturaTitleFont;
    o.FakturaOpisFont = kept.FakturaOpisFont;
    o.FakturaTextFont = kept.FakturaTextFont;
    o.BTableFont = kept.BTableFont;
    o.BTableHeaderFont = kept.BTableHeaderFont;
    o.OkienkoLewe = kept.OkienkoLewe;
    o.OkienkoPrawe = kept.OkienkoPrawe;
    o.OkienkoDolne = kept.OkienkoDolne;
    o.KopertaDL = kept.KopertaDL;
    o.KopertaC5 = kept.KopertaC5;
    o.kopertaB5 = kept.kopertaB5;
    o.DrukujObramowanie = kept.DrukujObramowanie;
    o.PrzesuniecieO4 = kept.PrzesuniecieO4;
    o.PrzesuniecieO2 = kept.PrzesuniecieO2;
    o.PrzesuniecieOL = kept.PrzesuniecieOL;
    o.PrzesuniecieF2 = kept.PrzesuniecieF2;
    o.PrzesuniecieZUS = kept.PrzesuniecieZUS;
    o.PrzesuniecieP2 = kept.PrzesuniecieP2;
    o.PrzesuniecieP4 = kept.PrzesuniecieP4;
    o.PrzesuniecieStronaAdresowa = kept.PrzesuniecieStronaAdresowa;
    // Only these four fields of the default payment survive; its form, kind and number of days
    // take the defaults.
    o.PlatnoscDomyslnie.DataWystawienia = kept.PlatnoscDomyslnie.DataWystawienia;
    o.PlatnoscDomyslnie.TerminPlatnosci = kept.PlatnoscDomyslnie.TerminPlatnosci;
    o.PlatnoscDomyslnie.DataZaplaty = kept.PlatnoscDomyslnie.DataZaplaty;
    o.PlatnoscDomyslnie.Zaplacono = kept.PlatnoscDomyslnie.Zaplacono;

    // The number pattern last chosen in the invoice dialogs, when there is one.
    const QString name = u"cbFakturaFormatNumeru_Text"_s;
    // Two registry places are tried, and the second read has the last word: its value wins, then
    // the one under NowaFaktura, then the built-in pattern. That is why the result of the first
    // read is passed on as the default of the second.
    const QString fallback = RegReadString(1, u"Software\\VQX\\Morwek\\NowaFaktura"_s, name,
                                           o.FormatNumeru);
    o.FormatNumeru = RegReadString(1, u"Software\\VQX\\Morwek\\Morwek"_s, name, fallback);
}

// Families in order of preference, since the first one installed is taken. Where only Tahoma and
// Arial exist, the choice is Tahoma.
const QStringList &FontListA()
{
    static const QStringList list = {u"Verdana CE"_s, u"Verdana"_s, u"Tahoma CE"_s, u"Tahoma"_s,
                                     u"Trebuchet MS"_s, u"Arial CE"_s, u"Arial"_s};
    return list;
}

// Starts with narrow families and serves the two table fonts, where more text has to fit in a
// column.
const QStringList &FontListB()
{
    static const QStringList list = {u"Arial Narrow"_s, u"Helvetica Narrow"_s, u"Helvetica Condensed"_s,
                                     u"Tahoma"_s, u"Verdana"_s, u"Arial CE"_s, u"Arial"_s};
    return list;
}

// When none of the names is installed, the family stays as TPrintFont initialises it; size, colour
// and charset are set in any case, so the caller gets a filled record and no error.
TPrintFont CreateFirstAvailableFont(const QStringList &names, int size)
{
    TPrintFont f;
    for (const QString &name : names) {
        if (UiHooks().IsFontFamilyInstalled(name)) {
            f.Name = name;
            break;
        }
    }
    f.Size = size;
    f.Color = 0;
    f.Charset = CentralEuropeanCharset;
    return f;
}

// Builds the print fonts and also resets the envelope switches, two groups that SetDefaultOptions
// leaves alone. It must run before LoadOptions: run afterwards, it would overwrite the stored
// families, sizes and switches.
void CreatePrintFonts()
{
    TOpcje &o = opcje();
    try {
        // Weight and colour are set after the family is chosen, because CreateFirstAvailableFont
        // always returns black and takes no weight.
        auto make = [](const QStringList &list, int size, bool bold = false, int color = 0) {
            TPrintFont f = CreateFirstAvailableFont(list, size);
            f.Bold = bold;
            f.Color = color;
            return f;
        };
        o.TitleFont = make(FontListA(), 12, true);
        o.OpisFont = make(FontListA(), 7);
        o.TextFont = make(FontListA(), 8);
        o.KopertaFont = make(FontListA(), 12);
        o.OkienkoFont = make(FontListA(), 10);
        o.CzerwoneDruki = make(FontListA(), 10);
        o.CzerwoneDrukiOpis = make(FontListA(), 7, false, ColorRGB(255, 0, 0));
        o.FakturaTitleFont = make(FontListA(), 12, true);
        o.FakturaOpisFont = make(FontListA(), 7);
        o.FakturaTextFont = make(FontListA(), 8);
        o.BTableFont = make(FontListB(), 8);
        o.BTableHeaderFont = make(FontListB(), 7);
    } catch (const std::exception &) {
        // Fonts that could not be created keep what they had.
    }
    // A fresh record supplies the initial switch values, so they are defined in one place only.
    // This stands outside the try block and is done even when creating a font failed.
    const TOpcje defaults;
    o.OkienkoLewe = defaults.OkienkoLewe;
    o.OkienkoPrawe = defaults.OkienkoPrawe;
    o.OkienkoDolne = defaults.OkienkoDolne;
    o.KopertaDL = defaults.KopertaDL;
    o.KopertaC5 = defaults.KopertaC5;
    o.kopertaB5 = defaults.kopertaB5;
    o.DrukujObramowanie = defaults.DrukujObramowanie;
}

// Lays the stored values over what is in memory, so defaults and fonts must already be in place. A
// second call does not return missing keys to their defaults; they keep their current values.
void LoadOptions()
{
    // Hundreds of keys: the shared file is found and checked on disk once.
    const TSharedIniReader shared;
    TOpcje &o = opcje();
    TPaleta &p = paleta();
    p.Toolbar = shared.Int(PaletaSection, u"Toolbar"_s, p.Toolbar);
    p.TabSet = shared.Int(PaletaSection, u"Tabset"_s, p.TabSet);
    p.Lewy = shared.Int(PaletaSection, u"Lewy"_s, p.Lewy);
    p.Dolny = shared.Int(PaletaSection, u"Dolny"_s, p.Dolny);

    TLoader faktury(shared, Faktury);
    VisitFaktury(faktury, o);
    if (IsSharedIniAvailable()) {
        // The takeover comes before the read, so a password just moved out of the shared file is
        // already found by the next line. Both are skipped when the shared file is unavailable,
        // and the password in memory then stays.
        TakeOverSharedMailPassword();
        o.EmailHaslo = ReadMailPassword(o.EmailHaslo);
    }

    TLoader druki(shared, Druki);
    VisitDruki(druki, o);
}

void LoadExeOptions()
{
    TIniReadScope scope;
    TOpcjeProgramu &e = opcjeProgramu();
// The field list expands to one call per switch, with the field name itself as the INI key.
// Renaming a field therefore changes its key, and the value saved under the old name is no longer
// read.
#define MORWEK_LOAD_EXE(type, name, def) LoadExeSwitch(QStringLiteral(#name), e.name);
    MORWEK_TOPCJEPROGRAMU_FIELDS(MORWEK_LOAD_EXE)
#undef MORWEK_LOAD_EXE
}

namespace {

// Declared ahead because SaveOptions calls it before its definition further down.
void WriteOptionsRecord();

} // namespace

// Does nothing while the gate is closed, and the caller is not told. The note after the write is
// made only when the record was in fact written.
void SaveOptions()
{
    if (!OptionsSaveGateOpen())
        return;
    WriteOptionsRecord();
    NoteOptionsRecordWritten();
}

namespace {

void WriteOptionsRecord()
{
    // Hundreds of keys: each file is saved once at the end.
    TIniWriteBatch batch;
    TOpcjeProgramu &e = opcjeProgramu();
#define MORWEK_SAVE_EXE(type, name, def) SaveExeSwitch(QStringLiteral(#name), e.name);
    MORWEK_TOPCJEPROGRAMU_FIELDS(MORWEK_SAVE_EXE)
#undef MORWEK_SAVE_EXE

    const TPaleta &p = paleta();
    WriteSharedInt(PaletaSection, u"Toolbar"_s, p.Toolbar);
    WriteSharedInt(PaletaSection, u"TabSet"_s, p.TabSet);
    WriteSharedInt(PaletaSection, u"Lewy"_s, p.Lewy);
    WriteSharedInt(PaletaSection, u"Dolny"_s, p.Dolny);

    TOpcje &o = opcje();
    // Taken once, so both sections carry the same time of saving.
    const QString now = FormatDateTimeFull(Now());
    WriteSharedString(Faktury, u"Zapisano"_s, now);
    TSaver faktury(Faktury);
    VisitFaktury(faktury, o);
    // The password goes to the secrets file, not through the saver. An empty one in memory deletes
    // the stored key.
    if (IsSharedIniAvailable())
        WriteMailPassword(o.EmailHaslo);

    WriteSharedString(Druki, u"Zapisano"_s, now);
    TSaver druki(Druki);
    VisitDruki(druki, o);
}

} // namespace

// The order matters. Defaults come first because they reset the record, fonts next because the
// load keeps their weight and colour, and the stored values last. An installer run skips the
// shared settings but still reads the program switches.
void StartOptions()
{
    SetDefaultOptions();
    CreatePrintFonts();
    if (!IsInstallerRun())
        LoadOptions();
    LoadExeOptions();
}

void FinishOptions()
{
    // Leaves without writing on an installer run, when saving is to be skipped, or when no shared
    // file name is cached.
    if (IsInstallerRun() || IsSettingsSaveSkipped() || SharedIniFileCache.isEmpty())
        return;
    // The last chance: written even when a data list could not be saved
    // (the user was told), so that no setting of the run is lost.
    WriteOptionsRecord();
    NoteOptionsRecordWritten();
}

// The initial values of TPaleta are the built-in palette, so an untouched record compares equal to
// it.
TPaleta BuiltInPalette() { return TPaleta{}; }

const QList<TPaleta> &PaletteChoices() { return FurtherPalettes(); }

// The standard palette switch wins: while it is on, the answer is false even if the stored colours
// differ. With it off, one differing colour is enough for true.
bool UsesCustomPalette()
{
    if (opcje().PaletaStandardowa)
        return false;
    return !(paleta() == BuiltInPalette());
}

// Compares with the palette in memory whatever the standard palette switch says.
bool PaletteEquals(int toolbar, int tabSet, int lewy, int dolny)
{
    const TPaleta &p = paleta();
    return p.Toolbar == toolbar && p.TabSet == tabSet && p.Lewy == lewy && p.Dolny == dolny;
}

// An entry's index is its position in this list: "usługi" is 3 and "ryczałt 10%" is 6. New texts
// belong at the end, since one inserted earlier would shift the meaning of indexes kept elsewhere.
void FillLumpSumCategories(TChoiceList &items, const QSet<int> &allowed)
{
    FillChoices(items, allowed,
                {u"-", u"sprzedaż", u"produkcja", u"usługi", u"ryczałt 17%", u"ryczałt 20%", u"ryczałt 10%"});
}

void FillBookingModes(TChoiceList &items, const QSet<int> &allowed)
{
    FillChoices(items, allowed, {u"-", u"kwota brutto", u"netto +VAT", u"tylko netto", u"tylko VAT"});
}

// The same numbering by position applies here, from 0 for "-" to 8 for "inne"; sets passed as
// allowed must use these numbers, and numbers outside the range match nothing.
void FillBookColumns(TChoiceList &items, const QSet<int> &allowed)
{
    FillChoices(items, allowed,
                {u"-", u"sprzedaż towarów handlowych", u"pozostałe przychody", u"zakup towarów",
                 u"koszty uboczne zakupu", u"reprezentacja i reklama", u"wynagrodzenia", u"pozostałe wydatki",
                 u"inne"});
}
