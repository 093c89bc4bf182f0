#include "payments/DefBanki.h"

#include "core/TextSearch.h"
#include "core/Validators.h"
#include "data/ClassRegistry.h"
#include "data/VqxStream.h"

#include <memory>

VQX_DEFINE_CLASS(TMalyBAnk, tVqxObject)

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

std::unique_ptr<tVqxList> &branches()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

} // namespace

void SplitAccountNumber(const QString &account, TBankSkladnikiNumeruKonta &parts)
{
    parts = TBankSkladnikiNumeruKonta();
    QString text = account;
    text.remove(u' ');
    const QString digits = DigitsOnly(text);
    const bool hasDash = text.contains(u'-');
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
    if (!text.isEmpty() && parts.SortCode.isEmpty() && parts.AccountPart.isEmpty())
        parts.AccountPart = text;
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
    tVqxList *list = BankBranchList();
    if (!list || list->Count() == 0)
        return QStringLiteral("-");
    for (qsizetype i = 0; i < list->Count(); ++i)
        if (auto *branch = dynamic_cast<TMalyBAnk *>(list->RawItem(i)); branch && branch->Numer == parts.SortCode)
            return branch->Nazwa;
    return QString();
}

void RegisterBankClasses() { RegisterStreamClass(TMalyBAnk::Class, 32095); }

tVqxList *BankBranchList() { return branches().get(); }

void StartBankLists()
{
    RegisterBankClasses();
    if (!branches())
        branches() = tVqxList::CreateForKind(37);
}

void FreeBankLists() { branches().reset(); }
