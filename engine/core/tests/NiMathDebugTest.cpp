// Viewer lines of the math value types.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/math/NiPlaneEquation.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/math/NiQuaternion.h"
#include "engine/core/math/NiSphereBound.h"

namespace
{
// The text of a viewer line.
std::string TakeViewerText(const std::unique_ptr<char[]>& spText)
{
    // The text is copied up to its terminator, so size() in the tests counts characters written,
    // not bytes allocated. The pointer keeps ownership; a temporary passed in frees its buffer at
    // the end of the caller's expression, after the copy is made.
    return std::string(spText.get());
}
}  // namespace

TEST(NiMathDebug, ViewerLineFormatsTable)
{
    NiMatrix3x3 kRotate;
    kRotate.MakeIdentity();
    // One off-diagonal entry makes the print order visible: row 0, column 2 must appear as the
    // third number of the first group, not the first number of the third.
    kRotate.m_afEntry[0][2] = -0.5f;
    NiSphereBound kBound;
    kBound.m_kCenter = NiPoint3(1, 2, 3);
    kBound.m_fRadius = 4.5f;
    NiPlaneEquation kPlane;
    kPlane.Set(NiPoint3(0, 0, 1), -2);

    struct Case
    {
        std::string strActual;
        const char* pcExpected;
    };
    // Vector, matrix, bound, plane and quaternion lines drop trailing zeros, while both colours
    // print three decimals. A null label prints as nothing, so that line starts with the space
    // before the equals sign.
    const Case akCases[] = {
        {TakeViewerText(NiPoint3(1, 2.5f, -3).GetViewerString("m_kPos")), "m_kPos = (1,2.5,-3)"},
        {TakeViewerText(kRotate.GetViewerString("m_kRotate")), "m_kRotate = ((1,0,-0.5),(0,1,0),(0,0,1))"},
        {TakeViewerText(kBound.GetViewerString("m_kBound")), "m_kBound = (1, 2, 3) , 4.5"},
        {TakeViewerText(kPlane.GetViewerString("m_kPlane")), "m_kPlane = (0,0,1), -2"},
        {TakeViewerText(NiQuaternion(1, 0, -0.25f, 2).GetViewerString("m_kRot")), "m_kRot: (w=1,x=0,y=-0.25,z=2)"},
        {TakeViewerText(NiColorRGB(0.5f, 1, 0).GetViewerString("m_amb")), "m_amb = (0.500,1.000,0.000)"},
        {TakeViewerText(NiColorRGBA(0.5f, 1, 0, 0.25f).GetViewerString("m_kColor")),
         "m_kColor = (0.500,1.000,0.000,0.250)"},
        {TakeViewerText(NiPoint3(0, 0, 0).GetViewerString(nullptr)), " = (0,0,0)"},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(kCase.strActual, kCase.pcExpected);
}

TEST(NiMathDebug, LongValuesAreCutToTheBuffer)
{
    // "%5.3f" of 1e30 needs 35 characters: the text is cut at strlen(label) + 28 - 1.
    const std::string strRgb = TakeViewerText(NiColorRGB(1e30f, 1e30f, 1e30f).GetViewerString("c"));
    // That is 28 characters: "c = (" takes 5, which leaves 23 of the first number and none of the
    // other two.
    EXPECT_EQ(strRgb.size(), 1u + 28u - 1u);
    // Finding the prefix at position 0 is a starts-with test; the digits are those of the float
    // nearest to 1e30.
    EXPECT_EQ(strRgb.rfind("c = (1000000015", 0), 0u);
    const std::string strRgba = TakeViewerText(NiColorRGBA(1e30f, 0, 0, 0).GetViewerString("col"));
    EXPECT_EQ(strRgba.size(), 3u + 36u - 1u);

    // The widest %g values still fit the vector and matrix buffers.
    const float fWide = -1.23456789e-37f;
    // Each value prints as 12 characters: sign, 1.23457 and a four-character exponent.
    const std::string strPoint = TakeViewerText(NiPoint3(fWide, fWide, fWide).GetViewerString("p"));
    EXPECT_EQ(strPoint, "p = (-1.23457e-37,-1.23457e-37,-1.23457e-37)");
    NiMatrix3x3 kWide;
    for (auto& afRow : kWide.m_afEntry)
        for (float& fValue : afRow)
            fValue = fWide;
    const std::string strMatrix = TakeViewerText(kWide.GetViewerString("m"));
    EXPECT_EQ(strMatrix.back(), ')');
    // The two eights are the brackets, one outer pair and three row pairs, and the commas, two in
    // each of the three rows and two between rows.
    EXPECT_EQ(strMatrix.size(), std::strlen("m = ") + 9 * 12 + 8 + 8);  // fills the 128 bytes exactly
}
