#pragma once
// The supplier price-list import: a wizard that reads a price list saved as
// tab-separated text (line 1 names the columns) into the goods of
// warehouse 1. The user maps the name, index, purchase-price and sales-price
// columns, may compute the sales price as a margin on the purchase price and
// round it, sees the first five lines as they will be read, and imports:
// records whose index (the goods code) exists are skipped or updated, the
// others are created.
//
// The file is read as UTF-8 when it begins with the UTF-8 byte-order mark or
// is valid UTF-8 holding bytes above 127, else as Windows-1250; either way
// the text is folded into what Windows-1250 holds. Lines end with CR LF or
// LF; blank lines are skipped and never counted.
#include "core/Money.h"
#include "ui/VqxForm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QCheckBox;
class QRadioButton;
class TNotebook;
class TvqxClickableLabel;
class TvqxCurrencyEdit;
class TvqxDalejWsteczButton;
class TvqxFilenameEdit;
class TvqxLuCombo;
class TvqxTabSetFlat;

// One parsed line.
struct TWierszRecord {
    QString Nazwa;
    QString Indeks;
    Money CenaZakupu;
    Money CenaSprzedazy;
};

// How the lines are read and imported. Field numbers count from 1; 0 is
// none (an empty field).
struct TPriceListSettings {
    int PoleNazwa = 0, PoleIndeks = 0, PoleCenaZakupu = 0, PoleCenaSprzedazy = 0;
    bool UstawWielkoscLiter = false;
    bool CenaJakoMarza = false;
    Money Marza;
    bool Zaokraglij = false;
    Money ZaokraglijDo;
    bool WygenerujOpis = false;
    QString Dostawca;
    bool Pomin = true; // skip records whose index exists (else update them)
};

// The non-blank lines of the file's bytes (see the header comment).
QStringList DecodePriceListLines(const QByteArray &bytes);
// The lines of the file, checked as the first page checks them: the file
// exists, has at least 6 lines and its header at least 4 fields.
QStringList ReadPriceListFile(const QString &fileName);
// The number (from 1) of the first header field beginning with prefix,
// ignoring case; 0 when none does.
int PreselectField(const QStringList &headerFields, const QString &prefix);
TWierszRecord ParseWiersz(const QString &line, const TPriceListSettings &settings);
// Imports lines 2 onwards into warehouse 1 (codes looked up in one index);
// the number of records created. Shows the progress strip while it works.
int ImportPriceListLines(const QStringList &lines, const TPriceListSettings &settings);

class TeImportCennikaDostawcy : public TVqxForm {
    Q_OBJECT
public:
    explicit TeImportCennikaDostawcy(QWidget *parent = nullptr);

    void bDalejDalej(int page, bool &allow);
    void bDalejAfterFastEnd();
    // The preview of lines 2 to 6.
    void PokazGotowe();
    TPriceListSettings Settings() const;
    const QStringList &Lines() const { return m_lines; }

    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TvqxFilenameEdit *ePlik;
    TvqxLuCombo *cbPoleNazwa, *cbPoleIndeks, *cbPoleCenaZakupu, *cbPoleCenaSprzedazy, *cbDostawca;
    QCheckBox *cbUstawWielkoscLiter, *cbCenaJakoMarza, *cbZaokraglij999, *cbWygenerujPoleOpis;
    TvqxCurrencyEdit *eMarza, *eZaokraglijDo;
    QRadioButton *rbPominTowar, *rbZastapTowar;
    TvqxClickableLabel *lbEfektNazwa, *lbEfektIndeks, *lbEfektCenaZakupu, *lbEfektCenaSprzedazy, *lbInfo;
    TvqxDalejWsteczButton *bDalej, *bWstecz;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ReadFile();
    void Import();

    QStringList m_lines;
    bool m_shown = false;
};

// The wizard modally; true when it ended with OK (after an import).
bool ShowImportCennikaDostawcy();
