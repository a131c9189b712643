/*
 * Keeps a party-matching board for one character and turns its requests into answers. The listed
 * entries are not stored: EntryAt makes them from their index, and only the own entry's text and
 * the invitation live in SamplePartyMatchState. Registering changes that state and may leave an
 * invitation pending, which an accept or refuse then uses up; accepting can also add a member to
 * the party. AnswerWorldPartyMatchRequest does the checks and state changes and returns the
 * messages, while WorldConnection supplies the own name and the states, then logs and sends.
 */
#include "tools/sampleserver/partymatch/WorldPartyMatch.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/WorldConnection.h"
#include "tools/sampleserver/WorldParty.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int kMatchDept = 14;
constexpr int kMatchAccept = 4;
constexpr int kMatchRefuse = 5;
constexpr int kMatchInvite = 3;
constexpr int kMatchJoinAnswer = 7;
constexpr int kMatchRegister = 80;
constexpr int kMatchRefresh = 81;
constexpr int kMatchWithdraw = 82;
constexpr int kMatchWithdrawAnswer = 83;
constexpr int kMatchListRequest = 84;
constexpr int kMatchList = 85;
constexpr size_t kMatchNameBytes = 16;
constexpr size_t kMatchTextBytes = 128;
constexpr uint32_t kSeekerCount = 21;
constexpr const char* kBoardReader = "Corwin";

struct BoardEntry
{
    std::string kName;
    std::string kText;
};

// Maps a board index to its entry: 0 and 1 are the fixed recruiters, 2 to 22 the seekers, and
// anything higher the own entry. There is no upper check, so callers must keep the index below
// PartyMatchEntryCount, or the own entry would appear without a registration.
BoardEntry EntryAt(uint32_t uiIndex, const std::string& kOwnName, const SamplePartyMatchState& kState)
{
    if (uiIndex == 0)
        return {"Brenna", "Cleric looking for a party to the Ashgate caves."};
    if (uiIndex == 1)
        return {"Corwin", "Archer, level 11, any quest."};
    if (uiIndex < 2 + kSeekerCount)
    {
        char acName[16];
        // Index 2 gives Seeker01 and index 22 gives Seeker21.
        std::snprintf(acName, sizeof(acName), "Seeker%02u", uiIndex - 1);
        return {acName, "Hunting mosslings near Hollowmere, all welcome."};
    }
    (void)kState;
    return {kOwnName, kState.kOwnText};
}

// Builds one page from the current state. With a registered entry there are 24 in all, so page 0
// shows 20 and page 1 the last 4.
ZoneViewMessage ListPage(uint32_t uiPage, const std::string& kOwnName, const SamplePartyMatchState& kState)
{
    const uint32_t uiTotal = PartyMatchEntryCount(kState);
    // Adding one less than the page size rounds the division up: (24 + 19) / 20 is 2.
    const uint32_t uiPages = std::max<uint32_t>(1, (uiTotal + kPartyMatchPerPage - 1) / kPartyMatchPerPage);
    // A request for page 7 of 2 is answered with page 1, and the payload carries that page number,
    // not the requested one. The clamp also keeps uiFirst below uiTotal, without which the
    // unsigned subtraction below would wrap.
    const uint32_t uiShown = std::min(uiPage, uiPages - 1);
    const uint32_t uiFirst = uiShown * kPartyMatchPerPage;
    const uint32_t uiCount = std::min(kPartyMatchPerPage, uiTotal - uiFirst);
    std::vector<uint8_t> kPayload;
    PutU16LE(kPayload, static_cast<uint16_t>(uiShown));
    PutU8(kPayload, 0);
    PutU8(kPayload, kState.bRegistered ? 1 : 0);
    PutU16LE(kPayload, static_cast<uint16_t>(uiPages));
    PutU16LE(kPayload, static_cast<uint16_t>(uiCount));
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const BoardEntry kEntry = EntryAt(uiFirst + i, kOwnName, kState);
        // Six zero bytes, 16 of name and 128 of text make the 150 bytes of an entry.
        kPayload.insert(kPayload.end(), 6, 0);
        PutFixedText(kPayload, kEntry.kName, kMatchNameBytes);
        PutFixedText(kPayload, kEntry.kText, kMatchTextBytes);
    }
    return {kMatchDept, kMatchList, kPayload,
            "party matching page " + std::to_string(uiShown) + " of " + std::to_string(uiPages) + ", " +
                std::to_string(uiCount) + " entries"};
}

std::vector<uint8_t> MatchNameAndCode(const std::string& kName, uint16_t usCode)
{
    std::vector<uint8_t> kPayload;
    PutFixedText(kPayload, kName, kMatchNameBytes);
    PutU16LE(kPayload, usCode);
    return kPayload;
}

}  // namespace

uint32_t PartyMatchEntryCount(const SamplePartyMatchState& kState)
{
    // This must agree with the index ranges in EntryAt: 23 entries without the own one, 24 with
    // it.
    return 2 + kSeekerCount + (kState.bRegistered ? 1 : 0);
}

// Every command branch returns by itself, and an answer that reaches the end keeps bKnown unset. A
// failed check returns a mismatch before any state is changed.
PartyServerAnswer AnswerWorldPartyMatchRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                               const std::string& kOwnName, SamplePartyMatchState& rkState,
                                               SamplePartyState& rkParty)
{
    PartyServerAnswer kAnswer;
    if (iDepartment != kMatchDept)
        return kAnswer;
    if (iCommand == kMatchListRequest)
    {
        kAnswer.bKnown = true;
        const uint16_t usPage = rkPayload.U16();
        const uint8_t ucPerPage = rkPayload.U8();
        // The line is built before the checks, so a malformed request is logged too.
        kAnswer.kLine = "party matching list page " + std::to_string(usPage) + " by " + std::to_string(ucPerPage);
        // The layout is tested first because the count means something only when both fields were
        // read and nothing follows them.
        if (!rkPayload.Ok() || !rkPayload.AtEnd())
            kAnswer.kMismatch = "14/84 is not a 16-bit page and an 8-bit count";
        else if (ucPerPage != kPartyMatchPerPage)
            kAnswer.kMismatch = "14/84 asks for " + std::to_string(ucPerPage) + " entries a page, not 20";
        else
            kAnswer.kAnswers.push_back(ListPage(usPage, kOwnName, rkState));
        return kAnswer;
    }
    if (iCommand == kMatchRegister)
    {
        kAnswer.bKnown = true;
        uint8_t aucText[kMatchTextBytes] = {};
        const bool bRead = rkPayload.Bytes(aucText, sizeof(aucText));
        bool bZeroPadded = false;
        // After a failed read the text stays empty and bZeroPadded false, so the check below
        // rejects the request.
        const std::string kText = bRead ? FixedText(aucText, sizeof(aucText), bZeroPadded) : std::string();
        kAnswer.kLine = "party matching register '" + Printable(kText) + "'";
        if (!bRead || !rkPayload.AtEnd() || !bZeroPadded || kText.empty())
        {
            kAnswer.kMismatch = "14/80 is not one zero-padded 128-byte text";
            return kAnswer;
        }
        // Registering again only replaces the text; the entry count does not grow.
        rkState.bRegistered = true;
        rkState.kOwnText = kText;
        kAnswer.kAnswers.push_back({kMatchDept, kMatchRefresh, {}, "party matching refresh"});
        // The flag is not cleared on withdrawal, so withdrawing and registering again brings no
        // second invitation.
        if (!rkState.bInvitationSent)
        {
            rkState.bInvitationSent = true;
            rkState.kPendingInviter = kBoardReader;
            std::vector<uint8_t> kInvite;
            PutFixedText(kInvite, kBoardReader, kMatchNameBytes);
            kAnswer.kAnswers.push_back({kMatchDept, kMatchInvite, kInvite, std::string("invitation from ") + kBoardReader});
        }
        return kAnswer;
    }
    if (iCommand == kMatchWithdraw)
    {
        kAnswer.bKnown = true;
        kAnswer.kLine = "party matching withdraw";
        if (!rkPayload.AtEnd())
        {
            kAnswer.kMismatch = "14/82 is not empty";
            return kAnswer;
        }
        std::vector<uint8_t> kPayload;
        // The code and the description both depend on bRegistered, so they must be made before it
        // is cleared below.
        PutU16LE(kPayload, rkState.bRegistered ? kPartyMatchWithdrawn : kPartyMatchNotRegistered);
        kAnswer.kAnswers.push_back({kMatchDept, kMatchWithdrawAnswer, kPayload,
                                    rkState.bRegistered ? "entry withdrawn" : "no entry to withdraw"});
        // A pending invitation is left alone, so it can still be answered after the entry is gone.
        rkState.bRegistered = false;
        rkState.kOwnText.clear();
        return kAnswer;
    }
    if (iCommand == kMatchAccept || iCommand == kMatchRefuse)
    {
        kAnswer.bKnown = true;
        std::string kName;
        const bool bName = ReadPaddedName(rkPayload, false, kName);
        kAnswer.kLine = std::string(iCommand == kMatchAccept ? "party invitation accepted: " : "party invitation refused: ") + kName;
        if (!bName || !rkPayload.AtEnd())
        {
            kAnswer.kMismatch = std::string(iCommand == kMatchAccept ? "14/4" : "14/5") + " is not one zero-padded 16-byte name";
            return kAnswer;
        }
        // The empty test is needed besides the comparison: with nothing pending, an empty name in
        // the request would otherwise match the empty inviter.
        if (rkState.kPendingInviter.empty() || kName != rkState.kPendingInviter)
        {
            kAnswer.kMismatch = "the invitation answer names " + kName + ", who sent no invitation";
            return kAnswer;
        }
        // Accepting and refusing both use up the invitation, so a repeated answer ends as a
        // mismatch.
        rkState.kPendingInviter.clear();
        const bool bMember = std::find(rkParty.kMembers.begin(), rkParty.kMembers.end(), kName) != rkParty.kMembers.end();
        // If the name is already in the party or the party has no room, an acceptance is taken
        // without a mismatch but brings no messages, just like a refusal.
        if (iCommand == kMatchAccept && !bMember && rkParty.kMembers.size() < kPartyMaxOthers)
        {
            // The member is added before MemberList is called, so the list is built from the party
            // that includes him.
            rkParty.kMembers.push_back(kName);
            kAnswer.kAnswers.push_back({kMatchDept, kMatchJoinAnswer, MatchNameAndCode(kName, kPartyJoined), kName + " joined"});
            kAnswer.kAnswers.push_back(MemberList(kOwnName, rkParty));
        }
        return kAnswer;
    }
    return kAnswer;
}

// The own name comes from the character in the started slot. With no slot started, or no character
// found there, an empty name is passed on and the request is still handled.
bool WorldConnection::OnPartyMatchRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    const ScenarioCharacter* pkOwn = m_rkState.iStartedSlot >= 0
                                         ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot))
                                         : nullptr;
    PartyServerAnswer kAnswer = AnswerWorldPartyMatchRequest(iDepartment, iCommand, rkPayload,
                                                             pkOwn != nullptr ? pkOwn->kName : std::string(),
                                                             m_rkState.kPartyMatch, m_rkState.kParty);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
