#pragma once
// The services of later folders that the data layer calls.
//
// The data layer sits below the contractors, payments, printing and other
// business folders, yet some of its routines need one of their services (the
// towns of a postal code, the tax office of a NIP, the name of a bank). Each
// such service is a slot of TVqxServices: the folder that owns it registers
// the real callable at start-up; tests register small fakes. A call to a slot
// that nobody registered raises the error "Ta część programu jest
// niedostępna: " + the service's description + "." — never a made-up answer.
//
// A new service is one more slot here: its signature, its description for the
// error, and a comment saying what the real one does and who registers it.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The letters of InvoiceLetter.
enum TInvoiceLetter {
    PaymentReminderPrint,
    PaymentReminderMail,
    OrderConfirmationPrint,
    OrderConfirmationMail,
    IssueConfirmationPrint,
    IssueConfirmationMail,
    PaymentConfirmationPrint,
    PaymentConfirmationMail,
    ShippingConfirmationPrint,
    ShippingConfirmationMail,
    InvoiceAsEmfMail,
};

// The commands of InvoiceBatch.
enum TInvoiceBatch {
    BatchAddressLabels,
    BatchSaveToCrm,
    BatchMoveToArchive,
    BatchMoveOlderToArchive,
    BatchSortByNumber,
    BatchSortByIssueDate,
    BatchQuickActionAll,
    BatchQuickActionChosen,
    BatchPrint,
};

// Raises the error of a call to a service that is not registered.
[[noreturn]] void RaiseServiceUnavailable(const char16_t *description);

struct TDane;
class tVqxObject;
class tVqxItem;
class TVqxGrid;

template <class Signature> class TService;

// One slot: a callable of the signature, or nothing yet.
template <class R, class... Args> class TService<R(Args...)> {
public:
    using TFunction = std::function<R(Args...)>;

    // description: what the service is, in Polish, for the error message.
    explicit TService(const char16_t *description) : m_description(description) {}

    // Installs the callable (an empty one unregisters); returns the previous one.
    TFunction Register(TFunction function) { return std::exchange(m_function, std::move(function)); }
    bool IsRegistered() const { return bool(m_function); }
    const char16_t *Description() const { return m_description; }

    // Calls the registered callable; raises when there is none.
    R operator()(Args... args) const
    {
        if (!m_function)
            RaiseServiceUnavailable(m_description);
        return m_function(std::forward<Args>(args)...);
    }

private:
    const char16_t *m_description;
    TFunction m_function;
};

// What the data layer reads of a tax office (TUrzadSkarbowy of the contacts
// folder): its name and address, and its bank account for a tax kind
// ("-222-1", "-222-2", "-222-3"; empty when the office has none).
struct TUrzadSkarbowyInfo {
    QString Nazwa;
    QString Adres;
    QString Kod;
    QString Miasto;
    std::function<QString(const QString &taxKind)> Konto;
};

// The parts of a bank account number (SplitAccountNumber of the payments
// folder): an NRB's check digits, sort code and account part, or the sort
// code and account part of the older form "sort code-account".
struct TAccountParts {
    QString CheckDigits;
    QString SortCode;
    QString AccountPart;
    bool Nrb = false;
};

struct TVqxServices {
    // ---- Contractors and correspondence (registered by contacts/) ----

    // The towns of the postal-code database with exactly that code, joined by
    // ", "; without an exact hit, the town of the nearest lower code; empty
    // unless the code has 6 characters.
    TService<QString(const QString &kod)> MiastaForKodPocztowy{u"baza kodów pocztowych"};
    // The first tax office that matches the NIP for the tax kind; nothing
    // when none does.
    TService<std::optional<TUrzadSkarbowyInfo>(const QString &nip, const QString &taxKind)> FindUrzadSkarbowy{
        u"baza urzędów skarbowych"};
    // The party editor: edits the party modally; on OK the edited party is
    // in the argument and the result is true; on Cancel false, the argument
    // unchanged. Party items (EditDaneItem) and the party data grid call it.
    TService<bool(TDane &dane)> EditDane{u"edytor danych kontrahenta"};
    // The party editor on a party item (the party and the item's trade
    // terms); true on OK, the item then holds the edited data. EditDaneItem
    // calls it when registered.
    TService<bool(tVqxItem *item)> EditDaneItem{u"edytor danych kontrahenta"};
    // The short names of the tax offices that match the NIP (any tax kind),
    // joined by ", "; empty when none does.
    TService<QString(const QString &nip)> UrzedySkarboweForNip{u"baza urzędów skarbowych"};
    // The postal code of a town, street and house number (0: none); raises
    // when nothing is found, asks the user to choose among several hits.
    TService<QString(const QString &town, const QString &street, int house)> FindKodPocztowyForAdres{
        u"baza kodów pocztowych"};

    // ---- Payments and cash (registered by payments/) ----

    // The bank's name from the head-office table by the three-digit bank code
    // of the account; empty when none.
    TService<QString(const QString &konto)> BankHeadOfficeName{u"baza banków"};
    // The parts of an account number; never raises for a malformed number.
    TService<TAccountParts(const QString &konto)> SplitAccountNumber{u"zapis numerów kont bankowych"};
    // The bank branch name for the account's sort code from the bank-branch
    // list; "-" when that list is empty.
    TService<QString(const QString &konto)> BankBranchName{u"baza oddziałów banków"};
    // A valid 26-digit NRB grouped as two digits and six groups of four
    // separated by blanks (a country prefix kept); any other text unchanged.
    TService<QString(const QString &konto)> FormatAccountNumber{u"zapis numerów kont bankowych"};
    // A new transfer of the form kind (0 the standard form over its
    // template, 26 the same without it, 27 the other standard form) from
    // payer to recipient, with the transfer's booleans 1, 2, 3 and 8, the
    // amount, the date and the title, added to the transfers list; the new
    // transfer, or nullptr when none was made.
    TService<tVqxObject *(int formKind, const TDane &payer, const TDane &recipient, bool b1, bool b2, bool b3,
                          bool b8, Money amount, TDateTime date, const QString &title)>
        NewPrzelew{u"przelewy"};
    // Prints a transfer by its form kind; whether it printed.
    TService<bool(tVqxObject *przelew)> PrintStandardForm{u"przelewy"};
    // The other transfer makers, in the argument order of the transfer
    // documents; each adds the new transfer to the transfers list.
    TService<tVqxObject *(int formKind, const TDane &payer, TDateTime date, const QString &typIDuzup,
                          const QString &idUzup, const QString &typWplaty, const QString &nrDekl,
                          const QString &deklaracja, const QString &nrDecyzji, Money kwota51, Money kwota52,
                          Money kwota53, bool b1, bool b2, bool b3, bool b8)>
        NewPrzelewZUS{u"przelewy"};
    TService<tVqxObject *(int formKind, const TDane &payer, const TDane &recipient, const QString &typID,
                          const QString &id, const QString &formularz, const QString &zobowiazanie,
                          const QString &okres, TDateTime date, Money amount, bool b1, bool b2, bool b3, bool b8)>
        NewPrzelewPodatki{u"przelewy"};
    TService<tVqxObject *(const TDane &sender, const TDane &addressee, const QString &title, TDateTime date,
                          Money amount)>
        NewPrzekazPocztowy{u"przelewy"};
    // The new-transfer dialog for the party, prefilled (amount and date only
    // when not 0); true when a transfer was made.
    TService<bool(const TDane &dane, const QString &title, Money amount, TDateTime date)> ShowNewPrzelewFor{
        u"przelewy"};
    // The new cash receipt (KP) and cash payment (KW) wizards, prefilled
    // with the party (an empty one: none), the title and the amount, dated
    // today; true when an entry was made.
    TService<bool(const TDane &dane, const QString &title, Money amount)> ShowNewKPFor{u"kasa"};
    TService<bool(const TDane &dane, const QString &title, Money amount)> ShowNewKWFor{u"kasa"};

    // ---- Sales and warehouse documents (registered by documents/) ----

    // The document editor (the stocktaking editor for a stocktaking); true on OK.
    TService<bool(tVqxObject *document)> EditDocument{u"edycja dokumentów"};
    // Prints a document (its standard printout); true when printed.
    TService<bool(tVqxObject *document)> PrintDocument{u"drukowanie dokumentów"};
    // The payments dialog of one document; true when anything changed.
    TService<bool(tVqxObject *document)> ShowDocumentPayments{u"płatności dokumentu"};
    // The correcting-invoice wizard for a document.
    TService<void(tVqxObject *document)> NowaKorekta{u"korekty faktur"};
    // The goods record editor; true when confirmed.
    TService<bool(tVqxObject *towar)> EditTowar{u"edycja towarów"};

    // The new-document dialogs that have no entry of their own in the
    // new-document registry: a bill and a VAT margin invoice, empty (nullptr)
    // or on the basis of a document; true when one was made.
    TService<bool(tVqxObject *source)> NowyRachunek{u"rachunki"};
    TService<bool(tVqxObject *source)> NowaFakturaVATmarzaFrom{u"faktury VAT marża"};
    // The final invoice for the advance invoice; true when one was made.
    TService<bool(tVqxObject *advance)> NowaFakturaDoZaliczek{u"faktury końcowe do zaliczek"};
    // A correcting note for the document; true when one was made.
    TService<bool(tVqxObject *document)> NowaNotaKorygujacaDla{u"noty korygujące"};
    // The letters of a document printed or mailed to its buyer, by kind (see
    // TInvoiceLetter).
    TService<void(tVqxObject *document, int letter)> InvoiceLetter{u"pisma do faktur"};
    // A collective payment reminder started from the document.
    TService<void(tVqxObject *document)> NoweWezwanieDoFaktur{u"zbiorcze wezwania do zapłaty"};
    // The payment reminder dialog for the document (nullptr: the current
    // contractor, nothing preset).
    TService<void(tVqxObject *document)> NoweWezwanieDoZaplaty{u"wezwania do zapłaty"};
    // The batch commands over the listed documents (see TInvoiceBatch).
    TService<void(int command, const QList<tVqxObject *> &documents)> InvoiceBatch{u"polecenia zbiorcze faktur"};
    // The goods base shown modally.
    TService<void()> ShowModulTowary{u"baza towarów i usług"};
    // The goods record's dossier: the documents that moved it, with balances.
    TService<void(tVqxObject *towar)> ShowDossierTowaru{u"kartoteka towaru"};

    // The warehouse note dialogs; true when a note (a move) was made.
    TService<bool()> ShowNoweWZ{u"wydania magazynowe WZ"};
    TService<bool()> ShowNowePZ{u"przyjęcia magazynowe PZ"};
    TService<bool()> ShowNoweMM{u"przesunięcia międzymagazynowe MM"};
    // The invoice for the WZ note (collective: for several WZ notes of one
    // buyer, the note preselected); true when an invoice was made.
    TService<bool(tVqxObject *wz, bool collective)> NowaFakturaDoWztki{u"faktury do WZ"};
    // The delivery note and the purchase invoice dialogs, empty (nullptr) or
    // filled from a document (a PZ note for the purchase invoice); true when
    // one was made.
    TService<bool(tVqxObject *source)> NowyDowodDostawy{u"dowody dostawy"};
    TService<bool(tVqxObject *source)> NowaFakturaZakupowa{u"faktury zakupowe"};
    // Starts a stocktaking from the goods base (true when one was added), and
    // settles a stocktaking (true when it was settled).
    TService<bool()> PrzygotujRemanent{u"remanenty"};
    TService<bool(tVqxObject *remanent)> RozliczRemanent{u"remanenty"};

    // ---- Printing (registered by printing/) ----

    // Prints, previews or saves the print markup as one printout of its own
    // under the title (print kind 63) for the object; true when printed,
    // previewed or saved.
    TService<bool(tVqxObject *item, const QString &title, const QString &markup)> PrintMarkup{u"drukowanie"};
    // A portrait letter with the party's address block, the heading and the
    // text in print markup.
    TService<void(const TDane &dane, const QString &heading, const QString &text)> PrintLetter{
        u"drukowanie listów"};
    // A list grid printed as a table by the table printer (print kind 62):
    // the grid's rows as print rows (cells joined by "|", with the bold,
    // italic, strike-out and underline marks of the cell fonts), option the
    // column to size (-1 none), the subtitle, "<titlefont>" + title as the
    // heading, the title as the document's title, and whether the grid has a
    // footer and fixed rows; in landscape orientation while printing when
    // asked, portrait afterwards. True when printed, previewed or saved.
    TService<bool(TVqxGrid &grid, const QString &title, const QString &subtitle, bool landscape, int option)>
        PrintGridTable{u"drukowanie wykazów"};

    // The standard printout of a document: the duplicate flag (a duplicate
    // made today); the layout variant 0..5; the title (empty: the kind's
    // name). Each returns whether it printed.
    TService<bool(tVqxObject *document, bool duplicate)> PrintFakturaFormAuto{u"wydruk faktury"};
    TService<bool(tVqxObject *document, bool duplicate, int variant)> PrintFakturaForm{u"wydruk faktury"};
    TService<bool(tVqxObject *document, bool duplicate, int variant, const QString &title)> PrintFakturaFormEx{
        u"wydruk faktury"};
    // The layout variant 0..5 chosen in the options.
    TService<int()> GetCopiesMarkingOption{u"wydruk faktury"};
    // The stocktaking's counting sheet and its valued sheet.
    TService<bool(tVqxObject *remanent)> PrintSpisZNatury{u"wydruk faktury"};
    TService<bool(tVqxObject *remanent)> PrintRemanent{u"wydruk faktury"};
    // The print and document settings form.
    TService<void()> ShowPrintSettings{u"ustawienia wydruków"};
    // The envelope form for the party (nullptr: without a party).
    TService<void(const TDane *dane)> ShowEnvelopeForm{u"koperty"};
    // The address page of the document (the page count, text and extra
    // lines) and the address-page form for the party; true when printed.
    TService<bool(tVqxObject *document, int pages, const QString &text, const QString &extra)> PrintAddressPage{
        u"strony adresowe"};
    TService<bool(const TDane &dane)> ShowAddressPageForm{u"strony adresowe"};

    // ---- Internet services (registered by net/) ----

    // Mails files through the user's mail program: the header text, the body,
    // the subject, the attached files, the recipient's address and name.
    TService<void(const QString &header, const QString &body, const QString &subject, const QStringList &attachments,
                  const QString &address, const QString &name)>
        SendMailMapi{u"wysyłanie poczty"};

    // ---- Dictionary text lists (registered when the data layer starts) ----

    // The entries of the text list kept in the file of that bare name
    // ("Towary-JM.dat"), in their order.
    TService<QStringList(const QString &fileName)> TextListEntries{u"listy podpowiedzi"};

    // ---- Contractors' dossiers (registered by contacts/) ----

    // The dossier of the party: its documents, payments and correspondence.
    TService<void(const TDane &dane)> ShowContractorDossier{u"dossier kontrahenta"};

    // ---- Added later (appended to keep merges simple) ----

    // One mail sent directly through an SMTP server with the settings given
    // (not those stored in the options): server, login, password, sender's
    // name and address, reply-to address, recipient's name and address,
    // subject, body and the attached files. True on success; log receives
    // the SMTP dialogue in both cases. Registered by net/ (the mail
    // subsystem).
    TService<bool(const QString &server, const QString &login, const QString &password, const QString &senderName,
                  const QString &senderAddress, const QString &replyTo, const QString &recipientName,
                  const QString &recipientAddress, const QString &subject, const QString &body,
                  const QStringList &attachments, QString &log)>
        SendMailSmtpDirect{u"wysyłanie poczty przez serwer SMTP"};
    // The fiscal-register daily report editor; true on OK. Registered by the
    // cash-desk part of payments/.
    TService<bool(tVqxObject *raport)> EditRaportFiskalny{u"raporty kasy fiskalnej"};
    // A registered letter to the recipient added to the last dispatch list
    // of the post book (a first list offered when the book is empty), each
    // through its editor; true when the item was added. Registered with the
    // post book.
    TService<bool(const TDane &recipient)> AddToPostBook{u"książka nadawcza"};
    // ---- The CRM journal (registered by contacts/) ----

    // Adds one entry to the CRM list (journal entry, change marking): the
    // case name, the salesperson, the description (plain text), the remarks,
    // the document's number, the party, whether it is important, its date
    // and its amount.
    TService<void(const QString &caseName, const QString &salesperson, const QString &description,
                  const QString &remarks, const QString &number, const TDane &dane, bool important, TDateTime date,
                  Money amount)>
        AddCrmEntry{u"dziennik CRM"};
    // The address-label form filled with the parties, in their order.
    TService<void(const QList<TDane> &parties)> ShowAddressLabelsFor{u"nalepki adresowe"};
    // The scheduler's entry of kind 1 linked to the party, with the text,
    // the date as first date, no second date and the amount. add false:
    // finds one and gives its list description (empty when none); add true:
    // adds one (flag 0 = important, flag 3 set, flag 4 clear) and gives its
    // description. Registered with the scheduler.
    TService<QString(bool add, bool important, TDateTime date, Money amount, const QString &text, const TDane &party)>
        CrmSchedulerEntry{u"terminarz"};
    // ---- Payments for the books (registered by payments/) ----

    // The full tax-transfer dialog with the quick payment of that code chosen
    // and the liability amount set; true when a transfer was made.
    TService<bool(int quickPaymentCode, Money amount)> ShowNewPrzelewPodatkiFor{u"przelewy podatkowe"};
    // The ZUS transfer dialog for the month of the date with the amounts of
    // the accounts 51, 52 and 53 (all 0: the defaults); true when a transfer
    // was made.
    TService<bool(TDateTime month, Money kwota51, Money kwota52, Money kwota53)> ShowNewPrzelewZUSFor{
        u"przelewy do ZUS"};
    // ---- Tax data (registered by contacts/) ----

    // The tax-data editor on the party item's tax record (the item's party
    // for the standard-data fill); true on OK, the item then holds the
    // edited record. The item is marked changed also after Cancel.
    TService<bool(tVqxItem *item)> EditPartyTaxData{u"edycja danych skarbowych"};
    // The badge of the account's bank: a TVqxGlyphType of the glyph store
    // (b_None, 0, for none). Registered by payments/.
    TService<int(const QString &konto)> BankLogoGlyph{u"baza banków"};
    // The payments module's import of payees from a dBase table into the
    // contractors or users list; true when parties were imported.
    TService<bool()> ShowImportPrzelewowzDbf{u"import odbiorców przelewów"};
    // The cash receipt (KP) and cash payment (KW) a cash wizard recorded
    // last (a generic item: s[0] number, d[1] date); nullptr before the
    // first and once that entry is freed.
    TService<tVqxObject *()> LastKP{u"kasa"};
    TService<tVqxObject *()> LastKW{u"kasa"};
    // The cash entries of every cash desk that is not closed dated from..to
    // (0: open end), cancelled ones left out, for the party's dossier.
    // Registered by payments/ (the cash desk).
    TService<QList<tVqxObject *>(TDateTime from, TDateTime to)> CollectWpisyKasowe{u"kasa"};
    // ---- Downloads (registered by net/) ----

    // Downloads the address into the local file (messages shown, no stamp
    // written); true on success.
    TService<bool(const QString &localFile, const QString &url)> DownloadFile{u"pobieranie plików"};
    // Tells the makers' web service that the file was fetched (a form post
    // with the file's name, the product code and the installation
    // identifier); callers send it only when registered and use no result.
    TService<void(const QString &fileName)> ReportDownloadToMaker{u"powiadamianie serwisu VQX"};
    // The subscription editor (a TAbonament) shown modally; true when it
    // closed with OK. Registered by the subscriptions module (modules/).
    TService<bool(tVqxObject *subscription)> EditSubscription{u"edycja abonamentu"};
    // The workshop order dialog on an order (a TZlecenieWarsztatowe, number
    // panel hidden; the caller adds a new order on OK); true on OK.
    // Registered by the workshop dialogs (modules/).
    TService<bool(tVqxObject *order)> EditWorkshopOrder{u"edycja zlecenia warsztatowego"};
    // The service order dialog, registered by the service module (modules/):
    // nullptr opens it for a new order (numbering panel shown; the order is
    // added to the main service list on OK); an order is edited in place with
    // its number kept and added to no list. True on OK.
    TService<bool(tVqxObject *order)> EditServiceOrder{u"zlecenia serwisowe"};
    // The letter form addressed to the party; true when a letter was
    // printed. Registered by printing/.
    TService<bool(const TDane &dane)> ShowLetterForm{u"pisma"};
};

// The services in force.
TVqxServices &Services();
// Empties every slot (the end of the program, between tests).
void ResetServices();
