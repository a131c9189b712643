#pragma once
// GameFrameWork: the game state while the player's character is in a zone (framework 6). The
// loading state switches into it once a zone is loaded. Entering takes the zone and world-manager
// sessions from the network manager, builds the key bindings and the game windows, loads the
// world, places the main character and starts the listener managers; leaving releases all of it
// in the reverse direction. Each frame it polls both sessions (up to 100 messages each), offers
// every message to the packet-listener tree and then dispatches it by department and command
// (GameDispatchTable), runs the frame's steps, flushes both sessions and reacts to a lost
// connection with one message box.
//
// Created once at start-up by the framework registration and destroyed at shut-down; windows and
// sessions live from an entry to the next leave. System messages go to the system-message window
// and are appended to "Log\MsgLog.txt" under the program folder. Main thread only.
#include "client/app/application/LoadingImageCache.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/helpers/IntervalTimer.h"
#include "client/data/records/CommunityLists.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/registry/WindowOwnerParts.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/help/HelpWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/hud/StatusbuffOwner.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/keymap/KeyRemappingWin.h"
#include "client/windows/map/FullMapOwner.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/status/StatusWindowsOwner.h"
#include "client/windows/quest/QuestWindowOwner.h"
#include "client/windows/skills/SkillWindowOwner.h"
#include "client/windows/items/privatestore/PrivateStoreWin.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/npc/dialog/NpcDialogOwner.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/system/MessageBoxWin.h"
#include "client/windows/prison/PrisonWindows.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "client/windows/gm/GmWindows.h"
#include "client/windows/mall/MallWindows.h"
#include "client/windows/sysmenu/LeaveCountdown.h"
#include "client/windows/sysmenu/SystemWin.h"
#include "client/windows/ranking/RankingOwner.h"
#include "client/windows/tips/TipOwner.h"
#include "client/windows/worldmap/WingStoneOwner.h"
#include "client/windows/character/CharacterWindowsOwner.h"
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

#include "client/states/game/action/GamePointerState.h"

class GameChat;
class GameQuickSlots;
class GameMiniHouse;
class GameItems;
class GameTrade;
class GameAction;
class GameBattle;
class GameView;
class GameQuests;
class GameNpc;
class GameSocial;
class GameEvents;
class GameInterface;
class GameHud;
class ActionShortcut;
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
struct ZoneEffectRecord;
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
                            public ChatWindowOwner,
                            public StatusbuffOwner,
                            public HelpWinOwner,
                            public WindowOwnerParts,
                            public ActionWinOwner,
                            public MiniMapOwner,
                            public FullMapOwner,
                            public KeyRemappingOwner,
                            public ItemRepairOwner,
                            public StorageWinOwner,
                            public StatusWindowsOwner,
                            public InventoryActionOwner,
                            public QuestWindowOwner,
                            public SkillWindowOwner,
                            public PrivateStoreWinOwner,
                            public CraftingWinOwner,
                            public NpcShopOwner,
                            public NpcDialogOwner,
                            public OptionWindowsOwner,
                            public MessageBoxOwner,
                            public SystemMenuOwner,
                            public LeaveCountdownOwner,
                            public PrisonWindowsOwner,
                            public RankingOwner,
                            public TipOwner,
                            public WingStoneOwner,
                            public CharacterWindowsOwner,
                            public WeaponTitleOwner,
                            public GmWindowsOwner,
                            public ItemMallOwner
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

    GameQuickSlots& QuickSlots() { return *m_upQuickSlots; }
    const GameQuickSlots& QuickSlots() const { return *m_upQuickSlots; }

    GameMiniHouse& MiniHouse() { return *m_upMiniHouse; }
    const GameMiniHouse& MiniHouse() const { return *m_upMiniHouse; }

    GameItems& Items() { return *m_upItems; }
    const GameItems& Items() const { return *m_upItems; }

    GameTrade& Trade() { return *m_upTrade; }
    const GameTrade& Trade() const { return *m_upTrade; }

    GameAction& Action() { return *m_upAction; }
    const GameAction& Action() const { return *m_upAction; }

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
    // The owners of concerns that hold window interfaces, asked by the window factories.
    std::vector<WindowOwnerPart*> GetWindowOwnerParts() override;

    GameEvents& Events() { return *m_upEvents; }
    const GameEvents& Events() const { return *m_upEvents; }
    // The timer of the OX answer's display (restarted by the OX event, run by the frame).
    IntervalTimer& GetOxTimer() { return m_kUpdateTimerA; }

    GameInterface& Interface() { return *m_upInterface; }
    const GameInterface& Interface() const { return *m_upInterface; }

    GameHud& Hud() { return *m_upHud; }
    const GameHud& Hud() const { return *m_upHud; }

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

    // ---- Action state machine and movement input (GameFrameWork_action.cpp) -------------------------
    // The main character's activity step, the movement input, then the skill-request timeout.
    void UpdateAction(float fFrameTime);
    // Makes the character the followed one and takes one follow step (null stops following).
    void FollowCharacter(Char* pkChar, bool bForce);
    Char* GetFollowTarget() const { return m_pkFollowTarget; }
    // Walks that end at the stop distance from the character or the point; the next activity is
    // taken when the walk ends (0: 3 while chasing, else 0).
    void WalkToCharacter(Char* pkChar, float fStopDistance, int32_t iNextActivity);
    void WalkToPoint(const NiPoint3& kPoint, float fStopDistance, int32_t iNextActivity);
    // Whether the main character may not start a walk or an action now.
    bool CannotActNow();
    // Without an equipped class-26 item: true. With a usable one: true with a weapon, else a text
    // and false. With one that is not usable: a text naming it and false.
    bool CheckWeaponReady();
    // (8, 18) with the main character's position; (9, 68) (the action mode back to 0); (9, 43).
    void SendDept8Cmd18();
    void SendDept9Cmd68();
    void SendDept9Cmd43();
    // Auto-run on or off (its text printed only when the value changes).
    void SetAutoRun(bool bOn);
    bool IsAutoRun() const { return m_kPointerState.ucAutoRun != 0; }
    GamePointerState& GetPointerState() { return m_kPointerState; }
    // The world pick under the cursor (the installed pick, else the state's own: characters, then
    // the ground); false when nothing was hit.
    bool PickUnderCursor(GameHit& rkHit);
    // The millisecond clock of the skill-request timeout (tests give their own).
    void SetClock(std::function<uint32_t()> kClock) { m_kClock = std::move(kClock); }

    // ---- Skill use (GameSkillUse.cpp) -------------------------------------------------------------------
    // A skill key: the skill waits as the main character's pending skill and activity 4 starts
    // (only while no skill request runs).
    void PressSkillKey(uint16_t usSkillId);
    // The checks of a skill on a target, then the character starts it and (9, 64) is sent.
    void UseSkillOnTarget(uint16_t usSkillId, float fTime, Char* pkTarget);
    // The checks of a skill at a point, then the character starts it and (9, 65) is sent; false
    // when it was refused or reset (true also when a cooldown refused it with its text).
    bool UseSkillAtPoint(uint16_t usSkillId, float fTime, int32_t iX, int32_t iY);
    // (9, 64) / (9, 65) when the request state allows (0 / 1, no cast cancelled) and the SP covers
    // the cost; walking becomes running first; (8, 18) before a skill on a target. State 2 after.
    void SendSkillOnTarget(uint16_t usSkillId, uint16_t usTarget);
    void SendSkillAtPosition(uint16_t usSkillId, int32_t iX, int32_t iY);
    // The skill's row read and its SP cost met (else the refusal text), a walking main character
    // switched to running ((8, 8)); false when nothing may be sent.
    bool PrepareSkillRequest(uint16_t usSkillId);
    // While a ground skill waits for its point: the ground under the cursor is taken; in range the
    // skill is cast there, else (on a click) the character walks into range. False when nothing was
    // picked or (without a click) nothing was done.
    bool ChooseGroundPoint(bool bClick);
    int32_t GetGroundSkillX() const { return m_iGroundSkillX; }
    int32_t GetGroundSkillY() const { return m_iGroundSkillY; }
    // The ground point as the server confirmed the main character's ground skill there.
    void SetGroundSkillPoint(int32_t iX, int32_t iY)
    {
        m_iGroundSkillX = iX;
        m_iGroundSkillY = iY;
    }
    uint16_t GetSkillTargetHandle() const { return m_usSkillTargetHandle; }
    uint16_t GetSkillIndex() const { return m_usSkillIndex; }

    // ---- Handlers of the dispatch table (each answers the payload's length) -----------------------
    // (2, 96): a 16-bit result code; its text is printed as a system message unless the code is
    // 8544. A message without its code is dropped.
    int On_NC_MISC_RESULT_CMD(ByteReader& rkPayload);
    // (2, 18): the ping record with the receive time; the report goes to the standard output.
    int On_NC_MISC_PINGTEST_CLIENT_ZONE_DB(ByteReader& rkPayload);
    // (2, 19): the 112-byte record stamped and echoed (zone session while its first stamp is 0,
    // else the world session).
    int On_NC_MISC_TIMESTAMP_REQ(ByteReader& rkPayload);
    // (4, 51): the own money; (4, 52) and (4, 53): base and bonus values of stat kinds.
    int On_NC_CHARACTER_MONEY_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_STATA_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_STATB_CMD(ByteReader& rkPayload);
    // (4, 79) and (6, 9): the map-change record; the link state runs above this one.
    int On_NC_ZONE_LINKTO_CMD(ByteReader& rkPayload);
    // (6, 27): a 16-bit result code printed unless it is 6593.
    int On_NC_ZONE_RESULT_CMD(ByteReader& rkPayload);
    // (2, 16): the kingdom-quest time (kind 1 only); (2, 69): the chat window's spam options.
    int On_NC_MISC_KQTIME_CMD(ByteReader& rkPayload);
    int On_NC_MISC_CHATOPTION_CMD(ByteReader& rkPayload);
    // (2, 66), (2, 72), (2, 98), (2, 103): server notices, the remaining time and results.
    int On_NC_MISC_SERVERNOTICE_ACK(ByteReader& rkPayload);
    int On_NC_MISC_REMAINTIME_CMD(ByteReader& rkPayload);
    int On_NC_MISC_NAMEDRESULT_ACK(ByteReader& rkPayload);
    int On_NC_MISC_RESULT_ACK(ByteReader& rkPayload);
    // (3, 20): the avatar list; the game is left for character selection.
    int On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload);
    // (3, 23): the item mall's browser closed; code 1667 sets the disconnect notice.
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);
    // (3, 36): the item mall's value.
    int On_NC_ACCOUNT_MALLVALUE_CMD(ByteReader& rkPayload);
    // (4, 74): the charged effects (count clamped to the records present).
    int On_NC_CHARACTER_CHARGEDEFFECT_CMD(ByteReader& rkPayload);
    // (4, 110) and (4, 150): a character's tag value, flag 0 and 1.
    int On_NC_CHARACTER_TAGOFF_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_TAGON_CMD(ByteReader& rkPayload);
    // (4, 111): the 32-bit field at byte 46 of the own base record.
    int On_NC_CHARACTER_BASEVALUE_CMD(ByteReader& rkPayload);
    // (4, 175): a character takes or leaves a monster's shape.
    int On_NC_CHARACTER_METAMORPHOSIS_CMD(ByteReader& rkPayload);
    // (27, 15): an NPC plays the sequence the server names (CharMgr::PlayNpcSequence).
    int On_NC_EVENT_CHARMGR_CMD(ByteReader& rkPayload);
    // (4, 190): a character's weapon effect on or off.
    int On_NC_CHARACTER_WEAPONEFFECT_CMD(ByteReader& rkPayload);
    // (6, 18) and (6, 24): the map-flag announcement, bits 1 and 0.
    int On_NC_ZONE_MAPFLAGB_CMD(ByteReader& rkPayload);
    int On_NC_ZONE_MAPFLAGA_CMD(ByteReader& rkPayload);
    // (6, 29): codes 7745 and 7746 tell that the guild could not be left.
    int On_NC_ZONE_GUILDQUIT_ACK(ByteReader& rkPayload);
    // (4, 189): the own weapon effect's answer; (6, 21) and (6, 23): wing-stone answers.
    int On_NC_CHARACTER_WEAPONEFFECT_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_WINGSTONE_SAVE_ACK(ByteReader& rkPayload);
    int On_NC_ZONE_WINGSTONE_MOVE_ACK(ByteReader& rkPayload);

    // ---- STORE handlers (GameStoreHandlers.cpp); the store state is GameStoreState ------------------
    int On_NC_STORE_OPEN_ACK(ByteReader& rkPayload);
    int On_NC_STORE_OPEN_CMD(ByteReader& rkPayload);
    int On_NC_STORE_CLOSE_ACK(ByteReader& rkPayload);
    int On_NC_STORE_CLOSE_CMD(ByteReader& rkPayload);
    // (26, 8) / (26, 9): a selling / buying store's contents; (26, 11) / (26, 12) their refreshes.
    int On_NC_STORE_SELLLIST_ACK(ByteReader& rkPayload);
    int On_NC_STORE_BUYLIST_ACK(ByteReader& rkPayload);
    int On_NC_STORE_SELLREFRESH_CMD(ByteReader& rkPayload);
    int On_NC_STORE_BUYREFRESH_CMD(ByteReader& rkPayload);
    int On_NC_STORE_SLOTCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_STORE_RESULT_ACK(ByteReader& rkPayload);
    int On_NC_STORE_SIGN_CMD(ByteReader& rkPayload);
    // ---- MH handlers (GameMiniHouseHandlers.cpp); the house state is GameMiniHouseState -------------
    int On_NC_MH_SETTINGSAVE_ACK(ByteReader& rkPayload);
    int On_NC_MH_PORTAL_CMD(ByteReader& rkPayload);
    int On_NC_MH_INVENTORY_CMD(ByteReader& rkPayload);
    // (35, 9): up to 255 placements of 21 bytes; a refused one is told and the next still placed;
    // the last packet (marker 255) is answered with (35, 29).
    int On_NC_MH_FURNITURELOAD_CMD(ByteReader& rkPayload);
    int On_NC_MH_INFO_ACK(ByteReader& rkPayload);
    int On_NC_MH_VISITORIN_CMD(ByteReader& rkPayload);
    int On_NC_MH_VISITOROUT_CMD(ByteReader& rkPayload);
    int On_NC_MH_ENTERLEAVE_ACK(ByteReader& rkPayload);
    // (35, 17), (35, 44), (35, 47), (35, 51): the error text unless 4481.
    int On_NC_MH_RESULT4481_ACK(ByteReader& rkPayload);
    int On_NC_MH_PASSWORD_ACK(ByteReader& rkPayload);
    int On_NC_MH_LEAVE_ACK(ByteReader& rkPayload);
    int On_NC_MH_EDIT_ACK(ByteReader& rkPayload);
    int On_NC_MH_EDITMODE_CMD(ByteReader& rkPayload);
    // (35, 30), (35, 32), (35, 38): the error text unless 4545.
    int On_NC_MH_RESULT4545_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_SETTING_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITURELIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREGONE_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT4560_ACK(ByteReader& rkPayload);
    int On_NC_MH_REVIVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_GREETING_CMD(ByteReader& rkPayload);
    int On_NC_MH_NAME_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITURELABEL_CMD(ByteReader& rkPayload);
    int On_NC_MH_MAXVISITOR_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT54_ACK(ByteReader& rkPayload);
    int On_NC_MH_RESULT56_ACK(ByteReader& rkPayload);
    int On_NC_MH_RESULT5312_ACK(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREVALUE_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITURE_ACK(ByteReader& rkPayload);
    int On_NC_MH_OBJEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_MH_SETTINGFLAG_ACK(ByteReader& rkPayload);
    int On_NC_MH_NOTICEFLAG_CMD(ByteReader& rkPayload);
    int On_NC_MH_RESULT73_ACK(ByteReader& rkPayload);
    int On_NC_MH_NOTICE_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALLIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALADD_CMD(ByteReader& rkPayload);
    int On_NC_MH_PORTALREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_MH_FURNITUREFLAGS_CMD(ByteReader& rkPayload);
    int On_NC_MH_STANDUP_ACK(ByteReader& rkPayload);
    int On_NC_MH_SEATLIST_CMD(ByteReader& rkPayload);
    int On_NC_MH_STANDUP2_ACK(ByteReader& rkPayload);
    int On_NC_MH_UNSEAT_CMD(ByteReader& rkPayload);

    // ---- Mini-house operations (GameMiniHouseUi.cpp) --------------------------------------------------
    // Tab 0 information, 1 guest book (after asking for it), 2 edit room (owner only), 3 portal
    // list, 4 settings (filled from the house information), 5 the leave question (posts 194). The
    // new tab takes the shown one's place and becomes the shown one.
    void ShowMiniHouseTab(int32_t iTab);
    // The shown tab closed; the information tab shown again unless bKeepClosed.
    void CloseMHInfoPanel(bool bKeepClosed);
    // Refused while metamorphosed (with its text); opens the house entrance window outside a house.
    bool OpenMiniHouseJoinWin();
    // The entrance window's fields emptied (visitors 2), then the window closed; CloseMHJoinWin
    // only closes it.
    void CloseMiniHouseJoinWin();
    void CloseMHJoinWin();
    // A house answer while a visit waits: the visit ends with its text and the entrance window
    // closes. True when a visit was waiting.
    bool ApplyVisitRule();
    // (35, 16): the kind and up to 10 bytes of text, terminated within the 11-byte body, after the
    // visit rule.
    bool SendHousePassword(uint8_t ucKind, const char* pcText);
    // (35, 16) of the password window: the house id and the password in a 9-byte field.
    void SendHouseEntryPassword(uint16_t usHouseId, const char* pcPassword);
    // (35, 18) with the house chosen in the information window; (35, 14) with a guild's house.
    void SendMiniHouseVisit();
    void SendGuildHouseVisit(uint16_t usGuildId);
    // Message 194: the dice game's leave while it is joined; otherwise the panel closed and (35, 24).
    void LeaveMiniHouse();
    // (35, 86) with a zero byte.
    void SendMiniHouseRefuse();
    // (12, 7): the edit room's item slot stored at the main character's position (14 bytes).
    void SendFurnitureStore(uint16_t usItemSlot);
    // (12, 51): the repair kit's slot and the furniture id; the house back to edit mode 1, the
    // repair-kit window closed and reset, the inventory unlocked (GameMiniHouseEdit.cpp).
    void SendRepairKitUse(uint8_t ucKitSlot, uint16_t usFurnitureId);
    // Message 189: the settings sent (a new house: (35, 3) with the whole record; inside a house:
    // each changed field as its own request). False when a text failed the slander filter, the
    // visitor limit was too high for a new house, or nothing changed.
    bool ApplyMiniHouseSettings();
    // The house's framework messages (183, 187, 189, 193, 194); false for others.
    bool RunMiniHouseMessage(uintptr_t uiMessage);

    // ---- Mini-house panel, menus, furniture and edit mouse (GameMiniHouseEdit.cpp) -------------------
    // State 0 hides the house panel; 1 hides it only while it is shown with its parents; then the
    // minimize button window opens and keeps the state as its flag.
    void SetMiniHouseMinimized(uint32_t uiState);
    // State 1 only while minimized: the guest book keeps its page, the edit room closes its own
    // way, the minimize window closes (state 1: its flag cleared).
    void CloseMiniHouseInfoWin(uint32_t uiState);
    void CloseMiniHousePasswordWin();
    // The typed password emptied first.
    void ToggleMiniHousePasswordWin();
    // Captioned for outside or inside a house.
    void ToggleMiniHouseMenuWin();
    // On: inventory cells locked, repair-kit window open. Off: the repair-kit window closed and
    // reset; unless bKeepMode, edit mode 2 goes back to 1 with no hover or selection; cells unlocked.
    void SetHouseEditUi(bool bOn, bool bKeepMode);
    // Message 188: the visit entry for another visitor chosen in the information window, only for
    // the house's owner.
    void ShowHouseVisitorMenu();
    // The question whether to visit the guild's house (posts 230 with the id or 231); false while a
    // modal box is open or for a guild the guild map does not hold.
    bool AskGuildHouseVisit(uint32_t uiGuildId);
    // Message 230: the guild's name shown in the information window and (35, 14) sent.
    void VisitGuildHouse(uint32_t uiGuildId);
    void CopyGuildHouseName(const char* pcName);
    // Outside edit mode 2: the clicked furniture's info in the emotion window at the mouse.
    void OnFurnitureClicked(uint16_t usHandle);
    // The popup of the edit room's selected furniture by its furniture row's type.
    void ShowFurnitureMenu(uint8_t ucFlag, uint32_t uiValue);
    // Message 186: the edit room's item made in the world and grabbed; refused outside a house.
    bool StartFurniturePlacement();
    // Messages 210 and 214.
    void PickUpHighlightedFurniture();
    void EndFurniturePlacement();
    // Messages 185 (true) and 216 (false): refused outside a house; true when the piece's take-back
    // (35/37) went out.
    bool RequestFurnitureUse(bool bSelected);
    // Message 208.
    void UseHighlightedFurniture();
    // Message 209: the highlighted furniture used at its action position nearest to the ground
    // point under the cursor.
    void UseHighlightedFurnitureAtCursor();
    // The information tab (the house windows' way to it).
    void ShowMiniHouseInfoTab() { ShowMiniHouseTab(0); }
    // Message 220: (35, 64) with the selected furniture's handle and furniture row id.
    void SendSelectedFurnitureRow();
    // The camera drag inside a house: at its start the furniture under the cursor becomes the
    // highlight (and the drag's furniture when none is remembered); at its end a click on the same
    // furniture shows its info. Outside edit mode 2 only.
    void OnHouseDragStart();
    void OnHouseDragEnd();
    // The per-frame house edit mouse; true when the frame's mouse processing ends here.
    bool UpdateHouseEditMouse();
    // A new position of the grabbed object taken when the grab allows it (true: taken).
    bool HouseFurnitureMoveCheck(const float (&afPoint)[3], const char* pcSurface);
    // The framework messages of the house this part carries out; false for others.
    bool RunMiniHouseEditMessage(uintptr_t uiMessage, uintptr_t uiA);
    // The house's two Escape layers: true when they took the key.
    bool EscapeHouseFurniture();
    bool EscapeHouseEdit();

    // ---- Quest messages (GameQuestSeams.cpp) -----------------------------------------------------
    int On_NC_QUEST_SCRIPT_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_GIVEUP_ACK(ByteReader& rkPayload);

    // ---- ITEM, MENU and CHARGED messages (GameItemMessages*.cpp) ----------------------------------
    // Every body is read with the bounded reader: a message shorter than its fields is dropped,
    // a location whose slot is beyond its inventory changes nothing, lists take only the whole
    // records they hold.
    int On_NC_ITEM_CELLCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_EQUIPCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT4_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT5_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT8_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT12_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_LOTRESULT_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT17_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USEFAIL_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_USERESULT_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_UPGRADE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_TIMER_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_TIMER2_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_ENTRYLIST_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_DESTROY_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_DESTROYCANCEL_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_EFFECT_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_PRODUCE_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_BAGLIST_CMD(ByteReader& rkPayload);
    int On_NC_ITEM_RESULT46_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_HOUSEREPAIR_ACK(ByteReader& rkPayload);
    int On_NC_ITEM_EQUIPCHECK_CMD(ByteReader& rkPayload);
    int On_NC_MENU_MESSAGEBOX_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SHOPOPEN_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SKILLSHOPOPEN_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SOULSHOP_CMD(ByteReader& rkPayload);
    int On_NC_MENU_CLOSED_CMD(ByteReader& rkPayload);
    int On_NC_MENU_STORAGE_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SHOPLIST_CMD(ByteReader& rkPayload);
    int On_NC_MENU_SKILLLIST_CMD(ByteReader& rkPayload);
    int On_NC_MENU_TITLELIST_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_EFFECTADD_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_EFFECTREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_TITLEDELETE_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_FLAGS_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_LEVELBARS_CMD(ByteReader& rkPayload);
    int On_NC_CHARGED_STORESLOTS_CMD(ByteReader& rkPayload);
    // 0 none; 1, 2 or 3 while the first half of a swap of two occupied cells has arrived.
    int32_t GetItemSwapState() const { return m_iItemSwapState; }
    // The quick-slot bars mark (clear) every slot that names an inventory slot.
    void MarkShortCutSlot(uint32_t uiSlot);
    void ClearShortCutMarks();

    // ---- Quest and skill messages (GameQuestMsg*.cpp) ---------------------------------------------
    int On_NC_QUEST_FULL_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_LEARN_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_LEARNFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_RESET_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_POINT_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_EMPOWER_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_EMPOWERRESET_ACK(ByteReader& rkPayload);
    int On_NC_SKILL_ERASE_ACK(ByteReader& rkPayload);
    // (7, 14): a character leaves the view; (6, 5): an object of the zone is removed.
    int On_NC_VIEW_CHARREMOVE_CMD(ByteReader& rkPayload);
    int On_NC_ZONE_OBJECTREMOVE_CMD(ByteReader& rkPayload);
    // (4, 77): the main character died; (4, 89), (4, 90): class changes; (4, 212): vault level.
    int On_NC_CHARACTER_DEAD_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_CLASSCHANGE_ACK(ByteReader& rkPayload);
    int On_NC_CHARACTER_SOMEONECLASSCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_VAULTLEVEL_CMD(ByteReader& rkPayload);
    // (4, 80) and (6, 10): the 30-byte link record; the link state moves the game to that server.
    int On_NC_ZONE_SERVERLINK_CMD(ByteReader& rkPayload);
    // (7, 17): one zone effect record; (7, 18): a counted list of them (clamped to the records
    // present). Each is placed on the ground under its point and kept by its id.
    int On_NC_VIEW_ZONEEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ZONEEFFECTLIST_CMD(ByteReader& rkPayload);
    void PlaceZoneEffect(const ZoneEffectRecord& kRecord);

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

    // ---- Quick-slot layout and the settings records stored on the server --------------------------
    // Opens one window of each described bar (vertical or horizontal as its byte says) at its page,
    // closes the sub-bars beyond the shown count, then refreshes the frames and slots of all ten.
    void ApplyQuickSlotLayout();
    // Without shortcut data from the server: the class line's default file from the system folder,
    // unknown skills dropped, the ten bars refreshed. A missing or bad file leaves the data as the
    // reading left it.
    void LoadDefaultShortcuts();
    // A key remapping record received at character selection becomes the key map in use and goes
    // to "KeyMapping.mco", which the key remapping window loads (RefreshKeyMapping); then the
    // quick-slot bars' key labels are rebuilt.
    void ApplyKeyMapping();
    // Carries out quick slot 0-99 (entry slot + 1 of the shortcut data) by its kind: a skill
    // (while no skill request runs), an action, an item by id, a filled bag slot below 96.
    void UseShortCut(uint32_t uiSlot, uintptr_t uiFlag);
    // An equipped item of the id is used in its equipment slot, else the first bag slot holding one.
    void UseShortCutItem(uint16_t usItemId, uintptr_t uiFlag);
    void UseShortCutSlot(uint32_t uiBagSlot, uintptr_t uiFlag);
    // An action entry of a quick slot, by the type of its action view row: an emote (type 0) or an
    // action (type 1) is used as the action window's button of the entry's code; a premium action
    // (type 2) asks the server for the premium slot of the code (8/103). Nothing without the
    // action window, its row, or a code beyond its group.
    void UseActionShortcut(const ActionShortcut& kEntry);
    // Message 129: shows the next extra bar in its orientation; with all four shown, closes them.
    void CycleShortCutSubBars();
    // Message 134: the slots of every open bar refreshed.
    void RefreshShortCutBars();
    // Messages 130 and 131 (GameQuickSlotSwap.cpp): the main bar shown in the other orientation,
    // on the page the hidden one showed (page 1 when it was not shown); the main bar's vertical
    // flag is stored in the layout record. When the bar to show is already open it is closed
    // instead and no main bar is left. Nothing when either window is null.
    void SwapShortCutBar(PgWin* pkShow, PgWin* pkHide);
    // Messages 132 and 133: the same for the extra bar whose window pkShow is; its vertical flag
    // in the layout record and its entry of m_abShortCutSubWinShown follow the window shown.
    void SwapShortCutSubBar(PgWin* pkShow, PgWin* pkHide);
    // The options record r copied over GameOptions (r may be GameOptions itself) and applied: the
    // gamma ramp, the world's ground view distance unless the map fixes its own, the camera's
    // object detail scale, the characters' shadow mode and the outline switch (GameOptions.cpp).
    static void ApplyGameOptions(const GameOptions& kRecord);
    // The five settings requests to the world manager (department 28), each flushed at once; false
    // when nothing was sent (no session, or a shortcut block that does not fit its 1024 bytes).
    bool SendShortcutData();
    bool SendQuickSlotLayout();
    bool SendChatOptions();
    bool SendWindowLayout();
    bool SendKeyMapping();
    // The 5-second save: the shortcut block and the layout record, each only when changed.
    void SendChangedSettings();
    // All five, in the order the leave-time clean-up sends them.
    void SendPlayerSettings();
    // The last zone-link record and whether it is valid.
    const uint8_t* GetLinkRecord() const { return m_aucLinkRecord; }
    bool IsLinkRecordValid() const { return m_bLinkRecordValid; }
    const uint8_t* GetServerLinkRecord() const { return m_aucServerLinkRecord; }
    // (7, 1): asks for a character the state does not know (own handle, the opcode of the message
    // that named it, the handle); only when the throttle accepts (handle, opcode). True: sent.
    bool SendDept7Cmd1(int iDepartment, int iCommand, uint16_t usHandle);
    // (29, 172): a name of at most 16 characters (a longer one prints a refusal, a forbidden one
    // sends nothing) and a byte; 17 bytes, the name zero-filled. True: sent.
    bool SendDept29Cmd172(const char* pcName, uint8_t ucValue);
    // (4, 188) with the answer byte; the item question box counts as answered.
    void SendDept4Cmd188(uint8_t ucAnswer);
    // Picks up the ground items near the main character (mode 0: the nearest, 1: all).
    void PickUpNearbyItems(int32_t iMode);
    // With a free cell among the usable bag cells: PickUpNearbyItems(1); with none: (4, 188) with
    // 0 and the pick-up pending flag set.
    void PickUpAllNearbyItems();
    bool IsPickUpPending() const { return m_bPickUpPending; }
    void SetPickUpPending(bool bPending) { m_bPickUpPending = bPending; }

    // ---- Handler helpers ---------------------------------------------------------------------------
    // The character of a handle; null while the refusal flag is set, and null after asking the
    // server (7, 1) for a handle the character manager does not know.
    Char* FindCharOrRequest(uint16_t usHandle, int iDepartment, int iCommand);
    // Lowers *piHp to the character's own current HP; false (nothing changed) for an unknown
    // character or one without HP.
    bool KeepLowerHp(uint16_t usHandle, int32_t* piHp) const;
    // An attacker is noted once while its entry lives (30 s) and announced as a notice.
    void NoteAttacker(uint16_t usHandle);
    size_t GetRecentAttackerCount() const { return m_kRecentAttackers.size(); }
    // "[name] : text" as a chat line of the chat window.
    void ShowChatLine(const char* pcName, const char* pcText);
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
    // Logged like a system message; shown as an admin line in both chat windows (both needed).
    void PrintAdminMessage(const char* pcText);
    // Shown as a notice in the system-message window only; not logged.
    void PrintNoticeMessage(const char* pcText);
    // The text in the announcement window with ColorInfo colour 50.
    void ShowAnnouncement(const char* pcText);
    // Chat lines of the world (the names are 16-byte fields).
    void AddOwnSayLineChatOnly(const char* pcLine);
    void AddSayLineChatOnly(const char* pcLine);
    void AddOwnSayLine(const char* pcLine);
    void AddSayLine(const char* pcLine);
    void AddPartyChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddGuildChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddAcademyChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddShoutLine(const CharNameKey& kName, const char* pcMessage);
    void AddSpecialShoutLine(const CharNameKey& kName, const char* pcMessage);
    void AddWhisperFromLine(const CharNameKey& kName, const char* pcMessage);
    void AddWhisperToLine(const CharNameKey& kName, const char* pcMessage);
    void AddSpecialWhisperFromLine(const CharNameKey& kName, const char* pcMessage);

    // ---- Chat input and commands ------------------------------------------------------------------------
    // The text after the slash: true when a command word matched (whatever its outcome).
    bool RunChatCommand(const char* pcText);
    // The text after the '$' of an admin's line: true when handled (the line then goes no further).
    bool RunDebugCommand(const char* pcText);
    // A prison order ("name number reason text"); bRelease: the second form (number not 0). The
    // 98-byte order goes to the world session; a missing part shows its error text and sends
    // nothing (false).
    bool RunPrisonCommand(const char* pcText, size_t uiWordLength, bool bRelease);
    // The error key of the last refused prison order (0: none).
    uint32_t GetLastPrisonError() const { return m_uiLastPrisonError; }
    // Each frame, in this order: "/w " and "/r " typed into the active chat input become a
    // whisper to a recent partner; Up and Down walk the partners. The keyboard of the window
    // manager when null.
    void UpdateWhisperShortcut(const NiInputKeyboard* pkKeyboard = nullptr);
    void UpdateReplyShortcut();
    ChatHistory& GetChatHistory() { return m_kChatHistory; }
    RecentWhisperNames& GetRecentWhisperNames() { return m_kRecentWhisperNames; }
    // Also called by the whisper-received handler.
    void AddRecentWhisperName(const char* pcName);
    const IntervalTimer& GetActionTimer() const { return m_kActionTimer; }
    void SetFrameTime(float fTime) { m_fFrameTime = fTime; }
    float GetFrameTimeNow() const { return m_fFrameTime; }

    // ---- Drawing -----------------------------------------------------------------------------------
    // One loading frame: the map's loading image and the progress strip (0-100), drawn at once.
    void DrawLoadingScreen(int32_t iProgress);
    // The loading image, read once while the world is entered (released at the entry's end).
    LoadingImageCache m_kLoadingImage;

    // ---- The chat windows' owner -------------------------------------------------------------------
    void ParseChatInput(const char* pcText, const char* pcPrefix, const char* pcTarget) override;
    void OpenWhisperInput(const char* pcText) override;
    const char* GetWhisperTarget() const override;
    void SetWhisperTarget(const char* pcName) override;
    const char* GetRecentWhisperPartner(uint32_t uiIndex) const override;
    void SetClickConsumed() override;
    void ClearEscapeUnhandled() override;
    void HandleChatWheel(PgWin* pkPanel, ChatLineListWin* pkList) override;
    const char* GetOwnCharacterName() const override;
    int32_t GetChatRestriction() const override;
    bool IsOperator() const override;
    bool IsInParty() const override;
    bool IsInGuild() const override;
    bool IsChatAutoHide() const override;
    bool IsKeepInputOpen() const override;
    void StoreChatTabFilter(uint32_t uiTab, uint32_t uiMask) override;
    void SendAddFriend(const char* pcName) override;
    void SendPartyInvite(const char* pcName) override;
    void SendBlockName(const char* pcName) override;
    void SendReportCharacter(const char* pcName) override;
    void SendChatLine(const char* pcText) override;
    void SendChatSpamSettings(const ChatSpamSettings& kSettings) override;
    void RequestDept32Cmd5() override;
    void ToggleBlockListWin() override;
    void UseAction(uint32_t uiButton) override;
    PgEventSink* GetMessageTarget() override { return this; }

    // ---- Windows the window set hands over ----------------------------------------------------------
    void SetChatWindows(ChatDisplayWin2* pkChat, ChatDisplayWin* pkSysMsg, AnnounceWin* pkAnnounce);
    ChatDisplayWin2* GetChatDisplayWin() const { return m_pkChatDisplayWin; }
    ChatDisplayWin* GetSysMsgDisplayWin() const { return m_pkSysMsgDisplayWin; }

    // ---- State read by other parts ------------------------------------------------------------------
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

    // The last whisper partner (process-wide).
    static CharNameKey& LastWhisperPartner();
    // The whisper refusal of the system options (process-wide).
    static bool& WhisperRefusal();
    // The chat log's path under the program folder.
    static const char* GetChatLogPath();

    // ---- VIEW handlers (GameHandlers_view.cpp) ------------------------------------------------------
    int On_NC_VIEW_EQUIPCHANGE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_EQUIPUPGRADE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_UNEQUIP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_WEAPONEQUIP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PLAYER_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PLAYER_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_MOB_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_MOB_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ITEMDROP_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_GROUNDITEM_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_GROUNDSKILL_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_DOOR_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_DOOR_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PORTAL_APPEAR_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_PORTAL_LIST_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ABSTATE_CMD(ByteReader& rkPayload);
    int On_NC_VIEW_ABSTATE_LIST_CMD(ByteReader& rkPayload);

    // ---- ACT chat and notice handlers (GameHandlers_act.cpp) ---------------------------------------
    int On_NC_ACT_CHAT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WHISPER_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WHISPER_ACK(ByteReader& rkPayload);
    int On_NC_ACT_WHISPERECHO_CMD(ByteReader& rkPayload);
    int On_NC_ACT_NOTICE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_PARTYCHAT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_SHOUT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_SHOUT_CMD(ByteReader& rkPayload);
    // The six recent whisper partners: a name already there changes nothing; else the first empty
    // slot takes it; else the slots move down by one and the last takes it.
    void RememberWhisperPartner(const CharNameKey& kName);
    const CharNameKey& GetWhisperPartnerSlot(uint32_t uiSlot) const { return m_akRecentWhisper[uiSlot % m_akRecentWhisper.size()]; }

    // ---- ACT movement, action, ride and result handlers (GameHandlers_act.cpp) --------------------
    int On_NC_ACT_ACTMODE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MOVE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WALK_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RUN_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MAINMOVE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_NPCDIALOG_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTION_CMD(ByteReader& rkPayload);
    int On_NC_ACT_TIMEDACTION_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DAMAGEREACT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RUNSPEED_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITY_ACK(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITY_CMD(ByteReader& rkPayload);
    int On_NC_ACT_ACTIVITYEND_ACK(ByteReader& rkPayload);
    int On_NC_ACT_APPEARANCE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_SPEED_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MOUNT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_MOUNT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RIDEERROR_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DISMOUNT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_DISMOUNT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RIDEVALUE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_CASTBAR_CMD(ByteReader& rkPayload);
    int On_NC_ACT_PUSH_CMD(ByteReader& rkPayload);
    int On_NC_ACT_REINFORCE_STOP_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RESULT76_CMD(ByteReader& rkPayload);
    int On_NC_ACT_MAINSTOP_CMD(ByteReader& rkPayload);
    int On_NC_ACT_RESULT104_CMD(ByteReader& rkPayload);
    int On_NC_ACT_DASH_CMD(ByteReader& rkPayload);

    // ---- BAT handlers (GameHandlers_bat.cpp) ------------------------------------------------------
    int On_NC_BAT_TARGETINFO_CMD(ByteReader& rkPayload);
    int On_NC_BAT_EXP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_MYLEVELUP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_LEVELUP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_IGNORED16_CMD(ByteReader& rkPayload);
    int On_NC_BAT_EXPLOSS_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATEADD_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATERESET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATEINFORM_CMD(ByteReader& rkPayload);
    int On_NC_BAT_ABSTATESET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLUSE_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SKILLONTARGET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLBASH_CASTCUT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_OBJECT_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HITME_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_AREA_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HITRESULT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_HITFLUSH_CMD(ByteReader& rkPayload);
    int On_NC_BAT_TARGETSELECT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLONTARGET2_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLATPOINT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_CASTEND_CMD(ByteReader& rkPayload);
    int On_NC_BAT_BASEVALUEADD_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_START_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_DAMAGE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SWING_CANCEL_CMD(ByteReader& rkPayload);
    int On_NC_BAT_OWNVALUE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_TARGET_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLCAST_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLCAST_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLCAST_POINT_ACK(ByteReader& rkPayload);
    int On_NC_BAT_SOMEONESKILLCAST_POINT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HIT_DAMAGE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILL_ERROR_ACK(ByteReader& rkPayload);
    int On_NC_BAT_ACTIONSTOP_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLBASH_HIT_BLAST_CMD(ByteReader& rkPayload);
    int On_NC_BAT_MOBKILLANNOUNCE_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLEFFECT_CMD(ByteReader& rkPayload);
    int On_NC_BAT_SKILLEFFECT_ONE_CMD(ByteReader& rkPayload);
    // The main character's target of target (0xFFFF none).
    uint16_t GetTargetOfTarget() const { return m_usTargetOfTarget; }
    bool IsCastCancelled() const { return m_bCastCancelled != 0; }
    // ---- TRADE and SOULSTONE handlers (GameTradeMsg.cpp) ---------------------------------------------
    int On_NC_TRADE_PROPOSE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PROPOSECANCEL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PROPOSEREFUSE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_START_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_CANCEL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_FAIL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_FULL_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_PUTITEM_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERITEM_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OWNITEMOFF_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERITEMOFF_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_OTHERMONEY_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_UNLOCK_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT18_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT22_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT26_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_RESULT32_ACK(ByteReader& rkPayload);
    int On_NC_TRADE_DONE_CMD(ByteReader& rkPayload);
    int On_NC_TRADE_ABORT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_HPCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SPCOUNT_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_BUYFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_USEFAIL_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_HPUSE_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SPUSE_ACK(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SOMEONEHPUSE_CMD(ByteReader& rkPayload);
    int On_NC_SOULSTONE_SOMEONESPUSE_CMD(ByteReader& rkPayload);
    // Closes the trade window and clears the trade record (the trade is no longer open).
    void EndTrade();
    // The trade question box of another player's request (destroyed when still registered).
    void ReleasePendingTradeQuestion();
    // Whether a trade question is asked and its 15 seconds have run out.
    bool IsTradeQuestionDue() const;
    // ---- WTITLE and TITLE handlers (GameTitleMsg.cpp) ------------------------------------------------
    int On_NC_WTITLE_REGISTER_ACK(ByteReader& rkPayload);
    int On_NC_WTITLE_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_WTITLE_LIST_CMD(ByteReader& rkPayload);
    int On_NC_TITLE_SET_ACK(ByteReader& rkPayload);
    int On_NC_TITLE_CHANGE_CMD(ByteReader& rkPayload);
    int On_NC_TITLE_GAIN_CMD(ByteReader& rkPayload);
    // ---- NOTICE, QUEST and SKILL handlers (GameNoticeMsg.cpp) ----------------------------------------
    int On_NC_NOTICE_ANNOUNCE_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_UPDATE_CMD(ByteReader& rkPayload);
    int On_NC_QUEST_STATE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_OWNREVIVE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_REVIVE_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_COOLDOWN_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_SUMMONAT_CMD(ByteReader& rkPayload);
    int On_NC_SKILL_REVIVEMENU_CMD(ByteReader& rkPayload);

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
    // The frame's NPC service step: the first shown service window is bound with the main
    // character's position; the bound one closes (its own way) once the character is farther than
    // 170 units.
    void UpdateNpcServiceBinding();
    // Closes one NPC service window through its own close operation.
    void CloseNpcServiceWin(PgWin* pkWin);
    PgWin* GetNpcBoundWin() const { return m_pkNpcBoundWin; }

    // ---- Window toggles and NPC service windows -------------------------------------------------------
    // The process-wide pairing of an NPC service with the inventory (0 none, 1 shop/skill/soul,
    // 2 storage, 3 private store, 4 tournament storage, 5 academy storage).
    static int32_t& ServicePairing();
    // Whether an edit box holds the keyboard focus (key messages are ignored then).
    static bool IsEditFocused();
    void ToggleChargedItemWin();
    void ToggleSkillWin();
    void ToggleActionWin();
    void ToggleItemMallMenuWin();
    void ToggleSystemWin();
    void ToggleQuestWin();
    void ToggleHelpWin(int32_t iPage);
    void ToggleShopWin();
    void ToggleCharInfoWin();
    void ToggleInventory();
    void ToggleMiniHouseInventory();
    void ToggleInventoryWin() override;
    void CloseInventoryWin();
    void OpenMakeKarisWin(bool bOpen);
    void OpenKingdomQuestWin() override;
    void OpenQuestWinPage(int32_t iPage);
    void CloseQuestWin();
    // The quest windows' owner (GameQuestWindows.cpp).
    void CloseQuestJournal() override;
    void OpenQuestWinAt(uint16_t usQuestId) override;
    // On entering: the finish notice collects the quests ready to be handed in; a new character
    // (ReceivedSettings::IsNewCharacter) gets the quest news and the welcome of NPC 111 (dialog 110).
    void ShowEntryQuestNotices();
    // ---- Owner of the skill windows (GameSkillWindows.cpp) ----------------------------------------------
    void RequestSkillEmpowerment(const SkillEmpowerRecord& kRecord) override;
    void SendDept18Cmd10() override;
    void ShowQuestRewards(uint16_t usQuestId) override;
    void ShowQuestTargetOnMap(uint16_t usQuestId) override;

    // ---- NpcDialogOwner (GameNpcDialog.cpp) ---------------------------------------------------------
    std::string GetDialogOwnName() const override;
    uint8_t GetDialogOwnLevel() const override;
    bool GetDialogOwnPosition(float& rfX, float& rfY, float& rfZ) const override;
    std::string GetDialogMapName() const override;
    int32_t GetDialogWeddingState() const override;
    void PlayDialogEmotion(int32_t iEmotion) override;
    void ApplyDialogScenario(int32_t iScenario, uint16_t usQuestId, uint8_t ucTag) override;
    void ResetDialogScenario(int32_t iScenario) override;
    void OpenHelpWin();
    void CloseHelpWin() override;
    void CloseWingStoneWin();
    void OpenWingStoneMapWin();
    void CloseWingStoneMapWin();
    void CloseShopWin();
    void OpenActionWin();
    void CloseActionWin() override;
    void OpenMysteryVaultWin();
    void CloseMysteryVaultWin();
    void OpenKeyRemappingWin();
    void CloseWeaponTitleWin();
    void OpenItemUpgradeWin();
    void CloseItemUpgradeWin(bool bSend);
    void OpenChatInputWithText(const char* pcText);
    void OpenItemShopWin();
    void OpenNpcSkillWin();
    void OpenNpcSoulWin();
    void OpenStorageWin();
    void CloseItemShopWin(bool bSend) override;
    void CloseNpcSkillWin() override;
    void CloseNpcSoulWin();
    void CloseStorageWin() override;
    void CloseNpcItemWin() override;
    // (8, 11) without body: the end of the NPC dialog.
    void SendDept8Cmd11();

    // ---- The soul stone, item upgrade and karis making windows' owner (GameCraftingWindows.cpp) ----
    void PlayNamedSound(const char* pcName) override;
    // IsCtrlHeld: one for both owners (the item actions' section below).
    PgWin* GetInfoTooltipWin() override;
    void CloseSoulStoneService() override;
    void CloseUpgradeService(bool bSend) override;
    void ShowKarisService(bool bOpen) override;
    void SendServiceEnd() override;

    // The frame's interface step: the game option "InterfaceName" shows or hides the interface
    // windows (the target window only for a target that is not a talking NPC).
    void UpdateInterfaceVisibility();

    // ---- Targets, character actions and the character menu ---------------------------------------------
    // Makes the character the main character's target and tells the server (9, 1); false for
    // none, a character without handle, or without a main character.
    bool SelectTarget(Char* pkChar);
    // (9, 8) and the target cleared; false when there was none.
    bool ClearTarget();
    // Selects the character; an NPC monster is walked up to (activity 2). Null clears the target.
    void InteractWithCharacter(Char* pkChar);
    // A hostile character is attacked (walking switches to running, (8, 8)); an NPC walked up to.
    void AttackCharacter(Char* pkChar);
    void AttackTarget();
    void SelectSelf();
    void SelectPartyMember(int32_t iIndex);
    // The main character enters the act mode (sitting 4, a private store 5) with the act sound, or
    // back to act mode 1 when off.
    void SetMainCharActMode(bool bOn, int32_t iMode);
    // Auto-run switched off and the follow target cleared.
    void StopAutoRunAndFollow();
    // The casting bar run for the milliseconds (fading out by itself), stopped full, or cancelled;
    // nothing without the bar (GameCommandSeams_install.cpp).
    void StartCastingBar(int32_t iMilliseconds);
    void FinishCastingBar();
    void CancelCastingBar();
    // The ride window opened on the mount, closed unless the main character still rides, or given
    // the mount's hunger value; nothing without the window (GameHudExtras.cpp).
    void OpenRidePetWin(uint16_t usRideId);
    void CloseRidePetWin();
    void SetRideHunger(uint16_t usValue);
    // An open target-of-target window shows the new figures at once (GameStatusWindows.cpp).
    void RefreshTargetOfTarget();
    // A left click on a character: the current target is attacked, another one interacted with.
    void OnCharacterClicked(Char* pkChar);
    // A right click on a character: the popup menu of a player (the current target or one that
    // could be selected).
    void OnCharacterRightClicked(Char* pkChar);
    // The character menu of a name in the popup panel, opened at the mouse (closed when empty).
    void ShowCharacterMenu(const char* pcName);
    // Popup menus: an entry added to the shared popup panel (its tag the popup command), and the
    // panel laid out and opened at the mouse (an empty one is closed).
    bool AddPopupEntry(const char* pcText, uint32_t uiPopupCommand);
    void OpenPopupMenuAtMouse();
    StackPanelWin* GetPopupMenuPanel() const { return m_kWindows.m_pkPopupMenuPanel; }
    // The popup panel closed and a trade asked of the character ((19, 1)).
    void RequestTrade(Char* pkChar);
    // (19, 1) with the other character's handle: refused with its text while trades are refused,
    // nothing while a trade question is shown; the text after sending printed.
    void SendTradeRequest(uint16_t usHandle);
    // Walking (act mode 1) and running (2) switched, told with (8, 8).
    void ToggleWalkRun();

    // ---- Modes and answers of the main character (GameCharacterModes.cpp) -------------------------------
    // The refusal mode on ((2, 23), refused in a mini-house, a party, a store or an NPC service)
    // or off ((2, 24)); at most once per 5 s of frame time, else its waiting text.
    void ToggleRefusal();
    // (2, 23) with true, (2, 24) with false.
    void SendEventState(bool bOn);
    // Sitting down ((8, 18), then (8, 39)) or standing up ((8, 42)) with the refusals' texts; a
    // second press within 2000 ms does nothing.
    void ToggleSit();
    // The battle stance on or off (the idle played again unless walking or running).
    void SetStanceOn();
    void SetStanceOff();
    // Switches the stance; beginners (level 20 and below) see the move-mode window while out of it.
    void ToggleStance();
    // The main character is not held in place and not casting.
    bool CanMoveByKeys() const;
    // A movement key (0 forward, 1 backward, 2 left, 3 right) pressed for the frame's evaluation.
    void PressMoveKey(int32_t iDirection);
    // The action key: the current target is acted on.
    void PressActionKey();
    // The current motion told to the server: the main character's motion is held (or a held
    // one ends); a motion held now goes out as (8, 34) with its time in whole milliseconds,
    // otherwise (8, 32); nothing while seated, with an edit box focused or without an action row.
    void SendCurrentMotion();
    // The quest script's stone event (both stones used) reported when it waits; the status
    // window's stone button.
    void UseHpStone();
    void UseSpStone();
    // The quest script's weapon-title event reported when it waits, then the weapon title window
    // opened.
    void ReportWeaponTitleEvent();
    // (17, 2): 16-bit id, 8-bit value, 32-bit value.
    void SendDept17Cmd2(uint16_t usId, uint8_t ucByte, uint32_t uiValue);
    // (17, 7) and (17, 11): a 16-bit id.
    void SendDept17Cmd7(uint16_t usId);
    void SendDept17Cmd11(uint16_t usId);
    // A trade request accepted ((19, 6)) or declined ((19, 3)); the own request cancelled ((19, 3)).
    void AnswerTradeRequest(bool bYes);
    void CancelTradeRequest();
    // The wing stone's saved places in the popup panel (entries post 225 + place).
    void ShowWingStoneMenu();
    // The text of a row of that panel (row number from 1; map id -1 for an empty place).
    static std::string WingStoneMenuRowText(uint32_t uiRow, int32_t iMapId);

    // ---- Owner of the beginner tips (GameHudExtras.cpp) ---------------------------------------------------
    uint32_t GetTipCharacterLevel() override;
    bool GetTipHeadPoint(NiPoint3& rkPoint) override;
    uint32_t GetTipMask() override;
    void SetTipMask(uint32_t uiMask) override;
    // Fires a beginner tip while it is pending (nothing without the tip window).
    void RaiseBeginnerTip(int32_t iTip);
    // The marker above the character was clicked: hidden, the waiting flag cleared, the window opened.
    void OpenWaitingBeginnerTip();

    // ---- Owner of the goddess-wing windows (GameHudExtras.cpp) -------------------------------------------
    void SendWingSave(uint8_t ucPlace) override;
    void SendWingFly(uint8_t ucPlace) override;
    void ShowWingPlaceList() override;
    void SetInventoryCellDimmed(int32_t iCell, bool bDimmed) override;
    bool IsWingSaveConfirmed() override { return m_bWingSaveConfirmed; }
    void ClearWingSaveConfirmed() override { m_bWingSaveConfirmed = false; }
    void SetWingSaveConfirmed() { m_bWingSaveConfirmed = true; }
    WingStoneWin* GetWingStoneWin() override;
    WingStoneMapWin* GetWingStoneMapWin() override;
    bool OpenWingStoneMap() override;
    void CloseWingStoneMap() override;
    // The next of the world's nearby characters (NearbyTargetCharacters: at most five, within 900
    // units of the camera) becomes the target; none in reach clears the target.
    void CycleNearbyTarget();
    // The same over the given characters, in their order (nothing without a main character or
    // while the cycling is locked).
    void CycleTargetAmong(const std::vector<Char*>& kNearby);
    static void ResetTargetCycle();
    void SetNearbyTargetLock(bool bLocked) { m_bNearbyTargetLock = bLocked; }
    // For an item whose row asks it (byte 379 is 1) and while no such box is open: the question
    // box whose buttons post 241 (yes) and 242 (no), answered by (4, 188). True when shown.
    bool AskItemMessageBox(uint16_t usItemId);
    bool IsItemBoxOpen() const { return m_bItemBoxOpen; }

    // ---- Mouse, camera and cursor of the frame --------------------------------------------------------
    // The frame's game logic: camera zoom by keys and wheel, the right-button camera drag (a drag
    // that turned the camera opens no menu), clicks on characters and the cursor's shape.
    void UpdateGameLogic(float fTime);

    // ---- Key bindings (GameKeyBindings.cpp) ------------------------------------------------------------
    // The default bindings set on the state's list (made once, this state its owner); always true.
    bool BuildKeyBindings();
    // The bindings tested against this frame's keyboard and mouse (posting their messages).
    void EvaluateKeyBindings();
    // The list released on leaving.
    void ReleaseKeyBindings();

    // ---- Owners of the windows (buff windows, help, block list, friends, kingdom-quest timer) -------
    void GetMainCharAbStates(std::vector<StatusbuffState>& rkOut) override;
    void StoreBuffWindowPosition(uint32_t uiKind, float fX, float fY) override;
    void StoreBuffBoxSize(uint32_t uiKind, uint16_t usWidth, uint16_t usHeight) override;
    void GetMainWindowOrigin(int32_t& riX, int32_t& riY) const override;
    void SendRequest(const WindowRequest& kRequest) override;
    void PlayUiSound(int32_t iIndex) override;
    // ---- Owner of the GM windows (GameMallWindows.cpp): the server's game-master mark is the
    // admin flag (set by the administrator notice, cleared on entry).
    bool IsMarkedGameMaster() const override;
    void SendArrestRequest(uint8_t ucCommand, const ArrestRequestBytes& kBytes) override;
    void ShowModelessMessage(const char* pcText) override;
    // ---- Owner of the item mall windows (GameMallWindows.cpp).
    void ToggleItemMall() override { ToggleShopWin(); }
    void CloseItemMall() override { CloseShopWin(); }
    // A shown item mall closes its browser (the connection goes with it).
    void CloseMallBrowser();
    // The target windows: the target's grade (kind 0) or the target of target's grade and
    // whether it is valid (kind 1); the own target's name goes into the arrest form
    // (GameStatusWindows.cpp, GameMallWindows.cpp).
    void ShowTargetWindows(uint8_t ucKind, uint8_t ucGrade, bool bValid, const Char* pkChar);
    void NoteArrestTarget(uint8_t ucKind, bool bValid, const Char* pkChar);
    // The own level-up: the vault window refreshed, the quest news and marks
    // (GameHudExtras.cpp, GameQuestWindows.cpp).
    void RefreshVaultOnLevelUp();
    void ShowQuestNewsOnLevelUp(uint8_t ucLevel);
    // The mystery-vault window shown again for the vault item in the bag (4/212); false without
    // the window or a vault item (GameHudExtras.cpp).
    bool RefreshMysteryVaultWin();
    // The own death (4/77): the revival menu armed with the wait minutes, the dialog level and the
    // start time, and opened (GameCharacterWindows.cpp).
    void OpenReviveMenu(uint8_t ucWaitMinutes, uint8_t ucDialogLevel, float fTime);
    // A move to another zone server (4/80, 6/10): the dice game left and the old server's windows
    // reset before the link state runs (GameCommandSeams_install.cpp).
    void ResetWindowsOnServerLink();
    uint8_t GetOwnLevel() const override;
    uint8_t GetMapType() const;
    int64_t GetCurrentTime() const;

    // ---- Owner of the item repair window and the durability watcher (GameItemRepair.cpp) ------------
    ItemRepairWin* GetItemRepairWin() override;
    bool HasRepairInventoryWin() const override;
    bool IsRepairInventoryShown() const override;
    void ReopenRepairInventory() override;
    void DimRepairCell(uint16_t usLocation, bool bDim) override;
    void EndRepairTargeting() override;

    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;
    // ---- Owner of the action window (GameWindowOwners.cpp) ---------------------------------------------
    bool IsMainCharBusy() const override;
    uint32_t GetMainCharActionState() const override;
    uint32_t GetMainCharMotionMode() const override;
    const char* GetSelectedTargetName() const override;
    void StopFollowAndAutoRun() override;
    void ParseChatInput(const char* pcLine) override;
    void ShowActionWinAt(int32_t iX, int32_t iY) override;
    uint32_t GetHPStoneCount() const override;
    uint32_t GetSPStoneCount() const override;
    bool FindFurnitureEmotion(uint8_t ucActionId, uint8_t& rucMotion) const override;
    bool IsFurnitureUseSet() const override;
    bool HasSelectedFurniture() const override;
    void UseFurnitureAtCursor(uint8_t ucMotion) override;
    void LeaveFurniture() override;
    PremiumActionItem GetPremiumSlotItem(uint32_t uiSlot) const override;
    void PlayItemSound(uint16_t usItemId) override;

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

    // ---- Owner of the private store window (GameTradeWindows.cpp) --------------------------------------
    void OpenStoreCountDialog(PgWin* pkAnswerTo, uintptr_t uiCommand, uint32_t uiMaximum, uint32_t uiCaptionKey) override;
    void OpenStoreMoneyDialog(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, uint32_t uiMessageKey,
                              uint32_t uiCaptionKey) override;
    bool GetBrowsedStoreSlot(uint32_t uiSlot, PrivateStoreSlotView& rkView) const override;
    const char* GetBrowsedStoreTitle() const override;
    uint16_t GetBrowsedStoreOwner() const override;
    bool IsStoreBrowseReady() const override;
    void SendStoreRefresh() override;
    void SendStoreBuy(uint8_t ucSlot, uint16_t usCount) override;
    void OpenOwnPrivateStore(uint8_t ucKind, const uint8_t (&aucName)[30], const std::vector<PrivateStoreOffer>& kOffers) override;
    void SetPrivateStoreMode(uint8_t ucMode) override;
    void SetPrivateStoreWindowOpen(bool bOpen) override;
    // The store question box (framework message 152) and its answers: mode 3 (153) or 1 (154).
    void AskOpenPrivateStore();
    bool IsStoreQuestionOpen() const;
    // A click on the target that keeps a store (act mode 5) within 150 units asks for its goods
    // (26/7), unless the own character keeps or rests at one itself.
    void VisitTargetStore();
    void OpenPrivateStoreWin(uint8_t ucMode);
    PrivateStoreWin* GetPrivateStoreWin() const;
    // The own store closed (26/17, a move to another map or server): the store flag cleared and
    // the store window told.
    void ClosePrivateStore();
    // ---- Owner of the NPC merchant and trainer windows (GameNpcShopWindows.cpp) -------------------------
    bool GetTournamentPoints(uint32_t& ruiPoints) const override;
    void ShowSkillPriceTooltip(PgWin* pkSlot, uint16_t usSkillId, uint32_t uiPrice, bool bPassive) override;
    // The single-list merchant opened for the NPC item service: mode 1, the window opened at page 0.
    void OpenNpcItemWin();

    // ---- Owner of the status gauge and the target windows (GameStatusWindows.cpp) ----------------------
    void GetOwnFigures(OwnFigures& rkOut) override;
    NiTexture* GetOwnPortraitTexture() override;
    void PrintStatusMessage(const char* pcText) override;
    void SendStatusRequest(const WindowRequest& kRequest) override;
    void TargetSelf() override;
    void OpenCharacterMenu(const std::string& kName) override;
    bool GetTargetFacts(TargetFacts& rkOut) override;
    bool GetTargetOfTargetFacts(TargetFacts& rkOut) override;
    void DropTarget() override;
    void ResetTargetInfoHandle() override;
    bool SelectTargetByHandle(uint16_t usHandle) override;
    // Entering the world: the buff and debuff windows take their saved place and box size (the
    // box measured in 20-pixel cells), and the friend window's request option follows the saved
    // option byte.
    void SetUpEntryWindows();
    // The status gauge's portrait and name from the main character; a stone key on the gauge.
    void RefreshStatusCharacter();
    void UseStatusStone(bool bHpStone);
    // The tooltip naming the key of the gauge's button 0 (HP stone) or 1 (SP stone).
    void SetStatusKeyTooltip(int32_t iButton, const char* pcText);

    // ---- Owner of the mini map and the full map ---------------------------------------------------------
    bool FindCharacter(uint16_t usHandle, MapCharacter& rkOut) override;
    bool FindCharacterByName16(const char* pcName16, MapCharacter& rkOut) override;
    bool GetMainCharacter(MapCharacter& rkOut) override;
    // Reads only a record the party still holds (any other pointer answers false).
    bool ReadPartyMember(const void* pkRecord, MapPartyMember& rkOut) override;
    uint32_t GetMainCharGuildId() override;
    bool GetGuildTournamentSides(uint32_t& ruiFirst, uint32_t& ruiSecond) override;
    bool GetGuildTournamentEntryValue(uint8_t& rucValue) override;
    std::string GetCurrentMapTitle() override;
    bool GetCurrentMapView(bool& rbFullMapAllowed, bool& rbWorldMapAllowed) override;
    void TogglePartyMatchingWin() override;
    std::vector<FullMapViewRow> GetMapViewRows() override;
    bool GetCurrentMapName(char (&racName)[12]) override;
    bool LoadOtherMapTexture(const char* pcName12) override;
    NiTexture* GetOtherMapTexture() override;
    bool GetViewName(uint16_t usHandle, std::string& rkName) override;
    std::vector<QuestTargetPlace> GetQuestTargetPlaces() override;
    bool HasQuestTexts() override;
    uint32_t GetQuestState(uint16_t usQuestId) override;
    bool IsQuestOpen(uint16_t usQuestId) override;
    std::string GetQuestName(uint16_t usQuestId) override;
    bool GetMobName(uint16_t usMobId, std::string& rkName) override;
    std::string BuildMobLine(const QuestTargetPlace& kPlace, size_t uiTarget) override;
    std::string BuildItemLine(const QuestTargetPlace& kPlace, size_t uiItem) override;
    std::string BuildLevelLine(const QuestTargetPlace& kPlace) override;
    std::string BuildExtraLine(const QuestTargetPlace& kPlace) override;
    std::string BuildTargetText(uint16_t usQuestId, uint16_t usTargetId) override;
    bool IsTargetPending(uint16_t usQuestId, uint16_t usTargetId) override;
    // The world map window through the window registry (null until its library registers it).
    PgWin* CreateWorldMapWin() override;

    // ---- Owner of the key remapping window ----------------------------------------------------------------
    // The state's key bindings, evaluated once per frame by the game logic.
    KeyBindingList* GetKeyBindings() override;
    void SetKeyTooltip(const KeyMapTooltipTarget& kTarget, const char* pcText) override;
    void RefreshQuickSlotLabels() override;
    void RefreshKeyMapping() override;
    bool HasServerKeyMap() const override;

    // ---- Owner of the option windows (GameOptionWindows.cpp) --------------------------------------------
    // Showing one page hides the other two first; the frame's buttons come here too.
    void ShowOptionPage(int32_t iPage) override;
    void RestoreOptionPageDefaults(int32_t iPage) override;
    void AcceptOptionPage(int32_t iPage) override;
    void CancelOptions() override;
    void ClearDisplayChangedFlag() override;
    bool SendSystemOptions() override;
    void ResetWindowPositions() override;
    // Set by accepting the graphic page; the next update reads and clears it.
    bool& OptionsAccepted() { return m_bOptionsAccepted; }

    // ---- Owner of the question box (GameMessageBox.cpp) -------------------------------------------------
    bool SendQuestionAnswer(uint8_t ucResult) override;
    bool GetOwnGroundPosition(float& rfX, float& rfY) const override;

    // ---- Owner of the system menu and the leave countdown (GameSystemMenu.cpp) ------------------------
    void OpenHelpFromMenu() override;
    void OpenKeyRemappingFromMenu() override;
    void LeaveAfterCountdown(uint32_t uiMode) override;
    void SendLeaveCancel() override;
    // An attack on the player's own character (the defender of 9/71 or 9/72) cancels a running
    // leave countdown.
    void CancelLeaveCountdownOnAttack(uint16_t usDefender);
    // ---- Owner of the mystery vault window (GameHudExtras.cpp) -------------------------------------
    void CloseVaultWindow() override;
    void ShowVaultReachedNotice() override;
    // ---- Owner of the character windows (GameCharacterWindows.cpp) ---------------------------------------
    bool GetTournamentGuildName(std::string& rkName) override;
    void GetOwnTitles(OwnTitleList& rkOut) override;
    std::string GetWeaponTitleName(uint16_t usMonsterId, uint8_t ucLevel) override;
    bool SendReportRequest(const char* pcName, const char* pcType, const char* pcDetails) override;
    bool SendReportWithdrawal(uint32_t uiReportNumber) override;
    bool FilterShoutText(std::string& rkText) override;
    void DimBagCell(uint32_t uiSlot, bool bDim) override;
    bool IsOwnCharacterInState5() override;

private:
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
    bool m_bOptionsAccepted = false;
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
    // The steps of the activities and the movement input.
    void RunActivity(float fFrameTime);
    void MovementInput(float fFrameTime);
    void SkillRequestTimeout();
    void ActOnHit(const GameHit& kHit, bool bClick);
    void AttackStep(Char* pkTarget, float fFrameTime);
    // Activities 4 (the pending skill), 6 (the ground skill at the stored point), 7 (furniture).
    void RunSkillActivity(float fFrameTime);
    void RunGroundSkillActivity(float fFrameTime);
    void RunFurnitureActivity(float fFrameTime);
    // Pending skill, activity and chase cleared; a ground choice dropped, an accepted request not
    // yet fired cancelled.
    void EndSkillUse();
    // The ground point under the cursor; false when there is none.
    bool PickGroundUnderCursor(NiPoint3& rkPoint);

    struct RecentAttacker
    {
        uint16_t usHandle;
        float fTime;
    };
    // Drops the attackers noted more than 30 s before fTime.
    void DropOldAttackers(float fTime);
    // Runs an inline action of the table; answers the value OnPacket returns.
    int RunInlineAction(int iDepartment, int iCommand, ByteReader& rkPayload, int iFallback);
    // The store lists and refreshes (26/8, 26/9, 26/11, 26/12) into the store state.
    void BrowseStore(ByteReader& rkPayload, bool bBuying, bool bRefresh);
    // Shows the message box of a lost session (once per loss).
    void ShowLostConnectionBox(bool bZone);
    // Appends one line to the chat log.
    static void AppendChatLog(const char* pcText);
    // Whether the main character's chat block is above zero.
    bool IsChatBlocked() const;
    // The three whisper lines: refusal, partner stored, chat block (unflagged only), both windows.
    void AddWhisperLine(const CharNameKey& kName, const char* pcMessage, bool bFlagged, bool bTo);

    std::array<DisplayMode, kDisplayModeCount> m_akDisplayModes{};
    ChatDisplayWin2* m_pkChatDisplayWin = nullptr;
    ChatDisplayWin* m_pkSysMsgDisplayWin = nullptr;
    AnnounceWin* m_pkAnnounceWin = nullptr;
    NiRefPtr<PgNetSession> m_spZoneSession;
    NiRefPtr<PgNetSession> m_spWorldSession;
    // The key bindings of the game (made on entering, filled by the key map and the key remapping
    // window), evaluated by the frame's game logic; released on leaving.
    NiRefPtr<KeyBindingList> m_spKeyMap;
    bool m_bKeepWorldSession = false;
    PgWin* m_pkLeaveQuestion = nullptr;
    std::vector<ThrottleEntry> m_kRequestThrottle;
    int32_t m_iActionMode = 0;
    int32_t m_iGroundSkillX = 0;
    int32_t m_iGroundSkillY = 0;
    uint16_t m_usSkillTargetHandle = 0xFFFF;
    uint16_t m_usSkillIndex = 0xFFFF;
    bool m_bRefusalTimerStarted = false;
    float m_fRefusalStart = 0.0f;
    bool m_bSitPressed = false;
    uint32_t m_uiLastSitMs = 0;
    bool m_bNearbyTargetLock = false;
    bool m_bItemBoxOpen = false;
    bool m_bAdmin = false;
    bool m_bLeaving = false;
    // The name of the character whose menu is shown (its entries point here).
    char m_acMenuSubject[17] = {};
    bool m_bAuraAttached = false;
    GamePointerState m_kPointerState;
    // The ground point of the walk a held left button asked for (set while the button stays down).
    bool m_bGroundWalkHeld = false;
    // Whether the left button has been up since the state was entered.
    bool m_bLeftUpSinceEntry = false;
    // Set by a chat list that took a press on a name: the ground click of that press walks
    // nowhere (it clears the flag); a press that ends without reaching the ground clears it too.
    bool m_bClickConsumed = false;
    NiPoint3 m_kGroundWalkPoint = NiPoint3(0.0f, 0.0f, 0.0f);
    Char* m_pkFollowTarget = nullptr;
    uint16_t m_usLastAttackTarget = 0xFFFF;
    IntervalTimer m_kActionTimer;
    std::function<uint32_t()> m_kClock;
    bool m_bIdleTimeSet = false;
    uint32_t m_uiLastIdleMs = 0;
    uint8_t m_ucExtraMenu = 0;
    // The item swap state of the cell-change messages (GameItemMessages.cpp).
    int32_t m_iItemSwapState = 0;
    IntervalTimer m_kUpdateTimerA;
    IntervalTimer m_kUpdateTimerB;
    std::array<uint8_t, kDrawSwitchCount> m_abDrawSwitches{0, 0, 1, 1, 1, 1, 0};
    // Set while the state's own Escape steps may act: a window that takes the Escape key clears it
    // (ClearEscapeUnhandled), and each frame sets it again once the key is up, after the frame's
    // messages (the release's message 27 among them) were delivered.
    bool m_bEscapeEnabled = false;
    std::array<CharNameKey, ChatWindowOwner::kRecentPartnerCount> m_akRecentWhisper;
    ChatHistory m_kChatHistory;
    RecentWhisperNames m_kRecentWhisperNames;
    // The last line typed that began with "/w" or "/W", as typed (whispers skip the slander filter).
    std::string m_kRawWhisperLine;
    bool m_bRawWhisperLineSet = false;
    uint32_t m_uiLastPrisonError = 0;
    int32_t m_iDisconnectBoxes = 0;
    std::vector<RecentAttacker> m_kRecentAttackers;
    bool m_bPickUpPending = false;
    // An item landed in the inventory while the wing window awaited its saved place.
    bool m_bWingSaveConfirmed = false;
    // The question box of a trade another player asked for (null while none is asked).
    NiRefPtr<PgWin> m_spPendingObject;
    float m_fTradeQuestionDeadline = 0.0f;
    // The use of an own soul stone (count, sound, effect, stone slots); another character's use.
    void ShowStoneUsed(bool bHpStone);
    void ShowOtherStoneUsed(ByteReader& rkPayload, bool bHpStone);
    // A character revived: act mode 1, HP and SP, idle, the revival effect at it.
    void ReviveCharacter(Char* pkChar, int32_t iHp, int32_t iSp);
    // The time of the frame being run (the requests' throttle and the attackers use it).
    float m_fFrameTime = 0.0f;
    uint8_t m_aucLinkRecord[10] = {};
    uint8_t m_aucServerLinkRecord[30] = {};
    bool m_bLinkRecordValid = false;
    uint16_t m_usTargetOfTarget = 0xFFFF;
    uint8_t m_bCastCancelled = 0;
    GameWindows m_kWindows;
    PgWin* m_pkNpcBoundWin = nullptr;
    NiPoint3 m_kNpcBoundPos;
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
// The receivers of the status gauge and the target windows: the target information, the stone
// uses, the entry set-up of the target windows.
void InstallGameStatusWindows();
// The receivers of the quest windows: the journal, its reward window and the two notices follow
// the quest messages (17/1, 17/8, 17/12, 17/13), the item answers, the level-up and the entry.
void InstallGameQuestWindows();
// The skill windows' receivers: the skill window refreshed after the skill messages, the
// empowerment answer, the production skill windows of the NPC scripts (events 53 and 65).
void InstallGameSkillWindows();
// The receivers of the player trade and private store windows: the trade handlers' window calls
// (open, close, names, money, unlock, offers dimmed in the bag), the store question and opening,
// the store's slot count (36/16) and the own store's closing.
void InstallGameTradeWindows();
// The receivers of the NPC merchant and trainer windows: the shop, skill-book and item lists of
// the menu messages (15/9, 15/10, 15/11) and their windows' refreshes, the trainer after a learned
// skill.
void InstallGameNpcShopWindows();
// The NPC dialog's receivers: the NPC menu (8/28), the server's dialog text (27/12), the quest
// pages and closings of the quest script (17/1), "linkto" and the graduation page.
void InstallGameNpcDialog();
// The state whose NPC dialog those receivers open (its window set was just made; forgotten when
// the set is cleared).
void SetNpcDialogState(GameFrameWork* pkState);

// Installs the receivers of the chat commands and of the state's operations that the window
// toggles, targets, following and exits carry out (InstallGameWindowSeams installs them too).
void InstallGameStateReceivers();

// Installs the key bindings' receivers: the list built on entry and evaluated by the frame's game
// logic (installed after InstallGameWindowSeams, whose game logic it runs before), and the text
// entry focus that holds every binding back while a line is typed.
void InstallGameKeyBindings();

// Installs the quick-slot layout, the default shortcut file, the 5-second settings save and the
// settings sent before leaving (the steps it does not take go on to the receiver before it).
void InstallGameQuickSlotSettings();
// Installs the quick-slot bar windows' operations, their key labels, their cool-down slots and
// what the bars take from the state.
void InstallGameQuickSlotWindows();
// Installs the options applied on entering the game (GameFrameWork::ApplyGameOptions) and the
// world's view-distance option (the steps it does not take go on to the receiver before it).
void InstallGameOptions();
// The option windows: their page hosts, the resolution text, the relayout after a display change.
void InstallGameOptionWindows();
// The question box filled from 15/1 and opened.
void InstallGameMessageBox();
// The receivers of the mount, prison countdown and mystery vault windows (the system menu and the
// leave countdown reach the state through its owner operations).
void InstallGameHudExtras();
// The character status, title, report, revival and shout windows: their receivers of the title,
// report, death, revival and shout-item messages.
void InstallGameCharacterWindows();
// While the revival menu and the server's question box are both shown, a question of a lower
// dialog level than the menu's is answered with its second result and closed.
void AnswerBoxBelowReviveMenu(GameFrameWork* pkState);
// The charged item window's page and opening (the item and charged-effect events).
void InstallGameMallWindows();
// The state's question box filled from a 15/1 message and opened; false without a box or for a
// message too short to hold a question.
bool ShowGameQuestion(GameFrameWork* pkState, uint8_t ucLevel, std::span<const uint8_t> kMessage);
// The area-trigger check of the in-game frame (chained on the frame steps).

// Installs the mini-house framework messages' receiver (the operations it does not take go on to
// the receiver installed before it).
void InstallGameMiniHouse();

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
