/*
 * Keeps the register of goods taken on consignment: their storage, prices, contract, sale and
 * return. The register is one list that StartKomis creates and FreeKomis destroys; RegisterKomis
 * hands both to the data layer, and code that needs the list goes through KomisList or
 * KomisListOrError. An item's state lies in its flags: sold, returned, or for sale at the full or
 * the reduced price, and the price and commission methods choose their amounts from them.
 * SellOnInvoice and ReturnToConsignor set the flags that end a stay in the register.
 */
#include "modules/Komis.h"

#include "core/Cp1250.h"
#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/ClassRegistry.h"
#include "data/DataLayerStartup.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/PrintFields.h"
#include "data/ReservedBytesStream.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "data/SubListBodies.h"
#include "data/VqxStream.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/TowaryItem.h"
#include "modules/ModulKomis.h"
#include "modules/NowyKomis.h"
#include "platform/ProgramFolder.h"
#include "app/PrintTemplates.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/SlotGuard.h"

#include <QDir>
#include <QFile>

VQX_DEFINE_CLASS(TKomis, TvqxGenericItem)

using namespace komis;

namespace {

constexpr int kKomisKind = 26;
constexpr quint16 kKomisStreamId = 24951;
constexpr int kKomisModule = 216;
const QString kTemplateName = QStringLiteral("wzorzec_umowa_komisu.vqx");

// Holds the one owner of the register. It is handed out by reference so that StartKomis can fill
// it and FreeKomis can reset it; outside that span it is empty.
std::unique_ptr<tVqxList> &registerList()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

QString FirstAndLastName(const TDane &dane)
{
    return EscapeMarkup(dane.Imie + QLatin1Char(' ') + dane.Nazwisko);
}

// A date of 0 means not set and prints as nothing.
QString LongDate(TDateTime date) { return date == 0 ? QString() : FormatDateLong(date); }

// The party block of the contract: the printout block of a party.
QString PartyBlock(const TDane &dane) { return FormatDaneHtml(dane, false, false, false, false, true, false, false); }

// The template file in the program folder: the exact name, else the one
// entry whose name matches ignoring case; empty when there is none.
QString FindTemplate(const QString &folder)
{
    if (QFile::exists(folder + kTemplateName))
        return folder + kTemplateName;
    // QDir name filters ignore case unless told otherwise, so this finds a differently cased file
    // where the exact test failed on a case-sensitive file system. The folder must end with a
    // separator, since names are simply appended to it.
    const QStringList found = QDir(folder).entryList({kTemplateName}, QDir::Files);
    return found.isEmpty() ? QString() : folder + found.first();
}

} // namespace

// ---- The item -----------------------------------------------------------------------------

TKomis::TKomis() = default;

TKomis::~TKomis() = default;

void TKomis::LoadFromStream(tVqxStream &stream)
{
    // The order is the record's layout and must match SaveToStream step by step: generic fields,
    // party, the two lists, reserved bytes. A step moved in one method alone would make the rest
    // be read from the wrong place.
    TvqxGenericItem::LoadFromStream(stream);
    ReadDane(Dane, stream);
    LoadSubListBody(Lista1, stream);
    LoadSubListBody(Lista2, stream);
    ReadReserved(Rezerwa, stream);
}

void TKomis::SaveToStream(tVqxStream &stream) const
{
    TvqxGenericItem::SaveToStream(stream);
    WriteDane(Dane, stream);
    SaveSubListBody(Lista1, stream);
    SaveSubListBody(Lista2, stream);
    WriteReserved(Rezerwa, stream);
}

QString TKomis::GetKrotkaNazwa() const { return Name(); }

QString TKomis::OpisHtmlDoListy() const
{
    return EscapeMarkup(Name()) + QStringLiteral(" (") + DaneShortHtml(Dane) + QStringLiteral(")");
}

// The amount given out is the commission, not the price of the goods: the seller's share in the
// item's present state.
void TKomis::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Kwota = Commission();
    dane.Data = AcceptedDate();
    dane.Tytul = Name();
    dane.Numer = InvoiceNumber();
    dane.Dokument = QStringLiteral("komis");
}

void TKomis::CopyDataFrom(const tVqxObject *other)
{
    TvqxGenericItem::CopyDataFrom(other);
    // An object of another class gets no further than the generic part. Lista1 and Lista2 are not
    // touched here.
    if (const auto *source = dynamic_cast<const TKomis *>(other); source && source != this) {
        Dane = source->Dane;
        Rezerwa = source->Rezerwa;
    }
}

bool TKomis::Edytuj() { return EditKomis(this); }

Money TKomis::CurrentPrice() const
{
    // Sold is tested before returned, and returned before the reduction. ConsignorAmount tests in
    // the same order, so that Commission subtracts amounts of the same state; a change to one
    // method needs the same change in the other.
    if (Sold())
        return SalePrice();
    if (Returned())
        return Money();
    return ReducedPriceApplies() ? ReducedPrice() : Price();
}

Money TKomis::ConsignorAmount() const
{
    if (Sold())
        return ForConsignorFromSale();
    if (Returned())
        return Money();
    return ReducedPriceApplies() ? ForConsignorReduced() : ForConsignor();
}

// With a price of 1000 and 700 for the consignor the commission is 300; once a reduced price of
// 800 with 600 for the consignor applies, it is 200. For returned goods both parts are 0.
Money TKomis::Commission() const { return CurrentPrice() - ConsignorAmount(); }

// This and the next two give the commission for one fixed pair of amounts, whatever state the item
// is in.
Money TKomis::CommissionAtPrice() const { return Price() - ForConsignor(); }

Money TKomis::CommissionAtReducedPrice() const { return ReducedPrice() - ForConsignorReduced(); }

Money TKomis::CommissionFromSale() const { return SalePrice() - ForConsignorFromSale(); }

QString TKomis::ContractText() const
{
    const TDane user = GetOrCreateCurrentUser()->Dane;
    const QString folder = ProgramFolder();
    const QString file = FindTemplate(folder);
    if (file.isEmpty())
        RaiseError(QStringLiteral(u"Nie znalazłem pliku wzorca umowy!\r\n") + folder + kTemplateName);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral(u"Nie mogę odczytać pliku wzorca!\r\n") + file);
    // The template's bytes are read as code page 1250, so a template saved in another encoding
    // would print wrong Polish letters.
    const QString text = DecodeCp1250(in.readAll());
    if (text.isEmpty())
        RaiseError(QStringLiteral("Wzorzec umowy jest pusty!"));

    // One pass over the template: a value is never scanned for fields again,
    // so goods named "[NUMER]" print as typed. Data texts are escaped; the
    // party blocks are markup built from escaped data.
    QStringList fields;
    const auto add = [&fields](const QString &key, const QString &value) { AddPrintField(fields, QString(), key, value); };
    // Gives two fields for one amount: "CENA" with the figures and "CENA-SLOWNIE" with the amount
    // in words.
    const auto amount = [&add](const QString &key, Money value) {
        add(key, MoneyToText(value));
        add(key + QStringLiteral("-SLOWNIE"), AmountInWords(value));
    };
    add(QStringLiteral("DATA-UMOWY"), LongDate(AcceptedDate()));
    add(QStringLiteral("USER-PELNEDANE"), PartyBlock(user));
    add(QStringLiteral("USER-IMIENAZWISKO"), FirstAndLastName(user));
    add(QStringLiteral("KLIENT-DANEOSOBOWE"), PartyBlock(Dane));
    add(QStringLiteral("NUMER"), EscapeMarkup(ContractNumber()));
    add(QStringLiteral("NAZWA"), EscapeMarkup(Name()));
    amount(QStringLiteral("CENA"), Price());
    amount(QStringLiteral("CENA-DLAKOMITENTA"), ForConsignor());
    // Marks the template's lines on the reduction, printed only when one is agreed.
    add(QStringLiteral("OBNIZKA"), ReductionAgreed() ? QStringLiteral("tak") : QString());
    add(QStringLiteral("DATA-OBNIZENIA"), LongDate(ReductionDate()));
    // The reduced amounts are added even when no reduction is agreed; the OBNIZKA field tells the
    // template whether to print them.
    amount(QStringLiteral("CENA-OBNIZONA"), ReducedPrice());
    amount(QStringLiteral("CENA-OBNIZONA-DLAKOMITENTA"), ForConsignorReduced());
    add(QStringLiteral("TERMIN-DO"), LongDate(Term()));
    add(QStringLiteral("KLIENT-IMIENAZWISKO"), FirstAndLastName(Dane));
    return FillPrintTemplate(text, fields);
}

bool TKomis::PrintContract()
{
    // The text is built first, so a missing, unreadable or empty template raises its error before
    // printing starts.
    const QString text = ContractText();
    return Services().PrintMarkup(this, QStringLiteral("Umowa komisu"), text);
}

bool TKomis::SellOnInvoice()
{
    GetOrCreateCurrentUser();
    const Money price = CurrentPrice();
    // Returned goods have a current price of 0 and stop here too. Goods already sold still have
    // their sale price and pass, so RequireSellable belongs before this call.
    if (price == Money())
        RaiseError(QStringLiteral(u"Nie ma ceny sprzedaży!"));
    if (!UiHooks().MessageDialog(FormatSafe(u"Czy sprzedać towar na fakturę?\r\nTowar: %s\r\nCena: %s (VAT %s)",
                                            {Name(), MoneyToText(price), VatRateText(VatRate())})))
        return false;

    // The consignor's amount as it stood before the sale: the purchase price
    // of the line, and what the sale records when nothing was entered.
    const Money consignor = ConsignorAmount();
    // The hold on the invoice list lasts until the method returns, so it covers the whole making
    // of the invoice.
    TListHeld invoices(&InvoicesListOrError());
    invoices.List()->SetCurrent(nullptr);
    TTowaryItem line;
    line.SetName(Name());
    line.SetDescription(Remarks());
    line.SetPkwiu(Pkwiu());
    line.SetUnit(QStringLiteral("szt."));
    line.SetPrice(price);
    line.SetVatRate(VatRate());
    line.SetQuantity(Money::FromInteger(1));
    line.SetPurchasePrice(consignor);
    // The item is marked sold once the invoice joined its list, so that both
    // go to disk in the invoice's one commit: a commit not made takes back
    // the invoice, its number and the mark, and the item stays for sale.
    return NowaFakturaVATmarza(&line, [this, consignor](TCustomFaktura &invoice) {
        // From here ConsignorAmount would read the amount from the sale, which may still be 0;
        // that is why the earlier amount was taken beforehand and captured by value.
        SetSold(true);
        SetSaleDate(Today());
        SetInvoiceNumber(invoice.Number());
        // The sale price comes from the finished invoice, not from the price offered. If goods
        // offered at 1000 end up invoiced at 950 with 700 for the consignor, the commission
        // becomes 250.
        SetSalePrice(invoice.GetGrossTotal());
        // A sale that recorded no amount for the consignor would show the
        // whole price as commission and nothing owed: the amount as it stood
        // stays.
        if (ForConsignorFromSale() == Money())
            SetForConsignorFromSale(consignor);
        Changed();
    });
}

// ---- The register -------------------------------------------------------------------------

tVqxList *KomisList() { return registerList().get(); }

tVqxList &KomisListOrError()
{
    if (!registerList())
        RaiseServiceUnavailable(u"rejestr komisu");
    return *registerList();
}

// The conditions add up, and an empty text sets no condition. The client is looked for in the same
// short description that OpisHtmlDoListy shows, so parts of it other than the name can match as
// well.
bool MatchKomis(const TKomis &item, const TKomisFilter &filter)
{
    if (filter.TylkoBiezace && (item.Sold() || item.Returned()))
        return false;
    if (!filter.Numer.isEmpty() && !TextContains(filter.Numer, item.ContractNumber()))
        return false;
    if (!filter.Towar.isEmpty() && !TextContains(filter.Towar, item.Name()))
        return false;
    return filter.Klient.isEmpty() || TextContains(filter.Klient, DaneShortHtml(item.Dane));
}

qsizetype FilterKomis(TStringsWithObjects &target, const TKomisFilter &filter)
{
    target.clear();
    // Without a register the count is 0 and the target stays empty; no error is raised. The target
    // gets plain pointers to the register's items, which must not be used after an item is
    // removed.
    tVqxList *list = KomisList();
    const qsizetype count = list ? list->Count() : 0;
    target.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        if (auto *item = dynamic_cast<TKomis *>(list->RawItem(i)); item && MatchKomis(*item, filter))
            target.append({item->Dane.Nazwa, item});
    return target.size();
}

void RequireSellable(const TKomis &item)
{
    if (item.Sold())
        RaiseError(QStringLiteral(u"Towar był już sprzedany!"));
    if (item.Returned())
        RaiseError(QStringLiteral(u"Towar był zwrócony!"));
}

bool ReturnToConsignor(TKomis &item)
{
    if (item.Sold())
        RaiseError(QStringLiteral(u"Towar był sprzedany!"));
    if (item.Returned())
        RaiseError(QStringLiteral(u"Towar był już zwrócony!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy odnotować zwrot nie sprzedanego towaru komitentowi?\r\n") +
                                 QStringLiteral(u"Przy odbiorze komitent musi pokwitować odbiór towaru na Twoim "
                                                u"egzemplarzu umowy komisu.\r\n") +
                                 item.Name()))
        return false;
    // From the moment the returned flag is set, price, consignor's amount and commission read as
    // 0; the agreed amounts themselves stay stored. Changed comes last, when both fields are in
    // place.
    item.SetReturnDate(Today());
    item.SetReturned(true);
    item.Changed();
    return true;
}

bool DeleteKomis(TKomis &item)
{
    // A missing register is reported before the item is looked at. Returned goods may be deleted;
    // sold ones may not.
    tVqxList &list = KomisListOrError();
    if (item.Sold())
        RaiseError(QStringLiteral(u"Nie można usunąć sprzedanego towaru!"));
    return ConfirmAndRemove(list, &item);
}

void RegisterKomisClasses() { RegisterStreamClass(TKomis::Class, kKomisStreamId); }

void StartKomis()
{
    // The class is registered before the list is made, so the list can rely on it from the start.
    // An existing register is kept, so a second call doesn't replace it.
    RegisterKomisClasses();
    if (!registerList())
        registerList() = tVqxList::CreateForKind(kKomisKind);
    RegisterKindNumbering(kKomisKind, &TOpcje::NumerKomis);
    InstallProgramTemplate(kTemplateName, kTemplateName);
}

void FreeKomis() { registerList().reset(); }

void RegisterKomis()
{
    RegisterKomisClasses();
    // Nothing is created here: the list comes into being when the data layer runs StartKomis.
    AddDataLayerStep(StartKomis, FreeKomis);
    RegisterModuleForm(kKomisModule, FormClassOf<TeModulKomis>());
}
