/*
 * Shows the user list in a searchable grid with details and commands for the selected person.
 * Refill is the centre: it filters UsersList into m_filtered by the text in eNazwa and has userRow
 * write the rows. Commands that change the list, MakeDefault and MoveSelected, check the selection
 * and the right first, change the list, then call Refill to redraw. TUsersFormBase builds the
 * common controls; TeModulUzytkownicy adds its buttons and detail labels and calls BuildMenus once
 * the grid and popup menu exist.
 */
#include "shell/ModulUzytkownicy.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "core/Validators.h"
#include "data/PartyItem.h"
#include "data/PartyTexts.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "data/VqxList.h"
#include "app/GridService.h"
#include "app/ListModuleParts.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/Permissions.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/GlyphStore.h"
#include "ui/Pictures.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kCellWidth = 60;
constexpr int kUsersKind = 4;

// A cell's closing "</>" taken off, so that further lines can follow.
QString openCell(QString cell)
{
    if (cell.endsWith(QStringLiteral("</>")))
        cell.chop(3);
    return cell;
}

} // namespace

QString UserDisplayName(const TDane &dane)
{
    const QString name = DaneDisplayName(dane).trimmed();
    return name.isEmpty() ? QStringLiteral("(bez nazwy)") : name;
}

QString UserListLine(const TDane &dane)
{
    const QString line = DaneListLine(dane);
    // A record without data can still yield separators, so testing for an empty line is not
    // enough: a line like ", -" has no letter or digit and becomes "(bez nazwy)". Any other line
    // is returned unchanged.
    for (const QChar ch : line)
        if (ch.isLetterOrNumber())
            return line;
    return QStringLiteral("(bez nazwy)");
}

namespace {

// One user's grid row.
void userRow(tVqxObject *object, TRowWriter &row, TGridSums &)
{
    // An object of another type leaves its row unwritten.
    auto *user = dynamic_cast<tVqxItem *>(object);
    if (!user)
        return;
    const TDane &d = user->Dane;
    const bool bold = user->Domyslny != 0;
    QString names = CellTwoLines(kCellWidth, UserDisplayName(d), DaneAddressLine(d), bold);
    const QString mail = MailtoLink(d.Email, true);
    // Adds the mail link as a further line inside the same cell: a cell ending in "B</>" is opened
    // to "B", then gets a line break, the link and a new "</>". Without a mail link the cell stays
    // as built.
    if (!mail.isEmpty())
        names = openCell(names) + QStringLiteral("<br>") + mail + QStringLiteral("</>");
    // The ID is put into markup by hand here, so it is escaped first; a '<' in it would otherwise
    // be read as a tag.
    QStringList cells = {bold ? QStringLiteral("<b>") + d.ID.toHtmlEscaped() + QStringLiteral("</b>")
                              : d.ID.toHtmlEscaped(),
                         names,
                         CellThreeLines(kCellWidth, d.Telefon, d.Komorka, d.Faks, bold),
                         CellThreeLines(kCellWidth, d.NIP, d.Regon, d.PESEL, bold),
                         CellTwoLines(kCellWidth, d.Konto, PartyBankBranch(d.Konto), bold)};
    // Underlining marks the current user and bold the default one, so a row can show both. It has
    // to be applied before the cells are handed to the row.
    if (UsersList() && UsersList()->GetCurrent() == user)
        UnderlineLines(cells);
    // Shifted by one because column 0 is "Lp.": the five cells fill columns 1 to 5, in the order
    // of the titles in Refill.
    for (int i = 0; i < cells.size(); ++i)
        row.SetCell(i + 1, cells.at(i));
}

// The callers use the result without a null test, so they rely on a missing selection ending in an
// error here.
tVqxItem *selectedOrError(const TVqxGrid *grid) { return SelectedPartyOrError(grid); }

} // namespace

// ---- TUsersFormBase ---------------------------------------------------------------------

TUsersFormBase::TUsersFormBase(QWidget *parent) : TPartyListForm(parent)
{
    resize(800, 500);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();

    auto *pGora = new TvqxPanel(this, alTop);
    pGora->setObjectName(QStringLiteral("pGora"));
    eNazwa = new QLineEdit(pGora);
    eNazwa->setObjectName(QStringLiteral("eNazwa"));
    eNazwa->setPlaceholderText(QStringLiteral(u"Szukaj w danych użytkowników"));
    SetAlign(eNazwa, alClient);
    pGora->setFixedHeight(eNazwa->sizeHint().height() + 4);

    BuildCommandPanel();
    bSprawdzFirme = AddCommandButton("bSprawdzFirme", QStringLiteral(u"Sprawdź dane"), b_OK);
    bEdytujDaneSkarbowe = AddCommandButton("bEdytujDaneSkarbowe", QStringLiteral(u"Dane skarbowe"), b_Write);
    // Gets no handler in this class; TeModulUzytkownicy connects it to MakeDefault.
    bDomyslny = AddCommandButton("bDomyslny", QStringLiteral(u"Domyślny"), b_Ludki);

    BuildDetailsPanel();
    iFoto = new TVqxImage(pSzczegoly);
    iFoto->setObjectName(QStringLiteral("iFoto"));
    SetAlign(iFoto, alClient);

    BuildGrid();

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));

    bSprawdzFirme->SetOnClick([this] { bSprawdzFirmeClick(); });
    bEdytujDaneSkarbowe->SetOnClick([this] { bEdytujDaneSkarboweClick(); });
    ConnectGuarded(eNazwa, &QLineEdit::textChanged, this, [this] { Refill(); });
    // Enter refills even when the text has not changed, which textChanged would not report.
    ConnectGuarded(eNazwa, &QLineEdit::returnPressed, this, [this] { Refill(); });
}

TUsersFormBase::~TUsersFormBase() = default;

tVqxList *TUsersFormBase::PartyList() const { return UsersList(); }

QString TUsersFormBase::TaxOfficesText(const QString &nip) const
{
    // No tax office is an ordinary case: an empty number, an unregistered lookup service and a
    // search without a hit each give an empty text.
    if (nip.isEmpty() || !Services().FindUrzadSkarbowy.IsRegistered())
        return QString();
    const auto office = Services().FindUrzadSkarbowy(nip, QString());
    return office ? office->Nazwa : QString();
}

QString TUsersFormBase::PartyListLine(const TDane &dane) const { return UserListLine(dane); }

void TUsersFormBase::BuildMenus()
{
    struct TItem {
        const char *Name;
        QString Caption;
        std::function<void()> Click;
    };
    const QList<TItem> items = {
        {"Nowy1", QStringLiteral(u"Nowy"), [this] { lbDodajNowegoClick(); }},
        {"Dodajkopi1", QStringLiteral(u"Dodaj kopię"), [this] { lbDodajKopieClick(); }},
        {"Edycja1", QStringLiteral(u"Edycja"), [this] { lbEdycjaClick(); }},
        {"Usu1", QStringLiteral(u"Usuń"), [this] { bUsunClick(); }},
        {"Drukujwykaz1", QStringLiteral(u"Drukuj wykaz"), [this] { bDrukujClick(); }},
        {"KopiujdanedoSchowka1", QStringLiteral(u"Kopiuj dane do schowka"), [this] { bDoSchowkaClick(); }},
        {nullptr, QStringLiteral(u"Wyszukaj według fragmentu danych"), [this] { SearchClick(); }},
    };
    QMenu *menu = MainMenu1->addMenu(QStringLiteral(u"Użytkownicy"));
    for (const TItem &item : items) {
        // The menu and the popup each get their own action, so the same object name occurs once in
        // either.
        for (QMenu *target : {menu, pm}) {
            QAction *action = target->addAction(item.Caption);
            action->setObjectName(item.Name ? QString::fromLatin1(item.Name) : SearchItemName());
            // The handler is copied into the connection, because the items list is gone when this
            // method returns.
            const auto click = item.Click;
            ConnectGuarded(action, &QAction::triggered, this, [click] { click(); });
        }
    }
    sg->SetPopupMenu(pm);
}

void TUsersFormBase::resizeEvent(QResizeEvent *event)
{
    TVqxForm::resizeEvent(event);
    // Resizing during construction also arrives here, before there is anything to show.
    if (m_shown)
        GuardedCall([this] { sgClick(); });
}

void TUsersFormBase::Refill()
{
    // Text changes before the form is shown are ignored.
    if (!m_shown)
        return;
    FilterUsers(*m_filtered, eNazwa->text());
    tVqxObject *current = UsersList() ? UsersList()->GetCurrent() : nullptr;
    const QStringList titles = {QStringLiteral("Lp."), QStringLiteral("ID"), QStringLiteral(u"Nazwa i adres"),
                                QStringLiteral("Telefony"), QStringLiteral(u"NIP, REGON, PESEL"),
                                QStringLiteral("Konto")};
    ShowFiltered(current, userRow, titles);
    UiHooks().ClearProgress();
}

void TUsersFormBase::FillExtraDetails(tVqxItem *user)
{
    // The picture is loaded for the panel's present width and height, so a changed panel size
    // calls for loading it again.
    LoadPictureIntoImage(user->PhotoFile(), iFoto, pSzczegoly->width(), pSzczegoly->height());
}

void TUsersFormBase::bSprawdzFirmeClick() { selectedOrError(sg)->Validate(true, false); }

void TUsersFormBase::bEdytujDaneSkarboweClick()
{
    ContactsServices().EditPartyTaxData(selectedOrError(sg));
}

void TUsersFormBase::SearchClick()
{
    TInputBoxRequest request;
    request.Caption = QStringLiteral(u"Wyszukaj użytkowników");
    request.Prompt[0] = QStringLiteral(u"Podaj fragment danych");
    request.Text[0] = eNazwa->text();
    const TInputBoxResult result = UiHooks().InputBox(request);
    if (!result.OK)
        return;
    eNazwa->setText(result.Text[0]); // refills
    // Needed when the text entered equals the old one: setText then emits no textChanged and
    // nothing would be refilled.
    Refill();
}

void TUsersFormBase::MakeDefault()
{
    tVqxItem *user = selectedOrError(sg);
    RequireRight(UsersList(), TRight::Edit);
    tVqxList *list = UsersList();
    list->SetCurrent(user);
    // Walks the whole list and not just the filtered rows, so a default user hidden by the search
    // loses the mark too. Flags 1, 0, 0 become 0, 0, 1 when the third user is chosen.
    for (qsizetype i = 0; i < list->Count(); ++i)
        if (auto *other = dynamic_cast<tVqxItem *>(list->GetItem(i)))
            other->Domyslny = other == user ? 1 : 0;
    list->SetCurrent(user);
    // The flags were written straight into the items, so the list is told of the change.
    list->MarkModified();
    Refill();
}

// ---- TeModulUzytkownicy ------------------------------------------------------------------

TeModulUzytkownicy::TeModulUzytkownicy(QWidget *parent) : TUsersFormBase(parent)
{
    setWindowTitle(QStringLiteral(u"Użytkownicy"));
    SetNewDocumentCommand([this] { lbDodajNowegoClick(); });
    bPrzenieswGore = AddCommandButton("bPrzenieswGore", QStringLiteral(u"W górę"), b_W_Gore);
    bPrzenieswDol = AddCommandButton("bPrzenieswDol", QStringLiteral(u"W dół"), b_W_Dol);
    bDrukuj = AddCommandButton("bDrukuj", QStringLiteral("Drukuj"), b_Drukuj);
    lbGrupa = AddDetailLabel("lbGrupa");
    lbHandlowiec = AddDetailLabel("lbHandlowiec");
    lbUwagi = AddDetailLabel("lbUwagi");
    bDomyslny->SetOnClick([this] { bDomyslnyClick(); });
    bPrzenieswGore->SetOnClick([this] { bPrzenieswGoreClick(); });
    bPrzenieswDol->SetOnClick([this] { bPrzenieswDolClick(); });
    bDrukuj->SetOnClick([this] { bDrukujClick(); });
    BuildMenus();
}

void TeModulUzytkownicy::FillExtraDetails(tVqxItem *user)
{
    TUsersFormBase::FillExtraDetails(user);
    ShowDetail(lbGrupa, user->Group());
    ShowDetail(lbHandlowiec, user->Salesperson());
    ShowDetail(lbUwagi, user->Notes());
}

void TeModulUzytkownicy::bDomyslnyClick() { MakeDefault(); }

void TeModulUzytkownicy::MoveSelected(bool up)
{
    tVqxItem *user = selectedOrError(sg);
    RequireRight(UsersList(), TRight::Edit);
    tVqxList *list = UsersList();
    // Positions are those of the full list, not of the grid. Under a search the neighbour may be a
    // hidden user, and the visible order can then stay the same.
    const qsizetype at = list->IndexOf(user);
    const qsizetype to = up ? at - 1 : at + 1;
    // At the ends nothing happens: with 4 users, up from 0 gives -1 and down from 3 gives 4. The
    // test of "at" is needed on its own, since a user not found (-1) moving down would give the
    // valid position 0.
    if (at < 0 || to < 0 || to >= list->Count())
        return;
    list->Move(at, to);
    // Refill passes the list's current user to the grid, so the moved one is made current first.
    list->SetCurrent(user);
    Refill();
}

void TeModulUzytkownicy::bPrzenieswGoreClick() { MoveSelected(true); }

void TeModulUzytkownicy::bPrzenieswDolClick() { MoveSelected(false); }

bool ShowUsersModal()
{
    // Declared before the form, so it is destroyed after it: the hold on the list lasts until the
    // form is gone.
    const TListHeld held(UsersList());
    std::unique_ptr<TeModulUzytkownicy> form(CreateForm<TeModulUzytkownicy>());
    // A module: each change made in it is on disk as it is made.
    form->SetIsStep(false);
    return form->ShowModal() == mrOk;
}

void RegisterUsersModule() { RegisterModuleForm(248, FormClassOf<TeModulUzytkownicy>()); }
