// The invoices module writes a row's texts only when the row is read (shown,
// sized, exported, searched): what the grid shows, its footer, its column
// widths and every sort are those of the rows written all at once.
#include "documents/ListModuleTestSupport.h"

#include "app/CommandRegistry.h"
#include "app/GridService.h"
#include "documents/BuyerNameOrder.h"
#include "data/ListJournal.h"
#include "data/ListReread.h"
#include "data/RetiredObjects.h"
#include "data/SmallRows.h"
#include "data/VqxStream.h"
#include "documents/DocumentsParts.h"
#include "documents/InvoiceBatch.h"
#include "documents/ModulFaktury.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/StepWork.h"
#include "ui/VqxBelkaFiltrujaca.h"

#include "support/EventWait.h"
#include "support/FreshCopy.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>

namespace {

using InvoicesGridRows = ListModuleTest;

// The invoices given up and read again as the start page reads them: its
// first slices only, the rest still to come.
::testing::AssertionResult StartPageBeginsTheRead()
{
    InvoicesList()->Unload();
    FreeRetiredObjects();
    if (!InvoicesList()->StartSlicedLoad())
        return ::testing::AssertionFailure() << "the read in slices did not start";
    for (int slice = 0; slice < 10; ++slice)
        InvoicesList()->ContinueSlicedLoad(0);
    return ::testing::AssertionSuccess();
}

// The module's listing with every row written by FormatRow at once (the
// titles and hidden columns as the module's); all is sized as sg.
void WriteAllAtOnce(TeModulFaktury &m, TVqxGrid &all)
{
    TVqxGrid &sg = *m.sg;
    TStringsWithObjects items;
    for (tVqxObject *d : m.ListedDocuments())
        items.push_back({QString(), d});
    all.resize(sg.size());
    all.SetColCount(sg.ColCount());
    FillGridFromStringsEx(&all, &items, false, nullptr, [&m](tVqxObject *object, TRowWriter &row, TGridSums &sums) {
        m.FormatRow(object, row, sums);
    });
    for (int col = 0; col < sg.ColCount(); ++col) {
        all.SetCell(0, col, sg.Cell(0, col));
        if (sg.IsHiddenColumn(col))
            all.HideColumn(col);
    }
}

// The footer and the widths column sizing gives sg are those of all.
void ExpectFooterAndWidthsOf(TVqxGrid &sg, TVqxGrid &all)
{
    ASSERT_EQ(sg.RowCount(), all.RowCount());
    for (int col = 0; col < sg.ColCount(); ++col)
        EXPECT_EQ(sg.Cell(sg.RowCount() - 1, col), all.Cell(all.RowCount() - 1, col)) << "footer " << col;
    sg.AutoSizeColumns(true, 4);
    all.AutoSizeColumns(true, 4);
    for (int col = 0; col < sg.ColCount(); ++col)
        if (!sg.IsHiddenColumn(col)) {
            EXPECT_EQ(sg.ColWidth(col), all.ColWidth(col)) << "column " << col;
        }
}

// A right press and release on the body row, through the window as the
// platform gives it (the menu comes with the press, as for the user).
void RightClickRow(TVqxGrid &sg, int row)
{
    const QPoint at = sg.viewport()->mapTo(sg.window(), sg.visualRect(sg.Model().index(row, 1)).center());
    QTest::mousePress(sg.window()->windowHandle(), Qt::RightButton, {}, at);
    QTest::mouseRelease(sg.window()->windowHandle(), Qt::RightButton, {}, at);
    QApplication::processEvents();
}

// The number of the i-th document of SaveReadFixture.
QString ReadFixtureNumber(int i) { return QStringLiteral("FV/%1/2007").arg(i, 4, 10, QLatin1Char('0')); }

// The number of a document the grid or the module gives; empty for none.
QString NumberOf(tVqxObject *object)
{
    const TCustomFaktura *d = object ? AsFaktura(object) : nullptr;
    return d ? d->Number() : QString();
}

// The invoice of that number the list holds now (read again first when
// another copy changed its file); nullptr.
TCustomFaktura *StoredInvoice(const QString &number)
{
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        if (auto *d = AsFaktura(InvoicesList()->GetItem(i)); d && d->Number() == number)
            return d;
    return nullptr;
}

// Every command of the module on a picked invoice clicked in turn, nothing
// being picked: each must say so alone. Counts those tried, those told, and
// the messages naming an invoice (a command that acted on one).
void ClickCommandsWithNonePicked(TeModulFaktury &m, TScriptedDialogSeam &seam, int &tried, int &told,
                                 int &actedOnAnother)
{
    for (const char *command : {"bUsunFakture", "bEdytuj", "bRozliczenieZaplaty", "bKorekta", "bDrukuj"}) {
        SCOPED_TRACE(command);
        ++tried;
        const qsizetype shownBefore = seam.Messages().size();
        seam.ExpectMessage(true, QStringLiteral(u"Nie zaznaczono żadnej faktury!"));
        auto *label = m.findChild<TvqxClickableLabel *>(QString::fromLatin1(command));
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_TRUE(seam.AllAnswered());
        const QStringList shown = seam.Messages().mid(shownBefore);
        told += shown.size() == 1 && shown.front().contains(QStringLiteral(u"Nie zaznaczono")) ? 1 : 0;
        for (const QString &text : shown)
            actedOnAnother += text.contains(QStringLiteral("FV/")) ? 1 : 0;
    }
}

// The invoices file of the tests of a read in slices: count documents in
// the list and saved, the i-th numbered ReadFixtureNumber(i), issued up to
// nine days ago, of one of 40 buyers ("Nabywca 7", or "Nabywca 07" with
// buyerDigits 2), one line each.
void SaveReadFixture(int count, int buyerDigits = 0)
{
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(ReadFixtureNumber(i));
        d->SetIssueDate(Today() - i % 10);
        d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40, buyerDigits, 10, QLatin1Char('0'));
        AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
        InvoicesList()->AddRaw(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
}

// SaveReadFixture's count documents, the file as another copy writes it
// later kept beside as written; this copy's own file then has one payment
// more (on the sixth document).
void SaveWithAnotherCopysFileBeside(int count, const QString &written)
{
    SaveReadFixture(count);
    ASSERT_TRUE(QFile::copy(InvoicesList()->FileName, written));
    AsFaktura(InvoicesList()->RawItem(5))
        ->Wplaty()
        .AddRaw(NewWplata(QStringLiteral("w"), Zl("5"), Today(), true, false, false).release());
    ASSERT_TRUE(InvoicesList()->Save());
}

TEST_F(InvoicesGridRows, ACurrencyDocumentWithoutARateIsNamedInItsCurrencyAndLeftOutOfTheSums)
{
    // A złoty invoice, a HUF one at 1,1836 zł/100 HUF and a HUF one issued
    // without a rate: the last has no złoty figure, so it is shown in forints
    // and counted into no złoty sum.
    const int huf = 19;
    const struct {
        const char *number, *price, *rate;
        int currency;
    } documents[] = {{"FV/1/2007", "100", "0", 0}, {"FV/2/2007", "1000000", "1,1836", huf},
                     {"FV/3/2007", "1000000", "0", huf}};
    for (const auto &c : documents) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QString::fromLatin1(c.number));
        d->SetIssueDate(Today());
        d->SetCurrencyIndex(c.currency);
        d->SetExchangeRate(Zl(c.rate));
        AddLine(*d, "1", c.price, 22);
        InvoicesList()->AddRaw(d);
    }
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 5);
    int withoutRate = -1;
    for (int row = 1; row <= 3; ++row)
        if (sg.Cell(row, 1).contains(QStringLiteral("FV/3/2007")))
            withoutRate = row;
    ASSERT_GT(withoutRate, 0);
    EXPECT_TRUE(sg.Cell(withoutRate, 6).contains(QStringLiteral("1.000.000,00 HUF"))) << sg.Cell(withoutRate, 6).toStdString();
    EXPECT_TRUE(sg.Cell(withoutRate, 8).contains(QStringLiteral("1.220.000,00 HUF"))) << sg.Cell(withoutRate, 8).toStdString();
    const int footer = sg.RowCount() - 1;
    EXPECT_TRUE(sg.Cell(footer, 6).contains(QStringLiteral(u"11.936,00"))) << sg.Cell(footer, 6).toStdString();
    EXPECT_TRUE(sg.Cell(footer, 8).contains(QStringLiteral(u"14.561,92"))) << sg.Cell(footer, 8).toStdString();
    TVqxGrid all;
    WriteAllAtOnce(*m, all);
    ExpectFooterAndWidthsOf(sg, all);

    // Nor is a receipt made of its forints as złoty.
    QList<Money> receipts;
    DocumentsServices().ShowNewKPFor.Register([&](const TDane &, const QString &, Money amount) {
        receipts << amount;
        return false;
    });
    auto *kp = m->findChild<QAction *>(QStringLiteral("bDrukujKPdoFaktury"));
    ASSERT_NE(kp, nullptr);
    sg.SelectRow(withoutRate);
    seam.ExpectMessage(true, QStringLiteral(u"Dokument Faktura VAT FV/3/2007 z dnia 14 czerwca 2007 jest w walucie HUF "
                                            u"bez kursu, więc jego kwot nie da się przeliczyć na złote."));
    kp->trigger();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(receipts.isEmpty());

    // Nor a transfer, alone or in a batch.
    QList<Money> transfers;
    DocumentsServices().ShowNewPrzelewFor.Register([&](const TDane &, const QString &, Money amount, TDateTime) {
        transfers << amount;
        return false;
    });
    TCustomFaktura *d = nullptr;
    for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
        if (auto *f = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i)); f && f->Number() == u"FV/3/2007")
            d = f;
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->LacksExchangeRate());
    for (const auto &transfer : {std::function<void()>([d] { d->NewPrzelewDialog(); }),
                                 std::function<void()>([d] { d->SettleRemaining(); })}) {
        try {
            transfer();
            ADD_FAILURE() << "no refusal";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral(u"bez kursu"))) << e.Message().toStdString();
        }
    }
    DocumentsServices().NewPrzelew.Register([&transfers](auto &&...) -> tVqxObject * {
        transfers << Money();
        return nullptr;
    });
    DocumentsServices().PrintStandardForm.Register([](auto &&...) { return true; });
    seam.ExpectMessage(true, QStringLiteral(u"Czy wykonać"));
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"),
                    [](TVqxForm &form) { PressButton(form, QStringLiteral("bWydrukuj")); });
    seam.ExpectMessage(true, QStringLiteral(u"Nie wykonałem żadnych czynności."));
    EXPECT_EQ(RunQuickAction(qaPrzelewy, {d}, false), 0);
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_TRUE(transfers.isEmpty());
}

TEST_F(InvoicesGridRows, RowsWrittenWhenReadShowSortAndSizeAsWrittenAtOnce)
{
    // Past the 2,000 rows column sizing measures one by one; names with
    // markup characters, NIPs, paid, unpaid and overdue documents, one deep
    // long buyer and a long number.
    const int count = 2100;
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(i == 1500 ? QStringLiteral("FV/1500/2007/DŁUGI-NUMER-ODDZIAŁU") : QStringLiteral("FV/%1/2007").arg(i % 400));
        d->SetPaid(i % 3 == 0);
        d->SetIssueDate(Today() - i % 10);
        d->SetSaleDate(Today() - i % 4);
        d->SetDueDate(i % 5 ? Today() + 14 - i % 30 : 0);
        if (i % 11 == 0)
            d->SetOrderDate(Today() - 20);
        TDane &buyer = d->DaneKontrahenta.Edit();
        buyer.Firma = i == 1900 ? QStringLiteral(u"Przedsiębiorstwo Handlowo-Usługowe <Kowalski & Synowie>")
                                : QStringLiteral(u"Nowak & syn %1").arg(i % 37);
        buyer.Nazwa = buyer.Firma;
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 90);
        buyer.Miasto = QStringLiteral(u"Kraków");
        if (i % 2)
            buyer.NIP = QStringLiteral("526-%1-12-46").arg(i % 1000, 3, 10, QLatin1Char('0'));
        // The ID column: short IDs alone, mail addresses (a wrong one too)
        // whose link's line is as long as an ID and wider.
        if (i % 50 == 0)
            buyer.ID = QStringLiteral("K");
        else if (i % 3 == 1)
            buyer.Email = i % 9 == 1 ? QStringLiteral("biuro") : QStringLiteral("biuro%1@firma.pl").arg(i);
        AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), i % 4 ? 22 : 7);
        if (i % 4 == 1)
            AddLine(*d, "3", "2,50", 22);
        if (i % 6 == 2)
            d->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("5"), Today(), true, false, false).release());
        InvoicesList()->AddRaw(d);
    }
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    m->cbIDnabywcy->setChecked(true);
    m->cbDataZamowienia->setChecked(true); // its dates read from the documents
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), count + 2);
    const int last = sg.Model().LastBodyRow();
    EXPECT_TRUE(sg.Model().RowPending(last)) << "a row out of view is not written";

    // The reference: the same documents, every row written by FormatRow;
    // the footer and the widths the module's sizing gave are its own.
    TVqxGrid all;
    WriteAllAtOnce(*m, all);
    ASSERT_EQ(all.RowCount(), count + 2);
    ExpectFooterAndWidthsOf(sg, all);
    EXPECT_TRUE(sg.Model().RowPending(last));
    // The order dates' lengths (read from the documents, not kept) are
    // those of the cells; every eleventh document has one.
    int dated = 0;
    for (int row = 1; row <= count; ++row) {
        int length = 0;
        ASSERT_TRUE(sg.Model().SourceLineLength(row, 11, length)) << row;
        ASSERT_EQ(length, GridLongestLineLength(all.Cell(row, 11))) << row;
        dated += length > 0;
    }
    EXPECT_EQ(dated, (count + 10) / 11);

    // Each column both ways (the kept ranks the second time): the same order.
    for (int col = 1; col <= 12; ++col)
        for (bool ascending : {true, false, true}) {
            sg.SortByColumn(col, ascending);
            all.SortByColumn(col, ascending);
            for (int row = 1; row <= count; ++row)
                ASSERT_EQ(sg.RowObject(row), all.RowObject(row)) << "column " << col << " row " << row;
        }

    // Every cell, read now, is the cell written at once.
    for (int row = 1; row <= count; ++row)
        for (int col = 0; col < sg.ColCount(); ++col)
            ASSERT_EQ(sg.Cell(row, col), all.Cell(row, col)) << row << " " << col;
}

// A listing made again of documents read from a file (kept parties) keeps
// what it worked out of each one until a stored value changes: whatever
// changed since, by any road, shows in its cells, its footer and its
// column widths, also a buyer changed through a record given out before.
TEST_F(InvoicesGridRows, AListingMadeAgainShowsWhatChangedSinceByAnyRoad)
{
    const int count = 2100; // past the rows column sizing writes one by one
    std::vector<TFaktura *> docs;
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        d->SetIssueDate(Today() - i % 10);
        d->SetDueDate(Today() + 14 - i % 30);
        TDane buyer;
        buyer.Firma = buyer.Nazwa = QStringLiteral(u"Nabywca %1").arg(i % 37);
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i % 90);
        buyer.NIP = QStringLiteral("526-%1-12-46").arg(i % 1000, 3, 10, QLatin1Char('0'));
        if (i == 2000) // far down: only its counted length makes it a candidate
            buyer.ID = QStringLiteral(u"KONTRAHENT-HURTOWY-ODDZIAŁ-KRAKÓW-0001");
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), i % 4 ? 22 : 7);
        InvoicesList()->AddRaw(d);
        docs.push_back(d);
    }
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    m->cbIDnabywcy->setChecked(true); // a column first sized after the listing was made
    m->RefreshList(); // a listing made again: from what was kept
    TVqxGrid &sg = *m->sg;
    for (int col : {1, 4, 5, 6, 7, 8}) // sort keys and the buyers' order kept
        sg.SortByColumn(col, true);
    const auto quietly = [](tVqxObject &o, const std::function<void()> &change) {
        o.SuppressChanged = 1;
        change();
        o.SuppressChanged = 0;
    };
    TDane *givenOut = nullptr;
    std::unique_ptr<TVqxPersistent> setAside;
    const bool mp = Opcje().FakturyMP;
    struct TRoad {
        const char *What;
        std::function<void()> Change;
    };
    const TRoad roads[] = {
        {"a line's price, not told",
         [&] { quietly(*docs[5]->Line(0), [&] { docs[5]->Line(0)->SetPrice(Zl("123456,78")); }); }},
        {"a payment added",
         [&] { docs[6]->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("2"), Today(), true, false, false).release()); }},
        {"a document set aside while a new name sorted first", [&] {
             setAside = InvoicesList()->Remove(docs[12]);
             TDane buyer;
             buyer.Firma = buyer.Nazwa = QStringLiteral(u"Aaa pierwszy");
             docs[13]->DaneKontrahenta = buyer;
         }},
        {"the document set aside back (its buyer ranked before the names moved)",
         [&] { InvoicesList()->AddRaw(setAside.release()); }},
        {"a buyer's record given out (renamed after this listing)",
         [&] { givenOut = &docs[7]->DaneKontrahenta.Edit(); }},
        {"the buyer renamed through it, unnoticed",
         [&] { givenOut->Firma = givenOut->Nazwa = QStringLiteral(u"Przedsiębiorstwo Wielobranżowe %1").arg(QString(60, u'W')); }},
        {"a buyer given", [&] {
             TDane buyer;
             buyer.Firma = buyer.Nazwa = QString(90, u'M');
             docs[8]->DaneKontrahenta = buyer;
         }},
        {"two buyers named by numbers (compared by their values)", [&] {
             TDane buyer;
             buyer.Firma = buyer.Nazwa = QStringLiteral("700");
             docs[10]->DaneKontrahenta = buyer;
             buyer.Firma = buyer.Nazwa = QStringLiteral("80");
             docs[11]->DaneKontrahenta = buyer;
         }},
        {"the kind names' option", [&] { Opcje().FakturyMP = !mp; }},
        {"a document deleted", [&] { RetireObject(InvoicesList()->Remove(docs[9])); }},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.What);
        road.Change();
        m->RefreshList();
        TVqxGrid all;
        WriteAllAtOnce(*m, all);
        ExpectFooterAndWidthsOf(sg, all);
        // A list made anew keeps the order the user chose by a title.
        if (sg.SortColumn() >= 0)
            all.SortByColumn(sg.SortColumn(), sg.SortAscending());
        for (int row = 1; row < sg.RowCount() - 1; row += 97)
            for (int col = 1; col < sg.ColCount(); ++col)
                ASSERT_EQ(sg.Cell(row, col), all.Cell(row, col)) << row << " " << col;
        // The keys and the buyers' order kept from the sorts before serve
        // these: the number, the buyer, the dates, the gross amount.
        for (int col : {1, 4, 5, 6, 7, 8}) {
            sg.SortByColumn(col, true);
            all.SortByColumn(col, true);
            for (int row = 1; row < sg.RowCount() - 1; ++row)
                ASSERT_EQ(sg.RowObject(row), all.RowObject(row)) << "sorted by column " << col << ", row " << row;
        }
    }
    Opcje().FakturyMP = mp;
}

TEST_F(InvoicesGridRows, WhatTheFirstSortsNeedIsMadeWhileTheListIsLookedAt)
{
    std::vector<TFaktura *> docs;
    const auto add = [&docs](int i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        d->SetIssueDate(Today() - i % 10);
        TDane buyer;
        if (i % 3) {
            buyer.Firma = buyer.Nazwa = QStringLiteral(u"Łódzka Spółdzielnia %1 & syn").arg(i % 700);
        } else {
            buyer.Nazwisko = QStringLiteral(u"Żak-Ćwik %1").arg(i);
            buyer.Imie = QStringLiteral(u"Ewa");
        }
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", "10", 22);
        InvoicesList()->AddRaw(d);
        docs.push_back(d);
    };
    for (int i = 0; i < 2500; ++i)
        add(i);
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    const auto waitUntilPlaced = [&] {
        const TBuyerNameOrder &order = TBuyerNameOrder::Instance();
        const auto placed = [&] {
            return std::all_of(docs.begin(), docs.end(),
                               [&](const TFaktura *d) { return order.RankOf(d->DaneKontrahenta) >= 0; });
        };
        WaitInEventLoop(placed);
        return placed();
    };
    // The buyer, then the columns whose keys were made in slices meanwhile
    // (the number, the amounts, the dates).
    const auto sortedAsWrittenAtOnce = [&] {
        TVqxGrid &sg = *m->sg;
        TVqxGrid all;
        WriteAllAtOnce(*m, all);
        for (const int col : {4, 1, 8, 5, 6, 7}) {
            sg.SortByColumn(col, true);
            all.SortByColumn(col, true);
            for (int row = 1; row < sg.RowCount() - 1; ++row)
                if (sg.RowObject(row) != all.RowObject(row))
                    return col * 100000 + row;
        }
        return 0;
    };
    // Placed with nothing clicked, then a sort reads them in that order.
    EXPECT_TRUE(waitUntilPlaced());
    EXPECT_EQ(sortedAsWrittenAtOnce(), 0);
    // A new name, first in the order, with the others placed before.
    add(5000);
    TDane first;
    first.Firma = first.Nazwa = QStringLiteral(u"Aaa pierwszy");
    docs.back()->DaneKontrahenta = first;
    m->RefreshList();
    EXPECT_TRUE(waitUntilPlaced());
    EXPECT_EQ(sortedAsWrittenAtOnce(), 0);

    // The buyers taken one a slice; every buyer renamed while they are
    // taken and the listing made anew: the new listing's buyers are placed.
    struct TSmallSlices {
        TSmallSlices() { TeModulFaktury::LimitBuyersGatheredInSlice(1); }
        ~TSmallSlices() { TeModulFaktury::LimitBuyersGatheredInSlice(0); }
    } small;
    m->RefreshList();
    // An event at a time: a wait of some milliseconds would take them all.
    QElapsedTimer waited;
    waited.start();
    while (m->BuyersGatheredForSorts() <= 0 && waited.elapsed() < 120000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_GT(m->BuyersGatheredForSorts(), 0);
    ASSERT_LT(m->BuyersGatheredForSorts(), qsizetype(docs.size()));
    for (size_t i = 0; i < docs.size(); ++i) {
        TDane renamed;
        renamed.Firma = renamed.Nazwa = QStringLiteral(u"Źródło %1").arg(i % 900);
        docs[i]->DaneKontrahenta = std::move(renamed);
    }
    m->RefreshList();
    EXPECT_TRUE(waitUntilPlaced());
    EXPECT_EQ(sortedAsWrittenAtOnce(), 0);
}

// A sort by buyer is the Polish order of the buyers' names (a letter with a
// diacritic after its plain letter, lower case before upper, digits before
// letters and compared one by one, no name first, equal names in the order
// they had) by every road the order is found: the first sort, one after the
// file was read anew (new records, names placed before), one after a buyer
// was given another name and one after a name was changed through a record
// given out.
TEST_F(InvoicesGridRows, BuyersSortInPolishOrderByEveryRoadTheirPlacesAreFound)
{
    const auto listOf = [](std::initializer_list<const char16_t *> texts) {
        QStringList list;
        for (const char16_t *text : texts)
            list << QString::fromUtf16(text);
        return list;
    };
    // Given in this scrambled order; the unnamed buyer has an address only.
    const QStringList names = listOf({u"Żuk", u"sól", u"Łąka", u"Ab", u"9 Sklep", u"Zet", u"śruba", u"laka", u"",
                                      u"Zakład 2", u"ab", u"Śruba", u"Łąka", u"Lama", u"zakład 2", u"Ąb", u"10 Sklep",
                                      u"Źródło", u"Laka", u"sruba", u"łąka", u"Szewc", u"Zakład 10"});
    QStringList expected = listOf({u"", u"10 Sklep", u"9 Sklep", u"ab", u"Ab", u"Ąb", u"laka", u"Laka", u"Lama",
                                   u"łąka", u"Łąka", u"Łąka", u"sól", u"sruba", u"Szewc", u"śruba", u"Śruba",
                                   u"Zakład 10", u"zakład 2", u"Zakład 2", u"Zet", u"Źródło", u"Żuk"});
    for (int i = 0; i < names.size(); ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        d->SetIssueDate(Today());
        TDane buyer;
        buyer.Firma = buyer.Nazwa = names[i];
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i);
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", "10", 22);
        InvoicesList()->AddRaw(d);
    }
    const auto sortedNames = [](TeModulFaktury &m, bool ascending) {
        TVqxGrid &sg = *m.sg;
        sg.SortByColumn(4, ascending);
        QStringList shown;
        for (int row = 1; row < sg.RowCount() - 1; ++row)
            shown << AsFaktura(sg.RowObject(row))->DaneKontrahenta->Firma;
        return shown;
    };
    // The numbers of the two documents of one name, in the grid's order.
    const auto twoOfOneName = [](TeModulFaktury &m) {
        TVqxGrid &sg = *m.sg;
        QStringList numbers;
        for (int row = 1; row < sg.RowCount() - 1; ++row)
            if (AsFaktura(sg.RowObject(row))->DaneKontrahenta->Firma == QStringView(u"Łąka"))
                numbers << AsFaktura(sg.RowObject(row))->Number();
        return numbers;
    };
    QStringList descending = expected;
    std::reverse(descending.begin(), descending.end());
    {
        SCOPED_TRACE("the first sort");
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        const QStringList listed = twoOfOneName(*m);
        EXPECT_EQ(sortedNames(*m, true), expected);
        EXPECT_EQ(twoOfOneName(*m), listed);
        EXPECT_EQ(sortedNames(*m, false), descending);
        CloseEmbeddedForm(host.get());
    }
    ASSERT_TRUE(InvoicesList()->Save());
    InvoicesList()->Unload();
    FreeRetiredObjects();
    auto *m = Open<TeModulFaktury>(212); // it reads the file
    ASSERT_NE(m, nullptr);
    WaitInEventLoop([&] { return m->sg->RowCount() - 2 >= names.size(); });
    ASSERT_EQ(m->sg->RowCount() - 2, names.size());
    {
        SCOPED_TRACE("the file read anew");
        const QStringList listed = twoOfOneName(*m);
        EXPECT_EQ(sortedNames(*m, true), expected);
        EXPECT_EQ(twoOfOneName(*m), listed);
    }
    const auto documentOf = [](const QString &name) {
        for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
            if (TCustomFaktura *d = AsFaktura(InvoicesList()->RawItem(i)); d->DaneKontrahenta->Firma == name)
                return d;
        return static_cast<TCustomFaktura *>(nullptr);
    };
    {
        SCOPED_TRACE("a buyer given another name");
        TCustomFaktura *zet = documentOf(QStringLiteral(u"Zet"));
        ASSERT_NE(zet, nullptr);
        TDane buyer = zet->DaneKontrahenta;
        buyer.Firma = buyer.Nazwa = QStringLiteral(u"Ćma");
        zet->DaneKontrahenta = buyer;
        m->RefreshList();
        expected.removeOne(QStringLiteral(u"Zet"));
        expected.insert(expected.indexOf(QStringLiteral(u"Ąb")) + 1, QStringLiteral(u"Ćma"));
        EXPECT_EQ(sortedNames(*m, true), expected);
    }
    {
        SCOPED_TRACE("a name changed through a record given out");
        TCustomFaktura *lama = documentOf(QStringLiteral(u"Lama"));
        ASSERT_NE(lama, nullptr);
        TDane &given = lama->DaneKontrahenta.Edit();
        given.Firma = given.Nazwa = QStringLiteral(u"Aaa");
        m->RefreshList();
        expected.removeOne(QStringLiteral(u"Lama"));
        expected.insert(expected.indexOf(QStringLiteral(u"ab")), QStringLiteral(u"Aaa"));
        EXPECT_EQ(sortedNames(*m, true), expected);
    }
}

// In a program started afresh, the buyers' names of the invoices file the
// start page read are collated on a thread of their own before any module
// asks (no names are placed yet):
// the first sort by buyer finds every buyer placed, and is the Polish order
// of their names, equal names in the order they had.
TEST_F(InvoicesGridRows, BuyersOfAFileJustReadAreCollatedAheadInPolishOrder)
{
    if (RanInAFreshCopy(TBuyerNameOrder::Instance().Ranks() == 0 && !TBuyerNameOrder::Instance().AheadPending()))
        return;
    const QStringList names{u"Żuk"_qs,   u"Łąka"_qs,  u"„Ab” s.c."_qs, u"Zet"_qs,   u"śruba"_qs,
                            u"laka"_qs,  u"Łąka"_qs,  u"Lama"_qs,      u"Ąb"_qs,    u"Ab"_qs,
                            u"Szewc"_qs, u"Łąka"_qs,  u"Źródło"_qs,    u"łąka"_qs,  u"Zakład 10"_qs,
                            u"ab"_qs,    u"Śruba"_qs, u"Zakład 9"_qs};
    const QStringList expected{u"„Ab” s.c."_qs, u"ab"_qs,     u"Ab"_qs,       u"Ąb"_qs,    u"laka"_qs,
                               u"Lama"_qs,      u"łąka"_qs,   u"Łąka"_qs,     u"Łąka"_qs,  u"Łąka"_qs,
                               u"Szewc"_qs,     u"śruba"_qs,  u"Śruba"_qs,    u"Zakład 10"_qs, u"Zakład 9"_qs,
                               u"Zet"_qs,       u"Źródło"_qs, u"Żuk"_qs};
    for (int i = 0; i < names.size(); ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        d->SetIssueDate(Today());
        TDane buyer;
        buyer.Firma = buyer.Nazwa = names[i];
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", "10", 22);
        InvoicesList()->AddRaw(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    InvoicesList()->Unload();
    FreeRetiredObjects();
    // The start page's read, in slices.
    ASSERT_TRUE(InvoicesList()->StartSlicedLoad());
    while (!InvoicesList()->ContinueSlicedLoad(0)) {
    }
    ASSERT_EQ(InvoicesList()->RawCount(), names.size());
    const TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    const auto placed = [&] {
        for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
            if (order.RankOf(AsFaktura(InvoicesList()->RawItem(i))->DaneKontrahenta) < 0)
                return false;
        return true;
    };
    WaitInEventLoop(placed);
    ASSERT_TRUE(placed()) << "the buyers were not placed before the module was opened";

    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    // The names shown, and the numbers of the three documents of one name.
    const auto rows = [&sg](QStringList &shown) {
        QStringList numbers;
        for (int row = 1; row < sg.RowCount() - 1; ++row) {
            const TCustomFaktura *d = AsFaktura(sg.RowObject(row));
            shown << d->DaneKontrahenta->Firma;
            if (d->DaneKontrahenta->Firma == QStringView(u"Łąka"))
                numbers << d->Number();
        }
        return numbers;
    };
    QStringList listed, shown;
    const QStringList numbersListed = rows(listed);
    sg.SortByColumn(4, true);
    EXPECT_EQ(rows(shown), numbersListed);
    EXPECT_EQ(shown, expected);
}

// The buyer's title clicked in a program started afresh while the buyers'
// names are still being collated on their own thread (held here until the
// test lets them go): the click waits for them a slice at a time with the
// window answering and the rows as they were, never for the whole at once,
// and then shows the rows in the same order as a sort of the whole.
TEST_F(InvoicesGridRows, ABuyerSortClickedBeforeTheNamesAreCollatedWaitsWithTheWindowAnswering)
{
    if (RanInAFreshCopy(TBuyerNameOrder::Instance().Ranks() == 0 && !TBuyerNameOrder::Instance().AheadPending()))
        return;
    const QStringList names{u"Żuk"_qs, u"Łąka"_qs, u"Zet"_qs,  u"śruba"_qs, u"Łąka"_qs, u"Lama"_qs,
                            u"Ąb"_qs,  u"Ab"_qs,   u"Szewc"_qs, u"Łąka"_qs, u"ab"_qs,   u"Śruba"_qs};
    const QStringList expected{u"ab"_qs,    u"Ab"_qs,    u"Ąb"_qs,    u"Lama"_qs, u"Łąka"_qs, u"Łąka"_qs,
                               u"Łąka"_qs,  u"Szewc"_qs, u"śruba"_qs, u"Śruba"_qs, u"Zet"_qs,  u"Żuk"_qs};
    for (int i = 0; i < names.size(); ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i + 1));
        d->SetIssueDate(Today());
        TDane buyer;
        buyer.Firma = buyer.Nazwa = names[i];
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", "10", 22);
        InvoicesList()->AddRaw(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    InvoicesList()->Unload();
    FreeRetiredObjects();
    TBuyerNameOrder &order = TBuyerNameOrder::Instance();
    TBuyerNameOrder::HoldAheadForTests(true);
    struct TLetGo {
        ~TLetGo() { TBuyerNameOrder::HoldAheadForTests(false); }
    } letGo;
    // The start page's read, in slices: its buyers are collated ahead.
    ASSERT_TRUE(InvoicesList()->StartSlicedLoad());
    while (!InvoicesList()->ContinueSlicedLoad(0)) {
    }
    WaitInEventLoop([&order] { return order.AheadPending(); }); // begun from the event loop
    ASSERT_TRUE(order.AheadPending()) << "nothing collated ahead";
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    WaitInEventLoop([m] { return !m->ListingInSteps(); });
    const auto rows = [&sg](QStringList &shown) {
        QStringList numbers;
        for (int row = 1; row < sg.RowCount() - 1; ++row) {
            const TCustomFaktura *d = AsFaktura(sg.RowObject(row));
            shown << d->DaneKontrahenta->Firma;
            if (d->DaneKontrahenta->Firma == QStringView(u"Łąka"))
                numbers << d->Number();
        }
        return numbers;
    };
    QStringList listed;
    const QStringList numbersListed = rows(listed);
    ASSERT_TRUE(order.AheadPending()) << "the names were taken in before the click";
    const int waitsWhole = TBuyerNameOrder::AheadWaitsWhole();
    // What the window answers while the click waits: the names still held,
    // the rows as listed, the wait under way; then the names are let go.
    bool answeredDuringTheWait = false;
    QTimer::singleShot(0, m, [&] {
        QStringList during;
        rows(during);
        answeredDuringTheWait =
            StepWorkRunning() && order.AheadPending() && sg.SortColumn() != 4 && during == listed;
        TBuyerNameOrder::HoldAheadForTests(false);
    });
    Q_EMIT sg.horizontalHeader()->sectionClicked(4);
    EXPECT_TRUE(answeredDuringTheWait) << "the window did not answer while the click waited";
    EXPECT_EQ(TBuyerNameOrder::AheadWaitsWhole(), waitsWhole) << "the click waited for the whole collation at once";
    EXPECT_FALSE(order.AheadPending());
    EXPECT_EQ(sg.SortColumn(), 4);
    QStringList shown;
    EXPECT_EQ(rows(shown), numbersListed);
    EXPECT_EQ(shown, expected);
}

// Opened while the start page still reads the invoices file in slices, the
// module shows what is read so far at once, its count and sums marked as
// counting, goes on with the read itself, keeps the user's sort and filter on
// the rows as they come, and ends with the listing of the whole list.
TEST_F(InvoicesGridRows, OpenedWhileTheFileIsReadShowsWhatIsReadAndAddsTheRest)
{
    const int count = 3000;
    SaveReadFixture(count);
    ASSERT_TRUE(StartPageBeginsTheRead());
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const auto rows = [&sg] { return sg.RowCount() - 2; };
    const auto footer = [&sg](int col) { return Plain(sg.Cell(sg.RowCount() - 1, col)); };
    // The first screen: a part of the documents, the read still under way.
    EXPECT_TRUE(InvoicesList()->NotLoaded());
    EXPECT_TRUE(InvoicesList()->SlicedLoadPending());
    EXPECT_GE(rows(), 100);
    EXPECT_LT(rows(), count);
    EXPECT_EQ(footer(0), QString::number(rows()) + QStringLiteral(u"…"));
    for (int col : {6, 8, 9})
        EXPECT_EQ(footer(col), QStringLiteral(u"liczę…")) << col;
    // Sorted by number (descending) and filtered by a buyer while the rows come.
    sg.SortByColumn(1, false);
    stdClickSort(&sg);
    m->eNabywca->setText(QStringLiteral(u"Nabywca 7"));
    Q_EMIT m->eNabywca->returnPressed();
    const auto inOrder = [&sg] {
        for (int row = 2; row < sg.RowCount() - 1; ++row)
            if (Plain(sg.Cell(row - 1, 1)) < Plain(sg.Cell(row, 1)))
                return false;
        return true;
    };
    const auto ofTheBuyer = [&sg] {
        for (int row = 1; row < sg.RowCount() - 1; ++row)
            if (!HtmlToText(sg.Cell(row, 4)).startsWith(QStringLiteral(u"Nabywca 7")))
                return false;
        return true;
    };
    EXPECT_TRUE(inOrder());
    EXPECT_TRUE(ofTheBuyer());
    // More read meanwhile comes with the next listing, sorted and filtered.
    const int before = rows();
    for (int slice = 0; slice < 20; ++slice)
        InvoicesList()->ContinueSlicedLoad(0);
    m->RefreshList();
    EXPECT_GT(rows(), before);
    EXPECT_TRUE(inOrder());
    EXPECT_TRUE(ofTheBuyer());
    EXPECT_EQ(footer(8), QStringLiteral(u"liczę…"));
    // The module reads the rest itself.
    WaitInEventLoop([] { return !InvoicesList()->NotLoaded(); });
    ASSERT_FALSE(InvoicesList()->NotLoaded());
    QApplication::processEvents();
    // One buyer of 40 ("Nabywca 70" and on are not there): 75 documents,
    // listed as the whole list lists them.
    EXPECT_EQ(rows(), count / 40);
    EXPECT_TRUE(inOrder());
    EXPECT_TRUE(ofTheBuyer());
    EXPECT_EQ(InvoicesList()->RawCount(), count);
    EXPECT_EQ(footer(0), QString::number(count / 40));
    TVqxGrid all;
    WriteAllAtOnce(*m, all);
    all.SortByColumn(1, false);
    ExpectFooterAndWidthsOf(sg, all);
}

// A listing of a list read whole is made in steps: the newest documents at
// once, the older ones added under them, the footer counting until the last
// step. So is the opening's, a filter's, a period's, a refresh's (after a commit), each
// listing of what is read while a read is still under way and the one at its
// end: the rows the view keeps (the picked one, and while and once a read
// ends the rows on the screen) are there at once, where they were, and
// however the listing comes to its end (its steps, a title clicked, a
// batch's collection, the end of the read) every document passing the
// filters is listed, sorted and summed as a listing made whole.
TEST_F(InvoicesGridRows, OpenedOnAListReadWholeAddsTheOlderRowsInSteps)
{
    const int count = 3000;
    SaveReadFixture(count);
    for (int i = 0; i < count; i += 7)
        AsFaktura(InvoicesList()->RawItem(i))
            ->Wplaty()
            .AddRaw(NewWplata(QStringLiteral("w"), Zl("5"), Today(), true, false, false).release());
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    enum TListing { Opening, Filter, Period, Refresh, EndOfRead, WhileRead };
    enum TEnding { Steps, TitleClicked, BatchCollection, ReadEnds };
    const struct {
        const char *Name;
        TListing Listing;
        TEnding Ending;
    } cases[] = {{"the opening's, its steps", Opening, Steps},
                 {"the opening's, a title clicked", Opening, TitleClicked},
                 {"the opening's, a batch's collection", Opening, BatchCollection},
                 {"a filter's", Filter, Steps},
                 {"a period's", Period, Steps},
                 {"a refresh after a commit", Refresh, Steps},
                 {"the end of a read under way", EndOfRead, Steps},
                 {"while the read is still under way", WhileRead, ReadEnds}};
    // The filter: numbers FV/1000/2007 to FV/1999/2007, none among the newest.
    const QString numberFilter = QStringLiteral("/1");
    const auto passes = [&](int i) { return ReadFixtureNumber(i).contains(numberFilter); };
    // The period: this week (Monday 11 to Sunday 17 June 2007), the documents
    // issued up to three days ago.
    const auto inPeriod = [](int i) { return i % 10 <= 3; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Listing == EndOfRead || c.Listing == WhileRead) {
            // Opened while the start page still reads the file.
            CloseEmbeddedForm(host.get());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(StartPageBeginsTheRead());
        }
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        const auto rows = [&sg] { return sg.RowCount() - 2; };
        const auto footer = [&sg](int col) { return Plain(sg.Cell(sg.RowCount() - 1, col)); };
        const auto counting = [&] {
            EXPECT_EQ(footer(0), QString::number(rows()) + QStringLiteral(u"…"));
            for (int col : {6, 8, 9})
                EXPECT_EQ(footer(col), QStringLiteral(u"liczę…")) << col;
        };
        tVqxObject *picked = nullptr;
        tVqxObject *topObject = nullptr;
        int top = -1;
        switch (c.Listing) {
        case Opening:
            // The first screen: the newest documents, the rest to come.
            ASSERT_TRUE(m->ListingInSteps());
            EXPECT_EQ(rows(), 300);
            EXPECT_EQ(sg.RowObject(1), InvoicesList()->RawItem(count - 1));
            counting();
            sg.SelectRow(5);
            break;
        case Filter:
        case Period:
        case Refresh:
            // A document deep in the list picked, then the list listed anew.
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
            sg.SelectRow(count - 1500);
            sg.Click();
            ASSERT_EQ(m->SelectedFaktura(), InvoicesList()->RawItem(1500));
            picked = GridSelectedObject(&sg);
            if (c.Listing == Filter || c.Listing == Period) {
                if (c.Listing == Filter) {
                    m->eNumer->setText(numberFilter);
                    Q_EMIT m->eNumer->returnPressed();
                } else {
                    // The kind box's "tydzień" chosen: a period that keeps it.
                    ASSERT_TRUE(inPeriod(1500));
                    m->belka->SelectWeek();
                    m->belka->Change();
                }
                // The way down to the picked row is taken in steps (several
                // runs of entries), the last listing shown meanwhile, as it was.
                ASSERT_TRUE(m->ListingInSteps());
                EXPECT_EQ(rows(), count);
                EXPECT_EQ(GridSelectedObject(&sg), picked);
                // One turn of the event loop at a time: the listing is
                // looked at as soon as it is shown, its later steps to come.
                for (int turn = 0; turn < 1000000 && rows() == count; ++turn)
                    QApplication::processEvents();
            } else {
                m->RefreshList();
            }
            ASSERT_TRUE(m->ListingInSteps());
            EXPECT_LT(rows(), c.Listing == Refresh ? count : 1000);
            counting();
            EXPECT_EQ(GridSelectedObject(&sg), picked);
            break;
        case EndOfRead: {
            // Read so far: more than half of the file, listed.
            for (int slice = 0; slice < 1000 && rows() < count / 2 && InvoicesList()->NotLoaded(); ++slice) {
                InvoicesList()->ContinueSlicedLoad(0);
                m->ListMoreRead();
                m->CompleteListing();
            }
            ASSERT_TRUE(InvoicesList()->NotLoaded());
            // Some rows down, one of them picked, then the view moved far
            // below the picked row.
            sg.verticalScrollBar()->setValue(5);
            sg.SelectRow(sg.rowAt(0) + 3);
            sg.Click();
            picked = GridSelectedObject(&sg);
            static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(sg.Row() + 400, 0),
                                                          QAbstractItemView::PositionAtTop);
            top = sg.rowAt(0);
            ASSERT_EQ(top, sg.Row() + 400);
            topObject = sg.RowObject(top);
            const int pickedY = sg.rowViewportPosition(sg.Row());
            // A command ends the read: the listing of the whole list begins,
            // the same rows on the screen, the picked one picked.
            EXPECT_EQ(m->SelectedFaktura(), picked);
            ASSERT_FALSE(InvoicesList()->NotLoaded());
            ASSERT_TRUE(m->ListingInSteps());
            EXPECT_LT(rows(), count);
            counting();
            top = sg.rowAt(0);
            EXPECT_EQ(sg.RowObject(top), topObject);
            EXPECT_EQ(GridSelectedObject(&sg), picked);
            EXPECT_EQ(sg.rowViewportPosition(sg.Row()), pickedY);
            break;
        }
        case WhileRead: {
            // A third of the file read and listed, some rows down, one
            // picked, the view moved below it.
            for (int slice = 0; slice < 1000 && rows() < count / 3 && InvoicesList()->NotLoaded(); ++slice) {
                InvoicesList()->ContinueSlicedLoad(0);
                m->ListMoreRead();
                m->CompleteListing();
            }
            sg.verticalScrollBar()->setValue(5);
            sg.SelectRow(sg.rowAt(0) + 3);
            sg.Click();
            picked = GridSelectedObject(&sg);
            static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(sg.Row() + 200, 0),
                                                          QAbstractItemView::PositionAtTop);
            topObject = sg.RowObject(sg.rowAt(0));
            const int pickedY = sg.rowViewportPosition(sg.Row());
            // More read: listed again, the read still under way, the rows
            // kept at once and the rest to come.
            const int listed = rows();
            std::vector<TVqxPersistent *> read;
            for (int slice = 0; slice < 1000 && int(read.size()) < count / 2 && InvoicesList()->NotLoaded(); ++slice) {
                InvoicesList()->ContinueSlicedLoad(0);
                InvoicesList()->SlicedReadSoFar(read, qsizetype(read.size()));
            }
            ASSERT_GT(int(read.size()), listed + 300);
            const auto viewKept = [&] {
                EXPECT_EQ(sg.RowObject(sg.rowAt(0)), topObject);
                EXPECT_EQ(GridSelectedObject(&sg), picked);
                EXPECT_EQ(sg.rowViewportPosition(sg.Row()), pickedY);
            };
            // The rows kept lie more than a run of entries down the new
            // listing: its first step looks at one run, the grid showing
            // the last listing (as it was, counting) until the way down to
            // them is taken.
            const std::vector<tVqxObject *> before = ObjectsOnGridScreen(sg);
            tVqxObject *newestListed = sg.RowObject(1);
            ASSERT_NE(newestListed, read.back()->AsObject());
            m->ListMoreRead();
            ASSERT_TRUE(InvoicesList()->NotLoaded());
            ASSERT_TRUE(m->ListingInSteps());
            EXPECT_EQ(rows(), listed);
            EXPECT_EQ(sg.RowObject(1), newestListed);
            EXPECT_EQ(ObjectsOnGridScreen(sg), before);
            counting();
            viewKept();
            // Its steps list everything read so far, newest first, the view
            // where it was, the footer counting on (the way down to the
            // rows kept taken first).
            m->CompleteListing();
            EXPECT_FALSE(m->ListingInSteps());
            ASSERT_EQ(rows(), int(read.size()));
            for (int row = 1; row <= rows(); ++row)
                ASSERT_EQ(sg.RowObject(row), read[read.size() - size_t(row)]) << row;
            counting();
            viewKept();
            break;
        }
        }
        if (!picked)
            picked = sg.RowObject(5);
        if (top < 0)
            top = sg.rowAt(0);
        const int pickedRow = sg.currentIndex().row();
        switch (c.Ending) {
        case Steps: {
            // Each step sums the rows listed, then looks at one run of 300
            // entries (whatever the machine's speed): the steps, taken one
            // turn of the event loop at a time, run until the listing says
            // it is whole, each adding at most the rows its run found, the
            // footer counting until the last.
            const int first = m->ListingSteps();
            const int start = rows();
            const int cap = InvoicesList()->RawCount() / 300 + 2;
            int before = start;
            while (m->ListingInSteps() && m->ListingSteps() - first <= cap) {
                const int taken = m->ListingSteps();
                for (int turn = 0; turn < 1000000 && m->ListingInSteps() && m->ListingSteps() == taken; ++turn)
                    QApplication::processEvents();
                ASSERT_GT(m->ListingSteps(), taken) << "no step was taken";
                EXPECT_GE(rows(), before);
                EXPECT_LE(rows(), before + 300 * (m->ListingSteps() - taken));
                before = rows();
                if (m->ListingInSteps())
                    counting();
            }
            EXPECT_FALSE(m->ListingInSteps());
            EXPECT_GT(rows(), start);
            // Several steps: the runs of entries left after the first.
            EXPECT_GE(m->ListingSteps() - first, 2);
            break;
        }
        case TitleClicked:
            // The rows shown stay while the steps find the rest, the footer
            // counting; the listing is shown whole and sorted at the last.
            Q_EMIT sg.horizontalHeader()->sectionClicked(1);
            EXPECT_TRUE(m->ListingInSteps());
            EXPECT_EQ(footer(8), QStringLiteral(u"liczę…"));
            EXPECT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
            EXPECT_EQ(sg.SortColumn(), 1);
            break;
        case BatchCollection:
            m->CollectFilteredDocuments();
            EXPECT_EQ(m->ListedDocuments().size(), count);
            break;
        case ReadEnds:
            // The module reads the rest itself and lists the whole list.
            EXPECT_TRUE(
                WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
            break;
        }
        EXPECT_FALSE(m->ListingInSteps());
        std::vector<tVqxObject *> expected;
        for (int i = count - 1; i >= 0; --i)
            if (c.Listing == Filter ? passes(i) : c.Listing != Period || inPeriod(i))
                expected.push_back(AsFaktura(InvoicesList()->RawItem(i)));
        ASSERT_EQ(rows(), int(expected.size()));
        TVqxGrid all;
        WriteAllAtOnce(*m, all);
        if (c.Ending == TitleClicked) {
            all.SortByColumn(1, true);
            EXPECT_EQ(Plain(sg.Cell(1, 1)).left(12), ReadFixtureNumber(0));
        } else {
            // Newest first, the rows that were on the screen still there.
            for (int row = 1; row <= rows(); ++row)
                ASSERT_EQ(sg.RowObject(row), expected[size_t(row - 1)]) << row;
            EXPECT_EQ(GridSelectedObject(&sg), picked);
            if (topObject && c.Listing == WhileRead) {
                // The documents read since came in above the view.
                EXPECT_EQ(sg.RowObject(sg.rowAt(0)), topObject);
            } else {
                EXPECT_EQ(sg.currentIndex().row(), pickedRow);
                EXPECT_EQ(sg.rowAt(0), top);
            }
        }
        for (int row = 1; row <= rows(); ++row)
            ASSERT_EQ(sg.RowObject(row), all.RowObject(row)) << row;
        EXPECT_EQ(footer(0), QString::number(expected.size()));
        ExpectFooterAndWidthsOf(sg, all);
    }
}

// A title clicked with a row picked deep in the list: the listing is shown
// sorted with that document still picked, highlighted and in view, whether
// the listing was whole or still made in steps.
TEST_F(InvoicesGridRows, ASortKeepsThePickedRowPickedAndInView)
{
    const int count = 3000;
    SaveReadFixture(count);
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "listing whole" : "listing in steps");
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        m->resize(900, 600);
        TVqxGrid &sg = *m->sg;
        if (whole)
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        else
            ASSERT_TRUE(m->ListingInSteps());
        const int row = whole ? sg.Model().LastBodyRow() - 100 : sg.Model().FirstBodyRow() + 250;
        sg.SelectRow(row);
        sg.Click();
        tVqxObject *picked = GridSelectedObject(&sg);
        ASSERT_NE(picked, nullptr);
        Q_EMIT sg.horizontalHeader()->sectionClicked(4);
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        QApplication::processEvents();
        ASSERT_EQ(sg.SortColumn(), 4);
        EXPECT_EQ(GridSelectedObject(&sg), picked);
        EXPECT_EQ(sg.RowObject(sg.currentIndex().row()), picked);
        EXPECT_TRUE(sg.selectionModel()->isRowSelected(sg.currentIndex().row(), {}));
        const int at = sg.currentIndex().row();
        EXPECT_GE(at, sg.rowAt(0));
        EXPECT_LE(at, sg.rowAt(sg.viewport()->height() - 1));
        EXPECT_EQ(m->SelectedFaktura(), picked);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Posortuj faktury wg numeru" gives the list's entries, the same documents,
// a new order: the document picked deep in the list stays picked, the list's
// current one and in view after it, whether the grid shows the list's order
// or a title's ("Lp", "Nabywca") the user sorted by before.
TEST_F(InvoicesGridRows, SortingTheListByNumberKeepsThePickedDocumentPickedAndInView)
{
    const int count = 3000;
    // Numbered out of order, all of one day: the sort orders them by number.
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(ReadFixtureNumber(i * 7 % count));
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40);
        AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
        InvoicesList()->AddRaw(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    std::vector<TVqxPersistent *> shuffled;
    for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
        shuffled.push_back(InvoicesList()->RawItem(i));
    struct TSmallSteps {
        TSmallSteps()
        {
            TeModulFaktury::LimitListingStep(300);
            UseSmallestStepWorkSlices(true);
        }
        ~TSmallSteps()
        {
            TeModulFaktury::LimitListingStep(0);
            UseSmallestStepWorkSlices(false);
        }
    } smallSteps;
    for (const int column : {-1, 0, 4}) {
        SCOPED_TRACE(column < 0 ? "the list's order" : column == 0 ? "sorted by Lp" : "sorted by Nabywca");
        // The file's order again.
        InvoicesList()->ClearQuiet();
        for (TVqxPersistent *d : shuffled)
            InvoicesList()->AddRaw(d);
        ASSERT_TRUE(InvoicesList()->Save());
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        m->resize(900, 600);
        TVqxGrid &sg = *m->sg;
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        if (column >= 0) {
            Q_EMIT sg.horizontalHeader()->sectionClicked(column);
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
            ASSERT_EQ(sg.SortColumn(), column);
        }
        sg.SelectRow(sg.Model().FirstBodyRow() + 2200);
        sg.Click();
        tVqxObject *picked = GridSelectedObject(&sg);
        ASSERT_NE(picked, nullptr);
        auto *sort = m->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
        ASSERT_NE(sort, nullptr);
        sort->trigger();
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        QApplication::processEvents();
        for (qsizetype i = 0; i < count; i += 499)
            ASSERT_EQ(static_cast<TCustomFaktura *>(InvoicesList()->RawItem(i))->Number(), ReadFixtureNumber(int(i)));
        EXPECT_FALSE(InvoicesList()->IsModified());
        EXPECT_EQ(sg.SortColumn(), column);
        EXPECT_EQ(InvoicesList()->GetCurrent(), picked);
        EXPECT_EQ(GridSelectedObject(&sg), picked);
        ASSERT_TRUE(sg.currentIndex().isValid());
        const int at = sg.currentIndex().row();
        EXPECT_EQ(sg.RowObject(at), picked);
        EXPECT_TRUE(sg.selectionModel()->isRowSelected(at, {}));
        EXPECT_GE(at, sg.rowAt(0));
        EXPECT_LE(at, sg.rowAt(sg.viewport()->height() - 1));
        EXPECT_EQ(m->SelectedFaktura(), picked);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// After a batch command changed the list (the reordering by number, a move
// of the older invoices to the archive) the listing is made again as a
// filter's is: until its first screen is found the grid shows the last
// listing as it was (its rows, its footer, its columns' widths), never an
// empty row, a footer counting a part or columns shrunk to their titles;
// then the new listing, the picked invoice still picked and in view, sorted
// by the title the user sorted by (shown whole, its columns as they were).
TEST_F(InvoicesGridRows, AfterABatchCommandTheGridShowsTheLastListingUntilTheNewOnesFirstScreen)
{
    const int count = 3000;
    // Numbered out of order, issued up to nine days ago.
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(ReadFixtureNumber(i * 7 % count));
        d->SetIssueDate(Today() - i % 10);
        d->DaneKontrahenta.Edit().Firma = QStringLiteral(u"Nabywca %1").arg(i % 40);
        AddLine(*d, "1", QByteArray::number(10 + i % 97).constData(), 22);
        InvoicesList()->AddRaw(d);
    }
    ASSERT_TRUE(InvoicesList()->Save());
    std::vector<TVqxPersistent *> shuffled;
    for (qsizetype i = 0; i < InvoicesList()->RawCount(); ++i)
        shuffled.push_back(InvoicesList()->RawItem(i));
    struct TSmallSteps {
        TSmallSteps()
        {
            TeModulFaktury::LimitListingStep(300);
            UseSmallestStepWorkSlices(true);
        }
        ~TSmallSteps()
        {
            TeModulFaktury::LimitListingStep(0);
            UseSmallestStepWorkSlices(false);
        }
    } smallSteps;
    ShellCommands().MakeBackup.Register([](bool, bool, bool, bool, bool) {});
    const struct {
        const char *Name;
        int Column; // the title sorted by, -1: none
        bool Move;  // the move to the archive (the last case: it empties the list of half)
    } cases[] = {{"reordered, the list's order", -1, false},
                 {"reordered, sorted by Lp", 0, false},
                 {"reordered, sorted by Nabywca", 4, false},
                 {"moved to the archive, sorted by Nabywca", 4, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        InvoicesList()->ClearQuiet();
        for (TVqxPersistent *d : shuffled)
            InvoicesList()->AddRaw(d);
        ASSERT_TRUE(InvoicesList()->Save());
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        m->resize(900, 600);
        TVqxGrid &sg = *m->sg;
        const auto rows = [&sg] { return sg.RowCount() - 2; };
        const auto footer = [&sg](int col) { return Plain(sg.Cell(sg.RowCount() - 1, col)); };
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        if (c.Column >= 0) {
            Q_EMIT sg.horizontalHeader()->sectionClicked(c.Column);
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        }
        // Issued today (it stays in the list), numbered as placed: deep in
        // the list before the reordering and after it.
        tVqxObject *picked = AsFaktura(InvoicesList()->RawItem(500));
        ASSERT_EQ(AsFaktura(picked)->Number(), ReadFixtureNumber(500));
        sg.SelectRow(RowOf(sg, picked));
        sg.Click();
        ASSERT_EQ(GridSelectedObject(&sg), picked);
        ASSERT_GT(sg.Row(), 500);
        // The last listing as the user sees it.
        std::vector<tVqxObject *> lastRows;
        for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row)
            lastRows.push_back(sg.RowObject(row));
        QStringList lastFooter;
        std::vector<int> lastWidths;
        for (int col = 0; col < sg.ColCount(); ++col) {
            lastFooter << footer(col);
            lastWidths.push_back(sg.IsHiddenColumn(col) ? -1 : sg.ColWidth(col));
        }
        ASSERT_EQ(lastFooter.at(0), QString::number(count));
        const auto showsTheLast = [&] {
            if (rows() != int(lastRows.size()))
                return false;
            for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row)
                if (sg.RowObject(row) != lastRows[size_t(row - sg.Model().FirstBodyRow())])
                    return false;
            return true;
        };
        if (c.Move) {
            seam.ExpectInputBox([](const TInputBoxRequest &, TInputBoxResult &result) {
                result.OK = true;
                result.Date = Today() - 5;
            }, QStringLiteral(u"Jakie faktury przenieść?"));
            seam.ExpectMessage(true, QStringLiteral(u"Czy przenieść do archiwum faktury wystawione do "));
            seam.ExpectMessage(true, QStringLiteral(u"przeniosłem do archiwum 1500 faktur"));
        }
        auto *command = m->findChild<QAction *>(
            QLatin1String(c.Move ? "Przeniedoarchiwumfakturystarszeni1" : "Posortujfakturywgnumeru1"));
        ASSERT_NE(command, nullptr);
        command->trigger();
        ASSERT_TRUE(seam.AllAnswered());
        // One turn of the event loop at a time until the listing is whole.
        int lastTurns = 0;
        bool newShown = false;
        for (int turn = 0; turn < 100000 && (turn == 0 || m->ListingInSteps()); ++turn) {
            SCOPED_TRACE(turn);
            ASSERT_GT(rows(), 1);
            if (!newShown && showsTheLast()) {
                ++lastTurns;
                for (int col = 0; col < sg.ColCount(); ++col) {
                    ASSERT_EQ(footer(col), lastFooter.at(col)) << "footer " << col;
                    ASSERT_EQ(sg.IsHiddenColumn(col) ? -1 : sg.ColWidth(col), lastWidths[size_t(col)]) << "column " << col;
                }
            } else {
                newShown = true;
                // Counted as far as it is listed, or whole.
                EXPECT_TRUE(footer(0) == QString::number(rows()) || footer(0) == QString::number(rows()) + QStringLiteral(u"…"))
                    << footer(0).toStdString() << " of " << rows();
                EXPECT_EQ(GridSelectedObject(&sg), picked);
                if (c.Column >= 0) {
                    // Shown whole and sorted, the columns kept at least as wide.
                    ASSERT_EQ(rows(), count - (c.Move ? 1500 : 0));
                    EXPECT_EQ(sg.SortColumn(), c.Column);
                    for (int col = 0; col < sg.ColCount(); ++col)
                        if (lastWidths[size_t(col)] >= 0 && col != 4) {
                            EXPECT_GE(sg.ColWidth(col), lastWidths[size_t(col)]) << "column " << col;
                        }
                }
            }
            QApplication::processEvents();
        }
        ASSERT_FALSE(m->ListingInSteps());
        // The way to the new listing was taken in steps, the last one shown meanwhile.
        EXPECT_GT(lastTurns, 1);
        EXPECT_TRUE(newShown);
        ASSERT_EQ(rows(), count - (c.Move ? 1500 : 0));
        EXPECT_EQ(sg.SortColumn(), c.Column);
        EXPECT_EQ(InvoicesList()->GetCurrent(), picked);
        EXPECT_EQ(GridSelectedObject(&sg), picked);
        const int at = sg.currentIndex().row();
        EXPECT_EQ(sg.RowObject(at), picked);
        EXPECT_GE(at, sg.rowAt(0));
        EXPECT_LE(at, sg.rowAt(sg.viewport()->height() - 1));
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ResetShellCommands();
}

// A filter or a period that leaves the picked document out lists its first
// screen, the newest documents it passes, at once and shows it from the top:
// the listing does not go down to the place of the document it cannot list
// (every document above that place tested in one step), nor does the view
// stay as far down as the new rows reach; the rest comes in steps as in any
// listing, no row picked.
TEST_F(InvoicesGridRows, AFilterOrAPeriodLeavingThePickedDocumentOutListsItsFirstScreenAtOnce)
{
    const int count = 3000;
    SaveReadFixture(count);
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    const struct {
        const char *Name;
        std::function<bool(int)> Passes;
        std::function<void(TeModulFaktury &)> Apply;
    } cases[] = {
        // "Nabywca 1": "Nabywca 1" and "Nabywca 10" to "Nabywca 19".
        {"a filter", [](int i) { return i % 40 == 1 || (i % 40 >= 10 && i % 40 <= 19); },
         [](TeModulFaktury &m) {
             m.eNabywca->setText(QStringLiteral(u"Nabywca 1"));
             Q_EMIT m.eNabywca->returnPressed();
         }},
        // The week before this one (4 to 10 June 2007): documents issued four
        // to nine days ago.
        {"a period", [](int i) { return i % 10 >= 4; },
         [](TeModulFaktury &m) {
             m.belka->SelectWeek();
             m.belka->GoPrevious();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        const auto rows = [&sg] { return sg.RowCount() - 2; };
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        // Picked deep in the list: the 1500th document, of "Nabywca 20",
        // issued today; the filter or the period leaves it out.
        const int pickedAt = 1500;
        sg.SelectRow(count - pickedAt);
        sg.Click();
        ASSERT_EQ(m->SelectedFaktura(), InvoicesList()->RawItem(pickedAt));
        ASSERT_GT(sg.rowAt(0), 1000);
        ASSERT_FALSE(c.Passes(pickedAt));
        std::vector<tVqxObject *> expected;
        for (int i = count - 1; i >= 0; --i)
            if (c.Passes(i))
                expected.push_back(AsFaktura(InvoicesList()->RawItem(i)));
        const int passingAbove = int(std::count_if(expected.begin(), expected.end(), [](tVqxObject *d) {
            return InvoicesList()->IndexOf(d) > pickedAt;
        }));
        c.Apply(*m);
        ASSERT_TRUE(m->ListingInSteps());
        // One run of 300 entries looked at: its passing documents (more than
        // a screen of them), the newest first, the view at the top.
        EXPECT_LT(rows(), passingAbove);
        ASSERT_GT(rows(), sg.viewport()->height() / std::max(1, sg.rowHeight(1)));
        EXPECT_EQ(sg.RowObject(1), expected.front());
        EXPECT_EQ(sg.rowAt(0), 1);
        // The steps list every passing document, newest first.
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        ASSERT_EQ(rows(), int(expected.size()));
        for (int row = 1; row <= rows(); ++row)
            ASSERT_EQ(sg.RowObject(row), expected[size_t(row - 1)]) << row;
        EXPECT_EQ(Plain(sg.Cell(sg.RowCount() - 1, 0)), QString::number(expected.size()));
        EXPECT_EQ(sg.rowAt(0), 1);
        EXPECT_EQ(GridSelectedObject(&sg), nullptr);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opened while the file is still read, a view the user has not moved follows
// the newest documents: each listing of what is read shows the newest at the
// top, picked, and so does the one at the end of the read (as a click after
// the read shows them). Once the user moved it (a click on a row), the view
// and the pick stay where the user put them.
TEST_F(InvoicesGridRows, AViewTheUserHasNotMovedFollowsTheNewest)
{
    const int count = 3000;
    SaveReadFixture(count);
    for (const bool userClicks : {false, true}) {
        SCOPED_TRACE(userClicks ? "a row clicked" : "not moved");
        // Read on by the test's slices alone until the read's end is awaited.
        TReadHold hold;
        ASSERT_TRUE(StartPageBeginsTheRead());
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        m->resize(900, 600);
        QApplication::processEvents();
        ASSERT_TRUE(InvoicesList()->NotLoaded());
        tVqxObject *clicked = nullptr;
        if (userClicks) {
            const int row = sg.Model().FirstBodyRow() + 2;
            QTest::mouseClick(sg.viewport(), Qt::LeftButton, {}, sg.visualRect(sg.Model().index(row, 1)).center());
            clicked = sg.RowObject(row);
            ASSERT_EQ(GridSelectedObject(&sg), clicked);
        }
        // The newest of the documents read that the listing lists (the
        // period leaves some out) on top, in view; picked, or nothing picked.
        const auto newestOnTop = [&](const std::vector<TVqxPersistent *> &read) {
            const QList<tVqxObject *> listed = m->ListedDocuments();
            tVqxObject *newest = nullptr;
            for (auto it = read.rbegin(); it != read.rend() && !newest; ++it)
                if (listed.contains((*it)->AsObject()))
                    newest = (*it)->AsObject();
            ASSERT_NE(newest, nullptr);
            EXPECT_EQ(sg.RowObject(sg.Model().FirstBodyRow()), newest);
            EXPECT_EQ(sg.rowAt(0), sg.Model().FirstBodyRow());
            if (GridSelectedObject(&sg) || !InvoicesList()->NotLoaded()) {
                EXPECT_EQ(GridSelectedObject(&sg), newest);
            }
        };
        std::vector<TVqxPersistent *> read;
        for (int listing = 0; listing < 3 && InvoicesList()->NotLoaded(); ++listing) {
            for (int slice = 0; slice < 20; ++slice)
                InvoicesList()->ContinueSlicedLoad(0);
            InvoicesList()->SlicedReadSoFar(read, qsizetype(read.size()));
            // The slices may have read the file to its end: the whole list then.
            if (!InvoicesList()->NotLoaded()) {
                read.clear();
                for (int i = 0; i < count; ++i)
                    read.push_back(InvoicesList()->RawItem(i));
            }
            m->ListMoreRead();
            m->CompleteListing();
            SCOPED_TRACE("listing " + std::to_string(listing) + " of " + std::to_string(read.size()));
            if (!userClicks)
                newestOnTop(read);
            else
                EXPECT_EQ(GridSelectedObject(&sg), clicked);
        }
        hold.Held = false;
        ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
        if (!userClicks) {
            std::vector<TVqxPersistent *> all;
            for (int i = 0; i < count; ++i)
                all.push_back(InvoicesList()->RawItem(i));
            newestOnTop(all);
        } else {
            EXPECT_EQ(GridSelectedObject(&sg), clicked);
            EXPECT_NE(sg.RowObject(sg.Model().FirstBodyRow()), clicked);
        }
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// Invoices whose newest screens hold small amounts and the older ones
// millions, to forty buyers named by the pattern (%1: the buyer's number).
void AddInvoicesOfGrowingAmounts(int count, const QString &buyer)
{
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(ReadFixtureNumber(i));
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = buyer.arg(i % 40);
        AddLine(*d, "1", i >= count - 400 ? "1" : "9876543", 22);
        InvoicesList()->AddRaw(d);
    }
}

} // namespace

// The columns the user sees while a listing is made in steps keep their
// widths at its last step (no title cut narrower than it was shown), and a
// grid that fitted its window gets no horizontal scroll bar there, though the
// older documents' amounts and the footer's sums are far longer than those
// of the first screen: the buyer's column gives way. So too when a title was
// clicked meanwhile: the listing is shown sorted, then fitted.
TEST_F(InvoicesGridRows, TheLastStepKeepsTheColumnsTheUserSees)
{
    const int count = 3000;
    AddInvoicesOfGrowingAmounts(count, QStringLiteral(u"Nabywca %1"));
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    for (const int title : {-1, 0, 4}) {
        SCOPED_TRACE(title);
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        m->resize(1100, 600);
        QApplication::processEvents();
        ASSERT_TRUE(m->ListingInSteps());
        FitGridColumns(&sg, 4, true, false);
        std::vector<int> seen;
        for (int col = 0; col < sg.ColCount(); ++col)
            seen.push_back(sg.IsHiddenColumn(col) ? -1 : sg.ColWidth(col));
        ASSERT_EQ(sg.horizontalScrollBar()->maximum(), 0);
        if (title >= 0)
            Q_EMIT sg.horizontalHeader()->sectionClicked(title);
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        ASSERT_EQ(sg.RowCount() - 2, count);
        EXPECT_EQ(sg.SortColumn(), title);
        sg.doItemsLayout();
        for (int col = 0; col < sg.ColCount(); ++col)
            if (seen[size_t(col)] >= 0 && col != 4) {
                EXPECT_GE(sg.ColWidth(col), seen[size_t(col)]) << "column " << col;
            }
        EXPECT_EQ(sg.horizontalScrollBar()->maximum(), 0);
        // The amounts' columns grew to the millions.
        EXPECT_GT(sg.ColWidth(8), seen[8]);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// In a window too narrow for the grown amounts, the buyer's column gives way
// only down to a width its names can be read in; the grid scrolls sideways
// past that, rather than cut the names to a few letters.
TEST_F(InvoicesGridRows, TheLastStepLeavesTheBuyersColumnReadable)
{
    const int count = 3000;
    AddInvoicesOfGrowingAmounts(count, QStringLiteral(u"Biuro Rachunkowe „Bilans” nr %1"));
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    m->resize(900, 600);
    QApplication::processEvents();
    ASSERT_TRUE(m->ListingInSteps());
    FitGridColumns(&sg, 4, true, false);
    const int seen = sg.ColWidth(4);
    const int readable = std::min(seen, sg.fontMetrics().averageCharWidth() * 24 + 12);
    ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
    ASSERT_EQ(sg.RowCount() - 2, count);
    EXPECT_GE(sg.ColWidth(4), readable);
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lowest place of the documents a listing keeps, for every way they
// lie in the list (none, one, several, one twice, one not in the list).
TEST_F(InvoicesGridRows, TheLowestPlaceOfTheDocumentsKept)
{
    for (int i = 0; i < 10; ++i) {
        auto *d = new TFaktura;
        d->SetNumber(ReadFixtureNumber(i));
        InvoicesList()->AddRaw(d);
    }
    tVqxList &list = *InvoicesList();
    const auto at = [&list](qsizetype i) { return list.RawItem(i)->AsObject(); };
    TFaktura stranger;
    const struct {
        std::vector<tVqxObject *> kept;
        qsizetype lowest;
    } cases[] = {
        {{}, 10},
        {{at(9)}, 9},
        {{at(0)}, 0},
        {{at(8), at(3), at(6)}, 3},
        {{at(4), at(4), nullptr}, 4},
        {{&stranger, at(7)}, 7},
        {{&stranger}, 10},
    };
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_EQ(LowestPlaceOf(list, cases[c].kept), cases[c].lowest) << "case " << c;
}

// The first step of a listing in steps fits its columns measuring only a
// few cells of each: still every column the user sees holds the widest
// cell of the rows listed (a long buyer and number among them), as a fit
// measuring all of them makes it.
TEST_F(InvoicesGridRows, TheFirstStepsColumnsHoldTheWidestCellsItLists)
{
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(i == count - 7 ? QStringLiteral("FV/2007/bardzo-długi-numer") : ReadFixtureNumber(i));
        d->SetIssueDate(Today());
        d->DaneKontrahenta.Edit().Firma = i == count - 11 ? QStringLiteral(u"Przedsiębiorstwo Wielobranżowe Mazowsze")
                                                          : QStringLiteral(u"Nabywca %1").arg(i % 40);
        AddLine(*d, "1", i == count - 3 ? "9876543" : "12", 22);
        InvoicesList()->AddRaw(d);
    }
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    ASSERT_TRUE(m->ListingInSteps());
    ASSERT_GT(sg.RowCount() - 2, 200); // more rows than are all measured
    int checked = 0;
    for (int col = 0; col < sg.ColCount(); ++col)
        if (!sg.IsHiddenColumn(col) && col != 4) {
            EXPECT_GE(sg.ColWidth(col), sg.WidestCellOf(col)) << "column " << col;
            ++checked;
        }
    EXPECT_GE(checked, 5);
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A listing sorted by a title (a period changed, a refresh after a commit)
// of a list read whole is made in steps as any: none of its rows is shown
// until the steps found and summed them all, the footer counting meanwhile,
// and then it is shown whole, in the order asked, with the footer of the
// listing made whole and the picked document still picked.
TEST_F(InvoicesGridRows, ASortedListingIsMadeInStepsAndShownWholeAndSorted)
{
    const int count = 3000;
    SaveReadFixture(count, 2);
    struct TSmallSteps {
        TSmallSteps() { TeModulFaktury::LimitListingStep(300); }
        ~TSmallSteps() { TeModulFaktury::LimitListingStep(0); }
    } smallSteps;
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    TVqxGrid &sg = *m->sg;
    const auto rows = [&sg] { return sg.RowCount() - 2; };
    const auto footer = [&sg](int col) { return Plain(sg.Cell(sg.RowCount() - 1, col)); };
    ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        sg.SortByColumn(4, ascending);
        stdClickSort(&sg);
        sg.SelectRow(700);
        sg.Click();
        tVqxObject *picked = GridSelectedObject(&sg);
        ASSERT_EQ(m->SelectedFaktura(), picked);
        m->RefreshList();
        ASSERT_TRUE(m->ListingInSteps());
        EXPECT_LE(rows(), 1);
        EXPECT_EQ(footer(8), QStringLiteral(u"liczę…"));
        const int first = m->ListingSteps();
        ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
        EXPECT_GE(m->ListingSteps() - first, count / 300);
        ASSERT_EQ(rows(), count);
        EXPECT_EQ(sg.SortColumn(), 4);
        EXPECT_EQ(GridSelectedObject(&sg), picked);
        TVqxGrid all;
        WriteAllAtOnce(*m, all);
        all.SortByColumn(4, ascending);
        for (int row = 1; row <= count; ++row)
            ASSERT_EQ(HtmlToText(sg.Cell(row, 4)), HtmlToText(all.Cell(row, 4))) << row;
        EXPECT_EQ(footer(0), QString::number(count));
        ExpectFooterAndWidthsOf(sg, all);
    }
}

// While the file is still read the rows on the screen stay where they are:
// documents read later sort above them (the newest come first) or, sorted by
// buyer, between them; the top row stays on top, the picked row picked at its
// place until the user scrolls or the read ends, and the picked document is
// the one a command acts on. A key moves the view at once over what is read,
// and the read goes on.
TEST_F(InvoicesGridRows, RowsReadLaterNeverMoveTheRowsOnTheScreen)
{
    const int count = 3000;
    SaveReadFixture(count, 2);
    const struct {
        const char *Order;
        int SortColumn; // -1: the listing's own (newest first)
    } cases[] = {{"newest first", -1}, {"by buyer", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Order);
        ASSERT_TRUE(StartPageBeginsTheRead());
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        const auto rows = [&sg] { return sg.RowCount() - 2; };
        if (c.SortColumn >= 0) {
            sg.SortByColumn(c.SortColumn, true);
            stdClickSort(&sg);
        }
        const auto onScreen = [&sg] {
            std::vector<tVqxObject *> shown;
            for (int row = sg.rowAt(0), last = sg.rowAt(sg.viewport()->height() - 1); row >= 0 && row <= last; ++row)
                shown.push_back(sg.RowObject(row));
            return shown;
        };
        // Some rows down, the fourth row on the screen picked.
        sg.verticalScrollBar()->setValue(5);
        sg.SelectRow(sg.rowAt(0) + 3);
        sg.Click();
        std::vector<tVqxObject *> shown = onScreen();
        ASSERT_GT(shown.size(), 5u);
        tVqxObject *picked = GridSelectedObject(&sg);
        int pickedY = sg.rowViewportPosition(sg.Row());
        const auto staysPut = [&] {
            EXPECT_EQ(onScreen(), shown);
            EXPECT_EQ(GridSelectedObject(&sg), picked);
            EXPECT_EQ(sg.rowViewportPosition(sg.Row()), pickedY);
        };
        int before = rows();
        for (int listing = 0; listing < 3; ++listing) {
            for (int slice = 0; slice < 20; ++slice)
                InvoicesList()->ContinueSlicedLoad(0);
            m->ListMoreRead();
            staysPut();
        }
        EXPECT_GT(rows(), before);
        ASSERT_TRUE(InvoicesList()->NotLoaded());

        // PageDown moves the view and the pick at once, the read not waited for.
        QTest::keyClick(&sg, Qt::Key_PageDown);
        // Laid out as before the next paint (the picked row grew to its lines).
        sg.doItemsLayout();
        EXPECT_TRUE(InvoicesList()->NotLoaded());
        EXPECT_NE(GridSelectedObject(&sg), picked);
        EXPECT_NE(onScreen().front(), shown.front());
        shown = onScreen();
        picked = GridSelectedObject(&sg);
        pickedY = sg.rowViewportPosition(sg.Row());
        before = rows();
        for (int slice = 0; slice < 20; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
        m->ListMoreRead();
        staysPut();
        EXPECT_GT(rows(), before);

        // The module reads the rest itself: at the end every document is
        // listed, the picked one current and acted on.
        WaitInEventLoop([] { return !InvoicesList()->NotLoaded(); });
        ASSERT_FALSE(InvoicesList()->NotLoaded());
        QApplication::processEvents();
        EXPECT_EQ(rows(), count);
        EXPECT_EQ(GridSelectedObject(&sg), picked);
        EXPECT_EQ(InvoicesList()->GetCurrent(), picked);
        EXPECT_EQ(m->SelectedFaktura(), picked);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The module left with a row picked deep in the list and opened again while
// the list is read again (another copy recorded a payment): the documents are
// new objects, and the rows the user left on the screen come back there, the
// left one picked, once the read reaches them; the read's end keeps them so,
// the picked one the list's current. Whether the module reads on itself or
// the listing is made as slices come.
TEST_F(InvoicesGridRows, OpenedAgainOnAListReadAgainKeepsTheViewTheUserLeft)
{
    const int count = 3000;
    const QString name = InvoicesList()->FileName;
    const QString written = name + QStringLiteral(".inny");
    ASSERT_NO_FATAL_FAILURE(SaveWithAnotherCopysFileBeside(count, written));
    // The rows on the screen (as many as the first screen had).
    QStringList left;
    const auto onScreen = [&](TVqxGrid &sg) {
        QStringList shown;
        for (int row = sg.rowAt(0), last = sg.rowAt(sg.viewport()->height() - 1); row >= 0 && row <= last; ++row)
            shown.append(NumberOf(sg.RowObject(row)));
        return left.isEmpty() ? shown : shown.mid(0, left.size());
    };
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    m->resize(900, 600);
    ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
    TVqxGrid *sg = m->sg;
    // The user picks an old invoice far down (newest first: near the end).
    int row = -1;
    for (int r = sg->Model().FirstBodyRow(); r <= sg->Model().LastBodyRow() && row < 0; ++r)
        if (NumberOf(sg->RowObject(r)) == ReadFixtureNumber(300))
            row = r;
    ASSERT_GE(row, 0);
    sg->SelectRow(row);
    sg->Click();
    static_cast<QAbstractItemView *>(sg)->scrollTo(sg->Model().index(row, 0), QAbstractItemView::PositionAtCenter);
    left = onScreen(*sg);
    ASSERT_GT(left.size(), 5);
    ASSERT_EQ(NumberOf(GridSelectedObject(sg)), ReadFixtureNumber(300));
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another copy wrote the file: opened again, the list is read again in
    // slices, the objects of the last read given up.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QFile::rename(written, name));
    ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));
    // Read on by the test's slices alone until the read's end is awaited.
    TReadHold hold;
    m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    m->resize(900, 600);
    sg = m->sg;
    QApplication::processEvents();
    ASSERT_TRUE(InvoicesList()->NotLoaded());
    // Slices until the read has passed the rows left (the file's order is
    // the numbers'), the listing made as slices come.
    std::vector<TVqxPersistent *> read;
    while (InvoicesList()->NotLoaded() && read.size() < 1000) {
        for (int slice = 0; slice < 20; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
        read.clear();
        InvoicesList()->SlicedReadSoFar(read);
    }
    ASSERT_TRUE(InvoicesList()->NotLoaded());
    m->ListMoreRead();
    m->CompleteListing();
    EXPECT_EQ(onScreen(*sg), left);
    EXPECT_EQ(NumberOf(GridSelectedObject(sg)), ReadFixtureNumber(300));

    hold.Held = false;
    ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
    QApplication::processEvents();
    EXPECT_EQ(onScreen(*sg), left);
    EXPECT_EQ(NumberOf(GridSelectedObject(sg)), ReadFixtureNumber(300));
    EXPECT_EQ(InvoicesList()->GetCurrent(), GridSelectedObject(sg));
    EXPECT_EQ(m->SelectedFaktura(), GridSelectedObject(sg));
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opened again on a list another copy changed, the module lists what the
// read has read so far in the click that opens it, its columns sized by the
// few cells of each whose lines are the longest: the other rows listed are
// written only when they are shown (writing and laying out every cell of
// them was most of that click). The listing goes on as the read does.
TEST_F(InvoicesGridRows, OpenedOnAListReadAgainTheClickWritesFewOfTheRowsItLists)
{
    const int count = 3000;
    const QString name = InvoicesList()->FileName;
    const QString written = name + QStringLiteral(".inny");
    ASSERT_NO_FATAL_FAILURE(SaveWithAnotherCopysFileBeside(count, written));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QFile::rename(written, name));
    ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));

    // Read again up to a screen or so of documents (the first take of a
    // slow machine's click), the module's own reads held there.
    ASSERT_TRUE(StartRereadInSlices(*InvoicesList()));
    std::vector<TVqxPersistent *> read;
    while (read.size() < 120) {
        InvoicesList()->ContinueSlicedLoad(0);
        read.clear();
        InvoicesList()->SlicedReadSoFar(read);
    }
    ASSERT_LT(read.size(), 200u);
    auto hold = std::make_unique<TReadHold>();
    m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(InvoicesList()->NotLoaded());
    const TVqxGridModel &model = m->sg->Model();
    const int listed = model.LastBodyRow() - model.FirstBodyRow() + 1;
    ASSERT_EQ(listed, int(read.size()));
    int writtenRows = 0;
    for (int row = model.FirstBodyRow(); row <= model.LastBodyRow(); ++row)
        writtenRows += model.RowPending(row) ? 0 : 1;
    EXPECT_LE(writtenRows, listed / 2) << listed << " rows listed";

    hold.reset();
    ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
    EXPECT_EQ(model.LastBodyRow() - model.FirstBodyRow() + 1, count);
    CloseEmbeddedForm(host.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user picked an invoice another copy then deleted: whether the module
// is opened again on the list read again, or stays shown while its list is
// read again (found again at the rest point, or first at the command), no
// row is picked, and every command on a picked invoice says that none is,
// instead of acting on the row that took the gone one's place or on the
// list's current document. The one picked that is still there is found
// again and acted on.
TEST_F(InvoicesGridRows, AnInvoiceAnotherCopyDeletedIsPickedNoMoreAndNoCommandActsOnAnother)
{
    const int count = 300;
    const QString gone = ReadFixtureNumber(166);
    SaveReadFixture(count);
    const QString name = InvoicesList()->FileName;
    // The file as the other copy leaves it: without the deleted one.
    const QString withoutIt = name + QStringLiteral(".inny");
    const QString withIt = name + QStringLiteral(".nasz");
    ASSERT_TRUE(QFile::copy(name, withIt));
    const auto removed = InvoicesList()->Remove(StoredInvoice(gone));
    ASSERT_TRUE(InvoicesList()->Save());
    ASSERT_TRUE(QFile::copy(name, withoutIt));
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QFile::copy(withIt, name));
    InvoicesList()->Unload();
    ASSERT_NE(StoredInvoice(gone), nullptr);

    enum class TRoad { OpenedAgain, FoundAgainAtRest, FoundAgainAtTheCommand };
    const struct {
        const char *Name;
        TRoad Road;
    } roads[] = {{"otwarty ponownie", TRoad::OpenedAgain},
                 {"lista odczytana ponownie, punkt spoczynku", TRoad::FoundAgainAtRest},
                 {"lista odczytana ponownie, od razu polecenie", TRoad::FoundAgainAtTheCommand}};
    int tried = 0, told = 0, actedOnAnother = 0;
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Name);
        // Our copy's file holds the invoice: the user picks it, far down.
        InvoicesList()->Unload();
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QFile::copy(withIt, name));
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
        TVqxGrid *sg = m->sg;
        ASSERT_TRUE(SelectGridObject(sg, StoredInvoice(gone)));
        sg->Click();
        ASSERT_EQ(NumberOf(GridSelectedObject(sg)), gone);
        if (road.Road == TRoad::OpenedAgain) {
            CloseEmbeddedForm(host.get());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The other copy deleted it and stored the file.
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QFile::copy(withoutIt, name));
        ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));
        if (road.Road == TRoad::OpenedAgain) {
            m = Open<TeModulFaktury>(212);
            ASSERT_NE(m, nullptr);
            sg = m->sg;
            ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
        } else {
            ASSERT_EQ(InvoicesList()->Count(), count - 1);
            if (road.Road == TRoad::FoundAgainAtRest) {
                EXPECT_TRUE(m->FindHeldObjectsAgain());
                ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
            }
        }
        ASSERT_EQ(StoredInvoice(gone), nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickCommandsWithNonePicked(*m, seam, tried, told, actedOnAnother));
        EXPECT_EQ(GridSelectedObject(sg), nullptr);
        EXPECT_EQ(count - 1, InvoicesList()->Count()) << "nothing deleted";
        // One still on the list, picked before the list was read again,
        // is found again and acted on.
        const QString kept = ReadFixtureNumber(120);
        ASSERT_TRUE(SelectGridObject(sg, StoredInvoice(kept)));
        sg->Click();
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QFile::copy(withIt, name));
        ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));
        ASSERT_EQ(InvoicesList()->Count(), count);
        EXPECT_EQ(NumberOf(m->SelectedFaktura()), kept);
        EXPECT_FALSE(ObjectGivenUp(m->SelectedFaktura()));
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(QFile::remove(name));
        ASSERT_TRUE(QFile::copy(withIt, name));
    }
    std::cout << "tried " << tried << ", told " << told << ", acted on another " << actedOnAnother << std::endl;
    EXPECT_EQ(told, tried);
    EXPECT_EQ(actedOnAnother, 0);
}

// The module closed with an invoice picked (not the first row), another copy
// stores the file, the module opened again. However the file was read again
// by then (in slices at the click, whole before it as the start page reads
// it, or in slices ending in the opening's first take), the invoice picked is
// picked again, found by its key; one the other copy deleted leaves no row
// picked, also once the grid gets the focus, and every command of the module
// says that nothing is picked instead of acting on the row the reading made
// current. Two invoices (the second row picked) and 300 (one far down; the
// read ending in the first take is of the two).
TEST_F(InvoicesGridRows, OpenedAgainItPicksTheInvoiceLeftOrNoneWhenAnotherCopyDeletedIt)
{
    const auto put = [](const QString &from, const QString &to) {
        return (!QFile::exists(to) || QFile::remove(to)) && QFile::copy(from, to);
    };
    enum class TRead { SlicesAtTheClick, WholeBefore, SlicesEndingAtTheOpening };
    const struct {
        const char *Name;
        TRead Read;
    } reads[] = {{"odczyt w kawałkach przy otwarciu", TRead::SlicesAtTheClick},
                 {"lista odczytana cała przed otwarciem", TRead::WholeBefore},
                 {"odczyt w kawałkach kończy się przy otwarciu", TRead::SlicesEndingAtTheOpening}};
    int tried = 0, told = 0, actedOnAnother = 0, wrongPicks = 0;
    for (const int count : {2, 300}) {
        SCOPED_TRACE(count);
        while (InvoicesList()->Count() > 0)
            InvoicesList()->Remove(InvoicesList()->GetItem(0));
        SaveReadFixture(count);
        // Listed newest first: the picked one is not the first row.
        const QString target = ReadFixtureNumber(count == 2 ? 0 : 166);
        const QString newest = ReadFixtureNumber(count - 1);
        const QString name = InvoicesList()->FileName;
        const QString ours = name + QStringLiteral(".nasz"), deleted = name + QStringLiteral(".usunieta"),
                      changed = name + QStringLiteral(".zmieniona");
        ASSERT_TRUE(put(name, ours));
        // The other copy's files: the picked invoice deleted, or another one
        // paid (the picked one still there).
        const auto removed = InvoicesList()->Remove(StoredInvoice(target));
        ASSERT_TRUE(removed);
        ASSERT_TRUE(InvoicesList()->Save());
        ASSERT_TRUE(put(name, deleted));
        InvoicesList()->Unload();
        ASSERT_TRUE(put(ours, name));
        StoredInvoice(newest)->SetPaid(true);
        ASSERT_TRUE(InvoicesList()->Save());
        ASSERT_TRUE(put(name, changed));
        for (const auto &read : reads)
            for (const bool gone : {true, false}) {
                // Of 300 invoices the first take reads the last records only
                // while the rows read so far are fewer than a screen (records
                // put off are not rows yet): two invoices end it for sure.
                if (read.Read == TRead::SlicesEndingAtTheOpening && count > 2)
                    continue;
                SCOPED_TRACE(read.Name);
                SCOPED_TRACE(gone ? "usunięta" : "nadal jest");
                InvoicesList()->Unload();
                ASSERT_TRUE(put(ours, name));
                auto *m = Open<TeModulFaktury>(212);
                ASSERT_NE(m, nullptr);
                ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
                ASSERT_TRUE(SelectGridObject(m->sg, StoredInvoice(target)));
                m->sg->Click();
                ASSERT_NE(m->sg->Row(), m->sg->Model().FirstBodyRow());
                CloseEmbeddedForm(host.get());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The other copy stores the file.
                ASSERT_TRUE(put(gone ? deleted : changed, name));
                ASSERT_TRUE(StoredStateChangedByOthers(*InvoicesList()));
                if (read.Read == TRead::WholeBefore) {
                    ASSERT_EQ(InvoicesList()->Count(), gone ? count - 1 : count);
                } else if (read.Read == TRead::SlicesEndingAtTheOpening) {
                    // Begun as the opening begins it, read up to its last
                    // few records before the module opens.
                    ASSERT_TRUE(StartRereadInSlices(*InvoicesList()));
                    for (qint64 done = 0, total = 1; done + 8 < total;) {
                        InvoicesList()->ContinueSlicedLoad(0);
                        InvoicesList()->SlicedReadProgress(done, total);
                    }
                    ASSERT_TRUE(InvoicesList()->SlicedLoadPending());
                }
                m = Open<TeModulFaktury>(212);
                ASSERT_NE(m, nullptr);
                TVqxGrid *sg = m->sg;
                if (read.Read == TRead::SlicesEndingAtTheOpening) {
                    EXPECT_FALSE(InvoicesList()->NotLoaded()) << "the read ended in the opening";
                }
                ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
                ASSERT_EQ(StoredInvoice(target) == nullptr, gone);
                if (!gone) {
                    wrongPicks += NumberOf(GridSelectedObject(sg)) == target ? 0 : 1;
                    EXPECT_EQ(NumberOf(GridSelectedObject(sg)), target) << "the invoice left picked, found again";
                    EXPECT_EQ(NumberOf(m->SelectedFaktura()), target);
                    EXPECT_FALSE(ObjectGivenUp(m->SelectedFaktura()));
                } else {
                    wrongPicks += GridSelectedObject(sg) ? 1 : 0;
                    EXPECT_EQ(GridSelectedObject(sg), nullptr) << NumberOf(GridSelectedObject(sg)).toStdString();
                    // The focus given to the grid (Tab) picks no row either.
                    sg->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                    EXPECT_EQ(GridSelectedObject(sg), nullptr) << NumberOf(GridSelectedObject(sg)).toStdString();
                    ASSERT_NO_FATAL_FAILURE(ClickCommandsWithNonePicked(*m, seam, tried, told, actedOnAnother));
                    EXPECT_EQ(InvoicesList()->Count(), count - 1) << "nothing deleted";
                }
                CloseEmbeddedForm(host.get());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
    }
    std::cout << "tried " << tried << ", told " << told << ", acted on another " << actedOnAnother
              << ", wrong picks " << wrongPicks << std::endl;
    EXPECT_EQ(told, tried);
    EXPECT_EQ(actedOnAnother, 0);
    EXPECT_EQ(wrongPicks, 0);
}

// The archive move (a command of the module's own) takes the picked
// invoice out of the list: the listing made again picks no row, and every
// command on a picked invoice says that none is, instead of acting on the
// row now in the gone one's place. A pick the move left in the list stays
// picked. A short list and one listed in steps alike.
TEST_F(InvoicesGridRows, TheArchiveMoveTakingThePickedInvoiceLeavesNothingPicked)
{
    for (const int count : {30, 3000}) {
        for (const bool pickMoved : {true, false}) {
            SCOPED_TRACE(testing::Message() << count << (pickMoved ? " invoices, the picked one moved" : " invoices, another one moved"));
            // Both lists read anew from no file: empty.
            for (tVqxList *list : {InvoicesList(), InvoiceArchiveList()}) {
                list->Unload();
                QFile::remove(list->FileName);
                list->Count();
            }
            SaveReadFixture(count);
            auto *m = Open<TeModulFaktury>(212);
            ASSERT_NE(m, nullptr);
            ASSERT_TRUE(WaitInEventLoop([m] { return !InvoicesList()->NotLoaded() && !m->ListingInSteps(); }));
            const QString picked = ReadFixtureNumber(count / 2), other = ReadFixtureNumber(count / 2 + 1);
            ASSERT_TRUE(SelectGridObject(m->sg, StoredInvoice(picked)));
            m->sg->Click();
            ASSERT_EQ(NumberOf(GridSelectedObject(m->sg)), picked);
            const QString moving = pickMoved ? picked : other;
            m->RunKeepingListing(
                [&] { MoveInvoicesToArchive([&](const TCustomFaktura &d) { return d.Number() == moving; }); });
            ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
            ASSERT_EQ(StoredInvoice(moving), nullptr);
            if (!pickMoved) {
                EXPECT_EQ(NumberOf(GridSelectedObject(m->sg)), picked);
                EXPECT_EQ(NumberOf(m->SelectedFaktura()), picked);
            } else {
                EXPECT_EQ(GridSelectedObject(m->sg), nullptr);
                // Tab into the grid picks no row of its own either.
                m->sg->setFocus(Qt::TabFocusReason);
                int tried = 0, told = 0, actedOnAnother = 0;
                ASSERT_NO_FATAL_FAILURE(ClickCommandsWithNonePicked(*m, seam, tried, told, actedOnAnother));
                EXPECT_EQ(told, tried);
                EXPECT_EQ(actedOnAnother, 0);
                EXPECT_EQ(InvoicesList()->Count(), count - 1) << "nothing deleted";
            }
            CloseEmbeddedForm(host.get());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A journal beside the file (every start after a run that changed anything
// meets one) is read at the end of the read: the module still shows the
// documents read so far at once. When the read ends, the document the
// journal appended is listed (first, the newest, above the rows on the
// screen), the document it changed shows its later image in its row, and
// the rows on the screen stay where they were, the picked one picked: the
// same documents, now as the list read whole holds them. That is so whether
// the module reads the rest itself or a command ends the read, and the
// command acts on the document as the list holds it.
TEST_F(InvoicesGridRows, AJournalBesideTheFileNeitherHoldsTheRowsBackNorMovesThem)
{
    const int count = 3000;
    const int changedAt = 100;
    const auto number = ReadFixtureNumber;
    SaveReadFixture(count);
    // A run that recorded a payment and issued an invoice: both in the
    // journal, the file as it was.
    const QString file = InvoicesList()->FileName;
    const QString journal = JournalNameOf(file);
    InvoicesList()->Unload();
    FreeRetiredObjects();
    InvoicesList()->Load();
    ASSERT_TRUE(InvoicesList()->Locked);
    auto *paid = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(changedAt));
    ASSERT_NE(paid, nullptr);
    ASSERT_FALSE(paid->Paid());
    paid->SetPaid(true);
    TFaktura *issued = Invoice(InvoicesList(), number(9999), QStringLiteral(u"Nabywca nowy"));
    ASSERT_NE(issued, nullptr);
    ASSERT_TRUE(SaveListChangesDurably(*InvoicesList()));
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QByteArray fileBytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QByteArray journalBytes;
    {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        journalBytes = f.readAll();
    }
    enum class TEnd { ReadByTheModule, ACommand };
    const struct {
        const char *What;
        TEnd End;
    } cases[] = {{"the module reads the rest", TEnd::ReadByTheModule}, {"a command ends the read", TEnd::ACommand}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // The next start: the file with its journal, as the run left them.
        InvoicesList()->Unload();
        FreeRetiredObjects();
        for (const auto &[name, bytes] : {std::pair{file, fileBytes}, std::pair{journal, journalBytes}}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        ASSERT_TRUE(InvoicesList()->StartSlicedLoad());
        for (int slice = 0; slice < 10; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
        auto *m = Open<TeModulFaktury>(212);
        ASSERT_NE(m, nullptr);
        TVqxGrid &sg = *m->sg;
        const auto rows = [&sg] { return sg.RowCount() - 2; };
        const auto rowOfNumber = [&sg](const QString &n) {
            for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row)
                if (Plain(sg.Cell(row, 1)).startsWith(n))
                    return row;
            return -1;
        };
        // Rows at once, the read still under way.
        EXPECT_TRUE(InvoicesList()->NotLoaded());
        ASSERT_TRUE(InvoicesList()->SlicedLoadPending());
        EXPECT_GE(rows(), 100);
        EXPECT_LT(rows(), count);
        // The changed document as the file holds it, on the screen, picked.
        const int row = rowOfNumber(number(changedAt));
        ASSERT_GT(row, 0);
        EXPECT_EQ(Plain(sg.Cell(row, 2)), QString());
        static_cast<QAbstractItemView &>(sg).scrollTo(sg.Model().index(row - 3, 0), QAbstractItemView::PositionAtTop);
        sg.SelectRow(row);
        sg.Click();
        const QString topNumber = Plain(sg.Cell(sg.rowAt(0), 1));
        const int pickedY = sg.rowViewportPosition(sg.Row());
        ASSERT_EQ(sg.rowAt(0), row - 3);
        // More read, listed without moving the screen.
        for (int slice = 0; slice < 20; ++slice)
            InvoicesList()->ContinueSlicedLoad(0);
        m->ListMoreRead();
        EXPECT_EQ(Plain(sg.Cell(sg.rowAt(0), 1)), topNumber);
        ASSERT_TRUE(InvoicesList()->NotLoaded());

        TCustomFaktura *acted = nullptr;
        if (c.End == TEnd::ACommand) {
            acted = m->SelectedFaktura();
        } else {
            WaitInEventLoop([] { return !InvoicesList()->NotLoaded(); });
            QApplication::processEvents();
        }
        ASSERT_FALSE(InvoicesList()->NotLoaded());
        // Everything listed, the journal's document first.
        EXPECT_EQ(InvoicesList()->RawCount(), count + 1);
        EXPECT_EQ(rows(), count + 1);
        EXPECT_EQ(rowOfNumber(number(9999)), sg.Model().FirstBodyRow());
        // The same documents on the screen and picked, the changed one paid.
        auto *now = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(changedAt));
        ASSERT_NE(now, nullptr);
        EXPECT_TRUE(now->Paid());
        EXPECT_EQ(Plain(sg.Cell(sg.rowAt(0), 1)), topNumber);
        EXPECT_EQ(GridSelectedObject(&sg), now);
        EXPECT_EQ(sg.rowViewportPosition(sg.Row()), pickedY);
        EXPECT_EQ(Plain(sg.Cell(sg.Row(), 2)), QStringLiteral("OK"));
        EXPECT_EQ(InvoicesList()->GetCurrent(), now);
        if (c.End == TEnd::ACommand) {
            EXPECT_EQ(acted, now);
        }
        EXPECT_EQ(m->SelectedFaktura(), now);
        CloseEmbeddedForm(host.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The listing's text filters (the salesperson's free text, the number): only
// the documents whose text holds the filter are listed, all of them with an
// empty one. Enter pressed in the box the text was typed in applies it (the
// forms' Enter moves the focus on elsewhere), and the footer counts the
// rows listed.
TEST_F(InvoicesGridRows, TextFiltersListOnlyTheDocumentsHoldingTheirText)
{
    TFaktura *anna = Invoice(InvoicesList(), QStringLiteral("FV/1/2007"), QStringLiteral("Alfa"));
    TFaktura *jan = Invoice(InvoicesList(), QStringLiteral("FV/2/2007"), QStringLiteral("Beta"));
    TFaktura *none = Invoice(InvoicesList(), QStringLiteral("FV/3/2007"), QStringLiteral("Gamma"));
    anna->SetFreeText(QStringLiteral("Anna Nowak"));
    jan->SetFreeText(QStringLiteral("Jan Kowalski"));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    struct TCase {
        const char *Salesperson, *Number;
        std::vector<TFaktura *> Listed;
    };
    const TCase cases[] = {
        {"", "", {anna, jan, none}},
        {"anna", "", {anna}},
        {"Kowal", "", {jan}},
        {"Zenon", "", {}},
        {"", "FV/3", {none}},
        {"Jan", "FV/1", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Salesperson) + " / " + c.Number);
        m->eHandlowiec->setCurrentText(QString::fromUtf8(c.Salesperson));
        m->eNumer->setText(QString::fromUtf8(c.Number));
        // Enter in the box typed last (the number's when both are typed).
        QWidget *typed = *c.Number ? static_cast<QWidget *>(m->eNumer) : m->eHandlowiec;
        typed->setFocus();
        QTest::keyClick(typed, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), typed);
        const QList<tVqxObject *> listed = m->ListedDocuments();
        EXPECT_EQ(listed.size(), qsizetype(c.Listed.size()));
        for (TFaktura *d : c.Listed)
            EXPECT_TRUE(listed.contains(d));
        const int rows = c.Listed.empty() ? 0 : m->sg->RowCount() - 2;
        EXPECT_EQ(rows, int(c.Listed.size()));
        EXPECT_EQ(Plain(m->sg->Cell(m->sg->RowCount() - 1, 0)), QString::number(c.Listed.size()));
    }
}

// Column sizing counts all the shown columns in one pass when it asks for
// the first of them; the others are told from that pass only while nothing
// has changed. A change by any road made between the asks shows in the
// columns asked after it: each column told whole is what each of its rows
// tells alone, and the changed cell's length is its new one.
TEST_F(InvoicesGridRows, ColumnsCountedTogetherShowAChangeMadeBetweenTheirAsks)
{
    std::vector<TFaktura *> docs;
    for (int i = 0; i < 40; ++i) {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
        d->SetIssueDate(Today() - i % 10);
        d->SetDueDate(Today() + 14);
        TDane buyer; // given, as a read file gives it: a kept party
        buyer.Firma = buyer.Nazwa = QStringLiteral(u"Nabywca %1").arg(i);
        buyer.Adres = QStringLiteral(u"ul. Krótka %1").arg(i);
        d->DaneKontrahenta = std::move(buyer);
        AddLine(*d, "1", "10", 22);
        InvoicesList()->AddRaw(d);
        docs.push_back(d);
    }
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    const TVqxGridModel &model = sg.Model();
    TDane *givenOut = nullptr;
    struct TRoad {
        const char *What;
        TFaktura *Doc;
        int Col;
        std::function<void()> Change;
    };
    const TRoad roads[] = {
        {"a buyer given", docs[3], 4,
         [&] {
             TDane buyer;
             buyer.Firma = buyer.Nazwa = QString(70, u'M');
             docs[3]->DaneKontrahenta = buyer;
         }},
        {"the due date cleared, not told", docs[4], 10,
         [&] {
             docs[4]->SuppressChanged = 1;
             docs[4]->SetDueDate(0);
             docs[4]->SuppressChanged = 0;
         }},
        {"the paid mark", docs[5], 2, [&] { docs[5]->SetPaid(true); }},
        {"a buyer's record given out and renamed through it", docs[6], 4,
         [&] {
             givenOut = &docs[6]->DaneKontrahenta.Edit();
             givenOut->Firma = givenOut->Nazwa = QString(80, u'W');
         }},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.What);
        m->RefreshList();
        const int row = RowOf(sg, road.Doc);
        ASSERT_GT(row, 0);
        int before = 0;
        ASSERT_TRUE(model.SourceLineLength(row, road.Col, before));
        // The first shown column asked: the pass over the listing is made.
        std::vector<int> lengths;
        ASSERT_TRUE(model.SourceLineLengths(1, lengths));
        road.Change();
        for (int col = 2; col < sg.ColCount(); ++col) {
            if (sg.IsHiddenColumn(col))
                continue;
            ASSERT_TRUE(model.SourceLineLengths(col, lengths)) << "column " << col;
            for (int r = model.FirstBodyRow(); r <= model.LastBodyRow(); ++r) {
                int alone = 0;
                ASSERT_TRUE(model.SourceLineLength(r, col, alone));
                ASSERT_EQ(lengths[size_t(r - model.FirstBodyRow())], alone) << "column " << col << " row " << r;
            }
        }
        int after = 0;
        ASSERT_TRUE(model.SourceLineLength(row, road.Col, after));
        EXPECT_NE(after, before) << "the change shows in the cell's length";
    }
}

// Column sizing counts an amount's cell by its sign and its number of digits
// in złoty: among 2,100 rows of one short amount, one amount longer by a
// sign or by its size widens its column (net, VAT, gross, remaining) as its
// written cell does.
TEST_F(InvoicesGridRows, AmountCellsOfEveryLengthAndSignSizeTheirColumnsAsWritten)
{
    struct TCase {
        const char *What, *Quantity, *Price;
        int Rate;
        const char *Paid; // nullptr: unpaid
    };
    const TCase cases[] = {
        {"a negative amount", "-1", "5", 22, nullptr},
        {"millions", "1000", "12345,67", 22, nullptr},
        {"paid over: a negative remaining amount", "1", "5", 22, "100"},
    };
    const int count = 2100; // past the rows column sizing writes one by one
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        InvoicesList()->Clear();
        for (int i = 0; i < count; ++i) {
            auto *d = new TFaktura;
            d->SetVatInvoice(true);
            d->SetNumber(QStringLiteral("FV/%1/2007").arg(i));
            d->SetIssueDate(Today());
            d->SetDueDate(Today() + 14);
            const bool special = i == count / 2;
            AddLine(*d, special ? c.Quantity : "1", special ? c.Price : "5", special ? c.Rate : 22);
            if (special && c.Paid)
                d->Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl(c.Paid), Today(), true, false, false).release());
            InvoicesList()->AddRaw(d);
        }
        m->RefreshList();
        TVqxGrid all;
        WriteAllAtOnce(*m, all);
        ExpectFooterAndWidthsOf(*m->sg, all);
    }
}

// A document deleted, or the whole list read again from its file, while the
// module shows rows not written yet: the objects are freed, the grid is
// read (painted, sorted, sized) before the module's refresh, and nothing of
// them is read; the refresh follows at the next turn of the event loop.
TEST_F(InvoicesGridRows, RowsOfObjectsTheListGaveUpAreNeitherWrittenNorHandedOut)
{
    const int count = 2100; // past the rows column sizing writes one by one
    for (int i = 0; i < count; ++i)
        Invoice(InvoicesList(), QStringLiteral("FV/%1/2007").arg(i), QStringLiteral("Nabywca %1").arg(i));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    struct TCase {
        const char *What;
        std::function<void()> GiveUp;
        int Left;
    };
    const TCase cases[] = {
        {"one deleted",
         [&] {
             auto *doc = dynamic_cast<TCustomFaktura *>(InvoicesList()->RawItem(7));
             ASSERT_NE(doc, nullptr);
             RetireObject(InvoicesList()->Remove(doc));
             ASSERT_TRUE(InvoicesList()->Save());
         },
         count - 1},
        {"the list read again",
         [&] {
             tVqxList *list = InvoicesList();
             list->Unlock(); // as when another copy saved the file
             list->Load();
             ASSERT_EQ(list->RawCount(), count - 1);
         },
         count - 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const int last = sg.Model().LastBodyRow();
        ASSERT_TRUE(sg.Model().RowPending(last));
        ASSERT_NE(sg.RowObject(last), nullptr);
        c.GiveUp();
        FreeRetiredObjects(); // the objects the grid holds are freed now
        for (int row : {1, last / 2, last})
            EXPECT_EQ(sg.RowObject(row), nullptr) << row;
        EXPECT_EQ(sg.Cell(last, 1), QString()) << "a row not written stays empty";
        sg.SortByColumn(8, true);
        sg.AutoSizeColumns(true, 4);
        sg.viewport()->repaint();
        EXPECT_EQ(GridSelectedObject(&sg), nullptr);
        QApplication::processEvents(); // the module's refresh
        ASSERT_EQ(sg.RowCount(), c.Left + 2);
        const int lastNow = sg.Model().LastBodyRow();
        EXPECT_NE(sg.RowObject(lastNow), nullptr);
        EXPECT_TRUE(sg.Model().RowPending(lastNow));
        const QString buyer = Plain(sg.Cell(lastNow - 1, 4)); // written now, from a live document
        EXPECT_TRUE(buyer.startsWith(QStringLiteral("Nabywca"))) << buyer.toStdString();
    }
}

// A row of the list shows its lines at the grid's default height, the first
// whole; the row the user picks (a click, an arrow key) grows to show all its
// lines, and the row picked before goes back to the default height.
TEST_F(InvoicesGridRows, ThePickedRowShowsAllItsLinesTheOthersKeepOneHeight)
{
    for (int i = 1; i <= 6; ++i) {
        TFaktura *d = Invoice(InvoicesList(), QStringLiteral("FV/%1/2007").arg(i), QStringLiteral("Nabywca %1").arg(i));
        TDane &buyer = d->DaneKontrahenta.Edit();
        buyer.Adres = QStringLiteral(u"ul. Długa %1").arg(i);
        buyer.Miasto = QStringLiteral(u"Kraków");
        buyer.NIP = QStringLiteral("526-000-12-4%1").arg(i);
    }
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    ASSERT_EQ(sg.RowCount(), 6 + 2);
    // The buyer's cell: name, address and NIP, one line each.
    const int threeLines = 3 * QFontMetrics(sg.font()).lineSpacing();
    ASSERT_GT(threeLines, sg.DefaultRowHeight());
    const auto expectPicked = [&](const char *how, int picked) {
        SCOPED_TRACE(how);
        ASSERT_EQ(sg.Row(), picked);
        for (int row = sg.Model().FirstBodyRow(); row <= sg.Model().LastBodyRow(); ++row) {
            if (row == picked)
                EXPECT_GE(sg.RowHeight(row), threeLines) << "picked row " << row;
            else
                EXPECT_EQ(sg.RowHeight(row), sg.DefaultRowHeight()) << "row " << row;
        }
    };
    expectPicked("listed", sg.Row());
    const int clicked = 4;
    const QPoint inNumber(sg.columnViewportPosition(1) + 4, sg.rowViewportPosition(clicked) + 4);
    QTest::mouseClick(sg.viewport(), Qt::LeftButton, {}, inNumber);
    expectPicked("clicked", clicked);
    QTest::keyClick(&sg, Qt::Key_Down);
    expectPicked("arrow key", clicked + 1);
    RightClickRow(sg, 2);
    expectPicked("right press", 2);
}

// A right press on a row picks it before the module's menu opens: the menu
// is shown for that document, and its commands act on it and keep it picked,
// whether they take the grid's row or the list's current document ("Posortuj
// faktury wg numeru" keeps the list's current one picked).
TEST_F(InvoicesGridRows, TheMenuOfARightPressedRowActsOnThatRow)
{
    std::vector<TFaktura *> documents;
    for (int i = 6; i >= 1; --i)
        documents.push_back(Invoice(InvoicesList(), QStringLiteral("FV/%1/2007").arg(i), QStringLiteral("Nabywca %1").arg(i)));
    auto *m = Open<TeModulFaktury>(212);
    ASSERT_NE(m, nullptr);
    QApplication::processEvents();
    TVqxGrid &sg = *m->sg;
    auto *menu = m->findChild<QMenu *>(QStringLiteral("pmFaktury"));
    ASSERT_NE(menu, nullptr);
    tVqxObject *currentAtMenu = nullptr;
    QObject::connect(menu, &QMenu::aboutToShow, [&] { currentAtMenu = InvoicesList()->GetCurrent(); });
    // The keyboard picks one document first.
    sg.setFocus();
    QTest::keyClick(&sg, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&sg, Qt::Key_Down);
    tVqxObject *before = GridSelectedObject(&sg);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(InvoicesList()->GetCurrent(), before);

    const int row = sg.Model().FirstBodyRow() + 4;
    tVqxObject *pointed = sg.RowObject(row);
    ASSERT_NE(pointed, before);
    RightClickRow(sg, row);
    ASSERT_TRUE(WaitInEventLoop([menu] { return menu->isVisible(); }));
    EXPECT_EQ(currentAtMenu, pointed);
    EXPECT_EQ(InvoicesList()->GetCurrent(), pointed);
    EXPECT_EQ(GridSelectedObject(&sg), pointed);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(WaitInEventLoop([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(InvoicesList()->GetCurrent(), pointed) << "Esc leaves the row picked";

    auto *sort = m->findChild<QAction *>(QStringLiteral("Posortujfakturywgnumeru1"));
    ASSERT_NE(sort, nullptr);
    sort->trigger();
    ASSERT_TRUE(WaitInEventLoop([m] { return !m->ListingInSteps(); }));
    QApplication::processEvents();
    EXPECT_EQ(InvoicesList()->GetCurrent(), pointed);
    EXPECT_EQ(GridSelectedObject(&sg), pointed);
    EXPECT_EQ(m->SelectedFaktura(), pointed);
}

// The listing sums each document from its lines alone: its figures are
// those of GetTotals for every way a document is priced, and a document
// whose amounts leave the range of money raises the same message.
using ListingTotals = DocumentTest;

TEST_F(ListingTotals, SummedFromTheLinesAsGetTotalsGivesThem)
{
    StartDocumentLists();
    const auto line = [](TCustomFaktura &d, const char *quantity, const char *price, int rate) {
        return AddLine(d, quantity, price, rate);
    };
    struct TCase {
        const char *What;
        std::function<std::unique_ptr<TCustomFaktura>()> Make;
        bool Raises = false;
    };
    const TCase cases[] = {
        {"net, two rates, a line discount",
         [&] {
             auto d = std::make_unique<TFaktura>();
             line(*d, "3", "33,33", 22)->SetDiscount(7.5);
             line(*d, "1", "0,15", 7);
             line(*d, "2", "0,15", 22);
             return d;
         }},
        {"gross prices, document discount",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetGrossPrices(true);
             d->SetDiscount(Zl("12,5"));
             line(*d, "1", "12,38", 23);
             line(*d, "4", "0,99", 5);
             return d;
         }},
        {"VAT per line, discount",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetVatPerLine(true);
             d->SetDiscount(Zl("50"));
             line(*d, "1", "0,65", 23);
             line(*d, "1", "0,15", 23);
             return d;
         }},
        {"without VAT",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetWithoutVat(true);
             line(*d, "2", "10,01", kVatNotSubject);
             return d;
         }},
        {"margin",
         [&] {
             auto d = std::make_unique<TFaVATmarza>();
             d->SetGrossPrices(true);
             line(*d, "1", "123", 23)->SetPurchasePrice(Zl("100"));
             return d;
         }},
        {"in euro at 4,0123, five rates",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetCurrencyIndex(1);
             d->SetExchangeRate(Zl("4,0123"));
             for (int rate : {22, 7, 5, 3, 0})
                 line(*d, "1", "10,07", rate);
             return d;
         }},
        {"correction in euro, a rate changed",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetCorrection(true);
             d->SetCurrencyIndex(1);
             d->SetExchangeRate(Zl("3,9"));
             d->SetDiscountBefore(Zl("5"));
             TTowaryItem *l = line(*d, "3", "10", 22);
             l->SetQuantityBefore(Zl("5"));
             l->SetPriceBefore(Zl("10,10"));
             l->SetVatRateBefore(Money::FromInteger(7));
             l->SetDiscountBefore(2.5);
             return d;
         }},
        {"correction without VAT",
         [&] {
             auto d = std::make_unique<TFaktura>();
             d->SetCorrection(true);
             d->SetWithoutVat(true);
             TTowaryItem *l = line(*d, "1", "8", kVatNotSubject);
             l->SetQuantityBefore(Zl("2"));
             l->SetPriceBefore(Zl("8"));
             return d;
         }},
        {"a sum beyond the range of money",
         [&] {
             auto d = std::make_unique<TFaktura>();
             line(*d, "1000000000", "800000", 22);
             return d;
         },
         true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const std::unique_ptr<TCustomFaktura> d = c.Make();
        Money net, vat, gross, sumNet, sumVat, sumGross;
        QString error, sumError;
        try {
            d->GetTotals(net, vat, gross);
        } catch (const Exception &e) {
            error = e.Message();
        }
        try {
            d->SumTotals(sumNet, sumVat, sumGross);
        } catch (const Exception &e) {
            sumError = e.Message();
        }
        EXPECT_EQ(sumError, error);
        EXPECT_EQ(!error.isEmpty(), c.Raises) << error.toStdString();
        if (!error.isEmpty())
            continue;
        EXPECT_NE(gross, Money());
        EXPECT_EQ(sumNet, net);
        EXPECT_EQ(sumVat, vat);
        EXPECT_EQ(sumGross, gross);
    }
}

// What the listing asks of a document (its totals and what is paid) is kept
// on it until a stored value changes: every road of change to its lines,
// modes, discount, payments or whole record, told or not, gives the figures
// worked out anew.
TEST_F(ListingTotals, KeptUntilAStoredValueChangesByAnyRoad)
{
    StartDocumentLists();
    TFaktura d;
    AddLine(d, "2", "10", 22);
    TTowaryItem *second = AddLine(d, "1", "5,55", 7);
    d.Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("3"), Today(), true, false, false).release());
    const auto quietly = [](tVqxObject &o, const std::function<void()> &change) {
        o.SuppressChanged = 1;
        change();
        o.SuppressChanged = 0;
    };
    // The listing's figures, checked against those worked out now.
    const auto listed = [&d]() {
        Money net, vat, gross, paid, sumNet, sumVat, sumGross;
        d.ListedTotals(net, vat, gross, paid);
        EXPECT_TRUE(d.ListedTotalsKept());
        d.SumTotals(sumNet, sumVat, sumGross);
        EXPECT_EQ(net, sumNet);
        EXPECT_EQ(vat, sumVat);
        EXPECT_EQ(gross, sumGross);
        EXPECT_EQ(paid, d.GetPaidAmount());
        return std::array<Money, 4>{net, vat, gross, paid};
    };
    TFaktura other;
    AddLine(other, "3", "7,77", 23);
    other.SetDiscount(Zl("5"));
    tVqxStream record;
    other.SaveToStream(record);
    struct TRoad {
        const char *What;
        std::function<void()> Change;
    };
    const TRoad roads[] = {
        {"a line's quantity, not told", [&] { quietly(*second, [&] { second->SetQuantity(Zl("4")); }); }},
        {"no VAT, not told", [&] { quietly(d, [&] { d.SetWithoutVat(true); }); }},
        {"VAT again", [&] { d.SetWithoutVat(false); }},
        {"the document's discount, not told", [&] { quietly(d, [&] { d.SetDiscount(Zl("10")); }); }},
        {"a line added raw",
         [&] {
             auto *line = new TTowaryItem(&d);
             quietly(*line, [&] {
                 line->SetQuantity(Zl("1"));
                 line->SetPrice(Zl("100"));
                 line->SetVatRate(Money::FromInteger(22));
             });
             d.Pozycje().AddRaw(line);
         }},
        {"a payment's amount, not told",
         [&] {
             auto *payment = dynamic_cast<TWplata *>(d.Wplaty().RawItem(0));
             ASSERT_NE(payment, nullptr);
             quietly(*payment, [&] { payment->SetAmount(Zl("30")); });
         }},
        {"a payment added",
         [&] { d.Wplaty().AddRaw(NewWplata(QStringLiteral("w"), Zl("1"), Today(), true, false, false).release()); }},
        {"the lines given up quietly", [&] { d.Pozycje().ClearQuiet(); }},
        {"the payments freed", [&] { d.Wplaty().FreeItems(); }},
        {"copied from another document", [&] { d.CopyDataFrom(&other); }},
        {"read from another's record",
         [&] {
             TFaktura read;
             tVqxStream in(record.Bytes());
             read.LoadFromStream(in);
             d.CopyDataFrom(&read);
         }},
    };
    std::array<Money, 4> before = listed();
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.What);
        EXPECT_TRUE(d.ListedTotalsKept()) << "nothing changed since the last listing";
        road.Change();
        EXPECT_FALSE(d.ListedTotalsKept());
        const std::array<Money, 4> now = listed();
        EXPECT_NE(now, before) << "each road here changes a figure";
        before = now;
    }

    // Another document's change leaves the figures kept. Once a line that
    // another document owns is held here as well, its changes are not told
    // here: only a change of nothing at all keeps them.
    listed();
    other.SetDiscount(Zl("7"));
    EXPECT_TRUE(d.ListedTotalsKept());
    TTowaryItem *borrowed = other.Line(0);
    d.Pozycje().AddRaw(borrowed);
    listed();
    borrowed->SetPrice(Zl("99"));
    EXPECT_FALSE(d.ListedTotalsKept());
    listed();
    EXPECT_EQ(d.Pozycje().Remove(borrowed), nullptr) << "not owned here";
}

} // namespace
