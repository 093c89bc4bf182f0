#pragma once
// Window placement kept between runs: the position and size of a window in its
// normal state and whether it was maximised, in the executable's settings
// file, one section per window (the form's name), keys "Left", "Top",
// "Width", "Height" and "Maximized".
//
// A placement that would put the window outside every screen is moved onto
// the primary screen and cut to its size.
#include <QObject>
#include <QString>

class QWidget;

// Writes the window's placement.
void StoreFormPlacement(const QWidget &window, const QString &section);
// Gives the window its stored placement; false (nothing changed) when none is stored.
bool RestoreFormPlacement(QWidget &window, const QString &section);

// Attached to a window, restores its placement before it is first shown and
// stores it whenever it is hidden or, while shown, maximised or restored. The section is the window's objectName
// unless one is given.
class TFormPlacement : public QObject {
    Q_OBJECT
public:
    explicit TFormPlacement(QWidget *window, const QString &section = QString());
    QString Section() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QString m_section;
    bool m_restored = false;
};
