#pragma once
// The dialling-code database (kind 22, "Kody-Kierunkowe.dat" in the program
// folder, a shared reference list) and its module (module 206). An entry's
// first text is the code, its second the place and the area joined by "|".
// A program folder without the file gets the list authored with the program;
// a user's file is never replaced by it.
#include "data/GenericItems.h"
#include "ui/VqxForm.h"

class QLineEdit;
class QMenu;
class TVqxGrid;
class TvqxTabSetFlat;
class tVqxList;

class TNumerKierunkowy : public tVqxMikroSlownikItem {
public:
    VQX_DECLARE_CLASS()
    QString Place() const { return Str[1].section(QLatin1Char('|'), 0, 0); }
    QString Area() const { return Str[1].contains(QLatin1Char('|')) ? Str[1].section(QLatin1Char('|'), 1) : Str[1]; }
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

// The list, made on first use (and seeded when its file is missing).
tVqxList *NumeryKierunkoweList();
void FreeNumeryKierunkoweList();
// The entries whose place-and-area text contains place and whose code
// contains code (ignoring case), in list order; nothing when both are empty.
int FindDiallingCodes(tVqxList &result, const QString &place, const QString &code);
// The entries of text lines in the import's layout (place TAB code TAB area);
// lines without a code are skipped.
QList<TNumerKierunkowy *> ParseDiallingCodes(const QString &text);

class TeModulBazaNumerowKierunkowych : public TVqxForm {
    Q_OBJECT
public:
    explicit TeModulBazaNumerowKierunkowych(QWidget *parent = nullptr);
    void Refresh();
    void Zapiszbaz1Click();
    // Reads a text file first; only a file that gave entries replaces the
    // list (which is saved), else "W pliku nie znalazłem żadnych numerów
    // kierunkowych." and nothing changes. Cancel changes nothing.
    void WczytajzbazyKIR1Click();

    QLineEdit *eNazwa, *eID;
    TVqxGrid *sg;
    TvqxTabSetFlat *ts;
    QMenu *pm;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<tVqxList> m_found;
    bool m_shown = false;
};

void RegisterNumeryKierunkowe();
