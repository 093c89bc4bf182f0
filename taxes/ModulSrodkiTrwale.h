#pragma once
// The two registers of the firm's durable property: fixed assets (module
// 234) and equipment (module 242). Each lists every item of its list, sold
// and liquidated ones included, with the items' own grid rows and footer
// sums, and offers new, edit, delete (after the right to delete and a
// question that advises selling instead) and the printed list, landscape,
// under the current user's name. The radio button "Wszystkie" refreshes.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"
#include "ui/GlyphStore.h"

#include <functional>

class QRadioButton;
class TWyposazenie;

// What the two registers share.
class TeModulEwidencji : public TeModulListy {
    Q_OBJECT
public:
    struct TTeksty {
        QString Formularz;    // the form's name
        QString Tytul;        // its caption
        QString Siatka;       // the grid's name
        QString Przycisk;     // the radio button's name
        QString Wybierz;      // the selection error
        QString Usun;         // the delete question before the description
        QString Wykaz;        // the printed list's title
    };
    TeModulEwidencji(const TTeksty &texts, std::function<tVqxList &()> list, std::function<bool()> newItem,
                     QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The item of the current row, else the selection error.
    TWyposazenie *SelectedItem();

    void NewClick();
    void EditClick();
    // Edit the row's item; a row without one opens a new item.
    void GridDblClick();
    void DeleteClick();
    void PrintListClick();

    QRadioButton *rbWszystkie = nullptr;
    QWidget *pPrzyciski = nullptr, *pPrzyciski2 = nullptr; // the rows of commands

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    QString SelectionError() const override { return m_texts.Wybierz; }
    // A command label in the first or second row of commands.
    void AddCommand(int row, const char *name, const QString &caption, TVqxGlyphType glyph, std::function<void()> click);

private:
    TTeksty m_texts;
    std::function<tVqxList &()> m_list;
    std::function<bool()> m_newItem;
};

class TeModulSrodkiTrwale : public TeModulEwidencji {
    Q_OBJECT
public:
    explicit TeModulSrodkiTrwale(QWidget *parent = nullptr);

    void rbSrodkiTrwaleUzywaneClick() { RefreshList(); }
    void bNowySrodekTrwalyClick() { NewClick(); }
    void bEdycjaSrodkaTrwalegoClick() { EditClick(); }
    void sgSrodkiTrwaleDblClick() { GridDblClick(); }
    void bUsunClick() { DeleteClick(); }
    void vqxClickableLabel1Click() { PrintListClick(); }
    void Opcjedrukowania1Click();
    void Kalkulatoramortyzacji1Click();

    QRadioButton *rbSrodkiTrwaleUzywane = nullptr;
    TVqxGrid *sgSrodkiTrwale = nullptr;

protected:
    int StretchColumn() const override { return 3; }
};

// Registers the classes, the lists' start-up step and modules 234 and 242.
void RegisterSrodkiTrwaleParts();
