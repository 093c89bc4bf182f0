#pragma once
// Choosing several parties at once (for mailings, labels, batch transfers):
// the left list offers the contractors (and optionally the users) of a group,
// the right list collects the chosen ones.
#include "ui/VqxForm.h"

#include "data/VqxList.h"

class QCheckBox;
class QLabel;
class TvqxColorButton;
class TvqxHTMLComboBox;
class TvqxHTMListbox;

class TeWybierzKontrahentow : public TVqxForm {
    Q_OBJECT
public:
    explicit TeWybierzKontrahentow(QWidget *parent = nullptr);

    // The group choices: "- wszystkie", then the distinct groups sorted;
    // the left list follows.
    void FillGroups();
    // The left list: the parties of the chosen group not yet chosen.
    void cbGRupyChange();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void SetButtons();
    // "Nic nie wybrałeś!" for an empty right list; else the choice is kept
    // and the form closes with OK.
    void OKBtnClick();
    // The chosen parties, in the order of the right list.
    const TStringsWithObjects &Chosen() const { return m_chosen; }

    TvqxHTMLComboBox *cbGRupy;
    QCheckBox *cbUsersTEz;
    TvqxHTMListbox *SourceList, *DestList;
    QLabel *lbLewyCnt, *lbPrawyCnt;
    TvqxColorButton *IncludeBtn, *ExcludeBtn, *IncAllBtn, *ExAllBtn, *vqxColorButton1, *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Switching the users refills the group choices only; the left list
    // follows at the next change of the group.
    void FillGroupChoices();

    TStringsWithObjects m_chosen;
    bool m_filled = false;
};

// Clears the list, then lets the user choose parties; true on OK with the
// chosen parties' list lines and items in the list; false (the list empty)
// otherwise or for nullptr.
bool SelectContractors(TStringsWithObjects *parties);
