/*
 * Builds and runs the dialog for a ZUS contribution transfer: payer, supplementary identifier, up
 * to three contribution amounts, declaration period and print choices. The constructor creates the
 * controls, fills in the defaults and only then connects the signals; after that, each edit of an
 * amount redraws the total and each change of payer picks an identifier kind again. Labels and
 * glyphs only inform while the user types; the checks that can stop a transfer run in one place,
 * when the print button is clicked. Those checks come before the transfer is created, and the
 * dialog closes only after any printing has gone through.
 */
#include "payments/NowyPrzelewZUS.h"

#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "payments/PaymentsParts.h"
#include "payments/Przelewy.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A number edit showing its value with leading zeros (the month "05"), so
// that its text is the text the declaration's identifier is made of.
class TZeroPaddedSpin : public QSpinBox {
public:
    TZeroPaddedSpin(QWidget *parent, int digits) : QSpinBox(parent), m_digits(digits) {}

protected:
    // Pads on the left up to m_digits and never cuts a longer number: with two digits 5 becomes
    // "05" and 12 stays "12". Because text() returns this form, the print step can join the two
    // edits without formatting them again.
    QString textFromValue(int value) const override
    {
        return QStringLiteral("%1").arg(value, m_digits, 10, QLatin1Char('0'));
    }

private:
    int m_digits;
};

// The supplementary-identifier kinds; their first characters are the codes
// stored in the transfer.
const char16_t *const kIdKinds[] = {u"R: REGON", u"P: PESEL", u"1: dowód osobisty", u"2: paszport", u"N: NIP"};

// The payment types of the ZUS transfer by their public one-letter codes.
const char16_t *const kPaymentTypes[] = {
    u"S: składka za jeden miesiąc",
    u"M: składka za okres dłuższy niż miesiąc",
    u"U: wpłata z tytułu układu ratalnego",
    u"T: wpłata z tytułu odroczenia terminu płatności",
    u"D: opłata dodatkowa",
    u"E: wpłata z tytułu egzekucji",
    u"A: wpłata z tytułu upomnienia",
    u"B: koszty egzekucyjne",
    u"O: opłata prolongacyjna",
};

// The user's field of an identifier kind (index of kIdKinds).
QString IdOfKind(const TDane &d, int kind)
{
    // The case numbers follow the order of kIdKinds, so both must change together. An index
    // outside the list, such as the -1 of a combo box with no selection, gives an empty text,
    // which the print step turns down as a missing identifier.
    switch (kind) {
    case 0:
        return d.Regon;
    case 1:
        return d.PESEL;
    case 2:
        return d.Dowod;
    case 3:
        return d.Paszport;
    case 4:
        return d.NIP;
    default:
        return QString();
    }
}

// The code of an item: its first character before ':', or a blank.
QString CodeOf(const QString &item)
{
    // "R: REGON" gives "R". An item with nothing before the colon gives one blank instead of an
    // empty text, so callers have to trim the result to find out that there is no code.
    const QString before = item.section(u':', 0, 0);
    return before.isEmpty() ? QStringLiteral(" ") : before.left(1);
}

} // namespace

TeNowyPrzelewZUS::TeNowyPrzelewZUS(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeNowyPrzelewZUS"));
    setWindowTitle(QStringLiteral(u"Nowy przelew do ZUS"));
    resize(720, 560);

    TvqxPanel *pDolny = BottomStrip(this);
    bAnuluj = StripButton(pDolny, "bAnuluj", QStringLiteral("Anuluj"), b_Anuluj);
    bAnuluj->SetCancel(true);
    SetCancelButton(bAnuluj);
    bAnuluj->SetModalResult(mrCancel);
    bDrukuj = StripButton(pDolny, "bDrukuj", QStringLiteral(u"Zakończ i drukuj"), b_Drukuj);
    bDrukuj->SetDefault(true);
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    bUstawieniaWydruku = StripButton(pDolny, "bUstawieniaWydruku", QStringLiteral(u"Ustawienia wydruku"), b_Ustaw);
    bUstawieniaWydruku->SetOnClick([] { DocumentsServices().ShowPrintSettings(); });
    // The strip takes its height from the print button's size hint, so the button has to exist
    // before this line.
    pDolny->setFixedHeight(bDrukuj->sizeHint().height() + 8);

    auto *body = Named(new QWidget(this), "pPola");
    SetAlign(body, alClient);
    auto *rows = new QFormLayout(body);
    lbUser = Named(new TvqxClickableLabel(body), "lbUser");
    rows->addRow(QStringLiteral(u"Płatnik:"), lbUser);
    lbNIP = Named(new TvqxClickableLabel(body), "lbNIP");
    rows->addRow(QString(), lbNIP);
    eDluznikTypIdUzup = Named(new QComboBox(body), "eDluznikTypIdUzup");
    for (const char16_t *kind : kIdKinds)
        eDluznikTypIdUzup->addItem(QString::fromUtf16(kind));
    rows->addRow(QStringLiteral(u"Identyfikator uzupełniający:"), eDluznikTypIdUzup);
    lbIDuzup = Named(new TvqxClickableLabel(body), "lbIDuzup");
    rows->addRow(QString(), lbIDuzup);
    luTypWplaty = Named(new QComboBox(body), "luTypWplaty");
    for (const char16_t *type : kPaymentTypes)
        luTypWplaty->addItem(QString::fromUtf16(type));
    rows->addRow(QStringLiteral(u"Typ wpłaty:"), luTypWplaty);

    auto *amounts = new QWidget(body);
    auto *grid = new QGridLayout(amounts);
    grid->setContentsMargins(0, 0, 0, 0);
    // The box and the edit are passed as references to the member pointers, so one call both
    // creates the row's controls and stores them in the form.
    const auto amountRow = [&](int row, QCheckBox *&box, TvqxCurrencyEdit *&edit, const char *boxName,
                               const char *editName, const QString &caption) {
        box = Named(new QCheckBox(caption, amounts), boxName);
        edit = Named(new TvqxCurrencyEdit(amounts), editName);
        edit->setFixedWidth(130);
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1);
    };
    amountRow(0, cb51, zus51kwota, "cb51", "zus51kwota", QStringLiteral(u"51: ubezpieczenia społeczne"));
    amountRow(1, cb52, zus52kwota, "cb52", "zus52kwota", QStringLiteral(u"52: ubezpieczenie zdrowotne"));
    amountRow(2, cb53, zus53kwota, "cb53", "zus53kwota",
              QStringLiteral(u"53: Fundusz Pracy i FGŚP"));
    lbSumaZUS = Named(new TvqxClickableLabel(amounts), "lbSumaZUS");
    lbSumaZUS->SetHtmlAware(true);
    grid->addWidget(lbSumaZUS, 3, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    rows->addRow(QStringLiteral(u"Składki:"), amounts);

    eNrDekl = Named(new QLineEdit(body), "eNrDekl");
    eNrDekl->setText(QStringLiteral("01"));
    // Limits the length only; the text is handed to the transfer as typed, without a check that it
    // is a number.
    eNrDekl->setMaxLength(2);
    eNrDekl->setFixedWidth(60);
    rows->addRow(QStringLiteral("Numer deklaracji:"), eNrDekl);
    auto *period = new QWidget(body);
    auto *periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    ceMM = Named(new TZeroPaddedSpin(period, 2), "ceMM");
    ceMM->setRange(1, 12);
    ceRR = Named(new TZeroPaddedSpin(period, 4), "ceRR");
    // Every year in this range has four digits, so month and year together always make six
    // characters. QSpinBox pulls a value outside the range to the nearest end.
    ceRR->setRange(1990, 2099);
    periodRow->addWidget(new QLabel(QStringLiteral(u"miesiąc"), period));
    periodRow->addWidget(ceMM);
    periodRow->addWidget(new QLabel(QStringLiteral("rok"), period));
    periodRow->addWidget(ceRR);
    periodRow->addStretch(1);
    rows->addRow(QStringLiteral("Deklaracja za:"), period);
    eNrDecyzji = Named(new QLineEdit(body), "eNrDecyzji");
    rows->addRow(QStringLiteral("Numer decyzji:"), eNrDecyzji);
    deData = Named(new TvqxDateEdit(body), "deData");
    deData->setFixedWidth(130);
    rows->addRow(QStringLiteral("Data:"), deData);
    cbDrukujDate = Named(new QCheckBox(QStringLiteral(u"drukuj datę"), body), "cbDrukujDate");
    rows->addRow(QString(), cbDrukujDate);
    cbPlanuj = Named(new QCheckBox(QStringLiteral(u"planowany (zapisz bez drukowania)"), body), "cbPlanuj");
    rows->addRow(QString(), cbPlanuj);

    const auto pair = [&](QRadioButton *&first, QRadioButton *&second, const char *firstName,
                          const char *secondName, const QString &firstCaption, const QString &secondCaption) {
        // Each pair gets its own parent widget because Qt makes radio buttons exclusive among
        // siblings. With a common parent, choosing the printed form would clear the choice between
        // transfer and cash.
        auto *box = new QWidget(body);
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        first = Named(new QRadioButton(firstCaption, box), firstName);
        second = Named(new QRadioButton(secondCaption, box), secondName);
        line->addWidget(first);
        line->addWidget(second);
        line->addStretch(1);
        return box;
    };
    rows->addRow(QStringLiteral("Rodzaj:"), pair(rbBezgotowkowy, rbGotowkowy, "rbBezgotowkowy", "rbGotowkowy",
                                                 QStringLiteral("polecenie przelewu"),
                                                 QStringLiteral(u"wpłata gotówkowa")));
    rows->addRow(QStringLiteral("Formularz:"),
                 pair(rbGraficznyZUS, rbZUSdonadruku, "rbGraficznyZUS", "rbZUSdonadruku",
                      QStringLiteral("na czystej kartce"), QStringLiteral(u"na gotowym druku ZUS")));
    rbBezgotowkowy->setChecked(true);
    lbStronaZUS = Named(new TvqxClickableLabel(body), "lbStronaZUS");
    lbStronaZUS->SetHtmlAware(true);
    lbStronaZUS->SetCaption(QStringLiteral(u"<u>Jak wypełnić przelew do ZUS?</u>"));
    lbStronaZUS->SetOnClick([] { OpenMakerPage(QStringLiteral("przelewzus")); });
    rows->addRow(QString(), lbStronaZUS);
    lbPomoc = Named(new TvqxClickableLabel(body), "lbPomoc");
    lbPomoc->SetHtmlAware(true);
    lbPomoc->SetCaption(QStringLiteral(u"<u>Składki ZUS - pytania i odpowiedzi</u>"));
    lbPomoc->SetOnClick([] { OpenMakerPage(QStringLiteral("faq")); });
    rows->addRow(QString(), lbPomoc);

    // FormCreate.
    m_user.Bind(lbUser, [this] { cbUserChange(); });
    // The period starts as the month before today, while the payment date is today. Year and month
    // are both read from the shifted date, so in January 2024 the result is December 2023 and not
    // December 2024.
    const QDate previous = DateOf(Today()).addMonths(-1);
    ceRR->setValue(previous.year());
    ceMM->setValue(previous.month());
    deData->SetDate(Today());
    if (Opcje().FormularzeDomyslnie)
        rbZUSdonadruku->setChecked(true);
    else
        rbGraficznyZUS->setChecked(true);

    // Connected after the defaults are in place, so filling them in does not run these handlers.
    // That is why the total is drawn by an explicit call at the end.
    ConnectGuarded(eDluznikTypIdUzup, &QComboBox::currentIndexChanged, this, [this] { eDluznikTypIdUzupChange(); });
    for (QCheckBox *box : {cb51, cb52, cb53})
        ConnectGuarded(box, &QCheckBox::toggled, this, [this] { zusChange(); });
    for (TvqxCurrencyEdit *edit : {zus51kwota, zus52kwota, zus53kwota})
        ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { zusChange(); });
    zusChange();
}

void TeNowyPrzelewZUS::FormShow()
{
    zusChange();
    cbUserChange();
}

void TeNowyPrzelewZUS::Prefill(TDateTime month, Money kwota51, Money kwota52, Money kwota53)
{
    // With no amount at all the dialog keeps its defaults, and the month passed in is ignored too.
    if (kwota51 == Money() && kwota52 == Money() && kwota53 == Money())
        return;
    const std::pair<QCheckBox *, TvqxCurrencyEdit *> rows[] = {
        {cb51, zus51kwota}, {cb52, zus52kwota}, {cb53, zus53kwota}};
    const Money amounts[] = {kwota51, kwota52, kwota53};
    for (int i = 0; i < 3; ++i) {
        // Amounts of 500, 0 and 0 tick only the first box. The other two must stay unticked, since
        // a ticked row with a zero amount stops the print step.
        rows[i].first->setChecked(amounts[i] > Money());
        rows[i].second->SetValue(amounts[i]);
    }
    // Zero means that no month was given, and the period set by the constructor stays.
    if (month != 0) {
        const QDate date = DateOf(month);
        ceRR->setValue(date.year());
        ceMM->setValue(date.month());
    }
    zusChange();
}

void TeNowyPrzelewZUS::cbUserChange()
{
    // Unlike the print step, this only looks up the current user and creates none, so the case
    // without a user has to be handled here.
    tVqxItem *user = GetCurrentUser();
    if (!user) {
        lbNIP->SetCaption(QString());
        lbNIP->SetGlyph(b_None);
    } else {
        const TDane &d = user->Dane;
        lbNIP->SetCaption(QStringLiteral("NIP:|") + EscapeMarkup(d.NIP));
        if (AppServices().UrzedySkarboweForNip.IsRegistered())
            GuardedCall([&] { lbNIP->setToolTip(AppServices().UrzedySkarboweForNip(d.NIP)); });
        lbNIP->SetGlyph(IsValidNip(d.NIP) ? b_None : b_Uwaga);
        // Takes the first kind the payer has filled in, from REGON through PESEL and identity card
        // to passport. With an empty REGON and a PESEL present the result is 1. NIP is not tried,
        // and if all four are empty the choice falls back to REGON.
        int kind = 0;
        for (int k : {0, 1, 2, 3})
            if (!IdOfKind(d, k).trimmed().isEmpty()) {
                kind = k;
                break;
            }
        // The signal is held back because the handler is called below in any case. That direct
        // call is needed: setting the same index again emits no signal, yet the identifier shown
        // may belong to another payer.
        const QSignalBlocker quiet(eDluznikTypIdUzup);
        eDluznikTypIdUzup->setCurrentIndex(kind);
    }
    eDluznikTypIdUzupChange();
}

void TeNowyPrzelewZUS::eDluznikTypIdUzupChange()
{
    tVqxItem *user = GetCurrentUser();
    const int kind = eDluznikTypIdUzup->currentIndex();
    const QString id = user ? IdOfKind(user->Dane, kind).trimmed() : QString();
    lbIDuzup->SetCaption(EscapeMarkup(id));
    // An empty identifier gets the information glyph. Only REGON and PESEL are validated, so other
    // kinds show no warning here; a failed validation changes the glyph but does not block the
    // transfer.
    if (id.isEmpty())
        lbIDuzup->SetGlyph(b_INfo);
    else if ((kind == 0 && !IsValidRegon(id)) || (kind == 1 && !IsValidPesel(id)))
        lbIDuzup->SetGlyph(b_Uwaga);
    else
        lbIDuzup->SetGlyph(b_None);
}

Money TeNowyPrzelewZUS::Suma() const
{
    Money sum;
    // An unticked row keeps its typed amount but is left out: 100 ticked, 50 unticked and 20
    // ticked give 120.
    for (auto [box, edit] : {std::pair{cb51, zus51kwota}, std::pair{cb52, zus52kwota}, std::pair{cb53, zus53kwota}})
        if (box->isChecked())
            sum += edit->Value();
    return sum;
}

void TeNowyPrzelewZUS::zusChange()
{
    lbSumaZUS->SetCaption(QStringLiteral("<p align=\"alRight\">razem: <b>") + MoneyToText(Suma()) +
                          QStringLiteral("</b>"));
}

void TeNowyPrzelewZUS::bDrukujClick()
{
    tVqxItem *user = GetOrCreateCurrentUser();
    // A copy of the payer's data, so the checks and the new transfer work from the same values
    // throughout this call.
    const TDane payer = user->Dane;
    // Refreshes the identifier label, since the line above may have just created the user.
    eDluznikTypIdUzupChange();
    if (payer.NIP.trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać NIP płatnika!\r\nWprowadź go w danych użytkownika."));
    const QString idUzup = IdOfKind(payer, eDluznikTypIdUzup->currentIndex()).trimmed();
    if (idUzup.isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać identyfikator uzupełniający!\r\nWprowadź go w danych "
                                  u"użytkownika."));
    const std::pair<QCheckBox *, TvqxCurrencyEdit *> rows[] = {
        {cb51, zus51kwota}, {cb52, zus52kwota}, {cb53, zus53kwota}};
    bool any = false;
    Money amounts[3];
    for (int i = 0; i < 3; ++i) {
        // Skipped rows leave their amount at zero, so the three values can be passed on and added
        // up without looking at the boxes again.
        if (!rows[i].first->isChecked())
            continue;
        any = true;
        amounts[i] = rows[i].second->Value();
        if (amounts[i] == Money())
            RaiseError(QStringLiteral(u"Wpisz kwotę składek na poszczególne konta!"));
    }
    if (!any)
        RaiseError(QStringLiteral(u"Wybierz przynajmniej jeden z rodzajów składek ZUS!"));
    const int formKind = rbGraficznyZUS->isChecked() ? 3 : 25;
    QString typId = CodeOf(eDluznikTypIdUzup->currentText());
    QString typWplaty = CodeOf(luTypWplaty->currentText());
    // The two codes go together: if either is blank, both are replaced by a blank, so "R" with no
    // payment type is passed on as two blanks. The identifier itself is still passed.
    if (typId.trimmed().isEmpty() || typWplaty.trimmed().isEmpty())
        typId = typWplaty = QStringLiteral(" ");
    const bool planned = cbPlanuj->isChecked();
    // The period is the month followed by the year, so March 2024 becomes "032024".
    TPrzelewZUS *p =
        NewPrzelewZUS(formKind, payer, deData->CheckedDate(), typId, idUzup, typWplaty, eNrDekl->text(),
                      ceMM->text() + ceRR->text(), eNrDecyzji->text(), amounts[0], amounts[1], amounts[2],
                      rbGotowkowy->isChecked(), amounts[0] + amounts[1] + amounts[2] > Money(),
                      cbDrukujDate->isChecked(), planned);
    // Printing comes before the result is recorded. An error leaving this call skips the lines
    // below, so the form does not report a transfer as made and stays open with its data.
    if (!planned)
        PrintNewPrzelewOrTakeOut(p);
    m_made = p;
    SetLastPrzelew(p);
    SetModalResult(mrOk);
}


bool ShowNewPrzelewZUS() { return RunModalForKind(PrzelewDialogClass<TeNowyPrzelewZUS>(), 1); }

bool ShowNewPrzelewZUSFor(TDateTime month, Money kwota51, Money kwota52, Money kwota53)
{
    // The amounts are captured by reference, so this set-up step is valid only while the function
    // runs and must not be kept for a later dialog. Showing the form afterwards redraws the total
    // and the payer but does not overwrite the prefilled values.
    return RunModalForKind(PrzelewDialogClass<TeNowyPrzelewZUS>([&](TeNowyPrzelewZUS &form) {
                               form.FinishConstruction();
                               form.Prefill(month, kwota51, kwota52, kwota53);
                           }),
                           1);
}

void RegisterNowyPrzelewZUS()
{
    RegisterNewDocumentForm(34, PrzelewDialogClass<TeNowyPrzelewZUS>());
    // The service slot lets other modules open the prefilled dialog without including this form's
    // header.
    PaymentsServices().ShowNewPrzelewZUSFor.Register([](TDateTime month, Money k51, Money k52, Money k53) {
        return ShowNewPrzelewZUSFor(month, k51, k52, k53);
    });
}
