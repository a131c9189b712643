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
#include "client/characters/model/CharModel.h"
#include "client/world/RotateControler.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAmbientLight;
class NiNode;
class NiSequenceDirector;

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
    // Keeps the value before the change for the HP bar.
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

    // ---- Per frame -------------------------------------------------------------------------
    // The animation step of a frame: the body's sequence director, then the root's update with
    // controllers, at the time.
    void AdvanceBody(float fTime);
    // Level of detail 0, 1 or 2 by camera distance against the near (200) and far (500) ranges,
    // applied to the body's bone level-of-detail controller when it changes.
    virtual void UpdateLod(float fCameraDistance);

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
