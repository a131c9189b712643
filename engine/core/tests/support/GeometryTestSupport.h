#pragma once
// Test support for geometry, cameras, culling and the special nodes: a scope starting the engine
// (and registering extra test classes), a byte builder for scene files of any version (with stream
// groups), a stream that reads bodies of versions older than the header accepts, save/load
// helpers and small scene builders.
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/geometry/NiTriShapeDynamicData.h"
#include "engine/core/geometry/NiTriStripsData.h"
#include "engine/core/tests/SceneFileBytes.h"
#include "engine/core/tests/TestLoaderScope.h"
#include "engine/core/tests/support/TestRenderer.h"

#include <string>
#include <utility>
#include <vector>

// A class the tests register beyond the engine's own, for a scope.
using GeomLoaderEntry = TestLoaderEntry;

// Starts the engine for the lifetime of the scope (its core library registers every class the
// geometry tests stream) and registers extra test classes, restoring what each name created before.
class GeomLoaderScope : public TestLoaderScope
{
public:
    explicit GeomLoaderScope(std::vector<GeomLoaderEntry> kExtra = {}) : TestLoaderScope(std::move(kExtra))
    {
        NiTriStripsData::ResetStripCursor();
    }
    ~GeomLoaderScope() { NiTriStripsData::ResetStripCursor(); }
    GeomLoaderScope(const GeomLoaderScope&) = delete;
    GeomLoaderScope& operator=(const GeomLoaderScope&) = delete;
};

// Little-endian bytes.
using GeomBytes = SceneFileBytes;

constexpr uint32_t GeomVersion(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return NiObjectStream::PackVersion(a, b, c, d);
}
constexpr uint32_t kGeomCurrentVersion = GeomVersion(20, 0, 0, 4);

// The vertex arrays of a geometry-data body written by GeomDataBody.
struct GeomDataSpec
{
    uint16_t usVertices = 0;
    std::vector<float> kPositions; // 3 per vertex, empty for none
    std::vector<float> kNormals;   // 3 per entry, empty for none
    std::vector<float> kColors;    // 4 per vertex, empty for none
    std::vector<float> kTextures;  // 2 per vertex and set
    uint16_t usSets = 0;
    uint16_t usNBTMethod = 0;      // bits 12-15
    uint8_t ucKeep = 0;
    uint8_t ucCompress = 0;
    uint16_t usConsistency = 0;
    uint32_t uiGroup = 0;          // group index (from 5.0.0.6)
    float afBound[4] = {0, 0, 0, 0};
    uint32_t uiAdditionalLink = NiObjectStream::kNullLinkId;
};

// The NiObject and NiGeometryData parts of a body laid out for the version.
GeomBytes GeomDataBody(uint32_t uiVersion, const GeomDataSpec& kSpec);

// A scene file: objects (class name and body) in link-id order, stream groups and the top-level
// link ids. uiHeaderVersion is the version written into the header; uiBodyVersion the version the
// bodies are laid out for (the same unless a GeomForcedVersionStream reads the file).
using GeomFileBuilder = SceneFileBuilder;

// A stream that reads a file whose header says an accepted version as if it were of another
// (the bodies of files older than the stream accepts).
using GeomForcedVersionStream = SceneFileVersionStream;

// Saves the objects as top-level objects of a fresh stream at the current version.
std::vector<unsigned char> GeomSave(const std::vector<NiObject*>& kTopObjects);
// Loads the bytes into the stream; true on success.
bool GeomLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes);
// Saves one object and loads it back through a fresh stream; the loaded object or null.
NiRefPtr<NiObject> GeomRoundTrip(NiObject* pkObject);
// The debug lines of an object.
std::vector<std::string> GeomDebugLines(const NiObject& kObject);
// Whether a line equal to the text exists.
bool GeomHasLine(const std::vector<std::string>& kLines, const std::string& strLine);

// New arrays (new[]) from values, for the constructors that take ownership.
NiPoint3* GeomPoints(const std::vector<NiPoint3>& kPoints);
uint16_t* GeomIndices(const std::vector<uint16_t>& kIndices);

// Triangle-list data over the positions and indices (no normals, colours or coordinates).
NiRefPtr<NiTriShapeData> GeomMakeShapeData(const std::vector<NiPoint3>& kPositions,
                                           const std::vector<uint16_t>& kIndices);
// Strip data over the positions with the strips given one vector per strip.
NiRefPtr<NiTriStripsData> GeomMakeStripsData(const std::vector<NiPoint3>& kPositions,
                                             const std::vector<std::vector<uint16_t>>& kStrips);

// A triangle of the size whose model bound is centred at the point (a bound of radius fSize).
NiRefPtr<NiTriShape> GeomMakeTriangle(const NiPoint3& kCenter, float fSize);

// A scene object with a fixed world bound that records how the culler reached it.
class GeomProbe : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(GeomProbe, NiAVObject)
public:
    GeomProbe(const NiPoint3& kCenter, float fRadius)
    {
        m_kWorldBound.m_kCenter = kCenter;
        m_kWorldBound.m_fRadius = fRadius;
    }
    // Keeps the fixed bound through updates.
    void UpdateWorldBound() override {}
    void OnVisible(NiSceneCuller* pkCuller) override
    {
        ++m_iVisible;
        m_uiMaskSeen = pkCuller->GetPlanes().GetActiveMask();
    }
    int m_iVisible = 0;
    uint32_t m_uiMaskSeen = 0xFFFFFFFFu;
};

// A test renderer inside a frame with its default target group in use, for the scope.
class GeomDrawingScope
{
public:
    explicit GeomDrawingScope(TestRenderer& kRenderer) : m_kRenderer(kRenderer)
    {
        m_bOpen = kRenderer.BeginFrame() && kRenderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    }
    ~GeomDrawingScope()
    {
        m_kRenderer.EndUsingRenderTargetGroup();
        m_kRenderer.EndFrame();
        m_kRenderer.DisplayFrame();
    }
    GeomDrawingScope(const GeomDrawingScope&) = delete;
    GeomDrawingScope& operator=(const GeomDrawingScope&) = delete;
    bool IsOpen() const { return m_bOpen; }

private:
    TestRenderer& m_kRenderer;
    bool m_bOpen = false;
};
