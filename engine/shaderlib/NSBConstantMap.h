#pragma once
// NSBConstantMap: the constant map of a binary shader implementation or pass (program type 1 pixel,
// 2 vertex, 0 a user data block): an ordered list of entries used on every platform and the lists
// of the platforms DX9 (0x2) and XENON (0x8). GetD3DSCM_Pixel / GetD3DSCM_Vertex turn it into the
// renderer's constant map (the XENON list is never used here); constant entries of the renderer
// map refer to this map's data, so this map must outlive those made from it. Owns its entries;
// main thread only.
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/render/shaders/ShaderConstantEntry.h"

#include <cstdint>
#include <vector>

class NiD3DShaderConstantMap;
class EngineStreamBase;
class NiDX9Renderer;
class NiShaderDescription;

// One entry of a binary shader's constant map.
class NSBConstantEntry : public ShaderConstantEntry
{
};

class NSBConstantMap : public NiRefObject
{
public:
    enum ProgramType : uint32_t
    {
        NSB_USER_DATA = 0,
        NSB_PIXEL_SHADER = 1,
        NSB_VERTEX_SHADER = 2,
    };
    static constexpr uint32_t kPlatformDX9 = 0x2;
    static constexpr uint32_t kPlatformXenon = 0x8;

    NSBConstantMap() = default;
    ~NSBConstantMap() override = default;

    uint32_t GetProgramType() const { return m_uiProgramType; }
    void SetProgramType(uint32_t uiType) { m_uiProgramType = uiType; }

    // Refused (reported, false) when the main list holds the name (exact comparison); else a new
    // entry (a copy of the data with copy set, else the caller's data) is appended.
    virtual bool AddEntry(const char* pcName, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                          uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                          uint32_t uiDataStride, const void* pvData, bool bCopyData);
    // Into the DX9 and/or XENON lists (each silent on a duplicate); false when the XENON addition
    // failed, else the DX9 result (true when DX9 was not asked).
    bool AddPlatformSpecificEntry(uint32_t uiPlatforms, const char* pcName, uint32_t uiFlags, uint32_t uiExtra,
                                  uint32_t uiRegister, uint32_t uiRegisterCount, const char* pcVariableName,
                                  uint32_t uiDataSize, uint32_t uiDataStride, const void* pvData, bool bCopyData);
    NSBConstantEntry* FindEntry(const char* pcName) const;
    NSBConstantEntry* FindPlatformEntry(uint32_t uiPlatform, const char* pcName) const;
    // Position in the main list, or -1.
    int32_t GetEntryIndex(const char* pcName) const;
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    uint32_t GetPlatformEntryCount(uint32_t uiPlatform) const;

    // The renderer map for a pixel (type 1) or vertex (type 2) program; none without renderer,
    // for the other program type or when all three lists are empty. Failed entries are reported
    // and skipped.
    virtual NiRefPtr<NiD3DShaderConstantMap> GetD3DSCM_Pixel(NiDX9Renderer* pkRenderer,
                                                             NiShaderDescription* pkDescription);
    virtual NiRefPtr<NiD3DShaderConstantMap> GetD3DSCM_Vertex(NiDX9Renderer* pkRenderer,
                                                              NiShaderDescription* pkDescription);

    // The file form: program type, the main list, then (by the file's version) the DX9 and XENON
    // lists. Loading keeps every entry as stored, duplicates included.
    virtual bool SaveBinary(EngineStreamBase& kStream) const;
    virtual bool LoadBinary(EngineStreamBase& kStream);

private:
    using EntryList = std::vector<NiRefPtr<NSBConstantEntry>>;
    static NSBConstantEntry* Find(const EntryList& kList, const char* pcName);
    static NiRefPtr<NSBConstantEntry> MakeEntry(const char* pcName, uint32_t uiFlags, uint32_t uiExtra,
                                                uint32_t uiRegister, uint32_t uiRegisterCount,
                                                const char* pcVariableName, uint32_t uiDataSize,
                                                uint32_t uiDataStride, const void* pvData, bool bCopyData);
    static bool SaveList(EngineStreamBase& kStream, const EntryList& kList);
    static bool LoadList(EngineStreamBase& kStream, EntryList& kList);
    NiRefPtr<NiD3DShaderConstantMap> Convert(NiD3DShaderConstantMap* pkMap, bool bPixel,
                                             NiShaderDescription* pkDescription);
    bool AddToRendererMap(NiD3DShaderConstantMap& kMap, const NSBConstantEntry& kEntry, bool bPixel,
                          NiShaderDescription* pkDescription);

    uint32_t m_uiProgramType = NSB_USER_DATA;
    EntryList m_kEntries;
    EntryList m_kDX9Entries;
    EntryList m_kXenonEntries;
};
