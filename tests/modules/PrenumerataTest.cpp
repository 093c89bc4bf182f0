// Press subscriptions as a new user meets them: a periodical and its
// subscribers typed into their dialogs, the ISSN's colour, the issues still
// due, inactive rows struck out, the refused deletion, reordering, the
// product line from warehouse 5, the printed lists, and the stored file
// written back byte for byte and read again after a restart.
#include "ScriptedDialogSeam.h"
#include "taxes/KsiazkaTestSupport.h"

#include "core/DateTimeFormat.h"
#include "core/Exceptions.h"
#include "data/SmallRows.h"
#include "data/DataLists.h"
#include "documents/DocumentLists.h"
#include "documents/PanelKontrahent.h"
#include "documents/TowaryItem.h"
#include "modules/ModulPrenumerata.h"
#include "modules/NowaPrenumerata.h"
#include "modules/NowyPrenumerator.h"
#include "modules/Prenumerata.h"
#include "app/PrintEngine.h"
#include "app/PrintPage.h"
#include "printing/PrintingStartup.h"
#include "app/ModuleHost.h"
#include "app/Permissions.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <limits>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace PrenumerataTestFile {

namespace {

// An unreadable file and an empty one both come back as an empty array. A caller that compares two
// results must therefore first assert that one of them is not empty, or two failed reads would
// pass as equal.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pieces are adjacent literals joined at compile time, so MORWEK_TESTS_DIR has to be a string
// literal, not a variable. WriteGolden writes to this same path, so running it replaces what the
// golden test compares with.
QString GoldenPath() { return QStringLiteral(MORWEK_TESTS_DIR "/modules/data" "/prenumerata.dat"); }

// The dialogs mark a refused number only by the field's background, so the test reads the
// palette's Base colour. The match is exact: another shade of yellow would count as not marked.
bool IsYellow(const QLineEdit *edit) { return edit->palette().color(QPalette::Base) == QColor(Qt::yellow); }

// Each test gets a fresh set of lists, a fixed clock and a queue of scripted dialog answers. The
// answers are queued before the click that opens the dialog, because the click returns only after
// the dialog has been answered and closed.
class Prenumerata : public KsiazkaTest {
protected:
    // The clock is set in the initialiser list, so it already stands at 14 June 2007 when the body
    // starts the lists. The document lists start before the subscriptions, and the destructor
    // frees them the other way round.
    Prenumerata() : m_june(2007, 6, 14, 9, 0, 0)
    {
        StartDocumentLists();
        StartPrenumerata();
        TOpcje &o = Opcje();
        // All five print fonts get one family, so the printed pages do not depend on the names the
        // options held before.
        for (TPrintFont *font : {&o.TitleFont, &o.OpisFont, &o.TextFont, &o.BTableFont, &o.BTableHeaderFont})
            font->Name = QStringLiteral("DejaVu Sans");
        OpcjeProgramu().opAutoZapisywaniePoWydruku = false;
        ResetPrinters();
        RegisterPrintingParts();
    }
    // The module host goes first, while the lists still exist, then the lists in the reverse order
    // of their start. The clock and the seam are members, so they outlive this body and the time
    // is still fixed while the lists are freed.
    ~Prenumerata() override
    {
        ResetModuleHost();
        ResetPrinters();
        FreePrenumerata();
        FreeDocumentLists();
    }

    // The cast is unchecked and the index must be in range, so the tests look at Count() first or
    // have just added the item. A reference taken here must not be used after FreePrenumerata; the
    // restart test fetches a new one for that reason.
    static TPrenumerata &Periodical(int index)
    {
        return *static_cast<TPrenumerata *>(PrenumerataList()->GetItem(index));
    }

    // A subscriber typed into its dialog from the module.
    void AddSubscriber(TeModulPrenumerata &module, const char *name, int sent, int upTo, bool active)
    {
        // The lambda copies the arguments and runs later, inside the click below, when the dialog
        // opens. A failed ASSERT in it leaves only the lambda, so bOK would then not be pressed.
        seam.ExpectForm(QStringLiteral("TeNowyPrenumerator"), [=](TVqxForm &form) {
            auto &f = static_cast<TeNowyPrenumerator &>(form);
            ASSERT_NE(f.panel, nullptr);
            f.panel->SetDane(Party(name));
            // This has to be read before the box is set from the argument below, otherwise it
            // would test the test's own value.
            EXPECT_TRUE(f.cbAktywna->isChecked()) << "a new subscriber is active";
            f.eOstatniNumer->setValue(sent);
            f.eDoNumeru->setValue(upTo);
            f.eOstatniaData->SetDate(EncodeDate(2007, 6, 1));
            f.cbAktywna->setChecked(active);
            PressButton(form, QStringLiteral("bOK"));
        });
        // The new subscriber goes to the periodical selected in the module's grid, so the caller
        // selects a row before calling this helper.
        module.bDodajPrenumeratoraClick();
        // An ASSERT here ends only this helper, not the test that called it; the test is still
        // marked as failed.
        ASSERT_TRUE(seam.AllAnswered());
    }

    // The module shown with the periodical "Gazeta Testowa" and three subscribers.
    void MakeGazeta(TeModulPrenumerata &module)
    {
        module.resize(1000, 600);
        module.show();
        // Both numbers are typed wrong first and then right, so the test sees the colour appear
        // and also go away again.
        seam.ExpectForm(QStringLiteral("TeNowaPrenumerata"), [](TVqxForm &form) {
            auto &f = static_cast<TeNowaPrenumerata &>(form);
            f.eNazwa->setText(QStringLiteral("Gazeta Testowa"));
            // The ISSN's last digit is a check digit. For 0317-847 the weights 8 down to 2 give
            // 0+21+6+35+32+12+14 = 120, which leaves 10 when divided by 11, so the digit is 11-10
            // = 1. The 2 typed here is wrong and the 1 below is right.
            f.eISSN->setText(QStringLiteral("0317-8472"));
            EXPECT_TRUE(IsYellow(f.eISSN));
            f.eISSN->setText(QStringLiteral("0317-8471"));
            EXPECT_FALSE(IsYellow(f.eISSN));
            // The EAN-13 check digit, with weights 1 and 3 in turn: 590123412345 sums to 83, and
            // 90-83 = 7. So the code ending in 8 is marked and the one ending in 7 is not.
            f.eEAN->setText(QStringLiteral("5901234123458"));
            EXPECT_TRUE(IsYellow(f.eEAN));
            f.eEAN->setText(QStringLiteral("5901234123457"));
            EXPECT_FALSE(IsYellow(f.eEAN));
            f.eCzestotliwosc->setText(QStringLiteral("miesięcznik"));
            f.eOstatniNumer->setValue(10);
            f.eOstatniaData->SetDate(EncodeDate(2007, 6, 1));
            f.eNastepnaData->SetDate(EncodeDate(2007, 7, 1));
            // The angle brackets are there on purpose: the label must show them escaped, while the
            // stored description must keep them as typed.
            f.mOpis->setPlainText(QStringLiteral("Pismo o <testach>"));
            PressButton(form, QStringLiteral("bOK"));
        });
        module.vqxClickableLabel6Click();
        ASSERT_TRUE(seam.AllAnswered());
        ASSERT_EQ(PrenumerataList()->Count(), 1);
        // Row 0 holds the titles, so row 1 is the first periodical. It must be current before the
        // subscribers are added.
        module.sg->SetCurrentCell(1, 2);
        // The three differ in what the tests look at: issues due are 12-10 = 2, 12-3 = 9 and 6-0 =
        // 6, and only the second one is inactive.
        AddSubscriber(module, "Jan Kowalski", 10, 12, true);
        AddSubscriber(module, "Anna Nowak", 3, 12, false);
        AddSubscriber(module, "Piotr Zieliński", 0, 6, true);
    }

    // Declared before the seam, so it is made first and destroyed last.
    ScopedFixedClock m_june;
    TScriptedDialogSeam seam;
};

} // namespace

TEST_F(Prenumerata, APeriodicalWithSubscribersIsShownRefusedDeletionReorderedAndKeptAfterARestart)
{
    TeModulPrenumerata module;
    MakeGazeta(module);

    // This refers to the item in the list itself, so the changes made through the module below are
    // seen through it. It is valid only until FreePrenumerata further down.
    TPrenumerata &gazeta = Periodical(0);
    EXPECT_EQ(gazeta.Issn(), QStringLiteral("0317-8471"));
    EXPECT_EQ(gazeta.LastIssue(), 10);
    EXPECT_TRUE(gazeta.IsActive());
    EXPECT_EQ(module.sg->PlainCell(1, 1), QStringLiteral("0317-8471"));
    EXPECT_EQ(module.sg->PlainCell(1, 2), QStringLiteral("Gazeta Testowa"));
    EXPECT_EQ(module.sg->PlainCell(1, 3), QStringLiteral("10"));
    EXPECT_EQ(module.sg->PlainCell(1, 4), FormatDateShort(EncodeDate(2007, 6, 1)));
    // The 3 matches the subscribers just typed in, the inactive one among them.
    EXPECT_EQ(module.sg->PlainCell(1, 8), QStringLiteral("3"));
    EXPECT_FALSE(module.sg->CellStyle(1, 2).Font.strikeOut());
    // The label takes rich text, so the description has to be escaped; unescaped, <testach> would
    // be read as a tag and would vanish from the text shown.
    EXPECT_TRUE(module.lbProdukt->text().contains(QStringLiteral("Pismo o &lt;testach&gt;")));

    // issues still due: up to 12, last sent 10 gives 2; the inactive one struck out
    TVqxGrid *subs = module.sgPrenumeratorzy;
    ASSERT_EQ(subs->RowCount(), 5) << "titles, three subscribers, the footer";
    EXPECT_TRUE(subs->PlainCell(1, 1).startsWith(QStringLiteral("Jan Kowalski")));
    EXPECT_EQ(subs->PlainCell(1, 2), QStringLiteral("2"));
    EXPECT_EQ(subs->PlainCell(1, 3), QStringLiteral("12"));
    // 12-3 = 9: being inactive strikes the row out but does not change the number of issues due.
    EXPECT_EQ(subs->PlainCell(2, 2), QStringLiteral("9"));
    EXPECT_FALSE(subs->CellStyle(1, 1).Font.strikeOut());
    EXPECT_TRUE(subs->CellStyle(2, 1).Font.strikeOut());

    // a periodical with subscribers stays
    EXPECT_EQ(ErrorTextOf([&] { module.bUsunClick(); }),
              QStringLiteral(u"Nie można usunąć pisma, która ma powiązane prenumeraty!"));
    // The refusal must come before anything is removed, so the list is counted after the error as
    // well.
    EXPECT_EQ(PrenumerataList()->Count(), 1);

    // up and down: Anna moves to the top, then Jan goes below Piotr
    const auto order = [&] {
        QStringList names;
        // The names are read from the stored list, not from the grid, so a move that only
        // repainted the rows would fail here.
        for (qsizetype i = 0; i < gazeta.Prenumeratorzy().RawCount(); ++i)
            names << static_cast<TPrenumerator *>(gazeta.Prenumeratorzy().RawItem(i))->GetKrotkaNazwa();
        return names.join(u',');
    };
    // Grid row 2 is stored item 1, because row 0 holds the titles. The row is selected anew before
    // each command, so the test does not depend on where the previous one left the cursor.
    subs->SetCurrentCell(2, 1);
    module.bWgoreClick();
    EXPECT_EQ(order(), QStringLiteral("Anna Nowak,Jan Kowalski,Piotr Zieliński"));
    EXPECT_TRUE(subs->PlainCell(1, 1).startsWith(QStringLiteral("Anna Nowak")));
    // After the first move row 2 holds Jan, so moving down swaps him with Piotr in row 3.
    subs->SetCurrentCell(2, 1);
    module.bWdolClick();
    EXPECT_EQ(order(), QStringLiteral("Anna Nowak,Piotr Zieliński,Jan Kowalski"));

    // a subscriber deleted asks first, with its party's name
    subs->SetCurrentCell(2, 1);
    // Row 2 now holds Piotr, and his name in the question shows that the command took the selected
    // row and not a remembered one. The answer is yes, so he is removed.
    seam.ExpectMessage(true, QStringLiteral("Piotr Zieliński"));
    module.bUsunSkladClick();
    EXPECT_EQ(order(), QStringLiteral("Anna Nowak,Jan Kowalski"));

    // the restart: the file read again holds the same, and writes back unchanged
    PrenumerataList()->SaveAndUnlock();
    // The number 32 leads to the file that StartPrenumerata reads; the golden test puts its own
    // file in the same place.
    const QByteArray saved = FileBytes(DataFilePath(32));
    ASSERT_FALSE(saved.isEmpty());
    // The lists are dropped and started again, so what is checked below can come only from the
    // file.
    ResetModuleHost();
    FreePrenumerata();
    StartPrenumerata();
    ASSERT_EQ(PrenumerataList()->Count(), 1);
    TPrenumerata &again = Periodical(0);
    EXPECT_EQ(again.Name(), QStringLiteral("Gazeta Testowa"));
    EXPECT_EQ(again.Description(), QStringLiteral("Pismo o <testach>"));
    EXPECT_EQ(again.NextIssueDate(), EncodeDate(2007, 7, 1));
    // Piotr was deleted before saving, so Anna is item 0 and Jan is item 1. This also shows that
    // the order set by the arrows is stored.
    ASSERT_EQ(again.Prenumeratorzy().RawCount(), 2);
    auto *jan = static_cast<TPrenumerator *>(again.Prenumeratorzy().RawItem(1));
    EXPECT_EQ(jan->Dane.Nazwa, QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(jan->IssuesLeft(), 2);
    {
        // Any two 32-bit numbers a file holds: their difference does not wrap.
        TPrenumerator far;
        // The largest value minus -1 is 2147483647+1 = 2147483648, one more than 32 bits with a
        // sign can hold. IssuesLeft must therefore widen before it subtracts. The expected value
        // is shifted as qint64 for the same reason.
        far.SetUpToIssue(std::numeric_limits<qint32>::max());
        far.SetLastIssueSent(-1);
        EXPECT_EQ(far.IssuesLeft(), qint64(1) << 31);
    }
    EXPECT_EQ(jan->LastSentDate(), EncodeDate(2007, 6, 1));
    EXPECT_FALSE(static_cast<TPrenumerator *>(again.Prenumeratorzy().RawItem(0))->IsActive());
    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(PrenumerataList()->SaveToFile(copy, false));
    // Compared inside EXPECT_TRUE so that a failure does not print both files. A copy that could
    // not be read is empty and fails too, since the saved bytes were asserted not to be.
    EXPECT_TRUE(FileBytes(copy) == saved);
}

// The line is picked from warehouse 5, copied into the periodical with its own quantity, and then
// both lists are printed through the printer dialog and the file dialog.
TEST_F(Prenumerata, TheProductLineComesFromWarehouseFiveAndTheListsPrintToPdf)
{
    auto goods = std::make_unique<TTowaryItem>();
    goods->SetName(QStringLiteral("Prenumerata roczna"));
    goods->SetUnit(QStringLiteral("szt."));
    goods->SetCode(QStringLiteral("PR-1"));
    goods->SetPrice(Zl("120"));
    goods->SetVatRate(Money::FromInteger(7));
    // The goods must be in the warehouse before the click below, since the pick takes the entry at
    // index 0.
    WarehouseList(5)->Add(goods.release());

    TeModulPrenumerata module;
    MakeGazeta(module);
    TPrenumerata &gazeta = Periodical(0);
    // a second pick replaces the line
    for (int i = 0; i < 2; ++i) {
        seam.ExpectPick(0);
        module.vqxClickableLabel2Click();
    }
    ASSERT_TRUE(seam.AllAnswered());
    // Two picks and still one line: the second replaced the first and was not added after it.
    ASSERT_EQ(gazeta.Produkty().RawCount(), 1);
    EXPECT_EQ(gazeta.Prenumeratorzy().RawCount(), 3) << "the subscribers stay apart";
    const TTowarUsluga *line = gazeta.Produkt();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Name(), QStringLiteral("Prenumerata roczna"));
    EXPECT_EQ(line->Code(), QStringLiteral("PR-1"));
    EXPECT_EQ(line->Price(), Zl("120"));
    // The goods were given no quantity, so the 1 is set when the line is made.
    EXPECT_EQ(line->Quantity(), Zl("1"));
    EXPECT_TRUE(module.lbProdukt->text().contains(QStringLiteral("Prenumerata roczna")));

    // The commands are kept as pointers to members, so one loop can run both printouts. Each row
    // carries the title looked for on the page and the orientation the dialog must offer at its
    // opening.
    struct TPrint {
        const char *Title;
        bool Landscape;
        void (TeModulPrenumerata::*Command)();
    } prints[] = {
        {"Wykaz produktów", true, &TeModulPrenumerata::bDrukujWykazClick},
        {"Gazeta Testowa", false, &TeModulPrenumerata::bDrukujClick},
    };
    for (const TPrint &p : prints) {
        SCOPED_TRACE(p.Title);
        const QString pdf = m_home.Root() + QStringLiteral("wykaz.pdf");
        // Both rounds write to the same path. Without this a file left by the first round would
        // pass the size check of the second.
        QFile::remove(pdf);
        // The printer dialog opens first and the file name is asked after bWydrukuj. The lambda
        // refers to p, which is fine because the command runs within the same round of the loop.
        seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [&](TVqxForm &form) {
            EXPECT_EQ(FindControl<QRadioButton>(form, QStringLiteral("rbPoziomo"))->isChecked(), p.Landscape);
            PressButton(form, QStringLiteral("bWydrukuj"));
        });
        seam.ExpectSaveFile(pdf, QStringLiteral("PDF"));
        (module.*p.Command)();
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        // An ASSERT, because the next line takes page 0 and would reach past the end of an empty
        // list.
        ASSERT_FALSE(LastPrintoutPages().empty());
        const QString text = PageTexts(*LastPrintoutPages().at(0)).join(u' ');
        EXPECT_TRUE(text.contains(QString::fromUtf8(p.Title))) << text.toStdString();
        // The ISSN and the subscriber are looked for only on the sheet of the single periodical,
        // which is the portrait one.
        if (!p.Landscape) {
            EXPECT_TRUE(text.contains(QStringLiteral("0317-8471")));
            EXPECT_TRUE(text.contains(QStringLiteral("Jan Kowalski")));
        }
    }
}

TEST_F(Prenumerata, AnEmptyPeriodicalIsDeletedAfterTheQuestionAndTheDialogKeepsItsFields)
{
    // Added straight to the list, because the dialog is not under test yet. Activity is left
    // unset, and the struck-out row below shows that a new item starts inactive.
    auto made = std::make_unique<TPrenumerata>();
    made->SetName(QStringLiteral("Stary Kurier"));
    // The wrong check digit is stored on purpose: the dialog must mark it at opening, without
    // anything being typed.
    made->SetIssn(QStringLiteral("0317-8472"));
    made->SetLastIssue(7);
    PrenumerataList()->Add(made.release());
    TeModulPrenumerata module;
    module.resize(900, 640);
    module.show();
    EXPECT_TRUE(module.sg->CellStyle(1, 2).Font.strikeOut()) << "not active";

    // the dialog shows what is stored and a cancel changes nothing
    seam.ExpectForm(QStringLiteral("TeNowaPrenumerata"), [](TVqxForm &form) {
        auto &f = static_cast<TeNowaPrenumerata &>(form);
        EXPECT_EQ(f.eNazwa->text(), QStringLiteral("Stary Kurier"));
        EXPECT_TRUE(IsYellow(f.eISSN));
        EXPECT_EQ(f.eOstatniNumer->value(), 7);
        // The field is changed before the cancel, so the unchanged name afterwards proves that the
        // edit was thrown away.
        f.eNazwa->setText(QStringLiteral("Inny"));
        form.SetModalResult(mrCancel);
    });
    module.sg->SetCurrentCell(1, 2);
    module.bEdycjaClick();
    EXPECT_EQ(Periodical(0).Name(), QStringLiteral("Stary Kurier"));

    // First the answer is no and the periodical stays, then it is yes and it goes. With no
    // subscribers the command gets as far as the question, unlike in the first test.
    seam.ExpectMessage(false, QStringLiteral("Stary Kurier"));
    module.bUsunClick();
    EXPECT_EQ(PrenumerataList()->Count(), 1);
    seam.ExpectMessage(true, QStringLiteral("Stary Kurier"));
    module.bUsunClick();
    EXPECT_EQ(PrenumerataList()->Count(), 0);
    EXPECT_TRUE(seam.AllAnswered());
}

// Each command is run with the login box cancelled. It must stop with EVqxIntBreak and leave the
// list, the order of subscribers and the product line as they were.
TEST_F(Prenumerata, EveryChangeAsksTheRightOfThePeriodicalsListFirst)
{
    auto made = std::make_unique<TPrenumerata>();
    made->SetName(QStringLiteral("Gazeta Testowa"));
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<TPrenumerator>();
        s->Dane = Party(i ? "Anna Nowak" : "Jan Kowalski");
        made->Prenumeratorzy().Add(s.release());
    }
    PrenumerataList()->Add(made.release());
    TeModulPrenumerata module;
    module.show();
    module.sg->SetCurrentCell(1, 2);
    // The current cell is set from code, so the click handler is called by hand to bring the
    // subscribers of this periodical into the second grid.
    module.sgClick();
    // The second subscriber is selected so that moving up has somewhere to go; on the first row an
    // unguarded command would change nothing and the test would not notice.
    module.sgPrenumeratorzy->SetCurrentCell(2, 1);
    tVqxList *list = PrenumerataList();
    // The entries come after the data has been built, so the set-up itself meets no question.
    list->Permissions = std::make_unique<tVqxList>(list);
    auto *entry = new TVqxUprawnienie();
    entry->Login = QStringLiteral("gosc");
    entry->Haslo = QStringLiteral("tajne");
    entry->SetLevel(1);
    list->Permissions->Add(entry);
    const std::pair<const char *, void (TeModulPrenumerata::*)()> commands[] = {
        {"new periodical", &TeModulPrenumerata::vqxClickableLabel6Click},
        {"edit", &TeModulPrenumerata::bEdycjaClick},
        {"delete", &TeModulPrenumerata::bUsunClick},
        {"product line", &TeModulPrenumerata::vqxClickableLabel2Click},
        {"new subscriber", &TeModulPrenumerata::bDodajPrenumeratoraClick},
        {"edit subscriber", &TeModulPrenumerata::bZmienPrenumeratorzyClick},
        {"delete subscriber", &TeModulPrenumerata::bUsunSkladClick},
        {"up", &TeModulPrenumerata::bWgoreClick},
    };
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        // The login is refused each time, so no round can leave a login that would let the next
        // command through unasked.
        seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) { result.OK = false; },
                            QStringLiteral("Logowanie"));
        EXPECT_THROW((module.*command)(), EVqxIntBreak);
        EXPECT_TRUE(seam.AllAnswered());
    }
    EXPECT_EQ(list->Count(), 1);
    auto &gazeta = Periodical(0);
    EXPECT_EQ(gazeta.Prenumeratorzy().RawCount(), 2);
    // Jan is still first, so "up" did not swap the two before it asked.
    EXPECT_EQ(static_cast<TPrenumerator *>(gazeta.Prenumeratorzy().RawItem(0))->Dane.Nazwa,
              QStringLiteral("Jan Kowalski"));
    EXPECT_EQ(gazeta.Produkt(), nullptr);
    ResetPermissionLogins();
}

// The golden file: two periodicals, one with a product line and three
// subscribers (one carrying an entry in a sub-list of its own), read and
// written back byte for byte.
TEST_F(Prenumerata, TheGoldenFileIsReadAndWrittenBackByteForByte)
{
    const QByteArray golden = FileBytes(GoldenPath());
    ASSERT_FALSE(golden.isEmpty());
    // The fixture has already started the list from its own data file. It is freed before the file
    // is replaced and started again to read the golden one.
    FreePrenumerata();
    // QFile::copy does not overwrite, so an existing file has to go first. The result is not
    // checked, because there may be no file to remove.
    QFile::remove(DataFilePath(32));
    ASSERT_TRUE(QFile::copy(GoldenPath(), DataFilePath(32)));
    // The copy takes the permissions of its source, which may be read-only in a checked-out tree;
    // the data file has to be writable.
    QFile::setPermissions(DataFilePath(32), QFile::ReadOwner | QFile::WriteOwner);
    StartPrenumerata();

    ASSERT_EQ(PrenumerataList()->Count(), 2);
    TPrenumerata &first = Periodical(0);
    EXPECT_EQ(first.Name(), QStringLiteral("Gazeta Testowa"));
    EXPECT_EQ(first.Issn(), QStringLiteral("0317-8471"));
    ASSERT_NE(first.Produkt(), nullptr);
    EXPECT_EQ(first.Produkt()->Name(), QStringLiteral("Prenumerata roczna"));
    ASSERT_EQ(first.Prenumeratorzy().RawCount(), 3);
    auto *with = static_cast<TPrenumerator *>(first.Prenumeratorzy().RawItem(2));
    EXPECT_EQ(with->Dane.Nazwa, QStringLiteral("Łucja Żółć"));
    // SubListIfMade only looks and gives null for a list that was never made, so asking about list
    // 0 below does not create it and cannot change the bytes written back.
    ASSERT_NE(with->SubListIfMade(1), nullptr);
    EXPECT_EQ(with->SubListIfMade(1)->RawCount(), 1);
    EXPECT_EQ(with->SubListIfMade(0), nullptr) << "an empty sub-list is not made";
    EXPECT_EQ(Periodical(1).Prenumeratorzy().RawCount(), 0);

    const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
    ASSERT_TRUE(PrenumerataList()->SaveToFile(copy, false));
    const QByteArray written = FileBytes(copy);
    // The size is compared on its own so that a lost or an added field shows at once as a number
    // of bytes.
    EXPECT_EQ(written.size(), golden.size());
    // The offset is worked out only when the check fails. The form of std::mismatch with four
    // iterators stops at the shorter end, so files of different length are handled too.
    EXPECT_TRUE(written == golden) << "first difference at "
                                   << std::mismatch(written.begin(), written.end(), golden.begin(), golden.end()).first -
                                          written.begin();
}

// Writes the golden file (run once by hand with MORWEK_WRITE_GOLDEN set).
TEST_F(Prenumerata, WriteGolden)
{
    // An ordinary run skips this test. Otherwise it would overwrite the expected file with the
    // current output, and the golden test could no longer fail.
    if (qEnvironmentVariableIsEmpty("MORWEK_WRITE_GOLDEN"))
        GTEST_SKIP();
    tVqxList &list = *PrenumerataList();
    auto gazeta = std::make_unique<TPrenumerata>();
    gazeta->SetName(QStringLiteral("Gazeta Testowa"));
    gazeta->SetIssn(QStringLiteral("0317-8471"));
    // The line break and the Polish letters make the file cover both in a stored text.
    gazeta->SetDescription(QStringLiteral("Pismo o testach\r\ndla każdego"));
    gazeta->SetPictureFile(QStringLiteral("gazeta.jpg"));
    gazeta->SetFrequency(QStringLiteral("miesięcznik"));
    gazeta->SetLastIssue(10);
    gazeta->SetLastIssueDate(EncodeDate(2007, 6, 1));
    gazeta->SetNextIssueDate(EncodeDate(2007, 7, 1));
    gazeta->SetIsActive(true);
    // Four different bytes, so a change of byte order would show in the file.
    gazeta->ExtraInt = 0x11223344;
    TTowarUslugaFields f;
    f.Name = QStringLiteral("Prenumerata roczna");
    f.Code = QStringLiteral("PR-1");
    f.Unit = QStringLiteral("szt.");
    f.Price = Zl("120");
    f.Quantity = Zl("1");
    f.VatRate = Money::FromInteger(7);
    gazeta->SetProdukt(NewTowarUsluga(f));
    const char *names[] = {"Jan Kowalski", "Anna Nowak", "Łucja Żółć"};
    // The values differ by row so that mixed-up fields would show: last sent 10, 9, 8, dates 1, 2
    // and 3 June, and only the middle one inactive.
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<TPrenumerator>();
        s->Dane = Party(names[i]);
        s->SetRemarks(QStringLiteral("uwagi %1").arg(i));
        s->SetLastIssueSent(10 - i);
        s->SetUpToIssue(12);
        s->SetLastSentDate(EncodeDate(2007, 6, 1 + i));
        s->SetIsActive(i != 1);
        // SubList makes the list when asked for, so it is called for the third subscriber alone.
        // The golden test relies on this entry and on list 0 staying unmade.
        if (i == 2)
            s->SubList(1).Add(NewTowarUsluga(f).release());
        gazeta->Prenumeratorzy().Add(s.release());
    }
    list.Add(gazeta.release());
    // Only the name is set, which puts a record with default values and no subscribers into the
    // file.
    auto empty = std::make_unique<TPrenumerata>();
    empty->SetName(QStringLiteral("Stary Kurier"));
    list.Add(empty.release());
    ASSERT_TRUE(list.SaveToFile(GoldenPath(), false));
}

} // namespace PrenumerataTestFile
