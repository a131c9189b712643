#pragma once
// GameAction: the in-game state's owner of the main character's actions: the action state machine,
// movement input, skill use, targets, modes and the character menu. Made with the state
// (GameFrameWork) and destroyed with it; it reaches the state's core and the other concerns' owners
// through the state. Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/app/helpers/IntervalTimer.h"
#include "client/states/game/action/GamePointerState.h"
#include "client/windows/action/ActionWin.h"
#include "engine/core/math/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <vector>

class Char;
class GameFrameWork;
class StackPanelWin;
struct GameHit;

class GameAction final : public PgOwnerPart, public ActionWinOwner
{
public:
    // The skill request is cancelled when no answer came this long after the last idle frame.
    static constexpr uint32_t kSkillRequestTimeoutMs = 6000;
    // Texts of auto-run and the action state machine.
    static constexpr uint32_t kText2AutoRunOn = 0x3F527D9C;
    static constexpr uint32_t kText2AutoRunOff = 0x5A8C7D85;
    static constexpr uint32_t kTextNoFreePlace = 0x2D517FA1;
    // A ground click of a character that may not move (rooted, or under state kind 350).
    static constexpr uint32_t kText2CannotMove = 0x26598D91;
    static constexpr uint32_t kStateRooted = 350;
    static constexpr uint32_t kText2NoWeapon = 0x43B5B3C5;
    static constexpr uint32_t kText2ItemNotUsable = 0x0F3D5672;

    explicit GameAction(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameAction(const GameAction&) = delete;
    GameAction& operator=(const GameAction&) = delete;

    // ---- Action state machine and movement input (GameAction.cpp) -------------------------
    // The main character's activity step, the movement input, then the skill-request timeout.
    void UpdateAction(float fFrameTime);
    // Makes the character the followed one and takes one follow step (null stops following).
    void FollowCharacter(Char* pkChar, bool bForce);
    Char* GetFollowTarget() const { return m_pkFollowTarget; }
    // Walks that end at the stop distance from the character or the point; the next activity is
    // taken when the walk ends (0: 3 while chasing, else 0).
    void WalkToCharacter(Char* pkChar, float fStopDistance, int32_t iNextActivity);
    void WalkToPoint(const NiPoint3& kPoint, float fStopDistance, int32_t iNextActivity);
    // Whether a ground click at the point may not walk: the character cannot act, the point's
    // cell is blocked (the no-place text) or the character is rooted or under state kind 350 (the
    // cannot-move text); the texts are printed when bSay is set.
    bool GroundMoveRefused(const NiPoint3& kPoint, bool bSay);
    // Whether moving is locked: the character cannot act, or it is rooted or under state kind 350
    // (the cannot-move text, printed when bSay is set).
    bool MoveLocked(bool bSay);
    // Whether the main character may not start a walk or an action now.
    bool CannotActNow();
    // Without an equipped class-26 item: true. With a usable one: true with a weapon, else a text
    // and false. With one that is not usable: a text naming it and false.
    bool CheckWeaponReady();
    // (8, 18) with the main character's position; (9, 68) (the action mode back to 0); (9, 43).
    void SendDept8Cmd18();
    void SendDept9Cmd68();
    void SendDept9Cmd43();
    // The process-wide refusal flag (set while the player refuses other characters).
    static uint8_t& RefusalFlag();
    // The skill request's mode: 0 none, 1 a ground point being chosen, 2 a request sent and not
    // answered yet, 3 the action under way (the request times out from modes 2 and 3).
    int32_t GetActionMode() const { return m_iActionMode; }
    void SetActionMode(int32_t iMode) { m_iActionMode = iMode; }
    // Auto-run on or off (its text printed only when the value changes).
    void SetAutoRun(bool bOn);
    // The main character may not start moving now: no HP, hits waiting, held in place, an attack
    // swing not released, gathering or producing, or a skill request under way.
    bool CannotMoveNow() const;
    // The auto-run key: switched unless the character cannot move now; switched off, the
    // character stops where it is and the server hears its position.
    void ToggleAutoRun();
    // A moving main character stops, returns to idle and its position goes out (8, 18).
    void StopAndSendPosition();
    // The stop key: unless the character cannot move now, the gathering windows hear that it
    // stops; a social motion is interrupted and (8, 36) sent, otherwise the character stands and
    // its position goes out (8, 18).
    void StopAction();
    bool IsAutoRun() const { return m_kPointerState.ucAutoRun != 0; }
    GamePointerState& GetPointerState() { return m_kPointerState; }
    // The world pick under the cursor (the installed pick, else the state's own: characters, then
    // the ground); false when nothing was hit.
    bool PickUnderCursor(GameHit& rkHit);
    // The millisecond clock of the skill-request timeout (tests give their own).
    void SetClock(std::function<uint32_t()> kClock) { m_kClock = std::move(kClock); }
    // That clock's time now (the system's tick count without one).
    uint32_t NowMs() const;
    // The pace of the follow step (the follow commands start it afresh).
    IntervalTimer& GetActionTimer() { return m_kActionTimer; }
    const IntervalTimer& GetActionTimer() const { return m_kActionTimer; }
    // Entering the state: the left button counts as held from before until it is first up.
    void OnStateEntered() { m_bLeftUpSinceEntry = false; }
    // Entering the game: the movement keys and the held ground walk reset.
    void ResetPointerInput();
    // A chat list took the press on a name: the ground click of that press walks nowhere.
    void SetClickConsumed() { m_bClickConsumed = true; }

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
    // The ground point under the cursor; false when there is none.
    bool PickGroundUnderCursor(NiPoint3& rkPoint);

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
    // An entry that posts the framework message to the state when it is chosen (no popup command).
    bool AddPopupMessageEntry(const char* pcText, uintptr_t uiMessage);
    void OpenPopupMenuAtMouse();
    StackPanelWin* GetPopupMenuPanel() const;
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

    // ---- Target cycling (GameCharacterModes.cpp) ---------------------------------------------------------
    // The next of the world's nearby characters (NearbyTargetCharacters: at most five, within 900
    // units of the camera) becomes the target; none in reach clears the target.
    void CycleNearbyTarget();
    // The same over the given characters, in their order (nothing without a main character or
    // while the cycling is locked).
    void CycleTargetAmong(const std::vector<Char*>& kNearby);
    static void ResetTargetCycle();
    // The refusal toggle waits its full period again from now (a map change restarts it).
    void RestartRefusalTimer();
    void SetNearbyTargetLock(bool bLocked) { m_bNearbyTargetLock = bLocked; }

    // ---- Mouse, camera and cursor of the frame --------------------------------------------------------
    // The frame's game logic: camera zoom by keys and wheel, the right-button camera drag (a drag
    // that turned the camera opens no menu), clicks on characters and the cursor's shape.
    void UpdateGameLogic(float fTime);

    // ---- Owner of the action window (GameActionWindow.cpp) ---------------------------------------------
    bool IsMainCharBusy() const override;
    uint32_t GetMainCharActionState() const override;
    uint32_t GetMainCharMotionMode() const override;
    const char* GetSelectedTargetName() const override;
    void StopFollowAndAutoRun() override;
    void ParseChatInput(const char* pcLine) override;
    void SendRequest(const WindowRequest& kRequest) override;
    void CloseActionWin() override;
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

    // ---- The character menu's popup commands (GamePopupCommands.cpp) -------------------------------
    // A popup-menu command for the named character (null: no subject; commands that need one
    // skip their request).
    void OnPopupCommand(uint32_t uiCommand, const char* pcName);
    // The name the character menu was last opened for (the user data of its entries).
    const char* GetMenuSubjectName() const { return m_acMenuSubject; }
    char* GetMenuSubjectBuffer() { return m_acMenuSubject; }

private:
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

    GameFrameWork& m_rkGame;
    // The name of the character whose menu is shown (its entries point here).
    char m_acMenuSubject[17] = {};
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
};
