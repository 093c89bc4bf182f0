#pragma once
// The payment panel of the new-document dialogs: paid at issue, due within
// a number of days, or without a term; by transfer, in cash or otherwise.
// After the document is added it records the payment and starts the
// follow-up documents the options ask for.
#include "core/Platnosc.h"
#include "ui/VqxForm.h"

class QComboBox;
class QLabel;
class QRadioButton;
class TCustomFaktura;
class TvqxNumberEdit;
class tVqxItem;

class TePanelPlatnosci : public TVqxForm {
    Q_OBJECT
public:
    explicit TePanelPlatnosci(QWidget *parent = nullptr);

    void SetPlatnosc(const TPlatnosc &terms);
    TPlatnosc GetPlatnosc() const { return m_terms; }
    // Recomputes the terms from the controls.
    void eChange();

    QComboBox *cbJakPlatnosc, *luFormaPlatnosci;
    TvqxNumberEdit *eIleDni;
    QLabel *lbTermin;
    QRadioButton *rbPrzelew, *rbGotowka, *rbInny;

private:
    TPlatnosc m_terms;
    bool m_setting = false;
};

TePanelPlatnosci *PanelPlatnosciCreate(QWidget *host);
// The dialog has no payment panel.
void PanelPlatnosciClear();
void PanelPlatnosciSetTerms(int kind, int days, bool transfer, const QString &form, bool cash);
void PanelPlatnosciSetFromParty(const tVqxItem *contractor);
// The terms of an earlier document, for a new one made on its basis: paid at
// issue when it was, else due in as many days after the issue as it gave,
// else without a term; its form of payment.
void PanelPlatnosciSetFromDocument(const TCustomFaktura &source);
void PanelPlatnosciSetIssueDate(double date);
// Due date, payment date and form of payment into the document: the terms
// alone, for a document that the terms do not pay (an order).
void PanelPlatnosciApplyTerms(TCustomFaktura &document);
// The terms, then the paid flags: a document marked "zapłacono" is paid at
// once (TCustomFaktura::RecordPaidInFull), so call it when the document's
// lines, dates, currency and number are in place.
void PanelPlatnosciApply(TCustomFaktura &document);
inline void PanelPlatnosciFillDocument(TCustomFaktura &document) { PanelPlatnosciApply(document); }
// The follow-ups of the options once the document is in its list.
void PanelPlatnosciAfterAdd(TCustomFaktura &document);
