#pragma once
// The program's sessions connected to loopback peers that stand in for the servers: the zone's
// session (scramble seed 0x0101) and the world manager's (0x0202), so that a test reads the
// requests a state sends as a server receives them.
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace statessets
{
// One session connected to the peer on this machine; with a seed, the session scrambles with it
// (the peer decodes what it received with the same seed). Without one the session keeps its own.
inline ::testing::AssertionResult ConnectSession(PgNetSession* pkSession, LoopbackPeer& rkPeer,
                                                 std::optional<uint16_t> kSeed)
{
    pkSession->SetServerAddress("127.0.0.1");
    pkSession->SetServerPort(rkPeer.GetPort());
    if (!pkSession->ConnectStored() || !rkPeer.WaitConnected())
        return ::testing::AssertionFailure() << "a session did not reach its peer on port " << rkPeer.GetPort();
    if (kSeed)
        pkSession->SetScrambleSeed(*kSeed);
    return ::testing::AssertionSuccess();
}

// The zone's session (the current one) to its peer with the seed 0x0101.
inline ::testing::AssertionResult ConnectZoneSession(LoopbackPeer& rkZone)
{
    return ConnectSession(NetworkManager::Instance().GetCurrentSession(), rkZone, uint16_t(0x0101));
}

// The world manager's session to its peer, with the seed given (0x0202 as the game's).
inline ::testing::AssertionResult ConnectWorldSession(LoopbackPeer& rkWorld,
                                                      std::optional<uint16_t> kSeed = uint16_t(0x0202))
{
    return ConnectSession(NetworkManager::Instance().GetWorldSession(), rkWorld, kSeed);
}

// Both: the zone's with 0x0101 (or the seed given) and the world manager's with 0x0202.
inline ::testing::AssertionResult ConnectGameSessions(LoopbackPeer& rkZone, LoopbackPeer& rkWorld,
                                                      uint16_t usZoneSeed = 0x0101)
{
    ::testing::AssertionResult kZone =
        ConnectSession(NetworkManager::Instance().GetCurrentSession(), rkZone, usZoneSeed);
    if (!kZone)
        return kZone;
    return ConnectWorldSession(rkWorld);
}
}  // namespace statessets
