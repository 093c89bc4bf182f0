#pragma once
// Module 241 "Warsztat": the workshop's repair orders (and, on request, the
// archived ones) under a period bar and text filters, with links to the
// mechanic, the repair history of the car by registration, engine or body
// number, the client's dossier and the order's invoice; commands for the
// orders, their printouts, invoices and archive, and the car base, opened
// as a window of its own. Every change asks the orders list's right first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class TZlecenieWarsztatowe;

class TeModulWarsztat : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulWarsztat(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The order of the current row, else "Wybierz jakieś zlecenie
    // Warsztatowe albo utwórz nowe!".
    TZlecenieWarsztatowe *SelectedOrder();
    // A link of a cell: "F:", "K:", "M:", "N:", "R:", "S:" and mail links.
    void sgAnchorClick(int row, const QString &address);

    void bNoweZlecenieClick();
    void bEdytujClick();
    void bSklonujClick();
    void bUsunClick();
    void bDrukujClick();
    void bDossierClick();
    void bDrukujWykazClick();
    void bSamochodyClick();
    void bZakonczZlecenieClick();
    void bWystawFaktureClick();
    void bZapiszDoPlikuClick();
    void bWyslijMailemClick();
    // Prepares the archive menu for the selected order.
    void Archiwum2Click();
    void PokazArchiwum1Click();
    void DoArchiwum1Click();
    void ZArchiwum1Click();
    void StarszeDoArchiwum1Click();

    QLineEdit *eKlient, *eMechanik, *eMarka, *eModel, *eNumer;
    QCheckBox *cbZleceniawToku, *cbNieZaplacone, *cbArchiwumTez, *cbDaneKlienta, *cbDaneFaktury;
    TvqxPanel *pPrzyciski;
    QMenu *pmArchiwum;
    QAction *PokazArchiwum1, *DoArchiwum1, *ZArchiwum1, *StarszeDoArchiwum1;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 4; }

private:
    // The file of the list, as saved by bZapiszDoPlikuClick.
    QString SaveListFile();
    int m_finished = 0;
};

// Module 241, the order dialog's service slot and its new-document entry.
void RegisterWorkshopModule();
