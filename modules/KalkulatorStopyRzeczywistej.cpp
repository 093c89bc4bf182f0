/*
 * Builds a four-page loan wizard in code and moves data between its boxes, a loan object and its
 * grids. Typing refreshes the small read-outs at once, while the heavier figures are worked out
 * when a tab is entered: the boxes are copied into Kredyt, Kredyt computes, and the grids and
 * labels are filled from it. The last page runs the schedule page's step first, since the rate
 * rests on that schedule. The texts for printing, copying, saving and mailing are put together
 * from the captions and grid cells on show, so the pages must be filled before those texts mean
 * anything.
 */
#include "modules/KalkulatorStopyRzeczywistej.h"

#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/UiHooks.h"
#include "documents/DocumentsParts.h"
#include "app/WizardForms.h"
#include "platform/ProgramFolder.h"
#include "app/PrintMarkup.h"
#include "app/TablePrint.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/EditGrid.h"
#include "ui/FlatTabSet.h"
#include "ui/FormPlacement.h"
#include "ui/InputBoxes.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"
#include "ui/WizardButton.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// These indexes must follow the order of the AddPage calls in the constructor; a page added in
// between shifts the later ones and breaks EnterPage and the skipping rule.
constexpr int kPageWejscie = 0, kPageKapital = 1, kPageHarmonogram = 2, kPageStopa = 3;
// The address used last while the program runs.
QString g_lastMailAddress;

TvqxClickableLabel *NewLabel(QWidget *parent, const char *name, const QString &caption = QString())
{
    return WizardLink(parent, name, caption);
}

// Puts the right-alignment mark in front of a cell's text. Cells written with SetCell need it one
// by one, while sgKapital gets its alignment from RightColumns.
QString RealRateRight(const QString &text) { return QStringLiteral("<p align=\"alRight\"></>") + text; }

// Gives both result grids the same shape: a fixed title row, a fixed footer row and a narrow first
// column for the number. The two rows set here are just title and footer, and the fill methods
// later set n + 2 rows for n instalments.
void SetupResultGrid(TVqxGrid *grid, const QStringList &titles)
{
    grid->SetColCount(int(titles.size()));
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetFixedFooters(1);
    grid->SetFixedCols(1);
    for (int c = 0; c < titles.size(); ++c)
        grid->SetCell(0, c, RealRateRight(titles.at(c)));
    // With the six titles both callers pass, the widths come to 40 + 90 + 4 * 105 = 550.
    grid->SetColWidth(0, 40);
    grid->SetColWidth(1, 90);
    for (int c = 2; c < titles.size(); ++c)
        grid->SetColWidth(c, 105);
}

} // namespace

// The order matters here: first the widgets, then the wizard navigation, then the starting values,
// and the change signals last, so that setting the starting values does not run the handlers on a
// half-built form.
TeKalkulatorStopyRzeczywistej::TeKalkulatorStopyRzeczywistej(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Kalkulator stopy rzeczywistej"));
    resize(720, 520);
    new TFormPlacement(this);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    const TWizardButtonStrip strip = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bAnuluj"));
    bDalej = strip.Next;
    bAnuluj = strip.Back;
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // ---- Page 0: the loan ----
    QWidget *page = nb->AddPage(QStringLiteral(u"Kredyt"));
    {
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(12, 10, 12, 10);
        ceKredytKwota = named(new TvqxCurrencyEdit(page), "ceKredytKwota");
        ceKredytProcent = named(new TvqxNumberEdit(page), "ceKredytProcent");
        ceKredytProcent->SetDisplayFormat(QStringLiteral("0.00##"));
        ceProwizja = named(new TvqxNumberEdit(page), "ceProwizja");
        ceProwizja->SetDisplayFormat(QStringLiteral("0.00##"));
        ceOplata = named(new TvqxCurrencyEdit(page), "ceOplata");
        ceKredytIloscRat = named(new TvqxNumberEdit(page), "ceKredytIloscRat");
        ceKredytIloscRat->SetDisplayFormat(QStringLiteral("0"));
        deKredytData = named(new TvqxDateEdit(page), "deKredytData");
        eDataSplaty = named(new TvqxDateEdit(page), "eDataSplaty");
        rbRatyStale = named(new QRadioButton(QStringLiteral(u"raty równe"), page), "rbRatyStale");
        rbRatyMalejace = named(new QRadioButton(QStringLiteral(u"raty malejące"), page), "rbRatyMalejace");
        rbRatyNiezalezne = named(new QRadioButton(QStringLiteral(u"raty niezależne (harmonogram spłaty kapitału)"), page), "rbRatyNiezalezne");
        // The three buttons share one parent, so Qt keeps them exclusive. Equal instalments are
        // checked from the start, which agrees with the fallback to rrStale in ReadInputs.
        rbRatyStale->setChecked(true);
        lbKredytProcEf = NewLabel(page, "lbKredytProcEf");
        lbKredytProcMc = NewLabel(page, "lbKredytProcMc");
        lbKredytIloscRat = NewLabel(page, "lbKredytIloscRat");
        lbProwizja = NewLabel(page, "lbProwizja");
        int row = 0;
        // Lays out one line of the form: caption, field, and up to two read-outs beside it. It
        // holds row by reference and moves it on, so the calls below must stay in display order.
        auto add = [&](const QString &caption, QWidget *edit, QWidget *readOut = nullptr, QWidget *more = nullptr) {
            auto *label = new QLabel(caption, page);
            label->setBuddy(edit); // the box's field, as a refusal names it
            grid->addWidget(label, row, 0);
            edit->setMaximumWidth(140);
            grid->addWidget(edit, row, 1);
            if (readOut)
                grid->addWidget(readOut, row, 2, Qt::AlignVCenter);
            if (more)
                grid->addWidget(more, row, 3, Qt::AlignVCenter);
            ++row;
        };
        add(QStringLiteral(u"Kwota kredytu:"), ceKredytKwota);
        add(QStringLiteral(u"Oprocentowanie roczne (%):"), ceKredytProcent, lbKredytProcEf, lbKredytProcMc);
        add(QStringLiteral(u"Prowizja (%):"), ceProwizja, lbProwizja);
        add(QStringLiteral(u"Opłaty dodatkowe:"), ceOplata);
        add(QStringLiteral(u"Ilość rat:"), ceKredytIloscRat, lbKredytIloscRat);
        add(QStringLiteral(u"Data udzielenia kredytu:"), deKredytData);
        add(QStringLiteral(u"Pierwsza spłata:"), eDataSplaty);
        grid->addWidget(new QLabel(QStringLiteral(u"Rodzaj rat:"), page), row, 0);
        // The caption above did not advance row, so the first button shares its line and the other
        // two go below it. With seven fields in rows 0 to 6 the buttons take 7, 8 and 9, and the
        // stretch goes to row 10.
        for (QRadioButton *rb : {rbRatyStale, rbRatyMalejace, rbRatyNiezalezne})
            grid->addWidget(rb, row++, 1, 1, 3);
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(row, 1);
    }

    // ---- Page 1: the principal schedule ----
    page = nb->AddPage(QStringLiteral(u"Kapitał"));
    {
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(8, 8, 8, 8);
        column->addWidget(new QLabel(
            QStringLiteral(u"Wpisz daty i części kapitału kolejnych rat (ostatnia rata spłaca resztę kredytu):"), page));
        sgKapital = new TVqxEditGrid(page);
        sgKapital->setObjectName(QStringLiteral("sgKapital"));
        SetupResultGrid(sgKapital, {QStringLiteral("Nr"), QStringLiteral("Termin"), QStringLiteral("Dni"),
                                    QStringLiteral(u"Kapitał"), QStringLiteral("Suma"), QStringLiteral(u"Pozostało")});
        sgKapital->RightColumns = {0, 1, 2, 3, 4, 5};
        // Dates and principal parts of every instalment but the last; the
        // running sum (column 4) is only shown.
        sgKapital->CanEditCell = [this](int row, int col) {
            // Grid row r shows Kapital[r - 1], so the strict comparison leaves out the last
            // instalment: with 12 parts, rows 1 to 11 can be edited. With no parts at all nothing
            // can be edited, which also keeps the index in EditKapitalCell within bounds.
            return (col == 1 || col == 3) && row >= 1 && row < int(Kredyt.Kapital.size());
        };
        // ValidateCell writes the accepted value into Kredyt, and CellEdited then redraws the
        // whole grid, because one changed part alters the running sums of all rows below it.
        sgKapital->ValidateCell = [this](int row, int col, QString &text) { return EditKapitalCell(row, col, text); };
        sgKapital->CellEdited = [this](int, int) { FillKapitalGrid(); };
        sgKapital->SetOnClick([this] { FillKapitalGrid(); });
        column->addWidget(sgKapital);
    }

    // ---- Page 2: the schedule ----
    page = nb->AddPage(QStringLiteral(u"Harmonogram"));
    {
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(8, 8, 8, 8);
        sgOdsetki = new TVqxGrid(page);
        sgOdsetki->setObjectName(QStringLiteral("sgOdsetki"));
        SetupResultGrid(sgOdsetki, {QStringLiteral("Nr"), QStringLiteral("Termin"), QStringLiteral(u"Kapitał"),
                                    QStringLiteral("Odsetki"), QStringLiteral("Rata"), QStringLiteral(u"Pozostało")});
        column->addWidget(sgOdsetki, 1);
        auto *costRow = new QHBoxLayout;
        costRow->addWidget(new QLabel(QStringLiteral(u"Całkowity koszt kredytu:"), page));
        lbKosztCalkowity = NewLabel(page, "lbKosztCalkowity");
        lbKosztCalkProc = NewLabel(page, "lbKosztCalkProc");
        costRow->addWidget(lbKosztCalkowity);
        costRow->addWidget(lbKosztCalkProc);
        costRow->addStretch();
        column->addLayout(costRow);
    }

    // ---- Page 3: the real rate ----
    page = nb->AddPage(QStringLiteral(u"Stopa rzeczywista"));
    {
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(12, 10, 12, 10);
        auto *rateRow = new QHBoxLayout;
        rateRow->addWidget(new QLabel(QStringLiteral(u"Rzeczywista roczna stopa oprocentowania:"), page));
        lbStopaRzeczywista = NewLabel(page, "lbStopaRzeczywista");
        rateRow->addWidget(lbStopaRzeczywista);
        rateRow->addStretch();
        column->addLayout(rateRow);
        lbOpis = NewLabel(page, "lbOpis");
        lbOpis->SetWordWrap(true);
        column->addWidget(lbOpis, 1);
        auto *links = new QHBoxLayout;
        bDrukujHarmonogram = NewLabel(page, "bDrukujHarmonogram", QStringLiteral(u"<u>Drukuj harmonogram</u>"));
        bDrukujInfo = NewLabel(page, "bDrukujInfo", QStringLiteral(u"<u>Drukuj informację</u>"));
        bKopiuj = NewLabel(page, "bKopiuj", QStringLiteral(u"<u>Kopiuj do schowka</u>"));
        bZapisz = NewLabel(page, "bZapisz", QStringLiteral(u"<u>Zapisz do pliku</u>"));
        bMail = NewLabel(page, "bMail", QStringLiteral(u"<u>Wyślij mailem</u>"));
        bMailTYlkoInfo = NewLabel(page, "bMailTYlkoInfo", QStringLiteral(u"<u>Wyślij mailem tylko informację</u>"));
        bUstawienia = NewLabel(page, "bUstawienia", QStringLiteral(u"<u>Ustawienia wydruku</u>"));
        bDrukujHarmonogram->SetOnClick([this] { Drukujharmonogram1Click(); });
        bDrukujInfo->SetOnClick([this] { Drukujinformacj1Click(); });
        bKopiuj->SetOnClick([this] { Kopiujdoschowka1Click(); });
        bZapisz->SetOnClick([this] { Zachowajdoplikutekstowego1Click(); });
        // The flag chooses the content: false sends the description with the schedule, true the
        // description alone.
        bMail->SetOnClick([this] { Wylijmailem1Click(false); });
        bMailTYlkoInfo->SetOnClick([this] { Wylijmailem1Click(true); });
        bUstawienia->SetOnClick([this] { Ustawieniaopcjidruku1Click(); });
        auto *links2 = new QHBoxLayout;
        for (auto *l : {bDrukujHarmonogram, bDrukujInfo, bKopiuj, bZapisz})
            links->addWidget(l);
        links->addStretch();
        for (auto *l : {bMail, bMailTYlkoInfo, bUstawienia})
            links2->addWidget(l);
        links2->addStretch();
        column->addLayout(links);
        column->addLayout(links2);
    }

    pmWyniki = new QMenu(this);
    pmWyniki->setObjectName(QStringLiteral("pmWyniki"));
    // Wraps each menu handler in GuardedCall. Handlers such as the mailing one can raise an error,
    // and Qt does not support exceptions leaving a slot.
    const auto guarded = [](auto f) { return [f] { GuardedCall(f); }; };
    pmWyniki->addAction(QStringLiteral(u"Drukuj harmonogram"), this, guarded([this] { Drukujharmonogram1Click(); }));
    pmWyniki->addAction(QStringLiteral(u"Drukuj informację"), this, guarded([this] { Drukujinformacj1Click(); }));
    pmWyniki->addAction(QStringLiteral(u"Kopiuj do schowka"), this, guarded([this] { Kopiujdoschowka1Click(); }));
    pmWyniki->addAction(QStringLiteral(u"Zachowaj do pliku tekstowego..."), this,
                        guarded([this] { Zachowajdoplikutekstowego1Click(); }));
    pmWyniki->addAction(QStringLiteral(u"Wyślij mailem..."), this, guarded([this] { Wylijmailem1Click(false); }));
    pmWyniki->addSeparator();
    pmWyniki->addAction(QStringLiteral(u"Ustawienia opcji wydruku..."), this,
                        guarded([this] { Ustawieniaopcjidruku1Click(); }));
    // The schedule grid and the whole last page share one menu. The position arrives in the
    // coordinates of the widget clicked, so that same widget has to map it to the screen.
    for (QWidget *w : {static_cast<QWidget *>(sgOdsetki), nb->Page(kPageStopa)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { pmWyniki->popup(w->mapToGlobal(pos)); });
    }

    // The tab set drives the notebook and both buttons drive the tab set, so each change of page
    // goes through ts. The first tab is chosen before the click handler is set below, so EnterPage
    // is not yet attached at that point.
    ts->SetNotebook(nb);
    bDalej->SetTabSetFlat(ts);
    bAnuluj->SetTabSetFlat(ts);
    ts->SetTabIndex(0);

    // Here page is the page being left. Only the input page has a check; the other pages let Next
    // pass without one.
    bDalej->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &) {
        if (page == kPageWejscie)
            CheckPage0();
    });
    // Page 1 only for independent instalments, both ways.
    const auto skipPrincipalPage = [this](int current, int &next, TvqxDAlejWstecz, bool &) {
        // Going forward from page 0, the proposed page 1 becomes page 2; going back from page 2,
        // the proposed page 1 becomes page 0. With independent instalments the proposal stands.
        if (!rbRatyNiezalezne->isChecked() && next == kPageKapital)
            next = current == kPageWejscie ? kPageHarmonogram : kPageWejscie;
    };
    bDalej->SetOnGetNextTab(skipPrincipalPage);
    bAnuluj->SetOnGetNextTab(skipPrincipalPage);
    ts->SetOnClick([this] { EnterPage(ts->TabIndex()); });

    // Today when created; the first repayment a month on.
    m_loading = true;
    deKredytData->SetDate(Today());
    ceKredytIloscRat->SetInteger(12);
    m_loading = false;
    // Has to come after the loan date is set, as it does nothing while that date is 0.
    deKredytDataExit();
    // textChanged also fires when the program sets a text, so a date filled in by deKredytDataExit
    // refreshes the loan just as typing does.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{ceKredytKwota, ceKredytProcent, ceProwizja, ceOplata,
                                                              ceKredytIloscRat, deKredytData, eDataSplaty})
        connect(edit, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { InputsChange(); }); });
    // The first repayment is derived only when editing of the loan date ends, not at each key, so
    // a half-typed date cannot produce one.
    connect(deKredytData, &QLineEdit::editingFinished, this, [this] { GuardedCall([this] { deKredytDataExit(); }); });
    // Changing the kind fires toggled for the button switched off as well as the one switched on,
    // so InputsChange runs twice; it only reads the current state again, so the repeat does no
    // harm.
    for (QRadioButton *rb : {rbRatyStale, rbRatyMalejace, rbRatyNiezalezne})
        connect(rb, &QRadioButton::toggled, this, [this] { GuardedCall([this] { InputsChange(); }); });
    // The starting values were set before the signals were connected, so the read-outs and the
    // state of Next need this one direct call.
    InputsChange();
}

void TeKalkulatorStopyRzeczywistej::ReadInputs()
{
    Kredyt.Kwota = ceKredytKwota->Value();
    Kredyt.Procent = ceKredytProcent->Value();
    Kredyt.ProwizjaProc = ceProwizja->Value();
    Kredyt.Oplata = ceOplata->Value();
    // Units counts ten-thousandths, so 12 is held as 120000 and gives 12 here. The integer
    // division drops any fraction: 12,9 is 129000 units and also gives 12.
    Kredyt.IloscRat = int(ceKredytIloscRat->Value().Units() / 10000);
    Kredyt.DataUdzielenia = deKredytData->Date();
    Kredyt.PierwszaSplata = eDataSplaty->Date();
    // Equal instalments are the fallback when neither of the other two buttons is checked.
    Kredyt.Rodzaj = rbRatyNiezalezne->isChecked() ? rrNiezalezne : rbRatyMalejace->isChecked() ? rrMalejace : rrStale;
}

void TeKalkulatorStopyRzeczywistej::InputsChange()
{
    if (m_loading)
        return;
    // No figures for a text the rule refuses (they would be those of 0);
    // "Dalej" names the box and the text.
    if (FirstUnreadableNumber(nb->widget(kPageWejscie))) {
        // Clears the read-outs and leaves before ReadInputs, so Kredyt keeps the last values that
        // could be read and the Next button stays as it was.
        for (TvqxClickableLabel *figure : {lbKredytProcEf, lbKredytProcMc, lbKredytIloscRat, lbProwizja})
            figure->SetCaption(QString());
        return;
    }
    ReadInputs();
    lbKredytProcEf->SetCaption(Kredyt.ProcEfektywnyText());
    lbKredytProcMc->SetCaption(Kredyt.MonthlyRateText());
    // A negative count is shown as a period of 0; Kredyt.IloscRat itself keeps the typed value for
    // CheckInputs to judge.
    lbKredytIloscRat->SetCaption(TStopaRzeczywista::OkresText(std::max(Kredyt.IloscRat, 0)));
    try {
        // If the commission cannot be worked out, its read-out goes blank. Without the catch the
        // error would come up at every key while the user is still typing.
        lbProwizja->SetCaption(MoneyToText(Kredyt.CommissionAmount()));
    } catch (const std::exception &) {
        lbProwizja->SetCaption(QString());
    }
    // On page 0 Next needs an amount above zero and a loan date; on later pages it is always
    // enabled here. The remaining input rules wait for CheckPage0, when Next is pressed.
    bDalej->setEnabled(ts->TabIndex() != kPageWejscie || (Kredyt.Kwota > Money() && Kredyt.DataUdzielenia != 0));
}

void TeKalkulatorStopyRzeczywistej::deKredytDataExit()
{
    // Fills the first repayment only while it is empty. A date already there stays, even if the
    // loan date is changed later.
    if (eDataSplaty->Date() == 0 && deKredytData->Date() != 0)
        eDataSplaty->SetDate(AddMonths(1, deKredytData->Date()));
}

void TeKalkulatorStopyRzeczywistej::CheckPage0()
{
    // Reads the boxes again so that the check applies to what is on screen, not to the values kept
    // from the last readable input. Independent instalments skip Prepare, as their parts are
    // worked out when page 1 is entered.
    ReadInputs();
    Kredyt.CheckInputs();
    if (Kredyt.Rodzaj != rrNiezalezne)
        Kredyt.Prepare();
}

void TeKalkulatorStopyRzeczywistej::EnterPage(int page)
{
    SetWaitCursor();
    // The destructor puts the cursor back on every way out, including when one of the page steps
    // below raises an error.
    struct TRestore {
        ~TRestore() { RestoreDefaultCursor(); }
    } restore;
    if (page == kPageKapital)
        ShowPage1();
    else if (page == kPageHarmonogram)
        ShowPage2();
    else if (page == kPageStopa)
        ShowPage3();
    // Runs for page 0 too, where nothing else is done. It sets the Next button by the current tab,
    // so returning to the inputs applies the rule for amount and date again.
    InputsChange();
}

// ---- Page 1 ------------------------------------------------------------------------

void TeKalkulatorStopyRzeczywistej::ShowPage1()
{
    ReadInputs();
    Kredyt.ComputePage1();
    FillKapitalGrid();
}

void TeKalkulatorStopyRzeczywistej::FillKapitalGrid()
{
    // The grid stays hidden until the loan is marked as computed, so no empty or stale table is
    // shown.
    sgKapital->setVisible(Kredyt.Obliczony);
    const auto &rows = Kredyt.Kapital;
    const int n = int(rows.size());
    sgKapital->BeginUpdate();
    // One title row, n instalments and one footer: 12 instalments make 14 rows, with the footer in
    // row 13.
    sgKapital->SetRowCount(n + 2);
    Money running;
    for (int i = 0; i < n; ++i) {
        const TRataStopy &r = rows[size_t(i)];
        running += r.Kapital;
        const int row = i + 1;
        sgKapital->SetText(row, 0, QString::number(row));
        sgKapital->SetText(row, 1, FormatDateSystem(r.Data));
        sgKapital->SetText(row, 2, QString::number(r.Dni));
        sgKapital->SetText(row, 3, MoneyTextOrEmpty(r.Kapital));
        sgKapital->SetText(row, 4, MoneyTextOrEmpty(running));
        sgKapital->SetText(row, 5, MoneyTextOrEmpty(r.Pozostalo));
    }
    // The grid is reused, so the footer may land on a row that held an instalment when the loan
    // was longer. All six cells are cleared before the total is written.
    for (int c = 0; c < 6; ++c)
        sgKapital->SetText(n + 1, c, QString());
    // SetCell takes text with markup, which the bold total needs, so the column's alignment mark
    // is added by hand.
    sgKapital->SetCell(n + 1, 3,
                       sgKapital->AlignmentMark(3) + QStringLiteral("<b>") + MoneyToText(Kredyt.PrincipalTotal()) +
                           QStringLiteral("</b>"));
    sgKapital->EndUpdate();
}

// Checks and stores one typed cell. On success text is replaced by the standard form of the value,
// so the cell shows what the loan holds; on refusal it is left as typed.
bool TeKalkulatorStopyRzeczywistej::EditKapitalCell(int row, int col, QString &text)
{
    const int index = row - 1;
    if (col == 1) {
        const TDateTime date = ParseDateFlexible(text.trimmed());
        // A date of 0 stands for text that could not be read. It is tested first, so
        // SetKapitalDate is called only with a real date.
        if (date == 0 || !Kredyt.SetKapitalDate(index, date))
            return false;
        text = FormatDateSystem(Kredyt.Kapital[size_t(index)].Data);
        return true;
    }
    if (col == 3) {
        // Unreadable text becomes -1 and goes the same way as a typed -1, so accepting or refusing
        // it is left to SetKapitalAmount.
        const Money amount = TypedNumberDef(text.trimmed(), Money::FromInteger(-1));
        if (!Kredyt.SetKapitalAmount(index, amount))
            return false;
        text = MoneyToText(amount);
        return true;
    }
    return false;
}

// ---- Page 2 ------------------------------------------------------------------------

void TeKalkulatorStopyRzeczywistej::ShowPage2()
{
    WithinMoneyRange([this] { FillSchedule(); });
}

void TeKalkulatorStopyRzeczywistej::FillSchedule()
{
    ReadInputs();
    // Parts left from page 1 belong to independent instalments only and must not enter another
    // kind of schedule. Clearing them also means that edits made there are lost once another kind
    // has been computed.
    if (Kredyt.Rodzaj != rrNiezalezne)
        Kredyt.Kapital.clear();
    Kredyt.ComputePage2();
    const auto &rows = Kredyt.Harmonogram;
    const int n = int(rows.size());
    sgOdsetki->setVisible(Kredyt.Obliczony);
    sgOdsetki->BeginUpdate();
    sgOdsetki->SetRowCount(n + 2);
    // rem counts down by each principal part while the two sums grow. Starting from 1000 with
    // parts of 600 and 400, the last column shows 400 in the first row and is empty in the second,
    // where nothing above zero remains.
    Money sumK, sumO, rem = Kredyt.A;
    for (int i = 0; i < n; ++i) {
        const TRataStopy &r = rows[size_t(i)];
        const int row = i + 1;
        sumK += r.Kapital;
        sumO += r.Odsetki;
        rem -= r.Kapital;
        sgOdsetki->SetCell(row, 0, RealRateRight(QString::number(row)));
        sgOdsetki->SetCell(row, 1, RealRateRight(FormatDateSystem(r.Data)));
        sgOdsetki->SetCell(row, 2, RealRateRight(MoneyTextOrEmpty(r.Kapital)));
        sgOdsetki->SetCell(row, 3, RealRateRight(MoneyTextOrEmpty(r.Odsetki)));
        sgOdsetki->SetCell(row, 4, RealRateRight(MoneyTextOrEmpty(r.Kapital + r.Odsetki)));
        sgOdsetki->SetCell(row, 5, RealRateRight(rem > Money() ? MoneyTextOrEmpty(rem) : QString()));
    }
    // Data fills rows 1 to n, so n + 1 is the footer. Its first and last cells are written as
    // empty to remove text left from a longer schedule.
    const int total = n + 1;
    sgOdsetki->SetCell(total, 0, QString());
    sgOdsetki->SetCell(total, 1, RealRateRight(QStringLiteral("Razem")));
    sgOdsetki->SetCell(total, 2, RealRateRight(MoneyToText(sumK)));
    sgOdsetki->SetCell(total, 3, RealRateRight(MoneyToText(sumO)));
    sgOdsetki->SetCell(total, 4, RealRateRight(MoneyToText(sumK + sumO)));
    sgOdsetki->SetCell(total, 5, QString());
    sgOdsetki->EndUpdate();
    // Description reads these two captions later, so they have to be set before it is called.
    lbKosztCalkowity->SetCaption(MoneyToText(Kredyt.TotalCost()));
    lbKosztCalkProc->SetCaption(PercentPlainText(Kredyt.CostPercent()));
}

// ---- Page 3 ------------------------------------------------------------------------

void TeKalkulatorStopyRzeczywistej::ShowPage3()
{
    // From the inputs as they stand (page 1's edits kept for independent instalments).
    ShowPage2();
    // Relies on the schedule ShowPage2 has just computed. An empty result means no rate was found,
    // and a message takes its place.
    const std::optional<Money> rate = Kredyt.RealRate();
    // The rate is a fraction in ten-thousandths, and multiplying its units by 100 turns it into
    // percent: 0,1234 is 1234 units, which become 123400, or 12,34.
    if (rate)
        lbStopaRzeczywista->SetCaption(PercentPlainText(Money::FromUnits(rate->Units() * 100)));
    else
        lbStopaRzeczywista->SetCaption(NoRealRateMessage);
    // Comes last because Description reads the rate caption set above. Escaping goes before the
    // line breaks are replaced; the other way round the <br> tags would be escaped and shown as
    // text.
    lbOpis->SetCaption(EscapeMarkup(Description()).replace(kCrLfText, QStringLiteral("<br>")));
}

// Takes its values from the boxes and captions, not from Kredyt, so the text agrees with the
// screen down to the number format. It is plain text with line breaks, and callers that need
// markup must escape it.
QString TeKalkulatorStopyRzeczywistej::Description() const
{
    const QStringList lines = {
        QStringLiteral(u"Suma kredytu: ") + ceKredytKwota->text(),
        QStringLiteral(u"Oprocentowanie stałe: ") + ceKredytProcent->text(),
        lbKredytProcEf->Caption() + QStringLiteral(", ") + lbKredytProcMc->Caption(),
        QStringLiteral(u"Prowizja: ") + ceProwizja->text() + QStringLiteral(" - ") + lbProwizja->Caption(),
        QStringLiteral(u"Opłaty dodatkowe: ") + ceOplata->text(),
        QStringLiteral("-"),
        QStringLiteral(u"Ilość rat: ") + ceKredytIloscRat->text() + QStringLiteral(" - ") + lbKredytIloscRat->Caption(),
        QStringLiteral(u"Dzień udzielenia kredytu: ") + deKredytData->text(),
        QStringLiteral(u"Pierwsza spłata: ") + eDataSplaty->text(),
        QString(),
        QStringLiteral(u"Obliczona stopa rzeczywista: ") + lbStopaRzeczywista->Caption(),
        QStringLiteral(u"Całkowity koszt kredytu: ") + lbKosztCalkowity->Caption() + QStringLiteral(", ") +
            lbKosztCalkProc->Caption(),
    };
    return lines.join(kCrLfText);
}

// Writes the schedule grid as text, one line per row with tabs between cells, title row and totals
// included. A heading line comes first, and Drukujharmonogram1Click counts on it being there.
QString TeKalkulatorStopyRzeczywistej::HarmonogramText() const
{
    QString text = QStringLiteral(u"Harmonogram spłat kredytu:") + kCrLfText;
    for (int r = 0; r < sgOdsetki->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sgOdsetki->ColCount(); ++c)
            cells << sgOdsetki->PlainCell(r, c);
        text += cells.join(QLatin1Char('\t')) + kCrLfText;
    }
    return text;
}

// ---- Outputs -----------------------------------------------------------------------

void TeKalkulatorStopyRzeczywistej::Drukujharmonogram1Click()
{
    QString text = HarmonogramText();
    // The tabs become the table's column separators, each followed by a mark that aligns the next
    // cell to the right; the first column gets no mark.
    text.replace(QLatin1Char('\t'), QStringLiteral("|<right>"));
    // Each line ends with a line break, so the split leaves an empty piece at the end, which is
    // skipped. The heading line is then removed, because the title goes to the printout through
    // the settings.
    QStringList rows = text.split(kCrLfText, Qt::SkipEmptyParts);
    if (!rows.isEmpty())
        rows.removeFirst();
    TTableSettings settings;
    settings.TopText = Description();
    settings.Title = QStringLiteral(u"Harmonogram spłat");
    settings.AutosizeColumn = 5;
    PrintTable(nullptr, TPrintKind::Tabela, rows, QStringLiteral(u"Harmonogram spłat"), settings);
}

void TeKalkulatorStopyRzeczywistej::Drukujinformacj1Click()
{
    PrintMarkupEx(nullptr, TPrintKind::Wydruk, QStringLiteral(u"Informacje o kredycie"), Description(), nullptr, -1, 0, 0);
}

void TeKalkulatorStopyRzeczywistej::Kopiujdoschowka1Click() { CopyTextToClipboard(Description() + kCrLfText + HarmonogramText()); }

void TeKalkulatorStopyRzeczywistej::Zachowajdoplikutekstowego1Click()
{
    const QString fileName = AskSaveFileName(QStringLiteral(u"Gdzie zapisać informacje?"),
                                             ProgramFolder() + QStringLiteral("kredyt.txt"),
                                             QStringLiteral(u"Pliki tekstowe|*.txt|Wszystkie pliki|*.*"));
    // An empty name means no file was chosen, and nothing is written.
    if (!fileName.isEmpty())
        SaveTextFile(fileName, Description() + kCrLfText + HarmonogramText());
}

void TeKalkulatorStopyRzeczywistej::Wylijmailem1Click(bool onlyInfo)
{
    // The box opens with the last address used. InputBoxConfirmed is shared state that tells how
    // the box was closed, so it is tested right after the call, before another box can change it.
    QString address = g_lastMailAddress;
    InputBoxText(QStringLiteral(u"Komu wysłać mailem?"), QStringLiteral(u"Podaj adres:"), g_lastMailAddress, address);
    if (!InputBoxConfirmed)
        return;
    address = address.trimmed();
    // The address is trimmed first, so spaces around a pasted address do not cause a refusal.
    if (!IsValidEmail(address))
        RaiseError(QStringLiteral(u"Nie podano poprawnego adresu e-mail!") + kCrLfText + address);
    // Remembered only after the check, so a mistyped address does not replace the last good one.
    g_lastMailAddress = address;
    const QString body = onlyInfo ? Description() : Description() + kCrLfText + HarmonogramText();
    ShellCommands().SendMail(address, address, QStringLiteral("Kredyt"), body, QString());
}

void TeKalkulatorStopyRzeczywistej::Ustawieniaopcjidruku1Click() { DocumentsServices().ShowPrintSettings(); }

// ---- Entry points ------------------------------------------------------------------

bool ShowRealRateCalculator()
{
    // The form has a single owner here and is freed even if ShowModal raises an error. How it was
    // closed is not used.
    std::unique_ptr<TeKalkulatorStopyRzeczywistej> form(CreateForm<TeKalkulatorStopyRzeczywistej>());
    form->ShowModal();
    return false;
}

void RegisterKalkulatorStopyRzeczywistej()
{
    ShellCommands().RealRateCalculator.Register([] { return ShowRealRateCalculator(); });
    RegisterNewDocumentForm(22, FormClassOf<TeKalkulatorStopyRzeczywistej>());
}
