#pragma once
// Employees ("Kadry.dat", data kind 30). An employee (TPracownik) is a mega
// item followed by his party data, his tax data, the bodies of his eleven
// sub-lists and 151 reserved bytes carried along as read. The first sub-list
// holds his employment contracts (TUmowa); the other ten are kept empty.
// Every sub-list is made on first use: an empty body read into a list never
// made leaves it unmade, and an unmade list is written as an empty body.
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"
#include "data/TaxData.h"
#include "data/VqxList.h"

#include <array>

class TUmowa;

class TPracownik : public tVqxMegaItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int ListCount = 11;
    static constexpr int ReservedSize = 151;

    TPracownik();
    ~TPracownik() override;

    TDane Dane;                 // the employee
    TSkarboweDane DaneSkarbowe; // his tax data
    TReservedBytes<ReservedSize> Rezerwa;

    // The job title and the date of employment.
    QString JobTitle() const { return GetMStr(0); }
    void SetJobTitle(const QString &title) { SetMStr(0, title); }
    TDateTime HireDate() const { return GetMDate(0); }
    void SetHireDate(TDateTime date) { SetMDate(0, date); }

    // The employment contracts, made on first use.
    tVqxList &Umowy() const { return m_lists[0].Get(); }
    // Sub-list 0..10, made on first use; IfMade does not make it.
    tVqxList &SubList(int index) const { return m_lists[size_t(index)].Get(); }
    tVqxList *SubListIfMade(int index) const { return m_lists[size_t(index)].IfMade(); }
    int ContractCount() const;
    TUmowa *Contract(int index) const;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Last name + " " + first name.
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    // The employee's editor; true on OK.
    bool Edytuj() override;
    // His details through the print markup.
    void Drukuj() override;
    // The indexed fields, party and tax data; not the contracts.
    void CopyDataFrom(const tVqxObject *other) override;

private:
    std::array<TVqxSubList, ListCount> m_lists;
};

// The employees' list (kind 30); nullptr before the data layer started.
tVqxList *KadryList();
// The list; "Ta część programu jest niedostępna: …" before the data layer started.
tVqxList &KadryListOrError();

// The markup of an employee's details (data escaped).
QString EmployeeMarkup(const TPracownik &employee);

// Stream class 20777; the list is made when the data layer starts; module 213.
void RegisterKadryClasses();
void StartKadry();
void FreeKadry();
void RegisterKadry();
