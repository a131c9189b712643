/*
 * Loads furniture models from disk, copies them for placing and steps their animations. A model
 * lives behind one of two pointers, a plain root or a sequence director, and the actor flag set on
 * loading or cloning decides which one the other calls use. LoadForItem picks the file from the
 * furniture table and hands it to Load; Clone then needs a source that has a scene root. The
 * animation state holds only row ids and gets the director passed in on each call, so it must be
 * given the actor whose chain it follows.
 */
#include "client/world/minihouse/ResNIFElement.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>

namespace
{
// A null name is logged as empty text, so the head still comes out.
void Log(const char* pcHead, const char* pcName)
{
    std::string kLine = pcHead;
    kLine += pcName != nullptr ? pcName : "";
    kLine += "\n";
    os::OutputDebugStringA(kLine.c_str());
}

// Works out the copy's world transforms and bounds at time 0, then passes property state down to
// its geometry, so it is complete before a caller attaches it.
void UpdateClone(NiAVObject* pkRoot)
{
    pkRoot->Update(0.0f, true);
    pkRoot->UpdateProperties();
}
}  // namespace

ResNIFElement::ResNIFElement() = default;
ResNIFElement::~ResNIFElement() = default;

bool ResNIFElement::Load(const std::string& kPath, const char* pcName)
{
    m_kPath = kPath;
    // back() on an empty string is undefined, so this test must stay ahead of the switch. The path
    // is already stored by then and stays stored when loading fails.
    if (kPath.empty())
        return false;
    // The match is case-sensitive: "a.nif" loads, "a.NIF" is refused.
    switch (kPath.back())
    {
    case 'f': return MakeNif(kPath, pcName);
    case 'm': return MakeKfm(kPath, pcName);
    default: return false;
    }
}

bool ResNIFElement::MakeNif(const std::string& kPath, const char* pcName)
{
    NiRefPtr<NiNode> spNode = LoadNifObjectsAsNode(kPath.c_str());
    if (!spNode)
        return false;
    m_spRoot = spNode;
    m_spRoot->SetName(pcName);
    Log("----------MiniHouse ResNIFElement MAKE Name is = ", m_spRoot->GetName());
    return true;
}

bool ResNIFElement::MakeKfm(const std::string& kPath, const char* pcName)
{
    NiRefPtr<NiSequenceDirector> spDirector = NiSequenceDirector::CreateFromKfm(kPath.c_str(), true, true, nullptr);
    if (!spDirector)
        return false;
    m_spDirector = spDirector;
    // A director without a root still counts as loaded here; LoadForItem tells that case apart
    // with its result 2.
    if (NiAVObject* pkRoot = m_spDirector->GetSceneRoot())
        pkRoot->SetName(pcName);
    m_bActor = true;
    return true;
}

bool ResNIFElement::Clone(const ResNIFElement* pkSource, const char* pcName)
{
    if (pkSource == nullptr || pkSource->GetSceneRoot() == nullptr)
        return false;
    // The copies keep the names the furniture code looks up (collision and action nodes).
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    m_bActor = pkSource->m_bActor;
    if (m_bActor)
    {
        m_spDirector = pkSource->m_spDirector->Clone();
        NiAVObject* pkRoot = m_spDirector ? m_spDirector->GetSceneRoot() : nullptr;
        if (pkRoot == nullptr)
            return false;
        pkRoot->SetName(pcName);
        UpdateClone(pkRoot);
        Log("----------MiniHouse ResNIFElementKFM CLONE Name is = ", pkRoot->GetName());
        return true;
    }
    NiObject* pkCopy = pkSource->m_spRoot->Clone();
    NiNode* pkNode = pkCopy != nullptr && IsKindOf(&NiNode::ms_kTypeRecord, pkCopy) ? static_cast<NiNode*>(pkCopy) : nullptr;
    if (pkNode == nullptr)
    {
        // Nothing owns the rejected copy yet, so this short-lived reference frees it on leaving
        // the block.
        NiRefPtr<NiObject> spDrop(pkCopy);
        return false;
    }
    m_spRoot = pkNode;
    m_spRoot->SetName(pcName);
    UpdateClone(m_spRoot.get());
    Log("----------MiniHouse ResNIFElementNIF CLONE Name is = ", pcName);
    return true;
}

void ResNIFElement::Clear()
{
    if (m_bActor)
    {
        NiAVObject* pkRoot = m_spDirector ? m_spDirector->GetSceneRoot() : nullptr;
        Log("----------MiniHouse ResNIFElement_ActorMgr_Clear Name is = ", pkRoot ? pkRoot->GetName() : "");
        // The parent holds its own reference, so dropping the director alone would leave the model
        // in the scene.
        if (pkRoot != nullptr && pkRoot->GetParent() != nullptr)
            pkRoot->GetParent()->DetachChild(pkRoot);
        m_spDirector = nullptr;
        m_bActor = false;
        return;
    }
    if (!m_spRoot)
        return;
    Log("----------MiniHouse ResNIFElement_NiNode_Clear Name is = ", m_spRoot->GetName());
    if (NiNode* pkParent = m_spRoot->GetParent())
        pkParent->DetachChild(m_spRoot.get());
    m_spRoot = nullptr;
}

NiAVObject* ResNIFElement::GetSceneRoot() const
{
    if (m_bActor && m_spDirector)
        return m_spDirector->GetSceneRoot();
    return m_spRoot.get();
}

ResModelElement::~ResModelElement()
{
    // The base destructor only releases its references; Clear also takes the root off its parent.
    Clear();
}

int32_t ResModelElement::LoadForItem(const char* pcModelName, uint16_t usItemId, int32_t iValueA, int32_t iValueB,
                                     int32_t iValueC, int32_t iValueD, int32_t iValueE, const char* pcPrefix)
{
    // The model name comes from a data table: one that would lead out of the item folder is
    // refused like a missing row.
    if (pcModelName == nullptr || pcModelName[0] == '\0' || NameLeavesFolder(pcModelName) ||
        std::strpbrk(pcModelName, "\\/") != nullptr)
        return 3;
    std::string kRootName = pcPrefix != nullptr ? pcPrefix : "";
    kRootName += std::to_string(usItemId);
    std::string kPath = GetMHItemPath();
    kPath += pcModelName;
    kPath += "\\";
    MiniHouseFurnitureRow kRow;
    if (!minihouse_rows::FindFurnitureByModelName(pcModelName, kRow))
        return 3;
    kPath += pcModelName;
    // The extension chosen here also steers Load, which switches on its last letter. Model "chair"
    // of kind 1 gives "chair\chair.kfm", any other kind "chair\chair.nif".
    kPath += kRow.ucModelKind == 1 ? ".kfm" : ".nif";
    if (!Load(kPath, kRootName.c_str()))
        return 3;
    if (GetSceneRoot() == nullptr)
        return 2;
    // Reached only on success, so results 2 and 3 leave the earlier values and item id in place.
    m_aiValues[0] = iValueA;
    m_aiValues[1] = iValueB;
    m_aiValues[2] = iValueC;
    m_aiValues[3] = iValueD;
    m_aiValues[4] = iValueE;
    m_usItemId = usItemId;
    return 1;
}

bool FurnitureAniState::PlayRow(int16_t sRowId, int16_t sPendingRowId, NiSequenceDirector* pkDirector)
{
    if (pkDirector == nullptr)
        return false;
    MiniHouseObjAniRow kRow;
    // Row ids are kept signed but looked up unsigned: row 40000 is stored as -25536 and the cast
    // restores 40000.
    if (!minihouse_rows::FindObjAniById(static_cast<uint16_t>(sRowId), kRow))
    {
        pkDirector->SetTargetSequence(kUnknownRowSequence);
        return false;
    }
    // Set only once the row is found, so an unknown row leaves the chain where it was.
    m_sPendingRow = sPendingRowId;
    m_sCurrentRow = sRowId;
    return pkDirector->SetTargetSequence(static_cast<int32_t>(kRow.uiSequence));
}

int32_t FurnitureAniState::IsSequenceFinished(const NiSequenceDirector* pkDirector)
{
    const NiControllerSequence* pkSequence = pkDirector != nullptr ? pkDirector->GetCurrentSequence() : nullptr;
    if (pkSequence == nullptr)
        return -1;
    // Zero means finished: with an end key of 2.0, a last time of 1.9 gives 1 and 2.0 gives 0.
    return pkSequence->GetEndKeyTime() <= pkSequence->GetLastScaledTime() ? 0 : 1;
}

int32_t FurnitureAniState::Update(float fTime, NiSequenceDirector* pkDirector)
{
    using namespace minihouse_rows;
    if (pkDirector == nullptr)
        return 0;
    if (pkDirector->GetCurrentSequence() == nullptr)
    {
        // Nothing plays yet: the director's step starts the sequence a row asked for (a target
        // set by PlayRow only begins with a step, so without it no animation would ever start).
        pkDirector->Update(fTime);
        return 0;
    }
    if (IsSequenceFinished(pkDirector) == 0)
    {
        MiniHouseObjAniRow kCurrent;
        const bool bCurrent = FindObjAniById(static_cast<uint16_t>(m_sCurrentRow), kCurrent);
        if (m_sPendingRow == -1)
        {
            if (bCurrent)
            {
                if (kCurrent.usKind == kKindRemoval)
                    return kKindRemoval;
                const bool bContinues = kCurrent.usKind == kKindContinue;
                // A continuing row moves on only to a different row numbered up to 10000: row 7
                // with next 7 or 10001 is left alone, with next 8 it plays 8. Other kinds always
                // play their next row, even if it is the same one.
                if (!bContinues || (kCurrent.usNextRow != static_cast<uint16_t>(m_sCurrentRow) && kCurrent.usNextRow <= 10000))
                    PlayRow(static_cast<int16_t>(kCurrent.usNextRow), -1, pkDirector);
            }
        }
        else
        {
            const int16_t sPending = m_sPendingRow;
            // Cleared before the lookups, so if one fails or the chain stops below, the next
            // finished step follows the current row's own next row instead.
            m_sPendingRow = -1;
            MiniHouseObjAniRow kPending;
            MiniHouseObjAniRow kNext;
            if (!FindObjAniById(static_cast<uint16_t>(sPending), kPending) || !FindObjAniById(kPending.usNextRow, kNext))
                return 0;
            // With current 5, pending 6 and row 6 leading to 7, this plays 6 and makes 7 pending.
            // If row 6 led back to 5, nothing new would start here.
            if (kNext.usId != static_cast<uint16_t>(m_sCurrentRow) && kNext.usKind <= 10000)
            {
                if (bCurrent && kCurrent.usKind == kKindRemoval)
                    return kKindRemoval;
                PlayRow(sPending, static_cast<int16_t>(kNext.usId), pkDirector);
            }
        }
    }
    // Comes after the row choice, so a newly set target begins in this same frame.
    pkDirector->Update(fTime);
    return 1;
}
