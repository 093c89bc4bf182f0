#pragma once
// The scripted seam with the generic dialogs run by their real forms: the
// input boxes and the pick dialog are built by the forms registered with the
// real seam, and shown as scripted modal forms that the test drives by their
// control names (ExpectForm).
#include "ScriptedDialogSeam.h"

#include "ui/DialogSeam.h"
#include "ui/InputBoxes.h"
#include "ui/PickDialog.h"

class TFormSeam : public TScriptedDialogSeam {
public:
    TFormSeam()
    {
        RegisterInputBoxForms();
        RegisterPickDialogForm();
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override { return m_real.InputBox(request); }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override
    {
        return m_real.MegaInputBox(request);
    }
    int PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                     int startIndex) override
    {
        return m_real.PickFromList(entries, caption, title, startIndex);
    }

private:
    TRealDialogSeam m_real;
};
