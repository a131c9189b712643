#pragma once
// CastingBarWin: the progress bar of a timed action near the bottom of the screen. Kind 0 is the
// casting bar ("Game\CastingBar.nif"), kind 1 the production bar ("Game\ProductBar.nif"). Start
// runs it for a duration; it fills to full at 95 % of the time, then either fades out (auto-fade)
// or stays full until Finish or Cancel. The main character becoming busy interrupts it: it fades
// out at once and stays so until the next Start. The window takes no input and makes no sounds.
// Main thread only.
#include "client/windows/hud/TimedBarWin.h"

#include <cstdint>

class CastingBarWin final : public TimedBarWin
{
public:
    bool LoadFromScene(PgEventSink* pkOwner, uint32_t uiKind);

    // Runs the bar from the current frame time for the milliseconds (taken as unsigned): empty,
    // shown at alpha 1, caps hidden; stores the auto-fade flag and clears the interruption.
    void Start(int32_t iMilliseconds, bool bAutoFade);
    // Stops with the full bar and both caps shown; it fades out over half a second.
    void Finish();
    // Per frame while open: interruption, the fill of the elapsed fraction, then the fade-out.
    void Update(float fTime) override;

    bool IsAutoFade() const { return m_ucAutoFade != 0; }
    bool IsInterrupted() const { return m_ucInterrupted != 0; }

private:
    uint8_t m_ucAutoFade = 0;
    uint8_t m_ucInterrupted = 0;
};

// The bar of the kind (0 casting, 1 production), registered and hidden; null when its scene or a
// node is missing.
CastingBarWin* CreateCastingBarWin(PgEventSink* pkOwner, uint32_t uiKind);
