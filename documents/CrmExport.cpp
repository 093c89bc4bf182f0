#include "documents/CrmExport.h"

#include "core/Dates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "documents/DocumentsParts.h"
#include "documents/Faktura.h"
#include "ui/InputBoxes.h"
#include "ui/VqxGrid.h"

int ZapiszFakturyDoCRM(TVqxGrid *grid)
{
    // Fixed rows (titles, totals at the top) and the footer hold no document.
    QList<tVqxObject *> objects;
    if (grid)
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            objects.append(grid->RowObject(row));
    return ZapiszFakturyDoCRM(objects);
}

int ZapiszFakturyDoCRM(const QList<tVqxObject *> &objects)
{
    auto &addEntry = DocumentsServices().AddCrmEntry;
    if (!addEntry.IsRegistered())
        RaiseServiceUnavailable(addEntry.Description());
    TvqxInputBoxResult answer;
    InputBoxMulti(QStringLiteral("Zapisz faktury do CRM"), QStringLiteral("Nazwa sprawy"), QString(),
                  QStringLiteral("Uwagi"), QString(), QStringLiteral("Handlowiec"), QString(), QStringLiteral("Data"),
                  Today(), QString(), Money(), QStringLiteral(u"odnotuj kwotę do zapłaty"), false,
                  QStringLiteral(u"oznacz jako WAŻNE"), false, QString(), false, answer);
    int count = 0;
    if (answer.OK) {
        for (tVqxObject *object : objects) {
            auto *f = dynamic_cast<TFaktura *>(object);
            if (!f)
                continue;
            // A currency document without a rate has no złoty amount: its entry
            // carries none (its description names the currency's).
            const Money amount = f->LacksExchangeRate() ? Money()
                                 : answer.Bool1       ? f->GetRemaining()
                                                      : f->GetGrossTotal();
            addEntry(answer.Text1, answer.Text3, HtmlToText(f->OpisHtmlDoListy()), answer.Text2, f->Number(),
                     f->DaneKontrahenta, answer.Bool2, answer.Data, amount);
            ++count;
        }
    }
    UiHooks().MessageDialog(QStringLiteral(u"Ilość wpisów dodanych do CRM: ") + QString::number(count));
    return count;
}
