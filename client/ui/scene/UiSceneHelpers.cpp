/*
 * Loads interface scene files and turns their named geometries into pixel rectangles, screen quads
 * and state images. Loading yields a node tree; lookups then search it by name or type, and the
 * quad conversion builds the data of an image state from a found geometry's vertices, texture
 * coordinates and triangle list. That conversion shifts the vertices inside the loaded scene, so a
 * node's rectangle has to be read before the node is converted. Failures are answered with false
 * or null.
 */
#include "client/ui/scene/UiSceneHelpers.h"

#include "client/ui/window/WinStateImage.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Loads the file with the release-pixel-copies switch on for the load.
bool LoadStream(NiObjectStream& kStream, const char* pcPath, TextureLookup* pkHelper)
{
    if (pcPath == nullptr || *pcPath == '\0')
        return false;
    if (pkHelper != nullptr)
        kStream.SetLoadHelper(pkHelper);
    // The switch is static and outlives this load, so its earlier value is put back whether or not
    // the file loads.
    const bool bRelease = NiSourceTexture::GetReleaseAfterUpload();
    NiSourceTexture::SetReleaseAfterUpload(true);
    const bool bLoaded = kStream.LoadFile(pcPath);
    NiSourceTexture::SetReleaseAfterUpload(bRelease);
    return bLoaded;
}

NiNode* AsNode(NiObject* pkObject)
{
    return IsKindOf(&NiNode::ms_kTypeRecord, pkObject) ? static_cast<NiNode*>(pkObject) : nullptr;
}

NiGeometry* AsGeometry(NiObject* pkObject)
{
    return IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject) ? static_cast<NiGeometry*>(pkObject) : nullptr;
}

// The data's triangle list, when it is triangle-list data.
bool TriangleList(NiGeometryData* pkData, const uint16_t*& rpusList, uint32_t& ruiLength)
{
    if (!IsKindOf(&NiTriShapeData::ms_kTypeRecord, pkData))
        return false;
    auto* pkTris = static_cast<NiTriShapeData*>(pkData);
    rpusList = pkTris->GetTriList();
    ruiLength = pkTris->GetTriListLength();
    return rpusList != nullptr;
}
} // namespace

bool LoadNifRoot(const char* pcPath, NiRefPtr<NiNode>& rspNode, TextureLookup* pkHelper)
{
    rspNode = nullptr;
    NiObjectStream kStream;
    // Exactly one top-level object is accepted; a file with two is refused even when the first is
    // a node.
    if (!LoadStream(kStream, pcPath, pkHelper) || kStream.GetObjectCount() != 1)
        return false;
    NiNode* pkNode = AsNode(kStream.GetObjectAt(0));
    if (pkNode == nullptr)
        return false;
    rspNode = pkNode;
    return true;
}

NiRefPtr<NiNode> LoadNifObjectsAsNode(const char* pcPath, TextureLookup* pkHelper)
{
    NiObjectStream kStream;
    if (!LoadStream(kStream, pcPath, pkHelper))
        return nullptr;
    NiRefPtr<NiNode> spRoot(new NiNode());
    for (uint32_t i = 0; i < kStream.GetObjectCount(); ++i)
    {
        NiObject* pkObject = kStream.GetObjectAt(i);
        // Top-level objects of other types are passed over without an error, so a file that loads
        // without a node or geometry gives an empty node, not null.
        if (AsNode(pkObject) != nullptr || AsGeometry(pkObject) != nullptr)
            spRoot->AttachChild(static_cast<NiAVObject*>(pkObject));
    }
    spRoot->Update(0.0f, true);
    return spRoot;
}

// Adds a half and drops the fraction: 2.4 becomes 2 and 2.5 becomes 3. NaN gives 0 and values
// beyond the range give the nearest limit, because converting such a float to an integer is
// undefined in C++.
int32_t HalfUp(float fValue)
{
    const float fShifted = fValue + 0.5f;
    if (std::isnan(fShifted))
        return 0;
    if (fShifted >= 2147483648.0f)
        return INT32_MAX;
    if (fShifted <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(fShifted);
}

// NaN fails both comparisons and is therefore refused; the limits themselves are accepted.
bool IsScreenCoordinate(float fValue)
{
    return fValue >= -kMaxScreenCoordinate && fValue <= kMaxScreenCoordinate;
}

// Takes the bounds of the vertices as stored, without applying the node's transform. The named
// object must itself be a geometry; a node above one is not searched. The outputs are written only
// on success.
bool GetNodeScreenRect(NiAVObject* pkScene, const char* pcName, int32_t& riX, int32_t& riY, int32_t& riW,
                       int32_t& riH)
{
    if (pkScene == nullptr || pcName == nullptr)
        return false;
    NiGeometry* pkGeometry = AsGeometry(pkScene->FindObjectByName(pcName));
    NiGeometryData* pkData = pkGeometry != nullptr ? pkGeometry->GetModelData() : nullptr;
    if (pkData == nullptr || pkData->GetVertexCount() == 0 || pkData->GetVertices() == nullptr)
        return false;
    const NiPoint3* pkV = pkData->GetVertices();
    float fMinX = pkV[0].x, fMaxX = pkV[0].x, fMinY = pkV[0].y, fMaxY = pkV[0].y;
    for (uint16_t i = 1; i < pkData->GetVertexCount(); ++i)
    {
        fMinX = std::min(fMinX, pkV[i].x);
        fMaxX = std::max(fMaxX, pkV[i].x);
        fMinY = std::min(fMinY, pkV[i].y);
        fMaxY = std::max(fMaxY, pkV[i].y);
    }
    if (!IsScreenCoordinate(fMinX) || !IsScreenCoordinate(fMaxX) || !IsScreenCoordinate(fMinY) ||
        !IsScreenCoordinate(fMaxY))
        return false;
    riX = HalfUp(fMinX);
    riY = HalfUp(fMinY);
    // The size is the difference of the rounded edges: 10.4 to 20.5 gives 10 and 21, so 11,
    // although the span is 10.1. Rectangles that share an edge therefore meet without a gap.
    riW = HalfUp(fMaxX) - riX;
    riH = HalfUp(fMaxY) - riY;
    return true;
}

// Moves the vertices by the offset, takes their rectangle, shifts them so that the smallest x and
// y are 0, then makes one quad per six triangle indices. The vertices change in place, so the
// position survives only in riX and riY, and a second call starts from the shifted vertices. The
// rectangle is written before the triangles are checked, so it can be set even when the result is
// null.
NiRefPtr<NiScreenElementsData> NodeQuadsToScreenData(NiGeometryData* pkData, int32_t& riX, int32_t& riY,
                                                     int32_t& riW, int32_t& riH, float fOffsetX, float fOffsetY)
{
    const uint16_t* pusList = nullptr;
    uint32_t uiListLength = 0;
    if (pkData == nullptr || pkData->GetVertexCount() == 0 || pkData->GetVertices() == nullptr ||
        pkData->GetTextures() == nullptr || !TriangleList(pkData, pusList, uiListLength))
        return nullptr;
    NiRefPtr<NiScreenElementsData> spQuads(new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1));
    NiPoint3* pkV = pkData->GetVertices();
    const NiFloatPair* pkUV = pkData->GetTextures();
    const uint16_t usCount = pkData->GetVertexCount();
    // Every moved vertex must be a screen coordinate; a refused geometry is left unmoved.
    for (uint16_t i = 0; i < usCount; ++i)
        if (!IsScreenCoordinate(pkV[i].x + fOffsetX) || !IsScreenCoordinate(pkV[i].y + fOffsetY))
            return nullptr;
    for (uint16_t i = 0; i < usCount; ++i)
    {
        pkV[i].x += fOffsetX;
        pkV[i].y += fOffsetY;
    }
    float fMinX = pkV[0].x, fMaxX = pkV[0].x, fMinY = pkV[0].y, fMaxY = pkV[0].y;
    for (uint16_t i = 1; i < usCount; ++i)
    {
        fMinX = std::min(fMinX, pkV[i].x);
        fMaxX = std::max(fMaxX, pkV[i].x);
        fMinY = std::min(fMinY, pkV[i].y);
        fMaxY = std::max(fMaxY, pkV[i].y);
    }
    for (uint16_t i = 0; i < usCount; ++i)
    {
        pkV[i].x -= fMinX;
        pkV[i].y -= fMinY;
    }
    riX = HalfUp(fMinX);
    riW = HalfUp(fMaxX) - riX;
    riY = HalfUp(fMinY);
    riH = HalfUp(fMaxY) - riY;

    // A rest of fewer than six indices is ignored: 15 indices give two quads.
    for (uint32_t uiGroup = 0; uiGroup + 6 <= uiListLength; uiGroup += 6)
    {
        float fCX = 0.0f;
        float fCY = 0.0f;
        for (uint32_t k = 0; k < 6; ++k)
        {
            if (pusList[uiGroup + k] >= usCount)
                return nullptr;  // an index beyond the vertices
            fCX += pkV[pusList[uiGroup + k]].x;
            fCY += pkV[pusList[uiGroup + k]].y;
        }
        // In a rectangle split along a diagonal the two shared corners count twice but lie
        // opposite each other, so the average stays the centre: x values 0, 0, 10, 0, 10, 10 give
        // 5.
        fCX *= 0.16666667f;
        fCY *= 0.16666667f;
        // Corners: 0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right.
        int32_t aiCorner[4] = {-1, -1, -1, -1};
        for (uint32_t k = 0; k < 6; ++k)
        {
            const uint16_t usIndex = pusList[uiGroup + k];
            // Sorting by position makes the file's index order irrelevant. Smaller y is the top:
            // in a 10 x 10 quad the point (0, 10) is left but not top, so it becomes corner 1.
            const bool bLeft = pkV[usIndex].x <= fCX;
            const bool bTop = pkV[usIndex].y <= fCY;
            aiCorner[bTop ? (bLeft ? 0 : 3) : (bLeft ? 1 : 2)] = usIndex;
        }
        // Six points on one vertical or horizontal line all fall on the same side, which leaves
        // corners unset.
        if (aiCorner[0] < 0 || aiCorner[1] < 0 || aiCorner[2] < 0 || aiCorner[3] < 0)
            return nullptr;
        const int iHandle = spQuads->InsertPolygon(4);
        if (iHandle < 0)
            return nullptr;
        for (uint16_t c = 0; c < 4; ++c)
        {
            spQuads->SetVertex(iHandle, c, pkV[aiCorner[c]]);
            spQuads->SetTexCoord(iHandle, c, 0, pkUV[aiCorner[c]]);
        }
    }
    spQuads->UpdateBound();
    return spQuads;
}

NiRefPtr<NiScreenElementsData> CreateQuadDataOfSize(uint32_t uiW, uint32_t uiH)
{
    NiRefPtr<NiScreenElementsData> spQuad(new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1));
    const int iHandle = spQuad->InsertPolygon(4);
    spQuad->SetRectangle(iHandle, 0.0f, 0.0f, static_cast<float>(uiW), static_cast<float>(uiH));
    spQuad->UpdateBound();
    return spQuad;
}

// One texel is enough for a plain colour. The bytes must be written in the order red, green, blue,
// alpha to match RGBA32.
NiRefPtr<NiSourceTexture> CreateColorTexture(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA)
{
    NiRefPtr<NiPixelData> spPixels(new NiPixelData(1, 1, PixelFormatDesc::RGBA32));
    uint8_t* pucPixel = spPixels->GetPixels();
    pucPixel[0] = ucR;
    pucPixel[1] = ucG;
    pucPixel[2] = ucB;
    pucPixel[3] = ucA;
    NiTextureFormatPrefs kPrefs;
    kPrefs.m_ePixelLayout = NiTextureFormatPrefs::PIX_DEFAULT;
    kPrefs.m_eAlphaFormat = NiTextureFormatPrefs::ALPHA_DEFAULT;
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs);
}

// Searches depth first, children in array order, and stops at the first geometry. Empty child
// slots arrive here as null and count as not found; the output is untouched when the search fails.
bool FindFirstGeometry(NiAVObject* pkObject, NiGeometry*& rpkGeometry)
{
    if (pkObject == nullptr)
        return false;
    if (NiNode* pkNode = AsNode(pkObject))
    {
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (FindFirstGeometry(pkNode->GetAt(i), rpkGeometry))
                return true;
        return false;
    }
    if (NiGeometry* pkGeometry = AsGeometry(pkObject))
    {
        rpkGeometry = pkGeometry;
        return true;
    }
    return false;
}

// Same walk as FindFirstGeometry, including the untouched output on failure.
bool FindFirstCamera(NiAVObject* pkObject, NiCamera*& rpkCamera)
{
    if (pkObject == nullptr)
        return false;
    if (NiNode* pkNode = AsNode(pkObject))
    {
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            if (FindFirstCamera(pkNode->GetAt(i), rpkCamera))
                return true;
        return false;
    }
    if (IsKindOf(&NiCamera::ms_kTypeRecord, pkObject))
    {
        rpkCamera = static_cast<NiCamera*>(pkObject);
        return true;
    }
    return false;
}

// Follows a single path: the object itself, then its first non-null child, and so on down. With
// child slots null, A, B it goes on to A and never looks at B.
NiTimeController* FindControllerDownFirstChild(NiAVObject* pkObject, const NiTypeRecord* pkType)
{
    while (pkObject != nullptr)
    {
        if (NiTimeController* pkController = pkObject->GetControllerOfType(pkType))
            return pkController;
        NiNode* pkNode = AsNode(pkObject);
        if (pkNode == nullptr)
            return nullptr;
        NiAVObject* pkFirst = nullptr;
        for (uint32_t i = 0; i < pkNode->GetArrayCount() && pkFirst == nullptr; ++i)
            pkFirst = pkNode->GetAt(i);
        pkObject = pkFirst;
    }
    return nullptr;
}

// Applies the value to the whole subtree, nonzero meaning on. Both type tests are made on each
// object, so matching the light type does not end the walk.
void SetLightsSwitch(NiAVObject* pkObject, int32_t iValue)
{
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiLight::ms_kTypeRecord, pkObject))
        static_cast<NiLight*>(pkObject)->SetSwitch(iValue != 0);
    if (NiNode* pkNode = AsNode(pkObject))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            SetLightsSwitch(pkNode->GetAt(i), iValue);
}

// The depth uses the straight distance from the camera to the point, not the distance along the
// view direction. The screen position may already be written when the depth step fails.
bool ProjectPointToScreen(const NiCamera* pkCamera, uint32_t uiWidth, uint32_t uiHeight, const NiPoint3& kPoint,
                          float& rfX, float& rfY, float& rfDepth)
{
    if (pkCamera == nullptr)
        return false;
    float fNX = 0.0f;
    float fNY = 0.0f;
    if (!pkCamera->WorldToScreen(kPoint, fNX, fNY, 0.00001f))
        return false;
    rfX = fNX * static_cast<float>(uiWidth);
    // Flips y so that it counts from the top: 0.75 at a height of 600 gives 150.
    rfY = (1.0f - fNY) * static_cast<float>(uiHeight);
    const NiPoint3 kDelta(kPoint.x - pkCamera->GetWorldLocation().x, kPoint.y - pkCamera->GetWorldLocation().y,
                          kPoint.z - pkCamera->GetWorldLocation().z);
    const float fD = std::sqrt(kDelta.x * kDelta.x + kDelta.y * kDelta.y + kDelta.z * kDelta.z);
    const float fN = pkCamera->GetViewFrustum().m_fNear;
    const float fF = pkCamera->GetViewFrustum().m_fFar;
    if (fD <= 0.0f || fF == fN)
        return false;
    // Maps the near distance to 1 and the far distance to 10000, but not linearly: with near 1 and
    // far 10000, a distance of 2 already gives about 5001.
    rfDepth = ((fF / (fF - fN)) * fD - fF * fN / (fF - fN)) / fD * 9999.0f + 1.0f;
    return true;
}

// The name may belong to a node here, in which case the first geometry below it is used. The state
// itself starts at 0, 0; the place on the screen is handed back in riX and riY.
NiRefPtr<WinStateImage> CreateWinStateImage(NiAVObject* pkScene, const char* pcName, int32_t& riX, int32_t& riY,
                                            NiTexture* pkTexture)
{
    if (pkScene == nullptr || pcName == nullptr)
        return nullptr;
    NiGeometry* pkGeometry = nullptr;
    if (!FindFirstGeometry(pkScene->FindObjectByName(pcName), pkGeometry))
        return nullptr;
    int32_t iW = 0;
    int32_t iH = 0;
    NiRefPtr<NiScreenElementsData> spQuads = NodeQuadsToScreenData(pkGeometry->GetModelData(), riX, riY, iW, iH);
    if (!spQuads)
        return nullptr;
    // A texture passed in wins; otherwise the geometry's base texture is used if it is a source
    // texture, and failing that the image is given null.
    NiTexture* pkShown = pkTexture;
    if (pkShown == nullptr)
        if (auto* pkTexturing = static_cast<NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING)))
            if (IsKindOf(&NiSourceTexture::ms_kTypeRecord, pkTexturing->GetBaseTexture()))
                pkShown = pkTexturing->GetBaseTexture();
    NiRefPtr<NiAlphaProperty> spAlpha(static_cast<NiAlphaProperty*>(pkGeometry->GetProperty(NiProperty::ALPHA)));
    // The new property goes to the state only and is not attached to the geometry.
    if (!spAlpha)
    {
        spAlpha = new NiAlphaProperty();
        spAlpha->SetAlphaBlending(true);
    }
    NiRefPtr<WinStateImage> spImage(new WinStateImage());
    spImage->SetTexture(pkShown);
    if (!spImage->AddState(spQuads.get(), static_cast<uint32_t>(iW), static_cast<uint32_t>(iH), 0, 0, false,
                           spAlpha.get()))
        return nullptr;
    return spImage;
}

// Adds a further state to an image that already has its texture. The node's own position and
// texture are not used, so its quads must fit the image's texture. The name must belong to a
// geometry itself, not to a node above one.
bool WinStateImage::AddStateFromNode(NiAVObject* pkScene, const char* pcName)
{
    if (pkScene == nullptr || pcName == nullptr)
        return false;
    NiGeometry* pkGeometry = AsGeometry(pkScene->FindObjectByName(pcName));
    if (pkGeometry == nullptr)
        return false;
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    NiRefPtr<NiScreenElementsData> spQuads = NodeQuadsToScreenData(pkGeometry->GetModelData(), iX, iY, iW, iH);
    if (!spQuads)
        return false;
    NiRefPtr<NiAlphaProperty> spAlpha(static_cast<NiAlphaProperty*>(pkGeometry->GetProperty(NiProperty::ALPHA)));
    if (!spAlpha)
    {
        spAlpha = new NiAlphaProperty();
        spAlpha->SetAlphaBlending(true);
    }
    return AddState(spQuads.get(), static_cast<uint32_t>(iW), static_cast<uint32_t>(iH), 0, 0, false, spAlpha.get());
}
