#pragma once
// The sample world's guild wars and leaving: the war list (29/38, no body) answers one war that
// "Ravenhold" (id 1302) declared on the sample guild, at war with an hour left (29/39); the
// war-record page (29/36, first index and count 10) answers the two guilds of the sample world
// that war can be declared on, "Oakshield" (kind 2) and "Ravenhold" (kind 1) (29/37); a war
// declaration (29/34, a zero-padded 16-byte guild name) is answered with success (29/35) for a
// guild of the page and refused with 3369 for any other name; leaving the guild (29/28, no body)
// is answered with success (29/29). A request of another form is a mismatch without an answer.
// Pure functions.
#include "tools/sampleserver/WorldGuild.h"

constexpr int32_t kSampleWarGuildId = 1302;
constexpr uint32_t kSampleWarSeconds = 3600;

GuildServerAnswer AnswerWorldGuildWarRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
