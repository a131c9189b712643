// The option window's frame and three pages built from their sample scenes with a host that runs
// the page operations as the in-game state does: accept, cancel and defaults of each page, the
// graphic page's display requests and slider steps, the sound page's volume clamps and the
// volumes put back on close, and the game page's switches in the 49-byte record.
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SoundOptions.h"
#include "client/app/sound/SoundSettings.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/options/OptionWindows.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/sample/SampleOptionScenes.h"
#include "client/windows/tests/HudTestSupport.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace optionwindows
{
// The in-game state as the option windows see it: its page operations, and the framework
// messages posted to it (taken at its next update).
class HostOwner : public PgFrameWork, public OptionWindowsOwner
{
public:
    // Called from ProcessMessages for each posted message. Only the message number is kept, in
    // order of arrival, since the tests compare nothing else of it.
    void OnFrameWorkMessage(uintptr_t uiMessage, uintptr_t, uintptr_t) override { kMessages.push_back(uiMessage); }
    std::vector<uintptr_t> TakeMessages()
    {
        // Posted messages wait in the framework's queue, so they have to be pumped before the list
        // is read; without this a message just posted would look as if it had never been sent. The
        // swap then leaves kMessages empty, so each call returns only what came since the last
        // one.
        ProcessMessages();
        std::vector<uintptr_t> kTaken;
        kTaken.swap(kMessages);
        return kTaken;
    }
    // The pages share one frame, so the two others are hidden before the wanted one is shown. The
    // wanted page itself is not hidden first, which means showing it again goes straight to its
    // ShowPage. A number that is none of the three pages changes nothing.
    void ShowOptionPage(int32_t iPage) override
    {
        if (iPage == kOptionPageGame)
        {
            pkSound->HidePage();
            pkGraphic->HidePage();
            pkSystem->ShowPage();
        }
        else if (iPage == kOptionPageGraphic)
        {
            pkSound->HidePage();
            pkSystem->HidePage();
            pkGraphic->ShowPage();
        }
        else if (iPage == kOptionPageSound)
        {
            pkSystem->HidePage();
            pkGraphic->HidePage();
            pkSound->ShowPage();
        }
    }
    void RestoreOptionPageDefaults(int32_t iPage) override
    {
        if (iPage == kOptionPageGame)
            pkSystem->RestoreDefaults();
        else if (iPage == kOptionPageGraphic)
            pkGraphic->RestoreDefaults();
        else if (iPage == kOptionPageSound)
            pkSound->RestoreDefaults();
    }
    // Passes the accept to the one page named. Unlike CancelOptions it does not close the frame;
    // the tests still expect the frame closed afterwards, so that close has to come from the
    // windows themselves.
    void AcceptOptionPage(int32_t iPage) override
    {
        if (iPage == kOptionPageGame)
            pkSystem->Accept();
        else if (iPage == kOptionPageGraphic)
            pkGraphic->Accept();
        else if (iPage == kOptionPageSound)
            pkSound->Accept();
    }
    // Runs whichever page is showing, so a page's Cancel must also be harmless when that page was
    // never shown or has already been accepted. The sound page gets no call here: its stored
    // volumes come back through the closing of the frame.
    void CancelOptions() override
    {
        pkGraphic->Cancel();
        pkSystem->Cancel();
        UiWindowManager::Get().CloseWindow(pkBase);
    }
    void ClearDisplayChangedFlag() override { ++iDisplayFlagClears; }
    // Stands in for the send to the server by keeping the record's bytes as they are at this
    // moment. Later changes to the live options therefore cannot alter what a test finds in kSent.
    bool SendSystemOptions() override
    {
        std::array<uint8_t, kSystemOptionsBytes> kBytes{};
        SystemOptionsToBytes(GetSystemOptions(), kBytes.data());
        kSent.push_back(kBytes);
        return true;
    }
    void ResetWindowPositions() override { ++iLayoutResets; }

    // Set by the fixture's SetUp and used by the page operations above without a null check, so
    // all four must be in place before the first operation runs.
    OptionBaseWin* pkBase = nullptr;
    OptionGraphicWin* pkGraphic = nullptr;
    OptionSystemWin* pkSystem = nullptr;
    OptionSoundWin* pkSound = nullptr;
    std::vector<std::array<uint8_t, kSystemOptionsBytes>> kSent;
    int iDisplayFlagClears = 0;
    int iLayoutResets = 0;
    std::vector<uintptr_t> kMessages;
};

// Builds the frame and all three pages for each test and joins them through one HostOwner.
// Options, application flags, effects and the world map are process-wide, so a test that changes
// them has to leave them as the next test expects.
class OptionWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The options are reset before the windows exist, so every page is built over the same
        // starting values whatever the previous test left behind.
        ResetOptionStateForTest();
        GetAppGlobals().bDisplayModeRequest = false;
        // The scene files have to be on disk before the Create calls, which build the windows from
        // them. A failed ASSERT in SetUp makes the test body be skipped, so the tests may use the
        // window pointers without checking them again.
        ASSERT_TRUE(WriteSampleOptionScenes(m_kDir));
        m_kHost.pkBase = CreateOptionBaseWin(&m_kHost);
        m_kHost.pkGraphic = CreateOptionGraphicWin(&m_kHost);
        m_kHost.pkSystem = CreateOptionSystemWin(&m_kHost);
        m_kHost.pkSound = CreateOptionSoundWin(&m_kHost);
        ASSERT_NE(m_kHost.pkBase, nullptr);
        ASSERT_NE(m_kHost.pkGraphic, nullptr);
        ASSERT_NE(m_kHost.pkSystem, nullptr);
        ASSERT_NE(m_kHost.pkSound, nullptr);
        // A page can attach itself to the frame only once it knows it. Without this step ShowPage
        // does nothing, as the first test checks with a page that has no host.
        m_kHost.pkGraphic->SetHost(m_kHost.pkBase);
        m_kHost.pkSystem->SetHost(m_kHost.pkBase);
        m_kHost.pkSound->SetHost(m_kHost.pkBase);
    }
    void TearDown() override
    {
        // The globals go back before the base TearDown, so the next test starts from the defaults
        // even when this one stopped at a failed ASSERT.
        ResetOptionStateForTest();
        GetAppGlobals().bDisplayModeRequest = false;
        // The aura switch the graphic page put into force goes back to its default too.
        GetGameOptions().ucAuraEffects = 1;
        WindowTest::TearDown();
    }
    bool FrameOpen() const { return Ui().IsOpen(m_kHost.pkBase); }
    // Building a std::string from a null pointer is undefined, so a missing control and a control
    // without text both read as "". A comparison with "" therefore cannot tell the two apart.
    static std::string Text(const PgWinText* pkText) { return pkText != nullptr && pkText->GetText() != nullptr ? pkText->GetText() : ""; }

    // The test framework makes a new fixture for each test, so the host's counters, sent records
    // and messages start empty every time.
    HostOwner m_kHost;
};

TEST_F(OptionWindowsTest, EveryWindowIsRegisteredAndAPageWithoutAHostDoesNothing)
{
    RegisterOptionWindows();
    for (const char* pcClass : {"OptionBaseWin", "OptionGraphicWin", "OptionSystemWin", "OptionSoundWin"})
        EXPECT_TRUE(IsGameWindowRegistered(pcClass)) << pcClass;
    // A second graphic page that is never given SetHost. Showing it must leave the frame that
    // SetUp made closed and without a page.
    OptionGraphicWin* pkLone = CreateOptionGraphicWin(&m_kHost);
    ASSERT_NE(pkLone, nullptr);
    pkLone->ShowPage();
    EXPECT_FALSE(FrameOpen());
    EXPECT_EQ(m_kHost.pkBase->GetPage(), kOptionPageNone);
}

TEST_F(OptionWindowsTest, ShowingAPageSetsTheTitlesAttachesItAndHidesTheOthers)
{
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    EXPECT_TRUE(FrameOpen());
    EXPECT_EQ(m_kHost.pkBase->GetPage(), kOptionPageGraphic);
    EXPECT_EQ(m_kHost.pkGraphic->GetParentWin(), m_kHost.pkBase);
    EXPECT_TRUE(m_kHost.pkGraphic->IsVisible());
    // The frame's own button is used here in place of a direct call, so this also checks that the
    // command travels from the frame to the owner's ShowOptionPage.
    m_kHost.pkBase->OnEvent5(kOptionCmdSoundPage, 0);
    EXPECT_EQ(m_kHost.pkBase->GetPage(), kOptionPageSound);
    EXPECT_FALSE(m_kHost.pkGraphic->IsVisible());
    EXPECT_TRUE(m_kHost.pkSound->IsVisible());
    // The first showing hid only the sound and system pages, and the switch to sound hid the
    // graphic page once, so the count is exactly 1.
    EXPECT_EQ(m_kHost.iDisplayFlagClears, 1) << "hiding the graphic page clears the display-changed flag";
    EXPECT_EQ(Text(m_kHost.pkBase->GetSubTitle(1)), "") << "the sound page has no second title";
    // The frame stores a number that belongs to no page as it is, but leaves its titles alone.
    m_kHost.pkBase->SetPage(7);
    EXPECT_EQ(m_kHost.pkBase->GetPage(), 7);
    EXPECT_EQ(Text(m_kHost.pkBase->GetSubTitle(1)), "") << "another number changes no text";
}

TEST_F(OptionWindowsTest, GraphicCancelAfterDefaultsPutsBackTheRecordOfTheShowing)
{
    // A reference to the live record, so every later check through rkLive sees what the page has
    // just written. The values are set before the page is shown because the showing takes the
    // record that cancel goes back to.
    GameOptions& rkLive = GetGameOptions();
    rkLive.ucFullScreen = 0;
    rkLive.iScreenWidth = 1600;
    rkLive.iScreenHeight = 900;
    rkLive.fGroundViewDistance = 2000.0f;
    rkLive.iShadowMode = 8;
    // A copy, not a reference: the live record is overwritten by the defaults below.
    const GameOptions kShown = rkLive;
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    EXPECT_EQ(Text(m_kHost.pkGraphic->GetResolutionText()), "1600 x 900");
    // The terrain slider holds step numbers, not distances: 1500 is step 0, 2000 step 1 and 3000
    // step 2. The shadow slider likewise maps modes 0, 1 and 8 to steps 0, 1 and 2, so mode 8
    // reads as 2.
    EXPECT_EQ(m_kHost.pkGraphic->GetSlider(0)->m_iPosition, 1);
    EXPECT_EQ(m_kHost.pkGraphic->GetSlider(2)->m_iPosition, 2);
    // Filling the controls from the record must not count as a change by the player, or opening
    // the page would already ask for a new display mode.
    EXPECT_FALSE(GetAppGlobals().bDisplayModeRequest);

    m_kHost.pkBase->OnEvent5(kOptionCmdDefaults, 0);
    EXPECT_TRUE(m_kHost.pkGraphic->IsChanged());
    EXPECT_EQ(rkLive.ucFullScreen, 1) << "the defaults are live at once";
    EXPECT_EQ(rkLive.iScreenWidth, 1024);
    EXPECT_TRUE(GetAppGlobals().bDisplayModeRequest) << "the full-screen byte changed";
    EXPECT_EQ(m_kHost.pkGraphic->GetSlider(0)->m_iPosition, 4);

    // Cleared by hand so that the true expected after the cancel can only come from the cancel,
    // not be left over from the defaults. Full screen went 0 to 1 with the defaults and goes back
    // to 0 here, which needs a display request of its own.
    GetAppGlobals().bDisplayModeRequest = false;
    m_kHost.pkBase->OnEvent5(kOptionCmdCancel, 0);
    EXPECT_FALSE(FrameOpen());
    EXPECT_FALSE(m_kHost.pkGraphic->IsChanged());
    EXPECT_EQ(rkLive.ucFullScreen, kShown.ucFullScreen);
    EXPECT_EQ(rkLive.iScreenWidth, 1600);
    EXPECT_EQ(rkLive.iScreenHeight, 900);
    EXPECT_EQ(rkLive.fGroundViewDistance, 2000.0f);
    EXPECT_EQ(rkLive.iShadowMode, 8);
    EXPECT_TRUE(GetAppGlobals().bDisplayModeRequest) << "the display goes back too";
    EXPECT_EQ(Text(m_kHost.pkGraphic->GetResolutionText()), "1600 x 900");
}

TEST_F(OptionWindowsTest, GraphicSwitchesActAtOnceAndAcceptKeepsThem)
{
    hudtest::ProgramFolder kFolder;
    // The texts are loaded before the switch is used because the label's wording is compared after
    // it. They are released at the end of the test, while the folder they came from still exists.
    hudtest::LoadTexts(kFolder.Root(), {{0x819379D4u, "Multi-sampling on"}, {0x8193BFCCu, "Multi-sampling off"}});
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    OptionGraphicWin& rkPage = *m_kHost.pkGraphic;
    GameOptions& rkLive = GetGameOptions();
    // These commands flip the present value, they do not set one. The results below hold because
    // the test starts from the reset options, with full screen, camera shake and auras on and
    // multi-sampling off.
    rkPage.OnEvent5(13, 0);  // full screen off
    EXPECT_EQ(rkLive.ucFullScreen, 0);
    EXPECT_TRUE(GetAppGlobals().bDisplayModeRequest);
    GetAppGlobals().bDisplayModeRequest = false;
    rkPage.OnEvent5(14, 0);  // multi-sampling on
    // Only a value other than zero is required, so the test does not depend on which
    // multi-sampling level the page picks.
    EXPECT_NE(rkLive.uiAntialias, 0u);
    EXPECT_TRUE(GetAppGlobals().bDisplayModeRequest);
    EXPECT_EQ(Text(rkPage.GetMultiSampleLabel()), "Multi-sampling on");
    rkPage.OnEvent5(17, 0);
    rkPage.OnEvent5(18, 0);
    EXPECT_EQ(rkLive.ucCameraShake, 0);
    EXPECT_EQ(rkLive.ucAuraEffects, 0);
    // Shows that none of the switches above posts a message, and empties the queue so that the
    // next call can return only what the resolution button posts.
    EXPECT_TRUE(m_kHost.TakeMessages().empty());
    rkPage.OnEvent5(12, 0);
    EXPECT_EQ(m_kHost.TakeMessages(), std::vector<uintptr_t>{kOptionShowDisplaySizesMessage})
        << "the resolution button has the state open the size list (message 136)";
    rkPage.SetResolution(1280, 800);
    EXPECT_EQ(Text(rkPage.GetResolutionText()), "1280 x 800");
    EXPECT_EQ(rkLive.iScreenWidth, 1280);
    // Slider steps: object factor 1 - (s - 5) x 0.1, shadow modes 0, 1, 8.
    rkPage.GetSlider(1)->SetPos(8);
    // SetPos only moves the slider; the page reads it and changes the option when the slider
    // command arrives, with the slider's index as second argument. Step 8 gives 1 - 3 x 0.1 = 0.7.
    rkPage.OnEvent5(kOptionCmdSlider, 1);
    EXPECT_NEAR(rkLive.fObjectDetailScale, 0.7f, 1e-5f);
    rkPage.GetSlider(2)->SetPos(1);
    rkPage.OnEvent5(kOptionCmdSlider, 2);
    EXPECT_EQ(rkLive.iShadowMode, 1);
    rkPage.GetSlider(0)->SetPos(0);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    EXPECT_EQ(rkLive.fGroundViewDistance, 1500.0f);

    m_kHost.pkBase->OnEvent5(kOptionCmdAccept, 0);
    EXPECT_FALSE(FrameOpen());
    EXPECT_FALSE(rkPage.IsChanged());
    // Called on the host directly because the frame is already closed. Accepting has to make the
    // new values the ones kept; if the page still held the record of the showing, this would bring
    // back full screen and the old size.
    m_kHost.CancelOptions();
    EXPECT_EQ(rkLive.ucFullScreen, 0) << "a cancel after accepting changes nothing";
    EXPECT_EQ(rkLive.iScreenWidth, 1280);
    hudtest::ReleaseTexts();
}

// Every step of the object-distance slider comes back where it was when the page is shown again.
TEST_F(OptionWindowsTest, TheObjectDistanceSliderShowsTheStepOfTheFactorInForce)
{
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    OptionGraphicWin& rkPage = *m_kHost.pkGraphic;
    // The ten steps run from factor 1.5 at step 0 through 1.0 at step 5 to 0.6 at step 9. Since
    // 0.1 has no exact binary form, the factor is compared with a tolerance, and turning it back
    // into a step by cutting off the fraction could land one step low.
    for (int32_t iStep = 0; iStep < 10; ++iStep)
    {
        SCOPED_TRACE(iStep);
        rkPage.GetSlider(1)->SetPos(iStep);
        rkPage.OnEvent5(kOptionCmdSlider, 1);
        EXPECT_NEAR(GetGameOptions().fObjectDetailScale, 1.0f - static_cast<float>(iStep - 5) * 0.1f, 1e-5f);
        // Moves the slider away without sending the command, so the factor in force stays. The
        // right step after the next showing can then come only from the factor; step 0 is moved to
        // 9 because moving it to 0 would prove nothing.
        rkPage.GetSlider(1)->SetPos(iStep == 0 ? 9 : 0);
        m_kHost.ShowOptionPage(kOptionPageGraphic);
        EXPECT_EQ(rkPage.GetSlider(1)->m_iPosition, iStep);
    }
}

// The aura switch is the attached-effect display option: it hides every live aura at once and
// shows them again; an effect that is not an aura stays as it is, and an aura made while the
// switch is off starts hidden.
TEST_F(OptionWindowsTest, TheAuraSwitchHidesAndShowsTheLiveAuras)
{
    ASSERT_TRUE(WriteSampleEffects(m_kDir.c_str()));
    // Set before any effect is played, because an aura made while the switch is off starts hidden
    // and the check on the visible aura below would fail.
    GetGameOptions().ucAuraEffects = 1;
    EffectManager& rkEffects = EffectManager::Get();
    rkEffects.SetEffectFolder(os::WithTrailingSeparator(m_kDir + "ResEffect").c_str());
    // A failed ASSERT returns from the test body at once, but a local's destructor still runs. The
    // effect manager is shared by all tests, so its effects and folder are cleared this way on
    // every path out.
    struct Reset
    {
        ~Reset()
        {
            EffectManager::Get().ResetForTest();
            GetGameOptions().ucAuraEffects = 1;
        }
    } kReset;
    // The extra true marks this effect as an aura; the second one leaves the argument out and
    // stays an ordinary effect. The handles 7 and 8 are there to find each of them again.
    ASSERT_TRUE(rkEffects.PlayCharEffect("Eff_Burst", 7, NiPoint3(1, 0, 0), 0.0f, true));
    ASSERT_TRUE(rkEffects.PlayCharEffect("Eff_Mend", 8, NiPoint3(1, 0, 0), 0.0f));
    AttachEff* pkAura = rkEffects.FindByOwnerHandle(7);
    AttachEff* pkOther = rkEffects.FindByOwnerHandle(8);
    ASSERT_NE(pkAura, nullptr);
    ASSERT_NE(pkOther, nullptr);
    ASSERT_FALSE(pkAura->GetSceneRoot()->GetAppCulled());
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    OptionGraphicWin& rkPage = *m_kHost.pkGraphic;
    rkPage.OnEvent5(18, 0);
    EXPECT_EQ(GetGameOptions().ucAuraEffects, 0);
    // No effect update has run since the switch, so the hiding must be done by the switch itself.
    EXPECT_TRUE(pkAura->GetSceneRoot()->GetAppCulled()) << "the aura is hidden at once";
    EXPECT_FALSE(pkOther->GetSceneRoot()->GetAppCulled());
    ASSERT_TRUE(rkEffects.PlayCharEffect("Eff_Burst", 9, NiPoint3(1, 0, 0), 0.0f, true));
    ASSERT_NE(rkEffects.FindByOwnerHandle(9), nullptr);
    EXPECT_TRUE(rkEffects.FindByOwnerHandle(9)->GetSceneRoot()->GetAppCulled()) << "a new aura while off";
    rkPage.OnEvent5(18, 0);
    EXPECT_EQ(GetGameOptions().ucAuraEffects, 1);
    EXPECT_FALSE(pkAura->GetSceneRoot()->GetAppCulled());
    // Cancel puts back the record of the showing, the aura switch with it.
    rkPage.OnEvent5(18, 0);
    // The switch was on when the page was shown and has now been flipped three times, so it is
    // off. The cancel must restore the byte and also reach the effects, or the option would read
    // on while the aura stayed hidden.
    m_kHost.CancelOptions();
    EXPECT_EQ(GetGameOptions().ucAuraEffects, 1);
    EXPECT_FALSE(pkAura->GetSceneRoot()->GetAppCulled());
}

// The graphic page's two effect switches reach the effects: an aura that follows the option hides
// at once when the aura switch goes off and shows again when it comes back on, and the effects
// read the camera-shake and aura bytes the page writes.
TEST_F(OptionWindowsTest, TheEffectSwitchesReachTheEffectsAtOnce)
{
    hudtest::ProgramFolder kFolder;
    const std::string kRoot = kFolder.Root().string() + "/";
    ASSERT_TRUE(WriteSampleEffects(kRoot.c_str()));
    EffectManager& rkEffects = EffectManager::Get();
    // Effects left by an earlier test are dropped first, so only the two attached below are in
    // play.
    rkEffects.ResetForTest();
    rkEffects.SetEffectFolder((kRoot + "ResEffect/").c_str());
    // The reference held here keeps the bone alive for as long as effects hang on it; the reset at
    // the end of the test removes them before spBone lets go.
    NiRefPtr<NiNode> spBone(new NiNode());
    EffectId uiAura = 0;
    EffectId uiPlain = 0;
    // Both calls play the same effect on the same bone and differ in a single flag, the second of
    // the four at the end: true makes the effect follow the option, false leaves it alone. Any
    // difference in how they react thus comes from that flag.
    ASSERT_TRUE(rkEffects.AttachEffectToNode(&uiAura, "Eff_Burst", spBone.get(), nullptr, kNoCharHandle, 0.0f, true,
                                             true, false, true));
    ASSERT_TRUE(rkEffects.AttachEffectToNode(&uiPlain, "Eff_Burst", spBone.get(), nullptr, kNoCharHandle, 0.0f, true,
                                             false, false, true));
    NiNode* pkAura = rkEffects.Find(uiAura)->GetSceneRoot();
    NiNode* pkPlain = rkEffects.Find(uiPlain)->GetSceneRoot();
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    OptionGraphicWin& rkPage = *m_kHost.pkGraphic;
    // The commands flip, so both options must be on here for the first pair of commands to mean
    // off.
    ASSERT_TRUE(CameraShakeOptionOn());
    ASSERT_TRUE(AttachedEffectOptionOn());
    rkPage.OnEvent5(17, 0);  // camera shake off
    rkPage.OnEvent5(18, 0);  // auras off
    EXPECT_FALSE(CameraShakeOptionOn());
    EXPECT_FALSE(AttachedEffectOptionOn());
    EXPECT_TRUE(pkAura->GetAppCulled()) << "hidden at once, before any effect update";
    EXPECT_FALSE(pkPlain->GetAppCulled()) << "an effect that does not follow the option stays";
    // The update works on the effect's visibility by itself and could show the aura again, so the
    // hidden state is checked once more after a step of time.
    rkEffects.Update(0.1f);
    EXPECT_TRUE(pkAura->GetAppCulled()) << "the aura's own update keeps it hidden while the option is off";
    rkPage.OnEvent5(18, 0);  // auras on again
    EXPECT_TRUE(AttachedEffectOptionOn());
    EXPECT_FALSE(pkAura->GetAppCulled());
    rkPage.OnEvent5(17, 0);
    EXPECT_TRUE(CameraShakeOptionOn());
    rkEffects.ResetForTest();
}

TEST_F(OptionWindowsTest, AnUnlistedCommandLeavesTheChangedFlagAndAnOddDistanceTheSlider)
{
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    // The page must set its changed flag only for commands it knows.
    m_kHost.pkGraphic->OnEvent5(16, 0);
    EXPECT_FALSE(m_kHost.pkGraphic->IsChanged());
    // The game page's commands run from 10 to 27, so 9 and 28 are the nearest numbers outside on
    // either side.
    m_kHost.pkSystem->OnEvent5(9, 0);
    m_kHost.pkSystem->OnEvent5(28, 0);
    EXPECT_FALSE(m_kHost.pkSystem->IsChanged());

    m_kHost.pkGraphic->GetSlider(0)->SetPos(2);
    // A copy with a distance that matches no step, between 2000 (step 1) and 3000 (step 2).
    // SetControls has to leave the slider where it was, not pick a near step or fall back to 0;
    // the live options are not touched.
    GameOptions kOdd = GetGameOptions();
    kOdd.fGroundViewDistance = 2500.0f;
    m_kHost.pkGraphic->SetControls(kOdd);
    EXPECT_EQ(m_kHost.pkGraphic->GetSlider(0)->m_iPosition, 2);
}

// The terrain slider moves the world's view distance with the option, unless the zone fixed its
// own distance (then only the option changes); the shadow slider sets the world's shadow mode.
TEST_F(OptionWindowsTest, TheSlidersReachTheWorldAndAZonesFixedDistanceStays)
{
    WorldMap& rkWorld = WorldMap::Get();
    // The world map is shared and outlives the test, so its values are noted here and put back at
    // the end.
    const float fFarBefore = rkWorld.GetMainFarDistance();
    const int32_t iShadowBefore = rkWorld.GetCharShadowMode();
    rkWorld.SetViewDistanceFixed(false);
    // A start value different from the 3000 expected below, so that the match can only come from
    // the slider.
    rkWorld.SetGroundViewDistance(5000.0f);
    m_kHost.ShowOptionPage(kOptionPageGraphic);
    OptionGraphicWin& rkPage = *m_kHost.pkGraphic;

    rkPage.GetSlider(0)->SetPos(2);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    EXPECT_EQ(GetGameOptions().fGroundViewDistance, 3000.0f);
    EXPECT_EQ(rkWorld.GetMainFarDistance(), 3000.0f);
    rkWorld.SetViewDistanceFixed(true);
    rkPage.GetSlider(0)->SetPos(0);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    EXPECT_EQ(GetGameOptions().fGroundViewDistance, 1500.0f);
    EXPECT_EQ(rkWorld.GetMainFarDistance(), 3000.0f) << "the zone's own distance stays in force";

    // The modes are not evenly spaced, so each step is checked against its own mode, in the option
    // and in the world alike.
    for (const auto& [iStep, iMode] : {std::pair{2, 8}, std::pair{1, 1}, std::pair{0, 0}})
    {
        rkPage.GetSlider(2)->SetPos(iStep);
        rkPage.OnEvent5(kOptionCmdSlider, 2);
        EXPECT_EQ(GetGameOptions().iShadowMode, iMode);
        EXPECT_EQ(rkWorld.GetCharShadowMode(), iMode);
    }
    rkWorld.SetViewDistanceFixed(false);
    rkWorld.SetGroundViewDistance(fFarBefore);
    rkWorld.SetCharShadowMode(iShadowBefore);
}

TEST_F(OptionWindowsTest, SoundGroupsNeverPlayAboveTheMaster)
{
    m_kHost.ShowOptionPage(kOptionPageSound);
    OptionSoundWin& rkPage = *m_kHost.pkSound;
    // Step 50 is the top of the scale. The applied volume is the step times 0.02, so 50 plays at
    // 1.0 and 20 at 0.4.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(rkPage.GetSlider(i)->m_iPosition, 50) << "the stored steps";
    // Master down to 20: the three groups follow.
    rkPage.GetSlider(0)->SetPos(20);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rkPage.GetSlider(i)->m_iPosition, 20) << i;
        EXPECT_NEAR(rkPage.GetAppliedVolume(i), 0.4f, 1e-6f) << i;
    }
    // Music dragged above the master snaps back; below it keeps its own step.
    rkPage.GetSlider(1)->SetPos(35);
    // The page limits the group when the command arrives: 35 is above the master's 20, so both the
    // slider and the volume in force return to 20 and 0.4.
    rkPage.OnEvent5(kOptionCmdSlider, 1);
    EXPECT_EQ(rkPage.GetSlider(1)->m_iPosition, 20);
    EXPECT_NEAR(rkPage.GetAppliedVolume(1), 0.4f, 1e-6f);
    rkPage.GetSlider(2)->SetPos(5);
    rkPage.OnEvent5(kOptionCmdSlider, 2);
    EXPECT_NEAR(rkPage.GetAppliedVolume(2), 0.1f, 1e-6f);
    // Past the ends: the slider holds 0..50.
    rkPage.GetSlider(3)->SetPos(-7);
    // The slider does this clamping in SetPos, before any command is sent: -7 becomes 0 and 90
    // becomes 50.
    EXPECT_EQ(rkPage.GetSlider(3)->m_iPosition, 0);
    rkPage.GetSlider(0)->SetPos(90);
    EXPECT_EQ(rkPage.GetSlider(0)->m_iPosition, 50);
    // A notice of an index the page does not have is ignored.
    rkPage.OnEvent5(kOptionCmdSlider, 4);
}

TEST_F(OptionWindowsTest, SoundCloseWithoutAcceptRestoresTheStoredVolumesAcceptKeepsTheNewOnes)
{
    m_kHost.ShowOptionPage(kOptionPageSound);
    OptionSoundWin& rkPage = *m_kHost.pkSound;
    rkPage.GetSlider(0)->SetPos(10);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    EXPECT_NEAR(rkPage.GetAppliedVolume(0), 0.2f, 1e-6f);
    m_kHost.pkBase->OnEvent5(kOptionCmdCancel, 0);
    EXPECT_FALSE(FrameOpen());
    // Dragging changes only the volume in force, never the stored options, which is why the close
    // still has 50 to go back to.
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
    EXPECT_NEAR(rkPage.GetAppliedVolume(0), 1.0f, 1e-6f) << "the close put the stored volume back";

    m_kHost.ShowOptionPage(kOptionPageSound);
    // One drag is enough to change all four stored values: the groups stand at 50, above the new
    // master of 30, and are pulled down with it.
    rkPage.GetSlider(0)->SetPos(30);
    rkPage.OnEvent5(kOptionCmdSlider, 0);
    m_kHost.pkBase->OnEvent5(kOptionCmdAccept, 0);
    EXPECT_FALSE(FrameOpen());
    const SoundOptions& kStored = GetSoundOptions();
    EXPECT_EQ(kStored.iMasterVolume, 30);
    EXPECT_EQ(kStored.iMusicVolume, 30);
    EXPECT_EQ(kStored.iEffectVolume, 30);
    EXPECT_EQ(kStored.iEnvironmentVolume, 30);
    EXPECT_NEAR(rkPage.GetAppliedVolume(0), 0.6f, 1e-6f) << "kept after the close";

    m_kHost.ShowOptionPage(kOptionPageSound);
    m_kHost.pkBase->OnEvent5(kOptionCmdDefaults, 0);
    // The defaults are stored at once, with no accept needed, and all sliders and applied volumes
    // follow.
    EXPECT_EQ(GetSoundOptions().iMasterVolume, 50);
    EXPECT_EQ(rkPage.GetSlider(2)->m_iPosition, 50);
    EXPECT_NEAR(rkPage.GetAppliedVolume(3), 1.0f, 1e-6f);
}

// The four volumes are kept apart: lowering the master pulls down only the groups above it, raising
// it lifts none, and accept stores each group's own step at its own place in the file's record.
TEST_F(OptionWindowsTest, EachVolumeIsKeptApartThroughTheMasterAndAccept)
{
    m_kHost.ShowOptionPage(kOptionPageSound);
    OptionSoundWin& rkPage = *m_kHost.pkSound;
    // Does what a drag by the player does: the slider moves first, then the page is told, so it
    // reads the new step.
    const auto Drag = [&](uint32_t uiIndex, int32_t iStep) {
        rkPage.GetSlider(uiIndex)->SetPos(iStep);
        rkPage.OnEvent5(kOptionCmdSlider, uiIndex);
    };
    // From 50 everywhere, music goes to 30 and effects to 10. Master 40 pulls down only the
    // environment group, from 50 to 40; master 45 then raises nothing. That leaves 45, 30, 10, 40,
    // four different values, so two swapped volumes would show.
    Drag(1, 30);
    Drag(2, 10);
    Drag(0, 40);
    Drag(0, 45);
    const int32_t aiSteps[4] = {45, 30, 10, 40};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rkPage.GetSlider(i)->m_iPosition, aiSteps[i]) << i;
        EXPECT_NEAR(rkPage.GetAppliedVolume(i), static_cast<float>(aiSteps[i]) * 0.02f, 1e-6f) << i;
    }
    m_kHost.pkBase->OnEvent5(kOptionCmdAccept, 0);
    EXPECT_FALSE(FrameOpen());
    uint8_t aucBytes[kSoundOptionsBytes] = {};
    SoundOptionsToBytes(GetSoundOptions(), aucBytes);
    for (uint32_t i = 0; i < 4; ++i)
    {
        int32_t iStored = 0;
        // The four volumes are 32-bit integers in a row from offset 8, at 8, 12, 16 and 20. They
        // are copied out with memcpy because a byte array may not be read through an int32_t
        // pointer.
        std::memcpy(&iStored, aucBytes + 8 + 4 * i, sizeof(iStored));
        EXPECT_EQ(iStored, aiSteps[i]) << "volume " << i << " at offset " << 8 + 4 * i;
        EXPECT_NEAR(rkPage.GetAppliedVolume(i), static_cast<float>(aiSteps[i]) * 0.02f, 1e-6f) << "kept after the close";
    }
}

// Each game-page command flips exactly its byte of the 49-byte record.
TEST_F(OptionWindowsTest, EachGameCommandFlipsItsOwnByteOfTheRecord)
{
    // Each row is a command and the offset of its byte. The offsets follow the commands except for
    // 20 and 27, which go to 46 and 48; after 20 the run resumes at 16, so offset is command minus
    // 4 before it and minus 5 after it.
    const std::pair<uintptr_t, size_t> akRows[] = {{10, 6},  {11, 7},  {12, 8},  {13, 9},  {14, 10}, {15, 11},
                                                   {16, 12}, {17, 13}, {18, 14}, {19, 15}, {20, 46}, {21, 16},
                                                   {22, 17}, {23, 18}, {24, 19}, {25, 20}, {26, 21}, {27, 48}};
    m_kHost.ShowOptionPage(kOptionPageGame);
    for (const auto& [uiCommand, uiOffset] : akRows)
    {
        // Taken anew for each command because the flips add up over the loop; nothing is put back
        // between rows.
        std::array<uint8_t, kSystemOptionsBytes> kBefore{};
        std::array<uint8_t, kSystemOptionsBytes> kAfter{};
        SystemOptionsToBytes(GetSystemOptions(), kBefore.data());
        m_kHost.pkSystem->OnEvent5(uiCommand, 0);
        SystemOptionsToBytes(GetSystemOptions(), kAfter.data());
        // The whole record is compared, so a command that also writes a neighbouring byte fails,
        // naming that byte.
        for (size_t i = 0; i < kSystemOptionsBytes; ++i)
            if (i == uiOffset)
                EXPECT_EQ(kAfter[i], kBefore[i] != 0 ? 0 : 1) << "command " << uiCommand;
            else
                EXPECT_EQ(kAfter[i], kBefore[i]) << "command " << uiCommand << " byte " << i;
        // The check boxes are numbered from 0 in command order, so command 21 belongs to box 11
        // even though its byte is at 16.
        EXPECT_EQ(m_kHost.pkSystem->GetCheck(static_cast<uint32_t>(uiCommand - 10))->IsSelected(), kAfter[uiOffset] != 0);
    }
    // Counted over all 18 commands, so exactly one of them may ask for the reset, and only once.
    EXPECT_EQ(m_kHost.iLayoutResets, 1) << "default window places set: the windows go there at once";
}

TEST_F(OptionWindowsTest, GameAcceptSendsTheRecordCancelAndDefaultsRestore)
{
    SystemOptions kDefaults;
    ResetSystemOptions(&kDefaults);
    std::array<uint8_t, kSystemOptionsBytes> kDefaultBytes{};
    SystemOptionsToBytes(kDefaults, kDefaultBytes.data());
    EXPECT_EQ(kDefaultBytes[0], 0xD6);
    EXPECT_EQ(kDefaultBytes[1], 0x07);
    EXPECT_EQ(kDefaultBytes[2], 0x0B);
    EXPECT_EQ(kDefaultBytes[3], 0x18);
    // -261 is FF FF FE FB as a 32-bit value, so the low byte FB comes first at 22 and the last
    // sign byte FF stands at 25.
    EXPECT_EQ(kDefaultBytes[22], 0xFB) << "-261 little-endian";
    EXPECT_EQ(kDefaultBytes[25], 0xFF);

    m_kHost.ShowOptionPage(kOptionPageGame);
    m_kHost.pkSystem->OnEvent5(21, 0);  // refuse whispers
    m_kHost.pkBase->OnEvent5(kOptionCmdCancel, 0);
    EXPECT_EQ(GetSystemOptions().ucWisRej, 0) << "cancel puts the shown record back";
    // The switch was live as soon as it was clicked, but the record goes out only on accept, so a
    // cancelled change is never sent.
    EXPECT_TRUE(m_kHost.kSent.empty());

    m_kHost.ShowOptionPage(kOptionPageGame);
    m_kHost.pkSystem->OnEvent5(21, 0);
    m_kHost.pkSystem->OnEvent5(10, 0);  // own name off
    m_kHost.pkBase->OnEvent5(kOptionCmdAccept, 0);
    EXPECT_FALSE(FrameOpen());
    // Two switches were changed but the record goes out once, whole: byte 16 now holds 1 for the
    // refused whispers and byte 6 holds 0 for the own name.
    ASSERT_EQ(m_kHost.kSent.size(), 1u);
    EXPECT_EQ(m_kHost.kSent[0][16], 1);
    EXPECT_EQ(m_kHost.kSent[0][6], 0);
    EXPECT_EQ(GetSystemOptions().ucWisRej, 1);

    // This showing takes the accepted record, with whispers refused, as the one to go back to. The
    // last check depends on it: cancel must give 1, where the defaults just applied hold 0.
    m_kHost.ShowOptionPage(kOptionPageGame);
    m_kHost.pkBase->OnEvent5(kOptionCmdDefaults, 0);
    EXPECT_TRUE(m_kHost.pkSystem->IsChanged());
    std::array<uint8_t, kSystemOptionsBytes> kNow{};
    SystemOptionsToBytes(GetSystemOptions(), kNow.data());
    EXPECT_EQ(kNow, kDefaultBytes);
    EXPECT_FALSE(m_kHost.pkSystem->GetCheck(11)->IsSelected());
    EXPECT_TRUE(m_kHost.pkSystem->GetCheck(0)->IsSelected());
    m_kHost.pkBase->OnEvent5(kOptionCmdCancel, 0);
    EXPECT_EQ(GetSystemOptions().ucWisRej, 1) << "cancel after defaults: the record of the showing";
}
}  // namespace optionwindows
