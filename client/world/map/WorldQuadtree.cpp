#include "client/world/map/WorldQuadtree.h"

#include "client/app/helpers/NodeVisitor.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/math/NiSphereBound.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// gridSize >> shift, 0 once the shift reaches the width (where the plain shift is undefined).
int32_t QuadtreeSpanAt(int32_t iGridSize, int32_t iShift)
{
    return iShift >= 0 && iShift < 31 ? (iGridSize >> iShift) : 0;
}

// A world coordinate in grid units, cut toward zero. Bounds from outside may be huge or NaN;
// the conversion of such values is undefined, so they are held to the 32-bit range (NaN as 0).
int32_t QuadtreeGridUnits(float fValue)
{
    if (std::isnan(fValue))
        return 0;
    if (fValue <= -2147483648.0f)
        return INT32_MIN;
    if (fValue >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(fValue);
}

// The pruning pass: removes empty cells and does not descend into them.
class EmptyCellPruner final : public NodeVisitor
{
public:
    int32_t Visit(NiAVObject* pkObject, void*) override
    {
        const char* pcName = pkObject->GetName();
        if (pcName == nullptr || std::strcmp(pcName, ">") != 0)
            return kContinue;
        NiNode* pkCell = static_cast<NiNode*>(pkObject); // the search is run for nodes only
        if (pkCell->GetChildCount() != 0)
            return kContinue;
        if (NiNode* pkParent = pkCell->GetParent())
            pkParent->DetachChild(pkCell);
        return kSkip;
    }
};
}

void WorldQuadtree::Init(int32_t iMaxDepth, int32_t iGridSize, float fCellSize, NiNode* pkRoot)
{
    m_iMaxDepth = iMaxDepth;
    m_iGridSize = iGridSize;
    m_iGridSizeCopy = iGridSize;
    m_fCellSize = fCellSize;
    m_fCellSizeCopy = fCellSize;
    m_spRoot = pkRoot;

    int32_t iLevels = 1;
    for (int32_t g = iGridSize; g > 1; g >>= 1)
        ++iLevels;
    m_iLevelCount = iLevels;
}

int32_t WorldQuadtree::LevelFor(int32_t iX0, int32_t iX1, int32_t iY0, int32_t iY1, bool bRefuseOutside) const
{
    int32_t aiCoord[4] = {iX0, iX1, iY0, iY1};
    for (int32_t& riCoord : aiCoord)
    {
        if (riCoord < 0 || riCoord > m_iGridSize)
        {
            if (bRefuseOutside)
                return -1;
            riCoord = riCoord < 0 ? 0 : m_iGridSize;
        }
    }
    // Clamped values are never negative, so the shifts below end.
    uint32_t uiDx = static_cast<uint32_t>(aiCoord[0] ^ aiCoord[1]);
    uint32_t uiDy = static_cast<uint32_t>(aiCoord[2] ^ aiCoord[3]);
    int32_t iLevel = m_iLevelCount;
    while (uiDx != 0 || uiDy != 0)
    {
        uiDx >>= 1;
        uiDy >>= 1;
        --iLevel;
    }
    return iLevel < m_iMaxDepth ? iLevel : m_iMaxDepth;
}

NiRefPtr<NiNode> WorldQuadtree::CreateCell()
{
    NiRefPtr<NiNode> spCell = new NiNode();
    spCell->SetName(">");
    spCell->SetFlags(static_cast<uint16_t>((spCell->GetFlags() | kCellFlagsSet) & ~kCellFlagsClear));
    return spCell;
}

bool WorldQuadtree::IsCell(const NiAVObject* pkObject)
{
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return false;
    const char* pcName = pkObject->GetName();
    return pcName != nullptr && pcName[0] == '>';
}

void WorldQuadtree::EnsureQuadrants(NiNode* pkCell)
{
    // Quadrants stay in slots 0 to 3: a slot emptied by pruning, or taken by an object that was
    // placed here before the quadrants existed, gets a new cell, and the object moves up.
    NiRefPtr<NiAVObject> aspMoved[4];
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (IsCell(pkCell->GetAt(i)))
            continue;
        NiRefPtr<NiNode> spQuadrant = CreateCell();
        aspMoved[i] = pkCell->SetChildAt(i, spQuadrant.get());
    }
    for (NiRefPtr<NiAVObject>& rspMoved : aspMoved)
    {
        if (rspMoved)
            pkCell->AttachChild(rspMoved.get(), true);
    }
}

NiNode* WorldQuadtree::GetCell(int32_t iLevel, int32_t iX, int32_t iY)
{
    if (iLevel < 0 || !m_spRoot)
        return nullptr;
    NiNode* pkCell = m_spRoot.get();
    if (iLevel == 0)
        return pkCell;

    for (int32_t d = 0;;)
    {
        const int32_t iSpan = QuadtreeSpanAt(m_iGridSize, d);
        const int32_t iHalf = QuadtreeSpanAt(m_iGridSize, d + 1);
        // A grid too small for the level (or none) has no finer cells to go to.
        if (iSpan <= 0 || iHalf <= 0)
            return pkCell;
        iX %= iSpan;
        iY %= iSpan;
        const int32_t iIndex = iX / iHalf + 2 * (iY / iHalf);

        EnsureQuadrants(pkCell);

        ++d;
        if (d == iLevel || static_cast<uint32_t>(iIndex) >= pkCell->GetArrayCount())
            return pkCell;
        NiAVObject* pkChild = pkCell->GetAt(static_cast<uint32_t>(iIndex));
        if (!IsCell(pkChild))
            return pkCell;
        pkCell = static_cast<NiNode*>(pkChild);
    }
}

NiNode* WorldQuadtree::Insert(NiAVObject* pkObject)
{
    if (pkObject == nullptr || !m_spRoot || m_iGridSize <= 0 || !(m_fCellSize > 0.0f))
        return nullptr;

    const NiSphereBound& kBound = pkObject->GetWorldBound();
    const float fX = kBound.m_kCenter.x;
    const float fY = kBound.m_kCenter.y;
    const float fR = kBound.m_fRadius;
    const int32_t iLevel =
        LevelFor(QuadtreeGridUnits((fX - fR) / m_fCellSize), QuadtreeGridUnits((fX + fR) / m_fCellSize),
                 QuadtreeGridUnits((fY - fR) / m_fCellSize), QuadtreeGridUnits((fY + fR) / m_fCellSize), false);
    NiNode* pkCell = GetCell(iLevel, QuadtreeGridUnits(fX / m_fCellSize), QuadtreeGridUnits(fY / m_fCellSize));
    if (pkCell == nullptr)
        return nullptr;

    pkCell->AttachChild(pkObject, true);
    // The node refuses an object that would sit below itself.
    return pkObject->GetParent() == pkCell ? pkCell : nullptr;
}

void WorldQuadtree::PruneEmptyCells()
{
    if (!m_spRoot)
        return;
    EmptyCellPruner kPruner;
    kPruner.Traverse(m_spRoot.get(), &NiNode::ms_kTypeRecord, nullptr);
}
