#pragma once
// The second text table, "TextData2.qzt".
#include "client/data/format/TableSingleton.h"
#include "client/data/text/TextTableFile.h"

class TextData2 final : public TextTableFile, public TableSingleton<TextData2>
{
};
