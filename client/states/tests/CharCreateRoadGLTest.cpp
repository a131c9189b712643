// The character creation state as the program runs it: the framework manager enters the installed
// state with its real scene (the sample creation files and the sample characters) on the offscreen
// OpenGL device at 1024 x 768, and the mouse device is pressed and released over frames while the
// pointer stands on a card's pixel or on a panel button's place. A click on a card chooses it, the
// panel's OK then begins the customising, a typed name and OK again send 5/1 with the free slot,
// the name and the shape; a name the sample data's filter forbids is refused with its box first.
#include "client/characters/manager/CharMgr.h"
#include "client/app/net/PgNetSession.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/WordFilter.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/create/CharCreateFrameWork.h"
#include "client/states/create/CharCreateScene3D.h"
#include "client/states/create/CharCreateWindows.h"
#include "client/states/create/SampleCharCreateScene.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/PgWinBut.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "platform/gfx/d3d/D3DDeviceBase.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "client/states/tests/GameSessionPeers.h"

#include <cstring>
#include <utility>

namespace char_create_road_test
{
GlyphAtlasFont* AnyFont(int32_t)
{
    return FrontEndFont().get();
}

// The front-end fixture's set-up with the OpenGL device as the one renderer.
class CharCreateRoadGLTest : public ::testing::Test, public FrameWorkDriver
{
protected:
    CharCreateRoadGLTest() : FrameWorkDriver(500.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spGL = NiDX9Renderer::Create(kW, kH, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spGL, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spGL->SetBackgroundColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        UiWindowManager& kUi = UiWindowManager::Get();
        ASSERT_TRUE(kUi.Init());
        m_spMouse = new NiInputMouse(nullptr);
        m_spKeyboard = new FrontEndKeyboard();
        kUi.SetMouse(m_spMouse.get());
        kUi.SetKeyboard(m_spKeyboard.get());
        kUi.SetMouseArea(m_spGL.get());
        FrontEndFont() = new GlyphAtlasFont();
        ASSERT_TRUE(FrontEndFont()->Create("NanumGothic", 14, 0, 400, 0, 1, 0, 3, 0, 0, 512, 5));
        SetEditFontSource(&AnyFont);
        SetUiFontSource(&FrontEndUiFontOf);
        ASSERT_TRUE(statessets::CopySampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(statessets::CopySampleCharCreateFiles(GetResMenuPath()));
        ASSERT_TRUE(NetworkManager::Instance().Init());
        LoginServerInfo::Instance().Reset();
        PlayerCharData::Get().Reset();
        PgFrameWorkManager::Instance().Reset();
        PgFrameWorkManager::Instance().Init();
        CharMgr::Get().Reset();
        // The card file lies under the menu folder, the bodies under the characters' temporary
        // root: control files resolve inside the folder that holds both.
        NiKfmFile::SetResourceRoot(FolderHoldingBoth(GetResMenuPath(), m_kCharacters.Root()).c_str());
        // The sample data set's tables (the name filter among them), one text for the refusal.
        ASSERT_TRUE(WriteSampleDataSet(m_kFolder.Path("")));
        ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), {{CharCreateFrameWork::kTextNameBad, "Bad name"}}));
        ResetWordFilters();
        SetSystemDataFolder(m_kFolder.Path("").c_str());
        InstallCharCreateFrameWork();
        RegisterFrameWorks();

        ASSERT_TRUE(statessets::ConnectWorldSession(m_kPeer, kSeed));
    }
    void TearDown() override
    {
        PgFrameWorkManager::Instance().Reset();
        SetCharCreateSceneFactory({});
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        CharMgr::Get().Reset();
        NiKfmFile::SetResourceRoot(m_kCharacters.Root().c_str());
        ResetWordFilters();
        SetSystemDataFolder("");
        TextData::Release();
        NetworkManager::Instance().Reset();
        LoginServerInfo::Instance().Reset();
        PlayerCharData::Get().Reset();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ReleaseUiTextures();
        SetEditFontSource(nullptr);
        SetUiFontSource(nullptr);
        FrontEndFont() = nullptr;
        m_spKeyboard = nullptr;
        m_spMouse = nullptr;
        m_spGL = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    // One frame as the program runs it: the devices read (the mouse's previous state kept), the
    // pointer where the system cursor stands, the states' update, then their drawing.
    void RunFrame()
    {
        UiWindowManager::Get().SetPointer(m_iPointerX, m_iPointerY);
        Frame();
        ASSERT_TRUE(m_spGL->BeginFrame());
        ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        PgFrameWorkManager::Instance().Draw();
        ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spGL->EndFrame());
        ASSERT_TRUE(m_spGL->DisplayFrame());
        m_spMouse->SaveState();
    }
    void Frames(int iCount)
    {
        for (int i = 0; i < iCount; ++i)
            RunFrame();
    }
    // A player's click: the pointer moves there, the button is down for three frames, then up.
    void ClickAt(int32_t iX, int32_t iY)
    {
        m_iPointerX = iX;
        m_iPointerY = iY;
        RunFrame();
        m_spMouse->PressButton(0);
        Frames(3);
        m_spMouse->ClearButton(0);
        Frames(2);
    }
    void ClickCentre(PgWin* pkWin)
    {
        ASSERT_NE(pkWin, nullptr);
        UiRect kRect;
        pkWin->GetScreenRect(kRect);
        ClickAt((kRect.m_iLeft + kRect.m_iRight) / 2, (kRect.m_iTop + kRect.m_iBottom) / 2);
    }
    bool CardPixel(CharCreateFrameWork* pkState, int32_t iClass, int32_t& riX, int32_t& riY)
    {
        auto* pkScene = dynamic_cast<CharCreateScene3D*>(pkState->GetScene());
        float fX = 0.0f, fY = 0.0f;
        if (pkScene == nullptr ||
            !pkScene->GetCamera()->WorldToScreen(NiPoint3(SampleCharCreate::kCardDistance, SampleCharCreate::kCardHeight,
                                                          SampleCharCreate::kCardZ[iClass]),
                                                 fX, fY, 0.0f))
            return false;
        riX = static_cast<int32_t>(fX * kW);
        riY = static_cast<int32_t>((1.0f - fY) * kH);
        return true;
    }
    static std::vector<PgWin*> OpenBoxesNow()
    {
        std::vector<PgWin*> k;
        for (PgWin* w : UiWindowManager::Get().GetOpenList()) if (dynamic_cast<MessageWin*>(w)) k.push_back(w);
        return k;
    }
    CharCreateFrameWork* Enter()
    {
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kCharCreateFrameWork), nullptr);
        return State<CharCreateFrameWork>(kCharCreateFrameWork);
    }

    static constexpr uint32_t kW = 1024;
    static constexpr uint32_t kH = 768;
    static constexpr uint16_t kSeed = 0x0303;
    EngineStartupScope m_kEngine;
    SampleCharacterScope m_kCharacters;
    NiRefPtr<NiDX9Renderer> m_spGL;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<FrontEndKeyboard> m_spKeyboard;
    LoopbackPeer m_kPeer;
    TableTestFolder m_kFolder;
    int32_t m_iPointerX = 5;
    int32_t m_iPointerY = 5;
};

TEST_F(CharCreateRoadGLTest, ACardClickThenOkThenANameAndOkSendTheCreation)
{
    CharCreateFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_NE(dynamic_cast<CharCreateScene3D*>(pkState->GetScene()), nullptr) << "the real scene is installed";
    ASSERT_NE(pkState->GetPanelWindow(), nullptr);

    // The cards come in; a second of frames lets their entry end.
    Frames(60);
    ASSERT_FALSE(pkState->IsCardBusy());
    int32_t iX = 0, iY = 0;
    ASSERT_TRUE(CardPixel(pkState, 1, iX, iY));
    ClickAt(iX, iY);
    ASSERT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CHOSEN) << "the cleric card at " << iX << "," << iY;
    EXPECT_EQ(pkState->GetClassIndex(), 1);

    // The card's turn ends; the OK button shows and takes the click.
    Frames(60);
    PgWinBut* pkOk = pkState->GetPanelWindow()->GetButton(CharCreateOkCancelWin::CMD_OK);
    ASSERT_TRUE(pkOk->IsVisible());
    {
        // The panel and its OK button are drawn in their colours (the sample scene's).
        const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(m_spGL.get(), kW, kH);
        ASSERT_EQ(kPixels.size(), size_t(kW) * kH);
        // The OK button's raised face is shaded a few steps about its colour.
        const uint32_t uiOk = kPixels[size_t(700) * kW + 620];
        for (const auto& [iShift, iWant] : {std::pair{16, 0x8C}, std::pair{8, 0x78}, std::pair{0, 0x3C}})
            EXPECT_NEAR(static_cast<int>((uiOk >> iShift) & 0xFF), iWant, 16) << "the OK button, 0x" << std::hex << uiOk;
        EXPECT_EQ(kPixels[size_t(660) * kW + 60] & 0xFFFFFFu, 0x302840u) << "the panel";
    }
    ClickCentre(pkOk);
    ASSERT_EQ(pkState->GetPhase(), CharCreateFrameWork::PHASE_CUSTOMISE);

    // The info window opens with the name box once the confirm sequence has ended.
    Frames(90);
    ASSERT_TRUE(pkState->IsFaceViewOn());
    ASSERT_NE(dynamic_cast<CharCreateScene3D*>(pkState->GetScene())->GetFaceCamera(), nullptr)
        << "the face view draws through its camera";

    // The face view draws into its texture during the update, and the screen is still presented
    // once a frame: the texture's own frame presents nothing (a second present would show the
    // window a frame without the scene).
    auto* pkDevice = dynamic_cast<d3d9::D3DDeviceBase*>(m_spGL->GetD3DDevice());
    ASSERT_NE(pkDevice, nullptr);
    for (int i = 0; i < 5; ++i)
    {
        const uint32_t uiBefore = pkDevice->GetPresentCount();
        RunFrame();
        EXPECT_EQ(pkDevice->GetPresentCount() - uiBefore, 1u) << "frame " << i;
    }
    CharCreateWin* pkInfo = pkState->GetInfoWindow();
    ASSERT_NE(pkInfo, nullptr);
    ASSERT_TRUE(UiWindowManager::Get().IsOpen(pkInfo));
    ASSERT_NE(pkInfo->GetNameBox(), nullptr);
    m_kPeer.ClearReceived();

    // A name the sample data's filter forbids: its box, nothing sent; the box's OK clears the name.
    pkInfo->GetNameBox()->SetText("GMnova");
    ClickCentre(pkOk);
    ASSERT_EQ(OpenBoxesNow().size(), 1u);
    EXPECT_STREQ(static_cast<MessageWin*>(OpenBoxesNow()[0])->GetLine(0)->GetText(), "Bad name");
    static_cast<MessageWin*>(OpenBoxesNow()[0])->TakeResult(MessageWin::RESULT_FIRST);
    Frames(2);
    EXPECT_TRUE(OpenBoxesNow().empty());

    pkInfo->GetNameBox()->SetText("Nova");
    ClickCentre(pkOk);
    EXPECT_TRUE(OpenBoxesNow().empty());

    pkState->GetSession()->Flush();
    std::vector<std::vector<uint8_t>> kFrames;
    LoopbackPeer::WaitFor(
        [&] {
            kFrames = DecodeClientFrames(m_kPeer.Received(), kSeed);
            return !kFrames.empty();
        },
        1500);
    ASSERT_EQ(kFrames.size(), 1u);
    ASSERT_EQ(kFrames[0].size(), 2u + 21u);
    EXPECT_EQ(kFrames[0][0] | (kFrames[0][1] << 8), (5 << 10) | 1);
    EXPECT_EQ(kFrames[0][2], 0) << "the first free slot";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kFrames[0].data() + 3)), "Nova");
    EXPECT_EQ(std::memcmp(kFrames[0].data() + 19, pkState->GetShape(), 4), 0);
    EXPECT_EQ((kFrames[0][19] >> 2) & 0x1F, 8) << "the cleric's class bits";
}
} // namespace char_create_road_test
