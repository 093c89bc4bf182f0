#pragma once
// What the data-file administration and administrator tests share: an
// identity with its folder (BackupTestSupport.h), the scripted dialog seam and
// a stored business object whose standard summary the test sets.
#include "BackupTestSupport.h"

#include "data/CommonObject.h"
#include "data/GenericItems.h"

// A stored entry with a summary: party name in Str(1), title Str(2), number
// Str(3), date Date(1), amount Curr(1).
class TAdminTestDoc : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    void GetStdDane(TvqxStdDane &dane) const override
    {
        dane = TvqxStdDane();
        dane.Dane.Nazwa = GetStr(1);
        dane.Tytul = GetStr(2);
        dane.Numer = GetStr(3);
        dane.Data = GetDate(1);
        dane.Kwota = GetCurr(1);
    }
    QString GetKrotkaNazwa() const override { return GetStr(2); }
};

inline TAdminTestDoc *NewAdminDoc(const QString &title, TDateTime date, int zloty = 100,
                                  const QString &party = QStringLiteral("Kowalski"),
                                  const QString &number = QStringLiteral("1/2007"))
{
    auto *doc = new TAdminTestDoc;
    doc->SetStr(1, party);
    doc->SetStr(2, title);
    doc->SetStr(3, number);
    doc->SetDate(1, date);
    doc->SetCurr(1, Money::FromInteger(zloty));
    return doc;
}

class TAdminFixture : public TIdentityFixture {
protected:
    TAdminFixture() { RegisterStreamClass(TAdminTestDoc::Class, 61001); }

    // The short names of the list's entries, in order.
    static QStringList Titles(tVqxList &list)
    {
        QStringList titles;
        for (qsizetype i = 0; i < list.Count(); ++i)
            titles << static_cast<TAdminTestDoc *>(list.GetItem(i))->GetStr(2);
        return titles;
    }

    TScriptedDialogSeam seam;
};
