#pragma once
// NiSequenceDirector: drives the animation of one animated model from its animation control data
// (NiKfmFile). It loads the model's scene, puts a controller manager on the node that roots the
// model, loads every sequence the data lists and keeps them by sequence id. The game names the
// sequence it wants (SetTargetSequence); Update, once per frame, moves from the sequence playing
// towards it with the transition the data stores for the pair: a blend that waits for a text key,
// a morph, a cross-fade, or a chain through intermediate sequences. One transition runs at a time;
// a target change made meanwhile is taken up when it has finished. Further sequences may be
// activated by id to play alongside, mixed by priority and weight.
//
// The director does not update the scene: the owner updates the model after Update (controllers
// run during the scene update), except for the first sequence started after a reset, whose
// manager update runs at once.
//
// Lifetime: reference-counted. The director holds the control data (shared with its clones), the
// scene root, the controller manager and the bone level-of-detail controller; the manager holds
// the sequences, the director's map and its current and next sequences are plain pointers to
// them. Failures are false or null results; nothing is logged. Main thread only.
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <deque>
#include <vector>

class NiAVObject;
class NiBoneLODController;
class NiControllerManager;
class NiControllerSequence;
class NiObjectStream;

class NiSequenceDirector : public NiRefObject
{
public:
    static constexpr int32_t NO_SEQUENCE = -2;
    // The largest finite float: times not set are -kTimeUnset (or +kTimeUnset for a start).
    static constexpr float kTimeUnset = 3.4028235e38f;
    // A chain step lasting until its "end" key hands over this long before the key.
    static constexpr float kChainEndLead = 0.0333f;

    enum TransitionState : int32_t
    {
        STATE_NONE = 0,
        STATE_BLEND = 1,
        STATE_MORPH = 2,
        STATE_CROSSFADE = 3,
    };

    // Reads the control file and creates a director on it (Create); null when the file does not
    // load or the creation fails.
    static NiRefPtr<NiSequenceDirector> CreateFromKfm(const char* pcPath, bool bCumulative, bool bLoadNow,
                                                      NiObjectStream* pkStream = nullptr);
    // Makes the control data's base path the folder of the path (drive and directory) and
    // constructs a director. With bLoadNow, Initialize runs with the given stream or a fresh one;
    // null when it fails.
    static NiRefPtr<NiSequenceDirector> Create(NiKfmFile* pkKfm, const char* pcPath, bool bCumulative, bool bLoadNow,
                                               NiObjectStream* pkStream = nullptr);

    // Holds the control data; nothing bound, nothing loaded, reset.
    NiSequenceDirector(NiKfmFile* pkKfm, bool bCumulative);

    // Loads the model file the data names through the stream, binds its first top-level object
    // (ChangeModelRoot) and loads every sequence. False when the data has no model path, the
    // model does not load, its first object is not a scene object or the binding fails.
    bool Initialize(NiObjectStream& kStream);
    // Finds the node named by the data's model root in the root's tree, resets, puts a new
    // controller manager on it and moves the sequences of an old manager over (rebinding them to
    // the new tree). False for a null root, no model root name or no such node.
    bool ChangeModelRoot(NiAVObject* pkRoot);
    // LoadSequence for every id of the data, opening a keyframe file only when it differs from
    // the one opened last.
    void LoadAllSequences(NiObjectStream& kStream);
    // Loads the id's keyframe file into the stream when asked, builds the sequence at the id's
    // animation index and stores it (ChangeSequence). False without a manager, for an id the data
    // lacks, or when the file or the sequence cannot be had.
    bool LoadSequence(int32_t iId, NiObjectStream& kStream, bool bOpenFile);
    // Unloads what the id held, adds the sequence to the manager (own name, binding its targets)
    // and stores it under the id; the manager's result. False without a manager.
    bool ChangeSequence(int32_t iId, NiControllerSequence* pkSequence);
    // Removes the id's sequence from the manager and the map; resets first when the id is the
    // current, next or target id, or an activated one.
    void UnloadSequence(int32_t iId);

    // Activates the id's sequence alongside the target mechanism; false for an unknown id or
    // synchronise-to id (NO_SEQUENCE: none), else the sequence's result (remembered when true).
    bool ActivateSequence(int32_t iId, int32_t iPriority, bool bStartOver, float fWeight, float fEaseInTime,
                          int32_t iSyncToId = NO_SEQUENCE);
    // Deactivates it; false for an unknown id or a sequence easing in or out.
    bool DeactivateSequence(int32_t iId, float fEaseOutTime);
    // True when already the target; false for an id not in the map (other than NO_SEQUENCE);
    // otherwise it becomes the target, taken up by the next Update.
    bool SetTargetSequence(int32_t iId);

    NiControllerSequence* FindSequence(int32_t iId) const;
    // The id of the first sequence in map order named exactly so, or NO_SEQUENCE.
    int32_t FindSequenceId(const char* pcName) const;

    // Deactivates every sequence of the manager at once and clears the transition state, the
    // chain and the activated ids.
    void Reset();
    // A director over a clone of the scene root, on the same control data, with the cloned
    // manager's sequences under the same ids. Null without a scene root.
    NiRefPtr<NiSequenceDirector> Clone() const;

    // The per-frame step (see the implementation).
    void Update(float fTime);

    // The first controller of that class on the object or, depth first, below it.
    static NiControllerManager* FindControllerManager(NiAVObject* pkObject);
    static NiBoneLODController* FindBoneLodController(NiAVObject* pkObject);

    NiKfmFile* GetKfmFile() const { return m_spKfm.get(); }
    NiAVObject* GetSceneRoot() const { return m_spSceneRoot.get(); }
    NiControllerManager* GetControllerManager() const { return m_spManager.get(); }
    NiBoneLODController* GetBoneLodController() const { return m_spBoneLod.get(); }
    int32_t GetTargetId() const { return m_iTargetId; }
    int32_t GetCurrentId() const { return m_iCurrentId; }
    int32_t GetNextId() const { return m_iNextId; }
    NiControllerSequence* GetCurrentSequence() const { return m_pkCurrentSequence; }
    NiControllerSequence* GetNextSequence() const { return m_pkNextSequence; }
    int32_t GetTransitionState() const { return m_eTransitionState; }
    bool IsBlendDeferred() const { return m_bDeferredBlend; }
    float GetTransitionStartTime() const { return m_fTransStartTime; }
    float GetTransitionEndTime() const { return m_fTransEndTime; }
    const char* GetTargetTextKey() const { return m_pcTargetKey; }
    float GetCurrentTime() const { return m_fCurrentTime; }
    bool IsChainActive() const { return m_bChainActive; }
    float GetChainStepEndTime() const { return m_fChainStepEndTime; }
    const std::deque<int32_t>& GetChainIds() const { return m_kChainIds; }
    const std::vector<int32_t>& GetActiveIds() const { return m_kActiveIds; }
    uint32_t GetSequenceCount() const { return m_kSequences.GetCount(); }

protected:
    ~NiSequenceDirector() override;

private:
    // Steps 3 to 14 of Update once no transition runs.
    void StartTowardsTarget(float fTime);

    NiRefPtr<NiKfmFile> m_spKfm;
    NiRefPtr<NiAVObject> m_spSceneRoot;
    NiRefPtr<NiControllerManager> m_spManager;
    NiRefPtr<NiBoneLODController> m_spBoneLod;
    int32_t m_iTargetId = NO_SEQUENCE;
    float m_fCurrentTime = 0.0f;
    int32_t m_eTransitionState = STATE_NONE;
    bool m_bDeferredBlend = false;
    float m_fTransStartTime = kTimeUnset;
    float m_fTransEndTime = -kTimeUnset;
    // Borrowed from the control data, which lives as long as the director.
    const char* m_pcTargetKey = nullptr;
    int32_t m_iCurrentId = NO_SEQUENCE;
    NiControllerSequence* m_pkCurrentSequence = nullptr;
    int32_t m_iNextId = NO_SEQUENCE;
    NiControllerSequence* m_pkNextSequence = nullptr;
    float m_fChainStepEndTime = -kTimeUnset;
    std::deque<int32_t> m_kChainIds;
    std::deque<float> m_kChainDurations;
    bool m_bChainActive = false;
    bool m_bCumulative = false;
    NiHashMap<int32_t, NiControllerSequence*> m_kSequences{37};
    std::vector<int32_t> m_kActiveIds;
};
