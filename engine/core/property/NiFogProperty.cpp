/*
 * Implements a property holding a fog switch and fog function in a flags word, plus a depth and a
 * colour. Loading converts the flags of older files to the present bit layout, while saving writes
 * the present layout only. Flags, depth and colour must be read in the order they are written.
 */
#include "engine/core/property/NiFogProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
// Indexed by the fog function value, so the order must follow the enum.
const char* const kapcFogFunctionNames[NiFogProperty::FOG_MAX_MODES] = {"FOG_Z_LINEAR", "FOG_RANGE_SQ",
                                                                         "FOG_VERTEX_ALPHA"};
} // namespace

NiFogProperty::NiFogProperty() = default;

NiFogProperty::~NiFogProperty() = default;

NiObject* NiFogProperty::CreateObject()
{
    return new NiFogProperty;
}

void NiFogProperty::SetFog(bool bFog)
{
    m_usFlags = uint16_t(bFog ? (m_usFlags | kFogMask) : (m_usFlags & ~kFogMask));
}

void NiFogProperty::SetFogFunction(FogFunction eFunction)
{
    // Masking after the shift keeps an oversized function value from changing bits outside its
    // field.
    m_usFlags = uint16_t((m_usFlags & ~kFogFuncMask) | ((uint16_t(eFunction) << kFogFuncShift) & kFogFuncMask));
}

const char* NiFogProperty::GetFogFunctionName(uint32_t uiFunction)
{
    return uiFunction < FOG_MAX_MODES ? kapcFogFunctionNames[uiFunction] : nullptr;
}

NiObject* NiFogProperty::NewCopy(NiCloningContext& kContext)
{
    NiFogProperty* pkCopy = new NiFogProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiFogProperty::CopyInto(NiFogProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_fDepth = m_fDepth;
    pkCopy->m_kColor = m_kColor;
}

void NiFogProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // Newer files keep all 16 flag bits; the two older forms go through the word from
    // GetLegacyPropertyFlags.
    if (kStream.GetFileVersion() > kLegacyFlagsVersion)
    {
        m_usFlags = LoadFlags(kStream, 0xFFFF);
    }
    else
    {
        const uint16_t usStored = kStream.GetLegacyPropertyFlags();
        if (kStream.GetFileVersion() > kOldLayoutVersion)
        {
            m_usFlags = uint16_t(usStored & 0x0007);
        }
        else
        {
            // Cleared first because the two setters replace only their own bits and would leave
            // earlier ones standing.
            m_usFlags = 0;
            SetFog((usStored & 0x0002) != 0);
            // The oldest layout has the switch in bit 1 and the function in bits 3-4. A stored
            // 0x000A turns fog on and gives function (0x000A >> 3) & 3 = 1, FOG_RANGE_SQ.
            SetFogFunction(FogFunction((usStored >> 3) & 0x0003));
        }
    }
    kStream.ReadFloat(m_fDepth);
    m_kColor.LoadBinary(kStream);
}

void NiFogProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    kStream.WriteFloat(m_fDepth);
    m_kColor.SaveBinary(kStream);
}

bool NiFogProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    const NiFogProperty* pkFog = static_cast<const NiFogProperty*>(pkOther);
    // Flags are compared through the getters, so other bits do not matter. The floats must match
    // exactly, and a NaN depth or colour makes even identical copies unequal.
    return GetFog() == pkFog->GetFog() && m_fDepth == pkFog->m_fDepth &&
           GetFogFunction() == pkFog->GetFogFunction() && m_kColor.r == pkFog->m_kColor.r &&
           m_kColor.g == pkFog->m_kColor.g && m_kColor.b == pkFog->m_kColor.b;
}

void NiFogProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiFogProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("Enable", GetFog()));
    kLines.Add(ViewerStringFloat("Depth", m_fDepth));
    const char* pcName = GetFogFunctionName(GetFogFunction());
    // A function value without a name is shown as its number.
    kLines.Add(pcName ? ViewerStringText("Function", pcName) : ViewerStringUInt("Function", GetFogFunction()));
    kLines.Add(m_kColor.GetViewerString("Color"));
}
