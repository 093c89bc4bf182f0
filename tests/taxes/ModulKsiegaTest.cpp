// The book module: closing in order (computed first), the commands of the
// month's method and of December, the payment day, the tax and ZUS
// transfers, a year the scale lacks, the stock value and the stable sort.
#include "BookTestSupport.h"
#include "ScriptedDialogSeam.h"

#include "contacts/ContactsParts.h"
#include "core/DateTimeFormat.h"
#include "taxes/ModulKsiega.h"
#include "ui/ClickableLabel.h"
#include "ui/SlotGuard.h"
#include "payments/PaymentsParts.h"

#include <QCheckBox>

using BookValue = TBookMonthValue;

namespace {

// Runs the book module as a user would, with months and entries prepared through the book and read
// back through the module's labels. Transfers the module asks for land in Taxes and Zus, and the
// dialogs it raises are scripted through m_seam, so a test queues its answers before the click
// that needs them.
class BookModule : public BookTest {
protected:
    BookModule()
    {
        // Stands in for the tax transfer window: returning true tells the module that the request
        // was taken, and the code and amount are kept for the test to compare.
        PaymentsServices().ShowNewPrzelewPodatkiFor.Register([this](int code, Money amount) {
            Taxes << qMakePair(code, amount);
            return true;
        });
        // The month and the three amounts are kept as text in the order received, so one list
        // comparison covers both the values and their order.
        PaymentsServices().ShowNewPrzelewZUSFor.Register([this](TDateTime month, Money a, Money b, Money c) {
            Zus << QStringList{FormatDateShort(month), MoneyToText(a), MoneyToText(b), MoneyToText(c)};
            return true;
        });
    }
    // The module shown on the month; automatic computation as told.
    TeModulKsiega &Open(int year, int month, bool automatic = true)
    {
        // The new module replaces the one from an earlier call, which is destroyed here. A
        // reference returned by an earlier Open must not be used afterwards; tests that open again
        // go through m or take the new reference.
        m = std::make_unique<TeModulKsiega>();
        // Set before the date, so that the first month shown already follows the wanted mode.
        m->cbPrzeliczajAutomatycznie->setChecked(automatic);
        m->resize(1200, 700);
        m->show();
        m->SetCurrentDate(EncodeDate(year, month, 1));
        return *m;
    }
    // Adds an entry whose event falls on the given day of the month, counted from 1, with its
    // revenue in kkSprzedazTowarow. The month takes ownership, and the returned reference lets a
    // test set further amounts on the stored entry.
    static TWpisKsiazki &Entry(TMiesiacKsiazka &month, int day, const char *description, const char *revenue = "0")
    {
        auto entry = std::make_unique<TWpisKsiazki>();
        // The entry date stays on the first of the month whatever the day, so entries made here
        // differ in date only by their event date.
        entry->SetEntryDate(month.MonthStart());
        // Day 1 is the month's start itself, hence the minus one: day 5 of June gives 5 June.
        entry->SetEventDate(month.MonthStart() + day - 1);
        entry->SetDescription(QString::fromUtf8(description));
        entry->SetAmount(kkSprzedazTowarow, Zl(revenue));
        return *month.AddEntry(std::move(entry));
    }
    // Reads a label as the user sees it, which is separate from the value stored in the month. The
    // name must be the object name of such a label, because the result of findChild is
    // dereferenced unchecked.
    QString Figure(const char *name) const
    {
        return m->findChild<TvqxClickableLabel *>(QString::fromLatin1(name))->Caption();
    }
    // isHidden asks whether the widget itself was hidden, so the answer does not depend on whether
    // its parents are on screen, as isVisible would.
    bool Shown(const char *name) const { return !m->findChild<QWidget *>(QString::fromLatin1(name))->isHidden(); }

    // A member of the derived class, so the module is destroyed before the members of the base
    // fixture.
    std::unique_ptr<TeModulKsiega> m;
    QList<QPair<int, Money>> Taxes;
    QList<QStringList> Zus;
};

TEST_F(BookModule, ClosingWaitsForEarlierOpenMonthsAndComputesFirst)
{
    TMiesiacKsiazka &january = BookMonth(2006, 1);
    BookMonth(2006, 2);
    TeModulKsiega &module = Open(2006, 3, false);
    // Answers yes to the closing question for the named month and returns the error that follows.
    // The question comes before the check for earlier months, so it has to be queued even for a
    // refused closing.
    const auto close = [&](const char *month) {
        m_seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\n") + QString::fromUtf8(month));
        return ErrorTextOf([&] { module.bZamknijMiesiacClick(); });
    };
    // January and February are both open; the message names February, the nearest one before
    // March.
    EXPECT_EQ(close("marzec 2006"),
              QStringLiteral(u"Nie mogę zamknąć miesiąca: marzec 2006\r\nponieważ jest nie zamknięty miesiac luty 2006"));
    // With February gone from the book, the search passes over the missing month and stops at
    // January. A gap does not end it.
    GetKsiazka().Miesiace->Remove(&BookMonth(2006, 2)).reset();
    EXPECT_EQ(close("marzec 2006"), QStringLiteral(u"Nie mogę zamknąć miesiąca: marzec 2006\r\nponieważ jest nie "
                                                   u"zamknięty miesiac styczeń 2006"));
    EXPECT_FALSE(module.MonthClosed());

    // January closes with the figures of an entry added since the last computation.
    Entry(january, 5, "Sprzedaż", "100");
    module.SetCurrentDate(EncodeDate(2006, 1, 1));
    // Automatic computation is off, so showing January leaves its stored revenue at zero. This
    // makes the 100 found after closing proof that closing computed it.
    EXPECT_EQ(january.V(BookValue::Revenue), Money());
    m_seam.ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nstyczeń 2006"))
        .ExpectMessage(false, QStringLiteral(u"Czy wydrukować książkę?"));
    module.bZamknijMiesiacClick();
    EXPECT_TRUE(january.Closed());
    EXPECT_EQ(january.V(BookValue::Revenue), Zl("100"));

    // The running month asks once more; No leaves it open.
    module.lbMiesiacClick();
    m_seam.ExpectMessage(false, QStringLiteral(u"Ten miesiąc jeszcze trwa.\r\nCzy jesteś pewien, że chcesz go zamknąć?"));
    module.bZamknijMiesiacClick();
    EXPECT_TRUE(m_seam.AllAnswered());
    EXPECT_FALSE(module.MonthClosed());
}

TEST_F(BookModule, AMonthOpenedFirstShowsWhatSteppingMonthByMonthShows)
{
    // On the scale of 2007: January and February 20.000,00 zł each, computed;
    // March to June never opened; July 10.000,00 zł.
    const auto makeYear = [this] {
        // The module goes first, before the months it shows are cleared from the list.
        m.reset();
        KsiazkaList()->Clear();
        // Computed in order, because February's advance depends on what January already paid.
        for (int month : {1, 2}) {
            TMiesiacKsiazka &made = BookMonth(2007, month);
            Entry(made, 5, "Sprzedaż", "20000");
            GetKsiazka().ComputeMonth(&made);
        }
        Entry(BookMonth(2007, 7), 5, "Sprzedaż", "10000");
    };
    // Four stored values followed by the four labels showing them, in the same order, so that both
    // halves can be compared with one expected list.
    const auto julyFigures = [this] {
        const TMiesiacKsiazka &july = *GetKsiazka().GetMonth(EncodeDate(2007, 7, 1), true, false);
        return QStringList{MoneyToText(july.V(BookValue::YearRevenue)), MoneyToText(july.V(BookValue::AdvancesPaid)), MoneyToText(july.V(BookValue::YearTax)),
                           MoneyToText(july.V(BookValue::ToPay)), Figure("lbPrzychodNar"), Figure("lbZaliczkiNarastajaco"),
                           Figure("lbPodatekWgSkali"), Figure("lbZaliczkaZaplacona")};
    };
    // The amount to pay is the year's tax less the advances, in whole złoty: 9.652,91 - 7.027,00 =
    // 2.625,91, which becomes 2.626,00.
    const QStringList expected{QStringLiteral(u"50.000,00 zł"), QStringLiteral(u"7.027,00 zł"),
                               QStringLiteral(u"9.652,91 zł"), QStringLiteral(u"2.626,00 zł")};

    makeYear();
    Open(2007, 7);
    const QStringList openedFirst = julyFigures();
    EXPECT_EQ(openedFirst.mid(0, 4), expected);
    EXPECT_EQ(openedFirst.mid(4), expected) << "the figures shown";
    m->Przeliczmiesic1Click(); // computed again with nothing changed
    EXPECT_EQ(julyFigures(), openedFirst);

    makeYear();
    // Opened with automatic computation off and switched on afterwards; January is then set again
    // so that it is shown under the new mode before the stepping starts.
    TeModulKsiega &module = Open(2007, 1, false);
    module.cbPrzeliczajAutomatycznie->setChecked(true);
    module.SetCurrentDate(EncodeDate(2007, 1, 1));
    // Six steps lead from January to July, passing through March to June, which makeYear did not
    // create.
    for (int step = 0; step < 6; ++step)
        module.bNastepnyClick();
    EXPECT_EQ(julyFigures(), openedFirst) << "stepping month by month";
}

TEST_F(BookModule, TheFormsShownFollowTheMonthAndTheMethod)
{
    const struct {
        int month;
        bool flat;
        const char *shown;
    } cases[] = {{11, false, "bDrukujPIT5"}, {11, true, "bDrukujPIT5L"},
                 {12, false, "bPITB bPIT36"}, {12, true, "bPITB bPIT36L"}};
    for (const auto &c : cases) {
        BookMonth(2006, c.month, c.flat);
        Open(2006, c.month, false);
        QStringList shown;
        // The order of this list fixes the order of names in the joined text, so it must agree
        // with the expected strings above.
        for (const char *name : {"bDrukujPIT5", "bDrukujPIT5L", "bPITB", "bPIT36", "bPIT36L"})
            if (Shown(name))
                shown << QLatin1String(name);
        EXPECT_EQ(shown.join(u' '), QLatin1String(c.shown)) << c.month << c.flat;
    }
    // The module is still on the last case, December with the flat rate, where the monthly form is
    // refused with a pointer to the yearly ones.
    EXPECT_EQ(ErrorTextOf([&] { m->bDrukujPIT5LClick(); }),
              QStringLiteral(u"Za grudzień nie drukuje się PIT-5.\r\nWydrukuj PIT-B, a następnie rozliczenie roczne."));
}

// A tax form asks for the user's missing tax data first: once they are
// completed there, the warning under the figures goes at once, whether the
// form was then printed or left.
TEST_F(BookModule, TheMissingTaxDataWarningGoesOnceAFormCompletedThem)
{
    const struct {
        const char *Name;
        std::function<void(TeModulKsiega &)> Command;
    } forms[] = {
        {"PIT-B", [](TeModulKsiega &book) { book.bPITBClick(); }},
        {"PIT-36", [](TeModulKsiega &book) { book.bPIT36Click(); }},
    };
    // Plays the user completing the data: the full set replaces the incomplete one, and true
    // reports that the edit was accepted.
    ContactsServices().EditPartyTaxData.Register([this](tVqxItem *item) {
        item->Skarbowe = FirmTaxData();
        return true;
    });
    for (const auto &form : forms) {
        SCOPED_TRACE(form.Name);
        for (int month = 1; month <= 12; ++month)
            BookMonth(2006, month, false);
        // Made incomplete again for each form, since the previous round has completed the user's
        // data.
        TSkarboweDane incomplete = FirmTaxData();
        incomplete.NIP.clear();
        User->Skarbowe = incomplete;
        Open(2006, 12, false);
        ASSERT_TRUE(Shown("lbBrakPelnychDanych"));
        // The printer dialog is cancelled on purpose: the warning has to go because the data are
        // complete, even though nothing was printed.
        m_seam.ExpectMessage(true, QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika!"))
            .ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [](TVqxForm &f) { f.SetModalResult(mrCancel); })
            .ExpectMessage(true, QStringLiteral(u"Plik nie został wydrukowany"));
        GuardedCall([&] { form.Command(*m); });
        EXPECT_TRUE(m_seam.AllAnswered());
        EXPECT_FALSE(Shown("lbBrakPelnychDanych"));
    }
}

TEST_F(BookModule, PaymentDayTaxAndZusTransfers)
{
    TMiesiacKsiazka &june = BookMonth(2007, 6, true);
    Entry(june, 14, "Projekt", "1000");
    // Three different amounts, so that a swapped account would show in the recorded transfer.
    june.SetV(TZusMonthField::zmKonto51, Zl("100"));
    june.SetV(TZusMonthField::zmKonto52, Zl("50"));
    june.SetV(TZusMonthField::zmKonto53, Zl("10"));
    TeModulKsiega &module = Open(2007, 6);
    EXPECT_EQ(Figure("lbZaliczkaZaplacona"), QStringLiteral(u"190,00 zł"));

    // The last day before the month is refused and the payment date stays 0; the first day of the
    // month, tried next, is accepted, so the limit is inclusive.
    EXPECT_EQ(ErrorTextOf([&] { module.eDataZaplatyAcceptDate(EncodeDate(2007, 5, 31)); }),
              QStringLiteral(u"Wybrana data zapłaty jest wcześniejsza niż początek miesiąca!"));
    EXPECT_EQ(june.PaymentDate(), 0);
    module.eDataZaplatyAcceptDate(EncodeDate(2007, 6, 1));
    EXPECT_EQ(june.PaymentDate(), EncodeDate(2007, 6, 1));

    module.bPrzelewdlaUSClick();
    m_seam.ExpectMessage(true, QStringLiteral("Czy na pewno? ZUS powinien"));
    module.bPrzelewZUSClick();
    // Two messages for two clicks: the first confirms the change of method, the second answers the
    // tax transfer that now has nothing to pay.
    m_seam.ExpectMessage(true, QStringLiteral("Czy ustawić podatek na standardowy?"))
        .ExpectMessage(true, QStringLiteral(u"Nie ma nic do zapłaty!"));
    module.PIT5standardowywgstawek1Click();
    EXPECT_FALSE(june.LinearTax());
    module.bPrzelewdlaUSClick(); // the scale leaves 1.000,00 zł of the year untaxed
    EXPECT_TRUE(m_seam.AllAnswered());
    // Still one transfer after two clicks: the 190 (19% of 1.000) from the flat rate. The second
    // click ended in the message and recorded nothing.
    ASSERT_EQ(Taxes.size(), 1);
    EXPECT_EQ(Taxes.front(), qMakePair(171, Zl("190")));
    ASSERT_EQ(Zus.size(), 1);
    // For the book month of June the ZUS transfer is given 1 May, the month before.
    EXPECT_EQ(Zus.front(), (QStringList{QStringLiteral("1-05-2007"), QStringLiteral(u"100,00 zł"),
                                        QStringLiteral(u"50,00 zł"), QStringLiteral(u"10,00 zł")}));
    EXPECT_EQ(ErrorTextOf([&] { module.PIT5standardowywgstawek1Click(); }),
              QStringLiteral(u"Podatek jest już liczony standardowo!"));
}

TEST_F(BookModule, AYearTheScaleLacksShowsTheMonthAndNamesTheScaleInTheTaxFigures)
{
    // Without the third argument the month is taxed by the scale, which this test relies on.
    TMiesiacKsiazka &may = BookMonth(2009, 5);
    Entry(may, 3, "Projekt", "99,99");
    Entry(may, 4, "Materiały").SetAmount(kkPozostaleWydatki, Zl("40"));
    TeModulKsiega &module = Open(2009, 5);
    const QString scale = QStringLiteral(u"Brak skali podatkowej na rok 2009! Program zna skalę podatkową z lat 2000-2008.");
    // Revenue, costs and income come from the entries; only the tax figures
    // say that the scale is missing.
    const struct {
        const char *label, *text;
    } shown[] = {{"lbPrzychodMc", "99,99 zł"},         {"lbKosztyMc", "40,00 zł"},
                 {"lbDochodMc", "59,99 zł"},           {"lbPrzychodNar", "99,99 zł"},
                 {"lbDochodNar", "59,99 zł"},          {"lbDochodNettoOdPoczatkuRoku", "59,99 zł"},
                 {"lbNaleznyPodatek", "brak skali"},   {"lbZaliczkaWyliczona", "brak skali"},
                 {"lbZaliczkaZaplacona", "brak skali"}};
    for (const auto &s : shown)
        EXPECT_EQ(Figure(s.label), QString::fromUtf8(s.text)) << s.label;
    EXPECT_EQ(Figure("lbPodatekWgSkali"), scale);
    EXPECT_EQ(may.V(BookValue::Revenue), Zl("99,99"));
    // The stored amount stays zero; the missing scale is told only by the labels.
    EXPECT_EQ(may.V(BookValue::ToPay), Money());
    EXPECT_EQ(may.Entry(1)->OrdinalNumber(), 2);
    module.Przeliczmiesic1Click();
    EXPECT_EQ(Figure("lbPrzychodMc"), QStringLiteral(u"99,99 zł"));
    EXPECT_EQ(ErrorTextOf([&] { module.bPrzelewdlaUSClick(); }), scale);
    // Its tax unknown, a month is not closed.
    module.SetCurrentDate(EncodeDate(2009, 1, 1));
    // Both questions are answered yes, so the refusal comes from the missing scale and not from a
    // No.
    m_seam.ExpectMessage(true, QStringLiteral(u"Ten miesiąc jeszcze trwa."))
        .ExpectMessage(true, QStringLiteral(u"Czy zamknąć ten miesiąc?\r\nstyczeń 2009"));
    EXPECT_EQ(ErrorTextOf([&] { module.bZamknijMiesiacClick(); }), scale);
    EXPECT_FALSE(module.MonthClosed());
    EXPECT_TRUE(m_seam.AllAnswered());
    module.SetCurrentDate(EncodeDate(2009, 5, 1));

    // The flat rate needs no scale.
    m_seam.ExpectMessage(true, QStringLiteral(u"Czy ustawić podatek na liniowy 19%?"));
    module.PIT5Lliniowy191Click();
    // 19% of the income of 59,99 gives 11,40, and the advance is paid in whole złoty as 11,00.
    EXPECT_EQ(Figure("lbPodatekWgSkali"), QStringLiteral(u"11,40 zł"));
    EXPECT_EQ(Figure("lbZaliczkaZaplacona"), QStringLiteral(u"11,00 zł"));
}

TEST_F(BookModule, StockValueAndAStableSortByDate)
{
    TMiesiacKsiazka &june = BookMonth(2007, 6);
    // The first element spells out std::pair so that the braced ones after it take its type. Each
    // day occurs twice, which is what makes stability visible.
    for (const auto &[day, name] : {std::pair{5, "A"}, {3, "B"}, {5, "C"}, {3, "D"}})
        Entry(june, day, name);
    TeModulKsiega &module = Open(2007, 6, false);
    module.Posortujwgdatyzdarzenia1Click();
    QString order;
    for (qsizetype i = 0; i < june.EntryCount(); ++i)
        order += june.Entry(i)->Description();
    // B and D of day 3 come before A and C of day 5, and each pair keeps the order in which it was
    // added.
    EXPECT_EQ(order, QStringLiteral("BDAC"));

    m_seam.ExpectInputBox(
        [](const TInputBoxRequest &request, TInputBoxResult &result) {
            EXPECT_EQ(request.AmountCaption[0], QStringLiteral(u"Wartość inwentaryzacji"));
            result.OK = true;
            result.Amount[0] = Zl("2500").Units();
        },
        QStringLiteral(u"Inwentaryzacja na koniec miesiąca"));
    module.Wprowadinwentaryzacjpocztkow1Click();
    EXPECT_EQ(june.V(BookValue::StockAtMonthEnd), Zl("2500"));
    EXPECT_EQ(Figure("lbRemanentKoniec"), QStringLiteral(u"2.500,00 zł"));

    june.SetClosed(true);
    EXPECT_EQ(ErrorTextOf([&] { module.Posortujwgdat1Click(); }), QStringLiteral(u"Miesiąc jest już zamknięty!"));
    EXPECT_EQ(ErrorTextOf([&] { module.bNowyWpisClick(); }), QStringLiteral(u"Ten miesiąc jest już zamknięty!"));
}

// January opens with the closing stocktaking the December before holds:
// shown as the opening one, and refused when typed over (the computation
// would put it back without a word); January of a year whose December holds
// none takes what the user types.
TEST_F(BookModule, JanuaryOpensWithDecembersClosingStocktaking)
{
    BookMonth(2007, 12);
    TeModulKsiega &module = Open(2007, 12);
    m_seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &result) {
            result.OK = true;
            result.Amount[0] = Zl("8494,52").Units();
        },
        QStringLiteral(u"Inwentaryzacja na koniec miesiąca"));
    module.Wprowadinwentaryzacjpocztkow1Click();
    module.bNastepnyClick();
    EXPECT_EQ(Figure("lbRemanentPoczatek"), QStringLiteral(u"8.494,52 zł"));
    // No input box is queued here: the refusal has to come before the user is asked for an amount.
    EXPECT_EQ(ErrorTextOf([&] { module.Wprowadinwentaryzacjnapocztekmiesica1Click(); }),
              QStringLiteral(u"Inwentaryzacja na początek miesiąca to inwentaryzacja na koniec poprzedniego "
                             u"miesiąca (grudzień 2007): 8.494,52 zł."));
    EXPECT_TRUE(m_seam.AllAnswered());

    BookMonth(2008, 12);
    // This replaces the module opened above, so the lines below use m instead of the earlier
    // reference.
    Open(2009, 1);
    m_seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &result) {
            result.OK = true;
            result.Amount[0] = Zl("100").Units();
        },
        QStringLiteral(u"Inwentaryzacja na począte miesiąca"));
    m->Wprowadinwentaryzacjnapocztekmiesica1Click();
    EXPECT_EQ(Figure("lbRemanentPoczatek"), QStringLiteral(u"100,00 zł"));
}

// A closing stocktaking of 0,00 typed in January (everything sold) counts:
// the goods January opened with are its costs. February and March open with
// it, and their opening stocktaking is refused naming the month it comes
// from; in a year no month took one, a later month's opening is the year's,
// typed in January.
TEST_F(BookModule, AClosingStocktakingOfNothingCountsAndOpensTheMonthsAfterIt)
{
    TMiesiacKsiazka &january = BookMonth(2008, 1);
    january.SetV(BookValue::StockAtMonthStart, Zl("1000"));
    Entry(january, 2, "Sprzedaż", "10000");
    TeModulKsiega &module = Open(2008, 1);
    EXPECT_EQ(Figure("lbDochodMc"), QStringLiteral(u"10.000,00 zł"));
    m_seam.ExpectInputBox(
        [](const TInputBoxRequest &, TInputBoxResult &result) {
            result.OK = true;
            // Zero with OK is a typed value, distinct from no stocktaking; HasClosingStocktaking
            // below tells the two apart.
            result.Amount[0] = 0;
        },
        QStringLiteral(u"Inwentaryzacja na koniec miesiąca"));
    module.Wprowadinwentaryzacjpocztkow1Click();
    EXPECT_TRUE(january.HasClosingStocktaking());
    EXPECT_EQ(Figure("lbRemanentKoniec"), QStringLiteral(u"0,00 zł"));
    // The used-up stock lowers the income without appearing in the costs label: 10.000 - (1.000 -
    // 0) = 9.000, while the costs stay 0,00.
    EXPECT_EQ(Figure("lbKosztyMc"), QStringLiteral(u"0,00 zł"));
    EXPECT_EQ(Figure("lbDochodMc"), QStringLiteral(u"9.000,00 zł"));
    EXPECT_EQ(Figure("lbDochodNar"), QStringLiteral(u"9.000,00 zł"));
    EXPECT_EQ(Figure("lbZaliczkaZaplacona"), QStringLiteral(u"1.123,00 zł"));

    module.bNastepnyClick();
    EXPECT_EQ(Figure("lbRemanentPoczatek"), QStringLiteral(u"0,00 zł"));
    EXPECT_EQ(ErrorTextOf([&] { module.Wprowadinwentaryzacjnapocztekmiesica1Click(); }),
              QStringLiteral(u"Inwentaryzacja na początek miesiąca to inwentaryzacja na koniec poprzedniego "
                             u"miesiąca (styczeń 2008): 0,00 zł."));
    module.bNastepnyClick();
    EXPECT_EQ(Figure("lbRemanentPoczatek"), QStringLiteral(u"0,00 zł"));
    EXPECT_EQ(Figure("lbDochodNar"), QStringLiteral(u"9.000,00 zł"));
    // February took no stocktaking, so March reaches back to January's, and the wording changes
    // from the previous month's to the last one in the year.
    EXPECT_EQ(ErrorTextOf([&] { module.Wprowadinwentaryzacjnapocztekmiesica1Click(); }),
              QStringLiteral(u"Inwentaryzacja na początek miesiąca to ostatnia inwentaryzacja na koniec miesiąca "
                             u"w tym roku (styczeń 2008): 0,00 zł."));

    // Another year, where no month has a closing stocktaking: March then shows the 500 January
    // opened with, unaffected by the zero typed in 2008.
    BookMonth(2007, 1).SetV(BookValue::StockAtMonthStart, Zl("500"));
    Open(2007, 3);
    EXPECT_EQ(Figure("lbRemanentPoczatek"), QStringLiteral(u"500,00 zł"));
    EXPECT_EQ(ErrorTextOf([&] { m->Wprowadinwentaryzacjnapocztekmiesica1Click(); }),
              QStringLiteral(u"Inwentaryzacja na początek miesiąca to inwentaryzacja na początek roku, "
                             u"wprowadzana w styczniu: 500,00 zł."));
    EXPECT_TRUE(m_seam.AllAnswered());
}

} // namespace
