// The option switches that act at once: gamma, the outline shading and the glow screen effect.
#include "client/app/options/OptionFiles.h"

#include <cmath>

#include "client/app/options/OptionServices.h"

void BuildGammaRamp(float fGamma, GammaRamp* pkRamp)
{
    if (!pkRamp)
        return;
    const double dExponent = 1.0 / static_cast<double>(fGamma);
    for (int i = 0; i < 256; ++i)
    {
        double dValue = std::pow(static_cast<double>(i) / 255.0, dExponent) * 1.0 + 0.0;
        if (!(dValue >= 0.0))
            dValue = 0.0;
        if (dValue > 1.0)
            dValue = 1.0;
        const uint16_t usEntry = static_cast<uint16_t>(dValue * 65535.0);
        pkRamp->ausRed[i] = usEntry;
        pkRamp->ausGreen[i] = usEntry;
        pkRamp->ausBlue[i] = usEntry;
    }
}

void SetGamma(float fGamma)
{
    // A gamma of 0 or less (or not a number) would turn the screen black or make the ramp undefined.
    if (!IsGammaInRange(fGamma))
        fGamma = GameOptions().fGamma;
    GetGameOptions().fGamma = fGamma;
    const OptionServices& kServices = GetOptionServices();
    if (!kServices.setGammaRamp)
        return;
    GammaRamp kRamp;
    BuildGammaRamp(fGamma, &kRamp);
    kServices.setGammaRamp(kRamp);
}

void ApplyCharacterOption(uint8_t ucOutline)
{
    GetGameOptions().ucOutline = ucOutline;
    const OptionServices& kServices = GetOptionServices();
    if (kServices.setOutlineShading)
        kServices.setOutlineShading(ucOutline);
    if (kServices.reapplyOutlineShading)
        kServices.reapplyOutlineShading(ucOutline);
}

int SetGlowEffectEnabled(uint8_t ucEnabled)
{
    GetGameOptions().ucGlow = ucEnabled;
    const OptionServices& kServices = GetOptionServices();
    if (!kServices.setScreenEffectBool)
        return 0;
    return kServices.setScreenEffectBool("GlowScreenEffect", "Enable", ucEnabled != 0);
}

uint8_t IsGlowEffectEnabled()
{
    return GetGameOptions().ucGlow;
}
