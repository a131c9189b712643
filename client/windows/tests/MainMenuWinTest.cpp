/*
 * Builds the main menu bar against a recording game state and checks its button positions, posted
 * messages, panel layouts and click particles. The tests drive the bar through numbered commands
 * to OnEvent5 and through Update, then read the result back from the window's getters. Scenes
 * reach the bar through a loader hook, which can swap in a hand-made particle scene held in one
 * shared static. That scene and the hook must be in place before the window is created, because
 * the bar takes its particles while it is built, and the fixture clears the static after each
 * test.
 */
#include "client/app/framework/PgFrameWork.h"
#include "client/windows/menu/MainMenuWin.h"
#include "client/windows/sample/menu/SampleMenuParticles.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The in-game state as the bar sees it: it records the framework messages it is posted.
class RecordingMenuState : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiArg0, uintptr_t uiArg1, uintptr_t uiArg2) override
    {
        // Only the first argument is kept, in order of arrival, so a test can compare the whole
        // sequence; the other two are expected to be zero.
        m_kMessages.push_back(uiArg0);
        EXPECT_EQ(uiArg1, 0u);
        EXPECT_EQ(uiArg2, 0u);
    }
    std::vector<uintptr_t> m_kMessages;
};

// The particle scene the loader hands out in place of "Game\Menu_Particle.nif" (null: none).
NiRefPtr<NiNode>& MenuParticleScene()
{
    // The static holds a counted reference, so the scene outlives the call that set it and stays
    // until it is reassigned.
    static NiRefPtr<NiNode> s_spScene;
    return s_spScene;
}

NiRefPtr<NiNode> LoadWithParticles(const char* pcFile)
{
    // The match is on the exact string, backslash included; any other name falls through to the
    // sample menu folder.
    if (std::string(pcFile) == "Game\\Menu_Particle.nif")
        return MenuParticleScene();
    return windowtest::LoadFromMenuFolder(pcFile);
}

// A particle scene with the dummies and, when asked, the "dummy_noise" transform controller.
NiRefPtr<NiNode> ParticleScene(bool bNoise)
{
    NiRefPtr<NiNode> spRoot = new NiNode();
    for (const char* pcName : {"Dummy_System", "Dummy_MiniHouse", "Dummy_Action", "Dummy_Comu", "Dummy_Quest",
                               "Dummy_Skill", "Dummy_Inventory", "Dummy_Status"})
    {
        NiRefPtr<NiNode> spDummy = new NiNode();
        spDummy->SetName(pcName);
        // A known non-zero place lets a test tell a moved copy from an unmoved one: x is 51 after
        // a shift of 50, and 1 without it.
        spDummy->SetTranslate(1.0f, 2.0f, 3.0f);
        spRoot->AttachChild(spDummy.get());
    }
    // The node is attached in both cases and only its controller varies, so a failed build points
    // to the controller and not to a missing node.
    NiRefPtr<NiNode> spNoise = new NiNode();
    spNoise->SetName("dummy_noise");
    if (bNoise)
    {
        NiRefPtr<NiTransformController> spController = new NiTransformController();
        // The local pointer ends with this block, so the link made here is what leaves the node
        // with a controller.
        spController->SetTarget(spNoise.get());
    }
    spRoot->AttachChild(spNoise.get());
    return spRoot;
}
}  // namespace

class MainMenuWinTest : public WindowTest
{
protected:
    void TearDown() override
    {
        // Without this the static would carry the scene over into the next test.
        MenuParticleScene() = nullptr;
        WindowTest::TearDown();
    }
    void UseParticles(bool bNoise)
    {
        MenuParticleScene() = ParticleScene(bNoise);
        SetUiSceneHooks(nullptr, nullptr, &LoadWithParticles, &windowtest::TextureOf);
    }

    RecordingMenuState m_kState;
};

TEST_F(MainMenuWinTest, ButtonsWalkTheBarLeftwardsFromTheRightEdge)
{
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr);
    const UiWindowManager& kUi = UiWindowManager::Get();
    // The bar's origin is the System button's place, 44 pixels from the right edge and 43 from the
    // bottom; the button coordinates below are relative to it.
    EXPECT_EQ(pkWin->GetX(), static_cast<int32_t>(kUi.GetScreenWidth()) - 44);
    EXPECT_EQ(pkWin->GetY(), static_cast<int32_t>(kUi.GetScreenHeight()) - 43);
    EXPECT_FALSE(pkWin->IsMovable());
    struct Case
    {
        uint32_t uiButton;
        int32_t iX;
    };
    // Order along the bar: System, MiniHouse, Action, Comu, Quest, Skill, Inventory, ItemMall,
    // Status, Question; the first panel button after them.
    const Case akCases[] = {{0, 0},     {1, -36},   {2, -72},   {3, -108}, {4, -144},  {5, -180},
                            {6, -216},  {7, -252},  {9, -288},  {8, -324}, {10, -344}, {11, -344}};
    for (const Case& kCase : akCases)
    {
        MenuHoverButton* pkButton = pkWin->GetButton(kCase.uiButton);
        ASSERT_NE(pkButton, nullptr) << kCase.uiButton;
        EXPECT_EQ(pkButton->GetHomeX(), kCase.iX) << kCase.uiButton;
        EXPECT_EQ(pkButton->GetHomeY(), 0) << kCase.uiButton;
    }
    EXPECT_FALSE(pkWin->GetButton(11)->IsVisible()) << "the second panel button starts hidden";

    // Hovering moves a button by its hover offset; normal puts it back.
    MenuHoverButton* pkAction = pkWin->GetButton(2);
    pkAction->SetButtonState(PgWinBut::LOOK_HOVER);
    EXPECT_EQ(pkAction->GetX(), -72);
    EXPECT_EQ(pkAction->GetY(), -4);
    pkAction->SetButtonState(PgWinBut::LOOK_NORMAL);
    EXPECT_EQ(pkAction->GetY(), 0);
}

TEST_F(MainMenuWinTest, MenuButtonsPostTheirMessagesToTheOwner)
{
    // Without the particle scene the bar builds without effects.
    const std::string kParticles = windowtest::MenuFolder() + "Game/Menu_Particle.nif";
    // The file must be gone before the window is created. A missing particle file is accepted,
    // unlike a particle scene that lacks its noise controller, which fails the build.
    ASSERT_TRUE(os::DeleteFileA(kParticles.c_str())) << kParticles;
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr);
    for (uintptr_t uiCommand = 0; uiCommand < 10; ++uiCommand)
        pkWin->OnEvent5(uiCommand, 0);
    // The state hands its posted messages to OnFrameWorkMessage here, so the comparison has to
    // come after this call.
    m_kState.ProcessMessages();
    // Position in the list is the command number: command 0 posts 20, command 2 posts 14 and
    // command 9 posts 11. Comparing whole vectors also catches an extra or repeated message.
    EXPECT_EQ(m_kState.m_kMessages, (std::vector<uintptr_t>{20, 18, 14, 17, 15, 13, 12, 19, 16, 11}));
    EXPECT_FALSE(pkWin->IsEffectActive(2));
    EXPECT_EQ(pkWin->GetParticleNode(2), nullptr);
}

TEST_F(MainMenuWinTest, PanelButtonsCycleThroughThreeLayouts)
{
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr);
    pkWin->OnEvent5(10, 0);
    ASSERT_EQ(pkWin->GetLayoutMode(), 1u);
    // MiniHouse and Quest leave; the others close up towards the right edge.
    struct Case
    {
        uint32_t uiButton;
        bool bShown;
        int32_t iX;
    };
    // Each hidden button lets those to its left move 36 pixels right: Action goes from -72 to -36
    // past MiniHouse, and Skill from -180 to -108 past both. The hidden two still report their
    // home places, so Quest and Inventory both read -144.
    const Case akNarrow[] = {{0, true, 0},     {1, false, -36},  {2, true, -36},   {3, true, -72},
                             {4, false, -144}, {5, true, -108},  {6, true, -144},  {7, true, -180},
                             {9, true, -216},  {8, true, -252},  {10, true, -272}, {11, false, -272}};
    for (const Case& kCase : akNarrow)
    {
        EXPECT_EQ(pkWin->GetButton(kCase.uiButton)->IsVisible(), kCase.bShown) << kCase.uiButton;
        // The rest place follows the layout, while the home place stays as built; the last loop of
        // this test compares the two.
        EXPECT_EQ(pkWin->GetButton(kCase.uiButton)->GetRestX(), kCase.iX) << kCase.uiButton;
    }
    pkWin->OnEvent5(10, 0);
    ASSERT_EQ(pkWin->GetLayoutMode(), 2u);
    EXPECT_TRUE(pkWin->GetButton(0)->IsVisible());
    // The range includes button 10: in this layout the first panel button is hidden too, and
    // button 11 takes over as the way back.
    for (uint32_t i = 1; i < 11; ++i)
        EXPECT_FALSE(pkWin->GetButton(i)->IsVisible()) << i;
    EXPECT_TRUE(pkWin->GetButton(11)->IsVisible());
    EXPECT_EQ(pkWin->GetButton(11)->GetRestX(), -20) << "beside System, by its own node's left";
    pkWin->OnEvent5(11, 0);
    ASSERT_EQ(pkWin->GetLayoutMode(), 0u);
    for (uint32_t i = 0; i < 11; ++i)
    {
        EXPECT_TRUE(pkWin->GetButton(i)->IsVisible()) << i;
        EXPECT_EQ(pkWin->GetButton(i)->GetRestX(), pkWin->GetButton(i)->GetHomeX()) << i;
    }
    EXPECT_FALSE(pkWin->GetButton(11)->IsVisible());
}

TEST_F(MainMenuWinTest, AClickPlaysTheButtonsParticleOnceAndItEnds)
{
    UseParticles(true);
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr);
    NiNode* pkParticle = pkWin->GetParticleNode(2);
    ASSERT_NE(pkParticle, nullptr);
    EXPECT_FLOAT_EQ(pkParticle->GetTranslate().x, 51.0f) << "moved by (50, 60)";
    EXPECT_FLOAT_EQ(pkParticle->GetTranslate().y, 62.0f);
    EXPECT_FLOAT_EQ(pkWin->GetParticleNode(8)->GetTranslate().x, 1.0f) << "the Question copy stays";
    EXPECT_NE(pkWin->GetParticleNode(7), pkWin->GetParticleNode(8)) << "each takes its own copy";

    pkWin->OnEvent5(2, 0);
    EXPECT_TRUE(pkWin->IsEffectActive(2));
    // While it plays, the particle hangs under the clicked button, so it is drawn relative to that
    // button.
    EXPECT_EQ(pkParticle->GetParent(), pkWin->GetButton(2));
    pkWin->OnEvent5(2, 0);  // a second click while it plays restarts it
    EXPECT_TRUE(pkWin->IsEffectActive(2));
    EXPECT_EQ(pkParticle->GetParent(), pkWin->GetButton(2));

    SetTestWindowClock(101.0f, 1.0f);
    pkWin->Update(101.0f);
    EXPECT_FALSE(pkWin->IsEffectActive(2));
    // This reads a raw pointer after the node has left its parent, so the test relies on the
    // window still holding the node.
    EXPECT_EQ(pkParticle->GetParent(), nullptr) << "the particle is taken off the button";
}

// The sample set's particle file: every button has its burst, a click plays it for its length and
// the noise copy moves the button's holder with it.
TEST_F(MainMenuWinTest, TheSampleParticleFileGivesEveryButtonItsSpark)
{
    MainMenuWin* pkWin = CreateMainMenuWin(&m_kState);
    ASSERT_NE(pkWin, nullptr) << "the written particle file has its noise controller";
    for (uint32_t i = 0; i < 10; ++i)
    {
        NiNode* pkParticle = pkWin->GetParticleNode(i);
        ASSERT_NE(pkParticle, nullptr) << i;
        EXPECT_EQ(pkParticle->GetChildCount(), 1u) << i << ": its burst";
    }
    // The clock is set before the click so that the effect starts at 200; the checks then fall at
    // half the spark's length and 0.1 past its end, clear of the exact boundary.
    SetTestWindowClock(200.0f, 0.0f);
    pkWin->OnEvent5(6, 0);
    EXPECT_TRUE(pkWin->IsEffectActive(6));
    EXPECT_EQ(pkWin->GetParticleNode(6)->GetParent(), pkWin->GetButton(6));
    SetTestWindowClock(200.0f + sample_menu::kMenuSparkLength * 0.5f, sample_menu::kMenuSparkLength * 0.5f);
    pkWin->Update(200.0f + sample_menu::kMenuSparkLength * 0.5f);
    EXPECT_TRUE(pkWin->IsEffectActive(6)) << "still playing half way";
    SetTestWindowClock(200.0f + sample_menu::kMenuSparkLength + 0.1f, 0.5f);
    pkWin->Update(200.0f + sample_menu::kMenuSparkLength + 0.1f);
    EXPECT_FALSE(pkWin->IsEffectActive(6));
    EXPECT_EQ(pkWin->GetParticleNode(6)->GetParent(), nullptr);
}

TEST_F(MainMenuWinTest, ParticleSceneWithoutTheNoiseControllerFailsTheBuild)
{
    UseParticles(false);
    EXPECT_EQ(CreateMainMenuWin(&m_kState), nullptr);
    // A missing bar scene fails as well.
    SetUiSceneHooks(nullptr, nullptr, &windowtest::LoadFromMenuFolder, &windowtest::TextureOf);
    const std::string kQuestionScene = windowtest::MenuFolder() + "Game/Menu01.nif";
    // The plain loader is back in place by now, so the particle scene no longer causes the failure
    // and the null result comes from this deleted file.
    ASSERT_TRUE(os::DeleteFileA(kQuestionScene.c_str())) << kQuestionScene;
    EXPECT_EQ(CreateMainMenuWin(&m_kState), nullptr);
}
