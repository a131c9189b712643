#pragma once
// The academy's one-shot request nodes: joining an academy, leaving it, appointing the academy
// master (for a named member or for oneself) and expelling a member, and the notice request. Each
// is a node of the packet-listener tree made on demand by its getter (at most one per kind, under
// the root); its start opens the question box (or, for the notice, sends at once), the accept
// sends the request on the world session, its answer command is read without claiming others'
// messages, and the node then finishes so that the tree releases it (its destructor clears the
// getter's pointer).
//
// A box's accept sends the name the box asked about: a name stored later (another member chosen
// while the box is open) replaces the stored name but not the one already asked. Answers count
// only from the box the node opened. Main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/data/records/CommunityLists.h"

#include <cstdint>
#include <functional>
#include <string>

class PgWin;

struct AcademyRequestHooks
{
    // A line in the chat window (the in-game state's system message).
    std::function<void(const char* pcText)> kPrint;
    // The academy window rebuilt (after leaving).
    std::function<void()> kRefreshAcademyWin;
    // The cached name of a guild id (null while unknown).
    std::function<const char*(int32_t iGuildId)> kGuildName;
    // The guild id the own character carries.
    std::function<int32_t()> kOwnGuildId;
    // The academy selection window is shown.
    std::function<bool()> kSelectWinShown;
};
AcademyRequestHooks& GetAcademyRequestHooks();

// Set by the selection window when it sent the join request itself; the join node clears it on
// the answer.
bool& AcademyJoinPending();

class AcademyRequest : public PgEventNode
{
public:
    static constexpr int kEventBoxAnswer = 26;
    static constexpr int kEventInputAnswer = 27;

    AcademyRequest() : PgEventNode(nullptr) {}
    void SetName(const CharNameKey& kName) { m_kName = kName; }
    const CharNameKey& GetName() const { return m_kName; }
    const CharNameKey& GetAskedName() const { return m_kAsked; }
    PgWin* GetBox() const { return m_pkBox; }

protected:
    // A two-button box with the text (modal or not), owned by this node; the asked name is the
    // stored one from now on. An accept sends the asked name, not one stored later while the box
    // is open: the player confirmed the name the box shows, and another would expel or appoint a
    // member nobody was asked about.
    void OpenQuestion(const std::string& kText, bool bModal);
    // Event 26 of this node's box: true with the button in ruiButton.
    bool TakeBoxAnswer(int iKind, uintptr_t uiData, PgEventSink* pkSender, uint32_t& ruiButton);
    void Print(const char* pcText);
    void PrintKey(uint32_t uiKey);
    void PrintFormatted(uint32_t uiKey, const CharNameKey& kName);

    PgWin* m_pkBox = nullptr;
    CharNameKey m_kName;
    CharNameKey m_kAsked;
};

class AcademyJoinRequest final : public AcademyRequest
{
public:
    ~AcademyJoinRequest() override;
    void OnStart() override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
};

class AcademyLeaveRequest final : public AcademyRequest
{
public:
    ~AcademyLeaveRequest() override;
    void OnStart() override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
};

class AcademyAppointRequest final : public AcademyRequest
{
public:
    explicit AcademyAppointRequest(bool bSelf) : m_bSelf(bSelf) {}
    ~AcademyAppointRequest() override;
    void OnStart() override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

private:
    bool m_bSelf;
};

class AcademyExpelRequest final : public AcademyRequest
{
public:
    ~AcademyExpelRequest() override;
    void OnStart() override;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
};

// The academy notice request: sends 38/36 {u16 length + 1, text, 0} at its start and reports
// the answer 38/37 as a system message. While it waits, a new confirmation only replaces its text.
class GuildAcademyNoticeNode final : public PgEventNode
{
public:
    GuildAcademyNoticeNode() : PgEventNode(nullptr) {}
    ~GuildAcademyNoticeNode() override;
    void OnStart() override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;
    void SetNoticeText(std::string kText) { m_kText = std::move(kText); }
    const std::string& GetNoticeText() const { return m_kText; }

private:
    std::string m_kText;
    std::string m_kNotice;
};

AcademyJoinRequest* GetAcademyJoinRequest();
AcademyLeaveRequest* GetAcademyLeaveRequest();
AcademyAppointRequest* GetAcademyAppointRequest();
AcademyAppointRequest* GetAcademySelfAppointRequest();
AcademyExpelRequest* GetAcademyExpelRequest();
GuildAcademyNoticeNode* GetOrCreateGuildAcademyNoticeNode();
// The existing nodes, without making one (null when none).
AcademyJoinRequest* FindAcademyJoinRequest();
AcademyLeaveRequest* FindAcademyLeaveRequest();
AcademyExpelRequest* FindAcademyExpelRequest();
GuildAcademyNoticeNode* FindGuildAcademyNoticeNode();
