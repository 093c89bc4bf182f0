/*
 * Shows invoices with what has been paid and what is still due, and runs the commands on them. One
 * static table holds the commands: the context menu is built from it, and the buttons and the
 * new-document command look entries up in it by name. The filters are read together in
 * CollectItems, which selects the invoices; FormatRow then writes each row and adds to the totals,
 * and AfterFill may move those to the top. A details panel under the grid follows the clicked row.
 */
#include "documents/ModulRozliczenia.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/ShellOpen.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "documents/DocumentsParts.h"
#include "documents/CrmExport.h"
#include "documents/DocumentFilters.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "app/ListModuleMenu.h"
#include "documents/DocumentListParts.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/HtmlListBox.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <functional>
#include <vector>

namespace {

// Must stay the first entry of the contractor combo: ContractorText recognises it by index 0, not
// by its text.
const QString AllContractors = QStringLiteral("- wszyscy");

using TSettlementCommand = std::function<void(TeModulRozliczenia &)>;
using TSettlementMenuGroup = TModuleCommandGroup<TeModulRozliczenia>;

// Turns an action on an invoice into a module command. OnSelectedDocument finds the invoice when
// the command runs, so nothing here is bound to a particular document. The list is not refreshed
// afterwards.
TSettlementCommand SettlementOnDocument(std::function<void(TCustomFaktura &)> run)
{
    return OnSelectedDocument<TeModulRozliczenia>(std::move(run));
}

// The same, then the list is refreshed.
TSettlementCommand SettlementOnDocumentRefresh(std::function<void(TCustomFaktura &)> run)
{
    return OnSelectedDocument<TeModulRozliczenia>(std::move(run), true);
}

// The letter is fixed when the table is built; the invoice is supplied when the command runs.
TSettlementCommand SettlementLetter(TInvoiceLetter letter) { return SettlementOnDocument(InvoiceLetterFor(letter)); }

// Opens the reminder dialog for the invoice, unlike the plain reminder entry, which goes through
// InvoiceLetterFor.
TSettlementCommand Reminder()
{
    return SettlementOnDocument([](TCustomFaktura &d) { DocumentsServices().NoweWezwanieDoZaplaty(&d); });
}

// Builds the table at the first call and returns the same one afterwards. Commands receive the
// module as an argument instead of capturing it, so one table can serve several windows. The item
// names are keys: the buttons and the new-document command refer to them as text, so a renamed
// item must be renamed there too, and the compiler will not notice a miss.
const std::vector<TSettlementMenuGroup> &SettlementMenuGroups()
{
    static const std::vector<TSettlementMenuGroup> groups = [] {
        // The position of the groups matters: the address items are added to made[1], which is
        // "Drukuj". A group placed before it would shift that index. The item "bZbiorczeWezwanie"
        // is also named in that call and has to stay in the same group.
        std::vector<TSettlementMenuGroup> made = {
            {u"Faktura",
             {
                 {"Zapacono1", u"Zapłacono…", SettlementOnDocumentRefresh([](TCustomFaktura &d) { d.ShowPayments(); })},
                 {"Edycjafaktury1", u"Edycja faktury", [](TeModulRozliczenia &m) { m.Edycjafaktury1Click(); }},
                 {"Usufaktur2", u"Usuń fakturę", [](TeModulRozliczenia &m) { m.bUsunFaktureClick(); }},
                 {"Nowafakturakorygujca1", u"Nowa faktura korygująca",
                  SettlementOnDocumentRefresh([](TCustomFaktura &d) { NowaKorekta(&d); })},
                 {"bDrukujKPdoFaktury", u"KP do faktury",
                  SettlementOnDocumentRefresh([](TCustomFaktura &d) { d.CreateKP(d.GetRemaining()); })},
                 {"Przelewdofaktury1", u"Przelew do faktury", SettlementOnDocument([](TCustomFaktura &d) { d.SettleRemaining(); })},
             }},
            {u"Drukuj",
             {
                 {"bDrukujFaktury", u"Drukuj fakturę", SettlementOnDocument([](TCustomFaktura &d) { d.Drukuj(); })},
                 {"duplikatfaktury1", u"Duplikat faktury", SettlementOnDocument([](TCustomFaktura &d) { d.PrintDuplicate(); })},
                 {"Drukujdowddostawydotejfaktury1", u"Drukuj dowód dostawy do tej faktury",
                  SettlementOnDocument([](TCustomFaktura &d) {
                      // A temporary delivery note: it takes over the invoice's data, prints itself
                      // and is destroyed at the end of the command, without being added to a list
                      // here.
                      TDowodDostawy note;
                      note.CopyDataFrom(&d);
                      note.Drukuj();
                  })},
                 {"Drukujpotwierdzeniezamwienia2", u"Drukuj potwierdzenie zamówienia", SettlementLetter(OrderConfirmationPrint)},
                 {"Drukujpotwierdzeniewystawieniafaktury2", u"Drukuj potwierdzenie wystawienia faktury",
                  SettlementLetter(IssueConfirmationPrint)},
                 {"Drukujpotwierdzeniezapaty2", u"Drukuj potwierdzenie zapłaty", SettlementLetter(PaymentConfirmationPrint)},
                 {"Drukujpotwierdzeniewysyki2", u"Drukuj potwierdzenie wysyłki", SettlementLetter(ShippingConfirmationPrint)},
                 {"Wydrukujwezwaniedozapaty1", u"Wydrukuj wezwanie do zapłaty", SettlementLetter(PaymentReminderPrint)},
                 {"Wezwaniedozapatyzopcjami1", u"Wezwanie do zapłaty z opcjami…", Reminder()},
                 {"bZbiorczeWezwanie", u"Zbiorcze wezwanie do zapłaty",
                  SettlementOnDocument([](TCustomFaktura &d) { DocumentsServices().NoweWezwanieDoFaktur(&d); })},
                 {"wykazfaktur1", u"Wykaz faktur",
                  [](TeModulRozliczenia &m) { m.PrintListing(QStringLiteral("Rozliczenia faktur")); }},
                 {"Opcjewydrukw1", u"Opcje wydruków", [](TeModulRozliczenia &) { DocumentsServices().ShowPrintSettings(); }},
             }},
            {u"Poczta",
             {
                 {"DrukujfakturpoangielskuInvoice2", u"Wyślij fakturę po angielsku (Invoice)",
                  SettlementOnDocument([](TCustomFaktura &d) { d.PrintEnglishInvoice(1); })},
                 {"DrukujfakturponiemieckuRechnung2", u"Wyślij fakturę po niemiecku (Rechnung)",
                  SettlementOnDocument([](TCustomFaktura &d) { d.PrintGermanInvoice(1); })},
                 {"WylijmailemfakturwformacieEMF1", u"Wyślij mailem fakturę w formacie EMF", SettlementLetter(InvoiceAsEmfMail)},
                 {"Wezwaniedozapatymailem1", u"Wezwanie do zapłaty mailem", SettlementLetter(PaymentReminderMail)},
                 {"Potwierdzapatmaile1", u"Potwierdź zapłatę mailem",
                  [](TeModulRozliczenia &m) { m.Potwierdzapatmaile1Click(); }},
                 {"Potwierdzamwieniemailem1", u"Potwierdź zamówienie mailem", SettlementLetter(OrderConfirmationMail)},
                 {"Potwierdwystawieniefakturymailem1", u"Potwierdź wystawienie faktury mailem",
                  SettlementLetter(IssueConfirmationMail)},
                 {"Potwierdzeniezapatymailem2", u"Potwierdzenie zapłaty mailem", SettlementLetter(PaymentConfirmationMail)},
                 {"Potwierdzeniewysykimailem2", u"Potwierdzenie wysyłki mailem", SettlementLetter(ShippingConfirmationMail)},
             }},
            {u"Zapisz",
             {
                 {"Zapiszdoplikutekstowego1", u"Zapisz do pliku tekstowego",
                  [](TeModulRozliczenia &m) { m.ExportToTxt(); }},
                 {"ZapiszdoplikuHTM1", u"Zapisz do pliku HTM", [](TeModulRozliczenia &m) { m.ExportToHtml(); }},
                 {"ZapiszfiltrowanefakturydoCRM1", u"Zapisz filtrowane faktury do CRM",
                  [](TeModulRozliczenia &m) { m.ZapiszfiltrowanefakturydoCRM1Click(); }},
             }},
            {u"Moduły",
             {
                 {"Towaryiusugi1", u"Towary i usługi", [](TeModulRozliczenia &) { DocumentsServices().ShowModulTowary(); }},
             }},
        };
        // The address-page and envelope items under "Drukuj".
        InsertAddressCommands(made[1].Commands, "bZbiorczeWezwanie");
        return made;
    }();
    return groups;
}

} // namespace

// Builds the two filter rows, the command panel, the hidden details panel, the grid and its menu.
// pFiltr and sg come from the base class and must already exist.
TeModulRozliczenia::TeModulRozliczenia(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulRozliczenia"));
    setWindowTitle(QStringLiteral("Rozliczenia"));
    // The settlements' one new document is a correction of the selected invoice.
    SetNewDocumentCommand([this] { Command(QStringLiteral("Nowafakturakorygujca1")); });

    // Serves signals with different arguments (toggled, activated, returnPressed); Qt drops the
    // arguments that a slot without parameters does not take.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };
    auto *payments = new TvqxPanel(pFiltr, alTop);
    // The first four boxes are the ones PaymentFlags turns into bits. All four start checked, so
    // at first no payment state or form is left out of the flags.
    cbNieRozliczone = AddFilterBox(payments, "cbNieRozliczone", QStringLiteral("nierozliczone"), true);
    cbRozliczone = AddFilterBox(payments, "cbRozliczone", QStringLiteral("rozliczone"), true);
    cbGotowkowe = AddFilterBox(payments, "cbGotowkowe", QStringLiteral(u"gotówkowe"), true);
    cbPrzelewem = AddFilterBox(payments, "cbPrzelewem", QStringLiteral("przelewem"), true);
    cbSumyuGoryTabeli = AddFilterBox(payments, "cbSumyuGoryTabeli", QStringLiteral(u"sumy u góry"), false);
    cbPanelSzczegoly = AddFilterBox(payments, "cbPanelSzczegoly", QStringLiteral(u"szczegóły"), true);
    payments->setFixedHeight(cbRozliczone->sizeHint().height() + 4);
    // cbPanelSzczegoly is left out on purpose: it changes no selection, so it needs no new fill.
    for (QCheckBox *b : {cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem, cbSumyuGoryTabeli})
        connect(b, &QCheckBox::toggled, this, refresh);
    // Runs the same code as a click in the grid, which shows or hides the panel for the current
    // row by the state of this box.
    connect(cbPanelSzczegoly, &QCheckBox::toggled, this, [this] { GuardedCall([this] { sgClick(); }); });

    auto *parties = new TvqxPanel(pFiltr, alTop);
    auto *lbKontrahent = new QLabel(QStringLiteral("Kontrahent:"), parties);
    SetAlign(lbKontrahent, alLeft);
    cbKontrahent = new TvqxLuCombo(parties);
    cbKontrahent->setObjectName(QStringLiteral("cbKontrahent"));
    cbKontrahent->setEditable(true);
    cbKontrahent->setFixedWidth(300);
    SetAlign(cbKontrahent, alLeft);
    Label2 = new TvqxClickableLabel(parties);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->SetCaption(QStringLiteral("<u>szukaj</u>"));
    Label2->setFixedWidth(50);
    SetAlign(Label2, alLeft);
    Label2->SetOnClick([this] { GuardedCall([this] { cbKontrahent->Search(); }); });
    auto *lbHandlowiec = new QLabel(QStringLiteral(u" Handlowiec:"), parties);
    SetAlign(lbHandlowiec, alLeft);
    eHandlowiec = new TvqxLuCombo(parties);
    eHandlowiec->setObjectName(QStringLiteral("eHandlowiec"));
    eHandlowiec->setEditable(true);
    eHandlowiec->setFixedWidth(160);
    SetAlign(eHandlowiec, alLeft);
    parties->setFixedHeight(cbKontrahent->sizeHint().height() + 4);
    // Adds up heights that were fixed just above, so it has to come after both rows are set.
    pFiltr->setFixedHeight(28 + payments->height() + parties->height() + 6);
    FillContractors();
    // The names are optional. When the service is not registered, the combo has no entries but
    // still takes a typed name.
    if (Services().TextListEntries.IsRegistered())
        GuardedCall([this] {
            for (const QString &name : Services().TextListEntries(QStringLiteral("Handlowcy.dat")))
                eHandlowiec->AddItem(name);
        });
    // The first item added to an empty combo becomes the current one. Without this line the window
    // would open filtered by the first name in the list.
    eHandlowiec->setCurrentText(QString());
    // activated comes from the user's choice only, so setting the index in FillContractors does
    // not start a refresh. Typed text takes effect on Enter, through the line edits below.
    connect(cbKontrahent, &QComboBox::activated, this, refresh);
    connect(cbKontrahent->lineEdit(), &QLineEdit::returnPressed, this, refresh);
    connect(eHandlowiec->lineEdit(), &QLineEdit::returnPressed, this, refresh);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(160);
    // A button holds only the name of a menu command, so the two cannot come to do different
    // things. The name is copied into a QString that the click handler owns.
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph, const char *command) {
        const QString item = QString::fromLatin1(command);
        AddCommandLabel(pPrzyciski, name, caption, glyph, [this, item] { Command(item); });
    };
    button("bRozliczenieZaplaty", QStringLiteral(u"Zapłata"), b_Dodaj, "Zapacono1");
    button("bPrzelew", QStringLiteral("Przelew"), b_Bank_NBP, "Przelewdofaktury1");
    button("bKP", QStringLiteral("KP"), b_KP, "bDrukujKPdoFaktury");
    button("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj, "bDrukujFaktury");
    button("bDUplikat", QStringLiteral("Duplikat"), b_Drukuj, "duplikatfaktury1");
    button("bWezwanieDoZaplaty", QStringLiteral(u"Wezwanie do zapłaty"), b_Notka, "Wydrukujwezwaniedozapaty1");
    button("bZbiorczeWezwanie", QStringLiteral("Zbiorcze wezwanie"), b_Notka, "bZbiorczeWezwanie");
    // This command is not among the entries written out in the table; the envelope items are put
    // in by InsertAddressCommands.
    button("bKoperta", QStringLiteral("Koperta"), b_Koperta, "kopertdowysaniafaktury1");
    button("bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz, "wykazfaktur1");
    button("bUsunFakture", QStringLiteral(u"Usuń"), b_Usun, "Usufaktur2");

    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    Szczegoly.Build(pSzczegoly, true);
    // Starts hidden; a click in the grid or on its check box goes through sgClick, which decides
    // whether it is shown.
    pSzczegoly->hide();
    // Put last among the children, so that the grid takes the room the panels leave.
    sg->raise();

    // FormatRow writes to these columns by bare number, from 1 for "Numer" to 8 for "Termin", and
    // the totals use 5, 6 and 7. A column added in the middle means renumbering there.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Numer"), QStringLiteral("Kontrahent"), QStringLiteral("Kontakt"),
               QStringLiteral("Data"), QStringLiteral("Brutto"), QStringLiteral(u"Zapłacono"),
               QStringLiteral(u"Do zapłaty"), QStringLiteral("Termin")});
    SetGridRowLines(sg, 2);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    // Row and column are dropped because the anchor itself identifies the document.
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int, int, const QString &address) {
        GuardedCall([this, address] { lbFakturyAnchorClick(address); });
    });
    // Links in the details panel are handled exactly like links in the grid.
    connect(Szczegoly.lbTowary, &TvqxCustomListBox::AnchorClick, this, [this](int, const QString &anchor) {
        GuardedCall([this, anchor] { lbFakturyAnchorClick(anchor); });
    });

    pmFaktury = new QMenu(this);
    pmFaktury->setObjectName(QStringLiteral("pmFaktury"));
    // Every entry is bound to this window, which is passed to the command when it runs.
    AddModuleCommands(pmFaktury, SettlementMenuGroups(), this);
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmFaktury->popup(sg->mapToGlobal(at)); });
}

// Refills the combo with the "all" entry followed by the contractors. An entry keeps a pointer to
// the contractor's record, not a copy, and ContractorText reads it later, so the records must live
// as long as they are listed here.
void TeModulRozliczenia::FillContractors()
{
    cbKontrahent->clear();
    cbKontrahent->AddItem(AllContractors);
    TStringsWithObjects contractors;
    GuardedCall([&contractors] { FillAllContractorStrings(&contractors); });
    // Entries whose object is not a tVqxItem are skipped, because there would be no party data to
    // name them by or to search with.
    for (const TStringWithObject &c : contractors)
        if (auto *item = dynamic_cast<tVqxItem *>(c.Object))
            cbKontrahent->AddItem(DaneDisplayName(item->Dane), item);
    // Goes back to "all", so a refill also drops an earlier choice of contractor.
    cbKontrahent->setCurrentIndex(0);
}

tVqxList *TeModulRozliczenia::List() const { return InvoicesList(); }

QString TeModulRozliczenia::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnej faktury!"); }

// Packs the four payment boxes into bits in the order of the loop: unsettled 1, settled 2, cash 4,
// transfer 8. Unsettled and cash together give 5, all four give 15. SelectDokumentyToStrings
// receives this number, so the order of the boxes must not change on its own.
int TeModulRozliczenia::PaymentFlags() const
{
    int flags = 0, bit = 1;
    for (QCheckBox *b : {cbNieRozliczone, cbRozliczone, cbGotowkowe, cbPrzelewem}) {
        if (b->isChecked())
            flags |= bit;
        bit <<= 1;
    }
    return flags;
}

// Gives the text the invoices are searched by. A chosen contractor is searched by NIP, or by name
// when there is none; the "all" entry gives an empty text; anything typed is used as it stands.
QString TeModulRozliczenia::ContractorText() const
{
    const QString text = cbKontrahent->currentText();
    // In an editable combo the index can stay on the last chosen entry while the user types over
    // its text, so the index alone does not tell what is meant.
    const int index = cbKontrahent->currentIndex();
    // A typed text that is not the chosen entry's is searched for itself.
    if (index < 0 || cbKontrahent->itemText(index) != text)
        return text;
    if (index == 0)
        return QString();
    if (auto *item = dynamic_cast<tVqxItem *>(ComboSelectedObject(cbKontrahent)))
        return item->Dane.NIP.isEmpty() ? item->Dane.Nazwa : item->Dane.NIP;
    // Reached when the chosen entry has no contractor record behind it; its caption is then the
    // best text to search by.
    return text;
}

// Reads all the filters afresh at each fill, so no filter state is kept between refreshes.
void TeModulRozliczenia::CollectItems(TStringsWithObjects &strings)
{
    TDocumentTexts texts;
    texts.Contractor = ContractorText();
    // The salesman's name has no field of its own here; it is passed on as the free text.
    texts.Free = eHandlowiec->currentText();
    const TOkres period = belka->GetRange();
    texts.From = period.Start;
    texts.To = period.End;
    // Comes before the rows are written, since FormatRow takes its date texts from m_dates.
    m_dates.Start();
    SelectDokumentyToStrings(InvoicesList(), strings, PaymentFlags(), true, false, texts, 0);
}

void TeModulRozliczenia::AfterFill()
{
    // Done after the fill, when the totals have been summed. The box refreshes the list when
    // toggled, so unchecking it fills the grid anew without the move.
    if (cbSumyuGoryTabeli->isChecked())
        MoveGridTotalsToTop(sg);
}

// Writes one invoice and adds its amounts to the totals. An object of another type leaves the row
// unwritten. With a gross of 1230 and 1000 paid, 230 is still due and the term is shown; with 1230
// paid, nothing is due and the term cell stays empty.
void TeModulRozliczenia::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *d = dynamic_cast<TCustomFaktura *>(object);
    if (!d)
        return;
    row.SetCell(1, NumberKindCell(*d));
    const TDane &k = d->DaneKontrahenta;
    row.SetCell(2, u"<b>" % EscapeMarkup(DaneDisplayName(k)) % u"</b><br>" % EscapeMarkup(DaneAddressLine(k)));
    // The cell is written if at least one of the three contacts is present; otherwise it is left
    // alone, without an empty line break.
    if (!k.Telefon.isEmpty() || !k.Email.isEmpty() || !k.Komorka.isEmpty())
        row.SetCell(3, EscapeMarkup(k.Telefon) % u"<br>" % MailtoLink(k.Email, false) % EscapeMarkup(k.Komorka));
    row.SetCell(4, kCellRight % m_dates.Short(d->IssueDate()) % u"<br>" % m_dates.Short(d->SaleDate()));
    // Rounded before the subtraction, so that payments are set against the rounded gross and not
    // against a raw sum with stray fractions.
    const Money gross = RoundMoney(d->GetGrossTotal());
    const Money paid = d->GetPaymentsTotal();
    const Money remaining = gross - paid;
    // A currency document without a rate has its gross in the currency only:
    // named so, with nothing left in złoty and nothing of it in the sums.
    const bool noRate = d->LacksExchangeRate();
    row.SetCell(5, kCellRight % (noRate ? EscapeMarkup(MoneyToTextIn(d->CurrencyIndex(), gross)) : MoneyPriceHtml(gross)));
    if (d->Wplaty().RawCount() > 0) {
        // Escaped first and given its line breaks afterwards; the other way round, the break tags
        // would be escaped and shown as text.
        QString payments = EscapeMarkup(d->GetPaymentsText());
        payments.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        row.SetCell(6, kCellRight % MoneyPriceHtml(paid) % u"<br>" % payments);
    }
    sums[6] += paid;
    if (noRate)
        return;
    row.SetCell(7, kCellRight % MoneyTextOrEmpty(remaining));
    // The due date and the form of payment matter only while something is owed. Zero and an
    // overpayment both leave the cell empty.
    if (remaining > Money())
        row.SetCell(8, kCellRight % u"<b>" % m_dates.PastRed(d->DueDate()) % u"</b><br>" %
                           EscapeMarkup(d->PaymentForm()));
    sums[5] += gross;
    // An overpaid invoice has a negative remainder, so it lowers this total: 230 due on one and 30
    // overpaid on another give 200.
    sums[7] += remaining;
}

TCustomFaktura *TeModulRozliczenia::SelectedFaktura() { return SelectedAs<TCustomFaktura>(); }

// Used both for clicks and for the details box. The box's state is passed along, so this one call
// covers showing and hiding the panel.
void TeModulRozliczenia::sgClick() { Szczegoly.GridClick(sg, InvoicesList(), cbPanelSzczegoly->isChecked()); }

// Refreshes only when the deletion reports success, so a refusal leaves the grid and its selection
// as they were.
void TeModulRozliczenia::bUsunFaktureClick()
{
    if (DeleteFakturaAsking(InvoicesList(), SelectedFaktura()))
        RefreshList();
}

void TeModulRozliczenia::Edycjafaktury1Click()
{
    // As with deletion, the list is read again only if the edit reports a change to show.
    if (EditDocumentChecked(InvoicesList(), SelectedFaktura()))
        RefreshList();
}

void TeModulRozliczenia::Potwierdzapatmaile1Click() { ConfirmPaymentByMail(SelectedFaktura()); }

// Works from the grid and not from the stored list, so the filters decide which invoices are
// exported.
void TeModulRozliczenia::ZapiszfiltrowanefakturydoCRM1Click() { ZapiszFakturyDoCRM(sg); }

void TeModulRozliczenia::lbFakturyAnchorClick(const QString &anchor)
{
    // The program's own numbered anchors; any other link only through the
    // safe desktop route (http, https, mailto).
    if (!ShowDocumentAtAnchor(InvoicesList(), anchor))
        OpenUrl(anchor);
}

// Looks the name up in the same table the menu is built from, and runs the entry on this window.
void TeModulRozliczenia::Command(const QString &itemName) { RunModuleCommand(SettlementMenuGroups(), *this, itemName); }

void RegisterSettlementsModule() { RegisterModuleForm(229, FormClassOf<TeModulRozliczenia>()); }
