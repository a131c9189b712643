/*
 * Answers names from a map first and from a search below the scene root second, with finds of
 * GetAVObject stored back into the map. Loading takes two steps: LoadBinary fills the map from the
 * file, and PostResolveLinks prunes it once the owners in the file have taken their references.
 * Cloning is split as well, with NewCopy recording an empty palette and FixupClone filling it from
 * the context's clone map. The map and the root are raw pointers that add nothing to a reference
 * count, and the pruning relies on that.
 */
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"

#include <memory>
#include <vector>

namespace
{
// An entry holds at least a 4-byte name length and a 4-byte link id.
constexpr uint32_t kPaletteEntryMinBytes = 8;

// The object as a scene object; a non-null object of another class marks the file malformed.
NiAVObject* PaletteSceneObjectFromFile(NiObjectStream& kStream, NiObject* pkObject)
{
    // A null link is legal and leaves the stream unmarked, so a caller tells it from a wrong class
    // by asking IsMalformed.
    if (pkObject == nullptr)
        return nullptr;
    if (!IsKindOf(&NiAVObject::ms_kTypeRecord, pkObject))
    {
        kStream.SetMalformed("object palette links an object that is not a scene object");
        return nullptr;
    }
    return static_cast<NiAVObject*>(pkObject);
}

// The copy of the object made in the context, as a scene object; null when it was not copied.
NiAVObject* PaletteCopyOf(NiCloningContext& kContext, NiAVObject* pkObject)
{
    NiObject* pkCopy = nullptr;
    if (pkObject == nullptr || !kContext.m_kCloneMap.GetAt(pkObject, pkCopy))
        return nullptr;
    return IsKindOf(&NiAVObject::ms_kTypeRecord, pkCopy) ? static_cast<NiAVObject*>(pkCopy) : nullptr;
}
} // namespace

NiDefaultAVObjectPalette::NiDefaultAVObjectPalette(NiAVObject* pkRoot) : m_pkScene(pkRoot) {}

NiDefaultAVObjectPalette::~NiDefaultAVObjectPalette() = default;

NiObject* NiDefaultAVObjectPalette::CreateObject()
{
    return new NiDefaultAVObjectPalette;
}

NiAVObject* NiDefaultAVObjectPalette::LookUp(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    NiAVObject* pkObject = nullptr;
    // The map wins over the scene: a mapped name keeps its object even if the scene search would
    // now find another.
    if (m_kNameMap.GetAt(pcName, pkObject))
        return pkObject;
    // Unlike GetAVObject this stores nothing, so IsEqual can query the other palette without
    // changing its entry count.
    return m_pkScene ? m_pkScene->FindObjectByName(pcName) : nullptr;
}

NiAVObject* NiDefaultAVObjectPalette::GetAVObject(const char* pcName)
{
    if (pcName == nullptr)
        return nullptr;
    NiAVObject* pkObject = nullptr;
    if (m_kNameMap.GetAt(pcName, pkObject))
        return pkObject;
    if (m_pkScene == nullptr)
        return nullptr;
    pkObject = m_pkScene->FindObjectByName(pcName);
    // A miss is not remembered. An absent name costs a scene search at each call, but an object
    // attached later is still found.
    if (pkObject)
        m_kNameMap.SetAt(pcName, pkObject);
    return pkObject;
}

void NiDefaultAVObjectPalette::SetAVObject(const char* pcName, NiAVObject* pkObject)
{
    if (pcName == nullptr)
        return;
    // Because null removes instead of storing, and GetAVObject maps finds only, the map holds no
    // null objects.
    if (pkObject)
        m_kNameMap.SetAt(pcName, pkObject);
    else
        m_kNameMap.RemoveAt(pcName);
}

void NiDefaultAVObjectPalette::SetScene(NiAVObject* pkRoot)
{
    // Entries mapped from the former scene stay and keep answering until SetAVObject replaces or
    // removes them.
    m_pkScene = pkRoot;
}

NiAVObject* NiDefaultAVObjectPalette::GetScene() const
{
    return m_pkScene;
}

// ---- Streaming ----------------------------------------------------------------------------------

void NiDefaultAVObjectPalette::LoadBinary(NiObjectStream& kStream)
{
    NiAVObjectPalette::LoadBinary(kStream);
    m_pkScene = PaletteSceneObjectFromFile(kStream, kStream.ReadObjectByLinkId());

    uint32_t uiCount = 0;
    // The count is tested against the smallest possible entry before the loop trusts it: 1000
    // entries would need at least 8000 bytes.
    if (!kStream.ReadUInt32(uiCount) || !kStream.CheckReadCount(uiCount, kPaletteEntryMinBytes))
        return;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::unique_ptr<char[]> spName;
        kStream.LoadCString(spName);
        NiAVObject* pkObject = PaletteSceneObjectFromFile(kStream, kStream.ReadObjectByLinkId());
        // Tested after both the name and the link, so one check covers a failed read and a link of
        // the wrong class. Entries mapped before the failure stay in the map.
        if (kStream.IsMalformed())
            return;
        // A skipped entry has still been read in full, so the next one starts at the right place.
        // A repeated name replaces the earlier entry, so the map can end up smaller than uiCount.
        if (spName && pkObject)
            SetAVObject(spName.get(), pkObject);
    }
}

void NiDefaultAVObjectPalette::PostResolveLinks(NiObjectStream& kStream)
{
    NiAVObjectPalette::PostResolveLinks(kStream);
    // Every object of the file is held once by the stream's object table until the load ends;
    // an object held by nothing else (no owner, not top-level) is freed then.
    auto bUnheld = [](const NiAVObject* pkObject) { return pkObject->GetRefCount() <= 1; };
    // The palette's own pointer is not counted. An object in one child array has a count of 2, the
    // table and the array, and stays; a count of 1 is the table alone.
    if (m_pkScene && bUnheld(m_pkScene))
        m_pkScene = nullptr;

    std::vector<const char*> kDropped;
    for (NiPosition kPos = m_kNameMap.GetFirstPos(); kPos != nullptr;)
    {
        const char* pcName = nullptr;
        NiAVObject* pkObject = nullptr;
        m_kNameMap.GetNext(kPos, pcName, pkObject);
        if (pkObject && bUnheld(pkObject))
            kDropped.push_back(pcName);
    }
    // The names are the map's own copies: remove them only after the walk.
    for (const char* pcName : kDropped)
        m_kNameMap.RemoveAt(pcName);
}

bool NiDefaultAVObjectPalette::RegisterForSave(NiObjectStream& kStream)
{
    return NiAVObjectPalette::RegisterForSave(kStream);
}

void NiDefaultAVObjectPalette::SaveBinary(NiObjectStream& kStream)
{
    NiAVObjectPalette::SaveBinary(kStream);
    kStream.SaveLinkId(m_pkScene);
    // The loop below writes one name and one link for each map entry, in the order LoadBinary
    // reads them, so the count must come from the same unchanged map.
    kStream.WriteUInt32(m_kNameMap.GetCount());
    for (NiPosition kPos = m_kNameMap.GetFirstPos(); kPos != nullptr;)
    {
        const char* pcName = nullptr;
        NiAVObject* pkObject = nullptr;
        m_kNameMap.GetNext(kPos, pcName, pkObject);
        kStream.SaveCString(pcName);
        kStream.SaveLinkId(pkObject);
    }
}

bool NiDefaultAVObjectPalette::IsEqual(const NiObject* pkOther) const
{
    // The class test keeps the other object's fields from being read as ours.
    if (!NiAVObjectPalette::IsEqual(pkOther))
        return false;
    const NiDefaultAVObjectPalette* pkPalette = static_cast<const NiDefaultAVObjectPalette*>(pkOther);
    if (m_kNameMap.GetCount() != pkPalette->m_kNameMap.GetCount())
        return false;
    // Names are walked in this palette only. With a and b here against a and c there, the counts
    // match, and b is then decided by the other palette's scene search.
    for (NiPosition kPos = m_kNameMap.GetFirstPos(); kPos != nullptr;)
    {
        const char* pcName = nullptr;
        NiAVObject* pkObject = nullptr;
        m_kNameMap.GetNext(kPos, pcName, pkObject);
        if (pkPalette->LookUp(pcName) == nullptr)
            return false;
    }
    return true;
}

void NiDefaultAVObjectPalette::GetDebugLines(DebugLineArray& kLines) const
{
    NiAVObjectPalette::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiDefaultAVObjectPalette::ms_kTypeRecord.GetName()));
}

// ---- Cloning ------------------------------------------------------------------------------------

NiObject* NiDefaultAVObjectPalette::NewCopy(NiCloningContext& kContext)
{
    NiDefaultAVObjectPalette* pkCopy = new NiDefaultAVObjectPalette;
    // FixupClone finds the copy through this record. Entries cannot be filled in yet, since their
    // objects may not have been copied at this point.
    RecordClone(pkCopy, kContext);
    return pkCopy;
}

void NiDefaultAVObjectPalette::FixupClone(NiCloningContext& kContext)
{
    NiAVObjectPalette::FixupClone(kContext);
    NiObject* pkObject = nullptr;
    // No record, a record of the palette itself or a copy of another class ends the fix-up before
    // the cast below.
    if (!kContext.m_kCloneMap.GetAt(this, pkObject) || pkObject == this ||
        !IsKindOf(&NiDefaultAVObjectPalette::ms_kTypeRecord, pkObject))
        return;
    NiDefaultAVObjectPalette* pkCopy = static_cast<NiDefaultAVObjectPalette*>(pkObject);

    // A root that was not copied leaves the copy without scene.
    pkCopy->m_pkScene = PaletteCopyOf(kContext, m_pkScene);
    for (NiPosition kPos = m_kNameMap.GetFirstPos(); kPos != nullptr;)
    {
        const char* pcName = nullptr;
        NiAVObject* pkEntry = nullptr;
        m_kNameMap.GetNext(kPos, pcName, pkEntry);
        // The copy is a different palette, so adding to its map does not disturb the walk over
        // this one.
        if (NiAVObject* pkEntryCopy = PaletteCopyOf(kContext, pkEntry))
            pkCopy->SetAVObject(pcName, pkEntryCopy);
    }
}
