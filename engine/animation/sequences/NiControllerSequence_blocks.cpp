// NiControllerSequence: blocks and ID tags, binding to a model, cloning, creation from streams
// and files.
#include "engine/animation/sequences/NiControllerSequence.h"

#include "engine/animation/interpolators/NiBlendInterpolator.h"
#include "engine/animation/sequences/NiControllerManager.h"
#include "engine/animation/controllers/NiInterpController.h"
#include "engine/animation/interpolators/NiInterpolator.h"
#include "engine/animation/controllers/NiMultiTargetTransformController.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/stream/NiObjectStream.h"

#include <cstring>

namespace
{
const char kTransformControllerName[] = "NiTransformController";

// Null equals nothing, not even another null. A caller that wants two missing texts to match has
// to test for that itself, as StoreTargets does with controller IDs.
bool TextsEqual(const char* pcA, const char* pcB)
{
    return pcA != nullptr && pcB != nullptr && std::strcmp(pcA, pcB) == 0;
}

bool TextsEqualIgnoringCase(const char* pcA, const char* pcB)
{
    // Only the letters A to Z are folded; other bytes have to match exactly.
    if (pcA == nullptr || pcB == nullptr)
        return false;
    for (; *pcA != '\0' && *pcB != '\0'; ++pcA, ++pcB)
    {
        char a = *pcA;
        char b = *pcB;
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    // The loop stops at the shorter text, so this is true only when both have ended: "abc" and
    // "abcd" differ here.
    return *pcA == *pcB;
}

// Moves a controller of the root's chain to the place right after the manager, so that the
// manager's sequences have set the blend values before the controller reads them.
void MoveAfterManager(NiAVObject* pkRoot, NiTimeController* pkController, NiControllerManager* pkManager)
{
    // Without the manager in this chain there is no place to move to, and the chain is left as it
    // is.
    if (pkManager == nullptr || pkManager == pkController || !pkRoot->HasController(pkManager))
        return;
    // Keeps the controller alive while it is out of the chain, whose reference may be the last
    // one.
    NiRefPtr<NiTimeController> spKeep(pkController);
    pkRoot->RemoveController(pkController);
    // The manager's next link is read after the removal, because the controller may already have
    // stood right behind it; reading earlier would link it to itself.
    pkController->SetNext(pkManager->GetNext());
    pkManager->SetNext(pkController);
}

// The context's copy of an object, or null when it was not copied.
template <class T>
T* ClonedOf(T* pkObject, NiCloningContext& kContext)
{
    // The cast relies on a copy having the same type as its original. Callers choose their own
    // fallback for null, in FixupClone often the original object.
    NiObject* pkCopy = nullptr;
    if (pkObject == nullptr || !kContext.m_kCloneMap.GetAt(pkObject, pkCopy))
        return nullptr;
    return static_cast<T*>(pkCopy);
}

// One reader serves all sequences. While it is null, CreateFromStream gives null for files before
// 5.0.0.0.
NiControllerSequence::OldFormReader g_pfnOldFormReader = nullptr;
} // namespace

// ---- Blocks -------------------------------------------------------------------------------------------

const NiControllerSequence::ControlledBlock* NiControllerSequence::GetBlock(uint32_t uiIndex) const
{
    // The pointer goes stale when GrowArrays replaces the array, and SortBlocks may put a
    // different block at the same index.
    return uiIndex < m_uiCapacity ? &m_pkBlocks[uiIndex] : nullptr;
}

const NiControllerSequence::IDTag* NiControllerSequence::GetIDTag(uint32_t uiIndex) const
{
    return uiIndex < m_uiCapacity ? &m_pkIDTags[uiIndex] : nullptr;
}

void NiControllerSequence::SetBlockController(uint32_t uiIndex, NiInterpController* pkController)
{
    if (uiIndex < m_uiCapacity)
        m_pkBlocks[uiIndex].m_spController = pkController;
}

bool NiControllerSequence::GrowArrays()
{
    if (m_uiGrowBy == 0)
        return false;
    const uint32_t uiNewCapacity = m_uiCapacity + m_uiGrowBy;
    std::unique_ptr<ControlledBlock[]> pkBlocks = std::make_unique<ControlledBlock[]>(uiNewCapacity);
    std::unique_ptr<IDTag[]> pkTags = std::make_unique<IDTag[]>(uiNewCapacity);
    // Moving passes the references on without releasing them. Capacity 10 with grow-by 4 moves
    // entries 0 to 9 and leaves 10 to 13 empty, with the palette set on their tags.
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        pkBlocks[i] = std::move(m_pkBlocks[i]);
        pkTags[i] = std::move(m_pkIDTags[i]);
    }
    for (uint32_t i = m_uiCapacity; i < uiNewCapacity; ++i)
        pkTags[i].m_spPalette = m_spPalette;
    m_pkBlocks = std::move(pkBlocks);
    m_pkIDTags = std::move(pkTags);
    // Raised only after both arrays are in place, because the loops above still need the old
    // count.
    m_uiCapacity = uiNewCapacity;
    return true;
}

int32_t NiControllerSequence::AddInterpolator(NiInterpolator* pkInterpolator, const IDTag& kTag)
{
    if (pkInterpolator == nullptr)
        return -1;
    uint32_t uiIndex = 0;
    // A block without an interpolator counts as free, so a gap in the middle is filled before the
    // end. After growing, uiIndex is the old capacity and thus the first new entry.
    while (uiIndex < m_uiCapacity && m_pkBlocks[uiIndex].m_spInterpolator)
        ++uiIndex;
    if (uiIndex == m_uiCapacity && !GrowArrays())
        return -1;
    m_pkBlocks[uiIndex].m_spInterpolator = pkInterpolator;
    // The tag's palette comes along with its offsets, which have meaning only in that palette.
    m_pkIDTags[uiIndex] = kTag;
    return int32_t(uiIndex);
}

void NiControllerSequence::ReleaseTargets()
{
    // Interpolators and tags stay, so StoreTargets can bind the sequence again; it skips blocks
    // that still have a blend interpolator, so that pointer must be cleared. Deactivate first:
    // once the pointers are gone, DetachInterpolators can no longer remove the blend entries.
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        m_pkBlocks[i].m_spController = nullptr;
        m_pkBlocks[i].m_pkBlendInterp = nullptr;
    }
    m_pkAccumRoot = nullptr;
}

bool NiControllerSequence::GetOwnerCumulative() const
{
    return m_pkOwner != nullptr && m_pkOwner->GetCumulative();
}

// ---- Binding --------------------------------------------------------------------------------------------

bool NiControllerSequence::StoreTargets(NiAVObject* pkRoot)
{
    // Binds in two passes: transform blocks go to a shared multi-target controller first, and the
    // loop below gives the rest a controller on their own target object or property. Blocks that
    // find no target stay unbound without an error.
    if (pkRoot == nullptr)
        return true;
    NiRefPtr<NiAVObjectPalette> spPalette(m_pkOwner != nullptr ? m_pkOwner->GetObjectPalette() : nullptr);
    // Without an owner palette, a temporary one over this model does the name lookups; the counted
    // reference keeps it for the length of the call.
    if (!spPalette)
        spPalette = new NiDefaultAVObjectPalette(pkRoot);
    NiAVObjectPalette* pkPalette = spPalette.get();

    // Must come before the binding, since both passes compare their targets with the accumulation
    // root.
    if (m_spAccumRootName)
        m_pkAccumRoot = pkPalette->GetAVObject(m_spAccumRootName.get());

    NiMultiTargetTransformController* pkMulti = nullptr;
    bool bChanged = BindMultiTargetController(pkRoot, pkPalette, pkMulti);
    const bool bCumulative = GetOwnerCumulative();

    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        const IDTag& kTag = m_pkIDTags[i];
        // Skips blocks that are already bound, whether by the multi-target pass or by an earlier
        // call, so calling again fills in only what is missing.
        if (!kBlock.m_spInterpolator || kBlock.m_pkBlendInterp != nullptr ||
            !kBlock.m_spInterpolator->BindTargets(pkPalette))
            continue;

        NiAVObject* pkObject = pkPalette->GetAVObject(kTag.GetText(IDTag::OBJECT_NAME));
        if (pkObject == nullptr)
            continue;
        // The object itself is the target unless the tag names a property type and the object has
        // a property of exactly that type; if none matches, the object remains the target.
        NiObjectNET* pkTarget = pkObject;
        if (const char* pcPropertyType = kTag.GetText(IDTag::PROPERTY_TYPE))
        {
            const NiRefPtrList<NiProperty>& kProperties = pkObject->GetPropertyList();
            NiPosition kPos = kProperties.GetHeadPos();
            while (kPos != nullptr)
            {
                NiProperty* pkProperty = kProperties.GetNext(kPos);
                if (pkProperty != nullptr && TextsEqual(pkProperty->GetTypeRecord()->GetName(), pcPropertyType))
                {
                    pkTarget = pkProperty;
                    break;
                }
            }
        }

        const char* pcControllerType = kTag.GetText(IDTag::CONTROLLER_TYPE);
        const char* pcControllerId = kTag.GetText(IDTag::CONTROLLER_ID);
        NiInterpController* pkController = nullptr;
        for (NiTimeController* pkWalk = pkTarget->GetControllerHead(); pkWalk != nullptr && pkController == nullptr;
             pkWalk = pkWalk->GetNext())
        {
            // The type name has to match exactly, and the kind check makes the cast below valid.
            if (!TextsEqual(pkWalk->GetTypeRecord()->GetName(), pcControllerType) ||
                !IsKindOf(&NiInterpController::ms_kTypeRecord, pkWalk))
                continue;
            NiInterpController* pkCandidate = static_cast<NiInterpController*>(pkWalk);
            const char* pcId = pkCandidate->GetControllerId();
            // Two controllers of one type on the same target are told apart by their ID. A
            // controller without an ID matches only a tag without one.
            if (pcId == nullptr ? pcControllerId == nullptr : TextsEqual(pcId, pcControllerId))
                pkController = pkCandidate;
        }
        // The model has no matching controller, so the one held by the block is attached to the
        // target instead. A block without one stays unbound.
        if (pkController == nullptr)
        {
            pkController = kBlock.m_spController.get();
            if (pkController == nullptr)
                continue;
            pkController->SetTarget(pkTarget);
            // Only the root's own chain can contain the manager at the position that matters here,
            // so controllers on other objects are not moved.
            if (pkTarget == pkRoot)
                MoveAfterManager(pkRoot, pkController, m_pkOwner);
            bChanged = true;
        }

        const uint16_t usIndex = pkController->FindInterpolatorIndex(kTag.GetText(IDTag::INTERPOLATOR_ID));
        if (usIndex == NiInterpController::kInvalidIndex)
            continue;
        NiInterpolator* pkCurrent = pkController->GetInterpolator(usIndex);
        NiBlendInterpolator* pkBlend = IsKindOf(&NiBlendInterpolator::ms_kTypeRecord, pkCurrent)
                                           ? static_cast<NiBlendInterpolator*>(pkCurrent)
                                           : nullptr;
        // The slot still holds an ordinary interpolator and gets a blend in its place, so that
        // several sequences can write to it. A later sequence finds this blend and shares it.
        if (pkBlend == nullptr)
        {
            // Accumulation applies only to the accumulation root, and only under a cumulative
            // manager.
            const bool bAccumulate = pkTarget == m_pkAccumRoot && bCumulative;
            NiRefPtr<NiBlendInterpolator> spBlend =
                pkController->MakeBlendInterpolator(usIndex, true, bAccumulate, 0.0f, 2);
            if (!spBlend)
                continue;
            pkController->SetInterpolator(spBlend.get(), usIndex);
            // The block keeps a plain pointer: only a blend the controller holds may be kept.
            if (pkController->GetInterpolator(usIndex) != spBlend.get())
                continue;
            pkBlend = spBlend.get();
        }
        pkController->SetManagerControlled(true);
        // The counted reference to the controller is what keeps the plain blend pointer below
        // valid.
        kBlock.m_spController = pkController;
        kBlock.m_pkBlendInterp = pkBlend;
    }

    // Attaching a controller can change which parts of the model need updating, so the flags are
    // worked out again from the root.
    if (bChanged)
    {
        bool bSelective = false;
        bool bRigid = false;
        pkRoot->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    }
    SortBlocks();
    return true;
}

bool NiControllerSequence::BindMultiTargetController(NiAVObject* pkRoot, NiAVObjectPalette* pkPalette,
                                                     NiMultiTargetTransformController*& rpkMulti)
{
    bool bCreated = false;
    // A controller already on the root is reused, so sequences bound to one model share it. The
    // result is true only when a new one was made, which tells StoreTargets to recompute the
    // update flags.
    rpkMulti = static_cast<NiMultiTargetTransformController*>(
        pkRoot->GetControllerOfType(&NiMultiTargetTransformController::ms_kTypeRecord));
    if (rpkMulti == nullptr)
    {
        uint32_t uiCount = 0;
        for (uint32_t i = 0; i < m_uiCapacity; ++i)
        {
            if (TextsEqualIgnoringCase(m_pkIDTags[i].GetText(IDTag::CONTROLLER_TYPE), kTransformControllerName))
                ++uiCount;
        }
        if (uiCount == 0)
            return false;
        // The slot count is 16 bits wide; further targets find no slot and stay unbound.
        NiRefPtr<NiMultiTargetTransformController> spMulti(new NiMultiTargetTransformController);
        // 20 transform blocks ask for 20 slots, while 70000 are cut to 0xFFFE = 65534.
        spMulti->SetSlotCount(uint16_t(uiCount > 0xFFFEu ? 0xFFFEu : uiCount));
        // The qualified name runs the base class version, whatever the multi-target class does in
        // its own.
        spMulti->NiTimeController::SetTarget(pkRoot);
        spMulti->SetManagerControlled(true);
        // The manager is in this root's chain only when it targets the root; otherwise there is
        // nothing to move behind.
        if (m_pkOwner != nullptr && m_pkOwner->GetTarget() == pkRoot)
            MoveAfterManager(pkRoot, spMulti.get(), m_pkOwner);
        rpkMulti = spMulti.get();
        bCreated = true;
    }

    const bool bCumulative = GetOwnerCumulative();
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        if (!TextsEqual(m_pkIDTags[i].GetText(IDTag::CONTROLLER_TYPE), kTransformControllerName))
            continue;
        NiAVObject* pkTarget = pkPalette->GetAVObject(m_pkIDTags[i].GetText(IDTag::OBJECT_NAME));
        // A cumulative accumulation root is left to the second pass in StoreTargets, which asks
        // for an accumulating blend for it.
        if (pkTarget == nullptr || (pkTarget == m_pkAccumRoot && bCumulative))
            continue;
        uint16_t usSlot = NiInterpController::kInvalidIndex;
        // Looks for a slot that already has this target, so that blocks and sequences driving the
        // same object meet in one blend interpolator. Only an unknown target takes a new slot.
        for (uint16_t s = 0; s < rpkMulti->GetInterpolatorCount() && usSlot == NiInterpController::kInvalidIndex; ++s)
        {
            if (rpkMulti->GetSlotTarget(s) == pkTarget)
                usSlot = s;
        }
        if (usSlot == NiInterpController::kInvalidIndex)
            usSlot = rpkMulti->AddNewTarget(pkTarget);
        if (usSlot == NiInterpController::kInvalidIndex)
            continue;
        // The object's own transform controller would go on driving the same transform beside the
        // shared one.
        if (NiTimeController* pkOwn = pkTarget->GetControllerOfType(&NiTransformController::ms_kTypeRecord))
            pkTarget->RemoveController(pkOwn);
        // The cast relies on the slots of the multi-target controller holding blend interpolators.
        NiBlendInterpolator* pkBlend = static_cast<NiBlendInterpolator*>(rpkMulti->GetInterpolator(usSlot));
        pkBlend->SetManagerControlled(true);
        kBlock.m_spController = rpkMulti;
        kBlock.m_pkBlendInterp = pkBlend;
    }
    return bCreated;
}

// Insertion sort by the address of the blend interpolator, so blocks that share one end up side by
// side and unbound blocks come first. Equal addresses keep their order. Block and tag move
// together, because index i has to name the same entry in both arrays; indices obtained earlier
// from AddInterpolator may no longer fit.
void NiControllerSequence::SortBlocks()
{
    for (uint32_t i = 1; i < m_uiCapacity; ++i)
    {
        // Comparing as integers gives a total order, which the language does not promise for < on
        // unrelated pointers.
        const uintptr_t uiKey = reinterpret_cast<uintptr_t>(m_pkBlocks[i].m_pkBlendInterp);
        uint32_t j = i;
        // Entries before i are already sorted, so the walk back stops at the first address that is
        // not greater. Addresses 10, 30, 20 with i = 2 give j = 1, and 30 shifts up by one.
        while (j > 0 && reinterpret_cast<uintptr_t>(m_pkBlocks[j - 1].m_pkBlendInterp) > uiKey)
            --j;
        if (j == i)
            continue;
        ControlledBlock kBlock = std::move(m_pkBlocks[i]);
        IDTag kTag = std::move(m_pkIDTags[i]);
        for (uint32_t k = i; k > j; --k)
        {
            m_pkBlocks[k] = std::move(m_pkBlocks[k - 1]);
            m_pkIDTags[k] = std::move(m_pkIDTags[k - 1]);
        }
        m_pkBlocks[j] = std::move(kBlock);
        m_pkIDTags[j] = std::move(kTag);
    }
}

// ---- Cloning ---------------------------------------------------------------------------------------------

NiObject* NiControllerSequence::NewCopy(NiCloningContext& kContext)
{
    NiControllerSequence* pkCopy = new NiControllerSequence;
    CopyMembers(pkCopy, kContext);
    return pkCopy;
}

// Copies the settings and blocks but not the running state: the copy starts INACTIVE, with offset,
// last time and ease times unset. Palette and text keys are shared with the original, not
// duplicated.
void NiControllerSequence::CopyMembers(NiControllerSequence* pkCopy, NiCloningContext& kContext)
{
    // FixupClone finds the copy again through the context's clone map.
    RecordClone(pkCopy, kContext);
    pkCopy->SetName(m_spName.get());
    pkCopy->m_uiGrowBy = m_uiGrowBy;
    // Set before AllocateArrays, which passes it to the new tags.
    pkCopy->m_spPalette = m_spPalette;
    pkCopy->AllocateArrays(m_uiCapacity);
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        const ControlledBlock& kBlock = m_pkBlocks[i];
        ControlledBlock& kCopy = pkCopy->m_pkBlocks[i];
        if (kBlock.m_spInterpolator)
            kCopy.m_spInterpolator = static_cast<NiInterpolator*>(kBlock.m_spInterpolator->CloneOnce(kContext));
        // With an owner, the controllers belong to the model being cloned, so FixupClone looks up
        // their copies later. Without an owner, nobody else would clone them, so it is done here.
        if (m_pkOwner != nullptr)
            kCopy.m_ucBlendIdx = kBlock.m_ucBlendIdx;
        else if (kBlock.m_spController)
            kCopy.m_spController = static_cast<NiInterpController*>(kBlock.m_spController->NewCopy(kContext));
        pkCopy->m_pkIDTags[i] = m_pkIDTags[i];
    }
    pkCopy->m_fWeight = m_fWeight;
    pkCopy->m_spTextKeys = m_spTextKeys;
    pkCopy->m_eCycleType = m_eCycleType;
    pkCopy->m_fFrequency = m_fFrequency;
    pkCopy->m_fBeginKeyTime = m_fBeginKeyTime;
    pkCopy->m_fEndKeyTime = m_fEndKeyTime;
    pkCopy->SetAccumRootName(m_spAccumRootName.get());
}

void NiControllerSequence::FixupClone(NiCloningContext& kContext)
{
    NiObject::FixupClone(kContext);
    // Runs on the original and writes into the copy. By now the other objects have been cloned, so
    // links can be turned from the original to its copy through the clone map.
    NiControllerSequence* pkCopy = ClonedOf(this, kContext);
    for (uint32_t i = 0; i < m_uiCapacity; ++i)
    {
        ControlledBlock& kBlock = m_pkBlocks[i];
        ControlledBlock* pkCopyBlock = pkCopy != nullptr && i < pkCopy->m_uiCapacity ? &pkCopy->m_pkBlocks[i] : nullptr;
        if (m_pkOwner != nullptr)
        {
            // An inactive sequence passes the fixup on to its interpolators. An active one takes
            // whatever copy the map holds, or shares the original interpolator when there is none.
            if (m_eState == INACTIVE)
            {
                if (kBlock.m_spInterpolator)
                    kBlock.m_spInterpolator->FixupClone(kContext);
            }
            else if (pkCopyBlock != nullptr)
            {
                NiInterpolator* pkCloned = ClonedOf(kBlock.m_spInterpolator.get(), kContext);
                pkCopyBlock->m_spInterpolator = pkCloned != nullptr ? pkCloned : kBlock.m_spInterpolator.get();
            }
            if (pkCopyBlock != nullptr)
            {
                // Objects outside the cloned part have no copy, so controller and blend fall back
                // to the originals for now. The bindings are dropped again below if no manager
                // holds the copy.
                NiInterpController* pkController = ClonedOf(kBlock.m_spController.get(), kContext);
                pkCopyBlock->m_spController = pkController != nullptr ? pkController : kBlock.m_spController.get();
                NiBlendInterpolator* pkBlend = ClonedOf(kBlock.m_pkBlendInterp, kContext);
                pkCopyBlock->m_pkBlendInterp = pkBlend != nullptr ? pkBlend : kBlock.m_pkBlendInterp;
            }
        }
        else
        {
            if (kBlock.m_spInterpolator)
                kBlock.m_spInterpolator->FixupClone(kContext);
            if (kBlock.m_spController)
                kBlock.m_spController->FixupClone(kContext);
        }
    }
    if (pkCopy == nullptr)
        return;
    // The owner must hold the copy: a manager that does not would never clear the back link.
    NiControllerManager* pkOwner = ClonedOf(m_pkOwner, kContext);
    // The manager itself may not have been cloned; the original one is then the candidate.
    if (pkOwner == nullptr)
        pkOwner = m_pkOwner;
    bool bHeld = false;
    for (uint32_t i = 0; pkOwner != nullptr && i < pkOwner->GetSequenceSlotCount() && !bHeld; ++i)
        bHeld = pkOwner->GetSequenceAt(i) == pkCopy;
    pkCopy->m_pkOwner = bHeld ? pkOwner : nullptr;
    if (!bHeld)
    {
        // Without an owner the copy holds no bindings into another model.
        for (uint32_t i = 0; i < pkCopy->m_uiCapacity && m_pkOwner != nullptr; ++i)
        {
            pkCopy->m_pkBlocks[i].m_pkBlendInterp = nullptr;
            pkCopy->m_pkBlocks[i].m_spController = nullptr;
            pkCopy->m_pkBlocks[i].m_ucBlendIdx = kInvalidBlendIndex;
        }
    }
    NiControllerSequence* pkPartner = ClonedOf(m_pkPartner, kContext);
    // A partner that was not cloned is still followed by the copy.
    pkCopy->m_pkPartner = pkPartner != nullptr ? pkPartner : m_pkPartner;
    NiAVObject* pkAccumRoot = ClonedOf(m_pkAccumRoot, kContext);
    // The original accumulation root is kept only along with an owner, because the manager is the
    // one that clears this plain link later.
    pkCopy->m_pkAccumRoot = pkAccumRoot != nullptr ? pkAccumRoot : (bHeld ? m_pkAccumRoot : nullptr);
}

// ---- Creation from streams and files ----------------------------------------------------------------------

void NiControllerSequence::SetOldFormReader(OldFormReader pfnReader)
{
    g_pfnOldFormReader = pfnReader;
}

NiControllerSequence::OldFormReader NiControllerSequence::GetOldFormReader()
{
    return g_pfnOldFormReader;
}

NiRefPtr<NiControllerSequence> NiControllerSequence::CreateFromStream(NiObjectStream& kStream, uint32_t uiIndex)
{
    if (uiIndex >= kStream.GetObjectCount())
        return nullptr;
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(5, 0, 0, 0))
    {
        NiObject* pkObject = kStream.GetObjectAt(uiIndex);
        if (!IsKindOf(&NiControllerSequence::ms_kTypeRecord, pkObject))
            return nullptr;
        // The counted reference keeps the sequence alive after the stream is gone, which
        // LoadFromFile depends on.
        return NiRefPtr<NiControllerSequence>(static_cast<NiControllerSequence*>(pkObject));
    }
    OldSequenceForm kForm;
    if (g_pfnOldFormReader == nullptr || !g_pfnOldFormReader(kStream, uiIndex, kForm))
        return nullptr;
    return CreateFromOldForm(kForm);
}

NiRefPtr<NiControllerSequence> NiControllerSequence::LoadFromFile(const char* pcPath, uint32_t uiIndex)
{
    std::unique_ptr<NiObjectStream> spStream = std::make_unique<NiObjectStream>();
    // A null path is caught before the load is tried.
    if (pcPath == nullptr || !spStream->LoadFile(pcPath))
        return nullptr;
    return CreateFromStream(*spStream, uiIndex);
}

NiRefPtr<NiControllerSequence> NiControllerSequence::CreateFromOldForm(const OldSequenceForm& kForm)
{
    const uint32_t uiCount = uint32_t(kForm.m_kControllers.size());
    // One block per controller to begin with, and the same number again as grow-by in case a
    // controller brings more than one interpolator: 12 controllers start with 12 blocks and grow
    // to 24.
    NiRefPtr<NiControllerSequence> spSequence(
        new NiControllerSequence(kForm.m_bHasName ? kForm.m_kName.c_str() : nullptr, uiCount, uiCount));
    bool bFirst = true;
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        NiTimeController* pkController = kForm.m_kControllers[i].get();
        // The name lists may be shorter than the controller list; an entry without a usable name
        // or controller is skipped and leaves no block behind.
        const bool bHasName = i < kForm.m_kHasTargetName.size() && kForm.m_kHasTargetName[i] &&
                              i < kForm.m_kTargetNames.size();
        if (!bHasName || pkController == nullptr)
            continue;
        // The old form has no timing of its own, so the first usable controller supplies cycle
        // type, frequency and key range for the whole sequence. Later controllers do not change
        // them, even if theirs differ. With no usable controller the defaults remain, including an
        // unset range.
        if (bFirst)
        {
            bFirst = false;
            // Any cycle type other than CLAMP becomes LOOP, as the sequence knows just these two.
            spSequence->m_eCycleType = pkController->GetCycleType() == NiTimeController::CLAMP ? CLAMP : LOOP;
            spSequence->m_fFrequency = pkController->GetFrequency();
            spSequence->m_fBeginKeyTime = pkController->GetBeginKeyTime();
            spSequence->m_fEndKeyTime = pkController->GetEndKeyTime();
        }
        spSequence->AddController(kForm.m_kTargetNames[i].c_str(), pkController);
    }
    spSequence->m_spTextKeys = kForm.m_spTextKeys;
    spSequence->SetAccumRootName(nullptr);
    return spSequence;
}
