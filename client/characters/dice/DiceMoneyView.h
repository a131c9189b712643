#pragma once
// What the dice manager fills in the hall-of-fame window (the 43/25 lists) and the expected-money
// window (the 43/14 answer); the windows implement these.
#include <cstdint>

class ByteReader;

class DiceRankView
{
public:
    virtual ~DiceRankView() = default;
    // The message body: both lists replaced, the window refreshed.
    virtual void SetRankLists(const ByteReader& rkBody) = 0;
};

class DiceMoneyView
{
public:
    virtual ~DiceMoneyView() = default;
    // The value's line and the money split into its units; with the three numbers of the item the
    // room-edit window has selected (null without one), the item's lines too.
    virtual void ShowExpected(uint32_t uiValue, int64_t llMoney, const uint32_t* puiItemNumbers) = 0;
};
