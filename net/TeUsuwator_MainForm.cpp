/*
 * Builds the uninstaller wizard's pages and carries its decisions to m_usuwator, which holds the
 * lists and does the scanning, packing and removing. Leaving the start page scans and fills the
 * lists; a profile, an age tab or a single tick then changes the items' Checked flags, and
 * ShowLists copies those flags back to the boxes and the summary. The item lists are therefore the
 * shared state and the boxes a view of them, matched by position. The last page's finish handler
 * runs in a fixed order: checks, backup, question, removal, opinion, report.
 */
#include "net/TeUsuwator_MainForm.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "net/DeploymentValues.h"
#include "net/SendToMaker.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/Cp1250Input.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The pages of the wizard.
enum { pgStart, pgProfil, pgProgramy, pgTozsamosci, pgKopie, pgSkroty, pgInnePliki, pgOpinia };

TvqxClickableLabel *usuwatorLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = named(new TvqxClickableLabel(parent), name);
    l->SetCaption(text);
    l->SetWordWrap(true);
    SetAlign(l, alTop);
    return l;
}

QWidget *usuwatorPage(TNotebook *nb, const QString &name)
{
    QWidget *p = nb->AddPage(name);
    p->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(p);
    return p;
}

// A profile's caption as a radio button shows it: its lines, the long ones
// broken at blanks so that the button fits the page.
QString buttonText(const QString &caption)
{
    // The limit counts characters, not pixels. A line of 100 characters whose last blank within
    // the limit is at 60 becomes one of 60 and one of 39, the blank itself being trimmed away.
    constexpr int kWidth = 64;
    QString text = caption;
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    QStringList lines;
    for (QString line : HtmlToText(text).split(QLatin1Char('\n'))) {
        while (line.size() > kWidth) {
            int cut = line.lastIndexOf(QLatin1Char(' '), kWidth);
            // A word longer than the limit has no usable blank and is cut hard at 64. Without this
            // a cut of -1 would take nothing off the line and the loop would not end.
            if (cut <= 0)
                cut = kWidth;
            lines.append(line.left(cut));
            line = line.mid(cut).trimmed();
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TeUsuwator_MainForm::TeUsuwator_MainForm(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral("VQX | Usuwator"));
    resize(700, 500);

    ts = named(new TvqxTabSetFlat(this), "ts");
    SetAlign(ts, alTop);
    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    bDalej1 = buttons.Next;
    bCofnij = buttons.Back;
    wt = named(new TVqxWizardTree(this), "wt");
    wt->setFixedWidth(150);
    SetAlign(wt, alLeft);
    nb = named(new TNotebook(this), "nb");
    SetAlign(nb, alClient);

    // Pages are added in the order of the pg constants: this one is 0, the profile 1, the lists 2
    // to 6 and the opinion 7. The handlers compare page numbers with those constants, so a page
    // moved here has to move there too.
    QWidget *p = usuwatorPage(nb, QStringLiteral(u"Start|Usuwanie programu"));
    lbWitaj = usuwatorLabel(p, "lbWitaj",
                    QStringLiteral(u"Ten kreator usunie z komputera wybrane programy VQX, ich dane, kopie zapasowe, "
                                   u"skróty i inne pliki.\r\n\r\nNa następnych stronach wybierzesz, co ma zostać "
                                   u"usunięte. Przed usunięciem możesz wykonać kopię zapasową swoich danych.\r\n\r\n"
                                   u"Naciśnij START, aby wyszukać pliki programu."));

    p = usuwatorPage(nb, QStringLiteral(u"Profil|Wybierz profil deinstalacji"));
    usuwatorLabel(p, "lbProfil", QStringLiteral(u"Co chcesz zrobić?"));
    m_captions[upWybraneSkladniki] =
        QStringLiteral(u"<b>chcę samodzielnie wybrać składniki do usunięcia<br></b>na kolejnych stronach zaznaczysz "
                       u"programy, tożsamości, kopie zapasowe, skróty i inne pliki");
    m_captions[upCalyPakiet] =
        QStringLiteral(u"<b>chcę odinstalować cały Pakiet VQX<br></b>zostaną usunięte wszystkie programy, tożsamości "
                       u"z danymi, kopie zapasowe, skróty i ustawienia");
    m_captions[upMiejsceNaDysku] =
        QStringLiteral(u"<b>chcę zwolnić miejsce na dysku<br></b>zostaną usunięte stare programy, kopie zapasowe "
                       u"starsze niż 14 dni i zbędne pliki; tożsamości z danymi zostaną zachowane");
    // Both arrays are indexed by the profile's value, so their order has to agree with
    // TUsuwatorProfil and with profileButton. The loop below runs in another order, which is the
    // order the buttons are created in.
    const char *names[4] = {"rbWybranyProgram", "rbMiejsceNaDysku", "rbCalyPakiet", "rbWybraneSkladniki"};
    QRadioButton **radios[4] = {&rbWybranyProgram, &rbMiejsceNaDysku, &rbCalyPakiet, &rbWybraneSkladniki};
    // The caption of upWybranyProgram is still empty here, because it contains the product's name;
    // FormShow fills it in and measures that button again.
    for (int profile : {upWybranyProgram, upWybraneSkladniki, upMiejsceNaDysku, upCalyPakiet}) {
        auto *rb = named(new QRadioButton(buttonText(m_captions[profile]), p), names[profile]);
        rb->setMinimumHeight(rb->sizeHint().height() + 12);
        SetAlign(rb, alTop);
        *radios[profile] = rb;
        // Qt emits clicked for a user's click but not for setChecked, so ticking a button from
        // code does not apply its profile.
        ConnectGuarded(rb, &QRadioButton::clicked, this, [this] { rbCoClick(); });
    }

    static const char *const tabNames[ulIlosc] = {"tsProgramy", "tsTozsamosci", "tsKopie", "tsSkroty", "tsInnePliki"};
    static const char *const listNames[ulIlosc] = {"lbProgramy", "lbTozsamosci", "lbKopieZapasowe", "lbSkroty",
                                                   "lbInnePliki"};
    static const char16_t *const pageNames[ulIlosc] = {
        u"Programy|Programy do usunięcia", u"Tożsamości|Tożsamości z danymi do usunięcia",
        u"Kopie|Kopie zapasowe do usunięcia", u"Skróty|Skróty do usunięcia", u"Pliki|Inne pliki do usunięcia"};
    TvqxTabSetFlat **tabs[ulIlosc] = {&tsProgramy, &tsTozsamosci, &tsKopie, &tsSkroty, &tsInnePliki};
    TvqxHtmlCheckListBox **lists[ulIlosc] = {&lbProgramy, &lbTozsamosci, &lbKopieZapasowe, &lbSkroty, &lbInnePliki};
    for (int list = 0; list < ulIlosc; ++list) {
        p = usuwatorPage(nb, QString::fromUtf16(pageNames[list]));
        auto *tabSet = named(new TvqxTabSetFlat(p), tabNames[list]);
        tabSet->SetInfoZprawej(false);
        // The index of the clicked tab goes to CheckByAge as it is, so the order of these captions
        // is part of the agreement with that method.
        tabSet->SetItems({QStringLiteral("wszystkie"), QStringLiteral(u"ponad 14 dni"),
                          QStringLiteral(u"ponad 30 dni"), QStringLiteral(u"ponad 90 dni"), QStringLiteral(u"żadne")});
        tabSet->SetTabIndex(-1); // the profile ticks first; a tab is the user's choice
        SetAlign(tabSet, alTop);
        auto *box = named(new TvqxHtmlCheckListBox(p), listNames[list]);
        SetAlign(box, alClient);
        *tabs[list] = tabSet;
        *lists[list] = box;
        // Here the change starts in the item list: CheckByAge sets the flags and ShowLists brings
        // the boxes into line.
        tabSet->SetOnClick([this, list, tabSet] {
            m_usuwator.CheckByAge(TUsuwatorLista(list), tabSet->TabIndex());
            ShowLists();
        });
        // Here the change starts in the box, so the ticks are read into the items first. ShowLists
        // alone would put the old flags back over the user's click.
        ConnectGuarded(box, &TVqxRxCheckListBox::ClickCheck, this, [this, list] {
            ReadChecks(list);
            ShowLists();
        });
    }

    p = usuwatorPage(nb, QStringLiteral(u"Opinia|Podsumowanie i opinia"));
    lbDoUsuniecia = usuwatorLabel(p, "lbDoUsuniecia", QString());
    lbDoUsuniecia->SetBorder(true);
    cbNajpierwKopia = named(new QCheckBox(QStringLiteral(u"najpierw wykonaj kopię zapasową wybranych tożsamości "
                                                         u"(na pulpicie)"),
                                          p),
                            "cbNajpierwKopia");
    cbNajpierwKopia->setChecked(true);
    SetAlign(cbNajpierwKopia, alTop);
    lbPrompt3 = usuwatorLabel(p, "lbPrompt3",
                      QStringLiteral(u"Dlaczego usuwasz program? Twoja odpowiedź pomoże nam go ulepszyć "
                                     u"(opcjonalnie, anonimowo):"));
    auto *emailPanel = new QWidget(p);
    new TDockLayout(emailPanel);
    SetAlign(emailPanel, alBottom);
    auto *lbEmail = usuwatorLabel(emailPanel, "lbEmail", QStringLiteral(u"Twój adres e-mail (opcjonalnie):"));
    // The helper docked the label at the top; in this panel it stands to the left of the edit,
    // which takes the remaining width.
    SetAlign(lbEmail, alLeft);
    lbEmail->setFixedWidth(200);
    eEmail = named(new QLineEdit(emailPanel), "eEmail");
    eEmail->setValidator(new TCp1250Validator(eEmail));
    SetAlign(eEmail, alClient);
    emailPanel->setFixedHeight(eEmail->sizeHint().height() + 8);
    ConnectGuarded(eEmail, &QLineEdit::textChanged, this, [this] { eEmailChange(); });
    mInput = named(new QPlainTextEdit(p), "mInput");
    FoldMemoInput(mInput);
    SetAlign(mInput, alClient);

    // The tab set is the hub of the navigation: it drives the notebook, while the tree and both
    // buttons are bound to the tab set and not to each other.
    ts->SetNotebook(nb);
    wt->SetTabSetFlat(ts);
    bDalej1->SetTabSetFlat(ts);
    bCofnij->SetTabSetFlat(ts);
    bDalej1->SetOnDalej([this](int pageIndex, TvqxDAlejWstecz, bool &allow) { bDalejDalej(pageIndex, allow); });
    // One handler serves both buttons; the kind of step tells it which way the user goes.
    TvqxDalejWsteczButton::TvqxOnGetNextTab nextTab = [this](int cur, int &next, TvqxDAlejWstecz kind, bool &) {
        bDalejGetNextTab(cur, next, kind == dwDalej);
    };
    bDalej1->SetOnGetNextTab(nextTab);
    bCofnij->SetOnGetNextTab(nextTab);
    bDalej1->SetOnAfterDalej([this](int pageIndex, TvqxDAlejWstecz, bool &) {
        if (pageIndex == pgOpinia)
            ShowLists();
    });
    bDalej1->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });
    ts->SetTabIndex(pgStart);
}

// A window can be shown more than once, but FormShow is to run only the first time. The flag is
// set before the call, so an error in FormShow does not bring it back at the next show.
// GuardedCall stands between because exceptions must not pass through Qt's event handling.
void TeUsuwator_MainForm::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeUsuwator_MainForm::FormShow()
{
    const QString product = TUsuwator::ProductName();
    setWindowTitle(QStringLiteral("VQX | ") + product + QStringLiteral(" | Usuwator"));
    // The caption is markup, so the product's name is escaped: a "<" or "&" in it would otherwise
    // be read as part of a tag or entity.
    m_captions[upWybranyProgram] = QStringLiteral(u"<b>chcę odinstalować tylko ") + EscapeMarkup(product) +
                                   QStringLiteral(u"<br></b>zostanie usunięty tylko wybrany program, natomiast "
                                                  u"ustawienia i dane zostaną zachowane");
    rbWybranyProgram->setText(buttonText(m_captions[upWybranyProgram]));
    // The minimum height set in the constructor was measured on an empty text and would be too low
    // for the lines the button has now.
    rbWybranyProgram->setMinimumHeight(rbWybranyProgram->sizeHint().height() + 12);
}

// The order of the boxes has to be that of TUsuwatorLista, since the same number also picks the
// item list. The array is filled from the members at each call, so the constructor must have
// created the boxes before.
TvqxHtmlCheckListBox *TeUsuwator_MainForm::listBox(int list) const
{
    TvqxHtmlCheckListBox *const boxes[ulIlosc] = {lbProgramy, lbTozsamosci, lbKopieZapasowe, lbSkroty, lbInnePliki};
    return boxes[list];
}

QRadioButton *TeUsuwator_MainForm::profileButton(int profile) const
{
    QRadioButton *const buttons[4] = {rbWybranyProgram, rbMiejsceNaDysku, rbCalyPakiet, rbWybraneSkladniki};
    return buttons[profile];
}

// Radio buttons with the same parent exclude each other in Qt, so at most one is checked and the
// first hit is the answer. Callers have to test for -1 before using the result as an index or a
// TUsuwatorProfil.
int TeUsuwator_MainForm::Profile() const
{
    for (int profile = 0; profile < 4; ++profile)
        if (profileButton(profile)->isChecked())
            return profile;
    return -1;
}

void TeUsuwator_MainForm::rbCoClick()
{
    if (Profile() < 0)
        return;
    m_usuwator.ApplyProfile(TUsuwatorProfil(Profile()));
    ShowLists();
}

// Copies the ticks of one box into its items, row i to item i. The loop stops at the shorter of
// the two, so a box that has been cleared or not yet filled changes nothing beyond its own rows.
void TeUsuwator_MainForm::ReadChecks(int list)
{
    QList<TUsuwatorPozycja> &items = m_usuwator.List(TUsuwatorLista(list));
    TvqxHtmlCheckListBox *box = listBox(list);
    for (int i = 0; i < items.size() && i < box->Count(); ++i)
        items[i].Checked = box->Checked(i);
}

void TeUsuwator_MainForm::ShowLists()
{
    for (int list = 0; list < ulIlosc; ++list) {
        const QList<TUsuwatorPozycja> &items = m_usuwator.List(TUsuwatorLista(list));
        TvqxHtmlCheckListBox *box = listBox(list);
        // The texts are rebuilt only when the number of rows differs; otherwise just the ticks are
        // renewed. Whoever replaces the items must clear the box first, as bDalejDalej does after
        // a scan.
        if (box->Count() != items.size()) {
            QStringList texts;
            for (const TUsuwatorPozycja &item : items)
                texts.append(item.Text + QStringLiteral("<br><font color=\"#808080\">") + SizeText(item.Size, true) +
                             QStringLiteral("</font>"));
            box->SetItems(texts);
        }
        for (int i = 0; i < items.size(); ++i)
            box->SetChecked(i, items.at(i).Checked);
    }
    // The summary separates its parts with "|", so "a|b" is shown on two lines.
    QString summary = m_usuwator.SummaryText();
    lbDoUsuniecia->SetCaption(summary.replace(QLatin1Char('|'), QStringLiteral("\r\n")));
}

// allow stays true throughout; a refusal is raised as an error instead. Pages other than the first
// two are left without a check.
void TeUsuwator_MainForm::bDalejDalej(int page, bool &allow)
{
    allow = true;
    if (page == pgStart) {
        // The scan's callback lets Qt process events so that the progress is drawn. The form is
        // disabled meanwhile, or a click on a button could start a second scan inside the first.
        // Both ways out, the normal one and the catch, have to enable it again.
        setEnabled(false);
        try {
            m_usuwator.Scan([](const QString &text) {
                UiHooks().SetProgressText(text);
                QCoreApplication::processEvents();
            });
        } catch (...) {
            setEnabled(true);
            UiHooks().ClearProgress();
            throw;
        }
        setEnabled(true);
        UiHooks().ClearProgress();
        // A second scan may find as many items as the first, say 3 and 3. ShowLists would then see
        // equal counts and keep the old texts beside the new items; emptying the boxes forces the
        // refill.
        for (int list = 0; list < ulIlosc; ++list)
            listBox(list)->Clear();
        // After going back to the start page the profile button is still checked, but no click
        // follows, so its ticks are applied to the freshly scanned items here.
        if (Profile() >= 0)
            m_usuwator.ApplyProfile(TUsuwatorProfil(Profile()));
        ShowLists();
    } else if (page == pgProfil && Profile() < 0) {
        RaiseError(QStringLiteral(u"Wybierz jeden z dostępnych profili deinstalacji!\r\n"
                                  u"Możesz wybrać odinstalowanie całości lub części Pakietu VQX."));
    }
}

// For the two profiles that leave nothing to pick, page 1 leads straight to 7 and 7 back to 1,
// past the lists on 2 to 6. In all other cases next keeps the value it came with.
void TeUsuwator_MainForm::bDalejGetNextTab(int page, int &next, bool forward)
{
    const bool skipLists = Profile() == upWybranyProgram || Profile() == upCalyPakiet;
    if (!skipLists)
        return;
    if (forward && page == pgProfil)
        next = pgOpinia;
    else if (!forward && page == pgOpinia)
        next = pgProfil;
}

// Yellow marks an address that is filled in but not valid; an empty field is fine, as the address
// is optional. The colour is only a hint, the refusal comes in bDalejAfterFastEnd.
void TeUsuwator_MainForm::eEmailChange()
{
    const QString text = eEmail->text().trimmed();
    QPalette palette = eEmail->palette();
    palette.setColor(QPalette::Base, !text.isEmpty() && !IsValidEmail(text) ? Qt::yellow : Qt::white);
    eEmail->setPalette(palette);
}

// The checks stand first, so a wrong address or an empty choice ends the method before anything is
// packed or removed.
void TeUsuwator_MainForm::bDalejAfterFastEnd()
{
    const QString email = eEmail->text().trimmed();
    if (!email.isEmpty() && !IsValidEmail(email))
        RaiseError(QStringLiteral(u"Jeśli już podajesz adres e-mail, podaj go poprawnie.\r\nPodanie adresu i "
                                  u"odpowiedź na pytanie o powody są opcjonalne. Jeśli nie chcesz odpowiadać, po "
                                  u"prostu pozostaw to pole puste."));
    if (!m_usuwator.AnythingChosen())
        RaiseError(m_usuwator.SummaryText());
    QString summary = m_usuwator.SummaryText();
    summary.replace(QLatin1Char('|'), QStringLiteral("\r\n"));

    // The backup has to come before Remove, which may take the very files it packs. An exception
    // from the packing leaves the method here, with nothing removed yet.
    if (cbNajpierwKopia->isChecked()) {
        const QString cab = m_usuwator.PackChosenIdentities();
        if (!cab.isEmpty())
            UiHooks().MessageDialog(QStringLiteral(u"%Wykonałem kopię zapasową. Teraz możesz bezpiecznie usunąć pliki\r\n") +
                                    cab + QStringLiteral("\r\nRozmiar pliku: ") + SizeText(FileSizeOf(cab), true));
    }
    // Answering no leaves by an exception, so none of the steps below run. A backup made just
    // before stays on the disk.
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy rozpocząć usuwanie?\r\n") + summary))
        throw EVqxIntBreak();

    // Composed before Remove runs, so whatever the removal does to the lists cannot alter the
    // text.
    const QString opinion = [this] {
        QStringList captions;
        if (Profile() >= 0)
            captions.append(m_captions[Profile()]);
        return m_usuwator.OpinionText(captions);
    }();
    // The first argument is true only for the whole-package profile; with the other profiles, or
    // none, it is false. The result is kept in a member for the texts below and for Result().
    m_result = m_usuwator.Remove(Profile() == upCalyPakiet, [](const QString &path) {
        UiHooks().SetProgressText(path);
        QCoreApplication::processEvents();
    });
    UiHooks().ClearProgress();

    const QString reason = mInput->toPlainText().trimmed();
    // The question is asked only when there is a valid address or a reason to send; with neither,
    // the wizard goes on to the report.
    if ((IsValidEmail(email) || !reason.isEmpty()) &&
        UiHooks().MessageDialog(QStringLiteral(u"Czy przesłać Twoją opinię do VQX?\r\nOpinia jest anonimowa i "
                                               u"dobrowolna.\r\n") +
                                reason)) {
        // The items are already gone at this point, so a failed sending must not keep the user
        // from the report. A break ends the sending silently, another Exception shows its message,
        // and both continue below.
        try {
            SendToMaker(QStringLiteral("Usuwator"), IsValidEmail(email) ? email : QString(),
                        DeploymentValue(TDeployment::MakerContactAddress), reason + QStringLiteral("\r\n") + opinion,
                        QStringLiteral("[") + TUsuwator::ProductName() + QStringLiteral("] Dlaczego usuwam"));
        } catch (const EVqxIntBreak &) {
        } catch (const Exception &e) {
            UiHooks().MessageDialog(e.Message());
        }
    }
    // An empty text means no dialog about failures; the closing report is shown in either case.
    const QString failed = TUsuwator::FailedText(m_result);
    if (!failed.isEmpty())
        UiHooks().MessageDialog(failed);
    UiHooks().MessageDialog(TUsuwator::FinishedText(m_result));
}

// The form lives on the stack, so the wizard and its lists are gone when ShowModal returns.
void RunUninstaller()
{
    TeUsuwator_MainForm form;
    form.ShowModal();
}

void RegisterUninstaller() { ShellCommands().RunUninstaller.Register(&RunUninstaller); }
