#pragma once
// The real-rate calculator: a wizard over the loan of modules/StopaRzeczywista.
// Page 0 the inputs and read-outs, page 1 the principal grid of independent
// instalments (dates and parts typed in), page 2 the merged schedule and the
// total cost, page 3 the real annual rate and the loan description with the
// output commands (print, copy, save, mail). Every page entry computes it
// again from the inputs; page 2 keeps page 1's edits for independent
// instalments.
#include "modules/StopaRzeczywista.h"
#include "ui/VqxForm.h"

class QMenu;
class QRadioButton;
class TNotebook;
class TVqxEditGrid;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxDateEdit;
class TvqxNumberEdit;
class TvqxTabSetFlat;

class TeKalkulatorStopyRzeczywistej : public TVqxForm {
    Q_OBJECT
public:
    explicit TeKalkulatorStopyRzeczywistej(QWidget *parent = nullptr);

    // The inputs into the loan, and the read-outs refreshed.
    void InputsChange();
    void deKredytDataExit();
    // The wizard's Next from page 0 (raises on bad inputs).
    void CheckPage0();
    // Computes and shows a page (1, 2 or 3).
    void EnterPage(int page);
    void ShowPage1();
    void ShowPage2();
    void ShowPage3();

    // Page 1 edits: a typed text for a cell; false when refused.
    bool EditKapitalCell(int row, int col, QString &text);

    QString Description() const;
    QString HarmonogramText() const;
    void Drukujharmonogram1Click();
    void Drukujinformacj1Click();
    void Kopiujdoschowka1Click();
    void Zachowajdoplikutekstowego1Click();
    void Wylijmailem1Click(bool onlyInfo = false);
    void Ustawieniaopcjidruku1Click();

    TStopaRzeczywista Kredyt;

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxDalejWsteczButton *bDalej, *bAnuluj;
    TvqxCurrencyEdit *ceKredytKwota, *ceOplata;
    TvqxNumberEdit *ceKredytProcent, *ceProwizja, *ceKredytIloscRat;
    TvqxDateEdit *deKredytData, *eDataSplaty;
    QRadioButton *rbRatyStale, *rbRatyMalejace, *rbRatyNiezalezne;
    TvqxClickableLabel *lbKredytProcEf, *lbKredytProcMc, *lbKredytIloscRat, *lbProwizja;
    TVqxEditGrid *sgKapital;
    TVqxGrid *sgOdsetki;
    TvqxClickableLabel *lbKosztCalkowity, *lbKosztCalkProc;
    TvqxClickableLabel *lbStopaRzeczywista, *lbOpis;
    TvqxClickableLabel *bDrukujHarmonogram, *bDrukujInfo, *bKopiuj, *bZapisz, *bMail, *bMailTYlkoInfo, *bUstawienia;
    QMenu *pmWyniki;

private:
    void ReadInputs();
    void FillKapitalGrid();
    void FillSchedule();

    bool m_loading = false;
};

// Creates, shows modally and frees the form; false.
bool ShowRealRateCalculator();
// The menu slot and new-document entry 22.
void RegisterKalkulatorStopyRzeczywistej();
