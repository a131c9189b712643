/*
 * Judges one scene object per call of a quadtree search and switches off selective update for
 * cells beyond the active square. The return value steers the search: stop, go on, or skip the
 * subtree. Height plays no part.
 */
#include "client/world/map/FarCellVisitor.h"

#include "client/world/map/FarCellSet.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstring>

int32_t FarCellVisitor::Visit(NiAVObject* pkObject, void* pvContext)
{
    FarCellSet* pkSet = static_cast<FarCellSet*>(pvContext);
    if (pkObject == nullptr || pkSet == nullptr)
        return kStop;
    const char* pcName = pkObject->GetName();
    // Only nodes are cells; the search is run for nodes, so anything else is merely passed over.
    if (pcName == nullptr || std::strcmp(pcName, ">") != 0 || !IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return kContinue;

    const NiSphereBound& kBound = pkObject->GetWorldBound();
    // With the set at x 0 and radius 2000, a cell centred at 2600 with radius 500 starts at 2100
    // and is far; with radius 600 it touches at 2000 and is not.
    const float fCellLowX = kBound.m_kCenter.x - kBound.m_fRadius;
    const float fCellHighX = kBound.m_kCenter.x + kBound.m_fRadius;
    const float fCellLowY = kBound.m_kCenter.y - kBound.m_fRadius;
    const float fCellHighY = kBound.m_kCenter.y + kBound.m_fRadius;
    const float fSetLowX = pkSet->m_kCentre.x - pkSet->m_fRadius;
    const float fSetHighX = pkSet->m_kCentre.x + pkSet->m_fRadius;
    const float fSetLowY = pkSet->m_kCentre.y - pkSet->m_fRadius;
    const float fSetHighY = pkSet->m_kCentre.y + pkSet->m_fRadius;

    // Touching squares are not far.
    const bool bFar = fSetLowX > fCellHighX || fSetHighX < fCellLowX || fSetLowY > fCellHighY ||
                      fSetHighY < fCellLowY;
    if (!bFar)
        return kContinue;

    // A cell whose bit was already off is not listed, so restoring the listed cells cannot switch
    // it on.
    if (pkObject->GetSelectiveUpdate())
    {
        pkObject->SetSelectiveUpdate(false);
        pkSet->m_kCells.Add(static_cast<NiNode*>(pkObject));
    }
    return kSkip;
}
