#pragma once
// GuildListController: the listener node behind the guild NPC's list of all guilds. Created when
// the game world is entered, it makes the guild list window when the listener tree starts it,
// asks the world-manager server for the list (29/3) when the window opens, and fills the window
// from the pages of the answer (29/4): a page's first-page flag empties the list, its entries
// (42 bytes each) are appended in order, its last-page flag shows the list; code 7216 asks the
// window to show all it has. Entry counts are clamped to the entries the message holds.
//
// The window belongs to the guild features: it is made and fed through GuildListWinHooks (an
// unset hook is reported once and does nothing). One controller at a time; main thread only.
#include "client/app/framework/PgEventNode.h"

#include <cstdint>
#include <functional>
#include <span>

class PgWin;

struct GuildListWinHooks
{
    // Makes the window with the given owner sink (null when it cannot be made).
    std::function<PgWin*(PgEventSink* pkOwner)> kCreate;
    std::function<void(PgWin* pkWin)> kClear;
    std::function<void(PgWin* pkWin, std::span<const uint8_t> kEntry, uint16_t usTotal)> kAddGuild;
    std::function<void(PgWin* pkWin)> kFillList;
    std::function<void(PgWin* pkWin)> kShowAll;
};

class GuildListController final : public PgEventNode
{
public:
    static constexpr uint16_t kCodePage = 0x0C41;
    static constexpr uint16_t kCodeShowAll = 0x1C30;
    static constexpr size_t kEntrySize = 42;
    static constexpr size_t kHeaderSize = 7;

    static GuildListWinHooks& GetHooks();

    explicit GuildListController(PgEventNode* pkParent = nullptr);

    // Makes the window (kept in the global GetGuildListWin) owned by this controller's sink.
    void OnStart() override;
    // 29/4: the page (true); anything else: false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    // Applies one page; always 1.
    int OnListMessage(std::span<const uint8_t> kPayload);
};

// Makes the controller when none exists, then gives it the owner sink.
void CreateGuildListController(PgEventSink* pkOwner);
GuildListController* GetGuildListController();
// Drops the program's reference (the node finishes) and forgets the window.
void ReleaseGuildListController();
PgWin* GetGuildListWin();
// 29/3 without a body to the world-manager server.
void RequestGuildList();
// When the window is not shown: the request, then the window opens; when shown: nothing.
void OpenGuildList();
