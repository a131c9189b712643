/*
 * Registers a factory under the name "SkillWin" that creates the skill window only for an owner
 * offering SkillWindowOwner and answers null for other owners.
 */
#include "client/app/framework/PgOwnerParts.h"
#include "client/windows/skills/SkillWindows.h"

#include "client/windows/registry/GameWindowRegistry.h"
#include "client/windows/skills/SkillWin.h"
#include "client/windows/skills/SkillWindowOwner.h"

void RegisterSkillWindows()
{
    RegisterGameWindow("SkillWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        auto* pkGame = FindOwnerInterface<SkillWindowOwner>(pkOwner);
        return pkGame != nullptr ? CreateSkillWin(pkOwner, pkGame) : nullptr;
    });
}
