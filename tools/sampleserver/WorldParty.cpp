/*
 * Answers the game's party requests and keeps the member list they change. AnswerWorldPartyRequest
 * checks a request, alters the SamplePartyState passed to it and returns the messages that tell of
 * the change. OnPartyRequest supplies the state held in m_rkState, then logs, reports and sends
 * the result. The own character is never stored in kMembers; MemberList puts it first when it
 * builds the list.
 */
#include "tools/sampleserver/WorldParty.h"

#include "client/characters/SampleCharacters.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/WorldConnection.h"

#include <algorithm>

namespace
{
constexpr int kInvite = 2;
constexpr int kJoinAnswer = 7;
constexpr int kMemberList = 9;
constexpr int kLeave = 10;
constexpr int kPartyLeft = 11;
constexpr int kKick = 20;
constexpr int kKickAnswer = 21;

// The shared form of the join and kick answers: a 16-byte name and a 16-bit code, 18 bytes in all.
ZoneViewMessage NameAndCode(int iCommand, const std::string& kName, uint16_t usCode, const std::string& kWhat)
{
    std::vector<uint8_t> kPayload;
    PutFixedText(kPayload, kName, kNameBytes);
    PutU16LE(kPayload, usCode);
    return {kDeptParty, iCommand, kPayload, kWhat};
}


bool IsMember(const SamplePartyState& kState, const std::string& kName)
{
    return std::find(kState.kMembers.begin(), kState.kMembers.end(), kName) != kState.kMembers.end();
}
}  // namespace

ZoneViewMessage MemberList(const std::string& kOwnName, const SamplePartyState& kState)
{
    std::vector<uint8_t> kPayload;
    // The own character is counted although kMembers leaves it out: with one member the count is 2
    // and the payload 1 + 2 * 17 = 35 bytes.
    PutU8(kPayload, static_cast<uint8_t>(kState.kMembers.size() + 1));
    PutFixedText(kPayload, kOwnName, kNameBytes);
    PutU8(kPayload, 1);
    for (const std::string& kMember : kState.kMembers)
    {
        PutFixedText(kPayload, kMember, kNameBytes);
        PutU8(kPayload, 1);
    }
    return {kDeptParty, kMemberList, kPayload, "party list of " + std::to_string(kState.kMembers.size() + 1)};
}

const SamplePartyMate* FindSamplePartyMate(const std::string& kName)
{
    // The table is static, so the returned pointers stay valid after the call. The guild's member
    // list reads class and level from it too.
    static const SamplePartyMate s_akMates[] = {
        {"Brenna", kViewPlayerA, 14, 1, 310, 420, 90, 150, {sample_char::kHasteState}},
        {"Corwin", kViewPlayerB, 11, 8, 260, 260, 40, 180, {sample_char::kHasteState, sample_char::kStunState}},
    };
    // Names are compared exactly, so a different case finds nobody.
    for (const SamplePartyMate& kMate : s_akMates)
        if (kName == kMate.pcName)
            return &kMate;
    return nullptr;
}

PartyServerAnswer AnswerWorldPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                          const std::string& kOwnName, SamplePartyState& rkState)
{
    PartyServerAnswer kAnswer;
    if (iDepartment != kDeptParty || (iCommand != kInvite && iCommand != kLeave && iCommand != kKick))
        return kAnswer;
    kAnswer.bKnown = true;
    // Leaving is handled before the name is read, because its body must be empty.
    if (iCommand == kLeave)
    {
        kAnswer.kLine = "party leave";
        if (!rkPayload.AtEnd())
        {
            kAnswer.kMismatch = "14/10 is not empty";
            return kAnswer;
        }
        // Leaving with no party is accepted without an answer.
        if (rkState.kMembers.empty())
            return kAnswer;
        // The whole party ends, not just the own membership, so a later invitation starts from an
        // empty list.
        rkState.kMembers.clear();
        std::vector<uint8_t> kPayload;
        PutFixedText(kPayload, kOwnName, kNameBytes);
        kAnswer.kAnswers.push_back({kDeptParty, kPartyLeft, kPayload, "left the party"});
        return kAnswer;
    }
    std::string kName;
    const bool bName = ReadPaddedName(rkPayload, false, kName);
    const char* pcWhat = iCommand == kInvite ? "party invite" : "party kick";
    kAnswer.kLine = std::string(pcWhat) + " " + kName;
    if (!bName || !rkPayload.AtEnd())
    {
        kAnswer.kMismatch = std::string(iCommand == kInvite ? "14/2" : "14/20") + " is not one zero-padded 16-byte name";
        return kAnswer;
    }
    if (iCommand == kKick)
    {
        if (!IsMember(rkState, kName))
        {
            kAnswer.kAnswers.push_back(NameAndCode(kKickAnswer, kName, kPartyNotMember, "not a member: " + kName));
            return kAnswer;
        }
        // The membership test above guarantees that find hits an element; erasing the end iterator
        // would be undefined.
        rkState.kMembers.erase(std::find(rkState.kMembers.begin(), rkState.kMembers.end(), kName));
        kAnswer.kAnswers.push_back(NameAndCode(kKickAnswer, kName, kPartyKicked, "kicked " + kName));
        return kAnswer;
    }
    // The order decides the code: an unknown name or the own one gives 1218, and a present member
    // gives 1219 even when the party is full.
    if (FindSamplePartyMate(kName) == nullptr || kName == kOwnName)
        kAnswer.kAnswers.push_back(NameAndCode(kJoinAnswer, kName, kPartyNoSuchPlayer, "no such player " + kName));
    else if (IsMember(rkState, kName))
        kAnswer.kAnswers.push_back(NameAndCode(kJoinAnswer, kName, kPartyAlreadyMember, "already a member " + kName));
    else if (rkState.kMembers.size() >= kPartyMaxOthers)
        kAnswer.kAnswers.push_back(NameAndCode(kJoinAnswer, kName, kPartyFull, "party full"));
    else
    {
        // The member is added before MemberList runs, so the list sent after the join answer
        // already includes it.
        rkState.kMembers.push_back(kName);
        kAnswer.kAnswers.push_back(NameAndCode(kJoinAnswer, kName, kPartyJoined, kName + " joined"));
        kAnswer.kAnswers.push_back(MemberList(kOwnName, rkState));
    }
    return kAnswer;
}

bool WorldConnection::OnPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    const ScenarioCharacter* pkOwn = m_rkState.iStartedSlot >= 0
                                         ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot))
                                         : nullptr;
    // The party state is passed by reference, so joins, kicks and leaves last beyond this request.
    PartyServerAnswer kAnswer = AnswerWorldPartyRequest(iDepartment, iCommand, rkPayload,
                                                        pkOwn != nullptr ? pkOwn->kName : std::string(), m_rkState.kParty);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
