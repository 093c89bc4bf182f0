// The mail letters of the advance, margin and intra-EU invoice modules: each
// command sends its own letter about the selected document to its buyer.
#include "documents/ListModuleTestSupport.h"

#include "app/CommandRegistry.h"
#include "app/PrintTemplates.h"
#include "documents/Faktura.h"
#include "ui/VqxGrid.h"
#include "ui/VqxForm.h"

#include <QAction>

namespace {

// A letter command: its menu item and what the sent mail's subject holds.
struct TLetter {
    const char *Item;
    const char16_t *Subject;
};

const TLetter kCommonLetters[] = {
    {"Potwierdzamwieniemailem1", u"Potwierdzenie zamówienia"},
    {"Potwierdwystawieniefakturymailem1", u"- Potwierdzenie wystawienia"},
    {"Potwierdzapatmaile1", u"Potwierdzenie zapłaty"},
    {"WylijmailemfakturwformacieEMF1", u"- Potwierdzenie wystawienia"},
};
// The invoices module's letters the intra-EU module offers besides.
const TLetter kEuLetters[] = {
    {"Potwierdzeniewysykimailem2", u"Potwierdzenie wysyłki"},
};

class ModuleLetters : public ListModuleTest {
protected:
    ModuleLetters()
    {
        InstallProgramTemplates();
        // Mail cannot leave the machine here: the sent letters are recorded.
        ShellCommands().SendMail.Register([this](const QString &, const QString &address, const QString &subject,
                                                 const QString &, const QString &) {
            Sent << address + QStringLiteral(" | ") + subject;
            return true;
        });
    }
    ~ModuleLetters() override { ShellCommands().SendMail.Register(nullptr); }

    // The document of the module's kind, paid, for a buyer with a mail address.
    template <class T> T *Paid(const QString &number)
    {
        auto *d = new T;
        d->SetVatInvoice(true);
        d->SetPaid(true);
        d->SetNumber(number);
        d->SetIssueDate(Today());
        d->SetDueDate(Today() - 1);
        d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
        d->DaneKontrahenta.Edit().Nazwa = QStringLiteral("Odbiorca");
        d->DaneKontrahenta.Edit().Email = QStringLiteral("odbiorca@example.com");
        AddLine(*d, "1", "10", 22, QStringLiteral("Alfa"));
        InvoicesList()->Add(d);
        return d;
    }

    // Triggers each letter of the module on the document: every one asks
    // before it sends and sends its own letter to the buyer.
    template <class Letters> void SendEach(int module, TCustomFaktura *d, const Letters &letters)
    {
        OpenModule(module);
        TVqxForm *m = EmbeddedForm();
        ASSERT_NE(m, nullptr) << module;
        auto *sg = m->findChild<TVqxGrid *>(QStringLiteral("sg"));
        ASSERT_NE(sg, nullptr);
        const int row = RowOf(*sg, d);
        ASSERT_GE(row, 0) << d->Number().toStdString();
        for (const TLetter &letter : letters) {
            SCOPED_TRACE(letter.Item);
            sg->SelectRow(row);
            Sent.clear();
            auto *item = m->findChild<QAction *>(QString::fromLatin1(letter.Item));
            ASSERT_NE(item, nullptr);
            if (QString::fromLatin1(letter.Item) == u"Potwierdzapatmaile1")
                seam.ExpectMessage(true, QStringLiteral(u"Potwierdzić zapłątę mailem?"));
            seam.ExpectMessage(true, QStringLiteral(u"Czy wysłać mail do klienta?"));
            item->trigger();
            EXPECT_TRUE(seam.AllAnswered());
            ASSERT_EQ(Sent.size(), 1);
            EXPECT_TRUE(Sent[0].startsWith(QStringLiteral("odbiorca@example.com | "))) << Sent[0].toStdString();
            EXPECT_TRUE(Sent[0].contains(QString::fromUtf16(letter.Subject))) << Sent[0].toStdString();
        }
    }

    QStringList Sent;
};

TEST_F(ModuleLetters, EachMailLetterOfTheAdvanceMarginAndEuModulesReachesTheBuyer)
{
    auto *advance = Paid<TFaktura>(QStringLiteral("ZAL/1"));
    advance->SetAdvanceInvoice(true);
    SendEach(247, advance, kCommonLetters);
    SendEach(221, Paid<TFaVATmarza>(QStringLiteral("M/1")), kCommonLetters);
    auto *eu = Paid<TFaktura>(QStringLiteral("UE/1"));
    eu->SetEuDocument(true);
    SendEach(237, eu, kCommonLetters);
    SendEach(237, eu, kEuLetters);
}

} // namespace
