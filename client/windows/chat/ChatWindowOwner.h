#pragma once
// ChatWindowOwner: what the chat windows need of the in-game state, which owns them: its chat
// input and whisper target, the player's own facts, the options that the chat windows read and
// store, and the requests that the windows' menus and panels make. The in-game state implements
// it and hands itself to the windows' create functions; tests give a recording one. Not owned by
// the windows. Main thread only.
#include <cstdint>

class ChatLineListWin;
class PgEventSink;
class PgWin;
struct ChatSpamSettings;

class ChatWindowOwner
{
public:
    static constexpr uint32_t kNameBytes = 16;
    static constexpr uint32_t kRecentPartnerCount = 6;

    virtual ~ChatWindowOwner() = default;

    // ---- Chat input ------------------------------------------------------------------------------
    // Parses a typed line (slash commands, whisper shortcuts), filters it and sends it; the
    // prefix ("/p " and the like) and the target name may be null.
    virtual void ParseChatInput(const char* pcText, const char* pcPrefix, const char* pcTarget) = 0;
    // Opens the whisper input with the text ("/w " and a name).
    virtual void OpenWhisperInput(const char* pcText) = 0;
    // Prints a line as a system message.
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // The whisper target (at most 16 bytes, terminated; empty when none) and its setter.
    virtual const char* GetWhisperTarget() const = 0;
    virtual void SetWhisperTarget(const char* pcName) = 0;
    // The recent whisper partner of an index 0..5 (empty when none).
    virtual const char* GetRecentWhisperPartner(uint32_t uiIndex) const = 0;
    // Marks this frame's click as used, so it does not also move the player's character.
    virtual void SetClickConsumed() = 0;
    // Marks the Escape key of this frame as handled by a window.
    virtual void ClearEscapeUnhandled() = 0;
    // Mouse-wheel steps of the frame scroll the list while the pointer is over the panel.
    virtual void HandleChatWheel(PgWin* pkPanel, ChatLineListWin* pkList) = 0;

    // ---- The player ------------------------------------------------------------------------------
    virtual const char* GetOwnCharacterName() const = 0;
    // The character's chat restriction (above 0: a notice is printed before sending).
    virtual int32_t GetChatRestriction() const = 0;
    virtual bool IsOperator() const = 0;
    virtual bool IsInParty() const = 0;
    virtual bool IsInGuild() const = 0;

    // ---- Options ---------------------------------------------------------------------------------
    // The chat auto-hide option (the background fades when the pointer leaves).
    virtual bool IsChatAutoHide() const = 0;
    // The keep-input-open option (the input line stays active after Enter).
    virtual bool IsKeepInputOpen() const = 0;
    // Stores a chat tab's filter mask (tabs 0-4; 5 the system-message window's) in the option
    // store, whose chat option record the world manager keeps.
    virtual void StoreChatTabFilter(uint32_t uiTab, uint32_t uiMask) = 0;

    // ---- Requests --------------------------------------------------------------------------------
    virtual void SendAddFriend(const char* pcName) = 0;
    virtual void SendPartyInvite(const char* pcName) = 0;
    // Adds the name to the chat block list.
    virtual void SendBlockName(const char* pcName) = 0;
    // The report of a character by name (department 2, command 95).
    virtual void SendReportCharacter(const char* pcName) = 0;
    // A chat line sent as typed (operator commands such as "&pfind NAME").
    virtual void SendChatLine(const char* pcText) = 0;
    // The spam-filter settings (department 2, command 70).
    virtual void SendChatSpamSettings(const ChatSpamSettings& kSettings) = 0;
    // The request of command 9 of the chat windows (department 32, command 5).
    virtual void RequestDept32Cmd5() = 0;
    virtual void ToggleBlockListWin() = 0;
    // Plays the action of an emote menu button (0-based).
    virtual void UseAction(uint32_t uiButton) = 0;
    // The game state that operator confirmation boxes post their framework messages to (243 and
    // 244, 245 and 246); the message's second argument is a new 17-byte terminated copy of the
    // name, which the state frees (delete[]) when it takes the message. Null: no messages.
    virtual PgEventSink* GetMessageTarget() = 0;
};
