// Furniture use and seats: the leave request sent once when the main character changes seats,
// free and nearest action positions, seats taken over by another character, where a seated
// character stands, and the effect cost text.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace houseseattest
{
using namespace sample_minihouse;

// Builds the chair's 40-byte item row, with the id low byte first and the name from byte 2. The
// zero fill ends the name, which must stay below 32 characters.
std::vector<uint8_t> SeatItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(40, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
    return kRow;
}

// An MHEmotion row: group, marker, action, sequences, tooltip at 12, icon cell at 44, texture at 45.
std::vector<uint8_t> EmotionRow(uint16_t usGroup, uint8_t ucMarker, uint8_t ucAction)
{
    std::vector<uint8_t> kRow(77, 0);
    kRow[0] = static_cast<uint8_t>(usGroup);
    kRow[1] = static_cast<uint8_t>(usGroup >> 8);
    kRow[2] = ucMarker;
    kRow[3] = ucAction;
    // The first sequence byte repeats the action number, which keeps the rows of one group apart;
    // the other sequence bytes stay zero.
    kRow[4] = static_cast<uint8_t>(ucAction);
    std::memcpy(kRow.data() + 12, "Sit", 3);
    return kRow;
}

// The parent holds the new node once it is attached, so the returned pointer is good for as long
// as the parent keeps it. The position is relative to the parent and reaches world space with the
// next Update of the root.
NiNode* Named(NiNode* pkParent, const char* pcName, const NiPoint3& kAt)
{
    NiNode* pkNode = new NiNode();
    pkNode->SetName(pcName);
    pkNode->SetTranslate(kAt);
    pkParent->AttachChild(pkNode);
    return pkNode;
}

// Sets up a house with one chair, handle 5, that has two action positions, and an emotion table
// for its action group. The tables and the program path are shared by the whole process, so
// TearDown puts them back.
class MiniHouseSeatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string kProgram = m_kFolder.Root().string() + "/";
        ASSERT_TRUE(WriteSampleMiniHouseModels(kProgram));
        // Makes the temporary folder the program's folder. The reset makes the resource paths
        // follow the override, and both must come before AddFurniture, which needs the sample
        // models written there.
        os::SetModuleFileNameOverride(m_kFolder.Path("Marova"));
        ResetResourcePathsForTest();
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        ASSERT_TRUE(kItems.AddRow(SeatItemRow(kChairItemId, kChairItemName).data(), 40));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        // The chair: two action positions, action group 3.
        std::vector<uint8_t> kChair = FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey);
        // Guards the two writes below, which reach up to byte 147.
        ASSERT_GE(kChair.size(), 148u);
        kChair[146] = 2;
        kChair[147] = 3;
        DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
        ASSERT_TRUE(kRows.AddRow(kChair.data(), kChair.size()));
        ASSERT_TRUE(kRows.WriteFile(m_kFolder.Path("F.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(m_kFolder.Path("F.qzt").c_str()));
        DataTableWriter kEmotions(MHEmotionTable::kLayoutId);
        // Group 3 has two actions, one with marker 0xFF and one with marker 0. Group 4 repeats
        // action 1, so an action number alone does not name a row.
        for (const std::vector<uint8_t>& kRow : {EmotionRow(3, 0xFF, 1), EmotionRow(3, 0, 2), EmotionRow(4, 0xFF, 1)})
            ASSERT_TRUE(kEmotions.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kEmotions.WriteFile(m_kFolder.Path("M.qzt").c_str()));
        ASSERT_TRUE(MHEmotionTable::Load(m_kFolder.Path("M.qzt").c_str()));
        m_spScene = new NiNode();
        // The house needs its scene node first, then has to be entered, before a piece is added.
        ASSERT_EQ(m_kHouse.InitMiniHouseState(m_spScene.get()), 1);
        m_kHouse.EnterMiniHouse(true);
        ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    }
    void TearDown() override
    {
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MHEmotionTable::Release();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
    }

    // Declared first, so the engine outlives the house and the scene node when the members are
    // destroyed.
    EngineStartupScope m_kEngine;
    worldtest::TempFolder m_kFolder;
    MiniHouseWorld m_kHouse;
    NiRefPtr<NiNode> m_spScene;
};
}  // namespace houseseattest

using houseseattest::MiniHouseSeatsTest;

// Follows one use record through a series of changes. The fifth argument says whether the
// character is seated, and Leave counts the requests that would go to the server.
TEST_F(MiniHouseSeatsTest, ChangingSeatsWhileSeatedSendsTheLeaveRequestOnce)
{
    FurnitureUseRecord kUse;
    int iLeaves = 0;
    const auto Leave = [&] { ++iLeaves; };
    MHEmotionRow kRow;
    ASSERT_TRUE(minihouse_rows::FindEmotionByAction(3, 2, kRow)) << "the menu marker is not needed to find an action";
    // 0xFFFF stands for no piece, so clearing an empty record changes nothing and answers false.
    EXPECT_FALSE(SetFurnitureUse(kUse, 0xFFFF, 0, nullptr, false, Leave)) << "nothing in use to clear";
    EXPECT_TRUE(SetFurnitureUse(kUse, 5, 1, &kRow, true, Leave));
    EXPECT_EQ(iLeaves, 1) << "seated elsewhere (nothing in use yet) before the new use is stored";
    EXPECT_EQ(kUse.usHandle, 5);
    // The former handle was 0xFFFF, which reads as -1 in a signed 16-bit value.
    EXPECT_EQ(kUse.sPreviousHandle, -1);
    EXPECT_TRUE(kUse.bRow);
    EXPECT_TRUE(SetFurnitureUse(kUse, 5, 1, &kRow, true, Leave));
    EXPECT_EQ(iLeaves, 1) << "the same piece and position send nothing";
    // Another position of the same piece is a change too: the request is sent and position 1 with
    // handle 5 moves to the previous fields.
    EXPECT_TRUE(SetFurnitureUse(kUse, 5, 0, nullptr, true, Leave));
    EXPECT_EQ(iLeaves, 2);
    EXPECT_EQ(kUse.ucPreviousActPos, 1);
    EXPECT_EQ(kUse.sPreviousHandle, 5);
    EXPECT_TRUE(SetFurnitureUse(kUse, 6, 0, nullptr, false, Leave));
    EXPECT_EQ(iLeaves, 2) << "standing: no leave request";
    // Clearing with -1 stores 0xFFFF as the handle. The previous position becomes the 4 passed in,
    // not the 0 that was in use, the previous handle becomes -1, not 6, and no request is sent
    // although the character is seated.
    EXPECT_TRUE(SetFurnitureUse(kUse, -1, 4, nullptr, true, Leave));
    EXPECT_EQ(kUse.usHandle, 0xFFFF);
    EXPECT_EQ(kUse.ucPreviousActPos, 4);
    EXPECT_EQ(kUse.sPreviousHandle, -1);
    EXPECT_EQ(iLeaves, 2);
}

// FindFreeActPos takes the piece, the character and the wanted position, while AddSeat takes the
// position, the character and the piece; mind the order when adding a step. Each step builds on
// the seats left by the one before.
TEST_F(MiniHouseSeatsTest, FreePositionsAndSeatsTakenOverByAnotherCharacter)
{
    FurnitureMap& rkMap = m_kHouse.GetFurniture();
    EXPECT_EQ(FindFreeActPos(rkMap, 99, 1, 0), kNoActPos) << "unknown piece";
    EXPECT_EQ(FindFreeActPos(rkMap, 5, 1, 1), 1);
    ASSERT_TRUE(AddSeat(rkMap, 1, 1, 5));
    EXPECT_EQ(FindFreeActPos(rkMap, 5, 1, 1), 1) << "held by the asking character itself";
    // Character 1 holds position 1, so character 2 is offered 0 in its place.
    EXPECT_EQ(FindFreeActPos(rkMap, 5, 2, 1), 0) << "the lowest free one instead";
    ASSERT_TRUE(AddSeat(rkMap, 0, 3, 5));
    EXPECT_EQ(FindFreeActPos(rkMap, 5, 2, 1), kNoActPos) << "both of its two positions are taken";
    // Another character taking position 1 evicts its holder.
    ASSERT_TRUE(AddSeat(rkMap, 1, 2, 5));
    FurnitureObject* pkChair = rkMap.Find(5);
    EXPECT_EQ(pkChair->GetSeatOccupant(1), 2);
    EXPECT_EQ(rkMap.FindBySeatedChar(1), nullptr);
    // A character that moves to another position leaves its former one.
    ASSERT_TRUE(AddSeat(rkMap, 1, 3, 5));
    EXPECT_TRUE(pkChair->IsSeatFree(0));
    EXPECT_FALSE(AddSeat(rkMap, 0, 4, 99));
    EXPECT_TRUE(RemoveSeatOfChar(rkMap, 3));
    // The first call already freed the seat, so there is nothing left to remove.
    EXPECT_FALSE(RemoveSeatOfChar(rkMap, 3));
    EXPECT_TRUE(pkChair->IsSeatFree(1));
}

// Uses a hand-built node tree in place of the chair model, with position nodes one level below the
// root's child, so the search has to go deeper than the root's own children.
TEST_F(MiniHouseSeatsTest, NearestPositionAndTheSeatPose)
{
    NiRefPtr<NiNode> spRoot = new NiNode();
    houseseattest::Named(spRoot.get(), "Body", NiPoint3(0, 0, 0));
    NiNode* pkSeat = houseseattest::Named(spRoot.get(), "Chair", NiPoint3(0, 0, 0));
    houseseattest::Named(pkSeat, "ActPos00", NiPoint3(10, 0, 0));
    houseseattest::Named(pkSeat, "ActPos07", NiPoint3(0, 20, 0));
    houseseattest::Named(pkSeat, "ActPos03", NiPoint3(0, 0, 20));
    // Brings the world positions up to date; without it the distances would not see the
    // translations set above.
    spRoot->Update(0.0f);
    // ActPos07 is 1 unit away and ActPos00 about 21.5. The answer is the number in the node's
    // name, not its place among the children.
    EXPECT_EQ(FindNearestActPos(spRoot.get(), NiPoint3(0, 19, 0)), 7);
    EXPECT_EQ(FindNearestActPos(spRoot.get(), NiPoint3(11, 0, 0)), 0);
    EXPECT_EQ(FindNearestActPos(spRoot.get(), NiPoint3(20, 0, 0)), 7) << "equal distances: the first collected";
    NiRefPtr<NiNode> spEmpty = new NiNode();
    // Without position nodes the answer is 0, the same as for ActPos00.
    EXPECT_EQ(FindNearestActPos(spEmpty.get(), NiPoint3(1, 1, 1)), 0);
    ASSERT_NE(FindActPosNode(spRoot.get(), 3), nullptr);
    EXPECT_EQ(FindActPosNode(spRoot.get(), 4), nullptr);

    // A floor piece seats at the node; a wall piece on the ground under it.
    NiAVObject* pkNode = FindActPosNode(spRoot.get(), 3);
    SeatPose kPose;
    // The ground lies at -1, well away from the node's height of 20, so the z of the pose tells
    // which of the two was used.
    const auto Ground = [](float fX, float fY, NiPoint3& rk) {
        rk = NiPoint3(fX, fY, -1.0f);
        return true;
    };
    ASSERT_TRUE(ComputeSeatPose(spRoot.get(), pkNode, false, Ground, kPose));
    EXPECT_FLOAT_EQ(kPose.kPosition.z, 20.0f);
    // The flag marks a wall piece: its seat takes the ground's height in place of the node's.
    ASSERT_TRUE(ComputeSeatPose(spRoot.get(), pkNode, true, Ground, kPose));
    EXPECT_FLOAT_EQ(kPose.kPosition.z, -1.0f);
    EXPECT_FALSE(ComputeSeatPose(spRoot.get(), nullptr, false, Ground, kPose));
    // An unturned piece turns the character by a half turn.
    EXPECT_NEAR(kPose.kRotation.m_afEntry[2][2], 1.0f, 1e-4f);
    // A half turn about z gives cos 180 = -1 here, while the z axis keeps its 1.
    EXPECT_NEAR(kPose.kRotation.m_afEntry[0][0], -1.0f, 1e-4f);
}

// Builds a rotation about z and takes it apart again. The angles lie between 0 and pi, where angle
// and axis are unique; a larger one could equally be read as a smaller turn about the opposite
// axis.
TEST_F(MiniHouseSeatsTest, RotationAngleAndAxisComeBack)
{
    for (const float fAngle : {0.3f, 1.2f, 2.9f})
    {
        NiMatrix3x3 kRotation;
        kRotation.FromAngleAxis(fAngle, 0.0f, 0.0f, 1.0f);
        float fOut = 0.0f;
        NiPoint3 kAxis;
        RotationAngleAxis(kRotation, fOut, kAxis);
        EXPECT_NEAR(fOut, fAngle, 1e-4f);
        EXPECT_NEAR(kAxis.z, 1.0f, 1e-4f);
    }
}

// One silver is 1000 copper, one gold 1000 silver and one gem 100 gold, so 1002003 splits into 1,
// 2 and 3. Parts that are zero are left out. Silver and copper bring a leading space even when
// they come first, and copper a trailing one too, so the closing word follows silver or gold
// directly.
TEST(HouseEffectCostTest, PartsInOrderWithTheirTexts)
{
    struct Case
    {
        int64_t llCost;
        const char* pcText;
    };
    const Case kCases[] = {
        {1002003, "1G 2S 3C done \n"},
        {5000, " 5Sdone \n"},
        {7, " 7C done \n"},
        {0, "done \n"},
        // Gems are shown too: 101,000,000 copper is one gem and one gold.
        {101000000, "1E 1Gdone \n"},
        {300000005, "3E 5C done \n"},
    };
    // The unit names and the closing word are passed in, so no text table has to be loaded.
    for (const Case& k : kCases)
        EXPECT_EQ(BuildEffectCostText(k.llCost, "E", "G", "S", "C", "done"), k.pcText) << k.llCost;
}
