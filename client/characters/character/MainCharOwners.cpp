/*
 * Holds the two installed owners as file-local raw pointers that start null; std::exchange stores
 * the new pointer and returns the old one, without locking or deleting the replaced owner.
 */
#include "client/characters/character/MainCharOwners.h"

#include <utility>

namespace
{
MainCharGameOwner* s_pkGameOwner = nullptr;
MiniHouseFurnitureOwner* s_pkFurnitureOwner = nullptr;
}  // namespace

MainCharGameOwner* SetMainCharGameOwner(MainCharGameOwner* pkOwner)
{
    return std::exchange(s_pkGameOwner, pkOwner);
}

MiniHouseFurnitureOwner* SetMiniHouseFurnitureOwner(MiniHouseFurnitureOwner* pkOwner)
{
    return std::exchange(s_pkFurnitureOwner, pkOwner);
}

MainCharGameOwner* GetMainCharGameOwner()
{
    return s_pkGameOwner;
}

MiniHouseFurnitureOwner* GetMiniHouseFurnitureOwner()
{
    return s_pkFurnitureOwner;
}
