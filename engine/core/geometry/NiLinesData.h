#pragma once
// NiLinesData: the vertices of line geometry and one connectivity byte per vertex: a non-zero
// byte at vertex i below the last joins it to vertex i + 1, a non-zero byte at the last vertex
// joins it to vertex 0, a zero byte joins nothing. The renderer builds its line list from them.
//
// The flag array is owned by the data and holds "m_usVertices" bytes. Main thread only, except
// reference counting.
#include "engine/core/geometry/NiGeometryData.h"

#include <cstdint>
#include <memory>

class NiLinesData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD(NiLinesData, NiGeometryData)

public:
    // The geometry-data part empty, no flags (the loader's form).
    NiLinesData();
    // The flags go with the data, then the geometry-data part.
    ~NiLinesData() override;

    static NiObject* CreateObject();

    uint8_t* GetFlags() const { return m_pkFlags.get(); }
    // Frees the flags held and takes the new ones ("m_usVertices" bytes; null allowed).
    void SetFlags(std::unique_ptr<uint8_t[]> spFlags);

    // Lines have no normals to compute: nothing.
    void CalculateNormals() override;

    // ---- NiObject operations --------------------------------------------------------------------

    // After the geometry-data record: "m_usVertices" connectivity bytes, always.
    void LoadBinary(NiObjectStream& kStream) override;
    // The same layout (zero bytes without flags).
    void SaveBinary(NiObjectStream& kStream) override;
    // The geometry-data part and flag arrays both absent or both present with equal bytes.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    std::unique_ptr<uint8_t[]> m_pkFlags;
};
