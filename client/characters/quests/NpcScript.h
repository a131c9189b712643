#pragma once
// The NPC dialog script language: plain text with newlines and bracketed tags, read one token at a
// time through a cursor (QuestTextRef) that points into a zero-terminated script it does not own.
// Texts are double-byte code-page bytes: a lead byte and the byte after it always travel together
// (a lead byte right before the terminating zero stands alone, so nothing is read past the end).
//
// Tags hold at most 127 bytes; a longer one is malformed (kind 14). A BUTTON or BUTTON_NPC tag
// without an equals sign after it is malformed too. Labels and action texts are owned copies in
// the token, valid for as long as the token. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

class QuestBook;

// Token kinds shared by the tokenizer and the windows that read its tokens.
enum NpcScriptKind : int
{
    kScriptText = 0,
    kScriptName = 1,
    kScriptNewline = 2,
    kScriptShowReward = 3,
    kScriptLine = 4,
    kScriptEvent = 6,
    kScriptButton = 7,
    kScriptButtonNpc = 8,
    kScriptScenario = 9,
    kScriptEnd = 11,
    kScriptMenu = 12,
    kScriptEmotion = 13,
    kScriptMalformed = 14,
    kScriptDelay = 15,
    kScriptPageEnd = 16,
};

struct NpcScriptToken
{
    int iKind = kScriptEnd;
    // Kind 0: the run inside the script.
    const char* pcStart = nullptr;
    size_t uiLength = 0;
    // Kinds 7 and 8: the label; kind 8: the action text.
    std::string kLabel;
    std::string kAction;
    // Kinds 7, 9, 13 and 15.
    int32_t iNumber = 0;
};

// The text key of the label of the tag "NEXT".
constexpr uint32_t kNextButtonTextKey = 0x96ADFCF0;

class QuestTextRef
{
public:
    static constexpr size_t kMaxTagLength = 127;

    QuestTextRef() = default;
    explicit QuestTextRef(const char* pcText) : m_pcCursor(pcText) {}

    // Points at the quest dialog text of the id when the quest book has one that is not empty;
    // otherwise the cursor stays where it was.
    void Set(const QuestBook* pkQuestBook, uint16_t uiTextId);
    void SetText(const char* pcText) { m_pcCursor = pcText; }
    const char* GetCursor() const { return m_pcCursor; }

    // Reads one tag at the cursor: null without moving when the cursor is not at '['; else the
    // tag text (in this cursor's buffer, valid until its next tag) with the cursor after the ']'.
    // The end of the script before ']' gives null with the cursor at the end; a tag of more than
    // 127 bytes gives null with the cursor inside the tag.
    const char* ReadTag();
    // Points at the text, then reads tokens until n "END" tags have been read or the script ends;
    // the cursor then stands right after the n-th "END" (page n, counted from 0).
    void SkipPages(const char* pcText, int iPages);

    // Cursor steps used by the tokenizer.
    void SkipBlanks();
    // To the next newline or the end, then over that newline.
    void SkipLine();
    // Over the character at the cursor (both bytes of a double-byte character).
    void StepChar();

private:
    const char* m_pcCursor = nullptr;
    char m_acTag[kMaxTagLength + 1] = {};
};

// The next token at the cursor; the cursor advances past it. Answers the token's kind.
int ParseNpcScript(QuestTextRef& rkRef, NpcScriptToken& rkToken);
