#pragma once
// The payments of one document: its advances and payments, the gross total,
// the sum paid and what remains; new, changed and removed payments, the
// transfer order and cash documents of a payment, the listing, the payment
// demand. OK marks the document settled when nothing remains (an overpaid
// one too) and may confirm the payment by e-mail.
//
// Payments added, changed or removed stay in the document whatever the
// dialog ends with; only the settled flag, the payment date and the
// confirmation depend on OK.
#include "ui/VqxForm.h"

class QCheckBox;
class QLabel;
class TCustomFaktura;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxColorButton;
class TWplata;

class TeZaplataZaFakture : public TVqxForm {
    Q_OBJECT
public:
    explicit TeZaplataZaFakture(TCustomFaktura *document, QWidget *parent = nullptr);

    void RefreshPayments();
    void bDodajZaliczkiWplatyClick();
    void bZmienZaliczkiWplatyClick();
    void bUsunZaliczkiWplatyClick();
    void bDrukujZaliczkiWplatyClick();
    void bDrukujPrzelewClick();
    void bDrukujKPClick();
    void bDrukujKWClick();
    void bOKClick();

    TVqxGrid *sg;
    QLabel *lbNabywca, *lbNabywcatytul, *lbNazwaNumer, *lbSumaBrutto, *lbSumaWplat, *lbPozostajeDoZAplaty;
    TvqxClickableLabel *bDodajZaliczkiWplaty, *bZmienZaliczkiWplaty, *bUsunZaliczkiWplaty, *bDrukujZaliczkiWplaty,
        *bDrukujPrzelew, *bDrukujKP, *bDrukujKW, *bWezwanieDoZaplaty, *bWezwanieDoZaplatyMailem;
    QCheckBox *cbPotwierdzMailem;
    TvqxColorButton *bOK;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TWplata *SelectedPayment() const;
    // The payments list is written with the document from now on.
    void PaymentsChanged();

    TCustomFaktura *m_document;
};

// False for no document; an advance invoice is refused; true on OK.
bool ShowZaplataZaFakture(TCustomFaktura *document);
inline bool EditPayments(TCustomFaktura *document) { return ShowZaplataZaFakture(document); }
