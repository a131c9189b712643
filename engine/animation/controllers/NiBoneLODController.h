#pragma once
// NiBoneLODController: switches a skinned character between levels of detail. Each level has a
// bone set (from that level on its bones are selectively updated) and a shape set (the skinned
// shapes shown at that level, each with the skin instance it then uses); the shape list holds
// every shape the controller hides or shows. SetBoneLOD applies a level; Update does nothing
// (the engine-wide bone level is always "none").
// Bones and shapes are plain back links into the target's scene (they live as long as it).
// Record: the NiTimeController record, int32 level, uint32 level count, the bone sets (count,
// then per set a count and bone links), the shape sets (count, then per set a pair count and per
// pair a shape link and a skin-instance link), the shape list (count, links). Links to objects of
// other classes mark the file malformed.
#include "engine/core/object/NiTimeController.h"

#include <vector>

class NiAVObject;
class NiGeometry;
class NiSkinInstance;

class NiBoneLODController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiBoneLODController, NiTimeController)

public:
    struct ShapePair
    {
        NiGeometry* m_pkShape = nullptr;
        NiRefPtr<NiSkinInstance> m_spSkin;
    };

    NiBoneLODController();
    ~NiBoneLODController() override;
    static NiObject* CreateObject();

    int32_t GetBoneLOD() const { return m_iLOD; }
    uint32_t GetLODCount() const { return m_uiNumLODs; }
    void SetLODCount(uint32_t uiCount) { m_uiNumLODs = uiCount; }
    // Applies a level (-1: none): bones of the level's set and later sets are selectively
    // updated, earlier ones not; every listed shape is hidden, then the level's shapes shown with
    // their skins. False (nothing changed) without levels, for the current level, or for a level
    // that is neither -1 nor below the level count.
    bool SetBoneLOD(int32_t iLOD);
    void ClearSets();
    // Set contents (sets grow to the index).
    void SetBoneSet(uint32_t uiIndex, const std::vector<NiAVObject*>& kBones);
    void SetShapeSet(uint32_t uiIndex, const std::vector<ShapePair>& kShapes);
    void SetShapes(const std::vector<NiGeometry*>& kShapes) { m_kShapes = kShapes; }
    // The pair of the shape in the level's set, or null (no such level or shape).
    ShapePair* FindShapePair(uint32_t uiLevel, const NiGeometry* pkShape);
    // Replaces the shape in the shape list; false when it is not listed.
    bool ReplaceListedShape(const NiGeometry* pkOld, NiGeometry* pkNew);

    void Update(float fTime) override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    void ReapplyLOD();

    int32_t m_iLOD = -1;
    uint32_t m_uiNumLODs = 0;
    std::vector<std::vector<NiAVObject*>> m_kBoneSets;
    std::vector<std::vector<ShapePair>> m_kShapeSets;
    std::vector<NiGeometry*> m_kShapes;
};
