#pragma once
// GuildTournamentBaseWin: the guild tournament menu of the guild NPC. Its four buttons apply the
// player's guild to the tournament after a box that shows the entry fee (29/122 with the guild's
// id on the first button), ask for the schedule (29/126, the schedule window opens on the answer),
// the tournament storage (29/145 on the zone) and the list of entered guilds (29/233), which the
// tournament controller fills into the menu's own list window (GTGuildListWin). Requests go
// through GuildWinHooks (world and zone sessions) and the tournament controller's schedule
// switch. Made by the guild controller at its start; main thread only.
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class GTGuildListWin;
class MessageWin;

class GuildTournamentBaseWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdApply = 0;
    static constexpr uintptr_t kCmdSchedule = 1;
    static constexpr uintptr_t kCmdStorage = 2;
    static constexpr uintptr_t kCmdGuildList = 3;

    // Builds from "Game\GuildMenu.nif" (window "GuildTournamentBaseWin"): title, close and the four
    // buttons; then its guild list; placed at 0.6 x 0.6 of the screen. False when the scene, the
    // frame or the title is missing.
    bool LoadFromScene(PgEventSink* pkOwner);

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The fee box's answer (event 26): the first button applies.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // Closing plays no sound.
    void PlayCloseSound() override { SilenceChildWindows(); }
    void OnDestroy() override;

    // The fee box (null when the table has no first row); the text it shows.
    MessageWin* AskEntryFee();
    GTGuildListWin* GetGuildList() const { return m_pkGuildList; }
    MessageWin* GetFeeBox() const { return m_pkFeeBox; }

private:
    GTGuildListWin* m_pkGuildList = nullptr;
    MessageWin* m_pkFeeBox = nullptr;
};

GuildTournamentBaseWin* CreateGuildTournamentBaseWin(PgEventSink* pkOwner);

// The entry fee as the menu's box shows it: the non-zero parts (gem, gold, silver, copper), each
// followed by its unit text; empty for 0.
std::string GuildTournamentFeeText(int64_t iFee);
