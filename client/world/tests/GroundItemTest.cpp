// Ground items over the sample ground-item files: drops by record, replacement by handle, rows
// that are missing, the distance thresholds of the update, picking by node, the icon cell and
// the icon-atlas shader's cell matrix.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/world/map/WorldMap.h"
#include "client/world/ground/DynaminUV.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/ground/SampleGroundItems.h"
#include "client/world/tests/WorldTestSupport.h"
#include "engine/core/extradata/NiIntegerExtraData.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/texture/NiTexture.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/tests/EngineStartupScope.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace grounditemtest
{
// Builds one row by writing fields at fixed byte offsets into a zero-filled buffer of the table's
// minimum length; bytes left alone stay zero. The id goes in low byte first: 500 is 0x01F4, so
// bytes 0 and 1 become 0xF4 and 0x01. The tests' expected cells and scales come from the two rows
// SetUp makes with it.
std::vector<uint8_t> ViewRow(uint16_t usItemId, int32_t iCell, const char* pcIcon, float fScale)
{
    std::vector<uint8_t> kRow(ItemViewInfoTable::kMinRowLength, 0);
    kRow[0] = uint8_t(usItemId);
    kRow[1] = uint8_t(usItemId >> 8);
    std::memcpy(&kRow[34], &iCell, 4);
    // The copy leaves out the terminator and relies on the zero fill to end the text. The name
    // must stay shorter than 204 bytes, or it reaches the scale at offset 242.
    std::memcpy(&kRow[38], pcIcon, std::strlen(pcIcon));
    std::memcpy(&kRow[242], &fScale, 4);
    return kRow;
}

// Depth-first search in child order: the object itself if it is a geometry, otherwise the first
// one found below it, or null. The pointer is borrowed, so the scene has to outlive its use.
NiGeometry* FirstGeometry(NiAVObject* pkObject)
{
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        return static_cast<NiGeometry*>(pkObject);
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return nullptr;
    auto* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        if (NiGeometry* pkFound = FirstGeometry(pkNode->GetAt(i)))
            return pkFound;
    return nullptr;
}

// The world, the view table, the item manager and its hooks are shared by the whole process, so
// each test sets them up afresh and hands them back empty.
class GroundItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_spEngine = std::make_unique<EngineStartupScope>();
        // The reference is taken before the converter is replaced, so the old one stays alive
        // until TearDown puts it back.
        m_spPrevious = ImageConverterBase::GetCurrent();
        ImageConverterBase::SetCurrent(new ImageConverter());
        m_kProgram = os::WithTrailingSeparator(m_kFolder.Path(""));
        ASSERT_TRUE(WriteSampleGroundItems(m_kFolder.HostPath("").c_str()));
        DataTableWriter kWriter(ItemViewInfoTable::kLayoutId);
        // Both rows name the same atlas, which lets a test check that the texture is shared. The
        // negative scale of item 500 shows that only its magnitude reaches the node.
        for (const auto& kRow : {ViewRow(500, 9, kSampleIconAtlas, -2.0f), ViewRow(501, 63, kSampleIconAtlas, 1.0f)})
            ASSERT_TRUE(kWriter.AddRow(kRow.data(), kRow.size()));
        ASSERT_TRUE(kWriter.WriteFile(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(ItemViewInfoTable::Load(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(WorldMap::Get().Initialize(64.0f, 64.0f));
        Manager().Clear();
        Manager().SetFolders((m_kProgram + "ResItem\\").c_str(), (m_kProgram + "ResMenu\\").c_str());
        // Default hooks supply no player point, so Update leaves the items alone until a test
        // installs its own.
        GroundItemMgr::GetHooks() = GroundItemHooks();
    }

    void TearDown() override
    {
        GroundItemMgr::GetHooks() = GroundItemHooks();
        // Items go while the world that holds their nodes still exists; the engine goes last,
        // after the world, the table and the converter reference have let go of their objects.
        Manager().Clear();
        Manager().SetFolders(nullptr, nullptr);
        WorldMap::Get().Shutdown();
        ItemViewInfoTable::Release();
        ImageConverterBase::SetCurrent(m_spPrevious.get());
        m_spPrevious = nullptr;
        m_spEngine.reset();
    }

    static GroundItemMgr& Manager() { return GroundItemMgr::Get(); }
    // Counts nodes in the scene, independently of the manager's own item count, so a node left
    // behind after a removal shows up.
    static uint32_t LayerCount() { return WorldMap::Get().GetGroundItemLayer()->GetChildCount(); }

    worldtest::TempFolder m_kFolder;
    std::string m_kProgram;
    std::unique_ptr<EngineStartupScope> m_spEngine;
    NiRefPtr<ImageConverterBase> m_spPrevious;
};

TEST_F(GroundItemTest, DropsAreAddedReplacedByHandleAndSkippedWithoutAViewRow)
{
    ASSERT_TRUE(Manager().Init());
    // The record as the server sends it; a short one is refused.
    const uint8_t aucRecord[15] = {0x34, 0x12, 0xF4, 0x01, 100, 0, 0, 0, 200, 0, 0, 0, 7, 0, 0x08};
    GroundItemRecord kRecord;
    // The fields fill all 15 bytes: handle at 0, item id at 2, x at 4, y at 8, dropper at 12 and a
    // last byte at 14. One byte less must fail.
    EXPECT_FALSE(GroundItemRecord::Read(std::span<const uint8_t>(aucRecord, 14), kRecord));
    ASSERT_TRUE(GroundItemRecord::Read(aucRecord, kRecord));
    EXPECT_EQ(kRecord.usHandle, 0x1234);
    EXPECT_EQ(kRecord.usItemId, 500);
    EXPECT_EQ(kRecord.uiX, 100u);
    EXPECT_EQ(kRecord.uiY, 200u);
    EXPECT_EQ(kRecord.usDropperHandle, 7);
    ASSERT_TRUE(Manager().AddItemFromPacket(kRecord));
    GroundItem* pkItem = Manager().FindByHandle(0x1234);
    ASSERT_NE(pkItem, nullptr);
    EXPECT_TRUE(pkItem->bLarge);
    EXPECT_EQ(pkItem->usItemId, 500);
    // "_DropItem_" holds the item scene and the glow; it lies at (x, y), scaled by |-2|.
    NiNode* pkNode = pkItem->spNode.get();
    EXPECT_STREQ(pkNode->GetName(), "_DropItem_");
    EXPECT_EQ(pkNode->GetArrayCount(), 2u);
    EXPECT_EQ(pkNode->GetTranslate().x, 100.0f);
    EXPECT_EQ(pkNode->GetTranslate().y, 200.0f);
    EXPECT_EQ(pkNode->GetScale(), 2.0f);
    EXPECT_EQ(pkNode->GetParent(), WorldMap::Get().GetGroundItemLayer());
    EXPECT_EQ(Manager().FindByNode(pkNode), pkItem);
    // Only the drop's top node is matched. A caller holding a node from inside the item scene has
    // to climb to the drop node first.
    EXPECT_EQ(Manager().FindByNode(pkNode->GetAt(0)), nullptr);
    // Every geometry carries the icon shader and the row's cell.
    NiGeometry* pkGeometry = FirstGeometry(pkNode);
    ASSERT_NE(pkGeometry, nullptr);
    EXPECT_EQ(pkGeometry->GetShader(), Manager().GetIconShader());
    // The cell travels on the geometry, so a single shader object can serve items with different
    // cells.
    auto* pkCell = dynamic_cast<NiIntegerExtraData*>(pkGeometry->GetExtraData("*icon"));
    ASSERT_NE(pkCell, nullptr);
    EXPECT_EQ(pkCell->GetValue(), 9);
    // The row's icon (the 64 x 64 sample atlas) is the base texture of the scene's first geometry,
    // in place of the scene's own one-colour texture; a second item of that icon shares it.
    auto* pkTexturing = static_cast<NiTexturingProperty*>(pkGeometry->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkTexturing, nullptr);
    ASSERT_NE(pkTexturing->GetBaseMap(), nullptr);
    NiTexture* pkIcon = pkTexturing->GetBaseMap()->GetTexture();
    ASSERT_NE(pkIcon, nullptr);
    EXPECT_EQ(pkIcon->GetWidth(), 64u);
    EXPECT_EQ(pkIcon->GetHeight(), 64u);
    ASSERT_TRUE(Manager().AddItem(0x4000, 501, false, NiPoint3(0, 0, 0), false));
    auto* pkOther = static_cast<NiTexturingProperty*>(
        FirstGeometry(Manager().FindByHandle(0x4000)->spNode.get())->GetProperty(NiProperty::TEXTURING));
    EXPECT_EQ(pkOther->GetBaseMap()->GetTexture(), pkIcon);
    // Removed again so that the counts below start from the one item 0x1234.
    ASSERT_TRUE(Manager().RemoveByHandle(0x4000));

    // The same handle again: replaced, not doubled; a small drop has no glow.
    ASSERT_TRUE(Manager().AddItem(0x1234, 501, false, NiPoint3(5, 6, 7), false));
    EXPECT_EQ(Manager().GetItemCount(), 1u);
    EXPECT_EQ(LayerCount(), 1u);
    EXPECT_EQ(Manager().FindByHandle(0x1234)->spNode->GetArrayCount(), 1u);
    // A large drop shown once also gets the one-time glow.
    ASSERT_TRUE(Manager().AddItem(0x2000, 501, true, NiPoint3(0, 0, 0), true));
    // The children add up: one item scene, one more for the large glow, one more for the one-time
    // glow.
    EXPECT_EQ(Manager().FindByHandle(0x2000)->spNode->GetArrayCount(), 3u);

    // No view row, or the no-handle value: nothing added.
    EXPECT_FALSE(Manager().AddItem(0x3000, 999, false, NiPoint3(0, 0, 0), false));
    EXPECT_FALSE(Manager().AddItem(GroundItemMgr::kNoHandle, 500, false, NiPoint3(0, 0, 0), false));
    EXPECT_EQ(Manager().GetItemCount(), 2u);

    EXPECT_TRUE(Manager().RemoveByHandle(0x1234));
    EXPECT_FALSE(Manager().RemoveByHandle(0x1234));
    EXPECT_EQ(LayerCount(), 1u);
    Manager().DeleteAll();
    EXPECT_EQ(Manager().GetItemCount(), 0u);
}

// Clearing the world's scene (a map change, the character selection) lets every item go with its
// node.
TEST_F(GroundItemTest, AWorldResetLetsTheItemsGoWithTheirNodes)
{
    ASSERT_TRUE(Manager().Init());
    ASSERT_TRUE(Manager().AddItem(0x10, 500, false, NiPoint3(0, 0, 0), false));
    ASSERT_TRUE(Manager().AddItem(0x11, 501, true, NiPoint3(5, 0, 0), false));
    // Holding a reference keeps the node alive past the reset, so the last lookup is made with a
    // valid address and fails because the item is gone.
    NiRefPtr<NiNode> spNode = Manager().FindByHandle(0x10)->spNode;
    WorldMap::Get().ResetScene(true);
    EXPECT_EQ(LayerCount(), 0u);
    EXPECT_EQ(Manager().GetItemCount(), 0u);
    EXPECT_EQ(Manager().FindByHandle(0x10), nullptr);
    EXPECT_EQ(Manager().FindByNode(spNode.get()), nullptr);
}

// With the player at the origin the distances are 900, 1500, 2100 and 2000: shown, hidden, removed
// and hidden. The limit for showing is only pinned to somewhere between 900 and 1500.
TEST_F(GroundItemTest, TheUpdateShowsHidesAndRemovesByDistance)
{
    ASSERT_TRUE(Manager().Init());
    // Nothing happens without the main character.
    ASSERT_TRUE(Manager().AddItem(1, 500, false, NiPoint3(900, 0, 0), false));
    ASSERT_TRUE(Manager().AddItem(2, 500, false, NiPoint3(0, 1500, 0), false));
    ASSERT_TRUE(Manager().AddItem(3, 500, false, NiPoint3(2100, 0, 0), false));
    ASSERT_TRUE(Manager().AddItem(4, 500, false, NiPoint3(0, 2000, 0), false));
    Manager().Update();
    EXPECT_EQ(Manager().GetItemCount(), 4u);

    GroundItemMgr::GetHooks().kPlayerPoint = [](NiPoint3& rkPoint) {
        rkPoint = NiPoint3(0, 0, 0);
        return true;
    };
    // Removal needs a distance greater than this value, which is why item 3 at 2100 goes and item
    // 4 at 2000 stays.
    GroundItemMgr::GetHooks().kViewRange = [] { return 2000u; };
    Manager().Update();
    ASSERT_NE(Manager().FindByHandle(1), nullptr);
    EXPECT_FALSE(Manager().FindByHandle(1)->spNode->GetAppCulled());
    ASSERT_NE(Manager().FindByHandle(2), nullptr);
    EXPECT_TRUE(Manager().FindByHandle(2)->spNode->GetAppCulled());
    EXPECT_EQ(Manager().FindByHandle(3), nullptr);
    // Exactly at the view range: hidden but kept.
    ASSERT_NE(Manager().FindByHandle(4), nullptr);
    EXPECT_TRUE(Manager().FindByHandle(4)->spNode->GetAppCulled());
    // Items 1, 2 and 4 remain; item 3's node has left the layer too.
    EXPECT_EQ(LayerCount(), 3u);
}

TEST_F(GroundItemTest, AMissingLoopSceneFailsTheStartAndLargeDropsShowNoGlow)
{
    std::filesystem::remove(m_kFolder.HostPath("ResItem/GroundItem/GrdNIFLargeEffect_Loop.nif"));
    // A failed start does not block drops: the next one is still added, with the item scene as its
    // only child, although both glows were asked for.
    EXPECT_FALSE(Manager().Init());
    ASSERT_TRUE(Manager().AddItem(9, 500, true, NiPoint3(0, 0, 0), true));
    EXPECT_EQ(Manager().FindByHandle(9)->spNode->GetArrayCount(), 1u);
    // Without the item scene nothing can be shown.
    Manager().Clear();
    std::filesystem::remove(m_kFolder.HostPath("ResItem/GroundItem/GrdNIFLarge.nif"));
    // Item 500 still has its view row, so the refusal does not come from the table.
    EXPECT_FALSE(Manager().AddItem(9, 500, false, NiPoint3(0, 0, 0), false));
}

// The atlas is 8 by 8, so u is the remainder of cell / 8 and v the quotient, each divided by 8.
// Cell 9 gives 1 and 1, hence 0.125 twice. Division truncates toward zero, so -9 gives -1 and -1;
// rounding down would give a quotient of -2 instead.
TEST(DynaminUVTest, CellsRunRowByRowFromTheTopLeft)
{
    const struct
    {
        int32_t iCell;
        float fU;
        float fV;
    } akCases[] = {{0, 0.0f, 0.0f}, {9, 0.125f, 0.125f}, {63, 0.875f, 0.875f}, {7, 0.875f, 0.0f}, {8, 0.0f, 0.125f},
                   {-9, -0.125f, -0.125f}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.iCell);
        // No case expects -1, so an output that is never written fails the comparison.
        float fU = -1.0f;
        float fV = -1.0f;
        DynaminUV::CellOffset(kCase.iCell, fU, fV);
        EXPECT_FLOAT_EQ(fU, kCase.fU);
        EXPECT_FLOAT_EQ(fV, kCase.fV);
    }
    NiRefPtr<DynaminUV> spShader(new DynaminUV());
    EXPECT_STREQ(spShader->GetName(), "QZDynamicUV");
    // A newly constructed shader has a name but no pass yet.
    EXPECT_EQ(spShader->GetPass(), nullptr);
}
}  // namespace grounditemtest
