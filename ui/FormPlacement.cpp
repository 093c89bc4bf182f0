#include "ui/FormPlacement.h"

#include "core/IniFile.h"
#include "core/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString keyLeft = QStringLiteral("Left");
const QString keyTop = QStringLiteral("Top");
const QString keyWidth = QStringLiteral("Width");
const QString keyHeight = QStringLiteral("Height");
const QString keyMaximized = QStringLiteral("Maximized");

// The rectangle moved and cut so that it lies whole on the screen it
// touches (the primary one when it touches none): a placement stored on a
// larger screen never leaves the window partly off this one.
QRect onScreen(const QRect &rect)
{
    const QScreen *screen = nullptr;
    for (const QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(rect)) {
            screen = s;
            break;
        }
    if (!screen) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        if (!primary)
            return rect;
        const QRect area = primary->availableGeometry();
        return QRect(area.topLeft(), rect.size().boundedTo(area.size()));
    }
    const QRect area = screen->availableGeometry();
    QRect r(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

} // namespace

void StoreFormPlacement(const QWidget &window, const QString &section)
{
    if (section.isEmpty())
        return;
    const QRect r = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    // Where the window stood: not waited for on the disk.
    TIniWriteBatch batch(TIniWriteBatch::ViewState);
    WriteExeIniInt(section, keyLeft, r.left());
    WriteExeIniInt(section, keyTop, r.top());
    WriteExeIniInt(section, keyWidth, r.width());
    WriteExeIniInt(section, keyHeight, r.height());
    WriteExeIniBool(section, keyMaximized, window.isMaximized());
    batch.Commit();
}

bool RestoreFormPlacement(QWidget &window, const QString &section)
{
    if (section.isEmpty())
        return false;
    const int width = ReadExeIniInt(section, keyWidth, 0);
    const int height = ReadExeIniInt(section, keyHeight, 0);
    if (width <= 0 || height <= 0)
        return false;
    const QRect r(ReadExeIniInt(section, keyLeft, 0), ReadExeIniInt(section, keyTop, 0), width, height);
    window.setGeometry(onScreen(r));
    if (ReadExeIniBool(section, keyMaximized, false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

TFormPlacement::TFormPlacement(QWidget *window, const QString &section)
    : QObject(window), m_window(window), m_section(section)
{
    if (window)
        window->installEventFilter(this);
}

QString TFormPlacement::Section() const
{
    return m_section.isEmpty() && m_window ? m_window->objectName() : m_section;
}

bool TFormPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Polish comes before the window is first shown.
        if (event->type() == QEvent::Polish && !m_restored) {
            m_restored = true;
            RestoreFormPlacement(*m_window, Section());
        } else if (m_restored && m_window->isWindow() &&
                   (event->type() == QEvent::Hide ||
                    (event->type() == QEvent::WindowStateChange && m_window->isVisible()))) {
            // Maximising is stored at once too: a run that ends without
            // hiding its window (a crash) still comes back maximised.
            StoreFormPlacement(*m_window, Section());
        }
    }
    return QObject::eventFilter(watched, event);
}
