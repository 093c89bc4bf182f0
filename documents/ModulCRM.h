#pragma once
// The CRM module (module 208): the journal's entries through the filter of
// period, client text, group, representative and kind boxes; adding,
// editing, cloning and deleting entries (each after the list's right), the
// letter to an entry's client, its content from a file, address labels of
// the listed clients, the listing printed or mailed, the dossier of the
// entry's client and the export to the scheduler.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class TCRM;
class TvqxClickableLabel;
class TvqxLuCombo;

class TeModulCRM : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulCRM(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    TCRM *SelectedEntry();

    void bDodajClick();
    void bZmienClick();
    void bSklonujClick();
    void Usurat1Click();
    void bDrukujWykazClick();
    void bWyslijMailemClick();
    void bDossierClick();
    void bDrukujPismoClick();
    void Wprowadtrepismazpliku1Click();
    void bDrukujNalepkiClick();
    void EksportdoTerminarza1Click();
    void Drukujwpis1Click();
    void sgClick();
    void sgAnchorClick(int col, const QString &address);

    QLineEdit *eNazwa;
    TvqxLuCombo *eHandlowiec, *eGrupa;
    QCheckBox *cbWizyta, *cbTelefon, *cbPismo, *cbRokujacy, *cbZakup, *cbTylkoNieWykonane;
    TvqxPanel *pPrzyciski;
    QMenu *pmCRM;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    int StretchColumn() const override { return 4; }

private:
    int m_done = 0, m_purchases = 0;
};

void RegisterCrmModule();
