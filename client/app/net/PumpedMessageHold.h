#pragma once
// The messages the network pump leaves for a game state, held in arrival order with the session
// each came from. It stands where the polling state would in a session's poll: the session
// offers it every message it did not handle itself, and it keeps a copy of the payload (the
// session's receive buffer is reused by the next message). Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "client/app/framework/PgFrameWork.h"

class NetSession;

class PumpedMessageHold final : public PgFrameWork
{
public:
    struct Held
    {
        const NetSession* pkFrom = nullptr;
        int iDepartment = 0;
        int iCommand = 0;
        std::vector<uint8_t> kPayload;
    };

    // The session whose poll runs now; the messages offered meanwhile are filed under it.
    void SetSource(const NetSession* pkFrom) { m_pkSource = pkFrom; }
    // Keeps the message (its whole payload, whatever was read of it); answers its length.
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    // Takes the oldest held message out; false when none is held.
    bool TakeOldest(Held& rkOut);
    void Clear() { m_kHeld.clear(); }
    size_t GetCount() const { return m_kHeld.size(); }

private:
    const NetSession* m_pkSource = nullptr;
    std::deque<Held> m_kHeld;
};
