// Every road that issues a document ends with the document on disk with all
// its step changed, or with nothing of it anywhere: a commit that cannot be
// made is taken back (the lists read again, the number free again), told in
// one message, and the dialog closes as cancelled, never as issued.
#include "ScriptedDialogSeam.h"
#include "documents/DocumentTestSupport.h"

#include "core/Options.h"
#include "data/DataCommit.h"
#include "data/DataFile.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/FakturaRR.h"
#include "documents/GoodsLookup.h"
#include "documents/MojaNowaFaktura.h"
#include "documents/NowaFakturaDoWztki.h"
#include "documents/NowaFakturaKorygujaca.h"
#include "documents/NowaFakturaZakupowa.h"
#include "documents/NoweWZ.h"
#include "documents/NoweZamowienieDlaDostawcy.h"
#include "documents/NoweZamowienieOgolne.h"
#include "documents/SmallDocuments.h"
#include "documents/PanelTowary.h"
#include "documents/Produkcja.h"
#include "documents/TowaryItem.h"
#include "documents/Zamowienia.h"
#include "app/NewDocRegistry.h"
#include "ui/CurrencyEdit.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxComboBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

namespace NotIssuedTestFile {

namespace {

const QString kRefused = QStringLiteral(u"dysk odmówił zapisu (próba)");

class NotIssued : public DocumentTest {
protected:
    NotIssued()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        Start();
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        UsersList()->Add(user);
        TDane buyer;
        buyer.Firma = QStringLiteral("Odbiorca");
        buyer.NIP = QStringLiteral("123-456-32-18");
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(AddContractor(buyer)));
        auto *maka = new TTowaryItem;
        maka->SetName(QStringLiteral(u"Mąka"));
        maka->SetCode(QStringLiteral("MAKA"));
        maka->SetUnit(QStringLiteral("kg"));
        maka->SetPrice(Zl("2"));
        maka->SetVatRate(Money::FromInteger(22));
        maka->SetQuantity(Zl("10"));
        WarehouseList(1)->Add(maka);
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        ModuleHostWindow().HostPanel = host.get();
        EXPECT_TRUE(CommitChangedData());
    }
    ~NotIssued() override
    {
        SetCommitRefusalHook({});
        ResetModuleHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterNewDocumentForms();
        host.reset();
        Finish();
    }
    void Start()
    {
        StartDocumentLists();
        StartProducts();
        CreatePartyLists();
    }
    void Finish()
    {
        FreeProducts();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    static TePanelTowary &Goods(TVqxForm &form) { return *form.findChild<TePanelTowary *>(); }
    static void Ok(TVqxForm &form) { PressButton(form, QStringLiteral("bOK")); }
    static TTowaryItem *Maka() { return FindTowarByCode(WarehouseList(1), QStringLiteral("MAKA"), false); }
    // A new line of the goods panel: name, code, quantity, price at 22 %.
    static void TypeLine(TVqxForm &form, const QString &name, const QString &code, const QString &quantity,
                         const QString &price)
    {
        TePanelTowary &t = Goods(form);
        const int row = 1;
        if (t.RowCount() <= row)
            t.sg->setRowCount(row + 1);
        t.SetCell(row, TePanelTowary::colNazwa, name);
        t.SetCell(row, TePanelTowary::colKod, code);
        t.SetCell(row, TePanelTowary::colIlosc, quantity);
        t.SetCell(row, TePanelTowary::colJm, QStringLiteral("kg"));
        t.SetCell(row, TePanelTowary::colCena, price);
        t.SetCell(row, TePanelTowary::colVAT, QStringLiteral("22"));
        t.Recalculate();
    }
    // The good of the base taken into the goods panel in the quantity.
    static void TakeMaka(TVqxForm &form, const QString &quantity)
    {
        TePanelTowary &t = Goods(form);
        t.sg->setCurrentCell(0, 1);
        t.AddItem(Maka(), false);
        t.SetCell(1, TePanelTowary::colIlosc, quantity);
        t.Recalculate();
    }
    // The quick wizards: the buyer, one line, paid in cash, the last step.
    static void RunQuickWizard(TVqxForm &form)
    {
        auto &w = static_cast<TeMojaNowaFaktura &>(form);
        const auto next = [&form] { PressButton(form, QStringLiteral("bDalej1")); };
        next();
        w.eNazwa->setText(QStringLiteral(u"Pracownia Łąka"));
        w.eAdres->setText(QStringLiteral("ul. Polna 1"));
        w.eKod->setText(QStringLiteral("45-001"));
        w.eMiasto->setText(QStringLiteral("Opole"));
        w.eNIP->setText(QStringLiteral("5260250274"));
        next();
        w.goods.eTowar->setEditText(QStringLiteral("Projekt strony"));
        w.goods.cbJM->setEditText(QStringLiteral("szt."));
        w.goods.eCena->SetValue(Zl("100"));
        w.eIlosc->SetValue(Zl("1"));
        if (w.goods.cbVAT)
            w.goods.cbVAT->setEditText(QStringLiteral("22%"));
        w.vqxClickableLabel6Click();
        next();
        w.rbGotowka->setChecked(true);
        // The seller typed anew is kept with the document (a second list).
        w.eJaNazwa->setText(QStringLiteral("Moja Firma Nowa"));
        next();
    }

    // Every stock of both warehouses by code.
    static std::map<QString, Money> Stock()
    {
        std::map<QString, Money> stock;
        for (const int warehouse : {1, 2})
            for (qsizetype i = 0; i < WarehouseList(warehouse)->Count(); ++i)
                if (auto *t = dynamic_cast<TTowaryItem *>(WarehouseList(warehouse)->GetItem(i)))
                    stock[QString::number(warehouse) + QLatin1Char('/') + t->Code() + t->Name()] = t->Quantity();
        return stock;
    }
    // The numbers of the documents a list holds.
    static QStringList Numbers(tVqxList *list)
    {
        QStringList numbers;
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i)))
                numbers << d->Number();
            else if (auto *other = dynamic_cast<TPartyGenericItem *>(list->GetItem(i)))
                numbers << other->Number();
        return numbers;
    }
    // Every data file of the identity's folder with its bytes (the stock
    // movement log, a log of what was tried, and the settings file, whose
    // counters are read back on their own, left out).
    static std::map<QString, QByteArray> FolderBytes()
    {
        std::map<QString, QByteArray> files;
        const QDir dir(CurrentIdentityFolder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            if (name != QFileInfo(StockLogFile()).fileName() && name.compare(QStringLiteral("vqx.ini"), Qt::CaseInsensitive) != 0)
                files[name] = TTempProgramFolder::ReadFile(dir.filePath(name));
        return files;
    }

    std::unique_ptr<QWidget> host;
    TScriptedDialogSeam seam;
};

// One road: what it needs made first (committed before the step), the form
// it opens, how the user fills and confirms it, how it is opened (its answer:
// whether something was issued), the list that gets the document, the
// counter that numbers it, and the words the user is told.
struct TRoad {
    const char *Name;
    std::function<void()> Prepare;
    const char *Form;
    std::function<void(TVqxForm &)> Fill;
    std::function<bool()> Open;
    tVqxList *(*List)();
    TNumerFaktury TOpcje::*Counter;
    const char *Told;
};

TEST_F(NotIssued, EveryRoadTakesItsDocumentBackWhenItsCommitIsNotMade)
{
    TCustomFaktura *source = nullptr;
    TCustomFaktura *note = nullptr;
    const TRoad roads[] = {
        {"WZ", {}, "TeNoweWZ", [](TVqxForm &form) { TakeMaka(form, QStringLiteral("3"));
             Ok(form); }, [] { return ShowNoweWZ(); },
         WarehouseNotesList, &TOpcje::NumerWZ, "nie został wystawiony"},
        {"RW",
         {},
         "TeNoweWZ",
         [](TVqxForm &form) {
             static_cast<TeNoweWZ &>(form).cbRodzaj->setCurrentIndex(2);
             TakeMaka(form, QStringLiteral("2"));
             Ok(form);
         },
         [] { return ShowNoweWZ(); },
         WarehouseNotesList,
         &TOpcje::NumerWZ,
         "nie został wystawiony"},
        {"PZ", {}, "TeNowePZ",
         [](TVqxForm &form) {
             TypeLine(form, QStringLiteral("Cukier"), QStringLiteral("CUKIER"), QStringLiteral("5"),
                      QStringLiteral("3"));
             Ok(form);
         },
         [] { return ShowNowePZ(); }, WarehouseNotesList, &TOpcje::NumerPZ, "nie został wystawiony"},
        {"PW",
         {},
         "TeNowePZ",
         [](TVqxForm &form) {
             static_cast<TeNowePZ &>(form).cbRodzaj->setCurrentIndex(2);
             TakeMaka(form, QStringLiteral("4"));
             Ok(form);
         },
         [] { return ShowNowePZ(); },
         WarehouseNotesList,
         &TOpcje::NumerPZ,
         "nie został wystawiony"},
        {"MM", {}, "TeNoweMM", [](TVqxForm &form) { TakeMaka(form, QStringLiteral("2"));
             Ok(form); },
         [] { return ShowNoweMM(); }, WarehouseNotesList, &TOpcje::NumerMM, "nie został wystawiony"},
        {"szybka faktura", {}, "TeMojaNowaFaktura", RunQuickWizard,
         [] {
             const qsizetype before = InvoicesList()->Count();
             MojaNowaFaktura();
             return InvoicesList()->Count() > before;
         },
         InvoicesList, &TOpcje::NumerFa, "nie został wystawiony"},
        {"szybki rachunek", {}, "TeMojNowyRachunek", RunQuickWizard,
         [] {
             const qsizetype before = InvoicesList()->Count();
             MojNowyRachunek();
             return InvoicesList()->Count() > before;
         },
         InvoicesList, &TOpcje::NumerRku, "nie został wystawiony"},
        {"faktura RR", {}, "TeNowaFakturaRR",
         [](TVqxForm &form) {
             TypeLine(form, QStringLiteral(u"Jabłka"), QStringLiteral("JABLKA"), QStringLiteral("100"),
                      QStringLiteral("1,50"));
             Ok(form);
         },
         [] { return NowaFakturaRR(); }, RrInvoicesList, &TOpcje::NumerFaRR, "nie został wystawiony"},
        {"faktura zakupowa",
         {},
         "TeNowaFakturaZakupowa",
         [](TVqxForm &form) {
             auto &dialog = static_cast<TeNowaFakturaZakupowa &>(form);
             TypeLine(form, QStringLiteral("Papier"), QStringLiteral("PAP"), QStringLiteral("10"),
                      QStringLiteral("12,20"));
             dialog.eNumer->setText(QStringLiteral("ZK/7/2007"));
             dialog.cbDodajDoMagazynu->setChecked(true);
             Ok(form);
         },
         [] { return NowaFakturaZakupowaDialog(); },
         PurchasesList,
         nullptr,
         "nie został wystawiony"},
        {"zamówienie od klienta", {}, "TeNoweZamowienie",
         [](TVqxForm &form) {
             TypeLine(form, QStringLiteral("Alfa"), QString(), QStringLiteral("2"), QStringLiteral("50"));
             Ok(form);
         },
         [] { return OpenNewDocument(51); }, CustomerOrdersList, &TOpcje::NumerZam, "nie zostało wprowadzone"},
        {"zamówienie u dostawcy", {}, "TeNoweZamowienieDlaDostawcy",
         [](TVqxForm &form) {
             TypeLine(form, QStringLiteral("Papier"), QString(), QStringLiteral("2"), QStringLiteral("10"));
             Ok(form);
         },
         [] { return NoweZamowienieDlaDostawcy(); }, SupplierOrdersList, &TOpcje::NumerZamDostawca,
         "nie został wystawiony"},
        {"zamówienie ogólne", {}, "TeNoweZamowienieOgolne",
         [](TVqxForm &form) {
             static_cast<TeNoweZamowienieOgolne &>(form).mTresc->setPlainText(QStringLiteral("Prosimy o papier."));
             PressButton(form, QStringLiteral("bZapisz"));
         },
         [] { return EdytujZamowienieOgolne(nullptr); }, GeneralOrdersList, &TOpcje::NumerZamOgolne,
         "nie został wystawiony"},
        {"faktura do WZ",
         [&note] {
             auto *wz = new TWZtka;
             wz->SetNumber(QStringLiteral("WZ/9/2007"));
             wz->SetIssueDate(Today() - 3);
             wz->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
             wz->DaneKontrahenta.Edit().NIP = QStringLiteral("123-456-32-18");
             AddLine(*wz, "2", "10", 22, QStringLiteral("Towar A"))->SetCode(QStringLiteral("A"));
             wz->SetStockSettled(true);
             WarehouseNotesList()->Add(wz);
             note = wz;
         },
         "TeNowaFakturaDoWztki",
         [](TVqxForm &form) {
             for (int step = 0; step < 3; ++step)
                 PressButton(form, QStringLiteral("bDalej1"));
         },
         [&note] { return NowaFakturaDoWztki(note, false) != nullptr; },
         InvoicesList,
         &TOpcje::NumerFa,
         "nie został wystawiony"},
        {"faktura do zamówienia",
         [&source] {
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetOrderConfirmed(true);
             d->SetNumber(QStringLiteral("Zam/5/2007"));
             d->SetIssueDate(Today());
             d->SetOrderDate(Today());
             d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
             d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
             AddLine(*d, "2", "50", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
             CustomerOrdersList()->Add(d);
             source = d;
         },
         "TeRealizacjaZamowienia",
         [](TVqxForm &form) {
             static_cast<TeRealizacjaZamowienia &>(form).cbStanyMagazynowe->setChecked(true);
             PressButton(form, QStringLiteral("bWystawFakture"));
         },
         [&source] { return RealizujZamowienie(source); },
         InvoicesList,
         &TOpcje::NumerFa,
         "nie został wystawiony"},
        {"faktura korygująca",
         [&source] {
             auto *d = new TFaktura;
             d->SetVatInvoice(true);
             d->SetNumber(QStringLiteral("Faktura/1/2007"));
             d->SetIssueDate(EncodeDate(2007, 6, 1));
             d->SetSaleDate(EncodeDate(2007, 6, 1));
             d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
             d->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
             AddLine(*d, "5", "10", 22, QStringLiteral(u"Krzesło"));
             InvoicesList()->Add(d);
             d->TakeStockOff();
             source = d;
         },
         "TeNowaFakturaKorygujaca",
         [](TVqxForm &form) {
             auto &w = static_cast<TeNowaFakturaKorygujaca &>(form);
             PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
             w.sg->item(0, TeNowaFakturaKorygujaca::colIlosc)->setText(QStringLiteral("3"));
             PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
             PressButton(form, QStringLiteral("vqxDalejWsteczButton2"));
         },
         [&source] { return ShowNowaFakturaKorygujaca(source); },
         InvoicesList,
         &TOpcje::NumerFaKor,
         "nie został wystawiony"},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.Name);
        if (road.Prepare) {
            road.Prepare();
            ASSERT_TRUE(CommitChangedData());
        }
        tVqxList *list = road.List();
        const QStringList numbersBefore = Numbers(list);
        const auto stockBefore = Stock();
        const auto filesBefore = FolderBytes();
        const std::optional<TNumerFaktury> counterBefore =
            road.Counter ? std::optional<TNumerFaktury>(Opcje().*road.Counter) : std::nullopt;
        int refusals = 0;
        SetCommitRefusalHook([&refusals] {
            ++refusals;
            return kRefused;
        });
        bool closedByOk = true;
        seam.ExpectForm(QString::fromLatin1(road.Form), [&](TVqxForm &form) {
            seam.ExpectMessage(true, QString::fromUtf8(road.Told));
            road.Fill(form);
            closedByOk = form.ModalResult() == mrOk;
        });
        const bool issued = road.Open();
        SetCommitRefusalHook({});
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_GE(refusals, 1) << "the commit was asked";
        EXPECT_FALSE(issued);
        EXPECT_FALSE(closedByOk);
        const QString told = seam.Messages().isEmpty() ? QString() : seam.Messages().last();
        EXPECT_TRUE(told.contains(kRefused)) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(road.Told))) << told.toStdString();

        // In memory: the document in no list, the stock and the number as
        // before; nothing waits to be saved; on disk: nothing written.
        list = road.List();
        EXPECT_EQ(Numbers(list), numbersBefore);
        EXPECT_TRUE(Stock() == stockBefore);
        if (counterBefore) {
            EXPECT_EQ(Opcje().*road.Counter, *counterBefore);
        }
        EXPECT_FALSE(AnyListLeftUnsaved());
        const auto filesAfter = FolderBytes();
        for (const auto &[name, bytes] : filesAfter)
            EXPECT_TRUE(filesBefore.count(name) && filesBefore.at(name) == bytes) << name.toStdString();
        EXPECT_EQ(filesAfter.size(), filesBefore.size());

        // Read again as the next start reads it: the same.
        Finish();
        Start();
        EXPECT_EQ(Numbers(road.List()), numbersBefore);
        EXPECT_TRUE(Stock() == stockBefore);
        if (counterBefore) {
            Opcje().*road.Counter = TNumerFaktury{};
            LoadOptions();
            EXPECT_EQ(Opcje().*road.Counter, *counterBefore) << "the counter on disk";
        }
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(0));
        source = nullptr;
        note = nullptr;
    }
}

// For its life the identity folder cannot be written by the program, as
// when the data folder belongs to another account: the folder and the path
// to it open to all for reading, the data files the program's own. Run as
// root (who writes anything), this thread opens files as another user
// (setfsuid: the kernel checks every open, create and rename against that
// user); run as anyone else, the folder's write bit goes.
class TFolderNotWritable {
public:
    TFolderNotWritable(const QString &root, const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_asOther = ::geteuid() == 0;
        if (!m_asOther) {
            ::chmod(m_folder.constData(), 0555);
            return;
        }
        for (QString dir = QDir(folder).absolutePath(); dir.startsWith(QDir(root).absolutePath());
             dir = QFileInfo(dir).absolutePath())
            ::chmod(QFile::encodeName(dir).constData(), 0755);
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            const QByteArray file = QFile::encodeName(QDir(folder).filePath(name));
            EXPECT_EQ(::chown(file.constData(), kOther, kOther), 0) << file.constData();
            ::chmod(file.constData(), 0644);
        }
        ::setfsgid(kOther);
        ::setfsuid(kOther);
    }
    ~TFolderNotWritable()
    {
        if (m_asOther) {
            ::setfsuid(0);
            ::setfsgid(0);
        } else {
            ::chmod(m_folder.constData(), 0700);
        }
    }
    TFolderNotWritable(const TFolderNotWritable &) = delete;
    TFolderNotWritable &operator=(const TFolderNotWritable &) = delete;

private:
    static constexpr uid_t kOther = 65534;
    QByteArray m_folder;
    bool m_asOther = false;
};

// A data folder this user may not write: told as such (never as a file held
// by another program to wait for), once, however many commits find it so;
// a step in it is not issued and nothing of it stays, not even in a list
// that held unsaved changes before it (the seller the quick invoice keeps
// in the users list, whose placeholder could not be saved); with the folder
// writable again that list is saved as it was before the step, and the
// document is issued under the same number.
TEST_F(NotIssued, InAFolderThisUserMayNotWriteNothingOfAStepStaysAndTheFolderIsToldOnce)
{
    const struct {
        const char *Name;
        const char *Form;
        std::function<void(TVqxForm &)> Fill;
        std::function<bool()> Open;
        tVqxList *(*List)();
        TNumerFaktury TOpcje::*Counter;
        const char *Number;
    } roads[] = {
        {"szybka faktura", "TeMojaNowaFaktura", RunQuickWizard,
         [] {
             const qsizetype before = InvoicesList()->Count();
             MojaNowaFaktura();
             return InvoicesList()->Count() > before;
         },
         InvoicesList, &TOpcje::NumerFa, "Faktura/1/2007"},
        {"WZ", "TeNoweWZ",
         [](TVqxForm &form) {
             TakeMaka(form, QStringLiteral("3"));
             Ok(form);
         },
         [] { return ShowNoweWZ(); }, WarehouseNotesList, &TOpcje::NumerWZ, "WZ/1/2007"},
    };
    const QString toldAs = QStringLiteral(u"nie ma prawa zapisu w folderze danych");
    // The firms of the users as the next start reads them.
    const auto storedUserFirms = [this] {
        Finish();
        Start();
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(0));
        QStringList firms;
        for (qsizetype i = 0; i < UsersList()->Count(); ++i)
            firms << static_cast<tVqxItem *>(UsersList()->GetItem(i))->Dane.Firma;
        return firms;
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Name);
        const QStringList firmsBefore = storedUserFirms();
        const QStringList numbersBefore = Numbers(road.List());
        const auto stockBefore = Stock();
        const TNumerFaktury counterBefore = Opcje().*road.Counter;
        int printed = 0;
        DocumentsServices().PrintFakturaFormAuto.Register([&printed](tVqxObject *, bool) { return ++printed > 0; });
        {
            const auto filesBefore = FolderBytes();
            const TFolderNotWritable folder(m_home.Root(), CurrentIdentityFolder);
            ASSERT_FALSE(NotWritableText(UsersList()->FileName).isEmpty()) << "the folder is writable here";

            // A user made at the start (as when no user is given): not saved,
            // told once; the next commits find the same and ask nothing.
            seam.ExpectMessage(true, toldAs);
            UsersList()->Add(new tVqxItem);
            EXPECT_FALSE(CommitChangedData());
            for (int again = 0; again < 3; ++again)
                EXPECT_FALSE(CommitChangedData());
            EXPECT_TRUE(seam.AllAnswered());
            const qsizetype toldBefore = seam.Messages().size();

            bool closedByOk = true;
            seam.ExpectForm(QString::fromLatin1(road.Form), [&](TVqxForm &form) {
                seam.ExpectMessage(true, QStringLiteral(u"nie został wystawiony"));
                road.Fill(form);
                closedByOk = form.ModalResult() == mrOk;
            });
            EXPECT_FALSE(road.Open());
            EXPECT_TRUE(seam.AllAnswered());
            EXPECT_FALSE(closedByOk);
            // One message, and a true one: the folder named with what to do,
            // the printout of the quick invoice void; nothing of a lock.
            ASSERT_EQ(seam.Messages().size(), toldBefore + 1) << seam.Messages().join(u'\n').toStdString();
            const QString told = seam.Messages().last();
            EXPECT_TRUE(told.contains(toldAs)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral(u"Nadaj temu użytkownikowi prawo zapisu"))) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("zablokowany"))) << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("Permission denied"))) << told.toStdString();
            const bool quick = QByteArray(road.Form) == "TeMojaNowaFaktura";
            EXPECT_EQ(printed, quick ? 1 : 0) << "printed before it was stored";
            EXPECT_EQ(told.contains(QStringLiteral(u"wydruk jest nieważny")), quick) << told.toStdString();

            // Nothing of the step, in memory or on disk; the placeholder user
            // still waits, without the seller the wizard typed.
            EXPECT_EQ(Numbers(road.List()), numbersBefore);
            EXPECT_TRUE(Stock() == stockBefore);
            EXPECT_EQ(Opcje().*road.Counter, counterBefore);
            for (qsizetype i = 0; i < UsersList()->Count(); ++i)
                EXPECT_NE(static_cast<tVqxItem *>(UsersList()->GetItem(i))->Dane.Firma,
                          QStringLiteral("Moja Firma Nowa"));
            EXPECT_TRUE(FolderBytes() == filesBefore);
        }

        // Writable again: the list left unsaved goes to disk as it was before
        // the step, and the road issues its document under the same number.
        EXPECT_TRUE(CommitChangedData());
        EXPECT_EQ(storedUserFirms(), firmsBefore + QStringList{QString()});
        seam.ExpectForm(QString::fromLatin1(road.Form), road.Fill);
        EXPECT_TRUE(road.Open());
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_EQ(Numbers(road.List()), numbersBefore + QStringList{QString::fromLatin1(road.Number)});
        EXPECT_FALSE(AnyListLeftUnsaved());
        // Told again should the folder be refused once more.
        {
            const TFolderNotWritable folder(m_home.Root(), CurrentIdentityFolder);
            seam.ExpectMessage(true, toldAs);
            UsersList()->Add(new tVqxItem);
            EXPECT_FALSE(CommitChangedData());
            EXPECT_TRUE(seam.AllAnswered());
        }
        ASSERT_TRUE(CommitChangedData());
    }
}

} // namespace

} // namespace NotIssuedTestFile
