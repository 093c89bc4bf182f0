/*
 * Prints sheets of address labels on A4 and runs the wizard that gathers the addresses and the
 * sheet layout. The wizard fills its grid from a party list, from texts or from a saved file, and
 * from then on the grid is the single source: counting, previewing and printing all read its cells
 * again. Lengths are held in 0.1 mm and become device units only when a label is placed. One
 * function builds a label's markup, and its empty result means "no label", so the address counts
 * and the printout agree. Cancelled dialogs and failures leave by raising, which the guarded slots
 * are there to receive.
 */
#include "contacts/NalepkiAdresowe.h"

#include "contacts/WybierzKontrahentow.h"
#include "core/Cp1250.h"
#include "core/Dane.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "platform/ProgramFolder.h"
#include "app/PrintEngine.h"
#include "app/PrintMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/DialogSeam.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>

#include <cmath>

namespace {

const QString kFileFilter = QStringLiteral("Pliki tekstowe|*.txt");

// Tabs and line breaks separate cells and rows in the file, so none may remain inside a cell. The
// CR LF pair is replaced first so that it becomes one blank; the loop alone would make two.
QString cellForFile(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : text)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

// Converts millimetres to whole tenths; adding 0.5 before the floor absorbs the binary error of
// values such as 2.3, which gives 23.
int tenths(double mm) { return int(std::floor(mm * 10 + 0.5)); }

} // namespace

// ---- Geometry -------------------------------------------------------------------

int TLabelSheet::LabelWidth() const { return Cols > 0 ? (2100 - Left - (Cols - 1) * GapX) / Cols : 0; }
// The top margin and the gaps between rows are taken off once and the rest is shared out. With 8
// rows and no margins 2970 / 8 gives 371, that is 37.1 mm; the division drops the remainder, so
// the labels never run past the bottom edge. Zero rows give 0 instead of a division by zero.
int TLabelSheet::LabelHeight() const { return Rows > 0 ? (2970 - Top - (Rows - 1) * GapY) / Rows : 0; }

// Rounds up to whole sheets: 10 addresses in 3 copies on sheets of 24 give (30 + 23) / 24 = 2.
// Copies below 1 count as 1, as in the printing, and a sheet without labels gives 0.
int TLabelSheet::Sheets(int addresses) const
{
    const int per = PerSheet();
    if (per <= 0)
        return 0;
    const int all = addresses * std::max(Copies, 1);
    return (all + per - 1) / per;
}

QString TLabelSheet::SizeText() const
{
    return Format(u"%.1n x %.1n mm", {LabelWidth() / 10.0, LabelHeight() / 10.0});
}

// Builds the lines name, company, street, then postal code with town, and puts the note above
// them. The name line is left out when both names are empty, whereas the company and street lines
// keep their line breaks even when empty.
QString LabelMarkup(const QStringList &row, int i, int j, int n, const TLabelStyle &style)
{
    // A row may have fewer cells than there are columns; the absent ones read as empty. Trimming
    // makes a cell of blanks count as empty too.
    auto cell = [&row](int col) { return col < row.size() ? row.at(col).trimmed() : QString(); };
    bool any = false;
    // ID, group and form of address are not tested, so a row that has only these takes no label,
    // while a row with nothing but a note does.
    for (int col = lcImie; col <= lcUwagi; ++col)
        any = any || !cell(col).isEmpty();
    if (!any)
        return QString();
    QString text;
    if (!cell(lcImie).isEmpty() || !cell(lcNazwisko).isEmpty()) {
        if (!cell(lcZwrot).isEmpty())
            text += EscapeMarkup(cell(lcZwrot)) + u' ';
        text += EscapeMarkup(cell(lcImie)) + u' ' + EscapeMarkup(cell(lcNazwisko)) + QStringLiteral("<br>");
    }
    text += EscapeMarkup(cell(lcFirma)) + QStringLiteral("<br>") + EscapeMarkup(cell(lcAdres)) +
            QStringLiteral("<br>");
    // The tag can stay open because postal code and town are the last text of the label.
    if (style.Bold)
        text += QStringLiteral("<b>");
    // Upper-casing comes before escaping so that it changes only the town's own letters and not
    // the markup escapes.
    const QString town = style.TownUpper ? UpperText(cell(lcMiasto)) : cell(lcMiasto);
    text += EscapeMarkup(cell(lcKod)) + u' ' + EscapeMarkup(town);
    QString note = cell(lcUwagi);
    // Row 5 with the note "pilne" gives "5 pilne" for a single copy, and "5 2/3 pilne" for the
    // second of three copies.
    if (style.Numbered)
        note = n < 2 ? FormatSafe(u"%d %s", {i, note}) : FormatSafe(u"%d %d/%d %s", {i, j, n, note});
    // A numbered label without a note ends in a blank after the number, which is removed here.
    // Without numbering an empty note stays empty and adds no line.
    note = note.trimmed();
    // The note is set in its own font; the second font tag switches back before the address
    // begins.
    if (!note.isEmpty())
        text = QStringLiteral("<opisfont>") + EscapeMarkup(note) + QStringLiteral("<br><okienkofont>") + text;
    return text;
}

// Works in two passes: the first builds the markup and finds the last row that takes a label, the
// second places the labels row by row across the sheet. Rows without markup use up no position, so
// the labels follow each other without holes.
bool PrintAddressLabels(const QList<QStringList> &rows, const TLabelSheet &sheet, const TLabelStyle &style,
                        const QString &title)
{
    const int copies = std::max(sheet.Copies, 1);
    const int width = sheet.LabelWidth(), height = sheet.LabelHeight();
    // The markup of each address (the empty ones take no label), and the last
    // one that does: its last copy ends the run without a new page.
    QStringList texts;
    int last = -1;
    for (int i = 0; i < rows.size(); ++i) {
        // The number is the row's place in the grid, counting empty rows: if row 2 is empty, the
        // labels are numbered 1 and 3.
        texts.append(LabelMarkup(rows.at(i), i + 1, 1, copies, style));
        if (!texts.last().isEmpty())
            last = i;
    }
    // The label sizes are worked out for an upright sheet of 210 x 297 mm, so portrait is set
    // before the document begins.
    SetPrinterLandscape(false);
    TOpenPrintout open;
    if (!BeginPrintDocument(nullptr, TPrintKind::NalepkiAdresowe, title))
        return false;
    const TOpcje &o = Opcje();
    int col = 1, row = 1;
    for (int i = 0; i <= last; ++i) {
        if (texts.at(i).isEmpty())
            continue;
        for (int j = 1; j <= copies; ++j) {
            const TDeviceRect &page = PrintState().PaperRect;
            // Position from the sheet's left edge in 0.1 mm. With a left margin of 50, gaps of 20
            // and 3 columns the width is (2100 - 50 - 40) / 3 = 670, so column 2 starts at 690 +
            // 50 = 740 and column 3 at 1430, ending exactly at 2100.
            const int left = (col - 1) * (sheet.GapX + width) + sheet.Left;
            const int top = (row - 1) * (sheet.GapY + height) + sheet.Top;
            // The text area ends 30 units, that is 3 mm, before the label's right edge, so long
            // lines keep clear of the neighbouring label. The step to the next column still uses
            // the full width.
            TDeviceRect r{page.Left + MmToDeviceX(left), page.Top + MmToDeviceY(top),
                          page.Left + MmToDeviceX(left + width - 30), page.Top + MmToDeviceY(top + height)};
            // The rectangle is cut to the paper, since rounding to device units can push an edge
            // just outside it.
            r.Left = std::max(r.Left, page.Left);
            r.Top = std::max(r.Top, page.Top);
            r.Right = std::min(r.Right, page.Right);
            r.Bottom = std::min(r.Bottom, page.Bottom);
            // Copies differ only in their "j/n" number, so without numbering the markup of the
            // first pass serves for each copy.
            const QString markup =
                j == 1 || !style.Numbered ? texts.at(i) : LabelMarkup(rows.at(i), i + 1, j, copies, style);
            QSize size;
            DrawMarkupInRect(markup, r, &o.OkienkoFont, -1, style.Centred ? 1 : 0, size);
            // This leaves the loop over the copies; the outer loop ends by itself because i is
            // already the last row. Stopping before the position advances keeps a run that exactly
            // fills a sheet from ending in a blank page.
            if (i == last && j == copies)
                break;
            // Moves on by column, then row, then sheet. With 3 x 8 labels, the step after the 24th
            // makes the column 4 and the row 9, so both return to 1 on a new page.
            if (++col > sheet.Cols) {
                col = 1;
                if (++row > sheet.Rows) {
                    row = 1;
                    NewPrintPage();
                }
            }
        }
    }
    EndPrintDocument();
    return PrintState().Printed;
}

// ---- The address-list file -------------------------------------------------------

void SaveAddressGrid(const TVqxGrid &grid, const QString &fileName)
{
    QStringList lines;
    const int first = grid.Model().FirstBodyRow(), lastRow = grid.Model().LastBodyRow();
    for (int r = first; r <= lastRow; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells.append(cellForFile(grid.Cell(r, c)));
        lines.append(cells.join(u'\t'));
    }
    SaveTextFile(fileName, lines.join(QStringLiteral("\r\n")));
}

void LoadAddressGrid(TVqxGrid &grid, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku ") + fileName);
    // readAll cannot report a failure through its result, so the error state is checked
    // afterwards; otherwise a partly read file would replace the grid's rows.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku ") + fileName);
    QString text = DecodeCp1250(bytes);
    // Both CR LF and plain LF files are accepted.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A line break at the end of the file would otherwise add an empty row. An empty file also
    // splits into one empty line, so it yields no rows at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Everything was read: now the grid changes.
    const int fixed = grid.FixedRows();
    grid.BeginUpdate();
    // The row count includes the fixed title rows and footers, so these are added to the number of
    // lines.
    grid.SetRowCount(fixed + int(lines.size()) + grid.FixedFooters());
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).split(u'\t');
        // The objects of the former rows do not belong to the loaded texts, so the link is
        // cleared.
        grid.SetRowObject(fixed + i, nullptr);
        // A line with fewer cells than the grid has columns fills the rest with empty text, which
        // also wipes old contents. Surplus cells are ignored.
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetCell(fixed + i, c, c < cells.size() ? cells.at(c) : QString());
    }
    grid.EndUpdate();
}

void SaveAddressGridAs(const TVqxGrid &grid)
{
    const QString file = UiHooks().AskSaveFileName(QStringLiteral(u"Zachowaj bazę danych"),
                                                   ProgramFolder() + QStringLiteral("adresy.txt"), kFileFilter);
    if (file.isEmpty())
        RaiseUserAbort();
    SaveAddressGrid(grid, file);
}

bool LoadAddressGridFrom(TVqxGrid &grid, const QString &title)
{
    const QString file =
        UiHooks().AskOpenFileName(title, ProgramFolder() + QStringLiteral("adresy.txt"), kFileFilter);
    if (file.isEmpty())
        RaiseUserAbort();
    LoadAddressGrid(grid, file);
    // Cancelling and read errors leave by raising, so a normal return means the rows were
    // replaced.
    return true;
}

void AddAddressListMenu(TVqxGrid &grid, QObject *context, std::function<void()> save, std::function<void()> load)
{
    auto *menu = new QMenu(&grid);
    QAction *saveItem = menu->addAction(QStringLiteral(u"Zachowaj listę adresów do pliku..."));
    saveItem->setObjectName(QStringLiteral("Zachowajlistadreswdopliku1"));
    QAction *loadItem = menu->addAction(QStringLiteral(u"Odczytaj listę z pliku..."));
    loadItem->setObjectName(QStringLiteral("Odczytajlistzpliku1"));
    // The callbacks are captured by value because the parameters are gone by the time a menu item
    // is chosen. Whatever they refer to must live as long as the menu.
    ConnectGuarded(saveItem, &QAction::triggered, context, [save] { save(); });
    ConnectGuarded(loadItem, &QAction::triggered, context, [load] { load(); });
    grid.SetPopupMenu(menu);
}

// ---- The wizard ------------------------------------------------------------------

namespace {

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    return l;
}

// One decimal matches the 0.1 mm unit of the sheet layout, so no entered digit is lost. The Polish
// locale gives a decimal comma.
QDoubleSpinBox *mmEdit(QWidget *parent, const char *name, double value)
{
    auto *e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    e->setDecimals(1);
    e->setRange(0, 200);
    e->setSingleStep(0.5);
    e->setSuffix(QStringLiteral(" mm"));
    e->setValue(value);
    return e;
}

QSpinBox *countEdit(QWidget *parent, const char *name, int value, int max)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The minimum of 1 keeps the rows, columns and copies coming from the form from being zero.
    e->setRange(1, max);
    e->setValue(value);
    return e;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The order must follow TLabelColumn, because the constructor reads the titles by column number up
// to lcCount.
const QStringList kLabelTitles = {QStringLiteral("ID"),     QStringLiteral("Grupa"),    QStringLiteral("Zwrot"),
                                  QStringLiteral(u"Imię"),  QStringLiteral("Nazwisko"), QStringLiteral("Firma"),
                                  QStringLiteral("Ulica"),  QStringLiteral("Kod"),      QStringLiteral("Miasto"),
                                  QStringLiteral("Uwagi")};

} // namespace

TeDrukowanieNalepekAdresowycH::TeDrukowanieNalepekAdresowycH(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Drukowanie nalepek adresowych"));
    resize(760, 480);
    new TDockLayout(this);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    bDalej = buttons.Next;
    bWstecz = buttons.Back;
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // Page 0: the addresses.
    QWidget *page = nb->AddPage(QStringLiteral(u"Adresy|Lista adresów do wydrukowania"));
    page->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(page);
    lbCount = new TvqxClickableLabel(page);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    SetAlign(lbCount, alBottom);
    sg = new TVqxGrid(page);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(lcCount);
    // One title row and one empty body row, so that an address can be typed in at once.
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    for (int c = 0; c < lcCount; ++c)
        sg->SetCell(0, c, kLabelTitles.at(c));
    sg->SetEditing(true);
    sg->SetOnClick([this] { sgClick(); });
    AddAddressListMenu(*sg, this, [this] { Zachowajlistadreswdopliku1Click(); },
                       [this] { Odczytajlistzpliku1Click(); });
    // Deleting rows in the grid changes the number of addresses, and with it the number of sheets.
    ConnectGuarded(&sg->Model(), &QAbstractItemModel::rowsRemoved, this, [this] { ceChange(); });

    // Page 1: the sheet.
    page = nb->AddPage(QStringLiteral(u"Nalepki|Układ nalepek na arkuszu A4"));
    page->setContentsMargins(12, 12, 12, 12);
    auto *grid = new QGridLayout(page);
    cbDrukarka = new QComboBox(page);
    cbDrukarka->setObjectName(QStringLiteral("cbDrukarka"));
    cePoziomo = countEdit(page, "cePoziomo", 3, 10);
    cePionowo = countEdit(page, "cePionowo", 8, 30);
    ePowtarzanie = countEdit(page, "ePowtarzanie", 1, 100);
    ceLewyMarg = mmEdit(page, "ceLewyMarg", 0);
    ceGornyMarg = mmEdit(page, "ceGornyMarg", 0);
    ceOdstepPoziomo = mmEdit(page, "ceOdstepPoziomo", 0);
    ceOdstepPionowo = mmEdit(page, "ceOdstepPionowo", 0);
    lbWymiar = new QLabel(page);
    lbWymiar->setObjectName(QStringLiteral("lbWymiar"));
    lbIleSzt = new QLabel(page);
    lbIleSzt->setObjectName(QStringLiteral("lbIleSzt"));
    lbIleAdresow = new QLabel(page);
    lbIleAdresow->setObjectName(QStringLiteral("lbIleAdresow"));
    lbIleArkuszy = new QLabel(page);
    lbIleArkuszy->setObjectName(QStringLiteral("lbIleArkuszy"));
    cbBold = check(page, "cbBold", QStringLiteral(u"Kod i miejscowość pogrubione"));
    cbNumerNalepki = check(page, "cbNumerNalepki", QStringLiteral(u"Numeruj nalepki"));
    cbDoSrodka = check(page, "cbDoSrodka", QStringLiteral(u"Adres na środku nalepki"));
    cbMiejscowoscWilelkimi = check(page, "cbMiejscowoscWilelkimi", QStringLiteral(u"Miejscowość wielkimi literami"));
    // r is the current layout row; it moves on with the last widget placed in each row.
    int r = 0;
    grid->addWidget(caption(page, QStringLiteral("Drukarka:")), r, 0);
    grid->addWidget(cbDrukarka, r++, 1, 1, 3);
    grid->addWidget(caption(page, QStringLiteral("Nalepek w poziomie:")), r, 0);
    grid->addWidget(cePoziomo, r, 1);
    grid->addWidget(caption(page, QStringLiteral("Nalepek w pionie:")), r, 2);
    grid->addWidget(cePionowo, r++, 3);
    grid->addWidget(caption(page, QStringLiteral("Lewy margines:")), r, 0);
    grid->addWidget(ceLewyMarg, r, 1);
    grid->addWidget(caption(page, QStringLiteral(u"Górny margines:")), r, 2);
    grid->addWidget(ceGornyMarg, r++, 3);
    grid->addWidget(caption(page, QStringLiteral(u"Odstęp w poziomie:")), r, 0);
    grid->addWidget(ceOdstepPoziomo, r, 1);
    grid->addWidget(caption(page, QStringLiteral(u"Odstęp w pionie:")), r, 2);
    grid->addWidget(ceOdstepPionowo, r++, 3);
    grid->addWidget(caption(page, QStringLiteral(u"Kopii każdego adresu:")), r, 0);
    grid->addWidget(ePowtarzanie, r++, 1);
    grid->addWidget(caption(page, QStringLiteral("Wymiar nalepki:")), r, 0);
    grid->addWidget(lbWymiar, r, 1);
    grid->addWidget(caption(page, QStringLiteral("Nalepek na arkuszu:")), r, 2);
    grid->addWidget(lbIleSzt, r++, 3);
    grid->addWidget(caption(page, QStringLiteral(u"Adresów:")), r, 0);
    grid->addWidget(lbIleAdresow, r, 1);
    grid->addWidget(caption(page, QStringLiteral("Arkuszy:")), r, 2);
    grid->addWidget(lbIleArkuszy, r++, 3);
    grid->addWidget(cbBold, r, 0, 1, 2);
    grid->addWidget(cbNumerNalepki, r++, 2, 1, 2);
    grid->addWidget(cbDoSrodka, r, 0, 1, 2);
    grid->addWidget(cbMiejscowoscWilelkimi, r++, 2, 1, 2);
    // r now stands below the last used row, which takes up the spare height and keeps the fields
    // together at the top.
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    for (QSpinBox *e : {cePoziomo, cePionowo, ePowtarzanie})
        ConnectGuarded(e, &QSpinBox::valueChanged, this, [this] { ceChange(); });
    for (QDoubleSpinBox *e : {ceLewyMarg, ceGornyMarg, ceOdstepPoziomo, ceOdstepPionowo})
        ConnectGuarded(e, &QDoubleSpinBox::valueChanged, this, [this] { ceChange(); });

    ts->SetNotebook(nb);
    bDalej->SetTabSetFlat(ts);
    bWstecz->SetTabSetFlat(ts);
    bDalej->SetOnDalej([this](int pageIndex, TvqxDAlejWstecz, bool &allow) { bDalejDalej(pageIndex, allow); });
    bDalej->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });

    // FormCreate: the current printer is remembered and offered.
    m_printer = CurrentPrinterName();
    cbDrukarka->addItems(PrinterNames());
    cbDrukarka->setCurrentIndex(std::max(0, int(cbDrukarka->findText(m_printer))));
    // Connected only after the list is filled and preselected, so that building the form does not
    // switch the printer.
    ConnectGuarded(cbDrukarka, &QComboBox::currentIndexChanged, this, [this] { cbDrukarkaChange(); });
    ts->SetTabIndex(0);
    ceChange();
}

TeDrukowanieNalepekAdresowycH::~TeDrukowanieNalepekAdresowycH()
{
    // FormDestroy: the printer of before is current again.
    SetCurrentPrinter(m_printer);
}

// The texts are copied, so the caller's may be temporary, but the list is kept as a pointer and
// must still exist when the grid is filled. m_hasStrings tells an empty set of texts from none at
// all: only with no source does the form ask for parties.
void TeDrukowanieNalepekAdresowycH::SetSource(tVqxList *list, const TStringsWithObjects *strings, int mode)
{
    m_list = list;
    m_hasStrings = strings != nullptr;
    m_strings = strings ? *strings : TStringsWithObjects();
    m_mode = mode;
}

// The list takes precedence over the texts. Each source entry gets its own row, even if nothing
// could be read from it.
void TeDrukowanieNalepekAdresowycH::FillGrid()
{
    const int count = m_list ? int(m_list->Count()) : int(m_strings.size());
    sg->BeginUpdate();
    // An empty source still leaves one body row for typing; as the loop below does not run then,
    // that row is cleared first.
    sg->SetRowCount(1 + std::max(count, 1));
    for (int c = 0; c < lcCount; ++c)
        sg->SetCell(1, c, QString());
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        tVqxObject *object = m_list ? m_list->GetItem(i) : m_strings.at(i).Object;
        QStringList cells(lcCount);
        if (auto *item = dynamic_cast<tVqxItem *>(object)) {
            const TDane &d = item->Dane;
            cells[lcId] = d.ID;
            cells[lcGroup] = item->Group();
            cells[lcZwrot] = d.Zwrot;
            cells[lcImie] = d.Imie;
            cells[lcNazwisko] = d.Nazwisko;
            cells[lcFirma] = d.Firma;
            // The mailing address is preferred field by field: if only its street is filled in,
            // the street comes from it while postal code and town come from the main address.
            cells[lcAdres] = d.AdresWysylki.isEmpty() ? d.Adres : d.AdresWysylki;
            cells[lcKod] = d.KodWysylki.isEmpty() ? d.Kod : d.KodWysylki;
            cells[lcMiasto] = d.MiastoWysylki.isEmpty() ? d.Miasto : d.MiastoWysylki;
        } else if (!m_list && m_strings.at(i).Text.count(u'\t') > 3) {
            // Needs at least four tabs, that is five fields: field 0 is skipped, then come
            // company, postal code, town and street. The grid puts the street before the postal
            // code, hence the crossed indexes.
            const QStringList f = m_strings.at(i).Text.split(u'\t');
            cells[lcFirma] = f.value(1);
            cells[lcAdres] = f.value(4);
            cells[lcKod] = f.value(2);
            cells[lcMiasto] = f.value(3);
        }
        // Applies only to a text source, where the text accompanying the party becomes the label's
        // note.
        if (m_mode != 0 && !m_list && m_hasStrings)
            cells[lcUwagi] = m_strings.at(i).Text;
        sg->SetRowObject(row, object);
        for (int c = 0; c < lcCount; ++c)
            sg->SetCell(row, c, cells.at(c));
    }
    sg->EndUpdate();
    sg->AutoSizeColumns(false, 8);
    ceChange();
}

// Reads the cells and not the source, so typed changes and loaded files are included. Empty rows
// stay in, which keeps the label numbers equal to the grid rows.
QList<QStringList> TeDrukowanieNalepekAdresowycH::AddressRows() const
{
    QList<QStringList> rows;
    for (int r = sg->Model().FirstBodyRow(); r <= sg->Model().LastBodyRow(); ++r) {
        QStringList cells;
        for (int c = 0; c < lcCount; ++c)
            cells.append(sg->Cell(r, c));
        rows.append(cells);
    }
    return rows;
}

// Asks the same function that builds the labels, so the count matches what is printed. The default
// style is enough, because whether a row is empty does not depend on the style.
int TeDrukowanieNalepekAdresowycH::AddressCount() const
{
    int count = 0;
    for (const QStringList &row : AddressRows())
        if (!LabelMarkup(row, 1, 1, 1, TLabelStyle()).isEmpty())
            ++count;
    return count;
}

TLabelSheet TeDrukowanieNalepekAdresowycH::Sheet() const
{
    TLabelSheet s;
    s.Cols = cePoziomo->value();
    s.Rows = cePionowo->value();
    s.Left = tenths(ceLewyMarg->value());
    s.Top = tenths(ceGornyMarg->value());
    s.GapX = tenths(ceOdstepPoziomo->value());
    s.GapY = tenths(ceOdstepPionowo->value());
    s.Copies = ePowtarzanie->value();
    return s;
}

TLabelStyle TeDrukowanieNalepekAdresowycH::Style() const
{
    // The order must follow the fields of TLabelStyle: bold, numbered, centred, town in capitals.
    return {cbBold->isChecked(), cbNumerNalepki->isChecked(), cbDoSrodka->isChecked(),
            cbMiejscowoscWilelkimi->isChecked()};
}

// The choice takes effect at once as the current printer, beyond this form; the destructor puts
// back the one remembered in m_printer.
void TeDrukowanieNalepekAdresowycH::cbDrukarkaChange() { SetCurrentPrinter(cbDrukarka->currentText()); }

// Recomputes all the derived figures from the fields and the grid. It must run after each change
// of either, since the printout's title is taken from these labels.
void TeDrukowanieNalepekAdresowycH::ceChange()
{
    const TLabelSheet s = Sheet();
    const int addresses = AddressCount();
    lbWymiar->setText(s.SizeText());
    lbIleSzt->setText(QString::number(s.PerSheet()));
    lbIleAdresow->setText(QString::number(addresses));
    lbIleArkuszy->setText(QString::number(s.Sheets(addresses)));
    sgClick();
}

void TeDrukowanieNalepekAdresowycH::sgClick() { lbCount->SetCaption(Format(u"%d adresów", {AddressCount()})); }

void TeDrukowanieNalepekAdresowycH::bDalejDalej(int, bool &allow)
{
    if (AddressCount() == 0) {
        // Set before raising, because the raise leaves the method.
        allow = false;
        RaiseError(QStringLiteral(u"Wpisz kilka adresów!"));
    }
    ceChange();
}

void TeDrukowanieNalepekAdresowycH::bDalejAfterFastEnd()
{
    // Brings the labels up to date first: the title below is put together from their text, for
    // example "2 ark nalepek 70,0 x 37,1 mm".
    ceChange();
    if (AddressCount() == 0)
        RaiseError(QStringLiteral(u"Wpisz kilka adresów!"));
    const QString title = lbIleArkuszy->text() + QStringLiteral(" ark nalepek ") + lbWymiar->text();
    // The form closes with OK only after a completed printout. Otherwise no modal result is set,
    // so the addresses and the layout remain for another try.
    if (PrintAddressLabels(AddressRows(), Sheet(), Style(), title))
        SetModalResult(mrOk);
    else
        RaiseUserAbort();
}

void TeDrukowanieNalepekAdresowycH::Zachowajlistadreswdopliku1Click() { SaveAddressGridAs(*sg); }

void TeDrukowanieNalepekAdresowycH::Odczytajlistzpliku1Click()
{
    LoadAddressGridFrom(*sg, QStringLiteral(u"Zachowaj bazę danych"));
    // A file without lines leaves just the title row; one body row is added back for typing.
    if (sg->RowCount() < 2)
        sg->SetRowCount(2);
    ceChange();
}

void TeDrukowanieNalepekAdresowycH::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A window can receive several show events. Filling the grid again would overwrite typed
    // addresses, so this runs once; the flag is set first so that a failure or a nested event does
    // not repeat it.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeDrukowanieNalepekAdresowycH::FormShow()
{
    // With no source given, the user picks the parties. The local result can be handed over
    // because SetSource copies it. If the choice is declined, the grid starts with one empty row.
    if (!m_list && !m_hasStrings) {
        TStringsWithObjects chosen;
        if (SelectContractors(&chosen))
            SetSource(nullptr, &chosen, 0);
    }
    FillGrid();
    ceChange();
}

bool ShowAddressLabelsForm(tVqxList *list, const TStringsWithObjects *strings, int mode)
{
    std::unique_ptr<TeDrukowanieNalepekAdresowycH> form(CreateForm<TeDrukowanieNalepekAdresowycH>());
    // The source must be set before the form is shown, because the first show event reads it. The
    // form is destroyed on return, which also restores the earlier printer.
    form->SetSource(list, strings, mode);
    return form->ShowModal() == mrOk;
}
