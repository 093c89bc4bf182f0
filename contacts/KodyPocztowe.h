#pragma once
// The postal-code databases of the program folder: "Miasta.dat" (kind 36,
// postal code and town pairs in ascending code order) gives the town of a
// code; "kody2005.dat" (kind 23) holds the postal codes with their streets
// and house-number ranges, post offices and villages, and finds the code of
// an address. None of the files ships with the program: an absent base finds
// nothing. Built in: the 16 voivodeships, the 379 counties and the 25 cities
// whose codes depend on the street.
#include "data/CommonObject.h"
#include "data/GenericItems.h"

class TMiasto : public tVqxObject {
public:
    VQX_DECLARE_CLASS()
    QString Kod, Miasto;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
};

class TKod2005;

// A post office of a postal code.
class TUrzad2005 : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    QString Nazwa, Adres;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    TKod2005 *Kod() const;
};

// A street of a postal code with up to two house-number ranges (a range is
// unset when either bound is 0; an upper bound of 30001 or more is open).
class TUlica2005 : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    QString Nazwa;
    quint16 Od1 = 0, Do1 = 0, Od2 = 0, Do2 = 0;
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // "7 do 15, 2 do końca"; empty without ranges.
    QString RangesText() const;
    // Whether the house number (0: any) lies in the street's ranges.
    bool HasNumber(int number) const;
    TKod2005 *Kod() const;
};

// One postal code.
class TKod2005 : public TVqxCommonObject {
public:
    VQX_DECLARE_CLASS()
    TKod2005();
    ~TKod2005() override;
    QString Kod, Miasto, Synonim;
    quint16 Powiat = 0, Wojewodztwo = 0;
    quint8 MaWsie = 0, MaUlice = 0, MaUrzedy = 0;
    QStringList Wsie; // sorted, without repeats
    std::unique_ptr<tVqxList> Urzedy, Ulice;
    int Numer = -1; // position in the base, for the grid's links

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The first street that matches the text (containing or starting) and the number.
    TUlica2005 *FindStreet(const QString &street, int number, bool containing) const;
    // The villages, three to a line, those starting with the highlight in bold.
    QString VillagesText(const QString &highlight) const;
};

// A town of the statistical register; kept, searched by nothing here.
class TMiastoGUS : public tVqxGenSlownikItem {
public:
    VQX_DECLARE_CLASS()
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
};

QString VoivodeshipName(int index);
QString CountyName(int index);
int CountyVoivodeship(int index);
bool IsCityWithStreets(const QString &town);
// "- wszystkie" (no object), then per voivodeship its entry (with voivodeship
// entries: object -number) and its counties (object = county number).
void FillCountyList(TStringsWithObjects &strings, bool withVoivodeships);

tVqxList *MiastaList();
tVqxList *Kody2005List();
tVqxList *MiastaGusList();
void FreePostalCodeLists();

QString MiastaForKodPocztowy(const QString &kod);
TKod2005 *FindKodPocztowy(const QString &kod);
int FindKodyByPrefix(tVqxList &result, const QString &prefix);
int SearchPostalCodes(tVqxList &result, const QString &town, const QString &street, int number, bool villages,
                      bool townContaining, bool streetContaining, bool stop, int county, int voivodeship);
// The code of an address; raises "Nie znaleziono żadnych kodów pocztowych
// dla tego adresu." with the address; several hits are picked from.
QString FindKodPocztowyForAdres(const QString &town, const QString &street, int number, bool takeFirst, bool stop,
                                bool townContaining, bool streetContaining, bool villages, int voivodeship,
                                int county);
// The last searched texts (the grid highlights them).
struct TLastPostalSearch {
    QString Town, Street, Code;
};
TLastPostalSearch &LastPostalSearch();

void RegisterPostalCodes();
