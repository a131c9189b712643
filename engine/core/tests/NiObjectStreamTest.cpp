/*
 * Saves, loads and copies object graphs with NiObjectStream and checks both the results and the
 * errors. Graphs come from NosBuildScene or from bytes written by hand, which fix the exact layout
 * of several format versions; most are loaded from memory, some through a temporary file. The
 * tests then compare values, shared links, reference counts and the stream's error code and text.
 * Class loaders are registered only while a NosLoaderScope lives, so loading tests open one first.
 * Post-load callbacks and the stream lock are shared by all streams, so the tests that touch them
 * restore them at the end.
 */
#include "engine/core/system/EngineMemoryStream.h"
#include "platform/os/File.h"
#include "engine/core/system/NiCriticalSection.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/SearchPath.h"
#include "engine/core/tests/NiObjectStreamTestObjects.h"

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
constexpr uint32_t kNosCurrentVersion = 0x14000004u;
constexpr char kNosHeaderLine[] = "Corvexia File Format, Version 20.0.0.4";

// root node -> {node A, node B, null}, extra = shared leaf
// node A -> {leaf 1, shared leaf}, back link to root
// node B -> {shared leaf, group data}, weights
struct NosScene
{
    NiRefPtr<NosNode> spRoot;
    // Borrowed: the leaf is owned by the links in the graph and is valid only while spRoot keeps
    // that graph alive.
    NosLeaf* pkShared = nullptr;
};

// New objects start without references and gain them from the links they are put in, so nothing is
// released by hand. The shared leaf ends up with three owners: node A, node B and the root's extra
// link. The graph has six objects in all.
NosScene NosBuildScene()
{
    NosScene kScene;
    kScene.spRoot = new NosNode;
    kScene.spRoot->SetName("root");
    NosNode* pkA = new NosNode;
    pkA->SetName("a");
    NosNode* pkB = new NosNode;
    pkB->SetName("b");
    pkB->m_kWeights = {0.5f, -1.25f, 3.0f};
    NosLeaf* pkLeaf = new NosLeaf;
    pkLeaf->m_uiValue = 0xA1B2C3D4u;
    pkLeaf->m_fValue = 2.5f;
    pkLeaf->m_bFlag = true;
    // A negative value shows that the sign survives being stored in 16 bits.
    pkLeaf->m_sSigned = -300;
    pkLeaf->SetText("leaf one");
    NosLeaf* pkShared = new NosLeaf;
    pkShared->m_uiValue = 9;
    pkShared->SetText("shared");
    NosGroupData* pkData = new NosGroupData;
    pkData->SetValues({1, 2, 0xBEEF});
    kScene.spRoot->m_kChildren = {pkA, pkB, nullptr};
    kScene.spRoot->m_spExtra = pkShared;
    pkA->m_kChildren = {pkLeaf, pkShared};
    // The back link points up the tree and holds no reference; as an owning link it would form a
    // cycle with the root's child list, and neither node would ever be released.
    pkA->m_pkBack = kScene.spRoot.get();
    pkB->m_kChildren = {pkShared, pkData};
    kScene.pkShared = pkShared;
    return kScene;
}

// A stream that saves big-endian bodies.
class NosBigEndianWriter : public NiObjectStream
{
public:
    // The stream writes this value as the byte-order byte of the header, where 0 marks a
    // big-endian body and 1 a little-endian one.
    NosBigEndianWriter() { m_ucOwnEndian = 0; }
};

// A stream on a host that reports big-endian order.
class NosBigEndianHostStream : public NiObjectStream
{
protected:
    // Changes only what the stream believes about the host; the numbers in memory keep their real
    // order.
    bool IsBigEndianHost() const override { return true; }
};

// A minimal 20.0.0.4 header with the given version and user version, one NosLeaf object.
NosBytes NosLeafFile(uint32_t uiVersion, uint32_t uiUserVersion = 0)
{
    // The text line stays the same whatever uiVersion is. A test that passes another number
    // therefore shows that the binary version after the line decides, not the text.
    NosBytes kBytes;
    kBytes.Line(kNosHeaderLine).U32(uiVersion).U8(1).U32(uiUserVersion).U32(1);
    // A class table with one name, index 0 for the single object, and an empty group table.
    kBytes.U16(1).Text("NosLeaf").U16(0).U32(0);
    kBytes.U32(5).F32(1.0f).U8(1).U16(7).Text("x");
    kBytes.U32(1).U32(0);
    return kBytes;
}

std::string NosTempPath(const char* pcName)
{
    // The process id keeps test programs that run side by side from sharing a file; "big.nif" in
    // process 1234 becomes "nos_1234_big.nif".
    return (std::filesystem::temp_directory_path() / (std::string("nos_") + std::to_string(::getpid()) + "_" + pcName))
        .string();
}
} // namespace

TEST(NiObjectStreamTest, RoundTripKeepsTheGraphAndSharesObjectsOnce)
{
    NosLoaderScope kLoaders;
    // Everything the test creates lives in the inner scope, so at the end the count must be back
    // at this number.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NosScene kScene = NosBuildScene();
        const std::vector<unsigned char> kFile = NosSave({kScene.spRoot.get()});
        ASSERT_FALSE(kFile.empty());
        // The shared leaf is written once: 6 objects in the header.
        const std::string kText(kFile.begin(), kFile.end());
        EXPECT_EQ(kText.find(kNosHeaderLine), 0u);
        // The first and the last position agree only if the text occurs once, so the leaf was not
        // written again for each link to it.
        EXPECT_EQ(kText.find("shared"), kText.rfind("shared"));

        NiObjectStream kStream;
        ASSERT_TRUE(kStream.Load(kFile.data(), uint32_t(kFile.size()))) << kStream.GetLastErrorText();
        EXPECT_EQ(kStream.GetLastErrorCode(), 0u);
        EXPECT_EQ(kStream.GetFileVersion(), kNosCurrentVersion);
        EXPECT_EQ(kStream.GetUserVersion(), 0u);
        EXPECT_EQ(kStream.GetObjectsLoaded(), 6u);
        EXPECT_EQ(kStream.GetObjectsLinked(), 6u);
        EXPECT_EQ(kStream.GetObjectsPostLinked(), 6u);
        ASSERT_EQ(kStream.GetObjectCount(), 1u);
        auto* pkRoot = static_cast<NosNode*>(kStream.GetObjectAt(0));
        // The static_cast above checks nothing, so the exact class is confirmed before any member
        // is used.
        ASSERT_TRUE(IsExactKindOf(&NosNode::ms_kTypeRecord, pkRoot));
        EXPECT_NE(pkRoot, kScene.spRoot.get());
        // Compared in both directions, so a comparison that overlooks something on one side only
        // would still show.
        EXPECT_TRUE(pkRoot->IsEqual(kScene.spRoot.get()));
        EXPECT_TRUE(kScene.spRoot->IsEqual(pkRoot));

        auto* pkA = static_cast<NosNode*>(pkRoot->m_kChildren[0].get());
        auto* pkB = static_cast<NosNode*>(pkRoot->m_kChildren[1].get());
        EXPECT_EQ(pkRoot->m_kChildren[2].get(), nullptr);
        EXPECT_EQ(pkA->m_pkBack, pkRoot);
        // Both links to the shared leaf resolve to one loaded object, as do the root's extra.
        EXPECT_EQ(pkA->m_kChildren[1].get(), pkB->m_kChildren[0].get());
        EXPECT_EQ(pkRoot->m_spExtra.get(), pkA->m_kChildren[1].get());
        // Owners: node A, node B and the root's extra link.
        EXPECT_EQ(pkRoot->m_spExtra->GetRefCount(), 3u);
        // The stream keeps only the top-level reference after the load.
        EXPECT_EQ(pkRoot->GetRefCount(), 1u);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}

TEST(NiObjectStreamTest, CarriageReturnBeforeTheLineFeedIsAccepted)
{
    NosLoaderScope kLoaders;
    NosScene kScene = NosBuildScene();
    std::vector<unsigned char> kFile = NosSave({kScene.spRoot.get()});
    const size_t uiLineEnd = std::string(kFile.begin(), kFile.end()).find('\n');
    // The saved line has 38 characters, so the line feed sits at index 38, which is sizeof without
    // the ending zero.
    ASSERT_EQ(uiLineEnd, sizeof(kNosHeaderLine) - 1);
    kFile.insert(kFile.begin() + uiLineEnd, '\r');
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kFile.data(), uint32_t(kFile.size()))) << kStream.GetLastErrorText();
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(kScene.spRoot.get()));
}

TEST(NiObjectStreamTest, HeaderVersionsAndTheirErrors)
{
    NosLoaderScope kLoaders;
    struct Case
    {
        uint32_t uiVersion;
        uint32_t uiUserVersion;
        bool bLoads;
        uint32_t uiCode;
        const char* pcText;
    };
    const Case akCases[] = {
        {0x14000004u, 0, true, 0, ""},
        {0x14000005u, 0, false, 4, "Unknown NIF version."},
        {0x040200FFu, 0, false, 3, "NIF version is too old."}, // 4.2.0.255
        {0x14000004u, 1, false, 4, "Unknown NIF user defined version."},
    };
    for (const Case& kCase : akCases)
    {
        const NosBytes kBytes = NosLeafFile(kCase.uiVersion, kCase.uiUserVersion);
        NiObjectStream kStream;
        EXPECT_EQ(kStream.Load(kBytes.Get().data(), kBytes.Size()), kCase.bLoads) << std::hex << kCase.uiVersion;
        EXPECT_EQ(kStream.GetLastErrorCode(), kCase.uiCode) << std::hex << kCase.uiVersion;
        EXPECT_STREQ(kStream.GetLastErrorText(), kCase.pcText);
        EXPECT_EQ(kStream.GetObjectCount(), kCase.bLoads ? 1u : 0u);
    }
}

TEST(NiObjectStreamTest, NotANifFileAndUnopenableFile)
{
    NosLoaderScope kLoaders;
    const char acText[] = "Some Other Format, Version 1\n\x04\x00\x00\x14";
    NiObjectStream kStream;
    EXPECT_FALSE(kStream.Load(acText, sizeof(acText)));
    EXPECT_EQ(kStream.GetLastErrorCode(), 2u);
    EXPECT_STREQ(kStream.GetLastErrorText(), "Not a NIF file");
    // An input without any bytes has no mark either and gives the same code.
    EXPECT_FALSE(kStream.Load(acText, 0));
    EXPECT_EQ(kStream.GetLastErrorCode(), 2u);

    // The stream is used again after two failures; each attempt replaces the code and text of the
    // one before.
    EXPECT_FALSE(kStream.LoadFile(NosTempPath("missing.nif").c_str()));
    EXPECT_EQ(kStream.GetLastErrorCode(), 1u);
    EXPECT_STREQ(kStream.GetLastErrorText(), "Cannot open file.");
}

TEST(NiObjectStreamTest, UnregisteredClassIsRefusedBeforeAnyObjectExists)
{
    NosLoaderScope kLoaders;
    NosBytes kBytes;
    kBytes.Line(kNosHeaderLine).U32(kNosCurrentVersion).U8(1).U32(0).U32(2);
    // No bodies follow the tables. Error 5 and not 7 therefore shows that the class names are
    // resolved before any body is read.
    kBytes.U16(2).Text("NosLeaf").Text("NiUnknownThing").U16(0).U16(1).U32(0);
    NiObjectStream kStream;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    EXPECT_FALSE(kStream.Load(kBytes.Get().data(), kBytes.Size()));
    EXPECT_EQ(kStream.GetLastErrorCode(), 5u);
    EXPECT_STREQ(kStream.GetLastErrorText(), "NiUnknownThing: cannot find create function.");
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}

TEST(NiObjectStreamTest, BigEndianFileIsReadWithSwappingAndAWarning)
{
    NosLoaderScope kLoaders;
    NosScene kScene = NosBuildScene();
    NosBigEndianWriter kWriter;
    const std::vector<unsigned char> kBigFile = NosSave({kScene.spRoot.get()}, &kWriter);
    const std::vector<unsigned char> kLittleFile = NosSave({kScene.spRoot.get()});
    // Byte order changes how numbers are laid out but not how long they are, so the files differ
    // in content and not in size.
    ASSERT_EQ(kBigFile.size(), kLittleFile.size());
    EXPECT_NE(kBigFile, kLittleFile);
    // Header: line, version (little endian in every file), byte-order byte 0.
    const size_t uiEndianAt = sizeof(kNosHeaderLine) + 4;
    EXPECT_EQ(kBigFile[uiEndianAt], 0u);
    EXPECT_EQ(kLittleFile[uiEndianAt], 1u);
    // The class count after the header (user version, object count) is big endian: 00 03.
    EXPECT_EQ(kBigFile[uiEndianAt + 9], 0u);
    // The offset is the byte-order byte plus two 4-byte fields, 1 + 4 + 4 = 9. The count is 3
    // because six objects use only three classes, and its low byte comes second here but first in
    // the little-endian file.
    EXPECT_EQ(kBigFile[uiEndianAt + 10], 3u);
    EXPECT_EQ(kLittleFile[uiEndianAt + 9], 3u);

    const std::string kPath = NosTempPath("big.nif");
    {
        ASSERT_TRUE(os::WriteWholeFile(kPath.c_str(), kBigFile.data(), kBigFile.size()));
    }
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.LoadFile(kPath.c_str())) << kStream.GetLastErrorText();
    EXPECT_EQ(kStream.GetLastErrorCode(), 0u);
    // The text is set although the load succeeded, so a caller has to judge success by the return
    // value or the code and not by an empty text.
    EXPECT_EQ(std::string(kStream.GetLastErrorText()), "Warning: " + kPath + " has to be endian swapped.\n");
    EXPECT_EQ(kStream.GetFileEndian(), 0u);
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(kScene.spRoot.get()));
    std::filesystem::remove(kPath);

    // The same file on a big-endian host is refused.
    NosBigEndianHostStream kBigHost;
    EXPECT_FALSE(kBigHost.Load(kBigFile.data(), uint32_t(kBigFile.size())));
    EXPECT_EQ(kBigHost.GetLastErrorCode(), 6u);
    EXPECT_STREQ(kBigHost.GetLastErrorText(), "Endian mismatch.");
    // A little-endian file is fine there.
    EXPECT_TRUE(kBigHost.Load(kLittleFile.data(), uint32_t(kLittleFile.size())));
}

TEST(NiObjectStreamTest, TopLevelNullLinkAndEmptyText)
{
    NosLoaderScope kLoaders;
    NosBytes kBytes;
    kBytes.Line(kNosHeaderLine).U32(kNosCurrentVersion).U8(1).U32(0).U32(1);
    kBytes.U16(1).Text("NosLeaf").U16(0).U32(0);
    kBytes.U32(3).F32(0.0f).U8(0).U16(0).U32(0); // text of length 0
    // Three entries, null, object 0 and null: null links keep their places in the list, so the
    // leaf is found at index 1.
    kBytes.U32(3).U32(0xFFFFFFFFu).U32(0).U32(0xFFFFFFFFu);
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
    ASSERT_EQ(kStream.GetObjectCount(), 3u);
    EXPECT_EQ(kStream.GetObjectAt(0), nullptr);
    EXPECT_EQ(kStream.GetObjectAt(2), nullptr);
    auto* pkLeaf = static_cast<NosLeaf*>(kStream.GetObjectAt(1));
    ASSERT_NE(pkLeaf, nullptr);
    EXPECT_EQ(pkLeaf->m_uiValue, 3u);
    EXPECT_EQ(pkLeaf->m_spText.get(), nullptr);
}

// The file does not tell an empty text from a missing one, so this leaf does not come back exactly
// as it was saved.
TEST(NiObjectStreamTest, EmptyTextComesBackAsNull)
{
    NosLoaderScope kLoaders;
    NiRefPtr<NosLeaf> spLeaf = new NosLeaf;
    spLeaf->SetText("");
    const std::vector<unsigned char> kFile = NosSave({spLeaf.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kFile.data(), uint32_t(kFile.size())));
    EXPECT_EQ(static_cast<NosLeaf*>(kStream.GetObjectAt(0))->m_spText.get(), nullptr);
}

TEST(NiObjectStreamTest, ATextEndingAtItsFirstByteLoadsAsNoText)
{
    NosLoaderScope kLoaders;
    // A saved text is written up to its first zero byte, so one ending at its first byte saves
    // as no text: it loads as none, and its save reloads equal.
    const struct
    {
        std::vector<unsigned char> kText;
        const char* pcLoaded;
    } akCases[] = {{{0}, nullptr}, {{0, 'a', 'b'}, nullptr}, {{'a', 0, 'b'}, "a"}};
    for (const auto& c : akCases)
    {
        NosBytes kBytes;
        kBytes.Line(kNosHeaderLine).U32(kNosCurrentVersion).U8(1).U32(0).U32(1);
        kBytes.U16(1).Text("NosLeaf").U16(0).U32(0);
        // The length counts all the bytes, including those after the first zero. The loader has to
        // consume them all, or the top-level list behind them would be misread.
        kBytes.U32(3).F32(0.0f).U8(0).U16(0).U32(uint32_t(c.kText.size())).Raw(c.kText);
        kBytes.U32(1).U32(0);
        NiObjectStream kStream;
        ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
        auto* pkLeaf = static_cast<NosLeaf*>(kStream.GetObjectAt(0));
        ASSERT_NE(pkLeaf, nullptr);
        if (c.pcLoaded == nullptr)
            EXPECT_EQ(pkLeaf->m_spText.get(), nullptr) << c.kText.size();
        else
            EXPECT_STREQ(pkLeaf->m_spText.get(), c.pcLoaded);
        // Saving the loaded leaf and loading it again must change nothing more: whatever was cut
        // off went in the first load.
        const std::vector<unsigned char> kSaved = NosSave({pkLeaf});
        NiObjectStream kReloaded;
        ASSERT_TRUE(kReloaded.Load(kSaved.data(), uint32_t(kSaved.size())));
        EXPECT_TRUE(kReloaded.GetObjectAt(0)->IsEqual(pkLeaf)) << c.kText.size();
    }
}

TEST(NiObjectStreamTest, SecondLoadReplacesTheTopLevelList)
{
    NosLoaderScope kLoaders;
    NosScene kScene = NosBuildScene();
    NiRefPtr<NosLeaf> spLeaf1 = new NosLeaf;
    spLeaf1->m_uiValue = 1;
    NiRefPtr<NosLeaf> spLeaf2 = new NosLeaf;
    spLeaf2->m_uiValue = 2;
    const std::vector<unsigned char> kFirst = NosSave({kScene.spRoot.get(), spLeaf1.get()});
    const std::vector<unsigned char> kSecond = NosSave({spLeaf2.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kFirst.data(), uint32_t(kFirst.size())));
    ASSERT_EQ(kStream.GetObjectCount(), 2u);
    // Holds an object from the first load beyond the second one. The count of 1 checked below
    // shows that the stream has let go of it.
    NiRefPtr<NiObject> spKeep = kStream.GetObjectAt(1);
    ASSERT_TRUE(kStream.Load(kSecond.data(), uint32_t(kSecond.size())));
    ASSERT_EQ(kStream.GetObjectCount(), 1u);
    EXPECT_EQ(static_cast<NosLeaf*>(kStream.GetObjectAt(0))->m_uiValue, 2u);
    EXPECT_EQ(spKeep->GetRefCount(), 1u);

    // A header failure keeps the previous list; a later failure empties it.
    const NosBytes kTooNew = NosLeafFile(0x14000005u);
    EXPECT_FALSE(kStream.Load(kTooNew.Get().data(), kTooNew.Size()));
    EXPECT_EQ(kStream.GetObjectCount(), 1u);
    std::vector<unsigned char> kCut = kSecond;
    // Removes one byte of the last top-level link id. The header is still whole, so the load fails
    // only after the old list has been given up.
    kCut.pop_back();
    EXPECT_FALSE(kStream.Load(kCut.data(), uint32_t(kCut.size())));
    EXPECT_EQ(kStream.GetObjectCount(), 0u);
}

TEST(NiObjectStreamTest, OldestLayoutWithClassNamesBeforeEachBody)
{
    NosLoaderScope kLoaders;
    // 4.2.1.0: no byte-order byte, no user version, no class table, no groups; one-byte booleans.
    NosBytes kBytes;
    kBytes.Line("Corvexia File Format, Version 4.2.1.0").U32(0x04020100u).U32(3);
    // The class name comes first, then the node's own name, children 1 and 2, null extra and back
    // links, and one weight.
    kBytes.Text("NosNode").Text("top").U32(2).U32(1).U32(2).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(1).F32(4.0f);
    // 0xFFFF read as a signed 16-bit number is -1, which is what m_sSigned is compared with.
    kBytes.Text("NosLeaf").U32(11).F32(1.5f).U8(1).U16(0xFFFF).Text("first");
    kBytes.Text("NosLeaf").U32(12).F32(2.5f).U8(0).U16(2).Text("second");
    kBytes.U32(1).U32(0);
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
    EXPECT_EQ(kStream.GetFileVersion(), 0x04020100u);
    auto* pkTop = static_cast<NosNode*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkTop, nullptr);
    EXPECT_STREQ(pkTop->m_spName.get(), "top");
    ASSERT_EQ(pkTop->m_kChildren.size(), 2u);
    auto* pkFirst = static_cast<NosLeaf*>(pkTop->m_kChildren[0].get());
    auto* pkSecond = static_cast<NosLeaf*>(pkTop->m_kChildren[1].get());
    EXPECT_EQ(pkFirst->m_uiValue, 11u);
    EXPECT_TRUE(pkFirst->m_bFlag);
    EXPECT_EQ(pkFirst->m_sSigned, -1);
    EXPECT_STREQ(pkSecond->m_spText.get(), "second");
    EXPECT_EQ(pkTop->m_kWeights, std::vector<float>{4.0f});

    // The same layout naming an unknown class: error 5 and every object made so far released.
    NiObjectStream kSecondStream;
    // Counted while the objects of the first stream are still alive, so they appear in both
    // numbers and do not disturb the comparison.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    NosBytes kUnknown;
    kUnknown.Line("Corvexia File Format, Version 4.2.1.0").U32(0x04020100u).U32(2);
    // This leaf is complete and is read before the unknown name is met, unlike in a layout with a
    // class table, where all names are known up front.
    kUnknown.Text("NosLeaf").U32(11).F32(1.5f).U8(1).U16(0).Text("first");
    kUnknown.Text("NiMystery").U32(0);
    EXPECT_FALSE(kSecondStream.Load(kUnknown.Get().data(), kUnknown.Size()));
    EXPECT_EQ(kSecondStream.GetLastErrorCode(), 5u);
    EXPECT_STREQ(kSecondStream.GetLastErrorText(), "NiMystery: cannot find create function.");
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}

TEST(NiObjectStreamTest, GroupLayoutOf5006CarvesObjectsFromOneBlock)
{
    NosLoaderScope kLoaders;
    // 5.0.0.6: class table and group table; NiObject's part reads a uint32 group index.
    NosBytes kBytes;
    kBytes.Line("Corvexia File Format, Version 5.0.0.6").U32(0x05000006u).U32(3);
    // The indexes 1, 0 and 0 make object 0 a NosNode and objects 1 and 2 NosGroupData, although
    // the table lists the names the other way round.
    kBytes.U16(2).Text("NosGroupData").Text("NosNode").U16(1).U16(0).U16(0);
    kBytes.U32(1).U32(10); // one group of 3 + 2 values
    kBytes.U32(0).Text("holder").U32(2).U32(1).U32(2).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu).U32(0);
    kBytes.U32(1).U32(3).U16(10).U16(20).U16(30);
    kBytes.U32(1).U32(2).U16(40).U16(50);
    kBytes.U32(1).U32(0);

    std::vector<unsigned char> kResaved;
    {
        NiObjectStream kStream;
        ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
        auto* pkNode = static_cast<NosNode*>(kStream.GetObjectAt(0));
        ASSERT_EQ(pkNode->m_kChildren.size(), 2u);
        auto* pkData1 = static_cast<NosGroupData*>(pkNode->m_kChildren[0].get());
        auto* pkData2 = static_cast<NosGroupData*>(pkNode->m_kChildren[1].get());
        ASSERT_NE(pkData1->m_pkGroup, nullptr);
        // Both arrays point into one block owned by the group, which has to last until the second
        // of them is gone.
        EXPECT_EQ(pkData1->m_pkGroup, pkData2->m_pkGroup);
        EXPECT_EQ(pkData1->m_pkGroup->GetObjectCount(), 2u);
        EXPECT_EQ(pkData1->m_pkGroup->GetSize(), 10u);
        EXPECT_EQ(pkData1->m_pusValues, reinterpret_cast<const uint16_t*>(pkData1->m_pkGroup->GetBlock()));
        // The second carve starts at the next 4-byte boundary after the first's 6 bytes.
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(pkData2->m_pusValues), pkData1->m_pkGroup->GetBlock() + 8);
        EXPECT_EQ(pkData1->m_pusValues[2], 30u);
        EXPECT_EQ(pkData2->m_pusValues[1], 50u);

        // Saved again at the current version, the group table carries the summed size.
        kResaved = NosSave({pkNode});
        NiObjectStream kReload;
        ASSERT_TRUE(kReload.Load(kResaved.data(), uint32_t(kResaved.size()))) << kReload.GetLastErrorText();
        EXPECT_TRUE(kReload.GetObjectAt(0)->IsEqual(pkNode));
        auto* pkReloaded = static_cast<NosNode*>(kReload.GetObjectAt(0));
        auto* pkReData = static_cast<NosGroupData*>(pkReloaded->m_kChildren[0].get());
        ASSERT_NE(pkReData->m_pkGroup, nullptr);
        // The saved size is the sum of the values alone, 3 * 2 + 2 * 2 = 10 bytes; the 2 bytes
        // skipped for alignment between the arrays are not part of it.
        EXPECT_EQ(pkReData->m_pkGroup->GetSize(), 10u);
    }
    // The groups went with their last carved arrays (the sanitizer's leak check covers it).
}

TEST(NiObjectStreamTest, ReplaceCurrentObjectStandsInAnotherObject)
{
    NosLoaderScope kLoaders;
    NosBytes kBytes;
    kBytes.Line(kNosHeaderLine).U32(kNosCurrentVersion).U8(1).U32(0).U32(1);
    // The replacer has no body bytes, so the top-level list follows the tables directly. Its link
    // to id 0 must lead to the leaf that took the replacer's place.
    kBytes.U16(1).Text("NosReplacer").U16(0).U32(0);
    kBytes.U32(1).U32(0);
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size()));
    auto* pkLeaf = static_cast<NosLeaf*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsExactKindOf(&NosLeaf::ms_kTypeRecord, pkLeaf));
    EXPECT_EQ(pkLeaf->m_uiValue, 77u);
}

namespace
{
int g_iNosCallbackCalls = 0;
// Only borrowed, for comparing addresses; the stream's top-level list keeps the object alive.
NiObject* g_pkNosCallbackObject = nullptr;
void NosCountingCallback(NiObjectStream& kStream, NiObject* pkObject)
{
    ++g_iNosCallbackCalls;
    g_pkNosCallbackObject = pkObject;
    // The file version is already set when callbacks run, so a callback may depend on it.
    EXPECT_EQ(kStream.GetFileVersion(), kNosCurrentVersion);
}
void NosOtherCallback(NiObjectStream&, NiObject*)
{
    // Adds 100 where the other callback adds 1, so one total shows how often each of them ran.
    g_iNosCallbackCalls += 100;
}
} // namespace

TEST(NiObjectStreamTest, PostLoadCallbacksRunForEachTopLevelObject)
{
    NosLoaderScope kLoaders;
    g_iNosCallbackCalls = 0;
    NiObjectStream::AddPostLoadCallback(&NosCountingCallback);
    NiObjectStream::AddPostProcessCallback(&NosOtherCallback);
    // The callbacks belong to the class and not to a stream, so others may be registered already.
    // The checks compare with this count and do not assume fixed slot numbers.
    const uint32_t uiSlots = NiObjectStream::GetPostLoadCallbackCount();
    ASSERT_GE(uiSlots, 2u);

    NiRefPtr<NosLeaf> spLeaf = new NosLeaf;
    const std::vector<unsigned char> kFile = NosSave({spLeaf.get(), nullptr});
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kFile.data(), uint32_t(kFile.size())));
    // The null top-level entry gets no call.
    EXPECT_EQ(g_iNosCallbackCalls, 101);
    // The callback was given the very object that the finished stream hands out.
    EXPECT_EQ(g_pkNosCallbackObject, kStream.GetObjectAt(0));

    // Removing the first frees its slot without shrinking; the slot is reused by the next add.
    const uint32_t uiFirst = NiObjectStream::RemovePostLoadCallback(&NosCountingCallback);
    EXPECT_EQ(NiObjectStream::GetPostLoadCallback(uiFirst), nullptr);
    EXPECT_EQ(NiObjectStream::GetPostLoadCallbackCount(), uiSlots);
    // For a callback that is not registered the result is the slot count, which is one past the
    // last valid index.
    EXPECT_EQ(NiObjectStream::RemovePostLoadCallback(&NosCountingCallback), uiSlots); // absent
    NiObjectStream::AddPostLoadCallback(&NosCountingCallback);
    EXPECT_EQ(NiObjectStream::GetPostLoadCallback(uiFirst), &NosCountingCallback);
    // Removing the last used slot shrinks the array by one.
    const uint32_t uiOther = NiObjectStream::RemovePostLoadCallback(&NosOtherCallback);
    // The callback added with AddPostProcessCallback is found here in the last slot, so both kinds
    // of callback share one array.
    EXPECT_EQ(uiOther, uiSlots - 1);
    EXPECT_EQ(NiObjectStream::GetPostLoadCallbackCount(), uiSlots - 1);
    // Leaves none of this test's callbacks behind, since they would otherwise run in every later
    // load of the process.
    NiObjectStream::RemovePostLoadCallback(&NosCountingCallback);

    g_iNosCallbackCalls = 0;
    // The same file with the same stream: the counter stays at 0 because both callbacks are gone.
    ASSERT_TRUE(kStream.Load(kFile.data(), uint32_t(kFile.size())));
    EXPECT_EQ(g_iNosCallbackCalls, 0);
}

TEST(NiObjectStreamTest, CopyThroughStreamMakesAnEqualSeparateGraph)
{
    NosLoaderScope kLoaders;
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    {
        NosScene kScene = NosBuildScene();
        NiRefPtr<NiObject> spCopy;
        kScene.spRoot->CopyThroughStream(spCopy);
        ASSERT_NE(spCopy.get(), nullptr);
        EXPECT_NE(spCopy.get(), kScene.spRoot.get());
        // Equal in content but a different object, so later changes to the copy do not reach the
        // source.
        EXPECT_TRUE(spCopy->IsEqual(kScene.spRoot.get()));
        // One reference each: whatever stream made the copy has released both the copy and the
        // source by the time the call returns.
        EXPECT_EQ(spCopy->GetRefCount(), 1u);
        EXPECT_EQ(kScene.spRoot->GetRefCount(), 1u);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore);
}

TEST(NiObjectStreamTest, SaveFileAndLoadFileKeepTheNameAndReferencePath)
{
    NosLoaderScope kLoaders;
    NosScene kScene = NosBuildScene();
    const std::string kPath = NosTempPath("scene.nif");
    NiObjectStream kWriter;
    // SaveFile writes the graphs reached from the top-level list, so the root has to be inserted
    // first.
    kWriter.InsertTopLevelObject(kScene.spRoot.get());
    ASSERT_TRUE(kWriter.SaveFile(kPath.c_str()));
    EXPECT_EQ(kWriter.GetFileName(), kPath);
    NiObjectStream kReader;
    ASSERT_TRUE(kReader.LoadFile(kPath.c_str())) << kReader.GetLastErrorText();
    EXPECT_TRUE(kReader.GetObjectAt(0)->IsEqual(kScene.spRoot.get()));
    EXPECT_EQ(kReader.GetFileName(), kPath);
    const std::string kFolder = std::filesystem::path(kPath).parent_path().string();
    // Loading from a path also records its folder as the reference directory. Only containment is
    // checked, so the exact form of the stored path is left open.
    EXPECT_NE(std::string(kReader.GetSearchPath()->GetReferenceDirectory()).find(kFolder), std::string::npos);
    std::filesystem::remove(kPath);
    // The file has just been removed and was never a folder, so no path below it can be opened for
    // writing.
    EXPECT_FALSE(kWriter.SaveFile((kPath + "/no/such/folder.nif").c_str()));
}

TEST(NiObjectStreamTest, RegistryCreatesByNameOnlyWhileItExists)
{
    // The registry may already be running for the whole process. In that case it outlives the
    // scope, and the checks for a stopped registry are skipped.
    const bool bWasStarted = NiObjectStream::IsStreamStaticInitialized();
    {
        NosLoaderScope kLoaders;
        NiRefPtr<NiObject> spObject = NiObjectStream::CreateObjectByClassName("NosLeaf");
        EXPECT_TRUE(IsExactKindOf(&NosLeaf::ms_kTypeRecord, spObject.get()));
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName("nosleaf"), nullptr); // letter case matters
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName(nullptr), nullptr);
        // Removal takes effect at once, even though the scope that registered the class is still
        // open.
        NiObjectStream::UnregisterLoader("NosLeaf");
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NosLeaf"), nullptr);
    }
    if (!bWasStarted)
    {
        EXPECT_FALSE(NiObjectStream::IsStreamStaticInitialized());
        // Registering while the registry is stopped has no effect and does not start it, so the
        // lookup that follows still finds nothing.
        NiObjectStream::RegisterLoader("NosLeaf", &NosLeaf::Create);
        EXPECT_EQ(NiObjectStream::CreateObjectByClassName("NosLeaf"), nullptr);
        NiObjectStream::StreamStaticShutdown(); // nothing to do twice
    }
}

TEST(NiObjectStreamTest, ParseVersionString)
{
    struct Case
    {
        const char* pcText;
        uint32_t uiVersion;
    };
    const Case akCases[] = {
        {"20.0.0.4", 0x14000004u},
        {"4.2.1.0", 0x04020100u},
        {"10.1.0.113", 0x0A010071u},
        {"1.2", 0x01020000u},        // missing parts add nothing
        {"7", 0x07000000u},
        {"", 0u},
        {"1.2.3.4.5", 0x01020304u},  // a fifth part is ignored
        {" 3. 4", 0x03040000u},      // leading blanks as atoi skips them
        {"1.2.0.256", 0x01020100u},  // an oversized part spills into the next byte
        {"20.0.0.4xxxxxxxxxxxxxxxx9", 0x14000004u}, // only 15 characters are read
        {"255.255.255.255", 0xFFFFFFFFu},
    };
    for (const Case& kCase : akCases)
        EXPECT_EQ(NiObjectStream::ParseVersionString(kCase.pcText), kCase.uiVersion) << kCase.pcText;
    EXPECT_EQ(NiObjectStream::ParseVersionString(nullptr), 0u);
}

TEST(NiObjectStreamTest, LegacyFlagSlotsAreResetByEachLoad)
{
    NosLoaderScope kLoaders;
    NiObjectStream kStream;
    // Three different values, so a setter or getter that used a neighbour's slot would be noticed.
    kStream.SetLegacyObjectFlags(0x1234);
    kStream.SetLegacyControllerFlags(0x5678);
    kStream.SetLegacyPropertyFlags(0x9ABC);
    EXPECT_EQ(kStream.GetLegacyObjectFlags(), 0x1234);
    EXPECT_EQ(kStream.GetLegacyControllerFlags(), 0x5678);
    EXPECT_EQ(kStream.GetLegacyPropertyFlags(), 0x9ABC);
    // The load itself sets the three slots back to 0, so flags cannot carry over from one file to
    // the next.
    const NosBytes kBytes = NosLeafFile(kNosCurrentVersion);
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size()));
    EXPECT_EQ(kStream.GetLegacyObjectFlags(), 0);
    EXPECT_EQ(kStream.GetLegacyControllerFlags(), 0);
    EXPECT_EQ(kStream.GetLegacyPropertyFlags(), 0);
}

TEST(NiObjectStreamTest, StreamLockIsReentrantAndRecordsItsOwner)
{
    NiCriticalSection& kLock = NiObjectStream::GetStreamLock();
    EXPECT_EQ(kLock.GetDepth(), 0u);
    {
        // Holds the lock for the whole block, so the stream calls below would block forever if the
        // owner could not enter it again.
        NiCriticalSection::Scope kOuter(kLock);
        EXPECT_TRUE(kLock.IsOwnedByCurrentThread());
        // Stream operations that take the lock work while the owner holds it.
        NiObjectStream kStream;
        NiRefPtr<NosLeaf> spLeaf = new NosLeaf;
        kStream.InsertTopLevelObject(spLeaf.get());
        kStream.RemoveAllTopLevelObjects();
        kStream.SetLoadHelper(nullptr);
        // Back at 1, so each of the calls above left the lock as often as it entered it.
        EXPECT_EQ(kLock.GetDepth(), 1u);
        // Starts as true so that false can only come from the other thread's answer.
        bool bOtherGotIt = true;
        std::thread kOther([&] { bOtherGotIt = kLock.IsOwnedByCurrentThread(); });
        kOther.join();
        EXPECT_FALSE(bOtherGotIt);
    }
    EXPECT_EQ(kLock.GetDepth(), 0u);
    // A default thread id stands for no thread, so the owner is cleared once the depth reaches 0.
    EXPECT_EQ(kLock.GetOwnerThread(), std::thread::id());

    // Another thread waits until the owner lets go.
    int iOrder = 0;
    // Atomic because the main thread polls it without holding the lock. iOrder needs no such care:
    // both threads write it only while they hold the lock, and it is read after the join.
    std::atomic<bool> bWaiting{false};
    kLock.Lock();
    std::thread kWaiter([&] {
        // Set before the lock is requested, as the waiter cannot report anything once it is
        // blocked.
        bWaiting = true;
        NiCriticalSection::Scope kScope(kLock);
        iOrder = iOrder * 10 + 2;
    });
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until the thread is running, but gives up after five seconds so that a thread that
    // never starts cannot hang the test.
    while (!bWaiting && std::chrono::steady_clock::now() < kDeadline)
        std::this_thread::yield();
    ASSERT_TRUE(bWaiting.load());
    iOrder = 1;
    kLock.Unlock();
    kWaiter.join();
    // 1 written first and then 1 * 10 + 2 gives 12. Had the waiter got in early, it would have
    // stored 2, which the main thread would then overwrite with 1.
    EXPECT_EQ(iOrder, 12);
}

TEST(NiObjectStreamTest, TypedValuesOfABigEndianBody)
{
    // A hand-made big-endian body (20.0.0.4, byte-order byte 0) read through the typed reads.
    NosLoaderScope kLoaders;
    NosBytes kBytes;
    kBytes.Line(kNosHeaderLine).U32(kNosCurrentVersion).U8(0).U32(0).U32(1);
    // Switched only after the version, user version and object count, which are little endian in
    // every file; the class table is the first part in the body's order.
    kBytes.BigEndian(true);
    kBytes.U16(1).Text("NosLeaf").U16(0).U32(0);
    kBytes.U32(0x01020304u).F32(-2.0f).U8(1).U16(0xFF38).Text("be");
    kBytes.U32(1).U32(0);
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
    auto* pkLeaf = static_cast<NosLeaf*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkLeaf->m_uiValue, 0x01020304u);
    EXPECT_EQ(pkLeaf->m_fValue, -2.0f);
    // 0xFF38 is 65336, and 65336 - 65536 = -200. With its bytes left unswapped it would be 0x38FF,
    // a positive number.
    EXPECT_EQ(pkLeaf->m_sSigned, -200);
    EXPECT_STREQ(pkLeaf->m_spText.get(), "be");
    // A load from memory has no file name, which leaves the two blanks next to each other in the
    // warning.
    EXPECT_STREQ(kStream.GetLastErrorText(), "Warning:  has to be endian swapped.\n");
}
