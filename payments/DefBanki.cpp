/*
 * Keeps the two bank reference lists in step with an index by sort code, takes account numbers
 * apart, and finds a branch name from an account. BankBranchName splits the account, then asks the
 * index, which loads the list and rebuilds itself when the list's revision differs from the one it
 * was built at. The index holds plain pointers into the list, so the overrides that change entries
 * count a revision, and FreeBankLists empties the index before the list goes.
 */
#include "payments/DefBanki.h"

#include "core/TextSearch.h"
#include "core/Validators.h"
#include "data/ClassRegistry.h"
#include "data/VqxStream.h"
#include "payments/BazaBankow.h"

#include <memory>

VQX_DEFINE_CLASS(TMalyBAnk, tVqxObject)

void TBankReferenceList::MarkModified()
{
    ++m_revision;
    tVqxList::MarkModified();
}

// The count moves on both sides of the read: an index built while the read is still running
// carries the middle value and no longer matches once the read ends. LoadFromFile does the same.
void TBankReferenceList::Load()
{
    ++m_revision;
    tVqxList::Load();
    ++m_revision;
}

bool TBankReferenceList::LoadFromFile(const QString &fileName, bool onlyIfEmpty)
{
    ++m_revision;
    const bool read = tVqxList::LoadFromFile(fileName, onlyIfEmpty);
    ++m_revision;
    return read;
}

void TBankReferenceList::Unload()
{
    ++m_revision;
    tVqxList::Unload();
}

void TBankReferenceList::FreeItems()
{
    ++m_revision;
    tVqxList::FreeItems();
}

void TBankReferenceList::ClearQuiet()
{
    ++m_revision;
    tVqxList::ClearQuiet();
}

qsizetype TBankReferenceList::AddRaw(TVqxPersistent *object)
{
    ++m_revision;
    return tVqxList::AddRaw(object);
}

tVqxObject *TSortCodeIndex::Find(TBankReferenceList &list, const QString &sortCode)
{
    // Called for its effect, not its value: it makes the list read its file, which may move the
    // revision, so it has to come before the comparison below.
    list.Count();
    // Revision 0 means no change was ever counted, so the index is then rebuilt on each call
    // instead of being relied on.
    if (m_list != &list || m_revision != list.Revision() || list.Revision() == 0) {
        m_entries.clear();
        const qsizetype count = list.RawCount();
        m_entries.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            TVqxPersistent *entry = list.RawItem(i);
            tVqxObject *object = entry ? entry->AsObject() : nullptr;
            if (!object)
                continue;
            const QString key = m_key(entry);
            if (!m_entries.contains(key)) // the first of a code wins
                m_entries.insert(key, object);
        }
        m_list = &list;
        m_revision = list.Revision();
    }
    return m_entries.value(sortCode, nullptr);
}

void TSortCodeIndex::Reset()
{
    m_entries.clear();
    m_list = nullptr;
    m_revision = 0;
}

void TMalyBAnk::LoadFromStream(tVqxStream &stream)
{
    tVqxObject::LoadFromStream(stream);
    Numer = stream.ReadString();
    Nazwa = stream.ReadString();
}

void TMalyBAnk::SaveToStream(tVqxStream &stream) const
{
    tVqxObject::SaveToStream(stream);
    stream.WriteString(Numer);
    stream.WriteString(Nazwa);
}

namespace {

std::unique_ptr<TBankReferenceList> &branches()
{
    static std::unique_ptr<TBankReferenceList> list;
    return list;
}

QString branchSortCode(const TVqxPersistent *entry)
{
    const auto *branch = dynamic_cast<const TMalyBAnk *>(entry);
    return branch ? branch->Numer : QString();
}

TSortCodeIndex &branchIndex()
{
    static TSortCodeIndex index(branchSortCode);
    return index;
}

} // namespace

void SplitAccountNumber(const QString &account, TBankSkladnikiNumeruKonta &parts)
{
    parts = TBankSkladnikiNumeruKonta();
    QString text = account;
    text.remove(u' ');
    const QString digits = DigitsOnly(text);
    const bool hasDash = text.contains(u'-');
    // With dashes only exactly 26 digits can be an NRB. Otherwise "10101023-1234-5" gives sort
    // code 10101023 and account part "1234-5", everything after the first dash; without a dash the
    // part starts at the ninth digit.
    if (((!hasDash && digits.size() > 18) || digits.size() == 26) && IsValidBankAccount(digits)) {
        parts.CheckDigits = digits.left(2);
        parts.SortCode = digits.mid(2, 8);
        parts.AccountPart = digits.mid(10, 16);
        parts.IsNrb = true;
    } else {
        parts.SortCode = digits.left(8);
        parts.IsOldFormat = true;
        parts.AccountPart = hasDash ? text.mid(text.indexOf(u'-') + 1) : digits.mid(8);
    }
    const QChar first = parts.SortCode.isEmpty() ? QChar() : parts.SortCode.at(0);
    parts.IsKnownBank = parts.SortCode.size() == 8 && IsValidBankSortCode(parts.SortCode) &&
                        (first == u'1' || first == u'2' || first == u'8' || first == u'9');
    // Text that yields no parts, such as "ABC", is kept whole as the account part, so what was
    // typed is not lost.
    if (!text.isEmpty() && parts.SortCode.isEmpty() && parts.AccountPart.isEmpty())
        parts.AccountPart = text;
}

bool IsValidNrb(const QString &account)
{
    QString compact = account;
    compact.remove(u' ');
    compact.remove(u'-');
    if (compact.startsWith(QStringLiteral("PL"), Qt::CaseInsensitive))
        compact.remove(0, 2);
    // Comparing with the digits alone turns away any letter or sign left over after blanks, dashes
    // and "PL" are gone.
    return compact.size() == 26 && DigitsOnly(compact) == compact && IsValidBankAccount(compact);
}

QString FormatAccountNumber(const QString &account)
{
    const QString digits = DigitsOnly(account);
    if (digits.size() != 26 || !IsValidBankAccount(account))
        return account;
    QString result = digits.left(2);
    for (int i = 2; i < 26; i += 4)
        result += u' ' + digits.mid(i, 4);
    QString reduced;
    for (QChar c : account)
        if (c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_')
            reduced += c;
    // For "PL" and 26 digits, reduced has 28 characters, so its first two go in front of the
    // grouped digits: "PLcc dddd ...".
    if (reduced.size() == digits.size() + 2 && IsValidBankAccount(reduced) && reduced.endsWith(digits))
        result = reduced.left(2) + result;
    return result;
}

QString BankBranchName(const QString &account)
{
    if (account.isEmpty())
        return QString();
    TBankSkladnikiNumeruKonta parts;
    SplitAccountNumber(account, parts);
    TBankReferenceList *list = BankBranchList();
    if (!list || list->Count() == 0)
        return QStringLiteral("-");
    const auto *branch = dynamic_cast<TMalyBAnk *>(branchIndex().Find(*list, parts.SortCode));
    return branch ? branch->Nazwa : QString();
}

void RegisterBankClasses()
{
    RegisterStreamClass(TMalyBAnk::Class, 32095);
    RegisterStreamClass(TBAnk::Class, 32071);
}

TBankReferenceList *BankBranchList() { return branches().get(); }

void StartBankLists()
{
    RegisterBankClasses();
    if (!branches())
        branches() = tVqxList::CreateForKind<TBankReferenceList>(37);
    StartBankDatabaseList();
}

void FreeBankLists()
{
    // The index must forget its entry pointers while the list still exists; a later list at the
    // same address could otherwise pass for the old one.
    branchIndex().Reset();
    branches().reset();
    FreeBankDatabaseList();
}
