// The staff records: the stored employee, the module's commands and the
// employment contract made for an employee.
#include "StaffWizardSupport.h"

#include "core/Dates.h"
#include "data/DataLists.h"
#include "data/SmallRows.h"
#include "staff/ModulKadry.h"
#include "staff/NowaUmowa.h"
#include "staff/NowyPracownik.h"
#include "ui/CurrencyEdit.h"
#include "ui/DateEdit.h"
#include "ui/VqxGrid.h"
#include "ui/VqxPanel.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <memory>

// The helpers of this file stay its own when the tests are compiled in batches.
namespace KadryTestFile {

namespace {

Money Zl(const char *text) { return StrToMoney(QString::fromUtf8(text)); }

// An unreadable file and an empty one both give an empty array, so a caller must check for
// emptiness before comparing; otherwise two failed reads would pass as equal.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The offset of the first byte that differs (the shorter length when one is
// the other's start); -1 for equal bytes.
qsizetype FirstDifference(const QByteArray &a, const QByteArray &b)
{
    // The loop stays within the shorter array, so neither index can run past its end.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    // With equal common bytes the lengths decide: "abc" against "abcd" gives 3, the place where
    // the longer one goes on.
    return a.size() == b.size() ? -1 : n;
}

// An employment contract as the wizard stores it.
std::unique_ptr<TUmowa> EmploymentContract(const char *number, TDateTime from)
{
    // These contracts go into the employee whose written form is compared with the golden file, so
    // a value changed here can make that comparison fail until the data file is changed to match.
    auto c = std::make_unique<TUmowa>();
    c->SetNumber(QString::fromLatin1(number));
    c->SetHasTaxData(true);
    c->SetEmployment(true);
    c->SetMonthlyPayMode(true);
    c->SetMonthlyPay(Zl("2500"));
    c->SetTermFrom(from);
    c->SetJobTitle(QStringLiteral("Magazynier"));
    c->Zleceniodawca.Nazwa = c->Zleceniodawca.Firma = QStringLiteral("Moja Firma");
    c->Zleceniodawca.ID = QStringLiteral("MOJA");
    c->Zleceniobiorca.ID = QStringLiteral("KOWAL");
    c->Zleceniobiorca.Nazwa = QStringLiteral("Jan Kowalski");
    c->Zleceniobiorca.Imie = QStringLiteral("Jan");
    c->Zleceniobiorca.Nazwisko = QStringLiteral("Kowalski");
    c->Zleceniobiorca.Zwrot = QStringLiteral("Pan");
    return c;
}

// The employee of the golden file: party and tax data, two contracts and
// reserved bytes that are not zero.
TPracownik *AddEmployee()
{
    auto e = std::make_unique<TPracownik>();
    e->Dane.ID = QStringLiteral("KOWAL");
    e->Dane.Nazwa = QStringLiteral("Jan Kowalski");
    e->Dane.Imie = QStringLiteral("Jan");
    e->Dane.Nazwisko = QStringLiteral("Kowalski");
    e->Dane.Zwrot = QStringLiteral("Pan");
    // The angle brackets are there for the printing test, which checks that they don't reach the
    // markup as a tag.
    e->Dane.Adres = QStringLiteral("ul. Długa 3 <m. 4>");
    e->Dane.Kod = QStringLiteral("90-001");
    e->Dane.Miasto = QStringLiteral(u"Łódź");
    e->Dane.PESEL = QStringLiteral("70010112345");
    e->DaneSkarbowe.Osoba = 1;
    e->DaneSkarbowe.Nazwisko = QStringLiteral("Kowalski");
    e->DaneSkarbowe.UrzadSkarbowy = QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty");
    e->SetJobTitle(QStringLiteral("Magazynier"));
    e->SetHireDate(EncodeDate(2006, 3, 1));
    // The cast keeps the low eight bits, so the pattern wraps: index 36 gives 255 and index 37
    // gives 262 - 256 = 6. The read-back test computes the byte at index 150 by the same formula,
    // so both must change together.
    for (size_t i = 0; i < TPracownik::ReservedSize; ++i)
        e->Rezerwa[i] = quint8(i * 7 + 3);
    // release() gives up the unique_ptr's hold, and from here the employee's own list has the
    // contract. The order matters as well: the tests find UM/1/2007 at index 1.
    e->Umowy().Add(EmploymentContract("UM/1/2006", EncodeDate(2006, 3, 1)).release());
    e->Umowy().Add(EmploymentContract("UM/1/2007", EncodeDate(2007, 1, 1)).release());
    // The plain pointer is taken before release() empties e. It is good for as long as the
    // employee stays in KadryList().
    TPracownik *made = e.get();
    KadryList()->Add(e.release());
    return made;
}

class Kadry : public StaffWizardTest {
protected:
    QByteArray Written()
    {
        // The whole list is saved under another name and read back as raw bytes, so the module's
        // own data file is not the one written here.
        const QString copy = CurrentIdentityFolder + QStringLiteral("kopia.dat");
        EXPECT_TRUE(KadryList()->SaveToFile(copy, false));
        return FileBytes(copy);
    }
    // The module shown with its employees listed and the first one selected.
    std::unique_ptr<TeModulKadry> ShownModule()
    {
        // The caller owns the returned module and must keep it while using its grids.
        std::unique_ptr<TeModulKadry> m(CreateForm<TeModulKadry>());
        m->show();
        m->RefreshList();
        if (m->sg->RowCount() > 1)
            m->sg->SelectRow(1);
        // The click handler is called by hand after the selection, so that the parts depending on
        // the selected employee, such as the contracts grid, are filled before a test reads them.
        m->sgClick();
        return m;
    }
};

TEST_F(Kadry, AnEmployeeWithTwoContractsIsWrittenAndReadBackByteForByte)
{
    AddEmployee();
    const QByteArray golden = FileBytes(QStringLiteral(MORWEK_TESTS_DIR "/staff/data" "/pracownik_z_umowami.dat"));
    // Without this stop a golden file that can't be read would show up below as a plain difference
    // at offset 0.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(FirstDifference(Written(), golden), -1);

    // The list in memory goes first and the data file after it, so that what StartKadry() loads
    // can come from nothing but the golden bytes written below.
    FreeKadry();
    QFile::remove(DataFilePath(30));
    {
        // The inner block closes the file, and so flushes it, before StartKadry() reads it.
        QFile file(DataFilePath(30));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(golden);
    }
    StartKadry();
    ASSERT_EQ(KadryList()->Count(), 1);
    const auto *e = dynamic_cast<TPracownik *>(KadryList()->GetItem(0));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->JobTitle(), QStringLiteral("Magazynier"));
    EXPECT_EQ(e->DaneSkarbowe.UrzadSkarbowy, QStringLiteral(u"Urząd Skarbowy Łódź-Bałuty"));
    ASSERT_EQ(e->ContractCount(), 2);
    EXPECT_EQ(e->Contract(1)->Number(), QStringLiteral("UM/1/2007"));
    EXPECT_TRUE(e->Contract(1)->IsEmployment());
    // The empty sub-lists are made only when something asks.
    for (int i = 1; i < TPracownik::ListCount; ++i)
        EXPECT_EQ(e->SubListIfMade(i), nullptr) << i;
    // 150 * 7 + 3 is 1053, which is 29 in a byte; the reserved bytes must survive reading although
    // nothing here gives them a meaning.
    EXPECT_EQ(e->Rezerwa[150], quint8(150 * 7 + 3));
    // Saving the employee that was just read must give the golden bytes again, which shows that
    // reading loses nothing and that the look at the sub-lists above added nothing.
    EXPECT_EQ(FirstDifference(Written(), golden), -1);
}

TEST_F(Kadry, ANewEmployeeIsAddedOnlyOnOk)
{
    const struct {
        bool Ok;
        int Count;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Ok);
        // The first case must leave the list empty and the second must leave one employee, so each
        // starts from an empty list.
        KadryList()->Clear();
        std::unique_ptr<TeModulKadry> m = ShownModule();
        // The handler runs while the click below has the form open, within the same turn of the
        // loop, so its reference to the case is still valid.
        seam.ExpectForm(QStringLiteral("TeNowyPracownik"), [this, &c](TVqxForm &form) {
            auto &f = dynamic_cast<TeNowyPracownik &>(form);
            f.eStanowisko->setText(QStringLiteral("Kierowca"));
            // The field is filled in both cases, so cancelling has typed data to throw away.
            f.eDataZatrudnienia->SetDate(EncodeDate(2007, 1, 2));
            if (!c.Ok && form.DataChanged()) // leaving what was typed asks first
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            // The answer to the question has to be waiting in the seam before the button is
            // pressed, because the question comes up during the press.
            PressButton(form, c.Ok ? QStringLiteral("bOK") : QStringLiteral("bAnuluj"));
        });
        m->vqxClickableLabel6Click();
        EXPECT_TRUE(seam.AllAnswered());
        ASSERT_EQ(KadryList()->Count(), c.Count);
        if (c.Ok) {
            const auto *e = static_cast<TPracownik *>(KadryList()->GetItem(0));
            EXPECT_EQ(e->JobTitle(), QStringLiteral("Kierowca"));
            EXPECT_EQ(e->HireDate(), EncodeDate(2007, 1, 2));
            EXPECT_EQ(m->sg->RowCount(), 1 + 1 + 1); // titles, the employee, totals
        }
    }
}

TEST_F(Kadry, DeletingAnEmployeeDeletesHisContracts)
{
    AddEmployee();
    std::unique_ptr<TeModulKadry> m = ShownModule();
    EXPECT_TRUE(m->pPRawy->isVisible());
    EXPECT_EQ(m->sgUmowy->RowCount(), 1 + 2 + 1); // titles, two contracts, totals
    seam.ExpectMessage(true, QStringLiteral(u"Czy na pewno usunąć"));
    m->bUsunClick();
    // The employee leaves the list at once; the written data is looked at after the retired
    // objects are freed too.
    EXPECT_EQ(KadryList()->Count(), 0);
    FreeRetiredObjects();
    // The contract number serves as a marker: if it were still among the saved bytes, the contract
    // would have outlived its employee.
    EXPECT_FALSE(Written().contains("UM/1/2007"));
}

TEST_F(Kadry, AnEmploymentContractFromTheModuleJoinsTheEmployeeWithoutBills)
{
    // The bill editor is put in place although it must not run, so that the count of 0 checked
    // below shows it was not called.
    BillEditor(true);
    TPracownik *e = AddEmployee();
    // The two contracts of the golden employee are dropped, so the one made by the wizard is the
    // first and sole entry.
    e->Umowy().Clear();
    std::unique_ptr<TeModulKadry> m = ShownModule();
    seam.ExpectForm(QStringLiteral("TeNowaUmowaoPrace"), [](TVqxForm &form) {
        auto &w = dynamic_cast<TeNowaUmowa &>(form);
        // isVisibleTo() asks whether the panel would show if the wizard did, so the answer doesn't
        // depend on the window being on screen.
        EXPECT_FALSE(w.pLewy->isVisibleTo(&w));
        // The employment wizard has no control for a single fixed amount and leaves the pointer
        // null, so code shared by the wizards must test it before use.
        EXPECT_EQ(w.rbStalaKwota, nullptr);
        w.mPrzedmiot->setPlainText(QStringLiteral("Prace magazynowe"));
        w.rbStalaKwotaCoMiesiac->setChecked(true);
        w.eKwotaCoMiesiac->SetValue(Zl("3000"));
        w.ePierwszaWyplata->SetDate(EncodeDate(2007, 1, 31));
        w.eStalaKwotaPrzezIleMiesiecy->setValue(12);
        PressButton(form, QStringLiteral("bDrukujUmowe"));
    });
    m->bDodajRozliczenieClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(m_editorRuns, 0);
    // The contract belongs to the employee's own list and must not appear in the general list of
    // contracts as well.
    EXPECT_EQ(ContractsList()->Count(), 0);
    ASSERT_EQ(e->ContractCount(), 1);
    const TUmowa *c = e->Contract(0);
    EXPECT_TRUE(c->IsEmployment());
    EXPECT_EQ(c->BillCount(), 0);
    EXPECT_EQ(c->Zleceniobiorca.Nazwisko, QStringLiteral("Kowalski"));
    // The tax data comes from the employee's record, as nothing was typed for it in the wizard.
    EXPECT_EQ(c->DaneSkarbowe.UrzadSkarbowy, e->DaneSkarbowe.UrzadSkarbowy);
    EXPECT_FALSE(c->FixedPayMode());
    EXPECT_EQ(c->FixedPay(), Money());
    EXPECT_EQ(m->sgUmowy->RowCount(), 1 + 1 + 1);
    EXPECT_TRUE(m->sgUmowy->Cell(1, 2).contains(QStringLiteral(u"o pracę")));
}

TEST_F(Kadry, PrintingAnEmployeePrintsHisDetailsEscaped)
{
    AddEmployee();
    QString title, markup;
    // The callback writes to title and markup by reference, so it may be called only while this
    // test is running.
    Services().PrintMarkup.Register([&](tVqxObject *, const QString &t, const QString &text) {
        title = t;
        markup = text;
        return true;
    });
    std::unique_ptr<TeModulKadry> m = ShownModule();
    m->bDrukujClick();
    EXPECT_EQ(title, QStringLiteral("Dane pracownika"));
    // The surname comes first although Dane.Nazwa holds "Jan Kowalski", so the heading can't be a
    // plain copy of that field.
    EXPECT_TRUE(markup.contains(QStringLiteral("Kowalski Jan")));
    EXPECT_TRUE(markup.contains(QStringLiteral("Stanowisko: Magazynier")));
    EXPECT_TRUE(markup.contains(QStringLiteral("UM/1/2007")));
    EXPECT_FALSE(markup.contains(QStringLiteral("<m. 4>")));
}

} // namespace

} // namespace KadryTestFile
