/*
 * Turns a description file into a node tree by setting up a tokenizer for the keyword characters
 * and handing it to ReadScriptTree.
 */
#include "client/world/script/TextDescParser.h"

#include "client/world/script/TextTokenizer.h"

NiRefPtr<TextDescNode> TextDescParser::Parse(const char* pcPath)
{
    // Repeated on each Parse; keywords already in the table keep their handlers.
    RegisterScriptHandlers(m_kHandlers);
    TextTokenizer kTokenizer;
    static constexpr char kDelimiters[] = {'#', '{', '}', ':', '"'};
    kTokenizer.SetSymbols(kDelimiters, sizeof(kDelimiters));
    kTokenizer.SetFinalWordIsToken(true);
    if (!kTokenizer.ReadFile(pcPath))
    {
        m_spResult = nullptr;
        return nullptr;
    }
    m_spResult = ReadScriptTree(kTokenizer, m_kHandlers);
    return m_spResult;
}
