#include "client/characters/character/MainChar.h"

MainChar* g_PKMAINCHAR = nullptr;

void MainChar::SelectTarget(const Char* pkTarget)
{
    m_usTargetHandle = pkTarget ? pkTarget->GetHandle() : 0xFFFF;
    m_uiTargetSerial = pkTarget ? pkTarget->GetSerial() : 0;
}

bool MainChar::IsTarget(const Char* pkChar) const
{
    return pkChar != nullptr && m_uiTargetSerial != 0 && pkChar->GetSerial() == m_uiTargetSerial &&
           pkChar->GetHandle() == m_usTargetHandle;
}
