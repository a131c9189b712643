#include "client/windows/system/QuestionRecord.h"

#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t kQrLevelAt = 128;
constexpr size_t kQrAnchorAt = 129;
constexpr size_t kQrCountAt = 141;
constexpr size_t kQrAnswerAt[3] = {142, 175, 208};

// The text at the offset up to its terminator, its width and the end of the message.
std::string QrTextAt(std::span<const uint8_t> kMessage, size_t uiAt, size_t uiWidth)
{
    if (uiAt >= kMessage.size())
        return std::string();
    const size_t uiRoom = std::min(uiWidth, kMessage.size() - uiAt);
    const auto* pcStart = reinterpret_cast<const char*>(kMessage.data() + uiAt);
    const void* pvEnd = std::memchr(pcStart, 0, uiRoom);
    const size_t uiLength = pvEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(pvEnd) - pcStart) : uiRoom;
    return std::string(pcStart, uiLength);
}
}  // namespace

bool ReadQuestionRecord(std::span<const uint8_t> kMessage, QuestionRecord& rkOut)
{
    rkOut = QuestionRecord();
    if (kMessage.size() < QuestionRecord::kMinimumBytes)
        return false;
    // The body's last byte is its terminator's place: at most 127 characters.
    rkOut.kBody = QrTextAt(kMessage, 0, QuestionRecord::kBodyBytes - 1);
    ByteReader kFixed(kMessage.data(), kMessage.size());
    kFixed.Seek(kQrLevelAt);
    rkOut.ucDialogLevel = kFixed.U8();
    kFixed.Seek(kQrAnchorAt);
    rkOut.sAnchorId = static_cast<int16_t>(kFixed.U16());
    rkOut.uiAnchorX = kFixed.U32();
    rkOut.uiAnchorY = kFixed.U32();
    rkOut.usMaxDistance = kFixed.U16();
    kFixed.Seek(kQrCountAt);
    rkOut.ucAnswerCount = std::min<uint8_t>(kFixed.U8(), 3);
    for (size_t i = 0; i < 3; ++i)
    {
        if (kQrAnswerAt[i] >= kMessage.size())
            break;
        rkOut.aucResult[i] = kMessage[kQrAnswerAt[i]];
        // The third label has no stated width: the message's end bounds it (and the label width
        // keeps it to what a button can show).
        rkOut.akLabel[i] = QrTextAt(kMessage, kQrAnswerAt[i] + 1, QuestionRecord::kLabelBytes - 1);
    }
    return true;
}
