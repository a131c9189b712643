#pragma once
// Furniture use and seats in the in-game state: the main character's use of a piece (chosen by
// the action menu at the position nearest to the picked point), the free position and its node
// for the furniture activity, the leave request when the main character changes seats, and the
// other characters placed on their seats (35/100) and taken off them (35/103). Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>

class Char;
struct FurnitureUseRecord;
struct GameWindows;
struct HouseSeat;

// One action position of a furniture object as the main character would take it.
struct FurnitureActionPlace
{
    static constexpr uint8_t kNoPosition = 255;
    uint16_t usHandle = 0xFFFF;            // the furniture object's handle
    uint8_t ucPosition = kNoPosition;      // the free action position, 255 when all are taken
    bool bHasNode = false;                 // its "ActPos" node (the number in two digits) exists
    NiPoint3 kNode;                        // that node's position (the ground under it when the row asks)
    NiPoint3 kGround;                      // the ground point under the node
    bool bHasAction = false;               // the furniture row names an action
    uint8_t ucAction = 0;
};

// The main character's furniture-use record (tests read it).
FurnitureUseRecord& GetMainFurnitureUse();
// The main character starts using the piece at the position with the action (MHEmotion action
// value): activity 7, the use record set; false without the piece or its rows.
bool UseHouseFurniture(uint16_t usHandle, uint8_t ucActPos, uint8_t ucAction);
// The furniture activity's place: the piece of the main character's use (the last furniture
// click chose it), a free action position on it for the main character (kNoPosition when all are
// taken), that position's node and the ground under it, and the action of the use; false when the
// piece, its rows or the main character are gone.
bool FindFurnitureActionPlace(FurnitureActionPlace& rkPlace);
// Marks the action position of the piece as the main character's (its use record keeps the
// action row; a change of seat while seated sends the leave request first).
void MarkMainFurnitureUse(uint16_t usHandle, uint8_t ucPosition);
// The current furniture's action for an action id (the piece in use, its emotion group): false
// when no piece is in use or the piece has no action of that id; rucAction gets the row's action.
bool FindCurrentFurnitureEmotion(uint8_t ucActionId, uint8_t& rucAction);
// The furniture lock of the action window and the quick-slot bars: taking a seat (bLock) greys and
// disables every action the piece in use has no action for; getting up gives them all back.
void SetFurnitureLock(GameWindows& rkWindows, bool bLock);
// The lock ended on the bars of the running in-game state (leaving the house: the quick slots are
// never left dimmed, whether or not the main character was still seated).
void LiftFurnitureLock();
// A character seated at its position of its piece (35/11, 35/100): placed, turned as the piece and
// its action started; nothing when the character, the piece, a row or the node is missing. The
// seat of a known character is booked on its piece even when it could not be placed.
void SeatHouseCharacter(Char* pkChar, const HouseSeat& kSeat);
// The character's seat taken from its piece; the main character's use of a piece ends with it.
void RemoveHouseSeatObject(uint16_t usCharHandle);
// Another character taken off its seat (35/103) steps off (+1.0 in x) and takes its heading again.
void StepOffHouseSeat(Char* pkChar);
// The main character's way off its furniture: the furniture lock of the bars ends, it walks to its
// action position (bWalkToActionPosition) or steps off, and takes its heading again.
void LeaveHouseFurniture(Char* pkMain, bool bWalkToActionPosition);
// The main character uses the piece at its action position nearest to a ground point, with the
// action the last action-menu choice asked for.
void UseHouseFurnitureNear(uint16_t usHandle, const float (&afPoint)[3]);
// A furniture effect's answer (35/65 with 5831, 5832 or 5839): the message of the code for the
// piece's effect row; false for an unknown piece or a piece without one.
bool ApplyHouseFurnitureResult(uint16_t usHandle, uint16_t usResult);
// A piece taken back into the house's inventory (35/37): the edit room's placed item (bSelected:
// the piece the furniture menu's value names, which must be of the item's 24-bit id) or the
// world's selected piece; true when the request went out.
bool TakeBackHouseFurniture(bool bSelected, uint32_t uiItemId);
void InstallGameMiniHouseSeats();
