/*
 * Finds the game state behind a bar, its listener or else its owner, and posts the refresh message
 * to it.
 */
#include "client/windows/hud/ShortCutBarMessage.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/ui/window/PgWinFrame.h"

namespace
{
constexpr uintptr_t kMsgRefreshShortCutBars = 134;
}

void PostShortCutMessage134(PgWin* pkBar)
{
    // A null bar also ends here, as dynamic_cast gives null for null.
    auto* pkFrame = dynamic_cast<PgWinFrame*>(pkBar);
    if (pkFrame == nullptr)
        return;
    PgEventSink* pkOwner = pkFrame->GetListener();
    if (pkOwner == nullptr)
        pkOwner = pkFrame->GetOwner();
    if (auto* pkState = dynamic_cast<PgFrameWork*>(pkOwner))
        pkState->PostFrameWorkMessage(kMsgRefreshShortCutBars, 0, 0);
}
