// The view, act and battle messages reach the characters, the player record and the sound manager
// through the program's own installation (InstallGameState): activity kinds of other characters
// and of the own one (from the held item), the own dash target and battle value, and the notice's
// interface sound, none of them reported as a missing part.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace view_receivers_test
{
constexpr uint16_t kOwnHandle = 21;
constexpr uint16_t kOtherHandle = 22;

std::vector<uint8_t>& Put16(std::vector<uint8_t>& rkBytes, uint32_t uiValue)
{
    rkBytes.push_back(uint8_t(uiValue));
    rkBytes.push_back(uint8_t(uiValue >> 8));
    return rkBytes;
}
std::vector<uint8_t>& Put32(std::vector<uint8_t>& rkBytes, uint32_t uiValue)
{
    return Put16(Put16(rkBytes, uiValue & 0xFFFF), uiValue >> 16);
}

class GameViewReceiversTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CharMgr::Get().Reset();
        ResetReportedSeams();
        Inventory::Reset();
        PlayerCharData::Get().Reset();
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 5.0f);
            return true;
        };
        InstallGameState();
        m_upGame = std::make_unique<GameFrameWork>();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kOwnHandle);
        m_pkOther = new Char();
        m_pkOther->SetHandle(kOtherHandle);
        CharMgr::Get().Register(m_pkOther, false);
    }
    void TearDown() override
    {
        m_upGame.reset();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        Inventory::Reset();
        PlayerCharData::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        ResetReportedSeams();
    }
    void Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        m_upGame->OnPacket(iDepartment, iCommand, kReader);
    }
    void ExpectNoMissingPart()
    {
        for (const std::string& kSeam : GetReportedSeams())
            ADD_FAILURE() << "reported as not built: " << kSeam;
    }

    EngineStartupScope m_kEngine;
    std::unique_ptr<GameFrameWork> m_upGame;
    Char* m_pkOther = nullptr;
};
}  // namespace view_receivers_test
using view_receivers_test::GameViewReceiversTest;

TEST_F(GameViewReceiversTest, ActivityKindsComeFromTheServerForOthersAndFromTheHeldItemForTheOwnCharacter)
{
    using namespace view_receivers_test;
    // (8, 41): another character's activity, by its handle; an unknown handle changes nobody.
    std::vector<uint8_t> kCmd;
    Put16(kCmd, kOtherHandle).push_back(6);
    Send(8, 41, kCmd);
    EXPECT_EQ(m_pkOther->GetActivityKind(), 6);
    EXPECT_EQ(m_pkOther->GetActMode(), 4);
    std::vector<uint8_t> kUnknown;
    Put16(kUnknown, 999).push_back(9);
    Send(8, 41, kUnknown);
    EXPECT_EQ(m_pkOther->GetActivityKind(), 6);
    EXPECT_EQ(g_PKMAINCHAR->GetActivityKind(), 0);
    // (26, 2): the own store's answer takes the held item's kind first, whatever the result.
    Inventory::Get().SetActivityKind(3);
    std::vector<uint8_t> kRefused;
    Put16(kRefused, 0xFFFF);
    Send(26, 2, kRefused);
    EXPECT_EQ(g_PKMAINCHAR->GetActivityKind(), 3);
    ExpectNoMissingPart();
}

// Sitting is shown: the house model's node replaces the body of the own character when the sit
// is taken (8/40 with 2689) and of another one told to sit (8/41); standing (8/43 with 2689) and
// a new appearance (8/44) bring the body back. A refused sit leaves the body where it is.
TEST_F(GameViewReceiversTest, SittingShowsTheHouseInPlaceOfTheBodyAndStandingBringsTheBodyBack)
{
    using namespace view_receivers_test;
    const auto ShowsHouse = [](const Char& kChar) {
        return kChar.GetHouseNode()->GetParent() == kChar.GetModelHolder() && !kChar.GetHouseNode()->GetAppCulled() &&
               kChar.GetBodyNode()->GetAppCulled();
    };
    const auto ShowsBody = [](const Char& kChar) {
        return kChar.GetBodyNode()->GetParent() == kChar.GetModelHolder() && !kChar.GetBodyNode()->GetAppCulled() &&
               kChar.GetHouseNode()->GetAppCulled();
    };
    ASSERT_TRUE(ShowsBody(*g_PKMAINCHAR));
    std::vector<uint8_t> kRefused;
    Put16(kRefused, 2691);
    Send(8, 40, kRefused);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    EXPECT_TRUE(ShowsBody(*g_PKMAINCHAR));
    std::vector<uint8_t> kTaken;
    Put16(kTaken, 2689);
    Send(8, 40, kTaken);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 4);
    EXPECT_TRUE(ShowsHouse(*g_PKMAINCHAR)) << "the own character sits";
    Send(8, 43, kTaken);
    EXPECT_EQ(g_PKMAINCHAR->GetActMode(), 1);
    EXPECT_TRUE(ShowsBody(*g_PKMAINCHAR)) << "the own character stands up";
    std::vector<uint8_t> kOther;
    Put16(kOther, kOtherHandle).push_back(0);
    Send(8, 41, kOther);
    EXPECT_TRUE(ShowsHouse(*m_pkOther)) << "another character sits";
    std::vector<uint8_t> kLook;
    Put16(kLook, kOtherHandle);
    kLook.insert(kLook.end(), 4 + 43, 0);
    Send(8, 44, kLook);
    EXPECT_EQ(m_pkOther->GetActMode(), 1);
    EXPECT_TRUE(ShowsBody(*m_pkOther)) << "another character stands in its new looks";
    ExpectNoMissingPart();
}

TEST_F(GameViewReceiversTest, TheOwnDashTargetAndBattleValueAreKeptAndOthersLeaveThemAlone)
{
    using namespace view_receivers_test;
    // (8, 105): handle, 8 bytes, x, y, speed, flags; the own character keeps the ground point.
    const auto Dash = [](uint16_t usHandle, uint32_t uiX, uint32_t uiY) {
        std::vector<uint8_t> kBody;
        Put16(kBody, usHandle);
        kBody.insert(kBody.end(), 8, 0);
        Put32(kBody, uiX);
        Put32(kBody, uiY);
        Put16(kBody, 120).push_back(0);
        return kBody;
    };
    Send(8, 105, Dash(kOtherHandle, 300, 400));
    EXPECT_EQ(g_PKMAINCHAR->GetDashTarget().x, 0.0f);
    Send(8, 105, Dash(kOwnHandle, 100, 200));
    const NiPoint3 kTarget = g_PKMAINCHAR->GetDashTarget();
    EXPECT_EQ(kTarget.x, 100.0f);
    EXPECT_EQ(kTarget.y, 200.0f);
    EXPECT_EQ(kTarget.z, 5.0f);
    // (9, 75): handle, 2 bytes, the 32-bit value; only the own handle's is kept.
    const auto Value = [](uint16_t usHandle, uint32_t uiValue) {
        std::vector<uint8_t> kBody;
        Put16(kBody, usHandle);
        Put16(kBody, 0);
        Put32(kBody, uiValue);
        return kBody;
    };
    Send(9, 75, Value(kOtherHandle, 77));
    EXPECT_EQ(PlayerCharData::Get().GetBattleValue(), 0u);
    Send(9, 75, Value(kOwnHandle, 0x01020304));
    EXPECT_EQ(PlayerCharData::Get().GetBattleValue(), 0x01020304u);
    ExpectNoMissingPart();
}

TEST_F(GameViewReceiversTest, TagMessagesSetTheCharactersTagValueAndFlag)
{
    using namespace view_receivers_test;
    const auto Tag = [](uint16_t usHandle, uint32_t uiValue) {
        std::vector<uint8_t> kBody;
        Put16(kBody, usHandle);
        Put32(kBody, uiValue);
        return kBody;
    };
    Send(4, 150, Tag(kOtherHandle, 0xA1B2C3D4));
    EXPECT_EQ(m_pkOther->GetTagValue(), 0xA1B2C3D4u);
    EXPECT_TRUE(m_pkOther->IsTagged());
    Send(4, 110, Tag(kOtherHandle, 7));
    EXPECT_EQ(m_pkOther->GetTagValue(), 7u);
    EXPECT_FALSE(m_pkOther->IsTagged());
    // A short body and an unknown handle change nobody.
    std::vector<uint8_t> kShort = Tag(kOtherHandle, 9);
    kShort.pop_back();
    Send(4, 150, kShort);
    Send(4, 150, Tag(999, 9));
    EXPECT_EQ(m_pkOther->GetTagValue(), 7u);
    EXPECT_FALSE(m_pkOther->IsTagged());
    ExpectNoMissingPart();
}
