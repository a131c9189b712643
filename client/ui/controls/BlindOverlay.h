#pragma once
// BlindOverlay: darkens the whole screen with a textured black quad while the player is blinded,
// and fades it out (while widening it) over the last part of the effect. The in-game state starts
// it with the effect's duration and fade time, may end it early, updates it every frame and draws
// it after the world. Main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/screen/NiScreenElements.h"

class NiRenderer;

// The overlay's picture in the effect resource folder. Its alpha is where the scene shows through
// (the quad blends with the inverse of its alpha over the scene weighted by it): the middle of the
// picture is the player's narrow field of view, its rim the darkness around it.
constexpr const char* kBlindEffectTexture = "BlindEffect.dds";

class BlindOverlay : public NiRefObject
{
public:
    BlindOverlay() = default;

    // Remaining = duration; builds the quad (replacing a running one); active. True.
    bool Start(float fDuration, float fFadeTime);
    // Counts the time down; within the fade time the quad's alpha rises towards 1 and the quad
    // widens; once nothing remains the quad is released.
    void Update(float fTime);
    // With the quad and both times at least 1: the fade-out runs from the same progress within
    // at most one second.
    void EndSoon();
    // Draws the quad over the whole render target.
    void Draw(NiRenderer* pkRenderer);

    bool IsActive() const { return m_ucActive != 0; }
    float GetRemaining() const { return m_fRemaining; }
    float GetFadeTime() const { return m_fFadeTime; }
    NiScreenElements* GetQuad() const { return m_spQuad.get(); }
    // The quad's alpha (0 without quad).
    float GetAlpha() const;

private:
    void BuildQuad();

    float m_fRemaining = 0.0f;
    float m_fFadeTime = 0.0f;
    float m_fLastUpdate = 0.0f;
    NiRefPtr<NiScreenElements> m_spQuad;
    uint8_t m_ucActive = 0;
};

// The effect resource folder.
const char* GetEffectFolderPath();
