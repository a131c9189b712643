// The character selection screen on the offscreen OpenGL device with the sample character data
// set: the avatars stand as assembled figures at their anchors and are drawn (not an empty frame),
// picked by the ray through a pixel, and selected with the per-slot poses, the glow, the fairy's
// flight and the rename prompts; the pose identifiers by class line, gender and slot.
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/CharSelectFrameWork.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/states/select/CharNameInputWin.h"
#include "client/states/select/CharSelectMenuWin.h"
#include "client/states/select/CharSelectScreen.h"
#include "client/states/select/CharSelectWindows.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/world/screen/ScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace char_select_screen_test
{
TEST(CharSelectPoseIdTest, LineGenderSlotAndPose)
{
    struct Case
    {
        uint8_t ucClass, ucGender;
        int32_t iSlot, iPose, iWant;
    } akCases[] = {
        {8, 0, 2, CharSelectScreen::kPoseIdle, 20202010},
        {8, 0, 2, CharSelectScreen::kPoseSelected, 20202020},
        {8, 0, 2, CharSelectScreen::kPoseAfter, 20202030},
        {1, 1, 0, CharSelectScreen::kPoseIdle, 10100010},
        {5, 1, 3, CharSelectScreen::kPoseSelected, 10103020},
        {15, 0, 1, CharSelectScreen::kPoseAfter, 30201030},
        {26, 1, 3, CharSelectScreen::kPoseIdle, 40103010},
        {6, 1, 0, CharSelectScreen::kPoseIdle, -1},  // between the lines: no pose
        {27, 0, 0, CharSelectScreen::kPoseIdle, -1},
        {0, 0, 0, CharSelectScreen::kPoseIdle, -1},
        {1, 1, 4, CharSelectScreen::kPoseIdle, -1},  // no fifth place
    };
    for (const Case& k : akCases)
        EXPECT_EQ(CharSelectScreen::PoseId(k.ucClass, k.ucGender, k.iSlot, k.iPose), k.iWant)
            << "class " << int(k.ucClass) << " gender " << int(k.ucGender) << " slot " << k.iSlot;
}

// An avatar record of the slot: name, level, slot, class and gender in the shape byte, hair,
// hair colour and face 1, the must-rename flag.
AvatarRecord Avatar(uint8_t ucSlot, const char* pcName, uint8_t ucClass, uint8_t ucGender, bool bMustRename = false)
{
    AvatarRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(100 + ucSlot);
    std::memcpy(kRecord.data() + 4, pcName, std::min<size_t>(std::strlen(pcName), 16));
    kRecord[20] = 10;
    kRecord[22] = ucSlot;
    std::memcpy(kRecord.data() + 23, "Rou", 3);
    kRecord[40] = static_cast<uint8_t>((ucClass << 2) | (ucGender << 7));
    kRecord[41] = 1;
    kRecord[42] = 1;
    kRecord[43] = 1;
    kRecord[115] = bMustRename ? 1 : 0;
    return kRecord;
}

class CharSelectScreenGLTest : public ::testing::Test
{
protected:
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
        FrontEndFont() = new GlyphAtlasFont();
        ASSERT_TRUE(FrontEndFont()->Create("NanumGothic", 14, 0, 400, 0, 1, 0, 3, 0, 0, 512, 5));
        SetUiFontSource(&FrontEndUiFontOf);
        ASSERT_TRUE(statessets::CopySampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(statessets::CopySampleCharSelectFiles(GetResMenuPath()));
        PlayerCharData::Get().Reset();
        CharMgr::Get().Reset();
        SetEditFontSource([](int32_t) { return FrontEndFont().get(); });
        // The avatar text shows the name (the map row of "Rou" present); the state's windows.
        ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), {{CharSelectMenuWin::kTextAvatarInfo, "%s"}}));
        DataTableWriter kMaps(MapInfoTable::kLayoutId);
        kMaps.AddRow(TableRowBuilder().PutU16(1).PutText("Rou", 12).PutText("Roumen Field", 32).PutU32(0).PutU32(0));
        ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
        ASSERT_TRUE(CreateCharSelectWindows(&m_kState));
        ASSERT_NE(m_kState.GetNameInputWin(), nullptr);
    }
    void TearDown() override
    {
        m_spScreen.reset();
        DestroyCharSelectWindows(&m_kState);
        TextData::Release();
        MapInfoTable::Release();
        SetEditFontSource(nullptr);
        CharMgr::Get().Reset();
        PlayerCharData::Get().Reset();
        UiWindowManager::Get().Release();
        UiWindowManager::DestroyInstance();
        ReleaseUiTextures();
        SetUiFontSource(nullptr);
        FrontEndFont() = nullptr;
        m_spKeyboard = nullptr;
        m_spMouse = nullptr;
        m_spGL = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }
    void Build(const std::vector<AvatarRecord>& kAvatars)
    {
        for (const AvatarRecord& kRecord : kAvatars)
            ASSERT_TRUE(PlayerCharData::Get().AddAvatar(kRecord));
        m_spScreen = std::make_unique<CharSelectScreen>();
        ASSERT_TRUE(m_spScreen->Build(&m_kState));
        m_spScreen->Update(0.0f);
    }
    void DrawFrame()
    {
        ASSERT_TRUE(m_spGL->BeginFrame());
        ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
        m_spScreen->Draw();
        ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
        ASSERT_TRUE(m_spGL->EndFrame());
        ASSERT_TRUE(m_spGL->DisplayFrame());
        m_kPixels = ReadFrontBufferPixels(m_spGL.get(), kW, kH);
        ASSERT_EQ(m_kPixels.size(), size_t(kW) * kH);
    }
    // What the windows show: the avatar text, whether the start and delete buttons take input,
    // and the name input box (closed, or its mode and name).
    std::string Windows() const
    {
        const CharSelectMenuWin* pkMenu = m_kState.GetMenuWin();
        const CharNameInputWin* pkInput = m_kState.GetNameInputWin();
        std::string kOut = std::string("text '") + pkMenu->GetAvatarText()->GetText() + "' buttons " +
                           (pkMenu->GetButton(CharSelectMenuWin::CMD_START)->IsEnabled() ? "on" : "off");
        if (!UiWindowManager::Get().IsOpen(pkInput))
            return kOut + " input closed";
        const char* pcMode = pkInput->GetMode() == CharNameInputWin::MODE_FORCED_RENAME ? "forced-rename " : "rename ";
        return kOut + " input " + pcMode + pkInput->GetName();
    }
    // The windows as a notice leaves them before the step under test.
    void ResetWindows(bool bButtonsOn)
    {
        CloseCharSelectNameInput(&m_kState);
        EnableCharSelectStartDelete(&m_kState, bButtonsOn);
        m_kState.GetMenuWin()->GetAvatarText()->SetText("");
    }

    // The window pixel of a point in the anchor's frame (the figure's own coordinates).
    void PixelOf(int32_t iSlot, float fX, float fY, int32_t& riX, int32_t& riY) const
    {
        NiNode* pkAnchor = m_spScreen->GetAnchor(iSlot);
        ASSERT_NE(pkAnchor, nullptr);
        const NiPoint3 kWorld = pkAnchor->GetWorldTransform().TransformPoint(NiPoint3(fX, fY, 0.0f));
        float fFx = 0.0f, fFy = 0.0f;
        ASSERT_TRUE(m_spScreen->GetCamera()->WorldToScreen(kWorld, fFx, fFy, 0.0f));
        riX = static_cast<int32_t>(fFx * kW);
        riY = static_cast<int32_t>((1.0f - fFy) * kH);
    }
    void PixelOfWorld(const NiPoint3& kWorld, int32_t& riX, int32_t& riY) const
    {
        float fFx = 0.0f, fFy = 0.0f;
        ASSERT_TRUE(m_spScreen->GetCamera()->WorldToScreen(kWorld, fFx, fFy, 0.0f));
        riX = static_cast<int32_t>(fFx * kW);
        riY = static_cast<int32_t>((1.0f - fFy) * kH);
    }
    uint32_t CountColour(int32_t iX, int32_t iY, int32_t iRadius, uint32_t uiColour) const
    {
        uint32_t uiCount = 0;
        for (int32_t y = iY - iRadius; y <= iY + iRadius; ++y)
            for (int32_t x = iX - iRadius; x <= iX + iRadius; ++x)
                if (x >= 0 && y >= 0 && x < int32_t(kW) && y < int32_t(kH))
                {
                    const uint32_t p = m_kPixels[size_t(y) * kW + size_t(x)];
                    bool bNear = true;
                    for (int iShift : {0, 8, 16})
                        bNear = bNear && std::abs(int((p >> iShift) & 0xFF) - int((uiColour >> iShift) & 0xFF)) <= 24;
                    uiCount += bNear ? 1 : 0;
                }
        return uiCount;
    }

    static constexpr uint32_t kW = 640;
    static constexpr uint32_t kH = 480;
    SampleCharacterScope m_kCharacters;
    NiRefPtr<NiDX9Renderer> m_spGL;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<FrontEndKeyboard> m_spKeyboard;
    CharSelectFrameWork m_kState;
    std::unique_ptr<CharSelectScreen> m_spScreen;
    TableTestFolder m_kFolder;
    std::vector<uint32_t> m_kPixels;
};

TEST_F(CharSelectScreenGLTest, AvatarsStandAssembledAtTheirAnchorsAndAreDrawn)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    ASSERT_NE(m_spScreen->GetAvatar(0), nullptr);
    EXPECT_EQ(m_spScreen->GetAvatar(1), nullptr);
    ASSERT_NE(m_spScreen->GetAvatar(2), nullptr);
    EXPECT_EQ(m_spScreen->GetAvatar(2)->GetRoot()->GetParent(), m_spScreen->GetAnchor(2));
    EXPECT_EQ(m_spScreen->GetPlayedPose(0), 10100010);
    EXPECT_EQ(m_spScreen->GetPlayedPose(2), 20202010);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 255);
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 2u);

    DrawFrame();
    // The figures are lit by the scene's lights: their silhouettes stand out of the backdrop where
    // the anchors put them (body, legs), upright (nothing above the head), and the empty place
    // of slot 1 shows only the backdrop.
    const uint32_t uiBackdrop = (uint32_t(SampleCharSelect::kBackdropColour[0]) << 16) |
                                (uint32_t(SampleCharSelect::kBackdropColour[1]) << 8) | SampleCharSelect::kBackdropColour[2];
    const uint32_t uiArea = 25;
    for (int32_t iSlot : {0, 2})
    {
        int32_t iX = 0, iY = 0;
        PixelOf(iSlot, 0.0f, 8.0f, iX, iY);
        EXPECT_EQ(CountColour(iX, iY, 2, uiBackdrop), 0u) << "body of slot " << iSlot << " at " << iX << "," << iY;
        EXPECT_EQ(CountColour(iX, iY, 2, 0x000000), 0u) << "body of slot " << iSlot;
        PixelOf(iSlot, 0.0f, -8.0f, iX, iY);
        EXPECT_EQ(CountColour(iX, iY, 2, uiBackdrop), 0u) << "legs of slot " << iSlot;
        PixelOf(iSlot, 0.0f, 40.0f, iX, iY);
        EXPECT_EQ(CountColour(iX, iY, 2, uiBackdrop), uiArea) << "above the head of slot " << iSlot;
    }
    int32_t iX = 0, iY = 0;
    PixelOf(1, 0.0f, 8.0f, iX, iY);
    EXPECT_EQ(CountColour(iX, iY, 2, uiBackdrop), uiArea) << "the empty place";
}

// A figure wears what its avatar record lists: the equipment part list after the shape bytes
// (byte 44, a 16-bit item id per slot) reaches the figure's model.
TEST_F(CharSelectScreenGLTest, AFigureWearsTheEquipmentOfItsAvatarRecord)
{
    AvatarRecord kDressed = Avatar(0, "Aria", 1, 1);
    std::fill(kDressed.begin() + 44, kDressed.begin() + 44 + 40, uint8_t(0xFF));
    kDressed[44 + 2 * 2] = uint8_t(sample_char::kVestItem & 0xFF);
    kDressed[44 + 2 * 2 + 1] = uint8_t(sample_char::kVestItem >> 8);
    Build({kDressed});
    const Char* pkFigure = m_spScreen->GetAvatar(0);
    ASSERT_NE(pkFigure, nullptr);
    EXPECT_EQ(pkFigure->GetModel().GetSlot(2), sample_char::kVestItem) << "the body slot wears the vest";
    EXPECT_EQ(pkFigure->GetModel().GetSlot(6), CharModel::kEmpty);
}

// An enabled screen effect over the back buffer that notes each time it draws on; it leaves the
// back buffer in use, as the last effect of a frame does.
class NotingScreenEffect final : public CScreenEffect
{
public:
    NotingScreenEffect(int& riDrawn, NiRenderTargetGroup* pkTarget) : CScreenEffect("Noting", true), m_riDrawn(riDrawn)
    {
        m_spTargetGroup = pkTarget;
    }
    bool Render(NiRenderTargetGroup* pkTarget) override
    {
        ++m_riDrawn;
        NiRenderer* pkRenderer = NiRenderer::GetCurrent();
        if (pkRenderer->IsRenderTargetGroupActive())
            pkRenderer->EndUsingRenderTargetGroup();
        return pkRenderer->BeginUsingRenderTargetGroup(pkTarget, 0);
    }
    int& m_riDrawn;
};

TEST_F(CharSelectScreenGLTest, TheSceneIsDrawnThroughTheScreenEffects)
{
    Build({Avatar(0, "Aria", 1, 1)});
    int iDrawn = 0;
    NiRefPtr<NotingScreenEffect> spEffect(new NotingScreenEffect(iDrawn, m_spGL->GetDefaultRenderTargetGroup()));
    ScreenEffectManager::GetInstance().AddEffect(spEffect.get());
    DrawFrame();
    const int iDrawnOnce = iDrawn;
    DrawFrame();
    ScreenEffectManager::Destroy();
    // Each frame of the screen ends with the effects drawing on.
    EXPECT_EQ(iDrawnOnce, 1);
    EXPECT_EQ(iDrawn, 2);
}

// An effect played while the selection screen shows runs its course and is taken away.
TEST_F(CharSelectScreenGLTest, AnEffectPlayedOnTheScreenEndsAndIsTakenAway)
{
    EffectScenes kScenes({"Eff_SelectTest"});
    ASSERT_TRUE(kScenes.Ready());
    Build({Avatar(0, "Aria", 1, 1)});
    EffectId uiId = 0;
    ASSERT_TRUE(EffectManager::Get().PlayEffectAt("Eff_SelectTest", NiPoint3(0.0f, 0.0f, 0.0f),
                                                  NiPoint3(0.0f, 1.0f, 0.0f), 0.0f, 1.0f, &uiId));
    ASSERT_TRUE(EffectManager::Get().IsRegistered(uiId));
    m_spScreen->Update(0.1f);
    EXPECT_TRUE(EffectManager::Get().IsRegistered(uiId)) << "still running";
    m_spScreen->Update(600.0f);
    EXPECT_FALSE(EffectManager::Get().IsRegistered(uiId)) << "ended";
}

// Each place has a stone pedestal whose top is at the feet of the figure standing there, before
// a backdrop of sky, a band behind the figures and hills (many colours, not one).
TEST_F(CharSelectScreenGLTest, FiguresStandOnStonePedestalsBeforeAPaintedBackdrop)
{
    using namespace SampleCharSelect;
    // The scene with no avatars first: what the figures' pixels are told from.
    Build({});
    DrawFrame();
    const std::vector<uint32_t> kEmpty = m_kPixels;
    const auto At = [](const std::vector<uint32_t>& kPixels, int32_t iX, int32_t iY) {
        return kPixels[size_t(iY) * kW + size_t(iX)];
    };
    // Cut stone: grey (the channels close together) and lighter than the night behind it.
    const auto IsStone = [](uint32_t uiPixel) {
        const int r = int((uiPixel >> 16) & 0xFF), g = int((uiPixel >> 8) & 0xFF), b = int(uiPixel & 0xFF);
        return std::max({r, g, b}) - std::min({r, g, b}) <= 30 && std::min({r, g, b}) >= 50;
    };
    int32_t aiFeet[4][2] = {};
    for (int32_t iSlot = 0; iSlot < 4; ++iSlot)
    {
        int32_t iX = 0, iY = 0;
        PixelOfWorld(NiPoint3(kAnchorDistance, kPedestalTop, kAnchorZ[iSlot]), aiFeet[iSlot][0], aiFeet[iSlot][1]);
        EXPECT_TRUE(IsStone(At(kEmpty, aiFeet[iSlot][0], aiFeet[iSlot][1])))
            << "the pedestal's top at the feet of slot " << iSlot << ": " << std::hex
            << At(kEmpty, aiFeet[iSlot][0], aiFeet[iSlot][1]);
        PixelOfWorld(NiPoint3(kAnchorDistance - kPedestalRadius + 0.5f, kPedestalTop - 2.0f, kAnchorZ[iSlot]), iX, iY);
        EXPECT_TRUE(IsStone(At(kEmpty, iX, iY))) << "the pedestal's front of slot " << iSlot << ": " << std::hex
                                                 << At(kEmpty, iX, iY);
        EXPECT_GT(iY, aiFeet[iSlot][1]);
        PixelOfWorld(NiPoint3(kAnchorDistance, kPedestalTop + 8.0f, kAnchorZ[iSlot]), iX, iY);
        EXPECT_FALSE(IsStone(At(kEmpty, iX, iY))) << "nothing stands above the pedestal of slot " << iSlot;
    }
    // The backdrop down the left edge: a sky darker than the band behind the figures, and more
    // than a few colours from top to bottom.
    std::vector<uint32_t> kColumn;
    for (int32_t y = 0; y < int32_t(kH); ++y)
        kColumn.push_back(At(kEmpty, 2, y) & 0xFFFFFFu);
    const uint32_t uiBackdrop =
        (uint32_t(kBackdropColour[0]) << 16) | (uint32_t(kBackdropColour[1]) << 8) | kBackdropColour[2];
    EXPECT_EQ(CountColour(2, aiFeet[0][1] - 40, 0, uiBackdrop), 1u) << "the band behind the figures";
    EXPECT_EQ(CountColour(2, 2, 0, uiBackdrop), 0u) << "the sky at the top";
    EXPECT_EQ(CountColour(2, int32_t(kH) - 3, 0, uiBackdrop), 0u) << "the hills at the bottom";
    std::sort(kColumn.begin(), kColumn.end());
    const size_t uiColours = size_t(std::unique(kColumn.begin(), kColumn.end()) - kColumn.begin());
    EXPECT_GE(uiColours, 24u);

    // Two figures: their feet reach down to their pedestals' tops (the lowest pixels a figure
    // changes near its feet are those rows), the pedestals' fronts stay in view, the empty place
    // is unchanged.
    m_spScreen.reset();
    PlayerCharData::Get().Reset();
    CharMgr::Get().Reset();
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    DrawFrame();
    for (int32_t iSlot = 0; iSlot < 4; ++iSlot)
    {
        int32_t iLowest = -1;
        uint32_t uiChanged = 0;
        for (int32_t y = aiFeet[iSlot][1] - 30; y <= aiFeet[iSlot][1] + 30; ++y)
            for (int32_t x = aiFeet[iSlot][0] - 10; x <= aiFeet[iSlot][0] + 10; ++x)
            {
                bool bNear = true;
                for (int iShift : {0, 8, 16})
                    bNear = bNear && std::abs(int((At(m_kPixels, x, y) >> iShift) & 0xFF) -
                                              int((At(kEmpty, x, y) >> iShift) & 0xFF)) <= 8;
                if (!bNear)
                {
                    iLowest = std::max(iLowest, y);
                    ++uiChanged;
                }
            }
        if (iSlot == 0 || iSlot == 2)
        {
            EXPECT_GT(uiChanged, 100u) << "the figure's legs of slot " << iSlot;
            EXPECT_NEAR(iLowest, aiFeet[iSlot][1], 3) << "the figure's feet on the pedestal of slot " << iSlot;
        }
        else
            EXPECT_EQ(uiChanged, 0u) << "the empty place " << iSlot;
        int32_t iX = 0, iY = 0;
        PixelOfWorld(NiPoint3(kAnchorDistance - kPedestalRadius + 0.5f, kPedestalTop - 2.0f, kAnchorZ[iSlot]), iX, iY);
        EXPECT_EQ(At(m_kPixels, iX, iY), At(kEmpty, iX, iY)) << "the pedestal's front of slot " << iSlot;
    }
}

TEST_F(CharSelectScreenGLTest, TheAvatarsOutlinesAreSizedByTheSceneCameraUntilTheScreenIsReleased)
{
    ASSERT_TRUE(CreateToonShading(true));
    NsPgToonExtraData* pkToon = GetToonParameters();
    ASSERT_NE(pkToon, nullptr);
    NiRefPtr<NiCamera> spEarlier(new NiCamera());
    pkToon->m_pCamera = spEarlier.get();
    pkToon->m_fLineSize = 0.5f;
    Build({Avatar(0, "Aria", 1, 1)});
    ASSERT_NE(m_spScreen->GetCamera(), nullptr);
    EXPECT_EQ(pkToon->m_pCamera, m_spScreen->GetCamera());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.001f);

    m_spScreen->Release();
    EXPECT_EQ(pkToon->m_pCamera, spEarlier.get());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.00175f);
    // The screen's own end releases again: what was set since stays.
    NiRefPtr<NiCamera> spLater(new NiCamera());
    pkToon->m_pCamera = spLater.get();
    m_spScreen.reset();
    EXPECT_EQ(pkToon->m_pCamera, spLater.get());

    GetSharedClientResources().spToonShading = nullptr;
    GetSharedClientResources().spOutlineSettings = nullptr;
}

TEST_F(CharSelectScreenGLTest, PickingFindsTheSlotAboveTheHitAndNothingOnTheFloor)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    DrawFrame();
    for (int32_t iSlot : {0, 1, 2, 3})
    {
        int32_t iX = 0, iY = 0;
        PixelOf(iSlot, 0.0f, 5.0f, iX, iY);
        EXPECT_EQ(m_spScreen->PickSlot(iX, iY), iSlot) << "slot " << iSlot;
    }
    EXPECT_EQ(m_spScreen->PickSlot(5, 5), -1);
    EXPECT_EQ(m_spScreen->PickSlot(int32_t(kW) / 2, int32_t(kH) - 5), -1);
}

TEST_F(CharSelectScreenGLTest, SelectingPlaysPosesMovesTheGlowAndSendsTheFairy)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    ResetWindows(false);
    m_spScreen->SelectSlot(2);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 2);
    EXPECT_EQ(m_spScreen->GetPlayedPose(2), 20202020);
    EXPECT_EQ(m_spScreen->GetPoseId(), 20202020);
    EXPECT_TRUE(m_spScreen->IsPosePending());
    EXPECT_TRUE(m_spScreen->IsGlowShown(2));
    EXPECT_EQ(m_spScreen->GetFairyMode(), CharSelectScreen::kFairyGoTo);
    EXPECT_EQ(m_spScreen->GetFairyTarget(), 2);
    EXPECT_EQ(Windows(), "text 'Brom' buttons on input closed");

    m_spScreen->SelectSlot(0);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 0);
    EXPECT_FALSE(m_spScreen->IsGlowShown(2));
    EXPECT_TRUE(m_spScreen->IsGlowShown(0));
    EXPECT_EQ(m_spScreen->GetPlayedPose(2), 20202010) << "the one left goes back to idle";
    EXPECT_EQ(m_spScreen->GetPlayedPose(0), 10100020);
    EXPECT_FALSE(m_kState.IsStartRequested());

    // The second click on the selected character starts the game; once.
    m_spScreen->SelectSlot(0);
    EXPECT_TRUE(m_kState.IsStartRequested());
    // Another character while the start is outstanding: the selection stays.
    ResetWindows(false);
    m_spScreen->SelectSlot(2);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 0);
    EXPECT_TRUE(m_spScreen->IsGlowShown(0));
    EXPECT_EQ(Windows(), "text '' buttons on input closed");
}

// The figures wear the selection screen's body: each stands in the idle pose of its class line,
// gender and place; the chosen one plays its selected pose to the end and then the pose after
// selection, which the screen shows (its arms raised), while the other keeps its idle.
TEST_F(CharSelectScreenGLTest, TheChosenFigurePlaysItsSelectionPosesOnTheSelectionBody)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    Char* pkChosen = m_spScreen->GetAvatar(2);
    Char* pkOther = m_spScreen->GetAvatar(0);
    ASSERT_NE(pkChosen, nullptr);
    ASSERT_NE(pkOther, nullptr);
    ASSERT_NE(pkChosen->GetBody(), nullptr);
    ASSERT_NE(pkOther->GetBody(), nullptr);
    float fTime = 0.0f;
    const auto RunUntil = [&](float fUntil) {
        while (fTime < fUntil)
        {
            fTime += 0.05f;
            m_spScreen->Update(fTime);
        }
    };
    const auto Playing = [](Char* pkChar) { return pkChar->GetBody()->GetCurrentId(); };
    RunUntil(0.5f);
    EXPECT_EQ(Playing(pkChosen), 20202010);
    EXPECT_EQ(Playing(pkOther), 10100010);

    // The fairy flies about the chosen one: kept out of the pictures compared.
    if (m_spScreen->GetFairy() != nullptr)
        m_spScreen->GetFairy()->SetAppCulled(true);
    m_spScreen->SelectSlot(2);
    DrawFrame();
    const std::vector<uint32_t> kChosenAtFirst = m_kPixels;
    RunUntil(0.9f);
    EXPECT_EQ(Playing(pkChosen), 20202020);
    EXPECT_TRUE(m_spScreen->IsPosePending());
    RunUntil(3.0f);
    EXPECT_FALSE(m_spScreen->IsPosePending());
    EXPECT_EQ(Playing(pkChosen), 20202030);
    EXPECT_EQ(Playing(pkOther), 10100010);
    DrawFrame();

    // Pixels changed around each figure (its anchor's frame, feet to over the raised arms).
    const auto Changed = [&](int32_t iSlot) {
        int32_t iX0 = 0, iY0 = 0, iX1 = 0, iY1 = 0;
        PixelOf(iSlot, -20.0f, -25.0f, iX0, iY0);
        PixelOf(iSlot, 20.0f, 45.0f, iX1, iY1);
        uint32_t uiChanged = 0;
        for (int32_t y = std::max(0, std::min(iY0, iY1)); y <= std::min(int32_t(kH) - 1, std::max(iY0, iY1)); ++y)
            for (int32_t x = std::max(0, std::min(iX0, iX1)); x <= std::min(int32_t(kW) - 1, std::max(iX0, iX1)); ++x)
                uiChanged += m_kPixels[size_t(y) * kW + size_t(x)] != kChosenAtFirst[size_t(y) * kW + size_t(x)] ? 1 : 0;
        return uiChanged;
    };
    EXPECT_GT(Changed(2), 20u) << "the chosen figure's pose shows";
    EXPECT_EQ(Changed(0), 0u) << "the other figure stands as it stood";
}

TEST_F(CharSelectScreenGLTest, ANameWithADashOrTheRenameFlagAsksForANewNameAndDoesNotStart)
{
    Build({Avatar(0, "Old-Name", 1, 1), Avatar(1, "Forced", 1, 1, true)});
    ResetWindows(true);
    m_spScreen->SelectSlot(0);
    EXPECT_EQ(Windows(), "text 'Old-Name' buttons off input rename Old-Name");
    ResetWindows(true);
    m_spScreen->SelectSlot(0);
    EXPECT_EQ(Windows(), "text '' buttons off input rename Old-Name");
    EXPECT_FALSE(m_kState.IsStartRequested());
    ResetWindows(true);
    m_spScreen->SelectSlot(1);
    EXPECT_EQ(Windows(), "text 'Forced' buttons off input forced-rename Forced");
}

TEST_F(CharSelectScreenGLTest, NothingIsSelectedWhileADeletionIsPendingAndARemovedAvatarLeavesItsAnchor)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    m_kState.SetDeleteSlot(2);
    m_spScreen->SelectSlot(0);
    EXPECT_EQ(PlayerCharData::Get().GetSelectedSlot(), 255);
    m_kState.SetDeleteSlot(-1);

    NiNode* pkAnchor = m_spScreen->GetAnchor(2);
    const uint32_t uiChildren = pkAnchor->GetChildCount();
    m_spScreen->RemoveAvatar(2);
    EXPECT_EQ(m_spScreen->GetAvatar(2), nullptr);
    EXPECT_EQ(pkAnchor->GetChildCount(), uiChildren - 1);
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 1u);
    m_spScreen->RemoveAvatar(2);  // twice: nothing more
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 1u);
}

TEST_F(CharSelectScreenGLTest, TheFairyWandersBetweenItsPointsAndFliesToTheSelectedAvatar)
{
    Build({Avatar(1, "Aria", 1, 1)});
    NiNode* pkFairy = m_spScreen->GetFairy();
    ASSERT_NE(pkFairy, nullptr);
    EXPECT_EQ(m_spScreen->GetFairyMode(), CharSelectScreen::kFairyWander);
    EXPECT_EQ(m_spScreen->GetFairyTarget(), 1) << "the first frame starts towards point 1";
    const NiPoint3 kStart = pkFairy->GetTranslate();
    m_spScreen->Update(1.0f);
    EXPECT_NE(pkFairy->GetTranslate().z, kStart.z) << "moving at 10 units a second";
    m_spScreen->Update(100.0f);
    m_spScreen->Update(100.0f);
    EXPECT_EQ(m_spScreen->GetFairyTarget(), 2) << "arrived, then on to the next point";

    m_spScreen->SelectSlot(1);
    for (float fTime = 101.0f; fTime < 200.0f; fTime += 10.0f)
        m_spScreen->Update(fTime);
    NiAVObject* pkPoint = m_spScreen->GetRoot()->FindObjectByName("AvataMove1");
    ASSERT_NE(pkPoint, nullptr);
    EXPECT_EQ(m_spScreen->GetFairyTarget(), 1);
    EXPECT_FLOAT_EQ(pkFairy->GetTranslate().z, pkPoint->GetTranslate().z);
    EXPECT_FLOAT_EQ(pkFairy->GetTranslate().y, pkPoint->GetTranslate().y);
}
TEST_F(CharSelectScreenGLTest, TheStatesScreenFollowsItsDeletionAnswerAndIgnoresAForeignSlot)
{
    DestroyCharSelectWindows(&m_kState);  // the screen's entry makes its own
    ASSERT_TRUE(PlayerCharData::Get().AddAvatar(Avatar(0, "Aria", 1, 1)));
    ASSERT_TRUE(PlayerCharData::Get().AddAvatar(Avatar(2, "Brom", 8, 0)));
    ASSERT_TRUE(EnterCharSelectScreen(&m_kState));
    CharSelectScreen* pkScreen = GetCharSelectScreen();
    ASSERT_NE(pkScreen, nullptr);
    ASSERT_NE(pkScreen->GetAvatar(2), nullptr);

    const uint8_t aucForeign[1] = {7};
    ByteReader kForeign(aucForeign, 1);
    m_kState.On_NC_AVATAR_DELETE_ACK(kForeign);
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 2u) << "a slot outside 0-3 names no avatar";

    const uint8_t aucSlot[1] = {2};
    ByteReader kAnswer(aucSlot, 1);
    m_kState.On_NC_AVATAR_DELETE_ACK(kAnswer);
    EXPECT_EQ(pkScreen->GetAvatar(2), nullptr);
    EXPECT_NE(pkScreen->GetAvatar(0), nullptr);
    EXPECT_EQ(CharMgr::Get().GetChars().size(), 1u);
    EXPECT_EQ(PlayerCharData::Get().FindAvatarBySlot(2), nullptr);

    LeaveCharSelectScreen(&m_kState);
    EXPECT_EQ(GetCharSelectScreen(), nullptr);
    EXPECT_TRUE(CharMgr::Get().GetChars().empty()) << "leaving removes every preview";
}
// At program exit the character manager lets every character go before the states leave: the
// screen's release then touches none of its freed previews (the sanitizer reports a use after free
// otherwise) and still leaves the manager empty.
TEST_F(CharSelectScreenGLTest, AScreenReleasedAfterTheManagerLetItsCharactersGoTouchesNone)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    ASSERT_NE(m_spScreen->GetAvatar(0), nullptr);
    CharMgr::Get().ReleaseAll();
    m_spScreen->Release();
    EXPECT_EQ(m_spScreen->GetAvatar(0), nullptr);
    EXPECT_EQ(m_spScreen->GetAvatar(2), nullptr);
    EXPECT_TRUE(CharMgr::Get().GetChars().empty());
}

// Each figure's name stands over its head in the world's name-plate look: white letters on a
// half-dark box above the figure, one label a figure (none over the empty places), drawn after
// the scene; a removed avatar's label goes with it and the screen's release takes the rest.
TEST_F(CharSelectScreenGLTest, EachFigureShowsItsNameOverItsHead)
{
    Build({Avatar(0, "Aria", 1, 1), Avatar(2, "Brom", 8, 0)});
    // Without the overhead texts (as before the program made them): the scene alone.
    DrawFrame();
    const std::vector<uint32_t> kBare = m_kPixels;
    ASSERT_TRUE(OverheadText::Get().Init());
    m_spScreen->Update(0.1f);
    DrawFrame();
    const auto Near = [](uint32_t a, uint32_t b, int iTolerance) {
        for (int iShift : {0, 8, 16})
            if (std::abs(int((a >> iShift) & 0xFF) - int((b >> iShift) & 0xFF)) > iTolerance)
                return false;
        return true;
    };
    std::vector<std::string> kLabels;
    for (const auto& spPlate : OverheadText::Get().GetPlates())
        if (spPlate->m_iKind == OverheadText::kLabelKind)
            kLabels.push_back(std::to_string(spPlate->m_usKey) + " " + spPlate->m_kText);
    EXPECT_EQ(kLabels, (std::vector<std::string>{"0 Aria", "2 Brom"}));
    for (int32_t iSlot = 0; iSlot < 4; ++iSlot)
    {
        const bool bFigure = iSlot == 0 || iSlot == 2;
        // Where the label belongs: over the place's head point (the figure's own when it stands).
        int32_t iX = 0, iY = 0;
        if (bFigure)
            PixelOfWorld(m_spScreen->NameLabelPoint(iSlot), iX, iY);
        else
            PixelOf(iSlot, 0.0f, 40.0f, iX, iY);
        int32_t iHeadX = 0, iHeadY = 0;
        PixelOf(iSlot, 0.0f, 8.0f, iHeadX, iHeadY);
        if (bFigure)
        {
            EXPECT_NEAR(iX, iHeadX, 4) << "the label of slot " << iSlot << " stands over its figure";
            EXPECT_LT(iY, iHeadY) << "above the body of slot " << iSlot;
        }
        // White letters and darkened ground in the band just above the point; nothing changed
        // over an empty place.
        uint32_t uiLetters = 0;
        uint32_t uiDarkened = 0;
        uint32_t uiChanged = 0;
        for (int32_t y = std::max(iY - 24, 0); y < iY; ++y)
            for (int32_t x = std::max(iX - 40, 0); x < std::min(iX + 40, int32_t(kW)); ++x)
            {
                const size_t uiAt = size_t(y) * kW + size_t(x);
                const uint32_t uiNow = m_kPixels[uiAt];
                const uint32_t uiWas = kBare[uiAt];
                if (Near(uiNow, uiWas, 4))
                    continue;
                ++uiChanged;
                if (Near(uiNow, 0xFFFFFF, 40))
                    ++uiLetters;
                else if (((uiNow >> 8) & 0xFF) < ((uiWas >> 8) & 0xFF))
                    ++uiDarkened;
            }
        if (bFigure)
        {
            EXPECT_GE(uiLetters, 15u) << "the name's letters over slot " << iSlot;
            EXPECT_GE(uiDarkened, 100u) << "the plate's dark box over slot " << iSlot;
        }
        else
            EXPECT_EQ(uiChanged, 0u) << "nothing over the empty place " << iSlot;
    }
    m_spScreen->RemoveAvatar(2);
    EXPECT_EQ(OverheadText::Get().FindNamePlateOfKind(2, OverheadText::kLabelKind), nullptr);
    EXPECT_NE(OverheadText::Get().FindNamePlateOfKind(0, OverheadText::kLabelKind), nullptr);
    m_spScreen->Release();
    EXPECT_TRUE(OverheadText::Get().GetPlates().empty());
    OverheadText::Get().Shutdown();
}
} // namespace char_select_screen_test
