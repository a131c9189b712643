#pragma once
// The program's command line as the engine application reads it: a text split into arguments
// (quoted arguments keep their blanks and lose the quotes; line breaks separate like blanks),
// with slot 0 for the program name and a "used" flag per argument, so that FindOption finds an
// option once. The text comes from "./cmdline.txt" when that file exists (then the process
// command line is not used, even when the file is empty), else from the process arguments.
//
// Outside input is bounded: only the first 1023 characters of "./cmdline.txt" are read, and a
// process argument longer than kMaxArgumentLength is ignored.
// One global instance (SetCommandLine / GetCommandLine); main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppCommandLine
{
public:
    static constexpr size_t kMaxTextLength = 1023;
    static constexpr size_t kMaxArgumentLength = 1024;
    static constexpr int32_t kMaxArguments = 256;

    // Splits the text (arguments beyond kMaxArguments are dropped).
    explicit AppCommandLine(const char* pcText);

    // The argument count, the program-name slot included (n words give n + 1).
    int32_t GetCount() const { return static_cast<int32_t>(m_kArgs.size()); }
    // Argument i (0: the start of the text); empty past the end.
    const char* GetArgument(int32_t iIndex) const;
    // Index (> 0) of the first unused argument that is "-" followed by exactly pcName, which
    // becomes used; 0 when none (the error text becomes "option not found").
    int32_t FindOption(const char* pcName);
    const char* GetErrorText() const { return m_pcError; }

private:
    std::vector<char> m_kCopy;
    std::vector<const char*> m_kArgs;
    std::vector<uint8_t> m_kUsed;
    const char* m_pcError = "";
};

// Builds the global command line from a non-empty text; null or empty leaves it null.
void SetCommandLine(const char* pcText);
AppCommandLine* GetCommandLine();
void ClearCommandLine();

// The text of "./cmdline.txt" (line breaks as blanks, its first 1023 characters); false only
// when the file does not open.
bool ReadCommandLineFile(const char* pcGamePath, std::string& kText);
// The process arguments 1..n joined by blanks, an argument holding a blank quoted; arguments
// longer than kMaxArgumentLength or holding a double quote are ignored.
std::string JoinProcessArguments(int iArgCount, const char* const* ppcArgs);
// The longest process argument the start options take: a launcher token, a login-server address
// copy or a store address as long as the login record's text buffers hold.
constexpr size_t kMaxProcessArgumentLength = 20479;
// The process arguments 1..n as the start options' passes read them, each in its own place: one
// longer than kMaxProcessArgumentLength becomes empty (an option's value that is not taken), so
// that it still takes its place and the options after it keep their meaning.
std::vector<std::string> BoundedProcessArguments(int iArgCount, const char* const* ppcArgs);
