// The current map's minimap texture, its background music and the loading screen's image and
// bar geometry, all taken from the map's MapInfo and MapViewInfo rows.
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMapNodes.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SoundManager.h"
#include "client/data/format/DataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "platform/os/File.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Reads a map's rows for file names and its music, and keeps the minimap picture in
// m_spMiniMapTexture. A map name finds the MapInfo row, whose leading id finds the MapViewInfo
// row; the current map's minimap name comes from the first, the other names from the second. Names
// pass IsPlainFileName before they become part of a path. Both minimap loaders end in
// LoadMiniMapFile, which falls back to a plain colour when no picture can be loaded.
constexpr size_t kInfoFileNameOffset = 55;
constexpr size_t kViewMusicOffset = 14;
constexpr size_t kViewMiniMapOffset = 118;
constexpr size_t kViewLoadingImageOffset = 132;
constexpr size_t kNameBytes = WorldMap::kMapNameBytes;

// A text field of a served row, at most uiBytes long and never past the row; empty when the
// row is too short to hold it.
std::string RowText(const uint8_t* pucRow, size_t uiOffset, size_t uiBytes)
{
    const size_t uiLength = DataTable::GetServedRowLength(pucRow);
    if (uiLength <= uiOffset)
        return std::string();
    // With a 140-byte row, a 64-byte field at offset 132 is cut to the 8 bytes that are left. The
    // return above also keeps this unsigned subtraction from wrapping round. A field filled to its
    // last byte has no terminator, hence strnlen.
    const size_t uiRoom = std::min(uiBytes, uiLength - uiOffset);
    const char* pcText = reinterpret_cast<const char*>(pucRow + uiOffset);
    return std::string(pcText, strnlen(pcText, uiRoom));
}

const uint8_t* MapInfoRowOf(const char* pcName)
{
    // The key is a zero-padded copy of fixed size, so bytes after the name's end never reach the
    // lookup. pcName must not be null.
    char acKey[kNameBytes] = {};
    std::memcpy(acKey, pcName, strnlen(pcName, kNameBytes));
    return MapInfoTable::FindByName(acKey);
}

const uint8_t* MapViewRowOf(const char* pcName)
{
    const uint8_t* pucInfo = MapInfoRowOf(pcName);
    if (pucInfo == nullptr || DataTable::GetServedRowLength(pucInfo) < 2)
        return nullptr;
    // The id is stored low byte first: the bytes 0x2C, 0x01 give 300.
    return GetMapViewInfoRow(uint16_t(pucInfo[0] | (pucInfo[1] << 8)));
}

// A file name from a table row used inside a resource folder: no separators, drive or parent
// steps.
bool IsPlainFileName(const std::string& kName)
{
    return !kName.empty() && !NameLeavesFolder(kName.c_str()) &&
           kName.find('\\') == std::string::npos && kName.find('/') == std::string::npos;
}

NiRefPtr<NiTexture> LoadImageTexture(const std::string& kPath)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr)
        return NiRefPtr<NiTexture>();
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(kPath.c_str(), nullptr);
    if (!spPixels)
        return NiRefPtr<NiTexture>();
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    // The renderer keeps the only copy: nothing reads the minimap's pixels after the upload (the
    // windows take its size from the texture), and a device reset leaves the texture in place.
    const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
    // This flag belongs to the class, not to one texture, so the old value is put back once this
    // texture is made.
    NiSourceTexture::SetReleaseAfterUpload(true);
    NiRefPtr<NiTexture> spTexture(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
    NiSourceTexture::SetReleaseAfterUpload(bRelease);
    return spTexture;
}
} // namespace

float WorldMap::LoadingBarWidth(int iPercent)
{
    // 0 gives 0.5, 50 gives 0.75 and 100 gives 1.0; values outside that range are not clamped.
    return static_cast<float>(iPercent) * 0.005f + 0.5f;
}

std::string WorldMap::LoadingImagePath() const
{
    const uint8_t* pucView = MapViewRowOf(currentMapName);
    if (pucView == nullptr)
        return std::string();
    const std::string kName = RowText(pucView, kViewLoadingImageOffset, 64);
    if (!IsPlainFileName(kName))
        return std::string();
    const std::string kPng = m_kMenuFolder + "Loading\\" + kName + ".png";
    if (os::File::Open(kPng.c_str(), os::FileMode::Read).IsOpen())
        return kPng;
    // The .png was tried by opening it; this path is returned untried, so the caller may be handed
    // a file that does not exist.
    return m_kMenuFolder + "Loading\\" + kName + ".tga";
}

bool WorldMap::LoadMiniMapFile(const std::string& kName)
{
    if (IsPlainFileName(kName))
        m_spMiniMapTexture = LoadImageTexture(m_kMenuFolder + "minimap\\" + kName + ".dds");
    else
        m_spMiniMapTexture = nullptr;
    if (m_spMiniMapTexture)
        return true;
    // An empty or refused name ends here too: the member gets the plain texture, and false tells
    // the caller that no picture was loaded.
    ResetMiniMapTexture();
    return false;
}

bool WorldMap::LoadMiniMapTexture()
{
    const uint8_t* pucInfo = MapInfoRowOf(currentMapName);
    const std::string kName = pucInfo ? RowText(pucInfo, kInfoFileNameOffset, kNameBytes) : std::string();
    return LoadMiniMapFile(kName);
}

bool WorldMap::ResetMiniMapTexture()
{
    m_spMiniMapTexture = NiRefPtr<NiTexture>(CreateColorTexture(0, 0, 0, 255).get());
    return true;
}

NiTexture* WorldMap::GetMiniMapTexture() const
{
    // The pointer is borrowed: the next load, reset or release of the minimap may free the
    // texture.
    return m_spMiniMapTexture.get();
}

bool WorldMap::GetMiniMapTextureOf(const char* pcName)
{
    if (pcName == nullptr)
        return false;
    char acName[kNameBytes] = {};
    char acCurrent[kNameBytes] = {};
    std::memcpy(acName, pcName, strnlen(pcName, kNameBytes));
    std::memcpy(acCurrent, currentMapName, strnlen(currentMapName, kNameBytes));
    // Both buffers start zeroed, so what follows a terminator cannot spoil the comparison. For the
    // current map the texture stays as it is, so false does not prove that the plain one was put
    // in.
    if (std::memcmp(acName, acCurrent, kNameBytes) == 0)
        return false;
    const std::string kMap(acName, strnlen(acName, kNameBytes));
    const uint8_t* pucView = MapViewRowOf(kMap.c_str());
    return LoadMiniMapFile(pucView ? RowText(pucView, kViewMiniMapOffset, kNameBytes) : std::string());
}

void WorldMap::ReleaseMiniMapTexture()
{
    m_spMiniMapTexture = nullptr;
}

bool WorldMap::PlayMapMusic()
{
    const uint8_t* pucView = MapViewRowOf(currentMapName);
    const std::string kMusic = pucView ? RowText(pucView, kViewMusicOffset, 64) : std::string();
    // A music name starting with '-' means silence, while an empty name still plays. The sound
    // manager is given the row's id, not the name.
    if (pucView != nullptr && DataTable::GetServedRowLength(pucView) >= 2 && (kMusic.empty() || kMusic[0] != '-'))
    {
        SoundManager::GetInstance().PlayMapMusic(uint16_t(pucView[0] | (pucView[1] << 8)));
        return true;
    }
    SoundManager::GetInstance().StopMusic();
    return false;
}
