#pragma once
// The second text table, "TextData2.qzt".
#include "client/data/TableSingleton.h"
#include "client/data/TextTableFile.h"

class TextData2 final : public TextTableFile, public TableSingleton<TextData2>
{
};
