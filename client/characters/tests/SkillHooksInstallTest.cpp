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
}  // namespace skillinstall
