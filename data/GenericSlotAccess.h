#pragma once
// The numbered accessors of a generic item with a bare slot number, for the
// code whose subject is the slots themselves and that has no names for them:
// the tests of the stream, of the generic item, and of lists, files and
// journals of plain generic items (NumberedSlots(item).GetStr(0)). Program
// code, other tests and the benchmarks speak by name: a class's named
// accessors, or its named slots (TvqxSlot). scripts/check-field-names.sh
// names the routines that may call NumberedSlots.
#include "data/GenericItems.h"

template <class Item> class TvqxSlotsOf {
public:
    explicit TvqxSlotsOf(Item &item) : m_item(item) {}
    decltype(auto) GetStr(int index) const { return m_item.GetStr(index); }
    void SetStr(int index, const QString &value) const { m_item.SetStr(index, value); }
    decltype(auto) GetInt(int index) const { return m_item.GetInt(index); }
    void SetInt(int index, qint32 value) const { m_item.SetInt(index, value); }
    decltype(auto) GetCurr(int index) const { return m_item.GetCurr(index); }
    void SetCurr(int index, Money value) const { m_item.SetCurr(index, value); }
    decltype(auto) GetBool(int index) const { return m_item.GetBool(index); }
    void SetBool(int index, bool value) const { m_item.SetBool(index, value); }
    decltype(auto) GetDate(int index) const { return m_item.GetDate(index); }
    void SetDate(int index, TDateTime value) const { m_item.SetDate(index, value); }
    decltype(auto) GetExtFlag(int index) const { return m_item.GetExtFlag(index); }
    void SetExtFlag(int index, quint8 value) const { m_item.SetExtFlag(index, value); }
    decltype(auto) GetBStr(int index) const { return m_item.GetBStr(index); }
    void SetBStr(int index, const QString &value) const { m_item.SetBStr(index, value); }
    decltype(auto) GetBInt(int index) const { return m_item.GetBInt(index); }
    void SetBInt(int index, qint32 value) const { m_item.SetBInt(index, value); }
    decltype(auto) GetBCurr(int index) const { return m_item.GetBCurr(index); }
    void SetBCurr(int index, Money value) const { m_item.SetBCurr(index, value); }
    decltype(auto) GetBBool(int index) const { return m_item.GetBBool(index); }
    void SetBBool(int index, bool value) const { m_item.SetBBool(index, value); }
    decltype(auto) GetBDate(int index) const { return m_item.GetBDate(index); }
    void SetBDate(int index, TDateTime value) const { m_item.SetBDate(index, value); }
    decltype(auto) GetMStr(int index) const { return m_item.GetMStr(index); }
    void SetMStr(int index, const QString &value) const { m_item.SetMStr(index, value); }
    decltype(auto) GetMInt(int index) const { return m_item.GetMInt(index); }
    void SetMInt(int index, qint32 value) const { m_item.SetMInt(index, value); }
    decltype(auto) GetMCurr(int index) const { return m_item.GetMCurr(index); }
    void SetMCurr(int index, Money value) const { m_item.SetMCurr(index, value); }
    decltype(auto) GetMBool(int index) const { return m_item.GetMBool(index); }
    void SetMBool(int index, bool value) const { m_item.SetMBool(index, value); }
    decltype(auto) GetMDate(int index) const { return m_item.GetMDate(index); }
    void SetMDate(int index, TDateTime value) const { m_item.SetMDate(index, value); }

private:
    Item &m_item;
};

template <class Item> TvqxSlotsOf<Item> NumberedSlots(Item &item) { return TvqxSlotsOf<Item>(item); }
