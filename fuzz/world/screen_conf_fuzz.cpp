// Screen-effect settings texts (the profile syntax) through the value lookup and the settings
// load into the glow's holder (no shader here, so the glow cannot be made): a value found is a
// piece of the text or the default; the glow stays off and uncreated; its shared values are
// those its properties report; the blur weights never hold a value that is not a number.
#include "client/world/screen/GlowScreenEffect.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ProfileStrings.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 16384)
        return 0;
    const std::string_view kText(reinterpret_cast<const char*>(pucData), uiSize);
    for (const char* pcKey : {"Enable", "Glowness", "NumBlurring", ""})
    {
        const std::string kValue = os::ProfileValueOf(kText, "GlowScreenEffect", pcKey, "STRING_DEFAULT");
        FUZZ_CHECK(kValue == "STRING_DEFAULT" || kText.find(kValue) != std::string_view::npos);
    }
    CGlowScreenEffect::Shared() = CGlowScreenEffect::Settings();
    ScreenEffectManager& rkManager = ScreenEffectManager::GetInstance();
    FUZZ_CHECK(rkManager.LoadSettingsText(kText));
    auto* pkGlow = dynamic_cast<CGlowScreenEffect*>(rkManager.GetEffects().at(0).get());
    FUZZ_CHECK(pkGlow != nullptr);
    FUZZ_CHECK(!pkGlow->IsEnabled() && !pkGlow->IsCreated());
    FUZZ_CHECK(pkGlow->GetBlurSizeX() == 256 && pkGlow->GetBlurSizeY() == 256);
    FUZZ_CHECK(pkGlow->GetPassChain() == CGlowScreenEffect::Shared().uiNumBlurring);
    const Property* pkGlowness = pkGlow->GetPropertySet().Find("Glowness");
    FUZZ_CHECK(pkGlowness != nullptr);
    const float fReported = pkGlowness->Get(*pkGlow).fValue;
    FUZZ_CHECK(std::isnan(fReported) || fReported == CGlowScreenEffect::Shared().fGlowness);
    for (float fWeight : pkGlow->GetBlurTaps().afWeights)
        FUZZ_CHECK(!std::isnan(fWeight));
    ScreenEffectManager::Destroy();
    return 0;
}
