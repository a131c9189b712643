#include "client/states/game/action/GameAction.h"
#include "client/states/game/items/GameGroundItems.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameWorldGroups.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/GroundMarks.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/ground/GroundItemMgr.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace gamegrounditems
{
// The act mode of a dead character.
constexpr uint8_t kActModeDead = 3;
// A click on a ground item: the reach it is picked up within (included), the walk's stop short
// of it and the activity the walk ends with (reset).
constexpr float kPickUpReach = 125.0f;
constexpr float kPickUpWalkStop = 70.0f;
constexpr int32_t kPickUpWalkActivity = 5;
// The sequence group a character plays while it cannot pick anything up.
constexpr int32_t kBusySequenceGroup = 500000;
// The pick-up: the item asked for whatever the bag holds, the bag count past which only class 1
// items are asked for, and the refusal texts (on a mount: second table; no room: first table).
constexpr uint16_t kAlwaysPickedItem = 1302;
constexpr uint32_t kFullBagCount = 95;
constexpr uint32_t kPickAnyFullBagClass = 1;
constexpr uint32_t kText2PickUpRiding = 0x72B4E9C5;
constexpr uint32_t kTextPickUpNoRoom = 0xF4F9E3F0;
// The world-object kind of a ground item.
constexpr uintptr_t kWorldObjectGroundItem = 3;

// The box value of a mob's or NPC's MobViewInfo row (row byte 166); 0 without row.
uint32_t MobViewBoxSize(const Char& kChar)
{
    const CharMobRow* pkRow = kChar.GetMobRow();
    const MobViewInfoTable* pkTable = MobViewInfoTable::GetInstance();
    if (pkRow == nullptr || pkTable == nullptr)
        return 0;
    ByteReader kView = pkTable->GetReaderById(pkRow->usMobId);
    if (!kView.Seek(166))
        return 0;
    const uint32_t uiValue = kView.U32();
    return kView.Ok() ? uiValue : 0;
}

// The player's target as the selection mark sees it; false without one or while it is removed.
bool PlayerTarget(SelectMarkTarget& rkTarget)
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    // The target the player chose, not the character its running action aims at (a skill used
    // on oneself aims at the own character and leaves the choice as it was).
    Char* pkTarget = g_PKMAINCHAR->GetTarget();
    if (pkTarget == nullptr || CharMgr::Get().IsRemovalRequested(pkTarget->GetHandle()))
        return false;
    rkTarget = SelectMarkTarget();
    if (pkTarget->IsNpc())
        rkTarget.eKind = SelectMarkTarget::KIND_NPC;
    else if (pkTarget->IsMob())
        rkTarget.eKind = SelectMarkTarget::KIND_MOB;
    else if (pkTarget == g_PKMAINCHAR)
        rkTarget.eKind = SelectMarkTarget::KIND_PLAYER;
    rkTarget.iLevelDifference = pkTarget->GetMobLevel() - static_cast<int32_t>(PlayerCharData::Get().GetLevel());
    rkTarget.bInParty = PartyInfo::Get().FindMember(MakePartyName(pkTarget->GetName())) != nullptr;
    NiNode* pkRoot = pkTarget->GetRoot();
    rkTarget.kPosition = pkRoot != nullptr ? pkRoot->GetTranslate() : pkTarget->GetPosition();
    if (rkTarget.eKind == SelectMarkTarget::KIND_NPC || rkTarget.eKind == SelectMarkTarget::KIND_MOB)
        rkTarget.uiBoxSize = MobViewBoxSize(*pkTarget);
    return true;
}
// The characters of the manager's list as the shadows see them.
void ShadowCasters(std::vector<ShadowCaster>& rkOut)
{
    rkOut.clear();
    for (Char* pkChar : CharMgr::Get().GetChars())
    {
        if (pkChar == nullptr || pkChar->GetRoot() == nullptr)
            continue;
        ShadowCaster kCaster;
        kCaster.uiId = reinterpret_cast<uintptr_t>(pkChar);
        kCaster.kLookAt = pkChar->GetLookAtCameraPoint();
        kCaster.pkNode = pkChar->GetRoot();
        kCaster.kNodePosition = pkChar->GetRoot()->GetTranslate();
        kCaster.bAttackable = !pkChar->IsNotAttackable();
        kCaster.bMobOrNpc = pkChar->IsMob() || pkChar->IsNpc();
        if (kCaster.bMobOrNpc)
            kCaster.uiBoxSize = MobViewBoxSize(*pkChar);
        kCaster.bSpectralGlowOn = pkChar->IsSpectralGlowOn();
        kCaster.bWantsSpectralGlow = pkChar->WantsSpectralGlow();
        rkOut.push_back(kCaster);
    }
}

// A character's mark node hidden while its shadow is projected, shown again afterwards (the id
// is checked against the character manager).
void HideShadowCasterMarkNode(uintptr_t uiId, bool bHidden)
{
    Char* pkChar = reinterpret_cast<Char*>(uiId);
    if (CharMgr::Get().Contains(pkChar) == nullptr)
        return;
    if (NiNode* pkMark = pkChar->GetMarkNode())
        pkMark->SetAppCulled(bHidden);
}
}  // namespace gamegrounditems

// What a click under the pointer hits (the world's click classification): the kind, the
// character, the ground point, and the ground item's handle or the furniture id as the object.
bool ClassifyClickUnderPointer(GameFrameWork*, GameHit& rkHit)
{
    rkHit = GameHit();
    WorldMap& kWorld = WorldMap::Get();
    NiCamera* pkCamera = kWorld.IsInitialized() ? kWorld.GetCamera() : nullptr;
    if (pkCamera == nullptr)
        return false;
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    const UiWindowManager& kUi = UiWindowManager::Get();
    if (!pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), kOrigin, kDirection))
        return false;
    NiPoint3 kGround(0.0f, 0.0f, 0.0f);
    GroundItem* pkItem = nullptr;
    int32_t iFurniture = -1;
    rkHit.iKind = kWorld.ClassifyClickOuter(kOrigin, kDirection, rkHit.pkChar, kGround, pkItem, iFurniture);
    rkHit.afPoint[0] = kGround.x;
    rkHit.afPoint[1] = kGround.y;
    rkHit.afPoint[2] = kGround.z;
    if (rkHit.iKind == WorldMap::PICK_GROUND_ITEM)
    {
        if (pkItem == nullptr)
            rkHit.iKind = WorldMap::PICK_NOTHING;
        else
            rkHit.uiObject = pkItem->usHandle;
    }
    else if (rkHit.iKind == WorldMap::PICK_FURNITURE)
    {
        rkHit.uiObject = static_cast<uint16_t>(iFurniture);
    }
    return rkHit.iKind != WorldMap::PICK_NOTHING;
}

int32_t ClassifyPickUnderPointer(GameFrameWork*, Char*& rpkChar, uint16_t& rusItemId)
{
    rpkChar = nullptr;
    rusItemId = 0;
    WorldMap& kWorld = WorldMap::Get();
    NiCamera* pkCamera = kWorld.IsInitialized() ? kWorld.GetCamera() : nullptr;
    if (pkCamera == nullptr)
        return WorldMap::PICK_NOTHING;
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    const UiWindowManager& kUi = UiWindowManager::Get();
    if (!pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), kOrigin, kDirection))
        return WorldMap::PICK_NOTHING;
    GroundItem* pkItem = nullptr;
    int32_t iFurniture = -1;
    const int32_t iKind = kWorld.ClassifyPick(kOrigin, kDirection, rpkChar, pkItem, iFurniture);
    if (iKind == WorldMap::PICK_CHARACTER && rpkChar != nullptr)
        return iKind;
    rpkChar = nullptr;
    if (iKind == WorldMap::PICK_GROUND_ITEM && pkItem != nullptr)
    {
        rusItemId = pkItem->usItemId;
        // The cursor logic keeps the handle too: the item's name plate follows the item hovered.
        GameMouseState::Get().usPickedItemHandle = pkItem->usHandle;
        return iKind;
    }
    return WorldMap::PICK_NOTHING;
}

GroundItemClick ChooseGroundItemClick(bool bDeadOrBusy, bool bLanded, float fDistance)
{
    if (bDeadOrBusy)
        return GroundItemClick::kNothing;
    return bLanded && fDistance <= gamegrounditems::kPickUpReach ? GroundItemClick::kPickUp : GroundItemClick::kWalkTo;
}

void ClickGroundItem(GameFrameWork& rkState, uint16_t usHandle)
{
    using namespace gamegrounditems;
    MainChar* pkMain = g_PKMAINCHAR;
    GroundItem* pkItem = GroundItemMgr::Get().FindByHandle(usHandle);
    if (pkMain == nullptr || pkItem == nullptr || !pkItem->spNode)
        return;
    const bool bBusy = pkMain->IsKilled() || pkMain->MatchSequenceGroup(kBusySequenceGroup) != 0;
    const NiPoint3 kAt = pkItem->spNode->GetTranslate();
    // An item is placed on the ground when it is added: every item the manager holds has landed.
    switch (ChooseGroundItemClick(bBusy, true, kAt.Subtract(pkMain->GetPosition()).Length()))
    {
    case GroundItemClick::kPickUp:
        PickUpGroundItem(rkState, pkItem);
        break;
    case GroundItemClick::kWalkTo:
        rkState.Action().WalkToPoint(kAt, kPickUpWalkStop, kPickUpWalkActivity);
        break;
    case GroundItemClick::kNothing:
        break;
    }
}

GroundItemPickUp ChooseGroundItemPickUp(bool bRiding, uint16_t usItemId)
{
    using namespace gamegrounditems;
    if (bRiding)
        return GroundItemPickUp::kRiding;
    if (usItemId == kAlwaysPickedItem)
        return GroundItemPickUp::kRequest;
    ItemInfoColumns kRow;
    if (!ItemInfoColumns::Find(usItemId, kRow))
        return GroundItemPickUp::kNoRoom;
    const Inventory& rkInventory = Inventory::Get();
    if (rkInventory.CountUsedBagSlots() > kFullBagCount && kRow.uiItemClass != kPickAnyFullBagClass)
        return GroundItemPickUp::kNoRoom;
    return rkInventory.HasRoomFor(usItemId) ? GroundItemPickUp::kRequest : GroundItemPickUp::kNoRoom;
}

void PickUpGroundItem(GameFrameWork& rkState, const GroundItem* pkItem)
{
    using namespace gamegrounditems;
    if (pkItem == nullptr)
        return;
    const bool bRiding = g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsRiding();
    switch (ChooseGroundItemPickUp(bRiding, pkItem->usItemId))
    {
    case GroundItemPickUp::kRequest:
    {
        // The server names the item on the ground by its handle; one request until the
        // inventory's answer (12/10 or 12/27) clears its pending flag.
        bool bPending = Inventory::Get().IsRequestPending();
        rkState.SendRequest(BuildDept12Cmd9(pkItem->usHandle, bPending));
        Inventory::Get().SetRequestPending(bPending);
        break;
    }
    case GroundItemPickUp::kRiding:
        rkState.PrintSystemMessage(GetText2ByHash(kText2PickUpRiding));
        break;
    case GroundItemPickUp::kNoRoom:
        rkState.PrintSystemMessage(GetTextByHash(kTextPickUpNoRoom));
        break;
    }
}

void InstallGameWorldPicks()
{
    using namespace gamegrounditems;
    WorldPickHooks& kPick = GetWorldPickHooks();
    kPick.kCharacterOfNode = [](const NiAVObject* pkNode) { return CharMgr::Get().FindBySceneNode(pkNode); };
    kPick.kPlayer = []() -> Char* { return g_PKMAINCHAR; };
    kPick.kIsDeadMob = [](const Char* pkChar) {
        return pkChar != nullptr && pkChar->IsMob() && pkChar->GetActMode() == kActModeDead;
    };

    // The clicks and the cursor's object go through the world's classification (by the models'
    // collision volumes) in place of the state's own picks.
    GameSeams& kSeams = GetGameSeams();
    kSeams.kPickUnderCursor = &ClassifyClickUnderPointer;
    kSeams.kPickObjectUnderCursor = &ClassifyPickUnderPointer;

    // A clicked ground item; every other world object and operation goes on.
    auto kNext = kSeams.kOperation;
    kSeams.kOperation = [kNext](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation == GameOperation::kWorldObjectClicked && uiA == kWorldObjectGroundItem && pkState != nullptr)
        {
            ClickGroundItem(*pkState, static_cast<uint16_t>(uiB));
            return true;
        }
        if (kNext)
            return kNext(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}

void InstallGameCharacterShadows()
{
    using namespace gamegrounditems;
    ShadowHooks& kShadows = GetShadowHooks();
    kShadows.kPlayerPoint = [](NiPoint3& rkPoint) {
        if (g_PKMAINCHAR == nullptr)
            return false;
        rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
        return true;
    };
    kShadows.kCharacters = &ShadowCasters;
    kShadows.kHideMarkNode = &HideShadowCasterMarkNode;
}

void InstallGameGroundItems()
{
    using namespace gamegrounditems;

    GroundItemHooks& kItems = GroundItemMgr::GetHooks();
    kItems.kPlayerPoint = [](NiPoint3& rkPoint) {
        if (g_PKMAINCHAR == nullptr)
            return false;
        rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
        return true;
    };
    kItems.kViewRange = [] { return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetSightRange() : 0u; };

    GroundMarkHooks& kMarks = GetGroundMarkHooks();
    kMarks.kPlayerStandsStill = [] {
        return g_PKMAINCHAR != nullptr && !g_PKMAINCHAR->IsMoving() && g_PKMAINCHAR->GetMoveKind() != 1;
    };
    kMarks.kPlayerTarget = &PlayerTarget;

    InstallGameCharacterShadows();
    InstallGameWorldPicks();
    InstallGameWorldGroups();

    // Drops queued until their dropper was ready (7/10): the item goes on the ground and, while
    // the dropper still exists, the item's drop sound plays at it.
    DeferredEventHooks& rkDeferred = DeferredEventQueue::GetHooks();
    rkDeferred.kAddGroundItem = [](std::span<const uint8_t> kBytes) {
        GroundItemRecord kRecord;
        if (GroundItemRecord::Read(kBytes, kRecord))
            GroundItemMgr::Get().AddItemFromPacket(kRecord);
    };
    rkDeferred.kPlayDropSound = [](std::span<const uint8_t> kBytes, Char* pkDropper) {
        GroundItemRecord kRecord;
        if (pkDropper != nullptr && GroundItemRecord::Read(kBytes, kRecord))
            SoundManager::GetInstance().PlayItemDropSound(kRecord.usItemId, pkDropper->GetPosition());
    };
    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kGroundItems)
        {
            GroundItemMgr::Get().Update();
            return;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

void GameItems::SendDept4Cmd188(uint8_t ucAnswer)
{
    NetworkManager::Instance().Send(4, 188, &ucAnswer, 1);
    m_bItemBoxOpen = false;
}

void GameItems::PickUpNearbyItems(int32_t iMode)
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
        PickUpGroundItem(m_rkGame, pkItem);
        if (iMode == 0)
            return;
    }
}

void GameItems::AutoLootAround(const std::vector<const GroundItem*>& kItems)
{
    constexpr size_t kNoAutoPickFirst = 269;
    constexpr size_t kNoAutoPickCount = 6;
    const MainChar* pkMain = g_PKMAINCHAR;
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkMain == nullptr || pkMain->IsKilled() || !pkMain->IsWeaponEffectEnabled() || pkTable == nullptr)
        return;
    for (const GroundItem* pkItem : kItems)
    {
        if (pkItem == nullptr)
            continue;
        ByteReader kRow = pkTable->GetReaderById(pkItem->usItemId);
        kRow.Seek(kNoAutoPickFirst);
        uint8_t aucFlags[kNoAutoPickCount] = {};
        if (!kRow.Bytes(aucFlags, sizeof(aucFlags)))
            continue;
        if (std::find(std::begin(aucFlags), std::end(aucFlags), 1) != std::end(aucFlags))
            continue;
        const PartyInfo& kParty = PartyInfo::Get();
        if (kParty.GetMemberCount() == 0 || kParty.GetPartySetting() == 0)
            PickUpGroundItem(m_rkGame, pkItem);
        return;
    }
}

void GameItems::PickUpAllNearbyItems()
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
