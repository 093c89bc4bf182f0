// The reports module, with the documents' grouping report replaced by a fake
// that hands out fixed groups per source list.
#include "documents/DocumentTestSupport.h"

#include "core/ErrorLog.h"
#include "core/Exceptions.h"
#include "printing/ModulWykresy.h"
#include "printing/PrintingStartup.h"
#include "printing/SChart.h"
#include "app/ModuleRegistry.h"
#include "ui/VqxGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include <map>

namespace {

// Aggregate filled by brace initialisers in the order key, name, gross. Gross stays text until the
// summer turns it into money with Zl.
struct TFakeGroup {
    QString Key, Name;
    const char *Gross;
};

class ModulWykresyTest : public DocumentTest {
protected:
    ModulWykresyTest()
    {
        // The fixture is keyed by the list pointers, so the lists are started before the summer
        // that receives them is installed.
        StartDocumentLists();
        InstallFakeSummer();
    }
    // The registered lambda captures this, so it is taken out before the fixture it reads is gone.
    ~ModulWykresyTest() override { ChartGroupSummer().Register(nullptr); }

    // The groups of the fixture in place of the documents' own summing (the
    // print folder's registration installs that one).
    void InstallFakeSummer()
    {
        // Adds one list's groups to whatever earlier sources left in groups, so equal keys from
        // two lists end up in one row. The dates and the grouping number are ignored: a test has
        // to supply keys that already suit the grouping it picks.
        ChartGroupSummer().Register([this](tVqxList *list, TStringsWithObjects &groups, TDateTime, TDateTime, int) {
            ++calls;
            // The call is counted before the throw, so a failing source shows up in calls too.
            if (list == failing)
                throw Exception(QStringLiteral(u"Błąd odczytu pliku"));
            // A list with no entry gets an empty vector from operator[] and so adds no groups.
            for (const TFakeGroup &g : fixture[list]) {
                auto found = std::find_if(groups.begin(), groups.end(),
                                          [&](const TStringWithObject &e) { return e.Text == g.Key; });
                if (found == groups.end()) {
                    auto *row = new TPodsumowanieStawek;
                    row->Klucz = g.Key;
                    row->KluczTekst = g.Name;
                    groups.append({g.Key, row});
                    // The append may reallocate and invalidate found, so the iterator is taken
                    // again from the new last element.
                    found = groups.end() - 1;
                }
                auto *row = static_cast<TPodsumowanieStawek *>(found->Object);
                row->LiczbaPozycji += 1;
                // Gross and net get the same amount, and each fixture entry counts as one position
                // and a quantity of one.
                row->BruttoPln += Zl(g.Gross);
                row->NettoPln += Zl(g.Gross);
                row->Ilosc += Zl("1");
            }
            return int(groups.size());
        });
    }

    // The form shown, with only the given sources ticked.
    std::unique_ptr<TeModulWykresy> Open(std::initializer_list<int> sources, int grouping = 10)
    {
        auto form = std::make_unique<TeModulWykresy>();
        // Every box is set, to on or off, because a new form comes up with the choices of an
        // earlier one. The summing then covers just the listed sources.
        for (int i = 0; i < TeModulWykresy::SourceCount; ++i)
            Box(*form, i)->setChecked(std::find(sources.begin(), sources.end(), i) != sources.end());
        form->findChild<QComboBox *>(QStringLiteral("cbGrupowanie"))->setCurrentIndex(grouping);
        form->show();
        return form;
    }
    static QCheckBox *Box(TeModulWykresy &form, int i)
    {
        // The order is the source index used by Open and by the tests: 0 is current invoices, 1
        // the invoice archive, 2 purchases, 5 the warehouse. A new source needs its box added here
        // at the same position.
        static const char *names[] = {"cbBiezaceFaktury", "cbArchiwumFaktur", "cbZakupy",
                                      "cbZamowienia",     "cbDostawcy",       "cbMagazyn"};
        return form.findChild<QCheckBox *>(QString::fromLatin1(names[i]));
    }
    // Month groups are keyed by the day number of the first of the month, written as text.
    static QString Month(int year, int month) { return QString::number(qint64(DateValue(QDate(year, month, 1)))); }

    std::map<tVqxList *, std::vector<TFakeGroup>> fixture;
    tVqxList *failing = nullptr;
    // Counts summings, so a test can prove that a change of view did not read the sources again.
    int calls = 0;
};

TEST_F(ModulWykresyTest, NoSourceOrOneGroupGivesNoChart)
{
    auto form = Open({});
    EXPECT_FALSE(form->Chart()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->TitleText().startsWith(QStringLiteral(u"Zbyt mało danych aby wygenerować wykres\r\nWykres za ")));
    // With too little data a warning and the period take the first two lines, which puts the
    // source list in section 2. With a chart it moves up to section 1.
    EXPECT_EQ(form->TitleText().section(QStringLiteral("\r\n"), 2, 2), QString()); // no sources
    EXPECT_EQ(form->TitleGlyph(), b_Uwaga);

    // The groups have to be in place before the box is ticked, since the tick alone makes the form
    // sum again.
    fixture[InvoicesList()] = {{QStringLiteral("A"), QStringLiteral("Alfa"), "123.45"}};
    Box(*form, 0)->setChecked(true);
    EXPECT_EQ(form->Groups().size(), 1);
    EXPECT_FALSE(form->Chart()->isVisibleTo(form.get()));
    EXPECT_EQ(form->Grid()->Cell(1, 1), QStringLiteral("<b></>Alfa"));
    EXPECT_EQ(form->Grid()->Cell(1, 3), QStringLiteral("<b></><p align=\"alRight\"></>100%"));
    EXPECT_EQ(form->TitleText().section(QStringLiteral("\r\n"), 2, 2), QStringLiteral(u"bieżące faktury, "));
}

TEST_F(ModulWykresyTest, AYearByMonthGivesTwelvePointsInDateOrder)
{
    RegisterPrintingParts();
    // RegisterPrintingParts puts the documents' own summing in place, so the fake has to be
    // installed once more after it.
    InstallFakeSummer();
    EXPECT_TRUE(IsModuleFormRegistered(228));
    // The months are deliberately out of order: the points can come out as January to December
    // only if the form sorts them.
    for (int m : {7, 1, 12, 3, 5, 2, 11, 4, 6, 10, 9, 8})
        fixture[InvoicesList()].push_back({Month(2006, m), QString(), "100"});
    // Shares January's key with the invoices, so point 1 is 100 + 50 = 150 and the total is 12 *
    // 100 + 50 = 1250.
    fixture[PurchasesList()] = {{Month(2006, 1), QString(), "50"}};
    auto form = Open({0, 2});
    TSChart *ch = form->Chart();
    EXPECT_TRUE(ch->isVisibleTo(form.get()));
    EXPECT_EQ(form->TitleGlyph(), b_Wykres);
    EXPECT_EQ(form->TitleText().section(QStringLiteral("\r\n"), 1, 1), QStringLiteral(u"bieżące faktury, zakupy, "));
    EXPECT_TRUE(form->TitleText().endsWith(QStringLiteral(u"słupkowy pogrupowany według: miesiąc")));
    ASSERT_EQ(ch->NPoint(), 12);
    EXPECT_EQ(ch->Kind(), ckBar);
    EXPECT_TRUE(ch->Chart3D());
    EXPECT_EQ(ch->PointLabel(1), QStringLiteral("sty 06"));
    EXPECT_EQ(ch->PointLabel(2), QStringLiteral("lut 06"));
    EXPECT_EQ(ch->PointLabel(12), QStringLiteral("gru 06"));
    EXPECT_EQ(ch->Value(1, 1), 150);
    EXPECT_EQ(ch->Value(1, 2), 100);
    EXPECT_EQ(ch->SeriesName(1), QStringLiteral("Faktury"));
    EXPECT_EQ(form->TotalGross(), Zl("1250"));
}

TEST_F(ModulWykresyTest, TwentyOneGroupsReuseThePaletteAndTheKindSwitchesWithoutSumming)
{
    // The number is padded to two digits, K01 to K21, so that text order equals numeric order.
    for (int i = 1; i <= 21; ++i)
        fixture[InvoicesList()].push_back({QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), QString(), "10"});
    auto form = Open({0}, 4);
    TSChart *ch = form->Chart();
    ASSERT_EQ(ch->NPoint(), 21);
    EXPECT_EQ(ch->DataColor(1), 0x3A1EC4u);
    EXPECT_EQ(ch->DataColor(2), 0x3DD9FFu);
    // The palette starts over after 20 colours, so point 21 has the colour of point 1.
    EXPECT_EQ(ch->DataColor(21), 0x3A1EC4u);
    // 10 of 210 is 4.76%, shown rounded as 5%.
    EXPECT_EQ(form->Grid()->Cell(1, 3), QStringLiteral("<b></><p align=\"alRight\"></>5%"));

    const int before = calls;
    auto *kind = form->findChild<QComboBox *>(QStringLiteral("cbJakiWykres"));
    const TCKind expected[] = {ckLine, ckArea, ckPie, ckBar};
    for (int i = 0; i < 4; ++i) {
        // Visits the indexes 1, 2, 3, 0. Beginning with 1 makes each step a real change from the
        // initial bar chart, as setting the current index again would send no signal.
        kind->setCurrentIndex((i + 1) % 4);
        EXPECT_EQ(ch->Kind(), expected[i]);
    }
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("pSzczegoly"))->isVisibleTo(form.get()));
    form->findChild<QCheckBox *>(QStringLiteral("cbSzczegoly"))->setChecked(true);
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("pSzczegoly"))->isVisibleTo(form.get()));
    EXPECT_EQ(calls, before);
}

TEST_F(ModulWykresyTest, ASourceThatFailsIsMarkedAndLogged)
{
    fixture[InvoicesList()] = {{QStringLiteral("A"), QStringLiteral("Alfa"), "1"},
                               {QStringLiteral("B"), QStringLiteral("Beta"), "2"}};
    // The archive throws after the invoices have been summed. Their two groups must survive, and
    // the source is named with an error mark in the title.
    failing = InvoiceArchiveList();
    auto form = Open({0, 1});
    EXPECT_EQ(form->Groups().size(), 2);
    EXPECT_EQ(form->TitleText().section(QStringLiteral("\r\n"), 1, 1),
              QStringLiteral(u"bieżące faktury, archiwum faktur (błąd), "));
    QFile log(ErrorLogFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("archiwum faktur"));
}

TEST(GroupPointLabel, ByKeyKind)
{
    // Date groupings take the day number as text: 8 labels the day itself, 9 the Monday of its
    // week (Thursday the 14th goes back to the 11th) and 11 the month with a two-digit year.
    const QString day = QString::number(qint64(DateValue(QDate(2007, 6, 14)))); // a Thursday
    EXPECT_EQ(GroupPointLabel(day, 8), QStringLiteral("14-06-2007"));
    EXPECT_EQ(GroupPointLabel(day, 9), QStringLiteral("11-06-2007"));
    EXPECT_EQ(GroupPointLabel(day, 11), QStringLiteral("cze 07"));
    // The name has 30 characters, so it is cut to at most 20 with the ellipsis counted in. A short
    // name passes unchanged.
    const QString cut = GroupPointLabel(QStringLiteral(u"Przedsiębiorstwo Handlowe Alfa"), 4);
    EXPECT_LE(cut.size(), 20);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(u"…")));
    EXPECT_EQ(GroupPointLabel(QStringLiteral("Alfa"), 4), QStringLiteral("Alfa"));
}

} // namespace

namespace {

TEST_F(ModulWykresyTest, TheFormKeepsItsChoices)
{
    {
        // The inner block destroys this form before the next one is built, so the choices can
        // reach it only through what was stored.
        auto form = Open({1, 5}, 18);
        form->findChild<QComboBox *>(QStringLiteral("cbJakiWykres"))->setCurrentIndex(3);
        form->findChild<QCheckBox *>(QStringLiteral("cbSzczegoly"))->setChecked(true);
        form->hide();
    }
    // Built directly and not through Open, which would set the boxes and the grouping itself.
    TeModulWykresy again;
    for (int i = 0; i < TeModulWykresy::SourceCount; ++i)
        EXPECT_EQ(Box(again, i)->isChecked(), i == 1 || i == 5) << i;
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("cbGrupowanie"))->currentIndex(), 18);
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("cbJakiWykres"))->currentIndex(), 3);
    EXPECT_TRUE(again.findChild<QCheckBox *>(QStringLiteral("cbSzczegoly"))->isChecked());
}

} // namespace
