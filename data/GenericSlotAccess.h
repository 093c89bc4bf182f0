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
    // The class that declares the accessors (a class of named slots hides
    // them behind its own, protected there).
    using Generic = std::conditional_t<std::is_base_of_v<tVqxMikroItem, std::remove_const_t<Item>>, tVqxMikroItem,
                                       TvqxGenericItem>;

public:
    explicit TvqxSlotsOf(Item &item) : m_item(item) {}
    decltype(auto) GetStr(int index) const { return m_item.Generic::GetStr(index); }
    void SetStr(int index, const QString &value) const { m_item.Generic::SetStr(index, value); }
    decltype(auto) GetInt(int index) const { return m_item.Generic::GetInt(index); }
    void SetInt(int index, qint32 value) const { m_item.Generic::SetInt(index, value); }
    decltype(auto) GetCurr(int index) const { return m_item.Generic::GetCurr(index); }
    void SetCurr(int index, Money value) const { m_item.Generic::SetCurr(index, value); }
    decltype(auto) GetBool(int index) const { return m_item.Generic::GetBool(index); }
    void SetBool(int index, bool value) const { m_item.Generic::SetBool(index, value); }
    decltype(auto) GetDate(int index) const { return m_item.Generic::GetDate(index); }
    void SetDate(int index, TDateTime value) const { m_item.Generic::SetDate(index, value); }
    decltype(auto) GetExtFlag(int index) const { return m_item.Generic::GetExtFlag(index); }
    void SetExtFlag(int index, quint8 value) const { m_item.Generic::SetExtFlag(index, value); }
    decltype(auto) GetBStr(int index) const { return m_item.tVqxBigItem::GetBStr(index); }
    void SetBStr(int index, const QString &value) const { m_item.tVqxBigItem::SetBStr(index, value); }
    decltype(auto) GetBInt(int index) const { return m_item.tVqxBigItem::GetBInt(index); }
    void SetBInt(int index, qint32 value) const { m_item.tVqxBigItem::SetBInt(index, value); }
    decltype(auto) GetBCurr(int index) const { return m_item.tVqxBigItem::GetBCurr(index); }
    void SetBCurr(int index, Money value) const { m_item.tVqxBigItem::SetBCurr(index, value); }
    decltype(auto) GetBBool(int index) const { return m_item.tVqxBigItem::GetBBool(index); }
    void SetBBool(int index, bool value) const { m_item.tVqxBigItem::SetBBool(index, value); }
    decltype(auto) GetBDate(int index) const { return m_item.tVqxBigItem::GetBDate(index); }
    void SetBDate(int index, TDateTime value) const { m_item.tVqxBigItem::SetBDate(index, value); }
    decltype(auto) GetMStr(int index) const { return m_item.tVqxMegaItem::GetMStr(index); }
    void SetMStr(int index, const QString &value) const { m_item.tVqxMegaItem::SetMStr(index, value); }
    decltype(auto) GetMInt(int index) const { return m_item.tVqxMegaItem::GetMInt(index); }
    void SetMInt(int index, qint32 value) const { m_item.tVqxMegaItem::SetMInt(index, value); }
    decltype(auto) GetMCurr(int index) const { return m_item.tVqxMegaItem::GetMCurr(index); }
    void SetMCurr(int index, Money value) const { m_item.tVqxMegaItem::SetMCurr(index, value); }
    decltype(auto) GetMBool(int index) const { return m_item.tVqxMegaItem::GetMBool(index); }
    void SetMBool(int index, bool value) const { m_item.tVqxMegaItem::SetMBool(index, value); }
    decltype(auto) GetMDate(int index) const { return m_item.tVqxMegaItem::GetMDate(index); }
    void SetMDate(int index, TDateTime value) const { m_item.tVqxMegaItem::SetMDate(index, value); }

private:
    Item &m_item;
};

template <class Item> TvqxSlotsOf<Item> NumberedSlots(Item &item) { return TvqxSlotsOf<Item>(item); }
