#pragma once
// WorldQuadtree: sorts the world map's scene objects into a quadtree made of ordinary scene
// nodes, so that culling rejects whole regions at once.
//
// Each cell is an NiNode named ">" with the selective-update bits "SelUpdate" and
// "SelUpdateRigid" set and "SelUpdateTransforms" and "SelUpdatePropControllers" clear. A cell's
// first four child slots hold its quadrants in the order (x low, y low), (x high, y low),
// (x low, y high), (x high, y high); objects placed at the cell's level follow them. An object
// hangs in the deepest cell (at most the maximum depth down) whose grid square holds its whole
// bounding circle. The root node is the world map's; the tree keeps a counted reference to it
// until Init is called again. Main thread only.
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>

class NiAVObject;
class NiNode;

class WorldQuadtree
{
public:
    // Bits of a cell's flag word.
    static constexpr uint16_t kCellFlagsSet = 0x0002 | 0x0010;   // SelUpdate, SelUpdateRigid
    static constexpr uint16_t kCellFlagsClear = 0x0004 | 0x0008; // SelUpdateTransforms, SelUpdatePropControllers

    WorldQuadtree() = default;

    // Sets the deepest level, the cells per side at the deepest level, the world units per grid
    // cell and the root cell (null allowed: the tree then answers null everywhere). The level
    // count becomes 1 plus the number of halvings from the grid size down to 1.
    void Init(int32_t iMaxDepth, int32_t iGridSize, float fCellSize, NiNode* pkRoot);

    // The deepest level at which both ends of the box (grid units) fall into one cell, capped at
    // the maximum depth. Coordinates below 0 are taken as 0 and above the grid size as the grid
    // size; with bRefuseOutside set such a box gives -1 instead.
    int32_t LevelFor(int32_t iX0, int32_t iX1, int32_t iY0, int32_t iY1, bool bRefuseOutside) const;

    // The cell of the level (depth level - 1 below the root; level 0 is the root itself) on the
    // descent towards the grid coordinate, taken modulo each level's span. Creates the quadrants
    // of every cell it passes through and of the cell it answers. The descent ends early where a
    // quadrant index is negative. Null for a negative level or without a root.
    NiNode* GetCell(int32_t iLevel, int32_t iX, int32_t iY);

    // Attaches the object (its current world bound decides where) to its cell, into the first
    // empty slot, detaching it from its previous parent; answers the cell. Null for a null
    // object, without a root or a usable grid, and for an object that cannot go below the cell
    // (the root itself or one of its ancestors).
    NiNode* Insert(NiAVObject* pkObject);

    // One depth-first pass that detaches every cell with no children (a cell that only held empty
    // cells loses them and stays, now empty). The root itself is never detached.
    void PruneEmptyCells();

    int32_t GetMaxDepth() const { return m_iMaxDepth; }
    int32_t GetLevelCount() const { return m_iLevelCount; }
    int32_t GetGridSize() const { return m_iGridSize; }
    float GetCellSize() const { return m_fCellSize; }
    NiNode* GetRoot() const { return m_spRoot.get(); }

    // A new, empty cell node: the name ">" and the cell flags.
    static NiRefPtr<NiNode> CreateCell();
    // Whether the object is a cell for the descent: a node whose name begins with ">".
    static bool IsCell(const NiAVObject* pkObject);

private:
    // Puts cells into those of the node's first four slots that hold none, moving anything else
    // found there to the node's first empty slot beyond them.
    static void EnsureQuadrants(NiNode* pkCell);

    int32_t m_iMaxDepth = 0;
    int32_t m_iLevelCount = 0;
    int32_t m_iGridSize = 0;
    int32_t m_iGridSizeCopy = 0; // kept as the original layout has it; not read
    float m_fCellSize = 0.0f;
    float m_fCellSizeCopy = 0.0f; // likewise
    NiRefPtr<NiNode> m_spRoot;
};
