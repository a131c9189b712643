#pragma once
// GuildNpcMenuWin: the guild NPC's menu: create a guild (its own GuildCreateWin), the list of all
// guilds, the tournament menu, the guild master's confirmed request (29/7 through the one-shot
// node GuildNpcMasterRequest), the academy storage (38/109) and the academy menu. Closing the
// menu tells the zone server the conversation ended (8/11), exactly once however it closes.
// The guild's standing comes through GuildWinHooks; the tournament and academy windows it opens
// belong to the guild controller and are reached through GuildNpcMenuOwner. Made by the guild
// controller at its start; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <string>

class GuildCreateWin;
class InputBoxWin;
class MessageWin;

// What the menu asks of the guild controller: its tournament menu and the academy's menu and
// storage. One implementation, installed by the guild features' installation
// (SetGuildNpcMenuOwner); tests install their own. Without one the buttons do nothing and nothing
// counts as shown.
class GuildNpcMenuOwner
{
public:
    virtual ~GuildNpcMenuOwner() = default;
    // Opens the guild tournament's menu.
    virtual void OpenTournamentMenu() = 0;
    // The academy storage window is shown; the academy menu is shown.
    virtual bool AcademyStorageShown() const = 0;
    virtual bool AcademyMenuShown() const = 0;
    // Opens the academy menu at the place; false when there is none.
    virtual bool OpenAcademyMenu(int32_t iX, int32_t iY) = 0;
};
// Installs the owner (null: none); it must outlive its installation.
void SetGuildNpcMenuOwner(GuildNpcMenuOwner* pkOwner);
GuildNpcMenuOwner* GetGuildNpcMenuOwner();

class GuildNpcMenuWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCmdCreate = 5;
    static constexpr uintptr_t kCmdMasterRequest = 8;
    static constexpr uintptr_t kCmdGuildList = 9;
    static constexpr uintptr_t kCmdClose = 10;
    static constexpr uintptr_t kCmdTournament = 11;
    static constexpr uintptr_t kCmdAcademyStorage = 13;
    static constexpr uintptr_t kCmdAcademyMenu = 14;

    // Builds from "Game\GuildMenu.nif" (window "GuildNpcMenuWin"): title, close (10) and the six
    // buttons; centred; then its creation window. False when the scene, the frame or the title is
    // missing.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Opening forgets an earlier close by the button; no sound.
    void PlayOpenSound() override { m_bClosedByButton = false; }
    // Closing sends 8/11 unless the close button already did; no sound.
    void PlayCloseSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The confirmation box's answer (event 26).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void OnDestroy() override;

    void CloseCreateWin();
    GuildCreateWin* GetCreateWin() const { return m_pkCreateWin; }
    bool IsConfirmationPending() const { return m_pkConfirmBox != nullptr; }

private:
    void SendConversationEnd();

    GuildCreateWin* m_pkCreateWin = nullptr;
    MessageWin* m_pkConfirmBox = nullptr;
    bool m_bClosedByButton = false;
};

GuildNpcMenuWin* CreateGuildNpcMenuWin(PgEventSink* pkOwner);

// The guild master's request: its start asks for a short text in an input box that stays open;
// OK sends 29/7 {the guild's name, the text zero-padded to 12 bytes}; a text of more than 10 bytes
// goes out as twelve zero bytes. The answer 29/8 ends it (with a box for a refusal), except 3331,
// after which the box asks again with another prompt and its edit line takes the focus.
class GuildNpcMasterRequest final : public PgEventNode
{
public:
    static constexpr size_t kTextMax = 10;

    GuildNpcMasterRequest();
    ~GuildNpcMasterRequest() override;

    void SetGuildName(const CharNameKey& kName) { m_kGuildName = kName; }
    const CharNameKey& GetGuildName() const { return m_kGuildName; }
    void OnStart() override;
    void OnFinish() override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    InputBoxWin* GetInputBox() const { return m_pkBox; }
    bool IsSent() const { return m_bSent; }

private:
    InputBoxWin* m_pkBox = nullptr;
    CharNameKey m_kGuildName;
    bool m_bSent = false;
};

GuildNpcMasterRequest* GetGuildNpcMasterRequest();
GuildNpcMasterRequest* FindGuildNpcMasterRequest();
