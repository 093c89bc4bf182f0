#pragma once
// What the program's settings forms share: the bottom panel with OK, Cancel
// and the factory settings, the page tree, the tab set and the notebook bound
// together, pages of label and control rows that scroll, Ctrl+Tab through the
// tabs, a font row (family and size), and the prefix switch of the numbering
// samples taken from the form for a moment.
#include "core/Options.h"

#include <QHash>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QObject;
class QGridLayout;
class QKeyEvent;
class QWidget;
class TNotebook;
class TVqxForm;
class TvqxColorButton;
class TvqxNotebookTreeView;
class TvqxNumberEdit;
class TvqxPanel;
class TvqxTabSetFlat;

// The frame's controls; a settings form inherits them as its members.
struct TSettingsFrame {
    TvqxColorButton *bOK = nullptr;
    TvqxColorButton *bAnuluj = nullptr;
    TvqxColorButton *bPrzywroc = nullptr;
    TvqxPanel *pLewy = nullptr;
    TvqxNotebookTreeView *tree = nullptr;
    TvqxTabSetFlat *ts = nullptr;
    TNotebook *nb = nullptr;
};

// Builds the bottom panel (pDolny with bAnuluj, bOK that closes nothing by
// itself, bPrzywroc), the page tree (docked left, 150 pixels wide; with a
// left panel width, filling the left panel pLewy of that width; its items
// are never edited), the tab set and the notebook of the form.
TSettingsFrame BuildSettingsFrame(TVqxForm *form, int leftPanelWidth = 0);
// After the pages are added: binds the tree and the tab set to the notebook
// and shows the first page.
void BindSettingsFrame(const TSettingsFrame &frame);
// Adds a page that scrolls, named pStrona + its number, and returns its grid
// of four columns (label, control, label, control; 1 and 3 stretch).
QGridLayout *AddSettingsPage(TNotebook *nb, const QString &name);
// A row under the page's last one: the label and the control over the other
// three columns, or the control alone over all four.
void AddSettingsRow(QGridLayout *grid, QWidget *label, QWidget *control);
// The head row of a numbering page's table of schemes (document, text
// before, last number, text after, preview; the preview takes the width).
void AddNumberingHeads(QGridLayout *grid);
// Ctrl+Tab and Ctrl+Shift+Tab turn the tabs; true when the key was taken.
bool CycleSettingsTabs(QKeyEvent *event, TvqxTabSetFlat *ts, int count);
// A row of a font combo (the families installed) and its size edit, named
// name and size; the combo and the edit are returned through the references.
QWidget *SettingsFontRow(QWidget *parent, const QString &name, const QString &sizeName, QComboBox *&combo,
                         TvqxNumberEdit *&size);
// A whole-number (format "0") edit of at most that width.
TvqxNumberEdit *SettingsNumberEdit(QWidget *parent, const QString &name, const QString &format, int width);

// A check box (group 0) or a radio button of the group (radio buttons of
// one group exclude each other; the groups are kept in groups, owned by the
// form), named name.
QAbstractButton *SettingsSwitch(QWidget *parent, const QString &name, const QString &caption, int group,
                                QHash<int, QButtonGroup *> &groups, QObject *form);

// Sets NiePrzetwarzajPrefiksu for the scope and gives it its value back on
// every way out.
class TPrefiksScope {
public:
    explicit TPrefiksScope(bool value) : m_previous(Opcje().NiePrzetwarzajPrefiksu)
    {
        Opcje().NiePrzetwarzajPrefiksu = value;
    }
    ~TPrefiksScope() { Opcje().NiePrzetwarzajPrefiksu = m_previous; }
    TPrefiksScope(const TPrefiksScope &) = delete;
    TPrefiksScope &operator=(const TPrefiksScope &) = delete;

private:
    bool m_previous;
};
