#pragma once
// The requests of the character features (stat points, guild answers, the guild list) go out
// through one sender: the zone session, or the world-manager session where a feature talks to
// it. Tests replace the sender to record what would be sent. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using CharRequestSender =
    std::function<void(bool bWorld, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)>;

// Sends department/command with the body (null for none) on the zone session, or on the
// world-manager session when bWorld is set.
void SendCharRequest(int iDepartment, int iCommand, const void* pvBody, size_t uiLength, bool bWorld = false);
// Replaces the sender; an empty one restores the network sessions.
void SetCharRequestSender(CharRequestSender kSender);
