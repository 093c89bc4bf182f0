#include "documents/EdycjaFaktury.h"

#include "core/Currencies.h"
#include "core/ErrorRoutines.h"
#include "core/ExchangeRates.h"
#include "core/TextMarkup.h"
#include "contacts/WyborKontrahenta.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "net/CurrencyLists.h"
#include "shell/GridService.h"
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
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>

#include <memory>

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

// The rate to 0.0001 and the discounts as the lines keep them.
double DiscountOf(const TvqxCurrencyEdit *edit) { return double(edit->Value().Value()); }

} // namespace

// ---- The document editor -----------------------------------------------------

TeEdycjaFaktury::TeEdycjaFaktury(TCustomFaktura *document, QWidget *parent) : TVqxForm(parent), m_document(document)
{
    setObjectName(QStringLiteral("TeEdycjaFaktury"));
    setWindowTitle(QStringLiteral("Edycja dokumentu"));
    resize(760, 560);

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
    strony->addWidget(gridWystawca);
    strony->addWidget(gridNabywca);
    auto *platnik = new QVBoxLayout;
    cbInnyPlatnik = named(new QCheckBox(QStringLiteral(u"inny płatnik")), "cbInnyPlatnik");
    bWstawPlatnika = named(new TvqxColorButton(pageStrony), "bWstawPlatnika");
    bWstawPlatnika->SetCaptionGlyph(QStringLiteral(u"Wstaw płatnika"), b_None);
    gridPlatnik = named(new TvqxUserData(pageStrony), "gridPlatnik");
    platnik->addWidget(cbInnyPlatnik);
    platnik->addWidget(bWstawPlatnika);
    platnik->addWidget(gridPlatnik);
    strony->addLayout(platnik);
    connect(cbInnyPlatnik, &QCheckBox::toggled, this, [this] { cbInnyPlatnikClick(); });
    bWstawPlatnika->SetOnClick([this] { bWstawPlatnikaClick(); });

    auto *daty = new QFormLayout(pageDaty);
    ceNumerFaktury = named(new QLineEdit, "ceNumerFaktury");
    defDataWystawienia = named(new TvqxDateEdit, "defDataWystawienia");
    defDataSprzedazy = named(new TvqxDateEdit, "defDataSprzedazy");
    cbFakturaTYlkoMiesiac = named(new QCheckBox(QStringLiteral(u"tylko miesiąc")), "cbFakturaTYlkoMiesiac");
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
    daty->addRow(QStringLiteral(u"Termin płatności:"), deTerminPlatnosci);
    daty->addRow(QStringLiteral(u"Data zapłaty:"), deDataZaplaty);
    daty->addRow(QStringLiteral(u"Forma płatności:"), eFormaPlatnosci);
    daty->addRow(QStringLiteral("Forma dostawy:"), eFormaDostawy);
    daty->addRow(QStringLiteral("Rabat %:"), eRabat);
    daty->addRow(QStringLiteral("Do faktury:"), eDoFaktury);
    eHandlowiec = NewDictionaryCombo(nullptr, "eHandlowiec", u"Handlowcy.dat");
    daty->addRow(QStringLiteral("Handlowiec:"), eHandlowiec);
    cbFaZaliczkowa = named(new QCheckBox(QStringLiteral("faktura zaliczkowa")), "cbFaZaliczkowa");
    cbZamykajacaZaliczki = named(new QCheckBox(QStringLiteral(u"zamykająca zaliczki")), "cbZamykajacaZaliczki");
    daty->addRow(QString(), cbFaZaliczkowa);
    daty->addRow(QString(), cbZamykajacaZaliczki);
    pKsiegowanie = named(new TvqxPanel(pageDaty), "pKsiegowanie");
    auto *ksiegowanie = new QFormLayout(Client(pKsiegowanie));
    eInnaDataKsiegowaniaDoKPiR = named(new TvqxDateEdit, "eInnaDataKsiegowaniaDoKPiR");
    eInnaDataKsiegowaniaDoVAT = named(new TvqxDateEdit, "eInnaDataKsiegowaniaDoVAT");
    ksiegowanie->addRow(QStringLiteral(u"Inna data księgowania do KPiR:"), eInnaDataKsiegowaniaDoKPiR);
    ksiegowanie->addRow(QStringLiteral(u"Inna data księgowania do VAT:"), eInnaDataKsiegowaniaDoVAT);
    daty->addRow(pKsiegowanie);
    pZakupowa = named(new TvqxPanel(pageDaty), "pZakupowa");
    auto *zakupowa = new QVBoxLayout(Client(pZakupowa));
    rbKsiegujBrutto = named(new QRadioButton(QStringLiteral(u"księguj brutto")), "rbKsiegujBrutto");
    rbKsiegujNettoVAT = named(new QRadioButton(QStringLiteral(u"księguj netto i VAT")), "rbKsiegujNettoVAT");
    rbKsiegujNetto = named(new QRadioButton(QStringLiteral(u"księguj netto")), "rbKsiegujNetto");
    rbKsiegujVAT = named(new QRadioButton(QStringLiteral(u"księguj VAT")), "rbKsiegujVAT");
    rbNieKsieguj = named(new QRadioButton(QStringLiteral(u"nie księguj")), "rbNieKsieguj");
    for (QRadioButton *rb : {rbKsiegujBrutto, rbKsiegujNettoVAT, rbKsiegujNetto, rbKsiegujVAT, rbNieKsieguj})
        zakupowa->addWidget(rb);
    daty->addRow(pZakupowa);
    for (QCheckBox *b : {cbZaplacono, cbRozliczony, cbWgCenBrutto, cbDrukujKwotyVAT, cbStanyMagazynowe})
        daty->addRow(QString(), b);

    auto *pozycje = new QVBoxLayout(pagePozycje);
    sg = named(new TVqxGrid(pagePozycje), "sg");
    sg->SetColCount(9);
    sg->SetFixedRows(1);
    const QStringList titles{QStringLiteral("Lp"),    QStringLiteral("Kod"),   QStringLiteral("Nazwa"),
                             QStringLiteral("PKWiU"), QStringLiteral(u"Ilość"), QStringLiteral("Jm"),
                             QStringLiteral("Cena"),  QStringLiteral("VAT"),   QStringLiteral("Rabat")};
    for (int i = 0; i < titles.size(); ++i)
        sg->SetCell(0, i, titles[i]);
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
    teksty->addRow(QStringLiteral("Przed pozycjami:"), eDodatkowyTekstPrzed);
    teksty->addRow(QStringLiteral("Po pozycjach:"), eDodatkowyTekstPo);
    teksty->addRow(QStringLiteral("Na dole:"), eDodatkowyTekstNaDole);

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
    eKurs = named(new TvqxCurrencyEdit, "eKurs");
    eTabela = named(new QLineEdit, "eTabela");
    lbKursZaIle = named(new QLabel, "lbKursZaIle");
    w->addRow(QStringLiteral("Waluta:"), cbWaluta);
    w->addRow(QStringLiteral("Kurs:"), eKurs);
    w->addRow(QString(), lbKursZaIle);
    w->addRow(QStringLiteral("Tabela:"), eTabela);
    connect(cbFakturaWalutowa, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbFakturaWalutowaClick(); }); });
    connect(cbWaluta, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { cbWalutaChange(); }); });
    m_stockBooked = m_document->GetBool(3);

    // The fields of the document.
    TCustomFaktura &d = *m_document;
    lbInfoRodzaj->setText(d.GetKindName());
    cbWgCenBrutto->setChecked(d.GetBool(7));
    cbDrukujKwotyVAT->setChecked(d.GetBool(10));
    cbStanyMagazynowe->setChecked(m_stockBooked);
    gridWystawca->ShowDane(d.DaneFirmy);
    gridNabywca->ShowDane(d.DaneKontrahenta);
    TDane payer;
    if (!d.GetStr(6).isEmpty())
        DaneFromTextRow(d.GetStr(6), payer);
    gridPlatnik->ShowDane(payer);
    cbInnyPlatnik->setChecked(!d.GetStr(6).isEmpty());
    cbInnyPlatnikClick();
    ceNumerFaktury->setText(d.GetStr(0));
    defDataWystawienia->SetDate(d.GetDate(0));
    defDataSprzedazy->SetDate(d.GetDate(1));
    cbFakturaTYlkoMiesiac->setChecked(d.GetBool(5));
    deTerminPlatnosci->SetDate(d.GetDate(2));
    deDataZaplaty->SetDate(d.GetDate(3));
    eFormaPlatnosci->setCurrentText(d.GetStr(2));
    eFormaDostawy->setCurrentText(d.GetStr(10));
    cbZaplacono->setChecked(d.GetExtFlag(4) != 0);
    cbRozliczony->setChecked(d.GetBool(6));
    eRabat->SetValue(d.GetCurr(3));
    eDoFaktury->setText(d.GetStr(4));
    eHandlowiec->setCurrentText(d.GetStr(9));
    cbFaZaliczkowa->setChecked(d.GetExtFlag(5) != 0);
    cbZamykajacaZaliczki->setChecked(d.GetExtFlag(6) != 0);
    eInnaDataKsiegowaniaDoKPiR->SetDate(d.GetDate(8));
    eInnaDataKsiegowaniaDoVAT->SetDate(d.GetDate(10));
    const bool purchase = dynamic_cast<TFakturaZakupowa *>(m_document) != nullptr;
    pZakupowa->setVisible(purchase);
    pKsiegowanie->setVisible(purchase || d.IsSprzedaz());
    switch (d.GetInt(3)) {
    case 1: rbKsiegujBrutto->setChecked(true); break;
    case 2: rbKsiegujNettoVAT->setChecked(true); break;
    case 3: rbKsiegujNetto->setChecked(true); break;
    case 4: rbKsiegujVAT->setChecked(true); break;
    default: rbNieKsieguj->setChecked(true); break;
    }
    eDodatkowyTekstPrzed->setPlainText(d.GetStr(7));
    eDodatkowyTekstPo->setPlainText(d.GetStr(3));
    eDodatkowyTekstNaDole->setPlainText(d.GetStr(8));
    const int currency = d.GetInt(1);
    const bool foreign = currency != 0 && d.GetCurr(6) != Money() && currency < 37;
    const int at = cbWaluta->findData(currency);
    cbWaluta->setCurrentIndex(at >= 0 ? at : 0);
    eKurs->SetValue(d.GetCurr(6));
    eTabela->setText(d.GetStr(5).isEmpty() ? CurrentRatesTableName : d.GetStr(5));
    cbFakturaWalutowa->setChecked(foreign);
    cbFakturaWalutowaClick();
    ShowLines();
}

void TeEdycjaFaktury::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    GuardedCall([this] { ShowLines(); });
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
    if (index != m_document->GetInt(1)) {
        eKurs->SetValue(CurrentRates[index]);
        eTabela->setText(CurrentRatesTableName);
    } else {
        eKurs->SetValue(m_document->GetCurr(6));
        eTabela->setText(m_document->GetStr(5));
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
                           row.SetCell(1, EscapeMarkup(line->GetStr(4)));
                           row.SetCell(2, QStringLiteral("<b>") + EscapeMarkup(line->GetStr(0)));
                           row.SetCell(3, EscapeMarkup(line->GetStr(2)));
                           row.SetCell(4, right + QStringLiteral("<b>") + CurrToStrShort(line->GetCurr(2)));
                           row.SetCell(5, EscapeMarkup(line->GetStr(3)));
                           row.SetCell(6, right + QStringLiteral("<b>") + d.FormatPrice(line->GetCurr(0)));
                           row.SetCell(7, right + VatRateText(line->GetCurr(1)));
                           row.SetCell(8, right + CurrToStrShort(Money::FromValue(line->GetDate(1))));
                       });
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
    TTowaryItem *line = SelectedLine();
    StockBack();
    EdytujPozycje(m_document, line);
    StockAgain();
    ShowLines();
}

void TeEdycjaFaktury::bDodajClick()
{
    StockBack();
    NowaPozycja(m_document);
    StockAgain();
    ShowLines();
}

void TeEdycjaFaktury::bUsunClick()
{
    TTowaryItem *line = SelectedLine();
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno usunąć tę pozycję faktury?\r\n") +
                                 line->OpisHtmlDoListy()))
        return;
    if (m_document->LineCount() <= 1)
        RaiseError(QStringLiteral(u"Nie możesz usunąć jedynej pozycji faktury!"));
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

void TeEdycjaFaktury::WriteAmountFields(TCustomFaktura &target) const
{
    if (cbFakturaWalutowa->isChecked()) {
        target.SetInt(1, cbWaluta->currentData().toInt());
        target.SetCurr(6, eKurs->Value());
    } else {
        target.SetInt(1, 0);
        target.SetCurr(6, Money());
    }
    target.SetBool(7, cbWgCenBrutto->isChecked());
    target.SetBool(10, cbDrukujKwotyVAT->isChecked());
    target.SetCurr(3, eRabat->Value());
}

void TeEdycjaFaktury::bOKClick()
{
    TCustomFaktura &d = *m_document;
    if (d.LineCount() == 0)
        RaiseError(QStringLiteral(u"Faktura musi zawierać przynajmniej jedną pozycję!"));
    const int currency = cbWaluta->currentData().toInt();
    if (cbFakturaWalutowa->isChecked() &&
        (currency == 0 || eKurs->Value() <= Money() || eTabela->text().trimmed().isEmpty()))
        RaiseError(QStringLiteral(u"Musisz podać wszystkie dane do faktury walutowej!"));
    {
        // The fields that change the amounts are tried on a copy first: a
        // discount, rate or way of counting that takes a total beyond the
        // range of money is refused before anything is written.
        std::unique_ptr<TCustomFaktura> probe = CalculationCopy(d);
        WriteAmountFields(*probe);
        RefuseAmountsOutOfRange(*probe);
    }
    if (cbFakturaWalutowa->isChecked()) {
        d.SetInt(1, currency);
        d.SetCurr(6, eKurs->Value());
        d.SetStr(5, eTabela->text());
    } else {
        d.SetInt(1, 0);
        d.SetCurr(6, Money());
        d.SetStr(5, QString());
    }
    d.SetStr(0, ceNumerFaktury->text());
    d.SetDate(0, defDataWystawienia->Date());
    d.SetDate(1, defDataSprzedazy->Date());
    d.SetBool(5, cbFakturaTYlkoMiesiac->isChecked());
    d.SetDate(2, deTerminPlatnosci->Date());
    d.SetDate(3, deDataZaplaty->Date());
    d.SetBool(6, cbRozliczony->isChecked());
    d.SetExtFlag(4, cbZaplacono->isChecked() ? 1 : 0);
    d.SetBool(7, cbWgCenBrutto->isChecked());
    d.SetBool(10, cbDrukujKwotyVAT->isChecked());
    d.SetStr(2, eFormaPlatnosci->currentText());
    d.SetStr(10, eFormaDostawy->currentText());
    d.SetStr(7, eDodatkowyTekstPrzed->toPlainText());
    d.SetStr(3, eDodatkowyTekstPo->toPlainText());
    d.SetStr(8, eDodatkowyTekstNaDole->toPlainText());
    d.SetStr(4, eDoFaktury->text());
    d.SetCurr(3, eRabat->Value());
    d.SetStr(9, eHandlowiec->currentText());
    d.SetExtFlag(6, cbZamykajacaZaliczki->isChecked());
    d.SetExtFlag(5, cbFaZaliczkowa->isChecked());
    d.SetDate(8, eInnaDataKsiegowaniaDoKPiR->Date());
    d.SetDate(10, eInnaDataKsiegowaniaDoVAT->Date());
    if (!pZakupowa->isHidden())
        d.SetInt(3, rbKsiegujNetto->isChecked()      ? 3
                    : rbKsiegujNettoVAT->isChecked() ? 2
                    : rbKsiegujVAT->isChecked()      ? 4
                    : rbKsiegujBrutto->isChecked()   ? 1
                                                     : 0);
    gridWystawca->GetDane(d.DaneFirmy);
    gridNabywca->GetDane(d.DaneKontrahenta);
    TDane payer;
    gridPlatnik->GetDane(payer);
    d.SetStr(6, cbInnyPlatnik->isChecked() ? DaneToTextRow(payer) : QString());
    d.RebuildPodsumowanie();
    d.Changed();
    SetModalResult(mrOk);
}

void TeEdycjaFaktury::cbInnyPlatnikClick()
{
    bWstawPlatnika->setVisible(cbInnyPlatnik->isChecked());
    gridPlatnik->setVisible(cbInnyPlatnik->isChecked());
}

void TeEdycjaFaktury::bWstawPlatnikaClick() { gridPlatnik->ShowDane(SelectContractor()->Dane); }

// ---- The line editor ---------------------------------------------------------

TeEdycjaPozycjiFaktury::TeEdycjaPozycjiFaktury(TTowaryItem *line, TCustomFaktura *document, QWidget *parent)
    : TVqxForm(parent), m_line(line), m_document(document)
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
    auto *f = new QFormLayout(page);
    rbTowar = named(new QRadioButton(QStringLiteral("towar")), "rbTowar");
    rbUsluga = named(new QRadioButton(QStringLiteral(u"usługa")), "rbUsluga");
    eTowarNazwa = named(new QLineEdit, "eTowarNazwa");
    eTowarEan = named(new QLineEdit, "eTowarEan");
    eTowarOpis = named(new QLineEdit, "eTowarOpis");
    ePKWiU = named(new QLineEdit, "ePKWiU");
    eTowarJm = named(new QLineEdit, "eTowarJm");
    eStawkaVAT = named(new TvqxCurrencyEdit, "eStawkaVAT");
    eCena = named(new TvqxCurrencyEdit, "eCena");
    ceIlosc = named(new TvqxCurrencyEdit, "ceIlosc");
    eRabat = named(new TvqxCurrencyEdit, "eRabat");
    eCenaZakupu = named(new TvqxCurrencyEdit, "eCenaZakupu");
    bsklonuj = named(new TvqxClickableLabel, "bsklonuj");
    bsklonuj->SetCaption(QStringLiteral("<u>Skopiuj dane z bazy towarów</u>"));
    bsklonuj->SetOnClick([this] { bsklonujClick(); });
    f->addRow(rbTowar, rbUsluga);
    f->addRow(QStringLiteral("Nazwa:"), eTowarNazwa);
    f->addRow(QStringLiteral("Kod:"), eTowarEan);
    f->addRow(QStringLiteral("Opis:"), eTowarOpis);
    f->addRow(QStringLiteral("PKWiU:"), ePKWiU);
    f->addRow(QStringLiteral("Jednostka miary:"), eTowarJm);
    f->addRow(QStringLiteral("Stawka VAT:"), eStawkaVAT);
    f->addRow(QStringLiteral("Cena:"), eCena);
    f->addRow(QStringLiteral(u"Ilość:"), ceIlosc);
    f->addRow(QStringLiteral("Rabat %:"), eRabat);
    f->addRow(QStringLiteral("Cena zakupu:"), eCenaZakupu);
    f->addRow(QString(), bsklonuj);
    connect(ePKWiU, &QLineEdit::textChanged, this, [this] { GuardedCall([this] { eChange(); }); });
    connect(eTowarNazwa, &QLineEdit::editingFinished, this, [this] { GuardedCall([this] { eTowarNazwaExit(); }); });
    LoadFrom(*line);
}

void TeEdycjaPozycjiFaktury::LoadFrom(const TTowaryItem &item)
{
    (item.GetBool(0) ? rbUsluga : rbTowar)->setChecked(true);
    eTowarNazwa->setText(item.GetStr(0));
    eTowarOpis->setText(item.GetStr(1));
    ePKWiU->setText(item.GetStr(2));
    eTowarJm->setText(item.GetStr(3));
    eTowarEan->setText(item.GetStr(4));
    eStawkaVAT->SetValue(item.GetCurr(1));
    eCena->SetValue(item.GetCurr(0));
    ceIlosc->SetValue(item.GetCurr(2));
    eRabat->SetValue(Money::FromValue(item.GetDate(1)));
    eCenaZakupu->SetValue(item.GetCurr(4));
    eChange();
}

void TeEdycjaPozycjiFaktury::eChange()
{
    const bool white = !ePKWiU->text().isEmpty() || eStawkaVAT->Value() == Money::FromInteger(22);
    ePKWiU->setStyleSheet(white ? QString() : QStringLiteral("background-color: #FFFF00;"));
}

void TeEdycjaPozycjiFaktury::eTowarNazwaExit()
{
    if (!eTowarEan->text().isEmpty())
        return;
    QString base;
    for (QChar c : eTowarNazwa->text().left(10))
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_'))
            base += c;
    eTowarEan->setText(base + QString::number(QRandomGenerator::global()->bounded(99999)));
}

void TeEdycjaPozycjiFaktury::bsklonujClick()
{
    if (TTowaryItem *goods = ChooseTowar(1))
        LoadFrom(*goods);
}

void TeEdycjaPozycjiFaktury::bOKClick()
{
    if (eTowarNazwa->text().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać nazwę towaru!"));
    eTowarNazwaExit();
    if (eTowarEan->text().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać kod towaru!\r\nJest używany wewnętrznie przez program."));
    if (!m_line->GetStr(4).isEmpty() && m_line->GetStr(4) != eTowarEan->text() &&
        !UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno chcesz zmienić kod towaru?\r\nKażdy towar musi mieć "
                                                u"swój własny, unikalny kod, aby można było go zidentyfikować przy "
                                                u"okazji remanentu itd.Po zmianie kodu identyfikacja nie będzie "
                                                u"możliwa.")))
        return;
    if (rbTowar->isChecked() && eTowarJm->text().trimmed().isEmpty())
        RaiseError(QStringLiteral(u"Musisz podać jednostkę miary towaru!"));
    if (eCena->Value() == Money())
        RaiseError(QStringLiteral(u"Musisz podać cenę sprzedaży towaru!"));
    RefuseOutOfRange();
    WriteTo(*m_line);
    SetModalResult(mrOk);
}

void TeEdycjaPozycjiFaktury::WriteTo(TTowaryItem &l) const
{
    l.SetBool(0, rbUsluga->isChecked());
    l.SetStr(0, eTowarNazwa->text());
    l.SetStr(1, eTowarOpis->text());
    l.SetStr(2, ePKWiU->text());
    l.SetStr(3, eTowarJm->text());
    l.SetStr(4, eTowarEan->text());
    l.SetCurr(1, eStawkaVAT->Value());
    l.SetCurr(0, eCena->Value());
    l.SetCurr(2, ceIlosc->Value());
    l.SetDate(1, DiscountOf(eRabat));
    l.SetCurr(4, eCenaZakupu->Value());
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
    std::unique_ptr<TeEdycjaFaktury> form(CreateForm<TeEdycjaFaktury>(document));
    return form->ShowModal() == mrOk;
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
