/*
 * Runs the wizard that turns ticked warehouse notes into one VAT invoice. Showing the form fills
 * the note list; clicks and ticks recount the shared totals (m_count, m_netSum, m_nip), and
 * leaving step 0 checks them and rebuilds m_invoice from the ticked notes. Step 1 shows those
 * lines and can compact them, step 2 holds the buyer, date, payment and number panels. Finishing
 * numbers the invoice, passes it from m_owned to the invoices list, marks the notes and commits.
 * Printing, the confirmation and the payment follow the commit, since a commit not made takes the
 * step back.
 */
#include "documents/NowaFakturaDoWztki.h"

#include "core/Dates.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Options.h"
#include "core/TextSearch.h"
#include "data/DataCommit.h"
#include "data/DocumentNumbers.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "documents/DocumentsParts.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/PanelDaty.h"
#include "documents/PanelKontrahent.h"
#include "documents/PanelNumer.h"
#include "documents/PanelPlatnosci.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlListBox.h"
#include "ui/Notebook.h"
#include "ui/SlotGuard.h"
#include "ui/VqxPanel.h"
#include "ui/WizardButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// How far back from today the offered notes reach: on 15 March of a common year the list starts at
// 14 January. An older note can still be brought in through bDodajWztke.
constexpr int kOpenNotesDays = 60;

// Rich text, because the captions set later carry bold and colour markup around their values.
QLabel *Label(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

TvqxClickableLabel *Link(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new TvqxClickableLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetCaption(caption);
    return label;
}

// An empty docked panel; the constructor passes these to the Panel...Create calls, which fill
// them.
TvqxPanel *WzInvoiceHost(QWidget *parent, const char *name, TAlign align)
{
    auto *panel = new TvqxPanel(parent, align);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

TeNowaFakturaDoWztki::TeNowaFakturaDoWztki(TCustomFaktura *wz, bool collective, QWidget *parent)
    : TVqxForm(parent), m_wz(wz), m_collective(collective), m_owned(std::make_unique<TFaktura>())
{
    // Set here and not in the initialiser list: m_invoice is declared before m_owned, so there it
    // would read a pointer not yet constructed. m_owned gives up the invoice at the finish, while
    // m_invoice goes on pointing to it.
    m_invoice = m_owned.get();
    setObjectName(QStringLiteral("TeNowaFakturaDoWztki"));
    setWindowTitle(QStringLiteral(u"Faktura VAT do WZtek"));
    resize(900, 620);
    auto *main = new QVBoxLayout(this);
    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    main->addWidget(ts);
    main->addWidget(nb, 1);

    // Step 0: the notes.
    QWidget *p0 = nb->AddPage(QStringLiteral(u"WZtki|Wybierz WZtki do faktury"));
    auto *l0 = new QHBoxLayout(p0);
    lbWZtki = new TvqxHtmlCheckListBox(p0);
    lbWZtki->setObjectName(QStringLiteral("lbWZtki"));
    l0->addWidget(lbWZtki, 3);
    auto *right0 = new QVBoxLayout;
    l0->addLayout(right0, 2);
    lbSzczegoly = Label(p0, "lbSzczegoly");
    lbSzczegoly->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    right0->addWidget(lbSzczegoly, 1);
    bDodajWztke = Link(p0, "bDodajWztke", QStringLiteral(u"<u>Dodaj WZtkę</u> spoza listy"));
    right0->addWidget(bDodajWztke);
    lbIloscWZtek = Label(p0, "lbIloscWZtek");
    lbIloscPozycji = Label(p0, "lbIloscPozycji");
    lbSuma = Label(p0, "lbSuma");
    lbNIP = Label(p0, "lbNIP");
    for (QLabel *label : {lbIloscWZtek, lbIloscPozycji, lbSuma, lbNIP})
        right0->addWidget(label);
    bUwaga = Link(p0, "bUwaga",
                  QStringLiteral(u"<b><font color=\"clRed\">Uwaga:</font></b> zaznaczone WZtki nie mają wspólnego "
                                 u"odbiorcy z numerem NIP."));
    right0->addWidget(bUwaga);

    // Step 1: the invoice's lines.
    QWidget *p1 = nb->AddPage(QStringLiteral(u"Pozycje|Pozycje faktury"));
    auto *l1 = new QHBoxLayout(p1);
    lbPozycje = new TvqxHTMListbox(p1);
    lbPozycje->setObjectName(QStringLiteral("lbPozycje"));
    l1->addWidget(lbPozycje, 3);
    auto *right1 = new QVBoxLayout;
    l1->addLayout(right1, 1);
    lbFaPozycje = Label(p1, "lbFaPozycje");
    lbFaNetto = Label(p1, "lbFaNetto");
    lbFaBrutto = Label(p1, "lbFaBrutto");
    for (QLabel *label : {lbFaPozycje, lbFaNetto, lbFaBrutto})
        right1->addWidget(label);
    bKompaktuj = Link(p1, "bKompaktuj", QStringLiteral(u"<u>Połącz takie same pozycje</u>"));
    right1->addWidget(bKompaktuj);
    right1->addStretch(1);

    // Step 2: buyer, dates, payment and number.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Faktura|Nabywca, daty, płatność i numer"));
    auto *l2 = new QVBoxLayout(p2);
    l2->setContentsMargins(0, 0, 0, 0);
    auto *pStrona = new TvqxPanel(p2);
    l2->addWidget(pStrona);
    pLewy = WzInvoiceHost(pStrona, "pLewy", alLeft);
    pLewy->setMinimumWidth(300);
    auto *pSrodek = WzInvoiceHost(pStrona, "pSrodek", alClient);
    pNumer = WzInvoiceHost(pSrodek, "pNumer", alTop);
    pDaty = WzInvoiceHost(pSrodek, "pDaty", alTop);
    pPlatnosc = WzInvoiceHost(pSrodek, "pPlatnosc", alClient);

    ts->SetNotebook(nb);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bCofnij = new TvqxDalejWsteczButton(this, dwWstecz);
    bCofnij->setObjectName(QStringLiteral("bCofnij"));
    bDalej1 = new TvqxDalejWsteczButton(this, dwDalej);
    bDalej1->setObjectName(QStringLiteral("bDalej1"));
    bDalej1->SetAllowFastEnd(true);
    bCofnij->SetAllowFastEnd(true);
    buttons->addWidget(bCofnij);
    buttons->addWidget(bDalej1);
    main->addLayout(buttons);

    // The two hooks that drive the wizard: the first runs as a step is left and can refuse by
    // raising, the second does the finish.
    bDalej1->SetOnDalej([this](int tabIndex, TvqxDAlejWstecz, bool &allow) { bDalej1Dalej(tabIndex, allow); });
    bDalej1->SetOnAfterFastEnd([this] { bDalej1AfterFastEnd(); });
    connect(lbWZtki, &TvqxCustomListBox::Click, this, [this] { lbWZtkiClick(); });
    connect(lbWZtki, &TVqxRxCheckListBox::ClickCheck, this, [this] { GuardedCall([this] { lbWZtkiClickCheck(); }); });
    bDodajWztke->SetOnClick([this] { bDodajWztkeClick(); });
    bKompaktuj->SetOnClick([this] { bKompaktujClick(); });

    PanelDatyCreate(pDaty, false, false, true, false);
    // Bound to the same scheme and list that the finish numbers from. The finish works the number
    // out again with NextDocumentNumberEx and does not read it from this panel.
    PanelNumerCreate(pNumer, &Opcje().NumerFa, InvoicesList());
    PanelPlatnosciCreate(pPlatnosc);
    PanelKontrahentCreate(pLewy, 6, true);
}

// Defined here, where TFaktura is a complete type; the header only declares it, and the unique_ptr
// needs the full class to delete it.
TeNowaFakturaDoWztki::~TeNowaFakturaDoWztki() = default;

// Fills the note list on the first show only. Qt sends a show event each time the window
// reappears, and a second fill would drop the user's ticks. The flag is set before the fill, so a
// fill that failed is not repeated either.
void TeNowaFakturaDoWztki::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GuardedCall([this] {
        ts->SetTabIndex(0);
        TStringsWithObjects entries;
        // Started for one note in single mode, the wizard skips the search and lists that note
        // alone.
        if (!m_wz || m_collective)
            FilterWarehouseDocs(nullptr, entries, true, false, false, true, false, QString(), QString(), QString(),
                                QString(), Today() - kOpenNotesDays, Today(), false);
        if (m_wz) {
            // The search may or may not have found the starting note, which can be older than the
            // period. It must be listed exactly once: missing, it could not be ticked below;
            // listed twice, its lines could be invoiced twice.
            const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                            [this](const TStringWithObject &e) { return e.Object == m_wz; });
            if (!listed)
                entries.append({m_wz->OpisHtmlDoListy(), m_wz});
        }
        lbWZtki->SetItems(entries);
        if (m_wz) {
            const int index = lbWZtki->IndexOfObject(m_wz);
            lbWZtki->SetChecked(index, true);
            lbWZtki->SetItemIndex(index);
        }
        lbWZtkiClick();
    });
}

// The ticked documents in list order. The order matters, because the invoice is filled from them
// one after another and the last one's fields stay. The pointers are borrowed from the list
// entries, and an entry that is not a document is skipped.
QList<TCustomFaktura *> TeNowaFakturaDoWztki::TickedNotes() const
{
    QList<TCustomFaktura *> notes;
    for (int i = 0; i < lbWZtki->Count(); ++i)
        if (lbWZtki->Checked(i))
            if (auto *note = dynamic_cast<TCustomFaktura *>(lbWZtki->ItemObject(i)))
                notes << note;
    return notes;
}

// Shows the selected note's details, or a prompt when none is selected, then recounts the ticks.
// Callers use it as the one refresh after the list has changed.
void TeNowaFakturaDoWztki::lbWZtkiClick()
{
    const auto *note = dynamic_cast<const TCustomFaktura *>(lbWZtki->GetSelectedItem());
    // The lines' text is escaped before its line ends become break tags; the other way round the
    // tags would show up as text.
    if (note)
        lbSzczegoly->setText(note->GetKrotkaNazwa() + QStringLiteral("<br>") +
                             note->GetLinesText().toHtmlEscaped().replace(QStringLiteral("\r\n"),
                                                                          QStringLiteral("<br>")) +
                             QStringLiteral("<br>") + DaneShortHtml(note->DaneKontrahenta));
    else
        lbSzczegoly->setText(QStringLiteral(u"<b>WZtka</b><br>Wybierz WZtkę z listy obok"));
    lbWZtkiClickCheck();
}

// Recounts everything from the current ticks, so it can be called at any time. An empty m_nip is
// the signal for "no common buyer with a NIP", read by the warning below and by the check on
// leaving step 0.
void TeNowaFakturaDoWztki::lbWZtkiClickCheck()
{
    m_count = 0;
    m_lines = 0;
    m_netSum = Money();
    m_nip.clear();
    bool differ = false;
    for (TCustomFaktura *note : TickedNotes()) {
        ++m_count;
        m_lines += int(note->LineCount());
        m_netSum += note->GetNetTotal();
        // Compared by digits alone, so 123-45 and 12345 are the same buyer.
        const QString nip = DigitsOnly(note->DaneKontrahenta->NIP);
        // A note without a NIP breaks the match even when it is the only one ticked. Later notes
        // are compared with the first: 111, 111, 222 sets differ at the third.
        if (nip.isEmpty() || (m_count > 1 && nip != m_nip))
            differ = true;
        if (m_count == 1)
            m_nip = nip;
    }
    // Cleared only after the loop, which needs the first note's NIP for its comparisons.
    if (differ)
        m_nip.clear();
    lbIloscWZtek->setText(QStringLiteral(u"Zaznaczone WZtki: <b>%1</b>").arg(m_count));
    lbIloscPozycji->setText(QStringLiteral(u"Pozycji: <b>%1</b>").arg(m_lines));
    lbSuma->setText(QStringLiteral(u"Suma netto: <b>%1</b>").arg(MoneyToText(m_netSum)));
    lbNIP->setText(QStringLiteral(u"NIP odbiorcy: <b>%1</b>").arg(m_nip.isEmpty() ? QStringLiteral("-") : m_nip));
    bUwaga->setVisible(m_count > 0 && m_nip.isEmpty());
}

// Adds a note picked outside the list. This code does not tick it, so it counts towards the
// invoice only once the user does.
void TeNowaFakturaDoWztki::bDodajWztkeClick()
{
    TCustomFaktura *note = ChooseWZtka(QStringLiteral(u"Znajdź WZtkę"), true);
    // A note listed twice could be ticked twice, and its lines would be copied twice.
    if (lbWZtki->IndexOfObject(note) >= 0)
        RaiseError(QStringLiteral(u"Ta WZtka jest już na liście!"));
    lbWZtki->Add(note->OpisHtmlDoListy(), note);
    lbWZtkiClick();
}

// Only leaving step 0 does any work. The checks raise before the invoice is touched, so a refused
// step leaves the lines of an earlier pass as they were.
void TeNowaFakturaDoWztki::bDalej1Dalej(int tabIndex, bool &allow)
{
    allow = true;
    if (tabIndex != 0)
        return;
    // The checks below read the members this sets, so they are brought up to date with the ticks
    // first.
    lbWZtkiClickCheck();
    if (m_count == 0)
        RaiseError(QStringLiteral(u"Musisz wybrać przynajmniej 1 WZtkę!"));
    if (m_nip.isEmpty())
        RaiseError(QStringLiteral(u"Wszystkie WZtki muszą być dla tego samego odbiorcy, a on sam musi mieć podany "
                                  u"numer NIP."));
    // The sum is tested, not the single notes: notes of 100 and -100 are refused together.
    if (m_netSum == Money())
        RaiseError(QStringLiteral(u"Faktura musi mieć jakąś wartość!"));
    // Coming back to step 0 and forward again would otherwise append the notes' lines to those of
    // the first pass. It also discards any compacting done in step 1.
    m_invoice->Pozycje().FreeItems();
    for (TCustomFaktura *note : TickedNotes())
        m_invoice->CopyDataFrom(note);
    // The date and buyer panels start from what the notes brought, and are loaded again each time
    // step 0 is left.
    PanelDatyLoad(*m_invoice);
    PanelKontrahentSetDane(m_invoice->DaneKontrahenta);
    FillLines();
}

// Shows the invoice's lines and totals. The list box keeps plain pointers to the lines, so this
// has to run after every change to them, as the rebuild and the compacting do.
void TeNowaFakturaDoWztki::FillLines()
{
    TStringsWithObjects entries;
    for (qsizetype i = 0; i < m_invoice->LineCount(); ++i)
        if (TTowaryItem *line = m_invoice->Line(i))
            entries.append({line->OpisHtmlDoListy(), line});
    lbPozycje->SetItems(entries);
    Money net, vat, gross;
    m_invoice->GetTotals(net, vat, gross);
    lbFaPozycje->setText(QStringLiteral(u"Pozycji: <b>%1</b>").arg(m_invoice->LineCount()));
    lbFaNetto->setText(QStringLiteral(u"Netto: <b>%1</b>").arg(MoneyToText(net)));
    lbFaBrutto->setText(QStringLiteral(u"Brutto: <b>%1</b>").arg(MoneyToText(gross)));
}

void TeNowaFakturaDoWztki::bKompaktujClick()
{
    m_invoice->CompactLines();
    FillLines();
}

// Finishes in three stages: what may still be refused, then the add with its marks and commit,
// then the steps that need the invoice on disk. Up to the add a raised error changes no list and
// uses up no number.
void TeNowaFakturaDoWztki::bDalej1AfterFastEnd()
{
    // An error raised below leaves the wizard open with its data; mrOk is set only after the
    // commit.
    SetModalResult(mrNone);
    // A repeated finish must stop here: m_owned is empty by then and the notes are already
    // invoiced.
    if (m_added)
        return;
    tVqxList *invoices = InvoicesList();
    if (!invoices)
        RaiseError(QStringLiteral(u"Lista faktur nie została jeszcze utworzona."));
    TFaktura &d = *m_invoice;
    RequireSellerData(*d.DaneFirmy, QStringLiteral("Faktura VAT"));
    PanelDatyApply(d);
    PanelKontrahentGetDane(d.DaneKontrahenta.Edit());
    // The invoice carries the first free number of the scheme, and that
    // number becomes the scheme's last one: no gap in the numbering.
    int number = 0;
    QString text;
    // Gives the number twice: the text goes on the invoice and the notes, the integer becomes the
    // scheme's last number once the invoice has been added.
    NextDocumentNumberEx(Opcje().NumerFa, invoices, number, text);
    d.SetNumber(text);
    // The fields were copied from warehouse notes, so the flags that make this an ordinary VAT
    // invoice are set outright.
    d.SetVatInvoice(true);
    d.SetProForma(false);
    d.SetRrInvoice(false);
    d.SetSaleDateAsMonth(false);
    // The notes moved the stock; the invoice moved none.
    d.SetStockSettled(false);
    // Paid on the payment panel: paid by the invoice as it is issued.
    PanelPlatnosciApply(d);

    const QList<TCustomFaktura *> notes = TickedNotes();
    // Stands before the first change to the lists, as it has to be able to undo them all.
    TStepTakeBack takeBack;
    // The list owns the invoice from here on; d and m_invoice still point to it.
    invoices->Add(m_owned.release());
    m_added = true;
    for (TCustomFaktura *note : notes)
        note->SetFollowUpDocument(text);
    // The marks were written into notes of another list, which has to be flagged as changed too.
    if (tVqxList *list = WarehouseNotesList())
        list->MarkModified();
    // From here on the invoice exists: every step runs, each failure shown.
    GuardedCall([number] {
        Opcje().NumerFa.Numer = number;
        SaveOptions();
    });
    GuardedCall([invoices, &d] { invoices->SetCurrent(&d); });
    // On disk with the notes it covers before the payment's own form opens;
    // a commit not made takes the invoice back with the notes' marks and its
    // number (the objects went to the retire bin with their lists' entries).
    if (!takeBack.CommitIssuedOrTakeBack(text, invoices)) {
        // Makes NowaFakturaDoWztki return null and not a pointer to the invoice just taken back.
        // The lines after this block count on CloseWizardAsCancelled not coming back.
        m_added = false;
        CloseWizardAsCancelled(*this);
    }
    SetModalResult(mrOk);
    // Printed as issued and confirmed to the buyer only once on disk.
    GuardedCall([&d] { d.Drukuj(); });
    GuardedCall([&d] { d.SendIssueConfirmationByOptions(); });
    GuardedCall([&d] { PanelPlatnosciAfterAdd(d); });
}

TFaktura *NowaFakturaDoWztki(TCustomFaktura *wz, bool collective)
{
    RequireAddRight(InvoicesList());
    // The form may be destroyed on return: an added invoice belongs to the list. One not added
    // dies with the form, hence the null.
    std::unique_ptr<TeNowaFakturaDoWztki> form(CreateForm<TeNowaFakturaDoWztki>(wz, collective));
    form->ShowModal();
    // Once added the invoice stands, whatever the modal result says.
    return form->Added() ? form->Invoice() : nullptr;
}

void RegisterNowaFakturaDoWztki()
{
    // A null object, or one that is not a document, casts to null and opens the wizard without a
    // starting note.
    DocumentsServices().NowaFakturaDoWztki.Register([](tVqxObject *wz, bool collective) {
        return NowaFakturaDoWztki(dynamic_cast<TCustomFaktura *>(wz), collective) != nullptr;
    });
}
