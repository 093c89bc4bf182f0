/*
 * Keeps one set of panels per dialog in a holder object that is the dialog's child and dies with
 * it. WizardPanelsOf makes the holder on first use, which also puts it on a shared stack, and
 * CurrentWizardPanels reads the top of that stack.
 */
#include "documents/WizardPanels.h"

#include "ui/VqxForm.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace {

// The context, a child of its dialog; the open contexts in order of making.
class TPanelsHolder : public QObject {
public:
    explicit TPanelsHolder(QObject *dialog) : QObject(dialog)
    {
        setObjectName(Name());
        Stack().push_back(this);
    }
    static QString Name() { return QStringLiteral("WizardPanels"); }
    // Erased by value, not popped, so dialogs may be freed in any order without leaving a dangling
    // pointer.
    ~TPanelsHolder() override { std::erase(Stack(), this); }
    static std::vector<TPanelsHolder *> &Stack()
    {
        static std::vector<TPanelsHolder *> stack;
        return stack;
    }
    TWizardPanels Panels;
};

} // namespace

TWizardPanels *CurrentWizardPanels()
{
    auto &stack = TPanelsHolder::Stack();
    return stack.empty() ? nullptr : &stack.back()->Panels;
}

TWizardPanels *WizardPanelsOf(QWidget *host)
{
    TVqxForm *dialog = host ? ParentForm(host) : nullptr;
    if (!dialog)
        return nullptr;
    // Found by its name: the holder has no meta-object of its own.
    auto *holder = static_cast<TPanelsHolder *>(
        dialog->findChild<QObject *>(TPanelsHolder::Name(), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new TPanelsHolder(dialog);
    return &holder->Panels;
}

void EmbedPanel(TVqxForm *panel, QWidget *host)
{
    // The loop runs over a list of its own, so deleting children does not disturb it.
    for (TVqxForm *old : host->findChildren<TVqxForm *>(QString(), Qt::FindDirectChildrenOnly))
        if (old != panel)
            delete old;
    panel->FinishConstruction();
    panel->EmbedInto(host);
}
