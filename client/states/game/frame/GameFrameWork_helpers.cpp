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

uint8_t& GameFrameWork::RefusalFlag()
{
    static uint8_t s_ucRefusal = 0;
    return s_ucRefusal;
}

bool GameFrameWork::SendDept29Cmd172(const char* pcName, uint8_t ucValue)
{
    if (pcName == nullptr)
        return false;
    if (std::strlen(pcName) >= 17)
    {
        PrintSystemMessage(GetTextByHash(kTextNameTooLong));
        return false;
    }
    if (IsForbiddenName(pcName))
        return false;
    uint8_t aucBody[17] = {};
    std::memcpy(aucBody, pcName, std::min<size_t>(std::strlen(pcName), 16));
    aucBody[16] = ucValue;
    NetworkManager::Instance().Send(29, 172, aucBody, sizeof(aucBody));
    return true;
}

void GameFrameWork::SendDept4Cmd188(uint8_t ucAnswer)
{
    NetworkManager::Instance().Send(4, 188, &ucAnswer, 1);
    m_bItemBoxOpen = false;
}

void GameFrameWork::ShowChatLine(const char* pcName, const char* pcText)
{
    if (m_pkChatDisplayWin == nullptr || pcName == nullptr || pcText == nullptr)
        return;
    char acLine[kFormatBytes];
    std::snprintf(acLine, sizeof(acLine), "[%s] : %s", pcName, pcText);
    m_pkChatDisplayWin->AddOtherChatLine(acLine);
}

void GameFrameWork::PickUpNearbyItems(int32_t iMode)
{
    // The ground items under the world's item layer within 100 units of the own character,
    // nearest to the camera first: mode 0 picks up the first, mode 1 each in that order.
    NiNode* pkLayer = WorldMap::Get().GetGroundItemLayer();
    if (g_PKMAINCHAR == nullptr || pkLayer == nullptr)
        return;
    const NiPoint3 kOwn = g_PKMAINCHAR->GetPosition();
    const NiCamera* pkCamera = WorldMap::Get().GetCamera();
    const NiPoint3 kReference = pkCamera != nullptr ? pkCamera->GetWorldTranslate() : kOwn;
    constexpr float kReach = 100.0f;
    std::vector<std::pair<float, const GroundItem*>> kNear;
    for (uint32_t i = 0; i < pkLayer->GetArrayCount(); ++i)
    {
        const NiAVObject* pkNode = pkLayer->GetAt(i);
        const GroundItem* pkItem = pkNode != nullptr ? GroundItemMgr::Get().FindByNode(pkNode) : nullptr;
        if (pkItem == nullptr)
            continue;
        const NiPoint3& kAt = pkNode->GetTranslate();
        if (kAt.Subtract(kOwn).Length() > kReach)
            continue;
        kNear.emplace_back(kAt.Subtract(kReference).Length(), pkItem);
    }
    std::stable_sort(kNear.begin(), kNear.end(),
                     [](const auto& kA, const auto& kB) { return kA.first < kB.first; });
    for (const auto& [fDistance, pkItem] : kNear)
    {
        PickUpGroundItem(*this, pkItem);
        if (iMode == 0)
            return;
    }
}

void GameFrameWork::PickUpAllNearbyItems()
{
    uint32_t uiSum = 0;
    SumChargedEffectValue(2, uiSum);
    const int64_t iCells = 48 + 24 * static_cast<int64_t>(uiSum);
    const Inventory& kInventory = Inventory::Get();
    for (int64_t i = 0; i < iCells; ++i)
    {
        // The cells beyond the bag's 96 count as free.
        if (i >= kBagSlots || kInventory.GetItem(kInvBag, static_cast<uint32_t>(i)) == nullptr)
        {
            PickUpNearbyItems(1);
            return;
        }
    }
    SendDept4Cmd188(0);
    m_bPickUpPending = true;
}
