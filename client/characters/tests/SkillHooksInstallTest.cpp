#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/ui/controls/CoolTimeSweep.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/tests/UiCompositeSupport.h"

#include <gtest/gtest.h>

namespace skillinstall
{
class SkillHooksInstallTest : public UiCompositeTest
{
protected:
    void TearDown() override
    {
        SetSkillHooks({});
        SkillCoolDownList::Get().Clear();
        ClearCoolTimeSlots();
        SetAppCharacterOwner(nullptr);
        ResetCharWorldHooks();
        UiCompositeTest::TearDown();
    }
};

TEST_F(SkillHooksInstallTest, TheProgramsStartUpShowsRunningCooldownsOnTheSkillSlots)
{
    InstallCharacterSubsystem();
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ItemSlotButton* pkOther = CreateItemSlotButton(40, 0, 32, 32, nullptr);
    ASSERT_TRUE(pkSlot && pkOther);
    pkSlot->SetKey(7);
    pkOther->SetKey(8);
    RegisterCoolTimeSlot(pkSlot);
    RegisterCoolTimeSlot(pkOther);
    SkillCoolDown* pkRecord = new SkillCoolDown;
    pkRecord->m_uiSkillId = 7;
    pkRecord->m_fDurationSeconds = 30.0f;
    SkillCoolDownList::Get().Append(pkRecord);

    RestartCooldownTimers();
    ASSERT_NE(pkSlot->GetSweep(), nullptr);
    EXPECT_TRUE(pkSlot->GetSweep()->IsRunning());
    EXPECT_EQ(pkOther->GetSweep(), nullptr);
}

// A slot redrawn with its key (the quick-slot bar clears the key, then sets it again) loses its
// sweep; the next frame's cool-down step finds the slot's refresh mark and shows the cool-down
// that still runs. Without a new key no timer is started again.
TEST_F(SkillHooksInstallTest, ASlotGivenItsKeyAgainShowsTheRunningCooldownFromTheNextFrame)
{
    InstallCharacterSubsystem();
    ItemSlotButton* pkSlot = CreateItemSlotButton(0, 0, 32, 32, nullptr);
    ASSERT_NE(pkSlot, nullptr);
    RegisterCoolTimeSlot(pkSlot);
    pkSlot->SetKey(7);
    SkillCoolDown* pkRecord = new SkillCoolDown;
    pkRecord->m_uiSkillId = 7;
    pkRecord->m_fDurationSeconds = 30.0f;
    SkillCoolDownList::Get().Append(pkRecord);
    UpdateCooldowns(0.0f);
    ASSERT_NE(pkSlot->GetSweep(), nullptr);
    EXPECT_TRUE(pkSlot->GetSweep()->IsRunning()) << "the slot's first key shows the running cool-down";
    EXPECT_FALSE(pkSlot->HasCoolTimeRefreshMark());

    pkSlot->SetKey(ItemSlotButton::kNoKey);
    pkSlot->SetKey(7);
    EXPECT_FALSE(pkSlot->GetSweep()->IsRunning());
    UpdateCooldowns(0.0f);
    EXPECT_TRUE(pkSlot->GetSweep()->IsRunning());

    // No new key: the step leaves a stopped sweep alone.
    pkSlot->SetKey(ItemSlotButton::kNoKey);
    UpdateCooldowns(0.0f);
    EXPECT_FALSE(pkSlot->GetSweep()->IsRunning());
}
}  // namespace skillinstall
