#pragma once
// The sample guild's academy: the academy of "Hearthold" (id 1201) whose master is "Brenna" and
// whose members are "Brenna" (connected, level 20) and "Corwin" (level 15). The world manager
// answers the academy requests a player can make in the game: the academy data (38/7, no body)
// with 4/151 (the academy, the player a member, its record), the member list (38/13, no body)
// with one page (38/14), the academy list (38/11, no body) with 38/12 (the sample academy), the
// ranking (38/77, a 4-byte kind of 0 or 1) with 38/78 (three rows), and an honour list (38/73,
// a 16-byte guild name) with 38/74 (two rows for the sample guild, an empty list otherwise).
// The item compensation's requests (38/53, 38/61, 38/69) are answered as AcademyCompensation.h
// tells. The other academy requests are checked and logged but not answered (no sample academy
// keeps a money table or accepts joins, leaves, expulsions, appointments, member actions,
// invitations or notices): 38/17, 38/22, 38/31, 38/33, 38/41 and 38/89 (a 16-byte name),
// 38/27, 38/49, 38/65 (no body), 38/36 (a counted text), 38/57 (a count of 10 and ten 9-byte
// bands). A request of another length is a mismatch. Pure functions.
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

struct AcademyServerAnswer
{
    bool bKnown = false;
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// The body of 38/12 with the sample academy.
std::vector<uint8_t> SampleAcademyList();
AcademyServerAnswer AnswerWorldAcademyRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
