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
#include "client/characters/character/CharMover.h"
#include "client/characters/model/CharModel.h"
#include "client/world/RotateControler.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAmbientLight;
class NiNode;
class NiSequenceDirector;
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
    uint32_t uiSize = 0;           // 104
    bool bHasView = false;
    uint32_t uiViewKind = 0;       // MobViewInfo 170: 5 a talking NPC without combat
    uint16_t usLookId = 0;         // MobViewInfo 174

    // The rows of the id; false without a MobInfo row (short rows read their missing columns
    // as the defaults).
    static bool Find(uint16_t usMobId, CharMobRow& rkOut);
};

class Char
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
    // Stores the house flag's mode (house modes) or mode 1, and marks the model for a rebuild.
    virtual void SetLifeState(bool bHouse, uint8_t byMode);
    virtual bool IsActModeChanged() const { return m_bActModeChanged; }
    virtual bool IsHouseMode() const { return m_byActMode == 4 || m_byActMode == 5; }
    virtual bool IsActMode5() const { return m_byActMode == 5; }
    // Mode 2 is battle stance; mode 3 resets movement and animation; moving into or out of the
    // house modes 4 and 5 sets the act-mode-changed flag.
    void SetActMode(uint8_t byMode);
    uint8_t GetActMode() const { return m_byActMode; }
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
    virtual void SetMotionMode(int32_t iMode) { m_iMotionMode = iMode; }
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
    bool IsSpawned() const { return m_bSpawned; }
    void SetSpawned(bool bSpawned) { m_bSpawned = bSpawned; }
    int32_t GetGuildId() const { return m_iGuildId; }
    void SetGuildId(int32_t iGuildId) { m_iGuildId = iGuildId; }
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
    bool IsVisibilityPassed() const { return m_bVisibilityPassed; }
    bool IsAlwaysInView() const { return m_bAlwaysInView; }
    void SetAlwaysInView(bool bAlways) { m_bAlwaysInView = bAlways; }
    float GetLocalTime() const { return m_fLocalTime; }
    float GetLastTime() const { return m_fLastTime; }
    void SetTimeScale(float fScale) { m_fTimeScale = fScale; }
    float GetViewRangeValue() const { return m_fViewRange; }
    uint8_t GetBlinkState() const { return m_byBlinkState; }
    uint8_t GetFaceFrame() const { return m_byFaceFrame; }
    // Not invisible and not hidden (a main character of class 19 sees hidden ones).
    virtual bool IsVisible() const;
    void SetNotInvisible(bool bFlag) { m_bNotInvisible = bFlag; }
    void SetNotHidden(bool bFlag) { m_bNotHidden = bFlag; }
    // Shown: in view, or the root not culled.
    bool IsShown() const;

    // ---- Body, house, metamorphosis (Char_body.cpp) ------------------------------------------
    // Chooses and finishes the body (or, in house modes, shows the house model). False when no
    // body could be had.
    virtual bool AssembleModel(bool bReload, int32_t iVariant);
    // Hangs the chosen body's model under the body node and sets up its level of detail.
    virtual bool FinishModel(bool bRefreshAppearance);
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
    virtual bool IsMetamorphosed() const;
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

protected:
    int32_t m_iLod = 0;

private:
    static constexpr uint32_t kNoSequence = 0xFFFF0000u;
    // The main character's sight range and look-at point, or false without one.
    static bool GetMainView(NiPoint3& rkPoint, float& rfSightRange, const Char* pkSelf);
    void HideEffects();

    uint64_t m_uiSerial = 0;
    CharMover m_kMover;
    CharMobRow m_kMobRow;
    bool m_bHasMobRow = false;
    bool m_bDoor = false;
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
    uint32_t m_uiHpSeq = 0xFFFF0000u;
    uint32_t m_uiTotHpSeq = 0xFFFF0000u;
    uint8_t m_byHouseKind = 0;
    uint8_t m_bHouseFlag = 1;
    uint16_t m_usEquipGate = 0xFFFF;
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
    NiRefPtr<NiSequenceDirector> m_spSequences;
    NiRefPtr<NiNode> m_spRoot;
    NiRefPtr<NiNode> m_spExtraNode;
    NiRefPtr<NiNode> m_spBodyNode;
    NiRefPtr<NiNode> m_spHouseNode;
    NiRefPtr<NiNode> m_spModelHolder;
    CharModel m_kModel;
    bool m_bShowEffects = true;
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
    bool m_bActModeChanged = false;
    int32_t m_iBattleStance = 0;
    int32_t m_iRunMode = 1;
    uint8_t m_byKind = 0;
    float m_fHitTime = -1.0f;
    int32_t m_iSide = 0;
    NiRefPtr<NiAmbientLight> m_spHighlightLight;
    NiRefPtr<NiAmbientLight> m_spSecondLight;
    bool m_bFarHidden = true;
    bool m_bIsPlayer = true;
    bool m_bDestroying = false;
};

// The character shown on the front-end screens: shown at once, always at level of detail 0.
class PreviewChar final : public Char
{
public:
    PreviewChar();
    void UpdateLod(float fCameraDistance) override;
};

// The walk and run speeds every new character starts with (set once by the client).
float GetDefaultWalkSpeed();
float GetDefaultRunSpeed();
void SetDefaultWalkSpeed(float fSpeed);
void SetDefaultRunSpeed(float fSpeed);
