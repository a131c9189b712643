/*
 * Keeps the named shader constants of one program in three lists (shared, DX9 and Xenon) and turns
 * them into a renderer constant map or a binary record. Entries come in through the add methods,
 * which refuse a key already in the target list, or through LoadBinary, which appends without that
 * check. The two GetD3DSCM methods test the program type and hand a fresh map to Convert, which
 * feeds it the shared and DX9 entries through AddToRendererMap. Loading depends on the read
 * version held by NSBBinaryIO, which must be set first.
 */
#include "engine/shaderlib/NSBConstantMap.h"

#include "engine/core/renderer/ShaderFactory.h"
#include "engine/render/shaders/NiAttributeDescription.h"
#include "engine/render/shaders/NiD3DShaderConstantMap.h"
#include "engine/render/shaders/NiD3DShaderFactory.h"
#include "engine/shaderlib/NSBBinaryIO.h"
#include "engine/shaderlib/NSBPixelConstantMap.h"

#include <cstring>
#include <string>
#include <vector>

// Exact, case-sensitive match; entries without a key are skipped and the first of equal keys wins.
// The returned pointer is borrowed, as the list keeps the reference.
NSBConstantEntry* NSBConstantMap::Find(const EntryList& kList, const char* pcName)
{
    if (pcName == nullptr)
        return nullptr;
    for (const NiRefPtr<NSBConstantEntry>& spEntry : kList)
        if (spEntry->GetKey() && std::strcmp(spEntry->GetKey(), pcName) == 0)
            return spEntry.get();
    return nullptr;
}

// Shared by both add methods and the loader. It does not look for duplicates; callers that care
// must do so first.
NiRefPtr<NSBConstantEntry> NSBConstantMap::MakeEntry(const char* pcName, uint32_t uiFlags, uint32_t uiExtra,
                                                     uint32_t uiRegister, uint32_t uiRegisterCount,
                                                     const char* pcVariableName, uint32_t uiDataSize,
                                                     uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    NiRefPtr<NSBConstantEntry> spEntry(new NSBConstantEntry);
    spEntry->SetKey(pcName);
    spEntry->SetFlags(uiFlags);
    spEntry->SetExtra(uiExtra);
    spEntry->SetShaderRegister(uiRegister);
    spEntry->SetRegisterCount(uiRegisterCount);
    spEntry->SetVariableName(pcVariableName);
    spEntry->SetData(uiDataSize, uiDataStride, pvData, bCopyData);
    return spEntry;
}

bool NSBConstantMap::AddEntry(const char* pcName, uint32_t uiFlags, uint32_t uiExtra, uint32_t uiRegister,
                              uint32_t uiRegisterCount, const char* pcVariableName, uint32_t uiDataSize,
                              uint32_t uiDataStride, const void* pvData, bool bCopyData)
{
    // Looks at the shared list alone, so the same key may also stand in a platform list. A null
    // name matches nothing and passes.
    if (Find(m_kEntries, pcName))
    {
        ShaderFactory::ReportError(1, true,
                                   "* ERROR: NSBConstantMap::AddEntry\n    Failed to add entry %s\n    It already "
                                   "exists!\n",
                                   pcName ? pcName : "");
        return false;
    }
    m_kEntries.push_back(MakeEntry(pcName, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName, uiDataSize,
                                   uiDataStride, pvData, bCopyData));
    return true;
}

// uiPlatforms is a bit mask, and each list it selects gets an entry of its own. The lists are
// handled independently: if DX9 already has the key and Xenon does not, Xenon still gains the
// entry and the result is false. A duplicate is not reported here, unlike in AddEntry, and a mask
// with neither bit returns true without adding.
bool NSBConstantMap::AddPlatformSpecificEntry(uint32_t uiPlatforms, const char* pcName, uint32_t uiFlags,
                                              uint32_t uiExtra, uint32_t uiRegister, uint32_t uiRegisterCount,
                                              const char* pcVariableName, uint32_t uiDataSize, uint32_t uiDataStride,
                                              const void* pvData, bool bCopyData)
{
    bool bDX9 = true;
    bool bXenon = true;
    auto Add = [&](EntryList& kList) {
        if (Find(kList, pcName))
            return false;
        kList.push_back(MakeEntry(pcName, uiFlags, uiExtra, uiRegister, uiRegisterCount, pcVariableName, uiDataSize,
                                  uiDataStride, pvData, bCopyData));
        return true;
    };
    if (uiPlatforms & kPlatformDX9)
        bDX9 = Add(m_kDX9Entries);
    if (uiPlatforms & kPlatformXenon)
        bXenon = Add(m_kXenonEntries);
    return bXenon ? bDX9 : false;
}

NSBConstantEntry* NSBConstantMap::FindEntry(const char* pcName) const
{
    return Find(m_kEntries, pcName);
}

// Compares for equality, so uiPlatform must be a single platform and not a mask. There is no
// fallback to the shared list.
NSBConstantEntry* NSBConstantMap::FindPlatformEntry(uint32_t uiPlatform, const char* pcName) const
{
    if (uiPlatform == kPlatformDX9)
        return Find(m_kDX9Entries, pcName);
    if (uiPlatform == kPlatformXenon)
        return Find(m_kXenonEntries, pcName);
    return nullptr;
}

// The index refers to the shared list; an entry that exists just in a platform list gives -1.
int32_t NSBConstantMap::GetEntryIndex(const char* pcName) const
{
    if (pcName == nullptr)
        return -1;
    for (size_t i = 0; i < m_kEntries.size(); ++i)
        if (m_kEntries[i]->GetKey() && std::strcmp(m_kEntries[i]->GetKey(), pcName) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

uint32_t NSBConstantMap::GetPlatformEntryCount(uint32_t uiPlatform) const
{
    if (uiPlatform == kPlatformDX9)
        return static_cast<uint32_t>(m_kDX9Entries.size());
    if (uiPlatform == kPlatformXenon)
        return static_cast<uint32_t>(m_kXenonEntries.size());
    return 0;
}

// Null means no renderer, another program type or three empty lists. Xenon entries count in that
// test although Convert does not visit them, so a map holding just those yields an empty map
// rather than null.
NiRefPtr<NiD3DShaderConstantMap> NSBConstantMap::GetD3DSCM_Pixel(NiDX9Renderer* pkRenderer,
                                                                 NiShaderDescription* pkDescription)
{
    if (pkRenderer == nullptr || m_uiProgramType != NSB_PIXEL_SHADER ||
        (m_kEntries.empty() && m_kDX9Entries.empty() && m_kXenonEntries.empty()))
        return nullptr;
    return Convert(new NSBPixelConstantMap(pkRenderer), true, pkDescription);
}

NiRefPtr<NiD3DShaderConstantMap> NSBConstantMap::GetD3DSCM_Vertex(NiDX9Renderer* pkRenderer,
                                                                  NiShaderDescription* pkDescription)
{
    if (pkRenderer == nullptr || m_uiProgramType != NSB_VERTEX_SHADER ||
        (m_kEntries.empty() && m_kDX9Entries.empty() && m_kXenonEntries.empty()))
        return nullptr;
    return Convert(new NiD3DShaderConstantMap(pkRenderer), false, pkDescription);
}

// Wraps the new pkMap in a reference pointer at once, which then owns it. An entry that cannot be
// added is reported and skipped, so the result can be incomplete.
NiRefPtr<NiD3DShaderConstantMap> NSBConstantMap::Convert(NiD3DShaderConstantMap* pkMap, bool bPixel,
                                                         NiShaderDescription* pkDescription)
{
    NiRefPtr<NiD3DShaderConstantMap> spMap(pkMap);
    // Shared entries go in first. A key present in both lists is offered twice, and the renderer
    // map's answer decides the fate of the second.
    for (const EntryList* pkList : {&m_kEntries, &m_kDX9Entries})
    {
        for (const NiRefPtr<NSBConstantEntry>& spEntry : *pkList)
        {
            if (AddToRendererMap(*spMap, *spEntry, bPixel, pkDescription))
                continue;
            ShaderFactory::ReportError(1, true,
                                       bPixel ? "* ERROR: NSBConstantMap::GetD3DSCM_Pixel\n    Failed processing of "
                                                "entry %s\n"
                                              : "* ERROR: NSBConstantMap::GetD3DSCM_Vertex\n    Failed processing of "
                                                "entry %s\n",
                                       spEntry->GetKey() ? spEntry->GetKey() : "");
        }
    }
    return spMap;
}

// The mapping decides where the data comes from: the factory's global constant, the attribute in
// the shader description, or, for other mappings, the entry itself.
bool NSBConstantMap::AddToRendererMap(NiD3DShaderConstantMap& kMap, const NSBConstantEntry& kEntry, bool bPixel,
                                      NiShaderDescription* pkDescription)
{
    const uint32_t uiMapping = kEntry.GetMapping();
    const char* pcName = kEntry.GetKey();
    if (uiMapping == ShaderConstantEntry::SCM_MAP_GLOBAL)
    {
        // Registering comes before the lookup so that a global this entry introduces can be found.
        // The map then gets the global's data pointer instead of the entry's, with the data size
        // passed as the stride too.
        NiD3DShaderFactory::AddGlobalShaderConstant(pcName, kEntry.GetValueType(), kEntry.GetDataSize(),
                                                    kEntry.GetDataSource());
        GlobalShaderConstant* pkGlobal = NiD3DShaderFactory::FindGlobalShaderConstant(pcName);
        const uint32_t uiResult =
            pkGlobal ? kMap.AddEntry(pcName, kEntry.GetFlags(), 0, kEntry.GetShaderRegister(),
                                     kEntry.GetRegisterCount(), kEntry.GetVariableName(), kEntry.GetDataSize(),
                                     kEntry.GetDataSize(), pkGlobal->GetDataSource(), false)
                     : SCM_RET_ENTRY_NOT_ADDED;
        NiD3DShaderFactory::ReleaseGlobalShaderConstant(pcName);
        return uiResult == SCM_RET_SUCCESS;
    }
    if (uiMapping == ShaderConstantEntry::SCM_MAP_ATTRIBUTE)
    {
        // The attribute's default value from the shader description.
        NiAttributeDescription* pkAttribute = pkDescription ? pkDescription->FindAttribute(pcName) : nullptr;
        // Sized for the largest value, a 4x4 float matrix (16 x 4 = 64 bytes).
        uint8_t aucValue[64] = {};
        uint32_t uiSize = 0, uiStride = 0;
        const void* pvData = aucValue;
        if (pkAttribute)
        {
            const uint32_t uiType = pkAttribute->GetType();
            switch (uiType)
            {
            case NiAttributeDescription::ATTRIB_TYPE_BOOL:
            {
                bool bValue = false;
                pkAttribute->GetBool(bValue);
                aucValue[0] = bValue ? 1 : 0;
                uiSize = uiStride = 1;
                break;
            }
            case NiAttributeDescription::ATTRIB_TYPE_UNSIGNEDINT:
            {
                uint32_t uiValue = 0;
                pkAttribute->GetUnsignedInt(uiValue);
                std::memcpy(aucValue, &uiValue, 4);
                uiSize = uiStride = 4;
                break;
            }
            case NiAttributeDescription::ATTRIB_TYPE_FLOAT:
                pkAttribute->GetFloat(*reinterpret_cast<float*>(aucValue));
                uiSize = uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_POINT2:
                pkAttribute->GetPoint2(reinterpret_cast<float*>(aucValue));
                // Size covers the whole value and stride one component: 2 x 4 = 8 bytes here, 9 x
                // 4 = 36 for a matrix3.
                uiSize = 8, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_POINT3:
                pkAttribute->GetPoint3(reinterpret_cast<float*>(aucValue));
                uiSize = 12, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_POINT4:
                pkAttribute->GetPoint4(reinterpret_cast<float*>(aucValue));
                uiSize = 16, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_COLOR:
                pkAttribute->GetColor(reinterpret_cast<float*>(aucValue));
                uiSize = 16, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_MATRIX3:
                pkAttribute->GetMatrix3(reinterpret_cast<float*>(aucValue));
                uiSize = 36, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_MATRIX4:
                pkAttribute->GetMatrix4(aucValue, sizeof(aucValue));
                uiSize = 64, uiStride = 4;
                break;
            case NiAttributeDescription::ATTRIB_TYPE_STRING:
            {
                const char* pcText = nullptr;
                pkAttribute->GetString(pcText);
                // Texts bypass the buffer; pvData points at the characters the attribute handed
                // out. The size leaves out the terminating zero, so "abc" gives 3, and a null text
                // gives 0.
                pvData = pcText;
                uiSize = pcText ? static_cast<uint32_t>(std::strlen(pcText)) : 0;
                uiStride = 1;
                break;
            }
            case NiAttributeDescription::ATTRIB_TYPE_TEXTURE:
            {
                uint32_t uiSlot = 0;
                const char* pcText = nullptr;
                // The getter returns slot and name together, but just the name goes into the
                // entry.
                pkAttribute->GetTexture(uiSlot, pcText);
                pvData = pcText;
                uiSize = pcText ? static_cast<uint32_t>(std::strlen(pcText)) : 0;
                uiStride = 1;
                break;
            }
            // An unhandled type ends up like a missing attribute: size 0 and no data, yet the
            // entry is still offered to the map.
            default: pvData = nullptr; break;
            }
        }
        else
        {
            pvData = nullptr;
        }
        // The value may sit in the local buffer, which ends with this call, hence the true at the
        // end where the other two calls pass false. Pixel maps get 0 in place of the extra word.
        return kMap.AddEntry(pcName, kEntry.GetFlags(), bPixel ? 0 : kEntry.GetExtra(), kEntry.GetShaderRegister(),
                             kEntry.GetRegisterCount(), kEntry.GetVariableName(), uiSize, uiStride,
                             uiSize ? pvData : nullptr, true) == SCM_RET_SUCCESS;
    }
    return kMap.AddEntry(pcName, kEntry.GetFlags(), kEntry.GetExtra(), kEntry.GetShaderRegister(),
                         kEntry.GetRegisterCount(), kEntry.GetVariableName(), kEntry.GetDataSize(),
                         kEntry.GetDataStride(), kEntry.GetDataSource(), false) == SCM_RET_SUCCESS;
}

// LoadList must mirror this field order. A missing key or variable name is written as an empty
// text, which the load turns back into null.
bool NSBConstantMap::SaveList(EngineStreamBase& kStream, const EntryList& kList)
{
    if (!NSBBinaryIO::WriteU32(kStream, static_cast<uint32_t>(kList.size())))
        return false;
    for (const NiRefPtr<NSBConstantEntry>& spEntry : kList)
    {
        const char* pcKey = spEntry->GetKey();
        const char* pcVariable = spEntry->GetVariableName();
        // The size is stored twice, as a field and as the blob's length. They differ when there is
        // no data: size 16 with a null source is written as 16, then length 0.
        const void* pvData = spEntry->GetDataSource();
        if (!NSBBinaryIO::WriteString(kStream, pcKey ? pcKey : "") ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetFlags()) ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetExtra()) ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetShaderRegister()) ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetRegisterCount()) ||
            !NSBBinaryIO::WriteString(kStream, pcVariable ? pcVariable : "") ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetDataSize()) ||
            !NSBBinaryIO::WriteU32(kStream, spEntry->GetDataStride()) ||
            !NSBBinaryIO::WriteBlob(kStream, pvData, pvData ? spEntry->GetDataSize() : 0))
            return false;
    }
    return true;
}

// Appends without clearing kList. Entries read before a failure stay in it, so a false result can
// leave the list partly filled.
bool NSBConstantMap::LoadList(EngineStreamBase& kStream, EntryList& kList)
{
    uint32_t uiCount = 0;
    // 28 is a lower bound for one record: even with empty texts and no data it takes eight words,
    // 32 bytes, and a ninth where the variable name is present.
    if (!NSBBinaryIO::ReadCount(kStream, uiCount, 28))
        return false;
    // The first version has no variable name. Reading one there would take the size word for a
    // text length and shift all fields after it.
    const bool bHasVariable = NSBBinaryIO::GetReadVersion() != 0x00010001;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        std::string kName;
        std::string kVariable;
        uint32_t uiFlags = 0, uiExtra = 0, uiRegister = 0, uiRegisterCount = 0, uiSize = 0, uiStride = 0;
        std::vector<unsigned char> kData;
        if (!NSBBinaryIO::ReadString(kStream, kName) || !NSBBinaryIO::ReadU32(kStream, uiFlags) ||
            !NSBBinaryIO::ReadU32(kStream, uiExtra) || !NSBBinaryIO::ReadU32(kStream, uiRegister) ||
            !NSBBinaryIO::ReadU32(kStream, uiRegisterCount) ||
            (bHasVariable && !NSBBinaryIO::ReadString(kStream, kVariable)) ||
            !NSBBinaryIO::ReadU32(kStream, uiSize) || !NSBBinaryIO::ReadU32(kStream, uiStride) ||
            !NSBBinaryIO::ReadBlob(kStream, kData))
            return false;
        // The entry owns a copy of the bytes the file holds; its size field says how many there
        // are, so that nothing reads past them whatever the stored size said.
        NiRefPtr<NSBConstantEntry> spEntry =
            MakeEntry(kName.empty() ? nullptr : kName.c_str(), uiFlags, uiExtra, uiRegister, uiRegisterCount,
                      kVariable.empty() ? nullptr : kVariable.c_str(), static_cast<uint32_t>(kData.size()), uiStride,
                      kData.empty() ? nullptr : kData.data(), true);
        kList.push_back(std::move(spEntry));
    }
    return true;
}

// Writes the layout LoadBinary expects from 0x00010008 on, whatever version was read last.
bool NSBConstantMap::SaveBinary(EngineStreamBase& kStream) const
{
    return NSBBinaryIO::WriteU32(kStream, m_uiProgramType) && SaveList(kStream, m_kEntries) &&
           SaveList(kStream, m_kDX9Entries) && SaveList(kStream, m_kXenonEntries);
}

// What follows the shared list depends on the version. Below 0x00010004 nothing does; below
// 0x00010008 three lists follow, of which the middle one, DX9, is kept; from then on it is DX9 and
// Xenon. Version 0x00010005 thus reads shared, dropped, DX9, dropped.
bool NSBConstantMap::LoadBinary(EngineStreamBase& kStream)
{
    const uint32_t uiVersion = NSBBinaryIO::GetReadVersion();
    if (!NSBBinaryIO::ReadU32(kStream, m_uiProgramType) || !LoadList(kStream, m_kEntries))
        return false;
    if (uiVersion < 0x00010004)
        return true;
    // Dropped lists must still be parsed: records vary in length, so the next list can't be
    // reached by a fixed skip.
    EntryList kDropped;
    if (uiVersion < 0x00010008 && !LoadList(kStream, kDropped))
        return false;
    if (!LoadList(kStream, m_kDX9Entries))
        return false;
    // Reading the last dropped list leaves the stream at the end of this map's record for whatever
    // is read next. The Xenon list stays as it was.
    if (uiVersion < 0x00010008)
        return LoadList(kStream, kDropped);
    return LoadList(kStream, m_kXenonEntries);
}
