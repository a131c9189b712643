#pragma once
// Reads the game's text description format ("#" items, "{" "}" blocks, ":" values and quoted
// texts) from a file into a tree of description nodes, through the keyword handlers and the
// tokenizer. Words are cut to 255 characters; a word that ends the file is kept; unclosed blocks
// and quotes end at the end of the text; blocks nested too deep are skipped (see
// ScriptHandler.h). Main thread only.
#include "client/world/script/ScriptHandler.h"
#include "client/world/script/ScriptNode.h"
#include "engine/core/object/NiRefPtr.h"

// A node of the description tree: kind ("#", "{", ":" or empty for the root), value, children.
using TextDescNode = ScriptNode;

class TextDescParser
{
public:
    TextDescParser() = default;
    virtual ~TextDescParser() = default;
    TextDescParser(const TextDescParser&) = delete;
    TextDescParser& operator=(const TextDescParser&) = delete;

    // Reads the file and answers the root of its tree (also kept as the result); null when the
    // file cannot be read (the tokenizer shows "FileOpenError" with the path).
    virtual NiRefPtr<TextDescNode> Parse(const char* pcPath);
    TextDescNode* GetResult() const { return m_spResult.get(); }

private:
    ScriptHandlerTable m_kHandlers;
    NiRefPtr<TextDescNode> m_spResult;
};
