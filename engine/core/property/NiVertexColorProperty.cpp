/*
 * Keeps a flags word and two mode numbers and carries them through cloning, streaming and debug
 * output, each step running an inherited part before its own fields. The modes are plain 32-bit
 * numbers that neither the setters nor loading range-check, so a value without a name can be
 * present. The name lookups return null for such a value, and the debug lines then print the
 * number.
 */
#include "engine/core/property/NiVertexColorProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
// Indexed by mode value, so the order must follow SourceVertexMode, and the lighting table below
// must follow LightingMode.
const char* const kapcVertexSourceNames[NiVertexColorProperty::SOURCE_NUM_MODES] = {
    "SOURCE_IGNORE", "SOURCE_EMISSIVE", "SOURCE_AMB_DIFF"};
const char* const kapcVertexLightingNames[NiVertexColorProperty::LIGHTING_NUM_MODES] = {"LIGHTING_E",
                                                                                         "LIGHTING_E_A_D"};
} // namespace

NiVertexColorProperty::NiVertexColorProperty() = default;

NiVertexColorProperty::~NiVertexColorProperty() = default;

NiObject* NiVertexColorProperty::CreateObject()
{
    return new NiVertexColorProperty;
}

const char* NiVertexColorProperty::GetSourceModeName(uint32_t uiSource)
{
    // The bound check keeps the index inside the table: 2 gives "SOURCE_AMB_DIFF", 3 gives null.
    return uiSource < SOURCE_NUM_MODES ? kapcVertexSourceNames[uiSource] : nullptr;
}

const char* NiVertexColorProperty::GetLightingModeName(uint32_t uiLighting)
{
    return uiLighting < LIGHTING_NUM_MODES ? kapcVertexLightingNames[uiLighting] : nullptr;
}

NiObject* NiVertexColorProperty::NewCopy(NiCloningContext& kContext)
{
    NiVertexColorProperty* pkCopy = new NiVertexColorProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiVertexColorProperty::CopyInto(NiVertexColorProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_eSource = m_eSource;
    pkCopy->m_eLighting = m_eLighting;
}

void NiVertexColorProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // The flags and the two modes are read in the order SaveBinary writes them; swapping the modes
    // here would exchange their values without any read failing.
    m_usFlags = LoadFlags(kStream, kLegacyFlagsMask);
    kStream.ReadUInt32(m_eSource);
    kStream.ReadUInt32(m_eLighting);
}

void NiVertexColorProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    kStream.WriteUInt32(m_eSource);
    kStream.WriteUInt32(m_eLighting);
}

bool NiVertexColorProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    // The cast itself checks nothing, so it relies on the base comparison having turned away null
    // and objects of another class.
    const NiVertexColorProperty* pkVertex = static_cast<const NiVertexColorProperty*>(pkOther);
    return m_eSource == pkVertex->m_eSource && m_eLighting == pkVertex->m_eLighting;
}

void NiVertexColorProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiVertexColorProperty::ms_kTypeRecord.GetName()));
    const char* pcSource = GetSourceModeName(m_eSource);
    kLines.Add(pcSource ? ViewerStringText("m_eSource", pcSource) : ViewerStringUInt("m_eSource", m_eSource));
    const char* pcLighting = GetLightingModeName(m_eLighting);
    kLines.Add(pcLighting ? ViewerStringText("m_eLighting", pcLighting) : ViewerStringUInt("m_eLighting", m_eLighting));
}
