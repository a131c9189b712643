// The display gamma ramp a device keeps: the last ramp set is its state, read back by
// GetGammaRamp; the device with a display shows it (ShowGammaRamp).
#include "platform/gfx/d3d/D3DDeviceBase.h"

namespace d3d9
{
D3DGAMMARAMP D3DDeviceBase::IdentityGammaRamp()
{
    D3DGAMMARAMP kRamp;
    for (uint32_t i = 0; i < 256; ++i)
    {
        const uint16_t usLevel = static_cast<uint16_t>(i * 257);
        kRamp.red[i] = usLevel;
        kRamp.green[i] = usLevel;
        kRamp.blue[i] = usLevel;
    }
    return kRamp;
}

void D3DDeviceBase::SetGammaRamp(UINT, DWORD, const D3DGAMMARAMP* pRamp)
{
    if (pRamp == nullptr)
        return;
    m_kGammaRamp = *pRamp;
    ShowGammaRamp(m_kGammaRamp);
}

void D3DDeviceBase::GetGammaRamp(UINT, D3DGAMMARAMP* pRamp)
{
    if (pRamp != nullptr)
        *pRamp = m_kGammaRamp;
}

void D3DDeviceBase::ShowGammaRamp(const D3DGAMMARAMP&)
{
}
} // namespace d3d9
