/*
 * Gives the calculator dialogs a common frame: the window's name, size and placement are set
 * first, then the bottom bar and the read-out labels are built on the widgets passed in.
 */
#include "modules/KalkulatorForm.h"

#include "ui/ColorButton.h"
#include "ui/DockLayout.h"
#include "ui/FormPlacement.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"

#include <QLabel>

void SetUpCalculatorForm(TVqxForm &form, const char *name, const QString &title, int width, int height)
{
    form.setObjectName(QString::fromLatin1(name));
    form.setWindowTitle(title);
    form.resize(width, height);
    new TFormPlacement(&form);
}

TvqxPanel *AddCalculatorButtonBar(TVqxForm &form, TvqxColorButton *&bZamknij)
{
    auto *pDolny = new TvqxPanel(&form, alBottom);
    pDolny->setObjectName(QStringLiteral("pDolny"));
    bZamknij = new TvqxColorButton(bkClose, pDolny);
    bZamknij->setObjectName(QStringLiteral("bZamknij"));
    SetAlign(bZamknij, alRight);
    FitButtonBar(pDolny, bZamknij);
    return pDolny;
}

// Takes the button's preferred height plus 8 pixels, so a hint of 28 gives a bar of 36; repeat the
// call after adding a taller button.
void FitButtonBar(TvqxPanel *bar, const QWidget *button) { bar->setFixedHeight(button->sizeHint().height() + 8); }

QLabel *CalculatorReadOut(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}
