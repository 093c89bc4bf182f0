/*
 * Drives the preview window over the pages held in PrintState(), which keeps owning them; the form
 * itself holds just a page index and one cached image. Buttons and menu items run their handlers
 * through GuardedCall. Paging and zooming end in RefreshZoom, which resizes the paint box, and its
 * repaint then fetches PageImage. Saving and mailing work from the recorded page instead of the
 * cached image, so the zoom does not affect them. RunPrintPreview drops the modal result, so the
 * outcome of the printout travels in the PrintState() flags alone.
 */
#include "app/PrintPreview.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/Money.h"
#include "core/ProgramInfo.h"
#include "core/UiHooks.h"
#include "app/AppServices.h"
#include "platform/SystemInfo.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrinterDialog.h"
#include "ui/GlyphStore.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxApplication.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <memory>

// The paint box: the shown page stretched over its whole area.
class TePaintBox : public QWidget {
public:
    explicit TePaintBox(TeDPrinter &owner, QWidget *parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("pb"));
    }

protected:
    // White goes down first, so the area is still painted when there is no page and the image is
    // null. PageImage returns a reference into the form's cache, which the next page or zoom
    // overwrites, so it is drawn at once and not kept.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QImage &image = m_owner.PageImage();
        if (!image.isNull())
            painter.drawImage(rect(), image);
    }

private:
    TeDPrinter &m_owner;
};

namespace {

// A step's place here is also its index in cbZOOM: the constructor fills the box in this order and
// ZoomPercent maps the index back. FormShow selects index 6, so a step added or removed before 100
// shifts the starting zoom.
const int ZoomSteps[] = {10, 20, 25, 35, 50, 75, 100, 125, 150, 200, 300, 400};

// The object name is set apart from the caption, so the action can be found by name whatever text
// it shows. The lambda keeps its own copy of the command, and the menu is the connection's
// context, so the connection ends with the menu. An empty command gives an item that does nothing.
QAction *AddItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> command)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (command)
        QObject::connect(action, &QAction::triggered, menu, [command] { GuardedCall(command); });
    return action;
}

// The sixteen colours of the better-quality bitmap.
QList<QRgb> SixteenColours()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

} // namespace

// The order matters: the zoom list, the scroll area and the paint box all exist before the signals
// are connected at the end, so filling cbZOOM cannot call RefreshZoom while pb is still unset. The
// widgets have Qt parents, which delete them.
TeDPrinter::TeDPrinter(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // print choices, not data
    setObjectName(QStringLiteral("TeDPrinter"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pTop = named(new QWidget(this), "pTop");
    auto *top = new QHBoxLayout(pTop);
    bZamknij = named(new QPushButton(QStringLiteral("Zamknij"), pTop), "bZamknij");
    bDrukuj = named(new QPushButton(QStringLiteral("Drukuj"), pTop), "bDrukuj");
    bPoprzedniaStrona = named(new QPushButton(pTop), "bPoprzedniaStrona");
    bTaStrona = named(new QPushButton(pTop), "bTaStrona");
    bNastepnaStrona = named(new QPushButton(pTop), "bNastepnaStrona");
    // The page buttons show only page numbers, and a blank at either end:
    // their arrows and hints tell what they do, and at the end the button rests.
    bPoprzedniaStrona->setIcon(QIcon(GlyphBitmaps(b_Wstecz)));
    bPoprzedniaStrona->setToolTip(QStringLiteral("Poprzednia strona"));
    bNastepnaStrona->setIcon(QIcon(GlyphBitmaps(b_Dalej)));
    bNastepnaStrona->setLayoutDirection(Qt::RightToLeft); // the arrow after the number
    bNastepnaStrona->setToolTip(QStringLiteral(u"Następna strona"));
    bTaStrona->setToolTip(QStringLiteral("Numer pokazanej strony i liczba stron wydruku"));
    bOpcje = named(new QPushButton(QStringLiteral("Opcje"), pTop), "bOpcje");
    bOK = named(new QPushButton(QStringLiteral("Wydrukowane"), pTop), "bOK");
    bOK->setToolTip(QStringLiteral("Uznaj wydruk za wykonany bez drukowania"));
    Button1 = named(new QPushButton(pTop), "Button1");
    Button1->setVisible(false);
    cbZOOM = named(new QComboBox(pTop), "cbZOOM");
    for (int p : ZoomSteps)
        cbZOOM->addItem(QString::number(p) + QLatin1Char('%'));
    vqxPanel1 = named(new QWidget(pTop), "vqxPanel1");
    for (QWidget *w : std::initializer_list<QWidget *>{bZamknij, bDrukuj, bPoprzedniaStrona, bTaStrona,
                                                       bNastepnaStrona, cbZOOM, bOpcje, bOK, Button1})
        top->addWidget(w);
    // The panel is empty and has the only stretch factor in the row, so it takes the spare width
    // and keeps the buttons together on the left.
    top->addWidget(vqxPanel1, 1);
    layout->addWidget(pTop);
    sb = named(new QScrollArea(this), "sb");
    sb->setBackgroundRole(QPalette::Dark);
    sb->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    pb = new TePaintBox(*this, sb);
    // The scroll area takes ownership of the paint box. Its widget is not resizable by default, so
    // the size set in RefreshZoom holds and scroll bars appear when the page is larger than the
    // view.
    sb->setWidget(pb);
    layout->addWidget(sb, 1);

    pmOpcje = named(new QMenu(this), "pmOpcje");
    AddItem(pmOpcje, "Wydrukuj1", QStringLiteral("Wydrukuj..."), [this] { Wydrukuj1Click(); });
    pmOpcje->addSeparator();
    AddItem(pmOpcje, "Poprzedniastrona1", QStringLiteral("Poprzednia strona"), [this] { bPoprzedniaStronaClick(); });
    AddItem(pmOpcje, "Nastpnastrona1", QStringLiteral(u"Następna strona"), [this] { bNastepnaStronaClick(); });
    AddItem(pmOpcje, "Wyej1", QStringLiteral(u"Wyżej"), [this] { Wyej1Click(); });
    AddItem(pmOpcje, "Niej1", QStringLiteral(u"Niżej"), [this] { Niej1Click(); });
    AddItem(pmOpcje, "Wlewo1", QStringLiteral("W lewo"), [this] { Wlewo1Click(); });
    AddItem(pmOpcje, "Wprawo1", QStringLiteral("W prawo"), [this] { Wprawo1Click(); });
    pmOpcje->addSeparator();
    QMenu *save = pmOpcje->addMenu(QStringLiteral("Zachowaj jako"));
    save->menuAction()->setObjectName(QStringLiteral("Zachowajjako1"));
    AddItem(save, "Zachowajdopliku1", QStringLiteral("Rysunek SVG..."), [this] { Zachowajdopliku1Click(); });
    AddItem(save, "mapbitow1", QStringLiteral(u"Mapa bitowa..."), [this] { mapbitow1Click(); });
    AddItem(save, "mapbitowlepszejjakoci1", QStringLiteral(u"Mapa bitowa lepszej jakości..."),
            [this] { mapbitowlepszejjakoci1Click(); });
    AddItem(pmOpcje, "Wylijemailem1", QStringLiteral(u"Wyślij e-mailem..."), [this] { Wylijemailem1Click(); });
    pmOpcje->addSeparator();
    AddItem(pmOpcje, "Zamknij1", QStringLiteral("Zamknij"), [this] { bZamknijClick(); });

    // Handlers may raise errors, as Step does, and Qt does not support exceptions leaving a slot,
    // so the buttons call them through GuardedCall just as the menu items do.
    auto click = [this](QPushButton *button, void (TeDPrinter::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { GuardedCall([this, handler] { (this->*handler)(); }); });
    };
    click(bZamknij, &TeDPrinter::bZamknijClick);
    click(bDrukuj, &TeDPrinter::Wydrukuj1Click);
    click(bPoprzedniaStrona, &TeDPrinter::bPoprzedniaStronaClick);
    click(bNastepnaStrona, &TeDPrinter::bNastepnaStronaClick);
    click(bOpcje, &TeDPrinter::bOpcjeClick);
    click(bOK, &TeDPrinter::bOKClick);
    // This connection skips GuardedCall: RefreshZoom returns early instead of raising when there
    // is no page or no zoom.
    connect(cbZOOM, &QComboBox::currentIndexChanged, this, [this] { RefreshZoom(); });
    SetCancelButton(bZamknij);
}

// Gives null when the index lies outside the page list, which includes an empty list, so callers
// must test the result. The pointer is borrowed from PrintState() and is good only as long as the
// page stays in that list.
const TPrintPage *TeDPrinter::CurrentPage() const
{
    const auto &pages = PrintState().Pages;
    return m_page >= 0 && size_t(m_page) < pages.size() ? pages[m_page].get() : nullptr;
}

// Gives -1 when nothing is selected in the box. RefreshZoom takes that as a reason to do nothing,
// while PageImage falls back to its lowest scale.
int TeDPrinter::ZoomPercent() const
{
    const int index = cbZOOM->currentIndex();
    return index >= 0 && index < int(std::size(ZoomSteps)) ? ZoomSteps[index] : -1;
}

// The cache key is the page index together with the zoom, so repaints caused by scrolling or
// uncovering the window reuse the image. The key does not notice a change in a page's contents.
const QImage &TeDPrinter::PageImage()
{
    const TPrintPage *page = CurrentPage();
    const int zoom = ZoomPercent();
    if (!page) {
        m_image = QImage();
    } else if (m_imagePage != m_page || m_imageZoom != zoom) {
        // The scale is the percentage over 100, so 150 gives 1.5. The lower bound of 10 turns the
        // -1 of a missing selection into 0.1 and keeps the scale positive.
        m_image = RenderPageImage(*page, std::max(zoom, 10) / 100.0, QPointF(PrintState().PhysOffset));
        m_imagePage = m_page;
        m_imageZoom = zoom;
    }
    return m_image;
}

// FormShow runs on each show event, so the zoom goes back to 100% whenever the window is shown
// again, while the page index stays.
void TeDPrinter::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    FormShow();
}

void TeDPrinter::FormShow()
{
    cbZOOM->setCurrentIndex(6); // "100%"
    UpdatePageButtons();
    // Called directly because setCurrentIndex signals only a real change: with index 6 already
    // selected, the paint box would not get its size.
    RefreshZoom();
    try {
        // The preview covers the client area of the main window: mapToGlobal gives that area's
        // corner without the frame, and setGeometry also counts without the frame. The placement
        // is a convenience, so an exception here is swallowed and the window keeps the geometry it
        // has.
        if (QWidget *main = TVqxApplication::MainForm()) {
            const QPoint origin = main->mapToGlobal(QPoint(0, 0));
            setGeometry(QRect(origin, main->size()));
        }
    } catch (...) {
    }
}

// Sets the size of the paint box from the page size and the zoom: a page 2480 wide at 50% becomes
// 1240. The resize lets the scroll area adapt its bars.
void TeDPrinter::RefreshZoom()
{
    const int zoom = ZoomPercent();
    const TPrintPage *page = CurrentPage();
    if (zoom < 0 || !page)
        return;
    pb->resize(int(RoundHalfUp((long double)page->Size.width() * zoom / 100)),
               int(RoundHalfUp((long double)page->Size.height() * zoom / 100)));
    // Needed besides the resize: two pages of equal size leave the widget's size unchanged, and
    // without update() the former page would stay on screen.
    pb->update();
}

// m_page counts from 0 and the captions from 1. On the middle one of three pages m_page is 1, so
// the texts are "strona 2 z 3", "1" for the previous page and "3" for the next. Must be called
// after each change of m_page.
void TeDPrinter::UpdatePageButtons()
{
    const int count = int(PrintState().Pages.size());
    bTaStrona->setText(QStringLiteral("  strona %1 z %2  ").arg(m_page + 1).arg(count));
    bPoprzedniaStrona->setText(m_page > 0 ? QString::number(m_page) : QStringLiteral(" "));
    bNastepnaStrona->setText(m_page + 1 < count ? QString::number(m_page + 2) : QStringLiteral(" "));
    bPoprzedniaStrona->setEnabled(m_page > 0);
    bNastepnaStrona->setEnabled(m_page + 1 < count);
}

// Shared by both paging commands. The menu items stay enabled at either end, so the clamp is what
// stops them there: on page 0 a step of -1 leaves 0.
void TeDPrinter::Step(int delta)
{
    const int count = int(PrintState().Pages.size());
    // This also raises for an empty list, so count is at least 1 below and the clamp's upper bound
    // never falls under its lower one.
    if (m_page < 0 || m_page >= count)
        RaiseError(QStringLiteral(u"Błąd wewnętrzny EMF315."));
    m_page = std::clamp(m_page + delta, 0, count - 1);
    RefreshZoom();
    UpdatePageButtons();
}

void TeDPrinter::bPoprzedniaStronaClick() { Step(-1); }
void TeDPrinter::bNastepnaStronaClick() { Step(1); }

// Moves by ten single steps in the given direction, -1 being up or left. The scroll bar limits the
// value to its own range, so no check is needed at the edges.
void TeDPrinter::ScrollBy(bool vertical, int direction)
{
    try {
        QScrollBar *bar = vertical ? sb->verticalScrollBar() : sb->horizontalScrollBar();
        bar->setValue(bar->value() + direction * bar->singleStep() * 10);
    } catch (...) {
    }
}

void TeDPrinter::Wyej1Click() { ScrollBy(true, -1); }
void TeDPrinter::Niej1Click() { ScrollBy(true, 1); }
void TeDPrinter::Wlewo1Click() { ScrollBy(false, -1); }
void TeDPrinter::Wprawo1Click() { ScrollBy(false, 1); }

// Prints from the recorded pages after a warning about quality. Declining the question or
// cancelling the range leaves the preview open with the flags untouched. They are changed only
// after the pages were sent, so an exception on the way does not mark the printout as printed.
void TeDPrinter::Wydrukuj1Click()
{
    if (!UiHooks().MessageDialog(
            QStringLiteral(u"Wydrukować z podglądu?\r\nZ uwagi na ograniczenia metaplików wydruk z podglądu będzie "
                           u"gorszej jakości, niż gdybyś od razu drukował wprost z programu. Przesunięcia druku i "
                           u"marginesy mogą nie zostać zachowane.\r\nAby uzyskać wydruk najwyższej jakości, wybierz "
                           u"\"Nie\", zamknij podgląd przyciskiem \"Zamknij\" i wybierz ponownie funkcję drukowania.")))
        return;
    TPrintState &s = PrintState();
    const int count = int(s.Pages.size());
    int first = 1, last = count;
    if (!AskPrintRange(count, first, last))
        return;
    std::vector<const TPrintPage *> pages;
    // The range counts pages from 1 and the list from 0, hence i - 1. The test against count keeps
    // the index inside the list whatever range came back: 2 to 3 picks the entries 1 and 2.
    for (int i = first; i <= last && i <= count; ++i)
        pages.push_back(s.Pages[i - 1].get());
    // The file name is asked for only when the current printer is a PDF one; otherwise it stays
    // empty. This happens before any page is sent.
    const QString pdfFile = CurrentPrinterIsPdf() ? AskPdfFileName(s.Title) : QString();
    SendPagesToPrinterInSteps(pages, QStringLiteral("PW-") + s.Title, 1, pdfFile, true);
    s.PreviewMode = false;
    s.NotPrinted = false;
    s.Printed = true;
    // The window closes with mrCancel even after a successful print; Printed, set just above, is
    // what tells this apart from plain closing.
    SetModalResult(mrCancel);
}

// Printed and NotPrinted are both set on purpose: the printout counts as done, yet nothing went to
// paper. Wydrukuj1Click sets Printed with NotPrinted false.
void TeDPrinter::bOKClick()
{
    TPrintState &s = PrintState();
    s.Printed = true;
    s.PreviewMode = false;
    s.NotPrinted = true;
    SetModalResult(mrOk);
}

// Leaves the PrintState() flags as they were, so closing neither confirms the printout nor ends
// preview mode.
void TeDPrinter::bZamknijClick() { SetModalResult(mrCancel); }

// popup returns at once instead of waiting for a choice. The point is the button's lower left
// corner in screen coordinates.
void TeDPrinter::bOpcjeClick() { pmOpcje->popup(bOpcje->mapToGlobal(QPoint(0, bOpcje->height()))); }

// Draws the page into memory first and writes the file only when the painting has ended well, so a
// failed drawing does not touch an existing file. Returns false for no page or an empty name.
bool TeDPrinter::SaveSvg(const QString &fileName) const
{
    const TPrintPage *page = CurrentPage();
    if (!page || fileName.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(page->Size);
    // The view box equals the size, so one drawing unit is one page unit and the replayed page
    // needs no scaling.
    svg.setViewBox(QRect(QPoint(0, 0), page->Size));
    svg.setResolution(page->Dpi);
    svg.setTitle(PrintState().Title);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    // The background is filled before the shift, so the white covers the whole page from its
    // corner; only the contents move by PhysOffset.
    painter.fillRect(QRect(QPoint(0, 0), page->Size), Qt::white);
    painter.translate(PrintState().PhysOffset);
    ReplayPage(painter, *page, page->Dpi);
    // end() has to come first: the generator completes the SVG text when painting ends, and bytes
    // would be incomplete before that.
    return painter.end() && WriteFileAtomically(fileName, bytes);
}

// Renders at scale 1.0, one image pixel per page unit, past the cache of PageImage. The BMP is
// built in memory, so the target is written only after the encoding succeeded.
bool TeDPrinter::SaveBitmap(const QString &fileName, bool sixteenColours) const
{
    const TPrintPage *page = CurrentPage();
    if (!page || fileName.isEmpty())
        return false;
    UiHooks().SetBusyCursor();
    QImage image = RenderPageImage(*page, 1.0, QPointF(PrintState().PhysOffset));
    // Threshold dithering matches each pixel to the nearest colour without scattering dots, which
    // keeps text edges sharp. The better version uses the fixed table of sixteen colours, the
    // plain one only black and white.
    image = sixteenColours ? image.convertToFormat(QImage::Format_Indexed8, SixteenColours(), Qt::ThresholdDither)
                           : image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const bool saved = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "BMP") &&
                       WriteFileAtomically(fileName, bytes);
    UiHooks().RestoreCursor();
    return saved;
}

namespace {

// Asks where to save the shown page (cancel: the silent abort) and saves it;
// a failed save raises the file error.
void SaveShownPage(const QString &caption, const QString &name, const QString &filter,
                   const std::function<bool(const QString &)> &save)
{
    const QString file = AskSaveFileName(caption, WithTrailingBackslash(DesktopFolder()) + name, filter);
    if (!save(file))
        RaiseError(QStringLiteral(u"Nie mogę zapisać pliku ") + file);
}

} // namespace

void TeDPrinter::Zachowajdopliku1Click()
{
    SaveShownPage(QStringLiteral("Zapisz plik jako SVG"), QStringLiteral("podglad.svg"),
                  QStringLiteral("svg: Rysunki SVG|*.svg"), [this](const QString &file) { return SaveSvg(file); });
}

void TeDPrinter::mapbitow1Click()
{
    SaveShownPage(QStringLiteral("Zapisz plik jako..."), QStringLiteral("podglad.bmp"),
                  QStringLiteral("bmp: Mapy bitowe Windows|*.bmp"),
                  [this](const QString &file) { return SaveBitmap(file, false); });
}

void TeDPrinter::mapbitowlepszejjakoci1Click()
{
    SaveShownPage(QStringLiteral("Zapisz plik jako..."), QStringLiteral("podglad.bmp"),
                  QStringLiteral("Pliki map bitowych BMP|*.bmp"),
                  [this](const QString &file) { return SaveBitmap(file, true); });
}

// Writes the shown page, not the whole printout, to a file with a fixed name and hands it to the
// mail service. Cancelling the question ends the command before any file is written.
void TeDPrinter::Wylijemailem1Click()
{
    // Nothing is asked of the user for a mail that cannot be sent.
    if (!AppServices().SendMailMapi.IsRegistered())
        RaiseServiceUnavailable(AppServices().SendMailMapi.Description());
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Jak i komu wysłać plik?");
    request.Prompt[0] = QStringLiteral("Podaj adres e-mail");
    request.BoolCaption[0] = QStringLiteral("Zapisz jako PDF (mniejszy plik, zalecane)");
    request.Bool[0] = true;
    request.BoolCaption[1] = QStringLiteral(u"Wyższa rozdzielczość (zbędne)");
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return;
    const QString folder = WithTrailingBackslash(DefaultDataBaseFolder());
    QString file;
    bool saved = false;
    if (answer.Bool[0]) {
        file = folder + QStringLiteral("podglad.pdf");
        const TPrintPage *page = CurrentPage();
        // The test of page comes first so that a null pointer never gets into the list; a missing
        // page then ends in the same error as a failed write.
        saved = page && WritePagesAsPdf({page}, file, PrintState().Title);
    } else {
        file = folder + QStringLiteral("podglad.bmp");
        saved = SaveBitmap(file, answer.Bool[1]);
    }
    if (!saved)
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku podglądu wydruku!\r\n") + file);
    const QString address = answer.Text[0].trimmed();
    if (!IsValidEmail(address))
        RaiseError(address + QStringLiteral(" to nie jest poprawny adres e-mail!"));
    try {
        AppServices().SendMailMapi(windowTitle(), windowTitle() + QStringLiteral("\r\n") + ProgramName(), windowTitle(),
                                QStringList{file}, address, address);
    } catch (const EVqxIntBreak &) {
        throw;
    } catch (...) {
        RaiseError(QStringLiteral(u"Nie udało się przesłać pliku!"));
    }
    UiHooks().MessageDialog(QStringLiteral(u"Wysłałem plik ") + file + QStringLiteral(" na adres ") + address);
}

// The caption also becomes the subject of mails, since Wylijemailem1Click uses the window title.
// The form is deleted on leaving, also when ShowModal throws.
void RunPrintPreview(const QString &caption)
{
    std::unique_ptr<TeDPrinter> form(CreateForm<TeDPrinter>());
    form->setWindowTitle(caption);
    form->ShowModal();
}
