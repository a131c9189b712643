/*
 * Gives a shader its name, its implementation number and the stream form of both; loading reads
 * them back in the order saving wrote them.
 */
#include "engine/core/renderer/NiShader.h"

#include "engine/core/containers/NiHeapText.h"
#include "engine/core/stream/NiObjectStream.h"

NiShader::NiShader() = default;

NiShader::~NiShader() = default;

bool NiShader::SetupGeometry(NiGeometry* pkGeometry)
{
    return true;
}

void NiShader::SetName(const char* pcName)
{
    m_spName = NiHeapTextCopyNonEmpty(pcName);
}

void NiShader::SaveDeclaration(NiObjectStream& kStream) const
{
    kStream.SaveCString(m_spName.get());
    kStream.WriteUInt32(m_uiImplementation);
}

bool NiShader::LoadDeclaration(NiObjectStream& kStream)
{
    // Both reads run before the results are combined, so a failed name does not skip the number's
    // read.
    const bool bName = kStream.LoadCString(m_spName);
    const bool bImplementation = kStream.ReadUInt32(m_uiImplementation);
    return bName && bImplementation;
}
