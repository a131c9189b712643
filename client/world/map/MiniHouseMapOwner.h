#pragma once
// MiniHouseMapOwner: what a map load needs of the in-game mini-house state above the world: a
// mini-house map's load enters the house (with its mode byte), a load that leaves a mini-house map
// leaves it, and each ground object of a mini-house map is registered with it. The in-game state
// implements it and its installation hands it to the world (tests install theirs the same way).
// With none installed the load does nothing of these. Not owned by the world. Main thread only.
#include <cstdint>

class NiNode;

class MiniHouseMapOwner
{
public:
    virtual ~MiniHouseMapOwner() = default;

    virtual void EnterMiniHouse(uint8_t ucMode);
    virtual void LeaveMiniHouse();
    virtual void RegisterMiniHouseObject(NiNode* pkGroundObject);
};

// Installs the owner (null: none).
void SetMiniHouseMapOwner(MiniHouseMapOwner* pkOwner);
// The installed owner, or the neutral one.
MiniHouseMapOwner& GetMiniHouseMapOwner();
