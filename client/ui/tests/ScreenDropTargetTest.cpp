/*
 * Drags are pushed through a ScreenDropTarget, and the tests check which of them become drop
 * requests, what those requests send and what ends them. The fixture's hooks stand between the
 * code and the game: they unpack the drag, look up items in a map and give a fixed player
 * position, and they log sounds, academy slots and quest counts. An accepted drop sends nothing
 * until the event tree is updated; the request then starts, and its send event reaches the
 * recorder given to the target as its state. Replies are fed to the request by hand.
 */
#include "client/ui/tests/UiCompositeSupport.h"

#include "client/app/framework/PgEventNode.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <map>

namespace
{
// The kind of the test's item drags: only these the reader takes as items.
constexpr uintptr_t kTestItemDrag = 0x5A17;

// The in-game state as the drop sees it: records the requests it is asked to send.
class SendRecorder : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind != ItemDropRequest::kSendEvent)
            return;
        // The event value carries the address of the send request. Its bytes are copied here, so
        // the record does not depend on the sender's buffer after the call.
        const auto* pkSend = reinterpret_cast<const UiSendRequest*>(uiData);
        m_kSent.push_back({pkSend->m_uiDepartment, pkSend->m_uiCommand,
                           std::vector<uint8_t>(pkSend->m_pucBytes, pkSend->m_pucBytes + pkSend->m_uiLength)});
    }
    struct Sent
    {
        uint32_t m_uiDepartment, m_uiCommand;
        std::vector<uint8_t> m_kBytes;
    };
    std::vector<Sent> m_kSent;
};
} // namespace

// The base fixture is set up first and torn down last, around the hooks and the drop target.
class DropTest : public UiCompositeTest
{
protected:
    void SetUp() override
    {
        UiCompositeTest::SetUp();
        ItemDropHooks kHooks;
        kHooks.m_kReadPayload = [](const UiDrag& kDrag, ItemDragPayload& rkPayload) {
            // The kind is compared before the cast, because only a drag of this kind is known to
            // point at an ItemDragPayload.
            if (kDrag.m_uiKind != kTestItemDrag)
                return false;
            rkPayload = *reinterpret_cast<const ItemDragPayload*>(kDrag.m_uiData);
            return true;
        };
        kHooks.m_kPlaySound = [this](uint32_t uiSound) { m_kSounds.push_back(uiSound); };
        kHooks.m_kAcademyCompensation = [this](uint16_t usSlot) { m_kAcademy.push_back(usSlot); };
        // The fractions show how the position is converted: 1234.9 is sent as 1234 and -56.7 as
        // -56, so both are cut toward zero, not rounded down.
        kHooks.m_kPlayerPosition = [](float& rfX, float& rfY) {
            rfX = 1234.9f;
            rfY = -56.7f;
            return true;
        };
        kHooks.m_kFindItem = [this](uint32_t uiInventory, uint32_t uiSlot, uint16_t& rusItem) {
            // Same key as a request's location: inventory * 1024 + slot, so slot 5 of inventory 9
            // is 9221.
            auto it = m_kItems.find(uiInventory * 1024 + uiSlot);
            if (it == m_kItems.end())
                return false;
            rusItem = it->second;
            return true;
        };
        // A fixed 4, different from the counts dropped, shows that the quest count comes from the
        // bag and not from the drag.
        kHooks.m_kCountInBag = [](uint16_t) { return 4u; };
        kHooks.m_kQuestItemCount = [this](uint16_t usItem, uint32_t uiCount) { m_kQuest.push_back({usItem, uiCount}); };
        SetItemDropHooks(std::move(kHooks));
        m_pkTarget = CreateScreenDropTarget(2048, 1536, &m_kState);
        ASSERT_NE(m_pkTarget, nullptr);
    }
    void TearDown() override
    {
        // Requests are ended while the recorder and the hooks still exist. The hooks capture this
        // fixture, so they are replaced before it is destroyed.
        FinishEventTree();
        SetItemDropHooks(ItemDropHooks());
        UiCompositeTest::TearDown();
    }
    // Returns only whether the window took the drag. A true result does not mean that anything was
    // sent: the request can still finish without sending.
    bool Drop(const ItemDragPayload& kPayload)
    {
        UiDrag kDrag;
        kDrag.m_uiKind = kTestItemDrag;
        // The payload is passed by address and needs to live only until this call returns, so
        // callers can pass a temporary.
        kDrag.m_uiData = reinterpret_cast<uintptr_t>(&kPayload);
        const bool bTaken = m_pkTarget->CanDrop(&kDrag, 10, 10);
        // The listener tree starts the new request on its next pass.
        UpdateEventTree(0.0f);
        return bTaken;
    }
    // The expected message body: a 16-bit location, then count, x and y as 32-bit values, 14 bytes
    // in all.
    static std::vector<uint8_t> Bytes(uint16_t usLocation, int32_t iCount, int32_t iX, int32_t iY)
    {
        ByteWriter kWriter;
        kWriter.U16(usLocation);
        kWriter.I32(iCount);
        kWriter.I32(iX);
        kWriter.I32(iY);
        return kWriter.Release();
    }
    SendRecorder m_kState;
    ScreenDropTarget* m_pkTarget = nullptr;
    std::map<uint32_t, uint16_t> m_kItems;
    std::vector<uint32_t> m_kSounds;
    std::vector<uint16_t> m_kAcademy;
    std::vector<std::pair<uint16_t, uint32_t>> m_kQuest;
};

TEST_F(DropTest, BagSlotDropSendsTheLocationCountAndPosition)
{
    EXPECT_EQ(m_pkTarget->GetWidth(), 2048);
    m_kItems[9 * 1024 + 5] = 700;
    ASSERT_TRUE(Drop({0, 5, false, 3}));
    ASSERT_EQ(m_kState.m_kSent.size(), 1u);
    EXPECT_EQ(m_kState.m_kSent[0].m_uiDepartment, 12u);
    EXPECT_EQ(m_kState.m_kSent[0].m_uiCommand, 7u);
    // The position is the player's, not the pointer's 10, 10 given to CanDrop.
    EXPECT_EQ(m_kState.m_kSent[0].m_kBytes, Bytes(9221, 3, 1234, -56));
    ItemDropRequest* pkRequest = m_pkTarget->GetLastRequest();
    ASSERT_NE(pkRequest, nullptr);
    EXPECT_EQ(pkRequest->GetCount(), 0);
    EXPECT_FALSE(pkRequest->IsFinished());

    // Confirmation: the quest counts learn the item's new number; the request finishes.
    std::vector<uint8_t> kReply = {0x01, 0x03};
    ByteReader kReader(kReply.data(), kReply.size());
    // Command 8 answers the sent command 7. The bytes 01 03 read low byte first are 0x0301, which
    // is 769, the confirming result.
    EXPECT_TRUE(pkRequest->OnPacket(12, 8, kReader));
    EXPECT_TRUE(pkRequest->IsFinished());
    ASSERT_EQ(m_kQuest.size(), 1u);
    EXPECT_EQ(m_kQuest[0], (std::pair<uint16_t, uint32_t>{700, 4}));
}

TEST_F(DropTest, SourcesMapToTheirInventoriesAndLimits)
{
    struct Case
    {
        uint32_t uiKind;
        uint16_t usSlot;
        bool bAccepted;
        uint16_t usLocation;
    };
    // Slot 0x405 is 1024 + 5, yet the expected location is 9 * 1024 + 5: only the low ten bits of
    // the slot count, otherwise it would spill into inventory 10.
    const Case kCases[] = {
        {1, 28, true, 8 * 1024 + 28}, {14, 98, true, 3 * 1024 + 98}, {15, 2, true, 13 * 1024 + 2},
        {16, 3, true, 14 * 1024 + 3}, {17, 4, true, 16 * 1024 + 4}, {0, 0x405, true, 9 * 1024 + 5},
        {2, 1, false, 0},             {99, 1, false, 0},
    };
    for (const Case& k : kCases)
    {
        EXPECT_EQ(Drop({k.uiKind, k.usSlot, false, 1}), k.bAccepted) << k.uiKind;
        if (k.bAccepted)
            EXPECT_EQ(m_pkTarget->GetLastRequest()->GetLocation(), k.usLocation) << k.uiKind;
    }
    // No item there: accepted by the window, but the request finishes without sending.
    EXPECT_TRUE(m_kState.m_kSent.empty());
    EXPECT_TRUE(m_pkTarget->GetLastRequest()->IsFinished());
}

TEST_F(DropTest, InUseAcademyAndSoundSources)
{
    // The item exists, so the refusal below comes from the in-use flag and not from an empty slot.
    m_kItems[9 * 1024 + 1] = 1;
    EXPECT_FALSE(Drop({0, 1, true, 1}));
    EXPECT_TRUE(m_kState.m_kSent.empty());
    // Kind 20 hands its slot to the academy hook and kind 4 plays sound 3; both are still refused
    // as drops.
    EXPECT_FALSE(Drop({20, 17, false, 1}));
    EXPECT_EQ(m_kAcademy, std::vector<uint16_t>{17});
    EXPECT_FALSE(Drop({4, 1, false, 1}));
    EXPECT_EQ(m_kSounds, std::vector<uint32_t>{3});
    UiDrag kEmpty;
    EXPECT_FALSE(m_pkTarget->CanDrop(&kEmpty, 0, 0));
    EXPECT_FALSE(m_pkTarget->CanDrop(nullptr, 0, 0));
}

TEST_F(DropTest, ADragTheReaderDoesNotTakeIsRefusedUnread)
{
    // A drag of another kind whose data is far too small for an item payload: never read.
    m_kItems[9 * 1024 + 1] = 1;
    const uint8_t ucTiny = 0;
    UiDrag kOther;
    kOther.m_uiKind = 3;
    kOther.m_uiData = reinterpret_cast<uintptr_t>(&ucTiny);
    EXPECT_FALSE(m_pkTarget->CanDrop(&kOther, 10, 10));
    // Without a reader nothing is taken, not even an item drag.
    SetItemDropHooks(ItemDropHooks());
    EXPECT_FALSE(Drop({0, 1, false, 1}));
    EXPECT_TRUE(m_kState.m_kSent.empty());
}

TEST_F(DropTest, RequestsFinishOnUnknownLocationsRefusalsAndAnswers)
{
    // A slot beyond the limit, and an inventory type outside the table, both finish at once.
    for (uint16_t usLocation : {static_cast<uint16_t>(9 * 1024 + 96), static_cast<uint16_t>(5 * 1024 + 1)})
    {
        // An item is placed at both locations, so a failed lookup cannot be what ends the request.
        m_kItems[usLocation] = 5;
        NiRefPtr<ItemDropRequest> spRequest = new ItemDropRequest(usLocation, 1, 0, 0);
        // The request is started by hand, outside the event tree. With the recorder as owner, a
        // wrongly sent message would show up in m_kSent.
        spRequest->SetOwner(&m_kState);
        spRequest->OnStart();
        EXPECT_TRUE(spRequest->IsFinished()) << usLocation;
    }
    EXPECT_TRUE(m_kState.m_kSent.empty());

    // A result other than 769 finishes without touching the quest counts; other messages are
    // not handled.
    m_kItems[9 * 1024 + 2] = 8;
    NiRefPtr<ItemDropRequest> spRequest = new ItemDropRequest(9 * 1024 + 2, 1, 0, 0);
    ItemDropRequest& kRequest = *spRequest;
    kRequest.OnStart();
    std::vector<uint8_t> kReply = {0x02, 0x03};
    // Each packet gets its own reader, so bytes read by one call cannot affect the next.
    ByteReader kOther(kReply.data(), kReply.size());
    EXPECT_FALSE(kRequest.OnPacket(12, 9, kOther));
    EXPECT_FALSE(kRequest.IsFinished());
    ByteReader kRefused(kReply.data(), kReply.size());
    EXPECT_TRUE(kRequest.OnPacket(12, 8, kRefused));
    EXPECT_TRUE(kRequest.IsFinished());
    EXPECT_TRUE(m_kQuest.empty());

    // A short reply reads as a failure, not as a confirmation.
    NiRefPtr<ItemDropRequest> spShort = new ItemDropRequest(9 * 1024 + 2, 1, 0, 0);
    ByteReader kEmpty(nullptr, 0);
    // This request was never started, and it still handles the reply.
    EXPECT_TRUE(spShort->OnPacket(12, 8, kEmpty));
    EXPECT_TRUE(m_kQuest.empty());

    // Event 26 with value 1 finishes.
    NiRefPtr<ItemDropRequest> spDismissed = new ItemDropRequest(9 * 1024 + 2, 1, 0, 0);
    spDismissed->OnEvent(26, 1, nullptr);
    EXPECT_TRUE(spDismissed->IsFinished());
}
