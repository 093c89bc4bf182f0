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

#include <array>

class tVqxList;

class TKorespondencja : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    VQX_BIG_SLOTS(TKorespondencja, tVqxBigItem)
    // The big-block fields, named.
    using S = TvqxSlot<TKorespondencja>;
    static constexpr S sNumer = 1, sMiejsce = 2, sNalepkaR = 3, sUrzadNadania = 4, sDodatkowe = 5, sDotyczy = 6,
                       sGrupa = 7, sKategoria = 8, sOdpowiedzialny = 9, sNumerOdpowiedzi = 10, sSposobZalatwienia = 11,
                       sKomentarz = 12, sTresc = 13;
    static constexpr S dSporzadzenia = 1, dWplywu = 2, dNadania = 3, dTermin = 4, dZalatwienia = 5;
    static constexpr S cKwota = 1, cOplata = 2, cPobranie = 3;
    static constexpr S bZalatwiona = 1, bPrzychodzaca = 2, bWychodzaca = 3, bPilna = 6, bNiewazna = 8, bUrzedowa = 10,
                       bDoZalatwienia = 11, bPozytywnie = 12, bNegatywnie = 13, bReklamacja = 14, bList = 17,
                       bFaks = 18, bEmail = 19, bPaczka = 20, bKurier = 21;
    // The channel flags in the order of the form's choices: list, fax,
    // e-mail, parcel, courier.
    static constexpr std::array<S, 5> Channels{bList, bFaks, bEmail, bPaczka, bKurier};
    // Where older versions kept urgency (reading moves it to bPilna).
    static constexpr S bStaraPilna1 = 7, bStaraPilna2 = 9;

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

    // The cover sheet "Arkusz przewodni" (print kind ArkuszPrzewodni) and the letter for
    // a window envelope; the print engine's printed flag.
    virtual bool PrintCoverSheet();
    virtual bool PrintCorrespondenceLetter();

    bool Incoming() const { return GetBBool(bPrzychodzaca); }
    bool Outgoing() const { return GetBBool(bWychodzaca); }
    bool Internal() const { return !Incoming() && !Outgoing(); }
    // None of the channel flags: "inna".
    bool OtherChannel() const;
    QString Number() const { return GetBStr(sNumer); }
    // The fields by name (the constants above are their big-block slots).
    void SetNumber(const QString &v) { SetBStr(sNumer, v); }
    QString Place() const { return GetBStr(sMiejsce); }
    void SetPlace(const QString &v) { SetBStr(sMiejsce, v); }
    QString RegisteredLabel() const { return GetBStr(sNalepkaR); }
    void SetRegisteredLabel(const QString &v) { SetBStr(sNalepkaR, v); }
    QString PostOffice() const { return GetBStr(sUrzadNadania); }
    void SetPostOffice(const QString &v) { SetBStr(sUrzadNadania, v); }
    QString Additional() const { return GetBStr(sDodatkowe); }
    void SetAdditional(const QString &v) { SetBStr(sDodatkowe, v); }
    QString Regarding() const { return GetBStr(sDotyczy); }
    void SetRegarding(const QString &v) { SetBStr(sDotyczy, v); }
    QString Group() const { return GetBStr(sGrupa); }
    void SetGroup(const QString &v) { SetBStr(sGrupa, v); }
    QString Category() const { return GetBStr(sKategoria); }
    void SetCategory(const QString &v) { SetBStr(sKategoria, v); }
    QString Responsible() const { return GetBStr(sOdpowiedzialny); }
    void SetResponsible(const QString &v) { SetBStr(sOdpowiedzialny, v); }
    QString ReplyNumber() const { return GetBStr(sNumerOdpowiedzi); }
    void SetReplyNumber(const QString &v) { SetBStr(sNumerOdpowiedzi, v); }
    QString Resolution() const { return GetBStr(sSposobZalatwienia); }
    void SetResolution(const QString &v) { SetBStr(sSposobZalatwienia, v); }
    QString Comment() const { return GetBStr(sKomentarz); }
    void SetComment(const QString &v) { SetBStr(sKomentarz, v); }
    QString Content() const { return GetBStr(sTresc); }
    void SetContent(const QString &v) { SetBStr(sTresc, v); }
    TDateTime DrawnUpDate() const { return GetBDate(dSporzadzenia); }
    void SetDrawnUpDate(TDateTime v) { SetBDate(dSporzadzenia, v); }
    TDateTime ReceivedDate() const { return GetBDate(dWplywu); }
    void SetReceivedDate(TDateTime v) { SetBDate(dWplywu, v); }
    TDateTime SentDate() const { return GetBDate(dNadania); }
    void SetSentDate(TDateTime v) { SetBDate(dNadania, v); }
    TDateTime Deadline() const { return GetBDate(dTermin); }
    void SetDeadline(TDateTime v) { SetBDate(dTermin, v); }
    TDateTime HandledDate() const { return GetBDate(dZalatwienia); }
    void SetHandledDate(TDateTime v) { SetBDate(dZalatwienia, v); }
    Money Amount() const { return GetBCurr(cKwota); }
    void SetAmount(Money v) { SetBCurr(cKwota, v); }
    Money Fee() const { return GetBCurr(cOplata); }
    void SetFee(Money v) { SetBCurr(cOplata, v); }
    Money CodAmount() const { return GetBCurr(cPobranie); }
    void SetCodAmount(Money v) { SetBCurr(cPobranie, v); }
    bool Handled() const { return GetBBool(bZalatwiona); }
    void SetHandled(bool v) { SetBBool(bZalatwiona, v); }
    void SetIncoming(bool v) { SetBBool(bPrzychodzaca, v); }
    void SetOutgoing(bool v) { SetBBool(bWychodzaca, v); }
    bool Urgent() const { return GetBBool(bPilna); }
    void SetUrgent(bool v) { SetBBool(bPilna, v); }
    bool Void() const { return GetBBool(bNiewazna); }
    void SetVoid(bool v) { SetBBool(bNiewazna, v); }
    bool Official() const { return GetBBool(bUrzedowa); }
    void SetOfficial(bool v) { SetBBool(bUrzedowa, v); }
    bool ToHandle() const { return GetBBool(bDoZalatwienia); }
    void SetToHandle(bool v) { SetBBool(bDoZalatwienia, v); }
    bool Positive() const { return GetBBool(bPozytywnie); }
    void SetPositive(bool v) { SetBBool(bPozytywnie, v); }
    bool Negative() const { return GetBBool(bNegatywnie); }
    void SetNegative(bool v) { SetBBool(bNegatywnie, v); }
    bool Complaint() const { return GetBBool(bReklamacja); }
    void SetComplaint(bool v) { SetBBool(bReklamacja, v); }
    bool List() const { return GetBBool(bList); }
    void SetList(bool v) { SetBBool(bList, v); }
    bool ByFax() const { return GetBBool(bFaks); }
    void SetByFax(bool v) { SetBBool(bFaks, v); }
    bool Email() const { return GetBBool(bEmail); }
    void SetEmail(bool v) { SetBBool(bEmail, v); }
    bool Parcel() const { return GetBBool(bPaczka); }
    void SetParcel(bool v) { SetBBool(bPaczka, v); }
    bool Courier() const { return GetBBool(bKurier); }
    void SetCourier(bool v) { SetBBool(bKurier, v); }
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
