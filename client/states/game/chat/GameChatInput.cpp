// Chat input: a typed line becomes a say line, a line for the chat mode, a slash command or an
// admin's developer command; the input history, the recent whisper partners and the whisper and
// reply shortcuts of the input line.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/FormatText.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/social/GameSocial.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/chat/ChatDisplayWin2.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/os/CodePage.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>
#include <string_view>

namespace
{
constexpr uint32_t kTextUnknownCommand = 0x28597396;
constexpr uint32_t kTextBadWhisperName = 0xBAD72752;
constexpr uint32_t kTextNoWhisperPartner = 0x48706B65;
constexpr uint32_t kTextBlocked = 0x3E738588;
constexpr uint32_t kWordPartyInvite = 0x43706657;
constexpr uint32_t kWordPartyLeave = 0xE7271D0A;
constexpr uint32_t kWordPartyCommand20 = 0x31301252;
// The word of one of the party commands in the text table. RunChatCommand looks it up on each call
// and matches it as a prefix of the line without its slash.
constexpr uint32_t kWordPartyCommand40 = 0x8373A89C;
// The raw whisper line keeps at most this much (the input line's limit is far below it).
constexpr size_t kRawWhisperBytes = 1023;
// The Hangul letters on the R and W keys of a Korean keyboard, in the game's code page.
constexpr char kKoreanReply[] = "\xA4\xA1 ";

// Whether the block-list window (when there is one) lists the 16-byte name.
bool IsBlockListed(const PgWin* pkWin, const uint8_t (&aucName)[16])
{
    // The cast of a null pointer, or of a window of another class, gives null, so a missing window
    // counts as "not listed" and the caller goes on.
    const auto* pkList = dynamic_cast<const BlockListWin*>(pkWin);
    return pkList != nullptr && pkList->IsListed(aucName);
}

// Engine keyboard codes (the compact codes of the arrow keys, not their scan codes 0xC8, 0xD0).
constexpr uint32_t kKeyBackspace = 14;
constexpr uint32_t kKeyUp = 121;
constexpr uint32_t kKeyDown = 126;
constexpr size_t kChatNameLimit = 16;

// Case-sensitive prefix test. An empty word never matches; otherwise a text missing from the table
// would match every line and swallow all the commands tested after it. Only the prefix counts, so
// "attacker" also matches "attack"; words that need an end carry their own blank, as in "p ".
bool ChatStartsWith(std::string_view kText, std::string_view kWord)
{
    return !kWord.empty() && kText.substr(0, kWord.size()) == kWord;
}

// The argument of a command: the rest of the word up to the next blank skipped, then the blanks.
std::string_view CommandArgument(std::string_view kText)
{
    // Measured on the text itself, not on the command word that matched: for "contract Bob" the
    // word ends at 8, the blank is skipped and "Bob" is left. The argument runs to the end of the
    // line, so inner blanks stay in it.
    const size_t uiWordEnd = ChatWordLength(kText);
    return kText.substr(SkipChatBlanks(kText, uiWordEnd));
}

// The message after a two-byte word such as "p ": the blanks skipped.
std::string_view MessageAfter(std::string_view kText, size_t uiWordLength)
{
    // A line that is only the word, such as "p ", has no message. The empty view tells the callers
    // to send nothing.
    if (kText.size() <= uiWordLength)
        return {};
    return kText.substr(SkipChatBlanks(kText, uiWordLength));
}

// A shorter name is padded with zeros and a longer one is cut to the field. A name that fills the
// field has no terminator, so the result must be read by its width and not as a C string.
void ChatNameField(std::string_view kName, uint8_t (&aucOut)[kName16])
{
    std::memset(aucOut, 0, sizeof(aucOut));
    std::memcpy(aucOut, kName.data(), std::min(kName.size(), kName16));
}

bool EqualsNoCase(std::string_view kA, std::string_view kB)
{
    return CompareNoCaseCodePage(kA, kB) == 0;
}
}  // namespace

void GameChat::AddRecentWhisperName(const char* pcName)
{
    // The length is bounded, so at most 16 bytes of the name are read and kept. Null and empty
    // names are left out of the list that the shortcuts browse.
    if (pcName != nullptr && pcName[0] != '\0')
        m_kRecentWhisperNames.Add(std::string_view(pcName, strnlen(pcName, kChatNameLimit)));
}

// Entry point for a line that was typed. A null prefix means say mode; otherwise the prefix is put
// in front of the line and the two run as a command. The order counts: the raw whisper copy is
// taken before trimming and filtering, and the slash test comes before the chat mode, so a typed
// command works in whichever mode is set.
void GameChat::ParseChatInput(const char* pcText, const char* pcPrefix, const char*)
{
    if (pcText == nullptr)
        return;
    std::string kLine(pcText);
    // 1. A whisper line is kept as typed, so the whisper goes out unfiltered. A line that is not a
    // whisper clears the copy, so that no later whisper takes an old line's text.
    m_bRawWhisperLineSet = false;
    // Only two characters are tested, so "/whisper Bob" is copied too. RunChatCommand reads the
    // copy in its "w " branch alone, so the copy has no effect on other commands.
    if (kLine.size() >= 2 && kLine[0] == '/' && (kLine[1] == 'w' || kLine[1] == 'W'))
    {
        m_kRawWhisperLine.assign(kLine, 0, kRawWhisperBytes);
        m_bRawWhisperLineSet = true;
    }
    // 2. Nothing for an empty line, or one of blanks only.
    TrimChatLine(kLine);
    if (kLine.empty())
        return;
    // 3. The slander filter's text from here on.
    kLine = ApplySlanderFilter(kLine.c_str());
    // Tested again because the filter hands back a new text, and the code below reads the first
    // character to choose the path.
    if (kLine.empty())
        return;

    // 4. A slash command.
    if (kLine[0] == '/')
    {
        // The slash is stepped over, since RunChatCommand expects the bare command. The line goes
        // to the history below whether or not the command was known, so a mistyped one can be
        // called back and corrected.
        if (!RunChatCommand(kLine.c_str() + 1))
            PrintSystemMessage(GetTextByHash(kTextUnknownCommand));
        const std::string_view kAfter(kLine.c_str() + 1);
        const std::string kWord(kAfter.substr(0, ChatWordLength(kAfter)));
        // The first word is looked up among the actions, and a command that names one is kept out
        // of the history.
        if (ActionViewInfoTable::FindByName(kWord.c_str()) == nullptr)
        {
            const bool bWhisper = kLine.size() >= 2 && (kLine[1] == 'w' || kLine[1] == 'W');
            if (bWhisper && !m_kRawWhisperLine.empty())
                m_kChatHistory.Add(m_kRawWhisperLine);
            else
                m_kChatHistory.Add(kLine);
            m_kChatHistory.ResetCursor();
        }
        return;
    }

    // 5. Developer commands of an admin; '%', '&', '*' and '$' lines skip the emotion filter.
    const char cFirst = kLine[0];
    // An admin's line that RunDebugCommand does not take falls through and is sent like other
    // text. From anybody else a '$' line is plain chat that only misses the emotion filter.
    if (cFirst == '$' && m_rkGame.IsAdmin())
    {
        if (RunDebugCommand(kLine.c_str() + 1))
            return;
    }
    else if (cFirst != '$' && cFirst != '%' && cFirst != '&' && cFirst != '*')
    {
        ApplyEmotionFilter(kLine.c_str());
    }

    // 6. Say mode.
    if (pcPrefix == nullptr)
    {
        // The history takes the line before it is sent, and resetting the cursor makes the next
        // browse start afresh.
        if (!IsBlankLine(kLine))
        {
            m_kChatHistory.Add(kLine);
            m_kChatHistory.ResetCursor();
        }
        m_rkGame.SendRequest(BuildChat(kLine.c_str()));
        return;
    }

    // 7. A chat mode: the history keeps the message (without the partner of a whisper).
    const std::string_view kPrefix(pcPrefix);
    const size_t uiWordLength = ChatWordLength(kLine);
    // With the whisper prefix the line starts with the partner's name. For "Bob hello" the word is
    // 3 long and 4 < 9, so "hello" is stored. For "Bob" alone 4 < 3 fails, and the next branch
    // stores the whole line.
    if ((kPrefix == "/w " || kPrefix == "/W ") && uiWordLength > 0 && uiWordLength + 1 < kLine.size())
        m_kChatHistory.Add(std::string_view(kLine).substr(uiWordLength + 1));
    else if (!IsBlankLine(kLine))
        m_kChatHistory.Add(kLine);
    m_kChatHistory.ResetCursor();

    // 8. The prefix and the line as one command line.
    const char* pcBuilt = FormatText("%s%s", pcPrefix, kLine.c_str());
    // An own copy, so the command text does not depend on the buffer of FormatText while
    // RunChatCommand works. A whisper built here from a line without "/w" goes out with the
    // filtered text, because the raw flag was cleared at the start.
    const std::string kBuilt(pcBuilt);
    if (!kBuilt.empty() && kBuilt[0] == '/')
    {
        if (!RunChatCommand(kBuilt.c_str() + 1))
        {
            PrintSystemMessage(GetTextByHash(kTextUnknownCommand));
            // When the prefixed line is not a known command, the player sees the message and the
            // line still goes out as ordinary chat, without the prefix.
            m_rkGame.SendRequest(BuildChat(kLine.c_str()));
        }
    }
    else
    {
        m_rkGame.SendRequest(BuildChat(kLine.c_str()));
    }
}

// Takes the command without its slash. The tests run from top to bottom and the first match ends
// the search, so a new word must not start with an earlier one. True means that the word was
// recognised, not that something was sent: a missing or bad argument also gives true. False is
// left for null and for unknown words, and ParseChatInput then prints the unknown-command message.
bool GameChat::RunChatCommand(const char* pcText)
{
    if (pcText == nullptr)
        return false;
    const std::string_view kText(pcText);
    GameCommandSeams& rkSeams = GetGameCommandSeams();

    // 1-5: the party commands (words of the text table; a missing word is skipped).
    const std::string_view kInvite = GetTextByHash(kWordPartyInvite);
    // The word from the text table and the fixed "contract" lead to the same invitation, so the
    // fixed one works even when the table has no text.
    if (ChatStartsWith(kText, kInvite) || ChatStartsWith(kText, "contract"))
    {
        const std::string kName(CommandArgument(kText));
        // Without a name nothing is sent, but the command still counts as handled, so no
        // unknown-command message follows.
        if (!kName.empty())
            SendPartyInvite(kName.c_str());
        return true;
    }
    if (ChatStartsWith(kText, GetTextByHash(kWordPartyLeave)))
    {
        m_rkGame.Social().SendDept14Cmd10();
        return true;
    }
    if (ChatStartsWith(kText, GetTextByHash(kWordPartyCommand20)))
    {
        const std::string kName(CommandArgument(kText));
        if (!kName.empty())
            m_rkGame.Social().SendDept14Cmd20(kName.c_str());
        return true;
    }
    if (ChatStartsWith(kText, GetTextByHash(kWordPartyCommand40)))
    {
        const std::string kName(CommandArgument(kText));
        if (!kName.empty())
            m_rkGame.Social().SendDept14Cmd40(kName.c_str());
        return true;
    }
    // 6-8: party, guild and academy chat.
    if (ChatStartsWith(kText, "p ") || ChatStartsWith(kText, "P "))
    {
        // A copy is needed because the builder takes a C string and the view carries no terminator
        // of its own.
        const std::string kMessage(MessageAfter(kText, 2));
        if (!kMessage.empty())
            m_rkGame.SendRequest(BuildPartyChat(kMessage.c_str()));
        return true;
    }
    if (ChatStartsWith(kText, "g ") || ChatStartsWith(kText, "G "))
    {
        const std::string kMessage(MessageAfter(kText, 2));
        if (!kMessage.empty())
            m_rkGame.SendRequest(BuildGuildChat(kMessage.c_str()));
        return true;
    }
    if (ChatStartsWith(kText, "a ") || ChatStartsWith(kText, "A "))
    {
        const std::string kMessage(MessageAfter(kText, 2));
        if (!kMessage.empty())
            m_rkGame.SendRequest(BuildAcademyChat(kMessage.c_str()));
        return true;
    }
    // 9: whisper, from the line as typed when there is one.
    if (ChatStartsWith(kText, "w ") || ChatStartsWith(kText, "W "))
    {
        // Starts as the filtered text and is replaced by the line as typed when ParseChatInput
        // kept one. Either way it begins with "w ", so the positions below hold for both.
        std::string kWhisper(kText);
        if (m_bRawWhisperLineSet)
        {
            // Cleared on use, so one typed line serves one whisper. The copy still has its slash,
            // which substr(1) drops.
            m_bRawWhisperLineSet = false;
            kWhisper = m_kRawWhisperLine.size() > 1 ? m_kRawWhisperLine.substr(1) : std::string();
        }
        if (kWhisper.size() <= 2)
            return true;
        const std::string_view kRest(kWhisper);
        // For "w Bob hi" the name starts at 2 and is 3 long, and the message starts at 6, after
        // the blank at 5.
        const size_t uiNameAt = SkipChatBlanks(kRest, 2);
        const size_t uiNameLength = ChatWordLength(kRest.substr(uiNameAt));
        // A name that is too long is refused with a message. ChatNameField would otherwise cut it
        // to 16 bytes, and the whisper could reach another character.
        if (uiNameLength == 0 || uiNameLength > kChatNameLimit)
        {
            PrintSystemMessage(GetTextByHash(kTextBadWhisperName));
            return true;
        }
        const std::string kName(kRest.substr(uiNameAt, uiNameLength));
        const size_t uiMessageAt = SkipChatBlanks(kRest, uiNameAt + uiNameLength);
        // A name without a message ends quietly: no request goes out and the name does not enter
        // the recent list.
        if (uiMessageAt >= kRest.size())
            return true;
        uint8_t aucName[kName16];
        ChatNameField(kName, aucName);
        const std::string kMessage(kRest.substr(uiMessageAt));
        m_rkGame.SendRequest(BuildWhisper(aucName, kMessage.c_str()));
        AddRecentWhisperName(kName.c_str());
        return true;
    }
    // 10: reply to the last whisper partner.
    if (ChatStartsWith(kText, "r ") || ChatStartsWith(kText, "R ") || ChatStartsWith(kText, kKoreanReply))
    {
        // The Korean word is three bytes long, a two-byte letter and the blank, while "r " has
        // two.
        const size_t uiWord = ChatStartsWith(kText, kKoreanReply) ? 3 : 2;
        if (kText.size() <= uiWord)
            return true;
        const std::string kMessage(kText.substr(SkipChatBlanks(kText, uiWord)));
        // 16 bytes of name and the terminator. The text form serves the empty test and the recent
        // list, while the request gets the 16 bytes of the field itself.
        char acPartner[17];
        LastWhisperPartner().CopyTo(acPartner);
        if (acPartner[0] == '\0')
        {
            PrintSystemMessage(GetTextByHash(kTextNoWhisperPartner));
            return true;
        }
        if (!kMessage.empty())
        {
            uint8_t aucName[kName16];
            std::memcpy(aucName, LastWhisperPartner().aucBytes, kName16);
            m_rkGame.SendRequest(BuildWhisper(aucName, kMessage.c_str()));
            AddRecentWhisperName(acPartner);
        }
        return true;
    }
    // 11: friend request.
    if (ChatStartsWith(kText, "friendship"))
    {
        const std::string kName(CommandArgument(kText));
        if (!kName.empty())
            SendAddFriend(kName.c_str());
        return true;
    }
    // 12: shout (at most one per 5000 ms; the builder keeps the time).
    if (ChatStartsWith(kText, "s ") || ChatStartsWith(kText, "S "))
    {
        const std::string kMessage(MessageAfter(kText, 2));
        if (!kMessage.empty())
            m_rkGame.SendRequest(BuildShout(kMessage.c_str(), os::GetTickCount(), GameFrameWork::GetRequestTimers()));
        return true;
    }
    if (ChatStartsWith(kText, "attack"))
    {
        m_rkGame.Action().AttackTarget();
        return true;
    }
    if (ChatStartsWith(kText, "looting"))
    {
        m_rkGame.Items().PickUpNearbyItems(0);
        return true;
    }
    // 15: the name from the seventh character on (exactly one separator skipped).
    if (ChatStartsWith(kText, "trade"))
    {
        // For "trade Bob" the name starts at index 6. A line of six characters or fewer gives an
        // empty name, and no trade is requested.
        const std::string kName(kText.size() > 6 ? kText.substr(6) : std::string_view());
        Char* pkChar = kName.empty() ? nullptr : CharMgr::Get().FindByName(kName.c_str());
        // The character must be known to CharMgr at this moment, and one with class id 0 is passed
        // over.
        if (pkChar != nullptr && pkChar->GetClassId() != 0)
            m_rkGame.Trade().RequestTrade(pkChar);
        return true;
    }
    if (ChatStartsWith(kText, "whisper"))
    {
        // Only opens the input line for the player to finish: "whisper Bob" becomes "/w Bob ".
        // Nothing is sent until that line is entered.
        if (kText.size() > 7 && kText[7] == ' ')
        {
            const std::string kInput = "/w " + std::string(kText.substr(8)) + " ";
            m_rkGame.Interface().OpenChatInputWithText(kInput.c_str());
        }
        return true;
    }
    if (ChatStartsWith(kText, "stick"))
    {
        m_rkGame.Action().GetActionTimer().Restart(m_rkGame.GetFrameTimeNow());
        m_rkGame.Action().GetActionTimer().m_fPeriod = 1.0f;
        // The main character's target, forced: the walk starts at once.
        if (MainChar* pkMain = g_PKMAINCHAR)
        {
            Char* pkTarget = CharMgr::Get().FindByHandle(pkMain->GetTargetHandle());
            // The main character may have itself as its target, and following itself is ruled out
            // here.
            if (pkTarget != nullptr && pkTarget != pkMain)
                m_rkGame.Action().FollowCharacter(pkTarget, true);
        }
        return true;
    }
    struct SimpleCommand
    {
        const char* pcWord;
        // Pointer to a member of GameCommandSeams, so the table can be static while the function
        // is looked up at the time of the call.
        std::function<void(GameFrameWork*)> GameCommandSeams::*pkSeam;
        const char* pcSeamName;
    };
    static const SimpleCommand s_akSimple[] = {
        {"assist", &GameCommandSeams::kAssistTarget, "Assist the target"},
        {"autorun", &GameCommandSeams::kToggleAutoRun, "Auto-run toggle"},
    };
    for (const SimpleCommand& rkCommand : s_akSimple)
    {
        if (!ChatStartsWith(kText, rkCommand.pcWord))
            continue;
        // An empty std::function throws when called, so one that is not set is reported by its
        // name instead. The command counts as handled in both cases.
        if (rkSeams.*rkCommand.pkSeam)
            (rkSeams.*rkCommand.pkSeam)(&m_rkGame);
        else
            ReportSeam(rkCommand.pcSeamName);
        return true;
    }
    // An exact match, unlike the prefix tests around it: "n" alone is accepted and does nothing,
    // while "n hello" goes on to the tests below.
    if (kText == "n" || kText == "N")
        return true;
    static const SimpleCommand s_akStones[] = {
        {"HPSton", &GameCommandSeams::kUseHpStone, "HP soul stone"},
        {"SPSton", &GameCommandSeams::kUseSpStone, "SP soul stone"},
    };
    for (const SimpleCommand& rkCommand : s_akStones)
    {
        if (!ChatStartsWith(kText, rkCommand.pcWord))
            continue;
        if (rkSeams.*rkCommand.pkSeam)
            (rkSeams.*rkCommand.pkSeam)(&m_rkGame);
        else
            ReportSeam(rkCommand.pcSeamName);
        return true;
    }
    // 23: ignore a name of ASCII letters, digits and '_' (at most 16 bytes, the field's width).
    if (ChatStartsWith(kText, "Ignore"))
    {
        const std::string kName(CommandArgument(kText));
        // A name that fails one of these tests is dropped without a message, and the command still
        // counts as handled.
        if (kName.empty() || kName.size() > kChatNameLimit || ContainsNonSyllable(kName) || ContainsNameSymbol(kName) ||
            IsForbiddenName(kName.c_str()) || ContainsNonAsciiNameByte(kName))
            return true;
        uint8_t aucName[kName16];
        ChatNameField(kName, aucName);
        if (IsBlockListed(m_rkGame.GetWindows().m_pkBlockListWin, aucName))
            return true;
        m_rkGame.SendRequest(BuildDept42Cmd3(aucName));
        // Printed as soon as the request is handed over; no answer from the server is awaited
        // here.
        PrintSystemMessage(FormatTableText(GetTextByHash(kTextBlocked), {kName}).c_str());
        return true;
    }
    return false;
}

// Turns a typed "/r " into "/w NAME " with the newest recent partner. The new text no longer
// equals the shortcut, so a later call leaves the line alone and the player can type the message.
void GameChat::UpdateReplyShortcut()
{
    ChatDisplayWin2* pkChat = m_pkChatDisplayWin;
    if (pkChat == nullptr || !pkChat->IsInputActive() || m_kRecentWhisperNames.IsEmpty())
        return;
    const char* pcInput = pkChat->GetInputText();
    const std::string_view kInput(pcInput != nullptr ? pcInput : "");
    // The whole input must equal the shortcut, so a line that already has a message after "/r " is
    // not replaced.
    if (!EqualsNoCase(kInput, "/r ") && kInput != std::string_view("/\xA4\xA1 "))
        return;
    const char* pcNewest = m_kRecentWhisperNames.Newest();
    pkChat->OpenInputWithText(FormatText("/w %s ", pcNewest));
}

// A small state machine kept in m_iShortcutState. State 0 waits for "/w " and fills in the newest
// name, state 1 lets Up and Down change the name, and state 2 leaves the line to the player until
// it is empty or the input closes.
void GameChat::UpdateWhisperShortcut(const NiInputKeyboard* pkKeyboard)
{
    if (pkKeyboard == nullptr)
        pkKeyboard = UiWindowManager::Get().GetKeyboard();
    // A reference, so the assignments below change the state kept with the recent names.
    int32_t& riState = m_kRecentWhisperNames.m_iShortcutState;
    ChatDisplayWin2* pkChat = m_pkChatDisplayWin;
    if (pkChat == nullptr || !pkChat->IsInputActive())
    {
        riState = 0;
        return;
    }
    const char* pcInput = pkChat->GetInputText();
    const std::string_view kInput(pcInput != nullptr ? pcInput : "");
    // Goes on into the test for state 0 within the same call.
    if (riState == 2 && kInput.empty())
        riState = 0;
    if (riState == 0)
    {
        const bool bShortcut = EqualsNoCase(kInput, "/w ") || kInput == std::string_view("/\xA4\xB8 ");
        if (bShortcut && !m_kRecentWhisperNames.IsEmpty())
        {
            pkChat->OpenInputWithText(FormatText("/w %s ", m_kRecentWhisperNames.Newest()));
            riState = 1;
        }
        // State 0 ends here, so the keys are looked at from the next call on.
        return;
    }
    if (riState != 1 || pkKeyboard == nullptr)
        return;
    uint32_t uiModifiers = 0;
    if (pkKeyboard->IsKeyJustPressed(kKeyUp, uiModifiers))
    {
        // A null result means there is no name to show, and the line stays as it is.
        if (const char* pcName = m_kRecentWhisperNames.Previous())
            pkChat->OpenInputWithText(FormatText("/w %s ", pcName));
    }
    else if (pkKeyboard->IsKeyJustPressed(kKeyDown, uiModifiers))
    {
        if (const char* pcName = m_kRecentWhisperNames.Next())
            pkChat->OpenInputWithText(FormatText("/w %s ", pcName));
    }
    // Its own test, not part of the chain above. The name is taken off and state 2 set; back in
    // state 0 the bare "/w " would match the shortcut again and bring the name straight back.
    if (pkKeyboard->IsKeyJustPressed(kKeyBackspace, uiModifiers))
    {
        pkChat->OpenInputWithText("/w ");
        riState = 2;
    }
    // These keys are dealt with above. Without this return the scan below would find a held Up key
    // and end the browsing at once.
    if (pkKeyboard->IsKeyDown(kKeyUp) || pkKeyboard->IsKeyDown(kKeyDown) || pkKeyboard->IsKeyDown(kKeyBackspace))
        return;
    // Any other key held down means that the player is typing, so Up and Down stop replacing the
    // line. Code 0 is left out of the scan.
    for (uint32_t uiCode = 1; uiCode < NiInputKeyboard::kKeyCodeCount; ++uiCode)
    {
        if (pkKeyboard->IsKeyDown(uiCode))
        {
            riState = 2;
            return;
        }
    }
}
