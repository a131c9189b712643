/*
 * Appends fields to the end of a request body, so the order of the calls is the order of the
 * bytes.
 */
#include "client/windows/pattern/WindowRequest.h"

void PutNameField(std::vector<uint8_t>& rkBody, std::string_view kName, size_t uiWidth)
{
    const size_t uiStart = rkBody.size();
    // Zero-filling first pads short names; a name of full width gets no NUL.
    rkBody.resize(uiStart + uiWidth, 0);
    for (size_t i = 0; i < kName.size() && i < uiWidth && kName[i] != '\0'; ++i)
        rkBody[uiStart + i] = static_cast<uint8_t>(kName[i]);
}

void PutBytes(std::vector<uint8_t>& rkBody, std::span<const uint8_t> kBytes)
{
    rkBody.insert(rkBody.end(), kBytes.begin(), kBytes.end());
}

void PutU32(std::vector<uint8_t>& rkBody, uint32_t uiValue)
{
    // Lowest byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        rkBody.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
}
