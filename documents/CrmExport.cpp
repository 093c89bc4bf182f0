#include "documents/CrmExport.h"

#include "core/Dates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "app/GridExport.h"
#include "ui/InputBoxes.h"
#include "ui/StepWork.h"
#include "ui/VqxGrid.h"

#include <vector>

namespace {

// An entry made ready: its texts and amount worked out, not added yet.
struct TCrmNote {
    QString Description;
    QString Number;
    TSharedDane Party;
    Money Amount;
};

// The service there and the case asked; false after Cancel.
bool AskCrmCase(TvqxInputBoxResult &answer)
{
    if (!DocumentsServices().AddCrmEntry.IsRegistered())
        RaiseServiceUnavailable(DocumentsServices().AddCrmEntry.Description());
    InputBoxMulti(QStringLiteral("Zapisz faktury do CRM"), QStringLiteral("Nazwa sprawy"), QString(),
                  QStringLiteral("Uwagi"), QString(), QStringLiteral("Handlowiec"), QString(), QStringLiteral("Data"),
                  Today(), QString(), Money(), QStringLiteral(u"odnotuj kwotę do zapłaty"), false,
                  QStringLiteral(u"oznacz jako WAŻNE"), false, QString(), false, answer);
    return answer.OK;
}

void AddNoteOf(const tVqxObject *object, const TvqxInputBoxResult &answer, std::vector<TCrmNote> &notes)
{
    const auto *f = dynamic_cast<const TFaktura *>(object);
    if (!f)
        return;
    // A currency document without a rate has no złoty amount: its entry
    // carries none (its description names the currency's).
    const Money amount = f->LacksExchangeRate() ? Money() : answer.Bool1 ? f->GetRemaining() : f->GetGrossTotal();
    notes.push_back({HtmlToText(f->OpisHtmlDoListy()), f->Number(), f->DaneKontrahenta, amount});
}

// The entries made ready in steps added at once, so that a stop adds none;
// told how many.
int AddCrmNotes(const std::vector<TCrmNote> &notes, const TvqxInputBoxResult &answer)
{
    auto &addEntry = DocumentsServices().AddCrmEntry;
    for (const TCrmNote &note : notes)
        addEntry(answer.Text1, answer.Text3, note.Description, answer.Text2, note.Number, note.Party, answer.Bool2,
                 answer.Data, note.Amount);
    const int count = int(notes.size());
    UiHooks().MessageDialog(QStringLiteral(u"Ilość wpisów dodanych do CRM: ") + QString::number(count));
    return count;
}

const QString PreparingCrmNotes = QStringLiteral(u"Przygotowuję wpisy CRM");

} // namespace

int ZapiszFakturyDoCRM(TVqxGrid *grid)
{
    TvqxInputBoxResult answer;
    if (!AskCrmCase(answer))
        return AddCrmNotes({}, answer);
    std::vector<TCrmNote> notes;
    // Fixed rows (titles, totals at the top) and the footer hold no document.
    if (grid)
        ForGridRowsInSteps(*grid, PreparingCrmNotes, [&](const TVqxGrid &g, int row) {
            if (row >= g.FixedRows())
                AddNoteOf(g.RowObject(row), answer, notes);
        });
    return AddCrmNotes(notes, answer);
}

int ZapiszFakturyDoCRM(const QList<tVqxObject *> &objects)
{
    TvqxInputBoxResult answer;
    if (!AskCrmCase(answer))
        return AddCrmNotes({}, answer);
    std::vector<TCrmNote> notes;
    ForEachInSteps(objects.size(), PreparingCrmNotes, [&](qsizetype i) { AddNoteOf(objects[i], answer, notes); });
    return AddCrmNotes(notes, answer);
}
