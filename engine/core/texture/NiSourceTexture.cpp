/*
 * Makes textures from a file name, from pixel data or from a scene file, and hands them to the
 * current renderer. A stream load runs in steps: LoadBinary reads the fields and may let an
 * already loaded texture of the same name take this one's place, ResolveLinks fetches the pixel
 * data, and PostResolveLinks creates the renderer data. Sharing rests on the platform file name,
 * which SrcTexFindByName compares through the hooks installed by the constructor. The flag
 * m_bOwnLinksPending ties the first two steps together, telling a texture's own links from those
 * of a texture it replaced.
 */
#include "engine/core/texture/NiSourceTexture.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/system/NiBinaryFile.h"
#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/system/SearchPath.h"
#include "engine/core/texture/TextureFileName.h"
#include "engine/core/stream/TextureLookup.h"

#include <cstring>

bool NiSourceTexture::ms_bPreload = true;
bool NiSourceTexture::ms_bReleaseAfterUpload = false;

namespace
{
// These versions mark changes in the stored fields; LoadSourceFields and LoadPreferencesAndFlags
// compare the file's version with them, and each bound is inclusive.
constexpr uint32_t kSrcTexVersionAlwaysNamed = NiObjectStream::PackVersion(10, 0, 1, 4);
constexpr uint32_t kSrcTexVersionLoadDirect = NiObjectStream::PackVersion(10, 1, 0, 103);
constexpr uint32_t kSrcTexVersionLayout4 = NiObjectStream::PackVersion(3, 3, 0, 11);
constexpr uint32_t kSrcTexVersionLayout5Low = NiObjectStream::PackVersion(3, 3, 0, 12);
constexpr uint32_t kSrcTexVersionLayout5High = NiObjectStream::PackVersion(5, 0, 0, 0);

NiRefObject* SrcTexAsRefObject(NiTexture* pkTexture)
{
    return pkTexture;
}

NiTexture* SrcTexFromRefObject(NiRefObject* pkObject)
{
    // The cast is unchecked, so the pointer must refer to an NiTexture, as the ones given out by
    // SrcTexAsRefObject do.
    return static_cast<NiTexture*>(pkObject);
}

NiTexture* SrcTexFindByName(const char* pcName, NiTexture* pkExisting)
{
    if (pcName == nullptr)
        return nullptr;
    // The list must not change during the walk, so the lock is held until the function returns.
    NiCriticalSection::Scope kScope(NiTexture::GetListLock());
    for (NiTexture* pkTexture = NiTexture::GetListHead(); pkTexture; pkTexture = pkTexture->GetListNext())
    {
        // A texture being loaded already has its platform name when the search runs and would
        // otherwise find itself.
        if (pkTexture == pkExisting)
            continue;
        if (!IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexture))
            continue;
        const NiSourceTexture* pkSource = static_cast<const NiSourceTexture*>(pkTexture);
        // Case is ignored: "Stone.dds" finds a texture named "stone.DDS". Textures without a
        // platform name are passed over.
        if (pkSource->GetPlatformSpecificFileName() &&
            CompareNoCase(pkSource->GetPlatformSpecificFileName(), pcName) == 0)
            return pkTexture;
    }
    return nullptr;
}

std::unique_ptr<char[]> SrcTexCopyText(const char* pcText)
{
    if (pcText == nullptr)
        return nullptr;
    const size_t uiLength = std::strlen(pcText);
    std::unique_ptr<char[]> spCopy(new char[uiLength + 1]);
    // The extra byte takes the terminator along, so an empty name gives a buffer of one byte, not
    // null.
    std::memcpy(spCopy.get(), pcText, uiLength + 1);
    return spCopy;
}
} // namespace

void NiSourceTexture::InstallTextureLookupHooks()
{
    // One installed hook stands for all three, as they are set together; this keeps the call from
    // each constructor cheap.
    if (TextureLookup::GetHooks().pfnFindSourceTexture == &SrcTexFindByName)
        return;
    TextureLookup::Hooks kHooks;
    kHooks.pfnAsRefObject = &SrcTexAsRefObject;
    kHooks.pfnFromRefObject = &SrcTexFromRefObject;
    kHooks.pfnFindSourceTexture = &SrcTexFindByName;
    TextureLookup::SetHooks(kHooks);
}

NiSourceTexture::NiSourceTexture()
{
    InstallTextureLookupHooks();
}

NiSourceTexture::~NiSourceTexture() = default;

NiObject* NiSourceTexture::CreateObject()
{
    return new NiSourceTexture;
}

NiRefPtr<NiSourceTexture> NiSourceTexture::CreateFromFile(const char* pcFileName, const NiTextureFormatPrefs& kPrefs,
                                                          bool bLoadDirect)
{
    if (pcFileName == nullptr)
        return nullptr;
    NiRefPtr<NiSourceTexture> spTexture = new NiSourceTexture;
    spTexture->m_kFormatPrefs = kPrefs;
    spTexture->m_bLoadDirect = bLoadDirect;
    // The name goes in before CreateRendererData, because the renderer is given only the texture
    // and has to find its image through it.
    spTexture->SetFileName(pcFileName);
    // With pre-load off the texture is returned without renderer data. With it on but no current
    // renderer, creation still succeeds.
    if (ms_bPreload && !spTexture->CreateRendererData())
        return nullptr;
    return spTexture;
}

NiRefPtr<NiSourceTexture> NiSourceTexture::CreateFromPixelData(NiPixelData* pkPixelData,
                                                               const NiTextureFormatPrefs& kPrefs)
{
    if (pkPixelData == nullptr)
        return nullptr;
    // No file name is set, so once this pixel data is released LoadPixelDataFromFile cannot bring
    // it back.
    NiRefPtr<NiSourceTexture> spTexture = new NiSourceTexture;
    spTexture->m_kFormatPrefs = kPrefs;
    spTexture->m_spPixelData = pkPixelData;
    if (ms_bPreload && !spTexture->CreateRendererData())
        return nullptr;
    return spTexture;
}

uint32_t NiSourceTexture::GetWidth() const
{
    // Asking the renderer data first keeps the size available after the pixel data has been
    // dropped.
    if (RendererData* pkData = GetRendererData())
        return pkData->GetWidth();
    return m_spPixelData ? m_spPixelData->GetWidth(0) : 0;
}

uint32_t NiSourceTexture::GetHeight() const
{
    if (RendererData* pkData = GetRendererData())
        return pkData->GetHeight();
    return m_spPixelData ? m_spPixelData->GetHeight(0) : 0;
}

void NiSourceTexture::LoadPixelDataFromFile()
{
    if (!m_spFileName || m_spPixelData)
        return;
    // The platform name is read, not the name as given. Without a converter the texture stays
    // without pixel data and a later call can try again.
    if (ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent())
        m_spPixelData = pkConverter->ReadImageFile(m_spPlatformFileName.get(), nullptr);
}

void NiSourceTexture::DestroyAppPixelData()
{
    m_spPixelData = nullptr;
}

bool NiSourceTexture::CreateRendererData()
{
    NiRenderer* pkRenderer = NiRenderer::GetCurrent();
    if (pkRenderer && !pkRenderer->CreateSourceTextureRendererData(this))
        return false;
    // This comes after the renderer call, which may need the pixel data. A texture that is not
    // static keeps its copy, and so does one for which no renderer data came about.
    if (ms_bReleaseAfterUpload && GetRendererData() && m_bStatic)
        DestroyAppPixelData();
    return true;
}

void NiSourceTexture::SetFileName(const char* pcFileName)
{
    // The copy is made before the old name is freed, so passing the texture's own file name works.
    m_spFileName = SrcTexCopyText(pcFileName);
    if (m_spFileName)
        m_spPlatformFileName = ConvertFilenameToPlatformSpecific(m_spFileName.get());
    else
        m_spPlatformFileName.reset();
}

void NiSourceTexture::SetPlatformSpecificFileName(const char* pcFileName)
{
    if (pcFileName == nullptr)
    {
        m_spPlatformFileName.reset();
        return;
    }
    // A name longer than the buffer is refused rather than cut into another file's name.
    if (std::strlen(pcFileName) >= kTextureFileNameSize)
    {
        m_spPlatformFileName.reset();
        return;
    }
    m_spPlatformFileName.reset(new char[kTextureFileNameSize]);
    CopyStringBounded(m_spPlatformFileName.get(), kTextureFileNameSize, pcFileName);
}

void NiSourceTexture::SetSourcePixelData(NiPixelData* pkPixelData)
{
    m_spPixelData = pkPixelData;
}

void NiSourceTexture::LoadBinary(NiObjectStream& kStream)
{
    // Sharing by name takes this texture out of the stream's object table (which may release it)
    // while its fields are still being read.
    NiRefPtr<NiSourceTexture> spSelf = this;
    NiObjectNET::LoadBinary(kStream);
    LoadSourceFields(kStream);
}

void NiSourceTexture::LoadSourceFields(NiObjectStream& kStream)
{
    // Tells the next ResolveLinks on this object that the queued links are its own.
    m_bOwnLinksPending = true;
    uint8_t ucExternal = 0;
    kStream.ReadUInt8(ucExternal);
    const bool bExternal = ucExternal != 0;

    std::unique_ptr<char[]> spName;
    // From this version on a name and one link id are always stored, whatever the external byte
    // says; a null name leaves the texture without one.
    if (kStream.GetFileVersion() >= kSrcTexVersionAlwaysNamed)
    {
        kStream.LoadCString(spName);
        kStream.AppendLinkCount(1);
        kStream.ReadLinkId();
    }
    else if (bExternal)
    {
        kStream.LoadCString(spName);
        // A count of 0 is queued as well, because ResolveOwnLinks takes one count for each texture
        // and would otherwise read the next object's.
        kStream.AppendLinkCount(0);
        m_spPixelData = nullptr;
    }
    else
    {
        // Old files with internal images store no name, so such textures are not shared; this byte
        // tells whether a link id follows.
        uint8_t ucHasPixelData = 0;
        kStream.ReadUInt8(ucHasPixelData);
        if (ucHasPixelData != 0)
        {
            kStream.AppendLinkCount(1);
            kStream.ReadLinkId();
        }
        else
        {
            kStream.AppendLinkCount(0);
        }
    }
    if (spName)
        SetFileName(spName.get());

    if (!kStream.IsMalformed())
        ShareThroughLoadHelper(kStream, bExternal);
    // Read even when another texture has taken this one's place, since the stream has to move past
    // these fields to reach the next object.
    LoadPreferencesAndFlags(kStream);
}

void NiSourceTexture::ShareThroughLoadHelper(NiObjectStream& kStream, bool bExternal)
{
    if (!m_spPlatformFileName)
        return;
    if (!bExternal)
    {
        // An internal image has no file to look for, so the stored name itself is the key, without
        // the search path. The first texture of a name is registered and later ones give way to
        // it.
        if (NiTexture* pkFound = kStream.GetTextureFromHelper(m_spPlatformFileName.get(), this))
            kStream.ReplaceCurrentObject(pkFound);
        else
            kStream.SetTextureInHelper(m_spPlatformFileName.get(), this);
        return;
    }

    SearchPath* pkSearchPath = kStream.GetSearchPath();
    if (pkSearchPath == nullptr)
        return;
    pkSearchPath->SetFilePath(m_spPlatformFileName.get());
    pkSearchPath->Reset();
    char acCandidate[SearchPath::kPathSize];
    // All candidates are tried against loaded textures before any file is looked for. With
    // candidates a/x.dds and b/x.dds, a texture already loaded from b/x.dds is shared even if
    // a/x.dds exists.
    while (pkSearchPath->NextPath(acCandidate, sizeof(acCandidate)))
    {
        if (NiTexture* pkFound = kStream.GetTextureFromHelper(acCandidate, this))
        {
            SetPlatformSpecificFileName(acCandidate);
            kStream.ReplaceCurrentObject(pkFound);
            return;
        }
    }
    // The first pass has used up the candidates, so the path is rewound for the search on disk.
    pkSearchPath->Reset();
    while (pkSearchPath->NextPath(acCandidate, sizeof(acCandidate)))
    {
        if (NiBinaryFile::Access(acCandidate, NiBinaryFile::READ_ONLY))
        {
            // The path that was found replaces the derived platform name, so later reads and name
            // searches use the real file. If no candidate opens, the derived name stays and
            // nothing is registered.
            SetPlatformSpecificFileName(acCandidate);
            kStream.SetTextureInHelper(acCandidate, this);
            return;
        }
    }
}

void NiSourceTexture::LoadPreferencesAndFlags(NiObjectStream& kStream)
{
    const uint32_t uiVersion = kStream.GetFileVersion();
    kStream.ReadUInt32(m_kFormatPrefs.m_ePixelLayout);
    kStream.ReadUInt32(m_kFormatPrefs.m_eMipMapped);
    kStream.ReadUInt32(m_kFormatPrefs.m_eAlphaFormat);
    if (uiVersion <= kSrcTexVersionLayout4 && m_kFormatPrefs.m_ePixelLayout == 4)
        m_kFormatPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    else if (uiVersion >= kSrcTexVersionLayout5Low && uiVersion <= kSrcTexVersionLayout5High &&
             m_kFormatPrefs.m_ePixelLayout == 5)
        m_kFormatPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    uint8_t ucByte = 0;
    kStream.ReadUInt8(ucByte);
    m_bStatic = ucByte != 0;
    if (uiVersion >= kSrcTexVersionLoadDirect)
    {
        // Cleared so that the static byte cannot pass for the direct-load flag if the read stores
        // nothing.
        ucByte = 0;
        kStream.ReadUInt8(ucByte);
        m_bLoadDirect = ucByte != 0;
    }
}

void NiSourceTexture::ResolveLinks(NiObjectStream& kStream)
{
    if (m_bOwnLinksPending)
    {
        // If textures A and B of one file share a name, A's call comes through here and lowers the
        // flag; the call made for B then reaches A as well and goes on below.
        ResolveOwnLinks(kStream);
        m_bOwnLinksPending = false;
        return;
    }
    // This texture stands in for another one of the same file name: the links queued by that
    // texture are consumed on a scratch texture, so the shared one keeps its own extra data,
    // controllers and pixel data.
    NiRefPtr<NiSourceTexture> spScratch = new NiSourceTexture;
    spScratch->ResolveOwnLinks(kStream);
}

void NiSourceTexture::ResolveOwnLinks(NiObjectStream& kStream)
{
    NiObjectNET::ResolveLinks(kStream);
    // No queued link leaves the pixel data untouched, whereas a link that resolves to null clears
    // it further down.
    if (kStream.GetNextLinkCount() == 0)
        return;
    NiObject* pkLinked = kStream.GetObjectFromLinkId();
    NiPixelData* pkPixelData =
        IsKindOf(&NiPixelData::ms_kTypeRecord, pkLinked) ? static_cast<NiPixelData*>(pkLinked) : nullptr;
    if (pkLinked && !pkPixelData)
    {
        kStream.SetMalformed("(a texture links an object that is not pixel data)");
        return;
    }
    m_spPixelData = pkPixelData;
}

void NiSourceTexture::PostResolveLinks(NiObjectStream& /*kStream*/)
{
    if (!ms_bPreload)
        return;
    // The renderer call runs under the stream lock. Its answer is not used, so a failure there
    // does not mark the stream as malformed.
    NiCriticalSection::Scope kScope(NiObjectStream::GetStreamLock());
    CreateRendererData();
}

bool NiSourceTexture::RegisterForSave(NiObjectStream& kStream)
{
    if (!NiObjectNET::RegisterForSave(kStream))
        return false;
    // SaveBinary writes a link to the pixel data, so that object has to be registered with the
    // same stream.
    if (m_spPixelData)
        m_spPixelData->RegisterForSave(kStream);
    return true;
}

void NiSourceTexture::SaveBinary(NiObjectStream& kStream)
{
    NiObjectNET::SaveBinary(kStream);
    // The external byte is 1 exactly when there is no pixel data. The order of the writes has to
    // match what LoadSourceFields and LoadPreferencesAndFlags read for the newest layout.
    kStream.WriteUInt8(m_spPixelData ? 0 : 1);
    // The name as given is stored, not the platform name, which may hold a path found on this
    // machine.
    kStream.SaveCString(m_spFileName.get());
    kStream.SaveLinkId(m_spPixelData.get());
    kStream.WriteUInt32(m_kFormatPrefs.m_ePixelLayout);
    kStream.WriteUInt32(m_kFormatPrefs.m_eMipMapped);
    kStream.WriteUInt32(m_kFormatPrefs.m_eAlphaFormat);
    kStream.WriteUInt8(m_bStatic ? 1 : 0);
    kStream.WriteUInt8(m_bLoadDirect ? 1 : 0);
}

bool NiSourceTexture::IsEqual(const NiObject* pkOther) const
{
    if (!NiObjectNET::IsEqual(pkOther))
        return false;
    const NiSourceTexture* pkTexture = static_cast<const NiSourceTexture*>(pkOther);
    const char* pcA = m_spFileName.get();
    const char* pcB = pkTexture->m_spFileName.get();
    // A missing name equals only another missing one. Case counts here, unlike in the search for
    // shared textures, so "Stone.dds" and "stone.dds" differ.
    if ((pcA == nullptr) != (pcB == nullptr) || (pcA && std::strcmp(pcA, pcB) != 0))
        return false;
    if ((m_spPixelData == nullptr) != (pkTexture->m_spPixelData == nullptr))
        return false;
    if (m_spPixelData && !m_spPixelData->IsEqual(pkTexture->m_spPixelData.get()))
        return false;
    return m_kFormatPrefs == pkTexture->m_kFormatPrefs && m_bStatic == pkTexture->m_bStatic &&
           m_bLoadDirect == pkTexture->m_bLoadDirect;
}

void NiSourceTexture::GetDebugLines(DebugLineArray& kLines) const
{
    NiTexture::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiSourceTexture::ms_kTypeRecord.GetName()));
}
