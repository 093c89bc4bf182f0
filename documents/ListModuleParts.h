#pragma once
// Pieces the document list modules share: their command labels, menu items,
// check boxes and text filters made alike, the details panel of the selected
// document, and deleting a document after asking (with its stock undone when
// it had settled stock).
#include "documents/DocumentCommands.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QWidget;
class TVqxPersistent;
class TCustomFaktura;
class TVqxGrid;
class TvqxHTMListbox;
class TvqxClickableLabel;
class TvqxPanel;
class tVqxList;
class tVqxObject;

// A clickable command label docked in the panel (at the top unless told);
// its click runs guarded (an error is shown, the form stays), and what it
// changed is saved when it ends (CommitChangedData).
TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption, TVqxGlyphType glyph,
                                    TAlign align, std::function<void()> click);
inline TvqxClickableLabel *AddCommandLabel(QWidget *panel, const char *name, const QString &caption,
                                           TVqxGlyphType glyph, std::function<void()> click)
{
    return AddCommandLabel(panel, name, caption, glyph, alTop, std::move(click));
}
// A menu item of that component name whose click runs as the label's does.
QAction *AddCommandItem(QMenu *menu, const char *name, const QString &caption, std::function<void()> click);
// A named check box docked at the left of the panel.
QCheckBox *AddFilterBox(QWidget *panel, const char *name, const QString &caption, bool checked);
// A named text filter docked at the left of the panel, with the hint text;
// Enter runs the refresh (guarded).
QLineEdit *AddFilterEdit(QWidget *panel, const char *name, const QString &placeholder,
                         std::function<void()> refresh);

// Every row of the grid as high as that many lines of its font (the cells
// of a list module hold two or three lines each).
void SetGridRowLines(TVqxGrid *grid, int lines);

// The dates of one listing: each date formatted once, and today read once
// (a listing of thousands of rows compares every due date with it).
class TListingDates {
public:
    // Forgets the texts and reads today's date; at the start of a listing.
    void Start();
    // "d-mm-yyyy" (FormatDateShort).
    QString Short(double date);
    // The short date, in red when it is before today (FormatDatePastRed).
    QString PastRed(double date);
    // The due date coloured by how near it is (DueDateHtml).
    QString Due(double date) const;

private:
    double m_today = 0;
    QHash<double, QString> m_texts;
};

// The details of one document: kind, number, currency (optional), the dates,
// the payment form and the contractor, and its lines. Every text from data
// is escaped before it reaches a label.
class TFakturaDetails {
public:
    // Builds the labels in the panel (which it fills).
    void Build(TvqxPanel *panel, bool withCurrency);
    void Show(const TCustomFaktura &document);
    // A click on the grid: the current row sized to its content, its
    // document made the list's current item, and the panel shown with it
    // exactly when asked (on) and a document is selected.
    void GridClick(TVqxGrid *grid, tVqxList *list, bool on);
    // "mailto:" + the shown address when it is valid; nothing otherwise.
    void lbEmailClick();

    TvqxClickableLabel *lbRodzajDokumentu = nullptr, *lbNumer = nullptr, *lbWaluta = nullptr,
                       *lbDataWystawienia = nullptr, *lbDataSprzedazy = nullptr, *lbDataDostawy = nullptr,
                       *lbTerminPlatnosci = nullptr, *lbFormaPlatnosci = nullptr, *lbDataZaplaty = nullptr,
                       *lbFirma = nullptr, *lbAdres = nullptr, *lbAdres2 = nullptr, *lbNIP = nullptr,
                       *lbTelefon = nullptr, *lbKomorka = nullptr, *lbFaks = nullptr, *lbEmail = nullptr;
    TvqxHTMListbox *lbTowary = nullptr;

private:
    TvqxPanel *m_panel = nullptr;
    QString m_email;
};

// "<number>" anchors of the program's own lists: for the document at that
// position of the list (from 0), its title, a line break and its lines as
// text in the message dialog; anything else (or a position outside the
// list) shows nothing. True when the anchor was a number.
bool ShowDocumentAtAnchor(tVqxList *list, const QString &anchor);

// The object as a document; else the error (the module's selection error).
TCustomFaktura *FakturaOrError(tVqxObject *object, const QString &error);



// The number (bold) and kind name of a document, right-aligned; an advance
// invoice in italics without bold.
QString NumberKindCell(const TCustomFaktura &document);

// Moves the document from one list to another (both relocked first): the
// receiving list is saved first, and only once it holds the document on disk
// is the other saved without it; when that first save fails the document
// goes back to its place and the result is false. The receiving list is
// unlocked and the giving list (the module's own) relocked at the end.
bool MoveFakturaSaved(TCustomFaktura *document, tVqxList *from, tVqxList *to);
// The same for many documents at once (those of from, in their order; what
// is not in from is left alone), as one save of each list; membership is
// looked up in a set, so the cost grows with the lists, not with their
// product. Both lists are unlocked at the end; on a failed save of to both
// hold what they held before.
bool MoveFakturySaved(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to);

// The two halves of MoveFakturySaved in memory: the documents (those of from)
// taken out of from and appended to to, without journal entries (they stay
// the same documents); and the undo of that, which gives both lists back
// what they held before.
struct TFakturyTransfer {
    std::vector<TVqxPersistent *> FromBefore;
    qsizetype ToBefore = 0;
};
TFakturyTransfer TransferFaktury(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to);
void UndoTransferFaktury(const TFakturyTransfer &transfer, tVqxList *from, tVqxList *to);

// The same three for entries of any list (the transfers and their archive
// move this way too).
TFakturyTransfer TransferItems(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to);
bool MoveItemsSaved(const QList<TVqxPersistent *> &items, tVqxList *from, tVqxList *to);

// A kind list relocked for a step (made current for documents added in a
// dialog), then saved and unlocked when the scope ends, whatever happened;
// a failed save is shown, never thrown. A null list holds nothing.
class TListHeld {
public:
    explicit TListHeld(tVqxList *list);
    ~TListHeld();
    TListHeld(const TListHeld &) = delete;
    TListHeld &operator=(const TListHeld &) = delete;
    tVqxList *List() const { return m_list; }

private:
    tVqxList *m_list;
};
// The invoices list ("niedostępna: lista faktur" when it is not there).
tVqxList &InvoicesListOrError();

// Deletes the document from its list after the question "Czy usunąć tę
// fakturę?" with its title; when its stock was settled (b[3]) the second
// question follows and Yes undoes the stock (RestoreStock) first. The right
// to delete from the list is asked before anything. True when removed.
bool DeleteFakturaAsking(tVqxList *list, TCustomFaktura *document);
