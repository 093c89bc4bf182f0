#pragma once
// Typing into a widget the way a keyboard with Polish letters does: one key
// event per character carrying the character as its text (QTest::keyClicks
// cannot type letters such as 'ł' or 'ó').
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Replaces the whole text of a line edit by typing.
template <class Edit> void RetypeText(Edit *edit, const QString &text)
{
    edit->selectAll();
    edit->del();
    TypeText(edit, text);
}

// Puts the text into an edit as a paste does, past the keys' check, and
// leaves the edit (the focus goes elsewhere), so that it writes what it read.
template <class Edit> void PasteTextAndLeave(Edit *edit, const QString &text)
{
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}
