/*
 * Follows the VAT declarations from the register's months to the data file, the filled template
 * page and the PDF, for the monthly VAT-7 and the quarterly VAT-7K. Most tests start from a closed
 * June 2007 and then change one thing: the month is reopened, the tax data lose a field, or the
 * taxpayer becomes a person. Refusals are checked together with the files they must leave absent
 * or untouched. One test goes beyond VAT and checks the access modes of files made by several of
 * the program's writers.
 */
#include "VatTestSupport.h"

#include "core/Cp1250.h"
#include "core/ErrorLog.h"
#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "platform/AtomicFile.h"
#include "app/PrintPage.h"
#include "platform/ProgramFolder.h"
#include "support/PrintTestSupport.h"
#include "taxes/DaneDeklaracji.h"
#include "taxes/DeklaracjaVat7.h"
#include "taxes/RozliczenieVat.h"
#include "ui/VqxForm.h"

#include <QRegularExpression>

#include <functional>
#include <sys/stat.h>

namespace {

QString Vat7File() { return ProgramFolder() + QStringLiteral("dane_vat_7.vqx"); }

QString Golden(const char *name)
{
    return DecodeCp1250(TTempProgramFolder::ReadFile(QStringLiteral(MORWEK_TESTS_DIR "/taxes/data" "/") + QString::fromUtf8(name)));
}

// June 2007 closed with one sale of 99,99 net at 22 % and 22,00 VAT.
TMiesiacVAT &ClosedJune()
{
    // A month already in the register is reused with its entries, so a second call in the same
    // test would add a second sale.
    TMiesiacVAT *june = GetRejestrVAT().FindMonth(false, EncodeDate(2007, 6, 1));
    if (!june)
        june = GetRejestrVAT().AddMonth(EncodeDate(2007, 6, 1));
    auto entry = std::make_unique<TVATodSprzedazy>();
    entry->SetNet(StrToMoney(u"99,99"));
    entry->SetRate(Money::FromInteger(22));
    // 22 % of 99,99 is 21,9978, which rounds to this amount.
    entry->SetVat(StrToMoney(u"22,00"));
    june->AddEntry(std::move(entry));
    // The sums have to take in the new entry before the month is closed and declared.
    RecalcMonth(june);
    june->SetClosed(true);
    return *june;
}

} // namespace

TEST_F(VatTest, TheVat7DataOfAClosedMonthEqualTheGoldenFile)
{
    TMiesiacVAT &june = ClosedJune();
    ASSERT_TRUE(WriteVAT7Data(&june, Vat7File()));
    // A closed month with complete tax data asks nothing; an open one brings up a question.
    EXPECT_TRUE(m_seam.Shown().isEmpty());
    EXPECT_EQ(DecodeCp1250(TTempProgramFolder::ReadFile(Vat7File())), Golden("dane_vat_7.vqx"));
}

// Every writer of a file that holds the firm's or a person's data makes it
// its owner's alone (0600), or its group's too in a folder the group shares
// (0660), whatever the umask; a file written again keeps its mode.
TEST_F(VatTest, TheFilesTheProgramWritesAreItsOwnersAlone)
{
    TMiesiacVAT &june = ClosedJune();
    User->Skarbowe.Get().DataUrodzenia = EncodeDate(1970, 3, 5);
    TPrintPage page{QSize(794, 1123), 96, {}, false};
    struct Writer {
        const char *what;
        // One signature for all writers lets each pass through the same checks; a new writer needs
        // only a row here.
        std::function<bool(const QString &)> write;
    } const writers[] = {
        {"the VAT-7 data", [&](const QString &file) { return WriteVAT7Data(&june, file); }},
        {"a text export or report", [](const QString &file) { return SaveTextFile(file, QStringLiteral("NIP")); }},
        {"the identity's settings",
         [](const QString &file) { return IniWriteValue(file, u"Firma", u"NIP", u"123-456-32-18"); }},
        {"a printout as PDF", [&](const QString &file) { return WritePagesAsPdf({&page}, file, QStringLiteral("F")); }},
        {"a log", [](const QString &file) { return AppendLineToFile(file, QStringLiteral("NIP")); }},
        {"a file replaced whole", [](const QString &file) { return WriteFileAtomically(file, "NIP"); }},
    };
    // A fixed umask makes the result independent of the caller's. With 022 a file created as 0666
    // would end as 0644, and 0660 would lose the group's write bit, so neither expected mode comes
    // about by default.
    const mode_t umaskBefore = ::umask(022);
    const QString root = ProgramFolder();
    struct Folder {
        const char *name;
        mode_t mode;
        mode_t expected;
    } const folders[] = {{"prywatny", 0700, 0600}, {"wspolny", 0770, 0660}};
    for (const Folder &folder : folders) {
        const QString path = root + QString::fromLatin1(folder.name) + QLatin1Char('/');
        // mkpath is subject to the umask, so the folder's exact mode is set afterwards by chmod,
        // which is not.
        ASSERT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), folder.mode);
        int n = 0;
        for (const Writer &w : writers) {
            SCOPED_TRACE(std::string(w.what) + " in " + folder.name);
            // A new name for each writer, so that its first write creates the file instead of
            // taking over an existing mode.
            const QString file = path + QStringLiteral("plik%1").arg(++n);
            ASSERT_TRUE(w.write(file));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, folder.expected);
            // Written again, a file whose owner opened it to others stays so.
            ::chmod(QFile::encodeName(file).constData(), 0644);
            // 0644 differs from both modes expected above, so a writer that set its default again
            // would show. One that puts a new file in place of the old has to carry the mode over.
            ASSERT_TRUE(w.write(file));
            ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0644u);
        }
    }
    ::umask(umaskBefore);
}

TEST_F(VatTest, APersonAndTheDeclarationOptionHaveTheirKeys)
{
    TMiesiacVAT &june = ClosedJune();
    TSkarboweDane &tax = User->Skarbowe.Get();
    tax.Osoba = 1;
    tax.DataUrodzenia = EncodeDate(1970, 3, 5);
    struct {
        bool option;
        // The option moves the X between the plain key and its A key; the box not chosen holds a
        // space, not an empty value.
        const char *keys;
    } const cases[] = {{false, "64= |64A=X|65= |65A=X"}, {true, "64=X|64A= |65=X|65A= "}};
    for (const auto &c : cases) {
        june.SetDeclarationOption(c.option);
        const TDaneDeklaracji data = VatDeclarationData(june, QStringLiteral("6"), 2007, *User);
        const QStringList lines = data.Lines();
        // The list is searched for a whole line, so "8= " with a space would not match.
        EXPECT_TRUE(lines.contains(QStringLiteral("8=")));
        EXPECT_TRUE(lines.contains(QStringLiteral("8A=X")));
        EXPECT_TRUE(lines.contains(QStringLiteral("9=Kowalski, Jan, 5-03-1970")));
        QStringList options;
        for (const char *key : {"64", "64A", "65", "65A"})
            options << QString::fromLatin1(key) + u'=' + data.Value(QString::fromLatin1(key));
        EXPECT_EQ(options.join(u'|'), QString::fromLatin1(c.keys));
    }
}

TEST_F(VatTest, TheQuarterlyDeclarationNeedsEveryMonthOfTheQuarter)
{
    const QString file = ProgramFolder() + QStringLiteral("dane_vat_7K.vqx");
    for (int month : {10, 12}) {
        TMiesiacVAT &m = Month(2007, month);
        Sale(m, "1000,00", 22, "220,00");
        RecalcMonth(&m);
        m.SetClosed(true);
    }
    // Any day of the quarter selects it: 24 December stands for October to December, and the error
    // names the missing November.
    EXPECT_EQ(ErrorTextOf([&] { WriteVAT7KData(EncodeDate(2007, 12, 24), file); }),
              QStringLiteral(u"Nie ma miesiąca dla tej daty! 1 listopada 2007"));
    EXPECT_FALSE(QFile::exists(file));

    TMiesiacVAT &november = Month(2007, 11);
    Sale(november, "500,40", 22, "110,09");
    RecalcMonth(&november);
    // November now exists but was not closed, so the writer asks before going on.
    m_seam.ExpectMessage(true, QStringLiteral(u"Nie wszystkie miesiące kwartału są zamknięte!"));
    ASSERT_TRUE(WriteVAT7KData(EncodeDate(2007, 12, 24), file));
    EXPECT_TRUE(m_seam.AllAnswered());
    const QString text = DecodeCp1250(TTempProgramFolder::ReadFile(file));
    // The sums are stated in whole złoty: net 1000,00 + 500,40 + 1000,00 = 2500,40 gives 2.500,00,
    // and VAT 220,00 + 110,09 + 220,00 = 550,09 gives 550,00. The line breaks around each text
    // keep "4=IV" from matching the end of a longer key such as 64.
    for (const char16_t *line : {u"\r\n4=IV\r\n", u"\r\n5=2007\r\n", u"\r\n28=2.500,00 zł\r\n", u"\r\n29=550,00 zł\r\n",
                                 u"\r\n41=550,00 zł\r\n", u"\r\n53=550,00 zł\r\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(line))) << text.toStdString();
}

TEST_F(VatTest, DecliningTheOpenMonthRendersNothingAndLeavesTheOlderFile)
{
    TMiesiacVAT &june = ClosedJune();
    june.SetClosed(false);
    // Key 4 holds the month, so 5 here tells the older file from June's, which has 6.
    const QByteArray older = "[Dane]\r\n4=5\r\n";
    m_home.WriteFile(QStringLiteral("program/dane_vat_7.vqx"), older);
    m_seam.ExpectMessage(false, QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty! Czy kontynuować?"));
    EXPECT_FALSE(WriteAndShowVAT7(&june));
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_EQ(TTempProgramFolder::ReadFile(Vat7File()), older);
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("vat_7.htm")));

    // Yes writes this month's data, renders them and prints the page to PDF
    const QString pdf = m_home.Root() + QStringLiteral("vat_7.pdf");
    m_seam.ExpectMessage(true, QStringLiteral(u"Miesiąc nie jest jeszcze zamknięty!"));
    m_seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                      [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    m_seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    EXPECT_TRUE(WriteAndShowVAT7(&june));
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    // The PDF's text is checked only where it could be extracted.
    if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QStringLiteral(u"22,00 zł"))) << text.toStdString();
    }
    EXPECT_EQ(ReadIniString(Vat7File(), QStringLiteral("Dane"), QStringLiteral("4"), QString()), QStringLiteral("6"));
    const QString page = DecodeCp1250(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("vat_7.htm")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"<b>22,00 zł</b>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral(u"Kwota podatku do wpłaty do urzędu skarbowego")));
    // No key in brackets, such as [64A], may be left unfilled on the page.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("\\[[0-9]+A?\\]"))));
}

TEST_F(VatTest, IncompleteTaxDataRefusedWriteNothing)
{
    TMiesiacVAT &june = ClosedJune();
    // One empty field is enough to make the tax data incomplete. Declining to complete them raises
    // an error, whereas declining an open month just returns false.
    User->Skarbowe.Get().NIP.clear();
    m_seam.ExpectMessage(false, QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika!"));
    EXPECT_EQ(ErrorTextOf([&] { WriteVAT7Data(&june, Vat7File()); }),
              QStringLiteral(u"Przerwano!\r\nDo wygenerowania deklaracji potrzebne są pełne dane skarbowe "
                             u"użytkownika."));
    EXPECT_FALSE(QFile::exists(Vat7File()));
}

TEST_F(VatTest, TheTemplatesNameEveryKeyAndAreSeededOnlyWhereMissing)
{
    // seeded at the data layer's start
    for (const char *name : {"vat_7.vqx", "vat_7K.vqx"}) {
        const QString text = ReadTextFile(ProgramFolder() + QString::fromLatin1(name));
        // Both templates are held against the same keys, since the quarterly form uses the monthly
        // form's numbering.
        const TDaneDeklaracji data = VatDeclarationData(Month(2007, 6), QStringLiteral("6"), 2007, *User);
        for (const QString &key : data.Keys())
            EXPECT_TRUE(text.contains(u'[' + key + u']')) << name << " " << key.toStdString();
        // With every key found above, an equal count means that each stands in the template once
        // and no unknown key does.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\[[0-9]+A?\\]"))), data.Keys().size()) << name;
    }
    EXPECT_TRUE(ReadTextFile(ProgramFolder() + QStringLiteral("vat_7K.vqx")).contains(QStringLiteral(u"Kwartał:")));
    // A template that is present stays as it is, whatever its content.
    m_home.WriteFile(QStringLiteral("program/vat_7.vqx"), "moja");
    InstallVatDeclarationTemplates();
    EXPECT_EQ(TTempProgramFolder::ReadFile(ProgramFolder() + QStringLiteral("vat_7.vqx")), QByteArray("moja"));
}
