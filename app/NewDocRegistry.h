#pragma once
// The new-document registry: the fixed table of the 59 new-document entries
// (dialogs that create one document, transfer, letter or calculation) in nine
// groups, the new-document menus and the new-document tree of the start page,
// and opening an entry's dialog modally for its data kind.
//
// Every entry stays in the menus and the tree (the stored expanded states of
// the tree are keyed by node index, so the tree must not change shape with
// what is built); the dialog class of an entry is registered by the unit
// that builds it (RegisterNewDocumentForm). Choosing an entry whose dialog is
// not registered yet stops with "Dokument „<name>” nie jest jeszcze dostępny
// w tej wersji programu."
//
// Tree nodes: an entry node carries 666 + its index in NewDocNodeRole; group
// nodes carry nothing. The expanded state of every node, by its index in the
// tree (groups and entries counted together from 0, depth first), is kept in
// the executable's settings file, section "Tree", key = index.
//
// Shortcuts: entry 5 ("Faktura VAT") has Ctrl+N and entry 32 ("Przelew
// ogólny") Ctrl+Shift+P. Qt fires a shortcut held by two actions nowhere, so
// every menu built here shows the same action object for those two entries
// (SharedEntryAction); the other entries get an item per menu.
#include "app/ModuleHost.h"
#include "ui/GlyphStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <bitset>

class QAction;
class QMenu;
class TvqxClickableLabel;

inline constexpr int NowModulCount = 59;
inline constexpr int NowModulGroupCount = 9;
// The data of an entry node: this + the entry's index.
inline constexpr int NewDocNodeBase = 666;
// The item data role holding an entry node's data.
inline constexpr int NewDocNodeRole = Qt::UserRole + 7;
// The settings section of the tree's expanded state.
inline const char16_t NewDocTreeSection[] = u"Tree";

// One new-document entry.
struct TNowModul {
    QString Str;             // empty in every row
    QString Name;
    QString FormClassName;   // the class of its dialog
    int Group = 0;           // 0..8, see NewDocumentGroupName
    QString Hint;
    quint8 Kind = 0;         // data kind of its list; 0 = none
    TVqxGlyphType Glyph = b_None;
};

using TNewDocumentSet = std::bitset<64>;

// "Sprzedaż", "Usługi i Zamówienia", … "Kalkulatory" for 0..8; empty for others.
QString NewDocumentGroupName(int group);
// The row of an index; a value above 666 has 666 taken away first (tree node
// data); an index outside 0..58 gives row 0.
const TNowModul &GetNowModul(int value);
// "<img src=\"res://QB_WRITE\"> Faktura VAT" — the text of an entry's tree
// node (the bare name without glyph).
QString NewDocumentNodeText(int index);
// The program's default set: all 59 entries.
TNewDocumentSet DefaultNewDocumentSet();

// ---- Dialog classes -----------------------------------------------------------

// Registers the dialog class of an entry (replacing an earlier one); an index
// outside 0..58 is an internal error "3043".
void RegisterNewDocumentForm(int index, const TFormClass &formClass);
// Forgets every registration (tests).
void UnregisterNewDocumentForms();
bool IsNewDocumentFormRegistered(int index);
// The dialog registered for the entry (null when none).
TFormClass NewDocumentFormClass(int index);

// Opens an entry: index outside 0..58 does nothing and gives false. A dialog
// not registered yet stops with the "not available" error; a data file of
// the entry's kind held by another program stops, before any dialog is made,
// with the holder's text, a line break and the entry's name; otherwise
// RunModalForKind (unlock, load, modal run, save and unlock, relock). True
// when the dialog closed with OK.
bool OpenNewDocument(int index);

// ---- The registry --------------------------------------------------------------

class TeVqxModuly_Nowe : public QObject {
    Q_OBJECT
public:
    TeVqxModuly_Nowe();
    ~TeVqxModuly_Nowe() override;

    // Entries offered; empty until InitNewDocumentSet.
    TNewDocumentSet EnabledEntries;
    // Fills the enabled set with the default set when it is empty.
    void InitNewDocumentSet();

    // Rebuilds the menu: one submenu per group with an item per enabled entry
    // (caption = name, hint = name + ": " + hint, tag = index); the group's
    // hint lists its entries; groups without items are hidden. Nothing
    // without a menu.
    virtual void BuildNewDocumentMenu(QMenu *menu);
    // Fills the tree (see the header comment) and remembers it and the label;
    // with the option UkryjTree on, the tree is forgotten and hidden instead.
    virtual void BuildNewDocumentTree(QTreeWidget *tree, TvqxClickableLabel *label);
    // The label describes the selected entry (name, line break, hint, glyph),
    // or invites a choice. Only with a remembered tree and label; errors are
    // ignored.
    virtual void ShowNewDocumentHint(QObject *sender, QTreeWidgetItem *node);
    // Writes every node's expanded state ("True"/"False") to section "Tree",
    // in one save of the settings file (none when nothing changed).
    virtual void SaveTreeState(QTreeWidget *tree);
    // A click on the tree (a markup tree view; other senders are ignored):
    // the selected entry's node turns bold and the entry opens. Group nodes
    // do nothing.
    virtual void TreeClick(QObject *sender);
    // The same when Enter goes down, refusals included (raised, and shown by
    // the key's guard as a click's are).
    virtual void TreeKeyPress(QObject *sender, int key, Qt::KeyboardModifiers shift);
    // A menu item was chosen: it becomes its menus' default item and its
    // entry opens. A sender that is not a menu item is the internal error
    // "3042" ("Not Menu Item").
    virtual void NewDocumentMenuClick(QObject *sender);

    // The one action of entry 5 or 32 shared by every menu; null for others.
    QAction *SharedEntryAction(int index) const;
    QTreeWidget *Tree() const { return m_tree; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *MakeEntryAction(int index, QObject *parent);
    void OpenSelectedNode(QTreeWidget *tree);

    QPointer<QTreeWidget> m_tree;
    QPointer<TvqxClickableLabel> m_label;
    QAction *m_vatInvoice = nullptr;
    QAction *m_transfer = nullptr;
};

// The registry of the run: made when first asked for; FreeNewDocRegistry
// ends it (the end of the run, and between tests).
TeVqxModuly_Nowe *NewDocRegistry();
void FreeNewDocRegistry();
