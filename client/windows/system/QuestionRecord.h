#pragma once
// The server's question for the message box: a body text of up to five lines, up to three
// answers each with the byte sent back, and an optional place in the world the player must stay
// near. Read from the whole message; each text is bounded by its width and by the message, and
// fields the message does not reach stay empty (0).
#include <array>
#include <cstdint>
#include <span>
#include <string>

struct QuestionRecord
{
    static constexpr size_t kBodyBytes = 128;
    static constexpr size_t kLabelBytes = 32;
    // The message must reach the answer count.
    static constexpr size_t kMinimumBytes = 142;
    static constexpr int16_t kNoAnchor = -1;

    std::string kBody;
    uint8_t ucDialogLevel = 0;
    int16_t sAnchorId = kNoAnchor;
    uint32_t uiAnchorX = 0;
    uint32_t uiAnchorY = 0;
    uint16_t usMaxDistance = 0;
    uint8_t ucAnswerCount = 0;  // at most 3
    std::array<uint8_t, 3> aucResult{};
    std::array<std::string, 3> akLabel;
};

// False (the record left empty) for a message shorter than kMinimumBytes.
bool ReadQuestionRecord(std::span<const uint8_t> kMessage, QuestionRecord& rkOut);
