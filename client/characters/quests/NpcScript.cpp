#include "client/characters/quests/NpcScript.h"

#include "client/data/records/QuestBook.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "platform/os/CodePage.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The character's byte count at p: 2 for a lead byte followed by a byte other than the end.
size_t CharBytes(const char* p)
{
    return (IsLeadByte(static_cast<uint8_t>(*p)) && p[1] != '\0') ? 2 : 1;
}
}  // namespace

void QuestTextRef::Set(const QuestBook* pkQuestBook, uint16_t uiTextId)
{
    const QuestDataTable* pkData = pkQuestBook ? pkQuestBook->GetQuestData() : nullptr;
    const char* pcText = pkData ? pkData->FindDialogText(uiTextId) : nullptr;
    if (pcText != nullptr && pcText[0] != '\0')
        m_pcCursor = pcText;
}

void QuestTextRef::StepChar()
{
    if (m_pcCursor != nullptr && *m_pcCursor != '\0')
        m_pcCursor += CharBytes(m_pcCursor);
}

void QuestTextRef::SkipBlanks()
{
    while (m_pcCursor != nullptr && IsBlank(*m_pcCursor))
        ++m_pcCursor;
}

void QuestTextRef::SkipLine()
{
    if (m_pcCursor == nullptr)
        return;
    while (*m_pcCursor != '\0' && *m_pcCursor != '\n')
        StepChar();
    if (*m_pcCursor == '\n')
        ++m_pcCursor;
}

const char* QuestTextRef::ReadTag()
{
    if (m_pcCursor == nullptr || *m_pcCursor != '[')
        return nullptr;
    ++m_pcCursor;
    size_t uiLength = 0;
    while (*m_pcCursor != '\0')
    {
        if (*m_pcCursor == ']')
        {
            ++m_pcCursor;
            m_acTag[uiLength] = '\0';
            return m_acTag;
        }
        const size_t uiBytes = CharBytes(m_pcCursor);
        if (uiLength + uiBytes > kMaxTagLength)
        {
            // Too long for a tag: malformed, the cursor stays inside it.
            m_acTag[uiLength] = '\0';
            return nullptr;
        }
        std::memcpy(m_acTag + uiLength, m_pcCursor, uiBytes);
        uiLength += uiBytes;
        m_pcCursor += uiBytes;
    }
    return nullptr;
}

void QuestTextRef::SkipPages(const char* pcText, int iPages)
{
    m_pcCursor = pcText;
    NpcScriptToken kToken;
    for (int iFound = 0; iFound < iPages;)
    {
        const int iKind = ParseNpcScript(*this, kToken);
        if (iKind == kScriptEnd)
            return;
        if (iKind == kScriptPageEnd)
            ++iFound;
    }
}

namespace
{
// A number tag after blanks: its decimal value as atoi gives it; false when no tag can be read.
bool ReadNumberTag(QuestTextRef& rkRef, int32_t& riNumber)
{
    rkRef.SkipBlanks();
    const char* pcTag = rkRef.ReadTag();
    if (pcTag == nullptr)
        return false;
    riNumber = static_cast<int32_t>(std::strtol(pcTag, nullptr, 10));
    return true;
}

// BUTTON and BUTTON_NPC: blanks, the next '=' (over newlines), blanks, a label tag, blanks and a
// second tag (the number or the action text). False when any part is missing.
bool ReadButton(QuestTextRef& rkRef, NpcScriptToken& rkToken, bool bAction)
{
    rkRef.SkipBlanks();
    while (*rkRef.GetCursor() != '\0' && *rkRef.GetCursor() != '=')
        rkRef.StepChar();
    if (*rkRef.GetCursor() != '=')
        return false;
    rkRef.StepChar();
    rkRef.SkipBlanks();
    const char* pcLabel = rkRef.ReadTag();
    if (pcLabel == nullptr)
        return false;
    rkToken.kLabel = pcLabel;
    if (bAction)
    {
        rkRef.SkipBlanks();
        const char* pcAction = rkRef.ReadTag();
        if (pcAction == nullptr)
            return false;
        rkToken.kAction = pcAction;
        return true;
    }
    return ReadNumberTag(rkRef, rkToken.iNumber);
}

// The token of a tag that has been read.
int TagToken(QuestTextRef& rkRef, const std::string& kTag, NpcScriptToken& rkToken)
{
    if (kTag == "NAME")
        return kScriptName;
    if (kTag == "END")
        return kScriptPageEnd;
    if (kTag == "BUTTON" || kTag == "BUTTON_NPC")
    {
        const bool bAction = kTag == "BUTTON_NPC";
        if (!ReadButton(rkRef, rkToken, bAction))
            return kScriptMalformed;
        rkRef.SkipLine();
        return bAction ? kScriptButtonNpc : kScriptButton;
    }
    struct LineTag
    {
        const char* pcTag;
        int iKind;
    };
    static constexpr LineTag akLineTags[] = {
        {"LINE", kScriptLine}, {"SHOW_REWARD", kScriptShowReward}, {"EVENT", kScriptEvent}, {"MENU", kScriptMenu}};
    for (const LineTag& kLine : akLineTags)
    {
        if (kTag == kLine.pcTag)
        {
            rkRef.SkipLine();
            return kLine.iKind;
        }
    }
    static constexpr LineTag akNumberTags[] = {
        {"SCENARIO", kScriptScenario}, {"EMOTION", kScriptEmotion}, {"DELAY", kScriptDelay}};
    for (const LineTag& kNumber : akNumberTags)
    {
        if (kTag == kNumber.pcTag)
        {
            if (!ReadNumberTag(rkRef, rkToken.iNumber))
                return kScriptMalformed;
            rkRef.SkipLine();
            return kNumber.iKind;
        }
    }
    if (kTag == "NEXT")
    {
        rkToken.kLabel = GetTextByHash(kNextButtonTextKey);
        rkToken.iNumber = 1;
        rkRef.SkipLine();
        return kScriptButton;
    }
    return kScriptMalformed;
}
}  // namespace

int ParseNpcScript(QuestTextRef& rkRef, NpcScriptToken& rkToken)
{
    rkToken = NpcScriptToken();
    const char* pcCursor = rkRef.GetCursor();
    if (pcCursor == nullptr || *pcCursor == '\0')
        return rkToken.iKind = kScriptEnd;
    if (*pcCursor == '\n')
    {
        rkRef.StepChar();
        return rkToken.iKind = kScriptNewline;
    }
    if (*pcCursor == ']')
    {
        rkRef.StepChar();
        return rkToken.iKind = kScriptMalformed;
    }
    if (*pcCursor == '[')
    {
        const char* pcTag = rkRef.ReadTag();
        if (pcTag == nullptr)
            return rkToken.iKind = kScriptMalformed;
        const std::string kTag = pcTag;
        return rkToken.iKind = TagToken(rkRef, kTag, rkToken);
    }
    // A run of text up to a newline, an opening bracket or the end; a closing bracket inside it
    // makes the run malformed (its text is dropped).
    while (*rkRef.GetCursor() != '\0' && *rkRef.GetCursor() != '\n' && *rkRef.GetCursor() != '[')
    {
        if (*rkRef.GetCursor() == ']')
        {
            rkRef.StepChar();
            return rkToken.iKind = kScriptMalformed;
        }
        rkRef.StepChar();
    }
    rkToken.pcStart = pcCursor;
    rkToken.uiLength = static_cast<size_t>(rkRef.GetCursor() - pcCursor);
    return rkToken.iKind = kScriptText;
}
