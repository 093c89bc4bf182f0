/*
 * Works through the queue of answers: Then fills it and starts the timer, Poll hands the front
 * answer to a newly shown modal widget, and the event filter forgets that widget when it hides.
 */
#include "ModalDialogDriver.h"

#include "ScriptedDialogSeam.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {
// Also the unit of waiting: the timeout counts idle ticks, so the default of 120000 ms means 12000
// of them.
const int pollMs = 10;
} // namespace

TModalDialogDriver::TModalDialogDriver(int timeoutMs) : m_timeoutMs(timeoutMs)
{
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, &TModalDialogDriver::Poll);
}

TModalDialogDriver::~TModalDialogDriver()
{
    if (!m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " planned answer(s) to modal dialogs not used";
}

TModalDialogDriver &TModalDialogDriver::Then(std::function<void(QWidget &)> answer)
{
    m_answers.push_back(std::move(answer));
    // A newly planned answer gets the full timeout again.
    m_waitedMs = 0;
    m_timer.start();
    return *this;
}

TModalDialogDriver &TModalDialogDriver::ThenClick(const QString &buttonName)
{
    return Then([buttonName](QWidget &dialog) { PressButton(dialog, buttonName); });
}

bool TModalDialogDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_current && event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        m_current = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void TModalDialogDriver::Poll()
{
    if (m_answers.empty()) {
        m_timer.stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != m_current) {
        // Answered once per showing: hiding makes it new again.
        m_current = modal;
        modal->installEventFilter(this);
        // The answer leaves the queue before it is called, because it may open another dialog
        // whose event loop runs Poll again.
        auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        m_waitedMs = 0;
        ++m_answered;
        answer(*modal);
        return;
    }
    m_waitedMs += pollMs;
    if (m_waitedMs < m_timeoutMs)
        return;
    ADD_FAILURE() << "no modal dialog came within " << m_timeoutMs << " ms";
    // Emptied so that the destructor does not report the same failure again.
    m_answers.clear();
    m_timer.stop();
    if (modal)
        modal->close();
}
