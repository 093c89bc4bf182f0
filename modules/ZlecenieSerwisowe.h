#pragma once
// Service orders of an equipment repair shop ("Zlecenia serwisowe.dat",
// data kind 44; the archive "ArchwiumSerwisu.dat", kind 45): the client, the
// equipment, the fault, the dates, warranty and inspection data, and the
// parts and labour used, as document lines.
//
// Fields (b = the big item's blocks, indices as stored):
//   bs[1] number, bs[2] equipment name, bs[3] serial number, bs[4]
//   warrantor, bs[5] invoice number, bs[6] make, bs[7] model, bs[8] type,
//   bs[11] fault, bs[12] work to do, bs[13] remarks, bs[14] mechanic;
//   bd[1] order date, bd[2] deadline, bd[3] completion, bd[4] invoice date,
//   bd[5] payment due, bd[6] payment date, bd[7] warranty until, bd[8]
//   inspection due;
//   bc[1] equipment value, bc[2] maximum cost, bc[11] estimated cost,
//   bc[12], bc[13], bc[15] amounts of parts, labour and travel of older data
//   (turned into lines on loading), bc[16] invoice gross, bc[17] inspection
//   price;
//   bb[1] finished, bb[2] by transfer, bb[3] warranty repair, bb[4] paid,
//   bb[5] waiting for parts, bb[6] invoice issued, bb[7] faults not reported
//   may be repaired, bb[8] warranty granted, bb[9] inspection required,
//   bb[10] inspection done, bb[11] gross prices.
#include "core/Dane.h"
#include "data/GenericItems.h"

#include <QString>

#include <memory>

class tVqxList;

class TZlecenieSerwisowe;

struct serw {
    using SlotClasses = TvqxSlotClasses<TZlecenieSerwisowe>;
    // Big strings.
    static constexpr TvqxSlot<serw> sNumer = 1, sNazwa = 2, sNumerFabryczny = 3, sGwarant = 4, sNumerFaktury = 5, sMarka = 6,
                                    sModel = 7, sTyp = 8, sAwaria = 11, sWykonac = 12, sUwagi = 13, sMechanik = 14;
    // Big dates.
    static constexpr TvqxSlot<serw> dData = 1, dTermin = 2, dWykonania = 3, dFaktury = 4, dTerminPlatnosci = 5, dZaplaty = 6,
                                    dGwarancjaDo = 7, dPrzegladDo = 8;
    // Big money.
    static constexpr TvqxSlot<serw> cWartoscSprzetu = 1, cKosztMaksymalny = 2, cKosztSzacunkowy = 11, cStareCzesci = 12,
                                    cStaraRobocizna = 13, cStaryDojazd = 15, cBruttoFaktury = 16, cCenaPrzegladu = 17;
    // Big booleans.
    static constexpr TvqxSlot<serw> bZakonczone = 1, bPrzelewem = 2, bGwarancyjna = 3, bZaplacono = 4, bCzekaNaCzesci = 5,
                                    bWystawionoFakture = 6, bMoznaNieZgloszone = 7, bGwarancja = 8, bPrzeglad = 9,
                                    bWykonanoPrzeglad = 10, bCenyBrutto = 11;
};

class TZlecenieSerwisowe : public tVqxBigItem {
public:
    VQX_DECLARE_CLASS()
    VQX_BIG_SLOTS(TZlecenieSerwisowe, tVqxBigItem)
    TZlecenieSerwisowe();
    ~TZlecenieSerwisowe() override;

    TDane Klient; // the client
    // The parts and the labour lines (TTowaryItem), owned by the order.
    tVqxList &Czesci() const { return *m_czesci; }
    tVqxList &Uslugi() const { return *m_uslugi; }

    QString Number() const { return GetBStr(serw::sNumer); }
    void SetNumber(const QString &v) { SetBStr(serw::sNumer, v); }
    bool Finished() const { return GetBBool(serw::bZakonczone); }
    void SetFinished(bool v) { SetBBool(serw::bZakonczone, v); }
    QString EquipmentName() const { return GetBStr(serw::sNazwa); }
    void SetEquipmentName(const QString &v) { SetBStr(serw::sNazwa, v); }
    QString SerialNumber() const { return GetBStr(serw::sNumerFabryczny); }
    void SetSerialNumber(const QString &v) { SetBStr(serw::sNumerFabryczny, v); }
    QString Warrantor() const { return GetBStr(serw::sGwarant); }
    void SetWarrantor(const QString &v) { SetBStr(serw::sGwarant, v); }
    // The number of the invoice issued for the order.
    QString InvoiceNumber() const { return GetBStr(serw::sNumerFaktury); }
    void SetInvoiceNumber(const QString &v) { SetBStr(serw::sNumerFaktury, v); }
    QString Make() const { return GetBStr(serw::sMarka); }
    void SetMake(const QString &v) { SetBStr(serw::sMarka, v); }
    QString Model() const { return GetBStr(serw::sModel); }
    void SetModel(const QString &v) { SetBStr(serw::sModel, v); }
    QString EquipmentType() const { return GetBStr(serw::sTyp); }
    void SetEquipmentType(const QString &v) { SetBStr(serw::sTyp, v); }
    // The fault as reported.
    QString Fault() const { return GetBStr(serw::sAwaria); }
    void SetFault(const QString &v) { SetBStr(serw::sAwaria, v); }
    QString WorkToDo() const { return GetBStr(serw::sWykonac); }
    void SetWorkToDo(const QString &v) { SetBStr(serw::sWykonac, v); }
    QString Remarks() const { return GetBStr(serw::sUwagi); }
    void SetRemarks(const QString &v) { SetBStr(serw::sUwagi, v); }
    QString Mechanic() const { return GetBStr(serw::sMechanik); }
    void SetMechanic(const QString &v) { SetBStr(serw::sMechanik, v); }
    TDateTime OrderDate() const { return GetBDate(serw::dData); }
    void SetOrderDate(TDateTime v) { SetBDate(serw::dData, v); }
    TDateTime Deadline() const { return GetBDate(serw::dTermin); }
    void SetDeadline(TDateTime v) { SetBDate(serw::dTermin, v); }
    TDateTime CompletionDate() const { return GetBDate(serw::dWykonania); }
    void SetCompletionDate(TDateTime v) { SetBDate(serw::dWykonania, v); }
    TDateTime InvoiceDate() const { return GetBDate(serw::dFaktury); }
    void SetInvoiceDate(TDateTime v) { SetBDate(serw::dFaktury, v); }
    TDateTime PaymentDue() const { return GetBDate(serw::dTerminPlatnosci); }
    void SetPaymentDue(TDateTime v) { SetBDate(serw::dTerminPlatnosci, v); }
    TDateTime PaymentDate() const { return GetBDate(serw::dZaplaty); }
    void SetPaymentDate(TDateTime v) { SetBDate(serw::dZaplaty, v); }
    TDateTime WarrantyUntil() const { return GetBDate(serw::dGwarancjaDo); }
    void SetWarrantyUntil(TDateTime v) { SetBDate(serw::dGwarancjaDo, v); }
    TDateTime InspectionDue() const { return GetBDate(serw::dPrzegladDo); }
    void SetInspectionDue(TDateTime v) { SetBDate(serw::dPrzegladDo, v); }
    Money EquipmentValue() const { return GetBCurr(serw::cWartoscSprzetu); }
    void SetEquipmentValue(Money v) { SetBCurr(serw::cWartoscSprzetu, v); }
    Money MaximumCost() const { return GetBCurr(serw::cKosztMaksymalny); }
    void SetMaximumCost(Money v) { SetBCurr(serw::cKosztMaksymalny, v); }
    Money EstimatedCost() const { return GetBCurr(serw::cKosztSzacunkowy); }
    void SetEstimatedCost(Money v) { SetBCurr(serw::cKosztSzacunkowy, v); }
    // Amounts of parts, labour and travel of older data (turned into lines on
    // loading, then 0).
    Money OldPartsAmount() const { return GetBCurr(serw::cStareCzesci); }
    void SetOldPartsAmount(Money v) { SetBCurr(serw::cStareCzesci, v); }
    Money OldLabourAmount() const { return GetBCurr(serw::cStaraRobocizna); }
    void SetOldLabourAmount(Money v) { SetBCurr(serw::cStaraRobocizna, v); }
    Money OldTravelAmount() const { return GetBCurr(serw::cStaryDojazd); }
    void SetOldTravelAmount(Money v) { SetBCurr(serw::cStaryDojazd, v); }
    // The gross total of the invoice issued for the order.
    Money InvoiceGross() const { return GetBCurr(serw::cBruttoFaktury); }
    void SetInvoiceGross(Money v) { SetBCurr(serw::cBruttoFaktury, v); }
    Money InspectionPrice() const { return GetBCurr(serw::cCenaPrzegladu); }
    void SetInspectionPrice(Money v) { SetBCurr(serw::cCenaPrzegladu, v); }
    // Paid by bank transfer.
    bool ByTransfer() const { return GetBBool(serw::bPrzelewem); }
    void SetByTransfer(bool v) { SetBBool(serw::bPrzelewem, v); }
    bool WarrantyRepair() const { return GetBBool(serw::bGwarancyjna); }
    void SetWarrantyRepair(bool v) { SetBBool(serw::bGwarancyjna, v); }
    bool Paid() const { return GetBBool(serw::bZaplacono); }
    void SetPaid(bool v) { SetBBool(serw::bZaplacono, v); }
    bool WaitingForParts() const { return GetBBool(serw::bCzekaNaCzesci); }
    void SetWaitingForParts(bool v) { SetBBool(serw::bCzekaNaCzesci, v); }
    bool Invoiced() const { return GetBBool(serw::bWystawionoFakture); }
    void SetInvoiced(bool v) { SetBBool(serw::bWystawionoFakture, v); }
    // Faults not reported may be repaired.
    bool UnreportedAllowed() const { return GetBBool(serw::bMoznaNieZgloszone); }
    void SetUnreportedAllowed(bool v) { SetBBool(serw::bMoznaNieZgloszone, v); }
    bool WarrantyGranted() const { return GetBBool(serw::bGwarancja); }
    void SetWarrantyGranted(bool v) { SetBBool(serw::bGwarancja, v); }
    bool InspectionRequired() const { return GetBBool(serw::bPrzeglad); }
    void SetInspectionRequired(bool v) { SetBBool(serw::bPrzeglad, v); }
    bool InspectionDone() const { return GetBBool(serw::bWykonanoPrzeglad); }
    void SetInspectionDone(bool v) { SetBBool(serw::bWykonanoPrzeglad, v); }
    bool GrossPrices() const { return GetBBool(serw::bCenyBrutto); }
    void SetGrossPrices(bool v) { SetBBool(serw::bCenyBrutto, v); }

    void LoadFromStream(tVqxStream &stream) override;
    void SaveToStream(tVqxStream &stream) const override;
    QString ExportRow(QChar separator) const override;
    void GetStdDane(TvqxStdDane &dane) const override;
    QString GetKrotkaNazwa() const override;
    QString OpisHtmlDoListy() const override;
    void SetSgRow(TRowWriter &row, TGridSums &sums) const override;
    // The order dialog (EditServiceOrder); true on OK.
    bool Edytuj() override;
    // The receipt (PrintReceipt).
    void Drukuj() override;
    void FillStdPola(QStringList &strings) const override;
    // The big item's fields and, from another order, its client; no lines.
    void CopyDataFrom(const tVqxObject *other) override;

    Money PartsNet() const;
    Money LabourNet() const;
    Money NetTotal() const;
    Money GrossTotal() const;
    // The printouts; true when printed. The warranty card and the invitation
    // refuse an order without what they print (RaiseError).
    bool PrintReceipt() const;
    bool PrintDossier() const;
    bool PrintWarrantyCard() const;
    bool PrintInspectionReminder() const;
    // The sales document for a finished order (refusals by RaiseError); true
    // when one was issued, the order then records it.
    bool IssueSalesDocument();
    // Name, type, make, model and serial number, CR LF between them.
    QString EquipmentText() const;

private:
    std::unique_ptr<tVqxList> m_czesci, m_uslugi, m_rez1, m_rez2;
};

// The dictionary lists of the order dialog's combo boxes (bare file names,
// for Services().TextListEntries).
inline constexpr const char16_t *kSerwisMechanicy = u"Serwis-Mechanicy.dat";
inline constexpr const char16_t *kSerwisMarki = u"Serwis-Sprzet-Marki.dat";
inline constexpr const char16_t *kSerwisModele = u"Serwis-Sprzet-Modele.dat";
inline constexpr const char16_t *kSerwisTypy = u"Serwis-Sprzet-Typy.dat";
inline constexpr const char16_t *kSerwisNazwy = u"Serwis-Sprzet-Nazwy.dat";
inline constexpr const char16_t *kSerwisGwaranci = u"Serwis-Gwaranci.dat";
inline constexpr const char16_t *kSerwisAwarie = u"Serwis-Awarie.dat";

// The main list and the archive; nullptr before the data layer started.
tVqxList *ServiceOrdersList();
tVqxList *ServiceArchiveList();
// The same, else "Ta część programu jest niedostępna: …".
tVqxList &ServiceOrdersListOrError();
tVqxList &ServiceArchiveListOrError();

// What the order search asks; empty texts and 0 dates test nothing.
struct TServiceOrderFilter {
    bool OnlyInProgress = false;
    bool OnlyUnpaid = false;
    bool IncludeArchive = false;
    QString Number, Warrantor, Equipment, Client;
    TDateTime From = 0, To = 0;
    bool OnlyWithWarranty = false;
};
bool MatchServiceOrder(const TZlecenieSerwisowe &order, const TServiceOrderFilter &filter);
// Empties target (a work list, items not owned) and adds the matching orders
// of the main list and, when asked, of the archive; their number.
qsizetype FilterServiceOrders(tVqxList &target, const TServiceOrderFilter &filter);

// The module's commands on one order; each asks what the module asks, raises
// its refusals and returns true when something changed.
//
// A new order through the dialog (asks the right to add); true on OK.
bool NewServiceOrder();
// The dialog on the order (asks the right to change); true on OK.
bool EditServiceOrder(TZlecenieSerwisowe *order);
// A new order from the order's fields and client: the first free number of
// the scheme (the counter unmoved), unfinished, unpaid, without invoice data
// or lines; edited as an existing order and added to the main list on OK.
bool CloneServiceOrder(TZlecenieSerwisowe *order);
// Refuses an archived order; asks (default "Nie") and removes the order from
// the main list (asks the right to delete).
bool DeleteServiceOrder(TZlecenieSerwisowe *order);
// Finished or waiting for parts: refused; asks, then finished today.
bool FinishServiceOrder(TZlecenieSerwisowe *order);
// The module's invoice command: refusals, then IssueSalesDocument.
bool InvoiceServiceOrder(TZlecenieSerwisowe *order);
// Whether the order is in the archive list.
bool IsArchivedServiceOrder(const TZlecenieSerwisowe *order);
// One order to the archive or back (asks first): both lists committed
// together, so that the order is in the one or in the other, never in both.
bool MoveServiceOrderToArchive(TZlecenieSerwisowe *order);
bool MoveServiceOrderToMain(TZlecenieSerwisowe *order);

// Moves the finished orders dated at least 90 days before today from main
// to archive (order kept; the emptied places packed out); their count. Saves
// nothing: the bulk command's core.
qsizetype MoveOldServiceOrders(tVqxList &main, tVqxList &archive, TDateTime today);
// The bulk command: asks, relocks both lists, moves, commits both together
// (a commit that cannot be made puts the moved orders back), reports
// "Zakończyłem przenoszenie." with the counts. The count moved.
qsizetype ArchiveOldServiceOrders();

// The lists, the dictionary lists and the printout templates (missing ones
// written into the program folder); and the lists freed.
void StartServiceOrders();
void FreeServiceOrders();
// Registers the stream class and the start of the lists with the data layer.
void RegisterZlecenieSerwisowe();
