#pragma once
// The form the party-list forms are built on (the users forms and the
// contractor forms): a grid of the filtered parties of one list, a details
// panel of the selected party and the commands that add, copy, edit, delete,
// copy to the clipboard and print. Each form builds its panels in its own
// order with the helpers here and names the list it shows.
//
// Selecting a grid row makes its party the list's current one.
#include "data/RowWriter.h"
#include "ui/VqxForm.h"

#include <functional>
#include <memory>

struct TDane;
class QLineEdit;
class QMenu;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxPanel;
class tVqxItem;
class tVqxList;
class tVqxObject;

class TPartyListForm : public TVqxForm {
    Q_OBJECT
public:
    explicit TPartyListForm(QWidget *parent = nullptr);
    ~TPartyListForm() override;

    // The row selection: the row sized, the details panel filled from its
    // party (hidden when the row holds none or the form wants no details)
    // and the party made the list's current one.
    void sgClick();
    // The selected party, or nullptr.
    tVqxItem *SelectedParty() const;

    void lbEdycjaClick();
    void lbDodajNowegoClick();
    // A copy of the selected party (never the default one) edited and, when
    // accepted, added and selected.
    void lbDodajKopieClick();
    // After the question, the selected party removed from the list; the list
    // has no current party then.
    void bUsunClick();
    void bDoSchowkaClick();
    void bDrukujClick();

    QLineEdit *eNazwa = nullptr;
    TVqxGrid *sg = nullptr;
    TvqxPanel *pSzczegoly = nullptr, *pKomendy = nullptr;
    TvqxClickableLabel *lbImieNazwisko = nullptr, *lbFirma = nullptr, *lbAdres = nullptr, *lbAdres2 = nullptr,
                       *lbTelefon = nullptr, *lbKomorka = nullptr, *lbFaks = nullptr, *lbEmail = nullptr,
                       *lbKonto = nullptr, *lbBank = nullptr, *lbNIP = nullptr, *lbNIPinfo = nullptr,
                       *lbRegon = nullptr, *lbPesel = nullptr, *lbPeselInfo = nullptr;
    TvqxClickableLabel *lbDodajNowego = nullptr, *lbDodajKopie = nullptr, *lbEdycja = nullptr;
    TvqxColorButton *bUsun = nullptr;
    QMenu *pm = nullptr;

protected:
    // The list the form shows (may be missing), and the list the commands
    // change (by default the same, which must exist then).
    virtual tVqxList *PartyList() const = 0;
    virtual tVqxList &RequirePartyList() const;
    // The filtered parties into the grid again.
    virtual void RefillParties() = 0;
    // Whether a row click shows the details panel.
    virtual bool DetailsWanted() const { return true; }
    // A detail's text as its label shows it.
    virtual QString DetailCaption(const QString &text) const { return text; }
    // The tax offices shown beside the NIP.
    virtual QString TaxOfficesText(const QString &nip) const = 0;
    // The form's own details after the common ones.
    virtual void FillExtraDetails(tVqxItem *) {}
    // The party's line in the removal question.
    virtual QString PartyListLine(const TDane &dane) const;
    // A party is about to be removed from the list.
    virtual void PartyRemoved(tVqxItem *) {}

    // The command panel on the left with the add, copy and edit labels and
    // the delete button.
    void BuildCommandPanel();
    // A command button at the bottom of the command panel's column.
    TvqxColorButton *AddCommandButton(const char *name, const QString &caption, int glyph);
    // The details panel on the right with the common detail labels.
    void BuildDetailsPanel();
    // A detail label at the bottom of the details panel's column.
    TvqxClickableLabel *AddDetailLabel(const char *name);
    // A detail label's caption; the label as high as its text needs at the
    // column's width (one line at least), so that a long text wraps and the
    // lines below it move down instead of being drawn over.
    void ShowDetail(TvqxClickableLabel *label, const QString &caption);
    // The grid filling the rest, a click selecting a row.
    void BuildGrid();
    // The filtered parties into the grid (current selected), the column
    // titles (Lp. first), the columns fitted, then the row selection.
    void ShowFiltered(tVqxObject *current, const std::function<void(tVqxObject *, TRowWriter &, TGridSums &)> &row,
                      const QStringList &titles);
    // The first showing fills the grid.
    void showEvent(QShowEvent *event) override;
    // The grid made whole before it is read as a whole (printed): nothing
    // by default, every row is written at the fill.
    virtual void MakeGridWhole() {}

    std::unique_ptr<tVqxList> m_filtered;
    bool m_shown = false;

private:
    static constexpr int kDetailLineHeight = 18;

    void FillDetails(tVqxItem *party);
};

// The party of the grid's selected row, else "Zaznacz na liście jakiś element!".
tVqxItem *SelectedPartyOrError(const TVqxGrid *grid);
// The bank branch of an account; empty without an account or while the
// payments services are not there.
QString PartyBankBranch(const QString &konto);
