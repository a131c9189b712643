/*
 * The common base of the sorters: it holds the camera from StartAccumulating until
 * FinishAccumulating, and its constructor gives the renderer a hook that converts an accumulator
 * pointer to its reference-counted base.
 */
#include "engine/core/scene/culling/NiAccumulator.h"

#include "engine/core/renderer/NiRenderer.h"

namespace
{
NiRefObject* AccumulatorAsRefObject(NiAccumulator* pkSorter)
{
    return pkSorter;
}
} // namespace

NiAccumulator::NiAccumulator()
{
    NiRenderer::SetSorterRefHook(&AccumulatorAsRefObject);
}

NiAccumulator::~NiAccumulator() = default;

void NiAccumulator::StartAccumulating(NiCamera* pkCamera)
{
    m_pkCamera = pkCamera;
}

void NiAccumulator::FinishAccumulating()
{
    m_pkCamera = nullptr;
}

void NiAccumulator::CopyInto(NiAccumulator* pkCopy, NiCloningContext& kContext)
{
    RecordClone(pkCopy, kContext);
    pkCopy->m_pkCamera = m_pkCamera;
}
