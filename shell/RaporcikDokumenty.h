#pragma once
// The recent-documents digest of the start page (TeRaporcik_Dokumenty): one
// grid listing the invoices, transfers and cash entries of a chosen period,
// newest first, with the signed sum of their amounts in the footer of column
// 3 (invoices and cash receipts add, transfers and cash payments subtract),
// and buttons that create new documents through the new-document registry.
//
// The documents, transfers and cash entries belong to the sales, payments and
// cash-desk folders: they reach the digest through DigestSources. Each
// source appends the objects of a period to a work list; Describe tells the
// digest what one of them is. A source the chosen view needs that is not
// registered yet
// is named in the count label ("Ta część programu jest niedostępna: …") and
// the grid stays empty, so that the start page opens before those parts exist.
#include "core/Money.h"
#include "data/RowWriter.h"
#include "data/Services.h"
#include "app/StartPageServices.h"
#include "ui/VqxForm.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QElapsedTimer;
class QMenu;
class TVqxBelkaFiltrujaca;
class TVqxGrid;
class TVqxMenuItem;
class TvqxClickableLabel;
class TvqxHTMLComboBox;
class TFormPlacement;
class tVqxList;
class tVqxObject;


class TeRaporcik_Dokumenty : public TVqxForm {
    Q_OBJECT
public:
    explicit TeRaporcik_Dokumenty(QWidget *parent = nullptr);
    ~TeRaporcik_Dokumenty() override;

    TVqxGrid *sg;
    TVqxBelkaFiltrujaca *belka;
    // 0 all, 1 transfers, 2 cash entries, 3 invoices, 4 unpaid invoices,
    // 5 customer orders, 6 confirmed customer orders.
    TvqxHTMLComboBox *cbCo;
    TvqxClickableLabel *lbIle;
    TvqxClickableLabel *bNowaFaktura;
    TvqxClickableLabel *bNowyPrzelew;
    TvqxClickableLabel *bPrzelewPodatkowy;
    TvqxClickableLabel *bPrzelewZUS;
    TvqxClickableLabel *bWplataDoKasy;
    TvqxClickableLabel *bWyplatazKasy;
    TvqxClickableLabel *bDrukuj;
    TvqxClickableLabel *bDrukujWykaz;
    TvqxClickableLabel *bMailemZalacznik;
    QMenu *pm;
    TFormPlacement *fs;

    bool WasShown() const { return m_shown; }
    // The start page's digest: when it goes, what it made is kept for the
    // next page's digest, which shows it at once while nothing it shows has
    // changed since (see TKept). Off for a digest made on its own.
    void SetKeptForNextPage(bool kept) { m_keptForNextPage = kept; }
    // Whether the last fill was the kept digest of an earlier page (not made anew).
    bool FilledFromKept() const { return m_filledFromKept; }
    // Forgets the kept digest (its rows freed later).
    static void ForgetKeptDigest();
    // A read of the lists or the fill after a show waits for its turn of the
    // event loop (a page hidden meanwhile drops it when the turn comes).
    bool ReadPosted() const { return m_refreshPosted; }
    // A read, a search, a fill or a new digest after a list changed is still
    // to come in a later turn of the event loop: the grid is not yet what
    // the page will show.
    bool Filling() const
    {
        return m_refreshPosted || m_work || m_fillPosted || m_refreshQueued || m_fitting || m_staleCheckPosted;
    }

    // Fills the grid (see the header comment); a busy data file of the
    // invoices, the cash desk or the transfers shows only the warning with
    // the files this program holds, and hides the grid. A period too long to
    // describe and sort at once is done a slice in each turn of the event
    // loop, the wait text showing, and the grid is filled after the last
    // (its columns then measured one in each turn, and fitted).
    virtual void Refresh();
    // The cells of the object's row, described anew, and its amount added to sums.
    virtual void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums);

    void FormShow();
    // A link in the grid: F, K, P details; N the contractor dossier; T the
    // goods dossier; anything else is the grid's.
    void sgAnchorClick(int row, const QString &link);
    void bDrukujClick();
    void sgDblClick();
    void bDrukujWykazClick();
    void Wylijmailem1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The descriptions of the sources a choice of cbCo needs that are not registered.
    static QList<const char16_t *> MissingSources(int choice);

    // The text of cell col (1..4) of the row showing e; dueDates: the date
    // column shows the payment date against today (the unpaid invoices).
    static QString CellText(const TDigestEntry &e, int col, bool dueDates, double today);
    // The characters of the longest line of that cell as column sizing
    // counts them (GridLongestLineLength), mostly without making the text;
    // -2 for an empty cell.
    static int CellLineLength(const TDigestEntry &e, int col, bool dueDates, double today);

private:
    void NewDocument(int entry);
    // The title row (the fill clears every cell).
    void SetTitles();
    // Each column at least as wide as its content (measured after each fill)
    // and its title; the width left over goes to the party column, so the
    // grid fills its panel.
    void FitColumns();
    // A list the digest reports whose data file is not read yet.
    static bool ListsToRead();
    // After a start: reads the next list the chosen view needs (a slice in
    // each turn of the event loop), then fills.
    void ReadNextListOrFill();
    // The next list the choice of cbCo reports whose data file is not read
    // yet, or nullptr.
    static tVqxList *NextListToRead(int choice);
    // The delay of the first fill after a start: the page is drawn before it.
    static constexpr int kDeferredFillMs = 10;
    // How long one slice of reading a list may take (the event loop runs
    // between slices).
    static constexpr qint64 kSliceNs = 12'000'000;
    QList<int> m_contentWidths;
    bool m_shown = false;
    bool m_refreshPosted = false;
    // One object of the digest, described once: what its row shows, the
    // amount it adds to the footer, and the longest line of each of its cells
    // (column sizing reads these instead of writing the row).
    struct TDigestRow {
        tVqxObject *Object = nullptr;
        TDigestEntry Entry;
        Money Signed;
        std::array<int, 5> LineLengths{};
    };
    // A fill under way: the objects of the period are described and sorted
    // a slice in each turn of the event loop; the grid is filled when all are.
    struct TFillWork;
    // Leaves out of the footer (Signed 0) each cash entry and transfer made
    // for a document among the rows: the document counts its amount.
    static void LeaveOutPaymentsOfListed(std::vector<TDigestRow> &rows);
    // Collects the invoices of the period a part at a time until the turn
    // has taken kSliceNs, then the cash entries and transfers; true when done.
    bool CollectSlice(TFillWork &work, const QElapsedTimer &turn);
    // Collects what is left, then describes and sorts until the turn has
    // taken kSliceNs; true when all is done.
    bool PrepareSlice(TFillWork &work, const QElapsedTimer &turn);
    // Goes on with the fill under way: a slice, then the next turn, or the
    // grid filled when the work is done (later: in a turn of its own unless
    // the slice left most of this one). A page hidden meanwhile drops the
    // work: its next show refreshes anew.
    void ContinueFill(const QElapsedTimer &turn, bool later);
    // Fills the grid from the work's sorted rows.
    void FillFromWork(TFillWork &work);
    // Fills the grid from m_rows and m_rowOrder with the footer's sum; the
    // columns measured (kept: the widths a fit of these rows measured).
    void ShowRows(const Money &total, std::vector<int> keptWidths);
    // What the grid's rows were made of, as TKept compares it.
    struct TKey {
        int Choice = -1;
        double Start = 0, End = 0, Today = 0;
        std::array<quint64, 4> Stamps{};
        quint64 Data = 0;
        bool MpNames = false;
        bool operator==(const TKey &) const = default;
    };
    // The key of what a fill begun now would show; Valid false when such a
    // fill is not kept (a list it reports is not there or not read).
    static TKey KeyNow(int choice, double start, double end, bool &valid);
    // The digest a start page left: its rows, their order, the footer's sum
    // and the widths its fit measured (empty: not measured), made of the
    // data as Key tells. The rows' objects are read only while the lists
    // still give the stamps of the key: each is then still there, and no
    // stored value of any of them changed (the data change stamp).
    struct TKept;
    static std::unique_ptr<TKept> &Kept();
    // Takes the kept digest when it is that of key; true then.
    bool TakeKept(const TKey &key);
    bool m_keptForNextPage = false;
    bool m_filledFromKept = false;
    // The key of the rows shown (m_rowsKeyValid: they may be kept), the sum
    // of their footer and the widths their fit measured.
    TKey m_rowsKey;
    bool m_rowsKeyValid = false;
    Money m_rowsTotal;
    std::vector<int> m_rowsWidths;
    std::unique_ptr<TFillWork> m_work;
    bool m_fillPosted = false;
    // The rows of the grid as last filled, and their order at the fill (the
    // grid's item i is m_rows[m_rowOrder[i]]): the grid writes a row from
    // here when it is first read.
    std::vector<TDigestRow> m_rows;
    std::vector<quint32> m_rowOrder;
    bool m_rowsDueDates = false;
    double m_rowsToday = 0;
    // Where the lists of the rows' objects stood at the fill: once one gives
    // up an entry or is read again, the grid hands out no object and the
    // digest is made anew.
    std::array<quint64, 4> m_rowStamps{};
    // A long digest's columns are measured after its fill, one in each turn
    // of the event loop (a pass over every row each), then fitted.
    bool m_fitting = false;
    quint64 m_fitRound = 0; // the fill whose columns are measured
    size_t m_fitNext = 0;
    std::vector<int> m_fitWidths;
    void MeasureNextColumn();
    // The widths of the columns measured (AutoSizeGridColumns), kept as the
    // content widths and fitted to the page.
    void TakeContentWidths();
    bool m_refreshQueued = false;
    bool RowsAlive();
    // A document made, changed or deleted in a dialog run over the page (a
    // new invoice from the tree, the menus, Ctrl+N or the quick toolbar, an
    // edit from the grid) is listed once the dialog ends: at its end the
    // page looks, at rest, whether the data it shows changed since (the data
    // change stamp and the lists' entries stamps as the rows were shown, or
    // as the fill under way last looked) and makes the digest anew if so.
    void RefreshWhenStale();
    void NoteShownState();
    bool m_staleCheckPosted = false;
    int m_modalEndedCall = 0;
    quint64 m_shownData = 0;
    std::array<quint64, 4> m_shownStamps{};
};
