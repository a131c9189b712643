// Terrain description, height files and layer images.
#include "client/world/zone/PgTerrain.h"

#include "client/world/script/ScriptNode.h"
#include "client/world/script/TextDescParser.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/shaderlib/MeshHeightGrid.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Loads a terrain from a text description and answers height and colour lookups by vertex. Load
// runs LoadHeightMap, which parses the description, passes its nodes one by one to
// ApplyDescriptionNode, checks the sizes, then reads heights, vertex colours and layer images, and
// only then are the scene root and its geometry built. File names taken from the description go
// through ResolveDataPath, where an empty result means refused. Heights in .ASE files come through
// a reader shared by the whole program, which must be installed before such a terrain is loaded.
PgTerrain::AseHeightReader& AseReaderSlot()
{
    // A function-local static is built on first use, so the reader can be installed during
    // start-up whatever the order of other static objects. It starts empty, and LoadHeightMap
    // tests for that before calling it.
    static PgTerrain::AseHeightReader s_kReader;
    return s_kReader;
}

bool EqualsNoCase(const std::string& kA, const char* pcB)
{
    return strcasecmp(kA.c_str(), pcB) == 0;
}

// The layer images' texture preferences: true colour, default alpha, mipmapped.
constexpr NiTextureFormatPrefs kLayerPrefs{NiTextureFormatPrefs::TRUE_COLOR_32, NiTextureFormatPrefs::ALPHA_DEFAULT,
                                           NiTextureFormatPrefs::MIP_YES};

// Height files hold at most kMaxSide squared floats and the count.
constexpr uint64_t kMaxHeightFileBytes = 4 + uint64_t(PgTerrain::kMaxSide) * PgTerrain::kMaxSide * 4;

// Reads a height or offset file whose count must equal uiExpected.
bool ReadHeightFile(const char* pcPath, uint32_t uiExpected, std::vector<float>& rkValues)
{
    // The size cap keeps an oversized file from being read into memory whole.
    const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(pcPath, kMaxHeightFileBytes);
    if (!kBytes)
        return false;
    ByteReader kReader(kBytes->data(), kBytes->size());
    const int32_t iCount = kReader.I32();
    // The sign is tested before the cast, as a negative count would turn into a large unsigned
    // one. A 129 x 129 map expects a count of 16641 followed by 66564 bytes of floats; bytes
    // beyond those are ignored.
    if (!kReader.Ok() || iCount < 0 || uint32_t(iCount) != uiExpected || kReader.Remaining() < uint64_t(uiExpected) * 4)
        return false;
    // The caller's vector is touched only after the count and length have passed.
    rkValues.resize(uiExpected);
    for (uint32_t i = 0; i < uiExpected; ++i)
        rkValues[i] = kReader.F32();
    return kReader.Ok();
}

// Gives null for a missing converter, an empty path (what ResolveDataPath returns for a refused
// name), an unreadable file, or an image with a zero or too large side. Callers that get an image
// may therefore use its pixels and sides without testing them again, but must still check the
// texel stride.
NiRefPtr<NiPixelData> ReadImage(const std::string& kPath)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    if (pkConverter == nullptr || kPath.empty())
        return nullptr;
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(kPath.c_str(), nullptr);
    if (!spPixels || spPixels->GetWidth() == 0 || spPixels->GetHeight() == 0 ||
        spPixels->GetWidth() > PgTerrain::kMaxImageSide || spPixels->GetHeight() > PgTerrain::kMaxImageSide ||
        spPixels->GetPixels() == nullptr)
        return nullptr;
    return spPixels;
}

// Text that is no number gives 0, yet atof also accepts "nan" and "inf", which is why the users of
// these values test them with isfinite.
float ToFloat(const std::string& kText)
{
    return static_cast<float>(std::atof(kText.c_str()));
}

// Text without leading digits gives 0, which SizesAreUsable refuses for map and block sizes.
int64_t ToInt(const std::string& kText)
{
    return std::atoll(kText.c_str());
}
}

// Replaces the reader for all terrains at once, and an empty function takes it away again.
void PgTerrain::SetAseHeightReader(AseHeightReader kReader)
{
    AseReaderSlot() = std::move(kReader);
}

void InstallTerrainHeightReader()
{
    // The grid's cells, row after row; a file without a vertex count (or unreadable) gives none,
    // which the loader refuses as too few heights.
    PgTerrain::SetAseHeightReader([](const char* pcPath, std::vector<float>& rkHeights) {
        MeshHeightGrid kGrid;
        kGrid.ReadMeshText(pcPath);
        // A negative count is raised to 0 first, since cast to size_t it would ask for an enormous
        // vector.
        rkHeights.resize(size_t(std::max(kGrid.GetCount(), 0)));
        for (size_t i = 0; i < rkHeights.size(); ++i)
            rkHeights[i] = kGrid.GetHeight(int32_t(i));
        return !rkHeights.empty();
    });
}

PgTerrain::PgTerrain()
{
    m_kPicker.Init();
}

PgTerrain::~PgTerrain() = default;

// Turns a name from the description into a path under the base folder, or an empty string when the
// name is refused. Callers must treat empty as "no file".
std::string PgTerrain::ResolveDataPath(const std::string& kName)
{
    // Names stay inside the base folder: no drive, no rooted name, no step up.
    if (kName.size() >= 2 && kName[1] == ':')
        return {};
    if (!kName.empty() && kName[0] == '/')
        return {};
    // Walks the name part by part, split at either slash. A ".." is refused anywhere but at the
    // very start: "a\..\b" fails at its second part, where uiStart is 2, while a leading ".." is
    // left to the resolver and the check after it.
    size_t uiStart = 0;
    for (;;)
    {
        const size_t uiEnd = kName.find_first_of("\\/", uiStart);
        const std::string kPart = kName.substr(uiStart, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiStart);
        if (kPart == ".." && uiStart > 0)
            return {};
        if (uiEnd == std::string::npos)
            break;
        uiStart = uiEnd + 1;
    }
    const char* pcResolved = m_kPathBase.Resolve(kName.c_str());
    const std::string kResolved = pcResolved ? pcResolved : "";
    // The leading run of '.' and '\' is dropped by the resolver; what remains must not climb.
    if (kResolved.find("..\\") != std::string::npos || kResolved.find("../") != std::string::npos)
        return {};
    return kResolved;
}

// Stores one key of the description, with the value taken from the node's first child; a key
// without a child stores an empty string or 0. Keys are matched without regard to case and unknown
// ones are passed over. Every path returns true, so a bad value never shows here but in the checks
// LoadHeightMap makes afterwards.
bool PgTerrain::ApplyDescriptionNode(ScriptNode* pkNode)
{
    if (pkNode == nullptr)
        return true;
    const std::string& kKey = pkNode->GetValue();
    const ScriptNode* pkValueNode = pkNode->GetChild(0);
    const std::string kValue = pkValueNode ? pkValueNode->GetValue() : std::string();
    // Layer fields belong to the latest "Layer" key, so the order of the description matters. The
    // pointer is fetched anew on each call because emplace_back may move the layers.
    TerrainLayer* pkLayer = m_kLayers.empty() ? nullptr : &m_kLayers.back();

    if (EqualsNoCase(kKey, "PGFILE"))
        m_kFileKind = kValue;
    else if (EqualsNoCase(kKey, "FILE_VER"))
        m_kFileVersion = kValue;
    else if (EqualsNoCase(kKey, "VerTexColorTexture"))
        m_kVertexColorName = kValue;
    else if (EqualsNoCase(kKey, "HeightFileName"))
        m_kHeightFileName = kValue;
    else if (EqualsNoCase(kKey, "HEIGHTMAP_WIDTH"))
        m_iWidthRaw = ToInt(kValue);
    else if (EqualsNoCase(kKey, "HEIGHTMAP_HEIGHT"))
        m_iHeightRaw = ToInt(kValue);
    else if (EqualsNoCase(kKey, "OneBlockWidth"))
        m_fCellWidth = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "OneBlockHeight"))
        m_fCellHeight = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "QuadsWide"))
        m_iQuadsWideRaw = ToInt(kValue);
    else if (EqualsNoCase(kKey, "QuadsHigh"))
        m_iQuadsHighRaw = ToInt(kValue);
    else if (EqualsNoCase(kKey, "Layer"))
    {
        ++m_uiLayerCount;
        m_kLayers.emplace_back();
    }
    // Layer fields before the first "Layer" key have no layer to go to: ignored.
    else if (pkLayer == nullptr)
        return true;
    else if (EqualsNoCase(kKey, "DiffuseFileName"))
        pkLayer->kDiffuseFileName = kValue;
    else if (EqualsNoCase(kKey, "BlendFileName"))
        pkLayer->kBlendFileName = kValue;
    else if (EqualsNoCase(kKey, "StartPos_X"))
        pkLayer->fStartX = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "StartPos_Y"))
        pkLayer->fStartY = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "Width"))
        pkLayer->fWidth = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "Height"))
        pkLayer->fHeight = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "UVScaleDiffuse"))
        pkLayer->fUVScaleDiffuse = ToFloat(kValue);
    else if (EqualsNoCase(kKey, "UVScaleBlend"))
        pkLayer->fUVScaleBlend = ToFloat(kValue);
    return true;
}

// Checks the raw numbers before LoadHeightMap narrows them to unsigned and divides by the block
// sizes. At least two vertices each way are needed to form one cell.
bool PgTerrain::SizesAreUsable() const
{
    if (m_iWidthRaw < 2 || m_iHeightRaw < 2 || m_iWidthRaw > kMaxSide || m_iHeightRaw > kMaxSide)
        return false;
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused too.
    if (!(m_fCellWidth > 0.0f) || !(m_fCellHeight > 0.0f) || !std::isfinite(m_fCellWidth) ||
        !std::isfinite(m_fCellHeight))
        return false;
    // A block is one shape: its vertices and triangles must fit 16-bit counts.
    if (m_iQuadsWideRaw < 1 || m_iQuadsHighRaw < 1 || m_iQuadsWideRaw > m_iWidthRaw - 1 ||
        m_iQuadsHighRaw > m_iHeightRaw - 1)
        return false;
    // Triangles are usually the tighter limit: 181 x 181 quads give 33124 vertices and 65522
    // triangles and pass, while 182 x 182 give 66248 triangles and fail.
    return (m_iQuadsWideRaw + 1) * (m_iQuadsHighRaw + 1) <= 65535 && 2 * m_iQuadsWideRaw * m_iQuadsHighRaw <= 65535;
}

// Reads into a local vector first, so a missing or ill-sized file leaves the present offsets as
// they were.
bool PgTerrain::ReadHeightOffsets(const char* pcPath)
{
    std::vector<float> kOffsets;
    if (!ReadHeightFile(pcPath, m_uiWidth * m_uiHeight, kOffsets))
        return false;
    m_kOffsets = std::move(kOffsets);
    return true;
}

// Fills the terrain's data from the description without building any geometry. The old description
// is cleared before parsing, so a failure after that point does not bring the former terrain's
// values back.
bool PgTerrain::LoadHeightMap(const char* pcDescriptionPath)
{
    {
        // The inner scope closes the probe before the parser opens the same path.
        os::File kProbe = os::File::Open(pcDescriptionPath, os::FileMode::Read);
        if (!kProbe)
            return false;
    }
    // The walk sets only the keys it meets, so values from an earlier load would survive in any
    // field the new description leaves out.
    m_uiLayerCount = 0;
    m_kLayers.clear();
    m_kFileKind.clear();
    m_kFileVersion.clear();
    m_kVertexColorName.clear();
    m_kHeightFileName.clear();
    m_iWidthRaw = m_iHeightRaw = m_iQuadsWideRaw = m_iQuadsHighRaw = 0;
    m_fCellWidth = m_fCellHeight = 0.0f;

    TextDescParser kParser;
    NiRefPtr<ScriptNode> spTree = kParser.Parse(pcDescriptionPath);
    if (!spTree)
        return false;
    WalkScriptTree(
        spTree.get(), [](ScriptNode* pkNode, void* pvTerrain, int) {
            return static_cast<PgTerrain*>(pvTerrain)->ApplyDescriptionNode(pkNode);
        },
        this);

    // Both keys must be present, as a missing one is still empty here and fails the comparison.
    if (!EqualsNoCase(m_kFileKind, "HeightMap") || !EqualsNoCase(m_kFileVersion, "0.01"))
        return false;
    if (!SizesAreUsable())
        return false;
    m_uiWidth = uint32_t(m_iWidthRaw);
    m_uiHeight = uint32_t(m_iHeightRaw);
    // Cells lie between vertices, so there is one fewer each way: 129 vertices make 128 cells.
    m_uiCellsX = m_uiWidth - 1;
    m_uiCellsY = m_uiHeight - 1;
    m_uiQuadsWide = uint32_t(m_iQuadsWideRaw);
    m_uiQuadsHigh = uint32_t(m_iQuadsHighRaw);

    const size_t uiDot = m_kHeightFileName.rfind('.');
    const std::string kExtension = uiDot == std::string::npos ? std::string() : m_kHeightFileName.substr(uiDot);
    const size_t uiVertices = size_t(m_uiWidth) * m_uiHeight;
    // Offsets start at zero and stay so when no offset file can be read.
    m_kHeights.assign(uiVertices, 0.0f);
    m_kRawHeights.assign(uiVertices, 0.0f);
    m_kOffsets.assign(uiVertices, 0.0f);

    const std::string kHeightPath = ResolveDataPath(m_kHeightFileName);
    if (EqualsNoCase(kExtension, ".ASE"))
    {
        std::vector<float> kAse;
        // A file with too few heights fails the load; surplus heights are dropped by the copy
        // below.
        if (!AseReaderSlot() || kHeightPath.empty() || !AseReaderSlot()(kHeightPath.c_str(), kAse) ||
            kAse.size() < uiVertices)
            return false;
        std::copy_n(kAse.begin(), uiVertices, m_kHeights.begin());
        m_kRawHeights = m_kHeights;
    }
    else if (EqualsNoCase(kExtension, ".HTD"))
    {
        // Opened once just to tell the user about a missing file; ReadHeightFile then opens it
        // again and fails silently on bad contents.
        os::File kFile = kHeightPath.empty() ? os::File() : os::File::Open(kHeightPath.c_str(), os::FileMode::Read);
        if (!kFile)
        {
            os::MessageBoxA(nullptr, kHeightPath.c_str(), "FileOpenError", os::kMbOk);
            return false;
        }
        kFile.Close();
        std::vector<float> kHeights;
        if (!ReadHeightFile(kHeightPath.c_str(), uint32_t(uiVertices), kHeights))
            return false;
        m_kHeights = kHeights;
        m_kRawHeights = std::move(kHeights);
        // The offset file's name is the height file's with a G added, so "a.htd" looks for
        // "a.htdG". It is optional: the result is ignored and the load goes on with zero offsets.
        const std::string kOffsetPath = ResolveDataPath(m_kHeightFileName + "G");
        if (!kOffsetPath.empty())
            ReadHeightOffsets(kOffsetPath.c_str());
    }
    else
    {
        return false;
    }
    m_fHeightScale = 1.0f;
    m_fHeightOffset = 0.0f;

    // Dropped first so that colours of an earlier terrain cannot remain when this one names no
    // image or an unfit one.
    m_spVertexColors = nullptr;
    if (!m_kVertexColorName.empty())
    {
        NiRefPtr<NiPixelData> spColors = ReadImage(ResolveDataPath(m_kVertexColorName));
        // Colours are looked up per vertex: only an image of the height map's size with at
        // least three bytes a texel can serve; any other leaves the vertices white.
        if (spColors && spColors->GetWidth() == m_uiWidth && spColors->GetHeight() == m_uiHeight &&
            spColors->GetPixelStride() >= 3)
            m_spVertexColors = spColors;
    }

    m_auiCellCounts[0] = m_uiCellsX;
    m_auiCellCounts[1] = m_uiCellsY;
    m_auiCellCounts[2] = m_uiCellsX * m_uiCellsY;
    m_auiCellCounts[3] = m_uiWidth;
    m_auiCellCounts[4] = m_uiHeight;
    m_auiCellCounts[5] = m_uiWidth * m_uiHeight;

    if (m_kLayers.size() != m_uiLayerCount)
        os::MessageBoxA(nullptr, "LayerCount Error", "TerrainLoding Error", os::kMbOk);

    // Needs the map's width and height set above, which stand in for layer sizes the description
    // left out.
    LoadLayerImages();
    // Whole blocks only: 128 cells in blocks of 16 give 8, while 100 cells give 6 and leave the
    // last 4 outside the block count. SizesAreUsable has ensured that neither divisor is 0 and
    // that each result is at least 1.
    m_uiBlocksAcross = m_uiCellsX / m_uiQuadsWide;
    m_uiBlocksDown = m_uiCellsY / m_uiQuadsHigh;
    m_uiBlockCount = m_uiBlocksAcross * m_uiBlocksDown;
    CullHiddenLayerTexels();
    return true;
}

// Makes each layer's coverage table, blend texture and diffuse texture, then decides whether the
// layer may have geometry. A layer with a missing image does not stop the load; it just stays
// unusable.
void PgTerrain::LoadLayerImages()
{
    for (size_t i = 0; i < m_kLayers.size(); ++i)
    {
        TerrainLayer& rkLayer = m_kLayers[i];
        rkLayer.bUsable = false;
        rkLayer.kCoverage.clear();
        rkLayer.uiBlendWidth = rkLayer.uiBlendHeight = 0;
        // Fields the description left out: the whole height map, scales of 1.
        if (rkLayer.fWidth == 0.0f)
            rkLayer.fWidth = float(m_uiWidth);
        if (rkLayer.fHeight == 0.0f)
            rkLayer.fHeight = float(m_uiHeight);

        const std::string kBlendPath = ResolveDataPath(rkLayer.kBlendFileName);
        NiRefPtr<NiPixelData> spImage = ReadImage(kBlendPath);
        NiRefPtr<NiPixelData> spBlend;
        if (i == 0)
        {
            if (!spImage)
            {
                os::MessageBoxA(nullptr, kBlendPath.c_str(), "LayerImageNotFound", os::kMbOk);
            }
            else
            {
                // Only the size counts: the first layer is opaque over its whole rectangle.
                const uint32_t uiW = spImage->GetWidth();
                const uint32_t uiH = spImage->GetHeight();
                spBlend = new NiPixelData(uiW, uiH, PixelFormatDesc::RGBA32);
                std::memset(spBlend->GetPixels(), 255, size_t(uiW) * uiH * 4);
                // Coverage runs from 0 to 255 as in the image bytes, so 255 is full cover.
                rkLayer.kCoverage.assign(size_t(uiW) * uiH, 255.0f);
            }
        }
        else if (spImage && spImage->GetPixelStride() >= 3)
        {
            // The first byte of a texel becomes the coverage and the second fills all four
            // channels of the blend texture. At least three bytes a texel are required before
            // either is read.
            const uint32_t uiW = spImage->GetWidth();
            const uint32_t uiH = spImage->GetHeight();
            const uint32_t uiStride = spImage->GetPixelStride();
            const uint8_t* pucSource = spImage->GetPixels();
            spBlend = new NiPixelData(uiW, uiH, PixelFormatDesc::RGBA32);
            uint8_t* pucDest = spBlend->GetPixels();
            rkLayer.kCoverage.assign(size_t(uiW) * uiH, 0.0f);
            for (uint32_t r = 0; r < uiH; ++r)
            {
                // With 4 rows, file row 0 goes to row 3. Coverage and blend texture are flipped
                // alike, so one index means the same spot in both.
                const uint32_t uiRow = uiH - 1 - r; // the file's first row is the last coverage row
                for (uint32_t c = 0; c < uiW; ++c)
                {
                    const uint8_t* pucTexel = pucSource + (size_t(r) * uiW + c) * uiStride;
                    rkLayer.kCoverage[size_t(uiRow) * uiW + c] = float(pucTexel[0]);
                    std::memset(pucDest + (size_t(uiRow) * uiW + c) * 4, pucTexel[1], 4);
                }
            }
        }
        if (spBlend)
        {
            rkLayer.spBlendTexture = NiSourceTexture::CreateFromPixelData(spBlend.get(), kLayerPrefs);
            rkLayer.uiBlendWidth = spBlend->GetWidth();
            rkLayer.uiBlendHeight = spBlend->GetHeight();
        }
        const std::string kDiffusePath = ResolveDataPath(rkLayer.kDiffuseFileName);
        rkLayer.spDiffuseTexture = kDiffusePath.empty() ? nullptr : NiSourceTexture::CreateFromFile(kDiffusePath.c_str());

        // Without a blend image the layer keeps bUsable false, and the divisions below would be by
        // zero.
        if (rkLayer.uiBlendWidth == 0 || rkLayer.uiBlendHeight == 0)
            continue;
        // Layer sizes count vertices, so the span is one less: 257 vertices over 256 texels make
        // each texel 1 cell wide.
        rkLayer.fTexelWidth = (rkLayer.fWidth - 1.0f) / float(rkLayer.uiBlendWidth);
        rkLayer.fTexelHeight = (rkLayer.fHeight - 1.0f) / float(rkLayer.uiBlendHeight);
        // The rectangle must be finite, at least two vertices each way and within reach of the
        // map; the UV scales finite. Anything else gets no geometry.
        const float fLimit = 1.0e6f;
        const bool bFinite = std::isfinite(rkLayer.fStartX) && std::isfinite(rkLayer.fStartY) &&
                             std::isfinite(rkLayer.fWidth) && std::isfinite(rkLayer.fHeight) &&
                             std::isfinite(rkLayer.fUVScaleBlend) && std::isfinite(rkLayer.fUVScaleDiffuse);
        // A diffuse scale of 0 is refused, while a blend scale of 0 is let through.
        rkLayer.bUsable = bFinite && rkLayer.fWidth >= 2.0f && rkLayer.fHeight >= 2.0f &&
                          std::fabs(rkLayer.fStartX) < fLimit && std::fabs(rkLayer.fStartY) < fLimit &&
                          rkLayer.fWidth < fLimit && rkLayer.fHeight < fLimit && rkLayer.fUVScaleDiffuse != 0.0f &&
                          rkLayer.fTexelWidth > 0.0f && rkLayer.fTexelHeight > 0.0f;
    }
}

NiRefPtr<NiPixelData> PgTerrain::ReadDataImage(const std::string& kName)
{
    return ReadImage(ResolveDataPath(kName));
}

// A failed LoadHeightMap returns before the scene root is replaced, so the earlier root stays in
// place although the height data may already have changed.
bool PgTerrain::Load(const char* pcDescriptionPath)
{
    if (!LoadHeightMap(pcDescriptionPath))
        return false;
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetFlags(0x20ED); // blending on, alpha test off, bit 13 set
    m_spRoot = new NiNode();
    m_spRoot->AttachProperty(spAlpha.get());
    BuildBlocks();
    BuildPieces();
    BuildGroundParts();
    // Hands the root's alpha property down to the geometry beneath it, so it must follow the build
    // steps.
    m_spRoot->UpdateProperties();
    return true;
}

// Heights lie row after row: on a map 129 wide, vertex (3, 2) is entry 2 * 129 + 3 = 261. Points
// off the map, or asked for before a load, give 0.
float PgTerrain::GetVertexHeight(uint32_t uiX, uint32_t uiY) const
{
    if (uiX >= m_uiWidth || uiY >= m_uiHeight || m_kHeights.empty())
        return 0.0f;
    return m_kHeights[size_t(uiY) * m_uiWidth + uiX];
}

NiColorRGBA PgTerrain::VertexColor(uint32_t uiX, uint32_t uiY) const
{
    if (!m_spVertexColors || uiX >= m_uiWidth || uiY >= m_uiHeight)
        return NiColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    const uint32_t uiStride = m_spVertexColors->GetPixelStride();
    // Image rows run opposite to vertex rows: on a map 129 high, vertex row 0 reads image row 128.
    // The index stays inside the image because LoadHeightMap keeps only images of exactly the
    // map's size.
    const uint8_t* pucTexel =
        m_spVertexColors->GetPixels() + (size_t(m_uiHeight - 1 - uiY) * m_uiWidth + uiX) * uiStride;
    return NiColorRGBA(pucTexel[0] / 255.0f, pucTexel[1] / 255.0f, pucTexel[2] / 255.0f, 1.0f);
}
