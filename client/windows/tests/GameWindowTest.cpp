// The game window pattern: a window built from its scene file through the create function, its
// common nodes, a build that fails leaving nothing registered, opening and closing; the UI event
// ring's wrap, growth and drain; the button operations and drag records the windows share.
#include "client/app/options/KeyBindingList.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <string>
#include <vector>

namespace gamewintest
{
// A window of the pattern over a small scene: frame, title, close button, a panel, two tabs
// and a command button.
class SampleGameWin : public PgWinFrame
{
public:
    // Returns false when the scene or its common nodes can't be used, and CreateGameWindow then
    // yields null. The tests provoke this by leaving WinTitle or Frame out of the file. What
    // follows the first check adds the tabs and the button without testing for failure.
    virtual bool LoadFromScene(PgEventSink* pkOwner)
    {
        GameWindowBuild kBuild;
        // The order matters: Begin ties the build to this window and the scene file, and || skips
        // CommonNodes when Begin has failed.
        if (!kBuild.Begin(*this, "Game\\Sample.nif", "SampleGameWin", pkOwner) || !kBuild.CommonNodes(0x1234))
            return false;
        m_pkClose = kBuild.GetCloseButton();
        m_pkTitle = kBuild.GetTitle();
        // The last argument selects the tab. Tab 0 starts on and tab 1 off, so the On image of tab
        // 1 fetched below starts hidden.
        kBuild.AddTab(0, 40, 0x55, true);
        kBuild.AddTab(1, 41, 0x56, false);
        m_pkTab1On = kBuild.GetTabImage(1);
        // 7 is the command id that comes back as the first argument of OnEvent5 when the button is
        // clicked.
        m_pkButton = kBuild.Button(7, "Go");
        // Halves mean centred: a 200 x 150 window on a 640 x 480 screen lands near (220, 165).
        kBuild.Place(0.5f, 0.5f);
        return true;
    }
    // Counted rather than flagged, so a test can tell one call from two.
    void OnCreated() override { ++m_iCreated; }
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override { m_kCommands.push_back({uiA, uiB}); }

    CloseButton* m_pkClose = nullptr;
    PgWinText* m_pkTitle = nullptr;
    PgWinImage* m_pkTab1On = nullptr;
    PgWinBut* m_pkButton = nullptr;
    int m_iCreated = 0;
    std::vector<std::pair<uintptr_t, uintptr_t>> m_kCommands;
};

class GameWindowTest : public WindowTest
{
protected:
    // Writes the scene file that SampleGameWin loads, so it has to run before CreateGameWindow.
    // Each call replaces the file, and names in kMissing are taken out first to make a broken
    // scene. It returns void because ASSERT_TRUE leaves the enclosing function without a value.
    void WriteSample(std::initializer_list<const char*> kMissing = {})
    {
        UiSceneWriter kScene;
        // Rectangles are left, top, right, bottom in scene coordinates: 100 to 300 and 50 to 200
        // give a window of 200 x 150. The other nodes use the same coordinates, not ones relative
        // to the frame.
        kScene.AddRect("Frame", 100, 50, 300, 200);
        kScene.AddRect("WinTitle", 110, 55, 290, 70);
        kScene.AddRect("Panel01", 110, 80, 290, 190);
        const char* const akStates[] = {"Nor", "Click", "Over"};
        kScene.AddStates("Cls", akStates, 3, 280, 52, 296, 68);
        kScene.AddStates("Go", akStates, 3, 120, 170, 160, 186);
        kScene.AddRect("Tab00Off", 110, 72, 150, 80);
        kScene.AddRect("Tab00On", 110, 72, 150, 80);
        kScene.AddRect("Tab01Off", 150, 72, 190, 80);
        kScene.AddRect("Tab01On", 150, 72, 190, 80);
        for (const char* pcName : kMissing)
            ASSERT_TRUE(kScene.Remove(pcName));
        ASSERT_TRUE(kScene.Save(windowtest::MenuFolder() + "Game/Sample.nif"));
    }
};

TEST_F(GameWindowTest, CreateBuildsAHiddenRegisteredWindowFromItsScene)
{
    WriteSample();
    SampleGameWin* pkWin = CreateGameWindow<SampleGameWin>(static_cast<PgEventSink*>(nullptr));
    ASSERT_NE(pkWin, nullptr);
    EXPECT_TRUE(Ui().IsAlive(pkWin));
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_EQ(pkWin->m_iCreated, 1);
    EXPECT_STREQ(pkWin->GetName(), "SampleGameWin");
    EXPECT_EQ(pkWin->GetWidth(), 200);
    EXPECT_EQ(pkWin->GetHeight(), 150);
    // Controls sit at their node minus the frame's corner.
    ASSERT_NE(pkWin->m_pkClose, nullptr);
    // 280 - 100 = 180 and 52 - 50 = 2. The title likewise starts at 110 - 100 = 10 and is 290 -
    // 110 = 180 wide.
    EXPECT_EQ(pkWin->m_pkClose->GetX(), 180);
    EXPECT_EQ(pkWin->m_pkClose->GetY(), 2);
    ASSERT_NE(pkWin->m_pkTitle, nullptr);
    EXPECT_EQ(pkWin->m_pkTitle->GetX(), 10);
    EXPECT_EQ(pkWin->m_pkTitle->GetWidth(), 180);
    ASSERT_NE(pkWin->m_pkButton, nullptr);
    EXPECT_EQ(pkWin->m_pkButton->GetCommandId(), 7u);
    ASSERT_NE(pkWin->m_pkTab1On, nullptr);
    EXPECT_FALSE(pkWin->m_pkTab1On->IsVisible());
    // Centred on the 640 x 480 screen (within the toolkit's rounding).
    EXPECT_NEAR(pkWin->GetX() + 100, 320, 1);
    // 100 and 75 are half the window's width and height, so these compare the window's centre with
    // the screen's.
    EXPECT_NEAR(pkWin->GetY() + 75, 240, 1);
}

TEST_F(GameWindowTest, FailedBuildLeavesNothingRegistered)
{
    for (const char* pcMissing : {"WinTitle", "Frame"})
    {
        WriteSample({pcMissing});
        // Counted anew in each round, just before the build, so that only windows left by this
        // failed build can change the number.
        const size_t uiBefore = Ui().GetLiveCount();
        EXPECT_EQ(CreateGameWindow<SampleGameWin>(static_cast<PgEventSink*>(nullptr)), nullptr) << pcMissing;
        EXPECT_EQ(Ui().GetLiveCount(), uiBefore) << pcMissing;
    }
}

TEST_F(GameWindowTest, CloseButtonClosesAndClosingTwiceDoesNothing)
{
    WriteSample();
    SampleGameWin* pkWin = CreateGameWindow<SampleGameWin>(static_cast<PgEventSink*>(nullptr));
    ASSERT_NE(pkWin, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    EXPECT_TRUE(pkWin->IsVisible());
    // A click on the command button posts its command; the close button closes the window.
    const int32_t iX = pkWin->GetX();
    const int32_t iY = pkWin->GetY();
    // The Go node spans 20 to 60 and 120 to 136 inside the window, so (40, 128) is its centre.
    Click(iX + 40, iY + 128);
    Frame(0, 0, false);
    EXPECT_EQ(pkWin->m_kCommands, (std::vector<std::pair<uintptr_t, uintptr_t>>{{7, 0}}));
    // The close button spans 180 to 196 and 2 to 18 inside the window, so this point falls on it
    // and outside the title, which ends at 190 but starts at y 5 and lies under the button here.
    Click(iX + 185, iY + 8);
    Frame(0, 0, false);
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_FALSE(pkWin->IsVisible());
    EXPECT_TRUE(Ui().IsAlive(pkWin));  // closing keeps the window
    // A window that is not open gives false, and the refused call must not release it either.
    EXPECT_FALSE(Ui().CloseWindow(pkWin));
    EXPECT_TRUE(Ui().IsAlive(pkWin));
}

TEST(GameWindowRingTest, FirstPushFillsTheRingAndTheSecondGrowsIt)
{
    UiEventRing kRing;
    // -1 marks the empty ring. It is needed because the write index is 0 both for an empty ring
    // and for a full one that has wrapped.
    EXPECT_EQ(kRing.GetReadIndex(), -1);
    kRing.Push(nullptr, 1, 0, 0);
    EXPECT_EQ(kRing.GetCapacity(), 1u);
    EXPECT_EQ(kRing.GetReadIndex(), 0);
    EXPECT_EQ(kRing.GetWriteIndex(), 0u);  // wrapped: the ring is full
    kRing.Push(nullptr, 2, 0, 0);
    // The full ring doubles from 1 to 2 before storing. The record goes to slot 1 and the write
    // index wraps to 0 again, so the ring is full once more.
    EXPECT_EQ(kRing.GetCapacity(), 2u);
    EXPECT_EQ(kRing.GetWriteIndex(), 0u);
    ASSERT_EQ(kRing.GetQueuedCount(), 2u);
    // Queued records are counted from the oldest, so index 1 is the second push.
    EXPECT_EQ(kRing.GetQueued(1)->m_iType, 2);
}

TEST(GameWindowRingTest, GrowthAfterAPartialDrainKeepsTheOrder)
{
    UiEventRing kRing;
    for (int32_t i = 0; i < 4; ++i)
        kRing.Push(nullptr, i, 0, 0);
    // Four pushes take the capacity through 1, 2 and 4 and leave the ring exactly full.
    ASSERT_EQ(kRing.GetCapacity(), 4u);
    UiEventRecord kRecord;
    ASSERT_TRUE(kRing.Pop(kRecord));
    ASSERT_TRUE(kRing.Pop(kRecord));
    // Types 0 and 1 have been popped, so 4 and 5 go into the freed slots 0 and 1, ahead of 2 and 3
    // in memory but behind them in order.
    kRing.Push(nullptr, 4, 0, 0);
    kRing.Push(nullptr, 5, 0, 0);  // fills the ring with the read index in the middle
    EXPECT_EQ(kRing.GetReadIndex(), 2);
    kRing.Push(nullptr, 6, 0, 0);  // grows
    EXPECT_EQ(kRing.GetCapacity(), 8u);
    // Growing lays the records out from the oldest: 2, 3, 4, 5 move to slots 0 to 3 and 6 follows.
    // Copying the slots as they stood would have put 4 and 5 first.
    EXPECT_EQ(kRing.GetReadIndex(), 0);
    std::vector<int32_t> kOrder;
    while (kRing.Pop(kRecord))
        kOrder.push_back(kRecord.m_iType);
    EXPECT_EQ(kOrder, (std::vector<int32_t>{2, 3, 4, 5, 6}));
    // Drained: empty, and the next push starts at slot 0 again.
    EXPECT_EQ(kRing.GetReadIndex(), -1);
    EXPECT_EQ(kRing.GetWriteIndex(), 0u);
    kRing.Push(nullptr, 7, 0, 0);
    EXPECT_EQ(kRing.GetReadIndex(), 0);
    // With capacity 8 there is room after slot 0, so the write index moves on to 1 instead of
    // wrapping as it did at capacity 1.
    EXPECT_EQ(kRing.GetWriteIndex(), 1u);
}

// A queued record can outlive its window. The drain has to drop such a record and still deliver
// the ones behind it, which is why the destroyed window's record is posted first.
TEST_F(GameWindowTest, RecordOfAReleasedWindowIsSkippedByTheDrain)
{
    RecordingWin* pkGone = CreateRecordingWin(0, 0, 10, 10);
    RecordingWin* pkKept = CreateRecordingWin(0, 0, 10, 10);
    ASSERT_TRUE(PostUiNotify(pkGone, 1, 0));
    ASSERT_TRUE(PostUiNotify(pkKept, 2, 0));
    Ui().DestroyWindow(pkGone);
    EXPECT_FALSE(PostUiNotify(pkGone, 3, 0));  // no longer alive: nothing queued
    Ui().ProcessEvents();
    EXPECT_EQ(pkKept->m_kLog, (std::vector<std::string>{"notify 2,0"}));
    // The skipped record has left the ring too and is not kept for a later drain.
    EXPECT_EQ(Ui().GetRing().GetQueuedCount(), 0u);
}

TEST_F(GameWindowTest, ButtonStatesFallBackAndClicksNeedAWindowParent)
{
    // Two image states: hover (2) and disabled (3) show state 0; the same state again is ignored.
    class HookedBut : public PgWinBut
    {
    public:
        // Logs each announced look, so a repeated SetButtonState that is ignored shows up as a
        // single entry.
        void OnButtonState(uint32_t uiLook) override { m_kLooks.push_back(uiLook); }
        std::vector<uint32_t> m_kLooks;
    };
    const WinStateRect akRects[] = {{0, 8, 0, 8}, {8, 8, 0, 8}};
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromRects(windowtest::TextureOf(4), false, akRects, 2);
    ASSERT_NE(spImage, nullptr);
    RecordingWin* pkParent = CreateRecordingWin(0, 0, 50, 50);
    HookedBut* pkButton = CreateWindowOf<HookedBut>(
        [&](HookedBut& k) { return k.CreateFromImage(0, 0, spImage.get(), pkParent, 9, nullptr, 0); });
    ASSERT_NE(pkButton, nullptr);
    pkButton->SetButtonState(PgWinBut::LOOK_HOVER);
    // The image holds states 0 and 1 only, so look 2 has no picture of its own. The look itself is
    // still reported to the hook as hover.
    EXPECT_EQ(pkButton->GetState(), 0);
    pkButton->SetButtonState(PgWinBut::LOOK_HOVER);
    EXPECT_EQ(pkButton->m_kLooks, (std::vector<uint32_t>{PgWinBut::LOOK_HOVER}));
    pkButton->SetButtonState(PgWinBut::LOOK_DISABLED);
    EXPECT_EQ(pkButton->GetState(), 0);

    pkButton->OnClick();
    Ui().ProcessEvents();
    EXPECT_EQ(pkParent->m_kLog, (std::vector<std::string>{"notify 9,0"}));
    // Under a plain scene node instead of a window, a click posts nothing.
    NiRefPtr<NiNode> spNode(new NiNode());
    // The returned reference keeps the button alive while it has no parent, between leaving the
    // window and joining the node.
    NiRefPtr<PgWin> spDetached = pkParent->RemoveChildWin(pkButton);
    spNode->AttachChild(pkButton);
    const uint32_t uiQueued = Ui().GetRing().GetQueuedCount();
    pkButton->OnClick();
    EXPECT_EQ(Ui().GetRing().GetQueuedCount(), uiQueued);
    spNode->DetachChild(pkButton);
}

TEST_F(GameWindowTest, GaugeSetterRefreshesOnlyOnChange)
{
    NiRefPtr<WinStateImage> spImage = CreateWinStateImageFromTexture(windowtest::TextureOf(4), false, 0, 0, 100, 8);
    GaugeBar* pkGauge = CreateGaugeBar(0, 0, spImage.get(), nullptr, GaugeBar::FILL_KEEP_LEFT);
    ASSERT_NE(pkGauge, nullptr);
    // The fill is value over maximum times the image width: 50 / 200 * 100 = 25. With 100 / 200
    // below it becomes 50.
    pkGauge->SetValues(200.0f, 50.0f);
    EXPECT_EQ(pkGauge->GetWidth(), 25);
    // Unchanged values: nothing is refilled, even after the image was changed behind its back.
    pkGauge->SetVisibleWidth(100);
    pkGauge->SetValues(200.0f, 50.0f);
    EXPECT_EQ(pkGauge->GetWidth(), 100);
    pkGauge->SetValues(200.0f, 100.0f);
    EXPECT_EQ(pkGauge->GetWidth(), 50);
}

TEST_F(GameWindowTest, DragRecordBecomesTheCurrentDragAndNamesItsIcon)
{
    RecordingWin* pkOwner = CreateRecordingWin(0, 0, 10, 10);
    DragSlotIcon kIcon;
    kIcon.m_iKind = DRAG_SLOT_ACTION;
    kIcon.m_auiValues[2] = 4;
    kIcon.m_ucId = 12;
    DragSlotRecord kRecord;
    kRecord.Start(&kIcon, pkOwner);
    EXPECT_EQ(Ui().GetDrag(), &kRecord);
    // IconOf returns the very icon passed to Start, not a copy, so kIcon has to live as long as
    // the drag.
    EXPECT_EQ(DragSlotRecord::IconOf(Ui().GetDrag()), &kIcon);
    EXPECT_EQ(kRecord.GetOwnerWin(), pkOwner);
    // A drag that is not a slot record has no icon.
    UiDrag kOther{DRAG_SLOT_ACTION, 0, pkOwner};
    // kOther has the same kind and owner as the record, so neither of these is enough to be taken
    // for a slot record.
    EXPECT_EQ(DragSlotRecord::IconOf(&kOther), nullptr);
    // The current drag points at a local of this test, so it is cleared before that local goes out
    // of scope.
    Ui().SetDrag(nullptr);
}

TEST(GameWindowKeyBindingTest, RemoveCommandTakesTheFirstBindingOfTheCommand)
{
    NiRefPtr<KeyBindingList> spList(new KeyBindingList());
    spList->SetBinding(5, 30, 0, 0, 0);
    spList->SetMouseBinding(6, 1, 0, 0, 0);
    spList->SetBinding(7, 31, 0, 0, 0);
    // Command 6 is bound to a mouse button and sits between two keys: removal covers mouse
    // bindings and keeps the order of the rest.
    spList->RemoveCommand(6);
    ASSERT_EQ(spList->GetBindings().size(), 2u);
    EXPECT_EQ(spList->GetBindings()[0].iCommand, 5);
    EXPECT_EQ(spList->GetBindings()[1].iCommand, 7);
    // A command without a binding leaves the list as it is.
    spList->RemoveCommand(99);
    EXPECT_EQ(spList->GetBindings().size(), 2u);
}
}  // namespace gamewintest
