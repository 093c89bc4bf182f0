#include "shell/TeStart.h"

#include "ui/VqxPanel.h"

TeStart::TeStart(QWidget *parent) : TVqxForm(parent)
{
    setWindowTitle(QStringLiteral(u"Strona główna"));
    pLewy = new TvqxPanel(this, alLeft);
    pLewy->setObjectName(QStringLiteral("pLewy"));
    pLewy->resize(200, pLewy->height());
    pInplaceBottom = new TvqxPanel(this, alBottom);
    pInplaceBottom->setObjectName(QStringLiteral("pInplaceBottom"));
    pInplaceBottom->resize(pInplaceBottom->width(), 160);
    pSrodek = new TvqxPanel(this, alClient);
    pSrodek->setObjectName(QStringLiteral("pSrodek"));
}
