#pragma once
// Effect: a short-lived visual made from an effect scene (a spell flash, a hit spark, an aura).
// It owns a small scene of its own (root, with a primary node holding the scene clone and a
// secondary node for the decal holder), knows when its animation is over, fires the camera
// shakes its scene schedules, and carries child effects (weapon trails). Effects are made, kept,
// updated and deleted by the EffectManager; everything outside it refers to an effect by its
// EffectId, which is never reused, so a stale reference finds nothing instead of a freed object.
// Characters live above the world, so what an effect needs of its owner character (its
// animation sequence, the main character's handle) comes through the installed EffectOwner; the
// shakes go to the world's camera. Main thread only.
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTypeRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class NiAVObject;
class NiNode;
class NiObjectNET;

// An effect's identity with the manager; 0 is none.
using EffectId = uint32_t;
constexpr uint16_t kNoCharHandle = 0xFFFF;

// What effects need of the world's terrain.
struct EffectHooks
{
    // Lays an effect's decal holder on the ground (terrain and collision scene) at the point,
    // over a square of the size.
    std::function<void(NiNode* pkHolder, const NiPoint3& kPoint, float fSize)> kProjectDecal;
};
EffectHooks& GetEffectHooks();
// The camera-shake option: the byte of the game options that the options window toggles
// (initially on).
bool CameraShakeOptionOn();

class Effect : public NiRefObject
{
    NI_DECLARE_ROOT_TYPE_RECORD(Effect)

public:
    static constexpr float kNoLimit = 3.4028235e38f;
    // The shake kinds and the text-key prefixes that file them.
    static constexpr int32_t kShakeMine = 4;      // "MyCamOsc"
    static constexpr int32_t kShakeMineForce = 0; // "FMyCamOsc"
    static constexpr int32_t kShakeAll = 7;       // "AllCamOsc"
    static constexpr int32_t kShakeAllForce = 3;  // "FAllCamOsc"

    // pkScene: the private clone of the effect scene (may be null). usOwner: the owning
    // character's handle (kNoCharHandle: none; effects without owner never shake the camera).
    Effect(NiNode* pkScene, bool bTrailFlag, uint16_t usOwner);
    ~Effect() override;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    NiNode* GetSceneRoot() const;
    // Null changes nothing; otherwise the root is replaced and the controllers collected again.
    virtual void SetSceneRoot(NiNode* pkRoot);
    SceneControllerSet& GetControllerSet() { return m_kControllers; }
    void AttachToPrimaryNode(NiAVObject* pkObject);
    void AttachToSecondaryNode(NiAVObject* pkObject);
    virtual void SetTranslate(const NiPoint3& kPoint);
    // (0, 0, 0) without a primary node.
    virtual NiPoint3 GetTranslate() const;
    // Stores the direction; the primary node turns about the vertical axis only.
    virtual void SetRotate(const NiPoint3& kDirection);
    // Stores the direction; the primary node's first axis along the unit direction, tilt kept.
    virtual void SetRotateB(const NiPoint3& kDirection);
    const NiPoint3& GetDirection() const { return m_kDirection; }
    // A new effect without owner holding a deep clone of this one's root, duration and trail flag.
    virtual NiRefPtr<Effect> Clone() const;
    virtual void Update(float fTime);
    virtual void Start(float fTime);
    float GetDuration() const { return m_fDuration; }
    void SetDuration(float fDuration) { m_fDuration = fDuration; }
    virtual bool IsFinished(float fTime) const;
    // Called once by the manager just before a finished effect is deleted.
    virtual void OnFinished(float fTime) { (void)fTime; }
    // Hides (application-culls) or shows the root, primary and secondary nodes.
    virtual void SetVisible(bool bVisible);
    void CopyTo(Effect& kTarget) const;

    void AddChildEffect(Effect* pkChild);
    const std::vector<NiRefPtr<Effect>>& GetChildEffects() const { return m_kChildren; }
    NiNode* GetPrimaryNode() const;
    bool HasDecal() const { return m_bHasDecal; }
    NiNode* GetDecalHolder() const { return m_spDecalHolder.get(); }
    float GetDecalSize() const { return m_fDecalSize; }
    // Child effects built from the scene's numbered trail nodes ("AfterImg000", ... without gaps).
    void CollectTrails();
    void FireCameraShakes(float fTime);
    void ClearCameraShakes();
    // Pending shake entries of a kind: (seconds after start, camera-shake row id).
    std::vector<std::pair<float, uint32_t>> GetShakeSchedule(int32_t iKind) const;

    // Replaces the maker of the child trail effect of a trail node (tests); null restores the
    // weapon trail (CreateSceneTrail).
    using TrailFactory = std::function<NiRefPtr<Effect>(NiAVObject* pkTrailNode, uint16_t usOwner)>;
    static void SetTrailFactory(TrailFactory kFactory);

    EffectId GetId() const { return m_uiId; }
    uint16_t GetOwner() const { return m_usOwner; }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastUpdateTime() const { return m_fLastUpdate; }

    bool trailFlag = false;
    bool loop = false;
    bool killed = false;
    // Started by the manager when this effect finishes (held by id: a removed follow-up is
    // simply not found).
    EffectId followUp = 0;
    // Set on an effect registered to wait as another's follow-up: until it is started it does not
    // finish by time (its start time is not yet its own), so it is still there when its turn comes.
    bool isFollowUp = false;
    uint32_t boundSequenceId = 0;
    bool optionControlled = false;
    uint32_t abStateBound = 0;
    uint16_t abStateOwner = kNoCharHandle;
    uint16_t abStateIndex = 0xFFFF;
    bool abStateStarted = false;

protected:
    struct ShakeEntry
    {
        float fTime;
        uint32_t uiId;
    };
    void ScheduleCameraShakes(NiNode* pkScene);
    // The "#Decal" node of the scene: its size and look go to the decal holder and it leaves the
    // scene; true when it is a node.
    bool SetUpDecal(NiNode* pkScene);

    SceneControllerSet m_kControllers;
    NiRefPtr<NiNode> m_spRoot;
    NiPoint3 m_kDirection;
    float m_fStartTime = 0.0f;
    float m_fDuration = kNoLimit;
    float m_fLastUpdate = -1.0f;
    NiRefPtr<NiNode> m_spPrimary;
    NiRefPtr<NiNode> m_spSecondary;
    uint16_t m_usOwner = kNoCharHandle;
    // Kind -> time-ordered entries (kinds 4, 0, 7, 3).
    std::map<int32_t, std::multimap<float, uint32_t>> m_kShakes;
    std::vector<NiRefPtr<Effect>> m_kChildren;
    // The decal: its holder (under the secondary node), controllers and projected size.
    NiRefPtr<NiNode> m_spDecalHolder;
    SceneControllerSet m_kDecalControllers;
    float m_fDecalSize = 0.0f;
    bool m_bHasDecal = false;

private:
    EffectId m_uiId;
};

// The first axis along the unit direction, the second perpendicular to it in the horizontal
// plane where possible, the third completing the frame. A zero direction gives the identity.
void MakeAxisRotation(const NiPoint3& kDirection, NiMatrix3x3& kOut);
