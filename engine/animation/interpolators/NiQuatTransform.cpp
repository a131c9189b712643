/*
 * Combines, inverts, streams and prints poses whose translation, rotation and scale can each be
 * missing. A result starts with all parts invalid, and a part is filled in only when each operand
 * holds that part, so a gap spreads part by part instead of spoiling the whole pose. Compose turns
 * the second translation by the first rotation, while ComposeAdditive just adds the translations;
 * Inverse and InverseParts differ in the same way.
 */
#include "engine/animation/interpolators/NiQuatTransform.h"

#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

namespace
{
// R(q) v for a unit quaternion.
NiPoint3 Rotate(const NiQuaternion& q, const NiPoint3& v)
{
    // The vector travels as a quaternion with w = 0, and x, y, z of the product are the turned
    // vector. A q that is not of unit length would also scale the vector by its squared length.
    const NiQuaternion kV(0.0f, v.x, v.y, v.z);
    const NiQuaternion kR = q.Multiply(kV).Multiply(q.Conjugate());
    return NiPoint3(kR.x, kR.y, kR.z);
}
} // namespace

bool NiQuatTransform::Equals(const NiQuatTransform& kOther) const
{
    return m_kTranslate.Equals(kOther.m_kTranslate) && !Float4Differs(m_kRotate, kOther.m_kRotate) &&
           m_fScale == kOther.m_fScale;
}

NiQuatTransform NiQuatTransform::Compose(const NiQuatTransform& kA, const NiQuatTransform& kB)
{
    NiQuatTransform kResult;
    const bool bScales = kA.IsScaleValid() && kB.IsScaleValid();
    const bool bRotations = kA.IsRotateValid() && kB.IsRotateValid();
    if (bScales)
        kResult.m_fScale = kA.m_fScale * kB.m_fScale;
    if (bRotations)
    {
        kResult.m_kRotate = kA.m_kRotate.Multiply(kB.m_kRotate);
        // Rounding in repeated products lets the length drift away from 1, and Rotate needs a unit
        // quaternion.
        kResult.m_kRotate.Normalize();
    }
    if (kA.IsTranslateValid() && kB.IsTranslateValid())
    {
        const NiPoint3 kRotated = kA.IsRotateValid() && kB.IsRotateValid() ? Rotate(kA.m_kRotate, kB.m_kTranslate)
                                                                           : kB.m_kTranslate;
        const float fScale = bScales ? kA.m_fScale * kB.m_fScale : 1.0f;
        kResult.m_kTranslate = kA.m_kTranslate.Add(kRotated.Scale(fScale));
    }
    return kResult;
}

NiQuatTransform NiQuatTransform::ComposeAdditive(const NiQuatTransform& kA, const NiQuatTransform& kB)
{
    NiQuatTransform kResult;
    if (kA.IsScaleValid() && kB.IsScaleValid())
        kResult.m_fScale = kA.m_fScale * kB.m_fScale;
    if (kA.IsRotateValid() && kB.IsRotateValid())
    {
        kResult.m_kRotate = kA.m_kRotate.Multiply(kB.m_kRotate);
        kResult.m_kRotate.Normalize();
    }
    if (kA.IsTranslateValid() && kB.IsTranslateValid())
        kResult.m_kTranslate = kA.m_kTranslate.Add(kB.m_kTranslate);
    return kResult;
}

NiQuatTransform NiQuatTransform::Inverse(const NiQuatTransform& kA)
{
    NiQuatTransform kResult;
    if (kA.IsScaleValid())
        kResult.m_fScale = 1.0f / kA.m_fScale;
    // For a unit quaternion the conjugate is the inverse rotation.
    if (kA.IsRotateValid())
        kResult.m_kRotate = kA.m_kRotate.Conjugate();
    // The translation becomes -t turned back and divided by the scale: without a turn, scale 2 and
    // t = (4, 0, 0) give (-2, 0, 0). A missing rotation or scale counts as no turn or 1 here.
    if (kA.IsTranslateValid())
    {
        const float fInvScale = kA.IsScaleValid() ? 1.0f / kA.m_fScale : 1.0f;
        const NiPoint3 kNegated = kA.m_kTranslate.Scale(-1.0f);
        const NiPoint3 kRotated = kA.IsRotateValid() ? Rotate(kA.m_kRotate.Conjugate(), kNegated) : kNegated;
        kResult.m_kTranslate = kRotated.Scale(fInvScale);
    }
    return kResult;
}

// Inverts each part on its own, so t = (4, 0, 0) gives (-4, 0, 0) whatever the rotation and scale.
// ComposeAdditive of a transform and this result cancels the translations.
NiQuatTransform NiQuatTransform::InverseParts(const NiQuatTransform& kA)
{
    NiQuatTransform kResult;
    if (kA.IsScaleValid())
        kResult.m_fScale = 1.0f / kA.m_fScale;
    if (kA.IsRotateValid())
        kResult.m_kRotate = kA.m_kRotate.Conjugate();
    if (kA.IsTranslateValid())
        kResult.m_kTranslate = kA.m_kTranslate.Scale(-1.0f);
    return kResult;
}

void NiQuatTransform::LoadBinary(NiObjectStream& kStream)
{
    m_kTranslate.LoadBinary(kStream);
    m_kRotate.LoadBinary(kStream);
    kStream.ReadFloat(m_fScale);
    // Later files need no flags, since an invalid part is stored as the invalid float itself.
    if (kStream.GetFileVersion() <= NiObjectStream::PackVersion(10, 1, 0, 109))
    {
        uint8_t aucValid[3] = {1, 1, 1};
        for (uint8_t& ucValid : aucValid)
            kStream.ReadUInt8(ucValid);
        if (aucValid[0] == 0)
            m_kTranslate = kInvalidPoint3;
        if (aucValid[1] == 0)
            m_kRotate = InvalidQuaternion;
        if (aucValid[2] == 0)
            m_fScale = kInvalidFloat;
    }
}

void NiQuatTransform::SaveBinary(NiObjectStream& kStream)
{
    m_kTranslate.SaveBinary(kStream);
    m_kRotate.SaveBinaryFlushed(kStream);
    kStream.WriteFloat(m_fScale);
}

void NiQuatTransform::GetDebugLines(DebugLineArray& kLines) const
{
    kLines.Add(ViewerStringHeader("NiQuatTransform"));
    kLines.Add(m_kTranslate.GetViewerString("m_kTranslate"));
    kLines.Add(m_kRotate.GetViewerString("m_kRotate"));
    kLines.Add(ViewerStringFloat("m_fScale", m_fScale));
}
