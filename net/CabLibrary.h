#pragma once
// What the archive units (net/CabReading.h, net/CabWriting.h) share of the
// cabinet library they call: ownership of its GLib objects and errors, file
// names as the system takes them, and the stop of a work on a thread.
#include <QByteArray>
#include <QString>

#include <libgcab.h>

#include <memory>

template <typename T>
struct TGObjectUnref {
    void operator()(T *object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using TGObject = std::unique_ptr<T, TGObjectUnref<T>>;

// A GError the library fills through Out(), freed with this.
class TGError {
public:
    TGError() = default;
    TGError(const TGError &) = delete;
    TGError &operator=(const TGError &) = delete;
    ~TGError() { Clear(); }
    GError **Out()
    {
        Clear();
        return &m_error;
    }
    bool IsSet() const { return m_error != nullptr; }
    int Code() const { return m_error ? m_error->code : 0; }
    bool Matches(GQuark domain, int code) const { return m_error && g_error_matches(m_error, domain, code); }
    // The library's text, folded into the program's character set.
    QString Text() const;

private:
    void Clear()
    {
        if (m_error)
            g_error_free(m_error);
        m_error = nullptr;
    }
    GError *m_error = nullptr;
};

// A path as the system's calls take it.
QByteArray CabLocalPath(const QString &path);
// The name inside the folder ('/' between them).
QString CabChildPath(const QString &folder, const QString &name);

// A work on a thread of its own cancelled when the window's side leaves
// another way than at its end (an error of this thread): it stops at its next
// block instead of being waited for to its end.
struct TCancelUnlessEnded {
    GCancellable *Cancel;
    bool Ended = false;
    ~TCancelUnlessEnded()
    {
        if (!Ended)
            g_cancellable_cancel(Cancel);
    }
};
