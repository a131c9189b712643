/*
 * Inverts and compares transforms made of a rotation, a translation and one uniform scale.
 */
#include "engine/core/math/NiTransform3D.h"

NiTransform3D NiTransform3D::Invert() const
{
    NiTransform3D kResult;
    // The transpose inverts only a pure rotation, so scale must stay in m_fScale and out of the
    // matrix.
    kResult.m_kRotate = m_kRotate.Transpose();
    kResult.m_fScale = 1.0f / m_fScale;
    const NiPoint3 kNegated(-m_kTranslate.x, -m_kTranslate.y, -m_kTranslate.z);
    // With no rotation, scale 2 and translation (4, 0, 0), the result has scale 0.5 and
    // translation (-2, 0, 0).
    kResult.m_kTranslate = kResult.m_kRotate.TimesPoint(kNegated).Scale(kResult.m_fScale);
    return kResult;
}

bool NiTransform3D::Differs(const NiTransform3D& kOther) const
{
    return !m_kRotate.Equals(kOther.m_kRotate) || m_kTranslate.NotEquals(kOther.m_kTranslate) ||
           m_fScale != kOther.m_fScale;
}

