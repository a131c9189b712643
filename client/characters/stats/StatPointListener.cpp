/*
 * Turns stat button presses into server requests and applies the answers. RequestSpend and
 * RequestReset send only while m_iPending is kNone and then set it, which blocks a second request
 * until an answer in OnPacket, OnStart or ResetPending clears it. OnStart puts the listener into a
 * static reference, which the static methods work on. The player's point counts change on the
 * answer, not when a request is sent.
 */
#include "client/characters/stats/StatPointListener.h"

#include "client/characters/CharRequests.h"
#include "client/characters/items/Inventory.h"
#include "client/data/records/PlayerCharData.h"
#include "platform/os/ByteReader.h"

namespace
{
NiRefPtr<StatPointListener>& StatListenerCurrent()
{
    // This counted reference keeps the listener alive even after its parent lets go of it, until
    // another one starts or ReleaseCurrent runs.
    static NiRefPtr<StatPointListener> s_spCurrent;
    return s_spCurrent;
}
}  // namespace

StatPointListener::StatPointListener(PgEventNode* pkParent) : PgEventNode(pkParent) {}

void StatPointListener::OnStart()
{
    StatListenerCurrent() = this;
    m_iPending = kNone;
}

StatPointListener* StatPointListener::GetCurrent()
{
    return StatListenerCurrent().get();
}

void StatPointListener::ReleaseCurrent()
{
    StatListenerCurrent() = nullptr;
}

void StatPointListener::ResetPending()
{
    if (StatPointListener* pkCurrent = GetCurrent())
        pkCurrent->m_iPending = kNone;
}

int32_t StatPointListener::RequestSpend(uint8_t ucStat)
{
    if (m_iPending != kNone)
        return m_iPending;
    const int32_t iFree = PlayerCharData::Get().GetFreeStatPoints();
    if (iFree < 1)
        return iFree;
    SendCharRequest(4, 92, &ucStat, 1);
    m_iPending = kSpend;
    return m_iPending;
}

int32_t StatPointListener::RequestReset(uint8_t ucStat)
{
    if (m_iPending != kNone)
        return m_iPending;
    if (Inventory::Get().CountFreeStatResetItems() == 0)
        return 0;
    const int32_t iSpent = PlayerCharData::Get().GetSpentStatPoints(ucStat);
    if (iSpent < 1)
        return iSpent;
    SendCharRequest(4, 98, &ucStat, 1);
    m_iPending = kReset;
    return m_iPending;
}

void StatPointListener::Post(int iKind, uintptr_t uiData)
{
    if (PgEventSink* pkOwner = GetOwner())
        pkOwner->SendEvent(iKind, uiData, this);
}

bool StatPointListener::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != 4)
        return false;
    ByteReader kReader = rkPayload;
    switch (iCommand)
    {
    case 95:
    case 101:
    {
        // Cleared before the payload is checked, so a short or out-of-range answer cannot leave
        // further requests blocked.
        m_iPending = kNone;
        const uint8_t ucStat = kReader.U8();
        if (!kReader.Ok() || ucStat >= kStatCount)
            return true;
        if (iCommand == 95)
        {
            Post(kEventChanged, 0);
            PlayerCharData::Get().AddSpentStatPoints(ucStat, 1);
        }
        else
        {
            Post(kEventChanged, ucStat);
            PlayerCharData::Get().TakeBackSpentStatPoint(ucStat);
        }
        return true;
    }
    case 97:
    case 103:
    {
        m_iPending = kNone;
        const uint16_t usCode = kReader.U16();
        if (!kReader.Ok())
            return true;
        // The event carries a bare pointer into this member, so it is good only until the next
        // refusal rewrites the text; a local string would be gone on return.
        m_kText = "err: " + std::to_string(usCode);
        Post(kEventText, reinterpret_cast<uintptr_t>(m_kText.c_str()));
        return true;
    }
    default: return false;
    }
}
