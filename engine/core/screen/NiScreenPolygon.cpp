/*
 * Stores a polygon as parallel arrays of one length, m_usVertices, plus a property state with one
 * slot per property type. Positions are required, while a null texture or colour pointer means the
 * polygon has none, and copying, saving and comparing all keep that distinction. Loading takes two
 * steps: LoadBinary reads the arrays and the link ids, and ResolveLinks later turns the ids into
 * properties in the state. Saving mirrors this, with RegisterForSave reaching the properties
 * before SaveBinary writes links to them.
 */
#include "engine/core/screen/NiScreenPolygon.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/property/NiProperty.h"

#include <algorithm>
#include <cstring>

namespace
{
// A heap text holding the text (the form of every debug line).
std::unique_ptr<char[]> ScreenPolygonLine(const char* pcText)
{
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> spLine(new char[uiLength + 1]);
    // The extra byte copies the terminating zero, so "NULL" takes 5 bytes.
    std::memcpy(spLine.get(), pcText, uiLength + 1);
    return spLine;
}

// Null stays null, which is how a missing array survives a copy. A source that is present must
// hold at least usCount entries; with a count of 0 the result is an empty array, not null.
template <class T>
std::unique_ptr<T[]> ScreenPolygonCopy(const T* pSource, uint16_t usCount)
{
    if (pSource == nullptr)
        return nullptr;
    auto spCopy = std::make_unique<T[]>(usCount);
    std::copy_n(pSource, usCount, spCopy.get());
    return spCopy;
}
} // namespace

NiScreenPolygon::NiScreenPolygon() : m_spPropertyState(new NiInheritedProperties) {}

// The caller keeps its arrays, and each one that is not null must hold usVertices entries. Null
// positions are replaced by value-initialised points, unlike null coordinates or colours, which
// stay absent.
NiScreenPolygon::NiScreenPolygon(uint16_t usVertices, const NiPoint3* pkVertex, const NiFloatPair* pkTexture,
                                 const NiColorRGBA* pkColor)
    : m_spPropertyState(new NiInheritedProperties),
      m_usVertices(usVertices),
      m_pkVertex(ScreenPolygonCopy(pkVertex, usVertices)),
      m_pkTexture(ScreenPolygonCopy(pkTexture, usVertices)),
      m_pkColor(ScreenPolygonCopy(pkColor, usVertices))
{
    // Positions are always there for the vertex count.
    if (!m_pkVertex)
        m_pkVertex = std::make_unique<NiPoint3[]>(usVertices);
}

NiScreenPolygon::~NiScreenPolygon() = default;

NiObject* NiScreenPolygon::CreateObject()
{
    return new NiScreenPolygon;
}

// ---- Cloning --------------------------------------------------------------------------------------

NiObject* NiScreenPolygon::NewCopy(NiCloningContext& kContext)
{
    // The constructor copies the arrays, so the clone can outlive this polygon, and it gives the
    // clone a property state of its own to be filled below.
    NiScreenPolygon* pkCopy = new NiScreenPolygon(m_usVertices, m_pkVertex.get(), m_pkTexture.get(), m_pkColor.get());
    RecordClone(pkCopy, kContext);
    *pkCopy->m_spPropertyState = *m_spPropertyState;
    return pkCopy;
}

// ---- Streaming ------------------------------------------------------------------------------------

void NiScreenPolygon::LoadBinary(NiObjectStream& kStream)
{
    NiObject::LoadBinary(kStream);
    kStream.ReadUInt16(m_usVertices);
    if (!kStream.CheckReadCount(m_usVertices, 3 * sizeof(float)))
    {
        // The count goes back to 0 because no position array was made for it, and the loops
        // elsewhere index m_pkVertex up to m_usVertices.
        m_usVertices = 0;
        return;
    }
    m_pkVertex = std::make_unique<NiPoint3[]>(m_usVertices);
    for (uint32_t i = 0; i < m_usVertices; ++i)
        m_pkVertex[i].LoadBinary(kStream);

    bool bHasTexture = false;
    kStream.ReadBool(bHasTexture);
    if (bHasTexture)
    {
        // Returning here leaves the coordinates null, so the polygon reads as having none rather
        // than as having an unfilled array.
        if (!kStream.CheckReadCount(m_usVertices, 2 * sizeof(float)))
            return;
        m_pkTexture = std::make_unique<NiFloatPair[]>(m_usVertices);
        for (uint32_t i = 0; i < m_usVertices; ++i)
            m_pkTexture[i].LoadBinary(kStream);
    }
    bool bHasColor = false;
    kStream.ReadBool(bHasColor);
    if (bHasColor)
    {
        if (!kStream.CheckReadCount(m_usVertices, 4 * sizeof(float)))
            return;
        m_pkColor = std::make_unique<NiColorRGBA[]>(m_usVertices);
        for (uint32_t i = 0; i < m_usVertices; ++i)
            m_pkColor[i].LoadBinary(kStream);
    }
    // Only the ids are read at this point; ResolveLinks fetches the objects for them.
    kStream.ReadLinkIdList();
}

void NiScreenPolygon::ResolveLinks(NiObjectStream& kStream)
{
    NiObject::ResolveLinks(kStream);
    const uint32_t uiCount = kStream.GetNextLinkCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiObject* pkObject = kStream.GetObjectFromLinkId();
        // A null link is normal: SaveBinary also writes one for each empty slot.
        if (pkObject == nullptr)
            continue;
        if (!IsKindOf(&NiProperty::ms_kTypeRecord, pkObject))
        {
            // The cast below is valid only for properties, so any other object is skipped. The
            // loop goes on, so as many links are fetched as were counted.
            kStream.SetMalformed("(a screen polygon links a property of another class)");
            continue;
        }
        m_spPropertyState->Store(static_cast<NiProperty*>(pkObject));
    }
}

bool NiScreenPolygon::RegisterForSave(NiObjectStream& kStream)
{
    // When the base call returns false, the properties are not visited from here.
    if (!NiObject::RegisterForSave(kStream))
        return false;
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
    {
        if (NiProperty* pkProperty = m_spPropertyState->GetAt(i))
            pkProperty->RegisterForSave(kStream);
    }
    return true;
}

void NiScreenPolygon::SaveBinary(NiObjectStream& kStream)
{
    NiObject::SaveBinary(kStream);
    kStream.WriteUInt16(m_usVertices);
    for (uint32_t i = 0; i < m_usVertices; ++i)
        m_pkVertex[i].SaveBinary(kStream);
    kStream.WriteBool(m_pkTexture != nullptr);
    if (m_pkTexture)
    {
        for (uint32_t i = 0; i < m_usVertices; ++i)
            m_pkTexture[i].SaveBinary(kStream);
    }
    kStream.WriteBool(m_pkColor != nullptr);
    if (m_pkColor)
    {
        for (uint32_t i = 0; i < m_usVertices; ++i)
            m_pkColor[i].SaveBinary(kStream);
    }
    // The number of slots is written, not the number of properties in use, so the count matches
    // the links that follow even when slots are empty.
    kStream.WriteUInt32(NiInheritedProperties::kSlotCount);
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
        kStream.SaveLinkId(m_spPropertyState->GetAt(i));
}

bool NiScreenPolygon::IsEqual(const NiObject* pkOther) const
{
    if (!NiObject::IsEqual(pkOther))
        return false;
    const NiScreenPolygon* pkPolygon = static_cast<const NiScreenPolygon*>(pkOther);
    if (m_usVertices != pkPolygon->m_usVertices)
        return false;
    for (uint32_t i = 0; i < m_usVertices; ++i)
    {
        if (m_pkVertex[i].NotEquals(pkPolygon->m_pkVertex[i]))
            return false;
    }
    // Presence must match before the loops below run, because they test only this polygon's
    // pointers and then index both sides.
    if ((m_pkTexture == nullptr) != (pkPolygon->m_pkTexture == nullptr) ||
        (m_pkColor == nullptr) != (pkPolygon->m_pkColor == nullptr))
        return false;
    for (uint32_t i = 0; m_pkTexture && i < m_usVertices; ++i)
    {
        if (PointPairDiffers(m_pkTexture[i], pkPolygon->m_pkTexture[i]))
            return false;
    }
    for (uint32_t i = 0; m_pkColor && i < m_usVertices; ++i)
    {
        if (Float4Differs(m_pkColor[i], pkPolygon->m_pkColor[i]))
            return false;
    }
    // Properties are compared by address, so two separate property objects with the same values
    // make the polygons unequal.
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
    {
        if (m_spPropertyState->GetAt(i) != pkPolygon->m_spPropertyState->GetAt(i))
            return false;
    }
    return true;
}

void NiScreenPolygon::GetDebugLines(DebugLineArray& kLines) const
{
    NiObject::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiScreenPolygon::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringUShort("m_usVertices", m_usVertices));
    kLines.Add(ViewerStringPointer("m_pkVertex", m_pkVertex.get()));
    kLines.Add(ViewerStringPointer("m_pkTexture", m_pkTexture.get()));
    kLines.Add(ViewerStringPointer("m_pkColor", m_pkColor.get()));
    for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
    {
        const NiProperty* pkProperty = m_spPropertyState->GetAt(i);
        // An empty slot still adds a line, so the number of lines does not depend on which
        // properties are set.
        kLines.Add(ScreenPolygonLine(pkProperty ? pkProperty->GetTypeRecord()->GetName() : "NULL"));
    }
}
