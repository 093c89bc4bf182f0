#pragma once
// The administrator module: every data file of the current data set with its
// size, date, number of entries, password and permissions; who used a file
// last; the program's paths and environment; the size of data and
// installation; the data-file password, the permissions editor, loading all
// files and the links to the makers' pages (opened only through the desktop's
// address whitelist, ShellOpen.h).
//
// A list that is not loaded shows "?" in the count, password and permission
// columns and adds nothing to their sums.
#include "ui/VqxForm.h"

#include <QList>
#include <QString>
#include <QStringList>

class TvqxClickableLabel;
class TVqxGrid;
class tVqxList;

// One grid row of a data list: cells 1..6 and what it adds to the footer.
struct TAdminListRow {
    QStringList Cells;       // columns 1..6
    qint64 Size = 0;         // the file's size
    qint64 Entries = 0;      // entries of a loaded list
    qint64 ProtectedEntries = 0; // entries of a loaded list with a password
    qint64 Permissions = 0;  // permission entries of a loaded list
};
TAdminListRow AdministratorListRow(tVqxList *list);

// "%d %s danych" with the number of lists and "baza"/"bazy"/"baz", then "|"
// and the current identity's folder.
QString AdministratorCountText(int lists);

// Who used the data file last, from its lock file (data file + ".ini"); the
// "not used lately" text when the lock file has no Lock/Data.
QString LastUseText(const QString &dataFile);

// The label|value lines of the program's name, version, environment, today,
// and where the settings, the program and the data are.
QString AdministratorPathsText();

// "Rozmiar danych i instalacji:|" + size + CR LF + "|" + "%d %s" files.
QString DataSizeText(qint64 bytes, int files);

// The makers' pages behind the link labels.
QString AdminLinkAddress(const QString &label);

class QMenuBar;

class TeModulAdministrator : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulAdministrator(QWidget *parent = nullptr);

    // The list of a grid row (1-based body rows), or nullptr.
    tVqxList *RowList(int row) const;
    tVqxList *SelectedList() const;
    tVqxList *RequireSelectedList() const;
    // Makes the row of the list current and runs sgClick.
    void SelectList(tVqxList *list);

    void FormShow();
    void Refresh();
    void sgClick();
    void lbBazaInfoClick();
    void bHasloClick();
    void Ustawuprawnieniabazydanych1Click();
    void Wczytajwszystkiebazydanycvh1Click();
    void Drukujwykaz1Click();
    void SkopiujinformacjedoSchowka1Click();
    void lbRozmiarDanychClick();
    void OpenLink(const QString &label);
    void NapiszdoVQX1Click();

    TVqxGrid *Grid() const { return sg; }
    QString Text(const QString &label) const;

    // Merged into the main window's menu while the module is shown.
    QMenuBar *MainMenu1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TvqxClickableLabel *AddLabel(const char *name);

    TVqxGrid *sg = nullptr;
    TvqxClickableLabel *lbIle = nullptr;
    TvqxClickableLabel *lbBazaInfo = nullptr;
    TvqxClickableLabel *lbInformacje = nullptr;
    TvqxClickableLabel *lbSciezki = nullptr;
    TvqxClickableLabel *lbRozmiarDanych = nullptr;
    QList<tVqxList *> m_rows; // the list of each body row
};

// Registers the module form as the shell's administrator command.
void RegisterAdministratorModule();
