#pragma once
// The general settings form: numbering of ten document kinds, default book,
// lump-sum and VAT columns, the firm's logo, margins and punch marks, print
// fonts, envelopes and the address window, shifts of the pre-printed forms,
// the interest rate, the window palette, the backup folder, the activity
// journal, automatic saving and updates.
//
// Opening copies the options record, the executable's settings and the
// palette into the controls; OK copies the controls back and saves both
// settings files. Cancel (or closing the window) leaves all three as they
// were when the form opened, factory settings chosen meanwhile included: the
// program saves the options at its end, so a cancelled reset would otherwise
// replace every setting, numbering counters included.
//
// Print shifts are kept in tenths of a millimetre and shown in millimetres
// with one decimal ("1,5" is stored as 15).
#include "ui/SettingsPages.h"
#include "ui/VqxForm.h"

#include <QHash>

#include <memory>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class TNotebook;
class TVqxImage;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxNotebookTreeView;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;
struct TNumerFaktury;
struct TOpcje;
struct TOpcjeProgramu;
struct TPaleta;
struct TPrzesuniecie;

class TeUstawieniaDrukowania : public TVqxForm, public TSettingsFrame {
    Q_OBJECT
public:
    explicit TeUstawieniaDrukowania(QWidget *parent = nullptr);
    ~TeUstawieniaDrukowania() override;

    // The last page alone: no page tree, tab set or left panel (the first start).
    void ShowLastPageOnly();

    // The settings into the controls (opening, after factory settings).
    void ShowCurrentSettings();
    void eNumerFaPrzedChange();
    void cbDrukujLogoFirmyClick();
    void rbPaletaClick();
    void bZastosujPaleteClick();
    void bPrzywrocClick();
    void bOKClick();
    void bPoradnikKIRClick();
    void Label63Click();

    QLineEdit *eLogo, *eFolderKopiiZapasowych;
    TVqxImage *imageLogo;
    QWidget *iObrazek;
    QFrame *shapeToolbar, *shapeTabset, *shapeLewyPanel, *shapeDolnyPanel;
    TvqxClickableLabel *bZastosujPalete, *bPoradnikKIR, *Label63;
    QComboBox *cbRodzajKsiazkaSprzedaz, *cbRodzajKsiazkaZakup, *cbRodzajRyczalt, *cbRodzajVAT;
    TvqxNumberEdit *ceStawkaOdsetek;
    TvqxNumberEdit *PrzesuniecieStronaAdresowaX, *PrzesuniecieStronaAdresowaY;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct TSchemeControls {
        QLineEdit *Przed = nullptr;
        TvqxNumberEdit *Numer = nullptr;
        QLineEdit *Po = nullptr;
        QLabel *Podglad = nullptr;
    };
    struct TShiftControls {
        TvqxNumberEdit *Edits[4] = {};
    };
    void BuildPages();
    void ReadSettings(TOpcje &o, TOpcjeProgramu &p) const;
    void ShowShapes(const TPaleta &palette);
    void PickShapeColour(QFrame *shape);

    QList<TSchemeControls> m_schemes;
    QList<TShiftControls> m_shifts;
    QHash<QString, QAbstractButton *> m_switches;
    QHash<QString, TvqxNumberEdit *> m_numbers;
    QList<QRadioButton *> m_palettes;
    QList<QComboBox *> m_fonts;
    QList<TvqxNumberEdit *> m_fontSizes;
    // As the form found them (restored unless the form closes with OK).
    std::unique_ptr<TOpcje> m_savedOptions;
    std::unique_ptr<TOpcjeProgramu> m_savedProgram;
    std::unique_ptr<TPaleta> m_savedPalette;
    bool m_shown = false;
    bool m_paletteApplied = false;
};

// The numbering pattern into its three edits and back.
void NumerFakturyToEdits(TvqxNumberEdit *numer, QLineEdit *przed, QLineEdit *po, const TNumerFaktury &pattern);
void NumerFakturyFromEdits(const TvqxNumberEdit *numer, const QLineEdit *przed, const QLineEdit *po,
                           TNumerFaktury &pattern);
// The four values of a print shift (tenths of a millimetre) shown in
// millimetres, and back (RoundHalfUp of the millimetres × 10).
void ShiftsToEdits(TvqxNumberEdit *x1, TvqxNumberEdit *y1, TvqxNumberEdit *x2, TvqxNumberEdit *y2,
                   const TPrzesuniecie &shift);
void EditsToShifts(const TvqxNumberEdit *x1, const TvqxNumberEdit *y1, const TvqxNumberEdit *x2,
                   const TvqxNumberEdit *y2, TPrzesuniecie &shift);
// A shift edit's value in tenths of a millimetre, and a value into the edit.
int ShiftFromEdit(const TvqxNumberEdit *edit);
void ShiftToEdit(TvqxNumberEdit *edit, int tenths);

// Shows the form modally; always true.
bool ShowPrintSettings();
// The same on the last page only; always true.
bool ShowPrintSettingsLastPage();

// The shell's general settings, the first-start settings and the service slot.
void RegisterUstawieniaDrukowania();
