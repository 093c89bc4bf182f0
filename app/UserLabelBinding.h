#pragma once
// A dialog's label of the current user (the issuing firm), bound to the
// shell's user label for the dialog's life.
#include <QPointer>
#include <functional>

class TvqxClickableLabel;

// What the shell's main data module lends such a label, set while the module
// exists (null without it).
struct TUserLabelHost {
    // The label that shows the current user now (null: none).
    std::function<TvqxClickableLabel *()> Label;
    // Makes the label the one that shows the current user, and shows it.
    std::function<void(TvqxClickableLabel *)> Assign;
    // Gives the place back to the label (null: none) and shows the user.
    std::function<void(TvqxClickableLabel *)> Restore;
    // The label's click: the user chooser, then the user shown again.
    std::function<void(TvqxClickableLabel *)> Choose;
};
TUserLabelHost *&UserLabelHost();

// Binds a dialog's current-user label for the dialog's life: the shell's
// user label while the dialog lives (the label the shell used before comes
// back afterwards); without the shell's data module the label shows the
// current user's name. A click chooses the user, then runs changed (when
// given).
class TUserLabelBinding {
public:
    TUserLabelBinding() = default;
    ~TUserLabelBinding();
    void Bind(TvqxClickableLabel *label, std::function<void()> changed = {});

private:
    QPointer<TvqxClickableLabel> m_label, m_previous;
    bool m_bound = false;
};
