#pragma once
// What the start page shows of the business folders and of the network: the
// slots they fill at start-up, declared below them so that the shell's start
// page, its toolbar and its information panel call upward through them.
//
// The recent-documents digest lists invoices, transfers and cash entries,
// which belong to the sales, payments and cash-desk folders: each source
// appends the objects of a period to a work list; Describe tells the digest
// what one of them is. The quick invoice and the quick transfer of the
// toolbar are forms of the documents and payments folders. The rate download
// and the update check of the information panel belong to the network
// folder. A slot that is not registered stops with the "not available" error
// (the digest names it in its count label), never a pretended success.
#include "core/Money.h"
#include "data/Services.h"
#include <QString>

class QWidget;
class tVqxList;
class tVqxObject;

// ---- The recent-documents digest ----
enum class TDigestEntryKind { Document, Transfer, CashEntry };

// What the digest shows of one object.
struct TDigestEntry {
    TDigestEntryKind Kind = TDigestEntryKind::Document;
    double Date = 0;         // the issue date; a cash entry's entry date
    double PaymentDate = 0;  // a document's payment date
    QString Number;
    QString KindName;        // the document's kind name, the transfer's kind word, the cash entry's kind text
    Money Amount;            // gross, as the object holds it (not negated)
    int Currency = 0;        // a document in a currency without a rate: Amount is that currency's, no złoty
    bool Receipt = false;    // a cash entry: receipt (KP) or payment (KW)
    QString Pays;            // a cash entry's or transfer's first title line: a document's title when made for it
    QString PartyName;
    QString PartyAddress;
    QString PartyEmail;
    QString PartyNip;
};

struct TDigestSources {
    // Appends the transfers / cash entries of the period (dates inclusive).
    TService<void(double start, double end, tVqxList &into)> Transfers{u"przelewy"};
    TService<void(double start, double end, tVqxList &into)> CashEntries{u"kasa"};
    // Appends the invoices of the period; payment filter 0 accepts all, 0x01 the unpaid.
    TService<void(double start, double end, quint8 paymentFilter, tVqxList &into)> Invoices{u"faktury"};
    // The same in parts, so that a long invoices list is looked through a
    // part in each turn of the event loop: appends the invoices of the period
    // among the list's entries from position from on, looking at no more than
    // count of them, and returns the position after the last one looked at
    // (less than from + count: the list's end was reached). The list is read
    // from its file, when needed, only for from 0. Optional: without it the
    // digest calls Invoices; registered with it, it finds the same invoices
    // in the same order.
    TService<qsizetype(double start, double end, quint8 paymentFilter, qsizetype from, qsizetype count,
                       tVqxList &into)>
        InvoicesPart{u"faktury"};
    // Appends every customer order, or the confirmed ones only.
    TService<void(bool confirmedOnly, tVqxList &into)> Orders{u"zamówienia"};
    TService<TDigestEntry(const tVqxObject *object)> Describe{u"faktury, przelewy i kasa"};
    // A document's title, as a cash entry or transfer made for it carries it
    // (empty for any other object). Optional: without it no payment is told
    // from the document it pays.
    TService<QString(const tVqxObject *object)> DocumentTitle{u"faktury"};
    // The contractor dossier of a party (by its NIP); the goods dossier of
    // a line of the row's object (by the line's number; a number that names
    // no line opens the dossier with no goods chosen yet).
    TService<void(const QString &nip)> ContractorDossier{u"kartoteka kontrahenta"};
    TService<void(tVqxObject *object, int line)> GoodsDossier{u"kartoteka towaru"};
    // The object printed into a file; the file's name.
    TService<QString(tVqxObject *object)> PrintToFile{u"drukowanie do pliku"};
};
TDigestSources &DigestSources();
void ResetDigestSources();

// Orders the digest's entries: newest date first; two documents of the same
// date by their numbers, descending (grid comparison); on one date documents
// come before transfers and cash entries, which keep their order (a strict
// weak order, so the stable sort is well defined).
bool DigestEntryBefore(const TDigestEntry &a, const TDigestEntry &b);

// ---- The quick-action toolbar ----
struct TToolbarServices {
    TService<void()> QuickInvoice{u"szybka faktura"};
    TService<void()> QuickTransfer{u"szybki przelew"};
};
TToolbarServices &ToolbarServices();

// ---- The information panel ----
// An update offered by the update check.
struct TUpdateOffer {
    bool Available = false;
    QString Size;  // as text
    QString Date;  // as text
    QString Stamp; // what is written to the stamp file when it is declined
};

struct TInfoPanelServices {
    // Downloads the central bank's current rates.
    TService<void()> DownloadRates{u"pobieranie kursów walut"};
    // Checks whether an update exists (and records the day of the check).
    TService<TUpdateOffer()> CheckForUpdate{u"sprawdzanie aktualizacji"};
    // The day of the last update check; 0 when none.
    TService<int()> LastUpdateCheck{u"sprawdzanie aktualizacji"};
    // Tells the running download or check to stop.
    TService<void()> StopNetwork{u"przerwanie pobierania"};
};
TInfoPanelServices &InfoPanelServices();

// ---- The start page itself ----
struct TStartPageHooks {
    // Makes the quick-action toolbar in the middle panel (at creation).
    TService<void(QWidget *middle)> CreateQuickToolbar{u"pasek szybkich akcji"};
    // Makes the top information panel in the middle panel (at every show).
    TService<void(QWidget *middle)> CreateInfoPanel{u"panel informacyjny"};
    // The short text of the current exchange rates and their plain text (the hint).
    TService<QString()> RatesShortText{u"kursy walut"};
    TService<QString()> RatesPlainText{u"kursy walut"};
    // The exchange-rate form, and the download of the rates.
    TService<void()> ShowRates{u"kursy walut"};
    TService<void()> UpdateRates{u"aktualizacja kursów walut"};
};
TStartPageHooks &StartPageHooks();
void ResetStartPageHooks();
