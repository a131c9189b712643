#pragma once
// Collider groups and the collision pair walk.
//
// A NiColliderGroup holds colliders (tested against each other and against every collidee) and
// collidees (tested only against colliders). TestCollisions walks every such pair of records
// over a time interval; contacts reach the callbacks of the objects' collision records. The walk
// descends both scene subtrees by their propagation modes and tests each pair of objects by the
// method their collision modes select (volumes, triangles, triangle trees).
//
// Callbacks may add or remove records, or change children, while a test runs: removals during
// TestCollisions are deferred to its end (a removed record takes part in no further pair), and
// the walk holds each child it visits. Main thread only. The group keeps plain pointers to the
// objects; the caller removes an object before it goes.
#include "engine/collision/NiCollisionData.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiAVObject;

struct NiColliderRecord
{
    bool bDescend = false;               // working flag of the walk
    NiAVObject* pkRoot = nullptr;        // the registered object
    NiAVObject* pkCurrent = nullptr;     // the object under test
    int32_t iTestDepth = -1;             // triangle-tree depth limit (-1 unlimited)
    int32_t iTreeParameter = 1;          // leaf threshold of the triangle tree
};

class NiColliderGroup
{
public:
    NiColliderGroup() = default;
    ~NiColliderGroup();
    NiColliderGroup(const NiColliderGroup&) = delete;
    NiColliderGroup& operator=(const NiColliderGroup&) = delete;

    // With bCreate, every triangle geometry of the subtree without collision data gets a record
    // (USE_OBB, PROPAGATE_NEVER). Adding an object twice makes two records.
    void AddCollider(NiAVObject* pkObject, bool bCreate = false, int32_t iTestDepth = -1, int32_t iTreeParameter = 1);
    void AddCollidee(NiAVObject* pkObject, bool bCreate = false, int32_t iTestDepth = -1, int32_t iTreeParameter = 1);
    // The first record of the object; the last record moves into its place.
    void RemoveCollider(NiAVObject* pkObject);
    void RemoveCollidee(NiAVObject* pkObject);
    // The first collider record of the object, else its first collidee record.
    void Remove(NiAVObject* pkObject);
    void RemoveAll();

    void TestCollisions(float fTime);

    uint32_t GetColliderCount() const { return static_cast<uint32_t>(m_kColliders.size()); }
    uint32_t GetCollideeCount() const { return static_cast<uint32_t>(m_kCollidees.size()); }
    NiAVObject* GetCollider(uint32_t uiIndex) const;
    NiAVObject* GetCollidee(uint32_t uiIndex) const;

private:
    using RecordArray = std::vector<std::unique_ptr<NiColliderRecord>>;
    static void AddRecord(RecordArray& kArray, NiAVObject* pkObject, bool bCreate, int32_t iDepth, int32_t iParameter);
    bool RemoveFrom(RecordArray& kArray, NiAVObject* pkObject);
    static bool Skipped(const NiColliderRecord* pkRecord);
    void Compact();

    RecordArray m_kColliders;
    RecordArray m_kCollidees;
    RecordArray m_kRemoved; // records removed while a test runs, freed at its end
    bool m_bTesting = false;
};

// ---- The pair walk ------------------------------------------------------------------------------

// Gives every triangle geometry of the subtree without collision data a record (PROPAGATE_NEVER,
// the mode); existing records are left alone.
void CreateCollisionDataTree(NiAVObject* pkObject, int32_t eMode);
// Walks one pair of records: 1 when a callback asked to end the walk, else 0 or 2.
int32_t WalkCollisionPair(float fTime, NiColliderRecord& kA, NiColliderRecord& kB);
// The bounding-volume level of two objects (their world volumes, or their world bound spheres).
bool TestObjectVolumes(float fTime, NiAVObject* pkObject0, NiAVObject* pkObject1);
bool FindObjectVolumes(float fTime, NiAVObject* pkObject0, NiAVObject* pkObject1, float& rfTime, NiPoint3& rkPoint,
                       bool bNormals, NiPoint3& rkNormal0, NiPoint3& rkNormal1);
