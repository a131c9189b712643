#pragma once
// NiTriShape: indexed triangle-list geometry over NiTriShapeData, drawn with the renderer's
// triangle-list call. Screen elements derive from it.
#include "engine/core/geometry/NiTriBasedGeom.h"

#include <cstdint>

class NiTriShapeData;

class NiTriShape : public NiTriBasedGeom
{
    NI_DECLARE_TYPE_RECORD(NiTriShape, NiTriBasedGeom)

public:
    // Makes new NiTriShapeData from the arrays (ownership passes to it) and holds it.
    NiTriShape(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
               NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod, uint16_t usTriangles,
               uint16_t* pusTriList);
    // Holds the data.
    explicit NiTriShape(NiTriShapeData* pkData);
    ~NiTriShape() override;

    static NiObject* CreateObject();

    // The base step, then the renderer's triangle-list draw with this object's states (drawn
    // only while drawing is allowed).
    void RenderImmediate(NiRenderer* pkRenderer) override;
    // Entries 3i, 3i+1, 3i+2 of the data's triangle list.
    void GetTriangleVertices(uint16_t usTriangle, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiTriShape();
};
