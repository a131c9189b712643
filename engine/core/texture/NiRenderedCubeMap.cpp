/*
 * Hands out and replaces face buffers by index; an index of 6 or more changes nothing.
 */
#include "engine/core/texture/NiRenderedCubeMap.h"

#include "engine/core/system/DebugLineArray.h"

NiRenderedCubeMap::NiRenderedCubeMap() = default;

NiRenderedCubeMap::~NiRenderedCubeMap() = default;

Ni2DBuffer* NiRenderedCubeMap::GetFaceBuffer(uint32_t uiFace) const
{
    return uiFace < kFaceCount ? m_aspFaceBuffers[uiFace].get() : nullptr;
}

void NiRenderedCubeMap::SetFaceBuffer(uint32_t uiFace, Ni2DBuffer* pkBuffer)
{
    if (uiFace >= kFaceCount)
        return;
    m_aspFaceBuffers[uiFace] = pkBuffer;
    // The inherited GetWidth, GetHeight and GetBuffer read this one buffer, so a null face 0 makes
    // the reported size 0.
    if (uiFace == 0)
        SetBuffer(pkBuffer);
}

void NiRenderedCubeMap::GetDebugLines(DebugLineArray& kLines) const
{
    NiRenderedTexture::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiRenderedCubeMap::ms_kTypeRecord.GetName()));
}
