#pragma once
// The pick dialog: the one way the user chooses an entry from a list built at
// run time (a contractor, a bank, one of several found items). A modal form
// shows the entries as cell markup, one row each, with a filter box that
// narrows the rows as the user types (the rows whose shown text contains the
// filter, ignoring case) and a counter of the current row ("3/12").
//
// The chosen index is always a position in the full list, never in the
// filtered rows: the position of the chosen row's object when it has one,
// else the first entry with the chosen row's text (ignoring case), so that of
// two entries with the same text and no objects the first is reported. A
// filter that matches nothing leaves one empty row; OK does nothing there (nor
// anywhere until a real row is current).
//
// The list form is TvqxSelectForm: the title label "title", the filter box
// "eFiltruj" with its label "Label1" in the panel "vqxPanel1", the rows "sg"
// (a markup list box), the counter "lbIle" and the buttons "bOK" and
// "bAnuluj" (panels "pCenter" and "pDolny").
//
// PickFromList and its wrappers run the dialog through the dialog seam
// (ui/DialogSeam.h), where tests answer it; RegisterPickDialogForm gives the
// real seam its form. TvqxHtmlPickDialog is the dialog as a component that
// forms keep and run themselves (with multiple selection and pictures).
#include "data/VqxList.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The answer of PickFromList.
struct TPickResult {
    int Index = -1;              // the chosen entry's position in the list, -1 when cancelled
    tVqxObject *Item = nullptr;  // its object (none for an entry without one, or a cancel)
    QString Text;                // its text, empty on cancel
};

class TvqxHtmlPickDialog : public QObject {
    Q_OBJECT
public:
    // The list form belongs to the owner (a widget) while it is shown.
    explicit TvqxHtmlPickDialog(QObject *owner = nullptr);
    ~TvqxHtmlPickDialog() override;

    // The entries, each a markup text with an optional object (a copy).
    const TStringsWithObjects &PickItems() const { return m_pickItems; }
    void SetPickItems(const TStringsWithObjects &items) { m_pickItems = items; }

    QString Caption;          // of the form
    QString Title;            // the label above the rows
    bool MultiSel = false;    // rows can be selected as a block
    QList<QPixmap> ImageList; // the pictures of the rows' "idx:N" images
    // Kept for the forms that set them; the list form does not apply them.
    bool Sort = false;
    bool ShowTitle = true;
    QString CancelCaption = QStringLiteral("Anuluj");
    QString OkCaption = QStringLiteral("OK");
    quint32 SelColor = 0x000000;
    quint32 SelFontColor = 0xFFFFFF;

    // The chosen entry: its position in PickItems (-1 after creation; set it
    // before Execute to start at that entry), text (as shown, without the
    // closing "</>") and object.
    int ItemIndex = -1;
    QString SelectedText;
    tVqxObject *SelectedItem = nullptr;
    // The rows of the selected block, top to bottom, in multiple selection:
    // each row's text as the list showed it (with its "</>") and object.
    TStringsWithObjects SelectedItems;

    // Shows the list; true when closed with OK (then the chosen entry and the
    // selected block are set).
    bool Execute();

private:
    TStringsWithObjects m_pickItems;
};

// Shows the entries and reports the choice. The result starts as (start
// index, none, empty). An empty list raises the base exception "Niestety, nie
// ma z czego wybierać. Lista jest pusta!" with the caption on a second line.
// An empty caption becomes "Wybierz!". A negative start index (-1067 for the
// information list) starts at the first row; one beyond the rows is ignored.
TPickResult &PickFromList(const TStringsWithObjects &entries, const QString &caption, const QString &title,
                          int startIndex, TPickResult &result);
// The chosen position, -1 on cancel.
int PickIndex(const TStringsWithObjects &entries, const QString &caption, const QString &title, int startIndex);
int PickIndex(const QStringList &entries, const QString &caption, const QString &title, int startIndex);
// The chosen text in text, empty on cancel; the entry with the current text
// (ignoring case) is the start row.
void PickString(const QStringList &entries, const QString &caption, const QString &title,
                const QString &currentText, QString &text);
// The chosen object; a cancel, or an entry without object, stops the
// operation silently (RaiseUserAbort).
tVqxObject *PickItem(const TStringsWithObjects &entries, const QString &caption, const QString &title,
                     int startIndex);
// Shows the entries for information; the answer is not used.
void ShowListInfo(const TStringsWithObjects &entries, const QString &caption, const QString &title);
void ShowListInfo(const QStringList &entries, const QString &caption, const QString &title);

// The start index of the information list.
inline constexpr int PickInfoListIndex = -1067;

// Builds and runs the pick form (what the real seam calls): the chosen
// position, -1 on cancel.
int RunPickForm(const QStringList &entries, const QString &caption, const QString &title, int startIndex);
// Registers the form with the real dialog seam (at start-up).
void RegisterPickDialogForm();
