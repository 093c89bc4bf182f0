// The main window's mark of unsaved data: no module put into the host panel
// with nothing changed, and no line editor open over a document, marks the
// caption; a change does.
#include "SweepFixture.h"

#include "app/ModuleHost.h"
#include "data/DataLists.h"
#include "data/PartyItem.h"
#include "app/ModuleRegistry.h"
#include "documents/EdycjaFaktury.h"
#include "documents/TowaryItem.h"
#include "shell/VqxDm.h"
#include "ui/SlotGuard.h"

#include <QApplication>

namespace {

class CaptionMark : public TSweepFixture {
protected:
    QString Caption()
    {
        QApplication::processEvents();
        UpdateMainCaption();
        return form->windowTitle();
    }
};

TEST_F(CaptionMark, NothingChangedLeavesNoMarkWhateverIsOpen)
{
    StartMainWindow([] {
        auto *user = new tVqxItem;
        user->Dane = Party(QStringLiteral("Moja Firma"), QStringLiteral("Opole"));
        UsersList()->Add(user);
        auto *paper = new TTowaryItem;
        paper->SetName(QStringLiteral("Papier"));
        paper->SetCode(QStringLiteral("PAP"));
        paper->SetUnit(QStringLiteral("ryz"));
        paper->SetPrice(Money::FromInteger(12));
        WarehouseList(1)->Add(paper);
    });
    ASSERT_FALSE(HasFatalFailure());
    TqVqx_dm::Instance()->SaveAllLists();
    ASSERT_FALSE(Caption().contains(QLatin1Char('*'))) << Caption().toStdString();

    // Every module, opened and left as it opened: the records some of them
    // make as they open (a month of a register, last month's contributions,
    // the first cash desk) are kept at once, so none marks the caption.
    TRecordingSeam quiet;
    QStringList marked;
    for (int id = 201; id <= 251; ++id) {
        if (!IsModuleFormRegistered(id))
            continue;
        GuardedCall([id] { ShowModuleForm(ModuleFormClass(id)); });
        const QString caption = Caption();
        if (caption.contains(QLatin1Char('*')))
            marked << QString::number(id) + QStringLiteral(" *") + caption.section(QLatin1Char('*'), 1);
        GuardedCall([] { CloseEmbeddedForm(ModuleHostWindow().HostPanel); });
        TqVqx_dm::Instance()->SaveAllLists();
    }
    EXPECT_EQ(marked, QStringList());

    // The line editor over a goods line: nothing typed, nothing marked.
    TTowaryItem line;
    line.CopyDataFrom(static_cast<TTowaryItem *>(WarehouseList(1)->GetItem(0)));
    QString whileOpen;
    std::unique_ptr<TeEdycjaPozycjiFaktury> editor(CreateForm<TeEdycjaPozycjiFaktury>(&line, nullptr));
    editor->show();
    whileOpen = Caption();
    editor.reset();
    EXPECT_FALSE(whileOpen.contains(QLatin1Char('*'))) << whileOpen.toStdString();
}

} // namespace
