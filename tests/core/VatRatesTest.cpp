#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/VatRates.h"

#include <gtest/gtest.h>

namespace {

QList<Money> Codes(std::initializer_list<int> percents)
{
    QList<Money> codes;
    for (int percent : percents)
        codes << Money::FromInteger(percent);
    return codes;
}

QString Text(Money code) { return QString::number(double(code.Value())); }

// The rates each list has always offered are still offered there, in their
// order (documents, goods and registers keep these codes); a rate added to
// the table may come among them.
TEST(VatRates, EachListOffersTheRatesOfItsUse)
{
    const struct {
        TVatRateUse Use;
        QList<Money> Codes;
    } cases[] = {
        {TVatRateUse::DocumentLine, Codes({22, 7, 3, 0, kVatExempt, kVatNotSubject, kVatMargin})},
        {TVatRateUse::Goods, Codes({22, 7, 3, 0, kVatExempt, kVatNotSubject})},
        {TVatRateUse::Commission, Codes({22, 7, 3, 0, kVatExempt})},
        {TVatRateUse::FarmerRefund, Codes({5})},
    };
    for (const auto &c : cases) {
        const QList<Money> offered = VatRateCodes(c.Use);
        qsizetype at = 0;
        for (Money code : c.Codes) {
            at = offered.indexOf(code, at);
            EXPECT_GE(at, 0) << "use " << unsigned(c.Use) << ": rate " << Text(code).toStdString();
            if (at < 0)
                break;
        }
    }
    EXPECT_EQ(VatRateCodes(TVatRateUse::FarmerRefund).size(), 1);
    EXPECT_EQ(VatBasicRate(), Money::FromInteger(22));
    EXPECT_EQ(VatRateFromText(u""), VatBasicRate());
    EXPECT_EQ(CheckedVatRateText(u" "), VatBasicRate());

    // The fiscal report's six slots, as its dialog and list caption them.
    const QStringList captions = {u"22%"_qs, u"7%"_qs, u"3%"_qs, u"0%"_qs, u"ZW"_qs, u"NP"_qs};
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(FiscalSlotCaption(slot), captions.at(slot)) << slot;
        EXPECT_EQ(VatRateOfFiscalSlot(slot), Codes({22, 7, 3, 0, kVatExempt, kVatNotSubject}).at(slot)) << slot;
    }
    EXPECT_EQ(FiscalSlotCaption(6), QString());
    EXPECT_FALSE(VatRateOfFiscalSlot(-1).has_value());
}

// Whatever text shows a rate of the table, typing that text back gives the
// rate: a name the reader does not know would turn a line's rate into an
// error or, read leniently, into another rate.
TEST(VatRates, EveryRateReadsBackFromEachTextThatShowsIt)
{
    for (const TVatRateRow &row : VatRates()) {
        for (const QString &shown : {VatRateText(row.Code), VatRateCellText(row.Code), VatRateListText(row.Code),
                                     VatRateShortText(row.Code)}) {
            EXPECT_EQ(ReadVatRateText(shown), row.Code) << Text(row.Code).toStdString() << " " << shown.toStdString();
            EXPECT_EQ(ReadVatRateText(shown.toUpper()), row.Code) << shown.toStdString();
            EXPECT_EQ(VatRateFromText(shown), row.Code) << shown.toStdString();
            EXPECT_EQ(CheckedVatRateText(shown), row.Code) << shown.toStdString();
        }
        EXPECT_EQ(FindVatRate(row.Code), &row);
        if (row.Name) {
            EXPECT_EQ(VatRateText(row.Code), QString::fromUtf16(row.Name));
        }
    }
    // A text that neither spells a rate nor holds the words of one is no
    // rate: refused, never taken for the basic rate.
    for (const char16_t *other : {u"marża.", u"np..", u"z w", u"7 proc."}) {
        EXPECT_FALSE(ReadVatRateText(other).has_value()) << QString::fromUtf16(other).toStdString();
        EXPECT_THROW(VatRateFromText(other), EConvertError) << QString::fromUtf16(other).toStdString();
    }
    EXPECT_EQ(FindVatRate(Money::FromInteger(8)), nullptr);
}

} // namespace
