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
// Only the slots that data/ itself calls live here. A later folder declares
// the slots it offers or needs in its own public header, on the same TService
// (for example DocumentsServices() in documents/DocumentsParts.h, AppServices()
// in app/AppServices.h), and hands ResetServices() a reset of them.
//
// A new service is one more slot in the header of the lowest folder that
// calls it: its signature, its description for the error, and a comment
// saying what the real one does and who registers it.
#include "core/Dates.h"
#include "core/Money.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// Raises the error of a call to a service that is not registered.
[[noreturn]] void RaiseServiceUnavailable(const char16_t *description);

// Who is told of each call of a filled slot, with the slot's address, before
// its routine runs: nobody unless a test asks which slots a run reached.
// Returns the watcher it replaces.
using TSlotCallWatcher = std::function<void(const void *slot)>;
TSlotCallWatcher WatchSlotCalls(TSlotCallWatcher watcher);
// Tells the watcher, when there is one, of a call of the slot.
void NoteSlotCall(const void *slot);

struct TDane;
class tVqxObject;
class tVqxItem;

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
        NoteSlotCall(this);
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

struct TVqxServices {
    // ---- Registered by data/ ----

    // The entries of the text list kept in the file of that bare name
    // ("Towary-JM.dat"), in their order.
    TService<QStringList(const QString &fileName)> TextListEntries{u"listy podpowiedzi"};

    // ---- Registered by documents/ ----

    // A portrait letter with the party's address block, the heading and the
    // text in print markup.
    TService<void(const TDane &dane, const QString &heading, const QString &text)> PrintLetter{
        u"drukowanie listów"};

    // ---- Registered by printing/ ----

    // Prints, previews or saves the print markup as one printout of its own
    // under the title (the plain print kind) for the object; true when printed,
    // previewed or saved.
    TService<bool(tVqxObject *item, const QString &title, const QString &markup)> PrintMarkup{u"drukowanie"};

    // ---- Registered by contacts/ ----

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

    // ---- Registered by payments/ ----

    // The bank's name from the head-office table by the three-digit bank code
    // of the account; empty when none.
    TService<QString(const QString &konto)> BankHeadOfficeName{u"baza banków"};

    // The bank branch name for the account's sort code from the bank-branch
    // list; "-" when that list is empty.
    TService<QString(const QString &konto)> BankBranchName{u"baza oddziałów banków"};

    // A valid 26-digit NRB grouped as two digits and six groups of four
    // separated by blanks (a country prefix kept); any other text unchanged.
    TService<QString(const QString &konto)> FormatAccountNumber{u"zapis numerów kont bankowych"};
};

// The services in force.
TVqxServices &Services();
// Empties every slot, those of TVqxServices and those whose reset a later
// folder handed over (the end of the program, between tests).
void ResetServices();
// Hands ResetServices() the reset of a later folder's slots (its accessor
// does so when first called).
void AddServicesReset(void (*reset)());
