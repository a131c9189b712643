/*
 * Stores the texts, implementations, attributes and shaders of library descriptions and answers
 * lookups on them. The getters return plain pointers without adding a reference, so a caller that
 * keeps one beyond the description's life needs its own NiRefPtr.
 */
#include "engine/render/shaders/NiShaderDescription.h"

#include "engine/render/shaders/NiAttributeDescription.h"

#include <cstring>

void NiDescriptionBase::Assign(std::unique_ptr<char[]>& rspText, const char* pcText)
{
    // The old text is freed first, so pcText must not point into it, and pointers got earlier from
    // the base GetName or GetDescription end here.
    rspText.reset();
    if (pcText == nullptr || *pcText == '\0')
        return;
    const size_t uiLength = std::strlen(pcText);
    rspText = std::make_unique<char[]>(uiLength + 1);
    std::memcpy(rspText.get(), pcText, uiLength + 1);
}

NiShaderDescription::NiShaderDescription() = default;

// Defined here because the header only forward-declares NiAttributeDescription, and releasing the
// references needs the complete class.
NiShaderDescription::~NiShaderDescription() = default;

void NiShaderDescription::SetImplementation(uint32_t uiIndex, NiRequirementDescription* pkDescription)
{
    // Storing at index 3 of an empty array makes four slots, with 0 to 2 null. The number given to
    // SetImplementationCount is separate and does not follow the array.
    if (uiIndex >= m_kImplementations.size())
        m_kImplementations.resize(static_cast<size_t>(uiIndex) + 1);
    m_kImplementations[uiIndex] = pkDescription;
}

NiRequirementDescription* NiShaderDescription::GetImplementation(uint32_t uiIndex) const
{
    return uiIndex < m_kImplementations.size() ? m_kImplementations[uiIndex].get() : nullptr;
}

void NiShaderDescription::AddAttribute(NiAttributeDescription* pkAttribute)
{
    if (pkAttribute)
        m_kAttributes.emplace_back(pkAttribute);
}

NiAttributeDescription* NiShaderDescription::FindAttribute(const char* pcName) const
{
    if (pcName == nullptr)
        return nullptr;
    for (const NiRefPtr<NiAttributeDescription>& spAttribute : m_kAttributes)
    {
        const char* pcOwn = spAttribute->GetName();
        if (pcOwn && std::strcmp(pcOwn, pcName) == 0)
            return spAttribute.get();
    }
    return nullptr;
}

NiAttributeDescription* NiShaderDescription::GetAttributeAt(uint32_t uiIndex) const
{
    return uiIndex < m_kAttributes.size() ? m_kAttributes[uiIndex].get() : nullptr;
}

NiShaderLibraryDescription::NiShaderLibraryDescription() = default;

// std::vector promises no order for destroying its elements, so they are popped one at a time.
NiShaderLibraryDescription::~NiShaderLibraryDescription()
{
    // Released from the last to the first.
    while (!m_kShaders.empty())
        m_kShaders.pop_back();
}

bool NiShaderLibraryDescription::AddShaderDescription(NiShaderDescription* pkDescription)
{
    if (pkDescription == nullptr)
        return false;
    for (NiRefPtr<NiShaderDescription>& spSlot : m_kShaders)
    {
        if (spSlot == nullptr)
        {
            spSlot = pkDescription;
            return true;
        }
    }
    m_kShaders.emplace_back(pkDescription);
    return true;
}

NiShaderDescription* NiShaderLibraryDescription::GetShaderDescription(uint32_t uiIndex) const
{
    return uiIndex < m_kShaders.size() ? m_kShaders[uiIndex].get() : nullptr;
}
