/*
 * Keeps the depth test and depth write switches as two bits of one flags word, next to a test
 * function number. Cloning and saving carry the whole word, while comparison looks at the two bits
 * and the function. Loading depends on the file version for the function; saving writes it without
 * a version check.
 */
#include "engine/core/property/NiZBufferProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"

NiZBufferProperty::NiZBufferProperty() = default;

NiZBufferProperty::~NiZBufferProperty() = default;

NiObject* NiZBufferProperty::CreateObject()
{
    return new NiZBufferProperty;
}

void NiZBufferProperty::SetZBufferTest(bool bTest)
{
    m_usFlags = uint16_t(bTest ? (m_usFlags | kZBufferTestMask) : (m_usFlags & ~kZBufferTestMask));
}

void NiZBufferProperty::SetZBufferWrite(bool bWrite)
{
    // Clearing the write bit leaves the test bit alone: 0x0003 becomes 0x0001.
    m_usFlags = uint16_t(bWrite ? (m_usFlags | kZBufferWriteMask) : (m_usFlags & ~kZBufferWriteMask));
}

NiObject* NiZBufferProperty::NewCopy(NiCloningContext& kContext)
{
    NiZBufferProperty* pkCopy = new NiZBufferProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiZBufferProperty::CopyInto(NiZBufferProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_usFlags = m_usFlags;
    pkCopy->m_eTest = m_eTest;
}

void NiZBufferProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    m_usFlags = LoadFlags(kStream, kLegacyFlagsMask);
    // Reading the field from an older file would consume four bytes that belong to whatever
    // follows. When it is skipped, m_eTest keeps its value, TEST_LESSEQUAL on a new object.
    if (kStream.GetFileVersion() >= kTestFunctionVersion)
        kStream.ReadUInt32(m_eTest);
}

void NiZBufferProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    kStream.WriteUInt16(m_usFlags);
    kStream.WriteUInt32(m_eTest);
}

bool NiZBufferProperty::IsEqual(const NiObject* pkOther) const
{
    if (!NiProperty::IsEqual(pkOther))
        return false;
    const NiZBufferProperty* pkZBuffer = static_cast<const NiZBufferProperty*>(pkOther);
    return GetZBufferTest() == pkZBuffer->GetZBufferTest() && GetZBufferWrite() == pkZBuffer->GetZBufferWrite() &&
           m_eTest == pkZBuffer->m_eTest;
}

void NiZBufferProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiZBufferProperty::ms_kTypeRecord.GetName()));
    kLines.Add(ViewerStringBool("m_bZTest", GetZBufferTest()));
    kLines.Add(ViewerStringBool("m_bZWrite", GetZBufferWrite()));
    // The numbering is that of NiAlphaProperty, so its names are used; a null name makes the line
    // show the number.
    const char* pcTest = NiAlphaProperty::GetTestFunctionName(m_eTest);
    kLines.Add(pcTest ? ViewerStringText("m_eTest", pcTest) : ViewerStringUInt("m_eTest", m_eTest));
}
