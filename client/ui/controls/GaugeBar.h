#pragma once
// GaugeBar: an image shown to the fraction value / maximum along one of four directions (kind 0
// keeps its right edge, 1 its bottom edge, 2 its left edge, 3 its top edge). OffsetButton: a
// button whose image moves by an offset while it is pressed or hovered. Main thread only.
#include "client/ui/window/PgWinBut.h"

class GaugeBar : public PgWinImage
{
public:
    enum FillKind : uint32_t
    {
        FILL_KEEP_RIGHT = 0,
        FILL_KEEP_BOTTOM = 1,
        FILL_KEEP_LEFT = 2,
        FILL_KEEP_TOP = 3,
    };

    GaugeBar() = default;
    ~GaugeBar() override;

    // Nothing when both equal the stored values; otherwise stores them and refills.
    void SetValues(float fMaximum, float fValue);
    // Length = value / maximum x the first state's full length, truncated, within [0, full];
    // 0 when the maximum is 0. The image is cropped to it from the kind's side.
    void UpdateFill();
    // The length UpdateFill shows for the values over a full length.
    static uint32_t FillLength(float fValue, float fMaximum, uint32_t uiFull);

    void SetFillKind(uint32_t uiKind) { m_uiFillKind = uiKind; }
    uint32_t GetFillKind() const { return m_uiFillKind; }
    float GetValue() const { return m_fValue; }
    float GetMaximum() const { return m_fMaximum; }

private:
    uint32_t m_uiFillKind = FILL_KEEP_LEFT;
    float m_fValue = 100.0f;
    float m_fMaximum = 100.0f;
};

GaugeBar* CreateGaugeBar(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uint32_t uiFillKind);
GaugeBar* CreateGaugeBarFromTexture(int32_t iX, int32_t iY, NiTexture* pkTexture, uint32_t uiSourceX,
                                    uint32_t uiSourceY, uint32_t uiWidth, uint32_t uiHeight, PgWin* pkParent,
                                    uint32_t uiFillKind);

class OffsetButton : public PgWinBut
{
public:
    // Left press over the button: capture (click on release) or click at once; release: ends the
    // capture and clicks over the button. Look: pressed while captured and hovered, hover while
    // hovered, normal otherwise; a latched look stays while latching is on.
    void ProcessMouse(bool& rbHovered) override;
    // Image per look as the image's state count allows; pressed and hover move the button to
    // home + offset, normal back home (when the offset is on).
    void SetButtonState(uint32_t uiLook) override;

    void SetHome(int32_t iX, int32_t iY)
    {
        m_iHomeX = iX;
        m_iHomeY = iY;
    }
    void SetOffset(int32_t iX, int32_t iY)
    {
        m_iOffsetX = iX;
        m_iOffsetY = iY;
    }
    void SetOffsetEnabled(bool bEnabled) { m_bOffsetEnabled = bEnabled; }
    void SetLatchEnabled(bool bEnabled) { m_bLatchEnabled = bEnabled; }
    void SetLatched(bool bLatched) { m_bLatched = bLatched; }
    bool IsCaptured() const { return m_bCaptured; }

private:
    bool m_bLatchEnabled = false;
    bool m_bLatched = false;
    int32_t m_iHomeX = 0;
    int32_t m_iHomeY = 0;
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    bool m_bOffsetEnabled = false;
    bool m_bCaptured = false;
};

// The button at (x, y), home there, offset off.
OffsetButton* CreateOffsetButton(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent,
                                 uintptr_t uiCommandId);
