#pragma once
// The file-name and folder edits: a path typed as text or chosen in the file
// or folder dialog that the edit's button opens (through the dialog seam).
// A path chosen in the dialog replaces the text; a cancelled dialog changes
// nothing.
#include "ui/DockLayout.h"

#include <QLineEdit>

class TvqxFilenameEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TDialogKind { dkOpen, dkSave };

    explicit TvqxFilenameEdit(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    QString FileName() const { return text().trimmed(); }
    void SetFileName(const QString &fileName) { setText(fileName); }
    // The dialog's filter, "Description|*.ext;*.ext2|…".
    QString Filter;
    QString DialogTitle;
    TDialogKind DialogKind = dkOpen;

    // Opens the dialog at the path shown; true when a path was chosen.
    bool Browse();

Q_SIGNALS:
    // A path was chosen in the dialog.
    void AfterDialog();
};

class TvqxDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TvqxDirectoryEdit(QWidget *parent = nullptr);

    TAlign Align() const { return AlignOf(this); }
    void SetAlign(TAlign align) { ::SetAlign(this, align); }

    QString Directory() const { return text().trimmed(); }
    void SetDirectory(const QString &folder) { setText(folder); }
    // The caption of the folder dialog.
    QString DialogText;

    // Opens the folder dialog at the folder shown; true when one was chosen.
    bool Browse();

Q_SIGNALS:
    void AfterDialog();
};
