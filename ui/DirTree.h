#pragma once
// The tree of the machine's folders: the roots ("/" and every mounted volume)
// with their folders below, read lazily one level per expand, filtered by
// hidden folders, network volumes and the trash.
//
// Nodes. A root node stands for a volume (its mount point); every other node
// for a folder. A node keeps its folder's full path, with its case and a
// trailing '/', and whether its sub-folders were read. A node whose folders
// were not read yet holds one placeholder child "**" (so that it shows an
// expand mark); expanding it replaces the placeholder by the accepted
// sub-folders, sorted by name, each of which is looked into for one accepted
// sub-folder of its own (which gives it a placeholder in turn). Folders that
// cannot be read simply give no children.
//
// Acceptance of a folder found on disk:
//  1. unless GoBelowRecycleBin, a folder inside a trash folder (below
//     "~/.local/share/Trash/", or a volume's ".Trash/" or ".Trash-<uid>/") is
//     refused; without AllowNetwork, the mount point of a network volume too;
//  2. OnAddDir may refuse it;
//  3. with dtAll in DirType every folder passes; otherwise a hidden folder (a
//     name beginning with '.') needs dtHidden, a system folder dtSystem, an
//     archive-flagged one dtArchive (these two only come from OnFindDir; the
//     disk gives neither), and a folder with none of the three needs dtNormal.
//
// Directory (written): an empty value raises "Invalid Directory Name"; "?"
// changes nothing. A folder that does not exist (matched ignoring case level
// by level) becomes the root of the current folder's volume; without
// AllowNetwork a folder on a network volume becomes the home folder. Then the
// value is walked from the root node of its volume (the deepest root that
// holds it) level by level: at each level the child whose path equals the
// level exactly, else the one equal ignoring case, reading sub-folders where
// not read yet. A missing level stops the walk and leaves the selection as it
// was; when every level is found, the last node is selected and scrolled
// into view. Directory (read): the selected node's path, "?" without one.
//
// Changing DirType, AllowNetwork or GoBelowRecycleBin reloads the tree
// keeping the selected folder. Every selected node's path is remembered as
// the last folder of its root.
#include "ui/VqxForm.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>

class QTreeWidgetItem;

enum TDirAttr { dtReadOnly, dtHidden, dtSystem, dtArchive, dtNormal, dtAll };

// A set of TDirAttr.
class TDirType {
public:
    TDirType() = default;
    TDirType(std::initializer_list<TDirAttr> attrs)
    {
        for (TDirAttr a : attrs)
            m_bits |= Bit(a);
    }
    bool Contains(TDirAttr a) const { return (m_bits & Bit(a)) != 0; }
    bool operator==(const TDirType &other) const { return m_bits == other.m_bits; }

private:
    static unsigned Bit(TDirAttr a) { return 1u << unsigned(a); }
    unsigned m_bits = 0;
};

// Attribute bits of a search record.
constexpr quint32 faReadOnly = 0x01;
constexpr quint32 faHidden = 0x02;
constexpr quint32 faSysFile = 0x04;
constexpr quint32 faDirectory = 0x10;
constexpr quint32 faArchive = 0x20;

// One entry of a folder search: its attributes and its bare name. Only
// entries with faDirectory are folders.
struct TDirRec {
    quint32 Attr = 0;
    QString Name;
};

// A volume the tree lists as a root.
struct TDirVolume {
    QString Root;        // the mount point, with a trailing '/'
    QString DisplayName; // what the root node shows
    int DriveType = 3;   // the drive types of core/FileHelpers.h (4 network, 5 CD …)
};

// "/" first, then every mounted volume the system reports (pseudo file
// systems left out), each once.
QList<TDirVolume> MountedVolumes();
// Test seam: the volumes every tree lists from now on; an empty function puts
// back MountedVolumes.
void SetDirTreeVolumeSource(std::function<QList<TDirVolume>()> source);

class TDirTree : public QTreeWidget, public TLoadedControl {
    Q_OBJECT
public:
    using TAddFileEvent = std::function<void(TDirTree *sender, const QString &fileName, bool &doAdd)>;
    // Replaces the disk search: called with first true for the first entry of
    // path, then with first false for each next one; fills rec and leaves
    // result 0 while an entry was given, any other value when none is left.
    using TFindDirEvent = std::function<void(TDirTree *sender, const QString &path, TDirRec &rec, int &result,
                                             bool first)>;
    using TNodeEvent = std::function<void(TDirTree *sender, QTreeWidgetItem *node)>;

    explicit TDirTree(QWidget *parent = nullptr);
    ~TDirTree() override;

    QString Directory() const;
    void SetDirectory(const QString &value);

    TDirType DirType() const { return m_dirType; }
    void SetDirType(const TDirType &dirType);
    bool AllowNetwork() const { return m_allowNetwork; }
    void SetAllowNetwork(bool on);
    bool GoBelowRecycleBin() const { return m_goBelowRecycleBin; }
    void SetGoBelowRecycleBin(bool on);
    // Do not look into the volumes for folders when reading the roots.
    bool FastLoad() const { return m_fastLoad; }
    void SetFastLoad(bool on) { m_fastLoad = on; }
    // Read the roots when the tree is first shown or its form is built.
    bool ReadOnStart() const { return m_readOnStart; }
    void SetReadOnStart(bool on) { m_readOnStart = on; }

    void SetOnAddDir(TAddFileEvent handler) { m_onAddDir = std::move(handler); }
    void SetOnFindDir(TFindDirEvent handler) { m_onFindDir = std::move(handler); }
    // After a node's icon was set.
    void SetOnGetIcon(TNodeEvent handler) { m_onGetIcon = std::move(handler); }
    // Before a node the tree itself removes is deleted.
    void SetOnDeleteItem(TNodeEvent handler) { m_onDeleteItem = std::move(handler); }

    // Clears the tree and lists the roots (see FastLoad). The tree is ready
    // afterwards.
    void ReadDrives();
    // Reads the roots again keeping the selected folder (falling back to its
    // volume's root, then to the last folder of the first root).
    void Reload();
    bool IsReady() const { return m_ready; }

    // A node's folder (empty for a placeholder) and whether its sub-folders were read.
    static QString NodePath(const QTreeWidgetItem *node);
    static bool NodeRead(const QTreeWidgetItem *node);
    // Reads the node's sub-folders when not read yet (what expanding does).
    void ReadNode(QTreeWidgetItem *node);
    // The last folder selected below a root (the root itself when none).
    QString LastFolderOf(const QString &root) const;

    void Loaded() override;

Q_SIGNALS:
    // The selected node changed.
    void Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct TFound {
        QString Name;
        quint32 Attr = 0;
    };
    // The folder entries of path (the disk's, or OnFindDir's).
    QList<TFound> SearchFolder(const QString &path, bool stopAtFirstAccepted);
    bool Accepts(const QString &path, quint32 attr);
    bool IsNetworkMount(const QString &path) const;
    const TDirVolume *VolumeOf(const QString &path) const;
    QTreeWidgetItem *AddFolderNode(QTreeWidgetItem *parent, const QString &path, const QString &text,
                                   const QIcon &icon);
    void AddPlaceholder(QTreeWidgetItem *node);
    void DeleteChildren(QTreeWidgetItem *node);
    void ClearAll();
    QTreeWidgetItem *RootNodeFor(const QString &path) const;
    void SelectionChanged();

    TDirType m_dirType{dtNormal, dtAll};
    bool m_allowNetwork = true;
    bool m_goBelowRecycleBin = true;
    bool m_fastLoad = false;
    bool m_readOnStart = true;
    bool m_ready = false;
    QList<TDirVolume> m_volumes;
    QHash<QString, QString> m_lastFolder;
    QIcon m_folderIcon;
    TAddFileEvent m_onAddDir;
    TFindDirEvent m_onFindDir;
    TNodeEvent m_onGetIcon;
    TNodeEvent m_onDeleteItem;
};
