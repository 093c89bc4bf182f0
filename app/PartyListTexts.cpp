/*
 * Builds chooser entries from the party items of a list and loads them into list boxes and combo
 * boxes. FillControlFromList() picks the text form from the control's class, gets the entries
 * through PartiesToStringsSimple() and PartiesToStrings(), adds them and selects one by its
 * object. The entries carry raw pointers to the list's items, so they are valid only while those
 * items live. The group, swap and print-markup functions stand on their own.
 */
#include "app/PartyListTexts.h"

#include "core/Dane.h"
#include "core/Format.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlComboBox.h"
#include "ui/HtmlListBox.h"

#include <QComboBox>
#include <QVariant>

#include <utility>

namespace {

QString shortName(const TDane &d)
{
    if (!d.Nazwa.isEmpty())
        return d.Nazwa;
    if (!d.Firma.isEmpty())
        return d.Firma;
    return d.Imie + QLatin1Char(' ') + d.Nazwisko;
}

QString entryText(const tVqxItem &item, bool withAccount, bool shortNames, bool oneLine)
{
    const TDane &d = item.Dane;
    // Only the short name is escaped here, as OpisHtmlDoListy() already gives markup. The account
    // joins before the one-line step, so its line break becomes a separator too: name ABC, account
    // 12 and branch X end as "ABC, konto 12 (X)".
    QString text = shortNames ? EscapeMarkup(shortName(d)) : item.OpisHtmlDoListy();
    if (withAccount && !d.Konto.isEmpty())
        text += Format(u"<br>konto %s (%s)",
                       {EscapeMarkup(d.Konto), EscapeMarkup(Services().BankBranchName(d.Konto))});
    if (oneLine) {
        text = HtmlToText(text).trimmed();
        // The pair goes before the single characters, or one CR LF break would turn into two
        // separators.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
        text.replace(QLatin1Char('\r'), QStringLiteral(", "));
        text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    }
    return text;
}

// Where the objects of a plain combo box's entries are kept (the program's
// own combo boxes keep theirs there too).
constexpr int kComboObjectRole = Qt::UserRole + 1;

int comboIndexOfObject(const QComboBox &combo, const tVqxObject *object)
{
    // Matches by address, not by text, so two parties with the same text stay apart.
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i, kComboObjectRole).value<void *>() == object)
            return i;
    return -1;
}

// Suspends a control's painting while it is filled.
class TUpdatesSuspended {
public:
    explicit TUpdatesSuspended(QWidget *w) : m_widget(w), m_was(w->updatesEnabled()) { w->setUpdatesEnabled(false); }
    // Runs on an exception as well, and puts back the earlier state, so a control that was already
    // suspended stays so.
    ~TUpdatesSuspended() { m_widget->setUpdatesEnabled(m_was); }
    TUpdatesSuspended(const TUpdatesSuspended &) = delete;
    TUpdatesSuspended &operator=(const TUpdatesSuspended &) = delete;

private:
    QWidget *m_widget;
    bool m_was;
};

// The party the chooser selects: the current user or contractor of those
// lists, the first party of any other list.
const tVqxObject *entryToSelect(tVqxList *list, const TStringsWithObjects &entries)
{
    if (list == UsersList() || list == ContractorsList())
        return dynamic_cast<tVqxItem *>(list->GetCurrent());
    return entries.isEmpty() ? nullptr : entries.first().Object;
}

} // namespace

int PartiesToStrings(tVqxList *list, TStringsWithObjects &strings, bool clear, bool withAccount, bool shortNames,
                     bool oneLine, const QString &group, bool filterByGroup)
{
    if (clear)
        strings.clear();
    int defaultIndex = -1;
    if (!list)
        return defaultIndex;
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *item = dynamic_cast<tVqxItem *>(list->GetItem(i));
        if (!item)
            continue;
        if (filterByGroup && !TextContains(group, item->Group()))
            continue;
        strings.append({entryText(*item, withAccount, shortNames, oneLine), item});
        // The position counts entries already in strings and leaves out skipped items: with two
        // kept entries, a default party appended second gives 3. A later default party overrides
        // an earlier one.
        if (item->Domyslny)
            defaultIndex = int(strings.size() - 1);
    }
    return defaultIndex;
}

int PartiesToStringsSimple(tVqxList *list, TStringsWithObjects &strings, bool clear, bool withAccount,
                           bool shortNames, bool oneLine)
{
    // The group is ignored with the filter off; with it on, an empty group would match nothing.
    return PartiesToStrings(list, strings, clear, withAccount, shortNames, oneLine, QString(), false);
}

void CollectPartyGroups(tVqxList *list, QStringList &strings, bool clear)
{
    if (clear)
        strings.clear();
    if (!list)
        return;
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        const auto *item = dynamic_cast<const tVqxItem *>(list->GetItem(i));
        if (!item)
            continue;
        const QString group = item->Group();
        // The first spelling wins: after "Firma", a "FIRMA" is not added. An empty group text is
        // not left out, so it can become an entry.
        if (IndexOfTextInStrings(strings, group) < 0)
            strings.append(group);
    }
}

void SwapDane(TDane &a, TDane &b) { std::swap(a, b); }

QString DrawDaneTextMarkup(const TDane &dane, bool showId, bool invoiceFont)
{
    // The switches are positional bools, so a swapped pair would still compile; keep the names
    // beside the fixed ones.
    return FormatDaneHtml(dane, showId, invoiceFont, /*showCar*/ true, /*showMobile*/ false,
                          /*showContacts*/ false, /*showAccount*/ true, /*foreign*/ false);
}

void FillControlFromList(QWidget *control, tVqxList *list, bool clear)
{
    auto *listBox = qobject_cast<TvqxCustomListBox *>(control);
    auto *combo = qobject_cast<QComboBox *>(control);
    // Also the way out for a null control, since qobject_cast gives null for it; below, at least
    // one of the two pointers is set.
    if (!listBox && !combo)
        return;
    auto *htmlCombo = qobject_cast<TvqxHTMLComboBox *>(control);
    const bool checkList = qobject_cast<TvqxHtmlCheckListBox *>(control) != nullptr;
    // Lists and combo boxes that draw markup get the full description; the
    // plain ones one line of plain text, the lookup combo the short names.
    const bool markup = htmlCombo || checkList || qobject_cast<TvqxHTMListbox *>(control) ||
                        qobject_cast<TvqxHTMSimplelistbox *>(control);
    // Tested by class name, so renaming that class would silently make the lookup combo be filled
    // as a plain one.
    const bool lookupCombo = control->inherits("TvqxLuCombo");

    TUpdatesSuspended suspended(control);
    if (clear) {
        if (listBox)
            listBox->Clear();
        else
            combo->clear();
    }
    TStringsWithObjects entries;
    PartiesToStringsSimple(list, entries, true, checkList, lookupCombo, lookupCombo || !markup);

    // The entry is found by its party, so entries already in the control
    // (clear off) or a sorted control cannot shift the choice to another party.
    const tVqxObject *chosen = entryToSelect(list, entries);
    if (listBox) {
        for (const TStringWithObject &e : entries)
            listBox->Add(e.Text, e.Object);
        listBox->SetItemIndex(chosen ? listBox->IndexOfObject(chosen) : -1);
    } else if (htmlCombo) {
        for (const TStringWithObject &e : entries)
            htmlCombo->AddItem(e.Text, e.Object);
        htmlCombo->SetItemIndex(chosen ? htmlCombo->IndexOfObject(chosen) : -1);
    } else {
        for (const TStringWithObject &e : entries) {
            combo->addItem(e.Text);
            combo->setItemData(combo->count() - 1, QVariant::fromValue(static_cast<void *>(e.Object)),
                               kComboObjectRole);
        }
        // Set even for -1, because Qt selects the first item by itself when an empty combo box is
        // filled.
        combo->setCurrentIndex(chosen ? comboIndexOfObject(*combo, chosen) : -1);
    }
}
