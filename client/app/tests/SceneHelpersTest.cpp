/*
 * Checks the scene helpers: walking a tree with a visitor, finding objects by name or by a tag in
 * the name, resolving paths against a base folder, and loading a scene file under a new node. The
 * walks run over a small fixed tree, and a recording visitor logs each visit as name and depth, so
 * one comparison covers both order and nesting. The loading tests save scenes with the engine's
 * own stream and read them back, which needs the test classes registered by name. The texture
 * release switch is shared by the whole program, so the loading fixture resets it before and after
 * each test.
 */
#include "client/app/helpers/FindNameTag.h"
#include "client/app/helpers/FindObjectByNameUpward.h"
#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/NodeVisitor.h"
#include "client/app/helpers/PathBase.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/extradata/NiStringExtraData.h"
#include "engine/core/stream/TextureLookup.h"
#include "engine/core/tests/TestLoaderScope.h"
#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A scene object that is not a node, for the searches below.
class SceneHelperLeaf : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(SceneHelperLeaf, NiAVObject)
public:
    explicit SceneHelperLeaf(const char* pcName = nullptr)
    {
        if (pcName != nullptr)
            SetName(pcName);
    }
    // Creates an empty object for the loader, which then fills it from the stream; this is why the
    // constructor's name is optional.
    static NiObject* CreateObject() { return new SceneHelperLeaf; }
};

// A scene object whose load records what the stream and the texture switch looked like.
class SceneHelperLoadProbe : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD(SceneHelperLoadProbe, NiAVObject)
public:
    static NiObject* CreateObject() { return new SceneHelperLoadProbe; }
    void LoadBinary(NiObjectStream& kStream) override
    {
        // The base class reads its part of the object from the stream first; the probe itself has
        // no data in the file.
        NiAVObject::LoadBinary(kStream);
        ms_bReleaseSeen = NiSourceTexture::GetReleaseAfterUpload();
        ms_pkHelperSeen = kStream.GetLoadHelper();
    }
    // Static because the stream creates the loaded probe itself, so the test has no object to ask
    // beforehand. A test has to reset both values before a load, or it may see those of an earlier
    // one.
    static inline bool ms_bReleaseSeen = false;
    // Kept for comparing addresses alone: it holds no reference, and the stream's own helper may
    // be gone once the load is over.
    static inline const TextureLookup* ms_pkHelperSeen = nullptr;
};

namespace
{
// A null name leaves the node unnamed, which the tag and upward searches need as a case of its
// own.
NiRefPtr<NiNode> MakeHelperNode(const char* pcName)
{
    NiRefPtr<NiNode> spNode = new NiNode();
    if (pcName != nullptr)
        spNode->SetName(pcName);
    return spNode;
}

// A visitor whose answers and side effects come from the test.
class RecordingVisitor final : public NodeVisitor
{
public:
    using Rule = std::function<int32_t(NiAVObject*)>;
    // Without a rule the function object is empty and Visit answers kContinue.
    explicit RecordingVisitor(Rule kRule = nullptr) : m_kRule(std::move(kRule)) {}
    int32_t Visit(NiAVObject* pkObject, void* pvContext) override
    {
        m_pvContext = pvContext;
        // Logged before the rule runs, so an object that stops the search or detaches itself is
        // still in the list. A leaf two levels below the root's children reads "b1@2", an unnamed
        // object "?@" and its depth.
        m_kVisits.push_back(std::string(pkObject->GetName() ? pkObject->GetName() : "?") + "@" +
                            std::to_string(GetDepth()));
        return m_kRule ? m_kRule(pkObject) : kContinue;
    }
    std::vector<std::string> m_kVisits;
    void* m_pvContext = nullptr;

private:
    Rule m_kRule;
};

bool HelperNameIs(const NiAVObject* pkObject, const char* pcName)
{
    // The null check comes first because a std::string must not be made from a null pointer.
    return pkObject->GetName() != nullptr && std::string(pkObject->GetName()) == pcName;
}

}

// root { A { a1, B { b1 } }, c1, C }
class SceneSearchTest : public ::testing::Test
{
protected:
    // The order of attaching fixes the slots under the root: A in 0, c1 in 1, C in 2. Tests below
    // detach by these numbers.
    void SetUp() override
    {
        m_spRoot = MakeHelperNode("root");
        NiRefPtr<NiNode> spA = MakeHelperNode("A");
        NiRefPtr<NiNode> spB = MakeHelperNode("B");
        spA->AttachChild(new SceneHelperLeaf("a1"));
        spA->AttachChild(spB.get());
        spB->AttachChild(new SceneHelperLeaf("b1"));
        m_spRoot->AttachChild(spA.get());
        m_spRoot->AttachChild(new SceneHelperLeaf("c1"));
        // The temporary pointer lives until the end of the statement, by which time the root holds
        // its own reference to C.
        m_spRoot->AttachChild(MakeHelperNode("C").get());
    }
    // Declared before the root, so the tree is released while the engine scope still exists.
    EngineStartupScope m_kEngine;
    NiRefPtr<NiNode> m_spRoot;
};

TEST_F(SceneSearchTest, VisitsMatchingClassesDepthFirstWithTheirNestingLevel)
{
    int iContext = 0;
    RecordingVisitor kAll;
    EXPECT_TRUE(kAll.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, &iContext));
    // The start object itself is not visited; its children have depth 0. Children of a node come
    // before its next sibling.
    EXPECT_EQ(kAll.m_kVisits, (std::vector<std::string>{"A@0", "a1@1", "B@1", "b1@2", "c1@0", "C@0"}));
    EXPECT_EQ(kAll.m_pvContext, &iContext);
    // -1 is the idle depth, outside any search.
    EXPECT_EQ(kAll.GetDepth(), -1);

    // Only nodes are visited, but leaves' siblings below other nodes are still reached.
    RecordingVisitor kNodes;
    EXPECT_TRUE(kNodes.Traverse(m_spRoot.get(), &NiNode::ms_kTypeRecord, nullptr));
    // a1, b1 and c1 are passed over without a visit, while B is still found below A.
    EXPECT_EQ(kNodes.m_kVisits, (std::vector<std::string>{"A@0", "B@1", "C@0"}));

    // A class no object has: nothing visited, the search still completes.
    RecordingVisitor kNone;
    EXPECT_TRUE(kNone.Traverse(m_spRoot.get(), &NiStringExtraData::ms_kTypeRecord, nullptr));
    EXPECT_TRUE(kNone.m_kVisits.empty());
}

TEST_F(SceneSearchTest, SkipLeavesTheSubtreeButGoesOnWithSiblings)
{
    RecordingVisitor kVisitor([](NiAVObject* pkObject) {
        return HelperNameIs(pkObject, "A") ? NodeVisitor::kSkip : NodeVisitor::kContinue;
    });
    EXPECT_TRUE(kVisitor.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    // a1, B and b1 are missing: kSkip drops everything below A, not just its direct children.
    EXPECT_EQ(kVisitor.m_kVisits, (std::vector<std::string>{"A@0", "c1@0", "C@0"}));
}

TEST_F(SceneSearchTest, StopEndsTheSearchAtEveryLevel)
{
    RecordingVisitor kVisitor([](NiAVObject* pkObject) {
        return HelperNameIs(pkObject, "b1") ? NodeVisitor::kStop : NodeVisitor::kContinue;
    });
    // False tells the caller that the search was stopped. The stop at b1 has to pass through B and
    // A, so c1 and C are not reached.
    EXPECT_FALSE(kVisitor.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    EXPECT_EQ(kVisitor.m_kVisits, (std::vector<std::string>{"A@0", "a1@1", "B@1", "b1@2"}));
    // The depth is back to idle, so the visitor can run again.
    EXPECT_EQ(kVisitor.GetDepth(), -1);
    EXPECT_FALSE(kVisitor.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    // The visitor does not clear its list, so the second run adds another four visits to the first
    // four.
    EXPECT_EQ(kVisitor.m_kVisits.size(), 8u);
}

TEST_F(SceneSearchTest, AnyOtherAnswerGoesOn)
{
    // An answer that is neither skip nor stop counts as going on, so all six objects are visited.
    RecordingVisitor kVisitor([](NiAVObject*) { return 7; });
    EXPECT_TRUE(kVisitor.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    EXPECT_EQ(kVisitor.m_kVisits.size(), 6u);
}

TEST_F(SceneSearchTest, ChildrenRemovedDuringTheSearchAreNotVisited)
{
    // Visiting A removes the last two children of the root (used size drops to 1) and A itself.
    NiNode* pkRoot = m_spRoot.get();
    RecordingVisitor kVisitor([pkRoot](NiAVObject* pkObject) {
        if (HelperNameIs(pkObject, "A"))
        {
            // The higher slot goes first, then its neighbour, so the end of the child list shrinks
            // while the search is still at slot 0.
            pkRoot->DetachChildAt(2);
            pkRoot->DetachChildAt(1);
            // The root held the last reference to A, so without a reference of its own the search
            // would go on in a deleted object.
            pkRoot->DetachChild(pkObject);
        }
        return NodeVisitor::kContinue;
    });
    EXPECT_TRUE(kVisitor.Traverse(pkRoot, &NiAVObject::ms_kTypeRecord, nullptr));
    // A's own subtree is still searched (the search holds it), its removed siblings are not.
    EXPECT_EQ(kVisitor.m_kVisits, (std::vector<std::string>{"A@0", "a1@1", "B@1", "b1@2"}));
    EXPECT_EQ(pkRoot->GetChildCount(), 0u);
}

TEST_F(SceneSearchTest, HolesAreSkippedAndNullArgumentsRefused)
{
    m_spRoot->DetachChildAt(1); // c1 leaves a hole
    RecordingVisitor kVisitor;
    EXPECT_TRUE(kVisitor.Traverse(m_spRoot.get(), &NiAVObject::ms_kTypeRecord, nullptr));
    EXPECT_EQ(kVisitor.m_kVisits, (std::vector<std::string>{"A@0", "a1@1", "B@1", "b1@2", "C@0"}));

    RecordingVisitor kNull;
    // A null start object or class gives false, the same answer as a stopped search, so the result
    // alone does not tell the two apart.
    EXPECT_FALSE(kNull.Traverse(nullptr, &NiAVObject::ms_kTypeRecord, nullptr));
    EXPECT_FALSE(kNull.Traverse(m_spRoot.get(), nullptr, nullptr));
    EXPECT_TRUE(kNull.m_kVisits.empty());
    EXPECT_EQ(kNull.GetDepth(), -1);
}

TEST(FindNameTagTest, AnswersThePositionJustAfterTheFirstTag)
{
    // Comes before the nodes so that it is destroyed after them.
    EngineStartupScope kEngine;
    struct Case
    {
        const char* pcName;
        const char* pcTag;
        const char* pcExpected; // null: no hit
    };
    // A tag at the very end gives an empty string, which is a hit, unlike null. With two tags the
    // first one counts, and an empty tag matches at the start of the name.
    const Case akCases[] = {
        {"Bip01 #Hair03", "#Hair", "03"},
        {"#Hair12#Hair34", "#Hair", "12#Hair34"},
        {"Bip01 Face", "#Hair", nullptr},
        {"Body#LINK", "#LINK", ""},
        {"#Hai", "#Hair", nullptr},
        {"body #hair01", "#Hair", nullptr}, // case matters
        {"#Face", "", "#Face"},
    };
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiNode> spNode = MakeHelperNode(kCase.pcName);
        const char* pcHit = FindNameTag(spNode.get(), kCase.pcTag);
        if (kCase.pcExpected == nullptr)
        {
            EXPECT_EQ(pcHit, nullptr) << kCase.pcName;
            continue;
        }
        ASSERT_NE(pcHit, nullptr) << kCase.pcName;
        EXPECT_STREQ(pcHit, kCase.pcExpected) << kCase.pcName;
        // A pointer into the object's own name, not a copy.
        EXPECT_GE(pcHit, spNode->GetName());
        // The end is included: for "Body#LINK" the hit is the terminator, nine characters after
        // the start.
        EXPECT_LE(pcHit, spNode->GetName() + std::string(kCase.pcName).size());
    }

    NiRefPtr<NiNode> spUnnamed = MakeHelperNode(nullptr);
    EXPECT_EQ(FindNameTag(spUnnamed.get(), "#Hair"), nullptr);
    EXPECT_EQ(FindNameTag(nullptr, "#Hair"), nullptr);
    NiRefPtr<NiNode> spNamed = MakeHelperNode("x#Hair");
    EXPECT_EQ(FindNameTag(spNamed.get(), nullptr), nullptr);
}

TEST(FindObjectByNameUpwardTest, SearchesTheSubtreeThenClimbsToTheParents)
{
    EngineStartupScope kEngine;
    // World { Char { (unnamed) { Hand { Sword } } }, Other }
    NiRefPtr<NiNode> spWorld = MakeHelperNode("World");
    NiRefPtr<NiNode> spChar = MakeHelperNode("Char");
    NiRefPtr<NiNode> spUnnamed = MakeHelperNode(nullptr);
    NiRefPtr<NiNode> spHand = MakeHelperNode("Hand");
    NiRefPtr<SceneHelperLeaf> spSword = new SceneHelperLeaf("Sword");
    spWorld->AttachChild(spChar.get());
    spWorld->AttachChild(MakeHelperNode("Other").get());
    spChar->AttachChild(spUnnamed.get());
    spUnnamed->AttachChild(spHand.get());
    spHand->AttachChild(spSword.get());

    struct Case
    {
        const char* pcName;
        const char* pcStop;
        NiAVObject* pkExpected;
    };
    // Each search starts at Hand. On the way up an ancestor's own name is compared, but not its
    // other children. The stop name is tested on the start object as well, so "Hand" as stop name
    // hides even the Sword below it.
    const Case akCases[] = {
        {"Hand", nullptr, spHand.get()},   // the object itself
        {"Sword", nullptr, spSword.get()}, // its subtree
        {"Char", nullptr, spChar.get()},   // an ancestor, past the unnamed one
        {"World", nullptr, spWorld.get()}, // up to the root
        {"Other", nullptr, nullptr},       // a sibling of an ancestor is not searched
        {"World", "Char", nullptr},        // the stop name ends the climb
        {"Sword", "Hand", nullptr},        // the stop name on the object itself
        {"Char", "World", spChar.get()},   // found before the stop name is reached
        {"char", nullptr, nullptr},        // exact case
        {"Nowhere", nullptr, nullptr},
    };
    for (const Case& kCase : akCases)
    {
        EXPECT_EQ(FindObjectByNameUpward(spHand.get(), kCase.pcName, kCase.pcStop), kCase.pkExpected)
            << kCase.pcName << " / " << (kCase.pcStop ? kCase.pcStop : "-");
    }
    EXPECT_EQ(FindObjectByNameUpward(nullptr, "World"), nullptr);
    EXPECT_EQ(FindObjectByNameUpward(spHand.get(), nullptr), nullptr);
    // An unnamed start object with a stop name still searches.
    EXPECT_EQ(FindObjectByNameUpward(spUnnamed.get(), "World", "Nope"), spWorld.get());
}

TEST(PathBaseTest, ResolvesAgainstTheBaseFolder)
{
    PathBase kBase("C:\\Game\\");
    struct Case
    {
        const char* pcPath;
        const char* pcExpected;
    };
    // Leading dots and backslashes are dropped, not resolved: "..\..\Data\x.dds" stays below the
    // base folder instead of going up two levels. A path with a drive letter ignores the base.
    const Case akCases[] = {
        {"", "C:\\Game\\"},
        {".\\Data\\tree.nif", "C:\\Game\\Data\\tree.nif"},
        {"..\\..\\Data\\x.dds", "C:\\Game\\Data\\x.dds"},
        {"Data\\tree.nif", "C:\\Game\\Data\\tree.nif"},
        {"\\Data\\a.nif", "C:\\Game\\Data\\a.nif"},
        {"D:\\Other\\a.nif", "D:\\Other\\a.nif"},
        {"a", "C:\\Game\\a"},
        {"...", "C:\\Game\\"},
    };
    for (const Case& kCase : akCases)
        EXPECT_STREQ(kBase.Resolve(kCase.pcPath), kCase.pcExpected) << kCase.pcPath;

    // A drive path comes back as the very text given.
    const char* pcDrive = "E:\\x.nif";
    // Compares addresses: no copy is made here, so the result lives only as long as the caller's
    // text.
    EXPECT_EQ(kBase.Resolve(pcDrive), pcDrive);
    // Null is treated like the empty path and gives the base folder.
    EXPECT_STREQ(kBase.Resolve(nullptr), "C:\\Game\\");

    kBase.SetBaseFolder("Res\\");
    EXPECT_STREQ(kBase.Resolve(".\\a.nif"), "Res\\a.nif");
}

// Works in a temporary folder of its own and starts each test with the texture release switch off.
class LoadNifAsNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device kRandom;
        m_kDir = fs::temp_directory_path() / ("marova_nifnode_" + std::to_string(kRandom()));
        // The subfolders have to exist before SaveScene writes files into them.
        fs::create_directories(m_kDir / "Models" / "Trees");
        NiSourceTexture::SetReleaseAfterUpload(false);
    }
    void TearDown() override
    {
        std::error_code kError;
        fs::remove_all(m_kDir, kError);
        NiSourceTexture::SetReleaseAfterUpload(false);
    }
    // Saves the objects as top-level objects of a scene file with the engine's own writer.
    std::string SaveScene(const std::string& kRelative, const std::vector<NiObject*>& kObjects)
    {
        const fs::path kPath = m_kDir / kRelative;
        NiObjectStream kStream;
        // The order given here is the order in the file, and the loader's result depends on which
        // object comes first. The caller keeps its own references to the objects while they are
        // saved.
        for (NiObject* pkObject : kObjects)
            kStream.InsertTopLevelObject(pkObject);
        EXPECT_TRUE(kStream.SaveFile(kPath.string().c_str()));
        return kPath.string();
    }

    // Maps the class names stored in a file to their creators, so the stream can build the test
    // classes when it reads a scene back.
    TestLoaderScope m_kLoaders{{{"SceneHelperLeaf", &SceneHelperLeaf::CreateObject},
                                {"SceneHelperLoadProbe", &SceneHelperLoadProbe::CreateObject}}};
    fs::path m_kDir;
};

TEST_F(LoadNifAsNodeTest, WrapsTheFilesSceneInANodeNamedAfterTheFile)
{
    NiRefPtr<NiNode> spTree = MakeHelperNode("Oak");
    spTree->AttachChild(new SceneHelperLeaf("Trunk"));
    spTree->AttachChild(new SceneHelperLeaf("Crown #LINK"));
    const std::string kPath = SaveScene("Models/Trees/oak.nif", {spTree.get()});

    // The same file by a game path with backslashes.
    for (const std::string& kGivenPath : {kPath, os::ToGamePath(kPath)})
    {
        NiRefPtr<NiNode> spNode = LoadNifAsNode(kGivenPath.c_str());
        ASSERT_TRUE(spNode) << kGivenPath;
        // The name is what follows the last separator, with slashes and backslashes alike, and
        // keeps its extension.
        EXPECT_STREQ(spNode->GetName(), "oak.nif");
        ASSERT_EQ(spNode->GetChildCount(), 1u);
        NiAVObject* pkLoaded = spNode->GetAt(0);
        // Checked before the cast to NiNode below, which does no check of its own.
        ASSERT_TRUE(IsKindOf(&NiNode::ms_kTypeRecord, pkLoaded));
        EXPECT_STREQ(pkLoaded->GetName(), "Oak");
        EXPECT_EQ(pkLoaded->GetParent(), spNode.get());
        EXPECT_EQ(static_cast<NiNode*>(pkLoaded)->GetChildCount(), 2u);
        // The node holds the only reference to the loaded tree.
        EXPECT_EQ(pkLoaded->GetRefCount(), 1u);
        EXPECT_NE(FindNameTag(pkLoaded->FindObjectByName("Crown #LINK"), "#LINK"), nullptr);
    }
}

TEST_F(LoadNifAsNodeTest, InstallsTheHelperAndReleasesTexturesOnlyWhileLoading)
{
    NiRefPtr<SceneHelperLoadProbe> spProbe = new SceneHelperLoadProbe;
    const std::string kPath = SaveScene("probe.nif", {spProbe.get()});

    NiRefPtr<TextureLookup> spHelper = new TextureLookup();
    // Both values start as the opposite of what is expected, so a probe that was not loaded at all
    // would fail the test.
    SceneHelperLoadProbe::ms_bReleaseSeen = false;
    SceneHelperLoadProbe::ms_pkHelperSeen = nullptr;
    NiRefPtr<NiNode> spNode = LoadNifAsNode(kPath.c_str(), spHelper.get());
    ASSERT_TRUE(spNode);
    EXPECT_TRUE(SceneHelperLoadProbe::ms_bReleaseSeen);
    EXPECT_EQ(SceneHelperLoadProbe::ms_pkHelperSeen, spHelper.get());
    EXPECT_FALSE(NiSourceTexture::GetReleaseAfterUpload());
    // The stream is gone: the helper is held by the caller only.
    EXPECT_EQ(spHelper->GetRefCount(), 1u);

    // Without a helper the stream keeps its own; a switch that was on stays on.
    NiSourceTexture::SetReleaseAfterUpload(true);
    SceneHelperLoadProbe::ms_pkHelperSeen = nullptr;
    spNode = LoadNifAsNode(kPath.c_str());
    ASSERT_TRUE(spNode);
    // The stream's own helper is seen: neither null nor the one passed to the earlier load.
    EXPECT_NE(SceneHelperLoadProbe::ms_pkHelperSeen, nullptr);
    EXPECT_NE(SceneHelperLoadProbe::ms_pkHelperSeen, spHelper.get());
    EXPECT_TRUE(NiSourceTexture::GetReleaseAfterUpload());
}

TEST_F(LoadNifAsNodeTest, AFirstObjectThatIsNotASceneObjectGivesAnEmptyNode)
{
    NiRefPtr<NiStringExtraData> spText = new NiStringExtraData("text");
    NiRefPtr<SceneHelperLeaf> spLeaf = new SceneHelperLeaf("Second");
    // The text object is the first in the file. The leaf behind it could be attached but is not,
    // since just the first object is considered.
    const std::string kPath = SaveScene("Models/data.nif", {spText.get(), spLeaf.get()});

    NiRefPtr<NiNode> spNode = LoadNifAsNode(kPath.c_str());
    // This is not a failed load: the caller gets a named node without children and has to check
    // the count.
    ASSERT_TRUE(spNode);
    EXPECT_STREQ(spNode->GetName(), "data.nif");
    EXPECT_EQ(spNode->GetChildCount(), 0u);
}

TEST_F(LoadNifAsNodeTest, RefusesWhatDoesNotLoadAndRestoresTheSwitch)
{
    const fs::path kGarbage = m_kDir / "garbage.nif";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before it is loaded.
    std::ofstream(kGarbage, std::ios::binary) << "not a scene file at all";

    // A real file cut short.
    NiRefPtr<NiNode> spTree = MakeHelperNode("Oak");
    spTree->AttachChild(new SceneHelperLeaf("Trunk"));
    const std::string kWhole = SaveScene("whole.nif", {spTree.get()});
    const uintmax_t uiSize = fs::file_size(kWhole);
    const fs::path kCut = m_kDir / "cut.nif";
    fs::copy_file(kWhole, kCut);
    // Losing the last six bytes leaves a valid beginning, so the failure comes in the middle of
    // reading rather than at the start.
    fs::resize_file(kCut, uiSize - 6);

    // A path the stream would cut to its name capacity, where the cut names a loadable file.
    const std::string kDirText = m_kDir.string() + "/";
    // Folder, padding and the four characters of ".nif" make kNameSize - 1, the longest name with
    // room for its terminator. The subtraction is unsigned, so the folder text may have at most
    // kNameSize - 5 characters.
    const size_t uiPad = NiObjectStream::kNameSize - 1 - kDirText.size() - 4;
    const std::string kCutName = SaveScene(std::string(uiPad, 'p') + ".nif", {spTree.get()});
    ASSERT_EQ(kCutName.size(), NiObjectStream::kNameSize - 1);
    // Proves that the cut name loads. The longer path below differs by one "x", so cutting it
    // would wrongly load this file.
    ASSERT_TRUE(LoadNifAsNode(kCutName.c_str()));
    const std::string kTooLong = kCutName + "x";
    const std::vector<std::string> kPaths = {(m_kDir / "missing.nif").string(), kGarbage.string(), kCut.string(),
                                             m_kDir.string(), kTooLong};
    // Run with the switch off and on, because a failed load has to restore the value it found and
    // not a fixed one.
    for (bool bBefore : {false, true})
    {
        NiSourceTexture::SetReleaseAfterUpload(bBefore);
        for (const std::string& kPath : kPaths)
        {
            EXPECT_FALSE(LoadNifAsNode(kPath.c_str())) << kPath;
            EXPECT_EQ(NiSourceTexture::GetReleaseAfterUpload(), bBefore);
        }
        // Empty and null paths are refused like files that do not load, with an empty pointer and
        // no crash.
        EXPECT_FALSE(LoadNifAsNode(""));
        EXPECT_FALSE(LoadNifAsNode(nullptr));
    }
}
