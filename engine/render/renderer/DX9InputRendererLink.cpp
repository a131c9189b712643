/*
 * Connects input code to the Direct3D 9 renderer through the link object held by
 * InputRendererAccess. During static initialisation a registrar hands Install and Remove to the
 * library start-up and shutdown list; Install then publishes the one link object and Remove
 * withdraws it. The queries and Recreate take a general renderer, narrow it by a type check, and
 * fall back to a default answer when it does not fit.
 */
#include "engine/render/renderer/DX9InputRendererLink.h"

#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/object/NiTypeRecord.h"
#include "engine/render/targets/NiDX9ImplicitBufferData.h"
#include "engine/render/targets/NiDX9OnscreenBufferData.h"
#include "engine/render/renderer/NiDX9Renderer.h"

int MarovaDX9InputRendererLinkKeep = 0;  // C linkage from the header

namespace
{
// Zero before any constructor runs, so the registrar can rely on it.
uint32_t g_uiDX9InputLinkRegistrations = 0;

NiDX9Renderer* AsDX9Renderer(NiRenderer* pkRenderer)
{
    return static_cast<NiDX9Renderer*>(CastIfKindOf(&NiDX9Renderer::ms_kTypeRecord, pkRenderer));
}

// Registers the two library steps once, before main runs.
class DX9InputRendererLinkRegistrar
{
public:
    DX9InputRendererLinkRegistrar()
    {
        // The first construction sees 0 and registers; a later one would only raise the count.
        if (g_uiDX9InputLinkRegistrations++ == 0)
            RegisterLibraryInitShutdown(&DX9InputRendererLink::Install, &DX9InputRendererLink::Remove);
    }
};

DX9InputRendererLinkRegistrar g_kDX9InputRendererLinkRegistrar;
}  // namespace

// Answers true whenever the mode cannot be determined; false needs an implicit buffer whose
// Windowed field is 0.
bool DX9InputRendererLink::IsDefaultOnscreenWindowed(NiRenderer* pkRenderer)
{
    NiDX9Renderer* pkDX9 = AsDX9Renderer(pkRenderer);
    NiRenderTargetGroup* pkGroup = pkDX9 ? pkDX9->GetDefaultRenderTargetGroup() : nullptr;
    auto* pkData = pkGroup ? dynamic_cast<NiDX92DBufferData*>(pkGroup->GetBufferRendererData(0)) : nullptr;
    if (!IsKindOf(&NiDX9OnscreenBufferData::ms_kTypeRecord, pkData))
        return true;
    // The device's implicit back buffer is the on-screen data that keeps presentation parameters.
    auto* pkImplicit =
        static_cast<NiDX9ImplicitBufferData*>(CastIfKindOf(&NiDX9ImplicitBufferData::ms_kTypeRecord, pkData));
    return pkImplicit ? pkImplicit->GetPresentParameters().Windowed != 0 : true;
}

// Both sides become 0 when there is no Direct3D 9 renderer or no default group.
void DX9InputRendererLink::GetDefaultTargetSize(NiRenderer* pkRenderer, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    NiDX9Renderer* pkDX9 = AsDX9Renderer(pkRenderer);
    NiRenderTargetGroup* pkGroup = pkDX9 ? pkDX9->GetDefaultRenderTargetGroup() : nullptr;
    ruiWidth = pkGroup ? pkGroup->GetWidth(0) : 0;
    ruiHeight = pkGroup ? pkGroup->GetHeight(0) : 0;
}

bool DX9InputRendererLink::Recreate(NiRenderer* pkRenderer, uint32_t uiWidth, uint32_t uiHeight, uint32_t uiFlags,
    void* pvWindow, const std::array<uint32_t, 7>& kTrailing)
{
    NiDX9Renderer* pkDX9 = AsDX9Renderer(pkRenderer);
    if (!pkDX9)
        return false;
    // The seven trailing values are passed by position, so their order must match the renderer's
    // last seven parameters.
    return pkDX9->Recreate(uiWidth, uiHeight, uiFlags, pvWindow, kTrailing[0], kTrailing[1], kTrailing[2],
               kTrailing[3], kTrailing[4], kTrailing[5], kTrailing[6]) == NiDX9Renderer::RECREATESTATUS_OK;
}

DX9InputRendererLink* DX9InputRendererLink::GetInstance()
{
    // Built on first use, so its address is the same for Install and Remove.
    static DX9InputRendererLink s_kLink;
    return &s_kLink;
}

void DX9InputRendererLink::Install()
{
    InputRendererAccess::Set(GetInstance());
}

void DX9InputRendererLink::Remove()
{
    // A link that someone else has set since Install stays in place.
    if (InputRendererAccess::Get() == GetInstance())
        InputRendererAccess::Set(nullptr);
}

// Counts registrar constructions, not Install calls.
uint32_t DX9InputRendererLink::GetRegistrationCount()
{
    return g_uiDX9InputLinkRegistrations;
}
