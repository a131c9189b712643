#pragma once
// The sample zone's mini-house: the town's one house portal node (the sample character's own house,
// "Sample Cottage") in front of the start point (its 7/20 list, NodeList, is sent by the road's
// cue, and with the rest of the town's view after the return from the house, ZoneTownView: sent on
// every entry it would stand in the other roads' way); entering it (35/14 with the node's handle, answered 35/15 {4481, enter 1}; the client's
// 35/16 with the handle and the empty password) makes the character the house's visitor (35/12,
// with the value 1 the house keeps for it) and owner (35/11) and moves it to the house map
// MHSample (6/9); the game's word that it stands in the house (35/10) brings the house's
// information again (35/11: the map change closed the panel the first one opened) and its
// furniture (35/9: a chair and the dice table at first, the chair labelled by 35/49). In the house
// the furniture requests are checked and answered as the zone does: 35/31 a move (35/32 4545, then
// the 35/33 echo in whole units), 35/34 a placement of the furniture item at the inventory location it names
// (35/30 4545, then 35/36 with the piece's new handle, and the item's slot shown placed, 12/1;
// a chair gets its label, 35/49),
// 35/37 a piece taken back (35/38 4545, the player standing up first when seated on it (35/103),
// then 35/39, and its item's slot no longer placed), 35/26
// the end of an edit (35/27 4547), 35/61 a furniture action (35/63 with the row id as the piece's
// first value), 35/64 a furniture effect (35/65 with result 5831); the standing also brings the
// house's portal list (35/75: two entries, each {32-bit time, 16-bit item id} as the game reads
// them); 35/24 leaves the house (35/25
// 4481 and 6/9 back to the start point; the town's view follows the game's entry request). Moves and placements
// outside the room, moves of a piece the house does not hold and placements of a location without
// an unplaced item are refused with code 4560 (35/32, 35/30); requests outside their place (a move
// outside the house, a password whose entry was not accepted) are mismatches.
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/house/HouseInventory.h"
#include "tools/sampleserver/house/HousePanelAnswers.h"

#include <cstdint>
#include <map>
#include <vector>

class ByteReader;

namespace sample_house
{
constexpr uint16_t kNodeHandle = 0x0107;
constexpr uint32_t kNodeX = 380;
constexpr uint32_t kNodeY = 120;
constexpr uint16_t kHouseMapId = 3;
// Where the character stands in the house after entering: the town's start point's place (the
// house roads' pictures look at the room from there).
constexpr uint32_t kHouseEntryX = 380;
constexpr uint32_t kHouseEntryY = 200;
constexpr uint16_t kChairHandle = 0x0203;
constexpr uint16_t kChairItem = 7101;
constexpr int32_t kChairX = 280;
constexpr int32_t kChairY = 60;
// The label the zone gives its chairs (35/49): the first one once the character stands in the
// house, a placed one with its placement.
constexpr const char* kChairLabel = "Sample Armchair";
// The dice table against the back wall (low y), between the character's entry and the wall.
constexpr uint16_t kDiceTableHandle = 0x0202;
constexpr uint16_t kDiceTableItem = 7103;
constexpr int32_t kDiceTableX = 210;
constexpr int32_t kDiceTableY = 28;
// The value the house keeps for the own character, its visitor (35/12).
constexpr uint8_t kOwnVisitorValue = 1;
constexpr uint16_t kCodeOk = 4481;
constexpr uint16_t kCodeSettingOk = 4545;
constexpr uint16_t kCodeEditOff = 4547;
constexpr uint16_t kCodeRefused = 4560;
// The house's portal list: the picture frame with a time (2030-06-01 12:00 UTC) and a chair
// without one.
constexpr uint16_t kPortalFrameItem = 7102;
constexpr uint32_t kPortalFrameTime = 1906545600u;
constexpr uint16_t kPortalChairItem = 7101;
}  // namespace sample_house

struct HousePiece
{
    uint16_t usItem = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iZ = 0;
    float fAngle = 0.0f;
};

class ZoneHouse
{
public:
    // The town's node list (7/20) for the first zone's entry and a return from the house.
    static ZoneViewMessage NodeList();
    ZoneGatherAnswer OnRequest(int iDepartment, int iCommand, ByteReader& rkPayload);
    bool IsInHouse() const { return m_bInHouse; }
    // The owner's furniture inventory the placements take their items from (none: every
    // placement is refused).
    void SetInventory(HouseInventory* pkInventory) { m_pkInventory = pkInventory; }
    // The seats the furniture requests keep (a piece taken back stands its sitter up).
    void SetSeats(HousePanelAnswers* pkSeats) { m_pkSeats = pkSeats; }
    const std::map<uint16_t, HousePiece>& GetPieces() const { return m_kPieces; }

private:
    ZoneGatherAnswer OnEnter(ByteReader& rkPayload);
    ZoneGatherAnswer OnPassword(ByteReader& rkPayload);
    ZoneGatherAnswer OnStanding(ByteReader& rkPayload);
    ZoneGatherAnswer OnPlacement(int iCommand, ByteReader& rkPayload);
    ZoneGatherAnswer OnTakeBack(ByteReader& rkPayload);
    ZoneGatherAnswer OnLeave(ByteReader& rkPayload);
    std::vector<uint8_t> PieceRecord(uint16_t usHandle, const HousePiece& kPiece) const;

    bool m_bAsked = false;
    bool m_bInHouse = false;
    bool m_bFurnitureDue = false;
    uint16_t m_usNextHandle = sample_house::kChairHandle + 1;
    std::map<uint16_t, HousePiece> m_kPieces;
    HouseInventory* m_pkInventory = nullptr;
    HousePanelAnswers* m_pkSeats = nullptr;
};
