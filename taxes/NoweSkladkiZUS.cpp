/*
 * Edits one month's social insurance contributions and writes them to an existing record or to a
 * new one. Amounts are computed from percentage rates and bases, which come from the edits, from
 * the standard rates of the month or from a downloaded file; the three ways meet in
 * ComputeAmounts. Each change of an amount leads to eChange, which refreshes the account sums. The
 * record is read once, when the form is first shown, and written only in bOKClick after the values
 * have been checked, so cancelling leaves it alone.
 */
#include "taxes/NoweSkladkiZUS.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/UiHooks.h"
#include "net/NetParts.h"
#include "data/VqxList.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Loops that reach into m_amount and m_rate go through this list, not over the whole array: the
// arrays have eight slots for these seven contributions, so one slot keeps a null pointer.
constexpr TSkladkaZUS kAll[] = {szEmerytalna, szRentowa,   szChorobowa,   szFunduszPracy,
                                szZdrowotna,  szZdrowotnaOdl, szWypadkowa};

} // namespace

TeNoweSkladkiZUS::TeNoweSkladkiZUS(TSkladkiZUS *record, QWidget *parent) : TVqxForm(parent), m_record(record)
{
    setWindowTitle(QStringLiteral(u"Składki ZUS"));

    const TDialogButtons buttons = AddDialogButtons(this, "bOK", [this] { bOKClick(); });
    bOK = buttons.OK;
    bAnuluj = buttons.Cancel;
    bPobierzWWW = named(new TvqxColorButton(buttons.Panel), "bPobierzWWW");
    bPobierzWWW->setText(QStringLiteral(u"Pobierz stawki z internetu"));
    SetAlign(bPobierzWWW, alLeft);
    bPobierzWWW->SetOnClick([this] { bPobierzWWWClick(); });

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("pSrodek"));
    SetAlign(client, alClient);
    auto *grid = new QGridLayout(client);

    auto label = [client](const QString &text) { return new QLabel(text, client); };
    auto dateEdit = [client](const char *name) {
        auto *edit = named(new TvqxDateEdit(client), name);
        edit->setMaximumWidth(130);
        return edit;
    };
    auto numberEdit = [client](const char *name, bool amount) {
        // Both branches are cast to the common base because a conditional expression needs one
        // type and the two edit classes differ.
        TvqxNumberEdit *edit = amount ? static_cast<TvqxNumberEdit *>(new TvqxCurrencyEdit(client))
                                      : static_cast<TvqxNumberEdit *>(new TvqxRxCalcEdit(client));
        named(edit, name);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(amount ? 120 : 70);
        return edit;
    };

    // The month, due date and payment.
    int row = 0;
    eMiesiac = dateEdit("eMiesiac");
    lbMiesiac = named(label(QStringLiteral("-")), "lbMiesiac");
    lbMiesiac->setStyleSheet(QStringLiteral("font-weight: bold"));
    grid->addWidget(label(QStringLiteral(u"Miesiąc:")), row, 0);
    grid->addWidget(eMiesiac, row, 1);
    grid->addWidget(lbMiesiac, row, 2, 1, 3);
    ++row;
    eTermin = dateEdit("eTermin");
    grid->addWidget(label(QStringLiteral(u"Termin płatności:")), row, 0);
    grid->addWidget(eTermin, row, 1);
    ++row;
    cbZaplacono = named(new QCheckBox(QStringLiteral(u"Zapłacono"), client), "cbZaplacono");
    eDataZaplaty = dateEdit("eDataZaplaty");
    grid->addWidget(cbZaplacono, row, 0);
    grid->addWidget(label(QStringLiteral(u"Data zapłaty:")), row, 2);
    grid->addWidget(eDataZaplaty, row, 3);
    ++row;

    // The contributions: amount and rate.
    grid->addWidget(label(QStringLiteral(u"<b>Składka</b>")), row, 0);
    grid->addWidget(label(QStringLiteral(u"<b>Kwota</b>")), row, 1);
    grid->addWidget(label(QStringLiteral(u"<b>Stawka %</b>")), row, 2);
    ++row;
    // Each row holds the addresses of two named members, so one loop can create the edits and
    // store every pointer twice: under its name, as eChange uses it, and under its contribution's
    // index, as the other loops do.
    const struct {
        TSkladkaZUS Which;
        const char16_t *Caption;
        const char *Amount;
        const char *Rate;
        TvqxNumberEdit **AmountEdit;
        TvqxNumberEdit **RateEdit;
    } lines[] = {
        {szEmerytalna, u"Emerytalna:", "eEmerytalne", "eEmerytalneProc", &eEmerytalne, &eEmerytalneProc},
        {szRentowa, u"Rentowa:", "eRentowe", "eRentoweProc", &eRentowe, &eRentoweProc},
        {szChorobowa, u"Chorobowa:", "eChorobowe", "eChoroboweProc", &eChorobowe, &eChoroboweProc},
        {szWypadkowa, u"Wypadkowa:", "eWypadkowe", "eWypadkoweProc", &eWypadkowe, &eWypadkoweProc},
        {szFunduszPracy, u"Fundusz Pracy i FGŚP:", "eFP", "eFunduszPracyProc", &eFP, &eFunduszPracyProc},
        {szZdrowotna, u"Zdrowotna:", "eZdrowotne", "eZdrowotneProc", &eZdrowotne, &eZdrowotneProc},
        {szZdrowotnaOdl, u"Zdrowotna do odliczenia:", "eZdrowotneOdl", "eZdrowotneOdlProc", &eZdrowotneOdl,
         &eZdrowotneOdlProc},
    };
    for (const auto &line : lines) {
        *line.AmountEdit = m_amount[line.Which] = numberEdit(line.Amount, true);
        *line.RateEdit = m_rate[line.Which] = numberEdit(line.Rate, false);
        grid->addWidget(label(QString::fromUtf16(line.Caption)), row, 0);
        grid->addWidget(*line.AmountEdit, row, 1);
        grid->addWidget(*line.RateEdit, row, 2);
        ++row;
    }

    // The bases.
    ePodstawaSpoleczne = numberEdit("ePodstawaSpoleczne", true);
    ePodstawaObnizone = numberEdit("ePodstawaObnizone", true);
    ePodstawaZdrowotne = numberEdit("ePodstawaZdrowotne", true);
    cbObnizone = named(new QCheckBox(QStringLiteral(u"Obniżona podstawa:"), client), "cbObnizone");
    grid->addWidget(label(QStringLiteral(u"Podstawa społeczna:")), row, 0);
    grid->addWidget(ePodstawaSpoleczne, row, 1);
    ++row;
    grid->addWidget(cbObnizone, row, 0);
    grid->addWidget(ePodstawaObnizone, row, 1);
    ++row;
    grid->addWidget(label(QStringLiteral(u"Podstawa zdrowotna:")), row, 0);
    grid->addWidget(ePodstawaZdrowotne, row, 1);
    ++row;
    auto *commands = new QHBoxLayout;
    bPrzeliczSkladki = named(new TvqxColorButton(client), "bPrzeliczSkladki");
    bPrzeliczSkladki->setText(QStringLiteral(u"Przelicz składki"));
    bPrzeliczSkladki->SetOnClick([this] { bPrzeliczSkladkiClick(); });
    bStandardowe = named(new TvqxColorButton(client), "bStandardowe");
    bStandardowe->setText(QStringLiteral(u"Stawki standardowe"));
    bStandardowe->SetOnClick([this] { bStandardoweClick(); });
    commands->addWidget(bPrzeliczSkladki);
    commands->addWidget(bStandardowe);
    commands->addStretch();
    grid->addLayout(commands, row, 0, 1, 5);
    ++row;

    // The accounts' sums (read-only).
    const struct {
        const char16_t *Caption;
        const char *Name;
        TvqxNumberEdit **Edit;
    } sums[] = {{u"Na konto 51 (ubezpieczenia społeczne):", "e51", &e51},
                {u"Na konto 52 (ubezpieczenie zdrowotne):", "e52", &e52},
                {u"Na konto 53 (FP i FGŚP):", "e53", &e53},
                {u"Razem:", "eRazem", &eRazem}};
    // Row 4 is the first contribution row, below the month, the due date, the payment and the
    // headings, so the sums stand beside the contributions. A row added above them means changing
    // this number too.
    int sumRow = 4;
    for (const auto &s : sums) {
        *s.Edit = numberEdit(s.Name, true);
        (*s.Edit)->setReadOnly(true);
        grid->addWidget(label(QString::fromUtf16(s.Caption)), sumRow, 3);
        grid->addWidget(*s.Edit, sumRow, 4);
        ++sumRow;
    }
    grid->addWidget(label(QStringLiteral("Uwagi:")), sumRow, 3);
    mUwagi = named(new QPlainTextEdit(client), "mUwagi");
    // The span makes the remarks end just above the buttons. Here row is 15 and sumRow is 8, so
    // the box starts in row 9 and covers 15 - 8 - 2 = 5 rows, 9 to 13, with the buttons in row 14.
    grid->addWidget(mUwagi, sumRow + 1, 3, row - sumRow - 2, 2);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(2, 90);

    // A new record's month: the current one, due on the 10th of the next
    // month (or the next working day), never inside the month itself.
    const TDateTime month = FirstDayOfMonth(Today());
    // No handler is connected yet, so setting the month does not move the due date and the next
    // line has to do it.
    eMiesiac->SetDate(month);
    eTermin->SetDate(SkladkiZUSDueDate(month));

    // This loop runs over the whole array and so must skip the empty slot. Rate edits are not
    // connected: a new rate reaches the amounts when the user asks for a recomputation.
    for (TvqxNumberEdit *edit : m_amount)
        if (edit)
            ConnectGuarded(edit, &QLineEdit::textChanged, this, [this] { eChange(); });
    ConnectGuarded(eMiesiac, &QLineEdit::textChanged, this, [this] {
        // The focus test is there for typing: a month set by code while another control has the
        // focus leaves the due date alone. FormShow also sets the due date after the month, so a
        // stored one wins in either case.
        if (eMiesiac->hasFocus() && eMiesiac->Date() != 0)
            eTermin->SetDate(SkladkiZUSDueDate(eMiesiac->Date()));
        eChange();
    });
    // A chosen date needs no focus test, since the signal itself tells that the user picked it.
    ConnectGuarded(eMiesiac, &TvqxDateEdit::DateChosen, this, [this] {
        if (eMiesiac->Date() != 0)
            eTermin->SetDate(SkladkiZUSDueDate(eMiesiac->Date()));
        eChange();
    });
    // The handlers were connected after the dates were set, so the sums and the month's name need
    // this first call.
    eChange();
    resize(sizeHint().expandedTo(QSize(720, 0)));
}

void TeNoweSkladkiZUS::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // The record is loaded on the first showing only; loading it again would replace what the user
    // has typed since.
    if (!m_shown) {
        m_shown = true;
        GuardedCall([this] { FormShow(); });
    }
}

void TeNoweSkladkiZUS::FormShow()
{
    if (m_record) {
        const TSkladkiZUS &r = *m_record;
        eMiesiac->SetDate(r.MonthStart());
        eTermin->SetDate(r.PaymentDue());
        eDataZaplaty->SetDate(r.PaymentDate());
        cbZaplacono->setChecked(r.Paid());
        mUwagi->setPlainText(r.Remarks());
        for (TSkladkaZUS which : kAll) {
            // Each amount set here can fire textChanged and so eChange, which then adds up a
            // half-filled form. The call at the end of the method leaves the final sums.
            m_amount[which]->SetValue(r.Amount(which));
            // The record keeps rates as whole numbers while the edit shows percent; bOKClick makes
            // the opposite conversion.
            m_rate[which]->SetValue(StawkaProcent(r.Rate(which)));
        }
        ePodstawaSpoleczne->SetValue(r.SocialBase());
        ePodstawaZdrowotne->SetValue(r.HealthBase());
        const Money reduced = r.ReducedBase();
        ePodstawaObnizone->SetValue(reduced);
        // The box is not stored: a record computed on a reduced base keeps
        // that base, so recomputing it must use it again.
        cbObnizone->setChecked(reduced != Money());
    }
    eChange();
}

void TeNoweSkladkiZUS::eChange()
{
    // The four social amounts go to one account. With 100, 50, 20 and 10 here, 90 for health and
    // 15 for the fund, the sums are 180, 90 and 15, and the total is 285. The deductible health
    // amount takes no part in them.
    const Money social = eEmerytalne->Value() + eRentowe->Value() + eChorobowe->Value() + eWypadkowe->Value();
    const Money health = eZdrowotne->Value();
    const Money fund = eFP->Value();
    e51->SetValue(social);
    e52->SetValue(health);
    e53->SetValue(fund);
    eRazem->SetValue(social + health + fund);
    // A date of 0 stands for no month and shows as a dash, the same text the label starts with.
    const TDateTime month = eMiesiac->Date();
    lbMiesiac->setText(month == 0 ? QStringLiteral("-") : FormatDateTime(u"mmmm yyyy", month));
}

void TeNoweSkladkiZUS::bStandardoweClick()
{
    // The rates in force change by the month, so they follow the month the
    // contributions are for.
    const TDateTime month = eMiesiac->CheckedDate();
    if (month == 0)
        RaiseError(QStringLiteral(u"Wybierz miesiąc, za który płacisz składki!"));
    // The standard rates replace all seven rates on the form, including any typed by hand.
    const std::array<Money, 8> rates = StandardoweStawkiZUS(month);
    for (TSkladkaZUS which : kAll)
        m_rate[which]->SetValue(rates[which]);
    // The amounts follow at once from the new rates and the bases already on the form; this
    // command leaves the bases themselves as they are.
    bPrzeliczSkladkiClick();
}

TPodstawyZUS TeNoweSkladkiZUS::Bases() const
{
    TPodstawyZUS bases;
    bases.Spoleczna = ePodstawaSpoleczne->CheckedValue();
    // The reduced base is read and checked even when the box is clear; the flag below tells the
    // computation whether to use it.
    bases.Obnizona = ePodstawaObnizone->CheckedValue();
    bases.Zdrowotna = ePodstawaZdrowotne->CheckedValue();
    bases.UzyjObnizonej = cbObnizone->isChecked();
    return bases;
}

void TeNoweSkladkiZUS::ComputeAmounts(const std::array<Money, 8> &rates, const TPodstawyZUS &bases)
{
    // PodstawaSkladki chooses the base for each contribution, so the ticked box has its effect
    // there and not in this loop.
    for (TSkladkaZUS which : kAll)
        m_amount[which]->SetValue(KwotaSkladki(rates[which], PodstawaSkladki(which, bases)));
    eChange();
}

void TeNoweSkladkiZUS::bPrzeliczSkladkiClick()
{
    std::array<Money, 8> rates{};
    // All rates are read before ComputeAmounts sets the first amount, so a rate that fails its
    // check leaves the old amounts in place.
    for (TSkladkaZUS which : kAll)
        rates[which] = m_rate[which]->CheckedValue();
    ComputeAmounts(rates, Bases());
}

void TeNoweSkladkiZUS::bPobierzWWWClick()
{
    // The month is needed first because it selects which rates are read from the downloaded file.
    // Until the file has been read and its bases tested, the method changes nothing on the form.
    const TDateTime month = eMiesiac->CheckedDate();
    if (month == 0)
        RaiseError(QStringLiteral(u"Musisz podać okres, za jaki mam pobrać stawki składek ZUS!"));
    TPodstawyZUS bases;
    // Only the choice of the reduced base comes from the form; the three bases are filled in from
    // the file further down.
    bases.UzyjObnizonej = cbObnizone->isChecked();
    const QString file = StawkiZUSFileName();
    if (!NetServices().DownloadFile(file, MakerSiteAddress() + QStringLiteral("stawki.vqx")))
        RaiseError(QStringLiteral(u"Nie udało się pobrać stawek ZUS.\r\nAlbo nie masz połączenia z internetem, "
                                  u"albo serwer VQX nie jest dostępny."));
    // The report is an optional hook, so it is called only where something has been registered for
    // it.
    if (NetServices().ReportDownloadToMaker.IsRegistered())
        NetServices().ReportDownloadToMaker(QStringLiteral("stawki.vqx"));
    const TStawkiZUS read = ReadStawkiZUS(file, month);
    // A zero social or health base is taken to mean that the file has no data for this month, and
    // the method stops before any edit is changed.
    if (read.Podstawa == Money() || read.PodstawaZdrowotna == Money())
        RaiseError(QStringLiteral(u"Nie udało się pobrać stawek za ") + FormatDateTime(u"yyyy-mm", month) +
                   QStringLiteral(u"!\r\nStawki nie zostały jeszcze wprowadzone albo połączenie nie zostało "
                                  u"wykonane prawidłowo. Spróbuj za jakiś czas albo użyj funkcji NAPISZ DO VQX z "
                                  u"menu Pomoc, aby otrzymać aktualne stawki."));
    bases.Spoleczna = read.Podstawa;
    bases.Obnizona = read.PodstawaObnizona;
    bases.Zdrowotna = read.PodstawaZdrowotna;
    std::array<Money, 8> rates{};
    // The file's rates go through the same conversion as those of a record, because ComputeAmounts
    // expects percent.
    for (TSkladkaZUS which : kAll)
        rates[which] = StawkaProcent(read.Stawka[which]);
    ComputeAmounts(rates, bases);
    // The bases must also go into the edits, since bOKClick stores what Bases reads from there.
    ePodstawaSpoleczne->SetValue(read.Podstawa);
    ePodstawaObnizone->SetValue(read.PodstawaObnizona);
    ePodstawaZdrowotne->SetValue(read.PodstawaZdrowotna);
    UiHooks().MessageDialog(
        QStringLiteral(u"Pomyślnie zaktualizowałem stawki ZUS.\r\nKoniecznie sprawdź, czy kwoty są OK."));
}

void TeNoweSkladkiZUS::bOKClick()
{
    const TDateTime month = eMiesiac->CheckedDate();
    if (month == 0)
        RaiseError(QStringLiteral(u"Wybierz miesiąc, za który płacisz składki!"));
    const TDateTime due = eTermin->CheckedDate();
    if (due == 0)
        RaiseError(QStringLiteral(u"Wprowadź termin płatności!"));
    // The payment date may be missing while the box is clear. A date entered without the tick is
    // still stored.
    const TDateTime paidOn = eDataZaplaty->CheckedDate();
    if (cbZaplacono->isChecked() && paidOn == 0)
        RaiseError(QStringLiteral(u"Jeśli składki zostały opłacone, to podaj datę zapłaty!"));
    // Every value read (and checked) before the record changes.
    std::array<Money, 8> amounts{};
    std::array<int, 8> rates{};
    for (TSkladkaZUS which : kAll) {
        amounts[which] = m_amount[which]->CheckedValue();
        // Rates are stored as hundredths of a percent, so 9.76 becomes 976. Rounding has to come
        // before the cast, which would simply cut the fraction: 245.6 should give 246, not 245.
        rates[which] = int(RoundHalfUp(m_rate[which]->CheckedValue().Value() * 100));
    }
    const TPodstawyZUS bases = Bases();

    // The unique_ptr owns a new record until the list takes it, while r points to the record being
    // written in both cases. An exception on the way therefore frees a new record and adds nothing
    // to the list.
    std::unique_ptr<TSkladkiZUS> created;
    TSkladkiZUS *r = m_record;
    if (!r) {
        created = std::make_unique<TSkladkiZUS>();
        r = created.get();
    }
    // Any day of the month will do in the edit: 17 March is stored as 1 March.
    r->SetMonthStart(FirstDayOfMonth(month));
    r->SetPaymentDue(due);
    r->SetPaymentDate(paidOn);
    r->SetPaid(cbZaplacono->isChecked());
    r->SetRemarks(mUwagi->toPlainText());
    for (TSkladkaZUS which : kAll) {
        r->SetAmount(which, amounts[which]);
        r->SetRate(which, rates[which]);
    }
    r->SetSocialBase(bases.Spoleczna);
    r->SetHealthBase(bases.Zdrowotna);
    // The box itself has no field: the reduced base is kept only when it is
    // used, so that a kept one means the box was ticked.
    r->SetReducedBase(bases.UzyjObnizonej ? bases.Obnizona : Money());
    // Ownership is given up only after Add has returned, so a failing Add does not leak the
    // record. Setting m_record lets Record return the new entry and marks the form as editing it
    // from then on.
    if (created) {
        SkladkiZUSList().Add(r);
        created.release();
        m_record = r;
    }
    SetModalResult(mrOk);
}

bool EditSkladkiZUS(TSkladkiZUS *record)
{
    // A null record is passed on as it is and makes the form create one, which is what
    // NewSkladkiZUS relies on. The result is true only after OK.
    std::unique_ptr<TeNoweSkladkiZUS> form(CreateForm<TeNoweSkladkiZUS>(record));
    return form->ShowModal() == mrOk;
}

bool NewSkladkiZUS() { return EditSkladkiZUS(nullptr); }
