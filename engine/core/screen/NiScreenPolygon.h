#pragma once
// NiScreenPolygon: one flat screen-space polygon with its own property state (one property for
// each of the twelve property types). Screen-space cameras of scene files list them; nothing in
// the program makes one.
//
// The polygon owns copies of its arrays. Scene files are outside input: the vertex count is
// checked against the file before the arrays are made, and a linked object that is not a
// property refuses the file. Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class NiInheritedProperties;

class NiScreenPolygon : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiScreenPolygon, NiObject)

public:
    // Copies the positions and, when given, the texture coordinates and colours (usVertices
    // entries each); a fresh default property state.
    NiScreenPolygon(uint16_t usVertices, const NiPoint3* pkVertex, const NiFloatPair* pkTexture,
                    const NiColorRGBA* pkColor);
    ~NiScreenPolygon() override;

    static NiObject* CreateObject();

    uint16_t GetVertexCount() const { return m_usVertices; }
    const NiPoint3* GetVertices() const { return m_pkVertex.get(); }
    // Null when the polygon has none.
    const NiFloatPair* GetTextures() const { return m_pkTexture.get(); }
    const NiColorRGBA* GetColors() const { return m_pkColor.get(); }
    // The polygon's property state; properties are put into it by type.
    NiInheritedProperties* GetPropertyState() const { return m_spPropertyState.get(); }

    // ---- NiObject operations --------------------------------------------------------------------

    // Copies of the three arrays and of the property state.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiObject part: the vertex count, the positions, the texture-coordinate flag and
    // coordinates, the colour flag and colours (the flags are one byte from 4.1.0.0 on, four
    // before), then the property count and one link per property.
    void LoadBinary(NiObjectStream& kStream) override;
    // Each linked property goes into the state slot of its own type; a linked object of another
    // class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The object, then the twelve properties of its state.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The current layout with one-byte flags and twelve property links.
    void SaveBinary(NiObjectStream& kStream) override;
    // The NiObject parts, the same positions, texture coordinates and colours (present in both or
    // neither, and equal), and the same property objects in all twelve slots.
    bool IsEqual(const NiObject* pkOther) const override;
    // The NiObject lines, the header, "m_usVertices", "m_pkVertex", "m_pkTexture", "m_pkColor",
    // then the class name of each slot's property.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No vertices, a default property state (the loader's form).
    NiScreenPolygon();

private:
    NiRefPtr<NiInheritedProperties> m_spPropertyState;
    uint16_t m_usVertices = 0;
    std::unique_ptr<NiPoint3[]> m_pkVertex;
    std::unique_ptr<NiFloatPair[]> m_pkTexture;
    std::unique_ptr<NiColorRGBA[]> m_pkColor;
};
