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
        {TVatRateUse::DocumentLine, Codes({22, 7, 3, 0, kVatExempt, kVatNotSubject})},
        {TVatRateUse::MarginLine, Codes({22, 7, 3, 0, kVatExempt, kVatNotSubject, kVatMargin})},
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
    // "marża" only on a margin invoice's line: on any other line its VAT
    // would be 0 and the sale filed as exempt.
    for (TVatRateUse use : {TVatRateUse::DocumentLine, TVatRateUse::Goods, TVatRateUse::Commission})
        EXPECT_FALSE(VatRateCodes(use).contains(Money::FromInteger(kVatMargin))) << unsigned(use);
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
            EXPECT_EQ(VatRateFromText(shown, TVatRateUse::MarginLine), row.Code) << shown.toStdString();
            EXPECT_EQ(CheckedVatRateText(shown, TVatRateUse::MarginLine), row.Code) << shown.toStdString();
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

// Each place takes the rates its list offers and any percentage; a named
// rate it does not offer is refused naming the text, and every refusal
// names the rates that place takes.
TEST(VatRates, EachPlaceTakesTheRatesItOffersAndNamesThemWhenItRefuses)
{
    const QString plain = QStringLiteral(u"Wpisz procent (np. 22) albo zw. lub nie podl.");
    const struct {
        const char16_t *Text;
        TVatRateUse Use;
        int Code; // 1000: refused with Error
        QString Error;
    } cases[] = {
        {u"marża", TVatRateUse::MarginLine, kVatMargin, {}},
        {u"-", TVatRateUse::MarginLine, kVatMargin, {}},
        {u"marża", TVatRateUse::DocumentLine, 1000,
         u"„marża” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. "_qs + plain},
        {u"MARZA", TVatRateUse::Goods, 1000,
         u"„MARZA” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. "_qs + plain},
        {u"-", TVatRateUse::DocumentLine, 1000,
         u"„-” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. "_qs + plain},
        {u"-3%", TVatRateUse::Commission, 1000,
         u"„-3%” nie jest tu stawką VAT! Stawkę marża ma tylko pozycja faktury VAT marża. Wpisz procent (np. 22) "
         u"albo zw."_qs},
        {u"np", TVatRateUse::Commission, 1000, u"„np” nie jest tu stawką VAT! Wpisz procent (np. 22) albo zw."_qs},
        {u"nie podlega", TVatRateUse::DocumentLine, kVatNotSubject, {}},
        {u"zw", TVatRateUse::Commission, kVatExempt, {}},
        {u"8", TVatRateUse::Commission, 8, {}},
        {u"", TVatRateUse::Goods, 22, {}},
        {u"abc", TVatRateUse::DocumentLine, 1000, u"„abc” nie jest stawką VAT! "_qs + plain},
        {u"abc", TVatRateUse::MarginLine, 1000,
         u"„abc” nie jest stawką VAT! Wpisz procent (np. 22) albo zw., nie podl. lub marża."_qs},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString() + " in use " + std::to_string(unsigned(c.Use)));
        EXPECT_EQ(ReadVatRateCell(text, c.Use).has_value(), c.Code != 1000);
        if (c.Code != 1000) {
            EXPECT_EQ(CheckedVatRateText(text, c.Use), Money::FromInteger(c.Code));
            continue;
        }
        QString error;
        try {
            CheckedVatRateText(text, c.Use);
        } catch (const EConvertError &e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.Error);
    }
    // Without a use: a line of a document other than a margin invoice.
    EXPECT_FALSE(ReadVatRateCell(u"marża").has_value());
    EXPECT_THROW(VatRateFromText(u"marża"), EConvertError);
    EXPECT_EQ(ReadVatRateText(u"marża"), Money::FromInteger(kVatMargin)) << "the reader itself reads every rate";
}

} // namespace
