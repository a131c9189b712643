/*
 * Checks the SGI image reader by building whole files in memory, loading them and comparing the
 * pixels byte for byte. A test sets the header fields and data of an SgiFixture, whose Build()
 * gives the file; run-length data first goes through SgiRunLengthData, which puts the row tables
 * in front. Files hold one plane per channel with the bottom row first, while the expected pixels
 * are interleaved with the top row first, so each expectation reorders its input. Later tests
 * generate rows with a fixed-seed generator, record the values they decode to and derive the
 * expected pixels from those.
 */
#include "engine/core/system/EngineStreamBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/PixelRowCopy.h"
#include "engine/render/images/SgiImageReader.h"
#include "engine/render/tests/ImageFixtures.h"
#include "platform/os/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
using PFD = PixelFormatDesc;

// Start and length tables for run-length rows given in file order (channel-major, bottom row
// first), followed by the rows.
ImageBytes SgiRunLengthData(const std::vector<ImageBytes>& aaucRows)
{
    // Offsets count from the start of the file, so the first row lies behind the 512-byte header
    // and two 4-byte table entries per row. Two rows give 512 + 16 = 528; if the first takes 4
    // bytes, the second starts at 532.
    const uint32_t uiBase = 512 + 8 * uint32_t(aaucRows.size());
    ByteWriter w;
    uint32_t uiOffset = uiBase;
    for (const ImageBytes& aucRow : aaucRows)
    {
        w.U32BE(uiOffset);
        uiOffset += uint32_t(aucRow.size());
    }
    for (const ImageBytes& aucRow : aaucRows)
        w.U32BE(uint32_t(aucRow.size()));
    // The rows must follow in the order in which the offsets were added up, without gaps, or the
    // table would point at the wrong bytes.
    for (const ImageBytes& aucRow : aaucRows)
        w.Bytes(aucRow.data(), aucRow.size());
    return w.Release();
}
} // namespace

TEST(SgiImageReaderTest, AcceptsItsExtensionsInAnyCase)
{
    SgiImageReader kReader;
    for (const char* pcExtension : {".sgi", ".RGB", ".rgba", ".Int", ".INTA"})
        EXPECT_TRUE(kReader.AcceptsExtension(pcExtension)) << pcExtension;
    EXPECT_FALSE(kReader.AcceptsExtension(".bw"));
}

TEST(SgiImageReaderTest, PlainThreeChannelsPutTheFirstFileRowLast)
{
    SgiFixture kSgi;
    kSgi.m_usWidth = 2;
    kSgi.m_usHeight = 2;
    // Red rows (bottom, top), then green rows, then blue rows.
    kSgi.m_aucData = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24};
    SgiImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PFD kFormat;
    // Starts as true so that the check for false below proves the reader writes it.
    bool bMipmapped = true;
    ASSERT_TRUE(ParseImageBytes(kReader, kSgi.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    EXPECT_EQ(uiWidth, 2u);
    EXPECT_EQ(uiHeight, 2u);
    EXPECT_TRUE(kFormat == PFD::RGB24);
    EXPECT_FALSE(bMipmapped);
    EXPECT_EQ(uiFaces, 1u);

    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    // The top row comes first: its red values are 3 and 4, its green 13 and 14, its blue 23 and
    // 24, giving 3, 13, 23 and 4, 14, 24. The bottom row 1, 11, 21 and 2, 12, 22 follows.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{3, 13, 23, 4, 14, 24, 1, 11, 21, 2, 12, 22}));
}

TEST(SgiImageReaderTest, ChannelCountsGiveTheirFormats)
{
    struct Case
    {
        uint16_t m_usChannels;
        uint8_t m_ucBytesPerChannel;
        ImageBytes m_aucData; // 2 x 1
        PFD m_kFormat;
        ImageBytes m_aucExpected;
    };
    // The data holds whole planes, one after the other. With two channels, 5 and 6 are grey and
    // 200 and 100 alpha, so the first pixel is 5, 5, 5, 200. With four, the planes are {1, 2}, {3,
    // 4}, {5, 6} and {7, 8}, so the first pixel takes 1, 3, 5, 7. One channel still gives three
    // bytes per pixel.
    const Case akCases[] = {
        {1, 1, {5, 6}, PFD::RGB24, {5, 5, 5, 6, 6, 6}},
        {2, 1, {5, 6, 200, 100}, PFD::RGBA32, {5, 5, 5, 200, 6, 6, 6, 100}},
        {4, 1, {1, 2, 3, 4, 5, 6, 7, 8}, PFD::RGBA32, {1, 3, 5, 7, 2, 4, 6, 8}},
        // Two bytes per channel: the most significant byte of each value is kept.
        {3, 2, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04}, PFD::RGB24,
         {0x12, 0x9A, 0x01, 0x56, 0xDE, 0x03}},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_usChannels);
        SgiFixture kSgi;
        kSgi.m_usWidth = 2;
        kSgi.m_usChannels = kCase.m_usChannels;
        kSgi.m_ucBytesPerChannel = kCase.m_ucBytesPerChannel;
        kSgi.m_aucData = kCase.m_aucData;
        SgiImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_TRUE(spPixels->GetPixelFormat() == kCase.m_kFormat);
        EXPECT_EQ(LevelBytes(*spPixels), kCase.m_aucExpected);
    }
}

TEST(SgiImageReaderTest, RunLengthRowsDecodeLiteralsAndRepeats)
{
    SgiFixture kSgi;
    kSgi.m_ucStorage = 1;
    kSgi.m_usWidth = 5;
    kSgi.m_usHeight = 1;
    kSgi.m_usChannels = 1;
    // 0x83 has the high bit set and a count of 3, so three literal values follow; 0x02 repeats the
    // next byte twice; 0x00 ends the row. That makes the 5 values of the width, each then written
    // three times as grey.
    kSgi.m_aucData = SgiRunLengthData({{0x83, 'a', 'b', 'c', 0x02, 'd', 0x00}});
    SgiImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{'a', 'a', 'a', 'b', 'b', 'b', 'c', 'c', 'c', 'd', 'd', 'd', 'd', 'd', 'd'}));
}

TEST(SgiImageReaderTest, RunLengthRowsInAnyOrderAndSharedRows)
{
    // Two rows of one channel, both pointing at the same bytes.
    SgiFixture kSgi;
    kSgi.m_ucStorage = 1;
    kSgi.m_usWidth = 2;
    kSgi.m_usHeight = 2;
    kSgi.m_usChannels = 1;
    ByteWriter w;
    // The tables are written by hand because SgiRunLengthData gives each row bytes of its own.
    // Both offsets are 528, just behind the header and the 16 bytes of tables, and both lengths
    // are 3.
    for (uint32_t uiField : {512u + 16, 512u + 16, 3u, 3u}) // both rows share one run
        w.U32BE(uiField);
    for (uint8_t ucByte : {0x02, 9, 0x00})
        w.U8(ucByte);
    kSgi.m_aucData = w.Release();
    SgiImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    // The shared run gives two nines for each of the two rows, and grey triples them: 2 * 2 * 3 =
    // 12 bytes.
    EXPECT_EQ(LevelBytes(*spPixels), ImageBytes(12, 9));
}

TEST(SgiImageReaderTest, RunLengthTwoBytesPerChannelUsesSixteenBitUnits)
{
    SgiFixture kSgi;
    kSgi.m_ucStorage = 1;
    kSgi.m_ucBytesPerChannel = 2;
    kSgi.m_usWidth = 3;
    kSgi.m_usChannels = 1;
    // Literal of 1 value 0xAB00, then a run of 2 of 0xCD11, then the end.
    kSgi.m_aucData = SgiRunLengthData({{0x00, 0x81, 0xAB, 0x00, 0x00, 0x02, 0xCD, 0x11, 0x00, 0x00}});
    SgiImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{0xAB, 0xAB, 0xAB, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD}));
}

TEST(SgiImageReaderTest, RefusesMalformedFiles)
{
    SgiFixture kGood;
    kGood.m_usWidth = 2;
    kGood.m_usHeight = 1;
    kGood.m_aucData = {1, 2, 3, 4, 5, 6};
    SgiImageReader kReader;
    // Both base files must load before they are spoiled, or a refusal below would prove nothing
    // about the changed field.
    ASSERT_TRUE(LoadImageBytes(kReader, kGood.Build()));

    SgiFixture kRle = kGood;
    kRle.m_ucStorage = 1;
    kRle.m_usChannels = 1;
    // The tests below change single bytes of this data. Bytes 0 to 3 are the row's offset (520,
    // that is 0x00000208), bytes 4 to 7 its length (4), and the packets start at byte 8.
    kRle.m_aucData = SgiRunLengthData({{0x82, 7, 8, 0}});
    ASSERT_TRUE(LoadImageBytes(kReader, kRle.Build()));

    struct Case
    {
        const char* m_pcName;
        SgiFixture m_kSgi;
    };
    std::vector<Case> akCases;
    // Changes a copy of the base file, so the cases stay independent of each other.
    auto Add = [&](const char* pcName, const SgiFixture& kBase, auto fnChange) {
        Case kCase{pcName, kBase};
        fnChange(kCase.m_kSgi);
        akCases.push_back(kCase);
    };
    // The right magic is 474, or 0x01DA, the two bytes used at the end of this test.
    Add("wrong magic", kGood, [](SgiFixture& k) { k.m_usMagic = 475; });
    Add("storage 2", kGood, [](SgiFixture& k) { k.m_ucStorage = 2; });
    Add("5 channels", kGood, [](SgiFixture& k) { k.m_usChannels = 5; });
    Add("0 channels", kGood, [](SgiFixture& k) { k.m_usChannels = 0; });
    Add("3 bytes per channel", kGood, [](SgiFixture& k) { k.m_ucBytesPerChannel = 3; });
    Add("zero width", kGood, [](SgiFixture& k) { k.m_usWidth = 0; });
    Add("height beyond the limit", kGood, [](SgiFixture& k) { k.m_usHeight = 30000; });
    // A plain 2 x 1 image of three channels needs 6 bytes, so one is lacking.
    Add("truncated plain data", kGood, [](SgiFixture& k) { k.m_aucData.resize(5); });
    // Turns the offset 0x208 into 0x200, which is 512: the row would start inside the tables.
    Add("row offset before the data", kRle, [](SgiFixture& k) { k.m_aucData[3] = 0; });
    // The offset becomes 0x7F000208, so large that it must be checked against the file's size
    // before it is used.
    Add("row offset far beyond the file", kRle, [](SgiFixture& k) { k.m_aucData[0] = 0x7F; });
    // A length of 5 from offset 520 ends at 525, one byte behind the end of the file.
    Add("row beyond the data", kRle, [](SgiFixture& k) { k.m_aucData[7] = 5; });
    // The length becomes 0x7FFF0004, far more than the packets of a two-pixel row could take.
    Add("row longer than a row can be", kRle, [](SgiFixture& k) {
        k.m_aucData[4] = 0x7F;
        k.m_aucData[5] = 0xFF;
    });
    // Claims five literal values where the row has only three bytes left after the packet's head.
    Add("literal past the row's bytes", kRle, [](SgiFixture& k) { k.m_aucData[8] = 0x85; });
    // Leaves the offset whole but cuts the length entry in half.
    Add("truncated tables", kRle, [](SgiFixture& k) { k.m_aucData.resize(6); });
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.m_pcName);
        EXPECT_FALSE(LoadImageBytes(kReader, kCase.m_kSgi.Build()));
    }
    // A file of nothing but the right magic: passing the first check must not lead to reading
    // fields that are not there.
    EXPECT_FALSE(LoadImageBytes(kReader, ImageBytes{0x01, 0xDA}));
}

TEST(SgiImageReaderTest, HeaderCutShortIsRefused)
{
    SgiFixture kSgi;
    kSgi.m_aucData = {1, 2, 3};
    SgiImageReader kReader;
    uint32_t uiWidth = 0, uiHeight = 0, uiFaces = 0;
    PixelFormatDesc kFormat;
    bool bMipmapped = false;
    // The whole file has to parse first, so that the refusals below come from the cutting alone.
    ASSERT_TRUE(ParseImageBytes(kReader, kSgi.Build(), uiWidth, uiHeight, kFormat, bMipmapped, uiFaces));
    // Tries the header cut to lengths below its full 512 bytes; the list of cuts that were still
    // accepted must be empty.
    EXPECT_EQ(CutHeadersAccepted(kReader, kSgi.Build(), 512), std::vector<size_t>{});
}

namespace
{
// A stream over bytes that is not a memory stream, so the reader takes its copying path.
class SgiPlainStream : public EngineStreamBase
{
public:
    // Only a reference to the bytes is kept, so the caller's buffer must outlive the stream; a
    // temporary would leave it dangling.
    explicit SgiPlainStream(const ImageBytes& aucBytes) : EngineStreamBase(&ReadPlain, &WritePlain), m_aucBytes(aucBytes)
    {
    }
    bool IsGood() const override { return true; }

private:
    static uint32_t ReadPlain(EngineStreamBase* pkStream, void* pvBuffer, uint32_t uiCount, const uint32_t*, uint32_t)
    {
        auto* pkSelf = static_cast<SgiPlainStream*>(pkStream);
        // Cannot wrap below zero, because the position advances only by the clamped count and so
        // never passes the size.
        const size_t uiLeft = pkSelf->m_aucBytes.size() - pkSelf->m_uiPosition;
        // At the end of the data the read comes up short and returns what was copied, down to 0,
        // which is how the reader learns that the stream has run out. The last two arguments are
        // ignored, so bytes are handed over as stored.
        const uint32_t uiTake = uiCount < uiLeft ? uiCount : uint32_t(uiLeft);
        std::memcpy(pvBuffer, pkSelf->m_aucBytes.data() + pkSelf->m_uiPosition, uiTake);
        pkSelf->m_uiPosition += uiTake;
        return uiTake;
    }
    static uint32_t WritePlain(EngineStreamBase*, const void*, uint32_t, const uint32_t*, uint32_t) { return 0; }

    const ImageBytes& m_aucBytes;
    size_t m_uiPosition = 0;
};
} // namespace

// Widths past the 16-pixel steps of the interleaving with a tail, for every channel count, plain
// and run-length, from a memory stream and from another stream: every pixel against the planes.
TEST(SgiImageReaderTest, WideRowsOfEveryChannelCountMatchTheirPlanes)
{
    // 37 is two steps of 16 pixels and a tail of 5, so both the wide step and the leftover pixels
    // are used.
    constexpr uint16_t kWidth = 37;
    constexpr uint16_t kHeight = 3;
    for (uint16_t usChannels = 1; usChannels <= 4; ++usChannels)
    {
        for (uint8_t ucStorage : {uint8_t(0), uint8_t(1)})
        {
            SCOPED_TRACE(testing::Message() << usChannels << " channels, storage " << int(ucStorage));
            // The sum is cut to a byte. Within a row the values step by 7 up to 36 * 7 = 252, so
            // no two pixels of a plain row are alike and a misplaced pixel shows; rows and
            // channels shift the pattern by 50 and 90. For x = 20, r = 1, c = 2 the sum is 371,
            // stored as 115.
            auto Sample = [](uint32_t x, uint32_t r, uint32_t c) { return uint8_t(x * 7 + r * 50 + c * 90 + 1); };
            SgiFixture kSgi;
            kSgi.m_ucStorage = ucStorage;
            kSgi.m_usWidth = kWidth;
            kSgi.m_usHeight = kHeight;
            kSgi.m_usChannels = usChannels;
            std::vector<ImageBytes> aaucRows;
            // Channel outside, row inside: this is the file's order, which both the plain data and
            // the row tables rely on.
            for (uint32_t c = 0; c < usChannels; ++c)
            {
                for (uint32_t r = 0; r < kHeight; ++r)
                {
                    ImageBytes aucRow;
                    if (ucStorage == 0)
                    {
                        for (uint32_t x = 0; x < kWidth; ++x)
                            aucRow.push_back(Sample(x, r, c));
                    }
                    else
                    {
                        // A literal of 20 values, then a run of the 17 left (all as the last).
                        aucRow.push_back(0x80 | 20);
                        for (uint32_t x = 0; x < 20; ++x)
                            aucRow.push_back(Sample(x, r, c));
                        aucRow.push_back(17);
                        // The run repeats the value of pixel 20, the first one behind the literal
                        // of pixels 0 to 19.
                        aucRow.push_back(Sample(20, r, c));
                        aucRow.push_back(0);
                    }
                    aaucRows.push_back(aucRow);
                }
            }
            if (ucStorage == 0)
            {
                for (const ImageBytes& aucRow : aaucRows)
                    kSgi.m_aucData.insert(kSgi.m_aucData.end(), aucRow.begin(), aucRow.end());
            }
            else
            {
                kSgi.m_aucData = SgiRunLengthData(aaucRows);
            }
            // Grey is widened to three colour bytes, so only the channel counts that include alpha
            // give four bytes per pixel.
            const uint32_t uiOut = (usChannels == 2 || usChannels == 4) ? 4 : 3;
            ImageBytes aucExpected;
            for (uint32_t uiRow = 0; uiRow < kHeight; ++uiRow)
            {
                // The first output row is the last one in the file: with three rows, output row 0
                // reads file row 2.
                const uint32_t r = kHeight - 1 - uiRow;
                for (uint32_t x = 0; x < kWidth; ++x)
                {
                    // In run-length files the pixels from 20 on all hold the value of pixel 20, so
                    // x = 36 looks up 20; plain files keep their own x.
                    const uint32_t xs = ucStorage == 1 && x > 20 ? 20 : x;
                    uint8_t aucValue[4];
                    for (uint32_t c = 0; c < usChannels; ++c)
                        aucValue[c] = Sample(xs, r, c);
                    const bool bGrey = usChannels <= 2;
                    aucExpected.push_back(aucValue[0]);
                    aucExpected.push_back(bGrey ? aucValue[0] : aucValue[1]);
                    aucExpected.push_back(bGrey ? aucValue[0] : aucValue[2]);
                    if (uiOut == 4)
                        aucExpected.push_back(usChannels == 2 ? aucValue[1] : aucValue[3]);
                }
            }
            // Kept in a named variable because SgiPlainStream refers to these bytes while the
            // second load reads them.
            const ImageBytes aucFile = kSgi.Build();
            SgiImageReader kReader;
            NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, aucFile);
            ASSERT_TRUE(spPixels);
            EXPECT_EQ(LevelBytes(*spPixels), aucExpected);
            SgiPlainStream kStream(aucFile);
            // The same file through the other kind of stream must give the same pixels, whichever
            // way the reader gets at its bytes.
            NiRefPtr<NiPixelData> spCopied = kReader.LoadPixels(kStream, nullptr);
            ASSERT_TRUE(spCopied);
            EXPECT_EQ(LevelBytes(*spCopied), aucExpected);
        }
    }
}

// A run-length row whose packets end before the row does leaves zeros, not stale memory.
TEST(SgiImageReaderTest, RunLengthRowEndingEarlyLeavesZeros)
{
    SgiFixture kSgi;
    kSgi.m_ucStorage = 1;
    kSgi.m_usWidth = 4;
    kSgi.m_usChannels = 1;
    // A literal of two values and then the end marker, in a row that is four wide.
    kSgi.m_aucData = SgiRunLengthData({{0x82, 9, 8, 0}});
    SgiImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    // Two pixels have values; the other two are zero in all three colour bytes.
    EXPECT_EQ(LevelBytes(*spPixels), (ImageBytes{9, 9, 9, 8, 8, 8, 0, 0, 0, 0, 0, 0}));
}

namespace
{
// Restores the shuffle paths however a test ends.
struct SgiShufflesAllowed
{
    // The switch is global to the process, so an instance must live for as long as the setting is
    // wanted. The destructor turns the shuffles back on rather than restoring the earlier setting,
    // so instances are not meant to be nested.
    explicit SgiShufflesAllowed(bool bAllow) { AllowPixelRowWideShuffles(bAllow); }
    ~SgiShufflesAllowed() { AllowPixelRowWideShuffles(true); }
};

// The pixels the reader makes of decoded channel rows (file order: channel-major, bottom row
// first): the image top row first, grey copied to red, green and blue, alpha last.
ImageBytes SgiExpectedPixels(const std::vector<ImageBytes>& aaucValues, uint32_t uiWidth, uint32_t uiHeight,
                             uint32_t uiChannels)
{
    ImageBytes aucOut;
    for (uint32_t y = 0; y < uiHeight; ++y)
    {
        // Flips the rows: with five rows, y = 0 takes file row 4.
        const uint32_t r = uiHeight - 1 - y;
        for (uint32_t x = 0; x < uiWidth; ++x)
        {
            uint8_t aucValue[4] = {};
            for (uint32_t c = 0; c < uiChannels; ++c)
                aucValue[c] = aaucValues[c * uiHeight + r][x];
            const bool bGrey = uiChannels <= 2;
            aucOut.insert(aucOut.end(), {aucValue[0], bGrey ? aucValue[0] : aucValue[1], bGrey ? aucValue[0] : aucValue[2]});
            if (uiChannels == 2 || uiChannels == 4)
                aucOut.push_back(uiChannels == 2 ? aucValue[1] : aucValue[3]);
        }
    }
    return aucOut;
}

// Appends to a channel row a literal (high bit set) or a repeat packet of uiCount random values,
// and the values it decodes to.
template <class NextFn>
void SgiAppendRandomPacket(ImageBytes& aucRow, ImageBytes& aucValues, uint32_t uiCount, NextFn& Next)
{
    // The count must be 1 to 127. A zero would write a repeat packet that reads as the end marker,
    // and 128 would run into the literal flag. The generator is called once for the kind and then
    // once per stored value, so the sequence depends on the kinds chosen.
    if (Next() & 1)
    {
        aucRow.push_back(uint8_t(0x80 | uiCount));
        for (uint32_t i = 0; i < uiCount; ++i)
        {
            aucRow.push_back(uint8_t(Next()));
            aucValues.push_back(aucRow.back());
        }
    }
    else
    {
        const uint8_t ucValue = uint8_t(Next());
        aucRow.insert(aucRow.end(), {uint8_t(uiCount), ucValue});
        aucValues.insert(aucValues.end(), uiCount, ucValue);
    }
}
} // namespace

TEST(SgiImageReaderTest, LongRunLengthRowsOfRandomPacketsMatchTheirValues)
{
    // Literal and repeat packets of 1 to 127 values in odd-width rows: packets far from a row's
    // end and those near it (where fewer than 16 bytes are left) both meet.
    constexpr uint16_t kWidth = 301;
    constexpr uint16_t kHeight = 4;
    constexpr uint16_t kChannels = 3;
    // A fixed seed gives the same file on every run, so a failure can be repeated; the unsigned
    // arithmetic wraps by definition.
    uint32_t uiSeed = 777u;
    const auto Next = [&uiSeed]() {
        uiSeed = uiSeed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps (the lowest just
        // alternates), so they are dropped before the value picks packet kinds and counts.
        return uiSeed >> 8;
    };
    std::vector<ImageBytes> aaucRows;
    std::vector<ImageBytes> aaucValues;
    for (uint32_t uiRow = 0; uiRow < uint32_t(kHeight) * kChannels; ++uiRow)
    {
        ImageBytes aucRow, aucValues;
        while (aucValues.size() < kWidth)
        {
            // Capped at what is left, so the row ends exactly at the width; the loop condition
            // keeps that remainder at 1 or more, and so the count.
            const uint32_t uiCount = std::min<uint32_t>(Next() % 127 + 1, kWidth - uint32_t(aucValues.size()));
            SgiAppendRandomPacket(aucRow, aucValues, uiCount, Next);
        }
        aucRow.push_back(0);
        aaucRows.push_back(aucRow);
        aaucValues.push_back(aucValues);
    }
    SgiFixture kSgi;
    kSgi.m_ucStorage = 1;
    kSgi.m_usWidth = kWidth;
    kSgi.m_usHeight = kHeight;
    kSgi.m_usChannels = kChannels;
    kSgi.m_aucData = SgiRunLengthData(aaucRows);
    SgiImageReader kReader;
    NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
    ASSERT_TRUE(spPixels);
    EXPECT_EQ(LevelBytes(*spPixels), SgiExpectedPixels(aaucValues, kWidth, kHeight, kChannels));
}

TEST(SgiImageReaderTest, RunLengthPacketsAroundTheRowEndForEveryChannelCountWithAndWithoutShuffles)
{
    // Each packet ends exactly at the row's end, one value short of it, within 16 values of it,
    // or anywhere (1 to 127 values); rows of one value, odd widths and widths around the 16-byte
    // pieces; the last row of the file ends the file, so nothing may be read past it.
    for (bool bWide : {true, false})
    {
        // Lives for one pass of the loop, so the setting is put back at the end of each pass and
        // also when an ASSERT leaves the test early.
        const SgiShufflesAllowed kAllowed(bWide);
        for (uint16_t usChannels = 1; usChannels <= 4; ++usChannels)
        {
            for (uint16_t usWidth : {uint16_t(1), uint16_t(2), uint16_t(15), uint16_t(16), uint16_t(17), uint16_t(33),
                                     uint16_t(48), uint16_t(130), uint16_t(301)})
            {
                SCOPED_TRACE(testing::Message() << (bWide ? "shuffles, " : "plain, ") << usChannels
                                                << " channels, width " << usWidth);
                constexpr uint16_t kHeight = 5;
                // The seed depends on width and channel count but not on bWide, so both passes
                // decode identical files and a difference can only come from the path taken.
                uint32_t uiSeed = usWidth * 7919u + usChannels;
                const auto Next = [&uiSeed]() {
                    uiSeed = uiSeed * 1103515245u + 12345u;
                    return uiSeed >> 8;
                };
                std::vector<ImageBytes> aaucRows, aaucValues;
                for (uint32_t uiRow = 0; uiRow < uint32_t(kHeight) * usChannels; ++uiRow)
                {
                    ImageBytes aucRow, aucValues;
                    while (aucValues.size() < usWidth)
                    {
                        const uint32_t uiLeft = usWidth - uint32_t(aucValues.size());
                        uint32_t uiCount = 0;
                        switch (Next() % 4)
                        {
                        case 0: uiCount = uiLeft; break;
                        // May be 0 when a single value is left; the clamp below raises it to 1,
                        // which then ends the row.
                        case 1: uiCount = uiLeft - 1; break;
                        // Leaves 1 to 16 values: with 33 left the count is 17 to 32. With 16 or
                        // fewer left the packet takes them all, since the subtraction would wrap.
                        case 2: uiCount = uiLeft > 16 ? uiLeft - 16 + Next() % 16 : uiLeft; break;
                        default: uiCount = Next() % 127 + 1; break;
                        }
                        // A packet holds at most 127 values, so a remainder of 301 needs several
                        // packets. The loop runs only while something is left, so the upper bound
                        // is at least 1 and never falls below the lower one, as std::clamp
                        // requires.
                        uiCount = std::clamp<uint32_t>(uiCount, 1, std::min<uint32_t>(127, uiLeft));
                        SgiAppendRandomPacket(aucRow, aucValues, uiCount, Next);
                    }
                    aucRow.push_back(0);
                    aaucRows.push_back(aucRow);
                    aaucValues.push_back(aucValues);
                }
                SgiFixture kSgi;
                kSgi.m_ucStorage = 1;
                kSgi.m_usWidth = usWidth;
                kSgi.m_usHeight = kHeight;
                kSgi.m_usChannels = usChannels;
                kSgi.m_aucData = SgiRunLengthData(aaucRows);
                SgiImageReader kReader;
                NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
                ASSERT_TRUE(spPixels);
                EXPECT_EQ(LevelBytes(*spPixels), SgiExpectedPixels(aaucValues, usWidth, kHeight, usChannels));
            }
        }
    }
}

TEST(SgiImageReaderTest, RunLengthCountsPastTheWidthAreCutAndPacketsPastTheRowRefused)
{
    // Three channels of one 40-value row each; every row a literal of 30 values and then a
    // packet that claims more than the 10 values left (a literal of 20, a run of 120), with more
    // rows' bytes after it: the values past the width are dropped, nothing is written past it.
    constexpr uint16_t kWidth = 40;
    for (bool bLiteralLast : {false, true})
    {
        SCOPED_TRACE(bLiteralLast ? "literal past the width" : "run past the width");
        std::vector<ImageBytes> aaucRows, aaucValues;
        for (uint32_t c = 0; c < 3; ++c)
        {
            ImageBytes aucRow{uint8_t(0x80 | 30)}, aucValues;
            for (uint32_t x = 0; x < 30; ++x)
                aucRow.push_back(uint8_t(c * 60 + x));
            // Copies the 30 values without the packet's head, and has to happen before the second
            // packet is appended to the row.
            aucValues.assign(aucRow.begin() + 1, aucRow.end());
            if (bLiteralLast)
            {
                // All 20 values are really in the row, so the packet is well formed; only the
                // first 10 fit the width (30 + 10 = 40) and are expected.
                aucRow.push_back(uint8_t(0x80 | 20));
                for (uint32_t x = 0; x < 20; ++x)
                    aucRow.push_back(uint8_t(200 + c + x));
                for (uint32_t x = 0; x < 10; ++x)
                    aucValues.push_back(uint8_t(200 + c + x));
            }
            else
            {
                // The run claims 120 values but only 10 fit. The value differs per channel, so a
                // run spilling into another plane would show.
                aucRow.insert(aucRow.end(), {uint8_t(120), uint8_t(250 - c)});
                aucValues.insert(aucValues.end(), 10, uint8_t(250 - c));
            }
            aucRow.push_back(0);
            aaucRows.push_back(aucRow);
            aaucValues.push_back(aucValues);
        }
        SgiFixture kSgi;
        kSgi.m_ucStorage = 1;
        kSgi.m_usWidth = kWidth;
        kSgi.m_usChannels = 3;
        kSgi.m_aucData = SgiRunLengthData(aaucRows);
        SgiImageReader kReader;
        NiRefPtr<NiPixelData> spPixels = LoadImageBytes(kReader, kSgi.Build());
        ASSERT_TRUE(spPixels);
        EXPECT_EQ(LevelBytes(*spPixels), SgiExpectedPixels(aaucValues, kWidth, 1, 3));
    }

    // A packet whose values run past its row's bytes into the next row's is refused, though
    // those bytes are there to read: the first row's literal claims the 40 values of the width
    // and holds 30, or its closing run of 10 has no value byte.
    struct Case
    {
        const char* m_pcName;
        ImageBytes m_aucFirstRow;
        bool m_bRead;
    };
    // The heads claim 40, 40 and 30 literal values. The second row is given only 30 of its 40; the
    // third holds its 30 but closes with a run head of 10 and no value byte behind it.
    ImageBytes aucWhole{uint8_t(0x80 | 40)}, aucShortLiteral{uint8_t(0x80 | 40)}, aucRunUnheld{uint8_t(0x80 | 30)};
    for (uint32_t x = 0; x < 40; ++x)
        aucWhole.push_back(uint8_t(x + 1));
    aucWhole.push_back(0);
    for (uint32_t x = 0; x < 30; ++x)
    {
        aucShortLiteral.push_back(uint8_t(x + 1));
        aucRunUnheld.push_back(uint8_t(x + 1));
    }
    aucShortLiteral.push_back(0);
    aucRunUnheld.push_back(10);
    // The whole row shows that the rest of the file is good, so the two refusals come from the
    // first row alone.
    for (const Case& kCase : {Case{"whole row", aucWhole, true}, Case{"literal past the row", aucShortLiteral, false},
                              Case{"run value past the row", aucRunUnheld, false}})
    {
        SCOPED_TRACE(kCase.m_pcName);
        SgiFixture kSgi;
        kSgi.m_ucStorage = 1;
        kSgi.m_usWidth = kWidth;
        kSgi.m_usChannels = 3;
        // Two good rows follow the first one, so a decoder that checked only the end of the file
        // would read on into them and accept the image; the limit has to be the row's own length.
        kSgi.m_aucData = SgiRunLengthData({kCase.m_aucFirstRow, aucWhole, aucWhole});
        SgiImageReader kReader;
        EXPECT_EQ(bool(LoadImageBytes(kReader, kSgi.Build())), kCase.m_bRead);
    }
}
