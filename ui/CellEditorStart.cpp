#include "ui/CellEditorStart.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace {

// The line edit of a cell editor the user has not typed into yet.
QLineEdit *untouchedCellEditor(QObject *watched)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || edit->isModified() || edit->isReadOnly())
        return nullptr;
    // The editor itself or the line edit inside an editor of the cell.
    for (const QWidget *w = edit; w; w = w->parentWidget())
        if (IsGridCellEditor(w))
            return edit;
    return nullptr;
}

class TCellEditorStartFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseMove ? !(mouse->buttons() & Qt::LeftButton) : mouse->button() != Qt::LeftButton)
            return false;
        QLineEdit *edit = untouchedCellEditor(watched);
        if (!edit)
            return false;
        // The press would drop the selection and put the cursor where it
        // landed (a drag would select part of the text): the text stays all
        // selected for the first key to replace.
        if (!edit->hasFocus())
            edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        return true;
    }
};

} // namespace

bool IsGridCellEditor(const QWidget *w)
{
    const QWidget *viewport = w ? w->parentWidget() : nullptr;
    return viewport && qobject_cast<const QAbstractItemView *>(viewport->parentWidget());
}

void InstallCellEditorStart()
{
    static QPointer<TCellEditorStartFilter> filter;
    QCoreApplication *app = QCoreApplication::instance();
    if (filter || !app)
        return;
    filter = new TCellEditorStartFilter(app);
    app->installEventFilter(filter);
}
