// Store signs over players keeping a private store open, drawn by the renderer over the OpenGL
// device, headless: a sign above its owner in place of the name plate (frame and text read back),
// the 12 owners nearest to the camera keeping signs as one comes nearer, the grey of a hovered
// sign and the normal colour back when the pointer leaves, and the title's one- and two-line
// forms. Owners are spawned from their zone records with the sample character set.
#include "client/app/options/OptionFiles.h"
#include "client/app/options/SystemOptions.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace storesigngl
{
// The size matches the camera's 320 x 240 view volume, so one world unit covers one pixel.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Each channel is 64, the same value as the 64/255 given to the renderer, so untouched pixels can
// be compared exactly.
constexpr uint32_t kBackground = 0x404040;
// The camera looks at height 60: a point (x, y, z) lands on pixel (160 + x, 120 - (z - 60)).
constexpr float kLookHeight = 60.0f;

// Writes the value low byte first over four existing bytes. The buffer must already reach uiAt +
// 3, as nothing is appended.
void PutU32(std::vector<uint8_t>& rkOut, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut[uiAt + i] = uint8_t(ui >> (8 * i));
}

// Sets up text, characters, a renderer and a camera for each test. A test spawns store owners,
// calls Update on the overhead text to create, move or recolour signs, and then reads either the
// sign's atlas cell or the drawn frame. The character manager, hooks, options and overhead text
// are shared by the process, so both SetUp and TearDown put them back.
class StoreSignGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        // The three texts a sign is composed from: the pattern, and the words for the two kinds of
        // store. The pattern has no line break, so the "\n " before a title in the expected texts
        // comes in with the title, and a store without one stays on a single line.
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : std::vector<std::pair<uint32_t, const char*>>{
                 {0x4A88AF73, "%s %s%s"}, {0xF5D4F4C6, "house"}, {0xA9E104B5, "shop"}})
            kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        // Empty functions take the place of the world's scene registration, so characters can be
        // spawned without a world. They are set after the reset, which would otherwise remove
        // them.
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        ResetSystemOptions(&GetSystemOptions());
        // The pointer is read from the fixture's members, so a test moves it by assigning them
        // before the next Update. The lambda holds this fixture, which is why TearDown has to
        // clear the hook.
        OverheadText::GetHooks().kPointer = [this](int32_t& riX, int32_t& riY) {
            riX = m_iPointerX;
            riY = m_iPointerY;
        };
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        ASSERT_NE(m_spRenderer, nullptr) << NiDX9Renderer::GetLastErrorString();
        m_spRenderer->SetBackgroundColor(NiColorRGB(64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f));
        // The overhead text is started once the renderer exists and is shut down in TearDown
        // before the renderer is released.
        ASSERT_TRUE(OverheadText::Get().Init());
        m_spCamera = new NiCamera();
        m_spCamera->SetTranslate(0.0f, -500.0f, kLookHeight);
        // The camera is updated once to take its position before it is aimed, and again below so
        // that the new direction and view volume take effect.
        m_spCamera->Update(0.0f, true);
        m_spCamera->LookAtPoint(NiPoint3(0.0f, 0.0f, kLookHeight), NiPoint3(0.0f, 0.0f, 1.0f));
        // The last argument makes the projection orthographic. Distance along y then leaves the
        // pixel position alone: x = 40 lands on column 200 however far away the owner stands,
        // while the distance still decides which signs are kept.
        m_spCamera->SetFrustum(NiViewFrustum(-160.0f, 160.0f, 120.0f, -120.0f, 1.0f, 5000.0f, true));
        m_spCamera->Update(0.0f, true);
    }
    void TearDown() override
    {
        OverheadText::Get().Shutdown();
        OverheadText::GetHooks().kPointer = nullptr;
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetSystemOptions(&GetSystemOptions());
        TextData::Release();
        // The camera and renderer references go before Direct3D is shut down, so that no device
        // object is released after it.
        m_spCamera = nullptr;
        m_spRenderer = nullptr;
        NiDX9Renderer::ShutdownDirect3D();
    }

    // A player with an open store (act mode 5) at (x, y); the title in the record's 29 bytes.
    Char* SpawnStore(uint16_t usHandle, const std::string& kName, uint32_t uiX, uint32_t uiY, const std::string& kTitle,
                     bool bHouse = false)
    {
        // The spawn record is 144 bytes, zero unless set here: handle at 0, name at 2 (16 bytes),
        // x at 18, y at 22, act mode at 27, the house mark at 41 and the title at 42 (29 bytes).
        // The offsets must stay in step with what OnSpawnPlayer reads.
        std::vector<uint8_t> kPlayer(144, 0);
        kPlayer[0] = uint8_t(usHandle);
        kPlayer[1] = uint8_t(usHandle >> 8);
        // A longer name is cut at 16 bytes so that it cannot run into the position at 18.
        std::memcpy(kPlayer.data() + 2, kName.data(), std::min<size_t>(kName.size(), 16));
        PutU32(kPlayer, 18, uiX);
        PutU32(kPlayer, 22, uiY);
        kPlayer[27] = 5;
        kPlayer[28] = 1;
        kPlayer[29] = uint8_t(1 << 2 | 1 << 7);
        std::memset(kPlayer.data() + 33, 0xFF, 8);
        // This byte chooses between the two kinds of store, and with it the word on the sign and
        // the colour of its text.
        kPlayer[41] = bHouse ? 1 : 0;
        std::memcpy(kPlayer.data() + 42, kTitle.data(), std::min<size_t>(kTitle.size(), 29));
        kPlayer[78] = 0xFF;
        kPlayer[79] = 0xFF;
        kPlayer[80] = 0xFF;
        // A refused record gives null, which the tests check before they go on.
        if (!CharMgr::Get().OnSpawnPlayer(kPlayer))
            return nullptr;
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        if (pkChar != nullptr)
        {
            // The pending build is finished and one update is run here, so the owner is complete
            // before the first overhead update looks at it.
            CharMgr::Get().BuildPendingNow(pkChar);
            pkChar->Update(0.05f);
            pkChar->SetCulled(false);  // the world's culling finds it on screen
        }
        return pkChar;
    }

    // Draws one frame with only the overhead text in it and returns its pixels row by row. A
    // failing step returns an empty vector, which the caller notices by checking the size.
    std::vector<uint32_t> DrawFrame()
    {
        if (!m_spRenderer->BeginFrame() || !m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
            return {};
        // The camera is set inside the open frame and before Draw, as the drawing uses the
        // renderer's current camera.
        static_cast<NiRenderer*>(m_spRenderer.get())->SetCameraData(static_cast<const NiCamera*>(m_spCamera.get()));
        OverheadText::Get().Draw();
        if (!m_spRenderer->EndUsingRenderTargetGroup() || !m_spRenderer->EndFrame() || !m_spRenderer->DisplayFrame())
            return {};
        // The pixels come from the front buffer, so they are read only after DisplayFrame has
        // presented the frame.
        return ReadFrontBufferPixels(m_spRenderer.get(), kWidth, kHeight);
    }

    // The owners' handles that have signs.
    static std::set<uint16_t> SignOwners()
    {
        // A set makes the comparison independent of the order in which the signs are stored.
        std::set<uint16_t> kOwners;
        for (const auto& spSign : OverheadText::Get().GetSigns())
            kOwners.insert(spSign->m_usKey);
        return kOwners;
    }

    // Pixels of the sign's cell in the sign atlas with the colour.
    static uint32_t CountInCell(const StoreSign& kSign, uint32_t uiRgb)
    {
        // The cell is a rectangle inside a larger atlas, so a pixel's index is (cell y + y) *
        // atlas width + cell x + x. The mask drops the top byte, leaving the colour alone to be
        // compared, and each match adds 1.
        const std::vector<uint32_t>& kAtlas = OverheadText::Get().GetAtlasPixels(OverheadFamily::kStoreSign);
        const OverheadFamilySpec& kSpec = GetOverheadFamilySpec(OverheadFamily::kStoreSign);
        uint32_t uiCount = 0;
        for (int32_t y = 0; y < kSpec.iCellHeight; ++y)
            for (int32_t x = 0; x < kSpec.iCellWidth; ++x)
                uiCount += (kAtlas[size_t(kSign.m_iCellY + y) * kSpec.iAtlasWidth + kSign.m_iCellX + x] & 0xFFFFFF) == uiRgb;
        return uiCount;
    }

    SampleCharacterScope m_kScope;
    TableTestFolder m_kFolder;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    NiRefPtr<NiCamera> m_spCamera;
    // Starts outside the screen, so no sign is hovered until a test moves the pointer.
    int32_t m_iPointerX = -1;
    int32_t m_iPointerY = -1;
};
}  // namespace storesigngl

using namespace storesigngl;

TEST_F(StoreSignGLTest, AStoreSignIsDrawnAboveItsOwnerInPlaceOfTheNamePlate)
{
    Char* pkOwner = SpawnStore(100, "Alder", 40, 0, "Fine Blades");
    ASSERT_NE(pkOwner, nullptr);
    ASSERT_TRUE(pkOwner->IsActMode5());
    // Signs are created by Update, not by spawning, so a sign can be looked up only after this
    // call.
    OverheadText::Get().Update(0.1f, m_spCamera.get());
    EXPECT_EQ(OverheadText::Get().FindNamePlate(100), nullptr);
    const StoreSign* pkSign = OverheadText::Get().FindStoreSign(100);
    ASSERT_NE(pkSign, nullptr);
    ASSERT_TRUE(pkSign->IsShown());
    EXPECT_EQ(pkSign->m_kSavedText, "Alder shop\n Fine Blades");
    ASSERT_EQ(pkSign->m_kLayout.iLineCount, 2);

    // Placed 114 pixels left of and 76 above the owner's projected point (its house height 56
    // and 3 more).
    const int32_t iOwnerX = 160 + 40;
    // Works out to 120 - (56 + 3 - 60) = 121. With the owner at column 200, the sign's corner is
    // expected at (86, 45).
    const int32_t iOwnerY = int32_t(120.0f - (56.0f + 3.0f - kLookHeight));
    const int32_t iCornerX = iOwnerX - 114;
    const int32_t iCornerY = iOwnerY - 76;
    ASSERT_EQ(int32_t(pkSign->m_afScreenPos[0]), iCornerX);
    ASSERT_EQ(int32_t(pkSign->m_afScreenPos[1]), iCornerY);
    const std::vector<uint32_t> kPixels = DrawFrame();
    ASSERT_EQ(kPixels.size(), size_t(kWidth) * kHeight);

    // The white frame's top and bottom edges (rows T - 2 and B + 2 from L to R), the text in the
    // store colour inside, and nothing but the background below the frame.
    const OverheadLayout& k = pkSign->m_kLayout;
    // The layout's bounds are relative to the sign's corner and enclose the text. The frame lies 2
    // pixels outside them at the top and bottom.
    const int32_t iTop = iCornerY + k.iTop - 2;
    const int32_t iBottom = iCornerY + k.iBottom + 2;
    uint32_t uiEdge = 0, uiEdgeChecked = 0;
    // Counts the pixels looked at and the white ones separately. Equal counts mean that neither
    // edge has a gap.
    for (int32_t x = iCornerX + k.iLeft; x <= iCornerX + k.iRight; ++x)
        for (int32_t y : {iTop, iBottom})
        {
            ++uiEdgeChecked;
            uiEdge += kPixels[size_t(y) * kWidth + x] == 0xFFFFFF;
        }
    EXPECT_EQ(uiEdge, uiEdgeChecked);
    uint32_t uiText = 0, uiWrongBelow = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
        {
            const uint32_t uiPixel = kPixels[size_t(y) * kWidth + x];
            // Text is counted strictly inside the frame, so the edges do not add to it. Below the
            // frame, three more rows are left out before each pixel has to be background.
            if (y > iTop && y < iBottom && x > iCornerX + k.iLeft && x < iCornerX + k.iRight)
                uiText += uiPixel == OverheadText::kSignColour;
            else if (y > iBottom + 3 && uiPixel != kBackground)
                ++uiWrongBelow;
        }
    EXPECT_GT(uiText, 40u) << "both lines' letters";
    EXPECT_EQ(uiWrongBelow, 0u);
    EXPECT_LT(iBottom, iOwnerY) << "the sign stands above its owner";

    // Leaving the store takes the sign away and brings the plate back.
    pkOwner->SetActMode(1);
    // The changed act mode reaches the sign only through the next Update.
    OverheadText::Get().Update(0.2f, m_spCamera.get());
    EXPECT_EQ(OverheadText::Get().FindStoreSign(100), nullptr);
}

TEST_F(StoreSignGLTest, OnlyTheTwelveNearestStoresHaveSignsAndANearerOneTakesOverInTheSameFrame)
{
    // Owner i stands i x 10 behind the first; the camera looks from -500 along y.
    for (uint16_t i = 0; i < 13; ++i)
        ASSERT_NE(SpawnStore(uint16_t(200 + i), "Store" + std::to_string(i), 20, uint32_t(10 * i), ""), nullptr);
    // The owners share x = 20 and stand 500, 510, ... 620 in front of the camera along y, so the
    // thirteenth, handle 212, is the one left without a sign.
    OverheadText::Get().Update(0.1f, m_spCamera.get());
    std::set<uint16_t> kExpected;
    for (uint16_t i = 0; i < 12; ++i)
        kExpected.insert(uint16_t(200 + i));
    EXPECT_EQ(SignOwners(), kExpected);
    // A store without a title has a one-line sign.
    ASSERT_NE(OverheadText::Get().FindStoreSign(200), nullptr);
    EXPECT_EQ(OverheadText::Get().FindStoreSign(200)->m_kLayout.iLineCount, 1);

    Char* pkLast = CharMgr::Get().FindByHandle(212);
    ASSERT_NE(pkLast, nullptr);
    // At y = -50 this owner is 450 from the camera along y, nearer than the first one at 500.
    // Handle 211, at 610, becomes the farthest and must lose its sign in the same Update that
    // gives 212 one.
    pkLast->PlaceAt(NiPoint3(20.0f, -50.0f, 0.0f), Char::kNoDirection);
    OverheadText::Get().Update(0.2f, m_spCamera.get());
    kExpected.erase(211);
    kExpected.insert(212);
    EXPECT_EQ(SignOwners(), kExpected);
}

TEST_F(StoreSignGLTest, AHoveredSignTurnsGreyAndGetsItsColourBackWhenThePointerLeaves)
{
    ASSERT_NE(SpawnStore(100, "Alder", 40, 0, "Fine Blades", true), nullptr);
    OverheadText::Get().Update(0.1f, m_spCamera.get());
    StoreSign* pkSign = OverheadText::Get().FindStoreSign(100);
    ASSERT_NE(pkSign, nullptr);
    EXPECT_EQ(pkSign->m_kSavedText, "Alder house\n Fine Blades");
    // The limits of 20 pixels are loose on purpose: they show that letters were drawn in a colour
    // without depending on the exact glyph shapes. The other colour must be entirely absent, so a
    // recoloured cell keeps no old letters.
    EXPECT_GT(CountInCell(*pkSign, OverheadText::kHouseSignColour), 20u);
    EXPECT_EQ(CountInCell(*pkSign, OverheadText::kHoveredSignColour), 0u);

    // The pointer inside the frame.
    m_iPointerX = int32_t(pkSign->m_afScreenPos[0]) + (pkSign->m_kLayout.iLeft + pkSign->m_kLayout.iRight) / 2;
    m_iPointerY = int32_t(pkSign->m_afScreenPos[1]) + (pkSign->m_kLayout.iTop + pkSign->m_kLayout.iBottom) / 2;
    // Update alone reads the pointer and redraws the atlas cell, so the colour can be checked
    // without drawing a frame.
    OverheadText::Get().Update(0.2f, m_spCamera.get());
    EXPECT_EQ(OverheadText::Get().GetHoveredSign(), pkSign);
    EXPECT_GT(CountInCell(*pkSign, OverheadText::kHoveredSignColour), 20u);
    EXPECT_EQ(CountInCell(*pkSign, OverheadText::kHouseSignColour), 0u);

    // The point (2, 2) is far from the sign, whose corner is near (86, 45).
    m_iPointerX = 2;
    m_iPointerY = 2;
    OverheadText::Get().Update(0.3f, m_spCamera.get());
    EXPECT_EQ(OverheadText::Get().GetHoveredSign(), nullptr);
    EXPECT_FALSE(pkSign->m_bHover);
    EXPECT_GT(CountInCell(*pkSign, OverheadText::kHouseSignColour), 20u);
    EXPECT_EQ(CountInCell(*pkSign, OverheadText::kHoveredSignColour), 0u);
}

TEST_F(StoreSignGLTest, ATitleIsCutTo29Characters)
{
    Char* pkOwner = SpawnStore(100, "Alder", 40, 0, "");
    ASSERT_NE(pkOwner, nullptr);
    // The text has 36 characters, 7 more than a title can hold.
    const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint32_t auiValues[7] = {};
    std::memcpy(auiValues, kLong.data(), 28);
    // The title is packed as seven 32-bit values holding 28 characters and a 16-bit value whose
    // low byte is the 29th, here '2'. The high byte 0x5A is the letter 'Z' and would show up at
    // the end of the title if it were read as text.
    pkOwner->SetPackedRecordValues(auiValues, uint16_t(kLong[28]) | 0x5A00, false);
    // The title is checked directly first and then through the sign, so a failure tells whether
    // the unpacking or the composed text is wrong.
    EXPECT_EQ(OverheadText::StoreTitleOf(*pkOwner), kLong.substr(0, 29));
    OverheadText::Get().Update(0.1f, m_spCamera.get());
    const StoreSign* pkSign = OverheadText::Get().FindStoreSign(100);
    ASSERT_NE(pkSign, nullptr);
    EXPECT_EQ(pkSign->m_kSavedText, "Alder shop\n " + kLong.substr(0, 29));
}
