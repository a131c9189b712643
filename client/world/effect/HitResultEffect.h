#pragma once
// HitResultEffect: the outcome of every hit over the character that received it, drawn in
// screen space by its own orthographic camera after the world: the number with textured digit
// glyphs that rise and fade (six digit sets), the words Miss, Block and Resist, and for a critical
// hit on a monster a bigger animated number, a screen flash, a sound and a body effect. Numbers
// follow the name-plate point of their character, projected each frame; one whose character is
// gone or farther than 3100 units from the camera goes at the next update.
//
// One static instance. Init loads the glyphs ("Number.nif", effect folder) and the hit
// controllers ("NormalHitCtrl.nif", "CriticalHitCtrl.nif", control folder); a set whose glyphs
// are missing stays empty and its numbers are not shown. Characters live above the world: they
// are found by handle through the installed EffectOwner (none installed: no character is found).
// Main thread only.
#include "client/world/effect/EffectOwner.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class NiAlphaController;
class NiCamera;
class NiNode;
class NiTransformController;
class NiTriShape;
class UiOrthoCamera;

// One number or word on screen.
struct HitNumber
{
    HitNumber();
    ~HitNumber();
    // The glyph node at the current width; the height grows when the previous one was smaller.
    // Digits start hidden and are revealed (their controllers started) by Update.
    void AddDigit(NiNode* pkGlyph, int32_t iAdvance, int32_t iHeight);
    // The same, shown at once with its fade running.
    void AddWord(NiNode* pkGlyph, int32_t iAdvance, int32_t iHeight);

    uint16_t usOwner = 0xFFFF;
    float fStartTime = 0.0f;
    float fLastUpdate = 0.0f;
    float fLifetime = 1.0f;
    bool bAlive = true;
    NiRefPtr<NiNode> spRoot;
    int32_t iTotalWidth = 0;
    int32_t iHeight = 0;
};

class HitResultEffect
{
public:
    static constexpr float kMaxDistance = 3100.0f;
    static constexpr uint32_t kDigitSets = 6;
    // Hit-flag bits of the 32-bit hit word; the low 16 bits are the value.
    static constexpr uint32_t kBlock = 0x02000000;
    static constexpr uint32_t kResist = 0x01000000;
    static constexpr uint32_t kMiss = 0x20000000;
    static constexpr uint32_t kNothing = 0x04000000;
    static constexpr uint32_t kCritical = 0x40000000;
    static constexpr uint32_t kSetFive = 0x10000000;
    static constexpr uint32_t kSetThreeOrFour = 0x00800000;

    static HitResultEffect& Get();

    // The screen camera over the current renderer's target, the glyphs and the controllers;
    // false when the renderer, the glyph file or a controller is missing.
    bool Init();
    void Shutdown();
    // Tests: the folders the files are read from (with their trailing separators).
    void SetFolders(const char* pcEffectFolder, const char* pcControlFolder);

    void Show(uint16_t usHandle, uint32_t uiFlags);
    void ShowNumber(uint16_t usHandle, uint32_t uiValue, uint32_t uiSet, bool bCritical);
    void ShowMiss(uint16_t usHandle);
    void ShowBlock(uint16_t usHandle);
    void ShowResist(uint16_t usHandle);
    // Removes what has run out, places the rest over their characters through the world camera.
    void Update(float fTime, NiCamera* pkCamera);
    void Draw();

    const std::vector<std::unique_ptr<HitNumber>>& GetNumbers() const { return m_kNumbers; }
    bool IsSetLoaded(uint32_t uiSet) const;
    bool IsOverlayShowing() const { return m_kOverlay.IsPlaying(); }
    uint16_t GetOverlayOwner() const { return m_usOverlayOwner; }
    NiNode* GetOverlayScene() const { return m_kOverlay.GetScene(); }
    NiNode* GetScreenRoot() const { return m_spScreenRoot.get(); }
    float GetNormalLength() const { return m_fNormalLength; }

private:
    struct Glyph
    {
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        NiRefPtr<NiTriShape> spGeometry;
    };
    enum Word { WORD_MISS, WORD_BLOCK, WORD_RESIST, WORD_COUNT };

    HitResultEffect();
    ~HitResultEffect();
    bool LoadDigits();
    bool LoadHitControllers();
    void ShowWord(uint16_t usHandle, Word eWord);
    // The target within reach of the camera, or false.
    bool FindNearTarget(uint16_t usHandle, HitTarget& rkTarget) const;
    NiRefPtr<NiNode> ComposeDigit(NiTransformController* pkMove, NiTransformController* pkSize,
                                  NiAlphaController* pkFade, const Glyph& kGlyph) const;
    void Append(std::unique_ptr<HitNumber> spNumber);
    void UpdateNumber(HitNumber& rkNumber, float fTime, NiCamera* pkCamera);
    void StartOverlay(uint16_t usHandle);

    std::vector<std::unique_ptr<HitNumber>> m_kNumbers;
    std::array<std::array<Glyph, 10>, kDigitSets> m_akDigits;
    std::array<Glyph, WORD_COUNT> m_akWords;
    NiRefPtr<UiOrthoCamera> m_spScreenCamera;
    NiRefPtr<NiNode> m_spScreenRoot;
    NiRefPtr<NiTransformController> m_spNormalMove;
    NiRefPtr<NiAlphaController> m_spNormalFade;
    float m_fNormalLength = 1.0f;
    NiRefPtr<NiTransformController> m_spCriticalMove;
    NiRefPtr<NiTransformController> m_spCriticalNoise;
    NiRefPtr<NiTransformController> m_spCriticalSize;
    NiRefPtr<NiAlphaController> m_spCriticalFade;
    float m_fCriticalLength = 1.0f;
    OneShotNifAnim m_kOverlay;
    uint16_t m_usOverlayOwner = 0xFFFF;
    NiRefPtr<NiCamera> m_spWorldCamera; // the camera of the last update (distance tests)
    float m_fScreenWidth = 0.0f;
    float m_fScreenHeight = 0.0f;
    std::string m_kEffectFolder;
    std::string m_kControlFolder;
};

