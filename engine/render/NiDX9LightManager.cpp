/*
 * Starts the light manager with its render state pointer and held device.
 */
#include "engine/render/NiDX9LightManager.h"

NiDX9LightManager::NiDX9LightManager(DX9RenderState* pkRenderState, d3d9::IDirect3DDevice9* pkDevice)
    : m_pkRenderState(pkRenderState)
{
    m_kDevice.Assign(pkDevice);
}
