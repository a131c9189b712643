#pragma once
// CalculatorWin: the numeric keypad with which the player enters an amount up to a maximum:
// digit keys, "00", maximum, clear, plus and minus, a digits-only edit line, two text lines and
// OK and Cancel. Every key but OK and Cancel reads the edit line's amount, changes it and writes
// it back; amounts are worked out in 64 bits, saturate, and are then lowered to the maximum, so
// no key and no typed text can wrap. OK closes the window and sends the typed amount (lowered to
// the maximum) to the target as {notice argument, amount}. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/scene/UiSceneSeam.h"

class CalculatorWin : public PgWinFrame
{
public:
    enum Key : uintptr_t
    {
        KEY_OK = 0,
        KEY_CANCEL = 1,
        KEY_DIGIT_0 = 2,
        KEY_DIGIT_9 = 11,
        KEY_DOUBLE_ZERO = 12,
        KEY_MAXIMUM = 13,
        KEY_CLEAR = 14,
        KEY_PLUS = 15,
        KEY_MINUS = 16,
    };

    ~CalculatorWin() override;

    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;

    // From "Game\Calculator.nif": frame "Frame", the keys, and with "CalTex" the two lines, the
    // edit line at "CalNumInput" (required then) and plus and minus; centred on the screen.
    virtual bool Build(PgEventSink* pkOwner);

    // The amount a key makes of the current one (64-bit, saturated, lowered to the maximum).
    static uint32_t ApplyKey(uintptr_t uiKey, uint64_t uiCurrent, uint32_t uiMaximum);

    // Reads the edit line (its leading digits, saturated, lowered to the maximum).
    uint32_t ReadAmount() const;
    void WriteAmount(uint32_t uiAmount);
    uint32_t GetValue() const { return m_uiValue; }
    UiEditLine* GetEdit() const { return m_spEdit.get(); }
    UiLabel* GetUpperLine() const { return m_pkUpper; }
    UiLabel* GetLowerLine() const { return m_pkLower; }

    // Written directly by the opener.
    PgWin* m_pkTarget = nullptr;
    uintptr_t m_uiArgument = 0;
    uintptr_t m_uiOpenerWord = 0;
    uint32_t m_uiMaximum = 0;

private:
    uint32_t m_uiValue = 0;
    UiLabel* m_pkUpper = nullptr;
    UiLabel* m_pkLower = nullptr;
    NiRefPtr<UiEditLine> m_spEdit;
};

CalculatorWin* CreateCalculatorWin(PgEventSink* pkOwner);
