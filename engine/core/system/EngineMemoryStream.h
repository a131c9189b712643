#pragma once
// The in-memory counterpart of NiBinaryFile: either a read-only view of a caller's bytes, or a
// growing buffer of its own that writes append to. Always good. One thread at a time.
#include "engine/core/system/EngineStreamBase.h"

#include <memory>

class EngineMemoryStream : public EngineStreamBase
{
public:
    // Own buffer: capacity kInitialCapacity, size 0, position 0.
    EngineMemoryStream();
    // Read-only view of uiSize bytes of the caller, who keeps them alive; capacity 0, so writes
    // move nothing.
    EngineMemoryStream(const void* pvData, uint32_t uiSize);
    // Frees an own buffer unless it was detached.
    ~EngineMemoryStream() override;

    static constexpr uint32_t kInitialCapacity = 1024;

    bool IsGood() const override { return true; }

    // Hands the own buffer to the caller, who frees it; the stream keeps reading it but no
    // longer frees it, and a later write first copies the data into a new block of its own.
    // A view of a caller's bytes, or a buffer already detached, hands over nothing.
    std::unique_ptr<unsigned char[]> Detach();

    // Makes an own buffer hold at least uiCapacity bytes in one block, so writes up to that size
    // move nothing; a view, or a capacity already reached, is left as it is.
    void Reserve(uint32_t uiCapacity);

    // The next uiCount bytes in place, moving the position past them; null (position kept) when
    // fewer are left. Readers of large bodies use it to skip a copy.
    const unsigned char* TakeView(uint32_t uiCount);

    const unsigned char* GetData() const { return m_pucData; }
    uint32_t GetPosition() const { return m_uiPosition; }
    uint32_t GetSize() const { return m_uiSize; }
    uint64_t GetBytesLeft() override { return m_uiPosition < m_uiSize ? m_uiSize - m_uiPosition : 0; }
    uint32_t GetCapacity() const { return m_uiCapacity; }
    bool IsDetached() const { return m_bDetached; }

private:
    static uint32_t MemoryRead(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiByteCount,
                               const uint32_t* puiComponentSizes, uint32_t uiComponentCount);
    static uint32_t MemoryWrite(EngineStreamBase* pkStream, const void* pvBuffer, uint32_t uiByteCount,
                                const uint32_t* puiComponentSizes, uint32_t uiComponentCount);

    uint32_t ReadBytes(void* pvBuffer, uint32_t uiByteCount);
    uint32_t WriteBytes(const void* pvBuffer, uint32_t uiByteCount);

    const unsigned char* m_pucData = nullptr;
    // The own buffer while the stream owns it (null for a view and after Detach).
    std::unique_ptr<unsigned char[]> m_pucOwned;
    uint32_t m_uiPosition = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_uiCapacity = 0;
    bool m_bDetached = false;
};
