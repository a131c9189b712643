#include "client/ui/tests/UiTestSupport.h"

#include "client/app/options/OptionServices.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinPosition.h"
#include "client/ui/scene/UiOrthoCamera.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/screen/NiScreenElements.h"

TEST_F(UiTest, ScreenPositionAddsWindowAncestorsOnly)
{
    PgWin* pkTop = CreatePgWin(100, 50, 200, 100, nullptr, "top", 1);
    PgWin* pkMid = CreatePgWin(10, 20, 50, 50, pkTop, nullptr, 0);
    PgWin* pkLeaf = CreatePgWin(3, 4, 5, 5, pkMid, nullptr, 0);
    Ui().OpenWindow(pkTop);
    int32_t iX = 0;
    int32_t iY = 0;
    pkTop->GetScreenPosition(iX, iY);
    EXPECT_EQ(iX, 100);
    EXPECT_EQ(iY, 50);
    pkLeaf->GetScreenPosition(iX, iY);
    EXPECT_EQ(iX, 113);
    EXPECT_EQ(iY, 74);
    UiRect kRect;
    pkLeaf->GetScreenRect(kRect);
    EXPECT_EQ(kRect.m_iRight, 117);
    EXPECT_EQ(kRect.m_iBottom, 78);
    EXPECT_TRUE(pkLeaf->IsPointInside(113, 74));
    EXPECT_TRUE(pkLeaf->IsPointInside(117, 78));
    EXPECT_FALSE(pkLeaf->IsPointInside(118, 78));
    EXPECT_FALSE(pkLeaf->IsPointInside(112, 74));
    int32_t iOutX = 0;
    int32_t iOutY = 0;
    ASSERT_TRUE(pkLeaf->HitTestLocal(115, 75, iOutX, iOutY));
    EXPECT_EQ(iOutX, -1);
    EXPECT_EQ(iOutY, -3);
    EXPECT_STREQ(pkTop->GetName(), "top");
    EXPECT_EQ(pkTop->GetID(), 1);
}

TEST_F(UiTest, PlaceAtFractionCentresAndClampsTheBounds)
{
    struct Case
    {
        uint32_t m_uiWidth;
        float m_fX;
        int32_t m_iExpectX;
    };
    // Area 640: centre at 0.5 -> 319 - 50 = 269; 1.0 flush right; a window wider than the area
    // gets area - width.
    const Case kCases[] = {{100, 0.5f, 269}, {100, 1.0f, 540}, {100, 0.0f, 0}, {700, 0.5f, -60}};
    for (const Case& kCase : kCases)
    {
        PgWin* pkWin = CreatePgWin(0, 0, kCase.m_uiWidth, 10, nullptr, nullptr, 0);
        pkWin->PlaceAtFraction(640, 480, kCase.m_fX, 0.5f);
        EXPECT_EQ(pkWin->GetX(), kCase.m_iExpectX) << kCase.m_uiWidth << " at " << kCase.m_fX;
        EXPECT_EQ(pkWin->GetY(), 234);
    }
    // An empty area (before the screen has a size) puts the window at minus its size.
    PgWin* pkEarly = CreatePgWin(0, 0, 100, 10, nullptr, nullptr, 0);
    pkEarly->PlaceAtFraction(0, 0, 1.0f, 0.0f);
    EXPECT_EQ(pkEarly->GetX(), -100);
    EXPECT_EQ(pkEarly->GetY(), -10);
    // The bounds include child windows that stick out.
    PgWin* pkWin = CreatePgWin(0, 0, 100, 10, nullptr, nullptr, 0);
    CreatePgWin(-20, 0, 10, 10, pkWin, nullptr, 0);
    UiExtent kBounds;
    pkWin->GetBoundsWithChildren(kBounds);
    EXPECT_EQ(kBounds.m_iLeft, -20);
    EXPECT_EQ(kBounds.m_iRight, 99);
    pkWin->PlaceAtFractionX(640, 480, 1.0f, 7);
    EXPECT_EQ(pkWin->GetX(), 520);
    EXPECT_EQ(pkWin->GetY(), 7);
}

TEST_F(UiTest, ScaleAlphaAndStates)
{
    PgWin* pkWin = CreatePgWin(0, 0, 100, 40, nullptr, nullptr, 0);
    pkWin->SetScale(0.5f);
    EXPECT_EQ(pkWin->GetWidth(), 50);
    EXPECT_EQ(pkWin->GetHeight(), 20);
    pkWin->SetScale(-2.0f);
    EXPECT_EQ(pkWin->GetScale(), 0.0f);
    EXPECT_FALSE(pkWin->IsPointInside(0, 0));

    EXPECT_EQ(pkWin->GetAlpha(), 1.0f);
    pkWin->SetAlpha(3.0f);
    EXPECT_EQ(pkWin->GetAlpha(), 1.0f);
    pkWin->SetAlpha(0.25f);
    EXPECT_EQ(pkWin->GetAlpha(), 0.25f);
    EXPECT_NE(pkWin->GetProperty(NiProperty::MATERIAL), nullptr);

    PgWin* pkChild = CreatePgWin(0, 0, 10, 10, pkWin, nullptr, 0);
    PgWinBut* pkButton = CreatePlainButton(0, 0, 10, 10, pkChild, 3, nullptr, 0);
    pkWin->SetChildrenEnabled(false);
    EXPECT_TRUE(pkWin->IsEnabled());
    EXPECT_FALSE(pkChild->IsEnabled());
    EXPECT_FALSE(pkButton->IsEnabled());
    pkWin->SetButtonsEnabled(true);
    EXPECT_FALSE(pkChild->IsEnabled());
    EXPECT_TRUE(pkButton->IsEnabled());

    pkWin->SetVisible(false);
    EXPECT_FALSE(pkChild->IsShownWithParents());
    EXPECT_TRUE(pkChild->IsVisible());
}

TEST_F(UiTest, TooltipTextIsCopiedAndEmptyTextRemovesIt)
{
    PgWin* pkWin = CreatePgWin(0, 0, 10, 10, nullptr, nullptr, 0);
    char acText[] = "hint";
    pkWin->SetTooltipText(acText);
    acText[0] = 'x';
    EXPECT_STREQ(pkWin->GetTooltipText(), "hint");
    pkWin->SetTooltipText(nullptr);
    EXPECT_STREQ(pkWin->GetTooltipText(), "hint");
    pkWin->SetTooltipText("");
    EXPECT_EQ(pkWin->GetTooltipText(), nullptr);
}

class TooltipWin : public RecordingWin
{
public:
    void SetTooltipContent(const char* pcText) override { m_strText = pcText; }
    std::string m_strText;
};

TEST_F(UiTest, HoveredWindowShowsItsTooltipAboveItForOneFrame)
{
    PgWin* pkWin = CreatePgWin(100, 100, 40, 20, nullptr, nullptr, 0);
    auto* pkTip = CreateWindowOf<TooltipWin>([](TooltipWin& k) { return k.Create(0, 0, 30, 10, nullptr, nullptr, 0); });
    pkWin->SetTooltipText("tip");
    pkWin->SetTooltipWindow(pkTip);
    Ui().OpenWindow(pkWin);
    Ui().OpenWindow(pkTip);
    pkTip->SetVisible(false);
    pkTip->SetMouseOpaque(false);
    Frame(110, 110, false);
    EXPECT_EQ(pkTip->m_strText, "tip");
    EXPECT_TRUE(pkTip->IsVisible());
    // Left half of the screen: to the right of the anchor, above it.
    EXPECT_EQ(pkTip->GetX(), 139);
    EXPECT_EQ(pkTip->GetY(), 90);
    EXPECT_EQ(Ui().GetFrontWindow(), pkTip);
    Ui().Render(m_spRenderer.get());
    EXPECT_FALSE(pkTip->IsVisible());

    // Right half: to the left of the anchor.
    pkWin->SetPosition(500, 5);
    Frame(510, 10, false);
    EXPECT_EQ(pkTip->GetX(), 470);
    EXPECT_EQ(pkTip->GetY(), 0);
}

TEST_F(UiTest, HiddenWindowStillSendsRawNotificationsButPostsNoCodes)
{
    class RawListener : public PgEventSink
    {
    public:
        void OnEvent(int iKind, uintptr_t, PgEventSink*) override { m_kKinds.push_back(iKind); }
        std::vector<int> m_kKinds;
    } kListener;
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkChild = CreateRecordingWin(0, 0, 50, 50, pkWin);
    pkChild->SetOwner(&kListener);
    pkChild->SetVisible(false);
    Ui().OpenWindow(pkWin);
    Frame(10, 10, true);
    // Left down (4) and left pressed (2) reach the owner through the dispatch.
    EXPECT_EQ(kListener.m_kKinds, (std::vector<int>{4, 2}));
    EXPECT_TRUE(pkWin->m_kLog.empty() || pkWin->m_kChildSenders.front() != pkChild);
    EXPECT_NE(Ui().GetHoveredWindow(), pkChild);
}

namespace pgwin_raw_tests
{
// A window, or a plain sink, that writes every sink event it hears as "<name> <kind> <x>,<y> <from>"
// (the data is the address of the pointer position; from: "self" when the sender is the hearer).
class RawLog
{
public:
    void Hear(const char* pcName, const PgEventSink* pkHearer, int iKind, uintptr_t uiData, const PgEventSink* pkSender)
    {
        // The raw notifications only (the manager's press-anywhere events 8 and 11 are not).
        if (iKind < UI_RAW_LEFT_PRESSED || iKind > UI_RAW_RIGHT_RELEASED)
            return;
        const int32_t* piPoint = reinterpret_cast<const int32_t*>(uiData);
        m_kLines.push_back(std::string(pcName) + " " + std::to_string(iKind) + " " + std::to_string(piPoint[0]) +
                           "," + std::to_string(piPoint[1]) + (pkSender == pkHearer ? " self" : " other"));
    }
    std::vector<std::string> m_kLines;
};

class RawSinkWin : public PgWin
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        m_pkLog->Hear(m_pcName, this, iKind, uiData, pkSender);
    }
    RawLog* m_pkLog = nullptr;
    const char* m_pcName = "";
};

class RawOwner : public PgEventSink
{
public:
    explicit RawOwner(RawLog& rkLog) : m_rkLog(rkLog) {}
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        m_rkLog.Hear("owner", this, iKind, uiData, pkSender);
    }
    RawLog& m_rkLog;
};
}  // namespace pgwin_raw_tests

TEST_F(UiTest, EachRawNotificationReachesTheWindowsOwnHandlerFirstThenItsOwnerAndAncestors)
{
    using namespace pgwin_raw_tests;
    RawLog kLog;
    RawOwner kOwner(kLog);
    const auto Make = [&kLog](const char* pcName, int32_t iX, int32_t iY, uint32_t uiSize, PgWin* pkParent) {
        return CreateWindowOf<RawSinkWin>([&](RawSinkWin& rkWin) {
            rkWin.m_pkLog = &kLog;
            rkWin.m_pcName = pcName;
            return rkWin.Create(iX, iY, uiSize, uiSize, pkParent, pcName, 0);
        });
    };
    RawSinkWin* pkParent = Make("parent", 0, 0, 200, nullptr);
    RawSinkWin* pkWin = Make("win", 20, 20, 50, pkParent);
    ASSERT_NE(pkWin, nullptr);
    pkWin->SetOwner(&kOwner);
    Ui().OpenWindow(pkParent);

    struct Case
    {
        const char* pcName;
        bool bLeft;
        bool bRight;
        int iKind;  // the raw notifications of the frame, in their order
        int iSecondKind;
    };
    // One frame each, from the state the case before left: left pressed (held too), left held,
    // left released, right pressed, right released.
    const Case akCases[] = {
        {"left pressed", true, false, UI_RAW_LEFT_DOWN, UI_RAW_LEFT_PRESSED},
        {"left held", true, false, UI_RAW_LEFT_DOWN, 0},
        {"left released", false, false, UI_RAW_LEFT_RELEASED, 0},
        {"right pressed", false, true, UI_RAW_RIGHT_PRESSED, 0},
        {"right released", false, false, UI_RAW_RIGHT_RELEASED, 0},
    };
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        kLog.m_kLines.clear();
        Frame(30, 40, rkCase.bLeft, rkCase.bRight);
        std::vector<std::string> kExpected;
        for (int iKind : {rkCase.iKind, rkCase.iSecondKind})
        {
            if (iKind == 0)
                continue;
            const std::string kKind = " " + std::to_string(iKind) + " 30,40";
            // The window's own handler, with itself as the sender; then its owner and its parent
            // hear it from the window. The parent, whose counts the window consumed, has none of
            // its own.
            kExpected.insert(kExpected.end(), {"win" + kKind + " self", "owner" + kKind + " other",
                                               "parent" + kKind + " other"});
        }
        EXPECT_EQ(kLog.m_kLines, kExpected);
    }
    // Outside the window only the parent hears its own press.
    kLog.m_kLines.clear();
    Frame(150, 150, false, true);
    EXPECT_EQ(kLog.m_kLines, (std::vector<std::string>{"parent 5 150,150 self"}));
}

TEST_F(UiTest, WindowVisualsAreCulledBeforeChildWindowsWhateverTheirSlots)
{
    PgWin* pkWin = CreatePgWin(0, 0, 100, 100, nullptr, nullptr, 0);
    PgWin* pkChild = CreatePgWin(0, 0, 10, 10, pkWin, nullptr, 0);
    NiRefPtr<NiScreenElementsData> spData(new NiScreenElementsData(false, false, 1, 1, 1, 4, 4, 2, 2));
    spData->SetRectangle(spData->InsertPolygon(4), 0, 0, 10, 10);
    spData->UpdateBound();
    NiRefPtr<NiScreenElements> spOwnQuad(new NiScreenElements(spData.get()));
    NiRefPtr<NiScreenElements> spChildQuad(new NiScreenElements(spData.get()));
    pkChild->AttachChild(spChildQuad.get());
    pkWin->AttachChild(spOwnQuad.get());
    Ui().OpenWindow(pkWin);
    NiVisibleSet kSet(8);
    UiCullingProcess kCuller(&kSet);
    kCuller.Process(Ui().GetCamera(), Ui().GetRoot(), nullptr);
    ASSERT_EQ(kSet.GetCount(), 2u);
    EXPECT_EQ(kSet.GetAt(0), spOwnQuad.get());
    EXPECT_EQ(kSet.GetAt(1), spChildQuad.get());

    // Drawing goes in the same order without a sorter; a hidden child draws nothing.
    m_spRenderer->BeginFrame();
    m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    pkChild->SetVisible(false);
    m_spRenderer->m_kDrawn.clear();
    Ui().Render(m_spRenderer.get());
    EXPECT_EQ(m_spRenderer->m_kDrawn, (std::vector<void*>{spOwnQuad.get()}));
    EXPECT_EQ(m_spRenderer->m_uiLastClearFlags, static_cast<uint32_t>(NiRenderer::CLEAR_ZBUFFER));
    m_spRenderer->EndUsingRenderTargetGroup();
    m_spRenderer->EndFrame();
}

TEST_F(UiTest, FactoryFailureUnregistersTheWindow)
{
    EXPECT_EQ(CreateRelayWin(0, 0, nullptr), nullptr);
    PgWin* pkParent = CreateRecordingWin(0, 0, 10, 10);
    RelayWin* pkRelay = CreateRelayWin(1, 1, pkParent);
    ASSERT_NE(pkRelay, nullptr);
    EXPECT_TRUE(Ui().IsAlive(pkRelay));
    // The relay hands a child's notification on to its parent window.
    pkRelay->DispatchEvent(5, 8, 9);
    EXPECT_EQ(static_cast<RecordingWin*>(pkParent)->m_kLog, (std::vector<std::string>{"notify 8,9"}));
}

TEST(UiOrthoCameraTest, FrustumIsTheRenderTargetInPixels)
{
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    NiRefPtr<UiOrthoCamera> spCamera(new UiOrthoCamera());
    const NiViewFrustum& kF = spCamera->GetViewFrustum();
    EXPECT_EQ(kF.m_fLeft, 0.5f);
    EXPECT_EQ(kF.m_fRight, 640.5f);
    EXPECT_EQ(kF.m_fTop, 479.5f);
    EXPECT_EQ(kF.m_fBottom, -0.5f);
    EXPECT_EQ(kF.m_fNear, 1.0f);
    EXPECT_EQ(kF.m_fFar, 10000.0f);
    EXPECT_TRUE(kF.m_bOrtho);
    EXPECT_EQ(spCamera->GetNode()->GetTranslate().y, -480.0f);
    EXPECT_EQ(spCamera->GetNode()->GetTranslate().z, 1.0f);
    // Looking along +z with y downwards: a pixel row further down is further along -up.
    const NiPoint3 kDir = spCamera->GetWorldDirection();
    const NiPoint3 kUp = spCamera->GetWorldUpVector();
    EXPECT_NEAR(kDir.z, 1.0f, 1e-6f);
    EXPECT_NEAR(kUp.y, -1.0f, 1e-6f);
    EXPECT_NE(spCamera->GetNode()->GetProperty(NiProperty::ZBUFFER), nullptr);
}

TEST(UiOrthoCameraTest, FittingAgainFollowsANewRenderTargetSize)
{
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    NiRefPtr<UiOrthoCamera> spCamera(new UiOrthoCamera());
    spRenderer->m_spBackBuffer = Ni2DBuffer::Create(1024, 768, new TestBufferData(PixelFormatDesc::BGRA32));
    spRenderer->m_spDefaultGroup = NiRenderTargetGroup::Create(spRenderer->m_spBackBuffer.get(), spRenderer.get(), nullptr);
    ASSERT_NE(spRenderer->m_spDefaultGroup, nullptr);
    EXPECT_EQ(spCamera->GetViewFrustum().m_fRight, 640.5f);  // nothing moves until it is fitted again
    spCamera->FitToRenderTarget();
    const NiViewFrustum& kF = spCamera->GetViewFrustum();
    EXPECT_EQ(kF.m_fLeft, 0.5f);
    EXPECT_EQ(kF.m_fRight, 1024.5f);
    EXPECT_EQ(kF.m_fTop, 767.5f);
    EXPECT_EQ(kF.m_fBottom, -0.5f);
    EXPECT_TRUE(kF.m_bOrtho);
    const NiPoint3& kAt = spCamera->GetNode()->GetTranslate();
    EXPECT_EQ(kAt.x, 0.0f);
    EXPECT_EQ(kAt.y, -768.0f);
    EXPECT_EQ(kAt.z, 1.0f);
}

TEST_F(UiTest, WindowPositionListSavesAndRestoresAWindowByName)
{
    OptionServices kSaved = GetOptionServices();
    GetOptionServices().getScreenSize = [](int* piW, int* piH) {
        *piW = 640;
        *piH = 480;
    };
    ClearWindowPositions();
    PgWin* pkWin = CreatePgWin(320, 120, 50, 50, nullptr, "Inventory", 0);
    PgWinPosition kView(pkWin);
    SaveWindowPosition(kView);
    pkWin->SetPosition(0, 0);
    ASSERT_TRUE(RestoreWindowPosition(kView));
    EXPECT_EQ(pkWin->GetX(), 320);
    EXPECT_EQ(pkWin->GetY(), 120);
    ClearWindowPositions();
    GetOptionServices() = kSaved;
}

TEST(UiOrthoCameraTest, AlphaPulseRisesAndFallsEveryPointFourteenSeconds)
{
    NiRefPtr<NiAlphaController> spPulse = CreateAlphaPulseController();
    ASSERT_TRUE(spPulse);
    EXPECT_FALSE(spPulse->GetActive());
    EXPECT_EQ(spPulse->GetBeginKeyTime(), 0.0f);
    EXPECT_EQ(spPulse->GetEndKeyTime(), 1.4f);
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spPulse->SetTarget(spMaterial.get());
    // Timed from its start: started at 10 s, the pulse's time 0 is 10 s.
    spPulse->Start(10.0f);
    const struct
    {
        float fTime;
        float fAlpha;
    } akCases[] = {{10.0f, 0.2f}, {10.35f, 0.6f}, {10.7f, 1.0f}, {11.05f, 0.6f}, {11.75f, 0.6f}, {12.45f, 0.6f}};
    for (const auto& kCase : akCases)
    {
        spPulse->Update(kCase.fTime);
        EXPECT_NEAR(spMaterial->GetAlpha(), kCase.fAlpha, 1e-4f) << kCase.fTime;
    }
}

namespace pgwin_raw_tests
{
// A window that moves away from the pointer when it hears its own raw left press.
class JumpingWin : public PgWin
{
public:
    void OnEvent(int iKind, uintptr_t, PgEventSink* pkSender) override
    {
        if (iKind == UI_RAW_LEFT_PRESSED && pkSender == this)
            SetPosition(150, 150);
    }
    void OnMouseOver() override { ++m_iMouseOvers; }
    int m_iMouseOvers = 0;
};
}  // namespace pgwin_raw_tests

TEST_F(UiTest, AWindowMovedByItsOwnRawHandlerIsHitTestedAgainBeforeItTakesThePress)
{
    using namespace pgwin_raw_tests;
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 200, 200);
    JumpingWin* pkJumper = CreateWindowOf<JumpingWin>(
        [&](JumpingWin& rkWin) { return rkWin.Create(20, 20, 40, 40, pkParent, "jumper", 0); });
    ASSERT_NE(pkJumper, nullptr);
    pkJumper->SetMouseOpaque(true);
    Ui().OpenWindow(pkParent);

    // Under the pointer when the frame starts: the raw press moves it to (150, 150), away from
    // the pointer, so it is not hovered, neither takes the press nor tells its parent of one.
    Frame(30, 40, true);
    EXPECT_EQ(pkJumper->GetX(), 150);
    EXPECT_EQ(pkJumper->m_iMouseOvers, 0);
    for (PgWin* pkSender : pkParent->m_kChildSenders)
        EXPECT_NE(pkSender, pkJumper);
    EXPECT_NE(Ui().GetHoveredWindow(), pkJumper);

    // Where it went, the next press is its own: its parent hears of it from the window.
    Frame(160, 160, false);
    pkParent->m_kChildSenders.clear();
    Frame(160, 160, true);
    EXPECT_EQ(Ui().GetHoveredWindow(), pkJumper);
    EXPECT_NE(std::find(pkParent->m_kChildSenders.begin(), pkParent->m_kChildSenders.end(), pkJumper),
              pkParent->m_kChildSenders.end());
}

// The child-array and drop operations no other test reaches: holes compacted only past the given
// count (order kept, trailing slots trimmed); the child windows destroyed with their slots
// emptied while the window's own visuals stay; the rotation about the screen axis; a drop on a
// window that takes none is absorbed only while the window is shown and enabled.
TEST_F(UiTest, ChildArrayRotationAndDropsWithoutAnAcceptingWindow)
{
    PgWin* pkWin = CreatePgWin(0, 0, 100, 100, nullptr, nullptr, 0);
    PgWin* apkChild[4] = {};
    for (int i = 0; i < 4; ++i)
        apkChild[i] = CreatePgWin(i * 10, 0, 10, 10, pkWin, nullptr, 0);
    NiRefPtr<NiNode> spVisual(new NiNode());
    pkWin->AttachChild(spVisual.get());
    ASSERT_EQ(pkWin->GetArrayCount(), 5u);
    NiRefPtr<PgWin> spFirst = pkWin->RemoveChildWin(apkChild[0]);
    NiRefPtr<PgWin> spThird = pkWin->RemoveChildWin(apkChild[2]);
    EXPECT_EQ(spFirst.get(), apkChild[0]);
    ASSERT_EQ(pkWin->GetArrayCount(), 5u);
    pkWin->CompactChildren(2);
    EXPECT_EQ(pkWin->GetArrayCount(), 5u) << "two holes are not more than two";
    pkWin->CompactChildren(1);
    ASSERT_EQ(pkWin->GetArrayCount(), 3u);
    EXPECT_EQ(pkWin->GetAt(0), apkChild[1]);
    EXPECT_EQ(pkWin->GetAt(1), apkChild[3]);
    EXPECT_EQ(pkWin->GetAt(2), spVisual.get());

    pkWin->DestroyChildWindows();
    EXPECT_FALSE(Ui().IsAlive(apkChild[1]));
    EXPECT_FALSE(Ui().IsAlive(apkChild[3]));
    EXPECT_EQ(pkWin->GetChildCount(), 1u);
    EXPECT_EQ(pkWin->GetAt(2), spVisual.get());

    pkWin->SetRotation(1.5707964f);
    const NiMatrix3x3& kM = pkWin->GetRotate();
    EXPECT_NEAR(kM.m_afEntry[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[1][0], -1.0f, 1e-6f);
    EXPECT_NEAR(kM.m_afEntry[1][1], 0.0f, 1e-6f);
    EXPECT_EQ(kM.m_afEntry[2][2], 1.0f);
    pkWin->SetRotation(0.0f);

    UiDrag kDrag;
    EXPECT_TRUE(pkWin->OnDrop(&kDrag, 50, 50)) << "shown and enabled: the drop stops here";
    EXPECT_FALSE(pkWin->OnDrop(&kDrag, 150, 50)) << "outside";
    pkWin->SetEnabled(false);
    EXPECT_FALSE(pkWin->OnDrop(&kDrag, 50, 50));
    pkWin->SetEnabled(true);
    pkWin->SetVisible(false);
    EXPECT_FALSE(pkWin->OnDrop(&kDrag, 50, 50));
}
