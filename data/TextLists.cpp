/*
 * Keeps lists of texts in memory, each backed by a Windows-1250 text file, and a register that
 * finds a list by its file name. A list reads its file once, in the constructor; after that each
 * change runs through Changed to Save, which writes the whole file anew. Sorted lists and the
 * register share one comparison, CompareEntries, and are searched by halving, so whatever puts
 * entries into them has to keep that order. The register holds plain pointers, which a list's
 * destructor takes out again.
 */
#include "data/TextLists.h"

#include "core/Cp1250.h"
#include "core/Settings.h"
#include "core/TextCase.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The Polish order ignoring case; texts that only the collation finds equal
// are told apart by their folded characters, so that one order holds.
int CompareEntries(QStringView a, QStringView b)
{
    const int c = ComparePolishIgnoringCase(a, b);
    if (c != 0)
        return c;
    // Texts the collation holds equal still get a fixed order here. Without it a binary search
    // could stop at a neighbour of the text looked for, and SameTextIgnoringCase would then miss
    // an entry that is there.
    return UpperText(a).compare(UpperText(b));
}

QString BareName(const QString &fileName) { return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1); }

QString PlacedFileName(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')))
        return fileName;
    QString folder = IdentitiesRootFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = ProgramFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

// The lines of a text file read with either line end; a last line break
// makes no empty entry after it.
QStringList LinesOf(const QByteArray &bytes)
{
    QString text = DecodeCp1250(bytes);
    // The pair goes first: with the lone CR replaced before it, each CR LF would turn into two
    // breaks and leave an empty entry between lines. "a CR LF b CR LF" becomes "a LF b LF", loses
    // its last break and splits into a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QList<TStringListRegisterEntry> &registerEntries()
{
    // Never destroyed: lists that live to the end leave it in their destructors.
    static auto *entries = new QList<TStringListRegisterEntry>;
    return *entries;
}

// Where a name belongs in the register; found when it is there.
qsizetype registerPlace(QStringView name, bool &found)
{
    const QList<TStringListRegisterEntry> &entries = registerEntries();
    const auto it = std::lower_bound(entries.begin(), entries.end(), name,
                                     [](const TStringListRegisterEntry &e, QStringView n) {
                                         return CompareEntries(e.Name, n) < 0;
                                     });
    // lower_bound gives the first name not below the one sought, which may be another name or the
    // end, so both are tested. When nothing matches, the place is where the name has to be
    // inserted.
    found = it != entries.end() && SameTextIgnoringCase(it->Name, name);
    return it - entries.begin();
}

std::array<std::unique_ptr<TVqxStringList>, DataTextListCount> &dataTextLists()
{
    static std::array<std::unique_ptr<TVqxStringList>, DataTextListCount> lists;
    return lists;
}

// Indexed by the value of TDataTextList, so the order here and in the enum must stay the same; a
// new list needs its name at the same place in both and a higher DataTextListCount.
constexpr std::array<const char16_t *, DataTextListCount> kDataTextListNames = {
    u"Grupy.dat",
    u"Handlowcy.dat",
    u"TytulyPrzelewu.dat",
    u"TytulyKP.dat",
    u"TytulyKW.dat",
    u"ZobowiazaniaPodatkowe.dat",
    u"Faktury-TekstyPrzed.dat",
    u"Faktury-TekstyPo.dat",
    u"Formy platnosci.dat",
    u"Formy dostawy.dat",
    u"Noty-Teksty Przed.dat",
    u"Noty-Teksty Po.dat",
    u"Zamowienia-Uwagi.dat",
    u"Abonamenty-Nazwy.dat",
    u"Abonamenty-Lokalizacje.dat",
    u"Towary-Opakowania.dat",
    u"Towary-Producenci.dat",
    u"Towary-PKWiU.dat",
    u"Towary-Opisy.dat",
    u"Towary-Grupy.dat",
    u"Towary-JM.dat",
    u"Towary-Nazwy.dat",
    u"Towary-EANy.dat",
    u"Poczta-DopisekNadAdresem.dat",
    u"Poczta-Dopisek-Lewy Gorny Rog Koperty.dat",
    u"Poczta-Dopisek-Prawy Dolny Rog Koperty.dat",
};

} // namespace

// ---------------------------------------------------------------------------
// TVqxStringList

TVqxStringList::TVqxStringList(const QString &fileName, bool registerIt, bool sorted)
    : FileName(PlacedFileName(fileName)), m_sorted(sorted)
{
    QByteArray bytes;
    if (!FileName.isEmpty() && ReadWholeFile(FileName, bytes) == TReadResult::Read && !bytes.isEmpty()) {
        const QStringList lines = LinesOf(bytes);
        if (m_sorted) {
            // Lines are placed one at a time, so a file in another order or with repeats still
            // gives a sorted list: "szt", "kg", "KG" end as "kg", "szt". Modified stays false, so
            // reading alone does not rewrite the file.
            for (const QString &line : lines) {
                bool found = false;
                const qsizetype place = FindPlace(line, found);
                if (!found)
                    m_strings.insert(place, line);
            }
        } else {
            m_strings = lines;
        }
    }
    if (registerIt) {
        const QString name = BareName(FileName);
        bool found = false;
        const qsizetype place = registerPlace(name, found);
        // A second list whose bare name is taken works as usual but stays out of the register,
        // even when its folder differs. Registered then stays false, and the destructor leaves the
        // register alone.
        if (!found) {
            registerEntries().insert(place, TStringListRegisterEntry{name, this});
            Registered = true;
        }
    }
}

TVqxStringList::~TVqxStringList()
{
    // Modified is never cleared, so a list changed at any time is written once more here, which
    // also gives a write that failed earlier another try.
    Save();
    if (Registered) {
        QList<TStringListRegisterEntry> &entries = registerEntries();
        entries.removeIf([this](const TStringListRegisterEntry &e) { return e.List == this; });
    }
}

qsizetype TVqxStringList::FindPlace(QStringView text, bool &found) const
{
    const auto it = std::lower_bound(m_strings.begin(), m_strings.end(), text,
                                     [](const QString &entry, QStringView t) { return CompareEntries(entry, t) < 0; });
    found = it != m_strings.end() && SameTextIgnoringCase(*it, text);
    return it - m_strings.begin();
}

qsizetype TVqxStringList::IndexOf(QStringView text) const
{
    if (m_sorted) {
        bool found = false;
        const qsizetype place = FindPlace(text, found);
        return found ? place : -1;
    }
    for (qsizetype i = 0; i < m_strings.size(); ++i)
        if (SameTextIgnoringCase(m_strings.at(i), text))
            return i;
    return -1;
}

qsizetype TVqxStringList::Add(const QString &text)
{
    qsizetype place = m_strings.size();
    if (m_sorted) {
        bool found = false;
        place = FindPlace(text, found);
        if (!found)
            m_strings.insert(place, text);
    } else {
        m_strings.append(text);
    }
    Changed();
    return place;
}

void TVqxStringList::AddStrings(const QStringList &texts)
{
    AddOrderedStrings(m_sorted ? InEntriesOrder(texts) : texts);
}

QStringList TVqxStringList::InEntriesOrder(QStringList texts)
{
    // Stable, so that of texts equal ignoring case the one given first keeps its lead, and its
    // spelling is the one the merge keeps.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString &a, const QString &b) { return CompareEntries(a, b) < 0; });
    return texts;
}

void TVqxStringList::AddOrderedStrings(const QStringList &ordered, TWrite write)
{
    if (!m_sorted) {
        m_strings.append(ordered);
        Changed(write);
        return;
    }
    // Merged with the entries in one pass: each text put in its place one by
    // one would move the entries after it, and the 20,000 names of a goods
    // list added at once moved them for tens of milliseconds. The same
    // entries result: a text equal (ignoring case) to an entry or to a text
    // before it is left out.
    QStringList merged;
    merged.reserve(m_strings.size() + ordered.size());
    auto entry = m_strings.cbegin();
    const auto entriesEnd = m_strings.cend();
    for (const QString &text : ordered) {
        // Entries "a", "c" with the texts "B", "b", "C" give "a", "B", "c": "b" meets the "B" just
        // merged, and "C" meets the entry "c". Texts out of order would leave entries that
        // FindPlace can no longer find.
        while (entry != entriesEnd && CompareEntries(*entry, text) < 0)
            merged.append(*entry++);
        // The entry is not passed here: it is appended later, and the next text may equal it as
        // well.
        if (entry != entriesEnd && SameTextIgnoringCase(*entry, text))
            continue;
        if (!merged.isEmpty() && SameTextIgnoringCase(merged.constLast(), text))
            continue;
        merged.append(text);
    }
    for (; entry != entriesEnd; ++entry)
        merged.append(*entry);
    m_strings = std::move(merged);
    Changed(write);
}

void TVqxStringList::Assign(const QStringList &texts)
{
    // Cleared directly and not through Clear, which would write an empty file before the new one.
    m_strings.clear();
    AddStrings(texts);
}

void TVqxStringList::Delete(qsizetype index)
{
    if (index < 0 || index >= m_strings.size())
        return;
    m_strings.removeAt(index);
    Changed();
}

void TVqxStringList::Clear()
{
    m_strings.clear();
    Changed();
}

void TVqxStringList::Sort()
{
    // This does not turn an unsorted list into a sorted one: repeats are kept, and the next Add
    // appends at the end.
    std::stable_sort(m_strings.begin(), m_strings.end(),
                     [](const QString &a, const QString &b) { return CompareEntries(a, b) < 0; });
    Changed();
}

void TVqxStringList::Changed(TWrite write)
{
    Modified = true;
    Save(write);
}

void TVqxStringList::Save(TWrite write)
{
    if (!Modified || FileName.isEmpty())
        return;
    QString text;
    // The last entry gets its line end too, which LinesOf drops again on reading. A list without
    // entries gives an empty file, read back as an empty list.
    for (const QString &entry : m_strings)
        text += entry + QStringLiteral("\r\n");
    WriteFileAtomically(FileName, EncodeCp1250(text), nullptr, -1, write == TWrite::Flushed);
}

// ---------------------------------------------------------------------------
// The register and the lists of the data layer

const QList<TStringListRegisterEntry> &StringListRegister() { return registerEntries(); }

TVqxStringList *FindRegisteredStringList(QStringView name)
{
    bool found = false;
    const qsizetype place = registerPlace(name, found);
    return found ? registerEntries().at(place).List : nullptr;
}

QString DataTextListFileName(TDataTextList which)
{
    return QString::fromUtf16(kDataTextListNames.at(size_t(which)));
}

void CreateDataTextLists()
{
    auto &lists = dataTextLists();
    for (size_t i = 0; i < lists.size(); ++i)
        if (!lists[i])
            lists[i] = std::make_unique<TVqxStringList>(QString::fromUtf16(kDataTextListNames[i]), true, true);
}

TVqxStringList *DataTextList(TDataTextList which) { return dataTextLists().at(size_t(which)).get(); }

void FreeDataTextLists()
{
    // Each reset runs the destructor, which saves and leaves the register. Pointers got from
    // DataTextList end here, and CreateDataTextLists may fill the empty slots again from the
    // files.
    for (auto &list : dataTextLists())
        list.reset();
}

QStringList TextListEntriesOf(const QString &name)
{
    const TVqxStringList *list = FindRegisteredStringList(name);
    return list ? list->Strings() : QStringList();
}
