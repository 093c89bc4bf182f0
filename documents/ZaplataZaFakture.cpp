#include "documents/ZaplataZaFakture.h"

#include "core/Currencies.h"
#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/DataCommit.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/WezwaniePrint.h"
#include "app/GridService.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include <memory>

namespace {

// The grid's columns of the payment forms' marks and of the title.
constexpr int kColumnCash = 2;
constexpr int kColumnTransfer = 3;
constexpr int kColumnTitle = 5;

// The columns of a payment's row: its amount, "G" for cash, "P" for a
// transfer or "K" for a card, its date and its title.
const QStringList &PaymentColumnTitles()
{
    static const QStringList titles{QStringLiteral("Lp"),      QStringLiteral("Kwota"),
                                    QStringLiteral(u"Gotówka"), QStringLiteral("Przelew / karta"),
                                    QStringLiteral("Data"),    QStringLiteral(u"Tytułem")};
    return titles;
}

// Whether a payment of the amount may be recorded where due is still to be
// paid: a payment beyond it (past zero, for a refund that is due) is
// recorded only once the user has said so.
bool ConfirmPaymentBeyondDue(Money amount, Money due)
{
    const bool beyond = due >= Money() ? amount > due : amount < due;
    if (!beyond)
        return true;
    const Money excess = amount - due;
    return AskDefaultNo(Format(u"Wpłata %s to więcej, niż pozostało do zapłaty (%s). Czy na pewno ją zapisać?\r\n"
                               u"Nadpłata wyniesie %s.",
                               {MoneyToText(amount), MoneyToText(due), MoneyToText(excess < Money() ? -excess : excess)}));
}

} // namespace

TeZaplataZaFakture::TeZaplataZaFakture(TCustomFaktura *document, QWidget *parent)
    : TVqxForm(parent), m_document(document)
{
    setObjectName(QStringLiteral("TeZaplataZaFakture"));
    setWindowTitle(QStringLiteral(u"Zaliczki i wpłaty"));
    resize(640, 420);
    // The payments added, changed or removed here stay whatever the dialog
    // ends with: leaving it discards none of them, and asks nothing.
    SetAsksBeforeDiscard(false);

    auto *pGora = new TvqxPanel(this, alTop);
    auto *form = new QFormLayout;
    auto *top = new QWidget(pGora);
    SetAlign(top, alClient);
    top->setLayout(form);
    const auto label = [top](const char *name) {
        auto *l = new QLabel(top);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbNabywcatytul = label("lbNabywcatytul");
    lbNabywcatytul->setText(QStringLiteral("Nabywca"));
    lbNabywca = label("lbNabywca");
    lbNazwaNumer = label("lbNazwaNumer");
    lbSumaBrutto = label("lbSumaBrutto");
    lbSumaWplat = label("lbSumaWplat");
    lbPozostajeDoZAplaty = label("lbPozostajeDoZAplaty");
    form->addRow(lbNabywcatytul, lbNabywca);
    form->addRow(QStringLiteral("Dokument:"), lbNazwaNumer);
    form->addRow(QStringLiteral("Razem brutto:"), lbSumaBrutto);
    form->addRow(QStringLiteral(u"Wpłacono:"), lbSumaWplat);
    form->addRow(QStringLiteral(u"Pozostaje do zapłaty:"), lbPozostajeDoZAplaty);
    pGora->setFixedHeight(top->sizeHint().height() + 4);

    auto *pDolny = new TvqxPanel(this, alBottom);
    bOK = new TvqxColorButton(bkOK, pDolny);
    bOK->setObjectName(QStringLiteral("bOK"));
    SetAlign(bOK, alRight);
    bOK->SetModalResult(mrNone);
    bOK->SetOnClick([this] { bOKClick(); });
    // The dialog's one way out: each payment is kept when its own editor
    // confirms it, so Esc closes through OK, which settles the paid mark and
    // keeps what was recorded here.
    SetCancelButton(bOK);
    cbPotwierdzMailem = new QCheckBox(QStringLiteral(u"potwierdź zapłatę mailem"), pDolny);
    cbPotwierdzMailem->setObjectName(QStringLiteral("cbPotwierdzMailem"));
    SetAlign(cbPotwierdzMailem, alLeft);
    pDolny->setFixedHeight(bOK->sizeHint().height() + 6);

    auto *pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setFixedWidth(170);
    const auto button = [pPrzyciski](const char *name, const QString &caption, TVqxGlyphType glyph,
                                     std::function<void()> click) {
        auto *b = new TvqxClickableLabel(pPrzyciski);
        b->setObjectName(QString::fromLatin1(name));
        b->SetTextAndGlyph(caption, glyph);
        SetAlign(b, alTop);
        b->SetOnClick(std::move(click));
        return b;
    };
    bDodajZaliczkiWplaty = button("bDodajZaliczkiWplaty", QStringLiteral(u"Nowa wpłata"), b_Dodaj,
                                  [this] { bDodajZaliczkiWplatyClick(); });
    bZmienZaliczkiWplaty = button("bZmienZaliczkiWplaty", QStringLiteral(u"Zmień"), b_Write,
                                  [this] { bZmienZaliczkiWplatyClick(); });
    bUsunZaliczkiWplaty = button("bUsunZaliczkiWplaty", QStringLiteral(u"Usuń"), b_Usun,
                                 [this] { bUsunZaliczkiWplatyClick(); });
    bDrukujZaliczkiWplaty = button("bDrukujZaliczkiWplaty", QStringLiteral("Drukuj wykaz"), b_Drukuj_Wykaz,
                                   [this] { bDrukujZaliczkiWplatyClick(); });
    bDrukujPrzelew = button("bDrukujPrzelew", QStringLiteral("Przelew"), b_Drukuj, [this] { bDrukujPrzelewClick(); });
    bDrukujKP = button("bDrukujKP", QStringLiteral("KP"), b_Drukuj, [this] { bDrukujKPClick(); });
    bDrukujKW = button("bDrukujKW", QStringLiteral("KW"), b_Drukuj, [this] { bDrukujKWClick(); });
    bWezwanieDoZaplaty = button("bWezwanieDoZaplaty", QStringLiteral(u"Wezwanie do zapłaty"), b_Drukuj,
                                [this] { AskWezwanieDoZaplaty(m_document, false); });
    bWezwanieDoZaplatyMailem = button("bWezwanieDoZaplatyMailem", QStringLiteral(u"Wezwanie mailem"), b_Mail,
                                      [this] { AskWezwanieDoZaplaty(m_document, true); });

    sg = new TVqxGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    SetAlign(sg, alClient);
    sg->SetColCount(int(PaymentColumnTitles().size()));
    sg->SetFixedRows(1);
    auto *fs = new TFormPlacement(this);
    fs->setObjectName(QStringLiteral("fs"));
}

void TeZaplataZaFakture::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    const bool purchase = m_document->IsZakup();
    bDrukujKP->setVisible(m_document->IsSprzedaz());
    bDrukujKW->setVisible(purchase);
    lbNabywca->setText(DaneDisplayName(m_document->DaneKontrahenta) + QStringLiteral(", ") +
                       DaneAddressLine(m_document->DaneKontrahenta));
    lbNazwaNumer->setText(m_document->GetKrotkaNazwa());
    if (purchase)
        lbNabywcatytul->setText(QStringLiteral("Dostawca"));
    cbPotwierdzMailem->setEnabled(IsValidEmail(m_document->DaneKontrahenta->Email));
    RefreshPayments();
}

void TeZaplataZaFakture::RefreshPayments()
{
    FillGridFromList(sg, &m_document->Wplaty(), false, nullptr);
    // Filling clears the grid, its titles too.
    for (int col = 0; col < PaymentColumnTitles().size(); ++col)
        sg->SetCell(0, col, PaymentColumnTitles()[col]);
    // Under the marks of the payment forms the rows count themselves: no
    // money stands there (the number of payments is under "Lp").
    const int footer = sg->RowCount() - 1;
    for (const int col : {kColumnCash, kColumnTransfer})
        sg->SetCell(footer, col, QString());
    FitGridColumns(sg, kColumnTitle, true, false);
    lbSumaWplat->setText(MoneyToText(m_document->GetPaymentsTotal()));
    if (m_document->LacksExchangeRate()) {
        // Its gross exists in the currency only: shown so, and no złoty left
        // to pay can be made of it (nor a reminder of that figure).
        const int currency = m_document->CurrencyIndex();
        lbSumaBrutto->setText(MoneyToTextIn(currency, RoundMoney(m_document->GetGrossTotal())));
        lbPozostajeDoZAplaty->setText(Format(u"nie wiadomo – dokument w walucie %s nie ma kursu",
                                             {CurrencyDefinition(currency).Kod}));
        bWezwanieDoZaplaty->setVisible(false);
        bWezwanieDoZaplatyMailem->setVisible(false);
        return;
    }
    const Money remaining = m_document->GetRemaining();
    const bool email = IsValidEmail(m_document->DaneKontrahenta->Email);
    bWezwanieDoZaplaty->setVisible(remaining > Money());
    bWezwanieDoZaplatyMailem->setVisible(remaining > Money() && email);
    lbSumaBrutto->setText(MoneyToText(RoundMoney(m_document->GetGrossTotal())));
    lbPozostajeDoZAplaty->setText(MoneyToText(remaining));
}

TWplata *TeZaplataZaFakture::SelectedPayment() const
{
    auto *payment = dynamic_cast<TWplata *>(GridSelectedObjectOrError(sg));
    if (!payment)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return payment;
}

void TeZaplataZaFakture::PaymentsChanged()
{
    m_document->SetPaymentsStored(true);
    m_document->Changed();
    RefreshPayments();
}

void TeZaplataZaFakture::bDodajZaliczkiWplatyClick()
{
    TWplataFields f;
    f.Title = m_document->GetCaptionWithDue();
    f.Cash = m_document->IsCashPayment();
    f.Transfer = m_document->IsTransferPayment();
    const TDateTime dueDate = m_document->DueDate();
    f.Date = dueDate != 0 && DateOnly(dueDate) <= DateOnly(Today()) ? dueDate : DateOnly(Today());
    // Without a rate nothing in złoty is known to be left: the user types it.
    const bool known = !m_document->LacksExchangeRate();
    const Money due = known ? m_document->GetRemaining() : Money();
    f.Amount = due;
    std::unique_ptr<TWplata> payment = NewWplata(f);
    if (!payment->Edytuj() || (known && !ConfirmPaymentBeyondDue(payment->Amount(), due)))
        return;
    tVqxList &payments = m_document->Wplaty();
    TWplata *raw = payment.get();
    try {
        payments.Add(raw);
    } catch (...) {
        if (raw->OwnerList == &payments)
            payment.release(); // the list took it before the failure
        throw;
    }
    payment.release();
    PaymentsChanged();
}

void TeZaplataZaFakture::bZmienZaliczkiWplatyClick()
{
    TWplata *payment = SelectedPayment();
    // What the payment's editor changes, to put back when the user keeps the
    // payment from taking more than is due.
    const QString title = payment->Title(), notes = payment->Notes();
    const Money amount = payment->Amount();
    const TDateTime date = payment->RowDate();
    const bool cash = payment->Cash(), card = payment->Card(), transfer = payment->Transfer();
    const bool known = !m_document->LacksExchangeRate();
    const Money due = known ? m_document->GetRemaining() + amount : Money();
    if (!payment->Edytuj())
        return;
    if (known && !ConfirmPaymentBeyondDue(payment->Amount(), due)) {
        payment->SetTitle(title);
        payment->SetNotes(notes);
        payment->SetAmount(amount);
        payment->SetRowDate(date);
        payment->SetCash(cash);
        payment->SetCard(card);
        payment->SetTransfer(transfer);
        RefreshPayments();
        return;
    }
    PaymentsChanged();
}

void TeZaplataZaFakture::bUsunZaliczkiWplatyClick()
{
    std::unique_ptr<TVqxPersistent> removed;
    if (ConfirmAndRemove(m_document->Wplaty(), SelectedPayment(), &removed)) {
        RetireObject(std::move(removed));
        PaymentsChanged();
    }
}

void TeZaplataZaFakture::bDrukujZaliczkiWplatyClick()
{
    PrintGrid(sg, QStringLiteral(u"Zaliczki i wpłaty"), HtmlToText(m_document->OpisHtmlDoListy()), false);
}

void TeZaplataZaFakture::bDrukujPrzelewClick()
{
    TWplata *payment = SelectedPayment();
    m_document->CreatePrzelew(payment->Title(), payment->Cash(), payment->RowDate() != 0,
                              payment->Amount());
}

namespace {

// The payment names the cash document that settled it: its number and date.
void TakeCashDocument(TWplata &payment, tVqxObject *recorded)
{
    if (const auto *entry = dynamic_cast<const TVqxCustomCommonObject *>(recorded)) {
        TvqxStdDane dane;
        entry->GetStdDane(dane);
        payment.SetCashDocumentNumber(dane.Numer);
        payment.SetCashDocumentDate(dane.Data);
    }
}

} // namespace

void TeZaplataZaFakture::bDrukujKPClick()
{
    TWplata *payment = SelectedPayment();
    if (m_document->CreateKP(payment->Amount())) {
        payment->SetCashDocumentMade(true);
        TakeCashDocument(*payment, DocumentsServices().LastKP());
        PaymentsChanged();
    }
}

void TeZaplataZaFakture::bDrukujKWClick()
{
    TWplata *payment = SelectedPayment();
    if (m_document->CreateKW(payment->Amount())) {
        payment->SetCashDocumentMade(true);
        TakeCashDocument(*payment, DocumentsServices().LastKW());
        PaymentsChanged();
    }
}

void TeZaplataZaFakture::bOKClick()
{
    // Settled once nothing remains; an overpaid document is settled too.
    // Without a rate the payments cannot be set against the gross: the mark
    // stays as it was.
    if (!m_document->LacksExchangeRate())
        m_document->SetPaid(m_document->GetRemaining() <= Money());
    m_document->SetPaymentDate(Now());
    // Marks the list that holds the document, its new image to be journalled;
    // the invoices list is marked as a whole only when it does not hold it.
    m_document->Changed();
    SetModalResult(mrOk);
    if (tVqxList *invoices = InvoicesList(); invoices && m_document->OwnerList != invoices)
        invoices->MarkModified();
    if (cbPotwierdzMailem->isEnabled() && cbPotwierdzMailem->isChecked() &&
        IsValidEmail(m_document->DaneKontrahenta->Email))
        if (auto *invoice = dynamic_cast<TFaktura *>(m_document))
            // The buyer is told of a payment only once it is on disk (a
            // commit not made is told, and the changes wait in the program).
            if (CommitChangedData())
                invoice->EmailPaymentConfirmation();
}

bool ShowZaplataZaFakture(TCustomFaktura *document)
{
    if (!document)
        return false;
    if (document->AdvanceInvoice())
        RaiseError(QStringLiteral(u"Faktura zaliczkowa może potwierdzać tylko pojedynczą płatność!"));
    std::unique_ptr<TeZaplataZaFakture> form(CreateForm<TeZaplataZaFakture>(document));
    return form->ShowModal() == mrOk;
}
