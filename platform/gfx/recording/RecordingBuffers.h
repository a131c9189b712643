#pragma once
// The vertex and index buffers of the recording device: memory buffers named for the log
// ("vertexbuffer#N", "indexbuffer#N") whose locks and unlocks are logged as
// "Lock(name,offset,size,0xflags)" and "Unlock(name)". A lock fails as the machine says for
// "VertexBuffer::Lock" or "IndexBuffer::Lock".
#include "platform/gfx/d3d/D3DBufferBase.h"
#include "platform/gfx/recording/RecordingResources.h"

#include <memory>
#include <string>

namespace d3d9
{
class RecordingMachine;

class RecordingVertexBuffer final : public D3DVertexBufferBase, public RecordingNamed
{
public:
    RecordingVertexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                          std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiLength,
                          DWORD uiUsage, DWORD uiFVF, D3DPOOL ePool);
    HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) override;
    HRESULT Unlock() override;
    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::shared_ptr<RecordingMachine> m_spMachine;
    std::string m_kName;
};

class RecordingIndexBuffer final : public D3DIndexBufferBase, public RecordingNamed
{
public:
    RecordingIndexBuffer(std::shared_ptr<DeviceResourceRegistry> spRegistry,
                         std::shared_ptr<RecordingMachine> spMachine, std::string kName, UINT uiLength,
                         DWORD uiUsage, D3DFORMAT eFormat, D3DPOOL ePool);
    HRESULT Lock(UINT uiOffsetToLock, UINT uiSizeToLock, void** ppbData, DWORD dwFlags) override;
    HRESULT Unlock() override;
    const std::string& GetRecordingName() const override { return m_kName; }

private:
    std::shared_ptr<RecordingMachine> m_spMachine;
    std::string m_kName;
};
} // namespace d3d9
