// The dBase import: tables written here with shapelib (Polish letters in
// Mazovia or CP852 bytes), the field-name guess, the preview with its
// recoding and capitalisation, the import into the users or contractors list,
// and damaged or foreign files that stop the wizard and import nothing.
#include "ScriptedDialogSeam.h"
#include "core/Exceptions.h"
#include "core/Settings.h"
#include "data/DataLayerStartup.h"
#include "data/GenericItems.h"
#include "data/PartyItem.h"
#include "data/VqxList.h"
#include "contacts/ImportUzytkownikowzDbf.h"
#include "support/DataFixture.h"
#include "support/TempFolder.h"
#include "ui/FileNameEdit.h"
#include "ui/FlatTabSet.h"
#include "ui/LookupCombo.h"
#include "ui/Notebook.h"
#include "ui/VqxGrid.h"
#include "ui/WizardButton.h"

#include <shapefil.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace DbfImportTestFile {

namespace {

// No length is given, so the text is read up to its terminating zero.
QString S(const char16_t *text) { return QString::fromUtf16(text); }

// Polish words as a DOS program wrote them in Mazovia.
const QByteArray MazJozef = "j\xA2zef";             // józef
const QByteArray MazSwiatek = "\x9Ewi\x86tek";       // świątek
const QByteArray MazUlica = "ul. \xA7wirowa 5a";     // ul. żwirowa 5a
// The literal is split because "d" is a hex digit: written together, \xA2d would be read as one
// longer escape.
const QByteArray MazLodz = "\x92\xA2" "d\xA6";       // łódź
const QByteArray MazGes = "PPHU G\x90\x98";          // PPHU GĘŚ
const QByteArray MazGdansk = "Gda\xA4sk";            // Gdańsk

// Width counts bytes, which in these one-byte encodings is one per letter. shapelib cuts a longer
// value, so KOD with 6 just holds "90-001".
struct TField {
    const char *Name;
    int Width;
};

// Writes a table of character fields; a record is one value per field; the
// records listed in deleted are marked deleted.
QString WriteDbf(const QString &path, const QList<TField> &fields, const QList<QList<QByteArray>> &records,
                 const QList<int> &deleted = {})
{
    // shapelib names the file itself (".dbf" in place of the extension): the
    // table is written beside and renamed.
    const QString written = QFileInfo(path).absolutePath() + QStringLiteral("/zapis.dbf");
    DBFHandle dbf = DBFCreate(QFile::encodeName(written).constData());
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_NE(dbf, nullptr);
    for (const TField &f : fields)
        DBFAddField(dbf, f.Name, FTString, f.Width, 0);
    // The inner loop runs over the fields, so each record must bring a value for every field, an
    // empty one where there is nothing.
    for (int r = 0; r < records.size(); ++r)
        for (int f = 0; f < fields.size(); ++f)
            DBFWriteStringAttribute(dbf, r, f, records[r][f].constData());
    // The mark leaves the record in the file; readers have to skip it. Indexes start at 0, so {2}
    // marks the third record.
    for (int r : deleted)
        DBFMarkRecordDeleted(dbf, r, 1);
    // Closing writes out the last record and the header, so it has to come before the rename.
    DBFClose(dbf);
    // QFile::rename does not overwrite, so an older file must go first. The result is ignored, as
    // usually there is none.
    QFile::remove(path);
    EXPECT_TRUE(QFile::rename(written, path));
    return path;
}

// The records of PartyTable follow this order, and the test of damaged files counts on exactly ten
// fields when it works out the header length.
const QList<TField> PartyFields = {{"ID", 10},     {"IMIE", 20},    {"NAZWISKO", 30}, {"FIRMA", 40},
                                   {"ULICA", 40},  {"KOD", 6},      {"MIASTO", 30},   {"NIP", 13},
                                   {"TELEFON", 20}, {"EMAIL", 40}};

class DbfImport : public ::testing::Test {
protected:
    // A test may delete the wizard itself: the QPointer is then null and deleting null does
    // nothing. The body runs before the members are destroyed, so the wizard still has its folder,
    // seam and data while it closes.
    ~DbfImport() override { delete w; }

    // The standard table: two parties and a deleted third one.
    QString PartyTable()
    {
        // The first party has no company and the second has only a company, so both ways of
        // getting a name are tried. The file name has a space, Polish letters and mixed case in
        // its extension.
        return WriteDbf(tmp.Root() + QStringLiteral(u"klienci żółte.DbF"), PartyFields,
                        {{"K1", MazJozef, MazSwiatek, "", MazUlica, "90-001", MazLodz, "5260001246", "42 123 45 67",
                          "jozef@poczta.pl"},
                         {"G2", "", "", MazGes, "Rynek 1", "80-001", MazGdansk, "", "", ""},
                         {"X3", "usuni", "ty", "", "", "", "", "", "", ""}},
                        {2});
    }

    TeImportzDbf *Open(const QString &file, bool mazovia = true, bool duzeMale = false, bool users = false)
    {
        // The former wizard is not freed here, so a test that opens a second one deletes the first
        // itself.
        w = CreateForm<TeImportzDbf>();
        w->fePlik->SetFileName(file);
        w->cbMazovia->setChecked(mazovia);
        w->cbDuzeMale->setChecked(duzeMale);
        (users ? w->rbUsers : w->rbKlienci)->setChecked(true);
        return w;
    }
    void Next() { QTest::mouseClick(w->vqxDalejWsteczButton2, Qt::LeftButton); }
    int Page() const { return w->nb->PageIndex(); }
    QString Chosen(TvqxLuCombo *combo) const { return combo->currentText(); }

    // The order matters: m_data is built from tmp, so tmp has to be declared before it and is
    // destroyed after it.
    TTempProgramFolder tmp;
    TScriptedDialogSeam seam;
    QPointer<TeImportzDbf> w;
    TDataFixture m_data{tmp, {.Start = TDataSetup::TStart::ByTest}};
};

} // namespace

TEST_F(DbfImport, RecodesFromMazoviaOrCp852AndCapitalises)
{
    // With capitals on, "ul. żwirowa 5a" becomes "ul. Żwirowa 5A": "ul." stays small, while the
    // letter after the 5 is raised. With both encodings off the bytes are read as Windows-1250.
    struct TCase {
        QByteArray Raw;
        bool Mazovia, Latin, DuzeMale;
        QString Expected;
    } cases[] = {
        {MazLodz, true, false, false, S(u"łódź")},
        {MazLodz, true, true, true, S(u"Łódź")},                       // Mazovia wins over CP852
        {"\x88\xA2" "d\xAB", false, true, false, S(u"łódź")},         // CP852
        {MazUlica, true, false, true, S(u"ul. Żwirowa 5A")},
        {"Zwykly tekst", false, false, false, S(u"Zwykly tekst")},
        {"\xB3\xF3\x64\x9F", false, false, false, S(u"łódź")},         // Windows-1250 taken as it is
    };
    // The raw bytes are shown in hex on failure, since they are not readable text in one common
    // encoding.
    for (const TCase &c : cases)
        EXPECT_EQ(DbfCellText(c.Raw, c.Mazovia, c.Latin, c.DuzeMale), c.Expected) << c.Raw.toHex().constData();
}

TEST_F(DbfImport, ReadsFieldNamesAndRecordsButNotDeletedOnes)
{
    const TDbfTable t = ReadDbfTable(PartyTable());
    EXPECT_EQ(t.FieldNames, QStringList({"ID", "IMIE", "NAZWISKO", "FIRMA", "ULICA", "KOD", "MIASTO", "NIP",
                                         "TELEFON", "EMAIL"}));
    // Three records were written, and the third is marked deleted.
    ASSERT_EQ(t.Records.size(), 2);
    // The values are still raw Mazovia bytes: reading does not recode, DbfCellText does that
    // later.
    EXPECT_EQ(t.Records[0][1], MazJozef);
    EXPECT_EQ(t.Records[0][2], MazSwiatek); // each value kept apart from the reader's buffer
    EXPECT_EQ(t.Records[1][3], MazGes);
}

TEST_F(DbfImport, GuessesTheFieldsFromTheirNames)
{
    Open(PartyTable());
    Next();
    ASSERT_EQ(Page(), 1);
    // Ten fields and the "none" entry in front of them, so index 0 below means that no field was
    // found.
    EXPECT_EQ(w->cbID->count(), 11);
    EXPECT_EQ(w->cbID->itemText(0), S(u"- (brak) - "));
    EXPECT_EQ(Chosen(w->cbID), "ID");
    EXPECT_EQ(Chosen(w->cbImie), "IMIE");
    EXPECT_EQ(Chosen(w->cbNazwisko), "NAZWISKO");
    EXPECT_EQ(Chosen(w->cbFirma), "FIRMA");
    EXPECT_EQ(Chosen(w->cbAdres), "ULICA");
    EXPECT_EQ(Chosen(w->cbKod), "KOD");
    EXPECT_EQ(Chosen(w->cbMiasto), "MIASTO");
    EXPECT_EQ(Chosen(w->cbNIP), "NIP");
    EXPECT_EQ(Chosen(w->cbEmail), "EMAIL");
    EXPECT_EQ(w->cbFaks->currentIndex(), 0);
    EXPECT_EQ(w->cbWWW->currentIndex(), 0);
    EXPECT_EQ(w->cbKonto->currentIndex(), 0);
    delete w;

    // NAZWA is the company, TELEFON serves phone and mobile, nothing is the last name.
    Open(WriteDbf(tmp.Root() + "b.dbf", {{"NAZWA", 30}, {"MIASTO", 20}, {"TELEFON", 20}}, {{"a", "b", "c"}}));
    Next();
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(Chosen(w->cbFirma), "NAZWA");
    EXPECT_EQ(Chosen(w->cbMiasto), "MIASTO");
    EXPECT_EQ(Chosen(w->cbTelefon), "TELEFON");
    EXPECT_EQ(Chosen(w->cbKomorka), "TELEFON");
    EXPECT_EQ(w->cbNazwisko->currentIndex(), 0);
    EXPECT_EQ(w->cbImie->currentIndex(), 0);
}

TEST_F(DbfImport, ImportsContractorsWithPolishLettersAndCapitals)
{
    Open(PartyTable(), true, true);
    Next();
    Next();
    ASSERT_EQ(Page(), 2);
    // Row 0 is the header, so the two records are in rows 1 and 2.
    EXPECT_EQ(w->sg->RowCount(), 3);
    EXPECT_EQ(w->sg->Cell(1, icImie), S(u"Józef"));
    EXPECT_EQ(w->sg->Cell(1, icNazwisko), S(u"Świątek"));
    EXPECT_EQ(w->sg->Cell(1, icAdres), S(u"ul. Żwirowa 5A"));
    EXPECT_EQ(w->sg->Cell(1, icMiasto), S(u"Łódź"));
    EXPECT_EQ(w->sg->Cell(2, icMiasto), S(u"Gdańsk"));

    // No to the question keeps the wizard and imports nothing; yes imports.
    seam.ExpectMessage(false, S(u"Czy na pewno zaimportować wyświetlone dane?\r\nMam do wprowadzenia 2 pozycje."));
    // The answer is no, and the same wizard is then used for the second attempt.
    Next();
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(w->ModalResult(), mrNone);
    EXPECT_EQ(w->ImportedCount(), 0);

    seam.ExpectMessage(true, S(u"Czy na pewno"));
    // One click brings both messages: the question and, after the import, the report.
    seam.ExpectMessage(true, S(u"Ilość zaimportowanych danych: 2"));
    Next();
    EXPECT_EQ(w->ModalResult(), mrOk);
    tVqxList *list = ContractorsList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    auto *first = dynamic_cast<tVqxItem *>(list->GetItem(0));
    auto *second = dynamic_cast<tVqxItem *>(list->GetItem(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Dane.ID, "k1"); // every cell is capitalised, the identifier too
    EXPECT_EQ(first->Dane.Nazwa, S(u"Józef Świątek")); // no company: first and last name
    EXPECT_EQ(first->Dane.Kod, "90-001");
    EXPECT_EQ(first->Dane.NIP, "5260001246");
    EXPECT_EQ(first->Dane.Telefon, "42 123 45 67");
    // The table has a single phone column, and the guess gave it to both the phone and the mobile.
    EXPECT_EQ(first->Dane.Komorka, "42 123 45 67");
    // The company serves as the name when there is one. Capitalising also lowers the other
    // letters, so "PPHU GĘŚ" becomes "Pphu Gęś".
    EXPECT_EQ(second->Dane.Nazwa, S(u"Pphu Gęś"));
    EXPECT_EQ(second->Dane.Firma, S(u"Pphu Gęś"));
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + S(u"Kontrahenci.dat")));
    EXPECT_EQ(UsersList()->Count(), 0);
}

TEST_F(DbfImport, ImportsUsersAsWrittenWithoutCapitals)
{
    Open(PartyTable(), true, false, true);
    Next();
    Next();
    seam.ExpectMessage(true, S(u"Czy na pewno"));
    seam.ExpectMessage(true, S(u"Ilość zaimportowanych danych: 2"));
    Next();
    ASSERT_EQ(UsersList()->Count(), 2);
    auto *first = dynamic_cast<tVqxItem *>(UsersList()->GetItem(0));
    ASSERT_TRUE(first);
    // Recoded from Mazovia but not capitalised: the two settings work apart from each other.
    EXPECT_EQ(first->Dane.Nazwa, S(u"józef świątek"));
    EXPECT_EQ(first->Dane.Miasto, S(u"łódź"));
    EXPECT_EQ(ContractorsList()->Count(), 0);
    EXPECT_TRUE(QFile::exists(CurrentIdentityFolder + S(u"Użytkownicy.dat")));
}

TEST_F(DbfImport, RefusalsKeepTheWizardOnItsPage)
{
    // No file.
    Open(QString());
    seam.ExpectMessage(true, S(u"Wybierz jakiś plik bazy danych!"));
    Next();
    EXPECT_EQ(Page(), 0);
    delete w;

    // Only the identifier chosen.
    Open(WriteDbf(tmp.Root() + "id.dbf", {{"ID", 5}, {"XYZ", 5}}, {{"1", "a"}}));
    Next();
    ASSERT_EQ(Page(), 1);
    // ID is guessed from its name and XYZ matches nothing. An identifier alone does not count as a
    // field to import.
    seam.ExpectMessage(true, S(u"Wybierz przynajmniej jedno pole do importu!"));
    Next();
    EXPECT_EQ(Page(), 1);
    delete w;

    // A table without records goes back to the first page.
    Open(WriteDbf(tmp.Root() + "pusta.dbf", PartyFields, {}));
    Next();
    ASSERT_EQ(Page(), 1);
    // The empty table is accepted at first and refused only on leaving the second page.
    seam.ExpectMessage(true, S(u"Ale niestety nie ma w tej bazie żadnych danych..."));
    Next();
    EXPECT_EQ(Page(), 0);
}

TEST_F(DbfImport, DamagedOrForeignFilesStopWithTheFileNamedAndImportNothing)
{
    const QString good = PartyTable();
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();

    // A record has 250 bytes: 249 of field widths and one for the deletion mark. The length starts
    // with its low byte at offset 10, which goes from 250 to 251 here without a carry.
    QByteArray wrongLength = bytes;
    wrongLength[10] = char(wrongLength[10] + 1); // record length disagrees with the fields
    // The file header takes 32 bytes and each of the ten fields 32 more, so the byte ending the
    // field list is at offset 352. Only that byte is replaced; the length stays the same.
    QByteArray noTerminator = bytes.left(32 + 10 * 32) + QByteArray(1, 'X') + bytes.mid(32 + 10 * 32 + 1);
    const struct {
        const char *Name;
        QByteArray Bytes;
    } files[] = {
        {"tekst.dbf", "To nie jest tabela, tylko zwykły tekst z kilkoma słowami w środku."},
        {"pusty.dbf", ""},
        {"ucięty.dbf", bytes.left(bytes.size() - 40)},
        {"dlugosc.dbf", wrongLength},
        {"naglowek.dbf", noTerminator},
        {"obrazek.dbf", QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(200, '\0')},
    };
    // The 40 bytes cut from "ucięty.dbf" lie within the last record, the deleted one, and still
    // the whole file is refused.
    for (const auto &file : files) {
        const QString path = tmp.WriteFile(QString::fromUtf8(file.Name), file.Bytes);
        try {
            ReadDbfTable(path);
            ADD_FAILURE() << file.Name << " was read";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(S(u"nie jest prawidłową tabelą dBase albo jest uszkodzony")));
        }
    }

    // Through the wizard: the message, the first page, nothing imported.
    Open(tmp.Root() + S(u"ucięty.dbf"));
    // The loop above left this file in the folder. What ReadDbfTable throws reaches the user of
    // the wizard as a message.
    seam.ExpectMessage(true, S(u"ucięty.dbf"));
    Next();
    EXPECT_EQ(Page(), 0);
    EXPECT_TRUE(w->Table().Records.isEmpty());
    EXPECT_FALSE(QFile::exists(CurrentIdentityFolder + S(u"Kontrahenci.dat")));
}

TEST_F(DbfImport, RunsModallyAndTellsWhetherItFinished)
{
    const QString table = PartyTable();
    // The handler runs while ImportPartiesFromDbf has the form open; this button closes it without
    // an import, hence the false.
    seam.ExpectForm(QStringLiteral("TeImportzDbf"), [](TVqxForm &form) {
        QTest::mouseClick(form.Control<QWidget>(QStringLiteral("vqxDalejWsteczButton1")), Qt::LeftButton);
    });
    EXPECT_FALSE(ImportPartiesFromDbf());

    seam.ExpectForm(QStringLiteral("TeImportzDbf"), [&](TVqxForm &form) {
        form.Control<TvqxFilenameEdit>(QStringLiteral("fePlik"))->SetFileName(table);
        auto *next = form.Control<QWidget>(QStringLiteral("vqxDalejWsteczButton2"));
        // Three clicks: read the table, go on to the preview, import. The two messages queued
        // below answer the third.
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
    });
    seam.ExpectMessage(true, S(u"Czy na pewno"));
    seam.ExpectMessage(true, S(u"Ilość zaimportowanych danych: 2"));
    EXPECT_TRUE(ImportPartiesFromDbf());
    EXPECT_EQ(ContractorsList()->Count(), 2);
}

} // namespace DbfImportTestFile
