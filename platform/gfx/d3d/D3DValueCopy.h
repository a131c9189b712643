#pragma once
// The null-checked copies behind the Set and Get calls that take or fill in a whole record
// (viewport, material, description, parameters, capabilities).
#include "platform/gfx/d3d/D3D9Types.h"

namespace d3d9
{
// Copies the caller's value into the store; D3DERR_INVALIDCALL (store unchanged) for null.
template <class T>
HRESULT D3DCopyIn(T& rkStore, const T* pkValue)
{
    if (pkValue == nullptr)
        return D3DERR_INVALIDCALL;
    rkStore = *pkValue;
    return D3D_OK;
}

// Copies the value out to the caller; D3DERR_INVALIDCALL for null.
template <class T>
HRESULT D3DCopyOut(const T& kValue, T* pkOut)
{
    if (pkOut == nullptr)
        return D3DERR_INVALIDCALL;
    *pkOut = kValue;
    return D3D_OK;
}
} // namespace d3d9
