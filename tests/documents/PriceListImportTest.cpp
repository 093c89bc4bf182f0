// The supplier price-list import: reading the file, parsing lines, importing
// into warehouse 1 and the wizard's pages.
#include "ScriptedDialogSeam.h"
#include "support/ErrorText.h"
#include "support/TypedNumbers.h"
#include "documents/DocumentTestSupport.h"

#include "core/Cp1250.h"
#include "documents/GoodsLookup.h"
#include "documents/ImportCennikaDostawcy.h"
#include "ui/Notebook.h"
#include "app/CommandRegistry.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/FileNameEdit.h"
#include "ui/LookupCombo.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

#include <memory>

namespace {

// Checks the import of a supplier's tab-separated price list, from decoding the file and parsing
// its lines to the goods in warehouse 1 and the wizard that leads through it. The free functions
// are tested first, then the same path is taken through the form with scripted answers. The
// header, the sample lines and the field numbers in Mapped describe the same four columns and have
// to change together. A registered backup command merely counts its calls, which shows whether an
// import got past its question.
const QString Header = QStringLiteral("Indeks\tNazwa towaru\tCena netto\tCena detal");

// Opens the document lists, since the import writes to a real warehouse list, and puts a counter
// in place of the backup command.
class PriceListImport : public DocumentTest {
protected:
    PriceListImport()
    {
        StartDocumentLists();
        ShellCommands().MakeBackup.Register([this](bool, bool, bool, bool, bool) { ++backups; });
    }
    // The registered command holds a pointer to this fixture, so it has to be removed before the
    // fixture is gone.
    ~PriceListImport() override { ResetShellCommands(); }

    // The name is appended to the root as it stands. The check is EXPECT because ASSERT cannot be
    // used in a function that returns a value. The file is closed when the function returns,
    // before the path is used.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_home.Root() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The header and the lines, joined by the line end, as Windows-1250.
    static QByteArray Cp1250Text(const QStringList &lines, const char *end = "\r\n")
    {
        return EncodeCp1250(lines.join(QString::fromLatin1(end)));
    }
    // Fields are counted from 1, because 0 means that none is chosen. Everything else keeps its
    // default, including the skipping of goods that already exist.
    static TPriceListSettings Mapped()
    {
        TPriceListSettings s;
        s.PoleIndeks = 1;
        s.PoleNazwa = 2;
        s.PoleCenaZakupu = 3;
        s.PoleCenaSprzedazy = 4;
        return s;
    }
    // With the header this makes six lines, the fewest the reader accepts. A3 has a word where its
    // selling price should be, which must come out as a price of 0.
    static QStringList FiveItems()
    {
        return {Header,
                QStringLiteral(u"A1\tMąka pszenna\t2,50\t3,20"),
                QStringLiteral(u"A2\tCukier\t3,00\t4,00"),
                QStringLiteral(u"A3\tSól\t1,00\tbrak"),
                QStringLiteral(u"A4\tŻurek\t4,00\t5,50"),
                QStringLiteral(u"A5\tOcet\t2,00\t2,80")};
    }

    TScriptedDialogSeam seam;
    int backups = 0;
};

TEST_F(PriceListImport, FilesWithTooFewLinesOrFieldsAreRefused)
{
    // The header and four goods make five lines. The two empty lines added below bring the file to
    // seven, so it is refused only if empty lines are not counted.
    QStringList five = FiveItems().mid(0, 5);
    const QString short1 = WriteFile(QStringLiteral("krotki.txt"), Cp1250Text(five + QStringList{QString(), QString()}));
    EXPECT_EQ(ErrorTextOf([&] { ReadPriceListFile(short1); }),
              QStringLiteral(u"Plik do importu musi zawierać przynajmniej 6 linii!\r\n") + short1);
    // Keeps all six lines, so the file passes the check of its length and fails on the three
    // fields of its header.
    QStringList three = FiveItems();
    three[0] = QStringLiteral("Indeks\tNazwa\tCena");
    const QString narrow = WriteFile(QStringLiteral("waski.txt"), Cp1250Text(three));
    EXPECT_EQ(ErrorTextOf([&] { ReadPriceListFile(narrow); }),
              QStringLiteral(u"Pierwszy wiersz pliku do importu musi zawierać przynajmniej 4 pola!\r\n") + narrow);
    const QString missing = m_home.Root() + QStringLiteral("brak.txt");
    EXPECT_EQ(ErrorTextOf([&] { ReadPriceListFile(missing); }), QStringLiteral("Plik nie istnieje!\r\n") + missing);
    // Exactly six lines and four fields are enough, and the header is among the lines returned.
    EXPECT_EQ(ReadPriceListFile(WriteFile(QStringLiteral("ok.txt"), Cp1250Text(FiveItems()))).size(), 6);
}

// The decoder is given bytes and nothing about their encoding, so it has to tell UTF-8 from
// Windows-1250 by itself.
TEST_F(PriceListImport, EncodingsAndLineEndsGiveTheSameLines)
{
    const QStringList expected = FiveItems();
    QByteArray utf8 = expected.join(QStringLiteral("\n")).toUtf8();
    // The byte order mark must be dropped, or it would stay in front of the first header field.
    QByteArray bom = QByteArray("\xEF\xBB\xBF") + expected.join(QStringLiteral("\r\n")).toUtf8();
    // The mixed line ends also leave empty lines between the goods; the result must not contain
    // them.
    QByteArray cp1250 = Cp1250Text(expected, "\n\r\n\n");
    EXPECT_EQ(DecodePriceListLines(utf8), expected);
    EXPECT_EQ(DecodePriceListLines(bom), expected);
    EXPECT_EQ(DecodePriceListLines(cp1250), expected);
    // A character Windows-1250 lacks is folded on the way in.
    const QStringList folded = DecodePriceListLines(QStringLiteral(u"X\t€uro ✓\n").toUtf8());
    ASSERT_EQ(folded.size(), 1);
    EXPECT_TRUE(folded[0].startsWith(QStringLiteral(u"X\t€uro ")));
    EXPECT_TRUE(IsCp1250Char(folded[0].back()));
}

// Returns the number of the first field that begins with the text, ignoring letter case, or 0 when
// there is none. "cena" fits fields 3 and 4 and gives 3.
TEST_F(PriceListImport, HeaderFieldsArePreselectedByTheirBeginnings)
{
    const QStringList header = Header.split(QLatin1Char('\t'));
    EXPECT_EQ(PreselectField(header, QStringLiteral("inde")), 1);
    EXPECT_EQ(PreselectField(header, QStringLiteral("nazwa")), 2);
    EXPECT_EQ(PreselectField(header, QStringLiteral("cena")), 3);
    EXPECT_EQ(PreselectField({QStringLiteral("Kod"), QStringLiteral("Opis")}, QStringLiteral("cena")), 0);
}

// One settings object is changed step by step, so each check also depends on the switches left by
// those before it.
TEST_F(PriceListImport, ParsingAppliesMarginRoundingAndLetterCase)
{
    TPriceListSettings s = Mapped();
    s.CenaJakoMarza = true;
    s.Marza = Zl("25");
    // With the price worked out from the margin, the fourth field is ignored: 8,00 plus 25 % is
    // 10,00, although the line says 1.
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t8,00\t1"), s).CenaSprzedazy, Zl("10"));
    s.Marza = Money();
    // A margin of 0 still goes through rounding to two places, with the half going up: 8,005
    // becomes 8,01.
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t8,005\t1"), s).CenaSprzedazy, Zl("8,01"));
    s.CenaJakoMarza = false;
    s.Zaokraglij = true;
    // In these cases the price goes up to a full ten and then loses 0,01: 123,40 goes to 130 and
    // ends at 129,99. 120,00 is a full ten already, so it ends lower, at 119,99.
    s.ZaokraglijDo = Zl("-0,01");
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t1\t123,40"), s).CenaSprzedazy, Zl("129,99"));
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t1\t129,50"), s).CenaSprzedazy, Zl("129,99"));
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t1\t120,00"), s).CenaSprzedazy, Zl("119,99"));
    s.Zaokraglij = false;
    s.UstawWielkoscLiter = true;
    // The letter case is changed in the name but not in the index. Words in the price fields do
    // not raise an error; both prices become 0.
    const TWierszRecord r = ParseWiersz(QStringLiteral(u"K-1\tMĄKA PSZENNA\tzero\tabc"), s);
    EXPECT_EQ(r.Nazwa, QStringLiteral(u"Mąka Pszenna"));
    EXPECT_EQ(r.Indeks, QStringLiteral("K-1"));
    EXPECT_EQ(r.CenaZakupu, Money());
    EXPECT_EQ(r.CenaSprzedazy, Money());
    s.PoleCenaSprzedazy = 0; // nothing chosen: an empty field
    EXPECT_EQ(ParseWiersz(QStringLiteral("X\tA\t1\t5"), s).CenaSprzedazy, Money());
}

TEST_F(PriceListImport, ExistingIndicesAreSkippedOrUpdated)
{
    auto *old = new TTowaryItem;
    old->SetName(QStringLiteral("Cukier stary"));
    // A small letter on purpose: the file has "A2", and the two must count as the same code.
    old->SetCode(QStringLiteral("a2"));
    old->SetRemarks(QStringLiteral("uwagi"));
    old->SetPrice(Zl("9"));
    WarehouseList(1)->Add(old);
    TPriceListSettings s = Mapped();
    s.Dostawca = QStringLiteral("Hurtownia");
    s.WygenerujOpis = true;
    // Five goods in the file less the one that exists makes 4 imported, and 1 + 4 = 5 in the list.
    // The old item keeps its name.
    EXPECT_EQ(ImportPriceListLines(FiveItems(), s), 4);
    EXPECT_EQ(WarehouseList(1)->Count(), 5);
    EXPECT_EQ(old->Name(), QStringLiteral("Cukier stary"));
    TTowaryItem *made = FindTowarByCode(WarehouseList(1), QStringLiteral("A1"), false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), QStringLiteral(u"Mąka pszenna"));
    EXPECT_EQ(made->Unit(), QStringLiteral("szt."));
    EXPECT_EQ(made->Producer(), QStringLiteral("Hurtownia"));
    // The description: the whole line kept to letters, digits, blanks, '-', '.', '_'.
    EXPECT_EQ(made->Description(), QStringLiteral(u"A1Mąka pszenna250320"));
    EXPECT_EQ(made->Price(), Zl("3,2"));
    EXPECT_EQ(made->PurchasePrice(), Zl("2,5"));
    // The file has no VAT rate and no unit; 22 and "szt." are supplied by the import.
    EXPECT_EQ(made->VatRate(), Zl("22"));
    EXPECT_EQ(FindTowarByCode(WarehouseList(1), QStringLiteral("A3"), false)->Price(), Money());

    // Now existing goods are updated in place, so the old pointer can still be read. The result is
    // 0 because it counts new goods alone. Remarks, which the file does not carry, are kept.
    s.Pomin = false;
    EXPECT_EQ(ImportPriceListLines(FiveItems(), s), 0);
    EXPECT_EQ(WarehouseList(1)->Count(), 5);
    EXPECT_EQ(old->Name(), QStringLiteral("Cukier"));
    EXPECT_EQ(old->Producer(), QStringLiteral("Hurtownia"));
    EXPECT_EQ(old->Price(), Zl("4"));
    EXPECT_EQ(old->Remarks(), QStringLiteral("uwagi"));
}

TEST_F(PriceListImport, EmptyIndicesGetCodesFromTheirNames)
{
    QStringList lines = FiveItems();
    lines[1] = QStringLiteral(u"\tMąka pszenna\t2,50\t3,20");
    lines[2] = QStringLiteral(u"\tMąka pszenna\t2,70\t3,40");
    EXPECT_EQ(ImportPriceListLines(lines, Mapped()), 5);
    // The code takes three letters from each of the two words, in capitals and without Polish
    // marks. The second item of the same name gets a 1 added; with an equal code it would count as
    // existing and be skipped, leaving 4 imported instead of 5.
    EXPECT_TRUE(FindTowarByCode(WarehouseList(1), QStringLiteral("MAKPSZ"), false));
    EXPECT_TRUE(FindTowarByCode(WarehouseList(1), QStringLiteral("MAKPSZ1"), false));
}

// Takes the form through its pages by calling the handler of the next button with the page number:
// 0 reads the file, 1 imports it.
TEST_F(PriceListImport, TheWizardReadsPreviewsAndImports)
{
    auto *old = new TTowaryItem;
    old->SetName(QStringLiteral("Cukier"));
    old->SetCode(QStringLiteral("A2"));
    WarehouseList(1)->Add(old);
    const QString file = WriteFile(QStringLiteral("cennik.txt"), FiveItems().join(QStringLiteral("\n")).toUtf8());
    std::unique_ptr<TeImportCennikaDostawcy> f(CreateForm<TeImportCennikaDostawcy>());
    f->ePlik->SetFileName(file);
    // Starts as false, so that a true afterwards must come from the handler.
    bool allow = false;
    f->bDalejDalej(0, allow);
    EXPECT_TRUE(allow);
    EXPECT_EQ(f->cbPoleIndeks->currentIndex(), 1);
    EXPECT_EQ(f->cbPoleNazwa->currentIndex(), 2);
    EXPECT_EQ(f->cbPoleCenaZakupu->currentIndex(), 3);
    // Both price boxes look for "cena" and settle on the first such column, so the selling price
    // has to be moved to column 4 by hand below.
    EXPECT_EQ(f->cbPoleCenaSprzedazy->currentIndex(), 3);
    EXPECT_TRUE(f->lbEfektNazwa->Caption().startsWith(QStringLiteral(u"Mąka pszenna\r\nCukier\r\n")));
    f->cbPoleCenaSprzedazy->setCurrentIndex(4);
    // The preview follows the choice at once; the third line is the item with "brak" for a price.
    EXPECT_TRUE(f->lbEfektCenaSprzedazy->Caption().startsWith(QStringLiteral(u"3,20 zł\r\n4,00 zł\r\n0,00 zł")));

    // "No" ends the import silently, with nothing backed up or changed.
    seam.ExpectMessage(false, QStringLiteral(u"Ilość pozycji do importu: 5"));
    // The refusal leaves the handler as an exception with no message of its own. The item that was
    // there before is still the only one.
    EXPECT_THROW(f->bDalejDalej(1, allow), EVqxIntBreak);
    EXPECT_EQ(backups, 0);
    EXPECT_EQ(WarehouseList(1)->Count(), 1);

    seam.ExpectMessage(true, QStringLiteral(u"Ilość pozycji do importu: 5"));
    // Five in the file, one of them already in the warehouse: 4 are imported and the list holds 5.
    seam.ExpectMessage(true, QStringLiteral(u"Zaimportowałem do bazy: 4\r\nIlość elementów w bazie: 5"));
    f->bDalejDalej(1, allow);
    EXPECT_EQ(backups, 1);
    EXPECT_TRUE(f->lbInfo->Caption().contains(QStringLiteral(u"Ilość elementów w pliku: 5")));
    // The import saves the warehouse itself and leaves no change for a later command.
    EXPECT_FALSE(WarehouseList(1)->NeedsSave());
}

// The margin typed as the table types it, then "Dalej": the goods are priced
// by the margin read, or the box is named with its text before any question,
// nothing is imported and the preview shows no price worked out of it (never
// that of the last margin read, nor the purchase price of a margin of 0).
TEST_F(PriceListImport, TheMarginIsReadByTheRuleOrNamedBeforeAnythingIsImported)
{
    const QString file = WriteFile(QStringLiteral("cennik.txt"), FiveItems().join(QStringLiteral("\n")).toUtf8());
    for (const TTypedNumber &row : TypedNumbers()) {
        const TTypedNumber n = row.On(TTypedRoad::Box);
        const QString text = QString::fromUtf16(n.Text);
        SCOPED_TRACE(text.toStdString());
        // A new form for each typed text, while the warehouse and the backup counter carry on from
        // row to row.
        std::unique_ptr<TeImportCennikaDostawcy> f(CreateForm<TeImportCennikaDostawcy>());
        f->ePlik->SetFileName(file);
        PressButton(*f, QStringLiteral("bDalej"));
        ASSERT_EQ(f->nb->PageIndex(), 1);
        f->cbPoleCenaSprzedazy->setCurrentIndex(4);
        f->cbCenaJakoMarza->setChecked(true);
        // Goods A1 stay in the warehouse after the first accepted row. Without replacing, later
        // rows would skip them and the price check would meet an old price.
        f->rbZastapTowar->setChecked(true);
        // 2,50 plus 25 % is 3,125, shown as 3,13. Having this price on the screen first is what
        // lets the test notice one left behind by a refused margin.
        EXPECT_TRUE(f->lbEfektCenaSprzedazy->Caption().startsWith(QStringLiteral(u"3,13 zł\r\n"))) << "a margin of 25 %";
        f->eMarza->setText(text);
        const int before = backups;
        if (!n.Value) {
            // The first two lines of the preview are empty: no price at all, rather than 0 or an
            // earlier one.
            EXPECT_TRUE(f->lbEfektCenaSprzedazy->Caption().startsWith(QStringLiteral("\r\n\r\n")))
                << f->lbEfektCenaSprzedazy->Caption().toStdString();
            seam.ExpectMessage(true, TypedNumberRefusalPart(n, QStringLiteral(u"Marża %")));
            PressButton(*f, QStringLiteral("bDalej"));
            ASSERT_TRUE(seam.AllAnswered());
            EXPECT_EQ(f->nb->PageIndex(), 1) << "the settings stay on the screen";
            EXPECT_EQ(backups, before) << "no question, no backup";
            continue;
        }
        // Adding a margin is the same sum as adding VAT to a net price, so the expected price is
        // worked out with GrossFromNet from the purchase price of A1.
        const Money price = GrossFromNet(Zl("2,50"), TypedNumberValue(n));
        EXPECT_TRUE(f->lbEfektCenaSprzedazy->Caption().startsWith(MoneyToText(price) + QStringLiteral("\r\n")));
        seam.ExpectMessage(true, QStringLiteral(u"Ilość pozycji do importu: 5"));
        seam.ExpectMessage(true, QStringLiteral(u"*%Zakończyłem import."));
        PressButton(*f, QStringLiteral("bDalej"));
        ASSERT_TRUE(seam.AllAnswered());
        TTowaryItem *goods = FindGoodsByCode(WarehouseList(1), QStringLiteral("A1"), false);
        ASSERT_TRUE(goods);
        // The goods must carry the very price the preview showed.
        EXPECT_EQ(goods->Price(), price);
    }
}

} // namespace

