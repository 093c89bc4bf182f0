#pragma once
// Sheets of self-adhesive address labels (print kind NalepkiAdresowe): a grid of equal
// labels on A4, one address per label and copy, and the wizard that collects
// the addresses and the sheet's layout. Also the address-list file
// "adresy.txt" that this wizard and the batch transfers save and read.
#include "data/VqxList.h"
#include "ui/VqxForm.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TNotebook;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxDalejWsteczButton;
class TvqxTabSetFlat;

// The layout of a label sheet in 0.1 mm (the form's millimetres times 10,
// rounded halves upward).
struct TLabelSheet {
    int Cols = 3;
    int Rows = 8;
    int Left = 0;
    int Top = 0;
    int GapX = 0;
    int GapY = 0;
    int Copies = 1;

    // The labels fill the sheet to its right and bottom edge.
    int LabelWidth() const;
    int LabelHeight() const;
    int PerSheet() const { return Cols * Rows; }
    // Sheets for that many addresses (each in Copies copies).
    int Sheets(int addresses) const;
    // "70,0 x 37,1 mm".
    QString SizeText() const;
};

struct TLabelStyle {
    bool Bold = false;         // cbBold: postal code and town in bold
    bool Numbered = false;     // cbNumerNalepki
    bool Centred = false;      // cbDoSrodka
    bool TownUpper = false;    // cbMiejscowoscWilelkimi
};

// Columns of an address row (the label grid's columns 0..9).
enum TLabelColumn {
    lcId, lcGroup, lcZwrot, lcImie, lcNazwisko, lcFirma, lcAdres, lcKod, lcMiasto, lcUwagi, lcCount
};

// The label's markup of address row i (1-based) in copy j of n; empty for a
// row whose columns 3 to 9 are all empty (it takes no label).
QString LabelMarkup(const QStringList &row, int i, int j, int n, const TLabelStyle &style);

// Prints the labels of the address rows; true when the engine reports the
// printout done.
bool PrintAddressLabels(const QList<QStringList> &rows, const TLabelSheet &sheet, const TLabelStyle &style,
                        const QString &title);

// ---- The address-list file ----------------------------------------------------

// The grid's body rows, cells separated by tabs (a tab or line break inside a
// cell becomes a blank), written as a text file (Windows-1250, CR LF).
void SaveAddressGrid(const TVqxGrid &grid, const QString &fileName);
// Reads such a file into the grid's body rows (as many cells of a line as the
// grid has columns). The grid changes only once the whole file was read; a
// file that cannot be read raises and leaves the grid as it was.
void LoadAddressGrid(TVqxGrid &grid, const QString &fileName);
// The dialogs "Zachowaj bazę danych" / "Odczytaj bazę danych" with the
// program folder's "adresy.txt" proposed; cancel aborts silently.
void SaveAddressGridAs(const TVqxGrid &grid);
// True when a file was read.
bool LoadAddressGridFrom(TVqxGrid &grid, const QString &title);

// The grid's popup menu with "Zachowajlistadreswdopliku1" and
// "Odczytajlistzpliku1", calling save and load (guarded) in the context.
void AddAddressListMenu(TVqxGrid &grid, QObject *context, std::function<void()> save, std::function<void()> load);

// ---- The wizard ------------------------------------------------------------------

class TeDrukowanieNalepekAdresowycH : public TVqxForm {
    Q_OBJECT
public:
    explicit TeDrukowanieNalepekAdresowycH(QWidget *parent = nullptr);
    ~TeDrukowanieNalepekAdresowycH() override;

    // The source: a list of party items, or texts with party items or
    // tab-separated addresses; mode non-zero: the texts are the notes.
    void SetSource(tVqxList *list, const TStringsWithObjects *strings, int mode);
    // Fills the grid from the source.
    void FillGrid();
    int AddressCount() const;
    TLabelSheet Sheet() const;
    TLabelStyle Style() const;
    QList<QStringList> AddressRows() const;

    void cbDrukarkaChange();
    void ceChange();
    void sgClick();
    void bDalejDalej(int page, bool &allow);
    void bDalejAfterFastEnd();
    void Zachowajlistadreswdopliku1Click();
    void Odczytajlistzpliku1Click();

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxGrid *sg;
    QComboBox *cbDrukarka;
    QSpinBox *cePoziomo, *cePionowo, *ePowtarzanie;
    QDoubleSpinBox *ceLewyMarg, *ceGornyMarg, *ceOdstepPoziomo, *ceOdstepPionowo;
    QLabel *lbWymiar, *lbIleSzt, *lbIleAdresow, *lbIleArkuszy;
    TvqxClickableLabel *lbCount;
    QCheckBox *cbBold, *cbNumerNalepki, *cbDoSrodka, *cbMiejscowoscWilelkimi;
    TvqxDalejWsteczButton *bDalej, *bWstecz;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QString m_printer;
    tVqxList *m_list = nullptr;
    TStringsWithObjects m_strings;
    bool m_hasStrings = false;
    int m_mode = 0;
    bool m_shown = false;
};

// Opens the wizard modally over the source (both null: the user chooses the
// parties first); true when it closed with OK after printing.
bool ShowAddressLabelsForm(tVqxList *list, const TStringsWithObjects *strings, int mode);
