#pragma once
// The correspondence journal's item: one incoming, outgoing or internal
// letter, fax, e-mail, parcel or courier item of the firm with its numbers,
// dates, postal data, subject, handling and content, kept in the
// correspondence list (data kind 28, "Dziennik Korespondencji.dat").
//
// Stored form: the big generic item, then the issuing firm's record at the
// time of saving, then the correspondent's (the sender of an incoming item,
// the recipient of an outgoing one).
//
// The big item's fields are the accessors of TKorespondencja: without an
// incoming or outgoing mark an item is internal; without a channel flag
// (letter, fax, e-mail, parcel, courier) its channel is "other".
#include "data/GenericItems.h"

#include <QStringList>

class tVqxList;

class TKorespondencja : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    enum : int {
        sNumer = 1, sMiejsce, sNalepkaR, sUrzadNadania, sDodatkowe, sDotyczy, sGrupa, sKategoria, sOdpowiedzialny,
        sNumerOdpowiedzi, sSposobZalatwienia, sKomentarz, sTresc,
        dSporzadzenia = 1, dWplywu, dNadania, dTermin, dZalatwienia,
        cKwota = 1, cOplata, cPobranie,
        bZalatwiona = 1, bPrzychodzaca, bWychodzaca, bPilna = 6, bNiewazna = 8, bUrzedowa = 10, bDoZalatwienia,
        bPozytywnie, bNegatywnie, bReklamacja, bList = 17, bFaks, bEmail, bPaczka, bKurier,
        // Where older versions kept urgency (reading moves it to bPilna).
        bStaraPilna1 = 7, bStaraPilna2 = 9,
    };

    TDane Firma;          // the issuing firm when the item was saved
    TDane Korespondent;   // the other party

    // Reads the item; old data with big boolean 7 or 9 set read as urgent,
    // with those two cleared.
    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // Kind and number, place and dates, correspondent, the start of the
    // content; every text from data escaped.
    QString OpisHtmlDoListy() const override;
    void CopyDataFrom(const tVqxObject *other) override;
    // The correspondent, date of writing, number, amount, subject as title
    // and the kind text as the document's name (numbers are found by it).
    void GetStdDane(TvqxStdDane &dane) const override;

    // The cover sheet "Arkusz przewodni" (print kind 44) and the letter for
    // a window envelope; the print engine's printed flag.
    virtual bool PrintCoverSheet();
    virtual bool PrintCorrespondenceLetter();

    bool Incoming() const { return GetBBool(bPrzychodzaca); }
    bool Outgoing() const { return GetBBool(bWychodzaca); }
    bool Internal() const { return !Incoming() && !Outgoing(); }
    // None of the channel flags: "inna".
    bool OtherChannel() const;
    QString Numer() const { return GetBStr(sNumer); }
    // The fields by name (the constants above are their big-block slots).
    void SetNumer(const QString &v) { SetBStr(sNumer, v); }
    QString Miejsce() const { return GetBStr(sMiejsce); }
    void SetMiejsce(const QString &v) { SetBStr(sMiejsce, v); }
    QString NalepkaR() const { return GetBStr(sNalepkaR); }
    void SetNalepkaR(const QString &v) { SetBStr(sNalepkaR, v); }
    QString UrzadNadania() const { return GetBStr(sUrzadNadania); }
    void SetUrzadNadania(const QString &v) { SetBStr(sUrzadNadania, v); }
    QString Dodatkowe() const { return GetBStr(sDodatkowe); }
    void SetDodatkowe(const QString &v) { SetBStr(sDodatkowe, v); }
    QString Dotyczy() const { return GetBStr(sDotyczy); }
    void SetDotyczy(const QString &v) { SetBStr(sDotyczy, v); }
    QString Grupa() const { return GetBStr(sGrupa); }
    void SetGrupa(const QString &v) { SetBStr(sGrupa, v); }
    QString Kategoria() const { return GetBStr(sKategoria); }
    void SetKategoria(const QString &v) { SetBStr(sKategoria, v); }
    QString Odpowiedzialny() const { return GetBStr(sOdpowiedzialny); }
    void SetOdpowiedzialny(const QString &v) { SetBStr(sOdpowiedzialny, v); }
    QString NumerOdpowiedzi() const { return GetBStr(sNumerOdpowiedzi); }
    void SetNumerOdpowiedzi(const QString &v) { SetBStr(sNumerOdpowiedzi, v); }
    QString SposobZalatwienia() const { return GetBStr(sSposobZalatwienia); }
    void SetSposobZalatwienia(const QString &v) { SetBStr(sSposobZalatwienia, v); }
    QString Komentarz() const { return GetBStr(sKomentarz); }
    void SetKomentarz(const QString &v) { SetBStr(sKomentarz, v); }
    QString Tresc() const { return GetBStr(sTresc); }
    void SetTresc(const QString &v) { SetBStr(sTresc, v); }
    TDateTime DataSporzadzenia() const { return GetBDate(dSporzadzenia); }
    void SetDataSporzadzenia(TDateTime v) { SetBDate(dSporzadzenia, v); }
    TDateTime DataWplywu() const { return GetBDate(dWplywu); }
    void SetDataWplywu(TDateTime v) { SetBDate(dWplywu, v); }
    TDateTime DataNadania() const { return GetBDate(dNadania); }
    void SetDataNadania(TDateTime v) { SetBDate(dNadania, v); }
    TDateTime Termin() const { return GetBDate(dTermin); }
    void SetTermin(TDateTime v) { SetBDate(dTermin, v); }
    TDateTime DataZalatwienia() const { return GetBDate(dZalatwienia); }
    void SetDataZalatwienia(TDateTime v) { SetBDate(dZalatwienia, v); }
    Money Kwota() const { return GetBCurr(cKwota); }
    void SetKwota(Money v) { SetBCurr(cKwota, v); }
    Money Oplata() const { return GetBCurr(cOplata); }
    void SetOplata(Money v) { SetBCurr(cOplata, v); }
    Money Pobranie() const { return GetBCurr(cPobranie); }
    void SetPobranie(Money v) { SetBCurr(cPobranie, v); }
    bool Zalatwiona() const { return GetBBool(bZalatwiona); }
    void SetZalatwiona(bool v) { SetBBool(bZalatwiona, v); }
    void SetIncoming(bool v) { SetBBool(bPrzychodzaca, v); }
    void SetOutgoing(bool v) { SetBBool(bWychodzaca, v); }
    bool Pilna() const { return GetBBool(bPilna); }
    void SetPilna(bool v) { SetBBool(bPilna, v); }
    bool Niewazna() const { return GetBBool(bNiewazna); }
    void SetNiewazna(bool v) { SetBBool(bNiewazna, v); }
    bool Urzedowa() const { return GetBBool(bUrzedowa); }
    void SetUrzedowa(bool v) { SetBBool(bUrzedowa, v); }
    bool DoZalatwienia() const { return GetBBool(bDoZalatwienia); }
    void SetDoZalatwienia(bool v) { SetBBool(bDoZalatwienia, v); }
    bool Pozytywnie() const { return GetBBool(bPozytywnie); }
    void SetPozytywnie(bool v) { SetBBool(bPozytywnie, v); }
    bool Negatywnie() const { return GetBBool(bNegatywnie); }
    void SetNegatywnie(bool v) { SetBBool(bNegatywnie, v); }
    bool Reklamacja() const { return GetBBool(bReklamacja); }
    void SetReklamacja(bool v) { SetBBool(bReklamacja, v); }
    bool List() const { return GetBBool(bList); }
    void SetList(bool v) { SetBBool(bList, v); }
    bool Faks() const { return GetBBool(bFaks); }
    void SetFaks(bool v) { SetBBool(bFaks, v); }
    bool Email() const { return GetBBool(bEmail); }
    void SetEmail(bool v) { SetBBool(bEmail, v); }
    bool Paczka() const { return GetBBool(bPaczka); }
    void SetPaczka(bool v) { SetBBool(bPaczka, v); }
    bool Kurier() const { return GetBBool(bKurier); }
    void SetKurier(bool v) { SetBBool(bKurier, v); }
};

// "list przychodzący", "paczka wychodząca", "e-mail wewnętrzny", "inna
// przychodząca" …
QString CorrespondenceKindText(const TKorespondencja &item);
// "«–" incoming, "–»" outgoing, "––" internal.
QString CorrespondenceArrows(const TKorespondencja &item);
// "dotyczy: <b>subject</b><br><br>content" in print markup, data escaped.
QString CorrespondenceLetterBody(const TKorespondencja &item);

// What the journal module filters by (all tests must pass). Empty texts and
// zero dates do not filter. The five state boxes combine with AND: urgent,
// official, handled, to be handled and not handled yet, no channel flag.
struct TKorespondencjaFilter {
    bool Przychodzace = false, Wychodzace = false, Wewnetrzne = false;
    bool Pilne = false, Urzedowe = false, Zalatwione = false, DoZalatwienia = false, Inne = false;
    QString Numer, Kto, Tresc, Dotyczy, Grupa, Kategoria, Odpowiedzialny;
    TDateTime Od = 0, Do = 0;
};
bool CorrespondenceMatches(const TKorespondencja &item, const TKorespondencjaFilter &filter);
// Adds every item of the list passing the filter with its list description
// (without it when withTexts is off: a grid formats its own rows); the
// result is emptied first; the count.
int FilterCorrespondence(TStringsWithObjects &result, const TKorespondencjaFilter &filter, bool withTexts = true);

// The correspondence list; nullptr before the data layer started.
tVqxList *CorrespondenceList();
// The item picked by ChooseCorrespondence (the module selects it); nullptr
// when none, or when it left the list.
TKorespondencja *CurrentCorrespondence();
void SetCurrentCorrespondence(TKorespondencja *item);
// Every item's list description followed by "<hr>" to pick from; nothing
// chosen stops with "Nie wybrałeś korespondencji".
TKorespondencja *ChooseCorrespondence(const QString &caption);

// The seven dictionary text lists of the editing combos, by bare file name.
const QStringList &CorrespondenceTextListNames();

// The stream class (4173), the list of kind 28 and the seven text lists,
// made when the data layer starts; freed when it ends.
void RegisterCorrespondenceClasses();
void StartCorrespondenceLists();
void FreeCorrespondenceLists();
