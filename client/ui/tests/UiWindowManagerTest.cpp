/*
 * Drives the UI window manager and its event ring through simulated frames, direct calls and small
 * recording windows, then compares logs, lists and counters with exact expectations. Most cases
 * run in a fixture whose Frame helper feeds pointer position and buttons to the manager; windows
 * log what they receive, so a test can prove both arrival and silence. Posted events sit in the
 * ring until ProcessEvents dispatches them, so a test must pump the ring before it reads the log.
 * A window that is destroyed but still inspected is held by a reference pointer first. The
 * start-up case stands outside the fixture and builds and tears down its own manager.
 */
#include "client/ui/tests/UiCompositeSupport.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/text/UiScreenElements.h"

#include "client/app/application/NetworkAndUi.h"
#include "client/app/framework/PgFrameWorkManager.h"

#include "engine/core/scene/culling/NiAlphaAccumulator.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/screen/NiScreenElements.h"

namespace
{
// The sound player is installed as a plain function without context, so the counts live in
// globals. They survive from one test to the next, which is why a test zeroes the counter it reads
// before installing CountSounds.
int g_iOpenSounds = 0;
int g_iCloseSounds = 0;
void CountSounds(UiSound eSound)
{
    if (eSound == UiSound::WindowOpen)
        ++g_iOpenSounds;
    else if (eSound == UiSound::WindowClose)
        ++g_iCloseSounds;
}
}

TEST(UiEventRingTest, KeepsOrderAcrossWrapAndGrowth)
{
    // The rounds push 3, 4, 5, 6 and 7 records and pop two each time, so the queue peaks at 3, 5,
    // 8, 12 and 17. In total 25 go in and 10 come out, leaving 15 for the final drain. The running
    // number stored as the type exposes a lost, doubled or reordered record.
    UiEventRing kRing;
    EXPECT_EQ(kRing.GetQueued(0), nullptr);
    int32_t iNext = 0;
    int32_t iExpect = 0;
    UiEventRecord kRecord;
    // Interleave pushes and pops so the write index wraps before the ring grows.
    for (int iRound = 0; iRound < 5; ++iRound)
    {
        for (int i = 0; i < 3 + iRound; ++i)
            kRing.Push(nullptr, iNext++, 0, 0);
        // Fatal on null, because the next line dereferences the same pointer.
        ASSERT_NE(kRing.GetQueued(0), nullptr);
        EXPECT_EQ(kRing.GetQueued(0)->m_iType, iExpect);
        // GetQueued counts from the oldest record, so the index equal to the count is one past the
        // newest and must answer null.
        EXPECT_EQ(kRing.GetQueued(kRing.GetQueuedCount()), nullptr);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(kRing.Pop(kRecord));
            EXPECT_EQ(kRecord.m_iType, iExpect++);
        }
    }
    EXPECT_EQ(kRing.GetQueuedCount(), static_cast<uint32_t>(iNext - iExpect));
    for (uint32_t i = 0; i < kRing.GetQueuedCount(); ++i)
        EXPECT_EQ(kRing.GetQueued(i)->m_iType, iExpect + static_cast<int32_t>(i));
    // Pop returns false on an empty ring, which ends the loop; iExpect has then climbed from 10 to
    // 25 and equals iNext.
    while (kRing.Pop(kRecord))
        EXPECT_EQ(kRecord.m_iType, iExpect++);
    EXPECT_EQ(iExpect, iNext);
    EXPECT_EQ(kRing.GetQueuedCount(), 0u);
    EXPECT_GE(kRing.GetCapacity(), 8u);
}

TEST(UiEventRingTest, ArgumentsArePointerSized)
{
    UiEventRing kRing;
    // All bits set: an argument narrowed to 32 bits anywhere on the way would come back different
    // on a 64-bit build. The second argument is one less, so swapped arguments fail too.
    const uintptr_t uiA = static_cast<uintptr_t>(~uintptr_t{0});
    kRing.Push(nullptr, 5, uiA, uiA - 1);
    UiEventRecord kRecord;
    ASSERT_TRUE(kRing.Pop(kRecord));
    EXPECT_EQ(kRecord.m_uiA, uiA);
    EXPECT_EQ(kRecord.m_uiB, uiA - 1);
}

class PostingWin : public RecordingWin
{
public:
    // Logs first and then posts to itself, so each dispatch queues the next one until the value
    // reaches 3: 1 posts 2, 2 posts 3, and 3 posts nothing. The limit is what lets the chain end.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override
    {
        RecordingWin::OnEvent5(uiA, uiB);
        if (uiA < 3)
            PostUiNotify(this, uiA + 1, 0);
    }
};

TEST_F(UiTest, ProcessEventsDispatchesOnlyWhatWasQueuedBefore)
{
    PgWin* pkWin = CreateWindowOf<PostingWin>([](PostingWin& k) { return k.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    auto* pkRec = static_cast<RecordingWin*>(pkWin);
    ASSERT_TRUE(PostUiNotify(pkWin, 1, 7));
    ASSERT_TRUE(PostUiEvent(pkWin, 40, 9, 0));
    Ui().ProcessEvents();
    EXPECT_EQ(pkRec->m_kLog, (std::vector<std::string>{"notify 1,7", "other 40,9"}));
    // The event posted during dispatch waits for the next call.
    EXPECT_EQ(Ui().GetRing().GetQueuedCount(), 1u);
    // The second call delivers 2 and queues 3, the third delivers 3. With the two entries from the
    // first call, the log holds four.
    Ui().ProcessEvents();
    Ui().ProcessEvents();
    EXPECT_EQ(pkRec->m_kLog.back(), "notify 3,0");
    EXPECT_EQ(pkRec->m_kLog.size(), 4u);
}

TEST_F(UiTest, DiscardedEventsAreNeverDispatched)
{
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 10, 10);
    ASSERT_TRUE(PostUiNotify(pkWin, 1, 2));
    ASSERT_TRUE(PostUiNotify(pkWin, 3, 4));
    // Discarding empties the ring without dispatching, so the later ProcessEvents finds nothing to
    // deliver and the log stays empty.
    Ui().DiscardEvents();
    EXPECT_EQ(Ui().GetRing().GetQueuedCount(), 0u);
    Ui().ProcessEvents();
    EXPECT_TRUE(pkWin->m_kLog.empty());
    // The ring takes events again afterwards.
    ASSERT_TRUE(PostUiNotify(pkWin, 5, 6));
    Ui().ProcessEvents();
    EXPECT_EQ(pkWin->m_kLog, (std::vector<std::string>{"notify 5,6"}));
}

TEST_F(UiTest, DeadTargetsGetNoEvents)
{
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 10, 10);
    // Keeps the object in memory after DestroyWindow, since the test still reads its counters and
    // logs. Being held does not make it alive to the manager.
    NiRefPtr<PgWin> spHold(pkWin);
    // Both events are accepted while the window lives, so their loss has to happen at dispatch.
    // After the destruction, posting and sending are refused up front and return false.
    ASSERT_TRUE(PostUiNotify(pkWin, 1, 0));
    ASSERT_TRUE(PostUiEvent(pkWin, 3, 0, 0));
    Ui().DestroyWindow(pkWin);
    EXPECT_EQ(pkWin->m_iDestroyed, 1);
    EXPECT_FALSE(Ui().IsAlive(pkWin));
    EXPECT_FALSE(PostUiNotify(pkWin, 2, 0));
    EXPECT_FALSE(SendUiEventNow(pkWin, 5, 0, 0));
    Ui().ProcessEvents();
    EXPECT_TRUE(pkWin->m_kLog.empty());
    // m_kTypes records a type as soon as DispatchEvent is entered, even for types that write no
    // log line. Empty here means that dispatch was not reached at all.
    EXPECT_TRUE(pkWin->m_kTypes.empty());
}

TEST_F(UiTest, DispatchRoutesTypesAndCloseAndDestroyReachOnlyTheLastStep)
{
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 10, 10);
    // Calling DispatchEvent directly with 1 and 2 records the types but neither closes nor
    // destroys: the window can still be opened below. The same types take effect when they come
    // through the ring.
    pkWin->DispatchEvent(1, 0, 0);
    pkWin->DispatchEvent(2, 0, 0);
    // For type 7 the second argument carries the sending window as an integer, and it comes back
    // as the child sender checked below.
    pkWin->DispatchEvent(7, 4, reinterpret_cast<uintptr_t>(pkWin));
    pkWin->DispatchEvent(99, 5, 0);
    EXPECT_EQ(pkWin->m_kTypes, (std::vector<int32_t>{1, 2, 7, 99}));
    EXPECT_EQ(pkWin->m_kLog, (std::vector<std::string>{"child 4", "other 99,5"}));
    EXPECT_EQ(pkWin->m_kChildSenders.back(), pkWin);

    // Type 1 and 2 through the ring close and destroy.
    ASSERT_TRUE(Ui().OpenWindow(pkWin));
    PostUiEvent(pkWin, UI_EVENT_CLOSE, 0, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkWin));
    EXPECT_TRUE(Ui().IsAlive(pkWin));
    NiRefPtr<PgWin> spHold(pkWin);
    PostUiEvent(pkWin, UI_EVENT_DESTROY, 0, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsAlive(pkWin));
}

TEST_F(UiTest, OpenOrderPutsBackgroundWindowsBehind)
{
    g_iOpenSounds = 0;
    SetUiSoundPlayer(&CountSounds);
    RecordingWin* pkA = CreateRecordingWin(0, 0, 10, 10);
    RecordingWin* pkBack = CreateRecordingWin(0, 0, 10, 10);
    RecordingWin* pkB = CreateRecordingWin(0, 0, 10, 10);
    ASSERT_TRUE(Ui().OpenWindow(pkA));
    // Opening an already open window succeeds but plays no sound and adds no second list entry, so
    // four calls give three sounds.
    ASSERT_TRUE(Ui().OpenWindow(pkA));
    ASSERT_TRUE(Ui().OpenWindowBackground(pkBack));
    ASSERT_TRUE(Ui().OpenWindow(pkB));
    SetUiSoundPlayer(nullptr);
    EXPECT_EQ(g_iOpenSounds, 3);
    EXPECT_EQ(Ui().GetOpenList(), (std::list<PgWin*>{pkBack, pkA, pkB}));
    NiNode* pkRoot = Ui().GetRoot();
    std::vector<NiAVObject*> kSlots;
    // The root's child array can contain empty slots, so they are skipped before the order is
    // compared with the open list.
    for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
        if (pkRoot->GetAt(i) != nullptr)
            kSlots.push_back(pkRoot->GetAt(i));
    EXPECT_EQ(kSlots, (std::vector<NiAVObject*>{pkBack, pkA, pkB}));

    // Background windows never come to front; the front window refuses; others move to the end.
    EXPECT_TRUE(Ui().BringToFront(pkBack));
    EXPECT_FALSE(Ui().BringToFront(pkB));
    EXPECT_TRUE(Ui().BringToFront(pkA));
    EXPECT_EQ(Ui().GetFrontWindow(), pkA);
    EXPECT_EQ(pkA->m_iBroughtToFront, 1);
    EXPECT_EQ(Ui().GetOpenList(), (std::list<PgWin*>{pkBack, pkB, pkA}));

    // A child control of the front window re-attaches its window, still last.
    RecordingWin* pkChild = CreateRecordingWin(1, 1, 2, 2, pkA);
    // Asking through a child succeeds even though its window is already in front, while the same
    // request for the front window itself returned false above. The notification count therefore
    // rises to 2.
    EXPECT_TRUE(Ui().BringToFront(pkChild));
    EXPECT_EQ(pkA->m_iBroughtToFront, 2);
    EXPECT_EQ(Ui().GetFrontWindow(), pkA);
}

TEST_F(UiTest, ClosingPlaysEveryWindowsCloseSoundAndForgetsTheModal)
{
    g_iCloseSounds = 0;
    SetUiSoundPlayer(&CountSounds);
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 100, 100);
    // Three windows close together here: the parent, this child and the muted one. Two of them
    // play, hence the expected count of 2.
    CreateRecordingWin(1, 1, 2, 2, pkWin);
    RecordingWin* pkQuiet = CreateRecordingWin(5, 5, 2, 2, pkWin);
    pkQuiet->SetPlaySounds(false);
    RecordingWin* pkOther = CreateRecordingWin(0, 0, 100, 100);
    ASSERT_TRUE(Ui().OpenModal(pkOther));
    ASSERT_TRUE(Ui().OpenModal(pkWin));
    // Opening the same modal again stacks a second entry, giving a depth of 3. Closing the window
    // must remove both entries and uncover pkOther, leaving 1.
    ASSERT_TRUE(Ui().OpenModal(pkWin));
    EXPECT_EQ(Ui().GetModalDepth(), 3u);
    EXPECT_TRUE(Ui().CloseWindow(pkWin));
    SetUiSoundPlayer(nullptr);
    EXPECT_EQ(g_iCloseSounds, 2);
    EXPECT_FALSE(pkWin->IsVisible());
    // Every stack entry of the closed window goes: the interface cannot stay locked by it.
    EXPECT_EQ(Ui().GetModalDepth(), 1u);
    EXPECT_EQ(Ui().GetCurrentModal(), pkOther);
    // A second close finds the window no longer open and reports false.
    EXPECT_FALSE(Ui().CloseWindow(pkWin));
    EXPECT_TRUE(Ui().CloseWindow(pkOther));
    EXPECT_EQ(Ui().GetCurrentModal(), nullptr);
}

TEST_F(UiTest, ClosingOrDestroyingForgetsCaptureDragHoverAndFocus)
{
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkChild = CreateRecordingWin(10, 10, 20, 20, pkWin);
    RecordingWin* pkOther = CreateRecordingWin(200, 0, 100, 100);
    Ui().OpenWindow(pkWin);
    Ui().OpenWindow(pkOther);
    UiDrag kDrag{1, 2, pkChild};
    Ui().SetCapture(pkChild);
    Ui().SetDrag(&kDrag);
    Ui().SetFocus(pkChild);
    // The point lies inside the child, which covers 10..29, yet the hovered window is recorded as
    // the top-level one.
    Frame(15, 15, false);
    EXPECT_EQ(Ui().GetLastHovered(), pkWin);
    // A frame with the buttons up ends a capture, so it is set again; otherwise the close below
    // would have nothing to forget.
    Ui().SetCapture(pkChild);
    Ui().CloseWindow(pkWin);
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    EXPECT_EQ(Ui().GetDrag(), nullptr);
    EXPECT_EQ(Ui().GetFocus(), nullptr);
    EXPECT_EQ(Ui().GetLastHovered(), nullptr);
    // The other window takes input again.
    Frame(250, 50, true);
    EXPECT_EQ(Ui().GetFrontWindow(), pkOther);

    // Destroying a window that is not open forgets what names it as well.
    Ui().SetCapture(pkChild);
    Ui().SetFocus(pkWin);
    Ui().DestroyWindow(pkWin);
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    EXPECT_EQ(Ui().GetFocus(), nullptr);
    EXPECT_FALSE(Ui().IsAlive(pkChild));
}

TEST_F(UiTest, FrontMostWindowTakesThePressAndOnlyTheInnermostChildGetsTheHold)
{
    RecordingWin* pkBack = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkFront = CreateRecordingWin(50, 50, 100, 100);
    RecordingWin* pkInner = CreateRecordingWin(10, 10, 30, 30, pkFront);
    RecordingWin* pkInnermost = CreateRecordingWin(5, 5, 10, 10, pkInner);
    Ui().OpenWindow(pkBack);
    Ui().OpenWindow(pkFront);

    // (70, 70) lies in both top-level windows and in pkInnermost (screen 65..74).
    Frame(70, 70, true);
    Frame(70, 70, true);
    EXPECT_EQ(pkInner->m_kLog, (std::vector<std::string>{"child 0", "child 1", "child 0"}));
    EXPECT_EQ(pkInner->m_kChildSenders.front(), pkInnermost);
    EXPECT_TRUE(pkFront->m_kLog.empty());
    EXPECT_TRUE(pkBack->m_kLog.empty());
    EXPECT_EQ(Ui().GetFrontWindow(), pkFront);
    EXPECT_TRUE(Ui().IsPointerOverUi());

    // A press where only the back window lies brings it to front.
    Frame(20, 20, false);
    Frame(20, 20, true);
    EXPECT_EQ(Ui().GetFrontWindow(), pkBack);
    Frame(400, 400, false);
    EXPECT_FALSE(Ui().IsPointerOverUi());
}

TEST_F(UiTest, ModalWindowAloneTakesInput)
{
    RecordingWin* pkWin = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkButton = CreateRecordingWin(0, 0, 10, 10, pkWin);
    RecordingWin* pkModal = CreateRecordingWin(200, 200, 50, 50);
    RecordingWin* pkModalChild = CreateRecordingWin(0, 0, 10, 10, pkModal);
    Ui().OpenWindow(pkWin);
    Ui().OpenModal(pkModal);
    // This point lies on pkWin's child, which would normally report a press to pkWin; the open
    // modal keeps it silent.
    Frame(5, 5, true);
    EXPECT_TRUE(pkWin->m_kLog.empty());
    // Moves onto the modal's child with the button up, so the following frame is a fresh press
    // that the child reports to pkModal.
    Frame(205, 205, false);
    Frame(205, 205, true);
    EXPECT_FALSE(pkModal->m_kLog.empty());
    (void)pkButton;
    (void)pkModalChild;
}

// Either Control key counts as Ctrl held (the keyboard's compact codes 29 and 107).
TEST_F(UiTest, EitherControlKeyIsCtrlHeld)
{
    NiRefPtr<TestKeyboard> spKeyboard(new TestKeyboard());
    Ui().SetKeyboard(spKeyboard.get());
    // Each key is released before the next is tried, so either code has to suffice alone.
    // UpdateInput runs after each change, before the Ctrl state is read.
    for (uint32_t uiKey : {29u, 107u})
    {
        spKeyboard->KeyDown(uiKey);
        Ui().UpdateInput(true);
        EXPECT_TRUE(Ui().IsCtrlHeld()) << "key " << uiKey;
        spKeyboard->KeyUp(uiKey);
        Ui().UpdateInput(true);
        EXPECT_FALSE(Ui().IsCtrlHeld()) << "key " << uiKey;
    }
    // Detached while spKeyboard still holds the object, so the manager does not go on using a
    // keyboard that belongs to this test.
    Ui().SetKeyboard(nullptr);
}

TEST_F(UiTest, HeldCaptureKeepsOtherWindowsFromInputUntilTheButtonsAreUp)
{
    RecordingWin* pkA = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkChild = CreateRecordingWin(0, 0, 10, 10, pkA);
    RecordingWin* pkB = CreateRecordingWin(200, 0, 100, 100);
    RecordingWin* pkBChild = CreateRecordingWin(0, 0, 10, 10, pkB);
    Ui().OpenWindow(pkA);
    Ui().OpenWindow(pkB);
    Frame(205, 5, true);
    // The press has already reached pkB as codes 0 and 1. Giving the capture to another top-level
    // window now must stop the hold code of the next frame, which has the button still down.
    Ui().SetCapture(pkA);
    Frame(205, 5, true);
    // While A holds the capture, B's child cannot take input: no hold code reaches B.
    EXPECT_EQ(pkB->m_kLog, (std::vector<std::string>{"child 0", "child 1"}));
    EXPECT_FALSE(pkBChild->CanTakeInput());
    // The first frame with the buttons up drops the capture, and pkBChild may take input again
    // without an explicit release call.
    Frame(205, 5, false);
    EXPECT_EQ(Ui().GetCapture(), nullptr);
    EXPECT_TRUE(pkBChild->CanTakeInput());
    (void)pkChild;
}

TEST_F(UiTest, PopupsAreClampedAndCloseOnAReleaseOutside)
{
    RecordingWin* pkOwner = CreateRecordingWin(0, 0, 100, 100);
    RecordingWin* pkFirst = CreateRecordingWin(600, -5, 100, 50);
    RecordingWin* pkSecond = CreateRecordingWin(10, 470, 20, 20);
    Ui().OpenWindow(pkOwner);
    // The popup is moved, not shrunk: x becomes 640 - 100 = 540 and the negative y becomes 0. The
    // right edge is inclusive, 540 + 100 - 1 = 639. For the second popup, y 470 with height 20
    // becomes 480 - 20 = 460.
    Ui().OpenPopup(pkOwner, pkFirst);
    EXPECT_EQ(pkFirst->GetX(), 540);
    EXPECT_EQ(pkFirst->GetY(), 0);
    EXPECT_EQ(pkFirst->GetRight(), 639);
    Ui().OpenPopup(pkOwner, pkSecond);
    EXPECT_EQ(pkSecond->GetY(), 460);
    EXPECT_EQ(Ui().GetPopupList(), (std::list<PgWin*>{pkFirst, pkSecond}));
    // Opening from a popup closes it and every later one; opening from no window closes all.
    RecordingWin* pkThird = CreateRecordingWin(0, 0, 10, 10);
    Ui().OpenPopup(pkSecond, pkThird);
    EXPECT_EQ(Ui().GetPopupList(), (std::list<PgWin*>{pkFirst, pkThird}));
    EXPECT_FALSE(Ui().IsOpen(pkSecond));
    Ui().OpenPopup(nullptr, pkSecond);
    EXPECT_EQ(Ui().GetPopupList(), (std::list<PgWin*>{pkSecond}));
    // pkThird is now the sole popup and covers 0..9 on both axes, so the click at (5, 5) falls
    // inside it and the one at (300, 300) outside.
    Ui().OpenPopup(nullptr, pkThird);
    // A release inside a popup keeps it; one outside closes every popup.
    Click(5, 5);
    EXPECT_TRUE(Ui().IsOpen(pkThird));
    Click(300, 300);
    EXPECT_TRUE(Ui().GetPopupList().empty());
    EXPECT_FALSE(Ui().IsOpen(pkThird));
}

TEST_F(UiTest, ButtonCountsStayWhenThePointerIsOffScreenOrInputIsNotAllowed)
{
    Frame(-1, 10, true);
    EXPECT_EQ(Ui().Pressed(UI_BUTTON_LEFT).GetCount(), 0);
    Frame(10, 10, false);
    // The press is set up by hand instead of through Frame, because the same mouse state must go
    // through UpdateInput twice. The refused call must not use the press up: the allowed call
    // afterwards still counts it once.
    m_spMouse->SaveState();
    m_spMouse->PressButton(0);
    Ui().UpdateInput(false);
    EXPECT_EQ(Ui().Pressed(UI_BUTTON_LEFT).GetCount(), 0);
    Ui().UpdateInput(true);
    EXPECT_EQ(Ui().Pressed(UI_BUTTON_LEFT).GetCount(), 1);
    EXPECT_EQ(Ui().Down(UI_BUTTON_LEFT).GetCount(), 1);
}

// Serves as both ends of a drop: CanDrop decides for the target, and OnDropTaken counts on the
// source that the drop was accepted.
class DropTarget : public RecordingWin
{
public:
    bool CanDrop(UiDrag*, int32_t, int32_t) override { return m_bTake; }
    void OnDropTaken(UiDrag*) override { ++m_iTaken; }
    bool m_bTake = true;
    int m_iTaken = 0;
};

TEST_F(UiTest, DropsGoToTheFrontWindowAndEndTheDragUnlessKept)
{
    auto* pkSource = CreateWindowOf<DropTarget>([](DropTarget& k) { return k.Create(0, 0, 50, 50, nullptr, nullptr, 0); });
    auto* pkTarget = CreateWindowOf<DropTarget>([](DropTarget& k) { return k.Create(100, 0, 50, 50, nullptr, nullptr, 0); });
    auto* pkPlain = CreateRecordingWin(200, 0, 50, 50);
    pkTarget->SetAcceptsDrops(true);
    pkTarget->m_bTake = true;
    UiDrag kDrag{1, 0, pkSource};

    // A visible, enabled window without the accepts-drops byte absorbs a drop.
    EXPECT_TRUE(pkPlain->OnDrop(&kDrag, 210, 10));
    EXPECT_FALSE(pkPlain->OnDrop(&kDrag, 10, 10));
    pkPlain->SetEnabled(false);
    EXPECT_FALSE(pkPlain->OnDrop(&kDrag, 210, 10));
    // The accepting window hands the take back to the source.
    EXPECT_TRUE(pkTarget->OnDrop(&kDrag, 110, 10));
    EXPECT_EQ(pkSource->m_iTaken, 1);
    pkTarget->m_bTake = false;
    // A target that declines still answers true, so the drop counts as handled, but the source is
    // not told and its count stays at 1.
    EXPECT_TRUE(pkTarget->OnDrop(&kDrag, 110, 10));
    EXPECT_EQ(pkSource->m_iTaken, 1);
}

TEST(UiStartUpTest, ApplicationStartUpAndShutDownRunTheManager)
{
    NiRefPtr<TestRenderer> spRenderer(new TestRenderer());
    // The hooks go in before start-up, because the test makes no direct call to start the manager
    // and expects its camera as soon as InitNetworkAndUi returns.
    InstallWindowManagerHooks();
    ASSERT_TRUE(InitNetworkAndUi());
    ASSERT_NE(UiWindowManager::Get().GetCamera(), nullptr);
    EXPECT_EQ(UiScreenElements::GetClipCamera(), UiWindowManager::Get().GetCamera());
    EXPECT_EQ(UiWindowManager::Get().GetScreenWidth(), 640u);
    EXPECT_EQ(UiWindowManager::Get().GetRoot()->GetTranslate().z, 11.0f);
    PgWin* pkWin = CreatePgWin(0, 0, 10, 10, nullptr, nullptr, 0);
    ASSERT_TRUE(UiWindowManager::Get().OpenWindow(pkWin));
    ShutdownNetworkAndUi();
    EXPECT_EQ(UiWindowManager::Get().GetCamera(), nullptr);
    EXPECT_EQ(UiScreenElements::GetClipCamera(), nullptr);
    // Shutdown has destroyed the window, so pkWin is passed as an address to look up and must not
    // be dereferenced.
    EXPECT_FALSE(UiWindowManager::Get().IsAlive(pkWin));
    // The hooks, the framework and the manager instance are process-wide; they are reset here so
    // that the next test does not inherit them.
    SetWindowManagerHooks({}, {});
    PgFrameWorkManager::Instance().Reset();
    UiWindowManager::DestroyInstance();
}

TEST_F(UiTest, OverlayScenesGoWhenTheirControllersEnd)
{
    // A bare node has no controllers to wait for. It still survives the update at its start time
    // of 10.0 and goes at the first later one, 10.5. The reference held here keeps the node
    // readable after its removal.
    NiRefPtr<NiNode> spScene(new NiNode());
    Ui().PlayOverlayScene(10.0f, spScene.get());
    EXPECT_EQ(Ui().GetOverlayNode()->GetChildCount(), 1u);
    EXPECT_EQ(Ui().GetOverlayNode()->GetTranslate().z, 100.0f);
    Ui().Update(10.0f);
    EXPECT_EQ(Ui().GetOverlayNode()->GetChildCount(), 1u);
    Ui().Update(10.5f);
    EXPECT_EQ(Ui().GetOverlayNode()->GetChildCount(), 0u);
    EXPECT_EQ(spScene->GetParent(), nullptr);
}

class CountingWin : public RecordingWin
{
public:
    // Does not call the base Update, so a child's entry must come from the manager's own walk and
    // not from the parent passing the call on.
    void Update(float fTime) override { m_kTimes.push_back(fTime); }
    std::vector<float> m_kTimes;
};

TEST_F(UiTest, UpdateReachesOpenWindowsAndTheirDescendants)
{
    auto* pkTop = CreateWindowOf<CountingWin>([](CountingWin& k) { return k.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    // The child is never opened itself; it is updated because pkTop is open, and exactly once per
    // call.
    auto* pkChild = CreateWindowOf<CountingWin>([&](CountingWin& k) { return k.Create(0, 0, 5, 5, pkTop, nullptr, 0); });
    auto* pkClosed = CreateWindowOf<CountingWin>([](CountingWin& k) { return k.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    Ui().OpenWindow(pkTop);
    Ui().Update(2.0f);
    EXPECT_EQ(pkTop->m_kTimes, (std::vector<float>{2.0f}));
    EXPECT_EQ(pkChild->m_kTimes, (std::vector<float>{2.0f}));
    EXPECT_TRUE(pkClosed->m_kTimes.empty());
}

namespace
{
// A window that records the raw notifications its own sink receives.
class SinkRecordingWin : public PgWin
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        // The data argument is the address of two int32_t, x then y. They are copied into text at
        // once, so the log does not depend on how long that memory lasts.
        const int32_t* piPoint = reinterpret_cast<const int32_t*>(uiData);
        m_kLog.push_back(std::to_string(iKind) + "@" + std::to_string(piPoint[0]) + "," + std::to_string(piPoint[1]) +
                         (pkSender == nullptr ? "" : " sender"));
    }
    std::vector<std::string> m_kLog;
};
}  // namespace

TEST_F(UiTest, PressesAnywhereReachEveryOpenWindowsOwnSink)
{
    auto* pkOpen = CreateWindowOf<SinkRecordingWin>(
        [](SinkRecordingWin& k) { return k.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    auto* pkClosed = CreateWindowOf<SinkRecordingWin>(
        [](SinkRecordingWin& k) { return k.Create(0, 0, 10, 10, nullptr, nullptr, 0); });
    ASSERT_NE(pkOpen, nullptr);
    ASSERT_NE(pkClosed, nullptr);
    ASSERT_TRUE(Ui().OpenWindow(pkOpen));
    // Far outside the window: the notification is about the press, not about the window.
    Frame(300, 200, true);
    Frame(300, 200, false, true);
    Frame(300, 200, false, false);
    EXPECT_EQ(pkOpen->m_kLog, (std::vector<std::string>{"8@300,200", "11@300,200"}));
    EXPECT_TRUE(pkClosed->m_kLog.empty());
}

// Drawing: the windows root is compacted only once more than 9 of its slots are empty; the depth
// buffer is cleared only inside a frame with a target group in use; the renderer's sorter is
// given back; the tooltip shown this frame is hidden afterwards.
TEST_F(UiTest, DrawingCompactsTheRootPastNineHolesClearsDepthInAFrameAndHidesTheTooltip)
{
    NiNode* pkRoot = Ui().GetRoot();
    ASSERT_NE(pkRoot, nullptr);
    std::vector<RecordingWin*> kWins;
    for (int i = 0; i < 12; ++i)
    {
        kWins.push_back(CreateRecordingWin(i, 0, 10, 10));
        ASSERT_TRUE(Ui().OpenWindow(kWins.back()));
    }
    // Closing a window leaves its slot empty rather than shortening the array, so the difference
    // between slots and children is the number of holes: 12 - 3 = 9 after nine closes.
    const auto Holes = [pkRoot] { return pkRoot->GetArrayCount() - pkRoot->GetChildCount(); };
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(Ui().CloseWindow(kWins[static_cast<size_t>(i)]));
    ASSERT_EQ(Holes(), 9u);
    NiRefPtr<NiAccumulator> spSorter = new NiAlphaAccumulator();
    m_spRenderer->SetSorter(spSorter.get());
    // Zeroed right before each Render, so that a non-zero value afterwards can come from that call
    // alone.
    m_spRenderer->m_uiLastClearFlags = 0;
    Ui().Render(m_spRenderer.get());
    EXPECT_EQ(Holes(), 9u) << "nine holes stay";
    EXPECT_EQ(m_spRenderer->m_uiLastClearFlags, 0u) << "no frame open: no clear";
    EXPECT_EQ(m_spRenderer->GetSorter(), spSorter.get());
    ASSERT_TRUE(Ui().CloseWindow(kWins[9]));
    ASSERT_EQ(Holes(), 10u);

    // Inside a frame with the default target group: the depth buffer is cleared.
    RecordingWin* pkTip = kWins[11];
    ASSERT_TRUE(pkTip->IsVisible());
    Ui().SetTooltipShown(pkTip);
    ASSERT_TRUE(m_spRenderer->BeginFrame());
    ASSERT_TRUE(m_spRenderer->BeginUsingDefaultRenderTargetGroup(0));
    m_spRenderer->m_uiLastClearFlags = 0;
    Ui().Render(m_spRenderer.get());
    EXPECT_EQ(m_spRenderer->m_uiLastClearFlags, static_cast<uint32_t>(NiRenderer::CLEAR_ZBUFFER));
    ASSERT_TRUE(m_spRenderer->EndUsingRenderTargetGroup());
    ASSERT_TRUE(m_spRenderer->EndFrame());
    EXPECT_EQ(Holes(), 0u) << "ten holes: compacted";
    EXPECT_EQ(pkRoot->GetChildCount(), 2u);
    EXPECT_EQ(m_spRenderer->GetSorter(), spSorter.get());
    EXPECT_FALSE(pkTip->IsVisible());
    EXPECT_EQ(Ui().GetTooltipShown(), nullptr);
    // The renderer belongs to the fixture, so the test takes its own sorter out again.
    m_spRenderer->SetSorter(nullptr);
}
