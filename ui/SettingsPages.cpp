/*
 * Puts together the common skeleton of a settings form and fills its pages. A form calls
 * BuildSettingsFrame, adds its pages with AddSettingsPage, fills the returned grids row by row,
 * and calls BindSettingsFrame once the pages exist. The control helpers place nothing in the page
 * grid themselves: the caller hands their widget to AddSettingsRow. Widgets belong to their Qt
 * parents, so the pointers passed around own nothing.
 */
#include "ui/SettingsPages.h"

#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/DockLayout.h"
#include "ui/FlatTabSet.h"
#include "ui/TabSet.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

TSettingsFrame BuildSettingsFrame(TVqxForm *form, int leftPanelWidth)
{
    TSettingsFrame f;
    auto *pDolny = new TvqxPanel(form, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    f.bAnuluj = new TvqxColorButton(bkCancel, pDolny);
    f.bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    SetAlign(f.bAnuluj, alRight);
    f.bOK = new TvqxColorButton(bkOK, pDolny);
    f.bOK->setObjectName(QStringLiteral("bOK"));
    // With no modal result a click does not close the form, so its own handler must, and can keep
    // it open when an entry is refused.
    f.bOK->SetModalResult(mrNone);
    SetAlign(f.bOK, alRight);
    f.bPrzywroc = new TvqxColorButton(pDolny);
    f.bPrzywroc->setObjectName(QStringLiteral("bPrzywroc"));
    f.bPrzywroc->SetCaptionGlyph(QStringLiteral("Ustawienia fabryczne"), b_Powtorz);
    SetAlign(f.bPrzywroc, alLeft);
    // Taken once, at build time: a size hint of 26 pixels gives a panel of 34.
    pDolny->setFixedHeight(f.bOK->sizeHint().height() + 8);

    QWidget *treeParent = form;
    // With width 0 pLewy stays null; the docking of the tree below tests for that, and users of
    // the frame must allow for it.
    if (leftPanelWidth > 0) {
        f.pLewy = new TvqxPanel(form, alLeft);
        f.pLewy->setObjectName(QStringLiteral("pLewy"));
        f.pLewy->setFixedWidth(leftPanelWidth);
        treeParent = f.pLewy;
    }
    f.tree = new TvqxNotebookTreeView(treeParent);
    f.tree->setObjectName(QStringLiteral("tree"));
    f.tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (f.pLewy) {
        SetAlign(f.tree, alClient);
    } else {
        f.tree->setFixedWidth(150);
        SetAlign(f.tree, alLeft);
    }
    f.ts = new TvqxTabSetFlat(form);
    f.ts->setObjectName(QStringLiteral("ts"));
    SetAlign(f.ts, alTop);
    f.nb = new TNotebook(form);
    f.nb->setObjectName(QStringLiteral("nb"));
    SetAlign(f.nb, alClient);
    return f;
}

void BindSettingsFrame(const TSettingsFrame &frame)
{
    frame.ts->SetNotebook(frame.nb);
    frame.tree->SetTabSetFlat(frame.ts);
    frame.tree->SetNotebook(frame.nb);
    frame.ts->SetTabIndex(0);
    frame.nb->SetPageIndex(0);
}

QGridLayout *AddSettingsPage(TNotebook *nb, const QString &name)
{
    // Taken before the page is added, so the first page is pStrona0.
    const int page = nb->count();
    QWidget *host = nb->AddPage(name);
    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("pStrona%1").arg(page));
    auto *grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Qt wants the content's layout in place before this call, or the content may not show.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return grid;
}

void AddSettingsRow(QGridLayout *grid, QWidget *label, QWidget *control)
{
    // A new QGridLayout already counts one row, so the first row added lands in row 1 and row 0
    // stays free for the heads.
    const int row = grid->rowCount();
    if (label)
        grid->addWidget(label, row, 0);
    grid->addWidget(control, row, label ? 1 : 0, 1, label ? 3 : 4);
}

void AddNumberingHeads(QGridLayout *grid)
{
    // Undoes the stretches of AddSettingsPage and opens a fifth column, which the spans of
    // AddSettingsRow, ending at column 3, do not reach.
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(3, 0);
    grid->setColumnStretch(4, 1);
    const QStringList heads{QStringLiteral("Dokument"), QStringLiteral(u"Tekst przed"), QStringLiteral("Ostatni numer"),
                            QStringLiteral(u"Tekst po"), QStringLiteral(u"Podgląd numeru")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(QStringLiteral("<b>") + heads[c] + QStringLiteral("</b>"), grid->parentWidget()), 0, c);
}

bool CycleSettingsTabs(QKeyEvent *event, TvqxTabSetFlat *ts, int count)
{
    if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) ||
        !(event->modifiers() & Qt::ControlModifier) || count <= 0)
        return false;
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    // Going back adds count - 1 instead of subtracting, to stay clear of a negative remainder:
    // with 5 tabs, back from 0 gives 4 % 5 = 4, and forward from 4 gives 5 % 5 = 0.
    ts->SetTabIndex((ts->TabIndex() + (back ? count - 1 : 1)) % count);
    event->accept();
    return true;
}

TvqxNumberEdit *SettingsNumberEdit(QWidget *parent, const QString &name, const QString &format, int width)
{
    auto *edit = new TvqxNumberEdit(parent);
    edit->setObjectName(name);
    edit->SetDisplayFormat(format);
    edit->setMaximumWidth(width);
    return edit;
}

QWidget *SettingsFontRow(QWidget *parent, const QString &name, const QString &sizeName, QComboBox *&combo,
                         TvqxNumberEdit *&size)
{
    combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(QFontDatabase::families());
    size = SettingsNumberEdit(parent, sizeName, QStringLiteral("0"), 90);
    auto *row = new QWidget(parent);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // Adding to the layout moves the combo from parent to row, as it does the edit below. The
    // combo takes the spare width, while the edit stops at 90 pixels.
    rowLayout->addWidget(combo, 1);
    rowLayout->addWidget(new QLabel(QStringLiteral("rozmiar:"), row));
    rowLayout->addWidget(size);
    return row;
}

QAbstractButton *SettingsSwitch(QWidget *parent, const QString &name, const QString &caption, int group,
                                QHash<int, QButtonGroup *> &groups, QObject *form)
{
    QAbstractButton *button;
    if (group) {
        auto *radio = new QRadioButton(caption, parent);
        // A reference into the hash: a group number met for the first time gets a null entry,
        // which the new button group fills for later calls, so one form must pass the same hash
        // each time. Radio buttons of groups 1 and 2 on one page stay independent, which a shared
        // parent alone would not give.
        QButtonGroup *&buttons = groups[group];
        if (!buttons)
            buttons = new QButtonGroup(form);
        buttons->addButton(radio);
        button = radio;
    } else {
        button = new QCheckBox(caption, parent);
    }
    button->setObjectName(name);
    return button;
}
