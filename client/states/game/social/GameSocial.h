#pragma once
// GameSocial: the in-game state's owner of the social concerns: the party (its records, member
// windows, matching page and invitations), friends and promises, the block list, reports, the
// prison messages and renamed characters. It owns the windows of those concerns (their owner
// interfaces), answers the dispatch table's handlers of their departments and keeps the report
// text, the friend named by a removal question, the invitation prompt and the social tab shown.
// Made with the state (GameFrameWork) and destroyed with it; it reaches the state's core and the
// other concerns' owners through the state. Main thread only.
#include "client/data/records/CommunityLists.h"
#include "client/windows/blocklist/BlockListWin.h"
#include "client/windows/friends/FriendWindowOwner.h"
#include "client/windows/friends/HolyPromisWin.h"
#include "client/windows/party/PartyWindowOwner.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/app/framework/PgOwnerParts.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class GameFrameWork;
class PartyMatchingWin;
class PgEventSink;
class PgWin;
class SlideBarWin;
class SlideListWin;
struct ArrestRecord;
struct WindowRequest;

class GameSocial final : public PgOwnerPart,
                         public FriendWindowOwner,
                         public PromiseWinOwner,
                         public BlockListOwner,
                         public PartyWindowOwner,
                         public PartyMatchingOwner
{
public:
    explicit GameSocial(GameFrameWork& rkGame);
    ~GameSocial() override;
    GameSocial(const GameSocial&) = delete;
    GameSocial& operator=(const GameSocial&) = delete;

    // ---- Prison, report, promise and block messages and requests (GamePrison.cpp) -----------------
    // (31, 1) and (31, 9): the 98-byte arrest record on the world session.
    bool SendDept31Cmd1(const ArrestRecord& kRecord);
    bool SendDept31Cmd9(const ArrestRecord& kRecord);
    // (32, 1) on the world session: the name, the category (16 bytes) and subject (256 bytes)
    // zero-filled, then the report buffer's length (at most 2048) and its bytes. An empty report
    // buffer shows its text in a box and sends nothing (false).
    bool SendReport(const char* pcName, const char* pcCategory, const char* pcSubject);
    // The report text the next report sends (cut to 2048 bytes).
    void SetReportText(const std::string& kText);
    const std::string& GetReportText() const { return m_kReportText; }
    // (32, 3) with the report number on the world session, only while the report window exists
    // (false otherwise); (32, 5) with a reserved byte under the same rule (the chat window's
    // report-form request); the report window's report operation when it exists.
    bool SendDept32Cmd3(uint32_t uiReportNumber);
    void OpenReportWin();
    // (42, 3) with the name unless the block list holds it already (then true, nothing sent).
    bool SendDept42Cmd3(const uint8_t (&aucName)[16]);
    // (42, 7) and (2, 95) with the 16-byte name on the world session.
    bool SendBlockRemove(const uint8_t (&aucName)[16]);
    bool SendDept2Cmd95(const uint8_t (&aucName)[16]);
    int On_NC_PRISON_ARREST_ACK(ByteReader& rkPayload);
    int On_NC_PRISON_SENTENCE_CMD(ByteReader& rkPayload);
    int On_NC_PRISON_RELEASE_CMD(ByteReader& rkPayload);
    int On_NC_PRISON_RELEASE_ACK(ByteReader& rkPayload);
    int On_NC_REPORT_ACK(ByteReader& rkPayload);
    int On_NC_REPORT_CANCEL_ACK(ByteReader& rkPayload);
    int On_NC_REPORT_FORM_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_ADD_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_ADDED_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_REQUEST_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_DEL_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_REMOVE_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_LEVEL_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_REMOVED_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_ITEMREWARD_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_MONEYREWARD_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_GRADUATE_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_GRADUATE_FAIL_ACK(ByteReader& rkPayload);
    int On_NC_PROMISE_GRADUATE_CMD(ByteReader& rkPayload);

    // ---- PRISON, PROMISE, BLOCK and RENAME handlers (GameMsg170Handlers.cpp) -----------------------
    int On_NC_PRISON_TIME_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_LIST_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_ADD_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_REMOVE_CMD(ByteReader& rkPayload);
    int On_NC_PROMISE_INFO_CMD(ByteReader& rkPayload);
    int On_NC_BLOCK_LIST_CMD(ByteReader& rkPayload);
    int On_NC_BLOCK_REMOVE_ACK(ByteReader& rkPayload);
    int On_NC_BLOCK_CLEAR_ACK(ByteReader& rkPayload);
    int On_NC_RENAME_CHANGED_CMD(ByteReader& rkPayload);

    // ---- Block and name handlers (GameKqMsgEvents.cpp) -------------------------------------------------
    int On_NC_BLOCK_ADD_ACK(ByteReader& rkPayload);
    int On_NC_RENAME_ITEMUSE_ACK(ByteReader& rkPayload);

    // ---- PARTY record handlers (GameHandlers_party.cpp) ---------------------------------------------
    int On_NC_PARTY_JOIN_ACK(ByteReader& rkPayload);
    int On_NC_PARTY_LEAVE_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_KICK_ACK(ByteReader& rkPayload);
    int On_NC_PARTY_DISMISS_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_LEADER_ACK(ByteReader& rkPayload);
    int On_NC_PARTY_LOOTMODE_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERLIST_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERHP_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERINFO_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERON_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBEROFF_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERPOS_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MEMBERUNMARK_CMD(ByteReader& rkPayload);

    // ---- Party matching and invitation (GamePartyMatchMsg.cpp) ---------------------------------------
    int On_NC_PARTY_INVITE_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MATCHREFRESH_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MATCHADD_ACK(ByteReader& rkPayload);
    int On_NC_PARTY_MATCHLIST_CMD(ByteReader& rkPayload);
    int On_NC_PARTY_MATCHEND_CMD(ByteReader& rkPayload);
    void SendPartyMatchListRequest(uint16_t usPage, uint8_t ucPerPage) override;
    void SendPartyMatchRegister(const uint8_t (&aucText)[PartyMatchingOwner::kMatchTextBytes]) override;
    void SendPartyMatchWithdraw() override;
    void ShowPartyMatchNotice(const char* pcText) override;
    uint32_t GetTickMilliseconds() const override;
    void AnswerPartyInvitation(bool bAccept) override;
    // The party-matching page of the window set (null when it was not made).
    PartyMatchingWin* GetPartyMatchingWin() const;
    // The last invitation prompt made (destroyed once answered; null before the first).
    PgWin* GetPartyInvitePrompt() const { return m_spPartyInvitePrompt.get(); }
    // Destroys the invitation prompt when it is still alive, without answering; an invitation it
    // left unanswered is forgotten, so that later invitations are not ignored as pending.
    void ReleasePartyInvitePrompt();

    // ---- FRIEND handlers (GameFriendMsg.cpp) ---------------------------------------------------------
    int On_NC_FRIEND_ADD_ACK(ByteReader& rkPayload);
    int On_NC_FRIEND_ADDREQUEST_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_DEL_ACK(ByteReader& rkPayload);
    int On_NC_FRIEND_LIST_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_ADD_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_NEW_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_REMOVE_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_REFUSED_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_DELETED_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_INFO_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_DOVERA_CMD(ByteReader& rkPayload);
    int On_NC_FRIEND_STATE_CMD(ByteReader& rkPayload);

    // ---- Owner of the friend list and promise windows (GameFrameWork_community.cpp) -----------------
    void PostCommunityTabEvent(uint32_t uiTab) override;
    void OpenFriendAddWin() override;
    void OpenPromiseAddWin() override;
    void AskRemoveFriend(const CharNameKey& kName) override;
    void ShowTextTooltip(const std::vector<TextTooltipLine>& kLines, PgWin* pkOwner) override;
    void HideTextTooltipOf(PgWin* pkOwner) override;
    void BringAddWinToFront(PgWin* pkTabWin) override;
    void SendToWorld(const WindowRequest& kRequest) override;
    bool AskQuestion(const std::string& kText, PgEventSink* pkListener, int32_t iTag) override;
    // The confirmed removal (framework message 118): (21, 5) with the own name and the name the
    // last removal question kept; nothing when no question kept one.
    void SendRemoveFriend();
    const CharNameKey& GetFriendToRemove() const { return m_kFriendToRemove; }
    void BringFriendAddWinToFront();
    void CloseFriendAddWin() override;
    void OpenFriendAddWinForTarget();
    void OpenPromiseAddWinForTarget();
    void BringPromiseAddWinToFront();
    void ClosePromiseAddWin() override;
    void CloseBlockListWin() override;

    // ---- Social tabs and party windows --------------------------------------------------------------
    static constexpr int32_t kSocialTabCount = 6;
    PgWin* GetSocialTabWin(int32_t iTab) const;
    int32_t GetSocialTab() const { return m_iSocialTab; }
    // No tab shown any more (the window set was cleared).
    void ForgetSocialTab() { m_iSocialTab = -1; }
    void ShowSocialTab(int32_t iTab);
    void CloseSocialTabWin() override;
    void ToggleSocialWin();
    void ToggleSocialTab(int32_t iTab);
    void ShowPartyMatchingTab();
    void TogglePartyWinSize();
    void StartWhisper(const char* pcName) override;
    // The party member windows' owner (GamePartyWindows.cpp).
    bool GetPartyMemberView(const char* pcName, PartyMemberView& rkOut) override;
    void SelectPartyMemberTarget(const char* pcName) override;
    void ShowPartyMemberMenu(const char* pcName) override;
    // The frame's party window step: both looks refilled, the look in use hidden while the
    // interface is switched off.
    void UpdatePartyWindows();

    // ---- Party and friend answers and requests --------------------------------------------------------
    // The pending party invitation answered ((14, 4) accept, (14, 5) decline, with the inviter's
    // name) and forgotten.
    void AcceptPartyInvitation();
    void DeclinePartyInvitation();
    // (14, 10) (leave the party): only while the own party exists, refused with its text otherwise.
    void SendDept14Cmd10();
    // (14, 20) (remove a member) and (14, 40) (hand the lead): only for a member of the own party,
    // refused with its text otherwise.
    void SendDept14Cmd20(const char* pcName);
    void SendDept14Cmd40(const char* pcName);
    // The friend question's answer ((21, 4)) and a removal ((21, 5)); each takes and frees the
    // heap 16-byte name record (a CharNameKey) the question box allocated.
    void AnswerFriendRequest(uintptr_t uiNameRecord, bool bYes);
    void RemoveFriend(uintptr_t uiNameRecord);

    // ---- What the windows' interfaces share with the state's other owners (the state answers) ------
    const char* GetOwnCharacterName() const override;
    void SendRequest(const WindowRequest& kRequest) override;
    void ClearEscapeUnhandled() override;
    void PrintSystemMessage(const char* pcText) override;
    void SendPartyInvite(const char* pcName) override;
    void ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar) override;
    int64_t GetCurrentTime() const override;

private:
    // The mini map's party markers made again from the members the party lists now.
    void RefreshPartyMarkers();
    // A member left or was kicked: the own name prints its text and empties the party, another
    // name prints the leave text and leaves the list; the markers follow.
    void OnPartyMemberGone(const std::array<uint8_t, 16>& kName, uint32_t uiOwnText);

    GameFrameWork& m_rkGame;
    // The text of the next report (at most 2048 bytes).
    std::string m_kReportText;
    // The friend named by the last removal question (GameQuestionBox.cpp).
    CharNameKey m_kFriendToRemove;
    // The prompt of a party invitation another player sent (it destroys itself once answered).
    NiRefPtr<PgWin> m_spPartyInvitePrompt;
    // The social tab shown (-1 for none).
    int32_t m_iSocialTab = -1;
};

// The party member windows' receivers: the frame's party window step and the character menu's
// buff filter entry (1013), each passing on what it does not take.
void InstallGamePartyWindows();
