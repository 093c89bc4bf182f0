/*
 * Lets the user pick one entry from a list in a modal form and turns the chosen row back into a
 * position in the full list. PickFromList passes the texts to the dialog seam and leaves the
 * objects in a file-level pointer. RunPickForm, which the real seam calls, joins the two again and
 * runs a TvqxHtmlPickDialog. Execute builds a TvqxSelectForm, whose filter decides which entries
 * become rows, then reads the choice from it before it is destroyed. The other routines are thin
 * wrappers that differ in what they take from the result.
 */
#include "ui/PickDialog.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/HtmlListBox.h"
#include "ui/LookupCombo.h"
#include "ui/Panel.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"
#include "ui/WaitCursor.h"

#include <QApplication>

#include <memory>

namespace {

// Closes the markup of a row. PokazListe adds it to each entry it shows, and Execute takes it off
// again before comparing texts with the entries.
const QString cellEnd = QStringLiteral("</>");

// The objects of the entries PickFromList hands to the seam, for the form the
// real seam builds from the entries' texts (the seam carries texts only).
const TStringsWithObjects *pendingObjects = nullptr;

// Keeps only a pointer, so the entries must outlive this object. The previous pointer is put back
// at the end, also after an exception, so a pick started while another is running does not take
// away the outer one's objects.
class TPendingObjects {
public:
    explicit TPendingObjects(const TStringsWithObjects &entries) : m_saved(pendingObjects) { pendingObjects = &entries; }
    ~TPendingObjects() { pendingObjects = m_saved; }
    TPendingObjects(const TPendingObjects &) = delete;
    TPendingObjects &operator=(const TPendingObjects &) = delete;

private:
    const TStringsWithObjects *m_saved;
};

// The hourglass until the dialog shows (or the seam answers).
class TBusyUntilShown {
public:
    TBusyUntilShown() { SetWaitCursor(); }
    // Runs when the seam returns or throws. A form that was shown has already restored the cursor
    // in FormShow, so this matters when no form appeared.
    ~TBusyUntilShown() { RestoreDefaultCursor(); }
    TBusyUntilShown(const TBusyUntilShown &) = delete;
    TBusyUntilShown &operator=(const TBusyUntilShown &) = delete;
};

// The rows of the list form: each as high as its contents with a margin of 4
// pixels (the list's own entries take 2).
class TPickRows : public TvqxHTMListbox {
public:
    using TvqxHTMListbox::TvqxHTMListbox;

protected:
    int EntryHeight(int index) override { return TvqxHTMListbox::EntryHeight(index) + 2; }
};

// Removes one mark at most, so an entry that itself ends with the mark keeps its own: "Bank</></>"
// becomes "Bank</>".
QString withoutCellEnd(const QString &text) { return text.endsWith(cellEnd) ? text.chopped(cellEnd.size()) : text; }

} // namespace

// ---- The list form --------------------------------------------------------------------

class TvqxSelectForm : public TVqxForm {
    Q_OBJECT
public:
    TvqxSelectForm(TvqxHtmlPickDialog &dialog, QWidget *parent);

    // Fills the rows with the entries that match the filter.
    void PokazListe();
    // The row's position in the dialog's entries; -1 for the empty row.
    int EntryOfRow(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : -1; }
    // Whether the current row is a real entry.
    bool HasChosenRow() const { return EntryOfRow(sg->ItemIndex()) >= 0; }

    TDockPanel *pCenter;
    TDockPanel *pDolny;
    TvqxPanel *vqxPanel1;
    TvqxClickableLabel *title;
    TvqxHTMListbox *sg;
    TvqxLuEdit *eFiltruj;
    TvqxClickableLabel *lbIle;
    TvqxClickableLabel *Label1;
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void sgClick();
    void bOKClick();
    void xSelectListDblClick();

    TvqxHtmlPickDialog &m_dialog;
    // Rebuilt together with the rows of sg and in the same order. It stays empty while sg shows
    // the single empty row, which is how EntryOfRow gives -1 for that row.
    QList<int> m_rows; // the entry of each row
};

TvqxSelectForm::TvqxSelectForm(TvqxHtmlPickDialog &dialog, QWidget *parent) : TVqxForm(parent), m_dialog(dialog)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    resize(460, 520);
    new TDockLayout(this);

    pDolny = new TDockPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    pDolny->DockLayout()->setContentsMargins(8, 6, 8, 6);
    pDolny->resize(width(), 42);
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    bAnuluj->resize(90, 30);
    SetAlign(bAnuluj, alRight);
    auto *gap = new QWidget(pDolny);
    gap->resize(8, 1);
    SetAlign(gap, alRight);
    bOK = new TvqxColorButton(bkOK, pDolny);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->resize(90, 30);
    SetAlign(bOK, alRight);
    lbIle = new TvqxClickableLabel(pDolny);
    lbIle->setObjectName(QStringLiteral("lbIle"));
    lbIle->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbIle->resize(90, 30);
    SetAlign(lbIle, alLeft);

    pCenter = new TDockPanel(this, alClient);
    pCenter->setObjectName(QStringLiteral("pCenter"));
    pCenter->DockLayout()->setContentsMargins(8, 8, 8, 0);
    title = new TvqxClickableLabel(pCenter);
    title->setObjectName(QStringLiteral("title"));
    title->SetWordWrap(true);
    title->SetAutoSize(true);
    SetAlign(title, alTop);
    vqxPanel1 = new TvqxPanel(pCenter, alTop);
    vqxPanel1->setObjectName(QStringLiteral("vqxPanel1"));
    vqxPanel1->DockLayout()->setContentsMargins(0, 4, 0, 4);
    Label1 = new TvqxClickableLabel(vqxPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Filtruj:"));
    Label1->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->resize(56, 24);
    SetAlign(Label1, alLeft);
    eFiltruj = new TvqxLuEdit(vqxPanel1);
    eFiltruj->setObjectName(QStringLiteral("eFiltruj"));
    eFiltruj->SetAlign(alClient);
    // The 8 is the panel's top and bottom margin, 4 pixels each: an edit 24 high needs a panel 32
    // high.
    vqxPanel1->resize(width(), eFiltruj->sizeHint().height() + 8);
    sg = new TPickRows(pCenter);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);

    bOK->SetOnClick([this] { bOKClick(); });
    ConnectGuarded(eFiltruj, &QLineEdit::textChanged, this, [this] { PokazListe(); });
    connect(sg, &TvqxCustomListBox::Click, this, [this] { sgClick(); });
    connect(sg, &TvqxCustomListBox::DblClick, this, [this] { xSelectListDblClick(); });
    setTabOrder(eFiltruj, sg);
}

// Rebuilds the rows from the dialog's entries on each call, so widening the filter brings entries
// back. If only entries 1 and 4 match, m_rows is {1, 4} and row 1 stands for entry 4. The current
// row returns to the first one each time.
void TvqxSelectForm::PokazListe()
{
    const QString filter = eFiltruj->text();
    const TStringsWithObjects &items = m_dialog.PickItems();
    TStringsWithObjects rows;
    m_rows.clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The filter looks at the text the user sees, not at the markup.
        if (MatchesFilter(filter, HtmlToText(items[i].Text), true)) {
            rows.append({items[i].Text + cellEnd, items[i].Object});
            m_rows.append(int(i));
        }
    }
    // Gives the list a row to stand on when nothing matches. No entry is added to m_rows for it,
    // so HasChosenRow stays false and the row cannot be accepted.
    if (rows.isEmpty())
        rows.append({QString(), nullptr}); // the one empty row
    sg->SetItems(rows);
    sg->SetItemIndex(0);
    // Called directly so that the counter matches the new rows without a click.
    sgClick();
}

void TvqxSelectForm::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    FormShow();
}

void TvqxSelectForm::FormShow()
{
    RestoreDefaultCursor();
    eFiltruj->setFocus();
    // Execute may have moved the current row after PokazListe wrote the counter, so it is written
    // again here.
    sgClick();
}

void TvqxSelectForm::sgClick()
{
    // ItemIndex counts from 0 and the counter from 1: row 2 of 12 shows "3/12". The empty row is
    // counted too, so a filter without matches shows "1/1".
    lbIle->SetCaption(QStringLiteral("%1/%2").arg(sg->ItemIndex() + 1).arg(sg->Count()));
}

void TvqxSelectForm::bOKClick()
{
    // The empty row of a filter that matches nothing is no choice.
    if (!HasChosenRow())
        RaiseUserAbort();
    SetModalResult(mrOk);
}

void TvqxSelectForm::xSelectListDblClick()
{
    // Unlike OK, a double click on the empty row is ignored without raising an abort.
    if (HasChosenRow())
        SetModalResult(mrOk);
}

// ---- The dialog --------------------------------------------------------------------------

TvqxHtmlPickDialog::TvqxHtmlPickDialog(QObject *owner) : QObject(owner) {}

TvqxHtmlPickDialog::~TvqxHtmlPickDialog() = default;

bool TvqxHtmlPickDialog::Execute()
{
    // An owner that is not a widget, or no owner, gives null here, and the active window becomes
    // the parent instead.
    QWidget *parent = qobject_cast<QWidget *>(this->parent());
    if (!parent)
        parent = QApplication::activeWindow();
    // A new form is built for each run, so no filter text carries over. It is deleted on return,
    // so everything needed from it must be copied out before then.
    std::unique_ptr<TvqxSelectForm> form(CreateForm<TvqxSelectForm>(*this, parent));
    form->sg->SetImages(ImageList);
    form->sg->SetMultiSelect(MultiSel);
    // Must come before the start row is set below, because it fills the rows and m_rows and moves
    // to the first row.
    form->PokazListe();
    form->setWindowTitle(Caption);
    form->title->SetCaption(Title);
    form->title->setVisible(!Title.isEmpty());
    // Uses the start position as a row number, before the user has typed a filter. A negative or
    // too large value fails the test and leaves the first row current. With no entries, row 0
    // exists but has no entry, so it is refused too.
    if (ItemIndex >= 0 && ItemIndex < form->sg->Count() && form->EntryOfRow(ItemIndex) >= 0)
        form->sg->SetItemIndex(ItemIndex);
    // A cancel leaves ItemIndex and the Selected fields as they were before the call.
    if (form->ShowModal() != mrOk)
        return false;

    const int row = form->sg->ItemIndex();
    SelectedText = withoutCellEnd(form->sg->ItemText(row));
    SelectedItem = form->sg->ItemObject(row);
    // The object identifies the entry when there is one. The search stops at the first match, so
    // if entries 1 and 4 share an object, choosing either reports 1.
    if (SelectedItem) {
        ItemIndex = -1;
        for (qsizetype i = 0; i < m_pickItems.size() && ItemIndex < 0; ++i)
            if (m_pickItems[i].Object == SelectedItem)
                ItemIndex = int(i);
    } else if (!SelectedText.isEmpty()) {
        // Without an object the text decides, ignoring case: for "Bank" and "BANK" at 0 and 1,
        // choosing the second reports 0.
        ItemIndex = -1;
        for (qsizetype i = 0; i < m_pickItems.size() && ItemIndex < 0; ++i)
            if (TextEquals(m_pickItems[i].Text, SelectedText))
                ItemIndex = int(i);
    } else {
        // An entry with neither object nor text leaves nothing to search for, so the row's own
        // entry is used.
        ItemIndex = form->EntryOfRow(row);
    }
    // In single selection SelectedItems is not touched and keeps its earlier contents.
    if (MultiSel) {
        SelectedItems.clear();
        for (int r = 0; r < form->sg->Count(); ++r)
            if (form->sg->Selected(r) && form->EntryOfRow(r) >= 0)
                SelectedItems.append({form->sg->ItemText(r), form->sg->ItemObject(r)});
    }
    return true;
}

// ---- The routines -----------------------------------------------------------------------

int RunPickForm(const QStringList &entries, const QString &caption, const QString &title, int startIndex)
{
    TvqxHtmlPickDialog dialog;
    TStringsWithObjects items;
    // Objects are matched to texts by position, so they are used only when both lists have the
    // same length. Otherwise each entry gets a null object and Execute finds the choice by text.
    const bool withObjects = pendingObjects && pendingObjects->size() == entries.size();
    for (qsizetype i = 0; i < entries.size(); ++i)
        items.append({entries[i], withObjects ? (*pendingObjects)[i].Object : nullptr});
    dialog.SetPickItems(items);
    dialog.Caption = caption.isEmpty() ? QStringLiteral("Wybierz!") : caption;
    dialog.Title = title;
    dialog.ItemIndex = startIndex;
    dialog.OkCaption = QStringLiteral("&OK");
    dialog.CancelCaption = startIndex == PickInfoListIndex ? QString() : QStringLiteral("Anuluj");
    // After a cancel dialog.ItemIndex still holds the start index, so -1 has to be returned
    // explicitly.
    return dialog.Execute() ? dialog.ItemIndex : -1;
}

void RegisterPickDialogForm() { DialogForms().Pick = RunPickForm; }

TPickResult &PickFromList(const TStringsWithObjects &entries, const QString &caption, const QString &title,
                          int startIndex, TPickResult &result)
{
    result = TPickResult();
    // The caller sees this value only if an exception leaves the routine; a choice or a cancel
    // overwrites it.
    result.Index = startIndex;
    // Checked before the hourglass is set and the seam is asked, so no dialog opens for an empty
    // list.
    if (entries.isEmpty())
        throw Exception(QStringLiteral(u"Niestety, nie ma z czego wybierać. Lista jest pusta!\r\n") + caption);
    QStringList texts;
    for (const TStringWithObject &e : entries)
        texts.append(e.Text);
    int index = -1;
    {
        // Both guards end with this block, in reverse order and also on an exception, so neither
        // the cursor nor the pointer outlasts the seam call.
        TBusyUntilShown busy;
        TPendingObjects objects(entries);
        index = DialogSeam().PickFromList(texts, caption.isEmpty() ? QStringLiteral("Wybierz!") : caption, title,
                                          startIndex);
    }
    // An answer outside the list counts as a cancel, so the indexing below stays in range: with 3
    // entries, 3 is refused just like -1.
    if (index < 0 || index >= entries.size()) {
        result = TPickResult();
        return result;
    }
    result.Index = index;
    // Object and text come from the caller's own entries, so the text carries no added closing
    // mark.
    result.Item = entries[index].Object;
    result.Text = entries[index].Text;
    return result;
}

namespace {
// Null objects make Execute resolve the choice by text, so of two equal texts the first is
// reported.
TStringsWithObjects withoutObjects(const QStringList &entries)
{
    TStringsWithObjects items;
    for (const QString &e : entries)
        items.append({e, nullptr});
    return items;
}
} // namespace

int PickIndex(const TStringsWithObjects &entries, const QString &caption, const QString &title, int startIndex)
{
    TPickResult result;
    return PickFromList(entries, caption, title, startIndex, result).Index;
}

int PickIndex(const QStringList &entries, const QString &caption, const QString &title, int startIndex)
{
    // The temporary list lives until the call returns, as the pointer held by TPendingObjects
    // requires.
    return PickIndex(withoutObjects(entries), caption, title, startIndex);
}

void PickString(const QStringList &entries, const QString &caption, const QString &title,
                const QString &currentText, QString &text)
{
    TPickResult result;
    // text is assigned after the pick is over, so the caller may pass the same string as
    // currentText, and an exception leaves it unchanged.
    text = PickFromList(withoutObjects(entries), caption, title, IndexOfTextInStrings(entries, currentText), result)
               .Text;
}

tVqxObject *PickItem(const TStringsWithObjects &entries, const QString &caption, const QString &title,
                     int startIndex)
{
    TPickResult result;
    if (!PickFromList(entries, caption, title, startIndex, result).Item)
        RaiseUserAbort();
    // Reached only with an object, since RaiseUserAbort does not return; callers need no null
    // test.
    return result.Item;
}

void ShowListInfo(const TStringsWithObjects &entries, const QString &caption, const QString &title)
{
    TPickResult result;
    // The start index is negative, so the first row stays current, and RunPickForm recognises the
    // information list by it.
    PickFromList(entries, caption, title, PickInfoListIndex, result);
}

void ShowListInfo(const QStringList &entries, const QString &caption, const QString &title)
{
    ShowListInfo(withoutObjects(entries), caption, title);
}

#include "PickDialog.moc"
