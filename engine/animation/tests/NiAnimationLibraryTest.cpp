/*
 * Checks that the animation classes can be created by name exactly as long as their loaders are
 * registered. An AnimationLoaderScope in an inner block registers them; the test walks the loader
 * table and creates an object for each entry, then leaves the block and looks for leftovers. A
 * second scope at the end shows that registration works again after removal.
 */
#include "engine/animation/legacy/LegacyControllerConversion.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/keys/NiBoolData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/animation/keys/NiTransformData.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(NiAnimationLibraryTest, EveryNameCreatesItsClassWhileRegistered)
{
    {
        // Lives only in this inner block, so the checks after it see the state that shut-down
        // leaves.
        AnimationLoaderScope kScope;
        ASSERT_TRUE(AreAnimationLoadersRegistered());
        // A second registration changes nothing.
        EXPECT_TRUE(RegisterAnimationLoaders());
        // Keeps the loop below from passing on an empty table.
        ASSERT_GT(GetAnimationLoaderCount(), 0u);
        // Every controller class of the library is among the names.
        for (const char* pcName : {"NiAlphaController", "NiBoneLODController", "NiFlipController",
                                   "NiGeomMorpherController", "NiLookAtInterpolator", "NiMorphData",
                                   "NiMultiTargetTransformController", "NiPathInterpolator", "NiTextKeyExtraData",
                                   "NiUVData", "NiVisController"})
            EXPECT_NE(NiObjectStream::GetLoader(pcName), nullptr) << pcName;
        // An index equal to the count is already out of range and gives null.
        EXPECT_EQ(GetAnimationLoader(GetAnimationLoaderCount()), nullptr);
        for (uint32_t i = 0; i < GetAnimationLoaderCount(); ++i)
        {
            const AnimationLoaderEntry* pkEntry = GetAnimationLoader(i);
            NiRefPtr<NiObject> spObject = NiObjectStream::CreateObjectByClassName(pkEntry->pcClassName);
            ASSERT_TRUE(spObject) << pkEntry->pcClassName;
            // Three names create an object of a differently named class, so the type record must
            // be compared with that class: "NiKeyframeData", for example, yields an
            // NiTransformData.
            const char* pcExpected = pkEntry->pcClassName;
            if (std::strcmp(pcExpected, "NiKeyframeData") == 0)
                pcExpected = NiTransformData::ms_kTypeRecord.GetName();
            else if (std::strcmp(pcExpected, "NiKeyframeController") == 0)
                pcExpected = NiTransformController::ms_kTypeRecord.GetName();
            else if (std::strcmp(pcExpected, "NiVisData") == 0)
                pcExpected = NiBoolData::ms_kTypeRecord.GetName();
            EXPECT_STREQ(spObject->GetTypeRecord()->GetName(), pcExpected);
        }
    }
    // The engine's shut-down removed the names again.
    EXPECT_FALSE(AreAnimationLoadersRegistered());
    EXPECT_EQ(NiObjectStream::GetLoader("NiAlphaController"), nullptr);
    // The conversion callback has to go along with the names, or it would stay in the list after
    // shut-down.
    for (uint32_t i = 0; i < NiObjectStream::GetPostLoadCallbackCount(); ++i)
        EXPECT_NE(NiObjectStream::GetPostLoadCallback(i), &ConvertLegacyControllers);
    // Removing the loaders when they are already gone must change nothing.
    UnregisterAnimationLoaders();
    EXPECT_FALSE(AreAnimationLoadersRegistered());
    AnimationLoaderScope kAgain;
    EXPECT_NE(NiObjectStream::GetLoader("NiTransformInterpolator"), nullptr);
}
} // namespace
