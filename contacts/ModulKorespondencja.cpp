/*
 * Builds the journal form over the shared correspondence list: two rows of filters, a column of
 * commands, a popup menu and a grid of two-line cells. A change in a filter runs RefreshList;
 * CollectItems turns the filter controls into one TKorespondencjaFilter and FormatRow writes the
 * cells of a single item and adds its money to the sums. Commands act on the picked item, and
 * those that may change the list refresh the grid afterwards. The pick is shared with the rest of
 * the program through the list's current item, which sgClick sets and CollectItems takes over
 * before filtering.
 */
#include "contacts/ModulKorespondencja.h"
#include "core/ShellOpen.h"

#include "contacts/Korespondencja.h"
#include "contacts/NowaKorespondencja.h"
#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "app/AppServices.h"
#include "documents/DocumentsParts.h"
#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringBuilder>

namespace {

// A two-line cell, the first line bold, each line cut to the width (0: whole)
// before it is escaped.
QString TwoLines(const QString &first, const QString &second, int width = 0)
{
    // The cut is made on plain text and the escaping comes after it, so the width counts the
    // characters the user sees and an entity such as &amp; is not split in the middle.
    const auto cut = [width](const QString &t) {
        QString line = t;
        // A line break inside a text would add a third line to a cell of a two-line row, so breaks
        // become spaces. The pair CR LF goes first: replaced second, it would leave a stray CR
        // before the space.
        if (line.contains(u'\n')) {
            line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            line.replace(u'\n', u' ');
        }
        if (width > 0 && line.size() > width)
            line = TruncateWithEllipsis(width, line);
        // Escaping is needed where the text holds an ampersand or a less-than sign; other texts go
        // through as they are, which spares a call for each cell.
        return line.contains(u'&') || line.contains(u'<') ? EscapeMarkup(line) : line;
    };
    // Each part goes through cut on its own, so the width limits each line and not the cell: with
    // width 32 both lines may have up to that much text. An empty second part still leaves the
    // line break in place.
    return u"<b>" % cut(first) % u"</b><br>" % cut(second);
}

// The last argument is an index into CorrespondenceTextListNames and must lie within it, as at()
// does not accept any other. The constructor uses 2 to 5, one for each dictionary field.
TvqxLuCombo *FilterCombo(QWidget *panel, const char *name, const QString &label, int list)
{
    auto *caption = new QLabel(label, panel);
    SetAlign(caption, alLeft);
    TvqxLuCombo *combo = NewDictionaryCombo(
        panel, name, reinterpret_cast<const char16_t *>(CorrespondenceTextListNames().at(list).utf16()));
    // The combo has to be editable before the constructor connects to its lineEdit(), which is
    // null for a combo that is not. It also lets the user filter by a text that is not in the
    // dictionary.
    combo->setEditable(true);
    combo->setFixedWidth(120);
    SetAlign(combo, alLeft);
    return combo;
}

} // namespace

TeModulKorespondencja::TeModulKorespondencja(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulKorespondencja"));
    setWindowTitle(QStringLiteral("Korespondencja"));
    // The filter signals share this handler. GuardedCall stands between them and RefreshList
    // because an exception must not travel through Qt's signal dispatch.
    const auto refresh = [this] { GuardedCall([this] { RefreshList(); }); };

    auto *boxes = new TvqxPanel(pFiltr, alTop);
    cbPrzychodzace = AddFilterBox(boxes, "cbPrzychodzace", QStringLiteral(u"przychodzące"), false);
    cbWychodzace = AddFilterBox(boxes, "cbWychodzace", QStringLiteral(u"wychodzące"), false);
    cbWewnetrzne = AddFilterBox(boxes, "cbWewnetrzne", QStringLiteral(u"wewnętrzne"), false);
    cbPilne = AddFilterBox(boxes, "cbPilne", QStringLiteral("pilne"), false);
    cbUrzedowe = AddFilterBox(boxes, "cbUrzedowe", QStringLiteral(u"urzędowe"), false);
    cbZalatwione = AddFilterBox(boxes, "cbZalatwione", QStringLiteral(u"załatwione"), false);
    cbDoZalatwienia = AddFilterBox(boxes, "cbDoZalatwienia", QStringLiteral(u"do załatwienia"), false);
    cbInne = AddFilterBox(boxes, "cbInne", QStringLiteral("inne"), false);
    boxes->setFixedHeight(cbPilne->sizeHint().height() + 4);
    // The boxes are connected after they have been made with their starting state, so building the
    // form does not set off a refresh for each of them.
    for (QCheckBox *b : {cbPrzychodzace, cbWychodzace, cbWewnetrzne, cbPilne, cbUrzedowe, cbZalatwione,
                         cbDoZalatwienia, cbInne})
        connect(b, &QCheckBox::toggled, this, refresh);

    auto *texts = new TvqxPanel(pFiltr, alTop);
    eNumer = AddFilterEdit(texts, "eNumer", QStringLiteral("numer"), refresh);
    eKto = AddFilterEdit(texts, "eKto", QStringLiteral("korespondent"), refresh);
    eTresc = AddFilterEdit(texts, "eTresc", QStringLiteral(u"treść"), refresh);
    eDotyczy = FilterCombo(texts, "eDotyczy", QStringLiteral(" Dotyczy:"), 2);
    eGrupa = FilterCombo(texts, "eGrupa", QStringLiteral(" Grupa:"), 3);
    eKategoria = FilterCombo(texts, "eKategoria", QStringLiteral(" Kategoria:"), 4);
    eOdpowiedzialny = FilterCombo(texts, "eOdpowiedzialny", QStringLiteral(" Odpowiedzialny:"), 5);
    // A combo filters when the user picks an entry or presses Enter in its edit field. The
    // activated signal answers the user's choice, not a change made by code, so filling a combo
    // does not refresh the list.
    for (TvqxLuCombo *c : {eDotyczy, eGrupa, eKategoria, eOdpowiedzialny}) {
        connect(c, &QComboBox::activated, this, refresh);
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, refresh);
    }
    texts->setFixedHeight(eDotyczy->sizeHint().height() + 4);
    // The fixed heights set above are already in force here, so height() can be added up. With a
    // box hint of 20 and a combo hint of 24 the rows are 24 and 28 high, and the panel gets 28 +
    // 24 + 28 + 6 = 86.
    pFiltr->setFixedHeight(28 + boxes->height() + texts->height() + 6);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(170);
    AddCommandLabel(pPrzyciski, "bNowyList", QStringLiteral(u"Przychodząca"), b_Dodaj, [this] { bNowyListClick(); });
    // The form's general new-document command makes an incoming item; an outgoing one has to be
    // asked for by its own command.
    SetNewDocumentCommand([this] { bNowyListClick(); });
    AddCommandLabel(pPrzyciski, "bNowaKorWychodzaca", QStringLiteral(u"Wychodząca"), b_Dodaj,
                    [this] { bNowaKorWychodzacaClick(); });
    AddCommandLabel(pPrzyciski, "bEdytuj", QStringLiteral("Edytuj"), b_Write, [this] { bEdytujClick(); });
    AddCommandLabel(pPrzyciski, "bDrukujArkuszPrzewodni", QStringLiteral("Arkusz przewodni"), b_Drukuj,
                    [this] { bDrukujArkuszPrzewodniClick(); });
    AddCommandLabel(pPrzyciski, "bStronaAdresowa", QStringLiteral("List"), b_Drukuj,
                    [this] { bStronaAdresowaClick(); });
    AddCommandLabel(pPrzyciski, "vqxClickableLabel6", QStringLiteral("Przelew pobrania"), b_Przelew,
                    [this] { vqxClickableLabel6Click(); });
    AddCommandLabel(pPrzyciski, "Kopertynowe1", QStringLiteral("Koperty"), b_Koperta,
                    [] { AppServices().ShowEnvelopeForm(nullptr); });
    AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral("Wykaz"), b_Drukuj_Wykaz,
                    [this] { bDrukujWykazClick(); });
    AddCommandLabel(pPrzyciski, "bCalc", QStringLiteral("Kalkulator"), b_Calc, [] { StartDesktopCalculator(); });
    AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });

    pmKorespondencja = new QMenu(this);
    pmKorespondencja->setObjectName(QStringLiteral("pmKorespondencja"));
    AddCommandItem(pmKorespondencja, "Nowaprzychodzca1", QStringLiteral(u"Nowa przychodząca…"),
                   [this] { bNowyListClick(); });
    AddCommandItem(pmKorespondencja, "Nowawychodzca1", QStringLiteral(u"Nowa wychodząca…"),
                   [this] { bNowaKorWychodzacaClick(); });
    AddCommandItem(pmKorespondencja, "Edytuj1", QStringLiteral("Edytuj…"), [this] { bEdytujClick(); });
    AddCommandItem(pmKorespondencja, "bUsunUmowe", QStringLiteral(u"Usuń"), [this] { bUsunUmoweClick(); });
    pmKorespondencja->addSeparator();
    AddCommandItem(pmKorespondencja, "Arkuszprzewodni1", QStringLiteral("Drukuj arkusz przewodni"),
                   [this] { bDrukujArkuszPrzewodniClick(); });
    AddCommandItem(pmKorespondencja, "List1", QStringLiteral("Drukuj list"), [this] { bStronaAdresowaClick(); });
    AddCommandItem(pmKorespondencja, "Kopertynowe2", QStringLiteral("Koperty…"),
                   [] { AppServices().ShowEnvelopeForm(nullptr); });
    AddCommandItem(pmKorespondencja, "Opcjewydrukw1", QStringLiteral(u"Opcje wydruków"),
                   [] { DocumentsServices().ShowPrintSettings(); });
    AddCommandItem(pmKorespondencja, "Zapiszdoplikutekstowego1", QStringLiteral("Zapisz do pliku tekstowego"),
                   [this] { ExportToTxt(); });
    AddCommandItem(pmKorespondencja, "ZapiszdoplikuHTM1", QStringLiteral("Zapisz do pliku HTM"),
                   [this] { ExportToHtml(); });
    // With this policy the grid emits customContextMenuRequested instead of handling the menu
    // itself. The point comes in the grid's own coordinates, while popup() wants screen ones,
    // hence mapToGlobal.
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmKorespondencja->popup(sg->mapToGlobal(at)); });
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    sg->raise();

    // The position of a title is the column number that FormatRow writes to, 0 to 11, and sums
    // uses the same numbers. Moving or adding a title means renumbering there too. Column 1 has no
    // title: it holds the mark of handled items.
    SetTitles({QStringLiteral("Lp"), QString(), QStringLiteral("Numer"), QStringLiteral("Grupa"),
               QStringLiteral("Kategoria"), QStringLiteral("Sporządzono"), QStringLiteral(u"Wpłynęło"),
               QStringLiteral(u"Nadano"), QStringLiteral(u"Urząd nadania"), QStringLiteral("Korespondent"),
               QStringLiteral(u"Załatwienie"), QStringLiteral(u"Dotyczy / treść")});
    // Matches the cells made by TwoLines; a third line in a cell would have no room.
    SetGridRowLines(sg, 2);
}

tVqxList *TeModulKorespondencja::List() const { return CorrespondenceList(); }

QString TeModulKorespondencja::SelectionError() const
{
    return QStringLiteral(u"Nie zaznaczono żadnego elementu korespondencji!");
}

// Reads the filter controls afresh on each call, so there is no stored copy of the filter to keep
// in step with them.
void TeModulKorespondencja::CollectItems(TStringsWithObjects &strings)
{
    TKorespondencjaFilter f;
    f.Przychodzace = cbPrzychodzace->isChecked();
    f.Wychodzace = cbWychodzace->isChecked();
    f.Wewnetrzne = cbWewnetrzne->isChecked();
    f.Pilne = cbPilne->isChecked();
    f.Urzedowe = cbUrzedowe->isChecked();
    f.Zalatwione = cbZalatwione->isChecked();
    f.DoZalatwienia = cbDoZalatwienia->isChecked();
    f.Inne = cbInne->isChecked();
    f.Numer = eNumer->text();
    f.Kto = eKto->text();
    f.Tresc = eTresc->text();
    f.Dotyczy = eDotyczy->currentText();
    f.Grupa = eGrupa->currentText();
    f.Kategoria = eKategoria->currentText();
    f.Odpowiedzialny = eOdpowiedzialny->currentText();
    // The period comes from the filter bar and bounds the items by Od and Do, together with the
    // boxes and texts above.
    const TOkres period = belka->GetRange();
    f.Od = period.Start;
    f.Do = period.End;
    // The item picked elsewhere (the copy of a content) is selected.
    if (TKorespondencja *chosen = CurrentCorrespondence())
        CorrespondenceList()->SetCurrent(chosen);
    // Started before the items are gathered, because FormatRow takes the short text of its dates
    // from m_dates.
    m_dates.Start();
    FilterCorrespondence(strings, f, false);
}

// An object of another type leaves the row and the sums untouched. Column 0 is not written here.
void TeModulKorespondencja::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &sums)
{
    auto *k = dynamic_cast<TKorespondencja *>(object);
    if (!k)
        return;
    if (k->Handled())
        row.SetCell(1, QStringLiteral("<b>OK</b>"));
    row.SetCell(2, TwoLines(k->Number(), CorrespondenceArrows(*k)));
    row.SetCell(3, TwoLines(k->Group(), k->Responsible()));
    // Each amount is read once and serves both the cell and the sum, so the two cannot differ.
    const Money amount = k->Amount(), fee = k->Fee();
    row.SetCell(4, kCellRight % TwoLines(k->Category(), MoneyTextOrEmpty(amount)));
    row.SetCell(5, kCellRight % TwoLines(k->Place(), m_dates.Short(k->DrawnUpDate())));
    row.SetCell(6, kCellRight % m_dates.Short(k->ReceivedDate()));
    row.SetCell(7, kCellRight % TwoLines(m_dates.Short(k->SentDate()), MoneyTextOrEmpty(fee)));
    row.SetCell(8, TwoLines(k->PostOffice(), k->RegisteredLabel()));
    row.SetCell(9, TwoLines(DaneDisplayName(k->Korespondent), DaneAddressLine(k->Korespondent)));
    // The resolution and the handling date are each limited to 32, the texts of the next column to
    // 60, as these free texts could otherwise stretch the row.
    row.SetCell(10, TwoLines(k->Resolution(), m_dates.Short(k->HandledDate()), 32));
    row.SetCell(11, TwoLines(k->Regarding(), k->Content(), 60));
    // The sums are indexed by the column that shows the figure: the amount stands under the
    // category in column 4, the fee under the sending date in column 7. Two items with amounts
    // 10.00 and 5.50 add 15.50 to sums[4].
    sums[4] += amount;
    sums[7] += fee;
}

TKorespondencja *TeModulKorespondencja::SelectedItem() { return SelectedAs<TKorespondencja>(); }

// The list is refreshed whatever the outcome of the dialog, since its result is not looked at
// here.
void TeModulKorespondencja::bNowyListClick()
{
    NewIncomingCorrespondence();
    RefreshList();
}

void TeModulKorespondencja::bNowaKorWychodzacaClick()
{
    NewOutgoingCorrespondence();
    RefreshList();
}

void TeModulKorespondencja::bEdytujClick()
{
    EditCorrespondence(SelectedItem());
    RefreshList();
}

// The right is required before the question is asked, so a user without it is not made to confirm
// first. The item's description is already HTML and goes into the message unescaped. After Remove
// the pointer k must not be used.
void TeModulKorespondencja::bUsunClick()
{
    TKorespondencja *k = SelectedItem();
    RequireRight(CorrespondenceList(), TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno i nieodwołalnie usunąć tę korespondencję?\r\n") +
                                 k->OpisHtmlDoListy()))
        return;
    (void)CorrespondenceList()->Remove(k);
    RefreshList();
}

// The popup menu's way to delete, with a shorter question than bUsunClick. The number is plain
// text and is therefore escaped for the message.
void TeModulKorespondencja::bUsunUmoweClick()
{
    TKorespondencja *k = SelectedItem();
    RequireRight(CorrespondenceList(), TRight::Delete);
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy usunąć tę Korespondencję?\r\n") + EscapeMarkup(k->Number())))
        return;
    (void)CorrespondenceList()->Remove(k);
    RefreshList();
}

void TeModulKorespondencja::bDrukujArkuszPrzewodniClick() { SelectedItem()->PrintCoverSheet(); }

void TeModulKorespondencja::bStronaAdresowaClick() { SelectedItem()->PrintCorrespondenceLetter(); }

// The transfer needs an outgoing item with an amount to collect. Zero and negative amounts are
// both refused: 0.00 ends in the error, 45.00 opens a new transfer for 45.00 to the correspondent,
// titled with the item's number.
void TeModulKorespondencja::vqxClickableLabel6Click()
{
    TKorespondencja *k = SelectedItem();
    if (!k->Outgoing())
        RaiseError(QStringLiteral(u"To nie jest korespondencja wychodząca!"));
    const Money cod = k->CodAmount();
    if (!(cod > Money()))
        RaiseError(QStringLiteral(u"Nie ma kwoty pobrania!"));
    DocumentsServices().ShowNewPrzelewFor(k->Korespondent, QStringLiteral("Pobranie ") + k->Number(), cod, 0);
}

// Prints the grid itself, so the listing has the rows that the filters let through, under the
// current user's short data.
void TeModulKorespondencja::bDrukujWykazClick()
{
    GetOrCreateCurrentUser();
    AppServices().PrintGridTable(*sg, QStringLiteral("Dziennik korespodencji"),
                              DaneShortHtml(GetOrCreateCurrentUser()->Dane), true, -1);
}

// Makes the clicked item the list's current one, which is how other code learns of the pick. A row
// with no correspondence behind it fails the cast and leaves the current item as it was.
void TeModulKorespondencja::sgClick()
{
    ExpandCurrentGridRow(sg);
    if (auto *k = dynamic_cast<TKorespondencja *>(GridSelectedObject(sg)))
        CorrespondenceList()->SetCurrent(k);
}

void RegisterCorrespondenceModule() { RegisterModuleForm(218, FormClassOf<TeModulKorespondencja>()); }
