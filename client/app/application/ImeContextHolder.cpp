/*
 * Pairs each start of text input with one stop; the stored window pointer marks that input is on.
 */
#include "client/app/application/ImeContextHolder.h"

#include "platform/window/WindowMessages.h"

void ImeContextHolder::Attach(void* pvWindow)
{
    // Attaching again stops the earlier input first, and null merely detaches.
    Release();
    if (pvWindow == nullptr)
        return;
    m_pvWindow = pvWindow;
    wnd::StartTextInput();
}

void ImeContextHolder::Release()
{
    if (m_pvWindow == nullptr)
        return;
    wnd::StopTextInput();
    m_pvWindow = nullptr;
}

void ImeContextHolder::CancelComposition()
{
    if (m_pvWindow != nullptr)
        wnd::CancelTextComposition();
}
