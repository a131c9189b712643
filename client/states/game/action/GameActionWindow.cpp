// The main character's actions as the owner of the action window: what the window asks of the
// game (the main character's state, the target's name, the stone counts, the furniture actions of
// a mini-house), answered from the main character, the player data and the mini-house's seats.
// What belongs to parts not built yet (the premium inventory) answers "none" and is reported once.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/map/WorldMap.h"

namespace
{
constexpr int32_t kOwnerLockedGroup = 500000;
}  // namespace

bool GameAction::IsMainCharBusy() const
{
    const MainChar* pkMain = g_PKMAINCHAR;
    return pkMain != nullptr && (pkMain->MatchSequenceGroup(kOwnerLockedGroup) != 0 || pkMain->IsSkillCasting());
}

uint32_t GameAction::GetMainCharActionState() const
{
    return g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetActionState()) : 0;
}

uint32_t GameAction::GetMainCharMotionMode() const
{
    return g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetMotionMode()) : 0;
}

const char* GameAction::GetSelectedTargetName() const
{
    const Char* pkTarget = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetTarget() : nullptr;
    return pkTarget != nullptr ? pkTarget->GetName() : nullptr;
}

void GameAction::StopFollowAndAutoRun()
{
    SetAutoRun(false);
    FollowCharacter(nullptr, false);
}

void GameAction::ParseChatInput(const char* pcLine)
{
    m_rkGame.Chat().ParseChatInput(pcLine, nullptr, nullptr);
}

void GameAction::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameAction::CloseActionWin()
{
    m_rkGame.Interface().CloseActionWin();
}

void GameAction::ShowActionWinAt(int32_t iX, int32_t iY)
{
    PgWin* pkWin = m_rkGame.GetWindows().m_pkActionWin;
    if (pkWin == nullptr)
        return;
    pkWin->SetPosition(iX, iY);
    UiWindowManager::Get().OpenWindow(pkWin);
}

uint32_t GameAction::GetHPStoneCount() const
{
    return PlayerCharData::Get().GetHPStoneCount();
}

uint32_t GameAction::GetSPStoneCount() const
{
    return PlayerCharData::Get().GetSPStoneCount();
}

bool GameAction::FindFurnitureEmotion(uint8_t ucActionId, uint8_t& rucMotion) const
{
    return FindCurrentFurnitureEmotion(ucActionId, rucMotion);
}

bool GameAction::IsFurnitureUseSet() const
{
    return GetMainFurnitureUse().usHandle != 0xFFFF;
}

bool GameAction::HasSelectedFurniture() const
{
    return WorldMap::Get().GetMiniHouse().GetSelected() != nullptr;
}

// Seated, an action of the action window: the selected piece's action at its position nearest to
// the ground under the cursor.
void GameAction::UseFurnitureAtCursor(uint8_t ucMotion)
{
    FurnitureObject* pkPiece = WorldMap::Get().GetMiniHouse().GetSelected();
    NiPoint3 kGround;
    if (pkPiece == nullptr || !PickGroundUnderCursor(kGround))
        return;
    const uint8_t ucActPos = FindNearestActPos(pkPiece->GetRootNode(), kGround);
    UseHouseFurniture(static_cast<uint16_t>(pkPiece->GetHandle()), ucActPos, ucMotion);
}

void GameAction::LeaveFurniture()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    pkMain->SetMotionMode(0);
    pkMain->StopMove(1);
    SendDept8Cmd18();
}

// The item in a slot of the premium inventory (list 15, 42 slots): its object, id, class and its
// ItemInfo internal name (the name its action view row carries); empty past the last slot.
PremiumActionItem GameAction::GetPremiumSlotItem(uint32_t uiSlot) const
{
    PremiumActionItem kOut;
    if (uiSlot >= kList15Slots)
        return kOut;
    ItemObject* pkItem = Inventory::Get().GetItem(kInvList15, uiSlot);
    if (pkItem == nullptr)
        return kOut;
    kOut.uiObject = reinterpret_cast<uintptr_t>(pkItem);
    kOut.usItemId = pkItem->GetItemId();
    kOut.uiItemClass = pkItem->GetItemClass();
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    ByteReader kRow = pkTable != nullptr ? pkTable->GetReaderById(kOut.usItemId) : ByteReader();
    if (kRow.Size() != 0 && kRow.Seek(2))
    {
        std::string kName = kRow.FieldText(32);
        if (kRow.Ok())
            kOut.kInternalName = std::move(kName);
    }
    return kOut;
}

void GameAction::PlayItemSound(uint16_t usItemId)
{
    // The item's use sound of its view row (the premium slots' lifts and drops).
    SoundManager::GetInstance().PlayItemSound(usItemId);
}
