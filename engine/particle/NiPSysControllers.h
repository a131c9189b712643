#pragma once
// The particle system's time controllers:
// - NiPSysEmitterCtlr turns a birth-rate track ("BirthRate", interpolator 0) and an on/off track
//   ("EmitterActive", interpolator 1) into batches of new particles for a named emitter. Births
//   lie on a grid of step 1 / rate anchored at the track's start; each update emits the grid
//   points passed since the previous one.
// - NiPSysEmitterCtlrData holds both tracks in older files; linking turns it into the two
//   interpolators and drops it.
// - NiPSysUpdateCtlr runs the system's per-update step; it always sits last in its target's
//   controller chain, so that emission and parameter controllers run before particles move.
// - NiPSysResetOnLoopCtlr asks the system to reset whenever its own time runs backwards.
// - NiPSysModifierActiveCtlr switches a named modifier on and off from a bool track.
// Main thread only.
#include "engine/animation/keys/KeyChannel.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/particle/NiPSysModifierCtlr.h"

#include <vector>

class NiBoolInterpolator;
class NiFloatInterpolator;
class NiParticleSystem;

class NiPSysEmitterCtlr : public NiPSysModifierCtlr
{
    NI_DECLARE_TYPE_RECORD(NiPSysEmitterCtlr, NiPSysModifierCtlr)

public:
    // The unset time.
    static constexpr float kNoTime = -3.4028235e38f;

    NiPSysEmitterCtlr();
    explicit NiPSysEmitterCtlr(const char* pcEmitterName);
    ~NiPSysEmitterCtlr() override;
    static NiObject* CreateObject();

    NiInterpolator* GetBirthRateInterpolator() const { return m_spInterpolator.get(); }
    NiInterpolator* GetEmitterActiveInterpolator() const { return m_spEmitterActive.get(); }
    float GetLastEmitTime() const { return m_fLastEmitTime; }

    void Stop() override;
    void Update(float fTime) override;
    // A particle system holding an emitter under the name.
    bool TargetHasModifier(NiObjectNET* pkTarget) const override;

    uint16_t GetInterpolatorCount() const override;
    const char* GetInterpolatorName(uint16_t usIndex = 0) const override;
    // 0 for "BirthRate", 1 for "EmitterActive" (either letter case), kInvalidIndex otherwise.
    uint16_t FindInterpolatorIndex(const char* pcName) const override;
    NiInterpolator* GetInterpolator(uint16_t usIndex = 0) const override;
    void SetInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    bool ResetTimeRange() override;
    void EnsureTimeRange(float fStart, float fEnd) override;
    NiRefPtr<NiInterpolator> MakePoseInterpolator(uint16_t usIndex = 0) override;
    void SyncPoseInterpolator(NiInterpolator* pkInterpolator, uint16_t usIndex = 0) override;
    NiRefPtr<NiBlendInterpolator> MakeBlendInterpolator(uint16_t usIndex, bool bManagerControlled, bool bAccumulate,
                                                        float fWeightThreshold, uint8_t ucArraySize) override;
    bool AcceptsInterpolatorAt(const NiInterpolator* pkInterpolator, uint16_t usIndex = 0) const override;

    // After the modifier-controller part one link: the on/off interpolator (from 10.1.0.104) or,
    // in older files, an NiPSysEmitterCtlrData converted into both interpolators.
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;

protected:
    // Emits the grid points of one span (see the implementation).
    void EmitSpan(float fTime, float fEnd, float fFrom, float fAnchor, float fRunEnd, float fRate);
    float RateAt(NiFloatInterpolator* pkRate, float fTime);
    void UpdateKeyedActive(NiBoolInterpolator* pkActive, NiFloatInterpolator* pkRate, float fT, float fSystemTime);

    NiRefPtr<NiInterpolator> m_spEmitterActive;
    NiInterpolator* m_pkLastBirthRateInterpolator = nullptr;
    float m_fLastEmitTime = kNoTime;
    bool m_bLastActive = false;
    std::vector<float> m_kAges;
};

class NiPSysEmitterCtlrData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiPSysEmitterCtlrData, NiObject)

public:
    NiPSysEmitterCtlrData();
    ~NiPSysEmitterCtlrData() override;
    static NiObject* CreateObject();

    // Free the old keys and take the new ones (null or 0 keys clears the track).
    void ReplaceBirthRateKeys(void* pvKeys, uint32_t uiCount, uint32_t eType);
    void ReplaceActiveKeys(void* pvKeys, uint32_t uiCount, uint32_t eType);
    const KeyChannel& GetBirthRateKeys() const { return m_kBirthRate; }
    const KeyChannel& GetActiveKeys() const { return m_kActive; }
    // Hands the keys to a new owner and leaves the track empty.
    KeyChannel TakeBirthRateKeys();
    KeyChannel TakeActiveKeys();

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    KeyChannel m_kBirthRate;
    KeyChannel m_kActive;
};

class NiPSysUpdateCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiPSysUpdateCtlr, NiTimeController)

public:
    NiPSysUpdateCtlr();
    ~NiPSysUpdateCtlr() override;
    static NiObject* CreateObject();

    // The system's UpdateSystem with the controller's scaled time (its key range is unbounded
    // and clamped while the time is computed).
    void Update(float fTime) override;
    // Moves to the target's chain and then to its end.
    void SetTarget(NiObjectNET* pkTarget) override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};

class NiPSysResetOnLoopCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiPSysResetOnLoopCtlr, NiTimeController)

public:
    NiPSysResetOnLoopCtlr();
    ~NiPSysResetOnLoopCtlr() override;
    static NiObject* CreateObject();

    // Looping time; when the scaled time falls below the last one the system is asked to reset.
    void Update(float fTime) override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    float m_fLastLoopTime = NiPSysEmitterCtlr::kNoTime;
};

class NiPSysModifierActiveCtlr : public NiPSysModifierBoolCtlr
{
    NI_DECLARE_TYPE_RECORD(NiPSysModifierActiveCtlr, NiPSysModifierBoolCtlr)

public:
    NiPSysModifierActiveCtlr();
    explicit NiPSysModifierActiveCtlr(const char* pcModifierName);
    ~NiPSysModifierActiveCtlr() override;
    static NiObject* CreateObject();

    void GetTargetValue(bool& rbValue) const override;
    // SetActive only when the flag changes.
    void SetTargetValue(bool bValue) override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;
};
