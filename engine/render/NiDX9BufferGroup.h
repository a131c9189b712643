#pragma once
// NiDX9BufferGroup: where the vertices of a group of geometry live (kind 0 packed, 1 private,
// 2 volatile). The groups' buffers are made by geometry drawing; Purge releases them.
#include <cstdint>

class NiDX9BufferGroup
{
public:
    enum Kind : uint32_t
    {
        KIND_PACKED = 0,
        KIND_PRIVATE = 1,
        KIND_VOLATILE = 2,
    };

    explicit NiDX9BufferGroup(uint32_t uiKind) : m_uiKind(uiKind) {}
    virtual ~NiDX9BufferGroup() = default;
    NiDX9BufferGroup(const NiDX9BufferGroup&) = delete;
    NiDX9BufferGroup& operator=(const NiDX9BufferGroup&) = delete;

    uint32_t GetKind() const { return m_uiKind; }
    // Releases every device buffer of the group.
    virtual void Purge() {}

private:
    uint32_t m_uiKind;
};
