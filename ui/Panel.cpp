/*
 * Creates the panel's own layout before docking it in its parent.
 */
#include "ui/Panel.h"

TDockPanel::TDockPanel(QWidget *parent, TAlign align) : QFrame(parent), m_layout(new TDockLayout(this))
{
    setFrameShape(QFrame::NoFrame);
    if (align != alNone)
        SetAlign(align);
}
