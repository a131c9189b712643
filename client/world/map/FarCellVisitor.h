#pragma once
// FarCellVisitor: the visitor of the far-cell pass over a world quadtree. Run with
// SceneSearch::Traverse for NiNode objects and a FarCellSet as the context, it clears the
// selective-update bit of every quadtree cell that lies wholly outside the set's square, lists
// it in the set and does not descend below it; cells within range are searched further.
// Main thread only.
#include "client/app/helpers/NodeVisitor.h"

#include <cstdint>

struct FarCellSet;

class FarCellVisitor final : public NodeVisitor
{
public:
    FarCellVisitor() = default;
    ~FarCellVisitor() = default;
    FarCellVisitor(const FarCellVisitor&) = default;
    FarCellVisitor& operator=(const FarCellVisitor&) = default;

    // The context is the FarCellSet. Null node or set: kStop. A node not named exactly ">" (not a
    // cell): kContinue. A cell whose square (world bound centre +- radius on x and y) touches or
    // overlaps the set's square (centre +- radius): kContinue. A far cell: kSkip; when its
    // "SelUpdate" bit was set, the bit is cleared and the cell is appended to the set's cells.
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override;
};
