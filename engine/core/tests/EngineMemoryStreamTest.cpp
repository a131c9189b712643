/*
 * Checks a byte stream that either owns a growing buffer or looks at bytes of the caller. Writes
 * append at the end while reads move a separate position from the start, so written data can be
 * read back without rewinding. A view refuses writes and has a capacity of 0. Detach gives the
 * owned block away while the stream goes on using it until the next write, so the receiver must
 * keep it alive that long.
 */
#include "engine/core/system/EngineMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<unsigned char> MemoryPattern(size_t n, unsigned char ucSeed)
{
    std::vector<unsigned char> k(n);
    // The step of 7 shares no factor with 256, so 256 neighbouring bytes all differ and data
    // shifted by a few places is noticed; after that the pattern repeats.
    for (size_t i = 0; i < n; ++i)
        k[i] = static_cast<unsigned char>(ucSeed + i * 7);
    return k;
}
}

TEST(EngineMemoryStreamTest, OwnBufferStartsAt1024AndGrows)
{
    EngineMemoryStream kStream;
    EXPECT_TRUE(kStream.IsGood());
    EXPECT_EQ(kStream.GetCapacity(), 1024u);
    EXPECT_EQ(kStream.GetSize(), 0u);

    const std::vector<unsigned char> kBig = MemoryPattern(3000, 1);
    EXPECT_EQ(kStream.Write(kBig.data(), 3000), 3000u);
    // Doubling (2048) is not enough, so the capacity becomes size + n.
    EXPECT_EQ(kStream.GetCapacity(), 3000u);
    EXPECT_EQ(kStream.GetSize(), 3000u);

    const unsigned char ucOne = 0x5A;
    // The buffer is exactly full, so this byte forces a growth; doubling 3000 to 6000 is enough
    // this time.
    EXPECT_EQ(kStream.Write(&ucOne, 1), 1u);
    EXPECT_EQ(kStream.GetCapacity(), 6000u);
    EXPECT_EQ(kStream.GetSize(), 3001u);

    ASSERT_EQ(std::memcmp(kStream.GetData(), kBig.data(), 3000), 0);
    EXPECT_EQ(kStream.GetData()[3000], 0x5A);
}

TEST(EngineMemoryStreamTest, SmallWritesFillBeforeDoubling)
{
    EngineMemoryStream kStream;
    const std::vector<unsigned char> kChunk = MemoryPattern(100, 3);
    // Ten chunks make 1000 bytes and fit in 1024; the eleventh needs 1100 and doubles the capacity
    // once.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(kStream.Write(kChunk.data(), 100), 100u);
    EXPECT_EQ(kStream.GetCapacity(), 1024u);
    ASSERT_EQ(kStream.Write(kChunk.data(), 100), 100u);
    EXPECT_EQ(kStream.GetCapacity(), 2048u);
    EXPECT_EQ(kStream.GetSize(), 1100u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(std::memcmp(kStream.GetData() + i * 100, kChunk.data(), 100), 0) << i;
}

TEST(EngineMemoryStreamTest, ReadsWhatWasWrittenFromThePosition)
{
    EngineMemoryStream kStream;
    const std::vector<unsigned char> kData = MemoryPattern(10, 9);
    kStream.Write(kData.data(), 10);
    unsigned char aucRead[16] = {};
    EXPECT_EQ(kStream.Read(aucRead, 4), 4u);
    EXPECT_EQ(kStream.GetPosition(), 4u);
    // Sixteen bytes are asked for but 6 of the 10 are left, so the count comes back short.
    EXPECT_EQ(kStream.Read(aucRead + 4, 16), 6u);
    EXPECT_EQ(std::memcmp(aucRead, kData.data(), 10), 0);
    EXPECT_EQ(kStream.Read(aucRead, 1), 0u);
}

TEST(EngineMemoryStreamTest, ViewOfCallersBytesIsReadOnly)
{
    const unsigned char aucData[5] = {1, 2, 3, 4, 5};
    EngineMemoryStream kStream(aucData, 5);
    EXPECT_TRUE(kStream.IsGood());
    EXPECT_EQ(kStream.GetCapacity(), 0u);
    EXPECT_EQ(kStream.GetData(), aucData);

    const unsigned char ucByte = 9;
    EXPECT_EQ(kStream.Write(&ucByte, 1), 0u);
    EXPECT_EQ(kStream.GetSize(), 5u);

    unsigned char aucRead[8] = {};
    EXPECT_EQ(kStream.Read(aucRead, 8), 5u);
    EXPECT_EQ(std::memcmp(aucRead, aucData, 5), 0);
    // There is no owned block to give away, so the result is null.
    EXPECT_FALSE(kStream.Detach());

    // A null pointer makes the stream empty whatever size comes with it, so nothing is read
    // through it.
    EngineMemoryStream kEmpty(nullptr, 100);
    EXPECT_EQ(kEmpty.GetSize(), 0u);
    EXPECT_EQ(kEmpty.Read(aucRead, 1), 0u);
}

TEST(EngineMemoryStreamTest, DetachHandsOverTheBlock)
{
    // Held by pointer so that the stream can be destroyed while the detached block is still
    // checked.
    auto pkStream = std::make_unique<EngineMemoryStream>();
    const std::vector<unsigned char> kData = MemoryPattern(50, 2);
    pkStream->Write(kData.data(), 50);

    std::unique_ptr<unsigned char[]> pucBlock = pkStream->Detach();
    ASSERT_TRUE(pucBlock);
    EXPECT_TRUE(pkStream->IsDetached());
    EXPECT_EQ(pucBlock.get(), pkStream->GetData());
    EXPECT_EQ(std::memcmp(pucBlock.get(), kData.data(), 50), 0);
    EXPECT_FALSE(pkStream->Detach());

    // A later write goes to a block of the stream's own; the handed-over block is left alone.
    const unsigned char ucByte = 0xEE;
    // The 50 earlier bytes are carried over to the new block, so the write lands at index 50.
    EXPECT_EQ(pkStream->Write(&ucByte, 1), 1u);
    EXPECT_FALSE(pkStream->IsDetached());
    EXPECT_NE(pkStream->GetData(), pucBlock.get());
    EXPECT_EQ(pkStream->GetSize(), 51u);
    EXPECT_EQ(std::memcmp(pkStream->GetData(), kData.data(), 50), 0);
    EXPECT_EQ(pkStream->GetData()[50], 0xEE);

    // Destroying the stream frees only its own block (the sanitizer reports a double free).
    pkStream.reset();
    EXPECT_EQ(std::memcmp(pucBlock.get(), kData.data(), 50), 0);
}

TEST(EngineMemoryStreamTest, ReserveKeepsTheDataAndLaterWritesMoveNothing)
{
    EngineMemoryStream kStream;
    const std::vector<unsigned char> kHead = MemoryPattern(10, 4);
    kStream.Write(kHead.data(), 10);
    kStream.Reserve(100000);
    EXPECT_EQ(kStream.GetCapacity(), 100000u);
    EXPECT_EQ(kStream.GetSize(), 10u);
    // Taken after Reserve, which may move the data; the 99990 bytes that follow the first 10 fill
    // the reservation exactly.
    const unsigned char* pucBlock = kStream.GetData();
    const std::vector<unsigned char> kBody = MemoryPattern(99990, 5);
    ASSERT_EQ(kStream.Write(kBody.data(), 99990), 99990u);
    EXPECT_EQ(kStream.GetData(), pucBlock);
    EXPECT_EQ(kStream.GetCapacity(), 100000u);
    EXPECT_EQ(std::memcmp(kStream.GetData(), kHead.data(), 10), 0);
    EXPECT_EQ(std::memcmp(kStream.GetData() + 10, kBody.data(), 99990), 0);
    // A smaller reserve, or one on a view, changes nothing.
    kStream.Reserve(50);
    EXPECT_EQ(kStream.GetCapacity(), 100000u);
    EngineMemoryStream kView(kHead.data(), 10);
    kView.Reserve(1000);
    EXPECT_EQ(kView.GetCapacity(), 0u);
}

TEST(EngineMemoryStreamTest, TakeViewGivesBytesInPlaceOrNothing)
{
    const std::vector<unsigned char> kData = MemoryPattern(10, 6);
    EngineMemoryStream kStream(kData.data(), 10);
    unsigned char ucFirst = 0;
    ASSERT_EQ(kStream.Read(&ucFirst, 1), 1u);
    const unsigned char* pucView = kStream.TakeView(4);
    EXPECT_EQ(pucView, kData.data() + 1);
    EXPECT_EQ(kStream.GetPosition(), 5u);
    // More than is left: null, position kept.
    EXPECT_EQ(kStream.TakeView(6), nullptr);
    EXPECT_EQ(kStream.GetPosition(), 5u);
    // Asking for exactly the 5 bytes left is allowed: 5 + 5 reaches the end at 10.
    EXPECT_EQ(kStream.TakeView(5), kData.data() + 5);
    EXPECT_EQ(kStream.GetPosition(), 10u);
}
