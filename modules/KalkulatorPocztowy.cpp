/*
 * Prices one consignment and lists the tariff it is priced from. The radio buttons and the account
 * box choose the table, so a change there runs FillPriceList, which rebuilds the list and ends in
 * deChange; weight, cash-on-delivery amount, priority and receipt leave the table alone and run
 * deChange directly. deChange reads the inputs, gets the fee from PostalFee, stores it in m_fee
 * and shows it as a sum and in words.
 */
#include "modules/KalkulatorPocztowy.h"

#include "core/TextMarkup.h"
#include "core/PostalFee.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/DialogButtons.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/FormPlacement.h"
#include "ui/HtmlListBox.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr int PostalCalculatorEntry = 20;

} // namespace

// The handlers are connected after the first radio button is checked, so it is the closing
// FillPriceList that gives the list and the fee their first content.
TeKalkulatorPocztowy::TeKalkulatorPocztowy(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("eKalkulatorPocztowy"));
    setWindowTitle(QStringLiteral(u"Kalkulator pocztowy"));
    resize(640, 420);
    new TFormPlacement(this);

    AddDialogButtons(this, "bOK", [this] { SetModalResult(mrOk); });

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *columns = new QHBoxLayout(pMain);

    // Left: what is sent.
    auto *left = new QVBoxLayout;
    columns->addLayout(left, 1);
    auto *inputs = new QFormLayout;
    left->addLayout(inputs);
    ceWaga = new TvqxRxCalcEdit(pMain);
    ceWaga->setObjectName(QStringLiteral("ceWaga"));
    ceWaga->SetDisplayFormat(QStringLiteral("0"));
    ceWaga->SetInteger(20);
    inputs->addRow(QStringLiteral("Waga przesyłki (g):"), ceWaga);
    cePobranie = new TvqxRxCalcEdit(pMain);
    cePobranie->setObjectName(QStringLiteral("cePobranie"));
    inputs->addRow(QStringLiteral("Kwota pobrania:"), cePobranie);

    auto *kinds = new QGroupBox(QStringLiteral("Rodzaj przesyłki"), pMain);
    auto *kindsLayout = new QVBoxLayout(kinds);
    // The buttons share the group box as parent, which is what makes Qt keep only one of them
    // checked.
    const auto radio = [&](const char *name, const QString &caption) {
        auto *rb = new QRadioButton(caption, kinds);
        rb->setObjectName(QString::fromLatin1(name));
        kindsLayout->addWidget(rb);
        return rb;
    };
    rbListZwykly = radio("rbListZwykly", QStringLiteral(u"List zwykły"));
    rbListPolecony = radio("rbListPolecony", QStringLiteral(u"List polecony"));
    rbPaczka = radio("rbPaczka", QStringLiteral("Paczka"));
    rbPobranie = radio("rbPobranie", QStringLiteral(u"Przesyłka za pobraniem"));
    rbListZwykly->setChecked(true);
    left->addWidget(kinds);

    const auto check = [&](const char *name, const QString &caption) {
        auto *cb = new QCheckBox(caption, pMain);
        cb->setObjectName(QString::fromLatin1(name));
        left->addWidget(cb);
        return cb;
    };
    cbPriorytet = check("cbPriorytet", QStringLiteral("Priorytet"));
    cbZPO = check("cbZPO", QStringLiteral(u"Potwierdzenie odbioru (ZPO)"));
    cbNaKonto = check("cbNaKonto", QStringLiteral(u"Pobranie wpłacane na konto"));
    left->addStretch();

    // Right: the fee or the price list.
    auto *right = new QVBoxLayout;
    columns->addLayout(right, 1);
    ts = new TvqxTabSetFlat(pMain);
    ts->setObjectName(QStringLiteral("ts"));
    right->addWidget(ts);
    nb = new TNotebook(pMain);
    nb->setObjectName(QStringLiteral("nb"));
    right->addWidget(nb, 1);
    QWidget *pageFee = nb->AddPage(QStringLiteral(u"Opłata|Opłata za przesyłkę"));
    QWidget *pagePrices = nb->AddPage(QStringLiteral(u"Cennik|Ceny według wagi"));
    auto *feeLayout = new QVBoxLayout(pageFee);
    lbOplata = new TvqxClickableLabel(pageFee);
    lbOplata->setObjectName(QStringLiteral("lbOplata"));
    // The new size is relative to the label's own font, so 9 points become 15.
    QFont big = lbOplata->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lbOplata->setFont(big);
    feeLayout->addWidget(lbOplata);
    lbRazemSlownie = new TvqxClickableLabel(pageFee);
    lbRazemSlownie->setObjectName(QStringLiteral("lbRazemSlownie"));
    lbRazemSlownie->SetWordWrap(true);
    feeLayout->addWidget(lbRazemSlownie);
    feeLayout->addStretch();
    auto *pricesLayout = new QVBoxLayout(pagePrices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    lb = new TvqxHTMListbox(pagePrices);
    lb->setObjectName(QStringLiteral("lb"));
    pricesLayout->addWidget(lb);
    ts->SetNotebook(nb);
    ts->SetOnClick([this] { FillPriceList(); });

    // The clicked signal fires for the user's choice, not for setChecked, so code that switches
    // the kind must call FillPriceList itself.
    for (QRadioButton *rb : {rbListZwykly, rbListPolecony, rbPaczka, rbPobranie})
        ConnectGuarded(rb, &QRadioButton::clicked, this, [this] { FillPriceList(); });
    // The price list follows the account box too: it chooses the
    // cash-on-delivery table.
    ConnectGuarded(cbNaKonto, &QCheckBox::toggled, this, [this] { FillPriceList(); });
    // Neither box takes part in choosing the table, so the fee alone is refreshed.
    for (QCheckBox *cb : {cbPriorytet, cbZPO})
        ConnectGuarded(cb, &QCheckBox::toggled, this, [this] { deChange(); });
    for (TvqxRxCalcEdit *e : {ceWaga, cePobranie})
        ConnectGuarded(e, &QLineEdit::textChanged, this, [this] { deChange(); });

    ts->SetTabIndex(0);
    FillPriceList();
}

void TeKalkulatorPocztowy::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Refreshes the fee only; the list stays as FillPriceList last left it.
    deChange();
}

const TPostalTariff &TeKalkulatorPocztowy::CurrentTariff() const
{
    // The plain and the registered letter are not told apart here, so the two share one table;
    // registration reaches only PostalFee.
    return PostalTariffFor(rbPaczka->isChecked(), cbNaKonto->isChecked(), rbPobranie->isChecked());
}

void TeKalkulatorPocztowy::deChange()
{
    // The weight edit shows whole grams; a text that is no number counts as 0.
    const qint64 grams = ceWaga->Value().Units() / Money::FromInteger(1).Units();
    // Dividing by the units of 1 gave whole grams and dropped a fraction: 350.9 becomes 350. The
    // clamp comes before the narrowing to int, so 3000000000 is priced as INT_MAX instead of
    // turning into some other, possibly negative, weight.
    const int weight = int(std::clamp<qint64>(grams, INT_MIN, INT_MAX));
    // No flag stands for the plain letter: it is what PostalFee gets when parcel, registered and
    // cash-on-delivery are all false.
    m_fee = PostalFee(weight, rbPaczka->isChecked(), rbListPolecony->isChecked(), cePobranie->Value(),
                      cbNaKonto->isChecked(), rbPobranie->isChecked(), cbZPO->isChecked(), cbPriorytet->isChecked());
    lbOplata->SetCaption(MoneyToText(m_fee));
    lbRazemSlownie->SetCaption(AmountInWords(m_fee));
}

void TeKalkulatorPocztowy::FillPriceList()
{
    // The list shows the very table the fee is computed from.
    const TPostalTariff &tariff = CurrentTariff();
    lb->Clear();
    lb->Add(QStringLiteral("<b>") + QString::fromUtf16(tariff.Title) + QStringLiteral("</b>"));
    for (int i = 0; i < tariff.Count; ++i) {
        const TPostalStep &step = tariff.Steps[i];
        // Steps without a positive weight limit get no line in the list.
        if (step.UpToGrams < 1)
            continue;
        lb->Add(FormatSafe(u"<b>do %d g</b>:<br>- zwykły <b>%s</b><br>- priorytet <b>%s</b>",
                           {step.UpToGrams, MoneyToTextDash(step.Normal), MoneyToTextDash(step.Priority)}));
    }
    // Whatever changed the table changes the fee too, so it must follow here; callers need no
    // deChange of their own.
    deChange();
}

bool ShowPostalCalculator()
{
    std::unique_ptr<TeKalkulatorPocztowy> form(CreateForm<TeKalkulatorPocztowy>());
    return form->ShowModal() == mrOk;
}

void RegisterKalkulatorPocztowy()
{
    // The command opens a new form at each call, while the new-document entry is given only the
    // form's class.
    ShellCommands().PostalCalculator.Register([] { return ShowPostalCalculator(); });
    RegisterNewDocumentForm(PostalCalculatorEntry, FormClassOf<TeKalkulatorPocztowy>());
}
