// Every road that issues a document, or confirms a change of one (a module
// command that deletes it with its stock, takes its stock off or puts it
// back), ends with the change on disk with all its step changed, or with
// nothing of it anywhere: a commit that cannot be made (refused, a journal
// of another program beside the file, a full file system, a folder the
// program may not write) is taken back (the lists read again, the number
// free again), told in one message, and the dialog closes as cancelled,
// never as done. A save that finds the file changed on disk and sets the
// changes aside in a file of their own is such a commit not made.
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
#include "documents/PanelKontrahent.h"
#include "documents/PanelTowary.h"
#include "documents/Produkcja.h"
#include "documents/TowaryItem.h"
#include "documents/Zamowienia.h"
#include "documents/DocumentCommands.h"
#include "documents/EdycjaFaktury.h"
#include "documents/ModulMagazyn.h"
#include "documents/NowaNotaKorygujaca.h"
#include "data/ListJournal.h"
#include "payments/Kasa.h"
#include "payments/KasaDialogs.h"
#include "payments/NoweKasoweWplata.h"
#include "modules/Abonament.h"
#include "modules/Komis.h"
#include "modules/ModulDokumenty.h"
#include "modules/ModulKomis.h"
#include "modules/NowyKomis.h"
#include "modules/Warsztat.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/PrintEngine.h"
#include "app/PrintTemplates.h"
#include "printing/PrintingStartup.h"
#include "app/NewDocRegistry.h"
#include "ui/CurrencyEdit.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/VqxComboBox.h"
#include "support/StoredCopy.h"

#include "support/FolderNotWritable.h"
#include "support/SellerData.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTabWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

namespace NotIssuedTestFile {

namespace {

const QString kRefused = QStringLiteral(u"dysk odmówił zapisu (próba)");

// What keeps a commit from being made.
enum class TCause {
    Refused,        // the commit refused as it begins (the test seam)
    ForeignJournal, // a journal another program wrote beside the document's file
    FullFileSystem, // not one byte free on the file system of the data folder
    ReadOnlyFolder, // the data folder mounted read-only
    OlderCopy,      // an older copy of the road's list's file put back over it
};

QByteArray EncodedPath(const QString &path) { return QFile::encodeName(path); }

// The seam of a test that looks at each message shown (the disk, say): what the
// next start would read, were the program killed while the message is up.
class TLookingSeam : public TScriptedDialogSeam {
public:
    std::function<void(const QString &)> Look;
    bool MessageDialog(const QString &text) override
    {
        if (Look)
            Look(text);
        return TScriptedDialogSeam::MessageDialog(text);
    }
};

class NotIssued : public DocumentTest {
protected:
    NotIssued()
    {
        RegisterPartyItemClass();
        RegisterDocumentsParts();
        RegisterKasaClasses();
        RegisterKomisClasses();
        RegisterAbonamentClasses();
        // The real printouts (a correction note is saved by its printout);
        // the invoices' own printout is stood in for below.
        RegisterPrintingParts();
        InstallProgramTemplates();
        // The identity's folder on a small file system of its own, which a
        // case may fill up or make read-only (those cases are left out where
        // the test may not mount one).
        ownFileSystem = ::mount("tmpfs", EncodedPath(CurrentIdentityFolder).constData(), "tmpfs", 0,
                                "size=8m,mode=0700") == 0;
        Start();
        Opcje().StanyMagazynowe = true;
        Opcje().PytajoMagazyn = false;
        Opcje().PoFakturzeKPjesliGotowka = false;
        auto *user = new tVqxItem;
        user->Dane.Firma = QStringLiteral("Moja Firma");
        CompleteSellerData(user->Dane);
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
        // The cash desk with its report of the day, made before any step.
        DefaultKasa()->RaportBiezacy();
        DocumentsServices().PrintFakturaFormAuto.Register([](tVqxObject *, bool) { return true; });
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        ModuleHostWindow().HostPanel = host.get();
        EXPECT_TRUE(CommitChangedData());
        // The settings file with every counter, as the next start reads it.
        SaveOptions();
        EXPECT_TRUE(QFileInfo::exists(SharedIniFileName()));
    }
    ~NotIssued() override
    {
        SetCommitRefusalHook({});
        ResetModuleHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterNewDocumentForms();
        host.reset();
        Finish();
        if (ownFileSystem)
            ::umount2(EncodedPath(CurrentIdentityFolder).constData(), MNT_DETACH);
    }
    void Start()
    {
        StartDocumentLists();
        StartProducts();
        CreatePartyLists();
        StartKasaLists();
        StartKomis();
        StartWorkshop();
        StartSubscriptions();
    }
    void Finish()
    {
        FreeSubscriptions();
        FreeWorkshop();
        FreeKomis();
        FreeKasaLists();
        FreeProducts();
        FreeDocumentLists();
        FreePartyLists();
        FreeRetiredObjects();
    }

    // What sets the cause up, run just before the user confirms the step (a
    // form's OK, a module's command), when the form or module has read its
    // lists: another program at work while the dialog was open.
    static std::function<void()> &BeforeStep()
    {
        static std::function<void()> cause;
        return cause;
    }
    static void CauseNow()
    {
        if (BeforeStep())
            std::exchange(BeforeStep(), {})();
    }
    // The file that fills the data folder's file system (FullFileSystem).
    static QString Filler() { return CurrentIdentityFolder + QStringLiteral(".wypelnienie"); }
    // Sets the cause up before the step; false when it cannot be had here.
    bool Cause(TCause cause, tVqxList &documents) const
    {
        const QByteArray folder = EncodedPath(CurrentIdentityFolder);
        switch (cause) {
        case TCause::Refused:
            return true;
        case TCause::ForeignJournal: {
            QFile journal(JournalNameOf(documents.FileName));
            return journal.open(QIODevice::WriteOnly) && journal.write("obcy dziennik") == 13;
        }
        case TCause::FullFileSystem: {
            if (!ownFileSystem)
                return false;
            const int fd = ::open(EncodedPath(Filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;
            // Large pieces, then ever smaller ones, to the last byte.
            for (const int piece : {1 << 20, 1 << 16, 4096, 512, 1}) {
                const QByteArray bytes(piece, 'x');
                while (::write(fd, bytes.constData(), size_t(piece)) == piece) {
                }
            }
            ::close(fd);
            return true;
        }
        case TCause::ReadOnlyFolder:
            // The folder bound over itself read-only: what this copy opened
            // before stays open, as it would in the program.
            return ownFileSystem && ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                   ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        case TCause::OlderCopy: {
            QFile file(documents.FileName);
            return !olderCopy.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(olderCopy) == olderCopy.size();
        }
        }
        return false;
    }
    // The cause gone.
    void Remove(TCause cause, tVqxList *documents) const
    {
        if (cause == TCause::FullFileSystem)
            QFile::remove(Filler());
        if (cause == TCause::ReadOnlyFolder)
            ::umount2(EncodedPath(CurrentIdentityFolder).constData(), MNT_DETACH);
        if (cause == TCause::ForeignJournal && documents)
            QFile::remove(JournalNameOf(documents->FileName));
    }
    // A file a commit not made may leave beside a data file: the changes set
    // aside, a journal kept aside, the journal another program left, the
    // lock file of a list read again.
    static bool SideFile(const QString &name)
    {
        return name.contains(QStringLiteral(u".niezapisane-")) || name.contains(QStringLiteral(u".oryginał-")) ||
               name.endsWith(QStringLiteral(u".dopisane")) || name.endsWith(QStringLiteral(u".dat.ini"));
    }
    // The numbers of the cash entries of the desk's report.
    static QStringList Receipts()
    {
        QStringList numbers;
        TRaportKasowy &report = DefaultKasa()->RaportBiezacy();
        for (qsizetype i = 0; i < report.Wpisy().RawCount(); ++i)
            numbers << report.Wpis(i)->Number();
        return numbers;
    }
    // The invoices' numbers, and each record of the list named by its own
    // number with the invoice it is marked as sold on.
    template <class T> static QStringList InvoicedRecords(tVqxList *list, QString (T::*number)() const)
    {
        QStringList numbers = Numbers(InvoicesList());
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *record = dynamic_cast<T *>(list->GetItem(i)))
                numbers << (record->*number)() + QLatin1Char('>') + record->InvoiceNumber();
        return numbers;
    }
    // The consignment record of the contract, added (committed) when there is none.
    static TKomis *Consigned()
    {
        for (qsizetype i = 0; i < KomisList()->Count(); ++i)
            if (auto *k = static_cast<TKomis *>(KomisList()->GetItem(i)); k->ContractNumber() == QStringLiteral("K/9"))
                return k;
        auto *k = new TKomis;
        k->SetContractNumber(QStringLiteral("K/9"));
        k->SetName(QStringLiteral("Rower"));
        k->SetPrice(Zl("1000"));
        k->SetForConsignor(Zl("800"));
        k->SetMarginScheme(true);
        k->SetVatRate(Money::FromInteger(22));
        k->SetAcceptedDate(Today());
        KomisList()->Add(k);
        return k;
    }
    // The finished workshop order with one part, added when there is none.
    static TZlecenieWarsztatowe *FinishedOrder()
    {
        for (qsizetype i = 0; i < WorkshopOrdersList()->Count(); ++i)
            if (auto *o = dynamic_cast<TZlecenieWarsztatowe *>(WorkshopOrdersList()->GetItem(i)))
                return o;
        auto *o = new TZlecenieWarsztatowe;
        o->SetNumber(QStringLiteral("ZW/9/2007"));
        o->SetRegistration(QStringLiteral("WA 12345"));
        o->SetOrderDate(Today());
        o->Dane.Firma = QStringLiteral("Odbiorca");
        auto *part = new TTowaryItem;
        part->SetName(QStringLiteral("Olej"));
        part->SetQuantity(Zl("1"));
        part->SetPrice(Zl("50"));
        part->SetVatRate(Money::FromInteger(22));
        o->Czesci().Add(part);
        o->SetFinished(true);
        WorkshopOrdersList()->Add(o);
        return o;
    }
    // The subscription of the buyer due today, added when there is none.
    static TAbonament *DueSubscription()
    {
        for (qsizetype i = 0; i < SubscriptionsList()->Count(); ++i)
            if (auto *a = dynamic_cast<TAbonament *>(SubscriptionsList()->GetItem(i)))
                return a;
        auto *a = new TAbonament;
        a->SetNewFormat(true);
        a->SetName(QStringLiteral("Internet"));
        a->Dane.Firma = a->Dane.Nazwa = QStringLiteral("Odbiorca");
        auto *line = new TTowaryItem;
        line->SetName(QStringLiteral(u"Dostęp do internetu"));
        line->SetQuantity(Zl("1"));
        line->SetPrice(Zl("50"));
        line->SetVatRate(Money::FromInteger(22));
        a->Pozycje().Add(line);
        a->SetIsActive(true);
        a->SetTryb(TBillingMode::FullCurrentMonths);
        a->SetInvoicingDay(14);
        a->SetMonthsPerPeriod(1);
        a->SetStart(EncodeDate(2007, 6, 1));
        // The next period as the editor's OK stores it: June, due today.
        const TAbonamentOkres next = a->GetNextPeriod();
        a->SetNextInvoice(next.Next);
        a->SetNextFor(next.For);
        a->SetNextFrom(next.From);
        a->SetNextTo(next.To);
        a->SetPeriodComputed(true);
        SubscriptionsList()->Add(a);
        return a;
    }
    // The invoices' numbers and the subscription's last invoice and next date.
    static QStringList InvoicedSubscription()
    {
        QStringList numbers = Numbers(InvoicesList());
        const TAbonament *a = DueSubscription();
        numbers << a->LastInvoiceNumber() + QLatin1Char('>') + QString::number(double(a->NextInvoice()));
        return numbers;
    }
    static QStringList ContractNumbers()
    {
        QStringList numbers;
        for (qsizetype i = 0; i < KomisList()->Count(); ++i)
            numbers << static_cast<TKomis *>(KomisList()->GetItem(i))->ContractNumber();
        return numbers;
    }
    // The numbers of the documents the list holds in memory, not read again
    // (the answer of a step: what the program shows as done).
    static QStringList HeldNumbers(tVqxList *list)
    {
        QStringList numbers;
        for (qsizetype i = 0; i < list->RawCount(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i)))
                numbers << d->Number();
        return numbers;
    }
    static bool HeldSettled(const QString &number)
    {
        for (qsizetype i = 0; i < WarehouseNotesList()->RawCount(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(WarehouseNotesList()->RawItem(i)); d && d->Number() == number)
                return d->StockSettled();
        return false;
    }
    // The document of that number in the list, made by make when there is none.
    static TCustomFaktura *Kept(tVqxList *list, const QString &number, const std::function<TCustomFaktura *()> &make)
    {
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i)); d && d->Number() == number)
                return d;
        return make();
    }
    // A warehouse note of one kilogram of flour, its stock settled or not.
    static TCustomFaktura *FlourNote(const QString &number, bool settled)
    {
        return Kept(WarehouseNotesList(), number, [&] {
            auto *wz = new TWZtka;
            wz->SetNumber(number);
            wz->SetIssueDate(Today());
            AddLine(*wz, "1", "2", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
            WarehouseNotesList()->Add(wz);
            if (settled)
                wz->TakeStockOff();
            return wz;
        });
    }
    // The warehouse module shown with the note selected, the command given
    // as the user gives it.
    static void InWarehouseModule(const QString &number, void (TeModulMagazyn::*command)())
    {
        std::unique_ptr<TeModulMagazyn> module(CreateForm<TeModulMagazyn>());
        module->resize(1000, 600);
        module->cbWstecz->setChecked(false);
        module->show();
        module->RefreshList();
        ASSERT_TRUE(SelectGridObject(module->sg, FlourNote(number, false)));
        CauseNow();
        RunCommand([&module, command] { (module.get()->*command)(); });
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
        for (const auto &[edit, text] : {std::pair{w.eJaAdres, "ul. Polna 1"}, std::pair{w.eJaKod, "45-001"},
                                         std::pair{w.eJaMiasto, "Opole"}, std::pair{w.eJaNIP, "526-000-12-46"}})
            if (edit->text().isEmpty())
                edit->setText(QString::fromUtf8(text));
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
    TLookingSeam seam;
    bool ownFileSystem = false;
    // The bytes an older copy puts back (OlderCopy).
    QByteArray olderCopy;
};

// One road: what it needs made first (committed before the step), the form
// it opens (none for a module command), how the user fills and confirms it,
// how it is opened (its answer: whether something was issued or done), the
// list that gets the document, the counter that numbers it, and the words
// the user is told; what the list shows of its documents (their numbers
// unless given), the questions the command asks first (each answered yes),
// and whether the form closes before the step's commit (a record its module
// adds after the dialog), so that its OK is not the step's.
struct TRoad {
    const char *Name;
    std::function<void()> Prepare;
    const char *Form;
    std::function<void(TVqxForm &)> Fill;
    std::function<bool()> Open;
    tVqxList *(*List)();
    TNumerFaktury TOpcje::*Counter;
    const char *Told;
    std::function<QStringList()> Listed = {};
    QStringList Asks = {};
    bool FormBeforeCommit = false;
    // Given in a module, whose view shows its list again after the step.
    bool InModule = false;
    // Takes its documents' list again under the lock as it begins (a
    // subscription's invoice): a cause there already is met there first.
    bool Relocks = false;
    // Prints the document before it is stored (the printout decides it):
    // the one message then says the printout is void. Every other road
    // prints only what is on disk, and says nothing of a printout.
    bool PrintsFirst = false;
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
             return InvoicesList()->RawCount() > before;
         },
         InvoicesList, &TOpcje::NumerFa, "nie został wystawiony", {}, {}, false, false, false, true},
        {"szybki rachunek", {}, "TeMojNowyRachunek", RunQuickWizard,
         [] {
             const qsizetype before = InvoicesList()->Count();
             MojNowyRachunek();
             return InvoicesList()->RawCount() > before;
         },
         InvoicesList, &TOpcje::NumerRku, "nie został wystawiony", {}, {}, false, false, false, true},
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
             wz->DaneFirmy.Edit().Firma = QStringLiteral("Moja Firma");
             CompleteSellerData(wz->DaneFirmy.Edit());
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
             CompleteSellerData(d->DaneFirmy.Edit());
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
        {"KP",
         {},
         "TeNoweKasoweWplata",
         [](TVqxForm &form) {
             auto &w = static_cast<TeNoweKasoweWplata &>(form);
             w.eTytulem[0]->setCurrentText(QStringLiteral(u"Sprzedaż"));
             w.eKwota[0]->setText(QStringLiteral("40"));
             PressButton(form, QStringLiteral("bZapisz"));
         },
         [] { return ShowNewKP(); },
         KasaList,
         &TOpcje::NumerKP,
         "nie został wystawiony",
         Receipts},
        {"faktura usunięta ze stanami",
         [] {
             // The archive read before the cause, as a session that shows it
             // has: the deletion looks there for the invoice's corrections
             // before it asks, and a folder turned read-only stops a first
             // read of it there.
             InvoiceArchiveList()->Count();
             Kept(InvoicesList(), QStringLiteral("Faktura/8/2007"), [] {
                 auto *d = new TFaktura;
                 d->SetVatInvoice(true);
                 d->SetNumber(QStringLiteral("Faktura/8/2007"));
                 d->SetIssueDate(Today());
                 d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
                 AddLine(*d, "1", "2", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
                 InvoicesList()->Add(d);
                 d->TakeStockOff();
                 return d;
             });
         },
         nullptr,
         {},
         [] {
             TCustomFaktura *invoice = Kept(InvoicesList(), QStringLiteral("Faktura/8/2007"), {});
             CauseNow();
             RunCommand([invoice] { DeleteInvoiceCommand(invoice); });
             return !InvoicesList()->NotLoaded() && !HeldNumbers(InvoicesList()).contains(QStringLiteral("Faktura/8/2007"));
         },
         InvoicesList,
         nullptr,
         "nie został usunięty",
         {},
         {QStringLiteral(u"Czy usunąć tę fakturę?"), QStringLiteral(u"Czy na pewno usunąć ten dokument?")}},
        {"WZ usunięta w module magazynu", [] { FlourNote(QStringLiteral("WZ/8/2007"), true); }, nullptr, {},
         [] {
             InWarehouseModule(QStringLiteral("WZ/8/2007"), &TeModulMagazyn::bUsunDokumentClick);
             return !WarehouseNotesList()->NotLoaded() && !HeldNumbers(WarehouseNotesList()).contains(QStringLiteral("WZ/8/2007"));
         },
         WarehouseNotesList, nullptr, "nie został usunięty", {}, {QStringLiteral(u"Czy usunąć ten dokument?")}, false,
         true},
        {"stany WZ zdjęte w module magazynu", [] { FlourNote(QStringLiteral("WZ/7/2007"), false); }, nullptr, {},
         [] {
             InWarehouseModule(QStringLiteral("WZ/7/2007"), &TeModulMagazyn::zdejmij1Click);
             return HeldSettled(QStringLiteral("WZ/7/2007"));
         },
         WarehouseNotesList, nullptr, "nie zostały zdjęte", {}, {}, false, true},
        {"stany WZ przywrócone w module magazynu", [] { FlourNote(QStringLiteral("WZ/8/2007"), true); }, nullptr, {},
         [] {
             InWarehouseModule(QStringLiteral("WZ/8/2007"), &TeModulMagazyn::przywr1Click);
             return !WarehouseNotesList()->NotLoaded() && !HeldSettled(QStringLiteral("WZ/8/2007"));
         },
         WarehouseNotesList, nullptr, "nie zostały przywrócone", {}, {}, false, true},
        {"przyjęcie w komis",
         {},
         "TeNowyKomis",
         [](TVqxForm &form) {
             auto &f = static_cast<TeNowyKomis &>(form);
             TDane consignor;
             consignor.Nazwa = consignor.Firma = QStringLiteral("Jan Kowalski");
             f.panel->SetDane(consignor);
             f.eNazwa->setText(QStringLiteral("Rower"));
             f.eCena->setText(QStringLiteral("1000"));
             f.eDlaKomitenta->setText(QStringLiteral("800"));
             PressButton(form, QStringLiteral("nOK"));
         },
         [] {
             const qsizetype before = KomisList()->Count();
             TeModulKomis module;
             module.resize(1000, 600);
             module.show();
             RunCommand([&module] { module.bNowyClick(); });
             return KomisList()->RawCount() > before;
         },
         KomisList,
         &TOpcje::NumerKomis,
         "nie zostało wprowadzone",
         ContractNumbers,
         {},
         true,
         true},
        {"sprzedaż z komisu", [] { Consigned(); }, "TeNowaFakturaVATmarza", Ok,
         [] {
             bool sold = false;
             RunCommand([&sold] { sold = Consigned()->SellOnInvoice(); });
             return sold;
         },
         // The journal another program left is the register's: the invoice
         // alone could be written, the item's mark not.
         KomisList, &TOpcje::NumerFaMarza, "nie został wystawiony",
         [] { return InvoicedRecords(KomisList(), &TKomis::ContractNumber); },
         {QStringLiteral(u"Czy sprzedać towar na fakturę?")}},
        {"faktura do zlecenia warsztatowego", [] { FinishedOrder(); }, "TeEdycjaFaktury", Ok,
         [] {
             bool invoiced = false;
             RunCommand([&invoiced] { invoiced = FinishedOrder()->CreateInvoice(); });
             return invoiced;
         },
         WorkshopOrdersList, &TOpcje::NumerFa, "nie został wystawiony",
         [] { return InvoicedRecords(WorkshopOrdersList(), &TZlecenieWarsztatowe::Number); },
         {QStringLiteral(u"Czy wystawić fakturę do tego zlecenia?")}, true},
        {"faktura abonamentu", [] { DueSubscription(); }, nullptr, {},
         [] {
             bool issued = false;
             TAbonament *due = DueSubscription();
             CauseNow();
             RunCommand([&issued, due] { issued = due->Invoice(true, true, false); });
             return issued;
         },
         // The invoices list is read again under its lock as the step
         // begins: another program's journal is seen beside the
         // subscriptions' file, written in the same commit.
         SubscriptionsList, &TOpcje::NumerFa, "nie został wystawiony", InvoicedSubscription,
         {QStringLiteral(u"Czy zafakturować ten abonament?")}, false, false, true},
        {"faktury abonamentów w jednym przebiegu", [] { DueSubscription(); }, nullptr, {},
         [this] {
             int made = 0;
             // The cause comes once the run has chosen what it invoices (its
             // question up): before, the run reads a changed file as it is.
             seam.Look = [](const QString &text) {
                 if (text.contains(QStringLiteral(u"do fakturowania na teraz")))
                     CauseNow();
             };
             RunCommand([&made] {
                 auto target = tVqxList::CreateWorkList();
                 made = InvoiceAllDue(*target, QString(), QString(), false);
             });
             seam.Look = {};
             return made > 0;
         },
         SubscriptionsList, &TOpcje::NumerFa, "nie zostały wystawione", InvoicedSubscription,
         {QStringLiteral(u"do fakturowania na teraz")}, false, false, true},
        {"nota korygująca w module dokumentów",
         {},
         "TeNowaNotaKorygujaca",
         [](TVqxForm &form) {
             auto &f = static_cast<TeNowaNotaKorygujaca &>(form);
             f.mTrescDoSprostowania->setCurrentText(QStringLiteral("ul. Polna 1"));
             f.mTrescPrawidlowa->setCurrentText(QStringLiteral("ul. Polna 11"));
             // Its one save is the printout's ("Drukuj i zapisz"), printed
             // without the printer dialog.
             {
                 TPrintSwitches quiet(true, true);
                 PressButton(form, QStringLiteral("bDrukujNoteKorygujaca"));
             }
             if (form.ModalResult() == mrNone)
                 PressButton(form, QStringLiteral("vqxColorButton1"));
         },
         [] {
             const qsizetype before = CorrectionNotesList()->Count();
             TeModulDokumenty module;
             module.resize(900, 640);
             module.show();
             RunCommand([&module] { module.bDodajClick(); });
             // The module saves its lists as it hides.
             module.hide();
             return CorrectionNotesList()->RawCount() > before;
         },
         CorrectionNotesList,
         &TOpcje::NumerNota,
         "nie został wystawiony",
         {},
         {},
         false,
         true,
         false,
         true},
    };
    const struct {
        const char *Name;
        TCause Cause;
        // What the step's one message tells besides: a journal of another
        // program, kept aside by the read of its list again, is told in it.
        QStringList ToldWithin;
        // What a module's view tells after it, showing its list again: a
        // list taken back in a folder the program may not write is not read
        // there again (the folder's own message, left to how such a folder
        // is told).
        QStringList ToldAfterInModule;
    } causes[] = {
        {"refused", TCause::Refused, {}, {}},
        {"foreign journal", TCause::ForeignJournal,
         {QStringLiteral(u"nie został dołączony do pliku danych w całości")}, {}},
        {"full file system", TCause::FullFileSystem, {}, {}},
        {"read-only folder", TCause::ReadOnlyFolder, {}, {QStringLiteral(u"tylko do odczytu")}},
        {"older copy put back", TCause::OlderCopy, {}, {}},
    };
    for (const auto &cause : causes)
        for (const TRoad &road : roads) {
            SCOPED_TRACE(std::string(cause.Name) + ", " + road.Name);
            // An older copy is put back over the subscriptions' file while a
            // subscription road runs, after it read that file.
            if (cause.Cause == TCause::OlderCopy && !road.Relocks)
                continue;
            if (road.Prepare)
                road.Prepare();
            // Every journal folded in: the one the case puts there is another
            // program's, beside no journal of this copy.
            ASSERT_TRUE(CommitChangedData());
            ASSERT_TRUE(SaveAllLists());
            // The older copy: the file before one more subscription came (a
            // copy that differs from the file this program read).
            const QString later = QStringLiteral("Serwis %1").arg(&road - roads);
            olderCopy.clear();
            if (cause.Cause == TCause::OlderCopy) {
                olderCopy = TTempProgramFolder::ReadFile(road.List()->FileName);
                auto *a = new TAbonament;
                a->SetNewFormat(true);
                a->SetName(later);
                a->Dane.Firma = a->Dane.Nazwa = QStringLiteral("Odbiorca");
                SubscriptionsList()->Add(a);
                ASSERT_TRUE(CommitChangedData());
                ASSERT_TRUE(SaveAllLists());
            }
            const auto listed = [&road] { return road.Listed ? road.Listed() : Numbers(road.List()); };
            const QStringList numbersBefore = listed();
            const auto stockBefore = Stock();
            const auto filesBefore = FolderBytes();
            const std::optional<TNumerFaktury> counterBefore =
                road.Counter ? std::optional<TNumerFaktury>(Opcje().*road.Counter) : std::nullopt;
            if ((cause.Cause == TCause::FullFileSystem || cause.Cause == TCause::ReadOnlyFolder) && !ownFileSystem)
                GTEST_SKIP() << "no file system of its own for the data folder here (mount refused)";
            // A folder turned read-only before such a road takes its list
            // under the lock stops it there, before anything of the step:
            // the folder's own message is the one told.
            const QString toldText = road.Relocks && cause.Cause == TCause::ReadOnlyFolder
                                         ? QStringLiteral(u"tylko do odczytu")
                                         : QString::fromUtf8(road.Told);
            int refusals = 0;
            if (cause.Cause == TCause::Refused)
                SetCommitRefusalHook([&refusals] {
                    ++refusals;
                    return kRefused;
                });
            bool caused = false;
            BeforeStep() = [&] { caused = Cause(cause.Cause, *road.List()); };
            bool closedByOk = true;
            const qsizetype shownBefore = seam.Messages().size();
            // The questions come before the form they lead to.
            for (const QString &question : road.Asks)
                seam.ExpectMessage(true, question);
            if (road.Form)
                seam.ExpectForm(QString::fromLatin1(road.Form), [&](TVqxForm &form) {
                    CauseNow();
                    road.Fill(form);
                    closedByOk = form.ModalResult() == mrOk;
                });
            seam.ExpectMessage(true, toldText);
            const QStringList toldAfter = road.InModule ? cause.ToldAfterInModule : QStringList();
            for (const QString &after : toldAfter)
                seam.ExpectMessage(true, after);
            const bool done = road.Open();
            SetCommitRefusalHook({});
            BeforeStep() = {};
            Remove(cause.Cause, road.List());
            EXPECT_TRUE(caused) << std::strerror(errno);
            EXPECT_TRUE(seam.AllAnswered());
            if (cause.Cause == TCause::Refused) {
                EXPECT_GE(refusals, 1) << "the commit was asked";
            }
            EXPECT_FALSE(done);
            if (road.Form && !road.FormBeforeCommit) {
                EXPECT_FALSE(closedByOk);
            }
            // Told once: the step's one message, with why, and nothing that
            // says it was done or a save's failure on its own.
            const QStringList shown = seam.Messages().mid(shownBefore);
            const QString told = shown.size() > toldAfter.size() ? shown.at(shown.size() - toldAfter.size() - 1) : QString();
            EXPECT_TRUE(told.contains(toldText)) << told.toStdString();
            if (cause.Cause == TCause::Refused) {
                EXPECT_TRUE(told.contains(kRefused)) << told.toStdString();
            }
            EXPECT_EQ(told.contains(QStringLiteral(u"nieważny")), road.PrintsFirst) << told.toStdString();
            for (const QString &within : cause.ToldWithin)
                EXPECT_TRUE(told.contains(within)) << told.toStdString();
            EXPECT_EQ(shown.size(), road.Asks.size() + 1 + toldAfter.size())
                << shown.join(u'\n').toStdString();

            // In memory: the document in no list (or as it was), the stock
            // and the number as before; nothing waits to be saved; on disk:
            // nothing written, but for what was kept aside beside the files.
            EXPECT_EQ(listed(), numbersBefore);
            EXPECT_TRUE(Stock() == stockBefore);
            if (counterBefore) {
                EXPECT_EQ(Opcje().*road.Counter, *counterBefore);
            }
            EXPECT_FALSE(AnyListLeftUnsaved());
            const auto filesAfter = FolderBytes();
            // (The lock file a list read again left goes when a road that
            // held that list lets it go.)
            const QString putBack = QFileInfo(road.List()->FileName).fileName();
            for (const auto &[name, bytes] : filesBefore)
                EXPECT_TRUE((filesAfter.count(name) &&
                             filesAfter.at(name) == (!olderCopy.isEmpty() && name == putBack ? olderCopy : bytes)) ||
                            (!filesAfter.count(name) && name.endsWith(QStringLiteral(u".dat.ini"))))
                    << name.toStdString();
            for (const auto &[name, bytes] : filesAfter)
                EXPECT_TRUE(filesBefore.count(name) || SideFile(name)) << name.toStdString();

            // Read again as the next start reads it: the same.
            Finish();
            Start();
            EXPECT_EQ(listed(), numbersBefore);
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

// One edit of a stored document in its editor with the stock booked: the
// document made first, the line command (queuing the forms and questions it
// leads to), and what the document and the stock hold before and after.
// The editor's lines page shown, as the user opens it for the line commands.
void ShowLinesPage(TeEdycjaFaktury &editor)
{
    if (auto *pages = editor.findChild<QTabWidget *>(QStringLiteral("ts")))
        pages->setCurrentIndex(2);
}

struct TEditorCase {
    const char *Name;
    tVqxList *(*List)();
    std::function<TCustomFaktura *()> Make;
    // The line command on the editor; quiet: the stock asks nothing.
    std::function<void(TeEdycjaFaktury &, TCustomFaktura &, TScriptedDialogSeam &, bool quiet)> Command;
    // Mąka in the document and in stock (from 10 kg before the document),
    // and the lines, before and after.
    const char *QuantityBefore, *StockBefore, *QuantityAfter, *StockAfter;
    int LinesBefore, LinesAfter;
};

// The document editor is one step: its line commands put the stock back,
// change a line in the line editor and take the stock again, and none of it
// is on disk before the editor ends (a kill at any question of the step leaves
// the document and the stock as before it); the editor's end commits the
// whole once, and a commit not made takes it back whole, told once and truly
// (nothing claims the changes wait in the program). Document and stock add
// up, in memory, on disk and after a restart.
TEST_F(NotIssued, TheDocumentEditorCommitsItsStepWholeAtItsEndOrTakesItBack)
{
    const auto flourLine = [](TCustomFaktura &d) -> TTowaryItem * {
        for (qsizetype i = 0; i < d.LineCount(); ++i)
            if (d.Line(i) && d.Line(i)->Code() == QStringLiteral("MAKA"))
                return d.Line(i);
        return nullptr;
    };
    const auto editLine = [](const char *quantity) {
        return [quantity](TeEdycjaFaktury &editor, TCustomFaktura &d, TScriptedDialogSeam &ui, bool quiet) {
            if (!quiet)
                ui.ExpectMessage(true, QStringLiteral(u"Czy przywrócić stany magazynowe?"))
                    .ExpectMessage(true, QStringLiteral(u"Przywróciłem stany magazynowe"));
            ui.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [quantity](TVqxForm &form) {
                static_cast<TeEdycjaPozycjiFaktury &>(form).ceIlosc->SetValue(Zl(quantity));
                PressButton(form, QStringLiteral("bOK"));
            });
            if (!quiet) {
                const bool adds = d.AddsStock();
                ui.ExpectMessage(true, adds ? QStringLiteral(u"Czy dodać stany magazynowe?")
                                            : QStringLiteral(u"Czy zdjąć stany magazynowe?"))
                    .ExpectMessage(true, adds ? QStringLiteral(u"Zwiększyłem stany magazynowe")
                                              : QStringLiteral(u"Zmniejszyłem stany magazynowe"));
            }
            ShowLinesPage(editor);
            ASSERT_TRUE(SelectGridObject(editor.sg, d.Line(0)));
            PressButton(editor, QStringLiteral("bEdytuj"));
        };
    };
    const TEditorCase cases[] = {
        {"faktura: wiersz 2 -> 5 kg", InvoicesList,
         [] {
             return Kept(InvoicesList(), QStringLiteral("Faktura/5/2007"), [] {
                 auto *d = new TFaktura;
                 d->SetVatInvoice(true);
                 d->SetNumber(QStringLiteral("Faktura/5/2007"));
                 d->SetIssueDate(Today());
                 d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
                 AddLine(*d, "2", "2", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
                 InvoicesList()->Add(d);
                 d->TakeStockOff();
                 return d;
             });
         },
         editLine("5"), "2", "8", "5", "5", 1, 1},
        {"faktura: dodana usługa", InvoicesList,
         [] {
             return Kept(InvoicesList(), QStringLiteral("Faktura/6/2007"), [] {
                 auto *d = new TFaktura;
                 d->SetVatInvoice(true);
                 d->SetNumber(QStringLiteral("Faktura/6/2007"));
                 d->SetIssueDate(Today());
                 d->DaneKontrahenta.Edit().Firma = QStringLiteral("Odbiorca");
                 AddLine(*d, "2", "2", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
                 InvoicesList()->Add(d);
                 d->TakeStockOff();
                 return d;
             });
         },
         [](TeEdycjaFaktury &editor, TCustomFaktura &, TScriptedDialogSeam &ui, bool quiet) {
             if (!quiet)
                 ui.ExpectMessage(true, QStringLiteral(u"Czy przywrócić stany magazynowe?"))
                     .ExpectMessage(true, QStringLiteral(u"Przywróciłem stany magazynowe"));
             ui.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &form) {
                 auto &p = static_cast<TeEdycjaPozycjiFaktury &>(form);
                 p.rbUsluga->setChecked(true);
                 p.eTowarNazwa->setCurrentText(QStringLiteral("Transport"));
                 p.eTowarEan->setCurrentText(QStringLiteral("TRANSPORT"));
                 p.eTowarJm->setCurrentText(QStringLiteral("usł."));
                 p.eCena->SetValue(Zl("10"));
                 p.ceIlosc->SetValue(Zl("1"));
                 p.eStawkaVAT->setCurrentText(QStringLiteral("22%"));
                 PressButton(form, QStringLiteral("bOK"));
             });
             if (!quiet)
                 ui.ExpectMessage(true, QStringLiteral(u"Czy zdjąć stany magazynowe?"))
                     .ExpectMessage(true, QStringLiteral(u"Zmniejszyłem stany magazynowe"));
             ShowLinesPage(editor);
             PressButton(editor, QStringLiteral("bDodaj"));
         },
         "2", "8", "2", "8", 1, 2},
        {"PZ: wiersz 2 -> 5 kg", WarehouseNotesList,
         [] {
             return Kept(WarehouseNotesList(), QStringLiteral("PZ/5/2007"), [] {
                 auto *d = new TPZtka;
                 d->SetNumber(QStringLiteral("PZ/5/2007"));
                 d->SetIssueDate(Today());
                 AddLine(*d, "2", "2", 22, QStringLiteral(u"Mąka"))->SetCode(QStringLiteral("MAKA"));
                 WarehouseNotesList()->Add(d);
                 d->AddStock();
                 return d;
             });
         },
         editLine("5"), "2", "12", "5", "15", 1, 1},
    };
    // What the next start reads: the document's Mąka and lines, and the stock.
    struct TStored {
        Money Quantity, Stock;
        int Lines = -1;
        bool operator==(const TStored &) const = default;
    };
    const auto stored = [&flourLine](const TEditorCase &c, const QString &number) {
        TStored s;
        const auto documents = ReadStoredCopy(*c.List());
        for (qsizetype i = 0; i < documents->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(documents->GetItem(i)); d && d->Number() == number) {
                s.Quantity = flourLine(*d) ? flourLine(*d)->Quantity() : Money();
                s.Lines = int(d->LineCount());
            }
        const auto goods = ReadStoredCopy(*WarehouseList(1));
        if (TTowaryItem *t = FindTowarByCode(goods.get(), QStringLiteral("MAKA"), false))
            s.Stock = t->Quantity();
        return s;
    };
    const auto held = [&flourLine](const TEditorCase &c, const QString &number) {
        TStored s;
        for (qsizetype i = 0; i < c.List()->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(c.List()->GetItem(i)); d && d->Number() == number) {
                s.Quantity = flourLine(*d) ? flourLine(*d)->Quantity() : Money();
                s.Lines = int(d->LineCount());
            }
        s.Stock = Maka()->Quantity();
        return s;
    };
    const auto edit = [](const TEditorCase &c, TCustomFaktura *d) {
        bool edited = false;
        RunCommand([&] { edited = EditDocumentChecked(c.List(), d); });
        return edited;
    };
    for (const TEditorCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomFaktura *d = c.Make();
        ASSERT_TRUE(CommitChangedData());
        ASSERT_TRUE(SaveAllLists());
        Opcje().PytajoMagazyn = true;
        const QString number = d->Number();
        // The stock as the cases before left it (the table's from 10 kg).
        const Money offset = Maka()->Quantity() - Zl(c.StockBefore);
        const TStored before{Zl(c.QuantityBefore), Zl(c.StockBefore) + offset, c.LinesBefore};
        const TStored after{Zl(c.QuantityAfter), Zl(c.StockAfter) + offset, c.LinesAfter};
        ASSERT_EQ(stored(c, number), before);

        // Killed at any question of the step, the line's OK among them: the
        // next start reads the document and the stock as before the editor.
        {
            TLookingSeam ui;
            int looks = 0;
            ui.Look = [&](const QString &) {
                ++looks;
                EXPECT_EQ(stored(c, number), before) << "looked " << looks;
            };
            ui.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
                c.Command(static_cast<TeEdycjaFaktury &>(form), *d, ui, false);
                EXPECT_EQ(held(c, number), after) << "the step in memory";
                EXPECT_EQ(stored(c, number), before) << "after the line command";
                PressButton(form, QStringLiteral("bOK"));
            });
            EXPECT_TRUE(edit(c, d));
            EXPECT_TRUE(ui.AllAnswered());
            EXPECT_GE(looks, 4);
            ui.Look = {};
        }
        // The editor's end committed the whole step at once.
        EXPECT_FALSE(AnyListLeftUnsaved());
        EXPECT_EQ(stored(c, number), after);
        Finish();
        Start();
        ContractorsList()->SetCurrent(ContractorsList()->GetItem(0));
        EXPECT_EQ(held(c, number), after) << "after a restart";
        Opcje().PytajoMagazyn = false;
    }

    // The editor's commit not made: the step taken back whole and told once.
    enum class TEditCause { FullFileSystem, ReadOnlyFolder, OlderCopy, ForeignJournal, Refused };
    const struct {
        const char *Name;
        TEditCause Cause;
    } causes[] = {{"full file system", TEditCause::FullFileSystem},
                  {"read-only folder", TEditCause::ReadOnlyFolder},
                  {"older copy put back", TEditCause::OlderCopy},
                  {"foreign journal", TEditCause::ForeignJournal},
                  {"refused", TEditCause::Refused}};
    for (const auto &cause : causes)
        for (const TEditorCase &c : cases) {
            SCOPED_TRACE(std::string(cause.Name) + ", " + c.Name);
            const int round = int(&c - cases) * 10 + int(&cause - causes);
            if (!ownFileSystem && (cause.Cause == TEditCause::FullFileSystem || cause.Cause == TEditCause::ReadOnlyFolder))
                continue;
            // The document as before the edit: the stored one, and the same
            // again under a number of its own for each round.
            const QString number = QStringLiteral("E/%1/2007").arg(round);
            TCustomFaktura *d = c.Make();
            d->SetNumber(number);
            d->Changed();
            ASSERT_TRUE(CommitChangedData());
            // The older copy: the list's file before one more document came.
            QByteArray older;
            if (cause.Cause == TEditCause::OlderCopy) {
                ASSERT_TRUE(SaveAllLists());
                older = TTempProgramFolder::ReadFile(c.List()->FileName);
                TCustomFaktura *later = c.List() == InvoicesList() ? static_cast<TCustomFaktura *>(new TFaktura)
                                                                    : new TPZtka;
                later->SetNumber(QStringLiteral("L/%1/2007").arg(round));
                later->SetIssueDate(Today());
                c.List()->Add(later);
                ASSERT_TRUE(CommitChangedData());
            }
            ASSERT_TRUE(SaveAllLists());
            const TStored heldBefore = held(c, number);
            const TStored storedBefore = stored(c, number);
            EXPECT_EQ(heldBefore, storedBefore);
            int refusals = 0;
            bool caused = false;
            const auto causeNow = [&] {
                switch (cause.Cause) {
                case TEditCause::FullFileSystem: caused = Cause(TCause::FullFileSystem, *c.List()); break;
                case TEditCause::ReadOnlyFolder: caused = Cause(TCause::ReadOnlyFolder, *c.List()); break;
                case TEditCause::ForeignJournal: caused = Cause(TCause::ForeignJournal, *c.List()); break;
                case TEditCause::Refused:
                    SetCommitRefusalHook([&refusals] {
                        ++refusals;
                        return kRefused;
                    });
                    caused = true;
                    break;
                case TEditCause::OlderCopy: {
                    QFile file(c.List()->FileName);
                    caused = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(older) == older.size();
                    break;
                }
                }
            };
            const qsizetype shownBefore = seam.Messages().size();
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
                c.Command(static_cast<TeEdycjaFaktury &>(form), *d, seam, true);
                causeNow();
                seam.ExpectMessage(true, QStringLiteral(u"nie została zapisana"));
                PressButton(form, QStringLiteral("bOK"));
            });
            EXPECT_TRUE(edit(c, d)) << "the list, read again, is shown again";
            SetCommitRefusalHook({});
            if (cause.Cause == TEditCause::FullFileSystem)
                Remove(TCause::FullFileSystem, nullptr);
            if (cause.Cause == TEditCause::ReadOnlyFolder)
                Remove(TCause::ReadOnlyFolder, nullptr);
            if (cause.Cause == TEditCause::ForeignJournal)
                Remove(TCause::ForeignJournal, c.List());
            EXPECT_TRUE(caused) << std::strerror(errno);
            EXPECT_TRUE(seam.AllAnswered());
            if (cause.Cause == TEditCause::Refused) {
                EXPECT_GE(refusals, 1);
            }
            // Told once, with the cause, and nothing that says the changes
            // wait in the program.
            const QStringList shown = seam.Messages().mid(shownBefore);
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_TRUE(shown.at(0).contains(number)) << shown.at(0).toStdString();
            EXPECT_FALSE(shown.at(0).contains(QStringLiteral(u"Zmiany zostały w programie"))) << shown.at(0).toStdString();
            // Document and stock as before the editor: in memory, on disk and
            // after a restart.
            EXPECT_FALSE(AnyListLeftUnsaved());
            EXPECT_EQ(held(c, number), heldBefore);
            EXPECT_EQ(stored(c, number), storedBefore);
            Finish();
            Start();
            ContractorsList()->SetCurrent(ContractorsList()->GetItem(0));
            EXPECT_EQ(held(c, number), heldBefore) << "after a restart";
        }
}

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
            const TDataFolderNotWritable folder(m_home.Root(), CurrentIdentityFolder);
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
            const TDataFolderNotWritable folder(m_home.Root(), CurrentIdentityFolder);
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
