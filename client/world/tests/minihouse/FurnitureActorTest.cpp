// A piece of furniture whose model is an animated actor (a ".kfm" control file with its model and
// sequence files, written for the test): the furniture row's model kind 1 loads the ".kfm", the
// placement animation (kind 10001) plays when the piece is attached, and a removal with a removal
// animation (kind 10002) keeps the piece until that sequence has run to its end, when the frame
// update takes it away; a piece without one goes at once.
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/ResNIFElement.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/animation/tests/SequenceDirectorSupport.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace furnitureactortest
{
using namespace sample_minihouse;

constexpr uint16_t kBedItem = 7110;
constexpr uint16_t kBedRow = 10;
constexpr const char* kBedName = "MHBed01";
constexpr const char* kBedModel = "MHBed";
// The director's sequences: the placement (a short clamp), the idle loop and the removal.
constexpr int32_t kPlaceSequence = 100;
constexpr int32_t kIdleSequence = 101;
constexpr int32_t kRemoveSequence = 102;
constexpr float kRemoveLength = 0.5f;
// The MiniHouseObjAni rows: 1 placement (10001) going on to 2, 2 the idle loop (10000), 3 the
// removal (10002).
constexpr uint16_t kPlaceRow = 1;
constexpr uint16_t kIdleRow = 2;
constexpr uint16_t kRemoveRow = 3;

std::vector<uint8_t> ItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(40, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
    return kRow;
}

// A MiniHouseObjAni row of the bed: id, its item (the key), kind (at 5), director sequence (at 7), next row (at 11).
std::vector<uint8_t> AniRow(uint16_t usId, uint16_t usKind, int32_t iSequence, uint16_t usNext)
{
    return TableRowBuilder()
        .PutU16(usId)
        .PutU16(kBedItem)
        .PutU8(0)
        .PutU16(usKind)
        .PutU32(static_cast<uint32_t>(iSequence))
        .PutU16(usNext)
        .PutZeros(10)
        .GetData();
}

class FurnitureActorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string kProgram = m_kFolder.Root().string() + "/";
        ASSERT_TRUE(WriteSampleMiniHouseModels(kProgram));
        os::SetModuleFileNameOverride(m_kFolder.Path("Marova"));
        ResetResourcePathsForTest();
        WriteBed(os::WithTrailingSeparator(kProgram) + "ResItem\\MHItem\\" + kBedModel + "\\");

        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        ASSERT_TRUE(kItems.AddRow(ItemRow(kBedItem, kBedName).data(), 40));
        ASSERT_TRUE(kItems.AddRow(ItemRow(kChairItemId, kChairItemName).data(), 40));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
        std::vector<uint8_t> kBed = FurnitureRow(kBedRow, kBedName, kBedModel, 0, 1, 0, 1, kEndureKey);
        kBed[138] = 1;  // the model kind: an animated actor (".kfm")
        ASSERT_TRUE(kRows.AddRow(kBed.data(), kBed.size()));
        const std::vector<uint8_t> kChair = FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey);
        ASSERT_TRUE(kRows.AddRow(kChair.data(), kChair.size()));
        ASSERT_TRUE(kRows.WriteFile(m_kFolder.Path("F.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(m_kFolder.Path("F.qzt").c_str()));
        DataTableWriter kAni(MiniHouseObjAniTable::kLayoutId);
        for (const std::vector<uint8_t>& kRow : {AniRow(kPlaceRow, 10001, kPlaceSequence, kIdleRow),
                                                 AniRow(kIdleRow, 10000, kIdleSequence, kIdleRow),
                                                 AniRow(kRemoveRow, 10002, kRemoveSequence, 0)})
            ASSERT_TRUE(kAni.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kAni.WriteFile(m_kFolder.Path("A.qzt").c_str()));
        ASSERT_TRUE(MiniHouseObjAniTable::Load(m_kFolder.Path("A.qzt").c_str()));

        m_spScene = new NiNode();
        ASSERT_EQ(m_kHouse.InitMiniHouseState(m_spScene.get()), 1);
        m_kHouse.SetRequests(std::make_unique<MiniHouseRequests>([](int, int, const uint8_t*, int) {}, [] { return 0u; }));
        m_kHouse.EnterMiniHouse(true);
    }

    void TearDown() override
    {
        m_kHouse.ClearMiniHouseScene();
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MiniHouseObjAniTable::Release();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
    }

    // The bed's model, its three sequences (the placement and the removal run once, the idle
    // loops) and the control file naming them, in the bed's model folder.
    static void WriteBed(const std::string& kFolder)
    {
        ASSERT_TRUE(os::CreateDirectories(kFolder.c_str()));
        const auto Save = [&](const std::string& kName, std::initializer_list<NiObject*> kObjects) {
            const std::vector<unsigned char> kBytes = SceneFileSave(kObjects);
            ASSERT_TRUE(os::WriteWholeFile((kFolder + kName).c_str(), kBytes.data(), kBytes.size()));
        };
        NiRefPtr<NiNode> spModel = MakeModel();
        Save(std::string(kBedModel) + ".nif", {spModel.get()});
        NiRefPtr<NiControllerSequence> spPlace = MakePoseSequence("Place", 5.0f, 0.25f, {});
        spPlace->SetCycleType(NiControllerSequence::CLAMP);
        NiRefPtr<NiControllerSequence> spIdle = MakePoseSequence("Idle", 0.0f, 2.0f, {});
        NiRefPtr<NiControllerSequence> spRemove = MakePoseSequence("Remove", 30.0f, kRemoveLength, {});
        spRemove->SetCycleType(NiControllerSequence::CLAMP);
        Save(std::string(kBedModel) + ".kf", {spPlace.get(), spIdle.get(), spRemove.get()});
        NiRefPtr<NiKfmFile> spKfm = new NiKfmFile;
        spKfm->SetModelPath((std::string(kBedModel) + ".nif").c_str());
        spKfm->SetModelRoot("Root");
        const std::string kSequences = std::string(kBedModel) + ".kf";
        spKfm->AddSequence(kPlaceSequence, kSequences.c_str(), 0);
        spKfm->AddSequence(kIdleSequence, kSequences.c_str(), 1);
        spKfm->AddSequence(kRemoveSequence, kSequences.c_str(), 2);
        // Each sequence goes over into each other one by a short cross-fade.
        for (int32_t iFrom : {kPlaceSequence, kIdleSequence, kRemoveSequence})
            for (int32_t iTo : {kPlaceSequence, kIdleSequence, kRemoveSequence})
                if (iFrom != iTo)
                    spKfm->SetTransition(iFrom, iTo, NiKfmFile::TYPE_CROSSFADE, 0.05f);
        const std::vector<uint8_t> kBytes = WriteKfmBinary(*spKfm, KfmWriteOptions{});
        ASSERT_TRUE(os::WriteWholeFile((kFolder + kBedModel + ".kfm").c_str(), kBytes.data(), kBytes.size()));
    }

    NiSequenceDirector* DirectorOf(int32_t iHandle)
    {
        FurnitureObject* pkObject = m_kHouse.GetFurniture().Find(iHandle);
        ResNIFElement* pkCurrent = pkObject != nullptr ? pkObject->GetCurrent() : nullptr;
        return pkCurrent != nullptr ? pkCurrent->GetDirector() : nullptr;
    }

    AnimationLoaderScope m_kAnimation;
    worldtest::TempFolder m_kFolder;
    MiniHouseWorld m_kHouse;
    NiRefPtr<NiNode> m_spScene;
};
}  // namespace furnitureactortest

using namespace furnitureactortest;

TEST_F(FurnitureActorTest, AnActorPieceLoadsItsKfmAndPlaysItsPlacementChain)
{
    ASSERT_EQ(m_kHouse.AddFurniture(9, kBedItem, NiPoint3(10, 20, 0), 0.0f, 1), 1);
    FurnitureObject* pkBed = m_kHouse.GetFurniture().Find(9);
    ASSERT_NE(pkBed, nullptr);
    ASSERT_NE(pkBed->GetCurrent(), nullptr);
    EXPECT_TRUE(pkBed->GetCurrent()->IsActor()) << "model kind 1 loads " << kBedModel << ".kfm";
    ASSERT_NE(DirectorOf(9), nullptr);
    EXPECT_EQ(pkBed->GetRootNode()->GetParent(), m_kHouse.GetNormalNode());
    EXPECT_STREQ(pkBed->GetRootNode()->GetName(), "Rooot@9");
    // The placement row runs first (from the first frame on); once it has run its course the
    // chain goes on to the idle row.
    m_kHouse.UpdateMiniHouse(0.0f);
    ASSERT_NE(DirectorOf(9)->GetCurrentSequence(), nullptr);
    EXPECT_STREQ(DirectorOf(9)->GetCurrentSequence()->GetName(), "Place");
    for (float fTime = 0.0f; fTime <= 1.0f; fTime += 0.1f)
        m_kHouse.UpdateMiniHouse(fTime);
    ASSERT_NE(DirectorOf(9)->GetCurrentSequence(), nullptr);
    EXPECT_STREQ(DirectorOf(9)->GetCurrentSequence()->GetName(), "Idle");
    EXPECT_EQ(m_kHouse.GetFurniture().Find(9), pkBed) << "an idle piece stays";
}

TEST_F(FurnitureActorTest, ARemovalAnimationKeepsThePieceUntilItHasRunItsCourse)
{
    ASSERT_EQ(m_kHouse.AddFurniture(9, kBedItem, NiPoint3(10, 20, 0), 0.0f, 1), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(-50, 0, 0), 0.0f, 1), 1);
    float fTime = 0.0f;
    for (; fTime <= 1.0f; fTime += 0.1f)
        m_kHouse.UpdateMiniHouse(fTime);
    const uint32_t uiChildren = m_kHouse.GetNormalNode()->GetChildCount();

    // The removal (35/39): the bed plays its removal row and stays in the room meanwhile.
    EXPECT_EQ(m_kHouse.RemoveFurniture(9, true), 1);
    ASSERT_NE(m_kHouse.GetFurniture().Find(9), nullptr);
    const float fStart = fTime;
    // After the short cross-fade the removal sequence plays.
    for (; fTime < fStart + 0.1f; fTime += 0.05f)
        m_kHouse.UpdateMiniHouse(fTime);
    ASSERT_NE(DirectorOf(9)->GetCurrentSequence(), nullptr);
    EXPECT_STREQ(DirectorOf(9)->GetCurrentSequence()->GetName(), "Remove");
    EXPECT_EQ(m_kHouse.GetNormalNode()->GetChildCount(), uiChildren);
    for (; fTime < fStart + kRemoveLength * 0.5f; fTime += 0.05f)
    {
        m_kHouse.UpdateMiniHouse(fTime);
        ASSERT_NE(m_kHouse.GetFurniture().Find(9), nullptr) << "still playing at " << fTime - fStart;
    }
    // Within a frame of its end the bed is gone, root and all; the chair is untouched.
    for (int i = 0; i < 40 && m_kHouse.GetFurniture().Find(9) != nullptr; ++i, fTime += 0.05f)
        m_kHouse.UpdateMiniHouse(fTime);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(9), nullptr);
    EXPECT_GE(fTime - fStart, kRemoveLength);
    EXPECT_LE(fTime - fStart, kRemoveLength + 0.2f);
    EXPECT_EQ(m_kHouse.GetNormalNode()->GetChildCount(), uiChildren - 1);
    EXPECT_NE(m_kHouse.GetFurniture().Find(5), nullptr);

    // A piece without a removal animation goes at once.
    EXPECT_EQ(m_kHouse.RemoveFurniture(5, true), 1);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(5), nullptr);
    EXPECT_EQ(m_kHouse.GetNormalNode()->GetChildCount(), uiChildren - 2);
}
