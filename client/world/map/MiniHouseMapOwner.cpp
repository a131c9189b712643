/*
 * Keeps one replaceable owner pointer backed by a do-nothing instance, so callers get a usable
 * reference without a null check.
 */
#include "client/world/map/MiniHouseMapOwner.h"

namespace
{
MiniHouseMapOwner s_kNeutralMiniHouseOwner;
MiniHouseMapOwner* s_pkMiniHouseOwner = nullptr;
}

void MiniHouseMapOwner::EnterMiniHouse(uint8_t) {}

void MiniHouseMapOwner::LeaveMiniHouse() {}

void MiniHouseMapOwner::RegisterMiniHouseObject(NiNode*) {}

void SetMiniHouseMapOwner(MiniHouseMapOwner* pkOwner)
{
    // The pointer is borrowed: install null or another owner before destroying this one.
    s_pkMiniHouseOwner = pkOwner;
}

MiniHouseMapOwner& GetMiniHouseMapOwner()
{
    return s_pkMiniHouseOwner != nullptr ? *s_pkMiniHouseOwner : s_kNeutralMiniHouseOwner;
}
