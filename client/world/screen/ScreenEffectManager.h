#pragma once
// ScreenEffectManager: the screen's post-processing. It owns the screen effects in drawing order
// (the glow, made when the manager is), sends the scene into the first enabled effect's texture
// at the start of a frame and, at its end, lets each enabled effect draw into the next enabled
// one's target, the last into the back buffer. It also loads the settings files (".conf", the
// profile syntax) into the properties of the listed holders. The renderer is the current one at
// each call. One per process, made on first use and destroyed at shut-down; render thread only.
#include "engine/core/object/NiRefPtr.h"

#include <string_view>
#include <vector>

class CScreenEffect;

class ScreenEffectManager
{
public:
    static constexpr const char* kDefaultText = "STRING_DEFAULT";
    static constexpr size_t kValueBufferSize = 255;

    // Made on the first call, with the glow effect.
    static ScreenEffectManager& GetInstance();
    // Whether one exists now.
    static bool Exists();
    // The effects released and deleted, the manager too; the next GetInstance makes a new one.
    static void Destroy();

    // The scene goes into the first enabled effect's target (cleared), or stays on the back
    // buffer when none is enabled.
    void BeginFrame();
    // Each enabled effect draws into the next enabled one's target, the last into the back buffer.
    void EndFrame();
    // Device reset: the effects released and deleted, a new glow added (disabled until enabled).
    void RecreateEffects();
    // After a display-mode change: every effect made so far gets targets of the new size (the
    // glow its filters' inputs again); effects not made yet are made at their first use. False
    // when a target could not be made.
    bool Resize(uint32_t uiWidth, uint32_t uiHeight);
    // A glow effect "FxGlowScreenEffect" with holder name "GlowScreenEffect", appended and listed.
    void AddGlowEffect();
    // Appended in drawing order (the manager keeps a reference).
    void AddEffect(CScreenEffect* pkEffect);
    // The file's values into every listed holder's properties in the holders' order, each set's
    // properties in name order; a missing key keeps its value, a bool is true only for "TRUE".
    // False for a missing file, or at once at a property of a type a file cannot set.
    // Works on the holder list alone: no manager is made.
    static bool LoadSettings(const char* pcPath);
    // The same over a settings text already read.
    static bool LoadSettingsText(std::string_view kText);

    const std::vector<NiRefPtr<CScreenEffect>>& GetEffects() const { return m_kEffects; }
    // Releases the effects (use Destroy).
    ~ScreenEffectManager();

private:
    ScreenEffectManager();
    void ReleaseEffects();

    std::vector<NiRefPtr<CScreenEffect>> m_kEffects;
};

// Sets a bool property of a listed holder; 1 when set, 0 when the holder or property is missing
// or not a bool.
int SetScreenEffectBool(const char* pcHolder, const char* pcProperty, bool bValue);

// The bracket of a scene's drawing: the existing manager's BeginFrame and EndFrame. Without a
// manager nothing happens (none is made here).
void BeginScreenEffectFrame();
void EndScreenEffectFrame();

// Installs the glow option's switch (start-up, shut-down and the display-mode change reach the
// manager through the world's application owner).
void InstallScreenEffectHooks();
// The world's half of a display-mode change: the world camera's new size, the effects' targets
// resized, the glow option applied again.
void ApplyWorldDisplayMode(float fWidth, float fHeight);
