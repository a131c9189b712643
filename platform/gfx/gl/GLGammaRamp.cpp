// The OpenGL device shows its gamma ramp through its window's gamma ramp.
#include "platform/gfx/gl/GLContext.h"
#include "platform/gfx/gl/GLDevice.h"
#include "platform/window/AppWindow.h"

namespace d3d9
{
void GLDevice::ShowGammaRamp(const D3DGAMMARAMP& kRamp)
{
    // A display without gamma control keeps its colours; the ramp stays the device's state.
    if (m_spContext && m_spContext->HasWindow())
        m_spContext->GetWindow()->SetGammaRamp(kRamp.red, kRamp.green, kRamp.blue);
}
} // namespace d3d9
