#pragma once
// The common ground of the dialogs that make or edit a small document with
// one party (the correcting note, the general order): the party panel on the
// left, the number panel over the fields, the buttons at the bottom, and the
// one store sequence.
//
// Storing works on a copy: the document being edited (or a new one) is
// copied, the dialog's fields written into the copy and the copy printed
// when asked; only then does the copy go into the list (a new document) or
// its data into the edited one. So a failed or cancelled print stores
// nothing, and a document printed twice is stored once: after the first
// store the dialog edits the stored document.
#include "core/Dates.h"
#include "ui/VqxForm.h"

#include <functional>
#include <memory>

class QGridLayout;
class QLayout;
class TPartyGenericItem;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxPanel;
class tVqxList;
struct TNumerFaktury;

class TePartyDocumentDialog : public TVqxForm {
    Q_OBJECT
public:
    // The document stored or edited; nullptr before the first store of a new one.
    TPartyGenericItem *Document() const { return m_document; }
    // Whether anything was stored while the dialog was open.
    bool Stored() const { return m_stored; }

    TvqxPanel *pLewy, *pNumer, *pDolny;
    // The dialog's own fields, under the number panel.
    QWidget *pSrodek;
    // Closes the dialog: OK when a document was stored, else Cancel.
    TvqxColorButton *vqxColorButton1;

protected:
    TePartyDocumentDialog(std::function<std::unique_ptr<TPartyGenericItem>()> make, QWidget *parent = nullptr);

    // The party panel (mode, refill off) and the number panel for the list.
    void CreatePanels(int partyMode, TNumerFaktury *scheme, tVqxList *list);
    // An existing document: the number panel hidden, its party fixed.
    void SetDocument(TPartyGenericItem *document);
    // The store sequence: the user ensured; for a document not stored yet,
    // its number checked against the list; the copy filled (party, number,
    // then fill), printed when print is set (false from it: nothing stored);
    // then stored and the number counter committed.
    void Store(const std::function<void(TPartyGenericItem &)> &fill,
               const std::function<bool(TPartyGenericItem &)> &print);
    // A button of the bottom row, right-aligned in creation order.
    TvqxColorButton *BottomButton(const char *name, const QString &caption, int glyph);

    // The fields under the number panel, one row each in creation order: a
    // caption and its control, or a control (a layout) under the controls.
    void AddField(const QString &caption, QWidget *control);
    void AddField(QWidget *control);
    void AddField(QLayout *controls);
    // After the last field: the rows keep their height at the top, the
    // controls take the width.
    void FinishFields();
    // A date edit among the fields, showing date.
    TvqxDateEdit *DateField(const char *name, TDateTime date);

private:
    QGridLayout *Fields();

    std::function<std::unique_ptr<TPartyGenericItem>()> m_make;
    tVqxList *m_list = nullptr;
    TPartyGenericItem *m_document = nullptr;
    bool m_stored = false;
    QGridLayout *m_fields = nullptr;
    int m_fieldRow = 0;
};
