#pragma once
// NiCollisionObject: the abstract base of the collision data a scene object can carry.
//
// It binds itself to one scene object (m_pkSceneObject, a plain back link; the scene object holds
// the collision object with a counted reference) and streams that binding. The binding is kept
// mutual: binding to an object makes this the object's collision object. Everything else (world
// collision data, legacy conversion) belongs to the derived classes of the collision library.
// Main thread only.
#include "engine/core/object/NiObject.h"

#include <cstdint>

class NiAVObject;

class NiCollisionObject : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiCollisionObject, NiObject)

public:
    // The collision settings that scene files before 5.0.0.19 kept inside the scene object,
    // handed to the collision data created for them while the object loads.
    struct LegacyRecord
    {
        NiAVObject* pkSceneObject = nullptr;
        uint32_t uiCollisionType = 0;   // the old propagation value (bits 1-3 of the old flags)
        bool bHasBound = false;         // a legacy bounding-volume record follows in the stream
        NiObjectStream* pkStream = nullptr;
    };

    ~NiCollisionObject() override;
    NiCollisionObject(const NiCollisionObject&) = delete;
    NiCollisionObject& operator=(const NiCollisionObject&) = delete;

    NiAVObject* GetSceneObject() const { return m_pkSceneObject; }

    // ---- Virtual operations after those of NiObject ---------------------------------------------

    // Binds to the object (null unbinds); when the object's collision object is not this one it
    // becomes this one (the object takes a reference and releases its previous collision object).
    virtual void SetSceneObject(NiAVObject* pkSceneObject);
    // Recomputes the world-space collision data from the scene object's world transform; the
    // scene object calls it after every world-transform update.
    virtual bool UpdateWorldData() = 0;
    // Runs when the scene object's model data is replaced, before UpdateWorldData.
    virtual void OnModelChanged() = 0;
    // Takes the legacy collision settings of an old scene file (binds to the record's object and
    // reads what follows in its stream). Nothing here.
    virtual void ConvertLegacyRecord(const LegacyRecord& kRecord);
    // Converts collision modes stored by files of the version to the current numbering. Nothing
    // here.
    virtual void ConvertLegacyModes(uint32_t uiFileVersion);

    // The names the scene-object and geometry code use for the same operations.
    bool RefreshWorldData() { return UpdateWorldData(); }
    void LoadLegacyData(NiAVObject* pkSceneObject, uint32_t uiCollisionType, bool bHasBound,
                        NiObjectStream& kStream)
    {
        ConvertLegacyRecord(LegacyRecord{pkSceneObject, uiCollisionType, bHasBound, &kStream});
    }
    void ConvertLegacySettings(uint32_t uiFileVersion) { ConvertLegacyModes(uiFileVersion); }

    // ---- NiObject operations ------------------------------------------------------------------

    // The NiObject part, then the link id of the scene object.
    void LoadBinary(NiObjectStream& kStream) override;
    // The scene object from its link (no reference); a link to an object that is not a scene
    // object marks the file malformed and is dropped.
    void ResolveLinks(NiObjectStream& kStream) override;
    // Drops the back link when the linked scene object does not hold this collision object, so
    // that no back link outlives the object it names.
    void PostResolveLinks(NiObjectStream& kStream) override;
    // NiObject's registration; when new, the scene object's too.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The NiObject part and the scene object's link id.
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class, and a scene object on both or on neither.
    bool IsEqual(const NiObject* pkOther) const override;
    // NiObject's lines, the class header, then AddDebugLines.
    void GetDebugLines(DebugLineArray& kLines) const override;
    // The class header and "m_pkSceneObject" (an address).
    void AddDebugLines(DebugLineArray& kLines) const override;

protected:
    // Unbound.
    NiCollisionObject();
    // Bound to the object as by SetSceneObject (null: unbound).
    explicit NiCollisionObject(NiAVObject* pkSceneObject);

private:
    friend class NiAVObject; // clears the back link when the scene object lets go of this object

    NiAVObject* m_pkSceneObject = nullptr;
};
