#pragma once
// The first text table, "TextData.qzt".
#include "client/data/format/TableSingleton.h"
#include "client/data/text/TextTableFile.h"

class TextData final : public TextTableFile, public TableSingleton<TextData>
{
};
