#pragma once
// The permissions editor of a data file: the logins of the file's permission
// list (TVqxUprawnienie entries in the list's Permissions), each with its
// level of rights. Changes go straight into the list, which is marked
// modified and writes them into its file's header with its next save.
//
// Once the list has entries the editor is left only through bAkceptuj, and
// only with at least one administrator among them, so that the rights can be
// changed later. The grid never shows the passwords of the entries.
//
// Opening the editor needs the administrator right of the list
// (RequireRight, Permissions.h) when the file already holds entries.
#include "ui/VqxForm.h"

class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class tVqxList;

class TeUprawnieniaBazyDanych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeUprawnieniaBazyDanych(QWidget *parent = nullptr);

    // The list whose permissions are edited.
    void SetList(tVqxList *list) { m_list = list; }
    tVqxList *List() const { return m_list; }

    // Fills lbBazaDanych (file name, line break, folder) and the grid.
    void FormShow();
    // The columns fitted, column 1 taking the spare width.
    void FormResize();
    // Refills the grid: per entry its login and "TAK" in the columns 3 to 6
    // for add, edit, delete and administrator; the footer of each of these
    // columns counts its "TAK". Column 2 (password) stays empty.
    void FillGrid();

    void bDodajClick();
    void bEdytujClick();
    void bUsunClick();
    void bAkceptujClick();
    void bAnulujClick();

    TvqxClickableLabel *lbBazaDanych;
    TVqxGrid *sg;
    TvqxColorButton *bDodaj;
    TvqxColorButton *bEdytuj;
    TvqxColorButton *bUsun;
    TvqxColorButton *bAkceptuj;
    TvqxColorButton *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool HasEntries() const;
    tVqxList *m_list = nullptr;
};

// Shows the permissions editor for the list's file. No list: internal error
// "UPRAWNIENIA" / "Nie podano listy!"; the list is loaded when it is not; no
// file name: "Nie podano pliku bazy danych!"; kind 0: "Lista bez typu
// danych!". A file with entries asks for the administrator right first.
void EditPermissions(tVqxList *list);
