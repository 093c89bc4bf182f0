/*
 * Keeps the list of bank branches and answers look-ups on it by account number or sort code:
 * branch record, head office name, logo badge and HTML description. One shared list sits behind
 * banks(); StartBankDatabaseList must create it before an import or rebuild, while look-ups made
 * without it give an empty result. An import decodes a tab-separated text, turns its lines into
 * TBAnk entries and replaces the stored list whole, and a rebuild derives the smaller branch list
 * from those entries. Head office names and badges come from constant tables through the first
 * three digits of the sort code, so they work without the list.
 */
#include "payments/BazaBankow.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/ClassRegistry.h"
#include "data/DataLists.h"
#include "data/RowWriter.h"
#include "data/Services.h"
#include "app/AppServices.h"
#include "payments/DefBanki.h"
#include "payments/ModulBazaBankow.h"
#include "platform/AtomicFile.h"
#include "ui/ClickableLabel.h"

#include <QStringDecoder>

#include <array>
#include <memory>
#include <vector>

VQX_DEFINE_CLASS(TBAnk, TvqxGenericItem)

const TCentralaBanku CentraleBankow[CentralaBankuCount] = {
    {u"101", u"NBP", u"Narodowy Bank Polski"},
    {u"102", u"PKOBP", u"Powszechna Kasa Oszczędności BP SA"},
    {u"103", u"", u""},
    {u"105", u"", u""},
    {u"106", u"", u""},
    {u"109", u"", u""},
    {u"113", u"", u""},
    {u"114", u"", u""},
    {u"116", u"", u""},
    {u"124", u"PEKAO", u"Bank Polska Kasa Opieki SA"},
    {u"128", u"", u""},
    {u"130", u"", u""},
    {u"132", u"", u""},
    {u"134", u"", u""},
    {u"137", u"", u""},
    {u"144", u"", u""},
    {u"146", u"", u""},
    {u"147", u"", u""},
    {u"150", u"", u""},
    {u"154", u"", u""},
    {u"156", u"", u""},
    {u"158", u"", u""},
    {u"160", u"", u""},
    {u"161", u"", u""},
    {u"167", u"", u""},
    {u"168", u"", u""},
    {u"169", u"", u""},
    {u"171", u"", u""},
    {u"174", u"", u""},
    {u"175", u"", u""},
    {u"179", u"", u""},
    {u"183", u"", u""},
    {u"184", u"", u""},
    {u"186", u"", u""},
    {u"187", u"", u""},
    {u"188", u"", u""},
    {u"189", u"", u""},
    {u"191", u"", u""},
    {u"193", u"", u""},
    {u"194", u"", u""},
    {u"195", u"", u""},
    {u"196", u"", u""},
    {u"200", u"", u""},
    {u"203", u"", u""},
    {u"206", u"", u""},
    {u"212", u"", u""},
    {u"213", u"", u""},
    {u"214", u"", u""},
    {u"215", u"", u""},
    {u"216", u"", u""},
    {u"219", u"", u""},
    {u"220", u"", u""},
    {u"221", u"", u""},
    {u"222", u"", u""},
    {u"225", u"", u""},
    {u"226", u"", u""},
    {u"231", u"", u""},
    {u"232", u"", u""},
    {u"234", u"", u""},
    {u"235", u"", u""},
};

namespace {

// Returned by reference to the owning pointer, so that StartBankDatabaseList can fill it and
// FreeBankDatabaseList can empty it. It is null before the first and after the second, and callers
// have to test for that.
std::unique_ptr<TBankReferenceList> &banks()
{
    static std::unique_ptr<TBankReferenceList> list;
    return list;
}

// The key function of bankIndex. An entry of another class yields an empty key, and
// FindBankBySortCode turns an empty code away before it reaches the index.
QString bankSortCode(const TVqxPersistent *entry)
{
    const auto *bank = dynamic_cast<const TBAnk *>(entry);
    return bank ? bank->Numer() : QString();
}

// The index does not hold the list itself: Find is handed it on each call. FreeBankDatabaseList
// resets the index together with the list.
TSortCodeIndex &bankIndex()
{
    static TSortCodeIndex index(bankSortCode);
    return index;
}

// For operations that cannot go on without the list. It tests that the list object exists, not
// that it has entries; RebuildBankBranchList checks the count itself.
TBankReferenceList &banksOrError()
{
    if (!banks())
        RaiseError(EmptyBankBaseText());
    return *banks();
}

// The full name of a three-digit code ("102"); empty when none.
QString headOfficeOfCode(QStringView code)
{
    // An account that yields no sort code arrives here as an empty view and ends at this test.
    if (code.size() != 3)
        return QString();
    // A row whose name is blank in the table gives the same empty result as a code with no row.
    for (const TCentralaBanku &row : CentraleBankow)
        if (code == QStringView(row.Numer))
            return QString::fromUtf16(row.Nazwa);
    return QString();
}

QString sortCodeOf(const QString &accountOrSortCode)
{
    TBankSkladnikiNumeruKonta parts;
    SplitAccountNumber(accountOrSortCode, parts);
    return parts.SortCode;
}

// The badges of the banks: one row per logo group. Codes of one group share
// its badge; no two groups share one.
struct TBankBadgeGroup {
    TVqxGlyphType Badge;
    std::array<int, 4> Codes; // three-digit bank codes; 0 ends the row
};
// The first row uses all four places and so has no closing 0. A fifth code in a group needs a
// larger array in TBankBadgeGroup.
constexpr TBankBadgeGroup kBadgeGroups[] = {
    {b_Bank_Pekao, {107, 108, 110, 124}},
    {b_Bank_144, {144, 155, 219, 0}},
    {b_Bank_AIG, {171, 185, 0, 0}},
    {b_Bank_NBP, {101, 0, 0, 0}},
    {b_Bank_PKOBP, {102, 0, 0, 0}},
    {b_Bank_CITI, {103, 0, 0, 0}},
    {b_Bank_INGBSK, {105, 0, 0, 0}},
    {b_Bank_BPH, {106, 0, 0, 0}},
    {b_Bank_BZWBK, {109, 0, 0, 0}},
    {b_Bank_BGK, {113, 0, 0, 0}},
    {b_Bank_BRE, {114, 0, 0, 0}},
    {b_Bank_Millennium, {116, 0, 0, 0}},
    {b_Bank_BISE, {130, 0, 0, 0}},
    {b_Bank_Pocztowy, {132, 0, 0, 0}},
    {b_Bank_EUROBANK, {147, 0, 0, 0}},
    {b_Bank_KREDYTBANK, {150, 0, 0, 0}},
    {b_Bank_BOS, {154, 0, 0, 0}},
    {b_Bank_GETIN, {156, 0, 0, 0}},
    {b_Bank_FORTIS, {160, 0, 0, 0}},
    {b_Bank_INVESTBANK, {168, 0, 0, 0}},
    {b_Bank_169, {169, 0, 0, 0}},
    {b_Bank_Raiffeisen, {175, 0, 0, 0}},
    {b_Bank_DEUTSCHE, {188, 0, 0, 0}},
    {b_Bank_Lukas, {194, 0, 0, 0}},
    {b_Bank_195, {195, 0, 0, 0}},
    {b_Bank_196, {196, 0, 0, 0}},
    {b_Bank_BGZ, {203, 0, 0, 0}},
    {b_Bank_VW, {213, 0, 0, 0}},
    {b_Bank_214, {214, 0, 0, 0}},
    {b_Bank_SKOK, {799, 0, 0, 0}},
};
// Whole sort codes with a badge of their own, over their bank's.
struct TSortCodeBadge {
    const char16_t *SortCode;
    TVqxGlyphType Badge;
};
// BankLogoGlyph looks here before the groups: 10205558 gives b_Bank_INTELIGO, while another sort
// code beginning with 102 goes on to b_Bank_PKOBP.
constexpr TSortCodeBadge kSortCodeBadges[] = {
    {u"10205558", b_Bank_INTELIGO},
    {u"11402004", b_Bank_mBank},
    {u"11402017", b_Bank_Multibank},
};
// The bank database's grid shows one code more.
constexpr TBankBadgeGroup kGridOnlyBadge = {b_Bank_137, {137, 0, 0, 0}};

TVqxGlyphType badgeOfGroups(int code)
{
    // The rows are padded with 0 and the loop below compares the padding too. Without this test
    // code 0 would match the end of the second row and give b_Bank_144.
    if (code <= 0)
        return b_None;
    for (const TBankBadgeGroup &group : kBadgeGroups)
        for (int c : group.Codes)
            if (c == code)
                return group.Badge;
    return b_None;
}

// ---- Reading the branch file -----------------------------------------------

// UTF-8 when the bytes are valid UTF-8 and carry a byte-order mark or any
// non-ASCII byte (folded into the stored character set); else Windows-1250.
QString decodeBranchFile(const QByteArray &bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    bool nonAscii = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    if (bom || nonAscii) {
        // Stateless makes a multi-byte sequence cut off at the end of the data count as an error,
        // instead of being kept for a next call that does not come.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The type must stay QString: decode returns a lazy object, and the conversion to QString
        // is what runs the decoder. With auto, hasError below would be asked before anything was
        // decoded.
        const QString text = decoder.decode(bom ? bytes.mid(3) : bytes);
        if (!decoder.hasError())
            return FoldToCp1250(text);
    }
    // Reached by plain ASCII, which reads the same in both encodings, and by bytes that failed as
    // UTF-8.
    return DecodeCp1250(bytes);
}

// Every occurrence of from (ignoring case) becomes to, as written.
void replaceIgnoringCase(QString &text, QStringView from, QStringView to)
{
    const QString upperFrom = UpperText(from);
    // Positions found in the upper-case copy are used to cut the original, so this relies on
    // UpperText keeping the length of the text.
    QString upper = UpperText(text);
    qsizetype at = upper.indexOf(upperFrom);
    if (at < 0)
        return;
    QString result;
    result.reserve(text.size() + 16);
    qsizetype done = 0;
    while (at >= 0) {
        result += QStringView(text).mid(done, at - done);
        result += to;
        // The search goes on after the match in the source text, not in the result. A replacement
        // that contains the searched text, as "ul. " contains "ul.", is therefore not found again.
        done = at + from.size();
        at = upper.indexOf(upperFrom, done);
    }
    result += QStringView(text).mid(done);
    text = result;
}

// The file's text normalised before it is cut into fields: a blank after the
// abbreviations and every dot, then no two blanks together.
void normaliseLine(QString &line)
{
    if (line.contains(u'.')) {
        static const char16_t *const abbreviations[][2] = {
            {u"ul.", u"ul. "}, {u"pl.", u"pl. "}, {u"al.", u"al. "}, {u"os.", u"os. "}, {u"oś.", u"oś. "}};
        for (const auto &pair : abbreviations)
            replaceIgnoringCase(line, QStringView(pair[0]), QStringView(pair[1]));
        // This also hits the dots just handled, so "UL.Długa" becomes "ul. Długa", then has two
        // blanks after the dot, and the loop below brings it back to one.
        line.replace(u'.', QStringLiteral(". "));
    }
    QString collapsed;
    collapsed.reserve(line.size());
    for (QChar ch : std::as_const(line)) {
        // Only the blank is collapsed. Tabs must come through untouched, two together included,
        // because they separate the fields and an empty field still counts as a column.
        if (ch == u' ' && !collapsed.isEmpty() && collapsed.back() == u' ')
            continue;
        collapsed += ch;
    }
    line = collapsed;
}

QString upToComma(const QString &field)
{
    const qsizetype comma = field.indexOf(u',');
    return comma < 0 ? field : field.left(comma);
}

// Builds one entry from a line that ImportBankList has found to have enough tabs. The line is
// normalised first, so that the phrases replaced below are met with single blanks between their
// words.
std::unique_ptr<TBAnk> bankOfLine(QString line)
{
    normaliseLine(line);
    const QStringList fields = line.split(u'\t');
    // Columns are numbered from 1 here. A column past the end of the line reads as empty, so a
    // short line leaves texts empty and the flags false.
    const auto field = [&fields](int n) { return fields.value(n - 1).trimmed(); };
    auto bank = std::make_unique<TBAnk>();
    bank->SetNumer(upToComma(field(1)).trimmed());
    bank->SetNumerBanku(field(2));
    bank->SetSkrot(field(3));
    // These are indexes from 0, so the name is joined from columns 4 and 5. The shortening comes
    // after the join and also catches a phrase split between the two.
    QString nazwa = (fields.value(3) + u' ' + fields.value(4)).trimmed();
    nazwa.replace(QStringLiteral(u"Bank Spółdzielczy"), QStringLiteral("BS"));
    nazwa.replace(QStringLiteral(u"Oddział"), QStringLiteral("O."));
    nazwa.replace(QStringLiteral("Filia"), QStringLiteral("F."));
    nazwa.replace(QStringLiteral(u"Zespół"), QStringLiteral("Z."));
    bank->SetNazwa(nazwa);
    bool ok = false;
    const int chamber = field(6).toInt(&ok);
    bank->SetNumerBRIR(ok ? chamber : 0);
    bank->SetUlica(CapitalizeAddress(field(7)));
    bank->SetKod(field(8));
    bank->SetMiasto(CapitalizeAddress(field(9)));
    const QString settling = upToComma(field(12)).trimmed();
    // A value shorter than 8 characters is not taken as a sort code and is stored as empty, which
    // BankHtmlDescription treats as no settling bank.
    bank->SetRozliczaPrzez(settling.size() < 8 ? QString() : settling);
    bank->SetPolecenieZaplaty(field(13).toInt() > 0);
    bank->SetIBAN(field(14).toInt() > 0);
    bank->SetCzeki(field(15).toInt() > 0);
    return bank;
}

// Relies on RaiseError not returning: the Missing case would otherwise run on into Failed, and the
// end of the function has no value to give.
QByteArray readWholeFileOrRaise(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    switch (ReadWholeFile(fileName, bytes, &error)) {
    case TReadResult::Read: return bytes;
    case TReadResult::Missing: RaiseError(QStringLiteral("Plik nie istnieje!\r\n") + fileName);
    case TReadResult::Failed: break;
    }
    RaiseError(QStringLiteral(u"Nie mogę odczytać pliku ") + fileName + QStringLiteral(": ") + error);
}

// Puts entries in place of the list's (which need not have been read: what
// was on disk is replaced whole) and writes the list. A failed write raises
// the save error; the list then forgets the new entries and reads its file
// again on next use, so memory and disk agree.
void replaceAndWrite(TBankReferenceList &list, std::vector<std::unique_ptr<TVqxPersistent>> &entries)
{
    list.ClearQuiet();
    list.Unloaded = 0;
    for (auto &entry : entries)
        list.AddRaw(entry.release());
    entries.clear();
    list.MarkModified();
    if (!list.Save()) {
        // Fetched before Unload, so that the message still tells of the failed Save and not of a
        // later data operation.
        const QString error = DataLastErrorText();
        list.Unload();
        RaiseError(QStringLiteral(u"Nie udało się zapisać pliku ") + list.FileName +
                   (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
    }
}

} // namespace

// ---- TBAnk ---------------------------------------------------------------------

void TBAnk::SetSgRow(TRowWriter &row, TGridSums &) const
{
    // Cells take markup, so each text is escaped. The head office name in column 2 is not stored
    // in the entry but looked up from its sort code.
    row.SetCell(1, EscapeMarkup(Numer()));
    row.SetCell(2, EscapeMarkup(BankHeadOfficeName(Numer())));
    row.SetCell(3, EscapeMarkup(Skrot()));
    row.SetCell(4, EscapeMarkup(Nazwa()));
    row.SetCell(5, EscapeMarkup(Ulica()));
    row.SetCell(6, EscapeMarkup(Kod()));
    row.SetCell(7, EscapeMarkup(Miasto()));
}

// ---- Look-ups --------------------------------------------------------------------

QString BankHeadOfficeName(const QString &accountOrSortCode)
{
    return headOfficeOfCode(QStringView(sortCodeOf(accountOrSortCode)).left(3));
}

TBAnk *FindBankBySortCode(const QString &accountOrSortCode)
{
    // Eight ASCII digits are used as the sort code directly; anything else goes through
    // SplitAccountNumber. The explicit range leaves out digits of other scripts, which
    // QChar::isDigit would accept.
    const bool sortCode = accountOrSortCode.size() == 8 &&
                          std::all_of(accountOrSortCode.begin(), accountOrSortCode.end(),
                                      [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QString code = sortCode ? accountOrSortCode : sortCodeOf(accountOrSortCode);
    if (code.isEmpty() || !banks())
        return nullptr;
    // The result points into the bank list and is not the caller's to delete. It must not be kept
    // across an import, which replaces the entries.
    return dynamic_cast<TBAnk *>(bankIndex().Find(*banks(), code));
}

QString BankHtmlDescription(const TBAnk &bank)
{
    // Stored texts are escaped one by one, because the finished description carries real
    // line-break tags that must stay unescaped.
    const auto e = [](const QString &text) { return EscapeMarkup(text); };
    QString text = Format(u"%s: %s %s", {e(bank.Numer()), e(bank.Skrot()), e(bank.Nazwa())}) +
                   QStringLiteral("<br>") + Format(u"%s %s, %s", {e(bank.Kod()), e(bank.Miasto()), e(bank.Ulica())});
    const auto line = [&text](const QString &more) { text += QStringLiteral("<br>") + more; };
    if (!bank.RozliczaPrzez().isEmpty())
        line(Format(u"rozliczany przez %s (%s)",
                    {e(bank.RozliczaPrzez()), e(BankBranchName(bank.RozliczaPrzez()))}));
    if (bank.PolecenieZaplaty())
        line(QStringLiteral(u"uczestniczy w poleceniu zapłaty"));
    if (bank.IBAN())
        line(QStringLiteral(u"wdrożony numer rachunku bankowego wg IBAN"));
    if (bank.Czeki())
        line(QStringLiteral(u"uczestniczy w porozumieniu czekowym"));
    if (bank.NumerBRIR() != 0)
        line(QStringLiteral(u"rozliczany przez Regionalną Izbę Rozliczeniową nr ") + QString::number(bank.NumerBRIR()));
    return text;
}

TVqxGlyphType BankLogoGlyph(const QString &account)
{
    if (account.isEmpty())
        return b_None;
    const QString code = sortCodeOf(account);
    for (const TSortCodeBadge &own : kSortCodeBadges)
        if (code == QStringView(own.SortCode))
            return own.Badge;
    // Dividing an eight-digit sort code by 100000 leaves its first three digits: 12400001 gives
    // 124 and so b_Bank_Pekao. An empty code converts to 0, which gives b_None.
    return badgeOfGroups(int(code.toLongLong() / 100000));
}

// Takes the three-digit code itself, without the badges of whole sort codes. Code 137 has a badge
// here, while BankLogoGlyph gives b_None for it.
TVqxGlyphType BankCodeGlyph(int bankCode)
{
    return bankCode == kGridOnlyBadge.Codes[0] ? kGridOnlyBadge.Badge : badgeOfGroups(bankCode);
}

QString BankBranchDisplayName(const TBAnk &bank)
{
    const QString nazwa = bank.Nazwa(), skrot = bank.Skrot();
    // An empty abbreviation counts as a prefix of the name, so the name comes back alone, without
    // a leading blank.
    if (UpperText(nazwa).startsWith(UpperText(skrot)))
        return nazwa;
    return skrot + u' ' + nazwa;
}

// Conditions are joined by "and", and an empty text sets no condition. Texts match anywhere in the
// field, ignoring case. Without a bank list the target is emptied, so no earlier result stays in
// it.
qsizetype FilterBanks(tVqxList &target, const QString &town, const QString &name, const QString &sortCode,
                      bool commercialOnly, bool cooperativeOnly, bool headOfficesOnly)
{
    const QString townKey = UpperText(town), nameKey = UpperText(name), codeKey = UpperText(sortCode);
    const auto contains = [](const QString &text, const QString &key) {
        return key.isEmpty() || UpperText(text).contains(key);
    };
    // Each caller picks a fallback that fails its own test: 99999999 is not below 70000000, 0 is
    // not at or above it, and -1 is negative. A number that does not parse is thus dropped by
    // whichever of the three restrictions is on.
    const auto numberOr = [](const QString &text, long long fallback) {
        bool ok = false;
        const long long value = text.toLongLong(&ok);
        return ok ? value : fallback;
    };
    const TVqxPredicate passes = [&](tVqxObject *object) {
        const auto *bank = dynamic_cast<const TBAnk *>(object);
        if (!bank)
            return false;
        const QString numer = bank->Numer();
        if (!contains(bank->Miasto(), townKey))
            return false;
        // The name may match either the branch or its head office, so a search for the bank's full
        // name also finds branches whose own name lacks it.
        if (!nameKey.isEmpty() && !contains(bank->Nazwa(), nameKey) &&
            !contains(BankHeadOfficeName(numer), nameKey))
            return false;
        if (!contains(numer, codeKey))
            return false;
        if (commercialOnly && numberOr(numer, 99999999) >= 70000000)
            return false;
        if (cooperativeOnly && numberOr(numer, 0) < 70000000)
            return false;
        // Looks at the fifth to seventh digits: 10100000 has "000" there and passes, 10205558 has
        // "555" and does not.
        if (headOfficesOnly && !(numberOr(numer, -1) >= 0 && numer.mid(4, 3) == u"000"))
            return false;
        return true;
    };
    if (!banks()) {
        target.ClearQuiet();
        return 0;
    }
    return banks()->Filter(target, passes);
}

// ---- Import and rebuild ----------------------------------------------------------------

int ImportBankList(const QString &fileName)
{
    // Asked for first, so that a missing list raises before the chosen file is read.
    TBankReferenceList &list = banksOrError();
    const QString text = decodeBranchFile(readWholeFileOrRaise(fileName));
    std::vector<std::unique_ptr<TVqxPersistent>> read;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        // When the last line has no line feed, end is the text's size, and this step moves start
        // past it and ends the loop.
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // At least five tabs, so six fields, make a bank line; blank lines and others with fewer
        // are skipped without a message.
        if (line.count(u'\t') > 4)
            read.push_back(bankOfLine(line));
    }
    // Raised before anything is replaced, so a wrong file leaves the present list as it was.
    if (read.empty())
        RaiseError(QStringLiteral(u"W pliku nie znalazłem żadnych banków."));
    // Taken now because replaceAndWrite empties the vector.
    const int count = int(read.size());
    replaceAndWrite(list, read);
    UiHooks().MessageDialog(Format(u"Banków: %d", {count}));
    return count;
}

int RebuildBankBranchList()
{
    TBankReferenceList &source = banksOrError();
    TBankReferenceList *branches = BankBranchList();
    // An empty source raises too; otherwise the existing branch list would be overwritten with
    // nothing.
    if (!branches || source.Count() == 0)
        RaiseError(EmptyBankBaseText());
    std::vector<std::unique_ptr<TVqxPersistent>> made;
    made.reserve(size_t(source.RawCount()));
    for (qsizetype i = 0; i < source.RawCount(); ++i) {
        const auto *bank = dynamic_cast<const TBAnk *>(source.RawItem(i));
        if (!bank)
            continue;
        auto branch = std::make_unique<TMalyBAnk>();
        branch->Numer = bank->Numer();
        branch->Nazwa = BankBranchDisplayName(*bank);
        made.push_back(std::move(branch));
    }
    const int count = int(made.size());
    replaceAndWrite(*branches, made);
    return count;
}

QString EmptyBankBaseText()
{
    return QStringLiteral(u"Baza banków jest pusta. Wczytaj plik oddziałów banków z menu podręcznego.");
}

// ---- Lists and registration ----------------------------------------------------------------

TBankReferenceList *BankList() { return banks().get(); }

void StartBankDatabaseList()
{
    if (!banks())
        banks() = tVqxList::CreateForKind<TBankReferenceList>(20);
}

void FreeBankDatabaseList()
{
    // The index goes first, while the list it was built from still exists.
    bankIndex().Reset();
    banks().reset();
}

void RegisterBankDatabaseParts()
{
    TVqxServices &s = Services();
    s.BankHeadOfficeName.Register([](const QString &konto) { return BankHeadOfficeName(konto); });
    // The service passes the badge as a plain int, so its users have to convert it back to
    // TVqxGlyphType.
    AppServices().BankLogoGlyph.Register([](const QString &konto) { return int(BankLogoGlyph(konto)); });
    RegisterBankDatabaseModule();
}

void ShowBankOnLabel(TvqxClickableLabel *label, const QString &account, bool withHeadOffice)
{
    const QString konto = account.trimmed();
    const QString branch = BankBranchName(konto);
    const QString head = withHeadOffice ? BankHeadOfficeName(konto) : QString();
    // The caption is markup: both names are escaped and the line break between them is not.
    // Without a head office name the branch stands alone, with no empty first line.
    label->SetCaption(head.isEmpty() ? EscapeMarkup(branch)
                                     : EscapeMarkup(head) + QStringLiteral("<br>") + EscapeMarkup(branch));
    label->SetGlyph(konto.isEmpty() ? b_None : BankLogoGlyph(konto));
}
