#pragma once
// NiQuatTransform: translation, rotation quaternion and uniform scale, each part marked invalid
// on its own by the invalid float (translation x, rotation x, the scale). The value of every
// transform interpolator and transform blend. A plain value.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"

class DebugLineArray;
class NiObjectStream;

// The invalid float and time: the most negative finite float.
inline constexpr float kInvalidFloat = -3.402823466e38f;
inline constexpr NiPoint3 kInvalidPoint3{kInvalidFloat, kInvalidFloat, kInvalidFloat};

class NiQuatTransform
{
public:
    NiPoint3 m_kTranslate = kInvalidPoint3;
    NiQuaternion m_kRotate = InvalidQuaternion;
    float m_fScale = kInvalidFloat;

    NiQuatTransform() = default;
    NiQuatTransform(const NiPoint3& kTranslate, const NiQuaternion& kRotate, float fScale)
        : m_kTranslate(kTranslate), m_kRotate(kRotate), m_fScale(fScale)
    {
    }

    bool IsTranslateValid() const { return m_kTranslate.x != kInvalidFloat; }
    bool IsRotateValid() const { return m_kRotate.x != kInvalidFloat; }
    bool IsScaleValid() const { return m_fScale != kInvalidFloat; }
    void MakeInvalid() { *this = NiQuatTransform(); }
    // All three parts invalid.
    bool IsInvalid() const { return !IsTranslateValid() && !IsRotateValid() && !IsScaleValid(); }
    // Exact comparison: translation, all four rotation components and scale.
    bool Equals(const NiQuatTransform& kOther) const;

    // Composition a then b (see the file of the implementation for invalid parts).
    static NiQuatTransform Compose(const NiQuatTransform& kA, const NiQuatTransform& kB);
    static NiQuatTransform ComposeAdditive(const NiQuatTransform& kA, const NiQuatTransform& kB);
    static NiQuatTransform Inverse(const NiQuatTransform& kA);
    static NiQuatTransform InverseParts(const NiQuatTransform& kA);

    // 3 floats translation, 4 rotation (w, x, y, z), scale; files of 10.1.0.109 and older follow
    // with three validity bytes (0 marks that part invalid). Writes the 32 bytes only, the
    // rotation flushed of near-zero components.
    void LoadBinary(NiObjectStream& kStream);
    void SaveBinary(NiObjectStream& kStream);
    // "NiQuatTransform", then "m_kTranslate", "m_kRotate" and "m_fScale".
    void GetDebugLines(DebugLineArray& kLines) const;
};
