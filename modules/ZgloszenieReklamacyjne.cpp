/*
 * Keeps the one shared list of complaints and ties the complaint type into stream loading,
 * document numbering and printing. Starting registers the class before it creates the list, and
 * freeing drops the dialog's text lists before the list itself. Drukuj goes through the documents'
 * service, and the handler registered here casts the object back to a complaint to print its form.
 */
#include "modules/ZgloszenieReklamacyjne.h"
#include "documents/FakturaPrintout.h"
#include "modules/ZgloszeniePrint.h"

#include "core/DateTimeFormat.h"
#include "core/Options.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "data/DocumentNumbers.h"
#include "data/ClassRegistry.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "modules/NoweZgloszenieReklamacyjne.h"

#include <memory>

VQX_DEFINE_CLASS(TZgloszenieReklamacyjne, TPartyGenericItem)

namespace {

// The pointer is null until StartComplaintsList fills it, and null again after FreeComplaintsList.
std::unique_ptr<tVqxList> &complaints()
{
    static std::unique_ptr<tVqxList> list;
    return list;
}

} // namespace

QString TZgloszenieReklamacyjne::OpisHtmlDoListy() const
{
    return Format(u"Zgłoszenie reklamacyjne %s z %s<br>%s<br>%s",
                  {EscapeMarkup(Number()), FormatDateShort(AcceptedDate()), EscapeMarkup(Goods()),
                   DaneShortHtml(Dane)});
}

void TZgloszenieReklamacyjne::GetStdDane(TvqxStdDane &dane) const
{
    dane = TvqxStdDane();
    dane.Dane = Dane;
    dane.Data = AcceptedDate();
    dane.Tytul = Goods();
    dane.Numer = Number();
    dane.Kwota = GoodsValue();
    dane.Dokument = QStringLiteral(u"Zgłoszenie reklamacyjne");
    dane.Znacznik = Settled() ? 1 : 0;
}

bool TZgloszenieReklamacyjne::Edytuj() { return EditComplaint(this); }

void TZgloszenieReklamacyjne::Drukuj() { DocumentsServices().PrintDocument(this); }

tVqxList *ComplaintsList() { return complaints().get(); }

void RegisterComplaintClasses()
{
    RegisterStreamClass(TZgloszenieReklamacyjne::Class, 11766);
    // The standard printout of a complaint is its form (the documents'
    // printing hands every object outside the invoice family to its own).
    RegisterOtherPrintout(QStringLiteral("zgłoszenie reklamacyjne"), [](tVqxObject *document, bool &printed) {
        auto *complaint = dynamic_cast<TZgloszenieReklamacyjne *>(document);
        if (complaint)
            printed = PrintZgloszenieReklamacyjne(*complaint);
        // The return value tells only whether the object was a complaint; the result of printing
        // travels separately in printed.
        return complaint != nullptr;
    });
}

void StartComplaintsList()
{
    RegisterComplaintClasses();
    // A repeated start keeps the existing list, because replacing it would destroy the complaints
    // already held.
    if (!complaints())
        complaints() = tVqxList::CreateForKind(76);
    RegisterKindNumbering(76, &TOpcje::NumerZgloszenieReklamacyjne);
    StartComplaintTextLists();
}

void FreeComplaintsList()
{
    FreeComplaintTextLists();
    complaints().reset();
}
