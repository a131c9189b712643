#include "engine/core/math/NiTransform3D.h"

NiTransform3D::NiTransform3D()
{
    m_kRotate.MakeIdentity();
    m_kTranslate = NiPoint3::ZERO;
}

NiTransform3D NiTransform3D::Compose(const NiTransform3D& kInner) const
{
    NiTransform3D kResult;
    kResult.m_kRotate = m_kRotate.TimesMatrix(kInner.m_kRotate);
    kResult.m_fScale = m_fScale * kInner.m_fScale;
    kResult.m_kTranslate = m_kRotate.TimesPoint(kInner.m_kTranslate.Scale(m_fScale)).Add(m_kTranslate);
    return kResult;
}

NiTransform3D NiTransform3D::Invert() const
{
    NiTransform3D kResult;
    kResult.m_kRotate = m_kRotate.Transpose();
    kResult.m_fScale = 1.0f / m_fScale;
    const NiPoint3 kNegated(-m_kTranslate.x, -m_kTranslate.y, -m_kTranslate.z);
    kResult.m_kTranslate = kResult.m_kRotate.TimesPoint(kNegated).Scale(kResult.m_fScale);
    return kResult;
}

bool NiTransform3D::Differs(const NiTransform3D& kOther) const
{
    return !m_kRotate.Equals(kOther.m_kRotate) || m_kTranslate.NotEquals(kOther.m_kTranslate) ||
           m_fScale != kOther.m_fScale;
}

NiPoint3 NiTransform3D::TransformPoint(const NiPoint3& kPoint) const
{
    return m_kRotate.TimesPoint(kPoint).Scale(m_fScale).Add(m_kTranslate);
}
