// The stored form of documents and of the small documents, the repairs of
// older records, the stream classes, the lists made at start-up with the
// moves of the retired files, and the goods lists of the choosers.
#include "DocumentTestSupport.h"
#include "data/DataTestSupport.h"

#include "core/Dates.h"
#include "core/ErrorLog.h"
#include "data/VqxStream.h"
#include "documents/SmallDocuments.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Builds a filled-in party from one name, so two calls with the same name give equal values. The
// ID is the first three letters in upper case, so "Sprzedawca" gets "SPR". Telefon is left empty,
// and the sharing checks further down rely on that.
TDane Party(const QString &name)
{
    TDane d;
    d.ID = name.left(3).toUpper();
    d.Nazwa = name;
    d.Zwrot = QStringLiteral("Pan");
    d.Imie = QStringLiteral("Jan");
    d.Nazwisko = QStringLiteral("Kowalski");
    d.Firma = name;
    d.Adres = QStringLiteral("Polna 1");
    d.AdresWysylki = d.Adres;
    d.Kod = QStringLiteral("00-950");
    d.KodWysylki = d.Kod;
    d.Miasto = QStringLiteral("Warszawa");
    d.MiastoWysylki = d.Miasto;
    d.NIP = QStringLiteral("5260001246");
    return d;
}

// Fixture for the tests that write lists or single documents and read them back. The tests share
// the path helper and one set of three invoices whose totals are known.
class StorageTest : public DocumentTest {
protected:
    // The kind is a position in DataFileNames() and must lie within it, as at() does not accept an
    // index outside the list. The tests use 7 for the invoices file and 34 for the retired export
    // file.
    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }

    // Three documents: a net VAT invoice with a payment, a gross euro
    // invoice, a correction.
    void FillInvoices(tVqxList &list)
    {
        // The documents are made with new and handed to the list by pointer. Nothing here deletes
        // them, and the order of adding decides the positions and register keys the tests expect.
        auto *vat = new TFaktura;
        vat->SetNumber(QStringLiteral("FV/1/2007"));
        vat->SetPaymentForm(QStringLiteral(u"przelew"));
        vat->SetVatInvoice(true);
        vat->SetIssueDate(EncodeDate(2007, 6, 1));
        vat->SetDueDate(EncodeDate(2007, 6, 15));
        vat->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        vat->DaneKontrahenta = Party(QStringLiteral(u"Nabywca Łódź"));
        AddLine(*vat, "3", "33,33", 22, QStringLiteral(u"Śruba stalowa"))->SetCode(QStringLiteral("SRUSTA"));
        AddLine(*vat, "1", "10", 7, QStringLiteral(u"Usługa"))->SetCode(QStringLiteral("USL"));
        vat->Wplaty().Add(NewWplata(QStringLiteral("zaliczka"), Zl("50"), EncodeDate(2007, 6, 2), false, false, true)
                              .release());
        list.Add(vat);

        auto *euro = new TFaktura;
        euro->SetNumber(QStringLiteral("FV/2/2007"));
        euro->SetVatInvoice(true);
        euro->SetGrossPrices(true);
        euro->SetCurrencyIndex(1);
        // The rate has four decimal places, so reading it back unchanged also shows that it was
        // not cut to two places like an amount of money.
        euro->SetExchangeRate(Zl("3,8765"));
        euro->SetIssueDate(EncodeDate(2007, 6, 3));
        euro->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        euro->DaneKontrahenta = Party(QStringLiteral("Kunde GmbH"));
        AddLine(*euro, "2", "122", 22, QStringLiteral("Maszyna"))->SetCode(QStringLiteral("MAS"));
        list.Add(euro);

        auto *correction = new TFaktura;
        correction->SetNumber(QStringLiteral("KOR/1/2007"));
        correction->SetCorrectionTitle(QStringLiteral(u"Zwrot części towaru"));
        correction->SetVatInvoice(true);
        correction->SetCorrection(true);
        correction->SetIssueDate(EncodeDate(2007, 6, 10));
        correction->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        correction->DaneKontrahenta = Party(QStringLiteral(u"Nabywca Łódź"));
        // A correction line holds the state after in its plain fields and the state before in the
        // "Before" fields. Here the quantity goes from 5 to 3 at an unchanged price of 10 and a
        // rate of 22, so the line is worth minus 2 pieces.
        TTowaryItem *line = AddLine(*correction, "3", "10", 22, QStringLiteral("Towar"));
        line->SetCode(QStringLiteral("TOW"));
        line->SetPriceBefore(Zl("10"));
        line->SetVatRateBefore(Zl("22"));
        line->SetQuantityBefore(Zl("5"));
        list.Add(correction);
    }
};

// The invoices list holds more than 32,767 documents: saved in the 32-bit
// form and read back whole.
TEST_F(StorageTest, InvoicesListOfMoreThan32767DocumentsIsSavedAndReadBack)
{
    // A signed 16-bit count would turn 40000 into -25536, so a list of this size cannot come back
    // whole through the narrow form.
    const int count = 40000;
    StartDocumentLists();
    for (int i = 1; i <= count; ++i) {
        auto *doc = new TFaktura;
        doc->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        InvoicesList()->Add(doc);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    // Freeing and starting the lists again drops the documents from memory, so what is checked
    // below comes from the file. The list has to be fetched anew afterwards, as references taken
    // before the restart are no longer good.
    FreeDocumentLists();
    StartDocumentLists();
    tVqxList &list = *InvoicesList();
    // The count is asserted first because the loop dereferences each item. Position i holds number
    // i + 1, as the numbering above started at 1.
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(dynamic_cast<TFaktura *>(list.GetItem(i))->Number(), QStringLiteral("FV/%1/2007").arg(i + 1));
}

TEST_F(StorageTest, InvoicesListIsReadBackFieldForFieldAndRewrittenByteForByte)
{
    StartDocumentLists();
    FillInvoices(*InvoicesList());
    ASSERT_TRUE(InvoicesList()->Save());
    // These bytes are kept for two comparisons: with the golden file now, and with the file
    // written again after the list has been read back.
    const QByteArray saved = TTempProgramFolder::ReadFile(PathOf(7));
    ExpectGolden(QStringLiteral("Faktury.dat"), saved, u"documents");

    FreeDocumentLists();
    StartDocumentLists();
    tVqxList &list = *InvoicesList();
    ASSERT_EQ(list.Count(), 3);
    auto *vat = dynamic_cast<TFaktura *>(list.GetItem(0));
    auto *euro = dynamic_cast<TFaktura *>(list.GetItem(1));
    auto *correction = dynamic_cast<TFaktura *>(list.GetItem(2));
    // dynamic_cast gives null for an object of another class, so this stops the test before the
    // pointers are used.
    ASSERT_TRUE(vat && euro && correction);
    // Each got its key as it was added, in the order made.
    EXPECT_EQ(vat->RegisterKey(), 1);
    EXPECT_EQ(euro->RegisterKey(), 2);
    EXPECT_EQ(correction->RegisterKey(), 3);
    EXPECT_EQ(vat->Number(), QStringLiteral("FV/1/2007"));
    EXPECT_EQ(vat->DaneKontrahenta, Party(QStringLiteral(u"Nabywca Łódź")));
    EXPECT_EQ(vat->DaneFirmy, Party(QStringLiteral("Sprzedawca")));
    ASSERT_EQ(vat->LineCount(), 2);
    EXPECT_EQ(vat->Line(0)->Name(), QStringLiteral(u"Śruba stalowa"));
    // The net lines are 3 x 33,33 = 99,99 and 10,00. VAT at 22% is 22,00 after rounding and at 7%
    // is 0,70, so the gross is 121,99 + 10,70 = 132,69.
    EXPECT_EQ(vat->GetGrossTotal(), Zl("132,69"));
    EXPECT_TRUE(vat->PaymentsStored());
    EXPECT_EQ(vat->GetPaidAmount(), Zl("50"));
    EXPECT_EQ(vat->GetPaymentsText(), QStringLiteral("2-06-2007: 50,00 zł"));
    EXPECT_FALSE(euro->PaymentsStored());
    EXPECT_EQ(euro->Wplaty().RawCount(), 0);
    // The prices are gross and in the currency already, so the total is simply 2 x 122 = 244, with
    // neither VAT added nor the exchange rate applied.
    EXPECT_EQ(euro->GetGrossTotalInCurrency(), Zl("244"));
    EXPECT_EQ(euro->GetExchangeRate().Rate, Zl("3,8765"));
    // The difference is (3 - 5) x 10 = -20,00 net and -4,40 VAT, together -24,40. The total of a
    // correction is the change, not the new value.
    EXPECT_EQ(correction->GetGrossTotal(), Zl("-24,40"));
    EXPECT_EQ(correction->CorrectionTitle(), QStringLiteral(u"Zwrot części towaru"));
    EXPECT_FALSE(list.NeedsSave());

    // Reading left the list with nothing to save, as just checked. Marking it modified gives
    // Save() a reason to write, so the comparison below is about a file made from the documents
    // read and not the one left from before.
    list.MarkModified();
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(TTempProgramFolder::ReadFile(PathOf(7)), saved);

    // Equal parties of the file are one body in memory; a change made
    // through one document reaches no other.
    EXPECT_TRUE(vat->DaneFirmy.SharesBodyWith(euro->DaneFirmy));
    EXPECT_TRUE(vat->DaneFirmy.SharesBodyWith(correction->DaneFirmy));
    EXPECT_TRUE(vat->DaneKontrahenta.SharesBodyWith(correction->DaneKontrahenta));
    // Edit() is the way to a party that may be changed. It has to part this document from the
    // shared body first, or the telephone number would turn up in the other two invoices as well.
    euro->DaneFirmy.Edit().Telefon = QStringLiteral("22 123 45 67");
    EXPECT_EQ(euro->DaneFirmy->Telefon, QStringLiteral("22 123 45 67"));
    EXPECT_TRUE(vat->DaneFirmy->Telefon.isEmpty());
    EXPECT_TRUE(correction->DaneFirmy->Telefon.isEmpty());
    // The buyer is taken by value before the correction's party is edited, so the later
    // comparisons are with the state before the change and not with a body that could have changed
    // too.
    const TDane buyer = vat->DaneKontrahenta;
    correction->DaneKontrahenta.Edit().Miasto = QStringLiteral("Radom");
    EXPECT_EQ(vat->DaneKontrahenta, buyer);
    EXPECT_EQ(correction->DaneKontrahenta->Miasto, QStringLiteral("Radom"));
    // Nor does a change of a copied document reach the original.
    TFaktura copy;
    // The copy is then changed in its own fields, in its party and in a line. These are held in
    // different ways, so a copy that shared just one of them with the original would be caught
    // below.
    copy.CopyDataFrom(vat);
    copy.SetIssueDate(EncodeDate(2008, 1, 2));
    copy.SetDiscount(Zl("5"));
    copy.DaneKontrahenta.Edit().Nazwa = QStringLiteral("Inny");
    copy.Line(0)->SetName(QStringLiteral("Inny towar"));
    EXPECT_NE(vat->IssueDate(), EncodeDate(2008, 1, 2));
    EXPECT_EQ(vat->Discount(), Money());
    EXPECT_EQ(vat->DaneKontrahenta, buyer);
    EXPECT_EQ(vat->Line(0)->Name(), QStringLiteral(u"Śruba stalowa"));
}

TEST_F(StorageTest, PaymentsPartOnlyWithPayments)
{
    TFaktura doc;
    doc.SetPaymentsStored(true); // stale: no payments any more
    AddLine(doc, "1", "10", 22);
    const QByteArray without = SavedBytes(doc);
    // Saving sets the flag from the payments really present: it was set to true by hand with none
    // in the document, and is false after the save. After a payment is added the next save turns
    // it to true.
    EXPECT_FALSE(doc.PaymentsStored());
    doc.Wplaty().Add(NewWplata(QStringLiteral("a"), Zl("1"), 0, true, false, false).release());
    const QByteArray with = SavedBytes(doc);
    EXPECT_TRUE(doc.PaymentsStored());
    EXPECT_GT(with.size(), without.size());
    tVqxStream in(with);
    TFaktura back;
    back.LoadFromStream(in);
    // Nothing may remain in the stream. If the reader and the writer disagreed on whether the
    // payments part is there, bytes would be left over or the read would run past the end.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back.Wplaty().RawCount(), 1);
}

TEST_F(StorageTest, OldRecordsGetTheirPayments)
{
    // Every record is worth 1000 gross, one line at rate 0. With 400 left to pay, 600 must have
    // been paid before, and a record marked as paid gets a second payment for the other 400. With
    // 0 left there is one payment of 1000 and no empty second one. With 1000 left and not paid
    // there is nothing to add.
    struct Case {
        const char *toPay;
        bool paid;
        QList<Money> payments;
    } cases[] = {
        {"400", false, {Zl("600")}},
        {"400", true, {Zl("600"), Zl("400")}},
        {"0", true, {Zl("1000")}},
        {"1000", false, {}},
    };
    for (const Case &c : cases) {
        TFaktura old;
        old.SetNumber(QStringLiteral("FV/7/2005"));
        old.SetPaymentForm(QStringLiteral(u"gotówka"));
        old.SetPaymentDate(EncodeDate(2005, 3, 1));
        old.SetOldAmountToPay(Zl(c.toPay));
        old.SetPaid(c.paid);
        AddLine(old, "1", "1000", 0);
        // The document is saved with its old amount and paid mark but without a single payment,
        // which is the state the repair looks for when the record is read.
        const QByteArray bytes = SavedBytes(old);
        tVqxStream in(bytes);
        TFaktura back;
        back.LoadFromStream(in);
        // This must hold before the loop, which takes the payments by position and casts them
        // without a check.
        ASSERT_EQ(back.Wplaty().RawCount(), c.payments.size()) << c.toPay << c.paid;
        for (int i = 0; i < c.payments.size(); ++i) {
            auto *w = static_cast<TWplata *>(back.Wplaty().RawItem(i));
            EXPECT_EQ(w->Amount(), c.payments[i]);
            EXPECT_EQ(w->Title(), QStringLiteral("[AUTO] ") + back.GetTitle());
            EXPECT_EQ(w->RowDate(), EncodeDate(2005, 3, 1));
            EXPECT_TRUE(w->Cash()); // cash by the form of payment
        }
        EXPECT_EQ(back.PaymentsStored(), !c.payments.isEmpty());
        // Once payments have been made from it the old amount is zero. In the last case no payment
        // took its place, so the 1000 still stands.
        EXPECT_EQ(back.OldAmountToPay(), c.payments.isEmpty() ? Zl(c.toPay) : Money());
    }
    const QByteArray log = TTempProgramFolder::ReadFile(ErrorLogFileName());
    // The log holds single-byte Polish text, where b3 is "ł" and ea is "ę". The literals are split
    // after an escape because a hex escape takes in all hex digits that follow, so the "e" of "em"
    // or the "a" of "at" would become part of it.
    EXPECT_TRUE(log.contains(" - Dopisa\xb3""em Wplaty 600,00 z\xb3")) << log.constData();
    EXPECT_TRUE(log.contains(" - Rozliczy\xb3""em zap\xb3""at\xea 400,00 z\xb3"));
}

TEST_F(StorageTest, WithoutVatEveryLineReadsAtNotSubject)
{
    TFaktura doc;
    doc.SetWithoutVat(true);
    // One line is saved with an ordinary rate and the other already at -2, so both the changed
    // line and the one that needs no change are covered.
    AddLine(doc, "1", "10", 22);
    AddLine(doc, "1", "10", -2);
    const QByteArray bytes = SavedBytes(doc);
    tVqxStream in(bytes);
    TFaktura back;
    back.LoadFromStream(in);
    for (qsizetype i = 0; i < back.LineCount(); ++i)
        EXPECT_EQ(back.Line(i)->VatRate(), Money::FromInteger(-2));
}

TEST_F(StorageTest, ClassesAreWrittenUnderTheirIds)
{
    // The ids are part of the stored form: a record starts with one, and the reader picks the
    // class to create by it. Changing a number here means that files written before no longer
    // match. Several are above 32767, so the type has to be unsigned.
    const std::pair<const TVqxClass *, quint16> ids[] = {
        {&TTowaryItem::Class, 4039},  {&TCustomFaktura::Class, 4046},  {&TFaktura::Class, 4047},
        {&TParagon::Class, 4048},     {&TDowodDostawy::Class, 4049},   {&TZamowienieDlaDostawcy::Class, 40249},
        {&TFakturaZakupowa::Class, 40248}, {&TWZtka::Class, 4168},     {&TPZtka::Class, 4169},
        {&TMMka::Class, 4167},        {&TRemanent::Class, 41691},      {&TFaEksport::Class, 14047},
        {&TFaVATKomis::Class, 14048}, {&TExFaktura::Class, 14059},     {&TFaVATmarza::Class, 14061},
        {&TNotaKorygujaca::Class, 11770}, {&TZamowienieOgolne::Class, 11771}, {&TRaportFiskalny::Class, 11773},
    };
    for (const auto &[cls, id] : ids) {
        // Each class is checked in three steps: the id leads to the class, a written record starts
        // with the id, and reading that record gives an object of the same class with no bytes
        // left over.
        const tVqxRecObject *entry = FindStreamClassById(id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->Class, cls) << id;
        std::unique_ptr<TVqxPersistent> object(cls->CreateBlank());
        const QByteArray record = RecordBytes(object.get());
        // The id is stored low byte first. For 4039, which is 0x0FC7, the record starts with C7
        // and then 0F.
        EXPECT_EQ(quint8(record[0]), id & 0xFF);
        EXPECT_EQ(quint8(record[1]), id >> 8);
        tVqxStream in(record);
        std::unique_ptr<TVqxPersistent> back = in.ReadObject(nullptr);
        ASSERT_TRUE(back) << id;
        EXPECT_EQ(&back->ClassType(), cls);
        EXPECT_EQ(in.Remaining(), 0) << id;
    }
    TFakturaZakupowa purchase;
    // The same order with the bytes written out: 40248 is 0x9D38, so 38 comes before 9D.
    EXPECT_EQ(RecordBytes(&purchase).left(2), Bytes({0x38, 0x9D}));
}

TEST_F(StorageTest, SmallDocumentsAndTheExtendedInvoiceKeepEveryField)
{
    TExFaktura ex;
    // The values differ from slot to slot and from one array to the next, so a skipped or shifted
    // slot shows. Slot 0 holds "0", 1, 200, 0 and 39000, and slot 30 holds "30", 31, 3200, 0 and
    // 39030.
    for (int i = 0; i < 31; ++i) {
        ex.Ex.Str[size_t(i)] = QString::number(i);
        ex.Ex.Int[size_t(i)] = i + 1;
        ex.Ex.Curr[size_t(i)] = (i + 2) * 100;
        ex.Ex.Bool[size_t(i)] = quint8(i % 2);
        ex.Ex.Date[size_t(i)] = 39000 + i;
    }
    AddLine(ex, "1", "5", 22);
    // RecordBytes includes the class id, so ReadObject can create the object by itself. The note
    // below goes through SavedBytes and LoadFromStream instead, where the caller has to supply an
    // object of the right class.
    tVqxStream in(RecordBytes(&ex));
    std::unique_ptr<TVqxPersistent> back = in.ReadObject(nullptr);
    auto *exBack = dynamic_cast<TExFaktura *>(back.get());
    ASSERT_TRUE(exBack);
    EXPECT_EQ(exBack->Ex.Str, ex.Ex.Str);
    EXPECT_EQ(exBack->Ex.Int, ex.Ex.Int);
    EXPECT_EQ(exBack->Ex.Curr, ex.Ex.Curr);
    EXPECT_EQ(exBack->Ex.Bool, ex.Ex.Bool);
    EXPECT_EQ(exBack->Ex.Date, ex.Ex.Date);
    EXPECT_EQ(exBack->LineCount(), 1);

    TNotaKorygujaca note;
    note.SetInvoiceNumber(QStringLiteral("FV/1/2007"));
    note.Dane = Party(QStringLiteral("Adresat"));
    tVqxStream noteIn(SavedBytes(note));
    TNotaKorygujaca noteBack;
    noteBack.LoadFromStream(noteIn);
    EXPECT_EQ(noteBack.Dane, note.Dane);
    EXPECT_TRUE(noteBack.OpisHtmlDoListy().contains(QStringLiteral("do faktury FV/1/2007")));
}

TEST_F(StorageTest, RetiredExportFileMovesIntoTheArchiveOnce)
{
    {
        tVqxList old;
        auto *doc = new TFaEksport;
        doc->SetNumber(QStringLiteral("EX/1/2005"));
        AddLine(*doc, "1", "100", 0);
        // The list is put together and written as a bare data image, without the start-up lists.
        // The file must be in place before StartDocumentLists(), as the move takes place there.
        old.AddRaw(doc);
        tVqxStream s;
        old.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury Eksportowe.dat"), s.TakeBytes());
    }
    {
        TScriptedUiHooks ui;
        // The expected message has to be registered before the lists start, because it is shown
        // during the start.
        ui.ExpectMessage(true, QStringLiteral(u"W tej wersji programu moduł Eksport nie jest już dostępny!"));
        StartDocumentLists();
        ASSERT_EQ(InvoiceArchiveList()->Count(), 1);
        auto *moved = dynamic_cast<TFaEksport *>(InvoiceArchiveList()->GetItem(0));
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->Number(), QStringLiteral("EX/1/2005"));
        EXPECT_EQ(moved->GetKindName(), QStringLiteral("Faktura VAT Eksport"));
    }
    // The retired file is not deleted but cut down to six bytes. QFileInfo gives size 0 for a file
    // that does not exist, so this also proves it is still there.
    EXPECT_EQ(QFileInfo(PathOf(34)).size(), 6);
    FreeDocumentLists();
    {
        TScriptedUiHooks quiet; // any message fails the test
        StartDocumentLists();
        // Still one document and not two: the archive was read from its own file, so the move had
        // been saved, and the emptied export file gave nothing more to move.
        EXPECT_EQ(InvoiceArchiveList()->Count(), 1);
    }
}

TEST_F(StorageTest, EmptyRetiredFarmProduceFileIsNotRead)
{
    m_home.WriteFile(QStringLiteral("dane/Firma/PlodyRolne.dat"), Bytes({0, 0, 0, 0, 0, 0}));
    TScriptedUiHooks quiet;
    StartDocumentLists();
    EXPECT_TRUE(FarmProduceList()->NotLoaded());
}

TEST_F(StorageTest, GoodsReadRepairOldDiscountsAndEmptyCodes)
{
    {
        tVqxList old;
        for (const char16_t *name : {u"Młotek", u"Młotek duży", u"Młotek"}) {
            auto *t = new TTowaryItem;
            t->SetName(QString::fromUtf16(name));
            old.AddRaw(t);
        }
        // The middle item already owns MLO, the code that the two others, both named "Młotek",
        // would be given. The old discount is put on the first item alone.
        static_cast<TTowaryItem *>(old.RawItem(1))->SetCode(QStringLiteral("MLO"));
        static_cast<TTowaryItem *>(old.RawItem(0))->SetOldDiscount(5);
        tVqxStream s;
        old.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/Towary.dat"), s.TakeBytes());
    }
    StartDocumentLists();
    tVqxList &goods = *WarehouseList(1);
    ASSERT_EQ(goods.Count(), 3);
    auto *first = static_cast<TTowaryItem *>(goods.GetItem(0));
    // The discount has moved from the old field to the new one, and the old field is cleared so
    // that the same value does not stand in both.
    EXPECT_EQ(first->Discount(), 5.0);
    EXPECT_EQ(first->OldDiscount(), 0);
    // MLO is taken by an item that comes later in the file, so the codes in use must be known
    // before the first one is made. The items without a code then get MLO1 and MLO2 in list order.
    EXPECT_EQ(first->Code(), QStringLiteral("MLO1"));
    EXPECT_EQ(static_cast<TTowaryItem *>(goods.GetItem(2))->Code(), QStringLiteral("MLO2"));
}

TEST_F(StorageTest, DocumentLinesWithoutCodesGetCodesFreeInWarehouseOne)
{
    // Writes the given objects as the image of one data file in the test's folder. The objects are
    // put into a list local to this function, so the callers do not use them again after the call.
    auto write = [this](const QString &name, std::initializer_list<TVqxPersistent *> items) {
        tVqxList list;
        for (TVqxPersistent *item : items)
            list.AddRaw(item);
        tVqxStream s;
        list.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/") + name, s.TakeBytes());
    };
    auto *goods = new TTowaryItem;
    goods->SetName(QStringLiteral("Inny"));
    goods->SetCode(QStringLiteral("MLO"));
    write(QStringLiteral("Towary.dat"), {goods});
    auto *first = new TFaktura;
    AddLine(*first, "1", "10", 22, QStringLiteral(u"Młotek"));
    AddLine(*first, "1", "10", 22, QStringLiteral(u"Młotek"));
    auto *second = new TFaktura;
    AddLine(*second, "1", "10", 22, QStringLiteral(u"Młotek"));
    write(QStringLiteral("Faktury.dat"), {first, second});

    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 2);
    auto *a = static_cast<TFaktura *>(InvoicesList()->GetItem(0));
    auto *b = static_cast<TFaktura *>(InvoicesList()->GetItem(1));
    // MLO belongs to another item in the warehouse, so numbering starts at MLO1. The second line
    // has the same name but still gets a code of its own, MLO2. The other document starts again at
    // MLO1, so made codes differ within a document but may repeat between documents.
    EXPECT_EQ(a->Line(0)->Code(), QStringLiteral("MLO1"));
    EXPECT_EQ(a->Line(1)->Code(), QStringLiteral("MLO2"));
    EXPECT_EQ(b->Line(0)->Code(), QStringLiteral("MLO1"));
    // The same code made for lines of two documents is one text in memory.
    EXPECT_TRUE(a->Line(0)->Code().isSharedWith(b->Line(0)->Code()));
}

TEST_F(StorageTest, ACodeMadeForLinesOfManyDocumentsIsOneTextAmongCodesMadeOnce)
{
    // Every document sells the same goods and goods of its own: the code
    // made for the same goods stays one text however many codes made once
    // come between.
    {
        tVqxList list;
        for (int i = 0; i < 3000; ++i) {
            auto *document = new TFaktura;
            AddLine(*document, "1", "10", 22, QStringLiteral(u"Młotek"));
            // The two numbers together are different for every i: 0 gives "100 100", 899 gives
            // "999 100", 900 gives "100 101" and 2999 gives "399 103". No document shares the name
            // of its second line with another.
            AddLine(*document, "1", "10", 22, QStringLiteral("%1 %2").arg(100 + i % 900).arg(100 + i / 900));
            list.AddRaw(document);
        }
        tVqxStream s;
        list.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury.dat"), s.TakeBytes());
    }
    StartDocumentLists();
    ASSERT_EQ(InvoicesList()->Count(), 3000);
    // Copying a QString shares its data, so this copy can stand for the text of the first document
    // in isSharedWith(). There is no goods file here to occupy MLO, so the code comes without a
    // number.
    const QString first = static_cast<TFaktura *>(InvoicesList()->GetItem(0))->Line(0)->Code();
    EXPECT_EQ(first, QStringLiteral("MLO"));
    // Equal codes held in separate memory are counted and reported once at the end, so a failure
    // tells how many there were instead of printing up to 2999 messages.
    int apart = 0;
    for (qsizetype i = 1; i < 3000; ++i) {
        auto *document = static_cast<TFaktura *>(InvoicesList()->GetItem(i));
        ASSERT_EQ(document->Line(0)->Code(), first);
        apart += document->Line(0)->Code().isSharedWith(first) ? 0 : 1;
    }
    EXPECT_EQ(apart, 0);
}

// Fixture for the chooser lists. It works on a goods list held in memory, so no data files or
// start-up lists are involved.
class GoodsListsTest : public DocumentTest {
protected:
    GoodsListsTest()
    {
        // The four items differ in what the choosers filter and print: stock or none, service or
        // goods, with and without a group or a producer. They are not in alphabetical order, so
        // sorting can be seen.
        add(u"Śruba", u"SRU", u"Złącza", u"Bosch", "5", false);
        add(u"Usługa montażu", u"MON", u"", u"", "0", true);
        add(u"Ćwiek", u"CWI", u"Złącza", u"", "0", false);
        add(u"Aparat", u"APA", u"Foto", u"Nikon", "2", false);
    }
    void add(const char16_t *name, const char16_t *code, const char16_t *group, const char16_t *producer,
             const char *stock, bool service)
    {
        auto *t = new TTowaryItem;
        t->SetName(QString::fromUtf16(name));
        t->SetUnit(QStringLiteral("szt."));
        t->SetCode(QString::fromUtf16(code));
        t->SetGroup(QString::fromUtf16(group));
        t->SetProducer(QString::fromUtf16(producer));
        // The three prices are the same for all items but differ from one another, so the price
        // printed in a text tells which of them was chosen.
        t->SetPrice(Zl("10"));
        t->SetPurchasePrice(Zl("7"));
        t->SetThirdPrice(Zl("9"));
        t->SetQuantity(Zl(stock));
        t->SetIsService(service);
        m_goods.AddRaw(t);
    }
    // Takes just the texts, in order, so that a whole list can be compared at once. The objects
    // behind the entries are checked separately.
    static QStringList Texts(const TStringsWithObjects &strings)
    {
        QStringList texts;
        for (const auto &s : strings)
            texts << s.Text;
        return texts;
    }
    tVqxList m_goods;
};

TEST_F(GoodsListsTest, ListTowaryKeepsWhatTheModeKeeps)
{
    TStringsWithObjects strings;
    // Mode 3 leaves the two items with stock, 5 and 2, in the order of the list.
    EXPECT_EQ(ListTowary(&m_goods, strings, 3, true), 2);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Śruba"), QStringLiteral("Aparat")}));
    EXPECT_EQ(ListTowary(&m_goods, strings, 2, true), 1);
    // The entry points to the very item of the goods list, here the service, and not to a copy.
    // That it is the first entry also shows that the call replaced the strings of the call before.
    EXPECT_EQ(strings[0].Object, m_goods.RawItem(1));
    EXPECT_EQ(ListTowary(&m_goods, strings, 4, true), 1);
}

TEST_F(GoodsListsTest, ListTowaryExLayouts)
{
    TStringsWithObjects strings;
    // All four items in the order of the list. Parts without a value are left out with their
    // separator, a service shows "(usługa)" in place of its stock, and a stock of zero is still
    // printed.
    ListTowaryEx(&m_goods, strings, 0, 0, 0, QString(), 4);
    EXPECT_EQ(Texts(strings),
              QStringList({QStringLiteral(u"Śruba: SRU  | 10,00 zł/szt. | 5 szt. | Złącza | Bosch"),
                           QStringLiteral(u"Usługa montażu: MON  | 10,00 zł/szt. |  (usługa)"),
                           QStringLiteral(u"Ćwiek: CWI  | 10,00 zł/szt. | 0 szt. | Złącza"),
                           QStringLiteral(u"Aparat: APA  | 10,00 zł/szt. | 2 szt. | Foto | Nikon")}));
    // Here the group leads and the list is sorted: "Foto" before "Złącza", and within "Złącza"
    // Ćwiek before Śruba although Śruba was added first. The service, which has no group, does not
    // appear.
    ListTowaryEx(&m_goods, strings, 0, 1, 0, QString(), 2);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Foto: [APA] Aparat  | 10,00 zł/szt. | 2 szt. | Nikon"),
                                           QStringLiteral(u"Złącza: [CWI] Ćwiek  | 10,00 zł/szt. | 0 szt."),
                                           QStringLiteral(u"Złącza: [SRU] Śruba  | 10,00 zł/szt. | 5 szt. | Bosch")}));
    // The search text is in small letters and still finds Aparat with the code APA, so case does
    // not matter. The price printed is now the third one, 9,00.
    ListTowaryEx(&m_goods, strings, 0, 1, 2, QStringLiteral("apa"), 0);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Aparat: APA  | 9,00 zł/szt. | 2 szt. | Foto | Nikon")}));
    // The one difference from the call above is the first number, 1 instead of 0, and it brings
    // the purchase price of 7,00 instead of the third price.
    ListTowaryEx(&m_goods, strings, 1, 1, 2, QStringLiteral("apa"), 0);
    EXPECT_TRUE(strings[0].Text.contains(QStringLiteral(u"7,00 zł/szt.")));
    // An index out of range becomes 0 on both sides: 5 does not go to the nearest valid warehouse
    // but back to the first.
    EXPECT_EQ(ClampWarehouseIndex(-1), 0);
    EXPECT_EQ(ClampWarehouseIndex(5), 0);
    EXPECT_EQ(ClampWarehouseIndex(3), 3);
}

} // namespace
