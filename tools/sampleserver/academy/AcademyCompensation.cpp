/*
 * Answers the academy's item table, storage and money requests and one chat command, each as an
 * AcademyServerAnswer: bKnown claims the message, kLine describes it, and then either kMismatch
 * tells what is malformed or kAnswers holds the replies in order. The one piece of state is the
 * stored money, which the caller owns. AnswerZoneAcademyMoney changes it through a reference and
 * AnswerZoneAcademyStorage reports it, so both must be given the same balance. An item table sent
 * in is checked but not kept; the table request gets a fixed one-entry table.
 */
#include "tools/sampleserver/academy/AcademyCompensation.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kCompDeptAcademy = 38;
constexpr size_t kCompEntrySize = 16;
constexpr uint8_t kCompSampleLevel = 20;
constexpr int64_t kCompSampleCount = 5;
constexpr uint8_t kCompStoredCount = 12;

// Writes 1 + 2 + 1 + 4 + 8 = 16 bytes, which must stay equal to kCompEntrySize and in the order
// CompCheckTable reads. The value goes out low half first, by way of uint64_t so that the shift
// works on plain bits for a negative value too.
void CompPutEntry(std::vector<uint8_t>& rkOut, uint8_t ucLevel, uint16_t usItem, uint32_t uiKind, int64_t iValue)
{
    rkOut.push_back(ucLevel);
    PutU16LE(rkOut, usItem);
    rkOut.push_back(1);
    PutU32LE(rkOut, uiKind);
    PutU32LE(rkOut, static_cast<uint32_t>(static_cast<uint64_t>(iValue)));
    PutU32LE(rkOut, static_cast<uint32_t>(static_cast<uint64_t>(iValue) >> 32));
}

// The entries of 38/61: levels 10-60 rising, the value flag 1, kinds 2-4 with their values.
bool CompCheckTable(ByteReader& rkPayload, std::string& rkLine)
{
    const uint8_t ucCount = rkPayload.U8();
    // The rest of the payload must fit the count exactly: 3 entries need 48 bytes, no more and no
    // less. A count of 0 with nothing after it passes as an empty table.
    if (!rkPayload.Ok() || rkPayload.Remaining() != size_t(ucCount) * kCompEntrySize)
        return false;
    // Starting at 0 lets any first level from 10 up pass; after that each must exceed the last, so
    // 10, 20, 20 fails at the third entry.
    int iLastLevel = 0;
    rkLine = "academy item table of " + std::to_string(ucCount);
    for (uint8_t i = 0; i < ucCount; ++i)
    {
        const uint8_t ucLevel = rkPayload.U8();
        const uint16_t usItem = rkPayload.U16();
        const uint8_t ucFlag = rkPayload.U8();
        const uint32_t uiKind = rkPayload.U32();
        const int64_t iValue = rkPayload.I64();
        if (!rkPayload.Ok() || ucLevel < 10 || ucLevel > 60 || ucLevel <= iLastLevel || ucFlag != 1 || uiKind < 2 ||
            uiKind > 4)
            return false;
        // The kind sets the value's range: kind 2 takes only 0, kind 3 takes 0-999 and kind 4
        // takes 0-255.
        if ((uiKind == 2 && iValue != 0) || (uiKind == 3 && (iValue < 0 || iValue > 999)) ||
            (uiKind == 4 && (iValue < 0 || iValue > 255)))
            return false;
        iLastLevel = ucLevel;
        // Level 20, item 700 and value 5 add " 20:700x5". When a later entry fails, the entries
        // before it stay in the caller's line.
        rkLine += ' ';
        rkLine += std::to_string(ucLevel);
        rkLine += ':';
        rkLine += std::to_string(usItem);
        rkLine += 'x';
        rkLine += std::to_string(iValue);
    }
    return true;
}
}  // namespace

// There is no department argument, so the caller must pass only department 38 messages; the same
// command number from another department would be answered alike.
AcademyServerAnswer AnswerWorldItemCompensation(int iCommand, ByteReader& rkPayload)
{
    AcademyServerAnswer kAnswer;
    const std::string kOpcode = "38/" + std::to_string(iCommand);
    const bool bEmpty = rkPayload.Ok() && rkPayload.AtEnd();
    kAnswer.bKnown = true;
    switch (iCommand)
    {
    case 53:
    {
        kAnswer.kLine = "academy item table asked";
        if (!bEmpty)
        {
            kAnswer.kMismatch = "38/53 is not empty";
            return kAnswer;
        }
        std::vector<uint8_t> kTable;
        PutU16LE(kTable, 6280);
        kTable.push_back(1);
        // Level 20, kind 3 and value 5 keep CompCheckTable's rules, so this entry would pass if it
        // were sent back in 38/61. The count byte before it must match the number of entries
        // written.
        CompPutEntry(kTable, kCompSampleLevel, kSampleCompensationItem, 3, kCompSampleCount);
        kAnswer.kAnswers.push_back({kCompDeptAcademy, 54, kTable, "academy item table (1)"});
        return kAnswer;
    }
    case 61:
    {
        kAnswer.kLine = "academy item table";
        if (!CompCheckTable(rkPayload, kAnswer.kLine))
        {
            kAnswer.kMismatch = "38/61 is not a count and 16-byte entries of rising levels 10-60";
            return kAnswer;
        }
        std::vector<uint8_t> kResult;
        PutU16LE(kResult, 6408);
        kAnswer.kAnswers.push_back({kCompDeptAcademy, 62, kResult, "academy item table stored"});
        return kAnswer;
    }
    case 69:
    {
        kAnswer.kLine = "academy item compensation given";
        if (!bEmpty)
        {
            kAnswer.kMismatch = "38/69 is not empty";
            return kAnswer;
        }
        std::vector<uint8_t> kResult;
        PutU16LE(kResult, 6552);
        kAnswer.kAnswers.push_back({kCompDeptAcademy, 70, kResult, "academy item compensation done"});
        return kAnswer;
    }
    default:
        kAnswer.bKnown = false;
        return kAnswer;
    }
}

AcademyServerAnswer AnswerZoneAcademyStorage(int iDepartment, int iCommand, ByteReader& rkPayload,
                                             int64_t iStoredMoney)
{
    AcademyServerAnswer kAnswer;
    if (iDepartment != kCompDeptAcademy || iCommand != 109)
        return kAnswer;
    kAnswer.bKnown = true;
    kAnswer.kLine = "academy storage asked";
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kAnswer.kMismatch = "38/109 is not empty";
        return kAnswer;
    }
    std::vector<uint8_t> kStorage;
    PutU16LE(kStorage, 6104);
    // The balance is split into two 32-bit halves, low first: 5000000000 goes out as 705032704 and
    // then 1.
    PutU32LE(kStorage, static_cast<uint32_t>(static_cast<uint64_t>(iStoredMoney)));
    PutU32LE(kStorage, static_cast<uint32_t>(static_cast<uint64_t>(iStoredMoney) >> 32));
    // The number of entries that follow; it must rise with each entry added.
    kStorage.push_back(1);
    // One entry: its length byte, the location (type 0, slot 0), the item and its count.
    kStorage.push_back(1);
    PutU16LE(kStorage, 0);
    PutU16LE(kStorage, kSampleCompensationItem);
    kStorage.push_back(kCompStoredCount);
    kAnswer.kAnswers.push_back({kCompDeptAcademy, 110, kStorage, "academy storage (1)"});
    return kAnswer;
}

AcademyServerAnswer AnswerZoneAcademyMoney(int iDepartment, int iCommand, ByteReader& rkPayload,
                                           const std::string& kCharacterName, int64_t& riStoredMoney)
{
    AcademyServerAnswer kAnswer;
    if (iDepartment != 12 || (iCommand != 47 && iCommand != 49))
        return kAnswer;
    kAnswer.bKnown = true;
    const bool bPayIn = iCommand == 49;
    const uint32_t uiLow = rkPayload.U32();
    const uint32_t uiHigh = rkPayload.U32();
    // An amount with its top bit set turns negative here, and the check for amounts above 0 then
    // rejects it along with zero.
    const int64_t iAmount = static_cast<int64_t>((uint64_t(uiHigh) << 32) | uiLow);
    kAnswer.kLine = std::string(bPayIn ? "academy money paid in " : "academy money drawn ") + std::to_string(iAmount);
    if (!rkPayload.Ok() || !rkPayload.AtEnd() || iAmount <= 0)
    {
        kAnswer.kMismatch = "12/" + std::to_string(iCommand) + " is not an 8-byte amount above 0";
        return kAnswer;
    }
    // Only a withdrawal can be refused. With 100 stored, drawing 100 is granted and leaves 0,
    // while drawing 101 is refused.
    const bool bRefused = !bPayIn && iAmount > riStoredMoney;
    std::vector<uint8_t> kResult;
    // The requested amount is echoed as it came, even in a refusal; the code after it tells the
    // outcome.
    PutU32LE(kResult, uiLow);
    PutU32LE(kResult, uiHigh);
    PutU16LE(kResult, bRefused ? 6113 : (bPayIn ? 6560 : 6112));
    kAnswer.kAnswers.push_back({12, bPayIn ? 50 : 48, kResult,
                                bRefused ? "academy money refused" : (bPayIn ? "academy money paid in" : "academy money drawn")});
    // A refusal ends here, before the balance changes, and sends no notice.
    if (bRefused)
        return kAnswer;
    // The academy's members hear of it; the notice carries the storage's new total.
    const int64_t iSigned = bPayIn ? iAmount : -iAmount;
    // Must come before uiTotal is taken, since the notice carries the new balance. Drawing 30 from
    // 100 gives a change of -30 and a total of 70.
    riStoredMoney += iSigned;
    const uint64_t uiTotal = static_cast<uint64_t>(riStoredMoney);
    std::vector<uint8_t> kNotice;
    kNotice.push_back(3);
    kNotice.push_back(2);
    std::vector<uint8_t> kName(16, 0);
    // The name field is always 16 bytes: a shorter name is padded with zeros, a longer one is cut,
    // and one of 16 or more has no terminator.
    std::memcpy(kName.data(), kCharacterName.data(), std::min<size_t>(kCharacterName.size(), 16));
    kNotice.insert(kNotice.end(), kName.begin(), kName.end());
    PutU16LE(kNotice, 0xFFFF);
    kNotice.push_back(0);
    PutU32LE(kNotice, static_cast<uint32_t>(static_cast<uint64_t>(iSigned)));
    PutU32LE(kNotice, static_cast<uint32_t>(static_cast<uint64_t>(iSigned) >> 32));
    PutU32LE(kNotice, static_cast<uint32_t>(uiTotal));
    PutU32LE(kNotice, static_cast<uint32_t>(uiTotal >> 32));
    kAnswer.kAnswers.push_back({kCompDeptAcademy, 115, kNotice, "academy money notice"});
    return kAnswer;
}

AcademyServerAnswer AnswerAcademyChatLine(const std::string& kLine, const std::string& kCharacterName)
{
    AcademyServerAnswer kAnswer;
    // The line must match exactly, with no other case or extra spaces. Any other line, or an empty
    // character name, returns the answer untouched, with no reply in it.
    if (kLine == "academy master" && !kCharacterName.empty())
    {
        kAnswer.bKnown = true;
        kAnswer.kLine = "academy master " + kCharacterName;
        std::vector<uint8_t> kName(16, 0);
        std::memcpy(kName.data(), kCharacterName.data(), std::min<size_t>(kCharacterName.size(), 16));
        kAnswer.kAnswers.push_back({kCompDeptAcademy, 91, kName, "the new academy master"});
    }
    return kAnswer;
}
