// The form base saves what a modal form changed when it closes with OK, so
// that every dialog inherits it; a form left otherwise, after the question,
// leaves the data as they were before it opened, in memory and on disk.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/DataCommit.h"
#include "data/GenericSlotAccess.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace FormCommitTestFile {

namespace {

class FormCommit : public ::testing::Test {
protected:
    FormCommit()
    {
        m_list = tVqxList::CreateForKind<tVqxGenericLIst>(3);
        m_list->Count();
    }
    ~FormCommit() override { m_list.reset(); }
    qsizetype CountOnDisk() const
    {
        tVqxGenericLIst read;
        read.LoadFromFile(m_list->FileName, false);
        return read.RawCount();
    }

    TTempProgramFolder m_home;
    ScopedFixedClock m_clock{2007, 6, 14, 12, 0, 0};
    TScriptedUiHooks m_ui;
    TScriptedDialogSeam m_seam;
    std::unique_ptr<tVqxList> m_list;
    TDataFixture m_data{m_home};
};

// A dialog whose buttons close it with OK and Cancel.
class TAddDialog : public TVqxForm {
public:
    TAddDialog()
    {
        setObjectName(QStringLiteral("TAddDialog"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("bOK"));
        SetButtonModalResult(ok, mrOk);
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        cancel->setObjectName(QStringLiteral("bAnuluj"));
        SetButtonModalResult(cancel, mrCancel);
    }
};

} // namespace

TEST_F(FormCommit, WhatAModalFormChangedIsOnDiskWhenItClosesWithOk)
{
    // The dialog adds an entry and is closed with the button.
    const auto run = [this](const QString &button) {
        TAddDialog dialog;
        m_seam.ExpectForm(QStringLiteral("TAddDialog"), [this, button](TVqxForm &form) {
            auto *item = new TvqxGenericItem;
            NumberedSlots(*item).SetStr(0, QStringLiteral("Kontrahent"));
            m_list->Add(item);
            // Left with the entry added: asked first ("Tak").
            if (button == QStringLiteral("bAnuluj"))
                m_seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, button);
        });
        return dialog.ShowModal();
    };

    // Cancelled: asked first, then nothing written and nothing kept.
    EXPECT_EQ(run(QStringLiteral("bAnuluj")), int(mrCancel));
    EXPECT_EQ(CountOnDisk(), 0);
    EXPECT_EQ(m_list->RawCount(), 0);
    EXPECT_FALSE(m_list->DataChanged);

    // OK: everything the list holds is on disk when ShowModal returns.
    EXPECT_EQ(run(QStringLiteral("bOK")), int(mrOk));
    EXPECT_EQ(CountOnDisk(), 1);
    EXPECT_FALSE(m_list->DataChanged);
    EXPECT_TRUE(m_seam.AllAnswered());
}

// A form shown modally inside a step (another form shown modally, or a step
// committed whole at its end) commits nothing of it as it ends, nor does a
// command given in it or in the form around it: what the
// inner form confirmed, with what the step changed before it, is on disk
// only when the step ends with OK, or in any way when its form does not ask
// before discarding (a pick); a form that asks and is left otherwise puts
// it all back; a module shown
// modally is no step, and a form inside it commits at its own end; within a
// whole step neither a form's end, a command's nor a list let go writes
// anything: the step commits once, itself.
TEST_F(FormCommit, AFormInsideAStepCommitsNothingOfIt)
{
    const auto add = [this] {
        auto *item = new TvqxGenericItem;
        NumberedSlots(*item).SetStr(0, QStringLiteral("Kontrahent"));
        m_list->Add(item);
    };
    const struct {
        const char *Name;
        bool OuterIsStep;
        bool Whole;
        bool Asks;
        const char *OuterButton;
        // On disk when the inner form has ended, when the outer has, and
        // kept in the end.
        qsizetype AfterInner, AfterOuter, Kept;
    } rows[] = {
        {"a dialog closed with OK", true, false, true, "bOK", 0, 2, 2},
        {"a dialog cancelled after its inner form's OK", true, false, true, "bAnuluj", 0, 0, 0},
        {"a pick cancelled after its inner form's OK", true, false, false, "bAnuluj", 0, 2, 2},
        {"a module shown modally", false, false, false, "bAnuluj", 2, 2, 2},
        {"a whole step", true, true, true, "bOK", 0, 0, 2},
    };
    qsizetype stored = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        TAddDialog outer;
        outer.SetIsStep(row.OuterIsStep);
        outer.SetAsksBeforeDiscard(row.Asks);
        m_seam.ExpectForm(QStringLiteral("TAddDialog"), [&](TVqxForm &form) {
            // The step's own change, made by a command given in the form
            // (which commits nothing of a step), then a form inside it.
            RunCommand([&] { add(); });
            EXPECT_EQ(CountOnDisk(), stored + (row.OuterIsStep ? 0 : 1)) << "after the form's own command";
            TAddDialog inner;
            m_seam.ExpectForm(QStringLiteral("TAddDialog"), [&](TVqxForm &innerForm) {
                // A command given in the inner form (its OK button's own)
                // commits no more than the form's end.
                RunCommand([&] { add(); });
                PressButton(innerForm, QStringLiteral("bOK"));
            });
            EXPECT_EQ(inner.ShowModal(), int(mrOk));
            EXPECT_EQ(CountOnDisk(), stored + row.AfterInner) << "after the inner form";
            if (row.Whole) {
                // Nor does a command given inside the step, nor the list let go.
                RunCommand([] {});
                m_list->SaveAndUnlock();
                EXPECT_EQ(CountOnDisk(), stored) << "after a command";
            }
            if (row.Asks && QByteArray(row.OuterButton) == "bAnuluj")
                m_seam.ExpectMessage(true, QStringLiteral(u"Porzucić zmiany?"));
            PressButton(form, QString::fromLatin1(row.OuterButton));
        });
        {
            std::optional<TWholeStepScope> whole;
            if (row.Whole)
                whole.emplace();
            outer.ShowModal();
        }
        EXPECT_TRUE(m_seam.AllAnswered());
        EXPECT_EQ(CountOnDisk(), stored + row.AfterOuter) << "after the outer form";
        // The whole step commits itself, at its end.
        if (row.Whole) {
            EXPECT_TRUE(CommitChangedData());
        }
        stored += row.Kept;
        EXPECT_EQ(CountOnDisk(), stored);
        EXPECT_EQ(m_list->RawCount(), stored) << "in memory";
    }
}

} // namespace FormCommitTestFile
