// The sample skills on the standing figures the sample program folder holds: every skill a sample
// character holds plays the sequences its actions name (the cast, the held cast until the server's
// result, the fire), releases the fire action's effect, and then the figure stands idle again
// with no skill left.
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/figures/SampleFigures.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "engine/animation/sequences/NiSequenceDirector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sampleskillmotions
{
using namespace sample_char;

class SampleSkillMotionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        // As the sample data tool leaves a program folder: the standing figures over the flat ones.
        ASSERT_TRUE(WriteSampleFigures(m_kScope.Root()));
        CharResourceCache::Get().ReleaseAll();
        UseFlatGroundHooks();
        ASSERT_TRUE(LoadPlayerActionTables());
        const std::string kTables = m_kScope.Data() + "SampleSkills\\";
        ASSERT_TRUE(WriteSampleDataSet(kTables));
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        ASSERT_TRUE(ActiveSkillTable::Load((kTables + ActiveSkillTable::kFileName).c_str()));
        ASSERT_TRUE(ActiveSkillViewTable::Load((kTables + ActiveSkillViewTable::kFileName).c_str()));
        GetActionEventHooks().kPlayEffect = [this](const ActionRecord& kRecord, uint32_t uiIndex, Char&, Char*, bool) {
            m_kEffects.push_back(kRecord.GetEffect(uiIndex));
        };
    }
    void TearDown() override
    {
        GetActionEventHooks().kPlayEffect = nullptr;
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        ReleaseActionTables();
        ResetCharWorldHooks();
    }
    std::unique_ptr<Char> Player(uint8_t ucClass)
    {
        auto spChar = std::make_unique<Char>();
        const uint8_t aucShape[4] = {uint8_t(1 | (ucClass << 2) | (1 << 7)), 0, 0, 0};
        spChar->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody =
            CharResourceCache::Get().GetBodyAnimation(ucClass, 1, CharResourceCache::BODY_GAME);
        if (!spBody)
            return nullptr;
        spChar->SetBody(spBody.get());
        spChar->SetHandle(0x2001);
        spChar->SetAlwaysInView(true);
        spChar->PlaceAt(NiPoint3(0, 0, 5), NiPoint3(0, 1, 0));
        return spChar;
    }
    // The sequence the figure's action table plays for an action name (-1: none).
    static int32_t SequenceOf(const Char& kChar, const char* pcAction)
    {
        const ActionTable* pkTable = GetPlayerActionTable(kChar.GetClassId(), 1);
        const ActionRecord* pkRecord = pkTable ? pkTable->FindAction(pcAction, nullptr, false) : nullptr;
        return pkRecord ? pkRecord->iSequenceId : -1;
    }
    // Frames of 0.05 s until the skill step is reached (true) or the time is up.
    bool RunUntil(Char& rkChar, int32_t iState, float fSeconds)
    {
        for (float fEnd = m_fTime + fSeconds; m_fTime < fEnd;)
        {
            m_fTime += 0.05f;
            StepFrame(rkChar, m_fTime);
            if (rkChar.GetActionState() == iState)
                return true;
        }
        return false;
    }

    SampleCharacterScope m_kScope;
    std::vector<std::string> m_kEffects;
    float m_fTime = 1.0f;
};

TEST_F(SampleSkillMotionsTest, EverySampleSkillPlaysItsActionsOnEachFigureAndEndsIdle)
{
    // The cleaves and the mending of the sample character, the rally its trainer teaches.
    const uint16_t ausSkills[] = {100, 101, 102, 110, kSampleTrainerSkill};
    for (const sample_figures::FigureLine& kLine : sample_figures::kFigureLines)
        for (uint16_t usSkill : ausSkills)
        {
            SCOPED_TRACE(std::string(kLine.pcFolder) + " skill " + std::to_string(usSkill));
            std::unique_ptr<Char> spChar = Player(kLine.ucLine);
            ASSERT_TRUE(spChar);
            StepFrame(*spChar, m_fTime);
            CharSkillViewRow kView;
            ASSERT_TRUE(CharSkillViewRow::Find(usSkill, kView));
            const int32_t iFire = SequenceOf(*spChar, kView.acFireAction);
            ASSERT_GE(iFire, 0) << "the figure's actions hold the fire action " << kView.acFireAction;
            m_kEffects.clear();
            spChar->UseSkillOnTarget(spChar.get(), 1, usSkill);
            if (kView.iCastStep != 0)
            {
                ASSERT_TRUE(RunUntil(*spChar, 2, 0.5f));
                EXPECT_EQ(spChar->GetBaseSequence(), SequenceOf(*spChar, kView.acCastAction)) << "the cast plays";
                ASSERT_TRUE(RunUntil(*spChar, 4, 2.0f));
                EXPECT_EQ(spChar->GetBaseSequence(), SequenceOf(*spChar, kView.acLoopAction)) << "the held cast plays";
                // Held until the server's result comes.
                EXPECT_FALSE(RunUntil(*spChar, 5, 1.0f));
                spChar->SetSkillResultReceived(1);
            }
            ASSERT_TRUE(RunUntil(*spChar, 6, 0.5f));
            EXPECT_EQ(spChar->GetBaseSequence(), iFire) << "the fire action plays";
            ASSERT_TRUE(RunUntil(*spChar, 0, 3.0f)) << "the skill ends";
            EXPECT_FALSE(spChar->HasCurrentSkill());
            // The fire action's effect went with it (the mending's light, the others' burst).
            const ActionRecord* pkFire =
                GetPlayerActionTable(spChar->GetClassId(), 1)->FindAction(kView.acFireAction, nullptr, false);
            ASSERT_NE(pkFire->GetEffect(0), nullptr);
            EXPECT_EQ(m_kEffects, std::vector<std::string>{pkFire->GetEffect(0)});
            // Nothing stays: the figure is back in an idle.
            RunUntil(*spChar, -1, 0.5f);
            EXPECT_EQ(Char::SequenceGroupOf(spChar->GetBaseSequence()), 100000);
        }
    const ActionTable* pkTable = GetPlayerActionTable(1, 1);
    ASSERT_NE(pkTable, nullptr);
    EXPECT_STREQ(pkTable->FindAction(kSampleMendAction, nullptr, false)->GetEffect(0), kSampleMendEffect);
}
}  // namespace sampleskillmotions
