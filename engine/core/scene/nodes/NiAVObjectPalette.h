#pragma once
// NiAVObjectPalette: the abstract map from names to scene objects of one scene, through which
// animation data finds the objects it drives without searching the scene graph each time.
//
// A palette does not own its objects: names map to plain pointers and the scene root is a plain
// pointer, so the scene graph that holds the objects must outlive their entries (the animation
// controller manager keeps the palette beside the scene it animates). Main thread only.
#include "engine/core/object/NiObject.h"

class NiAVObject;

class NiAVObjectPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiAVObjectPalette, NiObject)

public:
    ~NiAVObjectPalette() override;
    NiAVObjectPalette(const NiAVObjectPalette&) = delete;
    NiAVObjectPalette& operator=(const NiAVObjectPalette&) = delete;

    // The object registered under the name, or null.
    virtual NiAVObject* GetAVObject(const char* pcName) = 0;
    // Registers the object under the name.
    virtual void SetAVObject(const char* pcName, NiAVObject* pkObject) = 0;
    // Sets the root of the scene the names belong to (no reference taken).
    virtual void SetScene(NiAVObject* pkRoot) = 0;
    virtual NiAVObject* GetScene() const = 0;

    // NiObject's lines and the "NiAVObjectPalette" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    NiAVObjectPalette() = default;
};
