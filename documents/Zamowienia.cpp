#include "documents/Zamowienia.h"

#include "core/CodePages.h"
#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/TextMarkup.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/DataCommit.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyRecord.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/NowaFakturaWarianty.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/TowaryItem.h"
#include "documents/ZaplataZaFakture.h"
#include "app/ListModuleParts.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DateEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/WizardButton.h"
#include "ui/UserDataGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <typeinfo>

// ---- Advances ----------------------------------------------------------------

bool IsZaliczka(const TVqxPersistent *row) { return row && typeid(*row) == typeid(TRata); }

int ZaliczkiCount(const TCustomFaktura &order)
{
    int count = 0;
    const tVqxList &rows = order.Wplaty();
    for (qsizetype i = 0; i < rows.RawCount(); ++i)
        count += IsZaliczka(rows.RawItem(i));
    return count;
}

Money ZaliczkiSum(const TCustomFaktura &order)
{
    Money sum;
    const tVqxList &rows = order.Wplaty();
    for (qsizetype i = 0; i < rows.RawCount(); ++i) {
        const auto *row = dynamic_cast<const TRata *>(rows.RawItem(i));
        if (IsZaliczka(row) && !row->Cancelled())
            sum += row->Amount();
    }
    return sum;
}

void UpdateZaliczkiFlag(TCustomFaktura &order) { order.SetPaymentsStored(order.Wplaty().RawCount() > 0); }

QString ZaliczkaTitle(const TCustomFaktura &order, const TRata &advance)
{
    const int number = advance.Number();
    return Format(u"Zaliczka %s(%s) do zamówienia %s z dnia %s",
                  {number ? QString::number(number) : QString(), QString::number(ZaliczkiCount(order)),
                   order.Number(), FormatDateShort(order.OrderDate())});
}

bool ZaliczkaZaplacono(TCustomFaktura &order, TRata &advance)
{
    if (advance.Paid())
        RaiseError(QStringLiteral(u"Zaliczka została już uiszczona!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy oznaczyć wpłatę jako uiszczoną z dzisiejszą datę?")))
        return false;
    advance.SetPaid(true);
    advance.SetRowDate(Today());
    order.Wplaty().MarkModified();
    return true;
}

bool FakturaDoZaliczki(TCustomFaktura &order, const TRata &advance)
{
    order.RebuildPodsumowanie();
    if (order.Podsumowanie().RawCount() != 1)
        RaiseError(QStringLiteral(
            u"Fakturę zaliczkową mogę automatycznie wystawić tylko do zamówienia z jednolitą stawką VAT!"));
    // The advance invoice takes gross prices: the line is priced at the
    // advance itself, so the invoice's gross is the advance and its net the
    // advance without the VAT it contains.
    TTowaryItem line;
    line.SetName(QStringLiteral(u"Zaliczka do zamówienia nr ") + order.Number() + QStringLiteral(u" z dnia ") +
                       FormatDateTime(LongDateFormat(), order.IssueDate()));
    line.SetDescription(order.GetLinesText());
    line.SetUnit(QStringLiteral("-"));
    line.SetVatRate(order.GetCommonVatRate());
    line.SetQuantity(Money::FromInteger(1));
    line.SetPrice(advance.Amount());
    const TDane buyer = order.DaneKontrahenta;
    return NowaFakturaZaliczkowa(&line, &buyer);
}

// ---- Orders --------------------------------------------------------------------

QString FirstFreeOrderNumber()
{
    QString text;
    NextDocumentNumber(Opcje().NumerZam, CustomerOrdersList(), text);
    return text;
}

TFaktura *CopyZamowienie(const TCustomFaktura &order)
{
    auto copy = std::make_unique<TFaktura>();
    copy->CopyDataFrom(&order);
    copy->Wplaty().Clear();
    UpdateZaliczkiFlag(*copy);
    copy->SetIssueDate(Today());
    copy->SetOrderConfirmed(true);
    copy->SetStockSettled(false);
    copy->SetFollowUpDocument(QString());
    copy->SetNumber(FirstFreeOrderNumber());
    AskExchangeRateIfMissing(*copy);
    TFaktura *made = copy.get();
    CustomerOrdersList()->Add(copy.release());
    return made;
}

bool RealizujZamowienie(TCustomFaktura *order)
{
    if (!order)
        return false;
    RequireAddRight(InvoicesList());
    std::unique_ptr<TeRealizacjaZamowienia> form(CreateForm<TeRealizacjaZamowienia>(order));
    return form->ShowModal() == mrOk;
}

// ---- The pasted order ----------------------------------------------------------

namespace {

struct TPastedKey {
    const char16_t *Key;
    QString TDane::*Field;
};

const TPastedKey kPastedKeys[] = {
    {u"ID", &TDane::ID},           {u"imie", &TDane::Imie},         {u"nazwisko", &TDane::Nazwisko},
    {u"firma", &TDane::Firma},     {u"dzial", &TDane::Dzial},       {u"adres", &TDane::Adres},
    {u"ulica", &TDane::Adres},     {u"kod", &TDane::Kod},           {u"miasto", &TDane::Miasto},
    {u"miejscowosc", &TDane::Miasto}, {u"kraj", &TDane::Kraj},      {u"NIP", &TDane::NIP},
    {u"Regon", &TDane::Regon},     {u"PESEL", &TDane::PESEL},       {u"e-mail", &TDane::Email},
    {u"mail", &TDane::Email},      {u"email", &TDane::Email},       {u"www", &TDane::WWW},
    {u"telefon", &TDane::Telefon}, {u"faks", &TDane::Faks},         {u"fax", &TDane::Faks},
    {u"gg", &TDane::GG},           {u"gadu-gadu", &TDane::GG},      {u"komorka", &TDane::Komorka},
};

} // namespace

void ParsePastedOrder(const QString &text, TDane &dane, QStringList &rest)
{
    rest.clear();
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(u':');
        const QString name = colon < 0 ? line : line.left(colon);
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        const QString plain = PlainLettersText(name);
        bool taken = false;
        for (const TPastedKey &key : kPastedKeys)
            if (SameTextIgnoringCase(plain, QStringView(key.Key))) {
                dane.*key.Field = value;
                taken = true;
                break;
            }
        if (!taken && !line.isEmpty())
            rest.append(line);
    }
}

QString EvaluateOrderBuyer(const TDane &d)
{
    const struct {
        const QString *Field;
        int Min;
        const char16_t *Message;
    } checks[] = {
        {&d.Imie, 3, u"Brak imienia osoby zamawiającej!"},
        {&d.Nazwisko, 3, u"Brak nazwiska osoby zamawiającej!"},
        {&d.Firma, 3, u"Brak nazwy firmy!"},
        {&d.Adres, 5, u"Brak adresu!"},
        {&d.Kod, 6, u"Brak kodu pocztowego!"},
        {&d.Miasto, 3, u"Brak miejscowości!"},
        {&d.Telefon, 3, u"Brak numeru telefonu!"},
        {&d.Email, 3, u"Brak adresu e-mail!"},
    };
    for (const auto &check : checks)
        if (check.Field->length() < check.Min)
            return QString::fromUtf16(check.Message);
    try {
        ValidateDane(d, false, true);
    } catch (const EVqxIntBreak &) {
        throw;
    } catch (const Exception &e) {
        // The message is the program's own markup: shown as its text.
        return HtmlToText(QString(e.Message()).remove(u'%')).trimmed();
    }
    return QString();
}

// ---- The new order -------------------------------------------------------------

namespace {

using R = TNowaFakturaRodzaj;
using W = TNowaFakturaWariant;

TCustomFaktura *MakeOrder() { return new TFaktura; }

// The invoice dialog's member row for an order: the order party layout, net
// (16) or gross (17) prices, the order date and no sale date, the order
// numbering unique in the customer orders list.
const TNowaFakturaWariant kZamowienie = {
    R::ProForma, "TeNoweZamowienie", u"Nowe zamówienie", MakeOrder, CustomerOrdersList, &TOpcje::NumerZam, 7,
    2, {u"netto", u"brutto"}, {16, 17}, 0, 5, 0x05FF, true, true, true, false, true, true, false, false, true,
    false, false, true, true, W::mailNone, false, false, false};

// Makes the order from the panels (the party taken from the party panel,
// or given), adds it to the customer orders list and commits its number;
// then the order goes to disk. Its commit not made, the order is taken
// back with its number, the user told, and nullptr is the answer.
TFaktura *AddOrderFromPanels(const TDane *buyer, const QString &before, const QString &after, bool print)
{
    tVqxList *list = CustomerOrdersList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista dokumentów nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    auto order = std::make_unique<TFaktura>();
    order->DaneFirmy = user->Dane;
    if (buyer)
        order->DaneKontrahenta = *buyer;
    else
        PanelKontrahentGetDane(order->DaneKontrahenta.Edit());
    order->SetIssueDate(Today());
    order->SetVatInvoice(true);
    PanelDatyApply(*order);
    PanelTowaryFillDocument(*order);
    QString number;
    PanelNumerGetNumer(number);
    order->SetNumber(number);
    order->SetTextBeforeLines(before);
    order->SetTextAfterLines(after);
    PanelPlatnosciApplyTerms(*order);
    // The terms say how the order is to be paid, not that it was: an order
    // is paid only by the advances and payments recorded against it, so a
    // "zapłacono" of the terms leaves no paid mark (nor a payment date).
    order->SetPaid(false);
    order->SetMarkedPaid(false);
    order->SetPaymentDate(0);
    order->SetOrderConfirmed(true);
    TFaktura *made = order.get();
    TStepTakeBack takeBack;
    list->Add(order.release());
    // The order exists from here on: what follows is reported, not undone,
    // once the order is on disk (the buyer is told of no order that is not).
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([list, made] { list->SetCurrent(made); });
    if (!takeBack.CommitOrTakeBack(
            QStringLiteral(u"Zamówienie %1 nie zostało wprowadzone, bo nie udało się go zapisać.").arg(made->Number()),
            QStringLiteral(u"Zamówienia i numeracja są takie jak przed jego wprowadzeniem. Usuń przyczynę i wprowadź "
                           u"zamówienie ponownie."),
            list))
        return nullptr;
    // Printed and confirmed to the buyer only once on disk.
    if (print)
        GuardedCall([made] { made->Drukuj(); });
    if (Opcje().PotwierdzMailemWprowadzenieZamowienia)
        GuardedCall([made] { made->MailOrderConfirmation(); });
    UiHooks().MessageDialog(QStringLiteral(u"Zamówienie zostało wprowadzone."));
    return made;
}

// The customer orders list held for a dialog's life.
std::unique_ptr<TListHeld> holdOrders() { return std::make_unique<TListHeld>(CustomerOrdersList()); }

} // namespace

TeNoweZamowienie::TeNoweZamowienie(QWidget *parent) : TeNowaFakturaVAT(kZamowienie, parent)
{
    setWindowTitle(QStringLiteral(u"Nowe zamówienie od klienta"));
    bOK->SetOnClick([this] { bOKClick(false); });
    bDrukuj->SetOnClick([this] { bOKClick(true); });
    m_ordersHeld = holdOrders();
}

TeNoweZamowienie::~TeNoweZamowienie() = default;

void TeNoweZamowienie::showEvent(QShowEvent *event)
{
    TeNowaFakturaVAT::showEvent(event);
    GuardedCall([this] { cbRodzajChange(); });
}

void TeNoweZamowienie::cbRodzajChange() { PanelTowarySetKind(cbRodzaj->currentIndex() == 1 ? 17 : 16); }

void TeNoweZamowienie::bOKClick(bool print)
{
    SetModalResult(mrNone);
    PanelTowaryValidate();
    GetOrCreateCurrentUser();
    PanelKontrahentRequireContractor();
    PanelNumerSprawdz();
    PanelTowaryValidate();
    m_order = AddOrderFromPanels(nullptr, mDodatkowyTekstPrzed->toPlainText(), mDodatkowyTekstPo->toPlainText(),
                                 print);
    SetModalResult(m_order ? mrOk : mrCancel);
}

// ---- The pasted order wizard -----------------------------------------------------

TeNoweZamowieniezInternetu::TeNoweZamowieniezInternetu(QWidget *parent) : TeDocumentWizard(parent)
{
    setObjectName(QStringLiteral("TeNoweZamowieniezInternetu"));
    setWindowTitle(QStringLiteral(u"Nowe zamówienie ze sklepu internetowego"));
    resize(900, 620);
    const TWizardFrame frame = AddWizardFrame(this, QStringLiteral("bDalej"), QStringLiteral("bWstecz"));
    ts = frame.Tabs;
    nb = frame.Pages;
    wt = frame.Steps;
    bDalej = frame.Buttons.Next;
    bWstecz = frame.Buttons.Back;

    QWidget *page = nb->AddPage(QStringLiteral(u"Treść|Treść zamówienia ze Schowka"));
    auto *column = new QVBoxLayout(page);
    lbWstaw = WizardLabel(page, "lbWstaw", column,
                          QStringLiteral(u"Wklej poniżej treść zamówienia otrzymanego ze sklepu internetowego "
                                         u"(<u>wstaw ze Schowka</u>)."));
    lbWstaw->SetOnClick([this] { GuardedCall([this] { lbWstawClick(); }); });
    mZam = new QPlainTextEdit(page);
    mZam->setObjectName(QStringLiteral("mZam"));
    column->addWidget(mZam);

    page = nb->AddPage(QStringLiteral(u"Klient|Dane klienta"));
    column = new QVBoxLayout(page);
    WizardLabel(page, "lbKlient", column,
                QStringLiteral(u"Sprawdź dane klienta odczytane z zamówienia; popraw je w tabeli."));
    gridKlient = new TvqxUserData(page);
    gridKlient->setObjectName(QStringLiteral("gridKlient"));
    gridKlient->SettypDanych(typCustom);
    gridKlient->SetTylkoZam(true);
    gridKlient->SetEditing(true);
    column->addWidget(gridKlient, 1);
    lbOcenaDanych = WizardLabel(page, "lbOcenaDanych", column);
    cbDodajDoKontrahentow = new QCheckBox(QStringLiteral(u"dodaj klienta do bazy kontrahentów"), page);
    cbDodajDoKontrahentow->setObjectName(QStringLiteral("cbDodajDoKontrahentow"));
    cbDodajDoKontrahentow->setChecked(true);
    column->addWidget(cbDodajDoKontrahentow);
    connect(gridKlient, &QTableWidget::cellClicked, this, [this] { GuardedCall([this] { gridKlientClick(); }); });

    page = nb->AddPage(QStringLiteral(u"Towary|Zamówione towary"));
    auto *split = new QHBoxLayout(page);
    pTowary = new TvqxPanel(page);
    pTowary->setObjectName(QStringLiteral("pTowary"));
    split->addWidget(pTowary, 3);
    mTowary = new QPlainTextEdit(page);
    mTowary->setObjectName(QStringLiteral("mTowary"));
    mTowary->setReadOnly(true);
    split->addWidget(mTowary, 1);

    page = nb->AddPage(QStringLiteral(u"Płatność|Płatność, daty i numer"));
    column = new QVBoxLayout(page);
    pNumer = new TvqxPanel(page);
    pNumer->setObjectName(QStringLiteral("pNumer"));
    pDaty = new TvqxPanel(page);
    pDaty->setObjectName(QStringLiteral("pDaty"));
    pPlatnosc = new TvqxPanel(page);
    pPlatnosc->setObjectName(QStringLiteral("pPlatnosc"));
    for (TvqxPanel *p : {pNumer, pDaty, pPlatnosc})
        column->addWidget(p);
    column->addStretch(1);
    LinkWizardFrame(frame);

    bDalej->SetAllowFastEnd(true);
    bDalej->SetOnDalej([this](int index, TvqxDAlejWstecz, bool &) { bDalejDalej(index); });
    bDalej->SetOnAfterDalej([this](int index, TvqxDAlejWstecz, bool &) { bDalejAfterDalej(index); });
    bDalej->SetOnAfterFastEnd([this] { bDalejAfterFastEnd(); });
    m_ordersHeld = holdOrders();
}

TeNoweZamowieniezInternetu::~TeNoweZamowieniezInternetu() = default;

void TeNoweZamowieniezInternetu::FormShow() { lbWstawClick(); }

void TeNoweZamowieniezInternetu::lbWstawClick() { mZam->setPlainText(ClipboardText()); }

void TeNoweZamowieniezInternetu::bDalejDalej(int page)
{
    switch (page) {
    case 0:
        if (mZam->blockCount() < 10 || mZam->toPlainText().split(u'\n').size() < 10)
            RaiseError(QStringLiteral(u"Wstaw treść zamówienia ze Schowka!\r\nZamówienie musi mieć przynajmniej "
                                      u"10 linii."));
        break;
    case 1: {
        TDane dane;
        gridKlient->GetDane(dane);
        ValidateDane(dane, false, true);
        break;
    }
    case 2:
        PanelTowaryValidate();
        break;
    default:
        break;
    }
}

void TeNoweZamowieniezInternetu::bDalejAfterDalej(int page)
{
    if (nb->PageIndex() != page)
        return;
    if (page == 1) {
        TDane dane;
        gridKlient->GetDane(dane);
        QStringList rest;
        ParsePastedOrder(mZam->toPlainText(), dane, rest);
        gridKlient->ShowDane(dane);
        gridKlientClick();
        mTowary->setPlainText(rest.join(u'\n'));
    } else if (page == 2 && !m_goods) {
        m_goods = true;
        PanelTowaryCreate(pTowary, 17, 0, 5, 0x05FF, true);
    } else if (page == 3 && !m_rest) {
        m_rest = true;
        PanelPlatnosciCreate(pPlatnosc);
        PanelDatyCreate(pDaty, false, false, false, true);
        PanelNumerCreate(pNumer, &Opcje().NumerZam, CustomerOrdersList());
    }
}

void TeNoweZamowieniezInternetu::gridKlientClick()
{
    TDane dane;
    gridKlient->GetDane(dane);
    const QString fault = EvaluateOrderBuyer(dane);
    if (fault.isEmpty()) {
        lbOcenaDanych->SetCaption(QStringLiteral(u"Dane klienta wyglądają OK."));
        lbOcenaDanych->SetGlyph(b_OKgreen);
    } else {
        lbOcenaDanych->SetCaption(EscapeMarkup(fault));
        lbOcenaDanych->SetGlyph(b_Uwaga);
    }
}

void TeNoweZamowieniezInternetu::bDalejAfterFastEnd()
{
    GetOrCreateCurrentUser();
    PanelTowaryValidate();
    PanelNumerSprawdz();
    TDane buyer;
    gridKlient->GetDane(buyer);
    if (!AddOrderFromPanels(&buyer, QString(), QString(), false))
        CloseWizardAsCancelled(*this);
    if (cbDodajDoKontrahentow->isChecked() && !ContractorExists(buyer))
        GuardedCall([&buyer] { AddContractor(buyer); });
}

// ---- Fulfilment ------------------------------------------------------------------

namespace {

TvqxClickableLabel *InfoLabel(QWidget *parent, QGridLayout *grid, int row, const char *name, const QString &title)
{
    grid->addWidget(new QLabel(title, parent), row, 0, Qt::AlignTop);
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetHtmlAware(true);
    label->SetWordWrap(true);
    grid->addWidget(label, row, 1);
    return label;
}

TvqxClickableLabel *LinkLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(QStringLiteral("<u>") + caption + QStringLiteral("</u>"));
    return label;
}

QCheckBox *Box(QWidget *parent, const char *name, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

TeRealizacjaZamowienia::TeRealizacjaZamowienia(TCustomFaktura *order, QWidget *parent)
    : TeDocumentWizard(parent), m_order(order)
{
    setObjectName(QStringLiteral("TeRealizacjaZamowienia"));
    setWindowTitle(QStringLiteral(u"Realizacja zamówienia"));
    resize(760, 560);
    auto *pDolny = new TvqxPanel(this, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    bWystawFakture = new TvqxColorButton(pDolny);
    bWystawFakture->setObjectName(QStringLiteral("bWystawFakture"));
    bWystawFakture->SetCaptionGlyph(QStringLiteral(u"Wystaw fakturę!"), b_OKgreen);
    SetAlign(bWystawFakture, alRight);
    bWystawFakture->SetOnClick([this] { bWystawFaktureClick(); });
    pDolny->setFixedHeight(bAnuluj->sizeHint().height() + 6);

    pNumer = new TvqxPanel(this, alTop);
    pNumer->setObjectName(QStringLiteral("pNumer"));
    auto *body = new QWidget(this);
    SetAlign(body, alClient);
    auto *grid = new QGridLayout(body);
    lbPodsumowanie = InfoLabel(body, grid, 0, "lbPodsumowanie", QStringLiteral(u"Wartość:"));
    lbWykazTowarow = InfoLabel(body, grid, 1, "lbWykazTowarow", QStringLiteral(u"Zamówienie:"));
    lbNabywca = InfoLabel(body, grid, 2, "lbNabywca", QStringLiteral(u"Nabywca:"));
    lbSprzedawca = InfoLabel(body, grid, 3, "lbSprzedawca", QStringLiteral(u"Sprzedawca:"));
    lbPlatnosc = InfoLabel(body, grid, 4, "lbPlatnosc", QStringLiteral(u"Płatność:"));
    auto *links = new QHBoxLayout;
    bEdytujFakture = LinkLabel(body, "bEdytujFakture", QStringLiteral(u"zmień zamówienie"));
    bEdytujNabywce = LinkLabel(body, "bEdytujNabywce", QStringLiteral(u"zmień dane nabywcy"));
    bEdytujSprzedawce = LinkLabel(body, "bEdytujSprzedawce", QStringLiteral(u"zmień dane sprzedawcy"));
    for (TvqxClickableLabel *l : {bEdytujFakture, bEdytujNabywce, bEdytujSprzedawce})
        links->addWidget(l);
    links->addStretch(1);
    grid->addLayout(links, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral(u"Data wystawienia:"), body), 6, 0);
    deDataWystawienia = new TvqxDateEdit(body);
    deDataWystawienia->setObjectName(QStringLiteral("deDataWystawienia"));
    deDataWystawienia->SetDate(Today());
    grid->addWidget(deDataWystawienia, 6, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral(u"Data sprzedaży:"), body), 7, 0);
    deDataSprzedazy = new TvqxDateEdit(body);
    deDataSprzedazy->setObjectName(QStringLiteral("deDataSprzedazy"));
    deDataSprzedazy->SetDate(Today());
    grid->addWidget(deDataSprzedazy, 7, 1, Qt::AlignLeft);
    cbFakturaJednopozycyjna = Box(body, "cbFakturaJednopozycyjna", QStringLiteral(u"faktura jednopozycyjna:"), false);
    grid->addWidget(cbFakturaJednopozycyjna, 8, 0);
    eTrescFaktury = new QLineEdit(body);
    eTrescFaktury->setObjectName(QStringLiteral("eTrescFaktury"));
    grid->addWidget(eTrescFaktury, 8, 1);
    cbStanyMagazynowe = Box(body, "cbStanyMagazynowe", QStringLiteral(u"zdejmij towary ze stanów magazynowych"),
                            Opcje().StanyMagazynowe);
    cbRozliczZaplate = Box(body, "cbRozliczZaplate", QStringLiteral(u"rozlicz zapłatę"), false);
    cbPrzelew = Box(body, "cbPrzelew", QStringLiteral(u"przelew pozostałej kwoty"), false);
    grid->addWidget(cbStanyMagazynowe, 9, 1);
    grid->addWidget(cbRozliczZaplate, 10, 1);
    grid->addWidget(cbPrzelew, 11, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(12, 1);

    const bool bills = Opcje().TylkoRachunki;
    PanelNumerCreate(pNumer, bills ? &Opcje().NumerRku : &Opcje().NumerFa, InvoicesList());
    const auto edit = [this](std::function<void()> run) {
        return [this, run] {
            GuardedCall([this, run] {
                run();
                FillLabels();
            });
        };
    };
    bEdytujFakture->SetOnClick(edit([this] {
        TCustomFaktura *order = &m_order.Require();
        EditHeldFaktura(order);
        if (order)
            m_order.Take(order);
    }));
    // A party changed in the stored order is a change of the orders list,
    // marked as such at once: an editor opened here and left without OK puts
    // the list back with its mark, so that another copy's file read later
    // sets the change aside and tells, never drops it unseen.
    const auto editParty = [](TCustomFaktura &order, TSharedDane &party) {
        if (Services().EditDane(party.Edit()))
            order.Changed();
    };
    bEdytujNabywce->SetOnClick(edit([this, editParty] {
        TCustomFaktura &order = m_order.Require();
        editParty(order, order.DaneKontrahenta);
    }));
    bEdytujSprzedawce->SetOnClick(edit([this, editParty] {
        TCustomFaktura &order = m_order.Require();
        editParty(order, order.DaneFirmy);
    }));
}

void TeRealizacjaZamowienia::FormShow()
{
    if (Opcje().TylkoRachunki)
        bWystawFakture->SetCaptionGlyph(QStringLiteral(u"Wystaw rachunek!"), b_OKgreen);
    if (TCustomFaktura *order = m_order.Get())
        eTrescFaktury->setText(order->GetTitle());
    FillLabels();
}

void TeRealizacjaZamowienia::FillLabels()
{
    const TCustomFaktura *order = m_order.Get();
    if (!order)
        return;
    const TCustomFaktura &o = *order;
    Money net, vat, gross;
    o.GetTotals(net, vat, gross);
    lbPodsumowanie->SetCaption(Format(u"netto <b>%s</b>, VAT %s, brutto <b>%s</b>",
                                      {AmountTextOf(o, net), AmountTextOf(o, vat), AmountTextOf(o, gross)}));
    // Without a rate the złoty paid cannot be set against the currency's gross.
    const QString due = o.LacksExchangeRate()
                            ? Format(u"nie wiadomo – zamówienie w walucie %s nie ma kursu",
                                     {CurrencyDefinition(o.CurrencyIndex()).Kod})
                            : MoneyToText(o.GetRemaining());
    lbWykazTowarow->SetCaption(o.OpisHtmlDoListy());
    lbNabywca->SetCaption(DaneShortHtml(o.DaneKontrahenta));
    lbSprzedawca->SetCaption(DaneShortHtml(o.DaneFirmy));
    lbPlatnosc->SetCaption(Format(u"%s, do %s<br>do zapłaty: <b>%s</b>",
                                  {EscapeMarkup(o.PaymentForm()), FormatDateShort(o.DueDate()), due}));
}

void TeRealizacjaZamowienia::bWystawFaktureClick()
{
    PanelNumerSprawdz();
    if (!m_order.Held())
        RaiseInternalError(QStringLiteral("3046"), QStringLiteral("NFA324"));
    // What the lists hold before the step (the order's rate included),
    // should its commit not be made. Taken before the order is found again:
    // a change of this form that another copy's file sets aside as the
    // orders are read again is then a commit not made, told, never an
    // invoice issued without it.
    TStepTakeBack takeBack;
    // The order as its list holds it now, never one the list gave up.
    TCustomFaktura &order = m_order.Require();
    // Another copy's file was read over a change made here (the buyer):
    // that change was set aside, the form shows the order as the file holds
    // it; nothing is issued before the user has seen it.
    if (m_order.ChangesSetAsideSinceTaken()) {
        m_order.ChangesSetAsideSeen();
        FillLabels();
        RaiseError(QStringLiteral(u"Faktura nie została wystawiona: zamówienie %1 zmieniono w innej kopii programu, "
                                  u"a Twoje niezapisane zmiany odłożono do osobnego pliku. Sprawdź zamówienie i "
                                  u"wystaw fakturę ponownie.")
                       .arg(order.Number()));
    }
    if (!Opcje().TylkoRachunki)
        RequireSellerData(*order.DaneFirmy, QStringLiteral("Faktura VAT"));
    // An order in a currency without a rate makes no such invoice: the rate
    // is asked for, as the new-invoice dialog does, and the order is
    // fulfilled at it (its stock and lists have złoty figures from then on).
    if (order.LacksExchangeRate()) {
        AskExchangeRateIfMissing(order);
        order.Changed();
    }
    auto invoice = std::make_unique<TFaktura>();
    invoice->CopyDataFrom(&order);
    invoice->Wplaty().Clear();
    UpdateZaliczkiFlag(*invoice);
    // The order's payment terms say how it is to be paid, not that it was:
    // the invoice starts with nothing paid (the payments dialog records what
    // comes in). A paid mark without payments would show the invoice settled
    // while all of it is due, and the next reading of the file would record
    // the whole amount as an "[AUTO]" payment nobody made.
    invoice->SetPaid(false);
    invoice->SetMarkedPaid(false);
    invoice->SetOldAmountToPay(Money());
    if (cbFakturaJednopozycyjna->isChecked()) {
        invoice->RebuildPodsumowanie();
        if (invoice->Podsumowanie().RawCount() != 1)
            RaiseError(QStringLiteral(u"Faktura może być jednopozycyjna tylko wtedy, gdy wszystkie pozycje są w "
                                      u"tej samej stawce VAT!"));
        if (invoice->GetCommonVatRate() != VatBasicRate())
            RaiseError(QStringLiteral(u"Jednopozycyjna faktura dostępna jest tylko dla stawki VAT 22%!"));
        // The line's price is in the invoice's currency, as its other prices.
        const Money price = invoice->GrossPrices() ? order.GetGrossTotalInCurrency() : order.GetNetTotalInCurrency();
        const QString description = order.GetLinesText().replace(QStringLiteral("\r\n"), QStringLiteral(", "))
                                        .replace(u'\n', QStringLiteral(", "));
        invoice->Pozycje().Clear();
        TPozycjaFields f;
        f.Name = eTrescFaktury->text();
        f.Unit = QStringLiteral("kpl.");
        f.VatRate = VatBasicRate();
        f.Price = price;
        f.Quantity = Money::FromInteger(1);
        f.Int2 = 1;
        f.Description = description;
        invoice->AddPozycja(f);
    }
    QString number;
    PanelNumerGetNumer(number);
    const TDateTime saleDate = deDataSprzedazy->CheckedDate();
    invoice->SetIssueDate(deDataWystawienia->CheckedDate());
    invoice->SetNumber(number);
    invoice->SetSaleDate(saleDate);
    invoice->SetSaleDateAsMonth(false);
    invoice->SetOrderConfirmed(false);
    invoice->SetStockSettled(false);
    invoice->SetFollowUpDocument(QString());
    const bool bills = Opcje().TylkoRachunki;
    invoice->SetWithoutVat(bills);
    invoice->SetVatInvoice(!bills);
    invoice->RebuildPodsumowanie();

    // The invoice first: only once it is in its list does the order point
    // at it, so a failure in between never leaves an order fulfilled by an
    // invoice that does not exist.
    TFaktura *made = invoice.get();
    InvoicesList()->Add(invoice.release());
    m_invoice = made;
    order.SetOrderConfirmed(false);
    order.SetSaleDate(saleDate);
    order.SetFollowUpDocument(number);
    if (tVqxList *orders = CustomerOrdersList())
        orders->MarkModified();
    GuardedCall([] { PanelNumerCommit(); });
    if (cbStanyMagazynowe->isChecked())
        GuardedCall([&order] { order.TakeStockOff(); });
    // The invoice, the fulfilled order and the stock go to disk together
    // before the invoice is announced or paid; a commit not made takes all
    // of them back with the number, and the dialog closes as cancelled.
    if (!takeBack.CommitIssuedOrTakeBack(number, InvoicesList())) {
        m_invoice = nullptr;
        m_order.Take(nullptr);
        SetModalResult(mrCancel);
        return;
    }
    SetModalResult(mrOk);
    if (Opcje().PotwierdzMailemWystawienieFaktury && IsValidEmail(made->DaneKontrahenta->Email))
        GuardedCall([made] { made->MailIssueConfirmation(); });
    if (cbRozliczZaplate->isChecked())
        GuardedCall([made] { ShowZaplataZaFakture(made); });
    if (cbPrzelew->isChecked())
        GuardedCall([made] { made->SettleRemaining(); });
}

// ---- Registration ----------------------------------------------------------------

void RegisterZamowienia()
{
    RegisterNewDocumentForm(51, {&TeNoweZamowienie::staticMetaObject, [] {
                                     RequireAddRight(CustomerOrdersList());
                                     return static_cast<TVqxForm *>(new TeNoweZamowienie);
                                 }});
    RegisterNewDocumentForm(54, {&TeNoweZamowieniezInternetu::staticMetaObject, [] {
                                     RequireAddRight(CustomerOrdersList());
                                     return static_cast<TVqxForm *>(new TeNoweZamowieniezInternetu);
                                 }});
}
