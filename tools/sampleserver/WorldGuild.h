#pragma once
// The sample world's guild: one guild ("Hearthold", id 1201) whose members are the started
// character (its master) and the players of the view set ("Brenna", "Corwin"). The world manager
// gives the game the guild's 843-byte profile (29/25 with 3137: its id and name, war counts, the
// master's notice) and the member list (29/27, one page from place 0) when it enters, and answers the
// guild requests of the game: a guild name by id (29/118, four bytes) with 29/119 for the sample
// guild's id (no answer for an id no guild has, as a real world manager keeps it), the war list
// (29/38, no body) with an empty list that tells the client to clear its own (29/39), and a
// war-record page (29/36, first index and count 10) with an empty page (29/37). The answer to a
// guild invitation (29/12, 17 bytes: a name and an answer byte of 0 or 1) is checked and left
// unanswered: no sample character invites. The guild NPC's list of the world's guilds (29/3, no
// body) is answered with one page of three guilds (29/4 with 3137, flags first and last page):
// the sample guild with the player as master, "Ravenhold" and "Thornwall". The tournament entry (29/122, the sample guild's id) is
// taken (29/123 with 7232). The tournament's guild list (29/233, no body) is
// answered with the guilds entered (29/234 with 7240: the sample guild with the player as master,
// its rival "Ravenhold" and "Thornwall", the list started afresh). A request of another length is
// a mismatch and is not answered. Pure functions.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

constexpr int32_t kSampleGuildId = 1201;
constexpr const char* kSampleGuildName = "Hearthold";
constexpr const char* kSampleGuildNotice = "Muster at the old mill at dusk.";
// The guild's founding (its war times and notice time): 2026-03-01 00:00 UTC.
constexpr uint32_t kSampleGuildFounded = 1772323200u;

struct GuildServerAnswer
{
    bool bKnown = false;  // one of the guild requests this server takes
    std::string kLine;     // what the log shows
    std::string kMismatch; // empty when the request is as the game must send it
    std::vector<ZoneViewMessage> kAnswers;
};

// The guild's profile record (843 bytes) with the notice signed by the master.
std::vector<uint8_t> SampleGuildProfile(const std::string& kMasterName);
// The messages the world manager sends when the game enters: the guild's profile, its member list.
std::vector<ZoneViewMessage> SampleGuildEntryMessages(const std::string& kOwnName, uint8_t ucOwnClass,
                                                      uint8_t ucOwnLevel);
constexpr size_t kSampleTournamentGuilds = 3;
// The guilds of the sample world, as its guild list (29/4) gives them.
constexpr size_t kSampleWorldGuilds = 3;
// The own character's name is the sample guild's master in the tournament's guild list.
GuildServerAnswer AnswerWorldGuildRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                          const std::string& kOwnName = std::string());
