/*
 * Keeps the fixed table of program modules and decides which of them appear in menus and on tabs,
 * and how a chosen one is opened. Menu items and tabs both end in TabClick or OpenModule, which
 * look up the registered form class and hand it to the module host with the module's kind. The
 * host answers through its FormShown hook, where the header text is chosen from the module id
 * remembered before embedding. Tab changes made by the code itself run under a quiet counter so
 * that they are not taken for user clicks. Layout and enabled set must be loaded before menus and
 * tabs are built, and form classes must be registered before a module can open.
 */
#include "app/ModuleRegistry.h"

#include "core/ErrorRoutines.h"
#include "core/IniFile.h"
#include "core/ProgramInfo.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "core/UiHooks.h"
#include "ui/FlatTabSet.h"
#include "ui/MenuItem.h"
#include "ui/VqxForm.h"

#include <QHash>
#include <QMenu>
#include <QProxyStyle>

#include <memory>

namespace {

// Plain pointers and numbers keep the table constexpr; Moduly() turns the rows into QStrings. Rows
// must stand in id order without gaps, because GetModul computes the row from the id. The
// static_assert below the table checks the number of rows, not their order.
struct TModulRow {
    int Id;
    const char16_t *ShortName;
    const char16_t *Name;
    const char *FormClass;
    // Index into GroupNames: 12 gives "Bazy danych".
    int Group;
    const char16_t *Hint;
    // The data kind handed to the host when the form is embedded; 0 means none. Several modules
    // may share one: 212, 229 and 233 are all kind 7.
    quint8 Kind;
};

// clang-format off
constexpr TModulRow ModulRows[] = {
    {201, u"Abonament", u"Abonament", "TeModulAbonamenty", 1, u"Wykaz umów abonamentowych", 62},
    {202, u"Archiwum", u"Archiwum faktur", "TeModulArchiwumFaktur", 0, u"Archwialne faktury i rachunki", 8},
    {203, u"Archiwum", u"Archiwum przelewów", "TeModulArchiwumPrzelewow", 6, u"Archiwum przelewów", 2},
    {204, u"Banki", u"Baza banków", "TeModulBazaBankow", 12, u"Przegląd bazy banków", 20},
    {205, u"Kody", u"Baza kodów pocztowych", "TeModulPelnaBazaKodow", 12, u"Baza kodów pocztowych", 23},
    {206, u"Kierunkowe", u"Baza numerów kierunkowych", "TeModulBazaNumerowKierunkowych", 12, u"Baza numerów kierunkowych", 22},
    {207, u"Urzędy", u"Baza urzędów skarbowych", "TeModulBazaUrzedowSkarbowych", 12, u"Baza urzędów skarbowych", 21},
    {208, u"CRM", u"CRM", "TeModulCRM", 0, u"Relacje z klientami", 67},
    {209, u"Delegacje", u"Delegacje", "TeModulDelegacje", 11, u"Rejestr delegacji krajowych", 29},
    {210, u"Dostawcy", u"Dostawcy", "TeModulDostawcyZamowienia", 2, u"Zamówienia dla dostawców", 52},
    {211, u"Dziennik", u"Dziennik", "TeModulDziennik", 14, u"Dziennik", 0},
    {212, u"Faktury", u"Faktury", "TeModulFaktury", 0, u"Faktury krajowe i unijne, rachunki", 7},
    {213, u"Kadry", u"Kadry", "TeModulKadry", 8, u"Kadry, pracownicy, umowy o pracę", 30},
    {214, u"Kasa", u"Kasa", "TeModulKasa", 7, u"Kasa i raport kasowy", 5},
    {215, u"Kilometrówka", u"Kilometrówka", "TeModulSamochody", 8, u"Rejestr samochodów do kilometrówki", 35},
    {216, u"Komis", u"Komis", "TeModulKomis", 0, u"Skup i sprzedaż towarów używanych", 26},
    {217, u"Kontrahenci", u"Kontrahenci", "TeModulKontrahenci", 12, u"Baza kontrahentów", 3},
    {218, u"Korespondencja", u"Korespondencja", "TeModulKorespondencja", 10, u"Dziennik korespondencji", 28},
    {219, u"Książka", u"Książka", "TeModulKsiega", 8, u"Książka przychodów i rozchodów", 51},
    {220, u"Magazyn", u"Magazyn", "TeModulMagazyn", 4, u"Przyjęcia i wydania magazynowe", 25},
    {221, u"Marża", u"Marża", "TeModulRejestrMarzy", 8, u"Rozliczenia marży i podatku za faktury VAT marża", 7},
    {222, u"Obrazy", u"Obrazy", "TeModulOBrazki", 10, u"Przeglądanie obrazów w formacie JPEG", 0},
    {223, u"Poczta", u"Poczta", "TeModulPoczta", 10, u"Zbiorczy dowód nadania", 6},
    {224, u"Prasówka", u"Prasówka", "TeModulPrasowka", 10, u"Internetowa prasówka z kanałów RSS", 68},
    {225, u"Prenumerata", u"Prenumerata", "TeModulPrenumerata", 2, u"Cykliczna wysyłka opłacona z góry", 32},
    {226, u"Produkcja", u"Produkcja", "TeModulProdukcja", 2, u"Produkcja wyrobów z materiałów w magazynie", 31},
    {227, u"Przelewy", u"Przelewy", "TeModulPrzelewy", 6, u"Planowanie i drukowanie przelewów", 1},
    {228, u"Raporty", u"Raporty i wykresy", "TeModulWykresy", 14, u"Raporty obrotów, wykresy sprzedaży itp.", 0},
    {229, u"Rozliczenia", u"Rozliczenia", "TeModulRozliczenia", 0, u"Rozliczenia płatności za faktury", 7},
    {230, u"RR", u"RR", "TeModulFakturyRR", 5, u"Rejestr faktur RR", 19},
    {231, u"Ryczałt", u"Ryczałt", "TeModulRyczalt", 8, u"Ewidencja sprzedaży ryczałtowca", 43},
    {232, u"Serwis", u"Serwis", "TeModulSerwis", 1, u"Serwis RTV/AGD, ewidencja zleceń", 44},
    {233, u"Sprzedaż", u"Sprzedaż", "TeModulRejestrSprzedazy", 0, u"Rejestr sprzedaży", 7},
    {234, u"ŚT", u"Środki trwałe", "TeModulSrodkiTrwale", 8, u"Rejestr środków trwałych", 50},
    {235, u"Terminarz", u"Terminarz", "TeModulTerminarz", 12, u"Terminarz, kalendarz, planowanie", 14},
    {236, u"Towary", u"Towary", "TeModulTowary", 4, u"Baza towarów i usług", 9},
    {237, u"UE", u"UE", "TeModulUE", 0, u"Sprzedaż wewnątrzwspólnotowa", 7},
    {238, u"Umowy", u"Umowy", "TeModulUmowy", 11, u"Rejestr umów zlecenia i o dzieło", 27},
    {239, u"VAT", u"VAT", "TeModulRejestrVAT", 8, u"Rejestr VAT", 56},
    {240, u"Waluty", u"Waluty", "TeWaluty", 12, u"Kursy walut", 0},
    {241, u"Warsztat", u"Warsztat", "TeModulWarsztat", 1, u"Warsztat samochodowy", 46},
    {242, u"Wyposażenie", u"Wyposażenie", "TeModulWyposazenie", 8, u"Ewidencja wyposażenia", 49},
    {243, u"Zakupy", u"Zakupy", "TeModulRejestrZakupow", 5, u"Rejestr zakupów", 33},
    {244, u"Zamówienia", u"Zamówienia", "TeModulZamowienia", 2, u"Rejestr zamówień od klientów", 17},
    {245, u"ZUS", u"ZUS", "TeModulSkladkiZUS", 8, u"Rejestr składek ZUS", 53},
    {246, u"Tester", u"Tester", "TeModulTester", 8, u"Tester", 0},
    {247, u"Zaliczki", u"Zaliczki", "TeModulZaliczki", 0, u"Faktury zaliczkowe i końcowe", 7},
    {248, u"Użytkownicy", u"Użytkownicy", "TeModulUzytkownicy", 12, u"Baza użytkowników w programie", 4},
    {249, u"Przychody", u"Przychody z umów", "TeModulUmowyPrzychody", 11, u"Przychody z umów", 27},
    {250, u"Dokumenty", u"Dokumenty", "TeModulDokumenty", 11, u"Wystawione dokumenty księgowe i biurowe", 15},
    {251, u"Kasa Fiskalna", u"Kasa Fiskalna", "TeModulKasaFiskalna", 8, u"Raporty dobowe z kasy fiskalnej", 78},
};
// clang-format on
static_assert(std::size(ModulRows) == LastModuleId - FirstModuleId + 1);

// The position is the group number used in ModulRows, so a name inserted in the middle would move
// the modules behind it into the wrong group.
constexpr const char16_t *GroupNames[] = {
    u"Sprzedaż", u"Usługi", u"Zamówienia", u"Towary", u"Magazyn", u"Zakupy", u"Przelewy", u"Kasa",
    u"Księgowość", u"Umowy", u"Biuro", u"Kadry", u"Bazy danych", u"Kalkulatory", u"Raporty",
};

// Built on first use and not changed afterwards, so references handed out by GetModul stay valid
// for the rest of the run.
const QList<TModul> &Moduly()
{
    static const QList<TModul> table = [] {
        QList<TModul> rows;
        for (const TModulRow &r : ModulRows)
            rows.append({r.Id, QString::fromUtf16(r.ShortName), QString::fromUtf16(r.Name),
                         QString::fromLatin1(r.FormClass), r.Group, QString::fromUtf16(r.Hint), r.Kind});
        return rows;
    }();
    return table;
}

// An id is its own bit number here, without FirstModuleId subtracted; tests on these sets must use
// the plain id as well.
TModuleSet SetOf(std::initializer_list<int> ids)
{
    TModuleSet set;
    for (int id : ids)
        set.set(size_t(id));
    return set;
}

// A static inside the function exists from the first call on, so registration does not depend on
// the order in which static objects are initialised.
QHash<int, TFormClass> &moduleForms()
{
    static QHash<int, TFormClass> forms;
    return forms;
}

// Callers go on to index the table with the id, so they rely on the error leaving the function.
void CheckModuleId(int id)
{
    if (!IsModuleId(id))
        RaiseInternalError(QStringLiteral("3047"), QStringLiteral(u"Niewłaściwy ID modułu: ") + QString::number(id));
}

std::unique_ptr<TeVqx_dm_Moduly> &registryInstance()
{
    static std::unique_ptr<TeVqx_dm_Moduly> instance;
    return instance;
}

// The hook may be unset, and calling an empty std::function would throw.
void CallActiveFormChange()
{
    if (const auto &hook = ModuleHostHooks().ActiveFormChange)
        hook();
}

void CallShowModuleInTopPanel(int kind, int id, const QString &name, const QString &hint)
{
    if (const auto &hook = ModuleHostHooks().ShowModuleInTopPanel)
        hook(kind, id, name, hint);
}

} // namespace

// ---- The table -----------------------------------------------------------------

bool IsModuleId(int id) { return id >= FirstModuleId && id <= LastModuleId; }

// The row is id minus FirstModuleId: with the table starting at 201, id 217 reads row 16,
// Kontrahenci. An id outside the range raises internal error 3047.
const TModul &GetModul(int id)
{
    CheckModuleId(id);
    return Moduly().at(id - FirstModuleId);
}

// Valid numbers are 0 to 14; anything else gives a null string instead of an error.
QString ModuleGroupName(int group)
{
    if (group < 0 || group >= int(std::size(GroupNames)))
        return QString();
    return QString::fromUtf16(GroupNames[group]);
}

// Every module of the table; LoadDefaultModuleSet falls back on it while no set has been chosen.
const TModuleSet &DefaultModuleSet()
{
    static const TModuleSet set = [] {
        TModuleSet s;
        for (int id = FirstModuleId; id <= LastModuleId; ++id)
            s.set(size_t(id));
        return s;
    }();
    return set;
}

// This set and the two after it share no id, so the order in which FillModuleMenu tests them does
// not affect where a module lands.
const TModuleSet &ArchiveModules()
{
    static const TModuleSet set = SetOf({202, 203});
    return set;
}

const TModuleSet &DatabaseModules()
{
    static const TModuleSet set = SetOf({204, 205, 206, 207});
    return set;
}

const TModuleSet &AddOnModules()
{
    static const TModuleSet set = SetOf({222, 224, 246});
    return set;
}

// ---- Tab layouts -----------------------------------------------------------------

TTabLayout TabLayoutOf(const QList<int> &ids)
{
    // Starts with zeros, so positions beyond the given ids stay empty.
    TTabLayout layout{};
    // Ids past the last position are dropped. An invalid id leaves an empty position instead of
    // moving the others up: {217, 999, 214} becomes 217, 0, 214 and then zeros.
    for (int i = 0; i < ids.size() && i < TabLayoutPositions; ++i)
        layout[size_t(i)] = quint8(IsModuleId(ids.at(i)) ? ids.at(i) : 0);
    return layout;
}

// Closes the gaps: 217, 0, 214 gives {217, 214}. An index in this list is therefore not a layout
// position. Duplicates are kept.
QList<int> TabLayoutIds(const TTabLayout &layout)
{
    QList<int> ids;
    for (quint8 id : layout)
        if (id != 0)
            ids.append(id);
    return ids;
}

// The first preset doubles as the default layout, so reordering ModulePresets() changes what a new
// installation starts with.
TTabLayout StandardTabLayout() { return TabLayoutOf(ModulePresets().first().Ids); }

// Compared as int, so 473 does not match a stored 217 although both have the same low byte. Asking
// for 0 tells whether a position is empty.
bool LayoutContains(const TTabLayout &layout, int id)
{
    return std::find(layout.begin(), layout.end(), id) != layout.end();
}

QString TabLayoutSection() { return ProgramName(); }

namespace {
QString IdentitySection(const QString &section) { return CurrentIdentityName + QLatin1Char(':') + section; }
} // namespace

// Each position is resolved on its own in three steps: the given default, then the shared section,
// then the section of the current identity. A layout may thus mix values from different sources,
// and duplicates arising that way are not removed.
TTabLayout LoadTabLayout(const TTabLayout &defaults)
{
    const QString section = TabLayoutSection();
    TTabLayout layout = defaults;
    for (int pos = 0; pos < TabLayoutPositions; ++pos) {
        const QString key = QString::number(pos);
        int value = ReadSharedInt(section, key, defaults[size_t(pos)]);
        // The shared value serves as the fallback here, so an identity without an entry of its own
        // gets the common layout.
        if (!CurrentIdentityName.isEmpty())
            value = ReadSharedInt(IdentitySection(section), key, value);
        // Checked while still an int: 473 cut to quint8 would pass as 217. A stored 0 is accepted
        // as a position left empty on purpose; any other invalid number keeps the default.
        if (value == 0 || IsModuleId(value))
            layout[size_t(pos)] = quint8(value);
    }
    return layout;
}

// With an identity set, the layout goes both to its own section and to the common one, so the
// layout saved last also becomes the fallback for identities that have none.
void SaveTabLayout(const TTabLayout &layout, const QString &section)
{
    TIniWriteBatch batch;
    // Empty positions are written as 0 too. Skipping them would let an older value, or the
    // default, come back at the next load.
    for (int pos = 0; pos < TabLayoutPositions; ++pos) {
        const QString key = QString::number(pos);
        if (!CurrentIdentityName.isEmpty())
            WriteSharedInt(IdentitySection(section), key, layout[size_t(pos)]);
        WriteSharedInt(section, key, layout[size_t(pos)]);
    }
    batch.Commit();
}

// The ids stand in tab order. They pass through TabLayoutOf, which drops those that exceed the
// layout's positions.
const QList<TModulePreset> &ModulePresets()
{
    static const QList<TModulePreset> presets = {
        {QStringLiteral("StandardowyzestawMorwka1"), QStringLiteral("Standardowy zestaw Morwka"),
         {217, 227, 214, 212, 236, 233, 243, 220, 226, 201, 238, 223, 219, 239, 208, 213, 235}},
        {QStringLiteral("Sprzedazakupyusugi1"), QStringLiteral(u"Sprzedaż, zakupy, usługi"),
         {217, 212, 220, 236, 216, 230, 243, 244, 210, 233, 208, 202, 240}},
        {QStringLiteral("Kasaprzelewy1"), QStringLiteral("Kasa, przelewy"), {217, 227, 214, 223, 238, 209, 235}},
        {QStringLiteral("Ksigowanieirozliczeniapodatkowe1"), QStringLiteral(u"Księgowanie i rozliczenia podatkowe"),
         {219, 233, 234, 239, 242, 243, 245, 238, 209, 213, 215}},
        {QStringLiteral("SprzedazamwieniaabonamentFirmausugowa1"),
         QStringLiteral(u"Sprzedaż, zamówienia, abonament - Firma usługowa"),
         {217, 201, 244, 212, 210, 220, 236, 243, 233, 240, 208}},
        {QStringLiteral("Serwiswarsztatdrobnasprzeda1"), QStringLiteral(u"Serwis, warsztat, drobna sprzedaż"),
         {217, 212, 220, 236, 232, 241, 216, 210, 202, 243, 244, 208}},
    };
    return presets;
}

// ---- Module forms ------------------------------------------------------------------

void RegisterModuleForm(int id, const TFormClass &formClass)
{
    CheckModuleId(id);
    // A second registration for the same id replaces the first.
    moduleForms().insert(id, formClass);
}

void UnregisterModuleForms() { moduleForms().clear(); }

// A class registered without meta-object or creator counts as not registered, so callers need not
// test IsNull() themselves.
bool IsModuleFormRegistered(int id)
{
    const auto it = moduleForms().constFind(id);
    return it != moduleForms().cend() && !it->IsNull();
}

// Fails in two ways: an id outside the table is an internal error, while a known module without a
// form raises a message for the user. TabClick calls it just to raise that message.
TFormClass ModuleFormClass(int id)
{
    const TModul &modul = GetModul(id);
    if (!IsModuleFormRegistered(id))
        RaiseError(QStringLiteral(u"Moduł „") + modul.Name +
                   QStringLiteral(u"” nie jest jeszcze dostępny w tej wersji programu."));
    return moduleForms().value(id);
}

// ---- The registry ---------------------------------------------------------------------

TeVqx_dm_Moduly::TeVqx_dm_Moduly() { setObjectName(QStringLiteral("TeVqx_dm_Moduly")); }

TeVqx_dm_Moduly::~TeVqx_dm_Moduly()
{
    if (m_tabSet)
        m_tabSet->SetOnClick({});
}

// Read from the host window at each call. The QPointer turns null when the panel is destroyed, and
// OpenModule then runs modules modally.
QWidget *TeVqx_dm_Moduly::HostPanel() const { return ModuleHostWindow().HostPanel; }

// Runs from the host's FormShown hook, so m_shownId must already hold the new module when
// EmbedForm is called. The classes must be identical; a derived form, or one opened without a tab,
// gets its window caption instead of the module's name and hint.
void TeVqx_dm_Moduly::ShowFormCaption(QWidget *form)
{
    auto *vqxForm = qobject_cast<TVqxForm *>(form);
    if (vqxForm && IsModuleId(m_shownId) && IsModuleFormRegistered(m_shownId) &&
        ModuleFormClass(m_shownId).Meta == vqxForm->metaObject()) {
        const TModul &modul = GetModul(m_shownId);
        CallShowModuleInTopPanel(modul.Kind, m_shownId, modul.Name, modul.Hint);
        return;
    }
    const auto &labels = ModuleHostHooks().SetTopPanelLabels;
    if (!labels)
        return;
    // Nothing was placed, or the widget is not a TVqxForm: the header falls back to the program
    // name.
    if (!vqxForm) {
        labels(ProgramName(), QStringLiteral("-"));
        return;
    }
    // The header shows the form's caption ("Bazy danych"), once: the class
    // name ("BazyDanych") is no text for the user.
    const QString hint = QStringLiteral(" ");
    labels(vqxForm->windowTitle(), hint);
}

namespace {

// Fifty modules with their descriptions are taller than a screen: the menu
// scrolls in one column instead of spreading into columns wider than it.
class TScrollingMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// Rebuilds the menu from scratch and may be called repeatedly on the same one. The three submenus
// come first, then a separator, then the enabled modules that belong to none of them, in id order.
void TeVqx_dm_Moduly::FillModuleMenu(QMenu *menu)
{
    if (!menu)
        return;
    // The style is set once per menu; without the test each rebuild would add another style
    // object.
    if (!dynamic_cast<TScrollingMenuStyle *>(menu->style())) {
        auto *style = new TScrollingMenuStyle;
        // setStyle() does not take ownership, so the menu is made the parent and frees the style.
        style->setParent(menu);
        menu->setStyle(style);
    }
    // Submenus made by an earlier build go with their items.
    for (QMenu *sub : menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        if (sub->property("ModuleSubmenu").toBool())
            delete sub;
    // clear() does not delete submenus, which is why they were deleted just before; otherwise they
    // would pile up as hidden children of the menu.
    menu->clear();

    // The property marks the submenu as one made here, so that the next rebuild deletes it and
    // leaves foreign submenus alone.
    auto submenu = [menu](const QString &title, const QString &hint) {
        auto *sub = new QMenu(title, menu);
        sub->setProperty("ModuleSubmenu", true);
        sub->menuAction()->setStatusTip(hint);
        menu->addMenu(sub);
        return sub;
    };
    QMenu *archives = submenu(QStringLiteral("Archiwa"), QStringLiteral(u"Archiwalne dane, przeniesione z innych modułów."));
    QMenu *databases = submenu(QStringLiteral("Bazy danych"), QStringLiteral(u"Bazy danych. Podręczne słowniki"));
    QMenu *addOns = submenu(QStringLiteral("Dodatki"), QStringLiteral(u"Dodatkowe moduły. Gadżety przydatne w pracy."));
    menu->addSeparator();

    for (int id = FirstModuleId; id <= LastModuleId; ++id) {
        if (!EnabledModules.test(size_t(id)))
            continue;
        const TModul &modul = GetModul(id);
        QMenu *target = DatabaseModules().test(size_t(id))  ? databases
                        : ArchiveModules().test(size_t(id)) ? archives
                        : AddOnModules().test(size_t(id))   ? addOns
                                                            : menu;
        // QMenu draws the text behind a tab character in the shortcut column, so the hints line up
        // to the right of the names. The target menu is the parent, so an item goes when its
        // submenu is deleted.
        auto *item = new TVqxMenuItem(modul.Name + QLatin1Char('\t') + modul.Hint, target);
        item->SetTag(id);
        item->setStatusTip(modul.Name + QStringLiteral(": ") + modul.Hint);
        // The menu may outlive the registry, hence the guarded pointer. The item itself can be
        // captured plainly because the command belongs to it.
        item->SetCommand([registry = QPointer<TeVqx_dm_Moduly>(this), item] {
            if (registry)
                registry->ModuleMenuClick(item);
        });
        target->addAction(item);
    }
    // A submenu without enabled modules is hidden. With 217 alone enabled, none of the three is
    // seen.
    for (QMenu *sub : {archives, databases, addOns})
        sub->menuAction()->setVisible(!sub->actions().isEmpty());
}

void TeVqx_dm_Moduly::BuildModuleMenu(QMenu *menu) { FillModuleMenu(menu); }

void TeVqx_dm_Moduly::BuildModulePopup(QMenu *popup) { FillModuleMenu(popup); }

// Lists the modules of the current layout in tab order. EnabledModules is not consulted, so a
// module of the layout appears here even when it is missing from the full menu.
void TeVqx_dm_Moduly::BuildSelectedModulesMenu(QMenu *menu)
{
    if (!menu)
        return;
    menu->clear();
    int n = 0;
    for (int id : TabLayoutIds(CurrentLayout)) {
        const TModul &modul = GetModul(id);
        auto *item = new TVqxMenuItem(modul.Name, menu);
        item->SetTag(id);
        item->setStatusTip(modul.Name + QStringLiteral(": ") + modul.Hint);
        // The first eight items get F2 to F9: n = 0 gives F2 and n = 7 gives F9, as Qt's function
        // key codes are consecutive.
        if (n < 8)
            item->setShortcut(QKeySequence(Qt::Key_F2 + n));
        item->SetCommand([registry = QPointer<TeVqx_dm_Moduly>(this), item] {
            if (registry)
                registry->ModuleMenuClick(item);
        });
        menu->addAction(item);
        ++n;
    }
}

void TeVqx_dm_Moduly::ModuleMenuClick(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        RaiseInternalError(QStringLiteral("3048"), QStringLiteral("Not Menu Item"));
    // The id comes from the tag stored when the item was built. If opening raises an error, the
    // default mark below stays where it was.
    OpenModule(item->property("Tag").toInt());
    // Marks the module opened last in the menus holding this very item; the items for the same
    // module in other menus are separate objects and stay unmarked.
    for (QObject *holder : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            menu->setDefaultAction(item);
}

// Gives -1 when the click is to be ignored (no tab set, quiet change or no tab selected), 0 for
// the start page and otherwise the module id. Callers must test for negative before treating 0 as
// the start page.
int TeVqx_dm_Moduly::ChosenTabModule(const TvqxCustomTabSetFlat *tabSet) const
{
    if (!tabSet || m_quiet > 0 || tabSet->TabIndex() < 0)
        return -1;
    // A tab set other than the attached one has no id list here, so its tabs lead to the start
    // page.
    return tabSet == m_tabSet ? TabModuleId(tabSet->TabIndex()) : 0;
}

// Opens what the selected tab stands for. OpenModule also comes through here, by setting the tab
// index and letting the tab set report the click.
void TeVqx_dm_Moduly::TabClick(QObject *sender)
{
    const int id = ChosenTabModule(qobject_cast<TvqxCustomTabSetFlat *>(sender));
    if (id < 0)
        return;
    if (id == 0) {
        EmbedForm(m_startPage, HostPanel(), 0);
        // Set after embedding, so when the start page fails to open the registry still remembers
        // the previous module.
        m_shownId = 0;
        CallShowModuleInTopPanel(0, 0, QString(), QString());
        return;
    }
    const TModul &modul = GetModul(id);
    if (!IsModuleFormRegistered(id)) {
        // The current tab and its form stay (with their menus); the user is
        // told why.
        const int shownTab = m_shownId == 0 ? 0 : int(m_tabIds.indexOf(m_shownId));
        // Quiet, since an ordinary tab change would come back into this method. When the shown
        // module has no tab, indexOf gives -1 and no tab is selected.
        SelectTabQuietly(shownTab);
        ModuleFormClass(id); // raises the "not available yet" error
    }
    UiHooks().SetApplicationHint(modul.Name + QStringLiteral(": ") + modul.Hint);
    // The tab's module stands under it even when it could not be opened: the
    // panel then tells why and offers to try again.
    m_shownId = id;
    try {
        EmbedForm(ModuleFormClass(id), HostPanel(), modul.Kind);
    } catch (...) {
        // The failure may have come before the host reported a form, so the header is filled here
        // before the error goes on to the caller.
        CallShowModuleInTopPanel(modul.Kind, id, modul.Name, modul.Hint);
        throw;
    }
    CallShowModuleInTopPanel(modul.Kind, id, modul.Name, modul.Hint);
}

// A click on the tab that is already selected. With its form in the panel nothing happens, so work
// in the form is not interrupted; when opening failed or another form took the panel, the tab is
// opened again.
void TeVqx_dm_Moduly::ChosenTabClick(TvqxTabSetFlat *tabSet)
{
    const int id = ChosenTabModule(tabSet);
    if (id < 0)
        return;
    // A module without a registered form gives an empty class. It matches no shown form, so the
    // click goes on to TabClick, which explains why the module cannot open.
    const TFormClass tabForm = id == 0                     ? m_startPage
                               : IsModuleFormRegistered(id) ? ModuleFormClass(id)
                                                            : TFormClass();
    const TVqxForm *shown = PanelForm(HostPanel());
    if (shown && tabForm.Meta && shown->metaObject() == tabForm.Meta)
        return;
    TabClick(tabSet);
}

// The order matters: menus and tabs are built from the layout and the enabled set, so both are
// loaded first. The active-form handler is told last, when the menus and tabs exist.
void TeVqx_dm_Moduly::InitModules(QMenu *runModuleMenu, QMenu *selectedModulesMenu, TvqxTabSetFlat *tabSet,
                                  const TFormClass &startPage)
{
    InitTabLayout();
    LoadDefaultModuleSet();
    AttachTabSet(tabSet);
    BuildModuleMenu(runModuleMenu);
    BuildSelectedModulesMenu(selectedModulesMenu);
    BuildModuleTabs(tabSet, startPage);
    BuildModulePopup(ModuleHostWindow().ModulePopup);
    CallActiveFormChange();
}

// DefaultLayout gets the built-in standard, not the loaded layout, so the two differ once the user
// has saved a choice.
void TeVqx_dm_Moduly::InitTabLayout()
{
    CurrentLayout = {};
    CurrentLayout = LoadTabLayout(StandardTabLayout());
    DefaultLayout = StandardTabLayout();
}

// A set filled before initialisation is kept. An empty one means "not chosen", so it cannot be
// used to switch every module off.
void TeVqx_dm_Moduly::LoadDefaultModuleSet()
{
    if (EnabledModules.none())
        EnabledModules = DefaultModuleSet();
}

void TeVqx_dm_Moduly::BuildModuleTabs(TvqxTabSetFlat *tabSet, const TFormClass &startPage)
{
    AttachTabSet(tabSet);
    // Stored before the test for a tab set, because ShowStartPage needs the class without tabs
    // too.
    m_startPage = startPage;
    if (!tabSet)
        return;
    if (LayoutTabCount() == 0) {
        // No tabs at all, not even the start tab: modules open without one.
        // Tabs of an earlier layout or of the form's design would lead to
        // modules the layout does not hold.
        if (!tabSet->Items().isEmpty())
            SetTabs({}, {});
        return;
    }
    // Items and ids are built in step, with id 0 for the start tab. A layout of 217 and 214 gives
    // the tabs Start, Kontrahenci, Kasa and the ids {0, 217, 214}.
    QStringList items{QStringLiteral(u"Start|Główna strona programu")};
    QList<int> ids{0};
    for (int id : TabLayoutIds(CurrentLayout)) {
        const TModul &modul = GetModul(id);
        items.append(modul.ShortName + QLatin1Char('|') + modul.Hint);
        ids.append(id);
    }
    SetTabs(items, ids);
}

void TeVqx_dm_Moduly::AttachTabSet(TvqxTabSetFlat *tabSet)
{
    if (m_tabSet && m_tabSet != tabSet)
        m_tabSet->SetOnClick({});
    m_tabSet = tabSet;
    if (tabSet) {
        tabSet->SetOnClick([this, tabSet] { TabClick(tabSet); });
        tabSet->SetOnChosenTabClick([this, tabSet] { ChosenTabClick(tabSet); });
    }
}

// The ids are replaced before the items, so a handler running during SetItems already finds the
// new ones. Requires an attached tab set.
void TeVqx_dm_Moduly::SetTabs(const QStringList &items, const QList<int> &ids)
{
    m_tabIds = ids;
    ++m_quiet;
    try {
        m_tabSet->SetItems(items);
    } catch (...) {
        // The counter must go down on the error path too; left above zero, it would make later tab
        // clicks be ignored.
        --m_quiet;
        throw;
    }
    --m_quiet;
}

// Moves the selection without opening anything; -1 leaves no tab selected. A counter instead of a
// flag lets quiet sections nest.
void TeVqx_dm_Moduly::SelectTabQuietly(int index)
{
    ++m_quiet;
    try {
        m_tabSet->SetTabIndex(index);
    } catch (...) {
        --m_quiet;
        throw;
    }
    --m_quiet;
}

// Counts modules without the start tab. Zero means working without tabs, which BuildModuleTabs and
// OpenModule treat separately.
int TeVqx_dm_Moduly::LayoutTabCount() const { return int(TabLayoutIds(CurrentLayout).size()); }

void TeVqx_dm_Moduly::SaveCurrentTabLayout() { SaveTabLayout(CurrentLayout, TabLayoutSection()); }

// Changes and saves the layout but leaves the visible tabs and menus as they are; they follow when
// they are next built. A number outside the list is ignored.
void TeVqx_dm_Moduly::ApplyModulePreset(int preset)
{
    if (preset < 0 || preset >= ModulePresets().size())
        return;
    CurrentLayout = TabLayoutOf(ModulePresets().at(preset).Ids);
    SaveCurrentTabLayout();
}

// Checks both lists, since the tab set may hold items that were not set from here. A tab without a
// known id gives 0, the same as the start tab.
int TeVqx_dm_Moduly::TabModuleId(int tab) const
{
    if (!m_tabSet || tab < 0 || tab >= m_tabIds.size() || tab >= m_tabSet->Items().size())
        return 0;
    return m_tabIds.at(tab);
}

void TeVqx_dm_Moduly::OpenModule(int id)
{
    // Unknown ids are ignored silently here, unlike in GetModul, which raises an error.
    if (!IsModuleId(id))
        return;
    const TModul &modul = GetModul(id);
    // Fetched before anything is touched: a module without a form raises its error while tabs and
    // panel are still unchanged.
    const TFormClass formClass = ModuleFormClass(id);
    QWidget *panel = HostPanel();
    if (!panel) {
        ShowModuleForm(formClass);
        return;
    }
    // This path leaves m_shownId alone, so the FormShown handler may put just the form's caption
    // in the header. The module's name and hint are therefore set afterwards.
    auto showWithoutTab = [&] {
        ShowFormForKind(formClass, panel, modul.Kind);
        CallShowModuleInTopPanel(modul.Kind, id, modul.Name, modul.Hint);
    };
    if (!m_tabSet || LayoutTabCount() == 0) {
        showWithoutTab();
        return;
    }
    const int tab = m_tabIds.indexOf(id);
    if (tab >= 0 && tab < m_tabSet->Items().size()) {
        // Not quiet on purpose: the tab set's click handler is what opens the module.
        m_tabSet->SetTabIndex(tab);
        return;
    }
    // The module has no tab yet. Clearing the selection keeps the old tab from looking current
    // when the tab limit forces the module to open without one.
    SelectTabQuietly(-1);
    if (m_tabSet->Items().size() >= MaxModuleTabs) {
        showWithoutTab();
        return;
    }
    QStringList items = m_tabSet->Items();
    QList<int> ids = m_tabIds;
    // Brings the ids to the length of the items, since the insertion below needs both lists
    // parallel: three items with ids {0} become {0, 0, 0}, and surplus ids are cut off.
    while (ids.size() < items.size())
        ids.append(0);
    ids = ids.mid(0, items.size());
    // Right after the start tab, or first when there are no tabs. Opening 217 with ids {0, 214}
    // gives {0, 217, 214}. CurrentLayout is not changed, so the added tab is not saved and goes at
    // the next BuildModuleTabs.
    const int at = std::min<qsizetype>(1, items.size());
    items.insert(at, modul.Name);
    ids.insert(at, id);
    SetTabs(items, ids);
    // SetTabs was quiet, so this selection is the step that opens the form, through TabClick.
    m_tabSet->SetTabIndex(at);
}

void TeVqx_dm_Moduly::ShowStartPage()
{
    // Quiet, because the start form is shown directly below; a normal selection would embed it a
    // second time.
    if (m_tabSet && !m_tabSet->Items().isEmpty() && m_tabSet->TabIndex() != 0)
        SelectTabQuietly(0);
    // "Start" back in view, also when the tabs were only scrolled away from it.
    if (m_tabSet && !m_tabSet->Items().isEmpty())
        m_tabSet->SetFirstVisibleTab(0);
    // Cleared before the form is shown, so that the FormShown handler does not look for the module
    // shown before.
    m_shownId = 0;
    ShowModuleForm(m_startPage);
}

// ---- The registry of the run ------------------------------------------------------------

TeVqx_dm_Moduly *ModuleRegistry()
{
    // Created on first use, so the free functions below work without any set-up call.
    auto &instance = registryInstance();
    if (!instance)
        instance = std::make_unique<TeVqx_dm_Moduly>();
    TeVqx_dm_Moduly *registry = instance.get();
    // Tested at each call and not just at creation: ResetModuleHost forgets the hooks while the
    // registry may live on. A handler set by someone else is kept.
    if (!ModuleHostHooks().FormShown)
        ModuleHostHooks().FormShown = [registry](QWidget *form) { registry->ShowFormCaption(form); };
    return registry;
}

void FreeModuleRegistry()
{
    // The hook holds a plain pointer to the registry, so it is emptied before the registry is
    // destroyed. Without a registry the hook is left alone.
    if (registryInstance())
        ModuleHostHooks().FormShown = {};
    registryInstance().reset();
}

void InitModules(QMenu *runModuleMenu, QMenu *selectedModulesMenu, TvqxTabSetFlat *tabSet,
                 const TFormClass &startPage)
{
    ModuleRegistry()->InitModules(runModuleMenu, selectedModulesMenu, tabSet, startPage);
}

void OpenModule(int id) { ModuleRegistry()->OpenModule(id); }

void ShowStartPage() { ModuleRegistry()->ShowStartPage(); }

void LeaveModule(TVqxForm &form)
{
    // An embedded form leaves by having the start page take its place in the panel; the host
    // deletes it later, so a form may call this from its own handler. Otherwise the modal result
    // ends its dialog as cancelled.
    if (form.IsEmbedded())
        ShowStartPage();
    else
        form.SetModalResult(mrCancel);
}

int LayoutTabCount() { return ModuleRegistry()->LayoutTabCount(); }

void SaveCurrentTabLayout() { ModuleRegistry()->SaveCurrentTabLayout(); }
