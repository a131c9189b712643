#pragma once
// The device material built from a material property: its four colours (each taking the
// property's alpha), the specular power, and the property revision it was built from. Owned by
// the material property (its renderer data), made on first use and freed by the renderer's
// PurgeMaterial.
#include "platform/gfx/d3d/D3D9Types.h"

#include <cstdint>

struct DX9MaterialRecord
{
    d3d9::D3DMATERIAL9 kMaterial;
    uint32_t uiRevision = 0;
};
