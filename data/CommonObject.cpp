#include "data/CommonObject.h"

#include "core/ErrorLog.h"
#include "core/TextMarkup.h"

EAbstractError::EAbstractError(const QString &className, const QString &operation)
    : Exception(QStringLiteral(u"Operacja %1.%2 nie jest dostępna.").arg(className, operation))
{
}

VQX_DEFINE_CLASS(TVqxCustomCommonObject, tVqxObject)
VQX_DEFINE_CLASS(TVqxCommonObject, TVqxCustomCommonObject)

void TVqxCustomCommonObject::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Tytul = HtmlToText(GetKrotkaNazwa());
}

void TVqxCustomCommonObject::ZapiszDoDziennika(const QString &what) const
{
    TvqxStdDane dane;
    GetStdDane(dane);
    AddJournalEntry(what, dane);
}

QString TVqxCustomCommonObject::GetKrotkaNazwa() const { return OpisHtmlDoListy(); }

QString TVqxCustomCommonObject::OpisHtmlDoListy() const { return {}; }

bool TVqxCommonObject::Edytuj() { throw EAbstractError(ClassName(), QStringLiteral("Edytuj")); }

void TVqxCommonObject::Drukuj() { throw EAbstractError(ClassName(), QStringLiteral("Drukuj")); }

void TVqxCommonObject::FillStdPola(QStringList &strings) const
{
    strings.clear();
    AddStdPola(QString(), strings);
}

void TVqxCommonObject::AddStdPola(const QString &, QStringList &) const {}

void TVqxCommonObject::GetStdPola(const QString &, QStringList &strings) const { strings.clear(); }

TVqxCommonObject *TVqxCommonObject::GetParent() const
{
    if (!OwnerList)
        return nullptr;
    return dynamic_cast<TVqxCommonObject *>(OwnerList->Owner);
}

void TVqxCommonObject::CopyDataFrom(const tVqxObject *)
{
    throw EAbstractError(ClassName(), QStringLiteral("CopyDataFrom"));
}
