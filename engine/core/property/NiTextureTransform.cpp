/*
 * Keeps the defining fields of a texture-coordinate transform and derives a 3 x 3 matrix from them
 * on demand. The Store methods, assignment and LoadBinary change the fields and mark the matrix
 * dirty, and GetMatrix rebuilds it through UpdateMatrix only while that mark is set. Copies,
 * comparison and the scene file deal with the defining fields alone, so the matrix never travels
 * with them.
 */
#include "engine/core/property/NiTextureTransform.h"

#include "engine/core/stream/NiObjectStream.h"

#include <cmath>

NiTextureTransform::NiTextureTransform() = default;

NiTextureTransform::NiTextureTransform(const NiFloatPair& kTranslate, float fRotate, const NiFloatPair& kScale,
                                       const NiFloatPair& kCenter, uint32_t eMethod)
    : m_kTranslate(kTranslate), m_fRotate(fRotate), m_kScale(kScale), m_kCenter(kCenter), m_eMethod(eMethod)
{
}

// Delegates to the field constructor, so the matrix is not copied and the dirty mark starts at its
// default of true; the copy builds its own matrix at the first GetMatrix.
NiTextureTransform::NiTextureTransform(const NiTextureTransform& kOther)
    : NiTextureTransform(kOther.m_kTranslate, kOther.m_fRotate, kOther.m_kScale, kOther.m_kCenter, kOther.m_eMethod)
{
}

NiTextureTransform& NiTextureTransform::operator=(const NiTextureTransform& kOther)
{
    // Self-assignment changes nothing, so a matrix that is already built stays valid.
    if (this != &kOther)
    {
        m_kTranslate = kOther.m_kTranslate;
        m_fRotate = kOther.m_fRotate;
        m_kScale = kOther.m_kScale;
        m_kCenter = kOther.m_kCenter;
        m_eMethod = kOther.m_eMethod;
        m_bMatrixDirty = true;
    }
    return *this;
}

void NiTextureTransform::StoreTranslation(float fU, float fV)
{
    const NiFloatPair kNew(fU, fV);
    if (PointPairDiffers(m_kTranslate, kNew))
    {
        m_kTranslate = kNew;
        m_bMatrixDirty = true;
    }
}

void NiTextureTransform::StoreRotation(float fAngle)
{
    // Exact comparison: storing the angle already held costs no rebuild, while a NaN always
    // compares as different and marks the matrix dirty.
    if (m_fRotate != fAngle)
    {
        m_fRotate = fAngle;
        m_bMatrixDirty = true;
    }
}

void NiTextureTransform::StoreScale(float fU, float fV)
{
    const NiFloatPair kNew(fU, fV);
    if (PointPairDiffers(m_kScale, kNew))
    {
        m_kScale = kNew;
        m_bMatrixDirty = true;
    }
}

void NiTextureTransform::StoreCenter(float fU, float fV)
{
    const NiFloatPair kNew(fU, fV);
    if (PointPairDiffers(m_kCenter, kNew))
    {
        m_kCenter = kNew;
        m_bMatrixDirty = true;
    }
}

void NiTextureTransform::StoreMethod(uint32_t eMethod)
{
    if (m_eMethod != eMethod)
    {
        m_eMethod = eMethod;
        m_bMatrixDirty = true;
    }
}

const NiMatrix3x3& NiTextureTransform::GetMatrix()
{
    if (m_bMatrixDirty)
        UpdateMatrix();
    return m_kMatrix;
}

void NiTextureTransform::UpdateMatrix()
{
    const float c = std::cos(m_fRotate);
    const float s = std::sin(m_fRotate);
    const float tx = m_kTranslate.x;
    const float ty = m_kTranslate.y;
    const float kx = m_kScale.x;
    const float ky = m_kScale.y;
    const float ox = m_kCenter.x;
    const float oy = m_kCenter.y;
    float(&m)[3][3] = m_kMatrix.m_afEntry;

    // For column vectors this is scale, then shift by translation minus centre, then rotate, then
    // shift back by the centre. With the default fields m[0][2] is 0.5 + (0 - 0.5) = 0, which
    // gives the identity.
    if (m_eMethod == METHOD_CENTERED)
    {
        m[0][0] = c * kx;
        m[0][1] = -s * ky;
        m[0][2] = ox + (c * (tx - ox) - s * (ty - oy));
        m[1][0] = s * kx;
        m[1][1] = c * ky;
        m[1][2] = oy + (s * (tx - ox) + c * (ty - oy));
    }
    else if (m_eMethod == METHOD_CENTERED_MIRRORED)
    {
        // Here the u translation is negated, the rotation runs the opposite way and the scale
        // comes after it, so the scale also acts on the shift. With rotation 0, tx 0.25, kx 2 and
        // ox 0.5, h is -0.75 and m[0][2] is 0.5 + 2 * -0.75 = -1; method 0 gives 0.25 for the same
        // fields.
        const float h = -tx - ox;
        m[0][0] = c * kx;
        m[0][1] = s * kx;
        m[0][2] = ox + kx * (c * h + s * (ty - oy));
        m[1][0] = -s * ky;
        m[1][1] = c * ky;
        m[1][2] = oy + ky * (c * (ty - oy) - s * h);
    }
    else
    {
        // The mark is cleared here too, or GetMatrix would come back on every call; storing
        // another method sets it again.
        m_bMatrixDirty = false;
        return;
    }
    m[2][0] = 0.0f;
    m[2][1] = 0.0f;
    m[2][2] = 1.0f;
    m_bMatrixDirty = false;
}

bool NiTextureTransform::operator==(const NiTextureTransform& kOther) const
{
    return m_fRotate == kOther.m_fRotate && !PointPairDiffers(m_kTranslate, kOther.m_kTranslate) &&
           !PointPairDiffers(m_kScale, kOther.m_kScale) && m_eMethod == kOther.m_eMethod &&
           !PointPairDiffers(m_kCenter, kOther.m_kCenter);
}

void NiTextureTransform::LoadBinary(NiObjectStream& kStream)
{
    // The file order differs from the constructor's: scale comes before rotation, and method
    // before centre. SaveBinary must keep the same order.
    m_kTranslate.LoadBinary(kStream);
    m_kScale.LoadBinary(kStream);
    kStream.ReadFloat(m_fRotate);
    kStream.ReadUInt32(m_eMethod);
    m_kCenter.LoadBinary(kStream);
    m_bMatrixDirty = true;
}

void NiTextureTransform::SaveBinary(NiObjectStream& kStream) const
{
    m_kTranslate.SaveBinary(kStream);
    m_kScale.SaveBinary(kStream);
    kStream.WriteFloat(m_fRotate);
    kStream.WriteUInt32(m_eMethod);
    m_kCenter.SaveBinary(kStream);
}
