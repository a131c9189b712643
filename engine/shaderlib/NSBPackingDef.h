#pragma once
// NSBPackingDef: how a binary shader implementation lays a geometry's vertex data out in vertex
// streams — per stream and register the engine vertex input, the data type, the tessellation
// method and the declaration usage. GetShaderDeclaration turns it into the renderer's shader
// declaration. Owns its entries; main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class NiD3DShaderDeclaration;
class NiDX9Renderer;
class EngineStreamBase;

class NSBPackingDef
{
public:
    // Usage code of an entry bound by register rather than by usage.
    static constexpr uint32_t kUsageNone = 14;
    // Stream numbers the counting table holds (0-63).
    static constexpr uint32_t kMaxStreams = 64;
    // Direct3D declaration type of a data type without one.
    static constexpr uint32_t kNoDeclarationType = 0xFFFFFFFF;

    struct Entry
    {
        uint32_t uiStream = 0;
        uint32_t uiRegister = 0;
        uint32_t uiInput = 0xFFFFFFFF;
        uint32_t uiType = 0x7FFFFFFF;
        uint32_t uiTessellationMethod = 0;
        uint32_t uiUsage = 0;
        uint32_t uiUsageIndex = 0;
    };

    void SetName(const char* pcName) { m_kName = pcName ? pcName : ""; }
    const char* GetName() const { return m_kName.c_str(); }
    void SetFixedFunction(bool bFixed) { m_bFixedFunction = bFixed; }
    bool GetFixedFunction() const { return m_bFixedFunction; }

    // An entry of the same stream and register is rewritten in place (warning traced and
    // reported); else a new one is appended. Streams of 64 and above are refused (false).
    bool AddPackingEntry(uint32_t uiStream, uint32_t uiRegister, uint32_t uiInput, uint32_t uiType,
                         uint32_t uiTessellationMethod, uint32_t uiUsage, uint32_t uiUsageIndex);
    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_kEntries.size()); }
    const Entry* GetEntry(uint32_t uiIndex) const { return uiIndex < m_kEntries.size() ? &m_kEntries[uiIndex] : nullptr; }
    const Entry* GetFirstEntry();
    const Entry* GetNextEntry();

    // A declaration of (distinct streams used) streams of (most entries in one stream) entries,
    // each entry set by usage or by register; none when the renderer makes none.
    NiRefPtr<NiD3DShaderDeclaration> GetShaderDeclaration(NiDX9Renderer* pkRenderer) const;

    // The entry numbers GetShaderDeclaration gives the entries, in list order: restarting at 0
    // whenever the stream differs from the previous entry's.
    std::vector<uint32_t> GetDeclarationEntryNumbers() const;

    // The Direct3D 9 declaration type of a data type code (kNoDeclarationType when none).
    static uint32_t ConvertDataType(uint32_t uiType);
    static const char* GetPackingTypeName(uint32_t uiType);
    static const char* GetPackingInputName(uint32_t uiInput);

    // The file form: name, fixed-function flag, then the entries (seven words each). Loading
    // refuses an entry the definition refuses (a stream past the table).
    bool SaveBinary(EngineStreamBase& kStream) const;
    bool LoadBinary(EngineStreamBase& kStream);

private:
    std::string m_kName;
    bool m_bFixedFunction = false;
    std::vector<Entry> m_kEntries;
    size_t m_uiCursor = 0;
};
