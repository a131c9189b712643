// The frame's game logic of mouse, camera and cursor: camera zoom by keys and wheel, the camera
// drag of the right button (a drag that turned the camera is no click), clicks on characters and
// the cursor's shape for what lies under it.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/KeyBindingList.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameItems.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/windows/GameWindowOps.h"
#include "client/ui/window/PgCursor.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/hud/StatusbuffWin.h"
#include "client/ui/window/PgWinSizableFrame.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/input/NiInputKeyboard.h"
#include "engine/input/NiInputMouse.h"

namespace
{
// Engine key codes read here.
constexpr uint32_t kMouseKeyEscape = 1;
constexpr uint32_t kMouseKeyPageUp = 122;
constexpr uint32_t kMouseKeyPageDown = 127;
constexpr uint32_t kMouseKeyTab = 15;
constexpr uint32_t kMouseKeyUp = 121;
constexpr uint32_t kMouseKeyDown = 126;
constexpr int kKeyZoomStep = 70;
// Cursor kinds.
constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorAttack = 1;
constexpr int32_t kCursorPickUp = 2;
constexpr int32_t kCursorPickUpHeld = 3;
constexpr int32_t kCursorGroundSkill = 5;
// A resize band: a side, a corner.
constexpr int32_t kCursorResizeSide = 2;
constexpr int32_t kCursorResizeCorner = 3;
constexpr int32_t kCursorNoAction = 6;
constexpr int32_t kCursorNpc = 7;
constexpr int32_t kCursorNpcOther = 8;
constexpr int32_t kCursorHouseRepair = 11;
constexpr int32_t kCursorRepair = 12;
// Objects under the cursor.
constexpr int32_t kPickCharacter = 1;
constexpr int32_t kPickGroundItem = 3;
// The ground, among the kinds of the world's pick.
constexpr int32_t kHitGround = 2;
// Act mode of a character whose left click is the state's own.
constexpr uint8_t kActModeClickable = 5;

bool MouseKeyDown(uint32_t uiCode)
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    return pkKeyboard != nullptr && pkKeyboard->IsKeyDown(uiCode);
}

bool MouseHasWorld()
{
    return WorldMap::Get().IsInitialized();
}

void MouseZoom(int iDelta)
{
    if (MouseHasWorld())
        WorldMap::Get().ZoomCamera(iDelta);
}

int32_t MousePick(GameFrameWork* pkState, Char*& rpkChar, uint16_t& rusItem)
{
    rpkChar = nullptr;
    rusItem = 0;
    GameMouseState::Get().usPickedItemHandle = 0xFFFF;
    // A store sign under the pointer stands for its owner whatever the world's pick meets behind
    // it (the owner may stand behind a house): a click on it visits the store.
    if (const StoreSign* pkSign = OverheadText::Get().GetHoveredSign())
        if ((rpkChar = CharMgr::Get().FindByHandle(pkSign->m_usKey)) != nullptr)
            return kPickCharacter;
    const GameSeams& kSeams = GetGameSeams();
    return kSeams.kPickObjectUnderCursor ? kSeams.kPickObjectUnderCursor(pkState, rpkChar, rusItem) : 0;
}

// The character whose model the camera's ray through the pointer meets first (kind 1), from the
// world's character layer; nothing without a world.
int32_t PickCharacterUnderPointer(GameFrameWork*, Char*& rpkChar, uint16_t& rusItem)
{
    rpkChar = nullptr;
    rusItem = 0;
    if (!MouseHasWorld())
        return 0;
    WorldMap& kWorld = WorldMap::Get();
    NiCamera* pkCamera = kWorld.GetCamera();
    NiNode* pkLayer = kWorld.GetCharacterLayer();
    if (pkCamera == nullptr || pkLayer == nullptr)
        return 0;
    NiPoint3 kOrigin;
    NiPoint3 kDirection;
    const UiWindowManager& kUi = UiWindowManager::Get();
    if (!pkCamera->WindowPointToRay(kUi.GetPointerX(), kUi.GetPointerY(), kOrigin, kDirection))
        return 0;
    ScenePick kPick;
    kPick.Init();
    kPick.SetTarget(pkLayer);
    if (kPick.Pick(kOrigin, kDirection, false))
    {
        // Results are sorted nearest first; a hit belongs to the character whose root holds it.
        for (uint32_t i = 0; i < kPick.GetResultCount() && rpkChar == nullptr; ++i)
            for (const NiAVObject* pkNode = kPick.GetResultObject(i); pkNode != nullptr && rpkChar == nullptr;
                 pkNode = pkNode->GetParent())
                rpkChar = CharMgr::Get().FindBySceneNode(pkNode);
    }
    kPick.Release();
    return rpkChar != nullptr ? 1 : 0;
}

// The border bands of the chat window's panel or a buff window's resize box the pointer is on
// (0 none, 1 a side, 2 a corner); only shown frames count.
int32_t ResizeEdgesUnderPointer(const GameWindows& rkWindows)
{
    const UiWindowManager& kUi = UiWindowManager::Get();
    auto EdgesOf = [&kUi](const PgWin* pkOwner, const PgWinSizableFrame* pkFrame) {
        return pkOwner != nullptr && pkFrame != nullptr && kUi.IsOpen(pkOwner) && pkOwner->IsVisible() &&
                       pkFrame->IsVisible()
                   ? pkFrame->EdgesUnderPointer()
                   : 0;
    };
    if (const auto* pkChat = dynamic_cast<const ChatPanelWin*>(rkWindows.m_pkChatDisplayWin))
        if (const int32_t iEdges = EdgesOf(pkChat, pkChat->GetBackground()); iEdges != 0)
            return iEdges;
    for (const PgWin* pkWin : {rkWindows.m_pkStatusbuffWin, rkWindows.m_pkStatusbuffWin2})
        if (const auto* pkBuffs = dynamic_cast<const StatusbuffWin*>(pkWin))
            if (const int32_t iEdges = EdgesOf(pkBuffs, pkBuffs->GetResizeBox()); iEdges != 0)
                return iEdges;
    return 0;
}

void MousePutCursorAt(int32_t iX, int32_t iY)
{
    UiWindowManager::Get().SetPointer(iX, iY);
    MoveSoftwareCursor(iX, iY);
}
}  // namespace

void InstallGameCursorPick()
{
    GameSeams& kSeams = GetGameSeams();
    if (!kSeams.kPickObjectUnderCursor)
        kSeams.kPickObjectUnderCursor = &PickCharacterUnderPointer;
}

GameMouseState& GameMouseState::Get()
{
    static GameMouseState s_kState;
    return s_kState;
}

void GameAction::UpdateGameLogic(float)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    GameMouseState& rkMouse = GameMouseState::Get();
    auto* pkChat = dynamic_cast<ChatDisplayWin2*>(m_rkGame.GetWindows().m_pkChatDisplayWin);
    const bool bChatInput = pkChat != nullptr && pkChat->IsInputActive();
    // The recent whisper names offered in the chat input ("/w " and "/r ").
    m_rkGame.Chat().UpdateWhisperShortcut(nullptr);
    m_rkGame.Chat().UpdateReplyShortcut();

    // Repair-kit targeting: nothing else runs while a piece is chosen.
    if (rkMouse.iRepairMode == GameMouseState::kRepairChoosing)
    {
        SetCursorKind(kCursorRepair);
        if (MouseKeyDown(kMouseKeyEscape) && !bChatInput)
        {
            rkMouse.iRepairMode = GameMouseState::kRepairCancelled;
            return;
        }
        // A click on the ground (no window took it) is the repair window's: it ends the repair.
        UiButtonEvent& rkRepairClick = kUi.Pressed(UI_BUTTON_LEFT);
        GameHit kHit;
        if (rkRepairClick.IsSet() && PickUnderCursor(kHit) && kHit.iKind == kHitGround)
            if (ItemRepairWin* pkRepair = m_rkGame.Items().GetItemRepairWin())
            {
                rkRepairClick.Consume();
                pkRepair->Cancel();
            }
        // The press is the repair's to its release: the world's movement input takes none of it.
        if (kUi.Down(UI_BUTTON_LEFT).IsSet())
            m_bLeftUpSinceEntry = false;
        return;
    }

    // The key bindings post their framework messages to the state.
    m_rkGame.QuickSlots().EvaluateKeyBindings();

    // The zoom repeats every frame while its key is held.
    if (MouseKeyDown(kMouseKeyPageDown))
        MouseZoom(-kKeyZoomStep);
    else if (MouseKeyDown(kMouseKeyPageUp))
        MouseZoom(kKeyZoomStep);

    // A Tab is the chat input's only when it went down while the input line had the keyboard: the
    // Tab that gives the keyboard back from the whisper-name box (its end code, handled by the
    // windows before this logic) leaves the input line active by its release.
    if (const NiInputKeyboard* pkKeyboard = kUi.GetKeyboard())
    {
        uint32_t uiModifiers = 0;
        if (pkKeyboard->IsKeyJustPressed(kMouseKeyTab, uiModifiers))
            rkMouse.bTabDownInChatInput = bChatInput;
    }

    // The chat history: Up and Down walk the typed lines when released, unless the whisper
    // shortcut is choosing a name.
    if (bChatInput && m_rkGame.Chat().GetRecentWhisperNames().m_iShortcutState == 0)
        if (const NiInputKeyboard* pkKeyboard = kUi.GetKeyboard())
        {
            uint32_t uiModifiers = 0;
            const char* pcLine = nullptr;
            if (pkKeyboard->IsKeyJustReleased(kMouseKeyUp, uiModifiers))
                pcLine = m_rkGame.Chat().GetChatHistory().Previous();
            else if (pkKeyboard->IsKeyJustReleased(kMouseKeyDown, uiModifiers))
                pcLine = m_rkGame.Chat().GetChatHistory().Next();
            else if (pkKeyboard->IsKeyJustReleased(kMouseKeyTab, uiModifiers) && rkMouse.bTabDownInChatInput)
            {
                // The chat window's Tab key: on the whisper tab the keyboard goes to the name box,
                // its name selected, so the next name typed replaces it (Tab there comes back).
                rkMouse.bTabDownInChatInput = false;
                pkChat->FocusWhisperName();
            }
            if (pcLine != nullptr)
                pkChat->OpenInputWithText(pcLine);
        }

    Char* pkHovered = nullptr;
    uint16_t usItem = 0;
    const int32_t iObject = MousePick(&m_rkGame, pkHovered, usItem);
    const bool bInHouse = MouseHasWorld() && WorldMap::Get().miniHouseMode != 0;
    if (bInHouse && m_rkGame.MiniHouse().UpdateHouseEditMouse())
        return;

    UiButtonEvent& rkLeftPressed = kUi.Pressed(UI_BUTTON_LEFT);
    if (rkLeftPressed.IsSet() && iObject == kPickCharacter && pkHovered != nullptr &&
        pkHovered->GetActMode() == kActModeClickable)
    {
        OnCharacterClicked(pkHovered);
        rkLeftPressed.Consume();
        // The ground behind a store sign walks nowhere while the button stays down.
        SetClickConsumed();
        return;
    }

    // Both buttons held run forward as the forward key does; auto-run gives way to them.
    if (kUi.Down(UI_BUTTON_LEFT).IsSet() && kUi.Down(UI_BUTTON_RIGHT).IsSet() && CanMoveByKeys())
    {
        m_kPointerState.ucPressed = 1;
        m_kPointerState.aucDirections[GamePointerState::kForward] = 1;
        if (m_kPointerState.ucAutoRun != 0)
            SetAutoRun(false);
    }

    // The right button starts the camera drag: the cursor is hidden and kept in place.
    if (kUi.Pressed(UI_BUTTON_RIGHT).IsSet() && !rkMouse.bDragging)
    {
        rkMouse.bDragging = true;
        rkMouse.iSavedX = kUi.GetPointerX();
        rkMouse.iSavedY = kUi.GetPointerY();
        ShowMouseCursor(false);
        if (bInHouse)
            m_rkGame.MiniHouse().OnHouseDragStart();
    }
    if (rkMouse.bDragging)
    {
        const int32_t iDX = kUi.GetAxis(0);
        const int32_t iDY = kUi.GetAxis(1);
        if (MouseHasWorld())
            WorldMap::Get().SetCameraRotation(static_cast<float>(iDX), static_cast<float>(iDY));
        if (iDX != 0 || iDY != 0)
            rkMouse.bTurned = true;
        MousePutCursorAt(rkMouse.iSavedX, rkMouse.iSavedY);
        if (!kUi.Down(UI_BUTTON_RIGHT).IsSet())
        {
            rkMouse.bDragging = false;
            ShowMouseCursor(true);
            if (bInHouse)
                m_rkGame.MiniHouse().OnHouseDragEnd();
        }
    }

    const int32_t iWheel = kUi.GetAxis(2);
    if (iWheel != 0 && !kUi.IsPointerOverUi() && !rkMouse.bWheelLocked)
        MouseZoom(iWheel);

    // The cursor for what lies under it; while an area skill's point is chosen, the ground
    // under the cursor, where the skill-area mark follows it. The mark shows only then.
    rkMouse.usHoveredItem = 0;
    rkMouse.usHoveredItemHandle = 0xFFFF;
    // The character under the cursor this frame (its name plate needs no name option).
    CharMgr::Get().SetCursorChar(iObject == kPickCharacter ? pkHovered : nullptr);
    Char* pkTooltipMob = nullptr;
    if (GetActionMode() != 1 && MouseHasWorld())
        WorldMap::Get().SetMarkerVisible(false);
    // The left button held on the world (no window dragged or resized: none holds the mouse)
    // ends typing in the chat and closes the mini-house emotion window.
    if (GetActionMode() != 1 && kUi.Down(UI_BUTTON_LEFT).IsSet() && !kUi.IsPointerOverUi() &&
        !kUi.IsLeftHeldFromUi() && kUi.GetCapture() == nullptr)
    {
        if (pkChat != nullptr && pkChat->IsInputActive())
            pkChat->EndInput();
        if (IsGameWindowShown(m_rkGame.GetWindows().m_pkMHEmotionWin))
            CloseGameWindow(m_rkGame.GetWindows().m_pkMHEmotionWin);
    }
    if (GetActionMode() == 1)
    {
        SetCursorKind(kCursorGroundSkill);
        NiPoint3 kGround;
        if (MouseHasWorld() && PickGroundUnderCursor(kGround))
            WorldMap::Get().SetMarkerPosition(kGround);
    }
    else if (iObject == kPickCharacter && pkHovered != nullptr)
    {
        if (pkHovered->IsNpc())
        {
            SetCursorKind(pkHovered->IsNpcOfViewKind5() ? kCursorNpcOther : kCursorNpc);
            // The pointer's first rest on an NPC explains talking to one.
            m_rkGame.Hud().RaiseBeginnerTip(11);
        }
        else if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetRelationTo(pkHovered) == MainChar::RELATION_HOSTILE)
        {
            SetCursorKind(kCursorAttack);
            // A monster with a name shows what quests still need it.
            if (pkHovered->IsMob() && pkHovered->GetName() != nullptr && pkHovered->GetName()[0] != '\0')
                pkTooltipMob = pkHovered;
        }
        else if (g_PKMAINCHAR != nullptr && !g_PKMAINCHAR->CanInteractWith(pkHovered))
            SetCursorKind(kCursorNoAction);
        else
            SetCursorKind(kCursorNormal);
    }
    else if (iObject == kPickGroundItem)
    {
        SetCursorKind(kUi.Down(UI_BUTTON_LEFT).IsSet() ? kCursorPickUpHeld : kCursorPickUp);
        rkMouse.usHoveredItem = usItem;
        rkMouse.usHoveredItemHandle = rkMouse.usPickedItemHandle;
    }
    else if (WorldMap::Get().miniHouseMode != 0 &&
             WorldMap::Get().GetMiniHouse().GetHouseEditMode() == MiniHouseWorld::EDIT_REPAIR &&
             !(m_rkGame.GetWindows().m_pkMHItemInventoryWin != nullptr &&
               kUi.IsOpen(m_rkGame.GetWindows().m_pkMHItemInventoryWin) &&
               m_rkGame.GetWindows().m_pkMHItemInventoryWin->IsVisible()))
        SetCursorKind(kCursorHouseRepair);  // the house's repair mode keeps its cursor
    else if (const int32_t iEdges = ResizeEdgesUnderPointer(m_rkGame.GetWindows()); iEdges != 0)
        SetCursorKind(iEdges == 1 ? kCursorResizeSide : kCursorResizeCorner);
    else if (!kUi.IsPointerOverUi())
        SetCursorKind(kCursorNormal);
    UpdateCursorMobTooltip(pkTooltipMob);

    // A right click (a press and release that did not turn the camera) on a character.
    UiButtonEvent& rkRightReleased = kUi.Released(UI_BUTTON_RIGHT);
    if (rkRightReleased.IsSet() && !rkMouse.bTurned && iObject == kPickCharacter && pkHovered != nullptr)
    {
        OnCharacterRightClicked(pkHovered);
        rkRightReleased.Consume();
    }
    if (rkRightReleased.IsSet() || !rkMouse.bDragging)
        rkMouse.bTurned = false;
}
