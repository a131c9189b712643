#pragma once
// NiScreenElements: screen-space polygons drawn as an indexed triangle shape over
// NiScreenElementsData. Every window, button, icon, text quad and progress bar of the user
// interface, and the loading screen, is made of them; the game's screen-element classes derive
// from it.
//
// It streams, compares and clones exactly as NiTriShape (a clone shares the data) and is drawn
// like any triangle shape, under a screen-space camera. Main thread only.
#include "engine/core/geometry/NiTriShape.h"

class NiScreenElementsData;

class NiScreenElements : public NiTriShape
{
    NI_DECLARE_TYPE_RECORD(NiScreenElements, NiTriShape)

public:
    // A triangle shape holding the data (one reference taken).
    explicit NiScreenElements(NiScreenElementsData* pkData);
    // Releases the data and finishes the geometry part.
    ~NiScreenElements() override;

    static NiObject* CreateObject();

    // A new screen-elements object sharing the data, with the triangle-shape members copied.
    NiObject* NewCopy(NiCloningContext& kContext) override;
    // The triangle-shape lines and the "NiScreenElements" header.
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // No data (the loader's form).
    NiScreenElements();
};
