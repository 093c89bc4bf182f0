// The program's own registration and every command of every module: every
// slot and registry the start-up fills, and a sweep that opens each module
// over one record of every kind and triggers each of its commands (menu
// items, popup menus, side labels, buttons, grid links, double-clicks and
// choice boxes) with a row selected, twice: once with every question answered
// "Nie" and every form cancelled, once with "Tak", every form's own commands
// pressed and its OK, and the forms they open confirmed in turn. The main
// window's menus and keys and the start-up's switches are swept alike. A
// command that answers that its part of the program is missing fails the
// sweep, and so does a slot that no command reaches (the slots tell a
// watcher of each call).
#include "SweepEffects.h"
#include "SweepFixture.h"
#include "SmtpLoopbackServer.h"

#include "app/AppServices.h"
#include "app/GridService.h"
#include "app/NewDocRegistry.h"
#include "app/StartPageServices.h"
#include "contacts/ContactsParts.h"
#include "contacts/Korespondencja.h"
#include "contacts/WybierzKontrahentow.h"
#include "contacts/UrzedySkarbowe.h"
#include "contacts/Zbiorowki.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/SmallRows.h"
#include "documents/Crm.h"
#include "documents/EdycjaBazyTowarow.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "documents/FakturaPrintout.h"
#include "documents/PanelKontrahent.h"
#include "documents/Produkcja.h"
#include "documents/SmallDocuments.h"
#include "documents/TowaryItem.h"
#include "documents/WarehouseStock.h"
#include "modules/Abonament.h"
#include "modules/Komis.h"
#include "modules/ModulesParts.h"
#include "modules/Prenumerata.h"
#include "modules/Samochod.h"
#include "modules/Terminarz.h"
#include "modules/Warsztat.h"
#include "modules/ZgloszenieReklamacyjne.h"
#include "modules/ZlecenieSerwisowe.h"
#include "net/KanalRSS.h"
#include "net/NetParts.h"
#include "payments/Kasa.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "printing/ModulWykresy.h"
#include "printing/SChart.h"
#include "shell/InfoPanels.h"
#include "shell/MainMorwek.h"
#include "shell/ModulBazyDanych.h"
#include "shell/RaporcikDokumenty.h"
#include "shell/TeStart.h"
#include "shell/ToolbarPanel.h"
#include "shell/WyborUzytkownika.h"
#include "staff/Delegacja.h"
#include "staff/Pracownik.h"
#include "staff/StaffSlots.h"
#include "staff/Umowa.h"
#include "taxes/Ryczalt.h"
#include "taxes/SkladkiZUS.h"
#include "taxes/SrodkiTrwale.h"
#include "taxes/ZrodlaKsiazki.h"
#include "ui/ClickableLabel.h"
#include "platform/AtomicFile.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "app/PrinterDialog.h"
#include "app/PrintoutCount.h"
#include "app/WyborKontrahenta.h"
#include "data/DataLists.h"
#include "data/TaxData.h"
#include "data/VqxStream.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogSeam.h"
#include "ui/QtUiHooks.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/HtmlListBox.h"
#include "ui/Notebook.h"
#include "ui/VqxForm.h"
#include "ui/VqxGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace CommandSweepTestFile {

namespace {

// What a command answers when the routine behind it is missing: an empty
// slot, an unregistered new-document dialog or module, an unregistered
// generic dialog, and the operation a class does not implement (only logged).
const QStringList kUnavailableTexts{
    QStringLiteral(u"Ta część programu jest niedostępna"),
    QStringLiteral(u"nie jest jeszcze dostępny w tej wersji programu"),
    QStringLiteral(u"nie jest dostępne w tej wersji programu"),
    QStringLiteral(u"nie jest dostępna."),
    QStringLiteral(u"nie była możliwa"),
    QStringLiteral(u"niedostępne"),
};

bool SaysUnavailable(const QString &text)
{
    for (const QString &marker : kUnavailableTexts)
        if (text.contains(marker))
            return true;
    return false;
}

// The words of a command's name or caption that say it leaves an effect:
// such a command must be in the table of effects (kEffects) or say why it
// leaves none (kNoEffect), whatever its routine was seen to do.
const QRegularExpression kEffectWords(QStringLiteral(u"drukuj|zassij|importuj|do ?CRM|zapisz|eksport|wyślij|wykres(?!l)"),
                                      QRegularExpression::CaseInsensitiveOption);

// A command whose effect is figures it changes, not an object added nor a
// file: a text of those figures, which changes each time the work is done.
struct TOwnProof {
    const char *Command;
    const char *Name;
    QString (*Proof)();
};

// The texts of the shown module's labels of those names.
QString ShownLabels(std::initializer_list<const char *> names)
{
    QString texts;
    if (TVqxForm *shown = EmbeddedForm())
        for (const char *name : names) {
            if (const auto *label = shown->findChild<TvqxClickableLabel *>(QString::fromLatin1(name)))
                texts += label->Caption() + u'|';
            else if (const auto *plain = shown->findChild<QLabel *>(QString::fromLatin1(name)))
                texts += plain->text() + u'|';
        }
    return texts;
}

// The lump-sum month's contributions shown (the three ZUS accounts) and the
// tax due they lower.
QString RyczaltZusFigures() { return ShownLabels({"lbZUS51", "lbZUS52", "lbZUS53", "lbPodatekDoZaplaty"}); }

const TOwnProof kOwnProofs[] = {
    {"bZassijZUS", "składki ZUS miesiąca", RyczaltZusFigures},
};

const TOwnProof *OwnProofOf(const QString &command)
{
    for (const TOwnProof &own : kOwnProofs)
        if (command == QLatin1String(own.Command))
            return &own;
    return nullptr;
}

// The one slot the program leaves empty on purpose: the makers' separate
// updater is another program.
const QStringList kLeftEmpty{QStringLiteral("RunSeparateUpdater")};

#define SERVICE_SLOTS(X) \
    X(MiastaForKodPocztowy) X(FindUrzadSkarbowy) X(EditDane) X(EditDaneItem) X(BankHeadOfficeName) X(BankBranchName) \
    X(FormatAccountNumber) X(PrintMarkup) X(PrintLetter) X(TextListEntries)
#define APP_SERVICE_SLOTS(X) \
    X(UrzedySkarboweForNip) X(PrintGridTable) X(ShowEnvelopeForm) X(ShowAddressPageForm) X(SendMailMapi) \
    X(ShowAddressLabelsFor) X(BankLogoGlyph) X(ShowLetterForm)
#define DOCUMENTS_SERVICE_SLOTS(X) \
    X(NewPrzelew) X(PrintStandardForm) X(ShowNewPrzelewFor) X(ShowNewKPFor) X(ShowNewKWFor) X(EditDocument) \
    X(PrintDocument) X(ShowDocumentPayments) X(NowaKorekta) X(EditTowar) X(NowyRachunek) X(NowaFakturaVATmarzaFrom) \
    X(NowaFakturaDoZaliczek) X(NowaNotaKorygujacaDla) X(InvoiceLetter) X(NoweWezwanieDoFaktur) \
    X(NoweWezwanieDoZaplaty) X(ShowModulTowary) X(ShowDossierTowaru) X(ShowNoweWZ) X(ShowNowePZ) \
    X(ShowNoweMM) X(NowaFakturaDoWztki) X(NowyDowodDostawy) X(NowaFakturaZakupowa) X(PrzygotujRemanent) \
    X(PrintFakturaFormAuto) X(PrintFakturaForm) X(PrintFakturaFormEx) X(GetCopiesMarkingOption) \
    X(PrintSpisZNatury) X(PrintRemanent) X(ShowPrintSettings) X(PrintAddressPage) X(ShowContractorDossier) \
    X(SendMailSmtpDirect) X(EditRaportFiskalny) X(AddCrmEntry) X(CrmSchedulerEntry) X(LastKP) X(LastKW) \
    X(CollectWpisyKasowe)
#define CONTACTS_SERVICE_SLOTS(X) \
    X(FindKodPocztowyForAdres) X(SplitAccountNumber) X(AddToPostBook) X(EditPartyTaxData)
#define PAYMENTS_SERVICE_SLOTS(X) \
    X(ShowNewPrzelewPodatkiFor) X(ShowNewPrzelewZUSFor) \
    X(ShowImportPrzelewowzDbf)
#define NET_SERVICE_SLOTS(X) \
    X(DownloadFile) X(ReportDownloadToMaker)
#define MODULES_SERVICE_SLOTS(X) \
    X(EditSubscription) X(EditWorkshopOrder) X(EditServiceOrder)
#define SHELL_SERVICE_SLOTS(X) \
    X(TabConfigurator) X(ShowAbout) X(MakeBackup) X(RestoreBackup) X(ChooseCurrentUser) X(PrinterSetup) \
    X(FirstStepSettings) X(FindPostalCode) X(ContractorsModule) X(SelectContractor) X(InterestCalculator) \
    X(TaxCalculator) X(PostalCalculator) X(CreditCalculator) X(RealRateCalculator) X(CurrencyCalculator) \
    X(FullProgramUpdate) X(RunSeparateUpdater) X(FastUpdate) X(MessageToMaker) X(MailDatabaseForTests) \
    X(SendMail) X(SendLogToMaker) X(RunUninstaller) X(RunInstaller) X(AddTopPanel) X(AddHelpPanel) \
    X(RefreshTopPanel) X(ToggleHelpPanel)
#define SHELL_FORM_SLOTS(X) \
    X(Identities) X(FindMyData) X(UserChooser) X(ContractorChooser) X(DatabasesModule) X(PrintTemplates) \
    X(Administrator) X(GeneralSettings) X(InvoiceSettings)

#define DIGEST_SLOTS(X) \
    X(Transfers) X(CashEntries) X(Invoices) X(InvoicesPart) X(Orders) X(Describe) X(ContractorDossier) \
    X(GoodsDossier) X(PrintToFile) X(DocumentTitle)
#define TOOLBAR_SLOTS(X) X(QuickInvoice) X(QuickTransfer)
#define INFO_PANEL_SLOTS(X) X(DownloadRates) X(CheckForUpdate) X(LastUpdateCheck) X(StopNetwork)
#define START_PAGE_SLOTS(X) \
    X(CreateQuickToolbar) X(CreateInfoPanel) X(RatesShortText) X(RatesPlainText) X(ShowRates) X(UpdateRates)
#define DATA_FILE_ADMIN_SLOTS(X) X(FilePassword) X(EditPermissions) X(ImportPartiesFromDbf)
#define STAFF_SLOTS(X) \
    X(EditBillSettlement) X(EditContract) X(PrintContract) X(PrintContractSettlement) X(PrintBill) \
    X(PrintReceipt) X(PrintBillSettlement)
#define TRIP_SLOTS(X) X(EditTrip)
#define BOOK_SOURCE_SLOTS(X) X(Umowy) X(Pojazdy)
#define DIALOG_FORMS(X) \
    X(MessageForm) X(InputBox) X(MegaInputBox) X(Pick) X(CheckBox) X(MultiSelect) X(MessageList) \
    X(EditTextList) X(ShowTextList) X(Period) X(Password)
#define MODULE_HOST_HOOKS(X) \
    X(FillHelpPanel) X(HelpPanelSubject) X(ShowModuleInTopPanel) X(SetTopPanelLabels) X(ActiveFormChange) \
    X(FormShown)

#define COUNT_SLOT(name) +1
#define EVERY_SLOT_LISTED(Struct, LIST) \
    static_assert(sizeof(Struct) == (0 LIST(COUNT_SLOT)) * sizeof(TService<void()>), \
                  "every slot of " #Struct " is listed");
// A slot added to a structure and not to its list above fails the build.
EVERY_SLOT_LISTED(TVqxServices, SERVICE_SLOTS)
EVERY_SLOT_LISTED(TAppServices, APP_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TDocumentsServices, DOCUMENTS_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TContactsServices, CONTACTS_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TPaymentsServices, PAYMENTS_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TNetServices, NET_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TModulesServices, MODULES_SERVICE_SLOTS)
EVERY_SLOT_LISTED(TDigestSources, DIGEST_SLOTS)
EVERY_SLOT_LISTED(TToolbarServices, TOOLBAR_SLOTS)
EVERY_SLOT_LISTED(TInfoPanelServices, INFO_PANEL_SLOTS)
EVERY_SLOT_LISTED(TStartPageHooks, START_PAGE_SLOTS)
EVERY_SLOT_LISTED(TDataFileAdminServices, DATA_FILE_ADMIN_SLOTS)
EVERY_SLOT_LISTED(TStaffSlots, STAFF_SLOTS)
EVERY_SLOT_LISTED(TTripSlots, TRIP_SLOTS)
EVERY_SLOT_LISTED(TZrodlaKsiazki, BOOK_SOURCE_SLOTS)
static_assert(sizeof(TShellCommands) == (0 SHELL_SERVICE_SLOTS(COUNT_SLOT)) * sizeof(TService<void()>) +
                                            (0 SHELL_FORM_SLOTS(COUNT_SLOT)) * sizeof(TShellForm),
              "every slot of TShellCommands is listed");
static_assert(sizeof(TDialogForms) == (0 DIALOG_FORMS(COUNT_SLOT)) * sizeof(std::function<void()>),
              "every routine of TDialogForms is listed");
static_assert(sizeof(TModuleHostHooks) == (0 MODULE_HOST_HOOKS(COUNT_SLOT)) * sizeof(std::function<void()>),
              "every hook of TModuleHostHooks is listed");

// One slot of the program: where it lives, its name, whether it is filled.
struct TSlot {
    const void *Address;
    QString Name;
    bool Registered;
};

// Visits every slot of every structure, and the two that stand alone, with
// its name ("TripSlots.EditTrip").
template <class Visit> void ForEachSlot(Visit visit)
{
#define ROW(owner, name) visit(owner().name, QStringLiteral(#owner "." #name));
#define DATA_ROW(name) ROW(Services, name)
#define APP_ROW(name) ROW(AppServices, name)
#define DOCUMENTS_ROW(name) ROW(DocumentsServices, name)
#define CONTACTS_ROW(name) ROW(ContactsServices, name)
#define PAYMENTS_ROW(name) ROW(PaymentsServices, name)
#define NET_ROW(name) ROW(NetServices, name)
#define MODULES_ROW(name) ROW(ModulesServices, name)
#define SHELL_ROW(name) ROW(ShellCommands, name)
#define DIGEST_ROW(name) ROW(DigestSources, name)
#define TOOLBAR_ROW(name) ROW(ToolbarServices, name)
#define INFO_PANEL_ROW(name) ROW(InfoPanelServices, name)
#define START_PAGE_ROW(name) ROW(StartPageHooks, name)
#define DATA_FILE_ADMIN_ROW(name) ROW(DataFileAdminServices, name)
#define STAFF_ROW(name) ROW(StaffSlots, name)
#define TRIP_ROW(name) ROW(TripSlots, name)
#define BOOK_SOURCE_ROW(name) ROW(ZrodlaKsiazki, name)
    SERVICE_SLOTS(DATA_ROW)
    APP_SERVICE_SLOTS(APP_ROW)
    DOCUMENTS_SERVICE_SLOTS(DOCUMENTS_ROW)
    CONTACTS_SERVICE_SLOTS(CONTACTS_ROW)
    PAYMENTS_SERVICE_SLOTS(PAYMENTS_ROW)
    NET_SERVICE_SLOTS(NET_ROW)
    MODULES_SERVICE_SLOTS(MODULES_ROW)
    SHELL_SERVICE_SLOTS(SHELL_ROW)
    SHELL_FORM_SLOTS(SHELL_ROW)
    DIGEST_SLOTS(DIGEST_ROW)
    TOOLBAR_SLOTS(TOOLBAR_ROW)
    INFO_PANEL_SLOTS(INFO_PANEL_ROW)
    START_PAGE_SLOTS(START_PAGE_ROW)
    DATA_FILE_ADMIN_SLOTS(DATA_FILE_ADMIN_ROW)
    STAFF_SLOTS(STAFF_ROW)
    TRIP_SLOTS(TRIP_ROW)
    BOOK_SOURCE_SLOTS(BOOK_SOURCE_ROW)
#undef ROW
    visit(InvoiceTransferForm(), QStringLiteral("InvoiceTransferForm"));
    visit(ChartGroupSummer(), QStringLiteral("ChartGroupSummer"));
}

QList<TSlot> AllSlots()
{
    QList<TSlot> slots;
    ForEachSlot([&slots](const auto &slot, const QString &name) {
        slots.append({&slot, name, slot.IsRegistered()});
    });
    return slots;
}

// The short names ("TripSlots.EditTrip" is "EditTrip") of the empty slots.
QStringList EmptySlots()
{
    QStringList empty;
    for (const TSlot &slot : AllSlots())
        if (!slot.Registered)
            empty << slot.Name.section(u'.', -1);
    return empty;
}

// The names of the generic dialogs' routines and of the module host's hooks
// that are empty.
QStringList EmptyRoutines()
{
    QStringList empty;
#define EMPTY_ROUTINE(owner, name) \
    if (!owner().name) \
        empty << QStringLiteral(#owner "." #name);
#define DIALOG_ROUTINE(name) EMPTY_ROUTINE(DialogForms, name)
#define HOST_HOOK(name) EMPTY_ROUTINE(ModuleHostHooks, name)
    DIALOG_FORMS(DIALOG_ROUTINE)
    MODULE_HOST_HOOKS(HOST_HOOK)
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (ModuleFormClass(id).IsNull())
            empty << QStringLiteral(u"moduł %1 %2").arg(id).arg(GetModul(id).Name);
    for (int index = 0; index < NowModulCount; ++index)
        if (!IsNewDocumentFormRegistered(index))
            empty << QStringLiteral(u"dokument %1 %2").arg(index).arg(GetNowModul(index).Name);
    return empty;
}

// Filled slots no command of the sweep reaches, each with why. The test
// fails as soon as a command reaches one of them, so that it leaves this list.
const QMap<QString, QString> kOutOfReach{
    {QStringLiteral("DocumentsServices.PrintFakturaForm"),
     QStringLiteral(u"its one caller, the document's PrintWithCopies operation, is called by no command: "
                    u"the print commands go through PrintFakturaFormAuto")},
    {QStringLiteral("NetServices.ReportDownloadToMaker"),
     QStringLiteral(u"only after the ZUS rates came down from the maker's site: a real download")},
    {QStringLiteral("ShellCommands.SelectContractor"),
     QStringLiteral(u"the party data grids' popup menu, which the data module attaches to no grid: it offers the "
                    u"choice only on a grid of the current contractor, and the one such grid, the party "
                    u"panel's, has the panel's own menu")},
    {QStringLiteral("DigestSources.Invoices"),
     QStringLiteral(u"the digest's whole-list search, used only while its part-wise search is not registered")},
    {QStringLiteral("DigestSources.GoodsDossier"), QStringLiteral(u"a goods link, which no digest row shows")},
    {QStringLiteral("InfoPanelServices.StopNetwork"), QStringLiteral(u"the notice strip's stop while a download runs")},
};

// Commands whose words say they leave an effect that leave none in the data
// set of the sweep, each with why. A command that leaves an effect fails the
// test while it is here.
const QMap<QString, QString> kNoEffect = [] {
    QMap<QString, QString> excused;
    const auto excuse = [&excused](const char16_t *why, std::initializer_list<const char16_t *> commands) {
        for (const char16_t *command : commands)
            excused.insert(QString::fromUtf16(command), QString::fromUtf16(why));
    };
    excuse(u"the program has no printout of a single product (its list prints by the list command)",
           {u"226 Produkcja / bDrukuj"});
    excuse(u"a choice of the base shown, named by the base (\"Faktury Eksportowe\")",
           {u"okno główne / Edycja baz danych... / cbBazy = Faktury Eksportowe.dat"});
    excuse(u"opens the reports module, whose own commands draw its charts",
           {u"okno główne / Raporty i wykresy Raporty obrotów, wykresy sprzedaży itp."});
    // Still without their subject in the data set: to be given it.
    excuse(u"the bank base of the data set is empty (\"Baza banków jest pusta\"): the sweep has no file of bank "
           u"branches to read into it",
           {u"204 Baza banków / ZapiszOddzialy1"});
    excuse(u"exports the record chosen in the base's own list (\"Zaznacz na liście jakiś element!\"), which the "
           u"sweep does not choose",
           {u"okno główne / Edycja baz danych... / bEksportuj"});
    return excused;
}();

class ProgramRegistration : public TShellTest {
protected:
    ~ProgramRegistration() override
    {
        FinishProgramUnits();
        FreeRetiredObjects();
        ForgetProgramRegistration();
    }
};

TEST_F(ProgramRegistration, TheStartUpFillsEverySlotAndRegistryButTheSeparateUpdater)
{
    // From nothing registered, whatever an earlier test of the binary left.
    ForgetProgramRegistration();
    EXPECT_EQ(EmptySlots().size(), AllSlots().size());
    // What the program does before its window: every folder registers, then
    // the data layer starts (the slots that live with their lists).
    RegisterProgramParts();
    seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
    ASSERT_TRUE(StartProgramUnits());
    EXPECT_EQ(EmptySlots(), kLeftEmpty);
    // The generic dialogs come with the program's own dialog hooks (the
    // test's seam is put back after); the module host's hooks with the main
    // window, which the sweep checks.
    TDialogSeam *scripted = InstallDialogSeam(nullptr);
    TUiHooks *hooks = InstallUiHooks(nullptr);
    InstallQtUiHooks();
    InstallDialogSeam(scripted);
    InstallUiHooks(hooks);
    QStringList routines = EmptyRoutines();
    routines.removeIf([](const QString &name) { return name.startsWith(QStringLiteral("ModuleHostHooks.")); });
    EXPECT_EQ(routines, QStringList()) << routines.join(QStringLiteral(", ")).toStdString();
    // The separate updater answers that it is not part of this program.
    try {
        ShellCommands().RunSeparateUpdater();
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(kUnavailableTexts[0])) << e.Message().toStdString();
    }
}

// The grid of the form's list: the first shown grid with objects in it.
TVqxGrid *ListGrid(QWidget &module)
{
    for (TVqxGrid *grid : module.findChildren<TVqxGrid *>())
        if (grid->isVisibleTo(&module))
            for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
                if (grid->RowObject(row))
                    return grid;
    return nullptr;
}

// Selects the object's row in the list's grid (the first row when it is
// not listed) and a row of every other grid that has one and none chosen.
void SelectRows(QWidget &module, const tVqxObject *object)
{
    TVqxGrid *list = ListGrid(module);
    for (TVqxGrid *grid : module.findChildren<TVqxGrid *>()) {
        if (!grid->isVisibleTo(&module) || (grid != list && GridSelectedObject(grid)))
            continue;
        int first = -1, chosen = -1;
        for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
            if (tVqxObject *o = grid->RowObject(row)) {
                if (first < 0)
                    first = row;
                if (o == object && grid == list)
                    chosen = row;
            }
        if (chosen >= 0 || first >= 0) {
            grid->SelectRow(chosen >= 0 ? chosen : first);
            // What a click on the row shows (the bills of a contract) follows.
            GuardedCall([grid] { grid->Click(); });
        }
    }
}

// Brings the page the control sits on to the front, as the user does who
// chooses its tab (a tab strip's notebook through the strip, which fills the
// page it shows).
void ShowPageOf(QWidget *control, QWidget &form)
{
    for (QWidget *w = control; w && w != &form; w = w->parentWidget())
        if (auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget())) {
            TvqxTabSet *strip = nullptr;
            for (TvqxTabSet *candidate : form.findChildren<TvqxTabSet *>())
                if (candidate->Notebook() == pages)
                    strip = candidate;
            if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                GuardedCall([tabs, w] { tabs->setCurrentWidget(w); });
            else if (strip && pages->currentWidget() != w)
                GuardedCall([strip, pages, w] { strip->SetTabIndex(pages->indexOf(w)); });
            else
                GuardedCall([pages, w] { pages->setCurrentWidget(w); });
        }
}

// The files the sweep's data set holds for the commands that import a file
// the user picks: what in the open-file dialog's title or filter shows that
// it asks for one of the kind, and the file, in the sweep's folder.
struct TFileToImport {
    const char *Asked;
    const char *Name;
};
// A dBase table of payees and a supplier's price list.
const TFileToImport kFilesToImport[] = {{"*.dbf", "odbiorcy.dbf"}, {"cennik", "cennik_dostawcy.txt"}};

const TFileToImport *FileToImportFor(const QString &title, const QString &filter)
{
    for (const TFileToImport &file : kFilesToImport)
        if (title.contains(QLatin1String(file.Asked), Qt::CaseInsensitive) ||
            filter.contains(QLatin1String(file.Asked), Qt::CaseInsensitive))
            return &file;
    return nullptr;
}

// Writes the files to import into the folder, as the importers read them:
// the table with the fields the payee import finds by their names, the price
// list as tab-separated text of a header and five goods.
void WriteFilesToImport(const QString &folder)
{
    // shapelib names the table by the path given.
    DBFHandle table = DBFCreate(QFile::encodeName(folder + QString::fromLatin1(kFilesToImport[0].Name)).constData());
    ASSERT_NE(table, nullptr);
    const char *const fields[] = {"NAZWA", "ULICA", "KOD", "MIASTO", "KONTO"};
    for (const char *field : fields)
        DBFAddField(table, field, FTString, 30, 0);
    const char *const payees[][std::size(fields)] = {
        {"Hurtownia Opal", "ul. Ozimska 5", "45-057", "Opole", "61109010140000071219812874"},
        {"Drukarnia Nysa", "ul. Rynek 2", "48-300", "Nysa", ""},
    };
    for (int record = 0; record < int(std::size(payees)); ++record)
        for (int field = 0; field < int(std::size(fields)); ++field)
            DBFWriteStringAttribute(table, record, field, payees[record][field]);
    DBFClose(table);

    QFile prices(folder + QString::fromLatin1(kFilesToImport[1].Name));
    ASSERT_TRUE(prices.open(QIODevice::WriteOnly));
    prices.write("Nazwa\tIndeks\tCena zakupu\tCena sprzedazy\r\n");
    for (int i = 1; i <= 5; ++i)
        prices.write(QStringLiteral("Papier A4 nr %1\tPAP-%1\t%1,50\t%1,99\r\n").arg(i).toLatin1());
}

// The objects of each data list, by the list's file name.
QMap<QString, qsizetype> DataListCounts()
{
    QMap<QString, qsizetype> counts;
    for (tVqxList *list : DataListRegister())
        counts[QFileInfo(list->FileName).completeBaseName()] += list->Count();
    return counts;
}

// The names of the modules' form classes.
QSet<QString> ModuleFormClasses()
{
    QSet<QString> names;
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (!ModuleFormClass(id).IsNull())
            names << ModuleFormClass(id).Name();
    return names;
}

// Whether the form is a chooser of a party (a contractor, the issuing
// user): what is done in it (a party added or deleted) is its own work, not
// the work of the command that asked for a party.
bool IsPartyChooser(const TVqxForm &form)
{
    return qobject_cast<const TeWyborKontrahenta *>(&form) || qobject_cast<const TeWybierzKontrahentow *>(&form) ||
           qobject_cast<const TeWyborUzytkownika *>(&form);
}

// Whether the control is the party panel's own (a document dialog's buyer,
// an envelope's addressee): its buttons and popup menu add, edit, browse and
// delete contractors, which is the panel's work (swept in the contractors'
// module), not the work of the command whose dialog shows it; pressed there
// they would take the dialog's party away (an empty contractor added and
// chosen, the chosen one deleted).
bool IsPartyPanelControl(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget())
        if (qobject_cast<const TePanelKontrahent *>(w))
            return true;
    return false;
}

// What a user types into a new document's form before its OK, where the
// form refuses without it: per form class (its subclasses too), the field
// and the value. "%1" in a value is a number unique in the run (a purchase
// invoice's number, a car's registration, which the program keeps apart);
// an empty value takes what the field offers: today for a date, the first
// entry of a list; a value a list offers is chosen there; an option is set
// as "tak" or "nie" says, over the sweep's ticking of every option. A field
// the command filled already is left as it is.
struct TTypedField {
    const char *Form;
    const char *Field;
    const char16_t *Value;
};
const TTypedField kTypedFields[] = {
    // A cash receipt or payment (KP, KW) and a transfer: an amount and a title.
    {"TeNoweKasoweWplata", "eKwota1", u"100,00"},
    {"TeNoweKasoweWplata", "eTytulem1", u"Zapłata za fakturę"},
    {"TeNowyPrzelew", "ceKwota", u"100,00"},
    {"TeNowyPrzelew", "eTYtulem", u"Zapłata za fakturę"},
    // ours to the contractor, as a transfer is: a return payment comes from
    // the contractor, whose account the form does not ask for.
    {"TeNowyPrzelew", "cbWplataZwrotna", u"nie"},
    // A contract: what it is for.
    {"TeNowaUmowa", "mPrzedmiot", u"Usługi transportowe"},
    // and the pay, a sum or a monthly one from today.
    {"TeNowaUmowaZlecenie", "eStalaKwota", u"2000,00"},
    {"TeNowaUmowaoDzielo", "eStalaKwota", u"2000,00"},
    {"TeNowaUmowa", "eKwotaCoMiesiac", u"2000,00"},
    {"TeNowaUmowa", "ePierwszaWyplata", u""},
    {"TeNowaUmowa", "eDataSporzadzenia", u""},
    // A purchase invoice: the supplier's own number, and due on its term,
    // so that the purchases the sweep adds are unpaid as the data set's are
    // (marked paid, it records its payment at once).
    {"TeNowaFakturaZakupowa", "eNumer", u"FZ/%1/2026"},
    {"TeNowaFakturaZakupowa", "cbJakPlatnosc", u"termin płatności"},
    // A car of the mileage register and one of the workshop's customers.
    {"TeNowySamochod", "eNumerRej", u"OP 5%1"},
    {"TeNowySamochod", "eMarkaModel", u"Fiat Panda"},
    {"TeNowySamochodWarsztatowy", "eNumerRej", u"OP 7%1"},
    {"TeNowySamochodWarsztatowy", "eMarka", u"Fiat"},
    {"TeNowySamochodWarsztatowy", "eModel", u"Panda"},
    // A service order: the equipment taken in.
    {"TeNoweZlecenieSerwisowe", "eNazwa", u"Drukarka laserowa"},
    // with a warranty on the repair and an inspection due, as the data
    // set's order has (the options sit on a page the sweep does not show).
    {"TeNoweZlecenieSerwisowe", "cbGwarancja", u"tak"},
    {"TeNoweZlecenieSerwisowe", "eGwarancjaDo", u""},
    {"TeNoweZlecenieSerwisowe", "cbPrzeglad", u"tak"},
    {"TeNoweZlecenieSerwisowe", "ePrzegladDo", u""},
    {"TeNoweZlecenieSerwisowe", "eCenaPrzegladu", u"80,00"},
    // A subscription: when it starts and what it is.
    {"TeNowyAbonament", "eDataRozpoczecia", u""},
    {"TeNowyAbonament", "eNazwa", u"Abonament serwisowy"},
    // An internal receipt: the expense, its amount and the book's column.
    {"TeNowyDowodWewnetrzny", "eDWtytulWydatku", u"Paliwo"},
    {"TeNowyDowodWewnetrzny", "eDWkwotaWydatku", u"100,00"},
    {"TeNowyDowodWewnetrzny", "eDWkolumnaKsiegi", u""},
    // A CRM entry: its subject and date.
    {"TeNowyCRM", "eNazwa", u"Rozmowa o ofercie"},
    {"TeNowyCRM", "eData", u""},
    // Bulk transfers: an amount for every contractor chosen (a transfer of
    // nothing is refused), in each amount column of the grid.
    {"TeDrukowaniePrzelewow", "sg", u"100,00"},
};

// Types the values of kTypedFields into the form's empty fields; number is
// the one "%1" stands for.
void TypeRequiredFields(TVqxForm &form, int number)
{
    for (const TTypedField &typed : kTypedFields) {
        if (!form.inherits(typed.Form))
            continue;
        QWidget *field = form.findChild<QWidget *>(QString::fromLatin1(typed.Field));
        const QString value = QString::fromUtf16(typed.Value).replace(QStringLiteral("%1"), QString::number(number));
        if (auto *option = qobject_cast<QCheckBox *>(field)) {
            const bool checked = value == u"tak";
            if (option->isChecked() != checked)
                GuardedCall([option, checked] { option->setChecked(checked); });
        } else if (auto *date = qobject_cast<TvqxDateEdit *>(field)) {
            if (date->IsEmpty())
                GuardedCall([date] { date->SetDate(Today()); });
        } else if (auto *amount = qobject_cast<TvqxNumberEdit *>(field)) {
            if (amount->Value() == Money())
                GuardedCall([amount, value] { amount->setText(value); });
        } else if (auto *grid = qobject_cast<TVqxGrid *>(field)) {
            // The amount cells of the rows that hold a party, empty or nought.
            const auto nought = [](const QString &text) {
                return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
            };
            for (int c = 0; c < grid->ColCount(); ++c) {
                if (!grid->Cell(0, c).startsWith(QStringLiteral("Kwota")))
                    continue;
                for (int r = 1; r < grid->RowCount(); ++r)
                    if (grid->RowObject(r) && nought(grid->Cell(r, c)))
                        GuardedCall([grid, r, c, value] { grid->SetCell(r, c, value); });
            }
        } else if (auto *line = qobject_cast<QLineEdit *>(field)) {
            if (line->text().trimmed().isEmpty())
                GuardedCall([line, value] { line->setText(value); });
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(field)) {
            if (text->toPlainText().trimmed().isEmpty())
                GuardedCall([text, value] { text->setPlainText(value); });
        } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
            if (const int entry = value.isEmpty() ? -1 : combo->findText(value);
                entry >= 0 && combo->currentIndex() != entry)
                GuardedCall([combo, entry] { combo->setCurrentIndex(entry); });
            else if (combo->currentText().trimmed().isEmpty())
                GuardedCall([combo, value] {
                    if (value.isEmpty())
                        combo->setCurrentIndex(0);
                    else
                        combo->setCurrentText(value);
                });
        } else
            ADD_FAILURE() << typed.Form << ": no field to type into: " << typed.Field;
    }
}

// What a form's field holds as the user reads it: an option "tak" or "nie",
// a text field its text; nothing for another control.
std::optional<QString> FieldText(const QWidget *field)
{
    if (const auto *option = qobject_cast<const QCheckBox *>(field))
        return option->isChecked() ? QStringLiteral("tak") : QStringLiteral("nie");
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(field))
        return combo->currentText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(field))
        return text->toPlainText();
    return std::nullopt;
}

// A stored value as its form's field shows it.
QString AsField(bool value) { return value ? QStringLiteral("tak") : QStringLiteral("nie"); }
QString AsField(const QString &value) { return value; }

// The value a record of the class stores, read by the accessor; nothing for
// a record of another class.
template <class T, class V> std::optional<QString> Stored(const tVqxObject &record, V (T::*read)() const)
{
    if (const auto *own = dynamic_cast<const T *>(&record))
        return AsField((own->*read)());
    return std::nullopt;
}

// The fields of the forms that make records, each with the accessor of
// what the record stores of it: a record made in the form holds, read back
// from its stored form, what the field held when the form was confirmed.
struct TStoredField {
    const char *Form;
    const char *Field;
    std::optional<QString> (*Read)(const tVqxObject &record);
};
const TStoredField kStoredFields[] = {
    // A scheduler entry: its texts and every flag ticked.
    {"TeNotatka", "cbCo", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::What); }},
    {"TeNotatka", "cbGdzie", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Place); }},
    {"TeNotatka", "eKomentarz", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Comment); }},
    {"TeNotatka", "cbPrzypomnij", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Remind); }},
    {"TeNotatka", "cbWazne", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Important); }},
    {"TeNotatka", "cbPilne", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Urgent); }},
    {"TeNotatka", "cbZrobione", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Done); }},
    {"TeNotatka", "cbPowtarzaj", [](const tVqxObject &r) { return Stored(r, &TTerminarzItem::Repeats); }},
    // A CRM entry: its subject and what kind of contact it was.
    {"TeNowyCRM", "eNazwa", [](const tVqxObject &r) { return Stored(r, &TCRM::Subject); }},
    {"TeNowyCRM", "cbWazne", [](const tVqxObject &r) { return Stored(r, &TCRM::Important); }},
    {"TeNowyCRM", "cbWykonane", [](const tVqxObject &r) { return Stored(r, &TCRM::Done); }},
    {"TeNowyCRM", "cbTelefon", [](const tVqxObject &r) { return Stored(r, &TCRM::Telephone); }},
    {"TeNowyCRM", "cbWizyta", [](const tVqxObject &r) { return Stored(r, &TCRM::Visit); }},
    {"TeNowyCRM", "cbZakup", [](const tVqxObject &r) { return Stored(r, &TCRM::Purchase); }},
    {"TeNowyCRM", "cbPismo", [](const tVqxObject &r) { return Stored(r, &TCRM::Letter); }},
    {"TeNowyCRM", "cbRokujacy", [](const tVqxObject &r) { return Stored(r, &TCRM::Promising); }},
};

// The fields of kStoredFields of the form, as they stand.
QMap<QString, QString> StoredFieldsShown(const TVqxForm &form)
{
    QMap<QString, QString> shown;
    for (const TStoredField &stored : kStoredFields)
        if (form.inherits(stored.Form))
            if (const std::optional<QString> text =
                    FieldText(form.findChild<QWidget *>(QString::fromLatin1(stored.Field))))
                shown.insert(QString::fromLatin1(stored.Field), *text);
    return shown;
}

// A module's share of one process of the sweep: its commands on the kinds of
// row it lists whose place (counted from nought) leaves part over parts.
struct TModuleShare {
    int Id;
    int Part = 0;
    int Parts = 1;
};

// The dialogs of the sweep. The first pass answers every question "Nie" and
// cancels every form unseen; the second answers "Tak", takes the first entry
// of a list and the offered values of an input box, shows each form and
// presses its own commands and its confirming button (a form it opens only
// the confirming one), and lets the printer dialog print without a printer.
// The messages and forms are recorded.
class TSweepSeam : public TRecordingSeam {
public:
    explicit TSweepSeam(const QString &folder) : m_folder(folder) {}

    // Whether the dialogs are confirmed; a command that asks more than its
    // budget of dialogs (a loop that asks again until it gets another
    // answer) is refused from then on.
    bool Confirming = false;
    int Budget = 0;
    // What a party chooser did to the data lists while the sweep pressed
    // its buttons: objects added (or taken, less than nought) to each list,
    // which are not the command's own.
    QMap<QString, qsizetype> Foreign;
    // The forms confirmed (by their class) with what their fields of
    // kStoredFields held as they were confirmed.
    QMap<QString, QMap<QString, QString>> Confirmed;
    // The last input box answered: what it asked, what it was answered.
    std::optional<std::pair<TInputBoxRequest, TInputBoxResult>> LastInputBox;

    bool MessageDialog(const QString &text) override
    {
        Shown << text;
        return Confirms();
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override
    {
        TInputBoxResult r;
        if (!Confirms())
            return r;
        r.OK = true;
        r.Text = request.Text;
        FillEmptyFields(r.Text, request.Prompt);
        r.Amount = request.Amount;
        r.Date = request.Date;
        r.Bool = request.Bool;
        r.Int = request.Int;
        r.ItemIndex = {0, 0, 0};
        LastInputBox = std::make_pair(request, r);
        return r;
    }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override
    {
        TMegaInputBoxResult r;
        if (!Confirms())
            return r;
        r.OK = true;
        r.Text = request.Text;
        FillEmptyFields(r.Text, request.Prompt);
        r.Bool = request.Bool;
        r.Date = request.Date;
        r.Amount = request.Amount;
        return r;
    }
    int PickFromList(const QStringList &entries, const QString &, const QString &, int) override
    {
        return Confirms() && !entries.isEmpty() ? 0 : -1;
    }
    TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request) override
    {
        return Confirms() ? TCheckBoxResult{true, request.State} : TCheckBoxResult{};
    }
    TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &request) override
    {
        // Confirmed as offered: every entry where the dialog ticks them all
        // at first (a batch of documents), else the first.
        TMultiSelectResult r;
        if (Confirms() && !request.Entries.isEmpty()) {
            r = {true, {0}};
            if (request.AllChecked)
                for (int i = 1; i < request.Entries.size(); ++i)
                    r.Checked << i;
        }
        return r;
    }
    bool ShowMessageList(const QString &, const QString &, const QString &) override { return Confirms(); }
    bool EditTextList(QStringList &, const QString &) override { return Confirms(); }
    bool ShowTextList(QStringList &, const QString &, const QString &) override { return Confirms(); }
    bool AskPeriod(double &, double &) override { return Confirms(); }
    bool AskPassword(const QString &, const std::function<bool(const QString &)> &) override { return false; }
    // The files picked are the sweep's own files to import where the dialog
    // asks for their kind, and a declaration's data file the dialog offers,
    // where the program wrote it or where the save dialog put it before: the
    // declaration printed from it. Others are picked by none (a backup
    // restored would take the data set away).
    QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) override
    {
        if (const TFileToImport *file = FileToImportFor(title, filter))
            return Confirms() ? m_folder + QString::fromLatin1(file->Name) : QString();
        const QString name = QFileInfo(fileName).fileName();
        if (!name.startsWith(QStringLiteral("dane_")))
            return {};
        for (const QString &file : {fileName, m_folder + name})
            if (QFileInfo(file).isFile())
                return Confirms() ? file : QString();
        return {};
    }
    QString AskSaveFileName(const QString &, const QString &fileName, const QString &) override
    {
        if (!Confirms())
            return {};
        const QString name = QFileInfo(fileName).fileName();
        return m_folder + (name.isEmpty() ? QStringLiteral("plik") : name);
    }
    QString AskFolder(const QString &, const QString &) override { return {}; }
    int RunModal(TVqxForm &form) override
    {
        Shown << form.objectName();
        // The sweep goes two forms deep: a form a form opened is only
        // confirmed, one further down cancelled; the printer dialog lets the
        // print run wherever it shows.
        auto *printer = qobject_cast<TeVqxPrinterDialog *>(&form);
        if (!Confirms() || (m_depth > 1 && !printer))
            return mrCancel;
        // A module's form another command shows as a dialog (the goods base
        // from a document list) is only opened: its own commands are swept
        // as that module's, and what they do is not the opening command's.
        if (ModuleFormClasses().contains(QString::fromLatin1(form.metaObject()->className())))
            return mrCancel;
        ++m_depth;
        form.BeginScriptedModal();
        if (printer)
            ChoosePrintWithoutPrinter(*printer);
        else
            // A party chooser's own work (a contractor added from it) is not
            // the work of the command that asked for a party.
            AsForeign(IsPartyChooser(form), [&] { PressButtons(form, m_depth == 1); });
        int result = form.EndScriptedModal();
        --m_depth;
        return result == mrNone ? mrCancel : result;
    }
    void Terminate() override {}
    void Halt() override {}

private:
    // An empty field gets a plausible entry: an address where one is asked
    // for, else a one.
    template <class Texts, class Prompts> static void FillEmptyFields(Texts &text, const Prompts &prompt)
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i].isEmpty() && !prompt[i].isEmpty())
                text[i] = prompt[i].contains(QStringLiteral("mail"), Qt::CaseInsensitive)
                              ? QStringLiteral("biuro@127.0.0.1")
                              : QStringLiteral("1");
    }

    // Every option ticked, so that what hangs on one runs too; the form's
    // own buttons and side labels first, each on a row of every list, those
    // that close it aside and another confirming one (a form's "Zapisz" next
    // to its "Drukuj i zapisz": pressed first it would end the form without
    // the printout) (only when pressOwn); then its confirming button.
    void PressButtons(TVqxForm &form, bool pressOwn)
    {
        QPointer<QAbstractButton> ok = ConfirmingButton(form);
        if (pressOwn) {
            for (QCheckBox *box : form.findChildren<QCheckBox *>())
                if (box->isVisibleTo(&form) && box->isEnabled() && !box->isChecked() && !SkipsPrintout(*box))
                    GuardedCall([box] { box->setChecked(true); });
            // What the form needs typed comes first, as the user types it
            // before the form's buttons.
            TypeRequiredFields(form, ++m_typed);
            QList<QPointer<QWidget>> own;
            for (QAbstractButton *b : form.findChildren<QAbstractButton *>())
                if (b != ok && (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) && !Closes(*b) &&
                    !(ok && HasConfirmingName(*b)) && !IsPartyPanelControl(b))
                    own << b;
            for (TvqxClickableLabel *l : form.findChildren<TvqxClickableLabel *>())
                if (l->HasOnClick() && !IsPartyPanelControl(l))
                    own << l;
            // What deletes goes last, so that the others have their subject.
            std::stable_partition(own.begin(), own.end(), [](const QPointer<QWidget> &w) {
                return !w->objectName().contains(QStringLiteral("Usun"), Qt::CaseInsensitive);
            });
            for (const QPointer<QWidget> &w : std::as_const(own)) {
                if (form.ModalResult() != mrNone)
                    break;
                SelectRows(form, nullptr);
                ShowPageOf(w, form);
                if (!w || !w->isVisibleTo(&form) || !w->isEnabled())
                    continue;
                if (auto *button = qobject_cast<QAbstractButton *>(w.data()))
                    GuardedCall([button] { button->click(); });
                else
                    GuardedCall([&w] { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); });
            }
            // The popups of a form once: they act alike whatever opened it.
            if (!m_popupsPicked.contains(form.objectName())) {
                m_popupsPicked << form.objectName();
                PickFromPopups(form);
            }
        }
        else
            // A chooser from one list into another takes the whole list.
            for (QAbstractButton *all : form.findChildren<QAbstractButton *>(QStringLiteral("IncAllBtn")))
                if (all->isVisibleTo(&form) && all->isEnabled())
                    GuardedCall([all] { all->click(); });
        // and again before it is confirmed, where a button emptied it.
        if (form.ModalResult() == mrNone)
            TypeRequiredFields(form, ++m_typed);
        if (const QMap<QString, QString> fields = StoredFieldsShown(form); !fields.isEmpty() && ok)
            Confirmed[QString::fromLatin1(form.metaObject()->className())] = fields;
        // A wizard's "Dalej" is pressed page after page to its end, until
        // it closes or refuses.
        const bool wizard = ok && ok->objectName() == u"bDalej";
        for (int page = 0; page < (wizard ? 10 : 1); ++page) {
            if (form.ModalResult() != mrNone || !ok || !ok->isEnabled())
                break;
            const qsizetype said = Shown.size();
            GuardedCall([&ok] { ok->click(); });
            if (Shown.size() != said)
                break;
        }
    }

    // An option that saves without the printout ("zapisz bez drukowania"),
    // which the sweep leaves as it is: the print commands are to print.
    static bool SkipsPrintout(const QCheckBox &box)
    {
        return box.text().contains(QStringLiteral("bez drukowania"), Qt::CaseInsensitive);
    }

    // Runs the press, and when foreign the changes it made to the data
    // lists are noted as not the command's (only the outermost such press).
    void AsForeign(bool foreign, const std::function<void()> &press)
    {
        if (!foreign || m_foreignDepth > 0) {
            press();
            return;
        }
        ++m_foreignDepth;
        const QMap<QString, qsizetype> before = DataListCounts();
        press();
        const QMap<QString, qsizetype> after = DataListCounts();
        --m_foreignDepth;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (const qsizetype change = it.value() - before.value(it.key()); change != 0)
                Foreign[it.key()] += change;
    }

    // Each item of the popup menu of each control of the form that has one
    // of its own (the party data grids' "Wybierz kontrahenta..."), the menu
    // opened anew for each.
    void PickFromPopups(TVqxForm &form)
    {
        const auto popupOf = [](QWidget *control) -> QMenu * {
            Q_EMIT control->customContextMenuRequested(QPoint(2, 2));
            return qobject_cast<QMenu *>(QApplication::activePopupWidget());
        };
        QList<QPointer<QWidget>> controls;
        for (QWidget *w : form.findChildren<QWidget *>())
            if (w->contextMenuPolicy() == Qt::CustomContextMenu && w->isVisibleTo(&form) && !IsPartyPanelControl(w))
                controls << w;
        for (const QPointer<QWidget> &control : std::as_const(controls)) {
            QStringList items;
            if (QMenu *menu = control && form.ModalResult() == mrNone ? popupOf(control) : nullptr) {
                for (QAction *a : menu->actions())
                    if (a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu())
                        items << a->text();
                menu->close();
            }
            for (const QString &item : std::as_const(items)) {
                if (!control || form.ModalResult() != mrNone)
                    break;
                if (QMenu *menu = popupOf(control)) {
                    const QList<QAction *> actions = menu->actions();
                    menu->close();
                    for (QAction *a : actions)
                        if (a->text() == item) {
                            GuardedCall([a] { a->trigger(); });
                            break;
                        }
                }
            }
        }
    }

    // The print runs without a printer: "nie drukuj" where the dialog offers
    // it (the printout is made and counts as printed), else into a PDF file.
    static void ChoosePrintWithoutPrinter(TeVqxPrinterDialog &dialog)
    {
        if (dialog.cbNieDrukuj->isVisibleTo(&dialog))
            dialog.cbNieDrukuj->setChecked(true);
        else if (const int pdf = dialog.cbDrukarka->findText(QStringLiteral("Plik PDF")); pdf >= 0)
            dialog.cbDrukarka->setCurrentIndex(pdf);
        GuardedCall([&dialog] { dialog.bWydrukuj->click(); });
    }

    // The usual names of the buttons that confirm a form, the first found
    // first.
    static constexpr const char *kConfirmingNames[] = {"bOK",       "bOk",      "OKBtn",     "nOK",     "bZapisz",
                                                       "bAkceptuj", "bZastosuj", "bWydrukuj", "bDrukuj", "bUtworz",
                                                       "bWystaw",   "bDalej",   "bGotowe"};
    static bool HasConfirmingName(const QAbstractButton &b)
    {
        for (const char *name : kConfirmingNames)
            if (b.objectName() == QLatin1String(name))
                return true;
        return false;
    }

    // The button that confirms the form: one that closes it with OK or Yes,
    // else one of the usual names, else the default button.
    static QAbstractButton *ConfirmingButton(TVqxForm &form)
    {
        const auto usable = [&form](QAbstractButton *b) { return b->isVisibleTo(&form) && b->isEnabled(); };
        for (TvqxColorButton *b : form.findChildren<TvqxColorButton *>())
            if (usable(b) && (b->ModalResult() == mrOk || b->ModalResult() == mrYes))
                return b;
        for (const char *name : kConfirmingNames)
            for (QAbstractButton *b : form.findChildren<QAbstractButton *>(QString::fromLatin1(name)))
                if (usable(b))
                    return b;
        for (QPushButton *b : form.findChildren<QPushButton *>())
            if (usable(b) && b->isDefault())
                return b;
        return nullptr;
    }

    bool Confirms() { return Confirming && Budget-- > 0; }

    // Whether the button is one that ends the form's run.
    static bool Closes(const QAbstractButton &b)
    {
        if (const auto *color = qobject_cast<const TvqxColorButton *>(&b); color && color->ModalResult() != mrNone)
            return true;
        for (const char16_t *word : {u"Anuluj", u"Zamknij", u"Cancel", u"Koniec"})
            if (b.objectName().contains(QString::fromUtf16(word), Qt::CaseInsensitive) ||
                b.text().contains(QString::fromUtf16(word), Qt::CaseInsensitive))
                return true;
        return false;
    }

    QString m_folder;
    int m_depth = 0;
    int m_foreignDepth = 0; // the foreign presses under way
    int m_typed = 0;        // the forms typed into (the number "%1" of kTypedFields)
    QSet<QString> m_popupsPicked; // the forms whose popup menus were tried
};

// ---- The values the effects hold ----

// What the probes of the values see of a pull: the module it was pulled in,
// the printouts it ended (each title with its pages' texts) and what the
// sweep's dialogs were given.
struct TPullSeen {
    QWidget *Subject = nullptr;
    QList<QPair<QString, QString>> Printouts;
    const TSweepSeam *Seam = nullptr;
};

// A money amount as the program writes it, for a message.
QString MoneyText(qint64 units) { return QString::number(static_cast<double>(units) / 10000.0, 'f', 2).replace(u'.', u','); }

// The probe of one kind of value: what it needs from before the pull, and
// after it, for a row whose effect the pull had, what the value is each
// time the effect was had: an empty text where it holds, else what is wrong.
class TValueProbe {
public:
    virtual ~TValueProbe() = default;
    virtual void Before(const TPullSeen &) {}
    virtual QStringList After(const TExpectedEffect &row, const TPullSeen &seen) = 0;
};

// The documents of the program's lists of documents.
QList<tVqxList *> DocumentLists()
{
    return {InvoicesList(),     InvoiceArchiveList(), RrInvoicesList(),     PurchasesList(),
            WarehouseNotesList(), CustomerOrdersList(), SupplierOrdersList()};
}

// The chart of the reports: the sources it offers (its options, in the order
// of its lists), the key of a line in each grouping (the index of the
// grouping box): the document's title, its own mark, the buyer's and the
// issuer's tax number, name and town, the sale date, its week, month and
// quarter, the issue, payment, dispatch, order and due dates, the form of
// payment, the goods' name and code.
class TChartSumsProbe : public TValueProbe {
public:
    QStringList After(const TExpectedEffect &row, const TPullSeen &) override
    {
        QStringList outcomes;
        TVqxForm *shown = EmbeddedForm();
        const auto *grouping = shown ? shown->findChild<QComboBox *>(QStringLiteral("cbGrupowanie")) : nullptr;
        auto *period = shown ? shown->findChild<TVqxBelkaFiltrujaca *>(QStringLiteral("belka")) : nullptr;
        if (!grouping || !period)
            return {QStringLiteral(u"nie widzę grupowania ani okresu wykresu")};
        const TOkres range = period->GetRange();
        const QRegularExpression own(QString::fromUtf16(row.Own), QRegularExpression::CaseInsensitiveOption);
        // What the data set gives: grosze by key.
        QMap<QString, qint64> sums;
        const char *const sources[] = {"cbBiezaceFaktury", "cbArchiwumFaktur", "cbZakupy",
                                       "cbZamowienia",     "cbDostawcy",       "cbMagazyn"};
        const QList<tVqxList *> lists{InvoicesList(),      InvoiceArchiveList(), PurchasesList(),
                                      CustomerOrdersList(), SupplierOrdersList(), WarehouseNotesList()};
        for (int i = 0; i < lists.size(); ++i) {
            const auto *ticked = shown->findChild<QCheckBox *>(QString::fromLatin1(sources[i]));
            if (!ticked || !ticked->isChecked() || !lists[i])
                continue;
            for (qsizetype d = 0; d < lists[i]->Count(); ++d)
                if (const auto *doc = dynamic_cast<const TCustomFaktura *>(lists[i]->GetItem(d)))
                    AddDocument(*doc, grouping->currentIndex(), range, sums);
        }
        // Each point its key and its sum in grosze; a grouping by a text
        // names its points by the key (where it is short enough to be shown
        // whole), a grouping by a date only by the sum.
        const bool named = IsTextKey(grouping->currentIndex()) &&
                           std::all_of(sums.keyBegin(), sums.keyEnd(), [](const QString &key) { return key.size() <= 20; });
        QStringList expected;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            expected << Point(named ? Shown(it.key()) : QString(),
                              std::llround(static_cast<long double>(it.value()) / 100.0L));
        expected.sort();
        for (TSChart *chart : shown->findChildren<TSChart *>()) {
            if (!chart->isVisible() || !(chart->Title().isEmpty() ? chart->objectName() : chart->Title()).contains(own))
                continue;
            QStringList drawn;
            for (int point = 1; point <= chart->NPoint(); ++point)
                drawn << Point(named ? chart->PointLabel(point) : QString(), std::llround(chart->Value(1, point) * 100.0));
            drawn.sort();
            outcomes << (drawn == expected ? QString()
                                           : QStringLiteral(u"%1 według „%2”: punkty %3, a dokumenty dają %4")
                                                 .arg(chart->objectName(), grouping->currentText(),
                                                      drawn.join(QStringLiteral("; ")),
                                                      expected.join(QStringLiteral("; "))));
        }
        if (outcomes.isEmpty())
            outcomes << QStringLiteral(u"nie widzę wykresu");
        return outcomes;
    }

private:
    static QString Point(const QString &key, qint64 grosze)
    {
        return (key.isEmpty() ? QString() : key + QStringLiteral(" = ")) + MoneyText(grosze * 100);
    }
    // A key as a point is named: without the blanks about it, "-" where
    // there is none.
    static QString Shown(const QString &key) { return key.trimmed().isEmpty() ? QStringLiteral("-") : key.trimmed(); }
    // The groupings by a text (not a date, a week, a month or a quarter).
    static bool IsTextKey(int grouping) { return grouping < 8 || grouping > 16; }
    static QString Day(TDateTime date) { return QString::number(DateOnly(date), 'f', 0); }
    static QString DayOf(TDateTime date, TDateTime (*first)(TDateTime)) { return Day(date == 0 ? 0 : first(date)); }

    static QString Key(const TCustomFaktura &d, const TTowaryItem &line, int grouping)
    {
        switch (grouping) {
        case 1: return d.FreeText();
        case 2: return d.DaneKontrahenta->NIP;
        case 3: return d.DaneFirmy->NIP;
        case 4: return d.DaneKontrahenta->Nazwa;
        case 5: return d.DaneFirmy->Nazwa;
        case 6: return d.DaneKontrahenta->Miasto;
        case 7: return d.DaneFirmy->Miasto;
        case 8: return Day(d.SaleDate());
        case 9: return DayOf(d.SaleDate(), FirstDayOfWeek);
        case 10: return DayOf(d.SaleDate(), FirstDayOfMonth);
        case 11: return DayOf(d.SaleDate(), FirstDayOfQuarter);
        case 12: return Day(d.IssueDate());
        case 13: return Day(d.PaymentDate());
        case 14: return Day(d.DispatchDate());
        case 15: return Day(d.OrderDate());
        case 16: return Day(d.DueDate());
        case 17: return d.PaymentForm();
        case 18: return line.Name();
        case 19: return line.Code();
        default: return d.GetTitle();
        }
    }

    // A document of the period (its issue day within the period's days,
    // where the period has both ends) adds its gross, in złoty, to the key
    // of its lines: the whole document where all its lines have one key,
    // else each line its own gross. A document without lines adds no group;
    // one in a currency without its rate has no złoty to add.
    static void AddDocument(const TCustomFaktura &d, int grouping, const TOkres &range, QMap<QString, qint64> &sums)
    {
        if (range.Start != 0 && range.End != 0 &&
            (DateOnly(d.IssueDate()) < DateOnly(range.Start) || DateOnly(d.IssueDate()) > DateOnly(range.End)))
            return;
        if (d.LacksExchangeRate())
            return;
        QSet<QString> keys;
        QList<const TTowaryItem *> lines;
        for (qsizetype i = 0; i < d.LineCount(); ++i)
            if (const TTowaryItem *line = d.Line(i)) {
                lines << line;
                keys << Key(d, *line, grouping);
            }
        if (lines.isEmpty())
            return;
        if (keys.size() == 1) {
            sums[*keys.cbegin()] += (d.GetGrossTotal() - d.GetGrossTotalBefore()).Units();
            return;
        }
        for (const TTowaryItem *line : std::as_const(lines))
            sums[Key(d, *line, grouping)] += (line->GetGross() - line->GetGrossBefore()).Units();
    }
};

// The price change of the goods module: the price chosen on the screen of
// each record of the warehouse shown, from its base and the change typed in
// the change's input box (the ending to round up to, the margin in percent,
// whether to round, whether from the purchase price, whether only goods in
// stock).
class TPriceChangeProbe : public TValueProbe {
public:
    void Before(const TPullSeen &seen) override
    {
        m_module = qobject_cast<TeModulTowary *>(seen.Subject);
        if (m_module)
            if (tVqxList *goods = m_module->CurrentWarehouseList())
                for (qsizetype i = 0; i < goods->Count(); ++i)
                    if (auto *t = dynamic_cast<TTowaryItem *>(goods->GetItem(i)))
                        m_before.insert(t, {t->Price(), t->SecondPrice(), t->ThirdPrice(), t->PurchasePrice(),
                                            t->RegisterPrice(), t->Quantity(), t->IsService()});
    }
    QStringList After(const TExpectedEffect &, const TPullSeen &seen) override
    {
        if (!m_module || !seen.Seam->LastInputBox)
            return {QStringLiteral(u"nie widzę modułu towarów ani wpisanej zmiany")};
        const auto &[asked, answer] = *seen.Seam->LastInputBox;
        const auto amount = [&](const char16_t *caption) -> qint64 {
            for (size_t i = 0; i < asked.AmountCaption.size(); ++i)
                if (asked.AmountCaption[i].contains(QString::fromUtf16(caption), Qt::CaseInsensitive))
                    return answer.Amount[i];
            return 0;
        };
        const auto option = [&](const char16_t *caption) {
            for (size_t i = 0; i < asked.BoolCaption.size(); ++i)
                if (asked.BoolCaption[i].contains(QString::fromUtf16(caption), Qt::CaseInsensitive))
                    return answer.Bool[i];
            return false;
        };
        const qint64 ending = amount(u"Zaokrąglij"), margin = amount(u"zmień ceny o");
        const bool round = option(u"Zaokrąglanie"), fromPurchase = option(u"cena zakupu"),
                   onlyInStock = option(u"w magazynie");
        const TvqxSlot<TTowaryItem> field = m_module->ChosenPriceField();
        const auto priceOf = [field](const TTowaryItem &t, const TPrices &p) -> std::optional<Money> {
            if (field == TTowaryItem::PriceSlot)
                return p.Price;
            if (field == TTowaryItem::SecondPriceSlot)
                return p.Second;
            if (field == TTowaryItem::ThirdPriceSlot)
                return p.Third;
            (void)t;
            return std::nullopt;
        };
        // The records still in the warehouse (a record taken out meanwhile
        // is not read).
        QSet<const tVqxObject *> listed;
        if (tVqxList *goods = m_module->CurrentWarehouseList())
            for (qsizetype i = 0; i < goods->Count(); ++i)
                listed.insert(goods->GetItem(i));
        QStringList wrong;
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            if (!listed.contains(it.key()))
                continue;
            const TTowaryItem &t = *it.key();
            const TPrices &was = it.value();
            const TPrices now{t.Price(), t.SecondPrice(), t.ThirdPrice(), t.PurchasePrice(),
                              t.RegisterPrice(), t.Quantity(), t.IsService()};
            const std::optional<Money> before = priceOf(t, was), after = priceOf(t, now);
            if (!before || !after)
                return {QStringLiteral(u"cena, której zmiany nie sprawdzam")};
            if (onlyInStock && (was.Service || was.Quantity <= Money())) {
                if (*after != *before)
                    wrong << t.Name() + QStringLiteral(u": poza zmianą, a zmieniona z ") + MoneyText(before->Units()) +
                                 QStringLiteral(u" na ") + MoneyText(after->Units());
                continue;
            }
            const Money base = !fromPurchase ? *before : was.Purchase != Money() ? was.Purchase : was.Register;
            const long double changed = static_cast<long double>(base.Units()) * (1000000 + margin) / 1000000;
            const long double got = static_cast<long double>(after->Units());
            // Rounded up to the ending: the first amount from the changed
            // one on whose last ten złoty the ending stands; else the changed
            // amount itself (to the grosz).
            const bool holds = round ? got >= changed - 100 && got < changed + 100000 &&
                                           after->Units() % 100000 == ending % 100000
                                     : std::fabs(got - changed) <= 100;
            if (!holds)
                wrong << t.Name() + QStringLiteral(u": %1 × (100% + %2%) = %3%4, a jest %5")
                                        .arg(MoneyText(base.Units()), MoneyText(margin), MoneyText(std::llround(changed)),
                                             round ? QStringLiteral(u" w górę do końcówki ") + MoneyText(ending)
                                                   : QString(),
                                             MoneyText(after->Units()));
        }
        if (m_before.isEmpty())
            wrong << QStringLiteral(u"brak towarów w magazynie");
        return {wrong.join(QStringLiteral("; "))};
    }

private:
    struct TPrices {
        Money Price, Second, Third, Purchase, Register, Quantity;
        bool Service = false;
    };
    QPointer<TeModulTowary> m_module;
    QHash<TTowaryItem *, TPrices> m_before;
};

// The stock a new MM or PZ moves: by warehouse (1 to 5) and goods code.
class TStockMovedProbe : public TValueProbe {
public:
    void Before(const TPullSeen &) override
    {
        m_before = Quantities();
        if (tVqxList *notes = WarehouseNotesList())
            for (qsizetype i = 0; i < notes->Count(); ++i)
                m_notes.insert(notes->GetItem(i));
    }
    QStringList After(const TExpectedEffect &, const TPullSeen &) override
    {
        const QMap<QPair<int, QString>, qint64> after = Quantities();
        const auto moved = [&](const QPair<int, QString> &key) { return after.value(key) - m_before.value(key); };
        QStringList outcomes;
        tVqxList *notes = WarehouseNotesList();
        for (qsizetype i = 0; notes && i < notes->Count(); ++i) {
            const auto *d = dynamic_cast<const TCustomFaktura *>(notes->GetItem(i));
            if (!d || m_notes.contains(notes->GetItem(i)) || !(d->IsMMka() || d->IsPZtka()) || !d->StockSettled())
                continue;
            QStringList wrong;
            if (d->IsMMka()) {
                int source = 0, target = 0;
                if (!GetMMWarehouses(*d, source, target)) {
                    outcomes << d->Number() + QStringLiteral(u": nie rozpoznaję magazynów");
                    continue;
                }
                QMap<QPair<int, QString>, qint64> due;
                for (qsizetype l = 0; l < d->LineCount(); ++l)
                    if (const TTowaryItem *line = d->Line(l)) {
                        due[{source, line->Code()}] -= line->Quantity().Units();
                        due[{target, line->Code()}] += line->Quantity().Units();
                    }
                for (auto it = due.cbegin(); it != due.cend(); ++it)
                    if (moved(it.key()) != it.value())
                        wrong << QStringLiteral(u"%1 w magazynie %2: zmiana %3, a ma być %4")
                                     .arg(it.key().second)
                                     .arg(it.key().first)
                                     .arg(MoneyText(moved(it.key())), MoneyText(it.value()));
            } else {
                QMap<QString, qint64> due;
                for (qsizetype l = 0; l < d->LineCount(); ++l)
                    if (const TTowaryItem *line = d->Line(l); line && !line->IsService())
                        due[line->Code()] += line->Quantity().Units();
                for (auto it = due.cbegin(); it != due.cend(); ++it) {
                    qint64 total = 0;
                    for (int w = 1; w <= 5; ++w)
                        total += moved({w, it.key()});
                    if (total != it.value())
                        wrong << QStringLiteral(u"%1: przybyło %2, a ma przybyć %3")
                                     .arg(it.key(), MoneyText(total), MoneyText(it.value()));
                }
                if (due.isEmpty())
                    wrong << QStringLiteral(u"bez towarów");
            }
            outcomes << (wrong.isEmpty() ? QString() : d->Number() + QStringLiteral(": ") + wrong.join(QStringLiteral("; ")));
        }
        if (outcomes.isEmpty())
            outcomes << QStringLiteral(u"nie ma nowego MM ani PZ z rozliczonymi stanami");
        return outcomes;
    }

private:
    static QMap<QPair<int, QString>, qint64> Quantities()
    {
        QMap<QPair<int, QString>, qint64> quantities;
        for (int w = 1; w <= 5; ++w)
            if (tVqxList *goods = WarehouseList(w))
                for (qsizetype i = 0; i < goods->Count(); ++i)
                    if (const auto *t = dynamic_cast<const TTowaryItem *>(goods->GetItem(i)))
                        quantities[{w, t->Code()}] += t->Quantity().Units();
        return quantities;
    }
    QMap<QPair<int, QString>, qint64> m_before;
    QSet<const tVqxObject *> m_notes;
};

// The party a record is made out to or sent to, where it has one.
std::optional<TDane> PartyOf(const tVqxObject *record)
{
    if (const auto *d = dynamic_cast<const TCustomFaktura *>(record))
        return TDane(d->DaneKontrahenta);
    if (const auto *office = dynamic_cast<const TUrzadSkarbowy *>(record)) {
        TDane d;
        d.Nazwa = office->Nazwa;
        d.Miasto = office->Miasto;
        return d;
    }
    if (const auto *letter = dynamic_cast<const TKorespondencja *>(record))
        return letter->Korespondent;
    if (const auto *party = dynamic_cast<const tVqxItem *>(record))
        return party->Dane;
    return std::nullopt;
}

// Text as a page reads: case and white space aside (a long name is
// wrapped over two lines).
QString Squeezed(const QString &text)
{
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    return QString(text).remove(space).toCaseFolded();
}

// The party on a printout: the document the title numbers (its last word
// that is the number of a document), else the record chosen in the module
// before the pull.
class TPartyOnPageProbe : public TValueProbe {
public:
    void Before(const TPullSeen &seen) override
    {
        if (TVqxGrid *grid = seen.Subject ? ListGrid(*seen.Subject) : nullptr)
            m_chosen = PartyOf(GridSelectedObject(grid));
    }
    QStringList After(const TExpectedEffect &row, const TPullSeen &seen) override
    {
        const QRegularExpression own(QString::fromUtf16(row.Own), QRegularExpression::CaseInsensitiveOption);
        QStringList outcomes;
        for (const auto &[title, page] : seen.Printouts) {
            if (!title.contains(own))
                continue;
            const std::optional<TDane> party = Numbered(title) ? Numbered(title) : m_chosen;
            if (!party || party->Nazwa.trimmed().isEmpty()) {
                outcomes << title + QStringLiteral(u": nie wiem, do kogo");
                continue;
            }
            QStringList absent;
            for (const QString &text : {party->Nazwa, party->Miasto})
                if (!Squeezed(page).contains(Squeezed(text)))
                    absent << text;
            outcomes << (absent.isEmpty() ? QString()
                                          : title + QStringLiteral(u": strona bez „%1”: %2")
                                                        .arg(absent.join(QStringLiteral(u"”, „")), page.left(300)));
        }
        return outcomes;
    }

private:
    static std::optional<TDane> Numbered(const QString &title)
    {
        const QStringList words = title.split(u' ', Qt::SkipEmptyParts);
        for (auto word = words.crbegin(); word != words.crend(); ++word)
            for (tVqxList *list : DocumentLists())
                for (qsizetype i = 0; list && i < list->Count(); ++i)
                    if (const auto *d = dynamic_cast<const TCustomFaktura *>(list->GetItem(i));
                        d && d->Number() == *word)
                        return PartyOf(d);
        return std::nullopt;
    }
    std::optional<TDane> m_chosen;
};

// A record new in the row's list, read back from its stored form, against
// the fields of the form confirmed in the pull (kStoredFields).
class TStoredFieldsProbe : public TValueProbe {
public:
    void Before(const TPullSeen &) override
    {
        for (tVqxList *list : DataListRegister())
            for (qsizetype i = 0; i < list->Count(); ++i)
                m_before.insert(list->GetItem(i));
    }
    QStringList After(const TExpectedEffect &row, const TPullSeen &seen) override
    {
        const QRegularExpression own(QString::fromUtf16(row.Own), QRegularExpression::CaseInsensitiveOption);
        QStringList outcomes;
        for (tVqxList *list : DataListRegister()) {
            if (!QFileInfo(list->FileName).completeBaseName().contains(own))
                continue;
            for (qsizetype i = 0; i < list->Count(); ++i) {
                const tVqxObject *record = list->GetItem(i);
                if (m_before.contains(record))
                    continue;
                const auto *stored = dynamic_cast<const TVqxPersistent *>(record);
                if (!stored)
                    continue;
                tVqxStream out;
                out.WriteObject(stored, nullptr);
                tVqxStream in(out.TakeBytes());
                const std::unique_ptr<TVqxPersistent> read = in.ReadObject(nullptr);
                const auto *back = dynamic_cast<const tVqxObject *>(read.get());
                if (!back) {
                    outcomes << record->ClassName() + QStringLiteral(u": nie odczytuje się");
                    continue;
                }
                QStringList wrong;
                int compared = 0;
                for (const TStoredField &field : kStoredFields) {
                    const QMap<QString, QString> form = seen.Seam->Confirmed.value(QString::fromLatin1(field.Form));
                    const std::optional<QString> value = field.Read(*back);
                    if (!value || !form.contains(QString::fromLatin1(field.Field)))
                        continue;
                    ++compared;
                    if (const QString typed = form.value(QString::fromLatin1(field.Field)); typed != *value)
                        wrong << QStringLiteral(u"%1.%2: w formularzu „%3”, zapisane „%4”")
                                     .arg(QString::fromLatin1(field.Form), QString::fromLatin1(field.Field), typed,
                                          *value);
                }
                if (compared > 0)
                    outcomes << wrong.join(QStringLiteral("; "));
            }
        }
        if (outcomes.isEmpty())
            outcomes << QStringLiteral(u"nie ma nowego wpisu z formularza");
        return outcomes;
    }

private:
    QSet<const tVqxObject *> m_before;
};

std::unique_ptr<TValueProbe> MakeProbe(TValue value)
{
    switch (value) {
    case vlChartSums: return std::make_unique<TChartSumsProbe>();
    case vlPriceChange: return std::make_unique<TPriceChangeProbe>();
    case vlStockMoved: return std::make_unique<TStockMovedProbe>();
    case vlPartyOnPage: return std::make_unique<TPartyOnPageProbe>();
    case vlStoredFields: return std::make_unique<TStoredFieldsProbe>();
    case vlNone: break;
    }
    return nullptr;
}

// One kind of trigger of a form: what it is called in the record and what
// pulls it.
struct TCommand {
    QString Name;
    std::function<void(QWidget &form)> Pull;
    QString Caption; // what the user reads on it, when it is not its name
};

// What a part of the sweep found.
struct TSweepRecord {
    QStringList Dead;      // "module / command: what it answered"
    QStringList NotOpened; // modules that did not open
    QStringList Triggered; // "module / command"
    QStringList UpdaterAnswers;
    QStringList Pulled;  // "module / command\tcaption\twhat it said when it had no effect"
    QStringList Effects; // "module / command\tkind\tname"
    QStringList Values;  // "row of kEffects\twhat is wrong" (empty where the value held)
};

class CommandSweep : public TSweepFixture {
protected:
    // What the start page offers depends on the day and the hour (the rates
    // notice after eight on a working day comes before the update check):
    // one fixed working-day morning, so that every run reaches the same slots.
    ScopedFixedClock clock{2026, 12, 14, 9, 30, 0};
    ~CommandSweep() override
    {
        WatchSlotCalls(nullptr);
        WatchEndedPrintouts(nullptr);
        sweepSeam.reset();
    }

    void Start()
    {
        StartMainWindow([this] {
            TopUpDataSet();
            // Invoices print with their transfer form at the foot, parties
            // with their bank's name.
            Opcje().wariant_ClassicVQX = false;
            Opcje().wariant_vqxF2 = true;
            Opcje().DrukujNazweBanku = true;
        });
        if (HasFatalFailure())
            return;
        // With the main window every hook of the module host is filled.
        QStringList hooks = EmptyRoutines();
        hooks.removeIf([](const QString &name) { return !name.startsWith(QStringLiteral("ModuleHostHooks.")); });
        EXPECT_EQ(hooks, QStringList());
        sweepSeam = std::make_unique<TSweepSeam>(tmp.Root());
        WriteFilesToImport(tmp.Root());
        // From here on every call of a filled slot is noted, and every
        // printout ended.
        WatchSlotCalls([this](const void *slot) { reached.insert(slot); });
        WatchEndedPrintouts([this](const QString &title) {
            printed << title;
            QStringList texts;
            for (const auto &page : LastPrintoutPages())
                texts << PageTexts(*page);
            printedPages.append({title, texts.join(u' ')});
        });
    }

    // Every document of the data set is issued at the start of the month
    // shown (the modules list the current month) and was due a week ago,
    // unpaid: overdue, so that reminders and interest have a subject.
    static constexpr TTerms kOverdue{-13, -6};

    // One record of every kind the modules list: the issuing firm, a
    // contractor, a tax office, every kind of sales document (all of them
    // overdue), a purchase, the warehouse notes, a stocktaking prepared and
    // one settled, orders, a contract with a bill, a worker, a trip, a car, a fixed asset
    // and equipment, a news channel, a scheduler entry, a cash entry,
    // transfers, a subscription, a consignment, workshop and service orders,
    // a periodical, a letter, a post book, a complaint, a correction note, a
    // fiscal report, a CRM entry, a product, ZUS contributions.
    void TopUpDataSet()
    {
        // Mail goes to a server on this machine that takes it, whatever a
        // settings form confirmed before.
        Opcje().EmailSimpleMAPI = false;
        Opcje().EmailSerwer = smtp.Address();
        Opcje().EmailNazwa = QStringLiteral("Biuro");
        Opcje().EmailAdresZwrotny = QStringLiteral("biuro@firma.example");
        // The server takes mail without a login; a login a settings form
        // left would be refused over its plain connection (and rightly so).
        Opcje().EmailLogin.clear();
        Opcje().EmailHaslo.clear();
        KeepPartiesAndDocuments(kOverdue);
        // The issuing firm's owner has the tax data the declarations ask for.
        if (tVqxList *users = UsersList())
            for (qsizetype i = 0; i < users->Count(); ++i)
                if (auto *user = dynamic_cast<tVqxItem *>(users->GetItem(i));
                    user && SkarboweDaneIncomplete(user->Skarbowe.Value()))
                    user->Skarbowe = OwnersTaxData();
        Keep(InvoiceArchiveList(), [](tVqxList *l) { Document<TFaktura>(l, QStringLiteral("A/1"), kOverdue); });
        // An archived sale that differs from the others in every key the
        // reports group by (the buyer, its town and tax number, the issuing
        // firm and its town, the goods, the payment form and the dates), so
        // that each grouping of the reports has two groups to draw whatever
        // the commands before issued.
        KeepDocument(InvoiceArchiveList(), QStringLiteral("A/2"), [](tVqxList *l) {
            TFaktura *d = Document<TFaktura>(l, QStringLiteral("A/2"), TTerms{kOverdue.Issued + 1, 20});
            TDane firm = Party(QStringLiteral("Oddział Firmy"), QStringLiteral("Brzeg"));
            firm.NIP = QStringLiteral("526-025-02-74");
            d->DaneFirmy = firm;
            TDane buyer = Party(QStringLiteral("Hurtownia Opal"), QStringLiteral("Opole"));
            buyer.NIP = QStringLiteral("526-025-02-74");
            d->DaneKontrahenta = buyer;
            d->SetPaymentForm(QStringLiteral(u"gotówka"));
            d->SetOrderDate(Today() - 20);
            TPozycjaFields f;
            f.Name = QStringLiteral("Papier A4");
            f.Code = QStringLiteral("PAP-1");
            f.Unit = QStringLiteral("ryza");
            f.Quantity = Money::FromInteger(10);
            f.Price = Money::FromInteger(20);
            f.PurchasePrice = Money::FromInteger(12);
            f.VatRate = Money::FromInteger(22);
            d->AddPozycja(f);
        });
        Keep(RrInvoicesList(),
             [](tVqxList *l) { Document<TFaktura>(l, QStringLiteral("RR/1"), kOverdue)->SetRrInvoice(true); });
        Keep(CorrectionNotesList(), [](tVqxList *l) {
            auto *note = new TNotaKorygujaca;
            note->SetNumber(QStringLiteral("NK/1"));
            note->SetInvoiceNumber(QStringLiteral("F/1"));
            note->SetNoteDate(Today());
            note->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(note);
        });
        Keep(FiscalReportsList(), [](tVqxList *l) {
            auto *report = new TRaportFiskalny;
            report->SetReportDate(Today());
            report->SetNet(0, Money::FromInteger(100));
            l->Add(report);
        });
        Keep(ContractsList(), [](tVqxList *l) {
            auto *c = new TUmowa;
            c->SetNumber(QStringLiteral("UM/1/2007"));
            c->SetSubject(QStringLiteral("Prace porządkowe"));
            c->SetDrawnUpDate(Today() - 30);
            c->SetHasTaxData(true);
            c->SetMonthlyPayMode(true);
            c->SetMonthlyPay(Money::FromInteger(1000));
            c->SetFirstPaymentDate(Today());
            c->SetDaysToPay(14);
            c->SetMonthlyPayments(3);
            c->Zleceniobiorca = Party(QStringLiteral("Jan Kowalski"), QStringLiteral("Opole"));
            c->Zleceniodawca = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            l->Add(c);
            auto bill = std::make_unique<TRachunekUmowy>(c);
            bill->SetBillDate(Today());
            // Paid this month: the book takes the pay among its costs.
            bill->SetPaid(true);
            bill->SetPaymentDate(Today());
            c->AddBill(std::move(bill));
        });
        Keep(KadryList(), [](tVqxList *l) {
            auto *e = new TPracownik;
            e->Dane = Party(QStringLiteral("Jan Kowalski"), QStringLiteral("Opole"));
            e->SetJobTitle(QStringLiteral("Magazynier"));
            e->SetHireDate(Today() - 400);
            l->Add(e);
        });
        // A trip to settle and one settled (a command may have deleted
        // either).
        if (tVqxList *trips = TripsList())
            for (const bool settled : {false, true}) {
                bool listed = false;
                for (qsizetype i = 0; i < trips->Count() && !listed; ++i)
                    if (auto *trip = dynamic_cast<TDelegacja *>(trips->GetItem(i)))
                        listed = trip->Settled() == settled;
                if (listed)
                    continue;
                auto *trip = new TDelegacja;
                trip->SetBStr(TripField::Numer, settled ? QStringLiteral("D/2/2007") : QStringLiteral("D/1/2007"));
                trip->SetBDate(TripField::DataWystawienia, Today() - 3);
                trip->SetBDate(TripField::TerminOd, Today() - 2);
                trip->SetBDate(TripField::TerminDo, Today() - 1);
                trip->SetBCurr(TripField::ZaliczkaWnioskowana, Money::FromInteger(500));
                trip->SetSettled(settled);
                trips->Add(trip);
            }
        Keep(CarsList(), [](tVqxList *l) {
            auto *car = new TSamochod;
            car->SetRegistrationNumber(QStringLiteral("OP 12345"));
            l->Add(car);
            CurrentCar() = car;
            // Where the mileage register covers the year (on the sweep's days
            // in it), the car's month is closed with its costs to book: a
            // trip and a greater cost, the allowance booked.
            if (const int year = YearOf(Today()); year >= kCarFirstYear && year <= kCarLastYear) {
                auto trip = std::make_unique<TWpisPrzebiegu>();
                trip->SetEntryDate(Today());
                trip->SetDistance(120);
                trip->SetAmount(Money::FromInteger(100));
                AddCarEntry(*car, std::move(trip));
                auto cost = std::make_unique<TKosztSamochodu>();
                cost->SetEntryDate(Today());
                cost->SetAmount(Money::FromInteger(150));
                AddCarEntry(*car, std::move(cost));
                RecalculateCarYear(*car, year);
                CarMonthOfDate(*car, Today()).Record.SetClosed(true);
            }
        });
        Keep(&SrodkiTrwaleList(), [](tVqxList *l) {
            auto *asset = new TSrodekTrwaly;
            asset->SetName(QStringLiteral("Komputer"));
            asset->SetNetValue(Money::FromInteger(4000));
            asset->SetGrossValue(Money::FromInteger(4000));
            l->Add(asset);
        });
        Keep(&WyposazenieList(), [](tVqxList *l) {
            auto *item = new TWyposazenie;
            item->SetName(QStringLiteral("Biurko"));
            item->SetNetValue(Money::FromInteger(400));
            l->Add(item);
        });
        Keep(KanalyRssList(), [](tVqxList *l) {
            auto *channel = new TKanalRSS;
            channel->SetName(QStringLiteral("Wiadomości"));
            channel->SetUrl(QStringLiteral("http://127.0.0.1:9/rss"));
            l->Add(channel);
        });
        Keep(SchedulerList(), [](tVqxList *l) {
            auto *e = new TTerminarzItem;
            e->SetWhen(Today());
            e->SetWhat(QStringLiteral("Spotkanie"));
            l->Add(e);
        });
        // A receipt that prints: not cancelled (a command may have cancelled
        // it), nor made on another document.
        const auto noReceipt = [](tVqxList &entries) {
            for (qsizetype i = 0; i < entries.Count(); ++i)
                if (auto *entry = dynamic_cast<TKP *>(entries.GetItem(i));
                    entry && !entry->Cancelled() && !entry->External())
                    return false;
            return true;
        };
        if (TKasa *kasa = KasaList() ? DefaultKasa() : nullptr; kasa && noReceipt(kasa->RaportBiezacy().Wpisy())) {
            auto entry = std::make_unique<TKP>();
            entry->SetNumber(QStringLiteral("KP/1/2007"));
            entry->SetDocDate(Today());
            entry->SetLineAmount(1, Money::FromInteger(10));
            DodajWpis(*kasa, std::move(entry));
        }
        // and one cancelled, which is the one kind of entry a user may delete.
        const auto noneCancelled = [](tVqxList &entries) {
            for (qsizetype i = 0; i < entries.Count(); ++i)
                if (auto *entry = dynamic_cast<TWpisKasowy *>(entries.GetItem(i)); entry && entry->Cancelled())
                    return false;
            return true;
        };
        if (TKasa *kasa = KasaList() ? DefaultKasa() : nullptr; kasa && noneCancelled(kasa->RaportBiezacy().Wpisy())) {
            auto entry = std::make_unique<TKP>();
            entry->SetNumber(QStringLiteral("KP/2/2007"));
            entry->SetDocDate(Today());
            entry->SetLineAmount(1, Money::FromInteger(20));
            if (TWpisKasowy *added = DodajWpis(*kasa, std::move(entry)))
                GuardedCall([added] { AnulujWpis(*added); });
        }
        // A transfer the bank files take: both parties with their accounts,
        // an amount and a date.
        Keep(PrzelewyList(), [](tVqxList *l) {
            auto *t = new TPrzelew;
            t->SetTitle(QStringLiteral("Zapłata"));
            t->Zleceniodawca = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            t->Odbiorca = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            t->SetAmount(Money::FromInteger(123));
            t->SetDocDate(Today());
            l->Add(t);
        });
        Keep(ArchiwumPrzelewowList(), [](tVqxList *l) {
            auto *t = new TPrzelew;
            t->SetTitle(QStringLiteral("Czynsz"));
            t->Zleceniodawca = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            t->Odbiorca = Party(QStringLiteral("Wynajmujący"), QStringLiteral("Opole"));
            t->SetDocDate(Today());
            t->SetAmount(Money::FromInteger(200));
            l->Add(t);
        });
        Keep(SubscriptionsList(), [](tVqxList *l) {
            auto *a = new TAbonament;
            a->SetNewFormat(true);
            a->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(a);
        });
        Keep(KomisList(), [](tVqxList *l) {
            auto *k = new TKomis;
            k->Dane = Party(QStringLiteral("Komitent"), QStringLiteral("Nysa"));
            k->SetPrice(Money::FromInteger(100));
            k->SetAcceptedDate(Today());
            l->Add(k);
        });
        Keep(WorkshopCarsList(), [](tVqxList *l) {
            auto *car = new TSamochodWarsztatowy;
            car->SetRegistrationNumber(QStringLiteral("OP 1"));
            car->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(car);
        });
        Keep(WorkshopOrdersList(), [](tVqxList *l) {
            auto *order = new TZlecenieWarsztatowe;
            order->SetNumber(QStringLiteral("W/1"));
            order->SetRegistration(QStringLiteral("OP 1"));
            order->SetOrderDate(Today());
            order->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(order);
        });
        // The service order with its labour settled, whatever orders the
        // commands made (a command may have deleted or archived it).
        const auto noSettledOrder = [](tVqxList *l) {
            for (qsizetype i = 0; l && i < l->Count(); ++i)
                if (auto *o = dynamic_cast<TZlecenieSerwisowe *>(l->GetItem(i)); o && o->Number() == u"S/1")
                    return false;
            return l != nullptr;
        };
        if (tVqxList *l = ServiceOrdersList(); noSettledOrder(l)) {
            auto *o = new TZlecenieSerwisowe;
            o->SetNumber(QStringLiteral("S/1"));
            o->SetOrderDate(Today());
            o->Klient = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            // The service is under warranty and wants an inspection.
            o->SetWarrantyGranted(true);
            o->SetWarrantyUntil(Today() + 365);
            o->SetInspectionRequired(true);
            o->SetInspectionDue(Today() + 180);
            o->SetInspectionPrice(Money::FromInteger(80));
            // The labour settled on it, which its invoice sells.
            auto labour = std::make_unique<TTowaryItem>();
            labour->SetName(QStringLiteral("Robocizna"));
            labour->SetUnit(QStringLiteral("szt."));
            labour->SetQuantity(Money::FromInteger(1));
            labour->SetPrice(Money::FromInteger(100));
            labour->SetVatRate(Money::FromInteger(22));
            labour->SetIsService(true);
            o->Uslugi().Add(labour.release());
            l->Add(o);
        }
        Keep(PrenumerataList(), [](tVqxList *l) { l->Add(new TPrenumerata); });
        Keep(CorrespondenceList(), [](tVqxList *l) {
            auto *letter = new TKorespondencja;
            letter->SetNumber(QStringLiteral("K/1"));
            letter->SetOutgoing(true);
            letter->SetDrawnUpDate(Today());
            letter->SetContent(QStringLiteral("Zapytanie ofertowe"));
            letter->Korespondent = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(letter);
        });
        // A post book with a registered letter in it (a command may have
        // taken the letter off).
        Keep(PostBookList(), [](tVqxList *l) {
            auto *book = new TZbiorowka;
            book->SetNumber(QStringLiteral("Z/1"));
            book->SetListDate(Today());
            l->Add(book);
        });
        if (tVqxList *books = PostBookList(); books && books->Count() > 0)
            if (auto *book = dynamic_cast<TZbiorowka *>(books->GetItem(0)); book && book->ItemCount() == 0) {
                auto *item = new TPozycjaZbiorowki;
                item->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
                item->SetPostalNumber(QStringLiteral("R"));
                item->SetRegistered(true);
                item->SetFee(Money::FromInteger(5));
                book->Pozycje->Add(item);
            }
        Keep(DocumentsList(), [](tVqxList *l) {
            auto *note = new TDokument;
            note->SetNumber(QStringLiteral("DOK/1"));
            note->SetNoteDate(Today());
            note->SetName(QStringLiteral("Wniosek"));
            note->SetContent(QStringLiteral("Proszę o wydanie zaświadczenia."));
            note->Dane = Party(QStringLiteral("Urząd"), QStringLiteral("Nysa"));
            l->Add(note);
        });
        Keep(ComplaintsList(), [](tVqxList *l) { l->Add(new TZgloszenieReklamacyjne); });
        Keep(CrmList(), [](tVqxList *l) {
            auto *c = new TCRM;
            c->SetEntryDate(Today());
            c->Dane = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
            l->Add(c);
        });
        Keep(ProductsList(), [](tVqxList *l) { l->Add(new TProdukt); });
        // The goods base holds the service the documents sell, with what it
        // costs: a purchase-side document (a supplier's order, an internal
        // invoice) is priced at the purchase price and refuses a line
        // without one.
        Keep(WarehouseList(1), [](tVqxList *l) {
            auto *service = new TTowaryItem;
            service->SetName(QStringLiteral("Usługa"));
            service->SetCode(QStringLiteral("USL1"));
            service->SetUnit(QStringLiteral("szt."));
            service->SetIsService(true);
            service->SetPrice(Money::FromInteger(100));
            service->SetPurchasePrice(Money::FromInteger(60));
            service->SetVatRate(Money::FromInteger(22));
            l->Add(service);
        });
        // The month's contributions with their amounts, also in a month the
        // program made without them.
        // An intra-EU invoice to a buyer without an e-mail address: the
        // reminders go to such buyers on paper.
        KeepDocument(InvoicesList(), QStringLiteral("UE/2"), [](tVqxList *l) {
            TFaktura *d = Document<TFaktura>(l, QStringLiteral("UE/2"), kOverdue);
            d->SetEuDocument(true);
            // Paid in cash: a row of its own kind, so that the commands that
            // mail the buyer have the other one.
            d->SetPaymentForm(QStringLiteral(u"gotówka"));
            TDane buyer = Party(QStringLiteral("Kunde"), QStringLiteral("Berlin"));
            buyer.Email.clear();
            d->DaneKontrahenta = buyer;
        });
        // The purchases are booked (net and VAT), as the purchase dialogs
        // offer.
        if (tVqxList *purchases = PurchasesList())
            for (qsizetype i = 0; i < purchases->Count(); ++i)
                if (auto *d = dynamic_cast<TCustomFaktura *>(purchases->GetItem(i));
                    d && d->PurchaseVatKind() == kzNieKsieguj)
                    d->SetPurchaseVatKind(kzNettoVat);
        // The flat-rate register kept from January to this month.
        if (RyczaltList())
            for (int month = 1; month <= MonthOf(Today()); ++month)
                GetRyczalt().FindOrAddMonth(EncodeDate(YearOf(Today()), month, 1));
        Keep(&SkladkiZUSList(), [](tVqxList *l) {
            auto *month = new TSkladkiZUS;
            month->SetMonthStart(Today());
            month->SetPaymentDue(Today() + 10);
            l->Add(month);
        });
        // The month before's contributions, paid in this month: the book
        // (by the payment date) and the lump-sum register deduct them in
        // this month. With their bases, so that they are worked out again
        // from the rates (on the full or the reduced base) as the user has
        // them.
        if (!FindSkladkiZUS(AddMonths(-1, Today()))) {
            auto *paid = new TSkladkiZUS;
            paid->SetMonthStart(FirstDayOfMonth(AddMonths(-1, Today())));
            paid->SetPaymentDue(Today() - 20);
            paid->SetPaid(true);
            paid->SetPaymentDate(FirstDayOfMonth(Today()));
            paid->SetSocialBase(Money::FromInteger(4000));
            paid->SetHealthBase(Money::FromInteger(3500));
            paid->SetReducedBase(Money::FromInteger(1000));
            SkladkiZUSList().Add(paid);
        }
        for (qsizetype i = 0; i < SkladkiZUSList().Count(); ++i)
            if (auto *month = dynamic_cast<TSkladkiZUS *>(SkladkiZUSList().GetItem(i));
                month && month->SocialTotal() == Money() && month->HealthTotal() == Money()) {
                month->SetAmount(szEmerytalna, Money::FromInteger(400));
                month->SetAmount(szZdrowotna, Money::FromInteger(300));
                month->SetAmount(szFunduszPracy, Money::FromInteger(30));
            }
    }

    // A sole trader's tax data, whole.
    static TSkarboweDane OwnersTaxData()
    {
        TSkarboweDane r;
        r.Osoba = 1;
        r.DataUrodzenia = Today() - 20000;
        r.Nazwisko = QStringLiteral("Kowalski");
        r.Imie = QStringLiteral("Jan");
        r.Kraj = QStringLiteral("Polska");
        r.Wojewodztwo = QStringLiteral("opolskie");
        r.Powiat = r.Gmina = r.Miejscowosc = r.Poczta = QStringLiteral("Opole");
        r.Ulica = QStringLiteral("Polna");
        r.NrDomu = QStringLiteral("1");
        r.KodPocztowy = QStringLiteral("45-001");
        r.NIP = QStringLiteral("725-18-01-126");
        r.UrzadSkarbowy = QStringLiteral("Urząd Skarbowy w Nysie");
        r.MiescowoscUrzedu = QStringLiteral("Nysa");
        return r;
    }

    // The kind of a row: its class, for documents their kind name and
    // whether they are paid in cash, for trips whether settled, for cash
    // entries whether made on another document or cancelled (neither prints
    // a receipt), for transfers whether a party has no account (no bank file
    // takes it), for service orders whether anything is settled on them (an
    // invoice needs parts or services).
    static QString KindOf(const tVqxObject &object)
    {
        const auto *d = dynamic_cast<const TCustomFaktura *>(&object);
        const auto *trip = dynamic_cast<const TDelegacja *>(&object);
        const auto *cash = dynamic_cast<const TWpisKasowy *>(&object);
        const auto *transfer = dynamic_cast<const TCustomPrzelew *>(&object);
        const auto *service = dynamic_cast<const TZlecenieSerwisowe *>(&object);
        return object.ClassName() + (d ? d->GetKindName() : QString()) +
               (d && d->IsCashPayment() ? QStringLiteral(u" gotówką") : QString()) +
               (trip && trip->Settled() ? QStringLiteral(u" rozliczona") : QString()) +
               (cash && cash->External() ? QStringLiteral(u" zewnętrzny") : QString()) +
               (cash && cash->Cancelled() ? QStringLiteral(u" anulowany") : QString()) +
               (transfer && (transfer->Zleceniodawca.Konto.trimmed().isEmpty() ||
                             transfer->Odbiorca.Konto.trimmed().isEmpty())
                    ? QStringLiteral(u" bez rachunku")
                    : QString()) +
               (service && service->Czesci().Count() == 0 && service->Uslugi().Count() == 0
                    ? QStringLiteral(u" bez rozliczenia")
                    : QString());
    }

    // The first row of the kind the form's list shows, if any.
    static tVqxObject *FirstOfKind(QWidget &module, const QString &kind)
    {
        if (TVqxGrid *grid = ListGrid(module))
            for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
                if (tVqxObject *object = grid->RowObject(row); object && KindOf(*object) == kind)
                    return object;
        return nullptr;
    }

    // One object of each kind the form lists: what a command is tried on.
    static QList<tVqxObject *> RowKinds(QWidget &module)
    {
        QList<tVqxObject *> objects;
        QSet<QString> kinds;
        if (TVqxGrid *grid = ListGrid(module))
            for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
                if (tVqxObject *object = grid->RowObject(row)) {
                    const QString kind = KindOf(*object);
                    if (!kinds.contains(kind)) {
                        kinds << kind;
                        objects << object;
                    }
                }
        if (objects.isEmpty())
            objects << nullptr;
        return objects;
    }

    // The commands of a form, each with what pulls it: its menu items (menus
    // and popup menus, named or not), its clickable labels, its buttons, the
    // kinds of link in its grids' selected rows, a double-click on each grid
    // and each entry of its choice boxes. What closes the month comes after
    // the others, so that they have an open month to work in; the period
    // buttons and the choice boxes come last: they change what the form
    // lists and so clear the selection.
    static QList<TCommand> Commands(QWidget &module)
    {
        QList<TCommand> commands, closing, period;
        QSet<QString> seen;
        const auto add = [&](const QString &name, std::function<void(QWidget &)> pull, const QString &caption = {}) {
            if (name.isEmpty() || seen.contains(name))
                return;
            seen << name;
            const bool last = name == u"bPrevious" || name == u"bCurrent" || name == u"bNext";
            const bool closes = name.contains(QStringLiteral("ZamknijMiesiac"), Qt::CaseInsensitive);
            (last ? period : closes ? closing : commands).append({name, std::move(pull), caption});
        };
        for (QAction *a : module.findChildren<QAction *>()) {
            if (a->isSeparator() || a->menu())
                continue;
            const QString key = !a->objectName().isEmpty() ? a->objectName()
                                : !a->text().isEmpty()     ? QStringLiteral("„%1”").arg(a->text())
                                                           : QString();
            add(key, [key](QWidget &form) {
                for (QAction *b : form.findChildren<QAction *>())
                    if ((b->objectName().isEmpty() ? QStringLiteral("„%1”").arg(b->text()) : b->objectName()) == key &&
                        !b->isSeparator() && !b->menu()) {
                        b->trigger();
                        return;
                    }
            }, a->text());
        }
        for (TvqxClickableLabel *l : module.findChildren<TvqxClickableLabel *>())
            if (l->HasOnClick())
                add(l->objectName(), [name = l->objectName()](QWidget &form) {
                    if (auto *label = form.findChild<TvqxClickableLabel *>(name))
                        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
                }, l->Caption());
        const auto buttonKey = [](const QPushButton *b) {
            return !b->objectName().isEmpty() ? b->objectName()
                   : !b->text().isEmpty()     ? QStringLiteral("„%1”").arg(b->text())
                                              : QString();
        };
        for (QPushButton *b : module.findChildren<QPushButton *>())
            add(buttonKey(b), [key = buttonKey(b), buttonKey](QWidget &form) {
                for (QPushButton *button : form.findChildren<QPushButton *>())
                    if (buttonKey(button) == key && button->isEnabled()) {
                        button->click();
                        return;
                    }
            }, b->text());
        static const QRegularExpression link(QStringLiteral(R"re(href\s*=\s*"([^"]*)")re"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression trailingDigits(QStringLiteral(R"(\d+$)"));
        for (TVqxGrid *grid : module.findChildren<TVqxGrid *>()) {
            if (grid->objectName().isEmpty() || !grid->isVisibleTo(&module))
                continue;
            const QString gridName = grid->objectName();
            add(gridName + QStringLiteral(" dwuklik"), [gridName](QWidget &form) {
                auto *g = form.findChild<TVqxGrid *>(gridName);
                if (g && g->currentIndex().isValid())
                    Q_EMIT g->doubleClicked(g->currentIndex());
            });
            for (int row = grid->FixedRows(); row < grid->RowCount() - grid->FixedFooters(); ++row)
                for (int col = 0; col < grid->ColCount(); ++col) {
                    auto it = link.globalMatch(grid->Cell(row, col));
                    while (it.hasNext()) {
                        const QString address = it.next().captured(1);
                        // A link is named by its kind ("N:12" is "N"), a
                        // bare code by its letters ("USL59" is "USL"): never
                        // by a number the run happens to give a record.
                        QString kind = address.section(u':', 0, 0);
                        if (!address.contains(u':'))
                            kind.remove(trailingDigits);
                        add(gridName + QStringLiteral(" link ") + kind, [gridName, row, col, address](QWidget &form) {
                            auto *g = form.findChild<TVqxGrid *>(gridName);
                            if (g && row < g->RowCount()) {
                                g->SelectRow(row);
                                Q_EMIT g->AnchorClicked(row, col, address);
                            }
                        });
                    }
                }
        }
        for (QComboBox *box : module.findChildren<QComboBox *>()) {
            if (box->objectName().isEmpty() || box->isEditable() || !box->isVisibleTo(&module))
                continue;
            for (int i = 0; i < box->count(); ++i)
                period.append({box->objectName() + QStringLiteral(" = ") + box->itemText(i),
                               [name = box->objectName(), i](QWidget &form) {
                                   auto *b = form.findChild<QComboBox *>(name);
                                   if (b && i < b->count()) {
                                       b->setCurrentIndex(i);
                                       Q_EMIT b->activated(i);
                                   }
                               },
                               QString()});
        }
        return commands + closing + period;
    }

    // Pulls one command and notes it dead when anything it said or logged,
    // or a label of the main window shows after it, tells that a part is
    // missing. Every effect it had is noted with its name (kEffectNames),
    // and what it said along, to tell why a command left none; a command of
    // the table of effects is given its subject first where the data set
    // lacks it (GiveSubject).
    void Pull(const QString &where, const QString &command, const std::function<void()> &pull,
              const QString &caption = {}, QWidget *subject = nullptr)
    {
        const qsizetype before = sweepSeam->Shown.size();
        const qsizetype logBefore = LogLines().size();
        const QString key = CommandKey(where, command);
        GiveSubject(command);
        const TOwnProof *own = OwnProofOf(command);
        const TState stateBefore = State(own, subject);
        printed.clear();
        printedPages.clear();
        sweepSeam->Foreign.clear();
        sweepSeam->Confirmed.clear();
        sweepSeam->LastInputBox.reset();
        sweepSeam->Budget = 50;
        // The probes of the values the command's effects hold, each kind once.
        TPullSeen seen{subject, {}, sweepSeam.get()};
        std::map<TValue, std::unique_ptr<TValueProbe>> probes;
        for (const TExpectedEffect &row : kEffects)
            if (row.Value != vlNone && key == QStringView(row.Command) && !probes.count(row.Value))
                probes[row.Value] = MakeProbe(row.Value);
        for (const auto &[value, probe] : probes)
            probe->Before(seen);
        GuardedCall(pull);
        CloseStrays();
        record.Triggered << where + QStringLiteral(" / ") + command;
        QStringList answered = sweepSeam->Shown.mid(before) + LogLines().mid(logBefore);
        const TState stateAfter = State(own, subject);
        const QString said = Abridged(answered.join(QStringLiteral(" | ")).replace(u'\t', u' '));
        QStringList effects = Effects(stateBefore, stateAfter);
        // Where a row's effect was had, the value it holds.
        seen.Printouts = printedPages;
        for (qsizetype r = 0; r < qsizetype(std::size(kEffects)); ++r) {
            const TExpectedEffect &row = kEffects[r];
            if (row.Value == vlNone || key != QStringView(row.Command) || !Had(effects, row))
                continue;
            for (const QString &outcome : probes[row.Value]->After(row, seen))
                record.Values << QString::number(r) + u'\t' + QString(outcome).replace(u'\t', u' ');
        }
        record.Pulled << key + u'\t' + QString(caption).replace(u'\t', u' ') + u'\t' + said;
        for (const QString &effect : std::as_const(effects))
            record.Effects << key + u'\t' + effect;
        // What the labels of the window newly show counts as said.
        for (const QString &text : UnavailableLabelTexts())
            if (!labelsSeen.contains(text)) {
                labelsSeen << text;
                answered << text;
            }
        for (const QString &message : std::as_const(answered))
            if (SaysUnavailable(message)) {
                const QString updater = QString::fromUtf16(ShellCommands().RunSeparateUpdater.Description());
                if (message.contains(updater))
                    record.UpdaterAnswers << command;
                else
                    record.Dead << where + QStringLiteral(" / ") + command + QStringLiteral(": ") +
                                       answered.join(QStringLiteral(" | ")).left(300);
                break;
            }
    }

    // What the data set lacks for a command of the table to do its work:
    // the combined import takes again what the single imports before it
    // took, and a sale issued today besides, which none of them took; the
    // whole-kind bank export needs a kind of transfer chosen.
    void GiveSubject(const QString &command)
    {
        if (command == u"bWstawiZassij" && InvoicesList())
            Document<TFaktura>(InvoicesList(), QStringLiteral("F/%1/nowa").arg(++salesIssued), TTerms{0, 14});
        // The goods base is compacted where two records are one goods.
        if (command == u"Kompaktujbaztowarw1")
            if (tVqxList *goods = WarehouseList(1); goods && goods->Count() > 0)
                if (auto *first = dynamic_cast<TTowaryItem *>(goods->GetItem(0))) {
                    auto *twin = new TTowaryItem;
                    twin->CopyDataFrom(first);
                    goods->Add(twin);
                }
        if (command == u"WszystkieVideotel1")
            if (TVqxForm *shown = EmbeddedForm())
                if (auto *ordinary = shown->findChild<QAbstractButton *>(QStringLiteral("rbZwykle")))
                    GuardedCall([ordinary] { ordinary->click(); });
    }

    // Whether the effects ("kind\tname") hold the row's.
    static bool Had(const QStringList &effects, const TExpectedEffect &row)
    {
        const QRegularExpression own(QString::fromUtf16(row.Own), QRegularExpression::CaseInsensitiveOption);
        for (const QString &effect : effects)
            if (effect.section(u'\t', 0, 0) == EffectName(row.Effect) && effect.section(u'\t', 1).contains(own))
                return true;
        return false;
    }

    // Whether the command is one of the table that writes a file.
    static bool SavesData(const QString &where, const QString &command)
    {
        const QString key = CommandKey(where, command);
        for (const TExpectedEffect &row : kEffects)
            if (row.Effect == efFile && key == QStringView(row.Command))
                return true;
        return false;
    }

    // A command's name in the record and the table: where it is, without
    // the pass and the kind of row it was pulled on, and its name.
    static QString CommandKey(const QString &where, const QString &command)
    {
        static const QRegularExpression rowKind(QStringLiteral(R"( \[[^\]]*\]$| \(Tak\))"));
        QString key = QString(where).remove(rowKind) + QStringLiteral(" / ") + command;
        return key.replace(u'\t', u' ');
    }

    static QString Abridged(const QString &text)
    {
        return text.size() <= 400 ? text : text.left(150) + QStringLiteral(u" … ") + text.right(250);
    }

    // The texts of the main window's labels (the start digest's count, the
    // notice strip, a module's own) that tell that a part is missing, each
    // with its label's name.
    QStringList UnavailableLabelTexts() const
    {
        QStringList texts;
        if (!form)
            return texts;
        for (TvqxClickableLabel *l : form->findChildren<TvqxClickableLabel *>())
            if (l->isVisible() && SaysUnavailable(l->Caption()))
                texts << l->objectName() + QStringLiteral(": ") + l->Caption();
        for (QLabel *l : form->findChildren<QLabel *>())
            if (l->isVisible() && SaysUnavailable(l->text()))
                texts << l->objectName() + QStringLiteral(": ") + l->text();
        return texts;
    }

    // What the sweep sees of the program between two pulls: the mails the
    // server took, the addresses handed to the desktop, the files under the sweep's folder (each with its size
    // and time), the charts shown (what each draws), the objects of each
    // data list, and a command's own proof. The printouts are told as they
    // end (printed).
    struct TState {
        qsizetype Mails = 0;
        qsizetype Urls = 0;
        QHash<QString, QPair<qint64, qint64>> Files;
        QStringList Charts;
        QMap<QString, qsizetype> Lists;
        QString Proof;
    };
    TState State(const TOwnProof *own, QWidget *subject)
    {
        QElapsedTimer spent;
        spent.start();
        TState t;
        t.Mails = smtp.Mails().size();
        t.Urls = launcher.Urls.size();
        const QDir root(tmp.Root());
        // Each file's size and time of change to the millisecond, from one
        // stat: a time of QFileInfo comes in local time, and each conversion
        // makes the C library look at the zone file again (some 700,000
        // calls in the sweep of one group).
        QDirIterator it(tmp.Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const TFileStamp stamp = FileStampOf(path);
            t.Files.insert(root.relativeFilePath(path), {stamp.Size, stamp.ModifiedNs / 1000000});
        }
        // The charts of the form shown (a dialog's are gone with it).
        if (TVqxForm *shown = EmbeddedForm())
            for (TSChart *chart : shown->findChildren<TSChart *>())
                if (chart->isVisible()) {
                    QString drawn = (chart->Title().isEmpty() ? chart->objectName() : chart->Title()) + u'|' +
                                    QString::number(int(chart->Kind()));
                    for (int series = 1; series <= chart->NSeries(); ++series)
                        for (int point = 1; point <= chart->NPoint(); ++point)
                            drawn += u' ' + chart->PointLabel(point) + u'=' +
                                     QString::number(chart->Value(series, point));
                    t.Charts << drawn;
                }
        t.Charts.sort();
        t.Lists = DataListCounts();
        // The rows of the form's list: what a command adds below a record
        // of a data list (the entries of a register's month) shows there.
        if (subject)
            if (TVqxGrid *grid = ListGrid(*subject))
                t.Lists[QStringLiteral("siatka ") + grid->objectName()] = grid->RowCount();
        if (own)
            t.Proof = own->Proof();
        measuring += spent.elapsed();
        return t;
    }

    // The effects of a pull, "kind\tname" each: the printouts it ended, the
    // mails it sent, the files it wrote (a declaration's data or page, an
    // archive, any other), the charts it drew anew, the lists whose objects
    // it added or took, its own proof changed.
    QStringList Effects(const TState &before, const TState &after) const
    {
        QStringList effects;
        const auto note = [&effects](TEffect effect, const QString &name) {
            const QString line = EffectName(effect) + u'\t' + QString(name).replace(u'\t', u' ').replace(u'\n', u' ');
            if (!effects.contains(line))
                effects << line;
        };
        for (const QString &title : printed)
            note(efPrintout, title);
        const QList<morwek::test::SmtpLoopbackServer::Mail> mails = smtp.Mails();
        for (qsizetype i = before.Mails; i < mails.size(); ++i)
            note(efMail, MailSubject(mails[i].Data));
        for (qsizetype i = before.Urls; i < launcher.Urls.size(); ++i)
            note(efAddress, launcher.Urls[i]);
        for (auto it = after.Files.cbegin(); it != after.Files.cend(); ++it)
            if (before.Files.value(it.key(), {-1, -1}) != it.value())
                note(FileKind(it.key(), after), it.key());
        if (after.Charts != before.Charts)
            for (const QString &chart : after.Charts)
                if (!before.Charts.contains(chart))
                    note(efChart, chart.section(u'|', 0, 0));
        // Less what a party chooser did on the way, which is its own.
        for (auto it = after.Lists.cbegin(); it != after.Lists.cend(); ++it)
            if (!before.Lists.contains(it.key()) ||
                before.Lists.value(it.key()) + sweepSeam->Foreign.value(it.key()) != it.value())
                note(efList, it.key());
        if (!after.Proof.isEmpty() && after.Proof != before.Proof)
            note(efProof, QString());
        return effects;
    }

    // A file's kind by its name: a declaration's data ("dane_…") or the page
    // made of it (beside its data), an archive (a cabinet or another packed
    // file), or a plain file.
    static TEffect FileKind(const QString &path, const TState &state)
    {
        const QFileInfo info(path);
        const QString name = info.fileName();
        static const QRegularExpression packed(QStringLiteral(R"(\.(cab|zip|gz|tgz|7z|tar)$)"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (name.startsWith(QStringLiteral("dane_"), Qt::CaseInsensitive))
            return efDeclaration;
        if (info.suffix().compare(QStringLiteral("htm"), Qt::CaseInsensitive) == 0 &&
            state.Files.contains(QDir(info.path()).filePath(QStringLiteral("dane_") + info.fileName().chopped(4) +
                                                            QStringLiteral(".vqx"))))
            return efDeclaration;
        if (name.contains(packed))
            return efArchive;
        return efFile;
    }

    // The subject of a mail, its words encoded in base64 read.
    static QString MailSubject(const QByteArray &data)
    {
        static const QRegularExpression encoded(QStringLiteral(R"(=\?[^?]+\?[Bb]\?([^?]*)\?=)"));
        for (const QByteArray &line : data.split('\n'))
            if (line.startsWith("Subject:")) {
                QString subject = QString::fromUtf8(line.mid(8).trimmed());
                for (QRegularExpressionMatch m = encoded.match(subject); m.hasMatch(); m = encoded.match(subject))
                    subject.replace(m.capturedStart(), m.capturedLength(),
                                    QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1())));
                return subject;
            }
        return {};
    }

    // The objects of every data list (the sweep opens a module again when a
    // command changed them).
    static qint64 ObjectCount()
    {
        qint64 count = 0;
        for (tVqxList *list : DataListRegister())
            count += list->Count();
        return count;
    }

    // Every command of each module on a row of every kind the module lists,
    // in both passes (the second with the module's options ticked).
    void SweepModules(const QList<TModuleShare> &shares)
    {
        for (const bool confirming : {false, true}) {
            sweepSeam->Confirming = confirming;
            const QString pass = confirming ? QStringLiteral(" (Tak)") : QString();
            for (const TModuleShare &share : shares) {
                const int id = share.Id;
                QElapsedTimer moduleClock;
                moduleClock.start();
                const auto timing = qScopeGuard([&] { moduleMs[id] += moduleClock.elapsed(); });
                const QString module = QStringLiteral("%1 %2").arg(id).arg(GetModul(id).Name) + pass;
                const QString formClass = ModuleFormClass(id).Name();
                const auto open = [this, id, confirming]() -> TVqxForm * {
                    TopUpDataSet();
                    // A module another one replaced opens again from the start page.
                    if (EmbeddedForm())
                        GuardedCall([] { ShowStartPage(); });
                    GuardedCall([id] { OpenModule(id); });
                    // The second pass with every option of the module ticked
                    // (the lines of each document listed among them) but a
                    // filter that leaves fewer kinds of row listed (a settled
                    // trip hidden), which is left as it was: the commands
                    // need their rows.
                    if (TVqxForm *shown = EmbeddedForm(); shown && confirming)
                        for (QCheckBox *box : shown->findChildren<QCheckBox *>())
                            if (box->isVisibleTo(shown) && box->isEnabled() && !box->isChecked()) {
                                const qsizetype kinds = ListGrid(*shown) ? RowKinds(*shown).size() : 0;
                                GuardedCall([box] { box->click(); });
                                if ((ListGrid(*shown) ? RowKinds(*shown).size() : 0) < kinds && box->isChecked())
                                    GuardedCall([box] { box->click(); });
                            }
                    return EmbeddedForm();
                };
                const auto isModule = [&formClass](const TVqxForm *f) {
                    return f && EmbeddedForm() == f && QString::fromLatin1(f->metaObject()->className()) == formClass;
                };
                QPointer<TVqxForm> shown = open();
                if (!isModule(shown)) {
                    record.NotOpened << module;
                    continue;
                }
                const QList<tVqxObject *> kinds = RowKinds(*shown);
                // Named before any command may free the object; a command
                // that deleted it (and the data set made whole again) leaves
                // the next one a row of its kind.
                QStringList rows, kindNames;
                for (const tVqxObject *kind : std::as_const(kinds)) {
                    rows << (kind ? QStringLiteral(" [%1]").arg(kind->ClassName()) : QString());
                    kindNames << (kind ? KindOf(*kind) : QString());
                }
                const QList<TCommand> commands = Commands(*shown);
                // Whether the module lists rows to work on.
                bool listing = ListGrid(*shown);
                for (qsizetype k = share.Part; k < kinds.size(); k += share.Parts) {
                    const QString &row = rows[k];
                    for (const TCommand &command : commands) {
                        // A command may have closed the module or shown another one.
                        if (!isModule(shown))
                            shown = open();
                        if (!isModule(shown)) {
                            record.NotOpened << module + row + QStringLiteral(" / ") + command.Name;
                            break;
                        }
                        const qint64 objects = ObjectCount();
                        TopUpDataSet();
                        // or deleted a record the data set was given again,
                        // or left it listing nothing or no row of the kind
                        // (its rows deleted, or hidden by an option once the
                        // command changed them): opened again, it lists the
                        // data set made whole.
                        if (ObjectCount() != objects ||
                            (listing && (!ListGrid(*shown) ||
                                         (!kindNames[k].isEmpty() && !FirstOfKind(*shown, kindNames[k]))))) {
                            shown = open();
                            if (!isModule(shown)) {
                                record.NotOpened << module + row + QStringLiteral(" / ") + command.Name;
                                break;
                            }
                            listing = ListGrid(*shown);
                        }
                        // The user presses a button on the page it sits on,
                        // with a row of that page's lists chosen.
                        if (auto *control = shown->findChild<QWidget *>(command.Name))
                            ShowPageOf(control, *shown);
                        SelectRows(*shown, kindNames[k].isEmpty() ? nullptr : FirstOfKind(*shown, kindNames[k]));
                        QPointer<TVqxForm> target = shown;
                        Pull(
                            module + row, command.Name,
                            [&] {
                                if (target)
                                    command.Pull(*target);
                            },
                            command.Caption, target);
                    }
                }
            }
        }
    }

    // Every command of a form the main window shows in its place of the
    // modules, as a module's: open shows it again when a command closed it.
    void SweepShownForm(const QString &where, const std::function<TVqxForm *()> &open)
    {
        QPointer<TVqxForm> shown = open();
        if (!shown) {
            record.NotOpened << where;
            return;
        }
        const QString formClass = QString::fromLatin1(shown->metaObject()->className());
        const auto isShown = [&formClass](const TVqxForm *f) {
            return f && EmbeddedForm() == f && QString::fromLatin1(f->metaObject()->className()) == formClass;
        };
        for (const TCommand &command : Commands(*shown)) {
            if (!isShown(shown))
                shown = open();
            if (!isShown(shown))
                break;
            TopUpDataSet();
            // A user who saves has changed some data since the last save: an
            // entry of the scheduler edited (before a save only: a change
            // makes the program write its data again on the way).
            if (SavesData(where, command.Name))
                if (tVqxList *entries = SchedulerList(); entries && entries->Count() > 0)
                    entries->GetItem(0)->Changed();
            SelectRows(*shown, nullptr);
            // and the first entry of a list box with none chosen (a print
            // template among the files listed), clicked as the user does.
            for (TvqxCustomListBox *box : shown->findChildren<TvqxCustomListBox *>())
                if (box->isVisibleTo(shown) && box->Count() > 0 && box->ItemIndex() < 0) {
                    box->SetItemIndex(0);
                    GuardedCall([box] { Q_EMIT box->Click(); });
                }
            QPointer<TVqxForm> target = shown;
            Pull(
                where, command.Name,
                [&] {
                    if (target)
                        command.Pull(*target);
                },
                command.Caption, target);
        }
    }

    // The start page (its toolbar, panels and recent documents) as a module.
    void SweepStartPage(const QString &where)
    {
        SweepShownForm(where, [this]() -> TVqxForm * {
            TopUpDataSet();
            GuardedCall([] { ShowStartPage(); });
            return EmbeddedForm();
        });
        // The data module's timer refreshes the notice strip whenever the
        // program is idle: the first tick of the fixed morning offers the
        // rates, the next one the update check. Two ticks here, so that what
        // the strip calls does not depend on how long the sweep took.
        for (int tick = 0; tick < 2; ++tick)
            Pull(where, QStringLiteral("Timer1"), [] {
                if (ShellCommands().RefreshTopPanel.IsRegistered())
                    ShellCommands().RefreshTopPanel();
            });
    }

    // The main window's own menus, in both passes (items made at run time
    // have no name: their caption stands for it), the separate updater and
    // the new-document entries among them; the commands that end the program
    // are left out. Some of them make the menus anew: each is looked up again
    // by its key. A form an item shows in the modules' place that is no
    // module (the data files form of the File menu) is swept as a module is,
    // and so are the main window's keys.
    void SweepMainWindow()
    {
        const auto mainActions = [this] {
            QList<QAction *> found;
            std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
                for (QAction *a : actions) {
                    if (a->isSeparator())
                        continue;
                    if (QMenu *sub = a->menu())
                        walk(sub->actions());
                    else if (!a->text().contains(QStringLiteral(u"Zakończ")) &&
                             !a->text().contains(QStringLiteral(u"Wyjście")))
                        found << a;
                }
            };
            if (form)
                for (QMenuBar *bar : form->findChildren<QMenuBar *>())
                    walk(bar->actions());
            return found;
        };
        const auto keyOf = [](const QAction *a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); };
        for (const bool confirming : {false, true}) {
            sweepSeam->Confirming = confirming;
            const QString where = QStringLiteral(u"okno główne") + (confirming ? QStringLiteral(" (Tak)") : QString());
            SweepStartPage(where);
            QStringList keys;
            for (QAction *a : mainActions())
                if (!keys.contains(keyOf(a)))
                    keys << keyOf(a);
            QSet<QString> formsSwept;
            for (const QString &key : keys) {
                const auto trigger = [&mainActions, &keyOf, key] {
                    for (QAction *a : mainActions())
                        if (keyOf(a) == key) {
                            a->trigger();
                            return;
                        }
                };
                TopUpDataSet();
                Pull(where, key, trigger);
                const TVqxForm *shown = EmbeddedForm();
                const QString formClass = shown ? QString::fromLatin1(shown->metaObject()->className()) : QString();
                if (shown && !formsSwept.contains(formClass) && !ModuleFormClasses().contains(formClass) &&
                    !qobject_cast<const TeStart *>(shown)) {
                    formsSwept << formClass;
                    SweepShownForm(where + QStringLiteral(" / ") + key, [trigger]() -> TVqxForm * {
                        GuardedCall(trigger);
                        return EmbeddedForm();
                    });
                }
            }
            // F1 shows or hides the help panel.
            Pull(where, QStringLiteral("F1"), [this] {
                for (QShortcut *shortcut : form->findChildren<QShortcut *>())
                    if (shortcut->key() == QKeySequence(Qt::Key_F1))
                        Q_EMIT shortcut->activated();
            });
        }
    }

    // Runs the sweep over the modules (and the main window) and writes what
    // it found to the file.
    void Sweep(const QList<TModuleShare> &shares, bool mainWindow, const QString &recordFile)
    {
        Start();
        ASSERT_NE(form, nullptr);
        // Dialogs that run loops of their own are closed as soon as they show.
        QTimer strays;
        QObject::connect(&strays, &QTimer::timeout, [this] { CloseStrays(); });
        strays.start(50);
        QElapsedTimer clock;
        clock.start();
        SweepModules(shares);
        if (mainWindow)
            SweepMainWindow();
        strays.stop();
        std::printf("[sweep] %lld commands, %lld ms (%lld ms of them on the effects)\n",
                    static_cast<long long>(record.Triggered.size()), static_cast<long long>(clock.elapsed()),
                    static_cast<long long>(measuring));
        QStringList modules;
        for (auto it = moduleMs.cbegin(); it != moduleMs.cend(); ++it)
            modules << QStringLiteral("%1: %2 ms").arg(it.key()).arg(it.value());
        if (!modules.isEmpty())
            std::printf("[sweep] %s\n", qPrintable(modules.join(QStringLiteral(", "))));
        WriteRecord(recordFile);
    }

    // The start-up's own roads: the program started with the installer's,
    // the uninstaller's and the first step's switch, every form cancelled.
    void SweepStartRoads(const QString &recordFile)
    {
        sweepSeam = std::make_unique<TSweepSeam>(tmp.Root());
        WatchSlotCalls([this](const void *slot) { reached.insert(slot); });
        for (const char *option : {"/instaluj", "/usuwator", "/pierwszykrok"}) {
            SetProgramArguments({QString::fromLatin1(option)});
            Pull(QStringLiteral("start"), QString::fromLatin1(option), [] { StartProgramUnits(); });
            FinishProgramUnits();
            FreeRetiredObjects();
        }
        SetProgramArguments({});
        WriteRecord(recordFile);
    }

    // Writes what the sweep found to the file: "martwe", "nieotwarty",
    // "aktualizator", "osiągnięty" and "wypełniony" lines, each with a tab
    // and its text.
    void WriteRecord(const QString &recordFile)
    {
        QStringList lines;
        const auto put = [&lines](const char *what, const QStringList &texts) {
            for (const QString &text : texts)
                lines << QString::fromUtf8(what) + u'\t' + QString(text).replace(u'\n', u' ').replace(u'\r', u' ');
        };
        put("martwe", record.Dead);
        put("nieotwarty", record.NotOpened);
        put("aktualizator", record.UpdaterAnswers);
        put("komenda", record.Pulled);
        put("skutek", record.Effects);
        put("wartość", record.Values);
        QStringList names, filled;
        for (const TSlot &slot : AllSlots()) {
            if (reached.contains(slot.Address))
                names << slot.Name;
            if (slot.Registered)
                filled << slot.Name;
        }
        put("osiągnięty", names);
        put("wypełniony", filled);
        QFile file(recordFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(u'\n').toUtf8());
    }

    // A server on this machine that takes plain mail.
    static morwek::test::SmtpLoopbackServer::Options PlainSmtp()
    {
        morwek::test::SmtpLoopbackServer::Options plain;
        plain.OfferStartTls = false;
        return plain;
    }
    morwek::test::SmtpLoopbackServer smtp{PlainSmtp()};
    std::unique_ptr<TSweepSeam> sweepSeam;
    QSet<const void *> reached; // the slots called
    QSet<QString> labelsSeen;   // the labels' texts that told a part is missing
    int salesIssued = 0;        // the sales GiveSubject issued
    QStringList printed;        // the titles of the printouts the pull ended
    QList<QPair<QString, QString>> printedPages; // and each with its pages' texts
    qint64 measuring = 0;       // the milliseconds spent looking at the effects
    QMap<int, qint64> moduleMs; // the milliseconds each module's commands took
    TSweepRecord record;
};

// The sweep runs in groups side by side, each in a process of its own (the
// groups are the disabled test below, which only the sweep runs): the
// modules whose commands take longest, one share each (the invoices, which
// list the most kinds of row, split in three), the other modules shared
// round among six groups, then the main window's, then the start-up's roads, then the
// modules whose declarations and registers the program keeps for the years
// of its tax tables (2000-2010, the scales to 2008) once more on working days
// within them: one in November (in December the book prints PIT-B and the
// annual return in place of the monthly one) and one in December (the annual
// return).
const TModuleShare kHeavyShares[] = {{212, 0, 3}, {212, 1, 3}, {212, 2, 3}, {229, 0, 2},
                                     {229, 1, 2}, {233, 0, 2}, {233, 1, 2}, {220}};
constexpr int kHeavyGroups = int(std::size(kHeavyShares));
constexpr int kLightGroups = 6;
constexpr int kGroups = kHeavyGroups + kLightGroups;
constexpr int kMainWindowGroup = kGroups;
constexpr int kStartRoadsGroup = kGroups + 1;
struct TTaxDay {
    QDate Day;
    QList<TModuleShare> Modules;
};
const TTaxDay kTaxDays[] = {{QDate(2008, 11, 14), {{219}, {231}}}, {QDate(2008, 12, 15), {{219}}}};
constexpr int kFirstTaxDayGroup = kGroups + 2;
constexpr int kLastGroup = kFirstTaxDayGroup + int(std::size(kTaxDays)) - 1;
const char kGroupVariable[] = "MORWEK_SWEEP_GROUP";
const char kRecordVariable[] = "MORWEK_SWEEP_RECORD";
const char kAtOnceVariable[] = "MORWEK_SWEEP_AT_ONCE";

QList<TModuleShare> GroupModules(int group)
{
    if (group < kHeavyGroups)
        return {kHeavyShares[group]};
    QList<TModuleShare> shares;
    int light = 0;
    for (int id = FirstModuleId; id <= LastModuleId; ++id)
        if (std::none_of(std::begin(kHeavyShares), std::end(kHeavyShares),
                         [id](const TModuleShare &heavy) { return heavy.Id == id; }) &&
            light++ % kLightGroups == group - kHeavyGroups)
            shares << TModuleShare{id};
    return shares;
}

TEST_F(CommandSweep, DISABLED_Group)
{
    const int group = qEnvironmentVariableIntValue(kGroupVariable);
    if (group == kStartRoadsGroup)
        SweepStartRoads(qEnvironmentVariable(kRecordVariable));
    else if (group >= kFirstTaxDayGroup && group <= kLastGroup) {
        const TTaxDay &day = kTaxDays[group - kFirstTaxDayGroup];
        SetFixedClock(QDateTime(day.Day, QTime(9, 30)));
        Sweep(day.Modules, false, qEnvironmentVariable(kRecordVariable));
    } else if (group == kMainWindowGroup)
        Sweep({}, true, qEnvironmentVariable(kRecordVariable));
    else
        Sweep(GroupModules(group), false, qEnvironmentVariable(kRecordVariable));
}

// No command of any module or of the main window answers that its part is
// missing, every module opens, and every filled slot is reached by some
// command but those declared out of reach.
TEST(CommandSweepRun, NoCommandOfAnyModuleAnswersThatItsPartIsMissingAndEverySlotIsReached)
{
    QTemporaryDir records;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int group = 0; group <= kLastGroup; ++group) {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kGroupVariable), QString::number(group));
        env.insert(QString::fromLatin1(kRecordVariable), records.filePath(QStringLiteral("%1.txt").arg(group)));
        run->setProcessEnvironment(env);
        // Into a file each: a pipe read only once the groups before it end
        // would hold a group that writes much (the offscreen platform's
        // notes on popups) until then.
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->setStandardOutputFile(records.filePath(QStringLiteral("%1.log").arg(group)));
        runs.push_back(std::move(run));
    }
    // All groups at once, or as many as MORWEK_SWEEP_AT_ONCE says (a build
    // with a sanitizer takes about half a gigabyte a group): the next group
    // starts, in their order, as one ends. What each found is read in the
    // groups' order either way.
    const int atOnce = qEnvironmentVariableIntValue(kAtOnceVariable) > 0
                           ? qEnvironmentVariableIntValue(kAtOnceVariable)
                           : kLastGroup + 1;
    int started = 0;
    const auto startMore = [&] {
        int running = 0;
        for (int group = 0; group < started; ++group)
            if (runs[size_t(group)]->state() != QProcess::NotRunning && !runs[size_t(group)]->waitForFinished(0))
                ++running;
        for (; running < atOnce && started <= kLastGroup; ++running, ++started)
            runs[size_t(started)]->start(QCoreApplication::applicationFilePath(),
                                         {QStringLiteral("--gtest_filter=CommandSweep.DISABLED_Group"),
                                          QStringLiteral("--gtest_also_run_disabled_tests")});
    };
    startMore();
    QMap<QString, QStringList> found;
    for (int group = 0; group <= kLastGroup; ++group) {
        QProcess &run = *runs[size_t(group)];
        while (started <= group || (run.state() != QProcess::NotRunning && !run.waitForFinished(200)))
            startMore();
        ASSERT_NE(run.error(), QProcess::FailedToStart) << "group " << group;
        startMore();
        QFile log(records.filePath(QStringLiteral("%1.log").arg(group)));
        const QString output = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        for (const QString &line : output.split(u'\n'))
            if (line.startsWith(QStringLiteral("[sweep]")))
                std::printf("grupa %d: %s\n", group, qPrintable(line));
        QFile file(records.filePath(QStringLiteral("%1.txt").arg(group)));
        // Kept where asked, for a look at what each command did.
        if (const QString keep = qEnvironmentVariable("MORWEK_SWEEP_KEEP"); !keep.isEmpty())
            for (const char *kind : {"txt", "log"}) {
                const QString name = QStringLiteral("%1.%2").arg(group).arg(QLatin1String(kind));
                QFile::remove(QDir(keep).filePath(name));
                QFile::copy(records.filePath(name), QDir(keep).filePath(name));
            }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << output.toStdString();
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
            found[line.section(u'\t', 0, 0)] << line.section(u'\t', 1);
    }
    for (const QString &dead : found.value(QStringLiteral("martwe")))
        ADD_FAILURE() << dead.toStdString();
    EXPECT_EQ(found.value(QStringLiteral("nieotwarty")), QStringList());
    // The separate updater is the one command that says it is missing, once
    // in each pass.
    EXPECT_EQ(found.value(QStringLiteral("aktualizator")).size(), 2)
        << found.value(QStringLiteral("aktualizator")).join(QStringLiteral(", ")).toStdString();

    // The slots the sweep reached against every slot the program filled.
    const QStringList reached = found.value(QStringLiteral(u"osiągnięty"));
    QStringList unreached, stale;
    for (const QString &slot : found.value(QStringLiteral(u"wypełniony")))
        if (!reached.contains(slot) && !kOutOfReach.contains(slot) && !unreached.contains(slot))
            unreached << slot;
    for (auto it = kOutOfReach.cbegin(); it != kOutOfReach.cend(); ++it)
        if (reached.contains(it.key()))
            stale << it.key();
    EXPECT_EQ(unreached, QStringList()) << "no command reaches these slots";
    EXPECT_EQ(stale, QStringList()) << "declared out of reach, yet a command reaches them";

    // Every row of the table of effects was met: its command had the effect
    // of its kind, its own (its name holding what the row says), at least
    // once. Every effect a command had is of a kind its rows name (but what
    // any command may leave along the way), and every command whose words
    // say it leaves an effect has a row or says why it leaves none.
    QMap<QString, QStringList> had;  // command: "kind\tname" of each effect
    QMap<QString, QString> silent;   // command: what it said the last time it said anything
    QMap<QString, QString> captions; // command: its caption
    for (const QString &line : found.value(QStringLiteral("skutek")))
        had[line.section(u'\t', 0, 0)] << line.section(u'\t', 1);
    for (const QString &line : found.value(QStringLiteral("komenda"))) {
        const QString command = line.section(u'\t', 0, 0);
        captions[command] = line.section(u'\t', 1, 1);
        if (const QString said = line.section(u'\t', 2); !said.isEmpty())
            silent[command] = said;
    }
    QSet<QString> tabled;
    QStringList missing;
    for (const TExpectedEffect &row : kEffects) {
        const QString command = QString::fromUtf16(row.Command);
        tabled << command;
        const QRegularExpression own(QString::fromUtf16(row.Own), QRegularExpression::CaseInsensitiveOption);
        if (!captions.contains(command)) {
            missing << command + QStringLiteral(": nie wywołano");
            continue;
        }
        bool met = false;
        for (const QString &effect : had.value(command))
            met = met || (effect.section(u'\t', 0, 0) == EffectName(row.Effect) &&
                          effect.section(u'\t', 1).contains(own));
        if (!met)
            missing << command + QStringLiteral(": brak skutku (") + EffectName(row.Effect) + QStringLiteral(" „") +
                           own.pattern() + QStringLiteral("”); miał: ") + had.value(command).join(QStringLiteral("; ")) +
                           QStringLiteral("; odpowiedział: ") + silent.value(command);
    }
    // and where the row's effect is a value, it held every time the effect
    // was had.
    QMap<int, QStringList> wrongValues;
    for (const QString &line : found.value(QStringLiteral(u"wartość")))
        if (const QString wrong = line.section(u'\t', 1); !wrong.isEmpty())
            wrongValues[line.section(u'\t', 0, 0).toInt()] << wrong;
    for (auto it = wrongValues.cbegin(); it != wrongValues.cend(); ++it) {
        const TExpectedEffect &row = kEffects[it.key()];
        QStringList wrong = it.value();
        wrong.removeDuplicates();
        missing << QString::fromUtf16(row.Command) + QStringLiteral(u": zła wartość (") + ValueName(row.Value) +
                       QStringLiteral(u" przy ") + EffectName(row.Effect) + QStringLiteral(" „") +
                       QString::fromUtf16(row.Own) + QStringLiteral(u"”): ") + wrong.join(QStringLiteral(" | "));
    }
    for (const QString &line : std::as_const(missing))
        ADD_FAILURE() << line.toStdString();
    QStringList untabled, excusedAnyway;
    for (auto it = had.cbegin(); it != had.cend(); ++it)
        for (const QString &effect : it.value()) {
            if (IsIncidental(effect))
                continue;
            bool kind = false;
            for (const TExpectedEffect &row : kEffects)
                kind = kind || (it.key() == QStringView(row.Command) && effect.section(u'\t', 0, 0) == EffectName(row.Effect));
            if (!kind)
                untabled << it.key() + u'\t' + effect;
            if (kNoEffect.contains(it.key()))
                excusedAnyway << it.key() + u'\t' + effect;
        }
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if ((it.key().section(QStringLiteral(" / "), -1) + u' ' + it.value()).contains(kEffectWords) &&
            !tabled.contains(it.key()) && !kNoEffect.contains(it.key()))
            untabled << it.key() + QStringLiteral("\tbez wiersza w tabeli skutków: ") + silent.value(it.key());
    untabled.removeDuplicates();
    EXPECT_EQ(untabled, QStringList()) << "effects of commands the table of effects does not name";
    EXPECT_EQ(excusedAnyway, QStringList()) << "excused from leaving an effect, yet they leave it";
}

} // namespace

} // namespace CommandSweepTestFile
