/*
 * Delivers an event to a sink's owner before the sink itself, and can follow it with a walk down
 * or up, chosen by phase.
 */
#include "client/app/framework/PgEventSink.h"

void PgEventSink::SendEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    if (m_pkOwner)
        m_pkOwner->OnEvent(iKind, uiData, pkSender);
    OnEvent(iKind, uiData, pkSender);
}

void PgEventSink::DispatchPhase(int iKind, uintptr_t uiData, int iPhase)
{
    // This goes through the owner's SendEvent, so with the base version the owner's own owner
    // hears it first.
    if (m_pkOwner)
        m_pkOwner->SendEvent(iKind, uiData, this);
    if (iPhase == 0)
    {
        if (m_pkOwner)
            m_pkOwner->BroadcastDown(iKind, uiData, this);
        BroadcastDown(iKind, uiData, this);
    }
    else if (iPhase == 1)
    {
        if (m_pkOwner)
            m_pkOwner->BubbleUp(iKind, uiData, this);
        BubbleUp(iKind, uiData, this);
    }
}
