#pragma once
// The INI engine, with the semantics of the Windows profile functions.
//
// Sections and keys match ignoring case (the program's one case fold) and
// ignoring surrounding blanks; a value is read trimmed of blanks and tabs, and
// one pair of enclosing quotes (double or single) is removed. A write changes
// the key's line in place and keeps every other line as it was (order,
// comments, unknown lines); a new key goes after the last key of its section, a
// new section at the end of the file after a blank line. Files are
// Windows-1250 with CR LF (read with either line end) and are saved by
// replacing them whole (temporary file, flush, rename) under a lock, so two
// copies of the program never lose each other's keys.
//
// The values here are raw: the system's own value quoting (Settings.h) sits on
// top. Never QSettings for these files: it re-encodes Polish names.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One INI file in memory.
class TIniDocument {
public:
    static TIniDocument Parse(const QByteArray &bytes);
    // Windows-1250, every line ended by CR LF.
    QByteArray ToBytes() const;

    // The value of the first matching key of the first matching section.
    bool Value(QStringView section, QStringView key, QString &value) const;
    // Sets a value. False (nothing changed) when the names cannot be stored:
    // empty, holding a line break, a section with ']', a key with '=' or one
    // beginning with '[' or ';', or a name with a character Windows-1250 has
    // not (stored as '?', it would read back as another name); likewise a
    // value with such a character (it would read back changed). Line breaks in
    // the value become blanks, so a value can never add lines of its own.
    bool SetValue(QStringView section, QStringView key, QStringView value);
    // Removes the key's line; true when there was one.
    bool RemoveKey(QStringView section, QStringView key);

    // Section names in file order, each once (the first spelling).
    QStringList SectionNames() const;
    // Key names of the section in file order, each once.
    QStringList KeyNames(QStringView section) const;

private:
    enum class TKind { Other, Section, Key };
    struct TLine {
        QString Text;
        TKind Kind = TKind::Other;
        QString Name;   // section or key name as written, trimmed
        QString Folded; // the name in the case fold
    };
    // A section header and the lines up to the next one; the lines before the
    // first header form a section without one (Header.Kind is Other).
    // Reads go through the indexes: the first section of a name, and in it
    // the first line of each key name, so the first match wins as in a scan.
    struct TSection {
        TLine Header;
        QList<TLine> Lines;
        QHash<QString, int> Keys; // folded key name -> its first line in Lines
        int LastKey = -1;         // the last key line in Lines (new keys go after it)
    };
    static TLine MakeLine(const QString &text, bool inSection);
    const TSection *FindSection(QStringView name) const;
    TSection *FindSection(QStringView name);
    void AppendSection(TSection section);
    const TLine *LastLine() const;

    QList<TSection> m_sections;
    QHash<QString, int> m_sectionIndex; // folded section name -> its first section
    // The last section found and its name as asked (a routine reads many
    // keys of one section); a section never moves once it is there.
    mutable QString m_lastSectionName;
    mutable int m_lastSection = -1;
};

// The file routines below cache each file's parsed form and re-read it only
// when the file changed on disk (its inode, size or modification time). That
// check is made once per call, or once per file while a TIniReadScope or a
// TIniWriteBatch is open. Reads never raise; a missing or unreadable file has
// no keys. Writes return false when nothing could be stored: a file that
// exists but cannot be read is never overwritten, and names and values SetValue
// refuses are refused (those outside Windows-1250 noted in the error log as
// well). A file the writes create gets PrivateFileMode of its folder.

bool IniReadValue(const QString &fileName, QStringView section, QStringView key, QString &value);
bool IniWriteValue(const QString &fileName, QStringView section, QStringView key, QStringView value);
bool IniDeleteKey(const QString &fileName, QStringView section, QStringView key);
// Changes one value from the one on disk, under the file's lock and saved at
// once (within a batch too), so that a change another copy makes in between
// is neither lost nor overwritten: update is given the stored value (nullptr
// for a missing key) and gives the value to store, or nothing to leave the
// file as it is. False when nothing was stored: update gave nothing, the file
// could not be read or written, or the names or the value cannot be stored.
bool IniUpdateValue(const QString &fileName, QStringView section, QStringView key,
                    const std::function<std::optional<QString>(const QString *stored)> &update);
// The same for several keys of one section changed together (a value and
// the check that goes with it): update is given the stored values in the
// order of keys (nullopt for a missing key) and gives the values to store in
// that order (nullopt: the key removed), or nothing to leave the file as it is.
bool IniUpdateValues(const QString &fileName, QStringView section, const QStringList &keys,
                     const std::function<std::optional<QList<std::optional<QString>>>(
                         const QList<std::optional<QString>> &stored)> &update);
QStringList IniReadSectionNames(const QString &fileName);
QStringList IniReadSectionKeys(const QString &fileName, QStringView section);

// Defers the writes of the whole process until the outermost batch ends, then
// saves each changed file once (re-reading a file another copy changed in the
// meantime and applying the writes to it). Reads inside the batch see its
// writes. For the options record, which writes hundreds of keys in one go.
// While a batch is open, each file is checked on disk once (as in a
// TIniReadScope); the save itself always reads the file again under its lock.
class TIniWriteBatch {
public:
    // What the batch writes: data (its save flushed to the disk), or only how
    // the screen was left (a tree's folding): that save is not waited for on
    // the disk, the window's thread never stands still for it; a kill loses
    // at most the last such state. A batch inside another one saves as the
    // outermost does, flushed when any of them writes data.
    enum TSave { Data, ViewState };
    explicit TIniWriteBatch(TSave save = Data);
    ~TIniWriteBatch();
    TIniWriteBatch(const TIniWriteBatch &) = delete;
    TIniWriteBatch &operator=(const TIniWriteBatch &) = delete;
    // Saves now when this is the outermost batch; true when every file was saved.
    bool Commit();

private:
    bool m_open = true;
};

// While the outermost scope is open, each file is checked on disk at most once
// (when first used) and then read from its cached form: for a routine that
// reads many keys in one go (the options at start). A change another copy
// makes meanwhile is seen by the next call after the scope.
class TIniReadScope {
public:
    TIniReadScope();
    ~TIniReadScope();
    TIniReadScope(const TIniReadScope &) = delete;
    TIniReadScope &operator=(const TIniReadScope &) = delete;
};

// Drops every cached file (tests; the files themselves are not touched).
void IniForgetCachedFiles();
