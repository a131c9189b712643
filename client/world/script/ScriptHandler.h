#pragma once
// Keyword handlers of the hierarchical script format: named nodes with blocks and values, built
// from the words of a TextTokenizer. Each handler is a reference-counted object named after its
// keyword; a handler table maps each keyword to its handler. The reader takes words one by one
// and hands the current parent node to the handler of each word; words without a handler are
// skipped. The text is outside input: quoted texts end at the end of the text, unclosed blocks
// end there too, and blocks nested deeper than kMaxScriptBlockDepth are skipped whole (no nodes)
// so that a hostile text cannot exhaust the stack. Main thread only.
#include "client/world/scene/NamedRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <map>
#include <string>

class ScriptHandler;
class ScriptNode;
class TextTokenizer;

// Keyword text to handler, ordered by keyword.
using ScriptHandlerTable = std::map<std::string, NiRefPtr<ScriptHandler>>;

// Deepest block nesting that builds nodes; a deeper "{" skips its block up to the matching "}".
constexpr uint32_t kMaxScriptBlockDepth = 128;

class ScriptHandler : public NamedRefObject
{
public:
    explicit ScriptHandler(const char* pcKeyword) : NamedRefObject(pcKeyword) {}
    ~ScriptHandler() override = default;

    // Reads what follows the keyword from the tokenizer and adds it under pkParent. Answers false
    // to end the enclosing block, true otherwise. A null parent: nothing read, true (false for "}").
    virtual bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) = 0;
};

// "#": the next word is a name; creates a "#" node with it as value (a double quote hands the node
// to the quote handler, which reads the quoted name) and appends it. When the following word is
// "{" or ":", takes it and lets its handler continue with the new node as parent. No name: true.
class ScriptNameHandler final : public ScriptHandler
{
public:
    ScriptNameHandler() : ScriptHandler("#") {}
    bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) override;
};

// "{": appends a "{" node and dispatches the following words with it as parent until a handler
// answers false; the node's value then becomes "}". The end of the text ends the block too (the
// value stays empty). Answers true.
class ScriptBlockHandler final : public ScriptHandler
{
public:
    ScriptBlockHandler() : ScriptHandler("{") {}
    bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) override;

private:
    uint32_t m_uiDepth = 0; // blocks of this handler open right now
};

// "}": answers false, ending the enclosing block.
class ScriptBlockEndHandler final : public ScriptHandler
{
public:
    ScriptBlockEndHandler() : ScriptHandler("}") {}
    bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) override;
};

// ":": the next word is a value; creates a ":" node with it as value (a double quote hands the
// node to the quote handler) and appends it. No word: true.
class ScriptValueHandler final : public ScriptHandler
{
public:
    ScriptValueHandler() : ScriptHandler(":") {}
    bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) override;
};

// Double quote: the characters from the tokenizer's position up to the next double quote (not
// included) or the end of the text become pkParent's value; the closing quote is consumed.
class ScriptQuoteHandler final : public ScriptHandler
{
public:
    ScriptQuoteHandler() : ScriptHandler("\"") {}
    bool Handle(ScriptNode* pkParent, TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable) override;
};

// Inserts the pair; a keyword already present keeps its first handler and the new one is
// released. Answers whether it was inserted (false also for a null keyword or handler).
bool RegisterScriptHandler(ScriptHandlerTable& rkTable, const char* pcKeyword, NiRefPtr<ScriptHandler> spHandler);

// Registers the five keyword handlers above under their keywords.
void RegisterScriptHandlers(ScriptHandlerTable& rkTable);

// Hands pkParent to the handler of pcWord and answers its result; true for a word without one.
bool DispatchScriptWord(const char* pcWord, ScriptNode* pkParent, TextTokenizer& rkTokenizer,
                        const ScriptHandlerTable& kTable);

// Creates a root node (empty keyword) and dispatches every word of the tokenizer (NextWord) from
// its position on to the handlers with the root as parent; a "}" without an open block is skipped.
// Set the tokenizer's symbols to the keywords first. Answers the root.
NiRefPtr<ScriptNode> ReadScriptTree(TextTokenizer& rkTokenizer, const ScriptHandlerTable& kTable);
