#pragma once
// GameChat: the in-game state's owner of the chat: system messages and chat lines, the typed line
// and its commands, whispers, the chat windows' owner. Made with the state (GameFrameWork) and
// destroyed with it; it reaches the state's core and the other concerns' owners through the state.
// Main thread only.
#include "client/app/framework/PgOwnerParts.h"
#include "client/data/records/CommunityLists.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/windows/chat/ChatWindowOwner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class AnnounceWin;
class ByteReader;
class ChatDisplayWin;
class ChatDisplayWin2;
class GameFrameWork;
class NiInputKeyboard;

class GameChat final : public PgOwnerPart, public ChatWindowOwner
{
public:
    explicit GameChat(GameFrameWork& rkGame) : m_rkGame(rkGame) {}
    GameChat(const GameChat&) = delete;
    GameChat& operator=(const GameChat&) = delete;

    // ---- System messages and chat lines -------------------------------------------------------------
    // The text, as it stands (a '%' is not interpreted), appended to the chat log as one CRLF line
    // (cut to 510 bytes) and shown in the system-message window.
    void PrintSystemMessage(const char* pcText) override;
    // Logged like a system message; shown as an admin line in both chat windows (both needed).
    void PrintAdminMessage(const char* pcText);
    // Shown as a notice in the system-message window only; not logged.
    void PrintNoticeMessage(const char* pcText);
    // The text in the announcement window with ColorInfo colour 50.
    void ShowAnnouncement(const char* pcText);
    // Chat lines of the world (the names are 16-byte fields).
    void AddOwnSayLineChatOnly(const char* pcLine);
    void AddSayLineChatOnly(const char* pcLine);
    void AddOwnSayLine(const char* pcLine);
    void AddSayLine(const char* pcLine);
    void AddPartyChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddGuildChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddAcademyChatLine(const CharNameKey& kName, const char* pcMessage);
    void AddShoutLine(const CharNameKey& kName, const char* pcMessage);
    void AddSpecialShoutLine(const CharNameKey& kName, const char* pcMessage);
    void AddWhisperFromLine(const CharNameKey& kName, const char* pcMessage);
    void AddWhisperToLine(const CharNameKey& kName, const char* pcMessage);
    void AddSpecialWhisperFromLine(const CharNameKey& kName, const char* pcMessage);
    // "[name] : text" as a chat line of the chat window.
    void ShowChatLine(const char* pcName, const char* pcText);
    // The guild or academy chat line of the own guild whose speaker is not blocked; false to drop.
    bool ReadGuildChat(ByteReader& rkPayload, CharNameKey& rkName, std::string& rkText);

    // ---- Chat input and commands ------------------------------------------------------------------------
    // The text after the slash: true when a command word matched (whatever its outcome).
    bool RunChatCommand(const char* pcText);
    // The text after the '$' of an admin's line: true when handled (the line then goes no further).
    bool RunDebugCommand(const char* pcText);
    // A prison order ("name number reason text"); bRelease: the second form (number not 0). The
    // 98-byte order goes to the world session; a missing part shows its error text and sends
    // nothing (false).
    bool RunPrisonCommand(const char* pcText, size_t uiWordLength, bool bRelease);
    // The error key of the last refused prison order (0: none).
    uint32_t GetLastPrisonError() const { return m_uiLastPrisonError; }
    // Each frame, in this order: "/w " and "/r " typed into the active chat input become a
    // whisper to a recent partner; Up and Down walk the partners. The keyboard of the window
    // manager when null.
    void UpdateWhisperShortcut(const NiInputKeyboard* pkKeyboard = nullptr);
    void UpdateReplyShortcut();
    ChatHistory& GetChatHistory() { return m_kChatHistory; }
    RecentWhisperNames& GetRecentWhisperNames() { return m_kRecentWhisperNames; }
    // Also called by the whisper-received handler.
    void AddRecentWhisperName(const char* pcName);

    // ---- The chat windows' owner -------------------------------------------------------------------
    void ParseChatInput(const char* pcText, const char* pcPrefix, const char* pcTarget) override;
    void OpenWhisperInput(const char* pcText) override;
    const char* GetWhisperTarget() const override;
    void SetWhisperTarget(const char* pcName) override;
    const char* GetRecentWhisperPartner(uint32_t uiIndex) const override;
    void SetClickConsumed() override;
    void ClearEscapeUnhandled() override;
    void HandleChatWheel(PgWin* pkPanel, ChatLineListWin* pkList) override;
    const char* GetOwnCharacterName() const override;
    int32_t GetChatRestriction() const override;
    bool IsOperator() const override;
    bool IsInParty() const override;
    bool IsInGuild() const override;
    bool IsChatAutoHide() const override;
    bool IsKeepInputOpen() const override;
    void StoreChatTabFilter(uint32_t uiTab, uint32_t uiMask) override;
    void SendAddFriend(const char* pcName) override;
    void SendPartyInvite(const char* pcName) override;
    void SendBlockName(const char* pcName) override;
    void SendReportCharacter(const char* pcName) override;
    void SendChatLine(const char* pcText) override;
    void SendChatSpamSettings(const ChatSpamSettings& kSettings) override;
    void RequestDept32Cmd5() override;
    void ToggleBlockListWin() override;
    void UseAction(uint32_t uiButton) override;
    PgEventSink* GetMessageTarget() override;

    // ---- Windows the window set hands over ----------------------------------------------------------
    void SetChatWindows(ChatDisplayWin2* pkChat, ChatDisplayWin* pkSysMsg, AnnounceWin* pkAnnounce);
    ChatDisplayWin2* GetChatDisplayWin() const { return m_pkChatDisplayWin; }
    ChatDisplayWin* GetSysMsgDisplayWin() const { return m_pkSysMsgDisplayWin; }
    // The six recent whisper partners emptied (on entering the world).
    void ClearRecentWhisperPartners()
    {
        for (CharNameKey& rkName : m_akRecentWhisper)
            rkName.Clear();
    }

    // The last whisper partner (process-wide).
    static CharNameKey& LastWhisperPartner();
    // The main character's chat block (process-wide, 0 at start): while above 0 the say, party,
    // guild, academy, shout and unflagged whisper lines are not shown. None of the game's messages
    // writes it.
    static int32_t& MainCharChatBlock();
    // The whisper refusal of the system options (process-wide).
    static bool WhisperRefusal();
    // The chat log's path under the program folder.
    static const char* GetChatLogPath();

    // ---- ACT chat and notice handlers (GameChatHandlers.cpp) ---------------------------------------
    int On_NC_ACT_CHAT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WHISPER_CMD(ByteReader& rkPayload);
    int On_NC_ACT_WHISPER_ACK(ByteReader& rkPayload);
    int On_NC_ACT_WHISPERECHO_CMD(ByteReader& rkPayload);
    int On_NC_ACT_NOTICE_CMD(ByteReader& rkPayload);
    int On_NC_ACT_PARTYCHAT_CMD(ByteReader& rkPayload);
    int On_NC_ACT_SHOUT_ACK(ByteReader& rkPayload);
    int On_NC_ACT_SHOUT_CMD(ByteReader& rkPayload);
    // The six recent whisper partners: a name already there changes nothing; else the first empty
    // slot takes it; else the slots move down by one and the last takes it.
    void RememberWhisperPartner(const CharNameKey& kName);
    const CharNameKey& GetWhisperPartnerSlot(uint32_t uiSlot) const { return m_akRecentWhisper[uiSlot % m_akRecentWhisper.size()]; }

    // ---- MISC chat options and notices (GameChatHandlers.cpp) ----------------------------------------
    // (2, 69): the chat window's spam options.
    int On_NC_MISC_CHATOPTION_CMD(ByteReader& rkPayload);
    // (2, 66), (2, 72): a server notice and the remaining time.
    int On_NC_MISC_SERVERNOTICE_ACK(ByteReader& rkPayload);
    int On_NC_MISC_REMAINTIME_CMD(ByteReader& rkPayload);

private:
    // Appends one line to the chat log.
    static void AppendChatLog(const char* pcText);
    // Whether the main character's chat block is above zero.
    bool IsChatBlocked() const;
    // The three whisper lines: refusal, partner stored, chat block (unflagged only), both windows.
    void AddWhisperLine(const CharNameKey& kName, const char* pcMessage, bool bFlagged, bool bTo);

    GameFrameWork& m_rkGame;
    ChatDisplayWin2* m_pkChatDisplayWin = nullptr;
    ChatDisplayWin* m_pkSysMsgDisplayWin = nullptr;
    AnnounceWin* m_pkAnnounceWin = nullptr;
    std::array<CharNameKey, ChatWindowOwner::kRecentPartnerCount> m_akRecentWhisper;
    ChatHistory m_kChatHistory;
    RecentWhisperNames m_kRecentWhisperNames;
    // The last line typed that began with "/w" or "/W", as typed (whispers skip the slander filter).
    std::string m_kRawWhisperLine;
    bool m_bRawWhisperLineSet = false;
    uint32_t m_uiLastPrisonError = 0;
};
