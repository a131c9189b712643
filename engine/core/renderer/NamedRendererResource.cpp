/*
 * Gives renderer resources an owned copy of their name, so the caller's string may go away after
 * construction.
 */
#include "engine/core/renderer/NamedRendererResource.h"

#include <cstring>

NamedRendererResource::NamedRendererResource(const char* pcName)
{
    if (pcName != nullptr && pcName[0] != '\0')
    {
        // The extra byte holds the terminator that memcpy copies along.
        const size_t uiLength = std::strlen(pcName) + 1;
        m_spName.reset(new char[uiLength]);
        std::memcpy(m_spName.get(), pcName, uiLength);
    }
}

NamedRendererResource::~NamedRendererResource() = default;

uint32_t NamedRendererResource::QueryValue() const
{
    return 0;
}
