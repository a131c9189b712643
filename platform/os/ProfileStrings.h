#pragma once
// Reading settings files in the profile syntax ("[section]" lines, "key=value" lines, comment
// lines starting with ";"): section and key names compare without regard to case, the value is
// the text after the first "=" with blanks around it removed and one pair of enclosing quotes
// taken off. The first matching section and key win. A file is read whole, up to 1 MiB; a longer
// or missing file gives the default. Stateless; any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace os
{
constexpr uint64_t kProfileFileMaxBytes = 1u << 20;

// The value of the key in the section of the text, or the default when either is missing.
std::string ProfileValueOf(std::string_view kText, std::string_view kSection, std::string_view kKey,
                           std::string_view kDefault);

// As the profile-string call: the value (or the default) copied into the buffer, cut to
// uiSize - 1 bytes and always terminated; answers the bytes copied (0 for a null or empty buffer).
size_t GetPrivateProfileStringA(const char* pcSection, const char* pcKey, const char* pcDefault, char* pcBuffer,
                                size_t uiSize, const char* pcGamePath);
}  // namespace os
