#include "client/states/game/frame/GameWorldGroups.h"

#include "client/characters/PartyInfo.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/world/map/CharacterGroups.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/ByteReader.h"

#include <unordered_map>

namespace gameworldgroups
{
// The ActiveSkill column naming whom an area skill highlights (32-bit).
constexpr size_t kHighlightKindOffset = 176;
constexpr uint16_t kNoSkill = 0xFFFF;

// The node each character hung under when its scene step last ran: the step refreshes the
// inherited lights and properties only when that changes. Forgotten wholesale when it outgrows
// the characters there are (a forgotten one is refreshed once more).
std::unordered_map<uintptr_t, const NiNode*>& LastParents()
{
    static std::unordered_map<uintptr_t, const NiNode*> s_kParents;
    return s_kParents;
}

void UpdateSceneUnder(uintptr_t uiId, NiNode* pkParent)
{
    std::unordered_map<uintptr_t, const NiNode*>& rkParents = LastParents();
    if (rkParents.size() > 2 * CharMgr::Get().GetChars().size() + 16)
        rkParents.clear();
    auto [kIt, bNew] = rkParents.try_emplace(uiId, pkParent);
    if (!bNew && kIt->second == pkParent)
        return;
    kIt->second = pkParent;
    Char* pkChar = reinterpret_cast<Char*>(uiId);
    if (CharMgr::Get().Contains(pkChar) == nullptr || pkChar->GetRoot() == nullptr)
        return;
    pkChar->GetRoot()->UpdateEffects();
    pkChar->GetRoot()->UpdateProperties();
}
// The world's culling of a registered character this frame (the id is checked against the
// character manager: a character removed since it was described is left alone).
void SetCulled(uintptr_t uiId, bool bCulled)
{
    Char* pkChar = reinterpret_cast<Char*>(uiId);
    if (CharMgr::Get().Contains(pkChar) != nullptr)
        pkChar->SetCulled(bCulled);
}
}  // namespace gameworldgroups

bool DescribeGroupCharacter(NiAVObject* pkNode, GroupCharacter& rkOut)
{
    using namespace gameworldgroups;
    Char* pkChar = CharMgr::Get().FindBySceneNode(pkNode);
    if (pkChar == nullptr)
        return false;
    rkOut = GroupCharacter();
    rkOut.uiId = reinterpret_cast<uintptr_t>(pkChar);
    rkOut.pkNode = pkNode;
    rkOut.kLookAt = pkChar->GetLookAtCameraPoint();
    rkOut.kNameTag = pkChar->GetNameTagPoint();
    rkOut.bTargetExcluded = pkChar->IsTargetExcluded();
    rkOut.uiTintKey = pkChar->GetAbStateTint();
    rkOut.bShown = pkChar->IsShown();
    const MainChar* pkMain = g_PKMAINCHAR;
    rkOut.bHostile = pkMain != nullptr && pkChar != pkMain &&
                     pkMain->GetRelationTo(pkChar) == MainChar::RELATION_HOSTILE;
    rkOut.bNpc = pkChar->IsNpc();
    rkOut.bMobType8To10 = pkChar->IsMobOfType8To10();
    rkOut.bInParty = PartyInfo::Get().FindMember(MakePartyName(pkChar->GetName())) != nullptr;
    return true;
}

int32_t SkillAreaHighlightRule()
{
    const MainChar* pkMain = g_PKMAINCHAR;
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    if (pkMain == nullptr || pkTable == nullptr || pkMain->GetPendingSkill() == gameworldgroups::kNoSkill)
        return kSkillAreaHighlightNobody;
    // A missing or short row reads nothing: nobody is highlighted.
    ByteReader kRow = pkTable->GetReaderById(pkMain->GetPendingSkill());
    kRow.Seek(gameworldgroups::kHighlightKindOffset);
    const uint32_t uiKind = kRow.U32();
    return kRow.Ok() ? static_cast<int32_t>(uiKind) : kSkillAreaHighlightNobody;
}

void InstallGameWorldGroups()
{
    CharacterGroupHooks& rkHooks = GetCharacterGroupHooks();
    rkHooks.kDescribe = &DescribeGroupCharacter;
    rkHooks.kUpdateSceneUnder = &gameworldgroups::UpdateSceneUnder;
    rkHooks.kSetCulled = &gameworldgroups::SetCulled;
    rkHooks.kHighlightRule = &SkillAreaHighlightRule;
}

std::vector<Char*> NearbyTargetCharacters()
{
    std::vector<Char*> kNearby;
    if (!WorldMap::Get().IsInitialized())
        return kNearby;
    const WorldMap& rkWorld = WorldMap::Get();
    for (size_t i = 0; i < rkWorld.GetNearbyCount(); ++i)
        if (Char* pkChar = CharMgr::Get().Contains(reinterpret_cast<const Char*>(rkWorld.GetNearby(i)->uiId)))
            kNearby.push_back(pkChar);
    return kNearby;
}
