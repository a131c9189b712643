// The own character placed when the in-game state is entered: it takes the zone entry record and
// the account data (handle, name, points and their maxima, the model of its shape, the place on
// free ground), wears the equipped items and stands at act mode 1 with an empty party; an entry on
// blocked ground or without a handle is refused.
#include "client/app/application/GameSubsystemHooks.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameFrameWork.h"

#include <gtest/gtest.h>

#include <cstring>

namespace game_main_char_entry
{
using namespace sample_char;

class GameMainCharEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetReportedSeams();
        Inventory::Reset();
        PartyInfo::Get().Clear();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        kHooks.kRandom = [] { return 0; };
        kHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 7.0f);
            return true;
        };
        kHooks.kIsCellBlocked = [this](float, float) { return m_bBlocked; };
        ASSERT_TRUE(LoadPlayerActionTables());
        // The account data of a fighter called "Tarn" at 70 of 90 HP and 30 of 40 SP, level 5, and
        // the zone's entry record: handle 0x1234 standing at (400, 520).
        PlayerCharData& kData = PlayerCharData::Get();
        CharBaseRecord kBase{};
        std::memcpy(&kBase[4], "Tarn", 4);
        kBase[21] = 5;
        const uint32_t auiFields[][2] = {{38, 70}, {42, 30}};
        for (const auto& kField : auiFields)
            for (size_t i = 0; i < 4; ++i)
                kBase[kField[0] + i] = uint8_t(kField[1] >> (8 * i));
        kData.SetCharBase(kBase);
        kData.SetShape(ShapeRecord{uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0});
        m_kEntry = EntryRecord{};
        m_kEntry[0] = 0x34;
        m_kEntry[1] = 0x12;
        const uint32_t auiAt[2] = {400, 520};
        std::memcpy(m_kEntry.data() + GameFrameWork::kZoneEntryPositionOffset, auiAt, sizeof(auiAt));
        kData.SetEntryRecord(m_kEntry);
        // The maxima live in the entry record's stats.
        kData.SetMaxHP(90);
        kData.SetMaxSP(40);
    }
    void TearDown() override
    {
        Inventory::Reset();
        PartyInfo::Get().Clear();
        PlayerCharData::Get().Reset();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetReportedSeams();
        ReleaseActionTables();
    }

    SampleCharacterScope m_kScope;
    GameFrameWork m_kGame;
    EntryRecord m_kEntry{};
    bool m_bBlocked = false;
};

TEST_F(GameMainCharEntryTest, TheOwnCharacterEntersWithItsDataModelAndEquipment)
{
    // A helmet worn in equipment slot 0; a party member left from before.
    ItemObjectPtr spHelm = CreateItemById(kHelmItem);
    ASSERT_NE(spHelm, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spHelm.get(), 0));
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Bo")), nullptr);

    ASSERT_TRUE(m_kGame.PlaceMainCharacter());
    MainChar* pkMain = g_PKMAINCHAR;
    ASSERT_NE(pkMain, nullptr);
    EXPECT_EQ(pkMain->GetHandle(), 0x1234);
    EXPECT_STREQ(pkMain->GetName(), "Tarn");
    EXPECT_EQ(pkMain->GetHp(), 70);
    EXPECT_EQ(pkMain->GetMaxHp(), 90);
    EXPECT_EQ(pkMain->GetSp(), 30);
    EXPECT_EQ(pkMain->GetMaxSp(), 40);
    EXPECT_NE(pkMain->GetBody(), nullptr) << "the model of the fighter's shape, with its animations";
    EXPECT_EQ(pkMain->GetModel().GetSlot(0), kHelmItem) << "the equipped helmet is worn";
    const NiPoint3 kAt = pkMain->GetPosition();
    EXPECT_FLOAT_EQ(kAt.x, 400.0f);
    EXPECT_FLOAT_EQ(kAt.y, 520.0f);
    EXPECT_FLOAT_EQ(kAt.z, 7.0f);
    EXPECT_EQ(pkMain->GetActMode(), 1);
    EXPECT_EQ(PartyInfo::Get().GetMemberCount(), 0);
    // Standing: no walk of an earlier stay is waiting.
    EXPECT_FLOAT_EQ(pkMain->GetMoveTarget().x, 400.0f);
    EXPECT_FLOAT_EQ(pkMain->GetMoveTarget().y, 520.0f);
}

TEST_F(GameMainCharEntryTest, AnEntryOnBlockedGroundOrWithoutAHandleIsRefused)
{
    m_bBlocked = true;
    EXPECT_FALSE(m_kGame.PlaceMainCharacter());
    m_bBlocked = false;
    m_kEntry[0] = m_kEntry[1] = 0xFF;
    PlayerCharData::Get().SetEntryRecord(m_kEntry);
    EXPECT_FALSE(m_kGame.PlaceMainCharacter()) << "0xFFFF names no character";
}
}  // namespace game_main_char_entry
