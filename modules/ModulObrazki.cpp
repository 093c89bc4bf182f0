/*
 * Shows one picture at a time and lets the user move through lists of files, favourites and past
 * pictures. Each command that changes the picture ends in ShowPicture, which records the path,
 * adds the file to the picture list, decodes it and, on success, adds it to the history. The path
 * is then the position from which stepping goes on and the file that joins the favourites, while
 * m_shown tells whether it could be decoded. The lists live outside the form and must exist before
 * a command runs.
 */
#include "modules/ModulObrazki.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/ShellOpen.h"
#include "data/DataLayerStartup.h"
#include "data/TextLists.h"
#include "platform/SystemInfo.h"
#include "app/ModuleRegistry.h"
#include "ui/DockLayout.h"
#include "ui/ListDialogs.h"
#include "ui/MenuItem.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <random>

namespace {

// Descriptions and their patterns alternate, separated by a bar, with semicolons between patterns.
// The first pair covers the extensions of all the others, so a new format has to be added there as
// well as in a pair of its own.
const QString &pictureFilter()
{
    static const QString filter =
        QStringLiteral(u"Pliki obrazków JPG, BMP i WMF|*.bmp;*.jpg;*.jpeg;*.wmf|Pliki obrazów JPEG|*.jpg;*.jpeg|"
                       u"Pliki map bitowych BMP|*.bmp|Metapliki WMF|*.wmf");
    return filter;
}

} // namespace

TRandomIndexSource SystemRandomIndexSource()
{
    return [](qsizetype count) -> qsizetype {
        // Static inside the lambda, so every source returned by this function draws from the same
        // generator, seeded at the first draw.
        static std::mt19937_64 generator{std::random_device{}()};
        // Both bounds are inclusive, hence count - 1: a count of 3 gives 0, 1 or 2. A count of 0
        // would make an invalid range, so callers test for an empty list first.
        return qsizetype(std::uniform_int_distribution<qint64>(0, qint64(count) - 1)(generator));
    };
}

TeModulOBrazki::TeModulOBrazki(QWidget *parent) : TVqxForm(parent), m_random(SystemRandomIndexSource())
{
    setWindowTitle(QStringLiteral("Obrazy"));
    resize(640, 480);
    // The same function is registered as a data layer step, so the lists may already exist when a
    // form is built.
    CreatePictureLists();

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    QMenu *menu = MainMenu1->addMenu(QStringLiteral("&Obrazy"));
    AddMenuCommands(menu);

    sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    SetAlign(sb, alBottom);

    pObrazek = new TvqxPanel(this, alClient);
    pObrazek->setObjectName(QStringLiteral("pObrazek"));
    lbObrazek = new QLabel(pObrazek);
    lbObrazek->setObjectName(QStringLiteral("lbObrazek"));
    lbObrazek->setAlignment(Qt::AlignCenter);
    lbObrazek->setTextFormat(Qt::PlainText);
    // A lone line break makes the size hint two lines high, as the caption later holds the file
    // name above its folder. The height is fixed from that and the text cleared further down, so
    // the picture's box does not change with the caption.
    lbObrazek->setText(QStringLiteral("\n"));
    lbObrazek->setFixedHeight(lbObrazek->sizeHint().height() + 6);
    SetAlign(lbObrazek, alBottom);
    iJPEG = new TVqxImage(pObrazek);
    iJPEG->setObjectName(QStringLiteral("iJPEG"));
    // Stays hidden until a first picture has been decoded.
    iJPEG->hide();
    lbObrazek->setText(QString());

    // Assigned before its commands are added, because AddMenuCommands compares its argument with
    // pmObrazy to keep the items that pmObrazyPopup switches on and off.
    pmObrazy = new QMenu(this);
    pmObrazy->setObjectName(QStringLiteral("pmObrazy"));
    AddMenuCommands(pmObrazy);
    ConnectGuarded(pmObrazy, &QMenu::aboutToShow, this, [this] { pmObrazyPopup(); });
    // The panel is watched for its resizing and for the context menu, the image for the context
    // menu alone.
    pObrazek->installEventFilter(this);
    iJPEG->installEventFilter(this);
}

// Fills both the menu bar's menu and the popup, so a command added here appears in the two alike.
void TeModulOBrazki::AddMenuCommands(QMenu *menu)
{
    AddMenuItem(menu, QStringLiteral(u"Wyświetl obraz..."), QStringLiteral(u"Otwiera plik obrazu"),
                QKeySequence(), [this] { WyswietlObrazClick(); });
    AddMenuItem(menu, QStringLiteral(u"Cofnij i pokaż poprzedni obraz"), QString(), QKeySequence(),
                [this] { Cofnijipokapoprzedniobraz1Click(); });
    TVqxMenuItem *open = AddMenuItem(menu, QStringLiteral(u"Otwórz obrazek w programie graficznym"), QString(),
                                     QKeySequence(), [this] { OtworzObrazekwProgramieGraficznymClick(); });
    AddMenuItem(menu, QStringLiteral("-"), QString(), QKeySequence(), {});
    AddMenuItem(menu, QStringLiteral("Losowy obrazek"), QString(), QKeySequence(),
                [this] { LosowyObrazekClick(); });
    AddMenuItem(menu, QStringLiteral(u"Następny plik"), QString(), QKeySequence(),
                [this] { NastepnyPlikClick(); });
    TVqxMenuItem *pictures = AddMenuItem(menu, QStringLiteral(u"Pokaż listę obrazków..."), QString(), QKeySequence(),
                                         [this] { PokazListeObrazkowClick(); });
    AddMenuItem(menu, QStringLiteral("Poprzedni plik"), QString(), QKeySequence(),
                [this] { PoprzedniPlikClick(); });
    TVqxMenuItem *folders = AddMenuItem(menu, QStringLiteral(u"Pokaż listę folderów..."), QString(), QKeySequence(),
                                        [this] { PokazlisteFolderowClick(); });
    AddMenuItem(menu, QStringLiteral(u"Dodaj folder obrazków..."), QString(), QKeySequence(),
                [this] { DodajFolderObrazkowClick(); });
    AddMenuItem(menu, QStringLiteral(u"Szukaj obrazków w folderach"), QString(), QKeySequence(),
                [this] { SzukajObrazkowClick(); });
    AddMenuItem(menu, QStringLiteral("-"), QString(), QKeySequence(), {});
    TVqxMenuItem *favourites = AddMenuItem(menu, QStringLiteral(u"Pokaż listę ulubionych obrazków..."), QString(),
                                           QKeySequence(), [this] { PokazListeUlubionychObrazkowClick(); });
    AddMenuItem(menu, QStringLiteral("Dodaj obrazek do ulubionych"), QString(), QKeySequence(),
                [this] { DodajObrazekDoUlubionychClick(); });
    AddMenuItem(menu, QStringLiteral("Losowy obrazek z ulubionych"), QString(), QKeySequence(),
                [this] { LosowyObrazekzUlubionychClick(); });
    AddMenuItem(menu, QStringLiteral(u"Następny z ulubionych"), QString(), QKeySequence(),
                [this] { NastepnyPlikzUlubionychClick(); });
    AddMenuItem(menu, QStringLiteral("Poprzedni z ulubionych"), QString(), QKeySequence(),
                [this] { PoprzedniPlikzUlubionychClick(); });
    if (menu == pmObrazy) {
        m_openInProgram = open;
        m_editPictures = pictures;
        m_editFolders = folders;
        m_editFavourites = favourites;
    }
}

void TeModulOBrazki::ShowPicture(const QString &fileName)
{
    // Leaves the path, the history and the display untouched for an empty name or a path that is
    // not a file.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // Recorded before decoding, so stepping can get past a damaged file: with A, B and C where B
    // cannot be read, next from A fails on B, and the following next starts from B and reaches C.
    m_path = fileName;
    m_shown = false;
    TVqxStringList *files = PictureFilesList();
    // A sorted list ignores a repeat, but would write its file for it.
    if (!files->Contains(fileName))
        files->Add(fileName);
    iJPEG->setToolTip(FileInfoText(fileName));
    try {
        // A large photograph is decoded no larger than the panel needs.
        iJPEG->SetPicture(
            LoadPictureFileForBox(fileName, pObrazek->width(), pObrazek->height() - lbObrazek->height()));
        iJPEG->show();
        // Reached only when loading raised nothing. Until then the flag stays false even though
        // the earlier picture is still on display, which keeps the path from being opened in
        // another program.
        m_shown = true;
        // Added after decoding, so an unreadable file never enters the history from here. Going
        // back counts on the newest entry being the picture on display.
        PictureHistoryList()->Add(fileName);
        const QFileInfo info(fileName);
        lbObrazek->setText(info.fileName() + QLatin1Char('\n') + WithTrailingBackslash(info.absolutePath()));
        sb->clearMessage();
    } catch (const Exception &) {
        sb->showMessage(QStringLiteral(u"Nie mogę odczytać obrazu z pliku! ") + fileName);
    }
    FitPicture();
}

void TeModulOBrazki::FitPicture()
{
    // The box is the panel less the caption's fixed height; ShowPicture decodes for the same box,
    // so the two calculations must stay alike.
    const int boxWidth = pObrazek->width();
    const int boxHeight = pObrazek->height() - lbObrazek->height();
    if (boxWidth < 1 || boxHeight < 1)
        return; // not laid out yet
    // The whole picture inside the box (never enlarged), centred: filling
    // the box would cut a picture of another shape.
    FitImageToBox(iJPEG, boxWidth, boxHeight, false);
    // Halves the space left over on each axis: in a box of 640 by 440 a picture fitted to 300 by
    // 200 goes to 170, 120.
    iJPEG->move((boxWidth - iJPEG->width()) / 2, (boxHeight - iJPEG->height()) / 2);
    lbObrazek->raise();
}

void TeModulOBrazki::ShowRandomFrom(TVqxStringList *list, const QString &emptyMessage)
{
    // Must come before the draw, since the random source needs a count above 0; the error leaves
    // the method here.
    if (list->Count() == 0)
        RaiseError(emptyMessage);
    ShowPicture(list->At(m_random(list->Count())));
}

void TeModulOBrazki::StepThrough(TVqxStringList *list, int step)
{
    const qsizetype count = list->Count();
    if (count == 0)
        return;
    // With no path yet, -1 makes both directions work: forward gives 0, the first entry, and
    // backward gives -2, which wraps to the last.
    qsizetype index = m_path.isEmpty() ? -1 : list->IndexOf(m_path);
    // Only the sign of the step matters. With three entries, forward from 2 gives 0 and backward
    // from 0 gives 2.
    if (step > 0)
        index = index + 1 >= count ? 0 : index + 1;
    else
        index = index - 1 < 0 ? count - 1 : index - 1;
    ShowPicture(list->At(index));
}

void TeModulOBrazki::WyswietlObrazClick()
{
    // The mask is appended directly, so the desktop folder's path is expected to end in a
    // separator already.
    ShowPicture(AskOpenFileName(QStringLiteral(u"Otwórz plik"), DesktopFolder() + QStringLiteral("*.jpg"),
                                pictureFilter()));
}

void TeModulOBrazki::LosowyObrazekClick()
{
    // An empty list is filled from the picture folders first; the message appears only if that
    // finds nothing either.
    if (PictureFilesList()->Count() == 0)
        RescanPictureFolders();
    ShowRandomFrom(PictureFilesList(), QStringLiteral(u"Lista obrazków jest pusta!"));
}

void TeModulOBrazki::LosowyObrazekzUlubionychClick()
{
    ShowRandomFrom(FavouritePicturesList(), QStringLiteral(u"Lista ulubionych obrazków jest pusta!"));
}

void TeModulOBrazki::SzukajObrazkowClick()
{
    RescanPictureFolders();
    LosowyObrazekClick();
}

void TeModulOBrazki::DodajFolderObrazkowClick()
{
    // The folder only joins the list here. Its pictures turn up at the next scan, such as the
    // search command.
    PictureFoldersList()->Add(AskFolder(MyDocumentsFolder(), QStringLiteral(u"Wybierz folder obrazków")));
}

void TeModulOBrazki::PokazlisteFolderowClick()
{
    EditTextList(PictureFoldersList(), QStringLiteral(u"Foldery obrazków"));
    // Rescans so that the picture list follows the edited folders, then shows a random picture
    // from it.
    SzukajObrazkowClick();
}

void TeModulOBrazki::PokazListeObrazkowClick()
{
    EditTextList(PictureFilesList(), QStringLiteral(u"Pliki obrazków"));
    // If the user emptied the list while editing, this scans the folders and fills it again.
    LosowyObrazekClick();
}

void TeModulOBrazki::PokazListeUlubionychObrazkowClick()
{
    EditTextList(FavouritePicturesList(), QStringLiteral(u"Pliki ulubionych obrazków"));
    // Favourites are not refilled by any scan, so an emptied list ends in the message instead.
    LosowyObrazekzUlubionychClick();
}

void TeModulOBrazki::OtworzObrazekwProgramieGraficznymClick()
{
    // Only a file that was shown as a picture: ShellOpenFile refuses programs
    // and desktop launchers besides.
    if (m_shown && QFileInfo(m_path).isFile())
        ShellOpenFile(m_path);
}

void TeModulOBrazki::DodajObrazekDoUlubionychClick()
{
    // With nothing on show yet the user picks a file, and ShowPicture sets m_path from it. The
    // path is tested again below because it stays empty when no existing file was chosen.
    if (m_path.isEmpty()) {
        const TVqxStringList *folders = PictureFoldersList();
        const QString folder = folders->Count() > 0 ? WithTrailingBackslash(folders->At(0)) : DesktopFolder();
        ShowPicture(AskOpenFileName(QStringLiteral("Wybierz obrazek"), folder + QStringLiteral("*.jpg"),
                                    pictureFilter()));
    }
    if (!m_path.isEmpty() && QFileInfo(m_path).isFile())
        FavouritePicturesList()->Add(m_path);
}

void TeModulOBrazki::NastepnyPlikClick()
{
    // With no list to step through, both this command and the previous one search the folders and
    // show a random picture instead.
    if (PictureFilesList()->Count() == 0)
        SzukajObrazkowClick();
    else
        StepThrough(PictureFilesList(), 1);
}

void TeModulOBrazki::PoprzedniPlikClick()
{
    if (PictureFilesList()->Count() == 0)
        SzukajObrazkowClick();
    else
        StepThrough(PictureFilesList(), -1);
}

void TeModulOBrazki::NastepnyPlikzUlubionychClick() { StepThrough(FavouritePicturesList(), 1); }

void TeModulOBrazki::PoprzedniPlikzUlubionychClick() { StepThrough(FavouritePicturesList(), -1); }

void TeModulOBrazki::Cofnijipokapoprzedniobraz1Click()
{
    TVqxStringList *history = PictureHistoryList();
    const qsizetype count = history->Count();
    if (count < 2)
        RaiseError(QStringLiteral(u"Nie ma poprzedniego obrazu."));
    // Copied out before its entry is deleted. Both newest entries go because ShowPicture adds the
    // previous one back: X, A, B becomes X, and then X, A with A on show. Deleting from the end
    // keeps the index count - 2 valid.
    const QString previous = history->At(count - 2);
    history->Delete(count - 1);
    history->Delete(count - 2);
    ShowPicture(previous);
}

void TeModulOBrazki::FirstPicture()
{
    // The identity's lists closed (a restore under way): nothing to choose from.
    if (!FavouritePicturesList() || !PictureFilesList())
        return;
    if (FavouritePicturesList()->Count() > 0)
        LosowyObrazekzUlubionychClick();
    else
        LosowyObrazekClick();
}

// Runs each time the popup is about to open. The file is looked up on disk again, since it may
// have been removed after it was shown.
void TeModulOBrazki::pmObrazyPopup()
{
    m_openInProgram->setEnabled(m_shown && QFileInfo(m_path).isFile());
    m_editPictures->setEnabled(PictureFilesList()->Count() > 0);
    m_editFolders->setEnabled(PictureFoldersList()->Count() > 0);
    m_editFavourites->setEnabled(FavouritePicturesList()->Count() > 0);
}

void TeModulOBrazki::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Chosen once the module stands in its panel: a question or an empty list
    // never keeps the module from opening. By then the module may be hidden
    // again (another one shown): the next showing chooses.
    QTimer::singleShot(0, this, [this] {
        // Every show event leads here, so returning to the module picks a new picture rather than
        // keeping the last. The timer is bound to the form and does not fire once the form is
        // destroyed.
        if (isVisible())
            GuardedCall([this] { FirstPicture(); });
    });
}

void TeModulOBrazki::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // The panel may get its new size only later from the layout; the event filter fits the picture
    // again then.
    FitPicture();
}

bool TeModulOBrazki::eventFilter(QObject *watched, QEvent *event)
{
    // Applies to the panel and the image alike. Returning true ends the event here; otherwise one
    // ignored by the image would pass on to the panel and open the popup a second time.
    if (event->type() == QEvent::ContextMenu) {
        pmObrazy->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // Limited to the panel: FitPicture itself changes the image's size, so answering the image's
    // resize would call it again from within.
    if (watched == pObrazek && event->type() == QEvent::Resize)
        FitPicture();
    return TVqxForm::eventFilter(watched, event);
}

void RegisterPicturesModule()
{
    // The form is built on demand from its class, while the lists are created and freed with the
    // data layer. They can therefore be gone while a form still exists, which is why FirstPicture
    // tests them for null.
    RegisterModuleForm(222, FormClassOf<TeModulOBrazki>());
    // The history keeps its newest entries from one run to the next.
    AddDataLayerStep(CreatePictureLists, FreePictureLists);
}
