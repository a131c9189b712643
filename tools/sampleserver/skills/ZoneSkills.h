#pragma once
// The sample zone's skill book. The sample character comes with skill points, the three learned
// levels of the cleave family, the mending skill, a passive skill, one production base skill and
// the Smithing recipe (sent in the zone login's skill lists). The zone checks and answers the skill book's requests as
// a zone server does: the empowerment (18/17: the level's id and four signed changes) with its
// answer (18/20: id, code), the production skill choice (18/34: the id) with the learned skill
// (18/4) or a refusal (18/5), and the production skill reset (18/36: mode, id; the mode is the bag
// cell of the reset scroll the player used, which the zone takes: 12/1, the cell emptied), answered
// with the skill's erasure (18/39: id, 5377, the code of a forgotten active skill); 18/10 is
// checked to be empty and not answered (nothing in the game tells what it asks). Pure functions
// over the state and the zone's bag.
#include "tools/sampleserver/ZoneView.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ByteReader;
class ZoneInventory;

constexpr uint8_t kSampleSkillPoints = 5;
constexpr uint16_t kSampleSkillBookActive[] = {100, 101, 102, 110};
constexpr uint16_t kSampleSkillBookPassive = 200;
constexpr uint16_t kSampleHeldProductionSkill = 29100;
// The answer codes of the empowerment.
constexpr uint16_t kSkillEmpowerTaken = 2177;
constexpr uint16_t kSkillEmpowerRefused = 2178;

struct SampleSkillState
{
    uint8_t ucPoints = kSampleSkillPoints;
    std::vector<uint16_t> kProduction = {kSampleHeldProductionSkill};
    std::map<uint16_t, std::array<uint8_t, 4>> kUpgrades;
};

// The login's skill list (4/61: points, 4 reserved bytes, count, 12-byte entries) with the skill
// book's skills appended and counted and the points set; a list too short to hold its head comes
// back unchanged.
std::vector<uint8_t> WithSampleSkillBook(std::vector<uint8_t> kList, const SampleSkillState& kState);
// The login's passive list (4/62: count, ids).
std::vector<uint8_t> SampleSkillBookPassives();

struct ZoneSkillAnswer
{
    bool bKnown = false;
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// 18/10, 18/17, 18/34 and 18/36 checked and answered as above; other messages are not known.
ZoneSkillAnswer AnswerSkillRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleSkillState& rkState,
                                   ZoneInventory& rkInventory);
