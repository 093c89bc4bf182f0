/*
 * Converts an amount between two currencies in a small modal form and shows the result, the
 * reverse price and the rate table used. A change of the amount, the date or either currency runs
 * ceInChange, which reads the inputs, gets the day's rates from RatesOfDay and rewrites the result
 * field and both labels. RatesOfDay keeps the last table it loaded for a day other than today, so
 * state is carried between conversions. The copy button takes its text from the labels, so the
 * clipboard gets what the last conversion wrote.
 */
#include "modules/KalkulatorWalutowy.h"

#include "core/DateTimeFormat.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/WorkingDays.h"
#include "core/CurrencyLists.h"
#include "app/CommandRegistry.h"
#include "app/NewDocRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int CurrencyCalculatorEntry = 23;

// The entry's Index travels as item data and its Text as the caption; CurrencyIndexOf and
// CurrencyCodeOf read them back. An empty list leaves no current item, which CurrencyIndexOf turns
// into 0.
void fillChooser(QComboBox *chooser)
{
    QList<TCurrencyEntry> entries;
    FillCurrencyList(entries, true);
    for (const TCurrencyEntry &entry : entries)
        chooser->addItem(entry.Text, entry.Index);
    chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
}

} // namespace

TeKalkulatorWalutowy::TeKalkulatorWalutowy(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("eKalkulatorWalutowy"));
    setWindowTitle(QStringLiteral("Kalkulator walutowy"));
    resize(520, 340);
    new TFormPlacement(this);

    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    auto *bZamknij = new TvqxColorButton(bkClose, pDolny);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    SetAlign(bZamknij, alRight);
    bSchowek = new TvqxColorButton(pDolny);
    bSchowek->setObjectName(QStringLiteral("bSchowek"));
    bSchowek->setText(QStringLiteral("Kopiuj do schowka"));
    SetAlign(bSchowek, alRight);
    bSchowek->SetOnClick([this] { bSchowekClick(); });
    pDolny->setFixedHeight(bZamknij->sizeHint().height() + 8);

    auto *pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    SetAlign(pMain, alClient);
    auto *column = new QVBoxLayout(pMain);
    auto *form = new QFormLayout;
    column->addLayout(form);
    ceIn = new TvqxRxCalcEdit(pMain);
    ceIn->setObjectName(QStringLiteral("ceIn"));
    ceIn->SetValue(Money::FromInteger(100));
    form->addRow(QStringLiteral("Kwota:"), ceIn);
    luWalutaIn = new QComboBox(pMain);
    luWalutaIn->setObjectName(QStringLiteral("luWalutaIn"));
    form->addRow(QStringLiteral("Z waluty:"), luWalutaIn);
    luWalutaOut = new QComboBox(pMain);
    luWalutaOut->setObjectName(QStringLiteral("luWalutaOut"));
    form->addRow(QStringLiteral("Na walutę:"), luWalutaOut);
    eDataKursu = new TvqxDateEdit(pMain);
    eDataKursu->setObjectName(QStringLiteral("eDataKursu"));
    eDataKursu->setMaximumWidth(140);
    form->addRow(QStringLiteral("Kurs z dnia:"), eDataKursu);
    ceOut = new TvqxRxCalcEdit(pMain);
    ceOut->setObjectName(QStringLiteral("ceOut"));
    ceOut->setReadOnly(true);
    form->addRow(QStringLiteral("Wynik:"), ceOut);
    lbInfo = new TvqxClickableLabel(pMain);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->SetHtmlAware(true);
    lbInfo->SetWordWrap(true);
    column->addWidget(lbInfo);
    lbTabela = new TvqxClickableLabel(pMain);
    lbTabela->setObjectName(QStringLiteral("lbTabela"));
    column->addWidget(lbTabela);
    column->addStretch();

    fillChooser(luWalutaIn);
    fillChooser(luWalutaOut);
    eDataKursu->SetDate(Today());

    // The signals are connected after the choosers, the amount and the date have their start
    // values, so filling them starts no conversion on a half-built form. The one call at the end
    // does the first conversion.
    ConnectGuarded(ceIn, &QLineEdit::textChanged, this, [this] { ceInChange(); });
    ConnectGuarded(eDataKursu, &QLineEdit::textChanged, this, [this] { ceInChange(); });
    for (QComboBox *chooser : {luWalutaIn, luWalutaOut})
        ConnectGuarded(chooser, &QComboBox::currentIndexChanged, this, [this] { ceInChange(); });
    ceInChange();
}

int TeKalkulatorWalutowy::CurrencyIndexOf(const QComboBox *chooser)
{
    const QVariant data = chooser->currentData();
    return data.isValid() ? data.toInt() : 0;
}

QString TeKalkulatorWalutowy::CurrencyCodeOf(const QComboBox *chooser)
{
    // A caption such as "EUR: euro" gives "EUR"; a text without a colon is returned whole.
    const QString text = chooser->currentText();
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.left(colon);
}

bool TeKalkulatorWalutowy::RatesOfDay(TDateTime day, const TCurrencyRates *&rates, QString &tableName)
{
    // Today's table is the shared CurrentRates, used directly and not cached, so a change to it
    // shows in the next conversion.
    if (day == Today()) {
        rates = &CurrentRates;
        tableName = CurrentRatesTableName;
        return true;
    }
    // m_ratesDay starts at -1 and ceInChange passes days above 0, so the first request for a past
    // day loads. A failed load is remembered too: m_ratesFound stays false and the same day isn't
    // looked up again. The pointer handed out refers to m_rates, whose content changes when
    // another day is loaded.
    if (day != m_ratesDay) {
        m_ratesDay = day;
        m_rates.Clear();
        m_ratesName.clear();
        m_ratesFound = RatesForConversionOnDay(m_rates, m_ratesName, day);
    }
    rates = &m_rates;
    tableName = m_ratesName;
    return m_ratesFound;
}

void TeKalkulatorWalutowy::ceInChange()
{
    const int from = CurrencyIndexOf(luWalutaIn);
    const int to = CurrencyIndexOf(luWalutaOut);
    const QString fromCode = CurrencyCodeOf(luWalutaIn);
    const QString toCode = CurrencyCodeOf(luWalutaOut);
    const Money amount = ceIn->Value();
    // The time part is dropped because RatesOfDay compares whole days. A date of 0 or less counts
    // as today.
    TDateTime day = DateOnly(eDataKursu->Date());
    if (day <= 0)
        day = Today();

    const TCurrencyRates *rates = nullptr;
    QString tableName;
    const bool found = RatesOfDay(day, rates, tableName);
    // The złoty needs no rate; any other chosen currency does, in the day's
    // table and in the current one (the reverse price).
    QString missing;
    for (const auto &[index, code] : {std::pair{from, fromCode}, std::pair{to, toCode}})
        if (missing.isEmpty() && index != 0 && ((*rates)[index] == Money() || CurrentRates[index] == Money()))
            missing = code;

    Money result;
    // Złoty to złoty needs no table, so the amount passes through even on a day without one.
    // Otherwise a day without a table leaves the result at zero.
    if (from == 0 && to == 0)
        result = amount;
    else if (found)
        result = ConvertCurrencyWith(*rates, from, to, amount);
    // The result is written before the caption is built, because the caption takes its text from
    // ceOut. The change of ceOut isn't connected to ceInChange, so this starts no second run.
    ceOut->SetValue(result);

    if (!missing.isEmpty()) {
        lbInfo->SetCaption(QStringLiteral("Brak kursu waluty ") + EscapeMarkup(missing) +
                           QStringLiteral(" w tabeli."));
    } else {
        // The currencies are swapped but the amount is not: with 100 entered, the first line says
        // what 100 of the source currency buys, the second what 100 of the target currency costs.
        const Money reverse = ConvertCurrency(to, from, amount);
        lbInfo->SetCaption(FormatSafe(u"Za <b>%s %s</b> otrzymasz <b><u>%s %s.</b></u>",
                                      {ceIn->text(), fromCode, ceOut->text(), toCode}) +
                           FormatSafe(u"<br>Za %s %s zapłacisz %.2f %s.", {ceIn->text(), toCode, reverse, fromCode}));
    }
    lbTabela->SetCaption(QStringLiteral("tabela nr|") + tableName + QStringLiteral("\r\ndata waluty|") +
                         FormatDateFull(PreviousWorkingDay(day)));
}

void TeKalkulatorWalutowy::bSchowekClick()
{
    // lbInfo holds markup and is turned into plain text; lbTabela is copied as it stands, with its
    // '|' separators.
    CopyTextToClipboard(HtmlToText(lbInfo->Caption()) + QStringLiteral("\r\n") + lbTabela->Caption());
}

void ShowCurrencyCalculator()
{
    // The form is destroyed when the modal run ends, so each opening starts again from the
    // constructor's values.
    std::unique_ptr<TeKalkulatorWalutowy> form(CreateForm<TeKalkulatorWalutowy>());
    form->ShowModal();
}

void RegisterKalkulatorWalutowy()
{
    ShellCommands().CurrencyCalculator.Register([] { ShowCurrencyCalculator(); });
    RegisterNewDocumentForm(CurrencyCalculatorEntry, FormClassOf<TeKalkulatorWalutowy>());
}
