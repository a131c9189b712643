// Text entry through SDL's key and text events (posted to the queue, then pumped): typing,
// composition, the byte limit with double-byte text, digits-only and password modes, caret and
// selection, multi-line Enter, and the filter that sees every message first.
#include "platform/window/TextInput.h"

#include "platform/window/SdlRuntime.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace wnd;

namespace
{
const char* const kGaUtf8 = "\xEA\xB0\x80";  // HANGUL GA: two bytes in the game's code page
const char* const kGaCp = "\xB0\xA1";

class TextInputTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TextInputFocus::Get().Set(nullptr);
        EXPECT_EQ(EventPump::Get().GetSubscriberCount(), 0u);
    }
    static void Pump() { EventPump::Get().Pump(); }
    static void Type(const char* pcUtf8)
    {
        ASSERT_TRUE(PostTextEvent(pcUtf8));
        Pump();
    }
    static void Key(uint32_t uiKey, uint32_t uiMods = 0)
    {
        ASSERT_TRUE(PostKeyEvent(uiKey, true, uiMods));
        ASSERT_TRUE(PostKeyEvent(uiKey, false, uiMods));
        Pump();
    }
};
}  // namespace

TEST_F(TextInputTest, FocusedFieldTakesTypedTextAndKeysOthersDoNot)
{
    TextInputField kA(0);
    TextInputField kB(0);
    TextInputFocus::Get().Set(&kA);
    Type("ab");
    Type(kGaUtf8);
    EXPECT_EQ(kA.GetText(), std::string("ab") + kGaCp);
    EXPECT_EQ(kA.GetCaret(), 4u);
    TextInputFocus::Get().Set(&kB);
    Type("z");
    EXPECT_EQ(kB.GetText(), "z");
    EXPECT_EQ(kA.GetText(), std::string("ab") + kGaCp);
    // Backspace removes the double-byte character whole.
    TextInputFocus::Get().Set(&kA);
    Key(VK_BACK);
    EXPECT_EQ(kA.GetText(), "ab");
}

TEST_F(TextInputTest, CompositionIsFlaggedButOnlyCommittedTextEnters)
{
    TextInputField kField(0);
    TextInputFocus::Get().Set(&kField);
    ASSERT_TRUE(PostTextEvent("\xE3\x84\xB1", true));  // a jamo under composition
    Pump();
    EXPECT_TRUE(kField.IsComposing());
    EXPECT_EQ(kField.GetText(), "");
    Type(kGaUtf8);
    EXPECT_FALSE(kField.IsComposing());
    EXPECT_EQ(kField.GetText(), kGaCp);
}

// Text typed before a frame reads it waits in the queue; a field that takes the focus then in
// alphanumeric mode (its composition cancelled), or one switched to that mode, keeps it: the text
// lands in the field that has the focus when it is read, none is lost.
TEST_F(TextInputTest, CancellingTheCompositionKeepsTheTypedTextWaitingInTheQueue)
{
    TextInputField kFirst(0);
    TextInputField kSecond(0);
    kSecond.SetNativeMode(false);
    TextInputFocus::Get().Set(&kFirst);
    ASSERT_TRUE(PostTextEvent("x"));
    ASSERT_TRUE(PostTextEvent("y"));
    TextInputFocus::Get().Set(&kSecond);
    kSecond.SetNativeMode(false);
    ASSERT_TRUE(PostTextEvent("z"));
    Pump();
    EXPECT_EQ(kSecond.GetText(), "xyz");
    EXPECT_EQ(kFirst.GetText(), "");
}

TEST_F(TextInputTest, LimitTakesDoubleByteCharactersWholeOrNotAtAll)
{
    TextInputField kField(0, 5);
    TextInputFocus::Get().Set(&kField);
    Type("abc");
    Type(kGaUtf8);  // 3 + 2 = 5 fits
    Type(kGaUtf8);  // would be 7
    Type("d");
    EXPECT_EQ(kField.GetText(), std::string("abc") + kGaCp);
    kField.SetText("abcd" + std::string(kGaCp));  // cut before the pair that does not fit
    EXPECT_EQ(kField.GetText(), "abcd");
    kField.SetText(std::string(kGaCp) + kGaCp + kGaCp);
    kField.SetLimit(3);
    EXPECT_EQ(kField.GetText(), kGaCp);
}

TEST_F(TextInputTest, DigitsOnlyRefusesOtherCharacters)
{
    TextInputField kField(ES_NUMBER, 3);
    TextInputFocus::Get().Set(&kField);
    Type("1a2");
    Type(kGaUtf8);
    Type("-34");
    EXPECT_EQ(kField.GetText(), "123");
}

TEST_F(TextInputTest, CaretAndSelectionMoveByCharactersAndTypingReplacesTheSelection)
{
    TextInputField kField(0);
    TextInputFocus::Get().Set(&kField);
    Type("a");
    Type(kGaUtf8);
    Type("b");  // a GA b: offsets 0, 1, 3, 4
    Key(VK_LEFT);
    EXPECT_EQ(kField.GetCaret(), 3u);
    Key(VK_LEFT);
    EXPECT_EQ(kField.GetCaret(), 1u);
    Key(VK_RIGHT, KeyModShift);
    EXPECT_EQ(kField.GetSelectionStart(), 1u);
    EXPECT_EQ(kField.GetSelectionEnd(), 3u);
    EXPECT_EQ(kField.GetSelectedText(), kGaCp);
    Type("X");
    EXPECT_EQ(kField.GetText(), "aXb");
    Key(VK_HOME);
    EXPECT_EQ(kField.GetCaret(), 0u);
    Key(VK_DELETE);
    EXPECT_EQ(kField.GetText(), "Xb");
    Key('A', KeyModCtrl);
    EXPECT_EQ(kField.GetSelectedText(), "Xb");
    // A selection end inside a pair moves to the pair's start.
    kField.SetText(std::string("a") + kGaCp);
    kField.SetSelection(0, 2);
    EXPECT_EQ(kField.GetSelectionEnd(), 1u);
}

TEST_F(TextInputTest, MultiLineEnterBreaksTheLineSingleLineDoesNot)
{
    TextInputField kMulti(ES_MULTILINE | ES_WANTRETURN);
    TextInputField kSingle(0);
    for (TextInputField* pkField : {&kMulti, &kSingle})
    {
        TextInputFocus::Get().Set(pkField);
        Type("a");
        Key(VK_RETURN);
        Key(VK_TAB);
        Type("b");
    }
    EXPECT_EQ(kMulti.GetText(), "a\n\tb");
    EXPECT_EQ(kSingle.GetText(), "ab");
    TextInputFocus::Get().Set(&kMulti);
    Key(VK_UP);
    EXPECT_EQ(kMulti.GetCaret(), 0u);
}

TEST_F(TextInputTest, FilterSeesEveryMessageFirstAndCanSwallowIt)
{
    TextInputField kField(0);
    std::vector<TextInputMessage> kSeen;
    kField.SetFilter([&](const TextInputMessage& kMessage) {
        kSeen.push_back(kMessage);
        return kMessage.uiMessage == WM_CHAR && kMessage.uiKey == 'x';
    });
    TextInputFocus::Get().Set(&kField);
    Type("axb");
    Type(kGaUtf8);
    Key(VK_ESCAPE);
    ASSERT_TRUE(PostKeyEvent(VK_F10, true));
    Pump();
    EXPECT_EQ(kField.GetText(), std::string("ab") + kGaCp);
    ASSERT_EQ(kSeen.size(), 7u);
    EXPECT_EQ(kSeen[3].uiKey, 0xB0A1u);  // a double-byte character as one code
    EXPECT_EQ(kSeen[4].uiMessage, WM_KEYDOWN);
    EXPECT_EQ(kSeen[4].uiKey, VK_ESCAPE);
    EXPECT_EQ(kSeen[5].uiMessage, WM_KEYUP);
    EXPECT_EQ(kSeen[6].uiMessage, WM_SYSKEYDOWN);
}

TEST_F(TextInputTest, PasswordTextIsNotCopiedAndWipeEmptiesTheText)
{
    SdlRuntime::Use kVideo = SdlRuntime::Start(SdlVideo);  // the clipboard needs video
    ASSERT_TRUE(kVideo.IsStarted());
    TextInputField kPlain(0);
    TextInputField kSecret(ES_PASSWORD);
    TextInputFocus::Get().Set(&kPlain);
    Type("open");
    Key('A', KeyModCtrl);
    Key('C', KeyModCtrl);
    TextInputFocus::Get().Set(&kSecret);
    Type("hidden");
    Key('A', KeyModCtrl);
    Key('C', KeyModCtrl);
    Key('X', KeyModCtrl);
    EXPECT_EQ(kSecret.GetText(), "hidden");
    kSecret.SetSelection(-1, 0);
    Key(VK_END);
    Key('V', KeyModCtrl);
    EXPECT_EQ(kSecret.GetText(), "hiddenopen");
    kSecret.Wipe();
    EXPECT_EQ(kSecret.GetText(), "");
}

TEST_F(TextInputTest, DestroyingTheFocusedFieldDropsTheFocus)
{
    {
        TextInputField kField(0);
        TextInputFocus::Get().Set(&kField);
    }
    EXPECT_EQ(TextInputFocus::Get().GetField(), nullptr);
}
