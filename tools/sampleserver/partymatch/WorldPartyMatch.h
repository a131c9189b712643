#pragma once
// The sample world manager's party-matching board. It lists sample recruiters (the view players
// "Brenna" and "Corwin" first, then "Seeker01".."Seeker21") and, once registered, the own
// character's entry last; pages hold 20 entries. Requests of the game and the answers:
// - 14/84 {page 16, per page 8 (20)}: the page as 14/85 {page 16, 0, registered flag 8, page
//   count 16, entry count 16, then 150-byte entries: 6 zero bytes, name 16, text 128}; a page
//   beyond the last answers the last.
// - 14/80 {text 128, zero-padded after a non-empty text}: the own entry stored (or replaced),
//   answered with the refresh order 14/81; the first registration also brings an invitation
//   from "Corwin" (14/3 {name 16}), who read the board.
// - 14/82 (no body): the own entry withdrawn, answered 14/83 {1365}; without an entry 14/83
//   {1366}.
// - 14/4 / 14/5 {name 16}: the answer to a pending invitation; accepting "Corwin" makes him join
//   the party (14/7 with 1217 and the party list 14/9), refusing ends the invitation. An answer
//   that names no pending inviter is a mismatch.
// A request of another length or with a wrong field is a mismatch and unanswered. Pure functions.
#include "tools/sampleserver/WorldParty.h"

#include <cstdint>
#include <string>

class ByteReader;

constexpr uint16_t kPartyMatchWithdrawn = 1365;
constexpr uint16_t kPartyMatchNotRegistered = 1366;
constexpr size_t kPartyMatchEntryBytes = 150;
constexpr uint32_t kPartyMatchPerPage = 20;

struct SamplePartyMatchState
{
    bool bRegistered = false;
    std::string kOwnText;
    // The invitation the board's reader sent and that waits for its answer ("" when none).
    std::string kPendingInviter;
    bool bInvitationSent = false;
};

// The number of board entries (the recruiters and, when registered, the own entry).
uint32_t PartyMatchEntryCount(const SamplePartyMatchState& kState);

// The world manager's party-matching requests (14/80, 14/82, 14/84) and invitation answers
// (14/4, 14/5); other messages are not known.
PartyServerAnswer AnswerWorldPartyMatchRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                               const std::string& kOwnName, SamplePartyMatchState& rkState,
                                               SamplePartyState& rkParty);
