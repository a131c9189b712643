/*
 * Keeps a set of render states in two doubly linked lists, one for states that are simply set and
 * one for states whose old value is to be put back. SetRenderState keeps each state in at most one
 * list, moving its entry when the save mark changes. Apply sends both lists to the render-state
 * object, and Restore later walks the saved list alone. Groups and entries come from process-wide
 * pools, and Release returns them there.
 */
#include "engine/render/shaders/NiD3DRenderStateGroup.h"

#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/shaders/NiD3DObjectPool.h"

using namespace d3d9;

namespace
{
NiD3DObjectPool<NiD3DRenderStateGroup>& GroupPool()
{
    // Lives for the whole process: pooled items of one kind hold items of another.
    static auto* s_pkPool = new NiD3DObjectPool<NiD3DRenderStateGroup>(8);
    return *s_pkPool;
}
NiD3DObjectPool<NiD3DRenderStateGroup::Entry>& EntryPool()
{
    // Lives for the whole process: pooled items of one kind hold items of another.
    static auto* s_pkPool = new NiD3DObjectPool<NiD3DRenderStateGroup::Entry>(16);
    return *s_pkPool;
}

// The caller must pass the head of the list that really holds the entry and lower that list's
// count itself.
void Unlink(NiD3DRenderStateGroup::Entry*& rpkHead, NiD3DRenderStateGroup::Entry* pkEntry)
{
    if (pkEntry->pkPrevious)
        pkEntry->pkPrevious->pkNext = pkEntry->pkNext;
    else
        rpkHead = pkEntry->pkNext;
    if (pkEntry->pkNext)
        pkEntry->pkNext->pkPrevious = pkEntry->pkPrevious;
    pkEntry->pkNext = pkEntry->pkPrevious = nullptr;
}

// Both links are overwritten, so the entry must not be in a list at this point; whatever links a
// pooled entry carries do not matter.
void PushHead(NiD3DRenderStateGroup::Entry*& rpkHead, NiD3DRenderStateGroup::Entry* pkEntry)
{
    pkEntry->pkPrevious = nullptr;
    pkEntry->pkNext = rpkHead;
    if (rpkHead)
        rpkHead->pkPrevious = pkEntry;
    rpkHead = pkEntry;
}
} // namespace

NiD3DRenderStateGroup* NiD3DRenderStateGroup::Create()
{
    NiD3DRenderStateGroup* pkGroup = GroupPool().Take();
    pkGroup->m_bPooled = true;
    return pkGroup;
}

void NiD3DRenderStateGroup::Release(NiD3DRenderStateGroup* pkGroup)
{
    if (pkGroup == nullptr)
        return;
    // The entries go back to their own pool first, so a group waiting in the pool is empty and can
    // be handed out as it is.
    pkGroup->Clear();
    if (pkGroup->m_bPooled)
        GroupPool().Return(pkGroup);
    else
        delete pkGroup;
}

void NiD3DRenderStateGroup::Clear()
{
    for (Entry** ppkHead : {&m_pkUnsaved, &m_pkSaved})
    {
        while (Entry* pkEntry = *ppkHead)
        {
            *ppkHead = pkEntry->pkNext;
            // The head has already moved on, so the entry can be detached and returned without
            // losing the rest of the list.
            pkEntry->pkNext = pkEntry->pkPrevious = nullptr;
            EntryPool().Return(pkEntry);
        }
    }
    m_uiUnsavedCount = m_uiSavedCount = 0;
}

// The save flag is written only on a hit; on a miss it keeps the caller's value.
NiD3DRenderStateGroup::Entry* NiD3DRenderStateGroup::Find(D3DRENDERSTATETYPE eState, bool& rbSaved) const
{
    for (Entry* pkEntry = m_pkUnsaved; pkEntry; pkEntry = pkEntry->pkNext)
        if (pkEntry->eState == eState)
        {
            rbSaved = false;
            return pkEntry;
        }
    for (Entry* pkEntry = m_pkSaved; pkEntry; pkEntry = pkEntry->pkNext)
        if (pkEntry->eState == eState)
        {
            rbSaved = true;
            return pkEntry;
        }
    return nullptr;
}

// Changes an existing entry in place when the save mark is the same. Otherwise the entry moves: a
// state set to 1 with saving and then to 0 without it leaves the saved list (count 1 to 0) and
// joins the unsaved one (0 to 1), with no new entry taken.
void NiD3DRenderStateGroup::SetRenderState(D3DRENDERSTATETYPE eState, DWORD uiValue, bool bSave)
{
    bool bSaved = false;
    Entry* pkEntry = Find(eState, bSaved);
    if (pkEntry)
    {
        pkEntry->uiValue = uiValue;
        if (bSaved == bSave)
            return;
        if (bSaved)
        {
            Unlink(m_pkSaved, pkEntry);
            --m_uiSavedCount;
        }
        else
        {
            Unlink(m_pkUnsaved, pkEntry);
            --m_uiUnsavedCount;
        }
    }
    else
    {
        pkEntry = EntryPool().Take();
        pkEntry->eState = eState;
        pkEntry->uiValue = uiValue;
    }
    if (bSave)
    {
        PushHead(m_pkSaved, pkEntry);
        ++m_uiSavedCount;
    }
    else
    {
        PushHead(m_pkUnsaved, pkEntry);
        ++m_uiUnsavedCount;
    }
}

bool NiD3DRenderStateGroup::GetRenderState(D3DRENDERSTATETYPE eState, DWORD& ruiValue, bool& rbSaved) const
{
    const Entry* pkEntry = Find(eState, rbSaved);
    if (pkEntry == nullptr)
        return false;
    ruiValue = pkEntry->uiValue;
    return true;
}

// Entries go out newest first within a list, but as a state has only one entry, none overrides
// another.
void NiD3DRenderStateGroup::Apply(DX9RenderState& kRenderState) const
{
    for (const Entry* pkEntry = m_pkUnsaved; pkEntry; pkEntry = pkEntry->pkNext)
        kRenderState.SetRenderState(pkEntry->eState, pkEntry->uiValue, false);
    for (const Entry* pkEntry = m_pkSaved; pkEntry; pkEntry = pkEntry->pkNext)
        kRenderState.SetRenderState(pkEntry->eState, pkEntry->uiValue, true);
}

// Relies on the saved list being the one Apply sent: a state moved to the unsaved list in between
// would not be restored.
void NiD3DRenderStateGroup::Restore(DX9RenderState& kRenderState) const
{
    for (const Entry* pkEntry = m_pkSaved; pkEntry; pkEntry = pkEntry->pkNext)
        kRenderState.RestoreRenderState(pkEntry->eState);
}

uint32_t NiD3DRenderStateGroup::GetFreeGroupCount() { return GroupPool().GetFreeCount(); }
uint32_t NiD3DRenderStateGroup::GetFreeEntryCount() { return EntryPool().GetFreeCount(); }
uint32_t NiD3DRenderStateGroup::GetNextEntryBlockSize() { return EntryPool().GetNextBlockSize(); }
