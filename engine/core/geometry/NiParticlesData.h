#pragma once
// NiParticlesData: the arrays of a set of particles drawn as camera-facing sprites: the
// geometry-data arrays (one vertex per particle) plus per-particle radius, size, rotation,
// rotation angle and rotation axis, and the count of live particles, which are the first
// "m_usActive" entries of every array.
//
// The particle systems fill the arrays every frame and remove particles in constant time by
// moving the last live one into the freed slot. The arrays keep their allocated size
// "m_usVertices"; the data owns its particle arrays, and arrays handed to the setters must hold
// "m_usVertices" entries. The data is VOLATILE from construction. A loaded live count beyond the
// vertex count refuses the file. Main thread only, except reference counting.
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/math/NiQuaternion.h"

#include <cstdint>
#include <memory>

class NiParticlesData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD(NiParticlesData, NiGeometryData)

public:
    // The geometry-data part empty, no arrays, no live particles, consistency VOLATILE.
    NiParticlesData();
    // The five particle arrays go with the data, then the geometry-data part.
    ~NiParticlesData() override;

    // Loader of "NiParticlesData" and "NiAutoNormalParticlesData".
    static NiObject* CreateObject();
    // Loader of "NiRotatingParticlesData": the old-rotation layout.
    static NiObject* CreateRotatingObject();

    float* GetRadii() const { return m_pfRadii.get(); }
    float* GetSizes() const { return m_pfSizes.get(); }
    NiQuaternion* GetRotations() const { return m_pkRotations.get(); }
    float* GetRotationAngles() const { return m_pfRotationAngles.get(); }
    NiPoint3* GetRotationAxes() const { return m_pkRotationAxes.get(); }
    // Each frees the array held and takes the new one (null allowed).
    void SetRadii(std::unique_ptr<float[]> spRadii);
    void SetSizes(std::unique_ptr<float[]> spSizes);
    void SetRotations(std::unique_ptr<NiQuaternion[]> spRotations);
    void SetRotationAngles(std::unique_ptr<float[]> spAngles);
    void SetRotationAxes(std::unique_ptr<NiPoint3[]> spAxes);

    // Whether rotations are read with the layout of the rotating and mesh particle files.
    bool GetOldRotationLayout() const { return m_bOldRotationLayout; }

    // ---- Geometry-data operations ----------------------------------------------------------------

    // "m_usActive" = the smaller of the count and "m_usVertices".
    void SetActiveVertexCount(uint16_t usActive) override;
    // "m_usActive" (never more than "m_usVertices", which ReplaceArrays may have lowered).
    uint16_t GetActiveVertexCount() const override;
    // Particles have no normals to compute: nothing.
    void CalculateNormals() override;

    // Removes a live particle: the last live particle's position, colour, normal, radius, size,
    // rotation, rotation angle and axis (those that exist) move into the slot, and the live count
    // goes down by one; removing the last live particle only lowers the count. An index that is
    // not a live particle changes nothing. Answers the new live count.
    virtual uint16_t RemoveParticle(uint16_t usIndex);

    // ---- NiObject operations --------------------------------------------------------------------

    // After the geometry-data record: radii (one for all before 10.0.1.13), live count, sizes,
    // rotations, rotation angles and axes (from 10.3.0.5). Radius and size arrays are always
    // allocated (1.0 when absent). Files before 10.0.1.16 make the data VOLATILE.
    void LoadBinary(NiObjectStream& kStream) override;
    // The current layout; rotations are saved with their tiny elements snapped to 0 (in memory
    // as well).
    void SaveBinary(NiObjectStream& kStream) override;
    // The geometry-data part, the same live count and each particle array both absent or both
    // present and equal over every vertex.
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // Moves particle data the way RemoveParticle does. The caller guarantees usIndex < usLast and
    // that usLast is a slot (an assertion in the test build).
    void MoveLastParticle(uint16_t usIndex, uint16_t usLast);

    bool m_bOldRotationLayout = false;
    std::unique_ptr<float[]> m_pfRadii;
    uint16_t m_usActive = 0;
    std::unique_ptr<float[]> m_pfSizes;
    std::unique_ptr<NiQuaternion[]> m_pkRotations;
    std::unique_ptr<float[]> m_pfRotationAngles;
    std::unique_ptr<NiPoint3[]> m_pkRotationAxes;
};
