/*
 * Turns a trail node into a running trail effect. CreateTrail reads the parameters from the node's
 * first text key, and Setup then picks the shape, copies the authored properties and builds the
 * scene root. Start forgets old samples and takes the dummies' positions as the starting point.
 * From then on each Update applies the on/off keys, adds samples for the distance moved, trims old
 * ones by elapsed time and has the shape refill its strip.
 */
#include "client/world/effect/AfterImgEff.h"

#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/AfterImgShape.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
NiTextKeyExtraData* FirstTextKeys(NiAVObject* pkNode)
{
    for (uint32_t i = 0; i < pkNode->GetExtraDataSize(); ++i)
        if (auto* pkKeys = static_cast<NiTextKeyExtraData*>(
                CastIfKindOf(&NiTextKeyExtraData::ms_kTypeRecord, pkNode->GetExtraDataAt(i))))
            return pkKeys;
    return nullptr;
}

// The match is case-sensitive and looks at the beginning only, so text after the prefix is
// ignored; a null text does not match.
bool KeyStartsWith(const char* pcText, const char* pcPrefix)
{
    return pcText != nullptr && std::strncmp(pcText, pcPrefix, std::strlen(pcPrefix)) == 0;
}
}

// Reads pairs of keyword and value: "Type 0 Width 12" sets the type to 0 and the width to 12 and
// leaves the expand time as the caller had it. A repeated keyword overwrites the earlier value.
// Results are written as they are parsed, so after a false return some may already have changed.
// strtok_r writes into its input, which is why it works on a copy.
bool AfterImgEff::ParseParameters(const char* pcLine, int32_t& riType, float& rfExpandTime, float& rfWidth)
{
    if (pcLine == nullptr)
        return false;
    // The line holds at most 255 characters; the rest is not read.
    std::string kLine(pcLine, strnlen(pcLine, 255));
    const char* pcSeparators = " \t\n\r";
    bool bAny = false;
    char* pcContext = nullptr;
    for (char* pcToken = strtok_r(kLine.data(), pcSeparators, &pcContext); pcToken != nullptr;
         pcToken = strtok_r(nullptr, pcSeparators, &pcContext))
    {
        char* pcValue = strtok_r(nullptr, pcSeparators, &pcContext);
        if (pcValue == nullptr)
            return false;
        if (std::strcmp(pcToken, "Type") == 0)
            riType = static_cast<int32_t>(std::strtol(pcValue, nullptr, 10));
        else if (std::strcmp(pcToken, "ExpandTime") == 0)
            rfExpandTime = std::strtof(pcValue, nullptr);
        else if (std::strcmp(pcToken, "Width") == 0)
            rfWidth = std::strtof(pcValue, nullptr);
        else
            return false;
        bAny = true;
    }
    return bAny;
}

// A null node, missing keys or a bad parameter line gives null. Setup's result is not passed on,
// so a node that lacks geometry or a dummy still yields a trail, only one without a shape.
NiRefPtr<AfterImgEff> CreateTrail(NiAVObject* pkTrailNode, bool bOnOffKeys)
{
    if (pkTrailNode == nullptr)
        return nullptr;
    NiTextKeyExtraData* pkKeys = FirstTextKeys(pkTrailNode);
    if (pkKeys == nullptr || pkKeys->GetKeyCount() == 0 || pkKeys->GetKeys() == nullptr)
        return nullptr;
    int32_t iType = 1;
    float fExpand = 0.3f;
    float fWidth = 8.0f;
    if (!AfterImgEff::ParseParameters(pkKeys->GetKeys()[0].GetText(), iType, fExpand, fWidth))
        return nullptr;
    NiRefPtr<AfterImgEff> spTrail(new AfterImgEff());
    // These must be set before Setup, which chooses the shape by type and passes the width to it.
    spTrail->m_iType = iType;
    spTrail->m_fExpandTime = fExpand;
    spTrail->m_fWidth = fWidth;
    spTrail->Setup(pkTrailNode);
    if (bOnOffKeys)
        spTrail->m_spOnOffKeys = pkKeys;
    return spTrail;
}

NiRefPtr<AfterImgEff> CreateSceneTrail(NiAVObject* pkTrailNode)
{
    return CreateTrail(pkTrailNode, true);
}

NiRefPtr<AfterImgEff> CreateProjectileTrail(NiAVObject* pkTrailNode)
{
    return CreateTrail(pkTrailNode, false);
}

AfterImgEff::AfterImgEff() : Effect(nullptr, false, kNoCharHandle)
{
    m_kTrimTimer.m_fPeriod = kTrimPeriod;
}

AfterImgEff::~AfterImgEff() = default;

bool AfterImgEff::Setup(NiAVObject* pkTrailNode)
{
    NiGeometry* pkSource = nullptr;
    if (pkTrailNode == nullptr || !FindFirstGeometry(pkTrailNode, pkSource) || pkSource == nullptr)
        return false;
    m_spDummy0 = pkTrailNode->FindObjectByName("AftImgDummy0");
    if (!m_spDummy0)
        return false;
    if (m_iType == 0)
    {
        m_spDummy1 = pkTrailNode->FindObjectByName("AftImgDummy1");
        if (!m_spDummy1)
            return false;
        m_spShape = std::make_unique<AfterImgShape0>();
    }
    else
        m_spShape = std::make_unique<AfterImgShape1>();
    // SetCapacity builds the strip, so it has to come before GetGeometry.
    m_spShape->SetCapacity(kSampleCapacity);
    m_spShape->SetWidth(m_fWidth);
    NiTriShape* pkStrip = m_spShape->GetGeometry();
    // The authored look (texture, alpha, material, ...) replaces the strip's own of each type.
    const NiRefPtrList<NiProperty>& kProperties = pkSource->GetPropertyList();
    for (NiPosition kPos = kProperties.GetHeadPos(); kPos;)
    {
        NiProperty* pkProperty = kProperties.GetNext(kPos);
        if (pkProperty == nullptr)
            continue;
        NiRefPtr<NiObject> spCopy(pkProperty->Clone());
        auto* pkCopy = static_cast<NiProperty*>(CastIfKindOf(&NiProperty::ms_kTypeRecord, spCopy.get()));
        if (pkCopy == nullptr)
            continue;
        // Removing the same type first leaves the strip with one property of each copied type; its
        // own defaults stay for types the source does not have.
        pkStrip->RemoveProperty(pkCopy->Type());
        pkStrip->AttachProperty(pkCopy);
    }
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetAppCulled(false);
    spRoot->AttachChild(pkStrip);
    spRoot->UpdateProperties();
    spRoot->UpdateEffects();
    spRoot->Update(0.0f, true);
    SetSceneRoot(spRoot.get());
    return true;
}

// A missing dummy counts as the origin. A type 1 trail has no second dummy, so that point never
// moves and adds nothing to the distance in Update.
NiPoint3 AfterImgEff::DummyPosition(const NiRefPtr<NiAVObject>& spDummy) const
{
    return spDummy ? spDummy->GetWorldTranslate() : NiPoint3(0.0f, 0.0f, 0.0f);
}

void AfterImgEff::Start(float fTime)
{
    m_kTrimTimer.m_fPeriod = kTrimPeriod;
    m_kTrimTimer.Restart(fTime);
    // Starting from the current positions keeps the first Update from drawing a ribbon from
    // wherever the dummies were before.
    m_kPrevious0 = DummyPosition(m_spDummy0);
    m_kPrevious1 = DummyPosition(m_spDummy1);
    m_fLastSampleTime = fTime;
    if (m_spShape)
        m_spShape->Reset();
    Effect::Start(fTime);
}

// Handles the keys that fell due since the last update, in the half-open span from p to t. With
// start 10, last update 10.2 and now 10.5, a key at 0.3 fires and one at 0.2 does not. If several
// fall due together, the last one decides.
void AfterImgEff::ApplyOnOffKeys(float fTime)
{
    NiNode* pkRoot = GetSceneRoot();
    if (!m_spOnOffKeys || pkRoot == nullptr || m_spOnOffKeys->GetKeys() == nullptr)
        return;
    const float t = fTime - m_fStartTime;
    const float p = m_fLastUpdate - m_fStartTime;
    const TextKey* pkKeys = m_spOnOffKeys->GetKeys();
    for (uint32_t k = 0; k < m_spOnOffKeys->GetKeyCount(); ++k)
    {
        const float fKey = pkKeys[k].GetTime();
        // Stopping here relies on the keys being sorted by time.
        if (fKey > t)
            break;
        if (fKey < 0.0f || fKey <= p)
            continue;
        if (KeyStartsWith(pkKeys[k].GetText(), "on"))
            pkRoot->SetAppCulled(false);
        else if (KeyStartsWith(pkKeys[k].GetText(), "off"))
            pkRoot->SetAppCulled(true);
    }
}

void AfterImgEff::Update(float fTime)
{
    ApplyOnOffKeys(fTime);
    if (!m_spShape)
    {
        Effect::Update(fTime);
        return;
    }
    const NiPoint3 kNow0 = DummyPosition(m_spDummy0);
    const NiPoint3 kNow1 = DummyPosition(m_spDummy1);
    const float fMoved = std::max(kNow0.Subtract(m_kPrevious0).Length(), kNow1.Subtract(m_kPrevious1).Length());
    // One sample is added per frame plus one per full 3 units moved: 10 units give floor(3.33) = 3
    // steps and so 4 samples.
    double dSteps = std::floor(double(fMoved) / kSampleSpacing);
    // The negated test also catches NaN, and the cap of 1.0e9 below keeps the cast to an integer
    // in range.
    if (!(dSteps >= 0.0) || !std::isfinite(dSteps))
        dSteps = 0.0;
    const uint64_t uiSamples = 1 + static_cast<uint64_t>(std::min(dSteps, 1.0e9));
    // Only the samples the ring can keep are written: a dummy that jumps across the map costs one
    // ring, not a loop over the whole jump.
    const uint64_t uiFirst = uiSamples > kSampleCapacity ? uiSamples - kSampleCapacity : 0;
    NiPoint3 kDirection = kNow0.Subtract(m_kPrevious0);
    kDirection.Unitize();
    NiPoint3 kLast = kNow0;
    for (uint64_t i = uiFirst; i < uiSamples; ++i)
    {
        if (m_iType == 0)
            m_spShape->AddSample(kNow0, kNow1);
        else
        {
            // For a move of 10 units the samples lie 0, 3, 6 and 9 units from the previous
            // position.
            kLast = m_kPrevious0.Add(kDirection.Scale(kSampleSpacing * static_cast<float>(i)));
            m_spShape->AddSample(kLast, kLast);
        }
    }
    // For type 1 this is the last sample placed, not the dummy's position, so the leftover
    // distance (1 of 10 units) counts towards the next frame and the spacing stays even.
    m_kPrevious0 = kLast;
    m_kPrevious1 = kNow1;
    m_fLastSampleTime = fTime;
    // More whole periods than the ring holds (a long pause, a far time) trim to the newest
    // sample without counting them, which could overflow the count.
    const float fPending = (fTime - m_kTrimTimer.m_fStart) - m_kTrimTimer.m_fElapsed + m_kTrimTimer.m_fRemainder;
    if (fPending < kTrimPeriod * static_cast<float>(kSampleCapacity))
        m_spShape->Trim(m_kTrimTimer.Update(fTime));
    else
    {
        m_kTrimTimer.Restart(fTime);
        m_spShape->Trim(static_cast<int32_t>(kSampleCapacity));
    }
    m_spShape->Update(fTime, WorldMap::Get().GetCamera());
    Effect::Update(fTime);
}

bool AfterImgEff::IsFinished(float fTime) const
{
    if (m_spOnOffKeys)
        return false;
    return fTime - m_fStartTime > m_fDuration;
}
