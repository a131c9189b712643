#pragma once
// PgTerrain: a zone's height-field ground. Load reads the terrain description (a text
// description file of keys and values), the height file (".HTD" with its "G" offset file, or
// ".ASE" through a reader hook), the vertex-colour image and each layer's diffuse texture and
// blend image; it then cuts the height map into blocks of QuadsWide x QuadsHigh quads and builds
// one triangle shape per (block, layer) where the layer shows, under the terrain root. The same
// heights answer ground-height queries and fill ground patches for decals.
//
// Every file is outside input. File names from the description are resolved against the base
// folder and must stay inside it (no drive, no rooted name, no ".." part): others are not read.
// Sizes are checked before use: the height map is 2..kMaxSide vertices a side, cell sizes are
// positive and finite, QuadsWide and QuadsHigh lie in 1..cells and keep a block within the
// 16-bit vertex and triangle counts of one shape; a description failing these does not load.
// Image sizes and texel sizes are checked before any texel is indexed; a layer whose rectangle
// or blend image cannot be used gets no geometry. Owned by the world map; main thread only.
#include "client/app/helpers/PathBase.h"
#include "client/world/scene/ScenePick.h"
#include "client/world/zone/TerrainNodePool.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class NiNode;
class NiTriShape;
class ScriptNode;

struct TerrainLayer
{
    std::string kDiffuseFileName;
    std::string kBlendFileName;
    float fTexelWidth = 0.0f;  // height-map cells per blend texel in x
    float fTexelHeight = 0.0f; // and in y
    float fStartX = 0.0f;
    float fStartY = 0.0f;
    float fWidth = 0.0f;  // vertices covered in x (0 until the description or the load gives it)
    float fHeight = 0.0f; // and in y
    float fUVScaleDiffuse = 1.0f;
    float fUVScaleBlend = 1.0f;
    NiRefPtr<NiSourceTexture> spDiffuseTexture;
    NiRefPtr<NiTexture> spBlendTexture;
    std::vector<float> kCoverage; // blend width x blend height, 0..255
    uint32_t uiBlendWidth = 0;
    uint32_t uiBlendHeight = 0;
    bool bUsable = false; // rectangle and blend image usable: the layer may get geometry

    float LastX() const { return fStartX + fWidth - 1.0f; }
    float LastY() const { return fStartY + fHeight - 1.0f; }
    // Coverage (0..255) at a height-map vertex, between the nearest blend texels; 0 without a
    // usable blend image.
    float CoverageAt(float fColumn, float fRow) const;
    // Texels c0 <= c < c1, r0 <= r < r1 of the blend rectangle whose coverage exceeds the threshold.
    uint32_t CountVisibleTexels(float fUMin, float fVMin, float fUMax, float fVMax, float fThreshold) const;
};

struct TerrainPiece
{
    TerrainLayer* pkLayer = nullptr;
    NiRefPtr<NiTriShape> spGeometry; // null when nothing of the layer shows in the block
    int32_t iMinX = 0, iMinY = 0, iMaxX = 0, iMaxY = 0;
    bool bDefaultDraw = false; // no terrain shader: the shape shows its diffuse texture, faded by coverage
};

struct TerrainBlock
{
    uint32_t uiOriginX = 0, uiOriginY = 0;
    uint32_t uiVerticesX = 0, uiVerticesY = 0;
    uint32_t uiQuadsX = 0, uiQuadsY = 0;
    // Both draw their nodes from the program's shared node pools.
    std::set<int32_t, std::less<int32_t>, TerrainNodeAllocator<int32_t>> kLayerSet;
    std::map<int32_t, std::shared_ptr<TerrainPiece>, std::less<int32_t>,
             TerrainNodeAllocator<std::pair<const int32_t, std::shared_ptr<TerrainPiece>>>>
        kPieces;
    // Drawn in place of the pieces' shapes when the block's layers are baked into one texture
    // (the default draw only): one opaque shape over every quad a piece shows; null otherwise.
    NiRefPtr<NiTriShape> spGroundPart;
};

class PgTerrain
{
public:
    static constexpr uint32_t kMaxSide = 4097;     // vertices a side
    static constexpr uint32_t kMaxImageSide = 8192; // texels a side of a blend or colour image

    // Reads an ".ASE" height file: the heights of all vertices, row by row; false when unreadable.
    using AseHeightReader = std::function<bool(const char* pcPath, std::vector<float>& rkHeights)>;

    PgTerrain();
    ~PgTerrain();
    PgTerrain(const PgTerrain&) = delete;
    PgTerrain& operator=(const PgTerrain&) = delete;

    // The folder every file name of the description is resolved against (a trailing "\" is
    // expected, as the world map sets it).
    void SetBaseFolder(const char* pcFolder) { m_kPathBase.SetBaseFolder(pcFolder); }
    const char* GetBaseFolder() const { return m_kPathBase.GetBaseFolder(); }
    static void SetAseHeightReader(AseHeightReader kReader);

    // Reads the description and its files, then builds the root, blocks and pieces. False leaves
    // the previous root (the heights and layers may already be replaced).
    bool Load(const char* pcDescriptionPath);
    // The description, heights and layer images (no geometry); the loader step of Load.
    bool LoadHeightMap(const char* pcDescriptionPath);
    // Applies one description node (key and first child's value); always true.
    bool ApplyDescriptionNode(ScriptNode* pkNode);
    // The offset file: its count must equal width x height; false leaves the offsets as they were.
    bool ReadHeightOffsets(const char* pcPath);

    NiNode* GetRoot() const { return m_spRoot.get(); }

    // Ground height at (x, y) over the drawn triangles, and the (unnormalised, upward) normal.
    bool GetHeight(float fX, float fY, float& rfHeight, NiPoint3* pkNormal = nullptr) const;
    bool GetGroundPoint(float fX, float fY, NiPoint3& rkPoint) const;
    // Fills the shape (dynamic triangle-shape data) with the terrain under the rectangle.
    bool BuildGroundPatch(float fCenterX, float fCenterY, float fSizeX, float fSizeY, NiTriShape* pkShape);

    // Zeroes coverage of earlier layers under opaque later ones.
    void CullHiddenLayerTexels();
    bool IsAreaOpaque(uint32_t uiLayer, float fX0, float fY0, float fX1, float fY1, float fThreshold) const;
    void BuildBlocks();
    void BuildPieces();
    bool BuildPieceGeometry(TerrainPiece& rkPiece);
    // Whether the piece's layer shows in quad (x, y) (inside the piece, a visible blend texel).
    bool PieceShowsQuad(const TerrainPiece& kPiece, int32_t iX, int32_t iY) const;
    // The default draw (no terrain shader) blends every layer over the earlier ones, pass after
    // pass. Where a block's layers come to an opaque ground, they are baked at load into one
    // texture for the block and drawn as one opaque shape (TerrainBlock::spGroundPart) instead
    // of the pieces' shapes: the same picture for a third of the pixels. Blocks that cannot be
    // baked (a diffuse image that is not plain 8-bit colour, ground left partly transparent, or
    // past kMaxBakedTexels for the map) keep their pieces' shapes.
    void BuildGroundParts();
    static constexpr uint64_t kMaxBakedTexels = uint64_t(16) << 20; // 64 MB of baked texels a map

    // Read by the world map's terrain ray test and by tests.
    uint32_t GetWidth() const { return m_uiWidth; }
    uint32_t GetHeightVertices() const { return m_uiHeight; }
    float GetCellWidth() const { return m_fCellWidth; }
    float GetCellHeight() const { return m_fCellHeight; }
    float GetHeightScale() const { return m_fHeightScale; }
    float GetHeightOffset() const { return m_fHeightOffset; }
    bool HasHeights() const { return !m_kHeights.empty(); }
    // Final height of vertex (x, y) (offset + raw once its piece was built); 0 outside.
    float GetVertexHeight(uint32_t uiX, uint32_t uiY) const;
    const std::vector<float>& GetHeights() const { return m_kHeights; }
    const std::vector<float>& GetOffsets() const { return m_kOffsets; }
    const std::vector<TerrainLayer>& GetLayers() const { return m_kLayers; }
    const std::vector<TerrainBlock>& GetBlocks() const { return m_kBlocks; }
    uint32_t GetBlocksAcross() const { return m_uiBlocksAcross; }
    uint32_t GetBlocksDown() const { return m_uiBlocksDown; }
    ScenePick& GetPicker() { return m_kPicker; }

private:
    // The resolved path of a description file name; empty when it would leave the base folder.
    std::string ResolveDataPath(const std::string& kName);
    // The image a description file name names, read through the current image converter; null
    // when it leaves the base folder, cannot be read or is larger than kMaxImageSide a side.
    NiRefPtr<NiPixelData> ReadDataImage(const std::string& kName);
    bool SizesAreUsable() const;
    void LoadLayerImages();
    NiColorRGBA VertexColor(uint32_t uiX, uint32_t uiY) const;

    PathBase m_kPathBase;
    NiRefPtr<NiNode> m_spRoot;
    std::string m_kHeightFileName;
    std::string m_kFileKind;
    std::string m_kFileVersion;
    std::string m_kVertexColorName;
    NiRefPtr<NiPixelData> m_spVertexColors;
    float m_fCellWidth = 0.0f;
    float m_fCellHeight = 0.0f;
    std::vector<float> m_kOffsets;
    std::vector<float> m_kRawHeights;
    std::vector<float> m_kHeights;
    uint32_t m_uiWidth = 0, m_uiHeight = 0;
    uint32_t m_uiCellsX = 0, m_uiCellsY = 0;
    uint32_t m_uiBlocksAcross = 0, m_uiBlocksDown = 0, m_uiBlockCount = 0;
    uint32_t m_uiQuadsWide = 0, m_uiQuadsHigh = 0;
    int64_t m_iQuadsWideRaw = 0, m_iQuadsHighRaw = 0, m_iWidthRaw = 0, m_iHeightRaw = 0;
    float m_fHeightScale = 1.0f;
    float m_fHeightOffset = 0.0f;
    std::vector<TerrainBlock> m_kBlocks;
    std::vector<TerrainLayer> m_kLayers;
    uint32_t m_uiLayerCount = 0;
    float m_fVisibilityThreshold = 1.0f;
    uint32_t m_auiCellCounts[6] = {};
    ScenePick m_kPicker;
};

// Installs the program's ".ASE" height reader (heights from an exported mesh in text form) into
// the terrain loader; part of the world's installation.
void InstallTerrainHeightReader();
