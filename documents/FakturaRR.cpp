/*
 * Issues and lists purchase invoices on which a flat-rate farmer is the seller and the user's own
 * firm the buyer. A modal dialog gathers its input through shared panels, builds one TFaktura from
 * them, adds it to the list from RrInvoicesList() and commits it to disk. The module window shows
 * that same list in a grid, filtered by its edit boxes and by the period of the bar, and its
 * buttons, menu items and links act on the selected invoice. Because the farmer takes the first
 * party block, DaneFirmy holds the seller here, and the filters, grid columns and transfer all
 * follow that reversal. The registration at the end makes both windows reachable by number.
 */
#include "documents/FakturaRR.h"
#include "documents/NowaFaktura.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/VatRates.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/PanelTowary.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "platform/ProgramFolder.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringBuilder>

#include <memory>

namespace {

// The flat-rate refund: the rate code of every RR line.
const Money RrRate = VatRateCodes(TVatRateUse::FarmerRefund).value(0);

// The parent widget owns the panel, so callers keep a plain pointer and never delete it. The
// object name is set from Latin-1, so it must stay free of Polish letters.
TvqxPanel *Host(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

// FormatRow puts this text into invoices whose text after the lines is empty. A changed wording
// therefore reaches only invoices not yet filled in; those already holding a text keep it.
QString RrFarmerStatement()
{
    return QStringLiteral(u"Oświadczenie sprzedawcy: "
                          u"Oświadczam, że jestem rolnikiem ryczałtowym zwolnionym od podatku od towarów i usług "
                          u"na podstawie art. 43 ust. 1 pkt 3 ustawy o podatku od towarów i usług. "
                          u"Podstawa prawna: art. 116 ust. 3 ustawy z dnia 11 marca 2004 r. o podatku od towarów i "
                          u"usług "
                          u"- Dz.U. z 2004 r. Nr 54 ze zm.");
}

// ---- the dialog ---------------------------------------------------------------------

TeNowaFakturaRR::TeNowaFakturaRR(QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QStringLiteral("TeNowaFakturaRR"));
    setWindowTitle(QStringLiteral("Nowa faktura VAT RR"));
    resize(900, 640);

    // OK and print share one handler: the flag passed in tells bOKClick whether to print after a
    // successful commit.
    pDolny = AddNewDocumentButtons(this, bOK, bDrukuj, bAnuluj, [this](bool print) { bOKClick(print); });
    auto *lbRodzaj = new QLabel(QStringLiteral("Rodzaj:"), pDolny);
    SetAlign(lbRodzaj, alLeft);
    cbRodzaj = new TvqxLuCombo(pDolny);
    cbRodzaj->setObjectName(QStringLiteral("cbRodzaj"));
    cbRodzaj->setEditable(false);
    // The order of these two entries matters: bOKClick treats index 1 as pro-forma, so an entry
    // put in between or in front would change what gets issued.
    cbRodzaj->AddItem(QStringLiteral("faktura VAT RR"));
    cbRodzaj->AddItem(QStringLiteral("faktura pro-forma RR"));
    cbRodzaj->setCurrentIndex(0);
    // Wide enough for the longer of the two entries plus 40 pixels; a longer entry added later
    // needs this text changed too.
    cbRodzaj->setMinimumWidth(cbRodzaj->fontMetrics().horizontalAdvance(QStringLiteral("faktura pro-forma RR")) + 40);
    SetAlign(cbRodzaj, alLeft);

    auto *pTeksty = Host(this, "pTeksty", alBottom);
    AddExtraTextMemos(pTeksty, "mTekstPrzed", mTekstPrzed, bPoprzedniTekstPrzed, "mTekstPo", mTekstPo,
                      bPoprzedniTekstPo);
    // Clicks run inside GuardedCall, so an error raised in the handler is shown there and does not
    // escape into the Qt event loop.
    bPoprzedniTekstPrzed->SetOnClick([this] { GuardedCall([this] { bPoprzedniTekstPrzedClick(); }); });
    bPoprzedniTekstPo->SetOnClick([this] { GuardedCall([this] { bPoprzedniTekstPoClick(); }); });

    auto *pDuzyLewy = Host(this, "pDuzyLewy", alLeft);
    pDuzyLewy->setMinimumWidth(280);
    auto *lbRolnik = new QLabel(QStringLiteral(u"<b>Sprzedawca (rolnik ryczałtowy)</b>"), pDuzyLewy);
    SetAlign(lbRolnik, alTop);
    pLewy = Host(pDuzyLewy, "pLewy", alClient);
    auto *pSrodek = Host(this, "pSrodek", alClient);
    pNumer = Host(pSrodek, "pNumer", alTop);
    pDaty = Host(pSrodek, "pDaty", alTop);
    pPlatnosc = Host(pSrodek, "pPlatnosc", alBottom);
    // The goods panel is the client of the middle column and gets the height left over by the
    // number, date and payment panels.
    pTowary = Host(pSrodek, "pTowary", alClient);

    PanelKontrahentCreate(pLewy, 6, true);
    // Purchase prices, no discount box; goods marked as only sold are not offered.
    PanelTowaryCreate(pTowary, 15, 1, 6, 0x06BF, false);
    PanelPlatnosciCreate(pPlatnosc);
    PanelDatyCreate(pDaty, false, false, true, true);
    // The number panel is tied to the RR numbering option and to the RR list, which keeps this
    // numbering apart from that of other documents.
    PanelNumerCreate(pNumer, &Opcje().NumerFaRR, RrInvoicesList());
}

// An empty answer leaves the memo as it was, so backing out of the choice does not wipe text
// already typed. The argument true asks for texts placed before the lines, false in the sibling
// method for those after them.
void TeNowaFakturaRR::bPoprzedniTekstPrzedClick()
{
    const QString text = PickPreviousText(true);
    if (!text.isEmpty())
        mTekstPrzed->setPlainText(text);
}

void TeNowaFakturaRR::bPoprzedniTekstPoClick()
{
    const QString text = PickPreviousText(false);
    if (!text.isEmpty())
        mTekstPo->setPlainText(text);
}

// Runs in three stages: checks that may raise an error while nothing has changed yet, the filling
// of a document still owned by this method, and the steps after the list has taken it. An error in
// the first two stages leaves no invoice behind, because the unique_ptr frees the unfinished
// document. Printing comes last and only on request.
void TeNowaFakturaRR::bOKClick(bool print)
{
    tVqxList *list = RrInvoicesList();
    if (!list)
        RaiseError(QStringLiteral(u"Lista faktur RR nie została jeszcze utworzona."));
    tVqxItem *user = GetOrCreateCurrentUser();
    PanelKontrahentRequireContractor();
    PanelTowaryValidate();
    PanelNumerSprawdz();
    // The result is cleared before the document is built, so an error raised while filling it
    // leaves no closing result and the user can correct the entry.
    SetModalResult(mrNone);

    auto document = std::make_unique<TFaktura>();
    TFaktura &d = *document;
    // The farmer sells: the first party block; the firm buys: the second.
    PanelKontrahentGetDane(d.DaneFirmy.Edit());
    // The firm's own details come from the current user, fetched before the panels are checked,
    // and go where an ordinary sales invoice has its customer.
    d.DaneKontrahenta = user->Dane;
    PanelTowaryFillDocument(d);
    d.SetGrossPrices(false);
    // Index 0 is the VAT RR invoice, index 1 the pro-forma; the other flags are the same for both.
    d.SetProForma(cbRodzaj->currentIndex() == 1);
    d.SetWithoutVat(false);
    d.SetVatInvoice(true);
    d.SetRrInvoice(true);
    // Whatever rate a line was entered at, the farmer gets the flat-rate refund.
    for (qsizetype i = 0; i < d.LineCount(); ++i)
        if (TTowaryItem *line = d.Line(i))
            line->SetVatRate(RrRate);
    QString number;
    PanelNumerGetNumer(number);
    d.SetNumber(number);
    PanelDatyApply(d);
    d.SetTextBeforeLines(mTekstPrzed->toPlainText());
    d.SetTextAfterLines(mTekstPo->toPlainText());
    // The summary is rebuilt only after the refund rate has been forced onto the lines; done
    // earlier, it would still hold amounts at the rates the lines were entered with. The payment
    // panel is applied after it, when the totals are settled.
    d.RebuildPodsumowanie();
    PanelPlatnosciApply(d);

    // Created before the list is touched, so it is in place for everything that
    // CommitIssuedOrTakeBack may have to undo.
    TStepTakeBack takeBack;
    // Ownership passes to the list here. The reference d stays usable because the object itself
    // does not move, but this method no longer frees it.
    list->Add(document.release());
    m_document = &d;
    // From here on the invoice exists: every step runs, each failure shown,
    // and the dialog closes (a second OK would make a second invoice): with
    // OK once the invoice is on disk with its stock, else taken back and as
    // cancelled.
    GuardedCall([] { PanelNumerCommit(); });
    // Each step has its own GuardedCall, so a failure in the stock booking, for instance, does not
    // keep the following steps or the commit from running.
    GuardedCall([&d] { d.AddStock(); });
    GuardedCall([list, &d] { list->SetCurrent(&d); });
    if (!takeBack.CommitIssuedOrTakeBack(d.Number(), list)) {
        // The invoice has been taken back, so the pointer is cleared and d must not be used past
        // this point. The early return also skips printing.
        m_document = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    SetModalResult(mrOk);
    // Printed as issued only once on disk.
    if (print)
        GuardedCall([&d] { d.Drukuj(); });
}

bool NowaFakturaRR()
{
    // The right to add is demanded before the form is built, so a refused user does not get to see
    // the dialog.
    RequireAddRight(RrInvoicesList());
    UiHooks().SetBusyCursor();
    std::unique_ptr<TeNowaFakturaRR> form(CreateForm<TeNowaFakturaRR>());
    // The busy cursor covers only the building of the form and has to be gone before ShowModal,
    // which lasts as long as the user works in the dialog.
    UiHooks().RestoreCursor();
    // True only when the invoice was issued and committed; a cancelled dialog and a taken-back
    // invoice both give false, so the caller need not refresh. The form is destroyed on return.
    return form->ShowModal() == mrOk;
}

// ---- the module ---------------------------------------------------------------------

TeModulFakturyRR::TeModulFakturyRR(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulFakturyRR"));
    setWindowTitle(QStringLiteral("Faktury RR"));

    auto *filters = new TvqxPanel(pFiltr, alTop);
    const auto refresh = [this] { RefreshList(); };
    eNumer = AddFilterEdit(filters, "eNumer", QStringLiteral("numer"), refresh);
    eSprzedawca = AddFilterEdit(filters, "eSprzedawca", QStringLiteral("sprzedawca"), refresh);
    eNabywca = AddFilterEdit(filters, "eNabywca", QStringLiteral("nabywca"), refresh);
    eTowar = AddFilterEdit(filters, "eTowar", QStringLiteral("towar"), refresh);
    cbTylkoNieZaplacone = AddFilterBox(filters, "cbTylkoNieZaplacone", QStringLiteral(u"tylko niezapłacone"), false);
    connect(cbTylkoNieZaplacone, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });
    filters->setFixedHeight(eNumer->sizeHint().height() + 4);
    // The outer panel follows the height of the filter row. With an edit 22 pixels high the row is
    // 26, and the outer panel becomes 28 + 26 + 4 = 58.
    pFiltr->setFixedHeight(28 + filters->height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(160);
    cbPowitanie = new TvqxClickableLabel(pPrzyciski);
    cbPowitanie->setObjectName(QStringLiteral("cbPowitanie"));
    cbPowitanie->SetWordWrap(true);
    cbPowitanie->SetCaption(QStringLiteral(u"Faktury VAT RR wystawiasz rolnikom ryczałtowym, od których kupujesz "
                                           u"produkty rolne. <a href=\"NOWAFAKTURA\">Nowa faktura RR</a>"));
    // Room for six lines of the wrapped caption: at a line spacing of 16 pixels the height is 6 *
    // 16 + 4 = 100. A longer caption needs a larger factor.
    cbPowitanie->setFixedHeight(cbPowitanie->fontMetrics().lineSpacing() * 6 + 4);
    SetAlign(cbPowitanie, alTop);
    connect(cbPowitanie, &TvqxClickableLabel::LinkClicked, this,
            [this](const QString &link) { GuardedCall([this, link] { LabelAnchorClick(link); }); });
    bNowa = AddCommandLabel(pPrzyciski, "bNowa", QStringLiteral("Nowa faktura RR"), b_Dodaj,
                            [this] { bNowaFakturaRRClick(); });
    // The same handler serves the button, the window's new-document command, the menu item and the
    // caption link, so the refresh after issuing works alike from all four.
    SetNewDocumentCommand([this] { bNowaFakturaRRClick(); });
    AddCommandLabel(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { EdytujfakturRR1Click(); });
    AddCommandLabel(pPrzyciski, "bUsunFakture", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujFakture", QStringLiteral("Drukuj"), b_Drukuj,
                    [this] { bDrukujFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bPrzelewZaFakture", QStringLiteral(u"Przelew za fakturę"), b_Bank_NBP,
                    [this] { bPrzelewZaFaktureClick(); });
    AddCommandLabel(pPrzyciski, "bRozliczenieZaplaty", QStringLiteral(u"Zapłata"), b_Dodaj,
                    [this] { Rozliczzapatzafaktur1Click(); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz faktur RR"), b_Drukuj_Wykaz,
                    [this] { wykazfaktur1Click(); });
    sg->raise();

    // The position of a title is its column number in FormatRow: Numer is column 1 and Towary
    // column 8. A title inserted or moved here means renumbering both the cells and the sums
    // there.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Data"), QStringLiteral("Sprzedawca"),
               QStringLiteral("Netto / VAT"), QStringLiteral("Brutto"), QStringLiteral(u"Do zapłaty"),
               QStringLiteral("Termin"), QStringLiteral("Towary")});
    // Rows are two lines high because most cells written by FormatRow hold two values split by a
    // line break.
    SetGridRowLines(sg, 2);
    sg->SetOnClick([this] { GuardedCall([this] { sgFakturyClick(); }); });

    pmFaktury = new QMenu(this);
    pmFaktury->setObjectName(QStringLiteral("pmFaktury"));
    AddCommandItem(pmFaktury, "Nowafakturarr1", QStringLiteral("Nowa faktura RR"), [this] { bNowaFakturaRRClick(); });
    AddCommandItem(pmFaktury, "EdytujfakturRR1", QStringLiteral(u"Edytuj fakturę RR"),
                   [this] { EdytujfakturRR1Click(); });
    AddCommandItem(pmFaktury, "Usunfakture1", QStringLiteral(u"Usuń fakturę"), [this] { bUsunFaktureClick(); });
    AddCommandItem(pmFaktury, "Drukujfakture1", QStringLiteral(u"Drukuj fakturę"), [this] { bDrukujFaktureClick(); });
    AddCommandItem(pmFaktury, "duplikatfaktury1", QStringLiteral("Duplikat faktury"),
                   [this] { duplikatfaktury1Click(); });
    AddCommandItem(pmFaktury, "Rozliczzapatzafaktur1", QStringLiteral(u"Rozlicz zapłatę za fakturę…"),
                   [this] { Rozliczzapatzafaktur1Click(); });
    AddCommandItem(pmFaktury, "PrzelewZaFakture1", QStringLiteral(u"Przelew za fakturę"),
                   [this] { bPrzelewZaFaktureClick(); });
    AddCommandItem(pmFaktury, "vqxClickableLabel81", QStringLiteral("Nowy przelew"), [this] {
        // An empty party, empty title, zero amount and zero date open a blank transfer, unrelated
        // to the selected invoice.
        DocumentsServices().ShowNewPrzelewFor(TDane(), QString(), Money(), 0);
    });
    AddCommandItem(pmFaktury, "Pokainformacj1", QStringLiteral(u"Pokaż informację"), [this] { Pokainformacj1Click(); });
    AddCommandItem(pmFaktury, "wykazfaktur1", QStringLiteral("Wykaz faktur RR"), [this] { wykazfaktur1Click(); });
    AddCommandItem(pmFaktury, "Zapiszfakturydoplikutekstowego1", QStringLiteral(u"Zapisz faktury do pliku tekstowego"),
                   [this] { Zapiszfakturydoplikutekstowego1Click(); });
    // Qt emits customContextMenuRequested only under this policy. The signal gives a position
    // within the widget while popup expects a screen position, hence the mapping.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmFaktury->popup(sg->mapToGlobal(at)); });
}

tVqxList *TeModulFakturyRR::List() const { return RrInvoicesList(); }

// Turns the filter boxes into one set of search texts and lets the shared selection fill the
// strings. Nothing is cached, so each call reads the boxes and the period as they stand.
void TeModulFakturyRR::CollectItems(TStringsWithObjects &strings)
{
    TDocumentTexts texts;
    texts.Number = eNumer->text();
    // The seller box searches the own-firm block and the buyer box the contractor block, since the
    // parties are stored the other way round than on a sales invoice. Swapping these two lines
    // would make each filter look at the wrong party.
    texts.OwnFirm = eSprzedawca->text();
    texts.Contractor = eNabywca->text();
    texts.Lines = eTowar->text();
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    m_dates.Start();
    SelectDokumentyToStrings(RrInvoicesList(), strings, cbTylkoNieZaplacone->isChecked() ? 1 : 0, true, false, texts,
                             0);
}

// Writes the cells of one invoice and adds its amounts to the column sums. An object that is not a
// TCustomFaktura leaves its row without these cells and adds nothing. It can also change data: an
// invoice without a text after its lines receives one here, and the list is marked as modified.
void TeModulFakturyRR::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    // The farmer's statement is the text after the lines of every RR invoice.
    if (d->TextAfterLines().isEmpty()) {
        d->SetTextAfterLines(RrFarmerStatement());
        RrInvoicesList()->MarkModified();
    }
    const TDane &farmer = d->DaneFirmy;
    row.SetCell(1, u"<b>" % EscapeMarkup(d->Number()) % u"</b><br>" % EscapeMarkup(d->GetKindName()));
    row.SetCell(2, m_dates.Short(d->IssueDate()) % u"<br>" % m_dates.Short(d->DispatchDate()));
    row.SetCell(3, u"<b>" % EscapeMarkup(DaneDisplayName(farmer)) % u"</b><br>" %
                       EscapeMarkup(DaneAddressLine(farmer)));
    Money net, vat, gross;
    d->GetTotals(net, vat, gross);
    // What is left to pay: the rounded gross less the payments so far. A gross of 1070.00 with
    // 500.00 paid leaves 570.00; with 1100.00 paid the result is -30.00, so an overpayment shows
    // as a negative amount.
    const Money remaining = RoundMoney(gross) - d->GetPaidAmount();
    const TListAmounts a(*d);
    row.SetCell(4, kCellRight % a.Cell(net, MoneyToText) % u"<br>" % a.Cell(vat, MoneyToText));
    row.SetCell(5, kCellRight % u"<b>" % a.Cell(gross, MoneyToText) % u"</b>");
    row.SetCell(6, kCellRight % u"<b>" % a.Remaining(remaining, MoneyPriceHtml) % u"</b><br>" % EscapeMarkup(d->PaymentForm()));
    // A paid invoice shows the day of payment, an unpaid one its due date, under the same heading.
    row.SetCell(7, d->Paid() ? m_dates.Short(d->PaymentDate()) : DueDateHtml(d->DueDate()));
    // The goods arrive one per line and are joined with commas to save height: "mleko\r\njaja"
    // becomes "mleko, jaja". Escaping comes first, so markup characters in a product name are
    // shown as text.
    row.SetCell(8, EscapeMarkup(d->GetLinesText()).replace(QStringLiteral("\r\n"), QStringLiteral(", ")));
    // The index of a sum is the column it belongs to. Column 4 shows net and VAT, but only net is
    // summed there.
    a.AddTo(sums[4], net);
    a.AddTo(sums[5], gross);
    a.AddTo(sums[6], remaining);
}

TCustomFaktura *TeModulFakturyRR::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

void TeModulFakturyRR::bNowaFakturaRRClick()
{
    if (NowaFakturaRR())
        RefreshList();
}

void TeModulFakturyRR::bNowyPrzelewClick()
{
    DocumentsServices().ShowNewPrzelewFor(TDane(), QString(), Money(), 0);
    RefreshList();
}

// A paid invoice first needs a confirmation. The method then ends without a refresh if no transfer
// was made or the invoice was paid already; only an unpaid invoice with a transfer leads to the
// question about marking it paid. Answering no there changes nothing but still refreshes the grid.
void TeModulFakturyRR::bPrzelewZaFaktureClick()
{
    TCustomFaktura *d = SelectedFaktura();
    const bool paid = d->Paid();
    if (paid && !UiHooks().MessageDialog(QStringLiteral(u"Ta faktura jest już oznaczona jako rozliczona.\r\nCzy mimo "
                                                        u"wszystko chcesz wydrukować do niej polecenie przelewu?")))
        return;
    // The firm pays the farmer, who stands in the first party block.
    if (!DocumentsServices().ShowNewPrzelewFor(d->DaneFirmy, d->GetCaptionWithDue(), d->GetGrossTotal(), Today()) || paid)
        return;
    if (UiHooks().MessageDialog(QStringLiteral(u"Czy oznaczyć tę fakturę jako opłaconą?\r\nRadziłbym raczej "
                                               u"poczekać na wyciąg bankowy.\r\nW każdej chwili będziesz mógł "
                                               u"oznaczyć fakturę jako zapłaconą."))) {
        // Paid by the transfer just printed: recorded as its payment.
        d->RecordPaidInFull(Today(), false, true);
        // The payment is written on the invoice itself, so the list has to be told that it holds
        // changes to save.
        RrInvoicesList()->MarkModified();
    }
    RefreshList();
}

void TeModulFakturyRR::bDrukujFaktureClick() { SelectedFaktura()->Drukuj(); }

void TeModulFakturyRR::duplikatfaktury1Click() { SelectedFaktura()->PrintDuplicate(); }

// The grid is rebuilt only when the editing reports a change; deleting works the same way.
void TeModulFakturyRR::EdytujfakturRR1Click()
{
    if (EditDocumentChecked(RrInvoicesList(), SelectedFaktura()))
        RefreshList();
}

void TeModulFakturyRR::Rozliczzapatzafaktur1Click()
{
    // The payments window gives no result back, so the grid is refreshed whatever was done in it.
    SelectedFaktura()->ShowPayments();
    RefreshList();
}

void TeModulFakturyRR::bUsunFaktureClick()
{
    if (DeleteFakturaAsking(RrInvoicesList(), SelectedFaktura()))
        RefreshList();
}

void TeModulFakturyRR::Pokainformacj1Click()
{
    // The description is made as HTML for the list, so it is turned into plain text before going
    // to the message box.
    UiHooks().MessageDialog(HtmlToText(SelectedFaktura()->OpisHtmlDoListy()));
}

void TeModulFakturyRR::wykazfaktur1Click() { PrintGrid(sg, QStringLiteral("Wykaz faktur RR"), QString(), true); }

// Exports the RR list itself, with tabs between fields, and not the rows picked by the filters;
// the printed list of wykazfaktur1Click, by contrast, is taken from the grid. An empty file name
// means the user backed out, and nothing is written.
void TeModulFakturyRR::Zapiszfakturydoplikutekstowego1Click()
{
    const QString file = UiHooks().AskSaveFileName(QStringLiteral(u"Gdzie zapisać listę faktur?"),
                                                   ProgramFolder() + QStringLiteral("fakturyRR.txt"),
                                                   QStringLiteral("pliki tekstowe|*.txt"));
    if (file.isEmpty())
        return;
    ExportListToText(RrInvoicesList(), file, QLatin1Char('\t'));
}

void TeModulFakturyRR::sgFakturyClick() { ExpandCurrentGridRow(sg); }

void TeModulFakturyRR::LabelAnchorClick(const QString &link)
{
    // Upper-casing makes the comparison independent of how the link is written in the caption. An
    // unknown link does nothing.
    const QString key = link.toUpper();
    if (key == QStringLiteral("NOWYPRZELEW"))
        bNowyPrzelewClick();
    else if (key == QStringLiteral("TOWARY_USUN"))
        UiHooks().MessageDialog(QStringLiteral(u"Aby usunąć wiersz, zaznacz go i wciśnij Delete."));
    else if (key == QStringLiteral("NOWAFAKTURA"))
        bNowaFakturaRRClick();
}

// Has to run before either window is asked for by its number. The dialog's factory repeats the
// check of the right to add, because this way in does not pass through NowaFakturaRR; the caller
// receives a new, unshown form without a parent.
void RegisterRrInvoices()
{
    RegisterNewDocumentForm(12, {&TeNowaFakturaRR::staticMetaObject, [] {
                                     RequireAddRight(RrInvoicesList());
                                     return static_cast<TVqxForm *>(new TeNowaFakturaRR);
                                 }});
    RegisterModuleForm(230, FormClassOf<TeModulFakturyRR>());
}
