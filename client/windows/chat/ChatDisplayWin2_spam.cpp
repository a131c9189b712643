// The spam filter of the tabbed chat window: repeated lines of one speaker within 30 seconds.
#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatLineCategory.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "client/windows/chat/ChatWindowOwner.h"
#include "client/windows/pattern/WindowClock.h"

#include <cstdio>
#include <cstring>

namespace
{
// The speaker of a line "[NAME] : text": the bytes between "[" and the first "]", when there
// are at most 16 of them.
bool SpeakerOf(const char* pcLine, char* pcOut)
{
    // The null test lets callers pass a slot's stored text without checking it first.
    if (pcLine == nullptr || pcLine[0] != '[')
        return false;
    const char* pcClose = std::strchr(pcLine + 1, ']');
    if (pcClose == nullptr)
        return false;
    // "[Bob] : hi" gives 3. "[]" gives 0 and is accepted as an empty name.
    const auto uiLength = static_cast<size_t>(pcClose - (pcLine + 1));
    if (uiLength > ChatLineListWin::kNameBytes)
        return false;
    std::memcpy(pcOut, pcLine + 1, uiLength);
    // With a name of full length the terminator goes to index kNameBytes, so pcOut needs room for
    // kNameBytes + 1 bytes.
    pcOut[uiLength] = '\0';
    return true;
}

// The message after the first ":" (two characters on, past ": "); null when there is none.
const char* MessageOf(const char* pcLine)
{
    const char* pcColon = std::strchr(pcLine, ':');
    // The tests run from left to right, so pcColon[2] is not read when the text ends right after
    // the colon. "[Bob] : hi" yields "hi", and "[Bob] : " yields null.
    if (pcColon == nullptr || pcColon[1] == '\0' || pcColon[2] == '\0')
        return nullptr;
    return pcColon + 2;
}

// The first 128 bytes of a text.
void Cut(const char* pcText, char* pcOut)
{
    // The size includes the terminator, and the "%s" format keeps percent signs in chat text from
    // being read as format codes.
    std::snprintf(pcOut, ChatDisplayWin2::kSimilarityChars + 1, "%s", pcText);
}
}  // namespace

// Returns 1 when the line may be shown normally and 0 when it repeats a recent line of the same
// speaker in this tab's list. A missing list, a list with checking off, and a line without a
// readable speaker all give 1.
int32_t ChatDisplayWin2::IsNotSpam(uint32_t uiTab, const char* pcLine)
{
    ChatLineListWin* pkList = GetList(uiTab);
    if (pkList == nullptr || pkList->m_ucSpamCheck == 0)
        return 1;
    char acSpeaker[ChatLineListWin::kNameBytes + 1];
    if (!SpeakerOf(pcLine, acSpeaker))
        return 1;
    const char* pcMessage = MessageOf(pcLine);
    const float fNow = GetWindowClock().fNow;
    const int32_t iThreshold = SpamThresholdPercent();
    char acMine[kSimilarityChars + 1];
    char acTheirs[kSimilarityChars + 1];
    for (int32_t iSlot = 0; iSlot < pkList->GetCapacity(); ++iSlot)
    {
        const float fTime = pkList->GetLineTime(iSlot);
        // A time of 0 marks a slot to skip. With the clock at 100 and a window of 30 seconds,
        // lines stamped before 70 are passed over, while one stamped exactly 70 is still compared.
        if (fTime == 0.0f || fTime < fNow - kSpamWindowSeconds)
            continue;
        const char* pcStored = pkList->GetLineText(iSlot);
        char acStoredSpeaker[ChatLineListWin::kNameBytes + 1];
        if (!SpeakerOf(pcStored, acStoredSpeaker) ||
            std::strncmp(acStoredSpeaker, acSpeaker, ChatLineListWin::kNameBytes) != 0)
            continue;
        const char* pcStoredMessage = MessageOf(pcStored);
        // If the new line has no message, every slot is skipped and the line passes.
        if (pcMessage == nullptr || pcStoredMessage == nullptr)
            continue;
        Cut(pcMessage, acMine);
        Cut(pcStoredMessage, acTheirs);
        if (!m_kSimilarity.Compare(acMine, acTheirs))
            continue;
        // The limit itself counts as spam: at a threshold of 55, a similarity of 55 is already
        // rejected. One match is enough to end the search.
        if (m_kSimilarity.GetSimilarity() >= static_cast<float>(iThreshold))
            return 0;
    }
    return 1;
}

// Tests the line against each tab's own list, so the same text can be spam in one tab and normal
// in another.
void ChatDisplayWin2::AddSpamTested(uint32_t uiCategory, const char* pcText)
{
    for (uint32_t uiTab = 0; uiTab < kTabCount; ++uiTab)
    {
        ChatLineListWin* pkList = m_apkLists[uiTab];
        if (pkList == nullptr)
            continue;
        // The test has to come before the line is added, or the line could be compared with
        // itself.
        if (IsNotSpam(uiTab, pcText) == 1)
        {
            if (uiCategory == CHAT_LINE_OWN)
                pkList->AddChat(pcText);
            else
                pkList->AddFilteredTextCopy(uiCategory, pcText);
        }
        else
        {
            // A repeat is not dropped; it goes into the list under the spam category.
            pkList->AddFilteredTextCopy(CHAT_LINE_SPAM, pcText);
        }
    }
}

void ChatDisplayWin2::AddChatLine(const char* pcText)
{
    AddSpamTested(CHAT_LINE_OWN, pcText);
}

void ChatDisplayWin2::AddOtherChatLine(const char* pcText)
{
    AddSpamTested(CHAT_LINE_OTHER, pcText);
}

bool ChatDisplayWin2::IsSpamPanelShown() const
{
    // A missing panel counts as shown.
    return m_pkSpamPanel == nullptr || m_pkSpamPanel->IsVisible();
}

void ChatDisplayWin2::ShowSpamPanel(bool bShow)
{
    for (PgWin* pkWin : {m_pkSpamPanel, static_cast<PgWin*>(m_pkSpamCheckCaption),
                         static_cast<PgWin*>(m_pkShowFilteredCaption), static_cast<PgWin*>(m_pkSpamLevelCaption),
                         static_cast<PgWin*>(m_pkSpamCheck), static_cast<PgWin*>(m_pkShowFiltered),
                         static_cast<PgWin*>(m_pkSpamSlider)})
        if (pkWin != nullptr)
            pkWin->SetVisible(bShow);
    // Hiding the panel is what passes the settings on to the owner. Each call with false sends
    // them, even if the panel was hidden already.
    if (!bShow && m_pkOwner != nullptr)
        m_pkOwner->SendChatSpamSettings(GetSpamSettings());
}

ChatSpamSettings ChatDisplayWin2::GetSpamSettings() const
{
    ChatSpamSettings kSettings;
    kSettings.ucShowFiltered = m_pkShowFiltered != nullptr && m_pkShowFiltered->IsToggled() ? 1 : 0;
    kSettings.ucSpamCheck = m_pkSpamCheck != nullptr && m_pkSpamCheck->IsToggled() ? 1 : 0;
    // The slider position is turned into a percentage before it is stored, so position 9 is sent
    // as 55.
    kSettings.ucThresholdPercent = static_cast<uint8_t>(SpamThresholdPercent());
    return kSettings;
}

void ChatDisplayWin2::SetShowFiltered(bool bShow)
{
    // The list's flag and the toggle hold the same setting and are written together, because
    // GetSpamSettings reads the toggle while the list uses its own flag.
    if (m_apkLists[TAB_GENERAL] != nullptr)
        m_apkLists[TAB_GENERAL]->m_ucShowHidden = bShow ? 1 : 0;
    if (m_pkShowFiltered != nullptr)
        m_pkShowFiltered->SetToggle(bShow);
}

void ChatDisplayWin2::SetSpamCheck(bool bCheck)
{
    if (m_apkLists[TAB_GENERAL] != nullptr)
        m_apkLists[TAB_GENERAL]->m_ucSpamCheck = bCheck ? 1 : 0;
    if (m_pkSpamCheck != nullptr)
        m_pkSpamCheck->SetToggle(bCheck);
}

void ChatDisplayWin2::SetSpamThreshold(int32_t iPercent)
{
    // Integer division rounds to the slider's steps of 5: 55 gives position 9, and 53 gives 47 / 5
    // = 9 as well, which reads back as 55.
    const int32_t iPosition = (100 - iPercent) / 5;
    if (m_pkSpamSlider != nullptr)
        m_pkSpamSlider->SetPos(iPosition);
    if (m_spSpamMarker)
    {
        char acTip[16];
        // The tooltip shows the position and not the percentage. It is read back from the slider,
        // so it matches what the slider holds after SetPos.
        std::snprintf(acTip, sizeof(acTip), "%d", m_pkSpamSlider != nullptr ? m_pkSpamSlider->m_iPosition : iPosition);
        m_spSpamMarker->SetTooltipText(acTip);
    }
}

int32_t ChatDisplayWin2::SpamThresholdPercent() const
{
    const int32_t iPosition = m_pkSpamSlider != nullptr ? m_pkSpamSlider->m_iPosition : 9;
    // The inverse of SetSpamThreshold: a higher position means a lower threshold, so less similar
    // lines are caught too.
    return 100 - 5 * iPosition;
}

void ChatDisplayWin2::ApplySpamSettings(const ChatSpamSettings& kSettings)
{
    // Goes through the setters so that the controls and the general list change together. Nothing
    // is sent to the owner on this path.
    SetSpamCheck(kSettings.ucSpamCheck != 0);
    SetSpamThreshold(kSettings.ucThresholdPercent);
    SetShowFiltered(kSettings.ucShowFiltered != 0);
}
