/*
 * Lets the user edit a cash desk, a cash report or a cash entry, and runs the two wizards that
 * record new receipts and payments. Each editor function builds a local TeKasaEditor, fills its
 * controls from the object and sets an OnOK that writes them back while runEditor shows the form.
 * OnOK does its checked reads first and calls the setters afterwards. The wizards go through
 * runWizard, which checks the add right and obtains the current user before the form exists.
 * RegisterKasaDialogs offers the same wizards to the new-document registry and the documents'
 * services.
 */
#include "payments/KasaDialogs.h"

#include "app/WyborKontrahenta.h"
#include "core/Dates.h"
#include "data/PartyItem.h"
#include "documents/DocumentsParts.h"
#include "payments/Kasa.h"
#include "payments/NoweKasoweWplata.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The common frame of the three editors: labelled controls in a grid, a
// party grid or two beside them, OK and Cancel at the bottom.
class TeKasaEditor : public TVqxForm {
public:
    // Builds only the frame: Add later fills m_grid on the left, Party fills m_parties on the
    // right. The controls are children of the form, which deletes them with itself.
    TeKasaEditor(const char *name, const QString &caption)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(caption);
        auto *outer = new QVBoxLayout(this);
        auto *body = new QHBoxLayout;
        outer->addLayout(body, 1);
        m_grid = new QGridLayout;
        body->addLayout(m_grid, 1);
        m_parties = new QVBoxLayout;
        body->addLayout(m_parties, 1);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *bOK = new TvqxColorButton(this);
        bOK->setObjectName(QStringLiteral("bOK"));
        bOK->SetCaptionGlyph(QStringLiteral("OK"), b_OK);
        // The button must not close the form by itself; the click handler does that, once OnOK has
        // returned.
        bOK->SetModalResult(mrNone);
        bOK->SetDefault(true);
        bOK->SetOnClick([this] {
            // An exception from OnOK skips SetModalResult, so the form does not end with mrOk and
            // runEditor does not report success.
            if (OnOK)
                OnOK();
            SetModalResult(mrOk);
        });
        auto *bAnuluj = new TvqxColorButton(this);
        bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
        bAnuluj->SetCaptionGlyph(QStringLiteral("Anuluj"), b_Anuluj);
        bAnuluj->SetCancel(true);
        bAnuluj->SetModalResult(mrCancel);
        buttons->addWidget(bOK);
        buttons->addWidget(bAnuluj);
        outer->addLayout(buttons);
    }

    // Puts the control in a new row and returns it with its own type, so the caller can go on
    // setting it up. Without a caption the control still goes to column 1, in line with the
    // labelled ones.
    template <class T> T *Add(const char *name, const QString &caption, T *control)
    {
        control->setObjectName(QString::fromLatin1(name));
        // Read once, before anything is added: the label makes the row count grow, so asking again
        // would put the control one row below its label. An empty QGridLayout already counts one
        // row, so the first control lands in row 1.
        const int row = m_grid->rowCount();
        if (caption.isEmpty())
            m_grid->addWidget(control, row, 1);
        else {
            m_grid->addWidget(new QLabel(caption, this), row, 0);
            m_grid->addWidget(control, row, 1);
        }
        return control;
    }
    QLineEdit *Text(const char *name, const QString &caption, const QString &value)
    {
        auto *e = Add(name, caption, new QLineEdit(this));
        e->setText(value);
        return e;
    }
    TvqxDateEdit *Date(const char *name, const QString &caption, TDateTime value)
    {
        auto *e = Add(name, caption, new TvqxDateEdit(this));
        e->SetDate(value);
        return e;
    }
    TvqxCurrencyEdit *Amount(const char *name, const QString &caption, Money value)
    {
        auto *e = Add(name, caption, new TvqxCurrencyEdit(this));
        e->SetValue(value);
        return e;
    }
    // Starts as an Amount of zero, then gets a format without decimals and its real value.
    TvqxCurrencyEdit *Integer(const char *name, const QString &caption, int value)
    {
        auto *e = Amount(name, caption, Money());
        e->SetDisplayFormat(QStringLiteral("0"));
        e->SetInteger(value);
        return e;
    }
    QCheckBox *Check(const char *name, const QString &caption, bool value)
    {
        // The check box carries its own caption, so Add gets an empty one and makes no label.
        auto *c = Add(name, QString(), new QCheckBox(caption, this));
        c->setChecked(value);
        return c;
    }
    // A party grid under a clickable caption that runs choose.
    TvqxUserData *Party(const char *name, const QString &caption, const TDane &dane,
                        std::function<void(TvqxUserData *)> choose)
    {
        auto *label = new TvqxClickableLabel(this);
        // Cuts the four letters of "grid" off the name: gridKasjer gives lbKasjer. The name must
        // therefore begin with a four-letter prefix.
        label->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(4));
        label->SetCaption(caption);
        auto *grid = new TvqxUserData(this);
        grid->setObjectName(QString::fromLatin1(name));
        grid->SettypDanych(typCustom);
        grid->ShowDane(dane);
        grid->SetEditing(true);
        // The handler runs long after Party has returned, so it keeps its own copies of the grid
        // pointer and of choose.
        label->SetOnClick([grid, choose] { choose(grid); });
        m_parties->addWidget(label);
        m_parties->addWidget(grid, 1);
        return grid;
    }

    // Writes the controls back to the edited object. Set it before the form is shown; when it is
    // empty, OK just closes the form.
    std::function<void()> OnOK;

private:
    QGridLayout *m_grid;
    QVBoxLayout *m_parties;
};

// A null from the chooser leaves the grid as it is. A chosen user reaches the edited object only
// on OK, through takeParty.
void chooseUser(TvqxUserData *grid)
{
    if (tVqxItem *user = ShellCommands().ChooseCurrentUser())
        grid->ShowDane(user->Dane);
}

void useCurrentUser(TvqxUserData *grid)
{
    if (tVqxItem *user = GetOrCreateCurrentUser())
        grid->ShowDane(user->Dane);
}

void chooseContractor(TvqxUserData *grid)
{
    if (tVqxItem *contractor = SelectContractor())
        grid->ShowDane(contractor->Dane);
}

// Stores the grid's party when it differs; whether it did.
bool takeParty(const TvqxUserData *grid, TDane &dane)
{
    // The party is assigned straight to the object's field with no setter in between, so the
    // caller uses the result to decide whether to call Changed().
    TDane shown;
    grid->GetDane(shown);
    if (shown == dane)
        return false;
    dane = shown;
    return true;
}

// OnOK holds locals of the calling editor by reference; they are still alive because the form is
// shown and closed within that editor's call.
bool runEditor(TeKasaEditor &form) { return form.ShowModal() == mrOk; }

// Form has to be TeNoweKasoweWplata or derive from it, because prepare receives the form by that
// base.
template <class Form> bool runWizard(const std::function<void(TeNoweKasoweWplata &)> &prepare)
{
    // The right is checked first: if this throws, the current user is not fetched and no form is
    // built.
    RequireAddRight(KasaList());
    GetOrCreateCurrentUser();
    std::unique_ptr<Form> form(CreateForm<Form>());
    if (prepare)
        prepare(*form);
    // OK alone does not count as success; the form must also report that it recorded an entry.
    return form->ShowModal() == mrOk && form->Recorded();
}

} // namespace

bool EditKasa(TKasa &kasa)
{
    TeKasaEditor form("TeNowaKasa", QStringLiteral("Kasa"));
    auto *eNazwa = form.Text("eNazwa", QStringLiteral("Nazwa kasy:"), kasa.Name());
    auto *eDataOtwarcia = form.Date("eDataOtwarcia", QStringLiteral("Data otwarcia:"), kasa.OpeningDate());
    auto *eDataZamkniecia = form.Date("eDataZamkniecia", QStringLiteral(u"Data zamknięcia:"), kasa.ClosingDate());
    auto *cbZamknieta = form.Check("cbZamknieta", QStringLiteral(u"Kasa zamknięta"), kasa.Closed());
    auto *gridKasjer = form.Party("gridKasjer", QStringLiteral(u"Kasjer (kliknij, aby wstawić dane użytkownika)"),
                                  kasa.Kasjer, useCurrentUser);
    form.OnOK = [&] {
        // Both dates are read before the first setter, so if a check throws, the desk has not been
        // touched.
        const TDateTime opened = eDataOtwarcia->CheckedDate();
        const TDateTime closedOn = eDataZamkniecia->CheckedDate();
        // True only for the step from open to closed. A desk that was closed already and stays
        // ticked goes to SetClosed(true) below, so Zamknij is not run again for it.
        const bool closing = cbZamknieta->isChecked() && !kasa.Closed();
        // The current desk cannot be closed: entries would land in a desk the
        // chooser hides.
        if (closing && kasa.Current())
            kasa.CheckCanClose();
        kasa.SetName(eNazwa->text());
        kasa.SetOpeningDate(opened);
        kasa.SetClosingDate(closedOn);
        // Comes after SetClosingDate, so the closing date from the form is in place when Zamknij
        // runs. The other branch covers both reopening and no change.
        if (closing)
            kasa.Zamknij();
        else
            kasa.SetClosed(cbZamknieta->isChecked());
        if (takeParty(gridKasjer, kasa.Kasjer))
            kasa.Changed();
    };
    return runEditor(form);
}

bool EditRaportKasowy(TRaportKasowy &raport)
{
    TeKasaEditor form("TeNowyRaportKasowy", QStringLiteral("Raport kasowy"));
    auto *eNazwa = form.Text("eNazwa", QStringLiteral("Nazwa raportu:"), raport.Name());
    auto *eNumer = form.Integer("eNumer", QStringLiteral("Numer:"), raport.Number());
    auto *eDataOtwarcia = form.Date("eDataOtwarcia", QStringLiteral("Data otwarcia:"), raport.OpeningDate());
    auto *eDataZamkniecia =
        form.Date("eDataZamkniecia", QStringLiteral(u"Data zamknięcia:"), raport.ClosingDate());
    auto *cbZamknieta = form.Check("cbZamknieta", QStringLiteral(u"Raport zamknięty"), raport.Closed());
    auto *eStanPoczatkowy =
        form.Amount("eStanPoczatkowy", QStringLiteral(u"Stan początkowy:"), raport.OpeningBalance());
    form.OnOK = [&] {
        // The four checked reads come before the setters, so a failure in the last one cannot
        // leave a half-changed report.
        const int number = eNumer->CheckedInteger();
        const TDateTime opened = eDataOtwarcia->CheckedDate();
        const TDateTime closedOn = eDataZamkniecia->CheckedDate();
        const Money opening = eStanPoczatkowy->CheckedValue();
        raport.SetName(eNazwa->text());
        raport.SetNumber(number);
        raport.SetOpeningDate(opened);
        raport.SetClosingDate(closedOn);
        raport.SetClosed(cbZamknieta->isChecked());
        raport.SetOpeningBalance(opening);
        // Has to follow SetOpeningBalance, so that the recalculation finds the new opening
        // balance.
        raport.RecalcRunningBalances();
    };
    return runEditor(form);
}

bool EditWpisKasowy(TWpisKasowy &wpis)
{
    TeKasaEditor form("TeNowyWpisKasowy", QStringLiteral("Wpis kasowy ") + wpis.GetRodzajText());
    form.resize(900, 560);
    auto *cbAnulowany = form.Check("cbAnulowany", QStringLiteral("Anulowany"), wpis.Cancelled());
    auto *ePozycja = form.Integer("ePozycja", QStringLiteral("Pozycja:"), wpis.Position());
    auto *eRaport = form.Integer("eRaport", QStringLiteral("Raport:"), wpis.ReportNumber());
    auto *eNumer = form.Text("eNumer", QStringLiteral("Numer:"), wpis.Number());
    auto *ePlanKasowy = form.Text("ePlanKasowy", QStringLiteral("Plan kasowy:"), wpis.CashPlanCode());
    auto *eData = form.Date("eData", QStringLiteral("Data:"), wpis.DocDate());
    QLineEdit *eTytulem[5];
    TvqxCurrencyEdit *eKwota[5];
    for (int i = 0; i < 5; ++i) {
        const QByteArray t = "eTytulem" + QByteArray::number(i + 1), k = "eKwota" + QByteArray::number(i + 1);
        eTytulem[i] = form.Text(t.constData(), QStringLiteral(u"Tytułem %1:").arg(i + 1), wpis.TitleLine(i + 1));
        eKwota[i] = form.Amount(k.constData(), QStringLiteral("Kwota %1:").arg(i + 1), wpis.LineAmount(i + 1));
    }
    // Shows the entry's own total at first, then follows the five amounts. OnOK does not write it
    // back.
    auto *eRazem = form.Amount("eRazem", QStringLiteral("Razem:"), wpis.AmountsTotal());
    eRazem->setReadOnly(true);
    // A text change in one amount adds up all five again: 100, 25.50 and three zeros give 125.50.
    // eRazem is not in eKwota, so setting it does not start another round. The array is captured
    // by reference and must live as long as the form is in use.
    for (TvqxCurrencyEdit *edit : eKwota)
        QObject::connect(edit, &QLineEdit::textChanged, eRazem, [eRazem, &eKwota] {
            // Uses Value(), not CheckedValue(), since an amount may be half typed at this moment;
            // the checked read waits for OnOK.
            Money sum;
            for (TvqxCurrencyEdit *e : eKwota)
                sum = sum + e->Value();
            eRazem->SetValue(sum);
        });
    auto *gridKasjer = form.Party("gridKasjer", QStringLiteral(u"Kasjer (kliknij, aby wybrać użytkownika)"),
                                  wpis.Kasjer, chooseUser);
    auto *gridKlient = form.Party("gridKlient", QStringLiteral(u"Klient (kliknij, aby wybrać kontrahenta)"),
                                  wpis.Klient, chooseContractor);
    form.OnOK = [&] {
        const int position = ePozycja->CheckedInteger();
        const int report = eRaport->CheckedInteger();
        const TDateTime date = eData->CheckedDate();
        // All five amounts are collected before the first setter, so a bad fifth one cannot leave
        // the first four stored.
        Money amounts[5];
        for (int i = 0; i < 5; ++i)
            amounts[i] = eKwota[i]->CheckedValue();
        wpis.SetCancelled(cbAnulowany->isChecked());
        wpis.SetPosition(position);
        wpis.SetReportNumber(report);
        wpis.SetNumber(eNumer->text());
        wpis.SetCashPlanCode(ePlanKasowy->text());
        wpis.SetDocDate(date);
        for (int i = 0; i < 5; ++i) {
            wpis.SetTitleLine(i + 1, eTytulem[i]->text());
            wpis.SetLineAmount(i + 1, amounts[i]);
        }
        bool parties = takeParty(gridKasjer, wpis.Kasjer);
        // The call stands to the left of || so that it runs even when the cashier has changed.
        // With the operands swapped, a changed cashier would cause the client's edit to be
        // dropped.
        parties = takeParty(gridKlient, wpis.Klient) || parties;
        if (parties)
            wpis.Changed();
        // Runs after the amounts and the cancelled flag are stored, so the recalculation can use
        // them. When no report is found, the step is skipped.
        if (TRaportKasowy *r = RaportOfWpis(wpis))
            r->RecalcRunningBalances();
    };
    return runEditor(form);
}

// The empty braces make an empty function, so runWizard skips the preparation and shows the wizard
// as constructed.
bool ShowNewKP() { return runWizard<TeNoweKasoweWplata>({}); }
bool ShowNewKW() { return runWizard<TeNoweKasoweWyplata>({}); }

bool ShowNewKPFor(const TDane &dane, const QString &title, Money amount)
{
    // The arguments can be captured by reference because runWizard calls the lambda before showing
    // the form, all within this call.
    return runWizard<TeNoweKasoweWplata>([&](TeNoweKasoweWplata &f) { f.SetPrefill(dane, title, amount); });
}

bool ShowNewKWFor(const TDane &dane, const QString &title, Money amount)
{
    return runWizard<TeNoweKasoweWyplata>([&](TeNoweKasoweWplata &f) { f.SetPrefill(dane, title, amount); });
}

bool ShowNewWplataBlankietowa()
{
    return runWizard<TeNoweKasoweWplata>([](TeNoweKasoweWplata &f) { f.SetOutside(); });
}

bool ShowNewWyplataBlankietowa()
{
    return runWizard<TeNoweKasoweWyplata>([](TeNoweKasoweWplata &f) { f.SetOutside(); });
}

void RegisterKasaDialogs()
{
    // This factory creates the form without runWizard, so it repeats the right check and the
    // current user step in the same order. It keeps no pointer to the form; ownership passes to
    // the caller.
    RegisterNewDocumentForm(49, {&TeNoweKasoweWplata::staticMetaObject, [] {
                                     RequireAddRight(KasaList());
                                     GetOrCreateCurrentUser();
                                     return static_cast<TVqxForm *>(new TeNoweKasoweWplata);
                                 }});
    RegisterNewDocumentForm(50, {&TeNoweKasoweWyplata::staticMetaObject, [] {
                                     RequireAddRight(KasaList());
                                     GetOrCreateCurrentUser();
                                     return static_cast<TVqxForm *>(new TeNoweKasoweWyplata);
                                 }});
    // These two services lead to the same prefilled wizards, so callers going through
    // DocumentsServices get the same checks and the same result.
    TDocumentsServices &s = DocumentsServices();
    s.ShowNewKPFor.Register([](const TDane &dane, const QString &title, Money amount) {
        return ShowNewKPFor(dane, title, amount);
    });
    s.ShowNewKWFor.Register([](const TDane &dane, const QString &title, Money amount) {
        return ShowNewKWFor(dane, title, amount);
    });
}
