/*
 * Loads a scene file through one reused object stream and hands back its single pixel-data object.
 * ReadHeader goes through ReadFile, so asking for the header alone costs a full load, and it reads
 * the fields after the lock has been released.
 */
#include "engine/core/texture/NifImageReader.h"

#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/system/NiSystem.h"

NifImageReader::NifImageReader() : m_spStream(new NiObjectStream) {}

NifImageReader::~NifImageReader() = default;

bool NifImageReader::CanReadFile(const char* pcExtension) const
{
    return pcExtension != nullptr && CompareNoCase(pcExtension, ".nif") == 0;
}

NiRefPtr<NiPixelData> NifImageReader::ReadFile(EngineStreamBase& kFile, NiPixelData* /*pkExisting*/)
{
    NiCriticalSection::Scope kScope(m_kReaderLock);
    NiRefPtr<NiPixelData> spResult;
    if (m_spStream->Load(&kFile) && m_spStream->GetObjectCount() == 1)
    {
        NiObject* pkTop = m_spStream->GetObjectAt(0);
        // The type check must come before the static_cast; a lone object of another kind leaves
        // the result null.
        if (IsKindOf(&NiPixelData::ms_kTypeRecord, pkTop))
            spResult = static_cast<NiPixelData*>(pkTop);
    }
    // The stream lets go of the image, which the caller now holds alone.
    m_spStream->RemoveAllTopLevelObjects();
    return spResult;
}

bool NifImageReader::ReadHeader(EngineStreamBase& kFile, uint32_t& ruiWidth, uint32_t& ruiHeight,
                                PixelFormatDesc& kFormat, bool& rbMipmapped, uint32_t& ruiFaces)
{
    NiRefPtr<NiPixelData> spData = ReadFile(kFile, nullptr);
    // On failure the output arguments keep the caller's values.
    if (!spData)
        return false;
    ruiWidth = spData->GetWidth(0);
    ruiHeight = spData->GetHeight(0);
    kFormat = spData->GetPixelFormat();
    rbMipmapped = spData->GetNumMipmapLevels() > 1;
    ruiFaces = spData->GetNumFaces();
    return true;
}
