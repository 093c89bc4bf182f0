/*
 * Keeps a list of tax offices and finds the office that handles a tax number, the bank account
 * that takes a given tax there, and the office's data as a party record. A look-up first consults
 * bindings stored in an INI file, then the number prefixes held by the offices. Saving an office
 * and the assignment dialog both write such bindings, with the office's base account as the value.
 * The office pointers handed out belong to the shared list, so they must not be used after
 * FreeUrzedySkarboweList. Other modules reach the look-ups through the services registered at the
 * end.
 */
#include "contacts/UrzedySkarbowe.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/RegistrationPlates.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/TextSearch.h"
#include "core/Validators.h"
#include "data/ClassRegistry.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "contacts/ContactsParts.h"
#include "data/VqxList.h"
#include "data/VqxStream.h"
#include "net/SendToMaker.h"
#include "app/CommandRegistry.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>

VQX_DEFINE_CLASS(TUrzadSkarbowy, TvqxGenericItem)

namespace {

constexpr int kKind = 21;
// The INI section of the bindings that are not tied to one tax; the writers and the reader share
// this constant, so they cannot drift apart.
const char16_t kAllTaxes[] = u"Wyjątki";

std::unique_ptr<tVqxList> &listHolder()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

// Brings differently written numbers to one form: "676-12" and "676 12" both give "67612", which
// matters because the result serves as an INI key.
QString digitsOf(QStringView text)
{
    QString digits;
    for (QChar ch : text)
        if (ch.isDigit())
            digits += ch;
    return digits;
}

// Takes the raw items after one Count call and skips what is not an office. The pointers stay
// owned by the list.
QList<TUrzadSkarbowy *> allOffices()
{
    QList<TUrzadSkarbowy *> offices;
    tVqxList *list = UrzedySkarboweList();
    const qsizetype count = list ? list->Count() : 0;
    for (qsizetype i = 0; i < count; ++i)
        if (auto *office = dynamic_cast<TUrzadSkarbowy *>(list->RawItem(i)))
            offices << office;
    return offices;
}

bool startsWithIgnoringCase(QStringView text, QStringView prefix)
{
    // An empty prefix counts as no match. Otherwise an office with a blank NIP2 would match
    // whatever number is looked up.
    return !prefix.isEmpty() && text.size() >= prefix.size() &&
           SameTextIgnoringCase(text.left(prefix.size()), prefix);
}

// The NIPs of an office's list bound to its base account for every tax.
void bindNipList(const TUrzadSkarbowy &office)
{
    // The list text is separated by blanks. Each number is reduced to digits because
    // FindUrzedySkarbowe asks with a digits-only key. When two offices list the same NIP, the one
    // saved last keeps the binding.
    const QStringList nips = office.ListaNIP.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (nips.isEmpty())
        return;
    const QString file = NipExceptionsFileName();
    for (const QString &nip : nips)
        WriteIniString(file, QString::fromUtf16(kAllTaxes), digitsOf(nip), office.Konto);
}

} // namespace

// ---- TUrzadSkarbowy ---------------------------------------------------------------------

void TUrzadSkarbowy::LoadFromStream(tVqxStream &stream)
{
    // The order of the reads is the record layout and has to mirror SaveToStream: twelve strings,
    // a byte, five strings, two bytes and the reserved block. A field added or moved on one side
    // alone would shift everything after it.
    for (QString *field : {&Nazwa, &Adres, &Kod, &Miasto, &Konto, &NIP1, &NIP2, &ListaNIP, &Str9, &StaraWlasciwosc,
                           &Wojewodztwo, &Str12})
        *field = stream.ReadString();
    Bajt13 = stream.ReadByte();
    for (QString *field : {&WlasciwoscPIT, &WlasciwoscVAT, &MiastaGminy, &ID, &Str18})
        *field = stream.ReadString();
    Bajt19 = stream.ReadByte();
    UrzadCelny = stream.ReadByte();
    // The reserved bytes are kept as read and written back by SaveToStream, so a load and a save
    // do not lose them.
    std::array<quint8, 233> reserved{};
    stream.ReadBlock(reserved.data(), qsizetype(reserved.size()));
    Rezerwa.Assign(reserved.data());

    // The old text moves when neither new one is filled, and it is cleared so that the next save
    // stores the record in its new shape. This runs before the towns default below, which looks at
    // WlasciwoscPIT: an office that got its competence here keeps an empty towns text.
    if (WlasciwoscPIT.isEmpty() && WlasciwoscVAT.isEmpty() && !StaraWlasciwosc.isEmpty()) {
        WlasciwoscPIT = WlasciwoscVAT = StaraWlasciwosc;
        StaraWlasciwosc.clear();
    }
    if (WlasciwoscPIT.isEmpty() && MiastaGminy.isEmpty())
        MiastaGminy = Miasto;
    if (ID.isEmpty())
        ID = PlateCodeOfDistrict(Miasto);
}

void TUrzadSkarbowy::SaveToStream(tVqxStream &stream) const
{
    for (const QString *field : {&Nazwa, &Adres, &Kod, &Miasto, &Konto, &NIP1, &NIP2})
        stream.WriteString(*field);
    stream.WriteString(ListaNIP);
    // Saving has an effect outside the stream: it also writes the INI bindings of this office's
    // NIP list. Removing a NIP from the list does not remove a binding written earlier, since this
    // step adds or overwrites entries and deletes none.
    bindNipList(*this);
    for (const QString *field : {&Str9, &StaraWlasciwosc, &Wojewodztwo, &Str12})
        stream.WriteString(*field);
    stream.WriteByte(Bajt13);
    for (const QString *field : {&WlasciwoscPIT, &WlasciwoscVAT, &MiastaGminy, &ID, &Str18})
        stream.WriteString(*field);
    stream.WriteByte(Bajt19);
    stream.WriteByte(UrzadCelny);
    stream.WriteBlock(Rezerwa.data(), qsizetype(Rezerwa.size()));
}

QString TUrzadSkarbowy::ExportRow(QChar separator) const
{
    // The order here is the column order of the exported row. The fields pass through
    // SeparatedField with the same separator that joins them.
    QStringList fields = {Nazwa, Adres, Kod, Miasto, Konto, NIP1, NIP2, ListaNIP, WlasciwoscPIT, WlasciwoscVAT,
                          Wojewodztwo};
    for (QString &field : fields)
        field = SeparatedField(field, separator);
    return fields.join(separator);
}

QString TUrzadSkarbowy::OpisHtmlDoListy() const
{
    // The five values go in with one arg() call, which fills the places in a single pass, so a
    // "%2" inside an office name stays text.
    return QStringLiteral("<b>%1</b><br>%2, %3 %4<br>%5")
        .arg(EscapeMarkup(Nazwa), EscapeMarkup(Adres), EscapeMarkup(Kod), EscapeMarkup(Miasto), EscapeMarkup(Konto));
}

QString TUrzadSkarbowy::TaxAccount(const QString &suffix) const { return TaxAccountNumber(Konto, suffix); }

QString TUrzadSkarbowy::ShortName() const
{
    if (LowerText(Nazwa).contains(LowerText(Miasto)))
        return Nazwa;
    return Nazwa + QLatin1Char(' ') + Miasto;
}

// ---- Accounts ---------------------------------------------------------------------------

QString TaxAccountNumber(const QString &baseAccount, const QString &suffix)
{
    // Takes the office number out of the base account and builds the account for one tax from it.
    // With sort code 10101049, office 12345 and suffix "-222-3" the old form is
    // 10101049-0123452223000000: six digits of office, four of tax kind, six zeros.
    const TAccountParts parts = ContactsServices().SplitAccountNumber(baseAccount);
    QString office = digitsOf(parts.AccountPart);
    if (parts.Nrb) {
        // An office's NRB holds the office number, the tax kind and zeros.
        static const QRegularExpression model(QStringLiteral("^(\\d{6})222\\d000000$"));
        // In 0123452223000000 the match captures 012345. The digit after 222 is the tax of the
        // base account itself and is dropped, so an office stored with its VAT account still gives
        // the right PIT account.
        const QRegularExpressionMatch match = model.match(parts.AccountPart);
        if (!match.hasMatch())
            return QString();
        office = match.captured(1);
    }
    const QString old = parts.SortCode + QLatin1Char('-') + office.rightJustified(6, QLatin1Char('0')) +
                        digitsOf(suffix) + QStringLiteral("000000");
    return BankAccountToNrb(old, false).remove(QLatin1Char(' '));
}

QString NewNbpSortCode(const QString &oldCode)
{
    // The table is built once, on the first call. None of the new codes is itself listed as an old
    // one, so converting a converted code changes nothing.
    static const QHash<QString, QString> table = [] {
        const char *pairs[][2] = {
            {"10101296", "10101528"}, {"10101498", "10101528"}, {"10101616", "10101528"}, {"10101586", "10101049"},
            {"10101368", "10101049"}, {"10101573", "10101140"}, {"10101052", "10101212"}, {"10101111", "10101212"},
            {"10101137", "10101397"}, {"10101430", "10101469"}, {"10101313", "10101469"}, {"10101195", "10101469"},
            {"10101241", "10101469"}, {"10101267", "10101599"}, {"10101658", "10101674"}, {"10101182", "10101674"},
            {"10101300", "10101674"}, {"10101661", "10101078"}, {"10101632", "10101078"}, {"10101690", "10101339"},
            {"10101036", "10101339"}, {"10101094", "10101339"}, {"10101179", "10101704"}, {"10101443", "10101371"},
            {"10101557", "10101371"}, {"10101560", "10101371"}, {"10101629", "10101270"}, {"10101384", "10101270"},
            {"10101502", "10101010"}, {"10101108", "10101010"}, {"10101544", "10101010"}, {"10101456", "10101010"},
            {"10101427", "10101010"}};
        QHash<QString, QString> h;
        for (const auto &p : pairs)
            h.insert(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]));
        return h;
    }();
    return table.value(oldCode, oldCode);
}

void ChangeSortCodes2003()
{
    for (TUrzadSkarbowy *office : allOffices()) {
        // An account 10101296-012345-222 becomes 10101528-012345-: the first two parts stay, with
        // the new sort code, and whatever follows the second dash is dropped.
        const QStringList parts = office->Konto.split(QLatin1Char('-'));
        office->Konto = NewNbpSortCode(parts.value(0)) + QLatin1Char('-') + parts.value(1) + QLatin1Char('-');
    }
}

// ---- The list and the look-ups ------------------------------------------------------------

tVqxList *UrzedySkarboweList()
{
    std::unique_ptr<tVqxList> &list = listHolder();
    if (!list)
        list = tVqxList::CreateForKind(kKind);
    return list.get();
}

void FreeUrzedySkarboweList() { listHolder().reset(); }

bool SaveReferenceList(tVqxList &list)
{
    // Count is called for its loading, so that Unloaded tells whether the read worked. The flag is
    // cleared just for a file that does not exist; with a file present it stays set, and Save
    // meets it as it is.
    list.Count();
    // A missing file leaves a dictionary unread; there is nothing on disk to lose.
    if (list.Unloaded && !list.FileName.isEmpty() && !QFileInfo::exists(list.FileName))
        list.Unloaded = 0;
    return list.Save();
}

void FindUrzedySkarbowe(QList<TUrzadSkarbowy *> &result, const QString &nip, const QString &taxKind)
{
    result.clear();
    // With fewer than three digits nothing is looked up and the result stays empty.
    const QString digits = digitsOf(nip);
    if (digits.size() < 3)
        return;
    // The part before a colon is the kind, so a text such as "-222-2: VAT" works as well as the
    // bare suffix.
    const QString kind = taxKind.section(QLatin1Char(':'), 0, 0);
    const QList<TUrzadSkarbowy *> offices = allOffices();
    // Bindings are read for a valid NIP alone, while the prefix search further down also serves a
    // partly typed number. The binding for the given tax goes first; the general one is asked when
    // that entry is empty.
    if (IsValidNip(nip)) {
        const QString file = NipExceptionsFileName();
        QString value;
        if (!kind.isEmpty())
            value = ReadIniString(file, kind, digits, QString());
        if (value.isEmpty())
            value = ReadIniString(file, QString::fromUtf16(kAllTaxes), digits, QString());
        // "Urząd|Kraków" splits into name and town. A value without the bar goes whole into both
        // parts, and then it is in effect compared with the base account.
        const QString shortPart = value.section(QLatin1Char('|'), 0, 0);
        const QString longPart = value.contains(QLatin1Char('|')) ? value.section(QLatin1Char('|'), 1) : value;
        // An empty value must not reach the comparison, or it would match offices that have no
        // base account.
        if (!shortPart.isEmpty() || !longPart.isEmpty())
            for (TUrzadSkarbowy *office : offices)
                if (office->Konto == value || (SameTextIgnoringCase(office->Nazwa, shortPart) &&
                                               SameTextIgnoringCase(office->Miasto, longPart)))
                    result << office;
    }
    // A binding that found an office overrides the prefixes. One that names no office in the list
    // leaves the result empty and the search goes on below.
    if (!result.isEmpty())
        return;
    for (TUrzadSkarbowy *office : offices)
        if (startsWithIgnoringCase(digits, office->NIP1) || startsWithIgnoringCase(digits, office->NIP2))
            result << office;
}

TUrzadSkarbowy *FindUrzadSkarbowy(const QString &nip, const QString &taxKind)
{
    QList<TUrzadSkarbowy *> found;
    FindUrzedySkarbowe(found, nip, taxKind);
    // The first match in list order; value() gives a null pointer when nothing was found.
    return found.value(0);
}

QString UrzedySkarboweForNip(const QString &nip, const QString &taxKind)
{
    if (nip.isEmpty())
        return QString();
    if (!IsValidNip(nip))
        return QStringLiteral(u"BŁĘDNY NIP");
    QList<TUrzadSkarbowy *> found;
    FindUrzedySkarbowe(found, nip, taxKind);
    QStringList names;
    for (const TUrzadSkarbowy *office : std::as_const(found))
        names << office->ShortName();
    return names.join(QStringLiteral(", "));
}

QString UrzadSkarbowyKontaText(const QString &nip)
{
    if (nip.isEmpty())
        return QString();
    if (!IsValidNip(nip))
        return QStringLiteral(u"BŁĘDNY NIP");
    // One office, found with the PIT kind, supplies the accounts of all five lines, so a binding
    // made for another tax has no influence here.
    const TUrzadSkarbowy *office = FindUrzadSkarbowy(nip, QStringLiteral("-222-3"));
    if (!office)
        return QString();
    return QStringList{DaneShortHtml(UrzadSkarbowyToDane(*office)),
                       QStringLiteral("-"),
                       QStringLiteral("VAT: ") + office->TaxAccount(QStringLiteral("-222-2")),
                       QStringLiteral("PIT: ") + office->TaxAccount(QStringLiteral("-222-3")),
                       QStringLiteral("CIT: ") + office->TaxAccount(QStringLiteral("-222-1")),
                       QStringLiteral("AKC: ") + office->TaxAccount(QStringLiteral("-222-4")),
                       QStringLiteral("inne: ") + office->TaxAccount(QStringLiteral("-222-7")),
                       QStringLiteral("-"),
                       office->MiastaGminy}
        .join(QStringLiteral("\r\n"));
}

TDane UrzadSkarbowyToDane(const TUrzadSkarbowy &office)
{
    TDane d;
    d.Nazwa = d.Firma = office.Nazwa;
    d.Adres = office.Adres;
    d.Kod = office.Kod;
    d.Miasto = office.Miasto;
    // The NIP field carries the two prefixes the office serves, not a tax number of the office,
    // which is why the PIT variant below clears it.
    d.NIP = office.NIP1 + QLatin1Char(' ') + office.NIP2;
    d.Konto = office.Konto;
    return d;
}

TDane UrzadSkarbowyToDanePit(const TUrzadSkarbowy &office)
{
    TDane d = UrzadSkarbowyToDane(office);
    d.NIP.clear();
    d.Konto = office.TaxAccount(QStringLiteral("-222-3"));
    return d;
}

void ListUrzedySkarbowe(TStringsWithObjects &strings, bool shortNames)
{
    strings.clear();
    for (TUrzadSkarbowy *office : allOffices())
        strings.append({shortNames ? office->ShortName() : office->OpisHtmlDoListy(), office});
}

TUrzadSkarbowy *ChooseUrzadSkarbowy(const QString &nip)
{
    const QList<TUrzadSkarbowy *> offices = allOffices();
    if (offices.isEmpty())
        RaiseError(QStringLiteral(u"Baza urzędów jest pusta!"));
    QStringList lines;
    for (const TUrzadSkarbowy *office : offices)
        lines << office->OpisHtmlDoListy();
    // Without a match the pointer is null, its index is -1 and no line is preselected. The empty
    // tax kind means that of the bindings only the general ones count here.
    const int preset = int(offices.indexOf(FindUrzadSkarbowy(nip, QString())));
    const int chosen = UiHooks().PickFromList(lines, QStringLiteral(u"Znalazłem!"),
                                              QStringLiteral(u"Wybierz urząd, który mam zaznaczyć na liście"), preset);
    // The answer is an index into lines, which runs parallel to offices, so an index outside the
    // range is treated as a cancel.
    if (chosen < 0 || chosen >= offices.size())
        RaiseUserAbort();
    return offices.at(chosen);
}

bool AssignNipToUrzadSkarbowy(const QString &defaultNip, TUrzadSkarbowy *office, const QString &taxKind)
{
    if (!office)
        RaiseError(QStringLiteral(u"Wybierz urząd skarbowy!\r\nPrzypisanie NIPu nie było możliwe."));
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Przypisz NIP dla podatku ") + taxKind;
    request.Prompt[0] = QStringLiteral(u"Podaj NIP, który mam na stałe przypisać dla tego urzędu");
    request.Text[0] = defaultNip;
    // Entry 0 stands for all taxes; the others are the suffixes used as INI sections. The order
    // links the picked index to the kind further down.
    const QStringList kinds = {QStringLiteral("(wszystkie)"), QStringLiteral("-222-2"), QStringLiteral("-222-3"),
                               QStringLiteral("-222-1"),      QStringLiteral("-222-4"), QStringLiteral("-222-7")};
    if (taxKind.isEmpty()) {
        request.ListCaption[0] = QStringLiteral(u"Wybierz rodzaj płatności");
        request.ListEntries[0] = kinds;
        request.ListIndex[0] = 0;
    }
    const TInputBoxResult answer = UiHooks().InputBox(request);
    if (!answer.OK)
        return false;
    QString kind = taxKind;
    if (taxKind.isEmpty()) {
        const int index = answer.ItemIndex[0];
        // Index 0 or one out of range gives an empty kind, which is stored in the general section
        // below; index 2 gives "-222-3".
        kind = index > 0 && index < kinds.size() ? kinds.at(index) : QString();
    }
    const QString nip = answer.Text[0];
    if (!IsValidNip(nip))
        RaiseError(QStringLiteral(u"Nieprawidłowy NIP!\r\n") + nip + QStringLiteral(u"\r\nPrzypisanie nie było możliwe."));
    // The key is reduced to digits as in the look-up, so the way the user typed the NIP does not
    // matter.
    const QString digits = digitsOf(nip);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy ustawić NIP %1 na stałe dla tego urzędu skarbowego?").arg(digits) +
                                 QStringLiteral("\r\n") + kind + QStringLiteral("\r\n") + office->Nazwa +
                                 QStringLiteral("\r\n") + office->Miasto))
        return false;
    WriteIniString(NipExceptionsFileName(), kind.isEmpty() ? QString::fromUtf16(kAllTaxes) : kind, digits,
                   office->Konto);
    // The report of the binding to the makers goes by post and mail; while
    // mail cannot go, nothing is asked and nothing leaves the machine.
    if (ShellCommands().SendMail.IsRegistered())
        ReportNipBindingToMaker(digits, office->Konto, kind);
    return true;
}

TUrzadSkarbowy *FindUrzadSkarbowyById(const QString &id)
{
    for (TUrzadSkarbowy *office : allOffices())
        if (SameTextIgnoringCase(office->ID, id))
            return office;
    return nullptr;
}

void RegisterUrzedySkarbowe()
{
    RegisterStreamClass(TUrzadSkarbowy::Class, 2503);
    // This service takes no tax kind, so its answer rests on the general bindings and the
    // prefixes.
    AppServices().UrzedySkarboweForNip.Register([](const QString &nip) { return UrzedySkarboweForNip(nip, QString()); });
    Services().FindUrzadSkarbowy.Register(
        [](const QString &nip, const QString &taxKind) -> std::optional<TUrzadSkarbowyInfo> {
            const TUrzadSkarbowy *office = FindUrzadSkarbowy(nip, taxKind);
            if (!office)
                return std::nullopt;
            TUrzadSkarbowyInfo info{office->Nazwa, office->Adres, office->Kod, office->Miasto, {}};
            const QString base = office->Konto;
            // The base account is captured by value, so the function in the result does not depend
            // on the office object still being there.
            info.Konto = [base](const QString &kind) { return TaxAccountNumber(base, kind); };
            return info;
        });
}
