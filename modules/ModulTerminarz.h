#pragma once
// Module 235 "Terminarz": the scheduler's entries by day, week, month and
// year, the tasks and finances of the period bar's range, the documents and
// the private contacts, on eight pages of one notebook. Every page is built
// around one current day (today when the form is shown). Adding, changing
// and deleting ask the matching right of the list first.
#include "core/Dates.h"
#include "ui/VqxForm.h"

#include <QColor>
#include <QList>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QRadioButton;
class TMonthCalendar;
class TNotebook;
class TTerminarzItem;
class TVqxBelkaFiltrujaca;
class TVqxGrid;
class TVqxImage;
class TvqxClickableLabel;
class TvqxPanel;
class TvqxTabSet;
class TVqxCommonObject;
class tVqxList;
class tVqxObject;

// The pages of the notebook, in order.
enum TTerminarzPage : int {
    tpDzien = 0,
    tpTydzien = 1,
    tpMiesiac = 2,
    tpRok = 3,
    tpZadania = 4,
    tpDokumenty = 5,
    tpFinanse = 6,
    tpKontakty = 7,
};

class TeModulTerminarz : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulTerminarz(QWidget *parent = nullptr);
    ~TeModulTerminarz() override;

    // The day every calendar page is built around.
    TDateTime CurrentDay() const { return m_day; }
    // Makes the day current and refreshes the page.
    void SetCurrentDay(TDateTime day);
    bool IsReady() const { return m_ready; }
    // Shows the page (the tab set turns the notebook, the bar follows, the
    // page is refreshed).
    void ShowPage(int page);
    int PageIndex() const;

    // Builds the page shown and fits its grid; nothing before FormShow.
    void Refresh();
    void FitGrid();

    // The date a cell of the week, month or year page stands for; 0 none.
    TDateTime CellDate(const TVqxGrid *grid, int row, int col) const;

    // ---- Commands ----
    void DodajNotatkeClick();
    void DodajPlanClick();
    void DodajFinanseClick();
    void FinanseDodajClick();
    void bZmienDzisClick();
    void bZmienZadaniaClick();
    void bZmienTydzienClick();
    void bUsunDzisClick();
    void bUsunZadaniaClick();
    void bUsunTydzienClick();
    void bZmienFinanseClick();
    void bUsunFinanseClick();
    void bDrukujDzisClick();
    void bDrukujTydzienClick();
    void bDrukujMiesiacClick();
    void bDrukujRokClick();
    void bDrukujFinanseClick();
    void bDrukujKontaktyClick();
    void bDrukujWykazClick();
    void bDodajKontaktClick();
    void bZmienKontaktClick();
    void bUsunKontaktClick();
    void bDokumentyNowyClick();
    void bDokumentyEdycjaClick();
    void bDokumentyUsunClick();
    void bDrukujWniosekClick();
    void bAdresatClick();
    void sgTYdzienClick();
    void sgTYdzienDblClick();
    void sgMiesiacDblClickCell();
    void lbTenMiesiacClick();
    void sgDokumentyClick();
    void sgKontaktyClick();
    void Usuwszystkiewpisyautomatyczne1Click();
    void Nastpnastrona1Click();
    void Poprzedniastrona1Click();
    void Pokaprzypomnienianadzi1Click();
    void Zamknij1Click();
    void Stronyinternetoweprogramu1Click();
    // The bar announced a new period.
    void belkaChange();

    TVqxBelkaFiltrujaca *belka;
    TvqxTabSet *ts;
    TNotebook *nb;
    TVqxGrid *sgDzis, *sgTYdzien, *sgMiesiac, *sgRok, *sgZadania, *sgDokumenty, *sgFinanse, *sgKontakty;
    TMonthCalendar *qdeData;
    QLabel *lbDzien, *lbTenDzien, *lbImieniny, *lbOpisDnia, *lbOpisPodatkowy, *lbDziwnyDzien, *lbDokument;
    QRadioButton *rbDzisTYlkoDzis, *rbDzisJutro, *rbDzisPojutrze, *rbDzisCalyTydzien;
    QCheckBox *cbWplywy, *cbWydatki, *cbRachunki, *cbSzczegoly, *cbPokazPanel;
    TvqxTabSet *tsKontakty;
    TvqxPanel *pPanel;
    TvqxClickableLabel *lbOsoba;
    TVqxImage *iFoto;
    TvqxClickableLabel *bNowyDzis, *bZmienDzis, *bUsunDzis, *bDrukujDzis, *lbDzisDzis;
    TvqxClickableLabel *bNowyTydzien, *bZmienTydzien, *bUsunTydzien, *bDrukujTydzien, *lbTenTydzien;
    TvqxClickableLabel *bDrukujMiesiac, *lbTenMiesiac, *bDrukujRok;
    TvqxClickableLabel *bDodajZadania, *bZmienZadania, *bUsunZadania;
    TvqxClickableLabel *bDokumentyNowy, *bDokumentyEdycja, *bDokumentyUsun, *bDrukujWniosek, *bAdresat,
        *bDrukujWykaz;
    TvqxClickableLabel *bNoweFinanse, *bZmienFinanse, *bUsunFinanse, *bDrukujFinanse;
    TvqxClickableLabel *bDodajKontakt, *bZmienKontakt, *bUsunKontakt, *bDrukujKontakty;
    QMenuBar *MainMenu1;
    QMenu *pmTerminarz;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // One cell of a calendar page: its date and colours.
    struct TCalendarCell {
        TDateTime Date = 0;
        QColor Background;
        QColor Text;
    };
    using TCalendarCells = std::vector<TCalendarCell>;

    void BuildDay();
    void BuildWeek();
    void BuildMonth();
    void BuildYear();
    void BuildTasks();
    void BuildDocuments();
    void BuildFinances();
    void BuildContacts();
    // The bar put in the period kind of the calendar page shown.
    void FollowPageWithBar();
    // The range of the bar as whole days (first, last); both 0 for none.
    void BarDays(TDateTime &first, TDateTime &last);

    // The entry of the grid's current row, else the error.
    TTerminarzItem *SelectedEntry(TVqxGrid *grid);
    void NewEntry(int kind, TDateTime day);
    void EditEntry(TVqxGrid *grid);
    void RemoveEntry(TVqxGrid *grid);
    // The selected object of the documents' or contacts' grid.
    tVqxObject *SelectedDocument();
    tVqxObject *SelectedContact();
    void AddTo(tVqxList &list, std::unique_ptr<TVqxCommonObject> object);
    void EditIn(tVqxList &list, tVqxObject *object);
    void RemoveFrom(tVqxList &list, tVqxObject *object);

    const TCalendarCells *CellsOf(const TVqxGrid *grid) const;
    void ColourCalendar(TVqxGrid *grid);
    void SelectCellOfDay(TVqxGrid *grid, TDateTime day);

    TDateTime m_day = 0;
    bool m_ready = false;
    bool m_following = false;
    TCalendarCells m_week, m_month, m_year;
    // The day each row of the tasks and finance grids was listed for.
    QList<TDateTime> m_taskDays, m_financeDays;
};

// Registers module 235's form.
void RegisterSchedulerModule();
