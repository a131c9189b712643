/*
 * Checks the named object base: its sorted extra data array, its chain of time controllers, and
 * how both survive saving, loading and cloning. Objects are compared through small helpers that
 * list extra data names and chain members in stored order. The loading tests go two ways: a round
 * trip through NetSave and NetLoad, or a file put together by hand from links and values, which
 * allows old versions and broken links. In those files objects refer to each other by the index in
 * which they were added. Many tests compare the count of live objects before and after, so a
 * leaked reference shows up as a difference.
 */
#include "NiObjectNETTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// A class whose name starts with the word the automatic names cut at.
class ExtraDataLead : public NiExtraData
{
    // The generated name keeps the part of the class name before "ExtraData". Here that part is
    // empty, so the name is just "ED" and the number.
    NI_DECLARE_TYPE_RECORD(ExtraDataLead, NiExtraData)
};

// The result has no reference yet. It has to go into a smart pointer or to AddExtraData, and if
// that refuses it, the object is destroyed there.
NiStringExtraData* NetNamedString(const char* pcName, const char* pcValue = "v")
{
    NiStringExtraData* pkData = new NiStringExtraData(pcValue);
    pkData->SetName(pcName);
    return pkData;
}

// Lists the names in array order, so one comparison checks content and sorting together. Building
// a string needs a non-null name, which holds because AddExtraData gives unnamed entries a name.
std::vector<std::string> NetExtraNames(const NiObjectNET& kObject)
{
    std::vector<std::string> kNames;
    for (uint32_t i = 0; i < kObject.GetExtraDataSize(); ++i)
        kNames.emplace_back(kObject.GetExtraDataAt(i)->GetName());
    return kNames;
}

// Follows the next links from the head and collects borrowed pointers, valid as long as the object
// or a smart pointer holds the controllers. It has no guard against a loop, so a ring would not
// end.
std::vector<NiTimeController*> NetChainOf(const NiObjectNET& kObject)
{
    std::vector<NiTimeController*> kChain;
    for (NiTimeController* pkController = kObject.GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
        kChain.push_back(pkController);
    return kChain;
}

// A version in which extra data are not an array but a chain: the object links to the first entry
// and each entry to the next.
constexpr uint32_t kNetV5010 = NiObjectStream::PackVersion(5, 0, 0, 10);
// The link value that stands for no object; it ends chains in the hand-made files.
constexpr uint32_t kNetNullLink = NiObjectStream::kNullLinkId;
} // namespace

// ---- Extra data -------------------------------------------------------------------------------

TEST(NiObjectNETTest, ExtraDataIsKeptInNameOrderAndFound)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    // Added as b, a, c, so one entry goes in front of the existing ones and one behind them.
    EXPECT_TRUE(spObject->AddExtraData(NetNamedString("b")));
    EXPECT_TRUE(spObject->AddExtraData(NetNamedString("a")));
    EXPECT_TRUE(spObject->AddExtraData(NetNamedString("c")));
    EXPECT_EQ(NetExtraNames(*spObject), (std::vector<std::string>{"a", "b", "c"}));
    for (const char* pcName : {"a", "b", "c"})
    {
        ASSERT_NE(spObject->GetExtraData(pcName), nullptr);
        EXPECT_STREQ(spObject->GetExtraData(pcName)->GetName(), pcName);
    }
    EXPECT_EQ(spObject->GetExtraData("d"), nullptr);
    // An empty name and null find nothing. Index 3 is one past the last entry and gives null
    // instead of reading beyond the array.
    EXPECT_EQ(spObject->GetExtraData(""), nullptr);
    EXPECT_EQ(spObject->GetExtraData(nullptr), nullptr);
    EXPECT_EQ(spObject->GetExtraDataAt(3), nullptr);
    EXPECT_FALSE(spObject->AddExtraData(nullptr));
}

TEST(NiObjectNETTest, NamesCompareAsUnsignedBytes)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    // The byte 0xE0 is 224 unsigned, but negative where char is signed. Compared as signed it
    // would come before "A"; compared as unsigned it comes last. "a" and "ab" add the case of a
    // name that is a prefix of another.
    for (const char* pcName : {"ab", "\xE0", "a", "Z", "b", "A"})
        ASSERT_TRUE(spObject->AddExtraData(NetNamedString(pcName)));
    EXPECT_EQ(NetExtraNames(*spObject), (std::vector<std::string>{"A", "Z", "a", "ab", "b", "\xE0"}));
    // Looking up each name again shows that the search agrees with the sort order, including the
    // byte above 0x7F.
    for (const char* pcName : {"ab", "\xE0", "a", "Z", "b", "A"})
        EXPECT_NE(spObject->GetExtraData(pcName), nullptr) << pcName;
}

TEST(NiObjectNETTest, ADuplicateNameIsRefusedAndNotKept)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NiStringExtraData> spFirst = NetNamedString("a", "first");
    NiRefPtr<NiStringExtraData> spSecond = NetNamedString("a", "second");
    EXPECT_TRUE(spObject->AddExtraData(spFirst.get()));
    // The value differs but the name is the same, and the name alone decides. The first entry
    // stays in place and is not replaced.
    EXPECT_FALSE(spObject->AddExtraData(spSecond.get()));
    EXPECT_EQ(spObject->GetExtraDataSize(), 1u);
    EXPECT_EQ(spObject->GetExtraData("a"), spFirst.get());
    EXPECT_EQ(spSecond->GetRefCount(), 1u); // only our reference

    // Inserted between others, the duplicate leaves the order as it was.
    spObject->AddExtraData(NetNamedString("0"));
    spObject->AddExtraData(NetNamedString("b"));
    // The count is taken before the refused object is created. It comes back to the same value
    // only if the refusal also destroys the new object, which had no other holder.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    EXPECT_FALSE(spObject->AddExtraData(NetNamedString("a"))); // nobody holds it: destroyed
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
    EXPECT_EQ(NetExtraNames(*spObject), (std::vector<std::string>{"0", "a", "b"}));
    EXPECT_EQ(spObject->GetExtraData("a"), spFirst.get());
}

TEST(NiObjectNETTest, UnnamedExtraDataIsNamedAfterItsClass)
{
    struct NameCase
    {
        // The number in a generated name is the count of entries already present, so this many are
        // added first.
        uint32_t uiExisting;
        // A factory, since each case needs an object of another class and AddExtraData takes a
        // fresh, unnamed one.
        std::function<NiExtraData*()> fnMake;
        const char* pcExpected;
    };
    // The lead is the class name up to "ExtraData", followed by "ED" and the count padded to three
    // digits: NiString, ED, 002. A class name without that word, or one beginning with it, gives
    // an empty lead. Counts above 999 are cut to their first three digits, so 1000 becomes 100 and
    // 1234 becomes 123.
    const NameCase akCases[] = {
        {4, [] { return new NiExtraData; }, "NiED004"},
        {4, [] { return new NetTestTag; }, "ED004"},
        {4, [] { return new ExtraDataLead; }, "ED004"},
        {2, [] { return new NiStringExtraData; }, "NiStringED002"},
        {0, [] { return new NiIntegersExtraData; }, "NiIntegersED000"},
        {57, [] { return new NiFloatExtraData; }, "NiFloatED057"},
        {1000, [] { return new NiExtraData; }, "NiED100"},
        {1234, [] { return new NetTestTag; }, "ED123"},
    };
    for (const NameCase& kCase : akCases)
    {
        NiRefPtr<NetTestObject> spObject = new NetTestObject;
        for (uint32_t i = 0; i < kCase.uiExisting; ++i)
        {
            char acName[16];
            std::snprintf(acName, sizeof(acName), "~%05u", i); // sorts after every generated name
            ASSERT_TRUE(spObject->AddExtraData(NetNamedString(acName)));
        }
        NiRefPtr<NiExtraData> spData = kCase.fnMake();
        EXPECT_TRUE(spObject->AddExtraData(spData.get()));
        EXPECT_STREQ(spData->GetName(), kCase.pcExpected);
        // The entry must be found under the generated name, so the name has to be set before the
        // entry is sorted in.
        EXPECT_EQ(spObject->GetExtraData(kCase.pcExpected), spData.get());
    }
}

TEST(NiObjectNETTest, AddExtraDataWithName)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NiIntegerExtraData> spUnnamed = new NiIntegerExtraData;
    // A null name, null data and an empty name are all refused. The checks after them show that a
    // refused call neither names the data nor adds an entry.
    EXPECT_FALSE(spObject->AddExtraDataWithName(nullptr, spUnnamed.get()));
    EXPECT_FALSE(spObject->AddExtraDataWithName("x", nullptr));
    EXPECT_FALSE(spObject->AddExtraDataWithName("", spUnnamed.get()));
    EXPECT_EQ(spUnnamed->GetName(), nullptr);
    EXPECT_EQ(spObject->GetExtraDataSize(), 0u);

    EXPECT_TRUE(spObject->AddExtraDataWithName("action", spUnnamed.get()));
    EXPECT_STREQ(spUnnamed->GetName(), "action");
    EXPECT_EQ(spObject->GetExtraData("action"), spUnnamed.get());

    NiRefPtr<NiStringExtraData> spNamed = NetNamedString("mine");
    // Data that already have a name are not renamed: a differing name is refused, and only the
    // matching one is accepted below.
    EXPECT_FALSE(spObject->AddExtraDataWithName("other", spNamed.get()));
    EXPECT_EQ(spObject->GetExtraData("other"), nullptr);
    EXPECT_STREQ(spNamed->GetName(), "mine");
    EXPECT_TRUE(spObject->AddExtraDataWithName("mine", spNamed.get()));

    // The dialog pattern: remove, then add again under the same name.
    EXPECT_TRUE(spObject->RemoveExtraData("action"));
    NiRefPtr<NiStringExtraData> spAction = new NiStringExtraData("go");
    // Without the removal before it this add would be refused, as the name "action" would still be
    // taken.
    EXPECT_TRUE(spObject->AddExtraDataWithName("action", spAction.get()));
    EXPECT_EQ(spObject->GetExtraData("action"), spAction.get());
}

TEST(NiObjectNETTest, RemovingExtraData)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NiStringExtraData> spMiddle = NetNamedString("b");
    spObject->AddExtraData(NetNamedString("a"));
    spObject->AddExtraData(spMiddle.get());
    spObject->AddExtraData(NetNamedString("c"));
    // One reference is spMiddle, the other the array's entry.
    EXPECT_EQ(spMiddle->GetRefCount(), 2u);

    EXPECT_TRUE(spObject->RemoveExtraData("b"));
    EXPECT_EQ(spMiddle->GetRefCount(), 1u);
    // The entries behind the removed one move up, so the array has no holes, unlike the child
    // array of a node. Names are still found after the move.
    EXPECT_EQ(NetExtraNames(*spObject), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(spObject->GetExtraData("c")->GetName(), std::string("c"));
    EXPECT_FALSE(spObject->RemoveExtraData("b"));
    EXPECT_FALSE(spObject->RemoveExtraData(nullptr));
    // Two entries are left, so index 2 is one past the end and is refused. Index 1 is "c".
    EXPECT_FALSE(spObject->RemoveExtraDataAt(2));
    EXPECT_TRUE(spObject->RemoveExtraDataAt(1));
    EXPECT_EQ(NetExtraNames(*spObject), (std::vector<std::string>{"a"}));

    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // Releases the one entry left and also gives up the block, so the capacity falls to 0. The add
    // at the end shows that the array can grow again from nothing.
    spObject->RemoveAllExtraData();
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive - 1);
    EXPECT_EQ(spObject->GetExtraDataSize(), 0u);
    EXPECT_EQ(spObject->GetExtraDataCapacity(), 0u);
    EXPECT_TRUE(spObject->AddExtraData(NetNamedString("again")));
}

TEST(NiObjectNETTest, ExtraDataBlockGrowth)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    // A full block grows to twice its size plus one: 0, 1, 3, 7, 15. The second entry outgrows 1,
    // the fourth outgrows 3 and the eighth outgrows 7.
    const uint32_t auiCapacities[] = {1, 3, 3, 7, 7, 7, 7, 15};
    for (uint32_t i = 0; i < 8; ++i)
    {
        char acName[8];
        std::snprintf(acName, sizeof(acName), "%u", i);
        spObject->AddExtraData(NetNamedString(acName));
        EXPECT_EQ(spObject->GetExtraDataCapacity(), auiCapacities[i]) << i;
    }
    EXPECT_FALSE(spObject->SetExtraDataCapacity(0));
    EXPECT_FALSE(spObject->SetExtraDataCapacity(7)); // below the count: would lose entries
    // Shrinking from 15 to exactly the count of 8 is allowed, and the entries are carried over
    // into the smaller block.
    EXPECT_TRUE(spObject->SetExtraDataCapacity(8));
    EXPECT_EQ(spObject->GetExtraDataCapacity(), 8u);
    EXPECT_EQ(spObject->GetExtraDataSize(), 8u);
    EXPECT_NE(spObject->GetExtraData("7"), nullptr);
}

// ---- Controllers ------------------------------------------------------------------------------

TEST(NiObjectNETTest, ControllerChainOperations)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    NiRefPtr<NetTestController> spA = new NetTestController;
    // An object of a class derived from NetTestController. It lets the type queries below tell a
    // derived class from its base.
    NiRefPtr<NetTestController> spB = new NetTestDataController;
    NiRefPtr<NetTestController> spC = new NetTestController;
    // Each call puts the controller in front, so adding C, B, A gives the chain A, B, C.
    spObject->PrependController(spC.get());
    spObject->PrependController(spB.get());
    spObject->PrependController(spA.get());
    spObject->PrependController(nullptr);
    // Linking B in front again would make A's next link lead back to the head and close a ring, so
    // a controller already in the chain is left where it is.
    spObject->PrependController(spB.get()); // already in the chain: no loop
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spA.get(), spB.get(), spC.get()}));
    EXPECT_EQ(NiObjectNET::CountControllers(spObject->GetControllerHead()), 3u);
    // Counting starts at the controller passed in, not at the head, so from B on there are two.
    EXPECT_EQ(NiObjectNET::CountControllers(spB.get()), 2u);
    EXPECT_EQ(NiObjectNET::CountControllers(nullptr), 0u);
    // The query returns the first controller in the chain that is of the given class or derived
    // from it. B is the first of the derived class, while A, the head, already answers for both
    // base classes.
    EXPECT_EQ(spObject->GetControllerOfType(&NetTestDataController::ms_kTypeRecord), spB.get());
    EXPECT_EQ(spObject->GetControllerOfType(&NetTestController::ms_kTypeRecord), spA.get());
    EXPECT_EQ(spObject->GetControllerOfType(&NiTimeController::ms_kTypeRecord), spA.get());
    EXPECT_EQ(spObject->GetControllerOfType(&NiExtraData::ms_kTypeRecord), nullptr);

    // A controller of another object's chain: nothing changes.
    NiRefPtr<NetTestController> spStranger = new NetTestController;
    // The stranger points into this chain but no member of the chain points to it. Removal has to
    // look for it from the head on; acting on its next link alone would damage the chain.
    spStranger->SetNext(spC.get());
    spObject->RemoveController(spStranger.get());
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spA.get(), spB.get(), spC.get()}));
    EXPECT_EQ(spStranger->GetNext(), spC.get());
    spObject->RemoveController(nullptr);

    // The last one.
    spObject->RemoveController(spC.get());
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spA.get(), spB.get()}));
    // A removed controller drops its next link, or it would go on holding the rest of its old
    // chain.
    EXPECT_EQ(spB->GetNext(), nullptr);

    // The head.
    spObject->RemoveController(spA.get());
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spB.get()}));
    EXPECT_EQ(spA->GetNext(), nullptr);

    // The middle.
    spObject->PrependController(spA.get());
    // The chain is A, B at this point. Linking C behind B by hand makes B a middle member again.
    spB->SetNext(spC.get());
    spObject->RemoveController(spB.get());
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spA.get(), spC.get()}));
    EXPECT_EQ(spB->GetNext(), nullptr);

    // Removing keeps the controller alive until it is unlinked, and then releases it.
    NetTestController* pkOnlyInChain = new NetTestController;
    spObject->PrependController(pkOnlyInChain);
    // Taken while the chain holds the sole reference to the controller. Afterwards the count has
    // to be one lower, so the removal releases the controller.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    spObject->RemoveController(pkOnlyInChain);
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive - 1);

    // Replaces the whole chain. B has had no next link since its removal, so it becomes the single
    // member, and A and C live on through their smart pointers.
    spObject->SetControllerHead(spB.get());
    EXPECT_EQ(NetChainOf(*spObject), (std::vector<NiTimeController*>{spB.get()}));
    spObject->RemoveAllControllers();
    EXPECT_EQ(spObject->GetControllerHead(), nullptr);
    spObject->RemoveController(spA.get()); // empty chain: nothing
}

TEST(NiObjectNETTest, RemoveAllControllersReleasesTheChain)
{
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    {
        NiRefPtr<NetTestObject> spObject = new NetTestObject;
        // SetTarget links the controller into the object's chain, which takes the sole reference
        // to it.
        for (int i = 0; i < 3; ++i)
            (new NetTestController)->SetTarget(spObject.get());
        EXPECT_EQ(NiObjectNET::CountControllers(spObject->GetControllerHead()), 3u);
        spObject->RemoveAllControllers();
        // Just the object itself is left. Its three controllers are gone before it is destroyed,
        // not as a result of that.
        EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive + 1);
    }
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiObjectNETTest, ADestroyedTargetLeavesNoBackLink)
{
    NiRefPtr<NetTestController> spController = new NetTestController;
    {
        NiRefPtr<NetTestObject> spObject = new NetTestObject;
        // The object holds its controllers by reference, but the target pointer back to it is not
        // counted. This controller outlives the block through spController, so the dying object
        // has to clear that pointer.
        spController->SetTarget(spObject.get());
        EXPECT_EQ(spController->GetTarget(), spObject.get());
    }
    EXPECT_EQ(spController->GetTarget(), nullptr);
    NiRefPtr<NetTestObject> spOther = new NetTestObject;
    // Changing the target first takes the controller out of the old target's chain, which would
    // reach into freed memory if the old pointer were still set.
    spController->SetTarget(spOther.get()); // no access to the destroyed object
    EXPECT_EQ(spOther->GetControllerHead(), spController.get());
}

// ---- Streaming --------------------------------------------------------------------------------

TEST(NiObjectNETTest, RoundTripWithExtraDataAndControllers)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->SetName("Root");
    spObject->AddExtraData(NetNamedString("b", "beta"));
    // Left without a name, so the round trip also covers a generated one. One entry is present
    // already, which makes it NiFloatED001, sorted before "b".
    spObject->AddExtraData(new NiFloatExtraData);
    NiRefPtr<NetTestController> spFirst = new NetTestController;
    NiRefPtr<NetTestController> spSecond = new NetTestController;
    // SetTarget adds at the head, so the controller meant to come second is connected first.
    spSecond->SetTarget(spObject.get());
    spFirst->SetTarget(spObject.get());
    spFirst->SetFrequency(2.0f);
    spSecond->SetCycleType(NiTimeController::LOOP);

    const std::vector<unsigned char> kBytes = NetSave({spObject.get()});
    // The test takes no reference to the loaded object, so the stream has to stay in scope for as
    // long as pkLoaded is used.
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kBytes)) << kStream.GetLastErrorText();
    auto* pkLoaded = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
    ASSERT_TRUE(IsExactKindOf(&NetTestObject::ms_kTypeRecord, pkLoaded));
    EXPECT_TRUE(pkLoaded->IsEqual(spObject.get()));
    EXPECT_STREQ(pkLoaded->GetName(), "Root");
    EXPECT_EQ(NetExtraNames(*pkLoaded), NetExtraNames(*spObject));
    const std::vector<NiTimeController*> kChain = NetChainOf(*pkLoaded);
    ASSERT_EQ(kChain.size(), 2u);
    EXPECT_EQ(kChain[0]->GetFrequency(), 2.0f);
    EXPECT_EQ(kChain[1]->GetCycleType(), NiTimeController::LOOP);
    // The target was saved as a link and has to lead to the loaded object, not to the original
    // that still exists.
    EXPECT_EQ(kChain[0]->GetTarget(), pkLoaded);
    EXPECT_EQ(kChain[1]->GetTarget(), pkLoaded);

    // Differences are seen.
    spObject->SetName("Other");
    EXPECT_FALSE(pkLoaded->IsEqual(spObject.get()));
    // The name is put back before the next difference is made, and so is the phase after it, so
    // that one difference at a time is tested.
    spObject->SetName("Root");
    spFirst->SetPhase(1.0f);
    EXPECT_FALSE(pkLoaded->IsEqual(spObject.get()));
    spFirst->SetPhase(0.0f);
    spObject->RemoveController(spSecond.get());
    EXPECT_FALSE(pkLoaded->IsEqual(spObject.get()));
    // Both controllers are there again, but the second is now the head, so the chains hold equal
    // members in another order.
    spObject->PrependController(spSecond.get());
    EXPECT_FALSE(pkLoaded->IsEqual(spObject.get())); // order matters
    spObject->RemoveExtraData("b");
    EXPECT_FALSE(pkLoaded->IsEqual(spObject.get()));
}

TEST(NiObjectNETTest, OnlyStreamableExtraDataAndControllersAreWritten)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->AddExtraData(NetNamedString("kept"));
    spObject->AddExtraData(new NetTestPrivateExtraData);
    NiRefPtr<NetTestController> spLast = new NetTestController;
    NiRefPtr<NetTestController> spHidden = new NetTestController;
    NiRefPtr<NetTestController> spHead = new NetTestController;
    // Connected between the other two, so the chain is head, hidden, last. When the hidden one is
    // left out, the saved head has to link straight to the last; a link that ended there would
    // lose it.
    spHidden->m_bStreamable = false;
    spLast->SetTarget(spObject.get());
    spHidden->SetTarget(spObject.get());
    spHead->SetTarget(spObject.get());
    spHead->SetPhase(5.0f);
    spLast->SetPhase(6.0f);

    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spObject.get()})));
    auto* pkLoaded = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
    EXPECT_EQ(NetExtraNames(*pkLoaded), (std::vector<std::string>{"kept"}));
    const std::vector<NiTimeController*> kChain = NetChainOf(*pkLoaded);
    ASSERT_EQ(kChain.size(), 2u);
    // Phases 5 and 6 identify the controllers after loading, as the loaded ones are new objects.
    EXPECT_EQ(kChain[0]->GetPhase(), 5.0f);
    EXPECT_EQ(kChain[1]->GetPhase(), 6.0f);

    // A non-streamable head is skipped too.
    spObject->RemoveController(spHead.get());
    // The hidden controller is now the head. The object's own link in the file has to skip it and
    // name the first controller that can be written.
    NiObjectStream kSecond;
    ASSERT_TRUE(NetLoad(kSecond, NetSave({spObject.get()})));
    const std::vector<NiTimeController*> kSecondChain = NetChainOf(*static_cast<NetTestObject*>(kSecond.GetObjectAt(0)));
    ASSERT_EQ(kSecondChain.size(), 1u);
    EXPECT_EQ(kSecondChain[0]->GetPhase(), 6.0f);
}

TEST(NiObjectNETTest, VertWeightsExtraDataIsDroppedOnLoad)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->AddExtraData(new NiVertWeightsExtraData);
    spObject->AddExtraData(NetNamedString("z"));
    // Both weight entries are unnamed and get their numbers from the count at the time, 000 and
    // 002. The names differ, so neither is refused as a duplicate and the object really holds
    // three entries.
    spObject->AddExtraData(new NiVertWeightsExtraData);
    ASSERT_EQ(spObject->GetExtraDataSize(), 3u);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, NetSave({spObject.get()})));
    EXPECT_EQ(NetExtraNames(*static_cast<NetTestObject*>(kStream.GetObjectAt(0))), (std::vector<std::string>{"z"}));
}

TEST(NiObjectNETTest, OldExtraDataChainIsNamedSortedAndCleaned)
{
    NetLoaderScope kLoaders;
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    {
        // Object 0 heads the chain 1 -> 2 -> 3 -> 4.
        NetFileBuilder kFile(kNetV5010);
        NetBytes kObject = kFile.ObjectPart();
        // The name, the link to the first extra data and the link to the first controller, of
        // which there is none.
        kObject.Text("Old").U32(1).U32(kNetNullLink);
        NetBytes kString = kFile.ObjectPart();
        // In this version an extra data object begins with the link to the next one: here 2, then
        // 3 and 4 in the objects below, and the null link in the last.
        kString.U32(2).U32(9).Text("text");
        NetBytes kInteger = kFile.ObjectPart();
        kInteger.U32(3).U32(4).I32(12);
        NetBytes kWeights = kFile.ObjectPart();
        kWeights.U32(4).U32(12).U32(2).F32(0.5f).F32(0.5f);
        NetBytes kFloat = kFile.ObjectPart();
        kFloat.U32(kNetNullLink).U32(4).F32(1.5f);
        // Links are indices in the order of the Add calls, so that order has to match the numbers
        // used above. Top makes the object the one that GetObjectAt(0) returns.
        kFile.Top(kFile.Add("NetTestObject", kObject));
        kFile.Add("NiStringExtraData", kString);
        kFile.Add("NiIntegerExtraData", kInteger);
        kFile.Add("NiVertWeightsExtraData", kWeights);
        kFile.Add("NiFloatExtraData", kFloat);

        NiObjectStream kStream;
        ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
        auto* pkLoaded = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
        EXPECT_STREQ(pkLoaded->GetName(), "Old");
        // Names are given along the chain with the position as number: string 000, integer 001,
        // weights 002, float 003. The weights are dropped after they have taken their number,
        // which explains the gap, and the remaining entries are then sorted by name.
        EXPECT_EQ(NetExtraNames(*pkLoaded),
                  (std::vector<std::string>{"NiFloatED003", "NiIntegerED001", "NiStringED000"}));
        EXPECT_STREQ(static_cast<NiStringExtraData*>(pkLoaded->GetExtraData("NiStringED000"))->GetValue(), "text");
        EXPECT_EQ(static_cast<NiIntegerExtraData*>(pkLoaded->GetExtraData("NiIntegerED001"))->GetValue(), 12);
        // After the load the array holds the entries, so the chain links between them have to be
        // cleared.
        for (uint32_t i = 0; i < pkLoaded->GetExtraDataSize(); ++i)
            EXPECT_EQ(pkLoaded->GetExtraDataAt(i)->GetOldChainNext(), nullptr);
    }
    // Checked after the block has destroyed the stream and the loaded objects. The dropped weights
    // must be gone too.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiObjectNETTest, OldPayloadExtraDataJoinsTheChainAsBinary)
{
    NetLoaderScope kLoaders;
    NetFileBuilder kFile(kNetV5010);
    NetBytes kObject = kFile.ObjectPart();
    // Text with null writes an object without a name, which has to load as null and not as an
    // empty string.
    kObject.Text(nullptr).U32(1).U32(kNetNullLink);
    NetBytes kPlain = kFile.ObjectPart();
    // The link to the next entry, the payload size 3 and then the three bytes.
    kPlain.U32(2).U32(3).U8(1).U8(2).U8(3);
    NetBytes kInteger = kFile.ObjectPart();
    kInteger.U32(kNetNullLink).U32(4).I32(5);
    kFile.Top(kFile.Add("NetTestObject", kObject));
    // Stored under the plain base class with a payload. On loading, a binary extra data object
    // takes its place in the chain, keeps the link to the integer and is named after its new
    // class.
    kFile.Add("NiExtraData", kPlain);
    kFile.Add("NiIntegerExtraData", kInteger);

    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    auto* pkLoaded = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkLoaded->GetName(), nullptr);
    EXPECT_EQ(NetExtraNames(*pkLoaded), (std::vector<std::string>{"NiBinaryED000", "NiIntegerED001"}));
    auto* pkBinary = static_cast<NiBinaryExtraData*>(pkLoaded->GetExtraData("NiBinaryED000"));
    // Checks the replacement's exact class before its size is read through the cast pointer.
    ASSERT_TRUE(IsExactKindOf(&NiBinaryExtraData::ms_kTypeRecord, pkBinary));
    EXPECT_EQ(pkBinary->GetSize(), 3u);
}

TEST(NiObjectNETTest, AnOldChainThatLoopsEnds)
{
    NetLoaderScope kLoaders;
    NetFileBuilder kFile(kNetV5010);
    NetBytes kObject = kFile.ObjectPart();
    kObject.Text("loop").U32(1).U32(kNetNullLink);
    NetBytes kFirst = kFile.ObjectPart();
    // Object 1 links to 2, and 2 links back to 1. Following the chain has to stop at an entry that
    // was already taken, so each of the two is added once and the file still loads.
    kFirst.U32(2).U32(4).I32(1);
    NetBytes kSecond = kFile.ObjectPart();
    kSecond.U32(1).U32(4).I32(2);
    kFile.Top(kFile.Add("NetTestObject", kObject));
    kFile.Add("NiIntegerExtraData", kFirst);
    kFile.Add("NiIntegerExtraData", kSecond);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile.Build()));
    EXPECT_EQ(NetExtraNames(*static_cast<NetTestObject*>(kStream.GetObjectAt(0))),
              (std::vector<std::string>{"NiIntegerED000", "NiIntegerED001"}));
}

TEST(NiObjectNETTest, FilesBeforeTheClassTableLoad)
{
    NetLoaderScope kLoaders;
    const uint32_t uiVersion = NiObjectStream::PackVersion(4, 2, 2, 0);
    NetFileBuilder kFile(uiVersion);
    // Objects of this version are built from plain bytes, not from ObjectPart() as in the tests
    // for version 5.0.0.10.
    NetBytes kObject;
    kObject.Text("Ancient").U32(1).U32(2);
    NetBytes kString;
    kString.U32(kNetNullLink).U32(8).Text("four");
    NetBytes kController;
    // Next link, flags, four floats and the target link. The value 1 shifted left by one puts the
    // cycle type REVERSE into the flags, and the fourth float, 3, is the end key time. Both are
    // checked after loading.
    kController.U32(kNetNullLink).U16(0x0008 | (1 << 1)).F32(1.0f).F32(0.0f).F32(0.0f).F32(3.0f).U32(0);
    kFile.Top(kFile.Add("NetTestObject", kObject));
    kFile.Add("NiStringExtraData", kString);
    kFile.Add("NetTestController", kController);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile.Build())) << kStream.GetLastErrorText();
    auto* pkLoaded = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
    EXPECT_STREQ(pkLoaded->GetName(), "Ancient");
    EXPECT_EQ(NetExtraNames(*pkLoaded), (std::vector<std::string>{"NiStringED000"}));
    ASSERT_NE(pkLoaded->GetControllerHead(), nullptr);
    EXPECT_EQ(pkLoaded->GetControllerHead()->GetTarget(), pkLoaded);
    EXPECT_EQ(pkLoaded->GetControllerHead()->GetCycleType(), NiTimeController::REVERSE);
    EXPECT_EQ(pkLoaded->GetControllerHead()->GetEndKeyTime(), 3.0f);
}

TEST(NiObjectNETTest, LinksOfTheWrongKindAreRefused)
{
    NetLoaderScope kLoaders;
    const uint32_t uiV20 = NiObjectStream::PackVersion(20, 0, 0, 4);
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();

    // Object 0 (named object), 1 (controller), 2 (extra data); each case wires them wrongly.
    struct LinkCase
    {
        const char* pcWhat;
        uint32_t uiExtraLink;      // the object's extra-data link
        uint32_t uiControllerLink; // the object's controller link
        uint32_t uiNextLink;       // the controller's next link
        uint32_t uiTargetLink;     // the controller's target link
        bool bLoads;
    };
    // The first row is the valid wiring, and the others each break a link. Object indices run from
    // 0 to 2, so 7 names no object. A link to an existing object of the wrong class has to be
    // refused as well, because it would otherwise be used as a type it is not.
    const LinkCase akCases[] = {
        {"well formed", 2, 1, kNetNullLink, 0, true},
        {"extra data link to a controller", 1, kNetNullLink, kNetNullLink, 0, false},
        {"extra data link to the object itself", 0, kNetNullLink, kNetNullLink, 0, false},
        {"controller link to extra data", 2, 2, kNetNullLink, 0, false},
        {"controller that is its own next", 2, 1, 1, 0, false},
        {"controller next link to the object", 2, 1, 0, 0, false},
        {"controller target is extra data", 2, 1, kNetNullLink, 2, false},
        {"extra data link beyond the objects", 7, 1, kNetNullLink, 0, false},
    };
    for (const LinkCase& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcWhat);
        NetFileBuilder kFile(uiV20);
        NetBytes kObject;
        // This version stores a count of extra data, 1 here, followed by that many links, and then
        // the controller link.
        kObject.Text("obj").U32(1).U32(kCase.uiExtraLink).U32(kCase.uiControllerLink);
        NetBytes kController;
        kController.U32(kCase.uiNextLink).U16(12).F32(1).F32(0).F32(0).F32(1).U32(kCase.uiTargetLink);
        NetBytes kExtra;
        kExtra.Text("e").I32(3);
        kFile.Top(kFile.Add("NetTestObject", kObject));
        kFile.Add("NetTestController", kController);
        kFile.Add("NiIntegerExtraData", kExtra);
        NiObjectStream kStream;
        EXPECT_EQ(NetLoad(kStream, kFile.Build()), kCase.bLoads);
        if (!kCase.bLoads)
        {
            // A refusal must come with the code for a malformed file, so a load that failed for
            // some other reason does not pass.
            EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
        }
    }
    // Compared once after all cases. Failed loads have already created some of their objects and
    // have to release them again.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiObjectNETTest, ControllerChainLoopsAreRefusedWithoutLeaks)
{
    NetLoaderScope kLoaders;
    const uint32_t uiV20 = NiObjectStream::PackVersion(20, 0, 0, 4);
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // Three controllers 1 -> 2 -> 3 -> back to one of them, in every resolution order.
    for (uint32_t uiBack = 1; uiBack <= 3; ++uiBack)
    {
        NetFileBuilder kFile(uiV20);
        NetBytes kObject;
        // No extra data, and the chain starts at object 1.
        kObject.Text("obj").U32(0).U32(1);
        kFile.Top(kFile.Add("NetTestObject", kObject));
        // The next links of controllers 1, 2 and 3. Back to 1 closes a ring over the whole chain,
        // back to 2 one that leaves out the head, and back to 3 makes the last controller its own
        // next.
        const uint32_t auiNext[] = {2, 3, uiBack};
        for (uint32_t uiNext : auiNext)
        {
            NetBytes kController;
            kController.U32(uiNext).U16(12).F32(1).F32(0).F32(0).F32(1).U32(0);
            kFile.Add("NetTestController", kController);
        }
        NiObjectStream kStream;
        EXPECT_FALSE(NetLoad(kStream, kFile.Build())) << uiBack;
        EXPECT_EQ(kStream.GetLastErrorCode(), uint32_t(NiObjectStream::kMalformedFile));
    }
    // The controllers in a ring hold each other by reference, so releasing the object alone would
    // not free them. The links have to be undone or not made at all when the load is refused.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

TEST(NiObjectNETTest, AControllerWhoseTargetDoesNotHoldItLosesTheTarget)
{
    NetLoaderScope kLoaders;
    const uint32_t uiV20 = NiObjectStream::PackVersion(20, 0, 0, 4);
    NetFileBuilder kFile(uiV20);
    NetBytes kHolder;
    // The holder lists controller 2 in its chain, while the controller below names object 1 as its
    // target. Only the target link contradicts the chain, so the file still loads.
    kHolder.Text("holder").U32(0).U32(2);
    NetBytes kOther;
    kOther.Text("other").U32(0).U32(kNetNullLink);
    NetBytes kController;
    kController.U32(kNetNullLink).U16(12).F32(1).F32(0).F32(0).F32(1).U32(1);
    kFile.Top(kFile.Add("NetTestObject", kHolder));
    kFile.Add("NetTestObject", kOther); // released at the end of the load
    kFile.Add("NetTestController", kController);
    NiObjectStream kStream;
    ASSERT_TRUE(NetLoad(kStream, kFile.Build()));
    auto* pkHolder = static_cast<NetTestObject*>(kStream.GetObjectAt(0));
    ASSERT_NE(pkHolder->GetControllerHead(), nullptr);
    // The controller stays in the holder's chain without a target. The object it named is released
    // after the load, and the uncounted pointer to it would otherwise dangle.
    EXPECT_EQ(pkHolder->GetControllerHead()->GetTarget(), nullptr);
}

TEST(NiObjectNETTest, TruncatedAndCorruptedFilesAreRefusedCleanly)
{
    NetLoaderScope kLoaders;
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->SetName("Scene");
    spObject->AddExtraData(NetNamedString("a", "alpha"));
    // An array of strings adds nested lengths to the file, so that cuts and changed bytes also hit
    // counts within counts.
    NiRefPtr<NiStringsExtraData> spStrings = new NiStringsExtraData;
    const char* apcTexts[] = {"x", "yy"};
    spStrings->SetArray(2, apcTexts);
    spObject->AddExtraData(spStrings.get());
    for (int i = 0; i < 3; ++i)
        (new NetTestController)->SetTarget(spObject.get());
    const std::vector<unsigned char> kBytes = NetSave({spObject.get()});
    ASSERT_FALSE(kBytes.empty());

    // Taken after the saved object and its parts exist, so whatever is added by the loads below
    // has to be gone again at the end.
    const uint32_t uiLive = NiRefObject::GetLiveObjectCount();
    // Tries each proper prefix of the file, from no bytes up to one byte less than the whole, and
    // none of them may load.
    for (size_t uiLength = 0; uiLength < kBytes.size(); ++uiLength)
    {
        NiObjectStream kStream;
        EXPECT_FALSE(kStream.Load(kBytes.data(), uint32_t(uiLength))) << uiLength;
    }
    // Every byte replaced by a few values: the load may succeed or fail, but reads nothing
    // outside the file, loops nowhere and leaks nothing.
    for (size_t uiAt = 0; uiAt < kBytes.size(); ++uiAt)
    {
        for (unsigned char ucValue : {0x00, 0x01, 0x7F, 0xFF})
        {
            std::vector<unsigned char> kBad = kBytes;
            kBad[uiAt] = ucValue;
            NiObjectStream kStream;
            // The result is ignored on purpose of the check: a changed byte can still give a valid
            // file, for instance within a text.
            NetLoad(kStream, kBad);
        }
    }
    // Covers both loops. The streams are local to their iterations, so accepted objects are
    // released as well as refused ones.
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiLive);
}

// ---- Cloning and debug lines --------------------------------------------------------------------

TEST(NiObjectNETTest, CloneNamesByTheContextsMode)
{
    NetLoaderScope kLoaders;
    struct ModeCase
    {
        int32_t iMode;
        const char* pcSource;
        const char* pcExpected;
    };
    // The append character is not set before this loop, so the unique case expects the '$' already
    // in force. An unnamed object stays unnamed in each mode, and nothing is appended to a null
    // name.
    const ModeCase akCases[] = {
        {CloneSettings::COPY_NONE, "Hat", nullptr},
        {CloneSettings::COPY_EXACT, "Hat", "Hat"},
        {CloneSettings::COPY_UNIQUE, "Hat", "Hat$"},
        {CloneSettings::COPY_UNIQUE, nullptr, nullptr},
        {CloneSettings::COPY_EXACT, nullptr, nullptr},
    };
    for (const ModeCase& kCase : akCases)
    {
        CloneSettings::SetNameMode(kCase.iMode);
        NiRefPtr<NetTestObject> spObject = new NetTestObject;
        spObject->SetName(kCase.pcSource);
        spObject->AddExtraData(NetNamedString("tag"));
        NiRefPtr<NiObject> spCopy = spObject->Clone();
        auto* pkCopy = static_cast<NetTestObject*>(spCopy.get());
        ASSERT_NE(pkCopy, spObject.get());
        if (kCase.pcExpected == nullptr)
        {
            EXPECT_EQ(pkCopy->GetName(), nullptr);
        }
        else
        {
            EXPECT_STREQ(pkCopy->GetName(), kCase.pcExpected);
        }
        EXPECT_EQ(NetExtraNames(*pkCopy), (std::vector<std::string>{"tag"})); // extra data keep their names
    }
    CloneSettings::SetNameMode(CloneSettings::COPY_UNIQUE);
    // The append character is read when the copy is made, so a change applies to the next Clone:
    // "Hat" becomes "Hat#".
    CloneSettings::SetAppendChar('#');
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->SetName("Hat");
    NiRefPtr<NiObject> spCopy = spObject->Clone();
    EXPECT_STREQ(static_cast<NetTestObject*>(spCopy.get())->GetName(), "Hat#");
}

TEST(NiObjectNETTest, CloneCopiesExtraDataAndControllers)
{
    NetLoaderScope kLoaders;
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->SetName("Body");
    // A plain NiExtraData is shared between original and copy, while the string data are
    // duplicated. The pointer comparisons below tell the two apart.
    NiRefPtr<NiExtraData> spPlain = new NiExtraData;
    spPlain->SetName("plain");
    NiRefPtr<NiStringExtraData> spText = NetNamedString("text", "value");
    spObject->AddExtraData(spPlain.get());
    spObject->AddExtraData(spText.get());
    spObject->AddExtraData(new NetTestPrivateExtraData);
    NiRefPtr<NetTestController> spSecond = new NetTestController;
    NiRefPtr<NetTestController> spFirst = new NetTestController;
    // Connected in reverse, since SetTarget adds at the head: spFirst ends up in front.
    spSecond->SetTarget(spObject.get());
    spFirst->SetTarget(spObject.get());
    spFirst->SetPhase(0.5f);
    // Runs the controller once, so that its last time and accumulated time have been set by a
    // computation. The copy has to take over this running state and not just the settings.
    spFirst->ComputeScaledTime(2.0f);

    NiRefPtr<NiObject> spCopyObject = spObject->Clone();
    auto* pkCopy = static_cast<NetTestObject*>(spCopyObject.get());
    EXPECT_STREQ(pkCopy->GetName(), "Body");
    EXPECT_EQ(NetExtraNames(*pkCopy), (std::vector<std::string>{"plain", "text"})); // not the private one
    EXPECT_EQ(pkCopy->GetExtraData("plain"), spPlain.get());                   // shared
    EXPECT_NE(pkCopy->GetExtraData("text"), spText.get());                     // copied
    EXPECT_TRUE(pkCopy->GetExtraData("text")->IsEqual(spText.get()));

    const std::vector<NiTimeController*> kChain = NetChainOf(*pkCopy);
    ASSERT_EQ(kChain.size(), 2u);
    EXPECT_NE(kChain[0], spFirst.get());
    EXPECT_NE(kChain[1], spSecond.get());
    // The copies control the copy. The original controllers keep their own target, as checked
    // further down.
    EXPECT_EQ(kChain[0]->GetTarget(), pkCopy);
    EXPECT_EQ(kChain[1]->GetTarget(), pkCopy);
    EXPECT_EQ(kChain[0]->GetPhase(), 0.5f);
    EXPECT_EQ(kChain[0]->GetLastTime(), 2.0f);
    EXPECT_EQ(kChain[0]->GetAccumulatedTime(), spFirst->GetAccumulatedTime());
    EXPECT_EQ(spFirst->GetTarget(), spObject.get());
    EXPECT_FALSE(pkCopy->IsEqual(spObject.get())); // the private extra data is missing
}

TEST(NiObjectNETTest, DebugLinesListTheObjectThenItsExtraDataAndControllers)
{
    NiRefPtr<NetTestObject> spObject = new NetTestObject;
    spObject->SetName("Lamp");
    spObject->AddExtraData(NetNamedString("z", "last"));
    NiRefPtr<NiIntegerExtraData> spInteger = new NiIntegerExtraData;
    spInteger->SetValue(42);
    // Added after "z" but sorted before it by name, so its value 42 has to be listed first.
    spObject->AddExtraDataWithName("a", spInteger.get());
    (new NetTestController)->SetTarget(spObject.get());

    const std::vector<std::string> kLines = NetDebugLines(*spObject);
    ASSERT_GE(kLines.size(), 5u);
    EXPECT_EQ(kLines[0], "--- NiObject ---");
    EXPECT_EQ(kLines[3], "--- NiObjectNET ---");
    EXPECT_EQ(kLines[4], "m_pcName = Lamp");
    const int iInteger = NetFindLine(kLines, "m_iValue = 42");
    const int iString = NetFindLine(kLines, "m_pString = last");
    const int iController = NetFindLine(kLines, "--- NiTimeController ---");
    // The entries follow the object's own lines. The same comparison fails if the line is not
    // found at all.
    EXPECT_GT(iInteger, 4);
    EXPECT_GT(iString, iInteger); // name order: a before z
    EXPECT_GT(iController, iString);

    NiRefPtr<NetTestObject> spUnnamed = new NetTestObject;
    // An unnamed object prints the word NULL, so the line is there with or without a name.
    EXPECT_EQ(NetDebugLines(*spUnnamed)[4], "m_pcName = NULL");
}
