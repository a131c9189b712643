// The owned text array: copies, lookups, equality, debug lines and its scene-file layout, read
// and written through memory streams.
#include "engine/core/containers/NiHeapTextArray.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/stream/NiObjectStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A scene stream inside an object's LoadBinary (reading the caller's bytes) or SaveBinary (writing
// into its own memory file).
class HeapTextArrayStream : public NiObjectStream
{
public:
    // Saving needs only the output file; m_kInput keeps its empty default.
    HeapTextArrayStream() { m_pkOutputFile = &m_kOutput; }
    explicit HeapTextArrayStream(const std::vector<unsigned char>& kBytes)
        : m_kInput(kBytes.data(), uint32_t(kBytes.size()))
    {
        m_pkInputFile = &m_kInput;
        // The stream's count of unread bytes has to match the buffer, since a load is expected to
        // refuse data that runs past its end.
        m_ulBytesLeft = kBytes.size();
    }
    // The members are destroyed before the base destructor runs, so the base pointers are cleared
    // first and cannot refer to dead files.
    ~HeapTextArrayStream() override
    {
        m_pkInputFile = nullptr;
        m_pkOutputFile = nullptr;
    }

    // Returns a copy of the bytes written so far, which stays valid after the stream is gone.
    std::vector<unsigned char> Saved() const
    {
        return std::vector<unsigned char>(m_kOutput.GetData(), m_kOutput.GetData() + m_kOutput.GetSize());
    }

private:
    EngineMemoryStream m_kInput{nullptr, 0};
    EngineMemoryStream m_kOutput;
};

// Little-endian file bytes built field by field.
struct HeapTextArrayBytes
{
    std::vector<unsigned char> kBytes;

    // Appends the low byte first: 0x01020304 becomes 04 03 02 01. Returning the object lets calls
    // be chained in file order.
    HeapTextArrayBytes& U32(uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            kBytes.push_back(static_cast<unsigned char>(uiValue >> (8 * i)));
        return *this;
    }
    // Writes a length and then the characters without a terminator: "ab" becomes 02 00 00 00 61
    // 62.
    HeapTextArrayBytes& Text(const char* pcText)
    {
        const uint32_t uiLength = uint32_t(std::strlen(pcText));
        U32(uiLength);
        kBytes.insert(kBytes.end(), pcText, pcText + uiLength);
        return *this;
    }
};

std::vector<unsigned char> HeapTextArraySave(const NiHeapTextArray& kArray)
{
    HeapTextArrayStream kStream;
    kArray.SaveBinary(kStream);
    return kStream.Saved();
}

// Loads the array from the bytes; answers whether the stream stayed well-formed.
bool HeapTextArrayLoad(NiHeapTextArray& kArray, const std::vector<unsigned char>& kBytes)
{
    HeapTextArrayStream kStream(kBytes);
    kArray.LoadBinary(kStream);
    // Only the stream reports failure; the array keeps whatever the load left in it, which the
    // failure tests then inspect.
    return !kStream.IsMalformed();
}

std::vector<std::string> HeapTextArrayLines(const NiHeapTextArray& kArray)
{
    DebugLineArray kLines;
    kArray.AddDebugLines(kLines);
    std::vector<std::string> kTexts;
    // Copies each line into a string, because kLines ends with this function.
    for (uint32_t i = 0; i < kLines.GetSize(); ++i)
        kTexts.emplace_back(kLines.GetAt(i));
    return kTexts;
}
} // namespace

TEST(NiHeapTextArrayTest, SetArrayCopiesTextsAndKeepsNullElements)
{
    char acFirst[] = "first";
    const char* apcValues[] = {acFirst, nullptr, ""};
    NiHeapTextArray kArray;
    kArray.SetArray(3, apcValues);
    // Changing the source afterwards shows that the array holds its own copy.
    acFirst[0] = 'X';

    ASSERT_EQ(kArray.GetSize(), 3u);
    EXPECT_STREQ(kArray.GetAt(0), "first");
    EXPECT_NE(kArray.GetAt(0), acFirst);
    EXPECT_EQ(kArray.GetAt(1), nullptr);
    // An empty text stays a real element in memory, distinct from the null one before it.
    ASSERT_NE(kArray.GetAt(2), nullptr);
    EXPECT_STREQ(kArray.GetAt(2), "");
    // Index 3 is one past the end; it and the largest possible index give null.
    EXPECT_EQ(kArray.GetAt(3), nullptr);
    EXPECT_EQ(kArray.GetAt(0xFFFFFFFFu), nullptr);
}

TEST(NiHeapTextArrayTest, EmptyAndNullArraysLeaveNoElements)
{
    const char* apcValues[] = {"a", "b"};
    struct Case
    {
        const char* pcName;
        uint32_t uiSize;
        const char* const* ppcValues;
    };
    const Case akCases[] = {{"count 0", 0, apcValues}, {"null array", 2, nullptr}, {"both", 0, nullptr}};
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiHeapTextArray kArray;
        // Filled first, so that each case has to clear existing elements rather than start out
        // empty.
        kArray.SetArray(2, apcValues);
        // A null array with count 2 yields size 0, not two null elements.
        kArray.SetArray(kCase.uiSize, kCase.ppcValues);
        EXPECT_EQ(kArray.GetSize(), 0u);
        EXPECT_EQ(kArray.GetAt(0), nullptr);
        EXPECT_TRUE(kArray.IsEqual(NiHeapTextArray()));
    }
}

TEST(NiHeapTextArrayTest, SetArrayMayTakeTheArraysOwnTexts)
{
    const char* apcValues[] = {"keep", "me"};
    NiHeapTextArray kArray;
    kArray.SetArray(2, apcValues);
    // These pointers refer to the array's own texts, so SetArray has to copy them before it frees
    // the old ones. Swapping the order also shows that the new values were really taken.
    const char* apcOwn[] = {kArray.GetAt(1), kArray.GetAt(0)};
    kArray.SetArray(2, apcOwn);
    EXPECT_STREQ(kArray.GetAt(0), "me");
    EXPECT_STREQ(kArray.GetAt(1), "keep");
}

TEST(NiHeapTextArrayTest, CopiesOwnTheirTextsAndMovesEmptyTheSource)
{
    const char* apcValues[] = {"one", nullptr, "three"};
    NiHeapTextArray kArray;
    kArray.SetArray(3, apcValues);

    NiHeapTextArray kCopy(kArray);
    EXPECT_TRUE(kCopy.IsEqual(kArray));
    // Equal content at different addresses: each array frees its own texts.
    EXPECT_NE(kCopy.GetAt(0), kArray.GetAt(0));
    EXPECT_EQ(kCopy.GetAt(1), nullptr);

    NiHeapTextArray kAssigned;
    const char* apcOther[] = {"other"};
    kAssigned.SetArray(1, apcOther);
    kAssigned = kArray;
    EXPECT_TRUE(kAssigned.IsEqual(kArray));
    EXPECT_NE(kAssigned.GetAt(2), kArray.GetAt(2));
    const NiHeapTextArray& kSelf = kAssigned;
    // Self-assignment has to leave the texts intact; freeing the destination before copying would
    // destroy the source.
    kAssigned = kSelf;
    EXPECT_TRUE(kAssigned.IsEqual(kArray));

    // Copying an empty array empties the destination.
    kAssigned = NiHeapTextArray();
    EXPECT_EQ(kAssigned.GetSize(), 0u);

    // Taken before the move, so that the same address afterwards proves the text was handed over
    // and not copied.
    const char* pcThree = kCopy.GetAt(2);
    NiHeapTextArray kMoved(std::move(kCopy));
    EXPECT_EQ(kMoved.GetAt(2), pcThree);
    EXPECT_EQ(kCopy.GetSize(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(kCopy.GetAt(0), nullptr);

    kArray.RemoveAll();
    EXPECT_EQ(kArray.GetSize(), 0u);
    // kMoved holds the texts first copied into kCopy, so emptying kArray does not touch them.
    EXPECT_STREQ(kMoved.GetAt(0), "one");
}

TEST(NiHeapTextArrayTest, EqualityComparesCountsAndEveryElement)
{
    struct Case
    {
        const char* pcName;
        std::vector<const char*> kA;
        std::vector<const char*> kB;
        bool bEqual;
    };
    const Case akCases[] = {
        {"both empty", {}, {}, true},
        {"same texts", {"a", "bc"}, {"a", "bc"}, true},
        {"both null", {"a", nullptr}, {"a", nullptr}, true},
        {"other text", {"a", "bc"}, {"a", "bd"}, false},
        {"null against text", {"a", nullptr}, {"a", "b"}, false},
        {"null against empty", {nullptr}, {""}, false},
        {"longer", {"a"}, {"a", "b"}, false},
        {"empty against one", {}, {""}, false},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        NiHeapTextArray kA;
        NiHeapTextArray kB;
        // An empty vector's data() may be null, which is fine here because a count of 0 gives an
        // empty array either way.
        kA.SetArray(uint32_t(kCase.kA.size()), kCase.kA.data());
        kB.SetArray(uint32_t(kCase.kB.size()), kCase.kB.data());
        EXPECT_EQ(kA.IsEqual(kB), kCase.bEqual);
        // Compared in both directions, so a check that walks only one side's elements, as with
        // "longer", would be caught.
        EXPECT_EQ(kB.IsEqual(kA), kCase.bEqual);
    }
}

TEST(NiHeapTextArrayTest, SavesCountThenCountedTexts)
{
    const char* apcValues[] = {"ab", nullptr, ""};
    NiHeapTextArray kArray;
    kArray.SetArray(3, apcValues);
    HeapTextArrayBytes kExpected;
    // 18 bytes in all: 4 for the count, 6 for "ab", and 4 for each zero length. Null and empty
    // texts are written alike, so the file cannot tell them apart.
    kExpected.U32(3).Text("ab").U32(0).U32(0);
    EXPECT_EQ(HeapTextArraySave(kArray), kExpected.kBytes);

    HeapTextArrayBytes kEmpty;
    kEmpty.U32(0);
    EXPECT_EQ(HeapTextArraySave(NiHeapTextArray()), kEmpty.kBytes);
}

TEST(NiHeapTextArrayTest, LoadsWhatItSavesWithEmptyTextsAsNull)
{
    const char* apcValues[] = {"first", nullptr, "", "last"};
    NiHeapTextArray kArray;
    kArray.SetArray(4, apcValues);

    NiHeapTextArray kLoaded;
    const char* apcOld[] = {"old"};
    // An old element shows that loading replaces the contents instead of appending to them.
    kLoaded.SetArray(1, apcOld);
    ASSERT_TRUE(HeapTextArrayLoad(kLoaded, HeapTextArraySave(kArray)));
    // Elements are checked one by one because IsEqual would fail: the empty text at index 2 comes
    // back as null.
    ASSERT_EQ(kLoaded.GetSize(), 4u);
    EXPECT_STREQ(kLoaded.GetAt(0), "first");
    EXPECT_EQ(kLoaded.GetAt(1), nullptr);
    EXPECT_EQ(kLoaded.GetAt(2), nullptr);  // a length below 1 reads as null
    EXPECT_STREQ(kLoaded.GetAt(3), "last");

    // A count of 0 empties the array.
    HeapTextArrayBytes kZero;
    kZero.U32(0);
    ASSERT_TRUE(HeapTextArrayLoad(kLoaded, kZero.kBytes));
    EXPECT_EQ(kLoaded.GetSize(), 0u);
}

TEST(NiHeapTextArrayTest, CountsBeyondTheFileAreRefused)
{
    // After the count, 10 bytes remain (two texts of 4 + 1), while even 3 elements need 12 bytes
    // for their lengths alone. The other two counts are the largest signed value and the one that
    // reads as -1 when signed.
    const uint32_t auiCounts[] = {3, 0x7FFFFFFFu, 0xFFFFFFFFu};
    for (uint32_t uiCount : auiCounts)
    {
        SCOPED_TRACE(uiCount);
        HeapTextArrayBytes kBytes;
        kBytes.U32(uiCount).Text("a").Text("b");
        NiHeapTextArray kArray;
        const char* apcOld[] = {"old"};
        kArray.SetArray(1, apcOld);
        EXPECT_FALSE(HeapTextArrayLoad(kArray, kBytes.kBytes));
        // A refused count also drops the old element, leaving the array empty.
        EXPECT_EQ(kArray.GetSize(), 0u);
    }
}

TEST(NiHeapTextArrayTest, ATextCutShortLeavesTheRestNull)
{
    HeapTextArrayBytes kBytes;
    // 14 bytes follow the count, enough for three lengths, so the count itself is accepted. The
    // second text then claims 100 characters with only 4 bytes left.
    kBytes.U32(3).Text("ok").U32(100).U32(0x41414141);
    NiHeapTextArray kArray;
    EXPECT_FALSE(HeapTextArrayLoad(kArray, kBytes.kBytes));
    // The size stays at the count read from the file, so callers must expect null elements after a
    // failed load.
    ASSERT_EQ(kArray.GetSize(), 3u);
    EXPECT_STREQ(kArray.GetAt(0), "ok");
    EXPECT_EQ(kArray.GetAt(1), nullptr);
    EXPECT_EQ(kArray.GetAt(2), nullptr);
}

TEST(NiHeapTextArrayTest, DebugLinesListCountAndEveryElement)
{
    const char* apcValues[] = {"one", nullptr};
    NiHeapTextArray kArray;
    kArray.SetArray(2, apcValues);
    // The count comes first, then one line per element with its index; a null element is printed
    // as NULL rather than skipped.
    EXPECT_EQ(HeapTextArrayLines(kArray),
              (std::vector<std::string>{"m_uiSize = 2", "m_ppcValue[0] = one", "m_ppcValue[1] = NULL"}));
    EXPECT_EQ(HeapTextArrayLines(NiHeapTextArray()), (std::vector<std::string>{"m_uiSize = 0"}));
}
