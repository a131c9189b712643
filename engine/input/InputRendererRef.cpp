/*
 * Holds one counted renderer reference, which the destructor gives up through Assign(nullptr).
 */
#include "engine/input/InputRendererRef.h"

#include "engine/core/renderer/NiRenderer.h"

InputRendererRef::~InputRendererRef()
{
    Assign(nullptr);
}

void InputRendererRef::Assign(NiRenderer* pkRenderer)
{
    if (pkRenderer == m_pkRenderer)
        return;
    if (pkRenderer)
        pkRenderer->IncRefCount();
    NiRenderer* pkOld = m_pkRenderer;
    // The member changes before the old count drops, so code run by that renderer's destruction
    // already sees the new pointer.
    m_pkRenderer = pkRenderer;
    if (pkOld)
        pkOld->DecRefCount();
}
