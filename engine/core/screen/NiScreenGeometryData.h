#pragma once
// NiScreenGeometryData: triangle-list data that also carries a list of two-dimensional elements
// (ScreenGeometryElement records from the engine-wide pool). Only scene files make it.
//
// The element array may have holes: its size is the highest used index + 1, its count the
// non-null entries ("Num Elements"). A destroyed data object gives its elements back to the pool.
// Cloning shares the data (NewCopy answers the object itself).
//
// Scene files are outside input: element, vertex and index counts are checked against the file
// and the loaded arrays; loading elements needs the pool (engine start-up), else the file is
// refused. Main thread, except that the pool itself is locked.
#include "engine/core/containers/NiPtrArray.h"
#include "engine/core/geometry/NiTriShapeData.h"

#include <cstdint>

struct ScreenGeometryElement;

class NiScreenGeometryData : public NiTriShapeData
{
    NI_DECLARE_TYPE_RECORD(NiScreenGeometryData, NiTriShapeData)

public:
    // Element array: initial capacity and grow step.
    static constexpr uint32_t kElementArrayStep = 4;

    // Not pixel accurate, no elements (the loader's form).
    NiScreenGeometryData();
    // Gives every element back to the pool (its arrays freed first).
    ~NiScreenGeometryData() override;

    static NiObject* CreateObject();

    bool GetPixelAccurate() const { return m_bPixelAccurate; }
    // Used size of the element array (highest used index + 1).
    uint32_t GetElementArraySize() const { return m_kElements.GetSize(); }
    // Non-null elements ("Num Elements").
    uint32_t GetElementCount() const { return m_kElements.GetEffectiveSize(); }
    // The element at an index, or null (a hole or beyond the array).
    const ScreenGeometryElement* GetElement(uint32_t uiIndex) const { return m_kElements.GetAt(uiIndex); }

    // ---- NiObject operations --------------------------------------------------------------------

    // Files after 10.0.1.14 carry the whole triangle-list part, older ones only the geometry
    // part; then the pixel-accurate byte; files before 10.0.1.15 then store the vertex count
    // again, the triangle count, the list length and the list; then the element count and each
    // element (vertex count, 0 for a hole; positions, colours and texture sets, each announced).
    void LoadBinary(NiObjectStream& kStream) override;
    // The triangle-list part, the pixel-accurate byte, the array size and each element (a hole as
    // vertex count 0).
    void SaveBinary(NiObjectStream& kStream) override;
    // The geometry parts, the pixel-accurate byte, count and size, and each element pair both
    // missing or both present and equal (positions, colours and coordinates each present in both
    // or neither).
    bool IsEqual(const NiObject* pkOther) const override;
    // The triangle-list lines, the header, "m_bPixelAccurate" and "Num Elements".
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // The triangle list of files before 10.0.1.15, checked against the vertex count.
    void LoadOldTriangleList(NiObjectStream& kStream);
    // One element of the file into slot uiIndex; false when the file is refused.
    bool LoadElement(NiObjectStream& kStream, uint32_t uiIndex);
    void GiveBackElements();

    bool m_bPixelAccurate = false;
    NiPtrArray<ScreenGeometryElement> m_kElements{kElementArrayStep, kElementArrayStep};
};
