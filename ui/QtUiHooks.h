#pragma once
// The real UI hooks of the lower layers: questions go to the dialog seam in
// force, status texts and progress to the registered status strip, the busy
// cursor to the screen cursor, fonts and the clipboard to Qt. The main window
// is the one the shell registered with TVqxApplication.
#include "core/UiHooks.h"

class TQtUiHooks : public TUiHooks {
public:
    bool MessageDialog(const QString &text) override;
    void ShowStatusText(const QString &text) override;
    void SetApplicationHint(const QString &text) override;
    void ShowProgress(int position, int maximum, const QString &text) override;
    void SetProgressText(const QString &text) override;
    void ClearProgress() override;
    void SetBusyCursor() override;
    void RestoreCursor() override;
    TInputBoxResult InputBox(const TInputBoxRequest &request) override;
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title, int startIndex) override;
    QString AskOpenFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskSaveFileName(const QString &title, const QString &fileName, const QString &filter) override;
    QString AskFolder(const QString &folder, const QString &caption) override;
    bool AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect) override;
    bool IsFontFamilyInstalled(const QString &family) override;
    QString GetClipboardText() override;
    void SetClipboardText(const QString &text) override;
    bool HasMainForm() override;
    bool HasCommandLineParameters() override;
    void Terminate() override;
    void Halt() override;
};

// Installs the real hooks and the real dialog seam for the rest of the run,
// with the message dialog as the seam's message form and the application's
// beep as the standard beep (at start-up, once the application object exists).
void InstallQtUiHooks();
