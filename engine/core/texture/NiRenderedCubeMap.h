#pragma once
// NiRenderedCubeMap: a rendered texture with six face buffers that the renderer draws into one
// at a time; the face buffers are set by the renderer's data for it.
#include "engine/core/texture/NiRenderedTexture.h"

#include <cstdint>

class NiRenderedCubeMap : public NiRenderedTexture
{
    NI_DECLARE_TYPE_RECORD(NiRenderedCubeMap, NiRenderedTexture)

public:
    static constexpr uint32_t kFaceCount = 6;

    // No face buffers; the renderer's data for the cube map sets them.
    NiRenderedCubeMap();
    // Releases the face buffers.
    ~NiRenderedCubeMap() override;

    // The buffer of a face (0 to 5); null beyond them.
    Ni2DBuffer* GetFaceBuffer(uint32_t uiFace) const;
    // Replaces a face's buffer (reference counted); nothing beyond the faces. Face 0 is also the
    // buffer the rendered-texture operations answer.
    void SetFaceBuffer(uint32_t uiFace, Ni2DBuffer* pkBuffer);

    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiRefPtr<Ni2DBuffer> m_aspFaceBuffers[kFaceCount];
};
