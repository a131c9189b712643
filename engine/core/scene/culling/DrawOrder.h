#pragma once
// The order a visible set is drawn in. A software rasteriser pays for every change of the pixel
// stage's state (shader, textures, samplers): each change stores a fresh copy of that state for
// the triangles after it. Opaque geometry that tests and writes depth looks the same in any
// order, so each run of it is drawn grouped by shader and texture and, within a group, nearest
// first, which lets the depth test turn away hidden pixels before they are shaded. Everything
// else (blended, depth test or write off, a test other than less or less-equal, stencilled)
// keeps its place, and no geometry moves across it: its picture depends on what was drawn
// before it. Surfaces at exactly the same depth in one run may change which one shows.
// Main thread only.
class NiCamera;
class NiGeometry;
class NiVisibleSet;

// True when the geometry's drawn pixels do not depend on the order it is drawn in among other
// such geometry (its property state: no alpha blending, depth test and write on with a less or
// less-equal test, no stencil test).
bool IsOrderFreeGeometry(const NiGeometry& kGeometry);
// kOut receives kIn's geometry in drawing order (kOut is emptied first; it must not be kIn).
void OrderVisibleSetForDrawing(const NiVisibleSet& kIn, const NiCamera& kCamera, NiVisibleSet& kOut);
