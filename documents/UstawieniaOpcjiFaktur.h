#pragma once
// The invoice and document options form: numbering schemes of fifteen
// document kinds, copies and layout of the invoice printout, what printouts
// show, margins and fonts, warehouses, e-mail settings and confirmations,
// the steps after an invoice and the default payment. It only edits the
// options record: opening copies the options into the controls, OK copies
// the controls back and saves the options. Cancel leaves the whole record as
// it was when the form opened, factory settings chosen meanwhile included.
//
// The test mail goes directly through the SMTP service with the settings
// typed in the form and carries no attachment.
#include "ui/SettingsPages.h"
#include "ui/VqxForm.h"

#include <QHash>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;
class TNotebook;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxNotebookTreeView;
class TvqxNumberEdit;
class TvqxTabSetFlat;
struct TOpcje;

class TeUstawieniaOpcjiFaktur : public TVqxForm, public TSettingsFrame {
    Q_OBJECT
public:
    explicit TeUstawieniaOpcjiFaktur(QWidget *parent = nullptr);
    ~TeUstawieniaOpcjiFaktur() override;

    // The options into the controls (opening, after factory settings).
    void ShowOptions();
    // The numbering preview of every scheme, with the prefix switch of the
    // form in force for the moment.
    void eNumerFaPrzedChange();
    void rbPlatnoscDomyslnieClick();
    void bEmailWstawDaneClick();
    void bEmailPrzetestujClick();
    void bPrzywrocClick();
    void bOKClick();

    TvqxClickableLabel *bEmailWstawDane, *bEmailPrzetestuj;
    QRadioButton *rbEmailSimpleMAPI, *rbEmailSerwer;
    QRadioButton *rbPlatnoscDomyslniePrzelew, *rbPlatnoscDomyslnieGotowka, *rbPlatnoscDomyslnieInny;
    QLineEdit *eEmailSerwerSMTP, *eEmailLogin, *eEmailHaslo, *eEmailAdresZwrotny, *eEmailNazwaNadawcy;
    QLineEdit *ePlatnoscForma;
    QComboBox *cbPlatnoscJaka;
    QPlainTextEdit *mDodatkowyTekst;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The numbering scheme's three edits and its preview label.
    struct TSchemeControls {
        QLineEdit *Przed = nullptr;
        TvqxNumberEdit *Numer = nullptr;
        QLineEdit *Po = nullptr;
        QLabel *Podglad = nullptr;
    };
    void BuildPages();
    void ReadOptions(TOpcje &o) const;

    QList<TSchemeControls> m_schemes;
    QHash<QString, QAbstractButton *> m_switches;
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, TvqxNumberEdit *> m_numbers;
    QList<QComboBox *> m_fonts;
    QList<TvqxNumberEdit *> m_fontSizes;
    // The whole options record as the form found it (restored on Cancel).
    std::unique_ptr<TOpcje> m_saved;
    bool m_shown = false;
};

// Shows the form modally; always true.
bool UstawieniaOpcjiFaktur();

// The same, opened on the page of the invoice printout (copies and layout):
// the invoice print menus' "Opcje wydruków".
bool UstawieniaWydrukuFaktur();

// The shell's invoice-settings command.
void RegisterUstawieniaOpcjiFaktur();
