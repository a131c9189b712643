// The kingdom quest's success and failure (22/18, 22/19) play the scenes the state read from the
// effect folder on entering (the sample data set's) in the window manager's model view; a scene
// goes when its two seconds have run.
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/events/GameMsg170Handlers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameWorldSteps.h"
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

// The OX answer (27/16) is shown when the frame's OX step runs (its timer ran out): the program's
// world steps put the chosen answer's scene, O for 1 and X for 2, at (500, -500, 0) in the model
// view.
TEST_F(GameKingdomQuestSceneTest, TheOxStepShowsTheChosenAnswersScene)
{
    ASSERT_TRUE(sample_kingdom_quest::WriteSampleKingdomQuestEffects(os::ResolvePath(GetProgramDir())));
    const GameSeams kSaved = GetGameSeams();
    GetGameSeams() = GameSeams();
    InstallGameWorldSteps();
    UiWindowManager& kUi = UiWindowManager::Get();
    auto upGame = std::make_unique<GameFrameWork>();
    upGame->Events().LoadQuestEffectNodes();
    const struct
    {
        uint8_t ucAnswer;
        uint32_t uiShown;
        uint32_t uiNotShown;
    } akCases[] = {{1, 2, 3}, {2, 3, 2}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(static_cast<int>(kCase.ucAnswer));
        const uint8_t aucBody[1] = {kCase.ucAnswer};
        ByteReader kBody(aucBody, sizeof(aucBody));
        upGame->Events().On_NC_EVENT_OX_CMD(kBody);
        ASSERT_EQ(upGame->GetDrawSwitch(0), 1);
        ResetReportedSeams();
        RunGameStep(upGame.get(), GameStep::kOxQuizMark, upGame->GetFrameTimeNow());
        EXPECT_TRUE(GetReportedSeams().empty());
        NiNode* pkShown = upGame->Events().GetQuestEffectNode(kCase.uiShown);
        ASSERT_NE(pkShown, nullptr);
        EXPECT_EQ(pkShown->GetParent(), kUi.GetOverlayNode());
        EXPECT_FLOAT_EQ(pkShown->GetTranslate().x, 500.0f);
        EXPECT_FLOAT_EQ(pkShown->GetTranslate().y, -500.0f);
        EXPECT_EQ(upGame->Events().GetQuestEffectNode(kCase.uiNotShown)->GetParent(), nullptr);
        kUi.Update(upGame->GetFrameTimeNow() + 10.0f);
        upGame->SetDrawSwitch(0, 0);
    }
    GetGameSeams() = kSaved;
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
