/*
 * Provides nodes lit by a tint colour for characters to hang under, and tests and orders target
 * candidates by angle and distance. Each entry pairs an outer group, which holds an ambient light,
 * with an inner node for the characters. GroupFor makes a pair once and finds it again by key;
 * EmptyGroups clears just the inner nodes, so lights and keys last until Clear.
 */
#include "client/world/map/CharacterGroups.h"

#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>

namespace charactergroups
{
constexpr float kConeDegrees = 28.0f;
constexpr size_t kNearestCount = 5;

NiPoint3 UnitOrZero(const NiPoint3& kVector)
{
    const float fLength = kVector.Length();
    // Written as a negation so that a NaN length also gives the zero vector.
    if (!(fLength > 0.0f))
        return NiPoint3(0.0f, 0.0f, 0.0f);
    return kVector.Scale(1.0f / fLength);
}
}  // namespace charactergroups

CharacterGroupHooks& GetCharacterGroupHooks()
{
    static CharacterGroupHooks s_kHooks;
    return s_kHooks;
}

void CharacterGroupSet::EmptyGroups()
{
    for (Entry& rkEntry : m_akEntries)
        if (rkEntry.spInner)
            rkEntry.spInner->RemoveAllChildren();
}

NiNode* CharacterGroupSet::GroupFor(uint32_t uiKey, NiNode* pkRoot)
{
    for (Entry& rkEntry : m_akEntries)
        if (rkEntry.uiKey == uiKey && rkEntry.spInner)
            return rkEntry.spInner.get();
    for (Entry& rkEntry : m_akEntries)
    {
        // Key 0 marks a free entry. EmptyGroups leaves keys alone, so a key holds its slot until
        // Clear.
        if (rkEntry.uiKey != 0)
            continue;
        rkEntry.spGroup = new NiNode();
        rkEntry.spInner = new NiNode();
        NiRefPtr<NiAmbientLight> spLight(new NiAmbientLight());
        spLight->SetDimmer(1.0f);
        // Red is the low byte: kHighlightKey 0xFFFF0000 gives (0, 0, 1). The top byte adds no
        // colour but still counts when keys are compared.
        spLight->SetAmbientColor(NiColorRGB(float(uiKey & 0xFF) / 255.0f, float((uiKey >> 8) & 0xFF) / 255.0f,
                                            float((uiKey >> 16) & 0xFF) / 255.0f));
        spLight->SetDiffuseColor(NiColorRGB(1.0f, 1.0f, 1.0f));
        spLight->SetSpecularColor(NiColorRGB(0.0f, 0.0f, 0.0f));
        spLight->SetSwitch(true);
        spLight->AttachAffectedNode(rkEntry.spGroup.get());
        if (pkRoot != nullptr)
            pkRoot->AttachChild(rkEntry.spGroup.get());
        rkEntry.spGroup->AttachChild(spLight.get());
        rkEntry.spGroup->AttachChild(rkEntry.spInner.get());
        rkEntry.spGroup->UpdateEffects();
        rkEntry.uiKey = uiKey;
        return rkEntry.spInner.get();
    }
    return nullptr;
}

void CharacterGroupSet::Clear()
{
    for (Entry& rkEntry : m_akEntries)
        rkEntry = Entry();
}

bool IsInTargetCone(const NiPoint3& kCamera, const NiPoint3& kViewDirection, const NiPoint3& kPoint)
{
    using namespace charactergroups;
    const NiPoint3 kView = UnitOrZero(kViewDirection);
    const NiPoint3 kTo = UnitOrZero(kPoint.Subtract(kCamera));
    // Rounding can push the dot just past 1, where acos gives NaN. A point at the camera gives dot
    // 0, so 90 degrees, outside the cone.
    const float fDot = std::clamp(kView.Dot(kTo), -1.0f, 1.0f);
    return std::acos(fDot) * 180.0f / 3.14159265358979f < kConeDegrees;
}

void SortNearestCandidates(std::vector<GroupCharacter>& rkCandidates, const NiPoint3& kCamera)
{
    using namespace charactergroups;
    if (rkCandidates.empty())
        return;
    // Of 8 candidates the nearest 5 come first in order and the other 3 follow in no set order;
    // none is dropped.
    const size_t uiCount = std::min(kNearestCount, rkCandidates.size());
    std::partial_sort(rkCandidates.begin(), rkCandidates.begin() + static_cast<std::ptrdiff_t>(uiCount),
                      rkCandidates.end(), [&kCamera](const GroupCharacter& kA, const GroupCharacter& kB) {
                          return kA.kLookAt.Subtract(kCamera).Length() < kB.kLookAt.Subtract(kCamera).Length();
                      });
}
