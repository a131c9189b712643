// Equipment change requests: held back while the gate is closed or an attack-like sequence plays,
// applied when they end.
#include "client/characters/character/Char.h"
#include "client/characters/model/CharTableRows.h"

namespace
{
// The request kinds: by id (level 0), by id with a level (kinds 10 and 12 keep it; only they are
// held while the gate is closed), and an item object (its level for kind 12 only).
enum class EquipRequest
{
    kById,
    kWithLevel,
    kItem,
};

bool IsHeldKind(uint32_t uiKind)
{
    return uiKind >= 10 && uiKind <= 13;
}

// Index of a kind's take-off flag: 10, 12, 11, 13.
int TakeOffIndex(uint32_t uiKind)
{
    switch (uiKind)
    {
    case 10: return 0;
    case 12: return 1;
    case 11: return 2;
    default: return 3;
    }
}

void Hold(Char::EquipHoldSet& rkSet, uint32_t uiKind, uint16_t usItemId, uint8_t ucLevel)
{
    switch (uiKind)
    {
    case 10:
        rkSet.usItem10 = usItemId;
        rkSet.ucLevel10 = ucLevel;
        break;
    case 12:
        rkSet.usItem12 = usItemId;
        rkSet.ucLevel12 = ucLevel;
        break;
    case 11: rkSet.usItem11 = usItemId; break;
    default: rkSet.usItem13 = usItemId; break;
    }
    rkSet.aucTakeOff[TakeOffIndex(uiKind)] = 0;
    rkSet.uiPending = 1;
}

bool IsHoldingSequenceGroup(int32_t iGroup)
{
    return iGroup == 300000 || iGroup == 600000 || iGroup == 700000;
}

bool EquipRequestFor(Char& rkChar, CharModel& rkModel, EquipRequest eRequest, uint16_t usItemId, uint8_t ucLevel,
                     uint16_t usGate, Char::EquipHoldSet& rkSetA, Char::EquipHoldSet& rkSetB)
{
    CharItemInfo kInfo;
    const uint32_t uiKind = CharItemInfo::Find(usItemId, kInfo) ? kInfo.uiEquipKind : 0;
    uint8_t ucHeldLevel = 0;
    if (uiKind == 12)
        ucHeldLevel = eRequest == EquipRequest::kById ? 0 : ucLevel;
    else if (uiKind == 10)
        ucHeldLevel = eRequest == EquipRequest::kWithLevel ? ucLevel : 0;
    const bool bGateHolds = eRequest == EquipRequest::kWithLevel ? (uiKind == 10 || uiKind == 12) : IsHeldKind(uiKind);
    if (usGate != 0xFFFF && bGateHolds)
    {
        Hold(rkSetA, uiKind, usItemId, ucHeldLevel);
        return true;
    }
    int32_t iGroup = -1;
    rkChar.GetSequenceId(false, &iGroup, nullptr);
    if (IsHeldKind(uiKind) && IsHoldingSequenceGroup(iGroup))
    {
        Hold(rkSetB, uiKind, usItemId, ucHeldLevel);
        return true;
    }
    const bool bDone = rkModel.EquipById(usItemId, ucHeldLevel);
    rkChar.RestartIdle();
    return bDone;
}

// Takes off the kinds whose flags are set (10, 12, 11, 13), then puts on the held items (12, 10,
// 13, 11), then empties the set.
void ApplySet(CharModel& rkModel, Char::EquipHoldSet& rkSet)
{
    const uint32_t auiOrder[4] = {10, 12, 11, 13};
    for (uint32_t uiKind : auiOrder)
        if (rkSet.aucTakeOff[TakeOffIndex(uiKind)] != 0)
            rkModel.RemoveEquipment(uiKind);
    if (rkSet.uiPending != 0)
    {
        if (rkSet.usItem12 != 0xFFFF)
            rkModel.EquipById(rkSet.usItem12, rkSet.ucLevel12);
        if (rkSet.usItem10 != 0xFFFF)
            rkModel.EquipById(rkSet.usItem10, rkSet.ucLevel10);
        if (rkSet.usItem13 != 0xFFFF)
            rkModel.EquipById(rkSet.usItem13, 0);
        if (rkSet.usItem11 != 0xFFFF)
            rkModel.EquipById(rkSet.usItem11, 0);
    }
    rkSet = Char::EquipHoldSet();
}
}  // namespace

bool Char::EquipItemById(uint16_t usItemId)
{
    return EquipRequestFor(*this, m_kModel, EquipRequest::kById, usItemId, 0, m_usEquipGate, m_kHoldA, m_kHoldB);
}

bool Char::EquipItemWithLevel(uint16_t usItemId, uint8_t ucLevel)
{
    return EquipRequestFor(*this, m_kModel, EquipRequest::kWithLevel, usItemId, ucLevel, m_usEquipGate, m_kHoldA,
                           m_kHoldB);
}

bool Char::EquipItem(uint16_t usItemId, uint8_t ucItemLevel)
{
    return EquipRequestFor(*this, m_kModel, EquipRequest::kItem, usItemId, ucItemLevel, m_usEquipGate, m_kHoldA,
                           m_kHoldB);
}

void Char::UnequipKind(uint32_t uiKind)
{
    EquipHoldSet* pkSet = nullptr;
    int32_t iGroup = -1;
    GetSequenceId(false, &iGroup, nullptr);
    if (IsHeldKind(uiKind) && m_usEquipGate != 0xFFFF)
        pkSet = &m_kHoldA;
    else if (IsHeldKind(uiKind) && IsHoldingSequenceGroup(iGroup))
        pkSet = &m_kHoldB;
    if (pkSet == nullptr)
    {
        m_kModel.RemoveEquipment(uiKind);
        RestartIdle();
        return;
    }
    switch (uiKind)
    {
    case 10:
        pkSet->usItem10 = 0xFFFF;
        pkSet->ucLevel10 = 0;
        break;
    case 12:
        pkSet->usItem12 = 0xFFFF;
        pkSet->ucLevel12 = 0;
        break;
    case 11: pkSet->usItem11 = 0xFFFF; break;
    default: pkSet->usItem13 = 0xFFFF; break;
    }
    pkSet->aucTakeOff[TakeOffIndex(uiKind)] = 1;
    // Set B applies only while it is marked pending; a take-off alone must reach the model too.
    if (pkSet == &m_kHoldB)
        pkSet->uiPending = 1;
}

void Char::ReleaseEquipGate()
{
    if (m_usEquipGate == 0xFFFF)
        return;
    ApplySet(m_kModel, m_kHoldA);
    m_usEquipGate = 0xFFFF;
}

void Char::ApplyHeldEquipment()
{
    if (m_kHoldB.uiPending == 0)
        return;
    ApplySet(m_kModel, m_kHoldB);
}

void Char::RestartIdle()
{
    if (!m_spSequences || IsRiding() || m_iOneShotSequence != kNoSequenceId)
        return;
    ReturnToIdle();
}
