/*
 * Shows one window for editing the invoice and document options, built mostly from tables that tie
 * a control's object name to a member of TOpcje. The constructor copies the live options and
 * builds the pages; the first show fills the controls from Opcje(). OK checks the mail account,
 * reads the controls into a separate copy, puts that copy in place of the live options and saves
 * it. Closing in another way makes the destructor put the first copy back. Building, showing and
 * reading walk the same tables, so an option with a table row needs no code of its own.
 */
#include "documents/UstawieniaOpcjiFaktur.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/NumberPatterns.h"
#include "core/NumerFaktury.h"
#include "core/Options.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "documents/SchemeNumbers.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/InputBoxes.h"
#include "ui/SettingsPages.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The order counts: a value is at once the index into PageNames, the index into the grids of
// BuildPages and the tab number that UstawieniaWydrukuFaktur selects. pgCount must stay last, as
// it sizes the array and ends the page loop.
enum TPage { pgNumeracja, pgWydruk, pgTresc, pgCzcionki, pgMagazyn, pgEmail, pgPlatnosci, pgCount };

// Must follow the order of TPage. The array has pgCount elements, so a page added to the enum
// without a text here would compile and leave a null pointer at the end.
const char16_t *const PageNames[pgCount] = {
    u"Numeracja|Numeracja dokumentów",
    u"Wydruk|Kopie i układ wydruku faktury",
    u"Treść|Co pokazują wydruki dokumentów",
    u"Marginesy|Marginesy, czcionki i waluty na fakturze",
    u"Magazyn|Magazyny, stany i rodzaje dokumentów",
    u"E-mail|Poczta elektroniczna i potwierdzenia",
    u"Płatności|Po wystawieniu faktury i płatność domyślna",
};

// The fifteen numbering schemes: the edits' middle part, whether the texts'
// edits end in lower-case "przed"/"po", and the option.
struct TSchemeDef {
    // Goes into four object names: for "Fa" they are eNumerFaPrzed, eNumerFa, eNumerFaPo and
    // lbNumerFa.
    const char *Name;
    // With true, "RR" gives eNumerRRprzed and eNumerRRpo; with false the endings would be Przed
    // and Po.
    bool LowerCase;
    // A pointer to member, applied as o.*Field, so one loop can show or read each scheme on
    // whatever TOpcje it is given.
    TNumerFaktury TOpcje::*Field;
    // Serves twice: as the row's label and as the field name given to the number edit, by which a
    // refused number is reported.
    const char16_t *Caption;
};
// Row i belongs to m_schemes[i]: BuildPages appends the controls in this order, and ShowOptions
// and ReadOptions pair the two by index.
const TSchemeDef Schemes[] = {
    {"Fa", false, &TOpcje::NumerFa, u"Faktura VAT"},
    {"FaWew", false, &TOpcje::NumerFaWew, u"Faktura wewnętrzna"},
    {"FaMarza", false, &TOpcje::NumerFaMarza, u"Faktura VAT marża"},
    {"ProForma", false, &TOpcje::NumerProForma, u"Faktura pro-forma"},
    {"Paragon", false, &TOpcje::NumerParagon, u"Paragon"},
    {"FaKor", false, &TOpcje::NumerFaKor, u"Faktura korygująca"},
    {"RR", true, &TOpcje::NumerFaRR, u"Faktura RR"},
    {"DD", true, &TOpcje::NumerDD, u"Dowód dostawy"},
    {"Rku", false, &TOpcje::NumerRku, u"Rachunek"},
    {"WZ", true, &TOpcje::NumerWZ, u"Wydanie WZ"},
    {"PZ", true, &TOpcje::NumerPZ, u"Przyjęcie PZ"},
    {"MM", true, &TOpcje::NumerMM, u"Przesunięcie MM"},
    {"Zam", false, &TOpcje::NumerZam, u"Zamówienie od klienta"},
    {"ZamOgolne", false, &TOpcje::NumerZamOgolne, u"Zamówienie ogólne"},
    {"ZamDostawca", false, &TOpcje::NumerZamDostawca, u"Zamówienie dla dostawcy"},
};

// Check boxes and radio buttons that store one Boolean each. Radio buttons
// with the same group number on a page exclude each other.
struct TSwitchDef {
    // The object name and also the key in m_switches, so it must be unique.
    // cbNiePrzetwarzajPrefiksu is looked up by its literal name as well, and renaming it only here
    // would give a null pointer there.
    const char *Name;
    // Each radio button has a Boolean of its own; a choice among six layouts is therefore six
    // members, of which at most one is true after OK.
    bool TOpcje::*Field;
    TPage Page;
    const char16_t *Caption;
    // Also decides the layout: a nonzero group gives the button a full row, while check boxes
    // share rows in pairs.
    int Group = 0; // 0: a check box
};
// The order within a page is the order on the screen. Buttons of one group should stay together,
// since a check box between them would be placed between them in the window too.
const TSwitchDef Switches[] = {
    {"cbNiePrzetwarzajPrefiksu", &TOpcje::NiePrzetwarzajPrefiksu, pgNumeracja,
     u"Tekst przed numerem bez przetwarzania (bez wzorców dat)"},
    {"cbFakturaBezNapisuOryginalKopia", &TOpcje::BezNapisuOryginalKopia, pgWydruk,
     u"Bez napisów „oryginał” i „kopia”"},
    {"rbWariant_classicVQX", &TOpcje::wariant_ClassicVQX, pgWydruk, u"Układ klasyczny", 1},
    {"rbWariant_vqxF2", &TOpcje::wariant_vqxF2, pgWydruk, u"Faktura z blankietem przelewu F2", 1},
    {"rbWariant_vqxF2wysylkowy", &TOpcje::Wariant_vqxF2wysylkowy, pgWydruk, u"Faktura z blankietem F2 do wysyłki",
     1},
    {"rbWariant_vqxKrotka", &TOpcje::wariant_vqxKrotka, pgWydruk, u"Faktura skrócona", 1},
    {"rbWariant_vqxStronaAdresowa", &TOpcje::wariant_vqxStronaAdresowa, pgWydruk, u"Faktura ze stroną adresową", 1},
    {"rbWariant_vqxDwiePolowki", &TOpcje::wariant_vqxDwiePolowki, pgWydruk, u"Dwie połówki kartki", 1},
    {"cbFakturyTloF2", &TOpcje::FakturyTloF2, pgWydruk, u"Drukuj tło blankietu F2"},
    {"rbPrzelewNaKartce", &TOpcje::PrzelewNaCzystejKartce, pgWydruk, u"Polecenie przelewu na czystej kartce", 2},
    {"rbPrzelewO2", &TOpcje::PrzelewSkrocony, pgWydruk, u"Skrócone polecenie przelewu", 2},
    {"rbPrzelewO4", &TOpcje::FakturyPrzelewO4, pgWydruk, u"Polecenie przelewu na formularzu O4", 2},
    {"cbFakturaDziurkiDziurkacza", &TOpcje::FakturyDziurkiDziurkacza, pgWydruk, u"Znaczniki dziurkacza"},
    {"cbDrugiArkuszWZ", &TOpcje::DrugiArkuszWZ, pgWydruk, u"Drugi arkusz dla WZ"},
    {"cbWZtylko1odcinek", &TOpcje::WZtylko1odcinek, pgWydruk, u"WZ tylko z jednym odcinkiem"},
    {"cbWZPZnaDwochKartkach", &TOpcje::WZPZnaDwochKartkach, pgWydruk, u"WZ i PZ na dwóch kartkach"},
    {"cbFakturaDrukujLiniePoziome", &TOpcje::FakturaDrukujLiniePoziome, pgWydruk, u"Linie poziome w tabelach"},
    {"cbFakturaDrukujLiniePoziomeZewn", &TOpcje::FakturaDrukujLiniePoziomeZewn, pgWydruk,
     u"Zewnętrzne linie poziome"},
    {"cbFakturaDrukujLiniePionowe", &TOpcje::FakturaDrukujLiniePionowe, pgWydruk, u"Linie pionowe w tabelach"},
    {"cbFakturaDrukujLiniePionoweZewn", &TOpcje::FakturaDrukujLiniePionoweZewn, pgWydruk,
     u"Zewnętrzne linie pionowe"},
    {"cbNumerZNazwaDokumentu", &TOpcje::NumerZNazwaDokumentu, pgTresc, u"Numer razem z nazwą dokumentu"},
    {"cbAdresDostawyNaFakturze", &TOpcje::AdresDostawyNaFakturze, pgTresc, u"Adres dostawy na fakturze"},
    {"cbFakturaWalutowaWgRozporzadzenia", &TOpcje::FakturaWalutowaWgRozporzadzenia, pgTresc,
     u"Faktura walutowa według rozporządzenia (kwoty także w złotych)"},
    {"cbFakturaInfoOCenach", &TOpcje::FakturaInfoOCenach, pgTresc, u"Informacja, czy ceny są netto czy brutto"},
    {"cbNaFakturzeWszystkieDostepneDane", &TOpcje::NaFakturzeWszystkieDostepneDane, pgTresc,
     u"Wszystkie dostępne dane stron na fakturze"},
    {"cbDrukujNumerTelefonuKontrahenta", &TOpcje::DrukujNumerTelefonuKontrahenta, pgTresc, u"Telefon kontrahenta"},
    {"cbDrukujNumerKomorkiTez", &TOpcje::DrukujNumerKomorki, pgTresc, u"Także numer komórki"},
    {"cbDrukujNumerRejTez", &TOpcje::DrukujNumerRej, pgTresc, u"Także numer rejestracyjny"},
    {"cbDrukujNazweBanku", &TOpcje::DrukujNazweBanku, pgTresc, u"Nazwa banku przy numerze konta"},
    {"cbDataCyfrowo", &TOpcje::DataCyfrowo, pgTresc, u"Daty cyframi"},
    {"cbDrukujImieNazwiskoWystawcy", &TOpcje::DrukujImieNazwiskoWystawcy, pgTresc,
     u"Imię i nazwisko wystawiającego"},
    {"cbDrukujPokwitowanieOdbiorcy", &TOpcje::DrukujPokwitowanieOdbiorcy, pgTresc, u"Pokwitowanie odbiorcy"},
    {"cbPodpisNaRachunku", &TOpcje::PodpisNaRachunku, pgTresc, u"Miejsce na podpis na rachunkach"},
    {"cbDrukujFaktureJakDlaNFZ", &TOpcje::DrukujFaktureJakDlaNFZ, pgTresc, u"Osobno nabywca i płatnik"},
    {"cbPlatnoscNaDole", &TOpcje::PlatnoscNaDole, pgTresc, u"Płatność na dole faktury"},
    {"cbDrukujCenyNaWZ", &TOpcje::DrukujCenyNaWZ, pgTresc, u"Ceny na WZ"},
    {"cbDrukujCenyNaPZ", &TOpcje::DrukujCenyNaPZ, pgTresc, u"Ceny na PZ"},
    {"cbDrukujCenyNaMM", &TOpcje::DrukujCenyNaMM, pgTresc, u"Ceny na MM"},
    {"cbDrukujIDkontrahenta", &TOpcje::DrukujIDkontrahenta, pgTresc, u"Identyfikator kontrahenta"},
    {"cbDrukujKontoKontrahenta", &TOpcje::DrukujKontoKontrahenta, pgTresc, u"Konto bankowe kontrahenta"},
    {"cbDrukujPKWiUwJednejLinii", &TOpcje::DrukujPKWiUwJednejLinii, pgTresc, u"PKWiU w linii nazwy"},
    {"cbKodyTowarowNaListach", &TOpcje::KodyTowarowNaListach, pgTresc, u"Kody towarów na listach"},
    {"cbDrukujKodyTowarow", &TOpcje::DrukujKodyTowarow, pgTresc, u"Kody towarów na wydrukach"},
    {"cbEuroJakoEUR", &TOpcje::EuroJakoEUR, pgCzcionki, u"Euro jako „EUR”"},
    {"cbUzywajSkrotuPLN", &TOpcje::UzywajSkrotuPLN, pgCzcionki, u"Złoty jako „PLN”"},
    {"cbWalutawNaglowkuFaktury", &TOpcje::WalutawNaglowkuFaktury, pgCzcionki, u"Waluta w nagłówku faktury"},
    {"cbStanyMagazynowe", &TOpcje::StanyMagazynowe, pgMagazyn, u"Prowadź stany magazynowe"},
    {"cbPytajoMagazyn", &TOpcje::PytajoMagazyn, pgMagazyn, u"Pytaj przed zmianą stanów"},
    {"cbJestMagazyn2", &TOpcje::JestMagazyn2, pgMagazyn, u"Magazyn 2 w użyciu"},
    {"cbJestMagazyn3", &TOpcje::JestMagazyn3, pgMagazyn, u"Magazyn 3 w użyciu"},
    {"cbJestMagazyn4", &TOpcje::JestMagazyn4, pgMagazyn, u"Magazyn 4 w użyciu"},
    {"cbJestMagazyn5", &TOpcje::JestMagazyn5, pgMagazyn, u"Magazyn 5 w użyciu"},
    {"cbFakturyMP", &TOpcje::FakturyMP, pgMagazyn, u"„-MP” po nazwie faktury VAT"},
    {"cbTylkoRachunki", &TOpcje::TylkoRachunki, pgMagazyn, u"Firma wystawia tylko rachunki"},
    {"cbEmailMAPIjakNieDziala", &TOpcje::EmailMAPIjakNieDziala, pgEmail,
     u"Gdy program pocztowy zawiedzie, wyślij inaczej"},
    {"cbEmailKopiaDoMnie", &TOpcje::EmailKopiaDoMnie, pgEmail, u"Kopia każdego maila do mnie"},
    {"cbPotwierdzMailemWprowadzenieZamowienia", &TOpcje::PotwierdzMailemWprowadzenieZamowienia, pgEmail,
     u"Potwierdzaj mailem przyjęcie zamówienia"},
    {"cbPotwierdzMailemWystawienieFaktury", &TOpcje::PotwierdzMailemWystawienieFaktury, pgEmail,
     u"Potwierdzaj mailem wystawienie faktury"},
    {"cbDodajFaktureWzalaczniku", &TOpcje::DodajFaktureWzalaczniku, pgEmail, u"Faktura w załączniku potwierdzenia"},
    {"cbPotwierdzMailemZaksiegowanieZaplaty", &TOpcje::PotwierdzMailemZaksiegowanieZaplaty, pgEmail,
     u"Potwierdzaj mailem zaksięgowanie zapłaty"},
    {"cbPotwierdzMailemWyslanieFaktury", &TOpcje::PotwierdzMailemWyslanieFaktury, pgEmail,
     u"Potwierdzaj mailem wysłanie faktury"},
    {"cbPoFakturzeRozliczenieZaplaty", &TOpcje::PoFakturzeRozliczenieZaplaty, pgPlatnosci,
     u"Po fakturze niezapłaconej: rozliczenie zapłaty"},
    {"cbPoFakturzeKPjesliGotowka", &TOpcje::PoFakturzeKPjesliGotowka, pgPlatnosci,
     u"Po fakturze zapłaconej gotówką: dowód wpłaty KP"},
    {"cbPoFakturzeDrukujPoleceniePrzelewu", &TOpcje::PoFakturzeDrukujPoleceniePrzelewu, pgPlatnosci,
     u"Po fakturze płatnej przelewem: polecenie przelewu"},
};

// Edits that store a text.
struct TTextDef {
    // Object name and key in m_texts; ShowOptions and ReadOptions use the looked-up pointer
    // without testing it.
    const char *Name;
    QString TOpcje::*Field;
    TPage Page;
    const char16_t *Caption;
};
// The five e-mail edits are fetched again by literal name in BuildPages for the mail handlers, so
// a name changed here must be changed there too.
const TTextDef Texts[] = {
    {"eNazwaPKWiU", &TOpcje::NazwaPKWiU, pgTresc, u"Nazwa kolumny PKWiU:"},
    {"eTrescPokwitowaniaZwyklego", &TOpcje::TrescPokwitowaniaZwyklego, pgTresc, u"Pokwitowanie zwykłe:"},
    {"eTrescPokwitowaniaWZ", &TOpcje::TrescPokwitowaniaWZ, pgTresc, u"Pokwitowanie na WZ:"},
    {"eTrescPokwitowaniaPlatnosc", &TOpcje::TrescPokwitowaniaPlatnosc, pgTresc, u"Pokwitowanie z płatnością:"},
    {"eNazwaMagazynu1", &TOpcje::NazwaMagazynu1, pgMagazyn, u"Magazyn 1:"},
    {"eNazwaMagazynu2", &TOpcje::NazwaMagazynu2, pgMagazyn, u"Magazyn 2:"},
    {"eNazwaMagazynu3", &TOpcje::NazwaMagazynu3, pgMagazyn, u"Magazyn 3:"},
    {"eNazwaMagazynu4", &TOpcje::NazwaMagazynu4, pgMagazyn, u"Magazyn 4:"},
    {"eNazwaMagazynu5", &TOpcje::NazwaMagazynu5, pgMagazyn, u"Magazyn 5:"},
    {"eEmailSerwerSMTP", &TOpcje::EmailSerwer, pgEmail, u"Serwer SMTP:"},
    {"eEmailLogin", &TOpcje::EmailLogin, pgEmail, u"Login:"},
    {"eEmailHaslo", &TOpcje::EmailHaslo, pgEmail, u"Hasło:"},
    {"eEmailAdresZwrotny", &TOpcje::EmailAdresZwrotny, pgEmail, u"Adres zwrotny:"},
    {"eEmailNazwaNadawcy", &TOpcje::EmailNazwa, pgEmail, u"Nazwa nadawcy:"},
};

// Edits that store a whole number.
struct TNumberDef {
    const char *Name;
    // Only plain int members of TOpcje fit here. The payment days lie inside PlatnoscDomyslnie, so
    // their edit is made, shown and read by separate lines.
    int TOpcje::*Field;
    TPage Page;
    const char16_t *Caption;
};
const TNumberDef Numbers[] = {
    {"ceFakturaIleKopii", &TOpcje::IleKopii, pgWydruk, u"Liczba kopii:"},
    {"ceGornyMarginesFaktury", &TOpcje::GornyMarginesFaktury, pgCzcionki, u"Margines górny (mm):"},
    {"ceDolnyMarginesFaktury", &TOpcje::DolnyMarginesFaktury, pgCzcionki, u"Margines dolny (mm):"},
    {"ceLewyMarginesFaktury", &TOpcje::LewyMarginesFaktury, pgCzcionki, u"Margines lewy (mm):"},
    {"cePrawyMarginesFaktury", &TOpcje::PrawyMarginesFaktury, pgCzcionki, u"Margines prawy (mm):"},
    {"eSerwisTerminWykonania", &TOpcje::SerwisTerminWykonania, pgMagazyn, u"Termin zlecenia serwisowego (dni):"},
};

// The three invoice fonts: the combo, its size edit, the option.
struct TFontDef {
    const char *Name;
    const char *SizeName;
    TPrintFont TOpcje::*Field;
    const char16_t *Caption;
};
// Row i belongs to m_fonts[i] and m_fontSizes[i], which are filled in this order and later matched
// by index.
const TFontDef Fonts[] = {
    {"fontFaNaglowek", "fontFaNaglowekSize", &TOpcje::FakturaTitleFont, u"Czcionka tytułu:"},
    {"fontFaTresc", "fontFaTrescSize", &TOpcje::FakturaTextFont, u"Czcionka treści:"},
    {"fontFaOpisy", "fontFaOpisySize", &TOpcje::FakturaOpisFont, u"Czcionka opisów:"},
};


TvqxNumberEdit *IntegerEdit(QWidget *parent, const QString &name)
{
    return SettingsNumberEdit(parent, name, QStringLiteral("0"), 90);
}

// The scheme from its three edits; a number that is none, or beyond the
// scheme's range, stops with the field and the range named (never wrapped
// into another number).
TNumerFaktury NumerFakturyFromEdits(const TvqxNumberEdit *numer, const QLineEdit *przed, const QLineEdit *po)
{
    TNumerFaktury result;
    // The number is checked while the arguments are evaluated, so a refused one stops the call
    // before anything is put into result.
    SetNumerFaktury(przed->text(), CheckedSchemeNumber(*numer), po->text(), result);
    return result;
}

// The option keeps CR LF line ends, while the memo works with LF. "a\r\nb" is shown as "a\nb", and
// ReadOptions turns it back into "a\r\nb". The text is copied first because replace changes the
// string it is called on.
QString TekstNaDoleToMemo(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), u"\n"_s); }

} // namespace

// The copy in m_saved is taken in the initialiser list, before the window can touch the live
// options; ShowOptions and the factory reset both write to them directly.
TeUstawieniaOpcjiFaktur::TeUstawieniaOpcjiFaktur(QWidget *parent)
    : TVqxForm(parent), m_saved(std::make_unique<TOpcje>(Opcje()))
{
    setObjectName(QStringLiteral("TeUstawieniaOpcjiFaktur"));
    setWindowTitle(QStringLiteral(u"Ustawienia faktur i dokumentów"));
    resize(940, 620);

    // The form is itself a TSettingsFrame, so assigning the built frame to that base part fills in
    // its control pointers. This has to come before the buttons get their handlers and before
    // BuildPages adds pages.
    static_cast<TSettingsFrame &>(*this) = BuildSettingsFrame(this);
    bOK->SetOnClick([this] { bOKClick(); });
    bPrzywroc->SetOnClick([this] { bPrzywrocClick(); });
    BuildPages();
    BindSettingsFrame(*this);
}

// The whole of TOpcje is put back, so a change made to any option by other code while the window
// was open is undone as well. The same happens when the form is destroyed because an error ended
// the dialog.
TeUstawieniaOpcjiFaktur::~TeUstawieniaOpcjiFaktur()
{
    // Cancel (or closing the window) leaves every option as it was found,
    // factory settings chosen meanwhile included: they would otherwise be
    // saved at the end of the program.
    if (ModalResult() != mrOk && m_saved)
        Opcje() = *m_saved;
}

// Creates the controls and records them in the lists and maps that ShowOptions and ReadOptions
// use, but puts no option values in them. Each section appends to its page, so the order of the
// sections is the order of rows: on the e-mail page the sending mode, then the switches, then the
// account edits, then the two links.
void TeUstawieniaOpcjiFaktur::BuildPages()
{
    QList<QGridLayout *> grids;
    for (int page = 0; page < pgCount; ++page)
        grids << AddSettingsPage(nb, QString::fromUtf16(PageNames[page]));
    // Rows are filled in two columns of label and control pairs: column 0
    // takes the first half of a page's rows.
    const auto place = [&](TPage page, QWidget *label, QWidget *control) { AddSettingsRow(grids[page], label, control); };
    // Stands for the missing label of controls that carry their own caption, such as radio
    // buttons, links and the payment box.
    QWidget *const none = nullptr;

    // Numbering: a table of the schemes.
    {
        QGridLayout *grid = grids[pgNumeracja];
        AddNumberingHeads(grid);
        QWidget *content = grid->parentWidget();
        // Row 0 is left to the column heads.
        int row = 1;
        for (const TSchemeDef &def : Schemes) {
            const QString name = QString::fromLatin1(def.Name);
            TSchemeControls c;
            c.Przed = new QLineEdit(content);
            c.Przed->setObjectName(u"eNumer"_s + name + (def.LowerCase ? u"przed"_s : u"Przed"_s));
            c.Numer = IntegerEdit(content, u"eNumer"_s + name);
            c.Numer->SetFieldName(QString::fromUtf16(def.Caption));
            c.Po = new QLineEdit(content);
            c.Po->setObjectName(u"eNumer"_s + name + (def.LowerCase ? u"po"_s : u"Po"_s));
            c.Podglad = new QLabel(content);
            c.Podglad->setObjectName(u"lbNumer"_s + name);
            // The preview contains text typed by the user. A QLabel left to detect the format
            // could take a prefix such as "<b>" for markup and hide it.
            c.Podglad->setTextFormat(Qt::PlainText);
            grid->addWidget(new QLabel(QString::fromUtf16(def.Caption) + u':', content), row, 0);
            grid->addWidget(c.Przed, row, 1);
            grid->addWidget(c.Numer, row, 2);
            grid->addWidget(c.Po, row, 3);
            grid->addWidget(c.Podglad, row, 4);
            // The cast gives the list a single element type. A change in one edit refreshes the
            // previews of every scheme. The handler also reads a switch that is created further
            // down, so no text may be set in these edits before BuildPages has finished.
            for (QLineEdit *edit : {c.Przed, static_cast<QLineEdit *>(c.Numer), c.Po})
                ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eNumerFaPrzedChange(); });
            m_schemes << c;
            ++row;
        }
    }

    // E-mail: how mail is sent, then the account.
    {
        QWidget *content = grids[pgEmail]->parentWidget();
        rbEmailSimpleMAPI = new QRadioButton(QStringLiteral(u"Wysyłaj maile przez program pocztowy"), content);
        rbEmailSimpleMAPI->setObjectName(QStringLiteral("rbEmailSimpleMAPI"));
        rbEmailSerwer = new QRadioButton(QStringLiteral(u"Wysyłaj maile bezpośrednio przez serwer SMTP"), content);
        rbEmailSerwer->setObjectName(QStringLiteral("rbEmailSerwer"));
        // Makes the two buttons exclude each other. They share one stored Boolean: only
        // rbEmailSimpleMAPI is read back, and sending through the server is its false value.
        auto *group = new QButtonGroup(this);
        group->addButton(rbEmailSimpleMAPI);
        group->addButton(rbEmailSerwer);
        place(pgEmail, none, rbEmailSimpleMAPI);
        place(pgEmail, none, rbEmailSerwer);
        // Both links are created here but placed only after the text edits, so that they stand
        // below the account fields they work on.
        bEmailWstawDane = new TvqxClickableLabel(content);
        bEmailWstawDane->setObjectName(QStringLiteral("bEmailWstawDane"));
        bEmailWstawDane->SetCaption(QStringLiteral(u"<u>Wstaw dane z mojego adresu e-mail</u>"));
        bEmailWstawDane->SetOnClick([this] { bEmailWstawDaneClick(); });
        bEmailPrzetestuj = new TvqxClickableLabel(content);
        bEmailPrzetestuj->setObjectName(QStringLiteral("bEmailPrzetestuj"));
        bEmailPrzetestuj->SetCaption(QStringLiteral(u"<u>Wyślij mail testowy</u>"));
        bEmailPrzetestuj->SetOnClick([this] { bEmailPrzetestujClick(); });
    }
    QHash<int, QButtonGroup *> groups;
    // For each page, the number of check boxes placed since its start or since its last radio
    // button; an even number means that the next one opens a new row.
    QHash<int, int> pairs;
    for (const TSwitchDef &def : Switches) {
        QAbstractButton *button = SettingsSwitch(grids[def.Page]->parentWidget(), QString::fromLatin1(def.Name),
                                                 QString::fromUtf16(def.Caption), def.Group, groups, this);
        // Check boxes two to a row; radio buttons one under another.
        QGridLayout *grid = grids[def.Page];
        // A page met for the first time gets its entry here with the value 0. The reference stays
        // valid because nothing else is inserted into pairs during this pass.
        int &placed = pairs[def.Page];
        // On the print page the first check box finds 0 and opens a row, then each radio button
        // takes a row four columns wide. After the second radio group, cbFakturaDziurkiDziurkacza
        // finds 0 and opens a row at column 0, and cbDrugiArkuszWZ finds 1 and goes into column 2
        // of that same row.
        if (def.Group || placed % 2 == 0)
            grid->addWidget(button, grid->rowCount(), 0, 1, def.Group ? 4 : 2);
        else
            grid->addWidget(button, grid->rowCount() - 1, 2, 1, 2);
        // Without the reset to 0 after a radio button, a following check box could be put into
        // column 2 of the radio button's row, which that button already spans.
        placed = def.Group ? 0 : placed + 1;
        m_switches.insert(button->objectName(), button);
    }
    // The cast holds because this entry of Switches has group 0 and so is a check box. The switch
    // affects how numbers are written out, hence the refresh of the previews.
    ConnectGuarded(static_cast<QCheckBox *>(m_switches.value(u"cbNiePrzetwarzajPrefiksu"_s)), &QCheckBox::toggled,
                   this, [this] { eNumerFaPrzedChange(); });

    for (const TNumberDef &def : Numbers) {
        QWidget *content = grids[def.Page]->parentWidget();
        TvqxNumberEdit *edit = IntegerEdit(content, QString::fromLatin1(def.Name));
        place(def.Page, new QLabel(QString::fromUtf16(def.Caption), content), edit);
        m_numbers.insert(edit->objectName(), edit);
    }

    // The fonts offered are those installed.
    {
        QWidget *content = grids[pgCzcionki]->parentWidget();
        for (const TFontDef &def : Fonts) {
            // Both pointers are set by SettingsFontRow, which returns the widget holding the pair;
            // they have no value before that call.
            QComboBox *combo;
            TvqxNumberEdit *size;
            QWidget *row = SettingsFontRow(content, QString::fromLatin1(def.Name), QString::fromLatin1(def.SizeName),
                                           combo, size);
            place(pgCzcionki, new QLabel(QString::fromUtf16(def.Caption), content), row);
            m_fonts << combo;
            m_fontSizes << size;
        }
    }

    for (const TTextDef &def : Texts) {
        QWidget *content = grids[def.Page]->parentWidget();
        auto *edit = new QLineEdit(content);
        edit->setObjectName(QString::fromLatin1(def.Name));
        place(def.Page, new QLabel(QString::fromUtf16(def.Caption), content), edit);
        m_texts.insert(edit->objectName(), edit);
    }
    // Direct pointers for the handlers of the mail links and for the check in OK; the edits stay
    // in m_texts too and are shown and read from there.
    eEmailSerwerSMTP = m_texts.value(u"eEmailSerwerSMTP"_s);
    eEmailLogin = m_texts.value(u"eEmailLogin"_s);
    eEmailHaslo = m_texts.value(u"eEmailHaslo"_s);
    // Hides the characters on the screen only; text() still returns the password as typed. The
    // lookup just above must have succeeded, as the pointer is used here at once.
    eEmailHaslo->setEchoMode(QLineEdit::Password);
    eEmailAdresZwrotny = m_texts.value(u"eEmailAdresZwrotny"_s);
    eEmailNazwaNadawcy = m_texts.value(u"eEmailNazwaNadawcy"_s);
    place(pgEmail, none, bEmailWstawDane);
    place(pgEmail, none, bEmailPrzetestuj);

    {
        QWidget *content = grids[pgTresc]->parentWidget();
        mDodatkowyTekst = new QPlainTextEdit(content);
        mDodatkowyTekst->setObjectName(QStringLiteral("mDodatkowyTekst"));
        mDodatkowyTekst->setFixedHeight(70);
        place(pgTresc, new QLabel(QStringLiteral(u"Tekst na dole faktur:"), content), mDodatkowyTekst);
    }

    // The default payment.
    {
        QWidget *content = grids[pgPlatnosci]->parentWidget();
        auto *box = new QGroupBox(QStringLiteral(u"Płatność domyślna"), content);
        auto *boxLayout = new QGridLayout(box);
        // The three buttons exclude each other without a button group because they share the box
        // as parent, which is Qt's default for radio buttons.
        rbPlatnoscDomyslniePrzelew = new QRadioButton(QStringLiteral("przelewem"), box);
        rbPlatnoscDomyslniePrzelew->setObjectName(QStringLiteral("rbPlatnoscDomyslniePrzelew"));
        rbPlatnoscDomyslnieGotowka = new QRadioButton(QStringLiteral(u"gotówką"), box);
        rbPlatnoscDomyslnieGotowka->setObjectName(QStringLiteral("rbPlatnoscDomyslnieGotowka"));
        rbPlatnoscDomyslnieInny = new QRadioButton(QStringLiteral("inna"), box);
        rbPlatnoscDomyslnieInny->setObjectName(QStringLiteral("rbPlatnoscDomyslnieInny"));
        int column = 0;
        for (QRadioButton *rb : {rbPlatnoscDomyslniePrzelew, rbPlatnoscDomyslnieGotowka, rbPlatnoscDomyslnieInny}) {
            boxLayout->addWidget(rb, 0, column++);
            // One choice fires toggled twice, for the button left and for the one taken. The
            // handler looks at the buttons' state instead of the signal's argument, so both runs
            // give the same text.
            ConnectGuarded(rb, &QRadioButton::toggled, this, [this] { rbPlatnoscDomyslnieClick(); });
        }
        ePlatnoscForma = new QLineEdit(box);
        ePlatnoscForma->setObjectName(QStringLiteral("ePlatnoscForma"));
        boxLayout->addWidget(new QLabel(QStringLiteral(u"Forma płatności:"), box), 1, 0);
        boxLayout->addWidget(ePlatnoscForma, 1, 1, 1, 2);
        cbPlatnoscJaka = new QComboBox(box);
        cbPlatnoscJaka->setObjectName(QStringLiteral("cbPlatnoscJaka"));
        // The index of an item is the value stored in Rodzaj, so reordering these texts would
        // change the meaning of options already saved.
        cbPlatnoscJaka->addItems({QStringLiteral(u"zapłacono przy wystawieniu"),
                                  QStringLiteral(u"płatne w terminie (dni)"), QStringLiteral("inny termin")});
        boxLayout->addWidget(new QLabel(QStringLiteral(u"Rodzaj płatności:"), box), 2, 0);
        boxLayout->addWidget(cbPlatnoscJaka, 2, 1, 1, 2);
        TvqxNumberEdit *days = IntegerEdit(box, QStringLiteral("ePlatnoscIleDni"));
        // Kept in the map for lookup by name, although it has no row in Numbers; the loops over
        // that table pass it by.
        m_numbers.insert(days->objectName(), days);
        boxLayout->addWidget(new QLabel(QStringLiteral("Termin (dni):"), box), 3, 0);
        boxLayout->addWidget(days, 3, 1);
        place(pgPlatnosci, none, box);
    }
    // The empty row after the last one takes the spare height and keeps the controls at the top.
    // It has to come last: a row appended later would land below the stretch.
    for (QGridLayout *grid : grids)
        grid->setRowStretch(grid->rowCount(), 1);
}

// Qt sends this event each time the window is shown, also after it was hidden. The flag lets only
// the first one fill the controls, so entries typed meanwhile are not overwritten.
void TeUstawieniaOpcjiFaktur::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    // Set before the filling, so an error in it is not repeated at the next show.
    m_shown = true;
    GuardedCall([this] {
        // Without a current user there is no address to copy, and the link's handler would only
        // raise an error.
        bEmailWstawDane->setVisible(GetCurrentUser() != nullptr);
        ShowOptions();
    });
}

void TeUstawieniaOpcjiFaktur::keyPressEvent(QKeyEvent *event)
{
    // A key used for changing tabs ends here and is not passed on to the form.
    if (CycleSettingsTabs(event, ts, nb->count()))
        return;
    TVqxForm::keyPressEvent(event);
}

// Copies the live options into the controls, on the first show and again after the factory reset.
// The controls whose signals are blocked are brought up to date by the two calls at the end.
void TeUstawieniaOpcjiFaktur::ShowOptions()
{
    TOpcje &o = Opcje();
    // This option has no control in the window; it is taken from BackupFolder() here and again in
    // ReadOptions. The line changes the live options, which the destructor undoes unless OK was
    // chosen.
    o.FolderKopiiZapasowych = BackupFolder();
    for (int i = 0; i < m_schemes.size(); ++i) {
        const TNumerFaktury &n = o.*Schemes[i].Field;
        // Fifteen schemes with three edits each could otherwise cause 45 refreshes of the whole
        // preview column, many of them from half-filled rows. One refresh follows at the end.
        QSignalBlocker a(m_schemes[i].Przed), b(m_schemes[i].Numer), c(m_schemes[i].Po);
        m_schemes[i].Przed->setText(n.Przed);
        m_schemes[i].Numer->SetInteger(n.Numer);
        m_schemes[i].Po->setText(n.Po);
    }
    // A radio button whose option is false is skipped: checking the true one clears the others of
    // its group. If several of a group are true, the last in the table wins; if none is, the
    // buttons stay as they were.
    for (const TSwitchDef &def : Switches)
        if (def.Group == 0 || o.*def.Field)
            m_switches.value(QString::fromLatin1(def.Name))->setChecked(o.*def.Field);
    for (const TTextDef &def : Texts)
        m_texts.value(QString::fromLatin1(def.Name))->setText(o.*def.Field);
    for (const TNumberDef &def : Numbers)
        m_numbers.value(QString::fromLatin1(def.Name))->SetInteger(o.*def.Field);
    for (int i = 0; i < m_fonts.size(); ++i) {
        const TPrintFont &font = o.*Fonts[i].Field;
        // A stored font that is not installed is added to the list. Otherwise a combo that is not
        // editable would keep another font selected, and OK would store that one.
        if (m_fonts[i]->findText(font.Name) < 0)
            m_fonts[i]->addItem(font.Name);
        m_fonts[i]->setCurrentText(font.Name);
        m_fontSizes[i]->SetInteger(font.Size);
    }
    mDodatkowyTekst->setPlainText(TekstNaDoleToMemo(o.TekstNaDole));
    (o.EmailSimpleMAPI ? rbEmailSimpleMAPI : rbEmailSerwer)->setChecked(true);
    const TPlatnosc &p = o.PlatnoscDomyslnie;
    {
        // Przelew is tested before Gotowka, and neither being true means the third button. The
        // signals are blocked so that checking a button does not yet write into ePlatnoscForma.
        QSignalBlocker a(rbPlatnoscDomyslniePrzelew), b(rbPlatnoscDomyslnieGotowka), c(rbPlatnoscDomyslnieInny);
        (p.Przelew ? rbPlatnoscDomyslniePrzelew : p.Gotowka ? rbPlatnoscDomyslnieGotowka : rbPlatnoscDomyslnieInny)
            ->setChecked(true);
    }
    ePlatnoscForma->setText(p.Forma);
    // A stored kind above 2 has no item, so nothing is selected; ReadOptions then finds index -1
    // and stores 0.
    cbPlatnoscJaka->setCurrentIndex(p.Rodzaj <= 2 ? p.Rodzaj : -1);
    m_numbers.value(u"ePlatnoscIleDni"_s)->SetInteger(p.IleDni);
    eNumerFaPrzedChange();
    // For transfer and cash this replaces the stored text just shown by the fixed wording; only
    // for the third choice does the stored Forma stay visible.
    rbPlatnoscDomyslnieClick();
}

void TeUstawieniaOpcjiFaktur::eNumerFaPrzedChange()
{
    // Takes the check box as it stands now, not the stored option, so the previews follow it
    // before OK. The object must live until the loop has made its texts.
    const TPrefiksScope scope(m_switches.value(u"cbNiePrzetwarzajPrefiksu"_s)->isChecked());
    for (const TSchemeControls &c : std::as_const(m_schemes)) {
        // A number the scheme cannot take previews as none (OK names it).
        const bool taken = SchemeNumberOf(*c.Numer).has_value();
        c.Podglad->setText(taken ? NumerFakturyToText(NumerFakturyFromEdits(c.Numer, c.Przed, c.Po)) : QString());
    }
}

// The third choice has no branch: the text present stays in the edit as a start for typing another
// one.
void TeUstawieniaOpcjiFaktur::rbPlatnoscDomyslnieClick()
{
    if (rbPlatnoscDomyslniePrzelew->isChecked())
        ePlatnoscForma->setText(QStringLiteral("przelewem"));
    else if (rbPlatnoscDomyslnieGotowka->isChecked())
        ePlatnoscForma->setText(QStringLiteral(u"gotówką"));
}

// Fills the account edits from the current user's address and leaves the options untouched until
// OK.
void TeUstawieniaOpcjiFaktur::bEmailWstawDaneClick()
{
    tVqxItem *user = GetCurrentUser();
    if (!user)
        RaiseError(QStringLiteral(u"Nie ma danych bieżącego użytkownika"));
    const TDane &dane = user->Dane;
    // Splits at the first @: "name@host" gives the server "host" and the login "name". Without an
    // @ the position is -1, the server is left empty and the whole text becomes the login. The
    // host is only a starting value, since a mail server may have a different name.
    const qsizetype at = dane.Email.indexOf(u'@');
    eEmailSerwerSMTP->setText(at < 0 ? QString() : dane.Email.mid(at + 1));
    eEmailLogin->setText(at < 0 ? dane.Email : dane.Email.left(at));
    // The password has to be typed again; while it is empty, OK refuses sending through the
    // server.
    eEmailHaslo->clear();
    eEmailAdresZwrotny->setText(dane.Email);
    eEmailNazwaNadawcy->setText(dane.Nazwa);
}

// Sends with what the edits hold now, so an account can be tried before it is saved. It goes
// through the server even when the button for the mail program is chosen.
void TeUstawieniaOpcjiFaktur::bEmailPrzetestujClick()
{
    TvqxMegaInputBoxResult box;
    MegaInputBox(QStringLiteral("Testuj maila"), QStringLiteral(u"Tytuł maila"), QStringLiteral(u"Treść maila"),
                 QStringLiteral("Adres odbiorcy"), QStringLiteral("Mail testowy"),
                 QStringLiteral("Test\r\n\r\n\r\n---\r\n") + ProgramName(), eEmailAdresZwrotny->text(), box);
    // The test mail carries no attachment: nothing of the program's files
    // goes to an address typed here.
    QString log;
    // Text3 is the recipient, Text1 the title and Text2 the body, following the order of the
    // captions given to the input box. The log comes back through the last argument and is shown
    // on success and on failure.
    const bool sent = DocumentsServices().SendMailSmtpDirect(
        eEmailSerwerSMTP->text(), eEmailLogin->text(), eEmailHaslo->text(), eEmailNazwaNadawcy->text(),
        eEmailAdresZwrotny->text(), eEmailAdresZwrotny->text(), QStringLiteral("Odbiorca testowy"), box.Text3,
        box.Text1, box.Text2, QStringList(), log);
    if (!sent)
        RaiseError(QStringLiteral(u"Nie udało się wysłać maila!\r\nSprawdź wszystkie ustawienia, adresy i połączenie "
                                  u"internetowe. Może być konieczne inne skonfigurowanie zapory firewall.\r\n") +
                   log);
    UiHooks().MessageDialog(QStringLiteral(u"%Mail wysłano pomyślnie.\r\n") + log);
}

void TeUstawieniaOpcjiFaktur::bPrzywrocClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy przywrócić ustawienia fabryczne WSZYSTKICH opcji?\r\nUWAGA: "
                                                u"Wszystkie ustawienia zostaną zamienione na opcje fabryczne.")))
        return;
    // Resets the live options, including those with no control in this window, but does not save
    // them. OK would store them all, because it starts from a copy of the live options; Cancel
    // brings back m_saved.
    SetDefaultOptions();
    ShowOptions();
}

// Writes the controls into the options it is given, and leaves members without a control as they
// were. A number edit may raise an error halfway, with o partly changed, so the caller must pass a
// copy and not the live options.
void TeUstawieniaOpcjiFaktur::ReadOptions(TOpcje &o) const
{
    for (int i = 0; i < m_schemes.size(); ++i)
        o.*Schemes[i].Field = NumerFakturyFromEdits(m_schemes[i].Numer, m_schemes[i].Przed, m_schemes[i].Po);
    // Radio buttons need no special case here: the unchecked ones of a group store false, which
    // clears the former choice.
    for (const TSwitchDef &def : Switches)
        o.*def.Field = m_switches.value(QString::fromLatin1(def.Name))->isChecked();
    for (const TTextDef &def : Texts)
        o.*def.Field = m_texts.value(QString::fromLatin1(def.Name))->text();
    for (const TNumberDef &def : Numbers)
        o.*def.Field = m_numbers.value(QString::fromLatin1(def.Name))->CheckedInteger();
    for (int i = 0; i < m_fonts.size(); ++i) {
        TPrintFont &font = o.*Fonts[i].Field;
        font.Name = m_fonts[i]->currentText();
        font.Size = m_fontSizes[i]->CheckedInteger();
    }
    o.TekstNaDole = mDodatkowyTekst->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    o.EmailSimpleMAPI = rbEmailSimpleMAPI->isChecked();
    TPlatnosc &p = o.PlatnoscDomyslnie;
    // Both false stands for the third button, the same rule by which ShowOptions selects it.
    p.Przelew = rbPlatnoscDomyslniePrzelew->isChecked();
    p.Gotowka = rbPlatnoscDomyslnieGotowka->isChecked();
    p.Forma = ePlatnoscForma->text();
    const int kind = cbPlatnoscJaka->currentIndex();
    // Index 0 and no selection (-1) both give 0; 1 and 2 are kept.
    p.Rodzaj = kind == 1 || kind == 2 ? kind : 0;
    p.IleDni = m_numbers.value(u"ePlatnoscIleDni"_s)->CheckedInteger();
    o.FolderKopiiZapasowych = BackupFolder();
}

void TeUstawieniaOpcjiFaktur::bOKClick()
{
    // The account is checked only when the server is the way of sending. With the mail program
    // chosen, empty or unfinished account entries are accepted and stored as they are.
    if (rbEmailSerwer->isChecked() &&
        (eEmailSerwerSMTP->text().isEmpty() || eEmailLogin->text().isEmpty() || eEmailHaslo->text().isEmpty() ||
         !IsValidEmail(eEmailAdresZwrotny->text()) || eEmailNazwaNadawcy->text().isEmpty()))
        RaiseError(QStringLiteral(u"Aby użyć wysyłania maili bezpośrednio przez internet, koniecznie ustaw "
                                  u"prawidłowe opcje serwera i konta pocztowego!"));
    // Every entry read first: a wrong number changes nothing.
    TOpcje read = Opcje();
    ReadOptions(read);
    Opcje() = read;
    // Runs after the live options are replaced and before the result is set. If it raises an
    // error, the window has no mrOk yet, and closing it then puts the old options back in memory.
    SaveOptions();
    SetModalResult(mrOk);
}

// Returns true after Cancel as well, so the result does not tell whether anything changed. The
// form is destroyed on return, and with it cancelled changes are undone before the caller goes on.
bool UstawieniaOpcjiFaktur()
{
    std::unique_ptr<TeUstawieniaOpcjiFaktur> form(CreateForm<TeUstawieniaOpcjiFaktur>());
    form->ShowModal();
    return true;
}

bool UstawieniaWydrukuFaktur()
{
    std::unique_ptr<TeUstawieniaOpcjiFaktur> form(CreateForm<TeUstawieniaOpcjiFaktur>());
    // Works because the pages were added in the order of TPage. The first show fills the controls
    // of every page, whichever tab is in front.
    form->ts->SetTabIndex(pgWydruk);
    form->ShowModal();
    return true;
}

// Registers the form's class and not a form, so no window is built and no copy of the options is
// taken at this point.
void RegisterUstawieniaOpcjiFaktur()
{
    ShellCommands().InvoiceSettings.Register(FormClassOf<TeUstawieniaOpcjiFaktur>());
}
