/*
 * Fills a grid with one row per registered data list and runs commands on the list of the current
 * row. Free functions build the texts and the row data, and the form puts them into labels and
 * cells. FormShow runs on every show and calls Refresh, which rebuilds the grid together with
 * m_rows, the array that turns a grid row back into a list. Clicks go through sgClick, which
 * describes the current list and its last use. Commands that can change a list take it from
 * RequireSelectedList and end with Refresh, so that the cells and sums follow the change.
 */
#include "shell/ModulAdministrator.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "core/NumberWords.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/ShellOpen.h"
#include "core/SystemVersion.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/VqxList.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "shell/ModulBazyDanych.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "ui/VqxWarningDialog.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Markup put in front of a cell's text, not around it; the text is simply appended.
const QString Bold = QStringLiteral("<b></>");

// Returns the value by result so that several entries can be joined in one expression. LastUseText
// takes an empty result to mean that there is no entry.
QString IniValue(const QString &file, const char16_t *section, const char16_t *key)
{
    QString value;
    IniReadValue(file, QStringView(section), QStringView(key), value);
    return value;
}

// "Lokalizacja …:" | drive type and drive, then | the path.
QString LocationLines(const QString &label, const QString &path)
{
    return label + QLatin1Char('|') + DriveTypeName(path) + QLatin1Char(' ') + DriveOfPath(path) + kCrLfText +
           QLatin1Char('|') + path;
}

} // namespace

// Builds the cells in column order: file name, size, date, entries, password, permissions. Both
// ways out must leave exactly six cells, because Refresh places them by position only.
TAdminListRow AdministratorListRow(tVqxList *list)
{
    TAdminListRow row;
    const QFileInfo info(list->FileName);
    // A file that does not exist yet counts as 0 bytes and gets an empty date cell, but its row is
    // still shown.
    row.Size = info.exists() ? info.size() : 0;
    row.Cells << Bold + info.fileName();
    row.Cells << kCellRight + Bold + SizeToText(row.Size);
    row.Cells << kCellRight + (info.exists() ? FormatDateShort(DateTimeValue(info.lastModified())) : QString());
    // The counts stay 0 on this early return, while the size set above still goes into the size
    // sum, as it comes from the file and not from the loaded entries.
    if (list->NotLoaded()) {
        row.Cells << QStringLiteral("?") << QStringLiteral("?") << QStringLiteral("?");
        return row;
    }
    row.Entries = list->RawCount();
    row.Cells << kCellRight + Bold + QString::number(row.Entries);
    // The password belongs to the whole list, so either all of its entries count as protected or
    // none: 120 entries with a password add 120, without one they add 0.
    const bool hasPassword = !list->Password.isEmpty();
    row.Cells << (hasPassword ? QStringLiteral("TAK") : QString());
    if (hasPassword)
        row.ProtectedEntries = row.Entries;
    // A list may have no permissions object; that gives 0, and 0 is shown as an empty cell rather
    // than a digit.
    row.Permissions = list->Permissions ? list->Permissions->RawCount() : 0;
    row.Cells << (row.Permissions > 0 ? kCellRight + QString::number(row.Permissions) : QString());
    return row;
}

// The word form used for larger counts ("baz") is passed after the number, not next to the other
// two forms.
QString AdministratorCountText(int lists)
{
    return FormatCountWord(u"%d %s danych", u"baza", u"bazy", lists, u"baz") + QLatin1Char('|') +
           CurrentIdentityFolder;
}

// Works from the lock file alone, so it also answers for a list that is not loaded. Only Lock/Data
// decides whether there is anything to tell; if another entry is empty, its label simply stands
// with nothing after it.
QString LastUseText(const QString &dataFile)
{
    const QString lockFile = LockFileNameOf(dataFile);
    const QString used = IniValue(lockFile, u"Lock", u"Data");
    if (used.isEmpty())
        return QStringLiteral("Informacja") + kCrLfText + QStringLiteral(u"(baza nie była używana w ostatnim czasie)");
    return QStringLiteral(u"Ostatnio używany: ") + kCrLfText + QStringLiteral(u"- data: ") + used + kCrLfText +
           QStringLiteral(u"- zakończono: ") + IniValue(lockFile, u"Unlock", u"Data") + kCrLfText +
           QStringLiteral(u"- użytkownik: ") + IniValue(lockFile, u"Lock", u"User") + QLatin1Char('@') +
           IniValue(lockFile, u"Lock", u"Machine") + kCrLfText + QStringLiteral(u"- tożsamość: ") +
           IniValue(lockFile, u"Lock", u"ID") + kCrLfText + QStringLiteral(u"- aplikacja: ") +
           IniValue(lockFile, u"Lock", u"App");
}

// The bar separates the label from the value. A line that starts with a bar continues the value
// column without a label, and an empty string makes a blank line between the groups.
QString AdministratorPathsText()
{
    const TDateTime today = DateValue(ClockToday());
    QStringList lines;
    lines << ProgramName();
    lines << QStringLiteral(u"numer wersji:|") + ProgramVersion();
    lines << QStringLiteral(u"|OK");
    lines << QStringLiteral(u"data programu|") + ProgramDateText();
    lines << QString();
    // Not a Windows NT system: the standard environment.
    lines << QStringLiteral(u"Środowisko pracy:|standardowe");
    lines << QLatin1Char('|') + WindowsVersionName();
    lines << QString();
    lines << QStringLiteral(u"Dzisiejsza data:|") + FormatDateFull(today);
    lines << QString();
    lines << LocationLines(QStringLiteral(u"Lokalizacja ustawień:"), SharedIniFileName());
    lines << QString();
    lines << LocationLines(QStringLiteral(u"Lokalizacja programu:"), ProgramFolder());
    lines << QString();
    lines << LocationLines(QStringLiteral(u"Lokalizacja danych:"), IdentitiesRootFolder);
    return lines.join(kCrLfText);
}

// The size is on the first line and the file count on the second, which starts with a bar so that
// the count stands under the size.
QString DataSizeText(qint64 bytes, int files)
{
    return QStringLiteral(u"Rozmiar danych i instalacji:|") + SizeText(bytes, false) + kCrLfText + QLatin1Char('|') +
           FormatCountWord(u"%d %s", u"plik", u"pliki", files, u"plików");
}

// The key is the object name of a link label, so renaming a label in the constructor means
// changing it here too. The parts are appended directly, which needs a site address ending in a
// slash. An unknown name gives an empty string.
QString AdminLinkAddress(const QString &label)
{
    const QString site = MakerSiteAddress();
    const QString product = site + ProductShortCode() + QLatin1Char('/');
    if (label == QLatin1String("lbWWW"))
        return product;
    if (label == QLatin1String("lbWWW_CoNowego"))
        return site + QStringLiteral("conowego/");
    if (label == QLatin1String("lbWWW_Dodatki"))
        return site + QStringLiteral("dodatki/");
    if (label == QLatin1String("lbWWW_Doc"))
        return site + QStringLiteral("doc/");
    if (label == QLatin1String("lbWWW_FAQ"))
        return site + QStringLiteral("faq/");
    if (label == QLatin1String("lbWWW_FTP"))
        return QStringLiteral("ftp://ftp.") + QUrl(site).host().remove(QRegularExpression(QStringLiteral("^www\\."))) + QLatin1Char('/');
    return QString();
}

// ---- The form ----------------------------------------------------------------

TeModulAdministrator::TeModulAdministrator(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Administrator"));
    // The layout must exist before the first AddLabel, which adds to layout(). The order of
    // creation below is also the order on the screen, from top to bottom.
    auto *layout = new QVBoxLayout(this);
    lbIle = AddLabel("lbIle");
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->SetOnClick([this] { sgClick(); });
    // The stretch of 1 gives the grid the spare height of the window; the labels have no stretch
    // of their own.
    layout->addWidget(sg, 1);
    // The commands on the selected data file, on the list's popup menu.
    auto *pmBazy = new QMenu(this);
    pmBazy->setObjectName(QStringLiteral("pmBazy"));
    AddCommandItem(pmBazy, "Ustawuprawnieniabazydanych1", QStringLiteral(u"Ustaw uprawnienia bazy danych…"),
                   [this] { Ustawuprawnieniabazydanych1Click(); });
    AddCommandItem(pmBazy, "Wczytajwszystkiebazydanych1", QStringLiteral("Wczytaj wszystkie bazy danych"),
                   [this] { Wczytajwszystkiebazydanycvh1Click(); });
    AddCommandItem(pmBazy, "Drukujwykaz1", QStringLiteral("Drukuj wykaz"), [this] { Drukujwykaz1Click(); });
    AddCommandItem(pmBazy, "SkopiujinformacjedoSchowka1", QStringLiteral("Skopiuj informacje do schowka"),
                   [this] { SkopiujinformacjedoSchowka1Click(); });
    // Without this policy the widget would not emit customContextMenuRequested, and the menu would
    // never open. The signal's point is local to the grid, hence mapToGlobal.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this, pmBazy](const QPoint &p) { pmBazy->popup(sg->mapToGlobal(p)); });
    lbBazaInfo = AddLabel("lbBazaInfo");
    lbBazaInfo->SetOnClick([this] { lbBazaInfoClick(); });
    lbInformacje = AddLabel("lbInformacje");
    lbSciezki = AddLabel("lbSciezki");
    lbRozmiarDanych = AddLabel("lbRozmiarDanych");
    lbRozmiarDanych->SetCaption(QStringLiteral(u"Rozmiar danych i instalacji:|(kliknij, aby policzyć)"));
    lbRozmiarDanych->SetOnClick([this] { lbRozmiarDanychClick(); });
    // A label serves as the button here. The form is its parent and deletes it, so no member is
    // kept for it.
    auto *bHasloBazyDanych = AddLabel("bHasloBazyDanych");
    bHasloBazyDanych->SetCaption(QStringLiteral(u"Hasło pliku danych…"));
    bHasloBazyDanych->SetOnClick([this] { bHasloClick(); });
    struct TLink {
        const char *Name;
        const char16_t *Caption;
    };
    // Name is both the object name of the label and the key that AdminLinkAddress compares.
    static const TLink links[] = {{"lbWWW", u"Strona programu"},     {"lbWWW_CoNowego", u"Co nowego"},
                                  {"lbWWW_FTP", u"Serwer FTP"},       {"lbWWW_Dodatki", u"Dodatki"},
                                  {"lbWWW_Doc", u"Dokumentacja"},     {"lbWWW_FAQ", u"Najczęstsze pytania"}};
    // The makers' pages and the message to them, on the links' popup menu.
    auto *pmWWW = new QMenu(this);
    pmWWW->setObjectName(QStringLiteral("pmWWW"));
    QAction *napisz =
        AddCommandItem(pmWWW, "NapiszdoVQX1", QStringLiteral("Napisz do VQX..."), [this] { NapiszdoVQX1Click(); });
    for (const TLink &link : links) {
        TvqxClickableLabel *label = AddLabel(link.Name);
        label->SetCaption(QString::fromUtf16(link.Caption));
        // The click handler outlives this loop, so it captures its own copy of the name.
        const QString name = QLatin1String(link.Name);
        label->SetOnClick([this, name] { OpenLink(name); });
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        // All link labels share the one pmWWW menu; each handler captures its own label only to
        // place the menu at the right spot.
        connect(label, &QWidget::customContextMenuRequested, this,
                [label, pmWWW](const QPoint &p) { pmWWW->popup(label->mapToGlobal(p)); });
    }
    // The main window's menu, while the module is shown, offers the same
    // commands: the very actions of the two popup menus.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The bar is only a holder of the menu for the main window, so it is not shown inside the
    // module itself.
    MainMenu1->hide();
    QMenu *menu = MainMenu1->addMenu(QStringLiteral("Administrator"));
    menu->setObjectName(QStringLiteral("Administrator1"));
    // Adding an existing action to a second menu does not copy it or move its ownership: disabling
    // or renaming it shows in both places.
    menu->addActions(pmBazy->actions());
    menu->addSeparator();
    menu->addAction(napisz);
}

// The object name set here is what Text uses to find the label again. The form owns the label, so
// the caller must not delete it.
TvqxClickableLabel *TeModulAdministrator::AddLabel(const char *name)
{
    auto *label = new TvqxClickableLabel(this);
    label->setObjectName(QLatin1String(name));
    layout()->addWidget(label);
    return label;
}

// An unknown name gives the same empty string as a label without a caption, so a caller cannot
// tell the two apart.
QString TeModulAdministrator::Text(const QString &label) const
{
    auto *l = Control<TvqxClickableLabel>(label);
    return l ? l->Caption() : QString();
}

// The base class handles the event first, and the data is filled in afterwards. Hiding and showing
// the module again therefore refreshes it.
void TeModulAdministrator::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    FormShow();
}

// The paths text, with today's date in it, is set only here; a Refresh after a command leaves it
// as it is.
void TeModulAdministrator::FormShow()
{
    lbSciezki->SetCaption(AdministratorPathsText());
    Refresh();
}

void TeModulAdministrator::Refresh()
{
    // The selection must be read before m_rows is replaced, because SelectedList translates the
    // grid row through the old m_rows.
    tVqxList *selected = SelectedList();
    const QList<tVqxList *> lists = DataListRegister();
    lbIle->SetCaption(AdministratorCountText(int(lists.size())));
    m_rows = lists;
    PrepareGrid(sg, int(lists.size()), true);
    sg->SetColCount(7);
    const QStringList titles{QStringLiteral("Lp."),    QStringLiteral("Plik"),       QStringLiteral("Rozmiar"),
                             QStringLiteral("Data"),   QStringLiteral(u"Ilość"),     QStringLiteral(u"Hasło"),
                             QStringLiteral("Uprawnienia")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles[c]);
    qint64 size = 0, entries = 0, protectedEntries = 0, permissions = 0;
    // Stays at the first body row when the list selected before is no longer registered.
    int selectRow = 1;
    for (int i = 0; i < lists.size(); ++i) {
        const TAdminListRow row = AdministratorListRow(lists[i]);
        // Row 0 holds the titles and column 0 the running number, so list i goes to row i + 1 and
        // its cell c to column c + 1.
        sg->SetCell(i + 1, 0, GridNumberCell(i + 1));
        for (int c = 0; c < row.Cells.size(); ++c)
            sg->SetCell(i + 1, c + 1, row.Cells[c]);
        size += row.Size;
        entries += row.Entries;
        protectedEntries += row.ProtectedEntries;
        permissions += row.Permissions;
        if (lists[i] == selected)
            selectRow = i + 1;
    }
    // The last grid row is the footer. The name and date columns get no sum. Under the password
    // column stands the number of protected entries: lists of 100 entries with a password and 50
    // without show 150 in column 4 and 100 in column 5.
    const int footer = sg->RowCount() - 1;
    sg->SetCell(footer, 0, GridFooterCell(QString::number(lists.size())));
    sg->SetCell(footer, 2, GridFooterCell(SizeToText(size)));
    sg->SetCell(footer, 4, GridFooterCell(QString::number(entries)));
    sg->SetCell(footer, 5, GridFooterCell(QString::number(protectedEntries)));
    sg->SetCell(footer, 6, GridFooterCell(QString::number(permissions)));
    FinishGridNoTotals(sg, true, nullptr);
    FitGridColumns(sg, 1, true, false);
    // Without lists there is no body row to make current.
    if (!lists.isEmpty())
        sg->SetCurrentCell(selectRow, 1);
    // Called directly so that the labels below the grid match the rebuilt rows, whether or not the
    // current cell moved.
    sgClick();
}

// With three lists, rows 1 to 3 map to m_rows[0] to m_rows[2], while the title row 0 and the
// footer row 4 give nullptr.
tVqxList *TeModulAdministrator::RowList(int row) const
{
    if (row < 1 || row > m_rows.size())
        return nullptr;
    tVqxList *list = m_rows[row - 1];
    // The list may have ended since the last Refresh. The pointer is only compared with the
    // register and not followed, so a stale one gives nullptr.
    return DataListRegister().contains(list) ? list : nullptr;
}

tVqxList *TeModulAdministrator::SelectedList() const { return RowList(sg->Row()); }

// Callers use the result without testing it, so they depend on the error leaving this method when
// no list is selected.
tVqxList *TeModulAdministrator::RequireSelectedList() const
{
    tVqxList *list = SelectedList();
    if (!list)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return list;
}

// A list that has no row leaves the current cell where it was; the labels are refreshed in either
// case.
void TeModulAdministrator::SelectList(tVqxList *list)
{
    const qsizetype index = m_rows.indexOf(list);
    if (index >= 0)
        sg->SetCurrentCell(int(index) + 1, 1);
    sgClick();
}

// With no list both texts are emptied and lbBazaInfo is hidden, so there is nothing left to click
// for loading.
void TeModulAdministrator::sgClick()
{
    tVqxList *list = SelectedList();
    lbBazaInfo->setVisible(list != nullptr);
    lbBazaInfo->SetCaption(list ? list->Describe() : QString());
    lbInformacje->SetCaption(list ? LastUseText(list->FileName) : QString());
}

// Loads the list only when it is not loaded yet; Refresh then replaces its question marks with
// real counts.
void TeModulAdministrator::lbBazaInfoClick()
{
    tVqxList *list = RequireSelectedList();
    if (list->NotLoaded())
        list->Load();
    Refresh();
}

// The list is required before the service is called, so without a selection the service never
// starts.
void TeModulAdministrator::bHasloClick()
{
    DataFileAdminServices().FilePassword(RequireSelectedList());
    Refresh();
}

void TeModulAdministrator::Ustawuprawnieniabazydanych1Click()
{
    DataFileAdminServices().EditPermissions(RequireSelectedList());
    Refresh();
}

void TeModulAdministrator::Wczytajwszystkiebazydanycvh1Click()
{
    if (!MessageDialog(QStringLiteral(u"Czy wczytać wszystkie bazy danych?") + kCrLfText +
                       QStringLiteral(u"Może to spowodować czasowe zablokowanie dostępu do danych innym użytkownikom.")))
        return;
    // Each list has its own try block, so one that fails to load does not keep the rest from
    // loading. EVqxIntBreak passes without a message and other errors are shown; the loop then
    // goes on with the next list.
    for (tVqxList *list : DataListRegister()) {
        if (!list->NotLoaded())
            continue;
        try {
            list->Load();
        } catch (const EVqxIntBreak &) {
        } catch (const Exception &e) {
            MessageDialog(e.Message());
        }
    }
    Refresh();
}

// Prints the grid as the last Refresh filled it; nothing is read again for the printout.
void TeModulAdministrator::Drukujwykaz1Click()
{
    PrintGrid(sg, QStringLiteral("Bazy danych"), lbIle->Caption(), false);
}

// Copies the captions as they stand, including the bars. With no list selected only the count text
// and two line ends are copied.
void TeModulAdministrator::SkopiujinformacjedoSchowka1Click()
{
    CopyTextToClipboard(lbIle->Caption() + kCrLfText + lbBazaInfo->Caption() + kCrLfText + lbInformacje->Caption());
}

// Runs only on a click, since it walks through both folder trees. The callback adds up the sizes,
// while the number of files is the search's return value.
void TeModulAdministrator::lbRozmiarDanychClick()
{
    qint64 bytes = 0;
    const int files = FindFilesEx(
        nullptr, QStringLiteral("*.*"), ProgramFolder() + QLatin1Char(';') + IdentitiesRootFolder,
        [&bytes](const QString &file) { bytes += QFileInfo(file).size(); }, true, true, true);
    const QString text = DataSizeText(bytes, files);
    lbRozmiarDanych->SetCaption(text);
    // The tooltip replaces the bars with line ends. The replacing is done on a copy, because
    // replace changes the string it is called on.
    lbRozmiarDanych->setToolTip(QString(text).replace(QLatin1Char('|'), kCrLfText) + kCrLfText + ProgramFolder() + kCrLfText +
                                IdentitiesRootFolder);
}

// The label's object name is passed, not its caption, so captions can be reworded freely.
void TeModulAdministrator::OpenLink(const QString &label)
{
    // Only web addresses the desktop whitelist allows are opened.
    OpenUrl(AdminLinkAddress(label));
}

void TeModulAdministrator::NapiszdoVQX1Click() { ShellCommands().MessageToMaker(QString(), QString()); }

void RegisterAdministratorModule() { ShellCommands().Administrator.Register(FormClassOf<TeModulAdministrator>()); }
