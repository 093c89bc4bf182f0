/*
 * Keeps the fixed table of documents, calculators and printing tools the user can create, offers
 * them in a menu and a tree, and opens the chosen one as a modal dialog. An entry is known
 * throughout by its row index: menu items carry it as a tag, tree nodes as an offset number, and
 * form classes are registered under it. Menu clicks, tree clicks and Enter in the tree all end in
 * OpenNewDocument, which makes the checks before the dialog runs. The row table and the registered
 * form classes live outside the registry object, so they outlast it; the enabled set, the shared
 * actions and the attached tree belong to it.
 */
#include "app/NewDocRegistry.h"

#include "app/Permissions.h"

#include "core/ErrorRoutines.h"
#include "core/Exceptions.h"
#include "core/IniFile.h"
#include "core/Options.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "data/DataLists.h"
#include "data/VqxList.h"
#include "ui/ClickableLabel.h"
#include "ui/MenuItem.h"
#include "ui/SlotGuard.h"
#include "ui/TabSet.h"

#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// The literal form of a row, kept as plain constants; table() turns each one into a TNowModul with
// QString members. Names and hints are UTF-16 because they hold Polish letters, while class names
// are read as Latin-1.
struct TRow {
    const char16_t *Name;
    const char *FormClassName;
    // Index into groupNames, 0 to 8; it decides under which submenu and which tree group the entry
    // appears.
    int Group;
    const char16_t *Hint;
    // Data kind of the list the document is written to, or 0 for none, in which case
    // OpenNewDocument skips the busy-file and permission checks. It is narrowed to quint8 in
    // table(), so it must stay within 255.
    int Kind;
    TVqxGlyphType Glyph;
};

// The position of a row is its identity: forms are registered by it, menu tags and tree nodes
// carry it, and the constructor names rows 5 and 32 by number for the shortcuts. Inserting or
// reordering rows therefore means changing every place that uses an index. Within a group, the
// menu and the tree list entries in row order.
const TRow rows[NowModulCount] = {
    {u"Abonament", "TeNowyAbonament", 1, u"Nowa umowa abonamentowa", 62, b_Dodaj}, // 0
    {u"CRM", "TeNowyCRM", 1, u"Nowe pismo, zgłoszenie lub wpis do CRM", 67, b_Dodaj}, // 1
    {u"Delegacja", "TeNowaDelegacja", 6, u"Nowa delegacja krajowa", 29, b_Dodaj}, // 2
    {u"Dowód dostawy", "TeNowyDowodDostawy", 2, u"Nowy dowód dostawy", 25, b_Write}, // 3
    {u"Dowód wewnętrzny", "TeNowyDowodWewnetrzny", 7, u"Nowy dowód wewnętrzny", 0, b_Write}, // 4
    {u"Faktura VAT", "TeNowaFakturaVAT", 0, u"Nowa faktura VAT", 7, b_Write}, // 5
    {u"Faktura zaliczkowa", "TeNowaFakturaZaliczkowa", 0, u"Nowa faktura zaliczkowa", 7, b_Write}, // 6
    {u"Faktura VAT marża", "TeNowaFakturaVATmarza", 0, u"Nowa faktura VAT marża", 7, b_Write}, // 7
    {u"Faktura UE", "TeNowaFakturaUE", 0, u"Nowa faktura dot. sprzedaży wewnątrzwspólnotowej", 7, b_Write}, // 8
    {u"Paragon", "TeNowyParagon", 0, u"Nowy paragon - sprzedaż nieudokumentowana", 7, b_Write}, // 9
    {u"Faktura wewnętrzna", "TeNowaFakturaWewnetrzna", 0, u"Faktura wewnętrzna krajowa lub unijna", 7, b_Write}, // 10
    {u"Faktura pro-forma", "TeNowaFakturaProForma", 0, u"Faktura pro-forma", 7, b_Write}, // 11
    {u"Faktura RR", "TeNowaFakturaRR", 2, u"Nowa faktura RR", 19, b_Dodaj}, // 12
    {u"Faktura zakupowa", "TeNowaFakturaZakupowa", 2, u"Nowa faktura zakupowa", 33, b_Dodaj}, // 13
    {u"Moja nowa faktura", "TeMojaNowaFaktura", 0, u"Nowa prosta faktura", 7, b_Wizard}, // 14
    {u"Mój nowy rachunek", "TeMojNowyRachunek", 0, u"Nowy prosty rachunek", 7, b_Wizard}, // 15
    {u"Mój nowy przelew", "TeMojNowyPrzelew", 3, u"Nowy prosty przelew", 1, b_Przelew}, // 16
    {u"Mój nowy przelew podatkowy", "TeMojNowyPrzelewPodatki", 3, u"Nowy przelew podatkowy", 1, b_Przelew_Podatki}, // 17
    {u"Kalkulator kredytowy", "TeKalkulatorKredytowy", 8, u"Kalkulator rat spłaty kredytu", 0, b_Calc}, // 18
    {u"Kalkulator odsetkowy", "TeKalkulatorOdsetkowy", 8, u"Kalkulator odsetek za zwłokę", 0, b_Calc}, // 19
    {u"Kalkulator pocztowy", "TeKalkulatorPocztowy", 8, u"Kalkulator opłat pocztowych", 0, b_Calc}, // 20
    {u"Kalkulator podatkowy", "TeKalkulatorPodatkowy", 8, u"Kalkulator stawek podatkowych", 0, b_Calc}, // 21
    {u"Kalkulator RRSP", "TeKalkulatorStopyRzeczywistej", 8, u"Kalkulator stopy rzeczywistej", 0, b_Calc}, // 22
    {u"Kalkulator walutowy", "TeKalkulatorWalutowy", 8, u"Kalkulator walutowy", 0, b_Calc}, // 23
    {u"Koperta", "TeDrukowanieKopert", 5, u"Nowa koperta lub list", 0, b_Mail}, // 24
    {u"Kody pocztowe", "TeWyszukajKodPocztowy", 5, u"Wyszukaj kod pocztowy dla podanego adresu", 0, b_Mail}, // 25
    {u"Korespondencja", "TeNowaKorespondencja", 5, u"Nowa korespondencja", 28, b_Mail}, // 26
    {u"List", "TeDrukowanieListow", 5, u"Nowy list lub pismo dla kontrahenta", 0, b_Write}, // 27
    {u"Nota korygujaca", "TeNowaNotaKorygujaca", 7, u"Nowa nota korygująca do faktury", 75, b_Write}, // 28
    {u"Polecenie księgowania", "TeNowePolecenieKsiegowania", 7, u"Nowe polecenie księgowania", 0, b_Write}, // 29
    {u"PIT roczny za 2006", "TeNowyPITroczny", 7, u"Roczny PIT-36 za rok 2006", 0, b_Wizard}, // 30
    {u"Przekaz pocztowy", "TeNowyPrzekazPocztowy", 3, u"Nowe przekaz pocztowy", 1, b_Drukuj}, // 31
    {u"Przelew ogólny", "TeNowyPrzelew", 3, u"Nowe polecenie przelewu", 1, b_Przelew}, // 32
    {u"Przelew podatkowy", "TeNowyPrzelewPodatki", 3, u"Nowe polecenie przelewu podatkowego", 1, b_Przelew_Podatki}, // 33
    {u"Przelew ZUS", "TeNowyPrzelewZUS", 3, u"Nowe polecenie przelewu na ZUS", 1, b_Przelew_ZUS}, // 34
    {u"Hurtowe przelewy ogólne", "TeDrukowaniePrzelewowStandardowych", 3, u"Hurtowe drukowanie przelewów standardowych", 1, b_Przelew}, // 35
    {u"Hurtowe przelewy podatkowe", "TeDrukowaniePrzelewowPodatkowych", 3, u"Hurtowe drukowanie przelewów podatkowych", 1, b_Przelew_Podatki}, // 36
    {u"Hurtowe przelewy ZUS", "TeDrukowaniePrzelewowZUS", 3, u"Hurtowe drukowanie przelewów ZUS", 1, b_Przelew_ZUS}, // 37
    {u"Przyjęcie magazynowe - PZ", "TeNowePZ", 2, u"Nowe przyjęcie do magazynu", 25, b_Dodaj}, // 38
    {u"Wydanie magazynowe - WZ", "TeNoweWZ", 2, u"Nowe wydanie magazynowe", 25, b_Usun}, // 39
    {u"Przesunięcie magazynowe - MM", "TeNoweMM", 2, u"Nowe przesunięcie międzymagazynowe", 25, b_Write}, // 40
    {u"Strona adresowa", "TeNowaStronaAdresowa", 5, u"Nowa strona adresowa", 0, b_Mail}, // 41
    {u"Nalepki adresowe", "TeDrukowanieNalepekAdresowycH", 5, u"Drukowanie nalepek adresowych", 0, b_Mail}, // 42
    {u"Umowa zlecenie", "TeNowaUmowaZlecenie", 6, u"Nowa umowa zlecenie", 27, b_Dodaj}, // 43
    {u"Umowa o dzieło", "TeNowaUmowaoDzielo", 6, u"Nowa umowa o dzieło", 27, b_Dodaj}, // 44
    {u"Umowa o pracę", "TeNowaUmowaoPrace", 6, u"Nowa umowa o pracę", 27, b_Dodaj}, // 45
    {u"Umowa cywilna", "TeNowaUmowaCywilna", 6, u"Nowa umowa cywilnoprawna", 0, b_Dodaj}, // 46
    {u"Wezwanie do potwierdzenia salda", "TeNoweWezwanieDopotwierdzeniaSalda", 7, u"Nowe wezwanie do potwierdzenia salda", 0, b_Write}, // 47
    {u"Wezwanie do zapłaty", "TeNoweWezwanieDozaplaty", 7, u"Nowe wezwanie do zapłaty", 0, b_Write}, // 48
    {u"Wpłata do kasy KP", "TeNoweKasoweWplata", 4, u"Nowa wpłata do kasy", 5, b_Dodaj}, // 49
    {u"Wypłata z kasy KW", "TeNoweKasoweWyplata", 4, u"Nowa wypłata z kasy", 5, b_Usun}, // 50
    {u"Zamówienie", "TeNoweZamowienie", 1, u"Nowe zamówienie od klienta", 17, b_Dodaj}, // 51
    {u"Zamówienie ogólne", "TeNoweZamowienieOgolne", 1, u"Nowe zamówienie ogólne dla dostawcy, bez cen", 77, b_Dodaj}, // 52
    {u"Zamówienie dla dostawcy", "TeNoweZamowienieDlaDostawcy", 2, u"Nowe zamówienie dla dostawcy", 52, b_Write}, // 53
    {u"Zamówienie z internetu", "TeNoweZamowieniezInternetu", 1, u"Nowe zamówienie ze sklepu internetowego", 17, b_Dodaj}, // 54
    {u"Zbiorówka", "TeNowaZbiorowka", 3, u"Nowa zbiorówka do przelewów", 0, b_Raport}, // 55
    {u"Zgłoszenie reklamacyjne", "TeNoweZgloszenieReklamacyjne", 7, u"Nowe zgłoszenie reklamacyjne", 0, b_Write}, // 56
    {u"Zlecenie serwisowe", "TeNoweZlecenieSerwisowe", 1, u"Nowe zlecenie serwisowe", 44, b_Dodaj}, // 57
    {u"Zlecenie warsztatowe", "TeNoweZlecenieWarsztatowe", 1, u"Nowe zlecenie warsztatowe", 46, b_Dodaj}, // 58
};

// Ordered by the Group number of the rows; the menu and the tree show the groups in this order.
const char16_t *const groupNames[NowModulGroupCount] = {
    u"Sprzedaż", u"Usługi i Zamówienia", u"Towary i magazyn", u"Przelewy", u"Kasa",
    u"Poczta",   u"Umowy i kadry",       u"Dokumenty",        u"Kalkulatory",
};

// The rows converted once, on first use, and never changed afterwards, so the references
// GetNowModul hands out stay valid for the rest of the run.
const QList<TNowModul> &table()
{
    static const QList<TNowModul> t = [] {
        QList<TNowModul> list;
        for (const TRow &r : rows)
            list.append({QString(), QString::fromUtf16(r.Name), QString::fromLatin1(r.FormClassName), r.Group,
                         QString::fromUtf16(r.Hint), quint8(r.Kind), r.Glyph});
        return list;
    }();
    return t;
}

// Form classes by row index. Being a local static, the hash is built at the first call, so a
// registration made during static initialisation of another unit finds it ready.
QHash<int, TFormClass> &dialogs()
{
    static QHash<int, TFormClass> h;
    return h;
}

bool isIndex(int index) { return index >= 0 && index < NowModulCount; }

// The holder of the single registry object; it stays empty until NewDocRegistry fills it and
// becomes empty again with FreeNewDocRegistry.
std::unique_ptr<TeVqxModuly_Nowe> &newDocumentsForm()
{
    static std::unique_ptr<TeVqxModuly_Nowe> r;
    return r;
}

// The entry index of a node; -1 for a group node or none.
int entryOf(const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    // Only entry nodes are given data under NewDocNodeRole, so an invalid variant marks a group
    // node. The entry in row 5 holds NewDocNodeBase + 5, which gives 5 here.
    const QVariant v = node->data(0, NewDocNodeRole);
    if (!v.isValid())
        return -1;
    const int index = v.toInt() - NewDocNodeBase;
    return isIndex(index) ? index : -1;
}

// Lists the nodes depth first, each group followed by its entries. The position in this list is
// the settings key of a node's expanded state, so loading and saving must both use this walk.
QList<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

} // namespace

QString NewDocumentGroupName(int group)
{
    return group >= 0 && group < NowModulGroupCount ? QString::fromUtf16(groupNames[group]) : QString();
}

// Accepts a plain row index or a tree node number above NewDocNodeBase. Anything that is no index
// after that gives row 0 instead of an error, so callers for whom a wrong index matters have to
// check it first, as OpenNewDocument does.
const TNowModul &GetNowModul(int value)
{
    if (value > NewDocNodeBase)
        value -= NewDocNodeBase;
    return table().at(isIndex(value) ? value : 0);
}

// The text is markup: an image tag naming the glyph's resource, then the name. An entry without a
// glyph gets the bare name, as there is no picture to refer to.
QString NewDocumentNodeText(int index)
{
    const TNowModul &m = GetNowModul(index);
    if (m.Glyph == b_None)
        return m.Name;
    return QStringLiteral("<img src=\"res://Q") + QString::fromLatin1(GlyphResourceNames[m.Glyph]) +
           QStringLiteral("\"> ") + m.Name;
}

TNewDocumentSet DefaultNewDocumentSet()
{
    TNewDocumentSet set;
    for (int i = 0; i < NowModulCount; ++i)
        set.set(i);
    return set;
}

// Registering the same index again replaces the earlier form class. Unlike GetNowModul, a wrong
// index is refused here, since a form stored under it could never be opened.
void RegisterNewDocumentForm(int index, const TFormClass &formClass)
{
    if (!isIndex(index))
        RaiseInternalError(QStringLiteral("3043"), QStringLiteral(u"Niewłaściwy indeks dokumentu: ") +
                                                       QString::number(index));
    dialogs().insert(index, formClass);
}

void UnregisterNewDocumentForms() { dialogs().clear(); }

// Gives an empty form class when nothing is registered for the index.
TFormClass NewDocumentFormClass(int index) { return dialogs().value(index); }

bool IsNewDocumentFormRegistered(int index)
{
    const auto it = dialogs().constFind(index);
    // An entry that was registered with a null form class counts as not registered, so
    // OpenNewDocument refuses it instead of trying to run it.
    return it != dialogs().cend() && !it->IsNull();
}

// Runs the checks in a fixed order, ending with the modal dialog: index, registered form, busy
// file, add right. An index outside the table gives false quietly, while the later refusals are
// raised as errors for the caller's guard to show. The result is otherwise that of the modal run.
bool OpenNewDocument(int index)
{
    if (!isIndex(index))
        return false;
    const TNowModul &m = GetNowModul(index);
    if (!IsNewDocumentFormRegistered(index))
        RaiseError(QStringLiteral(u"Dokument „") + m.Name +
                   QStringLiteral(u"” nie jest jeszcze dostępny w tej wersji programu."));
    // Row 5 has kind 7, so the list of kind 7 is looked up and checked; row 18, a calculator, has
    // kind 0 and goes straight to its dialog. When no list is found for the kind, the checks are
    // skipped as well.
    tVqxList *list = m.Kind != 0 ? FindListByKind(m.Kind) : nullptr;
    // A lock this program holds itself is released by the modal run; only
    // another holder makes the file busy here.
    if (list && !list->Locked && list->IsFileBusy())
        RaiseError(list->GetLockInfo() + QStringLiteral("\r\n") + m.Name);
    // A file with permission entries lets only logins with the add right
    // make new documents in it.
    if (list)
        RequireAddRight(list);
    return RunModalForKind(dialogs().value(index), m.Kind);
}

// ---- The registry ---------------------------------------------------------------

TeVqxModuly_Nowe::TeVqxModuly_Nowe()
{
    setObjectName(QStringLiteral("TeVqxModuly_Nowe"));
    // The two entries with a shortcut get one action each, owned by the registry and reused at
    // every menu rebuild. Qt treats a shortcut held by two active actions as ambiguous and
    // triggers neither, so a second copy would stop the key from working. The numbers are rows of
    // the table: 5 is "Faktura VAT", 32 "Przelew ogólny".
    m_vatInvoice = MakeEntryAction(5, this);
    m_vatInvoice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_transfer = MakeEntryAction(32, this);
    m_transfer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
}

TeVqxModuly_Nowe::~TeVqxModuly_Nowe()
{
    if (m_tree)
        m_tree->removeEventFilter(this);
}

// Fills in the full set only when no entry is enabled. An empty set thus means "not chosen yet":
// clearing it to hide everything brings all entries back at the next build of the menu or the
// tree.
void TeVqxModuly_Nowe::InitNewDocumentSet()
{
    if (EnabledEntries.none())
        EnabledEntries = DefaultNewDocumentSet();
}

// The registry's own action for rows 5 and 32; null for other rows tells the menu builder to make
// a fresh item. It must name the same rows as the constructor.
QAction *TeVqxModuly_Nowe::SharedEntryAction(int index) const
{
    if (index == 5)
        return m_vatInvoice;
    if (index == 32)
        return m_transfer;
    return nullptr;
}

// The parent owns the new item: a submenu for ordinary entries, so that they go when the menu is
// rebuilt, or the registry for the shared ones.
QAction *TeVqxModuly_Nowe::MakeEntryAction(int index, QObject *parent)
{
    const TNowModul &m = GetNowModul(index);
    auto *item = new TVqxMenuItem(m.Name, parent);
    // The tag is the row index that NewDocumentMenuClick reads back to know which document to
    // open.
    item->SetTag(index);
    item->setStatusTip(m.Name + QStringLiteral(": ") + m.Hint);
    item->SetCommand([this, item] { NewDocumentMenuClick(item); });
    return item;
}

void TeVqxModuly_Nowe::BuildNewDocumentMenu(QMenu *menu)
{
    if (!menu)
        return;
    InitNewDocumentSet();
    // The shared actions belong to the registry: take them out before the
    // menu's own items and submenus go.
    for (QAction *shared : {m_vatInvoice, m_transfer})
        for (QObject *holder : shared->associatedObjects())
            if (auto *sub = qobject_cast<QMenu *>(holder); sub && sub->parent() == menu)
                sub->removeAction(shared);
    // Works on a copy of the action list, because the loop removes from the menu while going
    // through it. A submenu owned by the menu is deleted together with its own menu action, so
    // that action must not be touched afterwards. Actions and submenus with another parent are
    // only taken out, not deleted.
    const QList<QAction *> old = menu->actions();
    for (QAction *a : old) {
        menu->removeAction(a);
        if (QMenu *sub = a->menu(); sub && sub->parent() == menu)
            delete sub;
        else if (a->parent() == menu)
            delete a;
    }
    for (int group = 0; group < NowModulGroupCount; ++group) {
        QMenu *sub = menu->addMenu(NewDocumentGroupName(group));
        QString hint;
        for (int i = 0; i < NowModulCount; ++i) {
            const TNowModul &m = GetNowModul(i);
            if (m.Group != group || !EnabledEntries.test(i) || m.Name.isEmpty())
                continue;
            // Shared actions are added to the submenu without changing their owner, so deleting
            // the submenu later leaves them alive.
            QAction *item = SharedEntryAction(i);
            if (!item)
                item = MakeEntryAction(i, sub);
            sub->addAction(item);
            // Builds the group's status text from the names it holds: for group 4 with both
            // entries enabled, "Kasa: Wpłata do kasy KP, Wypłata z kasy KW".
            hint += hint.isEmpty() ? NewDocumentGroupName(group) + QStringLiteral(": ") + m.Name
                                   : QStringLiteral(", ") + m.Name;
        }
        sub->menuAction()->setStatusTip(hint);
        // A group with no enabled entry keeps its submenu but hides it, so the menu shows no empty
        // branches.
        sub->menuAction()->setVisible(!sub->actions().isEmpty());
    }
}

void TeVqxModuly_Nowe::NewDocumentMenuClick(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        RaiseInternalError(QStringLiteral("3042"), QStringLiteral("Not Menu Item"));
    // The chosen entry becomes the default item of each menu that holds it. This comes before the
    // opening, so the mark is set even when the document is then refused.
    for (QObject *holder : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            menu->setDefaultAction(item);
    OpenNewDocument(item->property("Tag").toInt());
}

// Fills the tree, restores its expanded state and connects it to the registry; it can be called
// again for the same tree or a new one. With the UkryjTree option set, it lets go of the earlier
// tree and label and hides the given tree. Without that option, a null tree changes nothing but
// the enabled set.
void TeVqxModuly_Nowe::BuildNewDocumentTree(QTreeWidget *tree, TvqxClickableLabel *label)
{
    InitNewDocumentSet();
    if (Opcje().UkryjTree) {
        if (m_tree)
            m_tree->removeEventFilter(this);
        m_tree = nullptr;
        m_label = nullptr;
        if (tree)
            tree->hide();
        return;
    }
    if (!tree)
        return;
    // Moving to another tree detaches the old one, which would otherwise go on sending its clicks
    // and selection changes here.
    if (m_tree && m_tree != tree) {
        m_tree->removeEventFilter(this);
        m_tree->disconnect(this);
    }
    // Drops the connections of an earlier build of this same tree; without this a click after a
    // rebuild would open the document twice.
    tree->disconnect(this);
    m_tree = tree;
    m_label = label;
    {
        // Clearing and filling can move the current item; blocking the signals keeps listeners
        // from acting on a half-built tree.
        const QSignalBlocker quiet(tree);
        tree->clear();
        tree->setRootIsDecorated(true);
        for (int group = 0; group < NowModulGroupCount; ++group) {
            auto *groupNode = new QTreeWidgetItem(tree);
            groupNode->setText(0, QStringLiteral("<b>") + NewDocumentGroupName(group));
            for (int i = 0; i < NowModulCount; ++i) {
                const TNowModul &m = GetNowModul(i);
                if (m.Group != group || !EnabledEntries.test(i))
                    continue;
                auto *node = new QTreeWidgetItem(groupNode);
                node->setText(0, NewDocumentNodeText(i));
                node->setData(0, NewDocNodeRole, NewDocNodeBase + i);
            }
            // A group without enabled entries is removed before the nodes are numbered, so it
            // takes no settings key.
            if (groupNode->childCount() == 0)
                delete groupNode;
            else
                groupNode->setExpanded(true);
        }
        // Reading waits until the tree is complete, as the keys are positions in the whole walk.
        // With all entries enabled, key 0 is the group "Sprzedaż", 1 to 9 its entries and 10 the
        // next group. A node without a stored value keeps its present state, which for a group is
        // expanded.
        const QList<QTreeWidgetItem *> nodes = allNodes(tree);
        for (int i = 0; i < nodes.size(); ++i)
            nodes.at(i)->setExpanded(ReadExeIniBool(QString::fromUtf16(NewDocTreeSection), QString::number(i),
                                                    nodes.at(i)->isExpanded()));
    }
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree](QTreeWidgetItem *current) {
        GuardedCall([&] { ShowNewDocumentHint(tree, current); });
    });
    connect(tree, &QTreeWidget::itemClicked, this, [this, tree] { RunCommand([&] { TreeClick(tree); }); });
    tree->installEventFilter(this);
    // The signals were blocked during filling, so the label is brought up to date by hand; without
    // a current entry it shows the general prompt.
    ShowNewDocumentHint(tree, tree->currentItem());
}

// Watches the key presses of the attached tree. Keys other than Enter are passed on after the
// handler, so the arrows still move through the tree.
bool TeVqxModuly_Nowe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_tree) {
        auto *key = static_cast<QKeyEvent *>(event);
        RunCommand([&] { TreeKeyPress(watched, key->key(), key->modifiers()); });
        // Enter chose the entry; it goes no further (to a default button).
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void TeVqxModuly_Nowe::SaveTreeState(QTreeWidget *tree)
{
    if (!tree)
        return;
    // One save of the settings file for all nodes, and none when nothing
    // changed: it comes as the start page is left, inside the click on a
    // module's tab, where a save for each of the thirty-odd nodes (each
    // flushed to the disk) held the window for half a second on a busy disk.
    // It keeps only how the tree was left: not waited for on the disk.
    TIniWriteBatch batch(TIniWriteBatch::ViewState);
    // Must number the nodes as BuildNewDocumentTree does when it reads them back, so call this
    // while the tree still holds its nodes: after a clear there would be nothing to write.
    const QList<QTreeWidgetItem *> nodes = allNodes(tree);
    for (int i = 0; i < nodes.size(); ++i)
        WriteExeIniBool(QString::fromUtf16(NewDocTreeSection), QString::number(i), nodes.at(i)->isExpanded());
}

// Shows the name, hint and glyph of an entry in the label, or the general prompt for a group node
// or no node. The first argument is not used; the label is the one given when the tree was built.
// Exceptions are swallowed, so a failing hint cannot disturb moving through the tree.
void TeVqxModuly_Nowe::ShowNewDocumentHint(QObject *, QTreeWidgetItem *node)
{
    if (!m_tree || !m_label)
        return;
    try {
        const int index = entryOf(node);
        if (index >= 0) {
            const TNowModul &m = GetNowModul(index);
            m_label->SetTextAndGlyph(m.Name + QStringLiteral("\r\n") + m.Hint, m.Glyph);
        } else {
            m_label->SetTextAndGlyph(QStringLiteral(u"Nowy...|Wybierz jedną z opcji\r\nZobacz wszystkie dostępne opcje"),
                                     b_None);
        }
    } catch (...) {
    }
}

// Common end of a click and of Enter: opens the entry of the current node. Group nodes have no
// entry and do nothing.
void TeVqxModuly_Nowe::OpenSelectedNode(QTreeWidget *tree)
{
    QTreeWidgetItem *node = tree->currentItem();
    const int index = entryOf(node);
    if (index < 0)
        return;
    const QString text = node->text(0);
    // Entries already opened are shown in bold. The test ignores case and keeps a second opening
    // from adding another tag. The mark is set before the document opens, so it also stays on an
    // entry whose opening was refused.
    if (!UpperText(text).contains(QStringLiteral("<B>")))
        node->setText(0, QStringLiteral("<b>") + text);
    OpenNewDocument(index);
}

// Reacts only to a TvqxNotebookTreeView; a plain QTreeWidget can be filled by
// BuildNewDocumentTree, but its clicks open nothing.
void TeVqxModuly_Nowe::TreeClick(QObject *sender)
{
    if (auto *tree = qobject_cast<TvqxNotebookTreeView *>(sender))
        OpenSelectedNode(tree);
}

void TeVqxModuly_Nowe::TreeKeyPress(QObject *sender, int key, Qt::KeyboardModifiers)
{
    // The event filter hands over every key press of the tree, so the choice of Enter, on the main
    // or the numeric keypad, is made here.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    auto *tree = qobject_cast<TvqxNotebookTreeView *>(sender);
    if (!tree)
        return;
    // As a click: a refusal ("not available yet", a busy file) is shown.
    OpenSelectedNode(tree);
}

// Makes the registry at the first request and again after FreeNewDocRegistry, so a pointer kept
// from before that call must not be used. A new registry starts without an attached tree, so the
// menu and the tree have to be built again.
TeVqxModuly_Nowe *NewDocRegistry()
{
    if (!newDocumentsForm())
        newDocumentsForm() = std::make_unique<TeVqxModuly_Nowe>();
    return newDocumentsForm().get();
}

// Ends the registry together with its two shared actions. Registered form classes stay;
// UnregisterNewDocumentForms clears those.
void FreeNewDocRegistry() { newDocumentsForm().reset(); }
