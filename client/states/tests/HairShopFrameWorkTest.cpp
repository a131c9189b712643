// The hair shop state: the coupon rule over hand-made appearance tables (grades per part, the
// gender's own coupon, rows missing); then the state entered through the framework manager on the
// offscreen OpenGL device with the sample characters: the coupon list asked for with a zero byte,
// the preview assembled on the shop's background and drawn, its ground shadow darkening the
// receiver under it, the coupon answer (a refused list changes nothing), trying a hair, the
// purchase paid with the first coupon in hand upward (the coupon used loses one), the purchase
// results' boxes, leaving sent once and the avatar list switching to character selection. Then
// the shop's windows, made on entry by their class names: the panel's buy lock and its leave and
// revert buttons, the turn buttons, the style window's click filter, topics, grade tabs, style
// rows and colour buttons reaching the state, and the windows drawn over the preview.
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleMessageTexts.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/states/create/SampleCharCreateScene.h"
#include "client/states/hair/HairShopFrameWork.h"
#include "client/states/hair/HairShopWindows.h"
#include "client/states/hair/SampleHairShopScenes.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/helpers/ClientHelpers.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/world/scene/GroundShadow.h"
#include "client/world/screen/GlowScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/items/tooltips/TextToolTipWin.h"
#include "client/windows/items/tooltips/TooltipWindows.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/render/renderer/FrontBufferPixels.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace hair_shop_test
{
TEST(HairShopCouponRuleTest, TheLargestChangedPartsGradeLessOneAndTheGendersOwnCoupon)
{
    TableTestFolder kFolder;
    // Hairs 0 (grade 0), 1 (grade 1), 5 (grade 5); faces 0 (grade 0), 1 (grade 4); colours 0
    // (grade 0), 1 (grade 1).
    DataTableWriter kHair(HairInfoTable::kLayoutId);
    for (const auto& [ucId, ucGrade] : {std::pair<uint8_t, uint8_t>{0, 0}, {1, 1}, {5, 5}})
        kHair.AddRow(TableRowBuilder().PutU8(ucId).PutZeros(32).PutText("Hair", 32).PutU8(ucGrade).PutU32(3).PutU32(3).PutU32(3).PutU32(3).PutZeros(8));
    ASSERT_TRUE(kHair.WriteFile(kFolder.Path("HairInfo.qzt").c_str()));
    ASSERT_TRUE(HairInfoTable::Load(kFolder.Path("HairInfo.qzt").c_str()));
    DataTableWriter kFaces(FaceInfoTable::kLayoutId);
    for (uint8_t ucGrade : {0, 4})
        kFaces.AddRow(TableRowBuilder().PutU8(0).PutText("Face", 32).PutU8(ucGrade).PutZeros(4));
    ASSERT_TRUE(kFaces.WriteFile(kFolder.Path("FaceInfo.qzt").c_str()));
    ASSERT_TRUE(FaceInfoTable::Load(kFolder.Path("FaceInfo.qzt").c_str()));
    DataTableWriter kColours(HairColorInfoTable::kLayoutId);
    for (uint8_t ucGrade : {0, 1})
        kColours.AddRow(TableRowBuilder().PutZeros(16).PutText("Colour", 45).PutU8(ucGrade));
    ASSERT_TRUE(kColours.WriteFile(kFolder.Path("HairColorInfo.qzt").c_str()));
    ASSERT_TRUE(HairColorInfoTable::Load(kFolder.Path("HairColorInfo.qzt").c_str()));

    const uint8_t aucStart[4] = {0x85, 0, 0, 0};  // class 1, male
    struct Case
    {
        const char* pcWhat;
        uint8_t aucShape[4];
        bool bChanged;
        uint8_t ucIndex;
    } akCases[] = {
        {"nothing", {0x85, 0, 0, 0}, false, 255},
        {"hair of grade 1", {0x85, 1, 0, 0}, true, 0},
        {"hair of grade 5", {0x85, 5, 0, 0}, true, 4},
        {"hair grade 5 and colour grade 1", {0x85, 5, 1, 0}, true, 4},
        {"colour of grade 1", {0x85, 0, 1, 0}, true, 0},
        {"face of grade 4", {0x85, 0, 0, 1}, true, 3},
        {"hair without a row", {0x85, 9, 0, 0}, true, 0},
        {"gender with a grade-5 hair", {0x05, 5, 0, 0}, true, 5},
        {"gender alone", {0x05, 0, 0, 0}, true, 5},
    };
    for (const Case& k : akCases)
    {
        bool bChanged = !k.bChanged;
        EXPECT_EQ(CHairShopFrameWork::CouponIndexOf(k.aucShape, aucStart, bChanged), k.ucIndex) << k.pcWhat;
        EXPECT_EQ(bChanged, k.bChanged) << k.pcWhat;
    }
    HairInfoTable::Release();
    FaceInfoTable::Release();
    HairColorInfoTable::Release();
}

GlyphAtlasFont* AnyFont(int32_t)
{
    return FrontEndFont().get();
}

class HairShopGLTest : public ::testing::Test, public FrameWorkDriver
{
protected:
    HairShopGLTest() : FrameWorkDriver(100.0f, kFrameWaitMs) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_kCharacters.Ready()) << m_kCharacters.Describe();
        d3d9::SetDirect3DCreateFunction(nullptr);
        NiDX9Renderer::ShutdownDirect3D();
        m_spGL = NiDX9Renderer::Create(m_uiW, m_uiH, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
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
        ASSERT_TRUE(WriteSampleHairShopScenes(GetResMenuPath()));
        ClockMs() = 10000;
        SetHairShopClock(&NowMs);
        ResetHairShopClickFilter();
        ASSERT_TRUE(NetworkManager::Instance().Init());
        PlayerCharData::Get().Reset();
        PgFrameWorkManager::Instance().Reset();
        PgFrameWorkManager::Instance().Init();
        CharMgr::Get().Reset();
        // The own character: class 1, male, hair 0, colour 0, face 0.
        PlayerCharData::Get().SetShape(ShapeRecord{0x85, 0, 0, 0});
        // Coupon item 1003 for the confirmation's name.
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        kItems.AddRow(TableRowBuilder().PutU16(1003).PutTerminatedText("Hair Coupon"));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
        InstallHairShopFrameWork();
        // Character selection stands in as a plain state: the road ends by switching to it.
        SetFrameWorkCreator(kCharSelectFrameWork, [] { return std::make_unique<PgFrameWork>(); });
        RegisterFrameWorks();

        ASSERT_TRUE(statessets::ConnectWorldSession(m_kPeer, kSeed));
    }
    void TearDown() override
    {
        SetHairShopClock(nullptr);
        ResetHairShopClickFilter();
        PgFrameWorkManager::Instance().Reset();
        for (int i = 0; i < kFrameWorkSlotCount; ++i)
            SetFrameWorkCreator(i, {});
        ResetFrameWorkIds();
        CharMgr::Get().Reset();
        // The sample characters' own item table comes back.
        ItemInfoTable::Release();
        m_kCharacters.LoadTables();
        NetworkManager::Instance().Reset();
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
    // The states' drawing of one frame on the offscreen device; false on a device failure.
    bool DrawState()
    {
        if (!m_spGL->BeginFrame() || !m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL))
            return false;
        PgFrameWorkManager::Instance().Draw();
        return m_spGL->EndUsingRenderTargetGroup() && m_spGL->EndFrame() && m_spGL->DisplayFrame();
    }
    // The same frame read back (empty on a failure).
    std::vector<uint32_t> DrawStateFrame()
    {
        return DrawState() ? ReadFrontBufferPixels(m_spGL.get(), m_uiW, m_uiH) : std::vector<uint32_t>();
    }
    CHairShopFrameWork* Enter()
    {
        PgFrameWorkManager::Instance().StartNow(GetFrameWorkId(kHairShopFrameWork), nullptr);
        return State<CHairShopFrameWork>(kHairShopFrameWork);
    }
    std::vector<std::vector<uint8_t>> Sent(CHairShopFrameWork* pkState, size_t uiAtLeast)
    {
        if (pkState->GetSession() != nullptr)
            pkState->GetSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kPeer.Received(), kSeed).size() >= uiAtLeast; }, 1500);
        return DecodeClientFrames(m_kPeer.Received(), kSeed);
    }
    // The server's frame, then frames until the state has read it.
    void Answer(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
    {
        m_kPeer.Send(ServerFrame(iDepartment, iCommand, kPayload));
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    static std::vector<uint8_t> CouponList(uint16_t usResult, const std::vector<std::pair<uint16_t, uint16_t>>& kCoupons)
    {
        std::vector<uint8_t> kPayload = {static_cast<uint8_t>(usResult & 0xFF), static_cast<uint8_t>(usResult >> 8)};
        for (const auto& [usId, usCount] : kCoupons)
            for (uint16_t us : {usId, usCount})
            {
                kPayload.push_back(static_cast<uint8_t>(us & 0xFF));
                kPayload.push_back(static_cast<uint8_t>(us >> 8));
            }
        return kPayload;
    }
    static size_t BoxCount()
    {
        size_t uiCount = 0;
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            uiCount += dynamic_cast<MessageWin*>(pkWin) != nullptr ? 1 : 0;
        return uiCount;
    }
    static MessageWin* FrontBox()
    {
        MessageWin* pkFront = nullptr;
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
            if (auto* pkBox = dynamic_cast<MessageWin*>(pkWin))
                pkFront = pkBox;
        return pkFront;
    }

    static uint32_t& ClockMs()
    {
        static uint32_t s_uiMs = 0;
        return s_uiMs;
    }
    static uint32_t NowMs() { return ClockMs(); }

    // The frame's size (the road runs on the end-to-end bed's screen).
    uint32_t m_uiW = 640;
    uint32_t m_uiH = 480;
    static constexpr uint16_t kSeed = 0x0505;
    EngineStartupScope m_kEngine;
    SampleCharacterScope m_kCharacters;
    NiRefPtr<NiDX9Renderer> m_spGL;
    NiRefPtr<NiInputMouse> m_spMouse;
    NiRefPtr<FrontEndKeyboard> m_spKeyboard;
    LoopbackPeer m_kPeer;
    TableTestFolder m_kFolder;
};

TEST_F(HairShopGLTest, EntersWithItsPreviewAsksForCouponsAndDrawsThePreviewOnItsBackground)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_TRUE(IsActive(kHairShopFrameWork));
    ASSERT_NE(pkState->GetSceneCamera(), nullptr);
    ASSERT_NE(pkState->GetPreview(), nullptr);
    ASSERT_NE(pkState->GetAvatarNode(), nullptr);
    EXPECT_EQ(pkState->GetPreview()->GetRoot()->GetParent(), pkState->GetAvatarNode());
    EXPECT_FLOAT_EQ(pkState->GetAvatarNode()->GetScale(), CHairShopFrameWork::kPreviewNodeScale);
    EXPECT_NE(CharMgr::Get().Contains(pkState->GetPreview()), nullptr);
    const uint8_t aucOwn[4] = {0x85, 0, 0, 0};
    EXPECT_EQ(std::memcmp(pkState->GetStartingLook(), aucOwn, 4), 0);
    for (const auto& kCoupon : pkState->GetCoupons())
    {
        EXPECT_EQ(kCoupon.sItemId, -1);
        EXPECT_EQ(kCoupon.usCount, 0);
    }

    // 4/124 with one reserved byte of zero.
    const auto kFrames = Sent(pkState, 1);
    ASSERT_EQ(kFrames.size(), 1u);
    EXPECT_EQ(kFrames[0], (std::vector<uint8_t>{124, 4 << 2, 0}));

    // The frame: the shop's backdrop at a corner, the lit figure at the avatar node.
    Frame();
    const std::vector<uint32_t> kPixels = DrawStateFrame();
    ASSERT_EQ(kPixels.size(), size_t(m_uiW) * m_uiH);
    const uint32_t uiBackdrop = (uint32_t(SampleCharCreate::kBackdropColour[0]) << 16) |
                                (uint32_t(SampleCharCreate::kBackdropColour[1]) << 8) | SampleCharCreate::kBackdropColour[2];
    EXPECT_EQ(kPixels[size_t(5) * m_uiW + 5] & 0xFFFFFFu, uiBackdrop);
    const NiPoint3 kBody =
        pkState->GetAvatarNode()->GetWorldTransform().TransformPoint(NiPoint3(0.0f, 8.0f, 0.0f));
    float fX = 0.0f, fY = 0.0f;
    ASSERT_TRUE(pkState->GetSceneCamera()->WorldToScreen(kBody, fX, fY, 0.0f));
    const size_t uiX = static_cast<size_t>(fX * m_uiW);
    const size_t uiY = static_cast<size_t>((1.0f - fY) * m_uiH);
    const uint32_t uiFigure = kPixels[uiY * m_uiW + uiX] & 0xFFFFFFu;
    EXPECT_NE(uiFigure, uiBackdrop) << "the preview's body at " << uiX << "," << uiY;
    EXPECT_NE(uiFigure, 0u);
}

// The preview wears the creation screen's body and stands in its idle, also when a gender
// change rebuilds it.
TEST_F(HairShopGLTest, ThePreviewWearsTheCreationBodyInItsIdleAlsoAfterAGenderChange)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    const auto Check = [&](uint8_t ucGender) {
        Char* pkPreview = pkState->GetPreview();
        ASSERT_NE(pkPreview, nullptr);
        EXPECT_EQ(pkPreview->GetModel().GetGender(), ucGender);
        NiSequenceDirector* pkBody = pkPreview->GetBody();
        ASSERT_NE(pkBody, nullptr);
        for (int32_t iId : {102010, 102020, 102030})
            EXPECT_NE(pkBody->FindSequence(iId), nullptr) << iId;
        EXPECT_EQ(pkBody->FindSequence(sample_char::kStandSequence), nullptr) << "not the game's body";
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_EQ(pkBody->GetCurrentId(), 102010);
    };
    Check(1);
    pkState->SetGender(0);
    Check(0);
}

TEST_F(HairShopGLTest, TheGroundShadowDarkensTheReceiverUnderThePreview)
{
    ASSERT_TRUE(WriteSampleMarkScenes(os::ResolvePath(GetProgramDir()).c_str()));
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    GroundShadow* pkShadow = pkState->GetShadow(0);
    ASSERT_NE(pkShadow, nullptr);
    EXPECT_EQ(pkState->GetShadow(1), nullptr);
    EXPECT_EQ(pkShadow->GetKind(), GroundShadow::kSceneShadowKind);
    // The collidee is "ShadowNode", holding the background's receiver.
    NiAVObject* pkCollidee = pkShadow->GetProbe().GetCollidee();
    ASSERT_NE(pkCollidee, nullptr);
    EXPECT_STREQ(pkCollidee->GetName(), "ShadowNode");
    NiAVObject* pkReceiver = pkState->GetSceneRoot()->FindObjectByName("Object33");
    ASSERT_NE(pkReceiver, nullptr);
    EXPECT_EQ(pkReceiver->GetParent(), pkCollidee);
    // The outline switch is as it was after the shadows' step.
    NsPgToonExtraData* pkToon = GetToonParameters();
    const uint8_t ucOutline = pkToon != nullptr ? pkToon->m_bOn : 0;
    for (int i = 0; i < 3; ++i)
        Frame();
    if (pkToon != nullptr)
        EXPECT_EQ(pkToon->m_bOn, ucOutline);
    EXPECT_TRUE(pkShadow->IsShown());
    EXPECT_GT(pkShadow->GetProbe().GetContactCount(), 0u);

    auto Draw = [&] { return DrawStateFrame(); };
    // Screen pixels of receiver points: under the caster (the decal's dark centre) and at the
    // receiver's far corner, outside the decal's box.
    const NiPoint3 kCaster = pkState->GetAvatarNode()->GetWorldTranslate();
    auto Pixel = [&](const std::vector<uint32_t>& kPixels, const NiPoint3& kAt) {
        float fX = 0.0f, fY = 0.0f;
        EXPECT_TRUE(pkState->GetSceneCamera()->WorldToScreen(kAt, fX, fY, 0.0f));
        const size_t uiX = static_cast<size_t>(fX * m_uiW);
        const size_t uiY = static_cast<size_t>((1.0f - fY) * m_uiH);
        return uiX < m_uiW && uiY < m_uiH ? kPixels[uiY * m_uiW + uiX] & 0xFFFFFFu : 0u;
    };
    // The receiver is the floor the figure stands on, seen from above: the shadow's probe drops
    // along -z, which is the camera's down.
    const NiPoint3 kCameraUp = pkState->GetSceneCamera()->GetWorldRotate().GetColumn(1);
    EXPECT_NEAR(kCameraUp.z, 1.0f, 1e-4f);
    EXPECT_LE(kCaster.z, SampleCharCreate::kShadowReceiverZ);
    EXPECT_GT(kCaster.x, SampleCharCreate::kShadowReceiverFrom[0]);
    EXPECT_LT(kCaster.x, SampleCharCreate::kShadowReceiverFrom[0] + SampleCharCreate::kShadowReceiverSize[0]);
    EXPECT_GT(kCaster.y, SampleCharCreate::kShadowReceiverFrom[1]);
    EXPECT_LT(kCaster.y, SampleCharCreate::kShadowReceiverFrom[1] + SampleCharCreate::kShadowReceiverSize[1]);
    // A floor point inside the decal, in front of the figure's feet (the figure hides the point
    // right under it).
    const NiPoint3 kUnder(kCaster.x - 15.0f, kCaster.y, SampleCharCreate::kShadowReceiverZ);
    const NiPoint3 kCorner(SampleCharCreate::kShadowReceiverFrom[0] + SampleCharCreate::kShadowReceiverSize[0] - 8.0f,
                           SampleCharCreate::kShadowReceiverFrom[1] + 8.0f, SampleCharCreate::kShadowReceiverZ);
    const uint8_t(&aucFloor)[3] = SampleCharCreate::kShadowReceiverColour;
    const uint32_t uiFloor = (uint32_t(aucFloor[0]) << 16) | (uint32_t(aucFloor[1]) << 8) | aucFloor[2];
    auto Darker = [](uint32_t uiA, uint32_t uiB) {
        for (int iShift : {0, 8, 16})
            if (((uiA >> iShift) & 0xFF) + 40 > ((uiB >> iShift) & 0xFF))
                return false;
        return true;
    };

    // As in the running program, blended geometry is drawn after the opaque (the shadow after
    // the receiver it darkens).
    m_spGL->SetSorter(new NiAlphaAccumulator);
    // The style window stands over the receiver's part of the frame: only the scene is drawn.
    for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        pkWin->SetVisible(false);
    const std::vector<uint32_t> kShadowed = Draw();
    ASSERT_EQ(kShadowed.size(), size_t(m_uiW) * m_uiH);
    EXPECT_EQ(Pixel(kShadowed, kCorner), uiFloor);
    const uint32_t uiUnder = Pixel(kShadowed, kUnder);
    EXPECT_TRUE(Darker(uiUnder, uiFloor)) << std::hex << uiUnder;

    // Hidden, the same place shows the receiver's own colour.
    pkShadow->SetShown(false);
    const std::vector<uint32_t> kPlain = Draw();
    ASSERT_EQ(kPlain.size(), size_t(m_uiW) * m_uiH);
    EXPECT_EQ(Pixel(kPlain, kUnder), uiFloor);
    // The next frame lays and shows it again.
    Frame();
    EXPECT_TRUE(pkShadow->IsShown());
}

TEST_F(HairShopGLTest, CouponsPurchaseResultsAndLeaving)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    Char* pkPreview = pkState->GetPreview();
    ASSERT_NE(pkPreview, nullptr);
    ASSERT_EQ(Sent(pkState, 1).size(), 1u);

    // A refused coupon list changes nothing; nothing changed: its box, nothing sent.
    Answer(4, 125, CouponList(4737, {{1003, 1}, {1003, 1}, {1003, 1}, {1003, 1}, {1003, 1}, {1003, 1}}));
    EXPECT_EQ(pkState->GetCoupons()[0].sItemId, -1);
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // A hair without a coupon for it: the no-coupon box.
    pkState->SetHair(7);
    EXPECT_EQ(pkState->GetShape()[1], 7);
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // A list with index 0 empty and index 1 holding two: the change of index 0 is paid with index 1.
    Answer(4, 125, CouponList(4736, {{1003, 0}, {1003, 2}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}));
    EXPECT_EQ(pkState->GetCoupons()[1].usCount, 2);
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(FrontBox()->GetKind(), 2u);
    EXPECT_EQ(Sent(pkState, 1).size(), 1u) << "nothing before the yes";
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    for (int i = 0; i < 3; ++i)
        Frame();
    auto kFrames = Sent(pkState, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{120, 4 << 2, 0x85, 7, 0, 0}));

    // Accepted: the coupon used (index 1) loses one, index 0 stays empty, the new look is the start.
    Answer(4, 121, {0x80, 0x12});
    EXPECT_EQ(pkState->GetCoupons()[0].usCount, 0);
    EXPECT_EQ(pkState->GetCoupons()[1].usCount, 1);
    EXPECT_EQ(pkState->GetStartingLook()[1], 7);
    ASSERT_EQ(BoxCount(), 1u);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // Refusals: their boxes, the look kept; an unknown result shows nothing.
    for (uint16_t usResult : {4737, 4738, 4739, 4740, 4742})
    {
        Answer(4, 121, {static_cast<uint8_t>(usResult & 0xFF), static_cast<uint8_t>(usResult >> 8)});
        ASSERT_EQ(BoxCount(), 1u) << usResult;
        FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
        Frame();
    }
    Answer(4, 121, {0x00, 0x10});
    EXPECT_EQ(BoxCount(), 0u);
    // A short answer is dropped.
    Answer(4, 121, {0x80});
    EXPECT_EQ(BoxCount(), 0u);

    // Leave twice: one 3/31 with a zero byte; the avatar list then switches to character selection.
    pkState->RequestLeave();
    pkState->RequestLeave();
    kFrames = Sent(pkState, 4);
    ASSERT_EQ(kFrames.size(), 3u);
    EXPECT_EQ(kFrames[2], (std::vector<uint8_t>{31, 3 << 2, 0}));
    std::vector<uint8_t> kList = {0x34, 0x12, 0};
    Answer(3, 20, kList);
    EXPECT_FALSE(IsActive(kHairShopFrameWork));
    EXPECT_TRUE(IsActive(kCharSelectFrameWork));
    EXPECT_EQ(CharMgr::Get().Contains(pkPreview), nullptr) << "leaving forgot the preview";
}
// Each box of the shop shows the text of its own key: nothing changed, no coupon, the coupon's
// name in the confirmation, and the purchase results (two of them with the result number).
TEST_F(HairShopGLTest, TheShopsBoxesShowTheTextsOfTheirKeys)
{
    const std::pair<uint32_t, const char*> akTexts[] = {{0x827d7d69u, "Nothing changed"}, {0x9df1c6c1u, "No coupon"},
        {0x8f9e7f6eu, "Pay with %s?"}, {0xa68a81bfu, "Changed"}, {0xd4d93c40u, "Failed"}, {0x94e7e8d1u, "Refused"},
        {0x382d6040u, "Not now"}};
    ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), akTexts));
    struct Release
    {
        ~Release() { TextData::Release(); }
    } kRelease;
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    // The front box's text, then the box answered and gone.
    auto TakeBox = [this]() -> std::string {
        MessageWin* pkBox = FrontBox();
        if (pkBox == nullptr)
            return "(none)";
        const UiLabel* pkLine = pkBox->GetLine(0);
        std::string kText = pkLine != nullptr && pkLine->GetText() != nullptr ? pkLine->GetText() : "";
        pkBox->TakeResult(MessageWin::RESULT_FIRST);
        Frame();
        return kText;
    };
    pkState->ConfirmPurchase();
    EXPECT_EQ(TakeBox(), "Nothing changed");
    pkState->SetHair(7);
    pkState->ConfirmPurchase();
    EXPECT_EQ(TakeBox(), "No coupon");
    Answer(4, 125, CouponList(4736, {{1003, 1}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}));
    pkState->ConfirmPurchase();
    EXPECT_EQ(TakeBox(), "Pay with Hair Coupon?");
    const std::pair<uint16_t, const char*> akResults[] = {{4737, "Failed(4737)"}, {4738, "Failed(4738)"},
                                                          {4739, "No coupon"},    {4740, "Refused(4740)"},
                                                          {4742, "Not now"},      {4736, "Changed"}};
    for (const auto& [usResult, pcText] : akResults)
    {
        Answer(4, 121, {static_cast<uint8_t>(usResult & 0xFF), static_cast<uint8_t>(usResult >> 8)});
        EXPECT_EQ(TakeBox(), pcText) << usResult;
    }
}

TEST_F(HairShopGLTest, TheShopsCameraDrawsTheOutlineWhileOpenAndItsScreenEffectsAreLoaded)
{
    // The world's outline parameters, seen by some earlier camera.
    ASSERT_TRUE(CreateToonShading(true));
    NsPgToonExtraData* pkToon = GetToonParameters();
    ASSERT_NE(pkToon, nullptr);
    NiRefPtr<NiCamera> spEarlier(new NiCamera());
    pkToon->m_pCamera = spEarlier.get();
    pkToon->m_fLineSize = 0.5f;
    // The shop's own screen-effect settings, read into the glow's shared values on entry.
    ScreenEffectManager::GetInstance();
    const std::string kMenu = os::WithTrailingSeparator(GetResMenuPath());
    ASSERT_TRUE(os::CreateDirectories((kMenu + "shop").c_str()));
    const std::string kShopSettings = "[GlowScreenEffect]\r\nGlowness=0.25\r\nBlendFactor=0.75\r\n";
    ASSERT_TRUE(os::WriteWholeFile((kMenu + "shop/shop.conf").c_str(), kShopSettings.data(), kShopSettings.size()));
    CGlowScreenEffect::Shared() = CGlowScreenEffect::Settings{};

    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    EXPECT_EQ(pkToon->m_pCamera, pkState->GetSceneCamera());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.00045f);
    EXPECT_FLOAT_EQ(CGlowScreenEffect::Shared().fGlowness, 0.25f) << "the shop's settings were read";
    EXPECT_FLOAT_EQ(CGlowScreenEffect::Shared().fBlendFactor, 0.75f);

    pkState->RequestLeave();
    Sent(pkState, 2);
    Answer(3, 20, std::vector<uint8_t>{0x34, 0x12, 0});
    ASSERT_FALSE(IsActive(kHairShopFrameWork));
    EXPECT_EQ(pkToon->m_pCamera, spEarlier.get());
    EXPECT_FLOAT_EQ(pkToon->m_fLineSize, 0.00175f);

    ScreenEffectManager::Destroy();
    CGlowScreenEffect::Shared() = CGlowScreenEffect::Settings{};
    GetSharedClientResources().spToonShading = nullptr;
    GetSharedClientResources().spOutlineSettings = nullptr;
}

TEST_F(HairShopGLTest, AGenderChangeIsPaidWithItsOwnCouponAfterASecondConfirmation)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_EQ(Sent(pkState, 1).size(), 1u);
    // Coupons in hand at indexes 0-4 only: a gender change still finds none.
    Answer(4, 125, CouponList(4736, {{1003, 3}, {1003, 3}, {1003, 3}, {1003, 3}, {1003, 3}, {0xFFFF, 0}}));
    pkState->SetGender(0);
    EXPECT_EQ(pkState->GetShape()[0], 0x05);
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(FrontBox()->GetKind(), 1u) << "the no-coupon box";
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // With the gender coupon: yes to the price, yes to the gender change, then the request.
    Answer(4, 125, CouponList(4736, {{1003, 3}, {1003, 3}, {1003, 3}, {1003, 3}, {1003, 3}, {1003, 1}}));
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(FrontBox()->GetKind(), 2u);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(BoxCount(), 1u) << "the gender change asks again";
    EXPECT_EQ(FrontBox()->GetKind(), 2u);
    EXPECT_EQ(Sent(pkState, 1).size(), 1u);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    for (int i = 0; i < 3; ++i)
        Frame();
    const auto kFrames = Sent(pkState, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{120, 4 << 2, 0x05, 0, 0, 0}));
    Answer(4, 121, {0x80, 0x12});
    EXPECT_EQ(pkState->GetCoupons()[5].usCount, 0);
    EXPECT_EQ(pkState->GetCoupons()[0].usCount, 3);
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // The paid look is the start now: a flip and back restores it whole, and nothing is to pay.
    pkState->SetGender(1);
    pkState->SetGender(0);
    EXPECT_EQ(std::memcmp(pkState->GetShape(), pkState->GetStartingLook(), 4), 0);
    pkState->ConfirmPurchase();
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(FrontBox()->GetKind(), 1u) << "nothing changed";
}

// ---- The windows ---------------------------------------------------------------------------------------

TEST_F(HairShopGLTest, TheWindowsAreMadeByClassNameOnEntryPlacedAndDestroyedOnLeaving)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    CHairShopOkCancelWin* pkPanel = pkState->GetPanelWin();
    HairShopViewCtrlWin* pkTurn = pkState->GetTurnWin();
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_NE(pkTurn, nullptr);
    ASSERT_NE(pkStyle, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    for (PgWin* pkWin : {static_cast<PgWin*>(pkPanel), static_cast<PgWin*>(pkTurn), static_cast<PgWin*>(pkStyle)})
        EXPECT_TRUE(kUi.IsOpen(pkWin));
    EXPECT_STREQ(pkPanel->GetName(), "CHairShopOkCancelWin");
    EXPECT_STREQ(pkStyle->GetName(), "HairShopWin");
    EXPECT_STREQ(pkTurn->GetName(), "HairShopViewCtrlWin");
    // The panel: x by the screen's width, its bottom 4 pixels below the screen's.
    struct
    {
        uint32_t uiWidth;
        int32_t iX;
    } akPlaces[] = {{1024, -64}, {800, -274}, {640, 0}, {1280, 0}};
    for (const auto& k : akPlaces)
        EXPECT_EQ(CHairShopOkCancelWin::PlaceX(k.uiWidth), k.iX) << k.uiWidth;
    EXPECT_EQ(pkPanel->GetX(), 0);
    EXPECT_EQ(pkPanel->GetY(), int32_t(m_uiH) - SampleHairShop::kPanelRect[3] + 4);
    EXPECT_FALSE(pkPanel->IsMovable());
    // The buy, leave and revert buttons at their nodes' places inside the frame.
    EXPECT_EQ(pkPanel->GetButton(CHairShopOkCancelWin::CMD_REVERT)->GetX(), SampleHairShop::kPanelButtonRects[2][0]);
    EXPECT_EQ(pkPanel->GetButton(CHairShopOkCancelWin::CMD_BUY)->GetY(), SampleHairShop::kPanelButtonRects[0][1]);
    // The turn window as large as its two buttons reach (one above the other).
    const int32_t(&aiTurn)[2][4] = SampleCharSelect::kTurnRects;
    EXPECT_EQ(pkTurn->GetWidth(), std::max(aiTurn[0][0] + aiTurn[0][2], aiTurn[1][0] + aiTurn[1][2]));
    EXPECT_EQ(pkTurn->GetHeight(), aiTurn[1][1] + aiTurn[1][3]);
    EXPECT_EQ(pkTurn->GetRightButton()->GetX(), aiTurn[1][0]);
    EXPECT_EQ(pkTurn->GetRightButton()->GetY(), aiTurn[1][1]);
    // The style window: its colour buttons one pixel inside their slots.
    EXPECT_EQ(pkStyle->GetColorButton(6)->GetX(), SampleHairShop::kSlotX0 + SampleHairShop::kSlotStepX + 1);
    EXPECT_EQ(pkStyle->GetColorButton(6)->GetY(), SampleHairShop::kSlotY0 + SampleHairShop::kSlotStepY + 1);
    EXPECT_EQ(pkStyle->GetColorButton(24)->GetX(), SampleHairShop::kSlotX0 + 4 * SampleHairShop::kSlotStepX + 1);
    EXPECT_EQ(pkStyle->GetColorButton(6)->GetWidth(), 32);

    // Leaving destroys the three windows.
    Answer(3, 20, {0x34, 0x12, 0});
    ASSERT_TRUE(IsActive(kCharSelectFrameWork));
    for (PgWin* pkWin : {static_cast<PgWin*>(pkPanel), static_cast<PgWin*>(pkTurn), static_cast<PgWin*>(pkStyle)})
        EXPECT_FALSE(kUi.IsAlive(pkWin));
    EXPECT_EQ(pkState->GetPanelWin(), nullptr);
    EXPECT_EQ(pkState->GetStyleWin(), nullptr);
}

TEST_F(HairShopGLTest, TheWindowsBuildOnlyWithTheirFilesAndForAHairShopOwner)
{
    // No owner that is a hair shop: no window.
    EXPECT_EQ(CreateRegisteredGameWindow("HairShopWin", nullptr, 0), nullptr);
    PgFrameWork kOther;
    EXPECT_EQ(CreateRegisteredGameWindow("CHairShopOkCancelWin", &kOther, 0), nullptr);
    // A scene file missing: that window's build fails and it is not kept alive.
    ASSERT_TRUE(os::DeleteFileA(MakePath(GetResMenuPath(), "shop\\HairShopWin.nif")));
    const size_t uiLive = UiWindowManager::Get().GetLiveCount();
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    EXPECT_EQ(pkState->GetStyleWin(), nullptr);
    EXPECT_NE(pkState->GetPanelWin(), nullptr);
    EXPECT_NE(pkState->GetTurnWin(), nullptr);
    EXPECT_GT(UiWindowManager::Get().GetLiveCount(), uiLive);
    // Revert without a style window still works.
    pkState->SetHair(7);
    pkState->Revert();
    EXPECT_EQ(pkState->GetShape()[1], 0);
}

TEST_F(HairShopGLTest, AWindowOfAnotherClassUnderTheStyleWindowsNameIsNotKept)
{
    PgWin* pkStranger = nullptr;
    RegisterGameWindow("HairShopWin", [&pkStranger](PgEventSink*, int32_t) {
        pkStranger = CreatePgWin(0, 0, 8, 8, nullptr, "Stranger", 0);
        return pkStranger;
    });
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_NE(pkStranger, nullptr);
    EXPECT_EQ(pkState->GetStyleWin(), nullptr);
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkStranger));
    EXPECT_NE(pkState->GetPanelWin(), nullptr);
}

TEST_F(HairShopGLTest, ThePanelLocksBuyForASecondAndLeavesAndRevertsThroughTheState)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_EQ(Sent(pkState, 1).size(), 1u);
    CHairShopOkCancelWin* pkPanel = pkState->GetPanelWin();
    ASSERT_NE(pkPanel, nullptr);
    PgWinBut* pkBuy = pkPanel->GetButton(CHairShopOkCancelWin::CMD_BUY);
    Answer(4, 125, CouponList(4736, {{1003, 2}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}));
    pkState->SetHairColor(1);

    // Buy: the price's box, the button disabled; a second press within the second does nothing.
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_BUY, 0);
    ASSERT_EQ(BoxCount(), 1u);
    EXPECT_EQ(FrontBox()->GetKind(), 2u);
    EXPECT_FALSE(pkBuy->IsEnabled());
    FrontBox()->TakeResult(MessageWin::RESULT_SECOND);
    Frame();
    ASSERT_EQ(BoxCount(), 0u);
    ClockMs() += 500;
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_BUY, 0);
    EXPECT_EQ(BoxCount(), 0u) << "a press inside the lock";
    // Exactly a second later the lock holds; one millisecond more releases it.
    ClockMs() += 500;
    Frame();
    EXPECT_TRUE(pkPanel->IsBuyLocked());
    EXPECT_FALSE(pkBuy->IsEnabled());
    ClockMs() += 1;
    Frame();
    EXPECT_FALSE(pkPanel->IsBuyLocked());
    EXPECT_TRUE(pkBuy->IsEnabled());
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_BUY, 0);
    ASSERT_EQ(BoxCount(), 1u);
    // Yes: the purchase request with the tried colour.
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    for (int i = 0; i < 3; ++i)
        Frame();
    auto kFrames = Sent(pkState, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{120, 4 << 2, 0x85, 0, 1, 0}));
    Answer(4, 121, {0x80, 0x12});
    FrontBox()->TakeResult(MessageWin::RESULT_FIRST);
    Frame();

    // Revert: the look goes back to the (now paid) start and the style window comes to the front.
    pkState->SetHairColor(2);
    UiWindowManager::Get().BringToFront(pkPanel);
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_REVERT, 0);
    EXPECT_EQ(pkState->GetShape()[2], 1);
    EXPECT_EQ(UiWindowManager::Get().GetFrontWindow(), pkState->GetStyleWin());

    // Leave, twice: one 3/31.
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_LEAVE, 0);
    pkPanel->OnEvent5(CHairShopOkCancelWin::CMD_LEAVE, 0);
    EXPECT_TRUE(pkState->IsLeaveSent());
    kFrames = Sent(pkState, 4);
    ASSERT_EQ(kFrames.size(), 3u);
    EXPECT_EQ(kFrames[2], (std::vector<uint8_t>{31, 3 << 2, 0}));
}

TEST_F(HairShopGLTest, TheTurnButtonsToggleTheTurningInTheirDirection)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    HairShopViewCtrlWin* pkTurn = pkState->GetTurnWin();
    ASSERT_NE(pkTurn, nullptr);
    struct
    {
        uintptr_t uiCommand;
        bool bTurning;
        bool bLeft;
    } akSteps[] = {{HairShopViewCtrlWin::CMD_TURN_LEFT, true, true},
                   {HairShopViewCtrlWin::CMD_TURN_LEFT, false, true},
                   {HairShopViewCtrlWin::CMD_TURN_RIGHT, true, false},
                   {HairShopViewCtrlWin::CMD_TURN_LEFT, false, true},
                   {9, false, true}};
    for (const auto& k : akSteps)
    {
        pkTurn->OnEvent5(k.uiCommand, 0);
        EXPECT_EQ(pkState->IsTurning(), k.bTurning) << k.uiCommand;
        EXPECT_EQ(pkState->IsTurnLeft(), k.bLeft) << k.uiCommand;
    }
    // A notice posted to the window reaches it in the frame's event step.
    PostUiNotify(pkTurn, HairShopViewCtrlWin::CMD_TURN_RIGHT, 0);
    Frame();
    EXPECT_TRUE(pkState->IsTurning());
    EXPECT_FALSE(pkState->IsTurnLeft());
}

TEST_F(HairShopGLTest, TheStyleWindowsClicksPassOneFilterOfHalfASecond)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkStyle, nullptr);
    Frame();
    ASSERT_EQ(pkStyle->GetTopic(), HairShopWin::TOPIC_NONE);
    // t 0: handled; t 200: dropped; t 600: handled and the filter cleared; t 601: handled.
    struct
    {
        uint32_t uiAtMs;
        uintptr_t uiCommand;
        uint8_t ucPending;
    } akClicks[] = {{0, HairShopWin::CMD_TOPIC_FACE, HairShopWin::TOPIC_FACE},
                    {200, HairShopWin::CMD_TOPIC_HAIR, HairShopWin::TOPIC_FACE},
                    {600, HairShopWin::CMD_TOPIC_HAIR, HairShopWin::TOPIC_HAIR},
                    {601, HairShopWin::CMD_TOPIC_GENDER, HairShopWin::TOPIC_GENDER},
                    {700, HairShopWin::CMD_TOPIC_HAIR, HairShopWin::TOPIC_GENDER}};
    const uint32_t uiStart = ClockMs();
    for (const auto& k : akClicks)
    {
        ClockMs() = uiStart + k.uiAtMs;
        pkStyle->OnEvent5(k.uiCommand, 0);
        EXPECT_EQ(pkStyle->GetPendingTopic(), k.ucPending) << "click at " << k.uiAtMs;
    }
}

TEST_F(HairShopGLTest, TopicsGradeTabsAndStyleRowsReachTheState)
{
    // Hairs for class line 1 of both genders: 0 (grade 0), 3 (grade 1), 9 (grade 5); faces of
    // grades 0 and 4.
    DataTableWriter kHair(HairInfoTable::kLayoutId);
    for (const auto& [ucId, pcName, ucGrade] : {std::tuple<uint8_t, const char*, uint8_t>{0, "Short", 0},
                                                {3, "Curl", 1}, {9, "Crest", 5}})
        kHair.AddRow(TableRowBuilder().PutU8(ucId).PutZeros(32).PutText(pcName, 32).PutU8(ucGrade).PutU32(3).PutU32(3)
                         .PutU32(3).PutU32(1).PutU8(1).PutText("Hair01", 32).PutText("-", 32));
    ASSERT_TRUE(kHair.WriteFile(m_kFolder.Path("HairInfo.qzt").c_str()));
    ASSERT_TRUE(HairInfoTable::Load(m_kFolder.Path("HairInfo.qzt").c_str()));
    DataTableWriter kFaces(FaceInfoTable::kLayoutId);
    for (const auto& [pcName, ucGrade] : {std::pair<const char*, uint8_t>{"Plain", 0}, {"Scar", 4}})
        kFaces.AddRow(TableRowBuilder().PutU8(0).PutText(pcName, 32).PutU8(ucGrade).PutZeros(16));
    ASSERT_TRUE(kFaces.WriteFile(m_kFolder.Path("FaceInfo.qzt").c_str()));
    ASSERT_TRUE(FaceInfoTable::Load(m_kFolder.Path("FaceInfo.qzt").c_str()));

    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkStyle, nullptr);
    SlideListWin* pkList = pkStyle->GetStyleList();
    ASSERT_NE(pkList, nullptr);
    auto Click = [&](uintptr_t uiCommand, uintptr_t uiArg = 0) {
        ClockMs() += 1000;  // past the click filter
        pkStyle->OnEvent5(uiCommand, uiArg);
        ClockMs() += 1000;
        Frame();
    };
    auto Rows = [&] {
        std::vector<std::pair<std::string, uint32_t>> kRows;
        for (uint32_t r = 0; r < pkList->GetRowCount(); ++r)
        {
            uint32_t uiValue = 0;
            pkList->GetRowData(r, uiValue);
            kRows.emplace_back(pkList->GetCellText(r, 0), uiValue);
        }
        return kRows;
    };
    using Rowset = std::vector<std::pair<std::string, uint32_t>>;
    Frame();
    // No topic: the topic buttons shown, the grade tabs hidden, no rows; the close button does nothing.
    for (uint32_t t = 0; t < HairShopWin::kTabCount; ++t)
    {
        EXPECT_TRUE(pkStyle->GetTopicButton(t)->IsVisible()) << t;
        EXPECT_TRUE(pkStyle->GetTopicButton(t)->IsEnabled()) << t;
        EXPECT_FALSE(pkStyle->GetGradeTab(t)->IsVisible()) << t;
    }
    EXPECT_TRUE(pkStyle->GetCloseButton()->IsVisible());
    EXPECT_EQ(pkList->GetRowCount(), 0u);
    Click(HairShopWin::CMD_CLOSE);
    EXPECT_EQ(pkStyle->GetPendingTopic(), HairShopWin::TOPIC_NO_CHANGE);

    // Hair: grade tab 0 (grades 0-1) chosen at once; tab 2 lists grade 5.
    Click(HairShopWin::CMD_TOPIC_HAIR);
    EXPECT_EQ(pkStyle->GetTopic(), HairShopWin::TOPIC_HAIR);
    EXPECT_FALSE(pkStyle->GetTopicButton(0)->IsVisible());
    EXPECT_TRUE(pkStyle->GetGradeTab(2)->IsVisible());
    EXPECT_TRUE(pkStyle->GetGradeTab(0)->IsSelected());
    EXPECT_EQ(Rows(), (Rowset{{"Short", 0}, {"Curl", 3}}));
    Click(HairShopWin::CMD_GRADE_TAB2);
    EXPECT_TRUE(pkStyle->GetGradeTab(2)->IsSelected());
    EXPECT_FALSE(pkStyle->GetGradeTab(0)->IsSelected());
    EXPECT_EQ(Rows(), (Rowset{{"Crest", 9}}));
    Click(HairShopWin::CMD_GRADE_TAB1);
    EXPECT_TRUE(Rows().empty());
    // A chosen row tries that hair; none chosen does nothing.
    Click(HairShopWin::CMD_STYLE_ROW);
    EXPECT_EQ(pkState->GetShape()[1], 0);
    Click(HairShopWin::CMD_GRADE_TAB2);
    ASSERT_TRUE(pkList->SelectRow(0));
    Click(HairShopWin::CMD_STYLE_ROW);
    EXPECT_EQ(pkState->GetShape()[1], 9);

    // Close: back to the topic buttons at the next update.
    Click(HairShopWin::CMD_CLOSE);
    EXPECT_EQ(pkStyle->GetTopic(), HairShopWin::TOPIC_NONE);
    EXPECT_TRUE(pkStyle->GetTopicButton(1)->IsVisible());
    EXPECT_EQ(pkList->GetRowCount(), 0u);

    // Face: tab 1 (grade 4) lists the scar by its row position.
    Click(HairShopWin::CMD_TOPIC_FACE);
    EXPECT_EQ(Rows(), (Rowset{{"Plain", 0}}));
    Click(HairShopWin::CMD_GRADE_TAB1);
    EXPECT_EQ(Rows(), (Rowset{{"Scar", 1}}));
    ASSERT_TRUE(pkList->SelectRow(0));
    Click(HairShopWin::CMD_STYLE_ROW);
    EXPECT_EQ(pkState->GetShape()[3], 1);
    Click(HairShopWin::CMD_CLOSE);

    // Gender: the two rows whatever the tab; no tabs shown; choosing the other row changes the bit.
    Click(HairShopWin::CMD_TOPIC_GENDER);
    EXPECT_EQ(pkStyle->GetTopic(), HairShopWin::TOPIC_GENDER);
    for (uint32_t t = 0; t < HairShopWin::kTabCount; ++t)
        EXPECT_FALSE(pkStyle->GetGradeTab(t)->IsVisible()) << t;
    ASSERT_EQ(pkList->GetRowCount(), 2u);
    EXPECT_EQ(Rows()[0].second, 1u);
    EXPECT_EQ(Rows()[1].second, 0u);
    // The sample texts name each row by the gender its bit gives (1 male, 0 female).
    auto SampleText = [](uint32_t uiKey) -> std::string {
        for (const SampleWeddingText& kText : GetSampleMessageTexts())
            if (kText.uiKey == uiKey)
                return kText.pcText;
        return {};
    };
    EXPECT_EQ(Rows()[0].first, GetTextByHash(HairShopWin::kTextMaleRow));
    EXPECT_EQ(Rows()[1].first, GetTextByHash(HairShopWin::kTextFemaleRow));
    EXPECT_EQ(SampleText(0x42527D6Fu), "Male");  // the game's key of the row that carries bit 1
    EXPECT_EQ(SampleText(HairShopWin::kTextMaleRow), "Male");
    EXPECT_EQ(SampleText(HairShopWin::kTextFemaleRow), "Female");
    Click(HairShopWin::CMD_GRADE_TAB2);
    EXPECT_EQ(pkList->GetRowCount(), 2u);
    ASSERT_TRUE(pkList->SelectRow(1));
    Click(HairShopWin::CMD_STYLE_ROW);
    EXPECT_EQ(pkState->GetShape()[0], 0x05) << "female";
}

TEST_F(HairShopGLTest, TheColourButtonsShowTheTabsColoursAndTryTheClickedOne)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkStyle, nullptr);
    // The sample colours: Black (grade 0), Auburn (1), Silver (4). Tab 0 holds the first two.
    EXPECT_TRUE(pkStyle->GetColorTab(0)->IsSelected());
    struct
    {
        uint32_t uiTab;
        std::vector<uint8_t> kColours;
    } akTabs[] = {{0, {0, 1}}, {1, {2}}, {2, {}}};
    for (const auto& k : akTabs)
    {
        pkStyle->ChooseColorTab(k.uiTab);
        EXPECT_TRUE(pkStyle->GetColorTab(k.uiTab)->IsSelected());
        for (uint32_t i = 0; i < HairShopWin::kColorButtonCount; ++i)
        {
            HairColorBut* pkButton = pkStyle->GetColorButton(i);
            const bool bShown = i < k.kColours.size();
            EXPECT_EQ(pkButton->GetColor(), bShown ? k.kColours[i] : HairColorBut::kNoColor) << k.uiTab << "/" << i;
            EXPECT_EQ(pkButton->IsVisible(), bShown) << k.uiTab << "/" << i;
            EXPECT_EQ(pkButton->IsEnabled(), bShown) << k.uiTab << "/" << i;
        }
    }
    // A click on Silver's button (the first of tab 1) tries it on the preview's shape.
    pkStyle->ChooseColorTab(1);
    pkStyle->GetColorButton(0)->OnClick();
    Frame();
    EXPECT_EQ(pkState->GetShape()[2], 2);
    // A button without a colour sends nothing.
    pkStyle->ChooseColorTab(0);
    pkStyle->GetColorButton(5)->OnClick();
    ClockMs() += 1000;
    Frame();
    EXPECT_EQ(pkState->GetShape()[2], 2);
    // The tooltip names the colour.
    PgWin* pkTip = CreatePgWin(0, 0, 10, 10, nullptr, "Tip", 0);
    ASSERT_NE(pkTip, nullptr);
    pkStyle->GetColorButton(1)->SetTooltipWindow(pkTip);
    pkStyle->GetColorButton(1)->ShowTooltip();
    EXPECT_STREQ(pkStyle->GetColorButton(1)->GetTooltipText(), "Auburn");

    // Thirty colours of grade 0: the first 25 are shown.
    DataTableWriter kColours(HairColorInfoTable::kLayoutId);
    for (int i = 0; i < 30; ++i)
        kColours.AddRow(TableRowBuilder().PutU8(uint8_t(i)).PutZeros(15).PutText("Colour", 45).PutU8(0));
    ASSERT_TRUE(kColours.WriteFile(m_kFolder.Path("HairColorInfo.qzt").c_str()));
    ASSERT_TRUE(HairColorInfoTable::Load(m_kFolder.Path("HairColorInfo.qzt").c_str()));
    pkStyle->ChooseColorTab(0);
    for (uint32_t i = 0; i < HairShopWin::kColorButtonCount; ++i)
    {
        EXPECT_EQ(pkStyle->GetColorButton(i)->GetColor(), i) << i;
        EXPECT_TRUE(pkStyle->GetColorButton(i)->IsVisible()) << i;
    }
}

TEST_F(HairShopGLTest, TheColourButtonsShowTheirNamesInTheSharedTextTooltip)
{
    // The tooltip class is registered as the program registers it; its frame is interface
    // texture 1 of the sample data.
    ASSERT_TRUE(statessets::CopySampleHudScenes(os::ResolvePath(GetProgramDir())));
    RegisterTooltipWindows();
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    auto* pkTip = dynamic_cast<TextToolTipWin*>(GameTooltips::Get().pkText);
    ASSERT_NE(pkTip, nullptr);
    UiWindowManager& kUi = UiWindowManager::Get();
    EXPECT_TRUE(kUi.IsOpen(pkTip));
    EXPECT_FALSE(pkTip->IsVisible());
    EXPECT_FALSE(pkTip->IsEnabled());
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkStyle, nullptr);
    pkStyle->ChooseColorTab(0);
    HairColorBut* pkButton = pkStyle->GetColorButton(1);
    EXPECT_EQ(pkButton->GetTooltipWindow(), pkTip);
    pkButton->ShowTooltip();
    EXPECT_TRUE(pkTip->IsVisible());
    EXPECT_STREQ(pkTip->GetLine(0)->GetText(), "Auburn");
    EXPECT_EQ(kUi.GetTooltipShown(), pkTip);
    // Fitted to the name and placed above the button.
    EXPECT_GT(pkTip->GetWidth(), 14);
    UiRect kButton;
    pkButton->GetScreenRect(kButton);
    EXPECT_EQ(pkTip->GetY(), std::max(0, kButton.m_iTop - pkTip->GetHeight()));
    // The other tests run without the tooltip class.
    RegisterGameWindow("TextToolTipWin", [](PgEventSink*, int32_t) -> PgWin* { return nullptr; });
}

TEST_F(HairShopGLTest, TheWindowsAreDrawnOverThePreview)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    HairShopWin* pkStyle = pkState->GetStyleWin();
    CHairShopOkCancelWin* pkPanel = pkState->GetPanelWin();
    ASSERT_NE(pkStyle, nullptr);
    ASSERT_NE(pkPanel, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    const std::vector<uint32_t> kPixels = DrawStateFrame();
    ASSERT_EQ(kPixels.size(), size_t(m_uiW) * m_uiH);
    auto At = [&](int32_t iX, int32_t iY) { return kPixels[size_t(iY) * m_uiW + size_t(iX)] & 0xFFFFFFu; };
    auto Rgb = [](const uint8_t(&auc)[3]) { return (uint32_t(auc[0]) << 16) | (uint32_t(auc[1]) << 8) | auc[2]; };
    const int32_t iSX = pkStyle->GetX();
    const int32_t iSY = pkStyle->GetY();
    ASSERT_GE(iSY, 0);
    const int32_t kSlotX = SampleHairShop::kSlotX0;
    const int32_t kSlotY = SampleHairShop::kSlotY0;
    const int32_t kStepX = SampleHairShop::kSlotStepX;
    ASSERT_LE(iSX + SampleHairShop::kStyleRect[2], int32_t(m_uiW));
    struct
    {
        const char* pcWhat;
        int32_t iX;
        int32_t iY;
        uint32_t uiRgb;
    } akChecks[] = {
        {"the style frame", iSX + 3, iSY + 240, Rgb(SampleHairShop::kFrameColour)},
        {"the hair topic button", iSX + 12, iSY + 32, Rgb(SampleHairShop::kButtonColour)},
        {"the close button", iSX + 286, iSY + 54, Rgb(SampleHairShop::kCloseColour)},
        {"the style list", iSX + 20, iSY + 220, Rgb(SampleHairShop::kListColour)},
        {"colour button 0 (black)", iSX + kSlotX + 3, iSY + kSlotY + 3, Rgb(SampleHairShop::kSheetColours[0])},
        {"colour button 1 (auburn)", iSX + kSlotX + kStepX + 20, iSY + kSlotY + 20, Rgb(SampleHairShop::kSheetColours[1])},
        {"colour slot 3, empty", iSX + kSlotX + 2 * kStepX + 20, iSY + kSlotY + 20, Rgb(SampleHairShop::kSlotColour)},
        {"colour tab 0, selected", iSX + 12, iSY + 256, Rgb(SampleHairShop::kButtonColour)},
        {"colour tab 1", iSX + 86, iSY + 256, Rgb(SampleHairShop::kTabOffColour)},
        {"the panel", 3, int32_t(m_uiH) - 60, Rgb(SampleHairShop::kFrameColour)},
        {"the revert button", 95, int32_t(m_uiH) - 128 + 4 + 50, Rgb(SampleHairShop::kButtonColour)},
    };
    for (const auto& k : akChecks)
        EXPECT_EQ(At(k.iX, k.iY), k.uiRgb) << k.pcWhat << " at " << k.iX << "," << k.iY;
    // The preview is still drawn beside the windows.
    const uint32_t uiBackdrop = Rgb(SampleCharCreate::kBackdropColour);
    const NiPoint3 kBody = pkState->GetAvatarNode()->GetWorldTransform().TransformPoint(NiPoint3(0.0f, 8.0f, 0.0f));
    float fX = 0.0f, fY = 0.0f;
    ASSERT_TRUE(pkState->GetSceneCamera()->WorldToScreen(kBody, fX, fY, 0.0f));
    const int32_t iBodyX = static_cast<int32_t>(fX * m_uiW);
    const int32_t iBodyY = static_cast<int32_t>((1.0f - fY) * m_uiH);
    ASSERT_LT(iBodyX, iSX) << "the figure stands left of the style window";
    EXPECT_NE(At(iBodyX, iBodyY), uiBackdrop);
    EXPECT_NE(At(iBodyX, iBodyY), Rgb(SampleHairShop::kButtonColour)) << "a turn button over the figure";
    if (const char* pcDump = std::getenv("HAIR_SHOP_FRAME_DUMP"))
    {
        // A plain PPM of the frame, to look at.
        std::string kPpm = "P6\n" + std::to_string(m_uiW) + " " + std::to_string(m_uiH) + "\n255\n";
        for (uint32_t y = 0; y < m_uiH; ++y)
            for (uint32_t x = 0; x < m_uiW; ++x)
            {
                const uint32_t uiPixel = At(int32_t(x), int32_t(y));
                kPpm.push_back(char((uiPixel >> 16) & 0xFF));
                kPpm.push_back(char((uiPixel >> 8) & 0xFF));
                kPpm.push_back(char(uiPixel & 0xFF));
            }
        os::WriteWholeFile(pcDump, kPpm.data(), kPpm.size());
    }
    EXPECT_EQ(At(5, 5), uiBackdrop);
}
// The shop as the player uses it, on a 1024 x 768 screen: the mouse device pressed and released over
// frames on the windows' buttons.
class HairShopRoadGLTest : public HairShopGLTest
{
protected:
    HairShopRoadGLTest()
    {
        m_uiW = 1024;
        m_uiH = 768;
    }
    void RunFrame()
    {
        UiWindowManager::Get().SetPointer(m_iPointerX, m_iPointerY);
        Frame();
        ASSERT_TRUE(DrawState());
        m_spMouse->SaveState();
    }
    // The pointer moves onto the window's centre, the button is down for three frames, then up; the
    // clock then passes the style window's click filter.
    void ClickCentre(PgWin* pkWin)
    {
        ASSERT_NE(pkWin, nullptr);
        UiRect kRect;
        pkWin->GetScreenRect(kRect);
        m_iPointerX = (kRect.m_iLeft + kRect.m_iRight) / 2;
        m_iPointerY = (kRect.m_iTop + kRect.m_iBottom) / 2;
        RunFrame();
        m_spMouse->PressButton(0);
        for (int i = 0; i < 3; ++i)
            RunFrame();
        m_spMouse->ClearButton(0);
        for (int i = 0; i < 2; ++i)
            RunFrame();
        ClockMs() += 1000;
    }
    int32_t m_iPointerX = 0;
    int32_t m_iPointerY = 0;
};

TEST_F(HairShopRoadGLTest, AColourChosenWithTheMouseIsBoughtAndLeavingReturnsToSelection)
{
    CHairShopFrameWork* pkState = Enter();
    ASSERT_NE(pkState, nullptr);
    ASSERT_EQ(Sent(pkState, 1).size(), 1u);
    Answer(4, 125, CouponList(4736, {{1003, 2}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}, {0xFFFF, 0}}));
    CHairShopOkCancelWin* pkPanel = pkState->GetPanelWin();
    HairShopWin* pkStyle = pkState->GetStyleWin();
    ASSERT_NE(pkPanel, nullptr);
    ASSERT_NE(pkStyle, nullptr);
    // At 1024 pixels the panel stands 64 pixels left of the screen and its buttons are on it.
    EXPECT_EQ(pkPanel->GetX(), -64);
    for (uintptr_t b = 0; b < 3; ++b)
    {
        UiRect kRect;
        pkPanel->GetButton(static_cast<CHairShopOkCancelWin::Command>(b))->GetScreenRect(kRect);
        EXPECT_GE(kRect.m_iLeft, 0) << b;
        EXPECT_LT(kRect.m_iRight, int32_t(m_uiW)) << b;
    }

    // The Auburn button, then the hair topic and its first style (the own hair: nothing changes)
    // of the sample's two ("Short" and "Long").
    ClickCentre(pkStyle->GetColorButton(1));
    EXPECT_EQ(pkState->GetShape()[2], 1);
    ClickCentre(pkStyle->GetTopicButton(0));
    ASSERT_EQ(pkStyle->GetTopic(), HairShopWin::TOPIC_HAIR);
    ASSERT_EQ(pkStyle->GetStyleList()->GetRowCount(), 2u);
    ClickCentre(pkStyle->GetStyleList()->GetRowButton(0));
    EXPECT_EQ(pkStyle->GetStyleList()->GetSelectedRow(), 0);
    EXPECT_EQ(pkState->GetShape()[1], 0);

    // Buy: the price's box; its first button sends the look.
    ClickCentre(pkPanel->GetButton(CHairShopOkCancelWin::CMD_BUY));
    ASSERT_EQ(BoxCount(), 1u);
    ASSERT_EQ(FrontBox()->GetKind(), 2u);
    ClickCentre(FrontBox()->GetButton(0));
    auto kFrames = Sent(pkState, 2);
    ASSERT_EQ(kFrames.size(), 2u);
    EXPECT_EQ(kFrames[1], (std::vector<uint8_t>{120, 4 << 2, 0x85, 0, 1, 0}));
    Answer(4, 121, {0x80, 0x12});
    EXPECT_EQ(pkState->GetCoupons()[0].usCount, 1);
    ASSERT_EQ(BoxCount(), 1u);
    ClickCentre(FrontBox()->GetButton(0));
    EXPECT_EQ(BoxCount(), 0u);

    // Leave: 3/31 with its zero byte; the avatar list switches to character selection.
    ClickCentre(pkPanel->GetButton(CHairShopOkCancelWin::CMD_LEAVE));
    kFrames = Sent(pkState, 3);
    ASSERT_EQ(kFrames.size(), 3u);
    EXPECT_EQ(kFrames[2], (std::vector<uint8_t>{31, 3 << 2, 0}));
    Answer(3, 20, {0x34, 0x12, 0});
    EXPECT_TRUE(IsActive(kCharSelectFrameWork));
}
} // namespace hair_shop_test
