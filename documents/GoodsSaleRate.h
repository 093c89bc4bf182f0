#pragma once
// The rate a goods record is sold at. An earlier version let a goods record
// be kept at "marża", a rate of a margin invoice's line alone: sold on any
// other document it would leave the sale untaxed, so there such goods take
// the basic rate, and the user is told once (per dialog), naming the goods.
#include "core/Money.h"

#include <QString>

class TTowaryItem;

class TGoodsSaleRate {
public:
    explicit TGoodsSaleRate(bool marginInvoice = false) : m_margin(marginInvoice) {}
    void SetMarginInvoice(bool margin) { m_margin = margin; }

    // The rate the goods are sold at on this document.
    Money Of(const TTowaryItem &goods);
    Money Of(Money rate, const QString &goodsName);

private:
    bool m_margin;
    bool m_told = false;
};
