#pragma once
// StatPointListener: the packet listener behind the character status window's stat buttons.
// It sends one request at a time (spend a free point on a stat: 4/92; take one back with a
// "FreeStatusReloadOne" item: 4/98) and applies the server's answers (4/95, 4/97, 4/101, 4/103)
// to the player's character data, reporting to its owner: event 28 after a change, event 24 with
// the text "err: <code>" after a refusal. Stat indexes outside the five stats (0 to 4) change
// nothing and are not reported; the answer still ends the pending request.
//
// One listener is the current one (the last started; a reference is held until ReleaseCurrent).
// Main thread only.
#include "client/app/framework/PgEventNode.h"

#include <cstdint>
#include <string>

class StatPointListener final : public PgEventNode
{
public:
    enum Pending : int32_t
    {
        kNone = 0,
        kSpend = 1,
        kReset = 2,
    };
    static constexpr int kStatCount = 5;
    static constexpr int kEventChanged = 28;
    static constexpr int kEventText = 24;

    explicit StatPointListener(PgEventNode* pkParent = nullptr);

    // Becomes the current listener (the previous one's reference is released); nothing pending.
    void OnStart() override;
    // 4/95, 4/97, 4/101, 4/103 (true); anything else: false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    // A pending request answers its kind; fewer than one free point answers that count;
    // otherwise 4/92 {stat} is sent, the request is pending and kSpend is answered.
    int32_t RequestSpend(uint8_t ucStat);
    // A pending request answers its kind; no reset item in the bag answers 0; fewer than one
    // point in the stat answers that count; otherwise 4/98 {stat} is sent and kReset answered.
    int32_t RequestReset(uint8_t ucStat);
    int32_t GetPending() const { return m_iPending; }
    // The text of the last refusal reported.
    const std::string& GetLastText() const { return m_kText; }

    // Clears the current listener's pending request (a map change).
    static void ResetPending();
    static StatPointListener* GetCurrent();
    // Drops the program's reference to the current listener.
    static void ReleaseCurrent();

private:
    void Post(int iKind, uintptr_t uiData);

    int32_t m_iPending = kNone;
    std::string m_kText;
};
