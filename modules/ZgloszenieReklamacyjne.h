#pragma once
// A complaint report: who complains about which goods, why, what they
// demand, where the goods are kept and by when the complaint must be
// settled; kept in the complaints list (data kind 76,
// "ZgloszeniaReklamacyjne.dat") and printed on the complaint form.
//
// s[0] number, s[1] heading, s[2] reason for the complaint, s[3] where the
// goods are stored, s[5] the complainant's demand, s[6] information on the
// deadline, s[7] the goods, s[8] quantity as text, s[9] proof of purchase;
// c[0] value; b[0] goods left in deposit, b[1] add an opinion, b[2] add a
// receipt, b[3] settled; d[0] date of acceptance (also the drawing-up date),
// d[1] date of purchase, d[2] deadline for settling. After the generic
// item's fields the complaining party's record is stored.
#include "documents/SmallDocuments.h"
#include "documents/DocumentsParts.h"

class tVqxList;

class TZgloszenieReklamacyjne : public TPartyGenericItem {
public:
    VQX_DECLARE_CLASS()
    QString OpisHtmlDoListy() const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    TDateTime GetStdData() const override { return GetDate(0); }
    // The report's dialog (EditComplaint).
    bool Edytuj() override;
    // The complaint form and its copy (DocumentsServices().PrintDocument).
    void Drukuj() override;
};

// The complaints list; nullptr before the data layer started.
tVqxList *ComplaintsList();

// The stream class (11766), the complaints list and the dialog's
// dictionaries, made when the data layer starts.
void RegisterComplaintClasses();
void StartComplaintsList();
void FreeComplaintsList();
