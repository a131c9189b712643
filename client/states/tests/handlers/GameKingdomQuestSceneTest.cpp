// The kingdom quest's success and failure (22/18, 22/19) play the scenes the state read from the
// effect folder on entering (the sample data set's) in the window manager's model view; a scene
// goes when its two seconds have run.
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/sample/SampleKingdomQuestEffects.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace kqscene_tests
{
class GameKingdomQuestSceneTest : public FrontEndTest
{
};

TEST_F(GameKingdomQuestSceneTest, SuccessAndFailurePlayTheirSampleScenesInTheModelView)
{
    ASSERT_TRUE(sample_kingdom_quest::WriteSampleKingdomQuestEffects(os::ResolvePath(GetProgramDir())));
    UiWindowManager& kUi = UiWindowManager::Get();
    auto upGame = std::make_unique<GameFrameWork>();
    upGame->Events().LoadQuestEffectNodes();
    for (uint32_t i = 0; i < GameEvents::kQuestEffectCount; ++i)
        ASSERT_NE(upGame->Events().GetQuestEffectNode(i), nullptr) << "scene " << i;
    NiNode* pkSuccess = upGame->Events().GetQuestEffectNode(0);
    NiNode* pkFailure = upGame->Events().GetQuestEffectNode(1);

    ByteReader kEmpty;
    upGame->Events().On_NC_KQ_SUCCESS_CMD(kEmpty);
    EXPECT_EQ(pkSuccess->GetParent(), kUi.GetOverlayNode());
    EXPECT_EQ(pkFailure->GetParent(), nullptr);
    upGame->Events().On_NC_KQ_FAIL_CMD(kEmpty);
    EXPECT_EQ(pkFailure->GetParent(), kUi.GetOverlayNode());

    kUi.Update(upGame->GetFrameTimeNow() + 2.5f);
    EXPECT_EQ(pkSuccess->GetParent(), nullptr);
    EXPECT_EQ(pkFailure->GetParent(), nullptr);
}

// Without the files (a data set that lacks them; the program folder starts empty) nothing is
// played and nothing breaks.
TEST_F(GameKingdomQuestSceneTest, WithoutTheFilesNothingIsPlayed)
{
    const uint32_t uiShown = UiWindowManager::Get().GetOverlayNode()->GetChildCount();
    auto upGame = std::make_unique<GameFrameWork>();
    upGame->Events().LoadQuestEffectNodes();
    EXPECT_EQ(upGame->Events().GetQuestEffectNode(0), nullptr);
    ByteReader kEmpty;
    upGame->Events().On_NC_KQ_SUCCESS_CMD(kEmpty);
    EXPECT_EQ(UiWindowManager::Get().GetOverlayNode()->GetChildCount(), uiShown);
}
}  // namespace kqscene_tests
