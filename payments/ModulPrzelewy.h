#pragma once
// The transfers' list modules: the payments module (module 227, the
// transfers list) and, sharing its filters, grid and details, the archive of
// transfers (module 203). The payments module lists, filters and sums the
// transfers, opens the new-payment dialogs, edits, duplicates, confirms,
// reprints and deletes them, writes the bank files and moves transfers into
// the archive; the archive reprints, deletes and moves them back.
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModulListy.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class TCustomPrzelew;

// What both transfer modules share.
class TePrzelewyLista : public TeModulListy {
    Q_OBJECT
public:
    explicit TePrzelewyLista(QWidget *parent = nullptr);
    ~TePrzelewyLista() override;

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The transfer of the current row, else "Wybierz jakiś przelew!".
    TCustomPrzelew *SelectedPrzelew();
    // The work list of the last refresh (the shown transfers, in order).
    tVqxList *Shown() const { return m_work.get(); }

    void sgClick();
    void DrukujPonownieClick();
    void UsunClick();
    void ZapiszDoPlikuClick();
    void DrukujWykazClick(bool landscape);

    QLineEdit *eTYtulem, *eWystawca, *eOdbiorca;
    QRadioButton *rbZwykle, *rbPodatkowe, *rbZUS, *rbLokatorskie, *rbWszystkiePrzelewy;
    QRadioButton *rbWszystkie, *rbPotwierdzone, *rbWydrukowane, *rbPlanowane;
    QCheckBox *cbWstecz, *cbDaneWystawcy;
    TvqxPanel *pSzczegoly, *pPrzyciski;
    TvqxClickableLabel *lbOdbiorca, *lbKonto, *lbBank, *lbData, *lbKwota, *lbTytulem;
    QMenu *PopupMenu1;

protected:
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 4; }
    // Column 4 of a transfer other than ZUS: the recipient and the title.
    virtual QString RecipientCell(const TCustomPrzelew &p) const = 0;
    // Moves the transfers between the two lists (one commit of both; one
    // that cannot be made leaves both as they were and raises); the shown
    // module's list is locked again afterwards.
    void MoveSaved(const QList<TCustomPrzelew *> &moving, tVqxList *from, tVqxList *to);
    // The selected transfer moved after the question (with its description);
    // the right to delete from one list and to add to the other first.
    void MoveSelectedAsking(const QString &question, tVqxList *from, tVqxList *to);
    // A labelled command in the button panel.
    void AddButton(const char *name, const QString &caption, TVqxGlyphType glyph, std::function<void()> click);

private:
    std::unique_ptr<tVqxList> m_work;
    TListingDates m_dates;
    const void *m_lastSeen = nullptr;
};

class TeModulPrzelewy : public TePrzelewyLista {
    Q_OBJECT
public:
    explicit TeModulPrzelewy(QWidget *parent = nullptr);

    // The commands, by the name of their menu item (buttons run the same).
    void Command(const QString &itemName);

    void NowyDokument(int entry);
    void SzybkiPrzelewClick();
    void bEdytujClick();
    void bEdytujWystawceClick();
    void bEdytujOdbiorceClick(bool anyKind);
    void bDuplikujClick();
    void PotwierdzClick();
    void ExportVideotelClick();
    void ExportElixirClick();
    void ExportVideotelAllClick();
    void bZbiorowkaClick();
    void ImportDbfClick();
    void PrzeniesDoArchiwumClick();
    void PrzeniesStarszeClick();
    void PokazArchiwumClick();

protected:
    tVqxList *List() const override;
    QString RecipientCell(const TCustomPrzelew &p) const override;
};

class TeModulArchiwumPrzelewow : public TePrzelewyLista {
    Q_OBJECT
public:
    explicit TeModulArchiwumPrzelewow(QWidget *parent = nullptr);

    void PrzeniesZPowrotemClick();

protected:
    tVqxList *List() const override;
    QString RecipientCell(const TCustomPrzelew &p) const override;
};

// The payments module's report after moving older transfers.
QString PrzelewyMoveReport(qsizetype moved);

// Registers modules 227 and 203.
void RegisterPrzelewyModules();
