#pragma once
// The merge wizard: adds the entries of another data file of the same kind to
// a data list.
//
// Page 0 shows the target and its entries; Next asks for the other file
// (refusing the target itself and a file another program holds) and reads it,
// password question included, into the wizard's own list; page 1 shows those
// entries; Next asks for confirmation, makes the regular backup
// (BackupBeforeChange), moves the entries into the target (Add, with journal
// entries) and saves it; page 2 tells the result.
//
// The entries read from the other file belong to the wizard until they are
// moved into the target, which then owns them; what was not moved is freed
// with the wizard.
#include "ui/VqxForm.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class TVqxGrid;
class tVqxList;

// Runs the merge wizard for the list (locked, and loaded when it is not, for
// the wizard's run), after the administrator right of the list's file when it
// holds permission entries (RequireRight). False for no list and when the wizard did not finish.
bool MergeFromSimilar(tVqxList *target);

class TeModulBazyDanych_DodajzPodobnej : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulBazyDanych_DodajzPodobnej(QWidget *parent = nullptr);
    ~TeModulBazyDanych_DodajzPodobnej() override;

    void SetTarget(tVqxList *target) { m_target = target; }
    tVqxList *Target() const { return m_target; }
    // The file chosen on page 0 and its entries (empty before).
    const QString &SourceFile() const { return m_sourceFile; }
    tVqxList *Source() const { return m_source.get(); }
    int Page() const;
    QString ResultText() const;

    // Page 0, the target's description and entries.
    void FormShow();
    // Next from page 0: choose and read the other file, then page 1.
    void bOtworzPlikDanychClick();
    // Next from page 1: confirm, back up, merge and save, then page 2.
    void MergeCollected();
    // The Next (or Finish) button: what the current page does.
    void Next();
    void Back();

private:
    void FillEntries(TVqxGrid *grid, tVqxList *list);
    void ShowPage(int page);

    tVqxList *m_target = nullptr;
    std::unique_ptr<tVqxList> m_source;
    QString m_sourceFile;
    QStackedWidget *nb = nullptr;
    QLabel *lbBazaInfo = nullptr;
    QLabel *lbZakonczono = nullptr;
    TVqxGrid *sg = nullptr;
    TVqxGrid *sgDodaj = nullptr;
    QPushButton *vqxDalejWsteczButton1 = nullptr;
    QPushButton *vqxDalejWsteczButton2 = nullptr;
};
