#pragma once
// NiTextureTransform: the transform applied to a texture map's texture coordinates.
//
// Defined by a translation, a rotation (radians), a scale, a centre and a method (0 or 1) that
// says in which order they combine. The 3 x 3 matrix is derived: it is rebuilt from those
// fields when it is asked for while marked dirty, and every change of a defining field marks it
// dirty. A plain value owned by its texturing map.
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiMatrix3x3.h"

#include <cstdint>

class NiObjectStream;

class NiTextureTransform
{
public:
    // The two orders in which translation, rotation and scale combine about the centre (see
    // UpdateMatrix); other values leave the matrix as it was.
    enum TransformMethod : uint32_t
    {
        METHOD_CENTERED = 0,
        METHOD_CENTERED_MIRRORED = 1
    };

    // Scene-file size of a transform: translation, scale, rotation, method, centre.
    static constexpr uint32_t kStreamSize = 32;

    // Translation (0, 0), rotation 0, scale (1, 1), centre (0.5, 0.5), method 0, matrix dirty.
    NiTextureTransform();
    // The given defining fields; matrix dirty.
    NiTextureTransform(const NiFloatPair& kTranslate, float fRotate, const NiFloatPair& kScale,
                       const NiFloatPair& kCenter, uint32_t eMethod);
    // The defining fields of the source; matrix dirty.
    NiTextureTransform(const NiTextureTransform& kOther);
    NiTextureTransform& operator=(const NiTextureTransform& kOther);

    const NiFloatPair& GetTranslate() const { return m_kTranslate; }
    float GetRotate() const { return m_fRotate; }
    const NiFloatPair& GetScale() const { return m_kScale; }
    const NiFloatPair& GetCenter() const { return m_kCenter; }
    uint32_t GetMethod() const { return m_eMethod; }

    // Each stores its value and marks the matrix dirty when a stored value changes (a mark
    // already set stays set).
    void StoreTranslation(float fU, float fV);
    void StoreRotation(float fAngle);
    void StoreScale(float fU, float fV);
    void StoreCenter(float fU, float fV);
    void StoreMethod(uint32_t eMethod);

    bool IsMatrixDirty() const { return m_bMatrixDirty; }
    void MarkMatrixDirty() { m_bMatrixDirty = true; }
    // The matrix, rebuilt first when it is dirty (the mark is then cleared).
    const NiMatrix3x3& GetMatrix();
    // Rebuilds the matrix from the defining fields by the method and clears the dirty mark; a
    // method other than 0 and 1 leaves the matrix as it was.
    void UpdateMatrix();

    // Equal rotation, translation, scale, method and centre (the matrix is not compared).
    bool operator==(const NiTextureTransform& kOther) const;
    bool operator!=(const NiTextureTransform& kOther) const { return !(*this == kOther); }

    // Scene-file layout (32 bytes): translation (2 floats), scale (2 floats), rotation (float),
    // method (uint32), centre (2 floats). Loading marks the matrix dirty.
    void LoadBinary(NiObjectStream& kStream);
    void SaveBinary(NiObjectStream& kStream) const;

private:
    NiFloatPair m_kTranslate{0.0f, 0.0f};
    float m_fRotate = 0.0f;
    NiFloatPair m_kScale{1.0f, 1.0f};
    NiFloatPair m_kCenter{0.5f, 0.5f};
    bool m_bMatrixDirty = true;
    NiMatrix3x3 m_kMatrix;
    uint32_t m_eMethod = METHOD_CENTERED;
};
