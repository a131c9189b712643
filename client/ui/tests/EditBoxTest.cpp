// The edit bridge and the edit box driven through SDL key and text events (posted to the queue,
// then pumped as the message loop does): typing, composition, Enter/Tab/Escape, password masking,
// the digit filter, the byte limit with double-byte text, caret and selection, focus, the
// message filter's table, the scroll check and the wiping of texts.
#include "client/app/application/AppInterfaceOwner.h"
#include "client/ui/window/UiToolkit.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/ui/tests/UiTextTestSupport.h"
#include "platform/window/TextInput.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/screen/NiScreenElements.h"
#include "engine/core/screen/NiScreenElementsData.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace wnd;

namespace
{
// Arrives as three UTF-8 bytes but is stored as two, so it counts as 2 in the byte limits, caret
// positions and password stars below.
const char* const kGaUtf8 = "\xEA\xB0\x80";  // HANGUL GA: two bytes in the game's code page
const char* const kGaCp = "\xB0\xA1";

// Global because the edit boxes get their font through a plain function, FontOf, which has no
// fixture to ask.
NiRefPtr<GlyphAtlasFont> g_spFont;
// Knows index 0 only. The null for other indexes is what the test of creation without a font
// relies on.
GlyphAtlasFont* FontOf(int32_t iIndex)
{
    return iIndex == 0 ? g_spFont.get() : nullptr;
}

// Measures with the same font the boxes use, so expected caret positions follow the font and are
// not fixed numbers.
int32_t WidthOf(const std::string& kText)
{
    TextSize kSize;
    g_spFont->MeasureText(kText.c_str(), static_cast<int32_t>(kText.size()), kSize);
    return kSize.cx;
}

// A parent that records the edit keys that reach it.
class KeyParent : public PgWin
{
public:
    // uiA is the key's code (1 for Enter, 2 for Tab, 4 for Escape) and uiB the address of the edit
    // box that sent it.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override
    {
        m_kCodes.push_back(static_cast<int>(uiA));
        m_kSenders.push_back(uiB);
    }
    std::vector<int> m_kCodes;
    std::vector<uintptr_t> m_kSenders;
};

class EditBoxTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        g_spFont = MakeTestFont();
        ASSERT_TRUE(g_spFont);
        // Must be set before a box is created, because creation asks for the font by index and
        // fails on null.
        SetEditFontSource(&FontOf);
        m_pkParent = CreateWindowOf<KeyParent>([](KeyParent& kWin) { return kWin.Create(0, 0, 400, 300, nullptr, nullptr, 0); });
        ASSERT_NE(m_pkParent, nullptr);
        Ui().OpenWindow(m_pkParent);
    }
    void TearDown() override
    {
        // Runs before the checks, which then show whether a test's box left a focus behind. The
        // font goes last, since the boxes draw with it.
        UiTest::TearDown();
        EXPECT_EQ(GetFocusedEditBox(), nullptr);
        EXPECT_EQ(TextInputFocus::Get().GetField(), nullptr);
        SetEditFontSource(nullptr);
        g_spFont = nullptr;
    }

    // Makes a box at (10, 10) inside the parent with font 0 and no focus on click. iMax counts
    // bytes, iFlags chooses which of Enter, Tab and Escape are handled, and bClear empties the
    // text after a submit.
    EditBoxWin* MakeBox(uint32_t uiStyle, int32_t iMax = 64, int32_t iFlags = kEditEnter | kEditTab | kEditEscape,
                        bool bClear = false, uint32_t uiWidth = 200)
    {
        EditBoxWin* pkBox = CreateEditBox(10, 10, uiWidth, 20, m_pkParent, uiStyle, iMax, iFlags, bClear, 0, false);
        EXPECT_NE(pkBox, nullptr);
        return pkBox;
    }
    // A typed character: its key-down, its committed text, its key-up; then the frame's events.
    void Type(uint32_t uiKey, const char* pcUtf8)
    {
        // A box must have the focus first, since PostTextEvent returns false without a field to
        // type into. The key-down posts the change event, and all three events are pumped before
        // Events runs, so the text is already in the field when the change is handled. uiKey need
        // not match the text.
        ASSERT_TRUE(PostKeyEvent(uiKey, true));
        ASSERT_TRUE(PostTextEvent(pcUtf8));
        ASSERT_TRUE(PostKeyEvent(uiKey, false));
        EventPump::Get().Pump();
        Events();
    }
    void Key(uint32_t uiKey, uint32_t uiMods = 0)
    {
        ASSERT_TRUE(PostKeyEvent(uiKey, true, uiMods));
        ASSERT_TRUE(PostKeyEvent(uiKey, false, uiMods));
        EventPump::Get().Pump();
        Events();
    }
    // Events travel one window per frame: bridge, text control, edit box, parent.
    void Events()
    {
        for (int i = 0; i < 4; ++i)
            Ui().ProcessEvents();
    }
    // Looks at the queue without taking anything out, so it is of use between Pump and Events,
    // before the changes are handled.
    static uint32_t QueuedChanges()
    {
        uint32_t uiCount = 0;
        for (uint32_t i = 0; i < Ui().GetRing().GetQueuedCount(); ++i)
            if (Ui().GetRing().GetQueued(i)->m_iType == UI_EVENT_EDIT_CHANGED)
                ++uiCount;
        return uiCount;
    }

    KeyParent* m_pkParent = nullptr;
};
}  // namespace

TEST_F(EditBoxTest, TypedTextReachesTheTextControl)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    Type('A', "a");
    Type('B', "b");
    Type('G', kGaUtf8);
    const std::string kExpected = std::string("ab") + kGaCp;
    EXPECT_STREQ(pkBox->GetText(), kExpected.c_str());
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), kExpected.c_str());
}

TEST_F(EditBoxTest, EachKeyDownPostsOneChangeEventAutoRepeatIncluded)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    // No key-up in between: the second key-down is marked as an auto-repeat and brings its own
    // text.
    ASSERT_TRUE(PostKeyEvent('A', true));
    ASSERT_TRUE(PostTextEvent("a"));
    ASSERT_TRUE(PostKeyEvent('A', true, 0, true));
    ASSERT_TRUE(PostTextEvent("a"));
    EventPump::Get().Pump();
    EXPECT_EQ(QueuedChanges(), 2u);
    Events();
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), "aa");
    // Text committed without a key-down of its own (an input method) is shown too.
    ASSERT_TRUE(PostTextEvent(kGaUtf8));
    EventPump::Get().Pump();
    // Events has emptied the queue of the first two changes, so this one comes from the committed
    // text alone.
    EXPECT_EQ(QueuedChanges(), 1u);
    Events();
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), (std::string("aa") + kGaCp).c_str());
}

TEST_F(EditBoxTest, CompositionShowsNothingUntilCommitted)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    // The last argument marks the text as still being composed. The box stays empty, and the
    // commit below replaces this text instead of adding to it.
    ASSERT_TRUE(PostTextEvent("\xE3\x84\xB1", true));
    EventPump::Get().Pump();
    Events();
    EXPECT_TRUE(pkBox->GetBridge()->GetWindow()->IsComposing());
    EXPECT_STREQ(pkBox->GetText(), "");
    ASSERT_TRUE(PostTextEvent(kGaUtf8));
    EventPump::Get().Pump();
    Events();
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), kGaCp);
}

TEST_F(EditBoxTest, EnterSubmitsToTheParentClearsAndDropsTheFocus)
{
    // Clearing after submit is on, and Enter is the only key handled.
    EditBoxWin* pkBox = MakeBox(kEditStyleMultiLine, 64, kEditEnter, true);
    pkBox->SetFocus();
    Type('H', "h");
    Type('I', "i");
    Key(VK_RETURN);
    EXPECT_EQ(m_pkParent->m_kCodes, std::vector<int>{1});
    EXPECT_EQ(m_pkParent->m_kSenders.at(0), reinterpret_cast<uintptr_t>(pkBox));
    // A copy taken at submit, apart from the text being edited, so the parent can still read it
    // after the box was cleared.
    EXPECT_STREQ(pkBox->GetEnteredText(), "hi");
    EXPECT_STREQ(pkBox->GetText(), "");  // cleared after submit, and no line break in the multi-line box
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), "");
    EXPECT_FALSE(pkBox->IsFocused());
    EXPECT_EQ(GetFocusedEditBox(), nullptr);
}

TEST_F(EditBoxTest, TabAndEscapeFollowTheirFlags)
{
    // Tab is left out of the flags, so the key must do nothing at all, not even move the focus.
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine, 64, kEditEnter | kEditEscape);
    pkBox->SetFocus();
    Type('X', "x");
    Key(VK_TAB);  // Tab handling off: no event, and no tab in the text
    EXPECT_TRUE(m_pkParent->m_kCodes.empty());
    EXPECT_STREQ(pkBox->GetText(), "x");
    EXPECT_TRUE(pkBox->IsFocused());
    Key(VK_ESCAPE);
    EXPECT_EQ(m_pkParent->m_kCodes, std::vector<int>{4});
    EXPECT_STREQ(pkBox->GetText(), "x");  // Escape never clears
    EXPECT_STREQ(pkBox->GetEnteredText(), "x");
    EXPECT_FALSE(pkBox->IsFocused());

    EditBoxWin* pkTabBox = MakeBox(kEditStyleSingleLine, 64, kEditTab, true);
    pkTabBox->SetFocus();
    Type('Y', "y");
    Key(VK_TAB);
    // The parent's log runs on over both boxes: 4 is the first box's Escape, 2 this box's Tab.
    EXPECT_EQ(m_pkParent->m_kCodes, (std::vector<int>{4, 2}));
    // Tab with clearing on works as Enter does: the submitted copy stays while the box is emptied.
    EXPECT_STREQ(pkTabBox->GetEnteredText(), "y");
    EXPECT_STREQ(pkTabBox->GetText(), "");
}

TEST_F(EditBoxTest, PasswordShowsOneStarPerByteAndTheCaretAfterTheLast)
{
    EditBoxWin* pkBox = MakeBox(kEditStylePassword);
    pkBox->SetFocus();
    Type('P', "p");
    Type('G', kGaUtf8);
    EXPECT_STREQ(pkBox->GetText(), (std::string("p") + kGaCp).c_str());
    // The cast holds because a box of the password style gets this kind of text node.
    auto* pkStars = static_cast<PasswordTextNode*>(pkBox->GetTextControl()->GetTextNode());
    // One byte for "p" and two for the Hangul character make three stars, although two characters
    // were typed.
    EXPECT_EQ(pkStars->GetShownText(), "***");
    LayOut(*pkStars);
    EXPECT_EQ(QuadsOf(*pkStars).size(), 3u);  // the stars are drawn, not the text
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), (std::string("p") + kGaCp).c_str());
    // Update places the caret. It must be measured from the stars, since the width of the real
    // text would put it elsewhere.
    pkBox->Update(1.0f);
    EXPECT_EQ(pkBox->GetCaretX(), WidthOf("***"));
    EXPECT_EQ(pkBox->GetCaretY(), -2);
    // Clearing wipes the real text and the stars.
    pkBox->ClearAll();
    // No Events call in between: clearing empties the control and the stars at once, not through a
    // queued change.
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), "");
    EXPECT_EQ(pkStars->GetShownText(), "");
    EXPECT_STREQ(pkBox->GetEnteredText(), "");
}

TEST_F(EditBoxTest, DigitsOnlyAndTheByteLimitWithDoubleByteText)
{
    EditBoxWin* pkDigits = MakeBox(kEditStyleDigits, 3);
    pkDigits->SetFocus();
    // The key is 'A' throughout, so the filter must judge the text and not the key. "a" and the
    // Hangul character are refused; "4" is a digit but would be the fourth byte.
    for (const char* pcText : {"1", "a", kGaUtf8, "2", "3", "4"})
        Type('A', pcText);
    EXPECT_STREQ(pkDigits->GetText(), "123");

    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine, 5);
    pkBox->SetFocus();
    // "abc" takes 3 of 5 bytes and the first Hangul character fills the rest. The second would
    // need 7 bytes and "d" 6, so both are dropped whole.
    for (const char* pcText : {"a", "b", "c", kGaUtf8, kGaUtf8, "d"})
        Type('A', pcText);
    EXPECT_STREQ(pkBox->GetText(), (std::string("abc") + kGaCp).c_str());
    EXPECT_STREQ(pkBox->GetTextControl()->GetText(), (std::string("abc") + kGaCp).c_str());
}

TEST_F(EditBoxTest, CaretFollowsTheSelectionStartAndShiftSelectionIsSwallowed)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine, 64, kEditEnter, false, 30);
    pkBox->SetFocus();
    Type('A', "a");
    Type('G', kGaUtf8);
    Type('B', "b");
    // The text is 4 bytes long with the caret at 4. The first step goes to 3, before "b", and the
    // second to 1, over both bytes of the Hangul character; a stop at 2 would split it.
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(pkBox->GetBridge()->GetSelectionStart(), 1);
    pkBox->Update(0.0f);
    EXPECT_EQ(pkBox->GetCaretX(), WidthOf("a"));
    Key(VK_RIGHT, KeyModShift);  // no selection with Shift and the arrows
    // Still 1: the key was swallowed, so it neither extended the selection nor moved the caret.
    EXPECT_EQ(pkBox->GetBridge()->GetWindow()->GetSelectionEnd(), 1u);
    pkBox->SelectAll();
    EXPECT_EQ(pkBox->GetBridge()->GetWindow()->GetSelectedText(), std::string("a") + kGaCp + "b");
    // The caret never passes the box's right edge.
    pkBox->SetTextCaretEnd("abcdefghijklmnop");
    // Makes sure the text really is wider than the box, or the check below would prove nothing.
    ASSERT_GT(WidthOf("abcdefghijklmnop"), 30);
    Events();
    pkBox->Update(0.0f);
    // The last pixel inside the box: its width of 30 less 1.
    EXPECT_EQ(pkBox->GetCaretX(), 29);
}

TEST_F(EditBoxTest, CaretBlinksOnlyInTheFocusedBox)
{
    EditBoxWin* pkFirst = MakeBox(kEditStyleSingleLine);
    EditBoxWin* pkSecond = MakeBox(kEditStyleSingleLine);
    // In milliseconds, while Update takes the running time in seconds and not the time since the
    // last call. The caret is shown at 0.5, still shown at 0.7 because only 0.2 s have passed,
    // hidden at 1.0 and shown again at 1.5.
    SetCaretBlinkTime(500);
    pkFirst->SetFocus();
    pkFirst->Update(0.5f);
    EXPECT_TRUE(pkFirst->IsCaretShown());
    pkFirst->Update(0.7f);
    EXPECT_TRUE(pkFirst->IsCaretShown());
    pkFirst->Update(1.0f);
    EXPECT_FALSE(pkFirst->IsCaretShown());
    pkFirst->Update(1.5f);
    EXPECT_TRUE(pkFirst->IsCaretShown());
    // Taking the focus removes it from the first box, whose caret then stays hidden whatever the
    // time.
    pkSecond->SetFocus();
    EXPECT_FALSE(pkFirst->IsFocused());
    pkFirst->Update(2.0f);
    EXPECT_FALSE(pkFirst->IsCaretShown());
    EXPECT_EQ(GetFocusedEditBox(), pkSecond);
    EXPECT_EQ(Ui().GetFocus(), pkSecond);
    // The blink time is shared by the boxes, so it is not left at this test's value.
    SetCaretBlinkTime(530);
    pkSecond->KillFocus(true);
}

TEST_F(EditBoxTest, DestroyingTheFocusedBoxLeavesNoFocusAndNoText)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    Type('S', "s");
    // This reference keeps the bridge alive after its box is destroyed, so that its texts can
    // still be read and seen to be empty.
    NiRefPtr<EditBoxBridge> spBridge(pkBox->GetBridge());
    Ui().DestroyWindow(pkBox);
    EXPECT_EQ(GetFocusedEditBox(), nullptr);
    EXPECT_EQ(TextInputFocus::Get().GetField(), nullptr);
    EXPECT_STREQ(spBridge->GetText(), "");
    EXPECT_STREQ(spBridge->GetEnteredText(), "");
    // Typing afterwards reaches nothing.
    ASSERT_FALSE(PostTextEvent("x"));
}

TEST_F(EditBoxTest, FocusLockDropsAndRefusesTheFocusAndKeepsTheTextShown)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    // The argument says whether the focus is allowed: false locks the box and drops a focus it
    // has, true lets it take the focus again without giving it back.
    pkBox->SetFocusLock(false);
    EXPECT_FALSE(pkBox->IsFocused());
    EXPECT_TRUE(pkBox->GetTextControl()->IsVisible());
    pkBox->SetFocus();
    EXPECT_FALSE(pkBox->IsFocused());
    pkBox->SetFocusLock(true);
    pkBox->SetFocus();
    EXPECT_TRUE(pkBox->IsFocused());
    // The game window's focus came back: the box's field takes the keyboard again.
    InstallApplicationUiHooks();
    // Takes the keyboard away from the field only, while the box goes on being the focused one;
    // that is the state RestoreEditCaret has to repair.
    TextInputFocus::Get().Set(nullptr);
    GetAppInterfaceOwner().RestoreEditCaret();
    EXPECT_EQ(TextInputFocus::Get().GetField(), pkBox->GetBridge()->GetWindow());
    // The owner is global, so it is removed before later tests run.
    SetAppInterfaceOwner(nullptr);
    pkBox->SetImeNativeMode(2);
    EXPECT_EQ(pkBox->GetImeMode(), 2);
    pkBox->SetImeNativeMode(1);
    EXPECT_EQ(pkBox->GetImeMode(), 1);
    pkBox->KillFocus(true);
}

TEST_F(EditBoxTest, AClickOnAnAutoFocusBoxGivesItTheFocus)
{
    // The last argument makes the box take the focus on a click. It covers x from 10 to 110 and y
    // from 10 to 30, so the click at (20, 15) falls inside.
    EditBoxWin* pkBox = CreateEditBox(10, 10, 100, 20, m_pkParent, kEditStyleSingleLine, 16, kEditEnter, false, 0, true);
    ASSERT_NE(pkBox, nullptr);
    Click(20, 15);
    Events();
    EXPECT_TRUE(pkBox->IsFocused());
    pkBox->KillFocus(true);
}

TEST_F(EditBoxTest, WideSingleLineTextIsClippedAndRightAligned)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine, 64, kEditEnter, false, 50);
    auto* pkNode = static_cast<EditTextNode*>(pkBox->GetTextControl()->GetTextNode());
    ASSERT_GT(WidthOf("abcdefghijklmnop"), 50);
    pkBox->SetText("abcdefghijklmnop");
    // 3 is right alignment, which keeps the end of a text that is too wide in view; 1 is the
    // alignment of a text that fits.
    EXPECT_EQ(pkNode->GetHorizontalAlign(), 3);
    EXPECT_TRUE(pkNode->GetClip());
    EXPECT_TRUE(pkNode->NeedsLayout());
    pkBox->SetText("ab");
    EXPECT_EQ(pkNode->GetHorizontalAlign(), 1);
    EXPECT_FALSE(pkNode->GetClip());
    // Narrowing the box makes the same text too wide.
    pkBox->SetText("abcdef");
    EXPECT_EQ(pkNode->GetHorizontalAlign(), 1);
    // Half the text's own width, so it cannot fit, whatever the font. The check before this line
    // shows that it did fit at 50, so the change comes from the width alone.
    pkBox->SetWidth(static_cast<uint32_t>(WidthOf("abcdef") / 2));
    EXPECT_EQ(pkNode->GetHorizontalAlign(), 3);
    // Multi-line boxes wrap and keep their alignment.
    EditBoxWin* pkMulti = MakeBox(kEditStyleMultiLine, 64, kEditEnter, false, 50);
    pkMulti->SetText("abcdefghijklmnop");
    auto* pkMultiNode = static_cast<EditTextNode*>(pkMulti->GetTextControl()->GetTextNode());
    EXPECT_TRUE(pkMultiNode->GetWrap());
    EXPECT_FALSE(pkMultiNode->GetAutoAlign());
    EXPECT_NE(pkMultiNode->GetHorizontalAlign(), 3);
}

TEST_F(EditBoxTest, CreationFailsWithoutAFont)
{
    // FontOf has no font 7, so the box is refused and not made without a font.
    EXPECT_EQ(CreateEditBox(0, 0, 50, 20, m_pkParent, kEditStyleSingleLine, 8, 0, false, 7, false), nullptr);
}

TEST(EditBoxBridgeTest, MessageFilterTable)
{
    // Needs no window manager or font: the filter decides from the message and the flags alone, so
    // both pointers may be null here.
    NiRefPtr<EditBoxBridge> spBridge = CreateEditBridge(0, kEditEnter, 16, false, nullptr, nullptr);
    ASSERT_TRUE(spBridge);
    struct Case
    {
        uint32_t uiMessage;
        uint32_t uiKey;
        bool bShift;
        // 1 means the bridge swallowed the message, 0 that it goes on to the text field.
        int32_t iResult;
    };
    // Tab, Escape and Return pass as key messages, but the characters 9 and 13 are swallowed, so
    // they never become text. Shift with an arrow, Home or End is swallowed to prevent selecting
    // by keyboard, while the same arrow without Shift passes. F10 and Alt are held back, but F1 is
    // not.
    const Case akCases[] = {
        {WM_SETCURSOR, 0, false, 1},      {WM_KEYDOWN, VK_TAB, false, 0},   {WM_KEYDOWN, VK_ESCAPE, false, 0},
        {WM_KEYDOWN, VK_LEFT, true, 1},   {WM_KEYDOWN, VK_LEFT, false, 0},  {WM_KEYDOWN, VK_HOME, true, 1},
        {WM_KEYDOWN, VK_END, true, 1},    {WM_KEYDOWN, VK_DOWN, true, 1},   {WM_KEYDOWN, 0x7F, false, 1},
        {WM_KEYDOWN, 'A', false, 0},      {WM_KEYUP, VK_SNAPSHOT, false, 1}, {WM_KEYUP, 'A', false, 0},
        {WM_KEYUP, VK_TAB, false, 0},     {WM_KEYUP, VK_ESCAPE, false, 0},  {WM_KEYUP, VK_RETURN, false, 0},
        {WM_CHAR, 9, false, 1},           {WM_CHAR, 0x7F, false, 1},        {WM_CHAR, 13, false, 1},
        {WM_CHAR, 'a', false, 0},         {WM_SYSKEYDOWN, VK_F10, false, 1}, {WM_SYSKEYDOWN, VK_MENU, false, 1},
        {WM_SYSKEYDOWN, VK_F1, false, 0}, {WM_MOUSEMOVE, 0, false, 0},
    };
    for (const Case& kCase : akCases)
    {
        TextInputMessage kMessage;
        kMessage.uiMessage = kCase.uiMessage;
        kMessage.uiKey = kCase.uiKey;
        kMessage.bShift = kCase.bShift;
        EXPECT_EQ(spBridge->HandleMessage(kMessage), kCase.iResult) << kCase.uiMessage << " " << kCase.uiKey;
    }
    // Enter handling off: a carriage return goes to the field.
    spBridge->SetFlags(0);
    TextInputMessage kReturn;
    kReturn.uiMessage = WM_CHAR;
    kReturn.uiKey = 13;
    EXPECT_EQ(spBridge->HandleMessage(kReturn), 0);
}

TEST(EditBoxBridgeTest, CommitDropsALoneLeadByteAndLimitsStayBelowTheCommitBuffer)
{
    NiRefPtr<EditBoxBridge> spBridge = CreateEditBridge(0, kEditEnter, 16, false, nullptr, nullptr);
    ASSERT_TRUE(spBridge);
    // Ends in the first byte of a double-byte character with no second byte. The commit must cut
    // it off, or the entered text would end in half a character.
    spBridge->GetWindow()->SetText("ab\xB0");
    spBridge->CommitText();
    EXPECT_STREQ(spBridge->GetEnteredText(), "ab");
    spBridge->SetMaxLength(4000);
    // 4000 is lowered to the highest limit a bridge accepts.
    EXPECT_EQ(spBridge->GetMaxLength(), kEditMaxLength);
    // A limit of 0 lets no text in, so the next commit replaces the earlier "ab" with an empty
    // text.
    spBridge->SetMaxLength(0);
    spBridge->SetText("xyz");
    spBridge->CommitText();
    EXPECT_STREQ(spBridge->GetEnteredText(), "");
}

TEST(EditBoxBridgeTest, ScrollCheckStopsChangeEventsPastTheWidthLimit)
{
    // There is no fixture here, so the test starts the window manager itself and has to release it
    // at the end.
    UiWindowManager::Get().Init();
    NiRefPtr<GlyphAtlasFont> spFont = MakeTestFont();
    ASSERT_TRUE(spFont);
    const std::string kWide = "abcdefghijklmno";
    const int32_t iWide = spFont->HostMeasure(kWide.c_str(), static_cast<int32_t>(kWide.size())).cx;
    // One byte limit on each side of 85, which decides whether the scroll check stops the changes.
    for (int32_t iMax : {90, 80})
    {
        SCOPED_TRACE(iMax);
        EditTextWin* pkTarget = CreateEditTextControl(0, 0, 100, 20, spFont.get(), nullptr);
        ASSERT_NE(pkTarget, nullptr);
        NiRefPtr<EditBoxBridge> spBridge = CreateEditBridge(0, kEditEnter, iMax, false, nullptr, spFont.get());
        spBridge->SetTarget(pkTarget);
        spBridge->m_ucScrollMode = 1;
        // One pixel less than the text needs, so each key-down finds it too wide.
        spBridge->m_iWidthLimit = iWide - 1;
        spBridge->SetText(kWide.c_str());
        TextInputMessage kDown;
        kDown.uiMessage = WM_KEYDOWN;
        kDown.uiKey = 'A';
        uint32_t uiPosted = 0;
        for (int i = 0; i < 8; ++i)
        {
            const uint32_t uiBefore = UiWindowManager::Get().GetRing().GetQueuedCount();
            spBridge->HandleMessage(kDown);
            // Nothing takes events out during the loop, so the growth of the queue is the number
            // this key-down posted.
            uiPosted += UiWindowManager::Get().GetRing().GetQueuedCount() - uiBefore;
        }
        // With a limit of 90 the first five key-downs post a change and the last three do not;
        // with 80 all eight do.
        EXPECT_EQ(uiPosted, iMax >= 85 ? 5u : 8u);
        EXPECT_TRUE(spBridge->OnEnter());
        // Enter starts the count afresh, so the next text gets its full number of changes.
        EXPECT_EQ(spBridge->m_iScrollCount, 0);
        // The order matters: the bridge lets go of the target, the queued changes are handled
        // while the window still exists, and only then is it destroyed.
        spBridge->ClearTarget();
        UiWindowManager::Get().ProcessEvents();
        UiWindowManager::Get().DestroyWindow(pkTarget);
    }
    UiWindowManager::Get().Release();
    UiWindowManager::DestroyInstance();
}

TEST_F(EditBoxTest, CaretIsATwoPixelBarOneBarTallerThanTheFontAndTakesItsColour)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    NiScreenElements* pkCaret = pkBox->GetCaret();
    ASSERT_NE(pkCaret, nullptr);
    auto* pkData = static_cast<NiScreenElementsData*>(pkCaret->GetModelData());
    float fX = 0.0f, fY = 0.0f, fW = 0.0f, fH = 0.0f;
    ASSERT_TRUE(pkData->GetRectangle(0, fX, fY, fW, fH));
    TextSize kBar;
    g_spFont->MeasureText("|", 1, kBar);
    EXPECT_EQ(fW, 2.0f);
    // The font's bar height plus 2. The caret also starts 2 pixels above the line (y = -2), so it
    // ends level with the bar.
    EXPECT_EQ(fH, static_cast<float>(kBar.cy + 2));
    EXPECT_EQ(pkBox->GetCaretY(), -2);

    auto* pkMaterial = static_cast<NiMaterialProperty*>(pkCaret->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(pkMaterial, nullptr);
    EXPECT_EQ(pkMaterial->GetEmittance().r, 1.0f);
    EXPECT_EQ(pkMaterial->GetEmittance().g, 1.0f);
    EXPECT_EQ(pkMaterial->GetEmittance().b, 1.0f);
    const uint32_t uiRevision = pkMaterial->GetRevisionID();
    pkBox->SetCaretColor(0.0f, 0.5f, 0.25f);
    EXPECT_EQ(pkMaterial->GetEmittance().r, 0.0f);
    EXPECT_EQ(pkMaterial->GetEmittance().g, 0.5f);
    EXPECT_EQ(pkMaterial->GetEmittance().b, 0.25f);
    // One step for the whole colour, not one for each channel.
    EXPECT_EQ(pkMaterial->GetRevisionID(), uiRevision + 1);
    // Vertex colours ignored and emissive-only lighting: the material's emissive is the colour.
    auto* pkVertexColor = static_cast<NiVertexColorProperty*>(pkCaret->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(pkVertexColor, nullptr);
    EXPECT_EQ(pkVertexColor->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_IGNORE));
    EXPECT_EQ(pkVertexColor->GetLightingMode(), uint32_t(NiVertexColorProperty::LIGHTING_E));
}

// The caret stands on the line of the caret position: a multi-line box whose text wraps puts it
// below the first line; a single-line box keeps it on the first (y = -2).
TEST_F(EditBoxTest, TheCaretOfAWrappedMultiLineTextStandsOnItsLastLine)
{
    const char* const pcText = "abcdefghijklmnop";
    ASSERT_GT(WidthOf(pcText), 50);
    EditBoxWin* pkSingle = MakeBox(kEditStyleSingleLine, 64, kEditEnter, false, 50);
    pkSingle->SetFocus();
    pkSingle->SetTextCaretEnd(pcText);
    Events();
    pkSingle->Update(0.0f);
    EXPECT_EQ(pkSingle->GetCaretY(), -2);
    // Gives up the focus before the second box is made, so the two halves do not affect each
    // other.
    pkSingle->KillFocus(true);

    EditBoxWin* pkMulti = MakeBox(kEditStyleMultiLine, 64, kEditEnter, false, 50);
    pkMulti->SetFocus();
    pkMulti->SetTextCaretEnd(pcText);
    Events();
    pkMulti->Update(0.0f);
    TextSize kBar;
    g_spFont->MeasureText("|", 1, kBar);
    // The first line's caret is at -2 and each further line adds at least a bar's height: with a
    // bar of 14 pixels the second line would be at 12. The exact line is left open, since it
    // depends on where the font makes the text wrap.
    EXPECT_GE(pkMulti->GetCaretY(), kBar.cy - 2) << "one line down at least";
    EXPECT_LE(pkMulti->GetCaretX(), 49);
    pkMulti->KillFocus(true);
}

TEST_F(EditBoxTest, ClosingTheWindowThatHoldsTheFocusedBoxDropsTheFocusAndKeepsTheTextShown)
{
    EditBoxWin* pkBox = MakeBox(kEditStyleSingleLine);
    pkBox->SetFocus();
    Type('S', "s");
    ASSERT_TRUE(pkBox->IsFocused());
    ASSERT_EQ(TextInputFocus::Get().GetField(), pkBox->GetBridge()->GetWindow());
    // Closes the parent and not the box, so the focus must be dropped for a box inside a closed
    // window as well. Unlike destruction, closing keeps the text.
    Ui().CloseWindow(m_pkParent);
    EXPECT_EQ(GetFocusedEditBox(), nullptr);
    EXPECT_EQ(TextInputFocus::Get().GetField(), nullptr);
    EXPECT_TRUE(pkBox->GetTextControl()->IsVisible());
    EXPECT_STREQ(pkBox->GetText(), "s");
    // Typing afterwards reaches no box.
    ASSERT_FALSE(PostTextEvent("x"));
}
