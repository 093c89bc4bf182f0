#pragma once
// The free part of the screen a window opens on, and fitting a window into it.
#include <QRect>

class QWidget;

// The part of the screen a window of the widget opens on that windows may
// cover (without panels and docks): the widget's screen, else the primary
// one; empty without any screen.
QRect AvailableScreenArea(const QWidget *widget);

// A window not yet shown made no larger than the area, its frame included:
// the frame the window manager drew around it last time, before its first
// showing the largest it drew around another window of the program, none
// where no window manager draws frames. Only what is too large shrinks; an
// empty area changes nothing.
void FitWindowIntoArea(QWidget &window, const QRect &area);
