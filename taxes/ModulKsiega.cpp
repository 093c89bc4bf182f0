/*
 * The module window of the income and expense book: a grid with the month's entries, a panel with
 * its tax figures, and the commands that change, import, print and pay. A refresh runs in a fixed
 * order: CollectEntries clears the sums, FormatRow fills the rows and adds up m_sums, and
 * ShowMonth computes the month and then writes the numbers, footer, figures and command
 * visibility. Commands that change the month first pass RequireChange, then alter the
 * TMiesiacKsiazka and end with RefreshList, so the screen is rebuilt from the data. Widgets and
 * actions are looked up by object name, which ties the tables at the top to the methods below.
 */
#include "taxes/ModulKsiega.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "contacts/ContactsParts.h"
#include "documents/DocumentsParts.h"
#include "payments/PaymentsParts.h"
#include "data/TaxData.h"
#include "app/ListModuleMenu.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "taxes/DeklaracjePIT.h"
#include "taxes/Ksiazka.h"
#include "taxes/KsiazkaImport.h"
#include "taxes/KsiazkaNowyWpis.h"
#include "core/TaxScale.h"
#include "ui/ClickableLabel.h"
#include "ui/DateEdit.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStringBuilder>

#include <variant>

#include <algorithm>

namespace {

// Two wordings of the same refusal: work on entries uses ThisClosed, while imports and changes of
// the month's own values use Closed.
const QString Closed = QStringLiteral(u"Miesiąc jest już zamknięty!");
const QString ThisClosed = QStringLiteral(u"Ten miesiąc jest już zamknięty!");
// The tax due and the advances of a scale month whose year the scale lacks.
const QString NoScaleFigure = QStringLiteral("brak skali");

using BookValue = TBookMonthValue;
// A figure's value: the book's own or one taken from the ZUS record.
using TBookFigureField = std::variant<TBookMonthValue::Slot, TZusMonthField::Slot>;

// The book: a month of it is made by GetMonth, which gives it the tax method
// of its year.
TShownRegister BookRegister()
{
    // The two functions differ only in the last argument of GetMonth: the first lets a missing
    // month be made, the second only looks it up and may give nullptr.
    return {KsiazkaList, [](TDateTime date) -> tVqxMegaItem * { return GetKsiazka().GetMonth(date, false, true); },
            [](TDateTime date) -> tVqxMegaItem * { return GetKsiazka().GetMonth(date, false, false); }};
}

// The year's total under the grid's column col (6..15: V21..V30).
TBookMonthValue::Slot YearTotal(int col) { return TBookMonthValue::ColumnTotals[size_t(col - 6)]; }

// The month's figures.
const TMonthFigure<TBookFigureField> kFigures[] = {
    {"lbRemanentPoczatek", u"Remanent na początek:", BookValue::StockAtMonthStart},
    {"lbRemanentKoniec", u"Remanent na koniec:", BookValue::StockAtMonthEnd},
    {"lbPrzychodMc", u"Przychód w miesiącu:", BookValue::Revenue},
    {"lbPrzychodNar", u"Przychód narastająco:", BookValue::YearRevenue},
    {"lbKosztyMc", u"Koszty w miesiącu:", BookValue::Costs},
    {"lbKosztyNar", u"Koszty narastająco:", BookValue::YearCosts},
    {"lbDochodMc", u"Dochód w miesiącu:", BookValue::Income},
    {"lbDochodNar", u"Dochód narastająco:", BookValue::YearIncome},
    {"lbStrataMc", u"Strata w miesiącu:", BookValue::Loss},
    {"lbStrataNar", u"Strata narastająco:", BookValue::YearLoss},
    {"lbDochodOdlMc", u"Odliczenia od dochodu w miesiącu:", BookValue::IncomeDeductions},
    {"lbDochodOdlNar", u"Odliczenia od dochodu narastająco:", BookValue::YearIncomeDeductions},
    {"lbDochodZUSOdlMc", u"ZUS odliczony od dochodu w miesiącu:", BookValue::ZusDeductions},
    {"lbDochodZUSOdlNar", u"ZUS odliczony od dochodu narastająco:", BookValue::YearZusDeductions},
    {"lbDochodMcNetto", u"Dochód do opodatkowania w miesiącu:", BookValue::NetIncome},
    {"lbDochodNettoOdPoczatkuRoku", u"Dochód do opodatkowania narastająco:", BookValue::YearTaxBase},
    {"lbPodatekWgSkali", u"Podatek od dochodu narastająco:", BookValue::YearTax},
    {"lbOdliczeniaPodMc", u"Odliczenia od podatku w miesiącu:", BookValue::TaxDeductions},
    {"lbOdliczeniaPodNar", u"Odliczenia od podatku narastająco:", BookValue::YearTaxDeductions},
    {"lbZdrowotnaOdlMc", u"Zdrowotna odliczona w miesiącu:", TZusMonthField::zmZdrowotnaOdl},
    {"lbZdrowotnaOdlNar", u"Zdrowotna odliczona narastająco:", BookValue::YearHealthDeduction},
    {"lbNaleznyPodatek", u"Podatek należny narastająco:", BookValue::YearTaxDue},
    {"lbZaliczkiNarastajaco", u"Zaliczki za poprzednie miesiące:", BookValue::AdvancesPaid},
    {"lbZaliczkaWyliczona", u"Zaliczka wyliczona:", BookValue::AdvanceDue},
    {"lbZaliczkaZaplacona", u"Zaliczka do zapłaty:", BookValue::ToPay},
    {"lbZUS51", u"ZUS - ubezpieczenia społeczne:", TZusMonthField::zmKonto51},
    {"lbZUS52", u"ZUS - ubezpieczenie zdrowotne:", TZusMonthField::zmKonto52},
    {"lbZUS53", u"ZUS - Fundusz Pracy:", TZusMonthField::zmKonto53},
};

// The groups are built once and shared, which works because each handler receives the module as an
// argument instead of capturing it. The names become object names: the constructor, the menu's
// aboutToShow handler and ShowCommands find actions by them, so a renamed entry has to be renamed
// there too.
const std::vector<TModuleCommandGroup<TeModulKsiega>> &popupCommands()
{
    using M = TeModulKsiega;
    static const std::vector<TModuleCommandGroup<M>> groups{
        {u"Miesiąc",
         {{"Przeliczmiesic1", u"Przelicz miesiąc", [](M &m) { m.Przeliczmiesic1Click(); }},
          {"Przenumerujmiesic1", u"Przenumeruj miesiąc", [](M &m) { m.Przenumerujmiesic1Click(); }},
          {"Posortujwgdat1", u"Posortuj wg dat wpisu", [](M &m) { m.Posortujwgdat1Click(); }},
          {"Posortujwgdatyzdarzenia1", u"Posortuj wg daty zdarzenia",
           [](M &m) { m.Posortujwgdatyzdarzenia1Click(); }},
          {"Wprowadinwentaryzacjnapocztekmiesica1", u"Wprowadź inwentaryzację na początek miesiąca…",
           [](M &m) { m.Wprowadinwentaryzacjnapocztekmiesica1Click(); }},
          {"Wprowadinwentaryzacjpocztkow1", u"Wprowadź inwentaryzację na koniec miesiąca…",
           [](M &m) { m.Wprowadinwentaryzacjpocztkow1Click(); }},
          {"Otwrzmiesiczpowrotem1", u"Otwórz miesiąc z powrotem", [](M &m) { m.Otwrzmiesiczpowrotem1Click(); }},
          {"vqxPanel19", u"Ilość wpisów w książce", [](M &m) { m.vqxPanel19Click(); }}}},
        {u"Podatek",
         {{"PIT5standardowywgstawek1", u"PIT-5 standardowy (wg skali)",
           [](M &m) { m.PIT5standardowywgstawek1Click(); }},
          {"PIT5Lliniowy191", u"PIT-5L liniowy 19%", [](M &m) { m.PIT5Lliniowy191Click(); }}}},
        {u"Zasysanie",
         {{"bZassijSprzedaz", u"Zassij sprzedaż", [](M &m) { m.bZassijSprzedazClick(); }},
          {"bZassijZakupy", u"Zassij zakupy", [](M &m) { m.bZassijZakupyClick(); }},
          {"bZassijZUS", u"Zassij składki ZUS", [](M &m) { m.bZassijZUSClick(); }},
          {"Zassijwynagrodzeniazumw1", u"Zassij wynagrodzenia z umów",
           [](M &m) { m.Zassijwynagrodzeniazumw1Click(); }},
          {"Zassijkilometrwk1", u"Zassij kilometrówkę", [](M &m) { m.Zassijkilometrwk1Click(); }}}},
        {u"Zapisz",
         {{"jakoplikTXT1", u"Zapisz jako plik TXT", [](M &m) { m.ExportTxtClick(); }},
          {"jakoplikHTML1", u"Zapisz jako plik HTML", [](M &m) { m.ExportHtmlClick(); }},
          {"ZapiszdanePIT5dopliku1", u"Zapisz dane PIT-5 do pliku…", [](M &m) { m.ZapiszdanePIT5dopliku1Click(); }},
          {"WygenerujPIT5zdanychzpliku1", u"Wygeneruj PIT-5 z danych z pliku…",
           [](M &m) { m.WygenerujPIT5zdanychzpliku1Click(); }},
          {"ZapiszdanePIT5Ldopliku1", u"Zapisz dane PIT-5L do pliku…",
           [](M &m) { m.ZapiszdanePIT5Ldopliku1Click(); }},
          {"WygenerujPIT5Lzdanychzpliku1", u"Wygeneruj PIT-5L z danych z pliku…",
           [](M &m) { m.WygenerujPIT5Lzdanychzpliku1Click(); }}}},
        {u"Drukuj",
         {{"DrukujPIT51", u"Drukuj PIT-5", [](M &m) { m.bDrukujPIT5Click(); }},
          {"DrukujPIT5L1", u"Drukuj PIT-5L", [](M &m) { m.bDrukujPIT5LClick(); }}}},
    };
    return groups;
}

// The scale's own message when the month is computed by the scale and its
// year is one the scale lacks; else empty.
QString MissingScaleText(const TMiesiacKsiazka &month)
{
    // A month taxed at the flat rate never needs the scale, and neither does one whose year the
    // scale has.
    if (month.LinearTax() || HasIncomeTaxScale(month.Year()))
        return QString();
    // The tax on a zero amount is asked for only to make the scale raise its own message, so the
    // wording is kept in one place. A leading % is a mark for the message dialog, as in
    // lbNumeracjaDblClick, and would show up as a character in a label, so it is cut off.
    try {
        IncomeTaxFromScale(month.Year(), Money());
    } catch (const Exception &e) {
        QString text = e.Message();
        if (text.startsWith(u'%'))
            text.remove(0, 1);
        return text;
    }
    return QString();
}

QString AmountCell(Money amount) { return kCellRight % MoneyToNumberText(amount); }

// A text cell wrapped at 25 characters, its data escaped.
QString WrappedCell(const QString &text) { return TextToCellLine(EscapeMarkup(WordWrapText(25, text))); }

} // namespace

// The order matters in places: the figure rows must exist before lbPodatekWgSkali is looked up,
// and the popup menu before its two tax actions are, since the results of those lookups are used
// without a test.
TeModulKsiega::TeModulKsiega(QWidget *parent)
    : TeModulRejestrMiesieczny(BookRegister(), parent)
{
    setObjectName(QStringLiteral("TeModulKsiega"));
    setWindowTitle(QStringLiteral(u"Książka przychodów i rozchodów"));

    // The view options under the month bar.
    pWidok = new TvqxPanel(this, alTop);
    pWidok->setObjectName(QStringLiteral("pWidok"));
    // A view option whose click redraws the whole list, because ShowFooter and ShowMonth read its
    // state while they lay out the columns.
    const auto box = [this](const char *name, const QString &caption, bool checked) {
        QCheckBox *b = AddFilterBox(pWidok, name, caption, checked);
        ConnectGuarded(b, &QCheckBox::clicked, this, [this] { RefreshList(); });
        return b;
    };
    cbOpisy = box("cbOpisy", QStringLiteral("opisy"), true);
    cbPrzychody = box("cbPrzychody", QStringLiteral("przychody"), true);
    cbKoszty = box("cbKoszty", QStringLiteral("koszty"), true);
    cbPrzeliczajAutomatycznie = AddFilterBox(pWidok, "cbPrzeliczajAutomatycznie",
                                             QStringLiteral("przeliczaj automatycznie"), true);
    // Switching the option on refreshes at once, which computes an open month. Switching it off
    // leaves the figures on screen as they are until the next refresh. The box is created without
    // the common handler above for that reason.
    ConnectGuarded(cbPrzeliczajAutomatycznie, &QCheckBox::clicked, this, [this] {
        if (IsShown() && cbPrzeliczajAutomatycznie->isChecked())
            RefreshList();
    });
    pWidok->setFixedHeight(cbOpisy->sizeHint().height() + 6);

    // The commands.
    const auto command = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                                std::function<void()> click) { AddCommand(name, caption, glyph, std::move(click)); };
    command("bWstawiZassij", QStringLiteral(u"Zassij dokumenty…"), b_Dodaj, [this] { bWstawiZassijClick(); });
    command("bNowyWpis", QStringLiteral("Nowy wpis"), b_Nowy, [this] { bNowyWpisClick(); });
    // The general command for a new document leads to the same handler as the button, so both pass
    // the same checks.
    SetNewDocumentCommand([this] { bNowyWpisClick(); });
    command("bEdycja", QStringLiteral("Edytuj wpis"), b_Write, [this] { bEdycjaClick(); });
    command("bPokaz", QStringLiteral(u"Pokaż wpis"), b_None, [this] { bPokazClick(); });
    command("bWykresl", QStringLiteral(u"Anuluj wpisy"), b_Usun, [this] { bWykreslClick(); });
    command("bUsun", QStringLiteral(u"Usuń wpisy"), b_Usun, [this] { bUsunClick(); });
    command("bWgore", QStringLiteral(u"Przesuń w górę"), b_None, [this] { bWgoreClick(); });
    command("bWdol", QStringLiteral(u"Przesuń w dół"), b_None, [this] { bWdolClick(); });
    command("bDrukuj", QStringLiteral(u"Drukuj książkę"), b_Drukuj, [this] { bDrukujClick(); });
    command("bDrukujRozliczenie", QStringLiteral("Drukuj rozliczenie"), b_Drukuj,
            [this] { bDrukujRozliczenieClick(); });
    command("bDrukujPIT5", QStringLiteral("Drukuj PIT-5"), b_Drukuj, [this] { bDrukujPIT5Click(); });
    command("bDrukujPIT5L", QStringLiteral("Drukuj PIT-5L"), b_Drukuj, [this] { bDrukujPIT5LClick(); });
    command("bPITB", QStringLiteral("Drukuj PIT-B"), b_Drukuj, [this] { bPITBClick(); });
    command("bPIT36", QStringLiteral("Drukuj PIT-36"), b_Drukuj, [this] { bPIT36Click(); });
    command("bPIT36L", QStringLiteral("Drukuj PIT-36L"), b_Drukuj, [this] { bPIT36LClick(); });
    command("bPrzelewdlaUS", QStringLiteral(u"Przelew zaliczki"), b_None, [this] { bPrzelewdlaUSClick(); });
    command("bPrzelewZUS", QStringLiteral("Przelew ZUS"), b_None, [this] { bPrzelewZUSClick(); });

    // The figures at the right.
    QGridLayout *grid = AddFiguresPanel(300);
    const auto addRow = [grid](const QString &caption, QWidget *value) { AddFigureRow(grid, caption, value); };
    const auto valueLabel = [grid](const char *name) {
        return NewFigure(grid, name, QStringLiteral("9.999.999,99 zł"));
    };
    TvqxClickableLabel *numbering = valueLabel("lbNumeracja");
    numbering->SetHover(true);
    // The handler may raise, for instance from the settings window, so it runs inside GuardedCall;
    // the plain callback of the label is not connected through ConnectGuarded.
    numbering->SetOnClick([this] { GuardedCall([this] { lbNumeracjaDblClick(); }); });
    addRow(QStringLiteral("Numeracja:"), numbering);
    addRow(QStringLiteral("Podatek liniowy 19%:"), valueLabel("lbLiniowy"));
    addRow(QStringLiteral(u"Poprzedni miesiąc:"), valueLabel("lbPoprzedniMiesiac"));
    eDataZaplaty = new TvqxDateEdit(grid->parentWidget());
    eDataZaplaty->setObjectName(QStringLiteral("eDataZaplaty"));
    eDataZaplaty->setFixedWidth(eDataZaplaty->fontMetrics().horizontalAdvance(QStringLiteral("30-12-2007")) + 34);
    // Shared by the choice from the calendar and the end of typing, which can both fire for one
    // change. The second call finds the field equal to the month's date and does nothing, so the
    // change is neither stored nor refused twice.
    const auto acceptDate = [this] {
        if (eDataZaplaty->Date() != MiesiacKsiazki().PaymentDate())
            eDataZaplatyAcceptDate(eDataZaplaty->CheckedDate());
    };
    ConnectGuarded(eDataZaplaty, &TvqxDateEdit::DateChosen, this, acceptDate);
    ConnectGuarded(eDataZaplaty, &QLineEdit::editingFinished, this, acceptDate);
    addRow(QStringLiteral(u"Data zapłaty zaliczki:"), eDataZaplaty);
    // One row for each element of kFigures, in the order of the table. ShowFigures later fills the
    // labels by the same names, so a new figure needs only a new element there.
    for (const auto &figure : kFigures)
        addRow(QString::fromUtf16(figure.Caption), valueLabel(figure.Name));
    // Kept because ShowScaleMessage moves the tax label within this grid.
    m_figures = grid;
    auto *tax = findChild<TvqxClickableLabel *>(QStringLiteral("lbPodatekWgSkali"));
    tax->SetWordWrap(true);
    tax->SetAutoSize(false); // the message wraps in the width it is given
    // The empty row after the last one takes up the spare height, so the figures stay together at
    // the top.
    grid->setRowStretch(grid->rowCount(), 1);
    // Created once and then shown or hidden by ShowMonth, depending on the user's tax data.
    auto *warning = new TvqxClickableLabel(pLiczby);
    warning->setObjectName(QStringLiteral("lbBrakPelnychDanych"));
    warning->SetCaption(QStringLiteral(u"Brak pełnych danych skarbowych użytkownika - kliknij, aby uzupełnić."));
    warning->SetHover(true);
    warning->SetInnerBorder(4);
    warning->setFixedHeight(2 * warning->fontMetrics().lineSpacing() + 10);
    SetAlign(warning, alBottom);
    warning->SetOnClick([this] { GuardedCall([this] { lbBrakPelnychDanychClick(); }); });

    pmPopup = AddGridCommands(popupCommands());
    for (const char *name : {"PIT5standardowywgstawek1", "PIT5Lliniowy191"})
        findChild<QAction *>(QString::fromLatin1(name))->setCheckable(true);
    // The check marks are set each time the menu opens, so they follow the month on screen.
    // CurrentMonth is tested first because MiesiacKsiazki returns a reference and needs a month;
    // without one the scale is the one marked.
    connect(pmPopup, &QMenu::aboutToShow, this, [this] {
        const bool flat = CurrentMonth() && MiesiacKsiazki().LinearTax();
        findChild<QAction *>(QStringLiteral("PIT5standardowywgstawek1"))->setChecked(!flat);
        findChild<QAction *>(QStringLiteral("PIT5Lliniowy191"))->setChecked(flat);
    });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    // Column 0 holds the entries' own numbers: a sort keeps them.
    sg->SetOnClickSort([](int) {});
    SetGridRowLines(sg, 3);

    // The position in this list is the column number used elsewhere: 1 to 5 the date, number,
    // party, address and description, 6 to 15 the amounts, 16 the remarks. FormatRow, ShowFooter,
    // YearTotal and the ShowGridColumns calls in ShowMonth depend on it, so a column added or
    // moved here has to be followed there.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Nr dowodu"),
               QStringLiteral("Kontrahent"), QStringLiteral("Adres"), QStringLiteral("Opis zdarzenia"),
               QStringLiteral(u"Sprzedaż<br>towarów"), QStringLiteral(u"Pozostałe<br>przychody"),
               QStringLiteral(u"Razem<br>przychód"), QStringLiteral(u"Zakup<br>towarów"),
               QStringLiteral(u"Koszty<br>uboczne"), QStringLiteral("Reklama"), QStringLiteral("Wynagrodzenia"),
               QStringLiteral(u"Pozostałe<br>wydatki"), QStringLiteral(u"Razem<br>wydatki"), QStringLiteral("Inne"),
               QStringLiteral("Uwagi")});
}

TeModulKsiega::~TeModulKsiega() = default;

// A third of the window, held between 260 and 320: a width of 900 gives 300, 600 gives 260 and
// 1200 gives 320. It is set before the base lays out the rest.
void TeModulKsiega::resizeEvent(QResizeEvent *event)
{
    // The figures give way to the grid in a narrow window.
    pLiczby->setFixedWidth(std::clamp(width() / 3, 260, 320));
    TeModulRejestrMiesieczny::resizeEvent(event);
}


// ---- The book ------------------------------------------------------------------------------

void TeModulKsiega::CollectEntries(tVqxMegaItem &month, TStringsWithObjects &strings)
{
    // FormatRow only adds to the sums. Without this reset the month's footer row would grow with
    // each refresh.
    m_sums.fill(Money());
    TeModulRejestrMiesieczny::CollectEntries(month, strings);
}

TMiesiacKsiazka &TeModulKsiega::MiesiacKsiazki() { return MonthAs<TMiesiacKsiazka>(); }

QString TeModulKsiega::EntryTitle(const TvqxGenericItem &entry) const
{
    return dynamic_cast<const TWpisKsiazki &>(entry).Description();
}

// The entry stays in the month. FormatRow shows it crossed out and leaves its amounts out of
// m_sums.
void TeModulKsiega::StrikeOut(TvqxGenericItem &entry) { dynamic_cast<TWpisKsiazki &>(entry).SetCancelled(true); }

QString TeModulKsiega::ListingTitle() const
{
    return QStringLiteral(u"Księga przychodów i rozchodów ") + FormatDateTime(u"mmmm yyyy", CurrentDate());
}

QString TeModulKsiega::ExportSubtitle() const
{
    // Without a user the subtitle is empty. The line breaks of the address become commas, the CR
    // LF pairs first: replacing the single line feeds before them would leave stray carriage
    // returns in the text.
    tVqxItem *user = GetCurrentUser();
    QString text = user ? HtmlToText(DaneShortHtml(user->Dane)) : QString();
    return text.replace(kCrLfText, QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
}

const TMonthRegisterTexts &TeModulKsiega::Texts() const
{
    static const TMonthRegisterTexts texts{ThisClosed, ThisClosed, Closed, QStringLiteral(u"Czy wydrukować książkę?")};
    return texts;
}

void TeModulKsiega::BeforeClosing(tVqxMegaItem &month)
{
    // The closed month keeps the figures of its last computation for its
    // forms, its payment and the next months: they must include every entry,
    // and its tax must be known.
    auto &bookMonth = static_cast<TMiesiacKsiazka &>(month);
    // Tested before the computation, so a month whose tax cannot be known stops here with the
    // scale's message.
    const QString missingScale = MissingScaleText(bookMonth);
    if (!missingScale.isEmpty())
        RaiseError(missingScale);
    // Done whatever the box for automatic computing says, since with the box off the stored
    // figures may be older than the last change of an entry.
    GetKsiazka().ComputeMonth(&bookMonth);
}

// ---- Rows, footer and figures ------------------------------------------------------------

void TeModulKsiega::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    // An object of another class leaves its row empty and adds nothing to the sums.
    auto *w = dynamic_cast<TWpisKsiazki *>(object);
    if (!w)
        return;
    // The order is that of the grid columns 6 to 15, with the two totals in their places at 8 and
    // 14. Both the cells and m_sums rely on it.
    const Money amounts[] = {w->Amount(kkSprzedazTowarow),     w->Amount(kkPozostalePrzychody), w->RevenueTotal(),
                             w->Amount(kkZakupTowarow),        w->Amount(kkKosztyUboczne),
                             w->Amount(kkReprezentacjaReklama), w->Amount(kkWynagrodzenia),
                             w->Amount(kkPozostaleWydatki),    w->ExpenseTotal(),             w->Amount(kkInne)};
    QStringList cells;
    cells.reserve(16);
    // These five cells, the ten amounts and the remarks make 16, written to columns 1 to 16.
    // Column 0 is left to ShowMonth, because the computation may still renumber the entries. The
    // description is cut to 200 characters before it is wrapped and escaped, so the cut cannot
    // fall inside markup.
    cells << kCellRight % FormatDateShort(w->EventDate())
          << TextToCellLine(EscapeMarkup(WordWrapText(8, w->DocumentNumber())))
          << WrappedCell(DaneDisplayName(w->Dane)) << WrappedCell(DaneAddressLine(w->Dane))
          << WrappedCell(TruncateWithEllipsis(200, w->Description())) % u"</b>";
    for (Money amount : amounts)
        cells << AmountCell(amount);
    cells << WrappedCell(w->Remarks()) % u"</b>";
    const bool cancelled = w->Cancelled();
    if (cancelled)
        StrikeOutLines(cells);
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // A cancelled entry is visible but does not count towards the month's sum.
    if (cancelled)
        return;
    // m_sums is indexed by grid column, so amounts[0] goes to index 6 and amounts[9] to index 15;
    // ShowFooter reads it with the same numbers.
    for (int i = 0; i < 10; ++i)
        m_sums[size_t(6 + i)] += amounts[i];
}

// The first row of the footer is found from the footers present now, so a repeated call does not
// lengthen the grid: 13 rows with 1 footer give row 12 and a new total of 15, and 15 rows with 3
// footers give row 12 again.
void TeModulKsiega::ShowFooter(TMiesiacKsiazka &month)
{
    // Three footer rows: the month, the previous month's totals of the year,
    // the year's totals up to this month.
    const int first = sg->RowCount() - sg->FixedFooters();
    sg->SetRowCount(first + 3);
    sg->SetFixedFooters(3);
    // With the descriptions switched off ShowMonth hides columns 3 to 5, so the caption moves to
    // column 2, which stays visible.
    const int label = cbOpisy->isChecked() ? 5 : 2;
    // The row is emptied first, since it may have held an entry or an older footer, and a caption
    // could otherwise remain in the column that is no longer the label's.
    const auto footer = [&](int row, const QString &caption, const std::function<Money(int column)> &value) {
        for (int col = 0; col < sg->ColCount(); ++col)
            sg->SetCell(row, col, QString());
        sg->SetCell(row, label, GridFooterCell(QStringLiteral("<b>") + caption + QStringLiteral("</b>")));
        for (int col = 6; col <= 15; ++col)
            sg->SetCell(row, col, GridFooterCell(MoneyToNumberText(value(col))));
    };
    // This row comes from the rows just formatted, while the two below it come from totals stored
    // in the months. It is therefore up to date even when automatic computing is off.
    footer(first, QStringLiteral(u"Suma miesiąca:"), [this](int col) { return m_sums[size_t(col)]; });
    if (const TMiesiacKsiazka *previous = month.PreviousMonthRef)
        footer(first + 1, QStringLiteral(u"Poprzedni miesiąc:"),
               [previous](int col) { return previous->V(YearTotal(col)); });
    else
        for (int col = 0; col < sg->ColCount(); ++col)
            sg->SetCell(first + 1, col, QString());
    // Read from the month's stored totals, so ShowMonth must have computed them, or at least
    // recalculated the column totals, before this call.
    footer(first + 2, QStringLiteral(u"Suma od początku roku:"),
           [&month](int col) { return month.V(YearTotal(col)); });
}

void TeModulKsiega::ShowScaleMessage(const QString &message)
{
    // The message takes the whole row of the tax, wrapped, in place of its
    // caption and amount.
    auto *tax = findChild<TvqxClickableLabel *>(QStringLiteral("lbPodatekWgSkali"));
    auto *caption = findChild<QLabel *>(QStringLiteral("lbPodatekWgSkaliOpis"));
    const bool shown = !message.isEmpty();
    // The caption is hidden exactly while the message is shown, so its state tells whether the
    // layout has to change; repeated refreshes in the same state skip the rebuilding. isHidden is
    // used because isVisible would also be false when only the window around it is hidden.
    if (shown != caption->isHidden()) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // The row is asked from the grid, so it stays right when figures are added above.
        // removeWidget only takes the label out of the layout and does not delete it.
        m_figures->getItemPosition(m_figures->indexOf(tax), &row, &column, &rowSpan, &columnSpan);
        m_figures->removeWidget(tax);
        // The message starts in column 0 and spans both columns; the amount goes back to column 1
        // beside its caption.
        m_figures->addWidget(tax, row, shown ? 0 : 1, 1, shown ? 2 : 1);
        caption->setVisible(!shown);
        tax->SetAlignment(shown ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter);
        // Three text lines of height for the message, one for an amount. The label does not size
        // itself, as the constructor switched that off.
        tax->setFixedHeight(tax->fontMetrics().lineSpacing() * (shown ? 3 : 1) + 4);
        m_figures->activate();
    }
    // Without a message the caption is left alone, since ShowFigures has already put the amount
    // there.
    if (shown)
        tax->SetCaption(message);
}

// Looks for a widget first and for a menu action second, so buttons and menu commands can be
// listed together by name. An unknown name is passed over silently, so a misspelt one has no
// visible effect other than the command staying as it was.
void TeModulKsiega::SetShown(const char *name, bool shown)
{
    if (auto *widget = findChild<QWidget *>(QString::fromLatin1(name)))
        widget->setVisible(shown);
    else if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
        action->setVisible(shown);
}

// By month and tax method: March on the scale offers PIT-5, March at the flat rate PIT-5L,
// December on the scale PIT-B and PIT-36, December at the flat rate PIT-B and PIT-36L. The
// commands that save or read the data of a form depend on the method alone and stay available in
// December.
void TeModulKsiega::ShowCommands(const TMiesiacKsiazka &month)
{
    const bool december = month.Month() == 12, flat = month.LinearTax();
    for (const char *name : {"bDrukujPIT5", "DrukujPIT51"})
        SetShown(name, !december && !flat);
    for (const char *name : {"bDrukujPIT5L", "DrukujPIT5L1"})
        SetShown(name, !december && flat);
    SetShown("bPITB", december);
    SetShown("bPIT36", december && !flat);
    SetShown("bPIT36L", december && flat);
    // Lays the command panel out at once, after the buttons have been shown or hidden.
    pLewy->layout()->activate();
    for (const char *name : {"ZapiszdanePIT5dopliku1", "WygenerujPIT5zdanychzpliku1"})
        SetShown(name, !flat);
    for (const char *name : {"ZapiszdanePIT5Ldopliku1", "WygenerujPIT5Lzdanychzpliku1"})
        SetShown(name, flat);
}

// The month is computed before anything is read from it: the numbers in column 0, the footer and
// the figures all use its results. With automatic computing off, the last stored values are shown.
void TeModulKsiega::ShowMonth(tVqxMegaItem &megaMonth)
{
    auto &month = static_cast<TMiesiacKsiazka &>(megaMonth);
    const bool automatic = cbPrzeliczajAutomatycznie->isChecked();
    TKsiazka &book = GetKsiazka();
    // The computation of an open month takes in its column totals; a closed
    // one only gets the totals of the months before it for the footer.
    if (automatic && !month.Closed())
        book.ComputeMonth(&month);
    else if (automatic)
        book.RecalcColumnTotals(&month);
    // A scale month of a year the scale lacks: its tax figures name the
    // missing scale; revenue, costs and income are shown as computed.
    const QString missingScale = MissingScaleText(month);
    // The entries' own numbers in column 0 (empty for none), as the
    // computation has just numbered them.
    for (int row = sg->FixedRows(); row < sg->RowCount() - sg->FixedFooters(); ++row)
        if (auto *entry = dynamic_cast<TWpisKsiazki *>(GridRowObject(sg, row)))
            sg->SetCell(row, 0,
                        entry->OrdinalNumber() ? kCellRight % u"<b>" % QString::number(entry->OrdinalNumber()) % u"</b>" : QString());
    // Comes after the computation, which provides the totals of its last row, and before the
    // columns are hidden.
    ShowFooter(month);
    // The three options cover columns 3 to 5, 6 to 8 and 9 to 14, each amount group with its
    // total. The number, date, document number, "Inne" and remarks stay visible whatever is
    // chosen.
    ShowGridColumns(cbOpisy->isChecked(), sg, 3, 5);
    ShowGridColumns(cbPrzychody->isChecked(), sg, 6, 8);
    ShowGridColumns(cbKoszty->isChecked(), sg, 9, 14);

    SetFigure("lbNumeracja", Opcje().CiaglaNumeracjaKPiR ? QStringLiteral(u"ciągła w roku")
                                                         : QStringLiteral(u"miesięczna"));
    SetFigure("lbLiniowy", YesNoText(month.LinearTax()));
    // Only a month of the same year counts as the previous one: January shows "brak" even when the
    // book has the December before it. The lookup does not make a missing month.
    const TMiesiacKsiazka *previous = month.Month() > 1 ? book.GetMonth(AddMonths(-1, month.MonthStart()), false, false)
                                                        : nullptr;
    SetFigure("lbPoprzedniMiesiac", previous ? previous->GetKrotkaNazwa() : QStringLiteral("brak"));
    // There may be no user yet, and that counts as incomplete data, so the warning is shown then
    // too.
    const tVqxItem *user = GetCurrentUser();
    SetShown("lbBrakPelnychDanych", !user || SkarboweDaneIncomplete(user->Skarbowe.Value()));
    // The slot type held by the variant selects the overload of V, so the book's own values and
    // those of the ZUS record go through the same table.
    ShowFigures([&month](const TBookFigureField &field) {
        return std::visit([&month](auto value) { return month.V(value); }, field);
    }, kFigures);
    // Overwrites what ShowFigures has just written, so it must come after it. The same holds for
    // the message below, which replaces the amount of the tax on the scale.
    if (!missingScale.isEmpty())
        for (const char *name : {"lbNaleznyPodatek", "lbZaliczkaWyliczona", "lbZaliczkaZaplacona"})
            SetFigure(name, NoScaleFigure);
    ShowScaleMessage(missingScale);
    // Also puts back a date that was typed but not accepted, and makes the field equal to the
    // month, which the handler in the constructor compares with.
    eDataZaplaty->SetDate(month.PaymentDate());
    ShowCommands(month);
}

// ---- Entries -----------------------------------------------------------------------------

TWpisKsiazki *TeModulKsiega::SelectedBookEntry() { return SelectedEntryAs<TWpisKsiazki>(); }

// A double click opens the entry for editing, or only for viewing when the month is closed, so it
// does not end in a refusal.
void TeModulKsiega::sgDblClick()
{
    if (MonthClosed())
        bPokazClick();
    else
        bEdycjaClick();
}

// RequireChange raises when the right is missing or the month is closed, so the dialog is not
// reached. The list is refreshed whether the dialog was saved or cancelled.
void TeModulKsiega::bNowyWpisClick()
{
    RequireChange(TRight::Add, ThisClosed);
    NewBookEntry(&MiesiacKsiazki());
    RefreshList();
}

// With no entry selected, EditBookEntry receives nullptr and returns false, so the command only
// refreshes the list.
void TeModulKsiega::bEdycjaClick()
{
    RequireChange(TRight::Edit, ThisClosed);
    EditBookEntry(&MiesiacKsiazki(), SelectedBookEntry());
    RefreshList();
}

void TeModulKsiega::bPokazClick() { ShowBookEntryReadOnly(SelectedBookEntry()); }

// Both sorts share SortByDay and differ only in the getter that supplies the day: the day of the
// entry here, the day of the event below.
void TeModulKsiega::Posortujwgdat1Click() { SortByDay(&TWpisKsiazki::EntryDate); }

void TeModulKsiega::Posortujwgdatyzdarzenia1Click() { SortByDay(&TWpisKsiazki::EventDate); }

void TeModulKsiega::Przenumerujmiesic1Click()
{
    RequireChange(TRight::Edit, ThisClosed);
    MiesiacKsiazki().RenumberEntries();
    RefreshList();
}

// The way to bring the figures up to date when cbPrzeliczajAutomatycznie is unchecked, because a
// refresh then only displays what is stored.
void TeModulKsiega::Przeliczmiesic1Click()
{
    GetKsiazka().ComputeMonth(&MiesiacKsiazki());
    RefreshList();
}

// ---- Imports -----------------------------------------------------------------------------

void TeModulKsiega::RunImport(const std::function<void(TMiesiacKsiazka *)> &import)
{
    // The common frame of the single imports: the right to add and the open month are checked
    // before the import sees the month, and the new entries appear through the refresh afterwards.
    RequireChange(TRight::Add, Closed);
    import(&MiesiacKsiazki());
    RefreshList();
}

void TeModulKsiega::bZassijSprzedazClick() { RunImport([](TMiesiacKsiazka *m) { ImportSales(false, m); }); }

void TeModulKsiega::bZassijZakupyClick() { RunImport([](TMiesiacKsiazka *m) { ImportPurchases(false, m); }); }

void TeModulKsiega::bZassijZUSClick() { RunImport([](TMiesiacKsiazka *m) { ImportZusDeduction(false, m); }); }

void TeModulKsiega::Zassijwynagrodzeniazumw1Click()
{
    RunImport([](TMiesiacKsiazka *m) { ImportContractWages(false, m); });
}

void TeModulKsiega::Zassijkilometrwk1Click() { RunImport([](TMiesiacKsiazka *m) { ImportMileageCosts(false, m); }); }

void TeModulKsiega::bWstawiZassijClick()
{
    RequireChange(TRight::Add, Closed);
    // Takes the date instead of the month, unlike the other imports, and gets a callback so that
    // it can refresh the list itself; the refresh below covers the state after it returns.
    ImportCombined(CurrentDate(), [this] { RefreshList(); });
    RefreshList();
}

// Counts over the whole book, not only the month on screen. Cancelled entries are included, since
// EntryCount gives the length of the list.
void TeModulKsiega::vqxPanel19Click()
{
    TKsiazka &book = GetKsiazka();
    qsizetype entries = 0;
    for (qsizetype i = 0; i < book.MonthCount(); ++i)
        if (const TMiesiacKsiazka *month = book.MonthAt(i))
            entries += month->EntryCount();
    UiHooks().MessageDialog(QString::number(entries) + QStringLiteral(u" wpisów w ") +
                            QString::number(book.MonthCount()) + QStringLiteral(u" miesiącach."));
}

// ---- The month's values --------------------------------------------------------------------

namespace {

// The stock the month's year opened with, as its January takes it: the
// December before's closing stocktaking (OpeningStockSource) or January's
// own opening one.
Money YearOpeningStock(const TMiesiacKsiazka &month)
{
    // The lookup does not make a January. If the year has none in the book, the opening value
    // stored with the given month is used.
    TMiesiacKsiazka *january = GetKsiazka().GetMonth(EncodeDate(month.Year(), 1, 1), false, false);
    if (!january)
        return month.V(BookValue::StockAtYearStart);
    // A closed January keeps the figure it was closed with, so its source is no longer asked. For
    // an open one, a closing stock of 5 000,00 in the December before takes the place of whatever
    // January itself holds.
    const TMiesiacKsiazka *source = january->Closed() ? nullptr : january->OpeningStockSource();
    return source ? source->V(BookValue::StockAtMonthEnd) : january->V(BookValue::StockAtMonthStart);
}

} // namespace

// Shared by both stocktakings. The closing one can be entered in any open month; the opening one
// only in a January that takes it from no earlier month. In the other cases an error names the
// amount in use and where it comes from.
void TeModulKsiega::EditStock(const QString &caption, TBookMonthValue::Slot field)
{
    RequireChange(TRight::Edit, Closed);
    TMiesiacKsiazka &month = MiesiacKsiazki();
    // An opening stocktaking the computation takes from an earlier month, or
    // after January from the year's opening, would be replaced by it without
    // a word: it is changed there.
    if (field == BookValue::StockAtMonthStart) {
        if (const TMiesiacKsiazka *source = month.OpeningStockSource()) {
            // Picks the wording: for May a source in April is the previous month, while a source
            // in March is the last stocktaking made in the year.
            const bool previous = AddMonths(1, source->MonthStart()) == month.MonthStart();
            RaiseError((previous ? QStringLiteral(u"Inwentaryzacja na początek miesiąca to inwentaryzacja na koniec "
                                                  u"poprzedniego miesiąca (")
                                 : QStringLiteral(u"Inwentaryzacja na początek miesiąca to ostatnia inwentaryzacja "
                                                  u"na koniec miesiąca w tym roku (")) +
                       source->GetKrotkaNazwa() + QStringLiteral("): ") +
                       MoneyToText(source->V(BookValue::StockAtMonthEnd)) + QLatin1Char('.'));
        }
        // Reached when no earlier month supplies the stock. After January the value is then the
        // year's opening one, so the error quotes it and sends the user to January.
        if (month.Month() > 1)
            RaiseError(QStringLiteral(u"Inwentaryzacja na początek miesiąca to inwentaryzacja na początek roku, "
                                      u"wprowadzana w styczniu: ") +
                       MoneyToText(YearOpeningStock(month)) + QLatin1Char('.'));
    }
    TvqxInputBoxResult result;
    InputBoxMulti(caption, QString(), QString(), QString(), QString(), QString(), QString(), QString(), 0,
                  QStringLiteral(u"Wartość inwentaryzacji"), month.V(field), QString(), false, QString(), false,
                  QString(), false, result);
    // Cancelling leaves the month unchanged and unmarked.
    if (!result.OK)
        return;
    // A closing stocktaking is kept as entered, 0,00 (nothing left) included.
    if (field == BookValue::StockAtMonthEnd)
        month.SetClosingStocktaking(result.Kwota1);
    else
        month.SetV(field, result.Kwota1);
    // Marked as changed before the refresh, which also computes the month anew when automatic
    // computing is on.
    month.Changed();
    RefreshList();
}

void TeModulKsiega::Wprowadinwentaryzacjnapocztekmiesica1Click()
{
    EditStock(QStringLiteral(u"Inwentaryzacja na począte miesiąca"), BookValue::StockAtMonthStart);
}

void TeModulKsiega::Wprowadinwentaryzacjpocztkow1Click()
{
    EditStock(QStringLiteral(u"Inwentaryzacja na koniec miesiąca"), BookValue::StockAtMonthEnd);
}

void TeModulKsiega::eDataZaplatyAcceptDate(TDateTime date)
{
    RequireChange(TRight::Edit, Closed);
    TMiesiacKsiazka &month = MiesiacKsiazki();
    // The first day of the month is the earliest date accepted: for March 2008, 1 March passes and
    // 29 February is refused. The field gets the stored date back before the error is raised,
    // since RaiseError does not return and the rejected date would otherwise be offered again when
    // the field is left.
    if (date < month.MonthStart()) {
        eDataZaplaty->SetDate(month.PaymentDate());
        RaiseError(QStringLiteral(u"Wybrana data zapłaty jest wcześniejsza niż początek miesiąca!"));
    }
    month.SetPaymentDate(date);
    month.Changed();
    RefreshList();
}

// The counterpart of PIT5Lliniowy191Click. Choosing the method already in force is an error, and
// the question comes before anything is changed, so a refusal leaves the month as it was.
void TeModulKsiega::PIT5standardowywgstawek1Click()
{
    RequireChange(TRight::Edit, Closed);
    TMiesiacKsiazka &month = MiesiacKsiazki();
    if (!month.LinearTax())
        RaiseError(QStringLiteral(u"Podatek jest już liczony standardowo!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić podatek na standardowy?")))
        return;
    month.SetLinearTax(false);
    month.Changed();
    // Computed explicitly, because the refresh does so only with automatic computing on and the
    // old tax would otherwise stay beside the new method.
    GetKsiazka().ComputeMonth(&month);
    RefreshList();
}

// Sets the flat rate with the same steps as the change to the scale above: checks, question, flag,
// computation, refresh.
void TeModulKsiega::PIT5Lliniowy191Click()
{
    RequireChange(TRight::Edit, Closed);
    TMiesiacKsiazka &month = MiesiacKsiazki();
    if (month.LinearTax())
        RaiseError(QStringLiteral(u"Podatek jest już liczony liniowo!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić podatek na liniowy 19%?")))
        return;
    month.SetLinearTax(true);
    month.Changed();
    GetKsiazka().ComputeMonth(&month);
    RefreshList();
}

// ---- Printouts, forms and payments ---------------------------------------------------------

void TeModulKsiega::bDrukujRozliczenieClick() { MiesiacKsiazki().ShowSettlement(); }

// The missing scale is checked first, because the amount to pay means nothing without it and a
// zero would be reported as nothing to pay. The amount is the stored one, and the number passed
// with it depends on the tax method.
void TeModulKsiega::bPrzelewdlaUSClick()
{
    TMiesiacKsiazka &month = MiesiacKsiazki();
    const QString missingScale = MissingScaleText(month);
    if (!missingScale.isEmpty())
        RaiseError(missingScale);
    if (month.V(BookValue::ToPay) == Money()) {
        UiHooks().MessageDialog(QStringLiteral(u"Nie ma nic do zapłaty!"));
        return;
    }
    PaymentsServices().ShowNewPrzelewPodatkiFor(month.LinearTax() ? 171 : 170, month.V(BookValue::ToPay));
    RefreshList();
}

void TeModulKsiega::bPrzelewZUSClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(
            u"Czy na pewno? ZUS powinien być odliczony w miesiącu rzeczywistego poniesienia wydatku - czyli najpierw "
            u"przelew, dopiero potem księgowanie.Standardowo np. ZUS za marzec płaci się w kwietniu i odlicza w "
            u"rozliczeniu za kwiecień, czyli w maju.")))
        return;
    TMiesiacKsiazka &month = MiesiacKsiazki();
    // The contributions concern the month before the one on screen: with April open, the transfer
    // is made for 1 March but with the amounts recorded in April, in line with the question asked
    // above.
    PaymentsServices().ShowNewPrzelewZUSFor(AddMonths(-1, month.MonthStart()), month.V(TZusMonthField::zmKonto51),
                                            month.V(TZusMonthField::zmKonto52), month.V(TZusMonthField::zmKonto53));
    RefreshList();
}

// ShowCommands hides the PIT-5 and PIT-5L commands in December; this stops the handlers
// themselves, whichever way they are called.
void TeModulKsiega::RefuseDecember()
{
    if (MiesiacKsiazki().Month() == 12)
        RaiseError(QStringLiteral(u"Za grudzień nie drukuje się PIT-5.\r\nWydrukuj PIT-B, a następnie rozliczenie "
                                  u"roczne."));
}

// Preparing a form may change what the window shows, so the list is refreshed after success and
// after failure alike. The bare throw passes the original exception on with its type intact.
void TeModulKsiega::RunTaxForm(const std::function<void()> &form)
{
    try {
        form();
    } catch (...) {
        RefreshList();
        throw;
    }
    RefreshList();
}

// December is refused outside RunTaxForm, so a refusal does not cause a refresh.
void TeModulKsiega::bDrukujPIT5Click()
{
    RefuseDecember();
    RunTaxForm([this] { WriteAndGeneratePit5(&MiesiacKsiazki()); });
}

void TeModulKsiega::bDrukujPIT5LClick()
{
    RefuseDecember();
    RunTaxForm([this] { WriteAndGeneratePit5L(&MiesiacKsiazki()); });
}

// Offered by ShowCommands in December for both tax methods, unlike the yearly forms below, which
// go by the method.
void TeModulKsiega::bPITBClick()
{
    RunTaxForm([this] { WriteAndGeneratePitB(&MiesiacKsiazki()); });
}

void TeModulKsiega::bPIT36Click()
{
    RunTaxForm([this] { WriteAndGeneratePit36(&MiesiacKsiazki()); });
}

void TeModulKsiega::bPIT36LClick()
{
    RunTaxForm([this] { WriteAndGeneratePit36L(&MiesiacKsiazki()); });
}

void TeModulKsiega::ZapiszdanePIT5dopliku1Click()
{
    RunTaxForm([this] { WritePit5Data(&MiesiacKsiazki(), QString()); });
}

// Works from saved data and takes no month, so neither RunTaxForm nor a refresh is needed; the
// same goes for the PIT-5L variant.
void TeModulKsiega::WygenerujPIT5zdanychzpliku1Click() { GeneratePit5(QString()); }

void TeModulKsiega::ZapiszdanePIT5Ldopliku1Click()
{
    RunTaxForm([this] { WritePit5LData(&MiesiacKsiazki(), QString()); });
}

void TeModulKsiega::WygenerujPIT5Lzdanychzpliku1Click() { GeneratePit5L(QString()); }

void TeModulKsiega::lbNumeracjaDblClick()
{
    // It only tells what comes next: OK alone.
    UiHooks().MessageDialog(QStringLiteral(
        u"%Możesz teraz zmienić opcję numeracji miesiąca w ustawieniach programu.\r\nNie zapomnij użyć opcji "
        u"PRZENUMERUJ MIESIĄC dla każdego z otwartych miesięcy, pamiętaj także o zgodności z dokumentami "
        u"papierowymi."));
    // The settings open once the message has been closed. The refresh afterwards shows the chosen
    // numbering in lbNumeracja.
    DocumentsServices().ShowPrintSettings();
    RefreshList();
}

void TeModulKsiega::lbBrakPelnychDanychClick()
{
    // The user is created here if there is none, since the warning is also shown in that case. The
    // refresh then hides the warning once the data are complete.
    ContactsServices().EditPartyTaxData(GetOrCreateCurrentUser());
    RefreshList();
}

// Makes the module known by its number and adds a step for the start of the data layer. The PIT
// templates are thus installed when that step runs, not at registration, and the step has nothing
// to undo at the end.
void RegisterBookModule()
{
    RegisterModuleForm(219, FormClassOf<TeModulKsiega>());
    AddDataLayerStep([] { InstallPitTemplates(); }, [] {});
}
