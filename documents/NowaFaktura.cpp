#include "documents/NowaFaktura.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/Money.h"
#include "core/Options.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/ModuleHost.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>

#include <algorithm>
#include <memory>

namespace {

// The least height of a new document's dialog: the number and the dates,
// two lines of goods with their sums, the payment and the options below.
constexpr int kLeastInvoiceHeight = 600;

QPointer<TeNowaFakturaVAT> &Instance()
{
    static QPointer<TeNowaFakturaVAT> instance;
    return instance;
}

TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    SetAlign(box, alLeft);
    return box;
}

// The dialog made, prepared and run; true when it closed with OK.
template <class Prepare> bool RunNowaFaktura(Prepare prepare)
{
    RequireAddRight(InvoicesList());
    std::unique_ptr<TeNowaFakturaVAT> form(CreateForm<TeNowaFakturaVAT>());
    prepare(*form);
    return form->ShowModal() == mrOk;
}

template <class T> TCustomFaktura *Make() { return new T; }

using R = TNowaFakturaRodzaj;
using W = TNowaFakturaWariant;

// The member table. Columns: kind, class, caption, document, list, numbering,
// party layout; price variants (count, captions, goods codes), price mode,
// goods filter, columns, discount box; dates panel (currency, price level,
// sale date, order date); b[0], b[4], b[1]; bDrukuj, contractor required,
// lines before dates; shared earlier texts before / after; mail; stock,
// stock before mail; payment follow-ups.
const TNowaFakturaWariant kWarianty[] = {
    {R::FakturaVAT, "TeNowaFakturaVAT", u"Nowa faktura VAT", Make<TFaktura>, InvoicesList, &TOpcje::NumerFa, 6,
     2, {u"netto", u"brutto"}, {0, 1}, 0, 5, 0x05FF, true, true, true, true, true, true, false, false, true, false,
     false, true, true, W::mailIssue, true, false, true},
    {R::ProForma, "TeNowaFakturaProForma", u"Nowa faktura pro-forma", Make<TFaktura>, InvoicesList,
     &TOpcje::NumerProForma, 6, 2, {u"netto", u"brutto"}, {6, 7}, 0, 5, 0x05FF, true, true, true, true, false, true,
     false, true, true, false, false, true, false, W::mailIssue, false, false, true},
    {R::Wewnetrzna, "TeNowaFakturaWewnetrzna", u"Nowa faktura wewnętrzna", Make<TFaktura>, InvoicesList,
     &TOpcje::NumerFaWew, 8, 1, {}, {4}, 1, 6, 0x05FF, false, true, false, true, true, true, false, false, true,
     false, false, true, true, W::mailNone, false, false, false},
    {R::UE, "TeNowaFakturaUE", u"Nowa faktura UE", Make<TFaktura>, InvoicesList, &TOpcje::NumerFa, 8, 2,
     {u"dostawa wewnątrzwspólnotowa", u"VAT rozlicza nabywca"}, {8, 9}, 0, 5, 0x05FF, true, true, true, true, true,
     true, false, false, true, false, false, true, true, W::mailIssue, true, false, true},
    {R::VATmarza, "TeNowaFakturaVATmarza", u"Nowa faktura VAT marża", Make<TFaVATmarza>, InvoicesList,
     &TOpcje::NumerFaMarza, 6, 1, {}, {2}, 0, 5, 0x07FF, false, true, true, true, true, true, false, false, true,
     true, true, true, true, W::mailIssue, true, false, true},
    {R::DowodDostawy, "TeNowyDowodDostawy", u"Nowy dowód dostawy", Make<TDowodDostawy>, WarehouseNotesList,
     &TOpcje::NumerDD, 6, 2, {u"netto", u"brutto"}, {19, 20}, 0, 5, 0x05FF, true, true, true, true, true, true,
     false, true, false, false, false, false, false, W::mailShipping, true, false, false},
    {R::Rachunek, "TeNowyRachunek", u"Nowy rachunek", Make<TFaktura>, InvoicesList, &TOpcje::NumerRku, 6, 1, {},
     {23}, 0, 5, 0x04FF, true, true, true, true, true, false, true, false, false, false, false, false, false,
     W::mailIssue, true, false, false},
    {R::Paragon, "TeNowyParagon", u"Nowy paragon", Make<TParagon>, InvoicesList, &TOpcje::NumerParagon, 6, 3,
     {u"netto", u"brutto", u"brutto, bez nabywcy"}, {21, 22, 22}, 0, 5, 0x05FF, true, true, true, true, true,
     true, false, false, false, false, false, false, false, W::mailIssue, true, true, true},
    {R::Zaliczkowa, "TeNowaFakturaZaliczkowa", u"Nowa faktura zaliczkowa", Make<TFaktura>, InvoicesList,
     &TOpcje::NumerFa, 6, 1, {}, {3}, 0, 5, 0x05FF, false, true, true, true, true, true, false, false, false, true,
     false, false, false, W::mailIssue, false, false, false},
};

} // namespace

const TNowaFakturaWariant &NowaFakturaWariant(TNowaFakturaRodzaj rodzaj)
{
    for (const TNowaFakturaWariant &w : kWarianty)
        if (w.Rodzaj == rodzaj)
            return w;
    return kWarianty[0];
}

TeNowaFakturaVAT *NowaFakturaVATInstance() { return Instance().data(); }

void AddExtraTextMemos(QWidget *panel, const char *beforeName, QPlainTextEdit *&before,
                       TvqxClickableLabel *&beforePick, const char *afterName, QPlainTextEdit *&after,
                       TvqxClickableLabel *&afterPick)
{
    const auto memo = [panel](const char *name, const char *pick, const QString &caption,
                              TvqxClickableLabel *&label) {
        auto *column = new TvqxPanel(panel, alLeft);
        column->setMinimumWidth(300);
        label = new TvqxClickableLabel(column);
        label->setObjectName(QString::fromLatin1(pick));
        label->SetCaption(caption);
        SetAlign(label, alTop);
        auto *edit = new QPlainTextEdit(column);
        edit->setObjectName(QString::fromLatin1(name));
        SetAlign(edit, alClient);
        return edit;
    };
    before = memo(beforeName, "bPoprzedniTekstPrzed", QStringLiteral(u"<u>Tekst przed pozycjami</u> (poprzedni…)"),
                  beforePick);
    after = memo(afterName, "bPoprzedniTekstPo", QStringLiteral(u"<u>Tekst po pozycjach</u> (poprzedni…)"),
                 afterPick);
    panel->setFixedHeight(90);
}

void RequireBuyerData(const TDane &buyer, const QString &documentName)
{
    const auto blank = [](const QString &text) { return text.trimmed().isEmpty(); };
    if (!(blank(buyer.Nazwa) && blank(buyer.Firma) && blank(buyer.Imie) && blank(buyer.Nazwisko)))
        return;
    QStringList missing{QStringLiteral("nazwy")};
    if (blank(buyer.Adres) && blank(buyer.Miasto))
        missing << QStringLiteral("adresu");
    if (blank(buyer.NIP))
        missing << QStringLiteral("NIP");
    RaiseError(documentName + QStringLiteral(u" musi mieć nabywcę!\r\nBrak ") + missing.join(QStringLiteral(", ")) +
               QStringLiteral(u" nabywcy. Wybierz kontrahenta albo wpisz jego dane."));
}

void ConfirmNegativeTotal(const TCustomFaktura &document)
{
    const Money gross = document.GetGrossTotal();
    if (gross >= Money())
        return;
    if (!AskDefaultNo(QStringLiteral(u"Wartość dokumentu jest ujemna: ") + MoneyToText(gross) +
                      QStringLiteral(u". Czy na pewno zapisać?\r\nWystawionej faktury nie zmniejsza się ujemnymi "
                                     u"pozycjami: do tego służy korekta (faktura korygująca).")))
        throw EVqxIntBreak();
}

TvqxPanel *AddNewDocumentButtons(TVqxForm *form, TvqxColorButton *&bOK, TvqxColorButton *&bDrukuj,
                                 TvqxColorButton *&bAnuluj, const std::function<void(bool print)> &onOk)
{
    TvqxPanel *pDolny = Host(form, "pDolny", alBottom);
    bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(bAnuluj, alRight);
    bOK = new TvqxColorButton(bkOK, pDolny);
    bOK->setObjectName(QStringLiteral("bOK"));
    SetAlign(bOK, alRight);
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([onOk] { onOk(false); });
    bDrukuj = new TvqxColorButton(pDolny);
    bDrukuj->setObjectName(QStringLiteral("bDrukuj"));
    bDrukuj->SetCaptionGlyph(QStringLiteral("Drukuj"), b_Drukuj);
    SetAlign(bDrukuj, alRight);
    bDrukuj->SetOnClick([onOk] { onOk(true); });
    pDolny->setFixedHeight(bOK->sizeHint().height() + 6);
    return pDolny;
}

TeNowaFakturaVAT::TeNowaFakturaVAT(QWidget *parent) : TeNowaFakturaVAT(kWarianty[0], parent) {}

TeNowaFakturaVAT::TeNowaFakturaVAT(const TNowaFakturaWariant &wariant, QWidget *parent)
    : TVqxForm(parent), m_wariant(&wariant)
{
    const TNowaFakturaWariant &w = wariant;
    setObjectName(QString::fromLatin1(w.FormClass));
    setWindowTitle(QString::fromUtf16(w.Caption));
    resize(900, 640);
    Instance() = this;

    pDolny = AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bDrukujClick(print); });
    bDrukuj->setVisible(w.HasDrukuj);

    // Options of the document over the buttons.
    auto *pOpcje = Host(this, "vqxPanel7", alBottom);
    auto *lbRodzaj = new QLabel(QStringLiteral("Ceny:"), pOpcje);
    SetAlign(lbRodzaj, alLeft);
    cbRodzaj = new TvqxLuCombo(pOpcje);
    cbRodzaj->setObjectName(QStringLiteral("cbRodzaj"));
    cbRodzaj->setEditable(false);
    for (int i = 0; i < w.KodyCount && w.KodyCount > 1; ++i)
        cbRodzaj->AddItem(QString::fromUtf16(w.Pozycje[i]));
    SetAlign(cbRodzaj, alLeft);
    lbRodzaj->setVisible(w.KodyCount > 1);
    cbRodzaj->setVisible(w.KodyCount > 1);
    cbUnijna = CheckBox(pOpcje, "cbUnijna", QStringLiteral(u"wewnątrzwspólnotowe nabycie (unijna)"));
    cbUnijna->setVisible(w.Rodzaj == R::Wewnetrzna);
    cbKwotyVATdlaKazdejPozycji =
        CheckBox(pOpcje, "cbKwotyVATdlaKazdejPozycji", QStringLiteral(u"kwoty VAT dla każdej pozycji"));
    cbKwotyVATdlaKazdejPozycji->setVisible(w.Rodzaj == R::FakturaVAT);
    cbDodatkoweTeksty = CheckBox(pOpcje, "cbDodatkoweTeksty", QStringLiteral("dodatkowe teksty"));
    pOpcje->setFixedHeight(cbRodzaj->sizeHint().height() + 6);

    pDodatkoweTeksty = Host(this, "pDodatkoweTeksty", alBottom);
    AddExtraTextMemos(pDodatkoweTeksty, "mDodatkowyTekstPrzed", mDodatkowyTekstPrzed, bPoprzedniTekstPrzed,
                      "mDodatkowyTekstPo", mDodatkowyTekstPo, bPoprzedniTekstPo);
    bPoprzedniTekstPrzed->SetOnClick([this] { bPoprzedniTekstPrzedClick(); });
    bPoprzedniTekstPo->SetOnClick([this] { bPoprzedniTekstPoClick(); });

    auto *pDuzyLewy = Host(this, "pDuzyLewy", alLeft);
    pDuzyLewy->setMinimumWidth(280);
    pLewy = Host(pDuzyLewy, "pLewy", alClient);
    auto *pSrodek = Host(this, "pSrodek", alClient);
    pNumer = Host(pSrodek, "pNumer", alTop);
    pDaty = Host(pSrodek, "pDaty", alTop);
    pPlatnosc = Host(pSrodek, "pPlatnosc", alBottom);
    pTowary = Host(pSrodek, "pTowary", alClient);

    PanelKontrahentCreate(pLewy, w.PartyLayout, true);
    // Never narrower than the party column beside the goods chooser's line
    // whole, nor lower than two lines of goods with the rows around them.
    if (const TePanelTowary *goods =
            PanelTowaryCreate(pTowary, w.Kody[0], w.PriceMode, w.GoodsFilter, w.Columns, w.Discount))
        setMinimumSize(pDuzyLewy->minimumWidth() + goods->LeastWidth(), kLeastInvoiceHeight);
    PanelPlatnosciCreate(pPlatnosc);
    PanelDatyCreate(pDaty, w.Currency, w.PriceLevel, w.SaleDate, w.OrderDate);
    PanelNumerCreate(pNumer, &(Opcje().*w.Numer), w.List());
    cbRodzaj->setCurrentIndex(0);

    connect(cbRodzaj, &QComboBox::currentIndexChanged, this, [this] { GuardedCall([this] { rbCzyFakturaClick(); }); });
    connect(cbUnijna, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbUnijnaClick(); }); });
    connect(cbDodatkoweTeksty, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbDodatkoweTekstyClick(); }); });
    // The state reaches the goods panel at once: OK takes the flag from there.
    connect(cbKwotyVATdlaKazdejPozycji, &QCheckBox::toggled, this,
            [this] { GuardedCall([this] { cbDodatkoweTekstyClick(); }); });
}

TeNowaFakturaVAT::~TeNowaFakturaVAT()
{
    if (Instance() == this)
        Instance() = nullptr;
}

void TeNowaFakturaVAT::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (!m_tabOrderSet) {
        // Top to bottom: the buyer, the number and dates, the lines, the
        // payment, the options, OK — whatever order the panels were made in.
        m_tabOrderSet = true;
        QWidget *first = ChainTabOrder({pLewy, pNumer, pDaty, pTowary, pPlatnosc, Control<QWidget>(QStringLiteral("vqxPanel7")),
                                        pDodatkoweTeksty, bOK, bDrukuj, bAnuluj});
        if (first)
            first->setFocus(Qt::TabFocusReason);
    }
    GuardedCall([this] {
        // A delivery note always starts at net prices.
        if (m_wariant->Rodzaj == R::DowodDostawy)
            cbRodzaj->setCurrentIndex(0);
        cbDodatkoweTekstyClick();
        rbCzyFakturaClick();
        if (m_wariant->Rodzaj == R::Wewnetrzna)
            cbUnijnaClick();
    });
}

void TeNowaFakturaVAT::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    if (enter && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && focus &&
        !qobject_cast<QPlainTextEdit *>(focus) &&
        (qobject_cast<QLineEdit *>(focus) || qobject_cast<QComboBox *>(focus) || qobject_cast<QCheckBox *>(focus))) {
        FocusNextControl();
        event->accept();
        return;
    }
    TVqxForm::keyPressEvent(event);
}

void TeNowaFakturaVAT::rbCzyFakturaClick()
{
    const TNowaFakturaWariant &w = *m_wariant;
    if (w.KodyCount <= 1)
        return;
    const int item = std::clamp(cbRodzaj->currentIndex(), 0, w.KodyCount - 1);
    PanelTowarySetKind(w.Kody[item]);
    // A receipt for an anonymous buyer has no party.
    if (w.Rodzaj == R::Paragon)
        pLewy->setVisible(item != 2);
}

void TeNowaFakturaVAT::cbUnijnaClick()
{
    pLewy->setVisible(cbUnijna->isChecked());
    PanelTowarySetKind(cbUnijna->isChecked() ? 5 : 4);
}

void TeNowaFakturaVAT::cbDodatkoweTekstyClick()
{
    pDodatkoweTeksty->setVisible(cbDodatkoweTeksty->isChecked());
    PanelTowarySetVatPerLine(cbKwotyVATdlaKazdejPozycji->isChecked());
}

// The remembered texts keep their line breaks as "<br>": back to lines.
static QString FromRememberedText(QString text) { return text.replace(QStringLiteral("<br>"), QStringLiteral("\n")); }

void TeNowaFakturaVAT::bPoprzedniTekstPrzedClick()
{
    if (m_wariant->SharedTextBefore) {
        mDodatkowyTekstPrzed->setPlainText(FromRememberedText(ChooseTextBeforeLines()));
        return;
    }
    QString text;
    if (PickEarlierText(true, text))
        mDodatkowyTekstPrzed->setPlainText(text);
}

void TeNowaFakturaVAT::bPoprzedniTekstPoClick()
{
    if (m_wariant->SharedTextAfter) {
        mDodatkowyTekstPo->setPlainText(FromRememberedText(ChooseTextAfterLines()));
        return;
    }
    QString text;
    if (PickEarlierText(false, text))
        mDodatkowyTekstPo->setPlainText(text);
}

void TeNowaFakturaVAT::FillParties(TCustomFaktura &d, const tVqxItem &user) const
{
    const R rodzaj = m_wariant->Rodzaj;
    if (rodzaj == R::Wewnetrzna) {
        // The buyer documents an intra-Community acquisition: the party of
        // the panel sells; otherwise the firm invoices itself.
        if (cbUnijna->isChecked())
            PanelKontrahentGetDane(d.DaneFirmy.Edit());
        else
            d.DaneFirmy = user.Dane;
        d.DaneKontrahenta = user.Dane;
        return;
    }
    d.DaneFirmy = user.Dane;
    if (tVqxItem *contractor = GetCurrentContractor(); contractor && !contractor->OtherAccount().isEmpty())
        d.DaneFirmy.Edit().Konto = contractor->OtherAccount();
    if (rodzaj == R::UE && !user.Dane.euNIP.isEmpty())
        d.DaneFirmy.Edit().NIP = user.Dane.euNIP;
    d.DaneKontrahenta = TDane();
    if (!(rodzaj == R::Paragon && cbRodzaj->currentIndex() == 2))
        PanelKontrahentGetDane(d.DaneKontrahenta.Edit());
}

bool TeNowaFakturaVAT::BuyerRequired() const
{
    // A receipt and a bill may go to an anonymous buyer, a delivery note goes
    // with the goods, an internal invoice is the firm's own.
    switch (m_wariant->Rodzaj) {
    case R::FakturaVAT:
    case R::ProForma:
    case R::UE:
    case R::VATmarza:
    case R::Zaliczkowa:
        return true;
    default:
        return false;
    }
}

void TeNowaFakturaVAT::FillLines(TCustomFaktura &d) const
{
    PanelTowaryFillDocument(d);
    // A document without VAT carries "nie podl." on every line, as reading
    // it back would set.
    if (d.WithoutVat()) {
        const Money notSubject = Money::FromInteger(kVatNotSubject);
        for (qsizetype i = 0; i < d.LineCount(); ++i)
            if (TTowaryItem *line = d.Line(i))
                line->SetVatRate(notSubject);
        d.RebuildPodsumowanie();
    }
}

void TeNowaFakturaVAT::bDrukujClick(bool print)
{
    const TNowaFakturaWariant &w = *m_wariant;
    tVqxList *list = w.List();
    if (!list)
        RaiseError(QStringLiteral(u"Lista dokumentów nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    // "Nowa faktura VAT" names "Faktura VAT".
    QString name = QString::fromUtf16(w.Caption).section(QLatin1Char(' '), 1);
    name[0] = name[0].toUpper();
    if (BuyerRequired())
        RequireSellerData(user->Dane, name);
    if (w.RequireContractor)
        PanelKontrahentRequireContractor();
    PanelTowaryValidate();
    if (BuyerRequired()) {
        TDane buyer;
        PanelKontrahentGetDane(buyer);
        RequireBuyerData(buyer, name);
    }
    PanelNumerSprawdz();
    SetModalResult(mrNone);
    if (w.Stock)
        PanelTowaryConfirmStock();

    std::unique_ptr<TCustomFaktura> document(w.Create());
    TCustomFaktura &d = *document;
    FillParties(d, *user);
    d.SetEuDocument(w.Rodzaj == R::UE || (w.Rodzaj == R::Wewnetrzna && cbUnijna->isChecked()));
    d.SetEuSecondKind(w.Rodzaj == R::UE && cbRodzaj->currentIndex() == 1);
    d.SetInternalInvoice(w.Rodzaj == R::Wewnetrzna);
    d.SetAdvanceInvoice(w.Rodzaj == R::Zaliczkowa);
    if (!w.LinesBeforeDates)
        PanelDatyApply(d);
    d.SetVatInvoice(w.B0);
    d.SetWithoutVat(w.B4);
    d.SetProForma(w.B1);
    if (w.Rodzaj == R::FakturaVAT) {
        d.SetGrossPrices(cbRodzaj->currentIndex() == 1);
        d.SetVatPerLine(cbKwotyVATdlaKazdejPozycji->isChecked());
    }
    FillLines(d);
    ConfirmNegativeTotal(d);
    if (w.LinesBeforeDates)
        PanelDatyApply(d);
    if (pDodatkoweTeksty->isVisibleTo(this)) {
        d.SetTextBeforeLines(mDodatkowyTekstPrzed->toPlainText());
        d.SetTextAfterLines(mDodatkowyTekstPo->toPlainText());
    }
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    PanelPlatnosciApply(d);

    // What the lists hold before the document joins them, should its commit
    // not be made.
    TStepTakeBack takeBack;
    list->Add(document.release());
    m_document = &d;
    RunAfterAdd(d, list, takeBack, print || !w.HasDrukuj);
}

void TeNowaFakturaVAT::RunAfterAdd(TCustomFaktura &d, tVqxList *list, TStepTakeBack &takeBack, bool print)
{
    const TNowaFakturaWariant &w = *m_wariant;
    // From here on the document exists: every step runs, each failure shown,
    // and the dialog closes with OK once the document is on disk.
    GuardedCall([] { PanelNumerCommit(); });
    GuardedCall([&w, &d] {
        if (w.Stock && Opcje().StanyMagazynowe)
            d.TakeStockOff();
    });
    GuardedCall([list, &d] { list->SetCurrent(&d); });
    if (m_onIssued)
        GuardedCall([this, &d] { m_onIssued(d); });
    // The document and the stock it moved go to disk together before the
    // dialog closes as issued, and before the payment's own form (a cash
    // receipt, a step of its own which the user may leave open) opens. A
    // commit not made wrote none of them: the document is taken back with
    // its stock and its number, so that nothing shows it as issued.
    const QString number = d.Number();
    if (!takeBack.CommitIssuedOrTakeBack(number, list)) {
        m_document = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    SetModalResult(mrOk);
    // The printout of the issued document and the confirmation to the buyer
    // only for a document on disk: neither leaves the program for one taken
    // back.
    if (print)
        GuardedCall([&d] { d.Drukuj(); });
    GuardedCall([&w, &d] {
        auto *f = dynamic_cast<TFaktura *>(&d);
        if (!f)
            return;
        if (w.Mail == TNowaFakturaWariant::mailIssue && Opcje().PotwierdzMailemWystawienieFaktury &&
            IsValidEmail(d.DaneKontrahenta->Email))
            f->MailIssueConfirmation();
        else if (w.Mail == TNowaFakturaWariant::mailShipping && Opcje().PotwierdzMailemWyslanieFaktury)
            f->MailShippingConfirmation();
    });
    if (w.PaymentFollowUps)
        GuardedCall([&d] { PanelPlatnosciAfterAdd(d); });
}

bool NowaFakturaVATDialog()
{
    return RunNowaFaktura([](TeNowaFakturaVAT &) {});
}

bool NowaFakturaVAT(tVqxList *lines, tVqxList *lines2, const TDane *buyer, const QString &textBefore)
{
    return RunNowaFaktura([&](TeNowaFakturaVAT &form) {
        if (buyer)
            PanelKontrahentSetDane(*buyer);
        for (tVqxList *list : {lines, lines2}) {
            if (!list)
                continue;
            for (qsizetype i = 0; i < list->Count(); ++i)
                if (auto *item = dynamic_cast<TTowaryItem *>(list->GetItem(i)))
                    PanelTowaryAddItem(item, true);
        }
        if (!textBefore.isEmpty()) {
            form.cbDodatkoweTeksty->setChecked(true);
            form.mDodatkowyTekstPrzed->setPlainText(textBefore);
        }
    });
}

bool NowaFakturaVATForTowar(const TTowaryItem *towar, const TDane *buyer)
{
    return RunNowaFaktura([&](TeNowaFakturaVAT &) {
        if (towar)
            PanelTowaryAddItem(towar, false);
        if (buyer)
            PanelKontrahentSetDane(*buyer);
    });
}

bool NowaFakturaVATFromSource(TCustomFaktura *source)
{
    if (!source)
        RaiseError(QStringLiteral(u"Nie wskazano faktury źródłowej!"));
    if (!source->VatInvoice())
        RaiseError(QStringLiteral(u"Dokument źródłowy nie jest fakturą VAT!"));
    return RunNowaFaktura([source](TeNowaFakturaVAT &form) {
        // The copy is in the source's currency, its prices as they stand (the
        // currency chosen before the lines, so nothing converts them); its
        // rate is today's, proposed and asked for as for any new invoice.
        PanelDatySelectCurrency(source->CurrencyIndex());
        for (qsizetype i = 0; i < source->LineCount(); ++i)
            if (TTowaryItem *line = source->Line(i))
                PanelTowaryAddItem(line, true);
        form.cbRodzaj->setCurrentIndex(source->GrossPrices() ? 1 : 0);
        if (UiHooks().MessageDialog(QStringLiteral(u"Czy skopiować także dane Nabywcy?\r\nWybierz NIE, aby "
                                                   u"wystawić fakturę dla aktualnie wybranego kontrahenta."))) {
            PanelKontrahentSetDane(source->DaneKontrahenta);
            // The same buyer on the same terms.
            PanelPlatnosciSetFromDocument(*source);
        }
    });
}

void RegisterNowaFaktura()
{
    RegisterNewDocumentForm(5, {&TeNowaFakturaVAT::staticMetaObject, [] {
                                    RequireAddRight(InvoicesList());
                                    return static_cast<TVqxForm *>(new TeNowaFakturaVAT);
                                }});
}
