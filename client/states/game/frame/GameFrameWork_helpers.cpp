// Shared operations of the in-game state's handlers: a few requests, the automatic pick-up, and
// chat lines.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/windows/chat/ChatDisplayWin2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kTextNameTooLong = 0x89B5F6C7;
}  // namespace

// The 17-byte body carries the name in bytes 0-15, padded with zeros, and ucValue in byte 16.
// False means nothing was sent; of the refusals, only an overlong name prints a message.
bool GameFrameWork::SendDept29Cmd172(const char* pcName, uint8_t ucValue)
{
    // Has to come before the strlen below, which cannot take a null pointer.
    if (pcName == nullptr)
        return false;
    // The name field is 16 bytes wide, so 16 characters still pass and 17 are refused.
    if (std::strlen(pcName) >= 17)
    {
        PrintSystemMessage(GetTextByHash(kTextNameTooLong));
        return false;
    }
    // A blank or blank-padded name, or one the name filter refuses, sends nothing.
    if (IsBlankOrSpacePadded(pcName) || IsForbiddenName(pcName))
        return false;
    uint8_t aucBody[17] = {};
    // A 16-character name fills the field without a terminator; a 5-character one leaves 11 zero
    // bytes after it.
    std::memcpy(aucBody, pcName, std::min<size_t>(std::strlen(pcName), 16));
    aucBody[16] = ucValue;
    NetworkManager::Instance().Send(29, 172, aucBody, sizeof(aucBody));
    return true;
}
