#pragma once
// The player's own character as far as the other characters need it: its sight range (from the
// current map's MapInfo row, set when a map is entered) and its current target, kept by handle
// and serial so that a character deleted and replaced at the same address is never taken for it.
// Created and registered first by the character manager; g_PKMAINCHAR points at it while it is
// registered. Main thread only.
#include "client/characters/character/Char.h"

class MainChar final : public Char
{
public:
    // Until a map sets it: the normal view range of other characters plus the NPCs' margin.
    static constexpr uint32_t kDefaultSightRange = 1500;

    uint32_t GetSightRange() const { return m_uiSightRange; }
    void SetSightRange(uint32_t uiRange) { m_uiSightRange = uiRange; }

    // The target, or none (null).
    void SelectTarget(const Char* pkTarget);
    // Whether the target is this very character (same handle and serial).
    bool IsTarget(const Char* pkChar) const;
    uint16_t GetTargetHandle() const { return m_usTargetHandle; }

private:
    uint32_t m_uiSightRange = kDefaultSightRange;
    uint16_t m_usTargetHandle = 0xFFFF;
    uint64_t m_uiTargetSerial = 0;
};

extern MainChar* g_PKMAINCHAR;
