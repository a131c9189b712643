/*
 * Tests a palette that maps names to scene objects, from plain lookups to saving, loading,
 * cloning, equality and debug text. Most tests build the same four-node scene, put entries into a
 * palette and read them back through GetAVObject or the name map. A lookup that finds its name by
 * searching the scene adds an entry, so checks of the map's count depend on where they stand among
 * the lookups. The stream tests compare or load files laid out by NetFileBuilder, where objects
 * refer to one another by link number. The palette neither saves nor clones the scene by itself,
 * so the results turn on what else is saved or copied along with it.
 */
#include "EngineStartupScope.h"
#include "NiSceneTestSupport.h"

#include "engine/core/scene/nodes/NiAVObjectPalette.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/extradata/NiStringExtraData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A scene: root with children "a" and "b", and "c" below "b".
struct PaletteTestScene
{
    // The order of the calls fixes the child slots: "a" is child 0 of the root and "b" is child 1.
    // The clone test relies on this when it takes GetAt(0) for the copy of "a". Since "c" is a
    // grandchild, finding it shows that the search goes below the root's direct children.
    PaletteTestScene()
    {
        spRoot->SetName("root");
        spA->SetName("a");
        spB->SetName("b");
        spC->SetName("c");
        spRoot->AttachChild(spA.get());
        spRoot->AttachChild(spB.get());
        spB->AttachChild(spC.get());
    }
    // These pointers hold a reference of their own to each node, so the nodes outlive any use a
    // test makes of them while the struct is in scope.
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spA = new NiNode;
    NiRefPtr<NiNode> spB = new NiNode;
    NiRefPtr<NiNode> spC = new NiNode;
};

// The names of a palette's map in its iteration order.
std::vector<std::string> PaletteNames(const NiDefaultAVObjectPalette& kPalette)
{
    std::vector<std::string> kNames;
    const NiStringHashMap<NiAVObject*>& kMap = kPalette.GetNameMap();
    // GetNext hands out the entry at kPos and moves kPos on, so the loop header has no step. An
    // empty map gives a null first position and the body does not run.
    for (NiPosition kPos = kMap.GetFirstPos(); kPos != nullptr;)
    {
        const char* pcName = nullptr;
        NiAVObject* pkObject = nullptr;
        kMap.GetNext(kPos, pcName, pkObject);
        // Copies the characters, so the list stays valid when the map changes later.
        kNames.emplace_back(pcName);
    }
    return kNames;
}

// Checks the type before casting, so an object of another type gives null instead of a wrongly
// typed pointer, and callers assert on that. The index counts the top objects of the file, not
// links: in the malformed-file test the palette has link 4 but stands at index 1, after the root.
NiDefaultAVObjectPalette* PaletteAt(NiObjectStream& kStream, uint32_t uiIndex)
{
    return CastIfKindOf(&NiDefaultAVObjectPalette::ms_kTypeRecord, kStream.GetObjectAt(uiIndex))
               ? static_cast<NiDefaultAVObjectPalette*>(kStream.GetObjectAt(uiIndex))
               : nullptr;
}
} // namespace

class NiDefaultAVObjectPaletteTest : public ::testing::Test
{
protected:
    // One test sets the clone name mode, which is shared state. Without the reset that mode would
    // carry over into later tests.
    void TearDown() override { CloneSettings::Reset(); }

    // Built before the test body and destroyed after TearDown, so the objects local to a test are
    // released while the engine is still up.
    EngineStartupScope m_kEngine;
};

TEST_F(NiDefaultAVObjectPaletteTest, SceneSearchMapsItsFindSoTheSecondLookupDoesNotSearch)
{
    PaletteTestScene kScene;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    NiDefaultAVObjectPalette& kPalette = *spPalette;
    EXPECT_EQ(kPalette.GetScene(), kScene.spRoot.get());
    // Setting the scene maps nothing in advance; entries come from lookups or from SetAVObject.
    EXPECT_TRUE(kPalette.GetNameMap().IsEmpty());

    EXPECT_EQ(kPalette.GetAVObject("c"), kScene.spC.get());
    // The map had no "c", so the scene was searched and the find was kept: the count goes from 0
    // to 1.
    EXPECT_EQ(kPalette.GetNameMap().GetCount(), 1u);

    // Renamed in the scene, "c" is still answered from the map: no second search.
    kScene.spC->SetName("renamed");
    EXPECT_EQ(kPalette.GetAVObject("c"), kScene.spC.get());
    // A name only the scene knows is searched for and mapped as well.
    EXPECT_EQ(kPalette.GetAVObject("renamed"), kScene.spC.get());
    // Both "c" and "renamed" now lead to the same node. The map is keyed by name and does not
    // merge entries that share an object, nor does it drop a name the node no longer bears.
    EXPECT_EQ(kPalette.GetNameMap().GetCount(), 2u);
}

TEST_F(NiDefaultAVObjectPaletteTest, NullObjectRemovesTheNameAndTheNextLookupSearchesAgain)
{
    PaletteTestScene kScene;
    // Not part of the scene, so a lookup can return it only from an entry set by hand.
    NiRefPtr<NiNode> spOutside = new NiNode;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    NiDefaultAVObjectPalette& kPalette = *spPalette;

    kPalette.SetAVObject("a", spOutside.get());
    // The scene has its own "a", yet the entry wins, because the map is asked before the scene.
    EXPECT_EQ(kPalette.GetAVObject("a"), spOutside.get());

    kPalette.SetAVObject("a", nullptr);
    // Setting null takes the entry out rather than storing a null object, which would block the
    // scene search below.
    EXPECT_TRUE(kPalette.GetNameMap().IsEmpty());
    // With the entry gone the lookup falls back to the scene, finds the real "a" and maps it, so
    // the count is 1 again.
    EXPECT_EQ(kPalette.GetAVObject("a"), kScene.spA.get());
    EXPECT_EQ(kPalette.GetNameMap().GetCount(), 1u);

    // Removing an absent name changes nothing.
    kPalette.SetAVObject("absent", nullptr);
    EXPECT_EQ(kPalette.GetNameMap().GetCount(), 1u);
}

TEST_F(NiDefaultAVObjectPaletteTest, UnknownAndNullNamesFindNothing)
{
    PaletteTestScene kScene;
    NiRefPtr<NiNode> spObject = new NiNode;
    NiRefPtr<NiDefaultAVObjectPalette> spWithScene = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    NiDefaultAVObjectPalette& kWithScene = *spWithScene;
    NiRefPtr<NiDefaultAVObjectPalette> spWithoutScene = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kWithoutScene = *spWithoutScene;

    // One lookup that must fail, with the palette it is made on.
    struct Case
    {
        NiDefaultAVObjectPalette* pkPalette;
        const char* pcName;
    };
    // Covers an unknown name and a null name, with a scene to search and without one. The name "a"
    // exists in the scene, but the second palette was given no scene and so cannot find it.
    for (const Case& kCase : {Case{&kWithScene, "missing"}, Case{&kWithScene, nullptr},
                              Case{&kWithoutScene, "a"}, Case{&kWithoutScene, nullptr}})
    {
        EXPECT_EQ(kCase.pkPalette->GetAVObject(kCase.pcName), nullptr) << (kCase.pcName ? kCase.pcName : "null");
        // A miss leaves no entry behind. The cases share two palettes, so an entry made by one
        // case would also show up in the next case on that palette.
        EXPECT_TRUE(kCase.pkPalette->GetNameMap().IsEmpty());
    }

    // A null name with a real object is ignored: no entry is made.
    kWithoutScene.SetAVObject(nullptr, spObject.get());
    EXPECT_TRUE(kWithoutScene.GetNameMap().IsEmpty());
}

TEST_F(NiDefaultAVObjectPaletteTest, NamesAreCopiedAndASecondSetReplacesTheEntry)
{
    NiRefPtr<NiNode> spFirst = new NiNode;
    NiRefPtr<NiNode> spSecond = new NiNode;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kPalette = *spPalette;
    // A writable array, so that the caller's buffer can change after the call.
    char acName[] = "bone";
    kPalette.SetAVObject(acName, spFirst.get());
    // The new text has the same four characters plus terminator and fits the array. If the palette
    // kept the caller's pointer as its key, the entry would now read "xxxx" and both lookups below
    // would come out the other way round.
    std::strcpy(acName, "xxxx");
    EXPECT_EQ(kPalette.GetAVObject("bone"), spFirst.get());
    EXPECT_EQ(kPalette.GetAVObject("xxxx"), nullptr);

    kPalette.SetAVObject("bone", spSecond.get());
    // Setting a name that is already mapped swaps its object and adds no second entry.
    EXPECT_EQ(kPalette.GetNameMap().GetCount(), 1u);
    EXPECT_EQ(kPalette.GetAVObject("bone"), spSecond.get());
    kPalette.SetScene(spFirst.get());
    EXPECT_EQ(kPalette.GetScene(), spFirst.get());
}

TEST_F(NiDefaultAVObjectPaletteTest, UnregisteredObjectsAreSavedAsNullLinksAndSkippedOnRead)
{
    PaletteTestScene kScene;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    // Both entries are set by hand, so the map holds two names before the save without relying on
    // a search.
    spPalette->SetAVObject("a", kScene.spA.get());
    spPalette->SetAVObject("c", kScene.spC.get());

    // Saved alone: nobody registers the scene, so every link is -1.
    const std::vector<unsigned char> kBytes = NetSave({spPalette.get()});
    NetFileBuilder kExpected(NiObjectStream::kHighestVersion);
    // The body is the object part, the link of the scene, the number of entries, and then a name
    // and an object link for each entry.
    NetBytes kBody = kExpected.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U32(2);
    // Entries are saved in the map's iteration order, which need not be the order they were set
    // in. The expected bytes therefore take their names from the same map instead of listing "a"
    // and "c" outright.
    for (const std::string& strName : PaletteNames(*spPalette))
        kBody.Text(strName.c_str()).U32(NiObjectStream::kNullLinkId);
    kExpected.Top(kExpected.Add("NiDefaultAVObjectPalette", kBody));
    EXPECT_EQ(kBytes, kExpected.Build());

    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes));
    NiDefaultAVObjectPalette* pkLoaded = PaletteAt(kStream, 0);
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetScene(), nullptr);
    // Two entries were stored, but a null link names no object, so neither comes back and the
    // names are lost with them.
    EXPECT_TRUE(pkLoaded->GetNameMap().IsEmpty());
}

TEST_F(NiDefaultAVObjectPaletteTest, RoundTripWithTheSceneMapsTheLoadedObjects)
{
    PaletteTestScene kScene;
    NiRefPtr<NiNode> spOutside = new NiNode;
    spOutside->SetName("outside");
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    spPalette->SetAVObject("a", kScene.spA.get());
    spPalette->SetAVObject("alias of c", kScene.spC.get());
    spPalette->SetAVObject("outside", spOutside.get()); // not part of the saved scene

    // The root is passed first and the palette second, which puts them at indices 0 and 1 after
    // loading. Saving the root brings its subtree into the file, so the palette's links to those
    // nodes resolve.
    const std::vector<unsigned char> kBytes = NetSave({kScene.spRoot.get(), spPalette.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes));
    NiAVObject* pkRoot = static_cast<NiAVObject*>(kStream.GetObjectAt(0));
    NiDefaultAVObjectPalette* pkLoaded = PaletteAt(kStream, 1);
    ASSERT_NE(pkLoaded, nullptr);
    EXPECT_EQ(pkLoaded->GetScene(), pkRoot);
    // Three entries were set, but "outside" has a null link in the file, so two come back. The
    // count is taken before the lookups, which could add entries through the scene search.
    EXPECT_EQ(pkLoaded->GetNameMap().GetCount(), 2u);
    EXPECT_EQ(pkLoaded->GetAVObject("a"), pkRoot->FindObjectByName("a"));
    // No node is called "alias of c", so this answer must come from the loaded entry; a scene
    // search could not supply it.
    EXPECT_EQ(pkLoaded->GetAVObject("alias of c"), pkRoot->FindObjectByName("c"));
    EXPECT_NE(pkLoaded->GetAVObject("a"), nullptr);
    // The entry was dropped, and the search of the loaded scene that follows finds no node of that
    // name.
    EXPECT_EQ(pkLoaded->GetAVObject("outside"), nullptr);
}

namespace
{
// One hand-made palette body and what loading it gives.
struct PaletteFileCase
{
    // Goes into the trace, so a failure tells which row it came from.
    const char* pcWhat;
    // Builds the palette body given the links of the root node (0), its child "kid" (1), an
    // unowned node "stray" (2) and a string extra data (3).
    NetBytes (*pfnBody)(const NetFileBuilder& kBuilder);
    // When this is false the test expects the load to fail and does not look at the two fields
    // below.
    bool bLoads;
    // False means the loaded palette must report no scene at all.
    bool bSceneIsRoot;
    // Links here are 0 or 1: the test takes 0 as the root and any other value as the root's first
    // child.
    std::vector<std::pair<std::string, uint32_t>> kEntries; // name, link of the expected object
};

constexpr uint32_t kPaletteNullLink = NiObjectStream::kNullLinkId;

// The count is written as given and is not taken from the entry list, so a case can claim more
// entries than follow, such as 1000000 with a single entry.
NetBytes PaletteEntries(const NetFileBuilder& kBuilder, uint32_t uiRoot,
                        const std::vector<std::pair<const char*, uint32_t>>& kEntries, uint32_t uiCount)
{
    NetBytes kBody = kBuilder.ObjectPart();
    kBody.U32(uiRoot).U32(uiCount);
    // The name may be null; the case with an empty name passes one.
    for (const auto& [pcName, uiLink] : kEntries)
        kBody.Text(pcName).U32(uiLink);
    return kBody;
}
} // namespace

TEST_F(NiDefaultAVObjectPaletteTest, ReadsEntriesAndRefusesMalformedFiles)
{
    // The first five cases load, some with entries or the scene left out, and the last five must
    // be refused. A null link, an empty name or an object with no other owner costs just that
    // entry or the scene, while a wrong type, a link out of range or missing data fails the whole
    // load.
    const PaletteFileCase kCases[] = {
        {"entries of both objects",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"kid", 1}, {"top", 0}}, 2); }, true, true,
         {{"kid", 1}, {"top", 0}}},
        {"a -1 link and an empty name are skipped",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"gone", kPaletteNullLink}, {nullptr, 1}, {"kid", 1}}, 3); },
         true, true, {{"kid", 1}}},
        {"no scene root", [](const NetFileBuilder& b) { return PaletteEntries(b, kPaletteNullLink, {{"kid", 1}}, 1); }, true,
         false, {{"kid", 1}}},
        {"an object nothing else holds is dropped",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"stray", 2}, {"kid", 1}}, 2); }, true, true,
         {{"kid", 1}}},
        {"a scene root nothing else holds is dropped",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 2, {{"kid", 1}}, 1); }, true, false, {{"kid", 1}}},
        {"an entry linking extra data",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"text", 3}}, 1); }, false, false, {}},
        {"a scene root linking extra data",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 3, {}, 0); }, false, false, {}},
        {"a link beyond the objects",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"kid", 99}}, 1); }, false, false, {}},
        {"a count beyond the file",
         [](const NetFileBuilder& b) { return PaletteEntries(b, 0, {{"kid", 1}}, 1000000); }, false, false, {}},
        {"a file that ends inside an entry",
         [](const NetFileBuilder& b) {
             // The count says two entries, but after the first one a single 32-bit value follows,
             // which is not enough for a name and a link.
             NetBytes kBody = PaletteEntries(b, 0, {{"kid", 1}}, 2);
             kBody.U32(40);
             return kBody;
         },
         false, false, {}},
    };

    for (uint32_t uiVersion : {NiObjectStream::kHighestVersion, NiObjectStream::PackVersion(10, 1, 0, 0),
                               NiObjectStream::PackVersion(5, 0, 0, 1)})
    {
        for (const PaletteFileCase& kCase : kCases)
        {
            SCOPED_TRACE(std::string(kCase.pcWhat) + " at " + std::to_string(uiVersion));
            NetFileBuilder kBuilder(uiVersion);
            SceneBodyBuilder kBodies(uiVersion);
            // The order of the Add calls gives the links used in the table: root 0, "kid" 1,
            // "stray" 2, extra data 3, and then the palette 4. The root lists link 1 as its child,
            // so "kid" has an owner besides the palette.
            kBuilder.Add("NiNode", kBodies.Node("top", {}, {1}));
            kBuilder.Add("NiNode", kBodies.Node("kid", {}, {}));
            kBuilder.Add("NiNode", kBodies.Node("stray", {}, {}));
            NetBytes kText = kBuilder.ObjectPart();
            if (uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
                kText.Text("text");
            else
                kText.U32(kPaletteNullLink).U32(0); // old chain link and byte count
            kText.Text("value");
            kBuilder.Add("NiStringExtraData", kText);
            const uint32_t uiPalette = kBuilder.Add("NiDefaultAVObjectPalette", kCase.pfnBody(kBuilder));
            // The root and the palette are the top objects. "stray" and the extra data are neither
            // top objects nor linked from the root, so at most the palette refers to them.
            kBuilder.Top(0);
            kBuilder.Top(uiPalette);

            NiObjectStream kStream;
            const bool bLoaded = NetLoad(kStream, kBuilder.Build());
            ASSERT_EQ(bLoaded, kCase.bLoads) << kStream.GetLastErrorText();
            if (!bLoaded)
            {
                // The five refused cases differ in what is wrong but must report the same error
                // code.
                EXPECT_EQ(kStream.GetLastErrorCode(), NiObjectStream::kMalformedFile);
                continue;
            }
            NiNode* pkTop = static_cast<NiNode*>(kStream.GetObjectAt(0));
            NiDefaultAVObjectPalette* pkPalette = PaletteAt(kStream, 1);
            ASSERT_NE(pkPalette, nullptr);
            // The scene is null both for a null link and for link 2, whose node exists in the file
            // but has no owner that keeps it.
            EXPECT_EQ(pkPalette->GetScene(), kCase.bSceneIsRoot ? pkTop : nullptr);
            // Checked before the lookups below, because a scene search for "kid" could add an
            // entry that the file did not yield. For the case with a null link and an empty name,
            // three stored entries leave one.
            EXPECT_EQ(pkPalette->GetNameMap().GetCount(), kCase.kEntries.size());
            for (const auto& [strName, uiLink] : kCase.kEntries)
            {
                NiAVObject* pkExpected = uiLink == 0 ? static_cast<NiAVObject*>(pkTop) : pkTop->GetAt(0);
                EXPECT_EQ(pkPalette->GetAVObject(strName.c_str()), pkExpected) << strName;
            }
            // Nothing maps to the stray node, which the end of the load freed.
            EXPECT_EQ(pkPalette->GetAVObject("stray"), nullptr);
        }
    }
}

TEST_F(NiDefaultAVObjectPaletteTest, CloningTheSceneWithItsPaletteMapsTheCopies)
{
    PaletteTestScene kScene;
    NiRefPtr<NiNode> spOutside = new NiNode;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    spPalette->SetAVObject("a", kScene.spA.get());
    spPalette->SetAVObject("deep", kScene.spC.get());
    spPalette->SetAVObject("outside", spOutside.get());
    // The copied nodes must keep their names, since the search for "c" in the copied root below
    // depends on it.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);

    // One context serves both copies. It is what lets the palette's fixup find the copy that
    // belongs to a source node.
    NiCloningContext kContext;
    NiRefPtr<NiObject> spRootCopy = kScene.spRoot->NewCopy(kContext);
    NiRefPtr<NiObject> spPaletteCopy = spPalette->NewCopy(kContext);
    // Fixup comes after both NewCopy calls, when the copies of the nodes exist and the palette's
    // pointers can be turned from source objects to their copies.
    kScene.spRoot->FixupClone(kContext);
    spPalette->FixupClone(kContext);

    ASSERT_TRUE(IsExactKindOf(&NiDefaultAVObjectPalette::ms_kTypeRecord, spPaletteCopy.get()));
    NiDefaultAVObjectPalette* pkCopy = static_cast<NiDefaultAVObjectPalette*>(spPaletteCopy.get());
    NiNode* pkRootCopy = static_cast<NiNode*>(spRootCopy.get());
    ASSERT_NE(pkRootCopy, kScene.spRoot.get());
    EXPECT_EQ(pkCopy->GetScene(), pkRootCopy);
    // Three entries in the source give two in the copy: "a" and "deep" point into the copied
    // scene, while the outside node was not copied.
    EXPECT_EQ(pkCopy->GetNameMap().GetCount(), 2u);
    NiAVObject* pkACopy = pkCopy->GetAVObject("a");
    EXPECT_EQ(pkACopy, pkRootCopy->GetAt(0));
    EXPECT_NE(pkACopy, kScene.spA.get());
    // "deep" is not the name of any node, so the entry itself must have been carried over and
    // pointed at the copy of "c".
    EXPECT_EQ(pkCopy->GetAVObject("deep"), pkRootCopy->FindObjectByName("c"));
    EXPECT_NE(pkCopy->GetAVObject("deep"), kScene.spC.get());
    // The object outside the copied scene is left out (and no scene object bears its name).
    EXPECT_EQ(pkCopy->GetAVObject("outside"), nullptr);
    // The source is untouched.
    EXPECT_EQ(spPalette->GetScene(), kScene.spRoot.get());
    EXPECT_EQ(spPalette->GetAVObject("a"), kScene.spA.get());
}

TEST_F(NiDefaultAVObjectPaletteTest, CloningThePaletteAloneLeavesTheCopyEmpty)
{
    PaletteTestScene kScene;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    spPalette->SetAVObject("a", kScene.spA.get());

    // Here the palette is cloned without its scene, so there are no node copies to point to. The
    // copy drops the scene and the entries instead of sharing those of the source.
    NiRefPtr<NiObject> spCopy = spPalette->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiDefaultAVObjectPalette::ms_kTypeRecord, spCopy.get()));
    NiDefaultAVObjectPalette* pkCopy = static_cast<NiDefaultAVObjectPalette*>(spCopy.get());
    EXPECT_NE(pkCopy, spPalette.get());
    EXPECT_EQ(pkCopy->GetScene(), nullptr);
    EXPECT_TRUE(pkCopy->GetNameMap().IsEmpty());
}

TEST_F(NiDefaultAVObjectPaletteTest, EqualityComparesNamesNotObjects)
{
    PaletteTestScene kScene;
    // Has the same names as the first scene but different nodes, so an equality that compared
    // pointers would fail.
    PaletteTestScene kOtherScene;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    NiDefaultAVObjectPalette& kPalette = *spPalette;
    kPalette.SetAVObject("a", kScene.spA.get());
    kPalette.SetAVObject("c", kScene.spC.get());

    // Other objects under the same names: equal.
    NiRefPtr<NiDefaultAVObjectPalette> spSameNames = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kSameNames = *spSameNames;
    kSameNames.SetAVObject("a", kOtherScene.spA.get());
    kSameNames.SetAVObject("c", kOtherScene.spC.get());
    EXPECT_TRUE(kPalette.IsEqual(&kSameNames));

    // Same count, and the second name found by the other's scene search: equal, and the search
    // maps nothing in the other palette.
    NiRefPtr<NiDefaultAVObjectPalette> spBySearch = new NiDefaultAVObjectPalette(kOtherScene.spRoot.get());
    NiDefaultAVObjectPalette& kBySearch = *spBySearch;
    kBySearch.SetAVObject("a", kOtherScene.spA.get());
    // "x" brings the count to 2, the same as in kPalette, so the comparison gets past the counts
    // and has to look for "c".
    kBySearch.SetAVObject("x", kOtherScene.spB.get());
    EXPECT_TRUE(kPalette.IsEqual(&kBySearch));
    EXPECT_EQ(kBySearch.GetNameMap().GetCount(), 2u);

    NiRefPtr<NiDefaultAVObjectPalette> spOtherName = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kOtherName = *spOtherName;
    kOtherName.SetAVObject("a", kOtherScene.spA.get());
    kOtherName.SetAVObject("x", kOtherScene.spC.get());
    // The counts match at 2 and 2, but this palette has no scene to search, so "c" is not found.
    EXPECT_FALSE(kPalette.IsEqual(&kOtherName));

    NiRefPtr<NiDefaultAVObjectPalette> spFewer = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kFewer = *spFewer;
    kFewer.SetAVObject("a", kOtherScene.spA.get());
    // Two entries against one: the counts alone decide.
    EXPECT_FALSE(kPalette.IsEqual(&kFewer));

    // An object of another class and a null pointer both compare unequal.
    EXPECT_FALSE(kPalette.IsEqual(kScene.spRoot.get()));
    EXPECT_FALSE(kPalette.IsEqual(nullptr));
    NiRefPtr<NiDefaultAVObjectPalette> spEmpty = new NiDefaultAVObjectPalette;
    // Counts of 0 and 1 differ. Going through the empty palette's own names alone would meet no
    // mismatch.
    EXPECT_FALSE(spEmpty->IsEqual(&kFewer));
}

TEST_F(NiDefaultAVObjectPaletteTest, DebugLinesHaveBothHeadersAndNoMembers)
{
    NiRefPtr<NiNode> spObject = new NiNode;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette;
    NiDefaultAVObjectPalette& kPalette = *spPalette;
    kPalette.SetAVObject("a", spObject.get());
    const std::vector<std::string> kLines = NetDebugLines(kPalette);
    const int iBase = NetFindLine(kLines, "--- NiAVObjectPalette ---");
    ASSERT_GE(iBase, 0);
    EXPECT_GE(NetFindLine(kLines, "--- NiObject ---"), 0);
    EXPECT_LT(NetFindLine(kLines, "--- NiObject ---"), iBase);
    // Just one line may follow the base header. With that header at index 2, for instance, the
    // total must be 4, which leaves no room for a line about the entry "a".
    ASSERT_EQ(kLines.size(), size_t(iBase) + 2);
    EXPECT_EQ(kLines.back(), "--- NiDefaultAVObjectPalette ---");
}

TEST_F(NiDefaultAVObjectPaletteTest, RegisteringForSaveRegistersOnlyThePalette)
{
    PaletteTestScene kScene;
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    spPalette->SetAVObject("a", kScene.spA.get());
    NiObjectStream kStream;
    EXPECT_TRUE(spPalette->RegisterForSave(kStream));
    // The second call returns false because the stream already has the palette.
    EXPECT_FALSE(spPalette->RegisterForSave(kStream));
    EXPECT_EQ(kStream.GetLinkId(spPalette.get()), 0u);
    // The scene and the mapped node stay unregistered although the palette points to both. This is
    // why a palette saved alone writes null links.
    EXPECT_EQ(kStream.GetLinkId(kScene.spRoot.get()), NiObjectStream::kNullLinkId);
    EXPECT_EQ(kStream.GetLinkId(kScene.spA.get()), NiObjectStream::kNullLinkId);
}
