#pragma once
// NiSCMExtraData: the record a shader attaches to a geometry (name "__ZAZ_SCMData") to cache the
// geometry's extra data of the attribute entries of its vertex and pixel constant maps: per list a
// capacity, a cursor (the pairs appended while filling, then the read position at draw time) and
// (key, extra data) pairs, the key (pass index << 16) | register. The record holds a reference to
// each extra data it lists, so one taken off the geometry after the record was built stays valid
// (its old value) until the shader sets the geometry up again. Main thread only.
#include "engine/core/extradata/NiExtraData.h"
#include "engine/core/object/NiRefPtr.h"

class NiGeometry;

#include <cstdint>
#include <memory>

class NiSCMExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiSCMExtraData, NiExtraData)

public:
    struct Entry
    {
        uint32_t uiKey = 0;
        NiRefPtr<NiExtraData> spData;
    };

    // The record hanging on the geometry (the name above and this type), or null: a geometry without
    // it holds no shader-constant data.
    static NiSCMExtraData* FindOn(const NiGeometry* pkGeometry);

    // Named, with arrays of the two capacities (none for 0).
    NiSCMExtraData(const char* pcName, uint32_t uiVertexCapacity, uint32_t uiPixelCapacity);
    ~NiSCMExtraData() override;

    uint32_t GetVertexCapacity() const { return m_uiVertexCapacity; }
    uint32_t GetPixelCapacity() const { return m_uiPixelCapacity; }
    uint32_t GetVertexCursor() const { return m_uiVertexCursor; }
    uint32_t GetPixelCursor() const { return m_uiPixelCursor; }
    const Entry* GetVertexEntries() const { return m_spVertex.get(); }
    const Entry* GetPixelEntries() const { return m_spPixel.get(); }
    // Appends at the cursor; false when the list is full.
    bool AddVertexEntry(uint32_t uiKey, NiExtraData* pkData);
    bool AddPixelEntry(uint32_t uiKey, NiExtraData* pkData);
    // Both cursors back to 0.
    void ResetCursors() { m_uiVertexCursor = m_uiPixelCursor = 0; }
    // The extra data of the pair at the vertex cursor when its key matches and it has one (the
    // cursor then advances); else null.
    NiExtraData* TakeVertexEntry(uint32_t uiKey);
    NiExtraData* TakePixelEntry(uint32_t uiKey);

private:
    uint32_t m_uiVertexCapacity = 0;
    uint32_t m_uiPixelCapacity = 0;
    uint32_t m_uiVertexCursor = 0;
    uint32_t m_uiPixelCursor = 0;
    std::unique_ptr<Entry[]> m_spVertex;
    std::unique_ptr<Entry[]> m_spPixel;
};
