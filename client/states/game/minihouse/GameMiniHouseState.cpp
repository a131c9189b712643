/*
 * Holds the furniture, visitor, seat and portal lists of the one shared house state. Each list is
 * a vector searched from the front by a 16-bit key. Furniture, visitors and seats are added
 * through a helper that overwrites an entry with the same key, while portals turn a repeated id
 * away. Either way a key stands in its list at most once, which lets removal stop at the first
 * match.
 */
#include "client/states/game/minihouse/GameMiniHouseState.h"

#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"

#include <algorithm>

namespace
{
// Replaces the entry the predicate finds, else appends while the list is below its limit.
template <class T, class Pred>
bool AddOrReplace(std::vector<T>& rkList, const T& kEntry, size_t uiLimit, Pred kSame)
{
    const auto kFound = std::find_if(rkList.begin(), rkList.end(), kSame);
    if (kFound != rkList.end())
    {
        *kFound = kEntry;
        return true;
    }
    // The limit counts only for new keys, since the search comes first: with 64 visitors listed, a
    // known handle is still updated but a 65th is refused.
    if (rkList.size() >= uiLimit)
        return false;
    rkList.push_back(kEntry);
    return true;
}

template <class T, class Pred>
bool RemoveWhere(std::vector<T>& rkList, Pred kSame)
{
    const auto kFound = std::find_if(rkList.begin(), rkList.end(), kSame);
    if (kFound == rkList.end())
        return false;
    // Later entries move down one place, so the order stays but pointers to them no longer fit.
    rkList.erase(kFound);
    return true;
}
}  // namespace

GameMiniHouseState& GameMiniHouseState::Get()
{
    static GameMiniHouseState s_kState;
    return s_kState;
}

// Assigning a fresh object also returns the public fields to their header defaults, and references
// from Get stay valid.
void GameMiniHouseState::Reset()
{
    *this = GameMiniHouseState();
}

bool GameMiniHouseState::AddFurniture(const FurniturePlacement& kPlacement)
{
    return AddOrReplace(m_kFurniture, kPlacement, kFurnitureLimit,
                        [&](const FurniturePlacement& k) { return k.usHandle == kPlacement.usHandle; });
}

bool GameMiniHouseState::RemoveFurniture(uint16_t usHandle)
{
    return RemoveWhere(m_kFurniture, [&](const FurniturePlacement& k) { return k.usHandle == usHandle; });
}

// The pointer leads into the vector, so writes change the stored piece. Don't keep it across an
// add, a removal or Reset.
FurniturePlacement* GameMiniHouseState::FindFurniture(uint16_t usHandle)
{
    const auto kFound = std::find_if(m_kFurniture.begin(), m_kFurniture.end(),
                                     [&](const FurniturePlacement& k) { return k.usHandle == usHandle; });
    return kFound != m_kFurniture.end() ? &*kFound : nullptr;
}

// The result points into the given placement or into kInfo, so it lives no longer than that
// object.
const char* GameMiniHouseState::FurnitureOwner(const FurniturePlacement& kPlacement) const
{
    return kPlacement.acOwner[0] != '\0' ? kPlacement.acOwner : kInfo.acOwner;
}

bool GameMiniHouseState::AddVisitor(uint16_t usHandle, uint8_t ucKind)
{
    const HouseVisitor kVisitor{usHandle, ucKind};
    return AddOrReplace(m_kVisitors, kVisitor, kVisitorLimit, [&](const HouseVisitor& k) { return k.usHandle == usHandle; });
}

bool GameMiniHouseState::RemoveVisitor(uint16_t usHandle)
{
    return RemoveWhere(m_kVisitors, [&](const HouseVisitor& k) { return k.usHandle == usHandle; });
}

bool GameMiniHouseState::AddSeat(const HouseSeat& kSeat)
{
    // The key is the character, so taking another seat replaces the old one, while several
    // characters may share one furniture handle.
    return AddOrReplace(m_kSeats, kSeat, kSeatLimit, [&](const HouseSeat& k) { return k.usCharHandle == kSeat.usCharHandle; });
}

bool GameMiniHouseState::RemoveSeat(uint16_t usCharHandle)
{
    return RemoveWhere(m_kSeats, [&](const HouseSeat& k) { return k.usCharHandle == usCharHandle; });
}

const HouseSeat* GameMiniHouseState::FindSeat(uint16_t usCharHandle) const
{
    const auto kFound = std::find_if(m_kSeats.begin(), m_kSeats.end(),
                                     [&](const HouseSeat& k) { return k.usCharHandle == usCharHandle; });
    return kFound != m_kSeats.end() ? &*kFound : nullptr;
}

bool GameMiniHouseState::AddPortal(const HousePortal& kPortal)
{
    // An id already listed keeps its first time, as the portal list window keeps its entry.
    if (std::any_of(m_kPortals.begin(), m_kPortals.end(), [&](const HousePortal& k) { return k.usId == kPortal.usId; }))
        return false;
    if (m_kPortals.size() >= kPortalLimit)
        return false;
    m_kPortals.push_back(kPortal);
    return true;
}

bool GameMiniHouseState::RemovePortal(uint16_t usId)
{
    return RemoveWhere(m_kPortals, [&](const HousePortal& k) { return k.usId == usId; });
}

bool IsMiniHouseOwner()
{
    WorldMap& rkWorld = WorldMap::Get();
    // Mode 0 means no house, and the role is then not asked for.
    return rkWorld.miniHouseMode != 0 && rkWorld.GetMiniHouse().IsOwner();
}
