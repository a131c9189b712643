#pragma once
// Wire models of collision bounding volumes, for inspection: each is a node that never takes part
// in collision tests (NOTEST, PROPAGATE_NEVER) and holds one triangle shape per volume, drawn as
// wire lines in one emissive colour. Main thread only.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefPtr.h"

class NiAVObject;
class NiBoundVolume;
class NiNode;

// Walks the subtree from the object: a node whose collision record has a model volume gets the
// volume's wire model (named pcName) as a new child; with bIncludeGeometry a triangle shape whose
// record tests by its triangles or its box gets a box fitted to its vertices, hung beside it
// under its parent with its local transform (the walk does not go below such a shape). The wire
// models added are never walked into. Null does nothing.
void AttachBoundWireframes(NiAVObject* pkObject, const NiColorRGB& kColor, float fFactor, const char* pcName,
                           bool bIncludeGeometry);

// The wire model of one volume (sphere, box, capsule, union, half-space; a half-space is sized by
// the world bound of pkObject), scaled by fFactor; null for a null volume or any other kind.
NiRefPtr<NiNode> BuildBoundWireframe(const NiBoundVolume* pkVolume, const NiColorRGB& kColor, float fFactor,
                            const NiAVObject* pkObject);
