#include "core/IniFile.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/TextCase.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace {

// Windows trims blanks and tabs only: a no-break space (byte 160) is data.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimmedView(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString fold(QStringView name) { return UpperText(trimmedView(name)); }

bool hasLineBreak(QStringView s) { return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')); }

bool inCp1250(QStringView s)
{
    for (QChar c : s)
        if (!IsCp1250Char(c))
            return false;
    return true;
}

enum class TNameCheck { Storable, Unstorable, OutsideCp1250 };

// Whether a section and key name can be written so that they read back as
// themselves: a character Windows-1250 has not would be stored as '?', and
// two different names would then land on one key.
TNameCheck checkNames(QStringView section, QStringView key)
{
    const QStringView s = trimmedView(section);
    const QStringView k = trimmedView(key);
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || s.contains(QLatin1Char(']')) ||
        k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return TNameCheck::Unstorable;
    if (!inCp1250(s) || !inCp1250(k))
        return TNameCheck::OutsideCp1250;
    return TNameCheck::Storable;
}

} // namespace

TIniDocument::TLine TIniDocument::MakeLine(const QString &text, bool inSection)
{
    TLine line;
    line.Text = text;
    const QStringView t = trimmedView(text);
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.Kind = TKind::Section;
        line.Name = trimmedView(close < 0 ? t.mid(1) : t.mid(1, close - 1)).toString();
        line.Folded = UpperText(line.Name);
        return line;
    }
    if (!inSection || t.startsWith(QLatin1Char(';')))
        return line;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return line;
    const QStringView name = trimmedView(t.left(eq));
    if (name.isEmpty())
        return line;
    line.Kind = TKind::Key;
    line.Name = name.toString();
    line.Folded = UpperText(name);
    return line;
}

TIniDocument TIniDocument::Parse(const QByteArray &bytes)
{
    TIniDocument doc;
    const QString text = DecodeCp1250(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        if (nl < 0)
            nl = text.size();
        qsizetype end = nl;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
        const bool inSection = !doc.m_sections.isEmpty() && doc.m_sections.last().Header.Kind == TKind::Section;
        TLine line = MakeLine(text.mid(start, end - start), inSection);
        start = next;
        if (line.Kind == TKind::Section) {
            TSection section;
            section.Header = std::move(line);
            doc.AppendSection(std::move(section));
            continue;
        }
        if (doc.m_sections.isEmpty())
            doc.m_sections.append(TSection{}); // the lines before the first header
        TSection &section = doc.m_sections.last();
        const int at = int(section.Lines.size());
        if (line.Kind == TKind::Key) {
            if (!section.Keys.contains(line.Folded))
                section.Keys.insert(line.Folded, at);
            section.LastKey = at;
        }
        section.Lines.append(std::move(line));
    }
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    qsizetype size = 0;
    for (const TSection &section : m_sections) {
        size += section.Header.Text.size() + 2;
        for (const TLine &line : section.Lines)
            size += line.Text.size() + 2;
    }
    QString text;
    text.reserve(size);
    const auto add = [&text](const TLine &line) {
        text += line.Text;
        text += QLatin1String("\r\n");
    };
    for (const TSection &section : m_sections) {
        if (section.Header.Kind == TKind::Section)
            add(section.Header);
        for (const TLine &line : section.Lines)
            add(line);
    }
    return EncodeCp1250(text);
}

void TIniDocument::AppendSection(TSection section)
{
    const int at = int(m_sections.size());
    if (!m_sectionIndex.contains(section.Header.Folded))
        m_sectionIndex.insert(section.Header.Folded, at);
    m_sections.append(std::move(section));
}

const TIniDocument::TSection *TIniDocument::FindSection(QStringView name) const
{
    if (m_lastSection < 0 || name != m_lastSectionName) {
        const auto found = m_sectionIndex.constFind(fold(name));
        if (found == m_sectionIndex.constEnd())
            return nullptr;
        m_lastSectionName = name.toString();
        m_lastSection = found.value();
    }
    return &m_sections.at(m_lastSection);
}

TIniDocument::TSection *TIniDocument::FindSection(QStringView name)
{
    const TSection *found = std::as_const(*this).FindSection(name);
    return found ? &m_sections[found - m_sections.constData()] : nullptr;
}

const TIniDocument::TLine *TIniDocument::LastLine() const
{
    if (m_sections.isEmpty())
        return nullptr;
    const TSection &last = m_sections.last();
    return last.Lines.isEmpty() ? &last.Header : &last.Lines.last();
}

bool TIniDocument::Value(QStringView section, QStringView key, QString &value) const
{
    const TSection *s = FindSection(section);
    if (!s)
        return false;
    const auto at = s->Keys.constFind(fold(key));
    if (at == s->Keys.constEnd())
        return false;
    const QString &text = s->Lines.at(at.value()).Text;
    QStringView v = trimmedView(QStringView(text).mid(text.indexOf(QLatin1Char('=')) + 1));
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    value = v.toString();
    return true;
}

bool TIniDocument::SetValue(QStringView section, QStringView key, QStringView value)
{
    if (checkNames(section, key) != TNameCheck::Storable || !inCp1250(value))
        return false;
    const QStringView s = trimmedView(section);
    const QStringView k = trimmedView(key);
    QString v = value.toString();
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    TSection *found = FindSection(s);
    if (!found) {
        const TLine *last = LastLine();
        if (last && !trimmedView(last->Text).isEmpty())
            m_sections.last().Lines.append(TLine{});
        TSection added;
        added.Header = MakeLine(QLatin1Char('[') + s.toString() + QLatin1Char(']'), true);
        TLine line = MakeLine(k.toString() + QLatin1Char('=') + v, true);
        added.Keys.insert(line.Folded, 0);
        added.LastKey = 0;
        added.Lines.append(std::move(line));
        AppendSection(std::move(added));
        return true;
    }
    const QString keyFolded = UpperText(k);
    const auto at = found->Keys.constFind(keyFolded);
    if (at != found->Keys.constEnd()) {
        TLine &line = found->Lines[at.value()];
        const QStringView current = trimmedView(QStringView(line.Text).mid(line.Text.indexOf(QLatin1Char('=')) + 1));
        if (current != QStringView(v)) // an unchanged value keeps its line as written
            line = MakeLine(line.Name + QLatin1Char('=') + v, true);
        return true;
    }
    // After the section's last key, so no indexed line moves.
    const int insertAt = found->LastKey + 1;
    found->Lines.insert(insertAt, MakeLine(k.toString() + QLatin1Char('=') + v, true));
    found->Keys.insert(keyFolded, insertAt);
    found->LastKey = insertAt;
    return true;
}

bool TIniDocument::RemoveKey(QStringView section, QStringView key)
{
    TSection *s = FindSection(section);
    if (!s)
        return false;
    const QString keyFolded = fold(key);
    const auto found = s->Keys.find(keyFolded);
    if (found == s->Keys.end())
        return false;
    const int at = found.value();
    s->Keys.erase(found);
    s->Lines.removeAt(at);
    for (auto it = s->Keys.begin(); it != s->Keys.end(); ++it)
        if (it.value() > at)
            --it.value();
    // A later line of the same key now comes first.
    for (int i = at; i < s->Lines.size(); ++i) {
        if (s->Lines.at(i).Kind == TKind::Key && s->Lines.at(i).Folded == keyFolded) {
            s->Keys.insert(keyFolded, i);
            break;
        }
    }
    if (s->LastKey > at) {
        --s->LastKey;
    } else if (s->LastKey == at) {
        s->LastKey = -1;
        for (int i = at - 1; i >= 0 && s->LastKey < 0; --i)
            if (s->Lines.at(i).Kind == TKind::Key)
                s->LastKey = i;
    }
    return true;
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    for (int i = 0; i < m_sections.size(); ++i) {
        const TLine &header = m_sections.at(i).Header;
        if (header.Kind == TKind::Section && !header.Name.isEmpty() && m_sectionIndex.value(header.Folded) == i)
            names.append(header.Name);
    }
    return names;
}

QStringList TIniDocument::KeyNames(QStringView section) const
{
    QStringList names;
    const TSection *s = FindSection(section);
    if (!s)
        return names;
    for (int i = 0; i < s->Lines.size(); ++i) {
        const TLine &line = s->Lines.at(i);
        if (line.Kind == TKind::Key && s->Keys.value(line.Folded) == i)
            names.append(line.Name);
    }
    return names;
}

// ---------------------------------------------------------------------------
// Files

namespace {

struct TIniOp {
    bool Remove = false;
    QString Section;
    QString Key;
    QString Value;
    // When set, the value is worked out from the stored one (IniUpdateValue).
    std::function<std::optional<QString>(const QString *stored)> Update = {};
    // When set, the change is worked out on the whole file (IniUpdateValues).
    std::function<bool(TIniDocument &doc)> Edit = {};
};

bool applyOp(TIniDocument &doc, const TIniOp &op)
{
    if (op.Edit)
        return op.Edit(doc);
    if (op.Update) {
        QString stored;
        const bool found = doc.Value(op.Section, op.Key, stored);
        const std::optional<QString> value = op.Update(found ? &stored : nullptr);
        return value && doc.SetValue(op.Section, op.Key, *value);
    }
    if (op.Remove) {
        doc.RemoveKey(op.Section, op.Key);
        return true;
    }
    return doc.SetValue(op.Section, op.Key, op.Value);
}

struct TCachedFile {
    bool Valid = false;
    TFileStamp Stamp;
    quint64 CheckedInScope = 0; // the read scope that last checked the stamp
    QByteArray DiskBytes;       // what Disk was read from or written as
    TIniDocument Disk;          // as last read from or written to the disk
    TIniDocument Effective;     // Disk with the pending writes of a batch applied
    QList<TIniOp> Pending;
};

struct TIniCache {
    QMutex Mutex;
    QHash<QString, TCachedFile> Files;
    QHash<QString, QString> AbsoluteNames; // an absolute name as given -> its cache key
    // The file of the last call (absolute names only), found without hashing
    // its name again: a routine reads many keys of one file.
    QString LastName;
    QString LastKey;
    TCachedFile *LastFile = nullptr;
    int BatchDepth = 0;
    bool BatchFlushed = true; // whether the outermost batch's save is flushed
    int ScopeDepth = 0; // read scopes and batches
    quint64 Scope = 0;  // the number of the outermost scope now open (or last closed)
};

TIniCache &cache()
{
    static TIniCache c;
    return c;
}

// The mutex is held. Names relative to the current folder are resolved each
// time (the folder may change); absolute ones once.
QString cacheKey(const QString &fileName)
{
    TIniCache &c = cache();
    if (!fileName.startsWith(QLatin1Char('/')))
        return QFileInfo(fileName).absoluteFilePath();
    const auto found = c.AbsoluteNames.constFind(fileName);
    if (found != c.AbsoluteNames.constEnd())
        return found.value();
    const QString key = QFileInfo(fileName).absoluteFilePath();
    c.AbsoluteNames.insert(fileName, key);
    return key;
}

void enterScopeLocked()
{
    TIniCache &c = cache();
    if (c.ScopeDepth++ == 0)
        ++c.Scope;
}

quint64 currentScopeLocked()
{
    const TIniCache &c = cache();
    return c.ScopeDepth > 0 ? c.Scope : 0;
}

// The file's cached state, brought up to date with the disk unless the open
// scope has checked it already; the cache mutex is held.
TCachedFile &currentLocked(const QString &fileName)
{
    TIniCache &c = cache();
    if (!c.LastFile || fileName != c.LastName) {
        const QString key = cacheKey(fileName);
        c.LastFile = &c.Files[key]; // an insertion may move the others, never this one
        c.LastKey = key;
        c.LastName = fileName.startsWith(QLatin1Char('/')) ? fileName : QString();
    }
    TCachedFile &f = *c.LastFile;
    const QString &key = c.LastKey;
    const quint64 scope = currentScopeLocked();
    if (f.Valid && scope != 0 && f.CheckedInScope == scope)
        return f;
    const TFileStamp stamp = FileStampOf(key);
    if (f.Valid && f.Stamp == stamp) {
        f.CheckedInScope = scope;
        return f;
    }
    QByteArray bytes;
    TFileStamp readStamp;
    const TReadResult r = ReadWholeFile(key, bytes, nullptr, &readStamp);
    f.Disk = r == TReadResult::Read ? TIniDocument::Parse(bytes) : TIniDocument();
    f.DiskBytes = r == TReadResult::Read ? bytes : QByteArray();
    f.Stamp = readStamp;
    f.Valid = r != TReadResult::Failed; // an unreadable file is tried again next time
    f.CheckedInScope = f.Valid ? scope : 0;
    f.Effective = f.Disk;
    for (const TIniOp &op : f.Pending)
        applyOp(f.Effective, op);
    return f;
}

// Saves the writes into the file under its lock; the cache mutex is held.
// inEffective: the writes are the batch's pending ones, already applied to
// the cached Effective form.
bool commitLocked(const QString &key, const QList<TIniOp> &ops, bool inEffective, bool flushed = true)
{
    // A settings file may hold what only its user should read (the program
    // password's hash): a new one is private like every file of the program.
    const int newFileMode = PrivateFileMode(QFileInfo(key).absolutePath());
    const bool existed = NameTaken(key);
    TFileUpdateLock lock(key, 10000, newFileMode);
    if (!lock.IsLocked())
        return false;
    if (!existed)
        ::chmod(QFile::encodeName(key).constData(), mode_t(newFileMode)); // the umask aside
    QByteArray before;
    TFileStamp stamp;
    if (ReadWholeFile(key, before, nullptr, &stamp) == TReadResult::Failed)
        return false; // never overwrite a file we could not read
    TIniCache &c = cache();
    const qsizetype known = c.Files.size();
    TCachedFile &f = c.Files[key];
    if (c.Files.size() != known)
        c.LastFile = nullptr; // the insertion may have moved it
    // The file is read again under the lock every time; parsed again only
    // when another copy changed it since this one last read or wrote it.
    const bool unchanged = f.Valid && before == f.DiskBytes;
    bool allApplied = true;
    TIniDocument doc;
    if (unchanged && inEffective) {
        doc = f.Effective;
    } else {
        doc = unchanged ? f.Disk : TIniDocument::Parse(before);
        for (const TIniOp &op : ops)
            allApplied = applyOp(doc, op) && allApplied;
    }
    const QByteArray after = doc.ToBytes();
    if (after != before && !WriteFileAtomically(key, after, nullptr, newFileMode, flushed)) {
        f.Valid = false;
        return false;
    }
    f.Disk = doc;
    f.Effective = doc;
    f.DiskBytes = after;
    f.Stamp = after != before ? FileStampOf(key) : stamp;
    f.Valid = true;
    f.CheckedInScope = currentScopeLocked();
    return allApplied;
}

// Saves one change at once, even within a batch, then puts the batch's
// writes not saved yet back in force for its reads.
bool commitAtOnceLocked(TIniCache &c, const QString &cached, const TIniOp &change)
{
    const bool saved = commitLocked(cached, {change}, false);
    TCachedFile &f = c.Files[cached];
    c.LastFile = nullptr;
    if (f.Valid)
        for (const TIniOp &op : std::as_const(f.Pending))
            applyOp(f.Effective, op);
    return saved;
}

bool writeOp(const QString &fileName, TIniOp op)
{
    if (fileName.isEmpty())
        return false;
    if (!op.Remove) { // names that cannot be stored must not even create the file
        const TNameCheck check = checkNames(op.Section, op.Key);
        if (check == TNameCheck::OutsideCp1250)
            LogError(QStringLiteral(u"ERR: Ustawienie nie zostało zapisane w pliku %1: nazwa „%2” / „%3” zawiera "
                                    u"znaki spoza strony kodowej Windows-1250.")
                         .arg(fileName, op.Section, op.Key));
        if (check != TNameCheck::Storable)
            return false;
        // A value is refused the same way: stored, it would read back with '?'.
        if (!inCp1250(op.Value)) {
            LogError(QStringLiteral(u"ERR: Ustawienie nie zostało zapisane w pliku %1: wartość klucza „%2” / „%3” "
                                    u"zawiera znaki spoza strony kodowej Windows-1250.")
                         .arg(fileName, op.Section, op.Key));
            return false;
        }
    }
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    if (c.BatchDepth > 0) {
        TCachedFile &f = currentLocked(fileName);
        if (!applyOp(f.Effective, op))
            return false;
        f.Pending.append(std::move(op));
        return true;
    }
    return commitLocked(cacheKey(fileName), {op}, false);
}

} // namespace

bool IniReadValue(const QString &fileName, QStringView section, QStringView key, QString &value)
{
    if (fileName.isEmpty())
        return false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    return currentLocked(fileName).Effective.Value(section, key, value);
}

bool IniWriteValue(const QString &fileName, QStringView section, QStringView key, QStringView value)
{
    return writeOp(fileName, TIniOp{false, section.toString(), key.toString(), value.toString()});
}

bool IniUpdateValue(const QString &fileName, QStringView section, QStringView key,
                    const std::function<std::optional<QString>(const QString *stored)> &update)
{
    if (fileName.isEmpty() || !update || checkNames(section, key) != TNameCheck::Storable)
        return false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    const QString cached = cacheKey(fileName);
    // Saved at once even within a batch: the value read is the one on disk.
    const TIniOp change{false, section.toString(), key.toString(), QString(), update};
    return commitAtOnceLocked(c, cached, change);
}

bool IniUpdateValues(const QString &fileName, QStringView section, const QStringList &keys,
                     const std::function<std::optional<QList<std::optional<QString>>>(
                         const QList<std::optional<QString>> &stored)> &update)
{
    if (fileName.isEmpty() || !update || keys.isEmpty())
        return false;
    for (const QString &key : keys)
        if (checkNames(section, key) != TNameCheck::Storable)
            return false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    const QString cached = cacheKey(fileName);
    TIniOp change;
    change.Section = section.toString();
    change.Edit = [&keys, &update, name = change.Section](TIniDocument &doc) {
        QList<std::optional<QString>> stored;
        for (const QString &key : keys) {
            QString value;
            stored.append(doc.Value(name, key, value) ? std::optional<QString>(value) : std::nullopt);
        }
        const std::optional<QList<std::optional<QString>>> values = update(stored);
        if (!values || values->size() != keys.size())
            return false;
        // Checked whole before anything changes: all or nothing.
        TIniDocument changed = doc;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const std::optional<QString> &value = values->at(i);
            if (!value)
                changed.RemoveKey(name, keys.at(i));
            else if (!changed.SetValue(name, keys.at(i), *value))
                return false;
        }
        doc = std::move(changed);
        return true;
    };
    // Saved at once even within a batch: the values read are those on disk.
    return commitAtOnceLocked(c, cached, change);
}

bool IniDeleteKey(const QString &fileName, QStringView section, QStringView key)
{
    return writeOp(fileName, TIniOp{true, section.toString(), key.toString(), QString()});
}

QStringList IniReadSectionNames(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    return currentLocked(fileName).Effective.SectionNames();
}

QStringList IniReadSectionKeys(const QString &fileName, QStringView section)
{
    if (fileName.isEmpty())
        return {};
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    return currentLocked(fileName).Effective.KeyNames(section);
}

TIniWriteBatch::TIniWriteBatch(TSave save)
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    if (c.BatchDepth++ == 0)
        c.BatchFlushed = save == Data;
    else if (save == Data)
        c.BatchFlushed = true;
    enterScopeLocked();
}

TIniWriteBatch::~TIniWriteBatch() { Commit(); }

bool TIniWriteBatch::Commit()
{
    if (!m_open)
        return true;
    m_open = false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    bool ok = true;
    if (--c.BatchDepth == 0) {
        for (auto it = c.Files.begin(); it != c.Files.end(); ++it) {
            if (it->Pending.isEmpty())
                continue;
            const QList<TIniOp> ops = std::move(it->Pending);
            it->Pending.clear();
            ok = commitLocked(it.key(), ops, true, c.BatchFlushed) && ok;
        }
    }
    --c.ScopeDepth;
    return ok;
}

TIniReadScope::TIniReadScope()
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    enterScopeLocked();
}

TIniReadScope::~TIniReadScope()
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    --c.ScopeDepth;
}

void IniForgetCachedFiles()
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    c.AbsoluteNames.clear();
    c.LastFile = nullptr;
    for (auto it = c.Files.begin(); it != c.Files.end();) {
        if (it->Pending.isEmpty())
            it = c.Files.erase(it);
        else
            ++it;
    }
}
