/*
 * Shows bank transfers in a filtered grid with a details panel below, once for the working list
 * and once for the archive. TePrzelewyLista does the common work: a changed filter leads to
 * RefreshList, CollectItems gathers the matching transfers through m_work, and FormatRow writes
 * their cells. The two derived modules supply the list and the recipient's cell through List and
 * RecipientCell, and add their own commands. In the working module, buttons and context menu share
 * one command table and find an entry by its item name. Moves between list and archive, single or
 * in bulk, all pass through MoveSaved.
 */
#include "payments/ModulPrzelewy.h"

#include "core/DateTimeFormat.h"
#include "core/Dates.h"
#include "core/ErrorRoutines.h"
#include "core/FileHelpers.h"
#include "core/RelativeDates.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "payments/PaymentsParts.h"
#include "app/ListModuleMenu.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "payments/BankExport.h"
#include "payments/BazaBankow.h"
#include "payments/DefBanki.h"
#include "payments/Przelewy.h"
#include "platform/ProgramFolder.h"
#include "app/GridExport.h"
#include "net/BackupArchives.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/NewDocRegistry.h"
#include "app/Permissions.h"
#include "app/StartPageServices.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/InputBoxes.h"
#include "ui/SlotGuard.h"
#include "ui/VqxBelkaFiltrujaca.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStringBuilder>

namespace {

// New-document entries the payments module opens.
enum : int {
    // The values are handed to OpenNewDocument, so they must agree with the entry numbers it
    // knows.
    EntryQuickTransfer = 16,
    EntryQuickTax = 17,
    EntryPostalOrder = 31,
    EntryTransfer = 32,
    EntryTax = 33,
    EntryZus = 34,
    EntryCollective = 55,
};

QString Esc(const QString &text) { return EscapeMarkup(text); }

// A title in one cell line: escaped, its line breaks made blanks.
QString TitleLine(const QString &title)
{
    QString t = title;
    // The pair goes first so that it becomes one blank: a title of two lines joined by CR LF would
    // get two blanks if the single characters were replaced before it. Escaping comes last, on the
    // finished line.
    t.replace(kCrLfText, QStringLiteral(" "));
    t.replace(u'\n', u' ');
    t.replace(u'\r', u' ');
    return Esc(t);
}

QRadioButton *AddRadio(QWidget *panel, QButtonGroup *group, const char *name, const QString &caption, bool checked)
{
    auto *rb = new QRadioButton(caption, panel);
    rb->setObjectName(QString::fromLatin1(name));
    // Set before the constructor connects the group's signal, so choosing the default does not
    // start a refresh.
    rb->setChecked(checked);
    group->addButton(rb);
    SetAlign(rb, alLeft);
    return rb;
}

// The cast works on a pointer, so another kind of transfer gives null, and thus false, instead of
// an exception.
bool IsZus(const TCustomPrzelew &p) { return dynamic_cast<const TPrzelewZUS *>(&p); }

// The amount as the footer counts it: a return payment subtracts.
Money Counted(const TCustomPrzelew &p) { return p.ReturnPayment() ? -p.Amount() : p.Amount(); }

} // namespace

// ---------------------------------------------------------------------------

TePrzelewyLista::TePrzelewyLista(QWidget *parent) : TeModulListy(parent), m_work(tVqxList::CreateWorkList())
{
    // One handler shared by the three text filters; the radio buttons and check boxes are
    // connected separately below.
    const auto refresh = [this] { RefreshList(); };
    auto *texts = new TvqxPanel(pFiltr, alTop);
    eTYtulem = AddFilterEdit(texts, "eTYtulem", QStringLiteral("tytułem"), refresh);
    eWystawca = AddFilterEdit(texts, "eWystawca", QStringLiteral("zleceniodawca"), refresh);
    eOdbiorca = AddFilterEdit(texts, "eOdbiorca", QStringLiteral("odbiorca"), refresh);
    cbWstecz = AddFilterBox(texts, "cbWstecz", QStringLiteral("od najnowszych"), false);
    cbDaneWystawcy = AddFilterBox(texts, "cbDaneWystawcy", QStringLiteral("zleceniodawca"), false);
    texts->setFixedHeight(eTYtulem->sizeHint().height() + 4);

    // Kinds and states have a button group each, so one choice of kind combines with one choice of
    // state.
    auto *kinds = new TvqxPanel(pFiltr, alTop);
    auto *kindGroup = new QButtonGroup(kinds);
    rbWszystkiePrzelewy = AddRadio(kinds, kindGroup, "rbWszystkiePrzelewy", QStringLiteral("wszystkie rodzaje"), true);
    rbZwykle = AddRadio(kinds, kindGroup, "rbZwykle", QStringLiteral("zwykłe"), false);
    rbPodatkowe = AddRadio(kinds, kindGroup, "rbPodatkowe", QStringLiteral("podatkowe"), false);
    rbZUS = AddRadio(kinds, kindGroup, "rbZUS", QStringLiteral("ZUS"), false);
    rbLokatorskie = AddRadio(kinds, kindGroup, "rbLokatorskie", QStringLiteral("lokatorskie"), false);
    // The states on a row of their own: beside the kinds they ran past the
    // module's right edge.
    auto *states = new TvqxPanel(pFiltr, alTop);
    auto *stateGroup = new QButtonGroup(states);
    rbWszystkie = AddRadio(states, stateGroup, "rbWszystkie", QStringLiteral("wszystkie"), true);
    rbPotwierdzone = AddRadio(states, stateGroup, "rbPotwierdzone", QStringLiteral("potwierdzone"), false);
    rbWydrukowane = AddRadio(states, stateGroup, "rbWydrukowane", QStringLiteral("wydrukowane"), false);
    rbPlanowane = AddRadio(states, stateGroup, "rbPlanowane", QStringLiteral("planowane"), false);
    kinds->setFixedHeight(rbZwykle->sizeHint().height() + 4);
    states->setFixedHeight(kinds->height());
    // The panel's height is fixed, so a further row of filters has to be added to this sum or it
    // gets no room.
    pFiltr->setFixedHeight(28 + texts->height() + kinds->height() + states->height() + 6);
    for (QButtonGroup *group : {kindGroup, stateGroup})
        connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *, bool on) {
            // A change of choice fires twice, once for the button going off and once for the one
            // going on; only the second refreshes, so the list is filled once.
            if (on)
                GuardedCall([this] { RefreshList(); });
        });
    for (QCheckBox *box : {cbWstecz, cbDaneWystawcy})
        connect(box, &QCheckBox::toggled, this, [this] { GuardedCall([this] { RefreshList(); }); });

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);

    pSzczegoly = new TvqxPanel(this, alBottom);
    pSzczegoly->setObjectName(QStringLiteral("pSzczegoly"));
    auto *host = new QWidget(pSzczegoly);
    SetAlign(host, alClient);
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    int row = 0, column = 0;
    // The recipient's block takes three rows beside the account, the bank
    // and the date.
    const auto add = [&](const char *name, const QString &caption, int rows = 1) {
        auto *title = new QLabel(caption, host);
        title->setStyleSheet(QStringLiteral("color: #606060"));
        grid->addWidget(title, row, column, Qt::AlignTop);
        auto *value = new TvqxClickableLabel(host);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(220);
        grid->addWidget(value, row, column + 1, rows, 1, Qt::AlignTop);
        row += rows;
        return value;
    };
    lbOdbiorca = add("lbOdbiorca", QStringLiteral("Odbiorca:"), 3);
    lbTytulem = add("lbTytulem", QStringLiteral("Tytułem:"));
    // The lambda holds row and column by reference, so resetting them starts the second pair of
    // columns. The recipient took rows 0 to 2 and the title row 3; account, bank, date and amount
    // now take rows 0 to 3, which puts the amount level with the title.
    row = 0;
    column = 2;
    lbKonto = add("lbKonto", QStringLiteral("Konto:"));
    lbBank = add("lbBank", QStringLiteral("Bank:"));
    lbData = add("lbData", QStringLiteral("Data:"));
    lbKwota = add("lbKwota", QStringLiteral("Kwota:"));
    // Columns 1 and 3 hold the values and share the spare width equally; the captions in 0 and 2
    // keep their own size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    pSzczegoly->setFixedHeight(96);
    sg->raise();

    SetTitles({QStringLiteral("Lp"), QStringLiteral("Rodzaj"), QString(), QStringLiteral("Zleceniodawca"),
               QStringLiteral("Odbiorca i tytuł"), QStringLiteral("Data"), QStringLiteral("Kwota")});
    // Three lines match the working list's recipient cell of name, account and title. The archive
    // sets its own count after this constructor has run.
    SetGridRowLines(sg, 3);
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the grid's own coordinates, while a menu opens at a screen
    // position, hence the mapping.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(sg->mapToGlobal(at)); });
}

TePrzelewyLista::~TePrzelewyLista() = default;

void TePrzelewyLista::AddButton(const char *name, const QString &caption, TVqxGlyphType glyph,
                                std::function<void()> click)
{
    AddCommandLabel(pPrzyciski, name, caption, glyph, std::move(click));
}

QString TePrzelewyLista::SelectionError() const { return QStringLiteral("Wybierz jakiś przelew!"); }

// Callers use the result without a null test, so they rely on SelectedAs not returning when
// nothing is chosen.
TCustomPrzelew *TePrzelewyLista::SelectedPrzelew() { return SelectedAs<TCustomPrzelew>(); }

void TePrzelewyLista::CollectItems(TStringsWithObjects &strings)
{
    tVqxList *list = List();
    // A transfer made since the last fill is the row to select.
    TCustomPrzelew *last = LastPrzelew();
    // Acts once for each new transfer: m_lastSeen stops later refreshes from pulling the selection
    // back to it after the user has moved on. The IndexOf test is needed because both modules run
    // this code, and the newest transfer may not be in this module's list.
    if (last && last != m_lastSeen && list && list->IndexOf(last) >= 0)
        list->SetCurrent(last);
    // Stored even when the transfer was not found in this list. The pointer is only compared, so
    // it does no harm here if the object is gone later.
    m_lastSeen = last;

    TPrzelewyFilter f;
    // The two "all" buttons are not read: while one of them is checked, every flag of its group is
    // false and that group filters nothing.
    f.PlannedOnly = rbPlanowane->isChecked();
    f.ConfirmedOnly = rbPotwierdzone->isChecked();
    f.PrintedOnly = rbWydrukowane->isChecked();
    const TOkres period = belka->GetRange();
    f.DateFrom = period.Start;
    f.DateTo = period.End;
    f.OrdinaryOnly = rbZwykle->isChecked();
    f.TaxOnly = rbPodatkowe->isChecked();
    f.ZusOnly = rbZUS->isChecked();
    f.TenantOnly = rbLokatorskie->isChecked();
    f.TitleText = eTYtulem->text();
    f.PayerText = eWystawca->text();
    f.RecipientText = eOdbiorca->text();
    f.Backwards = cbWstecz->isChecked();
    FilterPrzelewy(list, m_work.get(), f);

    // FormatRow takes its date texts from m_dates, so it has to be started before the rows
    // collected here are formatted.
    m_dates.Start();
    const qsizetype n = m_work->RawCount();
    strings.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        if (auto *p = dynamic_cast<TCustomPrzelew *>(m_work->RawItem(i)))
            strings.append({QString(), p});
}

// Column 3, the payer, is filled for each row in any case and only shown or hidden here. Ticking
// the box refreshes the list, which leads back to this method.
void TePrzelewyLista::AfterFill() { ShowGridColumn(cbDaneWystawcy->isChecked(), sg, 3); }

void TePrzelewyLista::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *p = dynamic_cast<TCustomPrzelew *>(object);
    if (!p)
        return;
    row.SetCell(1, p->GetIconHtml() % u"<br>" % Esc(p->GetRodzajText()));
    row.SetCell(2, p->Confirmed() ? QStringLiteral("OK") : QString());
    row.SetCell(3, Esc(p->Zleceniodawca.ID) % u"<br>" % Esc(p->Zleceniodawca.Konto));
    // A ZUS transfer shows just the fixed word; for the others the derived module decides how many
    // lines the cell has.
    row.SetCell(4, IsZus(*p) ? QStringLiteral("ZUS") : RecipientCell(*p));
    if (p->Planned())
        row.SetCell(5, kCellRight % m_dates.Due(p->DocDate()) % u"<br>PLAN");
    else
        row.SetCell(5, kCellRight % u"<b>" % m_dates.Short(p->DocDate()) % u"</b>");
    row.SetCell(6, kCellRight % u"<b>" % MoneyToText(p->Amount()) % u"</b>");
    // The cell above shows the plain amount, while the footer takes the sign into account. A
    // transfer of 100 and a return payment of 30 appear as 100 and 30, and the footer shows 70.
    sums[6] += Counted(*p);
}

void TePrzelewyLista::sgClick()
{
    // A click can land where there is no transfer, so this asks the grid directly and leaves
    // quietly, unlike the commands, which go through SelectedPrzelew.
    auto *p = dynamic_cast<TCustomPrzelew *>(GridSelectedObject(sg));
    if (!p)
        return;
    ExpandCurrentGridRow(sg);
    // The list remembers the clicked transfer as its current one.
    if (tVqxList *list = List())
        list->SetCurrent(p);
    lbOdbiorca->SetCaption(IsZus(*p) ? QStringLiteral("ZUS") : DaneShortHtml(p->Odbiorca));
    lbKonto->SetCaption(Esc(FormatAccountNumber(p->Odbiorca.Konto)));
    ShowBankOnLabel(lbBank, p->Odbiorca.Konto, false);
    // The date and the amount follow the transfer's print settings here: one that is not to be
    // printed appears as a dash, although the grid row still shows it.
    lbData->SetCaption(p->PrintDate() ? FormatDateFull(p->DocDate()) : QStringLiteral("-"));
    const TVqxGlyphType glyph = IsZus(*p)                                          ? b_Przelew_ZUS
                                : dynamic_cast<const TPrzelewPodatki *>(p) != nullptr ? b_Przelew_Podatki
                                                                                       : b_Przelew;
    lbKwota->SetTextAndGlyph(p->PrintAmount() ? AmountWithStars(p->Amount()) : QStringLiteral("-"), glyph);
    lbTytulem->SetCaption(TitleLine(p->Title()));
}

void TePrzelewyLista::DrukujPonownieClick()
{
    // Serves both modules: List is virtual, so the right is checked on the list that the transfer
    // is shown from.
    TCustomPrzelew *p = SelectedPrzelew();
    RequireRight(List(), TRight::Edit);
    p->Drukuj();
    // The question is put only when LastPrinted is set and the transfer is still planned.
    // Answering no leaves it planned.
    if (p->LastPrinted && p->Planned() &&
        UiHooks().MessageDialog(QStringLiteral("Czy oznaczyć ten przelew jako wykonany?")))
        p->SetPlanned(false);
    p->Changed();
    RefreshList();
}

void TePrzelewyLista::UsunClick()
{
    TCustomPrzelew *p = SelectedPrzelew();
    RequireRight(List(), TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral("Czy usunąć ten przelew?") % kCrLfText % p->OpisHtmlDoListy()))
        return;
    // Remove takes the transfer out of the list and gives it back, and RetireObject takes it over.
    // The grid still refers to it until the refresh that follows.
    RetireObject(List()->Remove(p));
    RefreshList();
}

void TePrzelewyLista::ZapiszDoPlikuClick()
{
    const QString fileName = AskSaveFileName(QStringLiteral("Zapisz jako"), ProgramFolder() + QStringLiteral("przelewy.txt"),
                                             QStringLiteral("Pliki tekstowe TXT|*.txt|Inne pliki|*.*"));
    // The rows a slice at a time, the file written whole after the last.
    SaveGridAsTxt(*sg, fileName);
}

void TePrzelewyLista::DrukujWykazClick(bool landscape)
{
    PrintGrid(sg, QStringLiteral("Wykaz przelewów"), belka->GetPeriodText(), landscape);
}

// Used in both directions. A move takes from one list and adds to the other, so it needs the
// Delete right on the first and the Add right on the second, both checked before the question is
// shown.
void TePrzelewyLista::MoveSelectedAsking(const QString &question, tVqxList *from, tVqxList *to)
{
    TCustomPrzelew *p = SelectedPrzelew();
    RequireRight(from, TRight::Delete);
    RequireRight(to, TRight::Add);
    if (!UiHooks().MessageDialog(question % kCrLfText % p->OpisHtmlDoListy()))
        return;
    MoveSaved({p}, from, to);
    RefreshList();
}

// Serves one transfer as well as many. A move that could not be saved becomes a raised error
// naming the target list, so whatever a caller does afterwards, such as refreshing or reporting,
// happens only after success.
void TePrzelewyLista::MoveSaved(const QList<TCustomPrzelew *> &moving, tVqxList *from, tVqxList *to)
{
    // The shown module keeps its list locked.
    if (!MoveItemsAndHoldAgain(QList<TVqxPersistent *>(moving.begin(), moving.end()), from, to, List()))
        RaiseError(QStringLiteral("Nie udało się zapisać ") +
                   (to == ArchiwumPrzelewowList() ? QStringLiteral("archiwum przelewów") : QStringLiteral("listy przelewów")) +
                   QStringLiteral("; nic nie zostało przeniesione."));
}

// ---------------------------------------------------------------------------

namespace {

using TCommands = std::vector<TModuleCommandGroup<TeModulPrzelewy>>;

const TCommands &Commands()
{
    using M = TeModulPrzelewy;
    // Built once, on the first call, and shared by every instance of the module; that is why the
    // actions capture nothing and get the module as an argument. Each entry holds an item name, a
    // caption and an action. The names are also the keys the constructor's buttons use, so
    // renaming one means changing both places.
    static const TCommands commands = {
        {u"Nowy",
         {{"Nowyprzelew1", u"Nowy przelew", [](M &m) { m.NowyDokument(EntryTransfer); }},
          {"Nowyprzelewpodatkowy1", u"Nowy przelew podatkowy", [](M &m) { m.NowyDokument(EntryTax); }},
          {"NowyprzelewZUS1", u"Nowy przelew do ZUS", [](M &m) { m.NowyDokument(EntryZus); }},
          {"Szybkiprzelew1", u"Szybki przelew", [](M &m) { m.SzybkiPrzelewClick(); }},
          {"Szybkiprzelewpodatkowy1", u"Szybki przelew podatkowy", [](M &m) { m.NowyDokument(EntryQuickTax); }},
          {"Przekazpocztowy1", u"Przekaz pocztowy", [](M &m) { m.NowyDokument(EntryPostalOrder); }},
          {"Zbiorowka1", u"Zbiorcze polecenie przelewu…", [](M &m) { m.bZbiorowkaClick(); }},
          {"ImportzDbf1", u"Importuj odbiorców z tabeli dBase…", [](M &m) { m.ImportDbfClick(); }}}},
        {u"Przelew",
         {{"Edytuj1", u"Popraw przelew", [](M &m) { m.bEdytujClick(); }},
          {"Edytujzleceniodawce1", u"Popraw dane zleceniodawcy", [](M &m) { m.bEdytujWystawceClick(); }},
          {"Edytujodbiorce1", u"Popraw dane odbiorcy", [](M &m) { m.bEdytujOdbiorceClick(true); }},
          {"Duplikuj1", u"Duplikuj przelew", [](M &m) { m.bDuplikujClick(); }},
          {"Potwierdz1", u"Oznacz jako potwierdzony", [](M &m) { m.PotwierdzClick(); }},
          {"Drukujponownie1", u"Drukuj ponownie", [](M &m) { m.DrukujPonownieClick(); }},
          {"Usun1", u"Usuń przelew", [](M &m) { m.UsunClick(); }}}},
        {u"Pliki bankowe",
         {{"DopiszVideotel1", u"Dopisz przelew do pliku Videotel…", [](M &m) { m.ExportVideotelClick(); }},
          {"DopiszElixir1", u"Dopisz przelew do pliku Elixir-O…", [](M &m) { m.ExportElixirClick(); }},
          {"WszystkieVideotel1", u"Wszystkie widoczne przelewy do pliku Videotel…",
           [](M &m) { m.ExportVideotelAllClick(); }}}},
        {u"Archiwum",
         {{"Przeniesdoarchiwum1", u"Przenieś przelew do archiwum", [](M &m) { m.PrzeniesDoArchiwumClick(); }},
          {"Przeniesstarsze1", u"Przenieś starsze przelewy do archiwum…", [](M &m) { m.PrzeniesStarszeClick(); }},
          {"Pokazarchiwum1", u"Pokaż archiwum przelewów", [](M &m) { m.PokazArchiwumClick(); }}}},
        {u"Wykaz",
         {{"Wykazpionowo1", u"Drukuj wykaz (pionowo)", [](M &m) { m.DrukujWykazClick(false); }},
          {"Wykazpoziomo1", u"Drukuj wykaz (poziomo)", [](M &m) { m.DrukujWykazClick(true); }},
          {"Zapiszdoplikutekstowego1", u"Zapisz do pliku tekstowego", [](M &m) { m.ExportToTxt(); }},
          {"ZapiszdoplikuHTM1", u"Zapisz do pliku HTM", [](M &m) { m.ExportToHtml(); }},
          {"Zapiszdopliku1", u"Zapisz do pliku (tabulatory)", [](M &m) { m.ZapiszDoPlikuClick(); }}}},
    };
    return commands;
}

} // namespace

TeModulPrzelewy::TeModulPrzelewy(QWidget *parent) : TePrzelewyLista(parent)
{
    setObjectName(QStringLiteral("TeModulPrzelewy"));
    setWindowTitle(QStringLiteral("Przelewy"));
    // Turns an item name into a click handler. Only the pointer to the text is kept, so the
    // argument must be a string literal or something else that outlives the button.
    const auto run = [this](const char *item) { return [this, item] { Command(QString::fromLatin1(item)); }; };
    AddButton("bNowyPrzelew", QStringLiteral("Nowy przelew"), b_Przelew, run("Nowyprzelew1"));
    SetNewDocumentCommand(run("Nowyprzelew1"));
    AddButton("bNowyPrzelewPodatki", QStringLiteral("Przelew podatkowy"), b_Przelew_Podatki,
              run("Nowyprzelewpodatkowy1"));
    AddButton("bNowyPrzelewZUS", QStringLiteral("Przelew do ZUS"), b_Przelew_ZUS, run("NowyprzelewZUS1"));
    AddButton("bSzybkiPrzelew", QStringLiteral("Szybki przelew"), b_Przelew, run("Szybkiprzelew1"));
    AddButton("bPrzekazPocztowy", QStringLiteral("Przekaz pocztowy"), b_Koperta, run("Przekazpocztowy1"));
    AddButton("bEdytuj", QStringLiteral("Popraw"), b_Zmien, run("Edytuj1"));
    // Not taken from the table, because the button and the menu item differ: the button passes
    // false and refuses a ZUS transfer, while Edytujodbiorce1 passes true and lets it be edited.
    AddButton("bEdytujOdbiorce", QStringLiteral("Dane odbiorcy"), b_Ludzik2, [this] { bEdytujOdbiorceClick(false); });
    AddButton("bDuplikuj", QStringLiteral("Duplikuj"), b_Copy, run("Duplikuj1"));
    AddButton("bDrukujPonownie", QStringLiteral("Drukuj ponownie"), b_Drukuj, run("Drukujponownie1"));
    AddButton("bUsun", QStringLiteral("Usuń"), b_Usun, run("Usun1"));
    AddButton("bZbiorowka", QStringLiteral("Zbiorówka"), b_Raport, run("Zbiorowka1"));
    AddButton("bElixir", QStringLiteral("Do pliku Elixir-O"), b_Zapisz, run("DopiszElixir1"));
    AddButton("bVideotel", QStringLiteral("Do pliku Videotel"), b_Zapisz, run("DopiszVideotel1"));
    AddButton("bZapiszDoPliku", QStringLiteral("Zapisz do pliku"), b_Tekst, run("Zapiszdopliku1"));
    AddButton("bDrukujWykaz", QStringLiteral("Wykaz przelewów"), b_Drukuj_Wykaz, run("Wykazpionowo1"));
    // The menu is filled from the same table, so a new command there appears in it without further
    // code; a button has to be added above by hand.
    AddModuleCommands(PopupMenu1, Commands(), this);
}

void TeModulPrzelewy::Command(const QString &itemName) { RunModuleCommand(Commands(), *this, itemName); }

tVqxList *TeModulPrzelewy::List() const { return PrzelewyList(); }

// Gives three lines: name, account and title. The stored texts are escaped one by one, so only the
// tags written here act as markup, and TitleLine keeps a title with line breaks from adding lines.
QString TeModulPrzelewy::RecipientCell(const TCustomPrzelew &p) const
{
    return u"<b>" % Esc(DaneDisplayName(p.Odbiorca)) % u"</b><br>" % Esc(FormatAccountNumber(p.Odbiorca.Konto)) %
           u"<br>" % TitleLine(p.Title());
}

void TeModulPrzelewy::NowyDokument(int entry)
{
    RequireAddRight(PrzelewyList());
    OpenNewDocument(entry);
    // If a transfer was made, CollectItems sees it as the new last one during this refresh and
    // makes it the current row.
    RefreshList();
}

void TeModulPrzelewy::SzybkiPrzelewClick()
{
    RequireAddRight(PrzelewyList());
    ToolbarServices().QuickTransfer();
    RefreshList();
}

void TeModulPrzelewy::bEdytujClick()
{
    TCustomPrzelew *p = SelectedPrzelew();
    RequireRight(PrzelewyList(), TRight::Edit);
    p->Edytuj();
    RefreshList();
}

void TeModulPrzelewy::bEdytujWystawceClick()
{
    TCustomPrzelew *p = SelectedPrzelew();
    RequireRight(PrzelewyList(), TRight::Edit);
    // The transfer is marked as changed only when the dialog returns true, so a cancelled edit
    // leaves no mark.
    if (Services().EditDane(p->Zleceniodawca))
        p->Changed();
    RefreshList();
}

void TeModulPrzelewy::bEdytujOdbiorceClick(bool anyKind)
{
    TCustomPrzelew *p = SelectedPrzelew();
    // Checked before the right, so the user learns that this kind cannot be edited here whatever
    // their rights are.
    if (!anyKind && IsZus(*p))
        RaiseError(QStringLiteral("Nie można edytować danych ZUS!"));
    RequireRight(PrzelewyList(), TRight::Edit);
    if (Services().EditDane(p->Odbiorca))
        p->Changed();
    RefreshList();
}

void TeModulPrzelewy::bDuplikujClick()
{
    TCustomPrzelew *p = SelectedPrzelew();
    const TVqxClass &cls = p->ClassType();
    // Compares the exact class and not the family: an object of a class derived from one of these
    // three is refused as well, since the copy is created from the class descriptor.
    if (&cls != &TPrzelew::Class && &cls != &TPrzelewPodatki::Class && &cls != &TPrzelewZUS::Class)
        RaiseError(QStringLiteral("Tego typu przelewu nie mogę duplikować!"));
    RequireRight(PrzelewyList(), TRight::Add);
    // Owned by the smart pointer while it is being filled, so an exception in the copying or the
    // setters frees it.
    std::unique_ptr<TCustomPrzelew> copy(dynamic_cast<TCustomPrzelew *>(cls.CreateBlank()));
    copy->CopyDataFrom(p);
    // The copy is a payment still to make: nothing of it was confirmed,
    // gathered on a collective order or printed.
    copy->SetOnCollectiveOrder(false);
    copy->SetConfirmed(false);
    copy->SetPlanned(true);
    // Ownership passes to the list here. The plain pointer is kept because the copy is still
    // needed to make it the current row.
    TCustomPrzelew *added = copy.release();
    PrzelewyList()->Add(added);
    PrzelewyList()->SetCurrent(added);
    RefreshList();
}

void TeModulPrzelewy::PotwierdzClick()
{
    TCustomPrzelew *p = SelectedPrzelew();
    // A second confirmation is refused before the rights are looked at, and the transfer is not
    // marked as changed again.
    if (p->Confirmed())
        RaiseError(QStringLiteral("Ten przelew już jest potwierdzony!"));
    RequireRight(PrzelewyList(), TRight::Edit);
    p->SetConfirmed(true);
    p->Changed();
    RefreshList();
}

void TeModulPrzelewy::ExportVideotelClick() { ExportPrzelewVideotel(SelectedPrzelew()); }

void TeModulPrzelewy::ExportElixirClick() { ExportPrzelewElixir(SelectedPrzelew()); }

void TeModulPrzelewy::ExportVideotelAllClick()
{
    // Refreshed first, so that the export takes the rows matching the filters as they stand now.
    RefreshList();
    // The export is told one single kind, so a list of mixed kinds is turned away.
    if (rbWszystkiePrzelewy->isChecked())
        RaiseError(QStringLiteral("Wybierz konkretny rodzaj przelewu do eksportu!"));
    // With "all kinds" ruled out above, the last branch can only mean that the ordinary kind is
    // chosen.
    const TVideotelKind kind = rbPodatkowe->isChecked() ? TVideotelKind::Tax
                               : rbZUS->isChecked()     ? TVideotelKind::Zus
                               : rbLokatorskie->isChecked() ? TVideotelKind::Tenant
                                                            : TVideotelKind::Ordinary;
    ExportPrzelewyVideotel(Shown(), kind);
}

void TeModulPrzelewy::bZbiorowkaClick()
{
    OpenNewDocument(EntryCollective);
    RefreshList();
}

void TeModulPrzelewy::ImportDbfClick()
{
    PaymentsServices().ShowImportPrzelewowzDbf();
    RefreshList();
}

void TeModulPrzelewy::PrzeniesDoArchiwumClick()
{
    MoveSelectedAsking(QStringLiteral("%Czy przenieść ten przelew do archium?"), PrzelewyList(),
                       ArchiwumPrzelewowList());
}

QString PrzelewyMoveReport(qsizetype moved)
{
    const QString head = moved == 0
                             ? QStringLiteral("Nie przeniosłem żadnych przelewów.")
                             : QStringLiteral("Operacja wykonana pomyślnie, przeniosłem do archiwum %1 przelewów.").arg(moved);
    // Both counts are read when the text is built, so this has to be called after the move. With
    // 10 on the list and 20 in the archive, moving 4 gives 24 in the archive and 6 left.
    return head % kCrLfText %
           QStringLiteral("W archiwum masz teraz %1 przelewów, a na liście przelewów zostało %2 pozycji.")
               .arg(ArchiwumPrzelewowList()->Count())
               .arg(PrzelewyList()->Count());
}

// Asks for a date, confirms, makes a backup, picks the matching transfers and moves them in one
// go. Up to the locking nothing has been touched, so leaving at any earlier step needs no
// clean-up.
void TeModulPrzelewy::PrzeniesStarszeClick()
{
    tVqxList *from = PrzelewyList(), *to = ArchiwumPrzelewowList();
    RequireRight(from, TRight::Delete);
    RequireRight(to, TRight::Add);
    // The last day of the month two months back.
    const QDate today = DateOf(Today());
    // This is the first day of the previous month; one day less gives the date offered. On 15 May
    // it is 1 April, so 31 March is offered; in January it is 1 December, so 30 November.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    TvqxInputBoxResult r;
    // The arguments are positional, and unused fields are passed empty. Two are read back: the
    // date as r.Data and the tick box as r.Bool1.
    InputBoxMulti(QStringLiteral("Jakie przelewy przenieść?"), QString(), QString(), QString(), QString(), QString(),
                  QString(), QStringLiteral("Przelewy starsze niż"), DateValue(first.addDays(-1)), QString(), Money(),
                  QStringLiteral("Tylko potwierdzone"), false, QString(), false, QString(), false, r);
    if (!r.OK)
        return;
    const TDateTime limit = r.Data;
    const bool confirmedOnly = r.Bool1;
    if (!UiHooks().MessageDialog(
            QStringLiteral("Czy przenieść do archiwum przelewy z datą do ") % FormatDateShort(limit) %
                QStringLiteral(u" włącznie (") % RelativeDateText(limit) % QStringLiteral(")?") % kCrLfText %
            QStringLiteral("Operacja pozwoli zaoszczędzić miejsce i przyspieszy pracę programu. "
                           "Archiwalnych przelewów nie można edytować, ale będziesz mógł wydrukować "
                           "duplikaty i zobaczyć podsumowania.") %
            kCrLfText % QStringLiteral("Czy kontynuować?")))
        return;
    // A backup first; one that failed (and none made today) stops the move.
    if (!MakeBackup(true, true, false, false, true) && LastBackupDate() != int(Today()))
        RaiseUserAbort();
    // Both lists are locked before the picking starts, so each way out below has to settle the
    // archive's lock.
    to->Relock();
    from->Relock();
    // Picked a slice at a time; nothing is moved before the last, and a
    // stop lets the archive go untouched.
    QList<TCustomPrzelew *> moving;
    try {
        // The transfers are only gathered here: removing them during the walk would shift the
        // positions it counts by.
        ForListEntriesInSteps(*from, QStringLiteral(u"Wybieram przelewy"), [&](qsizetype i) {
            // The limit day itself is included, as the question said. With 31 March, a transfer
            // dated that day goes and one dated 1 April stays; with the box ticked, unconfirmed
            // ones stay whatever their date.
            if (auto *p = dynamic_cast<TCustomPrzelew *>(from->RawItem(i)))
                if (p->DocDate() <= limit && (!confirmedOnly || p->Confirmed()))
                    moving.append(p);
        });
    } catch (...) {
        // Only the archive is released: the working list is the one this module shows, and it
        // stays locked while shown. The exception then goes on, so neither the move nor the report
        // is reached.
        to->Unlock();
        throw;
    }
    if (!moving.isEmpty())
        MoveSaved(moving, from, to);
    else {
        // With nothing picked MoveSaved is not called, so the archive's lock is given back here
        // and the shown list is held again.
        to->Unlock();
        from->Relock();
    }
    RefreshList();
    // Only the number of picked transfers is used here. With none picked the report still appears
    // and says that nothing was moved.
    UiHooks().MessageDialog(QStringLiteral("%") + PrzelewyMoveReport(moving.size()));
}

// The number must match the one under which RegisterPrzelewyModules registers the archive.
void TeModulPrzelewy::PokazArchiwumClick() { OpenModule(203); }

// ---------------------------------------------------------------------------

TeModulArchiwumPrzelewow::TeModulArchiwumPrzelewow(QWidget *parent) : TePrzelewyLista(parent)
{
    setObjectName(QStringLiteral("TeModulArchiwumPrzelewow"));
    setWindowTitle(QStringLiteral("Archiwum przelewów"));
    // Four lines of the recipient and title in every row.
    SetGridRowLines(sg, 4);
    // The archive has no command table: its buttons and menu items call the methods directly, so a
    // change to one of them has to be made in both places. None of them opens an editor.
    AddButton("bDrukujPonownie", QStringLiteral("Drukuj ponownie"), b_Drukuj, [this] { DrukujPonownieClick(); });
    AddButton("bPrzeniesZPowrotem", QStringLiteral("Przywróć do listy"), b_Wroc, [this] { PrzeniesZPowrotemClick(); });
    AddButton("bUsun", QStringLiteral("Usuń"), b_Usun, [this] { UsunClick(); });
    AddButton("bZapiszDoPliku", QStringLiteral("Zapisz do pliku"), b_Tekst, [this] { ZapiszDoPlikuClick(); });
    AddButton("bDrukujWykaz", QStringLiteral("Wykaz przelewów"), b_Drukuj_Wykaz, [this] { DrukujWykazClick(false); });
    AddCommandItem(PopupMenu1, "Drukujponownie1", QStringLiteral("Drukuj ponownie"), [this] { DrukujPonownieClick(); });
    AddCommandItem(PopupMenu1, "Przeniesdowykazu1", QStringLiteral("Przenieś przelew z powrotem do listy przelewów"),
                   [this] { PrzeniesZPowrotemClick(); });
    AddCommandItem(PopupMenu1, "Usun1", QStringLiteral("Usuń przelew"), [this] { UsunClick(); });
    AddCommandItem(PopupMenu1, "Wykazpionowo1", QStringLiteral("Drukuj wykaz (pionowo)"),
                   [this] { DrukujWykazClick(false); });
    AddCommandItem(PopupMenu1, "Wykazpoziomo1", QStringLiteral("Drukuj wykaz (poziomo)"),
                   [this] { DrukujWykazClick(true); });
    AddCommandItem(PopupMenu1, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(PopupMenu1, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"), [this] { ExportToHtml(); });
    AddCommandItem(PopupMenu1, "Zapiszdopliku1", QStringLiteral("Zapisz do pliku (tabulatory)"),
                   [this] { ZapiszDoPlikuClick(); });
}

tVqxList *TeModulArchiwumPrzelewow::List() const { return ArchiwumPrzelewowList(); }

// Four lines, one more than in the working list: the address stands between the name and the
// account. The line count set in the constructor has to follow any change here.
QString TeModulArchiwumPrzelewow::RecipientCell(const TCustomPrzelew &p) const
{
    return u"<b>" % Esc(DaneDisplayName(p.Odbiorca)) % u"</b><br>" % Esc(DaneAddressLine(p.Odbiorca)) % u"<br>" %
           Esc(FormatAccountNumber(p.Odbiorca.Konto)) % u"<br>" % TitleLine(p.Title());
}

void TeModulArchiwumPrzelewow::PrzeniesZPowrotemClick()
{
    // The lists are swapped compared with PrzeniesDoArchiwumClick, so restoring needs the Delete
    // right on the archive and the Add right on the working list.
    MoveSelectedAsking(QStringLiteral("Czy przenieść ten przelew z powrotem do wykazu faktur?"),
                       ArchiwumPrzelewowList(), PrzelewyList());
}

void RegisterPrzelewyModules()
{
    RegisterModuleForm(227, FormClassOf<TeModulPrzelewy>());
    RegisterModuleForm(203, FormClassOf<TeModulArchiwumPrzelewow>());
}
