// The currency calculator on a small rate store: today's conversion at the
// current table, an earlier day at its table (a Sunday at the Friday's), the
// złoty unchanged, a missing rate named, and the clipboard text.
#include "CalculatorsTestSupport.h"
#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/ExchangeRates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "modules/KalkulatorWalutowy.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"

#include <QComboBox>
#include <memory>

namespace {

int RowOf(const char *code)
{
    for (int row = 1; row <= kLastCurrencyIndex; ++row)
        if (CurrencyDefinition(row).Kod == QLatin1String(code))
            return row;
    return -1;
}

class KalkulatorWalutowy : public CalculatorsTest {
protected:
    KalkulatorWalutowy()
    {
        FinishExchangeRates();
        // Friday 8 June 2007, then today as the current table.
        StoreTable(EncodeDate(2007, 6, 8), "3,0000", "4,0000", "110/A/NBP/2007");
        StoreTable(Today(), "2,8000", "3,8000", "114/A/NBP/2007");
        LoadLatestRates(); // every euro row reads the stored euro rate
        form.reset(CreateForm<TeKalkulatorWalutowy>());
    }
    ~KalkulatorWalutowy() override
    {
        form.reset();
        FinishExchangeRates();
    }
    static void StoreTable(TDateTime day, const char *usd, const char *eur, const char *name)
    {
        CurrentRates.Clear();
        CurrentRates.SetRate(RowOf("USD"), Zl(usd));
        CurrentRates.SetRate(35, Zl(eur));
        LatestRatesDate = day;
        PreviousRatesDate = 0;
        CurrentRatesTableName = QString::fromLatin1(name);
        ASSERT_TRUE(SaveCurrentRates());
    }
    static void Choose(QComboBox *chooser, const char *code)
    {
        const int item = chooser->findText(QString::fromUtf8(code) + QLatin1Char(':'), Qt::MatchStartsWith);
        ASSERT_GE(item, 0) << code;
        chooser->setCurrentIndex(item);
    }
    void Convert(const char *amount, const char *from, const char *to, TDateTime day)
    {
        Choose(form->luWalutaIn, from);
        Choose(form->luWalutaOut, to);
        form->eDataKursu->SetDate(day);
        form->ceIn->setText(QString::fromLatin1(amount));
    }
    QString Info() const { return form->lbInfo->Caption(); }

    std::unique_ptr<TeKalkulatorWalutowy> form;
};

} // namespace

TEST_F(KalkulatorWalutowy, TodayUsesTheCurrentTable)
{
    Convert("100,00", "USD", "EUR", Today());
    EXPECT_EQ(form->ceOut->text(), QStringLiteral("73,68"));
    EXPECT_EQ(Info(), QStringLiteral(u"Za <b>100,00 USD</b> otrzymasz <b><u>73,68 EUR.</b></u>"
                                     u"<br>Za 100,00 EUR zapłacisz 135,71 USD."));
    EXPECT_EQ(form->lbTabela->Caption(),
              QStringLiteral("tabela nr|114/A/NBP/2007\r\ndata waluty|") +
                  FormatDateFull(EncodeDate(2007, 6, 13)));

    form->bSchowekClick();
    EXPECT_EQ(ClipboardText(), HtmlToText(Info()) + QStringLiteral("\r\n") + form->lbTabela->Caption());
}

TEST_F(KalkulatorWalutowy, SundayTakesFridaysTableAndTheReverseLineTodays)
{
    Convert("100,00", "USD", "EUR", EncodeDate(2007, 6, 10));
    EXPECT_EQ(form->ceOut->text(), QStringLiteral("75,00"));
    EXPECT_TRUE(Info().endsWith(QStringLiteral(u"<br>Za 100,00 EUR zapłacisz 135,71 USD."))) << Info().toStdString();
    EXPECT_EQ(form->lbTabela->Caption(),
              QStringLiteral("tabela nr|110/A/NBP/2007\r\ndata waluty|") + FormatDateFull(EncodeDate(2007, 6, 8)));
    // Typing again on the same day gives the same answer.
    form->ceIn->setText(QStringLiteral("200"));
    EXPECT_EQ(form->ceOut->text(), QStringLiteral("150,00"));
}

TEST_F(KalkulatorWalutowy, ZlotyUnchangedAndAMissingRateNamed)
{
    Convert("123,45", "zł", "zł", EncodeDate(2003, 3, 3)); // a day without any table
    EXPECT_EQ(form->ceOut->text(), QStringLiteral("123,45"));
    EXPECT_TRUE(Info().startsWith(QStringLiteral(u"Za <b>123,45 zł</b>"))) << Info().toStdString();

    Convert("100,00", "USD", "GBP", Today());
    EXPECT_EQ(Info(), QStringLiteral("Brak kursu waluty GBP w tabeli."));
    EXPECT_EQ(form->ceOut->text(), QStringLiteral("0,00"));
    // The day's table lacks the currency even though the current one has it.
    Convert("100,00", "zł", "USD", EncodeDate(2003, 3, 3));
    EXPECT_EQ(Info(), QStringLiteral("Brak kursu waluty USD w tabeli."));
}
