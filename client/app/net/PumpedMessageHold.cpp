/*
 * Queues copies of offered messages at the back and moves them out at the front, which keeps
 * arrival order.
 */
#include "client/app/net/PumpedMessageHold.h"

#include <utility>

#include "platform/os/ByteReader.h"

int PumpedMessageHold::OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    Held kHeld;
    kHeld.pkFrom = m_pkSource;
    kHeld.iDepartment = iDepartment;
    kHeld.iCommand = iCommand;
    kHeld.kPayload.assign(rkPayload.Data(), rkPayload.Data() + rkPayload.Size());
    m_kHeld.push_back(std::move(kHeld));
    return static_cast<int>(rkPayload.Size());
}

bool PumpedMessageHold::TakeOldest(Held& rkOut)
{
    if (m_kHeld.empty())
        return false;
    // Moved out before the pop destroys the element; the payload buffer changes hands without a
    // copy.
    rkOut = std::move(m_kHeld.front());
    m_kHeld.pop_front();
    return true;
}
