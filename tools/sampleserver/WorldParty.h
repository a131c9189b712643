#pragma once
// The sample servers' party with the players of the view set ("Brenna", "Corwin"). The world
// manager takes the party requests of the game: an invitation (14/2, a 16-byte name) of a view
// player is accepted as that player would accept it: the member joined (14/7 with 1217) and the
// party list (14/9: the own character first as the leader, then the members, all in the game);
// an invitation of a name nobody plays is refused (14/7 with 1218), of a member again with 1219,
// into a full party with 1220. Leaving (14/10, no body) ends the party (14/11 with the own name);
// a kick (14/20, a name) of a member removes it (14/21 with 1345), of another name is refused
// (14/21 with 1346). The zone answers the game's request for the members' values after a join
// (14/72, no body, ZoneParty.h). A request of another length is a mismatch and unanswered. The
// party lives with the road (SampleRoadState) so both sessions see it. Pure functions.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

constexpr uint16_t kPartyJoined = 1217;
constexpr uint16_t kPartyNoSuchPlayer = 1218;
constexpr uint16_t kPartyAlreadyMember = 1219;
constexpr uint16_t kPartyFull = 1220;
constexpr uint16_t kPartyKicked = 1345;
constexpr uint16_t kPartyNotMember = 1346;
constexpr size_t kPartyMaxOthers = 4;

struct SamplePartyState
{
    // The other members in joining order (the own character leads while any is listed).
    std::vector<std::string> kMembers;
};

// A view player the party takes: its handle, level, class, HP and SP and the abnormal states (state
// indexes of the sample tables) it carries.
struct SamplePartyMate
{
    const char* pcName;
    uint16_t usHandle;
    uint8_t ucLevel;
    uint8_t ucClass;
    uint32_t uiHp, uiMaxHp, uiSp, uiMaxSp;
    std::vector<uint32_t> kStates;
};
// The view player of the name, or null.
const SamplePartyMate* FindSamplePartyMate(const std::string& kName);

struct PartyServerAnswer
{
    bool bKnown = false;  // the message is one of the party requests this server takes
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// The party's member list (14/9): the own name first, then the members, each shown (1).
ZoneViewMessage MemberList(const std::string& kOwnName, const SamplePartyState& kState);
// The world manager's party requests (14/2, 14/10, 14/20) of the own character; other messages
// are not known.
PartyServerAnswer AnswerWorldPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                          const std::string& kOwnName, SamplePartyState& rkState);
// The zone's answer to 14/72: per member its values (14/51), HP and SP (14/50) and each of its
// abnormal states (9/39 with its handle); nothing without a party. Other messages are not known.
PartyServerAnswer AnswerZonePartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                         const SamplePartyState& kState);
