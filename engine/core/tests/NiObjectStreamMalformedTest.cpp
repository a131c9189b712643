/*
 * Feeds damaged object files to NiObjectStream::Load and checks that each is refused with an error
 * code, an empty stream and no object left alive, or still loads where the damage is harmless.
 * NosBadFile builds a small valid file from replaceable parts; a test swaps one part and passes
 * the bytes to NosLoadCleanly, which loads them in a stream of its own and compares live object
 * counts. Two tests instead cut or alter the saved file from NosRichSceneBytes at every byte. A
 * NosLoaderScope must be alive before any load, because the stream creates objects by registered
 * class name.
 */
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/tests/NiObjectStreamTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
constexpr char kNosBadHeaderLine[] = "Corvexia File Format, Version 20.0.0.4";
constexpr uint32_t kNosBadVersion = 0x14000004u;
constexpr uint32_t kNosBadNull = 0xFFFFFFFFu;

// The parts of a small 20.0.0.4 file: root node (id 0) owning a leaf (id 1) and group data
// (id 2) carved from group 1. Each case overrides one part.
struct NosBadFile
{
    uint32_t uiObjectCount = 3;
    // Three names, then one 16-bit name index per object: object 0 is a NosNode, 1 a NosLeaf and 2
    // a NosGroupData. The number of indexes has to match uiObjectCount, or the parts after the
    // table are read from the wrong place.
    std::function<void(NosBytes&)> fnClassTable = [](NosBytes& b) {
        b.U16(3).Text("NosNode").Text("NosLeaf").Text("NosGroupData").U16(0).U16(1).U16(2);
    };
    // One group of 4 bytes, exactly the two 16-bit values that fnData takes from it. Bodies name
    // it as group 1, since 0 means no group.
    std::function<void(NosBytes&)> fnGroups = [](NosBytes& b) { b.U32(1).U32(4); };
    // Name, child count with ids 1 and 2, a null extra link, the back link, then two weights. The
    // back link may name the node itself because it holds no reference.
    std::function<void(NosBytes&)> fnNode = [](NosBytes& b) {
        b.Text("root").U32(2).U32(1).U32(2).U32(kNosBadNull).U32(0).U32(2).F32(1.0f).F32(2.0f);
    };
    std::function<void(NosBytes&)> fnLeaf = [](NosBytes& b) { b.U32(5).F32(0.5f).U8(1).U16(3).Text("leaf"); };
    std::function<void(NosBytes&)> fnData = [](NosBytes& b) { b.U32(1).U32(2).U16(7).U16(8); };
    std::function<void(NosBytes&)> fnTop = [](NosBytes& b) { b.U32(1).U32(0); };

    NosBytes Build() const
    {
        // The parts carry no tags or lengths, so this order is the format, and a part of the wrong
        // size shifts everything behind it.
        NosBytes kBytes;
        kBytes.Line(kNosBadHeaderLine).U32(kNosBadVersion).U8(1).U32(0).U32(uiObjectCount);
        fnClassTable(kBytes);
        fnGroups(kBytes);
        fnNode(kBytes);
        fnLeaf(kBytes);
        fnData(kBytes);
        fnTop(kBytes);
        return kBytes;
    }
};

// Loads the bytes; on failure checks the stream holds nothing; answers the result. Every object
// created is gone once the stream and the loaded objects are released.
bool NosLoadCleanly(const std::vector<unsigned char>& kBytes, uint32_t uiSize, uint32_t* puiCode = nullptr,
                    std::string* pkText = nullptr)
{
    // Taken before the stream exists and compared after its scope has closed, so objects the
    // stream still owns are not mistaken for leaks.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    bool bLoaded = false;
    {
        NiObjectStream kStream;
        // The size is separate from the vector so that a caller can present a shortened file
        // without copying it.
        bLoaded = kStream.Load(kBytes.data(), uiSize);
        if (!bLoaded)
        {
            EXPECT_EQ(kStream.GetObjectCount(), 0u);
        }
        if (puiCode != nullptr)
            *puiCode = kStream.GetLastErrorCode();
        if (pkText != nullptr)
            *pkText = kStream.GetLastErrorText();
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLiveBefore) << "objects leaked at size " << uiSize;
    return bLoaded;
}
} // namespace

// Backs up the tests below: if the unchanged fixture did not load, their refusals could come from
// the fixture and not from the damage.
TEST(NiObjectStreamMalformedTest, TheValidFixtureLoads)
{
    NosLoaderScope kLoaders;
    const NosBytes kBytes = NosBadFile().Build();
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
    auto* pkRoot = static_cast<NosNode*>(kStream.GetObjectAt(0));
    ASSERT_EQ(pkRoot->m_kChildren.size(), 2u);
    auto* pkData = static_cast<NosGroupData*>(pkRoot->m_kChildren[1].get());
    ASSERT_NE(pkData->m_pkGroup, nullptr);
    EXPECT_EQ(pkData->m_pusValues[1], 8u);
    EXPECT_EQ(pkRoot->m_pkBack, pkRoot);
}

TEST(NiObjectStreamMalformedTest, OutOfRangeValuesAreRefusedWithTheirOwnCode)
{
    NosLoaderScope kLoaders;
    struct Case
    {
        const char* pcName;
        std::function<void(NosBadFile&)> fnBreak;
    };
    // Counts have to be compared with the bytes left, without 32-bit overflow: 0x40000000 group
    // sizes of 4 bytes are 0x100000000 bytes, which wraps to 0. Sums matter too: three groups of
    // 60 bytes each fit in the 79 bytes after their table, but their 180 bytes together do not.
    const Case akCases[] = {
        {"object count beyond the file", [](NosBadFile& f) { f.uiObjectCount = 0x7FFFFFFF; }},
        {"class count beyond the file",
         [](NosBadFile& f) { f.fnClassTable = [](NosBytes& b) { b.U16(0xFFFF).Text("NosNode"); }; }},
        {"class name longer than 255",
         [](NosBadFile& f) {
             f.fnClassTable = [](NosBytes& b) { b.U16(1).Text(std::string(256, 'N').c_str()).U16(0).U16(0).U16(0); };
         }},
        {"class name beyond the file", [](NosBadFile& f) { f.fnClassTable = [](NosBytes& b) { b.U16(1).U32(2000).U8('N'); }; }},
        {"class index beyond the names",
         [](NosBadFile& f) {
             f.fnClassTable = [](NosBytes& b) {
                 // The three names have indexes 0 to 2, so 3 is the first one out of range.
                 b.U16(3).Text("NosNode").Text("NosLeaf").Text("NosGroupData").U16(0).U16(3).U16(2);
             };
         }},
        {"group count beyond the file", [](NosBadFile& f) { f.fnGroups = [](NosBytes& b) { b.U32(0x40000000).U32(4); }; }},
        {"group size beyond the file", [](NosBadFile& f) { f.fnGroups = [](NosBytes& b) { b.U32(1).U32(0x7FFFFFFF); }; }},
        {"groups together beyond the file",
         [](NosBadFile& f) { f.fnGroups = [](NosBytes& b) { b.U32(3).U32(60).U32(60).U32(60); }; }},
        {"text beyond the file",
         [](NosBadFile& f) { f.fnLeaf = [](NosBytes& b) { b.U32(5).F32(0.5f).U8(1).U16(3).U32(5000).U8('x'); }; }},
        {"link list beyond the file",
         [](NosBadFile& f) { f.fnNode = [](NosBytes& b) { b.Text("root").U32(0x20000000).U32(1); }; }},
        {"child link id beyond the objects",
         [](NosBadFile& f) {
             f.fnNode = [](NosBytes& b) { b.Text("root").U32(2).U32(1).U32(3).U32(kNosBadNull).U32(0).U32(0); };
         }},
        {"back link id beyond the objects",
         [](NosBadFile& f) {
             // 0x80000000 is negative as a signed number, so a signed comparison with the object
             // count would let it pass.
             f.fnNode = [](NosBytes& b) { b.Text("root").U32(0).U32(kNosBadNull).U32(0x80000000u).U32(0); };
         }},
        {"array count beyond the file",
         [](NosBadFile& f) {
             f.fnNode = [](NosBytes& b) { b.Text("root").U32(0).U32(kNosBadNull).U32(0).U32(0x10000000); };
         }},
        {"node owning itself",
         [](NosBadFile& f) {
             // Child links hold references, so a node that is its own child would keep itself
             // alive after the stream is gone.
             f.fnNode = [](NosBytes& b) { b.Text("root").U32(1).U32(0).U32(kNosBadNull).U32(0).U32(0); };
         }},
        {"group id beyond the group table", [](NosBadFile& f) { f.fnData = [](NosBytes& b) { b.U32(9).U32(2).U16(7).U16(8); }; }},
        {"group too small for its objects",
         [](NosBadFile& f) { f.fnData = [](NosBytes& b) { b.U32(1).U32(8).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(8); }; }},
        {"top-level count beyond the file", [](NosBadFile& f) { f.fnTop = [](NosBytes& b) { b.U32(0x7FFFFFFF).U32(0); }; }},
        {"top-level link id beyond the objects", [](NosBadFile& f) { f.fnTop = [](NosBytes& b) { b.U32(1).U32(3); }; }},
        {"file ends inside the top-level list", [](NosBadFile& f) { f.fnTop = [](NosBytes& b) { b.U32(2).U32(0); }; }},
    };
    for (const Case& kCase : akCases)
    {
        // Each case starts from a fresh fixture, so one case's change cannot reach the next.
        NosBadFile kFile;
        kCase.fnBreak(kFile);
        const NosBytes kBytes = kFile.Build();
        uint32_t uiCode = 0;
        std::string kText;
        EXPECT_FALSE(NosLoadCleanly(kBytes.Get(), kBytes.Size(), &uiCode, &kText)) << kCase.pcName;
        EXPECT_EQ(uiCode, 7u) << kCase.pcName;
        // Searching backwards from position 0 is a prefix test; a detail such as "(the file ends
        // early)" may follow the common message.
        EXPECT_EQ(kText.rfind("Malformed NIF file.", 0), 0u) << kCase.pcName << ": " << kText;
    }
}

TEST(NiObjectStreamMalformedTest, OldLayoutsAreCheckedToo)
{
    NosLoaderScope kLoaders;
    struct Case
    {
        const char* pcName;
        NosBytes kBytes;
    };
    std::vector<Case> kCases;
    {
        NosBytes b;
        b.Line("Corvexia File Format, Version 4.2.1.0").U32(0x04020100u).U32(1);
        b.Text(std::string(300, 'N').c_str()).U32(0);
        kCases.push_back({"class name of 300 characters before a body", b});
    }
    {
        NosBytes b;
        b.Line("Corvexia File Format, Version 4.2.1.0").U32(0x04020100u).U32(1000);
        // One complete leaf and a top-level list: with an object count of 1 in place of 1000 this
        // file would be well formed.
        b.Text("NosLeaf").U32(1).F32(0).U8(0).U16(0).U32(0).U32(1).U32(0);
        kCases.push_back({"object count beyond the file without a class table", b});
    }
    {
        NosBytes b;
        b.Line("Corvexia File Format, Version 5.0.0.6").U32(0x05000006u).U32(1);
        b.U16(1).Text("NosGroupData").U16(0).U32(1).U32(4);
        b.U32(1).U32(4).U16(1).U16(2).U16(3).U16(4); // 8 bytes carved from a 4-byte group
        b.U32(1).U32(0);
        kCases.push_back({"5.0.0.6 group smaller than its objects", b});
    }
    {
        NosBytes b;
        b.Line("Corvexia File Format, Version 4.2.1.0").U32(0x04020100u).U32(1);
        b.Text("NosNode").Text("n").U32(1).U32(0).U32(kNosBadNull).U32(kNosBadNull).U32(0);
        b.U32(1).U32(0);
        kCases.push_back({"4.2.1.0 node owning itself", b});
    }
    for (const Case& kCase : kCases)
    {
        uint32_t uiCode = 0;
        EXPECT_FALSE(NosLoadCleanly(kCase.kBytes.Get(), kCase.kBytes.Size(), &uiCode)) << kCase.pcName;
        EXPECT_EQ(uiCode, 7u) << kCase.pcName;
    }
}

TEST(NiObjectStreamMalformedTest, NegativeTextLengthReadsAsNull)
{
    // A length below 1 is a null text, as for 0; nothing is consumed beyond the length.
    NosLoaderScope kLoaders;
    NosBadFile kFile;
    // The group data and the top-level list follow the length directly, so the load succeeds only
    // if no text bytes are skipped.
    kFile.fnLeaf = [](NosBytes& b) { b.U32(5).F32(0.5f).U8(1).U16(3).U32(0x80000000u); };
    const NosBytes kBytes = kFile.Build();
    NiObjectStream kStream;
    ASSERT_TRUE(kStream.Load(kBytes.Get().data(), kBytes.Size())) << kStream.GetLastErrorText();
    auto* pkRoot = static_cast<NosNode*>(kStream.GetObjectAt(0));
    EXPECT_EQ(static_cast<NosLeaf*>(pkRoot->m_kChildren[0].get())->m_spText.get(), nullptr);
}

// A saved scene with nodes, shared leaves, texts, arrays and a stream group.
std::vector<unsigned char> NosRichSceneBytes()
{
    // Needs the caller's NosLoaderScope. Returns no bytes if the fixture does not load, which the
    // callers check before they loop over the result.
    NosBadFile kFile;
    const NosBytes kGrouped = kFile.Build();
    NiObjectStream kStream;
    if (!kStream.Load(kGrouped.Get().data(), kGrouped.Size()))
        return {};
    NiRefPtr<NosNode> spRoot = static_cast<NosNode*>(kStream.GetObjectAt(0));
    NiRefPtr<NosNode> spInner = new NosNode;
    spInner->SetName("inner");
    spInner->m_kChildren = {spRoot->m_kChildren[0], nullptr};
    spInner->m_kWeights = {9.0f};
    NiRefPtr<NosNode> spTop = new NosNode;
    spTop->SetName("top");
    spTop->m_kChildren = {spRoot.get(), spInner.get()};
    // The leaf is now reached from the loaded root, the inner node and this extra link. The inner
    // node is both a child and a top-level object, so the saved file holds shared links of both
    // kinds.
    spTop->m_spExtra = spRoot->m_kChildren[0];
    return NosSave({spTop.get(), nullptr, spInner.get()});
}

TEST(NiObjectStreamMalformedTest, EveryTruncationFailsCleanly)
{
    NosLoaderScope kLoaders;
    const std::vector<unsigned char> kFile = NosRichSceneBytes();
    ASSERT_GT(kFile.size(), 100u);
    // Covers every shorter length, the empty file included. The full file is loaded after the
    // loop, which shows that the cut alone caused the failures.
    for (uint32_t uiSize = 0; uiSize < kFile.size(); ++uiSize)
    {
        uint32_t uiCode = 0;
        EXPECT_FALSE(NosLoadCleanly(kFile, uiSize, &uiCode)) << uiSize;
        // Before the line ends the mark may be incomplete (2); any other cut is malformed (7).
        EXPECT_TRUE(uiCode == 2 || uiCode == 7) << uiSize << " gave " << uiCode;
        // The header line is 38 characters and a line feed, 39 bytes, which equals sizeof with its
        // ending zero. Past that length the mark is complete and only 7 is right.
        if (uiSize > sizeof(kNosBadHeaderLine))
        {
            EXPECT_EQ(uiCode, 7u) << uiSize;
        }
    }
    EXPECT_TRUE(NosLoadCleanly(kFile, uint32_t(kFile.size())));
}

TEST(NiObjectStreamMalformedTest, EveryCorruptedByteFailsCleanlyOrLoads)
{
    NosLoaderScope kLoaders;
    const std::vector<unsigned char> kFile = NosRichSceneBytes();
    ASSERT_FALSE(kFile.empty());
    const unsigned char aucValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01};
    int iLoaded = 0;
    int iRefused = 0;
    for (size_t uiAt = 0; uiAt < kFile.size(); ++uiAt)
    {
        for (unsigned char ucValue : aucValues)
        {
            std::vector<unsigned char> kBad = kFile;
            // Writing the value already there would test nothing, so another is used: 0x00 becomes
            // 0x10. The loop variable is a copy, so the table keeps its values.
            if (kBad[uiAt] == ucValue)
                ucValue ^= 0x10;
            kBad[uiAt] = ucValue;
            uint32_t uiCode = 0;
            if (NosLoadCleanly(kBad, uint32_t(kBad.size()), &uiCode))
            {
                ++iLoaded;
            }
            else
            {
                ++iRefused;
                // Code 1 is for a file that cannot be opened and 6 for a big-endian host, so
                // neither is expected from this load out of memory.
                EXPECT_TRUE(uiCode >= 2 && uiCode <= 7 && uiCode != 6) << uiAt << " gave " << uiCode;
            }
        }
    }
    // Both outcomes occur: values inside bodies load, counts and ids are refused.
    EXPECT_GT(iLoaded, 0);
    EXPECT_GT(iRefused, 0);
}

TEST(NiObjectStreamMalformedTest, ReadsAfterAMalformedReportMoveNothing)
{
    NosLoaderScope kLoaders;
    // A leaf whose float is cut: everything after reads as zero and the stream is malformed.
    NosBytes kBytes;
    kBytes.Line(kNosBadHeaderLine).U32(kNosBadVersion).U8(1).U32(0).U32(1);
    // The body holds the value 9 and then a single byte of the four-byte float.
    kBytes.U16(1).Text("NosLeaf").U16(0).U32(0).U32(9).U8(1);
    class Probe : public NiObjectStream
    {
    public:
        bool LoadAllObjects() override
        {
            const bool bResult = NiObjectStream::LoadAllObjects();
            // Read while Load is still running, straight after the base class has finished with
            // the objects.
            m_bSawMalformed = IsMalformed();
            return bResult;
        }
        bool m_bSawMalformed = false;
    };
    Probe kStream;
    EXPECT_FALSE(kStream.Load(kBytes.Get().data(), kBytes.Size()));
    EXPECT_TRUE(kStream.m_bSawMalformed);
    EXPECT_EQ(kStream.GetLastErrorCode(), 7u);
    EXPECT_STREQ(kStream.GetLastErrorText(), "Malformed NIF file. (the file ends early)");
    // Typed reads outside a load answer false and zero their value.
    uint32_t uiValue = 5;
    // The value starts as 5 and the buffer as "abc", so the zero and the empty string below show
    // that a failed read overwrites its target.
    EXPECT_FALSE(kStream.ReadUInt32(uiValue));
    EXPECT_EQ(uiValue, 0u);
    char acBuffer[8] = "abc";
    EXPECT_FALSE(kStream.LoadFixedString(acBuffer, sizeof(acBuffer)));
    EXPECT_STREQ(acBuffer, "");
}
