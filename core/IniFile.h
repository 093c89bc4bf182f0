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
#include <QList>
#include <QString>
#include <QStringList>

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
    // beginning with '[' or ';'. Line breaks in the value become blanks, so a
    // value can never add lines of its own.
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
    static TLine MakeLine(const QString &text, bool inSection);
    int FindSection(const QString &folded) const;
    int SectionEnd(int header) const;
    int FindKey(int header, const QString &folded) const;

    QList<TLine> m_lines;
};

// The file routines below cache each file's parsed form and re-read it only
// when the file changed on disk (its inode, size or modification time).
// Reads never raise; a missing or unreadable file has no keys. Writes return
// false when nothing could be stored: a file that exists but cannot be read is
// never overwritten.

bool IniReadValue(const QString &fileName, QStringView section, QStringView key, QString &value);
bool IniWriteValue(const QString &fileName, QStringView section, QStringView key, QStringView value);
bool IniDeleteKey(const QString &fileName, QStringView section, QStringView key);
QStringList IniReadSectionNames(const QString &fileName);
QStringList IniReadSectionKeys(const QString &fileName, QStringView section);

// Defers the writes of the whole process until the outermost batch ends, then
// saves each changed file once (re-reading a file another copy changed in the
// meantime and applying the writes to it). Reads inside the batch see its
// writes. For the options record, which writes hundreds of keys in one go.
class TIniWriteBatch {
public:
    TIniWriteBatch();
    ~TIniWriteBatch();
    TIniWriteBatch(const TIniWriteBatch &) = delete;
    TIniWriteBatch &operator=(const TIniWriteBatch &) = delete;
    // Saves now when this is the outermost batch; true when every file was saved.
    bool Commit();

private:
    bool m_open = true;
};

// Drops every cached file (tests; the files themselves are not touched).
void IniForgetCachedFiles();
