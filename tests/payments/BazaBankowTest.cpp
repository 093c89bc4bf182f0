// The bank database: head offices and badges, the import of the clearing
// house's branch file, the branch-list rebuild, the look-ups by sort code,
// the filter, and the bank database module.
#include "PrzelewyTestSupport.h"

#include "ScriptedDialogSeam.h"
#include "contacts/EdycjaDanych.h"
#include "core/Cp1250.h"
#include "core/UiHooks.h"
#include "data/DataFile.h"
#include "data/PartyRecord.h"
#include "payments/BazaBankow.h"
#include "payments/ModulBazaBankow.h"
#include "app/GridService.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "support/ErrorText.h"
#include "ui/ClickableLabel.h"
#include "ui/VqxGrid.h"
#include "app/AppServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

#include <memory>

namespace {

// Adjacent literals are joined at compile time, so the path is the tests folder given by the build
// plus the rest. The tests below rely on the four branches in this file: three of commercial banks
// and one of a cooperative bank.
const QString kFixture = QStringLiteral(MORWEK_TESTS_DIR "/payments/data" "/oddzialy_proba.txt");

// Shared ground of the tests below. Import queues the closing message before it runs the import,
// because the import shows that message while it runs and the seam must already hold the answer.
class BazaBankow : public PrzelewyTest {
protected:
    // Imports a file, answering its closing message.
    int Import(const QString &file, int expected)
    {
        // The expected text is built from the count, so for the fixture it reads "Banków: 4". A
        // wrong count shows up here as well as in the number the import returns.
        seam.ExpectMessage(true, QStringLiteral(u"Banków: ") + QString::number(expected));
        return ImportBankList(file);
    }
    int ImportFixture() { return Import(kFixture, 4); }

    // A file below the temporary root holding text in the given bytes.
    QString WriteText(const QString &name, const QByteArray &bytes) const { return m_home.WriteFile(name, bytes); }

    // Reads the sort codes in list order, so a comparison with its result checks the order as well
    // as the contents. The cast is unchecked: the list handed in may hold nothing but TBAnk
    // objects.
    static QStringList Numbers(tVqxList &list)
    {
        QStringList numbers;
        for (qsizetype i = 0; i < list.Count(); ++i)
            numbers << static_cast<TBAnk *>(list.GetItem(i))->Numer();
        return numbers;
    }

    TScriptedDialogSeam seam;
};

TEST_F(BazaBankow, HeadOfficeNamesByTheBankCode)
{
    // The table must ascend strictly by number. The loop starts at 1 because each entry is
    // compared with the one before it, and a duplicate number fails as much as a wrong order does.
    ASSERT_EQ(CentralaBankuCount, 60);
    for (int i = 1; i < CentralaBankuCount; ++i)
        EXPECT_LT(QStringView(CentraleBankow[i - 1].Numer).toInt(), QStringView(CentraleBankow[i].Numer).toInt());
    // An account and a bare sort code carry the bank code in different places. In "16 1020 1042
    // ..." the code 102 follows the two check digits 16, while in "10100000" the code 101 stands
    // at the front. An unknown code and an empty text both give an empty name.
    const std::pair<const char *, const char16_t *> cases[] = {
        {"16 1020 1042 0000 8902 0123 4567", u"Powszechna Kasa Oszczędności BP SA"},
        {"34 1240 1053 0000 1234 5678 9012", u"Bank Polska Kasa Opieki SA"},
        {"10100000", u"Narodowy Bank Polski"},
        {"99900001", u""},
        {"", u""},
    };
    for (const auto &[account, name] : cases)
        EXPECT_EQ(BankHeadOfficeName(QString::fromLatin1(account)), QString::fromUtf16(name)) << account;
    // The same look-up reached through the services table, which must give the name the free
    // function gives.
    EXPECT_EQ(Services().BankHeadOfficeName(QStringLiteral("12401053")), QStringLiteral("Bank Polska Kasa Opieki SA"));
}

TEST_F(BazaBankow, BadgesServeOneGroupEach)
{
    const QString pko = QStringLiteral("16 1020 1042 0000 8902 0123 4567");
    EXPECT_EQ(BankLogoGlyph(pko), b_Bank_PKOBP);
    // Both accounts belong to bank 102, but the sort code 10205558 has a badge of its own. The
    // look-up therefore has to consider the whole sort code and not just its first three digits.
    EXPECT_NE(BankLogoGlyph(QStringLiteral("56 1020 5558 2001 0000 0012 3456")), BankLogoGlyph(pko));
    // A bare sort code of bank 110 and a full account of bank 124 must meet in one badge, as both
    // codes are in the first shared group below.
    EXPECT_EQ(BankLogoGlyph(QStringLiteral("11000001")), BankLogoGlyph(QStringLiteral("34 1240 1053 0000 1234 5678 9012")));
    EXPECT_EQ(BankLogoGlyph(QString()), b_None);
    EXPECT_EQ(BankLogoGlyph(QStringLiteral("99900001")), b_None);
    EXPECT_EQ(BankLogoGlyph(QStringLiteral("13700001")), b_None) << "137 has a badge only in the module's grid";
    EXPECT_NE(BankCodeGlyph(137), b_None);
    EXPECT_EQ(AppServices().BankLogoGlyph(pko), int(b_Bank_PKOBP));

    // The groups that share a badge, then every other code and sort code on its own.
    const QList<QList<int>> shared = {{107, 108, 110, 124}, {144, 155, 219}, {171, 185}};
    // Gathers each badge once it has been checked. A badge already in the set when a later group
    // or code comes up would stand for two of them, which is what the contains checks rule out.
    QSet<int> badges;
    for (const QList<int> &group : shared) {
        const TVqxGlyphType badge = BankCodeGlyph(group.first());
        // Each member is compared with the badge of the group's first code, and the badge goes
        // into the set once per group, after this loop.
        for (int code : group)
            EXPECT_EQ(BankCodeGlyph(code), badge) << code;
        EXPECT_FALSE(badges.contains(badge));
        badges.insert(badge);
    }
    const int own[] = {101, 102, 103, 105, 106, 109, 113, 114, 116, 130, 132, 137, 147, 150,
                       154, 156, 160, 168, 169, 175, 188, 194, 195, 196, 203, 213, 214, 799};
    for (int code : own) {
        const TVqxGlyphType badge = BankCodeGlyph(code);
        EXPECT_NE(badge, b_None) << code;
        EXPECT_FALSE(badges.contains(badge)) << code;
        badges.insert(badge);
    }
    // These go through BankLogoGlyph because BankCodeGlyph sees only three digits. The codes 102
    // and 114 are already in the set, so a sort code that fell back to its bank's badge would fail
    // here.
    for (const char *sortCode : {"10205558", "11402004", "11402017"}) {
        const TVqxGlyphType badge = BankLogoGlyph(QString::fromLatin1(sortCode));
        EXPECT_FALSE(badges.contains(badge)) << sortCode;
        badges.insert(badge);
    }
    EXPECT_FALSE(badges.contains(b_None));
    int withBadge = 0;
    for (int code = 100; code < 1000; ++code)
        withBadge += BankCodeGlyph(code) != b_None ? 1 : 0;
    // Codes are counted here, not badges: the shared groups add 4, 3 and 2 although each has one
    // badge, and the 28 single codes bring the sum to 37. A code given a badge must be added to
    // one of the lists above, or this count fails.
    EXPECT_EQ(withBadge, 4 + 3 + 2 + int(std::size(own))) << "no code outside the groups has a badge";
}

TEST_F(BazaBankow, ImportReadsTheBranchFileAndWritesTheBase)
{
    // Without this check the later test for the file would prove nothing, since the file could
    // have been there before the import.
    ASSERT_FALSE(QFileInfo::exists(BankList()->FileName)) << "the base ships absent";
    EXPECT_EQ(ImportFixture(), 4);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(QFileInfo::exists(BankList()->FileName));
    // The order counts too. 12401053 stands before 10205558, so the import does not sort the
    // branches by number.
    ASSERT_EQ(Numbers(*BankList()),
              (QStringList{QStringLiteral("10200003"), QStringLiteral("12401053"), QStringLiteral("10205558"),
                           QStringLiteral("85910010")}));

    const auto *central = FindBankBySortCode(QStringLiteral("10200003"));
    ASSERT_TRUE(central);
    EXPECT_EQ(central->NumerBanku(), QStringLiteral("102"));
    EXPECT_EQ(central->Skrot(), QStringLiteral("PKO BP"));
    EXPECT_EQ(central->Nazwa(), QStringLiteral(u"Powszechna Kasa Oszczędności Bank Polski SA Centrala"));
    EXPECT_EQ(central->Ulica(), QStringLiteral(u"ul. Puławska 15")) << "a blank after the dot, no two blanks";
    EXPECT_EQ(central->Kod(), QStringLiteral("02-515"));
    EXPECT_EQ(central->Miasto(), QStringLiteral("Warszawa"));
    EXPECT_EQ(central->NumerBRIR(), 5);
    EXPECT_TRUE(central->RozliczaPrzez().isEmpty());

    // Looked up by a full account this time: behind the check digits 34 come the eight digits
    // 12401053, the branch's sort code.
    const auto *opole = FindBankBySortCode(QStringLiteral("34 1240 1053 0000 1234 5678 9012"));
    ASSERT_TRUE(opole);
    EXPECT_EQ(opole->Nazwa(), QStringLiteral(u"Bank Polska Kasa Opieki SA O. w Opolu"));
    EXPECT_EQ(opole->RozliczaPrzez(), QStringLiteral("10200003")) << "up to the comma";
    EXPECT_TRUE(opole->PolecenieZaplaty());
    EXPECT_FALSE(opole->IBAN());
    EXPECT_TRUE(opole->Czeki()) << "2 counts as set";
    EXPECT_EQ(opole->NumerBRIR(), 3);

    const auto *electronic = FindBankBySortCode(QStringLiteral("10205558"));
    ASSERT_TRUE(electronic);
    EXPECT_EQ(electronic->Ulica(), QStringLiteral("al. Jerozolimskie 65/79"));
    EXPECT_EQ(electronic->NumerBRIR(), 0) << "not a number";

    const auto *cooperative = FindBankBySortCode(QStringLiteral("85910010"));
    ASSERT_TRUE(cooperative);
    EXPECT_EQ(cooperative->Nazwa(), QStringLiteral(u"BS w Testowie O. w Próbkowie"));
    EXPECT_EQ(cooperative->Skrot(), QStringLiteral("BS w Testowie"));
    EXPECT_EQ(cooperative->Miasto(), QStringLiteral(u"Próbkowo"));
    EXPECT_TRUE(cooperative->RozliczaPrzez().isEmpty()) << "a sort code shorter than 8 characters";

    // A restart reads the written base.
    FreeBankLists();
    StartBankLists();
    // The lists were freed and started again, so these four branches can only come from the file
    // the import wrote, Polish letters included.
    EXPECT_EQ(BankList()->Count(), 4);
    EXPECT_EQ(FindBankBySortCode(QStringLiteral("85910010"))->Nazwa(), QStringLiteral(u"BS w Testowie O. w Próbkowie"));
}

TEST_F(BazaBankow, ImportFailuresLeaveTheBaseAsItWas)
{
    // Puts four branches in the base first, so that a failed import which emptied or replaced them
    // would be noticed in the counts below.
    ImportFixture();
    const QString missing = m_home.Root() + QStringLiteral("brak.txt");
    EXPECT_EQ(ErrorTextOf([&] { ImportBankList(missing); }), QStringLiteral("Plik nie istnieje!\r\n") + missing);
    // A heading line and a blank line, but no branch. Such a file is refused with an error and
    // does not replace the base with an empty one.
    const QString noBanks = WriteText(QStringLiteral("naglowek.txt"), "Numer\tNazwa\tAdres\tKod\tMiasto\r\n\r\n");
    EXPECT_EQ(ErrorTextOf([&] { ImportBankList(noBanks); }), QStringLiteral(u"W pliku nie znalazłem żadnych banków."));
    EXPECT_EQ(BankList()->Count(), 4);
    FreeBankLists();
    StartBankLists();
    EXPECT_EQ(BankList()->Count(), 4) << "the file on disk is the earlier one";
    EXPECT_FALSE(seam.Messages().join(u'|').contains(QStringLiteral(u"Banków: 0")));

    // A write that fails raises after the save's own message; no count is shown.
    const QString base = BankList()->FileName;
    // The base file gives way to a folder of the same name with a subfolder in it. A path that is
    // a folder cannot be written as a file, so the save is bound to fail.
    ASSERT_TRUE(QFile::remove(base));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/zajete")));
    // The save reports its failure with this message first, and the import then raises its own
    // error. The message has to be queued, while no "Banków:" message is expected on this path.
    seam.ExpectMessage(true, QStringLiteral(u"zapisanie danych nie było możliwe"));
    EXPECT_TRUE(ErrorTextOf([] { ImportBankList(kFixture); }).startsWith(QStringLiteral(u"Nie udało się zapisać pliku ")));
    EXPECT_TRUE(BankList()->Unloaded) << "what was not written is not kept either";
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(BazaBankow, ImportReadsWindows1250AndUtf8)
{
    // One branch as fifteen fields parted by tabs. The checks below show what the import makes of
    // them: "Oddział w Żninie" is shortened to "O. w Żninie" behind the bank's name, and the town
    // ŻNIN becomes Żnin.
    const QString line = QStringLiteral(u"85910010\t859\tBS w Łące\tBank Spółdzielczy w Łące\tOddział w Żninie\t0\t"
                                        u"ul. Źródlana 1\t88-400\tŻNIN\t\t\t\t0\t0\t0\r\n");
    // The same line in three encodings, which must all give the same branch. A byte order mark
    // left in place would become part of the first field, the sort code, and the look-up would
    // then find nothing.
    const std::pair<const char *, QByteArray> files[] = {
        {"cp1250.txt", EncodeCp1250(line)},
        {"utf8.txt", line.toUtf8()},
        {"utf8bom.txt", QByteArray("\xEF\xBB\xBF") + line.toUtf8()},
    };
    for (const auto &[name, bytes] : files) {
        Import(WriteText(QString::fromLatin1(name), bytes), 1);
        const TBAnk *bank = FindBankBySortCode(QStringLiteral("85910010"));
        ASSERT_TRUE(bank) << name;
        EXPECT_EQ(bank->Nazwa(), QStringLiteral(u"BS w Łące O. w Żninie")) << name;
        EXPECT_EQ(bank->Miasto(), QStringLiteral(u"Żnin")) << name;
        EXPECT_EQ(bank->Ulica(), QStringLiteral(u"ul. Źródlana 1")) << name;
    }
    // Bytes that are no UTF-8 are Windows-1250; characters outside it are folded.
    Import(WriteText(QStringLiteral("other.txt"),
                     QStringLiteral(u"10200003\t102\tPKO BP\tBank “Ω”\t\t0\t\t\t\t\t\t\t0\t0\t0\r\n").toUtf8()),
           1);
    // The quotation marks exist in Windows-1250 and stay as they are. The Greek letter does not,
    // so a question mark takes its place even though the file itself was proper UTF-8.
    EXPECT_EQ(FindBankBySortCode(QStringLiteral("10200003"))->Nazwa(), QStringLiteral(u"Bank “?”"));
}

TEST_F(BazaBankow, RebuildGivesTheBranchNamesOfAccounts)
{
    // With no branch list built yet the answer is "-". Once there is a list, a sort code it lacks
    // gives an empty text instead, as the check of 10901014 below shows, so callers can tell the
    // two cases apart.
    EXPECT_EQ(BankBranchName(QStringLiteral("85 8591 0010 2001 0000 0012 3456")), QStringLiteral("-"));
    // A rebuild from an empty base raises an error before any file is written, so no empty branch
    // list is left on disk.
    EXPECT_EQ(ErrorTextOf([] { RebuildBankBranchList(); }), EmptyBankBaseText());
    EXPECT_FALSE(QFileInfo::exists(BankBranchList()->FileName));

    ImportFixture();
    EXPECT_EQ(RebuildBankBranchList(), 4);
    EXPECT_TRUE(QFileInfo::exists(BankBranchList()->FileName));
    EXPECT_EQ(BankBranchName(QStringLiteral("85 8591 0010 2001 0000 0012 3456")),
              QStringLiteral(u"BS w Testowie O. w Próbkowie"));
    // The short name goes in front because the branch name does not start with it. The cooperative
    // bank above already starts with its short name "BS w Testowie", so there it is not repeated.
    EXPECT_EQ(BankBranchName(QStringLiteral("12401053")), QStringLiteral(u"PEKAO Bank Polska Kasa Opieki SA O. w Opolu"));
    EXPECT_EQ(BankBranchName(QStringLiteral("10901014")), QString()) << "a sort code no branch has";

    // The index follows its list: a changed name, a new first entry of a code.
    auto *first = new TMalyBAnk;
    first->Numer = QStringLiteral("10901014");
    first->Nazwa = QStringLiteral("nowy");
    // The entry goes in after look-ups have already been made, among them one that found nothing
    // for this very number. An index built once and never renewed would still answer with an empty
    // text.
    BankBranchList()->Insert(0, first);
    EXPECT_EQ(BankBranchName(QStringLiteral("10901014")), QStringLiteral("nowy"));
    auto *second = new TMalyBAnk;
    second->Numer = QStringLiteral("10901014");
    second->Nazwa = QStringLiteral("drugi");
    // A second entry with the same number, at the end of the list. Renewing the index must not let
    // the later entry replace the earlier one.
    BankBranchList()->Add(second);
    EXPECT_EQ(BankBranchName(QStringLiteral("10901014")), QStringLiteral("nowy")) << "the first one wins";

    // The two added entries were never saved. Starting the lists anew reads the file of the last
    // rebuild, so 10901014 is unknown again while 85910010 is still found.
    FreeBankLists();
    StartBankLists();
    EXPECT_EQ(BankBranchName(QStringLiteral("85910010")), QStringLiteral(u"BS w Testowie O. w Próbkowie"));
    EXPECT_EQ(BankBranchName(QStringLiteral("10901014")), QString()) << "the rebuild's file, not the changes after";
}

TEST_F(BazaBankow, FindBySortCodeAndDisplayNames)
{
    EXPECT_EQ(FindBankBySortCode(QStringLiteral("10200003")), nullptr) << "an empty base";
    ImportFixture();
    EXPECT_EQ(FindBankBySortCode(QString()), nullptr);
    EXPECT_EQ(FindBankBySortCode(QStringLiteral("abc")), nullptr);
    // Digits 3 to 10 do spell 10200003, but they count as the sort code only in a valid account.
    // Here the first eight digits are taken, 16102000, and no branch has that number.
    EXPECT_EQ(FindBankBySortCode(QStringLiteral("16 1020 0003 0000 8902 0123 4567")), nullptr)
        << "no valid account: its first eight digits";
    auto *twin = new TBAnk;
    twin->SetNumer(QStringLiteral("10200003"));
    BankList()->Add(twin);
    EXPECT_NE(FindBankBySortCode(QStringLiteral("10200003")), twin) << "the first one wins";

    TBAnk bank;
    bank.SetSkrot(QStringLiteral("PKO BP"));
    // The short name is put in front unless the name already begins with it, whatever the case of
    // the letters. "pko bp Oddział 1" therefore stays as typed, while "PKO" is only part of the
    // short name and becomes "PKO BP PKO".
    const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"pko bp Oddział 1", u"pko bp Oddział 1"},
        {u"Oddział 1", u"PKO BP Oddział 1"},
        {u"PKO", u"PKO BP PKO"},
    };
    for (const auto &[nazwa, shown] : names) {
        bank.SetNazwa(QString::fromUtf16(nazwa));
        EXPECT_EQ(BankBranchDisplayName(bank), QString::fromUtf16(shown));
    }
}

TEST_F(BazaBankow, FilterBanksByEveryCondition)
{
    ImportFixture();
    struct TCase {
        const char16_t *town, *name, *code;
        bool commercial, cooperative, headOffices;
        QStringList expected;
    };
    const QString pko = QStringLiteral("10200003"), opole = QStringLiteral("12401053"),
                  electronic = QStringLiteral("10205558"), bs = QStringLiteral("85910010");
    // An empty text or a false switch sets no condition, and those given must all hold. "warszawa"
    // with head offices leaves one branch, and "próbkowie" with commercial banks leaves none,
    // because that name belongs to the cooperative bank. The texts are found regardless of case.
    const TCase cases[] = {
        {u"", u"", u"", false, false, false, {pko, opole, electronic, bs}},
        {u"", u"", u"", false, true, false, {bs}},
        {u"", u"", u"", true, false, false, {pko, opole, electronic}},
        {u"", u"", u"", false, false, true, {pko}},
        {u"opole", u"", u"", false, false, false, {opole}},
        {u"", u"", u"8591", false, false, false, {bs}},
        {u"", u"powszechna kasa", u"", false, false, false, {pko, electronic}},
        {u"warszawa", u"", u"", false, false, true, {pko}},
        {u"", u"próbkowie", u"", true, false, false, {}},
    };
    // One work list serves all the cases, so the filter has to empty it before filling it.
    // Otherwise the single cooperative bank of the second case would follow the four branches left
    // by the first.
    tVqxList &target = VqxWorkList(0);
    for (const TCase &c : cases) {
        const qsizetype count = FilterBanks(target, QString::fromUtf16(c.town), QString::fromUtf16(c.name),
                                            QString::fromUtf16(c.code), c.commercial, c.cooperative, c.headOffices);
        EXPECT_EQ(Numbers(target), c.expected) << QString::fromUtf16(c.town).toStdString()
                                               << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(count, c.expected.size());
    }
}

TEST_F(BazaBankow, DescriptionListsWhatApplies)
{
    ImportFixture();
    EXPECT_EQ(RebuildBankBranchList(), 4);
    const TBAnk *central = FindBankBySortCode(QStringLiteral("10200003"));
    const QString text = BankHtmlDescription(*central);
    EXPECT_TRUE(text.startsWith(QStringLiteral(u"10200003: PKO BP Powszechna Kasa Oszczędności Bank Polski SA Centrala<br>"
                                               u"02-515 Warszawa, ul. Puławska 15<br>")))
        << text.toStdString();
    // Only the start and the end of the description are fixed here. The lines between them may
    // change without breaking the test.
    EXPECT_TRUE(text.endsWith(QStringLiteral(u"uczestniczy w poleceniu zapłaty<br>wdrożony numer rachunku bankowego wg "
                                             u"IBAN<br>uczestniczy w porozumieniu czekowym<br>rozliczany przez "
                                             u"Regionalną Izbę Rozliczeniową nr 5")));
    const QString settled = BankHtmlDescription(*FindBankBySortCode(QStringLiteral("12401053")));
    EXPECT_TRUE(settled.contains(
        QStringLiteral(u"<br>rozliczany przez 10200003 (PKO BP Powszechna Kasa Oszczędności Bank Polski SA Centrala)<br>")));

    // A branch with nothing but a name. Only "<" and "&" are escaped in this description, ">"
    // stays as it is, and with no settling bank and no clearing-house number there is no
    // "rozliczany" line.
    TBAnk marked;
    marked.SetNazwa(QStringLiteral("<b>Bank</b> & Co"));
    EXPECT_TRUE(BankHtmlDescription(marked).contains(QStringLiteral("&lt;b>Bank&lt;/b> &amp; Co")));
    EXPECT_FALSE(BankHtmlDescription(marked).contains(QStringLiteral("<br>rozliczany")));
}

TEST_F(BazaBankow, ModuleSearchesShowsCopiesAndExports)
{
    std::unique_ptr<TeModulBazaBankow> f(CreateForm<TeModulBazaBankow>());
    f->resize(900, 600);
    f->show();
    // With an empty base the heading of column 2 carries the hint that there is nothing to show.
    // The import must put the plain heading "Bank" back.
    EXPECT_EQ(f->sgBanki->Cell(0, 2), EmptyBankBaseText());
    EXPECT_EQ(f->lbIle->text(), QStringLiteral(u"Wykaz banków i ich oddziałów"));

    seam.ExpectMessage(true, QStringLiteral(u"Banków: 4"));
    f->ImportFile(kFixture);
    EXPECT_EQ(f->sgBanki->Cell(0, 2), QStringLiteral("Bank"));
    // The title row, four branches and one closing row. The branches stand in rows 1 to 4 in the
    // order of the base, so row 2 below is 12401053 and row 4 is 85910010.
    ASSERT_EQ(f->sgBanki->RowCount(), 1 + 4 + 1);
    EXPECT_TRUE(GridRowObject(f->sgBanki, 4));
    const QString cell = f->sgBanki->Cell(2, 2);
    EXPECT_TRUE(cell.contains(QStringLiteral("res://QB_BANK_PEKAO"))) << cell.toStdString();
    EXPECT_TRUE(cell.contains(QStringLiteral("PEKAO: Bank Polska Kasa Opieki SA")));
    EXPECT_TRUE(cell.contains(QStringLiteral("45-018 Opole")));
    // The settling bank is a link whose target is its sort code, the same text sgBankiAnchorClick
    // gets further down. A branch without a settling bank has an empty cell.
    EXPECT_EQ(f->sgBanki->Cell(2, 3), QStringLiteral("<a href=\"10200003\">10200003</a>"));
    EXPECT_TRUE(f->sgBanki->Cell(4, 3).isEmpty());

    // The search fields and switches.
    f->rbSpoldzielcze->setChecked(true);
    // Setting the radio button is enough to refill the grid. For the town and the head-office
    // switch the test calls bSzukajClick before it counts the rows.
    ASSERT_EQ(f->sgBanki->RowCount(), 1 + 1 + 1);
    EXPECT_EQ(static_cast<TBAnk *>(GridRowObject(f->sgBanki, 1))->Numer(), QStringLiteral("85910010"));
    f->rbWszystkie->setChecked(true);
    f->eMiasto->setText(QStringLiteral("opole"));
    f->bSzukajClick();
    ASSERT_EQ(f->sgBanki->RowCount(), 1 + 1 + 1);
    f->eMiasto->clear();
    f->cbTylkoCentrale->setChecked(true);
    f->bSzukajClick();
    ASSERT_EQ(f->sgBanki->RowCount(), 1 + 1 + 1);
    f->cbTylkoCentrale->setChecked(false);
    f->bSzukajClick();
    ASSERT_EQ(f->sgBanki->RowCount(), 1 + 4 + 1);

    // The link of column 3 describes the settling bank in the module.
    seam.ExpectMessage(true, QStringLiteral(u"10200003: PKO BP Powszechna Kasa"));
    f->sgBankiAnchorClick(QStringLiteral("10200003"));
    EXPECT_EQ(ErrorTextOf([&] { f->sgBankiAnchorClick(QStringLiteral("99999999")); }),
              QStringLiteral(u"W bazie banków nie ma oddziału o numerze 99999999"));

    // The clipboard takes the five lines of the selected bank.
    ASSERT_TRUE(SelectGridObject(f->sgBanki, FindBankBySortCode(QStringLiteral("12401053"))));
    f->KopiujDaneClick();
    // Every line ends with a line break, the last one too. The second line joins the short name to
    // the name of the head office, while the third is the branch's own name.
    EXPECT_EQ(UiHooks().GetClipboardText(),
              QStringLiteral(u"12401053\r\nPEKAO Bank Polska Kasa Opieki SA\r\nBank Polska Kasa Opieki SA O. w Opolu\r\n"
                             u"ul. Krakowska 1\r\n45-018 Opole\r\n"));
    seam.ExpectMessage(true, QStringLiteral(u"rozliczany przez 10200003"));
    f->PokazInformacjeClick();

    // Printing goes to the grid printer, landscape, with the caption as subtitle.
    QStringList printed;
    // Takes the place of the real printing: it notes the title, subtitle and orientation and
    // returns true, so the test can compare the call without a printer.
    AppServices().PrintGridTable.Register([&printed](TVqxGrid &, const QString &title, const QString &subtitle,
                                                  bool landscape, int) {
        printed << title << subtitle << (landscape ? QStringLiteral("poziomo") : QStringLiteral("pionowo"));
        return true;
    });
    f->bDrukujTransakcjeClick();
    EXPECT_EQ(printed, (QStringList{QStringLiteral(u"Baza banków"), QStringLiteral(u"Wykaz banków i ich oddziałów"),
                                    QStringLiteral("poziomo")}));

    // The rebuild from the menu names the branches.
    f->ZapiszOddzialyClick();
    EXPECT_EQ(BankBranchName(QStringLiteral("10205558")), QStringLiteral("PKO BP O. Elektroniczny"));
    EXPECT_TRUE(seam.AllAnswered());
}

TEST_F(BazaBankow, ModuleExportEscapesTheData)
{
    ImportFixture();
    // The name is changed before the form is created, so the grid is filled with the markup
    // already in it.
    static_cast<TBAnk *>(BankList()->GetItem(0))->SetNazwa(QStringLiteral("<b>Bank</b> & Co"));
    std::unique_ptr<TeModulBazaBankow> f(CreateForm<TeModulBazaBankow>());
    f->show();
    EXPECT_TRUE(f->sgBanki->Cell(1, 2).contains(QStringLiteral("&lt;b>Bank&lt;/b> &amp; Co")));
    const QString html = m_home.Root() + QStringLiteral("banki.htm");
    // The save dialog answers with the path, and the question whether to open the page is then
    // answered with no, so no browser starts during the test.
    seam.ExpectSaveFile(html).ExpectMessage(false, QStringLiteral(u"otworzyć"));
    f->bZapiszWWWClick();
    const QString page = DecodeCp1250(TTempProgramFolder::ReadFile(html));
    // The page escapes ">" as well, unlike the grid cell above. It is written in Windows-1250 and
    // has to be decoded before its Polish heading can be compared.
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;Bank&lt;/b&gt; &amp; Co"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<b>Bank</b>")));
    EXPECT_TRUE(page.contains(QStringLiteral(u"Baza banków")));
}

TEST_F(BazaBankow, ModuleOpensInTheHostAndLeavesTheBaseUnlocked)
{
    ImportFixture();
    // Frees the lists filled by the import, so the module has to read the base from disk when it
    // opens.
    FreeBankLists();
    StartBankLists();
    auto host = std::make_unique<QWidget>();
    host->resize(1000, 700);
    host->show();
    ModuleHostWindow().HostPanel = host.get();
    OpenModule(204);
    auto *module = qobject_cast<TeModulBazaBankow *>(EmbeddedForm());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->sgBanki->RowCount(), 1 + 4 + 1) << "read on first use";
    EXPECT_FALSE(BankList()->Locked) << "reference data are never locked";
    EXPECT_FALSE(QFileInfo::exists(LockFileNameOf(BankList()->FileName)));
    // The host window keeps a plain pointer to the panel, so the module host is reset and the
    // forms unregistered before the panel itself is deleted.
    ResetModuleHost();
    FreeModuleRegistry();
    UnregisterModuleForms();
    host.reset();
}

TEST_F(BazaBankow, PartyEditorShowsTheBadgeOfTheAccount)
{
    TDane dane;
    dane.Konto = QStringLiteral("34 1240 1053 0000 1234 5678 9012");
    std::unique_ptr<TeEdycjaDanych> f(CreateForm<TeEdycjaDanych>(dane, nullptr));
    EXPECT_EQ(f->lbBank->Glyph(), b_Bank_Pekao);
    // Setting the text from code is enough for the badge to follow; no key press or change of
    // focus is needed. The code 999 has no badge, so the earlier one must vanish.
    f->eKonto->setText(QStringLiteral("99900001"));
    EXPECT_EQ(f->lbBank->Glyph(), b_None);
}

} // namespace
