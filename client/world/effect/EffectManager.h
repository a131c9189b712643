#pragma once
// EffectManager: the one place where effects are made, kept and ended. It loads each effect
// scene file once and caches it by name, makes effects on private clones of the cached scenes,
// registers them, puts their roots into the world map's effect layer, updates them every frame
// and deletes them when they finish. Effects are handed out and referred to by EffectId (the
// exclusive effect, follow-ups and character lists hold ids), never by an address that could be
// re-used after the effect is deleted. One static manager; main thread only.
//
// Character-level operations (attaching to a character's attach node kinds, action effects,
// projectiles) are made by the character code from the node-level operations here, since the
// characters live above the world.
#include "client/world/effect/Effect.h"
#include "engine/core/stream/TextureLookup.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AttachEff;
class CharEffectList;
class ProjectileHitQueue;
struct ArrowLaunch;

// One abnormal-state timing record as the server reports it.
struct AbStateTimingRecord
{
    uint32_t uiStateIndex = 0;
    uint32_t uiRemainingMs = 0;
    uint32_t uiLevel = 0;
    uint16_t usOwner = kNoCharHandle;
};

// Where and how a character's action effect goes (the character code fills it).
struct ActionEffectPlacement
{
    NiPoint3 kPoint;                 // the placed effect's point
    NiAVObject* pkNode = nullptr;    // set: the effect is attached to this node
    CharEffectList* pkList = nullptr;  // the attached effect's character list, if any
    uint16_t usCaster = kNoCharHandle;
    uint32_t uiBoundSequence = 0;    // 0: not bound
    bool bTurn = false;
    NiPoint3 kDirection;             // the caster's facing, used with bTurn
};

struct EffectManagerHooks
{
    // The sub-state row of a state index and level: duration (ms) and rate; false when none.
    std::function<bool(uint32_t uiStateIndex, uint32_t uiLevel, uint32_t& ruiDurationMs, uint32_t& ruiRate)>
        kSubAbStateTiming;
    // The frame time (seconds) used where an effect starts "now".
    std::function<float()> kFrameTime;
};

// The effects switch ("effecton"/"effectoff"); while 0 no scene is had, so nothing is made.
extern uint8_t g_ucEffectsEnabled;

class EffectManager
{
public:
    // At most this many timing records are kept (one per state and owner); more are dropped.
    static constexpr size_t kMaxTimingRecords = 1024;

    static EffectManager& Get();
    EffectManagerHooks& GetHooks() { return m_kHooks; }

    bool Init();
    void Shutdown();
    // Tests: forgets everything, the folder and the hooks included.
    void ResetForTest();
    // The folder effect names are looked up in (with its trailing separator); the resource
    // folder's effect path when never set.
    void SetEffectFolder(const char* pcFolder) { m_kFolder = pcFolder ? pcFolder : ""; }

    // The cached scene of the name, loaded on first use; null when effects are off or the file
    // does not load (nothing is cached, so the next call tries again).
    NiNode* LoadEffectNif(const char* pcName);
    size_t GetLoadCount() const { return m_uiLoads; }

    // A plain effect on a clone, placed, turned, scaled (absolute value), registered, added to
    // the world and started; false when the scene cannot be had.
    bool PlayEffectAt(const char* pcName, const NiPoint3& kPoint, const NiPoint3& kDirection, float fStart,
                      float fScale, EffectId* puiOut = nullptr);
    // The same, registered only (chain it as a follow-up or start it with AddAndStart).
    Effect* CreateEffect(const char* pcName, const NiPoint3& kPoint, const NiPoint3& kDirection);
    void AddAndStart(Effect* pkEffect);
    // An attached effect on a clone at the node (the character code picks it), in the list when
    // given, owned by the handle; fixed where the node is now when asked or when the name is
    // exactly "Sta_TimeAttackLast". Registered and added; started at fStart when bStartNow.
    bool AttachEffectToNode(EffectId* puiOut, const char* pcName, NiAVObject* pkNode, CharEffectList* pkList,
                            uint16_t usOwner, float fStart, bool bLoop, bool bOptionControlled, bool bFixed,
                            bool bStartNow);
    // The same, registered only: neither in the world nor started (chain it as another effect's
    // follow-up, which puts it in the world and starts it when that one ends).
    bool CreateNodeEffect(EffectId* puiOut, const char* pcName, NiAVObject* pkNode, CharEffectList* pkList,
                          uint16_t usOwner, bool bLoop);
    // An attached effect on the given scene (no clone) at the node, looping, started.
    bool AttachSceneToNode(EffectId* puiOut, NiNode* pkScene, NiAVObject* pkNode, float fStart, bool bLoop);
    // A looping attached effect showing an abnormal state; started later by SetAbStateTiming.
    bool AttachAbStateEffect(EffectId* puiOut, const char* pcName, NiAVObject* pkNode, CharEffectList* pkList,
                             uint16_t usOwner, uint16_t usStateIndex);
    // An effect of a character's action on a clone, owned by the caster (so its scene's camera
    // shakes fire for it and a bound effect ends with the caster's sequence): with an attach node
    // an attached effect that sits on the node (in the list when one is given, no trails);
    // without one a plain effect placed at the point that leaves a weapon trail for each trail
    // node of its scene ("AfterImg000", ...). Bound to the sequence id when it is not 0, turned
    // to the direction when bTurn is set; registered, added and started. False when the scene
    // cannot be had.
    bool PlaceActionEffect(const char* pcName, const ActionEffectPlacement& kPlacement, float fStart,
                           EffectId* puiOut = nullptr);
    // An attached effect without node: it follows the character of the handle. An option-controlled
    // one (an aura) is shown only while the attached-effect display option is on and follows
    // SetFlaggedEffectsVisible.
    bool PlayCharEffect(const char* pcName, uint16_t usOwner, const NiPoint3& kDirection, float fStart,
                        bool bOptionControlled = false);
    AttachEff* CreateAttachedEffect(const char* pcName, uint16_t usOwner, const NiPoint3& kDirection);

    // A projectile from the caster to the target (the character code fills the launch record):
    // a clone of the named scene, or for a name beginning with "MyWeapon" (case ignored) a
    // quarter-turned copy of the caster's weapon; it carries the hits and the impact name, flies
    // at the speed from the start point and is registered, added and started. False without a
    // scene (or weapon).
    bool LaunchArrowEffect(const char* pcName, const char* pcImpactName, const ArrowLaunch& kLaunch, float fStart,
                           float fSpeed, std::unique_ptr<ProjectileHitQueue> spHits, int32_t iImpactKind,
                           EffectId* puiOut = nullptr);

    void RemoveEffect(EffectId uiId);
    void RemoveAll();
    void SetExclusiveEffect(EffectId uiId);
    EffectId GetExclusiveEffect() const { return m_uiExclusive; }
    void Update(float fTime);
    void SetEffectVisible(EffectId uiId, bool bVisible);
    AttachEff* FindByOwnerHandle(uint16_t usHandle) const;
    void SetFlaggedEffectsVisible(bool bVisible);
    void SetAbStateTiming(uint32_t uiStateIndex, uint32_t uiRemainingMs, uint32_t uiLevel, uint16_t usOwner);
    const std::vector<AbStateTimingRecord>& GetTimingRecords() const { return m_kTiming; }
    // The "SizeBound" radius ratio of the named scene to the model; 1.0 when it cannot be had.
    float GetSizeBoundRatio(const char* pcName, NiAVObject* pkModel);

    // The registered effect of the id; null when it is not (or no longer) registered.
    Effect* Find(EffectId uiId) const;
    bool IsRegistered(EffectId uiId) const { return Find(uiId) != nullptr; }
    size_t GetCount() const { return m_kEffects.size(); }

    // The frame time where an effect starts "now".
    float Now() const;

private:
    // A clone of the named effect scene hung on the node (in the character's list), owned by the
    // handle; not registered, not started. Nothing when the scene cannot be loaded.
    NiRefPtr<AttachEff> NewNodeEffect(const char* pcName, NiAVObject* pkNode, CharEffectList* pkList, uint16_t usOwner);
    EffectManager() = default;
    void Register(Effect* pkEffect);
    void AddToWorld(Effect* pkEffect);
    void RemoveFromWorld(Effect* pkEffect);
    void Unlink(EffectId uiId);
    void ApplyAbStateTiming(uint32_t uiStateIndex);

    std::vector<NiRefPtr<Effect>> m_kEffects; // registration order; owns the effects
    std::map<EffectId, Effect*> m_kRegistered;
    std::map<std::string, NiRefPtr<NiNode>> m_kCache;
    // Shared by every effect scene load, so scenes naming one texture file share one texture.
    NiRefPtr<TextureLookup> m_spPalette;
    EffectId m_uiExclusive = 0;
    std::vector<AbStateTimingRecord> m_kTiming;
    std::string m_kFolder;
    size_t m_uiLoads = 0;
    EffectManagerHooks m_kHooks;
};
