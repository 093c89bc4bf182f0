/*
 * Adds a trailing button to a line edit that asks for a file or a folder and puts the chosen path
 * in the text. In both edits the button's action calls Browse, which asks through DialogSeam, sets
 * the folded path and only then emits AfterDialog, so a slot already reads the new path.
 */
#include "ui/FileNameEdit.h"

#include "core/Cp1250.h"
#include "ui/Cp1250Input.h"
#include "ui/DialogSeam.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"

#include <QAction>
#include <QIcon>

namespace {

// The button at the right end of the edit that opens the dialog.
QAction *addBrowseButton(QLineEdit *edit)
{
    QAction *browse = edit->addAction(QIcon(GlyphBitmaps(b_Folder)), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("actPrzegladaj"));
    browse->setToolTip(QStringLiteral(u"Przeglądaj…"));
    return browse;
}

} // namespace

TvqxFilenameEdit::TvqxFilenameEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TCp1250Validator(this));
    ConnectGuarded(addBrowseButton(this), &QAction::triggered, this, [this] { Browse(); });
}

bool TvqxFilenameEdit::Browse()
{
    const QString chosen = DialogKind == dkSave ? DialogSeam().AskSaveFileName(DialogTitle, FileName(), Filter)
                                                : DialogSeam().AskOpenFileName(DialogTitle, FileName(), Filter);
    if (chosen.isEmpty())
        return false;
    // The validator holds back typing but does not make setText refuse a text, so the chosen path
    // is folded here.
    setText(FoldToCp1250(chosen));
    Q_EMIT AfterDialog();
    return true;
}

TvqxDirectoryEdit::TvqxDirectoryEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TCp1250Validator(this));
    ConnectGuarded(addBrowseButton(this), &QAction::triggered, this, [this] { Browse(); });
}

bool TvqxDirectoryEdit::Browse()
{
    // The dialog starts from the trimmed text, whether it was typed or chosen.
    const QString chosen = DialogSeam().AskFolder(Directory(), DialogText);
    if (chosen.isEmpty())
        return false;
    setText(FoldToCp1250(chosen));
    Q_EMIT AfterDialog();
    return true;
}
