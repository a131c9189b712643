#pragma once
// NiParticlesData: the arrays of a set of particles drawn as camera-facing sprites: the
// geometry-data arrays (one vertex per particle) plus per-particle radius, size, rotation,
// rotation angle and rotation axis, and the count of live particles, which are the first
// "m_usActive" entries of every array.
//
// The particle systems fill the arrays every frame and remove particles in constant time by
// moving the last live one into the freed slot. The arrays keep their allocated size
// "m_usVertices"; arrays handed to the setters are owned from then on (new[]) and must hold
// "m_usVertices" entries. The data is VOLATILE from construction. A loaded live count beyond the
// vertex count refuses the file. Main thread only, except reference counting.
#include "engine/core/geometry/NiGeometryData.h"
#include "engine/core/math/NiQuaternion.h"

#include <cstdint>

class NiParticlesData : public NiGeometryData
{
    NI_DECLARE_TYPE_RECORD(NiParticlesData, NiGeometryData)

public:
    // The geometry-data part empty, no arrays, no live particles, consistency VOLATILE.
    NiParticlesData();
    // Frees the five particle arrays, then the geometry-data part.
    ~NiParticlesData() override;

    // Loader of "NiParticlesData" and "NiAutoNormalParticlesData".
    static NiObject* CreateObject();
    // Loader of "NiRotatingParticlesData": the old-rotation layout.
    static NiObject* CreateRotatingObject();

    float* GetRadii() const { return m_pfRadii; }
    float* GetSizes() const { return m_pfSizes; }
    NiQuaternion* GetRotations() const { return m_pkRotations; }
    float* GetRotationAngles() const { return m_pfRotationAngles; }
    NiPoint3* GetRotationAxes() const { return m_pkRotationAxes; }
    // Each frees the array held unless it is the same one, and takes ownership of the new one
    // (null allowed).
    void SetRadii(float* pfRadii);
    void SetSizes(float* pfSizes);
    void SetRotations(NiQuaternion* pkRotations);
    void SetRotationAngles(float* pfAngles);
    void SetRotationAxes(NiPoint3* pkAxes);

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
    // Moves particle data the way RemoveParticle does; the caller has checked the index.
    void MoveLastParticle(uint16_t usIndex, uint16_t usLast);

    bool m_bOldRotationLayout = false;
    float* m_pfRadii = nullptr;
    uint16_t m_usActive = 0;
    float* m_pfSizes = nullptr;
    NiQuaternion* m_pkRotations = nullptr;
    float* m_pfRotationAngles = nullptr;
    NiPoint3* m_pkRotationAxes = nullptr;
};
