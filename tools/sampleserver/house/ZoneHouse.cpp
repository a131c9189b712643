/*
 * Runs the sample house as a small state machine driven by department 35 requests. An accepted
 * entry sets m_bAsked, the password message turns that into m_bInHouse and m_bFurnitureDue, and
 * the standing message then delivers the furniture once. Moves, placements and take-backs edit the
 * shared m_kPieces map, with new items drawn from the inventory and sitters released through the
 * seats object. Handlers check the body's size before they index raw bytes or change state;
 * malformed requests are noted in kMismatch, while well-formed ones the house declines mostly get
 * a refusal code.
 */
#include "tools/sampleserver/house/ZoneHouse.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace zonehouse
{
using namespace sample_house;

constexpr int kHouseDept = 35;
// The town of the start point (the first sample map).
constexpr uint16_t kTownMapId = 1;
constexpr int kViewDept = 7;
constexpr int kViewNodeList = 20;
constexpr int kZoneDept = 6;
constexpr int kZoneMapChange = 9;
constexpr size_t kNodeRecordBytes = 60;
constexpr size_t kPlacementBytes = 22;
constexpr size_t kTakeBackBytes = 6;
constexpr size_t kPasswordBytes = 11;
constexpr size_t kInfoBytes = 143;
constexpr float kRoomSide = 400.0f;
constexpr const char* kHouseName = "Sample Cottage";

// The cast keeps the two's complement bits, so -1 is written as four FF bytes.
void PutI32(std::vector<uint8_t>& rkOut, int32_t iValue) { PutU32LE(rkOut, static_cast<uint32_t>(iValue)); }

void PutF32(std::vector<uint8_t>& rkOut, float fValue)
{
    uint32_t uiBits = 0;
    // Copies the float's bits instead of converting its value, so 1.0f goes out as 00 00 80 3F.
    std::memcpy(&uiBits, &fValue, sizeof(uiBits));
    PutU32LE(rkOut, uiBits);
}

std::vector<uint8_t> Code16(uint16_t usCode)
{
    std::vector<uint8_t> kOut;
    PutU16LE(kOut, usCode);
    return kOut;
}

ZoneViewMessage MapChange(uint16_t usMap, uint32_t uiX, uint32_t uiY, const std::string& kWhat)
{
    // Ten bytes in all: the map id, then both coordinates as 32-bit values.
    std::vector<uint8_t> kRecord;
    PutU16LE(kRecord, usMap);
    PutU32LE(kRecord, uiX);
    PutU32LE(kRecord, uiY);
    return {kZoneDept, kZoneMapChange, kRecord, kWhat};
}

// Whether the request has exactly its size; a mismatch is noted otherwise.
bool Sized(ZoneGatherAnswer& rkOut, const ByteReader& kPayload, size_t uiSize, const char* pcWhat)
{
    // Handlers may have read fields by now, so their values mean something only once this returns
    // true. It also guards direct access through Data(), which must come after it.
    if (kPayload.Size() == uiSize)
        return true;
    rkOut.kMismatch = std::string(pcWhat) + " is " + std::to_string(kPayload.Size()) + " bytes, not " + std::to_string(uiSize);
    return false;
}

bool InsideRoom(float fX, float fY)
{
    // The finite tests reject NaN and infinities sent by the client. The edges belong to the room:
    // 0 and 400 pass, 400.5 does not.
    return std::isfinite(fX) && std::isfinite(fY) && fX >= 0.0f && fY >= 0.0f && fX <= kRoomSide && fY <= kRoomSide;
}

// 35/11: the house's information, its first seat the owner (the sample character).
// A chair's label (35/49: its handle, then the label in its 20-byte field): the game shows it on
// the chair's name plate.
ZoneViewMessage ChairLabel(uint16_t usHandle)
{
    std::vector<uint8_t> kLabel;
    PutU16LE(kLabel, usHandle);
    const std::string kText = kChairLabel;
    kLabel.insert(kLabel.end(), kText.begin(), kText.end());
    // Fixes the body at 22 bytes whatever the label's length. "Sample Armchair" has 15 characters,
    // so five zero bytes follow it; a label above 20 characters would be cut.
    kLabel.resize(2 + 20, 0);
    return {kHouseDept, 49, kLabel, "furniture label " + kText + " on " + std::to_string(usHandle)};
}

ZoneViewMessage HouseInformation()
{
    std::vector<uint8_t> kInfo;
    PutU16LE(kInfo, kCodeOk);
    PutU16LE(kInfo, 0);
    PutU8(kInfo, 2);  // visitors at most
    PutU8(kInfo, 0);
    PutFixedText(kInfo, kHouseName, 20);
    // Pads up to offset 139, where the owner's fields begin: a zero at 139, the seat at 140 and
    // the handle at 141 and 142. That already makes 143 bytes, so the last resize holds the length
    // if fields before it change.
    kInfo.resize(139, 0);
    PutU8(kInfo, 0);
    PutU8(kInfo, 0);  // the owner's seat
    PutU16LE(kInfo, kSampleOwnHandle);
    kInfo.resize(kInfoBytes, 0);
    return {kHouseDept, 11, kInfo, "house information (the own house)"};
}
// 35/75: the house's portal list, each entry {32-bit time, 16-bit item id}.
ZoneViewMessage PortalList()
{
    std::vector<uint8_t> kList;
    // This count has to match the number of six-byte entries that follow; the body is 14 bytes for
    // two.
    PutU16LE(kList, 2);
    PutU32LE(kList, kPortalFrameTime);
    PutU16LE(kList, kPortalFrameItem);
    PutU32LE(kList, 0);
    PutU16LE(kList, kPortalChairItem);
    return {kHouseDept, 75, kList, "house portal list (2)"};
}
}  // namespace zonehouse

ZoneViewMessage ZoneHouse::NodeList()
{
    using namespace zonehouse;
    std::vector<uint8_t> kRecord;
    PutU16LE(kRecord, kNodeHandle);
    PutU16LE(kRecord, 0);  // the model id: the fallback house
    // Zeros fill the record up to the coordinates at offset 30. They and the facing byte end at
    // 39, which leaves 21 of the 60 bytes for the name.
    kRecord.resize(30, 0);
    PutU32LE(kRecord, kNodeX);
    PutU32LE(kRecord, kNodeY);
    PutU8(kRecord, 0);  // facing the camera's side
    PutFixedText(kRecord, kHouseName, kNodeRecordBytes - 39);
    std::vector<uint8_t> kList = {1};
    kList.insert(kList.end(), kRecord.begin(), kRecord.end());
    return {kViewDept, kViewNodeList, kList, "house portal node " + std::string(kHouseName)};
}

std::vector<uint8_t> ZoneHouse::PieceRecord(uint16_t usHandle, const HousePiece& kPiece) const
{
    using namespace zonehouse;
    // Builds the 21-byte piece layout shared by the full furniture load and the message for a
    // single new piece, so a change here alters both.
    std::vector<uint8_t> kOut;
    PutU16LE(kOut, usHandle);
    PutU16LE(kOut, kPiece.usItem);
    PutI32(kOut, kPiece.iX);
    PutI32(kOut, kPiece.iY);
    PutI32(kOut, kPiece.iZ);
    PutF32(kOut, kPiece.fAngle);
    PutU8(kOut, 1);
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload)
{
    using namespace zonehouse;
    // A default answer means the request is not handled here, unlike KnownAnswer with a mismatch,
    // which marks a handled but faulty one.
    if (iDepartment != kHouseDept)
        return {};
    switch (iCommand)
    {
    case 14: return OnEnter(rkPayload);
    case 16: return OnPassword(rkPayload);
    case 10: return OnStanding(rkPayload);
    case 31:
    case 34: return OnPlacement(iCommand, rkPayload);
    case 37: return OnTakeBack(rkPayload);
    case 24: return OnLeave(rkPayload);
    case 26:
    {
        ZoneGatherAnswer kOut = KnownAnswer("house edit ended");
        // The size test comes first so that byte 0 is read only when it exists. The edit-off
        // answer goes out even after a mismatch.
        if (Sized(kOut, rkPayload, 1, "35/26") && rkPayload.Data()[0] != 0)
            kOut.kMismatch = "35/26 carries a byte that is not zero";
        kOut.kAnswers.push_back({kHouseDept, 27, Code16(kCodeEditOff), "house edit off"});
        return kOut;
    }
    case 61:
    case 64:
    {
        // Decodes through a second reader, leaving rkPayload itself for the size check.
        ByteReader kBody = rkPayload;
        const uint16_t usFirst = kBody.U16();
        const uint16_t usSecond = kBody.U16();
        // The two commands carry the handle in different places: second in 35/61, first in 35/64.
        const uint16_t usHandle = iCommand == 61 ? usSecond : usFirst;
        ZoneGatherAnswer kOut =
            KnownAnswer((iCommand == 61 ? "furniture action " : "furniture effect ") + std::to_string(usHandle));
        if (!Sized(kOut, rkPayload, 4, iCommand == 61 ? "35/61" : "35/64"))
            return kOut;
        if (m_kPieces.count(usHandle) == 0)
        {
            kOut.kMismatch = "35/" + std::to_string(iCommand) + " names the piece " + std::to_string(usHandle) +
                             " the house does not hold";
            return kOut;
        }
        std::vector<uint8_t> kAnswer;
        if (iCommand == 61)
        {
            // Returns the request's first field ahead of a zero and the handle, six bytes in all.
            PutU16LE(kAnswer, usFirst);
            PutU16LE(kAnswer, 0);
            PutU16LE(kAnswer, usHandle);
            kOut.kAnswers.push_back({kHouseDept, 63, kAnswer, "furniture value"});
        }
        else
        {
            PutU16LE(kAnswer, usHandle);
            PutU16LE(kAnswer, 5831);
            kOut.kAnswers.push_back({kHouseDept, 65, kAnswer, "furniture effect shown"});
        }
        return kOut;
    }
    default: return {};
    }
}

ZoneGatherAnswer ZoneHouse::OnEnter(ByteReader& rkPayload)
{
    using namespace zonehouse;
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    ZoneGatherAnswer kOut = KnownAnswer("house entry " + std::to_string(usHandle));
    if (!Sized(kOut, rkPayload, 2, "35/14"))
        return kOut;
    std::vector<uint8_t> kAnswer;
    // Entering again while already inside is refused just like a wrong handle.
    if (usHandle != kNodeHandle || m_bInHouse)
    {
        // Refusal and acceptance share one five-byte layout, a 32-bit code and then the enter
        // flag, so the 16-bit code is widened here.
        PutU32LE(kAnswer, kCodeRefused);
        PutU8(kAnswer, 0);
        kOut.kAnswers.push_back({kHouseDept, 15, kAnswer, "house entry refused"});
        return kOut;
    }
    // The house has no password: the client is told to enter (it sends 35/16 at once).
    m_bAsked = true;
    PutU32LE(kAnswer, kCodeOk);
    PutU8(kAnswer, 1);
    kOut.kAnswers.push_back({kHouseDept, 15, kAnswer, "house entry accepted"});
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnPassword(ByteReader& rkPayload)
{
    using namespace zonehouse;
    ByteReader kBody = rkPayload;
    const uint16_t usHandle = kBody.U16();
    ZoneGatherAnswer kOut = KnownAnswer("house password for " + std::to_string(usHandle));
    if (!Sized(kOut, rkPayload, kPasswordBytes, "35/16"))
        return kOut;
    // The handle takes 2 of the 11 bytes, leaving a nine-byte password field. At least one of
    // those must be zero, or the text would run to the end of the body unterminated.
    if (std::memchr(rkPayload.Data() + 2, 0, kPasswordBytes - 2) == nullptr)
    {
        kOut.kMismatch = "35/16 holds a password without its terminator";
        return kOut;
    }
    if (!m_bAsked || usHandle != kNodeHandle)
    {
        kOut.kMismatch = "35/16 for a house whose entry was not accepted";
        return kOut;
    }
    // One accepted entry serves one password message; a second 35/16 needs a new 35/14 first.
    m_bAsked = false;
    m_bInHouse = true;
    // The visitor with the value the house keeps for it (the house panel shows it beside the
    // name) and the house's information (the first seat is the owner), then the map.
    std::vector<uint8_t> kVisitor = {kOwnVisitorValue};
    PutU16LE(kVisitor, kSampleOwnHandle);
    kOut.kAnswers.push_back({kHouseDept, 12, kVisitor, "house visitor (the own character, value 1)"});
    kOut.kAnswers.push_back(HouseInformation());
    kOut.kAnswers.push_back(MapChange(kHouseMapId, kHouseEntryX, kHouseEntryY, "map change into the house"));
    // The house's furniture follows the game's word that it stands in the house (35/10).
    m_bFurnitureDue = true;
    // Furniture survives leaving the house, so the starting pieces are set up only when the map is
    // empty. That is the first entry, or one after everything has been taken back.
    if (m_kPieces.empty())
    {
        m_kPieces[kChairHandle] = HousePiece{kChairItem, kChairX, kChairY, 0, 0.0f};
        m_kPieces[kDiceTableHandle] = HousePiece{kDiceTableItem, kDiceTableX, kDiceTableY, 0, 0.0f};
    }
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnStanding(ByteReader& rkPayload)
{
    using namespace zonehouse;
    ZoneGatherAnswer kOut = KnownAnswer("standing in the house");
    // The flag makes the furniture go out once per entry. A repeated 35/10 is still recognised but
    // gets no answers.
    if (!Sized(kOut, rkPayload, 0, "35/10") || !m_bFurnitureDue)
        return kOut;
    m_bFurnitureDue = false;
    // Two head bytes, the piece count and 255, precede the records. The starting chair and dice
    // table make 2 + 2 * 21 = 44 bytes, the dice table first because the map is ordered by handle.
    std::vector<uint8_t> kLoad = {static_cast<uint8_t>(m_kPieces.size()), 255};
    for (const auto& [usPiece, kPiece] : m_kPieces)
    {
        const std::vector<uint8_t> kRecord = PieceRecord(usPiece, kPiece);
        kLoad.insert(kLoad.end(), kRecord.begin(), kRecord.end());
    }
    kOut.kAnswers.push_back({kHouseDept, 9, kLoad, "house furniture (" + std::to_string(m_kPieces.size()) + ")"});
    // The starting chair may have been taken back on an earlier visit, and a label must not name a
    // missing piece.
    if (m_kPieces.count(kChairHandle) != 0)
        kOut.kAnswers.push_back(ChairLabel(kChairHandle));
    // The information again now that the character stands in the house (the map change closed
    // the house panel the first one opened): the panel shows on the room.
    kOut.kAnswers.push_back(HouseInformation());
    kOut.kAnswers.push_back(PortalList());
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnPlacement(int iCommand, ByteReader& rkPayload)
{
    using namespace zonehouse;
    ByteReader kBody = rkPayload;
    const uint8_t ucOne = kBody.U8();
    const uint16_t usHandle = kBody.U16();
    const float fX = kBody.F32();
    const float fY = kBody.F32();
    const float fZ = kBody.F32();
    const float fAngle = kBody.F32();
    const bool bMove = iCommand == 31;
    char acLine[128];
    // The text is made before the size check so that a mismatch is logged with it. Huge client
    // floats print dozens of digits, and snprintf cuts them at the buffer's end.
    std::snprintf(acLine, sizeof(acLine), "furniture %s %u to %.0f %.0f %.0f angle %.6f", bMove ? "moved" : "placed",
                  unsigned(usHandle), double(fX), double(fY), double(fZ), double(fAngle));
    ZoneGatherAnswer kOut = KnownAnswer(acLine);
    const std::string kOpcode = "35/" + std::to_string(iCommand);
    if (!Sized(kOut, rkPayload, kPlacementBytes, kOpcode.c_str()))
        return kOut;
    // The flag, handle and four floats take 1 + 2 + 16 = 19 bytes, so the unused tail is at 19 to
    // 21.
    if (ucOne != 1 || rkPayload.Data()[19] != 0 || rkPayload.Data()[20] != 0 || rkPayload.Data()[21] != 0)
    {
        kOut.kMismatch = kOpcode + " does not begin with 1 or its last three bytes are not zero";
        return kOut;
    }
    if (!m_bInHouse)
    {
        kOut.kMismatch = kOpcode + " outside the house";
        return kOut;
    }
    const int iResultCommand = bMove ? 32 : 30;
    // For a move usHandle is a piece's handle and this entry is used. For a placement it is an
    // inventory location, and the result of this lookup is ignored.
    auto it = m_kPieces.find(usHandle);
    // A placement names the inventory location of an item that is not placed yet.
    const uint16_t usNewItem = !bMove && m_pkInventory != nullptr ? m_pkInventory->UnplacedItemAt(usHandle) : 0;
    // A placement without an inventory has usNewItem 0 and stops here, which is what allows
    // m_pkInventory to be used without a null check further down.
    if (!InsideRoom(fX, fY) || (bMove && it == m_kPieces.end()) || (!bMove && usNewItem == 0))
    {
        kOut.kAnswers.push_back({kHouseDept, iResultCommand, Code16(kCodeRefused), "furniture request refused"});
        return kOut;
    }
    HousePiece kPiece;
    // A move keeps the piece's item and replaces only its position and angle.
    kPiece.usItem = bMove ? it->second.usItem : usNewItem;
    // Rounds to the nearest whole unit, halves away from zero: 279.5 becomes 280. The room's
    // bounds are whole numbers, so rounding cannot push X or Y outside.
    kPiece.iX = static_cast<int32_t>(std::lround(fX));
    kPiece.iY = static_cast<int32_t>(std::lround(fY));
    kPiece.iZ = static_cast<int32_t>(std::lround(fZ));
    kPiece.fAngle = fAngle;
    kOut.kAnswers.push_back({kHouseDept, iResultCommand, Code16(kCodeSettingOk), "furniture request accepted"});
    if (bMove)
    {
        // The iterator is still valid because nothing has been inserted or erased since the
        // lookup.
        it->second = kPiece;
        std::vector<uint8_t> kEcho = {1};
        PutU16LE(kEcho, usHandle);
        PutI32(kEcho, kPiece.iX);
        PutI32(kEcho, kPiece.iY);
        PutI32(kEcho, kPiece.iZ);
        PutF32(kEcho, kPiece.fAngle);
        kOut.kAnswers.push_back({kHouseDept, 33, kEcho, "furniture moved"});
        return kOut;
    }
    // A new piece gets the house's next handle.
    const uint16_t usNew = m_usNextHandle++;
    // Handles count up from 0x0204, just above the starting chair's, and a take-back does not free
    // one for reuse.
    m_kPieces[usNew] = kPiece;
    std::vector<uint8_t> kList = {1};
    const std::vector<uint8_t> kRecord = PieceRecord(usNew, kPiece);
    kList.insert(kList.end(), kRecord.begin(), kRecord.end());
    kOut.kAnswers.push_back({kHouseDept, 36, kList, "furniture placed as " + std::to_string(usNew)});
    // Gives the inventory both the location and the new handle, since a later take-back names the
    // piece by handle alone.
    kOut.kAnswers.push_back(m_pkInventory->MarkPlaced(usHandle, usNew));
    if (kPiece.usItem == kChairItem)
        kOut.kAnswers.push_back(ChairLabel(usNew));
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnTakeBack(ByteReader& rkPayload)
{
    using namespace zonehouse;
    ByteReader kBody = rkPayload;
    const uint8_t ucOne = kBody.U8();
    const uint16_t usHandle = kBody.U16();
    ZoneGatherAnswer kOut = KnownAnswer("furniture taken back " + std::to_string(usHandle));
    if (!Sized(kOut, rkPayload, kTakeBackBytes, "35/37"))
        return kOut;
    if (ucOne != 1 || rkPayload.Data()[3] != 0 || rkPayload.Data()[4] != 0 || rkPayload.Data()[5] != 0)
    {
        kOut.kMismatch = "35/37 does not begin with 1 or its last three bytes are not zero";
        return kOut;
    }
    // Erasing tests and removes in one step: a result of 0 means no such piece, and nothing has
    // changed.
    if (m_kPieces.erase(usHandle) == 0)
    {
        kOut.kAnswers.push_back({kHouseDept, 38, Code16(kCodeRefused), "furniture take-back refused"});
        return kOut;
    }
    kOut.kAnswers.push_back({kHouseDept, 38, Code16(kCodeSettingOk), "furniture take-back accepted"});
    ZoneViewMessage kUnseat;
    // The sitter stands up before the client is told that the piece is gone. kUnseat is sent only
    // if the seats object reports that it applies.
    if (m_pkSeats != nullptr && m_pkSeats->StandUpFrom(usHandle, kUnseat))
        kOut.kAnswers.push_back(kUnseat);
    std::vector<uint8_t> kGone = {1};
    PutU16LE(kGone, usHandle);
    kOut.kAnswers.push_back({kHouseDept, 39, kGone, "furniture gone"});
    ZoneViewMessage kSlot;
    // The slot message comes last, and only when the inventory reports a change for this handle.
    if (m_pkInventory != nullptr && m_pkInventory->MarkTakenBack(usHandle, kSlot))
        kOut.kAnswers.push_back(kSlot);
    return kOut;
}

ZoneGatherAnswer ZoneHouse::OnLeave(ByteReader& rkPayload)
{
    using namespace zonehouse;
    ZoneGatherAnswer kOut = KnownAnswer("house left");
    if (!Sized(kOut, rkPayload, 0, "35/24"))
        return kOut;
    if (!m_bInHouse)
    {
        kOut.kAnswers.push_back({kHouseDept, 25, Code16(kCodeRefused), "house leave refused (not inside)"});
        return kOut;
    }
    // Only the presence flag is cleared. The pieces stay for the next visit, and OnEnter accepts
    // the node again.
    m_bInHouse = false;
    kOut.kAnswers.push_back({kHouseDept, 25, Code16(kCodeOk), "house leave accepted"});
    // The town's view, this node with it, follows the game's entry request on the town map.
    kOut.kAnswers.push_back(MapChange(kTownMapId, kSampleStartX, kSampleStartY, "map change back to the town"));
    return kOut;
}
