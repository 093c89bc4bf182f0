// The invoices module's further commands: the new-document dialogs, the
// printouts, letters, envelopes and mails of one document, the batch commands
// over the listed documents and the links to the neighbouring modules. Each
// reaches its dialog through the new-document registry, the module registry
// or a service slot, so a part not built yet says so plainly.
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/UiHooks.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/InvoiceBatch.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/ModulFaktury.h"
#include "documents/UstawieniaOpcjiFaktur.h"
#include "documents/NowaFaktura.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <functional>

namespace {

using TCommand = std::function<void(TeModulFaktury &)>;

// One menu entry. Name is never shown: it becomes the action's object name, the text Command looks
// up and the key findChild searches for, so it has to be unique across the groups. With a name
// used twice, FindCommand would run the first entry for both.
struct TMenuCommand {
    const char *Name;
    // UTF-16 text, so the Polish letters pass unchanged through QString::fromUtf16, which reads up
    // to the closing zero.
    const char16_t *Caption;
    // Gets the module as an argument instead of capturing one, because the table is shared by
    // whatever modules exist and outlives them.
    TCommand Run;
};

// One submenu. The order of Commands is the order on the screen, and for the quick actions it also
// decides where AddMenuCommands puts the separator.
struct TMenuGroup {
    const char16_t *Caption;
    std::vector<TMenuCommand> Commands;
};

// A new document of a registry entry; the list is refreshed when one was made.
TCommand NewDocument(int index)
{
    // The index is captured by value, since the stored command runs long after this function has
    // returned. A false result from OpenNewDocument leaves the list as it is.
    return [index](TeModulFaktury &m) {
        if (OpenNewDocument(index))
            m.RefreshList();
    };
}

// The form class is looked up at the click and not while the table is being built. The invoices
// list is not refreshed afterwards.
TCommand Module(int id)
{
    return [id](TeModulFaktury &) { ShowModuleForm(ModuleFormClass(id)); };
}

// Prints and mails share this one slot and differ only in the letter value. The document is the
// one selected at the moment of the click, not when the menu was made.
TCommand Letter(TInvoiceLetter letter)
{
    return [letter](TeModulFaktury &m) { DocumentsServices().InvoiceLetter(m.SelectedFaktura(), letter); };
}

// Binds one qa… value to the common handler, so a new quick action needs just a table entry and a
// value that Drukujfaktury1Click understands.
TCommand QuickAction(int action)
{
    return [action](TeModulFaktury &m) { m.Drukujfaktury1Click(action); };
}

// Made when the first command needs it (the captions and handlers are fixed).
const std::vector<TMenuGroup> &MenuGroups()
{
    // Built once, on the first call, and kept until the program ends. That is why MenuGroups can
    // return a reference and FindCommand a pointer into it, and why the entries must not hold
    // anything belonging to a single module.
    static const std::vector<TMenuGroup> groups = {
        {u"Nowy dokument",
         {
             {"Mojanowafaktura1", u"Moja nowa faktura", NewDocument(14)},
             {"Mjnowyrachunek1", u"Mój nowy rachunek", NewDocument(15)},
             {"Nowafakturaproforma1", u"Nowa faktura pro-forma", NewDocument(11)},
             {"Nowafakturawewntrzna1", u"Nowa faktura wewnętrzna", NewDocument(10)},
             {"Nowafakturaunijna1", u"Nowa faktura unijna", NewDocument(8)},
             {"NowafakturaVATmara1", u"Nowa faktura VAT marża", NewDocument(7)},
             {"Nowydowddostawy1", u"Nowy dowód dostawy", NewDocument(3)},
             {"Nowyparagon1", u"Nowy paragon", NewDocument(9)},
             {"Nowafakturazaliczkowa1", u"Nowa faktura zaliczkowa", NewDocument(6)},
             {"Nowyrachunek1", u"Nowy rachunek",
              [](TeModulFaktury &m) {
                  // Goes through a service slot and not the registry index used by the entries
                  // above, but keeps their rule: refresh only after a true result.
                  if (DocumentsServices().NowyRachunek(nullptr))
                      m.RefreshList();
              }},
             {"Nowafakturakorygujca1", u"Nowa faktura korygująca",
              [](TeModulFaktury &m) {
                  // No result is looked at here, so the list is refreshed however the correction
                  // dialog ended.
                  NowaKorekta(m.SelectedFaktura());
                  m.RefreshList();
              }},
             {"Wydrukujnotkorygujc1", u"Wydrukuj notę korygującą",
              [](TeModulFaktury &m) {
                  if (DocumentsServices().NowaNotaKorygujacaDla(m.SelectedFaktura()))
                      m.RefreshList();
              }},
             {"WystawfakturVATdotejproformy2", u"Wystaw fakturę VAT do tej pro-formy",
              [](TeModulFaktury &m) { m.WystawfakturVATdotejproformy2Click(); }},
             {"Wystawfakturkocowdotejzaliczki1", u"Wystaw fakturę końcową do tej zaliczki",
              [](TeModulFaktury &m) {
                  // The menu offers this entry only while pmFakturyPopup finds an advance invoice
                  // selected.
                  if (DocumentsServices().NowaFakturaDoZaliczek(m.SelectedFaktura()))
                      m.RefreshList();
              }},
         }},
        {u"Drukuj",
         {
             {"duplikatfaktury1", u"Duplikat faktury", [](TeModulFaktury &m) { m.SelectedFaktura()->PrintDuplicate(); }},
             {"Drukujsamoryginafaktury1", u"Drukuj sam oryginał faktury",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintOriginalOnly(); }},
             {"Drukujsamkopifaktury1", u"Drukuj samą kopię faktury",
              [](TeModulFaktury &m) { PrintCopyOnlyCommand(*m.SelectedFaktura()); }},
             {"Drukujstandardowgwarancjdofaktury1", u"Drukuj standardową gwarancję do faktury",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintWarrantyCard(); }},
             {"DrukujfakturpoangielskuInvoice1", u"Drukuj fakturę po angielsku (Invoice)",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintEnglishInvoice(0); }},
             {"DrukujfakturponiemieckuRechnung1", u"Drukuj fakturę po niemiecku (Rechnung)",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintGermanInvoice(0); }},
             {"bDrukujKPdoFaktury", u"Drukuj KP do faktury",
              [](TeModulFaktury &m) {
                  // The document is fetched once, so the amount from GetRemaining and the KP made
                  // out for it belong to the same invoice. With 300 remaining, CreateKP is given
                  // 300.
                  TCustomFaktura *d = m.SelectedFaktura();
                  if (d->CreateKP(d->GetRemaining()))
                      m.RefreshList();
              }},
             {"Drukujdowddostawydotejfaktury1", u"Drukuj dowód dostawy do tej faktury",
              [](TeModulFaktury &m) { m.Drukujdowddostawydotejfaktury1Click(); }},
             {"Przelewdofaktury1", u"Przelew do faktury",
              [](TeModulFaktury &m) { m.SelectedFaktura()->SettleRemaining(); }},
             {"stronadresowdofaktury1", u"Stronę adresową do faktury",
              [](TeModulFaktury &m) { DocumentsServices().PrintAddressPage(m.SelectedFaktura(), 1, QString(), QString()); }},
             {"Stronaadresowadowezwaniadozapaty1", u"Strona adresowa do wezwania do zapłaty",
              [](TeModulFaktury &m) {
                  if (AppServices().ShowAddressPageForm(m.SelectedFaktura()->DaneKontrahenta))
                      m.RefreshList();
              }},
             {"kopertdowysaniafaktury1", u"Kopertę do wysłania faktury",
              [](TeModulFaktury &m) {
                  // A local copy of the buyer's data: the form gets a pointer to it, which is
                  // valid until this command returns. The next entry passes null instead, for an
                  // envelope with no buyer given.
                  const TDane buyer = m.SelectedFaktura()->DaneKontrahenta;
                  AppServices().ShowEnvelopeForm(&buyer);
              }},
             {"Nowakoperta1", u"Nowa koperta", [](TeModulFaktury &) { AppServices().ShowEnvelopeForm(nullptr); }},
             {"Wydrukujwezwaniedozapaty1", u"Wydrukuj wezwanie do zapłaty", Letter(PaymentReminderPrint)},
             {"Zbiorczewezwaniedokilkufaktur1", u"Zbiorcze wezwanie do kilku faktur",
              [](TeModulFaktury &m) { DocumentsServices().NoweWezwanieDoFaktur(m.SelectedFaktura()); }},
             {"Drukujpotwierdzeniezamwienia2", u"Drukuj potwierdzenie zamówienia", Letter(OrderConfirmationPrint)},
             {"Drukujpotwierdzeniewystawieniafaktury2", u"Drukuj potwierdzenie wystawienia faktury",
              Letter(IssueConfirmationPrint)},
             {"Drukujpotwierdzeniezapaty2", u"Drukuj potwierdzenie zapłaty", Letter(PaymentConfirmationPrint)},
             {"Drukujpotwierdzeniewysyki2", u"Drukuj potwierdzenie wysyłki", Letter(ShippingConfirmationPrint)},
             {"wykazfaktur1", u"Wykaz faktur", [](TeModulFaktury &m) { m.PrintListing(QStringLiteral("Wykaz faktur")); }},
             {"Opcjewydrukw1", u"Opcje wydruków", [](TeModulFaktury &) { UstawieniaWydrukuFaktur(); }},
         }},
        {u"Poczta",
         {
             {"DrukujfakturpoangielskuInvoice2", u"Wyślij fakturę po angielsku (Invoice)",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintEnglishInvoice(1); }},
             {"DrukujfakturponiemieckuRechnung2", u"Wyślij fakturę po niemiecku (Rechnung)",
              [](TeModulFaktury &m) { m.SelectedFaktura()->PrintGermanInvoice(1); }},
             {"Wezwaniedozapatymailem1", u"Wezwanie do zapłaty mailem", Letter(PaymentReminderMail)},
             {"Potwierdzapatmaile1", u"Potwierdź zapłatę mailem",
              [](TeModulFaktury &m) { m.Potwierdzapatmaile1Click(); }},
             {"Potwierdzamwieniemailem1", u"Potwierdź zamówienie mailem", Letter(OrderConfirmationMail)},
             {"Potwierdwystawieniefakturymailem1", u"Potwierdź wystawienie faktury mailem",
              Letter(IssueConfirmationMail)},
             {"Potwierdzeniewysykimailem2", u"Potwierdzenie wysyłki mailem", Letter(ShippingConfirmationMail)},
             {"WylijmailemfakturwformacieEMF1", u"Wyślij mailem fakturę w formacie EMF", Letter(InvoiceAsEmfMail)},
         }},
        {u"Zaawansowane",
         {
             {"Nalepkiadresowe1", u"Nalepki adresowe", [](TeModulFaktury &m) { m.Nalepkiadresowe1Click(); }},
             {"ZapiszfiltrowanefakturydoCRM1", u"Zapisz filtrowane faktury do CRM",
              [](TeModulFaktury &m) { m.ZapiszfiltrowanefakturydoCRM1Click(); }},
             {"Przeniedoarchiwum1", u"Przenieś do archiwum faktury z zeszłych lat",
              [](TeModulFaktury &m) { m.Przeniedoarchiwum1Click(); }},
             {"Przeniedoarchiwumfakturystarszeni1", u"Przenieś do archiwum faktury starsze niż…",
              [](TeModulFaktury &m) { m.Przeniedoarchiwumfakturystarszeni1Click(); }},
             {"Posortujfakturywgnumeru1", u"Posortuj faktury wg numeru",
              [](TeModulFaktury &m) { m.Posortujfakturywgnumeru1Click(); }},
             {"Posortujfakturywgdatywystawienia1", u"Posortuj faktury wg daty wystawienia",
              [](TeModulFaktury &m) { m.Posortujfakturywgdatywystawienia1Click(); }},
         }},
        {u"Szybka akcja",
         {
             {"Dlawszystkichfaktur2", u"Dla wszystkich faktur", [](TeModulFaktury &m) { m.Dlawszystkichfaktur2Click(); }},
             {"Dlawybranychfaktur1", u"Dla wybranych faktur", [](TeModulFaktury &m) { m.Dlawybranychfaktur1Click(); }},
             {"Drukujfaktury1", u"Drukuj faktury", QuickAction(qaFaktury)},
             {"Drukujoryginayfaktur1", u"Drukuj oryginały faktur", QuickAction(qaOryginaly)},
             {"Drukujkopiefaktur1", u"Drukuj kopie faktur", QuickAction(qaKopie)},
             {"Drukujduplikaty1", u"Drukuj duplikaty faktur", QuickAction(qaDuplikaty)},
             {"Drukujstronadresow1", u"Drukuj strony adresowe", QuickAction(qaStronyAdresowe)},
             {"DrukujPrzelewy1", u"Drukuj przelewy", QuickAction(qaPrzelewy)},
             {"Drukujwezwaniadozapaty1", u"Drukuj wezwania do zapłaty", QuickAction(qaWezwania)},
             {"Drukujwezwaniadlatychconiemajmaila1", u"Drukuj wezwania dla tych, co nie mają maila",
              QuickAction(qaWezwaniaNiemailowe)},
             {"Wezwaniamailemdlatychcomajmail1", u"Wezwania mailem dla tych, co mają mail",
              QuickAction(qaWezwaniaMailowe)},
             {"Potwierd1", u"Potwierdzenia wystawienia mailem", QuickAction(qaPotwierdzeniaMailem)},
             {"Wysanieprzesyki1", u"Potwierdzenia wysyłki mailem", QuickAction(qaPotwierdzeniaWysylki)},
             {"Otrzymaniezapaty1", u"Potwierdzenia zapłaty mailem", QuickAction(qaPotwierdzeniaZaplaty)},
         }},
        {u"Moduły",
         {
             {"Pokaarchiwumfaktur1", u"Pokaż archiwum faktur", Module(202)},
             {"Zaliczkidofaktur1", u"Zaliczki do faktur", Module(247)},
             {"Rozliczenia1", u"Rozliczenia", Module(229)},
             {"UE1", u"UE", Module(237)},
             {"Rejestrmary1", u"Rejestr marży", Module(221)},
             {"Rejestrsprzeday1", u"Rejestr sprzedaży", Module(233)},
             {"Bazatowarwiusug1", u"Baza towarów i usług", Module(236)},
             {"Towaryiusugi1", u"Towary i usługi", [](TeModulFaktury &) { DocumentsServices().ShowModulTowary(); }},
         }},
    };
    return groups;
}

// Finds an entry by its exact name, upper and lower case included: "duplikatfaktury1" is found,
// "Duplikatfaktury1" is not.
const TMenuCommand *FindCommand(const QString &name)
{
    for (const TMenuGroup &group : MenuGroups())
        for (const TMenuCommand &command : group.Commands)
            if (QLatin1String(command.Name) == name)
                return &command;
    // An unknown name is not an error here; Command turns the null into one.
    return nullptr;
}

} // namespace

// Turns the table into submenus of pmFaktury, which must exist by then. Meant to run once per
// menu: a second run would append the submenus again, and findChild would then meet two actions of
// the same name. The scope items are set up after the loop because they are looked up among the
// actions it made.
void TeModulFaktury::AddMenuCommands()
{
    for (const TMenuGroup &group : MenuGroups()) {
        // The submenu is owned by pmFaktury and its actions by the submenu, so they go with the
        // menu, and the recursive findChild calls below reach them.
        QMenu *sub = pmFaktury->addMenu(QString::fromUtf16(group.Caption));
        for (const TMenuCommand &command : group.Commands) {
            QAction *a = sub->addAction(QString::fromUtf16(command.Caption));
            // Has to be the table's name unchanged: the click handler, the scope setup and
            // pmFakturyPopup all find the action by it.
            a->setObjectName(QString::fromLatin1(command.Name));
            const QString name = a->objectName();
            // The name is captured by value, as the local is gone by the time of a click. With
            // this as the context object the connection ends with the module. GuardedCall stands
            // between the command and Qt's event loop, which an exception must not pass through.
            // The signal is triggered, not toggled, so the setChecked calls below run no command.
            connect(a, &QAction::triggered, this, [this, name] { GuardedCall([this, name] { Command(name); }); });
        }
    }
    // The scope of the quick actions and the address labels: two radio items.
    auto *scope = new QActionGroup(pmFaktury);
    // A QActionGroup is exclusive by default: marking one item clears the other. A click still
    // emits triggered, so the item's own command runs as well, even when it was already marked.
    for (const char *name : {"Dlawszystkichfaktur2", "Dlawybranychfaktur1"})
        if (auto *a = pmFaktury->findChild<QAction *>(QString::fromLatin1(name))) {
            a->setCheckable(true);
            scope->addAction(a);
        }
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Dlawybranychfaktur1"))) {
        a->setChecked(QuickActionForChosen());
        // Counting from 0, places 0 and 1 hold the two scope items, so the separator goes in
        // before place 2, "Drukuj faktury". The scope items must therefore stay first in their
        // group. In a shorter menu value(2) gives null and the separator lands at the end.
        if (QMenu *quick = qobject_cast<QMenu *>(a->parent()))
            quick->insertSeparator(quick->actions().value(2));
    }
    // Takes the opposite state, so one of the two is marked from the start. When
    // QuickActionForChosen() is false, the call above marks nothing and this one marks "Dla
    // wszystkich faktur".
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Dlawszystkichfaktur2")))
        a->setChecked(!QuickActionForChosen());
    // Emitted just before the menu opens, so the entries' visibility follows the row selected at
    // that moment.
    connect(pmFaktury, &QMenu::aboutToShow, this, [this] { pmFakturyPopup(); });
}

// Runs a command by its table name; the menu's actions come through here too. Errors raised by the
// command go on to the caller, since the guard is in the menu's connection and not here.
void TeModulFaktury::Command(const QString &itemName)
{
    const TMenuCommand *command = FindCommand(itemName);
    // RaiseInternalError must not return, as the next statement uses the pointer.
    if (!command)
        RaiseInternalError(QStringLiteral("3048"), QStringLiteral(u"Nieznane polecenie: ") + itemName);
    command->Run(*this);
}

// Shows or hides the two entries that make sense for one kind of document only.
void TeModulFaktury::pmFakturyPopup()
{
    // With no row selected, or an object that is not a TFaktura, the cast gives null and both
    // entries are hidden.
    auto *f = dynamic_cast<TFaktura *>(GridSelectedObject(sg));
    // A pro-forma for which WithoutVat() is true does not get the VAT invoice entry.
    const bool proForma = f && f->ProForma() && !f->WithoutVat();
    const bool advance = f && f->AdvanceInvoice();
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("WystawfakturVATdotejproformy2")))
        a->setVisible(proForma);
    if (auto *a = pmFaktury->findChild<QAction *>(QStringLiteral("Wystawfakturkocowdotejzaliczki1")))
        a->setVisible(advance);
}

// Makes a VAT invoice from the selected pro-forma after a question to the user.
void TeModulFaktury::WystawfakturVATdotejproformy2Click()
{
    TCustomFaktura *d = SelectedFaktura();
    auto *f = dynamic_cast<TFaktura *>(d);
    // Checked again although the menu hides the entry, because Command can also be called with the
    // name directly. RaiseError ends the method here.
    if (!f || !f->ProForma())
        RaiseError(QStringLiteral(u"Opcja dostępna tylko dla faktury pro-forma!"));
    // The question carries the document's own description, so the user sees which pro-forma is
    // meant. A refusal leaves before anything is made.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy wykonać teraz nową fakturę VAT z tej faktury pro-forma?\r\n") +
                                 d->OpisHtmlDoListy()))
        return;
    // Takes the base pointer; the cast one served only for the check. The refresh follows whatever
    // the outcome.
    NowaFakturaVATFrom(d);
    RefreshList();
}

void TeModulFaktury::Drukujdowddostawydotejfaktury1Click()
{
    // A passing delivery note with the invoice's data: printed, never stored.
    TCustomFaktura *d = SelectedFaktura();
    // Lives on the stack and ends with this method. CopyDataFrom has to come before Drukuj, as the
    // note has no other source of data. The list gains no document, so it is not refreshed.
    TDowodDostawy note;
    note.CopyDataFrom(d);
    note.Drukuj();
}

// Unlike the other confirmations by mail, which go through Letter, this one has its own function.
void TeModulFaktury::Potwierdzapatmaile1Click() { ConfirmPaymentByMail(SelectedFaktura()); }

// A snapshot in the order of m_items, one pointer per item: later changes to m_items do not alter
// it, so a caller may change the listing while walking the result. The documents themselves are
// not copied and must outlive its use.
QList<tVqxObject *> TeModulFaktury::ListedDocuments() const
{
    QList<tVqxObject *> documents;
    documents.reserve(m_items.size());
    for (const TStringWithObject &item : m_items)
        documents.append(item.Object);
    return documents;
}
