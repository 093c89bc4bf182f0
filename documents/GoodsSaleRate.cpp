/*
 * Lets a goods record's own VAT rate stand where the document line may bear it and otherwise gives
 * the basic rate, explaining this to the user in one message per object.
 */
#include "documents/GoodsSaleRate.h"

#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "documents/TowaryItem.h"

Money TGoodsSaleRate::Of(const TTowaryItem &goods) { return Of(goods.VatRate(), goods.Name()); }

Money TGoodsSaleRate::Of(Money rate, const QString &goodsName)
{
    if (m_margin || VatRateAllowed(rate, TVatRateUse::DocumentLine))
        return rate;
    const Money basic = VatBasicRate();
    if (!m_told) {
        // Set before the dialog opens, so that a call made while it is shown does not open
        // another.
        m_told = true;
        UiHooks().MessageDialog(QStringLiteral(u"Towar „%1” ma w bazie stawkę „%2”, a tę stawkę ma tylko pozycja "
                                               u"faktury VAT marża: na tym dokumencie ma stawkę %3. Popraw stawkę "
                                               u"towaru w bazie towarów.")
                                    .arg(goodsName, VatRateText(rate), VatRateText(basic)));
    }
    return basic;
}
