#pragma once
// The wedding windows: writing a proposal to the selected character (WeddingProposeInputWin),
// reading and answering one (WeddingProposeOutputWin), the outcome (WeddingProposeResultWin), the
// wedding-hall entry notice (WeddingEntryWin) and the wedding page of the community window
// (WeddingInfoWin), which asks the server every 5 seconds for the partner's news while it is shown.
// The server's texts are copied bounded by their fields and messages. Main thread only.
#include "client/app/helpers/IntervalTimer.h"
#include "client/ui/window/PgWinFrame.h"

#include <cstdint>
#include <ctime>
#include <string>

class ByteReader;
class EditBoxWin;
class PgWinText;
struct WindowRequest;

// The player's wedding state.
struct WeddingData
{
    uint8_t ucState = 0;  // 0 none, 1 engaged, 2 married, 3 a further state
    uint32_t uiDate = 0;  // packed date
    char acPartner[16] = {};
    int32_t iPartnerValue = -1;
};

// A packed date (bits 0-7 year - 2000, 8-12 month, 13-18 day, 19-24 hour, 25-31 minute) as local
// calendar time; false for fields outside the calendar.
bool UnpackWeddingDate(uint32_t uiPacked, std::tm& rkTime);
// The date in the format (at most uiMax characters); empty when it does not convert.
std::string FormatWeddingDate(uint32_t uiPacked, const char* pcFormat, size_t uiMax);

// What the wedding windows need of the in-game state.
class WeddingWindowOwner
{
public:
    virtual ~WeddingWindowOwner() = default;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    // The selected target character's handle; false without one.
    virtual bool GetSelectedTarget(uint16_t& rusHandle) const = 0;
    // The character's name; null when it is not known.
    virtual const char* FindCharName(uint16_t usHandle) const = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    virtual const WeddingData& GetWeddingData() const = 0;
    virtual void PostCommunityTabEvent(uint32_t uiTab) = 0;
    virtual void CloseSocialTabWin() = 0;
    virtual void HideTextTooltipOf(PgWin* pkOwner) = 0;
    // The map's name of a map id; null without a row.
    virtual const char* FindMapName(uint16_t usMapId) const = 0;
};

class WeddingProposeInputWin : public PgWinFrame
{
public:
    static constexpr size_t kTextBytes = 37;
    bool LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame);
    // Opening empties the proposal (no open sound).
    void PlayOpenSound() override;
    // 0: the filtered proposal as 8/79 to the selected character (without one, text 3908288481);
    // the window closes either way.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    EditBoxWin* GetProposalBox() const { return m_pkProposal; }

private:
    WeddingWindowOwner* m_pkGame = nullptr;
    EditBoxWin* m_pkProposal = nullptr;
};

class WeddingProposeOutputWin : public PgWinFrame
{
public:
    static constexpr size_t kTextBytes = 37;
    bool LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame);
    // 8/80: the proposer and the text (bounded by the message and the box), an empty reply.
    void ShowProposal(const ByteReader& rkBody);
    // 0 accept, 1 refuse: 8/81 with the filtered reply, then closed.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    uint16_t GetProposer() const { return m_usProposer; }
    PgWinText* GetProposerLine() const { return m_pkProposerLine; }
    EditBoxWin* GetMessageBox() const { return m_pkMessage; }
    EditBoxWin* GetReplyBox() const { return m_pkReply; }

private:
    WeddingWindowOwner* m_pkGame = nullptr;
    uint16_t m_usProposer = 0;
    PgWinText* m_pkProposerLine = nullptr;
    EditBoxWin* m_pkMessage = nullptr;
    EditBoxWin* m_pkReply = nullptr;
};

class WeddingProposeResultWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame);
    // 8/82: codes 4800 and 4810 fill and open the window; others are system messages.
    void ShowResult(const ByteReader& rkBody);
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinText* GetReplyLine() const { return m_pkReplyLine; }
    EditBoxWin* GetResultBox() const { return m_pkResult; }

private:
    WeddingWindowOwner* m_pkGame = nullptr;
    PgWinText* m_pkReplyLine = nullptr;
    EditBoxWin* m_pkResult = nullptr;
};

class WeddingEntryWin : public PgWinFrame
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame);
    // 8/87 code 4928: the two names and dates (each emptied first).
    void Fill(const ByteReader& rkBody);
    // 0: 8/88, then closed; 1: closed.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    PgWinText* GetField(uint32_t ui) const { return ui < 4 ? m_apkFields[ui] : nullptr; }

private:
    WeddingWindowOwner* m_pkGame = nullptr;
    PgWinText* m_apkFields[4] = {};
};

class WeddingInfoWin : public PgWinFrame
{
public:
    static constexpr float kRefreshPeriod = 5.0f;
    bool LoadFromScene(PgEventSink* pkOwner, WeddingWindowOwner* pkGame, float fTime);
    // With a wedding state: 4/147 on opening (no open sound).
    void PlayOpenSound() override;
    // With a wedding state, while shown: 4/147 once per 5 seconds.
    void Update(float fTime) override;
    // 10 closes the page; 11-15 switch to the pages 0, 1, 2, 4, 5.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // 4/148 (bytes 0-5 unread; 6 a number, 7 presence, 8 last-seen date, 12 map id).
    void FillFromInfo(const ByteReader& rkBody);
    // The state text after 4/129 or a partner's rename.
    void RefreshState();
    // The six texts emptied (the partner's character was deleted).
    void ClearTexts();
    PgWinText* GetLine(uint32_t ui) const { return ui < 4 ? m_apkLines[ui] : nullptr; }
    PgWinText* GetStateText() const { return m_pkState; }
    PgWinText* GetDateText() const { return m_pkDate; }

private:
    void EmptyLines();
    WeddingWindowOwner* m_pkGame = nullptr;
    IntervalTimer m_kRefresh;
    PgWinText* m_apkLines[4] = {};
    PgWinText* m_pkState = nullptr;
    PgWinText* m_pkDate = nullptr;
};

// The wedding windows' owner that the program installs (used when the window's own owner does not
// offer the interface); null before.
WeddingWindowOwner*& WeddingWindowOwnerSlot();
// Compares a 16-byte name field with another (all 16 bytes).
bool SameWeddingName(const char (&acA)[16], const char (&acB)[16]);
void RegisterWeddingWindows();
