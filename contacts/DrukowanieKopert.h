#pragma once
// The envelope printout (print kind Koperta): an envelope fed into the printer,
// cut into four quadrants: the sender top left (below the firm's logo), a
// note top right, a note bottom left and the recipient bottom right. The
// form chooses the printer, the envelope's paper size, bin and orientation
// for this one printout and puts them back afterwards; it can add the letter
// to the post book.
#include "ui/VqxForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TvqxPanel;
struct TDane;

// Stops with the message about a missing printer when there is none to
// print on ("Plik PDF" always is one).
void CheckPrinterInstalled();

class TeDrukowanieKopert : public TVqxForm {
    Q_OBJECT
public:
    explicit TeDrukowanieKopert(QWidget *parent = nullptr);
    ~TeDrukowanieKopert() override;

    // Draws one envelope; false when the engine refused to begin.
    virtual bool PrintEnvelope(const QString &recipient, const QString &sender, const QString &bottomLeft,
                               const QString &topRight);

    void cbDrukarkaChange();
    void bDrukujKoperteClick();

    TvqxPanel *pLewy;
    QComboBox *cbDrukarka, *cbKopertyDrukarki, *cbKopertyBin, *cbKopertyOrientation, *eDopisekLewyRog, *mPrawy;
    QLabel *lbKopertyBin;
    QCheckBox *cbDrukujDAneNadawcy, *cbMiastoWielkimi, *cbZwrotna, *cbDodajDoZbiorowki;
    QPushButton *bDrukuj, *bZamknij;

private:
    QString m_printer;
    int m_paperIndex = -1;
    int m_binIndex = -1;
};

// The envelope form, empty or for the party; true when it closed with OK
// (after a printed envelope).
bool ShowEnvelopeForm();
bool ShowEnvelopeFormFor(const TDane &dane);

// Registers the envelope, label and batch-transfer printouts: the envelope
// service and the new-document entries 24, 35 to 37 and 42.
void RegisterPostalPrintouts();
