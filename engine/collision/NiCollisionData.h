#pragma once
// NiCollisionData: the collision record of a scene object.
//
// It decides how the object takes part in collision tests (collision mode), whether a test goes
// on into its children (propagation mode), which bounding volume stands for it in model and in
// world space, how fast it moves, and whom to call on contact. It keeps a world-space copy of
// the vertices of triangle geometry for triangle-level tests. The scene object holds the record
// with a counted reference; the record keeps a plain back link. Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/scene/nodes/NiCollisionObject.h"

#include <cstdint>
#include <memory>

class NiAVObject;
class NiBoundVolume;
class NiGeometryData;
class NiTriangleTree;

// What a collision callback receives. Side A is the record whose callback runs.
struct NiCollisionReport
{
    NiAVObject* pkRoot0 = nullptr;
    NiAVObject* pkRoot1 = nullptr;
    NiAVObject* pkObject0 = nullptr;
    NiAVObject* pkObject1 = nullptr;
    float fTime = 0.0f;
    NiPoint3 kPoint;
    NiPoint3 kNormal0;
    NiPoint3 kNormal1;
    NiPoint3** ppkTriangle0 = nullptr; // three world-vertex pointers, or null
    NiPoint3** ppkTriangle1 = nullptr;

    // Exchanges every side-A field with its side-B twin; time and point stay.
    void SwapSides();
};

class NiCollisionData : public NiCollisionObject
{
    NI_DECLARE_TYPE_RECORD(NiCollisionData, NiCollisionObject)

public:
    enum CollisionMode : int32_t
    {
        USE_OBB = 0,
        USE_TRI = 1,
        USE_ABV = 2,
        NOTEST = 3,
        USE_NIBOUND = 4
    };
    enum PropagationMode : int32_t
    {
        PROPAGATE_ON_SUCCESS = 0,
        PROPAGATE_ON_FAILURE = 1,
        PROPAGATE_ALWAYS = 2,
        PROPAGATE_NEVER = 3
    };
    // 0 go on, 1 end the walk of the present pair of group records, 2 stop the present pair.
    using Callback = int32_t (*)(NiCollisionReport& kReport);

    NiCollisionData();
    explicit NiCollisionData(NiAVObject* pkSceneObject);
    ~NiCollisionData() override;

    static NiObject* CreateObject();

    // Takes the volume (null clears both); the world twin is placed at once when bound.
    void SetModelABV(NiBoundVolume* pkVolume);
    NiBoundVolume* GetModelABV() const { return m_pkModelABV.get(); }
    NiBoundVolume* GetWorldABV() const { return m_pkWorldABV.get(); }

    void SetCollisionMode(int32_t eMode);
    int32_t GetCollisionMode() const { return m_eCollisionMode; }
    void SetPropagationMode(int32_t eMode) { m_ePropagationMode = eMode; }
    int32_t GetPropagationMode() const { return m_ePropagationMode; }
    void SetLocalVelocity(const NiPoint3& kVelocity) { m_kLocalVelocity = kVelocity; }
    const NiPoint3& GetLocalVelocity() const { return m_kLocalVelocity; }
    void SetWorldVelocity(const NiPoint3& kVelocity) { m_kWorldVelocity = kVelocity; }
    const NiPoint3& GetWorldVelocity() const { return m_kWorldVelocity; }
    void SetCollideCallback(Callback pfnCallback) { m_pfnCollideCallback = pfnCallback; }
    Callback GetCollideCallback() const { return m_pfnCollideCallback; }
    void SetCollideCallbackData(void* pvData) { m_pvCallbackData = pvData; }
    void* GetCollideCallbackData() const { return m_pvCallbackData; }

    // Runs the callbacks of both sides for a contact (A's, then B's with the report swapped);
    // 1 when either asked to end, 0 when both went on, else 2. No callback runs when either
    // propagation mode is on-success or on-failure.
    static int32_t Collide(NiCollisionReport& kReport, int32_t ePropagation0, int32_t ePropagation1);
    // 0-9 by the pair of collision modes, 10 when either is NOTEST.
    static int32_t GetPairClass(const NiCollisionData& kA, const NiCollisionData& kB);
    // Whether a test may go on into the children under the mode.
    static bool PropagationAllows(int32_t eMode, bool bCollided);

    // World vertices of triangle geometry.
    NiPoint3* EnsureWorldVertices();
    NiPoint3* UpdateWorldVertices();
    NiPoint3* GetWorldVertices() const { return m_pkWorldVertex.get(); }
    uint16_t GetWorldVertexCount() const { return m_usNumWorldVertices; }
    uint16_t GetTriangleCount() const { return m_usNumTriangles; }
    bool AreWorldVerticesChanged() const { return m_bWorldVerticesChanged; }
    // The three world-vertex pointers of a triangle; false (all null) for a degenerate triangle,
    // an index out of range or no array.
    bool GetWorldTriangle(uint16_t usIndex, NiPoint3*& rpkP0, NiPoint3*& rpkP1, NiPoint3*& rpkP2) const;

    // The triangle tree of a NiTriShape or NiTriStrips scene object, built on first use with the
    // leaf threshold; null for other objects and for geometry without a usable triangle (no
    // tree is built over nothing).
    NiTriangleTree* CreateTriangleTree(int32_t iLeafThreshold);
    NiTriangleTree* GetTriangleTree() const { return m_pkTriangleTree.get(); }
    // Hands both trees the interval, their world velocities and world transforms, then finds
    // the contacts of this tree against the other's; 0 when either has no tree.
    int32_t TestTriangleTrees(float fTime, NiCollisionData& kOther, NiAVObject* pkRoot0, NiAVObject* pkRoot1,
                              int32_t iDepth0, int32_t iDepth1, bool& rbCollided);

    // ---- NiCollisionObject operations ---------------------------------------------------------
    void SetSceneObject(NiAVObject* pkSceneObject) override;
    bool UpdateWorldData() override;
    void OnModelChanged() override;
    void ConvertLegacyRecord(const LegacyRecord& kRecord) override;
    void ConvertLegacyModes(uint32_t uiFileVersion) override;

    // ---- NiObject operations ------------------------------------------------------------------
    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    void AddDebugLines(DebugLineArray& kLines) const override;

private:
    NiPoint3 m_kLocalVelocity;
    NiPoint3 m_kWorldVelocity;
    int32_t m_ePropagationMode = PROPAGATE_ALWAYS;
    int32_t m_eCollisionMode = NOTEST;
    std::unique_ptr<NiBoundVolume> m_pkModelABV;
    std::unique_ptr<NiBoundVolume> m_pkWorldABV;
    std::unique_ptr<NiTriangleTree> m_pkTriangleTree;
    Callback m_pfnCollideCallback = nullptr;
    void* m_pvCallbackData = nullptr;
    std::unique_ptr<NiPoint3[]> m_pkWorldVertex;
    bool m_bWorldVerticesChanged = false;
    uint16_t m_usNumWorldVertices = 0;
    uint16_t m_usNumTriangles = 0;
};

// Returns the object's geometry data (null for null or a non-geometry object); for USE_OBB and
// USE_TRI the data is marked to keep its arrays after upload (keep flags |= 0x33).
NiGeometryData* KeepGeometryDataForCollision(NiAVObject* pkObject, int32_t eMode);
