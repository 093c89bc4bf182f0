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

class StorageTest : public DocumentTest {
protected:
    QString PathOf(int kind) const { return CurrentIdentityFolder + DataFileNames().at(kind); }

    // Three documents: a net VAT invoice with a payment, a gross euro
    // invoice, a correction.
    void FillInvoices(tVqxList &list)
    {
        auto *vat = new TFaktura;
        vat->SetStr(0, QStringLiteral("FV/1/2007"));
        vat->SetStr(2, QStringLiteral(u"przelew"));
        vat->SetBool(0, true);
        vat->SetDate(0, EncodeDate(2007, 6, 1));
        vat->SetDate(2, EncodeDate(2007, 6, 15));
        vat->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        vat->DaneKontrahenta = Party(QStringLiteral(u"Nabywca Łódź"));
        AddLine(*vat, "3", "33,33", 22, QStringLiteral(u"Śruba stalowa"))->SetStr(4, QStringLiteral("SRUSTA"));
        AddLine(*vat, "1", "10", 7, QStringLiteral(u"Usługa"))->SetStr(4, QStringLiteral("USL"));
        vat->Wplaty().Add(NewWplata(QStringLiteral("zaliczka"), Zl("50"), EncodeDate(2007, 6, 2), false, false, true)
                              .release());
        list.Add(vat);

        auto *euro = new TFaktura;
        euro->SetStr(0, QStringLiteral("FV/2/2007"));
        euro->SetBool(0, true);
        euro->SetBool(7, true);
        euro->SetInt(1, 1);
        euro->SetCurr(6, Zl("3,8765"));
        euro->SetDate(0, EncodeDate(2007, 6, 3));
        euro->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        euro->DaneKontrahenta = Party(QStringLiteral("Kunde GmbH"));
        AddLine(*euro, "2", "122", 22, QStringLiteral("Maszyna"))->SetStr(4, QStringLiteral("MAS"));
        list.Add(euro);

        auto *correction = new TFaktura;
        correction->SetStr(0, QStringLiteral("KOR/1/2007"));
        correction->SetStr(1, QStringLiteral(u"Zwrot części towaru"));
        correction->SetBool(0, true);
        correction->SetBool(2, true);
        correction->SetDate(0, EncodeDate(2007, 6, 10));
        correction->DaneFirmy = Party(QStringLiteral("Sprzedawca"));
        correction->DaneKontrahenta = Party(QStringLiteral(u"Nabywca Łódź"));
        TTowaryItem *line = AddLine(*correction, "3", "10", 22, QStringLiteral("Towar"));
        line->SetStr(4, QStringLiteral("TOW"));
        line->SetCurr(5, Zl("10"));
        line->SetCurr(6, Zl("22"));
        line->SetCurr(7, Zl("5"));
        list.Add(correction);
    }
};

// The invoices list holds more than 32,767 documents: saved in the 32-bit
// form and read back whole.
TEST_F(StorageTest, InvoicesListOfMoreThan32767DocumentsIsSavedAndReadBack)
{
    const int count = 40000;
    StartDocumentLists();
    for (int i = 1; i <= count; ++i) {
        auto *doc = new TFaktura;
        doc->SetStr(0, QStringLiteral("FV/%1/2007").arg(i));
        InvoicesList()->Add(doc);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    FreeDocumentLists();
    StartDocumentLists();
    tVqxList &list = *InvoicesList();
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(dynamic_cast<TFaktura *>(list.GetItem(i))->GetStr(0), QStringLiteral("FV/%1/2007").arg(i + 1));
}

TEST_F(StorageTest, InvoicesListIsReadBackFieldForFieldAndRewrittenByteForByte)
{
    StartDocumentLists();
    FillInvoices(*InvoicesList());
    ASSERT_TRUE(InvoicesList()->Save());
    const QByteArray saved = TTempProgramFolder::ReadFile(PathOf(7));
    ExpectGolden(QStringLiteral("Faktury.dat"), saved, u"documents");

    FreeDocumentLists();
    StartDocumentLists();
    tVqxList &list = *InvoicesList();
    ASSERT_EQ(list.Count(), 3);
    auto *vat = dynamic_cast<TFaktura *>(list.GetItem(0));
    auto *euro = dynamic_cast<TFaktura *>(list.GetItem(1));
    auto *correction = dynamic_cast<TFaktura *>(list.GetItem(2));
    ASSERT_TRUE(vat && euro && correction);
    EXPECT_EQ(vat->GetStr(0), QStringLiteral("FV/1/2007"));
    EXPECT_EQ(vat->DaneKontrahenta, Party(QStringLiteral(u"Nabywca Łódź")));
    EXPECT_EQ(vat->DaneFirmy, Party(QStringLiteral("Sprzedawca")));
    ASSERT_EQ(vat->LineCount(), 2);
    EXPECT_EQ(vat->Line(0)->GetStr(0), QStringLiteral(u"Śruba stalowa"));
    EXPECT_EQ(vat->GetGrossTotal(), Zl("132,69"));
    EXPECT_EQ(vat->GetExtFlag(3), 1);
    EXPECT_EQ(vat->GetPaidAmount(), Zl("50"));
    EXPECT_EQ(vat->GetPaymentsText(), QStringLiteral("2-06-2007: 50,00 zł"));
    EXPECT_EQ(euro->GetExtFlag(3), 0);
    EXPECT_EQ(euro->Wplaty().RawCount(), 0);
    EXPECT_EQ(euro->GetGrossTotalInCurrency(), Zl("244"));
    EXPECT_EQ(euro->GetExchangeRate().Rate, Zl("3,8765"));
    EXPECT_EQ(correction->GetGrossTotal(), Zl("-24,40"));
    EXPECT_EQ(correction->GetStr(1), QStringLiteral(u"Zwrot części towaru"));
    EXPECT_FALSE(list.NeedsSave());

    list.MarkModified();
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(TTempProgramFolder::ReadFile(PathOf(7)), saved);

    // Equal parties of the file are one body in memory; a change made
    // through one document reaches no other.
    EXPECT_TRUE(vat->DaneFirmy.SharesBodyWith(euro->DaneFirmy));
    EXPECT_TRUE(vat->DaneFirmy.SharesBodyWith(correction->DaneFirmy));
    EXPECT_TRUE(vat->DaneKontrahenta.SharesBodyWith(correction->DaneKontrahenta));
    euro->DaneFirmy.Edit().Telefon = QStringLiteral("22 123 45 67");
    EXPECT_EQ(euro->DaneFirmy->Telefon, QStringLiteral("22 123 45 67"));
    EXPECT_TRUE(vat->DaneFirmy->Telefon.isEmpty());
    EXPECT_TRUE(correction->DaneFirmy->Telefon.isEmpty());
    const TDane buyer = vat->DaneKontrahenta;
    correction->DaneKontrahenta.Edit().Miasto = QStringLiteral("Radom");
    EXPECT_EQ(vat->DaneKontrahenta, buyer);
    EXPECT_EQ(correction->DaneKontrahenta->Miasto, QStringLiteral("Radom"));
    // Nor does a change of a copied document reach the original.
    TFaktura copy;
    copy.CopyDataFrom(vat);
    copy.SetDate(0, EncodeDate(2008, 1, 2));
    copy.SetCurr(3, Zl("5"));
    copy.DaneKontrahenta.Edit().Nazwa = QStringLiteral("Inny");
    copy.Line(0)->SetStr(0, QStringLiteral("Inny towar"));
    EXPECT_NE(vat->GetDate(0), EncodeDate(2008, 1, 2));
    EXPECT_EQ(vat->GetCurr(3), Money());
    EXPECT_EQ(vat->DaneKontrahenta, buyer);
    EXPECT_EQ(vat->Line(0)->GetStr(0), QStringLiteral(u"Śruba stalowa"));
}

TEST_F(StorageTest, PaymentsPartOnlyWithPayments)
{
    TFaktura doc;
    doc.SetExtFlag(3, 1); // stale: no payments any more
    AddLine(doc, "1", "10", 22);
    const QByteArray without = SavedBytes(doc);
    EXPECT_EQ(doc.GetExtFlag(3), 0);
    doc.Wplaty().Add(NewWplata(QStringLiteral("a"), Zl("1"), 0, true, false, false).release());
    const QByteArray with = SavedBytes(doc);
    EXPECT_EQ(doc.GetExtFlag(3), 1);
    EXPECT_GT(with.size(), without.size());
    tVqxStream in(with);
    TFaktura back;
    back.LoadFromStream(in);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back.Wplaty().RawCount(), 1);
}

TEST_F(StorageTest, OldRecordsGetTheirPayments)
{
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
        old.SetStr(0, QStringLiteral("FV/7/2005"));
        old.SetStr(2, QStringLiteral(u"gotówka"));
        old.SetDate(3, EncodeDate(2005, 3, 1));
        old.SetCurr(5, Zl(c.toPay));
        old.SetBool(6, c.paid);
        AddLine(old, "1", "1000", 0);
        const QByteArray bytes = SavedBytes(old);
        tVqxStream in(bytes);
        TFaktura back;
        back.LoadFromStream(in);
        ASSERT_EQ(back.Wplaty().RawCount(), c.payments.size()) << c.toPay << c.paid;
        for (int i = 0; i < c.payments.size(); ++i) {
            auto *w = static_cast<TWplata *>(back.Wplaty().RawItem(i));
            EXPECT_EQ(w->GetCurr(0), c.payments[i]);
            EXPECT_EQ(w->GetStr(0), QStringLiteral("[AUTO] ") + back.GetTitle());
            EXPECT_EQ(w->GetDate(0), EncodeDate(2005, 3, 1));
            EXPECT_TRUE(w->GetBool(0)); // cash by the form of payment
        }
        EXPECT_EQ(back.GetExtFlag(3), c.payments.isEmpty() ? 0 : 1);
        EXPECT_EQ(back.GetCurr(5), c.payments.isEmpty() ? Zl(c.toPay) : Money());
    }
    const QByteArray log = TTempProgramFolder::ReadFile(ErrorLogFileName());
    EXPECT_TRUE(log.contains(" - Dopisa\xb3""em Wplaty 600,00 z\xb3")) << log.constData();
    EXPECT_TRUE(log.contains(" - Rozliczy\xb3""em zap\xb3""at\xea 400,00 z\xb3"));
}

TEST_F(StorageTest, WithoutVatEveryLineReadsAtNotSubject)
{
    TFaktura doc;
    doc.SetBool(4, true);
    AddLine(doc, "1", "10", 22);
    AddLine(doc, "1", "10", -2);
    const QByteArray bytes = SavedBytes(doc);
    tVqxStream in(bytes);
    TFaktura back;
    back.LoadFromStream(in);
    for (qsizetype i = 0; i < back.LineCount(); ++i)
        EXPECT_EQ(back.Line(i)->GetCurr(1), Money::FromInteger(-2));
}

TEST_F(StorageTest, ClassesAreWrittenUnderTheirIds)
{
    const std::pair<const TVqxClass *, quint16> ids[] = {
        {&TTowaryItem::Class, 4039},  {&TCustomFaktura::Class, 4046},  {&TFaktura::Class, 4047},
        {&TParagon::Class, 4048},     {&TDowodDostawy::Class, 4049},   {&TZamowienieDlaDostawcy::Class, 40249},
        {&TFakturaZakupowa::Class, 40248}, {&TWZtka::Class, 4168},     {&TPZtka::Class, 4169},
        {&TMMka::Class, 4167},        {&TRemanent::Class, 41691},      {&TFaEksport::Class, 14047},
        {&TFaVATKomis::Class, 14048}, {&TExFaktura::Class, 14059},     {&TFaVATmarza::Class, 14061},
        {&TNotaKorygujaca::Class, 11770}, {&TZamowienieOgolne::Class, 11771}, {&TRaportFiskalny::Class, 11773},
    };
    for (const auto &[cls, id] : ids) {
        const tVqxRecObject *entry = FindStreamClassById(id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->Class, cls) << id;
        std::unique_ptr<TVqxPersistent> object(cls->CreateBlank());
        const QByteArray record = RecordBytes(object.get());
        EXPECT_EQ(quint8(record[0]), id & 0xFF);
        EXPECT_EQ(quint8(record[1]), id >> 8);
        tVqxStream in(record);
        std::unique_ptr<TVqxPersistent> back = in.ReadObject(nullptr);
        ASSERT_TRUE(back) << id;
        EXPECT_EQ(&back->ClassType(), cls);
        EXPECT_EQ(in.Remaining(), 0) << id;
    }
    TFakturaZakupowa purchase;
    EXPECT_EQ(RecordBytes(&purchase).left(2), Bytes({0x38, 0x9D}));
}

TEST_F(StorageTest, SmallDocumentsAndTheExtendedInvoiceKeepEveryField)
{
    TExFaktura ex;
    for (int i = 0; i < 31; ++i) {
        ex.Ex.Str[size_t(i)] = QString::number(i);
        ex.Ex.Int[size_t(i)] = i + 1;
        ex.Ex.Curr[size_t(i)] = (i + 2) * 100;
        ex.Ex.Bool[size_t(i)] = quint8(i % 2);
        ex.Ex.Date[size_t(i)] = 39000 + i;
    }
    AddLine(ex, "1", "5", 22);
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
    note.SetStr(3, QStringLiteral("FV/1/2007"));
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
        doc->SetStr(0, QStringLiteral("EX/1/2005"));
        AddLine(*doc, "1", "100", 0);
        old.AddRaw(doc);
        tVqxStream s;
        old.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/Faktury Eksportowe.dat"), s.TakeBytes());
    }
    {
        TScriptedUiHooks ui;
        ui.ExpectMessage(true, QStringLiteral(u"W tej wersji programu moduł Eksport nie jest już dostępny!"));
        StartDocumentLists();
        ASSERT_EQ(InvoiceArchiveList()->Count(), 1);
        auto *moved = dynamic_cast<TFaEksport *>(InvoiceArchiveList()->GetItem(0));
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->GetStr(0), QStringLiteral("EX/1/2005"));
        EXPECT_EQ(moved->GetKindName(), QStringLiteral("Faktura VAT Eksport"));
    }
    EXPECT_EQ(QFileInfo(PathOf(34)).size(), 6);
    FreeDocumentLists();
    {
        TScriptedUiHooks quiet; // any message fails the test
        StartDocumentLists();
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
            t->SetStr(0, QString::fromUtf16(name));
            old.AddRaw(t);
        }
        static_cast<TTowaryItem *>(old.RawItem(1))->SetStr(4, QStringLiteral("MLO"));
        static_cast<TTowaryItem *>(old.RawItem(0))->SetInt(0, 5);
        tVqxStream s;
        old.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/Towary.dat"), s.TakeBytes());
    }
    StartDocumentLists();
    tVqxList &goods = *WarehouseList(1);
    ASSERT_EQ(goods.Count(), 3);
    auto *first = static_cast<TTowaryItem *>(goods.GetItem(0));
    EXPECT_EQ(first->GetDate(1), 5.0);
    EXPECT_EQ(first->GetInt(0), 0);
    EXPECT_EQ(first->GetStr(4), QStringLiteral("MLO1"));
    EXPECT_EQ(static_cast<TTowaryItem *>(goods.GetItem(2))->GetStr(4), QStringLiteral("MLO2"));
}

TEST_F(StorageTest, DocumentLinesWithoutCodesGetCodesFreeInWarehouseOne)
{
    auto write = [this](const QString &name, std::initializer_list<TVqxPersistent *> items) {
        tVqxList list;
        for (TVqxPersistent *item : items)
            list.AddRaw(item);
        tVqxStream s;
        list.SaveDataImage(s);
        m_home.WriteFile(QStringLiteral("dane/Firma/") + name, s.TakeBytes());
    };
    auto *goods = new TTowaryItem;
    goods->SetStr(0, QStringLiteral("Inny"));
    goods->SetStr(4, QStringLiteral("MLO"));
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
    EXPECT_EQ(a->Line(0)->GetStr(4), QStringLiteral("MLO1"));
    EXPECT_EQ(a->Line(1)->GetStr(4), QStringLiteral("MLO2"));
    EXPECT_EQ(b->Line(0)->GetStr(4), QStringLiteral("MLO1"));
}

class GoodsListsTest : public DocumentTest {
protected:
    GoodsListsTest()
    {
        add(u"Śruba", u"SRU", u"Złącza", u"Bosch", "5", false);
        add(u"Usługa montażu", u"MON", u"", u"", "0", true);
        add(u"Ćwiek", u"CWI", u"Złącza", u"", "0", false);
        add(u"Aparat", u"APA", u"Foto", u"Nikon", "2", false);
    }
    void add(const char16_t *name, const char16_t *code, const char16_t *group, const char16_t *producer,
             const char *stock, bool service)
    {
        auto *t = new TTowaryItem;
        t->SetStr(0, QString::fromUtf16(name));
        t->SetStr(3, QStringLiteral("szt."));
        t->SetStr(4, QString::fromUtf16(code));
        t->SetStr(6, QString::fromUtf16(group));
        t->SetStr(7, QString::fromUtf16(producer));
        t->SetCurr(0, Zl("10"));
        t->SetCurr(4, Zl("7"));
        t->SetCurr(9, Zl("9"));
        t->SetCurr(2, Zl(stock));
        t->SetBool(0, service);
        m_goods.AddRaw(t);
    }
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
    EXPECT_EQ(ListTowary(&m_goods, strings, 3, true), 2);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Śruba"), QStringLiteral("Aparat")}));
    EXPECT_EQ(ListTowary(&m_goods, strings, 2, true), 1);
    EXPECT_EQ(strings[0].Object, m_goods.RawItem(1));
    EXPECT_EQ(ListTowary(&m_goods, strings, 4, true), 1);
}

TEST_F(GoodsListsTest, ListTowaryExLayouts)
{
    TStringsWithObjects strings;
    ListTowaryEx(&m_goods, strings, 0, 0, 0, QString(), 4);
    EXPECT_EQ(Texts(strings),
              QStringList({QStringLiteral(u"Śruba: SRU  | 10,00 zł/szt. | 5 szt. | Złącza | Bosch"),
                           QStringLiteral(u"Usługa montażu: MON  | 10,00 zł/szt. |  (usługa)"),
                           QStringLiteral(u"Ćwiek: CWI  | 10,00 zł/szt. |  szt. | Złącza"),
                           QStringLiteral(u"Aparat: APA  | 10,00 zł/szt. | 2 szt. | Foto | Nikon")}));
    ListTowaryEx(&m_goods, strings, 0, 1, 0, QString(), 2);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Foto: [APA] Aparat  | 10,00 zł/szt. | 2 szt. | Nikon"),
                                           QStringLiteral(u"Złącza: [CWI] Ćwiek  | 10,00 zł/szt. |  szt."),
                                           QStringLiteral(u"Złącza: [SRU] Śruba  | 10,00 zł/szt. | 5 szt. | Bosch")}));
    ListTowaryEx(&m_goods, strings, 0, 1, 2, QStringLiteral("apa"), 0);
    EXPECT_EQ(Texts(strings), QStringList({QStringLiteral(u"Aparat: APA  | 9,00 zł/szt. | 2 szt. | Foto | Nikon")}));
    ListTowaryEx(&m_goods, strings, 1, 1, 2, QStringLiteral("apa"), 0);
    EXPECT_TRUE(strings[0].Text.contains(QStringLiteral(u"7,00 zł/szt.")));
    EXPECT_EQ(ClampWarehouseIndex(-1), 0);
    EXPECT_EQ(ClampWarehouseIndex(5), 0);
    EXPECT_EQ(ClampWarehouseIndex(3), 3);
}

} // namespace
