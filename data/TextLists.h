#pragma once
// Dictionary text lists: the texts the user typed before in an edit field
// (groups, salespeople, transfer titles, units of measure …), offered again
// the next time.
//
// A TVqxStringList keeps its texts in a plain text file, one entry a line
// (Windows-1250, CR LF), and writes the file again after every change, so
// that each change is on disk before the next action of the user. A file is
// always replaced whole (a temporary file renamed over it). A missing or
// empty file gives an empty list; the file appears at the first change.
//
// A sorted list keeps its entries in the Polish order ignoring case and holds
// each text once: adding a text it already holds (ignoring case) adds
// nothing. An unsorted list keeps the order of adding and accepts repeats.
//
// The register of text lists (StringListRegister) holds the bare file names
// of the registered lists, sorted ignoring case, each once, with its list;
// the shell offers them for editing from there.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TVqxStringList {
public:
    // fileName: a name with a folder is used as it is; a bare name is placed
    // in the identities' root folder when that folder exists, else in the
    // program folder. The file is read when it exists and is not empty (a
    // file that cannot be read gives an empty list). With registerIt the list
    // enters the register under its bare file name, unless a list of that
    // name is there already.
    TVqxStringList(const QString &fileName, bool registerIt, bool sorted);
    // Saves when modified and leaves the register.
    ~TVqxStringList();
    TVqxStringList(const TVqxStringList &) = delete;
    TVqxStringList &operator=(const TVqxStringList &) = delete;

    QString FileName;        // full path of the text file
    bool Registered = false; // entered in the register (by this list)
    bool Modified = false;   // set by every change; never cleared

    bool Sorted() const { return m_sorted; }
    qsizetype Count() const { return m_strings.size(); }
    const QStringList &Strings() const { return m_strings; }
    // The entry at index (0-based); empty outside the list.
    QString At(qsizetype index) const { return m_strings.value(index); }
    // The position of the first entry equal to text ignoring case, or -1.
    qsizetype IndexOf(QStringView text) const;
    bool Contains(QStringView text) const { return IndexOf(text) >= 0; }

    // Changes. Each one sets Modified and writes the file (a repeated text
    // that a sorted list ignores included).
    // Adds the text (at its place in a sorted list); returns its position
    // (for a repeat: the position of the entry already there).
    qsizetype Add(const QString &text);
    // Adds every text, then writes the file once.
    void AddStrings(const QStringList &texts);
    // The texts in the order of a sorted list's entries, stably: it touches
    // no list, so a thread of its own may order many texts for a list.
    static QStringList InEntriesOrder(QStringList texts);
    // AddStrings of texts already in that order (any order for an unsorted
    // list). Unflushed: for texts the program gathered itself, which it
    // gathers again when they are lost (the goods' names): the file is then
    // not waited for on the disk.
    enum class TWrite { Flushed, Unflushed };
    void AddOrderedStrings(const QStringList &ordered, TWrite write = TWrite::Flushed);
    // Replaces every entry by the texts (sorted and made unique for a sorted
    // list), then writes the file once.
    void Assign(const QStringList &texts);
    // Removes the entry at index; nothing outside the list.
    void Delete(qsizetype index);
    void Clear();
    // Orders the entries in the Polish order ignoring case.
    void Sort();

    // Writes the file when Modified. Failures are ignored: the list stays as
    // it is in memory.
    void Save(TWrite write = TWrite::Flushed);

private:
    // Where text belongs in the sorted entries; found tells whether an entry
    // equal to it (ignoring case) is there.
    qsizetype FindPlace(QStringView text, bool &found) const;
    // The list changed: mark and write it.
    void Changed(TWrite write = TWrite::Flushed);

    QStringList m_strings;
    bool m_sorted;
};

// ---- The register --------------------------------------------------------

struct TStringListRegisterEntry {
    QString Name; // the bare file name ("Grupy.dat")
    TVqxStringList *List = nullptr;
};

// The registered lists, by name in the Polish order ignoring case.
const QList<TStringListRegisterEntry> &StringListRegister();
// The registered list of that bare file name (ignoring case), or nullptr.
TVqxStringList *FindRegisteredStringList(QStringView name);

// ---- The text lists of the data layer ----------------------------------------

// The 26 lists the data layer makes, in their order of creation.
enum class TDataTextList {
    Grupy,                      // "Grupy.dat": groups of parties
    Handlowcy,                  // "Handlowcy.dat": salespeople
    TytulyPrzelewu,             // "TytulyPrzelewu.dat": transfer titles
    TytulyKP,                   // "TytulyKP.dat": titles of cash receipts
    TytulyKW,                   // "TytulyKW.dat": titles of cash payments
    ZobowiazaniaPodatkowe,      // "ZobowiazaniaPodatkowe.dat": tax liabilities
    FakturyTekstyPrzed,         // "Faktury-TekstyPrzed.dat": before the lines of an invoice
    FakturyTekstyPo,            // "Faktury-TekstyPo.dat": after the lines of an invoice
    FormyPlatnosci,             // "Formy platnosci.dat": forms of payment
    FormyDostawy,               // "Formy dostawy.dat": forms of delivery
    NotyTekstyPrzed,            // "Noty-Teksty Przed.dat": before the lines of a note
    NotyTekstyPo,               // "Noty-Teksty Po.dat": after the lines of a note
    ZamowieniaUwagi,            // "Zamowienia-Uwagi.dat": remarks of orders
    AbonamentyNazwy,            // "Abonamenty-Nazwy.dat": names of subscriptions
    AbonamentyLokalizacje,      // "Abonamenty-Lokalizacje.dat": locations of subscriptions
    TowaryOpakowania,           // "Towary-Opakowania.dat": packagings of goods
    TowaryProducenci,           // "Towary-Producenci.dat": producers of goods
    TowaryPKWiU,                // "Towary-PKWiU.dat": PKWiU classification codes
    TowaryOpisy,                // "Towary-Opisy.dat": descriptions of goods
    TowaryGrupy,                // "Towary-Grupy.dat": groups of goods
    TowaryJM,                   // "Towary-JM.dat": units of measure
    TowaryNazwy,                // "Towary-Nazwy.dat": names of goods
    TowaryEANy,                 // "Towary-EANy.dat": EAN codes
    PocztaDopisekNadAdresem,    // "Poczta-DopisekNadAdresem.dat": a note above an envelope's address
    PocztaDopisekLewyGornyRog,  // "Poczta-Dopisek-Lewy Gorny Rog Koperty.dat": upper left corner
    PocztaDopisekPrawyDolnyRog, // "Poczta-Dopisek-Prawy Dolny Rog Koperty.dat": lower right corner
};
inline constexpr int DataTextListCount = 26;

// The bare file name of a list.
QString DataTextListFileName(TDataTextList which);
// Makes the 26 lists, registered and sorted, in their order (lists made
// already are kept).
void CreateDataTextLists();
// The list; nullptr before CreateDataTextLists.
TVqxStringList *DataTextList(TDataTextList which);
// Saves and frees the 26 lists (the end of the program, between tests).
void FreeDataTextLists();

// The entries of the registered list of that bare file name, in their order;
// empty when no such list is registered.
QStringList TextListEntriesOf(const QString &name);
