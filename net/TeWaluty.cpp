/*
 * Shows exchange rate tables in a grid and lets the user pick, find, print and chart them, make
 * one current or download more. FormShow is the common refresh: it rebuilds m_entries and the
 * combo box, selects the current table and loads it through ShowSelectedTable. The combo box index
 * is also the index into m_entries, so the two have to be filled together. ShowSelectedTable
 * leaves the loaded rates, name and day in m_shown, m_shownName and m_shownDay, which the
 * set-as-current command then uses. Commands that change the stored rates end with FormShow so
 * that list and grid follow.
 */
#include "net/TeWaluty.h"

#include "core/Currencies.h"
#include "core/DateParse.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "net/VqxDownloadFile.h"
#include "printing/SChart.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/GlyphStore.h"
#include "ui/HtmlComboBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace {

// The four currencies of the chart and their series names.
const int kChartRows[4] = {22, 20, 16, 17};
// Entry s names the series that takes its rates from kChartRows[s], so both arrays have to keep
// the same order: s = 2 pairs currency row 20 with the USD name.
const char16_t *const kChartNames[4] = {u"EUR: euro", u"GBP: funt brytyjski", u"USD: dolar amerykański",
                                        u"CHF: frank szwajcarski"};

// Makes one command of the left panel. The parent owns the label by Qt's rules, so nothing here
// deletes it, and findChild can reach it by its object name. That name goes through fromLatin1, so
// it has to stay within Latin-1, unlike the caption.
TvqxClickableLabel *commandLabel(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetTextAndGlyph(caption, glyph);
    label->SetHover(true);
    label->SetInnerBorder(4);
    SetAlign(label, alTop);
    return label;
}

} // namespace

// Builds the widgets first and connects the handlers last, because the handlers use members such
// as ch and sg, plain pointers that hold no value until they are set here. No rates are loaded
// yet: that waits for the first show event.
TeWaluty::TeWaluty(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Kursy walut"));
    resize(760, 560);

    // The commands on the left.
    vqxPanel1 = new TvqxPanel(this, alLeft);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    vqxPanel1->resize(190, 500);
    bAktualizuj = commandLabel(vqxPanel1, "bAktualizuj", QStringLiteral("Pobierz aktualne kursy"), b_WWW);
    bZnajdz = commandLabel(vqxPanel1, "bZnajdz", QStringLiteral(u"Znajdź tabelę"), b_None);
    bPokazWykres = commandLabel(vqxPanel1, "bPokazWykres", QStringLiteral("Wykres z 30 dni"), b_Wykres);
    bDrukuj = commandLabel(vqxPanel1, "bDrukuj", QStringLiteral("Drukuj tabel\u0119"), b_None);
    bKalkulator = commandLabel(vqxPanel1, "bKalkulator", QStringLiteral("Kalkulator walutowy"), b_None);
    bUzupelnijArchiwum =
        commandLabel(vqxPanel1, "bUzupelnijArchiwum", QStringLiteral(u"Uzupełnij archiwum kursów"), b_None);
    vqxClickableLabel1 = new TvqxClickableLabel(vqxPanel1);
    vqxClickableLabel1->setObjectName(QStringLiteral("vqxClickableLabel1"));
    vqxClickableLabel1->SetWordWrap(true);
    vqxClickableLabel1->SetInnerBorder(4);
    vqxClickableLabel1->SetCaption(QStringLiteral(u"Średnie kursy walut ogłaszane przez NBP w dni robocze."));
    SetAlign(vqxClickableLabel1, alTop);

    pMain = new TvqxPanel(this, alClient);
    pMain->setObjectName(QStringLiteral("pMain"));

    // The table chooser and the shown table's name.
    vqxPanel2 = new TvqxPanel(pMain, alTop);
    vqxPanel2->setObjectName(QStringLiteral("vqxPanel2"));
    vqxPanel2->setFixedHeight(30);
    cbTabele = new TvqxHTMLComboBox(vqxPanel2);
    cbTabele->setObjectName(QStringLiteral("cbTabele"));
    SetAlign(cbTabele, alClient);
    lbNazwaTabeli = new TvqxClickableLabel(pMain);
    lbNazwaTabeli->setObjectName(QStringLiteral("lbNazwaTabeli"));
    lbNazwaTabeli->SetHtmlAware(true);
    lbNazwaTabeli->SetBoldRight(true);
    lbNazwaTabeli->SetInnerBorder(4);
    SetAlign(lbNazwaTabeli, alTop);
    lbUstawTabeleJakoBiezaca = new TvqxClickableLabel(pMain);
    lbUstawTabeleJakoBiezaca->setObjectName(QStringLiteral("lbUstawTabeleJakoBiezaca"));
    lbUstawTabeleJakoBiezaca->SetCaption(QStringLiteral(u"Ustaw tę tabelę jako bieżącą"));
    lbUstawTabeleJakoBiezaca->SetHover(true);
    lbUstawTabeleJakoBiezaca->SetInnerBorder(4);
    SetAlign(lbUstawTabeleJakoBiezaca, alTop);

    // The chart under the grid, hidden until asked for.
    pWykres = new TvqxPanel(pMain, alBottom);
    pWykres->setObjectName(QStringLiteral("pWykres"));
    pWykres->resize(500, 240);
    vqxPanel3 = new TvqxPanel(pWykres, alTop);
    vqxPanel3->setObjectName(QStringLiteral("vqxPanel3"));
    vqxPanel3->setFixedHeight(26);
    rbWykresLiniowy = new QRadioButton(QStringLiteral("liniowy"), vqxPanel3);
    rbWykresLiniowy->setObjectName(QStringLiteral("rbWykresLiniowy"));
    // Checked before the toggled signal is connected further down, so this does not call the
    // handler while ch is still unset. It agrees with the ckLine kind the chart starts with.
    rbWykresLiniowy->setChecked(true);
    SetAlign(rbWykresLiniowy, alLeft);
    rbWykresSlupkowy = new QRadioButton(QStringLiteral(u"słupkowy"), vqxPanel3);
    rbWykresSlupkowy->setObjectName(QStringLiteral("rbWykresSlupkowy"));
    SetAlign(rbWykresSlupkowy, alLeft);
    ch = new TSChart(pWykres);
    ch->setObjectName(QStringLiteral("ch"));
    ch->SetKind(ckLine);
    ch->SetChart3D(false);
    ch->SetLineWidth(2);
    // Thirty labels of a day and its table do not fit under the axis: they
    // show in the hint of each point.
    ch->SetXAxis(aoTick | aoGrid);
    ch->SetHintOptions(hoSeries | hoPoint | hoValue | hoFocus);
    ch->SetShowHint(true);
    SetAlign(ch, alClient);
    pWykres->setVisible(false);

    sg = new TVqxGrid(pMain);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(5);

    const auto on = [](TvqxClickableLabel *label, auto handler) { label->SetOnClick(handler); };
    on(bAktualizuj, [this] { bAktualizujClick(); });
    on(bZnajdz, [this] { bZnajdzClick(); });
    on(bPokazWykres, [this] { bPokazWykresClick(); });
    on(bDrukuj, [this] { bDrukujClick(); });
    on(bKalkulator, [this] { bKalkulatorClick(); });
    on(bUzupelnijArchiwum, [this] { bUzupelnijArchiwumClick(); });
    on(lbUstawTabeleJakoBiezaca, [this] { lbUstawTabeleJakoBiezacaClick(); });
    // Qt emits activated for the user's choice and not when code sets the index, so code that
    // selects an entry has to call ShowSelectedTable itself. Qt does not support exceptions
    // leaving a slot; keep such calls inside GuardedCall.
    connect(cbTabele, &QComboBox::activated, this, [this] { GuardedCall([this] { cbTabeleChange(); }); });
    // Radio buttons with the same parent exclude each other in Qt, so choosing rbWykresSlupkowy
    // toggles this one too and a single connection covers both.
    connect(rbWykresLiniowy, &QRadioButton::toggled, this,
            [this] { GuardedCall([this] { rbWykresLiniowyClick(); }); });
}

// Reloads on each show event, which picks up rates changed while the form was hidden; a table
// chosen earlier gives way to the current one.
void TeWaluty::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { FormShow(); });
}

void TeWaluty::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Qt holds back the resize event of a hidden widget until it is about to be shown, so sg is
    // set by the time this runs, although the constructor resizes the form before creating it.
    GuardedCall([this] { FitGridColumns(sg, 3, true, false); });
}

void TeWaluty::FormShow()
{
    // The list has to come first: ShowSelectedTable reads both the selected index and m_entries.
    RefreshTableList();
    ShowSelectedTable();
}

void TeWaluty::RefreshTableList()
{
    FillRateTableList(m_entries, true);
    QStringList texts;
    for (const TRateTableEntry &entry : m_entries)
        texts.append(entry.Text);
    cbTabele->SetItems(texts);
    // Stays 0 when no entry carries the current table's name, so the first entry is selected then.
    // The comparison ignores case and the first match wins.
    int index = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].Text.compare(CurrentRatesTableName, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    cbTabele->SetItemIndex(index);
}

// Follows the same order as ShowSelectedTable, but gives 0 for the current table where that method
// takes LatestRatesDate. bPokazWykresClick turns this 0 into today.
TDateTime TeWaluty::SelectedDay() const
{
    const int index = cbTabele->ItemIndex();
    if (index < 0 || index >= m_entries.size())
        return 0;
    if (m_entries[index].Day != 0)
        return m_entries[index].Day;
    TDateTime date = 0;
    const QString hidden = TextBetweenMarkers(m_entries[index].Text);
    if (!hidden.isEmpty() && TryParseDateText(hidden, date))
        return date;
    return 0;
}

void TeWaluty::cbTabeleChange() { ShowSelectedTable(); }

// Loads the selected entry from one of three sources and redraws the grid. An entry with a Day
// goes to LoadRatesOfDay, one with a readable date between its text's markers goes to
// LoadArchiveRates, and anything else, an unreadable date included, shows CurrentRates. Each
// branch also sets m_shownDay, which making the table current depends on.
void TeWaluty::ShowSelectedTable()
{
    // The old table is dropped before loading, so that none of its rates can remain if the load
    // fills in less.
    m_shown.Clear();
    m_shownName.clear();
    m_shownDay = 0;
    const int index = cbTabele->ItemIndex();
    // An index outside the list gives a default-built entry instead of a read past the end of
    // m_entries.
    const TRateTableEntry entry = index >= 0 && index < m_entries.size() ? m_entries[index] : TRateTableEntry();
    const QString hidden = TextBetweenMarkers(entry.Text);
    TDateTime date = 0;
    if (entry.Day != 0) {
        m_shownDay = entry.Day;
        LoadRatesOfDay(m_shown, m_shownName, entry.Day);
    } else if (!hidden.isEmpty() && TryParseDateText(hidden, date)) {
        m_shownDay = date;
        LoadArchiveRates(m_shown, m_shownName, date);
    } else {
        m_shown = CurrentRates;
        m_shownName = CurrentRatesTableName;
        m_shownDay = LatestRatesDate;
    }
    if (m_shownName == CurrentRatesTableName)
        lbNazwaTabeli->SetCaption(QStringLiteral(u"Wyświetlona tabela:|ta tabela jest bieżącą w programie") + kCrLfText +
                                  CurrentRatesTableName);
    else
        lbNazwaTabeli->SetCaption(QStringLiteral(u"Wyświetlona tabela:|Bieżąca tabela w programie") + kCrLfText +
                                  m_shownName + QStringLiteral("|") + CurrentRatesTableName);

    PrepareGrid(sg, 24, false);
    sg->SetColCount(5);
    const QString titles[5] = {QStringLiteral("Jedn."), QStringLiteral("Kod"), QStringLiteral(u"Kurs średni"),
                               QStringLiteral("Waluta"), QStringLiteral(u"Za 1 zł")};
    for (int col = 0; col < 5; ++col)
        sg->SetCell(0, col, titles[col]);
    // Grid row 0 holds the titles, so currency i goes to row i + 1. Its row in the rates table,
    // kMainCurrencies[i], is kept as the marker of the grid row.
    for (int i = 0; i < 24; ++i) {
        const int row = kMainCurrencies[i];
        const TDefinicjaWaluty &c = CurrencyDefinition(row);
        const Money rate = m_shown[row];
        sg->SetRowMarker(i + 1, row);
        sg->SetCell(i + 1, 0, QStringLiteral("<p align=\"alRight\"></>") + QString::number(c.Jednostki));
        sg->SetCell(i + 1, 1, QStringLiteral("<b></>") + c.Kod);
        sg->SetCell(i + 1, 3, c.Nazwa);
        // With a zero rate both rate cells stay blank and the division by the rate is skipped.
        if (rate != Money()) {
            sg->SetCell(i + 1, 2, QStringLiteral("<b></><p align=\"alRight\"></>") + FormatSafe(u"%.04f", {rate.Value()}));
            sg->SetCell(i + 1, 4, QStringLiteral("<p align=\"alRight\"></>") +
                                      FormatSafe(u"%.4g", {1.0 / double(rate.Value())}));
        }
    }
    FinishGridNoTotals(sg, true, nullptr);
    FitGridColumns(sg, 3, true, false);
    // The chart was drawn for the day selected before, so it stays hidden until bPokazWykresClick
    // fills it again.
    pWykres->setVisible(false);
}

void TeWaluty::bAktualizujClick()
{
    // When UpdateRatesAndReport returns false, the selection and the grid stay as they were.
    if (UpdateRatesAndReport())
        FormShow();
}

void TeWaluty::lbUstawTabeleJakoBiezacaClick()
{
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić tę tabelę jako bieżącą?") + kCrLfText +
                                 QStringLiteral(u"Aktualna tabela zostanie zachowana i będzie można do niej wrócić.") +
                                 kCrLfText + m_shownName))
        return;
    // The day is 0 when the current table is shown and LatestRatesDate is 0; a table without a day
    // is not made current.
    if (m_shownDay == 0)
        return;
    MakeRatesTableCurrent(m_shown, m_shownName, m_shownDay);
    FormShow();
}

void TeWaluty::bDrukujClick()
{
    PrintGrid(sg, QStringLiteral(u"Tabela średnich kursów walut"), EscapeMarkup(CurrentRatesTableName), false);
}

// Searches the entries already in the list and downloads nothing. The day has to be a working day
// from 31 December 2003 on; the comparison is strict, so that day itself passes it.
void TeWaluty::bZnajdzClick()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Znajdź tabelę");
    request.DateCaption = QStringLiteral(u"Tabela na jaki dzień");
    request.Date = Today();
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    const TDateTime day = DateOnly(answer.Date);
    if (day < EncodeDate(2003, 12, 31))
        RaiseError(QStringLiteral(u"W programie zapisano kursy walut od 31 grudnia 2003."));
    if (!IsWorkingDay(day))
        RaiseError(QStringLiteral(u"Tabele kursów walut ogłaszane są tylko w dni robocze.") + kCrLfText +
                   FormatDateFull(day) + QStringLiteral(u" to nie był dzień roboczy."));
    // An entry is found by the start of its text, so this relies on the list texts beginning with
    // the day in the form FormatDateIso gives.
    const QString prefix = FormatDateIso(day);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].Text.startsWith(prefix)) {
            cbTabele->SetItemIndex(i);
            ShowSelectedTable();
            return;
        }
    }
    RaiseError(QStringLiteral(u"Nie znalazłem tabeli kursów walut na ") + FormatDateFull(day) + kCrLfText +
               QStringLiteral(u"Jeśli jeszcze nie uzupełniłeś kursów walut, zrób to jak najszybciej."));
}

void TeWaluty::bKalkulatorClick() { ShellCommands().CurrencyCalculator(); }

void TeWaluty::bPokazWykresClick()
{
    TDateTime day = SelectedDay();
    if (day == 0)
        day = Today();
    pWykres->setVisible(day > 0 && day <= Today());
    // The chart takes half of the table's place.
    pWykres->setFixedHeight(qMax(240, pMain->height() / 2));
    if (day < Today() - 7)
        day -= 7;
    // The chart numbers its series and points from 1 while the arrays here start at 0, hence s + 1
    // below.
    ch->SetNSeries(4);
    ch->SetNPoint(30);
    ch->Clear(0);
    for (int s = 0; s < 4; ++s)
        ch->SetSeriesName(s + 1, QString::fromUtf16(kChartNames[s]));
    for (int i = 1; i <= 30; ++i) {
        // The last point, i = 30, falls on day itself and the first, i = 1, on day - 29.
        const TDateTime pointDay = day - 30 + i;
        QString tableName;
        for (int s = 0; s < 4; ++s)
            ch->SetValue(s + 1, i, double(RateOfDay(tableName, kChartRows[s], pointDay).Value()));
        // tableName holds what the last of the four RateOfDay calls left in it, so one table name
        // stands for all four series of the day.
        ch->SetPointLabel(i, FormatDateTime(u"d mmm", pointDay) + QStringLiteral(" ") + tableName);
    }
}

// Runs when the button is switched on and when it is switched off, so it reads the state.
void TeWaluty::rbWykresLiniowyClick() { ch->SetKind(rbWykresLiniowy->isChecked() ? ckLine : ckBar); }

void TeWaluty::bUzupelnijArchiwumClick()
{
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy chcesz pobrać wszystkie tabele kursów średnich za ostatnie 365 dni?")))
        return;
    EnsureOnline();
    // Read once, so that the base of the progress count does not move if the download runs past
    // midnight.
    const TDateTime today = Today();
    const TRatesArchiveFill fill = FillRatesArchive([today](TDateTime day) {
        // Progress counts from 365 days ago: a day 300 days back gives 365 - 300 = 65 of 365.
        UiHooks().ShowProgress(int(day - (today - 365)), 365,
                               FormatDateFull(day) + QStringLiteral(" - trwa pobieranie danych"));
    });
    UiHooks().ClearProgress();
    UiHooks().MessageDialog(QStringLiteral(u"%Zakończyłem pobieranie plików.") + kCrLfText +
                            QStringLiteral(u"Ilość dni roboczych: ") + QString::number(fill.WorkingDays) + kCrLfText +
                            QStringLiteral(u"Ilość pobranych plików: ") + QString::number(fill.Files) + kCrLfText +
                            QStringLiteral(u"Ilość nowych tabel wprowadzonych do programu: ") +
                            QString::number(fill.NewTables));
    FormShow();
}

void RegisterTeWaluty() { RegisterModuleForm(240, FormClassOf<TeWaluty>()); }
