/*
 * Commands append one line of text to a shared list in call order, while the const queries answer
 * from plain fields that a test sets directly; no command changes what a query returns.
 */
#pragma once
// The dice table's owner as the dice window tests see it: a round state, the player's money and a
// record of every command the window gave.
#include "client/characters/dice/DiceTableView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dicetest
{
struct FakeTableOwner final : DiceTableOwner
{
    FakeTableOwner() = default;
    FakeTableOwner(int32_t iRoundState, int64_t llOwnMoney) : iState(iRoundState), llMoney(llOwnMoney) {}

    int32_t iState = 1;
    bool bWaiting = false;
    int64_t llMoney = 0;
    // An entry is a word, followed by the argument in decimal where the command has one, so
    // PlaceBet(3) leaves "place 3". Tests compare these exact strings.
    std::vector<std::string> kCalls;
    int32_t GetRoundState() const override { return iState; }
    bool IsWaitingForRound() const override { return bWaiting; }
    void PlaceBet(uint32_t ui) override { kCalls.push_back("place " + std::to_string(ui)); }
    void WithdrawBet(uint32_t ui) override { kCalls.push_back("withdraw " + std::to_string(ui)); }
    void SelectCoin(uint32_t ui) override { kCalls.push_back("coin " + std::to_string(ui)); }
    // Stays 0 even after SelectCoin, which only records its argument.
    uint32_t GetCoin() const override { return 0; }
    // Logs the request, then returns iState unchanged, so a test picks the answer by setting that
    // field first.
    int32_t RequestLeave() override
    {
        kCalls.push_back("leave");
        return iState;
    }
    void ToggleMinimized() override { kCalls.push_back("minimize"); }
    void RequestHallOfFame() override { kCalls.push_back("hall of fame"); }
    void OpenHelp() override { kCalls.push_back("help"); }
    void OpenRateSheet() override { kCalls.push_back("rate sheet"); }
    std::string BuildBetTooltip(uint32_t ui) const override { return "tip " + std::to_string(ui); }
    int64_t GetOwnMoney() const override { return llMoney; }
    void SendReportAnswer(uint16_t us) override { kCalls.push_back("claim " + std::to_string(us)); }
};
}  // namespace dicetest
