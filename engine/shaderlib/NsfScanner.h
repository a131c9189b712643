#pragma once
// The scanner of text shader files: cuts the bytes of one file into the tokens of the shader
// language (longest match; among equally long matches the earlier rule wins), counts lines,
// skips blanks and comments, and gives each token its value (integer, float, boolean or text).
// Keywords ignore letter case. A 0xFF byte ends the input. Bytes that start no token are echoed to
// standard output and skipped; so is a double quote that no second one closes. A block comment
// left open at the end of the input writes "err: EOF in comment!" to standard output and gives the
// Unterminated token instead of ending the process. The scanner keeps no state beyond the
// input it was given; one parse at a time. Main thread only.
#include "engine/shaderlib/NsfTokens.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct NsfTokenValue
{
    int32_t iInt = 0;     // N_INT, N_HEX, N_VERSION, N_BOOL
    float fFloat = 0.0f;  // N_FLOAT
    std::string kText;    // N_STRING, N_QUOTE, PATH
};

class NsfScanner
{
public:
    // What the scanner answers for a block comment the input ends inside.
    static constexpr NsfToken kUnterminated = NsfToken::Undefined;

    // Scans the bytes (not copied; they must outlive the scanner's use). Line 1.
    void SetInput(const char* pcBytes, size_t uiSize);
    // The next token and its value; the end of the input gives NsfToken::End (again on every
    // later call).
    NsfToken Next(NsfTokenValue& rkValue);
    uint32_t GetLine() const { return m_uiLine; }
    void SetLine(uint32_t uiLine) { m_uiLine = uiLine; }
    // The text of the last token read (for messages); at most kTokenTextLimit characters.
    const std::string& GetTokenText() const { return m_kTokenText; }
    // Whether the input ended inside a block comment; valid after kUnterminated.
    bool EndedInComment() const { return m_bOpenComment; }

    static constexpr size_t kTokenTextLimit = 1024;

private:
    int Peek(size_t uiOffset) const;
    size_t MatchWord(size_t uiAt) const;
    size_t MatchNumber(size_t uiAt, bool bFloat) const;
    size_t MatchPath(size_t uiAt) const;

    const char* m_pcBytes = nullptr;
    size_t m_uiSize = 0;
    size_t m_uiPos = 0;
    uint32_t m_uiLine = 1;
    std::string m_kTokenText;
    bool m_bOpenComment = false;
};
