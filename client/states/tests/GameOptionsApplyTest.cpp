// The graphic options put into force by ApplyGameOptions: every field reaches its
// receiver (the gamma ramp, the world's ground view distance, the camera's object detail scale,
// the characters' shadow mode, the outline switch, the aura switch), a map's fixed view distance is kept, the
// process-wide record may be handed in itself, and entering the game applies the stored record.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/states/game/frame/GameOptionsApply.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game_options_apply_tests
{
// Test fixture that swaps the gamma and outline services for recorders, while view distance,
// camera scale and shadow mode are read back from the real WorldMap singleton. Services, hooks,
// world and option record are process-wide, so SetUp saves or resets them and TearDown puts them
// back.
class GameOptionsApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine scope comes up before the world and goes down after it, so the world and its
        // camera live wholly inside it.
        m_spEngine = std::make_unique<EngineStartupScope>();
        ResetOptionStateForTest();
        // Copied before the recorders are installed: these capture this, and left in the
        // process-wide services they would call into a destroyed fixture.
        m_kPreviousServices = GetOptionServices();
        m_kPreviousWorldHooks = WorldMap::GetHooks();
        ASSERT_TRUE(WorldMap::Get().Initialize(64.0f, 64.0f));
        OptionServices& rkServices = GetOptionServices();
        rkServices.setGammaRamp = [this](const GammaRamp& kRamp) {
            m_kRamp = kRamp;
            ++m_iRamps;
        };
        // Both outline callbacks write to one log, so comparing it checks their order as well as
        // their values.
        rkServices.setOutlineShading = [this](uint8_t uc) { m_kLog.push_back("shading " + std::to_string(uc)); };
        rkServices.reapplyOutlineShading = [this](uint8_t uc) { m_kLog.push_back("reapply " + std::to_string(uc)); };
    }
    void TearDown() override
    {
        WorldMap::Get().SetViewDistanceFixed(false);
        WorldMap::Get().SetCharShadowMode(0);
        WorldMap::Get().Shutdown();
        WorldMap::GetHooks() = m_kPreviousWorldHooks;
        GetOptionServices() = m_kPreviousServices;
        GetGameSeams() = GameSeams();
        ResetOptionStateForTest();
        // EditedOptions stores 0 here, so the switch is turned on again for whatever runs next in
        // this process.
        GetGameOptions().ucAuraEffects = 1;
        ResetReportedSeams();
        m_spEngine.reset();
    }
    // Reads the scale from the camera and not from the option record, which proves that the value
    // arrived and was not merely stored.
    static float CameraScale() { return WorldMap::Get().GetCamera()->GetLODAdjust(); }

    std::unique_ptr<EngineStartupScope> m_spEngine;
    OptionServices m_kPreviousServices;
    WorldMapHooks m_kPreviousWorldHooks;
    GammaRamp m_kRamp;
    // Counts the calls, because m_kRamp keeps just the last ramp and could not tell one apply from
    // two.
    int m_iRamps = 0;
    std::vector<std::string> m_kLog;
};

// A record that differs from the defaults in every field the apply step reads.
GameOptions EditedOptions()
{
    GameOptions kOptions;
    kOptions.fGamma = 2.0f;
    kOptions.fGroundViewDistance = 3000.0f;
    kOptions.fObjectDetailScale = 0.7f;
    kOptions.iShadowMode = 8;
    kOptions.ucOutline = 0;
    // Width and glow have no receiver in the apply step; they show that the record is copied
    // whole.
    kOptions.iScreenWidth = 1280;
    kOptions.ucGlow = 1;
    kOptions.ucAuraEffects = 0;
    return kOptions;
}
} // namespace game_options_apply_tests

using game_options_apply_tests::GameOptionsApplyTest;

TEST_F(GameOptionsApplyTest, EveryFieldReachesItsReceiver)
{
    // The argument is a temporary, gone by the next statement, so the values checked below must
    // come from a copy.
    ApplyGameOptions(game_options_apply_tests::EditedOptions());
    // The whole record is copied, the fields not applied here included.
    const GameOptions& kStored = GetGameOptions();
    EXPECT_FLOAT_EQ(kStored.fGamma, 2.0f);
    EXPECT_EQ(kStored.iScreenWidth, 1280);
    EXPECT_EQ(kStored.ucGlow, 1);
    // Gamma 2.0: level 64 is sqrt(64 / 255) x 65535 = 32831.6, cut to 32831.
    EXPECT_EQ(m_iRamps, 1);
    // The exponent is 1 / gamma, hence the square root for 2.0. Green is checked in the test that
    // hands in the record itself.
    EXPECT_EQ(m_kRamp.ausRed[64], 32831);
    EXPECT_EQ(m_kRamp.ausBlue[64], 32831);
    EXPECT_FLOAT_EQ(WorldMap::Get().GetMainFarDistance(), 3000.0f);
    EXPECT_FLOAT_EQ(CameraScale(), 0.7f);
    EXPECT_EQ(WorldMap::Get().GetCharShadowMode(), 8);
    EXPECT_EQ(kStored.ucOutline, 0);
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"shading 0", "reapply 0"}));
}

TEST_F(GameOptionsApplyTest, AMapsFixedViewDistanceIsKeptAndTheOptionStillStored)
{
    WorldMap& rkWorld = WorldMap::Get();
    // Set before the distance is fixed. 1234 differs from the option's 3000, so the check shows
    // which of the two won.
    rkWorld.SetGroundViewDistance(1234.0f);
    rkWorld.SetViewDistanceFixed(true);
    ApplyGameOptions(game_options_apply_tests::EditedOptions());
    EXPECT_FLOAT_EQ(rkWorld.GetMainFarDistance(), 1234.0f);
    EXPECT_FLOAT_EQ(GetGameOptions().fGroundViewDistance, 3000.0f);
    // The other fields are applied as ever.
    EXPECT_FLOAT_EQ(CameraScale(), 0.7f);
    EXPECT_EQ(rkWorld.GetCharShadowMode(), 8);

    // With the flag off, the next apply brings the stored 3000 into force; nobody has to enter the
    // option again.
    rkWorld.SetViewDistanceFixed(false);
    ApplyGameOptions(GetGameOptions());
    EXPECT_FLOAT_EQ(rkWorld.GetMainFarDistance(), 3000.0f);
}

TEST_F(GameOptionsApplyTest, TheProcessWideRecordMayBeHandedInItself)
{
    // Source and destination are one object here. A step that cleared the destination before
    // reading its argument would lose these values.
    GameOptions& rkOptions = GetGameOptions();
    rkOptions.fGamma = 2.0f;
    rkOptions.fGroundViewDistance = 1500.0f;
    rkOptions.fObjectDetailScale = 1.3f;
    rkOptions.iShadowMode = 1;
    ApplyGameOptions(rkOptions);
    EXPECT_FLOAT_EQ(rkOptions.fGamma, 2.0f);
    EXPECT_FLOAT_EQ(rkOptions.fGroundViewDistance, 1500.0f);
    EXPECT_EQ(m_kRamp.ausGreen[64], 32831);
    EXPECT_FLOAT_EQ(WorldMap::Get().GetMainFarDistance(), 1500.0f);
    EXPECT_FLOAT_EQ(CameraScale(), 1.3f);
    EXPECT_EQ(WorldMap::Get().GetCharShadowMode(), 1);
    // The outline field is not touched in this test, so the logged 1 is what the record holds
    // after the reset in SetUp.
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"shading 1", "reapply 1"}));
}

TEST_F(GameOptionsApplyTest, EnteringTheGameAppliesTheStoredOptionsAndMapLoadsTakeTheViewDistance)
{
    // The seams are emptied first, so no receiver left by an earlier test takes part in the step
    // run below.
    GetGameSeams() = GameSeams();
    InstallGameOptions();
    // A live aura (an effect that follows the aura switch), shown before the entry.
    const std::filesystem::path kDir = std::filesystem::temp_directory_path() /
                                       ("marova_options_apply_" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes running side by side from deleting
    // each other's files.
    std::filesystem::create_directories(kDir);
    // A failed ASSERT returns from the test body early, and the destructor still runs then. It
    // also runs before TearDown, so the effects are dropped while the engine is up. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    struct Cleanup
    {
        std::filesystem::path kDir;
        ~Cleanup()
        {
            EffectManager::Get().ResetForTest();
            std::error_code kError;
            std::filesystem::remove_all(kDir, kError);
        }
    } kCleanup{kDir};
    ASSERT_TRUE(WriteSampleEffects((kDir.string() + "/").c_str()));
    EffectManager& rkEffects = EffectManager::Get();
    rkEffects.SetEffectFolder((kDir.string() + "/ResEffect/").c_str());
    ASSERT_TRUE(rkEffects.PlayCharEffect("Eff_Burst", 7, NiPoint3(1, 0, 0), 0.0f, true));
    AttachEff* pkAura = rkEffects.FindByOwnerHandle(7);
    ASSERT_NE(pkAura, nullptr);
    // Without this check, an aura that was hidden from the start would pass the culling test
    // below.
    ASSERT_FALSE(pkAura->GetSceneRoot()->GetAppCulled());

    // Assigning to the record calls no receiver; the step on the next line has to do that.
    GetGameOptions() = game_options_apply_tests::EditedOptions();
    RunGameStep(nullptr, GameStep::kApplyGameOptions, 0.0f);
    EXPECT_EQ(m_iRamps, 1);
    EXPECT_TRUE(pkAura->GetSceneRoot()->GetAppCulled()) << "the stored aura switch (off) hides the live auras";
    EXPECT_FLOAT_EQ(WorldMap::Get().GetMainFarDistance(), 3000.0f);
    EXPECT_FLOAT_EQ(CameraScale(), 0.7f);
    ASSERT_TRUE(WorldMap::GetHooks().kViewDistance);
    // Changed without another apply: the hook must read the record when it is called, not a value
    // kept from the entry.
    GetGameOptions().fGroundViewDistance = 4000.0f;
    EXPECT_FLOAT_EQ(WorldMap::GetHooks().kViewDistance(), 4000.0f);

    // The option panels' call goes through the same step.
    ASSERT_TRUE(GetOptionServices().applyGameOptions);
    GameOptions kPanel = game_options_apply_tests::EditedOptions();
    kPanel.fObjectDetailScale = 1.2f;
    kPanel.iShadowMode = 1;
    GetOptionServices().applyGameOptions(kPanel);
    EXPECT_EQ(m_iRamps, 2);
    EXPECT_FLOAT_EQ(CameraScale(), 1.2f);
    EXPECT_EQ(WorldMap::Get().GetCharShadowMode(), 1);
    EXPECT_FLOAT_EQ(GetGameOptions().fObjectDetailScale, 1.2f);
}
