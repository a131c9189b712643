// Viewer lines of the math value types: one heap text per value, of exactly the size
// each format is given, filled with FormatBounded so that a long value is cut, never overrun.
#include <cstdarg>
#include <cstring>
#include <memory>

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/math/NiSphereBound.h"

namespace
{
// pcFormat takes the label first; a null label prints as an empty text.
__attribute__((format(printf, 3, 4))) std::unique_ptr<char[]> MathViewerText(const char* pcLabel, size_t uiExtraBytes,
                                                          const char* pcFormat, ...)
{
    const char* pcShownLabel = pcLabel ? pcLabel : "";
    // The extra bytes must cover the format's fixed characters, the printed numbers and the
    // terminator; only the label's length is measured here.
    const size_t uiSize = std::strlen(pcShownLabel) + uiExtraBytes;
    std::unique_ptr<char[]> spText(new char[uiSize]);
    va_list args;
    va_start(args, pcFormat);
    FormatBoundedV(spText.get(), uiSize, pcFormat, args);
    va_end(args);
    return spText;
}

// The label also travels as a variadic argument for %s, where a null pointer is undefined
// behaviour, so callers pass it through here as well as handing over the raw pointer for
// measuring.
const char* MathViewerLabel(const char* pcLabel)
{
    return pcLabel ? pcLabel : "";
}
}  // namespace

// The caller owns the returned text, as with the other viewer strings here.
std::unique_ptr<char[]> NiPoint3::GetViewerString(const char* pcLabel) const
{
    return MathViewerText(pcLabel, 64, "%s = (%g,%g,%g)", MathViewerLabel(pcLabel), x, y, z);
}

std::unique_ptr<char[]> NiMatrix3x3::GetViewerString(const char* pcLabel) const
{
    const float (&m)[3][3] = m_afEntry;
    // A float printed with %g takes at most 12 characters, as in -1.17549e-38. Nine of those plus
    // 19 fixed characters and the terminator make exactly 128, so changing the format means
    // recounting this size.
    return MathViewerText(pcLabel, 128, "%s = ((%g,%g,%g),(%g,%g,%g),(%g,%g,%g))", MathViewerLabel(pcLabel),
                          m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
}

std::unique_ptr<char[]> NiSphereBound::GetViewerString(const char* pcLabel) const
{
    return MathViewerText(pcLabel, 65, "%s = (%g, %g, %g) , %g", MathViewerLabel(pcLabel), m_kCenter.x,
                          m_kCenter.y, m_kCenter.z, m_fRadius);
}

std::unique_ptr<char[]> NiPlaneEquation::GetViewerString(const char* pcLabel) const
{
    return MathViewerText(pcLabel, 56, "%s = (%g,%g,%g), %g", MathViewerLabel(pcLabel), m_kNormal.x,
                          m_kNormal.y, m_kNormal.z, m_fConstant);
}

std::unique_ptr<char[]> NiQuaternion::GetViewerString(const char* pcLabel) const
{
    // The scalar part w is printed first, matching the order in which the quaternion is saved.
    return MathViewerText(pcLabel, 128, "%s: (w=%g,x=%g,y=%g,z=%g)", MathViewerLabel(pcLabel), w, x, y, z);
}

std::unique_ptr<char[]> NiColorRGB::GetViewerString(const char* pcLabel) const
{
    // Sized for components that print in five characters, such as 1.000: that needs 22 characters
    // and a terminator, leaving five bytes spare. Much larger values get cut.
    return MathViewerText(pcLabel, 28, "%s = (%5.3f,%5.3f,%5.3f)", MathViewerLabel(pcLabel), r, g, b);
}

std::unique_ptr<char[]> NiColorRGBA::GetViewerString(const char* pcLabel) const
{
    // Four five-character components need 28 characters and a terminator, so 36 leaves seven bytes
    // spare.
    return MathViewerText(pcLabel, 36, "%s = (%5.3f,%5.3f,%5.3f,%5.3f)", MathViewerLabel(pcLabel), r, g, b, a);
}
