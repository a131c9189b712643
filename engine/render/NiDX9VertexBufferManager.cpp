#include "engine/render/NiDX9VertexBufferManager.h"

NiDX9VertexBufferManager::NiDX9VertexBufferManager(d3d9::IDirect3DDevice9* pkDevice) { m_kDevice.Assign(pkDevice); }

NiDX9VertexBufferManager::~NiDX9VertexBufferManager() = default;
