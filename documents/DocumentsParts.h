#pragma once
// The public header of the documents folder: its registration, and what
// other folders call of it (TDocumentsServices).
#include "data/Services.h"

struct TDane;
class tVqxObject;

// The documents folder's registration: its stream classes, and its start-up
// step of the data layer (the document and goods lists, made before the data
// layer's own steps and freed when it ends).
void RegisterDocumentsParts();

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

// The entry points of the documents folder that other folders call (the
// document editor, printouts, the new-document dialogs, the goods base), and
// the services of later folders that documents calls itself (transfers, cash,
// mail, letters to the buyer, the scheduler).
// Each is a slot (data/Services.h) that the folder named in its section
// registers at start-up and tests may replace with a fake; ResetServices()
// empties them.
struct TDocumentsServices {
    // ---- Registered by documents/ ----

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
    TService<bool(tVqxObject *document, int letter)> InvoiceLetter{u"pisma do faktur"};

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

    // Starts a stocktaking from the goods base (true when one was added).
    TService<bool()> PrzygotujRemanent{u"remanenty"};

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

    // The address page of the document (the page count, text and extra
    // lines); true when printed.
    TService<bool(tVqxObject *document, int pages, const QString &text, const QString &extra)> PrintAddressPage{
        u"strony adresowe"};

    // The dossier of the party: its documents, payments and correspondence.
    TService<void(const TDane &dane)> ShowContractorDossier{u"dossier kontrahenta"};

    // Adds one entry to the CRM list (journal entry, change marking): the
    // case name, the salesperson, the description (plain text), the remarks,
    // the document's number, the party, whether it is important, its date
    // and its amount.
    TService<void(const QString &caseName, const QString &salesperson, const QString &description,
                  const QString &remarks, const QString &number, const TDane &dane, bool important, TDateTime date,
                  Money amount)>
        AddCrmEntry{u"dziennik CRM"};

    // ---- Registered by printing/ ----

    // The print and document settings form.
    TService<void()> ShowPrintSettings{u"ustawienia wydruków"};

    // ---- Registered by net/ ----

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

    // ---- Registered by contacts/ ----

    // A collective payment reminder started from the document.
    TService<void(tVqxObject *document)> NoweWezwanieDoFaktur{u"zbiorcze wezwania do zapłaty"};

    // The payment reminder dialog for the document (nullptr: the current
    // contractor, nothing preset).
    TService<void(tVqxObject *document)> NoweWezwanieDoZaplaty{u"wezwania do zapłaty"};

    // ---- Registered by payments/ ----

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

    // The new-transfer dialog for the party, prefilled (amount and date only
    // when not 0); true when a transfer was made.
    TService<bool(const TDane &dane, const QString &title, Money amount, TDateTime date)> ShowNewPrzelewFor{
        u"przelewy"};

    // The new cash receipt (KP) and cash payment (KW) wizards, prefilled
    // with the party (an empty one: none), the title and the amount, dated
    // today; true when an entry was made.
    TService<bool(const TDane &dane, const QString &title, Money amount)> ShowNewKPFor{u"kasa"};
    TService<bool(const TDane &dane, const QString &title, Money amount)> ShowNewKWFor{u"kasa"};

    // The fiscal-register daily report editor; true on OK. Registered by the
    // cash-desk part of payments/.
    TService<bool(tVqxObject *raport)> EditRaportFiskalny{u"raporty kasy fiskalnej"};

    // The cash receipt (KP) and cash payment (KW) a cash wizard recorded
    // last (a generic item: s[0] number, d[1] date); nullptr before the
    // first and once that entry is freed.
    TService<tVqxObject *()> LastKP{u"kasa"};
    TService<tVqxObject *()> LastKW{u"kasa"};

    // The cash entries of every cash desk that is not closed dated from..to
    // (0: open end), cancelled ones left out, for the party's dossier.
    // Registered by payments/ (the cash desk).
    TService<QList<tVqxObject *>(TDateTime from, TDateTime to)> CollectWpisyKasowe{u"kasa"};

    // ---- Registered by modules/ ----

    // The scheduler's entry of kind 1 linked to the party, with the text,
    // the date as first date, no second date and the amount. add false:
    // finds one and gives its list description (empty when none); add true:
    // adds one (flag 0 = important, flag 3 set, flag 4 clear) and gives its
    // description. Registered with the scheduler.
    TService<QString(bool add, bool important, TDateTime date, Money amount, const QString &text, const TDane &party)>
        CrmSchedulerEntry{u"terminarz"};
};

// The slots in force.
TDocumentsServices &DocumentsServices();
