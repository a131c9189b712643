#pragma once
// The sample world manager's answers to the guild page's requests. The notice (29/16: a 16-bit
// length n + 1, then n bytes and a terminating zero, at most 400 bytes of text) is checked and
// accepted: 29/17 with success, then the new notice as 29/45 {time, writer, 2 zero bytes, text}
// written by the sample character. An expulsion (29/14: a 16-byte name) is answered with 29/15
// {name, success} and the member's removal 29/55; a grade change (29/22: a name and the grade 0-4
// or 6) with 29/23 {name, grade, 3310 (changed)}. A request of another form is a mismatch and is
// not answered. The guild page's opening (29/190, no body) is answered with the guild's profile
// (29/25 with success: id, name, no notice), then the member list again. Pure functions.
#include "tools/sampleserver/WorldGuild.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

GuildServerAnswer AnswerGuildWindowRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                           const std::string& kOwnName, uint32_t uiNow);

// 29/25 with the sample guild's profile.
std::vector<ZoneViewMessage> SampleGuildProfileMessages();
