/*
 * Tracks keys as two bit sets, current and previous, and finds presses and releases by comparing
 * them. SaveState has to run before a frame's KeyDown and KeyUp calls, otherwise the edges are
 * lost. Those two calls also keep the modifier word in step.
 */
#include "engine/input/NiInputKeyboard.h"

#include <cstring>

NiInputKeyboard::NiInputKeyboard(InputDeviceDescription* pkDescription) : NiInputDevice(pkDescription)
{
}

uint32_t NiInputKeyboard::Update()
{
    SaveState();
    return 0;
}

void NiInputKeyboard::SaveState()
{
    std::memcpy(m_aucPrevKeysDown, m_aucKeysDown, sizeof(m_aucKeysDown));
}

uint32_t NiInputKeyboard::GetModifierBit(uint32_t uiCode)
{
    switch (uiCode)
    {
    case 29: return 0x001;   // left control
    case 107: return 0x002;  // right control
    case 56: return 0x004;   // left alt
    case 118: return 0x008;  // right alt
    case 130: return 0x010;  // left Windows key
    case 131: return 0x020;  // right Windows key
    case 42: return 0x040;   // left shift
    case 54: return 0x080;   // right shift
    case 58: return 0x100;   // caps lock
    default: return 0;
    }
}

bool NiInputKeyboard::TestBit(const uint8_t* pucSet, uint32_t uiCode)
{
    // Code 58 is bit 2 of byte 7. The range test comes first so that no byte past the set is read.
    return uiCode < kKeyCodeCount && (pucSet[uiCode >> 3] & (1u << (uiCode & 7))) != 0;
}

bool NiInputKeyboard::IsKeyDown(uint32_t uiCode) const
{
    return uiCode != 0 && TestBit(m_aucKeysDown, uiCode);
}

bool NiInputKeyboard::IsKeyJustPressed(uint32_t uiCode, uint32_t& ruiModifiers) const
{
    if (uiCode == 0 || !TestBit(m_aucKeysDown, uiCode) || TestBit(m_aucPrevKeysDown, uiCode))
        return false;
    ruiModifiers = m_uiModifiers;
    return true;
}

bool NiInputKeyboard::IsKeyJustReleased(uint32_t uiCode, uint32_t& ruiModifiers) const
{
    if (uiCode == 0 || TestBit(m_aucKeysDown, uiCode) || !TestBit(m_aucPrevKeysDown, uiCode))
        return false;
    ruiModifiers = m_uiModifiers;
    return true;
}

void NiInputKeyboard::KeyDown(uint32_t uiCode)
{
    if (uiCode >= kKeyCodeCount)
        return;
    // A held key can be reported down again on each update; returning here keeps caps lock from
    // toggling each time. Code 0 passes on, but the queries reject it.
    if (uiCode != 0 && TestBit(m_aucKeysDown, uiCode))
        return;
    m_aucKeysDown[uiCode >> 3] |= static_cast<uint8_t>(1u << (uiCode & 7));
    m_uiModifiers |= GetModifierBit(uiCode);
    if (uiCode == kKeyCapsLock)
        m_ucCapsLock ^= 1;
}

void NiInputKeyboard::KeyUp(uint32_t uiCode)
{
    if (uiCode == 0 || !TestBit(m_aucKeysDown, uiCode))
        return;
    m_aucKeysDown[uiCode >> 3] &= static_cast<uint8_t>(~(1u << (uiCode & 7)));
    // Left and right keys have separate bits, so with both shifts held (0xC0) releasing the left
    // one leaves 0x80.
    m_uiModifiers &= ~GetModifierBit(uiCode);
}
