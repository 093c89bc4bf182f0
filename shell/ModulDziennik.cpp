/*
 * Lists the journal files of the program folder and shows the entries of the chosen one as grid
 * rows, with the full text of one entry below. Each showing of the form runs Refresh, which picks
 * the first file and calls LoadFile; that fills the grid and ends in sgClick for the details.
 * m_file and m_sections tie the steps together: grid row r stands for m_sections[r - 1], and the
 * details are read from m_file again.
 */
#include "shell/ModulDziennik.h"

#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "platform/ProgramFolder.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/VqxGrid.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// value starts empty and the outcome of IniReadValue is not looked at, so a key it does not fill
// comes back as empty text. Keys are UTF-16, since one of them, Tytuł, has a letter outside ASCII.
QString Value(const QString &file, const QString &section, const char16_t *key)
{
    QString value;
    IniReadValue(file, section, QStringView(key), value);
    return value;
}

// Takes off one leading td, in lower case only: tdAbc gives Abc, TdAbc stays as it is.
QString WithoutTd(QString type)
{
    if (type.startsWith(QLatin1String("td")))
        type.remove(0, 2);
    return type;
}

// Jan|Adres gives Jan; a text without a bar comes back whole.
QString FirstPart(const QString &text) { return text.section(QLatin1Char('|'), 0, 0); }

} // namespace

QStringList FindJournalFiles(const QString &folder)
{
    QStringList found;
    // The mask matches ignoring case: the files are written "Dziennik-…".
    FindFilesEx(&found, QStringLiteral("dziennik*.log"), folder, {}, false, true, false);
    QStringList names;
    for (const QString &file : std::as_const(found))
        names << QFileInfo(file).fileName();
    // Descending by name, so the highest name comes first and is the one Refresh opens. Comparing
    // in upper case puts Dziennik-b.log before dziennik-A.log, whatever the case of their letters.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return UpperText(a) > UpperText(b); });
    return names;
}

// The order has to match the titles in LoadFile from Kiedy on: 11 cells, which go to columns 1 to
// 11 after the row number in column 0. User, Klient and Tytuł are cut at the first bar;
// JournalDetailsText shows the latter two in full.
QStringList JournalRowCells(const QString &file, const QString &section)
{
    return {section,
            WithoutTd(Value(file, section, u"Typ")),
            FirstPart(Value(file, section, u"User")),
            FirstPart(Value(file, section, u"Klient")),
            Value(file, section, u"Numer"),
            QStringLiteral("<p align=\"alRight\"></>") + Value(file, section, u"Kwota"),
            Value(file, section, u"Data"),
            FirstPart(Value(file, section, u"Tytuł")),
            Value(file, section, u"App"),
            Value(file, section, u"Comp"),
            Value(file, section, u"Login")};
}

// Here the bars inside Tytuł and Klient become commas, so A|B reads A, B. An entry without Co is
// described as a printout.
QString JournalDetailsText(const QString &file, const QString &section)
{
    QString what = Value(file, section, u"Co");
    if (what.isEmpty())
        what = QStringLiteral("(wydruk)");
    return QStringLiteral(u"Rodzaj operacji i dokumentu:|") + what + QStringLiteral(" - ") +
           WithoutTd(Value(file, section, u"Typ")) + kCrLfText + QStringLiteral(u"Użytkownik:|") +
           Value(file, section, u"Login") + QLatin1Char('@') + Value(file, section, u"Comp") + kCrLfText +
           QStringLiteral(u"Aplikacja:|") + Value(file, section, u"App") + kCrLfText + QStringLiteral(u"Numer dokumentu:|") +
           Value(file, section, u"Numer") + kCrLfText + QStringLiteral(u"Kwota:|") + Value(file, section, u"Kwota") + kCrLfText +
           QStringLiteral(u"Data:|") + Value(file, section, u"Data") + kCrLfText + QStringLiteral(u"Tytułem: ") +
           Value(file, section, u"Tytuł").replace(QLatin1Char('|'), QStringLiteral(", ")) + kCrLfText +
           QStringLiteral(u"Kontrahent: ") +
           Value(file, section, u"Klient").replace(QLatin1Char('|'), QStringLiteral(", "));
}

TeModulDziennik::TeModulDziennik(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("Dziennik"));
    auto *layout = new QVBoxLayout(this);
    lbDir = new QLabel(this);
    lbDir->setObjectName(QStringLiteral("lbDir"));
    layout->addWidget(lbDir);
    lbPliki = new QListWidget(this);
    lbPliki->setObjectName(QStringLiteral("lbPliki"));
    layout->addWidget(lbPliki);
    lbPlik = new QLabel(this);
    lbPlik->setObjectName(QStringLiteral("lbPlik"));
    layout->addWidget(lbPlik);
    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->SetOnClick([this] { sgClick(); });
    layout->addWidget(sg, 1);
    mSzczegoly = new QPlainTextEdit(this);
    mSzczegoly->setObjectName(QStringLiteral("mSzczegoly"));
    mSzczegoly->setReadOnly(true);
    layout->addWidget(mSzczegoly);
    auto *bDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    layout->addWidget(bDrukuj);
    // itemClicked comes from the user's click, not from setCurrentRow, which is why Refresh and
    // ChooseFile call LoadFile themselves.
    connect(lbPliki, &QListWidget::itemClicked, this, [this] { LoadFile(); });
    connect(bDrukuj, &QPushButton::clicked, this, [this] { bDrukujClick(); });
}

void TeModulDziennik::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    Refresh();
}

QStringList TeModulDziennik::Files() const
{
    QStringList files;
    for (int i = 0; i < lbPliki->count(); ++i)
        files << lbPliki->item(i)->text();
    return files;
}

int TeModulDziennik::CurrentFileIndex() const { return lbPliki->currentRow(); }

void TeModulDziennik::ChooseFile(int index)
{
    lbPliki->setCurrentRow(index);
    LoadFile();
}

QString TeModulDziennik::FileText() const { return lbPlik->text(); }

QString TeModulDziennik::DetailsText() const { return mSzczegoly->toPlainText(); }

void TeModulDziennik::Refresh()
{
    const QString folder = ProgramFolder();
    lbDir->setText(folder);
    lbPliki->clear();
    lbPliki->addItems(FindJournalFiles(folder));
    // The row is -1 when no file was found, which LoadFile turns into its message and a hidden
    // grid.
    lbPliki->setCurrentRow(lbPliki->count() > 0 ? 0 : -1);
    LoadFile();
}

void TeModulDziennik::LoadFile()
{
    const int index = lbPliki->currentRow();
    // Cleared before the early return, so that no section of the file shown before remains for
    // sgClick.
    m_sections.clear();
    if (index < 0) {
        m_file.clear();
        lbPlik->setText(QStringLiteral(u"Nie znalazłem żadnego dziennika."));
        sg->setVisible(false);
        mSzczegoly->clear();
        return;
    }
    const QString name = lbPliki->item(index)->text();
    const QString folder = ProgramFolder();
    // No separator is put in between, so ProgramFolder() has to end with one.
    m_file = folder + name;
    lbPlik->setText(name + QStringLiteral(u"|zapisany w ") + folder);
    sg->setVisible(QFileInfo::exists(m_file));
    UiHooks().SetProgressText(QStringLiteral(u"Odczytuję plik ") + name);
    const QStringList sections = IniReadSectionNames(m_file);
    QList<QStringList> rows;
    for (int i = 0; i < sections.size(); ++i) {
        if (i % 10 == 0)
            UiHooks().SetProgressText(QStringLiteral(u"Odczytuję ") + sections[i]);
        // rows and m_sections grow together: when a read throws, neither gets the entry. Of 5
        // sections with the third unreadable, 4 rows remain, and grid row 3 leads to the fourth
        // section.
        try {
            rows << JournalRowCells(m_file, sections[i]);
            m_sections << sections[i];
        } catch (const std::exception &) {
            // An entry that cannot be read is left out.
        }
    }
    PrepareGrid(sg, int(rows.size()), false);
    sg->SetColCount(12);
    const QStringList titles{QStringLiteral("Lp."),      QStringLiteral("Kiedy"),    QStringLiteral("Typ"),
                             QStringLiteral(u"Użytkownik"), QStringLiteral("Klient"), QStringLiteral("Numer"),
                             QStringLiteral("Kwota"),    QStringLiteral("Data"),     QStringLiteral(u"Tytuł"),
                             QStringLiteral("Aplikacja"), QStringLiteral("Komputer"), QStringLiteral("Login")};
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c, titles[c]);
    for (int r = 0; r < rows.size(); ++r) {
        sg->SetCell(r + 1, 0, GridNumberCell(r + 1));
        for (int c = 0; c < rows[r].size(); ++c)
            sg->SetCell(r + 1, c + 1, rows[r][c]);
    }
    FinishGridNoTotals(sg, true, nullptr);
    UiHooks().ClearProgress();
    sgClick();
}

void TeModulDziennik::sgClick()
{
    const int row = sg->Row();
    // Rows outside 1 to m_sections.size() have no entry behind them; the test keeps the index row
    // - 1 in range.
    if (m_file.isEmpty() || row < 1 || row > m_sections.size()) {
        mSzczegoly->clear();
        return;
    }
    mSzczegoly->setPlainText(JournalDetailsText(m_file, m_sections[row - 1]));
}

void TeModulDziennik::bDrukujClick() { PrintGrid(sg, QStringLiteral("Dziennik"), QString(), true); }

void RegisterJournalModule() { RegisterModuleForm(211, FormClassOf<TeModulDziennik>()); }
