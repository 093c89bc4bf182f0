/*
 * Runs the modal editing of one subscriber. EditSubscriber builds the form on the record and shows
 * it, the first show event copies the record into the fields, and OK copies the fields back and
 * marks the record changed. The form works on the caller's object through a plain pointer, so the
 * subscriber must outlive the dialog. Until OK is pressed nothing is written to it, which is why
 * cancelling needs no undo.
 */
#include "modules/NowyPrenumerator.h"

#include "documents/PanelKontrahent.h"
#include "modules/Prenumerata.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <memory>

namespace {

// The range has to be set before a value goes in: a QSpinBox ends at 99 by default and clamps what
// it is given, so issue 150 would show as 99 and go back into the record as 99 on OK.
QSpinBox *issueEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new QSpinBox(parent), name);
    edit->setRange(0, 999999);
    return edit;
}

// The party panel's kind of party: a subscriber.
constexpr int kSubscriberPartyMode = 7;

} // namespace

TeNowyPrenumerator::TeNowyPrenumerator(TPrenumerator *subscriber, QWidget *parent)
    : TVqxForm(parent), m_subscriber(subscriber)
{
    setObjectName(QStringLiteral("TeNowyPrenumerator"));
    setWindowTitle(QStringLiteral("Prenumerator"));
    resize(760, 420);
    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;

    pLewy = named(new TvqxPanel(this, alLeft), "pLewy");
    pLewy->setFixedWidth(320);
    auto *holder = named(new QWidget(this), "pDane");
    SetAlign(holder, alClient);
    auto *form = new QFormLayout(holder);
    eOstatniNumer = issueEdit(holder, "eOstatniNumer");
    eOstatniaData = named(new TvqxDateEdit(holder), "eOstatniaData");
    eDoNumeru = issueEdit(holder, "eDoNumeru");
    mUwagi = named(new QPlainTextEdit(holder), "mUwagi");
    cbAktywna = named(new QCheckBox(QStringLiteral("aktywna"), holder), "cbAktywna");
    form->addRow(QStringLiteral(u"Ostatni wysłany numer:"), eOstatniNumer);
    form->addRow(QStringLiteral(u"Data wysyłki:"), eOstatniaData);
    form->addRow(QStringLiteral(u"Prenumerata do numeru:"), eDoNumeru);
    form->addRow(QStringLiteral("Uwagi:"), mUwagi);
    form->addRow(QString(), cbAktywna);

    panel = PanelKontrahentCreate(pLewy, kSubscriberPartyMode, false);
}

void TeNowyPrenumerator::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // A window can receive further show events, for example after being hidden. Filling the fields
    // again would wipe what the user has typed, so the record is read at the first one alone.
    if (m_shown || !m_subscriber)
        return;
    m_shown = true;
    const TPrenumerator &s = *m_subscriber;
    // A new subscriber is chosen among the contractors; a stored one shows
    // its own party.
    if (panel && !DaneIsEmpty(s.Dane))
        panel->SetDane(s.Dane);
    mUwagi->setPlainText(s.Remarks());
    eOstatniNumer->setValue(s.LastIssueSent());
    eDoNumeru->setValue(s.UpToIssue());
    eOstatniaData->SetDate(s.LastSentDate());
    cbAktywna->setChecked(s.IsActive());
}

void TeNowyPrenumerator::bOKClick()
{
    // The result stays mrNone until the last line, so a step that throws on the way leaves the
    // dialog without an OK.
    SetModalResult(mrNone);
    TPrenumerator &s = *m_subscriber;
    // The party is read into a fresh record and replaces the old one as a whole; without a panel
    // the stored party stays as it was.
    if (panel) {
        TDane dane;
        panel->GetDane(dane);
        s.Dane = dane;
    }
    s.SetRemarks(mUwagi->toPlainText());
    s.SetLastIssueSent(eOstatniNumer->value());
    s.SetUpToIssue(eDoNumeru->value());
    s.SetLastSentDate(eOstatniaData->Date());
    s.SetIsActive(cbAktywna->isChecked());
    s.Changed();
    SetModalResult(mrOk);
}

// bOKClick uses the subscriber without testing it, so null is turned away here, before a form
// exists. Any result other than mrOk counts as not edited.
bool EditSubscriber(TPrenumerator *subscriber)
{
    if (!subscriber)
        return false;
    std::unique_ptr<TeNowyPrenumerator> form(CreateForm<TeNowyPrenumerator>(subscriber));
    return form->ShowModal() == mrOk;
}
