#pragma once
// The cull-and-draw step: one culling pass of a scene for a camera, then the visible geometry
// handed to the current renderer (through its sorter when it has one). Rendering thread only.
#include <cstdint>

class NiAVObject;
class NiCamera;
class NiSceneCuller;
class NiVisibleSet;

// Nothing (0) without a current renderer, camera or scene, or when neither the given set nor the
// culler's own target exists (the set defaults to the culler's target). Otherwise: the renderer
// takes the camera's data, the set is emptied, the culler fills it and DrawVisibleSet draws it;
// answers the number of visible geometry objects.
int CullAndDrawScene(NiCamera* pkCamera, NiAVObject* pkScene, NiSceneCuller& kCuller,
                     NiVisibleSet* pkVisibleSet = nullptr);
// Only with a current renderer and a camera: the renderer's sorter (held by a reference for the
// call) starts accumulating for the camera, RenderVisibleSet runs, and the sorter finishes (it
// draws what it collected).
void DrawVisibleSet(NiCamera* pkCamera, NiVisibleSet& kVisibleSet);
// With a sorter, the whole set goes to it at once; without one, every geometry of the set is
// drawn immediately in order. Nothing without a current renderer.
void RenderVisibleSet(NiVisibleSet& kVisibleSet);
