/*
 * Puts a confirming and a cancelling button on a panel at the bottom of a form and hands back
 * pointers to all three.
 */
#include "ui/DialogButtons.h"

#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"

TDialogButtons AddDialogButtons(QWidget *form, const char *okName, std::function<void()> onOk)
{
    TDialogButtons b;
    b.Panel = new TvqxPanel(form, alBottom);
    b.Panel->setObjectName(QStringLiteral("pDolny"));
    b.Cancel = new TvqxColorButton(bkCancel, b.Panel);
    b.Cancel->setObjectName(QStringLiteral("bAnuluj"));
    // Aligned before OK, so Cancel takes the outer right edge and OK the place beside it.
    SetAlign(b.Cancel, alRight);
    b.OK = new TvqxColorButton(bkOK, b.Panel);
    b.OK->setObjectName(QString::fromLatin1(okName));
    SetAlign(b.OK, alRight);
    b.OK->SetModalResult(mrNone);
    b.OK->SetOnClick(std::move(onOk));
    b.Panel->setFixedHeight(b.OK->sizeHint().height() + 8);
    return b;
}
