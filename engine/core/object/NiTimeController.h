#pragma once
// NiTimeController: the base of every animation controller. Keeps the timing parameters shared
// by all controllers (frequency, phase, key range, start and last time, cycle behaviour), turns
// application time into the controller's scaled time, links the controllers of one target into
// a chain, and streams, clones and compares those parameters.
//
// Lifetime: the target's controller chain owns its controllers through counted links (the
// target's head and each controller's next link); a controller's target pointer is a plain back
// link. Threading: ComputeScaledTime may run on several threads (its one-entry memo is shared
// under a process-wide lock); everything else on the updating thread.
#include "engine/core/object/NiObject.h"

#include <cstdint>

class NiObjectNET;

class NiTimeController : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiTimeController, NiObject)

public:
    // Bit 0 of the flags word.
    enum AnimType : uint16_t
    {
        APP_TIME = 0, // times run from application time 0
        APP_INIT = 1  // times run from the moment the controller is started
    };
    // Bits 1-2 of the flags word.
    enum CycleType : uint16_t
    {
        LOOP = 0,
        REVERSE = 1,
        CLAMP = 2
    };
    static constexpr uint16_t kAnimTypeMask = 0x0001;
    static constexpr uint16_t kCycleTypeMask = 0x0006;
    static constexpr uint16_t kCycleTypeShift = 1;
    static constexpr uint16_t kActiveMask = 0x0008;
    static constexpr uint16_t kPlayBackwardsMask = 0x0010;
    // Set by the animation system for controllers that a controller sequence drives.
    static constexpr uint16_t kManagerControlledMask = 0x0020;

    // The unset value of times and key times (the largest finite float, either sign).
    static constexpr float kTimeUnset = 3.4028235e38f;

    // Active, CLAMP, APP_TIME (flags 12); frequency 1, phase 0; key range, start, last and last
    // scaled time unset; no target, no next controller.
    NiTimeController();
    // Releases the next controller (and so the rest of the chain that no one else holds).
    ~NiTimeController() override;
    NiTimeController(const NiTimeController&) = delete;
    NiTimeController& operator=(const NiTimeController&) = delete;

    // ---- Virtual operations after those of NiObject ---------------------------------------------

    // Sets the active bit and forgets the last time; with APP_INIT the start time becomes fTime.
    virtual void Start(float fTime);
    // Clears the active bit and forgets the last time; with APP_INIT the start time too.
    virtual void Stop();
    // Applies the animation for the application time.
    virtual void Update(float fTime) = 0;
    // Moves the controller from its current target's chain to the head of the new target's
    // chain (not twice into one chain); nothing when the object is the current target. When the
    // controller changes its target's geometry data, that data is made volatile.
    virtual void SetTarget(NiObjectNET* pkTarget);
    // Whether the controller drives a scene object's transform (false here).
    virtual bool TargetsTransform() const;
    // Whether the controller changes its target geometry's data (false here).
    virtual bool ChangesTargetData() const;
    // The controller's time for an application time (frequency, phase, cycle over the key
    // range, clamp, play backwards); updates the accumulated and last time.
    virtual float ComputeScaledTime(float fTime);
    // Applies deferred data changes; empty here.
    virtual void ApplyPendingChange();
    // Whether the controller is written to scene files (true here).
    virtual bool IsStreamable() const;
    // Whether the current target is of the class the controller needs.
    virtual bool IsTargetKindValid() const = 0;

    // ---- NiObject operations ------------------------------------------------------------------

    // Next-controller link, flags, frequency, phase, key range, target link; old files' flags
    // are converted (10.1.0.1 carries a play-backwards byte; before it the bits above bit 3 move
    // up one place; before 10.1.0.2 the converted word is left in the stream's controller-flags
    // slot and only bits 0-4 are kept; before 10.1.0.109 bit 5 is cleared).
    void LoadBinary(NiObjectStream& kStream) override;
    // The next controller (counted) and the target (plain). A link to an object of the wrong
    // class, or a next link that would close a loop in the chain, marks the file malformed and
    // is dropped.
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops a target whose controller chain does not hold this controller (the target would
    // not keep the back link valid).
    void PostResolveLinks(NiObjectStream& kStream) override;
    // NiObject's registration, then the next controller's when new.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The link of the next streamable controller in the chain (-1 for none), flags, frequency,
    // phase, key range, the target's link.
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class, equal flags, frequency, phase and key range, and a target on both or neither.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // NiObject's part, then the next controller's (so the whole chain).
    void FixupClone(NiCloningContext& kContext) override;

    // ---- Chain and target -----------------------------------------------------------------

    // Replaces the next-controller link: the new one gets a reference, the old one is released
    // (which may destroy it); nothing when it is the same.
    void SetNext(NiTimeController* pkNext);
    NiTimeController* GetNext() const { return m_spNext.get(); }
    NiObjectNET* GetTarget() const { return m_pTarget; }

    // ---- Timing parameters --------------------------------------------------------------------

    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float fFrequency) { m_fFrequency = fFrequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float fPhase) { m_fPhase = fPhase; }
    float GetBeginKeyTime() const { return m_fLoKeyTime; }
    void SetBeginKeyTime(float fTime) { m_fLoKeyTime = fTime; }
    float GetEndKeyTime() const { return m_fHiKeyTime; }
    void SetEndKeyTime(float fTime) { m_fHiKeyTime = fTime; }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastTime() const { return m_fLastTime; }
    float GetAccumulatedTime() const { return m_fAccumulatedTime; }
    float GetLastScaledTime() const { return m_fLastScaledTime; }

    uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(uint16_t usFlags) { m_usFlags = usFlags; }
    AnimType GetAnimType() const { return static_cast<AnimType>(m_usFlags & kAnimTypeMask); }
    void SetAnimType(AnimType eType);
    // The cycle type bits (3, which no controller sets, is answered as it stands).
    CycleType GetCycleType() const;
    void SetCycleType(CycleType eType);
    bool GetActive() const { return (m_usFlags & kActiveMask) != 0; }
    void SetActive(bool bActive);
    bool GetPlayBackwards() const { return (m_usFlags & kPlayBackwardsMask) != 0; }
    void SetPlayBackwards(bool bBackwards);

    bool GetComputeScaledTime() const { return m_bComputeScaledTime; }
    void SetComputeScaledTime(bool bCompute) { m_bComputeScaledTime = bCompute; }
    bool GetForceUpdate() const { return m_bForceUpdate; }
    void SetForceUpdate(bool bForce) { m_bForceUpdate = bForce; }

    // Whether a time or key time holds a value (is not one of the two unset sentinels).
    static bool IsTimeSet(float fTime) { return fTime != kTimeUnset && fTime != -kTimeUnset; }

    // The update test concrete controllers run first in Update: true (skip) when inactive, or
    // when fTime equals the last time and no update is forced; with the scaled-time switch on,
    // also when the newly computed scaled time equals the last scaled time and no update is
    // forced (otherwise it is stored). An update that goes ahead clears the force flag.
    bool ShouldSkipUpdate(float fTime);
    // The same test under the names the animation and particle controllers use.
    bool IsUpdateSkipped(float fTime) { return ShouldSkipUpdate(fTime); }
    bool SkipUpdate(float fTime) { return ShouldSkipUpdate(fTime); }

    // Start of every controller of the object in chain order, then, through the scene hook,
    // of the controllers of its properties and (for nodes) of its children.
    static void StartAnimations(NiObjectNET* pkObject, float fTime);

    // ---- Hooks installed by the scene classes ------------------------------------------------

    // Makes the geometry data of a target volatile (top four bits of its consistency word set
    // to 0x8); installed by the geometry classes. Null: nothing happens.
    using MarkTargetDataVolatileHook = void (*)(NiObjectNET* pkTarget);
    static void SetMarkTargetDataVolatileHook(MarkTargetDataVolatileHook pfnHook);
    // Runs StartAnimations for the properties of a scene object and the children of a node;
    // installed by the scene-object classes. Null: only the object's own chain is started.
    using StartAnimationsSceneHook = void (*)(NiObjectNET* pkObject, float fTime);
    static void SetStartAnimationsSceneHook(StartAnimationsSceneHook pfnHook);

    // The scaled-time memo back to its program-start state (used by tests).
    static void ResetScaledTimeMemo();

protected:
    // The clone step: records the copy; copies flags, frequency, phase, key range, start, last
    // and accumulated time; the copy's target is the copy of this target when it has been made
    // in the context and is of the target's class, else null; the next controller is copied
    // with its own NewCopy (so the whole chain is copied).
    void CopyInto(NiTimeController* pkCopy, NiCloningContext& kContext);

    // Sets the geometry data of the target volatile through the installed hook.
    void MarkTargetDataVolatile();

    uint16_t m_usFlags;
    float m_fFrequency;
    float m_fPhase;
    float m_fLoKeyTime;
    float m_fHiKeyTime;
    float m_fStartTime;
    float m_fLastTime;
    float m_fAccumulatedTime;
    float m_fLastScaledTime;
    bool m_bComputeScaledTime;
    NiObjectNET* m_pTarget;
    NiRefPtr<NiTimeController> m_spNext;
    bool m_bForceUpdate;

private:
    // A target being destroyed clears the back link of the controllers of its chain.
    friend class NiObjectNET;
};
