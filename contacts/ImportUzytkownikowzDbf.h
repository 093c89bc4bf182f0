#pragma once
// The import of users and contractors from a dBase table: the wizard
// TeImportzDbf (the table and its code page, which field holds which party
// datum, the preview) and the routines under it.
//
// The table is read whole when it is opened, every value as the raw bytes of
// its field (blanks around it removed); records marked deleted are not part
// of the table. The code page is applied afterwards by our recoding: Mazovia
// when cbMazovia is checked (also with cbLatin), else CP852 with cbLatin,
// else the bytes are taken as Windows-1250.
//
// A file that is not a dBase table, or whose records are cut short, stops
// with "Plik „<name>” nie jest prawidłową tabelą dBase albo jest uszkodzony."
// and nothing of it is used.
#include "core/Dane.h"
#include "ui/VqxForm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QWidget;
class QRadioButton;
class TNotebook;
class TVqxGrid;
class TvqxDalejWsteczButton;
class TvqxFilenameEdit;
class TvqxLuCombo;
class TvqxTabSetFlat;

// A dBase table as read: the field names in order and the records (not
// deleted), each one raw value per field.
struct TDbfTable {
    QString FileName;
    QStringList FieldNames;
    QList<QList<QByteArray>> Records;
};

// Reads the table (see above for the errors, raised through RaiseError).
TDbfTable ReadDbfTable(const QString &fileName);

// A cell of the preview: the raw value recoded from Mazovia (mazovia) or else
// from CP852 (latin) to Windows-1250, then capitalised with CapitalizeAddress
// when duzeMale.
QString DbfCellText(const QByteArray &raw, bool mazovia, bool latin, bool duzeMale);

// The columns of the preview grid after the row number (column 0): the TDane
// fields they fill, in this order.
enum TDbfImportColumn {
    icID = 1, icImie, icNazwisko, icFirma, icAdres, icKod, icMiasto, icNIP, icTelefon, icFaks, icKomorka,
    icEmail, icWWW, icKonto, icColumnCount
};

// The party of one preview row (cells indexed as the grid's columns, a
// missing cell empty): the columns' fields, and Nazwa := Firma when it is not
// empty, else Imie + " " + Nazwisko.
TDane DaneFromImportRow(const QStringList &cells);

// Adds one new party item per row to the users list (toUsers) or the
// contractors list: asks the add right of the list (RequireAddRight, when its
// file holds permission entries), relocks the list, adds with progress "Trwa wprowadzanie
// danych: %d z %d" every 20 rows, then saves and unlocks it. The number of
// rows added.
int ImportPartyRows(const QList<QStringList> &rows, bool toUsers);

// The pieces of an import wizard's pages. The table of the chosen file
// ("Wybierz jakiś plik bazy danych!" when there is none); the field combos
// filled with "- (brak) - " and the field names, each preselected by its
// fragments (SelectByPrefixes); the field chosen in each combo (-1: none);
// "Wybierz przynajmniej jedno pole do importu!" unless a combo has one; for a
// table without records the wizard back on its first page and "Ale niestety
// nie ma w tej bazie żadnych danych...".
TDbfTable OpenChosenDbfTable(const QString &fileName);
// The first page: the file (fePlik), the target list (rbUsers, rbKlienci,
// the contractors chosen) and the code page and capitalisation switches
// (cbMazovia, cbLatin, cbDuzeMale).
void AddDbfFilePage(QWidget *page, TvqxFilenameEdit *&fePlik, QRadioButton *&rbUsers, QRadioButton *&rbKlienci,
                    QCheckBox *&cbMazovia, QCheckBox *&cbLatin, QCheckBox *&cbDuzeMale);
// One field chooser of the second page: where the combo goes, its name and
// its caption.
struct TDbfFieldChooser {
    TvqxLuCombo **Combo;
    const char *Name;
    const char16_t *Caption;
};
// The second page: a captioned field chooser for each datum, in columns of
// rowsPerColumn.
void AddDbfFieldPage(QWidget *page, std::initializer_list<TDbfFieldChooser> choosers, int rowsPerColumn);
void FillDbfFieldCombos(const QList<TvqxLuCombo *> &combos, const QStringList &fieldNames,
                        const QStringList &fragments);
QList<int> ChosenDbfFields(const QList<TvqxLuCombo *> &combos);
void RequireDbfFieldChosen(const QList<TvqxLuCombo *> &combos);
void RequireDbfRecords(const TDbfTable &table, TvqxDalejWsteczButton *next, TVqxForm *form);

// Fills the preview grid (a title row kept) with one row per record of the
// table, numbered from 1 in column 0, then the chosen field of each column
// (-1: none) through DbfCellText. The progress is shown while it fills and
// the form takes no click or key until the grid is full.
void FillDbfPreview(TVqxGrid &grid, const TDbfTable &table, const QList<int> &fields, bool mazovia, bool latin,
                    bool duzeMale, QWidget *form);
// The finish of an import wizard: "Nie ma czego importować!" for a preview
// without records; asks whether to import the rows shown (No is the silent
// abort); adds every row as a party (toImportRow gives a row in the columns
// of ImportPartyRows; empty: the grid's own) and says how many. The number
// added.
int ConfirmAndImportPreview(const TVqxGrid &grid, const std::function<QStringList(const QStringList &)> &toImportRow,
                            bool toUsers);

// The common ground of the dBase import wizards. Pages: 0 the file
// (fePlik, rbUsers, rbKlienci, cbMazovia, cbLatin, cbDuzeMale), 1 one combo
// per field of the preview ("- (brak) - " and the table's field names,
// guessed from the names), 2 the preview grid sg; the Back and Next buttons
// under them. Leaving page 0 opens the table, leaving page 1 needs a field
// chosen; reaching page 1 fills the combos, reaching page 2 needs records and
// fills the preview; the fast end imports the preview.
class TeDbfImportWizard : public TVqxForm {
    Q_OBJECT
public:
    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
    TvqxFilenameEdit *fePlik = nullptr;
    QRadioButton *rbUsers = nullptr;
    QRadioButton *rbKlienci = nullptr;
    QCheckBox *cbMazovia = nullptr;
    QCheckBox *cbLatin = nullptr;
    QCheckBox *cbDuzeMale = nullptr;
    TVqxGrid *sg = nullptr;

    // The table opened on leaving page 0.
    const TDbfTable &Table() const { return m_table; }
    // The number of records imported by the last finish.
    int ImportedCount() const { return m_imported; }

    // Leaving the page (Next).
    void Dalej(int page);
    // Having reached the page.
    void AfterDalej(int page);
    void FillPreview();
    // The fast end: the preview imported.
    void Finish();

protected:
    // The tab set over the pages; the form's name and caption.
    TeDbfImportWizard(const char *name, const QString &caption, QWidget *parent);
    // The three pages (the field page's choosers in columns of rowsPerColumn,
    // the preview's column titles after "Lp.") and the Back and Next buttons
    // under them, named as given.
    void AddPages(std::initializer_list<TDbfFieldChooser> choosers, int rowsPerColumn, const QStringList &titles,
                  TvqxDalejWsteczButton *&back, const char *backName, TvqxDalejWsteczButton *&next,
                  const char *nextName);
    // The combos in the order of the preview's columns.
    virtual QList<TvqxLuCombo *> Combos() const = 0;
    // The combos of which one must name a field.
    virtual QList<TvqxLuCombo *> RequiredCombos() const { return Combos(); }
    // The name fragments each combo's field is guessed by, '|' between combos.
    virtual QString FieldFragments() const = 0;
    // A preview row as ImportPartyRows takes it (empty: the row itself).
    virtual std::function<QStringList(const QStringList &)> ImportRow() const { return {}; }

private:
    TvqxDalejWsteczButton *m_next = nullptr;
    TDbfTable m_table;
    int m_imported = 0;
};

// The import of users and contractors.
class TeImportzDbf : public TeDbfImportWizard {
    Q_OBJECT
public:
    explicit TeImportzDbf(QWidget *parent = nullptr);
    ~TeImportzDbf() override;

    TvqxLuCombo *cbID = nullptr;
    TvqxLuCombo *cbImie = nullptr;
    TvqxLuCombo *cbNazwisko = nullptr;
    TvqxLuCombo *cbFirma = nullptr;
    TvqxLuCombo *cbAdres = nullptr;
    TvqxLuCombo *cbKod = nullptr;
    TvqxLuCombo *cbMiasto = nullptr;
    TvqxLuCombo *cbNIP = nullptr;
    TvqxLuCombo *cbTelefon = nullptr;
    TvqxLuCombo *cbFaks = nullptr;
    TvqxLuCombo *cbKomorka = nullptr;
    TvqxLuCombo *cbEmail = nullptr;
    TvqxLuCombo *cbWWW = nullptr;
    TvqxLuCombo *cbKonto = nullptr;
    TvqxDalejWsteczButton *vqxDalejWsteczButton1 = nullptr;
    TvqxDalejWsteczButton *vqxDalejWsteczButton2 = nullptr;

protected:
    // The combos in the order of the grid's columns 1..14.
    QList<TvqxLuCombo *> Combos() const override;
    QList<TvqxLuCombo *> RequiredCombos() const override;
    QString FieldFragments() const override;
};

// Shows the wizard modally; true when the import finished.
bool ImportPartiesFromDbf();
