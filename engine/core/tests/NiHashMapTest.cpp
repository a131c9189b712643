/*
 * Checks the hash maps through their public calls: bucket choice, iteration order, replacement,
 * removal and what each map owns. Keys are either plain values or C texts, which a map copies when
 * its second constructor argument is true and otherwise stores as the caller's pointer. Ownership
 * shows up through address comparisons, reference counts, a counter bumped by each destroyed test
 * item, and the number of pool nodes in use. Several tests close an inner scope before their last
 * check, so that the map's destructor is covered too.
 */
#include "engine/core/containers/ListNodePool.h"
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/object/NiRefObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Reference-counted value that reports its own destruction, so a test can tell a released item
// from one that is still held.
class MapTestItem : public NiRefObject
{
public:
    explicit MapTestItem(int* piDestroyed = nullptr) : m_piDestroyed(piDestroyed) {}
    ~MapTestItem() override
    {
        if (m_piDestroyed)
            ++*m_piDestroyed;
    }
    // Counter owned by the test, which must outlive the item; null means the destruction is not
    // counted.
    int* m_piDestroyed;
};

// Walks a map into a vector so that order and contents compare in one step. TKEY and TVAL appear
// only in the return type and body, so callers must spell out all three template arguments.
template <class TMap, class TKEY, class TVAL>
std::vector<std::pair<TKEY, TVAL>> MapTestItems(const TMap& kMap)
{
    std::vector<std::pair<TKEY, TVAL>> kOut;
    NiPosition kPos = kMap.GetFirstPos();
    while (kPos)
    {
        TKEY key{};
        TVAL val{};
        // GetNext fills key and value and also advances kPos, which becomes null after the last
        // entry and ends the loop.
        kMap.GetNext(kPos, key, val);
        kOut.emplace_back(key, val);
    }
    return kOut;
}
} // namespace

TEST(NiHashMapTest, IterationIsBucketByBucketNewestFirst)
{
    NiHashMap<uint32_t, uint32_t> kMap(5);
    const uint32_t auiKeys[] = {1, 6, 2, 11, 5, 13, 10};
    for (uint32_t uiKey : auiKeys)
        kMap.SetAt(uiKey, uiKey * 100);
    EXPECT_EQ(kMap.GetCount(), 7u);
    // Buckets: 0 {5, 10}, 1 {1, 6, 11}, 2 {2}, 3 {13}; newest first within each.
    const std::vector<std::pair<uint32_t, uint32_t>> kExpected = {
        {10, 1000}, {5, 500}, {11, 1100}, {6, 600}, {1, 100}, {2, 200}, {13, 1300}};
    // The extra parentheses keep the macro from splitting its argument at the template commas.
    EXPECT_EQ((MapTestItems<NiHashMap<uint32_t, uint32_t>, uint32_t, uint32_t>(kMap)), kExpected);
    NiHashMap<int, int> kEmpty(37);
    EXPECT_EQ(kEmpty.GetFirstPos(), nullptr);
}

TEST(NiHashMapTest, GetSetRemove)
{
    NiHashMap<int, int> kMap(37);
    // A marker value, so that a failed lookup that wrote to its output would show.
    int iValue = -7;
    EXPECT_FALSE(kMap.GetAt(3, iValue));
    EXPECT_EQ(iValue, -7); // untouched when absent
    kMap.SetAt(3, 30);
    kMap.SetAt(40, 400); // same bucket as 3
    kMap.SetAt(3, 31);   // replaced in place
    EXPECT_EQ(kMap.GetCount(), 2u);
    EXPECT_TRUE(kMap.GetAt(3, iValue));
    EXPECT_EQ(iValue, 31);
    EXPECT_TRUE(kMap.RemoveAt(3));
    // The second removal finds nothing and returns false, and the entry for 40 in the same bucket
    // survives.
    EXPECT_FALSE(kMap.RemoveAt(3));
    EXPECT_EQ(kMap.GetCount(), 1u);
    EXPECT_TRUE(kMap.GetAt(40, iValue));
    EXPECT_EQ(iValue, 400);
    kMap.RemoveAll();
    EXPECT_EQ(kMap.GetCount(), 0u);
    EXPECT_FALSE(kMap.GetAt(40, iValue));
    // A map stays usable after RemoveAll.
    kMap.SetAt(40, 1);
    EXPECT_EQ(kMap.GetCount(), 1u);
}

TEST(NiHashMapTest, PointerKeysUseTheirLow32BitsModuloTheBucketCount)
{
    NiHashMap<void*, int> kMap(37);
    // The low 32 bits are 0x25 = 37, giving bucket 37 % 37 = 0; the full 64-bit value modulo 37
    // would give 7.
    void* pvKey = reinterpret_cast<void*>(static_cast<uintptr_t>(0x100000025ull));
    EXPECT_EQ(kMap.KeyToBucket(pvKey), 0x25u % 37u);
    kMap.SetAt(pvKey, 5);
    int iValue = 0;
    EXPECT_TRUE(kMap.GetAt(pvKey, iValue));
    // This key lands in the same bucket 0 but differs in the high bits, so matching must compare
    // whole pointers.
    EXPECT_FALSE(kMap.GetAt(reinterpret_cast<void*>(static_cast<uintptr_t>(0x25)), iValue));
}

TEST(NiStringHashMapTest, TextHashValues)
{
    // h = h * 33 + c with each byte as a signed 8-bit value, 32-bit wrap-around.
    EXPECT_EQ(NiTextKeyHash(""), 0u);
    // A null text hashes like the empty one instead of being read.
    EXPECT_EQ(NiTextKeyHash(nullptr), 0u);
    EXPECT_EQ(NiTextKeyHash("a"), 97u);
    EXPECT_EQ(NiTextKeyHash("ab"), 97u * 33u + 98u);                // 3299
    EXPECT_EQ(NiTextKeyHash("abc"), (97u * 33u + 98u) * 33u + 99u); // 108966
    EXPECT_EQ(NiTextKeyHash("abc"), 108966u);
    EXPECT_EQ(NiTextKeyHash("\xff"), 0xFFFFFFFFu);                  // -1
    // The literal is split because a hex escape takes every hex digit that follows, so the "a"
    // would join it. The sum is -4224 + 97 = -4127, which wraps to 4294963169.
    EXPECT_EQ(NiTextKeyHash("\x80" "a"), static_cast<uint32_t>(-128 * 33 + 97));
    EXPECT_EQ(NiTextKeyHash("NiNode"), static_cast<uint32_t>(((((78u * 33u + 105u) * 33u + 78u) * 33u + 111u) * 33u + 100u) * 33u + 101u));

    NiStringHashMap<int> kMap(37);
    EXPECT_EQ(kMap.KeyToBucket("abc"), 108966u % 37u); // 1
    EXPECT_EQ(kMap.KeyToBucket("abc"), 1u);
    NiStringHashMap<int> kRegistry(59);
    // 59 * 1846 = 108914, so the remainder is 52.
    EXPECT_EQ(kRegistry.KeyToBucket("abc"), 108966u % 59u);
}

TEST(NiStringHashMapTest, KeysAreCaseSensitive)
{
    NiStringHashMap<int> kMap(37, true);
    kMap.SetAt("Key", 1);
    kMap.SetAt("key", 2);
    kMap.SetAt("KEY", 3);
    EXPECT_EQ(kMap.GetCount(), 3u);
    int iValue = 0;
    EXPECT_TRUE(kMap.GetAt("key", iValue));
    EXPECT_EQ(iValue, 2);
    EXPECT_TRUE(kMap.GetAt("Key", iValue));
    EXPECT_EQ(iValue, 1);
    EXPECT_FALSE(kMap.GetAt("kEy", iValue));
    EXPECT_TRUE(kMap.KeysEqual("abc", "abc"));
    EXPECT_FALSE(kMap.KeysEqual("abc", "abC"));
    // A shared prefix is not enough, because the lengths differ.
    EXPECT_FALSE(kMap.KeysEqual("abc", "abcd"));
}

TEST(NiStringHashMapTest, CopyingMapReplacesTheStoredKeyCopy)
{
    NiStringHashMap<int> kMap(37, true);
    char acFirst[] = "texture.dds";
    kMap.SetAt(acFirst, 1);
    NiPosition kPos = kMap.GetFirstPos();
    const char* pcStored = nullptr;
    int iValue = 0;
    kMap.GetNext(kPos, pcStored, iValue);
    EXPECT_NE(pcStored, acFirst);
    EXPECT_STREQ(pcStored, "texture.dds");
    acFirst[0] = 'X'; // the caller's text may change afterwards
    EXPECT_TRUE(kMap.GetAt("texture.dds", iValue));

    std::string kSecond = "texture.dds";
    // Same text at another address: the key matches by content, so the entry is replaced and the
    // count stays 1.
    kMap.SetAt(kSecond.c_str(), 2);
    EXPECT_EQ(kMap.GetCount(), 1u);
    kPos = kMap.GetFirstPos();
    const char* pcReplaced = nullptr;
    kMap.GetNext(kPos, pcReplaced, iValue);
    EXPECT_EQ(iValue, 2);
    EXPECT_NE(pcReplaced, kSecond.c_str());
    EXPECT_STREQ(pcReplaced, "texture.dds");

    // Setting with the stored key itself copies it before the old copy is freed.
    kMap.SetAt(pcReplaced, 3);
    // The lookup uses a literal because pcReplaced pointed at the copy that the last SetAt freed.
    EXPECT_TRUE(kMap.GetAt("texture.dds", iValue));
    EXPECT_EQ(iValue, 3);
    EXPECT_TRUE(kMap.RemoveAt("texture.dds"));
    EXPECT_EQ(kMap.GetCount(), 0u);
}

TEST(NiStringHashMapTest, NonCopyingMapStoresTheCallersText)
{
    // The map keeps only this pointer, so the text has to outlive the map; a literal does.
    static const char* const s_pcName = "NiNode";
    NiStringHashMap<int> kMap(59);
    EXPECT_FALSE(kMap.GetCopyKeys());
    kMap.SetAt(s_pcName, 7);
    NiPosition kPos = kMap.GetFirstPos();
    const char* pcStored = nullptr;
    int iValue = 0;
    kMap.GetNext(kPos, pcStored, iValue);
    EXPECT_EQ(pcStored, s_pcName);
    EXPECT_EQ(kPos, nullptr);
}

TEST(NiRefPtrHashMapTest, ValuesAreHeldWithOneReference)
{
    int iDestroyed = 0;
    {
        NiRefPtrHashMap<int, MapTestItem> kMap(37);
        MapTestItem* pkA = new MapTestItem(&iDestroyed);
        MapTestItem* pkB = new MapTestItem(&iDestroyed);
        kMap.SetAt(1, pkA);
        kMap.SetAt(2, pkB);
        // The map's reference is the only one, since the raw pointers pkA and pkB hold none.
        EXPECT_EQ(pkA->GetRefCount(), 1u);

        // Re-setting the only holder's value must not destroy it.
        kMap.SetAt(1, pkA);
        EXPECT_EQ(iDestroyed, 0);
        EXPECT_EQ(pkA->GetRefCount(), 1u);

        NiRefPtr<MapTestItem> spOut;
        EXPECT_TRUE(kMap.GetAt(1, spOut));
        EXPECT_EQ(spOut.get(), pkA);
        EXPECT_EQ(pkA->GetRefCount(), 2u);
        // Unlike the plain map, a miss overwrites the output with null, which drops spOut's
        // reference and takes pkA from 2 back to 1.
        EXPECT_FALSE(kMap.GetAt(9, spOut));
        EXPECT_FALSE(spOut); // null when absent
        EXPECT_EQ(pkA->GetRefCount(), 1u);

        // This destroys the first item, so pkA must not be used from here on. pkB now sits under
        // keys 1 and 2 with one reference for each.
        kMap.SetAt(1, pkB); // the old value is released
        EXPECT_EQ(iDestroyed, 1);
        EXPECT_EQ(pkB->GetRefCount(), 2u);
        EXPECT_TRUE(kMap.RemoveAt(2));
        EXPECT_EQ(pkB->GetRefCount(), 1u);

        NiPosition kPos = kMap.GetFirstPos();
        int iKey = 0;
        kMap.GetNext(kPos, iKey, spOut);
        EXPECT_EQ(iKey, 1);
        EXPECT_EQ(spOut.get(), pkB);
        spOut = nullptr;
        kMap.SetAt(5, new MapTestItem(&iDestroyed));
    }
    // One item died when key 1 was replaced; the other two, under keys 1 and 5, die with the map.
    EXPECT_EQ(iDestroyed, 3);
}

TEST(NiRefPtrHashMapTest, TextKeysWithCopiesAndReferences)
{
    int iDestroyed = 0;
    {
        NiRefPtrHashMap<const char*, MapTestItem> kMap(37, true);
        EXPECT_TRUE(kMap.GetCopyKeys());
        std::string kName = "Sword.nif";
        kMap.SetAt(kName.c_str(), new MapTestItem(&iDestroyed));
        kName = "changed";
        NiRefPtr<MapTestItem> spOut;
        EXPECT_TRUE(kMap.GetAt("Sword.nif", spOut));
        // The miss also clears spOut; otherwise its reference would keep the item alive through
        // RemoveAll and the count below would stay 0.
        EXPECT_FALSE(kMap.GetAt("sword.nif", spOut));
        kMap.RemoveAll();
        EXPECT_EQ(iDestroyed, 1);
        kMap.SetAt("Shield.nif", new MapTestItem(&iDestroyed));
    }
    EXPECT_EQ(iDestroyed, 2);
}

TEST(NiHashMapTest, NodesReturnToThePool)
{
    // The pool's count is static and may include nodes held elsewhere, so the checks measure the
    // change from this baseline.
    const uint32_t uiInUse = ListNodePool::GetNodesInUse();
    {
        NiStringHashMap<int> kMap(37, true);
        kMap.SetAt("a", 1);
        kMap.SetAt("b", 2);
        // Replacing a value reuses the entry's node, so three SetAt calls take only two nodes.
        kMap.SetAt("a", 3);
        EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse + 2);
        kMap.RemoveAt("b");
        EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse + 1);
    }
    EXPECT_EQ(ListNodePool::GetNodesInUse(), uiInUse);
}
