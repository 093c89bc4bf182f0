/*
 * Composes a document number from the typed sequence number and a numbering scheme, and tests it
 * against the documents of a list. SetScheme keeps both pointers without owning them and proposes
 * the next number; from then on an edit of the box runs eNumerChange, which writes the composed
 * text into the label. Number reads that caption back, so CheckedNumber has to pass before the
 * text is used. Sprawdz and lbNumerClick look for a clash and can move the box to a free number.
 * The scheme's own counter changes only in Commit.
 */
#include "documents/PanelNumer.h"

#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/NumberPatterns.h"
#include "core/NumerFaktury.h"
#include "core/Options.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/GenericItems.h"
#include "documents/Faktura.h"
#include "documents/SchemeNumbers.h"
#include "documents/WizardPanels.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/SlotGuard.h"

#include <algorithm>
#include <limits>

namespace {

TePanelNumer *CurrentNumer() { return CurrentPanel(&TWizardPanels::Numer); }

// The document of the list with the number. A document's number is its
// s[0]: read directly, without the summary that FindDocumentByNumber makes
// (totals included) for every entry; other entries go the general way.
TvqxGenericItem *FindByNumber(tVqxList *list, const QString &number)
{
    if (!list)
        return nullptr;
    // RawCount is tested again at each step, so an index beyond the raw entries is never read. One
    // entry that is no TCustomFaktura is enough to repeat a failed search over the whole list the
    // general way.
    const qsizetype n = list->Count();
    bool others = false;
    for (qsizetype i = 0; i < n && i < list->RawCount(); ++i) {
        auto *document = dynamic_cast<TCustomFaktura *>(list->RawItem(i));
        if (!document)
            others = true;
        else if (TextEquals(document->Number(), number))
            return document;
    }
    return others ? FindDocumentByNumber(list, number, false) : nullptr;
}

} // namespace

TePanelNumer::TePanelNumer(QWidget *parent) : TVqxForm(parent)
{
    eNumer = new TvqxNumberEdit(this);
    eNumer->setObjectName(QStringLiteral("eNumer"));
    eNumer->SetDisplayFormat(QStringLiteral("0"));
    eNumer->setFixedWidth(70);
    eNumer->SetFieldName(QStringLiteral("Numer dokumentu"));
    SetAlign(eNumer, alLeft);
    lbNumer = new TvqxClickableLabel(this);
    lbNumer->setObjectName(QStringLiteral("lbNumer"));
    SetAlign(lbNumer, alClient);
    lbNumer->SetOnClick([this] { lbNumerClick(); });
    // Until SetScheme gives a scheme, eNumerChange returns at once and composes nothing.
    ConnectGuarded(eNumer, &QLineEdit::textChanged, this, [this] { eNumerChange(); });
}

void TePanelNumer::SetScheme(TNumerFaktury *scheme, tVqxList *owner)
{
    m_scheme = scheme;
    m_owner = owner;
    // A scheme never used (-1) starts at 1, as its first free number does. A
    // counter at the end of the range (a settings file written elsewhere)
    // shows a number the check refuses, never one wrapped around.
    const qint64 next = scheme ? (scheme->Numer < 0 ? 1 : qint64(scheme->Numer) + 1) : 0;
    eNumer->SetInteger(int(std::min<qint64>(next, std::numeric_limits<int>::max())));
    // Called directly as well: when the new scheme proposes the number already in the box, the
    // text does not change, no signal comes, and the label would keep the old scheme's number.
    eNumerChange();
}

QString TePanelNumer::Number() const { return lbNumer->Caption(); }

void TePanelNumer::eNumerChange()
{
    if (!m_scheme)
        return;
    // A number the scheme cannot take composes no number (OK names it with
    // the range), never one wrapped into another.
    const std::optional<int> entered = SchemeNumberOf(*eNumer);
    if (!entered) {
        lbNumer->SetCaption(QString());
        lbNumer->SetGlyph(b_Uwaga);
        const QString refusal = eNumer->Refusal();
        lbNumer->setToolTip(!refusal.isEmpty() ? refusal
                                               : Format(u"Numer dokumentu może wynosić od %s do %s",
                                                        {GroupThousands(QString::number(kFirstSchemeNumber)),
                                                         GroupThousands(QString::number(kLastSchemeNumber))}));
        return;
    }
    // Works on a copy, so typing never moves the scheme's counter: with the counter at 41 and 57
    // typed, the label is composed for 57 while the scheme holds 41 until Commit.
    TNumerFaktury number = *m_scheme;
    number.Numer = *entered;
    lbNumer->SetCaption(NumerFakturyToText(number));
    lbNumer->SetGlyph(b_Help);
    lbNumer->setToolTip(QStringLiteral(u"Kliknij aby sprawdzić dostępność tego numeru"));
}

int TePanelNumer::CheckedNumber() const { return CheckedSchemeNumber(*eNumer); }

void TePanelNumer::Sprawdz()
{
    // Raises on a number the scheme cannot take, whose empty caption would otherwise be looked up
    // in the list.
    CheckedNumber();
    TvqxGenericItem *found = FindByNumber(m_owner, Number());
    if (!found)
        return;
    if (UstawPierwszyWolnyNumer()) {
        // The accepted number goes through the whole check again; the recursion ends when it is
        // free or the user declines an offer.
        Sprawdz();
        return;
    }
    RaiseError(QStringLiteral(u"Dokument o tym numerze już istnieje!\r\n") + found->OpisHtmlDoListy());
}

bool TePanelNumer::UstawPierwszyWolnyNumer()
{
    if (!m_scheme || !m_owner)
        return false;
    int number = 0;
    QString text;
    NextDocumentNumberEx(*m_scheme, m_owner, number, text);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Najbliższy wolny kolejny numer dokumentu to: ") +
                                 QString::number(number) + QStringLiteral(u". Czy ustawić taki numer?\r\n") +
                                 QStringLiteral(u"Pełny numer będzie wyglądać tak: \r\n") + text))
        return false;
    eNumer->SetInteger(number);
    eNumerChange();
    // Has to follow eNumerChange, which sets the glyph back to b_Help.
    lbNumer->SetGlyph(b_OKgreen);
    return true;
}

void TePanelNumer::lbNumerClick()
{
    CheckedNumber();
    if (TvqxGenericItem *found = FindByNumber(m_owner, Number())) {
        // Set before the offer, so the warning stays when the user declines; an accepted offer
        // replaces both glyph and hint. Unlike in Sprawdz, a declined offer raises no error.
        lbNumer->SetGlyph(b_Uwaga);
        lbNumer->setToolTip(QStringLiteral(u"Dokument o tym numerze już istnieje!\r\n") + found->OpisHtmlDoListy());
        UstawPierwszyWolnyNumer();
        return;
    }
    lbNumer->SetGlyph(b_OKgreen);
    lbNumer->setToolTip(Number());
}

void TePanelNumer::Commit()
{
    if (!m_scheme)
        return;
    // A refused number raises before the assignment, so neither the counter nor the saved options
    // change. Storing 57 makes the next SetScheme propose 58.
    m_scheme->Numer = CheckedNumber();
    SaveOptions();
}

TePanelNumer *PanelNumerCreate(QWidget *host, TNumerFaktury *scheme, tVqxList *owner)
{
    TePanelNumer *panel = CreatePanel(host, &TWizardPanels::Numer);
    if (!panel)
        return nullptr;
    panel->SetScheme(scheme, owner);
    return panel;
}

void PanelNumerSetScheme(TNumerFaktury *scheme, tVqxList *owner)
{
    if (TePanelNumer *p = CurrentNumer())
        p->SetScheme(scheme, owner);
}

void PanelNumerSprawdz()
{
    if (TePanelNumer *p = CurrentNumer())
        p->Sprawdz();
}

void PanelNumerGetNumer(QString &text)
{
    if (TePanelNumer *p = CurrentNumer()) {
        // Checked first, so the caller never gets the empty caption of a refused number. Without a
        // panel the caller's text stays as it was.
        p->CheckedNumber();
        text = p->Number();
    }
}

void PanelNumerCommit()
{
    if (TePanelNumer *p = CurrentNumer())
        p->Commit();
}
