/*
 * Puts a dialog's label in the place of the shell's user label: Bind remembers the label shown
 * before, and the destructor gives the place back. Both reach the shell through one shared host
 * pointer; while it is null, Bind only writes the user's name.
 */
#include "app/UserLabelBinding.h"

#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"

TUserLabelHost *&UserLabelHost()
{
    static TUserLabelHost *host = nullptr;
    return host;
}

TUserLabelBinding::~TUserLabelBinding()
{
    TUserLabelHost *host = UserLabelHost();
    if (!m_bound || !host)
        return;
    GuardedCall([&] {
        TvqxClickableLabel *shown = host->Label();
        // Restored only while this label, or none, holds the place, so a label bound later keeps
        // it.
        if (shown == m_label || !shown)
            host->Restore(m_previous);
    });
}

void TUserLabelBinding::Bind(TvqxClickableLabel *label, std::function<void()> changed)
{
    m_label = label;
    if (TUserLabelHost *host = UserLabelHost()) {
        m_previous = host->Label();
        m_bound = true;
        host->Assign(label);
        if (changed)
            label->SetOnClick([label, changed] {
                if (TUserLabelHost *now = UserLabelHost())
                    now->Choose(label);
                changed();
            });
        return;
    }
    tVqxItem *user = GetCurrentUser();
    label->SetCaption(user ? EscapeMarkup(DaneDisplayName(user->Dane)) : QStringLiteral("(brak)"));
}
