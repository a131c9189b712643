#pragma once
// The in-game state's side of the skill windows (GameSkillWindows.cpp).
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/skills/SkillWindowOwner.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The signed changes per learned level of the skill's family that an empowerment record asks
// for (raise minus lower per stat): raises go to the record's level; a lowering is taken from
// that level first and then from the family's other learned levels, each giving at most what it
// holds. Only levels with a change are listed, the record's level first.
std::vector<std::pair<uint16_t, std::array<int8_t, 4>>> SpreadSkillEmpowerment(const SkillEmpowerRecord& kRecord);
// The 18/17 requests of a record: per level with a change, its 16-bit id and the four signed
// change bytes.
std::vector<WindowRequest> BuildSkillEmpowerRequests(const SkillEmpowerRecord& kRecord);
