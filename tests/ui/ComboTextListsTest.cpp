#include "core/Money.h"
#include "core/VatRates.h"
#include "ui/ComboTextLists.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A document line's rate box offers the table's rates for lines, shows the
// basic rate, and each entry reads back as the rate it shows.
TEST(ComboTextLists, TheRateBoxOffersTheLineRatesOfTheTable)
{
    QWidget parent;
    QComboBox *box = NewVatRateCombo(&parent, "eStawkaVAT");
    const QList<Money> rates = VatRateCodes(TVatRateUse::DocumentLine);
    ASSERT_EQ(box->count(), rates.size());
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), VatRateBoxText(rates.at(i))) << i;
        EXPECT_EQ(CheckedVatRateText(box->itemText(i)), rates.at(i)) << box->itemText(i).toStdString();
    }
    EXPECT_GE(box->findText(VatRateBoxText(VatBasicRate())), 0) << "the basic rate is one of the entries";
    EXPECT_EQ(box->currentText(), VatRateBoxText(VatBasicRate()));
    EXPECT_EQ(box->objectName(), QStringLiteral("eStawkaVAT"));
}

} // namespace
