#pragma once
// The contractor chooser, and the form base it shares with the contractors
// module: the contractors filtered by initial letter, free text, group and
// salesperson, the details of the selected one, and the commands that add,
// copy, edit, delete and mark the default contractor.
//
// Browsing makes each clicked contractor the list's current one; the chooser
// left any other way than by choosing (bAnuluj, Esc, closing the window) puts
// back the contractor that was current when it opened.
#include "app/PartyListForm.h"

#include <memory>

class QComboBox;
class TColumnsFitInSlices;
class TVqxImage;
class TvqxTabSetFlat;

class TContractorsFormBase : public TPartyListForm {
    Q_OBJECT
public:
    explicit TContractorsFormBase(QWidget *parent = nullptr);
    ~TContractorsFormBase() override;

    // The filtered contractors into the grid, the current one selected, then
    // the row selection (sgClick: details of its contractor, hidden without
    // one, who becomes the list's current contractor). Nothing before the
    // form was first shown.
    void Refresh();
    // The letter of the selected tab; empty for tab 0.
    QString LetterFilter() const;
    tVqxItem *SelectedContractor() const { return SelectedParty(); }
    // The filtered contractors (the grid's rows).
    tVqxList &Filtered() const { return *m_filtered; }

    // Marks the selected contractor the only default one; fromUser: a
    // second time raises "Zaznaczony element jest już domyślnym.".
    void bDomyslnyClick(bool fromUser = true);
    void lbEmailClick();
    void SearchClick();
    void Maildowybranychklientw1Click();
    // The address labels of the filtered contractors; the envelope, the
    // letter and the window-envelope address page of the selected one.
    void Nalepkiadresowedlawybranychkontrahentw1Click();
    void Drukujkopert1Click();
    void Drukujpismodokontrahenta1Click();
    void Drukujstronadresowdokopertyzokienkiem1Click();

    QComboBox *cbGrupa, *eHandlowiec;
    TvqxTabSetFlat *tsKontakty;
    TvqxPanel *pSzybkieWyszukiwanie, *pDolny;
    TvqxClickableLabel *lbGrupa, *lbHandlowiec, *lbUwagi;
    // The contractor's photo (generic string 5, a picture file).
    TVqxImage *iFoto;
    TvqxColorButton *bDomyslny, *bDrukuj;

protected:
    tVqxList *PartyList() const override;
    tVqxList &RequirePartyList() const override;
    void RefillParties() override { Refresh(); }
    QString DetailCaption(const QString &text) const override;
    QString TaxOfficesText(const QString &nip) const override;
    // Group, salesperson and remarks.
    void FillExtraDetails(tVqxItem *contractor) override;
    void PartyRemoved(tVqxItem *contractor) override { ContractorRemoved(contractor); }
    void resizeEvent(QResizeEvent *event) override;
    // The grid's columns follow its width (the details panel comes and goes).
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A contractor is about to be removed from the list.
    virtual void ContractorRemoved(tVqxItem *) {}
    // A double click on a row: choose (the chooser) or edit.
    virtual void RowDoubleClicked() { lbEdycjaClick(); }
    // One contractor's grid row and the column titles (Lp. first).
    virtual void FormatRow(tVqxObject *object, TRowWriter &row) const;
    virtual QStringList ColumnTitles() const;
    QAction *AddMenuItem(const char *name, const QString &caption, std::function<void()> click);

    // Whether the form's rows are written only when shown and its columns
    // fitted to them in slices after the listing is shown
    // (TColumnsFitInSlices); none by default: every row written at the fill.
    virtual bool ListsInSlices() const { return false; }
    // The rows were listed from the contractors list as it is now (no entry
    // gone since, not read again).
    bool ListedFromTheListAsItIs() const;
    // A listing whose rows are written when shown found its list changed
    // under it (its rows then give no contractor): listed anew after the
    // event that found it. The default: Refresh.
    virtual void ListedContractorsChanged() { Refresh(); }
    // The columns fitted in slices: made whole at once (a command or an
    // export holds every row).
    void FitWholeNow();
    void MakeGridWhole() override { FitWholeNow(); }
    // Whether the columns are still being fitted in slices.
    bool FittingInSlices() const;

private:
    void ShowFilteredInSlices(tVqxObject *current);
    // The columns fitted to the rows, in slices for a form listing in them.
    void FitColumns();
    std::unique_ptr<TColumnsFitInSlices> m_fit;
    const tVqxList *m_listedFrom = nullptr;
    quint64 m_listedStamp = 0;
    bool m_relistQueued = false;
};

class TeWyborKontrahenta : public TContractorsFormBase {
    Q_OBJECT
public:
    explicit TeWyborKontrahenta(QWidget *parent = nullptr);

    // The selected contractor made current; the form closes with OK.
    void Wybierzjakoaktywnego1Click();

    TvqxClickableLabel *lbWybierz;
    TvqxColorButton *bAnuluj;

protected:
    void setVisible(bool visible) override;
    void ContractorRemoved(tVqxItem *contractor) override;
    void RowDoubleClicked() override { Wybierzjakoaktywnego1Click(); }

private:
    tVqxObject *m_previous = nullptr;
    bool m_remembered = false;
};

// The contractor of the grid's selected row, else "Zaznacz na liście jakiś element!".
tVqxItem *SelectedContractorOrError(const TVqxGrid *grid);
// The contractors list, else the error that it was not made yet.
tVqxList &RequireContractorsList();

// The chooser; on OK the contractors list's current item. Anything else
// stops the caller silently (the earlier contractor current again).
tVqxItem *SelectContractor();
