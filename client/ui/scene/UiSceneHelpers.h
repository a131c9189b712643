#pragma once
// UI scene files and node helpers. A UI scene file is an engine scene file whose named nodes are
// the controls of a window: a control node is a geometry (or has one below it) whose vertices are
// screen pixels (x right, y down), drawn as rectangles of two triangles (six consecutive indices)
// whose four corners are told apart by their position relative to the rectangle's centre. The
// node's position is its smallest vertex x and y, its size the span of its vertices. These
// helpers load such scenes, convert rectangle nodes into screen quads, find cameras, geometries,
// controllers and lights in a subtree, project world points to the screen and make small
// screen-element data and textures. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdint>

class NiCamera;
class NiGeometry;
class NiGeometryData;
class NiTimeController;
class TextureLookup;
class WinStateImage;
struct NiTypeRecord;

// Loads a scene file whose only top-level object is a node into rspNode (dropped first); the
// engine's release-pixel-copies switch is on for the load and restored after. False (and null)
// for a missing or unreadable file, several top-level objects or one that is not a node.
bool LoadNifRoot(const char* pcPath, NiRefPtr<NiNode>& rspNode, TextureLookup* pkHelper = nullptr);
// Loads a scene file and gathers its top-level nodes and geometries under a new node (updated at
// time 0); null when the file does not load.
NiRefPtr<NiNode> LoadNifObjectsAsNode(const char* pcPath, TextureLookup* pkHelper = nullptr);

// Half-up rounding of the helpers: adds 0.5 and truncates; saturates at the int range, 0 for
// not-a-number.
int32_t HalfUp(float fValue);
// Vertex coordinates a control node may hold (pixels from the screen's corner); geometry beyond
// them, or not a number, is refused so that positions and sizes stay within int arithmetic.
constexpr float kMaxScreenCoordinate = 1048576.0f;
bool IsScreenCoordinate(float fValue);
// The screen rectangle of the named geometry in the scene; false when it is missing, no
// geometry, or has a vertex beyond the screen coordinates.
bool GetNodeScreenRect(NiAVObject* pkScene, const char* pcName, int32_t& riX, int32_t& riY, int32_t& riW,
                       int32_t& riH);
// Converts a rectangle geometry's data into one 4-vertex polygon per six triangle indices (corners
// top-left, bottom-left, bottom-right, top-right) with their set-0 texture coordinates. The
// geometry's own vertices are moved so that its smallest corner is (0, 0). Null when a rectangle
// lacks one of its four corners, the data has no vertices, texture coordinates or triangles, or a
// vertex (with the offset) is beyond the screen coordinates (the vertices are then left as they
// were).
NiRefPtr<NiScreenElementsData> NodeQuadsToScreenData(NiGeometryData* pkData, int32_t& riX, int32_t& riY,
                                                     int32_t& riW, int32_t& riH, float fOffsetX = 0.0f,
                                                     float fOffsetY = 0.0f);
// One polygon set as the rectangle (0, 0, w, h).
NiRefPtr<NiScreenElementsData> CreateQuadDataOfSize(uint32_t uiW, uint32_t uiH);
// A 1 x 1 texture of the colour (bytes r, g, b, a), preferences {6, 3, 0}.
NiRefPtr<NiSourceTexture> CreateColorTexture(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA);

// Depth first in child order; true at the first geometry (camera).
bool FindFirstGeometry(NiAVObject* pkObject, NiGeometry*& rpkGeometry);
bool FindFirstCamera(NiAVObject* pkObject, NiCamera*& rpkCamera);
// The object's first controller of the type, else the same on its first non-empty child, down.
NiTimeController* FindControllerDownFirstChild(NiAVObject* pkObject, const NiTypeRecord* pkType);
// Every light in the subtree switched on (1) or off (0).
void SetLightsSwitch(NiAVObject* pkObject, int32_t iValue);
// Screen position in pixels of a target of w x h and depth 1 (near) .. 10000 (far); false when
// the point does not project (behind the camera).
bool ProjectPointToScreen(const NiCamera* pkCamera, uint32_t uiWidth, uint32_t uiHeight, const NiPoint3& kPoint,
                          float& rfX, float& rfY, float& rfDepth);

// The one-state image of the named rectangle node (the first geometry under it), with the given
// texture or the geometry's base texture and its alpha property (or a blending one); the node
// position goes to riX, riY. Null when there is no such node or it cannot be converted.
NiRefPtr<WinStateImage> CreateWinStateImage(NiAVObject* pkScene, const char* pcName, int32_t& riX, int32_t& riY,
                                            NiTexture* pkTexture = nullptr);
