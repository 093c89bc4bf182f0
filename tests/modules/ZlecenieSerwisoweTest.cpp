// Service orders: older amounts turned into lines, net and gross values,
// the refusals of invoicing, finishing and the cards, the order search, the
// copy, deleting, the archive moves and the stored file read back unchanged.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "core/Dates.h"
#include "core/Exceptions.h"
#include "support/ErrorText.h"
#include "data/DataFile.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/TowaryItem.h"
#include "modules/ZlecenieSerwisowe.h"
#include "ui/VqxForm.h"
#include "modules/ModulesParts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace ZlecenieSerwisoweTestFile {


namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a test
// comparing two results must first make sure that there are bytes to compare.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ErrorOf(const std::function<void()> &call) { return ErrorTextOf(call); }

// Builds the lists, one current user and the service order module anew for each test. Members are
// constructed before the constructor's body and destroyed after the destructor's, so the dialog
// seam is in place during the whole setup and teardown.
class ZleceniaSerwisowe : public DocumentTest {
protected:
    ZleceniaSerwisowe()
    {
        RegisterPartyItemClass();
        StartDocumentLists();
        CreatePartyLists();
        // The pointer is handed to the users list and not deleted here. The user is also made
        // current, not just added.
        auto *user = new tVqxItem;
        user->Dane.Firma = user->Dane.Nazwa = QStringLiteral("Moja Firma");
        user->Dane.ID = QStringLiteral("FIRMA");
        UsersList()->Add(user);
        UsersList()->SetCurrent(user);
        StartServiceOrders();
        // Stands in for the printer: title and markup are kept as one string with a line break
        // between them, and true reports success. An empty Printed therefore proves that a refused
        // card never got as far as printing.
        Services().PrintMarkup.Register([this](tVqxObject *, const QString &title, const QString &markup) {
            Printed.append(title + QLatin1Char('\n') + markup);
            return true;
        });
    }
    ~ZleceniaSerwisowe() override
    {
        // The retired objects go last, after the lists have been freed; Restart keeps the same
        // order.
        FreeServiceOrders();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // The name is joined without a separator, so CurrentIdentityFolder has to end with one.
    static QString Path(const char *name) { return CurrentIdentityFolder + QString::fromUtf8(name); }

    // Quantity and price are given as text, with a comma for decimals. Whether the price counts as
    // net or gross is not set here: it depends on the order's SetGrossPrices. The VAT rate is 22
    // percent for every line, which the expected totals rely on.
    static void AddLine(tVqxList &list, const char *name, const char *quantity, const char *price, bool service)
    {
        auto line = std::make_unique<TTowaryItem>();
        line->SetName(QString::fromUtf8(name));
        line->SetUnit(QStringLiteral("szt."));
        line->SetQuantity(Zl(quantity));
        line->SetPrice(Zl(price));
        line->SetVatRate(Money::FromInteger(22));
        line->SetIsService(service);
        list.Add(line.release());
    }

    // A "Pralka" order of the client in the main list.
    static TZlecenieSerwisowe &Add(const char *number, TDateTime date, bool finished = false, bool withLines = true)
    {
        // The list gets the pointer, and the returned reference is only borrowed. It is dead after
        // Restart, FreeItems or a deletion of the order, so tests that read the file back must
        // fetch the order again with At.
        auto o = std::make_unique<TZlecenieSerwisowe>();
        o->SetNumber(QString::fromUtf8(number));
        o->SetEquipmentName(QStringLiteral("Pralka"));
        o->SetEquipmentType(QStringLiteral("AGD"));
        o->SetMake(QStringLiteral("Marka A"));
        o->SetModel(QStringLiteral("M1"));
        o->SetSerialNumber(QStringLiteral("SN123"));
        o->SetFault(QStringLiteral("Nie wiruje"));
        o->SetOrderDate(date);
        o->SetFinished(finished);
        o->Klient.ID = QStringLiteral("KOWAL");
        o->Klient.Nazwa = o->Klient.Firma = QStringLiteral("Jan Kowalski");
        o->Klient.Miasto = QStringLiteral("Nysa");
        if (withLines) {
            // These two lines are the base of the expected sums: labour 1 x 100 and parts 2 x 15
            // make 130 net, and 22 percent VAT (28,60) brings it to 158,60 gross.
            AddLine(o->Uslugi(), "Robocizna", "1", "100", true);
            AddLine(o->Czesci(), "Pasek", "2", "15", false);
        }
        // Taken before release(), which leaves the smart pointer null.
        TZlecenieSerwisowe *made = o.get();
        ServiceOrdersList()->Add(o.release());
        return *made;
    }

    static TZlecenieSerwisowe *At(tVqxList *list, qsizetype i)
    {
        // An item of another class gives null, which is why callers that read a file back assert
        // the result before using it.
        return dynamic_cast<TZlecenieSerwisowe *>(list->GetItem(i));
    }

    // Written and read again, as after a restart.
    static void Restart()
    {
        // A failed assertion here leaves this function but not the test that called it. The test
        // would go on with the old lists, though already marked as failed.
        ASSERT_TRUE(ServiceOrdersList()->Save());
        FreeServiceOrders();
        FreeRetiredObjects();
        StartServiceOrders();
    }

    QStringList Printed;
    TScriptedDialogSeam seam;
};

TEST_F(ZleceniaSerwisowe, OlderAmountsBecomeLinesOnlyWhereThereAreNone)
{
    // Parts and Labour are the line counts expected after reading. In the second case a part line
    // is already there, so no line is made and the 120 stays in its old field; in the other three
    // the amount moves into a new line and the field drops to zero.
    struct TCase {
        TvqxSlot<serw> Field;
        bool PartsLine;
        int Parts, Labour;
        const char *Name; // the line the amount became, in its list
        Money Kept;       // the amount left in the order
    } cases[] = {
        {serw::cStareCzesci, false, 1, 0, "Zużyte części", Money()},
        {serw::cStareCzesci, true, 1, 0, "Pasek", Zl("120")},
        {serw::cStaraRobocizna, false, 0, 1, "Robocizna", Money()},
        {serw::cStaryDojazd, false, 0, 1, "Dojazd", Money()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes the order of the previous case, so that index 0 is the order of this one.
        ServiceOrdersList()->FreeItems();
        TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1), false, false);
        if (c.PartsLine)
            AddLine(o.Czesci(), "Pasek", "1", "10", false);
        // The old amount is put straight into its field, as an order from before the lines would
        // hold it. The conversion is then seen after the file has been written and read.
        o.SetBCurr(c.Field, Zl("120"));
        Restart();
        // The reference o died with the lists in Restart, so the order is fetched again.
        TZlecenieSerwisowe *read = At(ServiceOrdersList(), 0);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Czesci().Count(), c.Parts);
        EXPECT_EQ(read->Uslugi().Count(), c.Labour);
        EXPECT_EQ(read->GetBCurr(c.Field), c.Kept);
        // Each case ends with exactly one line in one of the two lists, so a nonzero Parts is
        // enough to choose which list to look in.
        auto *line = dynamic_cast<TTowaryItem *>((c.Parts ? read->Czesci() : read->Uslugi()).GetItem(0));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Name(), QString::fromUtf8(c.Name));
        // Only a line made from an amount has these values; the "Pasek" line that was there before
        // keeps its own unit and price.
        if (!c.PartsLine) {
            EXPECT_EQ(line->Unit(), QStringLiteral("kpl"));
            EXPECT_EQ(line->Quantity(), Zl("1"));
            EXPECT_EQ(line->Price(), Zl("120"));
            EXPECT_EQ(line->VatRate(), Money::FromInteger(22));
            // Stored again: the line stays, no amount comes back.
            Restart();
            // The earlier pointer was freed by the second Restart. A sum of 1 over both lists
            // shows that reading an already converted order does not convert it again.
            read = At(ServiceOrdersList(), 0);
            EXPECT_EQ(read->Czesci().Count() + read->Uslugi().Count(), 1);
            EXPECT_EQ(read->GetBCurr(c.Field), Money());
        }
    }
}

TEST_F(ZleceniaSerwisowe, ValuesFollowThePriceKind)
{
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1));
    EXPECT_EQ(o.PartsNet(), Zl("30"));
    EXPECT_EQ(o.LabourNet(), Zl("100"));
    EXPECT_EQ(o.NetTotal(), Zl("130"));
    EXPECT_EQ(o.GrossTotal(), Zl("158,60"));

    // The same 22 percent worked backwards: with gross prices the 122 is the gross value, and 122
    // / 1,22 gives 100 net.
    TZlecenieSerwisowe &gross = Add("2/2007", EncodeDate(2007, 6, 1), false, false);
    gross.SetGrossPrices(true);
    AddLine(gross.Uslugi(), "Robocizna", "1", "122", true);
    EXPECT_EQ(gross.LabourNet(), Zl("100"));
    EXPECT_EQ(gross.GrossTotal(), Zl("122"));

    TvqxStdDane dane;
    o.GetStdDane(dane);
    // The summary carries the net total, not the 158,60 gross.
    EXPECT_EQ(dane.Kwota, Zl("130"));
    EXPECT_EQ(dane.Numer, QStringLiteral("1/2007"));
    EXPECT_EQ(dane.Dokument, QStringLiteral("serwis"));
    // The five equipment fields are joined by CR LF, with no line break after the last.
    EXPECT_EQ(o.EquipmentText(), QStringLiteral("Pralka\r\nAGD\r\nMarka A\r\nM1\r\nSN123"));
}

TEST_F(ZleceniaSerwisowe, RefusalsChangeNothing)
{
    // Each order breaks a different condition: not finished, already invoiced, without lines,
    // waiting for parts, and finished but with no warranty or inspection data. No dialog is
    // scripted, because a refusal has to arrive as an error before any question is asked.
    TZlecenieSerwisowe &open = Add("1/2007", EncodeDate(2007, 6, 1));
    TZlecenieSerwisowe &invoiced = Add("2/2007", EncodeDate(2007, 6, 1), true);
    invoiced.SetInvoiced(true);
    invoiced.SetInvoiceNumber(QStringLiteral("Faktura/1/2007"));
    TZlecenieSerwisowe &empty = Add("3/2007", EncodeDate(2007, 6, 1), true, false);
    TZlecenieSerwisowe &waiting = Add("4/2007", EncodeDate(2007, 6, 1));
    waiting.SetWaitingForParts(true);
    TZlecenieSerwisowe &card = Add("5/2007", EncodeDate(2007, 6, 1), true);

    // The order of the rows matters, since the calls on the card order build on each other. One
    // row sets the warranty flag, a later one requires the inspection, and the last adds only the
    // due date, relying on the requirement set by the row before it. IssueSalesDocument and
    // InvoiceServiceOrder refuse the same states in different words, so both are listed.
    struct TCase {
        std::function<void()> Call;
        const char16_t *Message;
    } cases[] = {
        {[&] { open.IssueSalesDocument(); }, u"Zlecenie nie zostało jeszcze zakończone!"},
        {[&] { invoiced.IssueSalesDocument(); }, u"Do tego zlecenia wystawiono już fakturę Faktura/1/2007"},
        {[&] { empty.IssueSalesDocument(); },
         u"Zlecenie nie ma żadnych części ani usług. Uzupełnij rozliczenie zlecenia!"},
        {[&] { InvoiceServiceOrder(&open); }, u"To zlecenie nie jest jeszcze zakończone!"},
        {[&] { InvoiceServiceOrder(&invoiced); }, u"Już była faktura do tego zlecenia!"},
        {[&] { FinishServiceOrder(&invoiced); }, u"To zlecenie jest już zakończone!"},
        {[&] { FinishServiceOrder(&waiting); }, u"To zlecenie oczekuje na dostawę części!"},
        {[&] { FinishServiceOrder(nullptr); }, u"Wybierz jakieś zlecenie serwisowe albo utwórz nowe!"},
        {[&] { card.PrintWarrantyCard(); }, u"Nie udzielono gwarancji na tę usługę serwisową!"},
        {[&] {
             card.SetWarrantyGranted(true);
             card.PrintWarrantyCard();
         },
         u"Nie podano terminu ważności gwarancji!"},
        {[&] { card.PrintInspectionReminder(); }, u"Nie jest wymagany przegląd!"},
        {[&] {
             card.SetInspectionRequired(true);
             card.PrintInspectionReminder();
         },
         u"Nie podano terminu wykonania przeglądu!"},
        {[&] {
             card.SetInspectionDue(EncodeDate(2008, 6, 1));
             card.PrintInspectionReminder();
         },
         u"Nie podano orientacyjnej ceny przeglądu!"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ErrorOf(c.Call), QString::fromUtf16(c.Message));
    EXPECT_FALSE(open.Invoiced());
    EXPECT_FALSE(waiting.Finished());
    // Add marked this order as finished without giving it a completion date, so zero shows that
    // the refused finishing did not stamp one.
    EXPECT_EQ(invoiced.CompletionDate(), 0);
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ZleceniaSerwisowe, FinishingSetsTheDayAndACancelledInvoiceDialogChangesNothing)
{
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1));
    // The first argument is the user's answer: false declines the question, and the order must
    // stay open.
    seam.ExpectMessage(false, QStringLiteral(u"Czy zakończyć to zlecenie?"));
    EXPECT_FALSE(FinishServiceOrder(&o));
    EXPECT_FALSE(o.Finished());
    seam.ExpectMessage(true, QStringLiteral(u"Czy zakończyć to zlecenie?"));
    EXPECT_TRUE(FinishServiceOrder(&o));
    EXPECT_TRUE(o.Finished());
    // The completion date is the test's current day, 14 June 2007, and not the order date of 1
    // June.
    EXPECT_EQ(o.CompletionDate(), EncodeDate(2007, 6, 14));

    // Counted before the dialog opens, to show that cancelling leaves no half-made invoice in the
    // list.
    const qsizetype invoices = InvoicesList()->Count();
    seam.ExpectMessage(true, QStringLiteral(u"Czy wystawić dokument sprzedaży do tego zlecenia?"));
    // The user agrees to the question and then presses the cancel button in the invoice form, so
    // the process is called off at its last step.
    seam.ExpectForm(QStringLiteral("TeNowaFakturaVAT"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bAnuluj")); });
    EXPECT_FALSE(InvoiceServiceOrder(&o));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(o.Invoiced());
    EXPECT_TRUE(o.InvoiceNumber().isEmpty());
    EXPECT_EQ(o.InvoiceDate(), 0);
    EXPECT_EQ(o.InvoiceGross(), Money());
    EXPECT_EQ(InvoicesList()->Count(), invoices);
    // A cancelled dialog must also give back the lock on the invoices, or the list would stay
    // blocked.
    EXPECT_FALSE(InvoicesList()->Locked);
}

TEST_F(ZleceniaSerwisowe, TheSearchTestsEveryFilter)
{
    // The two orders differ in date, state, payment, warranty and client name, so that nearly
    // every filter can tell them apart. Both keep the serial number SN123, which is why the
    // equipment filter finds both.
    TZlecenieSerwisowe &march = Add("1/2007", EncodeDate(2007, 3, 1), true);
    TZlecenieSerwisowe &june = Add("2/2007", EncodeDate(2007, 6, 14));
    june.SetWarrantyGranted(true);
    june.SetWarrantor(QStringLiteral("Gwarant S.A."));
    june.Klient.Nazwa = QStringLiteral("Anna Nowak");
    march.SetPaid(true);
    // Text filters are given in lower case and in part, so "nowak" has to find "Anna Nowak". The
    // start date carries half a day: 14 June at noon must still let through an order dated 14 June
    // at midnight, so the time of day does not count.
    struct TCase {
        const char *Name;
        std::function<void(TServiceOrderFilter &)> Set;
        QStringList Numbers;
    } cases[] = {
        {"all", [](TServiceOrderFilter &) {}, {"1/2007", "2/2007"}},
        {"only an end", [](TServiceOrderFilter &f) { f.To = EncodeDate(2007, 5, 31); }, {"1/2007"}},
        {"only a start", [](TServiceOrderFilter &f) { f.From = EncodeDate(2007, 6, 14) + 0.5; }, {"2/2007"}},
        {"in progress", [](TServiceOrderFilter &f) { f.OnlyInProgress = true; }, {"2/2007"}},
        {"unpaid", [](TServiceOrderFilter &f) { f.OnlyUnpaid = true; }, {"2/2007"}},
        {"warranty", [](TServiceOrderFilter &f) { f.OnlyWithWarranty = true; }, {"2/2007"}},
        {"client", [](TServiceOrderFilter &f) { f.Client = QStringLiteral("nowak"); }, {"2/2007"}},
        {"warrantor", [](TServiceOrderFilter &f) { f.Warrantor = QStringLiteral("gwarant"); }, {"2/2007"}},
        {"equipment", [](TServiceOrderFilter &f) { f.Equipment = QStringLiteral("sn12"); }, {"1/2007", "2/2007"}},
        {"number", [](TServiceOrderFilter &f) { f.Number = QStringLiteral("1/"); }, {"1/2007"}},
    };
    tVqxList &target = VqxWorkList(0);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh filter for every case, so that one condition is tested at a time.
        TServiceOrderFilter f;
        c.Set(f);
        QStringList numbers;
        // The same target list serves all cases without being emptied between them. The search has
        // to replace its content, or the numbers of earlier cases would show up in the comparison
        // below.
        EXPECT_EQ(FilterServiceOrders(target, f), c.Numbers.size());
        for (qsizetype i = 0; i < target.Count(); ++i)
            numbers << At(&target, i)->Number();
        EXPECT_EQ(numbers, c.Numbers);
    }
    target.Clear();
}

TEST_F(ZleceniaSerwisowe, ACopyIsANewOrder)
{
    // Every field that a copy must not inherit is filled in first; otherwise the checks for empty
    // values below would prove nothing.
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1), true);
    o.SetPaid(true);
    o.SetInvoiced(true);
    o.SetInvoiceNumber(QStringLiteral("Faktura/1/2007"));
    o.SetInvoiceDate(EncodeDate(2007, 6, 14));
    o.SetCompletionDate(EncodeDate(2007, 6, 14));
    o.SetInvoiceGross(Zl("158,60"));
    // With the counter at 0 and 1/2007 already in the list, the copy has to get 2/2007. The
    // counter is still 0 afterwards, even once the copy is accepted.
    Opcje().NumerSerwis.Numer = 0;
    QString shownNumber;
    int calls = 0;
    // Replaces the edit window. It notes the number that the user would see, and checks that the
    // window gets a separate object and not the original.
    ModulesServices().EditServiceOrder.Register([&](tVqxObject *edited) {
        ++calls;
        auto *copy = dynamic_cast<TZlecenieSerwisowe *>(edited);
        EXPECT_TRUE(copy && copy != &o);
        if (copy)
            shownNumber = copy->Number();
        // The first call acts as a cancelled window and the second as an accepted one.
        return calls == 2;
    });
    EXPECT_FALSE(CloneServiceOrder(&o)); // cancelled: nothing added
    EXPECT_EQ(ServiceOrdersList()->Count(), 1);
    EXPECT_TRUE(CloneServiceOrder(&o));
    ASSERT_EQ(ServiceOrdersList()->Count(), 2);
    TZlecenieSerwisowe *copy = At(ServiceOrdersList(), 1);
    EXPECT_EQ(ServiceOrdersList()->GetCurrent(), copy);
    // The cancelled attempt used up no number: the second one is offered 2/2007, not 3/2007.
    EXPECT_EQ(shownNumber, QStringLiteral("2/2007"));
    EXPECT_EQ(copy->Number(), QStringLiteral("2/2007"));
    EXPECT_EQ(Opcje().NumerSerwis.Numer, 0);
    EXPECT_FALSE(copy->Finished());
    EXPECT_FALSE(copy->Paid());
    EXPECT_FALSE(copy->Invoiced());
    EXPECT_TRUE(copy->InvoiceNumber().isEmpty());
    EXPECT_EQ(copy->InvoiceDate(), 0);
    EXPECT_EQ(copy->CompletionDate(), 0);
    EXPECT_EQ(copy->InvoiceGross(), Money());
    // The original has one part and one labour line; the copy starts with neither.
    EXPECT_EQ(copy->Czesci().Count() + copy->Uslugi().Count(), 0);
    EXPECT_EQ(copy->EquipmentName(), QStringLiteral("Pralka"));
    EXPECT_EQ(copy->Fault(), QStringLiteral("Nie wiruje"));
    EXPECT_EQ(copy->Klient.Nazwa, QStringLiteral("Jan Kowalski"));
    // The order date is carried over from the original rather than set to the current day, 14
    // June.
    EXPECT_EQ(copy->OrderDate(), EncodeDate(2007, 6, 1));
}

TEST_F(ZleceniaSerwisowe, TheBulkMoveTakesFinishedOrdersOfNinetyDaysAndMore)
{
    // Counted to 14 June 2007: 15 days left in March, 30 in April, 31 in May and 14 in June make
    // 90. Add sets no completion date, so the age here comes from the order date.
    Add("1/2007", EncodeDate(2007, 3, 16), true);  // 90 days: moved
    Add("2/2007", EncodeDate(2007, 3, 17), true);  // 89 days: stays
    Add("3/2007", EncodeDate(2007, 1, 2), false);  // unfinished: stays
    Add("4/2007", EncodeDate(2007, 1, 2), true);   // moved
    // Declining the question returns 0 and leaves all four orders where they are.
    seam.ExpectMessage(false, QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?"));
    EXPECT_EQ(ArchiveOldServiceOrders(), 0);
    EXPECT_EQ(ServiceOrdersList()->Count(), 4);

    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum wszystkie starsze, zamknięte zlecenia?"));
    // Both lists hold two orders after the move, so the three counts in the report are equal and
    // would not reveal a mix-up between them.
    seam.ExpectMessage(true, QStringLiteral(u"%Zakończyłem przenoszenie.\r\nIlość przeniesionych zleceń: 2\r\n"
                                            u"Ilość zleceń w głównej bazie: 2\r\nIlość zleceń w archiwum: 2"));
    EXPECT_EQ(ArchiveOldServiceOrders(), 2);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(ServiceArchiveList()->Locked);
    // Both lists are dropped and read again without a Save call in the test, so what is checked
    // next comes from the stored files.
    FreeServiceOrders();
    StartServiceOrders();
    ASSERT_EQ(ServiceArchiveList()->Count(), 2);
    EXPECT_EQ(At(ServiceArchiveList(), 0)->Number(), QStringLiteral("1/2007"));
    EXPECT_EQ(At(ServiceArchiveList(), 1)->Number(), QStringLiteral("4/2007"));
    ASSERT_EQ(ServiceOrdersList()->Count(), 2);
    EXPECT_EQ(At(ServiceOrdersList(), 0)->Number(), QStringLiteral("2/2007"));
    // The lines travel with their order into the archive.
    EXPECT_EQ(At(ServiceArchiveList(), 0)->Czesci().Count(), 1);
}

TEST_F(ZleceniaSerwisowe, AnArchiveThatCannotBeSavedKeepsTheMainFileAsItWas)
{
    Add("1/2007", EncodeDate(2007, 1, 2), true);
    ASSERT_TRUE(ServiceOrdersList()->Save());
    // Taken after a successful Save, so it is the stored state that the failed move must leave
    // untouched.
    const QByteArray mainBefore = FileBytes(Path("Zlecenia serwisowe.dat"));
    tVqxList *arch = ServiceArchiveList();
    arch->Count();
    // Gives the archive one item of its own, so that the count of 1 at the end means this item
    // alone, with the order taken back out.
    arch->AddRaw(new TvqxGenericItem);
    ASSERT_TRUE(arch->Save());
    // Something that is no file where the archive's new bytes would wait
    // for the commit of both files: it cannot be made, and neither file is
    // written alone.
    const QString waiting = arch->FileName + QStringLiteral(".grupa");
    ASSERT_TRUE(QDir().mkpath(waiting));
    // The start of the question is enough for the seam to match it.
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum"));
    EXPECT_TRUE(ErrorOf([] { ArchiveOldServiceOrders(); }).contains(QStringLiteral(u"zostały w głównej liście")));
    // A folder can be removed this way only while it is empty, so success also shows that nothing
    // was put inside it.
    EXPECT_TRUE(QDir().rmdir(waiting));
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(FileBytes(Path("Zlecenia serwisowe.dat")), mainBefore);
    // The order has to be back in the main list in memory too, not just unchanged on disk, and the
    // archive must be unlocked.
    EXPECT_EQ(ServiceOrdersList()->Count(), 1);
    EXPECT_EQ(arch->Count(), 1);
    EXPECT_FALSE(arch->Locked);
}

TEST_F(ZleceniaSerwisowe, SingleMovesAndDeletingAnArchivedOrder)
{
    // The same object goes to the archive and back, so the reference stays usable through both
    // moves, until the deletion at the end.
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1));
    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść to zlecenie do archiwum?"));
    EXPECT_TRUE(MoveServiceOrderToArchive(&o));
    EXPECT_TRUE(IsArchivedServiceOrder(&o));
    EXPECT_EQ(ServiceOrdersList()->Count(), 0);
    // The move itself stores the archive; the test calls no Save before looking for the text in
    // the file.
    EXPECT_TRUE(FileBytes(Path("ArchwiumSerwisu.dat")).contains("Pralka"));
    // No question is scripted here: an archived order is refused before the user is asked whether
    // to delete it.
    EXPECT_EQ(ErrorOf([&] { DeleteServiceOrder(&o); }),
              QStringLiteral(u"Zlecenie jest w archiwum. Aby je usunąć, przenieś je najpierw do głównej listy."));
    EXPECT_EQ(ServiceArchiveList()->Count(), 1);

    seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść to zlecenie z powrotem do głównej listy?"));
    EXPECT_TRUE(MoveServiceOrderToMain(&o));
    EXPECT_FALSE(IsArchivedServiceOrder(&o));
    EXPECT_EQ(ServiceArchiveList()->Count(), 0);
    seam.ExpectMessage(false, QStringLiteral(u"Czy usunąć to zlecenie?"));
    EXPECT_FALSE(DeleteServiceOrder(&o));
    seam.ExpectMessage(true, QStringLiteral(u"Czy usunąć to zlecenie?"));
    // From here on the order must not be touched, so only the list count is checked.
    EXPECT_TRUE(DeleteServiceOrder(&o));
    EXPECT_EQ(ServiceOrdersList()->Count(), 0);
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(ZleceniaSerwisowe, TheFileRewritesByteIdentical)
{
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1), true);
    o.SetEquipmentValue(Zl("1200"));
    o.SetWarrantyUntil(EncodeDate(2008, 6, 1));
    // Polish letters and a line break inside the text are where a change of encoding or line ends
    // would show.
    o.SetRemarks(QStringLiteral(u"Zażółć\r\ngęślą"));
    Restart();
    const QByteArray first = FileBytes(Path("Zlecenia serwisowe.dat"));
    // Without this check, two unreadable files would compare as equal.
    ASSERT_FALSE(first.isEmpty());
    TZlecenieSerwisowe *read = At(ServiceOrdersList(), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Remarks(), QStringLiteral(u"Zażółć\r\ngęślą"));
    EXPECT_EQ(read->Klient.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(read->GrossTotal(), Zl("158,60"));
    // The list was just read and holds no changes. Marking it makes sure that Save has something
    // to write, so the comparison is with newly written bytes.
    ServiceOrdersList()->MarkModified();
    ASSERT_TRUE(ServiceOrdersList()->Save());
    EXPECT_EQ(FileBytes(Path("Zlecenia serwisowe.dat")), first);
}

TEST_F(ZleceniaSerwisowe, PrintoutsEscapeTheDataAndListTheLines)
{
    TZlecenieSerwisowe &o = Add("1/2007", EncodeDate(2007, 6, 1), true);
    // User text that looks like a template field and like a tag. The bracketed word must come out
    // as typed, not replaced by the order number, and the opening angle bracket must be escaped;
    // the closing one stays as it is.
    o.SetFault(QStringLiteral("[NUMER] <b>"));
    ASSERT_TRUE(o.PrintDossier());
    ASSERT_EQ(Printed.size(), 1);
    // Taken out of the list, which leaves Printed empty. The title checked next is the first line,
    // as the fixture's print handler joined it.
    const QString dossier = Printed.takeFirst();
    EXPECT_TRUE(dossier.startsWith(QStringLiteral("Zlecenie 1/2007 Pralka\n")));
    EXPECT_TRUE(dossier.contains(QStringLiteral("[NUMER] &lt;b>"))) << dossier.toStdString();
    // Labour and parts are numbered separately, so both lists start at 1.
    EXPECT_TRUE(dossier.contains(QStringLiteral("<b>1</b>. <b>Robocizna</b>")));
    EXPECT_TRUE(dossier.contains(QStringLiteral("<b>1</b>. <b>Pasek</b>")));
    // No part field of the template may be left unfilled in the finished printout.
    EXPECT_FALSE(dossier.contains(QStringLiteral(u"[CZĘŚĆ-")));
}

} // namespace

} // namespace ZlecenieSerwisoweTestFile
