#pragma once
// The wedding listener: one node of the packet-listener tree per stay in the game (made at the
// entry, let go when the game is left) that takes the wedding messages of departments 4 and 8
// before the in-game state's dispatcher: the proposal record (4/129), the wedding information
// (4/148), the date, answer and result answers (8/84, 8/87, 8/93) and the wedding operations
// (8/78, 8/80, 8/82, 8/89, 8/90). The wedding windows it feeds are reached through WeddingHooks (an
// operation nobody installed is reported once and skipped). Main thread only.
#include "client/app/framework/PgEventNode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class GameFrameWork;
struct GameRequest;

enum class WeddingOp : int
{
    kRefreshInfoWin,     // (4, 129): the information window shows the new proposal
    kInfoWinPayload,     // (4, 148): a, b: the payload and its length
    kWeddingOperation,   // (8, 78), (8, 80), (8, 82), (8, 89): a: the command, b: the payload
    kAnswerWinPayload,   // (8, 87) code 4928: a: the payload (the answer window opens)
    kCount,
};
const char* GetWeddingOpName(WeddingOp eOp);

struct WeddingHooks
{
    std::function<void(WeddingOp eOp, uintptr_t uiA, uintptr_t uiB)> kWindowOp;
    // Replaces the requests' sending (tests record them).
    std::function<void(const GameRequest& kRequest)> kSend;
};
WeddingHooks& GetWeddingHooks();

class WeddingListener final : public PgEventNode
{
public:
    static constexpr int kEventAnswer = 26;
    static constexpr int kEventShowText = 24;
    static constexpr size_t kValueCount = 6;

    WeddingListener();
    // The box answer (event 26, first word 0) while an answer is awaited sends (8, 94).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // The wedding messages (true); every other message false.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    uint8_t GetProposalKind() const { return m_ucProposalKind; }
    const std::array<int32_t, kValueCount>& GetProposalValues() const { return m_aiValues; }
    bool IsAwaitingAnswer() const { return m_ucAwaitingAnswer != 0; }

private:
    void OnDateAck(ByteReader kReader);
    void OnAnswerAck(ByteReader kReader, const ByteReader& kPayload);
    void OnResultAck(ByteReader kReader);
    void PostText(const char* pcText);

    uint8_t m_ucProposalKind = 0;
    std::array<int32_t, kValueCount> m_aiValues{0, 0, 0, 0, 0, -1};
    uint8_t m_ucAwaitingAnswer = 0;
};

// The listener, made (under the tree's root) when there is none; its owner becomes pkOwner.
WeddingListener* GetWeddingListener(PgEventSink* pkOwner);
// The listener when made, else null.
WeddingListener* PeekWeddingListener();
// Lets the listener go (the game left, the program's end): out of the event tree, without an owner.
void ReleaseWeddingListener();

// Installs the entry step that makes the listener with the in-game state as owner and the leaving
// step that lets the state's listener go; other steps go on to the receiver installed before.
void InstallWeddingListener();
