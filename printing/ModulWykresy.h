#pragma once
// The reports module "Raporty" (module 228): sums the lines of a period's
// documents from up to six lists, grouped by a chosen key, and shows the
// groups as a chart of their gross value (bar, line, area or pie, in 3D) and,
// on request, as a table with counts, shares, net, VAT, gross and quantity.
//
// Grouping keys (the index of cbGrupowanie): 0 document, 1 the document's
// string 9, 2-3 NIP of contractor / own firm, 4-5 name, 6-7 town, 8 sale
// date, 9 week, 10 month, 11 quarter, 12 issue date, 13 payment date,
// 14 dispatch date, 15 order date, 16 due date, 17 form of payment, 18 goods
// name, 19 goods code.
//
// A source that fails to sum is left out of the groups, its error goes to the
// error log and the title marks it "(błąd)", so a partial report never passes
// for a complete one.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/RowWriter.h"
#include "data/Services.h"
#include "data/VqxList.h"
#include "ui/GlyphStore.h"
#include "ui/VqxForm.h"

#include <array>

class QCheckBox;
class QSplitter;
class TFormPlacement;
class TSChart;
class TVqxBelkaFiltrujaca;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxLuCombo;
class TvqxPanel;

// The documents' grouping report as the module reaches it: adds the lines of
// the list's documents of the period (from, to; 0 and 0 for all dates) to the
// groups by the key kind, one accumulator (TPodsumowanieStawek, owned by the
// caller from then on) per key with the key as the entry's text; returns the
// number of groups. The documents unit registers its routine here.
using TGroupSummer =
    TService<int(tVqxList *documents, TStringsWithObjects &groups, TDateTime from, TDateTime to, int keyKind)>;
TGroupSummer &ChartGroupSummer();

// The point label of a group key k (a day number for the date keys) by the
// key kind: dates "d-mm-yyyy", a week its Monday, a month or quarter its first
// month "mmm yy", other keys cut to 20 characters with an ellipsis.
QString GroupPointLabel(const QString &key, int keyKind);

class TeModulWykresy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulWykresy(QWidget *parent = nullptr);
    ~TeModulWykresy() override;

    // The six sources in the order of the title.
    static constexpr int SourceCount = 6;
    // The document list of a source (0..5), nullptr while the lists are not open.
    static tVqxList *SourceList(int source);

    void goRefresh();
    // Recomputes groups, table, chart and title; nothing before the first show.
    void RefillWykres();
    // Applies the chart kind and shows the details panel when ticked.
    void cbSzczegolyClick();
    // One grid row of an accumulator, its amounts added to the footer.
    virtual void FormatGroupRow(tVqxObject *object, TRowWriter &row, TGridSums &sums);

    TSChart *Chart() const { return ch; }
    TVqxGrid *Grid() const { return sg; }
    QString TitleText() const;
    TVqxGlyphType TitleGlyph() const;
    Money TotalGross() const { return m_totalGross; }
    const TStringsWithObjects &Groups() const { return m_groups; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::array<QCheckBox *, SourceCount> SourceBoxes() const;
    void ClearGroups();
    void LoadChoices();
    void StoreChoices();

    TVqxBelkaFiltrujaca *belka = nullptr;
    QCheckBox *cbBiezaceFaktury = nullptr, *cbArchiwumFaktur = nullptr, *cbZakupy = nullptr,
              *cbZamowienia = nullptr, *cbDostawcy = nullptr, *cbMagazyn = nullptr;
    TvqxLuCombo *cbGrupowanie = nullptr;
    TvqxLuCombo *cbJakiWykres = nullptr;
    QCheckBox *cbSzczegoly = nullptr;
    TvqxClickableLabel *lbTitle = nullptr;
    TSChart *ch = nullptr;
    TvqxPanel *pSzczegoly = nullptr;
    TVqxGrid *sg = nullptr;
    TvqxPanel *pSrodek = nullptr, *vqxPanel1 = nullptr, *vqxPanel2 = nullptr, *vqxPanel5 = nullptr;
    QSplitter *RxSplitter1 = nullptr;
    TFormPlacement *fs = nullptr;

    bool m_shown = false;
    bool m_loadingChoices = false;
    int m_keyKind = 0;
    Money m_totalGross;
    TStringsWithObjects m_groups;
};

void RegisterChartsModule();
