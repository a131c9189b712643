/*
 * Tests two helpers of scene loading: StreamGroup, which hands out pieces of one block and frees
 * itself once the stream and the pieces have let go, and TextureLookup, which maps names to
 * textures and can fall back on a search. The lookup reaches textures through process-wide hooks,
 * so SgtlHookScope installs fakes that turn NiTexture pointers back into SgtlFakeTexture objects.
 * Reference counts are checked after each step to show who holds a texture. The source list and
 * search counter are globals shared by the search hook and the tests.
 */
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/stream/StreamGroup.h"
#include "engine/core/stream/TextureLookup.h"
#include "engine/core/system/NiAssert.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Stands in for a texture: the lookup only ever passes NiTexture pointers to the hooks, which
// turn them back into this class.
class SgtlFakeTexture : public NiObject
{
    NI_DECLARE_TYPE_RECORD(SgtlFakeTexture, NiObject)
public:
    explicit SgtlFakeTexture(const char* pcFileName) : m_kFileName(pcFileName) {}
    std::string m_kFileName;
};

// The two classes are unrelated to the compiler, so only the address is relabelled. The result
// must not be used as a NiTexture; SgtlAsFake has to undo the cast first.
NiTexture* SgtlAsTexture(SgtlFakeTexture* pkFake)
{
    return reinterpret_cast<NiTexture*>(pkFake);
}
SgtlFakeTexture* SgtlAsFake(NiTexture* pkTexture)
{
    return reinterpret_cast<SgtlFakeTexture*>(pkTexture);
}

// Lengths are compared first, so the loop can index both strings with one counter. The casts to
// unsigned char matter because std::tolower is undefined for negative char values.
bool SgtlSameIgnoringCase(const std::string& kA, const char* pcB)
{
    const std::string kB = pcB;
    if (kA.size() != kB.size())
        return false;
    for (size_t i = 0; i < kA.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(kA[i])) != std::tolower(static_cast<unsigned char>(kB[i])))
            return false;
    }
    return true;
}

// Plain pointers that hold no reference: a test must keep its textures alive for as long as they
// are listed.
std::vector<SgtlFakeTexture*> g_kSgtlSourceTextures;
int g_iSgtlSearches = 0;

// Walks the list in order and returns the first name that matches, passing over pkExisting. The
// counter goes up before the walk, so failed searches count too.
NiTexture* SgtlFindSource(const char* pcName, NiTexture* pkExisting)
{
    ++g_iSgtlSearches;
    for (SgtlFakeTexture* pkFake : g_kSgtlSourceTextures)
    {
        if (SgtlAsTexture(pkFake) != pkExisting && SgtlSameIgnoringCase(pkFake->m_kFileName, pcName))
            return SgtlAsTexture(pkFake);
    }
    return nullptr;
}

// Installs the fake hooks for one test and removes them after it.
class SgtlHookScope
{
public:
    SgtlHookScope()
    {
        TextureLookup::Hooks kHooks;
        // Goes back to the real type first, which makes the step to NiRefObject an ordinary
        // conversion to a base class.
        kHooks.pfnAsRefObject = [](NiTexture* pkTexture) -> NiRefObject* { return SgtlAsFake(pkTexture); };
        kHooks.pfnFromRefObject = [](NiRefObject* pkObject) -> NiTexture* {
            // The static downcast is valid because the tests put only SgtlFakeTexture objects into
            // a lookup.
            return SgtlAsTexture(static_cast<SgtlFakeTexture*>(pkObject));
        };
        kHooks.pfnFindSourceTexture = &SgtlFindSource;
        TextureLookup::SetHooks(kHooks);
        g_iSgtlSearches = 0;
    }
    // Puts default hooks back, which the test without hooks relies on. Tests declare this scope
    // first, so it is destroyed last and their lookups release textures while the fake hooks are
    // still in place.
    ~SgtlHookScope()
    {
        TextureLookup::SetHooks(TextureLookup::Hooks());
        g_kSgtlSourceTextures.clear();
    }
};
} // namespace

TEST(StreamGroupTest, CarvesAlignedPiecesUpToItsSize)
{
    StreamGroup* pkGroup = StreamGroup::Create(14);
    ASSERT_NE(pkGroup, nullptr);
    EXPECT_EQ(pkGroup->GetSize(), 14u);
    EXPECT_EQ(pkGroup->GetObjectCount(), 0u);
    auto* pucA = static_cast<unsigned char*>(pkGroup->Carve(6));
    auto* pucB = static_cast<unsigned char*>(pkGroup->Carve(4));
    ASSERT_NE(pucA, nullptr);
    ASSERT_NE(pucB, nullptr);
    EXPECT_EQ(pucA, pkGroup->GetBlock());
    EXPECT_EQ(pucB, pucA + 8); // aligned to 4 after 6 bytes
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pucB) % StreamGroup::kCarveAlignment, 0u);
    // Neither refused carve, the empty one nor the one too large, is counted: the object count
    // stays at 2.
    EXPECT_EQ(pkGroup->Carve(0), nullptr);
    EXPECT_EQ(pkGroup->Carve(5), nullptr); // 6 + 4 + 5 > 14
    EXPECT_EQ(pkGroup->GetObjectCount(), 2u);
    // Padding does not count against the size. The requests add up to 6 + 4 + 4 = 14 and fit
    // exactly, although the first piece takes up 8 bytes once aligned.
    void* pvC = pkGroup->Carve(4);
    ASSERT_NE(pvC, nullptr);
    // Fills each piece to its full length, so a memory checker would notice a block without room
    // for the padding.
    std::memset(pucA, 1, 6);
    std::memset(pucB, 2, 4);
    std::memset(pvC, 3, 4);
    EXPECT_EQ(pkGroup->GetObjectCount(), 3u);

    // The stream lets go first; the group lives until its last carve is released.
    pkGroup->ReleaseFromStream();
    pkGroup->Release();
    pkGroup->Release();
    EXPECT_EQ(pkGroup->GetObjectCount(), 1u);
    pkGroup->Release(); // freed here (the leak check and the address sanitizer watch it)
}

TEST(StreamGroupTest, UncarvedGroupGoesWithTheStream)
{
    // A group of size 0 is still a real object without a block. It refuses carves, and the stream
    // must release it like any other.
    StreamGroup* pkEmpty = StreamGroup::Create(0);
    ASSERT_NE(pkEmpty, nullptr);
    EXPECT_EQ(pkEmpty->GetBlock(), nullptr);
    EXPECT_EQ(pkEmpty->Carve(1), nullptr);
    pkEmpty->ReleaseFromStream();

    StreamGroup* pkGroup = StreamGroup::Create(8);
    ASSERT_NE(pkGroup, nullptr);
    pkGroup->ReleaseFromStream(); // freed here
}

TEST(StreamGroupTest, CarvesOutliveTheStreamAndASecondStreamReleaseIsIgnored)
{
    StreamGroup* pkGroup = StreamGroup::Create(8);
    ASSERT_NE(pkGroup, nullptr);
    ASSERT_NE(pkGroup->Carve(4), nullptr);
    pkGroup->ReleaseFromStream();
    pkGroup->ReleaseFromStream(); // the stream's reference is gone already
    // The carve alone keeps the group alive here. Had the second stream release been counted
    // against it, these reads would touch freed memory.
    EXPECT_EQ(pkGroup->GetObjectCount(), 1u);
    EXPECT_EQ(pkGroup->GetSize(), 8u);
    pkGroup->Release(); // freed here
}

TEST(StreamGroupDeathTest, ReleasingACarveNeverTakenIsAProgrammingError)
{
    // The death below comes from an assertion, so a build without assertions has nothing to test.
    if (!kNiAssertsActive)
        GTEST_SKIP() << "assertions are compiled out";
    // In this style googletest starts the test program anew for the child process instead of
    // carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StreamGroup* pkGroup = StreamGroup::Create(8);
            pkGroup->Release();
        },
        "released more carves than it gave out");
}

TEST(TextureLookupTest, MapsNamesExactlyAndHoldsReferences)
{
    SgtlHookScope kHooks;
    NiRefPtr<SgtlFakeTexture> spA = new SgtlFakeTexture("a.dds");
    NiRefPtr<SgtlFakeTexture> spB = new SgtlFakeTexture("b.dds");
    {
        NiRefPtr<TextureLookup> spLookup = new TextureLookup;
        EXPECT_FALSE(spLookup->GetSearchAll());
        std::string kName = "Tex/A.dds";
        spLookup->SetTexture(kName.c_str(), SgtlAsTexture(spA.get()));
        kName = "changed"; // the key was copied
        EXPECT_EQ(spA->GetRefCount(), 2u);
        EXPECT_EQ(spLookup->GetTexture("Tex/A.dds", nullptr), SgtlAsTexture(spA.get()));
        EXPECT_EQ(spLookup->GetTexture("tex/a.dds", nullptr), nullptr); // the map is exact
        // Search-all is off by default, so the miss above ended at the map and never reached the
        // search hook.
        EXPECT_EQ(g_iSgtlSearches, 0);

        // Setting a name again replaces its entry: the count of A falls from 2 to 1 and that of B
        // rises from 1 to 2.
        spLookup->SetTexture("Tex/A.dds", SgtlAsTexture(spB.get()));
        EXPECT_EQ(spA->GetRefCount(), 1u);
        EXPECT_EQ(spB->GetRefCount(), 2u);
        // A null texture erases the entry instead of storing null.
        spLookup->SetTexture("Tex/A.dds", nullptr);
        EXPECT_EQ(spLookup->GetCount(), 0u);
        EXPECT_EQ(spB->GetRefCount(), 1u);
        spLookup->SetTexture("keep", SgtlAsTexture(spB.get()));
        // A null name is ignored, so "keep" remains the only entry and gives the lookup one
        // reference to drop at the end of the block.
        spLookup->SetTexture(nullptr, SgtlAsTexture(spA.get()));
        EXPECT_EQ(spLookup->GetCount(), 1u);
    }
    // The lookup released what it held.
    EXPECT_EQ(spB->GetRefCount(), 1u);
}

TEST(TextureLookupTest, SearchAllLooksAmongSourceTexturesIgnoringCase)
{
    SgtlHookScope kHooks;
    NiRefPtr<SgtlFakeTexture> spFirst = new SgtlFakeTexture("Skin/Face.DDS");
    NiRefPtr<SgtlFakeTexture> spSecond = new SgtlFakeTexture("skin/face.dds");
    g_kSgtlSourceTextures = {spFirst.get(), spSecond.get()};
    NiRefPtr<TextureLookup> spLookup = new TextureLookup(true);
    // Nothing was put into the map, so the answer comes from the search. Both names match when
    // case is ignored, and list order picks the first.
    EXPECT_EQ(spLookup->GetTexture("SKIN/FACE.dds", nullptr), SgtlAsTexture(spFirst.get()));
    // The existing texture itself is skipped.
    EXPECT_EQ(spLookup->GetTexture("SKIN/FACE.dds", SgtlAsTexture(spFirst.get())), SgtlAsTexture(spSecond.get()));
    EXPECT_EQ(spLookup->GetTexture("other.dds", nullptr), nullptr);
    EXPECT_EQ(spFirst->GetRefCount(), 1u); // no reference passes
    // A found texture is not added to the map: with searching off, the name that was found before
    // gives null.
    spLookup->SetSearchAll(false);
    g_iSgtlSearches = 0;
    EXPECT_EQ(spLookup->GetTexture("SKIN/FACE.dds", nullptr), nullptr);
    EXPECT_EQ(g_iSgtlSearches, 0);
}

// Has no SgtlHookScope on purpose. Without hooks SetTexture stores nothing and takes no reference,
// and even search-all finds nothing.
TEST(TextureLookupTest, WithoutHooksNothingIsMapped)
{
    NiRefPtr<SgtlFakeTexture> spA = new SgtlFakeTexture("a.dds");
    NiRefPtr<TextureLookup> spLookup = new TextureLookup(true);
    spLookup->SetTexture("a.dds", SgtlAsTexture(spA.get()));
    EXPECT_EQ(spLookup->GetCount(), 0u);
    EXPECT_EQ(spA->GetRefCount(), 1u);
    EXPECT_EQ(spLookup->GetTexture("a.dds", nullptr), nullptr);
}

TEST(TextureLookupTest, StreamForwardsToItsLoadHelper)
{
    SgtlHookScope kHooks;
    NiRefPtr<SgtlFakeTexture> spA = new SgtlFakeTexture("a.dds");
    NiObjectStream kStream;
    ASSERT_NE(kStream.GetLoadHelper(), nullptr);
    EXPECT_FALSE(kStream.GetLoadHelper()->GetSearchAll());
    kStream.SetTextureInHelper("a.dds", SgtlAsTexture(spA.get()));
    EXPECT_EQ(kStream.GetTextureFromHelper("a.dds", nullptr), SgtlAsTexture(spA.get()));

    NiRefPtr<TextureLookup> spShared = new TextureLookup;
    // The stream takes a reference to the new helper and drops the old one. Mappings are not
    // carried over, so "a.dds" is unknown afterwards.
    kStream.SetLoadHelper(spShared.get());
    EXPECT_EQ(spShared->GetRefCount(), 2u);
    EXPECT_EQ(spA->GetRefCount(), 1u); // the first helper went with its texture
    EXPECT_EQ(kStream.GetTextureFromHelper("a.dds", nullptr), nullptr);
    kStream.SetLoadHelper(nullptr);
    EXPECT_EQ(spShared->GetRefCount(), 1u);
    EXPECT_EQ(kStream.GetTextureFromHelper("a.dds", nullptr), nullptr);
    kStream.SetTextureInHelper("a.dds", SgtlAsTexture(spA.get())); // no helper: nothing
    EXPECT_EQ(spA->GetRefCount(), 1u);
}
