#pragma once
// A dialog seam for tests that walk the program's commands without knowing
// which dialogs they show: every question is answered "Nie", every dialog
// cancelled, and the messages and the names of the forms shown are recorded.
// CloseStrays closes what a command may leave open outside the seam.
#include "core/UiHooks.h"
#include "ui/DialogSeam.h"
#include "ui/QtUiHooks.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>

class TRecordingSeam : public TDialogSeam {
public:
    TRecordingSeam()
    {
        m_previousSeam = InstallDialogSeam(this);
        m_previousHooks = InstallUiHooks(&m_hooks);
    }
    ~TRecordingSeam() override
    {
        InstallUiHooks(m_previousHooks);
        InstallDialogSeam(m_previousSeam);
    }

    bool MessageDialog(const QString &text) override
    {
        Shown << text;
        return false;
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override
    {
        Shown << request.Caption;
        return {};
    }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &) override { return {}; }
    int PickFromList(const QStringList &, const QString &caption, const QString &, int) override
    {
        Shown << caption;
        return -1;
    }
    TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &) override { return {}; }
    TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &) override { return {}; }
    bool ShowMessageList(const QString &, const QString &, const QString &) override { return false; }
    bool EditTextList(QStringList &, const QString &) override { return false; }
    bool ShowTextList(QStringList &, const QString &, const QString &) override { return false; }
    bool AskPeriod(double &, double &) override { return false; }
    bool AskPassword(const QString &, const std::function<bool(const QString &)> &) override { return false; }
    QString AskOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString AskSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString AskFolder(const QString &, const QString &) override { return {}; }
    int RunModal(TVqxForm &form) override
    {
        Shown << form.objectName();
        return mrCancel;
    }
    void Terminate() override {}
    void Halt() override {}

    // What was shown, in order: message texts, captions, form names.
    QStringList Shown;

    // What running the action showed.
    template <class F> QStringList ShownBy(F &&action)
    {
        const qsizetype before = Shown.size();
        action();
        CloseStrays();
        return Shown.mid(before);
    }

    // Popup menus and modal windows of their own loops are closed.
    static void CloseStrays()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                w->hide();
    }

private:
    class THooks : public TQtUiHooks {
    public:
        bool HasMainForm() override { return true; }
        bool HasCommandLineParameters() override { return false; }
    };
    THooks m_hooks;
    TDialogSeam *m_previousSeam = nullptr;
    TUiHooks *m_previousHooks = nullptr;
};
