// The network pump of the map loads and the hand-over of what it held to the polling state.
#include "client/app/net/NetworkManager.h"

#include "client/app/net/PgNetSession.h"
#include "client/app/net/PumpedMessageHold.h"
#include "platform/os/ByteReader.h"

void NetworkManager::PumpCurrentSession()
{
    PgNetSession* pkSession = GetCurrentSession();
    if (pkSession == nullptr || !pkSession->IsConnected())
        return;
    if (!m_pkPumped)
        m_pkPumped = std::make_unique<PumpedMessageHold>();
    m_pkPumped->SetSource(pkSession);
    pkSession->PollAndDispatch(m_pkPumped.get(), NetSession::kPollCount);
    m_pkPumped->SetSource(nullptr);
}

int NetworkManager::DeliverPumpedMessages(const NetSession* pkFrom, PgFrameWork* pkTo)
{
    if (!m_pkPumped || pkTo == nullptr)
        return 0;
    int iDelivered = 0;
    PumpedMessageHold::Held kHeld;
    // One at a time out of the hold: a handler that loads a map pumps more in behind.
    while (m_pkPumped->TakeOldest(kHeld))
    {
        if (kHeld.pkFrom != pkFrom)
            continue;
        ByteReader kPayload(kHeld.kPayload.data(), kHeld.kPayload.size());
        pkTo->OnPacket(kHeld.iDepartment, kHeld.iCommand, kPayload);
        ++iDelivered;
    }
    return iDelivered;
}

void NetworkManager::DropPumpedMessages()
{
    if (m_pkPumped)
        m_pkPumped->Clear();
}

size_t NetworkManager::GetPumpedMessageCount() const
{
    return m_pkPumped ? m_pkPumped->GetCount() : 0;
}
