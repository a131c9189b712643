/*
 * Holds both sides' offers as bounds-checked arrays, where setting an entry to null drops its
 * reference. An own offer fills two parallel arrays, the item and its bag slot, written together
 * by SetOwnItem.
 */
#include "client/characters/trade/TradeState.h"

TradeState& TradeState::Get()
{
    static TradeState s_kTrade;
    return s_kTrade;
}

void TradeState::Reset()
{
    // Clear leaves the open flag alone, so Reset lowers it separately.
    Get().Clear();
    Get().m_bOpen = false;
}

int32_t TradeState::GetOwnBagSlot(uint32_t uiIndex) const { return uiIndex < kOfferCount ? m_aiOwnBagSlots[uiIndex] : -1; }

void TradeState::Clear()
{
    for (uint32_t i = 0; i < kOfferCount; ++i)
    {
        m_aspPartner[i] = nullptr;
        m_aspOwn[i] = nullptr;
        // 0 does not mark an empty offer; a null from GetOwnItem does.
        m_aiOwnBagSlots[i] = 0;
    }
    m_ucFlagA = m_ucFlagB = m_ucFlagC = m_ucFlagD = 0;
}

ItemObject* TradeState::GetPartnerItem(uint32_t uiIndex) const { return uiIndex < kOfferCount ? m_aspPartner[uiIndex].get() : nullptr; }
ItemObject* TradeState::GetOwnItem(uint32_t uiIndex) const { return uiIndex < kOfferCount ? m_aspOwn[uiIndex].get() : nullptr; }

void TradeState::SetPartnerItem(ItemObject* pkItem, uint32_t uiIndex)
{
    if (uiIndex < kOfferCount)
        m_aspPartner[uiIndex] = pkItem;
}

void TradeState::SetOwnItem(ItemObject* pkItem, uint32_t uiIndex, int32_t iBagSlot)
{
    if (uiIndex >= kOfferCount)
        return;
    m_aspOwn[uiIndex] = pkItem;
    m_aiOwnBagSlots[uiIndex] = iBagSlot;
}

void TradeState::RemovePartnerItem(uint32_t uiIndex)
{
    if (uiIndex < kOfferCount)
        m_aspPartner[uiIndex] = nullptr;
}

int32_t TradeState::RemoveOwnItem(uint32_t uiIndex)
{
    if (uiIndex >= kOfferCount)
        return -1;
    m_aspOwn[uiIndex] = nullptr;
    // The slot number stays stored after the release, so GetOwnBagSlot still answers it until
    // SetOwnItem or Clear overwrites it.
    return m_aiOwnBagSlots[uiIndex];
}
