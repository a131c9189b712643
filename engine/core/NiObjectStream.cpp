/*
 * Keeps the object tables of a scene stream. RegisterSaveObject appends an object and records its
 * position as its link id, which GetLinkId later reads back from the map; the top-level list is
 * separate from both.
 */
#include "engine/core/NiObjectStream.h"

#include "engine/core/EngineStreamBase.h"
#include "engine/core/NiObject.h"

NiObjectStream::NiObjectStream() = default;

// The map is keyed by plain pointers, so it is emptied before m_kObjects drops the references to
// those objects.
NiObjectStream::~NiObjectStream()
{
    RemoveAllTopLevelObjects();
    m_kLinkIdMap.RemoveAll();
    m_kObjects.RemoveAll();
}

uint32_t NiObjectStream::GetGroupIndex(const StreamGroup* pkGroup) const
{
    if (pkGroup == nullptr)
        return 0;
    // Entry 0 means no group, so the search starts at 1.
    for (uint32_t i = 1; i < m_kGroups.GetSize(); ++i)
    {
        if (m_kGroups.GetAt(i) == pkGroup)
            return i;
    }
    return 0;
}

bool NiObjectStream::RegisterSaveObject(NiObject* pkObject)
{
    if (pkObject == nullptr)
        return false;
    uint32_t uiLinkId = 0;
    if (m_kLinkIdMap.GetAt(pkObject, uiLinkId))
        return false;
    // The size before Add is the index the object is about to take: the first object gets id 0,
    // the third id 2.
    uiLinkId = m_kObjects.GetSize();
    m_kObjects.Add(pkObject);
    m_kLinkIdMap.SetAt(pkObject, uiLinkId);
    return true;
}

uint32_t NiObjectStream::GetLinkId(const NiObject* pkObject) const
{
    uint32_t uiLinkId = kNullLinkId;
    if (pkObject == nullptr || !m_kLinkIdMap.GetAt(pkObject, uiLinkId))
        return kNullLinkId;
    return uiLinkId;
}

void NiObjectStream::InsertTopLevelObject(NiObject* pkObject)
{
    m_kTopObjects.Add(pkObject);
}

void NiObjectStream::RemoveAllTopLevelObjects()
{
    m_kTopObjects.RemoveAll();
}

// Seam: the scene-file load sequence (header, class table, object bodies, links) is not part of
// the object model and answers failure until it is built.
bool NiObjectStream::Load(const void* pvBuffer, uint32_t uiSize)
{
    return false;
}

// Seam: the scene-file save sequence answers failure until it is built.
bool NiObjectStream::Save(std::unique_ptr<unsigned char[]>& rpucBuffer, uint32_t& ruiSize)
{
    rpucBuffer.reset();
    ruiSize = 0;
    return false;
}

uint32_t StreamReadUInt32(NiObjectStream& kStream, uint32_t& ruiValue)
{
    EngineStreamBase* pkFile = kStream.GetInputFile();
    if (pkFile == nullptr)
        return 0;
    // Read into a local, so a short read cannot leave a partial value with the caller.
    uint32_t uiValue = 0;
    const uint32_t uiRead = StreamReadDword(pkFile, &uiValue);
    if (uiRead == sizeof(uiValue))
        ruiValue = uiValue;
    return uiRead;
}
