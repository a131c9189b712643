// System messages, the chat log and the chat lines of the world; the chat windows the window set
// hands over.
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/options/OptionFiles.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/chat/ChatDisplayWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "platform/os/File.h"

#include <cstdio>
#include <cstring>

namespace
{
// A chat-log line at most (CR LF included).
constexpr uint32_t kLogLineBytes = 512;
// Relative to the program folder, which GetChatLogPath puts in front.
constexpr char kChatLogName[] = "Log\\MsgLog.txt";
}  // namespace

// One partner for the whole process, returned by reference so that callers can also set it.
// AddWhisperLine writes it and the reply command reads it.
CharNameKey& GameChat::LastWhisperPartner()
{
    static CharNameKey s_kPartner;
    return s_kPartner;
}

// Returned by reference so that it can be set from outside. IsChatBlocked treats a value above
// zero as blocked, and zero, the start value, as free.
int32_t& GameChat::MainCharChatBlock()
{
    static int32_t s_iBlock = 0;
    return s_iBlock;
}

bool GameChat::WhisperRefusal()
{
    // The "refuse whispers" tick of the system option panel.
    return GetSystemOptions().ucWisRej != 0;
}

const char* GameChat::GetChatLogPath()
{
    // The static buffer keeps the returned pointer valid after the call. Each call writes it
    // again, and snprintf cuts a path that is too long and still terminates it.
    static char s_acPath[kMakePathSize];
    std::snprintf(s_acPath, sizeof(s_acPath), "%s", MakePath(GetProgramDir(), kChatLogName));
    return s_acPath;
}

// The text must not be null, since its length is taken at once; the print methods test for that
// before they call. The file is opened and closed for each message, so no handle is held between
// them.
void GameChat::AppendChatLog(const char* pcText)
{
    // One line of at most 510 bytes, then CR LF (the log is a text file of the system code page).
    char acLine[kLogLineBytes];
    size_t uiLength = std::strlen(pcText);
    // Leaves room for the line end: a text of 600 bytes is cut to 510, and CR LF fills the buffer
    // to exactly 512. There is no terminator, so the write goes by length.
    if (uiLength > kLogLineBytes - 2)
        uiLength = kLogLineBytes - 2;
    std::memcpy(acLine, pcText, uiLength);
    acLine[uiLength++] = '\r';
    acLine[uiLength++] = '\n';
    // A missing "Log" folder leaves the message unlogged; the folder is not created.
    os::File kFile = os::File::Open(GetChatLogPath(), os::FileMode::Append);
    if (!kFile)
        return;
    kFile.Write(acLine, uiLength);
    kFile.Close();
}

void GameChat::PrintSystemMessage(const char* pcText)
{
    if (pcText == nullptr)
        return;
    // Logged before the windows are tested, so a message that comes while there is no window still
    // reaches the log. Each window is then tested by itself, and one is enough to show the text.
    AppendChatLog(pcText);
    // Shown as it stands: the text is an argument, never the format.
    if (m_pkSysMsgDisplayWin != nullptr)
        m_pkSysMsgDisplayWin->AddSystemLine("%s", pcText);
    if (m_pkChatDisplayWin != nullptr)
        m_pkChatDisplayWin->AddSystemLine("%s", pcText);
}

void GameChat::PrintAdminMessage(const char* pcText)
{
    if (pcText == nullptr)
        return;
    AppendChatLog(pcText);
    // Unlike a system message, this one needs both windows: if one is missing, neither shows it,
    // though it is already in the log.
    if (m_pkChatDisplayWin == nullptr || m_pkSysMsgDisplayWin == nullptr)
        return;
    m_pkChatDisplayWin->AddNoticeLine("%s", pcText);
    m_pkSysMsgDisplayWin->AddNoticeLine("%s", pcText);
}

// Goes to the system-message window alone and is not written to the chat log.
void GameChat::PrintNoticeMessage(const char* pcText)
{
    // Notices are their own kind (256), not the operator notices (128) of the admin message.
    if (pcText != nullptr && m_pkSysMsgDisplayWin != nullptr)
        m_pkSysMsgDisplayWin->AddFormattedSystemLine("%s", pcText);
}

void GameChat::ShowAnnouncement(const char* pcText)
{
    if (pcText == nullptr || m_pkAnnounceWin == nullptr)
        return;
    NiColorRGBA kColor;
    GetColorInfoColor(kColor, AnnounceWin::kDefaultColorRow);
    m_pkAnnounceWin->SetCallerColor(true);
    // Turns each colour part from the range 0 to 1 into a byte. The added half rounds instead of
    // cutting: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which is cut to 255.
    m_pkAnnounceWin->Show(pcText, static_cast<uint8_t>(kColor.r * 255.0f + 0.5f),
                          static_cast<uint8_t>(kColor.g * 255.0f + 0.5f), static_cast<uint8_t>(kColor.b * 255.0f + 0.5f),
                          false, 0.0f);
}

// Stores plain pointers and takes no ownership. A window must stay alive while it is set here, so
// call this again, with null if need be, before one goes away. The methods of this class test for
// null before they use a window.
void GameChat::SetChatWindows(ChatDisplayWin2* pkChat, ChatDisplayWin* pkSysMsg, AnnounceWin* pkAnnounce)
{
    m_pkChatDisplayWin = pkChat;
    m_pkSysMsgDisplayWin = pkSysMsg;
    m_pkAnnounceWin = pkAnnounce;
}

void GameChat::ShowChatLine(const char* pcName, const char* pcText)
{
    if (m_pkChatDisplayWin == nullptr || pcName == nullptr || pcText == nullptr)
        return;
    // A line longer than the buffer is cut by snprintf and still terminated. This path does not
    // ask IsChatBlocked, so the line is shown during a chat block too.
    char acLine[GameFrameWork::kFormatBytes];
    std::snprintf(acLine, sizeof(acLine), "[%s] : %s", pcName, pcText);
    m_pkChatDisplayWin->AddOtherChatLine(acLine);
}

// ---- Chat lines -----------------------------------------------------------------------------------------

bool GameChat::IsChatBlocked() const
{
    return GetChatRestriction() > 0;
}

// The two chat-window-only say lines skip the spam test: the own one as an own line on each tab,
// another character's as kind 1024 on each tab.
void GameChat::AddOwnSayLineChatOnly(const char* pcLine)
{
    if (m_pkChatDisplayWin != nullptr && pcLine != nullptr)
        m_pkChatDisplayWin->AddOwnChatLineDirect(pcLine);
}

void GameChat::AddSayLineChatOnly(const char* pcLine)
{
    if (m_pkChatDisplayWin != nullptr && pcLine != nullptr)
        m_pkChatDisplayWin->AddFlaggedChatLine(pcLine);
}

// Dropped while the chat is blocked. The two windows are independent here, so the line appears in
// whichever exists.
void GameChat::AddOwnSayLine(const char* pcLine)
{
    if (pcLine == nullptr || IsChatBlocked())
        return;
    if (m_pkChatDisplayWin != nullptr)
        m_pkChatDisplayWin->AddChatLine(pcLine);
    if (m_pkSysMsgDisplayWin != nullptr)
        m_pkSysMsgDisplayWin->AddChatLine(pcLine);
}

void GameChat::AddSayLine(const char* pcLine)
{
    if (pcLine == nullptr || IsChatBlocked())
        return;
    if (m_pkChatDisplayWin != nullptr)
        m_pkChatDisplayWin->AddOtherChatLine(pcLine);
    if (m_pkSysMsgDisplayWin != nullptr)
        m_pkSysMsgDisplayWin->AddOtherChatLine(pcLine);
}

// Both windows must exist, or the line is shown in neither. The guild and shout lines follow the
// same rule.
void GameChat::AddPartyChatLine(const CharNameKey& kName, const char* pcMessage)
{
    if (pcMessage == nullptr || IsChatBlocked() || m_pkChatDisplayWin == nullptr || m_pkSysMsgDisplayWin == nullptr)
        return;
    // A name can fill all 16 bytes of its field, so the text form needs a 17th for the terminator.
    char acName[17];
    kName.CopyTo(acName);
    m_pkChatDisplayWin->AddPartyLine("%s : %s", acName, pcMessage);
    m_pkSysMsgDisplayWin->AddPartyLine("%s : %s", acName, pcMessage);
}

void GameChat::AddGuildChatLine(const CharNameKey& kName, const char* pcMessage)
{
    if (pcMessage == nullptr || IsChatBlocked() || m_pkChatDisplayWin == nullptr || m_pkSysMsgDisplayWin == nullptr)
        return;
    char acName[17];
    kName.CopyTo(acName);
    m_pkChatDisplayWin->AddGuildLine("%s : %s", acName, pcMessage);
    m_pkSysMsgDisplayWin->AddGuildLine("%s : %s", acName, pcMessage);
}

// Shown in the chat window alone, so the system-message window is not required here.
void GameChat::AddAcademyChatLine(const CharNameKey& kName, const char* pcMessage)
{
    if (pcMessage == nullptr || IsChatBlocked() || m_pkChatDisplayWin == nullptr)
        return;
    char acName[17];
    kName.CopyTo(acName);
    m_pkChatDisplayWin->AddAcademyLine("%s : %s", acName, pcMessage);
}

void GameChat::AddShoutLine(const CharNameKey& kName, const char* pcMessage)
{
    if (pcMessage == nullptr || IsChatBlocked() || m_pkChatDisplayWin == nullptr || m_pkSysMsgDisplayWin == nullptr)
        return;
    char acName[17];
    kName.CopyTo(acName);
    m_pkChatDisplayWin->AddShoutLine("[%s] : %s", acName, pcMessage);
    m_pkSysMsgDisplayWin->AddShoutLine("[%s] : %s", acName, pcMessage);
}

// The chat block is not asked, so a special shout appears even while ordinary shouts are dropped.
// It needs and uses the chat window alone.
void GameChat::AddSpecialShoutLine(const CharNameKey& kName, const char* pcMessage)
{
    if (pcMessage == nullptr || m_pkChatDisplayWin == nullptr)
        return;
    char acName[17];
    kName.CopyTo(acName);
    m_pkChatDisplayWin->AddFlaggedShoutLine("[%s] : %s", acName, pcMessage);
}

// Shared body of the whisper lines; bTo picks the "To" or "From" form and bFlagged the special
// kind. The order of the tests matters: refusing whispers stops all of it, even the change of
// partner.
void GameChat::AddWhisperLine(const CharNameKey& kName, const char* pcMessage, bool bFlagged, bool bTo)
{
    if (WhisperRefusal())
        return;
    // Set before the other tests, so the reply command knows the partner even when a chat block or
    // a missing window keeps the line from being shown.
    LastWhisperPartner() = kName;
    // A flagged whisper passes the chat block, but not the refusal above.
    if (!bFlagged && IsChatBlocked())
        return;
    if (pcMessage == nullptr || m_pkChatDisplayWin == nullptr || m_pkSysMsgDisplayWin == nullptr)
        return;
    char acName[17];
    kName.CopyTo(acName);
    char acLine[GameFrameWork::kFormatBytes];
    // The name and the message are arguments of the line's fixed format, never a format.
    if (bTo)
        std::snprintf(acLine, sizeof(acLine), "[To %s] : %s", acName, pcMessage);
    else
        std::snprintf(acLine, sizeof(acLine), "[From %s] : %s", acName, pcMessage);
    if (bFlagged)
    {
        m_pkChatDisplayWin->AddFlaggedWhisperLine("%s", acLine);
        m_pkSysMsgDisplayWin->AddFlaggedWhisperLine("%s", acLine);
    }
    else
    {
        m_pkChatDisplayWin->AddWhisperLine("%s", acLine);
        m_pkSysMsgDisplayWin->AddWhisperLine("%s", acLine);
    }
}

void GameChat::AddWhisperFromLine(const CharNameKey& kName, const char* pcMessage)
{
    AddWhisperLine(kName, pcMessage, false, false);
}

void GameChat::AddWhisperToLine(const CharNameKey& kName, const char* pcMessage)
{
    AddWhisperLine(kName, pcMessage, false, true);
}

// The flag makes this line pass the chat block, unlike the two plain forms above.
void GameChat::AddSpecialWhisperFromLine(const CharNameKey& kName, const char* pcMessage)
{
    AddWhisperLine(kName, pcMessage, true, false);
}
