#pragma once
// The diagnostic names of Direct3D and COM result codes, as the renderer's texture messages
// print them.
#include "platform/gfx/d3d/D3D9Types.h"

// The published name of the code ("D3DERR_INVALIDCALL", "E_OUTOFMEMORY"); "UNKNOWN!" for others.
const char* D3DErrorName(d3d9::HRESULT hr);
