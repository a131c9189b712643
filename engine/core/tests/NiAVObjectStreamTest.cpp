// Scene-file loading and saving of scene objects and nodes: round trips of whole graphs, the
// older layouts and the refusal of malformed files.
#include "NiSceneTestSupport.h"

#include <gtest/gtest.h>

// GoogleTest builds a new fixture for each test, so the loader scope starts before the test body
// and ends after it.
class NiAVObjectStreamTest : public ::testing::Test
{
protected:
    SceneLoaderScope m_kScope;
};

namespace
{
// The version the tests treat as current. Files written with it need none of the conversions that
// older layouts go through.
constexpr uint32_t kAVStreamV20 = NiObjectStream::PackVersion(20, 0, 0, 4);

using AVFields = SceneBodyBuilder::AVFields;

// Loads a file of one version whose objects the callback adds; answers the first top-level
// object (null on failure).
template <class TBuild>
NiObject* AVLoadBuilt(NiObjectStream& kStream, uint32_t uiVersion, TBuild kBuild)
{
    // Both builders get the same version, because the file frame and the object bodies have to
    // agree on the layout.
    NetFileBuilder kFile(uiVersion);
    SceneBodyBuilder kBodies(uiVersion);
    kBuild(kFile, kBodies);
    // Link ids follow the order of the Add calls, starting at 0, so the callback has to add the
    // top-level object first.
    kFile.Top(0);
    // The stream belongs to the caller, who can still read the error text from it after a failed
    // load.
    return SceneLoad(kStream, kFile.Build());
}
} // namespace

TEST_F(NiAVObjectStreamTest, AWholeGraphRoundTripsAtTheCurrentVersion)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetName("root");
    NiNode* pkInner = new NiNode;
    pkInner->SetName("inner");
    SceneTestLeaf* pkA = new SceneTestLeaf("a", 2.0f);
    SceneTestLeaf* pkB = new SceneTestLeaf("b", 3.0f);
    // Setting slots 0 and 2 directly leaves slot 1 empty, and the hole has to survive the round
    // trip.
    spRoot->SetChildAt(0, pkA);
    spRoot->SetChildAt(2, pkInner); // hole at 1
    pkInner->AttachChild(pkB);
    NiTransform3D kTransform;
    kTransform.m_kRotate.FromZAngle(0.3f);
    kTransform.m_kTranslate = NiPoint3(1.0f, -2.0f, 3.5f);
    kTransform.m_fScale = 1.5f;
    pkA->SetLocalTransform(kTransform);
    pkA->SetAppCulled(true);
    pkA->SetNoSort(true);

    // Both leaves get the same material, so the file must store it once and link to it twice for
    // the loaded leaves to share it again.
    NiMaterialProperty* pkShared = new NiMaterialProperty;
    pkShared->SetAmbientColor(NiColorRGB(0.25f, 0.5f, 0.75f));
    pkA->AttachProperty(pkShared);
    pkB->AttachProperty(pkShared);
    // Attaching puts a property at the head of the list. The alpha property is attached after the
    // material and is therefore expected first, with the material at the tail.
    pkB->AttachProperty(new NiAlphaProperty);
    // The result is not kept: the later checks depend on the constructor attaching the new object
    // to the leaf.
    new SceneTestCollision(pkA);

    NiSpotLight* pkLight = new NiSpotLight;
    pkLight->SetSpotAngle(30.0f);
    pkLight->SetDimmer(0.5f);
    spRoot->AttachChild(pkLight);
    // The root's effect list gets the spot light first and the ambient light later. New effects go
    // to the head, so the ambient light is expected there and the spot light at the tail.
    pkLight->AttachAffectedNode(spRoot.get());
    NiAmbientLight* pkAmbient = new NiAmbientLight;
    // The ambient light becomes the inner node's second child, after leaf b, which is why it is
    // looked up in slot 1 below. It also lights two nodes, so one object is reached by a child
    // link and by two effect lists.
    pkInner->AttachChild(pkAmbient);
    pkAmbient->AttachAffectedNode(spRoot.get());
    pkAmbient->AttachAffectedNode(pkInner);

    const std::vector<unsigned char> kBytes = SceneSave({spRoot.get()});
    ASSERT_FALSE(kBytes.empty());
    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoadedObject = SceneLoad(kStream, kBytes);
    ASSERT_TRUE(spLoadedObject) << kStream.GetLastErrorText();
    // The exact type is checked before the cast, since static_cast itself would accept any object.
    ASSERT_TRUE(IsExactKindOf(&NiNode::ms_kTypeRecord, spLoadedObject.get()));
    NiNode* pkLoaded = static_cast<NiNode*>(spLoadedObject.get());

    EXPECT_TRUE(spRoot->IsEqual(pkLoaded));
    // The dash stands for the hole and the question mark for the unnamed spot light. The light
    // sits in slot 3 because AttachChild appended it instead of filling the hole, which makes four
    // slots.
    EXPECT_EQ(SceneChildNames(*pkLoaded), (std::vector<std::string>{"a", "-", "inner", "?"}));
    EXPECT_EQ(pkLoaded->GetArrayCount(), 4u);

    NiAVObject* pkLoadedA = pkLoaded->GetAt(0);
    NiNode* pkLoadedInner = static_cast<NiNode*>(pkLoaded->GetAt(2));
    NiAVObject* pkLoadedB = pkLoadedInner->GetAt(0);
    EXPECT_EQ(pkLoadedA->GetParent(), pkLoaded);
    EXPECT_EQ(pkLoadedB->GetParent(), pkLoadedInner);
    EXPECT_EQ(pkLoadedA->GetFlags(), pkA->GetFlags()); // bit 6 kept at the current version
    EXPECT_FALSE(pkLoadedA->GetLocalTransform().Differs(pkA->GetLocalTransform()));

    // The shared material is one object again, and property order comes back.
    EXPECT_EQ(pkLoadedA->GetProperty(NiProperty::MATERIAL), pkLoadedB->GetProperty(NiProperty::MATERIAL));
    EXPECT_EQ(pkLoadedB->GetPropertyList().GetHead()->Type(), uint32_t(NiProperty::ALPHA));
    EXPECT_EQ(pkLoadedB->GetPropertyList().GetTail()->Type(), uint32_t(NiProperty::MATERIAL));

    // The collision object is bound both ways.
    ASSERT_NE(pkLoadedA->GetCollisionObject(), nullptr);
    EXPECT_EQ(pkLoadedA->GetCollisionObject()->GetSceneObject(), pkLoadedA);

    // Effects come back in order and light their nodes.
    ASSERT_EQ(pkLoaded->GetEffectList().GetCount(), 2u);
    NiDynamicEffect* pkLoadedAmbient = pkLoaded->GetEffectList().GetHead();
    EXPECT_EQ(pkLoadedAmbient->GetTypeRecord(), &NiAmbientLight::ms_kTypeRecord);
    // The effect list entry and the child must be the same object, not two equal ones.
    EXPECT_EQ(pkLoadedAmbient, pkLoadedInner->GetAt(1));
    EXPECT_EQ(pkLoadedAmbient->GetAffectedNodeList().GetCount(), 2u);
    EXPECT_TRUE(pkLoadedInner->HasEffect(pkLoadedAmbient));
    NiSpotLight* pkLoadedSpot = static_cast<NiSpotLight*>(pkLoaded->GetEffectList().GetTail());
    EXPECT_FLOAT_EQ(pkLoadedSpot->GetSpotAngle(), 30.0f);

    // Saving the loaded graph gives the same bytes.
    EXPECT_EQ(SceneSave({pkLoaded}), kBytes);
}

TEST_F(NiAVObjectStreamTest, ChildLinksWithANullComeBackWithAHole)
{
    NiObjectStream kStream;
    NiRefPtr<NiObject> spObject = AVLoadBuilt(kStream, kAVStreamV20, [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
        // The root has link id 0 and the leaves have 1 and 2, so the child list reads a, nothing,
        // b.
        kFile.Add("NiNode", kB.Node("root", AVFields(), {1, NiObjectStream::kNullLinkId, 2}));
        kFile.Add("SceneTestLeaf", kB.Leaf("a", AVFields(), NiSphereBound()));
        kFile.Add("SceneTestLeaf", kB.Leaf("b", AVFields(), NiSphereBound()));
    });
    ASSERT_TRUE(spObject) << kStream.GetLastErrorText();
    NiNode* pkRoot = static_cast<NiNode*>(spObject.get());
    EXPECT_EQ(SceneChildNames(*pkRoot), (std::vector<std::string>{"a", "-", "b"}));
    // GetChildCount leaves the hole out: three slots hold two children.
    EXPECT_EQ(pkRoot->GetChildCount(), 2u);
}

TEST_F(NiAVObjectStreamTest, FlagsAreConvertedFromOlderLayouts)
{
    struct Case
    {
        uint32_t uiVersion;
        uint16_t usStored;
        uint16_t usFlags;       // as loaded
        uint16_t usLegacySlot;  // what subclasses find in the stream's slot (0 when not set)
    };
    // The last two rows end in a cut to six bits. 0x0183 has bits 0, 1, 7 and 8 set: bit 1 is the
    // collision type, bit 0 stays, and 7 and 8 move to 4 and 5, giving 0x31. 0x0181 has bits 0, 7
    // and 8: the inserted zero moves 8 to 9, then 7 and 9 move to 4 and 6, giving 0x51. Six bits
    // of that are 0x11, while the slot keeps 0x51.
    const Case akCases[] = {
        // Current: everything kept, bit 6 too.
        {kAVStreamV20, 0xF071, 0xF071, 0},
        // Before 20.0.0.4: bit 6 cleared.
        {NiObjectStream::PackVersion(20, 0, 0, 3), 0x0071, 0x0031, 0},
        // Before 10.0.1.2: cut to six bits, the whole word in the slot.
        {NiObjectStream::PackVersion(10, 0, 1, 0), 0x0F31, 0x0031, 0x0F31},
        // Before 5.0.0.19: bits 1-3 are the collision type (0b001 here), the rest moves down by 3.
        {NiObjectStream::PackVersion(5, 0, 0, 18), 0x0183, 0x0031, 0x0031},
        // Before 5.0.0.1: a zero bit is inserted at bit 8 first.
        {NiObjectStream::PackVersion(4, 2, 2, 0), 0x0181, 0x0011, 0x0051},
    };
    for (const Case& kCase : akCases)
    {
        // Each case gets its own stream, so a legacy slot set by one version cannot show up in the
        // next.
        NiObjectStream kStream;
        NiRefPtr<NiObject> spObject =
            AVLoadBuilt(kStream, kCase.uiVersion, [&](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
                AVFields kFields;
                kFields.usFlags = kCase.usStored;
                kFile.Add("SceneTestLeaf", kB.Leaf("leaf", kFields, NiSphereBound()));
            });
        ASSERT_TRUE(spObject) << std::hex << kCase.uiVersion << " " << kStream.GetLastErrorText();
        SceneTestLeaf* pkLeaf = static_cast<SceneTestLeaf*>(spObject.get());
        EXPECT_EQ(pkLeaf->GetFlags(), kCase.usFlags) << std::hex << kCase.uiVersion;
        // The leaf copied the slot while it was being loaded, so this shows what a subclass sees
        // at that moment.
        EXPECT_EQ(pkLeaf->m_usLegacyFlags, kCase.usLegacySlot) << std::hex << kCase.uiVersion;
    }
}

TEST_F(NiAVObjectStreamTest, OldCollisionSettingsBecomeCollisionDataOnlyWhenTheyAskForIt)
{
    // The loader creates collision data by this class name, so registering the test class under it
    // lets the test look at what was handed over.
    NiObjectStream::RegisterLoader("NiCollisionData", &SceneTestCollision::CreateObject);
    const uint32_t uiOld = NiObjectStream::PackVersion(5, 0, 0, 18);
    struct Case
    {
        uint16_t usStored;   // collision type in bits 1-3
        NiPoint3 kVelocity;
        uint8_t ucHasBound;
        bool bCreated;
        uint32_t uiType;
    };
    // The type is (flags >> 1) & 7, so 0x0004 gives 2 and 0x0002 gives 1. Type 2 counts as the
    // plain setting, and data is made for it only when a velocity or a bound comes with it.
    const Case akCases[] = {
        {0x0004, NiPoint3(), 0, false, 0},             // type 2, nothing else: no data
        {0x0002, NiPoint3(), 0, true, 1},              // another type
        {0x0004, NiPoint3(0.0f, 1.0f, 0.0f), 0, true, 2}, // a velocity
        {0x0004, NiPoint3(), 1, true, 2},              // a bound follows
    };
    for (const Case& kCase : akCases)
    {
        NiObjectStream kStream;
        NiRefPtr<NiObject> spObject = AVLoadBuilt(kStream, uiOld, [&](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
            AVFields kFields;
            kFields.usFlags = kCase.usStored;
            kFields.kVelocity = kCase.kVelocity;
            kFields.ucHasBound = kCase.ucHasBound;
            kFields.kLegacyBound.m_kCenter = NiPoint3(1.0f, 2.0f, 3.0f);
            // The two radii differ, 4 here and 9 for the leaf's own bound, so reading one in place
            // of the other would show.
            kFields.kLegacyBound.m_fRadius = 4.0f;
            NiSphereBound kModelBound;
            kModelBound.m_fRadius = 9.0f;
            kFile.Add("SceneTestLeaf", kB.Leaf("leaf", kFields, kModelBound));
        });
        // The index comes from the element's address, which works only because the loop variable
        // is a reference into the array.
        const int iCase = int(&kCase - akCases);
        ASSERT_TRUE(spObject) << iCase << " " << kStream.GetLastErrorText();
        SceneTestLeaf* pkLeaf = static_cast<SceneTestLeaf*>(spObject.get());
        // The leaf's own field after the legacy bound was read in its place.
        EXPECT_EQ(pkLeaf->m_kModelBound.m_fRadius, 9.0f) << iCase;
        // The cast relies on the loader registered above, which makes SceneTestCollision objects.
        // A null pointer stays null through it.
        SceneTestCollision* pkCollision = static_cast<SceneTestCollision*>(pkLeaf->GetCollisionObject());
        EXPECT_EQ(pkCollision != nullptr, kCase.bCreated) << iCase;
        if (pkCollision == nullptr)
            continue;
        EXPECT_EQ(pkCollision->GetSceneObject(), pkLeaf);
        EXPECT_EQ(pkCollision->m_uiLegacyType, kCase.uiType) << iCase;
        EXPECT_EQ(pkCollision->m_bLegacyBound, kCase.ucHasBound != 0);
        if (kCase.ucHasBound)
        {
            EXPECT_EQ(pkCollision->m_kLegacyBound.m_fRadius, 4.0f);
        }
        EXPECT_EQ(pkCollision->m_uiConvertedVersion, uiOld); // modes converted before 10.0.1.6
    }
}

TEST_F(NiAVObjectStreamTest, AnOldCollisionSwitchTakesCollisionTypeFourByItsStoredClassName)
{
    NiObjectStream::RegisterLoader("NiCollisionData", &SceneTestCollision::CreateObject);
    // The stored name read as another class, as the engine reads it as a node.
    struct LoaderSwap
    {
        // The member initializer runs before the constructor body, so the earlier loader is saved
        // before it is replaced. The destructor puts it back, or removes the entry if there was
        // none, even when an ASSERT leaves the test early.
        NiObjectStream::CreateFunction pfnPrevious = NiObjectStream::GetLoader("NiCollisionSwitch");
        LoaderSwap() { NiObjectStream::RegisterLoader("NiCollisionSwitch", &SceneTestLeaf::CreateObject); }
        ~LoaderSwap()
        {
            if (pfnPrevious != nullptr)
                NiObjectStream::RegisterLoader("NiCollisionSwitch", pfnPrevious);
            else
                NiObjectStream::UnregisterLoader("NiCollisionSwitch");
        }
    } kSwap;
    struct Case
    {
        uint32_t uiVersion;
        const char* pcStoredName;
        uint16_t usStored; // type 2 in bits 1-3; 0x40 becomes bit 3 of the converted flags
        bool bCreated;
    };
    // Type 2 alone makes no data, so any data here comes from the stored name turning it into type
    // 4. In the third row bit 6 moves down by 3 to bit 3, and with that bit set the type stays 2.
    // The last row makes the same class under its own name and shows that the name decides, not
    // the class of the object.
    const Case akCases[] = {
        {NiObjectStream::PackVersion(5, 0, 0, 18), "NiCollisionSwitch", 0x0004, true},
        {NiObjectStream::PackVersion(4, 2, 2, 0), "NiCollisionSwitch", 0x0004, true}, // names read one by one
        {NiObjectStream::PackVersion(5, 0, 0, 18), "NiCollisionSwitch", 0x0044, false},
        {NiObjectStream::PackVersion(5, 0, 0, 18), "SceneTestLeaf", 0x0004, false},
    };
    for (const Case& kCase : akCases)
    {
        const int iCase = int(&kCase - akCases);
        NiObjectStream kStream;
        NiRefPtr<NiObject> spObject =
            AVLoadBuilt(kStream, kCase.uiVersion, [&](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
                AVFields kFields;
                kFields.usFlags = kCase.usStored;
                // The swapped loader makes a SceneTestLeaf whichever name is stored, so the body
                // has to have the leaf's layout in each case.
                kFile.Add(kCase.pcStoredName, kB.Leaf("switch", kFields, NiSphereBound()));
            });
        ASSERT_TRUE(spObject) << iCase << " " << kStream.GetLastErrorText();
        auto* pkCollision =
            static_cast<SceneTestCollision*>(static_cast<NiAVObject*>(spObject.get())->GetCollisionObject());
        ASSERT_EQ(pkCollision != nullptr, kCase.bCreated) << iCase;
        if (pkCollision != nullptr)
            EXPECT_EQ(pkCollision->m_uiLegacyType, 4u) << iCase;
        // The name is there only while an object is being read and has to be empty again once the
        // load is over.
        EXPECT_STREQ(kStream.GetLoadingClassName(), "") << iCase;
    }
}

TEST_F(NiAVObjectStreamTest, OldCollisionSettingsWithoutACollisionLibraryLeaveNoCollisionObject)
{
    NiObjectStream kStream;
    NiRefPtr<NiObject> spObject =
        AVLoadBuilt(kStream, NiObjectStream::PackVersion(5, 0, 0, 18), [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
            AVFields kFields;
            // This is collision type 1, which makes data when a loader for it is registered. This
            // test registers none, and the leaf must still load.
            kFields.usFlags = 0x0002;
            kFile.Add("SceneTestLeaf", kB.Leaf("leaf", kFields, NiSphereBound()));
        });
    ASSERT_TRUE(spObject) << kStream.GetLastErrorText();
    EXPECT_EQ(static_cast<NiAVObject*>(spObject.get())->GetCollisionObject(), nullptr);
}

TEST_F(NiAVObjectStreamTest, LinkedCollisionObjectsAreBoundAndConverted)
{
    NiObjectStream kStream;
    // This version is late enough for the collision object to be a linked object of its own, and
    // just early enough for its modes to be converted, which ends at 10.0.1.6.
    const uint32_t uiVersion = NiObjectStream::PackVersion(10, 0, 1, 5);
    NiRefPtr<NiObject> spObject = AVLoadBuilt(kStream, uiVersion, [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
        AVFields kFields;
        // The leaf has link id 0 and the collision object 1, so this link and the 0 written into
        // the collision body point at each other.
        kFields.uiCollision = 1;
        kFile.Add("SceneTestLeaf", kB.Leaf("leaf", kFields, NiSphereBound()));
        NetBytes kCollision = kFile.ObjectPart();
        kCollision.U32(0);
        kFile.Add("SceneTestCollision", kCollision);
    });
    ASSERT_TRUE(spObject) << kStream.GetLastErrorText();
    NiAVObject* pkLeaf = static_cast<NiAVObject*>(spObject.get());
    SceneTestCollision* pkCollision = static_cast<SceneTestCollision*>(pkLeaf->GetCollisionObject());
    ASSERT_NE(pkCollision, nullptr);
    EXPECT_EQ(pkCollision->GetSceneObject(), pkLeaf);
    EXPECT_EQ(pkCollision->m_uiConvertedVersion, uiVersion);
}

TEST_F(NiAVObjectStreamTest, ACollisionObjectNamingAnObjectThatDoesNotHoldItForgetsIt)
{
    NiObjectStream kStream;
    NiRefPtr<NiObject> spObject = AVLoadBuilt(kStream, kAVStreamV20, [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
        // The collision object comes first and is the top-level object. It names the leaf, link id
        // 1, but the leaf's default fields do not link back, so the one-sided link has to be
        // dropped.
        NetBytes kCollision = kFile.ObjectPart();
        kCollision.U32(1);
        kFile.Add("SceneTestCollision", kCollision);
        kFile.Add("SceneTestLeaf", kB.Leaf("leaf", AVFields(), NiSphereBound()));
    });
    ASSERT_TRUE(spObject) << kStream.GetLastErrorText();
    EXPECT_EQ(static_cast<NiCollisionObject*>(spObject.get())->GetSceneObject(), nullptr);
}

TEST_F(NiAVObjectStreamTest, MalformedLinksFailTheLoadAndLeakNothing)
{
    using Builder = void (*)(NetFileBuilder&, SceneBodyBuilder&);
    struct Case
    {
        const char* pcWhat;
        // The text is matched as a part of the message, so the rest of the wording may change
        // without breaking the test.
        const char* pcDetail; // part of the error text, null when the stream's own check fires
        Builder pfnBuild;
    };
    // Each builder adds the top-level object first, as link id 0. The first seven cases have
    // readable bodies and fail on what a link leads to, while the last four fail on link ids,
    // counts or lengths.
    const Case akCases[] = {
        {"child of another class", "not a scene object",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             kFile.Add("NiNode", kB.Node("root", AVFields(), {1}));
             // The lambda is called on the spot, which lets the body be built inside the argument
             // list.
             kFile.Add("NiStringExtraData", [&] {
                 NetBytes kBody = kFile.ObjectPart();
                 kBody.Text("x").Text("y");
                 return kBody;
             }());
         }},
        {"node is its own child", "itself or an ancestor",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) { kFile.Add("NiNode", kB.Node("root", AVFields(), {0})); }},
        {"two nodes own each other", "itself or an ancestor",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             // The links run from 0 to 1 to 2 and back to 0. No node is its own child, so the loop
             // shows only when the ancestors are followed.
             kFile.Add("NiNode", kB.Node("a", AVFields(), {1}));
             kFile.Add("NiNode", kB.Node("b", AVFields(), {2}));
             kFile.Add("NiNode", kB.Node("c", AVFields(), {0}));
         }},
        {"property of another class", "property of another class",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             AVFields kFields;
             kFields.kProperties = {1};
             kFile.Add("NiNode", kB.Node("root", kFields, {}));
             kFile.Add("NiNode", kB.Node("other", AVFields(), {}));
         }},
        {"effect of another class", "not a dynamic effect",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             // The leaf is a valid child, so only its second use, in the effect list, can make
             // this load fail.
             kFile.Add("NiNode", kB.Node("root", AVFields(), {1}, {1}));
             kFile.Add("SceneTestLeaf", kB.Leaf("leaf", AVFields(), NiSphereBound()));
         }},
        {"collision object of another class", "collision object of another class",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             AVFields kFields;
             // Link id 1 is an ordinary node, a valid scene object but no collision object.
             kFields.uiCollision = 1;
             kFile.Add("NiNode", kB.Node("root", kFields, {}));
             kFile.Add("NiNode", kB.Node("other", AVFields(), {}));
         }},
        {"collision object naming a property", "scene object of another class",
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             NetBytes kCollision = kFile.ObjectPart();
             // The collision object is the top-level object here, and its scene object link leads
             // to the extra data.
             kCollision.U32(1);
             kFile.Add("SceneTestCollision", kCollision);
             kFile.Add("NiStringExtraData", [&] {
                 NetBytes kBody = kFile.ObjectPart();
                 kBody.Text("x").Text("y");
                 return kBody;
             }());
         }},
        {"child link beyond the objects", nullptr,
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) { kFile.Add("NiNode", kB.Node("root", AVFields(), {7})); }},
        {"child count beyond the file", nullptr,
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             NetBytes kBody = kB.AVPart("root", AVFields());
             // At four bytes per link this count asks for 2^32 bytes, which is 0 in 32-bit
             // arithmetic. The count has to be compared with what is left of the file without such
             // a product wrapping.
             kBody.U32(0x40000000u);
             kFile.Add("NiNode", kBody);
         }},
        {"property count beyond the file", nullptr,
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             // The body is written by hand because the builder would store a matching count. The
             // flags word and 13 floats bring the reader to the property count.
             NetBytes kBody = kB.NetPart("root");
             kBody.U16(0);
             for (int i = 0; i < 13; ++i)
                 kBody.F32(0.0f);
             // This is 16 below 2^32, so adding even a small offset to it in 32 bits would wrap
             // round to a small number.
             kBody.U32(0xFFFFFFF0u);
             kFile.Add("NiNode", kBody);
         }},
        {"truncated node", nullptr,
         [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
             NetBytes kBody = kB.AVPart("root", AVFields());
             // The node announces two children, but its body ends after the first link.
             kBody.U32(2).U32(0);
             kFile.Add("NiNode", kBody);
         }},
    };
    for (const Case& kCase : akCases)
    {
        // The count is taken before the stream exists and compared after the inner block has
        // destroyed it, so objects the stream still owned are not taken for leaks.
        const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
        {
            NiObjectStream kStream;
            NetFileBuilder kFile(kAVStreamV20);
            SceneBodyBuilder kBodies(kAVStreamV20);
            kCase.pfnBuild(kFile, kBodies);
            kFile.Top(0);
            EXPECT_FALSE(NetLoad(kStream, kFile.Build())) << kCase.pcWhat;
            EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile)) << kCase.pcWhat;
            // A failed load must not leave a partly linked graph in the stream.
            EXPECT_EQ(kStream.GetObjectCount(), 0u) << kCase.pcWhat;
            if (kCase.pcDetail != nullptr)
            {
                EXPECT_NE(std::string(kStream.GetLastErrorText()).find(kCase.pcDetail), std::string::npos)
                    << kCase.pcWhat << ": " << kStream.GetLastErrorText();
            }
        }
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << kCase.pcWhat;
    }
}

TEST_F(NiAVObjectStreamTest, EveryNodeClassRoundTripsAtOlderVersions)
{
    // One graph written in the layouts of several versions: the same objects come back.
    const uint32_t auiVersions[] = {
        NiObjectStream::PackVersion(4, 2, 2, 0),  NiObjectStream::PackVersion(5, 0, 0, 18),
        NiObjectStream::PackVersion(10, 0, 1, 0), NiObjectStream::PackVersion(10, 1, 0, 0),
        NiObjectStream::PackVersion(20, 0, 0, 3), kAVStreamV20,
    };
    // The same callback runs for each version. The builders choose the layout, so a difference
    // between the results comes from how that version is written or read.
    for (uint32_t uiVersion : auiVersions)
    {
        NiObjectStream kStream;
        NiRefPtr<NiObject> spObject = AVLoadBuilt(kStream, uiVersion, [](NetFileBuilder& kFile, SceneBodyBuilder& kB) {
            AVFields kRoot;
            kRoot.kTranslate = NiPoint3(1.0f, 2.0f, 3.0f);
            kRoot.fScale = 2.0f;
            // The leaf is added second and the alpha property third, so the child link is 1 and
            // the property link 2.
            kRoot.kProperties = {2};
            kFile.Add("NiNode", kB.Node("root", kRoot, {1}));
            AVFields kLeaf;
            // The bits 1 to 3 of 0x0005 give (5 >> 1) & 7 = 2. With no velocity and no bound, the
            // old layouts make no collision data from it, so the test needs no loader for that.
            kLeaf.usFlags = 0x0005; // culled, collision type 2 in old files
            NiSphereBound kBound;
            kBound.m_fRadius = 1.0f;
            kFile.Add("SceneTestLeaf", kB.Leaf("leaf", kLeaf, kBound));
            // The flags word sits in the property part up to 10.0.1.1 and in the alpha part after:
            // the same bytes either way.
            NetBytes kAlpha = kB.NetPart("alpha");
            kAlpha.U16(0x00ED).U8(128);
            kFile.Add("NiAlphaProperty", kAlpha);
        });
        ASSERT_TRUE(spObject) << std::hex << uiVersion << " " << kStream.GetLastErrorText();
        NiNode* pkRoot = static_cast<NiNode*>(spObject.get());
        EXPECT_STREQ(pkRoot->GetName(), "root");
        EXPECT_TRUE(pkRoot->GetTranslate().Equals(NiPoint3(1.0f, 2.0f, 3.0f)));
        EXPECT_EQ(pkRoot->GetScale(), 2.0f);
        // The pointer and the slot count are asserted, not just expected, because the lines after
        // them use the child in slot 0.
        ASSERT_NE(pkRoot->GetProperty(NiProperty::ALPHA), nullptr) << std::hex << uiVersion;
        ASSERT_EQ(pkRoot->GetArrayCount(), 1u);
        NiAVObject* pkLeaf = pkRoot->GetAt(0);
        // Bit 0 is the culled flag and keeps its place through each of the flag conversions.
        EXPECT_TRUE(pkLeaf->GetAppCulled()) << std::hex << uiVersion;
        EXPECT_EQ(pkLeaf->GetParent(), pkRoot);

        // Saved again it loads at the current version as an equal graph.
        NiObjectStream kAgain;
        // A second stream loads the copy, so the first graph stays untouched for the comparison.
        NiRefPtr<NiObject> spAgain = SceneLoad(kAgain, SceneSave({pkRoot}));
        ASSERT_TRUE(spAgain) << kAgain.GetLastErrorText();
        EXPECT_TRUE(pkRoot->IsEqual(spAgain.get())) << std::hex << uiVersion;
    }
}

TEST_F(NiAVObjectStreamTest, NodesNestedBeyondTheLimitAreRefusedInEitherOrder)
{
    struct Case
    {
        uint32_t uiDepth;
        bool bTopDown; // parents before children in the file
        bool bLoads;
    };
    // The exact limit must load and one level more must fail, in both file orders. Going
    // bottom-up, a child is read before its parent, so the depth cannot simply be counted while
    // reading down. The last case is far past the limit and checks that refusing and freeing such
    // a chain works too.
    const Case akCases[] = {
        {NiNode::kMaxLoadedDepth, true, true},
        {NiNode::kMaxLoadedDepth, false, true},
        {NiNode::kMaxLoadedDepth + 1, true, false},
        {NiNode::kMaxLoadedDepth + 1, false, false},
        {4 * NiNode::kMaxLoadedDepth, false, false},
    };
    for (const Case& kCase : akCases)
    {
        const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
        {
            NetFileBuilder kFile(kAVStreamV20);
            SceneBodyBuilder kB(kAVStreamV20);
            // Node k (k = 0 at the top) is stored at link id k (top-down) or depth - 1 - k.
            auto kLinkOf = [&](uint32_t k) { return kCase.bTopDown ? k : kCase.uiDepth - 1 - k; };
            // The objects have to be added in link id order, so the loop runs over ids and works
            // out which node belongs there. With a depth of 3 going bottom-up, ids 0, 1 and 2 hold
            // nodes 2, 1 and 0, and the same formula maps both ways.
            for (uint32_t uiLink = 0; uiLink < kCase.uiDepth; ++uiLink)
            {
                const uint32_t k = kCase.bTopDown ? uiLink : kCase.uiDepth - 1 - uiLink;
                std::vector<uint32_t> kChildren;
                // The deepest node has no child, which ends the chain.
                if (k + 1 < kCase.uiDepth)
                    kChildren.push_back(kLinkOf(k + 1));
                kFile.Add("NiNode", kB.Node(nullptr, AVFields(), kChildren));
            }
            // Going bottom-up the top node has the highest id, depth - 1, so a fixed 0 would name
            // the deepest node instead.
            kFile.Top(kLinkOf(0));
            NiObjectStream kStream;
            const bool bLoaded = NetLoad(kStream, kFile.Build());
            EXPECT_EQ(bLoaded, kCase.bLoads) << kCase.uiDepth << " " << kCase.bTopDown;
            if (!bLoaded)
            {
                EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
                EXPECT_NE(std::string(kStream.GetLastErrorText()).find("too deeply"), std::string::npos);
            }
            else
            {
                NiAVObject* pkRoot = static_cast<NiAVObject*>(kStream.GetObjectAt(0));
                // An update of the tree at the greatest accepted depth checks that what the loader
                // lets through can also be used.
                pkRoot->Update(0.0f);
                EXPECT_EQ(pkRoot->GetParent(), nullptr);
            }
        }
        // The stream has been destroyed by now, so this also covers the release of the deepest
        // chains, loaded or refused.
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
    }
}
