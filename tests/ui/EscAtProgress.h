#pragma once
// Esc pressed as the user presses it while work goes in slices: posted once
// the progress strip has shown a text that holds the part given as many
// times as asked (each slice of a work shows its progress: the second time,
// the work is under way past its first slice), so that the work showing it
// meets the key at its next slice, whatever came before it. Waits for that state, never for a time. Stands in for the status strip
// while it lives.
#include "ui/StatusSink.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>

class TEscAtProgress : public TStatusSink {
public:
    TEscAtProgress(const QString &part, QObject *target, int times = 1)
        : m_part(part)
        , m_target(target)
        , m_times(times)
        , m_previous(RegisterStatusSink(this))
    {
    }
    ~TEscAtProgress() override { RegisterStatusSink(m_previous); }
    TEscAtProgress(const TEscAtProgress &) = delete;
    TEscAtProgress &operator=(const TEscAtProgress &) = delete;

    // Whether the text came and the key was posted.
    bool Pressed() const { return m_pressed; }
    // Every progress text shown meanwhile.
    QStringList Texts;

    void ShowStatusText(const QString &) override {}
    void SetApplicationHint(const QString &) override {}
    void ShowProgress(int, int, const QString &text) override { Seen(text); }
    void SetProgressText(const QString &text) override { Seen(text); }
    void ClearProgress() override {}
    void RefreshStatusLine() override {}

private:
    void Seen(const QString &text)
    {
        Texts.append(text);
        if (m_pressed || !m_target || !text.contains(m_part) || ++m_seen < m_times)
            return;
        m_pressed = true;
        QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(m_target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }

    QString m_part;
    QPointer<QObject> m_target;
    int m_times;
    TStatusSink *m_previous;
    int m_seen = 0;
    bool m_pressed = false;
};
