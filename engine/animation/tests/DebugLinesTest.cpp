// The viewer lines of the blend, B-spline, accumulation, bone-level and extra-data classes: each
// class's labels, in the order the viewer lists them.
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/controllers/NiColorExtraDataController.h"
#include "engine/animation/interpolators/NiBSplineInterpolators.h"
#include "engine/animation/interpolators/NiBlendAccumTransformInterpolator.h"
#include "engine/animation/interpolators/NiBlendInterpolators.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiColorInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/keys/NiBSplineBasisData.h"
#include "engine/animation/keys/NiBSplineData.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/system/DebugLineArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Whether the object's lines hold, in this order (other lines may lie between), lines that begin
// with each of the expected texts.
void ExpectLinesInOrder(const NiObject& kObject, const std::vector<std::string>& kExpected)
{
    // Labels are matched greedily in one forward pass: each printed line can satisfy at most one
    // expected text, and a text is only looked for after the one before it has been found.
    DebugLineArray kLines;
    kObject.GetDebugLines(kLines);
    // Serves as both the index of the text awaited next and the count found so far. It never moves
    // back, so a label printed too early is passed over and the final count falls short.
    size_t uiNext = 0;
    std::string kAll;
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
    {
        const char* pcLine = kLines.GetAt(i);
        // A null entry must be skipped before the std::string and strncmp below, which both need a
        // real string.
        if (pcLine == nullptr)
            continue;
        kAll += std::string(pcLine) + "\n";
        // The bounds test comes first because uiNext equals the size once all texts are found.
        // Comparing only the expected text's length makes this a prefix match, so "m_fFloatValue =
        // " accepts whatever value follows.
        if (uiNext < kExpected.size() && std::strncmp(pcLine, kExpected[uiNext].c_str(), kExpected[uiNext].size()) == 0)
            ++uiNext;
    }
    // On failure uiNext is the index of the first text not found, so the message names it and then
    // prints the non-null lines collected in kAll.
    EXPECT_EQ(uiNext, kExpected.size()) << "missing from here: " << (uiNext < kExpected.size() ? kExpected[uiNext] : "")
                                        << "\nlines:\n"
                                        << kAll;
}

// kScope is declared first and therefore destroyed last, after the smart pointers below have let
// go of their objects.
TEST(AnimationDebugLinesTest, EachClassListsItsLabelsInOrder)
{
    AnimationLoaderScope kScope;

    NiRefPtr<NiBlendFloatInterpolator> spBlend = new NiBlendFloatInterpolator(false, 0.25f, 2);
    // One item in an array of two gives an interpolator count of 1 while the array size stays 2;
    // the single index then names slot 0.
    spBlend->AddItem(new NiFloatInterpolator(4.0f), 1.0f, 0, 1.0f);
    ExpectLinesInOrder(*spBlend, {"m_ucArraySize = 2", "ms_ucArrayGrowBy = 2", "ManagerControlled = false",
                                  "m_fWeightThreshold = 0.25", "m_bOnlyUseHighestWeight = false", "m_ucInterpCount = 1",
                                  "m_ucSingleIdx = 0", "--- NiBlendFloatInterpolator ---", "m_fFloatValue = "});

    // No item is added, so the transform is checked by its labels alone and not by numbers.
    NiRefPtr<NiBlendAccumTransformInterpolator> spAccum = new NiBlendAccumTransformInterpolator(true, 0.0f, 1);
    ExpectLinesInOrder(*spAccum, {"ManagerControlled = true", "--- NiBlendAccumTransformInterpolator ---",
                                  "--- NiQuatTransform ---", "m_kTranslate", "m_kRotate: (w=", "m_fScale = "});

    NiRefPtr<NiBSplineData> spData = new NiBSplineData;
    // Sixteen floats make four control points of four components, matching the count of 4 given to
    // the basis data below.
    const float afPoints[] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    spData->SetControlPoints(afPoints, 16);
    // Only the middle handle, the rotation's, points into the data, at offset 0. The other two are
    // invalid and are expected to print as 65535.
    NiRefPtr<NiBSplineTransformInterpolator> spSpline = new NiBSplineTransformInterpolator(
        spData.get(), NiBSplineData::kInvalidHandle, 0, NiBSplineData::kInvalidHandle, new NiBSplineBasisData(4));
    spSpline->SetTimeRange(0.0f, 2.0f);
    ExpectLinesInOrder(*spSpline, {"m_fStartTime = 0", "m_fEndTime = 2", "m_uiControlPointCount = 16",
                                   "m_uiCompactControlPointCount = 0", "--- NiBSplineBasisData ---",
                                   "--- NiBSplineTransformInterpolator ---", "--- NiQuatTransform ---",
                                   "m_kTransCPHandle = 65535", "m_kRotCPHandle = 0", "m_kScaleCPHandle = 65535"});
    NiRefPtr<NiBSplineFloatInterpolator> spFloatSpline = new NiBSplineFloatInterpolator;
    ExpectLinesInOrder(*spFloatSpline, {"--- NiBSplineFloatInterpolator ---", "m_fFloatValue = ", "m_kFloatCPHandle = 65535"});

    NiRefPtr<NiColorInterpolator> spColor = new NiColorInterpolator(NiColorRGBA(1, 0, 0, 1));
    ExpectLinesInOrder(*spColor, {"--- NiColorInterpolator ---", "m_kColorValue", "m_spColorData = "});
    // The cast passes the value as a byte instead of an int. The base class's section is expected
    // ahead of the derived heading.
    NiRefPtr<NiBoolTimelineInterpolator> spFlag = new NiBoolTimelineInterpolator(uint8_t(1));
    ExpectLinesInOrder(*spFlag, {"--- NiBoolInterpolator ---", "m_bBoolValue = 1", "m_spBoolData = ",
                                 "--- NiBoolTimelineInterpolator ---"});

    NiRefPtr<NiBoneLODController> spLod = new NiBoneLODController;
    // Setting the number of levels leaves the current level at -1, as the expected lines show.
    spLod->SetLODCount(3);
    ExpectLinesInOrder(*spLod, {"--- NiBoneLODController ---", "m_iLOD = -1", "m_uiNumLODs = 3"});

    NiRefPtr<NiColorExtraDataController> spTint = new NiColorExtraDataController;
    spTint->SetExtraDataName("tint");
    ExpectLinesInOrder(*spTint, {"--- NiExtraDataController ---", "Extra Data Name = tint",
                                 "--- NiColorExtraDataController ---"});
}
} // namespace
