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
#include "client/protocol/GameRequests.h"
#include "client/app/helpers/IntervalTimer.h"
#include "client/states/game/windows/GameWindows.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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
class GameNpc;
class GameSocial;
class GameEvents;
class GameInterface;
class GameHud;
class GameCharacterRecords;
class GameMaps;
class GameCharacterWindows;
class GameExits;
class GameDisplaySizes;
class GameCrafting;
class GameLinks;
class SlideBarWin;
struct WindowRequest;
class SlideListWin;
class BlindOverlay;
class NiColliderGroup;
class PgNetSession;
struct RequestTimers;

class GameFrameWork final : public PgFrameWork,
                            public PgOwnerParts
{
    NI_DECLARE_TYPE_RECORD(GameFrameWork, PgFrameWork)
public:
    static constexpr uint32_t kFormatBytes = 256;
    static constexpr uint32_t kDrawSwitchCount = 7;
    static constexpr float kThrottleSeconds = 1.0f;
    // Framework messages this state posts to itself: the lost-connection box's button, the exit to
    // the character selection (first argument kLeaveAtOnce: without the exit steps).
    static constexpr uintptr_t kMsgLostConnection = 26;
    static constexpr uintptr_t kMsgExitToCharacterSelect = 23;
    static constexpr uintptr_t kLeaveAtOnce = 1;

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

    // ---- The owners of the concerns (made with the state, destroyed with it; a const state still
    // hands out its owners, which hold the state by reference) ---------------------------------------
    GameChat& Chat() const { return *m_upChat; }
    GameQuickSlots& QuickSlots() const { return *m_upQuickSlots; }
    GameMiniHouse& MiniHouse() const { return *m_upMiniHouse; }
    GameItems& Items() const { return *m_upItems; }
    GameTrade& Trade() const { return *m_upTrade; }
    GameAction& Action() const { return *m_upAction; }
    GameBattle& Battle() const { return *m_upBattle; }
    GameView& View() const { return *m_upView; }
    GameQuests& Quests() const { return *m_upQuests; }
    GameNpc& Npc() const { return *m_upNpc; }
    GameSocial& Social() const { return *m_upSocial; }
    GameEvents& Events() const { return *m_upEvents; }
    GameInterface& Interface() const { return *m_upInterface; }
    GameHud& Hud() const { return *m_upHud; }
    GameMaps& Maps() const { return *m_upMaps; }
    GameCharacterWindows& CharacterWindows() const { return *m_upCharacterWindows; }
    GameCharacterRecords& CharacterRecords() const { return *m_upCharacterRecords; }
    GameExits& Exits() const { return *m_upExits; }
    GameDisplaySizes& DisplaySizes() const { return *m_upDisplaySizes; }
    GameCrafting& Crafting() const { return *m_upCrafting; }
    GameLinks& Links() const { return *m_upLinks; }
    // The owners the game windows ask for their owner interfaces (each owner of a window interface).
    std::span<PgOwnerPart* const> GetOwnerParts() override;

    // What the chat windows' owner passes on to the core: the Escape, own name and party
    // invitation answers that other window owners share.
    void ClearEscapeUnhandled();
    const char* GetOwnCharacterName() const;
    void SendPartyInvite(const char* pcName);

    // ---- Entering the world (GameFrameWork_enter.cpp) -----------------------------------------------------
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
    // (6, 3), then (35, 10) on a map that is not an ordinary one.
    void SendDept6Cmd3();
    // The process-wide game-entered flag (set by the first message 9 of the run).
    static uint8_t& GameEnteredFlag();
    bool IsAdmin() const { return m_bAdmin; }
    void SetAdmin(bool bAdmin) { m_bAdmin = bAdmin; }
    bool IsLeaving() const { return m_bLeaving; }
    void SetLeaving(bool bLeaving) { m_bLeaving = bLeaving; }
    bool IsAuraAttached() const { return m_bAuraAttached; }
    void SetAuraAttached(bool bAttached) { m_bAuraAttached = bAttached; }

    // ---- Events of windows, popup menus and NPC scripts (GameEvent.cpp) ----------------------------
    // The event types the state acts on (GameEventType): window operations, requests, texts, the
    // popup-menu commands (14, GameAction) and NPC-script lines and requests (36, 22, 23, GameNpc);
    // every other type does nothing.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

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

    // ---- The name request --------------------------------------------------------------------------
    // (29, 172): a name of at most 16 characters (a longer one prints a refusal, a forbidden one
    // sends nothing) and a byte; 17 bytes, the name zero-filled. True: sent.
    bool SendDept29Cmd172(const char* pcName, uint8_t ucValue);

    // ---- Handler helpers ---------------------------------------------------------------------------
    // False when a request with the same key and opcode was accepted less than 1 s before fTime;
    // otherwise records it and answers true.
    bool CheckRequestThrottle(float fTime, uint16_t usKey, const uint16_t* pusOpcode);

    // ---- System messages and chat lines -------------------------------------------------------------
    // The text, as it stands (a '%' is not interpreted), appended to the chat log as one CRLF line
    // (cut to 510 bytes) and shown in the system-message window.
    void PrintSystemMessage(const char* pcText);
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
    uint8_t GetExtraMenuFlag() const { return m_ucExtraMenu; }
    // The screen overlay made on entering (null before the first entry).
    BlindOverlay* GetScreenOverlay() const { return m_spScreenOverlay.get(); }
    uint8_t GetDrawSwitch(uint32_t uiIndex) const { return uiIndex < kDrawSwitchCount ? m_abDrawSwitches[uiIndex] : 0; }
    void SetDrawSwitch(uint32_t uiIndex, uint8_t ucValue);
    const std::vector<ThrottleEntry>& GetRequestThrottle() const { return m_kRequestThrottle; }
    // The lost-connection boxes shown since the state was made.
    int32_t GetDisconnectBoxCount() const { return m_iDisconnectBoxes; }
    // The main character against the world: a collider group made on entering, the main
    // character's first node with collision data as collider (its contacts set the hit word), the
    // world's collision tree as collidee; emptied and dropped on leaving.
    void BuildCollisionGroup();
    void ReleaseCollisionGroup();
    NiColliderGroup* GetCollisionGroup() const { return m_upCollisionGroup.get(); }
    int32_t GetCollisionHit() const { return m_iCollisionHit; }
    void SetCollisionHit(int32_t iHit) { m_iCollisionHit = iHit; }

    // ---- The game window set (created on entering, destroyed on leaving) ---------------------------
    // Its making, placement, Escape set and toggles are the interface's (Interface()).
    GameWindows& GetWindows() { return m_kWindows; }
    const GameWindows& GetWindows() const { return m_kWindows; }

    // ---- What the window owners share (their owners forward to these) -----------------------------
    void SendRequest(const WindowRequest& kRequest);
    void PlayUiSound(int32_t iIndex);
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar);
    void PlayItemSound(uint16_t usItemId);
    uint8_t GetOwnLevel() const;
    uint8_t GetMapType() const;
    int64_t GetCurrentTime() const;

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
    std::unique_ptr<GameExits> m_upExits;
    std::unique_ptr<GameDisplaySizes> m_upDisplaySizes;
    std::unique_ptr<GameCrafting> m_upCrafting;
    std::unique_ptr<GameLinks> m_upLinks;
    uint32_t NowMs() const;

    // Runs an inline action of the table; answers the value OnPacket returns.
    int RunInlineAction(int iDepartment, int iCommand, ByteReader& rkPayload, int iFallback);
    // Shows the message box of a lost session (once per loss).
    void ShowLostConnectionBox(bool bZone);

    NiRefPtr<PgNetSession> m_spZoneSession;
    NiRefPtr<PgNetSession> m_spWorldSession;
    bool m_bKeepWorldSession = false;
    std::vector<ThrottleEntry> m_kRequestThrottle;
    bool m_bAdmin = false;
    bool m_bLeaving = false;
    bool m_bAuraAttached = false;
    uint8_t m_ucExtraMenu = 0;
    // The pace of the changed-settings step.
    IntervalTimer m_kUpdateTimerB;
    std::array<uint8_t, kDrawSwitchCount> m_abDrawSwitches{0, 0, 1, 1, 1, 1, 0};
    // Set while the state's own Escape steps may act: a window that takes the Escape key clears it
    // (ClearEscapeUnhandled), and each frame sets it again once the key is up, after the frame's
    // messages (the release's message 27 among them) were delivered.
    bool m_bEscapeEnabled = false;
    int32_t m_iDisconnectBoxes = 0;
    // The time of the frame being run (the requests' throttle and the attackers use it).
    float m_fFrameTime = 0.0f;
    GameWindows m_kWindows;
    // The screen overlay (the blinding darkness), made on entering, updated every frame and
    // drawn after the world, before the windows.
    NiRefPtr<BlindOverlay> m_spScreenOverlay;
    std::unique_ptr<NiColliderGroup> m_upCollisionGroup;
    int32_t m_iCollisionHit = 0;
};
