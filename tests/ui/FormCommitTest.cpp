// The form base saves what a modal form changed when it closes with OK, so
// that every dialog inherits it; a cancelled form leaves the data as they
// were in memory, still marked for saving.
#include "ScriptedDialogSeam.h"

#include "core/Options.h"
#include "core/Settings.h"
#include "data/GenericSlotAccess.h"
#include "data/DataLists.h"
#include "data/GenericItems.h"
#include "support/DataFixture.h"
#include "support/FixedClock.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "ui/VqxForm.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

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
            PressButton(form, button);
        });
        return dialog.ShowModal();
    };

    // Cancelled: nothing written, the entry still marked for saving.
    EXPECT_EQ(run(QStringLiteral("bAnuluj")), int(mrCancel));
    EXPECT_EQ(CountOnDisk(), 0);
    EXPECT_TRUE(m_list->DataChanged);

    // OK: everything the list holds is on disk when ShowModal returns.
    EXPECT_EQ(run(QStringLiteral("bOK")), int(mrOk));
    EXPECT_EQ(CountOnDisk(), 2);
    EXPECT_FALSE(m_list->DataChanged);
    EXPECT_TRUE(m_seam.AllAnswered());
}

} // namespace FormCommitTestFile
