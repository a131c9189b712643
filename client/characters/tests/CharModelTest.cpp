// The character object's scene tree and act mode, and the model's assembly and equipment over
// the sample data set.
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharModelHooks.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharSetParts.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/characters/tests/NamedShaderFactory.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/geometry/NiSkinInstance.h"
#include "engine/core/geometry/NiSkinData.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTextureTransform.h"
#include "engine/animation/controllers/NiTextureTransformController.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace charmodel
{
using namespace sample_char;

// A plain Char starts with its root culled, so it stays out of the picture until something shows
// it, while a PreviewChar starts visible. The tree is checked by child index as well as by
// accessor, so the order under the model holder (body, house, extra) is part of what this test
// fixes.
TEST(CharObjectTest, ANewCharacterHasItsNodeTreeAndIsCulledUntilShown)
{
    // The engine scope is declared before the characters because C++ destroys locals in reverse
    // order: the characters give up their scene objects while the engine is still up. The other
    // tests that open such a scope themselves keep the same order.
    EngineStartupScope kEngine;
    Char kChar;
    NiNode* pkRoot = kChar.GetRoot();
    ASSERT_NE(pkRoot, nullptr);
    EXPECT_STREQ(pkRoot->GetName(), "_CharKolta_");
    EXPECT_TRUE(pkRoot->GetAppCulled());
    ASSERT_EQ(pkRoot->GetChildCount(), 1u);
    EXPECT_EQ(pkRoot->GetAt(0), kChar.GetModelHolder());
    NiNode* pkHolder = kChar.GetModelHolder();
    ASSERT_EQ(pkHolder->GetChildCount(), 3u);
    EXPECT_EQ(pkHolder->GetAt(0), kChar.GetBodyNode());
    EXPECT_EQ(pkHolder->GetAt(1), kChar.GetHouseNode());
    EXPECT_EQ(pkHolder->GetAt(2), kChar.GetExtraNode());
    EXPECT_FALSE(kChar.GetBodyNode()->GetAppCulled());
    EXPECT_TRUE(kChar.GetHouseNode()->GetAppCulled());
    // The house node is turned by pi about z: x goes to -x.
    const NiPoint3 kTurned = kChar.GetHouseNode()->GetRotate().TimesPoint(NiPoint3(1, 0, 0));
    // Turning (1, 0, 0) by pi about z gives (cos pi, sin pi, 0) = (-1, 0, 0). Pi is rounded in a
    // float, so y comes out as a tiny value instead of exactly 0, which is why both checks allow
    // 1e-5.
    EXPECT_NEAR(kTurned.x, -1.0f, 1e-5f);
    EXPECT_NEAR(kTurned.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(kChar.GetHighlightLight()->GetDimmer(), 100.0f);
    EXPECT_FLOAT_EQ(kChar.GetSecondLight()->GetDimmer(), 1.0f);
    EXPECT_EQ(kChar.GetHandle(), 0xFFFF);
    EXPECT_EQ(kChar.GetActMode(), 1);

    PreviewChar kPreview;
    EXPECT_FALSE(kPreview.GetRoot()->GetAppCulled()) << "the preview is shown at once";
    // The same large argument goes to both objects so that they can be compared: the preview keeps
    // level 0 however big the value is, while the plain character drops to level 2.
    kPreview.UpdateLod(10000.0f);
    EXPECT_EQ(kPreview.GetLod(), 0);
    kChar.UpdateLod(10000.0f);
    EXPECT_EQ(kChar.GetLod(), 2);
}

// The change flag reports crossings between the house modes (4 and 5) and the others, not every
// new mode value. Moving from 4 to 5, or between two modes outside the house, leaves the flag
// clear.
TEST(CharObjectTest, ActModeChangesIntoAndOutOfTheHouseModesMarkTheModel)
{
    EngineStartupScope kEngine;
    // The rows depend on each other, since one character runs through them all. It starts in mode
    // 1, so 2 is no crossing; 4 enters the house and sets the flag; 5 stays inside; 1 leaves and
    // sets it again; 3 and 6 stay outside. Inserting or reordering a row changes what the rows
    // after it must expect.
    const struct
    {
        uint8_t ucMode;
        bool bChanged;
        int32_t iStance;
    } akSteps[] = {{2, false, 1}, {4, true, 0}, {5, false, 0}, {1, true, 0}, {3, false, 0}, {6, false, 0}};
    Char kChar;
    for (const auto& kStep : akSteps)
    {
        // The flag is cleared before each step so that it tells about this step alone. Without
        // this the mark set on entering mode 4 would still be there when the step to mode 5 is
        // checked, and that row expects false.
        kChar.ClearActModeChanged();
        kChar.SetActMode(kStep.ucMode);
        // The cast to int makes a failure print the mode as a number; a uint8_t streamed as it is
        // would come out as a character.
        EXPECT_EQ(kChar.IsActModeChanged(), kStep.bChanged) << int(kStep.ucMode);
        EXPECT_EQ(kChar.GetBattleStance(), kStep.iStance) << int(kStep.ucMode);
        EXPECT_EQ(kChar.IsHouseMode(), kStep.ucMode == 4 || kStep.ucMode == 5);
        EXPECT_EQ(kChar.IsNotActMode3(), kStep.ucMode != 3);
    }
    kChar.ClearActModeChanged();
    // The loop left the character in mode 6, so this goes from 6 to 1, neither of which is a house
    // mode. The flag is still expected to be set, so SetLifeState does not follow the crossing
    // rule that the table shows for SetActMode.
    kChar.SetLifeState(false, 5);
    EXPECT_EQ(kChar.GetActMode(), 1) << "without the house flag the mode is 1";
    EXPECT_TRUE(kChar.IsActModeChanged());
    // The mode argument is 5 in both calls; the first argument decides whether it counts. With
    // true the character takes mode 5, with false it fell back to mode 1.
    kChar.SetLifeState(true, 5);
    EXPECT_TRUE(kChar.IsActMode5());
}

TEST(CharObjectTest, ValuesKeepTheirRules)
{
    EngineStartupScope kEngine;
    Char kChar;
    // Two calls are needed to see the earlier value: the second one moves 40 into the previous-HP
    // value before it stores 25.
    kChar.SetHp(40);
    kChar.SetHp(25);
    EXPECT_EQ(kChar.GetHp(), 25);
    EXPECT_EQ(kChar.GetPrevHp(), 40);
    // A name of 60 characters is cut to 39, so a longer name is shortened instead of refused, and
    // the result is still a terminated string that strlen can measure.
    kChar.SetName(std::string(60, 'n').c_str());
    EXPECT_EQ(std::strlen(kChar.GetName()), 39u);
    // A negative scale is taken by its size: -2 arrives at the root node as 2.
    kChar.SetScale(-2.0f);
    EXPECT_FLOAT_EQ(kChar.GetRoot()->GetScale(), 2.0f);
    EXPECT_EQ(kChar.GetSpecialKind(), -1);
}

// ---- The model over the sample data ------------------------------------------------------------

// A character of class 1 and the gender with the sample body, its face and hair 0.
std::unique_ptr<Char> MakeFigure(uint8_t ucGender = 1)
{
    auto spChar = std::make_unique<Char>();
    // The first appearance byte packs small fields: a 1 in the lowest bits, a 1 from bit 2 up, and
    // the gender in bit 7. For gender 1 that is 1 + 4 + 128 = 133 (0x85), for gender 0 it is 5.
    // The casts are needed because the shifts yield int, and braces do not allow narrowing a value
    // that is not constant.
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (ucGender << 7)), 0, 0, 0};
    spChar->GetModel().SetBaseAppearance(aucShape);
    // A body that cannot be loaded gives a null figure instead of a half-built one. The fixture's
    // SetUp asserts on the result, so a missing sample body stops the test before its body runs.
    NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, ucGender, 0);
    if (!spBody)
        return nullptr;
    // The body goes in before the face and the hair because those two belong to its skeleton: the
    // face can be the skeleton's own node, and hair parts hang at the skeleton's hair attach
    // point.
    spChar->SetBody(spBody.get());
    spChar->GetModel().ApplyFace();
    spChar->GetModel().SetHair(0);
    spChar->AdvanceBody(0.0f);
    return spChar;
}

// The name of the first geometry hung at an attach point as its equipment node, or "".
std::string EquipmentAt(const CharModel& kModel, uint32_t uiPoint)
{
    // The search goes two levels down: from the attach point to the child named "EquipedNode", and
    // from there to its first filled child, whose name is returned. An empty result can mean a
    // missing point, no equipment node, an empty one or an unnamed child, so tests that need one
    // of these check the point separately.
    NiNode* pkPoint = kModel.GetAttachPoint(uiPoint);
    if (pkPoint == nullptr)
        return "";
    // The loop runs over the array count because a node's child array can have empty places after
    // a detach. The child count leaves those out, so it could end the loop before the last child;
    // the null check skips the gaps.
    for (uint32_t i = 0; i < pkPoint->GetArrayCount(); ++i)
    {
        NiAVObject* pkChild = pkPoint->GetAt(i);
        // The name is tested for null before strcmp, which must not be given a null pointer. The
        // cast that follows relies on this name being used for nodes.
        if (pkChild != nullptr && pkChild->GetName() != nullptr && std::strcmp(pkChild->GetName(), "EquipedNode") == 0)
        {
            NiNode* pkNode = static_cast<NiNode*>(pkChild);
            for (uint32_t c = 0; c < pkNode->GetArrayCount(); ++c)
                if (pkNode->GetAt(c) != nullptr)
                    return pkNode->GetAt(c)->GetName() ? pkNode->GetAt(c)->GetName() : "";
        }
    }
    return "";
}

// Base for the tests that need a full figure. SetUp opens the sample data and builds a character
// of gender 1 on it; a test then works through Model() and may replace the global model hooks or
// rewrite the item tables in the scope's own folder.
class CharModelSampleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so
        // TearDown has to cope with a figure that was never made. Resetting an empty unique_ptr
        // does nothing.
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        m_spChar = MakeFigure();
        ASSERT_TRUE(m_spChar);
    }
    void TearDown() override
    {
        m_spChar.reset();
        // The hooks are global, and the tests fill them with lambdas that hold references to their
        // own local vectors. Putting back a default set keeps those lambdas from being called by a
        // later test, when the vectors no longer exist.
        GetCharModelHooks() = CharModelHooks();
    }
    CharModel& Model() { return m_spChar->GetModel(); }

    // The data scope stands before the figure so that it is constructed first and destroyed last;
    // the figure's parts come from the resources this scope sets up.
    SampleCharacterScope m_kScope;
    std::unique_ptr<Char> m_spChar;
};

TEST_F(CharModelSampleTest, AFigureFindsItsAttachPointsPartsFaceAndHair)
{
    for (uint32_t uiPoint : {0u, 1u, 2u, 5u, 9u, 10u, 15u, 16u})
    {
        // This has to be an ASSERT, since the next line reads the name through the pointer. It
        // also ties each point number to the node name the model looks for, so renumbering the
        // points shows up here.
        ASSERT_NE(Model().GetAttachPoint(uiPoint), nullptr) << uiPoint;
        EXPECT_STREQ(Model().GetAttachPoint(uiPoint)->GetName(), CharModel::GetAttachName(uiPoint));
    }
    EXPECT_EQ(Model().GetAttachPoint(17), nullptr) << "the sample has no upper-arm point";
    // The sample skeleton has no level groups, so the count is 0 and the current parts are the
    // skeleton's own geometry. ASkeletonWithoutLod1ShowsItsOwnPartsAndADashNamesNoHairPart covers
    // a skeleton that does have groups.
    EXPECT_EQ(Model().GetLodCount(), 0u);
    for (uint32_t g = 0; g < 3; ++g)
        ASSERT_NE(Model().GetCurrentPart(g), nullptr) << g;
    EXPECT_STREQ(Model().GetCurrentPart(CharModel::GROUP_LEG)->GetName(), "LegGeom");
    EXPECT_EQ(Model().GetFacePart(), Model().GetFaceNode()) << "face 0 is the skeleton's own";
    ASSERT_NE(Model().GetHairPart(0), nullptr);
    EXPECT_STREQ(Model().GetHairPart(0)->GetName(), "HairPartsNode");
    // The hair part is a separate piece hung directly at the hair point, unlike face 0, which is a
    // node the skeleton already has. Hair 0 fills part 0 and leaves part 1 null.
    EXPECT_EQ(Model().GetHairPart(0)->GetParent(), Model().GetAttachPoint(CharModel::ATTACH_HAIR));
    EXPECT_EQ(Model().GetHairPart(1), nullptr);
}

TEST_F(CharModelSampleTest, HeadItemsAndTheHeadCostumeShareTheHatPoint)
{
    // Two numberings meet here: GetSlot takes a place in the appearance record, RemoveEquipment
    // takes an item kind. The hat is slot 0 and kind 1, the head costume slot 13 and kind 27. Both
    // items compete for the one hat point, and the costume wins while it is worn.
    ASSERT_TRUE(Model().EquipById(kHelmItem, 0));
    EXPECT_EQ(Model().GetSlot(0), kHelmItem);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "HelmRoot");
    EXPECT_TRUE(Model().GetHairPart(0)->GetAppCulled()) << "the helmet's hair flags hide the hair";
    EXPECT_TRUE(Model().IsHairHidden());

    ASSERT_TRUE(Model().EquipById(kPartyHatItem, 0));
    EXPECT_EQ(Model().GetSlot(13), kPartyHatItem);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "PartyHatRoot");
    // Hair visibility follows the item that is shown, not every item worn: the helmet is still in
    // slot 0 here, but the party hat has taken the point, so the hair is back.
    EXPECT_FALSE(Model().GetHairPart(0)->GetAppCulled());

    // A hat put on under the costume only updates its slot.
    ASSERT_TRUE(Model().RemoveEquipment(1));
    ASSERT_TRUE(Model().EquipById(kHelmItem, 0));
    EXPECT_EQ(Model().GetSlot(0), kHelmItem);
    // The slot and the scene differ on purpose at this moment: slot 0 says helmet, the point shows
    // the party hat. Code that wants to know what is visible must therefore not rely on slot 0
    // alone.
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "PartyHatRoot");

    // Taking the costume off shows the hat again.
    ASSERT_TRUE(Model().RemoveEquipment(27));
    EXPECT_EQ(Model().GetSlot(13), CharModel::kEmpty);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "HelmRoot");

    // The head slots put on again what they hold once the hat point was emptied.
    Model().AttachEquipmentNode(CharModel::ATTACH_HAT, nullptr, 2);
    // Attaching a null node empties the point but leaves slot 0 holding the helmet. That gives
    // ReequipHead something to restore from; RemoveEquipment would have cleared the slot as well.
    ASSERT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "");
    Model().ReequipHead();
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "HelmRoot");

    ASSERT_TRUE(Model().RemoveEquipment(1));
    EXPECT_EQ(Model().GetSlot(0), CharModel::kEmpty);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "");
    // Taking the helmet off must also undo its effect on the hair, both on the hair part itself
    // and in the model's hidden state. Otherwise the figure would stay bald after the hat is gone.
    EXPECT_FALSE(Model().GetHairPart(0)->GetAppCulled());
    EXPECT_FALSE(Model().IsHairHidden());
    Model().ReequipHead();
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_HAT), "") << "empty head slots put on nothing";
}

// The code is worked out from the items in the hands: 0 for empty hands, 10 for the one-handed
// sword, 70 for the two-handed axe, 30 for a lone shield.
TEST_F(CharModelSampleTest, WeaponGroupCodesFollowTheHandItems)
{
    EXPECT_EQ(Model().GetWeaponGroupCode(), 0);
    ASSERT_TRUE(Model().EquipById(kSwordItem, 0));
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "SwordRoot");
    EXPECT_EQ(Model().GetWeaponGroupCode(), 10) << "one-handed weapon type 1";
    ASSERT_TRUE(Model().EquipById(kAxeItem, 0));
    EXPECT_EQ(Model().GetWeaponGroupCode(), 70) << "two-handed weapon type 4";
    // One removal by kind 12 is enough to empty the hand, because the axe took over the sword's
    // slot when it was put on; the sword does not come back.
    ASSERT_TRUE(Model().RemoveEquipment(12));
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "");
    ASSERT_TRUE(Model().EquipById(kShieldItem, 0));
    EXPECT_EQ(Model().GetWeaponGroupCode(), 30) << "a shield alone";
    // With an overlay weapon equipped the overlay slots count (both empty here).
    GetCharModelHooks().kHasOverlayWeaponEquipped = [] { return true; };
    // The shield is still worn, yet the code goes from 30 to 0 with no item changed. The hook is
    // asked when the code is requested, and its answer moves the reading from the normal hand
    // slots to the overlay slots.
    EXPECT_EQ(Model().GetWeaponGroupCode(), 0);
}

// Holding an item changes what the hands show and leaves the record alone. This is what lets the
// weapon and the shield come back later without anyone remembering them.
TEST_F(CharModelSampleTest, AnItemHeldInTheHandsTakesThePlaceOfWeaponAndShieldUntilLetGo)
{
    ASSERT_TRUE(Model().EquipById(kSwordItem, 0));
    ASSERT_TRUE(Model().EquipById(kShieldItem, 0));
    ASSERT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "ShieldRoot");
    Model().HoldInHands(kAxeItem);
    EXPECT_EQ(Model().GetHeldItem(), kAxeItem);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "AxeRoot");
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "");
    // The axe is visible, but the code is 10, the sword's, and not the 70 an equipped axe would
    // give. The shield beside the sword does not alter the code either.
    EXPECT_EQ(Model().GetWeaponGroupCode(), 10) << "the slots still hold the sword and the shield";
    // An item without a model empties the hands.
    Model().HoldInHands(0x7777);
    // An item id with no model still counts as something held: the hand goes empty instead of
    // falling back to the sword.
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "");
    // 0xFFFF is the value for holding nothing. Passing it lets go of the item and puts both hands
    // back from the slots: the weapon, and also the shield that the held item had pushed aside.
    Model().HoldInHands(0xFFFF);
    EXPECT_EQ(Model().GetHeldItem(), 0xFFFF);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "SwordRoot");
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "ShieldRoot");
}

TEST_F(CharModelSampleTest, ACostumeCoversTheGroupsItNamesAndTakingItOffRestoresThem)
{
    ASSERT_TRUE(Model().EquipById(kVestItem, 0));
    EXPECT_EQ(Model().GetSlot(2), kVestItem);
    // These pointers are kept to compare identity later: a different pointer means the group got
    // another part, the same pointer means the part was left alone.
    NiGeometry* pkVestBody = Model().GetCurrentPart(CharModel::GROUP_BODY);
    NiGeometry* pkBaseLegs = Model().GetCurrentPart(CharModel::GROUP_LEG);
    ASSERT_TRUE(Model().EquipById(kRobeItem, 0));
    EXPECT_EQ(Model().GetSlot(8), kRobeItem);
    EXPECT_EQ(Model().GetSlot(2), kVestItem) << "the vest stays recorded under the robe";
    // Covered means named by the costume's cover flags in addition to its own part. The robe
    // replaces the body as well, as the check below shows, but the body does not count as covered;
    // the legs do.
    EXPECT_TRUE(Model().IsGroupCovered(CharModel::GROUP_LEG));
    EXPECT_FALSE(Model().IsGroupCovered(CharModel::GROUP_BODY));
    EXPECT_NE(Model().GetCurrentPart(CharModel::GROUP_LEG), pkBaseLegs) << "legs replaced by the covered set";
    EXPECT_NE(Model().GetCurrentPart(CharModel::GROUP_BODY), pkVestBody);

    // A vest put on under the robe changes only its slot.
    NiGeometry* pkRobeBody = Model().GetCurrentPart(CharModel::GROUP_BODY);
    ASSERT_TRUE(Model().EquipById(kVestItem, 2));
    // The pointer must be the same, not just a part that looks alike: putting on a vest under the
    // robe must not rebuild the visible body.
    EXPECT_EQ(Model().GetCurrentPart(CharModel::GROUP_BODY), pkRobeBody);

    ASSERT_TRUE(Model().RemoveEquipment(8));
    EXPECT_EQ(Model().GetSlot(8), CharModel::kEmpty);
    EXPECT_FALSE(Model().IsGroupCovered(CharModel::GROUP_LEG));
    EXPECT_EQ(Model().GetSlot(2), kVestItem);
    EXPECT_NE(Model().GetCurrentPart(CharModel::GROUP_BODY), pkRobeBody) << "the vest is worn again";
    // Every part is still skinned to the figure's own bones.
    for (uint32_t g = 0; g < 3; ++g)
    {
        // A part copied from a set has to be skinned to the nodes of this figure. If it kept the
        // bones of the file it came from, it would not follow the figure's animation. The body
        // group hangs on "Spine", the legs and shoes on "Pelvis".
        NiSkinInstance* pkSkin = Model().GetCurrentPart(g)->GetSkinInstance();
        ASSERT_NE(pkSkin, nullptr);
        ASSERT_EQ(pkSkin->GetBoneCount(), 1u);
        EXPECT_EQ(pkSkin->GetBones()[0], Model().FindBone(g == 0 ? "Spine" : "Pelvis")) << g;
    }
}

TEST_F(CharModelSampleTest, ReequippingFollowsTheCharacterOrTheMenuOrder)
{
    // The levels 3 and 2 differ so that a mix-up of the two nibbles or bytes checked below cannot
    // go unnoticed.
    ASSERT_TRUE(Model().EquipById(kSwordItem, 3));
    ASSERT_TRUE(Model().EquipById(kVestItem, 2));
    uint8_t aucRecord[CharModel::kRecordSize];
    // The record is copied out before ReequipAll so that the later comparison is against the
    // earlier state. Comparing the model's own buffer with itself would hold whatever happened to
    // it.
    std::memcpy(aucRecord, Model().GetAppearanceRecord(), sizeof(aucRecord));
    // Both checks fit one rule: two levels share a byte, at 40 + slot / 2, with the odd slot in
    // the high nibble. Slot 1 gives 40 + 0, high; slot 2 gives 40 + 1, low.
    EXPECT_EQ(aucRecord[40] >> 4, 3) << "slot 1's level in the high nibble of byte 40";
    EXPECT_EQ(aucRecord[41] & 0x0F, 2) << "slot 2's level in the low nibble of byte 41";
    Model().ReequipAll(aucRecord);
    // Putting everything on again from a record must reproduce that record byte for byte, levels
    // included, so equipping may not reset or reorder anything on the way.
    EXPECT_EQ(std::memcmp(aucRecord, Model().GetAppearanceRecord(), sizeof(aucRecord)), 0);
    Model().ReequipAll(aucRecord, true);
    EXPECT_EQ(Model().GetSlot(1), CharModel::kEmpty) << "the menus show no hand items";
    EXPECT_EQ(Model().GetSlot(2), kVestItem);
}

TEST_F(CharModelSampleTest, UpgradeEffectsStartAtLevelTwoOnTheModelsGlowPoints)
{
    std::vector<std::string> kMade;
    GetCharModelHooks().kAttachEffect = [&kMade](const char* pcName, NiNode* pkNode, float) {
        kMade.push_back(std::string(pcName) + "@" + (pkNode->GetName() ? pkNode->GetName() : ""));
        return CharEffectHandle(kMade.size());
    };
    std::vector<CharEffectHandle> kRemoved;
    GetCharModelHooks().kRemoveEffect = [&kRemoved](CharEffectHandle hEffect) { kRemoved.push_back(hEffect); };
    ASSERT_TRUE(Model().EquipById(kSwordItem, 1));
    EXPECT_TRUE(kMade.empty()) << "level 1 shows nothing";
    ASSERT_TRUE(Model().EquipById(kSwordItem, 3));
    // One level-3 sword makes two effects, one for each of the model's two nodes named "WUP".
    // Their handles are stored under the item kind, 12, with an index from 0.
    EXPECT_EQ(kMade, (std::vector<std::string>{"itemeffect005@WUP", "itemeffect005@WUP"}));
    EXPECT_EQ(Model().GetItemEffect(12, 0), 1u);
    EXPECT_EQ(Model().GetItemEffect(12, 1), 2u);
    ASSERT_TRUE(Model().RemoveEquipment(12));
    // Taking the item off must hand back every handle it stored, here in the order they were made,
    // and clear the stored value to 0 so that no handle is released twice.
    EXPECT_EQ(kRemoved, (std::vector<CharEffectHandle>{1, 2}));
    EXPECT_EQ(Model().GetItemEffect(12, 0), 0u);
}

// Items of kinds the record has no slot for, and a kind beyond the effect table.
TEST_F(CharModelSampleTest, KindsWithoutSlotsChangeNoSlotAndOddKindsStayInBounds)
{
    // Both tables are written with one row for each kind under the ids 3000 to 3005. An item needs
    // its row in each of them: the info row carries the kind, the view row the model.
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    // The list mixes small kinds that have no slot with 200 and the largest 32-bit value. The last
    // two would index far outside any small per-kind array if the kind were used without a range
    // check.
    const uint32_t auiKinds[] = {4, 14, 17, 29, 200, 0xFFFFFFFFu};
    for (size_t i = 0; i < std::size(auiKinds); ++i)
    {
        std::vector<uint8_t> kRow(380, 0);
        // The id is stored with its low byte first: 3000 is 0x0BB8, so byte 0 becomes 0xB8 and
        // byte 1 becomes 0x0B. The view row repeats the same two bytes so that the two rows belong
        // to one item.
        kRow[0] = uint8_t(3000 + i);
        kRow[1] = uint8_t((3000 + i) >> 8);
        std::memcpy(&kRow[2], "Odd", 3);
        std::memcpy(&kRow[110], &auiKinds[i], 4);
        ASSERT_TRUE(kInfo.AddRow(kRow.data(), kRow.size()));
        std::vector<uint8_t> kViewRow(1588, 0);
        kViewRow[0] = kRow[0];
        kViewRow[1] = kRow[1];
        kViewRow[166] = 1;
        std::memcpy(&kViewRow[170], "Sword01", 7);
        ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
    }
    ASSERT_TRUE(kInfo.WriteFile((m_kScope.Data() + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(kView.WriteFile((m_kScope.Data() + ItemViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(m_kScope.LoadTables());
    // A snapshot of the record taken before the first item is the reference for all of them, so a
    // change made by one kind would also show up for the kinds tried after it.
    uint8_t aucBefore[CharModel::kRecordSize];
    std::memcpy(aucBefore, Model().GetAppearanceRecord(), sizeof(aucBefore));
    for (size_t i = 0; i < std::size(auiKinds); ++i)
    {
        EXPECT_TRUE(Model().EquipById(uint16_t(3000 + i), 0)) << auiKinds[i];
        EXPECT_EQ(std::memcmp(aucBefore, Model().GetAppearanceRecord(), sizeof(aucBefore)), 0) << auiKinds[i];
        // The two calls answer differently for these kinds: equipping reports success though no
        // slot changes, while removing reports false because there is no slot to empty.
        EXPECT_FALSE(Model().RemoveEquipment(auiKinds[i])) << auiKinds[i];
    }
    // Kind 14 hangs the model on both bracelets (the sample figure has none: nothing hangs).
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_LEFT_BRACELET), "");
}

// Writes item rows (id, class, kind, weapon type, model type, model name, set, cover flags, the
// upgrade flag and the upgrade-effect row) as the whole item and look tables, and loads them.
struct ItemRowSpec
{
    uint16_t usId;
    uint32_t uiClass, uiKind, uiWeaponType, uiModelType;
    const char* pcModel;
    uint16_t usSet;
    // One flag for each body group in the order body, legs, shoes: {0, 1, 1} covers legs and
    // shoes, {0, 0, 1} the shoes alone.
    uint8_t aucCover[3];
    // The last two members have defaults so that rows for items without a glow can leave them out
    // of the braces.
    uint8_t ucHasUpgrade = 0;
    uint8_t ucUpEffect = 0;
};

// The function must return void, because the ASSERT macros leave it with a plain return. The
// tables it writes replace the ones in the scope's folder, so a test that still needs the sample
// items has to use them before calling this.
void WriteItemRows(SampleCharacterScope& rkScope, std::initializer_list<ItemRowSpec> kRows)
{
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    for (const ItemRowSpec& kRow : kRows)
    {
        // Rows are fixed blocks of 380 and 1588 bytes filled with zeros, so each field not written
        // below reads as 0. The zeros also end the strings, which are copied without their
        // terminator; an empty model name simply copies nothing.
        std::vector<uint8_t> kInfoRow(380, 0);
        std::memcpy(&kInfoRow[0], &kRow.usId, 2);
        std::memcpy(&kInfoRow[2], "Item", 4);
        std::memcpy(&kInfoRow[102], &kRow.uiClass, 4);
        std::memcpy(&kInfoRow[110], &kRow.uiKind, 4);
        std::memcpy(&kInfoRow[219], &kRow.uiWeaponType, 4);
        kInfoRow[227] = kRow.ucHasUpgrade;
        ASSERT_TRUE(kInfo.AddRow(kInfoRow.data(), kInfoRow.size()));
        std::vector<uint8_t> kViewRow(1588, 0);
        std::memcpy(&kViewRow[0], &kRow.usId, 2);
        std::memcpy(&kViewRow[166], &kRow.uiModelType, 4);
        std::memcpy(&kViewRow[170], kRow.pcModel, std::strlen(kRow.pcModel));
        // The set number goes to both offsets with the same value, so a test does not depend on
        // which of the two the model reads for its figure.
        std::memcpy(&kViewRow[234], &kRow.usSet, 2);
        std::memcpy(&kViewRow[238], &kRow.usSet, 2);
        std::memcpy(&kViewRow[1584], kRow.aucCover, 3);
        kViewRow[534] = kRow.ucUpEffect;
        ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
    }
    ASSERT_TRUE(kInfo.WriteFile((rkScope.Data() + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(kView.WriteFile((rkScope.Data() + ItemViewInfoTable::kFileName).c_str()));
    // The files have to be complete before this call: it is what makes the new rows visible to
    // EquipById.
    ASSERT_TRUE(rkScope.LoadTables());
}

// A weapon or shield overlay (kinds 11 and 13 of item class 26) glows with the upgrade of the real
// hand item, read at that item's own level: the weapon's (byte 40 high) when the weapon is the hand
// item, whichever overlay is worn.
TEST_F(CharModelSampleTest, AnOverlayGlowsWithTheHandItemsUpgradeAtThatItemsLevel)
{
    // The sample UpEffect row names effect 5 at level 3.
    WriteItemRows(m_kScope, {{3100, 5, 12, 1, 1, "Sword01", 0, {}, 1, 1},
                             {3101, 26, 11, 2, 1, "Sword01", 0, {}, 0, 1},
                             {3102, 26, 13, 1, 1, "Sword01", 0, {}, 0, 1}});

    // Nodes are recorded here instead of names because all three items use the model "Sword01".
    // Their glow points have the same names, and the place in the tree is what tells them apart.
    std::vector<NiNode*> kGlowNodes;
    GetCharModelHooks().kAttachEffect = [&kGlowNodes](const char*, NiNode* pkNode, float) {
        kGlowNodes.push_back(pkNode);
        return CharEffectHandle(kGlowNodes.size());
    };
    // The walk goes from the glow node up through its parents until it meets the attach point.
    // Running past the top without meeting it means the effect hangs somewhere else.
    auto UnderPoint = [this](NiAVObject* pkObject, uint32_t uiPoint) {
        for (; pkObject != nullptr; pkObject = pkObject->GetParent())
            if (pkObject == Model().GetAttachPoint(uiPoint))
                return true;
        return false;
    };
    ASSERT_TRUE(Model().EquipById(3100, 3));
    ASSERT_EQ(kGlowNodes.size(), 2u) << "the weapon's own glow at level 3";

    // The shield overlay: the hand item is the weapon, so the weapon's level 3 counts, not the
    // empty shield slot's 0.
    ASSERT_TRUE(Model().EquipById(3101, 0));
    // The list grows and is never cleared, so the total tells how many were added: 2 from the
    // weapon plus 2 from the overlay. The overlay itself was put on at level 0, which would have
    // added none, so the level must have come from the weapon.
    ASSERT_EQ(kGlowNodes.size(), 4u);
    EXPECT_TRUE(UnderPoint(kGlowNodes[2], CharModel::ATTACH_SHIELD));
    EXPECT_TRUE(UnderPoint(kGlowNodes[3], CharModel::ATTACH_SHIELD));

    // The weapon overlay reads the same level.
    ASSERT_TRUE(Model().EquipById(3102, 0));
    // Two more on top of the four. The overlay was again put on at level 0, so these too exist
    // because the weapon's level 3 was read.
    ASSERT_EQ(kGlowNodes.size(), 6u);
    EXPECT_TRUE(UnderPoint(kGlowNodes[4], CharModel::ATTACH_WEAPON));
}

// Taking the weapon off under a weapon overlay settles the hands: the overlay is taken off and put
// on again, and now glows with the upgrade of the hand item that is left, the shield.
TEST_F(CharModelSampleTest, TakingTheWeaponOffUnderAnOverlayPutsTheOverlayOnAgainOverTheShield)
{
    // The sample UpEffect row names effect 5 at level 3.
    WriteItemRows(m_kScope, {{3120, 5, 12, 1, 1, "Sword01", 0, {}, 0, 1},
                             {3121, 5, 10, 2, 1, "Sword01", 0, {}, 0, 1},
                             {3122, 26, 13, 1, 1, "Sword01", 0, {}, 0, 1}});

    // Only the attach hook is replaced, so the list counts effects made and not effects still
    // alive. That is what makes a second putting-on visible as growth.
    std::vector<NiNode*> kGlowNodes;
    GetCharModelHooks().kAttachEffect = [&kGlowNodes](const char*, NiNode* pkNode, float) {
        kGlowNodes.push_back(pkNode);
        return CharEffectHandle(kGlowNodes.size());
    };
    auto UnderWeapon = [this](NiAVObject* pkObject) {
        for (; pkObject != nullptr; pkObject = pkObject->GetParent())
            if (pkObject == Model().GetAttachPoint(CharModel::ATTACH_WEAPON))
                return true;
        return false;
    };
    // Both hand items have the upgrade flag 0 in their rows, so they add no glow of their own even
    // at level 3. Whatever reaches the list therefore comes from the overlay.
    ASSERT_TRUE(Model().EquipById(3121, 3));
    ASSERT_TRUE(Model().EquipById(3120, 3));
    ASSERT_TRUE(Model().EquipById(3122, 0));
    ASSERT_EQ(kGlowNodes.size(), 2u) << "the overlay glows with the weapon's level";

    // The total goes from 2 to 4 without an EquipById call: removing kind 12 puts the overlay on
    // again by itself. The shield was equipped at level 3 as well, so the renewed overlay gets its
    // two effects from that level.
    ASSERT_TRUE(Model().RemoveEquipment(12));
    EXPECT_EQ(Model().GetSlot(1), CharModel::kEmpty);
    EXPECT_EQ(Model().GetSlot(15), 3122) << "the overlay is worn again";
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_WEAPON), "SwordRoot");
    ASSERT_EQ(kGlowNodes.size(), 4u) << "put on again, it glows with the shield's level";
    EXPECT_TRUE(UnderWeapon(kGlowNodes[2]));
    EXPECT_TRUE(UnderWeapon(kGlowNodes[3]));
}


// A shield put on under a shield overlay only takes its slot; taking the shield off leaves the
// overlay shown; taking the overlay off shows the shield again.
TEST_F(CharModelSampleTest, AShieldUnderAnOverlayTakesOnlyItsSlotAndShowsWhenTheOverlayComesOff)
{
    WriteItemRows(m_kScope, {{3200, 7, 10, 2, 1, "Shield01", 0, {}}, {3201, 26, 11, 2, 1, "Sword01", 0, {}}});
    // The overlay uses the sword model and the real shield the shield model, so the root name
    // found at the shield point says which of the two is on show.
    ASSERT_TRUE(Model().EquipById(3201, 0));
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "SwordRoot");
    ASSERT_TRUE(Model().EquipById(3200, 0));
    EXPECT_EQ(Model().GetSlot(3), 3200);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "SwordRoot") << "the overlay stays shown";

    // Kinds and slots again differ: kind 10 is the shield in slot 3, kind 11 its overlay in slot
    // 14. Removing the covered shield must clear slot 3 without touching the node at the point,
    // which belongs to the overlay.
    ASSERT_TRUE(Model().RemoveEquipment(10));
    EXPECT_EQ(Model().GetSlot(3), CharModel::kEmpty);
    EXPECT_EQ(Model().GetSlot(14), 3201) << "the overlay is still worn";
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "SwordRoot");

    // The shield is put back under the overlay so that the next step has something to bring out;
    // with slot 3 empty, removing the overlay could not show a shield.
    ASSERT_TRUE(Model().EquipById(3200, 0));
    ASSERT_TRUE(Model().RemoveEquipment(11));
    EXPECT_EQ(Model().GetSlot(14), CharModel::kEmpty);
    EXPECT_EQ(EquipmentAt(Model(), CharModel::ATTACH_SHIELD), "ShieldRoot");
}

// A covering costume replaced by one that covers fewer groups gives back exactly the groups no
// longer covered: the legs come back from the base set, the body is the new costume's.
TEST_F(CharModelSampleTest, ACostumeReplacedByOneCoveringLessRestoresTheGroupsNoLongerCovered)
{
    // Both costumes are kind 8, so the second replaces the first in slot 8. The first covers legs
    // and shoes from set 2; the second, with set 1, covers the shoes alone. The legs are thus the
    // one group that has to be given back.
    WriteItemRows(m_kScope, {{3300, 0, 8, 0, 2, "", 2, {0, 1, 1}}, {3301, 0, 8, 0, 2, "", 1, {0, 0, 1}}});
    NiGeometry* pkBaseLegs = Model().GetCurrentPart(CharModel::GROUP_LEG);
    ASSERT_TRUE(Model().EquipById(3300, 0));
    EXPECT_TRUE(Model().IsGroupCovered(CharModel::GROUP_LEG));
    EXPECT_TRUE(Model().IsGroupCovered(CharModel::GROUP_SHOES));
    NiGeometry* pkCoveredLegs = Model().GetCurrentPart(CharModel::GROUP_LEG);
    NiGeometry* pkCoveredShoes = Model().GetCurrentPart(CharModel::GROUP_SHOES);
    EXPECT_NE(pkCoveredLegs, pkBaseLegs);

    ASSERT_TRUE(Model().EquipById(3301, 0));
    EXPECT_EQ(Model().GetSlot(8), 3301);
    EXPECT_FALSE(Model().IsGroupCovered(CharModel::GROUP_LEG)) << "the new costume leaves the legs";
    EXPECT_TRUE(Model().IsGroupCovered(CharModel::GROUP_SHOES));
    EXPECT_NE(Model().GetCurrentPart(CharModel::GROUP_LEG), pkCoveredLegs) << "the legs are the base set's again";
    // The same pointer is expected: a group that both costumes cover is left as it is during the
    // change instead of being taken off and covered anew.
    EXPECT_EQ(Model().GetCurrentPart(CharModel::GROUP_SHOES), pkCoveredShoes) << "the shoes stay covered";
}

// ---- Bone rebinding --------------------------------------------------------------------------

NiRefPtr<NiNode> NamedNode(const char* pcName, NiNode* pkParent)
{
    // With a parent, the parent holds a reference too, so callers may drop the returned pointer or
    // take a raw one from a temporary. Without a parent the returned pointer is the sole owner and
    // has to be kept.
    NiRefPtr<NiNode> spNode = new NiNode;
    spNode->SetName(pcName);
    if (pkParent)
        pkParent->AttachChild(spNode.get());
    return spNode;
}

// A chest item (kind 28) that is a mini-monster item carries "MiniMon_Auto" on its "Mini" node only
// while the character's flag is set; taking it off removes the effect and clears the flag, and a
// chest item that is no mini-monster item clears the flag without an effect.
TEST_F(CharModelSampleTest, AMiniMonsterShowsOnlyWhileFlaggedAndGoesWithItsChestItem)
{
    {
        // The tree is built in its own block so that it is gone once the file is saved; what the
        // model shows later is then what it loaded from the file.
        NiRefPtr<NiNode> spFile = NamedNode("PetFile", nullptr);
        // The inner call makes "Body" under the file root and the outer one hangs "Mini" below it.
        // The raw pointer from the temporary stays good because the root already holds "Body".
        NamedNode("Mini", NamedNode("Body", spFile.get()).get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spFile.get());
        ASSERT_TRUE(kStream.SaveFile((m_kScope.Root() + "ResItem\\Pet01.nif").c_str()));
    }
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    const uint32_t uiKind = 28;
    for (uint16_t usId : {3500, 3501})
    {
        std::vector<uint8_t> kInfoRow(380, 0);
        std::memcpy(&kInfoRow[0], &usId, 2);
        std::memcpy(&kInfoRow[2], "Pet", 3);
        std::memcpy(&kInfoRow[110], &uiKind, 4);
        // The last byte of the info row marks the mini-monster item: 3500 has it and 3501 does
        // not. Otherwise the two rows differ in nothing but the id.
        kInfoRow[379] = usId == 3500 ? 1 : 0;
        ASSERT_TRUE(kInfo.AddRow(kInfoRow.data(), kInfoRow.size()));
        std::vector<uint8_t> kViewRow(1588, 0);
        std::memcpy(&kViewRow[0], &usId, 2);
        kViewRow[166] = 1;
        std::memcpy(&kViewRow[170], "Pet01", 5);
        ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
    }
    ASSERT_TRUE(kInfo.WriteFile((m_kScope.Data() + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(kView.WriteFile((m_kScope.Data() + ItemViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(m_kScope.LoadTables());

    std::vector<std::string> kMade;
    // Handles start at 101 instead of 1, so a count or an index returned by mistake cannot pass
    // for the handle.
    GetCharModelHooks().kAttachEffect = [&kMade](const char* pcName, NiNode* pkNode, float) {
        kMade.push_back(std::string(pcName) + "@" + (pkNode->GetName() ? pkNode->GetName() : ""));
        return CharEffectHandle(100 + kMade.size());
    };
    std::vector<CharEffectHandle> kRemoved;
    GetCharModelHooks().kRemoveEffect = [&kRemoved](CharEffectHandle hEffect) { kRemoved.push_back(hEffect); };

    // Without the flag the item is worn but no monster shows.
    ASSERT_TRUE(Model().EquipById(3500, 0));
    EXPECT_EQ(Model().GetSlot(19), 3500);
    EXPECT_TRUE(kMade.empty());
    EXPECT_EQ(Model().GetMiniMonsterEffect(), 0u);

    Model().SetMiniMonsterFlag(true);
    // The item is worn already, so this is the same item equipped again after the flag was set.
    // The effect is expected from this second call, which therefore may not be skipped as a
    // repeat.
    ASSERT_TRUE(Model().EquipById(3500, 0));
    EXPECT_EQ(kMade, (std::vector<std::string>{"MiniMon_Auto@Mini"}));
    EXPECT_EQ(Model().GetMiniMonsterEffect(), 101u);
    // Worn again while the monster shows: no second effect.
    ASSERT_TRUE(Model().EquipById(3500, 0));
    EXPECT_EQ(kMade.size(), 1u);

    ASSERT_TRUE(Model().RemoveEquipment(28));
    EXPECT_EQ(Model().GetSlot(19), CharModel::kEmpty);
    // Removing the item undoes three things together: the effect is handed back through the hook,
    // the stored handle goes to 0, and the character's flag is cleared. Equipping the item later
    // needs the flag set anew.
    EXPECT_EQ(kRemoved, (std::vector<CharEffectHandle>{101}));
    EXPECT_EQ(Model().GetMiniMonsterEffect(), 0u);
    EXPECT_FALSE(Model().GetMiniMonsterFlag());

    // A chest item that is no mini-monster item clears the flag.
    Model().SetMiniMonsterFlag(true);
    ASSERT_TRUE(Model().EquipById(3501, 0));
    EXPECT_FALSE(Model().GetMiniMonsterFlag());
    EXPECT_EQ(kMade.size(), 1u);
}

// A head costume (slot 13), a back item (slot 16) and a tail item (slot 18) hide the other things
// hung at their point, their own equipment node aside; taking them off shows those again. A hat
// (slot 0) hides nothing.
TEST_F(CharModelSampleTest, HeadBackAndTailCostumesHideTheOtherThingsAtTheirPointUntilTakenOff)
{
    // The lambda returns a value, so it cannot use ASSERT; it notes the failure with EXPECT and
    // returns null, and the caller asserts on that. The raw pointer outlives the temporary because
    // the attach point holds the node.
    auto Extra = [this](uint32_t uiPoint) {
        NiNode* pkPoint = Model().GetAttachPoint(uiPoint);
        EXPECT_NE(pkPoint, nullptr) << uiPoint;
        return pkPoint != nullptr ? NamedNode("Extra", pkPoint).get() : nullptr;
    };
    NiNode* pkHatExtra = Extra(CharModel::ATTACH_HAT);
    ASSERT_NE(pkHatExtra, nullptr);
    ASSERT_TRUE(Model().EquipById(kHelmItem, 0));
    EXPECT_FALSE(pkHatExtra->GetAppCulled()) << "a hat hides nothing";
    ASSERT_TRUE(Model().EquipById(kPartyHatItem, 0));
    EXPECT_TRUE(pkHatExtra->GetAppCulled());
    NiNode* pkHat = Model().GetAttachPoint(CharModel::ATTACH_HAT);
    // All children of the hat point are visited except the extra node, which must be hidden. What
    // remains includes the costume's own equipment node, which must stay visible: hiding the whole
    // point would hide the costume with it.
    for (uint32_t i = 0; i < pkHat->GetArrayCount(); ++i)
    {
        if (NiAVObject* pkChild = pkHat->GetAt(i); pkChild != nullptr && pkChild != pkHatExtra)
        {
            EXPECT_FALSE(pkChild->GetAppCulled()) << pkChild->GetName();
        }
    }
    ASSERT_TRUE(Model().RemoveEquipment(27));
    EXPECT_FALSE(pkHatExtra->GetAppCulled());

    // The rows are written after the hat checks because they replace the tables that describe the
    // helmet and the party hat.
    WriteItemRows(m_kScope, {{3600, 0, 9, 0, 1, "Sword01", 0, {}}, {3601, 0, 18, 0, 1, "Sword01", 0, {}}});
    for (const auto& kCase : {std::pair{CharModel::ATTACH_BACK, 3600u}, std::pair{CharModel::ATTACH_TAIL, 3601u}})
    {
        NiNode* pkExtra = Extra(kCase.first);
        ASSERT_NE(pkExtra, nullptr);
        ASSERT_TRUE(Model().EquipById(uint16_t(kCase.second), 0));
        EXPECT_TRUE(pkExtra->GetAppCulled()) << kCase.first;
        // Removal goes by kind: 9 for the back item, 18 for the tail item. For the tail the kind
        // and the slot happen to be the same number, for the back they are not (kind 9, slot 16).
        ASSERT_TRUE(Model().RemoveEquipment(kCase.first == CharModel::ATTACH_BACK ? 9 : 18));
        EXPECT_FALSE(pkExtra->GetAppCulled()) << kCase.first;
    }
}

// A hair change hangs new hair parts at HairLink without taking a glowing hat's upgrade effects
// away (the hat's effects stay until the hat comes off).
TEST_F(CharModelSampleTest, AHairChangeKeepsTheHatsUpgradeEffects)
{
    // The hat glows: upgrade effects marked in its row, the sample UpEffect row, two glow points.
    {
        NiRefPtr<NiNode> spFile = NamedNode("GlowHatRoot", nullptr);
        // Two nodes with the same name give two glow points, so the hat ends up with two effect
        // handles, checked below as indexes 0 and 1 under kind 1.
        NamedNode("WUP", spFile.get());
        NamedNode("WUP", spFile.get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spFile.get());
        ASSERT_TRUE(kStream.SaveFile((m_kScope.Root() + "ResItem\\Male\\GlowHat.nif").c_str()));
    }
    {
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        std::vector<uint8_t> kInfoRow(380, 0);
        const uint16_t usId = 3500;
        const uint32_t uiClass = 6, uiKind = 1;
        std::memcpy(&kInfoRow[0], &usId, 2);
        std::memcpy(&kInfoRow[2], "Hat", 3);
        std::memcpy(&kInfoRow[102], &uiClass, 4);
        std::memcpy(&kInfoRow[110], &uiKind, 4);
        kInfoRow[227] = 1;
        ASSERT_TRUE(kInfo.AddRow(kInfoRow.data(), kInfoRow.size()));
        std::vector<uint8_t> kViewRow(1588, 0);
        std::memcpy(&kViewRow[0], &usId, 2);
        kViewRow[166] = 1;
        std::memcpy(&kViewRow[170], "GlowHat", 7);
        kViewRow[534] = 1;
        kViewRow[1587] = 0x01;
        ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
        ASSERT_TRUE(kInfo.WriteFile((m_kScope.Data() + ItemInfoTable::kFileName).c_str()));
        ASSERT_TRUE(kView.WriteFile((m_kScope.Data() + ItemViewInfoTable::kFileName).c_str()));
        ASSERT_TRUE(m_kScope.LoadTables());
    }
    CharEffectHandle hNext = 0;
    // The counter is raised before it is returned, so the first handle is 1 and 0 keeps its
    // meaning of no effect.
    GetCharModelHooks().kAttachEffect = [&hNext](const char*, NiNode*, float) { return ++hNext; };
    std::vector<CharEffectHandle> kRemoved;
    GetCharModelHooks().kRemoveEffect = [&kRemoved](CharEffectHandle hEffect) { kRemoved.push_back(hEffect); };
    ASSERT_TRUE(Model().EquipById(3500, 3));
    ASSERT_EQ(Model().GetItemEffect(1, 0), 1u);
    ASSERT_EQ(Model().GetItemEffect(1, 1), 2u);
    // The same hair number is set again, which is enough to run the hair change. The hat's handles
    // must survive it, since nothing would attach them again until the hat is put on anew.
    Model().SetHair(0);
    ASSERT_NE(Model().GetHairPart(0), nullptr);
    EXPECT_TRUE(kRemoved.empty());
    EXPECT_EQ(Model().GetItemEffect(1, 0), 1u);
    ASSERT_TRUE(Model().RemoveEquipment(1));
    // The effects leave at this point and not earlier: the list was empty after the hair change
    // and now holds both handles once.
    EXPECT_EQ(kRemoved, (std::vector<CharEffectHandle>{1, 2}));
}

TEST(CharModelBoneTest, BonesAreFoundOutsideTheAttachPointsOnly)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    // An equipment model on the weapon point carries a node named like a bone; it comes first in
    // the walk.
    NiRefPtr<NiNode> spRoot = NamedNode("Skeleton", nullptr);
    // Children are visited in the order they were attached, so the weapon point with its decoy has
    // to be made before "Pelvis". The other way round the real "Spine" would be met first and the
    // test would prove nothing.
    NiRefPtr<NiNode> spWeapon = NamedNode("Weapon", spRoot.get());
    NiRefPtr<NiNode> spDecoy = NamedNode("Spine", spWeapon.get());
    NiRefPtr<NiNode> spPelvis = NamedNode("Pelvis", spRoot.get());
    NiRefPtr<NiNode> spSpine = NamedNode("Spine", spPelvis.get());
    for (const char* pcPart : {"Body", "Leg", "Shoes"})
    {
        NiRefPtr<NiNode> spPart = NamedNode(pcPart, spRoot.get());
        // The geometry takes over the point and index arrays it is given, so they come from new[]
        // and are not deleted here.
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        spPart->AttachChild(new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2}));
    }
    spRoot->Update(0.0f);
    CharModel kModel;
    kModel.SetClassId(1);
    kModel.SetGender(1);
    ASSERT_TRUE(kModel.BuildFromSkeleton(spRoot.get()));
    // The two "Spine" nodes are told apart by address. The search has to leave out everything
    // below an attach point, or parts would be skinned to a piece of equipment and swing with it.
    EXPECT_EQ(kModel.FindBone("Spine"), spSpine.get());
    EXPECT_EQ(kModel.FindBone("Weapon"), nullptr) << "attach points are not bones";
    EXPECT_EQ(kModel.FindBone("Nowhere"), nullptr);
    CharSetParts* pkVest = CharResourceCache::Get().GetSet(1, 1, 1);
    ASSERT_NE(pkVest, nullptr);
    ASSERT_TRUE(kModel.ReplaceBodyPart(CharModel::GROUP_BODY, pkVest));
    NiGeometry* pkBody = kModel.GetCurrentPart(CharModel::GROUP_BODY);
    ASSERT_NE(pkBody, nullptr);
    ASSERT_NE(pkBody->GetSkinInstance(), nullptr);
    // This is the practical result of the search rule: the vest from the set is skinned to the
    // figure's spine and not to the decoy under the weapon.
    EXPECT_EQ(pkBody->GetSkinInstance()->GetBones()[0], spSpine.get());
    EXPECT_EQ(pkBody->GetSkinInstance()->GetRootParent(), spRoot.get());
    // The set is shared through the cache, so its part may not be moved into a figure. The model
    // hangs a clone and leaves the original for the next one.
    EXPECT_NE(pkBody, pkVest->GetPart(CharSetParts::PART_BODY, 0)) << "the set's own part stays with the set";
    EXPECT_EQ(pkBody->GetParent()->GetParent(), spRoot.get()) << "the clone took the old part node's place";
}

// A root with a "Spine" bone under a bone-LOD root whose controller lists the "Body" triangle at
// level 1 with a skin over that bone.
struct BoneLodFigure
{
    // The root keeps the whole tree alive, including the geometry and its skin, which is why the
    // two members below can be plain pointers. They are valid as long as this object holds the
    // root.
    NiRefPtr<NiNode> spRoot;
    NiRefPtr<NiNode> spSpine;
    NiRefPtr<NiBoneLODController> spLod;
    NiTriShape* pkBody = nullptr;
    NiSkinInstance* pkSkin = nullptr;

    explicit BoneLodFigure(const char* pcRoot)
    {
        spRoot = NamedNode(pcRoot, nullptr);
        NiRefPtr<NiNode> spBip = NamedNode("Bip01", spRoot.get());
        // This string marks "Bip01" as the root of the bone levels; the controller is attached to
        // the same node further down.
        spBip->AddExtraData(new NiStringExtraData("NiBoneLOD#BoneRoot#"));
        spSpine = NamedNode("Spine", spBip.get());
        NiRefPtr<NiNode> spPart = NamedNode("Body", spRoot.get());
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        pkBody = new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        spPart->AttachChild(pkBody);
        NiRefPtr<NiSkinData> spData = new NiSkinData;
        spData->SetBoneData(1, std::make_unique<NiSkinData::BoneData[]>(1));
        NiAVObject* apkBones[1] = {spSpine.get()};
        NiRefPtr<NiSkinInstance> spSkin = new NiSkinInstance(spData.get(), spRoot.get(), apkBones);
        pkSkin = spSkin.get();
        pkBody->SetSkinInstance(spSkin.get());
        spLod = new NiBoneLODController;
        // The number of levels is set before a level is filled, since the shape set below is
        // stored at level 1 and needs that level to exist. The triangle is listed there together
        // with its skin.
        spLod->SetLODCount(3);
        spLod->SetShapeSet(1, {NiBoneLODController::ShapePair{pkBody, spSkin}});
        spLod->SetShapes({pkBody});
        spLod->SetTarget(spBip.get());
        spRoot->Update(0.0f);
    }
};

TEST(CharModelBoneTest, AReplacedLevelPartIsWhatTheSkeletonsBoneLodControllerShows)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    // Two figures of the same build play different roles: one is the skeleton being dressed, the
    // other the source of the new part. Their bones have the same names but are different nodes,
    // so the checks can tell whose bone was used.
    BoneLodFigure kSkeleton("Skeleton");
    BoneLodFigure kSet("SetRoot");
    NiTriShape* pkOldBody = kSkeleton.pkBody;
    CharModel kModel;
    kModel.SetClassId(1);
    ASSERT_TRUE(kModel.BuildFromSkeleton(kSkeleton.spRoot.get()));
    // The variable is passed by reference and comes back pointing at the new part, so the old
    // address is kept apart in pkOldBody for the comparisons.
    NiGeometry* pkSlot = pkOldBody;
    ASSERT_TRUE(kModel.ReplacePartGeometry(pkSlot, kSet.pkBody, 1));
    ASSERT_NE(pkSlot, pkOldBody);
    ASSERT_NE(pkSlot, kSet.pkBody) << "a clone of the set's part";
    NiBoneLODController::ShapePair* pkPair = kSkeleton.spLod->FindShapePair(1, pkSlot);
    ASSERT_NE(pkPair, nullptr) << "the level lists the new part";
    // The level entry is replaced, not added to. If the old triangle stayed listed, the controller
    // would go on switching a part that the figure no longer uses.
    EXPECT_EQ(kSkeleton.spLod->FindShapePair(1, pkOldBody), nullptr);
    ASSERT_TRUE(pkPair->m_spSkin);
    EXPECT_NE(pkPair->m_spSkin.get(), kSkeleton.pkSkin);
    EXPECT_EQ(pkPair->m_spSkin->GetBones()[0], kSkeleton.spSpine.get()) << "over the skeleton's bone";
    // The new part gets its own skin instance, which names the bones of this skeleton, but shares
    // the skin data with the set. Bones differ from figure to figure, the data need not.
    EXPECT_EQ(pkPair->m_spSkin->GetSkinData(), kSet.pkSkin->GetSkinData());
    EXPECT_EQ(kSet.spLod->FindShapePair(1, kSet.pkBody)->m_spSkin.get(), kSet.pkSkin) << "the set keeps its own";
    // Level 1 shows the new part.
    pkSlot->SetAppCulled(true);
    // The part is culled by hand just before, so the check after this call can succeed only if the
    // controller itself finds the new part in level 1 and shows it.
    ASSERT_TRUE(kSkeleton.spLod->SetBoneLOD(1));
    EXPECT_FALSE(pkSlot->GetAppCulled());
}

// A "Body", "Leg" and "Shoes" node under the parent, each with one triangle; the triangles in
// that order.
std::vector<NiGeometry*> AddBodyParts(NiNode* pkParent)
{
    // The returned pointers are plain; the triangles belong to the nodes under the parent and live
    // as long as that tree does.
    std::vector<NiGeometry*> kParts;
    for (const char* pcPart : {"Body", "Leg", "Shoes"})
    {
        NiRefPtr<NiNode> spPart = NamedNode(pcPart, pkParent);
        auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
        auto* pkShape = new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
        spPart->AttachChild(pkShape);
        kParts.push_back(pkShape);
    }
    return kParts;
}

TEST(CharModelBoneTest, ASkeletonWithoutLod1ShowsItsOwnPartsAndADashNamesNoHairPart)
{
    EngineStartupScope kEngine;
    // The figure's own parts come first in the walk, then the level groups.
    NiRefPtr<NiNode> spRoot = NamedNode("Skeleton", nullptr);
    NiRefPtr<NiNode> spOwn = NamedNode("Own", spRoot.get());
    const std::vector<NiGeometry*> kOwn = AddBodyParts(spOwn.get());
    NiRefPtr<NiNode> spLod0 = NamedNode("LOD0", spRoot.get());
    const std::vector<NiGeometry*> kLod0 = AddBodyParts(spLod0.get());
    NiRefPtr<NiNode> spLod2 = NamedNode("LOD2", spRoot.get());
    AddBodyParts(spLod2.get());
    NiRefPtr<NiNode> spBraid = NamedNode("#Braid", spRoot.get());
    // The braid starts out hidden so that the last check of this test can see the model showing
    // it.
    spBraid->SetAppCulled(true);
    NamedNode("HairLink", spRoot.get());
    CharModel kModel;
    kModel.SetClassId(1);
    ASSERT_TRUE(kModel.BuildFromSkeleton(spRoot.get()));
    // The search stops at the missing LOD1: one level counted, the figure's own parts shown.
    EXPECT_EQ(kModel.GetLodCount(), 1u);
    for (uint32_t g = 0; g < 3; ++g)
    {
        // Three sets of parts with the same names exist, so addresses decide: the current part is
        // the one under "Own", and level 0 holds the one under "LOD0". The parts under "LOD2" are
        // out of reach because the search ended one level earlier.
        EXPECT_EQ(kModel.GetCurrentPart(g), kOwn[g]) << g;
        EXPECT_EQ(kModel.GetLodPart(g, 0), kLod0[g]) << g;
    }
    // A part named "-" (or nothing) stays empty; a part of the skeleton's own ("#" and the name)
    // becomes the part and is shown.
    kModel.SetHairPart(0, 1, 0, "-", "Tex");
    EXPECT_EQ(kModel.GetHairPart(0), nullptr);
    kModel.SetHairPart(2, 1, 0, "", "Tex");
    EXPECT_EQ(kModel.GetHairPart(2), nullptr);
    kModel.SetHairPart(1, 1, 0, "Braid", "-");
    EXPECT_EQ(kModel.GetHairPart(1), spBraid.get());
    EXPECT_FALSE(spBraid->GetAppCulled());
}

TEST(CharModelBoneTest, AReducedBuildStopsAtTheFirstMissingPoint)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = NamedNode("Skeleton", nullptr);
    NamedNode("HairLink", spRoot.get());
    NamedNode("Shield", spRoot.get());
    NamedNode("Weapon", spRoot.get());
    CharModel kModel;
    // The points are looked up in a fixed order and the first gap ends the search with false.
    // Points found before the gap stay set, and "Shield" is left null although the node is there,
    // so a false result does not mean an untouched model.
    EXPECT_FALSE(kModel.FindAttachPointsReduced(spRoot.get()));
    EXPECT_NE(kModel.GetAttachPoint(CharModel::ATTACH_HAIR), nullptr);
    EXPECT_EQ(kModel.GetAttachPoint(CharModel::ATTACH_SHIELD), nullptr) << "after the missing Chest";
    NamedNode("Chest", spRoot.get());
    NamedNode("LeftShoesAcc", spRoot.get());
    NamedNode("RightShoesAcc", spRoot.get());
    // The same model is searched again once the missing nodes exist. The earlier failure leaves
    // nothing behind that stops the second call from filling all of its points.
    EXPECT_TRUE(kModel.FindAttachPointsReduced(spRoot.get()));
    EXPECT_NE(kModel.GetAttachPoint(CharModel::ATTACH_RIGHT_SHOES), nullptr);
}

// A model built again on another skeleton hands that skeleton to its skin shader set: while the
// glow is on, equipment hung afterwards lights the new skeleton's own geometry too.
TEST(CharModelBoneTest, ARebuildGivesTheNewSkeletonToTheSkinShaderSet)
{
    EngineStartupScope kEngine;
    NiRefPtr<NamedShaderFactory> spFactory =
        new NamedShaderFactory({"FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow"});
    NiRefPtr<NiNode> spFirst = NamedNode("Skeleton", nullptr);
    NamedNode("Weapon", spFirst.get());
    const std::vector<NiGeometry*> kFirstParts = AddBodyParts(spFirst.get());
    NiRefPtr<NiNode> spSecond = NamedNode("Skeleton", nullptr);
    NamedNode("Weapon", spSecond.get());
    const std::vector<NiGeometry*> kSecondParts = AddBodyParts(spSecond.get());
    CharModel kModel;
    kModel.SetClassId(1);
    // The shader names are given before the first build, while the glow is still off. One name is
    // for skinned geometry, the other for geometry without a skin.
    kModel.SetSkinShaders("FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow");
    ASSERT_TRUE(kModel.BuildFromSkeleton(spFirst.get()));
    EXPECT_EQ(kModel.GetSkinShaderSet().GetRoot(), spFirst.get());
    kModel.SetSkinShaderOn(true);
    // Switching the glow on reaches the parts already in the tree at once; no new equipment is
    // needed for that.
    ASSERT_NE(kFirstParts[0]->GetShader(), nullptr);

    // The body is loaded again while the glow is on, then a weapon is hung.
    ASSERT_TRUE(kModel.BuildFromSkeleton(spSecond.get()));
    EXPECT_EQ(kModel.GetSkinShaderSet().GetRoot(), spSecond.get()) << "the set follows the rebuild";
    // Hanging equipment while the glow is on makes the shader set go over its root again. The body
    // can light up here only if that root is the second skeleton by now.
    ASSERT_TRUE(kModel.AttachEquipmentNode(CharModel::ATTACH_WEAPON, NamedNode("Sword", nullptr).get(), 0));
    ASSERT_NE(kSecondParts[0]->GetShader(), nullptr) << "the new body glows";
    // These triangles have no skin instance, so the set picks the shader for unskinned geometry.
    EXPECT_STREQ(kSecondParts[0]->GetShader()->GetName(), "FxNoSkinning_SpactralGlow");
}

// Eye state: the eye shape shows while bit 0 or bit 4 is set; the same flags twice, hidden hair and
// a model without a class change nothing; a face's eye shape takes the skeleton's place.
TEST(CharModelBoneTest, EyeStateShowsTheCurrentEyeShapeByItsTwoBits)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = NamedNode("Skeleton", nullptr);
    NamedNode("FaceLink", spRoot.get());
    NiRefPtr<NiNode> spEyes = NamedNode("EyeShape", spRoot.get());
    CharModel kModel;
    kModel.SetClassId(1);
    kModel.BuildFromSkeleton(spRoot.get());
    EXPECT_TRUE(spEyes->GetAppCulled()) << "hidden by the build";
    // The build hides the shape while the stored flags already read 0x01. Equal flags are treated
    // as no change, so the shape stays hidden although bit 0 is set; it takes a different value to
    // bring it out.
    kModel.SetEyeState(0x01);
    EXPECT_TRUE(spEyes->GetAppCulled()) << "the initial flags: nothing changes";
    // 0x10 is bit 4 alone and shows the shape; 0x02 has neither of the two bits and hides it; 0x11
    // has both and shows it again. Each value differs from the one before, as a repeat would be
    // ignored.
    kModel.SetEyeState(0x10);
    EXPECT_FALSE(spEyes->GetAppCulled());
    kModel.SetEyeState(0x02);
    EXPECT_TRUE(spEyes->GetAppCulled());
    kModel.SetEyeState(0x11);
    EXPECT_FALSE(spEyes->GetAppCulled());

    // A face's eye shape replaces the skeleton's under FaceLink and takes the flags from then on.
    NiRefPtr<NiNode> spFaceEyes = NamedNode("EyeShape", nullptr);
    kModel.SetEyeShape(spFaceEyes.get());
    EXPECT_TRUE(spEyes->GetAppCulled());
    EXPECT_EQ(spFaceEyes->GetParent(), kModel.GetAttachPoint(CharModel::ATTACH_FACE));
    // 0x04 contains neither bit 0 nor bit 4, so the face's shape is hidden. The skeleton's shape
    // was hidden when it was replaced and has to stay so.
    kModel.SetEyeState(0x04);
    EXPECT_TRUE(spFaceEyes->GetAppCulled());
    EXPECT_TRUE(spEyes->GetAppCulled());

    // Hidden hair keeps the eyes as they are.
    kModel.SetHairPartsVisible(0x00);
    kModel.SetEyeState(0x11);
    // 0x11 would show the shape, but the call is ignored while the hair is hidden, so the result
    // of the earlier 0x04 still stands.
    EXPECT_TRUE(spFaceEyes->GetAppCulled());

    CharModel kPlain;
    NiRefPtr<NiNode> spOther = NamedNode("Skeleton", nullptr);
    NiRefPtr<NiNode> spOtherEyes = NamedNode("EyeShape", spOther.get());
    // The points are looked up directly and no class is set, which is the one difference from the
    // model above that this last case is about.
    kPlain.FindAttachPoints(spOther.get());
    kPlain.SetEyeState(0x11);
    EXPECT_TRUE(spOtherEyes->GetAppCulled()) << "a model without a class keeps its eyes";
}

// The flags act on the face part too, not just on hair: 0x00 hides the face and reports hidden
// hair, while 0x80 and 0x01 each keep both visible. The node "#Face" serves as the face part here
// because face 0 is the skeleton's own.
TEST(CharModelBoneTest, HairVisibilityFlags)
{
    EngineStartupScope kEngine;
    NiRefPtr<NiNode> spRoot = NamedNode("Skeleton", nullptr);
    NamedNode("#Face", spRoot.get());
    CharModel kModel;
    kModel.SetClassId(1);
    kModel.BuildFromSkeleton(spRoot.get());
    kModel.ApplyFace();
    ASSERT_NE(kModel.GetFacePart(), nullptr);
    kModel.SetHairPartsVisible(0x80);
    EXPECT_FALSE(kModel.GetFacePart()->GetAppCulled());
    EXPECT_FALSE(kModel.IsHairHidden());
    kModel.SetHairPartsVisible(0x00);
    EXPECT_TRUE(kModel.GetFacePart()->GetAppCulled());
    EXPECT_TRUE(kModel.IsHairHidden());
    kModel.SetHairPartsVisible(0x01);
    EXPECT_FALSE(kModel.GetFacePart()->GetAppCulled());
    EXPECT_FALSE(kModel.IsHairHidden());
}

// The program's end lets the character model cache go with the characters: the figures of the
// character selection stay in it after the selection is left (a run that went back from the game
// to the selection ended with one figure alive).
TEST(CharModelCacheReleaseTest, TheProgramsCharacterReleaseLetsTheCachedBodiesGo)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    InstallCharacterSubsystem();
    // The count is taken after the subsystem is installed, so objects it may keep are part of the
    // base value and the final equality speaks for the figure and its cached body alone.
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    // The figure is a temporary that dies at the end of this statement. Whatever still exists
    // above the base count afterwards is held by the cache.
    ASSERT_TRUE(MakeFigure());
    // The figure is gone; its body stays cached for the next figure of its class.
    EXPECT_GT(NiRefObject::GetLiveObjectCount(), uiBefore);
    GetAppCharacterOwner().ReleaseCharacters();
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);
    // The owner and the world hooks are global, so they are put back here; otherwise the tests
    // that run later would start with what this one installed.
    SetAppCharacterOwner(nullptr);
    ResetCharWorldHooks();
}
} // namespace charmodel

namespace charupgrade
{
using charmodel::NamedNode;

// A geometry with a texturing property whose maps hold the given textures by slot.
NiRefPtr<NiTriShape> TexturedTriangle(const char* pcName, std::initializer_list<std::pair<uint32_t, NiTexture*>> kMaps)
{
    // Each pair names a map slot of the texturing property and the texture for it. Slots that are
    // not named stay without a map, which is what lets a test tell copied maps from those the item
    // had before.
    auto* pkPoints = new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
    NiRefPtr<NiTriShape> spShape =
        new NiTriShape(3, pkPoints, nullptr, nullptr, nullptr, 0, 0, 1, new uint16_t[3]{0, 1, 2});
    spShape->SetName(pcName);
    NiRefPtr<NiTexturingProperty> spProperty = new NiTexturingProperty;
    for (const auto& [uiSlot, pkTexture] : kMaps)
        spProperty->SetMap(uiSlot, std::make_unique<NiTexturingMap>(pkTexture, 0));
    spShape->AttachProperty(spProperty.get());
    return spShape;
}

TEST(CharUpgradeTextureTest, TheEffectFilesGlowDarkAndDetailMapsAndLightsGoOntoTheItem)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    NiRefPtr<NiTexture> spGlow = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    NiRefPtr<NiTexture> spBase = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    {
        // The effect file carries two separate things: a triangle whose glow map is to be copied,
        // and a light under "EffectNode". The light affects its own node in the file, so its
        // showing up on the item means it was attached there anew.
        NiRefPtr<NiNode> spEffectFile = NamedNode("UpgradeRoot", nullptr);
        spEffectFile->AttachChild(TexturedTriangle("Source", {{NiTexturingProperty::GLOW_INDEX, spGlow.get()}}).get());
        NiRefPtr<NiNode> spEffectNode = NamedNode("EffectNode", spEffectFile.get());
        NiRefPtr<NiAmbientLight> spLight = new NiAmbientLight;
        spEffectNode->AttachChild(spLight.get());
        spLight->AttachAffectedNode(spEffectNode.get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spEffectFile.get());
        ASSERT_TRUE(kStream.SaveFile((kScope.Root() + "ResItem\\UpgradeTexEff07.nif").c_str()));
    }
    NiRefPtr<NiNode> spItem = NamedNode("Item", nullptr);
    // The maps go to the geometry below "LODGroup01", so the blade has to hang under a node of
    // that name and not directly under the item.
    NiRefPtr<NiNode> spGroup = NamedNode("LODGroup01", spItem.get());
    NiRefPtr<NiTriShape> spBlade = TexturedTriangle("Blade", {{NiTexturingProperty::BASE_INDEX, spBase.get()}});
    spGroup->AttachChild(spBlade.get());
    CharModel kModel;
    // The number picks the file by two digits: 7 leads to UpgradeTexEff07.nif, the file saved
    // above.
    ASSERT_TRUE(kModel.ApplyUpgradeTexture(spItem.get(), 7));
    auto* pkProperty = static_cast<NiTexturingProperty*>(spBlade->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkProperty->GetMap(NiTexturingProperty::GLOW_INDEX), nullptr);
    EXPECT_NE(pkProperty->GetMap(NiTexturingProperty::GLOW_INDEX)->GetTexture(), nullptr);
    EXPECT_EQ(pkProperty->GetBaseTexture(), spBase.get()) << "the base map stays";
    EXPECT_TRUE(pkProperty->GetMultiTexture());
    EXPECT_EQ(spItem->GetEffectList().GetCount(), 1u) << "the file's light lights the item";
    // Without the group the maps are not copied.
    NiRefPtr<NiNode> spPlain = NamedNode("Plain", nullptr);
    // The file for 7 exists, so this false comes from the item's side; the next check has a proper
    // item, and there the false comes from the missing file for 8.
    EXPECT_FALSE(kModel.ApplyUpgradeTexture(spPlain.get(), 7));
    EXPECT_FALSE(kModel.ApplyUpgradeTexture(spItem.get(), 8)) << "no such file";
}
TEST(CharUpgradeTextureTest, TheEffectFilesMapAnimationGoesOnAsACloneOverTheLastMapCopied)
{
    SampleCharacterScope kScope;
    ASSERT_TRUE(kScope.Ready()) << kScope.Describe();
    NiRefPtr<NiTexture> spGlow = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    NiRefPtr<NiTexture> spDark = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    NiRefPtr<NiTexture> spBase = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    {
        // The file's glow map scrolls along u (a quarter).
        NiRefPtr<NiNode> spEffectFile = NamedNode("UpgradeRoot", nullptr);
        NiRefPtr<NiTriShape> spSource = TexturedTriangle(
            "Source", {{NiTexturingProperty::GLOW_INDEX, spGlow.get()}, {NiTexturingProperty::DARK_INDEX, spDark.get()}});
        auto* pkSourceProperty = static_cast<NiTexturingProperty*>(spSource->GetProperty(NiProperty::TEXTURING));
        NiRefPtr<NiTextureTransformController> spScroll = new NiTextureTransformController;
        spScroll->SetOperation(NiTextureTransformController::TT_TRANSLATE_U);
        // The interpolator holds the constant 0.25, so the expected shift is the same at whatever
        // time the item is updated, and the test needs no curve arithmetic.
        spScroll->SetInterpolator(new NiFloatInterpolator(0.25f));
        spScroll->SetEndKeyTime(2.0f);
        spScroll->SetTarget(pkSourceProperty);
        // The target is set first and the map chosen second, from that same property: the
        // controller drives one map of the property it is attached to.
        ASSERT_TRUE(spScroll->SelectMap(pkSourceProperty->GetMap(NiTexturingProperty::GLOW_INDEX)));
        spEffectFile->AttachChild(spSource.get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spEffectFile.get());
        ASSERT_TRUE(kStream.SaveFile((kScope.Root() + "ResItem\\UpgradeTexEff09.nif").c_str()));
    }
    NiRefPtr<NiNode> spItem = NamedNode("Item", nullptr);
    NiRefPtr<NiNode> spGroup = NamedNode("LODGroup01", spItem.get());
    NiRefPtr<NiTriShape> spBlade = TexturedTriangle("Blade", {{NiTexturingProperty::BASE_INDEX, spBase.get()}});
    spGroup->AttachChild(spBlade.get());
    CharModel kModel;
    ASSERT_TRUE(kModel.ApplyUpgradeTexture(spItem.get(), 9));
    auto* pkProperty = static_cast<NiTexturingProperty*>(spBlade->GetProperty(NiProperty::TEXTURING));
    // The lookup goes by type, so the cast is to the type that was asked for; a null result stays
    // null and is caught by the assertion below.
    auto* pkController = static_cast<NiTextureTransformController*>(
        pkProperty->GetControllerOfType(&NiTextureTransformController::ms_kTypeRecord));
    ASSERT_NE(pkController, nullptr) << "the item's property is animated";
    EXPECT_EQ(pkController->GetTarget(), pkProperty);
    // Glow, then dark were copied: the dark map is the last.
    EXPECT_FALSE(pkController->GetShaderMap());
    // In the file the animation belongs to the glow map, but on the item it drives the dark map,
    // because the clone is bound to the map copied last. The order of copying therefore decides
    // which map moves.
    EXPECT_EQ(pkController->GetMapIndex(), uint32_t(NiTexturingProperty::DARK_INDEX));
    // The second argument lets the controllers run during the update. Before this the clone has
    // its target and map, but the shift of 0.25 has not been written to the dark map.
    spItem->Update(0.5f, true);
    const NiTexturingMap* pkDark = pkProperty->GetMap(NiTexturingProperty::DARK_INDEX);
    ASSERT_NE(pkDark, nullptr);
    ASSERT_NE(pkDark->GetTextureTransform(), nullptr) << "the update moved the map";
    EXPECT_FLOAT_EQ(pkDark->GetTextureTransform()->GetTranslate().x, 0.25f);
    // The base map still has no transform, so the animation touched the selected map and not the
    // whole property.
    EXPECT_EQ(pkProperty->GetMap(NiTexturingProperty::BASE_INDEX)->GetTextureTransform(), nullptr);
}
} // namespace charupgrade

namespace charassembly
{
using charmodel::CharModelSampleTest;
using charmodel::NamedNode;
using charupgrade::TexturedTriangle;

// A face model other than the skeleton's own: the skeleton's face is hidden, the model's
// "LODGroup01" hangs at FaceLink as the face part and wears the face texture; face 0 shows the
// skeleton's face again and empties FaceLink.
TEST_F(CharModelSampleTest, AFaceModelHangsItsLodGroupAtFaceLinkAndFaceZeroBringsTheOwnFaceBack)
{
    // This texture is saved with the face file as a placeholder for the file's own look; the check
    // at the end of the first half expects the face texture from the cache in its place.
    NiRefPtr<NiTexture> spOwn = NiSourceTexture::CreateFromPixelData(new NiPixelData(2, 2, PixelFormatDesc::RGBA32));
    {
        NiRefPtr<NiNode> spFile = NamedNode("FaceFile", nullptr);
        NiRefPtr<NiNode> spGroup = NamedNode("LODGroup01", spFile.get());
        spGroup->AttachChild(TexturedTriangle("FaceGeom", {{NiTexturingProperty::BASE_INDEX, spOwn.get()}}).get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spFile.get());
        ASSERT_TRUE(kStream.SaveFile((m_kScope.Root() + "ResChar\\Fighter-m\\Face003.nif").c_str()));
    }
    NiNode* pkFaceLink = Model().GetAttachPoint(CharModel::ATTACH_FACE);
    ASSERT_NE(pkFaceLink, nullptr);
    ASSERT_NE(Model().GetFaceNode(), nullptr);
    // Face number 3 leads to Face003.nif in the class and gender folder, the file saved above.
    // ApplyFace then has to run for the new ids to show.
    Model().SetFaceIds(3, 0);
    Model().ApplyFace();
    NiAVObject* pkFacePart = Model().GetFacePart();
    ASSERT_NE(pkFacePart, nullptr);
    EXPECT_STREQ(pkFacePart->GetName(), "EquipedNode");
    EXPECT_EQ(pkFacePart->GetParent(), pkFaceLink);
    // The skeleton's face is hidden, not removed, so going back to face 0 can show it again
    // without loading anything.
    EXPECT_TRUE(Model().GetFaceNode()->GetAppCulled());
    NiTexture* pkFaceTexture = CharResourceCache::Get().GetFaceTexture(1, 1, 0);
    ASSERT_NE(pkFaceTexture, nullptr);
    NiAVObject* pkGeom = static_cast<NiNode*>(pkFacePart)->GetAt(0);
    ASSERT_NE(pkGeom, nullptr);
    auto* pkProperty = static_cast<NiTexturingProperty*>(pkGeom->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(pkProperty, nullptr);
    EXPECT_EQ(pkProperty->GetBaseTexture(), pkFaceTexture);

    Model().SetFaceIds(0, 0);
    Model().ApplyFace();
    EXPECT_EQ(Model().GetFacePart(), Model().GetFaceNode());
    EXPECT_FALSE(Model().GetFaceNode()->GetAppCulled());
    // Showing the skeleton's face is not enough; the hung model must also leave the face point, or
    // two faces would be drawn in one place.
    EXPECT_EQ(pkFaceLink->GetChildCount(), 0u);
}

// Sub-items: the gender's entries hang by type (26 splits the model's "Left" and "Right" children
// over the two shoe points, 6 hangs it whole at Chest), a type-0 entry ends the first six, the
// seventh still hangs; all go under "_SubItem" and the position, and come off with the item.
TEST_F(CharModelSampleTest, SubItemsHangByTypeStopAtTypeZeroAndComeOffWithTheItem)
{
    {
        NiRefPtr<NiNode> spFile = NamedNode("WingFile", nullptr);
        // The model has a geometry under "Left" and one under "Right", so the checks can tell the
        // split form, with one geometry per shoe, from the whole form with both.
        NamedNode("LGeom", NamedNode("Left", spFile.get()).get());
        NamedNode("RGeom", NamedNode("Right", spFile.get()).get());
        NiObjectStream kStream;
        kStream.InsertTopLevelObject(spFile.get());
        ASSERT_TRUE(kStream.SaveFile((m_kScope.Root() + "ResChar\\Fighter-m\\Wing.nif").c_str()));
    }
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    DataTableWriter kView(ItemViewInfoTable::kLayoutId);
    const uint16_t usId = 3400;
    const uint32_t uiKind = 9;
    std::vector<uint8_t> kInfoRow(380, 0);
    std::memcpy(&kInfoRow[0], &usId, 2);
    std::memcpy(&kInfoRow[2], "Cape", 4);
    std::memcpy(&kInfoRow[110], &uiKind, 4);
    ASSERT_TRUE(kInfo.AddRow(kInfoRow.data(), kInfoRow.size()));
    std::vector<uint8_t> kViewRow(1588, 0);
    std::memcpy(&kViewRow[0], &usId, 2);
    kViewRow[166] = 1;
    std::memcpy(&kViewRow[170], "Sword01", 7);
    // Read in order: 26 goes to the two shoe points, 6 to the chest, 0 ends the first six, so the
    // three entries of type 5 are never reached. The seventh, type 1, is looked at apart from that
    // row and hangs at the hat point.
    const uint32_t auiTypes[7] = {26, 6, 0, 5, 5, 5, 1};
    for (uint32_t i = 0; i < 7; ++i)
    {
        // The entries lie 68 bytes apart from offset 632, each with its type first and the model
        // name 4 bytes later. The second entry thus starts at 700, with its name at 704, and the
        // seventh starts at 1040.
        std::memcpy(&kViewRow[632 + i * 68], &auiTypes[i], 4);
        std::memcpy(&kViewRow[632 + i * 68 + 4], "Wing", 4);
        std::memcpy(&kViewRow[632 + i * 68 + 36], "-", 1);
    }
    ASSERT_TRUE(kView.AddRow(kViewRow.data(), kViewRow.size()));
    ASSERT_TRUE(kInfo.WriteFile((m_kScope.Data() + ItemInfoTable::kFileName).c_str()));
    ASSERT_TRUE(kView.WriteFile((m_kScope.Data() + ItemViewInfoTable::kFileName).c_str()));
    ASSERT_TRUE(m_kScope.LoadTables());

    // The sub-item node hung at a point, or null.
    auto SubItemAt = [this](uint32_t uiPoint) -> NiNode* {
        // A missing point simply yields null through the loop condition. The name looked for is
        // the prefix plus two digits, 09 for this item of kind 9, so sub-items of different items
        // can hang at one point and still be told apart.
        NiNode* pkPoint = Model().GetAttachPoint(uiPoint);
        for (uint32_t i = 0; pkPoint != nullptr && i < pkPoint->GetArrayCount(); ++i)
            if (NiAVObject* pkChild = pkPoint->GetAt(i))
                if (pkChild->GetName() != nullptr && std::strcmp(pkChild->GetName(), "_SubItem09") == 0)
                    return static_cast<NiNode*>(pkChild);
        return nullptr;
    };
    ASSERT_TRUE(Model().EquipById(usId, 0));
    NiNode* pkLeft = SubItemAt(CharModel::ATTACH_LEFT_SHOES);
    NiNode* pkRight = SubItemAt(CharModel::ATTACH_RIGHT_SHOES);
    ASSERT_NE(pkLeft, nullptr);
    ASSERT_NE(pkRight, nullptr);
    ASSERT_EQ(pkLeft->GetChildCount(), 1u);
    // The children of "Left" are hung, not the "Left" node itself: the first child under the
    // sub-item node is already the geometry.
    EXPECT_STREQ(pkLeft->GetAt(0)->GetName(), "LGeom");
    ASSERT_EQ(pkRight->GetChildCount(), 1u);
    EXPECT_STREQ(pkRight->GetAt(0)->GetName(), "RGeom");
    NiNode* pkChest = SubItemAt(CharModel::ATTACH_CHEST);
    ASSERT_NE(pkChest, nullptr);
    EXPECT_NE(pkChest->FindObjectByName("LGeom"), nullptr) << "the whole model";
    EXPECT_NE(pkChest->FindObjectByName("RGeom"), nullptr) << "the whole model";
    EXPECT_EQ(SubItemAt(CharModel::ATTACH_MOUTH), nullptr) << "the entries after type 0 are not hung";
    EXPECT_NE(SubItemAt(CharModel::ATTACH_HAT), nullptr) << "the seventh entry still is";

    // Removing the item has to clear every point its entries reached, including both halves of the
    // split model and the hat point, which is not where a back item itself hangs.
    ASSERT_TRUE(Model().RemoveEquipment(uiKind));
    for (uint32_t uiPoint : {CharModel::ATTACH_LEFT_SHOES, CharModel::ATTACH_RIGHT_SHOES, CharModel::ATTACH_CHEST,
                             CharModel::ATTACH_HAT})
        EXPECT_EQ(SubItemAt(uiPoint), nullptr) << uiPoint;
}
} // namespace charassembly
