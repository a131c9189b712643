/*
 * Switches a model between detail levels by marking bones for selective update and by showing the
 * shapes and skins of one level while hiding the rest. SetBoneLOD does the switching; loading and
 * cloning first rebuild the sets and then call ReapplyLOD to bring the scene in line with the
 * stored level. Bones and shapes are held by plain pointers, skins by counted ones. LoadBinary,
 * ResolveLinks and SaveBinary share one order: bone sets, shape sets with their pairs, then the
 * full shape list.
 */
#include "engine/animation/controllers/NiBoneLODController.h"

#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

namespace
{
// Gives the object's clone, or the object itself when it was not cloned: a bone outside the cloned
// part stays shared by both controllers. Null stays null.
template <class T>
T* MappedClone(NiCloningContext& kContext, T* pkObject)
{
    NiObject* pkCopy = nullptr;
    if (pkObject != nullptr && kContext.m_kCloneMap.GetAt(pkObject, pkCopy) && pkCopy != nullptr &&
        IsKindOf(&T::ms_kTypeRecord, pkCopy))
        return static_cast<T*>(pkCopy);
    return pkObject;
}

// The next queued link as an object of the class (null, and the file marked malformed, for
// another class).
template <class T>
T* NextLinkOf(NiObjectStream& kStream)
{
    NiObject* pkObject = kStream.GetObjectFromLinkId();
    // The link has already left the queue here, so a wrong class does not shift the links after
    // it.
    if (pkObject != nullptr && !IsKindOf(&T::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("bone level controller link of another class");
        return nullptr;
    }
    return static_cast<T*>(pkObject);
}
} // namespace

NiBoneLODController::NiBoneLODController() = default;

NiBoneLODController::~NiBoneLODController()
{
    ClearSets();
}

NiObject* NiBoneLODController::CreateObject()
{
    return new NiBoneLODController;
}

// Empties the lists and drops their skin references, but leaves m_iLOD and m_uiNumLODs, which
// ReapplyLOD needs afterwards.
void NiBoneLODController::ClearSets()
{
    m_kBoneSets.clear();
    m_kShapeSets.clear();
    m_kShapes.clear();
}

void NiBoneLODController::SetBoneSet(uint32_t uiIndex, const std::vector<NiAVObject*>& kBones)
{
    // Grows to reach the index, with empty sets in any gap: index 3 on a list of one gives four
    // sets. The number of levels is not changed, nor is the current level applied again.
    if (uiIndex >= m_kBoneSets.size())
        m_kBoneSets.resize(size_t(uiIndex) + 1);
    m_kBoneSets[uiIndex] = kBones;
}

void NiBoneLODController::SetShapeSet(uint32_t uiIndex, const std::vector<ShapePair>& kShapes)
{
    if (uiIndex >= m_kShapeSets.size())
        m_kShapeSets.resize(size_t(uiIndex) + 1);
    m_kShapeSets[uiIndex] = kShapes;
}

bool NiBoneLODController::SetBoneLOD(int32_t iLOD)
{
    // Level -1 means none. With three levels, -1, 0, 1 and 2 are accepted, unless the level is
    // already current.
    if (m_uiNumLODs == 0 || iLOD == m_iLOD || (iLOD != -1 && (iLOD < 0 || uint32_t(iLOD) >= m_uiNumLODs)))
        return false;
    bool bMarking = false;
    for (size_t i = 0; i < m_kBoneSets.size(); ++i)
    {
        // Once on, marking stays on for the later sets: with four sets, level 2 clears sets 0 and
        // 1 and marks 2 and 3. Level 0 marks them all and level -1 none. For a bone in several
        // sets the last one decides.
        if (iLOD != -1 && i == size_t(iLOD))
            bMarking = true;
        for (NiAVObject* pkBone : m_kBoneSets[i])
            if (pkBone != nullptr)
                pkBone->SetSelectiveUpdate(bMarking);
    }
    // Hiding must come before showing, because a shape of the chosen level can also be in this
    // list.
    for (NiGeometry* pkShape : m_kShapes)
    {
        if (pkShape == nullptr)
            continue;
        pkShape->SetAppCulled(true);
        pkShape->SetSelectiveUpdate(false);
    }
    // At level -1, or at a level without a shape set, the listed shapes all stay hidden.
    if (iLOD != -1 && size_t(iLOD) < m_kShapeSets.size())
    {
        for (const ShapePair& kPair : m_kShapeSets[size_t(iLOD)])
        {
            if (kPair.m_pkShape == nullptr)
                continue;
            kPair.m_pkShape->SetAppCulled(false);
            kPair.m_pkShape->SetSelectiveUpdate(true);
            kPair.m_pkShape->SetSkinInstance(kPair.m_spSkin.get());
        }
    }
    m_iLOD = iLOD;
    return true;
}

// Resets the level to -1 first, since SetBoneLOD refuses the level that is already current. A
// stored level out of range is refused as well and ends as -1: level 5 of 3, for example. A stored
// -1 changes nothing in the scene.
void NiBoneLODController::ReapplyLOD()
{
    const int32_t iLOD = m_iLOD;
    m_iLOD = -1;
    SetBoneLOD(iLOD);
}

// Time has no effect here; the level changes through SetBoneLOD.
void NiBoneLODController::Update(float) {}

bool NiBoneLODController::IsTargetKindValid() const
{
    return IsKindOf(&NiNode::ms_kTypeRecord, m_pTarget);
}

// Copies only the numbers. The sets wait for FixupClone, where the clones of bones and shapes can
// be found in the clone map.
NiObject* NiBoneLODController::NewCopy(NiCloningContext& kContext)
{
    NiBoneLODController* pkCopy = new NiBoneLODController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_iLOD = m_iLOD;
    pkCopy->m_uiNumLODs = m_uiNumLODs;
    return pkCopy;
}

void NiBoneLODController::FixupClone(NiCloningContext& kContext)
{
    NiTimeController::FixupClone(kContext);
    NiObject* pkCopyObject = nullptr;
    if (!kContext.m_kCloneMap.GetAt(this, pkCopyObject) || pkCopyObject == nullptr)
        return;
    NiBoneLODController* pkCopy = static_cast<NiBoneLODController*>(pkCopyObject);
    // Without this test ClearSets would empty the very sets that are about to be read.
    if (pkCopy == this)
        return;
    pkCopy->ClearSets();
    pkCopy->m_kBoneSets.resize(m_kBoneSets.size());
    for (size_t i = 0; i < m_kBoneSets.size(); ++i)
        for (NiAVObject* pkBone : m_kBoneSets[i])
            pkCopy->m_kBoneSets[i].push_back(MappedClone(kContext, pkBone));
    pkCopy->m_kShapeSets.resize(m_kShapeSets.size());
    for (size_t i = 0; i < m_kShapeSets.size(); ++i)
    {
        for (const ShapePair& kPair : m_kShapeSets[i])
        {
            ShapePair kCopied;
            kCopied.m_pkShape = MappedClone(kContext, kPair.m_pkShape);
            if (kPair.m_spSkin)
            {
                // Each pair gets a skin copy of its own instead of a lookup in the clone map. The
                // fix-up is called on the source skin, just as this method works from the source
                // towards its copy.
                kCopied.m_spSkin = static_cast<NiSkinInstance*>(kPair.m_spSkin->NewCopy(kContext));
                kPair.m_spSkin->FixupClone(kContext);
            }
            pkCopy->m_kShapeSets[i].push_back(kCopied);
        }
    }
    for (NiGeometry* pkShape : m_kShapes)
        pkCopy->m_kShapes.push_back(MappedClone(kContext, pkShape));
    // Must come last, as it walks the sets filled above.
    pkCopy->ReapplyLOD();
}

void NiBoneLODController::LoadBinary(NiObjectStream& kStream)
{
    NiTimeController::LoadBinary(kStream);
    ClearSets();
    kStream.ReadInt32(m_iLOD);
    kStream.ReadUInt32(m_uiNumLODs);
    uint32_t uiBoneSets = 0;
    // Each bone set takes at least the four bytes of its own count, which bounds a damaged number
    // before the loop starts.
    if (!kStream.ReadUInt32(uiBoneSets) || !kStream.CheckReadCount(uiBoneSets, 4))
        return;
    // Counts are queued beside the links, so ResolveLinks can rebuild the nesting from the queues
    // alone.
    kStream.AppendLinkCount(uiBoneSets);
    for (uint32_t i = 0; i < uiBoneSets && !kStream.IsMalformed(); ++i)
        kStream.ReadLinkIdList();
    uint32_t uiShapeSets = 0;
    if (!kStream.ReadUInt32(uiShapeSets) || !kStream.CheckReadCount(uiShapeSets, 4))
        return;
    kStream.AppendLinkCount(uiShapeSets);
    for (uint32_t i = 0; i < uiShapeSets && !kStream.IsMalformed(); ++i)
    {
        uint32_t uiPairs = 0;
        // Eight bytes cover the two links of a pair, shape and skin.
        if (!kStream.ReadUInt32(uiPairs) || !kStream.CheckReadCount(uiPairs, 8))
            return;
        kStream.AppendLinkCount(uiPairs);
        for (uint32_t p = 0; p < uiPairs; ++p)
        {
            kStream.ReadLinkId();
            kStream.ReadLinkId();
        }
    }
    kStream.ReadLinkIdList();
}

// Takes counts and links in exactly the order LoadBinary queued them. Null links are kept as
// entries, so positions and set sizes match the file; SetBoneLOD skips them.
void NiBoneLODController::ResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::ResolveLinks(kStream);
    ClearSets();
    const uint32_t uiBoneSets = kStream.GetNextLinkCount();
    m_kBoneSets.resize(uiBoneSets);
    for (uint32_t i = 0; i < uiBoneSets; ++i)
    {
        const uint32_t uiBones = kStream.GetNextLinkCount();
        for (uint32_t b = 0; b < uiBones; ++b)
            m_kBoneSets[i].push_back(NextLinkOf<NiAVObject>(kStream));
    }
    const uint32_t uiShapeSets = kStream.GetNextLinkCount();
    m_kShapeSets.resize(uiShapeSets);
    for (uint32_t i = 0; i < uiShapeSets; ++i)
    {
        const uint32_t uiPairs = kStream.GetNextLinkCount();
        for (uint32_t p = 0; p < uiPairs; ++p)
        {
            ShapePair kPair;
            // The shape is read before the skin, and the two statements must stay in this order.
            kPair.m_pkShape = NextLinkOf<NiGeometry>(kStream);
            kPair.m_spSkin = NextLinkOf<NiSkinInstance>(kStream);
            m_kShapeSets[i].push_back(kPair);
        }
    }
    const uint32_t uiShapes = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiShapes; ++i)
        m_kShapes.push_back(NextLinkOf<NiGeometry>(kStream));
}

void NiBoneLODController::PostResolveLinks(NiObjectStream& kStream)
{
    NiTimeController::PostResolveLinks(kStream);
    // Applied only now, because the level changes other objects, whose own links should be
    // resolved first.
    ReapplyLOD();
}

bool NiBoneLODController::RegisterForSave(NiObjectStream& kStream)
{
    // A false from the base ends the walk before the skins are visited.
    if (!NiTimeController::RegisterForSave(kStream))
        return false;
    // Only skins are registered from here; bones and shapes are merely pointed to, and SaveBinary
    // writes links to them.
    for (const std::vector<ShapePair>& kSet : m_kShapeSets)
        for (const ShapePair& kPair : kSet)
            if (kPair.m_spSkin)
                kPair.m_spSkin->RegisterForSave(kStream);
    return true;
}

void NiBoneLODController::SaveBinary(NiObjectStream& kStream)
{
    NiTimeController::SaveBinary(kStream);
    kStream.WriteInt32(m_iLOD);
    kStream.WriteUInt32(m_uiNumLODs);
    // Every list is preceded by its size, which LoadBinary needs to find the end of it.
    kStream.WriteUInt32(uint32_t(m_kBoneSets.size()));
    for (const std::vector<NiAVObject*>& kSet : m_kBoneSets)
    {
        kStream.WriteUInt32(uint32_t(kSet.size()));
        for (NiAVObject* pkBone : kSet)
            kStream.SaveLinkId(pkBone);
    }
    kStream.WriteUInt32(uint32_t(m_kShapeSets.size()));
    for (const std::vector<ShapePair>& kSet : m_kShapeSets)
    {
        kStream.WriteUInt32(uint32_t(kSet.size()));
        for (const ShapePair& kPair : kSet)
        {
            kStream.SaveLinkId(kPair.m_pkShape);
            kStream.SaveLinkId(kPair.m_spSkin.get());
        }
    }
    kStream.WriteUInt32(uint32_t(m_kShapes.size()));
    for (NiGeometry* pkShape : m_kShapes)
        kStream.SaveLinkId(pkShape);
}

bool NiBoneLODController::IsEqual(const NiObject* pkOther) const
{
    if (!NiTimeController::IsEqual(pkOther))
        return false;
    const NiBoneLODController* pkController = static_cast<const NiBoneLODController*>(pkOther);
    // Compares by content, not by address; null equals only null.
    auto kBothEqual = [](const NiObject* pkA, const NiObject* pkB) {
        return pkA == nullptr || pkB == nullptr ? pkA == pkB : pkA->IsEqual(pkB);
    };
    // Equal sizes are settled here and in the loops below before indexing, so no index runs past
    // the other controller's lists. Order counts: the same bones in another order are unequal.
    if (pkController->m_iLOD != m_iLOD || pkController->m_uiNumLODs != m_uiNumLODs ||
        pkController->m_kBoneSets.size() != m_kBoneSets.size() ||
        pkController->m_kShapeSets.size() != m_kShapeSets.size() || pkController->m_kShapes.size() != m_kShapes.size())
        return false;
    for (size_t i = 0; i < m_kBoneSets.size(); ++i)
    {
        if (m_kBoneSets[i].size() != pkController->m_kBoneSets[i].size())
            return false;
        for (size_t b = 0; b < m_kBoneSets[i].size(); ++b)
            if (!kBothEqual(m_kBoneSets[i][b], pkController->m_kBoneSets[i][b]))
                return false;
    }
    for (size_t i = 0; i < m_kShapeSets.size(); ++i)
    {
        if (m_kShapeSets[i].size() != pkController->m_kShapeSets[i].size())
            return false;
        for (size_t p = 0; p < m_kShapeSets[i].size(); ++p)
        {
            const ShapePair& kA = m_kShapeSets[i][p];
            const ShapePair& kB = pkController->m_kShapeSets[i][p];
            if (!kBothEqual(kA.m_pkShape, kB.m_pkShape) || !kBothEqual(kA.m_spSkin.get(), kB.m_spSkin.get()))
                return false;
        }
    }
    for (size_t i = 0; i < m_kShapes.size(); ++i)
        if (!kBothEqual(m_kShapes[i], pkController->m_kShapes[i]))
            return false;
    return true;
}

void NiBoneLODController::GetDebugLines(DebugLineArray& kLines) const
{
    NiTimeController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiBoneLODController::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringInt("m_iLOD", m_iLOD));
    kLines.Add(ViewerStringUInt("m_uiNumLODs", m_uiNumLODs));
}

// Returns the first match, or null for an unknown level or shape. The pointer leads into the set's
// storage and becomes invalid once SetShapeSet or ClearSets changes that set.
NiBoneLODController::ShapePair* NiBoneLODController::FindShapePair(uint32_t uiLevel, const NiGeometry* pkShape)
{
    if (uiLevel >= m_kShapeSets.size())
        return nullptr;
    for (ShapePair& kPair : m_kShapeSets[uiLevel])
        if (kPair.m_pkShape == pkShape)
            return &kPair;
    return nullptr;
}

// Replaces the first match only, and only in the full shape list; pairs in the shape sets still
// name the old shape. The new shape's visibility is not touched until a level is applied.
bool NiBoneLODController::ReplaceListedShape(const NiGeometry* pkOld, NiGeometry* pkNew)
{
    for (NiGeometry*& rpkShape : m_kShapes)
        if (rpkShape == pkOld)
        {
            rpkShape = pkNew;
            return true;
        }
    return false;
}
