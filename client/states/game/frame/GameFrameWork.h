#pragma once
// GameFrameWork: the game state while the player's character is in a zone (framework 6). The
// loading state switches into it once a zone is loaded. Entering takes the zone and world-manager
// sessions from the network manager, builds the key bindings and the game windows, loads the
// world, places the main character and starts the listener managers; leaving releases all of it
// in the reverse direction. Each frame it polls both sessions (up to 100 messages each), offers
// every message to the packet-listener tree and then dispatches it by department and command
// (GameDispatchTable) to the owner of its concern, runs the frame's steps, flushes both sessions
// and reacts to a lost connection with one message box.
//
// Each concern (chat, items, battle, quests, ...) has its owner object, made with the state and
// reached through its accessor; the window factories find the owners that implement window owner
// interfaces among the state's owner parts (GetOwnerParts).
//
// Created once at start-up by the framework registration and destroyed at shut-down; windows and
// sessions live from an entry to the next leave. System messages go to the system-message window
// and are appended to "Log\MsgLog.txt" under the program folder. Main thread only.
#include "client/app/application/LoadingImageCache.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/framework/PgOwnerParts.h"
#include "client/app/helpers/IntervalTimer.h"
#include "client/data/records/CommunityLists.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/action/ActionWin.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class GameChat;
class GameQuickSlots;
class GameMiniHouse;
class GameItems;
class GameTrade;
class GameAction;
class GameBattle;
class GameView;
class GameQuests;
class QuestWindowOwner;
class SkillWindowOwner;
class GameNpc;
class NpcDialogOwner;
class NpcShopOwner;
class GameSocial;
class GameEvents;
class GameInterface;
class GameHud;
class GameCharacterRecords;
class GameMaps;
class GameCharacterWindows;
class GameCrafting;
class ActionShortcut;
class SlideBarWin;
class SlideListWin;
class AnnounceWin;
class BlindOverlay;
class Char;
class ChatDisplayWin;
class ChatDisplayWin2;
class KeyBindingList;
class NiInputKeyboard;
class NiNode;
class NiPoint3;
class PgNetSession;
struct GameHit;
struct GameOptions;
struct GameRequest;
struct RequestTimers;
struct GameRoute;
struct ScriptCommandRecord;
struct ArrestRecord;
struct UiSendRequest;

// Two names (own, other), as friend requests carry them.
struct CharNameKeyPair
{
    CharNameKey kFirst;
    CharNameKey kSecond;
    void Clear();
};

class GameFrameWork final : public PgFrameWork,
                            public ItemRepairOwner,
                            public StorageWinOwner,
                            public InventoryActionOwner,
                            public PgOwnerParts
{
    NI_DECLARE_TYPE_RECORD(GameFrameWork, PgFrameWork)
public:
    static constexpr uint32_t kLogLineBytes = 512;
    static constexpr uint32_t kFormatBytes = 256;
    static constexpr uint32_t kDisplayModeCount = 14;
    static constexpr uint32_t kDrawSwitchCount = 7;
    static constexpr float kThrottleSeconds = 1.0f;
    static constexpr float kChangedSettingsPeriod = 5.0f;
    // Framework messages this state posts to itself.
    static constexpr uintptr_t kMsgEnterSteps = 9;
    static constexpr uintptr_t kMsgLostConnection = 26;
    static constexpr uintptr_t kMsgLeaveAfterFailure = 239;
    static constexpr uintptr_t kMsgExitToCharacterSelect = 23;
    // Message 23's first argument for a leave without the exit steps; the exit kind of the
    // character selection.
    static constexpr uintptr_t kLeaveAtOnce = 1;
    static constexpr uint32_t kExitToSelectionKind = 1;
    // The answer "stay" of this state's own questions: nothing to do.
    static constexpr uintptr_t kMsgStay = 0;
    // The question Escape asks when nothing else is open and no system menu exists.
    static constexpr const char* kLeaveQuestion = "Leave the game and return to the character selection?";
    static constexpr uintptr_t kMsgOpenStoreQuestion = 152;
    // The skill request is cancelled when no answer came this long after the last idle frame.
    static constexpr uint32_t kSkillRequestTimeoutMs = 6000;
    // Texts of this state's exits, auto-run and the action state machine.
    static constexpr uint32_t kText2DiceGameJoined = 0x2D9F6D95;
    static constexpr uint32_t kText2AutoRunOn = 0x3F527D9C;
    static constexpr uint32_t kText2AutoRunOff = 0x5A8C7D85;
    static constexpr uint32_t kTextNoFreePlace = 0x2D517FA1;
    static constexpr uint32_t kText2NoWeapon = 0x43B5B3C5;
    static constexpr uint32_t kText2ItemNotUsable = 0x0F3D5672;
    // Texts of the lost-connection box and of a refused main character.
    static constexpr uint32_t kTextDisconnectNotice = 0x16526A50;
    static constexpr uint32_t kTextZoneLost = 0xCBCED23A;
    static constexpr uint32_t kTextWorldLost = 0xCFCE1341;
    static constexpr uint32_t kText2CannotPlace = 0x7E8C8092;

    struct DisplayMode
    {
        uint32_t uiWidth;
        uint32_t uiHeight;
        uint8_t ucAvailable;
    };
    struct ThrottleEntry
    {
        float fTime;
        uint16_t usKey;
        uint16_t usOpcode;
    };

    GameFrameWork();
    // Releases what the state still holds (both sessions, the quest effect scenes).
    ~GameFrameWork() override;
    // Whether the pointer is an in-game state not destroyed yet: receivers that remember "the
    // state whose windows were made" check it before use (a state may be destroyed without leaving
    // through the window clean-up).
    static bool IsLive(const GameFrameWork* pkState);

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    // Offers the message to the listener tree, then to the dispatcher's entry for the pair. The
    // length when a handler or an inline action took it; otherwise the length when a listener
    // took it, else 0 ((3, 21) answers the listeners' result).
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    // The in-game framework messages (ids 9 to 242): each id runs its operation; the ids bound to
    // keys that a text box needs do nothing while an edit box has the keyboard focus.
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // ---- The owners of the concerns (made with the state, destroyed with it) -------------------------
    GameChat& Chat() { return *m_upChat; }
    const GameChat& Chat() const { return *m_upChat; }
    // What the chat windows' owner passes on to the core: the Escape, own name and party
    // invitation answers that other window owners share; the block list's toggle.
    void ClearEscapeUnhandled() override;
    const char* GetOwnCharacterName() const;
    void SendPartyInvite(const char* pcName);
    void ToggleBlockListWin();

    GameQuickSlots& QuickSlots() { return *m_upQuickSlots; }
    const GameQuickSlots& QuickSlots() const { return *m_upQuickSlots; }
    // The state's key bindings, evaluated once per frame by the game logic.
    KeyBindingList* GetKeyBindings();

    GameMiniHouse& MiniHouse() { return *m_upMiniHouse; }
    const GameMiniHouse& MiniHouse() const { return *m_upMiniHouse; }

    GameItems& Items() { return *m_upItems; }
    const GameItems& Items() const { return *m_upItems; }

    GameTrade& Trade() { return *m_upTrade; }
    const GameTrade& Trade() const { return *m_upTrade; }

    GameAction& Action() { return *m_upAction; }
    const GameAction& Action() const { return *m_upAction; }
    // The menu subject the character menu fills.
    char* GetMenuSubjectBuffer() { return m_acMenuSubject; }

    GameBattle& Battle() { return *m_upBattle; }
    const GameBattle& Battle() const { return *m_upBattle; }

    GameView& View() { return *m_upView; }
    const GameView& View() const { return *m_upView; }

    GameQuests& Quests() { return *m_upQuests; }
    const GameQuests& Quests() const { return *m_upQuests; }

    GameNpc& Npc() { return *m_upNpc; }
    const GameNpc& Npc() const { return *m_upNpc; }

    GameSocial& Social() { return *m_upSocial; }
    const GameSocial& Social() const { return *m_upSocial; }

    GameEvents& Events() { return *m_upEvents; }
    const GameEvents& Events() const { return *m_upEvents; }
    // The timer of the OX answer's display (restarted by the OX event, run by the frame).
    IntervalTimer& GetOxTimer() { return m_kUpdateTimerA; }

    GameInterface& Interface() { return *m_upInterface; }
    const GameInterface& Interface() const { return *m_upInterface; }
    // The interface carries out the leave countdown's exit (LeaveNow).
    friend class GameInterface;

    GameHud& Hud() { return *m_upHud; }
    const GameHud& Hud() const { return *m_upHud; }
    GameMaps& Maps() { return *m_upMaps; }
    const GameMaps& Maps() const { return *m_upMaps; }
    GameCharacterWindows& CharacterWindows() { return *m_upCharacterWindows; }
    const GameCharacterWindows& CharacterWindows() const { return *m_upCharacterWindows; }
    // The owners the game windows ask for their owner interfaces (each owner of a window interface).
    std::span<PgOwnerPart* const> GetOwnerParts() override;

    GameCharacterRecords& CharacterRecords() { return *m_upCharacterRecords; }
    const GameCharacterRecords& CharacterRecords() const { return *m_upCharacterRecords; }

    GameCrafting& Crafting() { return *m_upCrafting; }
    const GameCrafting& Crafting() const { return *m_upCrafting; }

    // ---- Entering and leaving the world, Escape, display sizes (GameFrameWork_enter.cpp) -------------
    // The main character takes the zone entry record and the account data (handle, name, points,
    // model, place on free ground), joins the world's scene, wears the equipped items, stands at
    // act mode 1 and idle; the party record is cleared; a first-level character gets the help
    // window. False without a main character, or when the record is refused.
    bool PlaceMainCharacter();
    static constexpr size_t kZoneEntryPositionOffset = 230;
    // Message 9: the game-entered flag set once; the world session told (22, 27), the mini map set
    // up, the entry request (6, 3) with "&adminlevel", the pointer state reset, windows closed and
    // the class aura attached once per character.
    void OnGameEntered();
    // The mini map set up for the current map: the scale, bounds and zoom flag of its view row,
    // then the world's mini map picture.
    void SetUpMiniMapForMap();
    // (6, 3), then (35, 10) on a map that is not an ordinary one.
    void SendDept6Cmd3();
    // Message 27: the first Escape layer that applies (repair-kit targeting, a skill request,
    // a ground-skill choice, furniture, the house edit interface, the last close-on-Escape window,
    // the target, the system window).
    void OnEscape();
    // Whether the keyboard holds the Escape key down now (false without a keyboard).
    static bool IsEscapeKeyHeld();
    // Messages 23, 22 and 24: refused while the player has joined the dice game; otherwise the
    // halt steps, the exit window with its kind, (4, 113); the server-list and login exits also
    // send the settings and store the option record.
    void ExitToCharacterSelect();
    void ExitToServerSelect();
    void ExitToLogin();
    // The exit window told the exit kind (0 server list, 1 character selection, 2 login) and the
    // owner of the key bindings, then opened; false (nothing done) when there is no exit window.
    bool OpenExitWindow(uint32_t uiKind);
    // Message 25: the settings sent, skill lists and abnormal states emptied, every session closed
    // and the program asked to quit.
    void QuitGame();
    // Message 239: (6, 28), flushed, the leaving flag; (3, 31) with a zero byte on the world session.
    void SendReturnToServerList();
    // From a message handler: the world left toward character selection.
    void ReturnToCharacterSelect();
    // Zone link: the windows of the old map reset (mini-map queue, pending class, rankings, the
    // dice game, mini-house and guild-tournament windows).
    void ResetWindowsOnZoneLink();
    // From an NPC script: (3, 50) and the hair shop; without a zone session a text and nothing else.
    void GoToHairShop();
    // Message 136: the sizes the adapter offers (each once, 800x600 never), in windowed mode only
    // those that fit the desktop, in a popup menu.
    void ShowDisplayModeMenu();
    // The popup of the offered display-mode indexes: one "width x height" entry per size, posting
    // the framework message 137 + its index, then the cancel entry, opened at the mouse.
    void ShowDisplaySizeMenu(const std::vector<uint32_t>& kOffered);
    // The display-mode indexes the menu offers for the adapter's modes and the desktop size.
    std::vector<uint32_t> ListDisplayModes(const std::vector<std::pair<uint32_t, uint32_t>>& kAdapterModes,
                                           bool bWindowed, uint32_t uiDesktopWidth, uint32_t uiDesktopHeight);
    // Messages 137-150: the option record's size, the changed flag, the option panel, the layout.
    void SetDisplaySize(uint32_t uiWidth, uint32_t uiHeight);
    // The same without the re-layout (the state's update).
    void StoreDisplaySize(uint32_t uiWidth, uint32_t uiHeight);
    // Set when the display size changed (the update re-lays out the windows).
    static bool& DisplayChanged();
    // The process-wide game-entered flag (set by the first message 9 of the run).
    static uint8_t& GameEnteredFlag();
    bool IsAdmin() const { return m_bAdmin; }
    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin; }
    bool IsLeaving() const { return m_bLeaving; }
    bool IsAuraAttached() const { return m_bAuraAttached; }

    // ---- Events of windows, popup menus and NPC scripts (GameEvent.cpp) ----------------------------
    // The event types the state acts on (GameEventType): window operations, requests, texts, the
    // popup-menu commands (14) and NPC-script lines (36); every other type does nothing.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // A popup-menu command for the named character (null: no subject; commands that need one
    // skip their request).
    void OnPopupCommand(uint32_t uiCommand, const char* pcName);
    // One NPC-script line: its keyword's command with the argument (unknown keywords ignored).
    void OnScriptCommand(const ScriptCommandRecord& kRecord);
    // The record's request on the zone session (refused with a text on any map but an ordinary
    // one) or on the world session; false when nothing was sent.
    // A department above 63 or a command above 1023 fits no opcode and is not sent.
    bool SendScriptRequest(const UiSendRequest& kRecord);
    bool SendScriptRequestToWorld(const UiSendRequest& kRecord);
    // The name the character menu was last opened for (the user data of its entries).
    const char* GetMenuSubjectName() const { return m_acMenuSubject; }

    // ---- Handlers of the dispatch table (each answers the payload's length) -----------------------
    // (4, 79) and (6, 9): the map-change record; the link state runs above this one.
    int On_NC_ZONE_LINKTO_CMD(ByteReader& rkPayload);
    // (3, 20): the avatar list; the game is left for character selection.
    int On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload);
    // (3, 23): the item mall's browser closed; code 1667 sets the disconnect notice.
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);
    // (4, 80) and (6, 10): the 30-byte link record; the link state moves the game to that server.
    int On_NC_ZONE_SERVERLINK_CMD(ByteReader& rkPayload);

    // ---- Steps of entering and leaving -------------------------------------------------------------
    // Holds the network manager's current zone session and its world-manager session (one
    // reference each, replacing earlier ones) and lets the zone session dispatch again; false when
    // either is missing.
    bool TakeSessions();
    // The character's map: reloaded quickly when the world holds it already, else loaded with the
    // map table's values; false when the map has no view row.
    bool LoadWorld();
    // Message 26 (the lost-connection box's button): every session closed, the program asked to
    // quit, nothing saved.
    void QuitAtOnce();
    // Disconnects and releases the zone session, and the world session unless it is kept.
    void ReleaseSessions();
    // Learned and passive skills, characters and the action mode emptied for the next map.
    void LeaveWorld();

    // ---- Requests ----------------------------------------------------------------------------------
    // Sends a built request on its session (nothing for a refused one or a missing session);
    // true when the session handed it on.
    bool SendRequest(const std::optional<GameRequest>& kRequest);
    // The timers and flags of the request builders (process-wide).
    static RequestTimers& GetRequestTimers();

    // ---- Options, link records and the name request ---------------------------------------------
    // The options record r copied over GameOptions (r may be GameOptions itself) and applied: the
    // gamma ramp, the world's ground view distance unless the map fixes its own, the camera's
    // object detail scale, the characters' shadow mode and the outline switch (GameOptions.cpp).
    static void ApplyGameOptions(const GameOptions& kRecord);
    // The last zone-link record and whether it is valid.
    const uint8_t* GetLinkRecord() const { return m_aucLinkRecord; }
    bool IsLinkRecordValid() const { return m_bLinkRecordValid; }
    const uint8_t* GetServerLinkRecord() const { return m_aucServerLinkRecord; }
    // (29, 172): a name of at most 16 characters (a longer one prints a refusal, a forbidden one
    // sends nothing) and a byte; 17 bytes, the name zero-filled. True: sent.
    bool SendDept29Cmd172(const char* pcName, uint8_t ucValue);

    // ---- Handler helpers ---------------------------------------------------------------------------
    // The process-wide refusal flag (set while the player refuses other characters).
    static uint8_t& RefusalFlag();
    // False when a request with the same key and opcode was accepted less than 1 s before fTime;
    // otherwise records it and answers true.
    bool CheckRequestThrottle(float fTime, uint16_t usKey, const uint16_t* pusOpcode);

    // ---- System messages and chat lines -------------------------------------------------------------
    // The text, as it stands (a '%' is not interpreted), appended to the chat log as one CRLF line
    // (cut to 510 bytes) and shown in the system-message window.
    void PrintSystemMessage(const char* pcText) override;
    // printf-style into 256 bytes (a longer result is cut, never overflows), then PrintSystemMessage.
    void PrintSystemMessageF(const char* pcFormat, ...) __attribute__((format(printf, 2, 3)));

    // ---- Drawing -----------------------------------------------------------------------------------
    // One loading frame: the map's loading image and the progress strip (0-100), drawn at once.
    void DrawLoadingScreen(int32_t iProgress);
    // The loading image, read once while the world is entered (released at the entry's end).
    LoadingImageCache m_kLoadingImage;

    // ---- State read by other parts ------------------------------------------------------------------
    // The time of the frame being run.
    void SetFrameTime(float fTime) { m_fFrameTime = fTime; }
    float GetFrameTimeNow() const { return m_fFrameTime; }
    PgNetSession* GetZoneSession() const { return m_spZoneSession.get(); }
    PgNetSession* GetWorldSession() const { return m_spWorldSession.get(); }
    bool IsKeepWorldSession() const { return m_bKeepWorldSession; }
    void SetKeepWorldSession(bool bKeep) { m_bKeepWorldSession = bKeep; }
    bool IsEscapeEnabled() const { return m_bEscapeEnabled; }
    void SetEscapeEnabled(bool bEnabled) { m_bEscapeEnabled = bEnabled; }
    int32_t GetActionMode() const { return m_iActionMode; }
    void SetActionMode(int32_t iMode) { m_iActionMode = iMode; }
    int32_t GetSkillRequestState() const { return m_iActionMode; }
    uint8_t GetExtraMenuFlag() const { return m_ucExtraMenu; }
    // The screen overlay made on entering (null before the first entry).
    BlindOverlay* GetScreenOverlay() const { return m_spScreenOverlay.get(); }
    uint8_t GetDrawSwitch(uint32_t uiIndex) const { return uiIndex < kDrawSwitchCount ? m_abDrawSwitches[uiIndex] : 0; }
    void SetDrawSwitch(uint32_t uiIndex, uint8_t ucValue);
    const DisplayMode& GetDisplayMode(uint32_t uiIndex) const { return m_akDisplayModes[uiIndex % kDisplayModeCount]; }
    const std::vector<ThrottleEntry>& GetRequestThrottle() const { return m_kRequestThrottle; }
    // The lost-connection boxes shown since the state was made.
    int32_t GetDisconnectBoxCount() const { return m_iDisconnectBoxes; }

    // ---- The game window set (created on entering, destroyed on leaving) ---------------------------
    GameWindows& GetWindows() { return m_kWindows; }
    const GameWindows& GetWindows() const { return m_kWindows; }
    // Makes every game window in its fixed order through the window registry (a class not
    // registered or a failed build leaves its member null), with the loading progress at 12, 30,
    // 37 and 48 percent, the remembered positions restored and the NPC service list rebuilt.
    // Never fails.
    bool CreateGameWindows();
    // Destroys the window set (positions of the listed windows remembered first); a second call
    // destroys nothing.
    void ClearGameWindows();
    // Entry step: the window layout stored on the server when it was received, its default-layout
    // switch is off and its screen width or height matches the options; otherwise the defaults.
    void PlaceWindowsOnEntry();
    // The window of a layout index 0..23 (null for another index or a missing window).
    PgWin* GetLayoutWindow(int32_t iIndex) const;
    // Positions from the stored window layout record (226 bytes).
    void RestoreWindowLayout();
    void PlaceWindowsAtDefaults();
    // Positions from the remembered list (heads-up windows at their defaults after a display-mode
    // change once the first entry is done).
    void RestoreWindowPositions();
    void SaveAllWindowPositions();
    // Empties and refills the Escape set: bListenerPart false the state's own windows, true those
    // after the listener tree's first update.
    void RebuildCloseOnEscapeWins(bool bListenerPart);
    // The Escape set's closing step: finds the last open window (in the window manager's order)
    // of the Escape set and, while Escape is enabled, closes it in its own way (the NPC services
    // with their ends, a social tab with its place carried back). True when such a window was
    // open (whether or not it could be closed); false leaves Escape to its later steps.
    bool CloseLastEscapeWindow();

    // ---- Window toggles and NPC service windows -------------------------------------------------------
    // Whether an edit box holds the keyboard focus (key messages are ignored then).
    static bool IsEditFocused();
    void ToggleChargedItemWin();
    void ToggleActionWin();
    void ToggleItemMallMenuWin();
    void ToggleSystemWin();
    void ToggleHelpWin(int32_t iPage);
    void ToggleShopWin();
    void ToggleCharInfoWin();
    void ToggleInventory();
    void ToggleInventoryWin() override;
    void CloseInventoryWin();
    void OpenMakeKarisWin(bool bOpen);
    void OpenKingdomQuestWin();

    void OpenHelpWin();
    void CloseWingStoneWin();
    void OpenWingStoneMapWin();
    void CloseWingStoneMapWin();
    void CloseShopWin();
    void OpenActionWin();
    void CloseActionWin();
    void OpenMysteryVaultWin();
    void CloseMysteryVaultWin();
    void OpenKeyRemappingWin();
    void CloseWeaponTitleWin();
    void OpenItemUpgradeWin();
    void CloseItemUpgradeWin(bool bSend);
    void OpenChatInputWithText(const char* pcText);
    void CloseStorageWin() override;

    // ---- Key bindings (GameKeyBindings.cpp) ------------------------------------------------------------
    // The default bindings set on the state's list (made once, this state its owner); always true.
    bool BuildKeyBindings();
    // The bindings tested against this frame's keyboard and mouse (posting their messages).
    void EvaluateKeyBindings();
    // The list released on leaving.
    void ReleaseKeyBindings();

    // ---- What the window owners share (their owners forward to these) -----------------------------
    void SendRequest(const WindowRequest& kRequest) override;
    void PlayUiSound(int32_t iIndex);
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar);
    void PlayItemSound(uint16_t usItemId) override;
    uint8_t GetOwnLevel() const;
    uint8_t GetMapType() const;
    int64_t GetCurrentTime() const;
    // A move to another zone server (4/80, 6/10): the dice game left and the old server's windows
    // reset before the link state runs (GameCommandSeams_install.cpp).
    void ResetWindowsOnServerLink();

    // ---- Owner of the item repair window and the durability watcher (GameItemRepair.cpp) ------------
    ItemRepairWin* GetItemRepairWin() override;
    bool HasRepairInventoryWin() const override;
    bool IsRepairInventoryShown() const override;
    void ReopenRepairInventory() override;
    void DimRepairCell(uint16_t usLocation, bool bDim) override;
    void EndRepairTargeting() override;

    // ---- Owner of the money dialogs and the storage windows (GameStorageWindows.cpp) -------------------
    void OpenCalculatorWin(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey,
                           uint32_t uiFlag) override;
    uint32_t GetCalculatorValue() const override;
    bool IsShiftHeld() const override;
    // ---- Owner of the inventory's item actions (GameStorageWindows.cpp) ---------------------------------
    bool HasCalculatorWin() const override;
    uint32_t GetCalculatorFlag() const override;
    void CloseAcademyStorageWin() override;
    bool IsInventoryWinShown() const override;
    void SetInventoryMode(int32_t iMode) override;
    bool IsGuildMaster() const override;
    bool IsOwnAcademyMaster() const override;
    bool IsGuildTournamentRunning() const override;
    // ---- Owner of the inventory's item actions (GameInventoryActions.cpp) --------------------------------
    bool IsCtrlHeld() const override;
    bool IsShiftPressedThisFrame() const override;
    void UseThroughItemNode(uint32_t uiSlot) override;
    void OpenMiniHouseInventory() override;
    int32_t GetPrivateStoreMode() const override;
    uint16_t GetPrivateStoreId() const override;
    // The in-game money dialog for the owner: the message, empty amounts, then the caption when
    // one is given; its OK posts the OK command to the owner (the amount in MoneyWinAmount).
    void OpenMoneyWin(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, const char* pcMessage,
                      const char* pcCaption);
    // The academy storage opened with the inventory mode 5 (the window made on first use).
    void OpenAcademyStorageWin();
    // The academy storage answer shown (GameAcademy.cpp): the item-compensation window marks its
    // stored items and, when it asked for the contents itself, nothing opens; else the storage
    // window opens.
    void ShowAcademyStorage();

private:
    std::vector<PgOwnerPart*> m_kOwnerParts;
    std::unique_ptr<GameChat> m_upChat;
    std::unique_ptr<GameQuickSlots> m_upQuickSlots;
    std::unique_ptr<GameMiniHouse> m_upMiniHouse;
    std::unique_ptr<GameItems> m_upItems;
    std::unique_ptr<GameTrade> m_upTrade;
    std::unique_ptr<GameAction> m_upAction;
    std::unique_ptr<GameBattle> m_upBattle;
    std::unique_ptr<GameView> m_upView;
    std::unique_ptr<GameQuests> m_upQuests;
    std::unique_ptr<GameNpc> m_upNpc;
    std::unique_ptr<GameSocial> m_upSocial;
    std::unique_ptr<GameEvents> m_upEvents;
    std::unique_ptr<GameInterface> m_upInterface;
    std::unique_ptr<GameHud> m_upHud;
    std::unique_ptr<GameCharacterRecords> m_upCharacterRecords;
    std::unique_ptr<GameMaps> m_upMaps;
    std::unique_ptr<GameCharacterWindows> m_upCharacterWindows;
    std::unique_ptr<GameCrafting> m_upCrafting;
    // Shared by the three exits and the hair shop: pending hits applied, a running skill request
    // cancelled, the main character stopped and its position sent.
    void HaltMainCharacter();
    // The settings records sent before every exit.
    void RunLeaveCleanup();
    void ExitWorld(uint32_t uiKind);
    // The exit of a kind carried out at once (what the countdown does when it runs out).
    void LeaveNow(uint32_t uiKind);
    // The leave question of the last Escape layer (one at a time).
    void AskToLeave();
    uint32_t NowMs() const;

    // Runs an inline action of the table; answers the value OnPacket returns.
    int RunInlineAction(int iDepartment, int iCommand, ByteReader& rkPayload, int iFallback);
    // Shows the message box of a lost session (once per loss).
    void ShowLostConnectionBox(bool bZone);

    std::array<DisplayMode, kDisplayModeCount> m_akDisplayModes{};
    NiRefPtr<PgNetSession> m_spZoneSession;
    NiRefPtr<PgNetSession> m_spWorldSession;
    // The key bindings of the game (made on entering, filled by the key map and the key remapping
    // window), evaluated by the frame's game logic; released on leaving.
    NiRefPtr<KeyBindingList> m_spKeyMap;
    bool m_bKeepWorldSession = false;
    PgWin* m_pkLeaveQuestion = nullptr;
    std::vector<ThrottleEntry> m_kRequestThrottle;
    int32_t m_iActionMode = 0;
    bool m_bAdmin = false;
    bool m_bLeaving = false;
    // The name of the character whose menu is shown (its entries point here).
    char m_acMenuSubject[17] = {};
    bool m_bAuraAttached = false;
    uint8_t m_ucExtraMenu = 0;
    IntervalTimer m_kUpdateTimerA;
    IntervalTimer m_kUpdateTimerB;
    std::array<uint8_t, kDrawSwitchCount> m_abDrawSwitches{0, 0, 1, 1, 1, 1, 0};
    // Set while the state's own Escape steps may act: a window that takes the Escape key clears it
    // (ClearEscapeUnhandled), and each frame sets it again once the key is up, after the frame's
    // messages (the release's message 27 among them) were delivered.
    bool m_bEscapeEnabled = false;
    int32_t m_iDisconnectBoxes = 0;
    // The time of the frame being run (the requests' throttle and the attackers use it).
    float m_fFrameTime = 0.0f;
    uint8_t m_aucLinkRecord[10] = {};
    uint8_t m_aucServerLinkRecord[30] = {};
    bool m_bLinkRecordValid = false;
    GameWindows m_kWindows;
    // Handler state of the windows, cleared whenever the window set is made.
    std::array<uint32_t, 512> m_auiWindowTable{};
    // The screen overlay (the blinding darkness), made on entering, updated every frame and
    // drawn after the world, before the windows.
    NiRefPtr<BlindOverlay> m_spScreenOverlay;
};

// Installs the receivers of the window set: its creation, the entry placement, the Escape set,
// the clearing, and the frame's NPC service and party window steps (each passes the steps it does
// not take to the receiver installed before it).
void InstallGameWindowSeams();
// The receivers of the money dialogs and the storage windows: the storage messages (15/8, 12/1
// of storage locations, 38/110) and their windows' refreshes.
void InstallGameStorageWindows();
// The receivers of the player trade and private store windows: the trade handlers' window calls
// (open, close, names, money, unlock, offers dimmed in the bag), the store question and opening,
// the store's slot count (36/16) and the own store's closing.
void InstallGameTradeWindows();

// Installs the receivers of the chat commands and of the state's operations that the window
// toggles, targets, following and exits carry out (InstallGameWindowSeams installs them too).
void InstallGameStateReceivers();

// Installs the key bindings' receivers: the list built on entry and evaluated by the frame's game
// logic (installed after InstallGameWindowSeams, whose game logic it runs before), and the text
// entry focus that holds every binding back while a line is typed.
void InstallGameKeyBindings();

// Installs the options applied on entering the game (GameFrameWork::ApplyGameOptions) and the
// world's view-distance option (the steps it does not take go on to the receiver before it).
void InstallGameOptions();
// The area-trigger check of the in-game frame (chained on the frame steps).

// Installs everything the program installs into the in-game state: the state's creator and every
// receiver of its operations, steps and hooks, in their order. The program's start-up and the
// state's tests call this one function, so a receiver the program does not reach fails a test.
// The item repair: the kit's item-target step of the item use, the Escape of the targeting and
// event 70's hand-over to the repair window (GameItemRepair.cpp).
void InstallGameItemRepair();
// The soul stone, item upgrade and karis making windows: the soul-stone list (15/5), the upgrade
// result (12/24), the karis result (12/43) and the upgrade window's reset of "opendlg weapontitle"
// (GameCraftingWindows.cpp).
void InstallGameCraftingWindows();
void InstallGameState();

// Registers the in-game state's creator (framework 6) and installs what the front-end states take
// from it (the link state's map preparation, the sessions after a link, the skill lists emptied).
void InstallGameFrameWork();
