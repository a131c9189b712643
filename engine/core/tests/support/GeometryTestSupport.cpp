/*
 * Builds small geometry objects and raw file bodies for tests, and passes saving, loading and
 * debug text on to the shared scene-file helpers. The shape builders turn vectors into new arrays
 * through GeomPoints and GeomIndices and hand these straight to the engine objects. GeomDataBody
 * instead writes bytes field by field, and the requested version decides which fields appear, how
 * wide they are and where they stand.
 */
#include "engine/core/tests/support/GeometryTestSupport.h"

#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/scene/nodes/NiBSPNode.h"
#include "engine/core/scene/nodes/NiBillboardNode.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiLODNode.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/nodes/NiRangeLODData.h"
#include "engine/core/scene/nodes/NiScreenLODData.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/nodes/NiSwitchNode.h"
#include "engine/core/geometry/NiTriStrips.h"

NiRefPtr<NiTriShape> GeomMakeTriangle(const NiPoint3& kCenter, float fSize)
{
    // An equilateral-ish triangle in the x = centre plane whose bound is centred at the point.
    const std::vector<NiPoint3> kPoints = {kCenter.Add(NiPoint3(0, fSize, 0)), kCenter.Add(NiPoint3(0, -fSize, 0)),
                                           kCenter.Add(NiPoint3(0, 0, fSize))};
    NiPoint3* pkPoints = GeomPoints(kPoints);
    NiRefPtr<NiTriShape> spShape =
        new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, GeomIndices({0, 1, 2}));
    // Each corner lies fSize from the centre, so this sphere passes through all three. With centre
    // (5, 0, 0) and size 2 they are (5, 2, 0), (5, -2, 0) and (5, 0, 2).
    NiSphereBound kBound;
    kBound.m_kCenter = kCenter;
    kBound.m_fRadius = fSize;
    spShape->GetModelData()->SetBound(kBound);
    return spShape;
}

// The order of the writes is the file layout, so moving one shifts all that follows. List lengths
// are not compared with usVertices; a mismatch goes into the body as given.
GeomBytes GeomDataBody(uint32_t uiVersion, const GeomDataSpec& kSpec)
{
    GeomBytes kBody;
    if (uiVersion >= GeomVersion(5, 0, 0, 6) && uiVersion <= GeomVersion(10, 1, 0, 113))
        kBody.U32(kSpec.uiGroup);
    if (uiVersion >= GeomVersion(10, 1, 0, 114))
        kBody.U32(kSpec.uiGroup);
    kBody.U16(kSpec.usVertices);
    if (uiVersion >= GeomVersion(10, 0, 1, 16))
        kBody.U8(kSpec.ucKeep).U8(kSpec.ucCompress);
    const bool bWideFlags = uiVersion < GeomVersion(4, 1, 0, 0);
    auto presence = [&](bool bPresent) {
        if (bWideFlags)
            kBody.U32(bPresent ? 1 : 0);
        else
            kBody.U8(bPresent ? 1 : 0);
    };
    presence(!kSpec.kPositions.empty());
    for (float f : kSpec.kPositions)
        kBody.F32(f);
    const uint16_t usFlags = uint16_t(kSpec.usSets | kSpec.usNBTMethod);
    if (uiVersion >= GeomVersion(10, 0, 0, 2))
        kBody.U16(usFlags);
    presence(!kSpec.kNormals.empty());
    for (float f : kSpec.kNormals)
        kBody.F32(f);
    kBody.Floats({kSpec.afBound[0], kSpec.afBound[1], kSpec.afBound[2], kSpec.afBound[3]});
    presence(!kSpec.kColors.empty());
    for (float f : kSpec.kColors)
        kBody.F32(f);
    if (uiVersion < GeomVersion(10, 0, 0, 2))
        kBody.U16(usFlags);
    // Only the old layout has a separate flag for texture sets. In newer ones the coordinates
    // follow with no flag of their own.
    if (bWideFlags)
        kBody.U32(kSpec.usSets > 0 ? 1 : 0);
    for (float f : kSpec.kTextures)
        kBody.F32(f);
    if (uiVersion >= GeomVersion(5, 0, 0, 10))
        kBody.U16(kSpec.usConsistency);
    if (uiVersion >= GeomVersion(10, 3, 0, 7))
        kBody.U32(kSpec.uiAdditionalLink);
    return kBody;
}

std::vector<unsigned char> GeomSave(const std::vector<NiObject*>& kTopObjects)
{
    return SceneFileSave(kTopObjects);
}

bool GeomLoad(NiObjectStream& kStream, const std::vector<unsigned char>& kBytes)
{
    return SceneFileLoad(kStream, kBytes);
}

// Returns null if saving gave no bytes, loading failed or the stream does not hold exactly one
// object. The returned pointer takes its reference before the local stream is destroyed.
NiRefPtr<NiObject> GeomRoundTrip(NiObject* pkObject)
{
    const std::vector<unsigned char> kBytes = GeomSave({pkObject});
    NiObjectStream kStream;
    if (kBytes.empty() || !GeomLoad(kStream, kBytes) || kStream.GetObjectCount() != 1)
        return nullptr;
    return kStream.GetObjectAt(0);
}

std::vector<std::string> GeomDebugLines(const NiObject& kObject)
{
    return SceneFileDebugLines(kObject);
}

// Matches whole lines exactly; part of a line is not enough.
bool GeomHasLine(const std::vector<std::string>& kLines, const std::string& strLine)
{
    for (const std::string& strText : kLines)
    {
        if (strText == strLine)
            return true;
    }
    return false;
}

// Returns an array from new[] that nothing in these helpers frees. An empty vector still gives a
// non-null pointer, which is not the same as passing nullptr for an absent array.
NiPoint3* GeomPoints(const std::vector<NiPoint3>& kPoints)
{
    NiPoint3* pkPoints = new NiPoint3[kPoints.size()];
    for (size_t i = 0; i < kPoints.size(); ++i)
        pkPoints[i] = kPoints[i];
    return pkPoints;
}

uint16_t* GeomIndices(const std::vector<uint16_t>& kIndices)
{
    uint16_t* pusIndices = new uint16_t[kIndices.size()];
    for (size_t i = 0; i < kIndices.size(); ++i)
        pusIndices[i] = kIndices[i];
    return pusIndices;
}

NiRefPtr<NiTriShapeData> GeomMakeShapeData(const std::vector<NiPoint3>& kPositions,
                                           const std::vector<uint16_t>& kIndices)
{
    // Three indices make a triangle and the division drops a remainder: 7 indices count as 2
    // triangles, though all 7 are copied.
    return new NiTriShapeData(uint16_t(kPositions.size()), GeomPoints(kPositions), nullptr, nullptr, nullptr, 0, 0,
                              uint16_t(kIndices.size() / 3), GeomIndices(kIndices));
}

NiRefPtr<NiTriStripsData> GeomMakeStripsData(const std::vector<NiPoint3>& kPositions,
                                             const std::vector<std::vector<uint16_t>>& kStrips)
{
    NiRefPtr<NiTriStripsData> spData = new NiTriStripsData;
    std::vector<uint16_t> kLengths;
    std::vector<uint16_t> kLists;
    uint32_t uiTriangles = 0;
    for (const std::vector<uint16_t>& kStrip : kStrips)
    {
        kLengths.push_back(uint16_t(kStrip.size()));
        // Strips are laid end to end, and only kLengths tells where one stops and the next begins.
        kLists.insert(kLists.end(), kStrip.begin(), kStrip.end());
        // A strip of n indices gives n - 2 triangles, so lengths 5, 3 and 2 add 3, 1 and 0. The
        // check for 3 keeps the unsigned subtraction from wrapping on shorter strips.
        uiTriangles += kStrip.size() >= 3 ? uint32_t(kStrip.size() - 2) : 0;
    }
    spData->ReplaceArrays(uint16_t(kPositions.size()), GeomPoints(kPositions), nullptr, nullptr, nullptr, 0, 0);
    spData->ReplaceStripData(uint16_t(kStrips.size()), GeomIndices(kLengths), GeomIndices(kLists));
    spData->SetTriangleCount(uint16_t(uiTriangles));
    return spData;
}
