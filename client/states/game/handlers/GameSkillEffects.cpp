#include "client/states/game/handlers/GameSkillEffects.h"

#include "client/app/application/PgApplication.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharTableRows.h"
#include "client/world/effect/EffectManager.h"

#include <cstring>

namespace
{
// The spectral state: a character in it shows no skill effects to others.
constexpr uint32_t kSkillEffectHidingState = 373;

enum SkillEffectPoint : int32_t
{
    kSkillEffectNone = 0,
    kSkillEffectGround = 1,
    kSkillEffectChest = 2,
    kSkillEffectHead = 3,
};

bool SkillEffectNamed(const char* pcName)
{
    return pcName[0] != '\0' && std::strcmp(pcName, "-") != 0;
}

// The node the effect hangs at: the model's attach point, else the character's root; none for a
// point that follows the character.
NiAVObject* SkillEffectNode(Char& rkChar, int32_t iPoint)
{
    uint32_t uiAttach = 0;
    switch (iPoint)
    {
    case kSkillEffectChest: uiAttach = CharModel::ATTACH_CHEST; break;
    case kSkillEffectHead: uiAttach = CharModel::ATTACH_HAIR; break;
    case kSkillEffectGround: return rkChar.GetRoot();
    default: return nullptr;
    }
    if (NiNode* pkNode = rkChar.GetModel().GetAttachPoint(uiAttach))
        return pkNode;
    return rkChar.GetRoot();
}
}  // namespace

bool FindSkillEffectView(uint16_t usSkillId, int32_t iVariant, SkillEffectView& rkView)
{
    // The view rows of skills and of abnormal states share one key space: a number that is no
    // active skill's (a plain blow reported with skill 1, say) would otherwise show the abnormal
    // state of that number. Only an active skill has a skill effect.
    if (!game_handlers::HasActiveSkillRow(usSkillId))
        return false;
    CharAbStateView kRow;
    if (!CharAbStateView::Find(usSkillId, kRow))
        return false;
    const char* pcEffect = iVariant == 0 ? kRow.acEffect : kRow.acSecondEffect;
    if (!SkillEffectNamed(pcEffect))
        return false;
    std::memset(rkView.acEffect, 0, sizeof(rkView.acEffect));
    std::memcpy(rkView.acEffect, pcEffect, strnlen(pcEffect, sizeof(rkView.acEffect) - 1));
    rkView.iAttach = iVariant == 0 ? kRow.iEffectAttach : kRow.iSecondAttach;
    return true;
}

void AttachSkillEffectToChar(Char* pkChar, uint16_t usSkillId, int32_t iVariant)
{
    SkillEffectView kView;
    if (pkChar == nullptr || !FindSkillEffectView(usSkillId, iVariant, kView))
        return;
    const bool bHidden = pkChar != g_PKMAINCHAR && pkChar->HasAbStateOfKind(kSkillEffectHidingState);
    NiAVObject* pkNode = SkillEffectNode(*pkChar, kView.iAttach);
    const bool bFixed = kView.iAttach == kSkillEffectGround;
    EffectManager& rkEffects = EffectManager::Get();
    EffectId uiId = 0;
    if (!rkEffects.AttachEffectToNode(&uiId, kView.acEffect, pkNode, nullptr, pkChar->GetHandle(), GetFrameTime().fTime,
                                      false, false, bFixed, true))
        return;
    if (bHidden)
        rkEffects.SetEffectVisible(uiId, false);
}
