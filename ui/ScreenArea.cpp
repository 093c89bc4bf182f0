#include "ui/ScreenArea.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The frame the window manager puts around a window: the window's own when it
// was shown before, else the largest one it put around another window of the
// program (a window not yet shown knows nothing of its frame); none where no
// window manager draws frames.
QSize ExpectedFrame(const QWidget &window)
{
    QSize frame = window.frameGeometry().size() - window.size();
    if (!frame.isEmpty())
        return frame;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->testAttribute(Qt::WA_WState_Created))
            frame = frame.expandedTo(other->frameGeometry().size() - other->size());
    return frame.expandedTo(QSize(0, 0));
}

} // namespace

QRect AvailableScreenArea(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FitWindowIntoArea(QWidget &window, const QRect &area)
{
    if (area.isEmpty() || !window.isWindow() || window.isVisible())
        return;
    const QSize frame = ExpectedFrame(window);
    const int width = area.width() - frame.width();
    const int height = area.height() - frame.height();
    if (width <= 0 || height <= 0 || (window.width() <= width && window.height() <= height))
        return;
    window.resize(qMin(window.width(), width), qMin(window.height(), height));
}
