#include "core/IniFile.h"

#include "core/Cp1250.h"
#include "core/TextCase.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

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
    bool inSection = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = nl < 0 ? text.size() : nl + 1;
        if (nl < 0)
            nl = text.size();
        qsizetype end = nl;
        if (end > start && text[end - 1] == QLatin1Char('\r'))
            --end;
        TLine line = MakeLine(text.mid(start, end - start), inSection);
        if (line.Kind == TKind::Section)
            inSection = true;
        doc.m_lines.append(std::move(line));
        start = next;
    }
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    QByteArray out;
    for (const TLine &line : m_lines) {
        out += EncodeCp1250(line.Text);
        out += "\r\n";
    }
    return out;
}

int TIniDocument::FindSection(const QString &folded) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].Kind == TKind::Section && m_lines[i].Folded == folded)
            return i;
    return -1;
}

int TIniDocument::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && m_lines[i].Kind != TKind::Section)
        ++i;
    return i;
}

int TIniDocument::FindKey(int header, const QString &folded) const
{
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].Kind == TKind::Key && m_lines[i].Folded == folded)
            return i;
    return -1;
}

bool TIniDocument::Value(QStringView section, QStringView key, QString &value) const
{
    const int header = FindSection(fold(section));
    if (header < 0)
        return false;
    const int at = FindKey(header, fold(key));
    if (at < 0)
        return false;
    const QString &text = m_lines[at].Text;
    QStringView v = trimmedView(QStringView(text).mid(text.indexOf(QLatin1Char('=')) + 1));
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    value = v.toString();
    return true;
}

bool TIniDocument::SetValue(QStringView section, QStringView key, QStringView value)
{
    const QStringView s = trimmedView(section);
    const QStringView k = trimmedView(key);
    if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || s.contains(QLatin1Char(']')) ||
        k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return false;
    QString v = value.toString();
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const QString sectionFolded = UpperText(s);
    const QString keyFolded = UpperText(k);
    int header = FindSection(sectionFolded);
    if (header < 0) {
        if (!m_lines.isEmpty() && !trimmedView(m_lines.back().Text).isEmpty())
            m_lines.append(TLine{});
        m_lines.append(MakeLine(QLatin1Char('[') + s.toString() + QLatin1Char(']'), true));
        m_lines.append(MakeLine(k.toString() + QLatin1Char('=') + v, true));
        return true;
    }
    const int at = FindKey(header, keyFolded);
    if (at >= 0) {
        TLine &line = m_lines[at];
        const QStringView current = trimmedView(QStringView(line.Text).mid(line.Text.indexOf(QLatin1Char('=')) + 1));
        if (current != QStringView(v)) // an unchanged value keeps its line as written
            line = MakeLine(line.Name + QLatin1Char('=') + v, true);
        return true;
    }
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].Kind == TKind::Key)
            insertAt = i + 1;
    m_lines.insert(insertAt, MakeLine(k.toString() + QLatin1Char('=') + v, true));
    return true;
}

bool TIniDocument::RemoveKey(QStringView section, QStringView key)
{
    const int header = FindSection(fold(section));
    if (header < 0)
        return false;
    const int at = FindKey(header, fold(key));
    if (at < 0)
        return false;
    m_lines.removeAt(at);
    return true;
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    QStringList seen;
    for (const TLine &line : m_lines) {
        if (line.Kind != TKind::Section || line.Name.isEmpty() || seen.contains(line.Folded))
            continue;
        seen.append(line.Folded);
        names.append(line.Name);
    }
    return names;
}

QStringList TIniDocument::KeyNames(QStringView section) const
{
    QStringList names;
    const int header = FindSection(fold(section));
    if (header < 0)
        return names;
    QStringList seen;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const TLine &line = m_lines[i];
        if (line.Kind != TKind::Key || seen.contains(line.Folded))
            continue;
        seen.append(line.Folded);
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
};

bool applyOp(TIniDocument &doc, const TIniOp &op)
{
    if (op.Remove) {
        doc.RemoveKey(op.Section, op.Key);
        return true;
    }
    return doc.SetValue(op.Section, op.Key, op.Value);
}

struct TCachedFile {
    bool Valid = false;
    TFileStamp Stamp;
    TIniDocument Disk;      // as last read from or written to the disk
    TIniDocument Effective; // Disk with the pending writes of a batch applied
    QList<TIniOp> Pending;
};

struct TIniCache {
    QMutex Mutex;
    QHash<QString, TCachedFile> Files;
    int BatchDepth = 0;
};

TIniCache &cache()
{
    static TIniCache c;
    return c;
}

QString cacheKey(const QString &fileName) { return QFileInfo(fileName).absoluteFilePath(); }

// The file's current form (with a batch's pending writes); the cache mutex is held.
const TIniDocument &currentLocked(const QString &key)
{
    TCachedFile &f = cache().Files[key];
    const TFileStamp stamp = FileStampOf(key);
    if (f.Valid && f.Stamp == stamp)
        return f.Effective;
    QByteArray bytes;
    TFileStamp readStamp;
    const TReadResult r = ReadWholeFile(key, bytes, nullptr, &readStamp);
    f.Disk = r == TReadResult::Read ? TIniDocument::Parse(bytes) : TIniDocument();
    f.Stamp = readStamp;
    f.Valid = r != TReadResult::Failed; // an unreadable file is tried again next time
    f.Effective = f.Disk;
    for (const TIniOp &op : f.Pending)
        applyOp(f.Effective, op);
    return f.Effective;
}

// Saves the writes into the file under its lock; the cache mutex is held.
bool commitLocked(const QString &key, const QList<TIniOp> &ops)
{
    TFileUpdateLock lock(key);
    if (!lock.IsLocked())
        return false;
    QByteArray before;
    TFileStamp stamp;
    if (ReadWholeFile(key, before, nullptr, &stamp) == TReadResult::Failed)
        return false; // never overwrite a file we could not read
    TIniDocument doc = TIniDocument::Parse(before);
    bool allApplied = true;
    for (const TIniOp &op : ops)
        allApplied = applyOp(doc, op) && allApplied;
    const QByteArray after = doc.ToBytes();
    TCachedFile &f = cache().Files[key];
    if (after != before && !WriteFileAtomically(key, after)) {
        f.Valid = false;
        return false;
    }
    f.Disk = doc;
    f.Effective = doc;
    f.Stamp = after != before ? FileStampOf(key) : stamp;
    f.Valid = true;
    return allApplied;
}

bool writeOp(const QString &fileName, TIniOp op)
{
    if (fileName.isEmpty())
        return false;
    TIniDocument probe; // names that cannot be stored must not even create the file
    if (!applyOp(probe, op))
        return false;
    const QString key = cacheKey(fileName);
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    if (c.BatchDepth > 0) {
        currentLocked(key);
        TCachedFile &f = c.Files[key];
        if (!applyOp(f.Effective, op))
            return false;
        f.Pending.append(std::move(op));
        return true;
    }
    return commitLocked(key, {op});
}

} // namespace

bool IniReadValue(const QString &fileName, QStringView section, QStringView key, QString &value)
{
    if (fileName.isEmpty())
        return false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    return currentLocked(cacheKey(fileName)).Value(section, key, value);
}

bool IniWriteValue(const QString &fileName, QStringView section, QStringView key, QStringView value)
{
    return writeOp(fileName, TIniOp{false, section.toString(), key.toString(), value.toString()});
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
    return currentLocked(cacheKey(fileName)).SectionNames();
}

QStringList IniReadSectionKeys(const QString &fileName, QStringView section)
{
    if (fileName.isEmpty())
        return {};
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    return currentLocked(cacheKey(fileName)).KeyNames(section);
}

TIniWriteBatch::TIniWriteBatch()
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    ++c.BatchDepth;
}

TIniWriteBatch::~TIniWriteBatch() { Commit(); }

bool TIniWriteBatch::Commit()
{
    if (!m_open)
        return true;
    m_open = false;
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    if (--c.BatchDepth > 0)
        return true;
    bool ok = true;
    for (auto it = c.Files.begin(); it != c.Files.end(); ++it) {
        if (it->Pending.isEmpty())
            continue;
        const QList<TIniOp> ops = std::move(it->Pending);
        it->Pending.clear();
        ok = commitLocked(it.key(), ops) && ok;
    }
    return ok;
}

void IniForgetCachedFiles()
{
    TIniCache &c = cache();
    QMutexLocker lock(&c.Mutex);
    for (auto it = c.Files.begin(); it != c.Files.end();) {
        if (it->Pending.isEmpty())
            it = c.Files.erase(it);
        else
            ++it;
    }
}
