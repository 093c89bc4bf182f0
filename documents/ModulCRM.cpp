/*
 * Shows the CRM entries as a filtered grid and runs the commands on them: add, edit, copy, delete,
 * print, mail and export. The constructor builds the filter boxes, buttons, popup menu and column
 * titles, and ties nearly all of them to methods of the form. A listing starts in CollectItems,
 * which turns the boxes into a filter and clears the counts; FormatRow then writes the rows and
 * adds to those counts, and AfterFill puts them in the footer. Commands that change the list end
 * in RefreshList, so the grid follows the entries. The current entry is kept both for the module
 * and in the shared list, and sgClick and CollectItems bring the two together.
 */
#include "documents/ModulCRM.h"
#include "ui/StepWork.h"

#include "core/DateTimeFormat.h"
#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "core/TextMarkup.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/DocumentNumbers.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "data/SmallRows.h"
#include "documents/Crm.h"
#include "documents/DocumentLists.h"
#include "documents/Faktura.h"
#include "documents/RejestryKontrolki.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ComboTextLists.h"
#include "ui/DockLayout.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

#include <memory>

namespace {

// Only letters, digits, blank, '-', '.', '_' of the content reach the grid.
QString plainContent(const QString &text)
{
    // Works on a copy, each break character replaced by itself, so a Windows line end gives two
    // blanks: "a\r\nb" becomes "a  b". This comes before SafeTextWithBlanks so that words on both
    // sides of a break stay apart.
    QString flat = text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return SafeTextWithBlanks(flat);
}

QString personLine(const TDane &k)
{
    // The separator is written only between two texts that are both there. Person "X" and Dzial
    // "Y" give "X - Y"; with one of them empty the plain joining gives the other alone, and with
    // both empty the line is empty.
    const QString person = DanePersonName(k);
    if (person.isEmpty() || k.Dzial.isEmpty())
        return person + k.Dzial;
    return person + QStringLiteral(" - ") + k.Dzial;
}

} // namespace

TeModulCRM::TeModulCRM(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulCRM"));
    setWindowTitle(QStringLiteral("CRM"));

    auto *boxes = new QWidget(pFiltr);
    SetAlign(boxes, alTop);
    auto *layout = new QGridLayout(boxes);
    layout->setContentsMargins(4, 0, 0, 0);
    const auto refresh = [this] { RefreshList(); };
    layout->addWidget(new QLabel(QStringLiteral("Klient:"), boxes), 0, 0);
    eNazwa = new QLineEdit(boxes);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setPlaceholderText(QStringLiteral(u"nazwa, adres, NIP…"));
    connect(eNazwa, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
    layout->addWidget(eNazwa, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Handlowiec:"), boxes), 0, 2);
    eHandlowiec = NewDictionaryCombo(boxes, "eHandlowiec", u"Handlowcy.dat");
    layout->addWidget(eHandlowiec, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Grupa:"), boxes), 0, 4);
    eGrupa = NewDictionaryCombo(boxes, "eGrupa", u"Grupy.dat");
    layout->addWidget(eGrupa, 0, 5);
    // Choosing from the drop-down list and pressing Enter on typed text are separate signals, so
    // both are connected; typing alone does not refresh the listing. lineEdit() is null for a
    // combo that can't be edited, hence the test.
    for (QComboBox *combo : {static_cast<QComboBox *>(eHandlowiec), static_cast<QComboBox *>(eGrupa)}) {
        connect(combo, &QComboBox::activated, this, [this] { GuardedCall([this] { RefreshList(); }); });
        if (QLineEdit *edit = combo->lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, [this] { GuardedCall([this] { RefreshList(); }); });
    }
    // The kind boxes side by side under the texts.
    auto *kinds = new QWidget(boxes);
    auto *kindLayout = new QGridLayout(kinds);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    cbWizyta = AddRegisterCheckBox(kinds, kindLayout, "cbWizyta", QStringLiteral("wizyty"), 0, 0, refresh);
    cbTelefon = AddRegisterCheckBox(kinds, kindLayout, "cbTelefon", QStringLiteral("telefony"), 0, 1, refresh);
    cbPismo = AddRegisterCheckBox(kinds, kindLayout, "cbPismo", QStringLiteral("pisma"), 0, 2, refresh);
    cbZakup = AddRegisterCheckBox(kinds, kindLayout, "cbZakup", QStringLiteral("zakupy"), 0, 3, refresh);
    cbRokujacy = AddRegisterCheckBox(kinds, kindLayout, "cbRokujacy", QStringLiteral(u"rokujący"), 0, 4, refresh);
    cbTylkoNieWykonane = AddRegisterCheckBox(kinds, kindLayout, "cbTylkoNieWykonane",
                                             QStringLiteral("tylko niewykonane"), 0, 5, refresh);
    // The empty column 6 takes the spare width, which keeps the check boxes in columns 0 to 5
    // together at the left.
    kindLayout->setColumnStretch(6, 1);
    layout->addWidget(kinds, 1, 0, 1, 6);
    layout->setColumnStretch(1, 1);
    // The height is fixed from the size hint of the boxes, so this has to come after the last
    // widget is put in the layout. A row of boxes added below this line would not be counted and
    // would be cut off.
    pFiltr->setFixedHeight(28 + boxes->sizeHint().height() + 4);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    const auto button = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                               std::function<void()> click) {
        AddRegisterButton(pPrzyciski, name, caption, glyph, std::move(click));
    };
    button("bDodaj", QStringLiteral("Nowy wpis"), b_Nowy, [this] { bDodajClick(); });
    SetNewDocumentCommand([this] { bDodajClick(); });
    button("bZmien", QStringLiteral("Edytuj"), b_Write, [this] { bZmienClick(); });
    button("bSklonuj", QStringLiteral("Skopiuj wpis"), b_Nowy, [this] { bSklonujClick(); });
    button("bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { Usurat1Click(); });
    button("bDrukujPismo", QStringLiteral("Drukuj pismo"), b_Drukuj, [this] { bDrukujPismoClick(); });
    button("bDrukujNalepki", QStringLiteral("Nalepki adresowe"), b_Drukuj, [this] { bDrukujNalepkiClick(); });
    button("bDossier", QStringLiteral("Dossier klienta"), b_Ludki, [this] { bDossierClick(); });
    button("bDrukujWykaz", QStringLiteral("Drukuj wykaz"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    button("bWyslijMailem", QStringLiteral(u"Wyślij mailem"), b_Nowy, [this] { bWyslijMailemClick(); });

    sg->raise();
    // Four lines to a row, as many as the client cell takes in FormatRow (CellFourLines).
    SetGridRowLines(sg, 4);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &TVqxGrid::AnchorClicked, this, [this](int, int col, const QString &address) {
        GuardedCall([this, col, address] { sgAnchorClick(col, address); });
    });
    // Colours a row by its entry, the first match winning: important and not done, then telephone,
    // then visit. An important telephone entry thus has the first colour until it is done and the
    // telephone colour afterwards. The heading, selected rows and rows with no TCRM behind them
    // keep the grid's own style.
    sg->SetCellColorHook([this](int row, int, bool selected, TGridCellStyle &style) {
        if (selected || row <= 0)
            return;
        const auto *e = dynamic_cast<const TCRM *>(GridRowObject(sg, row));
        if (!e)
            return;
        if (e->Important() && !e->Done())
            style.Background = QColor(0xFF, 0xF0, 0xC2);
        else if (e->Telephone())
            style.Background = QColor(0xF0, 0xF2, 0xE3);
        else if (e->Visit())
            style.Background = QColor(0xD4, 0xE9, 0xD8);
    });

    pmCRM = new QMenu(this);
    pmCRM->setObjectName(QStringLiteral("pmCRM"));
    const auto item = [this](const char *name, const QString &caption, std::function<void()> click) {
        AddRegisterMenuItem(pmCRM, name, caption, std::move(click));
    };
    item("Nowywpis1", QStringLiteral("Nowy wpis"), [this] { bDodajClick(); });
    item("Edytuj1", QStringLiteral("Edytuj wpis"), [this] { bZmienClick(); });
    item("Sklonuj1", QStringLiteral("Skopiuj wpis"), [this] { bSklonujClick(); });
    item("Usurat1", QStringLiteral(u"Usuń wpis"), [this] { Usurat1Click(); });
    pmCRM->addSeparator();
    item("Drukujwpis1", QStringLiteral("Drukuj wpis"), [this] { Drukujwpis1Click(); });
    item("Drukujpismo1", QStringLiteral("Drukuj pismo"), [this] { bDrukujPismoClick(); });
    item("Wprowadtrepismazpliku1", QStringLiteral(u"Wprowadź treść pisma z pliku…"),
         [this] { Wprowadtrepismazpliku1Click(); });
    item("EksportdoTerminarza1", QStringLiteral("Eksport do Terminarza"), [this] { EksportdoTerminarza1Click(); });
    item("Dossier1", QStringLiteral("Dossier klienta"), [this] { bDossierClick(); });
    pmCRM->addSeparator();
    item("Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"), [this] { ExportToTxt(); });
    item("ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    // Qt sends customContextMenuRequested only under this policy. The position comes in the
    // widget's coordinates, while popup wants screen ones.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmCRM->popup(sg->mapToGlobal(p)); });

    // The order of the titles is relied on by number elsewhere: FormatRow writes columns 1 to 6
    // and sums column 2, AfterFill writes 5 and 6, and sgAnchorClick answers to column 6. Moving a
    // column means changing all of them.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Data"), QStringLiteral("Kwota"), QStringLiteral("Temat"),
               QStringLiteral("Klient"), QStringLiteral("Wykonane"), QStringLiteral("Zakup")});
}

tVqxList *TeModulCRM::List() const { return CrmList(); }

// Gathers the entries that pass the filter boxes. Texts are trimmed, so a box holding only blanks
// counts as empty.
void TeModulCRM::CollectItems(TStringsWithObjects &strings)
{
    const TOkres period = belka->GetRange();
    TCrmFilter f;
    f.From = period.Start;
    f.To = period.End;
    f.Client = eNazwa->text().trimmed();
    f.Group = eGrupa->currentText().trimmed();
    f.Salesperson = eHandlowiec->currentText().trimmed();
    f.Promising = cbRokujacy->isChecked();
    f.Letter = cbPismo->isChecked();
    f.Visit = cbWizyta->isChecked();
    f.Telephone = cbTelefon->isChecked();
    f.Purchase = cbZakup->isChecked();
    f.OnlyNotDone = cbTylkoNieWykonane->isChecked();
    // FormatRow only ever adds to these counts, so each listing has to start them at zero. Without
    // this, a listing with 3 entries done would show 6 after one refresh.
    m_done = m_purchases = 0;
    FilterCrmEntries(strings, f);
    // The module keeps its own current entry.
    if (TCRM *current = CurrentCrmEntry())
        CrmList()->SetCurrent(current);
}

// Writes one entry as a row and adds it to the totals. The cells are built in the order of the
// titles, without "Lp", and texts put into a cell's markup are escaped, since a "<" in a subject
// would otherwise be read as a tag. An object that is not a TCRM is left without cells and out of
// the totals.
void TeModulCRM::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *e = dynamic_cast<TCRM *>(object);
    if (!e)
        return;
    const bool done = e->Done();
    const TDane &k = e->Dane;
    QStringList cells;
    cells << kCellRight % FormatDueDate(done, e->EntryDate()) << kCellRight % MoneyPriceHtml(e->Amount())
          << CellThreeLines(0, EscapeMarkup(e->Subject()), EscapeMarkup(e->Salesperson()),
                            ShortBoldCell(60, EscapeMarkup(plainContent(e->Content()))), !done)
          << MailtoLinkEx(k.Email, e->Subject(), e->Content(), false) +
                 CellFourLines(0, EscapeMarkup(DaneDisplayName(k)), EscapeMarkup(DaneAddressLine(k)),
                               EscapeMarkup(personLine(k)), EscapeMarkup(DanePhonesText(k)), !done)
          << (done ? QStringLiteral("OK") : QString())
          << (e->Purchase()
                  ? QStringLiteral("<A HREF=\"") + EscapeMarkup(e->InvoiceNumber()) + QStringLiteral("\">TAK!</A>")
                  : QString());
    if (e->Cancelled()) {
        // Struck out, but the purchase link still leads to its invoice.
        const QString link = cells.takeLast();
        // The link is out of the list while the other five cells are struck through and then goes
        // back to the end. There must be six cells again, because a cell's place decides its
        // column.
        StrikeOutLines(cells);
        cells << link;
    }
    // Column 0 is not written here, so cell 0 goes to column 1 and cell 5, the purchase link, to
    // column 6.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
    // A cancelled entry is shown but counts nowhere: not in the amount, the done ones or the
    // purchases. Entries of 100, 50 (cancelled) and 30 add up to 130.
    if (e->Cancelled())
        return;
    sums[2] += e->Amount();
    m_done += done ? 1 : 0;
    m_purchases += e->Purchase() ? 1 : 0;
}

void TeModulCRM::AfterFill()
{
    // The footer is the last row: with 12 rows it is row 11. The counts are complete only once the
    // rows have been formatted, so they are written here.
    const int footer = sg->RowCount() - 1;
    sg->SetCell(footer, 5, GridFooterCell(QString::number(m_done)));
    sg->SetCell(footer, 6, GridFooterCell(QString::number(m_purchases)));
}

// The commands below use the result at once with no null test of their own, unlike sgClick, which
// tests what the grid gives it.
TCRM *TeModulCRM::SelectedEntry() { return SelectedAs<TCRM>(); }

void TeModulCRM::bDodajClick()
{
    RequireAddRight(CrmList());
    auto entry = std::make_unique<TCRM>();
    // The plain pointer is taken before the move empties entry. It is used only when EditAndAdd
    // returns true, as the new entry may not exist any more after a refused edit.
    TCRM *raw = entry.get();
    if (EditAndAdd(*CrmList(), std::move(entry)))
        SetCurrentCrmEntry(raw);
    RefreshList();
}

void TeModulCRM::bZmienClick()
{
    TCRM *e = SelectedEntry();
    RequireRight(CrmList(), TRight::Edit);
    // The list is marked as modified only when the edit is accepted; the grid is refreshed either
    // way.
    if (e->Edytuj())
        CrmList()->MarkModified();
    RefreshList();
}

void TeModulCRM::bSklonujClick()
{
    // The source is picked before the refresh, while the grid still shows the row meant. As in
    // bDodajClick, the copy becomes current only if it was really added.
    TCRM *source = SelectedEntry();
    RequireAddRight(CrmList());
    auto entry = std::make_unique<TCRM>();
    TCRM *raw = entry.get();
    if (CopyEditAndAdd(*CrmList(), std::move(entry), source))
        SetCurrentCrmEntry(raw);
    RefreshList();
}

void TeModulCRM::Usurat1Click()
{
    TCRM *e = SelectedEntry();
    RequireRight(CrmList(), TRight::Delete);
    // After a removal the module's current entry is cleared, so that CollectItems has no removed
    // entry to set as current in the list again.
    if (ConfirmAndRemove(*CrmList(), e))
        SetCurrentCrmEntry(nullptr);
    RefreshList();
}

void TeModulCRM::bDrukujWykazClick() { PrintListing(QStringLiteral("CRM")); }

void TeModulCRM::bWyslijMailemClick() { MailGridAsHtml(sg, QStringLiteral("Raport CRM"), belka->GetPeriodText()); }

void TeModulCRM::bDossierClick() { DocumentsServices().ShowContractorDossier(SelectedEntry()->Dane); }

void TeModulCRM::bDrukujPismoClick() { PrintCrmLetter(SelectedEntry()); }

void TeModulCRM::Wprowadtrepismazpliku1Click()
{
    TCRM *e = SelectedEntry();
    // The old text has two uses: it is shown in the question, and it is put back if the edit is
    // given up. An entry with no text yet is not asked about.
    const QString old = e->Content();
    if (!old.isEmpty() &&
        !UiHooks().MessageDialog(QString::fromUtf16(u"Czy zastąpić dotychczasową treść pisma?\r\n") + old))
        return;
    const QString file = UiHooks().AskOpenFileName(QStringLiteral("Tresc pisma"),
                                                   ProgramFolder() + QStringLiteral("pismo.txt"),
                                                   QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    if (file.isEmpty())
        return;
    QString text;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(in.readAll());
    // The loaded text is set before Edytuj, so that the edit starts from it. When Edytuj returns
    // false, the entry gets its former text back.
    e->SetContent(text);
    if (!e->Edytuj())
        e->SetContent(old);
    CrmList()->MarkModified();
    RefreshList();
}

void TeModulCRM::bDrukujNalepkiClick()
{
    // The listing is made again first, so the labels follow the filter boxes as they stand now and
    // not as they were at the last refresh.
    RefreshList();
    if (m_items.isEmpty())
        RaiseError(QString::fromUtf16(u"Nie ma żadnych wpisów na liście!"));
    // The parties a slice at a time while the window answers; the form only
    // once they are all there.
    QList<TDane> parties;
    // Takes one party for each entry listed, so a client with three entries is passed on three
    // times. The window answers between the slices, which is why the check that the listing is
    // still alive goes along: the step reads m_items by index and the entries through their
    // pointers.
    ForEachInSteps(
        m_items.size(), QStringLiteral(u"Przygotowuję nalepki adresowe"),
        [&](qsizetype i) {
            if (const auto *e = dynamic_cast<const TCRM *>(m_items[i].Object))
                parties << e->Dane;
        },
        [this] { return ListingAlive(); });
    AppServices().ShowAddressLabelsFor(parties);
}

void TeModulCRM::EksportdoTerminarza1Click() { ExportCrmToScheduler(SelectedEntry()); }

void TeModulCRM::Drukujwpis1Click() { SelectedEntry()->Drukuj(); }

void TeModulCRM::sgClick()
{
    ExpandCurrentGridRow(sg);
    // A click on a row with no entry behind it leaves the current entry as it was. Otherwise the
    // module's entry and the list's are set together, so that they don't part.
    if (auto *e = dynamic_cast<TCRM *>(GridSelectedObject(sg))) {
        SetCurrentCrmEntry(e);
        CrmList()->SetCurrent(e);
    }
}

void TeModulCRM::sgAnchorClick(int col, const QString &address)
{
    // The client column has links too, the mail ones from FormatRow, and those are not handled
    // here.
    if (col != 6)
        return;
    // The link names the invoice the purchase was made on.
    auto *invoice = dynamic_cast<TCustomFaktura *>(FindDocumentByNumber(InvoicesList(), address, true));
    // The cast makes a document of another kind count as not found, just like a number missing
    // from the invoices list. The error names the number from the link.
    if (!invoice)
        RaiseError(QString::fromUtf16(u"Nie znalazłem dokumentu o numerze ") + address + QStringLiteral("."));
    invoice->PrintDuplicate();
}

void RegisterCrmModule() { RegisterModuleForm(208, FormClassOf<TeModulCRM>()); }
