#pragma once
// The service order dialog: the client in the party panel, the number from
// the service numbering scheme (a new order only), the equipment, dates,
// warranty and inspection data, and the labour and parts lines typed into
// two grids, with the order's values summed under them. A row is taken only
// whole: a row with anything typed needs a name and a readable quantity and
// price, else the save stops and the dialog keeps what was typed.
#include "core/Money.h"
#include "documents/GoodsSaleRate.h"
#include "ui/VqxForm.h"
#include "modules/ModulesParts.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TNotebook;
class TVqxEditGrid;
class TZlecenieSerwisowe;
class TvqxClickableLabel;
class TvqxColorButton;
class TvqxDateEdit;
class TvqxLuCombo;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;
class tVqxList;

// One row of a lines grid as typed (the parts grid has a code, the labour
// grid none).
struct TServiceRowText {
    QString Code, Name, Quantity, Unit, Price, Rate, Description;
    // Nothing typed in any cell.
    bool IsEmpty() const;
    // A name, and a quantity and a price that read by the typed-number rule
    // (ReadTypedNumber: "4.012" is 4012), as the summary, the check and the
    // order's lines read them.
    bool IsComplete() const;
    // The refusal of its quantity or price typed, naming the field and the
    // text ("„1,234.5” w polu „Ilość” nie jest liczbą!"); empty when both
    // read or are empty.
    QString NumberRefusal() const;
};

struct TServiceSummary {
    Money Net, Vat, Gross;
};

// The rate a line is stored with: "nie podl." for bills only (the rate
// column is hidden then), else the rate of the cell read through the table
// of rates as the program shows it ("zw.", "marża", "7%", empty for the
// basic rate); nothing for a text no rate reads.
std::optional<Money> ServiceLineRate(const QString &rateText, bool billsOnly);
// The sums of the complete rows whose rate reads (others left out), as the VAT summary sums
// the order's lines (documents/VatSummary.h, VAT per line): each row's value
// is quantity × price rounded once to the grosz, its VAT taken from the gross
// value or added to the net one at the line's rate (ServiceLineRate).
TServiceSummary SummarizeServiceRows(const QList<TServiceRowText> &rows, bool grossPrices, bool billsOnly);
// "Wartość netto: <b>…</b>, VAT …, brutto: <b>…</b>".
QString ServiceSummaryText(const TServiceSummary &summary);

class TeNoweZlecenieSerwisowe : public TVqxForm {
    Q_OBJECT
public:
    // Columns of the two grids.
    enum { UName = 0, UQuantity, UUnit, UPrice, URate, UDescription, UCount };
    enum { TCode = 0, TName, TQuantity, TUnit, TPrice, TRate, TDescription, TCount };

    // order: the order edited (the numbering panel hidden, its number kept);
    // nullptr for a new order, made and added to the main list on saving.
    explicit TeNoweZlecenieSerwisowe(TZlecenieSerwisowe *order = nullptr, QWidget *parent = nullptr);
    ~TeNoweZlecenieSerwisowe() override;

    // The order saved (the one edited, or the new one in the main list).
    TZlecenieSerwisowe *Order() const { return m_order; }

    // The rows of the grids as typed (row 1 to the last).
    QList<TServiceRowText> UslugiRows() const;
    QList<TServiceRowText> GoodsRows() const;
    void sgClick();
    void bWstawUslugiClick();
    void bMagazynClick();
    void bZapiszZlecenieClick();
    void bZapiszDrukujClick();

    TvqxPanel *pLewy, *pNumer, *pDolny;
    TvqxTabSetFlat *ts;
    TNotebook *nb;
    TVqxEditGrid *sgUslugi, *sgTowary;
    QLabel *lbPodsumowanie;
    TvqxDateEdit *eData, *eTerminWykonania, *eDataWykonania, *eDataFaktury, *eTerminPlatnosci, *eDataZaplaty,
        *eGwarancjaDo, *ePrzegladDo;
    TvqxLuCombo *eNazwa, *eTypSprzetu, *eMarka, *eModel, *cbGwarant, *cbMechanik, *eAwaria;
    QLineEdit *eNumerFabryczny, *eNumerFaktury;
    QPlainTextEdit *eWykonac, *eUwagi;
    TvqxNumberEdit *eWartoscSprzetu, *eKosztMaksymalny, *eKosztSzacunkowy, *eCenaPrzegladu;
    QCheckBox *cbZakonczone, *cbPrzelewem, *cbGwarancyjna, *cbZaplacono, *cbCzekaNaCzesci, *cbWystawionoFakture,
        *cbMoznaWykonacNieZgloszone, *cbGwarancja, *cbPrzeglad, *cbWykonanoPrzeglad, *cbCenyBrutto;
    TvqxClickableLabel *lbWstawUslugi, *lbMagazyn;
    TvqxColorButton *bZapiszZlecenie, *bZapiszDrukuj, *bAnuluj;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Save(bool print);
    // Stops the save on the first row typed but not complete.
    void CheckRows() const;
    void WriteFields(TZlecenieSerwisowe &order) const;
    void WriteLines(TZlecenieSerwisowe &order) const;
    void RememberTexts();

    TZlecenieSerwisowe *m_order = nullptr;
    bool m_new = false;
    bool m_shown = false;
    // Goods kept at "marża" (an earlier version) come in at the basic rate, told once.
    TGoodsSaleRate m_goodsRate;
};

// Fills the service order dialog's slot (ModulesServices().EditServiceOrder) and
// new-document entry 57.
void RegisterNoweZlecenieSerwisowe();
