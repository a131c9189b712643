#pragma once
// NiGeometryData: the vertex arrays one or more geometry objects draw (positions, normals,
// colours, texture coordinates), their model-space bound and the flag words the renderer reads.
//
// Sharing: every clone of a geometry shares its data; the data lives as long as one holder keeps
// a reference. Arrays handed to a constructor or to ReplaceArrays belong to the data from then on
// and must come from new[] of their element type; arrays of a loaded file are either allocated on
// their own or carved out of the file's stream group, and a carved array goes back to its group
// (one Release per array) instead of being freed. The data keeps its group pointer only while at
// least one of its arrays is carved from it, so a group is never reached after it was freed.
//
// Flag words: the data flags hold the texture-set count (bits 0-5) and the normal-binormal-tangent
// method (bits 12-15; any non-zero value means the normal array holds three sections: normals,
// binormals, tangents). "m_usDirtyFlags" holds the consistency in bits 12-15 (MUTABLE, STATIC,
// VOLATILE) and the change marks in bits 0-11, set by whoever edits arrays and cleared by the
// renderer once it has taken the data.
//
// Scene files are outside input: every count is checked against the file before anything is
// allocated or carved, and a carve beyond the group's size refuses the file.
// Main thread, except the data-id counter (locked) and reference counting.
#include "engine/core/math/NiColor.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/math/NiSphereBound.h"

#include <cstdint>
#include <memory>
#include <new>

class NiAdditionalGeometryData;

class NiGeometryData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiGeometryData, NiObject)

public:
    // Consistency values (bits 12-15 of "m_usDirtyFlags").
    enum Consistency : uint16_t
    {
        MUTABLE = 0x0000,
        STATIC = 0x4000,
        VOLATILE = 0x8000,
        CONSISTENCY_MASK = 0xF000,
    };
    // Change marks (bits 0-11 of "m_usDirtyFlags").
    enum DirtyFlags : uint16_t
    {
        VERTEX_MASK = 0x0001,
        NORMAL_MASK = 0x0002,
        COLOR_MASK = 0x0004,
        TEXTURE_MASK = 0x0008,
        DIRTY_MASK = 0x0FFF,
    };
    // Keep flags: arrays that stay in memory after the renderer packed STATIC data.
    enum KeepFlags : uint8_t
    {
        KEEP_XYZ = 0x01,
        KEEP_NORM = 0x02,
        KEEP_COLOR = 0x04,
        KEEP_UV = 0x08,
        KEEP_INDICES = 0x10,
        KEEP_BONEDATA = 0x20,
    };
    // Parts compared by CompareVertices.
    enum CompareFlags : uint32_t
    {
        COMPARE_POSITION = 0x1,
        COMPARE_NORMAL = 0x2,
        COMPARE_COLOR = 0x4,
        COMPARE_TEXTURE = 0x8,
    };
    static constexpr uint16_t kTextureSetMask = 0x003F;
    static constexpr uint16_t kNBTMethodMask = 0xF000;
    // Data-flag bits that every operation passes through unchanged.
    static constexpr uint16_t kPassThroughMask = 0x0FC0;

    // Drops its renderer data through the current renderer, releases the additional data and
    // each array (freed, or returned to its group when carved).
    ~NiGeometryData() override;
    NiGeometryData(const NiGeometryData&) = delete;
    NiGeometryData& operator=(const NiGeometryData&) = delete;

    // ---- Arrays and counts ----------------------------------------------------------------------

    uint16_t GetVertexCount() const { return m_usVertices; }
    NiPoint3* GetVertices() const { return m_pkVertex; }
    // Normals; 3 x vertices entries when the normal-binormal-tangent method is non-zero.
    NiPoint3* GetNormals() const { return m_pkNormal; }
    NiColorRGBA* GetColors() const { return m_pkColor; }
    // All texture sets, set s starting at entry s x vertices.
    NiFloatPair* GetTextures() const { return m_pkTexture; }
    // The first entry of a texture set; null without coordinates or for a set at or beyond the
    // set count.
    NiFloatPair* GetTextureSet(uint16_t usSet) const;
    uint16_t GetTextureSets() const { return uint16_t(m_usDataFlags & kTextureSetMask); }
    // The method as stored (bits 12-15 of the data flags, not shifted down).
    uint16_t GetNormalBinormalTangentMethod() const { return uint16_t(m_usDataFlags & kNBTMethodMask); }
    uint16_t GetDataFlags() const { return m_usDataFlags; }
    // Entries of the normal array when it exists (vertices, or 3 x vertices with a method).
    uint32_t GetNormalEntryCount() const;

    // Drops every held array that differs from the new one (freed, or returned to its group),
    // then stores the vertex count and the four arrays, taking ownership of the new ones. The
    // model bound is recomputed from the active vertices when that count is non-zero and
    // positions exist. Data flags = (old & 0x0FC0) | (set count & 0x3F) | method (bits 12-15).
    // Consistency, change marks and data id stay.
    void ReplaceArrays(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                       NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod);
    // A new normal array (3 sections with a method) when there is none; zeroFill clears the
    // whole array afterwards.
    void CreateNormals(bool bZeroFill);

    // Lexicographic comparison of vertices a and b over the parts the flags select (position;
    // normal when normals exist; colour when colours exist; every texture set when coordinates
    // exist): -1 when a's first differing component is smaller, 1 when larger, 0 when equal.
    int CompareVertices(uint16_t usA, uint16_t usB, uint32_t uiFlags) const;
    // Two new arrays of vertex-count entries: the vertex indices sorted ascending by
    // CompareVertices with the flags, and each vertex's rank in that order.
    void SortVertexIndices(uint32_t uiFlags, std::unique_ptr<uint16_t[]>& rspOrder,
                           std::unique_ptr<uint16_t[]>& rspRank) const;

    // ---- Bound and flags ------------------------------------------------------------------------

    const NiSphereBound& GetBound() const { return m_kBound; }
    void SetBound(const NiSphereBound& kBound) { m_kBound = kBound; }
    uint16_t GetDirtyFlags() const { return m_usDirtyFlags; }
    // Adds change marks (bits 0-11 only).
    void MarkAsChanged(uint16_t usMarks) { m_usDirtyFlags = uint16_t(m_usDirtyFlags | (usMarks & DIRTY_MASK)); }
    // Clears every change mark; the consistency stays (the renderer calls it after taking the data).
    void ClearChangeMarks() { m_usDirtyFlags = uint16_t(m_usDirtyFlags & CONSISTENCY_MASK); }
    uint16_t GetConsistency() const { return uint16_t(m_usDirtyFlags & CONSISTENCY_MASK); }
    // "m_usDirtyFlags" = (word & 0x0FFF) | consistency (bits 12-15 of the value).
    void SetConsistency(uint16_t usConsistency)
    {
        m_usDirtyFlags = uint16_t((m_usDirtyFlags & DIRTY_MASK) | (usConsistency & CONSISTENCY_MASK));
    }
    uint8_t GetKeepFlags() const { return m_ucKeepFlags; }
    void SetKeepFlags(uint8_t ucFlags) { m_ucKeepFlags = ucFlags; }
    uint8_t GetCompressFlags() const { return m_ucCompressFlags; }
    void SetCompressFlags(uint8_t ucFlags) { m_ucCompressFlags = ucFlags; }
    // The id taken from the process-wide 16-bit counter at construction.
    uint16_t GetDataID() const { return m_usDataID; }

    NiAdditionalGeometryData* GetAdditionalGeometryData() const { return m_spAdditionalGeomData.get(); }
    void SetAdditionalGeometryData(NiAdditionalGeometryData* pkData);

    // The renderer's own data for this object (owned by the renderer).
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* pvData) { m_pvRendererData = pvData; }

    // ---- Virtual operations after those of NiObject ---------------------------------------------

    // Nothing here; dynamic triangle data stores it, particles data clamps it.
    virtual void SetActiveVertexCount(uint16_t usActive);
    // "m_usVertices" here.
    virtual uint16_t GetActiveVertexCount() const;
    // Recomputes the normals from the primitives.
    virtual void CalculateNormals() = 0;

    // ---- NiObject operations --------------------------------------------------------------------

    // The layouts of every file version: group id (from 10.1.0.114), vertex count, keep and
    // compress flags (from 10.0.1.16), positions, data flags (from 10.0.0.2; older files take
    // them from the word after the colours), normals, bound, colours, texture coordinates,
    // consistency (from 5.0.0.10) and the additional-data link (from 10.3.0.7).
    void LoadBinary(NiObjectStream& kStream) override;
    // The additional data (from 10.3.0.7); a link to another class refuses the file.
    void ResolveLinks(NiObjectStream& kStream) override;
    // The object, then its additional data.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // After every object of the file is linked: a group from which nothing was carved is not
    // kept (the stream may free it once it lets go of its groups).
    void PostResolveLinks(NiObjectStream& kStream) override;
    // The current layout; only the consistency of "m_usDirtyFlags" is written.
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;
    // Bytes the arrays take: 12 per vertex for positions, 12 (36 with a method) for normals, 16
    // for colours, 8 per vertex and set for texture coordinates.
    uint32_t GetGroupSize() const override;
    StreamGroup* GetGroup() const override { return m_pkGroup; }
    void SetGroup(StreamGroup* pkGroup) override { m_pkGroup = pkGroup; }

protected:
    // Everything 0 or null, a new data id, consistency MUTABLE (the loaders' form).
    NiGeometryData();
    // Takes ownership of the four arrays (any may be null). Data flags = (set count & 0x3F) |
    // method. The bound is computed from all vertices when there are vertices and positions.
    NiGeometryData(uint16_t usVertices, NiPoint3* pkVertex, NiPoint3* pkNormal, NiColorRGBA* pkColor,
                   NiFloatPair* pkTexture, uint16_t usNumTextureSets, uint16_t usNBTMethod);

    // Array bits of the carve record: which arrays came from the stream group. Bits 0-3 are the
    // base arrays; subclasses use bits 4-7 for their own.
    enum CarvedArray : uint8_t
    {
        CARVED_VERTEX = 0x01,
        CARVED_NORMAL = 0x02,
        CARVED_COLOR = 0x04,
        CARVED_TEXTURE = 0x08,
        CARVED_SUBCLASS_0 = 0x10,
        CARVED_SUBCLASS_1 = 0x20,
    };
    // A loaded array of uiCount elements: carved from the data's group when it has one (the
    // array bit is recorded and the elements constructed in place), else a new[] array; null for
    // 0 elements. A carve beyond the group's size marks the file malformed and answers null.
    template <class T>
    T* LoadedArray(NiObjectStream& kStream, uint32_t uiCount, uint8_t ucArrayBit)
    {
        if (uiCount == 0)
            return nullptr;
        if (m_pkGroup == nullptr)
            return new T[uiCount]();
        void* pvBlock = CarveFromGroup(kStream, uint64_t(uiCount) * sizeof(T), ucArrayBit);
        if (pvBlock == nullptr)
            return nullptr;
        T* pArray = static_cast<T*>(pvBlock);
        for (uint32_t i = 0; i < uiCount; ++i)
            new (pArray + i) T();
        return pArray;
    }
    // Drops an array: a carved one goes back to its group, any other is freed; the pointer
    // becomes null. The element types are trivially destructible.
    template <class T>
    void FreeArray(T*& rpArray, uint8_t ucArrayBit)
    {
        if (rpArray != nullptr)
        {
            if (IsCarved(ucArrayBit))
                ReleaseCarved(ucArrayBit);
            else
                delete[] rpArray;
        }
        rpArray = nullptr;
    }
    // Whether the array of the bit was carved from the group.
    bool IsCarved(uint8_t ucArrayBit) const { return (m_ucCarvedArrays & ucArrayBit) != 0; }
    // Gives a carved array back to its group (one Release) and forgets the bit; forgets the
    // group once nothing is carved from it any more.
    void ReleaseCarved(uint8_t ucArrayBit);

    StreamGroup* m_pkGroup = nullptr;
    uint16_t m_usVertices = 0;
    uint16_t m_usDataID = 0;
    NiSphereBound m_kBound;
    NiPoint3* m_pkVertex = nullptr;
    NiPoint3* m_pkNormal = nullptr;
    NiColorRGBA* m_pkColor = nullptr;
    NiFloatPair* m_pkTexture = nullptr;
    uint16_t m_usDataFlags = 0;
    uint16_t m_usDirtyFlags = 0;
    uint8_t m_ucKeepFlags = 0;
    uint8_t m_ucCompressFlags = 0;
    NiRefPtr<NiAdditionalGeometryData> m_spAdditionalGeomData;
    void* m_pvRendererData = nullptr;

private:
    // uiBytes bytes carved from the group with the array bit recorded; null (and the file marked
    // malformed) when the carve does not fit the group.
    void* CarveFromGroup(NiObjectStream& kStream, uint64_t ulBytes, uint8_t ucArrayBit);
    // The next id of the process-wide counter (first 1, wraps after 65535), under its lock.
    static uint16_t NextDataID();
    uint8_t m_ucCarvedArrays = 0;
};
