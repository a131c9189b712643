#pragma once
// What the main character's actions take from the world and the mini-house: the world's list of
// nearby characters (target cycling), and for the furniture activity the furniture that the last
// furniture click chose, a free action position on it for the main character, the scene node of
// that position and the action the furniture offers there. The owning libraries install these at
// start-up; until they do, the action does nothing and the seam is reported. Main thread only.
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <vector>

class Char;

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

struct GameActionSeams
{
    // Whether the current map is the mini-house map.
    std::function<bool()> kIsMiniHouseMap;
    // The furniture of the stored click with a free action position for the main character;
    // false when the furniture or its rows are gone.
    std::function<bool(FurnitureActionPlace& rkPlace)> kFindActionPlace;
    // Marks the action position of the furniture as used by the main character.
    std::function<void(uint16_t usHandle, uint8_t ucPosition)> kSetFurnitureUse;
};

GameActionSeams& GetGameActionSeams();

// Installs what the main character and its abnormal states ask of the in-game state: the map
// reset's steps above the characters, the mini map's state overlay, the sender of the state icons'
// removal requests, and the timed motions of the (8, 35) handler.
void InstallGameMainCharSeams();
