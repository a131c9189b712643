// Shared operations of the in-game state's handlers: characters looked up or asked for, the HP
// guard, the recent attackers, a few requests, the automatic pick-up, and chat lines.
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
constexpr uint32_t kTextAttacked = 0xE3E43B35;
constexpr uint32_t kTextNameTooLong = 0x89B5F6C7;
constexpr float kAttackerSeconds = 30.0f;

// Copies the text with its first "%s" replaced by the name (cut to the buffer, terminated).
void SubstituteName(char* pcOut, size_t uiSize, const char* pcText, const char* pcName)
{
    std::string kLine = pcText != nullptr ? pcText : "";
    const size_t uiAt = kLine.find("%s");
    if (uiAt != std::string::npos)
        kLine.replace(uiAt, 2, pcName != nullptr ? pcName : "");
    std::snprintf(pcOut, uiSize, "%s", kLine.c_str());
}

void PutU16(uint8_t* pucOut, uint16_t usValue)
{
    pucOut[0] = static_cast<uint8_t>(usValue & 0xFF);
    pucOut[1] = static_cast<uint8_t>(usValue >> 8);
}
}  // namespace

uint8_t& GameFrameWork::RefusalFlag()
{
    static uint8_t s_ucRefusal = 0;
    return s_ucRefusal;
}

Char* GameFrameWork::FindCharOrRequest(uint16_t usHandle, int iDepartment, int iCommand)
{
    if (RefusalFlag() != 0)
        return nullptr;
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        return pkChar;
    SendDept7Cmd1(iDepartment, iCommand, usHandle);
    return nullptr;
}

bool GameFrameWork::SendDept7Cmd1(int iDepartment, int iCommand, uint16_t usHandle)
{
    const uint16_t usOpcode = static_cast<uint16_t>((iDepartment << 10) | (iCommand & 0x3FF));
    if (!CheckRequestThrottle(m_fFrameTime, usHandle, &usOpcode))
        return false;
    uint8_t aucBody[6];
    PutU16(aucBody, g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetHandle() : 0xFFFF);
    PutU16(aucBody + 2, usOpcode);
    PutU16(aucBody + 4, usHandle);
    NetworkManager::Instance().Send(7, 1, aucBody, sizeof(aucBody));
    return true;
}

bool GameFrameWork::KeepLowerHp(uint16_t usHandle, int32_t* piHp) const
{
    if (piHp == nullptr)
        return false;
    int32_t iCurrent = 0;
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usHandle)
        iCurrent = PlayerCharData::Get().GetHP();
    else if (const Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        iCurrent = pkChar->GetHp();
    else
        return false;
    if (iCurrent == 0)
        return false;
    *piHp = std::min(*piHp, iCurrent);
    return true;
}

void GameFrameWork::NoteAttacker(uint16_t usHandle)
{
    for (const RecentAttacker& rkEntry : m_kRecentAttackers)
        if (rkEntry.usHandle == usHandle)
            return;
    m_kRecentAttackers.push_back({usHandle, m_fFrameTime});
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return;
    // The text's one "%s" takes the attacker's name; the text is never handed to a formatter.
    char acLine[kFormatBytes];
    SubstituteName(acLine, sizeof(acLine), GetTextByHash(kTextAttacked), pkChar->GetName());
    Chat().PrintNoticeMessage(acLine);
}

void GameFrameWork::DropOldAttackers(float fTime)
{
    m_kRecentAttackers.erase(std::remove_if(m_kRecentAttackers.begin(), m_kRecentAttackers.end(),
                                            [fTime](const RecentAttacker& rkEntry) {
                                                return rkEntry.fTime + kAttackerSeconds < fTime;
                                            }),
                             m_kRecentAttackers.end());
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
