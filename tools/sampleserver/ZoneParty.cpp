// The sample zone's side of the party (WorldParty.h): the members' values, gauges and abnormal
// states that the game asks for after a join (14/72).
#include "tools/sampleserver/WorldParty.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/ZoneConnection.h"

namespace
{
constexpr int kMemberValuesRequest = 72;
constexpr int kMemberGauges = 50;
constexpr int kMemberValues = 51;
constexpr int kAbStateAdded = 39;
}  // namespace

// Builds the answers without sending them; OnPartyRequest below does that. The result is unknown
// for another message, known with a mismatch for a body that is not empty, or known with the lists
// and states.
PartyServerAnswer AnswerZonePartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                         const SamplePartyState& kState)
{
    PartyServerAnswer kAnswer;
    if (iDepartment != kDeptParty || iCommand != kMemberValuesRequest)
        return kAnswer;
    kAnswer.bKnown = true;
    kAnswer.kLine = "party member values";
    if (!rkPayload.AtEnd())
    {
        kAnswer.kMismatch = "14/72 is not empty";
        return kAnswer;
    }
    // Members without a mate record drop out here, and the counts below come from this list, not
    // from kMembers: three members of whom two are found give a count of 2 and two records in each
    // list.
    std::vector<const SamplePartyMate*> kMates;
    for (const std::string& kName : kState.kMembers)
        if (const SamplePartyMate* pkMate = FindSamplePartyMate(kName))
            kMates.push_back(pkMate);
    // With no mate found the request is still known and logged, but no list with a count of 0 goes
    // out.
    if (kMates.empty())
        return kAnswer;
    std::vector<uint8_t> kValues;
    std::vector<uint8_t> kGauges;
    PutU8(kValues, static_cast<uint8_t>(kMates.size()));
    PutU8(kGauges, static_cast<uint8_t>(kMates.size()));
    // One loop fills both payloads, so the same position in each belongs to the same mate. After
    // the name a values record has 11 bytes and a gauges record 8.
    for (const SamplePartyMate* pkMate : kMates)
    {
        PutFixedText(kValues, pkMate->pcName, kNameBytes);
        PutU8(kValues, pkMate->ucLevel);
        PutU8(kValues, pkMate->ucClass);
        PutU32LE(kValues, pkMate->uiMaxHp);
        PutU32LE(kValues, pkMate->uiMaxSp);
        PutU8(kValues, 0);
        PutFixedText(kGauges, pkMate->pcName, kNameBytes);
        PutU32LE(kGauges, pkMate->uiHp);
        PutU32LE(kGauges, pkMate->uiSp);
    }
    kAnswer.kAnswers.push_back({kDeptParty, kMemberValues, kValues, "member values"});
    kAnswer.kAnswers.push_back({kDeptParty, kMemberGauges, kGauges, "member HP and SP"});
    // One message for each state, under the mate's handle instead of the name: mates with two, one
    // and no states add three messages.
    for (const SamplePartyMate* pkMate : kMates)
        for (uint32_t uiState : pkMate->kStates)
        {
            std::vector<uint8_t> kPayload;
            PutU16LE(kPayload, pkMate->usHandle);
            PutU32LE(kPayload, uiState);
            kAnswer.kAnswers.push_back({kDeptBattle, kAbStateAdded, kPayload,
                                        std::string(pkMate->pcName) + " state " + std::to_string(uiState)});
        }
    return kAnswer;
}

// True for any 14/72, a malformed one included; on false the payload has not been read.
bool ZoneConnection::OnPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    PartyServerAnswer kAnswer = AnswerZonePartyRequest(iDepartment, iCommand, rkPayload, m_rkState.kParty);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
