#pragma once
// Character groups and target candidates: each frame the world map culls the registered
// characters against the view, hangs each visible one under the plain character layer or under a
// group lit by its tint (30 groups at most, keyed by the packed tint colour; the skill-area
// highlight tints blue), and gathers the hostile characters within 28 degrees of the view centre,
// the 5 nearest to the camera first. What the groups need of a character comes from
// CharacterGroupHooks, installed by the character side; without kDescribe nothing is placed.
// Main thread only.
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class NiAVObject;
class NiAmbientLight;
class NiNode;

// One registered character as the groups see it.
struct GroupCharacter
{
    uintptr_t uiId = 0;
    NiAVObject* pkNode = nullptr;
    NiPoint3 kLookAt = NiPoint3(0.0f, 0.0f, 0.0f);
    // The name-tag anchor's world point (or the look-at point raised by 10).
    NiPoint3 kNameTag = NiPoint3(0.0f, 0.0f, 0.0f);
    uint32_t uiTintKey = 0;
    bool bShown = true;
    bool bHostile = false;
    bool bNpc = false;
    bool bTargetExcluded = false;
    bool bMobType8To10 = false;
    bool bInParty = false;
};

struct CharacterGroupHooks
{
    // The character of a registered scene node; false for none.
    std::function<bool(NiAVObject* pkNode, GroupCharacter& rkOut)> kDescribe;
    // The culling result of this frame (the character keeps the former as its previous one).
    std::function<void(uintptr_t uiId, bool bCulled)> kSetCulled;
    // The character's scene step under the node it now hangs under.
    std::function<void(uintptr_t uiId, NiNode* pkParent)> kUpdateSceneUnder;
    // Who the selected area skill highlights: 0 hostile characters, 2 party members, other
    // values (and no hook) nobody.
    std::function<int32_t()> kHighlightRule;
};

CharacterGroupHooks& GetCharacterGroupHooks();

// The 30 tinted groups under one root, kept from frame to frame.
class CharacterGroupSet
{
public:
    static constexpr uint32_t kGroupCount = 30;
    // The key of the skill-area highlight (red 0, green 0, blue 255).
    static constexpr uint32_t kHighlightKey = 0xFFFF0000u;

    // Empties every group's inner node.
    void EmptyGroups();
    // The inner node of the key's group, made (with its ambient light of the key's colour) in the
    // first free entry; null when all 30 are taken by other keys.
    NiNode* GroupFor(uint32_t uiKey, NiNode* pkRoot);
    uint32_t GetKey(uint32_t uiEntry) const { return m_akEntries[uiEntry].uiKey; }
    NiNode* GetGroupNode(uint32_t uiEntry) const { return m_akEntries[uiEntry].spGroup.get(); }
    NiNode* GetInnerNode(uint32_t uiEntry) const { return m_akEntries[uiEntry].spInner.get(); }
    void Clear();

private:
    struct Entry
    {
        uint32_t uiKey = 0;
        NiRefPtr<NiNode> spInner;
        NiRefPtr<NiNode> spGroup;
    };
    std::array<Entry, kGroupCount> m_akEntries;
};

// Whether the point lies less than 28 degrees off the view direction seen from the camera.
bool IsInTargetCone(const NiPoint3& kCamera, const NiPoint3& kViewDirection, const NiPoint3& kPoint);
// Puts the min(5, count) candidates nearest to the camera first, nearest first.
void SortNearestCandidates(std::vector<GroupCharacter>& rkCandidates, const NiPoint3& kCamera);
