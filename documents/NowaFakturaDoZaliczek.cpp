/*
 * Runs the wizard that closes advance invoices with one final invoice. Ticking advances recounts
 * the shared members (count, sum, currency, rate, price basis, NIP), and leaving step 0 checks
 * them and builds m_faktura: the advances' lines plus negative lines that deduct what was already
 * invoiced. Step 1 lets the user change or add lines until something is left to pay, and the last
 * step sets the date. Finishing opens the invoice for editing, moves it from m_faktura to the
 * invoices list as m_made, marks the advances settled, takes the goods off stock and commits
 * before printing.
 */
#include "documents/NowaFakturaDoZaliczek.h"

#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextSearch.h"
#include "data/DataCommit.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentLists.h"
#include "documents/EdycjaFaktury.h"
#include "documents/Faktura.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "core/Dates.h"
#include "core/TextMarkup.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlListBox.h"
#include "ui/MonthCal.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"
#include "ui/WizardSteps.h"

namespace {

// A named label docked in its parent. The default alTop stacks the labels under one another in the
// summary panels.
TvqxClickableLabel *AdvanceLabel(QWidget *parent, const char *name, TAlign align = alTop)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    SetAlign(label, align);
    return label;
}

// A label that acts as a button: caption with a glyph, and the action to run on a click.
TvqxClickableLabel *Command(QWidget *parent, const char *name, const QString &caption, TVqxGlyphType glyph,
                            std::function<void()> click)
{
    TvqxClickableLabel *label = AdvanceLabel(parent, name);
    label->SetTextAndGlyph(caption, glyph);
    label->SetOnClick(std::move(click));
    return label;
}

// A wizard page whose children are placed by the side given to SetAlign, which is what the dock
// layout is for.
QWidget *Page(TNotebook *nb, const QString &name)
{
    QWidget *page = nb->AddPage(name);
    page->setContentsMargins(8, 8, 8, 8);
    new TDockLayout(page);
    return page;
}

// An advance still waiting for its final invoice. Null gives false, so the result of a
// dynamic_cast can be passed straight in.
bool IsOpenAdvance(const TCustomFaktura *d) { return d && d->AdvanceInvoice() && !d->AdvanceSettled(); }

} // namespace

// Builds the pages and connects them; the list of advances is filled later, when the form is first
// shown. m_faktura exists from the start, empty until step 0 is left.
TeNowaFakturaDoZaliczek::TeNowaFakturaDoZaliczek(TCustomFaktura *start, bool all, QWidget *parent)
    : TVqxForm(parent), m_faktura(std::make_unique<TFaktura>()), m_start(start), m_all(all)
{
    setObjectName(QStringLiteral("TeNowaFakturaDoZaliczek"));
    setWindowTitle(QStringLiteral(u"Faktura końcowa do zaliczek"));
    resize(820, 560);

    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    SetAlign(ts, alTop);
    const TWizardButtonStrip buttons = AddWizardButtonStrip(this, QStringLiteral("bDalej1"), QStringLiteral("bCofnij"));
    bDalej1 = buttons.Next;
    bCofnij = buttons.Back;
    wt = new TVqxWizardTree(this);
    wt->setObjectName(QStringLiteral("wt"));
    wt->setFixedWidth(160);
    SetAlign(wt, alLeft);
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    SetAlign(nb, alClient);

    // Step 0: the advance invoices.
    QWidget *page = Page(nb, QStringLiteral(u"Zaliczki|Wybierz faktury zaliczkowe"));
    auto *pSuma = new TvqxPanel(page, alBottom);
    lbIloscZaliczek = AdvanceLabel(pSuma, "lbIloscZaliczek");
    lbIloscPozycji = AdvanceLabel(pSuma, "lbIloscPozycji");
    lbSuma = AdvanceLabel(pSuma, "lbSuma");
    lbNIP = AdvanceLabel(pSuma, "lbNIP");
    bUwaga = AdvanceLabel(pSuma, "bUwaga");
    bUwaga->SetCaption(QStringLiteral(u"<font color=\"clRed\">Uwaga! Zaznaczone faktury nie mają wspólnego "
                                      u"odbiorcy z numerem NIP.</font>"));
    bUwaga->SetWordWrap(true);
    pSuma->setFixedHeight(120);
    bDodajFakture = Command(page, "bDodajFakture", QStringLiteral(u"Dodaj fakturę do listy"), b_Dodaj,
                            [this] { bDodajFaktureClick(); });
    auto *pSzczegoly = new TvqxPanel(page, alRight);
    pSzczegoly->setFixedWidth(250);
    lbSzczegoly = AdvanceLabel(pSzczegoly, "lbSzczegoly", alClient);
    lbSzczegoly->SetWordWrap(true);
    lbZaliczki = new TvqxHtmlCheckListBox(page);
    lbZaliczki->setObjectName(QStringLiteral("lbZaliczki"));
    SetAlign(lbZaliczki, alClient);
    ConnectGuarded(lbZaliczki, &TvqxCustomListBox::Click, this, [this] { lbZaliczkiClick(); });
    ConnectGuarded(lbZaliczki, &TVqxRxCheckListBox::ClickCheck, this, [this] { lbZaliczkiClickCheck(); });

    // Step 1: the lines of the final invoice.
    page = Page(nb, QStringLiteral(u"Pozycje|Pozycje faktury końcowej"));
    auto *pFa = new TvqxPanel(page, alBottom);
    lbFaPozycje = AdvanceLabel(pFa, "lbFaPozycje");
    lbFaNetto = AdvanceLabel(pFa, "lbFaNetto");
    lbFaBrutto = AdvanceLabel(pFa, "lbFaBrutto");
    pFa->setFixedHeight(66);
    bKompaktuj = Command(page, "bKompaktuj", QStringLiteral(u"Kompaktuj pozycje"), b_Write, [this] { bKompaktujClick(); });
    bEdytujPozycje = Command(page, "bEdytujPozycje", QStringLiteral(u"Edytuj zaznaczoną pozycję"), b_Write,
                             [this] { bEdytujPozycjeClick(); });
    vqxClickableLabel3 = Command(page, "vqxClickableLabel3", QStringLiteral(u"Dodaj pozycję"), b_Dodaj,
                                 [this] { vqxClickableLabel3Click(); });
    lbPoprzednieZaliczki = new TvqxHTMListbox(page);
    lbPoprzednieZaliczki->setObjectName(QStringLiteral("lbPoprzednieZaliczki"));
    SetAlign(lbPoprzednieZaliczki, alBottom);
    lbPoprzednieZaliczki->setFixedHeight(140);
    lbPozycje = new TvqxHTMListbox(page);
    lbPozycje->setObjectName(QStringLiteral("lbPozycje"));
    SetAlign(lbPozycje, alClient);

    // Last step: the issue date.
    page = Page(nb, QStringLiteral(u"Data|Data wystawienia faktury końcowej"));
    eDataWystawienia = new TMonthCalendar(page);
    eDataWystawienia->setObjectName(QStringLiteral("eDataWystawienia"));
    SetAlign(eDataWystawienia, alTop);

    // The tab set is joined to the notebook once its three pages exist; the step tree and both
    // buttons then follow the tab set.
    ts->SetNotebook(nb);
    wt->SetTabSetFlat(ts);
    bDalej1->SetTabSetFlat(ts);
    bCofnij->SetTabSetFlat(ts);
    // Runs as a page is left, with that page's index, and refuses by raising.
    bDalej1->SetOnDalej([this](int pageIndex, TvqxDAlejWstecz, bool &allow) { bDalej1Dalej(pageIndex, allow); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    ts->SetTabIndex(0);
}

TeNowaFakturaDoZaliczek::~TeNowaFakturaDoZaliczek() = default;

// Only the first show fills the list; a later show event would otherwise reset the ticks and the
// chosen date.
void TeNowaFakturaDoZaliczek::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] { FormShow(); });
}

// Fills the list of advances. Without a starting advance, or with m_all set, it offers the open
// ones from the invoices list; otherwise just the one the wizard was started for.
void TeNowaFakturaDoZaliczek::FormShow()
{
    QList<TStringWithObject> entries;
    if (tVqxList *invoices = InvoicesList(); invoices && (!m_start || m_all))
        for (qsizetype i = 0, n = invoices->Count(); i < n; ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(invoices->RawItem(i)); IsOpenAdvance(d))
                entries.append({d->OpisHtmlDoListy(), d});
    // Tells whether a document is already offered, compared by identity and not by its text.
    const auto listed = [&entries](const TCustomFaktura *d) {
        return std::any_of(entries.begin(), entries.end(), [d](const TStringWithObject &e) { return e.Object == d; });
    };
    // The scan above may have picked up the starting advance already. A second entry for it could
    // be ticked as well and would deduct it twice.
    if (m_start && !listed(m_start))
        entries.append({m_start->OpisHtmlDoListy(), m_start});
    eDataWystawienia->SetDate(Today());
    lbZaliczki->SetItems(entries);
    // The starting advance comes ticked and selected, so the recount below already includes it.
    if (m_start) {
        const int index = lbZaliczki->IndexOfObject(m_start);
        lbZaliczki->SetChecked(index, true);
        lbZaliczki->SetItemIndex(index);
    }
    lbZaliczkiClick();
}

// Shows the selected advance, or a prompt when nothing is selected, and ends with a recount, so
// that it also serves as the refresh after the list has changed.
void TeNowaFakturaDoZaliczek::lbZaliczkiClick()
{
    const int index = lbZaliczki->ItemIndex();
    const auto *d = index < 0 ? nullptr : dynamic_cast<const TCustomFaktura *>(lbZaliczki->ItemObject(index));
    // The texts are escaped first and only then get their break tags, which would otherwise be
    // shown literally.
    if (d)
        lbSzczegoly->SetCaption(EscapeMarkup(d->GetKrotkaNazwa()) + QStringLiteral("<br>") +
                                EscapeMarkup(d->GetLinesText()).replace(QStringLiteral("\r\n"), QStringLiteral("<br>")) +
                                QStringLiteral("<br>") + DaneShortHtml(d->DaneKontrahenta));
    else
        lbSzczegoly->SetCaption(QStringLiteral(u"<b>Zaliczki</b><br>Wybierz fakturę zaliczkową z listy obok"));
    lbZaliczkiClickCheck();
}

// Recounts all the ticked advances from scratch into the members that the checks of step 0 read.
// It refuses nothing itself; it only shows the warning about the NIP.
void TeNowaFakturaDoZaliczek::lbZaliczkiClickCheck()
{
    m_count = m_lines = 0;
    m_netSum = Money();
    // -2 means no advance seen yet and -1 mixed currencies; any other value is the index they
    // share. Advances with indexes 2, 3, 2 go from -2 to 2, then to -1, and stay there, because -1
    // differs from the third as well.
    m_currency = -2;
    m_rate = Money();
    m_ratesDiffer = false;
    m_nip.clear();
    // Each advance sets one of the two by its price basis, so both true means a mix. Step 0
    // refuses the mix, which lets BuildFinalInvoice go by m_gross alone.
    m_net = m_gross = false;
    bool nipBroken = false;
    for (int i = 0; i < lbZaliczki->Count(); ++i) {
        const auto *d = dynamic_cast<const TCustomFaktura *>(lbZaliczki->ItemObject(i));
        if (!d || !lbZaliczki->Checked(i))
            continue;
        (d->GrossPrices() ? m_gross : m_net) = true;
        if (m_currency == -2) {
            m_currency = d->CurrencyIndex();
            m_rate = d->ExchangeRate();
        } else {
            if (m_currency != d->CurrencyIndex())
                m_currency = -1;
            // Compared with the first ticked advance's rate; one deviation is enough to set the
            // flag for the whole selection.
            if (m_rate != d->ExchangeRate())
                m_ratesDiffer = true;
        }
        ++m_count;
        m_lines += int(d->LineCount());
        m_netSum += d->GetNetTotal();
        const QString nip = d->DaneKontrahenta->NIP;
        // The digits decide, so 123-45 and 12345 match, while m_nip keeps the first advance's
        // spelling for display. A missing NIP breaks the match even with a single advance ticked.
        if (nip.trimmed().isEmpty() || (m_count > 1 && DigitsOnly(nip) != DigitsOnly(m_nip)))
            nipBroken = true;
        else if (m_count == 1)
            m_nip = nip;
    }
    // An empty m_nip tells the warning and the check of step 0 that there is no common buyer. It
    // is cleared after the loop because the comparisons need it until then.
    if (nipBroken)
        m_nip.clear();
    lbIloscZaliczek->SetCaption(QStringLiteral("Zaznaczone zaliczki: <b>%1</b>").arg(m_count));
    lbIloscPozycji->SetCaption(QStringLiteral("Pozycji na nich: <b>%1</b>").arg(m_lines));
    lbSuma->SetCaption(QStringLiteral("Suma netto: <b>") + MoneyToText(m_netSum) + QStringLiteral("</b>"));
    lbNIP->SetCaption(QStringLiteral("NIP odbiorcy: <b>") + EscapeMarkup(m_nip) + QStringLiteral("</b>"));
    bUwaga->setVisible(m_count > 0 && m_nip.isEmpty());
}

// Adds an advance from outside the offered ones. It is not ticked here, so it joins the invoice
// only when the user ticks it.
void TeNowaFakturaDoZaliczek::bDodajFaktureClick()
{
    TCustomFaktura *d = ChooseFaktura(QStringLiteral(u"Znajdź fakturę"), 0, 0);
    if (!d->AdvanceInvoice())
        RaiseError(QStringLiteral(u"To nie jest faktura zaliczkowa!\r\n") + d->OpisHtmlDoListy());
    // Each ticked entry is copied and deducted on its own, so the same advance must not be listed
    // twice.
    if (lbZaliczki->IndexOfObject(d) >= 0)
        RaiseError(QStringLiteral(u"Ta faktura jest już na liście!"));
    lbZaliczki->Add(d->OpisHtmlDoListy(), d);
    lbZaliczkiClick();
}

// Page 0 has to give a consistent set of advances before the invoice is built from it; page 1 has
// to leave something to pay. The date page has no check here.
void TeNowaFakturaDoZaliczek::bDalej1Dalej(int page, bool &allow)
{
    allow = true;
    if (page == 0) {
        // Brings the members tested below up to date with the ticks.
        lbZaliczkiClickCheck();
        if (m_count == 0)
            RaiseError(QStringLiteral(u"Musisz wybrać przynajmniej 1 zaliczkę!"));
        if (m_nip.isEmpty())
            RaiseError(QStringLiteral(u"Wszystkie faktury zaliczkowe muszą być dla tego samego odbiorcy, a on sam "
                                      u"musi mieć podany numer NIP."));
        if (m_netSum == Money())
            RaiseError(QStringLiteral(u"Faktura musi mieć jakąś wartość!"));
        // The final invoice has one price basis for its lines, and the deductions are written in
        // that same basis.
        if (m_net && m_gross)
            RaiseError(QStringLiteral(u"Wszystkie faktury zaliczkowe muszą być ALBO w cenie netto, ALBO w cenie "
                                      u"brutto.\r\nNie można mieszać musi formuły fakturowania!"));
        // The deductions carry bare amounts in the advance's currency, so amounts in two
        // currencies could not stand on one invoice.
        if (m_currency == -1)
            RaiseError(QStringLiteral(u"Wszystkie wybrane faktury zaliczkowe muszą być w tej samej walucie!"));
        // The deductions are converted at the final invoice's one rate: that
        // of the advances, so each is taken off in złoty as it was invoiced.
        if (m_currency > 0 && m_ratesDiffer)
            RaiseError(QStringLiteral(u"Wszystkie wybrane faktury zaliczkowe w walucie muszą mieć ten sam kurs!\r\n"
                                      u"Faktura końcowa przelicza je po jednym kursie, a każda zaliczka została "
                                      u"zafakturowana po swoim."));
        // Runs each time page 0 is left, so going back there and forward again replaces the lines
        // edited on page 1.
        BuildFinalInvoice();
    } else if (page == 1 && m_faktura->GetGrossTotal() == Money()) {
        // This is how a newly built invoice starts: a line of 1000 copied from an advance and its
        // deduction of -1000 total 0. The user raises a line to the full price or adds one, and
        // the difference is what remains to be paid.
        RaiseError(QStringLiteral(u"Faktura zamykająca ma sens tylko wtedy, gdy pozostała należność do zapłaty!\r\n"
                                  u"Zwiększ kwotę przynajmniej jednej pozycji faktury."));
    }
}

// Copies the lines of each ticked advance and adds one negative line for each VAT rate in its
// summary. An advance with 100 net at 23% and 50 net at 8% adds deductions of -100 and -50, each
// at its own rate, so the VAT is taken off rate by rate as well.
void TeNowaFakturaDoZaliczek::BuildFinalInvoice()
{
    TFaktura &f = *m_faktura;
    // Removes the lines of an earlier pass, which would otherwise be invoiced a second time.
    f.Pozycje().Clear();
    for (int i = 0; i < lbZaliczki->Count(); ++i) {
        const auto *advance = dynamic_cast<const TCustomFaktura *>(lbZaliczki->ItemObject(i));
        if (!advance || !lbZaliczki->Checked(i))
            continue;
        // The last advance's fields stay; the lines of each are appended.
        f.CopyDataFrom(advance);
        // The deductions are read from the summary rows, so these are brought in line with the
        // advance's lines first.
        advance->RebuildPodsumowanie();
        tVqxList &rows = advance->Podsumowanie();
        for (qsizetype r = 0; r < rows.Count(); ++r) {
            const auto *row = dynamic_cast<const TPodsumowanieStawek *>(rows.GetItem(r));
            if (!row)
                continue;
            // The deduction has quantity 1, so its price alone is the amount taken off. The price
            // is net or gross according to m_gross, the basis shared by the ticked advances.
            TPozycjaFields line;
            line.Name = QStringLiteral("zaliczka z faktury ") + advance->Number();
            line.Description = advance->GetTitle();
            line.Unit = QStringLiteral("-");
            line.Quantity = Money::FromInteger(1);
            line.VatRate = row->Stawka;
            // In the advance's own currency, as its lines are copied.
            line.Price = -(m_gross ? row->Brutto : row->Netto);
            f.AddPozycja(line);
        }
    }
    // The currency, its rate and rate table stay those of the advances, as
    // CopyDataFrom left them: not the latest table's, or the deductions would
    // take off other złoty than the advances were invoiced for.
    RefillLines();
}

// Splits the invoice's lines between the two lists and shows the totals of them together. Both
// lists hold plain pointers to the lines, so this follows every change to them.
void TeNowaFakturaDoZaliczek::RefillLines()
{
    TFaktura &f = *m_faktura;
    QList<TStringWithObject> lines, deductions;
    for (qsizetype i = 0; i < f.LineCount(); ++i)
        if (TTowaryItem *line = f.Line(i))
            (line->Price() > Money() ? lines : deductions).append({line->OpisHtmlDoListy(), line});
    lbPozycje->SetItems(lines);
    lbPoprzednieZaliczki->SetItems(deductions);
    Money net, vat, gross;
    f.GetTotals(net, vat, gross);
    lbFaPozycje->SetCaption(QStringLiteral("Pozycji: <b>%1</b>").arg(f.LineCount()));
    lbFaNetto->SetCaption(QStringLiteral("Netto: <b>") + MoneyToText(net) + QStringLiteral("</b>"));
    lbFaBrutto->SetCaption(QStringLiteral("Brutto: <b>") + MoneyToText(gross) + QStringLiteral("</b>"));
}

// Compacting changes the invoice's lines, so both lists are filled again before anything uses
// their pointers.
void TeNowaFakturaDoZaliczek::bKompaktujClick()
{
    m_faktura->CompactLines();
    RefillLines();
}

// Reads the selection of the upper list only, so the deductions in the lower one cannot be opened
// on this step.
void TeNowaFakturaDoZaliczek::bEdytujPozycjeClick()
{
    const int index = lbPozycje->ItemIndex();
    auto *line = index < 0 ? nullptr : dynamic_cast<TTowaryItem *>(lbPozycje->ItemObject(index));
    if (!line)
        RaiseError(QStringLiteral(u"Zaznacz na liście pozycję faktury, którą chcesz edytować!"));
    EditPozycjaDialog(m_faktura.get(), line);
    // An edited price changes the totals and can move the line to the other list.
    RefillLines();
}

void TeNowaFakturaDoZaliczek::vqxClickableLabel3Click()
{
    NewPozycjaDialog(m_faktura.get());
    RefillLines();
}

// Prepares the invoice, lets the user edit it, and only then changes the lists. Until the add an
// error or a cancelled edit leaves the advances untouched and the invoice with the wizard.
void TeNowaFakturaDoZaliczek::bDalej1AfterFastEnd()
{
    SetModalResult(mrNone);
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseError(QStringLiteral(u"Lista faktur nie została jeszcze utworzona."));
    TFaktura &f = *m_faktura;
    RequireSellerData(*f.DaneFirmy, QStringLiteral("Faktura VAT"));
    const TDateTime issue = eDataWystawienia->Date();
    f.SetIssueDate(issue);
    f.SetSaleDate(issue);
    // The fields came from the last ticked advance, its due date among them,
    // which lies long behind: its payment term runs from this issue instead.
    const TCustomFaktura *last = nullptr;
    // Ends on the last ticked advance in list order, the same one whose fields BuildFinalInvoice
    // left on the invoice.
    for (int i = 0; i < lbZaliczki->Count(); ++i)
        if (auto *advance = dynamic_cast<const TCustomFaktura *>(lbZaliczki->ItemObject(i));
            advance && lbZaliczki->Checked(i))
            last = advance;
    // With a term of 14 days, an issue on 10 June gives 24 June, whatever the advance's own due
    // date was. Without a ticked advance the invoice is due on the day of issue.
    f.SetDueDate(last ? last->DueDateFollowing(issue) : issue);
    QString number;
    NextDocumentNumber(Opcje().NumerFa, invoices, number);
    f.SetNumber(number);
    // CopyDataFrom brought an advance's flags along. Left as an advance, the final invoice could
    // itself be offered for settling.
    f.SetAdvanceInvoice(false);
    f.SetAdvanceSettled(true);
    f.SetVatInvoice(true);
    f.SetRrInvoice(false);
    f.SetSaleDateAsMonth(false);
    // The rest is still owed: the last advance's paid marks do not carry over.
    f.SetPaid(false);
    f.SetMarkedPaid(false);
    // Nor has its stock been settled, whatever was done with an advance's.
    f.SetStockSettled(false);
    // The last point where the user can back out: nothing has been added or marked yet, and
    // m_faktura still owns the invoice.
    if (!EdytujFakture(&f))
        RaiseUserAbort();

    // The invoice and the settled advances in one step, nothing between that
    // could fail; the printout after it reports its own failure.
    TStepTakeBack takeBack;
    // m_faktura is empty from here on, so the methods that work on it, such as RefillLines, must
    // not run any more. m_made only points to the invoice, which the list owns.
    m_made = m_faktura.release();
    invoices->Add(m_made);
    for (int i = 0; i < lbZaliczki->Count(); ++i)
        if (auto *advance = dynamic_cast<TCustomFaktura *>(lbZaliczki->ItemObject(i)); advance && lbZaliczki->Checked(i)) {
            // Read from the invoice itself, after the edit form has run.
            advance->SetFollowUpDocument(m_made->Number());
            // Takes the advance out of the open ones: IsOpenAdvance no longer accepts it and
            // NowaFakturaDoZaliczek refuses to start from it.
            advance->SetAdvanceSettled(true);
            advance->Changed();
        }
    invoices->MarkModified();
    // The advances took nothing off the stock; the delivery they paid for
    // leaves it now, as a sales invoice's does, committed with the invoice.
    GuardedCall([this] {
        // Goods are taken off only when the stock option is on. A failure here is reported by the
        // guard and does not stop the commit.
        if (Opcje().StanyMagazynowe)
            m_made->TakeStockOff();
    });
    // On disk before it is printed; a commit not made takes the invoice, the
    // advances' marks and the stock back, and the wizard closes as cancelled.
    if (!takeBack.CommitIssuedOrTakeBack(number, invoices)) {
        // Made() must not give out an invoice that was taken back. The printing below uses m_made,
        // so it relies on CloseWizardAsCancelled not returning.
        m_made = nullptr;
        CloseWizardAsCancelled(*this);
    }
    // Guarded because the invoice is already on disk: a failed printout is reported and changes
    // nothing about it.
    GuardedCall([this] { m_made->Drukuj(); });
}

// Runs the wizard for one advance, or for null to choose among the open ones. An advance that is
// not one, or is already settled, is refused before the form is created. The returned invoice
// belongs to the invoices list and outlives the form.
TFaktura *NowaFakturaDoZaliczek(TCustomFaktura *advance, bool all)
{
    if (advance && !advance->AdvanceInvoice())
        RaiseError(QStringLiteral(u"Możesz wystawić fakturę końcową tylko do faktury zaliczkowej!\r\n") +
                   advance->OpisHtmlDoListy());
    if (advance && advance->AdvanceSettled())
        RaiseError(QStringLiteral(u"Do tej faktury zaliczkowej już wystawiono fakturę końcową!\r\n") +
                   advance->OpisHtmlDoListy());
    RequireAddRight(InvoicesList());
    std::unique_ptr<TeNowaFakturaDoZaliczek> form(CreateForm<TeNowaFakturaDoZaliczek>(advance, all));
    return form->ShowModal() == mrOk ? form->Made() : nullptr;
}

void RegisterNowaFakturaDoZaliczek()
{
    // Through this service the other open advances are offered too, even when one is given. An
    // object that is not a document casts to null, which passes both checks and opens the wizard
    // without a starting advance.
    DocumentsServices().NowaFakturaDoZaliczek.Register([](tVqxObject *advance) {
        return NowaFakturaDoZaliczek(dynamic_cast<TCustomFaktura *>(advance), true) != nullptr;
    });
}
