#include "support/sync/DiskFlushes.h"
#include "support/PrintTestSupport.h"

#include "core/Cp1250.h"
#include "core/Exceptions.h"
#include "app/GridExport.h"
#include "app/GridService.h"
#include "app/PrintoutCount.h"
#include "app/TablePrint.h"
#include "platform/SystemInfo.h"
#include "ui/StepWork.h"
#include "EscAtProgress.h"
#include "ui/StatusSink.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A grid of a title row, two body rows and a footer, four columns.
void FillGrid(TVqxGrid &grid)
{
    grid.SetColCount(4);
    grid.SetRowCount(4);
    grid.SetFixedRows(1);
    grid.SetFixedFooters(1);
    const QStringList rows[] = {
        {QStringLiteral("Lp"), QStringLiteral("Nazwa"), QStringLiteral("Kwota"), QStringLiteral("Uwagi")},
        {QStringLiteral("1"), QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; Co"), QStringLiteral("10,00"),
         QStringLiteral("a|b")},
        {QStringLiteral("2"), QStringLiteral("Druga<br>linia"), QStringLiteral("<script>alert(1)</script>"), QString()},
        {QString(), QString(), QStringLiteral("10,00"), QString()},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            grid.SetCell(r, c, rows[r][c]);
}

// A listing of a title row, that many body rows (some of two lines, so
// that the pages break at different counts) and a footer.
void FillListing(TVqxGrid &grid, int body)
{
    grid.SetColCount(3);
    grid.SetRowCount(body + 2);
    grid.SetFixedRows(1);
    grid.SetFixedFooters(1);
    grid.SetCell(0, 0, QStringLiteral("Lp"));
    grid.SetCell(0, 1, QStringLiteral("Nabywca"));
    grid.SetCell(0, 2, QStringLiteral("Kwota"));
    for (int row = 1; row <= body; ++row) {
        grid.SetCell(row, 0, QString::number(row));
        grid.SetCell(row, 1, row % 7 ? QStringLiteral(u"Nabywca %1").arg(row)
                                     : QStringLiteral(u"Nabywca %1<br>ul. Długa %1").arg(row));
        grid.SetCell(row, 2, QStringLiteral("%1,00").arg(row * 3));
    }
    grid.SetCell(body + 1, 2, QStringLiteral("razem"));
}

// A PDF file's bytes without what differs from one writing to the next
// (the time it was made, the document's identity).
QByteArray WithoutStamps(const QByteArray &pdf)
{
    QString text = QString::fromLatin1(pdf);
    text.replace(QRegularExpression(QStringLiteral("D:\\d{14}[^)]*")), QStringLiteral("D:"));
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.+Z-]+")), QStringLiteral("T"));
    text.replace(QRegularExpression(QStringLiteral("uuid:[0-9a-fA-F-]+")), QStringLiteral("uuid:"));
    text.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9a-fA-F]*> ?<[0-9a-fA-F]*>\\]")), QStringLiteral("/ID"));
    return text.toLatin1();
}

// Stands in for the status strip: whether it has told that the printout stops.
class TStopShown : public TStatusSink {
public:
    TStopShown() : m_previous(RegisterStatusSink(this)) {}
    ~TStopShown() override { RegisterStatusSink(m_previous); }
    TStopShown(const TStopShown &) = delete;
    TStopShown &operator=(const TStopShown &) = delete;

    std::atomic<bool> Shown{false};

    void ShowStatusText(const QString &) override {}
    void SetApplicationHint(const QString &) override {}
    void ShowProgress(int, int, const QString &text) override { Seen(text); }
    void SetProgressText(const QString &text) override { Seen(text); }
    void ClearProgress() override {}
    void RefreshStatusLine() override {}

private:
    void Seen(const QString &text)
    {
        if (text.startsWith(QStringLiteral(u"Przerywam drukowanie")))
            Shown = true;
    }
    TStatusSink *m_previous;
};

// Waits on the replay's thread (at most a long while, never forever) for
// what the window's thread does.
void WaitFor(const std::atomic<bool> &state)
{
    for (int i = 0; i < 60000 && !state.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct TEndingHookGone {
    ~TEndingHookGone() { SetPrintReplayEndingHook({}); }
};

} // namespace

using GridExport = TPrintTest;

TEST_F(GridExport, EmptyGrids)
{
    TVqxGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.SetFixedRows(1);
    grid.SetFixedFooters(1);
    grid.SetCell(0, 1, QStringLiteral("Nazwa"));
    grid.SetCell(2, 1, QStringLiteral("suma"));
    EXPECT_TRUE(GridIsEmpty(grid)); // only fixed rows hold text
    grid.SetCell(1, 2, QStringLiteral("x"));
    EXPECT_FALSE(GridIsEmpty(grid));
    grid.SetCell(1, 2, QString());
    grid.SetFixedCols(1);
    grid.SetCell(1, 0, QStringLiteral("1"));
    EXPECT_TRUE(GridIsEmpty(grid)); // the fixed column is not data
}

TEST_F(GridExport, TextAndMarkupRows)
{
    TVqxGrid grid;
    FillGrid(grid);
    QStringList text;
    ControlToTabText(grid, &text);
    // The lines of a cell stay in its one field, quoted.
    EXPECT_EQ(text.at(2), QStringLiteral("2\t\"Druga\nlinia\"\t\t"));
    EXPECT_EQ(text.at(1).count(u'\t'), 3); // the bar of a cell stays in its field
    EXPECT_TRUE(text.at(1).endsWith(QStringLiteral("\ta|b")));

    grid.SetCell(1, 2, QStringLiteral("<p align=\"alRight\"></>10,00"));
    grid.SetCellColorHook([](int row, int col, bool, TGridCellStyle &style) {
        if (row == 1 && col == 2)
            style.Font.setBold(true);
        if (row == 2 && col == 1) {
            style.Font.setItalic(true);
            style.Font.setUnderline(true);
        }
    });
    QStringList rows;
    GridToMarkupRows(grid, rows);
    const QStringList cells = rows.at(1).split(u'|');
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells.at(2), QStringLiteral("<b><p align=\"alRight\"></>10,00<p align=\"alRight\"></>"));
    EXPECT_EQ(cells.at(3), QStringLiteral("a b"));
    EXPECT_TRUE(rows.at(2).split(u'|').at(1).startsWith(QStringLiteral("<u><i>Druga")));

    QStringList table;
    GridToPrintTable(grid, table, 1, true, true, 0, 3, false);
    EXPECT_EQ(table.first(), QStringLiteral("<table  autosizecol=1 header=true frame=true rowspacing=3>"));
    EXPECT_EQ(table.last(), QStringLiteral("</table><textfont>"));
}

TEST_F(GridExport, HtmlPageKeepsFormattingAndShowsDataAsText)
{
    TVqxGrid grid;
    FillGrid(grid);
    grid.SetCell(2, 3, QStringLiteral("<b>tłusty</b> <font color=\"clRed\">czerwony</font> <a href=\"x\">link</a> "
                                      "<img src=\"res://QB_PRZELEW\"> <font size=\"7pt\">mały</font>"));
    QStringList lines;
    GridToHtmlPage(grid, lines, QStringLiteral("Wykaz"), QStringLiteral("Okres"));
    const QString page = lines.join(QStringLiteral("\r\n"));
    EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("<a "), Qt::CaseInsensitive));
    EXPECT_FALSE(page.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; Co")));
    EXPECT_TRUE(page.contains(QStringLiteral("<th valign=top>Lp</th>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td valign=top>&nbsp;</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<b>tłusty</b> <font class=red>czerwony</font> &lt;a href=&quot;x&quot;&gt;link")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<font style=\"font-size:7pt\">mały</font>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<font class=title>Wykaz</font><br>")));
    EXPECT_TRUE(page.contains(QStringLiteral("charset=windows-1250")));
    EXPECT_EQ(lines.last(), QStringLiteral("</table>"));
}

TEST_F(GridExport, GridServicePrintsThroughTheTablePrinterAndExportsInTheCodePage)
{
    TVqxGrid grid;
    FillGrid(grid);
    grid.SetCell(1, 1, QStringLiteral(u"Żuraw"));
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &form) {
        EXPECT_TRUE(FindControl<QRadioButton>(form, QStringLiteral("rbPoziomo"))->isChecked());
        PressButton(form, QStringLiteral("bPodglad"));
    });
    seam.ExpectForm(QStringLiteral("TeDPrinter"), [](TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); });
    PrintGridEx(&grid, QStringLiteral("Wykaz osób"), QStringLiteral("stan na dziś"), true, 1);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(PrinterLandscape()); // portrait again afterwards
    EXPECT_EQ(PrintState().Kind, TPrintKind::Tabela);
    const QStringList texts = Texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Wykaz osób")));
    EXPECT_TRUE(texts.contains(QStringLiteral(u"stan na dziś")));
    EXPECT_TRUE(texts.contains(QStringLiteral(u"Żuraw")));

    const QString html = tmp.Root() + QStringLiteral("lista.htm");
    seam.ExpectSaveFile(html).ExpectMessage(false, QStringLiteral(u"otworzyć"));
    ExportGridToHtml(&grid, QStringLiteral(u"Wykaz osób"), QString());
    const QByteArray bytes = TTempProgramFolder::ReadFile(html);
    EXPECT_TRUE(bytes.contains(EncodeCp1250(QStringLiteral(u"Żuraw"))));
    EXPECT_FALSE(bytes.contains(QStringLiteral(u"Żuraw").toUtf8()));
}

// A list's printout goes in slices: the rows read, the table laid out and
// drawn page by page, the PDF file written on a thread of its own. Run in
// the smallest slices it is the printout of the same rows made whole, page
// for page and stroke for stroke, and its file the same file; Esc while the
// pages are laid out or while the file is written leaves no file (nor a
// part of one) and no printout open.
TEST_F(GridExport, AListsPrintoutInSlicesIsThePrintoutMadeWholeAndEscLeavesNoFile)
{
    TVqxGrid grid;
    FillListing(grid, 150);
    TScriptedDialogSeam seam; // its hooks show the progress strip's texts
    const TPrintSwitches silent(true, false);
    const auto strokes = [](const TPrintPage &page) {
        QStringList all = PageTexts(page);
        for (const TPackedOp &op : page.Ops.Packed)
            all << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(int(op.Kind))
                       .arg(op.Geometry[0])
                       .arg(op.Geometry[1])
                       .arg(op.Geometry[2])
                       .arg(op.Geometry[3]);
        return all;
    };
    const auto printout = [&] {
        std::vector<QStringList> pages;
        for (const auto &page : Pages())
            pages.push_back(strokes(*page));
        return pages;
    };

    QStringList rows;
    GridToMarkupRows(grid, rows);
    TTableSettings settings;
    settings.TopText = QStringLiteral(u"stan na dziś");
    settings.Title = QStringLiteral("<titlefont>Wykaz");
    settings.TitleOnPage1 = true;
    settings.Footer = true;
    const QDir desktop(DesktopFolder());
    const auto files = [&desktop] { return desktop.entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    // A PDF printer's engine writes a job's first page a little differently
    // after a job of its own: the printout made whole is its second.
    ASSERT_TRUE(PrintTable(nullptr, TPrintKind::Tabela, rows, QStringLiteral("Wykaz"), settings));
    for (const QString &first : files())
        QFile::remove(desktop.filePath(first));
    ASSERT_TRUE(PrintTable(nullptr, TPrintKind::Tabela, rows, QStringLiteral("Wykaz"), settings));
    const std::vector<QStringList> whole = printout();
    ASSERT_GE(whole.size(), 3u);
    const QStringList wholeFiles = files();
    ASSERT_EQ(wholeFiles.size(), 1);

    UseSmallestStepWorkSlices(true);
    struct TSlicesBack {
        ~TSlicesBack() { UseSmallestStepWorkSlices(false); }
    } back;
    const long long flushes = DiskFlushesAsked();
    ASSERT_TRUE(PrintGridTable(grid, QStringLiteral("Wykaz"), QStringLiteral(u"stan na dziś"), false, -1));
    // The file ended on its thread is on the disk (and its folder) before it takes its name.
    EXPECT_GE(DiskFlushesAsked() - flushes, 2);
    EXPECT_EQ(printout(), whole);
    const QStringList bothFiles = files();
    ASSERT_EQ(bothFiles.size(), 2);
    const QString sliced = bothFiles[0] == wholeFiles[0] ? bothFiles[1] : bothFiles[0];
    EXPECT_EQ(PdfPageCount(desktop.filePath(sliced)), PdfPageCount(desktop.filePath(wholeFiles[0])));
    EXPECT_EQ(PdfPageCount(desktop.filePath(sliced)), int(whole.size()));
    // the file written on its own thread is the file written at once
    EXPECT_TRUE(WithoutStamps(TTempProgramFolder::ReadFile(desktop.filePath(sliced))) ==
                WithoutStamps(TTempProgramFolder::ReadFile(desktop.filePath(wholeFiles[0]))));


    for (const QString &part : {QStringLiteral(u"Układam strony wydruku"), QStringLiteral(u"Drukuję")}) {
        // A printout given up clears its caller's switches: set again.
        const TPrintSwitches again(true, false);
        TEscAtProgress esc(StepWorkText(part), &grid);
        EXPECT_THROW(PrintGridTable(grid, QStringLiteral("Wykaz"), QString(), false, -1), EVqxIntBreak);
        EXPECT_TRUE(esc.Pressed()) << esc.Texts.join(u'|').toStdString();
        EXPECT_EQ(files(), bothFiles) << part.toStdString();
        EXPECT_FALSE(PrintState().Open);
    }
}

// Esc while the file is being ended on its thread (its last page written):
// the window keeps answering, says it stops, and once the thread is done
// nothing is left (neither the file nor the part aside), nothing printed.
TEST_F(GridExport, EscWhileTheFileIsEndedOnItsThreadLeavesNoFile)
{
    TVqxGrid grid;
    FillListing(grid, 150);
    const TPrintSwitches silent(true, false);
    const TEndingHookGone gone;
    TScriptedDialogSeam seam; // its hooks show the progress strip's texts
    TStopShown stop;
    std::atomic<bool> ending{false};
    SetPrintReplayEndingHook([&] {
        ending = true;
        QCoreApplication::postEvent(&grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // the file is ended only once the window has taken the key
        WaitFor(stop.Shown);
    });
    const int before = EndedPrintoutCount();
    EXPECT_THROW(PrintGridTable(grid, QStringLiteral("Wykaz"), QString(), false, -1), EVqxIntBreak);
    EXPECT_TRUE(ending);
    EXPECT_TRUE(stop.Shown);
    EXPECT_EQ(QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(PrintState().Open);
    EXPECT_FALSE(PrintState().Printed);
    EXPECT_EQ(EndedPrintoutCount(), before);
}

// A printout begun (from a timer: the user's input is held off) while
// another's pages are written on their thread is refused as busy, and the
// pages being written are not dropped under it: the file is whole.
TEST_F(GridExport, APrintoutBegunWhileAnothersFileIsWrittenIsRefusedAndTheFileIsWhole)
{
    TVqxGrid grid;
    FillListing(grid, 150);
    const TPrintSwitches silent(true, false);
    const TEndingHookGone gone;
    std::atomic<bool> ending{false}, tried{false};
    QString refusal;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, &grid, [&] {
        if (!ending || tried)
            return;
        try {
            BeginPrintDocument(nullptr, TPrintKind::Wydruk, QStringLiteral("Inny"));
        } catch (const Exception &error) {
            refusal = error.Message();
        }
        tried = true;
    });
    other.start(1);
    SetPrintReplayEndingHook([&] {
        ending = true;
        WaitFor(tried);
    });
    ASSERT_TRUE(PrintGridTable(grid, QStringLiteral("Wykaz"), QString(), false, -1));
    EXPECT_TRUE(tried);
    EXPECT_TRUE(refusal.contains(QStringLiteral(u"Drukarka jest zajęta"))) << refusal.toStdString();
    EXPECT_EQ(PrintState().Title, QStringLiteral("Wykaz"));
    const QStringList files = QDir(DesktopFolder()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files, QStringList{QStringLiteral("Wykaz.pdf")});
    ASSERT_GE(LastPrintoutPages().size(), 3u);
    EXPECT_EQ(PdfPageCount(QDir(DesktopFolder()).filePath(files[0])), int(LastPrintoutPages().size()));
}
