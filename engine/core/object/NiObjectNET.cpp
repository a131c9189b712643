/*
 * Keeps an object's name, sorted extra data and controller chain consistent while they are edited,
 * loaded, saved, compared and cloned. New extra data enters the array through InsertExtraData,
 * whose ordering the binary search in FindExtraDataIndex depends on. Loading needs its passes in
 * order: LoadBinary reads link ids, ResolveLinks takes them in the same sequence, and
 * PostResolveLinks unpacks the old-style chain and filters the array. Saving applies one
 * streamable test to extra data both when registering and when writing. CopyInto fills the copy,
 * while FixupClone later visits the members of the source.
 */
#include "engine/core/object/NiObjectNET.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/extradata/NiVertWeightsExtraData.h"

#include <cstring>

namespace
{
// From this file version on, extra data is stored as a counted list of links; older files store
// one link to a chain. LoadBinary, ResolveLinks and PostResolveLinks must branch on the same
// value, or link ids would be taken out of step.
constexpr uint32_t kNetExtraDataListVersion = NiObjectStream::PackVersion(5, 0, 0, 11);

// Byte-wise comparison of two names as unsigned bytes (strcmp compares that way).
int CompareExtraDataNames(const char* pcA, const char* pcB)
{
    return std::strcmp(pcA, pcB);
}
} // namespace

NiObjectNET::NiObjectNET() = default;

NiObjectNET::~NiObjectNET()
{
    // A controller held elsewhere as well would keep a dangling back link.
    for (NiTimeController* pkController = m_spControllers.get(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        // A controller that by now targets another object keeps that target.
        if (pkController->m_pTarget == this)
            pkController->m_pTarget = nullptr;
    }
    RemoveAllExtraData();
    // Released only now, because the loop above walks the chain from this head.
    m_spControllers = nullptr;
}

void NiObjectNET::SetName(const char* pcName)
{
    // The copy is made before the old text is freed, so pcName may point into the current name.
    m_spName = NiHeapTextCopy(pcName);
}

// ---- Extra data -------------------------------------------------------------------------------

bool NiObjectNET::AddExtraData(NiExtraData* pkExtra)
{
    if (pkExtra == nullptr)
        return false;

    if (pkExtra->GetName() == nullptr)
    {
        const char* pcClassName = pkExtra->GetTypeRecord()->GetName();
        const char* pcFound = std::strstr(pcClassName, "ExtraData");
        const size_t uiPrefixLength = pcFound != nullptr ? static_cast<size_t>(pcFound - pcClassName) : 0;

        char acSuffix[6];
        FormatBounded(acSuffix, sizeof(acSuffix), "ED%03u", m_uiExtraDataCount);

        const size_t uiSuffixLength = std::strlen(acSuffix);
        // For NiStringExtraData the prefix is 8 characters and the suffix 5, so 14 bytes are
        // allocated, the last for the terminator that the second memcpy brings along.
        std::unique_ptr<char[]> spName(new char[uiPrefixLength + uiSuffixLength + 1]);
        std::memcpy(spName.get(), pcClassName, uiPrefixLength);
        std::memcpy(spName.get() + uiPrefixLength, acSuffix, uiSuffixLength + 1);
        pkExtra->SetName(spName.get());
    }
    return InsertExtraData(pkExtra);
}

bool NiObjectNET::AddExtraDataWithName(const char* pcName, NiExtraData* pkExtra)
{
    // An empty name would leave the extra data unnamed, which the name-ordered array cannot hold.
    if (pcName == nullptr || pkExtra == nullptr || pcName[0] == '\0')
        return false;
    const char* pcOwnName = pkExtra->GetName();
    if (pcOwnName != nullptr)
    {
        // An existing name is never overwritten: the extra data may already sit in an array sorted
        // by that name, and renaming it there would break the binary search.
        if (CompareExtraDataNames(pcOwnName, pcName) != 0)
            return false;
    }
    else
    {
        pkExtra->SetName(pcName);
    }
    return InsertExtraData(pkExtra);
}

bool NiObjectNET::InsertExtraData(NiExtraData* pkExtra)
{
    // These refusals come before a reference is taken, so the passed object is left as it was.
    if (pkExtra == nullptr || pkExtra->GetName() == nullptr)
        return false;
    // Takes the reference first, so that the object is released (and destroyed when nobody
    // else holds it) on every failure below.
    NiRefPtr<NiExtraData> spExtra(pkExtra);

    if (m_uiExtraDataCount >= m_uiExtraDataCapacity)
    {
        // The largest capacity that passes is 2147483647, which grows to exactly UINT32_MAX;
        // anything above it would overflow the 32-bit result.
        if (m_uiExtraDataCapacity > (UINT32_MAX - 1) / 2)
            return false;
        // Capacities grow 0, 1, 3, 7, 15, so repeated insertion seldom has to replace the block.
        const uint32_t uiCapacity = m_uiExtraDataCapacity == 0 ? 1 : 2 * m_uiExtraDataCapacity + 1;
        SetExtraDataCapacity(uiCapacity);
    }

    uint32_t uiIndex = m_uiExtraDataCount;
    // The new entry starts in the slot after the last one. From here the array holds the
    // reference, which keeps pkExtra and its name valid during the swaps below.
    m_spExtraData[uiIndex] = std::move(spExtra);
    ++m_uiExtraDataCount;

    const char* pcName = pkExtra->GetName();
    // Moves the new entry down until its predecessor sorts lower. Inserting B into A, C starts at
    // index 2, swaps with C to reach index 1 and stops at A.
    while (uiIndex > 0)
    {
        const int iOrder = CompareExtraDataNames(m_spExtraData[uiIndex - 1]->GetName(), pcName);
        if (iOrder == 0)
        {
            // In a sorted array the walk meets an equal name before it could pass it. Removing the
            // new entry at its present index also shifts the larger ones back, so the array is as
            // it was before the call. The object may be destroyed here, so neither pkExtra nor
            // pcName may be used afterwards.
            RemoveExtraDataAt(uiIndex);
            return false;
        }
        if (iOrder < 0)
            break;
        std::swap(m_spExtraData[uiIndex - 1], m_spExtraData[uiIndex]);
        --uiIndex;
    }
    return true;
}

int32_t NiObjectNET::FindExtraDataIndex(const char* pcName) const
{
    if (pcName == nullptr || m_uiExtraDataCount == 0)
        return -1;
    // Signed 64-bit bounds let iHigh drop to -1 when the name sorts before the first entry, and
    // keep the sum of the bounds from overflowing.
    int64_t iLow = 0;
    int64_t iHigh = static_cast<int64_t>(m_uiExtraDataCount) - 1;
    while (iLow <= iHigh)
    {
        const int64_t iMiddle = (iLow + iHigh) / 2;
        const int iOrder = CompareExtraDataNames(pcName, m_spExtraData[iMiddle]->GetName());
        if (iOrder == 0)
            return static_cast<int32_t>(iMiddle);
        if (iOrder < 0)
            iHigh = iMiddle - 1;
        else
            iLow = iMiddle + 1;
    }
    return -1;
}

NiExtraData* NiObjectNET::GetExtraData(const char* pcName) const
{
    const int32_t iIndex = FindExtraDataIndex(pcName);
    return iIndex < 0 ? nullptr : m_spExtraData[iIndex].get();
}

bool NiObjectNET::RemoveExtraData(const char* pcName)
{
    const int32_t iIndex = FindExtraDataIndex(pcName);
    if (iIndex < 0)
        return false;
    return RemoveExtraDataAt(static_cast<uint32_t>(iIndex));
}

// Closes the gap so that the entries stay contiguous and in name order. With 4 entries and index
// 1, slots 2 and 3 move to 1 and 2 and slot 3 is cleared. The capacity stays as it is. Indices at
// or above the removed one refer to other entries afterwards, which matters to a caller that is
// looping.
bool NiObjectNET::RemoveExtraDataAt(uint32_t uiIndex)
{
    if (uiIndex >= m_uiExtraDataCount)
        return false;
    m_spExtraData[uiIndex] = nullptr;
    for (uint32_t i = uiIndex; i + 1 < m_uiExtraDataCount; ++i)
        m_spExtraData[i] = std::move(m_spExtraData[i + 1]);
    --m_uiExtraDataCount;
    m_spExtraData[m_uiExtraDataCount] = nullptr;
    return true;
}

void NiObjectNET::RemoveAllExtraData()
{
    while (m_uiExtraDataCount > 0)
    {
        // The count drops before the slot is released, so slots below the count always hold an
        // entry.
        --m_uiExtraDataCount;
        m_spExtraData[m_uiExtraDataCount] = nullptr;
    }
    m_spExtraData.reset();
    m_uiExtraDataCapacity = 0;
}

bool NiObjectNET::SetExtraDataCapacity(uint32_t uiCapacity)
{
    // A smaller block would lose entries.
    if (uiCapacity == 0 || uiCapacity < m_uiExtraDataCount)
        return false;
    std::unique_ptr<NiRefPtr<NiExtraData>[]> spBlock(new NiRefPtr<NiExtraData>[uiCapacity]);
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
        spBlock[i] = std::move(m_spExtraData[i]);
    // By now the new block holds every entry, so freeing the old one destroys none of them.
    m_spExtraData = std::move(spBlock);
    m_uiExtraDataCapacity = uiCapacity;
    return true;
}

NiExtraData* NiObjectNET::GetExtraDataAt(uint32_t uiIndex) const
{
    return uiIndex < m_uiExtraDataCount ? m_spExtraData[uiIndex].get() : nullptr;
}

// ---- Controllers ------------------------------------------------------------------------------

void NiObjectNET::SetControllerHead(NiTimeController* pkController)
{
    // Only the head link changes; the target of the controller is not set here.
    m_spControllers = pkController;
}

void NiObjectNET::PrependController(NiTimeController* pkController)
{
    // A controller already in the chain would close a loop.
    if (pkController == nullptr || HasController(pkController))
        return;
    // The old head is linked behind the new one before m_spControllers lets go of it; in the
    // reverse order the old chain could be destroyed.
    pkController->SetNext(m_spControllers.get());
    m_spControllers = pkController;
}

void NiObjectNET::RemoveController(NiTimeController* pkController)
{
    if (pkController == nullptr || !m_spControllers)
        return;
    // Keeps the controller alive until it is unlinked.
    NiRefPtr<NiTimeController> spKeep(pkController);
    if (m_spControllers.get() == pkController)
    {
        // The following controller becomes the head before the next line cuts the link to it, so
        // the rest of the chain stays held throughout.
        m_spControllers = pkController->GetNext();
        pkController->SetNext(nullptr);
        return;
    }
    for (NiTimeController* pkPrevious = m_spControllers.get(); pkPrevious != nullptr;
         pkPrevious = pkPrevious->GetNext())
    {
        if (pkPrevious->GetNext() == pkController)
        {
            // The predecessor takes over the rest of the chain before the removed controller drops
            // its link. For A, B, C, removing B links A to C and then clears B's link.
            pkPrevious->SetNext(pkController->GetNext());
            pkController->SetNext(nullptr);
            return;
        }
    }
}

void NiObjectNET::RemoveAllControllers()
{
    m_spControllers = nullptr;
}

NiTimeController* NiObjectNET::GetControllerOfType(const NiTypeRecord* pkRecord) const
{
    for (NiTimeController* pkController = m_spControllers.get(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        if (IsKindOf(pkRecord, pkController))
            return pkController;
    }
    return nullptr;
}

bool NiObjectNET::HasController(const NiTimeController* pkController) const
{
    if (pkController == nullptr)
        return false;
    for (const NiTimeController* pkWalk = m_spControllers.get(); pkWalk != nullptr; pkWalk = pkWalk->GetNext())
    {
        if (pkWalk == pkController)
            return true;
    }
    return false;
}

// Walks to the first null link, so the chain must not loop.
uint32_t NiObjectNET::CountControllers(const NiTimeController* pkController)
{
    uint32_t uiCount = 0;
    for (; pkController != nullptr; pkController = pkController->GetNext())
        ++uiCount;
    return uiCount;
}

// ---- Streaming --------------------------------------------------------------------------------

void NiObjectNET::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.LoadCString(m_spName);
    if (kStream.GetFileVersion() >= kNetExtraDataListVersion)
        kStream.ReadLinkIdList();
    else
        kStream.ReadLinkId();
    // The controller head comes last, after the extra-data links, and ResolveLinks has to take the
    // links in that same order.
    kStream.ReadLinkId();
}

void NiObjectNET::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);

    if (kStream.GetFileVersion() >= kNetExtraDataListVersion)
    {
        // The count was checked against the file when it was read.
        const uint32_t uiCount = kStream.GetNextLinkCount();
        // Makes room for the whole list at once, so InsertExtraData need not grow the block while
        // the list is added. An empty list on an empty array asks for capacity 0, which is refused
        // and leaves the array without a block.
        SetExtraDataCapacity(m_uiExtraDataCount + uiCount);
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            // The link is taken even when the entry is then skipped, so the controller link is
            // still the next one after the loop.
            NiObject* pkObject = kStream.GetObjectFromLinkId();
            if (pkObject == nullptr)
                continue;
            if (!IsKindOf(&NiExtraData::ms_kTypeRecord, pkObject))
            {
                kStream.SetMalformed("extra-data list links an object of another class");
                continue;
            }
            // An unnamed entry gets its name here from the current count, and one whose name is
            // already present is dropped, so the array may end up shorter than the list.
            AddExtraData(static_cast<NiExtraData*>(pkObject));
        }
    }
    else
    {
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        if (pkObject != nullptr && !IsKindOf(&NiExtraData::ms_kTypeRecord, pkObject))
        {
            kStream.SetMalformed("extra-data chain links an object of another class");
            pkObject = nullptr;
        }
        // Only remembered for now, since the other objects of the chain may not have resolved
        // their own links yet.
        m_pkOldExtraChain = static_cast<NiExtraData*>(pkObject);
    }

    NiObject* pkHead = kStream.GetObjectFromLinkId();
    if (pkHead != nullptr && !IsKindOf(&NiTimeController::ms_kTypeRecord, pkHead))
    {
        kStream.SetMalformed("controller link of another class");
        pkHead = nullptr;
    }
    SetControllerHead(static_cast<NiTimeController*>(pkHead));
}

void NiObjectNET::PostResolveLinks(NiObjectStream& kStream)
{
    NiObject::PostResolveLinks(kStream);

    if (kStream.GetFileVersion() < kNetExtraDataListVersion)
    {
        // Each visited link is cleared before moving on, so even a chain that loops ends.
        NiExtraData* pkExtra = m_pkOldExtraChain;
        m_pkOldExtraChain = nullptr;
        while (pkExtra != nullptr)
        {
            // Read first, because the next line clears it. In a loop from A to B and back to A,
            // the second visit to A finds a null link and ends the walk, and InsertExtraData turns
            // A away as a duplicate name.
            NiExtraData* pkNext = pkExtra->GetOldChainNext();
            pkExtra->SetOldChainNext(nullptr);
            AddExtraData(pkExtra);
            pkExtra = pkNext;
        }
    }

    uint32_t i = 0;
    while (i < m_uiExtraDataCount)
    {
        if (IsKindOf(&NiVertWeightsExtraData::ms_kTypeRecord, m_spExtraData[i].get()))
        {
            RemoveExtraDataAt(i);
            // Removal shifts the later entries down, so stepping on would skip one. The scan
            // starts again and ends once a pass finds nothing to drop.
            i = 0;
        }
        else
        {
            ++i;
        }
    }
}

bool NiObjectNET::RegisterForSave(NiObjectStream& kStream)
{
    // Stopping at an object already registered also ends the recursion when objects link back to
    // each other.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
    {
        if (m_spExtraData[i]->IsStreamable())
            m_spExtraData[i]->RegisterForSave(kStream);
    }
    if (m_spControllers)
        m_spControllers->RegisterForSave(kStream);
    return true;
}

void NiObjectNET::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.SaveCString(m_spName.get());

    // The count precedes the links in the file, so it is found in a pass of its own. Both passes
    // must use the same test, or the written count would not match the links that follow.
    uint32_t uiStreamable = 0;
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
    {
        if (m_spExtraData[i]->IsStreamable())
            ++uiStreamable;
    }
    kStream.WriteUInt32(uiStreamable);
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
    {
        if (m_spExtraData[i]->IsStreamable())
            kStream.SaveLinkId(m_spExtraData[i].get());
    }

    // Passes over leading controllers that are not streamable; when none qualifies, the pointer
    // ends as null.
    NiTimeController* pkController = m_spControllers.get();
    while (pkController != nullptr && !pkController->IsStreamable())
        pkController = pkController->GetNext();
    kStream.SaveLinkId(pkController);
}

bool NiObjectNET::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    // The cast relies on the base comparison having matched the class names.
    const NiObjectNET* pkNet = static_cast<const NiObjectNET*>(pkOther);
    if (!NiHeapTextEqual(m_spName.get(), pkNet->m_spName.get()))
        return false;

    if (m_uiExtraDataCount != pkNet->m_uiExtraDataCount)
        return false;
    // Both arrays are sorted by name, so entries of the same name share an index whatever order
    // they were added in.
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
    {
        if (!m_spExtraData[i]->IsEqual(pkNet->m_spExtraData[i].get()))
            return false;
    }

    // Equal lengths are required before the walk below, which tests only this object's chain for
    // its end and would otherwise run past the end of a shorter one.
    if (CountControllers(m_spControllers.get()) != CountControllers(pkNet->m_spControllers.get()))
        return false;
    const NiTimeController* pkOtherController = pkNet->m_spControllers.get();
    for (const NiTimeController* pkController = m_spControllers.get(); pkController != nullptr;
         pkController = pkController->GetNext(), pkOtherController = pkOtherController->GetNext())
    {
        if (!pkController->IsEqual(pkOtherController))
            return false;
    }
    return true;
}

void NiObjectNET::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiObjectNET::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringText("m_pcName", m_spName.get()));
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
        m_spExtraData[i]->GetDebugLines(kLines);
    for (const NiTimeController* pkController = m_spControllers.get(); pkController != nullptr;
         pkController = pkController->GetNext())
    {
        pkController->GetDebugLines(kLines);
    }
}

// ---- Cloning ----------------------------------------------------------------------------------

void NiObjectNET::CopyInto(NiObjectNET* pkCopy, NiCloningContext& kContext)
{
    // Recorded before any member is copied, so that the clone steps started below can already find
    // this object's copy in the clone map.
    RecordClone(pkCopy, kContext);

    if (kContext.m_iNameMode == CloneSettings::COPY_EXACT)
    {
        // An unnamed source passes null, which leaves the copy unnamed.
        pkCopy->SetName(m_spName.get());
    }
    else if (kContext.m_iNameMode == CloneSettings::COPY_UNIQUE && m_spName)
    {
        const size_t uiLength = std::strlen(m_spName.get());
        // Two extra bytes hold the append character and the terminator: Door with the character $
        // takes 6 bytes and becomes Door$.
        std::unique_ptr<char[]> spName(new char[uiLength + 2]);
        std::memcpy(spName.get(), m_spName.get(), uiLength);
        spName[uiLength] = kContext.m_cAppendChar;
        spName[uiLength + 1] = '\0';
        pkCopy->m_spName = std::move(spName);
    }

    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
    {
        NiExtraData* pkExtra = m_spExtraData[i].get();
        if (!pkExtra->IsCloneable())
            continue;
        // Extra data is owned, so each gets its own copy through NewCopy and not a shared one
        // through CloneOnce.
        NiObject* pkExtraCopy = pkExtra->NewCopy(kContext);
        // A copy that comes back unnamed is named by AddExtraData from the count of the new owner,
        // not of the source.
        if (IsKindOf(&NiExtraData::ms_kTypeRecord, pkExtraCopy))
            pkCopy->AddExtraData(static_cast<NiExtraData*>(pkExtraCopy));
    }

    if (m_spControllers)
    {
        // Only the head is asked for a copy; any controllers behind it must come from the head's
        // own clone step.
        NiObject* pkHeadCopy = m_spControllers->NewCopy(kContext);
        if (IsKindOf(&NiTimeController::ms_kTypeRecord, pkHeadCopy))
            pkCopy->SetControllerHead(static_cast<NiTimeController*>(pkHeadCopy));
    }
}

void NiObjectNET::FixupClone(NiCloningContext& kContext)
{
    NiObject::FixupClone(kContext);
    // Visits the source's extra data without the cloneable test, so entries that CopyInto skipped
    // are included.
    for (uint32_t i = 0; i < m_uiExtraDataCount; ++i)
        m_spExtraData[i]->FixupClone(kContext);
    if (m_spControllers)
        m_spControllers->FixupClone(kContext);
}
