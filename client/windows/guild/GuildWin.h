#pragma once
// GuildWin: the guild page of the community window. It lists the members of the player's guild
// (the guild manager's member table: name, class, level, grade, number; members in the game are
// yellow, the others grey), shows the guild's and the academy's counts, the notice and the
// tournament line, and offers the member actions through a popup menu per row: grade changes,
// expel, whisper and the academy appointments. Grade changes and expulsions go through one-shot
// request nodes that ask first and then send 29/22 or 29/14 to the world manager; each node keeps
// the name its box was opened for.
//
// What the window needs of the guild controller and the in-game state comes through the owner
// (the community tabs' operations), GuildWinHooks (an unset hook answers its neutral value) and,
// for the invitation, GuildWinStateOwner. Its requests go out through the character
// features' sender (SendCharRequest) and the academy appointments through the academy's request
// nodes. Made hidden and registered by CreateGuildWin; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class GuildNoticeEditorWin;
class MessageWin;
class PgWinBut;
class PgWinText;
class PromiseWinOwner;
class SlideBarWin;
class SlideListWin;
class StackPanelWin;
struct WindowRequest;

// The academy's counts shown on the academy line.
struct GuildAcademyCounts
{
    int64_t iDoveraMembers = 0;
    int64_t iMembers = 0;
    int64_t iValueB = 0;
    int64_t iValueA = 0;
    int64_t iSeconds = 0;
};

// The guild notice as the guild controller holds it.
struct GuildNoticeView
{
    std::string kText;
    std::string kWriter;
    int64_t iTime = 0;
};

struct GuildWinHooks
{
    // The player belongs to a guild; the player's own grade is at most the limit.
    std::function<bool()> kInGuild;
    std::function<bool(uint8_t ucLimit)> kHasGradeAtMost;
    // The player is the guild academy's master.
    std::function<bool()> kIsAcademyMaster;
    std::function<GuildAcademyCounts()> kAcademyCounts;
    std::function<uint32_t()> kStorageCount;
    std::function<GuildNoticeView()> kNotice;
    // The academy buff carrier was deleted: its effect stops and the name is cleared.
    std::function<void(const CharNameKey& kName)> kDeletedMember;
    // The player's guild id (0 outside a guild).
    std::function<uint32_t()> kOwnGuildId;
    // The player's guild name (16 bytes) as the guild controller holds it.
    std::function<CharNameKey()> kOwnGuildName;
    // Marks this frame's Escape key as taken by a window.
    std::function<void()> kClearEscape;
    // A text for the player (as event 24 prints it).
    std::function<void(const char* pcText)> kPrint;
};
GuildWinHooks& GetGuildWinHooks();

// What the guild window asks of the in-game state: the guild invitation (the state's name dialog
// asks for a name, then sends 29/9). One implementation, installed by the state's installation of
// the guild windows (SetGuildWinStateOwner); tests install their own. Without one the invitation
// button does nothing.
class GuildWinStateOwner
{
public:
    virtual ~GuildWinStateOwner() = default;
    virtual void InviteToGuild() = 0;
};
// Installs the owner (null: none); it must outlive its installation.
void SetGuildWinStateOwner(GuildWinStateOwner* pkOwner);
GuildWinStateOwner* GetGuildWinStateOwner();

// The display name of a guild grade: 0-4 and 6 have texts; any other grade is "default".
std::string GuildGradeName(uint8_t ucGrade);
// The notice date as the guild window shows it: local time of the seconds, at most 30 bytes.
std::string GuildNoticeDate(int64_t iTime);

class GuildWin : public PgWinFrame
{
public:
    // Popup commands.
    static constexpr uint32_t kCmdGradeFirst = 31; // 31-36: grades 0, 1, 2, 3, 4, 6
    static constexpr uint32_t kCmdExpel = 37;
    static constexpr uint32_t kCmdWhisper = 38;
    static constexpr uint32_t kCmdAppointAcademy = 1010;
    static constexpr uint32_t kCmdAppointSelf = 1011;
    static constexpr uint32_t kColumns = 5;

    GuildWin();
    ~GuildWin() override;

    // Builds from "Game\GuildWin.nif": title, close (10), the member list (five columns, row 23)
    // and its slide bar (16), the notice view and its bar (17), headers (18-22), the four lines of
    // "Text01", the tournament line, the buttons (11, 12, 13, 25 hidden) and the six tab buttons;
    // then the notice editor; placed at (0.4, 0.5). False when the scene, the frame, the title or a
    // list is missing.
    bool LoadFromScene(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

    // Opening rebuilds the lists and lines (the page shows what the guild holds now).
    void PlayOpenSound() override;
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // Popup choices (kind 14, their tag), events 8 and 11 (a press anywhere: the own tooltip is
    // hidden) and 40 (refresh).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    void Update(float fTime) override;
    // After the window manager brought the page to the front: the friend request window follows it.
    void OnBroughtToFront() override;
    void OnDestroy() override;

    void Refresh();
    void ClearTexts();
    void SetTournamentLine(const char* pcText);
    void OnCharacterRenamed(const CharNameKey& kOld, const CharNameKey& kNew);
    void OnCharacterDeleted(const CharNameKey& kName);
    // The member row's popup (command 23): the commands offered for the selected row.
    void OpenMemberPopup();
    void HandlePopupChoice(uint32_t uiCommand);
    void SortBy(uint32_t uiColumn);

    SlideListWin* GetMemberList() const { return m_pkMembers; }
    SlideListWin* GetNoticeList() const { return m_pkNotice; }
    PgWinBut* GetNoticeButton() const { return m_pkNoticeButton; }
    PgWinText* GetLine(uint32_t uiLine) const { return uiLine < 4 ? m_apkLines[uiLine] : nullptr; }
    PgWinText* GetTournamentLine() const { return m_pkTournamentLine; }
    GuildNoticeEditorWin* GetNoticeEditor() const { return m_pkEditor; }
    StackPanelWin* GetMenu() const { return m_spMenu.get(); }
    // The commands of the popup last offered (empty when it closed without items).
    const std::vector<uint32_t>& GetOfferedCommands() const { return m_kOffered; }
    uint32_t GetSortColumn() const { return m_uiSortColumn; }

private:
    // The selected row's member name (empty when none).
    CharNameKey SelectedName() const;
    uint8_t SelectedGrade() const;
    void RefreshNotice();
    void HideOwnTooltip();

    PromiseWinOwner* m_pkGame = nullptr;
    SlideListWin* m_pkMembers = nullptr;
    SlideBarWin* m_pkMemberBar = nullptr;
    SlideListWin* m_pkNotice = nullptr;
    SlideBarWin* m_pkNoticeBar = nullptr;
    PgWinText* m_apkLines[4] = {};
    PgWinText* m_pkTournamentLine = nullptr;
    PgWinBut* m_pkNoticeButton = nullptr;
    GuildNoticeEditorWin* m_pkEditor = nullptr;
    NiRefPtr<StackPanelWin> m_spMenu;
    std::vector<uint32_t> m_kOffered;
    uint32_t m_uiSortColumn = 0;
};

GuildWin* CreateGuildWin(PgEventSink* pkOwner, PromiseWinOwner* pkGame);

// The one-shot request of a grade change (29/22) or an expulsion (29/14): its start asks with a
// two-button box; the first button sends, any other answer ends it; the answer (29/23 or 29/15)
// is read without taking it and ends the node. At most one of each kind lives; a choice while it
// lives keeps the name the box was opened for.
class GuildMemberRequest final : public PgEventNode
{
public:
    // A request the server never answers ends after this many seconds of the frame clock, so that
    // it does not block its kind until the game is left.
    static constexpr float kAnswerWait = 60.0f;

    enum class Kind
    {
        kExpel,
        kGrade,
    };

    GuildMemberRequest(Kind eKind, const CharNameKey& kName, uint8_t ucGrade);
    ~GuildMemberRequest() override;

    void OnStart() override;
    void Update(float fTime) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    Kind GetKind() const { return m_eKind; }
    const CharNameKey& GetName() const { return m_kName; }
    uint8_t GetGrade() const { return m_ucGrade; }
    bool IsSent() const { return m_bSent; }
    MessageWin* GetBox() const { return m_pkBox; }

private:
    Kind m_eKind;
    CharNameKey m_kName;
    uint8_t m_ucGrade = 0;
    MessageWin* m_pkBox = nullptr;
    bool m_bSent = false;
    float m_fNow = 0.0f;
    float m_fSentAt = -1.0f;
};

// The living request of the kind (null when none); Request makes it under the tree's root when
// none lives (the name and grade are the new node's), else answers the living one unchanged.
GuildMemberRequest* FindGuildMemberRequest(GuildMemberRequest::Kind eKind);
GuildMemberRequest* RequestGuildMember(GuildMemberRequest::Kind eKind, const CharNameKey& kName, uint8_t ucGrade);
