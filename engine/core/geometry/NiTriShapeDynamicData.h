#pragma once
// NiTriShapeDynamicData: a triangle list whose used part (active vertices and active triangles)
// shrinks and grows at run time without reallocating; the arrays keep their allocated size and
// only the active prefixes are walked and drawn. The caller keeps the active counts within the
// allocated ones; a file whose active counts exceed them is refused. Main thread only.
#include "engine/core/geometry/NiTriShapeData.h"

#include <cstdint>

class NiTriShapeDynamicData : public NiTriShapeData
{
    NI_DECLARE_TYPE_RECORD(NiTriShapeDynamicData, NiTriShapeData)

public:
    // Both active counts 0 (the loader's form).
    NiTriShapeDynamicData();
    // Built as a triangle list of the active counts (so the model bound covers the first active
    // vertices only), then the allocated counts are stored ("m_uiTriListLength" = 3 x triangles)
    // beside the two active counts. Ownership of the arrays passes.
    NiTriShapeDynamicData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                          NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod,
                          uint16_t usTriangles, uint16_t* pusTriList, uint16_t usActiveVertices,
                          uint16_t usActiveTriangles);
    ~NiTriShapeDynamicData() override;

    static NiObject* CreateObject();

    // Store and return "m_usActiveVertices" (no clamping).
    void SetActiveVertexCount(uint16_t usActive) override { m_usActiveVertices = usActive; }
    uint16_t GetActiveVertexCount() const override { return m_usActiveVertices; }
    // Store and return "m_usActiveTriangles" (no clamping).
    void SetActiveTriangleCount(uint16_t usActive) override { m_usActiveTriangles = usActive; }
    uint16_t GetActiveTriangleCount() const override { return m_usActiveTriangles; }
    // Active triangles, no strip lengths, the list, 3 x active triangles.
    void GetIndexData(uint16_t& rusPrimitives, const uint16_t*& rpusStripLengths, const uint16_t*& rpusIndices,
                      uint32_t& ruiIndexCount) const override;

    // After the triangle-list part: the two active counts.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // The triangle-list part and both active counts.
    bool IsEqual(const NiObject* pkOther) const override;
    // The triangle-list lines, the header, "m_usActiveVertices", "m_usActiveTriangles".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    uint16_t m_usActiveVertices = 0;
    uint16_t m_usActiveTriangles = 0;
};
