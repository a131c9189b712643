#pragma once
// Furniture use and seats: the main character's furniture-use record, the choice of a free action
// position of a piece ("ActPos" + two digits in its model), the position nearest to a point, the
// seat bookkeeping on the pieces (a position taken by another character evicts its former
// holder), where a seated character goes and how it turns, and the cost text of a furniture
// effect. Main thread only.
#include "client/world/minihouse/MiniHouseRows.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <string>

class FurnitureMap;
class FurnitureObject;
class NiAVObject;

constexpr uint8_t kNoActPos = 255;

// The main character's use of a piece.
struct FurnitureUseRecord
{
    uint16_t usHandle = 0xFFFF;  // 0xFFFF: none
    int16_t sPreviousHandle = -1;
    uint8_t ucActPos = 0;
    uint8_t ucPreviousActPos = 0;
    bool bRow = false;
    MHEmotionRow kRow;  // the action's row when bRow
};

// Handle 0xFFFF (or -1) clears: false when nothing was in use. Setting while the main character
// sits on another piece or position sends the leave request (kSendLeave, 35/101) first.
bool SetFurnitureUse(FurnitureUseRecord& rkUse, int32_t iHandle, uint8_t ucActPos, const MHEmotionRow* pkRow,
                     bool bMainSeated, const std::function<void()>& kSendLeave);
// The preferred position when it is free or held by the character, else the lowest free one of
// the piece's positions; kNoActPos when none is free, the piece is unknown or has no row.
uint8_t FindFreeActPos(const FurnitureMap& kMap, int32_t iHandle, uint16_t usCharHandle, uint8_t ucPreferred);
// The number after "ActPos" of the node whose distance from the origin is nearest to the point's
// (the first of equals); 0 without such nodes.
uint8_t FindNearestActPos(NiAVObject* pkModelRoot, const NiPoint3& kPoint);
// The node "ActPos" + two digits under the root; null without it.
NiAVObject* FindActPosNode(NiAVObject* pkModelRoot, uint8_t ucActPos);
// The character takes the position of the piece (its former holder evicted); false without the
// piece.
bool AddSeat(FurnitureMap& rkMap, uint8_t ucActPos, uint16_t usCharHandle, int32_t iHandle);
// The first piece with a seat of the character loses it; false when none had it.
bool RemoveSeatOfChar(FurnitureMap& rkMap, uint16_t usCharHandle);

// Where a character seated at a position stands and how its model turns: the node's world
// position (for a wall piece the ground point under it, from kGround), and the rotation by the
// piece root's angle + pi about its axis mirrored in y, times the node's own rotation.
struct SeatPose
{
    NiPoint3 kPosition;
    NiMatrix3x3 kRotation;
};
bool ComputeSeatPose(NiAVObject* pkPieceRoot, NiAVObject* pkActPos, bool bWallPiece,
                     const std::function<bool(float fX, float fY, NiPoint3& rkGround)>& kGround, SeatPose& rkPose);
// The angle (radians, 0..pi) and unit axis of a rotation; the up (z) axis for no rotation.
void RotationAngleAxis(const NiMatrix3x3& kRotation, float& rfAngle, NiPoint3& rkAxis);

// The cost of an effect in copper as the player reads it: gem, gold, silver and copper parts with
// their unit texts (a part of 0 left out; the gems too, so that a cost of 100000000 or more is not
// shown short), then the closing text.
std::string BuildEffectCostText(int64_t llCost, const char* pcGem, const char* pcGold, const char* pcSilver,
                                const char* pcCopper, const char* pcClosing);
