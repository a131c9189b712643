/*
 * Counts one line's display time down by the window clock, then fades its text out. Show and
 * CopyFrom set the time and the fade, and UpdateSubtree drives Advance, which holds, counts or
 * fades by the state it finds. The fade runs in m_fFadeAlpha; the alpha given to the text is a
 * curve of it.
 */
#include "client/windows/announce/AnnounceTextNode.h"

#include "client/windows/pattern/WindowClock.h"

#include <cmath>
#include <numbers>

AnnounceTextNode::AnnounceTextNode(GlyphAtlasFont* pkFont) : UiTextElements(pkFont) {}

void AnnounceTextNode::Show(float fSeconds)
{
    m_fDisplaySeconds = fSeconds;
    m_fFadeAlpha = 1.0f;
    SetAlpha(1.0f);
}

void AnnounceTextNode::CopyFrom(const AnnounceTextNode* pkOther)
{
    if (pkOther == nullptr)
        return;
    m_fDisplaySeconds = pkOther->m_fDisplaySeconds;
    m_fFadeAlpha = pkOther->m_fFadeAlpha;
    SetText(pkOther->GetText());
    const NiColorRGBA& kColor = pkOther->GetColor();
    SetColor(kColor.r, kColor.g, kColor.b, kColor.a);
    SetAlpha(m_fFadeAlpha);
}

void AnnounceTextNode::Advance(float fStepSeconds)
{
    if (m_fDisplaySeconds >= kForeverSeconds)
        return;
    if (m_fDisplaySeconds > 0.0f)
    {
        m_fDisplaySeconds -= fStepSeconds;
        return;
    }
    if (m_fFadeAlpha <= 0.0f)
        return;
    // The stored alpha falls in a straight line while the text gets its sine, so the line dims
    // slowly at first: at 0.5 the text still shows at about 0.71.
    m_fFadeAlpha = std::max(0.0f, m_fFadeAlpha - 2.0f * fStepSeconds);
    SetAlpha(m_fFadeAlpha > 0.0f ? std::sin(m_fFadeAlpha * std::numbers::pi_v<float> / 2.0f) : 0.0f);
}

void AnnounceTextNode::UpdateSubtree(float fTime, bool bUpdateControllers)
{
    // The scene may update a node more than once a frame; the line counts each frame once.
    const WindowClockTime kClock = GetWindowClock();
    if (kClock.fNow != m_fLastFrame)
    {
        m_fLastFrame = kClock.fNow;
        Advance(kClock.fStep);
    }
    UiTextElements::UpdateSubtree(fTime, bUpdateControllers);
}
