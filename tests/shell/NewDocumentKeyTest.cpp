// Ctrl+N in every module: where a module has a command that makes something
// new (its caption begins "Nowy", "Nowa" or "Nowe"), the key does what one of
// those commands does; a module that names its new document under another
// caption shows something on the key. Each command and the key run against
// the real program, every dialog cancelled, and what they showed (or the rows
// they added in place) is compared.
// A module with neither has nothing to make and is left out.
#include "RecordingSeam.h"
#include "ShellTestSupport.h"

#include "app/NewDocRegistry.h"
#include "data/DataLayerStartup.h"
#include "shell/MainMorwek.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/SlotGuard.h"
#include "ui/VqxGrid.h"

#include <QAction>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A command of a module by its caption, with the way to run it.
struct TNewCommand {
    QString Caption;
    std::function<void()> Run;
};

bool MakesSomethingNew(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    caption.remove(QLatin1Char('&'));
    static const QRegularExpression word(QStringLiteral(u"^\\s*(Nowy|Nowa|Nowe)\\b"));
    return word.match(caption).hasMatch();
}

QList<TNewCommand> NewCommands(QWidget &module)
{
    QList<TNewCommand> found;
    for (QAction *a : module.findChildren<QAction *>())
        if (!a->isSeparator() && !a->menu() && MakesSomethingNew(a->text()))
            found.append({a->text(), [a] { a->trigger(); }});
    for (TvqxClickableLabel *l : module.findChildren<TvqxClickableLabel *>())
        if (l->HasOnClick() && MakesSomethingNew(l->Caption()))
            found.append({l->Caption(), [l] { QTest::mouseClick(l, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }});
    for (TvqxColorButton *b : module.findChildren<TvqxColorButton *>())
        if (MakesSomethingNew(b->text()))
            found.append({b->text(), [b] { b->click(); }});
    return found;
}

// What an action did in a module: what it showed and, when its lists gained or
// lost entries, by how many (a command that adds an entry in place shows
// nothing).
QStringList DoneBy(TRecordingSeam &recording, const QPointer<TVqxForm> &module, const std::function<void()> &action)
{
    const auto rows = [&module] {
        int n = 0;
        if (module)
            for (const TVqxGrid *grid : module->findChildren<TVqxGrid *>())
                for (int row = 0; row < grid->RowCount(); ++row)
                    n += grid->RowObject(row) != nullptr;
        return n;
    };
    const int before = rows();
    QStringList done = recording.ShownBy(action);
    if (const int gained = rows() - before; module && gained != 0)
        done << QStringLiteral("wiersze %1").arg(gained);
    return done;
}

class NewDocumentKey : public TShellTest {
protected:
    ~NewDocumentKey() override
    {
        recording.reset();
        form.reset();
        FinishProgramUnits();
        FreeRetiredObjects();
        UnregisterNewDocumentForms();
        ClearDataLayerSteps();
    }

    std::unique_ptr<TeMain_Morwek> form;
    std::unique_ptr<TRecordingSeam> recording;
};

TEST_F(NewDocumentKey, EveryModuleWithANewCommandAnswersCtrlN)
{
    RegisterProgramParts();
    seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
    ASSERT_TRUE(StartProgramUnits());
    AddIssuingFirm();
    form.reset(CreateForm<TeMain_Morwek>());
    form->show();
    ASSERT_TRUE(seam.AllAnswered());
    recording = std::make_unique<TRecordingSeam>();

    QStringList walked, deaf;
    for (int id = FirstModuleId; id <= LastModuleId; ++id) {
        if (ModuleFormClass(id).IsNull())
            continue;
        const auto open = [id]() -> TVqxForm * {
            GuardedCall([id] { OpenModule(id); });
            return EmbeddedForm();
        };
        QPointer<TVqxForm> module = open();
        if (!module)
            continue;
        const QString name = GetModul(id).Name;
        QList<QStringList> answers;
        for (const TNewCommand &command : NewCommands(*module)) {
            answers << DoneBy(*recording, module, [&] { GuardedCall(command.Run); });
            if (!module || EmbeddedForm() != module)
                module = open();
            if (!module)
                break;
        }
        if (!module || (answers.isEmpty() && !module->HasNewDocumentCommand()))
            continue;
        walked << name;
        // The key goes where a user's typing goes: the focused control, from
        // which it travels up to the module.
        module->activateWindow();
        QWidget *target = module->focusWidget() ? module->focusWidget() : module.data();
        const QStringList key =
            DoneBy(*recording, module, [&] { QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier); });
        if (key.isEmpty() || (!answers.isEmpty() && !answers.contains(key)))
            deaf << name + QStringLiteral(": ") + (key.isEmpty() ? QStringLiteral("nic") : key.join(u" | "));
    }
    for (const char16_t *module : {u"Przelewy", u"Zamówienia", u"Faktury", u"UE"})
        EXPECT_TRUE(walked.contains(QString::fromUtf16(module))) << walked.join(u", ").toStdString();
    EXPECT_TRUE(deaf.isEmpty()) << deaf.join(u"\n").toStdString();
}

} // namespace
