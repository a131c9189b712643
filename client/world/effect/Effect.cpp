/*
 * Builds, plays and copies a visual effect out of a loaded scene. The constructor hangs the scene
 * under a primary node and a ground decal under a secondary one, collects their controllers and
 * trails, and reads camera shakes from text keys. Start sets the time that controllers, children,
 * shakes and IsFinished count from; Update then checks the owner, fires due shakes, projects the
 * decal and passes the time to the children. Copies are made by cloning the node tree and finding
 * the parts again by their position in it, so the layout is fixed.
 */
#include "client/world/effect/Effect.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/motion/DirectionHelpers.h"
#include "client/world/effect/AfterImgEff.h"
#include "client/world/effect/EffectOwner.h"
#include "client/world/map/WorldMap.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

bool CameraShakeOptionOn()
{
    return GetGameOptions().ucCameraShake != 0;
}

namespace
{
template <class To, class From>
To* AsKind(From* pkObject)
{
    return static_cast<To*>(CastIfKindOf(&To::ms_kTypeRecord, pkObject));
}

EffectId g_uiNextEffectId = 1;
Effect::TrailFactory g_kTrailFactory;

struct ShakePrefix
{
    const char* pcPrefix;
    int32_t iKind;
};
// A text is compared from its first character, and no prefix here begins another, so it matches
// one entry at most.
constexpr ShakePrefix kShakePrefixes[] = {{"MyCamOsc", Effect::kShakeMine},
                                          {"FMyCamOsc", Effect::kShakeMineForce},
                                          {"AllCamOsc", Effect::kShakeAll},
                                          {"FAllCamOsc", Effect::kShakeAllForce}};

bool StartsWith(const char* pcText, const char* pcPrefix)
{
    return pcText != nullptr && std::strncmp(pcText, pcPrefix, std::strlen(pcPrefix)) == 0;
}

// The decimal id of a record: the first key whose text is two characters long and whose time is
// within 0.0001 s of the first key's time; 0 when none.
uint32_t FindShakeId(const TextKey* pkKeys, uint32_t uiCount, float fKeyTime)
{
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const char* pcText = pkKeys[i].GetText();
        if (pcText == nullptr || std::strlen(pcText) != 2)
            continue;
        if (std::fabs(pkKeys[i].GetTime() - fKeyTime) > 0.0001f)
            continue;
        uint32_t uiId = 0;
        // Reading stops at the first character that is not a digit: "07" gives 7, "5a" gives 5 and
        // "ab" gives 0, without a look at later keys.
        for (const char* pc = pcText; *pc >= '0' && *pc <= '9'; ++pc)
            uiId = uiId * 10 + static_cast<uint32_t>(*pc - '0');
        return uiId;
    }
    return 0;
}
}

EffectHooks& GetEffectHooks()
{
    static EffectHooks s_kHooks;
    return s_kHooks;
}

void Effect::SetTrailFactory(TrailFactory kFactory)
{
    // Acts on trails collected from now on; an empty factory brings back CreateSceneTrail.
    g_kTrailFactory = std::move(kFactory);
}

// Builds a rotation whose columns are the direction, a horizontal side and the up vector square to
// both. For (0, 1, 0) the side is (-1, 0, 0) and up is (0, 0, 1). A zero direction gives the
// identity.
void MakeAxisRotation(const NiPoint3& kDirection, NiMatrix3x3& kOut)
{
    NiPoint3 kAxis = kDirection;
    if (kAxis.Unitize() == 0.0f)
    {
        kOut.MakeIdentity();
        return;
    }
    NiPoint3 kSide = NiPoint3(0.0f, 0.0f, 1.0f).UnitCross(kAxis);
    if (kSide.SqrLength() == 0.0f) // straight up or down: any horizontal side will do
        kSide = NiPoint3(0.0f, 1.0f, 0.0f);
    const NiPoint3 kUp = kAxis.UnitCross(kSide);
    kOut.FromColumns(kAxis, kSide, kUp);
}

Effect::Effect(NiNode* pkScene, bool bTrailFlag, uint16_t usOwner)
    : m_usOwner(usOwner), m_uiId(g_uiNextEffectId++)
{
    // When the counter wraps, 0 is skipped, so that no effect gets the id 0.
    if (g_uiNextEffectId == 0)
        g_uiNextEffectId = 1;
    m_spRoot = new NiNode();
    m_spPrimary = new NiNode();
    m_spSecondary = new NiNode();
    // The order matters: CopyTo looks for the primary node at index 0 and the secondary at index
    // 1.
    m_spRoot->AttachChild(m_spPrimary.get());
    m_spRoot->AttachChild(m_spSecondary.get());
    m_spDecalHolder = new NiNode();
    // Has to run before the scene is attached, as it takes the decal out of it; the controllers
    // and trails are collected afterwards because both searches start at the root.
    m_bHasDecal = SetUpDecal(pkScene);
    AttachToPrimaryNode(pkScene);
    if (m_bHasDecal)
        AttachToSecondaryNode(m_spDecalHolder.get());
    m_kControllers.Collect(m_spRoot.get());
    trailFlag = bTrailFlag;
    if (trailFlag)
        CollectTrails();
    for (const ShakePrefix& kPrefix : kShakePrefixes)
        m_kShakes[kPrefix.iKind];
    ScheduleCameraShakes(pkScene);
}

Effect::~Effect()
{
    ClearCameraShakes();
    m_kChildren.clear();
}

NiNode* Effect::GetSceneRoot() const
{
    return m_spRoot.get();
}

NiNode* Effect::GetPrimaryNode() const
{
    return m_spPrimary.get();
}

void Effect::SetSceneRoot(NiNode* pkRoot)
{
    if (pkRoot == nullptr)
        return;
    // The primary and secondary pointers still name nodes of the old tree; CopyTo sets them anew
    // after this call.
    m_spRoot = pkRoot;
    m_kControllers.Collect(m_spRoot.get());
}

void Effect::AttachToPrimaryNode(NiAVObject* pkObject)
{
    if (!m_spPrimary)
        return;
    m_spPrimary->RemoveAllChildren();
    if (pkObject != nullptr)
        m_spPrimary->AttachChild(pkObject);
}

void Effect::AttachToSecondaryNode(NiAVObject* pkObject)
{
    if (!m_spSecondary)
        return;
    m_spSecondary->RemoveAllChildren();
    if (pkObject != nullptr)
        m_spSecondary->AttachChild(pkObject);
}

void Effect::SetTranslate(const NiPoint3& kPoint)
{
    // Only the primary node moves; the decal under the secondary node gets its place from the
    // projector in Update.
    if (m_spPrimary)
        m_spPrimary->SetTranslate(kPoint);
}

NiPoint3 Effect::GetTranslate() const
{
    return m_spPrimary ? m_spPrimary->GetTranslate() : NiPoint3(0.0f, 0.0f, 0.0f);
}

void Effect::SetRotate(const NiPoint3& kDirection)
{
    m_kDirection = kDirection;
    if (!m_spPrimary)
        return;
    NiMatrix3x3 kRotate;
    MakeLookRotation(kDirection, kRotate);
    m_spPrimary->SetRotate(kRotate);
}

// Lays the model's X axis along the direction, whereas SetRotate leaves the axes to
// MakeLookRotation. The direction is stored even when there is no node to turn.
void Effect::SetRotateB(const NiPoint3& kDirection)
{
    m_kDirection = kDirection;
    if (!m_spPrimary)
        return;
    NiMatrix3x3 kRotate;
    MakeAxisRotation(kDirection, kRotate);
    m_spPrimary->SetRotate(kRotate);
}

NiRefPtr<Effect> Effect::Clone() const
{
    // The copy has its own id and no owner; with no scene passed in, its shake schedules stay
    // empty.
    NiRefPtr<Effect> spCopy(new Effect(nullptr, false, kNoCharHandle));
    CopyTo(*spCopy);
    return spCopy;
}

void Effect::CopyTo(Effect& kTarget) const
{
    if (m_spRoot)
    {
        // Names must survive unchanged, since CollectTrails finds the copy's trail nodes by name.
        CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
        NiRefPtr<NiObject> spClone(m_spRoot->Clone());
        if (NiNode* pkNode = AsKind<NiNode>(spClone.get()))
        {
            kTarget.SetSceneRoot(pkNode);
            // The clone's own primary node carries the placement from now on.
            kTarget.m_spPrimary = AsKind<NiNode>(pkNode->GetAt(0));
            kTarget.m_spSecondary = AsKind<NiNode>(pkNode->GetAt(1));
            // The copied secondary node holds the copy of the decal holder.
            NiNode* pkHolder = m_bHasDecal && kTarget.m_spSecondary ? AsKind<NiNode>(kTarget.m_spSecondary->GetAt(0))
                                                                     : nullptr;
            if (pkHolder != nullptr)
            {
                kTarget.m_spDecalHolder = pkHolder;
                kTarget.m_kDecalControllers.Collect(pkHolder);
                kTarget.m_fDecalSize = m_fDecalSize;
                kTarget.m_bHasDecal = true;
            }
        }
    }
    kTarget.m_fDuration = m_fDuration;
    kTarget.trailFlag = trailFlag;
    // Comes after the root is replaced, so the trails belong to the copy's nodes and not to this
    // effect's.
    if (kTarget.trailFlag)
        kTarget.CollectTrails();
}

void Effect::Start(float fTime)
{
    isFollowUp = false;
    m_fStartTime = fTime;
    m_kControllers.Start(fTime);
    m_kDecalControllers.Start(fTime);
    for (const NiRefPtr<Effect>& spChild : m_kChildren)
        spChild->Start(fTime);
}

void Effect::Update(float fTime)
{
    m_fLastUpdate = fTime;
    if (m_usOwner != kNoCharHandle)
    {
        uint32_t uiSequence = 0;
        // A boundSequenceId of 0 ties the effect to no sequence, and an unknown owner does not end
        // it; it takes a different sequence reported by the owner.
        const bool bKnown = boundSequenceId != 0 && GetEffectOwner().OwnerSequenceId(m_usOwner, uiSequence);
        if (bKnown && uiSequence != boundSequenceId)
        {
            killed = true;
            SetVisible(false);
            return;
        }
        // While the option is off, due shakes stay in the schedule and are dealt with in the first
        // update after it is turned on.
        if (CameraShakeOptionOn())
            FireCameraShakes(fTime);
    }
    if (m_bHasDecal)
    {
        // The projector lays the decal holder on the ground under the effect.
        EffectHooks& kHooks = GetEffectHooks();
        if (kHooks.kProjectDecal)
            kHooks.kProjectDecal(m_spDecalHolder.get(), GetTranslate(), m_fDecalSize);
        else
            ReportSeam("effect decal projector");
    }
    for (const NiRefPtr<Effect>& spChild : m_kChildren)
        spChild->Update(fTime);
}

bool Effect::IsFinished(float fTime) const
{
    if (killed)
        return true;
    if (loop || isFollowUp)
        return false;
    const float fElapsed = fTime - m_fStartTime;
    // Whichever limit is passed first ends it: with endTime 2 and a duration of 5 it ends after 2
    // seconds.
    return fElapsed > m_kControllers.endTime || fElapsed > m_fDuration;
}

void Effect::SetVisible(bool bVisible)
{
    // Child effects are not told and keep their own visibility.
    for (NiNode* pkNode : {m_spRoot.get(), m_spPrimary.get(), m_spSecondary.get()})
        if (pkNode != nullptr)
            pkNode->SetAppCulled(!bVisible);
}

void Effect::AddChildEffect(Effect* pkChild)
{
    if (pkChild != nullptr)
        m_kChildren.emplace_back(pkChild);
}

void Effect::CollectTrails()
{
    if (!m_spRoot)
        return;
    // Stops at the first missing number: with 000, 001 and 003 present, only the first two are
    // used. Nothing is cleared first, so a second call would add the same trails again.
    for (uint32_t n = 0; n < 1000; ++n)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "AfterImg%03u", n);
        NiAVObject* pkNode = m_spRoot->FindObjectByName(acName);
        if (pkNode == nullptr)
            break;
        // A replaced factory (tests) or the weapon trail of the node.
        NiRefPtr<Effect> spTrail = g_kTrailFactory ? g_kTrailFactory(pkNode, m_usOwner)
                                                   : NiRefPtr<Effect>(CreateSceneTrail(pkNode).get());
        if (spTrail)
            AddChildEffect(spTrail.get());
    }
}

bool Effect::SetUpDecal(NiNode* pkScene)
{
    NiAVObject* pkDecal = pkScene != nullptr ? pkScene->FindObjectByName("#Decal") : nullptr;
    if (pkDecal == nullptr)
        return false;
    // Holds the decal past its removal from the parent, as its type is still read in the last
    // line.
    NiRefPtr<NiAVObject> spHold(pkDecal);
    // Brings the world bound up to date before its radius is read; a radius of 15 gives a size of
    // 30.
    pkDecal->Update(0.0f);
    m_fDecalSize = 2.0f * pkDecal->GetWorldBound().m_fRadius;
    // The projected decal is drawn with the look of the decal's geometry.
    std::vector<NiAVObject*> kStack{pkDecal};
    while (!kStack.empty())
    {
        NiAVObject* pkObject = kStack.back();
        kStack.pop_back();
        if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        {
            const NiRefPtrList<NiProperty>& kProperties = pkObject->GetPropertyList();
            for (NiPosition kPos = kProperties.GetHeadPos(); kPos;)
                if (NiProperty* pkProperty = kProperties.GetNext(kPos))
                {
                    // The holder keeps one property per type: a later geometry replaces what an
                    // earlier one set.
                    m_spDecalHolder->RemoveProperty(pkProperty->Type());
                    m_spDecalHolder->AttachProperty(pkProperty);
                }
        }
        // Children are pushed last to first, so the first is visited first.
        if (auto* pkNode = AsKind<NiNode>(pkObject))
            for (uint32_t i = pkNode->GetArrayCount(); i-- > 0;)
                if (NiAVObject* pkChild = pkNode->GetAt(i))
                    kStack.push_back(pkChild);
    }
    m_kDecalControllers.Collect(m_spDecalHolder.get());
    if (NiNode* pkParent = pkDecal->GetParent())
        pkParent->DetachChild(pkDecal);
    return IsKindOf(&NiNode::ms_kTypeRecord, pkDecal);
}

void Effect::ScheduleCameraShakes(NiNode* pkScene)
{
    if (pkScene == nullptr)
        return;
    NiAVObject* pkCamNode = pkScene->FindObjectByName("CamEffNode");
    if (pkCamNode == nullptr)
        return;
    for (uint32_t uiIndex = pkCamNode->GetExtraDataSize(); uiIndex-- > 0;)
    {
        auto* pkKeys = AsKind<NiTextKeyExtraData>(pkCamNode->GetExtraDataAt(uiIndex));
        if (pkKeys == nullptr || pkKeys->GetKeyCount() == 0 || pkKeys->GetKeys() == nullptr)
            continue;
        const TextKey* pkArray = pkKeys->GetKeys();
        const uint32_t uiCount = pkKeys->GetKeyCount();
        const float fFirstTime = pkArray[0].GetTime();
        // A match is scheduled at the time of the record's first key, not its own. A record with
        // "MyCamOsc" and "07", both at 0.5, adds shake 7 at 0.5.
        for (uint32_t k = 0; k < uiCount; ++k)
            for (const ShakePrefix& kPrefix : kShakePrefixes)
                if (StartsWith(pkArray[k].GetText(), kPrefix.pcPrefix))
                    m_kShakes[kPrefix.iKind].emplace(fFirstTime, FindShakeId(pkArray, uiCount, fFirstTime));
    }
}

void Effect::FireCameraShakes(float fTime)
{
    const float fElapsed = fTime - m_fStartTime;
    for (auto& [iKind, kSchedule] : m_kShakes)
    {
        // Relies on the schedule being sorted by time; after a long frame it handles several
        // entries, so at 1.0 both 0.2 and 0.9 are due.
        while (!kSchedule.empty() && kSchedule.begin()->first <= fElapsed)
        {
            const uint32_t uiId = kSchedule.begin()->second;
            // Removed before the checks below, so a shake that may not fire now is dropped and not
            // tried again.
            kSchedule.erase(kSchedule.begin());
            const bool bMine = GetEffectOwner().MainCharHandle() == m_usOwner;
            const bool bOscillating = WorldMap::Get().IsCameraShaking();
            bool bFire = false;
            switch (iKind)
            {
            case kShakeMineForce: bFire = bMine; break;
            case kShakeMine: bFire = bMine && !bOscillating; break;
            case kShakeAllForce: bFire = !bOscillating; break;
            case kShakeAll: bFire = true; break;
            default: break;
            }
            if (!bFire)
                continue;
            const uint8_t* pucRow = FindCamShakeRow(uiId);
            if (pucRow == nullptr)
                continue;
            WorldMap::Get().CameraShake(pucRow);
        }
    }
}

void Effect::ClearCameraShakes()
{
    for (auto& [iKind, kSchedule] : m_kShakes)
        kSchedule.clear();
    m_kShakes.clear();
}

std::vector<std::pair<float, uint32_t>> Effect::GetShakeSchedule(int32_t iKind) const
{
    std::vector<std::pair<float, uint32_t>> kOut;
    // This lookup, unlike indexing, does not add a missing kind; the result holds only entries
    // that FireCameraShakes has not yet removed.
    auto kFound = m_kShakes.find(iKind);
    if (kFound != m_kShakes.end())
        for (const auto& kEntry : kFound->second)
            kOut.emplace_back(kEntry.first, kEntry.second);
    return kOut;
}
