#pragma once
// A part of an object that most objects leave at its empty value: it is
// allocated on the first writable access (or when a value that is not empty
// is assigned), so an object that never uses it carries a null pointer.
// Reading an unmade part gives the empty value; copies copy the value.
#include <QString>

#include <memory>

template <class T> class TOnDemand {
public:
    TOnDemand() = default;
    TOnDemand(const TOnDemand &other) { *this = other; }
    TOnDemand &operator=(const TOnDemand &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }

    // Takes a value over (as Assign).
    TOnDemand &operator=(T value)
    {
        Assign(std::move(value));
        return *this;
    }

    // Writable access makes the part.
    T &Get()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    const T &Get() const { return m_value ? *m_value : Empty(); }
    // Reading access, also where the part is writable: never makes it.
    const T &Value() const { return Get(); }
    T *operator->() { return &Get(); }
    const T *operator->() const { return &Get(); }
    T &operator*() { return Get(); }
    const T &operator*() const { return Get(); }

    // Takes the value over; a value equal to the empty one frees the storage.
    void Assign(T &&value)
    {
        if (value == Empty())
            m_value.reset();
        else if (m_value)
            *m_value = std::move(value);
        else
            m_value = std::make_unique<T>(std::move(value));
    }
    // Back to the empty value, freeing the storage.
    void Reset() { m_value.reset(); }
    bool IsMade() const { return bool(m_value); }

    friend bool operator==(const TOnDemand &a, const TOnDemand &b)
    {
        return a.m_value == b.m_value || a.Get() == b.Get();
    }
    friend bool operator==(const TOnDemand &a, const T &b) { return a.Get() == b; }

    static const T &Empty()
    {
        static const T empty{};
        return empty;
    }

private:
    std::unique_ptr<T> m_value;
};

// A text kept on demand that reads as a QString (its value, or the empty
// text while it is not made): a field most objects leave empty takes a null
// pointer instead of a text's header.
class TOnDemandText : public TOnDemand<QString> {
public:
    using TOnDemand<QString>::operator=;
    bool isEmpty() const { return Value().isEmpty(); }
    operator const QString &() const { return Value(); }
};
