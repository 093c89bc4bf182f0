#pragma once
// Asking a contractor for money or for a statement: the payment reminder for
// one debt with optional interest (TeNoweWezwanieDozaplaty), the collective
// demand over every unpaid overdue invoice of one buyer
// (TeNoweWezwanieDoFaktur) and the request to confirm the balance of mutual
// settlements (TeNoweWezwanieDopotwierdzeniaSalda).
//
// The reminder prints through the reminder template (printing/WezwaniePrint),
// the balance confirmation through its two-copy printout
// (printing/DokumentyDwaOdcinki); the collective demand is a window-envelope
// letter (printing/LetterPrint). Nothing is stored but the dialogs' own
// settings (header, footer, clauses, accounts) in the executable's settings
// file, section = the dialog's class, and a changed contractual rate in the
// option "StawkaOdsetek" (as its box shows it, when the reminder is made).
#include "core/Dane.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "app/WizardForms.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TCustomFaktura;
class TNotebook;
class TVqxGrid;
class TePanelKontrahent;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxHtmlCheckListBox;
class TvqxLuCombo;
class TvqxPanel;
class TvqxRxCalcEdit;
class TvqxTabSetFlat;
class tVqxObject;

// The dialog's chosen controls kept between runs (check boxes, radio
// buttons, memos, one-line and combo texts, combo indexes) in the settings
// section of the form's class name.
void LoadDialogSettings(const QWidget &form, const QList<QWidget *> &controls);
void SaveDialogSettings(const QWidget &form, const QList<QWidget *> &controls);

class TeNoweWezwanieDozaplaty : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNoweWezwanieDozaplaty(QWidget *parent = nullptr);

    // Filled for a debt: the settings of earlier runs are not restored, and
    // the debtor is a fixed party.
    void Prefill(const TDane &buyer, const QString &title, bool addInterest, Money main, Money paid,
                 bool interestOnly, TDateTime due);

    void FormShow() override;
    // The figures again; sender: the control whose change called it.
    void WezwanierDoZaplatyOdswiez(QObject *sender = nullptr);
    void bDrukujClick();

    TvqxPanel *pLewy, *pDolny;
    QWidget *pSrodek;
    TvqxLuCombo *eTytulem;
    TvqxDateEdit *deDataWystawienia, *deTErminPlatnosci;
    TvqxRxCalcEdit *ceKwotaGlowna, *ceJuzZaplacono, *ceStopaOdsetek, *ceKwotaOdsetek, *ceSuma;
    QComboBox *cbRodzajOdsetek;
    QCheckBox *cbDoliczOdsetki, *cbTylkoOdsetki, *cbKlauzulaOKRS, *cbKlauzulaoSciganiuKarnym, *cbMailem;
    QRadioButton *cbPierwsze, *cbOstateczne;
    QPlainTextEdit *mNaglowek, *mStopka;
    QLabel *lbKiedy, *lbKwotaGlownaSlownie, *lbSumaSlownie, *lbStopa;
    TvqxColorButton *bDrukuj, *bAnuluj;
    TePanelKontrahent *Panel() const { return m_panel; }

private:
    QList<QWidget *> StoredControls() const;

    TePanelKontrahent *m_panel = nullptr;
    bool m_restore = true;   // the settings of earlier runs are restored at the show
    bool m_filling = false;  // the dialog's own writes change no option
};

class TeNoweWezwanieDoFaktur : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNoweWezwanieDoFaktur(TCustomFaktura *invoice, QWidget *parent = nullptr);

    void FormShow() override;
    void lbFakturyClickCheck();
    void bDodajFaktureClick();
    void bDalej1Dalej(int tabIndex, bool &allow);
    void bDalej1AfterFastEnd();
    void bDrukujWykazClick();

    // The running sums of page 2.
    Money Arrears() const { return m_arrears; }
    Money Interest() const { return m_interest; }
    // The demand's letter text (without the heading), as printed last.
    const QString &LetterText() const { return m_letter; }

    TvqxTabSetFlat *ts;
    TVqxWizardTree *wt;
    TNotebook *nb;
    TvqxDalejWsteczButton *bCofnij, *bDalej1;
    TvqxHtmlCheckListBox *lbFaktury;
    QLabel *lbIlosc, *lbSuma, *lbDane, *lbPodsumowanie;
    TvqxClickableLabel *bDodajFakture, *bDrukujWykaz;
    TVqxGrid *sg;
    QCheckBox *cbKlauzulaOKRS, *cbKlauzulaoSciganiuKarnym, *cbBezOdsetek;

private:
    QList<TCustomFaktura *> Checked() const;
    Money CheckedSum() const;

    TCustomFaktura *m_invoice;
    Money m_arrears, m_interest;
    QString m_letter;
};

class TeNoweWezwanieDopotwierdzeniaSalda : public TeDocumentWizard {
    Q_OBJECT
public:
    explicit TeNoweWezwanieDopotwierdzeniaSalda(QWidget *parent = nullptr);

    void FormShow() override;
    void Odswiez();
    void bDrukujClick();

    TvqxLuCombo *eTytulem;
    TvqxDateEdit *eData;
    QRadioButton *rbBrakSalda, *rbJestSaldo;
    QWidget *pRozliczenia;
    TvqxRxCalcEdit *ceNaleznosc, *ceWplynelo;
    QLabel *lbSaldo, *lbSaldoSlownie;
    QLineEdit *eKontoMa, *eKontoWinien;
    QCheckBox *cbStronaAdresowa;
    TvqxColorButton *bDrukuj, *bAnuluj;

private:
    QList<QWidget *> StoredControls() const;
};

// The reminder dialog for a debt of the buyer, modal; true when it closed
// after a printout or mail.
bool NoweWezwanieDoZaplaty(const TDane &buyer, const QString &title, bool addInterest, Money main, Money paid,
                           bool interestOnly, TDateTime due);
// The collective demand starting from the invoice (the opening checks first);
// true when it closed after a printout.
bool NoweWezwanieDoFaktur(TCustomFaktura *invoice);
// The check list's invoices: every invoice of the invoices list with
// something left to pay, due before today, whose buyer's NIP has the same
// digits as nipDigits, in list order.
QList<TCustomFaktura *> CollectiveDemandInvoices(const QString &nipDigits);

// The new-document entries 47 and 48 and the service slots of the reminders.
void RegisterWezwania();
