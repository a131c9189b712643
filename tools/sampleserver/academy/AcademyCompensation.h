#pragma once
// The sample academy's item compensation and its storage, as the servers answer the item
// compensation window and the academy storage requests:
//   world 38/53 (no body): the item compensation table, 38/54 {6280, count, 16-byte entries}: a
//         "Red Tonic" (1003) counted 5 for level 20.
//   world or zone 38/61 {count n, n 16-byte entries} (the game sends it on its current session):
//         checked (levels 10-60 in rising order, the value flag 1, kinds 2-4, no count above 999),
//         answered 38/62 {6408}.
//   world 38/69 (no body): the compensation given, 38/70 {6552}.
//   zone 38/109 (no body): the academy storage, 38/110 {6104, money, count, entries}: 12 "Red
//         Tonic" in slot 0 and 3 gold 20 silver.
//   zone 12/47 and 12/49 {an 8-byte amount above 0}: the academy storage's money drawn out and
//         paid in, answered 12/48 or 12/50 {the amount, the result: 6112 or 6560 done; 6113 for a
//         draw above the stored money} and, when done, the academy's money notice 38/115 {scope 3,
//         kind 2, the character's name, the signed amount, the new total} that every member gets.
//   zone chat line "academy master": the started character becomes the academy's master (38/91
//         with its name), as the world announces after the guild master's appointment.
// A request of another form is a mismatch and left unanswered. Pure functions.
#include "tools/sampleserver/academy/WorldAcademy.h"

#include <string>

constexpr uint16_t kSampleCompensationItem = 1003;
// The academy storage's money at the start of a zone connection (3 gold 20 silver).
constexpr int64_t kSampleAcademyMoney = 3020000;

// The world requests 38/53, 38/61 and 38/69; bKnown false for others.
AcademyServerAnswer AnswerWorldItemCompensation(int iCommand, ByteReader& rkPayload);
// The zone's 38/109 with the storage's money; bKnown false for others.
AcademyServerAnswer AnswerZoneAcademyStorage(int iDepartment, int iCommand, ByteReader& rkPayload,
                                             int64_t iStoredMoney = kSampleAcademyMoney);
// The zone's 12/47 and 12/49 of the named character against the storage's money, which a done
// request changes; bKnown false for others.
AcademyServerAnswer AnswerZoneAcademyMoney(int iDepartment, int iCommand, ByteReader& rkPayload,
                                           const std::string& kCharacterName, int64_t& riStoredMoney);
// The chat lines above: the answers to send (empty for any other line).
AcademyServerAnswer AnswerAcademyChatLine(const std::string& kLine, const std::string& kCharacterName);
