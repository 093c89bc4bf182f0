#pragma once
// Module 232 "Serwis": the service orders of the main list, and of the
// archive when asked, filtered by period, client, equipment and number
// texts and by state; the orders' commands (new, edit, copy, delete, finish,
// invoice, the four printouts, export) and the moves between the main list
// and the archive. Adding, changing and deleting ask the list's right first.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class TZlecenieSerwisowe;

class TeModulSerwis : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulSerwis(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The order of the current row, else "Wybierz jakieś zlecenie serwisowe
    // albo utwórz nowe!"; made current in its own list.
    TZlecenieSerwisowe *SelectedOrder();

    // The grid again, the progress strip cleared.
    void Refresh();
    void sgClick();
    void bNoweClick();
    void bEdytujClick();
    void bKopiujClick();
    void bUsunClick();
    void bZakonczZlecenieClick();
    void bWystawFaktureClick();
    void bDrukujKwitClick();
    void bDrukujDossierClick();
    void bDrukujGwarancjeClick();
    void bDrukujPrzypomnienieClick();
    void bDrukujListeClick();
    void bEksportClick();
    void Archiwum1Click();
    void Pokazleceniaarchiwalne1Click();
    void Przenietozlecenietoarchiwum1Click();
    void Przenietozleceniezpowrotemdogwnejlisty1Click();
    void Przeniestarszezlecenia1Click();

    QLineEdit *eKlient, *eSprzet, *eNumerZlecenia;
    QCheckBox *cbTylkowToku, *cbTylkoNieZaplacone, *cbTylkoGwarancja, *cbArchiwumTez, *cbDaneKlienta,
        *cbDaneWykonania;
    TvqxPanel *pPrzyciski;
    TvqxClickableLabel *bWystawFakture;
    QMenuBar *MainMenu1;
    QMenu *Archiwum1, *pmSerwis;
    QAction *Wystawfakture1, *Wystawfakture2, *Pokazleceniaarchiwalne1, *Przenietozlecenietoarchiwum1,
        *Przenietozleceniezpowrotemdogwnejlisty1, *Pokazleceniaarchiwalne2, *Przenietozlecenietoarchiwum2,
        *Przenietozleceniezpowrotemdogwnejlisty2;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 4; }
    void showEvent(QShowEvent *event) override;

private:
    void AddCommands(QMenu *menu, bool popup);
    // Show archived, move to the archive, move back; the popup's copies
    // mirror the archive menu's.
    void AddArchiveItems(QMenu *menu, bool popup);
    void UpdateArchiveItems();
};

void RegisterServiceOrdersModule();
