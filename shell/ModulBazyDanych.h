#pragma once
// The data-file module: the files of the current data set one at a time —
// what a file holds, export to text, deleting old entries, deleting
// duplicates, the file's password, merging another file of the same kind
// into it (ModulBazyDanych_DodajzPodobnej.h), the dBase import, a full
// backup and saving all data.
//
// Deleting old entries, deleting duplicates and merging first make a regular
// backup of the identity (BackupBeforeChange); nothing is changed when that
// backup was cancelled or could not be written. Entries taken out of a list
// are not freed during the run: they go to the retire bin (VqxList.h), which
// keeps them to the program's end, and no journal entry is
// written for them.
#include "core/Dates.h"
#include "data/Services.h"
#include "ui/VqxForm.h"

#include <QList>
#include <QString>

class TvqxHTMLComboBox;
class TvqxClickableLabel;
class QPushButton;
class QWidget;
class tVqxList;

// The kinds whose lists hold plain objects: 1, 2, 3, 4, 7, 8, 9..19, 25..29,
// 33, 34, 44..50, 52, 62, 67, 75..78. Merge, export, purge and the duplicate
// search are offered only for them.
bool IsSimpleListKind(int kind);

// The regular backup made before a destructive command: without the first
// question, with the choice of place and the report, without the executable,
// the dictionary kinds and the archive kinds. A cancelled save dialog raises
// the silent abort; a backup that could not be written also ends the command
// silently (the backup has told the user), so nothing is changed.
void BackupBeforeChange();

// Takes out of the list (loading it first) every common object whose standard
// date is not 0 and lies before the date; the entries go to the retire bin,
// the list is marked modified when anything was taken out. No journal
// entries. Objects that refuse deletion (CanDelete) stay. The count taken out.
qsizetype DeleteOldEntries(tVqxList &list, TDateTime before);

// Takes out of the list every common object that has a later duplicate: an
// entry whose standard summary selects (Select: same party, title containing
// its title, number containing its number, same date, same amount) another
// entry still in the list. Entries are judged in list order against the
// entries not taken out yet, so of a group of equal entries the last one
// stays. Progress "Usuwam duplikaty". Retire bin and marking as above. The
// count taken out.
qsizetype DeleteDuplicates(tVqxList &list);

// "Zakończyłem usuwanie." + CR LF + file + CR LF + "Ilość usuniętych
// elementów: " + removed + CR LF + "Pozostało w bazie: " + remaining.
QString DeletionReportText(const tVqxList &list, qsizetype removed);

// What other units of the shell do for this module: the data-file password
// of a list and its permissions, and the dBase import of parties. Empty slots
// stop with the "not available" error.
struct TDataFileAdminServices {
    TService<void(tVqxList *list)> FilePassword{u"hasło pliku danych"};
    TService<void(tVqxList *list)> EditPermissions{u"uprawnienia do bazy danych"};
    TService<void()> ImportPartiesFromDbf{u"import z plików dBase"};
};
TDataFileAdminServices &DataFileAdminServices();

class TeModulBazyDanych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulBazyDanych(QWidget *parent = nullptr);

    // The registered data lists in the order of cbBazy.
    const QList<tVqxList *> &Lists() const { return m_lists; }
    // The chosen list, or nullptr.
    tVqxList *ChosenList() const;
    // The chosen list, else the error "Zaznacz na liście jakiś element!".
    tVqxList *RequireChosenList() const;
    // Chooses a list (as the user would in cbBazy) and runs cbBazyChange.
    void ChooseList(tVqxList *list);

    void FormShow();
    void cbBazyChange();
    void lbBazaInfoClick();
    void bDodajClick();
    void bEksportujClick();
    void lbPorzadkiClick();
    void bUsunDuplikatyClick();
    void bHasloClick();
    void vqxColorButton3Click();
    void VqxRxSpeedButton1Click();
    void vqxClickableLabel99Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TvqxHTMLComboBox *cbBazy = nullptr;
    TvqxClickableLabel *lbBazaInfo = nullptr;
    TvqxClickableLabel *lbKlienci = nullptr;
    QWidget *pProsteBazy = nullptr;
    QList<tVqxList *> m_lists;
};

// Registers the module form as the shell's data-file command.
void RegisterDataFilesModule();
