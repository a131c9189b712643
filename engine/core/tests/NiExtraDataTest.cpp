/*
 * Tests the family of extra data objects: saving and loading, equality, cloning, debug text and
 * the reading of files written in older layouts. ExtraDataCases() supplies one filled object per
 * class, and several tests loop over that table, so a maker changed there changes what they check.
 * Current-version files come from NetSave, while older or malformed ones are put together byte by
 * byte with NetFileBuilder; both then go through NetLoad into an NiObjectStream. Several tests
 * read the global live object count at the start and compare it once their streams and smart
 * pointers are gone, so a leaked object fails them.
 */
#include "NiObjectNETTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// The version that the round-trip test expects to find in a file saved by NetSave. The count test
// also builds its newer-layout files with it.
constexpr uint32_t kExtraV20 = NiObjectStream::PackVersion(20, 0, 0, 4);

// Pairs a class name with a maker for it. The name must match what the type record reports, since
// tests compare the two and look makers up by this text.
struct ExtraDataCase
{
    const char* pcClass;
    // Each call builds a new object and returns it as a raw pointer, so the caller has to put it
    // in an NiRefPtr or hand it to an owner at once. The lambdas return different derived
    // pointers, which std::function converts to NiExtraData*.
    std::function<NiExtraData*()> fnMake;
};

// One filled object of every class of the family (the obsolete vertex weights aside).
std::vector<ExtraDataCase> ExtraDataCases()
{
    // The values are repeated as text in the DebugLines test, and the number of entries is fixed
    // at 12 in the owner test. Both need changing along with this table.
    return {
        {"NiExtraData", [] { return new NiExtraData; }},
        {"NiBinaryExtraData",
         [] {
             // The size passed on the next line has to match the block length, here 5. The zero in
             // the middle would cut the data short if it were ever handled as terminated text.
             std::unique_ptr<unsigned char[]> spBytes(new unsigned char[5]{1, 2, 0, 255, 7});
             return new NiBinaryExtraData(5, std::move(spBytes));
         }},
        {"NiIntegerExtraData",
         [] {
             auto* pkData = new NiIntegerExtraData;
             pkData->SetValue(-123456);
             return pkData;
         }},
        {"NiStringExtraData", [] { return new NiStringExtraData("hello world"); }},
        {"NiFloatExtraData",
         [] {
             auto* pkData = new NiFloatExtraData;
             pkData->SetValue(-2.75f);
             return pkData;
         }},
        {"NiBooleanExtraData",
         [] {
             auto* pkData = new NiBooleanExtraData;
             pkData->SetValue(true);
             return pkData;
         }},
        {"NiColorExtraData",
         [] {
             auto* pkData = new NiColorExtraData;
             // These fractions have no exact binary form, yet they must come back equal from a
             // file, which needs the floats stored bit for bit and not as rounded text.
             pkData->SetValue(NiColorRGBA(0.1f, 0.2f, 0.3f, 0.4f));
             return pkData;
         }},
        {"NiVectorExtraData",
         [] {
             auto* pkData = new NiVectorExtraData;
             pkData->SetValue(1.0f, -2.0f, 3.5f, 4.25f);
             return pkData;
         }},
        {"NiFloatsExtraData",
         [] {
             auto* pkData = new NiFloatsExtraData;
             const float afValues[] = {1.5f, -0.25f, 1e20f};
             pkData->SetArray(3, afValues);
             return pkData;
         }},
        {"NiIntegersExtraData",
         [] {
             auto* pkData = new NiIntegersExtraData;
             // The lowest int32_t is written as a subtraction because 2147483648 does not fit a
             // 32-bit int, so a plain minus sign would be applied to a literal of a wider type.
             const int32_t aiValues[] = {7, -8, 2147483647, -2147483647 - 1};
             pkData->SetArray(4, aiValues);
             return pkData;
         }},
        {"NiStringsExtraData",
         [] {
             auto* pkData = new NiStringsExtraData;
             // The null in the middle has to survive saving and cloning as null, since equality
             // tells a null entry from an empty one.
             const char* apcValues[] = {"one", nullptr, "three"};
             pkData->SetArray(3, apcValues);
             return pkData;
         }},
        {"NiSwitchStringExtraData",
         [] {
             auto* pkData = new NiSwitchStringExtraData;
             const char* apcValues[] = {"off", "on"};
             pkData->SetArray(2, apcValues);
             // Index 1 is valid for two texts. An index outside the array would become -1 in a
             // clone, and the cloning test would then find copy and source unequal.
             pkData->SetIndex(1);
             return pkData;
         }},
    };
}

// Saves the object alone at the current version and answers the loaded copy.
NiRefPtr<NiObject> ExtraRoundTrip(NiObject* pkObject, NiObjectStream& kStream)
{
    // The caller passes the stream in so that it can still ask it for details such as the file
    // version after the load.
    const std::vector<unsigned char> kBytes = NetSave({pkObject});
    // An empty save, a failed load and a wrong object count all end as null, which callers catch
    // with ASSERT_TRUE. The count covers top-level objects only: an owner saved with twelve extra
    // data objects still gives 1.
    if (kBytes.empty() || !NetLoad(kStream, kBytes) || kStream.GetObjectCount() != 1)
        return nullptr;
    return kStream.GetObjectAt(0);
}
} // namespace

TEST(NiExtraDataTest, EveryClassRoundTripsAtTheCurrentVersion)
{
    NetLoaderScope kLoaders;
    // Taken before the first object is made. Each pass of the loop releases its object, stream and
    // loaded copy at its closing brace, so the count must be back at this number after the loop.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    for (const ExtraDataCase& kCase : ExtraDataCases())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiExtraData> spData = kCase.fnMake();
        // The derived classes leave the name out of IsEqual, so a lost name would go unnoticed
        // there. That is why the name is compared on its own at the end of the loop.
        spData->SetName("tag");
        EXPECT_STREQ(spData->GetTypeRecord()->GetName(), kCase.pcClass);

        NiObjectStream kStream;
        NiRefPtr<NiObject> spLoaded = ExtraRoundTrip(spData.get(), kStream);
        ASSERT_TRUE(spLoaded);
        EXPECT_EQ(kStream.GetFileVersion(), kExtraV20);
        EXPECT_EQ(spLoaded->GetTypeRecord(), spData->GetTypeRecord());
        // Equality is asked from both sides because each call runs on a different left-hand
        // object, and the answer must not depend on which one is asked.
        EXPECT_TRUE(spLoaded->IsEqual(spData.get()));
        EXPECT_TRUE(spData->IsEqual(spLoaded.get()));
        EXPECT_STREQ(static_cast<NiExtraData*>(spLoaded.get())->GetName(), "tag");
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiExtraDataTest, EveryClassRoundTripsOnItsOwner)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spOwner = new NetTestObject;
    spOwner->SetName("owner");
    for (const ExtraDataCase& kCase : ExtraDataCases())
        ASSERT_TRUE(spOwner->AddExtraData(kCase.fnMake()));
    // One for each entry of ExtraDataCases(). A refused or replaced object would make the number
    // smaller.
    ASSERT_EQ(spOwner->GetExtraDataSize(), 12u);

    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = ExtraRoundTrip(spOwner.get(), kStream);
    ASSERT_TRUE(spLoaded);
    EXPECT_TRUE(spLoaded->IsEqual(spOwner.get()));
    const NiObjectNET* pkLoaded = static_cast<const NiObjectNET*>(spLoaded.get());
    for (uint32_t i = 0; i < spOwner->GetExtraDataSize(); ++i)
    {
        NiExtraData* pkSource = spOwner->GetExtraDataAt(i);
        // The makers set no name, so this lookup relies on the names the objects carry once they
        // are attached. If two shared a name, one lookup would return an object of the other class
        // and the type check below would fail. Looking up by name also leaves the order of the
        // loaded objects open.
        NiExtraData* pkCopy = pkLoaded->GetExtraData(pkSource->GetName());
        ASSERT_NE(pkCopy, nullptr) << pkSource->GetName();
        EXPECT_EQ(pkCopy->GetTypeRecord(), pkSource->GetTypeRecord());
    }
}

// Pairs are changed in one respect at a time, so that a comparison which forgets the count, the
// index or a null entry shows up as a wrong "equal".
TEST(NiExtraDataTest, ChangedValuesMakeObjectsUnequal)
{
    NiRefPtr<NiFloatsExtraData> spA = new NiFloatsExtraData;
    NiRefPtr<NiFloatsExtraData> spB = new NiFloatsExtraData;
    const float afValues[] = {1.0f, 2.0f};
    spA->SetArray(2, afValues);
    spB->SetArray(2, afValues);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    EXPECT_TRUE(spB->SetValue(1, 2.5f));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Leaves spB with {1.0}, which is the beginning of spA's {1.0, 2.0}. Comparing only the shared
    // elements would call them equal, so the counts have to be compared as well.
    spB->SetArray(1, afValues);
    EXPECT_FALSE(spA->IsEqual(spB.get()));

    NiRefPtr<NiStringsExtraData> spS1 = new NiStringsExtraData;
    NiRefPtr<NiStringsExtraData> spS2 = new NiStringsExtraData;
    const char* apcA[] = {"a", nullptr};
    // Differs from apcA only in null against empty text, which counts as a difference in memory.
    const char* apcB[] = {"a", ""};
    spS1->SetArray(2, apcA);
    spS2->SetArray(2, apcB);
    EXPECT_FALSE(spS1->IsEqual(spS2.get()));

    NiRefPtr<NiSwitchStringExtraData> spW1 = new NiSwitchStringExtraData;
    NiRefPtr<NiSwitchStringExtraData> spW2 = new NiSwitchStringExtraData;
    spW1->SetArray(2, apcA);
    spW2->SetArray(2, apcA);
    EXPECT_TRUE(spW1->IsEqual(spW2.get()));
    // The texts stay the same, so only the index can make the two unequal. This works because a
    // new object's index is something other than 0.
    spW2->SetIndex(0);
    EXPECT_FALSE(spW1->IsEqual(spW2.get()));

    // The blocks have the same size and first byte, so the comparison must reach the last byte to
    // see the difference.
    std::unique_ptr<unsigned char[]> spX(new unsigned char[2]{1, 2});
    std::unique_ptr<unsigned char[]> spY(new unsigned char[2]{1, 3});
    NiRefPtr<NiBinaryExtraData> spBinA = new NiBinaryExtraData(2, std::move(spX));
    NiRefPtr<NiBinaryExtraData> spBinB = new NiBinaryExtraData(2, std::move(spY));
    EXPECT_FALSE(spBinA->IsEqual(spBinB.get()));

    NiRefPtr<NiColorExtraData> spC1 = new NiColorExtraData;
    NiRefPtr<NiColorExtraData> spC2 = new NiColorExtraData;
    EXPECT_TRUE(spC1->IsEqual(spC2.get()));
    spC2->SetValue(NiColorRGBA(0, 0, 0, 0.5f));
    EXPECT_FALSE(spC1->IsEqual(spC2.get()));
}

// Derived classes with a value compare the value and ignore the name, whereas NiExtraData itself
// has only the name to compare. NiVertWeightsExtraData behaves like the base class here.
TEST(NiExtraDataTest, EqualityComparesNamesOnlyForTheBaseClass)
{
    NiRefPtr<NiIntegerExtraData> spA = new NiIntegerExtraData;
    NiRefPtr<NiIntegerExtraData> spB = new NiIntegerExtraData;
    spA->SetName("first");
    spB->SetName("second");
    spA->SetValue(5);
    spB->SetValue(5);
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetValue(6);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // A null argument is a valid question and gives false.
    EXPECT_FALSE(spA->IsEqual(nullptr));

    NiRefPtr<NiExtraData> spPlainA = new NiExtraData;
    NiRefPtr<NiExtraData> spPlainB = new NiExtraData;
    spPlainA->SetName("first");
    spPlainB->SetName("second");
    EXPECT_FALSE(spPlainA->IsEqual(spPlainB.get()));
    spPlainB->SetName("first");
    EXPECT_TRUE(spPlainA->IsEqual(spPlainB.get()));

    // Objects of another class are never read as this class.
    NiRefPtr<NiFloatExtraData> spFloat = new NiFloatExtraData;
    EXPECT_FALSE(spA->IsEqual(spFloat.get()));
    EXPECT_FALSE(spFloat->IsEqual(spA.get()));
    // Both objects are named "first" at this point, so the name comparison alone would succeed.
    // Only the check of the class keeps them apart.
    EXPECT_FALSE(spPlainA->IsEqual(spA.get()));

    NiRefPtr<NiVertWeightsExtraData> spW1 = new NiVertWeightsExtraData;
    NiRefPtr<NiVertWeightsExtraData> spW2 = new NiVertWeightsExtraData;
    spW1->SetName("w");
    EXPECT_FALSE(spW1->IsEqual(spW2.get()));
    spW2->SetName("w");
    EXPECT_TRUE(spW1->IsEqual(spW2.get()));
}

// An empty name is stored as null, so code that reads a name has to test for null and never meets
// an empty string.
TEST(NiExtraDataTest, NamesKeepNoEmptyText)
{
    NiRefPtr<NiExtraData> spData = new NiExtraData;
    spData->SetName("name");
    EXPECT_STREQ(spData->GetName(), "name");
    spData->SetName("");
    EXPECT_EQ(spData->GetName(), nullptr);
    // Gives the object a name again first; otherwise the null below would be set on a name that is
    // already null and would prove nothing.
    spData->SetName("again");
    spData->SetName(nullptr);
    EXPECT_EQ(spData->GetName(), nullptr);
    EXPECT_TRUE(spData->IsStreamable());
    EXPECT_TRUE(spData->IsCloneable());
}

TEST(NiExtraDataTest, NullAndEmptyStringsLoadAsNull)
{
    NetLoaderScope kLoaders;
    // The cast gives both list elements the type const char*. With a bare nullptr beside the
    // literal, the element type of the list could not be deduced.
    for (const char* pcValue : {static_cast<const char*>(nullptr), ""})
    {
        NiRefPtr<NiStringExtraData> spData = new NiStringExtraData(pcValue);
        if (pcValue)
        {
            EXPECT_STREQ(spData->GetValue(), ""); // kept as given in memory
        }
        NiObjectStream kStream;
        NiRefPtr<NiObject> spLoaded = ExtraRoundTrip(spData.get(), kStream);
        ASSERT_TRUE(spLoaded);
        // The difference between null and empty text exists only in memory and does not survive a
        // file. Code that runs after a load must treat null as "no text".
        EXPECT_EQ(static_cast<NiStringExtraData*>(spLoaded.get())->GetValue(), nullptr);
    }
    NiRefPtr<NiStringExtraData> spData = new NiStringExtraData("x");
    spData->SetValue(nullptr);
    EXPECT_EQ(spData->GetValue(), nullptr);
}

TEST(NiExtraDataTest, ColourAndVectorBefore5_0_0_14HaveThreeComponents)
{
    NetLoaderScope kLoaders;
    struct VersionCase
    {
        uint32_t uiVersion;
        bool bFour;
    };
    const VersionCase akCases[] = {
        {NiObjectStream::PackVersion(5, 0, 0, 13), false},
        {NiObjectStream::PackVersion(5, 0, 0, 14), true},
    };
    for (const VersionCase& kCase : akCases)
    {
        NetFileBuilder kFile(kCase.uiVersion);
        NetBytes kColour = kFile.ObjectPart();
        // The components are sums of powers of two, so they are exact as floats and can be
        // compared with EXPECT_EQ below.
        kColour.Text("colour").F32(0.5f).F32(0.25f).F32(0.125f);
        NetBytes kVector = kFile.ObjectPart();
        kVector.Text("vector").F32(1.0f).F32(2.0f).F32(3.0f);
        if (kCase.bFour)
        {
            kColour.F32(0.75f);
            kVector.F32(4.0f);
        }
        // The order of the Top calls decides the positions in the loaded stream: the colour is
        // object 0 and the vector object 1.
        kFile.Top(kFile.Add("NiColorExtraData", kColour));
        kFile.Top(kFile.Add("NiVectorExtraData", kVector));

        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
        auto* pkColour = static_cast<NiColorExtraData*>(kStream.GetObjectAt(0));
        auto* pkVector = static_cast<NiVectorExtraData*>(kStream.GetObjectAt(1));
        // The casts above are unchecked, so the exact class is confirmed before either pointer is
        // used for its values.
        ASSERT_TRUE(IsExactKindOf(&NiColorExtraData::ms_kTypeRecord, pkColour));
        ASSERT_TRUE(IsExactKindOf(&NiVectorExtraData::ms_kTypeRecord, pkVector));
        EXPECT_STREQ(pkColour->GetName(), "colour");
        EXPECT_EQ(pkColour->GetValue().r, 0.5f);
        EXPECT_EQ(pkColour->GetValue().b, 0.125f);
        // A missing fourth component is filled in differently by the two classes: alpha becomes 1,
        // while the vector's last component becomes 0.
        EXPECT_EQ(pkColour->GetValue().a, kCase.bFour ? 0.75f : 1.0f);
        EXPECT_EQ(pkVector->GetValue()[2], 3.0f);
        EXPECT_EQ(pkVector->GetValue()[3], kCase.bFour ? 4.0f : 0.0f);
    }
}

TEST(NiExtraDataTest, OldPlainExtraDataWithPayloadLoadsAsBinary)
{
    NetLoaderScope kLoaders;
    // The inner block makes the stream and its objects go away before the count is compared. That
    // also covers whatever is created while a plain object is turned into a binary one.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    {
        const uint32_t uiVersion = NiObjectStream::PackVersion(5, 0, 0, 10);
        NetFileBuilder kFile(uiVersion);
        NetBytes kPayload = kFile.ObjectPart();
        // At this version the common part holds a link and a byte count in place of a name. Here
        // the count is 8, followed by the bytes 0xA0 to 0xA7.
        kPayload.U32(NiObjectStream::kNullLinkId).U32(8);
        for (uint8_t i = 0; i < 8; ++i)
            kPayload.U8(uint8_t(0xA0 + i));
        NetBytes kEmpty = kFile.ObjectPart();
        // With a count of 0 there is no payload to keep, so the object stays a plain NiExtraData.
        kEmpty.U32(NiObjectStream::kNullLinkId).U32(0);
        // A subclass reads the count and ignores it.
        NetBytes kInteger = kFile.ObjectPart();
        kInteger.U32(NiObjectStream::kNullLinkId).U32(4).I32(-9);
        kFile.Top(kFile.Add("NiExtraData", kPayload));
        kFile.Top(kFile.Add("NiExtraData", kEmpty));
        kFile.Top(kFile.Add("NiIntegerExtraData", kInteger));

        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
        ASSERT_EQ(kStream.GetObjectCount(), 3u);
        auto* pkBinary = static_cast<NiBinaryExtraData*>(kStream.GetObjectAt(0));
        ASSERT_TRUE(IsExactKindOf(&NiBinaryExtraData::ms_kTypeRecord, pkBinary));
        EXPECT_EQ(pkBinary->GetSize(), 8u);
        EXPECT_EQ(pkBinary->GetData()[0], 0xA0);
        EXPECT_EQ(pkBinary->GetData()[7], 0xA7);
        EXPECT_TRUE(IsExactKindOf(&NiExtraData::ms_kTypeRecord, kStream.GetObjectAt(1)));
        auto* pkInteger = static_cast<NiIntegerExtraData*>(kStream.GetObjectAt(2));
        ASSERT_TRUE(IsExactKindOf(&NiIntegerExtraData::ms_kTypeRecord, pkInteger));
        EXPECT_EQ(pkInteger->GetValue(), -9);
        // This older layout carries no name text, so the loaded object has none.
        EXPECT_EQ(pkInteger->GetName(), nullptr);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiExtraDataTest, SwitchStringCloneKeepsOnlyAValidIndex)
{
    struct CloneCase
    {
        uint32_t uiTexts;
        int32_t iIndex;
        int32_t iExpected;
    };
    // Clone() keeps an index only if it lies from 0 up to, but not including, the number of texts;
    // otherwise the copy gets -1. With three texts 2 is kept, while 3, 5 and -7 become -1. With no
    // texts even 0 becomes -1.
    const CloneCase akCases[] = {{3, 5, -1}, {3, 2, 2}, {3, 0, 0}, {3, 3, -1}, {3, -7, -1}, {0, 0, -1}, {0, -1, -1}};
    const char* apcTexts[] = {"a", "b", "c"};
    for (const CloneCase& kCase : akCases)
    {
        NiRefPtr<NiSwitchStringExtraData> spData = new NiSwitchStringExtraData;
        // The count may be smaller than the array but not larger; the cases use 0 or 3 of the
        // three texts.
        spData->SetArray(kCase.uiTexts, apcTexts);
        spData->SetIndex(kCase.iIndex);
        NiRefPtr<NiObject> spCopy = spData->Clone();
        auto* pkCopy = static_cast<NiSwitchStringExtraData*>(spCopy.get());
        ASSERT_NE(pkCopy, spData.get());
        EXPECT_EQ(pkCopy->GetIndex(), kCase.iExpected) << kCase.uiTexts << " " << kCase.iIndex;
        EXPECT_EQ(pkCopy->GetSize(), kCase.uiTexts);
        if (kCase.uiTexts > 0)
        {
            EXPECT_STREQ(pkCopy->GetValue(2), "c");
            EXPECT_NE(pkCopy->GetValue(2), spData->GetValue(2)); // a copy, not the same text
        }
    }
}

TEST(NiExtraDataTest, FloatsSetValueRefusesAnIndexAtTheCount)
{
    NiRefPtr<NiFloatsExtraData> spData = new NiFloatsExtraData;
    // A new object has no elements, so even index 0 is refused.
    EXPECT_FALSE(spData->SetValue(0, 1.0f));
    const float afValues[] = {1.0f, 2.0f};
    spData->SetArray(2, afValues);
    EXPECT_FALSE(spData->SetValue(2, 9.0f));
    EXPECT_EQ(spData->GetValue(0), 1.0f);
    EXPECT_EQ(spData->GetValue(1), 2.0f);
    // Reading at the count gives 0 and does not touch memory behind the array. A caller cannot
    // tell this from a stored 0, so it has to check the size itself.
    EXPECT_EQ(spData->GetValue(2), 0.0f);
    EXPECT_TRUE(spData->SetValue(1, 9.0f));
    EXPECT_EQ(spData->GetValue(1), 9.0f);
}

TEST(NiExtraDataTest, CloningCopiesValuesAndSharesAPlainExtraData)
{
    CloneSettings::Reset();
    for (const ExtraDataCase& kCase : ExtraDataCases())
    {
        SCOPED_TRACE(kCase.pcClass);
        NiRefPtr<NiExtraData> spData = kCase.fnMake();
        spData->SetName("named");
        NiRefPtr<NiObject> spCopy = spData->Clone();
        ASSERT_TRUE(spCopy);
        EXPECT_TRUE(spCopy->IsEqual(spData.get()));
        EXPECT_STREQ(static_cast<NiExtraData*>(spCopy.get())->GetName(), "named");
        // Cloning a plain NiExtraData returns the same object with another reference, so a change
        // made through the "copy" also shows on the source. Every other class in the table must
        // give a separate object.
        if (IsExactKindOf(&NiExtraData::ms_kTypeRecord, spData.get()))
        {
            EXPECT_EQ(spCopy.get(), spData.get());
        }
        else
        {
            EXPECT_NE(spCopy.get(), spData.get());
        }
    }

    // Empty arrays copy as empty arrays.
    NiRefPtr<NiIntegersExtraData> spEmpty = new NiIntegersExtraData;
    NiRefPtr<NiObject> spCopy = spEmpty->Clone();
    EXPECT_EQ(static_cast<NiIntegersExtraData*>(spCopy.get())->GetSize(), 0u);
    // An empty array is represented by a null pointer, so the size must be checked before the
    // array is read.
    EXPECT_EQ(static_cast<NiIntegersExtraData*>(spCopy.get())->GetArray(), nullptr);
}

TEST(NiExtraDataTest, BinaryCopiesAndComparesItsBytes)
{
    std::unique_ptr<unsigned char[]> spBytes(new unsigned char[3]{9, 8, 7});
    // Remembered before the move, because spBytes is null afterwards. The pointer serves only for
    // comparing addresses; the object owns the block from then on.
    const unsigned char* pucBlock = spBytes.get();
    NiRefPtr<NiBinaryExtraData> spData = new NiBinaryExtraData(3, std::move(spBytes));
    EXPECT_EQ(spData->GetData(), pucBlock); // taken over, not copied
    NiRefPtr<NiObject> spCopy = spData->Clone();
    auto* pkCopy = static_cast<NiBinaryExtraData*>(spCopy.get());
    EXPECT_NE(pkCopy->GetData(), pucBlock);
    EXPECT_EQ(pkCopy->GetSize(), 3u);
    EXPECT_EQ(pkCopy->GetData()[2], 7);
    // A size without a block is not kept.
    spData->SetValue(10, nullptr);
    EXPECT_EQ(spData->GetSize(), 0u);
    // The source now has size 0 while the clone still holds its three bytes, which shows that the
    // clone does not depend on the source's block.
    EXPECT_FALSE(spData->IsEqual(pkCopy));
}

TEST(NiExtraDataTest, DebugLines)
{
    struct LineCase
    {
        const char* pcClass;
        std::vector<std::string> kLines;
    };
    // The lines listed for a class must appear in this order, but other lines may stand between
    // them. NiIntegersExtraData, for example, names only elements 0 and 3 of its four.
    const std::vector<LineCase> akCases = {
        {"NiExtraData", {"--- NiExtraData ---", "m_pcName = tag"}},
        {"NiBinaryExtraData", {"--- NiBinaryExtraData ---", "m_uiSize = 5"}},
        {"NiIntegerExtraData", {"--- NiIntegerExtraData ---", "m_iValue = -123456"}},
        {"NiStringExtraData", {"--- NiStringExtraData ---", "m_pString = hello world"}},
        {"NiFloatExtraData", {"--- NiFloatExtraData ---", "m_fValue = -2.75"}},
        {"NiBooleanExtraData", {"--- NiBooleanExtraData ---", "m_bValue = true"}},
        {"NiColorExtraData", {"--- NiColorExtraData ---", "Color = (0.100,0.200,0.300,0.400)"}},
        {"NiVectorExtraData", {"--- NiVectorExtraData ---", "Vector = (1.000,-2.000,3.500,4.250)"}},
        {"NiFloatsExtraData",
         {"--- NiFloatsExtraData ---", "m_uiSize = 3", "m_pfValue[0] = 1.5", "m_pfValue[1] = -0.25",
          "m_pfValue[2] = 1e+20"}},
        {"NiIntegersExtraData",
         {"--- NiIntegersExtraData ---", "m_uiSize = 4", "m_piValue[0] = 7", "m_piValue[3] = -2147483648"}},
        {"NiStringsExtraData",
         {"--- NiStringsExtraData ---", "m_uiSize = 3", "m_ppcValue[0] = one", "m_ppcValue[1] = NULL",
          "m_ppcValue[2] = three"}},
        {"NiSwitchStringExtraData",
         {"--- NiSwitchStringExtraData ---", "m_uiSize = 2", "m_ppcValue[1] = on", "m_iIndex = 1"}},
    };
    // Kept in a variable because pkMaker points into it after the search loop. A temporary vector
    // in that loop would be destroyed at its end and leave the pointer dangling.
    const std::vector<ExtraDataCase> kMakers = ExtraDataCases();
    for (const LineCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcClass);
        const ExtraDataCase* pkMaker = nullptr;
        for (const ExtraDataCase& kMaker : kMakers)
        {
            if (std::strcmp(kMaker.pcClass, kCase.pcClass) == 0)
                pkMaker = &kMaker;
        }
        ASSERT_NE(pkMaker, nullptr);
        NiRefPtr<NiExtraData> spData = pkMaker->fnMake();
        spData->SetName("tag");
        const std::vector<std::string> kLines = NetDebugLines(*spData);
        // Guards the fixed positions read below, of which index 4 is the highest.
        ASSERT_GE(kLines.size(), 5u);
        EXPECT_EQ(kLines[0], "--- NiObject ---");
        EXPECT_EQ(kLines[3], "--- NiExtraData ---");
        EXPECT_EQ(kLines[4], "m_pcName = tag");
        // Each line must be found further down than the one before. For the plain class the
        // positions are 3 and then 4; starting at -1 lets the first match be anywhere, even at 0.
        int iPrevious = -1;
        for (const std::string& strLine : kCase.kLines)
        {
            const int iAt = NetFindLine(kLines, strLine);
            EXPECT_GT(iAt, iPrevious) << strLine;
            iPrevious = iAt;
        }
    }

    NiRefPtr<NiVertWeightsExtraData> spWeights = new NiVertWeightsExtraData;
    const std::vector<std::string> kLines = NetDebugLines(*spWeights);
    // Three lines from NiObject, then the NiExtraData heading and name, then the class's own
    // heading with no values after it.
    ASSERT_EQ(kLines.size(), 6u);
    EXPECT_EQ(kLines[4], "m_pcName = NULL");
    EXPECT_EQ(kLines[5], "--- NiVertWeightsExtraData ---");
}

TEST(NiExtraDataTest, VertWeightsHaveNoBodyAndOlderBodiesAreSkipped)
{
    NetLoaderScope kLoaders;
    // Current version: the object is listed and linked but writes nothing.
    NiRefPtr<NiVertWeightsExtraData> spWeights = new NiVertWeightsExtraData;
    NiRefPtr<NiIntegerExtraData> spAfter = new NiIntegerExtraData;
    spAfter->SetValue(77);
    const std::vector<unsigned char> kBytes = NetSave({spWeights.get(), spAfter.get()});
    // Saved again without the weights object so that the sizes can be subtracted. The class name
    // has 22 characters, so the difference must be 4 + 22 + 2 + 4 = 32 bytes.
    const std::vector<unsigned char> kAlone = NetSave({spAfter.get()});
    ASSERT_FALSE(kBytes.empty());
    // Built from iterators, so zero bytes in the file do not end the string before the search
    // reaches the class name.
    const std::string strBytes(kBytes.begin(), kBytes.end());
    EXPECT_NE(strBytes.find("NiVertWeightsExtraData"), std::string::npos);
    // The extra bytes are the class name entry, one class index and one top-level link only.
    EXPECT_EQ(kBytes.size() - kAlone.size(), 4 + std::strlen("NiVertWeightsExtraData") + 2 + 4);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes));
    EXPECT_TRUE(IsExactKindOf(&NiVertWeightsExtraData::ms_kTypeRecord, kStream.GetObjectAt(0)));
    EXPECT_EQ(static_cast<NiIntegerExtraData*>(kStream.GetObjectAt(1))->GetValue(), 77);

    // Before 5.0.0.16 the NiExtraData part and the weights are read and discarded; from it on
    // nothing is read, not even the group index of 5.0.0.6 and later.
    struct WeightsCase
    {
        uint32_t uiVersion;
        bool bBody;
    };
    const WeightsCase akCases[] = {
        {NiObjectStream::PackVersion(4, 2, 2, 0), true},
        {NiObjectStream::PackVersion(5, 0, 0, 10), true},
        {NiObjectStream::PackVersion(5, 0, 0, 15), true},
        {NiObjectStream::PackVersion(5, 0, 0, 16), false},
    };
    for (const WeightsCase& kCase : akCases)
    {
        NetFileBuilder kFile(kCase.uiVersion);
        NetBytes kBody;
        if (kCase.bBody)
        {
            kBody = kFile.ObjectPart();
            if (kCase.uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
                kBody.Text("weights");
            else
                kBody.U32(NiObjectStream::kNullLinkId).U32(0);
            // A count of 300 and then 300 floats, so the reader has to skip 4 + 1200 = 1204 bytes
            // here.
            kBody.U32(300);
            for (int i = 0; i < 300; ++i)
                kBody.F32(0.5f);
        }
        // The integer object comes right after the weights. Its value 31 is read correctly only if
        // the skipped body was consumed to the exact byte.
        NetBytes kInteger = kFile.ObjectPart();
        if (kCase.uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
            kInteger.Text("after");
        else
            kInteger.U32(NiObjectStream::kNullLinkId).U32(4);
        kInteger.I32(31);
        kFile.Top(kFile.Add("NiVertWeightsExtraData", kBody));
        kFile.Top(kFile.Add("NiIntegerExtraData", kInteger));
        NiObjectStream kOld;
        ASSERT_TRUE(NetLoad(kOld, kFile.Build())) << std::hex << kCase.uiVersion << kOld.GetLastErrorText();
        EXPECT_EQ(static_cast<NiIntegerExtraData*>(kOld.GetObjectAt(1))->GetValue(), 31);
    }
}

TEST(NiExtraDataTest, CountsBeyondTheFileAreRefused)
{
    NetLoaderScope kLoaders;
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    struct CountCase
    {
        const char* pcClass;
        uint32_t uiCount;
        uint32_t uiVersion;
    };
    // Some counts overflow when turned into bytes: 0x40000000 floats times 4 is 0 in 32 bits, and
    // 0x40000001 gives 4, so a check on the wrapped product would let them through. Others are
    // just slightly too large, such as 5 floats, which need 20 bytes. The last two cases use older
    // versions because only there do these classes store a count.
    const CountCase akCases[] = {
        {"NiBinaryExtraData", 0xFFFFFFFFu, kExtraV20},    {"NiBinaryExtraData", 17, kExtraV20},
        {"NiFloatsExtraData", 0x40000000u, kExtraV20},    {"NiFloatsExtraData", 5, kExtraV20},
        {"NiIntegersExtraData", 0xFFFFFFFFu, kExtraV20},  {"NiStringsExtraData", 0x7FFFFFFFu, kExtraV20},
        {"NiSwitchStringExtraData", 1000000, kExtraV20},  {"NiStringsExtraData", 2, kExtraV20},
        {"NiExtraData", 0xFFFFFFF0u, NiObjectStream::PackVersion(5, 0, 0, 10)},
        {"NiVertWeightsExtraData", 0x40000001u, NiObjectStream::PackVersion(5, 0, 0, 15)},
    };
    for (const CountCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcClass);
        NetFileBuilder kFile(kCase.uiVersion);
        NetBytes kBody = kFile.ObjectPart();
        if (kCase.uiVersion >= NiObjectStream::PackVersion(5, 0, 0, 11))
            kBody.Text("big").U32(kCase.uiCount);
        else
            kBody.U32(NiObjectStream::kNullLinkId).U32(kCase.uiCount);
        // Eight bytes of something after the count: never enough for it.
        kBody.U32(1).U32(0x41);
        kFile.Top(kFile.Add(kCase.pcClass, kBody));
        NiObjectStream kStream;
        EXPECT_FALSE(NetLoad(kStream, kFile.Build()));
        // A refused file must report this error and leave no objects in the stream, not even those
        // that were created before the bad count was met.
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
        EXPECT_EQ(kStream.GetObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiExtraDataTest, TruncatedFilesAreRefusedWithoutLeaks)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spOwner = new NetTestObject;
    spOwner->SetName("owner");
    for (const ExtraDataCase& kCase : ExtraDataCases())
        spOwner->AddExtraData(kCase.fnMake());
    const std::vector<unsigned char> kBytes = NetSave({spOwner.get()});
    ASSERT_FALSE(kBytes.empty());

    // Taken after the owner and its extra data exist, since they stay alive to the end of the
    // test. Only objects left behind by the failed loads can change the number.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // Tries every proper beginning of the file, from 0 bytes to one byte short of the whole. Each
    // cut hits a different read, so each read needs its own check for the end of the data.
    for (size_t uiLength = 0; uiLength < kBytes.size(); ++uiLength)
    {
        // The cut is copied into a vector of its own size, so a read past the end cannot quietly
        // find the remaining bytes of the full file.
        const std::vector<unsigned char> kCut(kBytes.begin(), kBytes.begin() + uiLength);
        NiObjectStream kStream;
        EXPECT_FALSE(kStream.Load(kCut.data(), uint32_t(kCut.size()))) << uiLength;
        EXPECT_EQ(kStream.GetObjectCount(), 0u);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);

    NiObjectStream kStream;
    // The uncut bytes must load, which shows that the failures above came from the missing bytes
    // and not from the file itself.
    ASSERT_TRUE(NetLoad(kStream, kBytes));
    EXPECT_TRUE(kStream.GetObjectAt(0)->IsEqual(spOwner.get()));
}
