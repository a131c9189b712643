/*
 * Packs blending, alpha-test and sorting settings into one flags word kept beside a one-byte test
 * reference. The setters rewrite only their own bits, and cloning, streaming, comparison and the
 * debug lines all work from that word and the reference. Each of those operations runs its
 * base-class step first. Loading has to consume the stream in the order saving wrote it: base
 * part, flags, reference.
 */
#include "engine/core/property/NiAlphaProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

namespace
{
// Indexed by the AlphaFunction value, so the entries must stay in enum order; a mode added without
// a name here would leave a null entry.
const char* const kapcAlphaFunctionNames[NiAlphaProperty::ALPHA_MAX_MODES] = {
    "ALPHA_ONE",        "ALPHA_ZERO",         "ALPHA_SRCCOLOR", "ALPHA_INVSRCCOLOR",
    "ALPHA_DESTCOLOR",  "ALPHA_INVDESTCOLOR", "ALPHA_SRCALPHA", "ALPHA_INVSRCALPHA",
    "ALPHA_DESTALPHA",  "ALPHA_INVDESTALPHA", "ALPHA_SRCALPHASAT"};
const char* const kapcAlphaTestNames[NiAlphaProperty::TEST_MAX_MODES] = {
    "TEST_ALWAYS",  "TEST_LESS",     "TEST_EQUAL",        "TEST_LESSEQUAL",
    "TEST_GREATER", "TEST_NOTEQUAL", "TEST_GREATEREQUAL", "TEST_NEVER"};

// "label = NAME", or the number when the value has no name.
std::unique_ptr<char[]> AlphaEnumLine(const char* pcLabel, const char* pcName, uint32_t uiValue)
{
    return pcName ? ViewerStringText(pcLabel, pcName) : ViewerStringUInt(pcLabel, uiValue);
}
} // namespace

NiAlphaProperty::NiAlphaProperty() = default;

NiAlphaProperty::~NiAlphaProperty() = default;

NiObject* NiAlphaProperty::CreateObject()
{
    return new NiAlphaProperty;
}

void NiAlphaProperty::SetAlphaBlending(bool bBlend)
{
    m_usFlags = uint16_t(bBlend ? (m_usFlags | kAlphaBlendMask) : (m_usFlags & ~kAlphaBlendMask));
}

void NiAlphaProperty::SetSrcBlendMode(AlphaFunction eFunction)
{
    // Shifting before masking drops function bits above the field, so they cannot spill into the
    // destination blend bits. ALPHA_SRCALPHA gives 6 << 1 = 0x000C; with ALPHA_INVSRCALPHA as
    // destination, 7 << 5 = 0x00E0, the two make 0x00EC, the default 236.
    m_usFlags = uint16_t((m_usFlags & ~kSrcBlendMask) | ((uint16_t(eFunction) << kSrcBlendShift) & kSrcBlendMask));
}

void NiAlphaProperty::SetDestBlendMode(AlphaFunction eFunction)
{
    m_usFlags = uint16_t((m_usFlags & ~kDestBlendMask) | ((uint16_t(eFunction) << kDestBlendShift) & kDestBlendMask));
}

void NiAlphaProperty::SetAlphaTesting(bool bTest)
{
    m_usFlags = uint16_t(bTest ? (m_usFlags | kTestEnableMask) : (m_usFlags & ~kTestEnableMask));
}

void NiAlphaProperty::SetTestMode(TestFunction eFunction)
{
    m_usFlags = uint16_t((m_usFlags & ~kTestFuncMask) | ((uint16_t(eFunction) << kTestFuncShift) & kTestFuncMask));
}

void NiAlphaProperty::SetNoSorter(bool bNoSorter)
{
    m_usFlags = uint16_t(bNoSorter ? (m_usFlags | kNoSorterMask) : (m_usFlags & ~kNoSorterMask));
}

const char* NiAlphaProperty::GetAlphaFunctionName(uint32_t uiFunction)
{
    return uiFunction < ALPHA_MAX_MODES ? kapcAlphaFunctionNames[uiFunction] : nullptr;
}

const char* NiAlphaProperty::GetTestFunctionName(uint32_t uiFunction)
{
    return uiFunction < TEST_MAX_MODES ? kapcAlphaTestNames[uiFunction] : nullptr;
}

NiObject* NiAlphaProperty::NewCopy(NiCloningContext& kContext)
{
    NiAlphaProperty* pkCopy = new NiAlphaProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiAlphaProperty::CopyInto(NiAlphaProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    // The word is copied whole, so bits 14 and 15 reach the clone too, although IsEqual ignores
    // them.
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_ucTestRef = m_ucTestRef;
}

void NiAlphaProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    m_usFlags = LoadFlags(kStream, kUsedFlagsMask);
    kStream.ReadUInt8(m_ucTestRef);
}

void NiAlphaProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    kStream.WriteUInt8(m_ucTestRef);
}

bool NiAlphaProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    // The cast checks nothing itself; it depends on the base comparison having refused an object
    // of another class.
    const NiAlphaProperty* pkAlpha = static_cast<const NiAlphaProperty*>(pkOther);
    return (m_usFlags & kUsedFlagsMask) == (pkAlpha->m_usFlags & kUsedFlagsMask) &&
           m_ucTestRef == pkAlpha->m_ucTestRef;
}

void NiAlphaProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiAlphaProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bAlpha", GetAlphaBlending()));
    // The four-bit field can hold 11 to 15, which have no name; the line then shows the number.
    kLines.Add(AlphaEnumLine("m_eSrcBlend", GetAlphaFunctionName(GetSrcBlendMode()), GetSrcBlendMode()));
    kLines.Add(AlphaEnumLine("m_eDestBlend", GetAlphaFunctionName(GetDestBlendMode()), GetDestBlendMode()));
    kLines.Add(ViewerStringBool("m_bAlphaTest", GetAlphaTesting()));
    // Three bits give 0 to 7, all of them named, so the number form is not reached here.
    kLines.Add(AlphaEnumLine("m_eTestMode", GetTestFunctionName(GetTestMode()), GetTestMode()));
    kLines.Add(ViewerStringUChar("m_ucTestRef", m_ucTestRef));
    kLines.Add(ViewerStringBool("m_bNoSorter", GetNoSorter()));
}
