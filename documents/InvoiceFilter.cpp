// The invoices module's filter: its boxes' state turned into what a
// document must pass, and the documents of a list that pass it.
#include "documents/InvoiceFilter.h"

#include "documents/Faktura.h"
#include "documents/ModulFaktury.h"
#include "ui/LookupCombo.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLineEdit>

#include <initializer_list>

namespace {

// The bits of the boxes ticked, the first box's 1, the next one's 2, ...
int TickedBits(std::initializer_list<const QCheckBox *> boxes)
{
    int flags = 0, bit = 1;
    for (const QCheckBox *b : boxes) {
        if (b->isChecked())
            flags |= bit;
        bit <<= 1;
    }
    return flags;
}

} // namespace

TInvoiceFilter TInvoiceFilter::OfModule(const TeModulFaktury &m)
{
    TInvoiceFilter filter;
    // A hidden filter panel filters nothing.
    if (m.pFiltrJakie->isVisibleTo(&m) && m.pFiltrJakie->isEnabled()) {
        filter.m_kindFlags = TickedBits({m.cbFAktury, m.cbRachunki, m.cbProFormy, m.cbParagony, m.cbKorekty,
                                         m.cbFaWewnetrzne, m.cbFaVATmarza, m.cbFaUnijne});
        filter.m_paymentFlags = TickedBits({m.cbNieRozliczone, m.cbRozliczone, m.cbGotowkowe, m.cbPrzelewem});
    }
    TDocumentTexts &texts = filter.m_texts;
    texts.OwnFirm = m.eSprzedawca->text();
    texts.Contractor = m.eNabywca->text();
    texts.Lines = m.eTowar->text();
    texts.Number = m.eNumer->text();
    texts.Free = m.eHandlowiec->currentText();
    const TOkres period = m.belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    return filter;
}

bool TInvoiceFilter::Passes(tVqxObject *document) const
{
    const auto one = tVqxList::CreateWorkList();
    one->AddRaw(document);
    TStringsWithObjects passed;
    FilterDokumentyBack(*one, passed, m_paymentFlags, m_texts, m_kindFlags, 1, 1);
    return !passed.isEmpty();
}

TSteppedListing::TFindBack TInvoiceFilter::FindBack() const
{
    return [texts = m_texts, paymentFlags = m_paymentFlags, kindFlags = m_kindFlags](
               tVqxList &list, TStringsWithObjects &target, qsizetype end, qsizetype count) {
        return FilterDokumentyBack(list, target, paymentFlags, texts, kindFlags, end, count);
    };
}

void TInvoiceFilter::Collect(tVqxList *source, TStringsWithObjects &strings) const
{
    auto work = tVqxList::CreateWorkList();
    FilterDokumenty(source, *work, m_paymentFlags, true, nullptr, m_texts, m_kindFlags);
    strings.clear();
    strings.reserve(work->RawCount());
    // FilterDokumenty puts only documents there: each is taken as it is,
    // not tested again (which reads every one of them once more).
    for (qsizetype i = 0, count = work->RawCount(); i < count; ++i)
        if (TVqxPersistent *doc = work->RawItem(i))
            strings.append({QString(), static_cast<TCustomFaktura *>(doc)});
}
