#pragma once
// Records of quoted securities, of the user's holdings of them and a
// day-by-day archive of quotes: the data layer that a quotes feature stands
// on. Kind 54 ("Kursy akcji.dat") holds securities and holdings, kind 55
// ("Archiwum Kursów.dat") the archives; both live in the program folder.
#include "core/Dates.h"
#include "core/Money.h"
#include "data/GenericItems.h"
#include "data/ReservedBytes.h"

#include <QString>

class tVqxList;

// The kinds of security (index: text); "-" outside the table.
QString KursAkcjiKindText(int index);

// A quoted security. After the generic fields a block of 1616 bytes is kept
// as read and written back whole.
class TKursAkcji : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()

    QString Name() const { return GetStr(1); }
    void SetName(const QString &name) { SetStr(1, name); }
    QString Symbol() const { return GetStr(2); }
    void SetSymbol(const QString &symbol) { SetStr(2, symbol); }
    int Kind() const { return GetInt(1); }
    void SetKind(int kind) { SetInt(1, kind); }
    Money Quote() const { return GetCurr(1); }
    void SetQuote(Money quote) { SetCurr(1, quote); }
    TDateTime QuoteDate() const { return GetDate(1); }
    void SetQuoteDate(TDateTime date) { SetDate(1, date); }

    // "<symbol>: <b>name</b><br>rodzaj papieru: …<br>bieżący kurs: … z <day>".
    virtual QString Description() const;

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

private:
    TReservedBytes<1616> m_block;
};

// A holding of a security with its cost, valuation, profit and yearly return.
class TAkcja : public TKursAkcji {
public:
    VQX_DECLARE_CLASS()

    TDateTime DataNabycia() const { return GetDate(5); }
    void SetDataNabycia(TDateTime date) { SetDate(5, date); }
    Money CenaNabycia() const { return GetCurr(5); }
    void SetCenaNabycia(Money price) { SetCurr(5, price); }
    Money Prowizja() const { return GetCurr(6); }
    void SetProwizja(Money commission) { SetCurr(6, commission); }
    Money Dywidenda() const { return GetCurr(7); }
    void SetDywidenda(Money dividends) { SetCurr(7, dividends); }
    Money Ilosc() const { return GetCurr(8); }
    void SetIlosc(Money quantity) { SetCurr(8, quantity); }
    // The quantity as older files kept it.
    int _Ilosc() const { return GetInt(5); }
    void Set_Ilosc(int quantity) { SetInt(5, quantity); }

    // Price × quantity + commission, to 0,0001.
    Money GetKoszt() const;
    // Current quote × quantity.
    Money GetWycena() const;
    // Valuation − cost + dividends.
    Money GetZysk() const;
    // The yearly return in percent to one decimal; 0 without a cost, a
    // profit, both dates, or for dates that are equal.
    Money GetRentownosc() const;

    // An older file's quantity is taken over when the new one is 0.
    void LoadFromStream(tVqxStream &stream) override;
};

// A quote archive: one value a day from 2001 to 2010, kept as the 29,760-byte
// block of 3720 amounts (year, month 1..12, day 1..31).
class TKursArchiwalny : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int FirstYear = 2001, LastYear = 2010;

    // Stores the day's value; false (nothing stored) for a day outside
    // 2001–2010 or one that does not exist.
    bool Store(int year, int month, int day, Money value);
    // The day's value; 0 outside 2001–2010 or for a day that does not exist.
    // With gap filling a 0 is replaced by the nearest earlier non-zero day.
    Money Read(int year, int month, int day) const;
    // Set once a value was stored.
    bool Used() const { return GetBool(1); }
    void SetUsed(bool used) { SetBool(1, used); }
    // The first and the last day stored.
    TDateTime FirstDay() const { return GetDate(1); }
    void SetFirstDay(TDateTime day) { SetDate(1, day); }
    TDateTime LastDay() const { return GetDate(2); }
    void SetLastDay(TDateTime day) { SetDate(2, day); }
    // Reading fills gaps from earlier days.
    bool FillsGaps() const { return GetBBool(2); }
    void SetFillsGaps(bool fill) { SetBBool(2, fill); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;

private:
    static constexpr int Days = (LastYear - FirstYear + 1) * 372;
    TReservedBytes<size_t(Days) * 8> m_values;
};

// The lists of kinds 54 and 55 (nullptr before the data layer made them).
tVqxList *KursyAkcjiList();
tVqxList *ArchiwumKursowList();
// The day of the last quote update (shared settings, "Akcje").
TDateTime AktualizacjaKursowAkcji();
void SetAktualizacjaKursowAkcji(TDateTime day);

// The stream classes, and the data-layer step that makes both lists and reads
// the update day (written back when the data layer ends).
void RegisterKursyAkcji();
