/*
 * Holds three dialogs that ask debtors for money or for agreement on a balance: a reminder for one
 * amount, a wizard that gathers the overdue invoices of one buyer into a letter, and a balance
 * confirmation. They fill themselves when shown, recompute derived figures as the user edits, and
 * return mrOk once the printing function reports success. The two single-page dialogs keep chosen
 * controls in the program's settings, keyed by object names. The opener functions at the end check
 * that a demand makes sense before a dialog is created, and the registration connects them to the
 * new-document menu numbers and the document services.
 */
#include "contacts/WezwaniaDoZaplaty.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/RelativeDates.h"
#include "core/Settings.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/DateTimeFormat.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/VqxList.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelKontrahent.h"
#include "printing/DokumentyDwaOdcinki.h"
#include "app/GridExport.h"
#include "documents/LetterPrint.h"
#include "documents/WezwaniePrint.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "core/TaxTables.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"
#include "ui/WizardSteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringBuilder>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Line ends of a memo kept in one settings value.
constexpr QChar kStoredBreak = QChar(0xB6);

// The name given to a control in these helpers is also its settings key for LoadDialogSettings;
// renaming a stored control loses the value kept for it.
QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

// The label reads its text as rich text, so names and other data put into it must pass through
// EscapeMarkup first.
QLabel *Label(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

TvqxRxCalcEdit *CalcEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new TvqxRxCalcEdit(parent), name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The button starts with mrNone, so a click does not close the form by itself; the print handlers
// set mrOk after a successful printout, and the cancel button gets mrCancel from BottomStrip.
TvqxColorButton *BottomButton(QWidget *panel, const char *name, const QString &caption, TVqxGlyphType glyph)
{
    auto *b = named(new TvqxColorButton(panel), name);
    b->SetCaptionGlyph(caption, glyph);
    b->SetModalResult(mrNone);
    SetAlign(b, alRight);
    return b;
}

// The bottom strip with "Drukuj" and "Anuluj"; returns the strip.
TvqxPanel *BottomStrip(TVqxForm *form, TvqxColorButton *&print, TvqxColorButton *&cancel)
{
    auto *strip = named(new TvqxPanel(form, alBottom), "pDolny");
    cancel = BottomButton(strip, "bAnuluj", QStringLiteral("&Anuluj"), b_Anuluj);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    print = BottomButton(strip, "bDrukuj", QStringLiteral("&Drukuj"), b_Drukuj);
    strip->setFixedHeight(print->sizeHint().height() + 8);
    return strip;
}

// Being editable matters for the settings too: such a combo is stored by its text and not by an
// index.
TvqxLuCombo *TitleCombo(QWidget *parent)
{
    auto *combo = named(new TvqxLuCombo(parent), "eTytulem");
    combo->setEditable(true);
    return combo;
}

// The row "caption | control" of a form grid.
void Row(QGridLayout *grid, int row, const QString &caption, QWidget *control, QWidget *after = nullptr)
{
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    if (after)
        grid->addWidget(after, row, 2);
}

// The contractor chosen or typed in the panel, or the current contractor.
TDane DebtorOf(const TePanelKontrahent *panel)
{
    TDane dane;
    if (panel)
        panel->GetDane(dane);
    else if (const TDane *current = CurrentContractorDane())
        dane = *current;
    return dane;
}

TDane IssuerDane()
{
    // The current user is made sure of before its data is read. Without data an empty record is
    // returned, so callers need no null check.
    GetOrCreateCurrentUser();
    const TDane *firm = CurrentUserDane();
    return firm ? *firm : TDane();
}

// The digits of a NIP compared without making a copy: true when text has
// exactly the digits of digits, in order.
bool SameDigits(QStringView text, QStringView digits)
{
    // With digits "6761234" the text "676-12-34" matches, while "676-12" stops at position 5 of 7
    // and fails the final test. The second argument must already be bare digits, since other
    // characters in it are not skipped.
    qsizetype at = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            continue;
        if (at >= digits.size() || digits[at] != c)
            return false;
        ++at;
    }
    return at == digits.size();
}

// Drops the time of day, the fraction of the date value, so that comparisons and interest count
// whole days.
TDateTime Day(TDateTime date) { return std::trunc(date); }

} // namespace

// ---- Settings of the dialogs --------------------------------------------------------

void LoadDialogSettings(const QWidget &form, const QList<QWidget *> &controls)
{
    // The form's object name is the section and the control's object name the key. The present
    // state of a control is passed as the default, so a value not yet stored leaves what the
    // constructor set.
    const QString section = form.objectName();
    for (QWidget *w : controls) {
        const QString key = w->objectName();
        // Covers check boxes and radio buttons. Qt ignores setChecked(false) on the checked button
        // of an exclusive group, so such a pair is settled by the button that was stored as
        // checked.
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            box->setChecked(ReadExeIniBool(section, key, box->isChecked()));
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->setPlainText(ReadExeIniString(section, key, memo->toPlainText().replace(u'\n', kStoredBreak))
                                   .replace(kStoredBreak, u'\n'));
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(ReadExeIniString(section, key, edit->text()));
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The stored index is held within the present entries: with three entries a stored 7
            // becomes 2 and a -1 becomes 0. The inner max keeps the upper bound at 0 for an empty
            // combo, as std::clamp needs a lower bound no greater than the upper one.
            if (combo->isEditable())
                combo->setCurrentText(ReadExeIniString(section, key, combo->currentText()));
            else
                combo->setCurrentIndex(std::clamp(ReadExeIniInt(section, key, combo->currentIndex()), 0,
                                                  std::max(0, combo->count() - 1)));
        }
    }
}

void SaveDialogSettings(const QWidget &form, const QList<QWidget *> &controls)
{
    // Section, keys and the tests of the control's type mirror LoadDialogSettings; a kind of
    // control added on one side needs its branch on the other.
    const QString section = form.objectName();
    for (QWidget *w : controls) {
        const QString key = w->objectName();
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            WriteExeIniBool(section, key, box->isChecked());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            WriteExeIniString(section, key, memo->toPlainText().replace(u'\n', kStoredBreak));
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            WriteExeIniString(section, key, edit->text());
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The same split as when loading: text for an editable combo, index for a fixed list.
            // Reordering the entries of a fixed list changes what an index already stored means.
            if (combo->isEditable())
                WriteExeIniString(section, key, combo->currentText());
            else
                WriteExeIniInt(section, key, combo->currentIndex());
        }
    }
}

// ---- The payment reminder --------------------------------------------------------------

TeNoweWezwanieDozaplaty::TeNoweWezwanieDozaplaty(QWidget *parent) : TeDocumentWizard(parent)
{
    // This name is the settings section of the dialog, so changing it drops the values users have
    // stored.
    setObjectName(QStringLiteral("TeNoweWezwanieDozaplaty"));
    setWindowTitle(QStringLiteral(u"Wezwanie do zapłaty"));
    resize(1000, 640);
    pDolny = BottomStrip(this, bDrukuj, bAnuluj);
    bDrukuj->SetOnClick([this] { bDrukujClick(); });

    pLewy = named(new TvqxPanel(this, alLeft), "pLewy");
    pLewy->setMinimumWidth(360);
    pSrodek = named(new QWidget(this), "pSrodek");
    SetAlign(pSrodek, alClient);
    auto *column = new QVBoxLayout(pSrodek);

    auto *grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    eTytulem = TitleCombo(pSrodek);
    grid->addWidget(new QLabel(QStringLiteral(u"Tytułem:"), pSrodek), 0, 0);
    grid->addWidget(eTytulem, 0, 1, 1, 2);
    deDataWystawienia = named(new TvqxDateEdit(pSrodek), "deDataWystawienia");
    Row(grid, 1, QStringLiteral(u"Data wystawienia:"), deDataWystawienia);
    deTErminPlatnosci = named(new TvqxDateEdit(pSrodek), "deTErminPlatnosci");
    lbKiedy = Label(pSrodek, "lbKiedy");
    Row(grid, 2, QStringLiteral(u"Termin płatności:"), deTErminPlatnosci, lbKiedy);
    ceKwotaGlowna = CalcEdit(pSrodek, "ceKwotaGlowna");
    lbKwotaGlownaSlownie = Label(pSrodek, "lbKwotaGlownaSlownie");
    Row(grid, 3, QStringLiteral(u"Kwota główna:"), ceKwotaGlowna, lbKwotaGlownaSlownie);
    ceJuzZaplacono = CalcEdit(pSrodek, "ceJuzZaplacono");
    Row(grid, 4, QStringLiteral(u"Już zapłacono:"), ceJuzZaplacono);
    cbRodzajOdsetek = named(new QComboBox(pSrodek), "cbRodzajOdsetek");
    cbRodzajOdsetek->addItems({QStringLiteral("umowne (wg stopy rocznej)"),
                               QStringLiteral(u"jak od zaległości podatkowych"), QStringLiteral("ustawowe")});
    // The index doubles as the interest kind through InterestKindFromIndex, so the order of the
    // three entries above has a meaning: index 0 is the contractual kind, the one that shows the
    // rate box.
    cbRodzajOdsetek->setCurrentIndex(ikStatutory);
    Row(grid, 5, QStringLiteral("Odsetki:"), cbRodzajOdsetek);
    ceStopaOdsetek = CalcEdit(pSrodek, "ceStopaOdsetek");
    lbStopa = Label(pSrodek, "lbStopa", QStringLiteral("Stopa (% rocznie):"));
    lbStopa->setBuddy(ceStopaOdsetek);
    ceStopaOdsetek->SetKeptRate(true); // the options keep it, in hundredths
    grid->addWidget(lbStopa, 6, 0);
    grid->addWidget(ceStopaOdsetek, 6, 1);
    ceKwotaOdsetek = CalcEdit(pSrodek, "ceKwotaOdsetek");
    // Interest and total are results written by WezwanierDoZaplatyOdswiez and therefore read-only.
    ceKwotaOdsetek->setReadOnly(true);
    Row(grid, 7, QStringLiteral("Kwota odsetek:"), ceKwotaOdsetek);
    ceSuma = CalcEdit(pSrodek, "ceSuma");
    ceSuma->setReadOnly(true);
    lbSumaSlownie = Label(pSrodek, "lbSumaSlownie");
    Row(grid, 8, QStringLiteral(u"Do zapłaty:"), ceSuma, lbSumaSlownie);

    auto *options = new QGroupBox(QStringLiteral("Opcje"), pSrodek);
    auto *optionsGrid = new QGridLayout(options);
    cbDoliczOdsetki = CheckBox(options, "cbDoliczOdsetki", QStringLiteral("Dolicz odsetki"));
    cbTylkoOdsetki = CheckBox(options, "cbTylkoOdsetki", QStringLiteral(u"Żądaj zapłaty samych odsetek"));
    // The two radio buttons share the group box as parent, which makes them exclude each other;
    // the print handler needs to read just cbOstateczne.
    cbPierwsze = named(new QRadioButton(QStringLiteral("Pierwsze, uprzejme wezwanie"), options), "cbPierwsze");
    cbOstateczne = named(new QRadioButton(QStringLiteral("Ostateczne wezwanie"), options), "cbOstateczne");
    cbPierwsze->setChecked(true);
    cbKlauzulaOKRS = CheckBox(options, "cbKlauzulaOKRS", QStringLiteral(u"Klauzula o rejestrze dłużników"));
    cbKlauzulaoSciganiuKarnym =
        CheckBox(options, "cbKlauzulaoSciganiuKarnym", QStringLiteral(u"Klauzula o ściganiu karnym"));
    cbMailem = CheckBox(options, "cbMailem", QStringLiteral(u"Wyślij e-mailem"));
    optionsGrid->addWidget(cbDoliczOdsetki, 0, 0);
    optionsGrid->addWidget(cbTylkoOdsetki, 1, 0);
    optionsGrid->addWidget(cbMailem, 2, 0);
    optionsGrid->addWidget(cbPierwsze, 0, 1);
    optionsGrid->addWidget(cbOstateczne, 1, 1);
    optionsGrid->addWidget(cbKlauzulaOKRS, 2, 1);
    optionsGrid->addWidget(cbKlauzulaoSciganiuKarnym, 3, 1);
    column->addWidget(options);

    auto *texts = new QHBoxLayout;
    // Builds a caption with a text box below it and adds the pair to the shared row; both get the
    // same stretch, so the two texts split the width evenly.
    const auto memo = [this, texts](const char *name, const QString &caption) {
        auto *box = new QVBoxLayout;
        auto *label = new QLabel(caption, pSrodek);
        auto *m = named(new QPlainTextEdit(pSrodek), name);
        m->setMinimumHeight(60);
        label->setBuddy(m);
        box->addWidget(label);
        box->addWidget(m, 1);
        texts->addLayout(box, 1);
        return m;
    };
    mNaglowek = memo("mNaglowek", QStringLiteral(u"Tekst na początku:"));
    mStopka = memo("mStopka", QStringLiteral(u"Tekst na końcu:"));
    column->addLayout(texts, 1);

    m_panel = PanelKontrahentCreate(pLewy, 2, false);

    // FormCreate: both dates today.
    deDataWystawienia->SetDate(Today());
    deTErminPlatnosci->SetDate(Today());

    // Just the boxes the user types in are connected. The interest and total boxes are left out
    // because the refresh writes to them and would call itself again. The connections come after
    // the dates are set, so construction does not start a calculation.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{deDataWystawienia, deTErminPlatnosci, ceKwotaGlowna,
                                                              ceJuzZaplacono, ceStopaOdsetek})
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit] { GuardedCall([this, edit] { WezwanierDoZaplatyOdswiez(edit); }); });
    // The check boxes and the kind of interest change the result as much as the amounts do, so
    // they lead to the same refresh.
    for (QCheckBox *box : {cbDoliczOdsetki, cbTylkoOdsetki})
        connect(box, &QCheckBox::toggled, this,
                [this, box] { GuardedCall([this, box] { WezwanierDoZaplatyOdswiez(box); }); });
    connect(cbRodzajOdsetek, &QComboBox::currentIndexChanged, this,
            [this] { GuardedCall([this] { WezwanierDoZaplatyOdswiez(cbRodzajOdsetek); }); });
    new TFormPlacement(this);
}

QList<QWidget *> TeNoweWezwanieDozaplaty::StoredControls() const
{
    // The dates and amounts are left out because they belong to one demand. The rate is left out
    // too: it is kept in the program options and read from there in FormShow.
    return {eTytulem,       cbRodzajOdsetek, cbDoliczOdsetki, cbTylkoOdsetki, cbPierwsze, cbOstateczne,
            cbKlauzulaOKRS, cbKlauzulaoSciganiuKarnym, cbMailem, mNaglowek, mStopka};
}

void TeNoweWezwanieDozaplaty::Prefill(const TDane &buyer, const QString &title, bool addInterest, Money main,
                                      Money paid, bool interestOnly, TDateTime due)
{
    // Has to run before the form is shown: with m_restore off, FormShow does not load the stored
    // settings, which would overwrite the title and interest choices set here. The flag also tells
    // bDrukujClick that the debtor was supplied by the caller. Controls not set here keep their
    // state from the constructor.
    m_restore = false;
    m_filling = true;
    eTytulem->setCurrentText(title);
    ceKwotaGlowna->SetValue(main);
    ceJuzZaplacono->SetValue(paid);
    deTErminPlatnosci->SetDate(due);
    cbTylkoOdsetki->setChecked(interestOnly);
    cbDoliczOdsetki->setChecked(addInterest);
    m_filling = false;
    if (m_panel)
        m_panel->SetDane(buyer);
}

void TeNoweWezwanieDozaplaty::FormShow()
{
    m_filling = true;
    // Stored choices are loaded for a form opened without Prefill. The rate comes from the options
    // in either case.
    if (m_restore)
        LoadDialogSettings(*this, StoredControls());
    ceStopaOdsetek->SetValue(Opcje().StawkaOdsetek);
    m_filling = false;
    // Called explicitly because the change signals do not fire when a value set equals the one
    // already there, and the labels would stay blank.
    WezwanierDoZaplatyOdswiez();
}

void TeNoweWezwanieDozaplaty::WezwanierDoZaplatyOdswiez(QObject *)
{
    // A rate typed counts here at once; it becomes the kept option only with
    // the printout (bDrukujClick), as the box shows it.
    const TDateTime due = deTErminPlatnosci->Date();
    lbKiedy->setText(due != 0 ? EscapeMarkup(RelativeDateText(due)) : QString());
    // Value() is used while the user types; the print handler reads the same boxes with
    // CheckedValue(), where the figures have to hold.
    const Money main = ceKwotaGlowna->Value();
    const Money paid = ceJuzZaplacono->Value();
    lbKwotaGlownaSlownie->setText(EscapeMarkup(AmountInWords(main)));
    const int kind = InterestKindFromIndex(cbRodzajOdsetek->currentIndex());
    // The annual rate matters for the contractual kind alone, so its box and caption are hidden
    // for the other two.
    const bool contractual = cbRodzajOdsetek->currentIndex() < 1;
    ceStopaOdsetek->setVisible(contractual);
    lbStopa->setVisible(contractual);

    Money interest;
    const TDateTime issued = deDataWystawienia->Date();
    // Interest needs one of the two options, an issue day after the due day and a positive main
    // amount; otherwise it stays zero. A demand issued on the due day itself carries none,
    // whatever the time of day in the dates.
    if ((cbDoliczOdsetki->isChecked() || cbTylkoOdsetki->isChecked()) && Day(issued) > Day(due) &&
        main > Money()) {
        try {
            interest = ComputeInterest(kind, true, main - paid, ceStopaOdsetek->Value(), Day(issued), Day(due));
        } catch (const std::exception &) {
            interest = Money(); // a figure that cannot be computed is none
        }
    }
    // With 1000 owed, 200 paid and 12.50 of interest the total is 800 without options, 812.50 with
    // interest added and 12.50 for interest alone. When both boxes are ticked, the demand for
    // interest alone wins.
    Money sum = main - paid;
    if (cbTylkoOdsetki->isChecked())
        sum = interest;
    else if (cbDoliczOdsetki->isChecked())
        sum += interest;
    const bool was = m_filling;
    m_filling = true;
    ceKwotaOdsetek->SetValue(interest);
    ceSuma->SetValue(sum);
    m_filling = was;
    lbSumaSlownie->setText(EscapeMarkup(AmountInWords(sum)));
}

void TeNoweWezwanieDozaplaty::bDrukujClick()
{
    // Opened from the table the debtor is the current contractor: there must be one.
    if (m_restore && !GetCurrentContractor()) {
        // After a contractor has been chosen the panel is refreshed, because DebtorOf reads the
        // debtor from the panel when there is one.
        RequireCurrentContractor();
        if (m_panel)
            m_panel->Refresh();
    }
    const TDane debtor = DebtorOf(m_panel);
    const bool mail = cbMailem->isChecked();
    // Tested before anything is collected or printed, so a debtor without a usable address leaves
    // the dialog open and the options unchanged.
    if (mail && !IsValidEmail(debtor.Email))
        RaiseError(QStringLiteral(u"Klient nie ma maila! Możesz tylko wydrukować wezwanie."));
    TWezwanie w;
    w.Issuer = IssuerDane();
    w.Debtor = debtor;
    w.Description = eTytulem->currentText();
    // The Checked readers are used from here on, unlike in the running calculation, because these
    // values go into the document.
    w.ReminderDate = deDataWystawienia->CheckedDate();
    w.DueDate = deTErminPlatnosci->CheckedDate();
    w.MainAmount = ceKwotaGlowna->CheckedValue();
    w.InterestKind = InterestKindFromIndex(cbRodzajOdsetek->currentIndex());
    w.AmountPaid = ceJuzZaplacono->CheckedValue();
    w.InterestOnly = cbTylkoOdsetki->isChecked();
    w.AddInterest = cbDoliczOdsetki->isChecked();
    w.FinalDemand = cbOstateczne->isChecked();
    w.RegisterClause = cbKlauzulaOKRS->isChecked();
    w.ProsecutionClause = cbKlauzulaoSciganiuKarnym->isChecked();
    // A Qt text box separates lines with a bare line feed; the printout gets both texts with CR
    // LF.
    QString top = mNaglowek->toPlainText(), bottom = mStopka->toPlainText();
    top.replace(u'\n', kCrLfText);
    bottom.replace(u'\n', kCrLfText);
    w.TopText = top;
    w.BottomText = bottom;
    // The printout computes the interest from the kept rate: the rate of the
    // box (refused by name when it is no number, finer than the hundredth the
    // options keep, or beyond their field) is the kept one for it, and stays
    // so only when the demand is made.
    const Money rate = CheckedKeptRate(*ceStopaOdsetek);
    const Money kept = Opcje().StawkaOdsetek;
    Opcje().StawkaOdsetek = rate;
    bool made = false;
    try {
        // The options hold the new rate during this call. An exception and a false result both put
        // the old rate back, so a demand that was not made leaves no trace in the options, and the
        // dialog stays open.
        made = PrintWezwanieFromTemplate(w, mail);
    } catch (...) {
        Opcje().StawkaOdsetek = kept;
        throw;
    }
    if (!made) {
        Opcje().StawkaOdsetek = kept;
        return;
    }
    // Reached after a successful printout. The choices are stored now and not on closing, so
    // Cancel keeps the earlier ones; the options file is written just when the rate differs.
    SaveDialogSettings(*this, StoredControls());
    if (rate != kept)
        SaveOptions();
    SetModalResult(mrOk);
}

// ---- The collective demand ---------------------------------------------------------------

QList<TCustomFaktura *> CollectiveDemandInvoices(const QString &nipDigits)
{
    QList<TCustomFaktura *> found;
    // nipDigits must be bare digits, as SameDigits compares against them unchanged. An empty one
    // gives no invoices, since it would otherwise match buyers without a NIP.
    tVqxList *list = InvoicesList();
    if (!list || nipDigits.isEmpty())
        return found;
    // Today is cut to a whole day once, before the loop, and serves as the limit for all due
    // dates.
    const TDateTime today = Day(Today());
    // Count loads the list and looks at the file once; the entries are then
    // read as they stand (GetItem would look at the file for each).
    const qsizetype count = list->Count();
    for (qsizetype i = 0; i < count; ++i) {
        auto *d = dynamic_cast<TCustomFaktura *>(list->RawItem(i));
        if (!d)
            continue;
        // The cheap tests first: most invoices fail on the date or the buyer.
        const TDateTime due = d->DueDate();
        // An invoice without a due date is passed over, and so is one due today: it counts as
        // overdue from the following day. With today the 15th, a due date of the 14th qualifies
        // and the 15th does not.
        if (due == 0 || Day(due) >= today || !SameDigits(d->DaneKontrahenta->NIP, nipDigits))
            continue;
        // A currency document without a rate owes no złoty figure to demand.
        if (!d->LacksExchangeRate() && d->GetRemaining() > Money())
            found << d;
    }
    return found;
}

TeNoweWezwanieDoFaktur::TeNoweWezwanieDoFaktur(TCustomFaktura *invoice, QWidget *parent)
    : TeDocumentWizard(parent), m_invoice(invoice)
{
    setObjectName(QStringLiteral("TeNoweWezwanieDoFaktur"));
    setWindowTitle(QStringLiteral(u"Zbiorcze wezwanie do zapłaty"));
    resize(900, 560);
    TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    // The frame creates the tabs, pages and buttons; the members are shortcuts to them for the
    // handlers.
    ts = frame.Tabs;
    nb = frame.Pages;
    wt = frame.Steps;
    bDalej1 = frame.Buttons.Next;
    bCofnij = frame.Buttons.Back;

    QWidget *page = nb->AddPage(QStringLiteral(u"Faktury|Wybierz nie zapłacone faktury"));
    auto *row = new QHBoxLayout(page);
    lbFaktury = named(new TvqxHtmlCheckListBox(page), "lbFaktury");
    row->addWidget(lbFaktury, 3);
    auto *side = new QVBoxLayout;
    row->addLayout(side, 2);
    lbDane = Label(page, "lbDane");
    side->addWidget(lbDane);
    lbIlosc = Label(page, "lbIlosc");
    lbSuma = Label(page, "lbSuma");
    side->addWidget(lbIlosc);
    side->addWidget(lbSuma);
    bDodajFakture = named(new TvqxClickableLabel(page), "bDodajFakture");
    // Despite its name this label ticks the listed invoices; bDodajFaktureClick adds none.
    bDodajFakture->SetCaption(QStringLiteral("<u>Zaznacz wszystkie</u>"));
    side->addWidget(bDodajFakture);
    side->addStretch(1);

    page = nb->AddPage(QStringLiteral(u"Wezwanie|Rozliczenie i wydruk wezwania"));
    auto *column = new QVBoxLayout(page);
    sg = named(new TVqxGrid(page), "sg");
    // Column 0 and then the four titles set in bDalej1Dalej: invoice, remaining amount, due date
    // and interest.
    sg->SetColCount(5);
    column->addWidget(sg, 1);
    lbPodsumowanie = Label(page, "lbPodsumowanie");
    column->addWidget(lbPodsumowanie);
    cbKlauzulaOKRS = CheckBox(page, "cbKlauzulaOKRS", QStringLiteral(u"Klauzula o rejestrze dłużników"));
    cbKlauzulaoSciganiuKarnym =
        CheckBox(page, "cbKlauzulaoSciganiuKarnym", QStringLiteral(u"Klauzula o ściganiu karnym"));
    // This box stands on the second page, whose rows depend on it, so it needs the handler
    // connected at the end of the constructor.
    cbBezOdsetek = CheckBox(page, "cbBezOdsetek", QStringLiteral("Bez odsetek"));
    for (QCheckBox *box : {cbKlauzulaOKRS, cbKlauzulaoSciganiuKarnym, cbBezOdsetek})
        column->addWidget(box);
    bDrukujWykaz = named(new TvqxClickableLabel(page), "bDrukujWykaz");
    bDrukujWykaz->SetCaption(QStringLiteral(u"<u>Drukuj wykaz nie opłaconych faktur</u>"));
    column->addWidget(bDrukujWykaz);
    LinkWizardFrame(frame);

    // The first callback runs when the user goes forward and computes the second page; the other
    // one runs at the end of the wizard and prints.
    bDalej1->SetOnDalej([this](int tabIndex, TvqxDAlejWstecz, bool &allow) { bDalej1Dalej(tabIndex, allow); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    connect(lbFaktury, &TVqxRxCheckListBox::ClickCheck, this, [this] { GuardedCall([this] { lbFakturyClickCheck(); }); });
    bDodajFakture->SetOnClick([this] { bDodajFaktureClick(); });
    bDrukujWykaz->SetOnClick([this] { bDrukujWykazClick(); });
    // A changed choice of interest recomputes the rows.
    connect(cbBezOdsetek, &QCheckBox::toggled, this, [this] {
        // Passing 0 repeats the calculation done on leaving the first page while the second one is
        // open. On the first page nothing is needed, as the step forward reads the box anyway. The
        // allow value is required by the signature and its result is not used.
        GuardedCall([this] {
            bool allow = true;
            if (ts->TabIndex() == 1)
                bDalej1Dalej(0, allow);
        });
    });
}

void TeNoweWezwanieDoFaktur::FormShow()
{
    ts->SetTabIndex(0);
    if (!m_invoice)
        return;
    TStringsWithObjects entries;
    // The invoice objects travel with their captions, so Checked can get back from a ticked line
    // to the document.
    for (TCustomFaktura *d : CollectiveDemandInvoices(DigitsOnly(m_invoice->DaneKontrahenta->NIP)))
        entries.append({EscapeMarkup(d->GetCaptionWithDue()), d});
    lbFaktury->SetItems(entries);
    // The invoice the wizard was opened for must be in the list even if the search did not return
    // it, because its index is used right below. It is ticked in advance; the rest wait for the
    // user's choice.
    if (lbFaktury->IndexOfObject(m_invoice) < 0)
        lbFaktury->Add(EscapeMarkup(m_invoice->GetCaptionWithDue()), m_invoice);
    const int index = lbFaktury->IndexOfObject(m_invoice);
    lbFaktury->SetChecked(index, true);
    lbFaktury->SetItemIndex(index);
    const TDane &k = m_invoice->DaneKontrahenta;
    QString line = DaneAddressLine(k);
    const QString phones = DanePhonesText(k);
    if (!phones.isEmpty())
        line += QStringLiteral(", ") + phones;
    lbDane->setText(QStringLiteral("<b>") + EscapeMarkup(DaneDisplayName(k)) + QStringLiteral("</b><br>") +
                    EscapeMarkup(line));
    // Ticking from code is followed by an explicit update here, as in bDodajFaktureClick, so that
    // the count and the sum agree with the ticks.
    lbFakturyClickCheck();
}

QList<TCustomFaktura *> TeNoweWezwanieDoFaktur::Checked() const
{
    // Reads the ticks from the list box at each call, so there is no second copy of the selection
    // to keep in step. The result has the order of the list box.
    QList<TCustomFaktura *> checked;
    for (int i = 0; i < lbFaktury->Count(); ++i)
        if (lbFaktury->Checked(i))
            if (auto *d = dynamic_cast<TCustomFaktura *>(lbFaktury->ItemObject(i)))
                checked << d;
    return checked;
}

Money TeNoweWezwanieDoFaktur::CheckedSum() const
{
    // Adds gross totals, not what is left to pay: an invoice of 100 with 40 paid counts as 100
    // here and as 60 in m_arrears, the figure demanded in the letter.
    Money sum;
    for (const TCustomFaktura *d : Checked())
        sum += d->GetGrossTotal();
    return sum;
}

void TeNoweWezwanieDoFaktur::lbFakturyClickCheck()
{
    lbIlosc->setText(QString::number(Checked().size()));
    lbSuma->setText(MoneyToText(CheckedSum()));
}

void TeNoweWezwanieDoFaktur::bDodajFaktureClick()
{
    for (int i = 0; i < lbFaktury->Count(); ++i)
        lbFaktury->SetChecked(i, true);
    lbFakturyClickCheck();
}

void TeNoweWezwanieDoFaktur::bDalej1Dalej(int tabIndex, bool &allow)
{
    allow = true;
    // The work is done on leaving the first page; for other pages the step is simply allowed. An
    // error raised below ends the handler before the totals or the grid change.
    if (tabIndex != 0)
        return;
    const QList<TCustomFaktura *> checked = Checked();
    if (checked.isEmpty())
        RaiseError(QStringLiteral(u"Musisz wybrać przynajmniej 1 nie opłaconą fakturę!"));
    if (CheckedSum() == Money())
        RaiseError(QStringLiteral(u"Wezwanie musi mieć jakąś wartość!"));
    // The totals are built up row by row below, so they start from zero at each run. Without this,
    // going back and forward again would turn arrears of 60 into 120.
    m_arrears = Money();
    m_interest = Money();
    // Work list 0 is obtained by number and not owned by the form, so it is cleared before the
    // ticked invoices go in.
    tVqxList &work = VqxWorkList(0);
    work.ClearQuiet();
    for (TCustomFaktura *d : checked)
        work.Add(d);
    const bool noInterest = cbBezOdsetek->isChecked();
    const TDateTime today = Day(Today());
    sg->SetCell(0, 1, QStringLiteral("Faktura"));
    sg->SetCell(0, 2, QStringLiteral(u"Pozostało"));
    sg->SetCell(0, 3, QStringLiteral("Termin"));
    sg->SetCell(0, 4, QStringLiteral("Odsetki"));
    const QString right = QStringLiteral("<p align=\"alRight\">");
    // The callback runs during the fill and does two jobs: it writes the cells and adds to the
    // totals of the letter. m_arrears and m_interest are therefore valid after this call and not
    // before it.
    FillGridFromListEx(sg, &work, true, m_invoice,
                       [&](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
                           // The static cast holds because the work list was filled just above
                           // with TCustomFaktura objects alone.
                           auto *d = static_cast<TCustomFaktura *>(object);
                           const Money remaining = d->GetRemaining();
                           // Interest is counted on the unpaid rest, from the due day to today, at
                           // the statutory kind; this wizard has no choice of another one.
                           const Money interest =
                               noInterest ? Money() : StatutoryInterest(remaining, today, Day(d->DueDate()));
                           row.SetCell(1, EscapeMarkup(d->GetKindName() + QLatin1Char(' ') + d->Number()));
                           row.SetCell(2, right + MoneyToText(remaining));
                           row.SetCell(3, right + FormatDatePastRed(d->DueDate()));
                           row.SetCell(4, right + MoneyToText(interest));
                           m_arrears += remaining;
                           m_interest += interest;
                           // The indexes are column numbers: the amounts of columns 2 and 4 are
                           // summed for the grid, while the due date in column 3 is not.
                           sums[2] += remaining;
                           sums[4] += interest;
                       });
    FitGridColumns(sg, 1, true, false);
    lbPodsumowanie->setText(QStringLiteral(u"Ilość faktur:|") + QString::number(checked.size()) + QStringLiteral("<br>") +
                            QStringLiteral(u"Suma zaległości:|") + lbSuma->text() + QStringLiteral("<br>") +
                            QStringLiteral(u"Należne odsetki:|") + MoneyPriceHtml(m_interest));
}

void TeNoweWezwanieDoFaktur::bDalej1AfterFastEnd()
{
    // Cleared first, so that an error or a printout that was not made leaves the wizard open; mrOk
    // is set again at the very end.
    SetModalResult(mrNone);
    // Relies on the totals from bDalej1Dalej. Invoices with a gross value can still have nothing
    // left to pay, and that is caught here.
    if (m_arrears == Money())
        RaiseError(QStringLiteral(u"Wewanie ma sens tylko wtedy, gdy pozostała należność do zapłaty!"));
    const TDane firm = IssuerDane();
    QStringList table;
    // The rows are taken from the grid as shown on the second page, so the table in the letter and
    // the totals in its text come from the same calculation.
    GridToPrintTable(*sg, table, 1, true, true, 5, 5, false);
    // The demanded amount is arrears plus interest: 160.00 and 2.50 give 162.50. With the interest
    // box ticked off the demand, m_interest is zero and the arrears stand alone. The account
    // number is escaped because the letter text carries markup.
    QString text = QStringLiteral(u"Wezwanie do zapłaty\r\n\r\nNiniejszym wzywamy do natychmiastowego uiszczenia "
                                  u"należnej nam kwoty <b>") +
                   MoneyToText(m_arrears + m_interest) + QStringLiteral("</b> ") + kCrLfText +
                   QStringLiteral(" - na nasz rachunek numer <b>") + EscapeMarkup(firm.Konto) +
                   QStringLiteral("</b>.") + kCrLfText;
    if (cbKlauzulaOKRS->isChecked())
        text += kCrLfText +
                QStringLiteral(u"Zgodnie z obowiązującym prawem, w razie braku zapłaty, po 30 dniach od daty "
                               u"niniejszego wezwania, złożymy wniosek o umieszczenie Was w sądowym rejestrze "
                               u"dłużników niewypłacalnych oraz w biurze informacji gospodarczej. Podstawa prawna: "
                               u"ustawa z dnia 14 lutego 2003 r. o udostępnianiu informacji gospodarczych (Dz.U. z "
                               u"2003 r. Nr 50, poz. 424 ze zm.). Uniemożliwi to Państwu otrzymanie kredytu "
                               u"bankowego czy zleceń publicznych.");
    if (cbKlauzulaoSciganiuKarnym->isChecked())
        text += kCrLfText +
                QStringLiteral(u"W razie dalszego uchylania się od uiszczenia należności, sprawę potraktujemy jako "
                               u"przestępstwo z art. 286, art. 300 lub art. 302 kk i skierujemy wniosek o ściganie "
                               u"karne. Podstawa prawna: ustawa z dnia 6 czerwca 1997 kodeks karny (Dz.U. z 1997 r. "
                               u"Nr 88, poz. 553 ze zm.).");
    text += kCrLfText + kCrLfText + QStringLiteral(u"Poniżej przedstawiamy szczegółowe rozliczenie Państwa zobowiązań:") + kCrLfText +
            table.join(kCrLfText);
    text += kCrLfText + kCrLfText +
            QStringLiteral(u"Prosimy o niezwłoczne przefaksowanie potwierdzenia wpłaty na nasz numer faksu ") +
            EscapeMarkup(firm.Faks) + QLatin1Char('.');
    // The text is kept in the member before printing, so it is there even when the printout is not
    // made.
    m_letter = text;
    if (!PrintLetter(m_invoice->DaneKontrahenta, QStringLiteral(u"Zbiorcze wezwanie do zapłaty"), text))
        return;
    SetModalResult(mrOk);
}

void TeNoweWezwanieDoFaktur::bDrukujWykazClick()
{
    QString summary = lbPodsumowanie->text();
    // The summary label separates captions from values with a bar; in the heading of the printout
    // a blank replaces it, so "Ilość faktur:|3" reads "Ilość faktur: 3".
    summary.replace(u'|', u' ');
    PrintGrid(sg, QStringLiteral(u"Wykaz nie opłaconych faktur"), summary + QStringLiteral("<br>") + lbDane->text(),
              false);
}

// ---- The balance confirmation ------------------------------------------------------------

TeNoweWezwanieDopotwierdzeniaSalda::TeNoweWezwanieDopotwierdzeniaSalda(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeNoweWezwanieDopotwierdzeniaSalda"));
    setWindowTitle(QStringLiteral("Wezwanie do potwierdzenia salda"));
    resize(620, 420);
    BottomStrip(this, bDrukuj, bAnuluj);
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    auto *body = named(new QWidget(this), "pSrodek");
    SetAlign(body, alClient);
    auto *column = new QVBoxLayout(body);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    eTytulem = TitleCombo(body);
    Row(grid, 0, QStringLiteral(u"Tytułem:"), eTytulem);
    eData = named(new TvqxDateEdit(body), "eData");
    Row(grid, 1, QStringLiteral("Data:"), eData);
    rbBrakSalda = named(new QRadioButton(QStringLiteral(u"Nie ma salda - rozliczenia są zerowe"), body), "rbBrakSalda");
    rbJestSaldo = named(new QRadioButton(QStringLiteral(u"Jest saldo rozliczeń"), body), "rbJestSaldo");
    // Set before the signals are connected. The dialog thus opens with the settlement boxes in
    // use, and FormShow makes the first calculation.
    rbJestSaldo->setChecked(true);
    column->addWidget(rbBrakSalda);
    column->addWidget(rbJestSaldo);
    // The settlement boxes have a parent of their own so that Odswiez can hide them together when
    // there is no balance.
    pRozliczenia = named(new QWidget(body), "pRozliczenia");
    auto *settle = new QGridLayout(pRozliczenia);
    settle->setColumnStretch(2, 1);
    ceNaleznosc = CalcEdit(pRozliczenia, "ceNaleznosc");
    Row(settle, 0, QStringLiteral(u"Należność:"), ceNaleznosc);
    ceWplynelo = CalcEdit(pRozliczenia, "ceWplynelo");
    Row(settle, 1, QStringLiteral(u"Wpłynęło:"), ceWplynelo);
    lbSaldo = Label(pRozliczenia, "lbSaldo");
    lbSaldoSlownie = Label(pRozliczenia, "lbSaldoSlownie");
    settle->addWidget(new QLabel(QStringLiteral("Saldo:"), pRozliczenia), 2, 0);
    settle->addWidget(lbSaldo, 2, 1);
    settle->addWidget(lbSaldoSlownie, 3, 0, 1, 3);
    column->addWidget(pRozliczenia);
    auto *accounts = new QGridLayout;
    accounts->setColumnStretch(1, 1);
    eKontoMa = named(new QLineEdit(body), "eKontoMa");
    Row(accounts, 0, QStringLiteral("Konto (kolumna Winien):"), eKontoMa);
    eKontoWinien = named(new QLineEdit(body), "eKontoWinien");
    Row(accounts, 1, QStringLiteral("Konto (kolumna Ma):"), eKontoWinien);
    column->addLayout(accounts);
    cbStronaAdresowa = CheckBox(body, "cbStronaAdresowa", QStringLiteral(u"Drukuj stronę adresową"));
    column->addWidget(cbStronaAdresowa);
    column->addStretch(1);

    eData->SetDate(Today());
    // Both amount boxes are handled as line edits, so one connection form serves them and the
    // balance follows each keystroke.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(ceNaleznosc), static_cast<QLineEdit *>(ceWplynelo)})
        connect(edit, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { Odswiez(); }); });
    // One of the two radio buttons is enough: they exclude each other, so choosing the other one
    // toggles this one as well.
    connect(rbJestSaldo, &QRadioButton::toggled, this, [this] { GuardedCall([this] { Odswiez(); }); });
    new TFormPlacement(this);
}

QList<QWidget *> TeNoweWezwanieDopotwierdzeniaSalda::StoredControls() const
{
    // The title, the accounts and the address page option are kept between uses. The date, the
    // amounts and the balance choice are not, so a new form starts with today's date and an
    // assumed balance.
    return {eTytulem, eKontoMa, eKontoWinien, cbStronaAdresowa};
}

void TeNoweWezwanieDopotwierdzeniaSalda::FormShow()
{
    LoadDialogSettings(*this, StoredControls());
    // Needed even when no setting was stored, since the balance labels get their first text here.
    Odswiez();
}

void TeNoweWezwanieDopotwierdzeniaSalda::Odswiez()
{
    const bool balance = rbJestSaldo->isChecked();
    pRozliczenia->setVisible(balance);
    // The balance is the amount due less the amount received: 500.00 and 120.50 give 379.50, and
    // it turns negative when more came in than was due. Without a balance it is zero whatever the
    // hidden boxes hold.
    const Money saldo = balance ? ceNaleznosc->Value() - ceWplynelo->Value() : Money();
    lbSaldo->setText(QStringLiteral("<b>") + MoneyToText(saldo) + QStringLiteral("</b>"));
    lbSaldoSlownie->setText(EscapeMarkup(AmountInWords(saldo)));
}

void TeNoweWezwanieDopotwierdzeniaSalda::bDrukujClick()
{
    const TDane issuer = IssuerDane();
    RequireCurrentContractor();
    // This dialog has no party panel, so DebtorOf with a null panel gives the current contractor;
    // that is why one is required on the line before.
    const TDane addressee = DebtorOf(nullptr);
    const bool balance = rbJestSaldo->isChecked();
    // With the no-balance choice zeros go to the printout, so amounts typed earlier and now hidden
    // do not get onto the document or stop it with an input error.
    const Money due = balance ? ceNaleznosc->CheckedValue() : Money();
    const Money received = balance ? ceWplynelo->CheckedValue() : Money();
    if (!PrintPotwierdzenieSalda(issuer, addressee, eTytulem->currentText(), eData->CheckedDate(), due, received,
                                 eKontoMa->text(), eKontoWinien->text(), cbStronaAdresowa->isChecked()))
        return;
    // As in the reminder, settings are stored after a successful printout; a failed one returns
    // above and leaves the dialog open.
    SaveDialogSettings(*this, StoredControls());
    SetModalResult(mrOk);
}

// ---- Openers and registration ---------------------------------------------------------------

bool NoweWezwanieDoZaplaty(const TDane &buyer, const QString &title, bool addInterest, Money main, Money paid,
                           bool interestOnly, TDateTime due)
{
    GetOrCreateCurrentUser();
    RequireCurrentContractor();
    // The unique_ptr destroys the form when the function ends, after its modal result has been
    // read.
    std::unique_ptr<TeNoweWezwanieDozaplaty> form(CreateForm<TeNoweWezwanieDozaplaty>());
    // Filled before ShowModal, because Prefill also switches off the restoring of stored settings
    // that FormShow would otherwise do.
    form->Prefill(buyer, title, addInterest, main, paid, interestOnly, due);
    return form->ShowModal() == mrOk;
}

bool NoweWezwanieDoFaktur(TCustomFaktura *invoice)
{
    if (!invoice)
        RaiseError(QStringLiteral(u"Wybierz przynajmniej jedną fakturę, do której wystawić wezwanie!"));
    // Built after the null test and shared by the refusals below, so the user sees which invoice
    // is meant.
    const QString description = kCrLfText + invoice->OpisHtmlDoListy();
    // The exchange rate is demanded before the remaining amount is read, since a currency document
    // without a rate has no złoty figure to compare with zero.
    RequireExchangeRate(*invoice);
    if (invoice->GetRemaining() <= Money())
        RaiseError(QStringLiteral(u"Możesz wystawić wezwania tylko do faktury nie rozliczonej!") + description);
    // Whole days are compared, so on the due day itself the demand is still refused and from the
    // next day it is accepted.
    if (Day(Today()) <= Day(invoice->DueDate()))
        RaiseError(QStringLiteral(u"Możesz wystawić wezwania tylko do faktury przeterminowanej!") + description);
    // The wizard collects the buyer's other invoices by the digits of the NIP, so a NIP field
    // without digits gives it nothing to search by.
    if (DigitsOnly(invoice->DaneKontrahenta->NIP).isEmpty())
        RaiseError(QStringLiteral(u"Możesz wystawić zbiorcze wezwanie tylko dla nabywcy, który ma numer NIP!") +
                   description);
    std::unique_ptr<TeNoweWezwanieDoFaktur> form(CreateForm<TeNoweWezwanieDoFaktur>(invoice));
    return form->ShowModal() == mrOk;
}

void RegisterWezwania()
{
    RegisterNewDocumentForm(47, FormClassOf<TeNoweWezwanieDopotwierdzeniaSalda>());
    RegisterNewDocumentForm(48, FormClassOf<TeNoweWezwanieDozaplaty>());
    DocumentsServices().NoweWezwanieDoZaplaty.Register([](tVqxObject *document) {
        auto *d = dynamic_cast<TCustomFaktura *>(document);
        // Without an invoice the form opens unfilled: it restores the stored choices and takes the
        // debtor from its panel or the current contractor.
        if (!d) {
            GetOrCreateCurrentUser();
            RequireCurrentContractor();
            std::unique_ptr<TeNoweWezwanieDozaplaty> form(CreateForm<TeNoweWezwanieDozaplaty>());
            form->ShowModal();
            return;
        }
        // Needed first because the gross total and the paid amount are passed on as złoty figures.
        RequireExchangeRate(*d);
        // The interest is switched on, and the paid state becomes the interest-only choice: for an
        // invoice already settled, the demand covers the interest for the delay alone.
        NoweWezwanieDoZaplaty(d->DaneKontrahenta, d->GetTitle(), true, d->GetGrossTotal(), d->GetPaidAmount(),
                              d->Paid(), d->DueDate());
    });
    // An object that is not an invoice becomes a null pointer here, which NoweWezwanieDoFaktur
    // answers with its request to choose an invoice.
    DocumentsServices().NoweWezwanieDoFaktur.Register(
        [](tVqxObject *document) { NoweWezwanieDoFaktur(dynamic_cast<TCustomFaktura *>(document)); });
}
