/*
 * Puts the variants' dialogs on screen with lines, buyer and texts already filled in. A launch
 * routine hands Run a callable; Run asks the right, makes the form, lets the callable fill it and
 * only then shows it modally. Lines and buyer go in through free functions of the goods and party
 * panels, which take no form, while texts and callbacks are set on the form itself. Separate
 * helpers collect the additional texts of earlier invoices for picking.
 * RegisterNowaFakturaWarianty offers the same dialogs through the new-document registry and the
 * service slots.
 */
#include "documents/NowaFakturaWarianty.h"

#include "core/ErrorRoutines.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaDoZaliczek.h"
#include "documents/NowaFakturaZakupowa.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/PickDialog.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>

using R = TNowaFakturaRodzaj;

// Rodzaj is a static constant of the class, so it can be read here before the base is constructed;
// the constructors below differ only by its value.
TeNowaFakturaProForma::TeNowaFakturaProForma(QWidget *parent)
    : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent)
{
}
TeNowaFakturaWewnetrzna::TeNowaFakturaWewnetrzna(QWidget *parent)
    : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent)
{
}
TeNowaFakturaUE::TeNowaFakturaUE(QWidget *parent) : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent) {}
TeNowaFakturaVATmarza::TeNowaFakturaVATmarza(QWidget *parent)
    : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent)
{
}
TeNowyDowodDostawy::TeNowyDowodDostawy(QWidget *parent)
    : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent)
{
}
TeNowyRachunek::TeNowyRachunek(QWidget *parent) : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent) {}
TeNowyParagon::TeNowyParagon(QWidget *parent) : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent) {}
TeNowaFakturaZaliczkowa::TeNowaFakturaZaliczkowa(QWidget *parent)
    : TeNowaFakturaVAT(NowaFakturaWariant(Rodzaj), parent)
{
}

namespace {

// The dialog of the member made, prepared and run; true when it closed with OK.
template <class T, class Prepare> bool Run(Prepare prepare)
{
    // Nothing is returned here, so a refusal can stop the launch only by raising, and at this
    // point no form has been made yet.
    RequireAddRight(NowaFakturaWariant(T::Rodzaj).List());
    // Owned here: the form is deleted on return and also when prepare raises, so nothing may keep
    // a pointer to it after Run.
    std::unique_ptr<T> form(CreateForm<T>());
    prepare(*form);
    return form->ShowModal() == mrOk;
}

// A null list adds nothing, and an item that is not a TTowaryItem is passed over.
void AddLines(tVqxList *lines)
{
    if (!lines)
        return;
    for (qsizetype i = 0; i < lines->Count(); ++i)
        if (auto *item = dynamic_cast<TTowaryItem *>(lines->GetItem(i)))
            PanelTowaryAddItem(item, true);
}

void AddSourceLines(const TCustomFaktura &source)
{
    for (qsizetype i = 0; i < source.LineCount(); ++i)
        if (const TTowaryItem *line = source.Line(i))
            PanelTowaryAddItem(line, true);
}

// Lines and buyer: the shape of the pro-forma, delivery note and receipt.
template <class T> bool RunWithLines(tVqxList *lines, const TDane *buyer)
{
    // Capturing by reference holds because Run calls the callable before it returns.
    return Run<T>([&](T &) {
        AddLines(lines);
        if (buyer)
            PanelKontrahentSetDane(*buyer);
    });
}

// The buyer of the source when the user says so (for which party: the word).
void AskCopyBuyer(const TCustomFaktura &source, const QString &which)
{
    // The word must fit the sentence in the accusative: "fakturę" gives "aby wystawić fakturę dla
    // aktualnie wybranego kontrahenta". On a refusal both the party and the payment panel stay as
    // they are.
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować także dane Nabywcy?\r\nWybierz NIE, aby wystawić ") +
                                which + QStringLiteral(u" dla aktualnie wybranego kontrahenta."))) {
        PanelKontrahentSetDane(source.DaneKontrahenta);
        // The same buyer on the same terms.
        PanelPlatnosciSetFromDocument(source);
    }
}

// The right is asked when the factory is called, not at registration. The form is made without a
// parent and handed over as a raw pointer, so the caller has to take care of its lifetime.
template <class T> TFormClass Entry()
{
    return {&T::staticMetaObject, [] {
                RequireAddRight(NowaFakturaWariant(T::Rodzaj).List());
                return static_cast<TVqxForm *>(new T);
            }};
}

} // namespace

bool NowaFakturaProForma(tVqxList *lines, const TDane *buyer)
{
    return RunWithLines<TeNowaFakturaProForma>(lines, buyer);
}

bool NowaFakturaWewnetrzna()
{
    return Run<TeNowaFakturaWewnetrzna>([](TeNowaFakturaWewnetrzna &) {});
}

bool NowaFakturaUE(tVqxList *goods, const TDane *buyer)
{
    return Run<TeNowaFakturaUE>([&](TeNowaFakturaUE &) {
        if (buyer)
            PanelKontrahentSetDane(*buyer);
        if (goods)
            for (qsizetype i = 0; i < goods->Count(); ++i)
                if (auto *item = dynamic_cast<TTowaryItem *>(goods->GetItem(i)))
                    PanelTowaryAddGoods(item);
    });
}

bool NowaFakturaVATmarza(const TTowaryItem *towar, const std::function<void(TCustomFaktura &)> &onIssued)
{
    return Run<TeNowaFakturaVATmarza>([towar, &onIssued](TeNowaFakturaVATmarza &form) {
        // Set before the form is shown, so that it is in place when the invoice gets issued.
        form.SetOnIssued(onIssued);
        if (towar)
            PanelTowaryAddItem(towar, false);
    });
}

bool NowyDowodDostawy(tVqxList *lines, const TDane *buyer) { return RunWithLines<TeNowyDowodDostawy>(lines, buyer); }

bool NowyParagon(tVqxList *lines, const TDane *buyer) { return RunWithLines<TeNowyParagon>(lines, buyer); }

bool NowyRachunek(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore)
{
    return Run<TeNowyRachunek>([&](TeNowyRachunek &form) {
        if (buyer)
            PanelKontrahentSetDane(*buyer);
        // The lines of the first list come before those of the second; either list may be null.
        AddLines(lines);
        AddLines(lines2);
        // An empty text leaves the check box and the field as the form set them up.
        if (!textBefore.isEmpty()) {
            form.cbDodatkoweTeksty->setChecked(true);
            form.mDodatkowyTekstPrzed->setPlainText(textBefore);
        }
    });
}

bool NowyRachunekDialog()
{
    return Run<TeNowyRachunek>([](TeNowyRachunek &) {});
}

bool NowaFakturaZaliczkowa(const TTowaryItem *towar, const TDane *buyer)
{
    return Run<TeNowaFakturaZaliczkowa>([&](TeNowaFakturaZaliczkowa &form) {
        if (towar)
            PanelTowaryAddItem(towar, false);
        form.pPlatnosc->hide();
        if (buyer)
            PanelKontrahentSetDane(*buyer);
    });
}

bool NowaFakturaVATmarzaFrom(TCustomFaktura *source)
{
    // A failed cast in the service slot also arrives here as null. Both checks run ahead of Run,
    // so a wrong source is reported before the right is asked or a form made.
    if (!source)
        RaiseError(QStringLiteral(u"Nie wskazano faktury źródłowej!"));
    if (!source->VatInvoice() || !source->IsFaVATmarza())
        RaiseError(QStringLiteral(u"Dokument źródłowy nie jest fakturą VAT marża!"));
    // The question about the buyer comes up before the dialog is visible, since Run shows the form
    // only after this callable ends.
    return Run<TeNowaFakturaVATmarza>([source](TeNowaFakturaVATmarza &) {
        AddSourceLines(*source);
        AskCopyBuyer(*source, QStringLiteral(u"fakturę"));
    });
}

bool NowyRachunekFrom(TCustomFaktura *source)
{
    if (!source)
        RaiseError(QStringLiteral(u"Nie wskazano rachunku źródłowego!"));
    if (!source->WithoutVat())
        RaiseError(QStringLiteral(u"Dokument źródłowy nie jest rachunkiem bez VAT!"));
    return Run<TeNowyRachunek>([source](TeNowyRachunek &) {
        AddSourceLines(*source);
        AskCopyBuyer(*source, QStringLiteral(u"rachunek"));
    });
}

// Walks the list from its end, so texts of the last invoices in it win a place; the sorting
// afterwards only orders what was taken.
QStringList EarlierTexts(bool before)
{
    QStringList texts;
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        return texts;
    // Loaded (and checked against its file) once; then walked as it is.
    for (qsizetype i = invoices->Count() - 1; i >= 0; --i) {
        const auto *doc = dynamic_cast<const TCustomFaktura *>(invoices->RawItem(i));
        if (!doc)
            continue;
        const QString text = before ? doc->TextBeforeLines() : doc->TextAfterLines();
        if (text.isEmpty())
            continue;
        // With 10 texts collected the test still lets an eleventh in; with 11 the next non-empty
        // text ends the walk.
        if (texts.size() > 10)
            break;
        // Duplicates are compared in the one-line cell form, the same form the picking dialog
        // shows.
        const QString line = TextToCellLine(text);
        if (!texts.contains(line))
            texts << line;
    }
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return ComparePolish(a, b) < 0; });
    return texts;
}

bool PickEarlierText(bool before, QString &text)
{
    QString chosen;
    PickString(EarlierTexts(before), QStringLiteral(u"Wybierz jeden z tekstów"), QStringLiteral("Dodatkowy tekst"),
               QString(), chosen);
    // Nothing chosen leaves the caller's text untouched; it is written only when the result is
    // true.
    if (chosen.isEmpty())
        return false;
    // The list holds the cell form, so the choice is turned back into plain text.
    text = HtmlToText(chosen);
    return true;
}

void RegisterNowaFakturaWarianty()
{
    RegisterNewDocumentForm(3, Entry<TeNowyDowodDostawy>());
    RegisterNewDocumentForm(6, Entry<TeNowaFakturaZaliczkowa>());
    RegisterNewDocumentForm(7, Entry<TeNowaFakturaVATmarza>());
    RegisterNewDocumentForm(8, Entry<TeNowaFakturaUE>());
    RegisterNewDocumentForm(9, Entry<TeNowyParagon>());
    RegisterNewDocumentForm(10, Entry<TeNowaFakturaWewnetrzna>());
    RegisterNewDocumentForm(11, Entry<TeNowaFakturaProForma>());
    TDocumentsServices &s = DocumentsServices();
    // No source opens an empty bill, but a source of another type becomes null in the cast and
    // ends in the error of NowyRachunekFrom.
    s.NowyRachunek.Register([](tVqxObject *source) {
        return source ? NowyRachunekFrom(dynamic_cast<TCustomFaktura *>(source)) : NowyRachunekDialog();
    });
    s.NowaFakturaVATmarzaFrom.Register(
        [](tVqxObject *source) { return NowaFakturaVATmarzaFrom(dynamic_cast<TCustomFaktura *>(source)); });
    // Here a missing source and one of another type are treated alike: both open an empty delivery
    // note.
    s.NowyDowodDostawy.Register([](tVqxObject *source) {
        auto *d = dynamic_cast<TCustomFaktura *>(source);
        if (!d)
            return NowyDowodDostawy(nullptr, nullptr);
        // The local copy gives the buyer an address that stays valid until the modal dialog has
        // closed.
        const TDane buyer = d->DaneKontrahenta;
        return NowyDowodDostawy(&d->Pozycje(), &buyer);
    });
    RegisterNowaFakturaZakupowa();
    RegisterNowaFakturaDoZaliczek();
}
