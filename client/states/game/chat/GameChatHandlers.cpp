// The chat owner's handlers: the ACT (department 8) chat lines, whispers, shouts, party chat and
// notices, the guild and academy chat lines, and the MISC chat options, server notice and
// remaining time. Every body is read through a bounded reader: a message shorter than its fields
// is dropped, chat texts are copied terminated, and a server text is never used as a format.
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/Char.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameMessages.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/view/GameView.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "client/windows/chat/ChatSpamSettings.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

using namespace game_handlers;

namespace game_handlers
{
namespace
{
// Longest chat text in bytes, without the terminator. Say lines and shouts with a larger count are
// dropped, while whispers and party chat are cut to it.
constexpr size_t kChatTextMax = 128;
// Holds the longest say line without cutting: "[" + 16 name bytes + "] : " + 128 text bytes +
// terminator is 150.
constexpr size_t kChatLineBytes = 256;
constexpr size_t kNoticeLineMax = 128;
constexpr uint32_t kTextWhisperAbsent = 0x4CB87A75;
constexpr uint32_t kTextWhisperRefused = 0x8BC37FD3;
constexpr uint32_t kText2WhisperBlocked = 0xC10ADD20;
constexpr uint32_t kTextShoutWait = 0xA300D0D3;
constexpr uint32_t kTextShoutFailed = 0x88A89689;
constexpr uint32_t kTextNoticeFormat = 0x3830508A;
constexpr uint32_t kNoticeSound = 2;
constexpr char kAdminNotice[] = "Admin level is 100";
// The guild and academy chat lines: a 16-byte name, a text cut at 128 bytes.
constexpr size_t kGuildChatNameBytes = 16;
constexpr size_t kGuildChatTextMax = 128;
constexpr uint16_t kCodeServerNotice = 4052;
constexpr uint32_t kText2ServerNotice = 0x0B4B3476;
constexpr uint32_t kText2RemainMinutes = 0x255F559D;
constexpr uint32_t kTextRemainSeconds = 0x1A5A5597;

// A chat text of n bytes copied terminated (n already checked or limited to 128).
bool ReadChatText(ByteReader& rkPayload, size_t uiCount, char (&acText)[kChatTextMax + 1])
{
    // Clearing first supplies the terminator: at most 128 of the 129 bytes are filled, so the last
    // stays zero. A caller must limit uiCount before the call, as nothing here checks it.
    std::memset(acText, 0, sizeof(acText));
    return rkPayload.Bytes(acText, uiCount);
}

// Makes a zero-padded 16-byte field. A name of 16 characters or more fills it with no terminator,
// so the field must not be used as a C string; a null name gives an all-zero field.
void NameField(const char* pcName, char (&acField)[16])
{
    std::memset(acField, 0, sizeof(acField));
    if (pcName != nullptr)
        std::memcpy(acField, pcName, strnlen(pcName, sizeof(acField)));
}

CharNameKey KeyOf(const char (&acField)[16])
{
    return CharNameKey::FromBytes(reinterpret_cast<const uint8_t*>(acField));
}

// The text with its first "%s" replaced by the argument; any other '%' stays as it stands.
void SubstituteText(char* pcOut, size_t uiSize, const char* pcFormat, const char* pcArgument)
{
    // An empty or null format yields the argument alone. A format that has text but no "%s" is
    // kept and the argument is lost.
    std::string kLine = pcFormat != nullptr ? pcFormat : "";
    const size_t uiAt = kLine.find("%s");
    if (uiAt != std::string::npos)
        kLine.replace(uiAt, 2, pcArgument != nullptr ? pcArgument : "");
    else if (kLine.empty() && pcArgument != nullptr)
        kLine = pcArgument;
    // The line goes through "%s" so that a '%' from the table or from the server's text is printed
    // as it stands. Text beyond uiSize - 1 bytes is cut.
    std::snprintf(pcOut, uiSize, "%s", kLine.c_str());
}
}  // namespace
}  // namespace game_handlers

// Slots stay in order of first arrival, since a partner who whispers again is not moved to the
// end.
void GameChat::RememberWhisperPartner(const CharNameKey& kName)
{
    for (const CharNameKey& rkSlot : m_akRecentWhisper)
        if (rkSlot == kName)
            return;
    for (CharNameKey& rkSlot : m_akRecentWhisper)
        if (rkSlot.IsEmpty())
        {
            rkSlot = kName;
            return;
        }
    // All six are taken: A B C D E F with G arriving becomes B C D E F G, and A is forgotten.
    // Copying upward from index 0 matters, as each slot must be read before it is overwritten.
    for (size_t i = 0; i + 1 < m_akRecentWhisper.size(); ++i)
        m_akRecentWhisper[i] = m_akRecentWhisper[i + 1];
    m_akRecentWhisper.back() = kName;
}

// ---- Chat and notices ----------------------------------------------------------------------------

int GameChat::On_NC_ACT_CHAT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucCount = rkPayload.U8();
    const uint8_t ucFlags = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The message carries only a handle and the speaker's name comes from the character, so
    // without one there is nothing to show and the line is dropped.
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 8, 2);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    char acName[16];
    NameField(pkChar->GetName(), acName);
    // The block test works on the name field, so it has to follow NameField. A count of 0 or above
    // 128 drops the line instead of cutting it.
    if (IsChatSpeakerBlocked(m_rkGame.GetWindows(), acName) || ucCount == 0 || ucCount > kChatTextMax)
        return HandledLength(rkPayload);
    char acText[kChatTextMax + 1];
    if (!ReadChatText(rkPayload, ucCount, acText))
        return HandledLength(rkPayload);
    // One byte more than the field, so that a full 16-character name is still terminated for "%s".
    char acShownName[17] = {};
    std::memcpy(acShownName, acName, sizeof(acName));
    char acLine[kChatLineBytes];
    std::snprintf(acLine, sizeof(acLine), "[%s] : %s", acShownName, acText);
    const bool bOwn = IsMainCharHandle(usHandle);
    // Bit 2 lets the line into the chat windows and bit 1 then picks the chat-only form. Flags 3
    // give a ChatOnly line, 2 the ordinary line, and 0 or 1 only the speech balloon below.
    if ((ucFlags & 2) != 0)
    {
        if ((ucFlags & 1) != 0)
            bOwn ? AddOwnSayLineChatOnly(acLine) : AddSayLineChatOnly(acLine);
        else
            bOwn ? AddOwnSayLine(acLine) : AddSayLine(acLine);
    }
    // Takes the bare text, not acLine: the balloon hangs on the speaker, so it needs no "[name] :
    // " prefix.
    OverheadText::Get().ShowSpeechBalloon(usHandle, acText);
    return HandledLength(rkPayload);
}

int GameChat::On_NC_ACT_WHISPER_CMD(ByteReader& rkPayload)
{
    char acName[16];
    rkPayload.Bytes(acName, sizeof(acName));
    const uint8_t ucFlags = rkPayload.U8();
    // A count above 128 is cut, not refused: 200 reads the first 128 bytes and leaves the rest
    // unread.
    const size_t uiCount = std::min<size_t>(rkPayload.U8(), kChatTextMax);
    char acText[kChatTextMax + 1];
    // The order of the tests matters: Ok() comes first so that acName is examined only once it was
    // really read, and the text is read only for a speaker who is not blocked.
    if (!rkPayload.Ok() || IsChatSpeakerBlocked(m_rkGame.GetWindows(), acName) || !ReadChatText(rkPayload, uiCount, acText))
        return HandledLength(rkPayload);
    const CharNameKey kName = KeyOf(acName);
    if ((ucFlags & 1) != 0)
        AddSpecialWhisperFromLine(kName, acText);
    else
        AddWhisperFromLine(kName, acText);
    RememberWhisperPartner(kName);
    char acPartner[17];
    // The name is read back from the process-wide last partner, not taken from kName, so this must
    // stay after the whisper line above, which is where the partner gets stored.
    LastWhisperPartner().CopyTo(acPartner);
    m_kRecentWhisperNames.Add(std::string_view(acPartner, strnlen(acPartner, 16)));
    // The sender becomes the partner in the chat display's whisper-name box, unless the player is
    // typing there.
    if (m_pkChatDisplayWin != nullptr && !m_pkChatDisplayWin->IsInputPanelShown())
    {
        // Copied to 17 bytes because a 16-character acName has no terminator of its own.
        char acShown[17] = {};
        std::memcpy(acShown, acName, sizeof(acName));
        m_pkChatDisplayWin->SetWhisperNameText(acShown);
    }
    return HandledLength(rkPayload);
}

// Turns the answer to a sent whisper into a system message. A result not listed here prints
// nothing.
int GameChat::On_NC_ACT_WHISPER_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    switch (usResult)
    {
    case 3945: PrintSystemMessage(GetTextByHash(kTextWhisperAbsent)); break;
    case 3946: PrintSystemMessage(GetTextByHash(kTextWhisperRefused)); break;
    // This key belongs to the second text table, unlike the two above, so the lookup function has
    // to change with it.
    case 3948: PrintSystemMessage(GetText2ByHash(kText2WhisperBlocked)); break;
    default: break;
    }
    return HandledLength(rkPayload);
}

// Shows the player's own whisper. The name is the receiver's, so there is no block test, and the
// six partner slots are left alone. A count of 0 still adds a line with empty text.
int GameChat::On_NC_ACT_WHISPERECHO_CMD(ByteReader& rkPayload)
{
    char acName[16];
    rkPayload.Bytes(acName, sizeof(acName));
    const size_t uiCount = std::min<size_t>(rkPayload.U8(), kChatTextMax);
    char acText[kChatTextMax + 1];
    if (rkPayload.Ok() && ReadChatText(rkPayload, uiCount, acText))
        AddWhisperToLine(KeyOf(acName), acText);
    return HandledLength(rkPayload);
}

int GameChat::On_NC_ACT_NOTICE_CMD(ByteReader& rkPayload)
{
    const uint8_t ucCount = rkPayload.U8();
    if (!rkPayload.Ok() || ucCount == 0)
        return HandledLength(rkPayload);
    // The whole text (up to 255 bytes) is kept; the line is cut to 128 bytes afterwards.
    char acNotice[256] = {};
    if (!rkPayload.Bytes(acNotice, ucCount))
        return HandledLength(rkPayload);
    // The server's grant of the admin level marks this state's character only: the mark goes with
    // the state's next entry, so it never passes to another account or character.
    if (std::strcmp(acNotice, kAdminNotice) == 0)
        m_rkGame.SetAdmin(true);
    // The admin comparison above needs the raw notice, so the wrapping and cutting come after it.
    // A 200-byte notice keeps only the first 128 bytes of the formatted line.
    char acLine[kNoticeLineMax + 1];
    SubstituteText(acLine, sizeof(acLine), GetTextByHash(kTextNoticeFormat), acNotice);
    ShowAnnouncement(acLine);
    PrintAdminMessage(acLine);
    SoundManager::GetInstance().PlayUiSound(static_cast<int32_t>(kNoticeSound));
    return HandledLength(rkPayload);
}

// Checked and cut like a whisper, but with no flags byte and no balloon.
int GameChat::On_NC_ACT_PARTYCHAT_CMD(ByteReader& rkPayload)
{
    char acName[16];
    rkPayload.Bytes(acName, sizeof(acName));
    const size_t uiCount = std::min<size_t>(rkPayload.U8(), kChatTextMax);
    char acText[kChatTextMax + 1];
    if (!rkPayload.Ok() || IsChatSpeakerBlocked(m_rkGame.GetWindows(), acName) || !ReadChatText(rkPayload, uiCount, acText))
        return HandledLength(rkPayload);
    AddPartyChatLine(KeyOf(acName), acText);
    return HandledLength(rkPayload);
}

int GameChat::On_NC_ACT_SHOUT_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    // 1984 is the one result that needs no message. 1985 prints the wait text and every other
    // value the failure text.
    if (!rkPayload.Ok() || usResult == 1984)
        return HandledLength(rkPayload);
    PrintSystemMessage(GetTextByHash(usResult == 1985 ? kTextShoutWait : kTextShoutFailed));
    return HandledLength(rkPayload);
}

int GameChat::On_NC_ACT_SHOUT_CMD(ByteReader& rkPayload)
{
    char acName[16];
    rkPayload.Bytes(acName, sizeof(acName));
    const uint8_t ucFlags = rkPayload.U8();
    const uint8_t ucCount = rkPayload.U8();
    // Unlike whispers and party chat, an empty or over-long shout is dropped whole.
    if (!rkPayload.Ok() || ucCount == 0 || ucCount > kChatTextMax || IsChatSpeakerBlocked(m_rkGame.GetWindows(), acName))
        return HandledLength(rkPayload);
    char acText[kChatTextMax + 1];
    if (!ReadChatText(rkPayload, ucCount, acText))
        return HandledLength(rkPayload);
    const CharNameKey kName = KeyOf(acName);
    if ((ucFlags & 1) != 0)
        AddSpecialShoutLine(kName, acText);
    else
        AddShoutLine(kName, acText);
    // The message has a name but no handle, so the speaker is looked up among the known
    // characters. When none is found, the shout appears as a chat line without a balloon.
    if (const Char* pkChar = CharMgr::Get().FindByName16(acName))
        OverheadText::Get().ShowSpeechBalloon(pkChar->GetHandle(), acText);
    return HandledLength(rkPayload);
}

// ---- Guild and academy chat ----------------------------------------------------------------------

bool GameChat::ReadGuildChat(ByteReader& rkPayload, CharNameKey& rkName, std::string& rkText)
{
    // Reads from a copy, so the caller's reader keeps its position whatever the result.
    ByteReader kBody = rkPayload;
    const uint32_t uiGuildId = kBody.U32();
    char acName[kGuildChatNameBytes];
    kBody.Bytes(acName, sizeof(acName));
    const uint8_t ucLength = kBody.U8();
    if (!kBody.Ok())
        return false;
    // The text is cut at 128 bytes and to what the message holds.
    const size_t uiLength = std::min<size_t>({ucLength, kGuildChatTextMax, kBody.Remaining()});
    // Limiting by Remaining() keeps the span inside the message: a length of 200 with 90 bytes
    // left gives 90. A short text is therefore shown as far as it goes, while a short header is
    // refused above.
    const std::span<const uint8_t> kText = kBody.Span(uiLength);
    if (uiGuildId != m_rkGame.Maps().GetMainCharGuildId() || game_handlers::IsChatSpeakerBlocked(m_rkGame.GetWindows(), acName))
        return false;
    // The outputs are written only after every test has passed, so on false the caller's name and
    // text are unchanged.
    rkName = CharNameKey::FromBytes(reinterpret_cast<const uint8_t*>(acName));
    rkText.assign(reinterpret_cast<const char*>(kText.data()), kText.size());
    // Ends the text at its first zero byte: four bytes "hi" plus two zeros shrink to length 2.
    rkText.resize(strnlen(rkText.c_str(), rkText.size()));
    return true;
}

// ---- MISC chat options and notices ---------------------------------------------------------------

int GameChat::On_NC_MISC_CHATOPTION_CMD(ByteReader& rkPayload)
{
    // The settings are read before the window is tested. With no chat window they are dropped, not
    // kept for later.
    ChatSpamSettings kSettings;
    if (kSettings.Read(rkPayload) && m_pkChatDisplayWin != nullptr)
    {
        // Any non-zero byte becomes 1, so the window receives plain 0 or 1 switches.
        kSettings.ucShowFiltered = kSettings.ucShowFiltered != 0 ? 1 : 0;
        kSettings.ucSpamCheck = kSettings.ucSpamCheck != 0 ? 1 : 0;
        m_pkChatDisplayWin->ApplySpamSettings(kSettings);
    }
    return HandledLength(rkPayload);
}

int GameChat::On_NC_MISC_SERVERNOTICE_ACK(ByteReader& rkPayload)
{
    uint16_t usCode = 0;
    // Only this one code prints the notice; other codes and a failed read pass silently.
    if (ReadResult16(rkPayload, usCode) && usCode == kCodeServerNotice)
        PrintSystemMessage(GetText2ByHash(kText2ServerNotice));
    return HandledLength(rkPayload);
}

int GameChat::On_NC_MISC_REMAINTIME_CMD(ByteReader& rkPayload)
{
    uint32_t uiSeconds = 0;
    if (!ReadValue32(rkPayload, uiSeconds))
        return HandledLength(rkPayload);
    // From one minute on, the text takes minutes and seconds: 125 gives "2" and "5", 60 gives "1"
    // and "0". Below that, 59 gives the single argument "59". The two texts come from different
    // tables and take different numbers of arguments, so key, lookup and list must change
    // together.
    if (uiSeconds >= 60)
        PrintSystemMessage(FormatTableText(GetText2ByHash(kText2RemainMinutes),
                                           {std::to_string(uiSeconds / 60), std::to_string(uiSeconds % 60)})
                               .c_str());
    else
        PrintSystemMessage(FormatTableText(GetTextByHash(kTextRemainSeconds), {std::to_string(uiSeconds)}).c_str());
    return HandledLength(rkPayload);
}
