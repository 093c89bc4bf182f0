#include "data/PartyItem.h"

#include "core/CodePages.h"
#include "core/ErrorLog.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataCommit.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/VqxStream.h"

VQX_DEFINE_CLASS(tVqxItem, TvqxGenericItem)

int PartySortField = 0;

namespace {

constexpr int kUsersKind = 4;
constexpr int kContractorsKind = 3;
const QString kUserRegistryKey = QStringLiteral(u"Software\\VQX\\Użytkownik");

std::unique_ptr<tVqxList> &usersList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

std::unique_ptr<tVqxList> &contractorsList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

tVqxItem *CurrentPartyOf(tVqxList *list)
{
    if (!list)
        return nullptr;
    list->Count(); // loaded, so that an existing entry is current
    return dynamic_cast<tVqxItem *>(list->GetCurrent());
}

tVqxItem *DefaultOf(tVqxList *list)
{
    if (!list)
        return nullptr;
    qsizetype first = -1;
    qsizetype found = -1;
    // Loaded once; the entries are then walked without asking the file again.
    // An entry still waiting to be made tells the first byte of its stored
    // body, which is Domyslny: only the entry chosen is made.
    list->Count();
    const qsizetype count = list->RawCount();
    for (qsizetype i = 0; i < count && found < 0; ++i) {
        const TVqxClass *cls = nullptr;
        quint8 firstByte = 0;
        bool isDefault = false;
        if (list->WaitingEntry(i, cls, firstByte)) {
            if (!cls->InheritsFrom(tVqxItem::Class))
                continue;
            isDefault = firstByte != 0;
        } else if (auto *item = dynamic_cast<tVqxItem *>(list->RawItem(i))) {
            isDefault = item->Domyslny != 0;
        } else {
            continue;
        }
        if (first < 0)
            first = i;
        if (isDefault)
            found = i;
    }
    tVqxItem *result = found >= 0 ? static_cast<tVqxItem *>(list->RawItem(found)) : nullptr;
    if (!result && first >= 0) {
        result = static_cast<tVqxItem *>(list->RawItem(first));
        result->Domyslny = 1; // not a change of the data: the list stays unmarked
    }
    list->SetCurrent(result);
    return result;
}

// The text ComparePartyItems sorts by.
QString SortText(const tVqxItem &item, int field)
{
    const TDane &d = item.Dane;
    switch (field) {
    case 0: return d.ID;
    case 1: return d.Nazwa;
    case 2: return d.Nazwisko;
    case 3: return d.Firma;
    case 4: return d.Adres;
    case 5: return d.Kod;
    case 6: return d.Miasto;
    case 7: return d.SWIFT;
    case 8: return d.Konto;
    case 9: return d.NIP;
    case 10: return d.Regon;
    case 11: return d.PESEL;
    case 12: return d.Paszport;
    case 13: return d.Dowod;
    case 14: return d.Email;
    case 15: return d.Telefon;
    case 16: return d.Faks;
    case 17: return d.Komorka;
    case 18: return item.Group();
    case 19: return d.DodatkoweDane;
    default: return QString();
    }
}

// Adds an item to the list, which then owns it; the item is freed when the
// list could not take it.
tVqxItem *AddNewItem(tVqxList &list, std::unique_ptr<tVqxItem> item)
{
    list.Add(item.get());
    return item.release();
}

} // namespace

// ---------------------------------------------------------------------------
// tVqxItem

tVqxItem::tVqxItem() = default;

tVqxItem::~tVqxItem() = default;

void tVqxItem::LoadFromStream(tVqxStream &stream)
{
    Domyslny = stream.ReadByte();
    ReadDane(Dane, stream);
    TvqxGenericItem::LoadFromStream(stream);

    // Older files kept these party fields in generic fields.
    if (Dane.ImieOjcaMatki.isEmpty() && !OldParentsName().isEmpty()) {
        TDane moved = Dane;
        moved.ImieOjcaMatki = OldParentsName();
        SetDane(moved);
        SetOldParentsName(QString());
    }
    if (Dane.MiejsceUrodzenia.isEmpty() && !OldBirthPlace().isEmpty()) {
        TDane moved = Dane;
        moved.MiejsceUrodzenia = OldBirthPlace();
        SetDane(moved);
        SetOldBirthPlace(QString());
    }
    if (Dane.DataUrodzenia == 0 && OldBirthDate() > 0) {
        TDane moved = Dane;
        moved.DataUrodzenia = OldBirthDate();
        SetDane(moved);
        SetOldBirthDate(0);
    }

    StalyRabat = stream.ReadInt32();
    StalaMarza = stream.ReadInt32();
    MaSkarbowe = stream.ReadByte();
    StalyTerminPlatnosci = stream.ReadInt32();
    const quint8 hasList1 = stream.ReadByte();
    const quint8 hasList2 = stream.ReadByte();
    std::array<quint8, decltype(Rezerwa)::size()> reserved;
    stream.ReadBuffer(reserved.data(), qint64(reserved.size()));
    Rezerwa.Assign(reserved.data());
    if (!MaSkarbowe || SkipEmptySkarboweDane(stream)) {
        // No record, or one with every field empty (the common case): the
        // item keeps no allocated record.
        Skarbowe.Reset();
    } else {
        // Read into a record of its own, so that one that turns out empty
        // is not kept either.
        TSkarboweDane record;
        SkarboweDaneLoadFromStream(record, stream);
        Skarbowe.Assign(std::move(record));
    }
    Lista1.Reset();
    Lista2.Reset();
    if (hasList1)
        Lista1.LoadBody(stream);
    if (hasList2)
        Lista2.LoadBody(stream);
}

namespace {

// Moves past a stored party item as LoadFromStream reads it, making nothing,
// and accepts only what reading makes from these bytes alone: no field of an
// older file to move (that marks the list), no sub-list, no tax record or
// one of empty fields, and every block whole. Keep it in step with
// LoadFromStream.
bool SkipPlainPartyBody(tVqxStream &stream)
{
    stream.ReadByte(); // Domyslny
    for (int i = 0; i < DaneStringRecordCount; ++i)
        stream.SkipString();
    for (int i = 0; i < TvqxGenericItem::StrCount; ++i) {
        if (i != 1 && i != 3)
            stream.SkipString();
        else if (!stream.ReadStringBytes().isEmpty())
            return false;
    }
    using V = TvqxNumberBlocks;
    constexpr qint64 beforeDates = qint64(sizeof(V::Int) + sizeof(V::ExtFlag) + sizeof(qint32) + sizeof(V::Curr) +
                                          sizeof(V::Bool));
    if (stream.Remaining() < beforeDates + qint64(sizeof(V::Date)))
        return false;
    stream.SetPosition(stream.Position() + beforeDates);
    if (!(stream.ReadDouble() <= 0)) // generic date 0 that reading would move (or not a number)
        return false;
    stream.SetPosition(stream.Position() + qint64(sizeof(V::Date)) - 8);
    stream.ReadInt32(); // StalyRabat
    stream.ReadInt32(); // StalaMarza
    const quint8 hasTaxRecord = stream.ReadByte();
    stream.ReadInt32(); // StalyTerminPlatnosci
    if (stream.ReadByte() != 0 || stream.ReadByte() != 0) // sub-lists
        return false;
    constexpr qint64 reserved = qint64(decltype(tVqxItem::Rezerwa)::size());
    if (stream.Remaining() < reserved)
        return false;
    stream.SetPosition(stream.Position() + reserved);
    return !hasTaxRecord || SkipEmptySkarboweDane(stream);
}

} // namespace

void tVqxItem::SaveToStream(tVqxStream &stream) const
{
    stream.WriteByte(Domyslny);
    WriteDane(Dane, stream);
    TvqxGenericItem::SaveToStream(stream);
    stream.WriteInt32(StalyRabat);
    stream.WriteInt32(StalaMarza);
    stream.WriteByte(1); // a tax record follows
    stream.WriteInt32(StalyTerminPlatnosci);
    // The sub-lists are transient: never written.
    stream.WriteByte(0);
    stream.WriteByte(0);
    stream.WriteBuffer(Rezerwa.data(), qint64(Rezerwa.size()));
    SkarboweDaneSaveToStream(*Skarbowe, stream);
}

QString tVqxItem::ExportRow(QChar separator) const
{
    return TvqxGenericItem::ExportRow(separator) + DaneExportRow(Dane, QString(separator)) + separator;
}

QString tVqxItem::ExportHeader(QChar separator) const
{
    return TvqxGenericItem::ExportHeader(separator) + DaneExportHeader(QString(separator)) + separator;
}

QString tVqxItem::GetText() const { return DaneDetailsText(Dane); }

QString tVqxItem::GetKrotkaNazwa() const { return Dane.Nazwa; }

QString tVqxItem::OpisHtmlDoListy() const
{
    const TDane &d = Dane;
    const QString name = EscapeMarkup(TruncateWithEllipsis(64, d.Nazwa));
    QString html;
    const QString companyOrLastName = d.Firma.isEmpty() ? d.Nazwisko : d.Firma;
    if (d.Nazwa != companyOrLastName) {
        html = Format(u"<b>%s</b>: %s %s, </b>%s</b>", {EscapeMarkup(d.ID), EscapeMarkup(d.Imie), EscapeMarkup(d.Nazwisko), name});
        if (!d.Firma.isEmpty())
            html += QLatin1Char(' ') + EscapeMarkup(d.Firma);
    } else if (!d.Firma.isEmpty()) {
        html = Format(u"<b>%s</b>: </b>%s</b>", {EscapeMarkup(d.ID), EscapeMarkup(TruncateWithEllipsis(64, d.Firma))});
    } else {
        html = Format(u"<b>%s</b>: </b>%s %s</b>", {EscapeMarkup(d.ID), EscapeMarkup(d.Imie), EscapeMarkup(d.Nazwisko)});
    }
    html += Format(u"<br>%s, %s </b>%s</b>", {EscapeMarkup(d.Adres), EscapeMarkup(d.Kod), EscapeMarkup(d.Miasto)});
    if (DaneHasShippingAddress(d))
        html += Format(u"<br>adres do korespondencji: %s %s, %s",
                       {EscapeMarkup(d.AdresWysylki), EscapeMarkup(d.KodWysylki), EscapeMarkup(d.MiastoWysylki)});
    if (!d.NIP.isEmpty()) {
        html += Format(u"<br><b>%s</b>", {EscapeMarkup(d.NIP)});
        if (!d.euNIP.isEmpty())
            html += QLatin1Char(' ') + EscapeMarkup(d.euNIP);
    }
    if (!d.Email.isEmpty())
        html += Format(u"<br>email: <a href=\"mailto:%s\">%s</a>", {EscapeMarkup(d.Email), EscapeMarkup(d.Email)});
    if (!d.DodatkoweDane.isEmpty())
        html += Format(u"<br>%s", {EscapeMarkup(d.DodatkoweDane)});
    return html;
}

void tVqxItem::SetSgRow(TRowWriter &row, TGridSums &) const
{
    row.SetCell(1, EscapeMarkup(Dane.PESEL));
    row.SetCell(2, EscapeMarkup(Dane.Nazwa));
    row.SetCell(3, EscapeMarkup(Dane.Telefon));
}

bool tVqxItem::Edytuj() { return EditDaneItem(this); }

void tVqxItem::Drukuj()
{
    Services().PrintMarkup(this, Dane.Nazwa, EscapeMarkup(GetText()));
}

void tVqxItem::AddStdPola(const QString &prefix, QStringList &strings) const
{
    strings.append(prefix + QLatin1Char('=') + DaneShortHtml(Dane));
    AddDaneStdPola(strings, prefix, Dane, false, false, false);
}

bool tVqxItem::IsSame(const TvqxGenericItem *other) const
{
    const auto *o = dynamic_cast<const tVqxItem *>(other);
    return o && TvqxGenericItem::IsSame(other) && DaneEqual(Dane, o->Dane) &&
           SkarboweDaneEqual(*Skarbowe, *o->Skarbowe) && StalyRabat == o->StalyRabat && StalaMarza == o->StalaMarza &&
           StalyTerminPlatnosci == o->StalyTerminPlatnosci;
}

void tVqxItem::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    const auto *o = dynamic_cast<const tVqxItem *>(other);
    if (!o || o == this)
        return;
    SetDane(o->Dane);
    Skarbowe = o->Skarbowe;
    StalyRabat = o->StalyRabat;
    StalaMarza = o->StalaMarza;
    StalyTerminPlatnosci = o->StalyTerminPlatnosci;
    Rezerwa = o->Rezerwa;
    Znacznik = o->Znacznik;
    Domyslny = o->Domyslny;
}

bool tVqxItem::Validate(bool showResult, bool raiseOnError) const
{
    return ValidateDane(Dane, showResult, raiseOnError);
}

void tVqxItem::SetDane(const TDane &dane)
{
    // Exact: DaneEqual ignores case and the IBAN, and an edit of only those
    // must be kept all the same.
    if (Dane == dane)
        return;
    Dane = dane;
    Changed();
}

QString GetTextRow(const tVqxItem &item) { return DaneToTextRow(item.Dane); }

void RegisterPartyItemClass()
{
    if (!FindStreamClassById(4021))
        RegisterStreamClass(tVqxItem::Class, 4021);
    // Large party lists start without making every party at once.
    RegisterDeferredReading(tVqxItem::Class, SkipPlainPartyBody);
}

// ---------------------------------------------------------------------------
// The lists

namespace {

// The list's default entry made current at the start. A file that cannot be
// read now (its password cancelled, a read error) stays unloaded and the user
// is told; the program goes on without it.
void chooseDefaultAtStart(tVqxList *list)
{
    try {
        DefaultOf(list);
    } catch (const EVqxIntBreak &) {
    } catch (const Exception &e) {
        const QString reason = WithoutMessageMarkers(e.Message());
        const QString text = QStringLiteral(u"!Nie wczytano pliku danych ") + list->FileName +
                             QStringLiteral(u"\r\nProgram pracuje dalej bez tych danych; zostaną wczytane, gdy "
                                            u"będą potrzebne.\r\n") +
                             reason;
        LogError(QStringLiteral("ERR: ") + WithoutMessageMarkers(text));
        UiHooks().MessageDialog(text);
    }
}

// The issuer at the start is the firm the user worked as last (its data kept
// in the registry whenever it is shown as current), when it is in the list;
// else the default user. A user without any data (left by an earlier run) is
// never chosen while a user with data is there.
void chooseLastUserAtStart(tVqxList *list)
{
    chooseDefaultAtStart(list);
    try {
        if (list->NotLoaded())
            return;
        auto *chosen = dynamic_cast<tVqxItem *>(list->GetCurrent());
        TDane last;
        ReadDaneFromRegistry(kUserRegistryKey, last);
        const bool lastKnown = DaneIsComplete(last);
        if (!lastKnown && chosen && !DaneIsEmpty(chosen->Dane))
            return;
        tVqxItem *named = nullptr;
        for (qsizetype i = 0; i < list->Count(); ++i) {
            auto *user = dynamic_cast<tVqxItem *>(list->GetItem(i));
            if (!user)
                continue;
            if (lastKnown && DaneEqual(user->Dane, last)) {
                list->SetCurrent(user);
                return;
            }
            if (!named && !DaneIsEmpty(user->Dane))
                named = user;
        }
        if (named && chosen && DaneIsEmpty(chosen->Dane))
            list->SetCurrent(named);
    } catch (const EVqxIntBreak &) {
    } catch (const Exception &e) {
        LogError(QStringLiteral("ERR: ") + WithoutMessageMarkers(e.Message()));
    }
}

} // namespace

void CreatePartyLists()
{
    if (!usersList())
        usersList() = tVqxList::CreateForKind(kUsersKind);
    chooseLastUserAtStart(usersList().get());
    if (!contractorsList())
        contractorsList() = tVqxList::CreateForKind(kContractorsKind);
    chooseDefaultAtStart(contractorsList().get());
}

void FreePartyLists()
{
    usersList().reset();
    contractorsList().reset();
}

tVqxList *UsersList() { return usersList().get(); }
tVqxList *ContractorsList() { return contractorsList().get(); }

TDane *CurrentUserDane()
{
    tVqxList *list = UsersList();
    auto *item = list ? dynamic_cast<tVqxItem *>(list->GetCurrent()) : nullptr;
    return item ? &item->Dane : nullptr;
}

TDane *CurrentContractorDane()
{
    tVqxList *list = ContractorsList();
    auto *item = list ? dynamic_cast<tVqxItem *>(list->GetCurrent()) : nullptr;
    return item ? &item->Dane : nullptr;
}

tVqxItem *DefaultUser() { return DefaultOf(UsersList()); }
tVqxItem *DefaultContractor() { return DefaultOf(ContractorsList()); }

tVqxItem *GetCurrentUser() { return CurrentPartyOf(UsersList()); }
tVqxItem *GetCurrentContractor() { return CurrentPartyOf(ContractorsList()); }

namespace {

bool NewPartyBeingTyped(const tVqxList *list);

// The first party of a list asked for from within its own editor (its tax
// data copied "from the user" while the firm is still typed): the editor
// already open is where it comes from, so neither a second editor nor a stop
// of the one open, only a word on what to finish first.
void RefuseWhileFirstPartyTyped(const tVqxList *list, const QString &whose)
{
    if (NewPartyBeingTyped(list))
        RaiseError(whose + QStringLiteral(u" nie są jeszcze zapisane. Dokończ ich wpisywanie w otwartym oknie i "
                                         u"zatwierdź je przyciskiem OK."));
}

// The current user, else the first one made; none made stops the caller's
// operation, or at the start gives nullptr.
tVqxItem *CurrentUserOrFirst(bool atStart)
{
    if (tVqxItem *user = GetCurrentUser())
        return user;
    tVqxList *list = UsersList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista użytkowników nie została jeszcze utworzona."));
    RefuseWhileFirstPartyTyped(list, QStringLiteral(u"Dane Twojej firmy"));
    TUiHooks &ui = UiHooks();

    TDane stored;
    ReadDaneFromRegistry(kUserRegistryKey, stored);
    if (DaneIsComplete(stored)) {
        auto item = std::make_unique<tVqxItem>();
        item->Dane = stored;
        tVqxItem *user = AddNewItem(*list, std::move(item));
        ui.MessageDialog(QStringLiteral(u"%Wprowadziłem dane pierwszego użytkownika.\r\n") + user->GetText());
        return user;
    }

    if (ui.MessageDialog(QStringLiteral(u"Nie ma jeszcze danych użytkownika, czyli Twojej firmy! Czy chcesz "
                                        u"to zrobić teraz?\r\nDane te są niezbędne do drukowania większości "
                                        u"dokumentów."))) {
        NewDaneItem(*list);
        if (tVqxItem *user = GetCurrentUser()) {
            WriteDaneToRegistry(kUserRegistryKey, user->Dane);
            return user;
        }
    }
    // No firm given: nothing is stored in its place (an empty user would
    // stand as the issuer of every document from then on), and the question
    // comes again when a firm is needed.
    if (atStart)
        return nullptr;
    RaiseError(QStringLiteral(u"Przerwano!\r\nNie możesz kontynuować bez podania danych użytkownika, czyli Twojej "
                              u"firmy!"));
}

} // namespace

tVqxItem *GetOrCreateCurrentUser() { return CurrentUserOrFirst(false); }

tVqxItem *GetOrCreateCurrentUserAtStart() { return CurrentUserOrFirst(true); }

void RequireSellerData(const TDane &seller, const QString &documentName, const QString &whereToFill)
{
    const auto blank = [](const QString &text) { return text.trimmed().isEmpty(); };
    QStringList missing;
    if (blank(seller.Nazwa) && blank(seller.Firma) && blank(seller.Imie) && blank(seller.Nazwisko))
        missing << QStringLiteral("nazwy");
    if (blank(seller.Adres) || blank(seller.Miasto))
        missing << QStringLiteral("adresu");
    if (blank(seller.NIP))
        missing << QStringLiteral("NIP");
    if (missing.isEmpty())
        return;
    RaiseError(documentName + QStringLiteral(u" nie może być wystawiona bez danych sprzedawcy!\r\nW danych Twojej "
                                             u"firmy brakuje: ") +
               missing.join(QStringLiteral(", ")) +
               QStringLiteral(".\r\n") +
               (whereToFill.isEmpty()
                    ? QStringLiteral(u"Uzupełnij je w module Użytkownicy (Edytuj) albo wybierz wystawiającego przez "
                                     u"„zmień” na stronie głównej i wystaw dokument ponownie.")
                    : whereToFill));
}

tVqxItem *RequireCurrentContractor()
{
    if (tVqxItem *contractor = GetCurrentContractor())
        return contractor;
    tVqxList *list = ContractorsList();
    RefuseWhileFirstPartyTyped(list, QStringLiteral(u"Dane pierwszego kontrahenta"));
    if (list && UiHooks().MessageDialog(QStringLiteral(u"Nie podałeś jeszcze danych żadnego kontrahenta! Czy chcesz "
                                                       u"teraz wprowadzić pierwszego kontrahenta?\r\nDane te są "
                                                       u"niezbędne do drukowania większości dokumentów.")))
        if (tVqxItem *contractor = NewDaneItem(*list))
            return contractor;
    RaiseError(QStringLiteral(u"Przerwano!\r\nNie możesz kontynuować bez podania danych kontrahenta!"));
}

qsizetype AddContractor(const TDane &dane)
{
    tVqxList *list = ContractorsList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista kontrahentów nie została jeszcze utworzona."));
    auto item = std::make_unique<tVqxItem>();
    item->Dane = dane;
    const qsizetype index = list->Add(item.get());
    item.release();
    return index;
}

tVqxItem *FindContractorByDane(const TDane &dane)
{
    tVqxList *list = ContractorsList();
    if (!list)
        return nullptr;
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i)
        if (auto *item = dynamic_cast<tVqxItem *>(list->GetItem(i)); item && DaneEqual(item->Dane, dane))
            return item;
    return nullptr;
}

bool ContractorExists(const TDane &dane) { return FindContractorByDane(dane) != nullptr; }

bool EditDaneItem(tVqxItem *item)
{
    if (!item)
        return false;
    if (Services().EditDaneItem.IsRegistered())
        return Services().EditDaneItem(item);
    TDane edited = item->Dane;
    if (!Services().EditDane(edited))
        return false;
    item->SetDane(edited);
    return true;
}

namespace {
// The item EditDaneItemFor edits and the list it is to join.
const tVqxItem *joiningItem = nullptr;
tVqxList *joiningList = nullptr;

bool NewPartyBeingTyped(const tVqxList *list) { return list && joiningList == list; }
} // namespace

bool EditDaneItemFor(tVqxList &list, tVqxItem *item)
{
    struct TJoining {
        const tVqxItem *Item;
        tVqxList *List;
        ~TJoining()
        {
            joiningItem = Item;
            joiningList = List;
        }
    } restore{joiningItem, joiningList};
    joiningItem = item;
    joiningList = &list;
    return EditDaneItem(item);
}

tVqxList *PartyItemList(const tVqxItem &item)
{
    if (item.OwnerList)
        return item.OwnerList;
    return &item == joiningItem ? joiningList : nullptr;
}

tVqxItem *NewDaneItem(tVqxList &list)
{
    // The party typed is confirmed by its editor's OK: it is on disk when the
    // editor has closed, whatever the form or command that asked for it does
    // next (a document's dialog may still be left without OK; the first start
    // builds the main window before its command ends). Only the party's list
    // is written: the form around it may hold unsaved changes of other lists,
    // which its own end commits, never half way (the editor's own OK commits
    // nothing within this step).
    tVqxItem *added = nullptr;
    CommitOwnStep(list, [&list, &added] {
        auto item = std::make_unique<tVqxItem>();
        if (EditDaneItemFor(list, item.get()))
            added = AddNewItem(list, std::move(item));
    });
    return added;
}

qsizetype FilterParties(tVqxList *source, tVqxList &target, const QString &nameFilter, const QString &salesFilter,
                        const QString &groupFilter, const QString &textFilter)
{
    target.Clear();
    if (!source)
        return 0;
    // The file is asked once here (Count loads or reloads it, before the
    // entries are counted); the entries are then read without asking it again.
    source->Count();
    const qsizetype count = source->RawCount();
    for (qsizetype i = 0; i < count; ++i) {
        auto *item = dynamic_cast<tVqxItem *>(source->RawItem(i));
        if (!item)
            continue;
        if (!nameFilter.isEmpty() && textFilter.isEmpty()) {
            const QString key =
                PlainLettersText(item->Dane.Firma.isEmpty() ? item->Dane.Nazwisko : item->Dane.Firma);
            if (key.isEmpty() || !TextStartsWith(nameFilter, key))
                continue;
        }
        // A text made only for a filter given: the whole text of 20,000
        // contractors made for nothing is a tenth of a second.
        if ((!textFilter.isEmpty() && !MatchesFilter(textFilter, item->GetText(), true)) ||
            (!groupFilter.isEmpty() && !MatchesFilter(groupFilter, item->Group(), true)) ||
            (!salesFilter.isEmpty() && !MatchesFilter(salesFilter, item->Salesperson(), true)))
            continue;
        target.Add(item);
    }
    return target.Count();
}

qsizetype FilterUsers(tVqxList &target, const QString &textFilter)
{
    return FilterParties(UsersList(), target, QString(), QString(), QString(), textFilter);
}

qsizetype FilterContractors(tVqxList &target, const QString &textFilter, const QString &groupFilter,
                            const QString &salesFilter)
{
    return FilterParties(ContractorsList(), target, QString(), salesFilter, groupFilter, textFilter);
}

void FillContractorStrings(TStringsWithObjects *strings, const QString &textFilter, const QString &groupFilter,
                           const QString &salesFilter)
{
    if (!strings)
        return;
    strings->clear();
    const auto work = tVqxList::CreateWorkList();
    FilterContractors(*work, textFilter, groupFilter, salesFilter);
    for (qsizetype i = 0; i < work->RawCount(); ++i)
        if (auto *item = dynamic_cast<tVqxItem *>(work->RawItem(i)))
            strings->append(TStringWithObject{DaneListLine(item->Dane), item});
}

void FillAllContractorStrings(TStringsWithObjects *strings)
{
    FillContractorStrings(strings, QString(), QString(), QString());
}

int ComparePartyItems(tVqxObject *a, tVqxObject *b)
{
    const auto *x = dynamic_cast<const tVqxItem *>(a);
    const auto *y = dynamic_cast<const tVqxItem *>(b);
    if (!x || !y || PartySortField < 0 || PartySortField > 19)
        return 0;
    return ComparePolishIgnoringCase(SortText(*x, PartySortField), SortText(*y, PartySortField));
}
