// The booking order and the internal receipt.
#include "support/PrintTestSupport.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"

#include "core/Settings.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "app/NewDocRegistry.h"
#include "support/DataFixture.h"
#include "taxes/NowePolecenieKsiegowania.h"
#include "taxes/NowyDowodWewnetrzny.h"
#include "taxes/TaxesParts.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/EditGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

class BookingDocuments : public TPrintTest {
protected:
    BookingDocuments()
    {
        user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Pracownia Stron");
        user->Dane.Imie = QStringLiteral("Jan");
        user->Dane.Nazwisko = QStringLiteral("Nowak");
        user->Dane.Miasto = QStringLiteral("Opole");
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        auto *contractor = new tVqxItem;
        contractor->Dane.Firma = QStringLiteral("Klient");
        ContractorsList()->Add(contractor);
        ContractorsList()->SetCurrent(contractor);
    }
    ~BookingDocuments() override { UnregisterNewDocumentForms(); }

    // The printer dialog answered with "Plik PDF" into the file.
    void ExpectPdf(const QString &pdf)
    {
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                        [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
        seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
    }
    static QString AllText() { return Texts(0).join(u'\n'); }

    tVqxItem *user = nullptr;
    TScriptedDialogSeam seam;
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::PartyLists,
                              .Parts = RegisterTaxesParts,
                              .Folder = QStringLiteral("program/dane/Firma/"),
                              .ResetOptions = false}};
};

TEST_F(BookingDocuments, AmountCellsAndTheTotalOfColumnFive)
{
    std::unique_ptr<TeNowePolecenieKsiegowania> f(CreateForm<TeNowePolecenieKsiegowania>());
    f->show();
    TVqxEditGrid &sg = *f->sg;
    const struct {
        const char *typed;
        bool accepted;
        const char16_t *shown;
    } cases[] = {{"12,5", true, u"12,50 zł"}, {"0", false, u"12,50 zł"},
                 {"0,00 zł", false, u"12,50 zł"}, {"1.000,5", true, u"1.000,50 zł"}, {"2.5", true, u"2,50 zł"}, {"", true, u""}};
    for (const auto &c : cases) {
        EXPECT_EQ(sg.TypeCell(1, 5, QString::fromUtf8(c.typed)), c.accepted) << c.typed;
        EXPECT_EQ(sg.Text(1, 5), QString::fromUtf16(c.shown)) << c.typed;
    }
    EXPECT_TRUE(sg.TypeCell(1, 2, QStringLiteral("0"))) << "only the amount columns are checked";
    sg.TypeCell(1, 5, QStringLiteral("10"));
    sg.TypeCell(3, 5, QStringLiteral("2,50"));
    sg.TypeCell(3, 6, QStringLiteral("99"));
    EXPECT_EQ(sg.Text(3, 6), QStringLiteral("99,00 zł"));
    EXPECT_EQ(sg.CellAlignment(3, 6), Qt::AlignRight);
    f->sgClick();
    const int last = f->LastRow();
    EXPECT_EQ(sg.Text(last, 2), QStringLiteral("RAZEM"));
    EXPECT_EQ(sg.Text(last, 5), QStringLiteral("12,50 zł")) << "column 6 is not summed";
    EXPECT_EQ(sg.Text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(sg.Text(2, 0), QString()) << "an empty line gets no number";
    EXPECT_EQ(sg.Text(3, 0), QStringLiteral("2"));
    EXPECT_EQ(sg.Text(last, 0), QStringLiteral("2"));
    EXPECT_EQ(f->Count(), 2);
    EXPECT_FALSE(sg.CanEditCell(last, 5)) << "the totals row";
    EXPECT_FALSE(sg.CanEditCell(1, 0)) << "the ordinal numbers";
}

TEST_F(BookingDocuments, TheBookingOrderRefusesInOrder)
{
    std::unique_ptr<TeNowePolecenieKsiegowania> f(CreateForm<TeNowePolecenieKsiegowania>());
    f->show();
    EXPECT_EQ(f->eDataWystawienia->Date(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(f->eZaksiegowacPodData->Date(), EncodeDate(2007, 6, 14));
    f->eDataWystawienia->clear();
    f->eZaksiegowacPodData->clear();
    // Everything missing; each step mends the cause named last.
    using TStep = std::function<void()>;
    const struct {
        const char16_t *message;
        TStep mend;
    } steps[] = {
        {u"Podaj datę wystawienia!", [&] { f->eDataWystawienia->SetDate(EncodeDate(2007, 6, 14)); }},
        {u"Podaj datę księgowania!", [&] { f->eZaksiegowacPodData->SetDate(EncodeDate(2007, 6, 30)); }},
        {u"Podaj przynajmniej jedną pozycję!", [&] { f->sg->TypeCell(4, 2, QStringLiteral("zakup")); }},
        {u"Podaj numer polecenia księgowania!", [&] { f->eNumer->setText(QStringLiteral("1")); }},
    };
    for (const auto &step : steps) {
        EXPECT_EQ(ErrorTextOf([&] { f->vqxColorButton2Click(); }), QString::fromUtf16(step.message));
        EXPECT_EQ(f->ModalResult(), mrNone);
        step.mend();
    }
    EXPECT_EQ(f->Count(), 1) << "the line typed without a click was counted";
    ExpectPdf(tmp.Root() + QStringLiteral("pk1.pdf"));
    f->vqxColorButton2Click();
    EXPECT_EQ(f->ModalResult(), mrOk);
}

TEST_F(BookingDocuments, LinesTypedWithoutAClickPrintWithTheirTotal)
{
    const QString pdf = tmp.Root() + QStringLiteral("pk.pdf");
    seam.ExpectForm(QStringLiteral("TeNowePolecenieKsiegowania"), [&](TVqxForm &form) {
        auto &f = static_cast<TeNowePolecenieKsiegowania &>(form);
        f.eNumer->setText(QStringLiteral("PK/7/2007"));
        f.eUwagi->setText(QStringLiteral("przeksięgowanie"));
        f.sg->TypeCell(1, 2, QStringLiteral("Zakup papieru"));
        f.sg->TypeCell(1, 3, QStringLiteral("401"));
        f.sg->TypeCell(1, 5, QStringLiteral("20"));
        f.sgClick();
        // Typed after the last click: still printed and totalled.
        f.sg->TypeCell(2, 2, QStringLiteral("Opłata"));
        f.sg->TypeCell(2, 5, QStringLiteral("2,5"));
        ExpectPdf(pdf);
        PressButton(form, QStringLiteral("vqxColorButton2"));
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    EXPECT_TRUE(OpenNewDocument(29));
    ASSERT_TRUE(seam.AllAnswered());
    const QStringList rows = TwoCopyRows();
    ASSERT_GE(rows.size(), 3);
    EXPECT_TRUE(rows.at(2).contains(QStringLiteral(u"Opłata")));
    EXPECT_TRUE(rows.last().contains(QStringLiteral("RAZEM")));
    EXPECT_TRUE(rows.last().contains(QStringLiteral(u"22,50 zł"))) << rows.last().toStdString();
    const QString page = AllText();
    for (const char16_t *text : {u"PK/7/2007", u"RAZEM", u"22,50", u"Zakup papieru", u"Opłata", u"przeksięgowanie"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(text))) << QString::fromUtf16(text).toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral("PK/7/2007")));
        EXPECT_TRUE(text.contains(QStringLiteral("22,50")));
    }
}

// An amount typed into a line as the table types it: the cell shows the
// amount taken, or the entry is refused naming the row, the column and the
// text, the cell keeping what it held (never put back without a word).
TEST_F(BookingDocuments, ATypedAmountIsShownAsTakenOrRefusedByName)
{
    std::unique_ptr<TeNowePolecenieKsiegowania> form(CreateForm<TeNowePolecenieKsiegowania>());
    TeNowePolecenieKsiegowania &f = *form;
    f.show();
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Cell);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        f.sg->TypeCell(1, 5, QStringLiteral("20"));
        const QString error = ErrorTextOf([&] { f.sg->TypeCell(1, 5, text); });
        if (n.Value) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(f.sg->Text(1, 5), MoneyToText(TypedNumberValue(n)));
            continue;
        }
        EXPECT_EQ(error, QStringLiteral("Wiersz 1: ") + TypedNumberRefusalPart(n, QStringLiteral("Kwota")));
        EXPECT_EQ(f.sg->Text(1, 5), QStringLiteral("20,00 zł"));
    }
}

TEST_F(BookingDocuments, ReceiptsPrintedInARowGetConsecutiveNumbers)
{
    std::unique_ptr<TeNowyDowodWewnetrzny> f(CreateForm<TeNowyDowodWewnetrzny>());
    f->show();
    EXPECT_EQ(f->eNumerPo->text(), QStringLiteral("/2007"));
    EXPECT_EQ(f->eDWdataWystawienia->Date(), EncodeDate(2007, 6, 14));
    EXPECT_EQ(f->eDWdataWydatku->Date(), EncodeDate(2007, 6, 14));

    // The refusals, in their order.
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujDWClick(); }), QStringLiteral(u"Musisz podać tytuł wydatku!"));
    f->eDWtytulWydatku->setText(QStringLiteral("Przejazd taksówką"));
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujDWClick(); }), QStringLiteral(u"Musisz podać kwotę wydatku!"));
    f->eDWkwotaWydatku->SetValue(StrToMoney(u"35,20"));
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujDWClick(); }), QStringLiteral(u"Wybierz kolumnę księgi!"));
    f->eDWkolumnaKsiegi->setCurrentIndex(4);
    user->Dane.Nazwisko.clear();
    EXPECT_EQ(ErrorTextOf([&] { f->bDrukujDWClick(); }),
              QStringLiteral(u"Musisz podać imię i nazwisko osoby dokonującej wydatku!\r\nWprowadź ją do danych "
                             u"użytkownika."));
    user->Dane.Nazwisko = QStringLiteral("Nowak");

    f->eNumer->setText(QStringLiteral("1"));
    // A cancelled printer dialog prints nothing and keeps the number.
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    PressButton(*f, QStringLiteral("bDrukujDW"));
    EXPECT_EQ(f->eNumer->text(), QStringLiteral("1"));

    for (const char *number : {"1/2007", "2/2007"}) {
        const QString pdf = tmp.Root() + QString::fromLatin1(number).replace(u'/', u'_') + QStringLiteral(".pdf");
        ExpectPdf(pdf);
        f->bDrukujDWClick();
        const QString page = AllText();
        EXPECT_TRUE(page.contains(QStringLiteral(u"Dowód wewnętrzny nr ") + QString::fromLatin1(number)))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("35,20 zł")));
        EXPECT_TRUE(page.contains(QStringLiteral(u"14: pozostałe wydatki")));
        const QString text = PdfText(pdf);
        if (!text.isEmpty()) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(number)));
        }
    }
    EXPECT_EQ(f->eNumer->text(), QStringLiteral("3"));
}

TEST_F(BookingDocuments, TheNewDocumentEntriesOpenTheDialogs)
{
    seam.ExpectForm(QStringLiteral("TeNowyDowodWewnetrzny"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bZamknij")); });
    EXPECT_FALSE(OpenNewDocument(4));
    seam.ExpectForm(QStringLiteral("TeNowePolecenieKsiegowania"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(OpenNewDocument(29));
}

} // namespace
