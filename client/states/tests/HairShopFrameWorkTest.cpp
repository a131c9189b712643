// The hair shop state: the coupon rule over hand-made appearance tables (grades per part, the
// gender's own coupon, rows missing); then the state entered through the framework manager on the
// offscreen OpenGL device with the sample characters: the coupon list asked for with a zero byte,
// the preview assembled on the shop's background and drawn, the coupon answer (a refused list
// changes nothing), trying a hair, the purchase paid with the first coupon in hand upward (the
// coupon used loses one), the purchase results' boxes, leaving sent once and the avatar list
// switching to character selection.
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/CatalogueTables.h"
#include "client/data/DataTableWriter.h"
#include "client/data/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/create/SampleCharCreateScene.h"
#include "client/states/hair/HairShopFrameWork.h"
#include "client/states/select/SampleCharSelectFiles.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "engine/core/scene/NiCamera.h"
#include "engine/core/scene/NiNode.h"
#include "engine/render/FrontBufferPixels.h"
#include "engine/render/NiDX9Renderer.h"
#include "platform/gfx/Direct3DModule.h"

#include <cstring>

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
    HairShopGLTest() : FrameWorkDriver(100.0f, 3000) {}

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
        ASSERT_TRUE(WriteSampleFrontEndFiles(GetResMenuPath()));
        ASSERT_TRUE(WriteSampleCharCreateFiles(GetResMenuPath()));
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

        PgNetSession* pkWorld = NetworkManager::Instance().GetWorldSession();
        pkWorld->SetServerAddress("127.0.0.1");
        pkWorld->SetServerPort(m_kPeer.GetPort());
        ASSERT_TRUE(pkWorld->ConnectStored());
        ASSERT_TRUE(m_kPeer.WaitConnected());
        pkWorld->SetScrambleSeed(kSeed);
    }
    void TearDown() override
    {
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

    static constexpr uint32_t kW = 640;
    static constexpr uint32_t kH = 480;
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
    ASSERT_TRUE(m_spGL->BeginFrame());
    ASSERT_TRUE(m_spGL->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    PgFrameWorkManager::Instance().Draw();
    ASSERT_TRUE(m_spGL->EndUsingRenderTargetGroup());
    ASSERT_TRUE(m_spGL->EndFrame());
    ASSERT_TRUE(m_spGL->DisplayFrame());
    const std::vector<uint32_t> kPixels = ReadFrontBufferPixels(m_spGL.get(), kW, kH);
    ASSERT_EQ(kPixels.size(), size_t(kW) * kH);
    const uint32_t uiBackdrop = (uint32_t(SampleCharCreate::kBackdropColour[0]) << 16) |
                                (uint32_t(SampleCharCreate::kBackdropColour[1]) << 8) | SampleCharCreate::kBackdropColour[2];
    EXPECT_EQ(kPixels[size_t(5) * kW + 5] & 0xFFFFFFu, uiBackdrop);
    const NiPoint3 kBody =
        pkState->GetAvatarNode()->GetWorldTransform().TransformPoint(NiPoint3(0.0f, 8.0f, 0.0f));
    float fX = 0.0f, fY = 0.0f;
    ASSERT_TRUE(pkState->GetSceneCamera()->WorldToScreen(kBody, fX, fY, 0.0f));
    const size_t uiX = static_cast<size_t>(fX * kW);
    const size_t uiY = static_cast<size_t>((1.0f - fY) * kH);
    const uint32_t uiFigure = kPixels[uiY * kW + uiX] & 0xFFFFFFu;
    EXPECT_NE(uiFigure, uiBackdrop) << "the preview's body at " << uiX << "," << uiY;
    EXPECT_NE(uiFigure, 0u);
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
} // namespace hair_shop_test
