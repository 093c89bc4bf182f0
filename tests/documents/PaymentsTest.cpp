// What a document knows of its payments, and the follow-up documents it asks
// the payments folder for.
#include "DocumentTestSupport.h"

#include "core/Dates.h"
#include "documents/DocumentsParts.h"

namespace {

class PaymentsTest : public DocumentTest {
protected:
    PaymentsTest()
    {
        m_doc.SetVatInvoice(true);
        m_doc.SetNumber(QStringLiteral("FV/9/2007"));
        m_doc.SetIssueDate(EncodeDate(2007, 6, 1));
        m_doc.DaneFirmy.Edit().Nazwa = QStringLiteral("Firma");
        m_doc.DaneKontrahenta.Edit().Nazwa = QStringLiteral("Klient");
        // A VAT rate of 0 keeps the gross at 100, so the open amounts can be worked out at sight.
        AddLine(m_doc, "1", "100", 0);
    }
    void Pay(const char *amount)
    {
        // release() gives the payment up to the document's list, which is responsible for it from
        // then on.
        m_doc.Wplaty().Add(NewWplata(QStringLiteral("w"), Zl(amount), Today(), false, false, true).release());
    }
    TFaktura m_doc;
};

TEST_F(PaymentsTest, RemainderText)
{
    // With nothing paid the text is empty although the whole 100 is open. It appears after a part
    // payment, 100 - 30 = 70, and goes away again once the rest is paid.
    EXPECT_EQ(m_doc.GetRemainingText(), QString());
    Pay("30");
    EXPECT_EQ(m_doc.GetRemaining(), Zl("70"));
    EXPECT_EQ(m_doc.GetRemainingText(), QStringLiteral(u"pozostaje do zapłaty: 70,00 zł"));
    Pay("70");
    EXPECT_EQ(m_doc.GetRemainingText(), QString());
}

TEST_F(PaymentsTest, StatusByPaidFlagAndDueDate)
{
    EXPECT_EQ(m_doc.GetPaymentStatusHtml(), QStringLiteral("bez terminu"));
    EXPECT_FALSE(m_doc.IsOverdue());
    m_doc.SetDueDate(Today() - 1);
    EXPECT_EQ(m_doc.GetPaymentStatusHtml(), QStringLiteral("<b><font color=\"clRed\">ZALEGA! od 13-06-2007</font></b>"));
    EXPECT_TRUE(m_doc.IsOverdue());
    // The due day itself still counts as in time; the document is overdue from the day after.
    m_doc.SetDueDate(Today());
    EXPECT_EQ(m_doc.GetPaymentStatusHtml(), QStringLiteral("termin do 14-06-2007"));
    EXPECT_FALSE(m_doc.IsOverdue());
    // The paid flag decides before the due date and no payment has to be recorded: this invoice
    // has none, yet it shows as settled on its payment date.
    m_doc.SetPaid(true);
    m_doc.SetPaymentDate(EncodeDate(2007, 6, 10));
    EXPECT_EQ(m_doc.GetPaymentStatusHtml(), QStringLiteral("rozliczona 10-06-2007"));
    TParagon empty;
    EXPECT_EQ(empty.GetPaymentStatusHtml(), QStringLiteral("-"));
}

TEST_F(PaymentsTest, SettleRemainingPresetsTheOpenAmount)
{
    Pay("30");
    TScriptedUiHooks ui;
    TInputBoxRequest asked;
    // The script copies the request and leaves the result alone, so the amount proposed in the box
    // is the one that goes on to the transfer.
    ui.ExpectInputBox([&](const TInputBoxRequest &r, TInputBoxResult &) { asked = r; }, QStringLiteral("Drukuj przelew"));
    QList<Money> amounts;
    DocumentsServices().NewPrzelew.Register([&](int, const TDane &, const TDane &, bool, bool, bool, bool, Money amount,
                                       TDateTime, const QString &) -> tVqxObject * {
        amounts << amount;
        // No transfer comes back, which makes SettleRemaining return false; the amount has been
        // recorded by then.
        return nullptr;
    });
    EXPECT_FALSE(m_doc.SettleRemaining());
    EXPECT_EQ(Money::FromUnits(asked.Amount[0]), Zl("70"));
    EXPECT_EQ(asked.Text[0], m_doc.GetCaptionWithDue());
    EXPECT_EQ(amounts, QList<Money>({Zl("70")}));
}

// The payer depends on the document's direction: for a purchase the own company pays the supplier,
// for a sale the customer pays.
TEST_F(PaymentsTest, TransferPayerByDirection)
{
    TDane payer, recipient;
    int printed = 0;
    static TTowaryItem transfer; // stands for the transfer the payments folder makes
    DocumentsServices().NewPrzelew.Register([&](int formKind, const TDane &from, const TDane &to, bool, bool, bool, bool,
                                       Money, TDateTime, const QString &) -> tVqxObject * {
        EXPECT_EQ(formKind, 26);
        payer = from;
        recipient = to;
        return &transfer;
    });
    DocumentsServices().PrintStandardForm.Register([&](tVqxObject *t) {
        // The object is never filled in; what counts is that printing receives the very pointer
        // the first service returned.
        EXPECT_EQ(t, &transfer);
        ++printed;
        return true;
    });
    TFakturaZakupowa purchase;
    purchase.DaneFirmy.Edit().Nazwa = QStringLiteral("Firma");
    purchase.DaneKontrahenta.Edit().Nazwa = QStringLiteral("Dostawca");
    EXPECT_TRUE(purchase.CreatePrzelew(QString(), false, false, Zl("10")));
    EXPECT_EQ(payer.Nazwa, QStringLiteral("Firma"));
    EXPECT_EQ(recipient.Nazwa, QStringLiteral("Dostawca"));
    // A zero amount does not stop a transfer, whereas CreateKP in the next test returns false for
    // one.
    EXPECT_TRUE(m_doc.CreatePrzelew(QString(), false, false, Money()));
    EXPECT_EQ(payer.Nazwa, QStringLiteral("Klient"));
    EXPECT_EQ(printed, 2);
}

TEST_F(PaymentsTest, CashDocumentsOnlyForTheirSide)
{
    // A sales invoice takes money in, so a cash payment out is refused quietly, before any service
    // is needed. CreateKP suits the document and gets as far as the service, which is not
    // registered, hence the error.
    EXPECT_FALSE(m_doc.CreateKW(Zl("10")));
    try {
        m_doc.CreateKP(Zl("10"));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Ta część programu jest niedostępna: kasa.")));
    }
    // The amount is checked before the service: a zero amount gives false, not the error seen
    // above.
    EXPECT_FALSE(m_doc.CreateKP(Money()));
    try {
        m_doc.CreatePrzelew(QString(), false, false, Money());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(u"Ta część programu jest niedostępna: przelewy.")));
    }
}

} // namespace
