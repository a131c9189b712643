#pragma once
// The in-game state's side of the skill windows (GameSkillWindows.cpp).
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/skills/SkillWindowOwner.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The signed changes per level of the skill's family that an empowerment record asks for (raise
// minus lower per stat), the levels walked in table order from the family's level 01: raises go
// to that first level; a lowering is taken from the levels in order, each giving at most what it
// holds (nothing for a level not learned). Only levels with a change are listed; nothing for a
// skill without a family.
std::vector<std::pair<uint16_t, std::array<int8_t, 4>>> SpreadSkillEmpowerment(const SkillEmpowerRecord& kRecord);
// The 18/17 requests of a record: per level with a change, its 16-bit id and the four signed
// change bytes.
std::vector<WindowRequest> BuildSkillEmpowerRequests(const SkillEmpowerRecord& kRecord);
