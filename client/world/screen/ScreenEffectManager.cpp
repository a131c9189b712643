/*
 * Keeps the single manager of full-screen passes and chains them: BeginFrame turns the scene into
 * the first enabled effect's target, and EndFrame hands the picture on from one enabled effect to
 * the next until it reaches the back buffer. The two calls must bracket the scene's drawing, with
 * the enabled flags unchanged in between. The glow is also listed as a property holder, which is
 * how settings text and the option switch find it by name. The free functions tie this to the
 * frame, the options and the display-mode change.
 */
#include "client/world/screen/ScreenEffectManager.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/world/map/WorldMap.h"
#include "client/world/screen/GlowScreenEffect.h"
#include "client/world/screen/ScreenEffectProperties.h"
#include "engine/core/renderer/NiRenderer.h"
#include "platform/os/File.h"
#include "platform/os/ProfileStrings.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace
{
// Returns the slot rather than the manager, so Exists can look without making one, Destroy can
// empty it and GetInstance can fill it again.
std::unique_ptr<ScreenEffectManager>& Instance()
{
    // The holder list is made first so that it outlives a manager still alive at exit.
    ScreenEffectProperties::GetInstance();
    static std::unique_ptr<ScreenEffectManager> s_upManager;
    return s_upManager;
}

// Converts the text by the property's type. False means only that the type cannot be set from
// text; malformed text is not reported.
bool ApplyText(CBaseObject& rkHolder, const Property& kProperty, const std::string& kText)
{
    switch (kProperty.GetType())
    {
    case PropertyType::kBool:
        // The comparison is exact, so "true" and "1" both give false.
        kProperty.Set(rkHolder, PropertyValue::Bool(kText == "TRUE"));
        return true;
    case PropertyType::kInt:
        // Reading stops at the first character that is not part of the number: "12abc" gives 12,
        // and text without a leading number gives 0.
        kProperty.Set(rkHolder, PropertyValue::Int(std::atoi(kText.c_str())));
        return true;
    case PropertyType::kUnsigned:
        // A negative number wraps around: "-1" becomes 4294967295.
        kProperty.Set(rkHolder, PropertyValue::Unsigned(static_cast<uint32_t>(std::atoi(kText.c_str()))));
        return true;
    case PropertyType::kFloat:
        kProperty.Set(rkHolder, PropertyValue::Float(static_cast<float>(std::atof(kText.c_str()))));
        return true;
    default:
        return false;
    }
}
}  // namespace

ScreenEffectManager::ScreenEffectManager() = default;

ScreenEffectManager::~ScreenEffectManager()
{
    ReleaseEffects();
}

ScreenEffectManager& ScreenEffectManager::GetInstance()
{
    std::unique_ptr<ScreenEffectManager>& rupManager = Instance();
    if (!rupManager)
    {
        // The constructor is private, which rules out std::make_unique here.
        rupManager.reset(new ScreenEffectManager());
        rupManager->AddGlowEffect();
    }
    return *rupManager;
}

bool ScreenEffectManager::Exists()
{
    return Instance() != nullptr;
}

void ScreenEffectManager::Destroy()
{
    Instance().reset();
}

// The settings list holds plain pointers, so each holder must leave it before clear drops what may
// be the last reference. The textures are released in the same pass, while the effects are still
// certain to exist.
void ScreenEffectManager::ReleaseEffects()
{
    for (const NiRefPtr<CScreenEffect>& spEffect : m_kEffects)
    {
        // A holder that goes leaves the settings list with it.
        if (auto* pkHolder = dynamic_cast<CBaseObject*>(spEffect.get()))
            ScreenEffectProperties::GetInstance().Remove(pkHolder);
        spEffect->ReleaseTexture();
    }
    m_kEffects.clear();
}

// The effect is only drawn, not listed as a property holder; settings reach it only if it is
// listed separately.
void ScreenEffectManager::AddEffect(CScreenEffect* pkEffect)
{
    if (pkEffect != nullptr)
        m_kEffects.emplace_back(pkEffect);
}

void ScreenEffectManager::AddGlowEffect()
{
    NiRefPtr<CGlowScreenEffect> spGlow(new CGlowScreenEffect(CGlowScreenEffect::kShaderName));
    spGlow->SetHolderName(CGlowScreenEffect::kHolderName);
    m_kEffects.emplace_back(spGlow.get());
    ScreenEffectProperties::GetInstance().Add(spGlow.get());
}

void ScreenEffectManager::RecreateEffects()
{
    // The old glow has to go first: the settings list refuses a second holder of the same name, so
    // a new glow added beside it could not be found by name.
    ReleaseEffects();
    AddGlowEffect();
}

bool ScreenEffectManager::Resize(uint32_t uiWidth, uint32_t uiHeight)
{
    bool bAll = true;
    // A failure does not stop the loop, so the remaining effects still get their new size.
    for (const NiRefPtr<CScreenEffect>& spEffect : m_kEffects)
        if (spEffect->IsCreated() && !spEffect->Resize(uiWidth, uiHeight))
            bAll = false;
    return bAll;
}

void ApplyWorldDisplayMode(float fWidth, float fHeight)
{
    // Written as a negated test so that NaN, which fails every comparison, is turned away too. The
    // lower bound keeps the casts below from giving 0, which Create would take as the back
    // buffer's size; 1024.7 becomes 1024.
    if (!(fWidth >= 1.0f && fHeight >= 1.0f && fWidth <= 65535.0f && fHeight <= 65535.0f))
        return;
    WorldMap& rkWorld = WorldMap::Get();
    if (rkWorld.IsInitialized())
        rkWorld.ResizeCamera(fWidth, fHeight);
    if (ScreenEffectManager::Exists())
        ScreenEffectManager::GetInstance().Resize(static_cast<uint32_t>(fWidth), static_cast<uint32_t>(fHeight));
    SetGlowEffectEnabled(GetGameOptions().ucGlow);
}

void ScreenEffectManager::BeginFrame()
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    for (const NiRefPtr<CScreenEffect>& spEffect : m_kEffects)
    {
        if (!spEffect->IsEnabled())
            continue;
        if (pkRenderer->IsRenderTargetGroupActive())
            pkRenderer->EndUsingRenderTargetGroup();
        // Cleared because the effect's texture still holds the previous frame.
        pkRenderer->BeginUsingRenderTargetGroup(spEffect->GetRenderTargetGroup(), NiRenderer::CLEAR_ALL);
        return;
    }
}

// Example: of three effects the second is disabled. The first draws into the third's target,
// skipping the second, and the third finds no enabled one after it and draws into the back buffer.
void ScreenEffectManager::EndFrame()
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer == nullptr)
        return;
    for (size_t i = 0; i < m_kEffects.size(); ++i)
    {
        if (!m_kEffects[i]->IsEnabled())
            continue;
        // In the first round this closes the target BeginFrame opened, so that the scene's texture
        // is finished before the effect reads it.
        if (pkRenderer->IsRenderTargetGroupActive())
            pkRenderer->EndUsingRenderTargetGroup();
        NiRenderTargetGroup* pkTarget = pkRenderer->GetDefaultRenderTargetGroup();
        for (size_t j = i + 1; j < m_kEffects.size(); ++j)
            if (m_kEffects[j]->IsEnabled())
            {
                pkTarget = m_kEffects[j]->GetRenderTargetGroup();
                break;
            }
        m_kEffects[i]->Render(pkTarget);
    }
}

bool ScreenEffectManager::LoadSettings(const char* pcPath)
{
    if (pcPath == nullptr)
        return false;
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, os::kProfileFileMaxBytes);
    if (!kBytes)
        return false;
    // The view borrows the bytes held by kBytes, which live until the call returns.
    return LoadSettingsText(std::string_view(reinterpret_cast<const char*>(kBytes->data()), kBytes->size()));
}

bool ScreenEffectManager::LoadSettingsText(std::string_view kText)
{
    // A setter may list or unlist holders: walk a copy.
    const std::vector<CBaseObject*> kHolders = ScreenEffectProperties::GetInstance().GetHolders();
    // The copy protects the walk from changes to the list, not from the deletion of a holder: a
    // setter must not destroy one that is still to be visited.
    for (CBaseObject* pkHolder : kHolders)
    {
        for (const auto& [kName, spProperty] : pkHolder->GetPropertySet().GetProperties())
        {
            // The default text serves as the mark for a missing key, so a key whose value is
            // literally "STRING_DEFAULT" is skipped as well.
            std::string kValue = os::ProfileValueOf(kText, pkHolder->GetHolderName(), kName, kDefaultText);
            // The profile call hands at most 254 characters.
            if (kValue.size() > kValueBufferSize - 1)
                kValue.resize(kValueBufferSize - 1);
            // A missing key leaves the property as it is, whatever its type; a value for a type no
            // text can set ends the load.
            if (kValue == kDefaultText)
                continue;
            // Nothing is rolled back on failure: properties set before this one keep their new
            // values.
            if (!ApplyText(*pkHolder, *spProperty, kValue))
                return false;
        }
    }
    return true;
}

// Property::Set reports nothing, so 1 means that a bool property was found and handed the value,
// not that its setter accepted it.
int SetScreenEffectBool(const char* pcHolder, const char* pcProperty, bool bValue)
{
    CBaseObject* pkHolder = ScreenEffectProperties::GetInstance().Find(pcHolder);
    if (pkHolder == nullptr)
        return 0;
    const Property* pkProperty = pkHolder->GetPropertySet().Find(pcProperty);
    if (pkProperty == nullptr || pkProperty->GetType() != PropertyType::kBool)
        return 0;
    pkProperty->Set(*pkHolder, PropertyValue::Bool(bValue));
    return 1;
}

void BeginScreenEffectFrame()
{
    if (ScreenEffectManager::Exists())
        ScreenEffectManager::GetInstance().BeginFrame();
}

void EndScreenEffectFrame()
{
    if (ScreenEffectManager::Exists())
        ScreenEffectManager::GetInstance().EndFrame();
}

void InstallScreenEffectHooks()
{
    // The function looks the holder up by name at each call, so the pointer stays usable after the
    // manager is destroyed or made again.
    GetOptionServices().setScreenEffectBool = &SetScreenEffectBool;
}
