// The real forms whose step opens another form by name: the contractor
// editor its tax data, the contract editor the contractor's tax data, the
// workshop order a new car. What the inner form's OK confirmed belongs to
// the outer form's step: the files, read as the next start reads them, hold
// nothing of it until the outer form's OK; that OK commits the whole. When
// its commit is not made, the user is told once, and nothing is lost: what
// the step did waits in the program, marked, and the next commit writes it.
#include "SweepFixture.h"

#include "contacts/EdycjaDanych.h"
#include "data/DataCommit.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "data/TaxData.h"
#include "modules/NoweZlecenieWarsztatowe.h"
#include "modules/Warsztat.h"
#include "staff/EdycjaUmowy.h"
#include "staff/Umowa.h"
#include "support/TempFolder.h"
#include "ui/ClickableLabel.h"
#include "ui/LookupCombo.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <map>

namespace {

const QString kRefused = QStringLiteral(u"dysk odmówił zapisu (próba)");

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
        });
    }

    // The data files of the identity's folder and the journals beside them,
    // as the next start reads them (the lock files left out).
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
         [](int r) { return Contractor()->Skarbowe.Value().Nazwapelna == FullName(r); }},
        {"edytor umowy: dane skarbowe wykonawcy",
         [] {
             bool ok = false;
             RunCommand([&ok] { ok = EditContract(*Contract()); });
             return ok;
         },
         "TeEdycjaUmowy", "bEdytujDaneSkarbowe", "TeEdycjaDanychSkarbowych",
         [&round](TVqxForm &form) { FillTaxData(form, round); }, "bOK",
         [](int r) { return Contract()->DaneSkarbowe.Nazwapelna == FullName(r); }},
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
         }},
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
                EXPECT_TRUE(row.Held(round)) << "the inner form's OK is held by the step";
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

} // namespace
