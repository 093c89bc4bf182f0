#pragma once
// What the lower layers need of the user interface.
//
// core and data never include a widget header: when they must ask or tell the
// user something they call the hooks installed here. The widget layer installs
// the real implementation at start-up, tests install a scripted one, and the
// headless default logs nothing, shows nothing and answers "cancel".
#include <QString>

class TUiHooks {
public:
    virtual ~TUiHooks() = default;

    // The one message and confirmation dialog: true when the user confirmed.
    virtual bool MessageDialog(const QString &text) = 0;
    // Puts the default cursor back (an operation is ending).
    virtual void RestoreCursor() = 0;
    // Clears the progress strip.
    virtual void ClearProgress() = 0;
    // Whether the main window exists yet.
    virtual bool HasMainForm() = 0;
    // Whether the program was started with command-line parameters.
    virtual bool HasCommandLineParameters() = 0;
    // Ends the program at once.
    virtual void Halt() = 0;
};

// The hooks in force (never null: the headless default until one is installed).
TUiHooks &UiHooks();
// Installs hooks; nullptr puts back the headless default. Returns the previous ones.
TUiHooks *InstallUiHooks(TUiHooks *hooks);

// The headless default: answers every question "no", shows nothing.
class THeadlessUiHooks : public TUiHooks {
public:
    bool MessageDialog(const QString &) override { return false; }
    void RestoreCursor() override {}
    void ClearProgress() override {}
    bool HasMainForm() override { return true; }
    bool HasCommandLineParameters() override { return true; }
    void Halt() override;
};
