#pragma once
// The sales register (module 233): the sales documents of the invoices list
// for a period, filtered by kind and payment, in a short or a full layout
// with the totals in the footer and, on request, one row summing the listed
// documents per VAT rate. Printed, saved to text, HTML or as pages that
// spreadsheet and word-processor programs open; documents printed again,
// shown and deleted.
#include "app/ModulListy.h"
#include "documents/DocumentListParts.h"

#include <QHash>

class QCheckBox;
class QMenu;
class TFaktura;
class TvqxClickableLabel;

class TeModulRejestrSprzedazy : public TeModulListy {
    Q_OBJECT
public:
    explicit TeModulRejestrSprzedazy(QWidget *parent = nullptr);

    void FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums) override;
    // The TFaktura of the current row, else "Wybierz jakąś fakturę.".
    TFaktura *SelectedFaktura();

    void bDrukujRejestrSprzedazyClick();
    // Asks the file name; the format follows the name (see the .cpp).
    void bZapiszRejestrSprzedazyDoPlikuClick();
    // Writes the register to the file in the format its name chooses.
    void SaveRegisterToFile(const QString &fileName);
    void Pokaszczegyfaktury1Click();
    void Drukujduplikatfaktury1Click();
    void Drukujfakturjeszczeraz1Click();
    void Usutfakturzlisty1Click();
    // The filter presets: paid / unpaid margin and EU invoices, this
    // month's invoices, corrections (the period stays as it is).
    void Fakturyzapacone1Click();
    void Fakturyniezapacone1Click();
    void Fakturyztegomiesica1Click();
    void Korekty1Click();

    QCheckBox *cbFaktury, *cbRachunki, *cbProFormy, *cbParagony, *cbKorekty, *cbFaWewnetrzne, *cbFaVATmarza,
        *cbFaUnijne;
    QCheckBox *cbNieRozliczone, *cbRozliczone, *cbGotowkowe, *cbPrzelewem;
    QCheckBox *cbPelneDane, *cbPodsumujStawkiVAT, *cbUkryjNieFiskalne;
    TvqxPanel *pFiltr1, *pFiltr2, *pPrzyciski;
    TvqxClickableLabel *bDrukujRejestr, *bZapiszDoPliku, *bSzczegoly, *bUsun;
    QMenu *pmRejestSprzedazy;

protected:
    tVqxList *List() const override;
    void CollectItems(TStringsWithObjects &strings) override;
    void AfterFill() override;
    QString SelectionError() const override;
    int StretchColumn() const override { return 2; }
    bool WrapRows() const override { return true; }

private:
    // Sets the payment boxes and the kind boxes (the named ones on, the
    // others off), then refreshes once.
    void ApplyPreset(bool paid, bool unpaid, std::initializer_list<QCheckBox *> kindsOn);
    void AddVatSummaryRow();
    void SetLayoutTitles();
    // The short text of a date, made once per listing (a register's
    // documents share few dates).
    const QString &DateText(double date);

    bool m_presetting = false;
    QHash<double, QString> m_dateTexts;
};

void RegisterSalesRegisterModule();
