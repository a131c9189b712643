/*
 * Finds press and release edges by comparing the down flag with its saved predecessor; SaveState
 * ends an edge by making both equal, and the modifiers are written even when the answer is false.
 */
#include "engine/input/InputButton.h"

bool InputButton::IsJustPressed(uint32_t& ruiModifiers) const
{
    ruiModifiers = m_uiModifiers;
    return m_ucDown != 0 && m_ucPrevDown == 0;
}

bool InputButton::IsJustReleased(uint32_t& ruiModifiers) const
{
    ruiModifiers = m_uiModifiers;
    return m_ucDown == 0 && m_ucPrevDown != 0;
}

void InputButton::SaveState()
{
    m_ucPrevValue = m_ucValue;
    m_ucPrevDown = m_ucDown;
    m_uiPrevModifiers = m_uiModifiers;
}
