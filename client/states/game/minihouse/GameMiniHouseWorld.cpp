#include "client/states/game/minihouse/GameMiniHouseWorld.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/map/MiniHouseMapOwner.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

namespace gameminihouseworld
{
GameFrameWork* s_pkState = nullptr;
// The piece last made from the house inventory (-1: none): the grab of "the piece just made".
int32_t s_iMadeHandle = -1;

MiniHouseWorld& House()
{
    return WorldMap::Get().GetMiniHouse();
}

bool CursorRay(NiPoint3& rkOrigin, NiPoint3& rkDirection)
{
    WorldMap& rkWorld = WorldMap::Get();
    NiCamera* pkCamera = rkWorld.IsInitialized() ? rkWorld.GetCamera() : nullptr;
    const UiWindowManager& kUi = UiWindowManager::Get();
    return pkCamera != nullptr && pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), rkOrigin, rkDirection);
}

// The piece under the cursor (null: none).
FurnitureObject* PieceUnderCursor()
{
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    if (!CursorRay(kOrigin, kDirection))
        return nullptr;
    return House().FindFurnitureByPickedNode(WorldMap::Get().PickFurniture(kOrigin, kDirection));
}

// The house's pick of this frame: the world's drag classification (a drop while a piece is moved,
// else a selection in normal mode, a grab in moving mode). It acts, so it runs on the frame of a
// press of the left button; in repair mode it runs every frame, since the piece under the pointer
// is hovered as the one a click would choose.
int32_t HousePick()
{
    const bool bClick = UiWindowManager::Get().Pressed(UI_BUTTON_LEFT).IsSet();
    if (!bClick && House().GetHouseEditMode() != MiniHouseWorld::EDIT_REPAIR)
        return WorldMap::PICK_NOTHING;
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    if (!CursorRay(kOrigin, kDirection))
        return WorldMap::PICK_NOTHING;
    NiPoint3 kPoint;
    float fDistance = 0.0f;
    return WorldMap::Get().ClassifyMiniHouseDrag(kOrigin, kDirection, kPoint, fDistance);
}

PgWin* RepairWindow()
{
    return s_pkState != nullptr ? s_pkState->GetWindows().m_pkMHItemInventoryWin : nullptr;
}

bool IsRepairWindowShown()
{
    const PgWin* pkWin = RepairWindow();
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

// A click of the world in the house's repair mode: on a piece (5) the hovered piece becomes the
// one to repair and the repair window opens with it; beside every piece (11) an open repair
// window closes as its cancel does. While the window is shown it keeps its piece. Outside repair
// mode the world gives these kinds to no click.
void OnHouseRepairClick(GameFrameWork* pkState, uintptr_t uiKind)
{
    MiniHouseWorld& rkHouse = House();
    if (WorldMap::Get().miniHouseMode == 0 || rkHouse.GetHouseEditMode() != MiniHouseWorld::EDIT_REPAIR)
        return;
    if (uiKind == WorldMap::PICK_HOUSE_NO_PIECE)
    {
        if (IsRepairWindowShown())
            pkState->MiniHouse().SetHouseEditUi(false, false);
        return;
    }
    const uint16_t usPiece = rkHouse.GetHoverHandle();
    if (usPiece == 0xFFFF || IsRepairWindowShown())
        return;
    GameMiniHouseState::Get().usRepairKitTarget = usPiece;
    pkState->MiniHouse().SetHouseEditUi(true, true);
}

// The player's own house: the house the information names him as its owner.
bool IsOwnHouse()
{
    const char* pcOwner = GameMiniHouseState::Get().kInfo.acOwner;
    return g_PKMAINCHAR != nullptr && pcOwner[0] != '\0' && std::strncmp(g_PKMAINCHAR->GetName(), pcOwner, 16) == 0;
}

void InstallWorldQuestions()
{
    MiniHouseWorldHooks& rkHooks = MiniHouseWorld::GetHooks();
    rkHooks.kPrintSystemMessage = [](const char* pcText) {
        if (s_pkState != nullptr)
            s_pkState->PrintSystemMessage(pcText);
    };
    rkHooks.kClearMainTarget = [] {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SelectTarget(nullptr);
    };
    rkHooks.kMainHasTarget = [] { return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetTarget() != nullptr; };
    rkHooks.kMainSeated = [] { return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetMotionMode() == 4; };
    rkHooks.kLeaveFurniture = [] {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->LeaveFurniture();
    };
    rkHooks.kPostGameEvent = [](int iEvent) { BroadcastRootEvent(iEvent, 0); };
    rkHooks.kSetCursorKind = [](int iKind) { SetCursorKind(iKind); };
    // The repair kit's lock of the inventory cells ends with the repair mode.
    rkHooks.kUnlockInventory = [] { GameMiniHouseState::Get().bInventoryLocked = false; };
    rkHooks.kClearExtraInventories = [] { Inventory::Get().ClearExtraInventories(); };
    rkHooks.kCharacterModel = [](uint16_t usHandle) -> NiNode* {
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        return pkChar != nullptr ? pkChar->GetRoot() : nullptr;
    };
}

void InstallFurniturePicks()
{
    // The furniture picks of the world look below the house root: the placed pieces and the
    // hovered one, which the hover moves below the highlight node.
    GetWorldPickHooks().kFurnitureRoot = [] { return House().GetHouseRoot(); };
    GetWorldPickHooks().kRepairWindowVisible = [] { return IsRepairWindowShown(); };
    // The piece the furniture menu is about stays selected while the menu is shown in a house
    // (the frame's highlight step forgets it otherwise): the click that ends the menu walks
    // nowhere.
    GetWorldPickHooks().kFurnitureSelected = [] {
        return WorldMap::Get().miniHouseMode != 0 && GameMiniHouseState::Get().usSelectedObject != 0xFFFF;
    };
    // The pieces cast shadows like the characters near the player: their roots, in the
    // furniture map's order (a piece being removed still stands until it has gone).
    GetShadowHooks().kFurnitureNodes = [](std::vector<NiAVObject*>& rkNodes) {
        for (const auto& kEntry : House().GetFurniture().GetObjects())
            if (kEntry.second != nullptr && kEntry.second->GetRootNode() != nullptr)
                rkNodes.push_back(kEntry.second->GetRootNode());
    };
}

// A map load enters and leaves the house and hands it the room shells.
class GameMiniHouseMapOwner final : public MiniHouseMapOwner
{
public:
    void EnterMiniHouse(uint8_t) override { House().EnterMiniHouse(IsOwnHouse()); }
    // Leaving the house lifts the dimming of the quick slots (the furniture lock of the bars),
    // also when the main character was no longer seated.
    void LeaveMiniHouse() override
    {
        House().LeaveMiniHouse();
        LiftFurnitureLock();
    }
    // Each ground object of a house map carries its room shell (all parts in their first variant).
    void RegisterMiniHouseObject(NiNode* pkObject) override
    {
        House().LoadRoomShell(pkObject, 0, 0, 0, WorldMap::Get().GetCollisionTree());
    }
};

void InstallMapReceivers()
{
    SetMiniHouseMapOwner(&GetGameMiniHouseMapOwner());
}
}  // namespace gameminihouseworld

MiniHouseMapOwner& GetGameMiniHouseMapOwner()
{
    static gameminihouseworld::GameMiniHouseMapOwner s_kOwner;
    return s_kOwner;
}

void InstallGameMiniHouseWorld()
{
    using namespace gameminihouseworld;
    // The state is known again from its first step or click.
    s_pkState = nullptr;
    InstallWorldQuestions();
    InstallFurniturePicks();
    InstallMapReceivers();

    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        s_pkState = pkState;
        if (eStep == GameStep::kReleaseFurnitureObjects)
        {
            House().ReleaseFurnitureObjects();
            s_pkState = nullptr;
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };

    // The world's house clicks in repair mode (kinds 5 and 11).
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr && eOperation == GameOperation::kWorldObjectClicked &&
            (uiA == WorldMap::PICK_HOUSE_PIECE || uiA == WorldMap::PICK_HOUSE_NO_PIECE))
        {
            s_pkState = pkState;
            OnHouseRepairClick(pkState, uiA);
            return true;
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}

int32_t PickHouseUnderPointer()
{
    return gameminihouseworld::HousePick();
}

bool FindHouseSurfaceUnderPointer(float (&rafPoint)[3], const char*& rpcSurface)
{
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    NiPoint3 kPoint;
    if (!gameminihouseworld::CursorRay(kOrigin, kDirection) || !WorldMap::Get().PickGround(kOrigin, kDirection, kPoint, nullptr))
        return false;
    rafPoint[0] = kPoint.x;
    rafPoint[1] = kPoint.y;
    rafPoint[2] = kPoint.z;
    rpcSurface = gameminihouseworld::House().GetSurfaceName().c_str();
    return true;
}

uint16_t FindHouseFurnitureUnderPointer()
{
    const FurnitureObject* pkPiece = gameminihouseworld::PieceUnderCursor();
    return pkPiece != nullptr ? static_cast<uint16_t>(pkPiece->GetHandle()) : uint16_t{0xFFFF};
}

// The edit mouse checks the grab itself; the world's surface rule then decides the move.
bool GetHouseGrab(HouseGrab& rkGrab)
{
    MiniHouseWorld& rkHouse = gameminihouseworld::House();
    const NiAVObject* pkMoved = rkHouse.GetMovedNode();
    const FurnitureObject* pkPiece = rkHouse.GetFurniture().Find(rkHouse.GetGrabbedHandle());
    if (pkMoved == nullptr || pkPiece == nullptr)
        return false;
    rkGrab.iMode = rkHouse.GetHouseEditMode();
    rkGrab.usHandle = static_cast<uint16_t>(pkPiece->GetHandle());
    rkGrab.afPosition[0] = pkMoved->GetTranslate().x;
    rkGrab.afPosition[1] = pkMoved->GetTranslate().y;
    rkGrab.afPosition[2] = pkMoved->GetTranslate().z;
    const std::string& kSurface = rkHouse.GetSurfaceName();
    rkGrab.iHouseValue = static_cast<int32_t>(kSurface.size());
    const char* const apcParts[3] = {"Floor", "Wall", "Roof"};
    const uint8_t aucFlags[3] = {pkPiece->GetFloorFlag(), pkPiece->GetWallFlag(), pkPiece->GetRoofFlag()};
    for (int i = 0; i < 3; ++i)
    {
        const bool bThisPart = kSurface.compare(0, std::strlen(apcParts[i]), apcParts[i]) == 0;
        rkGrab.apcSurfaces[i] = bThisPart ? kSurface.c_str() : apcParts[i];
        rkGrab.aucPlacementFlags[i] = aucFlags[i];
    }
    return true;
}

// The piece is then grabbed as a new placement: its first drop asks for the placement (35/34) of
// that location, and the server's list of placed pieces (35/36) brings it back under the handle
// the server gives it.
int32_t AddHouseFurnitureAt(uint32_t uiItemId, float fX, float fY, float fZ)
{
    using namespace gameminihouseworld;
    const uint16_t usHandle = GameMiniHouseState::Get().usSelectedItemSlot;
    const int32_t iMade = House().AddFurniture(usHandle, static_cast<uint16_t>(uiItemId), NiPoint3(fX, fY, fZ), 0.0f, 1);
    s_iMadeHandle = iMade == 1 ? usHandle : -1;
    return iMade;
}

void RemoveHouseCharacter(uint16_t usHandle)
{
    if (WorldMap::Get().miniHouseMode == 0)
        return;
    MiniHouseWorld& rkHouse = gameminihouseworld::House();
    if (FurnitureObject* pkSeat = rkHouse.GetFurniture().FindBySeatedChar(usHandle))
        pkSeat->RemoveSeatOf(usHandle);
    rkHouse.RemoveHouseChar(usHandle);
}

void RemoveHouseFurniture(uint16_t usHandle)
{
    GameMiniHouseState::Get().RemoveFurniture(usHandle);
    gameminihouseworld::House().RemoveFurniture(usHandle, true);
}

bool AddHouseFurnitureObject(const FurniturePlacement& kPlacement)
{
    MiniHouseWorld& rkHouse = gameminihouseworld::House();
    const NiPoint3 kAt(static_cast<float>(kPlacement.iX), static_cast<float>(kPlacement.iY), static_cast<float>(kPlacement.iZ));
    if (rkHouse.AddFurniture(kPlacement.usHandle, kPlacement.usItemId, kAt, kPlacement.fRotation, kPlacement.ucFlagValue) != 1)
        return false;
    if (FurnitureObject* pkPiece = rkHouse.GetFurniture().Find(kPlacement.usHandle))
    {
        pkPiece->SetOwnerName(GameMiniHouseState::Get().FurnitureOwner(kPlacement));
        pkPiece->SetLabel(kPlacement.acLabel);
    }
    return true;
}

void PlaceHouseFurnitureObject(const FurniturePlacement& kPlacement, bool bRotate)
{
    const NiPoint3 kAt(static_cast<float>(kPlacement.iX), static_cast<float>(kPlacement.iY), static_cast<float>(kPlacement.iZ));
    gameminihouseworld::House().MoveFurniture(kPlacement.usHandle, kAt, bRotate ? kPlacement.fRotation : 0.0f);
    GameMiniHouseState::Get().bPlacing = false;
}

void ReleaseHouseGrabbedFurniture()
{
    gameminihouseworld::House().ReleaseGrabbedFurniture();
    GameMiniHouseState::Get().bPlacing = false;
}

bool GrabHouseFurniture(uint16_t usHandle, int32_t iMode)
{
    using namespace gameminihouseworld;
    const bool bNew = usHandle == 0xFFFF;
    const int32_t iHandle = bNew ? s_iMadeHandle : usHandle;
    FurnitureObject* pkPiece = iHandle >= 0 ? House().GetFurniture().Find(iHandle) : nullptr;
    if (pkPiece == nullptr)
        return false;
    House().GrabFurniture(pkPiece->GetRootNode(), iMode, bNew);
    return true;
}

void SetHouseGrabbedPosition(const float (&afPoint)[3])
{
    MiniHouseWorld& rkHouse = gameminihouseworld::House();
    rkHouse.FollowSurface(NiPoint3(afPoint[0], afPoint[1], afPoint[2]), rkHouse.GetSurfaceName().c_str());
}
