#pragma once
// The first text table, "TextData.qzt".
#include "client/data/TableSingleton.h"
#include "client/data/TextTableFile.h"

class TextData final : public TextTableFile, public TableSingleton<TextData>
{
};
