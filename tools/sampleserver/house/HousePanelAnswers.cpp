/*
 * Checks the requests of the house panel and of furniture use and builds the zone's answers to
 * them. OnRequest claims a fixed set of commands, checks the body's size and values, and then
 * fills in a log line and the answers; a failed check leaves just the mismatch text. The settings
 * are confirmed but not stored. What lasts between requests is the seat: 35/98 records it, and
 * StandUpFrom clears it, either for 35/101 or when called from outside for a piece that is taken
 * back.
 */
#include "tools/sampleserver/house/HousePanelAnswers.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstring>
#include <string>

namespace
{
constexpr uint16_t kHouseOk = 4481;
constexpr uint16_t kRepairOk = 6768;
constexpr size_t kNameField = 21;
constexpr size_t kPasswordField = 9;
constexpr size_t kGreetingMax = 99;
// The sum of the form's fields: 1 visitor maximum + 9 password + 21 title + 1 open flag + 100
// greeting with its terminator + 1 zero byte = 133. The offsets used for 35/3 (1, 10, 31, 32 and
// 132) follow from the same widths.
constexpr size_t kFormBytes = 133;
// 2031-01-01 12:00 as a packed expiry date: the repaired piece lasts.
constexpr uint32_t kRepairedDate = 31u | (1u << 8) | (1u << 13) | (12u << 19);

std::string Pair(int iDepartment, int iCommand)
{
    return std::to_string(iDepartment) + "/" + std::to_string(iCommand);
}

// Builds an answer of department 35 whose body is nothing but the 16-bit code.
ZoneViewMessage Code(int iCommand, uint16_t usCode, const char* pcWhat)
{
    ZoneViewMessage k{35, iCommand, {}, pcWhat};
    PutU16LE(k.kPayload, usCode);
    return k;
}

// A fixed text field: terminated within its width.
bool Terminated(const uint8_t* pucField, size_t uiWidth)
{
    // Has to succeed before a field is read as a C string, since the string would otherwise run on
    // past its field and perhaps past the body.
    return std::memchr(pucField, 0, uiWidth) != nullptr;
}
}  // namespace

ZoneGatherAnswer HousePanelAnswers::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    ZoneGatherAnswer kOut;
    // This list and the switch below must be kept in step. A command added here without a case of
    // its own would land in the default branch and be handled as leaving the seat.
    const bool bHouse = iDepartment == 35 && (iCommand == 3 || iCommand == 43 || iCommand == 46 || iCommand == 50 || iCommand == 67 ||
                                              iCommand == 72 || iCommand == 80 || iCommand == 83 || iCommand == 98 ||
                                              iCommand == 101);
    const bool bRepair = iDepartment == 12 && iCommand == 51;
    if (!bHouse && !bRepair)
        return kOut;
    kOut.bKnown = true;
    // The body is copied so that fields can be read by offset; rkPayload's own read position does
    // not move.
    const std::vector<uint8_t> kBody(rkPayload.Data(), rkPayload.Data() + rkPayload.Size());
    // Compares the size and, on failure, writes the mismatch itself, so callers just return. It
    // has to come before the body is indexed, as the indexing has no bounds check.
    const auto Expect = [&](size_t uiBytes) {
        if (kBody.size() == uiBytes)
            return true;
        kOut.kMismatch = Pair(iDepartment, iCommand) + " with " + std::to_string(kBody.size()) + " bytes, expected " +
                         std::to_string(uiBytes);
        return false;
    };
    if (bRepair)
    {
        if (!Expect(3))
            return kOut;
        // The low byte comes first: the body {2, 0x34, 0x12} means kit slot 2 and furniture
        // 0x1234, which is logged as 4660.
        const uint16_t usFurniture = static_cast<uint16_t>(kBody[1] | (kBody[2] << 8));
        kOut.kLine = "furniture repair: kit slot " + std::to_string(kBody[0]) + ", furniture " + std::to_string(usFurniture);
        ZoneViewMessage kAnswer{12, 52, {}, "furniture repaired"};
        // The date goes before the code here, 6 bytes in all, so Code() cannot build this answer.
        PutU32LE(kAnswer.kPayload, kRepairedDate);
        PutU16LE(kAnswer.kPayload, kRepairOk);
        kOut.kAnswers.push_back(kAnswer);
        return kOut;
    }
    switch (iCommand)
    {
    case 3:
        // The house form's settings (133 bytes: visitor maximum, password, title, open flag,
        // greeting, a zero byte) are taken with 4481 (35/4), which the game answers by filling
        // its house information panel from the form.
        if (!Expect(kFormBytes))
            return kOut;
        if (!Terminated(kBody.data() + 1, kPasswordField) || !Terminated(kBody.data() + 10, kNameField) ||
            !Terminated(kBody.data() + 32, kGreetingMax + 1))
        {
            kOut.kMismatch = "35/3 holds a text without its terminator";
            return kOut;
        }
        // Visitor maximums from 2 to 15 pass, the same range as in 35/50, so the two checks should
        // change together.
        if (kBody[0] < 2 || kBody[0] > 15 || kBody[31] > 1 || kBody[132] != 0)
        {
            kOut.kMismatch = "35/3 visitor maximum " + std::to_string(kBody[0]) + ", open flag " +
                             std::to_string(kBody[31]) + ", last byte " + std::to_string(kBody[132]);
            return kOut;
        }
        // The title starts at offset 10 and its terminator was checked above. The password at
        // offset 1 is kept out of the line.
        kOut.kLine = "house made " + Printable(std::string(reinterpret_cast<const char*>(kBody.data() + 10)));
        kOut.kAnswers.push_back(Code(4, kHouseOk, "house settings taken"));
        return kOut;
    case 46:
        if (!Expect(kNameField))
            return kOut;
        if (!Terminated(kBody.data(), kNameField))
        {
            kOut.kMismatch = "35/46 house name without its terminator";
            return kOut;
        }
        {
            const std::string kName(reinterpret_cast<const char*>(kBody.data()));
            kOut.kLine = "house name: " + kName;
            kOut.kAnswers.push_back(Code(47, kHouseOk, "house name taken"));
            // 35/48 carries the name without terminator or padding, so its length is the name's
            // own: "Rose" gives 4 bytes and an empty name an empty body.
            ZoneViewMessage kNamed{35, 48, std::vector<uint8_t>(kName.begin(), kName.end()), "house named"};
            kOut.kAnswers.push_back(kNamed);
        }
        return kOut;
    case 43:
        if (!Expect(kPasswordField))
            return kOut;
        if (!Terminated(kBody.data(), kPasswordField))
        {
            kOut.kMismatch = "35/43 house password without its terminator";
            return kOut;
        }
        // A first byte of zero means an empty password, which removes it. The line tells which of
        // the two happened and never the text.
        kOut.kLine = kBody[0] == 0 ? "house password removed" : "house password changed";
        kOut.kAnswers.push_back(Code(44, kHouseOk, "house password taken"));
        return kOut;
    case 50:
        if (!Expect(1))
            return kOut;
        if (kBody[0] < 2 || kBody[0] > 15)
        {
            kOut.kMismatch = "35/50 visitor maximum " + std::to_string(kBody[0]) + " outside 2-15";
            return kOut;
        }
        kOut.kLine = "house visitor maximum: " + std::to_string(kBody[0]);
        kOut.kAnswers.push_back(Code(51, kHouseOk, "visitor maximum taken"));
        // The code alone does not repeat the number, so a second message carries the accepted
        // maximum back.
        kOut.kAnswers.push_back(ZoneViewMessage{35, 52, {kBody[0]}, "visitor maximum"});
        return kOut;
    case 72:
    {
        // The first byte gives the greeting's length, and an empty body has none to read, hence
        // the guard.
        const size_t uiLength = kBody.empty() ? 0 : kBody[0];
        // The order matters: Expect runs last and writes its own text, while the general text
        // below serves an empty body or a length above 99. A length byte of 5 needs 6 bytes in
        // all; with 4 bytes the mismatch says that 6 were expected.
        if (kBody.empty() || uiLength > kGreetingMax || !Expect(1 + uiLength))
        {
            if (kOut.kMismatch.empty())
                kOut.kMismatch = "35/72 greeting of a bad length";
            return kOut;
        }
        // Built from the byte range, so the greeting needs no terminator, unlike the one in the
        // 35/3 form.
        kOut.kLine = "house greeting: " + std::string(kBody.begin() + 1, kBody.end());
        kOut.kAnswers.push_back(Code(73, kHouseOk, "greeting taken"));
        return kOut;
    }
    case 67:
        if (!Expect(1))
            return kOut;
        if (kBody[0] > 1)
        {
            kOut.kMismatch = "35/67 open flag " + std::to_string(kBody[0]);
            return kOut;
        }
        kOut.kLine = "house open flag: " + std::to_string(kBody[0]);
        kOut.kAnswers.push_back(Code(68, kHouseOk, "open flag taken"));
        return kOut;
    case 80:
        if (!Expect(2))
            return kOut;
        // The item id is sent low byte first: {0x10, 0x27} is logged as 10000.
        kOut.kLine = "house portal chosen: item " + std::to_string(kBody[0] | (kBody[1] << 8));
        // The game takes the answer without reading it; the zone's usual yes stands in it.
        kOut.kAnswers.push_back(Code(81, kHouseOk, "portal choice taken"));
        return kOut;
    case 83:
        if (!Expect(1))
            return kOut;
        if (kBody[0] != 0)
        {
            kOut.kMismatch = "35/83 with a non-zero byte";
            return kOut;
        }
        kOut.kLine = "house portal cancelled";
        kOut.kAnswers.push_back(Code(84, kHouseOk, "portal cancel taken"));
        return kOut;
    case 98:
    {
        if (!Expect(4))
            return kOut;
        const uint16_t usFurniture = static_cast<uint16_t>(kBody[0] | (kBody[1] << 8));
        kOut.kLine = "furniture seat: furniture " + std::to_string(usFurniture) + ", position " + std::to_string(kBody[2]) +
                     ", action " + std::to_string(kBody[3]);
        // Everyone in the house sees the player take the seat.
        ZoneViewMessage kSeat{35, 100, {}, "player seated"};
        // The 8-byte body names the player by kSampleOwnHandle and passes the position and action
        // bytes back as they came, without a range check.
        PutU16LE(kSeat.kPayload, 1);
        PutU16LE(kSeat.kPayload, kSampleOwnHandle);
        PutU16LE(kSeat.kPayload, usFurniture);
        kSeat.kPayload.push_back(kBody[2]);
        kSeat.kPayload.push_back(kBody[3]);
        kOut.kAnswers.push_back(kSeat);
        // Remembered for StandUpFrom, which needs to know both that the player sits and on which
        // piece.
        m_bSeated = true;
        m_usSeatFurniture = usFurniture;
        return kOut;
    }
    case 101:
    default:
        if (!Expect(0))
            return kOut;
        kOut.kLine = "furniture seat left";
        // Leaving without being seated is no mismatch: the line is logged and no answer is sent.
        if (m_bSeated)
        {
            ZoneViewMessage kUnseat;
            // The remembered piece is passed in, so the comparison in StandUpFrom is bound to hold
            // and its result need not be checked.
            StandUpFrom(m_usSeatFurniture, kUnseat);
            kOut.kAnswers.push_back(kUnseat);
        }
        return kOut;
    }
}

// Acts only for the piece the player sits on; for another piece, or with nobody seated, it returns
// false and leaves rkUnseat untouched. Success clears the seat, so a second call for the same
// piece returns false and 35/103 is not built twice.
bool HousePanelAnswers::StandUpFrom(uint16_t usFurniture, ZoneViewMessage& rkUnseat)
{
    if (!m_bSeated || usFurniture != m_usSeatFurniture)
        return false;
    rkUnseat = ZoneViewMessage{35, 103, {}, "player stood up"};
    PutU16LE(rkUnseat.kPayload, 1);
    PutU16LE(rkUnseat.kPayload, kSampleOwnHandle);
    m_bSeated = false;
    m_usSeatFurniture = 0xFFFF;
    return true;
}
