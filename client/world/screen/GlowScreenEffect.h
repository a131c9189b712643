#pragma once
// CGlowScreenEffect: the glow post-process. The scene is drawn into the glow's own texture S; at
// the end of the frame S is shrunk into a small texture T1 (the down-scale filter), blurred by a
// chain of passes between T1 and a second small texture T2 (the glowness and blur filters), and
// the glow's own quad blends the blurred T1 over S into the target. Its settings ("Enable",
// "Glowness", "BlendFactor", "GaussFactor", "DownScaling", "NumBlurring") are properties of the
// holder "GlowScreenEffect"; their values are shared by the whole process and reach the shaders
// as global shader constants. Render thread only.
#include "client/world/screen/ScreenEffect.h"
#include "client/world/screen/ScreenEffectProperties.h"

#include <array>
#include <cstdint>
#include <vector>

class CGlowScreenEffect final : public CScreenEffect, public CBaseObject
{
public:
    static constexpr const char* kHolderName = "GlowScreenEffect";
    static constexpr const char* kShaderName = "FxGlowScreenEffect";
    static constexpr const char* kDownScaleName = "FxDownScale4x4Filter";
    static constexpr const char* kGlownessName = "FxGlownessBlurringFilter";
    static constexpr const char* kBlurName = "FxBlurringFilter";
    static constexpr uint32_t kTapCount = 13;
    // The largest blur texture side a "DownScaling" value may ask for.
    static constexpr uint32_t kMaxBlurSize = 4096;

    // The filters of the chain, in the order of their members.
    enum Filter : uint8_t
    {
        kDownScale = 0,
        kGlowness = 1,
        kBlurA = 2,
        kBlurB = 3,
    };
    // One pass: filter `from` draws into the target of filter `to`, after "g_ScreenSift" takes
    // the shift.
    struct Pass
    {
        Filter eFrom;
        Filter eTo;
        float fShiftX;
        float fShiftY;
        bool operator==(const Pass&) const = default;
    };
    struct BlurTaps
    {
        std::array<float, 64> afWeights{};  // 16 entries of (w, w, w, w)
        std::array<float, 32> afOffsets{};  // 16 entries of (x, y)
    };
    // The process-wide values the properties read and write.
    struct Settings
    {
        float fGlowness = 0.6f;
        float fBlendFactor = 0.5f;
        float fGaussFactor = 1.0f;
        float fDownScaling = 8.0f;
        uint32_t uiNumBlurring = 3;
    };
    static Settings& Shared();

    // Disabled, pass chain 3, blur size 256 x 256; supported when the base is and the renderer's
    // device runs pixel programs 2.0 and vertex programs 1.1.
    explicit CGlowScreenEffect(const char* pcName);
    ~CGlowScreenEffect() override;

    // The four filters, S at the size (0: the back buffer's), T1 and T2 at the blur size, the
    // glow quad reading S and T1, the down-scale offsets and the blur weights of sigma 1.
    bool Create(uint32_t uiWidth, uint32_t uiHeight) override;
    // The pass chain, then the glow's quad into the target. False unless created.
    bool Render(NiRenderTargetGroup* pkTarget) override;
    // The base resize, then the down-scale filter reads the new S.
    bool Resize(uint32_t uiWidth, uint32_t uiHeight) override;
    void ReleaseTexture() override;
    virtual void SetPassChain(uint32_t uiChain) { m_uiPassChain = uiChain; }
    // Not created: false. The same size: true. Else the small textures are made anew.
    bool SetBlurSize(uint32_t uiX, uint32_t uiY);

    PropertySet& GetPropertySet() override;
    static PropertySet& GlowSet();

    // ---- The property setters --------------------------------------------------------------------
    // True on an effect not created yet first runs Init; the flag is the value, false when
    // creation failed.
    void SetEnable(bool bEnable);
    void SetGlowness(float fValue);
    void SetBlendFactor(float fValue);
    // Stored; the weights are computed anew only for a positive, finite sigma.
    void SetGaussFactor(float fValue);
    // Stored; the blur size becomes trunc(2 ^ value) when that is 1 to kMaxBlurSize.
    void SetDownScaling(float fValue);
    void SetNumBlurring(uint32_t uiValue);

    // ---- The arithmetic ---------------------------------------------------------------------------
    // Entry 4i + j (pairs): ((j - 1.5) / N, (i - 1.5) / N).
    static std::array<float, 32> DownScaleOffsets(uint32_t uiBlurSize);
    // The 13 taps within distance 2, Gaussian of sigma, sorted by falling weight and normalised;
    // entries 13-15 zero. Sigma must be positive.
    static BlurTaps BlurWeights(float fSigma, uint32_t uiBlurSize);
    static std::vector<Pass> PassChain(uint32_t uiChain);

    uint32_t GetPassChain() const { return m_uiPassChain; }
    uint32_t GetBlurSizeX() const { return m_uiBlurX; }
    uint32_t GetBlurSizeY() const { return m_uiBlurY; }
    CScreenEffect* GetFilter(Filter eFilter) const { return m_aspFilters[eFilter].get(); }
    const std::array<float, 32>& GetDownScaleOffsets() const { return m_afDownScaleOffsets; }
    const BlurTaps& GetBlurTaps() const { return m_kTaps; }

private:
    // The glow reads T1 as map 1; the down-scale filter reads S as map 0.
    void LinkTextures();
    void WriteBlurWeights(float fSigma);

    std::array<NiRefPtr<CScreenEffect>, 4> m_aspFilters;
    uint32_t m_uiPassChain = 3;
    uint32_t m_uiBlurX = 256;
    uint32_t m_uiBlurY = 256;
    std::array<float, 32> m_afDownScaleOffsets{};
    BlurTaps m_kTaps;
};
