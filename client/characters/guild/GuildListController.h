#pragma once
// GuildListController: the listener node behind the guild NPC's list of all guilds. Created when
// the game world is entered, it makes the guild list window when the listener tree starts it,
// asks the world-manager server for the list (29/3) when the window opens, and fills the window
// from the pages of the answer (29/4): a page's first-page flag empties the list, its entries
// (42 bytes each) are appended in order, its last-page flag shows the list; code 7216 asks the
// window to show all it has. Entry counts are clamped to the entries the message holds.
//
// The window belongs to the guild windows above: it is made and fed through GuildListWinOwner
// (without one no window is made and the pages change nothing). One controller at a time; main
// thread only.
#include "client/app/framework/PgEventNode.h"

#include <cstdint>
#include <span>

class PgWin;

// The guild list window as the controller makes and fills it. One implementation, installed by
// the guild windows' registration (RegisterGuildWindows); tests install their own.
class GuildListWinOwner
{
public:
    virtual ~GuildListWinOwner() = default;
    // Makes the window with the given owner sink (null when it cannot be made).
    virtual PgWin* CreateListWin(PgEventSink* pkOwner) = 0;
    // The list emptied; one 42-byte entry appended (with the total the page gives); the list
    // shown; everything held shown.
    virtual void Clear(PgWin* pkWin) = 0;
    virtual void AddGuild(PgWin* pkWin, std::span<const uint8_t> kEntry, uint16_t usTotal) = 0;
    virtual void FillList(PgWin* pkWin) = 0;
    virtual void ShowAll(PgWin* pkWin) = 0;
};
// Installs the owner (null: none); it must outlive its installation.
void SetGuildListWinOwner(GuildListWinOwner* pkOwner);
GuildListWinOwner* GetGuildListWinOwner();

class GuildListController final : public PgEventNode
{
public:
    static constexpr uint16_t kCodePage = 0x0C41;
    static constexpr uint16_t kCodeShowAll = 0x1C30;
    static constexpr size_t kEntrySize = 42;
    static constexpr size_t kHeaderSize = 7;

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
