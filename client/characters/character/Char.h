#pragma once
// Char: the one class behind every character the client shows (players, monsters, NPCs, doors,
// the player's own character and the front-end preview). This part holds the character's scene
// sub-tree, its animated body, its model (CharModel), its act mode and the values the server
// gives (name, HP, SP and the rest), with the virtual operations that only read or store them.
// The behaviour of movement, actions, abnormal states and hits lives with their own classes.
//
// Scene sub-tree: the root "_CharKolta_" (culled until the visibility pass shows it) holds the
// model holder, which holds the body node (shown), the house node (turned by pi about z, culled)
// and a third node used by the character's actions. Destruction detaches and releases them.
//
// Lifetime: created and deleted by the character manager (or the preview cache); not reference
// counted; engine objects are held through NiRefPtr. Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/characters/action/ActionMgr.h"
#include "client/characters/character/CharMover.h"
#include "client/characters/character/JumpController.h"
#include "client/characters/character/RideInfo.h"
#include "client/characters/combat/CharHitQueue.h"
#include "client/characters/model/CharModel.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/motion/RotateControler.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiAVObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <vector>
#include <string>

class CharEffectList;
class NiAmbientLight;
class NiAVObject;
class NiControllerSequence;
class NiNode;
class NiSequenceDirector;
class NpcQuestMark;
class MetamorphosisTarget;
class TimedActionTable;
struct CharAbStateRow;
struct CharNpcLook;
struct CharSkillViewRow;
struct PlayerSpawnRecord;

// The MobInfo and MobViewInfo columns a character reads (positions in the rows).
struct CharMobRow
{
    uint16_t usMobId = 0xFFFF;
    char acName[33] = {};          // MobInfo 34
    uint32_t uiLevel = 1;          // 66
    uint32_t uiMaxHp = 0;          // 70
    uint32_t uiWalkSpeed = 0;      // 74
    uint32_t uiRunSpeed = 0;       // 78
    bool bNpcLike = false;         // 82: named, always updated
    uint32_t uiAttackType = 1;     // 87
    uint32_t uiHitSize = 1;        // 91
    uint32_t uiMobType = 0;        // 99: 8 to 10 gates and objects, 11 not attackable
    uint8_t ucNpcRelation = 0;     // 103: 2 a particular NPC
    uint32_t uiSize = 0;           // 104
    bool bHasView = false;
    bool bRanged = false;          // MobViewInfo 98: attacks by projectile
    char acProjectile[33] = {};    // MobViewInfo 102
    uint16_t usShakeKey = 0xFFFF;  // MobViewInfo 178: camera-shake row of its damage shake
    uint32_t uiViewKind = 0;       // MobViewInfo 170: 5 a talking NPC without combat
    uint16_t usLookId = 0;         // MobViewInfo 174
    char acKeyName[33] = {};       // MobInfo 2: the internal name
    char acViewName[33] = {};      // MobViewInfo 2: the view row's name
    bool bGreyscale = false;       // MobViewInfo 180 is 1: drawn in grey

    // The rows of the id; false without a MobInfo row (short rows read their missing columns
    // as the defaults).
    static bool Find(uint16_t usMobId, CharMobRow& rkOut);
};

// One abnormal state on a character: its AbState row id, the time left (negative: no timer), the
// effects shown for it (effect manager ids, 0 none) and the effect to play when it leaves.
struct AbStateRecord
{
    uint16_t usRowId = 0xFFFF;
    float fRemaining = -1.0f;
    uint32_t uiMainEffect = 0;
    uint32_t uiSecondEffect = 0;
    char acEndEffect[64] = {};
    int32_t iSpare = 0;
};

class Char : public CharHitQueue
{
public:
    // The largest negative float: a time or value not set.
    static constexpr float kUnsetFloat = -3.4028235e38f;

    Char();
    virtual ~Char();
    Char(const Char&) = delete;
    Char& operator=(const Char&) = delete;

    // ---- Act mode --------------------------------------------------------------------------
    virtual bool IsNotActMode3() const { return m_byActMode != 3; }
    // Enters the mode of the house flag (a house mode: the mini-house model of the activity kind
    // replaces the body) or act mode 1 (the body again), and builds that model at once.
    virtual void SetLifeState(bool bHouse, uint8_t byMode);
    virtual bool IsActModeChanged() const { return m_bActModeChanged; }
    virtual bool IsHouseMode() const { return m_byActMode == 4 || m_byActMode == 5; }
    virtual bool IsActMode5() const { return m_byActMode == 5; }
    // Mode 2 is battle stance; mode 3 resets movement and animation; moving into or out of the
    // house modes 4 and 5 sets the act-mode-changed flag.
    void SetActMode(uint8_t byMode);
    uint8_t GetActMode() const { return m_byActMode; }
    // The kind of the activity the character keeps (sitting, a private store), as the server or
    // the own inventory gives it: the mini-house model the house modes show.
    void SetActivityKind(uint8_t ucKind) { m_byHouseKind = ucKind; }
    uint8_t GetActivityKind() const { return m_byHouseKind; }
    // The tag value and flag the server sets on a character (4/110 off, 4/150 on).
    void SetTag(uint32_t uiValue, bool bTagged)
    {
        m_uiTagValue = uiValue;
        m_bTagged = bTagged;
    }
    uint32_t GetTagValue() const { return m_uiTagValue; }
    bool IsTagged() const { return m_bTagged; }
    // The seen byte: 1 once a message handler found the character by its handle (0 until then).
    void MarkSeen() { m_ucSeen = 1; }
    uint8_t GetSeen() const { return m_ucSeen; }
    int32_t GetBattleStance() const { return m_iBattleStance; }
    // The model was rebuilt for the act mode.
    void ClearActModeChanged() { m_bActModeChanged = false; }

    // ---- Identity and values ---------------------------------------------------------------
    virtual const char* GetName() const { return m_acName; }
    // Copies the text, cut to 39 characters and terminated.
    virtual void SetName(const char* pcName);
    virtual int32_t GetHp() const { return m_iHp; }
    virtual int32_t GetPrevHp() const { return m_iPrevHp; }
    virtual int32_t GetMaxHp() const { return m_iMaxHp; }
    virtual int32_t GetSp() const { return m_iSp; }
    virtual int32_t GetMaxSp() const { return m_iMaxSp; }
    virtual int32_t GetMaxPoint3() const { return m_iMaxPoint3; }
    virtual int32_t GetPoint3() const { return m_iPoint3; }
    // Keeps the value before the change for the HP bar: a change remembers the old HP; 0, or a
    // repeated full HP, sets both; the same HP again changes nothing. Ignored while dying.
    virtual void SetHp(int32_t iHp);
    virtual void SetPrevHp(int32_t iHp) { m_iPrevHp = iHp; }
    virtual void SetMaxHp(int32_t iHp) { m_iMaxHp = iHp; }
    virtual void SetSp(int32_t iSp) { m_iSp = iSp; }
    virtual void SetMaxSp(int32_t iSp) { m_iMaxSp = iSp; }
    virtual void SetMaxPoint3(int32_t iValue) { m_iMaxPoint3 = iValue; }
    virtual void SetPoint3(int32_t iValue) { m_iPoint3 = iValue; }
    virtual int32_t GetTotHp() const { return m_iTotHp; }
    virtual int32_t GetTotMaxHp() const { return m_iTotMaxHp; }
    virtual void SetTotMaxHp(int32_t iValue) { m_iTotMaxHp = iValue; }
    virtual int32_t GetRunMode() const { return m_iRunMode; }
    virtual void SetRunMode(int32_t iMode) { m_iRunMode = iMode; }
    virtual float GetWalkSpeed() const { return m_fWalkSpeed * m_fSpeedScale; }
    virtual float GetRunSpeed() const { return m_fRunSpeed * m_fSpeedScale; }
    virtual float GetSpeedScale() const { return m_fSpeedScale; }
    virtual int32_t GetMotionMode() const { return m_iMotionMode; }
    // Root scale = the absolute value.
    virtual void SetScale(float fScale);
    virtual void SetSide(int32_t iSide) { m_iSide = iSide; }
    virtual int32_t GetSide() const { return m_iSide; }
    virtual float GetHitTime() const { return m_fHitTime; }
    virtual int32_t GetSpecialKind() const { return -1; }
    virtual const NiPoint3* GetRootPositionRef() const;
    virtual const NiPoint3* GetStoredPositionRef() const { return &m_kPosition; }
    virtual NiPoint3 GetHeadingVector() const { return m_kRotate.GetCurrent(); }
    NiMatrix3x3 GetRotation() const;
    virtual void CopyHeadingVector(NiPoint3& rkOut) const { rkOut = m_kRotate.GetCurrent(); }

    virtual void SetTotHp(int32_t iValue) { m_iTotHp = iValue; }

    // ---- Set-up from the server or the tables (Char_spawn.cpp) -----------------------------
    // A player from its spawn record. Refuses (false) a record whose class id disagrees with the
    // class bits of its shape byte; the record itself is never changed.
    virtual bool InitFromSpawnRecord(const PlayerSpawnRecord& kRecord);
    // A monster, NPC or door from its MobInfo row; false without one.
    virtual bool InitFromMobId(uint16_t usMobId, uint16_t usHandle);
    // The model's mob id and the rows of it (0xFFFF clears them).
    void SetMobRows(uint16_t usMobId);
    // A refreshed record of a character already known: act mode, house model or current action.
    virtual void ApplySpawnState(const PlayerSpawnRecord& kRecord);
    const CharMobRow* GetMobRow() const { return m_bHasMobRow ? &m_kMobRow : nullptr; }

    // ---- Kind ----------------------------------------------------------------------------
    bool IsPlayer() const { return m_bIsPlayer; }
    // Not a player and not in a house mode.
    bool IsMob() const;
    // Kind 4, or a monster whose MobInfo row is NPC-like.
    bool IsNpc() const;
    bool IsNpcOfViewKind5() const;
    bool IsMobOfType8To10() const;
    uint8_t GetClassId() const;
    virtual int32_t GetMobLevel() const;
    virtual bool IsNonCombatant() const;
    virtual bool IsNotAttackable() const;
    // The view range, 500 more for NPCs.
    float GetViewRange() const;
    uint8_t GetKind() const { return m_byKind; }
    void SetKind(uint8_t byKind) { m_byKind = byKind; }
    bool IsDoor() const { return m_bDoor; }
    // The name under which the world keeps a door's blocking data (32 characters at most).
    const char* GetDoorName() const { return m_acDoorName; }
    void SetDoorName(const char* pcName);
    void SetDoor(bool bDoor) { m_bDoor = bDoor; }
    // The blocking record (none until set): while it is on, the character stops the world
    // camera's segment as the ground objects do.
    bool IsBlocking() const { return m_bHasBlockingRecord && m_bBlockingOn; }
    void SetBlocking(bool bOn)
    {
        m_bHasBlockingRecord = true;
        m_bBlockingOn = bOn;
    }
    bool IsSpawned() const { return m_bSpawned; }
    void SetSpawned(bool bSpawned) { m_bSpawned = bSpawned; }
    int32_t GetGuildId() const { return m_iGuildId; }
    void SetGuildId(int32_t iGuildId) { m_iGuildId = iGuildId; }
    // 1 when the guild id names the guild whose academy the player belongs to.
    bool IsAcademyMember() const { return m_bAcademyMember != 0; }
    void SetAcademyMember(bool bMember) { m_bAcademyMember = bMember ? 1 : 0; }
    // The overhead title shown before the name (owned copy; empty: no title).
    bool HasTitle() const { return m_bHasTitle && !m_kTitle.empty(); }
    const std::string& GetTitle() const { return m_kTitle; }
    // The text and the shown flag together (shown when the text is not empty).
    void SetTitle(const char* pcTitle)
    {
        m_kTitle = pcTitle != nullptr ? pcTitle : "";
        m_bHasTitle = !m_kTitle.empty();
    }
    uint8_t GetHouseKind() const { return m_byHouseKind; }
    bool GetHouseFlag() const { return m_bHouseFlag != 0; }
    uint32_t GetHouseValue(uint32_t uiIndex) const { return uiIndex < 7 ? m_auiHouseValues[uiIndex] : 0; }
    // A number no other character of this run has: kept references check it with the handle.
    uint64_t GetSerial() const { return m_uiSerial; }

    // ---- Server values ---------------------------------------------------------------------
    // Applies the HP of a message with the 16-bit sequence number when it is newer than the last
    // one applied (the first one always; a number below 10000 after one above 60000 counts as
    // newer: the sequence wrapped). Answers whether it was applied.
    bool ApplyServerHP(uint16_t usSequence, int32_t iHp);
    bool ApplyServerTotHp(uint16_t usSequence, int32_t iHp);
    void ResetServerSequences() { m_uiHpSeq = kNoSequence; }
    uint32_t GetHpSequence() const { return m_uiHpSeq; }

    // ---- Position, heading, speed (Char_update.cpp) ------------------------------------------
    // Position and heading; the root takes both (the turn only when the heading is horizontal
    // enough to make one).
    virtual void PlaceAt(const NiPoint3& kPosition, const NiPoint3& kDirection);
    virtual void SetPosition(const NiPoint3& kPosition);
    virtual void SetHeading(const NiPoint3& kDirection);
    // The root's translation.
    virtual NiPoint3 GetPosition() const;
    virtual bool IsMoving() const { return m_kMover.IsMoving(); }
    virtual void SetWalkSpeed(float fSpeed);
    virtual void SetRunSpeed(float fSpeed);
    // Keeps the gait of a moving character (run speed stays run speed).
    virtual void SetSpeedScale(float fScale);
    // Starts a walk or run to the target at the current run mode's speed.
    void MoveTo(const NiPoint3& kTarget);
    CharMover& GetMover() { return m_kMover; }
    const CharMover& GetMover() const { return m_kMover; }
    // The point the camera looks at: the root's translation.
    virtual NiPoint3 GetLookAtCameraPoint() const;

    // ---- Per frame -------------------------------------------------------------------------
    // The frame step: the clock, the far-hide rule of NPCs, movement, level of detail, heading,
    // visibility and (for characters in sight) the blink.
    virtual void Update(float fTime);
    // Decides whether the character is in view (fading it in or out) and answers whether the
    // rest of the frame's step runs.
    virtual bool UpdateVisibility(float fTime);
    virtual void UpdateMovement(float fTime);
    virtual void UpdateHeading(float fTime);
    // The jump's step: the height it gives the root while it runs.
    void UpdateJump(float fTime);
    // The level of detail from the world camera's distance (times its level-of-detail factor).
    void UpdateLodFromCamera();
    // The eye blink by the hooks' millisecond clock and random source.
    void UpdateBlink();
    // The animation step of a frame: the body's sequence director, then the root's update with
    // controllers, at the time.
    void AdvanceBody(float fTime);
    // Level of detail 0 (at most the near range, 200), 1 (at most the far range, 500) or 2 by
    // camera distance, applied to the body's bone level-of-detail controller when it changes.
    virtual void UpdateLod(float fCameraDistance);
    void SetLodRanges(float fNear, float fFar) { m_fLodNear = fNear; m_fLodFar = fFar; }
    bool IsInView() const { return m_bInView; }
    bool IsFarHidden() const { return m_bFarHidden; }
    bool WasFarHidden() const { return m_bPrevFarHidden; }
    bool IsVisibilityPassed() const { return m_bVisibilityPassed; }
    bool IsAlwaysInView() const { return m_bAlwaysInView; }
    void SetAlwaysInView(bool bAlways) { m_bAlwaysInView = bAlways; }
    float GetLocalTime() const { return m_fLocalTime; }
    float GetLastTime() const { return m_fLastTime; }
    void SetTimeScale(float fScale) { m_fTimeScale = fScale; }
    float GetViewRangeValue() const { return m_fViewRange; }
    // The distance within which this character sees others (the map's camera distance).
    void SetViewRange(float fRange) { m_fViewRange = fRange; }
    uint8_t GetBlinkState() const { return m_byBlinkState; }
    uint8_t GetFaceFrame() const { return m_byFaceFrame; }
    // Whether the point lies within this character's view range (500 more for NPCs) of the main
    // character's look-at point; false without a main character.
    bool IsPointInRange(const NiPoint3& kPoint) const;
    // Not invisible and not hidden (a main character of class 19 sees hidden ones).
    virtual bool IsVisible() const;
    void SetNotInvisible(bool bFlag) { m_bNotInvisible = bFlag; }
    void SetNotHidden(bool bFlag) { m_bNotHidden = bFlag; }
    // Shown: in view, or the root not culled.
    bool IsShown() const;
    // The render pass's step of a character inside the view: the root's property and effect
    // states refreshed once per stamp, and then only when the scene graph counted a change
    // they depend on since the last refresh (a stamp of 0 forces it); the body's sequences, the
    // mount and the root's sub-tree advanced at the character's time unless the character is
    // settled (idle at its target sequence, not moving, fading or jumping, no change of range, no
    // animated quest mark).
    void UpdateAnimation(uint32_t uiStamp);
    uint32_t GetPropertyStamp() const { return m_uiPropertyStamp; }
    // The root (a fade node, distance fading off) fades to shown or hidden at the character's
    // time; both force a property refresh.
    void FadeIn();
    void FadeOut();
    bool IsFading() const;
    // The root's fade set-up runs again at its next update (a new body is faded too).
    void ResetFade();
    // Deactivates every active sequence of the body's controller manager but the four aim
    // sequences (players, once per frame).
    void StopStraySequences();
    // NPCs only: the quest mark's node at the model's height; while QuestMarksDirty is set its
    // mark is looked up again and hung under the root.
    void UpdateQuestMark();
    const NpcQuestMark& GetQuestMark() const { return *m_spQuestMark; }

    // ---- What the world's per-frame placement reads and writes (Char_world.cpp) -------------
    // The world's view culling of this frame: the former culled value becomes the previous one
    // (the range-change cue of UpdateAnimation), then the new one is stored. The culled flag is
    // the far-hidden flag: a culled character gets no name plate and lands its pending hits.
    // Ignored in a frame whose update found the character out of range: that step has already
    // set the flag, and one owner per frame keeps it from flipping.
    void SetCulled(bool bCulled);
    // The node the name tag hangs from: in house modes the house model's "Name" object, while
    // riding the mount's "#Name" object; null otherwise (and when the model has none).
    NiAVObject* GetNameTagAnchor() const;
    // The anchor's world translation, or the look-at point raised by 10 without an anchor.
    NiPoint3 GetNameTagPoint() const;
    // Kept out of the world's target candidates (the target-cycling key passes it over).
    bool IsTargetExcluded() const { return m_bTargetExcluded; }
    void SetTargetExcluded(bool bExcluded) { m_bTargetExcluded = bExcluded; }
    // Whether the character's shadow may show: the visibility rule (an invisible character casts
    // none); the main character always answers true (its own glow follows the rule instead).
    bool WantsSpectralGlow() const { return IsVisible(); }
    // The mark node over the character (the quest mark's holder), which the world hides while
    // it projects the character's shadow.
    NiNode* GetMarkNode() const;

    // ---- Body, house, metamorphosis (Char_body.cpp) ------------------------------------------
    // Chooses and finishes the body (or, in house modes, shows the house model). False when no
    // body could be had.
    virtual bool AssembleModel(bool bReload, int32_t iVariant);
    // Hangs the chosen body's model under the body node and sets up its level of detail.
    virtual bool FinishModel(bool bRefreshAppearance);
    // The shading of a model of this character: none for gate monsters (types 9 and 10) and
    // "KQ_Gate5"; the plain skinning shaders when the outline is off, for non-combatants and
    // gate and object monsters; the outlined ones otherwise.
    void ApplyModelShading(NiAVObject* pkModel);
    // Shows the body node (and detaches the house node) or the reverse.
    void ShowBodyOrHouse(bool bBody);
    // The mini-house model of the house kind under the house node (only when the act mode
    // changed).
    virtual void BuildHouseModel();
    // A player turned into the monster of the id; false when already metamorphosed or without
    // that monster's model.
    bool Metamorphose(uint16_t usMobId);
    // Back to the player's own body.
    void EndMetamorphosis();
    // A player wearing a monster's body: a player whose model has a mob id and a class. The body
    // swap in both directions and the body's sequences and actions follow this test.
    bool HasMonsterBody() const;
    // The game's test (interaction, target, portrait): HasMonsterBody here; the main character
    // answers by the kind of the monster it turned into.
    virtual bool IsMetamorphosed() const;
    // Metamorphose, then the machine's "Metamorphosis" action (its sequence at once, "bird_idle"
    // after 2 s); false when either refuses.
    bool StartMetamorphosis(uint16_t usMobId);
    // Metamorphosed and the machine idle: the move stops and the machine's "UnMetamorphosis"
    // runs (its sequence at once, the own body back after 2 s); false otherwise.
    bool StartUnMetamorphosis();
    // The server's metamorphosed flag of the character.
    void SetMetamorphOn(bool bOn) { m_bMetamorphOn = bOn; }
    bool IsMetamorphOn() const { return m_bMetamorphOn; }
    // Called once the monster's body is on (nothing here; the main character reacts).
    virtual void OnMetamorphosed() {}
    NiNode* GetHouseModel() const;
    uint8_t GetClassOverride() const { return m_byClassOverride; }

    // ---- Body ------------------------------------------------------------------------------
    // Takes the animated body: its scene root goes under the body node (the old one is
    // detached), the model is built from it.
    void SetBody(NiSequenceDirector* pkDirector);
    NiSequenceDirector* GetBody() const { return m_spSequences.get(); }

    NiNode* GetRoot() const { return m_spRoot.get(); }
    NiNode* GetModelHolder() const { return m_spModelHolder.get(); }
    NiNode* GetBodyNode() const { return m_spBodyNode.get(); }
    NiNode* GetHouseNode() const { return m_spHouseNode.get(); }
    NiNode* GetExtraNode() const { return m_spExtraNode.get(); }
    CharModel& GetModel() { return m_kModel; }
    const CharModel& GetModel() const { return m_kModel; }
    uint16_t GetHandle() const { return m_usHandle; }
    void SetHandle(uint16_t usHandle) { m_usHandle = usHandle; }
    int32_t GetLod() const { return m_iLod; }
    float GetTimeScale() const { return m_fTimeScale; }
    NiAmbientLight* GetHighlightLight() const { return m_spHighlightLight.get(); }
    NiAmbientLight* GetSecondLight() const { return m_spSecondLight.get(); }
    bool IsDestroying() const { return m_bDestroying; }

    // ---- Sequences and motion modes (Char_sequence.cpp) --------------------------------------
    // Sequence ids are group + sub + weapon variant: group id / 10000 * 10000, sub the next two
    // digits times 100, variant id % 100. -2 is no sequence.
    static constexpr int32_t kNoSequenceId = -2;
    static int32_t SequenceGroupOf(int32_t iId) { return iId < 0 ? -1 : iId / 10000 * 10000; }
    static int32_t SequenceSubOf(int32_t iId) { return iId < 0 ? -1 : iId / 100 % 100 * 100; }
    static int32_t SequenceVariantOf(int32_t iId) { return iId < 0 ? -1 : iId % 100; }

    // The one-shot (unless ignored or none) else the base id, with its group and sub (-1 for
    // none). In motion mode 4 the base id, the outputs set to -1.
    int32_t GetSequenceId(bool bIgnoreOneShot, int32_t* piGroup, int32_t* piSub) const;
    // 1 when the value is the current group, 2 when it is the current sub, else 0 (always 0 in
    // motion mode 4).
    int32_t MatchSequenceGroup(int32_t iValue) const;
    // The weapon variant of the group for this character (0 for monsters and NPCs).
    virtual int32_t GetGroupVariant(int32_t iGroup, int32_t iSub) const;
    const ActionRecord* FindActionBySequence(int32_t iGroup, int32_t iSub) const;
    // The director's sequence of the id, loaded from the resource cache on first use.
    NiControllerSequence* GetSequence(int32_t iId);
    // Makes the id the base sequence (restarted when it plays); false without a director, while
    // killed (unless forced), while locked, or for a sequence that cannot be had.
    virtual bool PlaySequence(int32_t iId, bool bForce = false, bool bLoop = false);
    // Activates the id on top of the base (the previous one-shot deactivated).
    virtual bool PlayOneShotSequence(int32_t iId, int32_t iValue);
    bool PlayBaseAndOneShot(int32_t iBaseId, int32_t iOneShot);
    // Ends a skill one-shot and resets the action state, the skill and the server-position flag.
    void ClearOneShot();
    // Plays group + variant + sub (one-shot for an attack-as-one-shot weapon) and makes its
    // record the current action.
    bool PlayGroupSequence(int32_t iGroup, int32_t iSub);
    // True when the WeaponAttrib row of the hand items (the left hand's wins over the right's)
    // says their attacks play as one-shots.
    bool HandItemsAttackAsOneShot() const;
    virtual bool IsSequenceFinished();
    virtual void StartActionSequence(bool bBattle);
    virtual void ReturnToIdle();
    // Back to idle from a run (other than a group-500000 sequence) or a jump.
    void EndRunOrJump();
    virtual void PlayPeaceIdle();
    virtual void PlayBattleIdle();
    virtual void PlayWalkAnimation();
    virtual void PlayRunAnimation();
    virtual void PlayMoveAnimation();
    virtual void PlayRandomFidget(float fTime);
    virtual void PlaySequence300() { PlaySequence(300); }
    virtual void PlayGroup400000();
    virtual void FlushHitsAndPlayGroup400000();
    virtual void PlayGroup500000();
    virtual void PlayGroup300000Variant1() { PlayAttackSub(1000); }
    virtual void PlayGroup300000Variant2() { PlayAttackSub(2000); }
    virtual void PlayGroup300000Variant3() { PlayAttackSub(3000); }
    bool IsTargetSequence300Or400() const;
    int32_t GetBaseSequence() const { return m_iBaseSequence; }
    int32_t GetOneShotSequence() const { return m_iOneShotSequence; }
    bool IsKilled() const { return m_bKilled; }
    void SetKilled(bool bKilled) { m_bKilled = bKilled; }
    bool IsSequenceLocked() const { return m_bSequenceLock; }
    // State 358. True: the body stops animating once its current sequence has finished (then
    // no sequence starts either); a jump under way ends in the idle first. False: it animates
    // again, and a running or jumping character returns to idle.
    void SetAnimationFrozen(bool bFrozen);
    bool IsAnimationStopped() const { return m_bSkipAnimUpdate; }
    void SetSequenceLock(bool bLock) { m_bSequenceLock = bLock; }
    void SetNoVariant(bool bNoVariant) { m_bNoVariant = bNoVariant; }
    void SetBattleStance(int32_t iStance) { m_iBattleStance = iStance; }
    // The offset of the sequence so that it shows its time fTime at the character's clock.
    void SetSequenceTime(NiControllerSequence* pkSequence, float fTime) const;

    // Motions (social motions of the action-view table).
    virtual void SetMotionMode(int32_t iMode);
    virtual void ClearMotionMode();
    virtual void EnterMotionMode4();
    virtual void EndMotionMode();
    virtual void StartMotion(int32_t iSequenceId);
    virtual void PlayActionView(uint16_t usViewId);
    virtual bool StartMotionMode2(float fTime);
    virtual float FreezeMotion();
    virtual bool StopMotion(bool bAtTime, float fTime);
    virtual void UpdateMotionMode(float fTime);
    // The motion's sequence id while the body plays it (-1 in motion mode 0 or otherwise).
    int32_t GetMotionSequenceId() const;
    // How far a held motion (mode 2) has played; -3.4028235e38 otherwise.
    float GetMotionSequenceTime() const;
    // The ActionViewInfo id whose motion is the playing motion sequence; 0xFFFF in motion mode 4
    // or without one.
    uint16_t GetMotionActionId() const;
    // Act mode 6: the standing sequence 100000 + the model's special appearance value * 1000
    // (its own idle); false when the body has none (the normal idle then stays).
    bool PlayAct6Idle();

    // ---- Actions (Char_action.cpp) -----------------------------------------------------------
    enum ActionManagerIndex : uint32_t
    {
        ACTIONS_BODY = 0,
        ACTIONS_METAMORPHOSIS = 1,
        ACTIONS_MOUNT = 2
    };
    ActionMgr& GetActionMgr(uint32_t uiWhich = ACTIONS_BODY) { return m_akActions[uiWhich < 3 ? uiWhich : 0]; }
    const ActionMgr& GetActionMgr(uint32_t uiWhich = ACTIONS_BODY) const { return m_akActions[uiWhich < 3 ? uiWhich : 0]; }
    // The body's action table (players by class and gender, monsters by mob id).
    const ActionTable* GetBodyActionTable() const;
    bool StartAction(const char* pcName, int32_t iValue);
    void StartActionByName(const char* pcName) { StartAction(pcName, 0); }
    void StartProduce();
    void StartRestart();
    void StartFlagAction();
    bool IsCollecting() const { return IsCurrentAction("ActionCollect"); }
    // Gathering on a world object: faces it, holds the item (by id) in the hands in place of the
    // hand equipment, plays "ActionCollect" and keeps the object's handle; false for no object.
    bool StartGathering(const Char* pkTarget, uint16_t usItemId);
    // Ends a gathering begun by StartGathering: the hand equipment back, no object, idle.
    void EndGathering();
    uint16_t GetGatheringTarget() const { return m_usGatherTarget; }
    bool IsProducing() const { return IsCurrentAction("ActionProduct"); }
    bool IsRestarting() const { return IsCurrentAction("Restart"); }
    bool IsFlagAction() const { return IsCurrentAction("ActionFlag"); }
    bool IsRunAction() const;
    bool PlayEmotion(int32_t iSequenceId);
    void PlayDoorSequence(float fTime, uint8_t ucState);
    void ClearCurrentAction();
    void UpdateActions();
    void SettleIdle();
    int32_t GetActionState() const { return m_iActionState; }
    void SetActionState(int32_t iState) { m_iActionState = iState; }
    bool GetServerPositionFlag() const { return m_bServerPosition; }
    void SetServerPositionFlag(bool bFlag) { m_bServerPosition = bFlag; }
    uint16_t GetTargetHandle() const { return m_usTargetHandle; }
    void SetTargetHandle(uint16_t usHandle) { m_usTargetHandle = usHandle; }
    // The character of the target handle, or null.
    Char* FindTarget() const;
    // An attack swing at a target whose blow has not been released yet (the attack target is set
    // and a sequence of the attack group 300000 plays): the character may not leave it.
    bool HasPendingActionTarget() const;
    // Attacks the server reported for this character that wait for their blow to be shown.
    bool HasQueuedActionObject() const { return HasAttacks(); }
    // The character rides (a linked object carries it).
    bool HasLinkedObject() const { return IsRiding(); }
    // Life states 4 and 5: the character is shown as its mini-house (sitting or a private store).
    bool IsRemovedState() const { return IsHouseMode(); }
    // The timed-motion switch of the in-game code: with bAtTime and a time of 0 or more the
    // motion is shown held at that time (motion mode 2); otherwise a held motion ends (false) and
    // a playing one is held where it is (true when it was the current sequence).
    bool SetMotionTimeout(bool bAtTime, float fSeconds) { return StopMotion(bAtTime, fSeconds); }
    // The frame time of the character's last update (0 before the first).
    float GetFrameTime() const { return m_fLastTime == kUnsetFloat ? 0.0f : m_fLastTime; }
    bool IsSkillResult() const { return m_bSkillResult; }
    // Whether a jump runs: the idle and move choices wait for it.
    bool IsJumpActive() const { return m_kJump.IsActive(); }
    // ---- Jumping -------------------------------------------------------------------------------
    // Nothing while the first abnormal state is of index 358; otherwise leaves any motion,
    // returns to the idle and asks the jump controller for a jump from where the character is,
    // with the body's five jump actions.
    virtual void StartJump();
    JumpController& GetJump() { return m_kJump; }

    // ---- Attacks, skills and reach (Char_attack.cpp) -------------------------------------------
    // A normal attack on the target of attack type 0 to 7 (other types show nothing). Nothing
    // for no target or the character itself.
    virtual void StartAttackOn(Char* pkTarget, int32_t iType);
    // Starts the skill of the view id (only with start 1) on the target (may be null) or
    // towards a point; a skill without an ActiveSkillView row does not start.
    virtual void UseSkillOnTarget(Char* pkTarget, uint8_t ucStart, uint16_t usViewId);
    virtual void UseSkillAtPoint(uint32_t uiX, uint32_t uiY, uint8_t ucStart, uint16_t usViewId);
    // The skill's step for the frame (steps 0 to 6: cast, loop, fire, release).
    virtual void UpdateAttackSequence(float fTime);
    // Launches the first queued skill hit group towards the target; false without a target.
    bool FireSkillShot();
    void CancelAction(uint8_t ucStopMove);
    // The server's result for the running skill: during cast or loop the skill fires next.
    void SetSkillResultReceived(uint8_t ucFlag);
    bool FinishFiredSkill();
    bool IsSkillCasting() const;
    bool IsSkillInProgress() const;
    bool HasCurrentAction() const;
    bool HasCurrentSkill() const;
    bool GetCurrentSkillRow(CharSkillViewRow& rkRow) const;
    bool HasCastStep() const;
    bool IsProjectileSkill() const;
    bool IsCurrentSkillUsableWhileMoving() const;
    void SetCastInfo(int32_t iId, uint16_t usValue) { m_iCastId = iId; m_usCastValue = usValue; }
    int32_t GetCastId() const { return m_iCastId; }
    uint16_t GetCastValue() const { return m_usCastValue; }
    uint16_t GetAttackTarget() const { return m_usAttackTarget; }
    // The event byte a zone event gave the character (0 until one does).
    void SetEventByte(uint8_t ucValue) { m_ucEventByte = ucValue; }
    uint8_t GetEventByte() const { return m_ucEventByte; }
    float GetSkillFireTime() const { return m_fSkillFireTime; }
    bool IsActionFired() const { return m_bActionFired; }
    // The skill-fired flag set or cleared; set from clear while the action state is neither 0 nor
    // 6, the action state becomes 5 (the skill goes on to its release).
    void SetSkillFired(bool bFired);
    // The point where the server holds the character after a ground skill (sets the server
    // position flag).
    void SetServerPosition(float fX, float fY);
    const NiPoint3& GetServerPosition() const { return m_kServerPosition; }
    // Reach in world units for a normal attack, for standing at the target and for a skill.
    float GetAttackReach(const Char* pkTarget) const;
    float GetTargetReach(const Char* pkTarget) const;
    float GetSkillReach(const Char* pkTarget, uint16_t usSkillId) const;
    // The current sequence (one-shot before base) has passed its "Hit" text key (its end when it
    // has none).
    virtual bool HasPassedHitMoment();
    // The hit queue's side of a skill: whether a skill hit group waits, and releasing every
    // waiting group at once.
    virtual bool HasQueuedSkillGroup() const { return !HasNoSkillGroups(); }
    virtual void ApplyPendingSkillShots() { ApplySkillGroups(this); }
    // Monsters: the MobInfo attack type (1 without a row); players and house modes: the weapon
    // type of the hand item (0 without one).
    int32_t GetAttackType() const;
    // The armour kind hits sound against: monsters the MobInfo hit size (1 without a row),
    // players 1.
    virtual int32_t GetHitSize() const;

    // ---- Hits and death (Char_hit.cpp) ----------------------------------------------------------
    // The per-frame action step: releases the first queued attack at the animation's "Hit"
    // moment, the door/gate sequences, the gathering shake. Nothing without a director.
    virtual void UpdateAction(float fTime);
    // Dies: leaves a run action, flushes and clears the pending hits, act mode 3, HP 0, stops and
    // plays the death group.
    virtual void Die();
    // The character's name plate and speech balloon removed (nothing without the overhead layer).
    void RemoveOverheadText();
    // Asked of the killer by the death message: whether the victim may die at once. When one of
    // the killer's waiting hits (attacks first, then skill groups, newest first) is for the
    // victim, that hit decides: already killing (bit 31) -> false; showing damage (any of bits
    // 0x4080FFFF) -> it is made the killing hit (bit 31 set, value 0, the victim marked killed)
    // and false. True when no waiting hit decides.
    bool DeferDeathToPendingHit(uint16_t usVictim);
    // The damage shake of a hit (a quarter of it when weak) and, standing and not riding, the hit
    // reaction. Logs and skips the shake when no camera-shake row fits.
    virtual void TryActDamage(uint32_t uiFlags, bool bWeak);
    // The model shake from a camera-shake row (null: nothing) or from explicit values.
    virtual void StartShake(const uint8_t* pucRow, float fTime);
    virtual void StartShakeWith(float fAmplitude, float fPeriod, float fDecay, int32_t iKind, float fTime);
    const CameraOscillator& GetShake() const { return m_kShake; }
    // The shake's displacement on the model holder along the camera axis (y flattened, or z 1
    // for kind 1).
    void UpdateShake(float fTime);

    // ---- Riding (Char_ride.cpp) ----------------------------------------------------------------
    // Sits the character on the mount of the riding id: the mount's model from the resource
    // cache under the mount holder, the rider's body under its "#Chair" node, the seated pose as
    // a one-shot layer, the mount's actions from the riding action table. Any earlier mount is
    // released first; an id without a model leaves the character not riding.
    virtual void Mount(uint16_t usRidingId);
    // Takes the character off its mount (nothing when not riding).
    virtual void Dismount();
    // Whether the character sits on a mount.
    virtual bool IsRiding() const { return m_kRide.spMount != nullptr; }
    const RideInfo& GetRide() const { return m_kRide; }
    uint16_t GetRidingId() const { return m_usRidingId; }
    float GetChairHeight() const { return m_fChairHeight; }
    // The model holder's third node: the mount's model hangs there.
    NiNode* GetMountHolder() const { return m_spExtraNode.get(); }

    // ---- Aim blend ----------------------------------------------------------------------------
    // The four aim sequences A, B, C, D (203020, 203010, 203030, 203040) from the body; the blend
    // is on only when all four exist. Targets start at 0.5 (A) and 0.25 (C).
    bool SetUpAimBlend();
    // Moves the sequence weights toward the targets (nothing unless the blend is on).
    virtual void UpdateAimBlend();
    bool IsAimBlendOn() const { return m_bAimBlend; }
    void SetAimTargets(float fYaw, float fPitch) { m_fAimTargetA = fYaw; m_fAimTargetC = fPitch; }
    float GetAimTargetA() const { return m_fAimTargetA; }
    float GetAimTargetC() const { return m_fAimTargetC; }
    // The aim sequence A..D (0..3) of the body, or null.
    NiControllerSequence* GetAimSequence(uint32_t uiIndex) const;

    // ---- Movement and facing (Char_move.cpp) -----------------------------------------------
    // The vector that stands for "no facing direction".
    static const NiPoint3 kNoDirection;
    virtual void MoveToPoint(const NiPoint3& kTarget, bool bForceAnimation, const NiPoint3& kFacePoint, uint8_t ucFlag);
    bool MoveToPointChecked(const NiPoint3& kTarget, float fTime, bool bForceAnimation, const NiPoint3& kFacePoint,
                            uint8_t ucFlag);
    virtual void WarpTo(float fX, float fY, uint8_t ucFlag);
    virtual void StopMove(uint8_t ucFlag);
    virtual void FaceCharacter(const Char* pkOther);
    virtual void FacePoint(const NiPoint3& kPoint);
    // Blink (warp) or dash by a skill with the movement kind of its row.
    virtual void MoveBySkill(uint32_t uiX, uint32_t uiY, uint16_t usSkillId);
    // The same with the movement kind given (36 and 38 dash).
    void MoveBySkillKind(uint32_t uiX, uint32_t uiY, uint32_t uiMoveKind);
    void ResetActions();
    float GetSavedRunSpeed() const { return m_fSavedRunSpeed; }
    // A dash has saved the run speed it replaced.
    bool IsDashing() const { return m_fSavedRunSpeed != 0.0f; }
    // Abnormal states that hold the character in place.
    virtual uint32_t GetImmobileStateCount() const { return uint32_t(m_iStopCount > 0 ? m_iStopCount : 0); }
    void SetImmobileStateCount(uint32_t uiCount) { m_iStopCount = int32_t(uiCount); }

    // ---- Abnormal states (Char_abstate.cpp) --------------------------------------------------
    // Adds or refreshes the state of the server's state index and plays its action; false for
    // an unknown index or when nothing was added or refreshed.
    virtual bool AddAbState(uint32_t uiStateIndex, float fRemaining, bool bQuiet);
    virtual void RemoveAbState(uint32_t uiStateIndex);
    // Adds (buffs first, debuffs and states of no known class last) or refreshes the record of
    // the AbState row; its effects, counters and tint follow.
    bool AddAbStateRecord(uint16_t usRowId, float fRemaining, bool bQuiet);
    void RemoveAbStateRecord(uint16_t usRowId, bool bQuiet);
    void ClearAbStates(bool bQuiet);
    // Counts every timer down by the time since the last call (records stay: the server removes
    // states).
    void AdvanceAbStateTimers(float fTime);
    bool HasAbStateOfKind(uint32_t uiStateIndex) const;
    // Every state of the state index takes the time left in seconds (the server's refresh).
    void SetAbStateRemaining(uint32_t uiStateIndex, float fSeconds);
    bool FirstAbStateIsOfKind(uint32_t uiStateIndex) const;
    bool HasAbStateOfSubKind(uint32_t uiKind) const;
    const std::list<AbStateRecord>& GetAbStates() const { return m_kAbStates; }
    // Red | green << 8 | blue << 16 of the first state with a tint, 0 none.
    uint32_t GetAbStateTint() const { return m_uiAbTint; }
    int32_t GetStopCount(uint32_t uiWhich) const { return uiWhich == 0 ? m_iStopCount : uiWhich == 1 ? m_iStopCount2 : m_iStopCount3; }
    int32_t GetStateCount(uint32_t uiStateIndex) const;
    // Whether the body's current action is the action of one of the character's states.
    virtual bool IsPlayingAbStateAction() const;
    // The time scale that fits the sequence into the state's duration (1.0 without either).
    float GetAbStateActionSpeed(const CharAbStateRow* pkRow, int32_t iSequenceId);
    // The "Sta_GTI_Speed" trail of state 367: while the character moves, one trail effect every
    // 0.04 s at its root (not kept). Called at the end of the frame step.
    void UpdateGtiTrail(float fTime);
    bool IsGtiTrailOn() const { return m_bGtiTrail; }
    // The special display of state 376 is on.
    bool IsSpecialDisplayOn() const { return m_bSpecialDisplay; }
    // Whether the model (and the mount) shows the spectral glow of state 373.
    bool IsSpectralGlowOn() const { return m_kModel.IsSkinShaderOn(); }
    // The shader set over the mini-house model of the house modes (the spectral glow of state 373).
    const SkinShaderSet& GetHouseShading() const { return m_kHouseShading; }
    // Whether the metamorphosis machine is busy (requests of the main character wait).
    virtual bool IsMetamorphosisBusy() const;
    RotateControler& GetRotate() { return m_kRotate; }

    // ---- Equipment change requests (Char_equip.cpp) ------------------------------------------
    // Equipment of kinds 10 to 13 is held back while the equipment gate is closed (set A) or
    // while the body plays a sequence of group 300000, 600000 or 700000 (set B), and put on when
    // the gate opens or the sequence ends; a newer request of a kind replaces the held one.
    // Other kinds, and every request outside those times, change the model at once.
    struct EquipHoldSet
    {
        uint16_t usItem12 = 0xFFFF;
        uint8_t ucLevel12 = 0;
        uint16_t usItem10 = 0xFFFF;
        uint8_t ucLevel10 = 0;
        uint16_t usItem13 = 0xFFFF;
        uint16_t usItem11 = 0xFFFF;
        // Take-off flags of kinds 10, 12, 11 and 13.
        uint8_t aucTakeOff[4] = {0, 0, 0, 0};
        uint32_t uiPending = 0;
    };
    bool EquipItemById(uint16_t usItemId);
    bool EquipItemWithLevel(uint16_t usItemId, uint8_t ucLevel);
    // An item object: its level counts for kind 12, 0 is kept for kind 10.
    bool EquipItem(uint16_t usItemId, uint8_t ucItemLevel);
    void UnequipKind(uint32_t uiKind);
    // Applies set A and opens the gate (nothing while it is open).
    void ReleaseEquipGate();
    // Applies set B when it holds something.
    void ApplyHeldEquipment();
    void SetEquipGate(uint16_t usGate) { m_usEquipGate = usGate; }
    uint16_t GetEquipGate() const { return m_usEquipGate; }
    const EquipHoldSet& GetHoldSetA() const { return m_kHoldA; }
    const EquipHoldSet& GetHoldSetB() const { return m_kHoldB; }
    // The idle of the current group again, when the body exists, no mount is ridden and no
    // one-shot sequence plays.
    void RestartIdle();

    // ---- Shape and NPC looks (Char_appearance.cpp) ---------------------------------------------
    // A figure for a map screen from an avatar record: act mode 1, default speeds, the shape
    // bytes at 40 and the equipment record at 44. False when the record is too short for them.
    bool InitForMap(std::span<const uint8_t> kAvatar);
    // The model takes the shape bytes (class, gender, hair, hair colour, face row) and the
    // 43-byte equipment record (null: the record is left as it is).
    void SetAppearance(const uint8_t aucShape[4], const uint8_t* pucParts);
    // New shape bytes, the body assembled again for the variant, level of detail pinned to 0.
    bool ApplyShapeBytes(const uint8_t aucShape[4], int32_t iVariant);
    bool ApplyShapeBytesIfAny(const uint8_t* pucShape, int32_t iVariant);
    // The face pair of the FaceInfo row b[3] for the class line and gender of b[0]; the face
    // rebuilt.
    void ApplyFaceInfoDefaults(const uint8_t aucShape[4]);
    // Hair b[1] and hair colour b[2] when both name rows; false otherwise (nothing changes).
    bool SetHairAndColour(const uint8_t aucShape[4]);
    // Hair colour b[2] when it names a row.
    bool SetHairColour(const uint8_t aucShape[4]);
    // The byte pair of the FaceInfo row for a class line (1, 8, 15, 22) and gender; both 255 for
    // other lines or without the row. False without the row.
    static bool GetFaceInfoPair(uint8_t ucFaceRow, int32_t iClassLine, bool bMale, uint8_t& rucFirst,
                                uint8_t& rucSecond);
    // The NPC look row named by the MobViewInfo row of the character's monster (read when the
    // mob rows are set); false without.
    bool FindNpcLook(CharNpcLook& rkLook) const;
    // Gives the model the class and shape of the look (kinds 0-3 a class line, 4 the main
    // character's); the mob id stays. Answers the class, 32 when a monster model is to be used.
    uint8_t ApplyNpcLookClass(const CharNpcLook& kLook);
    // The equipment record of the look's nineteen item names (kind 4: the main character's).
    void DressNpcFromLook(const CharNpcLook& kLook);
    // The weapon's effect on (re-created) or off (removed); while on, the frame step shows it.
    void SetWeaponEffectEnabled(bool bEnabled);
    // The aura level a player's appearance gave (0 without one; 100 and 120 carry their effects).
    void SetAuraLevel(uint8_t ucLevel) { m_ucAuraLevel = ucLevel; }
    uint8_t GetAuraLevel() const { return m_ucAuraLevel; }
    bool IsWeaponEffectEnabled() const { return m_kModel.IsWeaponEffectOn(); }

    // ---- NPC look actions (Char_appearance.cpp) -----------------------------------------------
    // An NPC (kind 4 or NPC-like monster) with a look row.
    bool HasNpcLookAction() const;
    // A monster that is not NPC-like and has a look row (the row in rkLook).
    bool GetNpcLookIfMonster(CharNpcLook& rkLook) const;
    // The look row's flag byte (the NPC plays sequences the server names).
    bool NpcLookHasFlag() const;
    // Plays the look's main sequence (false without one); a running one is kept unless forced.
    bool PlayNpcLookSequence(bool bForce);
    // The NPC's idle cycle: back to the main sequence when one finished; the second sequence
    // once the wait has passed.
    void UpdateNpcIdleAction(float fTime);
    // A sequence the server asked for, with its value (nothing when it already plays).
    void PlayNpcAction(int32_t iSequenceId, uint8_t ucValue);
    int32_t GetNpcActionState() const { return m_iNpcActionState; }

    // ---- Titles, house record, server position, audience (Char_spawn.cpp) ----------------------
    // The title text ("%s" of the text) and whether a title is shown.
    void SetTitleText(const char* pcText);
    void SetNameFlag(bool bShown) { m_bHasTitle = bShown; }
    bool GetNameFlag() const { return m_bHasTitle; }
    void SetTitleId(uint8_t ucId) { m_byTitleKind = ucId; }
    uint8_t GetTitleId() const { return m_byTitleKind; }
    // The view title of a talking NPC (view kind 5); empty for every other character.
    const char* GetViewTitle() const;
    void SetViewTitle(const char* pcText);
    // The house record: seven values, the low byte of an eighth, and the house flag.
    void SetPackedRecordValues(const uint32_t auiValues[7], uint16_t usLast, bool bFlag);
    uint8_t GetHouseLastValue() const { return m_byHouseLastValue; }
    void GetServerPosition(float& rfX, float& rfY, bool& rbFlag) const;
    void ClearServerPositionFlag() { m_bServerPosition = false; }
    // Whether a camera-shake note of the kind concerns this character (kinds 1 and 5: enemies,
    // 2 and 6: the own party and the player).
    bool IsOscillationTarget(uint32_t uiKind) const;

    // ---- Door stances (Char_sequence.cpp) ---------------------------------------------------------
    // Doors only: the battle (open) or peace (closed) idle and the root's collision modes.
    void SetDoorStanceBattle();
    void SetDoorStancePeace();

    // ---- Camera-oscillation notes and scene-root effects (Char_camosc.cpp) --------------------------
    static constexpr uint32_t kOscillationKinds = 9;
    // Rebuilds the notes of the body's current sequence from its text keys.
    void LoadCamOscNotes();
    // Fires the notes whose time has come (within 0.1 s after it).
    void DoOscillation();
    void ClearCamOscNotes();
    // The notes of a kind: note time -> camera-shake row (null when the row does not exist).
    const std::map<float, const uint8_t*>& GetCamOscNotes(uint32_t uiKind) const;
    // The "Scene Root" objects under a model with "#EF" extra data become live effects under
    // their parents; true when some were made.
    bool CollectSceneRootEffects(NiNode* pkModelRoot);
    void RemoveSceneRootEffects();
    void SetSceneRootEffectsVisible(bool bVisible);
    // The equipment effects, the attached effects and the attached scene effects together.
    void SetCharEffectsVisible(bool bVisible);
    size_t GetSceneRootEffectCount() const { return m_kAttachedSceneEffects.size(); }
    // The effect manager's ids of the scene-root effects, in the order they were made.
    const std::vector<uintptr_t>& GetSceneRootEffects() const { return m_kAttachedSceneEffects; }
    // The effects attached to this character (its states' effects, the action effects that hang
    // on its nodes): shown and hidden together with it, removed when it goes.
    CharEffectList& GetEffectList() { return *m_spEffectList; }

    // ---- Weapon groups, hit time, speeds, name plate, mount (Char_queries.cpp) ---------------------
    // 2 for weapon groups 10 and 50, 3 for 20, 30, 40, 60, 70 and 80, 4 otherwise.
    int32_t GetWeaponGroupSize() const;
    // The attack variant of a value by class line (0 without a class or for group size 4, no
    // weapon in hand): the attack type of a queued attack from the server's attack index.
    int32_t GetAttackVariant(int32_t iValue) const;
    // Raises a moving character's speed so that it covers the rest of its leg in 0.3 s.
    void UpdateCatchUpSpeed();
    // The dash time: stamped with the frame time; elapsed (and cleared) when unset, when no
    // attack waits, or 3 s after the stamp.
    void StampDashTime() { m_fDashTime = GetFrameTime(); }
    bool DashTimeElapsed();
    float GetDashTime() const { return m_fDashTime; }
    // The body, the mount and the root brought to the character's time now (not while far).
    void UpdateBodyNow();
    // The sequence of the current id (the base id in motion mode 4), or null.
    NiControllerSequence* GetCurrentSequence() const;
    // The hit time: the "Hit" key of the current sequence, 3.4028235e38 without one.
    void UpdateHitTime();
    // During an attack or skill group, or a collect: the current sequence runs and has not
    // passed the hit time.
    bool IsBeforeHit() const;
    // The walk (201000 + variant) or run (202000 + variant) sequence takes the frequency; the
    // sequence, or null.
    NiControllerSequence* SetWalkSequenceFrequency(float fFrequency);
    NiControllerSequence* SetRunSequenceFrequency(float fFrequency);
    // Where the name plate stands: over the house's "Name" node, the mount's "#Name" node, or the
    // model's height above the look-at point (plus the plate offset).
    NiPoint3 GetNamePlatePos() const;
    void SetNamePlateOffset(float fOffset) { m_fNamePlateOffset = fOffset; }
    float GetNamePlateOffset() const { return m_fNamePlateOffset; }
    // The highlight light under the body's model root, lighting it.
    void AttachHighlightLight();
    // The body built when the act mode changed (a record gives the shape and equipment first);
    // RebuildModel assembles it again.
    void BuildModel(const PlayerSpawnRecord* pkRecord);
    bool RebuildModel();
    // The ride and pet-sit emotions of the body's action table; false without them.
    bool PlayRideEmotion();
    bool PlayPetSitEmotion();
    // The mount back to its idle when its idle ran out, then its step at the time.
    void UpdateMount(float fTime);

protected:
    int32_t m_iLod = 0;
    // A figure that no world places starts shown and in range, and stays so.
    void MarkShownWithoutWorld();
    // The character's clock: started at the first frame time, then run at the time scale.
    void AdvanceClock(float fTime);

    // The hit queue's view of the character.
    NiSequenceDirector* GetHitDirector() const override { return m_spSequences.get(); }
    Char* GetHitOwner() override { return this; }
    void SetHitAnimationSpeed(float fSpeed) override { m_fTimeScale = fSpeed; }
    void SetHitSequenceTime(float fTime) override;
    // Archers' shots and ranged monsters fly as projectiles; everyone else's hits land at once.
    void ReleaseAttack(AttackEntry& rkEntry) override;

private:
    static constexpr uint32_t kNoSequence = 0xFFFF0000u;
    // The main character's sight range and look-at point, or false without one.
    static bool GetMainView(NiPoint3& rkPoint, float& rfSightRange, const Char* pkSelf);
    void HideEffects();
    bool IsCurrentAction(const char* pcName) const;
    void PlayAttackSub(int32_t iSub);
    // Cancels a skill that may not run while moving (flag 1).
    void CancelSkillByMove(uint8_t ucFlag);
    // The start shared by the skill uses on a target and at a point; false without a view row.
    bool BeginSkillUse(uint16_t usTargetHandle, uint16_t usViewId);
    // Steps 2 to 4 of the move requests; false when the target is closer than the tolerance.
    bool StartMoveLeg(const NiPoint3& kTarget, const NiPoint3& kFacePoint);

    ActionMgr m_akActions[3];
    bool m_bKilled = false;
    bool m_bSequenceLock = false;
    // Set by SetAnimationFrozen; the per-frame update turns it into the stop once the current
    // sequence has finished.
    bool m_bWaitSequenceEnd = false;
    // No director, mount or root update (the body stands still at its sequence's end).
    bool m_bSkipAnimUpdate = false;
    bool m_bNoVariant = false;
    int32_t m_iMotionSequence = 0;
    int32_t m_iMotionView = 0xFFFF;
    int32_t m_iActionState = 0;
    bool m_bActionFired = false;
    bool m_bSkillResult = false;
    bool m_bServerPosition = false;
    NiPoint3 m_kServerPosition;
    JumpController m_kJump;
    // Weapon and shield attach points are shown each frame unless a motion, production or a
    // mount hides them; nothing clears it.
    bool m_bWeaponsShown = true;
    bool m_bDoorChangePending = false;
    uint8_t m_ucDoorState = 0;
    uint16_t m_usTargetHandle = 0xFFFF;
    uint16_t m_usAttackTarget = 0xFFFF;
    uint16_t m_usGatherTarget = 0xFFFF;
    float m_fActionStateTime = 0.0f;
    float m_fSkillFireTime = 0.0f;
    int32_t m_iCastId = 0;
    uint16_t m_usCastValue = 0xFFFF;
    // Whether a skill's hits may be released now (steps 6); clears the fire time when so.
    bool AreSkillHitsReady(float fTime);
    // The counters of the abnormal states.
    void OnAbStateCounters(const CharAbStateRow& kRow, int32_t iStep);
    void OnAbStateAdded(AbStateRecord& rkRecord, bool bQuiet);
    void OnAbStateRemoved(AbStateRecord& rkRecord, bool bQuiet);
    // The states of their own behaviour (367 trail, 372 and 376 display, 373 spectral glow, 374
    // the mini map's overlay).
    void OnSpecialAbStateAdded(const CharAbStateRow& kRow);
    void OnSpecialAbStateRemoved(const CharAbStateRow& kRow);
    // Every state of index 376 with a second effect gets that effect made again (started now).
    void RecreateState376Effects();
    // The spectral-glow shaders on (or off) the model, the mount and the house model.
    void SetSpectralGlow(bool bOn);
    // Every record's second effect shown or hidden.
    void SetSecondEffectsVisible(bool bVisible, bool bKeepFinishing);
    bool m_bGtiTrail = false;
    IntervalTimer m_kGtiTimer;
    bool m_bSpecialDisplay = false;
    void RecomputeAbTint();
    std::list<AbStateRecord> m_kAbStates;
    int32_t m_iStopCount = 0;
    int32_t m_iStopCount2 = 0;
    int32_t m_iStopCount3 = 0;
    int32_t m_iStateCount335 = 0;
    int32_t m_iStateCount336 = 0;
    int32_t m_iStateCount337 = 0;
    uint32_t m_uiAbTint = 0;
    float m_fAbStateClock = -1.0f;

    CameraOscillator m_kShake;
    // The rider's pose on its mount (idle: sitting; moving: riding) with the mount's sequence.
    bool PlayRidePose(const char* pcPoseName, int32_t iMountSequence);
    void ReleaseMount();
    RideInfo m_kRide;
    uint16_t m_usRidingId = 0;
    float m_fChairHeight = 0.0f;
    int32_t m_iRidePoseSequence = 0;
    bool m_bCollectShaken = false;
    bool m_bAimBlend = false;
    float m_fAimTargetA = 0.5f;
    float m_fAimTargetC = 0.25f;

    uint64_t m_uiSerial = 0;
    CharMover m_kMover;
    CharMobRow m_kMobRow;
    bool m_bHasMobRow = false;
    bool m_bDoor = false;
    bool m_bHasBlockingRecord = false;
    bool m_bBlockingOn = false;
    char m_acDoorName[33] = {};
    bool m_bAlwaysInView = false;
    bool m_bInView = false;
    bool m_bPrevFarHidden = true;
    bool m_bVisibilityPassed = false;
    bool m_bWasMoving = false;
    bool m_bNotInvisible = true;
    bool m_bNotHidden = true;
    float m_fSavedRunSpeed = 0.0f;
    uint8_t m_byBlinkState = 0;
    uint8_t m_byFaceFrame = 0;
    bool m_bBlinkTimeSet = false;
    uint32_t m_uiBlinkTimeMs = 0;
    uint8_t m_byClassOverride = 0;
    uint32_t m_auiHouseValues[7] = {};
    uint8_t m_byHouseLastValue = 0;
    uint8_t m_bySpecialAppearance = 0;
    NiRefPtr<NiNode> m_spHouseModel;
    SkinShaderSet m_kHouseShading;
    uint32_t m_uiHpSeq = 0xFFFF0000u;
    uint32_t m_uiTotHpSeq = 0xFFFF0000u;
    uint8_t m_byHouseKind = 0;
    uint8_t m_bHouseFlag = 1;
    uint16_t m_usEquipGate = 0xFFFF;
    EquipHoldSet m_kHoldA;
    EquipHoldSet m_kHoldB;
    uint16_t m_usHandle = 0xFFFF;
    char m_acName[40] = {};
    int32_t m_iHp = 0;
    int32_t m_iPrevHp = 0;
    int32_t m_iMaxHp = 0;
    int32_t m_iSp = 0;
    int32_t m_iMaxSp = 0;
    int32_t m_iMaxPoint3 = 0;
    int32_t m_iPoint3 = 0;
    int32_t m_iTotHp = 0;
    int32_t m_iTotMaxHp = 0;
    int32_t m_iGuildId = 0;
    uint8_t m_bAcademyMember = 0;
    std::string m_kTitle;
    NiRefPtr<NiSequenceDirector> m_spSequences;
    NiRefPtr<NiNode> m_spRoot;
    NiRefPtr<NiNode> m_spExtraNode;
    NiRefPtr<NiNode> m_spBodyNode;
    NiRefPtr<NiNode> m_spHouseNode;
    NiRefPtr<NiNode> m_spModelHolder;
    CharModel m_kModel;
    bool m_bShowEffects = true;
    uint8_t m_ucEventByte = 0;
    bool m_bSpawned = false;
    float m_fLastTime = kUnsetFloat;
    float m_fTimeScale = 1.0f;
    float m_fLocalTime = kUnsetFloat;
    float m_fViewRange = 1000.0f;
    float m_fFarRange = 4000.0f;
    float m_fLodNear = 200.0f;
    float m_fLodFar = 500.0f;
    RotateControler m_kRotate;
    float m_fWalkSpeed;
    float m_fRunSpeed;
    float m_fSpeedScale = 1.0f;
    NiPoint3 m_kPosition;
    int32_t m_iBaseSequence = -2;
    int32_t m_iOneShotSequence = -2;
    int32_t m_iMotionMode = 0;
    uint8_t m_byActMode = 1;
    uint32_t m_uiTagValue = 0;
    bool m_bTagged = false;
    uint8_t m_ucSeen = 0;
    uint8_t m_ucAuraLevel = 0;
    bool m_bActModeChanged = false;
    int32_t m_iBattleStance = 0;
    int32_t m_iRunMode = 1;
    uint8_t m_byKind = 0;
    float m_fHitTime = -1.0f;
    int32_t m_iSide = 0;
    NiRefPtr<NiAmbientLight> m_spHighlightLight;
    NiRefPtr<NiAmbientLight> m_spSecondLight;
    bool m_bFarHidden = true;
    // Set by this frame's update when the range rules hid the character (far-hide rule, out of
    // view): the update owns the culled flag this frame, the world's culling owns it otherwise.
    bool m_bRangeHidden = false;
    bool m_bTargetExcluded = false;
    bool m_bIsPlayer = true;
    bool m_bDestroying = false;
    // Looks, titles, notes and scene effects.
    // The NPC idle cycle: 0 main sequence, 1 second sequence, 2 a sequence the server named, 3
    // at rest until the look's main sequence starts it (PlayNpcLookSequence).
    int32_t m_iNpcActionState = 3;
    float m_fNpcActionTime = 0.0f;
    float m_fNpcActionClock = kUnsetFloat;
    uint8_t m_ucNpcActionValue = 0;
    bool m_bHasTitle = false;
    uint8_t m_byTitleKind = 0;
    char m_acViewTitle[64] = {};
    std::map<uint32_t, std::map<float, const uint8_t*>> m_kCamOscNotes;
    std::vector<uintptr_t> m_kAttachedSceneEffects;
    std::unique_ptr<CharEffectList> m_spEffectList;
    float m_fDashTime = 0.0f;
    // The NPC look row of the monster's MobViewInfo row, read when the mob rows are set.
    std::unique_ptr<CharNpcLook> m_spNpcLook;
    uint32_t m_uiPropertyStamp = 0;
    // What the root's last state walk read (none: walk at the next step).
    NiAVObject::StateWalkRecord m_kStateWalk;
    std::unique_ptr<NpcQuestMark> m_spQuestMark;
    // The timed actions of the bird transformation and what they do to this character.
    std::unique_ptr<MetamorphosisTarget> m_spMetamorphTarget;
    NiRefPtr<TimedActionTable> m_spMetamorphosis;
    bool m_bMetamorphOn = false;
    float m_fNamePlateOffset = 0.0f;
};

// The character shown on the front-end screens: shown at once (no visibility pass, no fade),
// always at level of detail 0.
class PreviewChar final : public Char
{
public:
    PreviewChar();
    // The heading, then with a body the blink and the body and root at the character's time.
    void Update(float fTime) override;
    void UpdateLod(float fCameraDistance) override;
};

// The walk and run speeds every new character starts with (set once by the client).
float GetDefaultWalkSpeed();
float GetDefaultRunSpeed();
void SetDefaultWalkSpeed(float fSpeed);
void SetDefaultRunSpeed(float fSpeed);
