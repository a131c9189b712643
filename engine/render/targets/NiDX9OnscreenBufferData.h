#pragma once
// NiDX9OnscreenBufferData: the renderer data of a buffer that is shown on the screen.
#include "engine/render/targets/NiDX92DBufferData.h"

class NiDX9OnscreenBufferData : public NiDX92DBufferData
{
    NI_DECLARE_TYPE_RECORD(NiDX9OnscreenBufferData, NiDX92DBufferData)

protected:
    NiDX9OnscreenBufferData() = default;
};
