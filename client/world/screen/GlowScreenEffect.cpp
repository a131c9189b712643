/*
 * Makes the glow by running four helper filters back and forth between two small textures and then
 * drawing the result together with the scene. Create makes the filters and joins their textures;
 * Render walks the list PassChain gives for the current chain number, then lets the base draw the
 * final quad. The property setters store their value in one process-wide Settings object and pass
 * it on as a shader constant, new blur weights, a new texture size or a new chain number. The
 * filters share textures, so code that remakes one must link it again before the next Render.
 */
#include "client/world/screen/GlowScreenEffect.h"

#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/texture/NiRenderedTexture.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Direct3D 9 version codes: the high word tells pixel (0xFFFF) from vertex (0xFFFE) programs and
// the low word holds major and minor, so a plain >= works. For example ps_3_0 is 0xFFFF0300 and
// passes, while ps_1_4 is 0xFFFF0104 and fails.
constexpr uint32_t kPixelShader20 = 0xFFFF0200u;
constexpr uint32_t kVertexShader11 = 0xFFFE0101u;

void SetGlobal(const char* pcName, uint32_t uiSize, const void* pvData)
{
    // A constant no loaded shader reads is not registered: nothing to feed.
    NiD3DShaderFactory::SetGlobalShaderConstant(pcName, uiSize, pvData);
}

void SetScreenShift(float fX, float fY)
{
    // The constant's name is spelled the same way in the sample shader texts; changing it in one
    // place alone would cut the blur programs off from the shift.
    const float afShift[2] = {fX, fY};
    SetGlobal("g_ScreenSift", sizeof(afShift), afShift);
}

// Pixel programs 2.0 and vertex programs 1.1 on the current renderer.
bool DeviceRunsGlow()
{
    // The cast gives null when there is no current renderer or it is of another kind; the glow
    // then counts as unsupported.
    auto* pkRenderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    return pkRenderer != nullptr && pkRenderer->GetPixelShaderVersion() >= kPixelShader20 &&
           pkRenderer->GetVertexShaderVersion() >= kVertexShader11;
}
}  // namespace

CGlowScreenEffect::Settings& CGlowScreenEffect::Shared()
{
    static Settings s_kSettings;
    return s_kSettings;
}

CGlowScreenEffect::CGlowScreenEffect(const char* pcName) : CScreenEffect(pcName, false)
{
    m_bSupported = m_bSupported && DeviceRunsGlow();
}

CGlowScreenEffect::~CGlowScreenEffect() = default;

PropertySet& CGlowScreenEffect::GlowSet()
{
    static PropertySet s_kSet("class CGlowScreenEffect", &CBaseObject::BaseSet(), [](PropertySet& rkSet) {
        using G = CGlowScreenEffect;
        // Enable is read from the object itself; the getters after it ignore their object and read
        // Shared(), so a value set through one glow shows up in every other.
        rkSet.AddProperty<G, bool>(
            "Enable", [](G& rkGlow) { return rkGlow.IsEnabled(); }, [](G& rkGlow, bool b) { rkGlow.SetEnable(b); });
        rkSet.AddProperty<G, float>(
            "Glowness", [](G&) { return Shared().fGlowness; }, [](G& rkGlow, float f) { rkGlow.SetGlowness(f); });
        rkSet.AddProperty<G, float>(
            "BlendFactor", [](G&) { return Shared().fBlendFactor; },
            [](G& rkGlow, float f) { rkGlow.SetBlendFactor(f); });
        rkSet.AddProperty<G, float>(
            "GaussFactor", [](G&) { return Shared().fGaussFactor; },
            [](G& rkGlow, float f) { rkGlow.SetGaussFactor(f); });
        rkSet.AddProperty<G, float>(
            "DownScaling", [](G&) { return Shared().fDownScaling; },
            [](G& rkGlow, float f) { rkGlow.SetDownScaling(f); });
        rkSet.AddProperty<G, uint32_t>(
            "NumBlurring", [](G&) { return Shared().uiNumBlurring; },
            [](G& rkGlow, uint32_t ui) { rkGlow.SetNumBlurring(ui); });
    });
    return s_kSet;
}

PropertySet& CGlowScreenEffect::GetPropertySet()
{
    return GlowSet();
}

void CGlowScreenEffect::SetEnable(bool bEnable)
{
    // Init is tried again on each enabling until the effect is created. Turning the effect off
    // only clears the flag.
    if (bEnable && !m_bCreated)
        Init();
    m_bEnabled = bEnable && m_bCreated;
}

void CGlowScreenEffect::SetGlowness(float fValue)
{
    Shared().fGlowness = fValue;
    SetGlobal("g_fGlowness", sizeof(float), &fValue);
}

void CGlowScreenEffect::SetBlendFactor(float fValue)
{
    Shared().fBlendFactor = fValue;
    SetGlobal("g_fBlendFactor", sizeof(float), &fValue);
}

void CGlowScreenEffect::SetGaussFactor(float fValue)
{
    Shared().fGaussFactor = fValue;
    // A sigma of 0 (a value that is not a number reads as 0) or below would divide by zero.
    if (std::isfinite(fValue) && fValue > 0.0f)
        WriteBlurWeights(fValue);
}

void CGlowScreenEffect::SetDownScaling(float fValue)
{
    Shared().fDownScaling = fValue;
    // 2 ^ value past the largest texture side (or not a number) cannot be a texture size.
    if (!std::isfinite(fValue) || fValue < 0.0f || fValue > 12.0f)
        return;
    // The default 8 gives 256; 8.5 gives about 362.04, cut to 362; 12 gives 4096, the largest side
    // allowed.
    const uint32_t uiSize = static_cast<uint32_t>(std::trunc(std::pow(2.0f, fValue)));
    if (uiSize >= 1 && uiSize <= kMaxBlurSize)
        SetBlurSize(uiSize, uiSize);
}

void CGlowScreenEffect::SetNumBlurring(uint32_t uiValue)
{
    Shared().uiNumBlurring = uiValue;
    SetPassChain(uiValue);
}

std::array<float, 32> CGlowScreenEffect::DownScaleOffsets(uint32_t uiBlurSize)
{
    std::array<float, 32> afOffsets{};
    const float fN = static_cast<float>(std::max<uint32_t>(uiBlurSize, 1));
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t j = 0; j < 4; ++j)
        {
            // A 4 x 4 grid one texel apart, centred on the pixel, with j running along x. For N =
            // 256 entry 0 is (-1.5/256, -1.5/256), about -0.00586 each, and entry 5 is (-0.5/256,
            // -0.5/256).
            afOffsets[(4 * i + j) * 2] = (static_cast<float>(j) - 1.5f) / fN;
            afOffsets[(4 * i + j) * 2 + 1] = (static_cast<float>(i) - 1.5f) / fN;
        }
    return afOffsets;
}

CGlowScreenEffect::BlurTaps CGlowScreenEffect::BlurWeights(float fSigma, uint32_t uiBlurSize)
{
    struct Tap
    {
        float fWeight;
        float fX;
        float fY;
    };
    const float fN = static_cast<float>(std::max<uint32_t>(uiBlurSize, 1));
    const float fTwoSigmaSq = 2.0f * fSigma * fSigma;
    std::vector<Tap> kTaps;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
        {
            // Keeps a diamond of 13 of the 25 grid points: the centre, four at distance 1, four
            // diagonal neighbours and four at distance 2.
            if (std::abs(x) + std::abs(y) > 2)
                continue;
            // The factor 1 / sqrt(2 pi s^2) of the Gaussian cancels in the normalising below;
            // leaving it out keeps a huge sigma finite. A sigma so small that 2 s^2 is 0 leaves
            // the weight with the centre alone (the Gaussian's limit).
            const float fDistanceSq = static_cast<float>(x * x + y * y);
            const float fWeight = fTwoSigmaSq > 0.0f ? std::exp(-fDistanceSq / fTwoSigmaSq) : (x == 0 && y == 0 ? 1.0f : 0.0f);
            kTaps.push_back({fWeight, static_cast<float>(x) / fN, static_cast<float>(y) / fN});
        }
    // Stable, so that taps of equal weight keep the loops' order: after the centre comes (-1, 0),
    // then (0, -1), (0, 1) and (1, 0).
    std::stable_sort(kTaps.begin(), kTaps.end(), [](const Tap& a, const Tap& b) { return a.fWeight > b.fWeight; });
    float fSum = 0.0f;
    for (const Tap& kTap : kTaps)
        fSum += kTap.fWeight;
    BlurTaps kOut;
    for (size_t k = 0; k < kTaps.size() && k < 16; ++k)
    {
        // For sigma 1 the raw weights are 1, 0.6065, 0.3679 and 0.1353 and sum to 5.439, so the
        // centre becomes 0.1839 and its nearest four 0.1115 each. The centre weighs 1 in both
        // cases above, which keeps the sum at 1 or more.
        const float fWeight = fSum > 0.0f ? kTaps[k].fWeight / fSum : 0.0f;
        for (size_t c = 0; c < 4; ++c)
            kOut.afWeights[k * 4 + c] = fWeight;
        kOut.afOffsets[k * 2] = kTaps[k].fX;
        kOut.afOffsets[k * 2 + 1] = kTaps[k].fY;
    }
    return kOut;
}

// Each list ends with the glowness filter drawing into the down-scale filter's target, because the
// final quad reads that texture; the glowness factor is thus applied once whatever the length. The
// passes between alternate the two small textures, as a texture must not be read while it is drawn
// into. Shifts are in texture coordinates: 0.002 is about half a texel at size 256.
std::vector<CGlowScreenEffect::Pass> CGlowScreenEffect::PassChain(uint32_t uiChain)
{
    if (uiChain <= 2)
        return {{kDownScale, kGlowness, 0.0f, 0.0f}, {kGlowness, kDownScale, 0.0f, 0.002f}};
    if (uiChain == 3)
        return {{kDownScale, kBlurA, 0.0f, 0.0f}, {kBlurA, kGlowness, -0.001f, 0.0f}, {kGlowness, kDownScale, 0.001f, 0.0f}};
    return {{kDownScale, kBlurA, 0.0f, 0.0f},
            {kBlurA, kBlurB, 0.0f, 0.002f},
            {kBlurB, kBlurA, -0.001f, 0.0f},
            {kBlurA, kGlowness, 0.001f, 0.0f},
            {kGlowness, kDownScale, 0.0f, -0.002f}};
}

void CGlowScreenEffect::WriteBlurWeights(float fSigma)
{
    // The offsets are fractions of the blur width, so they fit m_uiBlurX as it stands at this
    // call.
    m_kTaps = BlurWeights(fSigma, m_uiBlurX);
    SetGlobal("g_fSampleWeights", sizeof(m_kTaps.afWeights), m_kTaps.afWeights.data());
    SetGlobal("g_fSampleOffsets", sizeof(m_kTaps.afOffsets), m_kTaps.afOffsets.data());
}

void CGlowScreenEffect::LinkTextures()
{
    CScreenEffect* pkDown = m_aspFilters[kDownScale].get();
    if (pkDown == nullptr)
        return;
    SetShaderMap(1, pkDown->GetTexture());
    pkDown->SetShaderMap(0, GetTexture());
}

bool CGlowScreenEffect::Create(uint32_t uiWidth, uint32_t uiHeight)
{
    if (!m_bSupported)
        return false;
    m_aspFilters[kDownScale] = new CScreenEffect(kDownScaleName, true);
    m_aspFilters[kGlowness] = new CScreenEffect(kGlownessName, true);
    m_aspFilters[kBlurA] = new CScreenEffect(kBlurName, true);
    m_aspFilters[kBlurB] = new CScreenEffect(kBlurName, true);
    if (!CScreenEffect::Create(uiWidth, uiHeight))
        return false;
    // The order matters: the first two filters make the small textures, and the two blur filters
    // are then built on those same textures instead of getting their own.
    if (!m_aspFilters[kDownScale]->Create(m_uiBlurX, m_uiBlurY) || !m_aspFilters[kGlowness]->Create(m_uiBlurX, m_uiBlurY) ||
        !m_aspFilters[kBlurA]->CreateFromTexture(m_aspFilters[kDownScale]->GetTexture()) ||
        !m_aspFilters[kBlurB]->CreateFromTexture(m_aspFilters[kGlowness]->GetTexture()))
    {
        // The base creation has already succeeded here, so the flag is taken back; Render then
        // refuses to draw and SetEnable leaves the effect off.
        m_bCreated = false;
        return false;
    }
    LinkTextures();
    m_afDownScaleOffsets = DownScaleOffsets(m_uiBlurX);
    SetGlobal("g_fDownScaleOffsets", sizeof(m_afDownScaleOffsets), m_afDownScaleOffsets.data());
    WriteBlurWeights(1.0f);
    return true;
}

bool CGlowScreenEffect::Render(NiRenderTargetGroup* pkTarget)
{
    if (!m_bCreated)
        return false;
    // All four filters must be ready, even though the shorter chains do not use each of them.
    for (const NiRefPtr<CScreenEffect>& spFilter : m_aspFilters)
        if (!spFilter || !spFilter->IsCreated())
            return false;
    SetScreenShift(0.0f, 0.0f);
    for (const Pass& kPass : PassChain(m_uiPassChain))
    {
        // The shift is one global constant shared by the filters, so it has to be set before each
        // draw.
        SetScreenShift(kPass.fShiftX, kPass.fShiftY);
        m_aspFilters[kPass.eFrom]->Render(m_aspFilters[kPass.eTo]->GetRenderTargetGroup());
    }
    return CScreenEffect::Render(pkTarget);
}

bool CGlowScreenEffect::Resize(uint32_t uiWidth, uint32_t uiHeight)
{
    if (!CScreenEffect::Resize(uiWidth, uiHeight))
        return false;
    // Only the scene texture follows the screen size. The small textures keep theirs, so the
    // glow's own map 1 needs no new link.
    if (m_aspFilters[kDownScale])
        m_aspFilters[kDownScale]->SetShaderMap(0, GetTexture());
    return true;
}

void CGlowScreenEffect::ReleaseTexture()
{
    CScreenEffect::ReleaseTexture();
}

bool CGlowScreenEffect::SetBlurSize(uint32_t uiX, uint32_t uiY)
{
    if (!m_bCreated)
        return false;
    if (uiX == m_uiBlurX && uiY == m_uiBlurY)
        return true;
    m_uiBlurX = uiX;
    m_uiBlurY = uiY;
    CScreenEffect* pkDown = m_aspFilters[kDownScale].get();
    CScreenEffect* pkGlowness = m_aspFilters[kGlowness].get();
    if (pkDown == nullptr || pkGlowness == nullptr || !pkDown->Resize(uiX, uiY) || !pkGlowness->Resize(uiX, uiY))
        return false;
    // The blur filters hold the textures of the other two, which the resize has just replaced;
    // without these lines they would go on using the former ones.
    m_aspFilters[kBlurA]->SetTexture(pkDown->GetTexture());
    m_aspFilters[kBlurB]->SetTexture(pkGlowness->GetTexture());
    LinkTextures();
    return true;
}
