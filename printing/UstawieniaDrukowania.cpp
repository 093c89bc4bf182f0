/*
 * Builds and runs the modal form for the program's general settings: numbering, bookkeeping
 * defaults, logo, print margins, envelopes, transfer forms, colours and backups. Static tables tie
 * control names to members of the two global option records, and the same tables drive building
 * the pages, filling them on first show and reading them back on OK. The constructor copies the
 * records and the palette, and the destructor puts the copies back unless the form closed with
 * mrOk, so changes made to the globals while the form is open can be cancelled. Controls kept in
 * lists are matched to table rows by index, those kept in hashes by object name.
 */
#include "printing/UstawieniaDrukowania.h"

#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/NumberPatterns.h"
#include "core/NumerFaktury.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "documents/DocumentsParts.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/Pictures.h"
#include "ui/SettingsPages.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values index PageNames and the list of page grids in BuildPages, so both must follow this
// order. pgCount closes the list, and the page just before it is the one ShowLastPageOnly selects;
// a page added at the end would take over that role.
enum TPage { pgNumeracja, pgKsiegowanie, pgLogo, pgWydruki, pgKoperty, pgPrzelewy, pgWyglad, pgProgram, pgCount };

// One text per TPage value, in the same order.
const char16_t *const PageNames[pgCount] = {
    u"Numeracja|Numeracja dokumentów",
    u"Księgowanie|Domyślne kolumny księgi, ryczałtu i VAT, okresy",
    u"Logo|Logo firmy na wydrukach",
    u"Wydruki|Marginesy, znaczniki dziurkacza i czcionki wydruków",
    u"Koperty|Koperty, okienka adresowe i strona adresowa",
    u"Przelewy|Formularze przelewów i przesunięcia wydruku",
    u"Wygląd|Kolory i części okna programu",
    u"Program|Kopie zapasowe, dziennik zdarzeń i aktualizacje",
};

// The ten numbering patterns: the edits' middle part, the option, the caption.
struct TSchemeDef {
    // Goes into the object names: "KP" gives the controls eNumerKPPrzed, eNumerKP and eNumerKPPo
    // and the preview label lbNumerKP.
    const char *Name;
    TNumerFaktury TOpcje::*Field;
    const char16_t *Caption;
};
// BuildPages appends one entry to m_schemes per row, and filling and reading pair m_schemes[i]
// with Schemes[i]. Rows may be reordered or added, but the list must go on being built from this
// table.
const TSchemeDef Schemes[] = {
    {"KP", &TOpcje::NumerKP, u"Dowód wpłaty KP"},
    {"KW", &TOpcje::NumerKW, u"Dowód wypłaty KW"},
    {"Um", &TOpcje::NumerUM, u"Umowa"},
    {"DEL", &TOpcje::NumerDEL, u"Delegacja"},
    {"KorOut", &TOpcje::NumerKorOut, u"Korespondencja wychodząca"},
    {"KorIN", &TOpcje::NumerKorIn, u"Korespondencja przychodząca"},
    {"Serwis", &TOpcje::NumerSerwis, u"Zlecenie serwisowe"},
    {"Komis", &TOpcje::NumerKomis, u"Umowa komisowa"},
    {"Hotel", &TOpcje::NumerHotel, u"Rezerwacja"},
    {"Nota", &TOpcje::NumerNota, u"Nota księgowa"},
};

// Check boxes and radio buttons storing one switch of the options record or
// of the executable's settings. Radio buttons with the same group number
// exclude each other.
struct TSwitchDef {
    // Object name of the button and its key in m_switches, so it must be unique across the table.
    const char *Name;
    bool TOpcje::*Field;
    // A row sets either Field or ProgramField and leaves the other null. Code that uses a row
    // tests Field first and takes ProgramField when it is null, so a row with both null would
    // dereference a null member pointer.
    bool TOpcjeProgramu::*ProgramField;
    TPage Page;
    const char16_t *Caption;
    // The numbers are shared by the whole table and not counted per page, so a new set of radio
    // buttons needs a number no other page uses.
    int Group = 0; // 0: a check box
};
// The order of rows is also the order on the page. Members of one radio group must stay next to
// each other, because a change of group number starts a new row in the layout.
const TSwitchDef Switches[] = {
    {"cbNiePrzetwarzajPrefiksu", &TOpcje::NiePrzetwarzajPrefiksu, nullptr, pgNumeracja,
     u"Tekst przed numerem bez przetwarzania (bez wzorców dat)"},
    {"cbCiaglaNumeracjaKPiR", &TOpcje::CiaglaNumeracjaKPiR, nullptr, pgNumeracja,
     u"Ciągła numeracja w księdze przychodów i rozchodów"},
    {"cbWeryfikujKontrahenta", &TOpcje::WeryfikujKontrahenta, nullptr, pgKsiegowanie,
     u"Sprawdzaj dane kontrahenta przed zapisem"},
    {"rbWybierajMiesiac", &TOpcje::WybierajMiesiac, nullptr, pgKsiegowanie, u"Listy pokazują bieżący miesiąc", 1},
    {"rbWybierajRok", &TOpcje::WybierajRok, nullptr, pgKsiegowanie, u"Listy pokazują bieżący rok", 1},
    {"rbWybierajWszystko", &TOpcje::WybierajWszystko, nullptr, pgKsiegowanie, u"Listy pokazują wszystkie dokumenty",
     1},
    {"cbLogoNaFakturach", &TOpcje::LogoNaFakturach, nullptr, pgLogo, u"Logo na fakturach"},
    {"cbLogoNaKopertach", &TOpcje::LogoNaKopertach, nullptr, pgLogo, u"Logo na kopertach"},
    {"cbLogoNaStronachAdresowych", &TOpcje::LogoNaStronachAdresowych, nullptr, pgLogo,
     u"Logo na stronach adresowych"},
    {"rbLogoDoLewej", &TOpcje::LogoDoLewej, nullptr, pgLogo, u"Logo do lewej", 2},
    {"rbLogoDoSrodka", &TOpcje::LogoDoSrodka, nullptr, pgLogo, u"Logo na środku", 2},
    {"rbLogoDoPrawej", &TOpcje::LogoDoPrawej, nullptr, pgLogo, u"Logo do prawej", 2},
    {"cbDziurkiDziurkacza", &TOpcje::DziurkiDziurkacza, nullptr, pgWydruki, u"Znaczniki dziurkacza na wydrukach"},
    {"cbTabelaDziurkiDziurkacza", &TOpcje::TabelaDziurkiDziurkacza, nullptr, pgWydruki,
     u"Znaczniki dziurkacza na tabelach"},
    {"cbZlecenieNaDwochKartkach", &TOpcje::ZlecenieNaDwochKartkach, nullptr, pgWydruki,
     u"Kopia zlecenia na osobnej kartce"},
    {"rbOkienkoLewe", &TOpcje::OkienkoLewe, nullptr, pgKoperty, u"Okienko adresowe z lewej", 3},
    {"rbOkienkoPrawe", &TOpcje::OkienkoPrawe, nullptr, pgKoperty, u"Okienko adresowe z prawej", 3},
    {"cbOkienkoDolne", &TOpcje::OkienkoDolne, nullptr, pgKoperty, u"Okienko w dolnej części koperty"},
    {"cbDrukujObramowanie", &TOpcje::DrukujObramowanie, nullptr, pgKoperty, u"Drukuj obramowanie okienka"},
    {"rbKopertaDL", &TOpcje::KopertaDL, nullptr, pgKoperty, u"Koperta DL (110 x 220 mm)", 4},
    {"rbKopertaC5", &TOpcje::KopertaC5, nullptr, pgKoperty, u"Koperta C5 (162 x 229 mm)", 4},
    {"rbKopertaB5", &TOpcje::kopertaB5, nullptr, pgKoperty, u"Koperta B5 (176 x 250 mm)", 4},
    {"cbNIPwNazwieZleceniodawcy", &TOpcje::DrukujNIPzleceniodawcy, nullptr, pgPrzelewy,
     u"NIP w nazwie zleceniodawcy"},
    {"cbNIPwNazwieOdbiorcy", &TOpcje::DrukujNIPodbiorcy, nullptr, pgPrzelewy, u"NIP w nazwie odbiorcy"},
    {"cbFormularzeDomyslnie", &TOpcje::FormularzeDomyslnie, nullptr, pgPrzelewy,
     u"Drukuj na formularzach z banku"},
    {"cbO4prawaPolowa", &TOpcje::O4prawaPolowa, nullptr, pgPrzelewy, u"Formularz O4 w prawej połowie kartki"},
    {"cbUkryjTree", &TOpcje::UkryjTree, nullptr, pgWyglad, u"Ukryj drzewo modułów"},
    {"cbUkryjPanel", &TOpcje::UkryjPanel, nullptr, pgWyglad, u"Ukryj panel boczny"},
    {"cbUkryjToolbar", &TOpcje::UkryjToolbar, nullptr, pgWyglad, u"Ukryj pasek narzędzi"},
    {"cbUkryjHelpPanel", &TOpcje::UkryjHelpPanel, nullptr, pgWyglad, u"Ukryj panel pomocy"},
    {"cbUkryjPanelWyboruUzytkownika", &TOpcje::UkryjPanelWyboruUzytkownika, nullptr, pgWyglad,
     u"Ukryj panel wyboru użytkownika"},
    {"cbAutomatyczniePowracajNaStroneStartowa", &TOpcje::AutomatyczniePowracajNaStroneStartowa, nullptr, pgWyglad,
     u"Wracaj na stronę startową"},
    {"cbAktualizujAutomatyczine", nullptr, &TOpcjeProgramu::AktualizacjeAutomatyczne, pgProgram,
     u"Sprawdzaj aktualizacje automatycznie"},
    {"cbWybierzTozsamoscNaStarcie", nullptr, &TOpcjeProgramu::WybierzTozsamoscNaStarcie, pgProgram,
     u"Wybieraj tożsamość przy starcie"},
    {"cbPobierzKursyWalut", nullptr, &TOpcjeProgramu::PobierzKursyWalut, pgProgram, u"Pobieraj kursy walut"},
    {"cbZapisujKopie", nullptr, &TOpcjeProgramu::ZapisujKopie, pgProgram, u"Rób kopie zapasowe danych"},
    {"cbAutoZapisywaniePoWydruku", nullptr, &TOpcjeProgramu::opAutoZapisywaniePoWydruku, pgProgram,
     u"Zapisuj dane po każdym wydruku"},
    {"cbDziennikZapisujDodanie", nullptr, &TOpcjeProgramu::DziennikZapisujDodanie, pgProgram,
     u"Dziennik: dodawanie"},
    {"cbDziennikZapisujEdycje", nullptr, &TOpcjeProgramu::DziennikZapisujEdycje, pgProgram, u"Dziennik: zmiany"},
    {"cbDziennikZapisujUsuniecie", nullptr, &TOpcjeProgramu::DziennikZapisujUsuniecie, pgProgram,
     u"Dziennik: usuwanie"},
    {"cbDziennikZapisujDrukowanie", nullptr, &TOpcjeProgramu::DziennikZapisujDrukowanie, pgProgram,
     u"Dziennik: drukowanie"},
    {"cbAktualizacjaAktualizatorem", nullptr, &TOpcjeProgramu::opAktualizacjaAktualizator, pgProgram,
     u"Aktualizuj osobnym aktualizatorem", 5},
    {"cbAktualizacjaLokalnie", nullptr, &TOpcjeProgramu::opAktualizacjaLokalnie, pgProgram,
     u"Aktualizuj z pliku na dysku", 5},
};

// Edits of whole numbers of the options record (or of the executable's settings).
struct TNumberDef {
    const char *Name;
    int TOpcje::*Field;
    // Used when Field is null, as for the backup interval, which lives in the executable's
    // settings.
    int TOpcjeProgramu::*ProgramField;
    TPage Page;
    const char16_t *Caption;
};
const TNumberDef Numbers[] = {
    {"eSkalowanieLogo", &TOpcje::SkalujLogo, nullptr, pgLogo, u"Skala logo (%):"},
    {"ceInneGornyMargines", &TOpcje::GornyMargines, nullptr, pgWydruki, u"Wydruki: margines górny (mm):"},
    {"ceInneDolnyMargines", &TOpcje::DolnyMargines, nullptr, pgWydruki, u"Wydruki: margines dolny (mm):"},
    {"ceInneLewyMargines", &TOpcje::LewyMargines, nullptr, pgWydruki, u"Wydruki: margines lewy (mm):"},
    {"ceInnePrawyMargines", &TOpcje::PrawyMargines, nullptr, pgWydruki, u"Wydruki: margines prawy (mm):"},
    {"eTabeleGornyMargines", &TOpcje::TabeleGornyMargines, nullptr, pgWydruki, u"Tabele: margines górny (mm):"},
    {"eTabeleDolnyMargines", &TOpcje::TabeleDolnyMargines, nullptr, pgWydruki, u"Tabele: margines dolny (mm):"},
    {"eTabeleLewyMargines", &TOpcje::TabeleLewyMargines, nullptr, pgWydruki, u"Tabele: margines lewy (mm):"},
    {"eTabelePrawyMargines", &TOpcje::TabelePrawyMargines, nullptr, pgWydruki, u"Tabele: margines prawy (mm):"},
    {"eKopiaCoIleDni", nullptr, &TOpcjeProgramu::KopiaZapasowaCoIle, pgProgram, u"Kopia zapasowa co (dni):"},
};

// The nine print fonts; on OK the colour of some is set.
struct TFontDef {
    // Name of the family box; its size edit gets the same name with "Size" appended.
    const char *Name;
    TPrintFont TOpcje::*Field;
    TPage Page;
    const char16_t *Caption;
    // Black is the number 0 and a real colour here, so the mark for "leave alone" has to be
    // negative and the test in ReadSettings is >= 0.
    int Color; // -1: kept
};
// Row i belongs to m_fonts[i] and m_fontSizes[i], both filled in this order by BuildPages.
const TFontDef Fonts[] = {
    {"fontInneNaglowek", &TOpcje::TitleFont, pgWydruki, u"Czcionka tytułów:", -1},
    {"fontInneOpisy", &TOpcje::OpisFont, pgWydruki, u"Czcionka opisów:", -1},
    {"fontInneTresc", &TOpcje::TextFont, pgWydruki, u"Czcionka treści:", -1},
    {"fontInneTable", &TOpcje::BTableFont, pgWydruki, u"Czcionka tabel:", -1},
    {"fontInneTableHeader", &TOpcje::BTableHeaderFont, pgWydruki, u"Czcionka nagłówków tabel:", -1},
    {"fontKoperta", &TOpcje::KopertaFont, pgKoperty, u"Czcionka na kopertach:", ColorRGB(0, 0, 0)},
    {"fontOkienko", &TOpcje::OkienkoFont, pgKoperty, u"Czcionka w okienku:", ColorRGB(0, 0, 0)},
    {"fontCzerwone", &TOpcje::CzerwoneDruki, pgPrzelewy, u"Czcionka na formularzach:", ColorRGB(0, 0, 0)},
    {"fontCzerwoneOpis", &TOpcje::CzerwoneDrukiOpis, pgPrzelewy, u"Czcionka opisów formularzy:",
     ColorRGB(255, 0, 0)},
};

// The seven print shifts of the transfer forms.
struct TShiftDef {
    // Middle part of four edit names: "O2" gives PrzesuniecieO2_1_X, PrzesuniecieO2_1_Y,
    // PrzesuniecieO2_2_X and PrzesuniecieO2_2_Y.
    const char *Name;
    TPrzesuniecie TOpcje::*Field;
    const char16_t *Caption;
};
// Row i belongs to m_shifts[i].
const TShiftDef Shifts[] = {
    {"O2", &TOpcje::PrzesuniecieO2, u"Przelew O2"},       {"O4", &TOpcje::PrzesuniecieO4, u"Przelew O4"},
    {"F2", &TOpcje::PrzesuniecieF2, u"Formularz F2"},     {"ZUS", &TOpcje::PrzesuniecieZUS, u"Przelew ZUS"},
    {"P2", &TOpcje::PrzesuniecieP2, u"Wpłata P2"},        {"P4", &TOpcje::PrzesuniecieP4, u"Wpłata P4"},
    {"OL", &TOpcje::PrzesuniecieOL, u"Przekaz pocztowy"},
};

// Index 0 is the built-in palette, 1 to 6 are the entries 0 to 5 of PaletteChoices, and 7 is the
// user's own. PaletteButtons, m_palettes and PaletteAt use the same numbering.
const char16_t *const PaletteNames[] = {u"standardowa", u"niebieska", u"czerwona", u"brązowa",
                                        u"fioletowa",   u"szara",     u"pomarańczowa", u"- własna"};
const char *const PaletteButtons[] = {"rbPaletaStandardowa", "rbPaletaNiebieska",    "rbPaletaCzerwona",
                                      "rbPaletaBrazowa",     "rbPaletaFioletowa",    "rbPaletaSzara",
                                      "rbPaletaPomaranczowa", "rbWlasnaPaleta"};
// Must stay the last index of the palette lists: the search for a matching palette runs over the
// indexes below it.
constexpr int OwnPalette = 7;

// The colour dialog's sixteen custom colours, $BBGGRR.
const int CustomColours[16] = {0x00C9FD, 0x3DD9FF, 0x18BAEF, 0x737C2E, 0x4A9F93, 0xE3F2F0, 0xABD8CF, 0xD8E9D4,
                               0xD3E6EA, 0xE7E9D7, 0xC2F0FF, 0xEFF7F7, 0xF9FEFF, 0xE8EBEF, 0x7FE9FF, 0xBFF1F2};

// Takes red from the lowest byte, the reverse of the usual RRGGBB order. 0x00C9FD gives red 0xFD,
// green 0xC9 and blue 0x00, that is (253, 201, 0).
QColor WinToColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
// The way back from WinToColor. Alpha is dropped, as the stored number has no place for it.
int ColorToWin(const QColor &color) { return ColorRGB(color.red(), color.green(), color.blue()); }


TvqxNumberEdit *NumberEdit(QWidget *parent, const QString &name, const QString &format, int width = 70)
{
    return SettingsNumberEdit(parent, name, format, width);
}

// Not meant for OwnPalette, which has no fixed colours: callers take the current or the built-in
// palette for that index before they get here. Index 3 reads entry 2 of PaletteChoices, since the
// built-in one takes index 0.
TPaleta PaletteAt(int index) { return index == 0 ? BuiltInPalette() : PaletteChoices().value(index - 1); }

// Reads back what SetShapeColour stored. A frame not coloured yet has no such property, which
// converts to 0, black.
int ShapeColour(const QFrame *shape) { return shape->property("WinColor").toInt(); }

// Keeps the number in a property beside the style sheet, so the colour can be read back without
// parsing the style text. For 0x00C9FD the property holds that number and the style gets #fdc900.
// Colour a swatch only through here, or the two will differ.
void SetShapeColour(QFrame *shape, int value)
{
    shape->setProperty("WinColor", value);
    shape->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid #808080; }")
                             .arg(WinToColor(value).name()));
}

} // namespace

// ---- The named helpers ---------------------------------------------------------------

void NumerFakturyToEdits(TvqxNumberEdit *numer, QLineEdit *przed, QLineEdit *po, const TNumerFaktury &pattern)
{
    // With signals blocked the three texts change without rebuilding the previews from a
    // half-filled pattern. The price is that the caller must refresh the previews itself, as
    // ShowCurrentSettings does near its end.
    const QSignalBlocker a(numer), b(przed), c(po);
    przed->setText(pattern.Przed);
    numer->SetInteger(pattern.Numer);
    po->setText(pattern.Po);
}

// Shared by the live preview and by reading on OK, so the preview is built from the same pattern
// that gets stored.
void NumerFakturyFromEdits(const TvqxNumberEdit *numer, const QLineEdit *przed, const QLineEdit *po,
                           TNumerFaktury &pattern)
{
    // Value() counts in units of 0.0001, so 12 is 120000 units and the division gives 12 back. The
    // integer division drops a fraction.
    SetNumerFaktury(przed->text(), int(numer->Value().Units() / 10000), po->text(), pattern);
}

// Shifts are stored as whole tenths of a millimetre. 1.5 mm is 15000 units and gives 15; 1.25 mm
// is 12500 units, or 12.5 tenths, and is rounded to 13.
int ShiftFromEdit(const TvqxNumberEdit *edit)
{
    // Units of 0.0001 mm: tenths of a millimetre are units / 1000.
    return int(RoundHalfUp(static_cast<long double>(edit->CheckedValue().Units()) / 1000.0L));
}

// The inverse of ShiftFromEdit: 15 tenths become 15000 units, shown as 1.5. The widening to qint64
// comes before the multiplication, so the product cannot overflow an int.
void ShiftToEdit(TvqxNumberEdit *edit, int tenths) { edit->SetValue(Money::FromUnits(qint64(tenths) * 1000)); }

// P1 is the shift of the form's first section and P2 that of the second. The argument order x1,
// y1, x2, y2 is the order of TShiftControls::Edits.
void ShiftsToEdits(TvqxNumberEdit *x1, TvqxNumberEdit *y1, TvqxNumberEdit *x2, TvqxNumberEdit *y2,
                   const TPrzesuniecie &shift)
{
    ShiftToEdit(x1, shift.P1.x());
    ShiftToEdit(y1, shift.P1.y());
    ShiftToEdit(x2, shift.P2.x());
    ShiftToEdit(y2, shift.P2.y());
}

void EditsToShifts(const TvqxNumberEdit *x1, const TvqxNumberEdit *y1, const TvqxNumberEdit *x2,
                   const TvqxNumberEdit *y2, TPrzesuniecie &shift)
{
    shift.P1 = QPoint(ShiftFromEdit(x1), ShiftFromEdit(y1));
    shift.P2 = QPoint(ShiftFromEdit(x2), ShiftFromEdit(y2));
}

// ---- The form ---------------------------------------------------------------------------

TeUstawieniaDrukowania::TeUstawieniaDrukowania(QWidget *parent)
    : TVqxForm(parent), m_savedOptions(std::make_unique<TOpcje>(Opcje())),
      m_savedProgram(std::make_unique<TOpcjeProgramu>(OpcjeProgramu())),
      m_savedPalette(std::make_unique<TPaleta>(Paleta()))
{
    // The copies are taken in the initialiser list, before any control exists, so they hold the
    // state from before the form could change anything.
    setObjectName(QStringLiteral("TeUstawieniaDrukowania"));
    setWindowTitle(QStringLiteral(u"Ustawienia ogólne programu"));
    resize(960, 640);

    // Assigns just the TSettingsFrame part of the form, which holds the shared controls such as
    // nb, ts, tree and the buttons. It has to run before BuildPages, which adds its pages to nb,
    // while BindSettingsFrame comes after the pages exist.
    static_cast<TSettingsFrame &>(*this) = BuildSettingsFrame(this, 170);
    bOK->SetOnClick([this] { bOKClick(); });
    bPrzywroc->SetOnClick([this] { bPrzywrocClick(); });
    BuildPages();
    BindSettingsFrame(*this);
}

TeUstawieniaDrukowania::~TeUstawieniaDrukowania()
{
    // OK has already written the new values, so nothing is put back. Closing with another result
    // goes on to the copies, which undoes an applied palette or restored defaults as well.
    if (ModalResult() == mrOk)
        return;
    Opcje() = *m_savedOptions;
    OpcjeProgramu() = *m_savedProgram;
    Paleta() = *m_savedPalette;
    // A palette applied meanwhile is taken back from the windows too.
    if (m_paletteApplied)
        if (const auto &hook = ModuleHostHooks().ActiveFormChange)
            hook();
}

// Creates the controls without values; ShowCurrentSettings fills them on first show. The order of
// the blocks is the order of rows on a page, because new rows go below the ones already there.
// That is why the logo's preview comes after the switches and numbers of its page.
void TeUstawieniaDrukowania::BuildPages()
{
    QList<QGridLayout *> grids;
    for (int page = 0; page < pgCount; ++page)
        grids << AddSettingsPage(nb, QString::fromUtf16(PageNames[page]));
    // The parent for a control of a page is the widget that carries the page's grid.
    const auto content = [&](TPage page) { return grids[page]->parentWidget(); };
    const auto place = [&](TPage page, QWidget *label, QWidget *control) { AddSettingsRow(grids[page], label, control); };
    const auto label = [&](TPage page, const QString &text) { return new QLabel(text, content(page)); };
    // Stands in for the label in rows that hold a control alone.
    QWidget *const none = nullptr;

    // Numbering: a table of the ten patterns.
    {
        QGridLayout *grid = grids[pgNumeracja];
        AddNumberingHeads(grid);
        // Row 0 is left to the column heads.
        int row = 1;
        for (const TSchemeDef &def : Schemes) {
            const QString name = QString::fromLatin1(def.Name);
            TSchemeControls c;
            c.Przed = new QLineEdit(content(pgNumeracja));
            c.Przed->setObjectName(u"eNumer"_s + name + u"Przed"_s);
            c.Przed->setMaximumWidth(170);
            c.Numer = NumberEdit(content(pgNumeracja), u"eNumer"_s + name, QStringLiteral("0"), 90);
            c.Po = new QLineEdit(content(pgNumeracja));
            c.Po->setObjectName(u"eNumer"_s + name + u"Po"_s);
            c.Po->setMaximumWidth(170);
            c.Podglad = new QLabel(content(pgNumeracja));
            c.Podglad->setObjectName(u"lbNumer"_s + name);
            // The preview repeats text typed by the user. Without this a QLabel guesses the
            // format, and something like <b> in a prefix would be taken as markup instead of being
            // shown.
            c.Podglad->setTextFormat(Qt::PlainText);
            grid->addWidget(new QLabel(QString::fromUtf16(def.Caption) + u':', content(pgNumeracja)), row, 0);
            grid->addWidget(c.Przed, row, 1);
            grid->addWidget(c.Numer, row, 2);
            grid->addWidget(c.Po, row, 3);
            grid->addWidget(c.Podglad, row, 4);
            // The number edit is a QLineEdit too, so one connection type serves the three parts,
            // and a change in one of them rebuilds the previews.
            for (QLineEdit *edit : {c.Przed, static_cast<QLineEdit *>(c.Numer), c.Po})
                ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eNumerFaPrzedChange(); });
            m_schemes << c;
            ++row;
        }
    }

    // Bookkeeping defaults.
    {
        // Makes a choice box filled by one of the shared list functions. The item's Index is
        // stored as its data, and selecting and reading go by that data, so the options do not
        // depend on the position of an item in the list.
        const auto combo = [&](const char *name, const QString &caption, void (*fill)(TChoiceList &, const QSet<int> &)) {
            auto *box = new QComboBox(content(pgKsiegowanie));
            box->setObjectName(QString::fromLatin1(name));
            TChoiceList items;
            fill(items, {});
            for (const TChoice &item : std::as_const(items))
                box->addItem(item.Text, item.Index);
            place(pgKsiegowanie, label(pgKsiegowanie, caption), box);
            return box;
        };
        cbRodzajKsiazkaSprzedaz =
            combo("cbRodzajKsiazkaSprzedaz", QStringLiteral(u"Kolumna księgi dla sprzedaży:"), &FillBookColumns);
        cbRodzajKsiazkaZakup =
            combo("cbRodzajKsiazkaZakup", QStringLiteral(u"Kolumna księgi dla zakupów:"), &FillBookColumns);
        cbRodzajRyczalt = combo("cbRodzajRyczalt", QStringLiteral(u"Stawka ryczałtu:"), &FillLumpSumCategories);
        cbRodzajVAT = combo("cbRodzajVAT", QStringLiteral(u"Księgowanie VAT:"), &FillBookingModes);
        // The options keep the rate in hundredths of a per cent: the box
        // shows those two decimals, so that what it shows is what is kept.
        ceStawkaOdsetek = NumberEdit(content(pgKsiegowanie), QStringLiteral("ceStawkaOdsetek"), QStringLiteral("0.00"),
                                     110);
        ceStawkaOdsetek->SetFieldName(QStringLiteral(u"Odsetki ustawowe (% rocznie)"));
        // Goes together with CheckedKeptRate in ReadSettings, which reads this edit in place of
        // the plain checked value.
        ceStawkaOdsetek->SetKeptRate(true);
        place(pgKsiegowanie, label(pgKsiegowanie, QStringLiteral(u"Odsetki ustawowe (% rocznie):")), ceStawkaOdsetek);
    }

    // The logo.
    {
        auto *cb = new QCheckBox(QStringLiteral(u"Drukuj logo firmy"), content(pgLogo));
        cb->setObjectName(QStringLiteral("cbDrukujLogoFirmy"));
        // This box is not in the Switches table because it also drives the file edit and the
        // preview. It is put in the same hash for lookup, but filling and reading handle it by
        // name, apart from the table loops.
        m_switches.insert(cb->objectName(), cb);
        place(pgLogo, none, cb);
        ConnectGuarded(cb, &QCheckBox::toggled, this, [this] { cbDrukujLogoFirmyClick(); });
        auto *row = new QWidget(content(pgLogo));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        eLogo = new QLineEdit(row);
        eLogo->setObjectName(QStringLiteral("eLogo"));
        auto *bWybierzLogo = new TvqxClickableLabel(row);
        bWybierzLogo->setObjectName(QStringLiteral("bWybierzLogo"));
        bWybierzLogo->SetCaption(QStringLiteral(u"<u>Wybierz plik...</u>"));
        bWybierzLogo->SetOnClick([this] {
            const QString file = AskOpenFileName(QStringLiteral(u"Logo firmy"), eLogo->text(),
                                                 QStringLiteral(u"Obrazy|*.bmp;*.jpg;*.jpeg;*.png;*.gif"));
            // An empty name means that no file was chosen, and the path already entered stays.
            if (!file.isEmpty())
                eLogo->setText(file);
        });
        rowLayout->addWidget(eLogo, 1);
        rowLayout->addWidget(bWybierzLogo);
        place(pgLogo, label(pgLogo, QStringLiteral(u"Plik z logo:")), row);
        // editingFinished comes on Enter or when the edit loses focus, so the picture is not
        // looked up for each character of a path being typed.
        ConnectGuarded(eLogo, &QLineEdit::editingFinished, this, [this] { cbDrukujLogoFirmyClick(); });
    }

    // Switches of every page.
    QHash<int, QButtonGroup *> groups;
    // pairs counts the buttons placed in the current run and lastGroups holds the last group
    // number, both per page and starting from 0. They are separate hashes so that the two
    // references taken in the loop stay valid when the other one gains an entry.
    QHash<int, int> pairs;
    QHash<int, int> lastGroups;
    for (const TSwitchDef &def : Switches) {
        QAbstractButton *button = SettingsSwitch(content(def.Page), QString::fromLatin1(def.Name),
                                                 QString::fromUtf16(def.Caption), def.Group, groups, this);
        // Two to a row; a group of radio buttons starts a row of its own, and
        // on the numbering page every switch has a whole row.
        QGridLayout *grid = grids[def.Page];
        int &placed = pairs[def.Page];
        int &lastGroup = lastGroups[def.Page];
        // On the bookkeeping page the check box takes a row; group 1 then resets the count, so the
        // month button starts a new row, the year button sits beside it, and the third button
        // opens another row. A check box after a radio group starts a new row in the same way.
        if (def.Group != lastGroup)
            placed = 0;
        lastGroup = def.Group;
        // Spans the five columns of the pattern table above, so that a long caption does not widen
        // one of them.
        if (def.Page == pgNumeracja)
            grid->addWidget(button, grid->rowCount(), 0, 1, 5);
        else if (placed % 2 == 0)
            grid->addWidget(button, grid->rowCount(), 0, 1, 2);
        else
            grid->addWidget(button, grid->rowCount() - 1, 2, 1, 2);
        ++placed;
        m_switches.insert(button->objectName(), button);
    }
    // eNumerFaPrzedChange looks this box up by name, so it must be in m_switches before a pattern
    // edit can change. The cast holds as long as its table row has group 0, which makes it a check
    // box.
    ConnectGuarded(static_cast<QCheckBox *>(m_switches.value(u"cbNiePrzetwarzajPrefiksu"_s)), &QCheckBox::toggled,
                   this, [this] { eNumerFaPrzedChange(); });

    for (const TNumberDef &def : Numbers) {
        TvqxNumberEdit *edit = NumberEdit(content(def.Page), QString::fromLatin1(def.Name), QStringLiteral("0"));
        place(def.Page, label(def.Page, QString::fromUtf16(def.Caption)), edit);
        m_numbers.insert(edit->objectName(), edit);
    }

    // The logo's preview.
    {
        auto *frame = new QFrame(content(pgLogo));
        frame->setFrameShape(QFrame::Box);
        iObrazek = frame;
        iObrazek->setObjectName(QStringLiteral("iObrazek"));
        // cbDrukujLogoFirmyClick passes this size on when it loads the picture.
        iObrazek->setFixedSize(240, 120);
        imageLogo = new TVqxImage(iObrazek);
        imageLogo->setObjectName(QStringLiteral("imageLogo"));
        place(pgLogo, label(pgLogo, QStringLiteral(u"Podgląd:")), iObrazek);
    }

    // Fonts: the families installed.
    {
        for (const TFontDef &def : Fonts) {
            QComboBox *combo;
            TvqxNumberEdit *size;
            QWidget *row = SettingsFontRow(content(def.Page), QString::fromLatin1(def.Name),
                                           QString::fromLatin1(def.Name) + QStringLiteral("Size"), combo, size);
            place(def.Page, label(def.Page, QString::fromUtf16(def.Caption)), row);
            // The two lists grow together, one entry per row of Fonts, so one index serves a
            // font's name and its size.
            m_fonts << combo;
            m_fontSizes << size;
        }
    }

    // The address page's shift.
    {
        PrzesuniecieStronaAdresowaX =
            NumberEdit(content(pgKoperty), QStringLiteral("PrzesuniecieStronaAdresowaX"), QStringLiteral("0.0"));
        PrzesuniecieStronaAdresowaY =
            NumberEdit(content(pgKoperty), QStringLiteral("PrzesuniecieStronaAdresowaY"), QStringLiteral("0.0"));
        auto *row = new QWidget(content(pgKoperty));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(QStringLiteral("w poziomie:"), row));
        rowLayout->addWidget(PrzesuniecieStronaAdresowaX);
        rowLayout->addWidget(new QLabel(QStringLiteral("w pionie:"), row));
        rowLayout->addWidget(PrzesuniecieStronaAdresowaY);
        rowLayout->addStretch(1);
        place(pgKoperty, label(pgKoperty, QStringLiteral(u"Przesunięcie strony adresowej (mm):")), row);
    }

    // The shifts of the transfer forms: a table.
    {
        auto *box = new QGroupBox(QStringLiteral(u"Przesunięcia wydruku na formularzach (mm)"), content(pgPrzelewy));
        auto *grid = new QGridLayout(box);
        const QStringList heads{QStringLiteral("Formularz"), QStringLiteral(u"1. odcinek X"),
                                QStringLiteral(u"1. odcinek Y"), QStringLiteral(u"2. odcinek X"),
                                QStringLiteral(u"2. odcinek Y")};
        for (int c = 0; c < heads.size(); ++c)
            grid->addWidget(new QLabel(u"<b>"_s + heads[c] + u"</b>"_s, box), 0, c);
        int row = 1;
        // This order must match the parameters of ShiftsToEdits and EditsToShifts: first section X
        // and Y, then second section X and Y.
        const char *const suffixes[4] = {"_1_X", "_1_Y", "_2_X", "_2_Y"};
        for (const TShiftDef &def : Shifts) {
            grid->addWidget(new QLabel(QString::fromUtf16(def.Caption) + u':', box), row, 0);
            TShiftControls c;
            for (int i = 0; i < 4; ++i) {
                c.Edits[i] = NumberEdit(box, u"Przesuniecie"_s + QString::fromLatin1(def.Name) +
                                                  QString::fromLatin1(suffixes[i]),
                                        QStringLiteral("0.0"));
                grid->addWidget(c.Edits[i], row, i + 1);
            }
            m_shifts << c;
            ++row;
        }
        place(pgPrzelewy, none, box);
        bPoradnikKIR = new TvqxClickableLabel(content(pgPrzelewy));
        bPoradnikKIR->setObjectName(QStringLiteral("bPoradnikKIR"));
        bPoradnikKIR->SetCaption(QStringLiteral(u"<u>Poradnik: jak wypełniać polecenia przelewu</u>"));
        bPoradnikKIR->SetOnClick([this] { bPoradnikKIRClick(); });
        place(pgPrzelewy, none, bPoradnikKIR);
        Label63 = new TvqxClickableLabel(content(pgPrzelewy));
        Label63->setObjectName(QStringLiteral("Label63"));
        Label63->SetCaption(QStringLiteral(u"<u>Formularze przelewów i wpłat w bankach</u>"));
        Label63->SetOnClick([this] { Label63Click(); });
        place(pgPrzelewy, none, Label63);
    }

    // The palette.
    {
        auto *box = new QGroupBox(QStringLiteral("Paleta kolorów"), content(pgWyglad));
        auto *grid = new QGridLayout(box);
        auto *group = new QButtonGroup(this);
        // Eight is the length of PaletteNames and PaletteButtons. They fill two rows of four:
        // index 5 goes to row 1, column 1.
        for (int i = 0; i < 8; ++i) {
            auto *rb = new QRadioButton(QString::fromUtf16(PaletteNames[i]), box);
            rb->setObjectName(QString::fromLatin1(PaletteButtons[i]));
            group->addButton(rb);
            grid->addWidget(rb, i / 4, i % 4);
            // Changing the choice makes two buttons emit toggled, the one going off and the one
            // going on. Reacting to the second alone shows the new colours once.
            ConnectGuarded(rb, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    rbPaletaClick();
            });
            m_palettes << rb;
        }
        // Adds a clickable caption with its colour swatch below it, in one column under the
        // palette buttons, and returns the swatch. The click changes that swatch and leaves the
        // palette in force alone.
        const auto shape = [&](const char *name, const char *textName, const QString &caption, int column) {
            auto *frame = new QFrame(box);
            frame->setObjectName(QString::fromLatin1(name));
            frame->setFixedSize(60, 24);
            auto *text = new TvqxClickableLabel(box);
            text->setObjectName(QString::fromLatin1(textName));
            text->SetCaption(u"<u>"_s + caption + u"</u>"_s);
            grid->addWidget(text, 2, column, Qt::AlignLeft);
            grid->addWidget(frame, 3, column, Qt::AlignLeft);
            text->SetOnClick([this, frame] { PickShapeColour(frame); });
            return frame;
        };
        shapeToolbar = shape("shapeToolbar", "textToolbar", QStringLiteral(u"Pasek narzędzi"), 0);
        shapeTabset = shape("shapeTabset", "textTabset", QStringLiteral(u"Zakładki"), 1);
        shapeLewyPanel = shape("shapeLewyPanel", "textLewy", QStringLiteral(u"Panel lewy"), 2);
        shapeDolnyPanel = shape("shapeDolnyPanel", "textDolny", QStringLiteral(u"Panel dolny"), 3);
        bZastosujPalete = new TvqxClickableLabel(box);
        bZastosujPalete->setObjectName(QStringLiteral("bZastosujPalete"));
        bZastosujPalete->SetCaption(QStringLiteral(u"<u>Zastosuj paletę</u>"));
        bZastosujPalete->SetOnClick([this] { bZastosujPaleteClick(); });
        grid->addWidget(bZastosujPalete, 4, 0, 1, 4, Qt::AlignLeft);
        place(pgWyglad, none, box);
    }

    eFolderKopiiZapasowych = new QLineEdit(content(pgProgram));
    eFolderKopiiZapasowych->setObjectName(QStringLiteral("eFolderKopiiZapasowych"));
    place(pgProgram, label(pgProgram, QStringLiteral(u"Folder kopii zapasowych:")), eFolderKopiiZapasowych);

    // Gives the spare height to an empty row after the last one, which keeps the controls at the
    // top of the page. It must stay at the end, since a row added later would fall into the
    // stretched one.
    for (QGridLayout *grid : grids)
        grid->setRowStretch(grid->rowCount(), 1);
}

// Call it before showing the form. It hides the navigation and the palette's apply link and
// selects the last page, but the other pages still exist: they are filled on show and read and
// saved on OK like the visible one.
void TeUstawieniaDrukowania::ShowLastPageOnly()
{
    pLewy->hide();
    ts->hide();
    tree->hide();
    bZastosujPalete->hide();
    nb->SetPageIndex(pgCount - 1);
}

void TeUstawieniaDrukowania::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A form shown again after being hidden gets another show event. Filling it once keeps entries
    // not yet confirmed from being replaced by the stored values.
    if (m_shown)
        return;
    // Set before the call, so a failure while filling is not repeated on the next show.
    m_shown = true;
    GuardedCall([this] { ShowCurrentSettings(); });
}

void TeUstawieniaDrukowania::keyPressEvent(QKeyEvent *event)
{
    // With the tabs hidden by ShowLastPageOnly, the keys must not lead to the other pages, so the
    // event goes straight to the base form.
    if (ts->isVisible() && CycleSettingsTabs(event, ts, nb->count()))
        return;
    TVqxForm::keyPressEvent(event);
}

// Fills the controls from the global records, on first show and again after the defaults are
// restored. Parts of it block signals or set text that triggers no handler, so the previews of the
// numbering and the logo are refreshed by hand at the end.
void TeUstawieniaDrukowania::ShowCurrentSettings()
{
    const TOpcje &o = Opcje();
    const TOpcjeProgramu &p = OpcjeProgramu();
    for (int i = 0; i < m_schemes.size(); ++i)
        NumerFakturyToEdits(m_schemes[i].Numer, m_schemes[i].Przed, m_schemes[i].Po, o.*Schemes[i].Field);
    for (const TSwitchDef &def : Switches) {
        const bool value = def.Field ? o.*def.Field : p.*def.ProgramField;
        // Check boxes take either value, but a radio button is only ever switched on: Qt does not
        // let the checked button of an exclusive group be switched off directly, and it goes off
        // when another one is checked.
        if (def.Group == 0 || value)
            m_switches.value(QString::fromLatin1(def.Name))->setChecked(value);
    }
    // Of the period switches the first set wins.
    const char *period = o.WybierajMiesiac ? "rbWybierajMiesiac" : o.WybierajRok ? "rbWybierajRok" : "rbWybierajWszystko";
    // If both the month and the year flag are set, the loop above leaves the year checked, and
    // this line moves the choice to the month. With none of the three set the choice is to show
    // all documents.
    m_switches.value(QString::fromLatin1(period))->setChecked(true);
    for (const TNumberDef &def : Numbers)
        m_numbers.value(QString::fromLatin1(def.Name))->SetInteger(def.Field ? o.*def.Field : p.*def.ProgramField);
    for (int i = 0; i < m_fonts.size(); ++i) {
        const TPrintFont &font = o.*Fonts[i].Field;
        // A stored font may be missing on this computer. Its name is added to the list so that it
        // can be selected, and so that OK does not replace it with another family.
        if (m_fonts[i]->findText(font.Name) < 0)
            m_fonts[i]->addItem(font.Name);
        m_fonts[i]->setCurrentText(font.Name);
        m_fontSizes[i]->SetInteger(font.Size);
    }
    for (int i = 0; i < m_shifts.size(); ++i) {
        TvqxNumberEdit *const *e = m_shifts[i].Edits;
        ShiftsToEdits(e[0], e[1], e[2], e[3], o.*Shifts[i].Field);
    }
    ShiftToEdit(PrzesuniecieStronaAdresowaX, o.PrzesuniecieStronaAdresowa.x());
    ShiftToEdit(PrzesuniecieStronaAdresowaY, o.PrzesuniecieStronaAdresowa.y());
    // findData gives -1 for a stored value that is not in the list, which leaves the box without a
    // selection. ReadSettings recognises that state and keeps the stored value.
    const auto selectData = [](QComboBox *box, int value) { box->setCurrentIndex(box->findData(value)); };
    selectData(cbRodzajKsiazkaSprzedaz, o.DomyslnaKsiazkaSprzedaz);
    selectData(cbRodzajKsiazkaZakup, o.DomyslnaKsiazkaZakup);
    selectData(cbRodzajRyczalt, o.DomyslnyRyczalt);
    selectData(cbRodzajVAT, o.DomyslnyVAT);
    ceStawkaOdsetek->SetValue(o.StawkaOdsetek);
    {
        // Without the block the toggle would load the preview from the file edit before the stored
        // path is put there.
        const QSignalBlocker block(m_switches.value(u"cbDrukujLogoFirmy"_s));
        m_switches.value(u"cbDrukujLogoFirmy"_s)->setChecked(o.DrukujLogoFirmy);
    }
    eLogo->setText(o.LogoFirmy);
    eFolderKopiiZapasowych->setText(BackupFolder());
    // The palette: the standard one when so set, else the first equal to the
    // current one, else the user's own.
    const TPaleta current = Paleta();
    int chosen = OwnPalette;
    if (o.PaletaStandardowa) {
        chosen = 0;
    } else {
        // Reached when the standard flag is off. The search compares colours and stops at the
        // first match, so a set of colours equal to the blue palette is shown as blue and not as
        // the user's own.
        for (int i = 0; i < OwnPalette; ++i) {
            const TPaleta candidate = PaletteAt(i);
            if (PaletteEquals(candidate.Toolbar, candidate.TabSet, candidate.Lewy, candidate.Dolny)) {
                chosen = i;
                break;
            }
        }
    }
    {
        // A signal here would run rbPaletaClick and colour the swatches from the button; they are
        // set explicitly below, from the copy of the current palette when no listed one matched.
        const QSignalBlocker block(m_palettes[chosen]);
        m_palettes[chosen]->setChecked(true);
    }
    ShowShapes(chosen == OwnPalette ? current : PaletteAt(chosen));
    eNumerFaPrzedChange();
    cbDrukujLogoFirmyClick();
}

void TeUstawieniaDrukowania::eNumerFaPrzedChange()
{
    // Lives until the end of the method, so the previews are built under the state of the check
    // box on screen, which may differ from the stored option.
    const TPrefiksScope scope(m_switches.value(u"cbNiePrzetwarzajPrefiksu"_s)->isChecked());
    for (const TSchemeControls &c : std::as_const(m_schemes)) {
        TNumerFaktury pattern;
        NumerFakturyFromEdits(c.Numer, c.Przed, c.Po, pattern);
        c.Podglad->setText(NumerFakturyToText(pattern));
    }
}

// Runs for the check box, for a finished entry in the file edit and at the end of filling. With
// the logo off an empty path goes to the loader, while the typed path stays in the disabled edit
// and comes back when the box is checked again before OK.
void TeUstawieniaDrukowania::cbDrukujLogoFirmyClick()
{
    const bool on = m_switches.value(u"cbDrukujLogoFirmy"_s)->isChecked();
    eLogo->setEnabled(on);
    LoadPictureIntoImage(on ? eLogo->text() : QString(), imageLogo, iObrazek->width(), iObrazek->height());
}

// Shows the colours of the checked palette in the swatches. Nothing is stored yet: that happens on
// applying the palette or on OK.
void TeUstawieniaDrukowania::rbPaletaClick()
{
    for (int i = 0; i < m_palettes.size(); ++i) {
        if (!m_palettes[i]->isChecked())
            continue;
        // The own palette starts as the standard one.
        ShowShapes(i == OwnPalette ? (UsesCustomPalette() ? Paleta() : BuiltInPalette()) : PaletteAt(i));
        return;
    }
}

void TeUstawieniaDrukowania::ShowShapes(const TPaleta &palette)
{
    SetShapeColour(shapeToolbar, palette.Toolbar);
    SetShapeColour(shapeTabset, palette.TabSet);
    SetShapeColour(shapeLewyPanel, palette.Lewy);
    SetShapeColour(shapeDolnyPanel, palette.Dolny);
}

void TeUstawieniaDrukowania::PickShapeColour(QFrame *shape)
{
    QColorDialog cd(WinToColor(ShapeColour(shape)), this);
    cd.setObjectName(QStringLiteral("cd"));
    // Qt keeps the custom colours for the whole process, not per dialog, so they are set again on
    // each opening and replace colours added there earlier.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, WinToColor(CustomColours[i]));
    if (cd.exec() != QDialog::Accepted)
        return;
    // Reached only on acceptance; a cancelled dialog leaves the swatch as it was.
    SetShapeColour(shape, ColorToWin(cd.selectedColor()));
}

// Puts the colours of the swatches in force while the form stays open. It writes to the global
// palette and options, and closing without OK takes both back in the destructor.
void TeUstawieniaDrukowania::bZastosujPaleteClick()
{
    TPaleta &p = Paleta();
    p.Toolbar = ShapeColour(shapeToolbar);
    p.TabSet = ShapeColour(shapeTabset);
    p.Lewy = ShapeColour(shapeLewyPanel);
    p.Dolny = ShapeColour(shapeDolnyPanel);
    // Decided by the colours and not by the button: an own palette with the built-in colours also
    // counts as standard.
    Opcje().PaletaStandardowa = p == BuiltInPalette();
    // Tells the destructor that the open windows have been given these colours, so after a cancel
    // it must call the hook again once the old palette is back.
    m_paletteApplied = true;
    if (const auto &hook = ModuleHostHooks().ActiveFormChange)
        hook();
    update();
}

void TeUstawieniaDrukowania::bPrzywrocClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przywrócić ustawienia fabryczne WSZYSTKICH opcji?\r\nUWAGA: "
                                                u"Wszystkie ustawienia zostaną zamienione na opcje fabryczne.")))
        return;
    // Changes the global records themselves, from which the form is then filled again. The saved
    // copies stay untouched, so closing without OK still returns to the settings from before the
    // form opened.
    SetDefaultOptions();
    ShowCurrentSettings();
}

// The reverse of ShowCurrentSettings, writing to the records passed in and not to the globals.
// Members without a control keep their incoming value, so the caller must pass copies of the
// current records and not fresh ones. The palette and the backup folder are left to bOKClick.
void TeUstawieniaDrukowania::ReadSettings(TOpcje &o, TOpcjeProgramu &p) const
{
    for (int i = 0; i < m_schemes.size(); ++i)
        NumerFakturyFromEdits(m_schemes[i].Numer, m_schemes[i].Przed, m_schemes[i].Po, o.*Schemes[i].Field);
    for (const TSwitchDef &def : Switches) {
        const bool value = m_switches.value(QString::fromLatin1(def.Name))->isChecked();
        if (def.Field)
            o.*def.Field = value;
        else
            p.*def.ProgramField = value;
    }
    for (const TNumberDef &def : Numbers) {
        const int value = m_numbers.value(QString::fromLatin1(def.Name))->CheckedInteger();
        if (def.Field)
            o.*def.Field = value;
        else
            p.*def.ProgramField = value;
    }
    for (int i = 0; i < m_fonts.size(); ++i) {
        TPrintFont &font = o.*Fonts[i].Field;
        font.Name = m_fonts[i]->currentText();
        font.Size = m_fontSizes[i]->CheckedInteger();
        // The form has no control for the colour. Envelope and form fonts get the fixed colour of
        // their row, and rows with -1 keep the colour already in the record.
        if (Fonts[i].Color >= 0)
            font.Color = Fonts[i].Color;
    }
    for (int i = 0; i < m_shifts.size(); ++i) {
        TvqxNumberEdit *const *e = m_shifts[i].Edits;
        EditsToShifts(e[0], e[1], e[2], e[3], o.*Shifts[i].Field);
    }
    o.PrzesuniecieStronaAdresowa =
        QPoint(ShiftFromEdit(PrzesuniecieStronaAdresowaX), ShiftFromEdit(PrzesuniecieStronaAdresowaY));
    // An index below 0 means that the stored value was not in the list. Returning the current
    // value keeps it instead of turning it into 0, which is what empty item data would convert to.
    const auto data = [](const QComboBox *box, int current) {
        return box->currentIndex() < 0 ? current : box->currentData().toInt();
    };
    o.DomyslnaKsiazkaSprzedaz = data(cbRodzajKsiazkaSprzedaz, o.DomyslnaKsiazkaSprzedaz);
    o.DomyslnaKsiazkaZakup = data(cbRodzajKsiazkaZakup, o.DomyslnaKsiazkaZakup);
    o.DomyslnyRyczalt = data(cbRodzajRyczalt, o.DomyslnyRyczalt);
    o.DomyslnyVAT = data(cbRodzajVAT, o.DomyslnyVAT);
    o.StawkaOdsetek = CheckedKeptRate(*ceStawkaOdsetek);
    o.DrukujLogoFirmy = m_switches.value(u"cbDrukujLogoFirmy"_s)->isChecked();
    // The logo file is kept only while the logo is printed.
    o.LogoFirmy = o.DrukujLogoFirmy ? eLogo->text() : QString();
}

void TeUstawieniaDrukowania::bOKClick()
{
    // Every entry read first: a wrong number changes nothing.
    TOpcje options = Opcje();
    // Both records are copied, because the tables spread the switches and numbers over the two of
    // them.
    TOpcjeProgramu program = OpcjeProgramu();
    ReadSettings(options, program);
    // The copies are taken over after the last checked read has succeeded. If a read throws,
    // control leaves the method before this line and the globals are as they were.
    Opcje() = options;
    OpcjeProgramu() = program;
    // The folder as typed, then as it resolves.
    Opcje().FolderKopiiZapasowych = eFolderKopiiZapasowych->text();
    // The typed text has to be in the global options first, for BackupFolder to resolve it, and
    // after the assignment of the copy above, which would otherwise overwrite it.
    Opcje().FolderKopiiZapasowych = BackupFolder();
    // The palette chosen is the palette in force.
    for (int i = 0; i < m_palettes.size(); ++i)
        if (m_palettes[i]->isChecked()) {
            // The colours come from the swatches and not from the palette lists, so a colour
            // picked by hand is stored too.
            TPaleta &p = Paleta();
            p.Toolbar = ShapeColour(shapeToolbar);
            p.TabSet = ShapeColour(shapeTabset);
            p.Lewy = ShapeColour(shapeLewyPanel);
            p.Dolny = ShapeColour(shapeDolnyPanel);
            Opcje().PaletaStandardowa = i == 0;
        }
    // Saving follows the last change to the records, so the folder and the palette are written
    // with the rest.
    SaveOptions();
    if (const auto &hook = ModuleHostHooks().ActiveFormChange)
        hook();
    // Comes last on purpose: it is what makes the destructor keep the new values. If saving or the
    // hook throws, this line is not reached, and closing the form by another way brings the old
    // settings back.
    SetModalResult(mrOk);
}

void TeUstawieniaDrukowania::bPoradnikKIRClick() { OpenMakerPage(QStringLiteral("poradnik-przelewy")); }

void TeUstawieniaDrukowania::Label63Click() { OpenMakerPage(QStringLiteral("formularze-przelewow")); }

// The result says that the form was shown, not that it was confirmed: it is true after a cancel as
// well. The form is destroyed on return, so the caller finds the options either confirmed or put
// back.
bool ShowPrintSettings()
{
    std::unique_ptr<TeUstawieniaDrukowania> form(CreateForm<TeUstawieniaDrukowania>());
    form->ShowModal();
    return true;
}

bool ShowPrintSettingsLastPage()
{
    std::unique_ptr<TeUstawieniaDrukowania> form(CreateForm<TeUstawieniaDrukowania>());
    // Must come before ShowModal, which returns only after the form has closed.
    form->ShowLastPageOnly();
    form->ShowModal();
    return true;
}

// Connects the form to the rest of the program and must run before these commands are used. The
// general command gets the form's class, the first-step command opens the form limited to its last
// page, and the documents' service opens it whole.
void RegisterUstawieniaDrukowania()
{
    ShellCommands().GeneralSettings.Register(FormClassOf<TeUstawieniaDrukowania>());
    ShellCommands().FirstStepSettings.Register([] { ShowPrintSettingsLastPage(); });
    DocumentsServices().ShowPrintSettings.Register([] { ShowPrintSettings(); });
}
