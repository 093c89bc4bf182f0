#pragma once
// The period filter bar that every list module of dated records places at its
// top: the user chooses the kind of period, steps to the previous or next
// period or back to today's, and the module asks the bar for the start and end
// date and refills its grid whenever the bar announces a change (OnChange).
//
// Kinds of period (the data of each entry of the kind box, offered in this
// order, each only when its Allow… switch is on):
//   66 "- wszystko"      everything: start and end 0
//    1 "miesiąc"         first to last day of the reference date's month
//    2 "rok"             1 January to 31 December
//    3 "kwartał"         first to last day of the quarter
//    4 "dzień"           the day itself
//    5 "tydzień"         Monday to Sunday
//   99 "- inna data..."  the two dates last chosen in the period dialog
//
// Children, made in Loaded and named so that code and tests find them, left to
// right: the kind box "cbKind", the buttons "bPrevious", "bCurrent", "bNext"
// and the information label "lbPeriodInfo" (shown with InfoZprawej or
// AllowInnaData). A double click on a button steps twice, as two clicks. The
// kind box is 104 pixels wide, the step buttons 115 and the current one 135,
// or wider where the bar's font needs more room for their longest captions.
//
// The bar is inert until loaded: its Loaded step (run by the form's
// end-of-construction pass, or by the owner when the bar lies on no form)
// creates the children, chooses the starting kind from the options
// (WybierajWszystko, WybierajRok, WybierajMiesiac) and shows the captions.
// Before that no period is computed (the range reads 0, 0), no caption is
// updated and no step is taken. The kind list is built only there; changing
// an Allow… switch later only updates the captions.
//
// The reference date starts at today and moves only with the three buttons;
// the dates of kind 99 change only through the period dialog (AskPeriod,
// ui/PeriodDialog.h). Date values are days since 30 December 1899, 0 = none.
#include "core/Dates.h"
#include "ui/Panel.h"
#include "ui/VqxForm.h"

#include <QPointer>

#include <functional>

class TvqxHTMLComboBox;
class TvqxClickableLabel;

// The kinds of period.
inline constexpr int pkMiesiac = 1;
inline constexpr int pkRok = 2;
inline constexpr int pkKwartal = 3;
inline constexpr int pkDzien = 4;
inline constexpr int pkTydzien = 5;
inline constexpr int pkWszystko = 66;
inline constexpr int pkInnaData = 99;

// A period: both 0 for "everything".
struct TOkres {
    TDateTime Start = 0;
    TDateTime End = 0;
    bool operator==(const TOkres &) const = default;
};

class TVqxBelkaFiltrujaca : public TDockPanel, public TLoadedControl {
    Q_OBJECT
public:
    explicit TVqxBelkaFiltrujaca(QWidget *parent = nullptr);
    ~TVqxBelkaFiltrujaca() override;

    // ---- Switches (defaults: InfoZprawej, AllowRok and AllowMiesiac on) ----
    bool AllowWszystko() const { return m_allowWszystko; }
    virtual void SetAllowWszystko(bool on);
    bool AllowMiesiac() const { return m_allowMiesiac; }
    virtual void SetAllowMiesiac(bool on);
    bool AllowRok() const { return m_allowRok; }
    virtual void SetAllowRok(bool on);
    bool AllowKwartal() const { return m_allowKwartal; }
    virtual void SetAllowKwartal(bool on);
    bool AllowDzien() const { return m_allowDzien; }
    virtual void SetAllowDzien(bool on);
    bool AllowTyDzien() const { return m_allowTyDzien; }
    virtual void SetAllowTyDzien(bool on);
    bool AllowInnaData() const { return m_allowInnaData; }
    virtual void SetAllowInnaData(bool on);
    // Show the information label.
    bool InfoZprawej() const { return m_infoZprawej; }
    virtual void SetInfoZprawej(bool on);
    // A line along the bottom edge.
    bool DownLine() const { return m_downLine; }
    virtual void SetDownLine(bool on);

    // The module's handler of a new period. What it raises reaches the caller
    // of the step (the buttons' guard shows it) after the bar has put back its
    // cursor and information text.
    void SetOnChange(std::function<void(TVqxBelkaFiltrujaca *sender)> handler) { m_onChange = std::move(handler); }

    // ---- Life ----
    // With none of month, year, quarter, day and week allowed, AllowRok is
    // switched on; then the children are made, the starting kind chosen and
    // the captions shown.
    void Loaded() override;
    bool IsLoaded() const { return m_loaded; }
    // Frees any earlier children and makes the five anew, the kind box filled
    // with the allowed kinds and its first entry chosen.
    virtual void CreateControls();
    virtual void FreeControls();
    virtual void UpdateCaptions();

    // ---- The period ----
    // The current period (both 0 for kind 66 and before loading); kept as the
    // bar's current range.
    virtual TOkres GetRange();
    virtual void GetDates(TDateTime &start, TDateTime &end);
    // The period in words (PeriodText).
    virtual QString GetPeriodText();
    // The month (1..12) when the period lies within one month of one year,
    // else 0; 0 also when a date is 0.
    virtual int GetMonth();
    // The year when the period lies within one year, else 0.
    virtual int GetYear();
    // The names the list modules use for the period and its text.
    TOkres GetOkres() { return GetRange(); }
    QString GetOkresText() { return GetPeriodText(); }

    // True when that kind is chosen, or when the current period (both dates
    // set) is exactly one such period.
    virtual bool IsDay();
    virtual bool IsWeek();
    virtual bool IsMonth();
    virtual bool IsQuarter();
    virtual bool IsYear();

    // Choose that kind (nothing chosen when it is not offered) and update the
    // captions; OnChange is not fired.
    virtual void SelectDay();
    virtual void SelectWeek();
    virtual void SelectMonth();
    virtual void SelectQuarter();
    virtual void SelectYear();

    // ---- Steps (only once loaded); each ends with Change ----
    virtual void GoToday();
    virtual void GoPrevious();
    virtual void GoNext();
    // A choice in the kind box: "- inna data..." asks for the two dates first.
    virtual void KindClick();
    // Announces a new period: hourglass, captions, the information label shows
    // the wait text while OnChange runs, then the period text again.
    virtual void Change();

    // The kind chosen in the kind box, 0 when none.
    int Kind() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // In a bar too narrow for the buttons' design widths they shrink towards
    // what their captions need, so that all of them stay whole and visible.
    void FitButtonWidths();
    // Chooses the starting kind from the options when nothing is chosen yet or
    // the bar is not loaded yet.
    void EnsureKind();
    void SelectKind(int kind);
    void ApplyInfoVisibility();
    void AllowChanged();
    bool IsPeriod(TDateTime (*first)(TDateTime), TDateTime (*last)(TDateTime));

    bool m_allowWszystko = false;
    bool m_allowMiesiac = true;
    bool m_allowRok = true;
    bool m_allowKwartal = false;
    bool m_allowDzien = false;
    bool m_allowTyDzien = false;
    bool m_allowInnaData = false;
    bool m_infoZprawej = true;
    bool m_downLine = false;
    bool m_loaded = false;

    TDateTime m_reference;     // the date the period is built around
    int m_stepWidth = 115;     // the design widths of the step and current buttons
    int m_currentWidth = 135;
    TOkres m_range;            // the range computed last
    TOkres m_inna;             // the dates of kind 99
    std::function<void(TVqxBelkaFiltrujaca *)> m_onChange;

    QPointer<TvqxHTMLComboBox> m_cbKind;
    QPointer<TvqxClickableLabel> m_bPrevious;
    QPointer<TvqxClickableLabel> m_bCurrent;
    QPointer<TvqxClickableLabel> m_bNext;
    QPointer<TvqxClickableLabel> m_lbInfo;
};
