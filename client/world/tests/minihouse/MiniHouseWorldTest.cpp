/*
 * Checks the mini house world without a server: name helpers, the room shell's variants, the
 * furniture life cycle from adding to removal, grabbing and dropping, contacts, request bytes,
 * house lights and item durability. The fixture writes sample models and three small data tables
 * into a temporary folder, loads them, and points the house at that folder. Requests go into a
 * vector and the clock is a plain number, so a test plays the server by calling the house's own
 * methods after a drop, and moves time by hand. Hooks, tables and the contact state are shared
 * statics, so each fixture test must put them back before the next one runs.
 */
#include "client/app/helpers/ResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseNames.h"
#include "client/world/minihouse/MiniHouseRows.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/collision/NiColliderGroup.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace minihousetest
{
using namespace sample_minihouse;

// One request as the recording sender saw it. The body is an own copy of the sent bytes, so a test
// can look at it long after the send call has returned.
struct SentRequest
{
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
};

// Copies four bytes out instead of casting the pointer, because the floats sit at odd offsets such
// as 3, 7 and 11. There is no bounds check: uiAt + 4 must not pass the end, so tests check the
// body's size or know its layout first.
float FloatAt(const std::vector<uint8_t>& kBody, size_t uiAt)
{
    float fValue = 0.0f;
    std::memcpy(&fValue, kBody.data() + uiAt, 4);
    return fValue;
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234. The caller must make sure that uiAt + 1 is
// inside the body.
uint16_t U16At(const std::vector<uint8_t>& kBody, size_t uiAt)
{
    return static_cast<uint16_t>(kBody[uiAt] | (kBody[uiAt + 1] << 8));
}

// Builds a 40-byte item row: the id in bytes 0 and 1, low byte first, and the name from byte 2 on.
// The zero fill ends the name, so a name may have at most 37 characters if a terminator is to
// remain; beyond 38 the copy would run past the row.
std::vector<uint8_t> ItemRow(uint16_t usId, const char* pcName)
{
    std::vector<uint8_t> kRow(40, 0);
    kRow[0] = static_cast<uint8_t>(usId);
    kRow[1] = static_cast<uint8_t>(usId >> 8);
    std::memcpy(kRow.data() + 2, pcName, std::strlen(pcName));
    return kRow;
}

// The sample dice table's row: kind 1 (the 32-bit value at byte 98).
std::vector<uint8_t> DiceTableRow()
{
    std::vector<uint8_t> kRow = FurnitureRow(6, kDiceTableItemName, kDiceTableModel, 0, 1, 0, 1, kEndureKey);
    kRow[98] = 1;
    return kRow;
}

// Gives each test a house that is initialised but not yet entered. Tests call EnterMiniHouse
// themselves, since whether the player owns the house changes how edit modes and selection behave.
class MiniHouseWorldTest : public ::testing::Test
{
protected:
    // The order matters: the models and the folder override must stand before the house is
    // initialised, and the tables before a test adds furniture. A failed ASSERT here leaves SetUp
    // at once; gtest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        const std::string kProgram = m_kFolder.Root().string() + "/";
        ASSERT_TRUE(WriteSampleMiniHouseModels(kProgram));
        os::SetModuleFileNameOverride(m_kFolder.Path("Marova"));
        ResetResourcePathsForTest();

        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        // Item rows and furniture rows share no id, only the item name: item 7103 and furniture
        // row 3 belong together through "MHMissing01". A new sample piece therefore needs a row in
        // both tables with the same name.
        ASSERT_TRUE(kItems.AddRow(ItemRow(kChairItemId, kChairItemName).data(), 40));
        ASSERT_TRUE(kItems.AddRow(ItemRow(kFrameItemId, kFrameItemName).data(), 40));
        ASSERT_TRUE(kItems.AddRow(ItemRow(7103, "MHMissing01").data(), 40));
        ASSERT_TRUE(kItems.AddRow(ItemRow(7104, "MHEscape01").data(), 40));
        ASSERT_TRUE(kItems.AddRow(ItemRow(7105, "MHFixed01").data(), 40));
        // The dice table is entered under an id three above its constant, so the test that clicks
        // on it has to use the same sum.
        ASSERT_TRUE(kItems.AddRow(ItemRow(kDiceTableItemId + 3, kDiceTableItemName).data(), 40));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("I.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("I.qzt").c_str()));
        DataTableWriter kRows(MiniHouseFurnitureTable::kLayoutId);
        // After the model come the wall flag, the floor flag, a value that is 0 in these rows, and
        // whether the piece can be moved. The chair's 0, 1, 0, 1 means floor only and movable, the
        // frame's 1, 0, 0, 1 wall only, and the last 0 of MHFixed01 makes it immovable. Rows 3 and
        // 4 exist to fail: one names a model with no file, the other a folder outside the item
        // folder.
        for (const std::vector<uint8_t>& kRow :
             {FurnitureRow(kChairRowId, kChairItemName, kChairModel, 0, 1, 0, 1, kEndureKey),
              FurnitureRow(kFrameRowId, kFrameItemName, kFrameModel, 1, 0, 0, 1, kEndureKey),
              FurnitureRow(3, "MHMissing01", "MHNoSuchModel", 0, 1, 0, 1, kEndureKey),
              FurnitureRow(4, "MHEscape01", "..", 0, 1, 0, 1, kEndureKey),
              FurnitureRow(5, "MHFixed01", kChairModel, 0, 1, 0, 0, kEndureKey), DiceTableRow()})
            ASSERT_TRUE(kRows.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kRows.WriteFile(m_kFolder.Path("F.qzt").c_str()));
        ASSERT_TRUE(MiniHouseFurnitureTable::Load(m_kFolder.Path("F.qzt").c_str()));
        DataTableWriter kEndure(MiniHouseEndureTable::kLayoutId);
        ASSERT_TRUE(kEndure.AddRow(EndureRow(kEndureKey, kEndureHours).data(), 4));
        ASSERT_TRUE(kEndure.WriteFile(m_kFolder.Path("E.qzt").c_str()));
        ASSERT_TRUE(MiniHouseEndureTable::Load(m_kFolder.Path("E.qzt").c_str()));

        // These hooks are static and capture this fixture, so they must not outlive it; TearDown
        // replaces them with empty ones.
        MiniHouseWorldHooks& rkHooks = MiniHouseWorld::GetHooks();
        rkHooks.kSetCursorKind = [this](int iKind) { m_iCursor = iKind; };
        rkHooks.kPostGameEvent = [this](int iEvent) { m_kEvents.push_back(iEvent); };
        rkHooks.kPrintSystemMessage = [this](const char* pcText) { m_kMessages.push_back(pcText); };
        m_spScene = new NiNode();
        ASSERT_EQ(m_kHouse.InitMiniHouseState(m_spScene.get()), 1);
        // Comes after the initialisation, in the same order as in the test that initialises the
        // house a second time, so that the recording sender is the one in use when the test body
        // starts.
        UseRecordingRequests();
    }

    void TearDown() override
    {
        // Cleared first, because some tests install hooks that hold references to their own local
        // variables, and those are gone by now. The house itself is a member and is destroyed
        // after this function, so it ends its life with empty hooks and released tables.
        MiniHouseWorld::GetHooks() = MiniHouseWorldHooks{};
        MiniHouseWorld::ResetContactState();
        ItemInfoTable::Release();
        MiniHouseFurnitureTable::Release();
        MiniHouseEndureTable::Release();
        os::SetModuleFileNameOverride("");
        ResetResourcePathsForTest();
    }

    // Builds the request sender from two callables: one stores each request in m_kSent, the other
    // answers the time from m_uiNow. Nothing leaves the process, and time stands still until a
    // test adds to m_uiNow.
    void UseRecordingRequests()
    {
        m_kHouse.SetRequests(std::make_unique<MiniHouseRequests>(
            [this](int iDepartment, int iCommand, const uint8_t* pucBody, int iLength) {
                m_kSent.push_back({iDepartment, iCommand, std::vector<uint8_t>(pucBody, pucBody + iLength)});
            },
            [this] { return m_uiNow; }));
    }

    // The glow map of the piece's first shape (null without one).
    NiTexturingMap* GlowOf(int32_t iHandle)
    {
        // Walks from handle to root to the shape "ChairBox" to its texturing property, and any
        // missing link gives null. A null answer can thus also mean an unknown handle or a piece
        // that is not a chair.
        auto* pkRoot = static_cast<NiNode*>(RootOf(iHandle));
        NiAVObject* pkShape = pkRoot != nullptr ? pkRoot->FindObjectByName("ChairBox") : nullptr;
        auto* pkTexturing =
            pkShape != nullptr ? static_cast<NiTexturingProperty*>(pkShape->GetProperty(NiProperty::TEXTURING)) : nullptr;
        return pkTexturing != nullptr ? pkTexturing->GetMap(NiTexturingProperty::GLOW_INDEX) : nullptr;
    }

    // Gives the root of the model in use now, or null for an unknown handle. A variant change puts
    // another model in use, so a root fetched before such a change may no longer be the piece's
    // current one.
    NiAVObject* RootOf(int32_t iHandle)
    {
        FurnitureObject* pkObject = m_kHouse.GetFurniture().Find(iHandle);
        return pkObject != nullptr ? pkObject->GetRootNode() : nullptr;
    }

    // Declared first on purpose: members are destroyed in reverse order, so the engine is still up
    // while the house, the scene and their nodes are released.
    EngineStartupScope m_kEngine;
    worldtest::TempFolder m_kFolder;
    MiniHouseWorld m_kHouse;
    NiRefPtr<NiNode> m_spScene;
    std::vector<SentRequest> m_kSent;
    // The time in milliseconds that the request throttle reads; it moves on when a test adds to
    // it.
    uint32_t m_uiNow = 10000;
    // Starts at -1, which is none of the cursor kinds the tests expect (0, 3 and 11), so a cursor
    // hook that was never called is noticed.
    int m_iCursor = -1;
    std::vector<int> m_kEvents;
    std::vector<std::string> m_kMessages;
};
}  // namespace minihousetest

using namespace minihousetest;

TEST(MiniHouseNamesTest, PaddedNumbersExtensionsAndTails)
{
    struct Case
    {
        const char* pcStart;
        int iNumber;
        int iWidth;
        const char* pcResult;
    };
    // The width is a minimum, not a limit: 10000 with width 2 is written in full. Numbers outside
    // the accepted range leave the text as it was, as -1 and 10001 show, and so does the width 7.
    // The caller gets no error, just an unchanged name.
    const Case akCases[] = {{"ActPos", 3, 2, "ActPos03"}, {"", 12, 3, "012"},   {"", 7, 2, "07"},
                            {"X", 10001, 3, "X"},         {"", 10, 3, "010"},   {"", 1, 3, "001"},
                            {"Y", 5, 7, "Y"},             {"Z", -1, 2, "Z"},    {"", 10000, 2, "10000"}};
    for (const Case& kCase : akCases)
    {
        std::string kText = kCase.pcStart;
        AppendPaddedNumber(kText, kCase.iNumber, kCase.iWidth);
        EXPECT_EQ(kText, kCase.pcResult) << kCase.iNumber << " width " << kCase.iWidth;
    }
    std::string kPath = "sofa.nif";
    InsertBeforeExtension(kPath, "_02");
    EXPECT_EQ(kPath, "sofa_02.nif");
    // Without a dot there is no place to insert, and a dot at position 0 has no name in front of
    // it. Both texts stay as they are rather than becoming "_02.nif".
    std::string kNoDot = "sofa";
    InsertBeforeExtension(kNoDot, "_02");
    EXPECT_EQ(kNoDot, "sofa");
    std::string kLeadingDot = ".nif";
    InsertBeforeExtension(kLeadingDot, "_02");
    EXPECT_EQ(kLeadingDot, ".nif");
    std::string kModel = "bed";
    AppendModelExtension(kModel, 1);
    // The text is looked at after both calls, so this fixes that kind 1 followed by kind 2 leaves
    // a single ".kfm" and not two extensions.
    AppendModelExtension(kModel, 2);
    EXPECT_EQ(kModel, "bed.kfm");
    EraseTail(kModel, 4);
    EXPECT_EQ(kModel, "bed");
    // Asking for more characters than the text has removes none: 9 from the 3 of "bed" keeps
    // "bed".
    EraseTail(kModel, 9);
    EXPECT_EQ(kModel, "bed");
    // The second argument is the length of the prefix, not the prefix itself: six characters are
    // skipped and "07" is read as 7. A text shorter than the prefix gives 0, which cannot be told
    // from a real number 0.
    EXPECT_EQ(ParseNumberAfterPrefix("ActPos07", 6), 7);
    EXPECT_EQ(ParseNumberAfterPrefix("Act", 6), 0);
}

// Despite its name the function returns the last index of an unbroken run that starts at 000, not
// a count. X000 to X004 give 4, X000 alone gives 0, and -1 stands for a null root or no X000, so a
// caller looping over the nodes must include the returned index.
TEST(MiniHouseNamesTest, CountNumberedChildrenStopsAtTheFirstGap)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    EXPECT_EQ(CountNumberedChildren(nullptr, "X"), -1);
    EXPECT_EQ(CountNumberedChildren(spRoot.get(), "X"), -1);
    for (const char* pcName : {"X000", "X002", "X003", "X004"})
    {
        NiRefPtr<NiNode> spChild(new NiNode());
        spChild->SetName(pcName);
        spRoot->AttachChild(spChild.get());
    }
    EXPECT_EQ(CountNumberedChildren(spRoot.get(), "X"), 0) << "X001 missing";
    // X001 is hung one level deeper, under an unnamed node. It closes the gap, and the run then
    // goes on over X002 and X003 to X004.
    NiRefPtr<NiNode> spDeep(new NiNode());
    NiRefPtr<NiNode> spOne(new NiNode());
    spOne->SetName("X001");
    spDeep->AttachChild(spOne.get());
    spRoot->AttachChild(spDeep.get());
    EXPECT_EQ(CountNumberedChildren(spRoot.get(), "X"), 4) << "descendants count too";
}

// The three numbers given to Apply are the states of floor, walls and roof, in this order. State 0
// keeps the T variant and hides R, state 1 the reverse. The kept variant's collision node leaves
// the shell for the collision node and gets a name that starts with its part and letter, which is
// what the surface rules for furniture later read.
TEST(MiniHouseRoomShellTest, KeepsTheTVariantsAndMovesTheirCollisionNodes)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spShell(sample_minihouse::BuildRoomShell());
    // The shell is moved off the origin so that world and local place differ. The collision node
    // has another parent after the move; without taking over the world place it would stay at the
    // origin while the floor is drawn at 10, 20.
    spShell->SetTranslate(10.0f, 20.0f, 0.0f);
    NiRefPtr<NiNode> spCollision(new NiNode());
    MiniHouseRoomShell kShell;
    ASSERT_TRUE(kShell.Apply(spShell.get(), 0, 0, 0, spCollision.get()));
    EXPECT_TRUE(spShell->FindObjectByName("RootFloorR000")->GetAppCulled());
    EXPECT_TRUE(spShell->FindObjectByName("RootWallR000")->GetAppCulled());
    EXPECT_FALSE(spShell->FindObjectByName("RootFloorT000")->GetAppCulled());
    NiAVObject* pkFloor = spCollision->FindObjectByName("FloorTCollNode000");
    ASSERT_NE(pkFloor, nullptr);
    EXPECT_FALSE(pkFloor->GetAppCulled());
    EXPECT_EQ(pkFloor->GetParent(), spCollision.get());
    EXPECT_FLOAT_EQ(pkFloor->GetTranslate().x, 10.0f) << "the world place becomes the local one";
    EXPECT_FLOAT_EQ(pkFloor->GetTranslate().y, 20.0f);
    EXPECT_NE(spCollision->FindObjectByName("WallTCollNode000"), nullptr);
    EXPECT_NE(spCollision->FindObjectByName("RoofTCollNode000"), nullptr);
    EXPECT_EQ(spShell->FindObjectByName("FloorTCollNode000"), nullptr);
    // The R floor keeps its own collision node (it is not the kept variant).
    EXPECT_NE(spShell->FindObjectByName("RootFloorR000")->FindObjectByName("CollNode000"), nullptr);

    // State 1 keeps R; a shell without the kept part leaves that part alone.
    NiRefPtr<NiNode> spOther(sample_minihouse::BuildRoomShell());
    // State 0 asks for the T floor, which is now gone. Hiding the R floor all the same would leave
    // the room with no floor at all, so the part is skipped, while the walls with state 1 are
    // still handled.
    spOther->DetachChild(spOther->FindObjectByName("RootFloorT000"));
    NiRefPtr<NiNode> spCollision2(new NiNode());
    kShell.Apply(spOther.get(), 0, 1, 0, spCollision2.get());
    EXPECT_FALSE(spOther->FindObjectByName("RootFloorR000")->GetAppCulled()) << "no T floor: nothing hidden";
    EXPECT_EQ(spCollision2->FindObjectByName("FloorTCollNode000"), nullptr);
    EXPECT_NE(spCollision2->FindObjectByName("WallRCollNode000"), nullptr);
    EXPECT_TRUE(spOther->FindObjectByName("RootWallT000")->GetAppCulled());
}

// A state other than 0 and 1 keeps the variant letters of the part before it; the floor has no
// part before it, so such a floor state (and walls following it) leave their parts alone.
TEST(MiniHouseRoomShellTest, AnyOtherStateTakesTheLettersOfThePartBefore)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spShell(sample_minihouse::BuildRoomShell());
    NiRefPtr<NiNode> spCollision(new NiNode());
    MiniHouseRoomShell kShell;
    // Floor 1 chooses R. The walls' 2 is no choice of its own, so they inherit R, and the roof's 0
    // chooses T again.
    ASSERT_TRUE(kShell.Apply(spShell.get(), 1, 2, 0, spCollision.get()));
    EXPECT_TRUE(spShell->FindObjectByName("RootFloorT000")->GetAppCulled());
    EXPECT_TRUE(spShell->FindObjectByName("RootWallT000")->GetAppCulled()) << "the walls keep R like the floor";
    // A part can have several numbered pieces; the hidden variant loses its 001 as well as its
    // 000.
    EXPECT_TRUE(spShell->FindObjectByName("RootWallT001")->GetAppCulled());
    EXPECT_FALSE(spShell->FindObjectByName("RootWallR000")->GetAppCulled());
    EXPECT_NE(spCollision->FindObjectByName("FloorRCollNode000"), nullptr);
    EXPECT_NE(spCollision->FindObjectByName("WallRCollNode000"), nullptr);
    EXPECT_NE(spCollision->FindObjectByName("RoofTCollNode000"), nullptr);

    NiRefPtr<NiNode> spOther(sample_minihouse::BuildRoomShell());
    NiRefPtr<NiNode> spCollision2(new NiNode());
    // The floor's 2 has nothing to inherit and the walls inherit that nothing, so neither part is
    // hidden or gives up a collision node. The call still succeeds, and the roof with its own
    // state 0 is handled as usual.
    ASSERT_TRUE(kShell.Apply(spOther.get(), 2, 2, 0, spCollision2.get()));
    for (const char* pcPart : {"RootFloorT000", "RootFloorR000", "RootWallT000", "RootWallR000"})
        EXPECT_FALSE(spOther->FindObjectByName(pcPart)->GetAppCulled()) << pcPart;
    EXPECT_EQ(spCollision2->FindObjectByName("FloorTCollNode000"), nullptr);
    EXPECT_EQ(spCollision2->FindObjectByName("WallTCollNode000"), nullptr);
    EXPECT_NE(spCollision2->FindObjectByName("RoofTCollNode000"), nullptr);
}

TEST_F(MiniHouseWorldTest, ModelsAreLoadedOnceAndAlternatesGiveTheVariants)
{
    m_kHouse.EnterMiniHouse(true);
    // The arguments are handle, item id, place, angle about z and variant. The answer 1 means
    // success.
    EXPECT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(1, 2, 0), 0.0f, 0), 1);
    EXPECT_EQ(m_kHouse.AddFurniture(6, kChairItemId, NiPoint3(100, 2, 0), 0.0f, 2), 1);
    // Two chairs but one cache entry: the cache is keyed by item id, and the pieces stand in the
    // scene as clones of the cached root. Moving the cached root itself would otherwise move all
    // chairs of that item together.
    EXPECT_EQ(m_kHouse.GetResModelCount(), 1u) << "one cached model per item";
    ResModelElement* pkCached = m_kHouse.FindResModel(kChairItemId);
    ASSERT_NE(pkCached, nullptr);
    EXPECT_STREQ(pkCached->GetSceneRoot()->GetName(), "ResEleRoot7101");
    FurnitureObject* pkFive = m_kHouse.GetFurniture().Find(5);
    ASSERT_NE(pkFive, nullptr);
    EXPECT_STREQ(pkFive->GetRootNode()->GetName(), "Rooot@5");
    EXPECT_NE(pkFive->GetRootNode(), pkCached->GetSceneRoot()) << "each piece a clone";
    EXPECT_EQ(pkFive->GetRootNode()->GetParent(), m_kHouse.GetNormalNode());
    EXPECT_EQ(pkFive->GetFloorFlag(), 1);
    EXPECT_EQ(pkFive->GetWallFlag(), 0);
    ASSERT_NE(pkFive->GetModel(2), nullptr) << "MHChair_02.nif";
    EXPECT_EQ(pkFive->GetModel(3), nullptr) << "no _03 file";

    // Variant to slot: 0 and 1 the base, 2 the _02 model; a slot without a model changes nothing.
    FurnitureObject* pkSix = m_kHouse.GetFurniture().Find(6);
    EXPECT_EQ(pkSix->GetCurrent(), pkSix->GetModel(2));
    EXPECT_EQ(pkSix->GetVariant(), 2);
    EXPECT_FLOAT_EQ(pkSix->GetRootNode()->GetTranslate().x, 100.0f) << "the alternate takes the place";
    EXPECT_EQ(pkSix->GetRootNode()->GetParent(), m_kHouse.GetNormalNode());
    // The variant comes first here and the handle second, the other way round from AddFurniture.
    // Both are integers, so swapped arguments compile without a word.
    EXPECT_EQ(m_kHouse.SetFurnitureVariant(0, 6), 1);
    EXPECT_EQ(pkSix->GetCurrent(), pkSix->GetModel(1));
    EXPECT_EQ(pkSix->GetVariant(), 0);
    // The refused change leaves both the current model and the variant number alone, so the two
    // cannot drift apart.
    EXPECT_EQ(m_kHouse.SetFurnitureVariant(4, 6), 0) << "4 maps to slot 3, which is empty";
    EXPECT_EQ(pkSix->GetCurrent(), pkSix->GetModel(1));
    // Numbers are not simply clamped: 0 and 1 share slot 1, 3 and 4 share slot 3, but 5 comes back
    // as 5.
    for (const auto& kCase : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 5}})
        EXPECT_EQ(FurnitureObject::VariantToSlot(kCase.first), kCase.second);

    // Adding a handle that exists keeps the piece and its variant, and only moves it.
    m_kHouse.SetFurnitureVariant(2, 6);
    // The variant 0 passed here is ignored because handle 6 is already in use; the piece keeps
    // variant 2 and takes the new place.
    EXPECT_EQ(m_kHouse.AddFurniture(6, kChairItemId, NiPoint3(50, 50, 0), 0.5f, 0), 1);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(6), pkSix);
    EXPECT_EQ(pkSix->GetVariant(), 2);
    EXPECT_FLOAT_EQ(pkSix->GetRootNode()->GetTranslate().x, 50.0f);

    // Failures: no rows, no model file, a model name leading out of the item folder.
    EXPECT_EQ(m_kHouse.AddFurniture(9, 9999, NiPoint3(), 0.0f, 0), 0);
    EXPECT_EQ(m_kHouse.AddFurniture(9, 7103, NiPoint3(), 0.0f, 0), 9);
    EXPECT_EQ(m_kHouse.AddFurniture(9, 7104, NiPoint3(), 0.0f, 0), 9);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(9), nullptr);
}

TEST_F(MiniHouseWorldTest, AlternatesAreFoundWhateverTheCaseOfTheirFileName)
{
    // The frame's third model is written in lower case; the lookup finds it all the same.
    std::filesystem::copy_file(m_kFolder.Root() / "ResItem" / "MHItem" / "MHFrame" / "MHFrame.nif",
                               m_kFolder.Root() / "ResItem/MHItem/MHFrame/mhframe_03.NIF");
    m_kHouse.EnterMiniHouse(true);
    // Variant 4 maps to slot 3, so the new file is not just found but also put to use at once.
    ASSERT_EQ(m_kHouse.AddFurniture(7, kFrameItemId, NiPoint3(), 0.0f, 4), 1);
    FurnitureObject* pkFrame = m_kHouse.GetFurniture().Find(7);
    ASSERT_NE(pkFrame->GetModel(3), nullptr);
    EXPECT_EQ(pkFrame->GetCurrent(), pkFrame->GetModel(3));
    EXPECT_EQ(pkFrame->GetWallFlag(), 1);
}

TEST_F(MiniHouseWorldTest, TheCacheKeepsItsFirstModelAndReleasesEverything)
{
    auto spFirst = std::make_unique<ResModelElement>();
    ASSERT_EQ(spFirst->LoadForItem(kChairModel, kChairItemId, 0, 0, 10, 10000, 0, "ResEleRoot"), 1);
    ResModelElement* pkFirst = spFirst.get();
    // AddResModel takes the pointer by reference and moves it out when it keeps the model, so the
    // raw pointer for the later comparison has to be fetched beforehand.
    EXPECT_EQ(m_kHouse.AddResModel(spFirst), 1);
    auto spSecond = std::make_unique<ResModelElement>();
    ASSERT_EQ(spSecond->LoadForItem(kChairModel, kChairItemId, 0, 0, 10, 10000, 0, "ResEleRoot"), 1);
    // The answer is 1 again although the cache already holds this item and keeps its first model.
    // The return value does not tell who owns the element; the caller must look at whether its
    // pointer is still set.
    EXPECT_EQ(m_kHouse.AddResModel(spSecond), 1);
    EXPECT_TRUE(spSecond) << "the second model stays the caller's";
    EXPECT_EQ(m_kHouse.FindResModel(kChairItemId), pkFirst);
    std::unique_ptr<ResModelElement> spNull;
    EXPECT_EQ(m_kHouse.AddResModel(spNull), 4);
    EXPECT_EQ(spSecond->LoadForItem("NoRow", 1, 0, 0, 0, 0, 0, "ResEleRoot"), 3);
    ResNIFElement kOdd;
    EXPECT_FALSE(kOdd.Load("whatever.txt", "X"));

    m_kHouse.AddResTexture(1, new NiNode());
    // With a model in the cache both the models and the textures are released. The answer is 1
    // here and also below, where the textures stay, so it does not tell what was freed.
    EXPECT_EQ(m_kHouse.ReleaseMiniHouseResources(), 1);
    EXPECT_EQ(m_kHouse.GetResModelCount(), 0u);
    EXPECT_EQ(m_kHouse.GetResTextureCount(), 0u);
    // Without cached models the textures are not touched.
    m_kHouse.AddResTexture(2, new NiNode());
    EXPECT_EQ(m_kHouse.ReleaseMiniHouseResources(), 1);
    EXPECT_EQ(m_kHouse.GetResTextureCount(), 1u);
}

TEST_F(MiniHouseWorldTest, RequestBytesAndTheActionThrottle)
{
    MiniHouseRequests* pkRequests = m_kHouse.GetRequests();
    // Edit end is sent for mode 2 but refused for modes 0 and 1, which is why the list below
    // counts five requests and not seven.
    EXPECT_FALSE(pkRequests->SendEditEnd(0));
    EXPECT_FALSE(pkRequests->SendEditEnd(1));
    EXPECT_TRUE(pkRequests->SendEditEnd(2));
    pkRequests->SendMoveFurniture(0x1234, 1.5f, NiPoint3(1.0f, -2.0f, 3.0f));
    pkRequests->SendPlaceFurniture(7, 0.25f, NiPoint3(4.0f, 5.0f, 6.0f));
    pkRequests->SendTakeBackFurniture(0xBEEF);
    pkRequests->SendFurnitureEffect(9, 0x0102);
    ASSERT_EQ(m_kSent.size(), 5u);
    EXPECT_EQ(m_kSent[0].iCommand, 26);
    EXPECT_EQ(m_kSent[0].kBody, std::vector<uint8_t>{0});
    const SentRequest& kMove = m_kSent[1];
    EXPECT_EQ(kMove.iDepartment, 35);
    EXPECT_EQ(kMove.iCommand, 31);
    // The 22 bytes are a leading 1, the handle in bytes 1 and 2, x, y and z at 3, 7 and 11, the
    // angle at 15 and three zero bytes. The call takes the angle before the place, but the body
    // carries it after the place.
    ASSERT_EQ(kMove.kBody.size(), 22u);
    EXPECT_EQ(kMove.kBody[0], 1);
    EXPECT_EQ(U16At(kMove.kBody, 1), 0x1234);
    EXPECT_FLOAT_EQ(FloatAt(kMove.kBody, 3), 1.0f);
    EXPECT_FLOAT_EQ(FloatAt(kMove.kBody, 7), -2.0f);
    EXPECT_FLOAT_EQ(FloatAt(kMove.kBody, 11), 3.0f);
    EXPECT_FLOAT_EQ(FloatAt(kMove.kBody, 15), 1.5f);
    // The three bytes are joined with "or", so the result is 0 just when all of them are 0.
    EXPECT_EQ(kMove.kBody[19] | kMove.kBody[20] | kMove.kBody[21], 0);
    EXPECT_EQ(m_kSent[2].iCommand, 34);
    EXPECT_EQ(U16At(m_kSent[2].kBody, 1), 7);
    EXPECT_EQ(m_kSent[3].iCommand, 37);
    EXPECT_EQ(m_kSent[3].kBody, (std::vector<uint8_t>{1, 0xEF, 0xBE, 0, 0, 0}));
    EXPECT_EQ(m_kSent[4].iCommand, 64);
    // This body has no leading 1: the handle 9 comes first and 0x0102 follows with its low byte in
    // front, as 2, 1.
    EXPECT_EQ(m_kSent[4].kBody, (std::vector<uint8_t>{9, 0, 2, 1}));

    // 35/61: one per handle in 1500 ms; the first always goes.
    m_kSent.clear();
    EXPECT_TRUE(pkRequests->SendObjectAction(30, 5));
    m_uiNow += 1500;
    // Sent at 10000, tried again at 11500: the difference must be greater than 1500, so this one
    // is dropped and leaves no trace in m_kSent.
    EXPECT_FALSE(pkRequests->SendObjectAction(30, 5)) << "1500 ms is not more than 1500";
    EXPECT_TRUE(pkRequests->SendObjectAction(30, 6)) << "another handle";
    m_uiNow += 1;
    // At 11501 the difference to the last sent request of handle 5 is 1501. With the throttle kept
    // per handle, this also shows that the refused try a moment ago did not start the wait anew.
    EXPECT_TRUE(pkRequests->SendObjectAction(31, 5));
    ASSERT_EQ(m_kSent.size(), 3u);
    EXPECT_EQ(m_kSent[0].kBody, (std::vector<uint8_t>{30, 0, 5, 0}));
    EXPECT_EQ(m_kSent[2].kBody, (std::vector<uint8_t>{31, 0, 5, 0}));
    // Leaving the house forgets the throttle.
    pkRequests->ClearThrottle();
    // No time has passed since the last request for handle 5, so without the cleared throttle this
    // would be refused.
    EXPECT_TRUE(pkRequests->SendObjectAction(31, 5));
}

TEST_F(MiniHouseWorldTest, GrabTurnAndDropSendTheMoveAndThePieceWaitsForTheAnswer)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(-100, -100, -100), 0.0f, 0), 1);
    NiAVObject* pkRoot = RootOf(5);
    // A placement from the inventory: grabbed as new.
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot->GetParent()->GetAt(0), 3, true), 1);
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 3);
    EXPECT_EQ(m_iCursor, 3);
    // What moves with the mouse is a copy under the highlight node; the real piece keeps its place
    // in the scene. This lets a refused or lost move be undone by throwing the copy away.
    NiAVObject* pkMoved = m_kHouse.GetMovedNode();
    ASSERT_NE(pkMoved, nullptr);
    EXPECT_NE(pkMoved, pkRoot);
    EXPECT_EQ(pkMoved->GetParent(), m_kHouse.GetHighlightNode());
    EXPECT_EQ(m_kHouse.GetGrabbedHandle(), 5);
    // The copy's collision node has a name of its own. Contacts between two nodes of the same name
    // are ignored, so with the usual "CollNode000" the copy would touch other furniture unnoticed.
    EXPECT_NE(pkMoved->FindObjectByName("PickCollNode000"), nullptr);
    auto* pkMark = static_cast<NiAlphaProperty*>(pkRoot->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(pkMark, nullptr) << "the piece left behind is marked";
    EXPECT_EQ(pkMark->GetFlags(), 0x1A43);
    EXPECT_EQ(pkMark->GetTestRef(), 9);

    // The surface rule: the chair stands on floors only; a name of 5 letters never moves it.
    EXPECT_FALSE(m_kHouse.FollowSurface(NiPoint3(30, 0, 0), "Floor"));
    EXPECT_FALSE(m_kHouse.FollowSurface(NiPoint3(30, 0, 0), "WallTCollNode000"));
    // The answer tells whether the copy was moved, not whether the surface is allowed: the same
    // floor point a second time gives false.
    EXPECT_TRUE(m_kHouse.FollowSurface(NiPoint3(30, 0, 0), "FloorTCollNode000"));
    EXPECT_FALSE(m_kHouse.FollowSurface(NiPoint3(30, 0, 0), "FloorTCollNode000")) << "same point";
    EXPECT_FLOAT_EQ(pkMoved->GetTranslate().x, 30.0f);

    // 40 pixels to the left turn the copy by +1.0 radian about z.
    m_kHouse.BeginDrag(300, 200, NiPoint3(30, 0, 0));
    // Each pixel is worth 0.025 radian, so the two steps of 20 pixels add 0.5 each. The drag's
    // start stays at 300; if each call added the whole way from the start, the result would be 0.5
    // + 1.0 = 1.5. The changes in y have no effect.
    EXPECT_EQ(m_kHouse.DragRotate(280, 205), 1);
    EXPECT_EQ(m_kHouse.DragRotate(260, 190), 1);
    NiMatrix3x3 kExpected;
    kExpected.FromZAngle(1.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pkMoved->GetRotate().m_afEntry[r][c], kExpected.m_afEntry[r][c], 1e-5f);
    EXPECT_EQ(m_kHouse.GetDragStartX(), 300);

    // The first drop places (35/34), a later one moves (35/31); the copy stays in the hand.
    EXPECT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    EXPECT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    ASSERT_EQ(m_kSent.size(), 2u);
    EXPECT_EQ(m_kSent[0].iCommand, 34);
    EXPECT_EQ(m_kSent[1].iCommand, 31);
    EXPECT_EQ(U16At(m_kSent[0].kBody, 1), 5);
    EXPECT_FLOAT_EQ(FloatAt(m_kSent[0].kBody, 3), 30.0f);
    EXPECT_NEAR(FloatAt(m_kSent[0].kBody, 15), 1.0f, 1e-4f);
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 3);
    EXPECT_EQ(m_kHouse.GetMovedNode(), pkMoved);
    EXPECT_FLOAT_EQ(pkRoot->GetTranslate().x, -100.0f) << "the piece waits for the server";

    // The server's echo (35/33) confirms: the piece moves and the grab ends.
    m_kEvents.clear();
    EXPECT_EQ(m_kHouse.MoveFurniture(5, NiPoint3(30, 0, 0), 1.0f), 1);
    EXPECT_EQ(m_kHouse.GetMovedNode(), nullptr);
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 1);
    EXPECT_EQ(m_iCursor, 0);
    EXPECT_EQ(m_kEvents, (std::vector<int>{61, 62}));
    EXPECT_FLOAT_EQ(pkRoot->GetTranslate().x, 30.0f);
    EXPECT_EQ(pkRoot->GetProperty(NiProperty::ALPHA), nullptr) << "unmarked";
    // The moved copy was the collider; with the grab over it must be out of the group, or later
    // updates would keep testing a node that is no longer in the house.
    EXPECT_EQ(m_kHouse.GetCollisionGroup()->GetColliderCount(), 0u);

    // Unturned, the angle goes as 0.000001; an echo with angle 0 keeps the turn.
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot, 3, false), 1);
    NiMatrix3x3 kIdentity;
    kIdentity.MakeIdentity();
    // The new copy starts with the piece's turn of 1.0, so it is set back to no turn by hand to
    // reach the case of an angle of 0.
    m_kHouse.GetMovedNode()->SetRotate(kIdentity);
    m_kSent.clear();
    m_kHouse.DropGrabbedFurniture(false, false);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_EQ(m_kSent[0].iCommand, 31);
    // An angle of exactly 0 in a move means "keep the turn", as the next echo shows. The tiny
    // value lets a piece that was really turned back to 0 be told from that.
    EXPECT_EQ(FloatAt(m_kSent[0].kBody, 15), 0.000001f);
    m_kHouse.MoveFurniture(5, NiPoint3(40, 0, 0), 0.0f);
    // The piece still has the 1.0 radian from the first echo: the copy's identity rotation was
    // dropped together with the copy. For a turn about z this entry holds the sine of the angle.
    EXPECT_NEAR(pkRoot->GetRotate().m_afEntry[0][1], std::sin(1.0f), 1e-5f);

    // A lost answer leaves the piece where it was; releasing ends the grab without a request.
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot, 3, false), 1);
    m_kHouse.FollowSurface(NiPoint3(-60, 0, 0), "FloorTCollNode000");
    m_kSent.clear();
    EXPECT_EQ(m_kHouse.ReleaseGrabbedFurniture(), 1);
    EXPECT_TRUE(m_kSent.empty());
    EXPECT_FLOAT_EQ(pkRoot->GetTranslate().x, 40.0f);
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 1);
}

// A variant change for the piece in the hand waits; the end of the move (the server's echo)
// puts it on the piece, and the next move carries no old variant with it.
TEST_F(MiniHouseWorldTest, AVariantForTheMovedPieceIsAppliedWhenTheMoveEnds)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(10, 0, 0), 0.0f, 0), 1);
    FurnitureObject* pkPiece = m_kHouse.GetFurniture().Find(5);
    ASSERT_NE(pkPiece, nullptr);
    ASSERT_NE(pkPiece->GetModel(2), nullptr);
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(5), 3, false), 1);
    // The answer 1 means accepted, not applied: the change is put aside because handle 5 is in the
    // hand, and the checks below still find the base model.
    EXPECT_EQ(m_kHouse.SetFurnitureVariant(2, 5), 1);
    EXPECT_EQ(pkPiece->GetVariant(), 0) << "not while it is moved";
    EXPECT_EQ(pkPiece->GetCurrent(), pkPiece->GetModel(1));

    EXPECT_EQ(m_kHouse.MoveFurniture(5, NiPoint3(30, 0, 0), 0.5f), 1);
    EXPECT_EQ(m_kHouse.GetMovedNode(), nullptr);
    // The pending variant goes onto the piece together with the move: the alternate model hangs
    // under the normal node at the new x of 30, not at the old 10.
    EXPECT_EQ(pkPiece->GetVariant(), 2);
    EXPECT_EQ(pkPiece->GetCurrent(), pkPiece->GetModel(2));
    EXPECT_EQ(pkPiece->GetRootNode()->GetParent(), m_kHouse.GetNormalNode());
    EXPECT_FLOAT_EQ(pkPiece->GetRootNode()->GetTranslate().x, 30.0f);

    // The pending change was used up: after a plain change back to 0, another grab and release
    // keep variant 0.
    EXPECT_EQ(m_kHouse.SetFurnitureVariant(0, 5), 1);
    ASSERT_EQ(m_kHouse.GrabFurniture(pkPiece->GetRootNode(), 3, false), 1);
    EXPECT_EQ(m_kHouse.ReleaseGrabbedFurniture(), 1);
    EXPECT_EQ(pkPiece->GetVariant(), 0);
}

// A drop the server never answers is given up after its wait on the frame clock: the copy is let
// go without a request and the piece stays where it was; an answer in time keeps the grab's end
// as the answer makes it, and a grab without a sent drop never times out.
TEST_F(MiniHouseWorldTest, ADropNeverAnsweredIsLetGoAfterItsWait)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(0, 0, 0), 0.0f, 0), 1);
    NiAVObject* pkRoot = RootOf(5);
    m_kHouse.UpdateMiniHouse(100.0f);
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot, 3, false), 1);
    m_kHouse.FollowSurface(NiPoint3(-60, 0, 0), "FloorTCollNode000");
    // The frame clock jumps by 100 while the copy is held. The wait begins with a sent drop, so a
    // player may hold a piece for any length of time.
    m_kHouse.UpdateMiniHouse(200.0f);
    EXPECT_NE(m_kHouse.GetMovedNode(), nullptr) << "nothing sent: nothing to wait for";
    // The wait starts at the clock value of the last update, 200, which the two later updates are
    // measured against.
    ASSERT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    ASSERT_EQ(m_kSent.size(), 1u);
    EXPECT_TRUE(m_kHouse.IsDropAnswerAwaited());
    m_kHouse.UpdateMiniHouse(200.0f + MiniHouseWorld::kDropAnswerWait - 0.5f);
    EXPECT_NE(m_kHouse.GetMovedNode(), nullptr) << "still within the wait";
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 3);
    // Reaching the full wait is enough to give up. This differs from the request throttle, where
    // the time must be exceeded.
    m_kHouse.UpdateMiniHouse(200.0f + MiniHouseWorld::kDropAnswerWait);
    EXPECT_EQ(m_kHouse.GetMovedNode(), nullptr);
    EXPECT_FALSE(m_kHouse.IsDropAnswerAwaited());
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 1);
    EXPECT_EQ(m_kSent.size(), 1u) << "letting go sends nothing";
    EXPECT_FLOAT_EQ(pkRoot->GetTranslate().x, 0.0f) << "the piece stays where it was";

    // Answered in time: the answer ends the grab and nothing waits any more.
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot, 3, false), 1);
    m_kHouse.FollowSurface(NiPoint3(-60, 0, 0), "FloorTCollNode000");
    ASSERT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    EXPECT_EQ(m_kHouse.MoveFurniture(5, NiPoint3(-60, 0, 0), 1.0f), 1);
    EXPECT_FALSE(m_kHouse.IsDropAnswerAwaited());
    // A fresh grab after the answered drop. If the old wait had been left running, the update at
    // 400 could end a grab that has sent nothing yet.
    ASSERT_EQ(m_kHouse.GrabFurniture(pkRoot, 3, false), 1);
    m_kHouse.UpdateMiniHouse(400.0f);
    EXPECT_NE(m_kHouse.GetMovedNode(), nullptr) << "the new grab is the player's own";
    EXPECT_FLOAT_EQ(pkRoot->GetTranslate().x, -60.0f);
}

TEST_F(MiniHouseWorldTest, ContactsRefuseTheDropAndTurnTheHighlightRed)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(0, 0, 0), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(6, kChairItemId, NiPoint3(150, 0, 0), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(6), 3, false), 1);
    // The copy of chair 6 comes to x = 10, into chair 5 at 0. Moving it does not test for
    // contacts; the next update does, so an update must come between the move and the drop for the
    // drop to judge the new place.
    m_kHouse.FollowSurface(NiPoint3(10, 0, 0), "FloorTCollNode000");
    m_kHouse.UpdateMiniHouse(1.0f);
    EXPECT_EQ(MiniHouseWorld::GetContactState(), 1) << "the copy touches the other chair";
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveNO");
    // The answer 0 means refused: nothing is sent, and the copy stays in the hand so that the
    // player can try another place.
    EXPECT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 0);
    EXPECT_TRUE(m_kSent.empty());
    // At -120 the copy is clear of chair 5 at 0 and of the marked original at 150.
    m_kHouse.FollowSurface(NiPoint3(-120, 0, 0), "FloorTCollNode000");
    m_kHouse.UpdateMiniHouse(2.0f);
    EXPECT_EQ(MiniHouseWorld::GetContactState(), 0);
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveOK");
    EXPECT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    EXPECT_EQ(m_kSent.size(), 1u);
    // Placement blocked: no request, the drop counts as done.
    m_kSent.clear();
    m_kHouse.SetPlacementBlocked(true);
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveNO");
    // Blocked placement answers 1 although no request goes out, unlike a contact, which answers 0.
    // A caller cannot conclude from 1 that the server was asked. The red light comes with the
    // block itself, without waiting for an update.
    EXPECT_EQ(m_kHouse.DropGrabbedFurniture(false, false), 1);
    EXPECT_TRUE(m_kSent.empty());
}

TEST(MiniHouseContactTest, ClassifiesFurnitureAndCharacterContacts)
{
    struct Case
    {
        int32_t iBefore;
        const char* pcA;
        const char* pcB;
        int32_t iAfter;
    };
    // The state is a pair of bits: 1 for touching furniture, 2 for touching a character. A contact
    // adds its bit and clears none, so 2 with a furniture contact gives 3. Equal names and two
    // characters touching each other add nothing, and a null name counts as one that is not a
    // character.
    const Case akCases[] = {
        {0, "PickCollNode000", "CollNode000", 1}, {1, "PickCollNode000", "CollNode001", 1},
        {2, "PickCollNode000", "CollNode000", 3}, {0, "_CharKolta_", "CollNode000", 2},
        {1, "CollNode000", "_CharKolta_Other_", 3}, {3, "_CharKolta_", "X", 3},
        {0, "Same", "Same", 0},                   {0, "_CharKolta_", "_CharKolta_Other_", 0},
        {2, "_CharKolta_Other_", "_CharKolta_", 2}, {0, nullptr, "CollNode000", 1},
    };
    for (const Case& kCase : akCases)
    {
        MiniHouseWorld::ResetContactState();
        // The starting state is built from real contacts: two plain names give 1, a character and
        // a plain name give 2, both together 3. The ASSERT below stops the test if that
        // preparation does not work.
        if (kCase.iBefore == 1)
            MiniHouseWorld::ClassifyContact("A", "B");
        else if (kCase.iBefore == 2)
            MiniHouseWorld::ClassifyContact("_CharKolta_", "B");
        else if (kCase.iBefore == 3)
        {
            MiniHouseWorld::ClassifyContact("A", "B");
            MiniHouseWorld::ClassifyContact("_CharKolta_", "B");
        }
        ASSERT_EQ(MiniHouseWorld::GetContactState(), kCase.iBefore);
        MiniHouseWorld::ClassifyContact(kCase.pcA, kCase.pcB);
        EXPECT_EQ(MiniHouseWorld::GetContactState(), kCase.iAfter)
            << kCase.iBefore << " " << (kCase.pcA ? kCase.pcA : "null") << " " << kCase.pcB;
    }
    // The state is static and this test has no fixture to reset it, so it is cleared here for the
    // tests that follow.
    MiniHouseWorld::ResetContactState();
}

// ChooseSurfaceHit answers an index into the list of hit names. When no name fits it falls back to
// 0, so 0 may mean an unsuitable surface; only an empty list gives -1, and the caller must not use
// that as an index.
TEST_F(MiniHouseWorldTest, TheSurfacePickPrefersWallsAndTheFirstFloor)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(7, kFrameItemId, NiPoint3(0, 150, 0), 0.0f, 0), 1);
    const char* apcFloorFirst[] = {"FloorTCollNode000", "FloorTCollNode001", "RoofTCollNode000"};
    const char* apcWalls[] = {"RoofTCollNode000", "WallTCollNode000", "FloorTCollNode000", "WallTCollNode001"};
    const char* apcOthers[] = {"RoofTCollNode000", "Block"};
    // Nothing moved: floors are not chosen, walls are.
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(apcFloorFirst, 3), 0) << "nothing chosen: the first hit";
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(apcWalls, 4), 3) << "a later wall replaces an earlier one";
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(apcOthers, 2), 0);
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(nullptr, 0), -1);
    // The chair moved: the first floor hit.
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(5), 3, false), 1);
    const char* apcRoofThenFloors[] = {"RoofTCollNode000", "FloorTCollNode001", "FloorTCollNode000"};
    // The first floor in the order of the hits wins, whatever its number: FloorTCollNode001 at
    // index 1 comes before FloorTCollNode000.
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(apcRoofThenFloors, 3), 1);
    m_kHouse.ReleaseGrabbedFurniture();
    // The frame (wall flag 1, floor flag 0) never takes a floor hit and follows walls only.
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(7), 3, false), 1);
    // No wall in the list and floors do not count for the frame, so the fallback points at the
    // roof. FollowSurface is the second barrier: it checks the chosen name against the piece's
    // flags before the copy moves.
    EXPECT_EQ(m_kHouse.ChooseSurfaceHit(apcRoofThenFloors, 3), 0);
    EXPECT_FALSE(m_kHouse.FollowSurface(NiPoint3(20, 10, 0), "FloorTCollNode000"));
    EXPECT_TRUE(m_kHouse.FollowSurface(NiPoint3(20, 198, 50), "WallTCollNode000"));
}

TEST_F(MiniHouseWorldTest, EditModesLightsAndTheLeaveOrder)
{
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 0);
    // An empty name and an unknown one both answer 0. ApplyHouseLight has separate answers: 8 for
    // a missing node, 2 for a light name it does not know.
    EXPECT_EQ(m_kHouse.CreateHouseLight(""), 0);
    EXPECT_EQ(m_kHouse.CreateHouseLight("LightAmbBlue"), 0);
    EXPECT_EQ(m_kHouse.ApplyHouseLight(nullptr, "LightAmbNormal"), 8);
    NiRefPtr<NiNode> spLoose(new NiNode());
    EXPECT_EQ(m_kHouse.ApplyHouseLight(spLoose.get(), "LightAmbBlue"), 2);
    // The lights are there from the initialisation on, before the house is entered.
    NiAmbientLight* pkRed = m_kHouse.FindHouseLight("LightAmbMoveNO");
    ASSERT_NE(pkRed, nullptr);
    EXPECT_FLOAT_EQ(pkRed->GetAmbientColor().g, 0.5f);

    m_kHouse.EnterMiniHouse(true);
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 1);
    EXPECT_TRUE(m_kHouse.IsOwner());
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetNormalNode()), "LightAmbNormal");
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveOK");
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    // Repair mode: yellow highlight, cursor 11; a grab in progress is released first.
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(5), 3, false), 1);
    // Repair mode cannot start with a piece in the hand, so the change lets go of the copy before
    // it sets the cursor and the light.
    m_kHouse.SetHouseEditMode(2);
    EXPECT_EQ(m_kHouse.GetMovedNode(), nullptr);
    EXPECT_EQ(m_iCursor, 11);
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveRepair");
    // An update normally sets the highlight's light from the contacts. In repair mode it must
    // leave the yellow one alone.
    m_kHouse.UpdateMiniHouse(0.5f);
    EXPECT_EQ(m_kHouse.GetLightOf(m_kHouse.GetHighlightNode()), "LightAmbMoveRepair");
    m_kHouse.SetHouseEditMode(1);
    EXPECT_EQ(m_iCursor, 0);

    // An immovable piece is refused with the message.
    ASSERT_EQ(m_kHouse.AddFurniture(8, 7105, NiPoint3(80, 0, 0), 0.0f, 0), 1);
    EXPECT_EQ(m_kHouse.GrabFurniture(RootOf(8), 3, false), 0);
    ASSERT_EQ(m_kMessages.size(), 1u);
    // The text is compared byte for byte; writing it with escapes keeps the test independent of
    // the encoding of this source file.
    EXPECT_EQ(m_kMessages[0], "\xC0\xCC\xB0\xC5 \xB0\xB3\xBB\xD4 \xC0\xE2\xC0\xBB \xBC\xF6 \xBE\xF8\xC0\xBD");
    EXPECT_EQ(m_kHouse.GrabFurniture(nullptr, 3, false), 4);

    // A variant for the moved piece waits for the end of the move.
    ASSERT_EQ(m_kHouse.GrabFurniture(RootOf(5), 3, false), 1);
    EXPECT_EQ(m_kHouse.SetFurnitureVariant(2, 5), 1);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(5)->GetVariant(), 0);

    // Leaving while seated and moving: off the seat first, the copy dropped (forced, confirmed)
    // before the nodes go, then the windows' events.
    std::vector<std::string> kOrder;
    MiniHouseWorldHooks& rkHooks = MiniHouseWorld::GetHooks();
    // From here on the hooks write into one common list, because the order between different kinds
    // of calls is the point, not just the order of the events.
    rkHooks.kMainSeated = [] { return true; };
    rkHooks.kLeaveFurniture = [&] { kOrder.push_back("stand up"); };
    rkHooks.kPostGameEvent = [&](int iEvent) { kOrder.push_back("event " + std::to_string(iEvent)); };
    rkHooks.kClearExtraInventories = [&] { kOrder.push_back("inventories"); };
    m_kSent.clear();
    EXPECT_EQ(m_kHouse.LeaveMiniHouse(), 1);
    // Events 61 and 62 are the ones that end a grab. Their place before 55 shows that the copy is
    // let go first, while the nodes it hangs under still exist.
    const std::vector<std::string> kExpected = {"stand up", "event 61", "event 62", "event 55", "event 56",
                                                "event 59", "event 63", "event 64", "inventories"};
    EXPECT_EQ(kOrder, kExpected);
    EXPECT_TRUE(m_kSent.empty()) << "the forced drop sends nothing";
    EXPECT_EQ(m_kHouse.GetHouseEditMode(), 0);
    EXPECT_EQ(m_kHouse.GetMovedNode(), nullptr);
    EXPECT_EQ(m_kHouse.GetFurniture().GetCount(), 0u);
    EXPECT_EQ(m_kHouse.GetNormalNode(), nullptr);
}

TEST_F(MiniHouseWorldTest, VisitorsHoverSelectionAndRemoval)
{
    m_kHouse.EnterMiniHouse(false);
    EXPECT_FALSE(m_kHouse.IsOwner());
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(6, kChairItemId, NiPoint3(90, 0, 0), 0.0f, 0), 1);
    FurnitureObject* pkFive = m_kHouse.GetFurniture().Find(5);
    FurnitureObject* pkSix = m_kHouse.GetFurniture().Find(6);
    // The normal node is the parent of all placed pieces and belongs to none, so picking it gives
    // null. A shape inside a piece leads to that piece.
    EXPECT_EQ(m_kHouse.FindFurnitureByPickedNode(pkFive->GetRootNode()->GetParent()), nullptr);
    NiNode* pkRootNode = static_cast<NiNode*>(pkFive->GetRootNode());
    EXPECT_EQ(m_kHouse.FindFurnitureByPickedNode(pkRootNode->GetAt(0)), pkFive);

    m_kHouse.SelectFurniture(pkFive, 1);
    EXPECT_EQ(m_kHouse.GetClickState(), 1);
    EXPECT_EQ(GlowOf(5), nullptr) << "without the select effect's file nothing glows";
    int iOffers = 0;
    MiniHouseWorld::GetHooks().kOfferFurnitureEffect = [&](FurnitureObject* pkObject) {
        EXPECT_EQ(pkObject, pkFive);
        ++iOffers;
    };
    // The second click on the same piece raises the click state from 1 to 2 and makes the offer. A
    // click on another piece starts again at 1, as pkSix shows.
    m_kHouse.SelectFurniture(pkFive, 1);
    EXPECT_EQ(m_kHouse.GetClickState(), 2);
    EXPECT_EQ(iOffers, 1);
    m_kHouse.SelectFurniture(pkSix, 1);
    EXPECT_EQ(m_kHouse.GetSelected(), pkSix);
    EXPECT_EQ(m_kHouse.GetClickState(), 1);
    // A visitor's mode 1 leaves the selection alone.
    m_kHouse.SetHouseEditMode(1);
    EXPECT_EQ(m_kHouse.GetSelected(), pkSix);

    // Hover: to the highlight node, the same handle twice does nothing, 0xFFFF puts it back.
    EXPECT_EQ(m_kHouse.SetFurnitureHover(5), 1);
    EXPECT_EQ(pkFive->GetRootNode()->GetParent(), m_kHouse.GetHighlightNode());
    EXPECT_EQ(m_kHouse.SetFurnitureHover(5), 0);
    EXPECT_EQ(m_kHouse.SetFurnitureHover(0xFFFF), 1);
    EXPECT_EQ(pkFive->GetRootNode()->GetParent(), m_kHouse.GetNormalNode());

    // Removal of the selected piece clears the selection; an unknown handle answers 8.
    EXPECT_EQ(m_kHouse.RemoveFurniture(6, true), 1);
    EXPECT_EQ(m_kHouse.GetSelected(), nullptr);
    EXPECT_EQ(m_kHouse.GetFurniture().Find(6), nullptr);
    EXPECT_EQ(m_kHouse.GetNormalNode()->GetChildCount(), 1u);
    EXPECT_EQ(m_kHouse.RemoveFurniture(6, true), 8);
    // The answers for an unknown handle differ: removing gives 8, moving gives 0.
    EXPECT_EQ(m_kHouse.MoveFurniture(6, NiPoint3(), 1.0f), 0);
    // Placed pieces are the collidees, the copy in the hand is the collider. A removed piece that
    // stayed in the group would go on refusing drops at an empty place.
    EXPECT_EQ(m_kHouse.GetCollisionGroup()->GetCollideeCount(), 1u) << "only the remaining chair";
}

// The sample set's select effect read at the house's start: the selected piece's shapes carry a
// copy of its glow map (the same picture), which moves with the selection and goes with it.
TEST_F(MiniHouseWorldTest, TheWrittenSelectEffectGlowsOnTheSelectedPieceOnly)
{
    // The effect is read during initialisation, and SetUp has already done that without the file.
    // Hence the file is written first and the house initialised again.
    ASSERT_TRUE(WriteFurnitureSelectEffect(m_kFolder.Root().string() + "/"));
    ASSERT_EQ(m_kHouse.InitMiniHouseState(m_spScene.get()), 1);
    UseRecordingRequests();
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(6, kChairItemId, NiPoint3(90, 0, 0), 0.0f, 0), 1);
    // A second copy of the effect, built in memory to compare with. The raw pointers taken from it
    // below are valid as long as this reference holds it.
    NiRefPtr<NiNode> spWritten = BuildFurnitureSelectEffect();
    auto* pkFrame = static_cast<NiGeometry*>(spWritten->FindObjectByName("SelectFrame"));
    ASSERT_NE(pkFrame, nullptr);
    const NiTexturingMap* pkWrittenGlow =
        static_cast<NiTexturingProperty*>(pkFrame->GetProperty(NiProperty::TEXTURING))->GetMap(NiTexturingProperty::GLOW_INDEX);
    ASSERT_NE(pkWrittenGlow, nullptr);

    m_kHouse.SelectFurniture(m_kHouse.GetFurniture().Find(5), 1);
    ASSERT_NE(GlowOf(5), nullptr);
    EXPECT_EQ(GlowOf(6), nullptr);
    ASSERT_NE(GlowOf(5)->GetTexture(), nullptr);
    // Compared by content: the piece's texture came from the written file and is another object
    // than the one built here.
    EXPECT_TRUE(GlowOf(5)->GetTexture()->IsEqual(pkWrittenGlow->GetTexture())) << "the file's rim picture";
    EXPECT_EQ(GlowOf(5)->GetClampMode(), uint32_t(NiTexturingMap::CLAMP_S_CLAMP_T));
    m_kHouse.SelectFurniture(m_kHouse.GetFurniture().Find(6), 1);
    EXPECT_EQ(GlowOf(5), nullptr);
    EXPECT_NE(GlowOf(6), nullptr);
    m_kHouse.SelectFurniture(nullptr, 0);
    EXPECT_EQ(GlowOf(6), nullptr);
}

TEST_F(MiniHouseWorldTest, SeatsAndHouseCharacters)
{
    m_kHouse.EnterMiniHouse(true);
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    FurnitureObject* pkChair = m_kHouse.GetFurniture().Find(5);
    pkChair->SetSeat(0, 100);
    // Seat 0 takes the newcomer without asking, and character 100 is then found on no seat.
    // Nothing tells the evicted character through this call.
    pkChair->SetSeat(0, 200);
    EXPECT_EQ(pkChair->GetSeatOccupant(0), 200) << "the second character evicts the first";
    EXPECT_TRUE(pkChair->IsSeatFree(1));
    EXPECT_EQ(m_kHouse.GetFurniture().FindBySeatedChar(200), pkChair);
    EXPECT_EQ(m_kHouse.GetFurniture().FindBySeatedChar(100), nullptr);
    pkChair->RemoveSeatOf(200);
    EXPECT_TRUE(pkChair->IsSeatFree(0));

    // The answer is false, yet the entry has been made: flag 3 is found below. The second call
    // with 4 does not overwrite it.
    EXPECT_FALSE(m_kHouse.AddHouseChar(10, 3)) << "no character manager here";
    m_kHouse.AddHouseChar(10, 4);
    EXPECT_EQ(m_kHouse.GetHouseCharFlag(10), 3) << "an existing entry keeps its value";
    m_kHouse.RemoveHouseChar(10);
    // A missing entry reads as flag 0, so 0 cannot be told from "not in the house".
    EXPECT_EQ(m_kHouse.GetHouseCharFlag(10), 0);
}

// The furniture effect's confirmation box belongs to the house: leaving the house destroys a box
// still on screen unanswered (no answer can reach a piece that is gone); an answered box is only
// forgotten, and its piece is taken once.
TEST_F(MiniHouseWorldTest, LeavingTheHouseClosesTheFurnitureEffectBoxUnanswered)
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    const auto MakeBox = [&rkUi] {
        NiRefPtr<PgWin> spBox = new PgWin();
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // has to return the box.
        EXPECT_TRUE(spBox->Create(0, 0, 100, 50, nullptr, nullptr, 0));
        EXPECT_TRUE(rkUi.AddWindow(spBox.get()));
        return spBox;
    };
    m_kHouse.EnterMiniHouse(true);
    EXPECT_EQ(m_kHouse.GetEffectBoxHandle(), -1);
    NiRefPtr<PgWin> spBox = MakeBox();
    m_kHouse.SetEffectBox(spBox.get(), 5);
    EXPECT_EQ(m_kHouse.GetEffectBoxHandle(), 5);
    // A second offer replaces the box: the first closes unanswered, the new one asks for its piece.
    NiRefPtr<PgWin> spFirst = spBox;
    spBox = MakeBox();
    m_kHouse.SetEffectBox(spBox.get(), 6);
    EXPECT_FALSE(rkUi.IsAlive(spFirst.get())) << "one effect box at a time";
    EXPECT_TRUE(rkUi.IsAlive(spBox.get()));
    EXPECT_EQ(m_kHouse.GetEffectBoxHandle(), 6);
    EXPECT_EQ(m_kHouse.LeaveMiniHouse(), 1);
    EXPECT_FALSE(rkUi.IsAlive(spBox.get())) << "the box went with the house";
    EXPECT_EQ(m_kHouse.GetEffectBox(), nullptr);
    EXPECT_EQ(m_kHouse.GetEffectBoxHandle(), -1);

    // Answered: the box destroyed itself; the answer takes its piece once, and leaving then
    // destroys nothing else.
    m_kHouse.EnterMiniHouse(true);
    NiRefPtr<PgWin> spAnswered = MakeBox();
    NiRefPtr<PgWin> spOther = MakeBox();
    m_kHouse.SetEffectBox(spAnswered.get(), 7);
    rkUi.DestroyWindow(spAnswered.get());
    // Taking reads the handle and clears it, so a second answer for the same box finds -1 and
    // cannot act on piece 7 twice.
    EXPECT_EQ(m_kHouse.TakeEffectBoxHandle(), 7);
    EXPECT_EQ(m_kHouse.TakeEffectBoxHandle(), -1);
    EXPECT_EQ(m_kHouse.LeaveMiniHouse(), 1);
    EXPECT_TRUE(rkUi.IsAlive(spOther.get())) << "a window that is not the box stays";
    // The window manager is shared and not reset by the fixture, so the window that was meant to
    // survive is removed by hand.
    rkUi.DestroyWindow(spOther.get());
}

TEST_F(MiniHouseWorldTest, DurabilityFromThePackedExpiryDate)
{
    std::tm kNow{};
    kNow.tm_year = 2026 - 1900;
    // Months count from 0 in std::tm, so 4 is May; the records below take the month as 5. The -1
    // for tm_isdst lets mktime find out about daylight saving time itself.
    kNow.tm_mon = 4;
    kNow.tm_mday = 10;
    kNow.tm_hour = 8;
    kNow.tm_min = 30;
    kNow.tm_sec = 42;
    kNow.tm_isdst = -1;
    const std::time_t tNow = std::mktime(&kNow);
    auto Record = [](uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute) {
        std::vector<uint8_t> kRecord(100, 0);
        kRecord[0] = static_cast<uint8_t>(kChairItemId);
        kRecord[1] = static_cast<uint8_t>(kChairItemId >> 8);
        // One 32-bit value holds the date: years since 2000 from bit 0, month from bit 8, day from
        // 13, hour from 19 and minute from 25. 12 May 2026, 8:30 becomes 0x3C41851A, stored low
        // byte first from byte 25 on as 1A, 85, 41, 3C.
        const uint32_t uiDate = (uiYear - 2000) | (uiMonth << 8) | (uiDay << 13) | (uiHour << 19) | (uiMinute << 25);
        for (int i = 0; i < 4; ++i)
            kRecord[25 + i] = static_cast<uint8_t>(uiDate >> (8 * i));
        return kRecord;
    };
    const std::vector<uint8_t> kTwoDays = Record(2026, 5, 12, 8, 30);
    // The current time has 42 seconds on it, so the exact distance is 47 hours, 59 minutes and 18
    // seconds. The expected 48 shows that those seconds must not cost an hour.
    EXPECT_EQ(GetItemRemainingHours(kTwoDays, tNow), 48);
    EXPECT_EQ(GetFurnitureEndurancePercent(kTwoDays, tNow), 48 * 100 / kEndureHours);
    const std::vector<uint8_t> kPassed = Record(2026, 5, 10, 8, 0);
    // Expired half an hour ago: the answer stops at 0 and does not go negative.
    EXPECT_EQ(GetItemRemainingHours(kPassed, tNow), 0);
    EXPECT_EQ(GetFurnitureEndurancePercent(kPassed, tNow), 0);
    std::vector<uint8_t> kForever(100, 0);
    // A year byte of 255 marks an item without an end. Its percentage is 100 even though the item
    // id in this record is 0, which has no row in the item table.
    kForever[25] = 255;
    EXPECT_EQ(GetItemRemainingHours(kForever, tNow), 100000);
    EXPECT_EQ(GetFurnitureEndurancePercent(kForever, tNow), 100);
    const std::vector<uint8_t> kNoDate(100, 0);
    EXPECT_EQ(GetItemRemainingHours(kNoDate, tNow), 200000);
    // The date lies in bytes 25 to 28, so a record cut to 20 bytes has none. It counts as expired
    // and must not be read past its end; a full record with a zero date gives 200000 instead.
    EXPECT_EQ(GetItemRemainingHours(std::span<const uint8_t>(kTwoDays.data(), 20), tNow), 0) << "short record";
    std::vector<uint8_t> kUnknownItem = kTwoDays;
    // Changing the low byte turns the chair's id 7101 into 6913, for which there is no endurance
    // to compare with. The percentage is 0 although 48 hours are left.
    kUnknownItem[0] = 1;
    EXPECT_EQ(GetFurnitureEndurancePercent(kUnknownItem, tNow), 0);
}

TEST_F(MiniHouseWorldTest, ASecondClickOnADiceTableAsksToJoinTheGameAndOnAChairItDoesNot)
{
    m_kHouse.EnterMiniHouse(false);
    const uint16_t usTableItem = kDiceTableItemId + 3;
    ASSERT_EQ(m_kHouse.AddFurniture(5, kChairItemId, NiPoint3(), 0.0f, 0), 1);
    ASSERT_EQ(m_kHouse.AddFurniture(6, usTableItem, NiPoint3(100, 0, 0), 0.0f, 0), 1) << "the table's model loads";
    int iJoins = 0;
    MiniHouseWorld::GetHooks().kJoinDiceGame = [&] { ++iJoins; };
    FurnitureObject* pkChair = m_kHouse.GetFurniture().Find(5);
    FurnitureObject* pkTable = m_kHouse.GetFurniture().Find(6);
    ASSERT_NE(pkTable, nullptr);
    m_kHouse.SelectFurniture(pkChair, 1);
    // The second click on the chair reaches click state 2 just as it would on the table, so it is
    // the kind in the furniture row that decides whether a game is joined, not the click alone.
    m_kHouse.SelectFurniture(pkChair, 1);
    EXPECT_EQ(iJoins, 0) << "a chair is no dice table";
    m_kHouse.SelectFurniture(pkTable, 1);
    EXPECT_EQ(iJoins, 0) << "the first click only selects";
    m_kHouse.SelectFurniture(pkTable, 1);
    EXPECT_EQ(iJoins, 1);
}
