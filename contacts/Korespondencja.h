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
// Big item fields: s1 number, s2 place of writing, s3 postal dispatch number,
// s4 post office, s5 additional data, s6 subject, s7 group, s8 category,
// s9 responsible person, s10 number of the reply, s11 manner of handling,
// s12 comment, s13 content; d1 written, d2 received, d3 dispatched,
// d4 deadline, d5 handled; c1 amount, c2 postal fee, c3 cash on delivery;
// b1 handled, b2 incoming, b3 outgoing (neither: internal), b6 urgent,
// b8 not valid, b10 official, b11 to be handled, b12 handled positively,
// b13 handled negatively, b14 complaint, b17..b21 channel (letter, fax,
// e-mail, parcel, courier; none: other).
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
