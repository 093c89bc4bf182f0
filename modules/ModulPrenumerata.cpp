/*
 * Lists the periodicals and, for the one selected, fills a side panel with its description,
 * product line, picture and subscribers. CollectItems gathers the rows and FormatRow writes their
 * cells, while sgClick rebuilds the panel from the current row. The commands that change data take
 * the selection first, then ask for the right, then make the change. The subscribers sit in a
 * sub-list of their periodical, yet the rights are asked of the periodicals' list and changes are
 * marked on it, because the sub-list is part of its data.
 */
#include "modules/ModulPrenumerata.h"

#include "core/DateTimeFormat.h"
#include "core/ErrorRoutines.h"
#include "core/Money.h"
#include "core/TextMarkup.h"
#include "data/PartyTexts.h"
#include "data/SmallRows.h"
#include "documents/Pickers.h"
#include "documents/TowaryItem.h"
#include "modules/Prenumerata.h"
#include "app/GridService.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/DockLayout.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringBuilder>

#include <functional>

namespace {

// The warehouse the periodicals' product lines are picked from.
constexpr int kPressWarehouse = 5;

// The number of titles here also sets the column count of the subscribers' grid. The column
// numbers 1 to 3 in FillPrenumeratorzy's formatter follow this order, so a title inserted in the
// middle shifts them. kCellRight is a prefix inside the cell text itself.
const QStringList &SubscriberTitles()
{
    static const QStringList titles = {QStringLiteral("Lp"), QStringLiteral("Prenumerator"),
                                       kCellRight % QStringLiteral(u"Zostało"), kCellRight % QStringLiteral("Do numeru")};
    return titles;
}

// Writes to row 0, the fixed heading row. The subscribers' grid gets its titles when it is built
// and again after each fill.
void PrenumerataWriteTitles(TVqxGrid *grid, const QStringList &titles)
{
    for (int c = 0; c < titles.size(); ++c)
        grid->SetCell(0, c, titles.at(c));
}

// Inactive periodicals and subscribers are struck out.
void StrikeOutInactive(TVqxGrid *grid)
{
    // One hook serves both grids, and the class of the row's object decides which flag is read. A
    // row with no object, or one of another class, fails both casts and keeps its style. The font
    // is set for active entries too, not only for inactive ones.
    grid->SetCellColorHook([grid](int row, int, bool, TGridCellStyle &style) {
        const auto *object = GridRowObject(grid, row);
        if (const auto *periodical = dynamic_cast<const TPrenumerata *>(object))
            style.Font.setStrikeOut(!periodical->IsActive());
        else if (const auto *subscriber = dynamic_cast<const TPrenumerator *>(object))
            style.Font.setStrikeOut(!subscriber->IsActive());
    });
}

// The product line under the description, for the label's rich text.
QString ProductLineText(const TTowarUsluga &line)
{
    // Name and code are escaped because the label reads the result as rich text; a name such as "A
    // & B" would otherwise be taken as markup. With an empty code the brackets are left out and
    // the comma and price follow the name directly.
    QString text = QStringLiteral("<br><b>Produkt:</b> ") % line.Name().toHtmlEscaped();
    if (!line.Code().isEmpty())
        text += QStringLiteral(" [") % line.Code().toHtmlEscaped() % QStringLiteral("]");
    return text % QStringLiteral(", ") % MoneyToText(line.Price()) % QStringLiteral(u" zł");
}

} // namespace

TeModulPrenumerata::TeModulPrenumerata(QWidget *parent) : TeModulListy(parent)
{
    setObjectName(QStringLiteral("TeModulPrenumerata"));
    setWindowTitle(QStringLiteral("Prenumerata"));
    // There is no filtering in this module: CollectItems takes the periodicals of the whole list,
    // so the base form's filter panel has no use here.
    pFiltr->hide();
    // room for the periodicals beside the commands and the subscribers' panel
    resize(1000, 600);

    pPrzyciski = new TvqxPanel(this, alLeft);
    pPrzyciski->setObjectName(QStringLiteral("pPrzyciski"));
    pPrzyciski->setFixedWidth(180);
    vqxClickableLabel6 = AddCommandLabel(pPrzyciski, "vqxClickableLabel6", QStringLiteral("Nowe pismo"), b_Dodaj,
                                         [this] { vqxClickableLabel6Click(); });
    // The general "new document" command runs the same handler as the label, so both ways in pass
    // the same check of the Add right.
    SetNewDocumentCommand([this] { vqxClickableLabel6Click(); });
    bEdycja = AddCommandLabel(pPrzyciski, "bEdycja", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaClick(); });
    bUsun = AddCommandLabel(pPrzyciski, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    vqxClickableLabel2 = AddCommandLabel(pPrzyciski, "vqxClickableLabel2", QStringLiteral("Produkt z magazynu"),
                                         b_Copy, [this] { vqxClickableLabel2Click(); });
    bDrukuj = AddCommandLabel(pPrzyciski, "bDrukuj", QStringLiteral("Drukuj prenumeratorów"), b_Drukuj,
                              [this] { bDrukujClick(); });
    bDrukujWykaz = AddCommandLabel(pPrzyciski, "bDrukujWykaz", QStringLiteral(u"Wykaz produktów"), b_Drukuj_Wykaz,
                                   [this] { bDrukujWykazClick(); });
    cbPokazPanel = new QCheckBox(QStringLiteral("prenumeratorzy"), pPrzyciski);
    cbPokazPanel->setObjectName(QStringLiteral("cbPokazPanel"));
    cbPokazPanel->setChecked(true);
    SetAlign(cbPokazPanel, alTop);

    pPanel = new TvqxPanel(this, alRight);
    pPanel->setObjectName(QStringLiteral("pPanel"));
    pPanel->setFixedWidth(390);
    lbProdukt = new QLabel(pPanel);
    lbProdukt->setObjectName(QStringLiteral("lbProdukt"));
    lbProdukt->setWordWrap(true);
    lbProdukt->setTextFormat(Qt::RichText);
    lbProdukt->setMargin(4);
    SetAlign(lbProdukt, alTop);
    // The subscribers' commands in a row above their grid, which keeps the
    // panel's whole width.
    pSklad = new TvqxPanel(pPanel, alTop);
    pSklad->setObjectName(QStringLiteral("pSklad"));
    // Builds one command of the row above the subscribers' grid. Labels docked to the left need a
    // width of their own, so each gets the width its caption asks for plus 8 pixels.
    const auto command = [this](const char *name, const QString &caption, TVqxGlyphType glyph,
                                std::function<void()> click) {
        auto *label = AddCommandLabel(pSklad, name, caption, glyph, alLeft, std::move(click));
        label->setFixedWidth(label->sizeHint().width() + 8);
        return label;
    };
    bDodajPrenumeratora = command("bDodajPrenumeratora", QStringLiteral("Dodaj"), b_Dodaj,
                                  [this] { bDodajPrenumeratoraClick(); });
    bZmienPrenumeratorzy = command("bZmienPrenumeratorzy", QStringLiteral(u"Zmień"), b_Write,
                                   [this] { bZmienPrenumeratorzyClick(); });
    bUsunSklad = command("bUsunSklad", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunSkladClick(); });
    bWgore = command("bWgore", QStringLiteral(u"W górę"), b_W_Gore, [this] { bWgoreClick(); });
    bWdol = command("bWdol", QStringLiteral(u"W dół"), b_W_Dol, [this] { bWdolClick(); });
    pSklad->setFixedHeight(bDodajPrenumeratora->sizeHint().height() + 4);
    iFoto = new TVqxImage(pPanel);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    // The picture takes the panel's bottom 160 pixels; the subscribers' grid is docked as the
    // client and gets what the label, the commands and the picture leave.
    SetAlign(iFoto, alBottom);
    iFoto->setFixedHeight(160);
    sgPrenumeratorzy = new TVqxGrid(pPanel);
    sgPrenumeratorzy->setObjectName(QStringLiteral("sgPrenumeratorzy"));
    SetAlign(sgPrenumeratorzy, alClient);
    // One heading row and one empty row to start with; FillPrenumeratorzy brings the real rows.
    sgPrenumeratorzy->SetRowCount(2);
    sgPrenumeratorzy->SetFixedRows(1);
    sgPrenumeratorzy->SetColCount(SubscriberTitles().size());
    // Two lines a row: the name and the address.
    sgPrenumeratorzy->SetDefaultRowHeight(2 * fontMetrics().height() + 6);
    PrenumerataWriteTitles(sgPrenumeratorzy, SubscriberTitles());
    StrikeOutInactive(sgPrenumeratorzy);
    // The handler reports a missing selection or right by raising an error, and an exception must
    // not escape from a slot into Qt's event loop, hence GuardedCall around it. The other
    // connections below do the same.
    connect(sgPrenumeratorzy, &QAbstractItemView::doubleClicked, this,
            [this] { GuardedCall([this] { bZmienPrenumeratorzyClick(); }); });

    // The positions must agree with the column numbers in FormatRow: title 1 is the ISSN, 2 the
    // name, and so on up to 8, the number of subscribers. Column 7 has an empty title and
    // FormatRow writes nothing into it.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("ISSN"), QStringLiteral("Tytuł"), kCellRight % QStringLiteral("Nr"),
               QStringLiteral("Data"), QStringLiteral(u"Częstotliwość"), QStringLiteral(u"Następny"), QString(),
               kCellRight % QStringLiteral("Prenum.")});
    StrikeOutInactive(sg);
    sg->raise();
    sg->SetOnClick([this] { GuardedCall([this] { sgClick(); }); });
    connect(sg, &QAbstractItemView::doubleClicked, this, [this] { GuardedCall([this] { bEdycjaClick(); }); });
    // Connected last on purpose of order: the box was ticked further up, and with the signal
    // already connected that would have run sgClick before the label, the picture and the
    // subscribers' grid existed.
    connect(cbPokazPanel, &QCheckBox::toggled, this, [this] { GuardedCall([this] { cbPokazPanelClick(); }); });
}

tVqxList *TeModulPrenumerata::List() const { return PrenumerataList(); }

void TeModulPrenumerata::CollectItems(TStringsWithObjects &strings)
{
    strings.clear();
    tVqxList *list = PrenumerataList();
    // Count loads the list (or reads it again when its file changed) once;
    // the entries are then taken as they stand.
    const qsizetype count = list ? list->Count() : 0;
    strings.reserve(count);
    // Entries of another class are skipped, so there can be fewer rows than count. The rows hold
    // bare pointers to the list's own objects, which have to stay alive as long as the grid shows
    // them.
    for (qsizetype i = 0; i < count; ++i)
        if (auto *p = dynamic_cast<TPrenumerata *>(list->RawItem(i)))
            strings.append({QString(), p});
}

QString TeModulPrenumerata::SelectionError() const { return QStringLiteral(u"Nie zaznaczono żadnego pisma!"); }

// Cell texts are read as markup, so free text from the periodical is escaped before any formatting
// is put in front of it. An object of another class leaves the row untouched.
void TeModulPrenumerata::FormatRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    const auto *p = dynamic_cast<const TPrenumerata *>(object);
    if (!p)
        return;
    row.SetCell(1, EscapeMarkup(p->Issn()));
    row.SetCell(2, QStringLiteral("<b></>") % EscapeMarkup(p->Name()));
    // An issue number of 0 means none yet, and the cell stays blank instead of showing 0.
    row.SetCell(3, kCellRightBold % (p->LastIssue() ? QString::number(p->LastIssue()) : QString()));
    row.SetCell(4, FormatDateShort(p->LastIssueDate()));
    row.SetCell(5, EscapeMarkup(p->Frequency()));
    row.SetCell(6, DueDateHtml(p->NextIssueDate()));
    // Counts the entries as they stand in the sub-list, inactive subscribers included.
    row.SetCell(8, kCellRightBold % QString::number(p->Prenumeratorzy().RawCount()));
}

TPrenumerata *TeModulPrenumerata::SelectedPrenumerata() { return SelectedAs<TPrenumerata>(); }

TPrenumerator *TeModulPrenumerata::SelectedPrenumerator()
{
    // An empty row and an object of another class both end as nullptr in the cast, so one check
    // covers them. Callers use the result without testing it.
    auto *s = dynamic_cast<TPrenumerator *>(GridSelectedObjectOrError(sgPrenumeratorzy));
    if (!s)
        RaiseError(QStringLiteral(u"Zaznacz na liście jakiś element!"));
    return s;
}

void TeModulPrenumerata::FillPrenumeratorzy(TPrenumerata *periodical)
{
    // The selection is read before the rows are replaced, so that the fill can select the same
    // subscriber again.
    const tVqxObject *selected = GridSelectedObject(sgPrenumeratorzy);
    TStringsWithObjects rows;
    tVqxList &subscribers = periodical->Prenumeratorzy();
    const qsizetype count = subscribers.RawCount();
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        if (auto *s = dynamic_cast<TPrenumerator *>(subscribers.RawItem(i)))
            rows.append({QString(), s});
    const auto formatter = [](tVqxObject *object, TRowWriter &row, TGridSums &) {
        // The static cast holds because the loop above let only TPrenumerator objects into the
        // rows. The name goes on the first line of the cell and the address on the second, which
        // is why the grid's rows are two lines high.
        const auto *s = static_cast<const TPrenumerator *>(object);
        row.SetCell(1, QStringLiteral("<b>") % EscapeMarkup(DaneDisplayName(s->Dane)) % QStringLiteral("</b><br>") %
                           EscapeMarkup(DaneAddressLine(s->Dane)));
        row.SetCell(2, kCellRightBold % QString::number(s->IssuesLeft()));
        row.SetCell(3, kCellRight % QString::number(s->UpToIssue()));
    };
    FillGridFromStringsEx(sgPrenumeratorzy, &rows, false, selected, formatter);
    PrenumerataWriteTitles(sgPrenumeratorzy, SubscriberTitles());
    FitGridColumns(sgPrenumeratorzy, 1, true, false);
}

// Shows the panel only when the box is ticked and a periodical is current. In the other case it
// returns right after hiding the panel, so the controls in it keep their former contents until the
// next time it is shown.
void TeModulPrenumerata::sgClick()
{
    auto *p = dynamic_cast<TPrenumerata *>(GridSelectedObject(sg));
    const bool show = cbPokazPanel->isChecked() && p;
    pPanel->setVisible(show);
    if (!show)
        return;
    // The label shows Qt's rich text: data escaped for it, line breaks kept.
    QString description = p->Description().toHtmlEscaped();
    // Escaping has to come before this step, or the inserted tags would be escaped as well. The
    // pair "\r\n" is replaced before the single "\n": "a\r\nb" becomes "a<br>b", while the other
    // order would leave a stray "\r" in front of the tag.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    QString text = QStringLiteral("<b>") % p->Name().toHtmlEscaped() % QStringLiteral("</b><br>") % description;
    if (const TTowarUsluga *line = p->Produkt())
        text += ProductLineText(*line);
    lbProdukt->setText(text);
    // a wrapped label docked at the top takes the height its text needs
    lbProdukt->setFixedHeight(lbProdukt->heightForWidth(pPanel->width()));
    FillPrenumeratorzy(p);
    // The picture is given the panel's width and the image's height as its frame, 390 by 160
    // pixels with the sizes set in the constructor.
    LoadPictureIntoImage(p->PictureFile(), iFoto, pPanel->width(), iFoto->height());
}

void TeModulPrenumerata::cbPokazPanelClick()
{
    // sgClick goes first because it decides whether the panel is visible. Showing or hiding the
    // panel changes the room left for the main grid, so its columns are fitted afterwards, and the
    // subscribers' columns only when they can be seen.
    sgClick();
    FitGridColumns(sg, StretchColumn(), true, false);
    if (pPanel->isVisible())
        FitGridColumns(sgPrenumeratorzy, 1, true, false);
}

void TeModulPrenumerata::vqxClickableLabel6Click()
{
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Add);
    auto periodical = std::make_unique<TPrenumerata>();
    periodical->SetIsActive(true); // a new periodical is active
    // The new object is handed over with its ownership; whether the dialog was accepted makes no
    // difference here, as the list is refreshed either way.
    EditAndAdd(list, std::move(periodical));
    RefreshList();
}

void TeModulPrenumerata::bEdycjaClick()
{
    // The selection comes before the right, so with no row chosen the user is told about the
    // selection and not about a missing permission.
    TPrenumerata *p = SelectedPrenumerata();
    RequireRight(&PrenumerataListOrError(), TRight::Edit);
    p->Edytuj();
    RefreshList();
}

void TeModulPrenumerata::bUsunClick()
{
    TPrenumerata *p = SelectedPrenumerata();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Delete);
    // A periodical that still has subscribers, active or not, is refused before the user is asked
    // anything; they have to be removed first.
    if (p->Prenumeratorzy().RawCount() > 0)
        RaiseError(QStringLiteral(u"Nie można usunąć pisma, która ma powiązane prenumeraty!"));
    ConfirmAndRemove(list, p);
    RefreshList();
}

void TeModulPrenumerata::bDrukujClick()
{
    TPrenumerata *p = SelectedPrenumerata();
    // The grid is filled again before printing because sgClick skips the fill while the panel is
    // hidden. Without this the printout could carry another periodical's subscribers under this
    // one's title.
    FillPrenumeratorzy(p);
    PrintGrid(sgPrenumeratorzy, EscapeMarkup(p->Name()), EscapeMarkup(p->Issn()), false);
}

void TeModulPrenumerata::bDrukujWykazClick() { PrintGrid(sg, QStringLiteral(u"Wykaz produktów"), QString(), true); }

void TeModulPrenumerata::vqxClickableLabel2Click()
{
    TPrenumerata *p = SelectedPrenumerata();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Edit);
    // Nothing has been changed up to this point, so leaving the picker without a choice ends in
    // the error and keeps the former product line.
    TTowaryItem *towar = ChooseTowar(kPressWarehouse);
    if (!towar)
        RaiseError(QStringLiteral(u"Nie wybrałeś towaru!"));
    // The product line is a new object built from these fields with a quantity of 1, and it takes
    // the place of the one the periodical had.
    TTowarUslugaFields f;
    f.Name = towar->Name();
    f.Code = towar->Code();
    f.Unit = towar->Unit();
    f.Pkwiu = towar->Pkwiu();
    f.VatRate = towar->VatRate();
    f.Price = towar->Price();
    f.Quantity = Money::FromInteger(1);
    p->SetProdukt(NewTowarUsluga(f));
    list.MarkModified();
    RefreshList();
}

void TeModulPrenumerata::bDodajPrenumeratoraClick()
{
    TPrenumerata *p = SelectedPrenumerata();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Add);
    auto subscriber = std::make_unique<TPrenumerator>();
    subscriber->SetIsActive(true); // a new subscriber is active
    // EditAndAdd tells whether the subscriber was really added, so a cancelled dialog does not
    // mark the periodicals' list as modified.
    if (EditAndAdd(p->Prenumeratorzy(), std::move(subscriber)))
        list.MarkModified();
    RefreshList();
}

void TeModulPrenumerata::bZmienPrenumeratorzyClick()
{
    // Called only for its error: without a selected periodical the user hears about that first,
    // before the question of the subscriber comes up.
    SelectedPrenumerata();
    TPrenumerator *s = SelectedPrenumerator();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Edit);
    if (s->Edytuj())
        list.MarkModified();
    RefreshList();
}

void TeModulPrenumerata::bUsunSkladClick()
{
    TPrenumerata *p = SelectedPrenumerata();
    TPrenumerator *s = SelectedPrenumerator();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Delete);
    // The subscriber is removed from the periodical's sub-list, but the mark goes to the outer
    // list, and only when the user confirmed.
    if (ConfirmAndRemove(p->Prenumeratorzy(), s))
        list.MarkModified();
    RefreshList();
}

// Shared by both arrow commands. MoveGridItem gets the grid together with the sub-list, and no
// refresh follows here, unlike in the other subscriber commands.
void TeModulPrenumerata::MoveSubscriber(bool up)
{
    TPrenumerata *p = SelectedPrenumerata();
    TPrenumerator *s = SelectedPrenumerator();
    tVqxList &list = PrenumerataListOrError();
    RequireRight(&list, TRight::Edit);
    MoveGridItem(sgPrenumeratorzy, &p->Prenumeratorzy(), s, up);
    list.MarkModified();
}

void TeModulPrenumerata::bWgoreClick() { MoveSubscriber(true); }

void TeModulPrenumerata::bWdolClick() { MoveSubscriber(false); }
