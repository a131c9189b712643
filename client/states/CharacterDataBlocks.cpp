#include "client/states/CharacterDataBlocks.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/GameQuestBook.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/game/frame/GameSeams.h"
#include "platform/os/ByteReader.h"

#include <functional>
#include <span>

namespace
{
// The base record's byte whose bit 0 is the skill state flag.
constexpr size_t kCharBlockSkillFlagOffset = 93;

std::span<const uint8_t> CharBlockBytes(const ByteReader& rkPayload)
{
    return std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size());
}

// The bytes before a block's records (its counts and header values). A block shorter than that
// is dropped whole: the readers that empty their list first would otherwise lose what it holds.
size_t CharBlockHeaderSize(int iCommand)
{
    switch (iCommand)
    {
    case NC_CHARACTER_SKILL_LIST_CMD: return 7;  // points, 4 reserved bytes, count
    case NC_CHARACTER_PASSIVE_LIST_CMD:
    case NC_CHARACTER_CHARGEDEFFECT_CMD: return 2;  // count
    case NC_CHARACTER_INVENTORY_CMD: return 2;      // count, inventory type
    default: return 0;
    }
}
}  // namespace

bool TakeCharacterDataBlock(int iCommand, ByteReader& rkPayload)
{
    if (rkPayload.Size() < CharBlockHeaderSize(iCommand))
        return true;
    switch (iCommand)
    {
    case NC_CHARACTER_BASE_CMD:
    {
        ByteReader kReader(CharBlockBytes(rkPayload));
        kReader.Skip(kCharBlockSkillFlagOffset);
        const uint8_t ucFlags = kReader.U8();
        if (kReader.Ok())
            SetSkillStateFlag(ucFlags & 1);
        return true;
    }
    case NC_CHARACTER_QUEST_LIST_CMD:
    case NC_CHARACTER_QUEST_LIST2_CMD:
    {
        // The quest files load on first use; the book then has a place per quest. Without them
        // it has no places, and the entries are not kept.
        GetQuestDatabase();
        GameQuestBook& rkBook = GetQuestDatabaseObject().GetBook();
        if (iCommand == NC_CHARACTER_QUEST_LIST_CMD)
            rkBook.ApplyEntryList(CharBlockBytes(rkPayload));
        else
            rkBook.ApplyCompletedList(CharBlockBytes(rkPayload));
        return true;
    }
    case NC_CHARACTER_SKILL_LIST_CMD:
    {
        ByteReader kReader(CharBlockBytes(rkPayload));
        ApplySkillList(kReader);
        return true;
    }
    case NC_CHARACTER_PASSIVE_LIST_CMD:
    {
        ByteReader kReader(CharBlockBytes(rkPayload));
        SetPassiveSkills(kReader);
        return true;
    }
    case NC_CHARACTER_INVENTORY_CMD:
        Inventory::Get().ReadInventoryMessage(ByteReader(CharBlockBytes(rkPayload)));
        return true;
    case NC_CHARACTER_TITLE_LIST_CMD:
        // The own character exists from start-up on; without it there is nobody to hold titles.
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetTitleList(CharBlockBytes(rkPayload));
        return true;
    case NC_CHARACTER_CHARGEDEFFECT_CMD:
        ReadChargedEffectList(ByteReader(CharBlockBytes(rkPayload)));
        return true;
    default: return false;
    }
}

void InstallGameEntryResourceSteps()
{
    GameSeams& rkSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kRestartCoolDowns)
        {
            RestartCooldownTimers();
            return;
        }
        if (eStep == GameStep::kPreloadCharacterResources)
        {
            // Sets of the four class lines, hairs, face textures, the fallback mini-house; what
            // is missing loads on first use instead.
            CharResourceCache::Get().PreloadGameResources();
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
