#pragma once
// NiSkinPartition: a skinned mesh split into pieces that each use few enough bones for the
// graphics hardware (bones per piece, weights per vertex), so that the renderer can skin each
// piece in one draw call with one bone palette.
//
// A partition is attached to a skin instance once: loaded with it, moved there from the skin
// data of old files, or built by MakePartitions and handed over by the caller. Loaded records
// are checked against the file and against themselves: every local index is below the piece's
// vertex count and every palette entry below its bone count; bone indices are checked against
// the skin data's bones by the skin instance that links both. Main thread only, except
// reference counting.
#include "engine/core/object/NiObject.h"
#include "engine/core/geometry/SkinPartitionRecord.h"

#include <cstdint>
#include <memory>

class NiSkinData;
class NiTriBasedGeomData;

class NiSkinPartition : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiSkinPartition, NiObject)

public:
    // No pieces (the loader's form and the start of MakePartitions).
    NiSkinPartition();
    // Asks the current renderer to drop its data for the pieces, then frees them.
    ~NiSkinPartition() override;
    NiSkinPartition(const NiSkinPartition&) = delete;
    NiSkinPartition& operator=(const NiSkinPartition&) = delete;

    static NiObject* CreateObject();

    uint32_t GetPartitionCount() const { return m_uiPartitions; }
    // The pieces (GetPartitionCount of them); null without pieces.
    SkinPartitionRecord* GetPartitions() const { return m_spPartitions.get(); }

    // Splits the triangle data skinned by the skin data into pieces of at most
    // ucBonesPerPartition bones whose vertices carry at most ucBonesPerVertex weights each;
    // bNeedPalette asks for the bone palette also when both limits are equal. Influences are
    // renormalised, the weakest bones of a triangle over the limit are removed (from coincident
    // copies of its vertices too), triangle bone sets are merged by most bones in common, and
    // triangles with repeated indices belong to no piece. On success the pieces replace any held
    // ones and true is answered; false leaves the object as it was (a bone removal that would
    // leave a vertex without bones, or inputs that cannot be partitioned). Weights naming a
    // vertex beyond the triangle data are ignored.
    bool MakePartitions(const NiTriBasedGeomData* pkTriData, const NiSkinData* pkSkinData, uint8_t ucBonesPerPartition,
                        uint8_t ucBonesPerVertex, bool bNeedPalette);

    // ---- NiObject operations --------------------------------------------------------------------

    // The piece count and every piece: five counts, bone indices, vertex map, weights, strip
    // lengths, indices and bone palette with their presence bytes (from 10.0.1.18; older files
    // always hold the first three arrays). Counts are checked against the file, indices against
    // the local vertex count and palette entries against the bone count.
    void LoadBinary(NiObjectStream& kStream) override;
    // Every presence byte from the arrays held.
    void SaveBinary(NiObjectStream& kStream) override;
    // The same count and, piece by piece, the same five counts and equal arrays (both absent or
    // both present with equal contents).
    bool IsEqual(const NiObject* pkOther) const override;

private:
    uint32_t m_uiPartitions = 0;
    std::unique_ptr<SkinPartitionRecord[]> m_spPartitions;
};
