/*
 * Connects ground items, ground marks, shadows and world picking to the game's characters by
 * filling their hook tables with callbacks. The callbacks read the main character or the character
 * list at the moment they are called, so nothing here keeps a character between frames, and those
 * that dereference g_PKMAINCHAR test it first. The zone-object removal and frame-step seams are
 * chained instead: the receiver found at installation is captured and called for what is not
 * handled here. The click classification stands apart from the hooks and turns the pointer
 * position into a ray and the world's answer into a GameHit.
 */
#include "client/states/game/GameGroundItems.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/CatalogueTables.h"
#include "client/data/PlayerCharData.h"
#include "client/states/game/GameCommandSeams.h"
#include "client/states/game/GameFrameWork.h"
#include "client/states/game/GameSeams.h"
#include "client/states/game/GameViewSeams.h"
#include "client/ui/UiWindowManager.h"
#include "client/world/CharacterShadows.h"
#include "client/world/GroundMarks.h"
#include "client/world/WorldMap.h"
#include "client/world/WorldPickHooks.h"
#include "client/world/ground/GroundItemMgr.h"
#include "engine/core/scene/NiCamera.h"
#include "engine/core/scene/NiNode.h"
#include "platform/os/ByteReader.h"

#include <functional>
#include <utility>
#include <vector>

namespace gamegrounditems
{
// The act mode of a dead character.
constexpr uint8_t kActModeDead = 3;

// The box value of a mob's or NPC's MobViewInfo row (row byte 166); 0 without row.
uint32_t MobViewBoxSize(const Char& kChar)
{
    // The mob row only supplies the id; the box value comes from the view table's row of that id.
    const CharMobRow* pkRow = kChar.GetMobRow();
    const MobViewInfoTable* pkTable = MobViewInfoTable::GetInstance();
    if (pkRow == nullptr || pkTable == nullptr)
        return 0;
    ByteReader kView = pkTable->GetReaderById(pkRow->usMobId);
    // The value fills bytes 166 to 169. A row too short for the seek or for the whole read gives
    // 0, not a partial number.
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
    Char* pkTarget = g_PKMAINCHAR->FindTarget();
    // A character whose removal is already requested counts as no target, so the mark lets go of
    // it before it disappears.
    if (pkTarget == nullptr || CharMgr::Get().IsRemovalRequested(pkTarget->GetHandle()))
        return false;
    // Starting from a fresh record keeps values of an earlier target out. A target that fits none
    // of the branches below, such as another player, keeps the default kind.
    rkTarget = SelectMarkTarget();
    if (pkTarget->IsNpc())
        rkTarget.eKind = SelectMarkTarget::KIND_NPC;
    else if (pkTarget->IsMob())
        rkTarget.eKind = SelectMarkTarget::KIND_MOB;
    else if (pkTarget == g_PKMAINCHAR)
        rkTarget.eKind = SelectMarkTarget::KIND_PLAYER;
    // Positive when the target is the higher one: target 25 against player 20 gives 5, against
    // player 30 gives -5. The cast keeps the subtraction signed.
    rkTarget.iLevelDifference = pkTarget->GetMobLevel() - static_cast<int32_t>(PlayerCharData::Get().GetLevel());
    rkTarget.bInParty = PartyInfo::Get().FindMember(MakePartyName(pkTarget->GetName())) != nullptr;
    NiNode* pkRoot = pkTarget->GetRoot();
    // The scene node's place is preferred because it is where the model is drawn; the character's
    // own position serves only while it has no root node.
    rkTarget.kPosition = pkRoot != nullptr ? pkRoot->GetTranslate() : pkTarget->GetPosition();
    if (rkTarget.eKind == SelectMarkTarget::KIND_NPC || rkTarget.eKind == SelectMarkTarget::KIND_MOB)
        rkTarget.uiBoxSize = MobViewBoxSize(*pkTarget);
    return true;
}
// The characters of the manager's list as the shadows see them. The spectral glow tests and the
// mark node belong to the characters' parts not built yet: the glow counts as off and wanted.
void ShadowCasters(std::vector<ShadowCaster>& rkOut)
{
    // The list is rebuilt on each call, so node pointers from an earlier call do not stay in it.
    rkOut.clear();
    for (Char* pkChar : CharMgr::Get().GetChars())
    {
        // The node is dereferenced below, so a character without one is left out.
        if (pkChar == nullptr || pkChar->GetRoot() == nullptr)
            continue;
        ShadowCaster kCaster;
        // The address tells living characters apart and is only an identity. It may come back for
        // another character once this one is destroyed, so it must not be kept as a lasting key.
        kCaster.uiId = reinterpret_cast<uintptr_t>(pkChar);
        kCaster.kLookAt = pkChar->GetLookAtCameraPoint();
        kCaster.pkNode = pkChar->GetRoot();
        kCaster.kNodePosition = pkChar->GetRoot()->GetTranslate();
        kCaster.bAttackable = !pkChar->IsNotAttackable();
        kCaster.bMobOrNpc = pkChar->IsMob() || pkChar->IsNpc();
        if (kCaster.bMobOrNpc)
            kCaster.uiBoxSize = MobViewBoxSize(*pkChar);
        rkOut.push_back(kCaster);
    }
}
}  // namespace gamegrounditems

// What a click under the pointer hits (the world's click classification): the kind, the
// character, the ground point, and the ground item's handle or the furniture id as the object.
bool ClassifyClickUnderPointer(GameFrameWork*, GameHit& rkHit)
{
    // Cleared before the first early return, so a false result from the checks below leaves an
    // empty hit and not the previous one.
    rkHit = GameHit();
    WorldMap& kWorld = WorldMap::Get();
    // The camera is asked for only once the world is initialized; before that the pointer hits
    // nothing.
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
    // A ground-item kind without an item is turned into nothing, so a caller that sees this kind
    // can rely on uiObject holding a handle.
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

// Must run after the receivers it chains to are in place: it captures whatever the removal and
// step seams hold at this moment, and a receiver assigned to them later would replace these
// instead of being called by them.
void InstallGameGroundItems()
{
    using namespace gamegrounditems;
    InstallGroundItemHooks();
    InstallGroundMarkHooks();

    GroundItemHooks& kItems = GroundItemMgr::GetHooks();
    // Returning false leaves rkPoint untouched, so the point may be used only after a true result.
    kItems.kPlayerPoint = [](NiPoint3& rkPoint) {
        if (g_PKMAINCHAR == nullptr)
            return false;
        rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
        return true;
    };
    // Without a main character the range is 0.
    kItems.kViewRange = [] { return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetSightRange() : 0u; };

    GroundMarkHooks& kMarks = GetGroundMarkHooks();
    kMarks.kPlayerStandsStill = [] {
        return g_PKMAINCHAR != nullptr && !g_PKMAINCHAR->IsMoving() && g_PKMAINCHAR->GetMoveKind() != 1;
    };
    kMarks.kPlayerTarget = &PlayerTarget;

    ShadowHooks& kShadows = GetShadowHooks();
    kShadows.kPlayerPoint = [](NiPoint3& rkPoint) {
        if (g_PKMAINCHAR == nullptr)
            return false;
        rkPoint = g_PKMAINCHAR->GetLookAtCameraPoint();
        return true;
    };
    kShadows.kCharacters = &ShadowCasters;

    WorldPickHooks& kPick = GetWorldPickHooks();
    kPick.kCharacterOfNode = [](const NiAVObject* pkNode) { return CharMgr::Get().FindBySceneNode(pkNode); };
    kPick.kPlayer = []() -> Char* { return g_PKMAINCHAR; };
    // Only mobs qualify: a dead player or NPC gives false, as does a null pointer.
    kPick.kIsDeadMob = [](const Char* pkChar) {
        return pkChar != nullptr && pkChar->IsMob() && pkChar->GetActMode() == kActModeDead;
    };

    // Drops from the view handlers' ground-item list.
    GetGameViewSeams().kAddGroundItem = [](std::span<const uint8_t> kBytes) {
        // A record that cannot be read from the bytes adds no item.
        GroundItemRecord kRecord;
        if (GroundItemRecord::Read(kBytes, kRecord))
            GroundItemMgr::Get().AddItemFromPacket(kRecord);
    };
    // A removed zone object: the ground item of that handle goes; furniture and queued drops are
    // the receiver's installed before.
    GameCommandSeams& kCommands = GetGameCommandSeams();
    // Moving empties the seam's claim on the old receiver, which is fine because the next
    // statement assigns the seam anew; the lambda keeps its own copy.
    std::function<void(GameFrameWork*, uint16_t, uint8_t)> kNextRemove = std::move(kCommands.kRemoveZoneObject);
    kCommands.kRemoveZoneObject = [kNextRemove](GameFrameWork* pkState, uint16_t usHandle, uint8_t ucKind) {
        // The handle is tried whatever ucKind says, and the earlier receiver is called in any
        // case, since the object may be its furniture or queued drop.
        GroundItemMgr::Get().RemoveByHandle(usHandle);
        if (kNextRemove)
            kNextRemove(pkState, usHandle, ucKind);
        else
            ReportSeam("Furniture and queued drops removed");
    };

    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // This step ends here and does not reach the earlier receiver; every other step is passed
        // on with its arguments unchanged, or reported by name when there is no receiver.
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
