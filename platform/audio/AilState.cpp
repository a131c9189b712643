/*
 * Maps driver and provider handles back to their objects, and closes or serves the digital driver
 * and the 3-D provider together.
 */
#include "platform/audio/AilState.h"

#include "platform/audio/DigitalDriver.h"

#include <cstdio>

namespace miles
{
AilState& AilState::Get()
{
    // Never destroyed: the exit list may still call into the library after static destructors.
    static AilState* s_pkState = new AilState();
    return *s_pkState;
}

void AilState::Trace(const char* pcFormat, ...)
{
    if (!m_kTrace)
        return;
    // vsnprintf always terminates inside the buffer, so a longer line reaches the trace cut to 255
    // characters.
    char acText[256];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    std::vsnprintf(acText, sizeof(acText), pcFormat, kArgs);
    va_end(kArgs);
    m_kTrace(acText);
}

std::string AilState::Resolve(const char* pcFileName) const
{
    if (pcFileName == nullptr)
        return std::string();
    return m_kResolver ? m_kResolver(pcFileName) : std::string(pcFileName);
}

DigitalDriver* AilState::FindDriver(HDIGDRIVER hDriver)
{
    // CloseDriver zeroes the id along with the driver, so an old handle finds nothing, even after
    // a new driver draws its own id.
    return (m_spDriver && HandleId(hDriver) == m_uiDriverId) ? m_spDriver.get() : nullptr;
}

Provider3D* AilState::FindProvider(HPROVIDER hProvider)
{
    // Drawn ids begin at 2, so none starts out equal to the provider's fixed 1.
    return (m_bStarted && HandleId(hProvider) == kProviderId) ? &m_kProvider : nullptr;
}

void AilState::CloseDriver()
{
    m_kProvider.Close();
    m_spDriver.reset();
    m_uiDriverId = 0;
}

void AilState::ServeAll()
{
    if (m_spDriver)
        m_spDriver->Serve();
    m_kProvider.Serve();
}
}  // namespace miles
