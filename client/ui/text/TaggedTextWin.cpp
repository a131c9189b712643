/*
 * Keeps a label inside its box: the full text is stored, and the text node gets either that text
 * or a shortened copy ending in dots. SetText drives the path: FitText works out how many bytes
 * may stay, one of the two truncation functions builds the copy, and the tooltip and enabled state
 * are switched in the same step. VisibleText and TruncateTagged walk tags by the same rules, so
 * byte counts taken from one hold for the other. ProcessMouse turns a press and a later release
 * over the control into a notification.
 */
#include "client/ui/text/TaggedTextWin.h"

#include "client/ui/text/TaggedText.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/system/NiBoundedText.h"

#include <cstring>

namespace
{
// Appends bytes while they fit (the last byte stays for the terminator); false when cut.
bool Append(char* pcOut, size_t uiOutSize, size_t& ruiUsed, const char* pcBytes, size_t uiCount)
{
    // The extra 1 is the terminator. Nothing is written when the bytes do not fit, so a tag or a
    // multi-byte character goes in whole or not at all.
    if (ruiUsed + uiCount + 1 > uiOutSize)
        return false;
    std::memcpy(pcOut + ruiUsed, pcBytes, uiCount);
    ruiUsed += uiCount;
    pcOut[ruiUsed] = '\0';
    return true;
}
} // namespace

TaggedTextWin::~TaggedTextWin() = default;

bool TaggedTextWin::Create(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight, GlyphAtlasFont* pkFont,
                           PgWin* pkParent, const char* pcName, int32_t iID, int32_t iBudget, bool bFitToWidth,
                           PgWin* pkTooltip, int32_t iRightMargin)
{
    if (!PgWin::Create(iX, iY, uiWidth, uiHeight, pkParent, pcName, iID))
        return false;
    // Without a font the window still counts as created, but it has no text node and the
    // shortening settings keep their defaults. SetText then only stores the text.
    if (pkFont == nullptr)
        return true;
    CreateTextNode(pkFont);
    m_spTextNode->SetTags(true);
    m_iBudget = iBudget;
    m_ucFitToWidth = bFitToWidth ? 1 : 0;
    m_pkTooltip = pkTooltip;
    m_iRightMargin = iRightMargin;
    if (bFitToWidth)
        SetEnabled(true);
    return true;
}

const char* TaggedTextWin::GetText() const
{
    return m_kFullText.c_str();
}

void TaggedTextWin::SetText(const char* pcText)
{
    if (pcText == nullptr)
        return;
    m_kFullText = pcText;
    if (!m_spTextNode)
        return;
    // A budget of 0 means no budget. With neither a budget nor fit-to-width the node gets the text
    // unchanged, and tooltip and enabled state are left alone.
    if (m_iBudget != 0 || m_ucFitToWidth != 0)
    {
        char acShort[kShortTextSize];
        if (FitText(pcText, nullptr, 0, acShort))
            m_spTextNode->SetText(acShort);
        else
        {
            // Clearing first makes the next call a real change. A node that ignores an equal text,
            // as UiTextElements::SetText does, would otherwise skip measuring and layout.
            m_spTextNode->SetText("");
            m_spTextNode->SetText(pcText);
        }
    }
    else
        m_spTextNode->SetText(pcText);
}

// Once one colour tag has been read, every later "}" counts as markup and is dropped; before that
// it is ordinary text. Blanks inside a colour are dropped too. If red is a known colour name, "A
// {color,red,B C} D" gives "A BC D" and returns true.
bool TaggedTextWin::VisibleText(const char* pcText, std::string& rkVisible)
{
    rkVisible.clear();
    bool bTag = false;
    bool bInColor = false;
    for (const char* p = pcText; p != nullptr && *p != '\0';)
    {
        if (*p == '{')
        {
            const ColorTagRead kTag = ReadColorTag(p, bTag);
            if (kTag.m_eKind == ColorTagRead::COLOR)
            {
                bTag = true;
                bInColor = true;
                p = kTag.m_pcNext;
                continue;
            }
        }
        else if (*p == '}' && bTag)
        {
            bInColor = false;
            ++p;
            continue;
        }
        const size_t uiLength = TextCharLength(p);
        if (!(bInColor && *p == ' '))
            rkVisible.append(p, uiLength);
        p += uiLength;
    }
    return bTag;
}

// Finds the byte limit n, from the budget if there is one and otherwise from the width less the
// right margin, then adds iAllowance. On false pcOut is left untouched, so the caller must show
// its own text. Either result also changes the tooltip and the enabled state.
bool TaggedTextWin::FitText(const char* pcText, const char* pcSuffix, int32_t iAllowance, char* pcOut)
{
    if (pcText == nullptr || pcOut == nullptr)
        return false;
    int32_t iTotal = static_cast<int32_t>(std::strlen(pcText));
    int32_t n = 0;
    std::string kVisible;
    const bool bTags = VisibleText(pcText, kVisible);
    if (m_iBudget != 0)
        n = m_iBudget;
    else
    {
        const int32_t iWidth = GetWidth() - m_iRightMargin;
        if (bTags)
        {
            // CountBytesThatFit is given the visible text here, so the total must be counted in
            // visible bytes as well; the raw length would include the tags.
            iTotal = static_cast<int32_t>(kVisible.size());
            n = CountBytesThatFit(GetFont(), kVisible.c_str(), iWidth);
        }
        else if (pcSuffix != nullptr)
            n = CountBytesThatFit(GetFont(), (std::string(pcText) + pcSuffix).c_str(), iWidth);
        else
            n = CountBytesThatFit(GetFont(), pcText, iWidth);
    }
    n += iAllowance;
    // A limit that reaches the total means the text fits: 10 bytes with a limit of 10 stay whole,
    // with a limit of 7 they are shortened. A limit below 1 is also answered with false, leaving
    // no tooltip and a disabled control.
    if (n < 1 || n >= iTotal)
    {
        SetTooltipWindow(nullptr);
        PgWin::SetEnabled(false);
        return false;
    }
    char acCopy[kShortTextSize];
    CopyStringBounded(acCopy, sizeof(acCopy), pcText);
    char acShort[kShortTextSize];
    if (bTags)
        TruncateTagged(acShort, sizeof(acShort), acCopy, n);
    else
        TruncatePlain(acShort, sizeof(acShort), acCopy, n);
    if (m_pkTooltip != nullptr)
    {
        SetTooltipWindow(m_pkTooltip);
        // FitText is public and can run before any SetText; the stored text is then empty and the
        // argument serves as the tooltip.
        SetTooltipText(m_kFullText.empty() ? pcText : m_kFullText.c_str());
    }
    PgWin::SetEnabled(true);
    CopyStringBounded(pcOut, kShortTextSize, acShort);
    return true;
}

// Cuts on character boundaries: "Longsword" with 5 bytes gives "Longs...", and a two-byte
// character that would cross the limit is left out whole. A text of exactly iBytes bytes is not
// taken as shorter, so it also gets the dots.
void TaggedTextWin::TruncatePlain(char* pcOut, size_t uiOutSize, const char* pcText, int32_t iBytes)
{
    if (pcOut == nullptr || uiOutSize == 0)
        return;
    pcOut[0] = '\0';
    if (pcText == nullptr)
        return;
    const size_t uiLength = std::strlen(pcText);
    if (uiLength == 0 || static_cast<int64_t>(uiLength) < iBytes)
    {
        CopyStringBounded(pcOut, uiOutSize, pcText);
        return;
    }
    size_t uiUsed = 0;
    // Room is kept for the "...".
    for (const char* p = pcText; *p != '\0';)
    {
        const size_t uiChar = TextCharLength(p);
        // The 4 bytes held back are the three dots and the terminator, so the final Append has
        // room in any buffer of at least 4 bytes.
        if (static_cast<int64_t>(uiUsed + uiChar) > iBytes || uiUsed + uiChar + 4 > uiOutSize)
            break;
        Append(pcOut, uiOutSize, uiUsed, p, uiChar);
        p += uiChar;
    }
    Append(pcOut, uiOutSize, uiUsed, "...", 3);
}

// Copies tags without counting them and counts visible bytes only. Line breaks are dropped, so the
// result is a single line.
void TaggedTextWin::TruncateTagged(char* pcOut, size_t uiOutSize, const char* pcText, int32_t iBytes)
{
    if (pcOut == nullptr || uiOutSize == 0)
        return;
    pcOut[0] = '\0';
    if (pcText == nullptr)
        return;
    // Room kept for a closing "}" and the "...".
    const size_t uiRoom = uiOutSize > 5 ? uiOutSize - 4 : 1;
    size_t uiUsed = 0;
    int32_t iVisible = 0;
    bool bTag = false;
    bool bInColor = false;
    bool bCut = false;
    const char* p = pcText;
    while (*p != '\0')
    {
        if (*p == '\r' || *p == '\n')
        {
            ++p;
            continue;
        }
        if (*p == '{')
        {
            const ColorTagRead kTag = ReadColorTag(p, bTag);
            if (kTag.m_eKind == ColorTagRead::COLOR)
            {
                bTag = true;
                bInColor = true;
                if (!Append(pcOut, uiRoom, uiUsed, p, static_cast<size_t>(kTag.m_pcNext - p)))
                {
                    bCut = true;
                    // The opening tag was not written, so no "}" may be added for it after the
                    // loop.
                    bInColor = false;
                    break;
                }
                p = kTag.m_pcNext;
                continue;
            }
        }
        else if (*p == '}' && bTag)
        {
            // A "}" with no colour open is dropped, so the output gets a closing brace only for a
            // colour that was opened.
            if (bInColor && !Append(pcOut, uiRoom, uiUsed, "}", 1))
            {
                bCut = true;
                break;
            }
            bInColor = false;
            ++p;
            continue;
        }
        const size_t uiChar = TextCharLength(p);
        if (bInColor && *p == ' ')
        {
            ++p;
            continue;
        }
        if (!Append(pcOut, uiRoom, uiUsed, p, uiChar))
        {
            bCut = true;
            break;
        }
        p += uiChar;
        iVisible += static_cast<int32_t>(uiChar);
        // The test follows the append, so the character that passes the limit is kept: "ABCDEF"
        // with 3 gives "ABCD...".
        if (iVisible > iBytes)
        {
            bCut = true;
            break;
        }
    }
    // A colour left open (cut, or a text that ends inside its tag) is closed.
    if (bInColor)
        Append(pcOut, uiOutSize, uiUsed, "}", 1);
    if (bCut)
    {
        std::string kVisible;
        VisibleText(pcText, kVisible);
        // When the buffer ran out first, p still stands on unread text, and that alone calls for
        // the dots.
        if (static_cast<int64_t>(kVisible.size()) > iBytes || *p != '\0')
            Append(pcOut, uiOutSize, uiUsed, "...", 3);
    }
}

// The press is looked at before the release, so both arriving in one pass still make a click.
// Hover is reported through rbHovered, which is left unchanged when the control cannot take input.
void TaggedTextWin::ProcessMouse(bool& rbHovered)
{
    if (!CanTakeInput())
        return;
    UiWindowManager& kM = UiWindowManager::Get();
    const int32_t iPX = kM.GetPointerX();
    const int32_t iPY = kM.GetPointerY();
    rbHovered = IsPointInside(iPX, iPY);
    // Any left press arms the click and a release over the control completes it: in a list a
    // press on one cell and a release on another of the row clicks the second.
    if (kM.Pressed(UI_BUTTON_LEFT).IsSet())
        m_ucPressed = 1;
    if (kM.Released(UI_BUTTON_LEFT).IsSet() && rbHovered && m_ucPressed != 0)
    {
        // Disarmed before the notifications go out, so one press gives at most one click, even
        // when there is no parent to tell.
        m_ucPressed = 0;
        if (GetParentWin() != nullptr)
        {
            const int32_t aiPointer[2] = {iPX, iPY};
            // The event data is the address of a local array, so a handler may read it only during
            // the call and must copy the position to keep it.
            const uintptr_t uiData = reinterpret_cast<uintptr_t>(aiPointer);
            OnEvent(UI_RAW_LEFT_RELEASED, uiData, this);
            DispatchPhase(UI_RAW_LEFT_RELEASED, uiData, 1);
        }
    }
    // The first window to claim the pointer keeps it; a window processed later finds the slot
    // taken.
    if (rbHovered && GetMouseOpaque() && IsEnabled() && kM.GetHoveredWindow() == nullptr)
        kM.SetHoveredWindow(this);
}

TaggedTextWin* CreateTaggedTextControl(int32_t iX, int32_t iY, uint32_t uiWidth, uint32_t uiHeight,
                                       GlyphAtlasFont* pkFont, PgWin* pkParent, const char* pcName, int32_t iID,
                                       int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin)
{
    // The lambda captures the arguments by reference, so it must run before this function returns.
    return CreateWindowOf<TaggedTextWin>([&](TaggedTextWin& kWin) {
        return kWin.Create(iX, iY, uiWidth, uiHeight, pkFont, pkParent, pcName, iID, iBudget, bFitToWidth, pkTooltip,
                           iRightMargin);
    });
}
