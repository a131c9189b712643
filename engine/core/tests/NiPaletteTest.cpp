/*
 * Exercises palettes through their whole life: construction and copying, membership in a global
 * linked list, renderer data, saving and loading. The list and the current renderer are shared
 * global state, so whether a renderer exists when a palette is built or loaded decides what a test
 * sees. The last test assembles file bodies by hand and expects a bad entry count to end in
 * kMalformedFile.
 */
#include "engine/core/tests/support/TestRenderer.h"
#include "TextureTestSupport.h"

#include "engine/core/system/NiCriticalSection.h"

#include <gtest/gtest.h>

namespace
{
// Compares addresses and does not read through pkPalette, so the caller may pass the address of a
// palette that is already gone. The list lock is held until the walk returns.
bool PalInList(const NiPalette* pkPalette)
{
    NiCriticalSection::Scope kScope(NiPalette::GetListLock());
    for (NiPalette* pkWalk = NiPalette::GetListHead(); pkWalk; pkWalk = pkWalk->GetListNext())
    {
        if (pkWalk == pkPalette)
            return true;
    }
    return false;
}
} // namespace

TEST(NiPaletteTest, ConstructorsCopyAndLinkIntoTheGlobalList)
{
    // With a current renderer the palette would get renderer data when built, and the null check
    // below would fail.
    ASSERT_EQ(NiRenderer::GetCurrent(), nullptr);
    NiPalette::PaletteEntry akEntries[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    NiRefPtr<NiPalette> spPalette = new NiPalette(true, 2, akEntries);
    // Changing the source array afterwards shows that the palette holds its own copy: entry 0
    // still reads 1, not 99.
    akEntries[0].m_ucRed = 99;
    EXPECT_TRUE(spPalette->GetHasAlpha());
    EXPECT_EQ(spPalette->GetNumEntries(), 2u);
    EXPECT_EQ(spPalette->GetEntries()[0].m_ucRed, 1u);
    EXPECT_EQ(spPalette->GetRevisionID(), 1u);
    // Built without a renderer: no renderer data, still listed.
    EXPECT_EQ(spPalette->GetRendererData(), nullptr);
    EXPECT_TRUE(PalInList(spPalette.get()));
    // A new palette joins at the tail, which is why the copy made next has this one as its
    // predecessor.
    EXPECT_EQ(NiPalette::GetListTail(), spPalette.get());

    NiRefPtr<NiPalette> spCopy = new NiPalette(*spPalette);
    EXPECT_TRUE(spCopy->IsEqual(spPalette.get()));
    EXPECT_NE(spCopy->GetEntries(), spPalette->GetEntries());
    EXPECT_EQ(spCopy->GetListPrev(), spPalette.get());

    // Kept as a bare address, because a second reference would keep the palette alive and listed.
    NiPalette* pkRaw = spPalette.get();
    spPalette = nullptr;
    EXPECT_FALSE(PalInList(pkRaw));
    EXPECT_EQ(spCopy->GetListPrev(), nullptr);
}

TEST(NiPaletteTest, RendererDataIsMadeByTheCurrentRendererAndDeletedWithThePalette)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    // Live data is counted relative to this value, so the test does not depend on what existed
    // before it.
    const int iLive = TestPaletteData::ms_iLive;
    {
        NiRefPtr<NiPalette> spPalette = MakeRampPalette(16);
        EXPECT_NE(spPalette->GetRendererData(), nullptr);
        EXPECT_EQ(TestPaletteData::ms_iLive, iLive + 1);
        // Assign drops the renderer data, copies and restarts the revision.
        NiRefPtr<NiPalette> spOther = MakeRampPalette(256, true);
        // A new palette already has revision 1, so it is changed first; otherwise the check after
        // Assign could not tell a restart from no change.
        spPalette->MarkAsChanged();
        spPalette->Assign(*spOther);
        EXPECT_EQ(spPalette->GetRendererData(), nullptr);
        EXPECT_EQ(spPalette->GetRevisionID(), 1u);
        EXPECT_TRUE(spPalette->IsEqual(spOther.get()));
        spPalette->Assign(*spPalette);
        EXPECT_TRUE(spPalette->IsEqual(spOther.get()));
    }
    EXPECT_EQ(TestPaletteData::ms_iLive, iLive);
    // One call for each of the two ramp palettes; Assign drops data without asking for new.
    EXPECT_EQ(spRenderer->CountCalls("CreatePaletteRendererData"), 2u);
}

TEST(NiPaletteTest, SavesLoadsAndCompares)
{
    TextureLoaderScope kScope;
    NiRefPtr<NiPalette> spPalette = MakeRampPalette(256, true);
    NiRefPtr<NiPalette> spEmpty = new NiPalette;
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spPalette.get(), spEmpty.get()})));
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(spPalette.get()));
    EXPECT_TRUE(kStream.GetObjectAt(1)->IsEqual(spEmpty.get()));
    EXPECT_FALSE(kStream.GetObjectAt(0)->IsEqual(spEmpty.get()));

    NiRefPtr<NiPalette> spNoAlpha = MakeRampPalette(256, false);
    EXPECT_FALSE(spNoAlpha->IsEqual(spPalette.get()));
}

TEST(NiPaletteTest, LoadingAsksTheRendererForData)
{
    TextureLoaderScope kScope;
    NiRefPtr<NiPalette> spPalette = MakeRampPalette(16);
    // Saved before the renderer exists, so the calls counted below come from loading.
    const std::vector<unsigned char> kBytes = NetSave({spPalette.get()});
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes));
    auto* pkLoaded = static_cast<NiPalette*>(kStream.GetObjectAt(0));
    EXPECT_NE(pkLoaded->GetRendererData(), nullptr);
    EXPECT_GE(spRenderer->CountCalls("CreatePaletteRendererData"), 1u);
}

TEST(NiPaletteTest, CountsBeyondTheFileOrAbove256AreRefused)
{
    TextureLoaderScope kScope;
    struct Case
    {
        uint32_t uiCount;
        uint32_t uiEntryBytes;
        bool bLoads;
    };
    // An entry takes 4 bytes: 2 entries fit 8 bytes exactly, while 100 would need 400. The 257
    // case supplies all its 1028 bytes, so the limit of 256 is what refuses it.
    const Case akCases[] = {{2, 8, true}, {100, 8, false}, {257, 257 * 4, false}, {0xFFFFFFFFu, 16, false}};
    for (const Case& kCase : akCases)
    {
        NetFileBuilder kBuilder(NiObjectStream::kHighestVersion);
        NetBytes kBody = kBuilder.ObjectPart();
        kBody.U8(1).U32(kCase.uiCount);
        for (uint32_t i = 0; i < kCase.uiEntryBytes; ++i)
            kBody.U8(uint8_t(i));
        kBuilder.Top(kBuilder.Add("NiPalette", kBody));
        NiObjectStream kStream;
        EXPECT_EQ(NetLoad(kStream, kBuilder.Build()), kCase.bLoads) << kCase.uiCount;
        if (!kCase.bLoads)
        {
            EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
        }
    }
}
