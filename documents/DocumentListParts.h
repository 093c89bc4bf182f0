#pragma once
// What the document list modules share about documents: the details panel of
// the selected document, its number cell, moving documents between lists,
// deleting a document after asking (with its stock undone when it had
// settled stock), and the address-page, envelope and letter commands of
// their popups.
#include "app/ListModuleMenu.h"
#include "app/ListModuleParts.h"
#include "core/Money.h"
#include "documents/DocumentCommands.h"
#include <QList>
#include <QString>
#include <functional>

class TCustomFaktura;
class TVqxGrid;
class TvqxClickableLabel;
class TvqxHTMListbox;
class TvqxPanel;
class tVqxList;
class tVqxObject;

// The details of one document: kind, number, currency (optional), the dates,
// the payment form and the contractor, and its lines. Every text from data
// is escaped before it reaches a label.
class TFakturaDetails {
public:
    // Builds the labels in the panel (which it fills).
    void Build(TvqxPanel *panel, bool withCurrency);
    void Show(const TCustomFaktura &document);
    // A click on the grid: the current row sized to its content, its
    // document made the list's current item (no list: none made current),
    // and the panel shown with it exactly when asked (on) and a document is
    // selected.
    void GridClick(TVqxGrid *grid, tVqxList *list, bool on);
    // "mailto:" + the shown address when it is valid; nothing otherwise.
    void lbEmailClick();

    TvqxClickableLabel *lbRodzajDokumentu = nullptr, *lbNumer = nullptr, *lbWaluta = nullptr,
                       *lbDataWystawienia = nullptr, *lbDataSprzedazy = nullptr, *lbDataDostawy = nullptr,
                       *lbTerminPlatnosci = nullptr, *lbFormaPlatnosci = nullptr, *lbDataZaplaty = nullptr,
                       *lbFirma = nullptr, *lbAdres = nullptr, *lbAdres2 = nullptr, *lbNIP = nullptr,
                       *lbTelefon = nullptr, *lbKomorka = nullptr, *lbFaks = nullptr, *lbEmail = nullptr;
    TvqxHTMListbox *lbTowary = nullptr;

private:
    TvqxPanel *m_panel = nullptr;
    QString m_email;
};

// "<number>" anchors of the program's own lists: for the document at that
// position of the list (from 0), its title, a line break and its lines as
// text in the message dialog; anything else (or a position outside the
// list) shows nothing. True when the anchor was a number.
bool ShowDocumentAtAnchor(tVqxList *list, const QString &anchor);

// The number (bold) and kind name of a document, right-aligned; an advance
// invoice in italics without bold.
QString NumberKindCell(const TCustomFaktura &document);

// How a document list writes one document's amounts: in złoty as the list
// formats them, or, for a currency document without a rate (WhyNoZlotyAmounts
// says why), each named in its currency, no złoty remainder made of them and
// nothing of them added to the list's złoty sums.
class TListAmounts {
public:
    explicit TListAmounts(const TCustomFaktura &document);
    bool InZloty() const { return m_currency == 0; }
    // zloty(amount), or the amount named in the document's currency.
    QString Cell(Money amount, QString (*zloty)(Money)) const;
    // What is left to pay, as zloty formats it; empty without złoty figures.
    QString Remaining(Money remaining, QString (*zloty)(Money)) const { return InZloty() ? zloty(remaining) : QString(); }
    // Adds the amount into a złoty sum, when the document has złoty figures.
    void AddTo(Money &sum, Money amount) const
    {
        if (InZloty())
            sum += amount;
    }

private:
    int m_currency = 0; // the currency of a document without a rate; else 0
};

// Moves the document from one list to another as one commit of both
// (MoveFakturySaved): a kill at any moment leaves it in the one list or in
// the other, never in both; when the commit cannot be made nothing is
// written, the document goes back to its place and the result is false.
// The receiving list is unlocked and the giving list (the module's own)
// held again at the end, also when the move raises (MoveItemsAndHoldAgain).
bool MoveFakturaSaved(TCustomFaktura *document, tVqxList *from, tVqxList *to);

// The same for many documents at once (those of from, in their order; what
// is not in from is left alone), as one commit of both lists
// (MoveItemsSaved); membership is looked up in a set, so the cost grows with
// the lists, not with their product. Both lists are unlocked at the end;
// when the commit cannot be made both hold what they held before.
bool MoveFakturySaved(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to);

// The document transfer of MoveFakturySaved (TransferItems of documents).
TFakturyTransfer TransferFaktury(const QList<TCustomFaktura *> &documents, tVqxList *from, tVqxList *to);

// The invoices list ("niedostępna: lista faktur" when it is not there).
tVqxList &InvoicesListOrError();

// Deletes the document from its list after the question "Czy usunąć tę
// fakturę?" with its title; when its stock was settled (b[3]) the second
// question follows and Yes undoes the stock (RestoreStock) first. The right
// to delete from the list is asked before anything. True when removed.
bool DeleteFakturaAsking(tVqxList *list, TCustomFaktura *document);

// A command on the module's selected document (SelectedFaktura); with
// refresh the list is refreshed after it.
template <class TModule>
std::function<void(TModule &)> OnSelectedDocument(std::function<void(TCustomFaktura &)> run, bool refresh = false)
{
    return [run = std::move(run), refresh](TModule &m) {
        run(*m.SelectedFaktura());
        if (refresh)
            m.RefreshList();
    };
}

// The invoice letter of that kind (TInvoiceLetter) for the document.
std::function<void(TCustomFaktura &)> InvoiceLetterFor(int letter);

// What the address-page and envelope items do with the document.
void PrintAddressPageOf(TCustomFaktura &document);

bool ShowAddressPageFormFor(TCustomFaktura &document);

void ShowEnvelopeFormFor(TCustomFaktura &document);

void ShowNewEnvelopeForm();

// The address-page and envelope items the document modules share, put in
// the group's commands after the item of that name (at the end when none).
template <class TModule> void InsertAddressCommands(std::vector<TModuleCommand<TModule>> &commands, const char *after)
{
    auto at = commands.begin();
    while (at != commands.end() && QLatin1String(at->Name) != QLatin1String(after))
        ++at;
    if (at != commands.end())
        ++at;
    const auto envelope = OnSelectedDocument<TModule>(ShowEnvelopeFormFor);
    commands.insert(at, {
        {"stronadresowdofaktury1", u"Stronę adresową do faktury", OnSelectedDocument<TModule>(PrintAddressPageOf)},
        {"Stronaadresowadowezwaniadozapaty1", u"Strona adresowa do wezwania do zapłaty",
         [](TModule &m) {
             if (ShowAddressPageFormFor(*m.SelectedFaktura()))
                 m.RefreshList();
         }},
        {"kopertdowysaniafaktury1", u"Kopertę do wysłania faktury", envelope},
        {"Kopertadowezwania1", u"Kopertę do wezwania", envelope},
        {"Nowakoperta1", u"Nowa koperta", [](TModule &) { ShowNewEnvelopeForm(); }},
    });
}
