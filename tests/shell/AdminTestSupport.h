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
    QString PartyName() const { return GetStr(1); }
    void SetPartyName(const QString &v) { SetStr(1, v); }
    QString Title() const { return GetStr(2); }
    void SetTitle(const QString &v) { SetStr(2, v); }
    QString Number() const { return GetStr(3); }
    void SetNumber(const QString &v) { SetStr(3, v); }
    TDateTime DocDate() const { return GetDate(1); }
    void SetDocDate(TDateTime v) { SetDate(1, v); }
    Money Amount() const { return GetCurr(1); }
    void SetAmount(Money v) { SetCurr(1, v); }
    void GetStdDane(TvqxStdDane &dane) const override
    {
        dane = TvqxStdDane();
        dane.Dane.Nazwa = PartyName();
        dane.Tytul = Title();
        dane.Numer = Number();
        dane.Data = DocDate();
        dane.Kwota = Amount();
    }
    QString GetKrotkaNazwa() const override { return Title(); }
};

inline TAdminTestDoc *NewAdminDoc(const QString &title, TDateTime date, int zloty = 100,
                                  const QString &party = QStringLiteral("Kowalski"),
                                  const QString &number = QStringLiteral("1/2007"))
{
    auto *doc = new TAdminTestDoc;
    doc->SetPartyName(party);
    doc->SetTitle(title);
    doc->SetNumber(number);
    doc->SetDocDate(date);
    doc->SetAmount(Money::FromInteger(zloty));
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
            titles << static_cast<TAdminTestDoc *>(list.GetItem(i))->Title();
        return titles;
    }

    TScriptedDialogSeam seam;
};
