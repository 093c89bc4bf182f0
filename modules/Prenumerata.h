#pragma once
// Press subscriptions: the periodicals a firm sends out ("Prenumerata.dat",
// data kind 32) and, under each, its subscribers with the issues still due.
//
// A periodical: s[0] name, s[1] ISSN, s[2] description, s[3] picture file,
// s[4] frequency (text), i[0] number of the last issue, d[0] date of the
// last issue, d[1] date of the next issue, b[0] active. It owns four
// sub-lists, stored after the generic item's fields as nested list bodies:
// the first holds its subscribers, the second its product line (one service
// line), the other two stay empty but are kept as read.
//
// A subscriber: s[2] remarks, i[0] number of the last issue sent, i[1] the
// issue up to which the subscription runs, d[0] date of the last issue sent,
// b[0] active. After the generic item's fields it stores its party record
// and three sub-lists (empty ones are made only when something asks).
#include "core/Dane.h"
#include "data/GenericItems.h"
#include "data/VqxList.h"

#include <array>
#include <memory>

class TTowarUsluga;

class TPrenumerata : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int ListCount = 4;
    TPrenumerata();
    ~TPrenumerata() override;

    tVqxList &Prenumeratorzy() const { return *m_lists[0]; }
    // The second sub-list: the periodical's product line.
    tVqxList &Produkty() const { return *m_lists[1]; }
    tVqxList &SubList(int index) const { return *m_lists[size_t(index)]; }
    // The product line, nullptr when there is none.
    TTowarUsluga *Produkt() const;
    // Puts the line in place of the one there (the periodical takes it).
    void SetProdukt(std::unique_ptr<TTowarUsluga> line);

    QString Name() const { return GetStr(0); }
    void SetName(const QString &v) { SetStr(0, v); }
    QString Issn() const { return GetStr(1); }
    void SetIssn(const QString &v) { SetStr(1, v); }
    QString Description() const { return GetStr(2); }
    void SetDescription(const QString &v) { SetStr(2, v); }
    QString PictureFile() const { return GetStr(3); }
    void SetPictureFile(const QString &v) { SetStr(3, v); }
    // How often it comes out, as text.
    QString Frequency() const { return GetStr(4); }
    void SetFrequency(const QString &v) { SetStr(4, v); }
    qint32 LastIssue() const { return GetInt(0); }
    void SetLastIssue(qint32 v) { SetInt(0, v); }
    TDateTime LastIssueDate() const { return GetDate(0); }
    void SetLastIssueDate(TDateTime v) { SetDate(0, v); }
    TDateTime NextIssueDate() const { return GetDate(1); }
    void SetNextIssueDate(TDateTime v) { SetDate(1, v); }
    bool IsActive() const { return GetBool(0); }
    void SetIsActive(bool v) { SetBool(0, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    // The periodical's dialog; true on OK.
    bool Edytuj() override;

private:
    std::array<std::unique_ptr<tVqxList>, ListCount> m_lists;
};

class TPrenumerator : public TvqxGenericItem {
public:
    VQX_DECLARE_CLASS()
    static constexpr int ListCount = 3;
    TPrenumerator();
    ~TPrenumerator() override;

    TDane Dane; // the subscriber

    QString Remarks() const { return GetStr(2); }
    void SetRemarks(const QString &v) { SetStr(2, v); }
    // The number of the last issue sent.
    qint32 LastIssueSent() const { return GetInt(0); }
    void SetLastIssueSent(qint32 v) { SetInt(0, v); }
    // The issue up to which the subscription runs.
    qint32 UpToIssue() const { return GetInt(1); }
    void SetUpToIssue(qint32 v) { SetInt(1, v); }
    // The issues still to send: the issue the subscription runs to less the
    // last one sent (in 64 bits: the difference of two stored 32-bit numbers
    // may pass the range of either).
    qint64 IssuesLeft() const { return qint64(UpToIssue()) - LastIssueSent(); }
    // The date of the last issue sent.
    TDateTime LastSentDate() const { return GetDate(0); }
    void SetLastSentDate(TDateTime v) { SetDate(0, v); }
    bool IsActive() const { return GetBool(0); }
    void SetIsActive(bool v) { SetBool(0, v); }
    // Sub-list 0..2, made on first use.
    tVqxList &SubList(int index) const { return *m_lists[size_t(index)]; }
    tVqxList *SubListIfMade(int index) const { return m_lists[size_t(index)].IfMade(); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    // The party's name.
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    // The subscriber's dialog; true on OK.
    bool Edytuj() override;

private:
    std::array<TVqxSubList, ListCount> m_lists;
};

// The periodicals' list; nullptr before the data layer started.
tVqxList *PrenumerataList();
// The same, else "Ta część programu jest niedostępna: …".
tVqxList &PrenumerataListOrError();

// The stream classes (20773 and 20772), the list of kind 32 made when the
// data layer starts, and module 225.
void RegisterPrenumerataClasses();
void StartPrenumerata();
void FreePrenumerata();
void RegisterPrenumerata();
