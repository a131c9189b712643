// Scene-file reading and writing of the math value types: runs of 4-byte floats moved with the
// scene stream's typed array reads and writes (element size 4, so that byte order is swapped per
// float when the file needs it). A failed or short read leaves the value unchanged.
#include <cstring>

#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/math/NiTransform3D.h"

namespace
{
constexpr uint32_t kMathMaxFloats = 13;

// Reads uiCount floats (at most thirteen) into pfValues through the stream's typed reads; on a
// short read (which the stream reports as a malformed file) pfValues stays unchanged.
bool ReadMathFloats(NiObjectStream& kStream, float* pfValues, uint32_t uiCount)
{
    if (uiCount > kMathMaxFloats)
        return false;
    float afRead[kMathMaxFloats];
    if (!kStream.ReadArray(afRead, uiCount))
        return false;
    std::memcpy(pfValues, afRead, uiCount * sizeof(float));
    return true;
}

bool WriteMathFloats(NiObjectStream& kStream, const float* pfValues, uint32_t uiCount)
{
    return kStream.WriteArray(pfValues, uiCount);
}

// The shared three- and four-float records: x, y, z and w, x, y, z in file order.
bool ReadMathThreeFloats(NiObjectStream& kStream, float& f0, float& f1, float& f2)
{
    float af[3];
    if (!ReadMathFloats(kStream, af, 3))
        return false;
    f0 = af[0];
    f1 = af[1];
    f2 = af[2];
    return true;
}

bool WriteMathThreeFloats(NiObjectStream& kStream, float f0, float f1, float f2)
{
    const float af[3] = {f0, f1, f2};
    return WriteMathFloats(kStream, af, 3);
}

bool ReadMathFourFloats(NiObjectStream& kStream, float& f0, float& f1, float& f2, float& f3)
{
    float af[4];
    if (!ReadMathFloats(kStream, af, 4))
        return false;
    f0 = af[0];
    f1 = af[1];
    f2 = af[2];
    f3 = af[3];
    return true;
}

bool WriteMathFourFloats(NiObjectStream& kStream, float f0, float f1, float f2, float f3)
{
    const float af[4] = {f0, f1, f2, f3};
    return WriteMathFloats(kStream, af, 4);
}
}  // namespace

bool NiPoint3::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathThreeFloats(kStream, x, y, z);
}

bool NiPoint3::SaveBinary(NiObjectStream& kStream) const
{
    return WriteMathThreeFloats(kStream, x, y, z);
}

bool NiColorRGB::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathThreeFloats(kStream, r, g, b);
}

bool NiColorRGB::SaveBinary(NiObjectStream& kStream) const
{
    return WriteMathThreeFloats(kStream, r, g, b);
}

bool NiFloatPair::LoadBinary(NiObjectStream& kStream)
{
    float af[2];
    if (!ReadMathFloats(kStream, af, 2))
        return false;
    x = af[0];
    y = af[1];
    return true;
}

bool NiFloatPair::SaveBinary(NiObjectStream& kStream) const
{
    const float af[2] = {x, y};
    return WriteMathFloats(kStream, af, 2);
}

bool NiMatrix3x3::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathFloats(kStream, &m_afEntry[0][0], 9);
}

bool NiMatrix3x3::SaveBinary(NiObjectStream& kStream)
{
    ZeroTinyElements();
    return WriteMathFloats(kStream, &m_afEntry[0][0], 9);
}

bool NiTransform3D::LoadBinary(NiObjectStream& kStream)
{
    // The whole record at once, so that a short read changes nothing.
    float af[13];
    if (!ReadMathFloats(kStream, af, 13))
        return false;
    std::memcpy(&m_kRotate.m_afEntry[0][0], af, 9 * sizeof(float));
    m_kTranslate = NiPoint3(af[9], af[10], af[11]);
    m_fScale = af[12];
    return true;
}

bool NiTransform3D::SaveBinary(NiObjectStream& kStream)
{
    const bool bRotate = m_kRotate.SaveBinary(kStream);
    const bool bTranslate = m_kTranslate.SaveBinary(kStream);
    const bool bScale = WriteMathFloats(kStream, &m_fScale, 1);
    return bRotate && bTranslate && bScale;
}

bool NiSphereBound::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathFourFloats(kStream, m_kCenter.x, m_kCenter.y, m_kCenter.z, m_fRadius);
}

bool NiSphereBound::SaveBinary(NiObjectStream& kStream) const
{
    return WriteMathFourFloats(kStream, m_kCenter.x, m_kCenter.y, m_kCenter.z, m_fRadius);
}

bool NiQuaternion::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathFourFloats(kStream, w, x, y, z);
}

bool NiQuaternion::SaveBinary(NiObjectStream& kStream) const
{
    return WriteMathFourFloats(kStream, w, x, y, z);
}

bool NiQuaternion::SaveBinaryFlushed(NiObjectStream& kStream)
{
    ZeroTinyElements();
    return SaveBinary(kStream);
}

bool NiColorRGBA::LoadBinary(NiObjectStream& kStream)
{
    return ReadMathFourFloats(kStream, r, g, b, a);
}

bool NiColorRGBA::SaveBinary(NiObjectStream& kStream) const
{
    return WriteMathFourFloats(kStream, r, g, b, a);
}
