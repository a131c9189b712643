#pragma once
// NiDefaultAVObjectPalette: the object palette of the engine. It keeps a map from names to scene
// objects (37 buckets, keys copied) and the root of the scene; a name that is not mapped yet is
// looked up in the scene by name and, when found, mapped, so each name is searched for once.
//
// Entries and the scene root are plain pointers (no references): the scene graph that holds the
// objects must outlive the palette's use of them. Streamed with its entries as link ids; the
// scene objects themselves are written by their owners, so an entry whose object nobody else
// writes is saved as link -1 and skipped when read. Main thread only.
#include "engine/core/scene/nodes/NiAVObjectPalette.h"
#include "engine/core/containers/NiHashMap.h"

#include <cstdint>

class NiDefaultAVObjectPalette : public NiAVObjectPalette
{
    NI_DECLARE_TYPE_RECORD(NiDefaultAVObjectPalette, NiAVObjectPalette)

public:
    // An empty map over the scene rooted at pkRoot (null allowed; no reference taken).
    explicit NiDefaultAVObjectPalette(NiAVObject* pkRoot = nullptr);
    // Frees the map and its copied names.
    ~NiDefaultAVObjectPalette() override;
    NiDefaultAVObjectPalette(const NiDefaultAVObjectPalette&) = delete;
    NiDefaultAVObjectPalette& operator=(const NiDefaultAVObjectPalette&) = delete;

    // Create function for the loader registry: a palette without scene root.
    static NiObject* CreateObject();

    // The mapped object of the name; otherwise, when there is a scene root, the root's search by
    // name, whose find is mapped under the name before it is answered. Null when neither finds
    // it and for a null name.
    NiAVObject* GetAVObject(const char* pcName) override;
    // Maps the name (copied) to the object, replacing an earlier entry; a null object removes
    // the name. Nothing for a null name.
    void SetAVObject(const char* pcName, NiAVObject* pkObject) override;
    void SetScene(NiAVObject* pkRoot) override;
    NiAVObject* GetScene() const override;

    // The name map (for iteration; the order is the map's bucket order).
    const NiStringHashMap<NiAVObject*>& GetNameMap() const { return m_kNameMap; }

    // NiObject's part, the scene root (link resolved at once), the entry count and per entry a
    // counted name and an object link (resolved at once); entries with both a name and an object
    // are mapped. A link to an object that is not a scene object marks the file malformed.
    void LoadBinary(NiObjectStream& kStream) override;
    // Drops the scene root and the entries whose objects nothing else of the file holds: they
    // are freed at the end of the load and would leave the palette pointing at freed memory.
    void PostResolveLinks(NiObjectStream& kStream) override;
    // Registers the palette only; its objects are registered by their owners.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The scene root's link, the entry count and per entry its name and object link, in the
    // map's iteration order.
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class, equal entry counts, and every name of this palette finds a non-null object in
    // the other (its map or its scene search, without mapping it there). The objects themselves
    // are not compared.
    bool IsEqual(const NiObject* pkOther) const override;
    // The lines of NiAVObjectPalette and the "NiDefaultAVObjectPalette" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

    // A palette without scene root and entries, recorded in the context; FixupClone fills it.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // NiObject's part; the copy's scene root becomes the copy of the scene root when the root was
    // copied in the same context (null otherwise); every entry whose object was copied is mapped
    // in the copy under the same name to the object's copy; the other entries are left out.
    void FixupClone(NiCloningContext& kContext) override;

private:
    // The mapped object or, failing that, the scene's search by name; maps nothing.
    NiAVObject* LookUp(const char* pcName) const;

    NiStringHashMap<NiAVObject*> m_kNameMap{37, true};
    NiAVObject* m_pkScene;
};
