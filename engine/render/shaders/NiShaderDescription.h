#pragma once
// Description records of the shader libraries: NiDescriptionBase (name and description texts),
// NiRequirementDescription (the shader versions, user versions, platforms and skinning a shader
// implementation needs, or the summary of a shader or library), NiShaderDescription (one shader:
// its implementations, owned, and its attributes, counted) and NiShaderLibraryDescription (the
// shaders of a library, counted). The libraries create and fill them; tools and the game read
// them. Reference counted; main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAttributeDescription;

class NiDescriptionBase : public NiRefObject
{
public:
    NiDescriptionBase() = default;
    ~NiDescriptionBase() override = default;
    virtual const char* GetName() const { return m_spName.get(); }
    virtual const char* GetDescription() const { return m_spDescription.get(); }
    // A non-empty text is copied; null or empty leaves none.
    virtual void SetName(const char* pcName) { Assign(m_spName, pcName); }
    virtual void SetDescription(const char* pcDescription) { Assign(m_spDescription, pcDescription); }

protected:
    static void Assign(std::unique_ptr<char[]>& rspText, const char* pcText);

private:
    std::unique_ptr<char[]> m_spName;
    std::unique_ptr<char[]> m_spDescription;
};

class NiRequirementDescription : public NiDescriptionBase
{
public:
    static constexpr uint32_t kPlatformDX9 = 0x2;
    static constexpr uint32_t kPlatformXenon = 0x8;

    virtual uint32_t GetMinPixelShaderVersion() const { return m_uiMinPS; }
    virtual uint32_t GetMaxPixelShaderVersion() const { return m_uiMaxPS; }
    virtual uint32_t GetMinVertexShaderVersion() const { return m_uiMinVS; }
    virtual uint32_t GetMaxVertexShaderVersion() const { return m_uiMaxVS; }
    virtual uint32_t GetMinUserVersion() const { return m_uiMinUser; }
    virtual uint32_t GetMaxUserVersion() const { return m_uiMaxUser; }
    virtual uint32_t GetPlatformFlags() const { return m_uiPlatforms; }
    virtual bool IsPlatformDX9() const { return (m_uiPlatforms & kPlatformDX9) != 0; }
    virtual bool IsPlatformXenon() const { return (m_uiPlatforms & kPlatformXenon) != 0; }
    // Widen the range to take the version in (unsigned comparisons).
    virtual void AddPixelShaderVersion(uint32_t uiVersion) { Widen(m_uiMinPS, m_uiMaxPS, uiVersion); }
    virtual void AddVertexShaderVersion(uint32_t uiVersion) { Widen(m_uiMinVS, m_uiMaxVS, uiVersion); }
    virtual void AddUserVersion(uint32_t uiVersion) { Widen(m_uiMinUser, m_uiMaxUser, uiVersion); }
    virtual void AddPlatformFlags(uint32_t uiBits) { m_uiPlatforms |= uiBits; }
    virtual void RemovePlatformFlags(uint32_t uiBits) { m_uiPlatforms &= ~uiBits; }
    virtual void SetPlatformDX9(bool bOn) { SetBit(kPlatformDX9, bOn); }
    virtual void SetPlatformXenon(bool bOn) { SetBit(kPlatformXenon, bOn); }
    virtual void SetBonesPerPartition(uint32_t uiBones) { m_uiBonesPerPartition = uiBones; }
    virtual void SetBinormalTangentMethod(uint32_t uiMethod) { m_uiBinormalTangentMethod = uiMethod; }
    virtual void SetSoftwareVPFallback(bool bOn) { m_bSoftwareVPFallback = bOn; }
    virtual void SetSoftwareVPRequired(bool bOn) { m_bSoftwareVPRequired = bOn; }
    uint32_t GetBonesPerPartition() const { return m_uiBonesPerPartition; }
    uint32_t GetBinormalTangentMethod() const { return m_uiBinormalTangentMethod; }
    bool GetSoftwareVPFallback() const { return m_bSoftwareVPFallback; }
    bool GetSoftwareVPRequired() const { return m_bSoftwareVPRequired; }

private:
    static void Widen(uint32_t& ruiMin, uint32_t& ruiMax, uint32_t uiVersion)
    {
        if (uiVersion < ruiMin)
            ruiMin = uiVersion;
        if (uiVersion > ruiMax)
            ruiMax = uiVersion;
    }
    void SetBit(uint32_t uiBit, bool bOn) { m_uiPlatforms = bOn ? (m_uiPlatforms | uiBit) : (m_uiPlatforms & ~uiBit); }

    uint32_t m_uiMinPS = 0xFFFFFFFF, m_uiMaxPS = 0;
    uint32_t m_uiMinVS = 0xFFFFFFFF, m_uiMaxVS = 0;
    uint32_t m_uiMinUser = 0xFFFFFFFF, m_uiMaxUser = 0;
    uint32_t m_uiPlatforms = 0;
    uint32_t m_uiBonesPerPartition = 0;
    uint32_t m_uiBinormalTangentMethod = 0;
    bool m_bSoftwareVPFallback = false;
    bool m_bSoftwareVPRequired = false;
};

class NiShaderDescription : public NiRequirementDescription
{
public:
    NiShaderDescription();
    // Destroys the implementation descriptions it holds, releases the attributes.
    ~NiShaderDescription() override;

    void SetImplementationCount(uint32_t uiCount) { m_uiImplementationCount = uiCount; }
    uint32_t GetImplementationCount() const { return m_uiImplementationCount; }
    // Grows the array to index + 1 when needed and stores the description (owned from then on;
    // one held there before is destroyed).
    void SetImplementation(uint32_t uiIndex, NiRequirementDescription* pkDescription);
    NiRequirementDescription* GetImplementation(uint32_t uiIndex) const;
    // Nothing for null; else a counted reference is appended.
    void AddAttribute(NiAttributeDescription* pkAttribute);
    // The first attribute whose name equals the text exactly (case matters), or null.
    NiAttributeDescription* FindAttribute(const char* pcName) const;
    uint32_t GetAttributeCount() const { return static_cast<uint32_t>(m_kAttributes.size()); }
    NiAttributeDescription* GetAttributeAt(uint32_t uiIndex) const;

private:
    uint32_t m_uiImplementationCount = 0;
    std::vector<NiRefPtr<NiRequirementDescription>> m_kImplementations;
    std::vector<NiRefPtr<NiAttributeDescription>> m_kAttributes;
};

class NiShaderLibraryDescription : public NiRequirementDescription
{
public:
    NiShaderLibraryDescription();
    ~NiShaderLibraryDescription() override;
    // False for null; else the reference goes into the first empty slot.
    bool AddShaderDescription(NiShaderDescription* pkDescription);
    uint32_t GetShaderCount() const { return static_cast<uint32_t>(m_kShaders.size()); }
    NiShaderDescription* GetShaderDescription(uint32_t uiIndex) const;

private:
    std::vector<NiRefPtr<NiShaderDescription>> m_kShaders;
};
