#pragma once
// The player's own character: its sight range (from the current map's MapInfo row, set when a
// map is entered), its current target (kept by handle and serial so that a character deleted and
// replaced at the same address is never taken for it), the friend-or-foe relation to others,
// the click-to-move path following, the title list, and the reset on a map change.
//
// Path following: the in-game code asks for a point (RequestMoveTo) and services the path at
// once (ServicePath); every frame Update searches again when asked, follows the path point by
// point and cuts each leg into samples a step length apart. The in-game code reads the move
// target (GetMoveTarget), walks the character to it and reports it to the server.
//
// Created and registered first by the character manager; g_PKMAINCHAR points at it while it is
// registered. Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/characters/character/Char.h"

#include <functional>
#include <span>

class NiNode;

// The current map's mode (set when a map is entered; 3 to 6 refuse target selection).
extern int32_t g_iMapMode;

// What the main character asks of the in-game state above the characters.
struct MainCharHooks
{
    // Before the player's character dies: the own store closes, a message box opened below the
    // revival menu gives way to it, a running trade is cancelled.
    std::function<void()> kBeforeDeath;
    // Sends the action request of an ActionViewInfo id (department 8 command 32, one byte);
    // the network send unless replaced.
    std::function<void(uint8_t ucActionId)> kSendActionRequest;
    // A beginner tip's event: the tip is shown when it is still pending (2 the first stop or
    // arrival, 7 the first hostile target).
    std::function<void(int32_t iTip)> kBeginnerTip;
};
MainCharHooks& GetMainCharHooks();

class MainChar final : public Char
{
public:
    // Until a map sets it: the normal view range of other characters plus the NPCs' margin.
    static constexpr uint32_t kDefaultSightRange = 1500;
    static constexpr uint32_t kMaxPathPoints = 100;
    static constexpr uint32_t kMaxTitles = 240;
    static constexpr float kDefaultStepLength = 250.0f;

    enum MoveState : int32_t
    {
        MOVE_IDLE = 0,
        MOVE_START_LEG = 1,
        MOVE_MOVING = 2,
        MOVE_LEG_DONE = 3
    };
    enum Relation : int32_t
    {
        RELATION_NONE = 0,
        RELATION_FRIEND = 1,
        RELATION_SPECIAL_NPC = 2,
        RELATION_HOSTILE = 3
    };

    uint32_t GetSightRange() const { return m_uiSightRange; }
    void SetSightRange(uint32_t uiRange) { m_uiSightRange = uiRange; }

    // ---- Target and relation ------------------------------------------------------------------
    // The target, or none (null). Refused (false, target unchanged, game event 24 with the
    // refusal text) in map modes 3 to 6.
    bool SelectTarget(const Char* pkTarget);
    // The selected character while it still exists, else null.
    Char* GetTarget() const;
    // Whether the target is this very character (same handle and serial).
    bool IsTarget(const Char* pkChar) const;
    uint16_t GetTargetHandle() const { return m_usTargetHandle; }
    // 0 none, 1 friend, 2 a particular NPC (MobInfo byte 103 is 2), 3 hostile. A private store is
    // hostile; an NPC a friend or the particular NPC; a monster a friend when the guild map gives
    // it to the player's guild, else hostile. Another player is hostile with relation bit 1 or
    // state 335 on it; with bit 0 one outside the party is hostile, except on a guild
    // fight map (map mode 4), where the player's own guild stays peaceful; a party member on such
    // a map is hostile when the academy's relation table (while switched on) or else the guild-war
    // list marks its guild. Last, any player of a guild at war with the player's guild or of the
    // current tournament opponent is hostile.
    int32_t GetRelationTo(const Char* pkOther) const;
    // The player's own attack on the target, queued when the attack request goes out: attack
    // index 0 from fStartTime with its blow fIntervalSeconds later, waiting for the server's swing
    // to take its place (merge). Its one record names the target (0xFFFF without one) so that the
    // queue knows whom the attack is aimed at; it carries no HP and shows nothing. While it waits
    // the character holds its next action (HasQueuedActionObject); unanswered 3 s after the blow
    // was due, it is dropped.
    void QueueRepeatingAttack(float fStartTime, float fIntervalSeconds);
    // The character whose HP the target window follows (0xFFFF none).
    uint16_t GetTargetInfoHandle() const { return m_usTargetInfoHandle; }
    void SetTargetInfoHandle(uint16_t usHandle) { m_usTargetInfoHandle = usHandle; }
    // Bit 0: party rules; bit 1: everyone hostile.
    void SetRelationFlags(uint8_t ucFlags) { m_ucRelationFlags = ucFlags; }
    uint8_t GetRelationFlags() const { return m_ucRelationFlags; }
    // Whether the player may act on the character: not while metamorphosed or under state 335;
    // monsters and NPCs only alive and of a MobInfo kind other than 12, 13, 18 and 19 (players and
    // characters without a row always). False for null.
    bool CanInteractWith(const Char* pkOther) const;
    // The second and third stop counts are 0 and no state 335 is on.
    bool CanAct() const;
    // The rank icon of a monster by its MobInfo kind: 8 gives 6, 9 gives 5, 10 gives 4; 0 for
    // every other kind, for players and for monsters without a row.
    static int32_t GetMobRankIcon(const Char* pkOther);

    // ---- Path following -----------------------------------------------------------------------
    // Move target = the point (z 0); the path is searched again at the next service.
    void RequestMoveTo(const NiPoint3& kPoint);
    // Repath when asked, follow the path, step along the leg.
    void ServicePath();
    const NiPoint3& GetMoveTarget() const { return m_kMoveTarget; }
    // Ends following where the character is.
    void SetDestinationHere(const NiPoint3& kPoint);
    // Sets the activity only when none is set, or when 1 replaces 4.
    void SetActivity(int32_t iMode);
    int32_t GetActivity() const { return m_iActivity; }
    // The activity back to idle whatever it was (the in-game action machine's reset).
    void ClearActivity() { m_iActivity = 0; }
    void SetMoveKind(int32_t iKind) { m_iMoveKind = iKind; }
    int32_t GetMoveKind() const { return m_iMoveKind; }
    // Chase: while set, the path is searched again toward the target's place at every sample.
    void SetChase(int32_t iChase) { m_iChase = iChase; }
    int32_t GetChase() const { return m_iChase; }
    // The arrival action: the in-game action machine sets it when it walks toward a target to act
    // on it and clears it when a walk is sent; the end of a walk that is to keep attacking (move
    // kind 3), or a walk that is to act on the target (move kind 3 or 4) coming within the
    // attack reach of it, sets it again, so that the action waits for the arrival and then acts.
    void SetArrivalAction(bool bSet) { m_ucArrivalAction = bSet ? 1 : 0; }
    bool HasArrivalAction() const { return m_ucArrivalAction != 0; }
    // The skill chosen by a skill key and waiting for the action machine (0xFFFF none).
    void SetPendingSkill(uint16_t usSkillId) { m_usPendingSkill = usSkillId; }
    uint16_t GetPendingSkill() const { return m_usPendingSkill; }
    int32_t GetMoveState() const { return m_iMoveState; }
    bool IsFollowing() const { return m_bFollowing; }
    uint32_t GetPathPointCount() const { return m_uiPointCount; }
    uint32_t GetPathPointIndex() const { return m_uiPointIndex; }
    NiPoint3 GetPathPoint(uint32_t uiIndex) const { return uiIndex < m_uiPointCount ? m_akPath[uiIndex] : NiPoint3(); }
    bool ReachesTarget() const { return m_bReachesTarget; }
    const NiPoint3& GetDestination() const { return m_kDestination; }
    uint8_t GetArrivalAction() const { return m_ucArrivalAction; }

    // ---- Entering the world ---------------------------------------------------------------------
    // The own character from the account data and its entry record (handle at byte 0, position
    // x and y as unsigned 32-bit values at bytes 230 and 234): name, HP and SP, appearance and
    // model with its "#CD" marker, placed on the ground facing byte angle 90. False for a short
    // record, the handle 0xFFFF, a point without ground or a blocked cell.
    bool InitFromCharData(std::span<const uint8_t> kRecord);
    // The three status values of the base record (bytes 58, 62, 66).
    int32_t GetBaseValue(uint32_t uiIndex) const { return uiIndex < 3 ? m_aiBaseValues[uiIndex] : 0; }
    NiNode* GetMarkerNode() const;
    // The model with the reload flag; the root's "#CD" node becomes the marker. False without it.
    bool AssembleWithMarker(int32_t iVariant);
    // The point the head turns toward (the "LookAtCamera" node, else 32 above the position).
    NiPoint3 GetLookAtPoint() const;

    // ---- Overrides ----------------------------------------------------------------------------
    void Update(float fTime) override;
    // The player always sees the own character; while the common rule would hide it, its model
    // shows the spectral glow instead (switched in the frame step).
    bool IsVisible() const override { return true; }
    // The spectral glow on while the common visibility rule says hidden, off while it says shown.
    void RefreshOwnVisibility();
    void SetPosition(const NiPoint3& kPosition) override;
    // Closes what the in-game state keeps open for the living character, then dies.
    void Die() override;
    // Head turning toward the target, then the common weight step.
    void UpdateAimBlend() override;
    void PlaceAt(const NiPoint3& kPosition, const NiPoint3& kDirection) override;
    void WarpTo(float fX, float fY, uint8_t ucFlag) override;
    void StopMove(uint8_t ucFlag) override;
    void MoveBySkill(uint32_t uiX, uint32_t uiY, uint16_t usSkillId) override;
    // Leaving a motion: nothing during activity 7; on furniture (motion mode 4) the furniture is
    // released and, when it was, the server told; then the motion ends.
    void ClearMotionMode() override;
    // The same without telling the server.
    void LeaveFurniture();
    // On furniture in a mini-house map the view's emotion is played on it; otherwise as any
    // character.
    void PlayActionView(uint16_t usViewId) override;
    // The own character counts as metamorphosed only in a monster of kind 17 (MobInfo byte 99).
    bool IsMetamorphosed() const override;
    // A metamorphosed main character has no target.
    void OnMetamorphosed() override;

    // ---- Titles -------------------------------------------------------------------------------
    // One title of the equipped weapon: its level in the weapon-title table, the title (monster)
    // id and its state (2 owned, 3 shown).
    struct WeaponTitle
    {
        uint8_t ucLevel = 0;
        uint16_t usTitleId = 0xFFFF;
        uint8_t ucState = 0;
    };
    static constexpr uint32_t kMaxWeaponTitles = 3;
    static constexpr uint8_t kWeaponTitleKind = 10;

    // The title message: current kind and grade bytes, the 16-bit weapon title id, a 16-bit
    // count and that many byte pairs. Entry 0 is the current title; kept pairs follow (kinds 0 and
    // 10 are skipped). The overhead title is reset to none, then every entry still marked worn is
    // shown; last the weapon titles are refreshed with the current kind and the weapon title id.
    // Pairs beyond the message's bytes or the list's capacity are not read. False for a message
    // shorter than its header.
    bool SetTitleList(std::span<const uint8_t> kMessage);
    // The weapon titles taken again from the equipped weapon (its three title slots: id, then the
    // kill count in the low 28 bits of a 32-bit value; level from the weapon-title table). With
    // mode 10 the weapon title becomes the shown title: the title kind becomes 10; id 0xFFFF
    // clears the title (no worn entry, nothing shown); otherwise the entry of that id is shown
    // with its name (state 3, entry 0 marked) - false when no entry has the id or its name
    // cannot be made. True otherwise.
    bool RefreshWeaponTitles(uint8_t ucMode, uint16_t usTitleId);
    uint32_t GetWeaponTitleCount() const { return m_uiWeaponTitleCount; }
    WeaponTitle GetWeaponTitle(uint32_t uiIndex) const
    {
        return uiIndex < m_uiWeaponTitleCount ? m_akWeaponTitles[uiIndex] : WeaponTitle();
    }
    uint32_t GetTitleCount() const { return m_uiTitleCount; }
    // Entry: kind byte and flags (grade in the low 6 bits, state in the top 2).
    uint8_t GetTitleKind(uint32_t uiIndex) const { return uiIndex < m_uiTitleCount ? m_aucTitles[uiIndex][0] : 0; }
    uint8_t GetTitleFlags(uint32_t uiIndex) const { return uiIndex < m_uiTitleCount ? m_aucTitles[uiIndex][1] : 0; }
    // A title gained: appended with the grade in the low 6 bits of its flags (the upper two bits
    // of the slot kept); false, changing nothing, while the list is full.
    bool GainTitle(uint8_t ucKind, uint8_t ucGrade);
    // Every entry marked new (flags 192 or more) becomes an ordinary owned one ((flags & 0x3F) | 0x80);
    // a weapon title shown (state 3) becomes owned (state 2).
    void ClearNewTitleMarks();
    // The first entry of the kind (and, unless any grade is taken, of the grade's low 6 bits) is
    // marked worn (| 0xC0); false when none is listed.
    bool MarkTitleWorn(uint8_t ucKind, uint8_t ucGrade, bool bAnyGrade);

    // Clears the action state, the target and the pending requests, act mode 1, the hits and the
    // abnormal states, stops and returns to the idle, tells the game (event 31), dismounts, and has
    // the in-game state clear what it keeps for the map (MainCharGameOwner::ResetForNewMap).
    void ResetForNewMap();
    // The pending request the in-game code keeps on the character (value 0, id -1: none).
    void SetPendingRequest(int32_t iValue, int32_t iId)
    {
        m_iRequestValue = iValue;
        m_iRequestId = iId;
    }
    void ClearPendingRequest() { SetPendingRequest(0, -1); }
    int32_t GetRequestValue() const { return m_iRequestValue; }
    int32_t GetRequestId() const { return m_iRequestId; }

    // The ground point of the last dash the server gave the own character.
    void SetDashTarget(const NiPoint3& kPoint) { m_kDashTarget = kPoint; }
    const NiPoint3& GetDashTarget() const { return m_kDashTarget; }

private:
    // The 3 s repeat of a looping action's request while motion mode 2 lasts.
    void UpdateActionRepeat(float fTime);
    // The own attack queued with the attack request (QueueRepeatingAttack) that no swing of the
    // server has taken over 3 s after its blow was due is dropped: it would hold every later
    // action of the character (HasQueuedActionObject) for ever.
    void DropUnansweredAttack(float fTime);
    void FindPath();
    void FollowPath();
    void MoveStep();
    void AdvanceSample();

    uint32_t m_uiSightRange = kDefaultSightRange;
    uint16_t m_usTargetHandle = 0xFFFF;
    uint64_t m_uiTargetSerial = 0;
    uint8_t m_ucRelationFlags = 0;
    uint16_t m_usTargetInfoHandle = 0xFFFF;

    NiPoint3 m_kDestination;
    NiPoint3 m_kDashTarget;
    bool m_bLastSample = false;
    int32_t m_iChase = 0;
    int32_t m_iActivity = 0;
    uint16_t m_usPendingSkill = 0xFFFF;
    int32_t m_iRequestValue = 0;
    int32_t m_iRequestId = -1;
    NiPoint3 m_kMoveTarget;
    uint8_t m_ucArrivalAction = 0;
    float m_fStepLength = kDefaultStepLength;
    int32_t m_iMoveKind = 1;
    int32_t m_iMoveState = MOVE_IDLE;
    NiPoint3 m_kLastSample;
    NiPoint3 m_kPrevSample;
    NiPoint3 m_kLegStart;
    NiPoint3 m_kDirection;
    float m_fLegLength = 0.0f;
    NiPoint3 m_akPath[kMaxPathPoints];
    bool m_bFollowing = true;
    uint32_t m_uiPointCount = 0;
    uint32_t m_uiPointIndex = 0;
    bool m_bReachesTarget = false;
    bool m_bRepath = false;
    NiPoint3 m_kFinalTarget;
    uint32_t m_uiStepsTaken = 0;

    int32_t m_aiBaseValues[3] = {};
    NiRefPtr<NiNode> m_spMarker;
    IntervalTimer m_kRepeat;
    bool m_bRepeating = false;

    uint8_t m_aucTitles[kMaxTitles][2] = {};
    uint32_t m_uiTitleCount = 0;
    WeaponTitle m_akWeaponTitles[kMaxWeaponTitles];
    uint32_t m_uiWeaponTitleCount = 0;
};

extern MainChar* g_PKMAINCHAR;
