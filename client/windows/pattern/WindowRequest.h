#pragma once
// A request a window asks its owner to send: department, command and the body bytes as the
// server reads them (little-endian, fixed-width names NUL-padded, reserved bytes zero). The owner
// writes it on the session; windows and their tests only build it.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct WindowRequest
{
    uint8_t ucDepartment = 0;
    uint8_t ucCommand = 0;
    std::vector<uint8_t> kBody;

    bool operator==(const WindowRequest&) const = default;
};

// Appends a name as a field of uiWidth bytes: at most uiWidth bytes of it, the rest zero.
void PutNameField(std::vector<uint8_t>& rkBody, std::string_view kName, size_t uiWidth = 16);
// Appends the fixed-width bytes as they are (a 16-byte name kept with every byte).
void PutBytes(std::vector<uint8_t>& rkBody, std::span<const uint8_t> kBytes);
void PutU32(std::vector<uint8_t>& rkBody, uint32_t uiValue);
