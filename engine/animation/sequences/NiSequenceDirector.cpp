/*
 * Plays the keyframe sequences of one model, moving between them by the transitions stored in its
 * KFM data. Setup runs in a fixed order: load the scene, build a controller manager on the named
 * model node, then load the sequences and register them under their KFM ids. From then on callers
 * set a target id, and each Update either advances the running transition or starts the next one
 * towards that target, through intermediate steps when the stored transition is a chain. Sequences
 * can also be activated directly by id, outside this target mechanism. Reset stops both kinds of
 * playback and keeps the loaded sequences.
 */
#include "engine/animation/sequences/NiSequenceDirector.h"

#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/controllers/NiInterpController.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/PathComponents.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The first controller of the class on the object or, depth first, below it.
NiTimeController* FindControllerOfType(NiAVObject* pkObject, const NiTypeRecord* pkRecord)
{
    // The recursion below passes child slots on unchecked, so an empty slot ends here.
    if (pkObject == nullptr)
        return nullptr;
    if (NiTimeController* pkController = pkObject->GetControllerOfType(pkRecord))
        return pkController;
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return nullptr;
    NiNode* pkNode = static_cast<NiNode*>(pkObject);
    // An object's own controllers are tested before its children, so a match near the root wins
    // over a deeper one.
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        if (NiTimeController* pkController = FindControllerOfType(pkNode->GetAt(i), pkRecord))
            return pkController;
    return nullptr;
}
} // namespace

// Returns null when the KFM cannot be loaded. The path serves twice: to read the file, and in
// Create as the source of the base folder.
NiRefPtr<NiSequenceDirector> NiSequenceDirector::CreateFromKfm(const char* pcPath, bool bCumulative, bool bLoadNow,
                                                               NiObjectStream* pkStream)
{
    NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
    if (spKfm->LoadKfmFile(pcPath) != NiKfmFile::KFM_SUCCESS)
        return nullptr;
    return Create(spKfm.get(), pcPath, bCumulative, bLoadNow, pkStream);
}

// With bLoadNow false the director comes back with neither scene nor manager, and LoadSequence and
// ChangeSequence fail until Initialize or ChangeModelRoot has succeeded.
NiRefPtr<NiSequenceDirector> NiSequenceDirector::Create(NiKfmFile* pkKfm, const char* pcPath, bool bCumulative,
                                                        bool bLoadNow, NiObjectStream* pkStream)
{
    if (pkKfm == nullptr)
        return nullptr;
    PathComponents kParts;
    kParts.Split(pcPath);
    std::string kBase = std::string(kParts.m_acDrive) + kParts.m_acDirectory;
    if (kBase.size() > NiKfmFile::kMaxPathLength)
        kBase.resize(NiKfmFile::kMaxPathLength);
    // This writes to the caller's KFM object, so other directors sharing it resolve relative paths
    // against the new folder too.
    pkKfm->SetBasePath(kBase.c_str());

    NiRefPtr<NiSequenceDirector> spDirector = new NiSequenceDirector(pkKfm, bCumulative);
    if (!bLoadNow)
        return spDirector;
    std::unique_ptr<NiObjectStream> spOwnStream;
    if (pkStream == nullptr)
    {
        // A local stream is enough, because the director keeps its own reference to the scene root
        // after the stream is destroyed on return.
        spOwnStream = std::make_unique<NiObjectStream>();
        pkStream = spOwnStream.get();
    }
    if (!spDirector->Initialize(*pkStream))
        return nullptr;
    return spDirector;
}

NiSequenceDirector::NiSequenceDirector(NiKfmFile* pkKfm, bool bCumulative) : m_spKfm(pkKfm), m_bCumulative(bCumulative)
{
    // There is no manager yet, so this just gives the ids, times and flags their idle values.
    Reset();
}

NiSequenceDirector::~NiSequenceDirector()
{
    // The id map goes before the manager its sequences were added to, and the scene root goes
    // after the controllers found in its tree.
    m_kSequences.RemoveAll();
    m_spBoneLod = nullptr;
    m_spManager = nullptr;
    m_spSceneRoot = nullptr;
    m_spKfm = nullptr;
}

// Fails when the model path, the scene file or the model root node is unusable. A sequence that
// does not load is not a failure here: LoadAllSequences drops the result, and the id stays out of
// the map.
bool NiSequenceDirector::Initialize(NiObjectStream& kStream)
{
    const char* pcModelPath = m_spKfm ? m_spKfm->GetModelPath() : nullptr;
    if (pcModelPath == nullptr)
        return false;
    // The returned pointer refers to the KFM's scratch path, which the next path query overwrites,
    // hence the copy.
    const std::string kModelPath = pcModelPath;
    if (!kStream.LoadFile(kModelPath.c_str()) || kStream.GetObjectCount() == 0)
        return false;
    NiObject* pkObject = kStream.GetObjectAt(0);
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
        return false;
    // This must come before the sequences are loaded, since LoadSequence refuses to work without a
    // manager.
    if (!ChangeModelRoot(static_cast<NiAVObject*>(pkObject)))
        return false;
    LoadAllSequences(kStream);
    return true;
}

// Gives the director a new scene tree and carries the sequences already loaded over to it. All
// checks come first, so a refused root leaves scene, manager and playback as they were. The id map
// is not touched, because the moved sequences are the same objects.
bool NiSequenceDirector::ChangeModelRoot(NiAVObject* pkRoot)
{
    if (pkRoot == nullptr || m_spKfm == nullptr || m_spKfm->GetModelRoot() == nullptr)
        return false;
    NiAVObject* pkModelRoot = pkRoot->FindObjectByName(m_spKfm->GetModelRoot());
    if (pkModelRoot == nullptr)
        return false;
    // The new root stays alive through the reset and the move even when only the caller's
    // temporary holds it.
    NiRefPtr<NiAVObject> spRoot = pkRoot;
    Reset();

    // The manager is attached to the named model node, which may lie below the root passed in.
    NiRefPtr<NiControllerManager> spManager = new NiControllerManager(pkModelRoot, m_bCumulative);
    if (m_spManager)
    {
        // The sequences are gathered before any is moved, because removal alters the slots being
        // walked. The references also keep each one alive between leaving the old manager and
        // joining the new one.
        std::vector<NiRefPtr<NiControllerSequence>> kMoved;
        for (uint32_t i = 0; i < m_spManager->GetSequenceSlotCount(); ++i)
            if (NiControllerSequence* pkSequence = m_spManager->GetSequenceAt(i))
                kMoved.push_back(pkSequence);
        for (const NiRefPtr<NiControllerSequence>& spSequence : kMoved)
        {
            // Leaving the old manager releases the blocks' controllers; they are given back so
            // that binding to the new tree can move a controller the new tree lacks onto it.
            std::vector<NiRefPtr<NiInterpController>> kControllers(spSequence->GetBlockCapacity());
            for (uint32_t i = 0; i < spSequence->GetBlockCapacity(); ++i)
                kControllers[i] = spSequence->GetBlock(i)->m_spController;
            m_spManager->RemoveSequence(spSequence.get());
            for (uint32_t i = 0; i < spSequence->GetBlockCapacity(); ++i)
                spSequence->SetBlockController(i, kControllers[i].get());
            spManager->AddSequence(spSequence.get(), nullptr, true);
        }
    }
    m_spSceneRoot = spRoot;
    m_spManager = spManager;
    // The search starts at the scene root, not at the model node, and gives null when the tree has
    // no such controller.
    m_spBoneLod = FindBoneLodController(spRoot.get());
    return true;
}

void NiSequenceDirector::LoadAllSequences(NiObjectStream& kStream)
{
    if (!m_spKfm)
        return;
    std::string kLastFile;
    for (int32_t iId : m_spKfm->GetSequenceIds())
    {
        const char* pcPath = m_spKfm->GetSequencePath(iId);
        const std::string kPath = pcPath ? pcPath : "";
        // Neighbouring ids that share a keyframe file load it once: paths a, a, b open, reuse,
        // open. The order a, b, a opens three times, since just the previous path is remembered.
        const bool bOpen = kPath != kLastFile;
        kLastFile = kPath;
        LoadSequence(iId, kStream, bOpen);
    }
}

// With bOpenFile false the stream must already hold the sequence's keyframe file, as
// LoadAllSequences arranges for ids in a row with the same path.
bool NiSequenceDirector::LoadSequence(int32_t iId, NiObjectStream& kStream, bool bOpenFile)
{
    if (!m_spManager || !m_spKfm)
        return false;
    const NiKfmFile::Sequence* pkRecord = m_spKfm->FindSequence(iId);
    if (pkRecord == nullptr)
        return false;
    if (bOpenFile)
    {
        const char* pcPath = m_spKfm->GetSequencePath(iId);
        if (pcPath == nullptr)
            return false;
        const std::string kPath = pcPath;
        if (!kStream.LoadFile(kPath.c_str()))
            return false;
    }
    // Checked before the cast below, which would turn -1 into 4294967295.
    if (pkRecord->m_iAnimIndex < 0)
        return false;
    NiRefPtr<NiControllerSequence> spSequence =
        NiControllerSequence::CreateFromStream(kStream, uint32_t(pkRecord->m_iAnimIndex));
    if (!spSequence)
        return false;
    return ChangeSequence(iId, spSequence.get());
}

bool NiSequenceDirector::ChangeSequence(int32_t iId, NiControllerSequence* pkSequence)
{
    if (!m_spManager || pkSequence == nullptr)
        return false;
    // The sequence passed in may be the one already stored under this id. Without this reference,
    // unloading could release it before it is added again.
    NiRefPtr<NiControllerSequence> spHold = pkSequence;
    // The old sequence leaves first, so if the manager then refuses the new one, the id is left
    // with none.
    UnloadSequence(iId);
    if (!m_spManager->AddSequence(pkSequence, nullptr, true))
        return false;
    m_kSequences.SetAt(iId, pkSequence);
    return true;
}

void NiSequenceDirector::UnloadSequence(int32_t iId)
{
    NiControllerSequence* pkSequence = nullptr;
    if (!m_kSequences.GetAt(iId, pkSequence))
        return;
    // A sequence in use must be stopped before it goes, or the current and next pointers would
    // outlive it. Reset stops everything, so unloading one active sequence also ends the others
    // and clears the target.
    if (iId == m_iCurrentId || iId == m_iNextId || iId == m_iTargetId ||
        std::find(m_kActiveIds.begin(), m_kActiveIds.end(), iId) != m_kActiveIds.end())
        Reset();
    if (m_spManager && pkSequence != nullptr)
        m_spManager->RemoveSequence(pkSequence);
    m_kSequences.RemoveAt(iId);
}

bool NiSequenceDirector::ActivateSequence(int32_t iId, int32_t iPriority, bool bStartOver, float fWeight,
                                          float fEaseInTime, int32_t iSyncToId)
{
    NiControllerSequence* pkSequence = FindSequence(iId);
    if (pkSequence == nullptr)
        return false;
    NiControllerSequence* pkSync = nullptr;
    if (iSyncToId != NO_SEQUENCE)
    {
        // The sequence to synchronize with must itself be registered here; an unknown id fails the
        // call before anything is activated.
        pkSync = FindSequence(iSyncToId);
        if (pkSync == nullptr)
            return false;
    }
    // The manager's priority is 8 bits wide. Clamping turns 200 into 127, where a plain cast would
    // wrap it to -56.
    const int8_t cPriority = int8_t(std::clamp<int32_t>(iPriority, INT8_MIN, INT8_MAX));
    if (!pkSequence->Activate(cPriority, bStartOver, fWeight, fEaseInTime, pkSync, false))
        return false;
    // Recorded once activation has succeeded, so that UnloadSequence knows the id is playing
    // although it is neither current, next nor target.
    m_kActiveIds.push_back(iId);
    return true;
}

bool NiSequenceDirector::DeactivateSequence(int32_t iId, float fEaseOutTime)
{
    NiControllerSequence* pkSequence = FindSequence(iId);
    if (pkSequence == nullptr || pkSequence->GetState() == NiControllerSequence::EASINGIN ||
        pkSequence->GetState() == NiControllerSequence::EASINGOUT)
        return false;
    if (!pkSequence->Deactivate(fEaseOutTime, false))
        return false;
    auto it = std::find(m_kActiveIds.begin(), m_kActiveIds.end(), iId);
    // The last id fills the gap, so the list keeps no order: removing 3 from 3, 5, 8 leaves 8, 5.
    if (it != m_kActiveIds.end())
    {
        *it = m_kActiveIds.back();
        m_kActiveIds.pop_back();
    }
    return true;
}

// Just records the wish; the change starts in a later Update, after any running transition or
// chain. NO_SEQUENCE is accepted and asks for the current sequence to stop. Success does not
// promise that a transition to the id exists.
bool NiSequenceDirector::SetTargetSequence(int32_t iId)
{
    if (iId == m_iTargetId)
        return true;
    NiControllerSequence* pkSequence = nullptr;
    if (iId != NO_SEQUENCE && !m_kSequences.GetAt(iId, pkSequence))
        return false;
    m_iTargetId = iId;
    return true;
}

// Null for an unknown id, and also for a known id whose entry is null, which Clone can store.
NiControllerSequence* NiSequenceDirector::FindSequence(int32_t iId) const
{
    NiControllerSequence* pkSequence = nullptr;
    m_kSequences.GetAt(iId, pkSequence);
    return pkSequence;
}

// A linear search with exact letter case; the first match in map order wins, and a null name
// matches nothing.
int32_t NiSequenceDirector::FindSequenceId(const char* pcName) const
{
    NiPosition kPos = m_kSequences.GetFirstPos();
    while (kPos != nullptr)
    {
        int32_t iId = NO_SEQUENCE;
        NiControllerSequence* pkSequence = nullptr;
        m_kSequences.GetNext(kPos, iId, pkSequence);
        if (pkSequence != nullptr && pcName != nullptr && pkSequence->GetName() != nullptr &&
            std::strcmp(pkSequence->GetName(), pcName) == 0)
            return iId;
    }
    return NO_SEQUENCE;
}

void NiSequenceDirector::Reset()
{
    // Sequences are stopped with no ease-out, before the pointers to them are dropped.
    if (m_spManager)
        m_spManager->DeactivateAll(0.0f);
    m_iTargetId = NO_SEQUENCE;
    m_iCurrentId = NO_SEQUENCE;
    m_iNextId = NO_SEQUENCE;
    m_pkCurrentSequence = nullptr;
    m_pkNextSequence = nullptr;
    m_eTransitionState = STATE_NONE;
    m_bDeferredBlend = false;
    m_fTransStartTime = kTimeUnset;
    m_fTransEndTime = -kTimeUnset;
    m_pcTargetKey = nullptr;
    m_bChainActive = false;
    // This value means that no hold time has been set for the current chain step;
    // StartTowardsTarget tests for exactly it.
    m_fChainStepEndTime = -kTimeUnset;
    m_kChainIds.clear();
    m_kChainDurations.clear();
    m_kActiveIds.clear();
}

// Copies the scene tree and shares the KFM data. The clone starts idle, whatever the original is
// playing. Null when no scene is loaded.
NiRefPtr<NiSequenceDirector> NiSequenceDirector::Clone() const
{
    if (!m_spSceneRoot)
        return nullptr;
    NiCloningContext kContext;
    // Names have to survive the copy unchanged, because the clone's sequences are matched to the
    // originals by name below.
    kContext.m_iNameMode = CloneSettings::COPY_EXACT;
    NiRefPtr<NiObject> spCopy = m_spSceneRoot->NewCopy(kContext);
    m_spSceneRoot->FixupClone(kContext);
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, spCopy.get()))
        return nullptr;
    NiAVObject* pkRoot = static_cast<NiAVObject*>(spCopy.get());

    NiRefPtr<NiSequenceDirector> spClone = new NiSequenceDirector(m_spKfm.get(), m_bCumulative);
    spClone->m_spSceneRoot = pkRoot;
    // The manager is a controller within the tree, so it was copied along with it and is looked up
    // rather than created.
    spClone->m_spManager = FindControllerManager(pkRoot);
    spClone->m_spBoneLod = FindBoneLodController(pkRoot);
    NiPosition kPos = m_kSequences.GetFirstPos();
    while (kPos != nullptr)
    {
        int32_t iId = NO_SEQUENCE;
        NiControllerSequence* pkSequence = nullptr;
        m_kSequences.GetNext(kPos, iId, pkSequence);
        NiControllerSequence* pkCloned = nullptr;
        if (spClone->m_spManager && pkSequence != nullptr && pkSequence->GetName() != nullptr)
            pkCloned = spClone->m_spManager->GetSequenceByName(pkSequence->GetName());
        // The id is stored even when no counterpart was found, so a clone can hold ids with null
        // sequences.
        spClone->m_kSequences.SetAt(iId, pkCloned);
    }
    return spClone;
}

NiControllerManager* NiSequenceDirector::FindControllerManager(NiAVObject* pkObject)
{
    // The cast holds because the search returns a controller matching the requested type record,
    // or null.
    return static_cast<NiControllerManager*>(FindControllerOfType(pkObject, &NiControllerManager::ms_kTypeRecord));
}

NiBoneLODController* NiSequenceDirector::FindBoneLodController(NiAVObject* pkObject)
{
    return static_cast<NiBoneLODController*>(FindControllerOfType(pkObject, &NiBoneLODController::ms_kTypeRecord));
}

// Expects to be called with advancing time. While a transition runs, a changed target is left
// alone; the next step is chosen on the update after the one that ends it.
void NiSequenceDirector::Update(float fTime)
{
    m_fCurrentTime = fTime;

    if (m_eTransitionState != STATE_NONE)
    {
        if (m_bDeferredBlend && fTime >= m_fTransStartTime)
        {
            if (m_eTransitionState == STATE_BLEND && m_pkCurrentSequence != nullptr && m_pkNextSequence != nullptr)
            {
                // The blend keeps its full length even if this update comes late: planned for 2.30
                // to 2.55 and reached at 2.40, it runs from 2.40 to 2.65.
                const float fDuration = m_fTransEndTime - m_fTransStartTime;
                m_pkCurrentSequence->StartBlend(m_pkNextSequence, fDuration, m_pcTargetKey, 0, 1.0f, 1.0f, nullptr);
                m_fTransStartTime = fTime;
                m_fTransEndTime = fTime + fDuration;
            }
            m_bDeferredBlend = false;
        }
        // The comparison is strict, so a transition ending at 2.25 is still running at 2.25 and
        // finishes on the first later update.
        if (fTime > m_fTransEndTime)
        {
            m_eTransitionState = STATE_NONE;
            m_iCurrentId = m_iNextId;
            m_pkCurrentSequence = m_pkNextSequence;
            m_pkNextSequence = nullptr;
            m_iNextId = NO_SEQUENCE;
        }
        return;
    }
    StartTowardsTarget(fTime);
}

// Chooses the wanted id, from the chain if one is active and otherwise from the target, then
// starts the move to it. An active chain takes precedence, so a new target waits until the chain
// has run out.
void NiSequenceDirector::StartTowardsTarget(float fTime)
{
    int32_t iWanted = m_iTargetId;
    if (m_bChainActive)
    {
        // No hold time yet means the transition into the front id has just finished. That id is
        // removed and its hold time worked out, or the chain ends if it was the last.
        if (m_fChainStepEndTime == -kTimeUnset)
        {
            if (m_kChainIds.empty())
            {
                m_bChainActive = false;
                return;
            }
            const int32_t iRemoved = m_kChainIds.front();
            float fDuration = m_kChainDurations.front();
            m_kChainIds.pop_front();
            m_kChainDurations.pop_front();
            if (!m_kChainIds.empty())
            {
                // The removed id is the step now playing.
                if (fDuration == -1.0f)
                {
                    NiControllerSequence* pkStep = FindSequence(iRemoved);
                    const float fEnd = pkStep ? pkStep->GetNextKeyTime("end", fTime) : -kTimeUnset;
                    // Holds until shortly before the "end" key: at time 4.0 with the key at 5.0,
                    // the hold is 1.0 less the lead. A missing step sequence gives 0, so the chain
                    // moves on at the next later update.
                    fDuration = std::max(fEnd - fTime - kChainEndLead, 0.0f);
                }
                m_fChainStepEndTime = fTime + fDuration;
                return;
            }
            m_fChainStepEndTime = -kTimeUnset;
            m_bChainActive = false;
            iWanted = iRemoved;
        }
        else
        {
            if (fTime <= m_fChainStepEndTime)
                return;
            // The front id is read but left in the list; it is removed once its transition has
            // finished. Clearing the hold time is what triggers that.
            iWanted = m_kChainIds.front();
            m_fChainStepEndTime = -kTimeUnset;
        }
    }

    if (iWanted == m_iCurrentId)
        return;
    if (iWanted == NO_SEQUENCE)
    {
        m_iCurrentId = NO_SEQUENCE;
        if (m_pkCurrentSequence != nullptr)
            m_pkCurrentSequence->Deactivate(0.0f, false);
        m_pkCurrentSequence = nullptr;
        return;
    }
    // With nothing playing there is nothing to blend from, so the sequence starts at full weight
    // with no ease-in, and no transition record is needed.
    if (m_iCurrentId == NO_SEQUENCE)
    {
        NiControllerSequence* pkWanted = FindSequence(iWanted);
        if (pkWanted == nullptr)
            return;
        pkWanted->Activate(0, true, 1.0f, 0.0f, nullptr, false);
        m_iCurrentId = iWanted;
        m_pkCurrentSequence = pkWanted;
        if (m_spManager)
            m_spManager->Update(fTime);
        return;
    }

    bool bExists = false;
    // A success code merely says that the source sequence exists; the flag says whether a
    // transition is stored. Without one the current sequence keeps playing.
    if (!m_spKfm || m_spKfm->HasTransition(m_iCurrentId, iWanted, bExists) != NiKfmFile::KFM_SUCCESS || !bExists)
        return;
    NiControllerSequence* pkNext = FindSequence(iWanted);
    const NiKfmFile::Transition* pkTransition = m_spKfm->FindTransition(m_iCurrentId, iWanted);
    if (pkNext == nullptr || pkTransition == nullptr || m_pkCurrentSequence == nullptr || !m_spManager)
        return;

    if (pkTransition->m_eType == NiKfmFile::TYPE_CHAIN)
    {
        // The chain runs through its steps, then the wanted sequence; the first step is
        // approached now with the stored transition into it.
        const int32_t iFirst =
            pkTransition->m_kChainSteps.empty() ? iWanted : pkTransition->m_kChainSteps.front().m_iSequenceId;
        NiControllerSequence* pkFirst = FindSequence(iFirst);
        const NiKfmFile::Transition* pkIntoFirst = m_spKfm->FindTransition(m_iCurrentId, iFirst);
        // Refused before the chain lists change. A chain without steps also ends here, as its
        // first id is the wanted one and the lookup finds the same chain record.
        if (pkFirst == nullptr || pkIntoFirst == nullptr || pkIntoFirst->m_eType == NiKfmFile::TYPE_CHAIN)
            return;
        // For a chain from A to D through B (1.0 s) and C (-1), the lists become B, C, D and 1.0,
        // -1, -1. A to B starts now, B holds for 1.0 s, C holds until near its "end" key, then D
        // follows.
        m_kChainIds.clear();
        m_kChainDurations.clear();
        for (const NiKfmFile::ChainStep& kStep : pkTransition->m_kChainSteps)
        {
            m_kChainIds.push_back(kStep.m_iSequenceId);
            m_kChainDurations.push_back(kStep.m_fDuration);
        }
        m_kChainIds.push_back(iWanted);
        // A filler that keeps both lists the same length; the last id ends the chain when removed,
        // so its duration is not used.
        m_kChainDurations.push_back(-1.0f);
        iWanted = iFirst;
        pkNext = pkFirst;
        pkTransition = pkIntoFirst;
        m_fChainStepEndTime = -kTimeUnset;
        m_bChainActive = true;
    }

    m_fTransStartTime = fTime;
    m_pcTargetKey = nullptr;
    if (pkTransition->m_eType == NiKfmFile::TYPE_BLEND && !pkTransition->m_kTextKeyPairs.empty())
    {
        m_pkCurrentSequence->Update(fTime, false);
        m_fTransStartTime = kTimeUnset;
        // The earliest upcoming start key wins and brings its own target key. At time 2.0 with
        // keys at 2.8 and 2.3, the blend starts at 2.3. A pair without a start key starts the
        // blend now and ends the search, even if an earlier pair had found a key.
        for (const NiKfmFile::TextKeyPair& kPair : pkTransition->m_kTextKeyPairs)
        {
            if (kPair.GetStartKey() == nullptr)
            {
                m_fTransStartTime = fTime;
                m_pcTargetKey = kPair.GetTargetKey();
                break;
            }
            const float fKeyTime = m_pkCurrentSequence->GetNextKeyTime(kPair.GetStartKey(), fTime);
            if (fKeyTime != -kTimeUnset && fKeyTime >= fTime && fKeyTime < m_fTransStartTime)
            {
                m_fTransStartTime = fKeyTime;
                m_pcTargetKey = kPair.GetTargetKey();
            }
        }
    }
    m_fTransEndTime = m_fTransStartTime + pkTransition->m_fDuration;
    pkNext->Update(fTime, false);

    switch (pkTransition->m_eType)
    {
    case NiKfmFile::TYPE_BLEND:
        // A start time equal to now blends at once; a later one leaves the current sequence
        // playing and lets Update start the blend when the time comes. The state is set in both
        // cases, so no other transition begins meanwhile.
        if (m_fTransStartTime == fTime)
            m_spManager->BlendFromSequence(m_pkCurrentSequence, pkNext, pkTransition->m_fDuration, m_pcTargetKey, 0,
                                           1.0f, 1.0f, nullptr);
        else
            m_bDeferredBlend = true;
        m_eTransitionState = STATE_BLEND;
        break;
    case NiKfmFile::TYPE_MORPH:
        m_spManager->Morph(m_pkCurrentSequence, pkNext, pkTransition->m_fDuration, 0, 1.0f, 1.0f);
        m_eTransitionState = STATE_MORPH;
        break;
    case NiKfmFile::TYPE_CROSSFADE:
        m_spManager->CrossFade(m_pkCurrentSequence, pkNext, pkTransition->m_fDuration, 0, true, 1.0f, nullptr);
        m_eTransitionState = STATE_CROSSFADE;
        break;
    default:
        break;
    }
    // The wanted sequence stays "next" until Update sees the end time pass and makes it current.
    m_iNextId = iWanted;
    m_pkNextSequence = pkNext;
}
