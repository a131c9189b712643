#pragma once
// The in-game state's two sessions connected to loopback peers that stand in for the servers: the
// zone's session (scramble seed 0x0101) and the world manager's (0x0202), so that a test reads the
// requests a state sends as a server receives them.
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/tests/LoopbackPeer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>

namespace statessets
{
inline ::testing::AssertionResult ConnectGameSessions(LoopbackPeer& rkZone, LoopbackPeer& rkWorld)
{
    for (auto [pkSession, pkPeer, usSeed] :
         {std::tuple{NetworkManager::Instance().GetCurrentSession(), &rkZone, uint16_t(0x0101)},
          std::tuple{NetworkManager::Instance().GetWorldSession(), &rkWorld, uint16_t(0x0202)}})
    {
        pkSession->SetServerAddress("127.0.0.1");
        pkSession->SetServerPort(pkPeer->GetPort());
        if (!pkSession->ConnectStored() || !pkPeer->WaitConnected())
            return ::testing::AssertionFailure() << "a session did not reach its peer on port " << pkPeer->GetPort();
        pkSession->SetScrambleSeed(usSeed);
    }
    return ::testing::AssertionSuccess();
}
}  // namespace statessets
