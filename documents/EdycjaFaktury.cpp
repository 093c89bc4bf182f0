#include "documents/EdycjaFaktury.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "app/WyborKontrahenta.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/DataCommit.h"
#include "data/RetiredObjects.h"
#include "data/StepDiscard.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaDanychTowaru.h"
#include "documents/Faktura.h"
#include "documents/PanelDaty.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "core/CurrencyLists.h"
#include "app/GridService.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/ComboTextLists.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/NamedWidget.h"
#include "ui/SlotGuard.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <typeinfo>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// A widget filling the panel, to hold a layout of its own.
QWidget *Client(TvqxPanel *panel)
{
    auto *client = new QWidget(panel);
    SetAlign(client, alClient);
    return client;
}

TvqxColorButton *Button(QWidget *parent, const char *name, TBitBtnKind kind, const QString &caption)
{
    auto *b = named(new TvqxColorButton(kind, parent), name);
    if (!caption.isEmpty())
        b->SetCaptionGlyph(caption, b_None);
    SetAlign(b, alRight);
    return b;
}

QPlainTextEdit *Memo(const char *name) { return named(new QPlainTextEdit, name); }

// A choice list into a combo box, each entry with its index.
void FillLineChoices(QComboBox *combo, const TChoiceList &choices)
{
    combo->clear();
    for (const TChoice &c : choices)
        combo->addItem(c.Text, c.Index);
}

// The entry of the index; an index the list does not have is shown as a
// number of its own, so that OK keeps it.
void SelectLineChoice(QComboBox *combo, int index)
{
    int at = combo->findData(index);
    if (at < 0) {
        combo->addItem(QString::number(index), index);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

// A quantity edit with its unit beside it.
QWidget *WithUnit(QWidget *edit, QLabel *unit)
{
    auto *row = new QWidget;
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(edit, 1);
    unit->setMinimumWidth(40);
    box->addWidget(unit);
    return row;
}

// An underlined link of an editor page.
TvqxClickableLabel *PageLink(QWidget *page, const char *name, const QString &caption)
{
    auto *link = named(new TvqxClickableLabel(page), name);
    link->SetCaption(QStringLiteral("<u>") + caption + QStringLiteral("</u>"));
    return link;
}

// Texts remembered with their line breaks as "<br>": back to lines.
QString EditorTextFromRemembered(QString text) { return text.replace(QStringLiteral("<br>"), QStringLiteral("\n")); }

// The rate to 0.0001 and the discounts as the lines keep them.
double DiscountOf(const TvqxCurrencyEdit *edit) { return double(edit->CheckedValue().Value()); }

} // namespace

// ---- The document editor -----------------------------------------------------

TeEdycjaFaktury::TeEdycjaFaktury(TCustomFaktura *document, QWidget *parent) : TVqxForm(parent), m_document(document)
{
    setObjectName(QStringLiteral("TeEdycjaFaktury"));
    setWindowTitle(QStringLiteral("Edycja dokumentu"));
    resize(900, 640);

    auto *pDolny = new TvqxPanel(this, alBottom);
    bAnuluj = Button(pDolny, "bAnuluj", bkCancel, QString());
    bOK = Button(pDolny, "bOK", bkOK, QString());
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bOKClick(); });
    lbInfoRodzaj = named(new QLabel(pDolny), "lbInfoRodzaj");
    SetAlign(lbInfoRodzaj, alLeft);
    pDolny->setFixedHeight(bOK->sizeHint().height() + 6);

    auto *ts = named(new QTabWidget(this), "ts");
    SetAlign(ts, alClient);
    auto *pageStrony = new QWidget;
    auto *pageDaty = new QWidget;
    auto *pagePozycje = new QWidget;
    auto *pageTeksty = new QWidget;
    auto *pageWaluta = new QWidget;
    ts->addTab(pageStrony, QStringLiteral("Strony"));
    ts->addTab(pageDaty, QStringLiteral(u"Daty i płatność"));
    ts->addTab(pagePozycje, QStringLiteral("Pozycje"));
    ts->addTab(pageTeksty, QStringLiteral("Teksty"));
    ts->addTab(pageWaluta, QStringLiteral("Waluta"));

    auto *strony = new QHBoxLayout(pageStrony);
    gridWystawca = named(new TvqxUserData(pageStrony), "gridWystawca");
    gridNabywca = named(new TvqxUserData(pageStrony), "gridNabywca");
    vqxClickableLabel9 = PageLink(pageStrony, "vqxClickableLabel9", QStringLiteral(u"Wstaw dane bieżącego użytkownika"));
    lbPoprawSprzedawce = PageLink(pageStrony, "lbPoprawSprzedawce", QStringLiteral(u"Wybierz nabywcę z bazy"));
    // Each party: its title, the link that fills it anew, its grid.
    const auto partyColumn = [pageStrony](const QString &caption, TvqxClickableLabel *link, QWidget *grid) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QStringLiteral("<b>") + caption + QStringLiteral("</b>"), pageStrony));
        link->setMinimumWidth(link->sizeHint().width());
        column->addWidget(link);
        column->addWidget(grid, 1);
        return column;
    };
    strony->addLayout(partyColumn(QStringLiteral("Sprzedawca"), vqxClickableLabel9, gridWystawca), 1);
    strony->addLayout(partyColumn(QStringLiteral("Nabywca"), lbPoprawSprzedawce, gridNabywca), 1);
    auto *platnik = new QVBoxLayout;
    cbInnyPlatnik = named(new QCheckBox(QStringLiteral(u"inny płatnik")), "cbInnyPlatnik");
    bWstawPlatnika = named(new TvqxColorButton(pageStrony), "bWstawPlatnika");
    bWstawPlatnika->SetCaptionGlyph(QStringLiteral(u"Wstaw płatnika"), b_None);
    gridPlatnik = named(new TvqxUserData(pageStrony), "gridPlatnik");
    platnik->addWidget(cbInnyPlatnik);
    platnik->addWidget(bWstawPlatnika);
    platnik->addWidget(gridPlatnik, 1);
    // Without another payer the box stays at the top.
    platnik->addStretch(0);
    strony->addLayout(platnik, 1);
    connect(cbInnyPlatnik, &QCheckBox::toggled, this, [this] { cbInnyPlatnikClick(); });
    bWstawPlatnika->SetOnClick([this] { bWstawPlatnikaClick(); });
    vqxClickableLabel9->SetOnClick([this] { vqxClickableLabel9Click(); });
    lbPoprawSprzedawce->SetOnClick([this] { lbPoprawSprzedawceClick(); });

    // Dates and payment on the left, the flags and booking on the right.
    auto *datyColumns = new QHBoxLayout(pageDaty);
    auto *daty = new QFormLayout;
    auto *flagi = new QFormLayout;
    datyColumns->addLayout(daty, 1);
    datyColumns->addLayout(flagi, 1);
    ceNumerFaktury = named(new QLineEdit, "ceNumerFaktury");
    defDataWystawienia = named(new TvqxDateEdit, "defDataWystawienia");
    defDataSprzedazy = named(new TvqxDateEdit, "defDataSprzedazy");
    cbFakturaTYlkoMiesiac = named(new QCheckBox(QStringLiteral(u"tylko miesiąc")), "cbFakturaTYlkoMiesiac");
    cbDataZamowienia = named(new QCheckBox(QStringLiteral(u"Data zamówienia:")), "cbDataZamowienia");
    deDataZamowienia = named(new TvqxDateEdit, "deDataZamowienia");
    cbDataDostawy = named(new QCheckBox(QStringLiteral("Data dostawy:")), "cbDataDostawy");
    deDataDostawy = named(new TvqxDateEdit, "deDataDostawy");
    deTerminPlatnosci = named(new TvqxDateEdit, "deTerminPlatnosci");
    deDataZaplaty = named(new TvqxDateEdit, "deDataZaplaty");
    eFormaPlatnosci = NewDictionaryCombo(nullptr, "eFormaPlatnosci", u"Formy platnosci.dat");
    eFormaDostawy = NewDictionaryCombo(nullptr, "eFormaDostawy", u"Formy dostawy.dat");
    cbZaplacono = named(new QCheckBox(QStringLiteral(u"zapłacono")), "cbZaplacono");
    cbRozliczony = named(new QCheckBox(QStringLiteral("rozliczony")), "cbRozliczony");
    cbWgCenBrutto = named(new QCheckBox(QStringLiteral(u"według cen brutto")), "cbWgCenBrutto");
    cbDrukujKwotyVAT = named(new QCheckBox(QStringLiteral(u"kwoty VAT dla każdej pozycji")), "cbDrukujKwotyVAT");
    cbStanyMagazynowe = named(new QCheckBox(QStringLiteral(u"stany magazynowe rozliczone")), "cbStanyMagazynowe");
    cbStanyMagazynowe->setEnabled(false);
    eRabat = named(new TvqxCurrencyEdit, "eRabat");
    eDoFaktury = named(new QLineEdit, "eDoFaktury");
    daty->addRow(QStringLiteral("Numer:"), ceNumerFaktury);
    daty->addRow(QStringLiteral("Data wystawienia:"), defDataWystawienia);
    daty->addRow(QStringLiteral(u"Data sprzedaży:"), defDataSprzedazy);
    daty->addRow(QString(), cbFakturaTYlkoMiesiac);
    daty->addRow(cbDataZamowienia, deDataZamowienia);
    daty->addRow(cbDataDostawy, deDataDostawy);
    daty->addRow(QStringLiteral("Forma dostawy:"), eFormaDostawy);
    daty->addRow(QStringLiteral(u"Termin płatności:"), deTerminPlatnosci);
    daty->addRow(QStringLiteral(u"Data zapłaty:"), deDataZaplaty);
    // The usual forms of payment, one click away beside the typed one.
    mFormaPlatnosci = named(new QMenu(this), "mFormaPlatnosci");
    static const struct {
        const char *Name;
        const char16_t *Caption;
    } forms[] = {{"gotwk1", u"gotówką"},
                 {"przelewem1", u"przelewem"},
                 {"akredytyw1", u"akredytywą"},
                 {"gotwkzapobraniem1", u"gotówką za pobraniem"},
                 {"gotwkprzyodbiorze1", u"gotówką przy odbiorze"},
                 {"kartpatnicz1", u"kartą płatniczą"},
                 {"przelewemlubgotwk1", u"przelewem lub gotówką"},
                 {"wekslem1", u"wekslem"},
                 {"zapobraniem1", u"za pobraniem"},
                 {"rozliczeniemsalda1", u"rozliczeniem salda"},
                 {"przelewemzapobraniem1", u"przelewem za pobraniem"},
                 {"gotwklubprzelewem1", u"gotówką lub przelewem"}};
    for (const auto &f : forms) {
        QAction *form = mFormaPlatnosci->addAction(QString::fromUtf16(f.Caption));
        form->setObjectName(QString::fromLatin1(f.Name));
        connect(form, &QAction::triggered, this, [this, form] { eFormaPlatnosci->setCurrentText(form->text()); });
    }
    auto *bFormaPlatnosci = named(new QToolButton, "bFormaPlatnosci");
    bFormaPlatnosci->setText(QStringLiteral(u"…"));
    bFormaPlatnosci->setToolTip(QStringLiteral(u"Wybierz formę płatności"));
    bFormaPlatnosci->setMenu(mFormaPlatnosci);
    bFormaPlatnosci->setPopupMode(QToolButton::InstantPopup);
    auto *formaPlatnosci = new QHBoxLayout;
    formaPlatnosci->addWidget(eFormaPlatnosci, 1);
    formaPlatnosci->addWidget(bFormaPlatnosci);
    daty->addRow(QStringLiteral(u"Forma płatności:"), formaPlatnosci);
    daty->addRow(QStringLiteral("Rabat %:"), eRabat);
    daty->addRow(QStringLiteral("Do faktury:"), eDoFaktury);
    eHandlowiec = NewDictionaryCombo(nullptr, "eHandlowiec", u"Handlowcy.dat");
    daty->addRow(QStringLiteral("Handlowiec:"), eHandlowiec);
    connect(cbDataZamowienia, &QCheckBox::toggled, this, [this] { cbDataZamowieniaClick(); });
    connect(cbDataDostawy, &QCheckBox::toggled, this, [this] { cbDataDostawyClick(); });
    cbFaZaliczkowa = named(new QCheckBox(QStringLiteral("faktura zaliczkowa")), "cbFaZaliczkowa");
    cbZamykajacaZaliczki = named(new QCheckBox(QStringLiteral(u"zamykająca zaliczki")), "cbZamykajacaZaliczki");
    for (QCheckBox *b : {cbZaplacono, cbRozliczony, cbWgCenBrutto, cbDrukujKwotyVAT, cbStanyMagazynowe, cbFaZaliczkowa,
                         cbZamykajacaZaliczki})
        flagi->addRow(b);
    // What documents of the old format record as paid; shown only for them.
    lb_Pozostaje = named(new QLabel, "lb_Pozostaje");
    flagi->addRow(QStringLiteral(u"Zapłacono (dawny zapis):"), lb_Pozostaje);
    pKsiegowanie = named(new TvqxPanel(pageDaty), "pKsiegowanie");
    auto *ksiegowanie = new QFormLayout(Client(pKsiegowanie));
    ksiegowanie->setContentsMargins(0, 0, 0, 0);
    eInnaDataKsiegowaniaDoKPiR = named(new TvqxDateEdit, "eInnaDataKsiegowaniaDoKPiR");
    eInnaDataKsiegowaniaDoVAT = named(new TvqxDateEdit, "eInnaDataKsiegowaniaDoVAT");
    ksiegowanie->addRow(QStringLiteral(u"Inna data księgowania do KPiR:"), eInnaDataKsiegowaniaDoKPiR);
    ksiegowanie->addRow(QStringLiteral(u"Inna data księgowania do VAT:"), eInnaDataKsiegowaniaDoVAT);
    flagi->addRow(pKsiegowanie);
    pZakupowa = named(new TvqxPanel(pageDaty), "pZakupowa");
    auto *zakupowa = new QVBoxLayout(Client(pZakupowa));
    zakupowa->setContentsMargins(0, 0, 0, 0);
    rbKsiegujBrutto = named(new QRadioButton(QStringLiteral(u"księguj brutto")), "rbKsiegujBrutto");
    rbKsiegujNettoVAT = named(new QRadioButton(QStringLiteral(u"księguj netto i VAT")), "rbKsiegujNettoVAT");
    rbKsiegujNetto = named(new QRadioButton(QStringLiteral(u"księguj netto")), "rbKsiegujNetto");
    rbKsiegujVAT = named(new QRadioButton(QStringLiteral(u"księguj VAT")), "rbKsiegujVAT");
    rbNieKsieguj = named(new QRadioButton(QStringLiteral(u"nie księguj")), "rbNieKsieguj");
    for (QRadioButton *rb : {rbKsiegujBrutto, rbKsiegujNettoVAT, rbKsiegujNetto, rbKsiegujVAT, rbNieKsieguj})
        zakupowa->addWidget(rb);
    flagi->addRow(pZakupowa);

    auto *pozycje = new QVBoxLayout(pagePozycje);
    sg = named(new TVqxGrid(pagePozycje), "sg");
    sg->SetColCount(12);
    sg->SetFixedRows(1);
    // The columns follow the grid's width.
    sg->installEventFilter(this);
    // A double click below the last line reaches the form too.
    sg->viewport()->installEventFilter(this);
    connect(sg, &TVqxGrid::doubleClicked, this, [this] { GuardedCall([this] { sgDblClick(); }); });
    pozycje->addWidget(sg);
    lbPodsumowanie = named(new QLabel, "lbPodsumowanie");
    pozycje->addWidget(lbPodsumowanie);
    auto *buttons = new TvqxPanel(pagePozycje);
    pozycje->addWidget(buttons);
    bWdol = Button(buttons, "bWdol", bkCustom, QStringLiteral(u"W dół"));
    bWgore = Button(buttons, "bWgore", bkCustom, QStringLiteral(u"W górę"));
    bUsun = Button(buttons, "bUsun", bkCustom, QStringLiteral(u"Usuń"));
    bEdytuj = Button(buttons, "bEdytuj", bkCustom, QStringLiteral("Edytuj"));
    bDodaj = Button(buttons, "bDodaj", bkCustom, QStringLiteral("Dodaj"));
    buttons->setFixedHeight(bDodaj->sizeHint().height() + 6);
    bDodaj->SetOnClick([this] { bDodajClick(); });
    bEdytuj->SetOnClick([this] { bEdytujClick(); });
    bUsun->SetOnClick([this] { bUsunClick(); });
    bWgore->SetOnClick([this] { MoveLine(true); });
    bWdol->SetOnClick([this] { MoveLine(false); });

    auto *teksty = new QFormLayout(pageTeksty);
    eDodatkowyTekstPrzed = Memo("eDodatkowyTekstPrzed");
    eDodatkowyTekstPo = Memo("eDodatkowyTekstPo");
    eDodatkowyTekstNaDole = Memo("eDodatkowyTekstNaDole");
    vqxClickableLabel2 = PageLink(pageTeksty, "vqxClickableLabel2", QStringLiteral(u"wstaw poprzedni tekst…"));
    Label2 = PageLink(pageTeksty, "Label2", QStringLiteral(u"wstaw poprzedni tekst…"));
    const auto memoWithPicker = [](QPlainTextEdit *memo, TvqxClickableLabel *picker) {
        auto *column = new QVBoxLayout;
        column->addWidget(memo, 1);
        column->addWidget(picker, 0, Qt::AlignRight);
        return column;
    };
    teksty->addRow(QStringLiteral("Przed pozycjami:"), memoWithPicker(eDodatkowyTekstPrzed, vqxClickableLabel2));
    teksty->addRow(QStringLiteral("Po pozycjach:"), memoWithPicker(eDodatkowyTekstPo, Label2));
    teksty->addRow(QStringLiteral("Na dole:"), eDodatkowyTekstNaDole);
    vqxClickableLabel2->SetOnClick([this] { vqxClickableLabel2Click(); });
    Label2->SetOnClick([this] { Label2Click(); });

    auto *waluta = new QVBoxLayout(pageWaluta);
    cbFakturaWalutowa = named(new QCheckBox(QStringLiteral("faktura walutowa")), "cbFakturaWalutowa");
    waluta->addWidget(cbFakturaWalutowa);
    pWaluta = named(new TvqxPanel(pageWaluta), "pWaluta");
    waluta->addWidget(pWaluta);
    waluta->addStretch();
    auto *wHost = new QWidget(pWaluta);
    SetAlign(wHost, alClient);
    auto *w = new QFormLayout(wHost);
    cbWaluta = named(new QComboBox, "cbWaluta");
    QList<TCurrencyEntry> currencies;
    FillCurrencyList(currencies, true);
    for (const TCurrencyEntry &c : currencies)
        cbWaluta->addItem(c.Text, c.Index);
    eKurs = named(new TvqxRateEdit, "eKurs");
    eTabela = named(new QLineEdit, "eTabela");
    lbKursZaIle = named(new QLabel, "lbKursZaIle");
    w->addRow(QStringLiteral("Waluta:"), cbWaluta);
    w->addRow(QStringLiteral("Kurs:"), eKurs);
    w->addRow(QString(), lbKursZaIle);
    w->addRow(QStringLiteral("Tabela:"), eTabela);
    connect(cbFakturaWalutowa, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbFakturaWalutowaClick(); }); });
    connect(cbWaluta, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { cbWalutaChange(); }); });
    m_stockBooked = m_document->StockSettled();

    // The fields of the document.
    TCustomFaktura &d = *m_document;
    // The total a paid document was paid for, to know at OK whether the
    // edit changed it.
    if (!d.LacksExchangeRate()) {
        try {
            m_grossAtOpen = RoundMoney(d.GetGrossTotal());
        } catch (const Exception &) {
        }
    }
    lbInfoRodzaj->setText(d.GetKindName());
    cbWgCenBrutto->setChecked(d.PricesIncludeVat());
    // In the margin scheme the price is what the buyer pays, the VAT within
    // the margin: there is no net price to switch to.
    if (d.IsFaVATmarza()) {
        cbWgCenBrutto->setEnabled(false);
        cbWgCenBrutto->setText(QStringLiteral(u"według cen brutto (zawsze w procedurze marży)"));
    }
    cbDrukujKwotyVAT->setChecked(d.VatPerLine());
    cbStanyMagazynowe->setChecked(m_stockBooked);
    gridWystawca->ShowDane(d.DaneFirmy);
    gridNabywca->ShowDane(d.DaneKontrahenta);
    TDane payer;
    if (!d.PayerText().isEmpty())
        DaneFromTextRow(d.PayerText(), payer);
    gridPlatnik->ShowDane(payer);
    cbInnyPlatnik->setChecked(!d.PayerText().isEmpty());
    cbInnyPlatnikClick();
    ceNumerFaktury->setText(d.Number());
    defDataWystawienia->SetDate(d.IssueDate());
    defDataSprzedazy->SetDate(d.SaleDate());
    cbFakturaTYlkoMiesiac->setChecked(d.SaleDateAsMonth());
    // An unset date shows today, ready to be checked.
    cbDataZamowienia->setChecked(d.OrderDate() != 0);
    deDataZamowienia->SetDate(d.OrderDate() != 0 ? d.OrderDate() : Today());
    cbDataDostawy->setChecked(d.DispatchDate() != 0);
    deDataDostawy->SetDate(d.DispatchDate() != 0 ? d.DispatchDate() : Today());
    cbDataZamowieniaClick();
    cbDataDostawyClick();
    deTerminPlatnosci->SetDate(d.DueDate());
    deDataZaplaty->SetDate(d.PaymentDate());
    eFormaPlatnosci->setCurrentText(d.PaymentForm());
    eFormaDostawy->setCurrentText(d.DeliveryForm());
    cbZaplacono->setChecked(d.MarkedPaid());
    cbRozliczony->setChecked(d.Paid());
    lb_Pozostaje->setText(d.OldAmountToPay() != Money() ? MoneyToText(d.OldAmountToPay()) : QString());
    flagi->setRowVisible(lb_Pozostaje, !lb_Pozostaje->text().isEmpty());
    eRabat->SetValue(d.Discount());
    eDoFaktury->setText(d.FollowUpDocument());
    eHandlowiec->setCurrentText(d.FreeText());
    cbFaZaliczkowa->setChecked(d.AdvanceInvoice());
    cbZamykajacaZaliczki->setChecked(d.AdvanceSettled());
    eInnaDataKsiegowaniaDoKPiR->SetDate(d.KpirBookingDate());
    eInnaDataKsiegowaniaDoVAT->SetDate(d.VatBookingDate());
    const bool purchase = dynamic_cast<TFakturaZakupowa *>(m_document) != nullptr;
    pZakupowa->setVisible(purchase);
    pKsiegowanie->setVisible(purchase || d.IsSprzedaz());
    switch (d.PurchaseVatKind()) {
    case kzBrutto: rbKsiegujBrutto->setChecked(true); break;
    case kzNettoVat: rbKsiegujNettoVAT->setChecked(true); break;
    case kzNetto: rbKsiegujNetto->setChecked(true); break;
    case kzVat: rbKsiegujVAT->setChecked(true); break;
    default: rbNieKsieguj->setChecked(true); break;
    }
    eDodatkowyTekstPrzed->setPlainText(d.TextBeforeLines());
    eDodatkowyTekstPo->setPlainText(d.TextAfterLines());
    eDodatkowyTekstNaDole->setPlainText(d.TextAtBottom());
    const int currency = d.CurrencyIndex();
    // A currency document without a rate is still one: shown with its
    // currency, so that OK asks for the rate instead of making it złoty.
    const bool foreign = currency > 0 && currency < 37;
    const int at = cbWaluta->findData(currency);
    cbWaluta->setCurrentIndex(at >= 0 ? at : 0);
    eKurs->SetValue(d.ExchangeRate());
    eTabela->setText(d.RateTable().isEmpty() ? CurrentRatesTableName : d.RateTable());
    cbFakturaWalutowa->setChecked(foreign);
    cbFakturaWalutowaClick();
    ShowLines();
}

void TeEdycjaFaktury::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { ShowLines(); });
}

bool TeEdycjaFaktury::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sg && event->type() == QEvent::Resize)
        GuardedCall([this] { FitGridColumns(sg, 2, true, false); });
    if (watched == sg->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        !sg->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid()) {
        GuardedCall([this] { sgDblClick(); });
        return true;
    }
    return TVqxForm::eventFilter(watched, event);
}

void TeEdycjaFaktury::cbFakturaWalutowaClick()
{
    pWaluta->setVisible(cbFakturaWalutowa->isChecked());
    cbWalutaChange();
}

void TeEdycjaFaktury::cbWalutaChange()
{
    const int index = cbWaluta->currentData().toInt();
    if (!IsCurrencyIndex(index) || index < 0) {
        lbKursZaIle->clear();
        return;
    }
    const TDefinicjaWaluty &c = CurrencyDefinition(index);
    lbKursZaIle->setText(QStringLiteral("= %1 %2").arg(c.Jednostki).arg(c.Kod));
    if (index != m_document->CurrencyIndex()) {
        eKurs->SetValue(CurrentRates[index]);
        eTabela->setText(CurrentRatesTableName);
    } else {
        eKurs->SetValue(m_document->ExchangeRate());
        eTabela->setText(m_document->RateTable());
    }
}

void TeEdycjaFaktury::ShowLines()
{
    TCustomFaktura &d = *m_document;
    FillGridFromListEx(sg, &d.Pozycje(), false, sg ? GridSelectedObject(sg) : nullptr,
                       [&d](tVqxObject *object, TRowWriter &row, TGridSums &) {
                           auto *line = dynamic_cast<TTowaryItem *>(object);
                           if (!line)
                               return;
                           const QString right = QStringLiteral("<p align=\"alRight\"></>");
                           row.SetCell(1, EscapeMarkup(line->Code()));
                           row.SetCell(2, QStringLiteral("<b>") + EscapeMarkup(line->Name()));
                           row.SetCell(3, EscapeMarkup(line->Pkwiu()));
                           row.SetCell(4, right + QStringLiteral("<b>") + CurrToStrShort(line->Quantity()));
                           row.SetCell(5, EscapeMarkup(line->Unit()));
                           row.SetCell(6, right + QStringLiteral("<b>") + d.FormatPrice(line->Price()));
                           row.SetCell(7, right + VatRateText(line->VatRate()));
                           row.SetCell(8, right + CurrToStrShort(Money::FromValue(line->Discount())));
                           row.SetCell(9, CurrToStrShort(line->QuantityBefore()));
                           row.SetCell(10, d.FormatPrice(line->PriceBefore()));
                           row.SetCell(11, VatRateText(line->VatRateBefore()));
                       });
    // Filling the grid clears its titles: written again.
    const QStringList titles{QStringLiteral("Lp"),    QStringLiteral("Kod"),    QStringLiteral("Nazwa"),
                             QStringLiteral("PKWiU"), QStringLiteral(u"Ilość"), QStringLiteral("Jm"),
                             QStringLiteral("Cena"),  QStringLiteral("VAT"),    QStringLiteral("Rabat"),
                             QStringLiteral(u"Ilość przed"), QStringLiteral("Cena przed"),
                             QStringLiteral("VAT przed")};
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles[i]);
    // The values before the correction only on a correction, as the last columns.
    for (int col = 9; col <= 11; ++col) {
        if (d.Correction())
            sg->UnhideColumn(col);
        else
            sg->HideColumn(col);
    }
    try {
        lbPodsumowanie->setText(QStringLiteral("razem netto <b>%1</b>, VAT %2, brutto <b>%3</b>")
                                    .arg(MoneyToText(d.GetNetTotal()), MoneyToText(d.GetVatTotal()),
                                         MoneyToText(d.GetGrossTotal())));
    } catch (const EAmountOutOfRange &e) {
        // A document stored beyond the range of money stays open, so that
        // its lines can be put right; the totals line says what is wrong.
        lbPodsumowanie->setText(QStringLiteral("<font color=\"#A61A32\">") + e.Message().toHtmlEscaped() +
                                QStringLiteral("</font>"));
    }
    FitGridColumns(sg, 2, true, false);
}

namespace {

// A document its list gave up (the list read again after a step taken back
// or another copy's change of its file) is in no list: what an editor
// changed in it, and the stock it moved, would reach no file.
void RefuseGivenUpDocument(const TCustomFaktura *document)
{
    if (document && ObjectGivenUp(document))
        RaiseError(QStringLiteral(u"Dokumentu %1 nie ma już na liście: lista została odczytana ponownie. Wybierz "
                                  u"go na liście jeszcze raz.")
                       .arg(document->Number()));
}

} // namespace

void TeEdycjaFaktury::StockBack()
{
    if (m_stockBooked)
        m_document->RestoreStock();
}

void TeEdycjaFaktury::StockAgain()
{
    if (!m_stockBooked)
        return;
    // The documents that add goods add them again; the others take them off.
    if (m_document->AddsStock())
        m_document->AddStock();
    else
        m_document->TakeStockOff();
}

TTowaryItem *TeEdycjaFaktury::SelectedLine() const
{
    auto *line = dynamic_cast<TTowaryItem *>(GridSelectedObject(sg));
    if (!line)
        RaiseError(QStringLiteral(u"Zaznacz wiersz faktury!"));
    return line;
}

void TeEdycjaFaktury::bEdytujClick()
{
    RefuseGivenUpDocument(m_document);
    TTowaryItem *line = SelectedLine();
    StockBack();
    EdytujPozycje(m_document, line);
    StockAgain();
    ShowLines();
}

void TeEdycjaFaktury::bDodajClick()
{
    RefuseGivenUpDocument(m_document);
    StockBack();
    NowaPozycja(m_document);
    StockAgain();
    ShowLines();
}

void TeEdycjaFaktury::sgDblClick()
{
    // Editing fails where no line is picked (a double click on the title
    // row, or none picked yet): a new line is added then. An error of the edit itself is
    // shown as "Edytuj" shows it, with nothing added in its place.
    if (!dynamic_cast<TTowaryItem *>(GridSelectedObject(sg)))
        bDodajClick();
    else
        bEdytujClick();
}

void TeEdycjaFaktury::bUsunClick()
{
    RefuseGivenUpDocument(m_document);
    TTowaryItem *line = SelectedLine();
    // Refused before it is asked: a "Tak" is never followed by a "no".
    if (m_document->LineCount() <= 1)
        RaiseError(QStringLiteral(u"Nie możesz usunąć jedynej pozycji faktury!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć tę pozycję faktury?\r\n") +
                                 line->OpisHtmlDoListy()))
        return;
    StockBack();
    RetireObject(m_document->Pozycje().Remove(line));
    // The summary is rebuilt when the lines are shown again (after the
    // stock is taken again), which also reports a sum beyond the range.
    m_document->Changed();
    StockAgain();
    ShowLines();
}

void TeEdycjaFaktury::MoveLine(bool up)
{
    TTowaryItem *line = SelectedLine();
    tVqxList &lines = m_document->Pozycje();
    const qsizetype index = lines.IndexOf(line);
    if ((up && index <= 0) || (!up && index >= lines.Count() - 1))
        return;
    lines.Move(index, up ? index - 1 : index + 1);
    m_document->Changed();
    ShowLines();
    SelectGridObject(sg, line);
}

void TeEdycjaFaktury::RefuseMissingCurrencyField(QWidget *field, const QString &message)
{
    if (auto *tabs = findChild<QTabWidget *>(QStringLiteral("ts")))
        tabs->setCurrentIndex(tabs->indexOf(pWaluta->parentWidget()));
    field->setFocus(Qt::OtherFocusReason);
    if (field == eKurs)
        eKurs->selectAll();
    RaiseError(message);
}

void TeEdycjaFaktury::WriteAmountFields(TCustomFaktura &target) const
{
    if (cbFakturaWalutowa->isChecked()) {
        target.SetCurrencyIndex(cbWaluta->currentData().toInt());
        target.SetExchangeRate(eKurs->CheckedValue());
    } else {
        target.SetCurrencyIndex(0);
        target.SetExchangeRate(Money());
    }
    target.SetGrossPrices(cbWgCenBrutto->isChecked());
    target.SetVatPerLine(cbDrukujKwotyVAT->isChecked());
    target.SetDiscount(eRabat->CheckedValue());
}

void TeEdycjaFaktury::bOKClick()
{
    RefuseGivenUpDocument(m_document);
    TCustomFaktura &d = *m_document;
    RefuseUnreadableNumbers(this);
    RefuseDiscountOutOfRange(eRabat->CheckedValue(), eRabat->FieldName());
    if (d.LineCount() == 0)
        RaiseError(QStringLiteral(u"Faktura musi zawierać przynajmniej jedną pozycję!"));
    // A currency document needs what the new-document dialogs ask: the
    // currency and its rate. The rate table is a note printed beside the
    // rate, which the dialogs take from the current table when there is one:
    // an empty one is no reason to refuse what they issued.
    const int currency = cbWaluta->currentData().toInt();
    if (cbFakturaWalutowa->isChecked() && currency <= 0)
        RefuseMissingCurrencyField(cbWaluta, QStringLiteral(u"Musisz podać wszystkie dane do faktury walutowej!\r\n"
                                                            u"Wybierz walutę faktury (pole „Waluta” na zakładce Waluta)."));
    if (cbFakturaWalutowa->isChecked() && eKurs->CheckedValue() <= Money())
        RefuseMissingCurrencyField(eKurs, MissingRateMessage(currency) +
                                              QStringLiteral(u"\r\nKurs wpisz w polu „Kurs” na zakładce Waluta."));
    // Ticked or cleared here, the settled mark of a document that payments
    // pay goes with its payment: ticked, what remains is recorded as its
    // payment once every field is written; cleared, the payment the mark
    // recorded is taken back. An order's or a warehouse note's mark is no
    // payment.
    const bool payable = d.PaidMarkIsPayment();
    const bool settledNow = payable && cbRozliczony->isChecked() && !d.Paid();
    const bool unsettledNow = payable && !cbRozliczony->isChecked() && d.Paid();
    std::optional<Money> newGross; // counted for a document that stays paid
    {
        // The fields that change the amounts are tried on a copy first: a
        // discount, rate or way of counting that takes a total beyond the
        // range of money is refused before anything is written.
        std::unique_ptr<TCustomFaktura> probe = CalculationCopy(d);
        WriteAmountFields(*probe);
        RefuseAmountsOutOfRange(*probe);
        // Nor is the mark taken off a document its other payments pay.
        if (unsettledNow)
            d.RefuseUnpaidWhilePaidByPayments(RoundMoney(probe->GetGrossTotal()));
        if (payable && d.Paid() && cbRozliczony->isChecked() && !probe->LacksExchangeRate())
            newGross = RoundMoney(probe->GetGrossTotal());
    }
    // A paid document whose total this edit changed is never left marked
    // paid while part of it is owed: the user says whether the difference
    // was settled too.
    Money difference;
    TDateTime differenceDate = 0;
    const TPaidDifference differenceSettled =
        newGross ? AskPaidDifference(*newGross, difference, differenceDate) : TPaidDifference::NotAsked;
    if (cbFakturaWalutowa->isChecked()) {
        d.SetCurrencyIndex(currency);
        d.SetExchangeRate(eKurs->CheckedValue());
        d.SetRateTable(eTabela->text());
    } else {
        d.SetCurrencyIndex(0);
        d.SetExchangeRate(Money());
        d.SetRateTable(QString());
    }
    d.SetNumber(ceNumerFaktury->text());
    d.SetIssueDate(defDataWystawienia->Date());
    d.SetSaleDate(defDataSprzedazy->Date());
    d.SetSaleDateAsMonth(cbFakturaTYlkoMiesiac->isChecked());
    d.SetDueDate(deTerminPlatnosci->Date());
    d.SetDispatchDate(cbDataDostawy->isChecked() ? deDataDostawy->Date() : TDateTime(0));
    d.SetOrderDate(cbDataZamowienia->isChecked() ? deDataZamowienia->Date() : TDateTime(0));
    d.SetPaymentDate(deDataZaplaty->Date());
    d.SetPaid(cbRozliczony->isChecked());
    d.SetMarkedPaid(cbZaplacono->isChecked());
    d.SetGrossPrices(cbWgCenBrutto->isChecked());
    d.SetVatPerLine(cbDrukujKwotyVAT->isChecked());
    d.SetPaymentForm(eFormaPlatnosci->currentText());
    d.SetDeliveryForm(eFormaDostawy->currentText());
    d.SetTextBeforeLines(eDodatkowyTekstPrzed->toPlainText());
    d.SetTextAfterLines(eDodatkowyTekstPo->toPlainText());
    d.SetTextAtBottom(eDodatkowyTekstNaDole->toPlainText());
    d.SetFollowUpDocument(eDoFaktury->text());
    d.SetDiscount(eRabat->CheckedValue());
    d.SetFreeText(eHandlowiec->currentText());
    d.SetAdvanceSettled(cbZamykajacaZaliczki->isChecked());
    d.SetAdvanceInvoice(cbFaZaliczkowa->isChecked());
    d.SetKpirBookingDate(eInnaDataKsiegowaniaDoKPiR->Date());
    d.SetVatBookingDate(eInnaDataKsiegowaniaDoVAT->Date());
    if (!pZakupowa->isHidden())
        d.SetPurchaseVatKind(rbKsiegujNetto->isChecked()      ? kzNetto
                             : rbKsiegujNettoVAT->isChecked() ? kzNettoVat
                             : rbKsiegujVAT->isChecked()      ? kzVat
                             : rbKsiegujBrutto->isChecked()   ? kzBrutto
                                                              : kzNieKsieguj);
    gridWystawca->GetDane(d.DaneFirmy.Edit());
    gridNabywca->GetDane(d.DaneKontrahenta.Edit());
    TDane payer;
    gridPlatnik->GetDane(payer);
    d.SetPayerText(cbInnyPlatnik->isChecked() ? DaneToTextRow(payer) : QString());
    d.RebuildPodsumowanie();
    if (settledNow)
        d.RecordPaidInFull(d.PaymentDate() != 0 ? d.PaymentDate() : Today(), d.IsCashPayment(), d.IsTransferPayment());
    else if (unsettledNow)
        d.TakeBackPaidInFull();
    m_paidDifferenceNote.clear();
    if (differenceSettled == TPaidDifference::Settled) {
        d.RecordPaidDifference(difference, differenceDate, d.IsCashPayment(), d.IsTransferPayment());
        const QString form = d.IsCashPayment()       ? QStringLiteral(u"gotówką")
                             : d.IsTransferPayment() ? QStringLiteral("przelewem")
                                                     : d.PaymentForm().trimmed();
        const QString what =
            difference > Money()
                ? QStringLiteral(u"wpłatę różnicy %1").arg(MoneyToText(difference))
                : QStringLiteral(u"zwrot nadpłaty %1 jako wpłatę %2")
                      .arg(MoneyToText(-difference), MoneyToText(difference));
        m_paidDifferenceNote =
            QStringLiteral(u"*%Dopisałem do dokumentu %1 %2 z dnia %3%4.\r\nDokument pozostaje zapłacony: wpłaty %5 "
                           u"z %6.")
                .arg(d.GetKrotkaNazwa(), what, FormatDateShort(differenceDate),
                     form.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(form), MoneyToText(d.GetPaidAmount()),
                     MoneyToText(RoundMoney(d.GetGrossTotal())));
    } else if (differenceSettled == TPaidDifference::NotSettled &&
               d.OwedAfterPayments(RoundMoney(d.GetGrossTotal())) != Money()) {
        d.TakeOffPaidMarks();
    }
    d.Changed();
    SetModalResult(mrOk);
}

TeEdycjaFaktury::TPaidDifference TeEdycjaFaktury::AskPaidDifference(Money newGross, Money &difference, TDateTime &date)
{
    const TCustomFaktura &d = *m_document;
    if (!m_grossAtOpen || newGross == *m_grossAtOpen)
        return TPaidDifference::NotAsked;
    const Money paid = d.GetPaidAmount();
    difference = newGross - paid;
    if (difference == Money())
        return TPaidDifference::NotAsked;
    // Dated as the user typed the payment date in this edit, else today:
    // the day the user says the difference was settled.
    const TDateTime typed = deDataZaplaty->Date();
    date = typed != 0 && DateOnly(typed) != DateOnly(d.PaymentDate()) ? typed : DateOnly(Today());
    const QString form = eFormaPlatnosci->currentText().trimmed();
    const QString dated = FormatDateShort(date) + (form.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(form));
    const QString changed = QStringLiteral(u"Wartość dokumentu zmieniła się z %1 na %2. ")
                                .arg(MoneyToText(*m_grossAtOpen), MoneyToText(newGross));
    const QString was =
        QStringLiteral(u"Wpłaty zapisane do dokumentu %1: %2.\r\n").arg(d.GetKrotkaNazwa(), MoneyToText(paid));
    // Paid beyond the new total, what was paid still pays it: it stays paid
    // either way, the overpayment recorded as given back or left shown.
    const QString question =
        d.OwedAfterPayments(newGross) != Money()
            ? changed + QStringLiteral(u"Czy dopłata %1 też została zapłacona?\r\n").arg(MoneyToText(difference)) +
                  was +
                  QStringLiteral(u"Tak – dopiszę wpłatę %1 z dnia %2 i dokument pozostanie zapłacony.\r\n"
                                 u"Nie – zdejmę znaczniki „zapłacono” i „rozliczony”; wpłaty zostaną takie, jakie "
                                 u"są, a %1 pozostanie do zapłaty.")
                      .arg(MoneyToText(difference), dated)
            : changed + QStringLiteral(u"Czy nadpłata %1 została zwrócona?\r\n").arg(MoneyToText(-difference)) + was +
                  QStringLiteral(u"Tak – dopiszę zwrot nadpłaty jako wpłatę %1 z dnia %2 i dokument pozostanie "
                                 u"zapłacony.\r\nNie – wpłaty zostaną takie, jakie są: dokument pozostanie "
                                 u"zapłacony, a nadpłata %3 pozostanie do zwrotu.")
                      .arg(MoneyToText(difference), dated, MoneyToText(-difference));
    // Tak records a payment, so it is never the answer Enter gives.
    return AskDefaultNo(question) ? TPaidDifference::Settled : TPaidDifference::NotSettled;
}

void TeEdycjaFaktury::cbInnyPlatnikClick()
{
    bWstawPlatnika->setVisible(cbInnyPlatnik->isChecked());
    gridPlatnik->setVisible(cbInnyPlatnik->isChecked());
}

void TeEdycjaFaktury::bWstawPlatnikaClick() { gridPlatnik->ShowDane(SelectContractor()->Dane); }

void TeEdycjaFaktury::vqxClickableLabel9Click()
{
    const tVqxItem *user = GetOrCreateCurrentUser();
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy wstawić dane bieżącego użytkownika?\r\n") +
                                DaneListLine(user->Dane)))
        gridWystawca->ShowDane(user->Dane);
}

void TeEdycjaFaktury::lbPoprawSprzedawceClick() { gridNabywca->ShowDane(SelectContractor()->Dane); }

void TeEdycjaFaktury::vqxClickableLabel2Click()
{
    eDodatkowyTekstPrzed->setPlainText(EditorTextFromRemembered(ChooseTextBeforeLines()));
}

void TeEdycjaFaktury::Label2Click() { eDodatkowyTekstPo->setPlainText(EditorTextFromRemembered(ChooseTextAfterLines())); }

void TeEdycjaFaktury::cbDataZamowieniaClick() { deDataZamowienia->setEnabled(cbDataZamowienia->isChecked()); }

void TeEdycjaFaktury::cbDataDostawyClick() { deDataDostawy->setEnabled(cbDataDostawy->isChecked()); }

// ---- The line editor ---------------------------------------------------------

TeEdycjaPozycjiFaktury::TeEdycjaPozycjiFaktury(TTowaryItem *line, TCustomFaktura *document, QWidget *parent)
    : TVqxForm(parent), m_line(line), m_document(document),
      m_goodsRate(RateUse() == TVatRateUse::MarginLine)
{
    setObjectName(QStringLiteral("TeEdycjaPozycjiFaktury"));
    setWindowTitle(QStringLiteral("Pozycja faktury"));
    auto *pDolny = new TvqxPanel(this, alBottom);
    bAnuluj = Button(pDolny, "bAnuluj", bkCancel, QString());
    bOK = Button(pDolny, "bOK", bkOK, QString());
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bOKClick(); });
    pDolny->setFixedHeight(bOK->sizeHint().height() + 6);
    auto *page = new QWidget(this);
    SetAlign(page, alClient);
    auto *columns = new QHBoxLayout(page);
    auto *f = new QFormLayout;
    auto *g = new QFormLayout;
    columns->addLayout(f, 1);
    columns->addLayout(g, 1);
    rbTowar = named(new QRadioButton(QStringLiteral("towar")), "rbTowar");
    rbUsluga = named(new QRadioButton(QStringLiteral(u"usługa")), "rbUsluga");
    eTowarNazwa = NewGoodsTextCombo(nullptr, TGoodsText::Nazwa, "eTowarNazwa");
    eTowarEan = NewGoodsTextCombo(nullptr, TGoodsText::Ean, "eTowarEan");
    eTowarOpis = NewGoodsTextCombo(nullptr, TGoodsText::Opis, "eTowarOpis");
    ePKWiU = NewGoodsTextCombo(nullptr, TGoodsText::Pkwiu, "ePKWiU");
    cbGrupa = NewGoodsTextCombo(nullptr, TGoodsText::Grupa, "cbGrupa");
    cbProducent = NewGoodsTextCombo(nullptr, TGoodsText::Producent, "cbProducent");
    eOpakowanie = NewGoodsTextCombo(nullptr, TGoodsText::Opakowanie, "eOpakowanie");
    eTowarJm = NewGoodsTextCombo(nullptr, TGoodsText::Jm, "eTowarJm");
    eStawkaVAT = NewVatRateCombo(nullptr, "eStawkaVAT", RateUse());
    eCena = named(new TvqxCurrencyEdit, "eCena");
    ceIlosc = named(new TvqxCurrencyEdit, "ceIlosc");
    eRabat = named(new TvqxCurrencyEdit, "eRabat");
    lbIloscJm = named(new QLabel, "lbIloscJm");
    lbIloscPrzedKorektaJm = named(new QLabel, "lbIloscPrzedKorektaJm");
    eIleSztuk = named(new TvqxCurrencyEdit, "eIleSztuk");
    eIleCzesci = named(new TvqxCurrencyEdit, "eIleCzesci");
    for (TvqxCurrencyEdit *whole : {eIleSztuk, eIleCzesci})
        whole->SetDisplayFormat(QStringLiteral("0"));
    cbRodzajRyczalt = named(new QComboBox, "cbRodzajRyczalt");
    cbRodzajKsiazka = named(new QComboBox, "cbRodzajKsiazka");
    TChoiceList choices;
    FillLumpSumCategories(choices);
    FillLineChoices(cbRodzajRyczalt, choices);
    FillBookColumns(choices);
    FillLineChoices(cbRodzajKsiazka, choices);
    pCenaZakupu = named(new TvqxPanel(page), "pCenaZakupu");
    eCenaZakupu = named(new TvqxCurrencyEdit(pCenaZakupu), "eCenaZakupu");
    SetAlign(eCenaZakupu, alClient);
    pCenaZakupu->setFixedHeight(eCenaZakupu->sizeHint().height());
    pKorekta = named(new TvqxPanel(page), "pKorekta");
    auto *korekta = new QFormLayout(Client(pKorekta));
    korekta->setContentsMargins(0, 0, 0, 0);
    eCenaPrzedKorekta = named(new TvqxCurrencyEdit, "eCenaPrzedKorekta");
    eIloscPrzedKorekta = named(new TvqxCurrencyEdit, "eIloscPrzedKorekta");
    eRabatPrzedKorekta = named(new TvqxCurrencyEdit, "eRabatPrzedKorekta");
    eStawkaVATprzedkorekta = NewVatRateCombo(nullptr, "eStawkaVATprzedkorekta", RateUse());
    // Quantities, prices and discounts to four decimals, as the lines keep
    // them: an edit of two would round them on every OK. A whole quantity
    // is written without thousands dots: "1.000" with no comma reads as one.
    for (TvqxCurrencyEdit *quantity : {ceIlosc, eIloscPrzedKorekta})
        quantity->SetDisplayFormat(QStringLiteral("0.####"));
    for (TvqxCurrencyEdit *amount : {eCena, eCenaZakupu, eCenaPrzedKorekta, eRabat, eRabatPrzedKorekta})
        amount->SetDisplayFormat(QStringLiteral(",0.00##"));
    eCenaPrzedKorekta->SetFieldName(QStringLiteral(u"Cena przed korektą"));
    eIloscPrzedKorekta->SetFieldName(QStringLiteral(u"Ilość przed korektą"));
    eRabatPrzedKorekta->SetFieldName(QStringLiteral(u"Rabat % przed korektą"));
    korekta->addRow(new QLabel(QStringLiteral("<b>Przed korektą</b>")));
    korekta->addRow(QStringLiteral("Cena:"), eCenaPrzedKorekta);
    korekta->addRow(QStringLiteral(u"Ilość:"), WithUnit(eIloscPrzedKorekta, lbIloscPrzedKorektaJm));
    korekta->addRow(QStringLiteral("Rabat %:"), eRabatPrzedKorekta);
    korekta->addRow(QStringLiteral("Stawka VAT:"), eStawkaVATprzedkorekta);
    bsklonuj = named(new TvqxClickableLabel, "bsklonuj");
    bsklonuj->SetCaption(QStringLiteral("<u>Skopiuj dane z bazy towarów</u>"));
    bsklonuj->SetOnClick([this] { bsklonujClick(); });
    f->addRow(rbTowar, rbUsluga);
    f->addRow(QStringLiteral("Nazwa:"), eTowarNazwa);
    f->addRow(QStringLiteral("Kod:"), eTowarEan);
    f->addRow(QStringLiteral("Opis:"), eTowarOpis);
    f->addRow(QStringLiteral("PKWiU:"), ePKWiU);
    f->addRow(QStringLiteral("Grupa:"), cbGrupa);
    f->addRow(QStringLiteral("Producent:"), cbProducent);
    f->addRow(QStringLiteral("Opakowanie:"), eOpakowanie);
    f->addRow(QStringLiteral("Jednostka miary:"), eTowarJm);
    f->addRow(QStringLiteral(u"Ryczałt:"), cbRodzajRyczalt);
    f->addRow(QStringLiteral(u"Kolumna książki:"), cbRodzajKsiazka);
    f->addRow(QString(), bsklonuj);
    g->addRow(QStringLiteral("Stawka VAT:"), eStawkaVAT);
    g->addRow(QStringLiteral("Cena:"), eCena);
    g->addRow(QStringLiteral(u"Ilość:"), WithUnit(ceIlosc, lbIloscJm));
    g->addRow(QStringLiteral("Rabat %:"), eRabat);
    g->addRow(QStringLiteral("Sztuk:"), eIleSztuk);
    g->addRow(QStringLiteral(u"Części:"), eIleCzesci);
    g->addRow(QStringLiteral("Cena zakupu:"), pCenaZakupu);
    g->addRow(pKorekta);
    connect(ePKWiU, &QComboBox::currentTextChanged, this, [this] { GuardedCall([this] { eChange(); }); });
    connect(eStawkaVAT, &QComboBox::currentTextChanged, this, [this] { GuardedCall([this] { eChange(); }); });
    connect(eTowarJm, &QComboBox::currentTextChanged, this, [this] { GuardedCall([this] { eTowarJmChange(); }); });
    connect(eTowarNazwa->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { GuardedCall([this] { eTowarNazwaExit(); }); });
    LoadFrom(*line);
}

void TeEdycjaPozycjiFaktury::LoadFrom(const TTowaryItem &item)
{
    (item.IsService() ? rbUsluga : rbTowar)->setChecked(true);
    eTowarNazwa->setCurrentText(item.Name());
    eTowarOpis->setCurrentText(item.Description());
    ePKWiU->setCurrentText(item.Pkwiu());
    eTowarJm->setCurrentText(item.Unit());
    eTowarEan->setCurrentText(item.Code());
    eStawkaVAT->setCurrentText(VatRateBoxText(item.VatRate()));
    eCena->SetValue(item.Price());
    ceIlosc->SetValue(item.Quantity());
    eRabat->SetValue(Money::FromValue(item.Discount()));
    eCenaZakupu->SetValue(item.PurchasePrice());
    cbGrupa->setCurrentText(item.Group());
    cbProducent->setCurrentText(item.Producer());
    eOpakowanie->setCurrentText(item.Packaging());
    eIleSztuk->SetInteger(item.PiecesPerPackage());
    eIleCzesci->SetInteger(item.Parts());
    SelectLineChoice(cbRodzajRyczalt, item.LumpSumCategory());
    SelectLineChoice(cbRodzajKsiazka, item.BookColumn());
    eCenaPrzedKorekta->SetValue(item.PriceBefore());
    eIloscPrzedKorekta->SetValue(item.QuantityBefore());
    eRabatPrzedKorekta->SetValue(Money::FromValue(item.DiscountBefore()));
    eStawkaVATprzedkorekta->setCurrentText(VatRateBoxText(item.VatRateBefore()));
    eTowarJmChange();
}

void TeEdycjaPozycjiFaktury::eTowarJmChange()
{
    // The quantities keep their format (up to four decimals); the unit stands
    // beside them, as inside the edit it would not read as a number.
    for (QLabel *unit : {lbIloscJm, lbIloscPrzedKorektaJm})
        unit->setText(eTowarJm->currentText());
    eChange();
}

void TeEdycjaPozycjiFaktury::eChange()
{
    const bool white = !ePKWiU->currentText().isEmpty() ||
                       ReadVatRateText(eStawkaVAT->currentText()) == VatBasicRate();
    ePKWiU->setStyleSheet(white ? QString() : QStringLiteral("background-color: #FFFF00;"));
}

void TeEdycjaPozycjiFaktury::eTowarNazwaExit()
{
    if (!eTowarEan->currentText().isEmpty())
        return;
    QString base;
    for (QChar c : eTowarNazwa->currentText().left(10))
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_'))
            base += c;
    eTowarEan->setCurrentText(base + QString::number(QRandomGenerator::global()->bounded(99999)));
}

void TeEdycjaPozycjiFaktury::bsklonujClick()
{
    if (TTowaryItem *goods = ChooseTowar(1)) {
        LoadFrom(*goods);
        eStawkaVAT->setCurrentText(VatRateBoxText(m_goodsRate.Of(*goods)));
    }
}

TVatRateUse TeEdycjaPozycjiFaktury::RateUse() const
{
    return m_document && m_document->IsFaVATmarza() ? TVatRateUse::MarginLine : TVatRateUse::DocumentLine;
}

void TeEdycjaPozycjiFaktury::bOKClick()
{
    if (eTowarNazwa->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę towaru!"));
    eTowarNazwaExit();
    if (eTowarEan->currentText().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać kod towaru!\r\nJest używany wewnętrznie przez program."));
    if (!m_line->Code().isEmpty() && m_line->Code() != eTowarEan->currentText() &&
        !UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno chcesz zmienić kod towaru?\r\nKażdy towar musi mieć "
                                                u"swój własny, unikalny kod, aby można było go zidentyfikować przy "
                                                u"okazji remanentu itd.Po zmianie kodu identyfikacja nie będzie "
                                                u"możliwa.")))
        return;
    if (rbTowar->isChecked() && eTowarJm->currentText().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać jednostkę miary towaru!"));
    // A typed text that is no number is named as typed, never taken for a
    // price not given.
    RefuseUnreadableNumbers(this);
    if (eCena->CheckedValue() == Money())
        RaiseError(QStringLiteral(u"Musisz podać cenę sprzedaży towaru!"));
    for (const TvqxCurrencyEdit *discount : {eRabat, eRabatPrzedKorekta})
        RefuseDiscountOutOfRange(discount->CheckedValue(), discount->FieldName());
    RefuseOutOfRange();
    WriteTo(*m_line);
    // The line's texts are offered the next time, here and in the goods
    // record editor.
    for (QComboBox *combo : {eTowarNazwa, eTowarEan, eTowarOpis, ePKWiU, eTowarJm, cbGrupa, cbProducent, eOpakowanie})
        RememberAttachedComboText(combo);
    SetModalResult(mrOk);
}

void TeEdycjaPozycjiFaktury::WriteTo(TTowaryItem &l) const
{
    l.SetIsService(rbUsluga->isChecked());
    l.SetName(eTowarNazwa->currentText());
    l.SetDescription(eTowarOpis->currentText());
    l.SetPkwiu(ePKWiU->currentText());
    l.SetUnit(eTowarJm->currentText());
    l.SetCode(eTowarEan->currentText());
    l.SetVatRate(CheckedVatRateText(eStawkaVAT->currentText(), RateUse()));
    l.SetPrice(eCena->CheckedValue());
    l.SetQuantity(ceIlosc->CheckedValue());
    l.SetDiscount(DiscountOf(eRabat));
    if (!pCenaZakupu->isHidden())
        l.SetPurchasePrice(eCenaZakupu->CheckedValue());
    l.SetGroup(cbGrupa->currentText());
    l.SetProducer(cbProducent->currentText());
    l.SetPackaging(eOpakowanie->currentText());
    l.SetPiecesPerPackage(eIleSztuk->CheckedInteger());
    l.SetParts(eIleCzesci->CheckedInteger());
    l.SetLumpSumCategory(cbRodzajRyczalt->currentData().isValid() ? cbRodzajRyczalt->currentData().toInt()
                                                                  : l.LumpSumCategory());
    l.SetBookColumn(cbRodzajKsiazka->currentData().isValid() ? cbRodzajKsiazka->currentData().toInt() : l.BookColumn());
    l.SetPriceBefore(eCenaPrzedKorekta->CheckedValue());
    l.SetQuantityBefore(eIloscPrzedKorekta->CheckedValue());
    l.SetDiscountBefore(DiscountOf(eRabatPrzedKorekta));
    // The rate before a correction is what the corrected invoice stated:
    // kept as it was, even a rate this document would not take now.
    const QString before = eStawkaVATprzedkorekta->currentText();
    l.SetVatRateBefore(before == VatRateBoxText(m_line->VatRateBefore()) ? m_line->VatRateBefore()
                                                                         : CheckedVatRateText(before, RateUse()));
}

void TeEdycjaPozycjiFaktury::RefuseOutOfRange() const
{
    // The line as typed, on a copy of the document (the line added when it
    // is new): nothing is written before both pass.
    std::unique_ptr<TCustomFaktura> probe = m_document ? CalculationCopy(*m_document) : nullptr;
    TTowaryItem *line = nullptr;
    if (probe) {
        // The copy holds the document's lines in order, leaving out empty places.
        qsizetype at = 0;
        for (qsizetype i = 0; i < m_document->LineCount() && !line; ++i)
            if (const TTowaryItem *original = m_document->Line(i)) {
                if (original == m_line)
                    line = probe->Line(at);
                ++at;
            }
        if (!line) {
            line = new TTowaryItem(probe.get());
            probe->Pozycje().Add(line);
        }
    }
    TTowaryItem alone;
    TTowaryItem &typed = line ? *line : alone;
    typed.TvqxGenericItem::CopyDataFrom(m_line);
    WriteTo(typed);
    try {
        typed.CheckAmounts();
    } catch (const EAmountOutOfRange &e) {
        RaiseError(e.Message());
    }
    if (!probe)
        return;
    try {
        probe->CheckAmounts();
    } catch (const EAmountOutOfRange &e) {
        // A document stored beyond the range before this edit is not made
        // the line's fault: its lines must stay editable to put it right.
        bool inRangeBefore = true;
        try {
            CalculationCopy(*m_document)->CheckAmounts();
        } catch (const EAmountOutOfRange &) {
            inRangeBefore = false;
        }
        if (inRangeBefore)
            RaiseError(e.Message());
    }
}

// ---- Entry routines ----------------------------------------------------------

namespace {

// The summary rebuilt after a line changed. A document that was beyond the
// range of money before the change may still be: its totals say so when they
// are asked (the editor's totals line), and what the caller does next (the
// stock taken again) still runs.
void RebuildKeepingOn(TCustomFaktura &document)
{
    try {
        document.RebuildPodsumowanie();
    } catch (const EAmountOutOfRange &) {
    }
}

} // namespace

bool EdytujFakture(TCustomFaktura *document)
{
    if (!document)
        return false;
    // A document its list gave up (the list read again after a step taken
    // back or another copy's change of its file) is in no list: what the
    // editor changed in it would reach neither the file nor the stock.
    RefuseGivenUpDocument(document);
    // The editor is one step: its line commands change the stored lines and
    // the stock at once (the stock put back, the line edited, the stock taken
    // again), and all it changed goes to disk once, whole, as it ends with
    // OK; left otherwise (Anuluj, Esc, its window's close, after the
    // question) it puts back the document, its lines and the stock they
    // moved as they were when it opened. Nothing inside it commits on its
    // own: not the line editor's OK, nor a line command. A stored document
    // edited outside any other step is committed or put back here, with its
    // take-back; a document not stored yet, or one edited within another
    // step, is that step's to commit or discard.
    // Within another step the editor's changes are put back as well when it
    // is left without OK: the lists it changed are read again from their
    // files, and a list that held the outer step's unsaved changes as it
    // opened is put back from its image then, so that those stay and only
    // the editor's go (the outer form's OK must not write what was discarded
    // here). Of the document's own list, when it held nothing unsaved, only
    // the document is imaged (the outer form may have changed it in place):
    // the take-back puts it back from that image, the rest of the list from
    // its file when the editor changed more of it. The document given, put
    // back, is no longer the list's (EditHeldFaktura finds it again).
    tVqxList *list = document->OwnerList;
    const bool stored = list && DataListRegister().contains(list);
    const bool ownCommit = stored && !TVqxForm::StepFormRunning() && !WholeStepUnderWay();
    std::optional<TStepTakeBack> takeBack;
    const quint64 writesBegun = ListWritesBegunCount();
    if (ownCommit)
        takeBack.emplace();
    else if (stored)
        // The outer form may have changed the document in place (its buyer)
        // without its list marked yet: that document is put back from its
        // image.
        takeBack.emplace(list, document);
    const QString number = document->Number();
    int result = mrNone;
    QString note;
    {
        const TWholeStepScope whole;
        std::unique_ptr<TeEdycjaFaktury> form(CreateForm<TeEdycjaFaktury>(document));
        result = form->ShowModal();
        note = form->PaidDifferenceNote();
    }
    if (!ownCommit) {
        if (result != mrOk && takeBack)
            DiscardStep(*takeBack, writesBegun);
        // Within another step the record is in the document the step stores.
        else if (result == mrOk && !note.isEmpty())
            UiHooks().MessageDialog(note);
        return result == mrOk;
    }
    if (result != mrOk) {
        DiscardStep(*takeBack, writesBegun);
        return false;
    }
    if (!takeBack->CommitIssuedOrTakeBack(number, list, false))
        return false;
    // What OK recorded of a changed total is told once it is stored.
    if (!note.isEmpty())
        UiHooks().MessageDialog(note);
    return true;
}

bool EditHeldFaktura(TCustomFaktura *&document)
{
    if (!document)
        return false;
    THeldFaktura held(document);
    document = held.Get();
    bool ok = false;
    try {
        ok = EdytujFakture(document);
    } catch (...) {
        document = held.Get();
        throw;
    }
    document = held.Get();
    return ok;
}

void THeldFaktura::Take(TCustomFaktura *document)
{
    m_document = document;
    m_list = document ? document->OwnerList : nullptr;
    m_identity = document ? TDocumentIdentity::Of(*document) : TDocumentIdentity{};
}

void THeldFaktura::ChangesSetAsideSeen() { m_setAside = UnsavedChangesSetAsideCount(); }

bool THeldFaktura::ChangesSetAsideSinceTaken() const { return UnsavedChangesSetAsideCount() != m_setAside; }

TCustomFaktura *THeldFaktura::Get()
{
    const bool stored = m_list && DataListRegister().contains(m_list);
    // Another copy's change of the file is read first (a list with changes
    // of this copy not saved sets them aside and tells).
    if (stored)
        m_list->Count();
    if (!m_document || !ObjectGivenUp(m_document))
        return m_document;
    // Found again by its identity in the list as it is now (read again, when
    // another copy changed its file since), and known as it is there from
    // now on (a key given to it meanwhile).
    TCustomFaktura *found = stored ? FindDocument(m_identity, *m_list) : nullptr;
    m_document = found;
    if (found)
        m_identity = TDocumentIdentity::Of(*found);
    return found;
}

TCustomFaktura &THeldFaktura::Require()
{
    if (TCustomFaktura *d = Get())
        return *d;
    RaiseError(QStringLiteral(u"Dokumentu %1 nie ma już na liście: lista została odczytana ponownie.").arg(m_identity.Number));
}

bool EdytujPozycje(TCustomFaktura *document, TTowaryItem *line)
{
    if (!line)
        return false;
    std::unique_ptr<TeEdycjaPozycjiFaktury> form(CreateForm<TeEdycjaPozycjiFaktury>(line, document));
    const bool ok = form->ShowModal() == mrOk;
    line->Changed();
    if (document)
        RebuildKeepingOn(*document);
    return ok;
}

TTowaryItem *NowaPozycja(TCustomFaktura *document)
{
    if (!document)
        return nullptr;
    auto line = std::make_unique<TTowaryItem>(document);
    std::unique_ptr<TeEdycjaPozycjiFaktury> form(CreateForm<TeEdycjaPozycjiFaktury>(line.get(), document));
    if (form->ShowModal() != mrOk)
        return nullptr;
    TTowaryItem *added = line.get();
    document->Pozycje().Add(line.release());
    RebuildKeepingOn(*document);
    document->Changed();
    return added;
}
