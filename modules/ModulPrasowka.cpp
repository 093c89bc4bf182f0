/*
 * Builds and drives a form for reading RSS channels, with a channel grid on the left and the
 * chosen channel's details, news list and selected item on the right. Control flows downwards:
 * Refresh fills the channel grid, a click there fills the news grid, and a click in that one fills
 * the item panel and its picture. The chosen channel and item are stored as the current entries of
 * their own lists, so a refill can select them again. Commands that change channels end in
 * Refresh, which does nothing until the form has been shown once. Raising handlers are run through
 * guards, since Qt does not support exceptions leaving a slot or an event handler.
 */
#include "modules/ModulPrasowka.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/NumberWords.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/SmallRows.h"
#include "data/VqxList.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "net/KanalRSS.h"
#include "net/VqxDownloadFile.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/GlyphStore.h"
#include "ui/NamedWidget.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStringBuilder>

#include <algorithm>

namespace {

// The longest text of a line in the news grid's two-line cells.
constexpr int kNewsCellWidth = 160;

// A label for text from feeds: shown as plain text, never as markup.
QLabel *PlainLabel(QWidget *parent, const char *name, TAlign align, bool wrap = true)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // QLabel's default format guesses from the text, so a feed title that looks like HTML would
    // otherwise be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setMargin(2);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetAlign(label, align);
    return label;
}

// Bold label for the form's own headings. The parent owns it, as with the other widget helpers
// here, so nothing has to delete it.
QLabel *Caption(QWidget *parent, const char *name, const QString &text, TAlign align)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setMargin(3);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    SetAlign(label, align);
    return label;
}

// The starting state is set here, before the caller connects toggled, so building the form does
// not run the handlers that refill the grids.
QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption, bool checked, TAlign align)
{
    auto *box = named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    SetAlign(box, align);
    return box;
}

TvqxPanel *Panel(QWidget *parent, const char *name, TAlign align)
{
    return named(new TvqxPanel(parent, align), name);
}

// Row 0 is the fixed title row. Refresh and FillNews call this again after each fill, so a change
// of titles must go through the shared title lists.
void WriteTitles(TVqxGrid *grid, const QStringList &titles)
{
    for (int c = 0; c < titles.size(); ++c)
        grid->SetCell(0, c, titles.at(c));
}

// A grid filling its panel, with its title row.
TVqxGrid *Grid(QWidget *parent, const char *name, const QStringList &titles)
{
    auto *grid = named(new TVqxGrid(parent), name);
    SetAlign(grid, alClient);
    // One title row and one body row, so there is an ordinary row below the fixed one even before
    // the first fill.
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetColCount(titles.size());
    WriteTitles(grid, titles);
    return grid;
}

// The order is a contract with ChannelRow: row number, mark, name, count. The count's title
// carries the same kCellRight prefix as the counts below it, and the length of this list sets the
// number of grid columns.
const QStringList &ChannelTitles()
{
    static const QStringList titles = {QStringLiteral("Lp"), QString(), QStringLiteral(u"Kanał"),
                                       kCellRight % QStringLiteral(u"Wiad.")};
    return titles;
}

// Must match the cells written in FillNews, where column 1 is the item's text and column 2 its
// date.
const QStringList &NewsTitles()
{
    static const QStringList titles = {QStringLiteral("Lp"), QStringLiteral(u"Wiadomość"), QStringLiteral("Data")};
    return titles;
}

// Row writer handed to FillGridFromListEx. It writes columns 1 to 3 and leaves column 0 alone; an
// object that is not a channel gets no cells at all.
void ChannelRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    const auto *channel = dynamic_cast<const TKanalRSS *>(object);
    if (!channel)
        return;
    // Escaped before the cell's own markup is put in front: the prefix has to work as markup while
    // the name stays plain text. The press review mark wins over the default one, so a channel
    // that is both shows "P" but still gets the prefix on its name.
    const QString name = EscapeMarkup(channel->Name());
    QStringList cells = {
        channel->ForPressReview() ? QStringLiteral("P") : channel->IsDefault() ? QStringLiteral("D") : QString(),
        channel->IsDefault() ? QStringLiteral("<b></>") % name : name,
        kCellRight % QString::number(channel->Wiadomosci().RawCount()),
    };
    // Done last, on the finished cells, so that mark, name and count of an inactive channel are
    // all treated alike.
    if (channel->Inactive())
        StrikeOutLines(cells);
    // Shifted by one because column 0 holds the row number: cells[0], the mark, goes to column 1
    // and cells[2], the count, to column 3.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
}

// A file of the folder that is the program's to delete: a regular file or a
// link (the link itself, whatever it points at).
bool IsOwnEntry(const QFileInfo &info) { return info.isSymLink() || (info.isFile() && !info.isDir()); }

// The bytes the folder's own entries take: regular files by their size,
// links by nothing (their targets are not the folder's).
qint64 OwnEntriesSize(const QStringList &entries)
{
    qint64 total = 0;
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        // QFileInfo::size() follows a link and would add the size of its target.
        if (!info.isSymLink())
            total += info.size();
    }
    return total;
}

} // namespace

// The order of the build steps matters. The popup menus must exist before BuildNewsPanels attaches
// them, RxSplitter1 before both columns, and RxSplitter2, made in BuildChannelPanel, before the
// news panels are put into it. m_shown is a work list owned by the form; it holds the channels the
// grid currently shows.
TeModulPrasowka::TeModulPrasowka(QWidget *parent) : TVqxForm(parent), m_shown(tVqxList::CreateWorkList())
{
    setObjectName(QStringLiteral("TeModulPrasowka"));
    setWindowTitle(QStringLiteral(u"Prasówka"));
    resize(900, 640);

    BuildMenus();
    RxSplitter1 = new QSplitter(Qt::Horizontal, this);
    RxSplitter1->setObjectName(QStringLiteral("RxSplitter1"));
    RxSplitter1->setChildrenCollapsible(false);
    SetAlign(RxSplitter1, alClient);
    BuildChannelsColumn();
    BuildChannelPanel();
    BuildNewsPanels();
    // Stretch factors go by index, so they are set once both columns are in the splitter. The
    // channel column keeps its width when the window grows and the right side takes the rest; 280
    // + 620 make up the 900 of the initial width.
    RxSplitter1->setStretchFactor(0, 0);
    RxSplitter1->setStretchFactor(1, 1);
    RxSplitter1->setSizes({280, 620});

    fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
    // Nothing is selected yet, so the detail panels start hidden. The click handlers show them
    // when there is a channel or an item to display.
    pKanaly->hide();
    pWiadomosci->hide();
    pWiadomosc->hide();
}

TeModulPrasowka::~TeModulPrasowka() = default;

// Creates the two command menus and the two popups. Most entries call the same handlers as the
// buttons on the form, so a change in a handler affects both ways in.
void TeModulPrasowka::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The bar is kept as the owner of the menus and their commands but is not displayed inside the
    // form.
    MainMenu1->hide();
    Praswka1 = MainMenu1->addMenu(QStringLiteral(u"&Prasówka"));
    Praswka1->setObjectName(QStringLiteral("Praswka1"));
    AddCommandItem(Praswka1, "Zaktualizujpraswk1", QStringLiteral(u"Zaktualizuj prasówkę"),
                   [this] { Zaktualizujpraswk1Click(); });
    Praswka1->addSeparator();
    AddCommandItem(Praswka1, "UstawstandardowekanayRSS1", QStringLiteral(u"Ustaw standardowe kanały RSS"),
                   [this] { UstawstandardowekanayRSS1Click(); });
    AddCommandItem(Praswka1, "DorzunowekanayRSS1", QStringLiteral(u"Dorzuć nowe kanały RSS"),
                   [this] { DorzunowekanayRSS1Click(); });
    Praswka1->addSeparator();
    AddCommandItem(Praswka1, "ZapiszpraswkjakostronWWW1", QStringLiteral(u"Zapisz prasówkę jako stronę WWW..."),
                   [this] { ZapiszpraswkjakostronWWW1Click(); });
    Praswka1->addSeparator();
    AddCommandItem(Praswka1, "PokafolderRSS1", QStringLiteral(u"Pokaż folder RSS"), [this] { PokafolderRSS1Click(); });
    AddCommandItem(Praswka1, "IlezajmujefolderRSS1", QStringLiteral(u"Ile zajmuje folder RSS?"),
                   [this] { IlezajmujefolderRSS1Click(); });
    AddCommandItem(Praswka1, "WyczyfolderRSS1", QStringLiteral(u"Wyczyść folder RSS..."),
                   [this] { WyczyfolderRSS1Click(); });
    Praswka1->addSeparator();
    AddCommandItem(Praswka1, "Zamknij1", QStringLiteral("Zamknij"), [this] { LeaveModule(*this); });

    Kanayt1 = MainMenu1->addMenu(QStringLiteral(u"&Kanały"));
    Kanayt1->setObjectName(QStringLiteral("Kanayt1"));
    AddCommandItem(Kanayt1, "NowykanaRSS1", QStringLiteral(u"Nowy kanał RSS..."), [this] { bDodajKanalClick(); });
    AddCommandItem(Kanayt1, "Edytujustawieniakanau1", QStringLiteral(u"Edytuj ustawienia kanału..."),
                   [this] { bZmienKanalClick(); });
    AddCommandItem(Kanayt1, "Usukana1", QStringLiteral(u"Usuń kanał"), [this] { bUsunKanalClick(); });
    Kanayt1->addSeparator();
    // Needs a selected channel and raises an error without one, unlike the button bZaktualizuj,
    // which then updates all channels.
    AddCommandItem(Kanayt1, "Zaktualizujtenkana1", QStringLiteral(u"Zaktualizuj ten kanał"),
                   [this] { Zaktualizujtenkana1Click(); });
    AddCommandItem(Kanayt1, "Zaktalizujwszystkiekanay1", QStringLiteral(u"Zaktualizuj wszystkie kanały"),
                   [this] { Zaktualizujpraswk1Click(); });

    pmWiadomosc = new QMenu(this);
    pmWiadomosc->setObjectName(QStringLiteral("pmWiadomosc"));
    DoSchowka1 = AddCommandItem(pmWiadomosc, "DoSchowka1", QStringLiteral("Do schowka"), [this] { DoSchowka1Click(); });
    Przejddostronyinternetowej1 =
        AddCommandItem(pmWiadomosc, "Przejddostronyinternetowej1", QStringLiteral(u"Przejdź do strony internetowej"),
                       [this] { Przejddostronyinternetowej1Click(); });
    Edytujobrazek1 = AddCommandItem(pmWiadomosc, "Edytujobrazek1", QStringLiteral("Edytuj obrazek"),
                                    [this] { Edytujobrazek1Click(); });
    // Whether the picture can be edited depends on the selected item and on the disk, so it is
    // decided each time the menu opens.
    ConnectGuarded(pmWiadomosc, &QMenu::aboutToShow, this, [this] { pmWiadomoscPopup(); });

    // Belongs to the strip above the news grid, not to the grid, whose own popup is pmWiadomosc.
    pmWiadomosci = new QMenu(this);
    pmWiadomosci->setObjectName(QStringLiteral("pmWiadomosci"));
    Drukujwykaz1 = AddCommandItem(pmWiadomosci, "Drukujwykaz1", QStringLiteral(u"Drukuj wykaz wiadomości"),
                                  [this] { Drukujwykaz1Click(); });
}

// Left column: the update label on top, the command panel at the bottom, and the channel grid
// filling what remains between them.
void TeModulPrasowka::BuildChannelsColumn()
{
    vqxPanel2 = new TvqxPanel(RxSplitter1);
    vqxPanel2->setObjectName(QStringLiteral("vqxPanel2"));
    vqxPanel2->setMinimumWidth(200);
    vqxClickableLabel1 = new TvqxClickableLabel(vqxPanel2);
    vqxClickableLabel1->setObjectName(QStringLiteral("vqxClickableLabel1"));
    vqxClickableLabel1->SetTextAndGlyph(QStringLiteral(u"Zaktualizuj prasówkę"), b_Wait_WWW);
    vqxClickableLabel1->SetOnClick([this] { GuardedCall([this] { Zaktualizujpraswk1Click(); }); });
    SetAlign(vqxClickableLabel1, alTop);
    Label2 = Caption(vqxPanel2, "Label2", QStringLiteral(u"Kanały RSS"), alTop);

    vqxPanel3 = Panel(vqxPanel2, "vqxPanel3", alBottom);
    bDodajKanal = AddCommandLabel(vqxPanel3, "bDodajKanal", QStringLiteral(u"Nowy kanał"), b_Dodaj,
                                  [this] { bDodajKanalClick(); });
    // The form's general "new document" command leads to the same handler as the button, so both
    // add a channel.
    SetNewDocumentCommand([this] { bDodajKanalClick(); });
    bZmienKanal = AddCommandLabel(vqxPanel3, "bZmienKanal", QStringLiteral(u"Zmień ustawienia"), b_Write,
                                  [this] { bZmienKanalClick(); });
    bUsunKanal = AddCommandLabel(vqxPanel3, "bUsunKanal", QStringLiteral(u"Usuń kanał"), b_Usun,
                                 [this] { bUsunKanalClick(); });
    bZaktualizuj = AddCommandLabel(vqxPanel3, "bZaktualizuj", QStringLiteral("Zaktualizuj"), b_Powtorz,
                                   [this] { bZaktualizujClick(); });
    bWgore = AddCommandLabel(vqxPanel3, "bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    bWdol = AddCommandLabel(vqxPanel3, "bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    cbTylkoAktywne = CheckBox(vqxPanel3, "cbTylkoAktywne", QStringLiteral(u"tylko aktywne kanały"), false, alTop);
    // The panel gets a fixed height, the sum of its stacked controls plus 6 spare pixels: seven
    // controls of 20 give 146. A control added to this panel must be added to the list too, or the
    // last ones are cut off.
    int height = 6;
    for (QWidget *w : std::initializer_list<QWidget *>{bDodajKanal, bZmienKanal, bUsunKanal, bZaktualizuj, bWgore,
                                                        bWdol, cbTylkoAktywne})
        height += w->sizeHint().height();
    vqxPanel3->setFixedHeight(height);

    sgKanaly = Grid(vqxPanel2, "sgKanaly", ChannelTitles());
    sgKanaly->SetOnClick([this] { GuardedCall([this] { sgKanalyClick(); }); });
    // bZmienKanalClick raises an error when no channel is selected, hence the guard around it.
    connect(sgKanaly, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bZmienKanalClick(); }); });
    // The tick is read inside Refresh, which rebuilds m_shown, so toggling it only has to ask for
    // a refill.
    connect(cbTylkoAktywne, &QCheckBox::toggled, this, [this] { GuardedCall([this] { Refresh(); }); });
}

// Upper part of the right side: the feed icon with the channel's texts beside it, and below them
// the empty splitter that BuildNewsPanels fills.
void TeModulPrasowka::BuildChannelPanel()
{
    pKanal = new TvqxPanel(RxSplitter1);
    pKanal->setObjectName(QStringLiteral("pKanal"));
    pKanal->setMinimumWidth(300);

    pKanaly = Panel(pKanal, "pKanaly", alTop);
    iRSS = new TVqxImage(pKanaly);
    iRSS->setObjectName(QStringLiteral("iRSS"));
    iRSS->SetPicture(GlyphBitmaps(b_WWW).toImage());
    // FitChannelPanel subtracts this width from the panel's to learn how much room the texts have,
    // so it has to be fixed.
    iRSS->setFixedWidth(iRSS->PictureWidth() + 12);
    iRSS->setCursor(Qt::PointingHandCursor);
    SetAlign(iRSS, alLeft);
    // Clicks on the icon arrive through eventFilter, which compares the watched object with iRSS.
    iRSS->installEventFilter(this);
    // The channel's texts beside the feed icon.
    auto *texts = Panel(pKanaly, "pKanalTeksty", alClient);
    lbKanal = PlainLabel(texts, "lbKanal", alTop);
    QFont bold = lbKanal->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lbKanal->setFont(bold);
    lbKanalTytul = PlainLabel(texts, "lbKanalTytul", alTop);
    lbKanalOpis = PlainLabel(texts, "lbKanalOpis", alTop);
    lbKanalLink = PlainLabel(texts, "lbKanalLink", alTop, false);
    // PlainLabel makes its text selectable with the mouse. This label acts as a link instead, so
    // selection is switched off and the click is picked up in eventFilter.
    lbKanalLink->setTextInteractionFlags(Qt::NoTextInteraction);
    lbKanalLink->setCursor(Qt::PointingHandCursor);
    QPalette link = lbKanalLink->palette();
    link.setColor(QPalette::WindowText, QColor(0, 0, 160));
    lbKanalLink->setPalette(link);
    QFont underlined = lbKanalLink->font();
    underlined.setUnderline(true);
    lbKanalLink->setFont(underlined);
    lbKanalLink->installEventFilter(this);
    lbKanalData = PlainLabel(texts, "lbKanalData", alTop, false);

    RxSplitter2 = new QSplitter(Qt::Vertical, pKanal);
    RxSplitter2->setObjectName(QStringLiteral("RxSplitter2"));
    RxSplitter2->setChildrenCollapsible(false);
    SetAlign(RxSplitter2, alClient);
}

// Lower part of the right side: the news list with its options, and under it the panel of the
// selected item with text and picture side by side.
void TeModulPrasowka::BuildNewsPanels()
{
    pWiadomosci = new TvqxPanel(RxSplitter2);
    pWiadomosci->setObjectName(QStringLiteral("pWiadomosci"));
    vqxPanel4 = Panel(pWiadomosci, "vqxPanel4", alTop);
    Label3 = Caption(vqxPanel4, "Label3", QStringLiteral(u"Wiadomości:"), alLeft);
    lbKanalWiadomosci = PlainLabel(vqxPanel4, "lbKanalWiadomosci", alClient, false);
    // The strip is docked at the top, so it needs a height of its own; the caption's height plus 2
    // is enough, since the count beside it does not wrap.
    vqxPanel4->setFixedHeight(Label3->sizeHint().height() + 2);
    auto *options = Panel(pWiadomosci, "pOpcje", alBottom);
    Label4 = Caption(options, "Label4", QStringLiteral("Pokazuj:"), alLeft);
    cbPokazTresc = CheckBox(options, "cbPokazTresc", QStringLiteral(u"treść na liście"), true, alLeft);
    cbPanelWiadomosci = CheckBox(options, "cbPanelWiadomosci", QStringLiteral(u"panel wiadomości"), true, alLeft);
    cbObrazki = CheckBox(options, "cbObrazki", QStringLiteral(u"obrazki"), true, alLeft);
    // Controls docked to the left need fixed widths. Each gets its natural width and 8 pixels of
    // spacing, so a longer caption needs no change here.
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, cbPokazTresc, cbPanelWiadomosci, cbObrazki})
        w->setFixedWidth(w->sizeHint().width() + 8);
    options->setFixedHeight(cbObrazki->sizeHint().height() + 4);

    sgWiadomosci = Grid(pWiadomosci, "sgWiadomosci", NewsTitles());
    sgWiadomosci->SetOnClick([this] { GuardedCall([this] { sgWiadomosciClick(); }); });
    sgWiadomosci->SetPopupMenu(pmWiadomosc);
    vqxPanel4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vqxPanel4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmWiadomosci->popup(vqxPanel4->mapToGlobal(at)); });
    connect(sgWiadomosci, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { Przejddostronyinternetowej1Click(); }); });
    // FillNews accepts a null channel, so toggling the option with nothing selected does no harm.
    // The row height changes with the option, which is why the whole grid is refilled.
    connect(cbPokazTresc, &QCheckBox::toggled, this, [this] { GuardedCall([this] { FillNews(SelectedChannel()); }); });
    // The click handler decides whether the item panel is visible, so running it again is all it
    // takes to apply the option.
    connect(cbPanelWiadomosci, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgWiadomosciClick(); }); });

    pWiadomosc = new TvqxPanel(RxSplitter2);
    pWiadomosc->setObjectName(QStringLiteral("pWiadomosc"));
    // The title and the bottom line wrap, so their heights must be worked out again whenever this
    // panel changes its width.
    pWiadomosc->installEventFilter(this);
    Label5 = Caption(pWiadomosc, "Label5", QStringLiteral(u"Wiadomość"), alTop);
    lbTYtul = PlainLabel(pWiadomosc, "lbTYtul", alTop);
    QFont bold = lbTYtul->font();
    bold.setBold(true);
    lbTYtul->setFont(bold);
    lbOpis = PlainLabel(pWiadomosc, "lbOpis", alBottom);
    RxSplitter3 = new QSplitter(Qt::Horizontal, pWiadomosc);
    RxSplitter3->setObjectName(QStringLiteral("RxSplitter3"));
    SetAlign(RxSplitter3, alClient);
    pWiadomoscTresc = new TvqxPanel(RxSplitter3);
    pWiadomoscTresc->setObjectName(QStringLiteral("pWiadomoscTresc"));
    lbTresc = PlainLabel(pWiadomoscTresc, "lbTresc", alClient);
    // SetAlign in PlainLabel docks the label in its panel; this call places the text inside the
    // label, at the top instead of centred vertically.
    lbTresc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pJPG = new TvqxPanel(RxSplitter3);
    pJPG->setObjectName(QStringLiteral("pJPG"));
    iJPG = new TVqxImage(pJPG);
    iJPG->setObjectName(QStringLiteral("iJPG"));
    // Stays hidden until ShowPicture has loaded something. pJPGResize relies on this and leaves a
    // hidden picture alone.
    iJPG->hide();
    pJPG->installEventFilter(this);
    RxSplitter3->setStretchFactor(0, 3);
    RxSplitter3->setStretchFactor(1, 2);
    connect(RxSplitter3, &QSplitter::splitterMoved, this, [this] { GuardedCall([this] { Refresh(); }); });
    RxSplitter3->setSizes({380, 240});
    RxSplitter2->setStretchFactor(0, 3);
    RxSplitter2->setStretchFactor(1, 2);
    RxSplitter2->setSizes({330, 230});
}

// ---- Refresh and the grids ---------------------------------------------------------

void TeModulPrasowka::Refresh()
{
    // Handlers may ask for a refresh while the form is still being set up. The first real one
    // comes from showEvent, which sets the flag beforehand.
    if (!m_wasShown)
        return;
    tVqxList &channels = KanalyRssListOrError();
    // The grid is filled from m_shown, which may be a filtered selection, while the current
    // channel is taken from the full list.
    ListRssChannels(*m_shown, cbTylkoAktywne->isChecked());
    FillGridFromListEx(sgKanaly, m_shown.get(), false, channels.GetCurrent(), ChannelRow);
    WriteTitles(sgKanaly, ChannelTitles());
    // Comes after the fill because the column widths depend on the contents.
    FormResize();
}

// Works from the outside in: grids first, then the text panels, and the picture last, because its
// box is what the others leave over.
void TeModulPrasowka::FormResize()
{
    FitGridColumns(sgKanaly, 2, true, true);
    FitNewsColumns();
    // isVisibleTo(this) tells whether the panel would be seen if the form were, so it also holds
    // while the form itself is hidden.
    if (pKanaly->isVisibleTo(this))
        FitChannelPanel();
    if (pWiadomosc->isVisibleTo(this))
        FitNewsPanel();
    pJPGResize();
}

void TeModulPrasowka::FitChannelPanel()
{
    // Empty texts take no room; the panel is as high as what it shows.
    const int width = std::max(100, pKanal->width() - iRSS->width() - 8);
    // The width used here has a floor of 100, so a very narrow window does not yield absurd
    // heights. With a panel of 620 and an icon of 60 the texts are measured at 620 - 60 - 8 = 552.
    int height = 6;
    for (QLabel *label : {lbKanal, lbKanalTytul, lbKanalOpis, lbKanalLink, lbKanalData}) {
        label->setVisible(!label->text().isEmpty());
        if (label->isVisibleTo(pKanaly)) {
            // A label that reports no height for the given width falls back to its sizeHint.
            label->setFixedHeight(label->heightForWidth(width) > 0 ? label->heightForWidth(width)
                                                                    : label->sizeHint().height());
            height += label->height();
        }
    }
    // The icon sets the minimum: texts of 48 beside a picture 64 high give a panel of 72.
    pKanaly->setFixedHeight(std::max(height, iRSS->PictureHeight() + 8));
}

void TeModulPrasowka::FitNewsPanel()
{
    // Docked labels keep their height: each as high as its wrapped text.
    const int width = std::max(100, pWiadomosc->width() - 2 * lbTYtul->margin());
    // Both labels are measured for the panel's width less their margins, so 400 becomes 396 with
    // PlainLabel's margin of 2. The rectangle's 10000 only leaves room for wrapping downwards.
    for (QLabel *label : {lbTYtul, lbOpis}) {
        // An empty text is measured as a space, so the label keeps the height of one line instead
        // of collapsing.
        const QString shown = label->text().isEmpty() ? QStringLiteral(" ") : label->text();
        const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, shown);
        // Margins above and below plus 2 spare pixels: a text 32 high gives a label of 32 + 4 + 2
        // = 38.
        label->setFixedHeight(text.height() + 2 * label->margin() + 2);
    }
}

void TeModulPrasowka::FitNewsColumns()
{
    // Fitting runs the grid's click once more: the panel already shows the
    // current item, and a picture that did not come is not asked for again
    // at every resize.
    const bool fitting = m_fitting;
    // While this is set, sgWiadomosciClick returns at once.
    m_fitting = true;
    try {
        FitGridColumns(sgWiadomosci, 1, true, false);
    } catch (...) {
        // The earlier value is restored, not plain false, so a nested call does not clear the flag
        // of the outer one. Without the restore on this path, an exception would leave the news
        // grid deaf to clicks.
        m_fitting = fitting;
        throw;
    }
    m_fitting = fitting;
}

// Null when the selected object is not a channel. Callers either test for that or use
// SelectedChannelOrError.
TKanalRSS *TeModulPrasowka::SelectedChannel() const
{
    return dynamic_cast<TKanalRSS *>(GridSelectedObject(sgKanaly));
}

TInformacjaRSS *TeModulPrasowka::SelectedNews() const
{
    // FillNews does not empty the grid for an inactive or missing channel; the panel is only
    // hidden. Its rows then still belong to the channel shown before, so a selection in them must
    // not count.
    if (!pWiadomosci->isVisibleTo(this))
        return nullptr;
    return dynamic_cast<TInformacjaRSS *>(GridSelectedObject(sgWiadomosci));
}

// For commands that make no sense without a channel. The callers use the result unchecked and rely
// on RaiseError not returning.
TKanalRSS *TeModulPrasowka::SelectedChannelOrError() const
{
    TKanalRSS *channel = SelectedChannel();
    if (!channel)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return channel;
}

void TeModulPrasowka::FillNews(TKanalRSS *channel)
{
    // Leaves the old rows in place. sgKanalyClick hides the panel in this case, and SelectedNews
    // ignores a hidden grid.
    if (!channel || channel->Inactive())
        return;
    const bool withText = cbPokazTresc->isChecked();
    const auto newsRow = [withText](tVqxObject *object, TRowWriter &row, TGridSums &) {
        const auto *item = dynamic_cast<const TInformacjaRSS *>(object);
        if (!item)
            return;
        // Cut first, escaped after: an ellipsis never splits an escape.
        const QString title = EscapeMarkup(TruncateWithEllipsis(kNewsCellWidth, item->Title()));
        // Title and description are each cut to kNewsCellWidth, 160, and the cell as a whole is
        // given 480, which leaves slack beyond the two together.
        if (withText)
            row.SetCell(1, CellTwoLines(3 * kNewsCellWidth, title,
                                        EscapeMarkup(TruncateWithEllipsis(kNewsCellWidth, item->Description())), true));
        else
            row.SetCell(1, title);
        row.SetCell(2, FormatDateShort(item->PublishedDate()));
    };
    // Two text lines or one, plus 6 pixels: with a font 16 high, rows are 38 with the description
    // and 22 without.
    sgWiadomosci->SetDefaultRowHeight((withText ? 2 : 1) * fontMetrics().height() + 6);
    tVqxList &news = channel->Wiadomosci();
    // Passing the list's current item lets the selection survive a refill, for instance after
    // toggling the text option.
    FillGridFromListEx(sgWiadomosci, &news, false, news.GetCurrent(), newsRow);
    WriteTitles(sgWiadomosci, NewsTitles());
    FitNewsColumns();
}

// Shows the selected channel. An inactive one still gets its details at the top, but no news list
// and no item panel.
void TeModulPrasowka::sgKanalyClick()
{
    TKanalRSS *channel = SelectedChannel();
    const bool active = channel && !channel->Inactive();
    // Made visible before FillNews, because SelectedNews returns null as long as this panel is
    // hidden.
    pWiadomosci->setVisible(active);
    if (!active)
        pWiadomosc->hide();
    if (active) {
        // Refresh passes this current entry back to the grid, which is how the selection outlives
        // a refill. An inactive channel is not recorded.
        KanalyRssListOrError().SetCurrent(channel);
        FillNews(channel);
    }
    pKanaly->setVisible(channel);
    if (!channel)
        return;
    const qsizetype count = channel->Wiadomosci().RawCount();
    lbKanal->setText(channel->Name());
    lbKanalWiadomosci->setText(FormatCountWord(u"%d %s", u"wiadomość", u"wiadomości", count, u"wiadomości") %
                               QStringLiteral(" | ") % channel->Name());
    iRSS->setToolTip(QStringLiteral(u"źródło materiału: ") + channel->Url());
    lbKanalLink->setText(channel->Link());
    lbKanalOpis->setText(channel->Description());
    lbKanalTytul->setText(channel->Title());
    // A zero build date means there is none. The label is then left empty, and FitChannelPanel
    // hides it.
    lbKanalData->setText(channel->BuildDate() ? FormatDateTimeFull(channel->BuildDate()) : QString());
    // Follows the setting of all the texts, since the heights and the visibility of the labels are
    // derived from them.
    FitChannelPanel();
    FormResize();
}

void TeModulPrasowka::sgWiadomosciClick()
{
    // A click that comes from fitting the columns brings no new selection, so the panel and its
    // picture are left as they are.
    if (m_fitting)
        return;
    ExpandCurrentGridRow(sgWiadomosci);
    TInformacjaRSS *item = SelectedNews();
    // Recorded in the channel's own list, from which FillNews reads it back. Each channel thus
    // remembers its own last item.
    if (item)
        if (const TKanalRSS *channel = SelectedChannel())
            channel->Wiadomosci().SetCurrent(item);
    // The item must stay the second condition: everything below the early return dereferences it.
    const bool show = cbPanelWiadomosci->isChecked() && item;
    pWiadomosc->setVisible(show);
    if (!show)
        return;
    lbTYtul->setText(item->Title());
    QString text = item->Description();
    // Some feeds carry only headlines. The hint appears when there is a link to follow; without
    // one the text just stays empty.
    if (text.isEmpty() && !item->Link().isEmpty())
        text = QStringLiteral(u"(Wiadomość dostępna tylko on-line. Kliknij dwukrotnie, aby ją odczytać.)");
    lbTresc->setText(text);
    const TKanalRSS *channel = SelectedChannel();
    lbOpis->setText(FormatDateTimeFull(item->PublishedDate()) % QStringLiteral(u" • ") % item->Category() %
                    QStringLiteral(u" • ") % (channel ? channel->Copyright() : QString()));
    // The heights of the title and the bottom line come first, because the picture's box gets only
    // the space they leave.
    FitNewsPanel();
    ShowPicture(*item);
}

// Shows the item's picture, fetching it when there is no usable file yet. The option cbObrazki
// governs only the fetching: a picture already on disk is shown even when it is off.
void TeModulPrasowka::ShowPicture(TInformacjaRSS &item)
{
    // Kept for the comparison at the end, since both the fetch and a failed load can change the
    // stored path.
    const QString before = item.ImageFile();
    const bool haveFile = !before.isEmpty() && QFileInfo(before).isFile();
    if (!haveFile && !item.ImageUrl().isEmpty() && cbObrazki->isChecked())
        FetchNewsPicture(item); // never raises; a picture that did not come is simply not shown
    bool shown = false;
    // Read again, because the fetch may just have set it.
    const QString file = item.ImageFile();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        try {
            iJPG->SetPicture(LoadPictureFileForBox(file, pJPG->width(), pJPG->height()));
            shown = true;
        } catch (const std::exception &) {
            // Forgotten, so that the next click fetches it again.
            item.SetImageFile(QString());
        }
    }
    // Otherwise the picture of the item shown before would remain in the control.
    if (!shown)
        iJPG->ClearPicture();
    iJPG->setVisible(shown);
    // The path is part of the channel data, so the list is marked only if it really changed. Empty
    // to a new file marks it, and so does a known file that fails to load; a fetched file that
    // cannot be read goes from empty back to empty and does not.
    if (item.ImageFile() != before)
        if (tVqxList *channels = KanalyRssList())
            channels->MarkModified();
    pJPGResize();
}

void TeModulPrasowka::pJPGResize()
{
    // Without a visible picture or with a collapsed box there is nothing to scale.
    if (!iJPG->isVisibleTo(this) || pJPG->width() < 1 || pJPG->height() < 1)
        return;
    FitImageToBox(iJPG, pJPG->width(), pJPG->height(), false);
    // Centred across and kept at the top: a picture 180 wide in a box of 240 starts at 30.
    iJPG->move((pJPG->width() - iJPG->width()) / 2, 0);
}

// ---- Channel commands -------------------------------------------------------------------

void TeModulPrasowka::bZaktualizujClick()
{
    // With no selection the button means all channels. MarkModified follows UpdateFeed, so an
    // update that raises does not mark the list.
    if (TKanalRSS *channel = SelectedChannel()) {
        channel->UpdateFeed();
        KanalyRssListOrError().MarkModified();
    } else {
        UpdateAllRssChannels(true);
    }
    Refresh();
}

void TeModulPrasowka::Zaktualizujtenkana1Click()
{
    SelectedChannelOrError()->UpdateFeed();
    KanalyRssListOrError().MarkModified();
    Refresh();
}

void TeModulPrasowka::Zaktualizujpraswk1Click()
{
    UpdateAllRssChannels(true);
    Refresh();
}

// Also runs on a double click in the channel grid. The list is marked only when Edytuj reports
// true, but the grid is refilled either way.
void TeModulPrasowka::bZmienKanalClick()
{
    TKanalRSS *channel = SelectedChannelOrError();
    if (channel->Edytuj())
        KanalyRssListOrError().MarkModified();
    Refresh();
}

void TeModulPrasowka::bDodajKanalClick()
{
    tVqxList &channels = KanalyRssListOrError();
    // Ownership of the new channel passes to EditAndAdd. The added channel is then read back as
    // the list's current one, so this step depends on EditAndAdd making it current.
    if (EditAndAdd(channels, std::make_unique<TKanalRSS>()))
        if (const auto *channel = dynamic_cast<const TKanalRSS *>(channels.GetCurrent()))
            ProposeToCatalogue(*channel);
    Refresh();
}

// Sends the channel's name and address to the public catalogue, but only after the user agrees; a
// refusal or a failed request ends it without the closing message.
void TeModulPrasowka::ProposeToCatalogue(const TKanalRSS &channel)
{
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy dopisać informacje o tym kanale do publicznego katalogu?\r\n"
                           u"Dzięki temu informacja o tym kanale będzie dostepna dla innych użytkowników programu. "
                           u"Kanał pojawi się w katalogu po weryfikacji operatora, zastrzegamy sobie prawo odmowy "
                           u"publikacji. Publikowane są tylko publiczne, jawne kanały o popularnej zawartości.")))
        return;
    if (!ProposeRssChannel(channel.Name(), channel.Url()))
        return;
    // The dialog understands markup, so the name, the address and the server's answer are escaped.
    // LastHttpResponse is read right after the request it belongs to.
    UiHooks().MessageDialog(QStringLiteral(u"%Informacja została przesłana pomyślnie.\r\nNazwa kanału: ") %
                            EscapeMarkup(channel.Name()) % QStringLiteral(u"\r\nAdres URL: ") %
                            EscapeMarkup(channel.Url()) % QStringLiteral(u"\r\nOdpowiedź z serwera: ") %
                            EscapeMarkup(LastHttpResponse));
}

// The channel may be gone after ConfirmAndRemove, so the pointer must not be used past that call.
void TeModulPrasowka::bUsunKanalClick()
{
    TKanalRSS *channel = SelectedChannelOrError();
    ConfirmAndRemove(KanalyRssListOrError(), channel);
    Refresh();
}

// The move is made in the shared channel list, not in m_shown, which Refresh builds anew in the
// resulting order.
void TeModulPrasowka::MoveChannel(bool up)
{
    TKanalRSS *channel = SelectedChannelOrError();
    MoveGridItem(sgKanaly, &KanalyRssListOrError(), channel, up);
    Refresh();
}

void TeModulPrasowka::bWgoreClick() { MoveChannel(true); }

void TeModulPrasowka::bWdolClick() { MoveChannel(false); }

// The feeds are downloaded only if the channels were really set. DorzunowekanayRSS1Click follows
// the same pattern for added ones.
void TeModulPrasowka::UstawstandardowekanayRSS1Click()
{
    if (SetStandardRssChannels(false))
        UpdateAllRssChannels(true);
    Refresh();
}

void TeModulPrasowka::DorzunowekanayRSS1Click()
{
    if (AddNewRssChannels(false))
        UpdateAllRssChannels(true);
    Refresh();
}

void TeModulPrasowka::ZapiszpraswkjakostronWWW1Click() { MakePressDigest(); }

// ---- Links, clipboard, printing --------------------------------------------------------

void TeModulPrasowka::OpenWebAddress(const QString &url)
{
    // Only http(s) addresses of a feed reach the desktop; anything else
    // (a file, a program, another scheme) is left alone.
    if (IsWebAddress(url))
        OpenUrl(url);
}

// The icon opens the address of the feed itself, whereas lbKanalLinkClick opens the link the
// channel gives.
void TeModulPrasowka::iRSSClick()
{
    if (const TKanalRSS *channel = SelectedChannel())
        OpenWebAddress(channel->Url());
}

void TeModulPrasowka::lbKanalLinkClick()
{
    if (const TKanalRSS *channel = SelectedChannel())
        OpenWebAddress(channel->Link());
}

// Serves both the popup entry and a double click on the news grid; without a selected item it does
// nothing.
void TeModulPrasowka::Przejddostronyinternetowej1Click()
{
    if (const TInformacjaRSS *item = SelectedNews())
        OpenWebAddress(item->Link());
}

// Seven parts separated by line breaks. An empty field still leaves its line, so the link, for
// example, keeps its place after the category.
QString TeModulPrasowka::ClipboardText(const TInformacjaRSS &item, const TKanalRSS &channel)
{
    return item.Title() % kCrLfText % item.Description() % kCrLfText % FormatDateTimeFull(item.PublishedDate()) % kCrLfText %
           item.Category() % kCrLfText % item.Link() % kCrLfText % channel.Copyright() % kCrLfText % PressDigestCreditLine();
}

// Without both an item and its channel the clipboard keeps what it had.
void TeModulPrasowka::DoSchowka1Click()
{
    const TInformacjaRSS *item = SelectedNews();
    const TKanalRSS *channel = SelectedChannel();
    if (item && channel)
        CopyTextToClipboard(ClipboardText(*item, *channel));
}

// Prints the rows now in the news grid; the channel is needed for the heading, so a missing
// selection raises an error first.
void TeModulPrasowka::Drukujwykaz1Click()
{
    const TKanalRSS *channel = SelectedChannelOrError();
    PrintGrid(sgWiadomosci, QStringLiteral(u"Wiadomości"), EscapeMarkup(channel->OpisHtmlDoListy()), false);
}

// ---- Pictures and the RSS folder -------------------------------------------------------

void TeModulPrasowka::pmWiadomoscPopup()
{
    // The entry is offered only while the file really exists, since a stored path may outlive the
    // file on disk.
    const TInformacjaRSS *item = SelectedNews();
    Edytujobrazek1->setVisible(item && !item->ImageFile().isEmpty() && QFileInfo(item->ImageFile()).isFile());
}

void TeModulPrasowka::Edytujobrazek1Click()
{
    const TInformacjaRSS *item = SelectedNews();
    if (!item)
        return;
    const QString file = item->ImageFile();
    // Checked again although the popup hid the entry for a missing file: the file can disappear
    // between opening the menu and choosing the command.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        RaiseError(QStringLiteral(u"Nie znalazłem tego pliku na dysku.\r\n") + EscapeMarkup(file));
    // Only a file that reads as a picture goes to the desktop's program:
    // a name taken from the data file might point at anything else.
    LoadPictureFile(file);
    ShellOpenFile(file);
}

void TeModulPrasowka::PokafolderRSS1Click() { ShellOpenFile(RssFolder()); }

// Lists the folder's own level only, so subfolders and their contents are neither counted nor
// deleted. QDir::System is needed for links whose target is gone; it also brings in sockets and
// the like, which IsOwnEntry drops. The paths include the folder and can be passed straight to
// QFile.
QStringList TeModulPrasowka::RssFolderEntries(const QString &folder)
{
    QStringList entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos)
        if (IsOwnEntry(info))
            entries.append(info.filePath());
    return entries;
}

// Uses the same listing as the clearing command, so the size shown is that of the entries
// WyczyfolderRSS1Click would delete.
void TeModulPrasowka::IlezajmujefolderRSS1Click()
{
    const QString folder = RssFolder();
    UiHooks().MessageDialog(QStringLiteral("%Folder RSS zajmuje ") %
                            SizeText(OwnEntriesSize(RssFolderEntries(folder)), true) % kCrLfText % EscapeMarkup(folder));
}

// Asks twice: first in general, then with the number of files and the space they take.
void TeModulPrasowka::WyczyfolderRSS1Click()
{
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Czy skasować całą zawartość folderu RSS?\r\n"
                           u"Folder RSS zawiera obrazki do wiadomości i gotowe, zapisane prasówki.")))
        return;
    const QString folder = RssFolder();
    // Taken once and used for the count, the size and the deletion, so a file that appears while
    // the second question is open is not removed.
    const QStringList entries = RssFolderEntries(folder);
    // Stops here, so the second question is not asked about zero files.
    if (entries.isEmpty())
        RaiseError(QStringLiteral(u"Folder nie zawiera żadnych plików!\r\n") + EscapeMarkup(folder));
    // Polish needs three forms, as in 1 plik, 2 pliki, 5 plików; the third is passed after the
    // count.
    const QString question = FormatCountWord(u"Czy skasować %d %s", u"plik", u"pliki", entries.size(), u"plików");
    if (!UiHooks().MessageDialog(question % QStringLiteral(" z folderu ") % EscapeMarkup(folder) %
                                 QStringLiteral(u"?\r\nZaoszczędzisz w sumie około ") %
                                 SizeText(OwnEntriesSize(entries), false)))
        return;
    // The result of each removal is not looked at, so a file that cannot be deleted does not keep
    // the others from going.
    for (const QString &entry : entries)
        QFile::remove(entry); // a link goes as a link: its target stays
}

// ---- Events ------------------------------------------------------------------------------

void TeModulPrasowka::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_wasShown)
        return;
    // Set before the call, because Refresh returns at once while it is false. Showing the form
    // again later does not refill it.
    m_wasShown = true;
    GuardedCall([this] { Refresh(); });
}

void TeModulPrasowka::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Resizes before the first show are skipped: the grids are still empty, and the first Refresh
    // does the fitting itself.
    if (m_wasShown)
        GuardedCall([this] { FormResize(); });
}

// Gives the icon and the link label their clicks and refits contents when the two watched panels
// change size. Events are not consumed: each goes on to the base class.
bool TeModulPrasowka::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, which is what makes the cast to QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == iRSS)
            GuardedCall([this] { iRSSClick(); });
        else if (watched == lbKanalLink)
            GuardedCall([this] { lbKanalLinkClick(); });
    } else if (event->type() == QEvent::Resize && watched == pJPG) {
        // The splitter can change this box without the form being resized, so resizeEvent alone
        // would miss it. The panel already has its new size when the filter runs.
        GuardedCall([this] { pJPGResize(); });
    } else if (event->type() == QEvent::Resize && watched == pWiadomosc) {
        GuardedCall([this] { FitNewsPanel(); });
    }
    return TVqxForm::eventFilter(watched, event);
}

// Registers the form class under the number 224; whatever opens the module through the registry
// has to use the same number.
void RegisterPressReviewModule() { RegisterModuleForm(224, FormClassOf<TeModulPrasowka>()); }
