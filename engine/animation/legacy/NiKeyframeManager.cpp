/*
 * Collects legacy sequences in a map keyed by name. LoadBinary loads sequences from other files at
 * once, but for those of the same file it can only queue link ids, so ResolveLinks completes them,
 * taking the links in exactly the order they were read. PostResolveLinks then drops sequences that
 * lead back to the manager. AddSequence is the entry point for all of these paths, so a later
 * sequence of the same name replaces an earlier one.
 */
#include "engine/animation/legacy/NiKeyframeManager.h"

#include "engine/animation/legacy/NiSequence.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"

#include <unordered_set>

namespace
{
// Decides the entry layout in LoadBinary and, through m_bLinkedSequences, which links ResolveLinks
// expects.
constexpr uint32_t kLinkedSequencesFrom = NiObjectStream::PackVersion(4, 1, 0, 3);

// Whether the controller, or one behind it in its chain, is the object.
bool ChainReaches(const NiTimeController* pkController, const NiObject* pkObject)
{
    // A chain read from a file may loop. A controller met twice fails the insert and ends the
    // walk: in A, B, A the third step stops, with false if neither A nor B is the object.
    std::unordered_set<const NiTimeController*> kSeen;
    for (; pkController != nullptr && kSeen.insert(pkController).second; pkController = pkController->GetNext())
        if (pkController == pkObject)
            return true;
    return false;
}
} // namespace

NiKeyframeManager::NiKeyframeManager() = default;

NiKeyframeManager::~NiKeyframeManager() = default;

NiObject* NiKeyframeManager::CreateObject()
{
    return new NiKeyframeManager;
}

bool NiKeyframeManager::AddSequenceFromFile(const char* pcFileName, const char* pcSequenceName, uint32_t uiIndex)
{
    NiRefPtr<NiSequence> spSequence = CreateSequenceFromFile(pcFileName, uiIndex, nullptr);
    if (!spSequence)
        return false;
    // The rename must come before AddSequence, which takes the map key from the sequence's name. A
    // null name keeps the one the file gave.
    if (pcSequenceName != nullptr)
        spSequence->SetName(pcSequenceName);
    AddSequence(spSequence.get());
    return true;
}

void NiKeyframeManager::AddSequence(NiSequence* pkSequence)
{
    if (pkSequence == nullptr)
        return;
    // The key is a copy of the name at this moment; renaming the sequence later does not move its
    // entry. A null name and an empty one share the same key.
    m_kSequences[pkSequence->GetName() ? pkSequence->GetName() : ""] = pkSequence;
}

NiSequence* NiKeyframeManager::GetSequence(const char* pcName) const
{
    auto it = m_kSequences.find(pcName ? pcName : "");
    return it == m_kSequences.end() ? nullptr : it->second.get();
}

void NiKeyframeManager::Update(float) {}

bool NiKeyframeManager::IsTargetKindValid() const
{
    // Any target will do, since Update writes to none.
    return true;
}

NiObject* NiKeyframeManager::NewCopy(NiCloningContext& kContext)
{
    NiKeyframeManager* pkCopy = new NiKeyframeManager;
    CopyInto(pkCopy, kContext);
    // The map is copied but its sequences are not: adding to one manager leaves the other alone,
    // while a change to a sequence shows in both.
    pkCopy->m_kSequences = m_kSequences;
    return pkCopy;
}

void NiKeyframeManager::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    m_kPending.clear();
    m_bLinkedSequences = kStream.GetFileVersion() >= kLinkedSequencesFrom;
    uint32_t uiCount = 0;
    // The count is checked against the stream before the loop, so a damaged count cannot drive a
    // long run of reads.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, 5))
        return;
    uint32_t uiLinks = 0;
    for (uint32_t i = 0; i < uiCount && !kStream.IsMalformed(); ++i)
    {
        uint8_t ucFromFile = 0;
        kStream.ReadUInt8(ucFromFile);
        std::unique_ptr<char[]> spName;
        std::unique_ptr<char[]> spFile;
        uint32_t uiIndex = 0;
        if (m_bLinkedSequences)
        {
            if (ucFromFile != 0)
            {
                kStream.LoadCString(spName);
                kStream.LoadCString(spFile);
                kStream.ReadUInt32(uiIndex);
                // The strings and index are used only if all reads before them worked. The result
                // is ignored, so a file that gives no sequence costs this one entry and loading
                // goes on.
                if (!kStream.IsMalformed())
                    AddSequenceFromFile(spFile.get(), spName.get(), uiIndex);
            }
            else
            {
                kStream.ReadLinkId();
                // Entries from other files leave no link, so they are not counted. With three
                // entries of which the second is from a file, uiLinks ends at 2.
                ++uiLinks;
            }
            continue;
        }
        // In the older layout the name comes first for both kinds of entry, so it is read before
        // the from-file byte is tested.
        kStream.LoadCString(spName);
        if (ucFromFile != 0)
        {
            kStream.LoadCString(spFile);
            kStream.ReadUInt32(uiIndex);
            if (!kStream.IsMalformed())
                AddSequenceFromFile(spFile.get(), spName.get(), uiIndex);
            continue;
        }
        // Name, value and target names wait here, while the links go to the stream's queue: the
        // text keys first, then one controller per target name.
        PendingSequence kPending;
        kPending.m_spName = std::move(spName);
        kStream.ReadUInt32(kPending.m_uiValue);
        kStream.ReadLinkId();
        uint32_t uiPairs = 0;
        if (!kStream.ReadUInt32(uiPairs) || !kStream.CheckReadCount(uiPairs, 8))
            return;
        for (uint32_t j = 0; j < uiPairs && !kStream.IsMalformed(); ++j)
        {
            std::unique_ptr<char[]> spTarget;
            kStream.LoadCString(spTarget);
            kPending.m_kTargetNames.push_back(std::move(spTarget));
            kStream.ReadLinkId();
        }
        m_kPending.push_back(std::move(kPending));
    }
    if (m_bLinkedSequences)
        kStream.AppendLinkCount(uiLinks);
}

void NiKeyframeManager::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    if (m_bLinkedSequences)
    {
        const uint32_t uiLinks = kStream.GetNextLinkCount();
        for (uint32_t i = 0; i < uiLinks; ++i)
        {
            NiObject* pkObject = kStream.GetObjectFromLinkId();
            if (pkObject == nullptr)
                continue;
            if (!IsKindOf(&NiSequence::ms_kTypeRecord, pkObject))
            {
                kStream.SetMalformed("keyframe manager entry of another class");
                continue;
            }
            AddSequence(static_cast<NiSequence*>(pkObject));
        }
        return;
    }
    for (PendingSequence& kPending : m_kPending)
    {
        // The 12 only reserves room; more pairs can be added.
        NiRefPtr<NiSequence> spSequence = new NiSequence(kPending.m_spName.get(), 12);
        spSequence->SetValue(kPending.m_uiValue);
        // Taken before the controllers because it was read before them.
        NiObject* pkKeys = kStream.GetObjectFromLinkId();
        if (pkKeys != nullptr && !IsKindOf(&NiTextKeyExtraData::ms_kTypeRecord, pkKeys))
        {
            kStream.SetMalformed("keyframe manager text keys of another class");
            pkKeys = nullptr;
        }
        spSequence->SetTextKeys(static_cast<NiTextKeyExtraData*>(pkKeys));
        for (const std::unique_ptr<char[]>& spTarget : kPending.m_kTargetNames)
        {
            NiObject* pkController = kStream.GetObjectFromLinkId();
            // A keyframe manager is refused too: it holds sequences, and a sequence holding it
            // could close a ring of references.
            if (pkController != nullptr && (!IsKindOf(&NiTimeController::ms_kTypeRecord, pkController) ||
                                            IsKindOf(&NiKeyframeManager::ms_kTypeRecord, pkController)))
            {
                kStream.SetMalformed("keyframe manager controller of another class");
                pkController = nullptr;
            }
            // A null controller is still entered, so that each target name read from the file
            // keeps its place in the sequence.
            spSequence->AddNameAndController(spTarget.get(), static_cast<NiTimeController*>(pkController));
        }
        AddSequence(spSequence.get());
    }
    m_kPending.clear();
}

void NiKeyframeManager::PostResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::PostResolveLinks(kStream);
    // A sequence whose controllers lead back here would keep this manager alive through itself.
    for (auto it = m_kSequences.begin(); it != m_kSequences.end();)
    {
        bool bCycle = false;
        // ResolveLinks refuses a manager as a direct controller; this walk also finds one further
        // along a controller's chain.
        for (uint32_t i = 0; i < it->second->GetCount() && !bCycle; ++i)
            bCycle = ChainReaches(it->second->GetController(i), this);
        if (bCycle)
        {
            kStream.SetMalformed("keyframe manager reached through its own sequence");
            // Erasing gives the next entry, so only the other branch advances the iterator.
            it = m_kSequences.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void NiKeyframeManager::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.WriteUInt32(0);
}
