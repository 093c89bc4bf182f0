/*
 * Fills a tree widget with the folders of the mounted volumes, reading one level at a time as
 * nodes are expanded. ReadDrives rebuilds the roots from the volume list; ReadNode swaps a node's
 * placeholder for its sub-folders, which SearchFolder collects from the disk or a handler and
 * Accepts filters. SetDirectory drives the same ReadNode down a path to select a folder, and
 * SelectionChanged records the selected folder under its root. A path can be walked only once the
 * roots are read, which m_ready tells. A changed filter goes through Reload, which rebuilds the
 * tree and selects the folder again.
 */
#include "ui/DirTree.h"

#include "core/Exceptions.h"
#include "core/FileHelpers.h"
#include "core/FileNameResolver.h"
#include "core/TextCase.h"
#include "platform/SystemInfo.h"
#include "ui/SlotGuard.h"
#include "ui/WaitCursor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int ReadRole = Qt::UserRole + 1;
// A placeholder is told from a folder node by its missing path, not by this text, so a folder
// really named ** is not mistaken for one.
const QString Placeholder = QStringLiteral("**");

// A function-local static is built on first use and shared by every tree. A new source takes
// effect at a tree's next ReadDrives.
std::function<QList<TDirVolume>()> &VolumeSource()
{
    static std::function<QList<TDirVolume>()> source;
    return source;
}

QList<TDirVolume> CurrentVolumes() { return VolumeSource() ? VolumeSource()() : MountedVolumes(); }

// Whether the path (with a trailing '/') lies inside a trash folder, below
// the trash folder itself.
bool InsideTrash(const QString &path)
{
    // The match runs on lower-cased text, and something must follow the marker's closing slash:
    // "/home/u/.local/share/Trash/" gives false, "/home/u/.local/share/Trash/files/" gives true.
    const QString lower = LowerText(path);
    const auto beyond = [&](int end) { return end >= 0 && end + 1 < lower.size(); };
    for (const QString &marker : {QStringLiteral("/.local/share/trash/"), QStringLiteral("/.trash/")}) {
        const int at = lower.indexOf(marker);
        if (at >= 0 && beyond(at + marker.size() - 1))
            return true;
    }
    // This folder name has a suffix of varying length, so its end is found as the next slash: in
    // "/mnt/.trash-1000/files/" the one after 1000, with text behind it. Without a later slash
    // indexOf gives -1, which beyond rejects.
    const int at = lower.indexOf(QStringLiteral("/.trash-"));
    return at >= 0 && beyond(lower.indexOf(QLatin1Char('/'), at + 1));
}

// The components of a path below a root ("/a/b/c/" below "/a/" gives "b", "c").
QStringList LevelsBelow(const QString &root, const QString &path)
{
    // The root is cut off by length alone, so it must be a prefix of the path, in whatever case. A
    // path equal to its root gives an empty list.
    return path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool StartsWithIgnoringCase(const QString &text, const QString &prefix)
{
    return text.size() >= prefix.size() && SameTextIgnoringCase(QStringView(text).left(prefix.size()), prefix);
}

} // namespace

QList<TDirVolume> MountedVolumes()
{
    QList<TDirVolume> volumes;
    // The root volume is added by hand and entered in seen, so it comes first whatever order the
    // system reports, and its own entry is skipped below.
    volumes.append({QStringLiteral("/"), QStringLiteral("/"), DriveTypeOfPath(QStringLiteral("/"))});
    QStringList seen{QStringLiteral("/")};
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid())
            continue;
        const QString root = WithTrailingBackslash(storage.rootPath());
        if (root.isEmpty() || seen.contains(root))
            continue;
        seen.append(root);
        QString name = storage.name();
        // A volume labelled Data at /mnt/data/ shows as "Data (/mnt/data/)"; one without a label
        // shows its mount point alone.
        name = name.isEmpty() ? root : name + QStringLiteral(" (") + root + QLatin1Char(')');
        volumes.append({root, name, DriveTypeOfPath(root)});
    }
    return volumes;
}

void SetDirTreeVolumeSource(std::function<QList<TDirVolume>()> source) { VolumeSource() = std::move(source); }

// ---- The tree ------------------------------------------------------------------------

TDirTree::TDirTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("DirTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    // The display order is the order of insertion: the volume list for roots, ReadNode's sort for
    // folders.
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    ConnectGuarded(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { ReadNode(node); });
    ConnectGuarded(this, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
}

// Nodes still in the tree go with the base class, without a call of the OnDeleteItem handler.
TDirTree::~TDirTree() = default;

QString TDirTree::NodePath(const QTreeWidgetItem *node)
{
    return node ? node->data(0, PathRole).toString() : QString();
}

bool TDirTree::NodeRead(const QTreeWidgetItem *node) { return node && node->data(0, ReadRole).toBool(); }

// ReadDrives does not clear this map, so a remembered folder outlives a reload and may be gone
// from the disk by then.
QString TDirTree::LastFolderOf(const QString &root) const { return m_lastFolder.value(root, root); }

void TDirTree::Loaded()
{
    if (!m_readOnStart)
        return;
    // The selection has to be fetched first, since ReadDrives deletes the node it is read from.
    const QString selected = Directory();
    ReadDrives();
    if (selected != QStringLiteral("?"))
        SetDirectory(selected);
}

void TDirTree::showEvent(QShowEvent *event)
{
    // Once the roots are read, by Loaded or an earlier showing, showing the tree again keeps its
    // nodes as they are.
    if (!m_ready && m_readOnStart)
        GuardedCall([this] { ReadDrives(); });
    QTreeWidget::showEvent(event);
}

// ---- Acceptance -------------------------------------------------------------------------

const TDirVolume *TDirTree::VolumeOf(const QString &path) const
{
    // The longest matching root wins: with "/" and "/mnt/data/", the path "/mnt/data/x/" belongs
    // to the second. The root's trailing slash keeps "/mnt/database/" out of it. The result points
    // into m_volumes, so it is valid only until ReadDrives replaces that list; it is null when no
    // root matches.
    const TDirVolume *best = nullptr;
    for (const TDirVolume &v : m_volumes)
        if (StartsWithIgnoringCase(path, v.Root) && (!best || v.Root.size() > best->Root.size()))
            best = &v;
    return best;
}

bool TDirTree::IsNetworkMount(const QString &path) const
{
    // Only the mount point itself matches, in exact case. Folders below need no test here, because
    // a refused mount point gets no node to expand.
    for (const TDirVolume &v : m_volumes)
        if (v.DriveType == 4 && v.Root == path)
            return true;
    return false;
}

bool TDirTree::Accepts(const QString &path, quint32 attr)
{
    if (!m_goBelowRecycleBin && InsideTrash(path))
        return false;
    if (!m_allowNetwork && IsNetworkMount(path))
        return false;
    // The handler is asked before the DirType test, so it also sees folders refused further down,
    // and its consent does not override that test. It can be asked about the same folder again,
    // once for a probe and once for the full reading.
    if (m_onAddDir) {
        bool doAdd = true;
        m_onAddDir(this, path, doAdd);
        if (!doAdd)
            return false;
    }
    if (m_dirType.Contains(dtAll))
        return true;
    const bool hidden = attr & faHidden, system = attr & faSysFile, archive = attr & faArchive;
    // Each flag that is set needs its own permission: a folder both hidden and system passes only
    // with dtHidden and dtSystem together.
    if (hidden && !m_dirType.Contains(dtHidden))
        return false;
    if (system && !m_dirType.Contains(dtSystem))
        return false;
    if (archive && !m_dirType.Contains(dtArchive))
        return false;
    // Here every flag that is set has been allowed. With only dtHidden in the set, a hidden folder
    // passes and a plain one does not.
    return hidden || system || archive || m_dirType.Contains(dtNormal);
}

QList<TDirTree::TFound> TDirTree::SearchFolder(const QString &path, bool stopAtFirstAccepted)
{
    QList<TFound> found;
    // The result means "stop searching", not "accepted": an accepted folder still returns false
    // when the whole list is wanted.
    const auto offer = [&](const QString &name, quint32 attr) {
        if (!(attr & faDirectory) || name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
            return false;
        if (!Accepts(path + name + QLatin1Char('/'), attr))
            return false;
        found.append({name, attr});
        return stopAtFirstAccepted;
    };
    if (m_onFindDir) {
        // The handler replaces the disk entirely. It has to set a non-zero result to end a full
        // search, and must start afresh whenever first is true, since a probe may leave the
        // previous search halfway.
        TDirRec rec;
        int result = 0;
        m_onFindDir(this, path, rec, result, true);
        while (result == 0) {
            if (offer(rec.Name, rec.Attr))
                break;
            // A fresh record keeps a field the handler leaves unset from repeating the previous
            // entry's value.
            rec = TDirRec();
            m_onFindDir(this, path, rec, result, false);
        }
        return found;
    }
    // Hidden folders are requested here so that Accepts decides about them. The iterator gives no
    // sorted order; ReadNode sorts.
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        quint32 attr = faDirectory;
        if (name.startsWith(QLatin1Char('.')))
            attr |= faHidden;
        if (!info.isWritable())
            attr |= faReadOnly;
        if (offer(name, attr))
            break;
    }
    return found;
}

// ---- Nodes ----------------------------------------------------------------------------------

QTreeWidgetItem *TDirTree::AddFolderNode(QTreeWidgetItem *parent, const QString &path, const QString &text,
                                         const QIcon &icon)
{
    // Both constructors append at the end, so nodes appear in the order of the calls.
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    node->setData(0, PathRole, path);
    node->setData(0, ReadRole, false);
    node->setIcon(0, icon);
    // The handler runs last, so it can read the node's path and replace the default icon.
    if (m_onGetIcon)
        m_onGetIcon(this, node);
    return node;
}

void TDirTree::AddPlaceholder(QTreeWidgetItem *node)
{
    // No path is stored, so NodePath gives an empty string for this child and ReadNode ignores it.
    auto *child = new QTreeWidgetItem(node);
    child->setText(0, Placeholder);
}

void TDirTree::DeleteChildren(QTreeWidgetItem *node)
{
    // Children go last to first and depth first: the handler sees a node already without children
    // but still attached to its parent. Placeholders are reported too, so it must cope with an
    // empty NodePath.
    while (node->childCount() > 0) {
        QTreeWidgetItem *child = node->child(node->childCount() - 1);
        DeleteChildren(child);
        if (m_onDeleteItem)
            m_onDeleteItem(this, child);
        delete node->takeChild(node->childCount() - 1);
    }
}

void TDirTree::ClearAll()
{
    // Roots are taken out one by one so that the handler hears of each node. Taking an item hands
    // its ownership over, hence the delete.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *root = topLevelItem(i);
        DeleteChildren(root);
        if (m_onDeleteItem)
            m_onDeleteItem(this, root);
        delete takeTopLevelItem(i);
    }
}

void TDirTree::ReadDrives()
{
    SetWaitCursor();
    setUpdatesEnabled(false);
    // With signals blocked until the function returns, dropping the selected node does not reach
    // SelectionChanged, so no Change is emitted and the remembered folders stay.
    const QSignalBlocker block(this);
    m_ready = false;
    ClearAll();
    // The whole list is kept, including volumes skipped below; this is how SetDirectory can
    // recognise a folder on a network volume that has no node.
    m_volumes = CurrentVolumes();
    QFileIconProvider icons;
    for (const TDirVolume &v : std::as_const(m_volumes)) {
        if (v.DriveType == 4 && !m_allowNetwork)
            continue;
        if (!m_goBelowRecycleBin && InsideTrash(v.Root))
            continue;
        if (m_onAddDir) {
            bool doAdd = true;
            m_onAddDir(this, v.Root, doAdd);
            if (!doAdd)
                continue;
        }
        const QIcon icon = icons.icon(v.DriveType == 4 ? QFileIconProvider::Network : QFileIconProvider::Drive);
        QTreeWidgetItem *node = AddFolderNode(nullptr, v.Root, v.DisplayName, icon);
        // Removable, unknown and optical volumes are not touched until expanded.
        const bool untouched = m_fastLoad || v.DriveType == 1 || v.DriveType == 2 || v.DriveType == 5 ||
                               !QFileInfo(v.Root).isDir();
        // An untouched volume gets its expand mark unproven, and loses it on expanding if nothing
        // is found. A volume of type 3 is probed unless m_fastLoad is on, and gets the mark only
        // if one accepted folder turns up.
        if (untouched || !SearchFolder(v.Root, true).isEmpty())
            AddPlaceholder(node);
    }
    m_ready = true;
    setUpdatesEnabled(true);
    RestoreDefaultCursor();
}

void TDirTree::ReadNode(QTreeWidgetItem *node)
{
    // A node is read once; later changes on the disk show only after the roots are rebuilt.
    if (!node || NodeRead(node) || NodePath(node).isEmpty())
        return;
    SetWaitCursor();
    const QString path = NodePath(node);
    DeleteChildren(node);
    // The mark is set before the search, so a handler that calls ReadNode for this node during it
    // returns at once.
    node->setData(0, ReadRole, true);
    QList<TFound> found = SearchFolder(path, false);
    // Names equal but for case are ordered by exact comparison, so "Docs" comes before "docs" on
    // each reading.
    std::sort(found.begin(), found.end(), [](const TFound &a, const TFound &b) {
        const int c = ComparePolishIgnoringCase(a.Name, b.Name);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });
    for (const TFound &f : std::as_const(found)) {
        const QString childPath = path + f.Name + QLatin1Char('/');
        QTreeWidgetItem *child = AddFolderNode(node, childPath, f.Name, m_folderIcon);
        // The parent's search is complete before the children are probed, so a handler does not
        // have to serve two searches at once.
        if (!SearchFolder(childPath, true).isEmpty())
            AddPlaceholder(child);
    }
    RestoreDefaultCursor();
}

QTreeWidgetItem *TDirTree::RootNodeFor(const QString &path) const
{
    QTreeWidgetItem *best = nullptr;
    int bestExact = -1;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = topLevelItem(i);
        const QString rootPath = NodePath(root);
        const bool exact = path.startsWith(rootPath);
        if (!exact && !StartsWithIgnoringCase(path, rootPath))
            continue;
        const int len = rootPath.size();
        // A longer root wins, and at equal length an exact match replaces one that differs in
        // case: for "/mnt/data/x/", "/mnt/data/" takes over from "/mnt/Data/" listed earlier.
        if (!best || len > NodePath(best).size() || (len == NodePath(best).size() && exact && bestExact == 0)) {
            best = root;
            bestExact = exact ? 1 : 0;
        }
    }
    return best;
}

// ---- Directory --------------------------------------------------------------------------------

QString TDirTree::Directory() const
{
    const QTreeWidgetItem *node = currentItem();
    const QString path = NodePath(node);
    return path.isEmpty() ? QStringLiteral("?") : path;
}

void TDirTree::SetDirectory(const QString &value)
{
    if (value.isEmpty())
        throw Exception(QStringLiteral("Invalid Directory Name"));
    if (value == QStringLiteral("?"))
        return;
    if (!m_ready)
        ReadDrives();
    QString folder = WithTrailingBackslash(value);
    if (!QFileInfo(ResolveExistingFileName(folder)).isDir()) {
        const TDirVolume *current = VolumeOf(WithTrailingBackslash(QDir::currentPath()));
        folder = current ? current->Root : QStringLiteral("/");
    }
    // This comes after the fallback above, so a current folder on a network volume is turned into
    // the home folder as well.
    if (!m_allowNetwork) {
        const TDirVolume *volume = VolumeOf(folder);
        if (volume && volume->DriveType == 4)
            folder = HomeFolder();
    }

    SetWaitCursor();
    setUpdatesEnabled(false);
    QTreeWidgetItem *node = RootNodeFor(folder);
    if (node) {
        const QStringList levels = LevelsBelow(NodePath(node), folder);
        for (const QString &level : levels) {
            ReadNode(node);
            // The path is built on the node's own path, not the caller's spelling: asked for
            // "/USR/lib/", the walk finds "/usr/" ignoring case and then looks for "/usr/lib/", so
            // one inexact level does not spoil the next.
            const QString wanted = NodePath(node) + level + QLatin1Char('/');
            QTreeWidgetItem *match = nullptr;
            for (int i = 0; i < node->childCount() && !match; ++i)
                if (NodePath(node->child(i)) == wanted)
                    match = node->child(i);
            for (int i = 0; i < node->childCount() && !match; ++i)
                if (SameTextIgnoringCase(NodePath(node->child(i)), wanted))
                    match = node->child(i);
            node = match;
            if (!node)
                break;
        }
    }
    if (node) {
        // Only the ancestors are expanded, not the folder itself. The walk has read them already,
        // so the expand signal causes no second reading.
        for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        setCurrentItem(node);
        scrollToItem(node);
    }
    setUpdatesEnabled(true);
    RestoreDefaultCursor();
}

void TDirTree::SelectionChanged()
{
    // The folder is stored only for a ready tree and a node with a path, but Change is emitted in
    // any case, also when nothing is selected.
    if (m_ready) {
        QTreeWidgetItem *node = currentItem();
        if (node && !NodePath(node).isEmpty()) {
            QTreeWidgetItem *root = node;
            while (root->parent())
                root = root->parent();
            m_lastFolder.insert(NodePath(root), NodePath(node));
        }
    }
    Q_EMIT Change();
}

// ---- Reloading ----------------------------------------------------------------------------------

void TDirTree::SetDirType(const TDirType &dirType)
{
    // An equal value costs no reload. Before the roots are read the new value is just stored, and
    // the first ReadDrives applies it.
    if (m_dirType == dirType)
        return;
    m_dirType = dirType;
    Reload();
}

void TDirTree::SetAllowNetwork(bool on)
{
    if (m_allowNetwork == on)
        return;
    m_allowNetwork = on;
    Reload();
}

void TDirTree::SetGoBelowRecycleBin(bool on)
{
    if (m_goBelowRecycleBin == on)
        return;
    m_goBelowRecycleBin = on;
    Reload();
}

void TDirTree::Reload()
{
    if (!m_ready)
        return;
    const QString selected = Directory();
    ReadDrives();
    if (selected == QStringLiteral("?"))
        return;
    SetDirectory(selected);
    // ReadDrives leaves no current node and a failed walk selects none, so a null one here means
    // the folder is no longer reachable.
    if (!currentItem()) {
        const TDirVolume *volume = VolumeOf(selected);
        SetDirectory(volume ? volume->Root : QStringLiteral("/"));
    }
    if (!currentItem() && topLevelItemCount() > 0) {
        QTreeWidgetItem *root = topLevelItem(0);
        // Stops at the first root that has no children or whose first child is a real folder; if
        // each holds a placeholder, the last root is used.
        for (int i = 0; i < topLevelItemCount(); ++i) {
            root = topLevelItem(i);
            QTreeWidgetItem *first = root->child(0);
            if (!first || !NodePath(first).isEmpty())
                break;
        }
        SetDirectory(LastFolderOf(NodePath(root)));
        // If the walk ended elsewhere, the root itself is selected, and expanding it reads its
        // folders.
        if (Directory() != LastFolderOf(NodePath(root))) {
            root->setExpanded(true);
            setCurrentItem(root);
        }
    }
}
