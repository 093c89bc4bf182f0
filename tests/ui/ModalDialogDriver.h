#pragma once
// Answers real modal dialogs (a nested event loop, under the offscreen
// platform) the way a user would: a timer polls for the active modal widget
// and hands each new one to the next planned answer, typically a click on one
// of its buttons by name. A dialog that does not come within the timeout fails
// the test; a modal widget still up then is closed, so the test cannot hang.
// The timeout only ends a wait that would never end: it is far longer than
// a busy machine takes to bring a dialog up.
// Answers not used by the end of the object's life fail the test.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class TModalDialogDriver : public QObject {
    Q_OBJECT
public:
    explicit TModalDialogDriver(int timeoutMs = 120000);
    ~TModalDialogDriver() override;

    // The answer to the next modal dialog.
    TModalDialogDriver &Then(std::function<void(QWidget &dialog)> answer);
    // Clicks the button of that name in the next modal dialog.
    TModalDialogDriver &ThenClick(const QString &buttonName);

    int AnsweredCount() const { return m_answered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Poll();

    QPointer<QWidget> m_current; // the dialog answered last, while it is shown
    std::deque<std::function<void(QWidget &)>> m_answers;
    QTimer m_timer;
    int m_timeoutMs;
    int m_waitedMs = 0;
    int m_answered = 0;
};
