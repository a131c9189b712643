// The skill book's readers over outside bytes. The first input byte picks: 0 a table image read
// as the active skill table (and, for the same bytes, the passive skill and ProduceView tables)
// through the skill book's look-ups: the merged lists of every mode with a few learned ids taken
// from the input, the family names and the level steps, the production names and kinds; 1 the
// sample zone's checks of the skill book's requests (each: a command byte, a length byte and at
// most that many payload bytes, department 18).
// Checks: names read from a row end inside it; list entries hold learned ids and at most as many
// entries as learned skills; a family's level steps stay within 1 and its highest level; the
// sample zone changes the points only with a taken empowerment of six bytes, keeps every stat
// within 0 to 5 and at most two production skills, and knows only its four requests, each answer
// carrying the request's skill id.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/windows/skills/SkillBook.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/skills/ZoneSkills.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
void FuzzTables(const uint8_t* pucData, size_t uiSize)
{
    static const std::string s_kPath = os::ToGamePath(FuzzWorkFolder() + "Skills.qzt");
    FUZZ_CHECK(os::WriteWholeFile(s_kPath.c_str(), pucData, uiSize));
    DataFileChecksums::GetInstance().Reset();
    ActiveSkillTable::Load(s_kPath.c_str());
    PassiveSkillTable::Load(s_kPath.c_str());
    ProduceViewTable::Load(s_kPath.c_str());
    ClearLearnedSkills();
    LearnedSkillList::Get().ClearPassiveSkills();
    // Learned ids: the input's first u16 values (actives, production and passive alike).
    ByteReader kIds(pucData, uiSize);
    size_t uiLearned = 0;
    for (int i = 0; i < 12 && kIds.Remaining() >= 2; ++i)
    {
        const uint16_t usId = kIds.U16();
        AddLearnedSkill(usId, {}, 0);
        LearnedSkillList::Get().AddPassiveSkill(usId);
        ++uiLearned;
    }
    for (int32_t iMode : {0, 1, 3, 2})
    {
        const std::vector<SkillListEntry> kList = BuildSkillList(iMode);
        FUZZ_CHECK(kList.size() <= uiLearned);
        for (const SkillListEntry& kEntry : kList)
        {
            FUZZ_CHECK(kEntry.kName.size() < uiSize);
            const bool bLearned = iMode == 1 ? LearnedSkillList::Get().HasPassiveSkill(kEntry.usSkillId)
                                             : (LearnedSkillList::Get().FindLearned(kEntry.usSkillId) != nullptr ||
                                                LearnedSkillList::Get().FindSkillEntry(kEntry.usSkillId) != nullptr);
            FUZZ_CHECK(bLearned);
            if (kEntry.ucLevel > 0)
            {
                const uint8_t ucNext = NextSkillLevel(kEntry.ucLevel, kEntry.ucLevel);
                const uint8_t ucPrev = PrevSkillLevel(1, kEntry.ucLevel);
                FUZZ_CHECK(ucNext == 1 && ucPrev == kEntry.ucLevel);
            }
            FindLearnedFamilyLevel(kEntry.kName, kEntry.ucLevel);
        }
        CountSkillListEntries(iMode);
    }
    std::string kName;
    for (uint16_t usId : {uint16_t(29100), uint16_t(1), uint16_t(0xFFFF)})
        if (FindProduceViewName(usId, kName))
            FUZZ_CHECK(kName.size() < uiSize);
    const int32_t iRow = FindProduceViewByKind(NormalizeProduceKind(uiSize > 0 ? pucData[0] : 0));
    FUZZ_CHECK(iRow < 0 || ProduceViewTable::GetInstance() == nullptr ||
               static_cast<uint32_t>(iRow) < ProduceViewTable::GetInstance()->GetRowCount());
    ClearLearnedSkills();
    LearnedSkillList::Get().ClearPassiveSkills();
    ActiveSkillTable::Release();
    PassiveSkillTable::Release();
    ProduceViewTable::Release();
}

void FuzzZone(const uint8_t* pucData, size_t uiSize)
{
    SampleSkillState kState;
    ZoneInventory kBag;
    size_t uiPos = 0;
    while (uiPos + 2 <= uiSize)
    {
        const int iCommand = pucData[uiPos];
        const size_t uiLength = std::min<size_t>(pucData[uiPos + 1], uiSize - uiPos - 2);
        const uint8_t* pucBody = pucData + uiPos + 2;
        uiPos += 2 + uiLength;
        const uint8_t ucPoints = kState.ucPoints;
        ByteReader kReader(pucBody, uiLength);
        const ZoneSkillAnswer kAnswer = AnswerSkillRequest(18, iCommand, kReader, kState, kBag);
        FUZZ_CHECK(kAnswer.bKnown == (iCommand == 10 || iCommand == 17 || iCommand == 34 || iCommand == 36));
        FUZZ_CHECK(kState.kProduction.size() <= 2);
        for (const auto& [usId, aucLevels] : kState.kUpgrades)
            for (uint8_t ucLevel : aucLevels)
                FUZZ_CHECK(ucLevel <= 5);
        if (iCommand == 17 && kAnswer.kMismatch.empty())
            FUZZ_CHECK(uiLength == 6);
        if (iCommand != 17)
            FUZZ_CHECK(kState.ucPoints == ucPoints);
        // The skill answers name the skill; a reset also empties the scroll's bag cell (12/1).
        for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
            FUZZ_CHECK(kMessage.iDepartment == 12 ||
                       (kMessage.kPayload.size() >= 2 && uiLength >= 2 && kMessage.kPayload[0] == pucBody[iCommand == 36 ? 1 : 0]));
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0 || uiSize > 1u << 16)
        return 0;
    if (pucData[0] == 0)
        FuzzTables(pucData + 1, uiSize - 1);
    else
        FuzzZone(pucData + 1, uiSize - 1);
    return 0;
}
