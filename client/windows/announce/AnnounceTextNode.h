#pragma once
// AnnounceTextNode: one announcement line, a text element that counts its own display time down
// and then fades out over half a second. A display time of 1,000,000 seconds or more never
// counts down. The node advances once per frame of the window clock, when the scene updates it.
// Main thread only.
#include "client/ui/text/UiTextElements.h"

class AnnounceTextNode : public UiTextElements
{
public:
    static constexpr float kForeverSeconds = 1000000.0f;

    // On the font: display time 1,000,000, fade alpha 1.
    explicit AnnounceTextNode(GlyphAtlasFont* pkFont);

    // Display time = seconds; fade alpha and the text's alpha 1.
    void Show(float fSeconds);
    // Display time, fade alpha, text and colour of the other line (nothing for null); the text's
    // alpha becomes the copied fade alpha.
    void CopyFrom(const AnnounceTextNode* pkOther);
    // One frame's step of dt seconds: a display time of 1,000,000 or more holds; a positive one
    // decreases by dt; otherwise the fade alpha falls by 2 x dt (not below 0) and the text's
    // alpha becomes sin(alpha x pi / 2).
    void Advance(float fStepSeconds);

    // Advances once per frame of the window clock, then the text element's own update.
    void UpdateSubtree(float fTime, bool bUpdateControllers) override;

    float GetDisplayTime() const { return m_fDisplaySeconds; }
    float GetFadeAlpha() const { return m_fFadeAlpha; }

private:
    float m_fDisplaySeconds = kForeverSeconds;
    float m_fFadeAlpha = 1.0f;
    float m_fLastFrame = -1.0f;
};
