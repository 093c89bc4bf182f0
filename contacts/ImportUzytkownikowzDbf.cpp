/*
 * Turns a dBase file into party records in three steps: the table is checked and read whole as raw
 * bytes, shown recoded in a preview grid, and then imported from the text of that grid. The wizard
 * drives this through its Next button: leaving a page validates it, reaching a page fills it, and
 * the fast end imports. Its state is the opened table plus the combos' choices. Combos, name
 * fragments, grid titles and TDbfImportColumn share one order, so a column added to one must be
 * added to all. Refusals are raised as errors and leave the step unfinished.
 */
#include "contacts/ImportUzytkownikowzDbf.h"

#include "core/NumberWords.h"

#include "core/CodePages.h"
#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/Format.h"
#include "core/TextSearch.h"
#include "core/UiHooks.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "app/ListModuleParts.h"
#include "app/Permissions.h"
#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/ProgressStrip.h"
#include "ui/VqxGrid.h"
#include "ui/WizardButton.h"

#include <shapefil.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// First entry of each field combo, so index 0 means that no field is taken and table field f sits
// at index f + 1.
const QString NoField = QStringLiteral(u"- (brak) - ");

// ---- Reading the table ------------------------------------------------------------

[[noreturn]] void RaiseBadTable(const QString &fileName)
{
    RaiseError(QStringLiteral(u"Plik „") + fileName +
               QStringLiteral(u"” nie jest prawidłową tabelą dBase albo jest uszkodzony."));
}

// Each byte goes through quint8 first: a plain char may be signed, and a byte of 0x80 or more
// would then spread ones over the higher bytes.
quint32 Le32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
// Low byte first: the bytes 0x61 0x00 give 97.
quint16 Le16(const QByteArray &b, int at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }

// The header of a dBase III/IV/FoxPro table must agree with itself and with the
// file's size before shapelib reads it: shapelib takes a header at its word and
// would read a foreign file's bytes as fields.
bool HeaderIsSound(const QString &fileName)
{
    QFile file(fileName);
    // A file that can't be opened is reported like a damaged one, since the caller sees just
    // false.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(32);
    if (head.size() < 32)
        return false;
    static const QByteArray versions = QByteArray::fromHex("020330313243638b8e83cbe5f5fb");
    if (!versions.contains(head[0]))
        return false;
    // Kept in 64 bits so that the product with the record length in the last check can't overflow.
    const qint64 records = Le32(head, 4);
    const int headerLength = Le16(head, 8);
    const int recordLength = Le16(head, 10);
    // 33 bytes are the 32 of the fixed part and the terminator; a record needs the deletion flag
    // and at least one byte of data. The comparison with the file size also bounds the read that
    // follows.
    if (headerLength < 33 || headerLength > size || recordLength < 2)
        return false;
    const QByteArray fields = file.read(headerLength - 32);
    if (fields.size() != headerLength - 32)
        return false;
    int count = 0;
    int sum = 1; // the deletion flag
    int at = 0;
    // Field descriptors are 32 bytes each and end at a carriage return. Header bytes after that
    // terminator are not examined.
    for (; at < fields.size() && fields[at] != '\r'; at += 32) {
        // Checked before the descriptor is touched, as the fixed offsets 11 and 16 below would
        // otherwise run past the buffer.
        if (at + 32 > fields.size())
            return false;
        const QByteArray name = fields.mid(at, 11);
        // A name may fill all 11 bytes with no closing zero; end is then -1 and the loop below
        // checks the whole of it.
        const qsizetype end = name.indexOf('\0');
        if (end == 0 || name[0] == ' ')
            return false;
        for (qsizetype i = 0; i < (end < 0 ? name.size() : end); ++i)
            if (quint8(name[i]) < 32)
                return false;
        const char type = fields[at + 11];
        if (!((type >= 'A' && type <= 'Z') || type == '@' || type == '+'))
            return false;
        // The field's width in bytes, read unsigned so that widths above 127 count in full.
        sum += quint8(fields[at + 16]);
        ++count;
    }
    // Reaching the end of the buffer means that the terminator was missing. The widths must add up
    // exactly: fields of 10 and 8 bytes need a record length of 1 + 10 + 8 = 19.
    if (at >= fields.size() || count == 0 || sum != recordLength)
        return false;
    // A longer file passes, a shorter one doesn't. With two fields the header takes 32 + 2 * 32 +
    // 1 = 97 bytes, so 5 records of 19 bytes need at least 97 + 95 = 192.
    return size >= headerLength + records * recordLength;
}

// shapelib names the file itself (it puts ".dbf" or ".DBF" in place of the
// extension) and looks for a ".cpg" beside it; our hooks open the very file
// chosen, with no code-page file: the code page is ours to apply.
thread_local QByteArray tlPath;
// Set by HookError and cleared by ReadDbfTable before it opens the table. Like the path it is per
// thread, so reads on different threads don't disturb each other.
thread_local bool tlError = false;

// The name is looked at just to turn away the code-page file; what gets opened is tlPath, which
// ReadDbfTable must have set beforehand. Modes other than reading get null, so the user's file
// can't be changed from here.
SAFile HookOpen(const char *name, const char *access)
{
    const QByteArray n = QByteArray(name).toLower();
    if (n.endsWith(".cpg") || !QByteArray(access).startsWith('r'))
        return nullptr;
    return reinterpret_cast<SAFile>(std::fopen(tlPath.constData(), "rb"));
}
// Returns the number of whole elements read, as fread does, not the number of bytes.
SAOffset HookRead(void *p, SAOffset size, SAOffset n, SAFile f)
{
    return std::fread(p, size, n, reinterpret_cast<FILE *>(f));
}
// Reports that nothing was written; the table is opened for reading alone.
SAOffset HookWrite(void *, SAOffset, SAOffset, SAFile) { return 0; }
SAOffset HookSeek(SAFile f, SAOffset offset, int whence)
{
    return std::fseek(reinterpret_cast<FILE *>(f), long(offset), whence);
}
SAOffset HookTell(SAFile f) { return SAOffset(std::ftell(reinterpret_cast<FILE *>(f))); }
int HookFlush(SAFile f) { return std::fflush(reinterpret_cast<FILE *>(f)); }
int HookClose(SAFile f) { return std::fclose(reinterpret_cast<FILE *>(f)); }
int HookRemove(const char *) { return -1; }
// Runs inside shapelib's C code, so it just notes the failure; ReadDbfTable tests the flag once
// the call has returned and raises the error from there. The message text is dropped.
void HookError(const char *) { tlError = true; }
double HookAtof(const char *text) { return std::atof(text); }

// Lets a unique_ptr close the table, so the file is also released when an error is raised halfway
// through reading.
struct TDbfCloser {
    void operator()(DBFInfo *dbf) const { DBFClose(dbf); }
};

} // namespace

// Checks the header, opens the table through the hooks and copies out names and values. The result
// is built in a local, so a failure at any point hands the caller nothing of the table.
TDbfTable ReadDbfTable(const QString &fileName)
{
    if (!HeaderIsSound(fileName))
        RaiseBadTable(fileName);

    SAHooks hooks;
    // The defaults go in first so that members of the structure not replaced below still hold
    // usable values.
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = HookOpen;
    hooks.FRead = HookRead;
    hooks.FWrite = HookWrite;
    hooks.FSeek = HookSeek;
    hooks.FTell = HookTell;
    hooks.FFlush = HookFlush;
    hooks.FClose = HookClose;
    hooks.Remove = HookRemove;
    hooks.Error = HookError;
    hooks.Atof = HookAtof;
    tlPath = QFile::encodeName(fileName);
    tlError = false;
    // The name is a placeholder with the expected extension; HookOpen opens tlPath instead. Path
    // and flag therefore have to be set before this call.
    std::unique_ptr<DBFInfo, TDbfCloser> dbf(DBFOpenLL("tabela.dbf", "rb", &hooks));
    if (!dbf || tlError)
        RaiseBadTable(fileName);

    TDbfTable table;
    table.FileName = fileName;
    const int fieldCount = DBFGetFieldCount(dbf.get());
    if (fieldCount <= 0)
        RaiseBadTable(fileName);
    for (int f = 0; f < fieldCount; ++f) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf.get(), f, name, nullptr, nullptr);
        // Field names are always decoded as Windows-1250; the code-page switches of the wizard act
        // on cell values alone.
        table.FieldNames.append(DecodeCp1250(QByteArrayView(name)).trimmed());
    }
    const int recordCount = DBFGetRecordCount(dbf.get());
    for (int r = 0; r < recordCount; ++r) {
        // Skipped records leave no gap, so positions in Records, and the preview's numbering, can
        // differ from the record numbers in the file.
        if (DBFIsRecordDeleted(dbf.get(), r))
            continue;
        QList<QByteArray> record;
        record.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f) {
            // shapelib hands every value out of one buffer: copy it at once.
            const char *value = DBFReadStringAttribute(dbf.get(), r, f);
            if (!value || tlError)
                RaiseBadTable(fileName);
            record.append(QByteArray(value).trimmed());
        }
        table.Records.append(std::move(record));
    }
    if (tlError)
        RaiseBadTable(fileName);
    return table;
}

// Recoding works on the raw bytes and must come before decoding, while capitalising needs the
// decoded text. Mazovia is tested first and so wins when both switches are on.
QString DbfCellText(const QByteArray &raw, bool mazovia, bool latin, bool duzeMale)
{
    QByteArray bytes = raw;
    if (mazovia)
        bytes = RecodePolishText(3, 4, bytes);
    else if (latin)
        bytes = RecodePolishText(2, 4, bytes);
    QString text = DecodeCp1250(bytes);
    if (duzeMale)
        text = CapitalizeAddress(text);
    return text;
}

TDane DaneFromImportRow(const QStringList &cells)
{
    // Guards against short rows: one with 5 cells still gives Firma (column 4), while Adres
    // (column 5) and those after it come out empty.
    auto cell = [&](int col) { return col < cells.size() ? cells.at(col) : QString(); };
    TDane d;
    d.ID = cell(icID);
    d.Imie = cell(icImie);
    d.Nazwisko = cell(icNazwisko);
    d.Firma = cell(icFirma);
    d.Adres = cell(icAdres);
    d.Kod = cell(icKod);
    d.Miasto = cell(icMiasto);
    d.NIP = cell(icNIP);
    d.Telefon = cell(icTelefon);
    d.Faks = cell(icFaks);
    d.Komorka = cell(icKomorka);
    d.Email = cell(icEmail);
    d.WWW = cell(icWWW);
    d.Konto = cell(icKonto);
    d.Nazwa = !d.Firma.isEmpty() ? d.Firma : d.Imie + QLatin1Char(' ') + d.Nazwisko;
    return d;
}

int ImportPartyRows(const QList<QStringList> &rows, bool toUsers)
{
    // The import may run before the party lists have been created.
    if (!UsersList() || !ContractorsList())
        CreatePartyLists();
    tVqxList *target = toUsers ? UsersList() : ContractorsList();
    // Asked before the list is held or changed, so a refusal leaves it untouched.
    RequireAddRight(target);
    const int total = int(rows.size());
    int added = 0;
    try {
        // Held for the import, saved and let go however it ends.
        const TListHeld held(target);
        for (const QStringList &row : rows) {
            // Reports at 0, 20, 40 and so on, before the row is added, so the number shown is that
            // of rows already in the list.
            if (added % 20 == 0)
                ShowProgress(added, total,
                             Format(QStringLiteral(u"Trwa wprowadzanie danych: %d z %d"), {added, total}));
            auto *item = new tVqxItem;
            item->Dane = DaneFromImportRow(row);
            target->Add(item);
            ++added;
        }
        // Set while the list is still held: the saving happens when held goes out of scope just
        // below, and this text stays up meanwhile.
        SetProgressText(QStringLiteral(u"Dane wprowadzone, trwa zapisywanie bazy danych"));
    } catch (...) {
        // By now held has been destroyed, so rows added before the failure stay in the list. Just
        // the progress display is left to remove before the error goes on to the caller.
        ClearProgress();
        throw;
    }
    ClearProgress();
    return added;
}

// ---- The wizard --------------------------------------------------------------------

TeDbfImportWizard::TeDbfImportWizard(const char *name, const QString &caption, QWidget *parent) : TVqxForm(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    auto *main = new QVBoxLayout(this);
    ts = new TvqxTabSetFlat(this);
    ts->setObjectName(QStringLiteral("ts"));
    nb = new TNotebook(this);
    nb->setObjectName(QStringLiteral("nb"));
    main->addWidget(ts);
    main->addWidget(nb, 1);
}

// Must be called from the derived constructor's body. The choosers carry addresses of the derived
// class's combo members, whose nullptr initialisers run after the base constructor and would wipe
// combos created there.
void TeDbfImportWizard::AddPages(std::initializer_list<TDbfFieldChooser> choosers, int rowsPerColumn,
                                 const QStringList &titles, TvqxDalejWsteczButton *&back, const char *backName,
                                 TvqxDalejWsteczButton *&next, const char *nextName)
{
    // Page 0: the table and its code page.
    AddDbfFilePage(nb->AddPage(QStringLiteral(u"Plik|Wybierz plik bazy dBase")), fePlik, rbUsers, rbKlienci,
                   cbMazovia, cbLatin, cbDuzeMale);

    // Page 1: which field holds which datum.
    AddDbfFieldPage(nb->AddPage(QStringLiteral(u"Pola|Wskaż pola bazy danych")), choosers, rowsPerColumn);

    // Page 2: the preview.
    QWidget *p2 = nb->AddPage(QStringLiteral(u"Podgląd|Dane do zaimportowania"));
    auto *l2 = new QVBoxLayout(p2);
    sg = new TVqxGrid(p2);
    sg->setObjectName(QStringLiteral("sg"));
    l2->addWidget(sg);

    ts->SetNotebook(nb);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    back = new TvqxDalejWsteczButton(this, dwWstecz);
    back->setObjectName(QString::fromLatin1(backName));
    next = new TvqxDalejWsteczButton(this, dwDalej);
    next->setObjectName(QString::fromLatin1(nextName));
    buttons->addWidget(back);
    buttons->addWidget(next);
    // The cast holds because the constructor gave the form a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    m_next = next;

    // Leaving is allowed by default; Dalej refuses by raising an error, not through allow.
    next->SetOnDalej([this](int page, TvqxDAlejWstecz, bool &allow) {
        allow = true;
        Dalej(page);
    });
    next->SetOnAfterDalej([this](int page, TvqxDAlejWstecz, bool &) { AfterDalej(page); });
    next->SetOnAfterFastEnd([this] { Finish(); });

    // One column more than the titles, for the row number. The two rows are the title row and an
    // empty data row, whose blank number cell tells ConfirmAndImportPreview that nothing has been
    // loaded.
    sg->SetColCount(int(titles.size()) + 1);
    sg->SetRowCount(2);
    sg->SetFixedRows(1);
    sg->SetFixedCols(1);
    sg->SetCell(0, 0, QStringLiteral("Lp."));
    for (int c = 0; c < titles.size(); ++c)
        sg->SetCell(0, c + 1, titles.at(c));
}

void TeDbfImportWizard::Dalej(int page)
{
    if (page == 0) {
        // The former table is dropped first, so if the new file can't be read no records of the
        // old one remain to be previewed.
        m_table = TDbfTable();
        m_table = OpenChosenDbfTable(fePlik->FileName());
    } else if (page == 1) {
        RequireDbfFieldChosen(RequiredCombos());
    }
}

// Acts only when the notebook really shows the page reported. Reaching page 1 rebuilds the combos,
// which replaces choices made there earlier with the guessed ones.
void TeDbfImportWizard::AfterDalej(int page)
{
    if (page == 1 && nb->PageIndex() == 1) {
        FillDbfFieldCombos(Combos(), m_table.FieldNames, FieldFragments().split(u'|'));
    } else if (page == 2 && nb->PageIndex() == 2) {
        // Raises an error for a table without records, so the preview isn't filled then.
        RequireDbfRecords(m_table, m_next, this);
        FillPreview();
    }
}

void TeDbfImportWizard::FillPreview()
{
    FillDbfPreview(*sg, m_table, ChosenDbfFields(Combos()), cbMazovia->isChecked(), cbLatin->isChecked(),
                   cbDuzeMale->isChecked(), this);
}

// If the import is refused or fails, the assignment is not reached and m_imported keeps its
// earlier value.
void TeDbfImportWizard::Finish() { m_imported = ConfirmAndImportPreview(*sg, ImportRow(), rbUsers->isChecked()); }

TeImportzDbf::TeImportzDbf(QWidget *parent)
    : TeDbfImportWizard("TeImportzDbf", QStringLiteral(u"Import użytkowników i kontrahentów z bazy dBase"), parent)
{
    // The choosers and the titles follow the order of icID to icKonto. Fourteen choosers at 7 per
    // column make two columns on the page.
    AddPages(
        {
            {&cbID, "cbID", u"Identyfikator"}, {&cbImie, "cbImie", u"Imię"},
            {&cbNazwisko, "cbNazwisko", u"Nazwisko"}, {&cbFirma, "cbFirma", u"Firma"},
            {&cbAdres, "cbAdres", u"Adres"}, {&cbKod, "cbKod", u"Kod pocztowy"},
            {&cbMiasto, "cbMiasto", u"Miasto"}, {&cbNIP, "cbNIP", u"NIP"},
            {&cbTelefon, "cbTelefon", u"Telefon"}, {&cbFaks, "cbFaks", u"Faks"},
            {&cbKomorka, "cbKomorka", u"Komórka"}, {&cbEmail, "cbEmail", u"E-mail"},
            {&cbWWW, "cbWWW", u"WWW"}, {&cbKonto, "cbKonto", u"Konto bankowe"},
        },
        7,
        {QStringLiteral("ID"), QStringLiteral(u"Imię"), QStringLiteral("Nazwisko"), QStringLiteral("Firma"),
         QStringLiteral("Adres"), QStringLiteral("Kod"), QStringLiteral("Miasto"), QStringLiteral("NIP"),
         QStringLiteral("Telefon"), QStringLiteral("Faks"), QStringLiteral(u"Komórka"), QStringLiteral("E-mail"),
         QStringLiteral("WWW"), QStringLiteral("Konto")},
        vqxDalejWsteczButton1, "vqxDalejWsteczButton1", vqxDalejWsteczButton2, "vqxDalejWsteczButton2");
    resize(640, 420);
}

TeImportzDbf::~TeImportzDbf() = default;

QList<TvqxLuCombo *> TeImportzDbf::Combos() const
{
    // Position i here feeds grid column i + 1, which is the TDbfImportColumn value: cbNIP at
    // position 7 fills column 8, icNIP.
    return {cbID,      cbImie,    cbNazwisko, cbFirma, cbAdres, cbKod, cbMiasto,
            cbNIP,     cbTelefon, cbFaks,     cbKomorka, cbEmail, cbWWW, cbKonto};
}

QList<TvqxLuCombo *> TeImportzDbf::RequiredCombos() const
{
    QList<TvqxLuCombo *> combos = Combos();
    combos.removeOne(cbID); // an identifier alone makes no party
    return combos;
}

QString TeImportzDbf::FieldFragments() const
{
    // One group per combo, in the order of Combos(); the semicolons part the alternatives within a
    // group. A missing '|' would shift the guesses of all the combos after it.
    return QStringLiteral(u"id|imi;odb;oso|nazwisko;odb;oso|firm;nazwa;naz|uli;adr|kop;kod|mia;mie|"
                          u"nip|tel|faks;fax|kom;tel|email;mail;e-mail|www|kon;numer");
}

void AddDbfFieldPage(QWidget *page, std::initializer_list<TDbfFieldChooser> choosers, int rowsPerColumn)
{
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (const TDbfFieldChooser &c : choosers) {
        *c.Combo = new TvqxLuCombo(page);
        (*c.Combo)->setObjectName(QLatin1String(c.Name));
        // Each chooser takes two grid columns, label then combo. With 7 per column the tenth
        // chooser (row 9) lands in grid row 9 % 7 = 2, its label in column 9 / 7 * 2 = 2 and its
        // combo in column 3.
        grid->addWidget(new QLabel(QString::fromUtf16(c.Caption) + QLatin1Char(':'), page), row % rowsPerColumn,
                        (row / rowsPerColumn) * 2);
        grid->addWidget(*c.Combo, row % rowsPerColumn, (row / rowsPerColumn) * 2 + 1);
        ++row;
    }
    // An empty row under the choosers takes up the spare height and keeps them together at the
    // top.
    grid->setRowStretch(rowsPerColumn, 1);
}

void AddDbfFilePage(QWidget *page, TvqxFilenameEdit *&fePlik, QRadioButton *&rbUsers, QRadioButton *&rbKlienci,
                    QCheckBox *&cbMazovia, QCheckBox *&cbLatin, QCheckBox *&cbDuzeMale)
{
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral(u"Plik bazy danych dBase (*.dbf):"), page));
    fePlik = new TvqxFilenameEdit(page);
    fePlik->setObjectName(QStringLiteral("fePlik"));
    fePlik->Filter = QStringLiteral(u"Bazy dBase|*.dbf;*.DBF|Wszystkie pliki|*");
    fePlik->DialogTitle = QStringLiteral(u"Wybierz plik bazy danych");
    column->addWidget(fePlik);
    const auto add = [&](QAbstractButton *button, const char *name) {
        button->setObjectName(QLatin1String(name));
        column->addWidget(button);
    };
    add(rbUsers = new QRadioButton(QStringLiteral(u"Importuj do listy &użytkowników"), page), "rbUsers");
    add(rbKlienci = new QRadioButton(QStringLiteral(u"Importuj do listy &kontrahentów"), page), "rbKlienci");
    // The two radio buttons share a parent, so Qt makes them exclusive, and checking this one
    // means a target is chosen from the start.
    rbKlienci->setChecked(true);
    add(cbMazovia = new QCheckBox(QStringLiteral(u"Polskie litery w standardzie &Mazovia"), page), "cbMazovia");
    add(cbLatin = new QCheckBox(QStringLiteral(u"Polskie litery w standardzie &Latin 2 (CP852)"), page), "cbLatin");
    add(cbDuzeMale = new QCheckBox(QStringLiteral(u"Popraw &wielkość liter (Jan Kowalski, ul. Polna)"), page),
        "cbDuzeMale");
    column->addStretch(1);
}

TDbfTable OpenChosenDbfTable(const QString &fileName)
{
    // Tested separately because ReadDbfTable would report a missing file as a damaged table.
    if (fileName.isEmpty() || !QFile::exists(fileName))
        RaiseError(QStringLiteral(u"Wybierz jakiś plik bazy danych!"));
    return ReadDbfTable(fileName);
}

void FillDbfFieldCombos(const QList<TvqxLuCombo *> &combos, const QStringList &fieldNames,
                        const QStringList &fragments)
{
    for (int i = 0; i < combos.size(); ++i) {
        TvqxLuCombo *combo = combos.at(i);
        combo->clear();
        combo->AddItem(NoField);
        for (const QString &name : fieldNames)
            combo->AddItem(name);
        // value() gives an empty string when there are fewer groups than combos, so a short list
        // doesn't fail here.
        combo->SelectByPrefixes(fragments.value(i), 0);
    }
}

QList<int> ChosenDbfFields(const QList<TvqxLuCombo *> &combos)
{
    QList<int> fields;
    // Undoes the shift made by the "- (brak) - " entry: index 3 is field 2, index 0 gives -1. A
    // combo with no selection gives -2, which the preview also treats as no field.
    for (TvqxLuCombo *combo : combos)
        fields.append(combo->currentIndex() - 1);
    return fields;
}

void RequireDbfFieldChosen(const QList<TvqxLuCombo *> &combos)
{
    for (TvqxLuCombo *combo : combos)
        if (combo->currentIndex() > 0)
            return;
    RaiseError(QStringLiteral(u"Wybierz przynajmniej jedno pole do importu!"));
}

// Going back and renewing the button captions must precede the error, since RaiseError doesn't
// return.
void RequireDbfRecords(const TDbfTable &table, TvqxDalejWsteczButton *next, TVqxForm *form)
{
    if (!table.Records.isEmpty())
        return;
    next->GoToPage(0);
    TvqxDalejWsteczButton::CaptionButtons(form);
    RaiseError(QStringLiteral(u"Ale niestety nie ma w tej bazie żadnych danych..."));
}

// Writes each cell as final text, recoded and capitalised. The import later takes these cells, so
// changing a switch afterwards has no effect until the preview is filled again. One field may feed
// several columns.
void FillDbfPreview(TVqxGrid &grid, const TDbfTable &table, const QList<int> &fields, bool mazovia, bool latin,
                    bool duzeMale, QWidget *form)
{
    // Records between two repaints of the window while the grid fills.
    constexpr int repaintStep = 200;
    const int total = int(table.Records.size());
    if (form)
        form->setEnabled(false);
    grid.BeginUpdate();
    grid.SetRowCount(total + 1);
    for (int r = 0; r < total; ++r) {
        if (r % 20 == 0)
            ShowProgress(r, total, Format(QStringLiteral(u"Trwa import danych: %d z %d"), {r, total}));
        // Lets the window repaint without taking user input, so no click can start another step in
        // the middle of the fill. As 200 is a multiple of 20, the progress has just been updated
        // when this runs.
        if (form && r % repaintStep == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const QList<QByteArray> &record = table.Records.at(r);
        grid.SetCell(r + 1, 0, QString::number(r + 1));
        for (int c = 0; c < fields.size(); ++c) {
            const int f = fields.at(c);
            // Both a column without a field and an index beyond the record give an empty cell.
            // Writing it also clears whatever an earlier preview left there.
            grid.SetCell(r + 1, c + 1,
                         f >= 0 && f < record.size() ? DbfCellText(record.at(f), mazovia, latin, duzeMale)
                                                     : QString());
        }
    }
    grid.EndUpdate();
    ClearProgress();
    if (form)
        form->setEnabled(true);
    // Done last, when the cells hold their final text.
    grid.AutoSizeColumns(true, 4);
}

// The count comes from the grid: 121 rows are a title and 120 records. A grid never filled also
// has a data row, but its number cell is empty, so it counts as 0 and not 1.
int ConfirmAndImportPreview(const TVqxGrid &grid, const std::function<QStringList(const QStringList &)> &toImportRow,
                            bool toUsers)
{
    // The preview holds records when its first data row is numbered.
    const int count = grid.Cell(1, 0).isEmpty() ? 0 : grid.RowCount() - 1;
    if (count <= 0)
        RaiseError(QStringLiteral(u"Nie ma czego importować!"));
    if (!UiHooks().MessageDialog(QStringLiteral(u"Czy na pewno zaimportować wyświetlone dane?\r\n") +
                                 FormatCountWord(u"Mam do wprowadzenia %d %s.", u"pozycję", u"pozycje", count,
                                                 u"pozycji")))
        RaiseUserAbort();
    QList<QStringList> rows;
    rows.reserve(count);
    for (int r = 1; r <= count; ++r) {
        QStringList cells;
        // The row number in column 0 is copied too, which keeps the cell positions equal to the
        // TDbfImportColumn values, with icID at 1.
        for (int c = 0; c < grid.ColCount(); ++c)
            cells.append(grid.Cell(r, c));
        rows.append(toImportRow ? toImportRow(cells) : cells);
    }
    // Errors from the import pass through here, so the closing message with the count appears only
    // after a completed one.
    const int imported = ImportPartyRows(rows, toUsers);
    UiHooks().MessageDialog(QStringLiteral(u"*Ilość zaimportowanych danych: ") + QString::number(imported));
    return imported;
}

bool ImportPartiesFromDbf()
{
    // Owned here, so the wizard and the table it holds are freed on return, also when an error is
    // raised.
    std::unique_ptr<TeImportzDbf> form(CreateForm<TeImportzDbf>());
    return form->ShowModal() == mrOk;
}
