#pragma once
// Scene-graph helpers of the character model code: typed lookups by name, the first geometry of
// a subtree, and the two visitors the resource cache and the model run over loaded models
// (texture application and skin re-partitioning). Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <vector>

class NiAVObject;
class NiGeometry;
class NiNode;
class NiTexture;

// The object as a node, or null.
NiNode* AsNode(NiAVObject* pkObject);
// The object of that exact name in the subtree (the root included) when it is a node, else null.
NiNode* FindNodeByName(NiAVObject* pkRoot, const char* pcName);
// The first geometry, depth first in child order (the object itself included), or null.
NiGeometry* FirstGeometryOf(NiAVObject* pkObject);
// Every object of that name in the subtree, depth first (the root included).
void CollectObjectsByName(NiAVObject* pkRoot, const char* pcName, std::vector<NiAVObject*>& rkOut);

// TextureApplyVisitor: below the node (not the node itself), every object's texturing property
// gets the texture as its base texture (null removes it); an object named "Scene Root" is
// skipped together with its subtree. False for a null node.
bool ApplyBaseTextureBelow(NiNode* pkNode, NiTexture* pkTexture);
// The same starting at an object that may itself carry the property (the object included).
bool ApplyBaseTextureToSubtree(NiAVObject* pkObject, NiTexture* pkTexture);

// SkinPartitionVisitor: every skinned triangle geometry below the node whose skin has skin data
// gets its partitions rebuilt with at most ucBonesPerPartition bones per partition and 4 per
// vertex. Answers the number of geometries re-partitioned.
uint32_t RebuildSkinPartitions(NiNode* pkNode, uint8_t ucBonesPerPartition = 4);
