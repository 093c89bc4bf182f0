#include "DocumentsChild.h"

#include "InvoiceDialogSupport.h"
#include "contacts/ContactsParts.h"
#include "core/Dane.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/UiHooks.h"
#include "data/CommitGroup.h"
#include "data/DataFile.h"
#include "data/DataLayerStartup.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "data/ListJournal.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/ModulArchiwumFaktur.h"
#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "documents/NowaFaktura.h"
#include "documents/PanelTowary.h"
#include "documents/PanelKontrahent.h"
#include "documents/ZaplataZaFakture.h"
#include "support/SellerData.h"
#include "support/ChildLines.h"
#include "support/FixedClock.h"
#include "support/sync/FlushingChild.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

namespace {

// The buyer every invoice of the children is made out to.
TDane ChildBuyer()
{
    TDane buyer;
    buyer.Firma = QStringLiteral(u"Zakład Usługowy „Nabywca”");
    buyer.Adres = QStringLiteral(u"ul. Długa 1");
    buyer.Kod = QStringLiteral("00-950");
    buyer.Miasto = QStringLiteral("Warszawa");
    buyer.NIP = QStringLiteral("526-000-12-46");
    return buyer;
}

// The program started on the identity folder, as the parent's fixture has it.
void startOn(const QString &folder)
{
    ResetOpcjeToDefaults();
    InitSettingsStore();
    RegisterListClasses();
    RegisterGenericClasses();
    RegisterSmallRowClasses();
    RegisterDocumentClasses();
    RegisterPartyItemClass();
    RegisterDocumentsParts();
    RegisterContactsParts();
    CurrentIdentityName = QStringLiteral("Firma");
    CurrentIdentityFolder = folder;
    LoadOptions();
    Opcje().StanyMagazynowe = false;
    Opcje().PoFakturzeKPjesliGotowka = false;
    StartDocumentLists();
    CreatePartyLists();
    // The issuing firm, as a first start would have it entered.
    if (!GetCurrentUser()) {
        auto *firm = new tVqxItem;
        firm->Dane.Firma = firm->Dane.Nazwa = QStringLiteral("Moja Firma");
        CompleteSellerData(firm->Dane);
        UsersList()->Add(firm);
        UsersList()->SetCurrent(firm);
    }
}

// After count of whatever the child does: "DONE", and waiting to be killed,
// as a copy that dies with its window open.
[[noreturn]] void doneAndWait()
{
    SayToParent(QStringLiteral("DONE"));
    for (;;)
        ::pause();
}

// count: the dialogs to close before "DONE" (and waiting to be killed, as a
// copy that dies with the module open); 0 for no end.
int issueInvoices(const QString &folder, int count)
{
    ScopedFixedClock clock(2007, 6, 14, 10, 20, 30);
    startOn(folder);

    TChildMessageHooks hooks;
    InstallUiHooks(&hooks);
    TRealDialogSeam seam;
    InstallDialogSeam(&seam);

    TeModulFaktury module;
    module.resize(1000, 700);
    module.show();
    SayToParent(QStringLiteral("READY"));
    for (;;) {
        // The dialog is filled and confirmed once its modal run has started.
        QTimer::singleShot(0, [] {
            TeNowaFakturaVAT *dialog = NowaFakturaVATInstance();
            if (!dialog) {
                SayToParent(QStringLiteral("NO DIALOG"));
                return;
            }
            PanelKontrahentSetDane(ChildBuyer());
            TypeGoodsLine(*dialog, 1, QStringLiteral("Projekt strony"), QStringLiteral("3"), QStringLiteral("szt."),
                          QStringLiteral("33,33"));
            dialog->bOK->click();
        });
        const qsizetype before = InvoicesList()->Count();
        // A click on the module's command, as the user gives it.
        QTest::mouseClick(module.bNowaFaktura, Qt::LeftButton, {}, module.bNowaFaktura->rect().center());
        if (InvoicesList()->Count() != before + 1) {
            SayToParent(QStringLiteral("NOT ADDED"));
            return 3;
        }
        auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
        SayToParent(QStringLiteral("CLOSED ") + (made ? made->Number() : QString()));
        if (--count == 0)
            doneAndWait();
    }
}

// Presses OK of the modal dialog of class name once it shows, after running
// first (which may open a dialog of its own and wait for it).
void pressOkWhenShown(const char *name, std::function<void(QWidget &)> first = {})
{
    QTimer::singleShot(5, [name, first = std::move(first)]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits(name)) {
            pressOkWhenShown(name, std::move(first));
            return;
        }
        if (first)
            first(*modal);
        if (auto *ok = modal->findChild<TvqxColorButton *>(QStringLiteral("bOK")))
            ok->click();
    });
}

// Messages told to the parent; the payment's box is the program's own.
class TPayingChildHooks : public TChildMessageHooks {
public:
    TInputBoxResult InputBox(const TInputBoxRequest &request) override { return DialogSeam().InputBox(request); }
};

// count: the payments to record before "DONE"; 0 for no end. fold: after
// each payment the journal is folded into the file as at the end of the
// program (every changed list saved), between "FOLDING" and "FOLDED".
int payInvoices(const QString &folder, int count, bool fold = false)
{
    ScopedFixedClock clock(2007, 6, 20, 9, 0, 0);
    startOn(folder);
    TPayingChildHooks hooks;
    InstallUiHooks(&hooks);
    TRealDialogSeam seam;
    InstallDialogSeam(&seam);
    RegisterInputBoxForms();
    InvoicesList()->Count();
    SayToParent(QStringLiteral("READY"));
    for (;;) {
        TCustomFaktura *d = nullptr;
        for (qsizetype i = 0; i < InvoicesList()->Count() && !d; ++i) {
            auto *doc = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i));
            if (doc && doc->Wplaty().Count() == 0)
                d = doc;
        }
        if (!d)
            doneAndWait();
        // In the payments dialog: "Nowa wpłata", OK of the payment as
        // proposed (what remains), then OK of the dialog.
        pressOkWhenShown("TeZaplataZaFakture", [](QWidget &dialog) {
            pressOkWhenShown("TeVqxInputBox");
            auto *add = static_cast<TeZaplataZaFakture &>(dialog).bDodajZaliczkiWplaty;
            QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
            SayToParent(QStringLiteral("RECORDED"));
        });
        // As the invoices module gives its "Zapłata" command.
        RunCommand([d] { d->ShowPayments(); });
        SayToParent(QStringLiteral("PAID ") + d->Number());
        if (fold) {
            SayToParent(QStringLiteral("FOLDING"));
            SaveAllLists();
            SayToParent(QStringLiteral("FOLDED"));
        }
        if (--count == 0)
            doneAndWait();
    }
}

// Sells goods chosen from the lines' goods list in new VAT invoices of the
// invoices module, the stock taken off at each OK, and every fourth step
// deletes the last invoice as the module's command does (its stock put
// back); count: the steps before "DONE"; 0 for no end. With cutAt, at that
// step of the commit of several lists of the last step ("written", "made",
// "confirmed") prints "AT <step>" and waits to be killed.
int sellGoods(const QString &folder, int count, const QByteArray &cutAt = QByteArray())
{
    ScopedFixedClock clock(2007, 6, 14, 10, 20, 30);
    startOn(folder);
    Opcje().StanyMagazynowe = true;
    Opcje().PytajoMagazyn = false;

    TChildMessageHooks hooks;
    InstallUiHooks(&hooks);
    TRealDialogSeam seam;
    InstallDialogSeam(&seam);

    TeModulFaktury module;
    module.resize(1000, 700);
    module.show();
    int current = 0;
    const int last = count - 1;
    if (!cutAt.isEmpty())
        SetCommitGroupHook([&](const char *step) {
            if (current == last && cutAt == step) {
                SayToParent(QStringLiteral("AT ") + QLatin1String(step));
                for (;;)
                    ::pause();
            }
        });
    SayToParent(QStringLiteral("READY"));
    for (int step = 0;; ++step) {
        current = step;
        const qsizetype before = InvoicesList()->Count();
        if (step % 4 == 3 && before > 0) {
            auto *last = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(before - 1));
            const QString number = last ? last->Number() : QString();
            RunCommand([last] {
                DeleteDocumentAsked(InvoicesList(), last, QStringLiteral(u"Czy usunąć tę fakturę?\r\n"));
            });
            if (InvoicesList()->Count() != before - 1) {
                SayToParent(QStringLiteral("NOT DELETED"));
                return 3;
            }
            SayToParent(QStringLiteral("DELETED ") + number);
        } else {
            QTimer::singleShot(0, [step] {
                TeNowaFakturaVAT *dialog = NowaFakturaVATInstance();
                if (!dialog) {
                    SayToParent(QStringLiteral("NO DIALOG"));
                    return;
                }
                PanelKontrahentSetDane(ChildBuyer());
                // Two goods of the list, chosen in the lines' goods list.
                TePanelTowary &t = *dialog->findChild<TePanelTowary *>();
                t.EnsureGoodsCombo();
                for (int k = 0; k < 2; ++k) {
                    t.cbTowary->setCurrentIndex((step + k) % t.cbTowary->count());
                    t.bDodajClick();
                    t.SetCell(t.sg->currentRow(), TePanelTowary::colIlosc, QString::number(1 + (step + k) % 3));
                }
                t.Recalculate();
                dialog->bOK->click();
            });
            QTest::mouseClick(module.bNowaFaktura, Qt::LeftButton, {}, module.bNowaFaktura->rect().center());
            if (InvoicesList()->Count() != before + 1) {
                SayToParent(QStringLiteral("NOT ADDED"));
                return 3;
            }
            auto *made = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetCurrent());
            SayToParent(QStringLiteral("CLOSED ") + (made ? made->Number() : QString()));
        }
        if (--count == 0)
            doneAndWait();
    }
}

// Selects the document numbered number in the module's grid; false when no
// row holds it.
bool selectRowOf(TVqxGrid &grid, tVqxList *list, const QString &number)
{
    for (int row = 1; row < grid.RowCount(); ++row) {
        auto *d = dynamic_cast<TCustomFaktura *>(grid.RowObject(row));
        if (d && d->Number() == number && list->IndexOf(d) >= 0) {
            grid.SelectRow(row);
            return true;
        }
    }
    return false;
}

// Moves the document numbered number to the archive (direction "to", from
// the invoices module) or back (any other direction, from the archive
// module), as the user gives the command after its question. Every step of
// the commit of several lists and of each file written whole meanwhile is
// counted and printed ("STEP <n> <name>"); at step cut (counted from 1)
// prints "AT <n> <name>" and waits to be killed. A move that ends prints
// "DONE <steps>" and waits.
int moveDocument(const QString &folder, const QString &direction, const QString &number, int cut)
{
    ScopedFixedClock clock(2007, 6, 14, 10, 20, 30);
    startOn(folder);
    TChildMessageHooks hooks;
    InstallUiHooks(&hooks);
    InvoicesList()->Count();
    InvoiceArchiveList()->Count();
    int steps = 0;
    const auto step = [&](const char *name) {
        ++steps;
        SayToParent(QStringLiteral("STEP %1 ").arg(steps) + QLatin1String(name));
        if (steps == cut) {
            SayToParent(QStringLiteral("AT %1 ").arg(steps) + QLatin1String(name));
            for (;;)
                ::pause();
        }
    };
    SetCommitGroupHook(step);
    SetDataFileWriteHook(step);
    std::unique_ptr<TeModulFaktury> invoices;
    std::unique_ptr<TeModulArchiwumFaktur> archive;
    std::function<void()> command;
    bool selected = false;
    if (direction == QLatin1String("to")) {
        invoices = std::make_unique<TeModulFaktury>();
        invoices->resize(1000, 700);
        invoices->show();
        selected = selectRowOf(*invoices->sg, InvoicesList(), number);
        command = [&invoices] { invoices->Przeniezaznaczonfakturdoarchiwum1Click(); };
    } else {
        archive = std::make_unique<TeModulArchiwumFaktur>();
        archive->resize(1000, 700);
        archive->show();
        selected = selectRowOf(*archive->sg, InvoiceArchiveList(), number);
        command = [&archive] { archive->Przeniefakturzpowrotemdowykazufaktur1Click(); };
    }
    if (!selected) {
        SayToParent(QStringLiteral("NO ROW"));
        return 3;
    }
    RunCommand(command);
    SayToParent(QStringLiteral("DONE %1").arg(steps));
    for (;;)
        ::pause();
}

} // namespace

int RunDocumentsChild(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TVqxApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(2);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("add"))
        return issueInvoices(args[1], args.size() == 3 ? args[2].toInt() : 0);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("sell"))
        return sellGoods(args[1], args.size() == 3 ? args[2].toInt() : 0);
    if (args.size() == 4 && args[0] == QLatin1String("sell-cut"))
        return sellGoods(args[1], args[2].toInt(), args[3].toLatin1());
    if (args.size() == 5 && args[0] == QLatin1String("move"))
        return moveDocument(args[1], args[2], args[3], args[4].toInt());
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("pay"))
        return payInvoices(args[1], args.size() == 3 ? args[2].toInt() : 0);
    if (args.size() == 2 && args[0] == QLatin1String("pay-fold"))
        return payInvoices(args[1], 0, true);
    return 2;
}

void StartDocumentsChild(QProcess &process, const QStringList &arguments)
{
    // The child's error stream (Qt's warnings of each start) is not wanted.
    FlushForReal(process);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--documents-child")} + arguments);
    process.waitForStarted(-1);
}
