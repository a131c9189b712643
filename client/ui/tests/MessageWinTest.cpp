/*
 * Checks how message, count and input boxes turn a button, Escape or Enter into an answer, and who
 * receives it: the listening owner, the global confirmed flag, an owner state's message queue or a
 * target window. Boxes take their size and buttons from named scene nodes, which SetUp adds. Most
 * steps dispatch an event straight to the box and then call ProcessEvents, because posted events
 * and the removal of a box wait for that call; an owner state's messages wait for ProcessMessages
 * in the same way.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiToolkit.h"
#include "client/app/application/AppInterfaceOwner.h"
#include "client/app/application/GameSubsystemHooks.h"

namespace
{
// Records event 26 and 27 answers with the phase they came in (phase 0 also broadcasts down).
class AnswerListener : public PgEventSink
{
public:
    // The data behind uiData differs by event kind, a bare number or an InputBoxAnswer, so the
    // kind picks the cast. Values are copied out at once, since the pointer belongs to the sender.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == MessageWin::kAnswerEvent)
            m_kValues.push_back(*reinterpret_cast<const uint32_t*>(uiData));
        if (iKind == InputBoxWin::kAnswerEvent)
        {
            const auto* pkAnswer = reinterpret_cast<const InputBoxAnswer*>(uiData);
            // Stored as code and text, for example "0:abc".
            m_kTexts.push_back(std::to_string(pkAnswer->m_uiCode) + ":" + pkAnswer->m_pcText);
        }
    }
    std::vector<uint32_t> m_kValues;
    std::vector<std::string> m_kTexts;
};

class BoxOwnerState : public PgFrameWork
{
public:
    void OnFrameWorkMessage(uintptr_t uiA, uintptr_t uiB, uintptr_t uiC) override { m_kGot.push_back({uiA, uiB, uiC}); }
    std::vector<std::array<uintptr_t, 3>> m_kGot;
};

// The printer is a plain function pointer, so its output lands in a global that SetUp has to
// empty.
std::vector<std::string> g_kPrinted;
void PrintBoxLine(PgEventSink*, const char* pcText)
{
    g_kPrinted.push_back(pcText);
}
} // namespace

class MessageWinTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        // The boxes need picture 4; erasing it makes ShowMessageWin return null.
        Scene().m_kUiTextures[4] = Scene().m_spTexture;
        Scene().Add("Panel01", 0, 0, 200, 120);
        Scene().Add("Theme", 4, 4, 190, 110);
        // Node n lies at x = 10 * n in each of its three states, so a button's x tells which node
        // it was built from.
        for (int n = 1; n <= 5; ++n)
        {
            for (const char* pcState : {"BtnNor0", "BtnClick0", "BtnOver0"})
                Scene().Add((pcState + std::to_string(n)).c_str(), 10 * n, 90, 40, 20);
        }
        MessageBoxConfirmed = 0;
        m_spKeyboard = new TestKeyboard();
        Ui().SetKeyboard(m_spKeyboard.get());
        g_kPrinted.clear();
        SetUiSystemMessagePrinter(&PrintBoxLine);
    }
    void TearDown() override
    {
        // The printer and the keyboard are unhooked before the keyboard is released, so the
        // interface is not left with a pointer to it.
        SetUiSystemMessagePrinter(nullptr);
        Ui().SetKeyboard(nullptr);
        m_spKeyboard = nullptr;
        UiCompositeTest::TearDown();
    }
    NiRefPtr<TestKeyboard> m_spKeyboard;
};

TEST_F(MessageWinTest, EachKindBuildsItsButtonsAndAnswersEscape)
{
    struct Case
    {
        uint32_t uiKind;
        int32_t aiButtonX[3]; // node number x 10, or 0 for no button
        uint32_t uiEscapeValue;
        bool bConfirmed;
    };
    const Case kCases[] = {
        {1, {10, 0, 0}, 0, true},    {2, {20, 30, 0}, 1, false}, {3, {10, 0, 0}, 1, false},
        {4, {50, 10, 40}, 1, false}, {5, {20, 30, 0}, 1, false}, {6, {20, 30, 0}, 1, false},
    };
    for (const Case& k : kCases)
    {
        MessageBoxConfirmed = 0;
        MessageWin* pkBox = CreateMessageWin(k.uiKind);
        ASSERT_NE(pkBox, nullptr) << k.uiKind;
        EXPECT_EQ(pkBox->GetWidth(), 200);
        for (uint32_t b = 0; b < 3; ++b)
        {
            PgWinBut* pkButton = pkBox->GetButton(b);
            EXPECT_EQ(pkButton != nullptr, k.aiButtonX[b] != 0) << k.uiKind << " button " << b;
            if (pkButton != nullptr)
            {
                EXPECT_EQ(pkButton->GetX(), k.aiButtonX[b]) << k.uiKind << " button " << b;
                // The command id is the button's position in the box, not its node number: kind 4
                // uses nodes 5, 1 and 4 but answers 0, 1 and 2.
                EXPECT_EQ(pkButton->GetCommandId(), b);
            }
        }
        AnswerListener kListener;
        pkBox->SetOwner(&kListener);
        Ui().OpenModal(pkBox);
        // Key 1 is down for one frame and released before the next box opens, so each box sees its
        // own key press.
        m_spKeyboard->KeyDown(1);
        Frame(0, 0, false);
        m_spKeyboard->KeyUp(1);
        ASSERT_EQ(kListener.m_kValues.size(), 1u) << k.uiKind;
        // The listener's number is not the result itself: kind 4 escapes with its third result yet
        // reports 1, just as result 2 does in the next test.
        EXPECT_EQ(kListener.m_kValues[0], k.uiEscapeValue) << k.uiKind;
        EXPECT_EQ(MessageBoxConfirmed != 0, k.bConfirmed) << k.uiKind;
        EXPECT_FALSE(Ui().IsAlive(pkBox)) << k.uiKind;
    }
    EXPECT_EQ(MessageWin::EscapeResult(4), MessageWin::RESULT_THIRD);
    EXPECT_NE(CreateMessageWin(7), nullptr); // no buttons, still a box
}

TEST_F(MessageWinTest, ResultsGoToTheOwnerStateOrTheTargetWindow)
{
    RecordingWin* pkTarget = CreateRecordingWin(0, 0, 10, 10);
    // Without an owner: the first and second results post their target events; the third never.
    for (uint32_t uiResult : {0u, 1u, 2u})
    {
        // An answered box is destroyed, so each result needs a new one.
        MessageWin* pkBox = CreateMessageWin(4);
        ASSERT_NE(pkBox, nullptr);
        // Type 40 with arguments 1 and 2 belongs to the first result, type 41 with 3 and 4 to the
        // second. The third result has no event.
        pkBox->SetTargetEvents(pkTarget, 40, 1, 2, 41, 3, 4);
        pkBox->DispatchEvent(UI_EVENT_NOTIFY, uiResult, 0);
        // Both dispatches come before ProcessEvents, while the box still exists.
        pkBox->DispatchEvent(UI_EVENT_NOTIFY, uiResult, 0); // answered once only
        Ui().ProcessEvents();
    }
    EXPECT_EQ(pkTarget->m_kTypes, (std::vector<int32_t>{40, 41}));
    // Set by the first result and not cleared by the two that followed, so it is reset by hand.
    EXPECT_EQ(MessageBoxConfirmed, 1);
    MessageBoxConfirmed = 0;

    // With an owner state: its messages, no target events.
    BoxOwnerState kState;
    MessageWin* pkBox = CreateMessageWin(4);
    ASSERT_NE(pkBox, nullptr);
    FrameWorkMessage kThird;
    kThird.auiArgs[0] = 900;
    kThird.auiArgs[1] = 7;
    // A null record means none is given for that button; here the third alone has one.
    pkBox->SetButtonCommands(&kState, nullptr, nullptr, &kThird);
    pkBox->SetTargetEvents(pkTarget, 40, 1, 2, 41, 3, 4);
    AnswerListener kListener;
    pkBox->SetOwner(&kListener);
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, 2, 0);
    Ui().ProcessEvents();
    // Still the two events from the loop: once an owner state is set, the target events given to
    // the box are not posted.
    EXPECT_EQ(pkTarget->m_kTypes.size(), 2u);
    EXPECT_EQ(kListener.m_kValues, std::vector<uint32_t>{1});
    // The state's queue holds the third record's words.
    kState.ProcessMessages();
    ASSERT_EQ(kState.m_kGot.size(), 1u);
    EXPECT_EQ(kState.m_kGot[0], (std::array<uintptr_t, 3>{900, 7, 0}));
    EXPECT_FALSE(Ui().IsAlive(pkBox));
    EXPECT_EQ(MessageBoxConfirmed, 0);

    MessageWin* pkSubmitted = CreateMessageWin(2);
    ASSERT_NE(pkSubmitted, nullptr);
    pkSubmitted->SetOwner(&kListener);
    pkSubmitted->SubmitResult();
    // SubmitResult on a kind 2 box reports 1, the same value as its Escape.
    EXPECT_EQ(kListener.m_kValues.back(), 1u);
}

TEST_F(MessageWinTest, TextIsCentredOnOneLineAndLeftAlignedOnSeveral)
{
    MessageWin* pkBox = CreateMessageWin(1);
    ASSERT_NE(pkBox, nullptr);
    // Lines of 200 - 16 = 184 pixels hold 23 bytes of 8 pixels.
    EXPECT_EQ(pkBox->GetLine(0)->GetWidth(), 184);
    EXPECT_EQ(pkBox->GetLine(1)->GetY(), 13 + 8);
    pkBox->SetText("short");
    EXPECT_STREQ(pkBox->GetLine(0)->GetText(), "short");
    EXPECT_EQ(pkBox->GetLine(0)->GetAlign(), 1u);
    const std::string kLong(23 * 7, 'a');
    pkBox->SetText((std::string(23, 'b') + kLong).c_str());
    EXPECT_EQ(std::string(pkBox->GetLine(0)->GetText()), std::string(23, 'b'));
    EXPECT_EQ(std::string(pkBox->GetLine(5)->GetText()), std::string(23, 'a'));
    // Alignment is set for each line together, unused ones included; 0 is left and 1 is centred.
    for (uint32_t i = 0; i < MessageWin::kLineCount; ++i)
        EXPECT_EQ(pkBox->GetLine(i)->GetAlign(), 0u);
    pkBox->SetText(nullptr);
    EXPECT_STREQ(pkBox->GetLine(0)->GetText(), "");

    // ShowMessageWin formats into 512 bytes; an argument is text, never a format.
    MessageWin* pkShown = ShowMessageWin(1, "%s", "%n%s%d");
    ASSERT_NE(pkShown, nullptr);
    EXPECT_STREQ(pkShown->GetLine(0)->GetText(), "%n%s%d");
    EXPECT_EQ(Ui().GetCurrentModal(), pkShown);
    // Far longer than the 512-byte buffer: formatting must cut the text and still produce a box.
    const std::string kHuge(2000, 'c');
    EXPECT_NE(ShowMessageWinModeless(2, "%s", kHuge.c_str()), nullptr);

    Scene().m_kUiTextures.erase(4);
    EXPECT_EQ(ShowMessageWin(1, "x"), nullptr);
}

TEST_F(MessageWinTest, CountBoxRefusesOutOfRangeCountsAndReportsCancelAsZero)
{
    Scene().Add("LotInput", 20, 40, 100, 20);
    RecordingWin* pkTarget = CreateRecordingWin(0, 0, 10, 10);
    CountInputWin* pkBox = CreateCountInputWin(nullptr);
    ASSERT_NE(pkBox, nullptr);
    ASSERT_NE(pkBox->GetEdit(), nullptr);
    // 55 is the command id for the answer. 7 is both the count shown at first and the highest one
    // accepted.
    pkBox->Open(pkTarget, 55, 7, "How many?");
    EXPECT_STREQ(pkBox->GetEdit()->GetText(), "7");
    EXPECT_STREQ(pkBox->GetPrompt()->GetText(), "How many?");
    EXPECT_TRUE(Ui().IsOpen(pkBox));
    EXPECT_TRUE(pkBox->GetEdit()->HasFocus());

    // 8 is above the limit, 0 and the empty text are below 1. 4294967297 is 2^32 + 1 and would
    // wrap to an acceptable 1 if it were cut to 32 bits before the check.
    for (const char* pcTyped : {"8", "0", "", "4294967297"})
    {
        pkBox->GetEdit()->SetText(pcTyped);
        pkBox->DispatchEvent(UI_EVENT_NOTIFY, 0, 0);
        Ui().ProcessEvents();
        EXPECT_TRUE(Ui().IsOpen(pkBox)) << pcTyped;
    }
    // One printed line per refusal, while the target hears nothing and the box stays open for
    // another try.
    EXPECT_EQ(g_kPrinted.size(), 4u);
    EXPECT_TRUE(pkTarget->m_kLog.empty());

    pkBox->GetEdit()->SetText("3");
    pkBox->DispatchEvent(4, 1, 0); // Enter in the edit line submits
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkBox));
    ASSERT_EQ(pkTarget->m_kLog.size(), 1u);
    EXPECT_EQ(pkTarget->m_kLog[0], "notify 55,3");

    // The box was closed, not destroyed, so the same object can be opened again.
    pkBox->Open(pkTarget, 55, 7, "again");
    pkBox->DispatchEvent(UI_EVENT_NOTIFY, 1, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkBox));
    // Cancel reports 0. That cannot be mistaken for a typed count, because 0 is refused above.
    EXPECT_EQ(pkTarget->m_kLog.back(), "notify 55,0");
    EXPECT_EQ(pkBox->GetCount(), 0u);
}

TEST_F(MessageWinTest, InputBoxAnswersWithItsTextAndClosesByItsMode)
{
    EXPECT_EQ(CreateInputBoxWin(), nullptr); // no "TextBox" node
    Scene().Add("TextBox", 10, 10, 180, 20);
    Scene().Add("InputBox", 10, 40, 180, 20);
    InputBoxWin* pkBox = CreateInputBoxWin();
    ASSERT_NE(pkBox, nullptr);
    // The field's picture lies at its node and the edit line inside it, a little wider.
    const PgWin* pkField = nullptr;
    uint32_t uiIndex = 0;
    // NextChildWin moves uiIndex on and returns null after the last child. The picture is found by
    // its place and width, with the edit line itself left out.
    while (const PgWin* pkChild = pkBox->NextChildWin(uiIndex))
        if (pkChild->GetX() == 10 && pkChild->GetY() == 40 && pkChild->GetWidth() == 180 && pkChild != pkBox->GetEdit())
            pkField = pkChild;
    ASSERT_NE(pkField, nullptr);
    EXPECT_FALSE(pkField->IsEnabled());
    EXPECT_EQ(pkBox->GetEdit()->GetX(), 12);
    EXPECT_EQ(pkBox->GetEdit()->GetY(), 44);
    EXPECT_EQ(pkBox->GetEdit()->GetWidth(), 190);
    AnswerListener kListener;
    pkBox->SetOwner(&kListener);
    pkBox->SetText("Name?");
    EXPECT_STREQ(pkBox->GetPrompt()->GetText(), "Name?");
    Ui().OpenWindow(pkBox);
    EXPECT_TRUE(pkBox->GetEdit()->HasFocus());
    // 21 letters are offered and a to p are kept.
    pkBox->GetEdit()->SetText("abcdefghijklmnopqrstu");
    EXPECT_STREQ(pkBox->GetEdit()->GetText(), "abcdefghijklmnop"); // 16 characters at most
    pkBox->DispatchEvent(4, 1, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsOpen(pkBox));
    // By default an answer closes the box and gives up the focus but keeps the object, so it can
    // be opened again below.
    EXPECT_TRUE(Ui().IsAlive(pkBox));
    EXPECT_FALSE(pkBox->GetEdit()->HasFocus());

    pkBox->SetCloseMode(InputBoxWin::DESTROY_AFTER_ANSWER);
    Ui().OpenWindow(pkBox);
    // Argument 4 cancels where argument 1 submitted: the answer is code 1 with an empty text,
    // "1:".
    pkBox->DispatchEvent(4, 4, 0);
    Ui().ProcessEvents();
    EXPECT_FALSE(Ui().IsAlive(pkBox));
    EXPECT_EQ(kListener.m_kTexts, (std::vector<std::string>{"0:abcdefghijklmnop", "1:"}));
}

TEST_F(MessageWinTest, TheProgramsNoticeHookShowsItsTextAsItStandsInAModalOneButtonBox)
{
    InstallApplicationUiHooks();
    ASSERT_TRUE(HasAppInterfaceOwner());
    // A text with conversions is shown, not used as a format.
    GetAppInterfaceOwner().ShowNotice("Apply %s after %d");
    // The cast doubles as a check that the current modal window really is a message box.
    auto* pkBox = dynamic_cast<MessageWin*>(Ui().GetCurrentModal());
    ASSERT_NE(pkBox, nullptr);
    EXPECT_EQ(pkBox->GetKind(), 1u);
    EXPECT_STREQ(pkBox->GetLine(0)->GetText(), "Apply %s after %d");
    EXPECT_NE(pkBox->GetButton(0), nullptr);
    EXPECT_EQ(pkBox->GetButton(1), nullptr);
    // The owner is global and would otherwise stay installed for later tests.
    SetAppInterfaceOwner(nullptr);
}

TEST_F(MessageWinTest, AGivenRecordReplacesOnlyItsButtonAndATargetEventOfTypeZeroPostsNothing)
{
    BoxOwnerState kState;
    FrameWorkMessage kFirst;
    kFirst.auiArgs[0] = 501;
    FrameWorkMessage kSecond;
    kSecond.auiArgs[0] = 502;
    // Word 1 is left at 0 between two filled words, which shows that each word arrives in its own
    // place.
    kSecond.auiArgs[2] = 9;
    FrameWorkMessage kNewFirst;
    kNewFirst.auiArgs[0] = 601;
    // Records 0 and 1, then only a new record 0: button 1 keeps its record.
    for (uint32_t uiResult : {0u, 1u})
    {
        MessageWin* pkBox = CreateMessageWin(4);
        ASSERT_NE(pkBox, nullptr);
        pkBox->SetButtonCommands(&kState, &kFirst, &kSecond);
        // Null for the second button leaves the record from the call before; it does not erase it.
        pkBox->SetButtonCommands(&kState, &kNewFirst, nullptr);
        pkBox->DispatchEvent(UI_EVENT_NOTIFY, uiResult, 0);
        Ui().ProcessEvents();
    }
    // Both boxes post to the same state. Its queue is emptied once, and the messages come out in
    // the order of the answers.
    kState.ProcessMessages();
    ASSERT_EQ(kState.m_kGot.size(), 2u);
    EXPECT_EQ(kState.m_kGot[0], (std::array<uintptr_t, 3>{601, 0, 0}));
    EXPECT_EQ(kState.m_kGot[1], (std::array<uintptr_t, 3>{502, 0, 9}));

    // Without an owner state: a button whose event type is 0 posts nothing to the target.
    RecordingWin* pkTarget = CreateRecordingWin(0, 0, 10, 10);
    for (uint32_t uiResult : {0u, 1u})
    {
        MessageWin* pkBox = CreateMessageWin(4);
        ASSERT_NE(pkBox, nullptr);
        // The first button's event type is 0, so of the two answers only the second reaches the
        // target, as type 44.
        pkBox->SetTargetEvents(pkTarget, 0, 1, 2, 44, 3, 4);
        pkBox->DispatchEvent(UI_EVENT_NOTIFY, uiResult, 0);
        Ui().ProcessEvents();
    }
    EXPECT_EQ(pkTarget->m_kTypes, (std::vector<int32_t>{44}));
    // Result 0 was answered in these loops, which sets the global flag.
    MessageBoxConfirmed = 0;
}
