/*
 * Runs the wizard that makes a mandate, specific-work or employment contract; one class serves the
 * three kinds and thin subclasses only choose the kind. The constructor builds five pages, leaving
 * out controls the kind has no use for, and sets the defaults. Leaving a page runs its check, and
 * saving repeats the checks, fills a TUmowa from the controls and gives it to the contracts list
 * or to the employee's own list. Bills follow last, when the contract already stands, and m_made
 * keeps a second save from making another one. The functions at the end check the user's right and
 * run the wizard, or register the forms.
 */
#include "staff/NowaUmowa.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "staff/EdycjaUmowy.h"
#include "staff/NowaUmowaCywilna.h"
#include "staff/Pracownik.h"
#include "staff/RozliczenieRachunku.h"
#include "staff/Umowa.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

namespace {

QWidget *Page(TNotebook *nb, const QString &name)
{
    QWidget *page = nb->AddPage(name);
    page->setContentsMargins(8, 8, 8, 8);
    return page;
}

QSpinBox *Spin(QWidget *parent, const char *name, int low, int high)
{
    auto *edit = named(new QSpinBox(parent), name);
    edit->setRange(low, high);
    return edit;
}

TvqxNumberEdit *Rate(QWidget *parent, const char *name)
{
    auto *edit = named(new TvqxRxCalcEdit(parent), name);
    edit->setFixedWidth(80);
    return edit;
}

TvqxClickableLabel *Command(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click)
{
    auto *label = named(new TvqxClickableLabel(parent), name);
    label->SetTextAndGlyph(caption, glyph);
    label->SetOnClick(std::move(click));
    return label;
}

QString TitleOf(TRodzajNowejUmowy kind)
{
    // The mandate case leaves the switch and shares the final return, which also covers a value
    // outside the enum. There is no default label, so a compiler can warn when a new kind is added
    // without a title.
    switch (kind) {
    case TRodzajNowejUmowy::Dzielo:
        return QStringLiteral(u"Nowa umowa o dzieło");
    case TRodzajNowejUmowy::Praca:
        return QStringLiteral(u"Nowa umowa o pracę");
    case TRodzajNowejUmowy::Zlecenie:
        break;
    }
    return QStringLiteral("Nowa umowa zlecenie");
}

// Starting values that the user may change: the advance in percent, the copies for each party and
// the days to pay. The command that restores the default rates leaves the advance alone, so this
// constant is applied only in the constructor.
constexpr int kAdvanceRate = 19;
constexpr int kCopies = 2;
constexpr int kDaysToPay = 14;

} // namespace

TeNowaUmowa::TeNowaUmowa(TRodzajNowejUmowy kind, TPracownik *employee, QWidget *parent)
    : TVqxForm(parent), m_kind(kind), m_employee(employee)
{
    setWindowTitle(TitleOf(kind));
    resize(900, 600);

    ts = named(new TvqxTabSetFlat(this), "ts");
    SetAlign(ts, alTop);
    const TWizardButtonStrip strip = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    bDalej = strip.Next;
    bWstecz = strip.Back;
    bDrukujUmowe = named(new TvqxColorButton(strip.Panel), "bDrukujUmowe");
    bDrukujUmowe->SetCaptionGlyph(QStringLiteral("Zapisz umowę"), b_OK);
    bDrukujUmowe->setMinimumWidth(130);
    SetAlign(bDrukujUmowe, alLeft);
    bDrukujUmowe->SetOnClick([this] { bDrukujUmoweClick(); });
    wt = named(new TVqxWizardTree(this), "wt");
    wt->setFixedWidth(150);
    SetAlign(wt, alLeft);
    nb = named(new TNotebook(this), "nb");
    SetAlign(nb, alClient);

    // BuildPages needs nb and creates pLewy and pNumer, the holders of the party and number panels
    // made further down. It also makes the command that opens the quick menu, but that reads
    // pmSzybkaAkcja only on a click, so BuildPresets can safely come second.
    BuildPages();
    BuildPresets();

    ts->SetNotebook(nb);
    wt->SetTabSetFlat(ts);
    bDalej->SetTabSetFlat(ts);
    bWstecz->SetTabSetFlat(ts);
    bDalej->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) { bDalejDalej(page, allow); });
    // Finishing early runs the same handler as the save button, so it cannot get past the page
    // checks.
    bDalej->SetOnAfterFastEnd([this] { bDrukujUmoweClick(); });

    // FormCreate: the panels, the dictionaries and the defaults.
    panel = PanelKontrahentCreate(pLewy, 2, false);
    // The number panel gets the contracts list, unlike the trip dialog, which passes none. Later
    // code tests numer before each use and takes NextContractNumber() when there is no panel.
    numer = PanelNumerCreate(pNumer, &Opcje().NumerUM, ContractsList());
    const TDateTime today = Today();
    eDataSporzadzenia->SetDate(today);
    eTerminOd->SetDate(today);
    // For employment the end date starts empty, which the label on the first page explains as an
    // indefinite term. The other kinds start with a term of one day, from today to today.
    eTerminDo->SetDate(kind == TRodzajNowejUmowy::Praca ? 0 : today);
    // The defaults are loaded by running the handler of the restore command, so both always give
    // the same rates. It writes into the rate fields and therefore has to come after BuildPages.
    vqxClickableLabel1Click();
    ceZaliczkaProc->SetInteger(kAdvanceRate);
    ceIleKopii->setValue(kCopies);
    ceWyplataDni->setValue(kDaysToPay);
    (rbStalaKwota ? rbStalaKwota : rbStalaKwotaCoMiesiac)->setChecked(true);
    ts->SetTabIndex(0);
}

TeNowaUmowa::~TeNowaUmowa() = default;

// Creates the pages in the order in which CheckPage counts them from 0: parties 0, subject 1,
// clauses 2, pay 3, settlement 4. A page inserted between them shifts the numbers used there and
// in bDrukujUmoweClick. Controls that a kind does not get are expected to stay null, and code that
// reads them tests the pointer or the kind first.
void TeNowaUmowa::BuildPages()
{
    const bool praca = m_kind == TRodzajNowejUmowy::Praca;

    // 1. Parties and term.
    QWidget *page = Page(nb, QStringLiteral("Strony|Strony i czas trwania umowy"));
    // This page places its panels by alignment and so needs the dock layout; the pages after it
    // use Qt's form, box and grid layouts.
    new TDockLayout(page);
    pLewy = named(new TvqxPanel(page, alLeft), "pLewy");
    pLewy->setFixedWidth(330);
    auto *pPrawy = named(new TvqxPanel(page, alClient), "pPrawy");
    pNumer = named(new TvqxPanel(pPrawy, alTop), "pNumer");
    auto *fields = named(new QWidget(pPrawy), "pTermin");
    SetAlign(fields, alClient);
    auto *form = new QFormLayout(fields);
    eDataSporzadzenia = named(new TvqxDateEdit(fields), "eDataSporzadzenia");
    eMiejsceSporzadzenia = NewDictionaryCombo(fields, "eMiejsceSporzadzenia", u"Umowy-Miejsca wystawienia.dat");
    eNaglowek = NewDictionaryCombo(fields, "eNaglowek", u"Umowy-Dodatkowe informacje.dat");
    eTerminOd = named(new TvqxDateEdit(fields), "eTerminOd");
    eTerminDo = named(new TvqxDateEdit(fields), "eTerminDo");
    cbPisemnie = named(new QCheckBox(QStringLiteral(u"zmiany wymagają formy pisemnej"), fields), "cbPisemnie");
    form->addRow(QStringLiteral("Data sporządzenia:"), eDataSporzadzenia);
    form->addRow(QStringLiteral("Miejsce sporządzenia:"), eMiejsceSporzadzenia);
    form->addRow(QStringLiteral(u"Nagłówek:"), eNaglowek);
    form->addRow(QStringLiteral("Umowa od dnia:"), eTerminOd);
    form->addRow(praca ? QStringLiteral("do dnia (puste: na czas nieokreślony):") : QStringLiteral("do dnia:"),
                 eTerminDo);
    form->addRow(QString(), cbPisemnie);

    // 2. Subject.
    page = Page(nb, QStringLiteral("Przedmiot|Przedmiot umowy"));
    form = new QFormLayout(page);
    mPrzedmiot = named(new QPlainTextEdit(page), "mPrzedmiot");
    form->addRow(new QLabel(praca ? QStringLiteral("Rodzaj pracy:") : QStringLiteral("Przedmiot umowy:"), page));
    form->addRow(mPrzedmiot);
    if (praca) {
        eStanowiskoSluzbowe = named(new QLineEdit(page), "eStanowiskoSluzbowe");
        eMiejscePracy = named(new QLineEdit(page), "eMiejscePracy");
        eWymiarCzasuPracy = named(new QLineEdit(page), "eWymiarCzasuPracy");
        eRozpoczeciePracy = named(new QLineEdit(page), "eRozpoczeciePracy");
        form->addRow(QStringLiteral("Stanowisko:"), eStanowiskoSluzbowe);
        form->addRow(QStringLiteral("Miejsce pracy:"), eMiejscePracy);
        form->addRow(QStringLiteral("Wymiar czasu pracy:"), eWymiarCzasuPracy);
        form->addRow(QStringLiteral(u"Rozpoczęcie pracy:"), eRozpoczeciePracy);
    }

    // 3. Clauses.
    page = Page(nb, QStringLiteral("Klauzule|Postanowienia umowy"));
    auto *box = new QVBoxLayout(page);
    // The lambda copies page as it is now, the clauses page. The variable is reused for the pages
    // that follow, so a box added through clause after that would still land here.
    const auto clause = [page, box](const char *name, const char16_t *caption) {
        auto *check = named(new QCheckBox(QString::fromUtf16(caption), page), name);
        box->addWidget(check);
        return check;
    };
    // Only one of the two sets of boxes is created. StoreFields branches on the same kind when it
    // reads them, so a clause added to one set belongs in the matching branch there.
    if (praca) {
        cbWynagrodzenieTajemnicaSluzbowa =
            clause("cbWynagrodzenieTajemnicaSluzbowa", u"wysokość wynagrodzenia jest tajemnicą służbową");
        cbKlauzulaRegulaminPracy = clause("cbKlauzulaRegulaminPracy", u"pracownik zapoznał się z regulaminem pracy");
        cbKlauzulaZakazKonkurencji = clause("cbKlauzulaZakazKonkurencji", u"zakaz działalności konkurencyjnej");
        cbKlauzulaTajemnicaSluzbowa = clause("cbKlauzulaTajemnicaSluzbowa", u"zachowanie tajemnicy służbowej");
        cbKlauzulaKomputer = clause("cbKlauzulaKomputer", u"komputer służbowy tylko do celów służbowych");
        cbKlauzulaInternet = clause("cbKlauzulaInternet", u"Internet tylko do celów służbowych");
        cbKlauzulaDobreImie = clause("cbKlauzulaDobreImie", u"dbałość o dobre imię pracodawcy");
        cbKlauzulaWypowiedzenie = clause("cbKlauzulaWypowiedzenie", u"warunki wypowiedzenia umowy");
    } else {
        cbNieWykonanie = clause("cbNieWykonanie", u"kara umowna za niewykonanie umowy");
        cbWskazowki = clause("cbWskazowki", u"wykonanie według wskazówek zamawiającego");
        cbKC = clause("cbKC", u"w sprawach nieuregulowanych stosuje się Kodeks cywilny");
        cbWykonanieWadliwe = clause("cbWykonanieWadliwe", u"kara umowna za wadliwe wykonanie");
        cbOdstapienie = clause("cbOdstapienie", u"prawo odstąpienia od umowy");
    }
    auto *extra = new QHBoxLayout();
    extra->addWidget(new QLabel(QStringLiteral("Dodatkowe postanowienia:"), page));
    bsklonuj = Command(page, "bsklonuj", QStringLiteral(u"Skopiuj z innej umowy"), b_Copy, [this] { bsklonujClick(); });
    extra->addWidget(bsklonuj);
    extra->addStretch();
    box->addLayout(extra);
    mdodatkowe = named(new QPlainTextEdit(page), "mdodatkowe");
    box->addWidget(mdodatkowe, 1);

    // 4. Pay.
    page = Page(nb, QStringLiteral("Wynagrodzenie|Wynagrodzenie"));
    auto *grid = new QGridLayout(page);
    int row = 0;
    // All the radio buttons have the page as their parent, and Qt makes radio buttons with one
    // parent exclude each other. CheckPay and StoreFields count on that: at most one way of paying
    // is chosen. Putting some of them into a group box would break it.
    const auto radio = [page](const char *name, const char16_t *caption) {
        return named(new QRadioButton(QString::fromUtf16(caption), page), name);
    };
    // Employment has no single fixed amount, so rbStalaKwota and eStalaKwota are not created for
    // it. The constructor then selects the monthly amount instead, and the readers test these two
    // pointers.
    if (!praca) {
        rbStalaKwota = radio("rbStalaKwota", u"Stała kwota wynagrodzenia:");
        eStalaKwota = named(new TvqxCurrencyEdit(page), "eStalaKwota");
        grid->addWidget(rbStalaKwota, row, 0);
        grid->addWidget(eStalaKwota, row++, 1);
    }
    rbStalaKwotaCoMiesiac = radio("rbStalaKwotaCoMiesiac", u"Stała kwota co miesiąc:");
    eKwotaCoMiesiac = named(new TvqxCurrencyEdit(page), "eKwotaCoMiesiac");
    grid->addWidget(rbStalaKwotaCoMiesiac, row, 0);
    grid->addWidget(eKwotaCoMiesiac, row++, 1);
    ePierwszaWyplata = named(new TvqxDateEdit(page), "ePierwszaWyplata");
    grid->addWidget(new QLabel(QStringLiteral(u"pierwsza wypłata:"), page), row, 0, Qt::AlignRight);
    grid->addWidget(ePierwszaWyplata, row++, 1);
    eStalaKwotaPrzezIleMiesiecy = Spin(page, "eStalaKwotaPrzezIleMiesiecy", 0, 999);
    grid->addWidget(new QLabel(QStringLiteral(u"przez ile miesięcy:"), page), row, 0, Qt::AlignRight);
    grid->addWidget(eStalaKwotaPrzezIleMiesiecy, row++, 1);
    rbWynagrodzenieWgStawki = radio("rbWynagrodzenieWgStawki", u"Wynagrodzenie według stawki:");
    eStawka = named(new TvqxCurrencyEdit(page), "eStawka");
    grid->addWidget(rbWynagrodzenieWgStawki, row, 0);
    grid->addWidget(eStawka, row++, 1);
    eOpisStawki = NewDictionaryCombo(page, "eOpisStawki", u"Umowy-Opisy stawek.dat");
    grid->addWidget(new QLabel(QStringLiteral("opis stawki:"), page), row, 0, Qt::AlignRight);
    grid->addWidget(eOpisStawki, row++, 1, 1, 2);
    rbWynagrodzenieOpisowe = radio("rbWynagrodzenieOpisowe", u"Wynagrodzenie opisowe:");
    mOpisWynagrodzenia = NewDictionaryCombo(page, "mOpisWynagrodzenia", u"Umowy-Opisy wynagrodzenia.dat");
    grid->addWidget(rbWynagrodzenieOpisowe, row, 0);
    grid->addWidget(mOpisWynagrodzenia, row++, 1, 1, 2);
    ceWyplataDni = Spin(page, "ceWyplataDni", 0, 365);
    grid->addWidget(new QLabel(QStringLiteral(u"Wypłata w ciągu dni:"), page), row, 0);
    grid->addWidget(ceWyplataDni, row++, 1);
    cbPrzelewem = named(new QCheckBox(QStringLiteral("wypłata przelewem"), page), "cbPrzelewem");
    grid->addWidget(cbPrzelewem, row++, 1);
    ceIleKopii = Spin(page, "ceIleKopii", 1, 99);
    grid->addWidget(new QLabel(QStringLiteral(u"Liczba egzemplarzy dla każdej ze stron:"), page), row, 0);
    grid->addWidget(ceIleKopii, row++, 1);
    grid->setColumnStretch(2, 1);
    // After the last row++ the counter points at an empty line; stretching it takes up the spare
    // height and keeps the fields together at the top.
    grid->setRowStretch(row, 1);

    // 5. Settlement presets.
    page = Page(nb, QStringLiteral("Rozliczenie|Składki, koszty i zaliczka"));
    grid = new QGridLayout(page);
    row = 0;
    // Adds one percentage line and stores the new widgets straight into the members passed by
    // reference. With a checkName the caption is a check box; with nullptr it is a plain label and
    // check is not touched, which is why such lines can all pass the dummy none.
    const auto boxRate = [&](QCheckBox *&check, const char *checkName, const char16_t *caption, TvqxNumberEdit *&rate,
                             const char *rateName) {
        if (checkName) {
            check = named(new QCheckBox(QString::fromUtf16(caption), page), checkName);
            grid->addWidget(check, row, 0);
        } else {
            grid->addWidget(new QLabel(QString::fromUtf16(caption), page), row, 0);
        }
        rate = Rate(page, rateName);
        grid->addWidget(rate, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), page), row++, 2);
    };
    QCheckBox *none = nullptr;
    // One box governs this line and the next: pension and disability insurance are due together
    // but have separate rates. StoreFields accordingly writes one flag and two rates for them. The
    // health insurance and its deductible part share a box in the same way.
    boxRate(cbZUS, "cbZUS", u"Ubezpieczenie emerytalne", ceEmerytalneProc, "ceEmerytalneProc");
    boxRate(none, nullptr, u"    i rentowe", ceRentoweProc, "ceRentoweProc");
    boxRate(cbChorobowe, "cbChorobowe", u"Ubezpieczenie chorobowe", ceChoroboweProc, "ceChoroboweProc");
    boxRate(cbWypadkowe, "cbWypadkowe", u"Ubezpieczenie wypadkowe", ceWypadkoweProc, "ceWypadkoweProc");
    boxRate(cbZdrowotne, "cbZdrowotne", u"Ubezpieczenie zdrowotne", ceZdrowotneProc, "ceZdrowotneProc");
    boxRate(none, nullptr, u"    w tym odliczane od podatku", ceZdrowotneOdlProc, "ceZdrowotneOdlProc");
    boxRate(cbFP, "cbFP", u"Fundusz Pracy", ceFPproc, "ceFPproc");
    boxRate(cbFGSP, "cbFGSP", u"Fundusz Gwarantowanych Świadczeń Pracowniczych", ceFGSPproc, "ceFGSPproc");
    boxRate(none, nullptr, u"Koszty uzyskania przychodu", ceKosztProc, "ceKosztProc");
    boxRate(none, nullptr, u"Zaliczka na podatek", ceZaliczkaProc, "ceZaliczkaProc");
    if (m_kind == TRodzajNowejUmowy::Dzielo) {
        cbPrawaAutorskie = named(new QCheckBox(QStringLiteral(u"przeniesienie praw autorskich (koszty 50 %)"), page),
                                 "cbPrawaAutorskie");
        grid->addWidget(cbPrawaAutorskie, row++, 0, 1, 3);
        // toggled fires when the state changes, whether by a click or by setChecked, so a preset
        // sets off the costs rule too. GuardedCall keeps an exception from travelling through Qt's
        // signal code.
        connect(cbPrawaAutorskie, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbPrawaAutorskieClick(); }); });
    }
    vqxClickableLabel1 = Command(page, "vqxClickableLabel1", QStringLiteral(u"Przywróć domyślne stawki"), b_Write,
                                 [this] { vqxClickableLabel1Click(); });
    grid->addWidget(vqxClickableLabel1, row++, 0, 1, 3);
    // The menu opens at the lower left corner of the label: the point (0, height) is turned into
    // screen coordinates because popup expects those.
    lbSzybkaAkcja = Command(page, "lbSzybkaAkcja", QStringLiteral("Szybkie ustawienia umowy"), b_Gwiazdka,
                            [this] { pmSzybkaAkcja->popup(lbSzybkaAkcja->mapToGlobal(QPoint(0, lbSzybkaAkcja->height()))); });
    grid->addWidget(lbSzybkaAkcja, row++, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);
}

void TeNowaUmowa::BuildPresets()
{
    pmSzybkaAkcja = named(new QMenu(this), "pmSzybkaAkcja");
    struct TPreset {
        const char *Name;
        const char16_t *Caption;
        bool Dzielo;
        int Costs;
        bool Boxes, Fgsp;
        // 1 ticks the author's-rights box, 0 clears it and -1 leaves it as it is; the mandate
        // presets use -1, as that wizard has no such box.
        int Authors;
    };
    static const TPreset presets[] = {
        {"Standardowaumowazlecenie1", u"Standardowa umowa zlecenie", false, 20, true, false, -1},
        {"UmowazleceniezestudentembezZUS1", u"Umowa zlecenie ze studentem (bez ZUS)", false, 20, false, false, -1},
        {"UmowaodzieozpracownikiemZUS1", u"Umowa o dzieło z pracownikiem (ZUS)", true, 20, true, true, 1},
        {"Umowaodzieozosobobc1", u"Umowa o dzieło z osobą obcą", true, 20, false, false, 0},
        {"Umowaodzieozprawamiautorskimi1", u"Umowa o dzieło z prawami autorskimi", true, 50, false, false, 1},
        {"Umowaodzieozprawamiautorskimi2", u"Umowa o dzieło z prawami autorskimi (ZUS)", true, 50, true, true, 1},
    };
    for (const TPreset &p : presets) {
        // The employment wizard offers the items of its kind, which change nothing.
        const bool own = m_kind == TRodzajNowejUmowy::Praca ||
                         p.Dzielo == (m_kind == TRodzajNowejUmowy::Dzielo);
        // The mandate wizard keeps the first two presets and the specific-work wizard the last
        // four, while employment lists all six.
        if (!own)
            continue;
        QAction *action = pmSzybkaAkcja->addAction(QString::fromUtf16(p.Caption));
        action->setObjectName(QString::fromLatin1(p.Name));
        if (m_kind == TRodzajNowejUmowy::Praca)
            continue;
        // The handler holds its own copy of the preset, so it does not depend on the loop
        // variable.
        connect(action, &QAction::triggered, this,
                [this, p] { GuardedCall([this, p] { ApplyPreset(p.Costs, p.Boxes, p.Fgsp, p.Authors); }); });
    }
}

void TeNowaUmowa::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // With an employee given, the person is already known and the party panel would only mislead.
    // CheckParties and bDrukujUmoweClick make the same test and then do not ask for a current
    // contractor.
    if (m_employee)
        pLewy->hide();
}

// Sets the costs rate, the contribution boxes and last the author's-rights box; the other rates
// and the accident box keep their state. For the work of an outside person the call is (20, false,
// false, 0): costs become 20, five boxes are cleared, and if the rights box was ticked, clearing
// it sets 20 once more.
void TeNowaUmowa::ApplyPreset(int costs, bool boxes, bool fgsp, int authorsRights)
{
    ceKosztProc->SetInteger(costs);
    for (QCheckBox *check : {cbZUS, cbChorobowe, cbZdrowotne, cbFP})
        check->setChecked(boxes);
    cbFGSP->setChecked(fgsp);
    // A change of the author's-rights box runs its own rule (toggled).
    if (cbPrawaAutorskie && authorsRights >= 0)
        cbPrawaAutorskie->setChecked(authorsRights == 1);
}

// Overwrites whatever costs rate was typed: 50 when the rights box exists, is enabled and is
// ticked, otherwise 20.
void TeNowaUmowa::cbPrawaAutorskieClick()
{
    const bool authors = cbPrawaAutorskie && cbPrawaAutorskie->isEnabled() && cbPrawaAutorskie->isChecked();
    ceKosztProc->SetInteger(authors ? 50 : 20);
}

// Runs in the constructor and on the user's command. Only the rates are replaced; the boxes saying
// which contributions are due and the advance rate stay as they are.
void TeNowaUmowa::vqxClickableLabel1Click()
{
    const TStawkiUmowy r = DomyslneStawkiUmowy();
    ceEmerytalneProc->SetValue(r.Emerytalne);
    ceRentoweProc->SetValue(r.Rentowe);
    ceChoroboweProc->SetValue(r.Chorobowe);
    ceWypadkoweProc->SetValue(r.Wypadkowe);
    ceFPproc->SetValue(r.FP);
    ceFGSPproc->SetValue(r.FGSP);
    ceZdrowotneProc->SetValue(r.Zdrowotne);
    ceZdrowotneOdlProc->SetValue(r.ZdrowotneOdl);
    ceKosztProc->SetValue(r.Koszt);
}

void TeNowaUmowa::bsklonujClick()
{
    const TUmowa *source = ChooseContract(QStringLiteral(u"Z której umowy skopiować teksty opisu?"));
    // setPlainText replaces the whole text, so provisions typed earlier are lost, not added to.
    // Nothing else is taken from the chosen contract.
    mdodatkowe->setPlainText(source->AdditionalProvisions());
}

void TeNowaUmowa::CheckParties()
{
    if (!m_employee) {
        tVqxItem *contractor = RequireCurrentContractor();
        // Warned once per contractor: the making step checks page 1 again.
        if (contractor != m_warnedFor && SkarboweDaneIncomplete(contractor->Skarbowe.Value())) {
            // Only the last contractor warned about is remembered. Choosing A, then B, then A
            // again, all with incomplete data, gives three warnings, while checking A twice in a
            // row gives one. The warning does not stop the wizard.
            m_warnedFor = contractor;
            UiHooks().MessageDialog(QStringLiteral(u"Ostrzeżenie: Nie podano pełnych danych skarbowych kontrahenta!"));
        }
    }
    // An empty date field reads as 0. The start is required for each kind, the end only for
    // specific work; a mandate or employment contract may be left without one.
    if (eTerminOd->CheckedDate() == 0)
        RaiseError(QStringLiteral(u"Wpisz datę rozpoczęcia umowy!"));
    if (m_kind == TRodzajNowejUmowy::Dzielo && eTerminDo->CheckedDate() == 0)
        RaiseError(QStringLiteral(u"Wpisz datę zakończenia umowy!"));
}

// Collects just the fields of the chosen way of paying and leaves the judgement to
// CheckContractPay. Kind carries the choice: 1 single amount, 2 monthly, 3 by rate, 0 descriptive.
// These numbers have to agree with what that routine expects. Amounts left over under another
// choice are not checked.
void TeNowaUmowa::CheckPay()
{
    TContractPay pay;
    if (rbStalaKwota && rbStalaKwota->isChecked()) {
        pay.Kind = 1;
        pay.Fixed = eStalaKwota->CheckedValue();
    } else if (rbStalaKwotaCoMiesiac->isChecked()) {
        pay.Kind = 2;
        pay.Monthly = eKwotaCoMiesiac->CheckedValue();
        pay.FirstPayment = ePierwszaWyplata->CheckedDate();
        pay.Months = eStalaKwotaPrzezIleMiesiecy->value();
        pay.DrawnUp = eDataSporzadzenia->CheckedDate();
    } else if (rbWynagrodzenieOpisowe->isChecked()) {
        pay.Kind = 0;
        pay.Description = mOpisWynagrodzenia->currentText();
    } else if (rbWynagrodzenieWgStawki->isChecked()) {
        pay.Kind = 3;
        pay.Rate = eStawka->CheckedValue();
        pay.RateText = eOpisStawki->currentText();
    } else {
        // Reached only when no button is chosen. The constructor selects one and exclusive buttons
        // cannot be unticked by a click, so this is not the normal path.
        return;
    }
    CheckContractPay(pay);
}

// Refuses a page by raising an error and returns quietly when it passes. The clauses (2) and the
// settlement (4) have no rule and fall to the default.
void TeNowaUmowa::CheckPage(int page)
{
    switch (page) {
    case 0:
        CheckParties();
        break;
    case 1:
        // The limit counts characters: a text of 4 is refused and one of 5 passes.
        if (mPrzedmiot->toPlainText().size() < 5)
            RaiseError(QStringLiteral(u"Wpisz przedmiot umowy!"));
        break;
    case 3:
        CheckPay();
        break;
    default:
        break;
    }
}

void TeNowaUmowa::bDalejDalej(int page, bool &allow)
{
    // An error raised here skips the next line, so allow is set only for a page that has passed.
    CheckPage(page);
    allow = true;
}

// Copies the controls into the contract and touches neither the parties nor any list, so the
// caller fills those in. The amounts of all the ways of paying are stored, not just those of the
// chosen one; the mode flags tell which of them counts.
void TeNowaUmowa::StoreFields(TUmowa &c) const
{
    c.SetHasTaxData(true);
    c.SetSpecificWork(m_kind == TRodzajNowejUmowy::Dzielo);
    c.SetEmployment(m_kind == TRodzajNowejUmowy::Praca);
    c.SetNumber(numer ? numer->Number() : NextContractNumber());
    c.SetDrawnUpDate(eDataSporzadzenia->CheckedDate());
    c.SetPlace(eMiejsceSporzadzenia->currentText());
    c.SetHeading(eNaglowek->currentText());
    c.SetSubject(mPrzedmiot->toPlainText());
    c.SetTermFrom(eTerminOd->CheckedDate());
    c.SetTermTo(eTerminDo->CheckedDate());
    c.SetClauseWrittenForm(cbPisemnie->isChecked());
    c.SetAdditionalProvisions(mdodatkowe->toPlainText());
    // Pay.
    c.SetFixedPayMode(rbStalaKwota && rbStalaKwota->isChecked());
    // Employment has no such field and stores a zero amount.
    c.SetFixedPay(eStalaKwota ? eStalaKwota->CheckedValue() : Money());
    c.SetMonthlyPayMode(rbStalaKwotaCoMiesiac->isChecked());
    c.SetMonthlyPay(eKwotaCoMiesiac->CheckedValue());
    c.SetFirstPaymentDate(ePierwszaWyplata->CheckedDate());
    c.SetMonthlyPayments(eStalaKwotaPrzezIleMiesiecy->value());
    // Descriptive pay has no flag of its own: it is the case in which the fixed, monthly and rate
    // flags are all false.
    c.SetRateMode(rbWynagrodzenieWgStawki->isChecked());
    c.SetPayRate(eStawka->CheckedValue());
    c.SetRateDescription(eOpisStawki->currentText());
    c.SetPayDescription(mOpisWynagrodzenia->currentText());
    c.SetDaysToPay(ceWyplataDni->value());
    c.SetCopies(ceIleKopii->value());
    c.SetByTransfer(cbPrzelewem->isChecked());
    // Settlement presets.
    const std::pair<QCheckBox *, TUmowa::Slot> boxes[] = {
        {cbZUS, TUmowa::PensionDisabilityDueSlot}, {cbChorobowe, TUmowa::SicknessDueSlot},
        {cbWypadkowe, TUmowa::AccidentDueSlot},    {cbZdrowotne, TUmowa::HealthDueSlot},
        {cbFP, TUmowa::LabourFundDueSlot},         {cbFGSP, TUmowa::GuaranteedFundDueSlot}};
    // The flags say which contributions are due and the rates below say how much. A rate is stored
    // even when its box is clear, so the flag has to be read together with it.
    for (const auto &[check, flag] : boxes)
        c.SetMBool(flag, check->isChecked());
    const std::pair<TvqxNumberEdit *, TUmowa::Slot> rates[] = {
        {ceEmerytalneProc, TUmowa::PensionRateSlot},
        {ceRentoweProc, TUmowa::DisabilityRateSlot},
        {ceChoroboweProc, TUmowa::SicknessRateSlot},
        {ceWypadkoweProc, TUmowa::AccidentRateSlot},
        {ceZdrowotneProc, TUmowa::HealthRateSlot},
        {ceZdrowotneOdlProc, TUmowa::DeductibleHealthRateSlot},
        {ceFPproc, TUmowa::LabourFundRateSlot},
        {ceFGSPproc, TUmowa::GuaranteedFundRateSlot},
        {ceKosztProc, TUmowa::CostsRateSlot},
        {ceZaliczkaProc, TUmowa::AdvanceRateSlot}};
    for (const auto &[edit, field] : rates)
        c.SetMCurr(field, edit->CheckedValue());
    // Clauses.
    if (m_kind == TRodzajNowejUmowy::Praca) {
        // These four fields exist only in the employment wizard; reading them for another kind
        // would go through pointers that were never given a widget.
        const std::pair<QLineEdit *, TUmowa::Slot> texts[] = {
            {eStanowiskoSluzbowe, TUmowa::JobTitleSlot},
            {eMiejscePracy, TUmowa::WorkPlaceSlot},
            {eWymiarCzasuPracy, TUmowa::WorkingTimeSlot},
            {eRozpoczeciePracy, TUmowa::WorkStartSlot}};
        for (const auto &[edit, field] : texts)
            c.SetMStr(field, edit->text());
        const std::pair<QCheckBox *, TUmowa::Slot> clauses[] = {
            {cbWynagrodzenieTajemnicaSluzbowa, TUmowa::PaySecretSlot},
            {cbKlauzulaRegulaminPracy, TUmowa::ClauseWorkRulesSlot},
            {cbKlauzulaZakazKonkurencji, TUmowa::ClauseNoCompetitionSlot},
            {cbKlauzulaTajemnicaSluzbowa, TUmowa::ClauseSecrecySlot},
            {cbKlauzulaKomputer, TUmowa::ClauseComputerSlot},
            {cbKlauzulaInternet, TUmowa::ClauseInternetSlot},
            {cbKlauzulaDobreImie, TUmowa::ClauseGoodNameSlot},
            {cbKlauzulaWypowiedzenie, TUmowa::ClauseNoticeSlot}};
        for (const auto &[check, flag] : clauses)
            c.SetMBool(flag, check->isChecked());
    } else {
        const std::pair<QCheckBox *, TUmowa::Slot> clauses[] = {
            {cbNieWykonanie, TUmowa::ClauseTermSlot},     {cbWskazowki, TUmowa::ClauseInstructionsSlot},
            {cbKC, TUmowa::ClauseCivilCodeSlot},          {cbWykonanieWadliwe, TUmowa::ClauseDamageSlot},
            {cbOdstapienie, TUmowa::ClauseFaultSlot}};
        for (const auto &[check, flag] : clauses)
            c.SetMBool(flag, check->isChecked());
        // The mandate wizard has no such box, so its contracts store false.
        c.SetAuthorsRights(cbPrawaAutorskie && cbPrawaAutorskie->isChecked());
    }
}

// Everything that can refuse is asked first, then the contract is filled, listed and its number
// committed, and the bills come last. Until Add the wizard owns the contract, and an error simply
// drops it; afterwards it stays.
void TeNowaUmowa::bDrukujUmoweClick()
{
    if (m_made) // made already: the wizard only closes
        return SetModalResult(mrOk);
    tVqxItem *user = GetOrCreateCurrentUser();
    // Stays null when an employee is given; it is read below only in the branch without one.
    tVqxItem *contractor = m_employee ? nullptr : RequireCurrentContractor();
    if (numer)
        numer->Sprawdz();
    // The save button is at hand on each page, so the user may never have passed the others with
    // Next. All the pages that have rules are therefore checked again.
    for (int page : {0, 1, 3})
        CheckPage(page);

    auto contract = std::make_unique<TUmowa>();
    if (user)
        contract->Zleceniodawca = user->Dane;
    if (m_employee) {
        contract->Zleceniobiorca = m_employee->Dane;
        contract->DaneSkarbowe = m_employee->DaneSkarbowe;
    } else {
        // The party's data comes from the panel, while the tax data comes from the current
        // contractor.
        panel->GetDane(contract->Zleceniobiorca);
        contract->DaneSkarbowe = contractor->Skarbowe.Value();
    }
    StoreFields(*contract);
    // The texts typed join the dictionaries, in the order of the lists.
    QWidget *const combos[] = {eNaglowek, eMiejsceSporzadzenia, mOpisWynagrodzenia, eOpisStawki};
    // The index picks both the list and the combo, so 2 joins the pay description with the third
    // list. Changing the order of combos would put texts into the wrong dictionary. A list that is
    // not there is skipped.
    for (int i = 0; i < 4; ++i)
        if (TVqxStringList *texts = ContractTextList(i))
            RememberComboText(*texts, combos[i]);

    // An employee's contract goes into his own list, and Changed() is then called on him; a
    // contract without an employee goes into the common list.
    tVqxList &list = m_employee ? m_employee->Umowy() : *ContractsList();
    TUmowa *made = contract.get();
    // release() empties the smart pointer as the list takes over, which is why made was read
    // before it.
    list.Add(contract.release());
    list.MarkModified();
    if (m_employee)
        m_employee->Changed();
    // The number was checked at the start but is committed only now, so an abandoned or refused
    // contract does not use it up.
    if (numer)
        numer->Commit();
    // Set before the bills are tried: if they fail, another save takes the early return at the
    // top.
    m_made = made;
    CurrentContract() = made;

    // The contract stands now: whatever happens to its bills, the wizard
    // closes with OK (another OK would make a second contract).
    if (!m_employee && (made->FixedPayMode() || made->MonthlyPayMode())) {
        // Only single and monthly amounts are tried, since a rate or a description gives no sum to
        // bill. A cancel is swallowed and runs on to the normal end.
        try {
            made->MakeAutomaticBills();
        } catch (const EVqxIntBreak &) {
            // Cancel in the settlement editor: the contract stays without bills.
        } catch (...) {
            // Rethrowing skips the last line of the method, so the result is set here first; the
            // error still goes on to the caller.
            SetModalResult(mrOk);
            throw;
        }
    }
    SetModalResult(mrOk);
}

// This class and the two below add only the kind and the object name. A separate type for each
// lets the registry and RunWizard create the right wizard from the type alone.
TeNowaUmowaZlecenie::TeNowaUmowaZlecenie(QWidget *parent) : TeNowaUmowa(TRodzajNowejUmowy::Zlecenie, nullptr, parent)
{
    setObjectName(QStringLiteral("TeNowaUmowaZlecenie"));
}

TeNowaUmowaoDzielo::TeNowaUmowaoDzielo(QWidget *parent) : TeNowaUmowa(TRodzajNowejUmowy::Dzielo, nullptr, parent)
{
    setObjectName(QStringLiteral("TeNowaUmowaoDzielo"));
}

TeNowaUmowaoPrace::TeNowaUmowaoPrace(TPracownik *employee, QWidget *parent)
    : TeNowaUmowa(TRodzajNowejUmowy::Praca, employee, parent)
{
    setObjectName(QStringLiteral("TeNowaUmowaoPrace"));
}

namespace {

// True needs both OK and a contract made. The form is destroyed on return, but the contract lives
// on because a list holds it.
template <class T, class... A> bool RunWizard(A &&...args)
{
    std::unique_ptr<T> form(CreateForm<T>(std::forward<A>(args)...));
    return form->ShowModal() == mrOk && form->Made();
}

} // namespace

bool NewMandateContract()
{
    // The right is checked before the form is built, so a refused user does not see the wizard at
    // all.
    RequireAddRight(ContractsList());
    return RunWizard<TeNowaUmowaZlecenie>();
}

bool NewSpecificWorkContract()
{
    RequireAddRight(ContractsList());
    return RunWizard<TeNowaUmowaoDzielo>();
}

bool NewEmploymentContract(TPracownik *employee)
{
    // The right asked for follows the place of storage: KadryList for an employee's own contract,
    // the common list when employee is null and the party panel supplies the person.
    RequireAddRight(employee ? KadryList() : ContractsList());
    return RunWizard<TeNowaUmowaoPrace>(employee);
}

void RegisterNewContractForms()
{
    // The numbers are the keys by which the registry finds a form, so each has to stay with its
    // form.
    RegisterNewDocumentForm(43, FormClassOf<TeNowaUmowaZlecenie>());
    RegisterNewDocumentForm(44, FormClassOf<TeNowaUmowaoDzielo>());
    RegisterNewDocumentForm(45, FormClassOf<TeNowaUmowaoPrace>());
    RegisterNewDocumentForm(46, FormClassOf<TeNowaUmowaCywilna>());
}
