// The real forms whose step opens another form by name: the contractor
// editor its tax data, the contract editor the contractor's tax data, the
// workshop order a new car. What the inner form's OK confirmed belongs to
// the outer form's step: the files, read as the next start reads them, hold
// nothing of it until the outer form's OK; that OK commits the whole. When
// its commit is not made, the user is told once, and nothing is lost: what
// the step did waits in the program, marked, and the next commit writes it.
// A form left without its OK (Anuluj, Esc, its window's close, after the
// question) leaves the files, what the next start reads and the lists in
// memory as they were before it opened, its inner forms' OK included, and a
// rate typed in it is not the kept option.
#include "SweepFixture.h"

#include "app/GridService.h"
#include "app/WyborKontrahenta.h"
#include "contacts/EdycjaDanych.h"
#include "contacts/WezwaniaDoZaplaty.h"
#include "core/Options.h"
#include "data/ListJournal.h"
#include "data/VqxStream.h"
#include "documents/EdycjaFaktury.h"
#include "documents/TowaryItem.h"
#include "documents/Zamowienia.h"
#include "modules/KalkulatorOdsetkowy.h"
#include "data/DataCommit.h"
#include "data/ListReread.h"
#include "data/RetiredObjects.h"
#include "documents/ERP_DossierTowaru.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "modules/NoweZlecenieWarsztatowe.h"
#include "modules/Warsztat.h"
#include "staff/EdycjaUmowy.h"
#include "staff/Umowa.h"
#include "support/StoredCopy.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/CurrencyEdit.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>
#include <map>

namespace {

const QString kRefused = QStringLiteral(u"dysk odmówił zapisu (próba)");

// The lists as a start reads them: records made here in memory take on
// reading what a read gives them (a party's identifier), so that what is put
// back by reading the files again is compared with the same.
void ReadListsAsAStartDoes()
{
    for (tVqxList *list : DataListRegister())
        if (!list->NotLoaded() && QFileInfo::exists(list->FileName)) {
            const bool locked = list->Locked;
            list->Unload();
            list->Load();
            if (!locked)
                list->Unlock();
        }
}

// One real form and the form its step opens.
struct TNestedRow {
    const char *Name;
    // Opens the outer form as the user's command does; its answer.
    std::function<bool()> Open;
    const char *Outer;
    // The outer form's command that opens the inner one.
    const char *OpenInner;
    const char *Inner;
    // Fills the inner form and gives its OK.
    std::function<void(TVqxForm &)> FillInner;
    // The outer form's OK.
    const char *OuterOk;
    // Whether what the step did is held in memory (round: which one).
    std::function<bool(int round)> Held;
    // Whether the outer form holds what the inner form confirmed in its own
    // copy until its OK (the stored record does not have it before).
    bool InForm;
};

class NestedForms : public TSweepFixture {
protected:
    void SetUp() override
    {
        StartMainWindow([] {
            KeepPartiesAndDocuments({-3, 7});
            auto *c = new TUmowa;
            c->SetNumber(QStringLiteral("UM/1/2007"));
            c->SetSubject(QStringLiteral("Prace porządkowe"));
            c->SetDrawnUpDate(Today() - 30);
            c->Zleceniobiorca = Party(QStringLiteral("Jan Kowalski"), QStringLiteral("Opole"));
            c->Zleceniodawca = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
            c->SetMonthlyPayMode(true);
            c->SetMonthlyPay(Money::FromInteger(1000));
            c->SetFirstPaymentDate(Today());
            c->SetMonthlyPayments(3);
            c->SetPayDescription(QStringLiteral("Wynagrodzenie miesięczne"));
            ContractsList()->Add(c);
            WorkshopCarsList()->Count();
            WorkshopOrdersList()->Count();
            // The contractor a contract may take from the base, with tax data.
            TSkarboweDane tax;
            tax.Nazwapelna = QStringLiteral("Klient Handel Sp. z o.o.");
            Contractor()->Skarbowe = tax;
            // Flour and sugar in the warehouse; an invoice took 2 kg of flour
            // off (8 left), a PZ put 2 kg of sugar on (12 there).
            Opcje().StanyMagazynowe = true;
            Opcje().PytajoMagazyn = false;
            SaveOptions();
            Goods(QStringLiteral("Mąka"), QStringLiteral("MAKA"), 8);
            Goods(QStringLiteral("Cukier"), QStringLiteral("CUKIER"), 12);
            StockDocument<TFaktura>(InvoicesList(), kInvoice, QStringLiteral("Mąka"), QStringLiteral("MAKA"));
            StockDocument<TPZtka>(WarehouseNotesList(), kPz, QStringLiteral("Cukier"), QStringLiteral("CUKIER"));
            ASSERT_TRUE(CommitChangedData());
        });
    }

    static inline const QString kInvoice = QStringLiteral("FV/1/2007");
    static inline const QString kPz = QStringLiteral("PZ/1/2007");

    static void Goods(const QString &name, const QString &code, int stock)
    {
        auto *goods = new TTowaryItem;
        goods->SetName(name);
        goods->SetCode(code);
        goods->SetUnit(QStringLiteral("kg"));
        goods->SetPrice(Money::FromInteger(3));
        goods->SetVatRate(Money::FromInteger(22));
        goods->SetQuantity(Money::FromInteger(stock));
        WarehouseList(1)->Add(goods);
    }
    // A stored document of one line of 2 kg of the goods, its stock settled.
    template <class T> static void StockDocument(tVqxList *list, const QString &number, const QString &name,
                                                 const QString &code)
    {
        auto *d = new T;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today() - 1);
        d->SetSaleDate(Today() - 1);
        d->SetDueDate(Today() + 13);
        d->DaneFirmy = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        d->DaneKontrahenta = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
        TPozycjaFields f;
        f.Name = name;
        f.Code = code;
        f.Unit = QStringLiteral("kg");
        f.Quantity = Money::FromInteger(2);
        f.Price = Money::FromInteger(3);
        f.VatRate = Money::FromInteger(22);
        d->AddPozycja(f);
        d->SetStockSettled(true);
        list->Add(d);
    }
    static TCustomFaktura *StoredDocument(tVqxList *list, const QString &number)
    {
        for (qsizetype i = 0; i < list->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(list->GetItem(i)); d && d->Number() == number)
                return d;
        return nullptr;
    }

    // What every loaded list holds in memory, and as the next start reads it.
    static std::map<QString, QByteArray> Memory()
    {
        std::map<QString, QByteArray> images;
        for (tVqxList *list : DataListRegister()) {
            if (list->NotLoaded() || list->FileName.isEmpty())
                continue;
            tVqxStream image;
            list->SaveDataImage(image);
            images[list->FileName] = image.TakeBytes();
        }
        return images;
    }
    // Each list as the next start reads it: its file and journal copied to a
    // folder of their own and read there, the live files left untouched.
    static std::map<QString, QByteArray> NextRead()
    {
        std::map<QString, QByteArray> images;
        for (tVqxList *list : DataListRegister()) {
            if (list->NotLoaded() || !QFileInfo::exists(list->FileName))
                continue;
            QTemporaryDir folder;
            const QString name = QFileInfo(list->FileName).fileName();
            for (const QString &file : {list->FileName, JournalNameOf(list->FileName)}) {
                if (QFileInfo::exists(file)) {
                    EXPECT_TRUE(QFile::copy(file, folder.filePath(QFileInfo(file).fileName())));
                }
            }
            tVqxList copy;
            copy.FileName = folder.filePath(name);
            copy.Kind = list->Kind;
            copy.Unloaded = 1;
            copy.Count();
            copy.FileName.clear();
            tVqxStream image;
            copy.SaveDataImage(image);
            images[list->FileName] = image.TakeBytes();
        }
        return images;
    }
    static std::map<QString, QByteArray> DataFiles()
    {
        std::map<QString, QByteArray> files;
        const QDir dir(CurrentIdentityFolder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
            if (!name.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive) &&
                !name.endsWith(QStringLiteral(".log"), Qt::CaseInsensitive))
                files[name] = TTempProgramFolder::ReadFile(dir.filePath(name));
        return files;
    }

    // The names of the files that differ.
    static std::string Differ(const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
    {
        QStringList names;
        for (const auto &[name, bytes] : a)
            if (!b.count(name) || b.at(name) != bytes)
                names << name;
        for (const auto &[name, bytes] : b)
            if (!a.count(name))
                names << name;
        return names.join(QStringLiteral(", ")).toStdString();
    }

    static void Press(TVqxForm &form, const char *name)
    {
        if (auto *label = form.findChild<TvqxClickableLabel *>(QString::fromLatin1(name))) {
            QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
            return;
        }
        PressButton(form, QString::fromLatin1(name));
    }

    static TUmowa *Contract() { return static_cast<TUmowa *>(ContractsList()->GetItem(0)); }
    static tVqxItem *Contractor() { return static_cast<tVqxItem *>(ContractorsList()->GetItem(0)); }
    static QString FullName(int round) { return QStringLiteral("Pełna Nazwa %1 Sp. z o.o.").arg(round); }
    static QString Plate(int round) { return QStringLiteral("OP %1").arg(10000 + round); }
    static void FillTaxData(TVqxForm &form, int round)
    {
        form.findChild<QLineEdit *>(QStringLiteral("eNazwaPelna"))->setText(FullName(round));
        PressButton(form, QStringLiteral("bZastosuj"));
    }

    // A stored document the other copy adds.
    static void AddOthersDocument(tVqxList &list, const QString &number)
    {
        auto *d = new TFaktura;
        d->SetVatInvoice(true);
        d->SetNumber(number);
        d->SetIssueDate(Today() - 2);
        d->DaneFirmy = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        d->DaneKontrahenta = Party(QStringLiteral("Inny Klient"), QStringLiteral("Brzeg"));
        TPozycjaFields f;
        f.Name = QStringLiteral("Cukier");
        f.Code = QStringLiteral("CUKIER");
        f.Unit = QStringLiteral("kg");
        f.Quantity = Money::FromInteger(1);
        f.Price = Money::FromInteger(3);
        f.VatRate = Money::FromInteger(22);
        d->AddPozycja(f);
        list.Add(d);
    }
    static Money Stock(const QString &code)
    {
        for (qsizetype i = 0; i < WarehouseList(1)->Count(); ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(i)); t && t->Code() == code)
                return t->Quantity();
        return Money::FromInteger(-1);
    }
};

TEST_F(NestedForms, WhatAnInnerFormConfirmedIsOnDiskOnlyWithTheOuterFormsOk)
{
    ASSERT_FALSE(HasFatalFailure());
    int round = 0;
    const TNestedRow rows[] = {
        {"edytor kontrahenta: dane skarbowe",
         [] {
             bool ok = false;
             RunCommand([&ok] { ok = EditDaneItemForm(Contractor()); });
             return ok;
         },
         "TeEdycjaDanych", "bDaneSkarbowe", "TeEdycjaDanychSkarbowych",
         [&round](TVqxForm &form) { FillTaxData(form, round); }, "bZastosuj",
         [](int r) { return Contractor()->Skarbowe.Value().Nazwapelna == FullName(r); }, true},
        {"edytor umowy: dane skarbowe wykonawcy",
         [] {
             bool ok = false;
             RunCommand([&ok] { ok = EditContract(*Contract()); });
             return ok;
         },
         "TeEdycjaUmowy", "bEdytujDaneSkarbowe", "TeEdycjaDanychSkarbowych",
         [&round](TVqxForm &form) { FillTaxData(form, round); }, "bOK",
         [](int r) { return Contract()->DaneSkarbowe.Nazwapelna == FullName(r); }, true},
        {"zlecenie warsztatowe: nowy samochód",
         [] {
             bool ok = false;
             RunCommand([&ok] { ok = NewWorkshopOrder(); });
             return ok;
         },
         "TeNoweZlecenieWarsztatowe", "bNowySamochod", "TeNowySamochodWarsztatowy",
         [&round](TVqxForm &form) {
             form.findChild<TvqxLuCombo *>(QStringLiteral("eNumerRej"))->setCurrentText(Plate(round));
             form.findChild<TvqxLuCombo *>(QStringLiteral("eMarka"))->setCurrentText(QStringLiteral("Fiat"));
             form.findChild<TvqxLuCombo *>(QStringLiteral("eModel"))->setCurrentText(QStringLiteral("Panda"));
             PressButton(form, QStringLiteral("bZapisz"));
         },
         "bZapiszZlecenie",
         [](int r) {
             for (qsizetype i = 0; i < WorkshopCarsList()->Count(); ++i)
                 if (auto *car = dynamic_cast<TSamochodWarsztatowy *>(WorkshopCarsList()->GetItem(i));
                     car && car->RegistrationNumber() == Plate(r))
                     return true;
             return false;
         },
         false},
    };
    int tried = 0, told = 0, lost = 0;
    for (const TNestedRow &row : rows)
        for (const bool made : {true, false}) {
            SCOPED_TRACE(std::string(row.Name) + (made ? ", commit made" : ", commit not made"));
            ++round;
            ++tried;
            ASSERT_TRUE(CommitChangedData());
            const auto before = DataFiles();
            bool innerOk = false;
            std::map<QString, QByteArray> afterInner;
            const qsizetype shownBefore = seam.Messages().size();
            seam.ExpectForm(QString::fromLatin1(row.Outer), [&](TVqxForm &outer) {
                seam.ExpectForm(QString::fromLatin1(row.Inner), [&](TVqxForm &inner) {
                    row.FillInner(inner);
                    innerOk = inner.ModalResult() == mrOk;
                });
                Press(outer, row.OpenInner);
                // Read as the next start reads them: nothing of the step.
                afterInner = DataFiles();
                EXPECT_EQ(row.Held(round), !row.InForm) << "the inner form's OK is held by the step";
                if (!made) {
                    SetCommitRefusalHook([] { return kRefused; });
                    seam.ExpectMessage(true, kRefused);
                }
                Press(outer, row.OuterOk);
            });
            row.Open();
            SetCommitRefusalHook({});
            EXPECT_TRUE(seam.AllAnswered());
            EXPECT_TRUE(innerOk);
            EXPECT_TRUE(afterInner == before) << "the inner form's OK wrote part of the step: " << Differ(before, afterInner);
            const QStringList shown = seam.Messages().mid(shownBefore);
            if (made) {
                EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
                EXPECT_FALSE(AnyListLeftUnsaved());
                EXPECT_FALSE(DataFiles() == before) << "the outer OK committed the step";
            } else {
                told += int(shown.size());
                EXPECT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
                EXPECT_TRUE(DataFiles() == before) << "a commit not made wrote nothing: " << Differ(before, DataFiles());
                // Nothing lost: the step waits in the program and the next
                // commit writes it.
                const bool held = row.Held(round);
                EXPECT_TRUE(held);
                EXPECT_TRUE(AnyListLeftUnsaved());
                EXPECT_TRUE(CommitChangedData());
                EXPECT_FALSE(DataFiles() == before);
                lost += held ? 0 : 1;
            }
        }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(told, tried / 2);
}


// One road of a form left without its OK.
struct TLeftRow {
    const char *Name;
    // Opens the outer form as the user's command does.
    std::function<void()> Open;
    const char *Outer;
    // What the user does in it (inner forms expected and driven here).
    std::function<void(TVqxForm &)> Work;
    // Its button that leaves without OK.
    const char *Cancel;
    // Whether leaving must ask first (a change of the lists is held).
    bool MustAsk;
    // A message told after the form has gone (the rate not kept).
    const char *ToldAfter;
};

TEST_F(NestedForms, AFormLeftWithoutOkLeavesEverythingAsBefore)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto command = [](std::function<void()> open) { return [open] { RunCommand(open); }; };
    // The line editor on the selected line of the document editor.
    const auto editLine = [this](tVqxList *(*list)(), QString number, const char *quantity) {
        return [this, list, number, quantity](TVqxForm &form) {
            auto &editor = static_cast<TeEdycjaFaktury &>(form);
            ASSERT_TRUE(SelectGridObject(editor.sg, StoredDocument(list(), number)->Line(0)));
            seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [quantity](TVqxForm &line) {
                static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->setText(QString::fromLatin1(quantity));
                PressButton(line, QStringLiteral("bOK"));
            });
            // The lines page's "Edytuj", as the button runs it.
            RunCommand([&editor] { editor.bEdytujClick(); });
        };
    };
    const auto editDocument = [&command](tVqxList *(*list)(), QString number) {
        return command([list, number] { StoredDocument(list(), number)->Edytuj(); });
    };
    const auto typeRate = [](const char *rate) {
        return [rate](TVqxForm &form) {
            auto *box = form.findChild<TvqxNumberEdit *>(QStringLiteral("ceStopaOdsetek"));
            box->setFocus();
            box->setText(QString::fromUtf8(rate));
        };
    };
    const auto demand = [&command] {
        return command([] {
            NoweWezwanieDoZaplaty(Party(QStringLiteral("Klient"), QStringLiteral("Nysa")), QStringLiteral("FV/1/2007"),
                                  true, Money::FromInteger(1000), Money(), false, Today() - 30);
        });
    };
    const TLeftRow rows[] = {
        {"faktura: pozycja 2 -> 5 kg", editDocument(&InvoicesList, kInvoice), "TeEdycjaFaktury", editLine(&InvoicesList, kInvoice, "5"),
         "bAnuluj", true, nullptr},
        {"faktura: dodana usługa", editDocument(&InvoicesList, kInvoice), "TeEdycjaFaktury",
         [this](TVqxForm &form) {
             seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &line) {
                 auto &p = static_cast<TeEdycjaPozycjiFaktury &>(line);
                 p.rbUsluga->setChecked(true);
                 p.eTowarNazwa->setCurrentText(QStringLiteral("Transport"));
                 p.eTowarEan->setCurrentText(QStringLiteral("TRANSPORT"));
                 p.eTowarJm->setCurrentText(QStringLiteral("usł."));
                 p.eCena->setText(QStringLiteral("50"));
                 p.ceIlosc->setText(QStringLiteral("1"));
                 p.eStawkaVAT->setCurrentText(QStringLiteral("22%"));
                 PressButton(line, QStringLiteral("bOK"));
             });
             RunCommand([&form] { static_cast<TeEdycjaFaktury &>(form).bDodajClick(); });
         },
         "bAnuluj", true, nullptr},
        {"PZ: pozycja 2 -> 5 kg", editDocument(&WarehouseNotesList, kPz), "TeEdycjaFaktury", editLine(&WarehouseNotesList, kPz, "5"), "bAnuluj",
         true, nullptr},
        {"zlecenie warsztatowe: nowy samochód zapisany", command([] { NewWorkshopOrder(); }),
         "TeNoweZlecenieWarsztatowe",
         [this](TVqxForm &form) {
             seam.ExpectForm(QStringLiteral("TeNowySamochodWarsztatowy"), [](TVqxForm &car) {
                 car.findChild<TvqxLuCombo *>(QStringLiteral("eNumerRej"))->setCurrentText(QStringLiteral("OP 777"));
                 car.findChild<TvqxLuCombo *>(QStringLiteral("eMarka"))->setCurrentText(QStringLiteral("Fiat"));
                 car.findChild<TvqxLuCombo *>(QStringLiteral("eModel"))->setCurrentText(QStringLiteral("Panda"));
                 PressButton(car, QStringLiteral("bZapisz"));
             });
             Press(form, "bNowySamochod");
         },
         "bAnuluj", true, nullptr},
        {"edytor kontrahenta: firma zmieniona, dane skarbowe ze standardowych",
         command([] { EditDaneItemForm(Contractor()); }), "TeEdycjaDanych",
         [this](TVqxForm &form) {
             auto *firm = form.findChild<QLineEdit *>(QStringLiteral("eFirma"));
             firm->setText(firm->text() + QStringLiteral(" i Syn"));
             seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"), [this](TVqxForm &tax) {
                 seam.ExpectMessage(true, QStringLiteral(u"Czy wstawić ze standardowych danych?"));
                 Press(tax, "vqxClickableLabel1");
                 PressButton(tax, QStringLiteral("bZastosuj"));
             });
             Press(form, "bDaneSkarbowe");
         },
         "bAnuluj", true, nullptr},
        {"umowa: wykonawca wstawiony z bazy", command([] { EditContract(*Contract()); }), "TeEdycjaUmowy",
         [this](TVqxForm &form) {
             seam.ExpectForm(QStringLiteral("TeWyborKontrahenta"), [](TVqxForm &chooser) {
                 auto &f = static_cast<TeWyborKontrahenta &>(chooser);
                 ASSERT_TRUE(SelectGridObject(f.sg, Contractor()));
                 f.Wybierzjakoaktywnego1Click();
             });
             Press(form, "bWstaw");
         },
         "bAnuluj", false, nullptr},
        {"umowa: dane skarbowe anulowane", command([] { EditContract(*Contract()); }), "TeEdycjaUmowy",
         [this](TVqxForm &form) {
             seam.ExpectForm(QStringLiteral("TeEdycjaDanychSkarbowych"),
                             [](TVqxForm &tax) { PressButton(tax, QStringLiteral("bAnuluj")); });
             Press(form, "bEdytujDaneSkarbowe");
         },
         "bAnuluj", false, nullptr},
        {"wezwanie do zapłaty: stopa nieczytelna", demand(), "TeNoweWezwanieDozaplaty", typeRate("1,234.5"),
         "bAnuluj", false, nullptr},
        {"wezwanie do zapłaty: stopa 13", demand(), "TeNoweWezwanieDozaplaty", typeRate("13"), "bAnuluj", false,
         nullptr},
        {"kalkulator odsetek: stopa nieczytelna", command([] { ShowInterestCalculator(); }), "TeKalkulatorOdsetkowy",
         typeRate("1,234.5"), "bZamknij", false, "Stopa roczna"},
        {"kalkulator odsetek: stopa 12,345", command([] { ShowInterestCalculator(); }), "TeKalkulatorOdsetkowy",
         typeRate("12,345"), "bZamknij", false, "Stopa roczna"},
    };
    ReadListsAsAStartDoes();
    enum class TLeave { Anuluj, Esc, Close };
    int tried = 0, told = 0, lost = 0;
    for (const TLeftRow &row : rows) {
        const int triedBefore = tried, toldBefore = told, lostBefore = lost;
        for (const TLeave leave : {TLeave::Anuluj, TLeave::Esc, TLeave::Close}) {
            SCOPED_TRACE(std::string(row.Name) + (leave == TLeave::Anuluj ? ", Anuluj" : leave == TLeave::Esc ? ", Esc" : ", zamknięcie okna"));
            ++tried;
            ASSERT_TRUE(CommitChangedData());
            const auto files = DataFiles();
            const auto memory = Memory();
            const auto nextRead = NextRead();
            // The stock log tells only changes on disk: a line edited and
            // left tells nothing, now or at a later commit.
            const QByteArray stockLog = TTempProgramFolder::ReadFile(StockLogFile());
            const Money rate = Opcje().StawkaOdsetek;
            const qsizetype shownBefore = seam.Messages().size();
            seam.ExpectForm(QString::fromLatin1(row.Outer), [&](TVqxForm &form) {
                row.Work(form);
                const bool asks = form.AsksBeforeDiscard() && form.DataChanged();
                if (row.MustAsk) {
                    EXPECT_TRUE(asks) << "what an inner form confirmed is dropped without a question";
                }
                if (asks)
                    seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                if (row.ToldAfter)
                    seam.ExpectMessage(true, QString::fromUtf8(row.ToldAfter));
                if (leave == TLeave::Anuluj)
                    Press(form, row.Cancel);
                else if (leave == TLeave::Esc)
                    QTest::keyClick(&form, Qt::Key_Escape);
                else
                    form.close();
                EXPECT_NE(form.ModalResult(), int(mrOk));
            });
            row.Open();
            EXPECT_TRUE(seam.AllAnswered());
            told += int(seam.Messages().size() - shownBefore);
            // What any later OK writes: the lists' changes and the options.
            ASSERT_TRUE(CommitChangedData());
            SaveOptions();
            const bool filesKept = DataFiles() == files;
            const bool memoryKept = Memory() == memory;
            const bool readKept = NextRead() == nextRead;
            const bool logKept = TTempProgramFolder::ReadFile(StockLogFile()) == stockLog;
            ResetOpcjeToDefaults();
            LoadOptions();
            const bool rateKept = Opcje().StawkaOdsetek == rate;
            EXPECT_TRUE(filesKept) << "written: " << Differ(files, DataFiles());
            EXPECT_TRUE(memoryKept) << "in memory: " << Differ(memory, Memory());
            EXPECT_TRUE(readKept);
            EXPECT_TRUE(logKept) << "the stock log tells a change given up";
            EXPECT_TRUE(rateKept) << Opcje().StawkaOdsetek.Units();
            lost += filesKept && memoryKept && readKept && logKept && rateKept ? 0 : 1;
        }
        std::cout << row.Name << ": tried " << tried - triedBefore << ", told " << told - toldBefore << ", lost "
                  << lost - lostBefore << std::endl;
    }
    std::cout << "tried " << tried << ", told " << told << ", lost " << lost << std::endl;
    EXPECT_EQ(lost, 0);

    // The same line edit confirmed: its stock change is on disk, and the log
    // tells it, the stock put back (8 + 2) and taken again (10 - 5).
    const QByteArray stockLog = TTempProgramFolder::ReadFile(StockLogFile());
    seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
        editLine(&InvoicesList, kInvoice, "5")(form);
        PressButton(form, QStringLiteral("bOK"));
    });
    editDocument(&InvoicesList, kInvoice)();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(AnyListLeftUnsaved());
    const QList<QByteArray> added = TTempProgramFolder::ReadFile(StockLogFile()).mid(stockLog.size()).split('\n');
    ASSERT_EQ(added.size(), 3) << "two lines, each ended";
    EXPECT_TRUE(added.at(0).contains("\tMAKA\t8\t2\t10\t")) << added.at(0).toStdString();
    EXPECT_TRUE(added.at(1).contains("\tMAKA\t10\t-5\t5\t")) << added.at(1).toStdString();
}

// The order's fulfilment ("Realizacja zamówienia", a step of its own) opens
// the document editor on the stored order ("zmień zamówienie"): its line
// edited (1 -> 5), the editor left with Anuluj after the question. The
// editor's change is taken back within the outer step: the outer form left
// with Anuluj leaves files and memory as before; its OK issues the invoice
// from the order as it was, and the order as stored keeps its line. A
// change the outer form made before (the buyer's name, not yet on disk)
// stays with the outer step and reaches the invoice.
TEST_F(NestedForms, TheDocumentEditorLeftWithoutOkInsideAnotherFormTakesBackItsChangesOnly)
{
    ASSERT_FALSE(HasFatalFailure());
    const QString order = QStringLiteral("ZAM/1");
    ASSERT_NE(StoredDocument(CustomerOrdersList(), order), nullptr);
    const QString buyer = QStringLiteral("Klient Zmieniony");
    struct TCase {
        const char *name;
        bool buyerChanged; // the outer form changed the buyer before
        bool outerOk;
    };
    const TCase cases[] = {
        {"Anuluj inside, Anuluj outside", false, false},
        {"Anuluj inside, OK outside", false, true},
        {"buyer changed, Anuluj inside, OK outside", true, true},
    };
    Opcje().StanyMagazynowe = false;
    SaveOptions();
    ReadListsAsAStartDoes();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CommitChangedData());
        TCustomFaktura *stored = StoredDocument(CustomerOrdersList(), order);
        ASSERT_NE(stored, nullptr);
        // An order fulfilled before is made open again for this round.
        stored->SetFollowUpDocument(QString());
        stored->SetOrderConfirmed(true);
        CustomerOrdersList()->MarkModified();
        ASSERT_TRUE(CommitChangedData());
        const Money quantity = stored->Line(0)->Quantity();
        ASSERT_NE(quantity, Money::FromInteger(5));
        const auto files = DataFiles();
        const auto memory = Memory();
        bool editorLeft = false;
        QString issued;
        seam.ExpectForm(QStringLiteral("TeRealizacjaZamowienia"), [&](TVqxForm &outer) {
            if (c.buyerChanged) {
                seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [&buyer](TVqxForm &party) {
                    party.findChild<QLineEdit *>(QStringLiteral("eFirma"))->setText(buyer);
                    PressButton(party, QStringLiteral("bZastosuj"));
                });
                Press(outer, "bEdytujNabywce");
            }
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
                auto &editor = static_cast<TeEdycjaFaktury &>(form);
                TCustomFaktura *edited = StoredDocument(CustomerOrdersList(), order);
                ASSERT_TRUE(SelectGridObject(editor.sg, edited->Line(0)));
                seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &line) {
                    static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->setText(QStringLiteral("5"));
                    PressButton(line, QStringLiteral("bOK"));
                });
                RunCommand([&editor] { editor.bEdytujClick(); });
                EXPECT_EQ(edited->Line(0)->Quantity(), Money::FromInteger(5)) << "the line editor changed the order";
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                Press(editor, "bAnuluj");
                editorLeft = editor.ModalResult() != mrOk;
            });
            Press(outer, "bEdytujFakture");
            TCustomFaktura *now = StoredDocument(CustomerOrdersList(), order);
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->Line(0)->Quantity(), quantity) << "the editor's change is taken back at once";
            if (c.buyerChanged) {
                EXPECT_EQ(now->DaneKontrahenta->Firma, buyer) << "the outer form's own change stays";
            }
            if (c.outerOk) {
                Press(outer, "bWystawFakture");
                EXPECT_EQ(outer.ModalResult(), int(mrOk));
                issued = StoredDocument(CustomerOrdersList(), order)->FollowUpDocument();
            } else {
                if (c.buyerChanged)
                    seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                Press(outer, "bAnuluj");
            }
        });
        RunCommand([&order] { RealizujZamowienie(StoredDocument(CustomerOrdersList(), order)); });
        EXPECT_TRUE(seam.AllAnswered());
        EXPECT_TRUE(editorLeft);
        ASSERT_TRUE(CommitChangedData());
        if (!c.outerOk) {
            EXPECT_TRUE(DataFiles() == files) << "written: " << Differ(files, DataFiles());
            EXPECT_TRUE(Memory() == memory) << "in memory: " << Differ(memory, Memory());
            continue;
        }
        // As the next start reads them: the order keeps its line, the
        // invoice has the order's line as it was.
        for (tVqxList *list : {CustomerOrdersList(), InvoicesList()}) {
            const bool locked = list->Locked;
            list->Unload();
            list->Load();
            if (!locked)
                list->Unlock();
        }
        TCustomFaktura *read = StoredDocument(CustomerOrdersList(), order);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Line(0)->Quantity(), quantity);
        ASSERT_FALSE(issued.isEmpty());
        TCustomFaktura *invoice = StoredDocument(InvoicesList(), issued);
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(invoice->Line(0)->Quantity(), quantity) << "the invoice is made from the order as it was";
        EXPECT_EQ(invoice->DaneKontrahenta->Firma == buyer, c.buyerChanged);
    }
}

// Forms that hold a list's objects across an editor opened within their
// step: the goods dossier (the invoice of a row) and the order's fulfilment
// (the order). The editor opened from them is left without OK after the
// question (its change taken back: the list put back as it was), and, in
// the second round of each, another copy stores the list's file. The next
// command of the form acts on the object the user picked as the list holds
// it now: the second edit of the invoice reaches the file and the stock;
// the invoice issued from the order has the buyer the user changed, or,
// where another copy's file came between, the change is set aside and told,
// never dropped in silence.
TEST_F(NestedForms, FormsHoldingListObjectsFindThemAgainAfterATakeBackAndAnotherCopysChange)
{
    ASSERT_FALSE(HasFatalFailure());
    ReadListsAsAStartDoes();
    int tried = 0, told = 0, lost = 0;
    // The goods dossier: the invoice's row, "Edytuj dokument": 2 -> 5 kg
    // and left; then "Edytuj dokument" again: 2 -> 3 kg, OK.
    for (const bool otherCopy : {false, true}) {
        SCOPED_TRACE(otherCopy ? "dossier, another copy's change" : "dossier");
        ++tried;
        ASSERT_TRUE(CommitChangedData());
        const Money stockBefore = Stock(QStringLiteral("MAKA"));
        const Money lineBefore = StoredDocument(InvoicesList(), kInvoice)->Line(0)->Quantity();
        const qsizetype shownBefore = seam.Messages().size();
        Money shownInSecond;
        seam.ExpectForm(QStringLiteral("TeERP_DossierTowaru"), [&](TVqxForm &form) {
            auto &dossier = static_cast<TeERP_DossierTowaru &>(form);
            ASSERT_TRUE(SelectGridObject(dossier.sg, StoredDocument(InvoicesList(), kInvoice)->Line(0)));
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &editor) {
                auto &e = static_cast<TeEdycjaFaktury &>(editor);
                ASSERT_TRUE(SelectGridObject(e.sg, StoredDocument(InvoicesList(), kInvoice)->Line(0)));
                seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &line) {
                    static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->setText(QStringLiteral("5"));
                    PressButton(line, QStringLiteral("bOK"));
                });
                RunCommand([&e] { e.bEdytujClick(); });
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                Press(editor, "bAnuluj");
            });
            Press(form, "bZmien");
            if (otherCopy)
                AnotherCopyStores(InvoicesList(), [](tVqxList &l) { AddOthersDocument(l, QStringLiteral("FV/2/2007")); });
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &editor) {
                auto &e = static_cast<TeEdycjaFaktury &>(editor);
                TCustomFaktura *stored = StoredDocument(InvoicesList(), kInvoice);
                ASSERT_NE(stored, nullptr);
                EXPECT_FALSE(ObjectGivenUp(stored));
                ASSERT_TRUE(SelectGridObject(e.sg, stored->Line(0))) << "the editor opened on another document";
                shownInSecond = stored->Line(0)->Quantity();
                seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &line) {
                    static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->setText(QStringLiteral("3"));
                    PressButton(line, QStringLiteral("bOK"));
                });
                RunCommand([&e] { e.bEdytujClick(); });
                PressButton(editor, QStringLiteral("bOK"));
            });
            Press(form, "bZmien");
            form.close();
        });
        RunCommand([] { ShowDossierTowaru(dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0))); });
        EXPECT_TRUE(seam.AllAnswered());
        const QStringList shown = seam.Messages().mid(shownBefore);
        told += int(shown.size()) - 1; // the question asked
        EXPECT_EQ(shownInSecond, lineBefore) << "the second editor showed the edit given up";
        EXPECT_FALSE(AnyListLeftUnsaved());
        // As the next start reads the files.
        ReadListsAsAStartDoes();
        TCustomFaktura *read = StoredDocument(InvoicesList(), kInvoice);
        ASSERT_NE(read, nullptr);
        const bool invoiceKept = read->Line(0)->Quantity() == Money::FromInteger(3);
        const bool stockKept = Stock(QStringLiteral("MAKA")) == stockBefore + lineBefore - Money::FromInteger(3);
        const bool othersKept = !otherCopy || StoredDocument(InvoicesList(), QStringLiteral("FV/2/2007"));
        EXPECT_TRUE(invoiceKept) << read->Line(0)->Quantity().Units();
        EXPECT_TRUE(stockKept) << Stock(QStringLiteral("MAKA")).Units();
        EXPECT_TRUE(othersKept) << "the other copy's invoice";
        lost += invoiceKept && stockKept && othersKept ? 0 : 1;
        // The next round starts from 2 kg again.
        read->Line(0)->SetQuantity(lineBefore);
        read->Changed();
        for (qsizetype i = 0; i < WarehouseList(1)->Count(); ++i)
            if (auto *t = dynamic_cast<TTowaryItem *>(WarehouseList(1)->GetItem(i)); t && t->Code() == QStringLiteral("MAKA")) {
                t->SetQuantity(stockBefore);
                t->Changed();
            }
        ASSERT_TRUE(CommitChangedData());
    }
    std::cout << "dossier: tried " << tried << ", told " << told << ", lost " << lost << std::endl;

    // The order's fulfilment: "zmień dane nabywcy" (changed), "zmień
    // zamówienie" (a line changed, OK, then the editor left), "Wystaw
    // fakturę".
    Opcje().StanyMagazynowe = false;
    SaveOptions();
    const QString order = QStringLiteral("ZAM/1");
    const QString buyer = QStringLiteral("Klient Zmieniony");
    const int triedBefore = tried, toldBefore = told, lostBefore = lost;
    for (const bool otherCopy : {false, true}) {
        SCOPED_TRACE(otherCopy ? "realizacja, another copy's change" : "realizacja");
        ++tried;
        ASSERT_TRUE(CommitChangedData());
        TCustomFaktura *stored = StoredDocument(CustomerOrdersList(), order);
        ASSERT_NE(stored, nullptr);
        stored->SetFollowUpDocument(QString());
        stored->SetOrderConfirmed(true);
        stored->DaneKontrahenta = Party(QStringLiteral("Klient"), QStringLiteral("Nysa"));
        CustomerOrdersList()->MarkModified();
        ASSERT_TRUE(CommitChangedData());
        const qsizetype invoicesBefore = InvoicesList()->Count();
        const qsizetype shownBefore = seam.Messages().size();
        seam.ExpectForm(QStringLiteral("TeRealizacjaZamowienia"), [&](TVqxForm &outer) {
            seam.ExpectForm(QStringLiteral("TeEdycjaDanych"), [&buyer](TVqxForm &party) {
                party.findChild<QLineEdit *>(QStringLiteral("eFirma"))->setText(buyer);
                PressButton(party, QStringLiteral("bZastosuj"));
            });
            Press(outer, "bEdytujNabywce");
            seam.ExpectForm(QStringLiteral("TeEdycjaFaktury"), [&](TVqxForm &form) {
                auto &editor = static_cast<TeEdycjaFaktury &>(form);
                ASSERT_TRUE(SelectGridObject(editor.sg, StoredDocument(CustomerOrdersList(), order)->Line(0)));
                seam.ExpectForm(QStringLiteral("TeEdycjaPozycjiFaktury"), [](TVqxForm &line) {
                    static_cast<TeEdycjaPozycjiFaktury &>(line).ceIlosc->setText(QStringLiteral("5"));
                    PressButton(line, QStringLiteral("bOK"));
                });
                RunCommand([&editor] { editor.bEdytujClick(); });
                if (otherCopy)
                    AnotherCopyStores(CustomerOrdersList(), [](tVqxList &l) { AddOthersDocument(l, QStringLiteral("ZAM/9")); });
                seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
                if (otherCopy)
                    // Read again as the editor's change is taken back: the
                    // buyer's change is set aside, and told.
                    seam.ExpectMessage(true, QStringLiteral(u"zmieniony przez inny program"));
                Press(editor, "bAnuluj");
            });
            Press(outer, "bEdytujFakture");
            if (otherCopy)
                // Nothing issued before the user has seen the order as the
                // file holds it.
                seam.ExpectMessage(true, QStringLiteral(u"Faktura nie została wystawiona"));
            Press(outer, "bWystawFakture");
            if (otherCopy) {
                EXPECT_NE(outer.ModalResult(), int(mrOk));
                Press(outer, "bAnuluj");
            }
        });
        RunCommand([&order] { RealizujZamowienie(StoredDocument(CustomerOrdersList(), order)); });
        EXPECT_TRUE(seam.AllAnswered());
        const QStringList shown = seam.Messages().mid(shownBefore);
        ReadListsAsAStartDoes();
        // Issued: to the buyer the user changed; not issued: told.
        TCustomFaktura *issued = nullptr;
        for (qsizetype i = 0; i < InvoicesList()->Count(); ++i)
            if (auto *d = dynamic_cast<TCustomFaktura *>(InvoicesList()->GetItem(i)); d && i >= invoicesBefore)
                issued = d;
        const bool toOldBuyer = issued && issued->DaneKontrahenta->Firma != buyer;
        if (issued) {
            // The order the list holds is the one fulfilled.
            EXPECT_EQ(StoredDocument(CustomerOrdersList(), order)->FollowUpDocument(), issued->Number());
        }
        const bool silentlyDropped = !issued && shown.size() < 3;
        told += issued ? 0 : 1;
        EXPECT_FALSE(toOldBuyer) << "issued to the old buyer";
        EXPECT_FALSE(silentlyDropped) << shown.join(u'\n').toStdString();
        if (!otherCopy) {
            EXPECT_NE(issued, nullptr);
        }
        lost += toOldBuyer || silentlyDropped ? 1 : 0;
        if (issued) {
            std::unique_ptr<TVqxPersistent> gone = InvoicesList()->Remove(issued);
            ASSERT_TRUE(CommitChangedData());
        }
    }
    std::cout << "realizacja: tried " << tried - triedBefore << ", told " << told - toldBefore << ", lost "
              << lost - lostBefore << std::endl;
    EXPECT_EQ(lost, 0);
}

// A document its list gave up (read again as a start reads it) is refused
// by the editor with its message: no form opens, nothing of it is changed.
TEST_F(NestedForms, TheDocumentEditorRefusesADocumentNoListHolds)
{
    ASSERT_FALSE(HasFatalFailure());
    ReadListsAsAStartDoes();
    TCustomFaktura *held = StoredDocument(InvoicesList(), kInvoice);
    ASSERT_NE(held, nullptr);
    ReadListsAsAStartDoes();
    ASSERT_TRUE(ObjectGivenUp(held));
    ASSERT_TRUE(ObjectGivenUp(held->Line(0))) << "a line is given up with its document";
    const auto files = DataFiles();
    seam.ExpectMessage(true, QStringLiteral(u"Dokumentu FV/1/2007 nie ma już na liście"));
    bool returned = false;
    RunCommand([&] {
        EdytujFakture(held);
        returned = true;
    });
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_FALSE(returned) << "refused with its message";
    EXPECT_TRUE(DataFiles() == files);
    // The list's own one is edited as ever.
    EXPECT_FALSE(ObjectGivenUp(StoredDocument(InvoicesList(), kInvoice)));
}

} // namespace
