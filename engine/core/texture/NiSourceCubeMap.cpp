/*
 * Loads cube maps and brings their six images into one pixel data. Files of the current layout go
 * through NiSourceTexture for fields and links alike. For older files LoadOldFormat reads names
 * and link ids, combines external images at once and raises m_bOldLinkedFaces, so that
 * ResolveLinks later consumes the six links and combines them if there is no pixel data yet. Both
 * old ways end in CombineFaces, which takes the first face as the model for the others.
 */
#include "engine/core/texture/NiSourceCubeMap.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/system/SearchPath.h"
#include "engine/core/texture/TextureFileName.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kCubeMapVersionSourceLayout = NiObjectStream::PackVersion(10, 3, 0, 6);
constexpr uint32_t kCubeMapVersionLayout4 = NiObjectStream::PackVersion(3, 3, 0, 11);
constexpr uint32_t kCubeMapVersionLayout5Low = NiObjectStream::PackVersion(3, 3, 0, 12);
constexpr uint32_t kCubeMapVersionLayout5High = NiObjectStream::PackVersion(5, 0, 0, 0);
} // namespace

NiSourceCubeMap::NiSourceCubeMap() = default;

NiSourceCubeMap::~NiSourceCubeMap() = default;

NiObject* NiSourceCubeMap::CreateObject()
{
    return new NiSourceCubeMap;
}

void NiSourceCubeMap::LoadPixelDataFromFile()
{
    if (m_spPixelData || !m_spPlatformFileName)
        return;
    if (ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent())
        m_spPixelData = pkConverter->ReadImageFile(m_spPlatformFileName.get(), nullptr);
}

bool NiSourceCubeMap::CreateRendererData()
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    // No renderer counts as success. Pixel data is kept here whatever the release-after-upload
    // switch says, since the base version that drops it is not called.
    return pkRenderer == nullptr || pkRenderer->CreateSourceCubeMapRendererData(this);
}

NiRefPtr<NiPixelData> NiSourceCubeMap::CombineFaces(NiPixelData* const apkFaces[kFaceCount])
{
    const NiPixelData* pkFirst = apkFaces[0];
    if (pkFirst == nullptr || !pkFirst->IsValid())
        return nullptr;
    NiRefPtr<NiPixelData> spCombined = new NiPixelData(pkFirst->GetWidth(0), pkFirst->GetHeight(0),
                                                       pkFirst->GetPixelFormat(), pkFirst->GetNumMipmapLevels(),
                                                       kFaceCount);
    if (!spCombined->IsValid())
        return nullptr;
    spCombined->SetPalette(pkFirst->GetPalette());
    for (uint32_t uiFace = 0; uiFace < kFaceCount; ++uiFace)
    {
        const NiPixelData* pkFace = apkFaces[uiFace];
        // A face of another format would be copied as bytes of the wrong layout.
        if (pkFace == nullptr || !pkFace->IsValid() || pkFace->GetPixelFormat().Differs(pkFirst->GetPixelFormat()))
            continue;
        // With 9 levels in face 0 and 7 in this face, levels 0 to 6 are copied while 7 and 8 are
        // left as constructed.
        const uint32_t uiLevels = std::min(pkFace->GetNumMipmapLevels(), spCombined->GetNumMipmapLevels());
        for (uint32_t uiLevel = 0; uiLevel < uiLevels; ++uiLevel)
        {
            const uint32_t uiSize = pkFace->GetSizeInBytes(uiLevel);
            // The size test keeps a copy from running past its destination: a level of 65536 bytes
            // is skipped where the combined one has 16384, and the face's other levels are still
            // tried.
            if (spCombined->GetSizeInBytes(uiLevel) >= uiSize && uiSize > 0)
                std::memcpy(spCombined->GetPixels(uiLevel, uiFace), pkFace->GetPixels(uiLevel, 0), uiSize);
        }
    }
    return spCombined;
}

void NiSourceCubeMap::LoadBinary(NiObjectStream& kStream)
{
    if (kStream.GetFileVersion() >= kCubeMapVersionSourceLayout)
    {
        NiSourceTexture::LoadBinary(kStream);
        return;
    }
    // The NiSourceTexture load is bypassed because old files hold six names and six links where it
    // expects at most one of each.
    NiObjectNET::LoadBinary(kStream);
    LoadOldFormat(kStream);
}

void NiSourceCubeMap::LoadOldFormat(NiObjectStream& kStream)
{
    const uint32_t uiVersion = kStream.GetFileVersion();
    // Raised for external files too, because their six link ids are queued below and have to be
    // consumed in ResolveLinks.
    m_bOldLinkedFaces = true;
    uint8_t ucExternal = 0;
    kStream.ReadUInt8(ucExternal);
    std::unique_ptr<char[]> aspNames[kFaceCount];
    for (std::unique_ptr<char[]>& rspName : aspNames)
        kStream.LoadCString(rspName);
    kStream.AppendLinkCount(kFaceCount);
    for (uint32_t i = 0; i < kFaceCount; ++i)
        kStream.ReadLinkId();
    kStream.ReadUInt32(m_kFormatPrefs.m_ePixelLayout);
    kStream.ReadUInt32(m_kFormatPrefs.m_eMipMapped);
    kStream.ReadUInt32(m_kFormatPrefs.m_eAlphaFormat);
    if (uiVersion <= kCubeMapVersionLayout4 && m_kFormatPrefs.m_ePixelLayout == 4)
        m_kFormatPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    else if (uiVersion >= kCubeMapVersionLayout5Low && uiVersion <= kCubeMapVersionLayout5High &&
             m_kFormatPrefs.m_ePixelLayout == 5)
        m_kFormatPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    uint8_t ucStatic = 0;
    kStream.ReadUInt8(ucStatic);
    m_bStatic = ucStatic != 0;
    // With an external byte of 0 the faces arrive as links, so the names just read are not used.
    if (ucExternal == 0 || kStream.IsMalformed())
        return;

    // The six images are read at once, each found through the stream's path helper.
    NiRefPtr<NiPixelData> aspFaces[kFaceCount];
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    SearchPath* pkSearchPath = kStream.GetSearchPath();
    for (uint32_t i = 0; i < kFaceCount && pkConverter && pkSearchPath; ++i)
    {
        if (!aspNames[i])
            continue;
        std::unique_ptr<char[]> spPlatformName = ConvertFilenameToPlatformSpecific(aspNames[i].get());
        pkSearchPath->SetFilePath(spPlatformName.get());
        pkSearchPath->Reset();
        char acCandidate[SearchPath::kPathSize];
        // The first candidate that can be opened for reading decides the face, even if the
        // converter then yields no image.
        while (pkSearchPath->NextPath(acCandidate, sizeof(acCandidate)))
        {
            if (NiBinaryFile::Access(acCandidate, NiBinaryFile::READ_ONLY))
            {
                aspFaces[i] = pkConverter->ReadImageFile(acCandidate, nullptr);
                break;
            }
        }
    }
    if (!m_spPixelData)
    {
        NiPixelData* apkFaces[kFaceCount];
        for (uint32_t i = 0; i < kFaceCount; ++i)
            apkFaces[i] = aspFaces[i].get();
        m_spPixelData = CombineFaces(apkFaces);
    }
}

void NiSourceCubeMap::ResolveLinks(NiObjectStream& kStream)
{
    if (!m_bOldLinkedFaces)
    {
        NiSourceTexture::ResolveLinks(kStream);
        return;
    }
    m_bOldLinkedFaces = false;
    NiObjectNET::ResolveLinks(kStream);
    // The NiObjectNET links come off the queue first; a count other than 6 leaves the pixel data
    // as it is.
    if (kStream.GetNextLinkCount() != kFaceCount)
        return;
    NiPixelData* apkFaces[kFaceCount] = {};
    for (NiPixelData*& rpkFace : apkFaces)
    {
        NiObject* pkLinked = kStream.GetObjectFromLinkId();
        rpkFace = IsKindOf(&NiPixelData::ms_kTypeRecord, pkLinked) ? static_cast<NiPixelData*>(pkLinked) : nullptr;
        // The loop goes on after a wrong object so that all six ids are consumed; that face is
        // passed on as null.
        if (pkLinked && !rpkFace)
            kStream.SetMalformed("(a cube map links an object that is not pixel data)");
    }
    // Images already read from files in LoadOldFormat win over linked faces.
    if (!m_spPixelData)
        m_spPixelData = CombineFaces(apkFaces);
}

bool NiSourceCubeMap::IsEqual(const NiObject* pkOther) const
{
    // The cast below is unchecked and needs a cube map, so this test has to come first.
    if (!NiObjectNET::IsEqual(pkOther))
        return false;
    const NiSourceCubeMap* pkCubeMap = static_cast<const NiSourceCubeMap*>(pkOther);
    return m_kFormatPrefs == pkCubeMap->m_kFormatPrefs && m_bStatic == pkCubeMap->m_bStatic;
}

void NiSourceCubeMap::GetDebugLines(DebugLineArray& kLines) const
{
    NiSourceTexture::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSourceCubeMap::ms_kTypeRecord.GetName()));
}
