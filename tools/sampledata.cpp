// Writes the client's sample data set (every table the client loads at start-up, the text tables
// and the word lists) into a folder, for a first run without installed game data and for tests.
//
// Usage: sampledata <folder> [<program folder>]: with a program folder, the cursor files are
// written there too; sampledata --cursors <program folder> writes only the cursor files.
#include "client/data/SampleDataSet.h"
#include "client/ui/FontManager.h"
#include "client/ui/PgCursor.h"
#include "client/world/SampleMaps.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--cursors") == 0)
    {
        if (WriteSampleCursors(argv[2]))
            return 0;
        std::fprintf(stderr, "sampledata: cannot write the cursor files into %s\n", argv[2]);
        return 1;
    }
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0)
    {
        std::fprintf(stderr, "usage: sampledata <folder> [<program folder>] | sampledata --cursors <program folder>\n"
                             "Writes the sample data set (data-table files) into the folder, and the\n"
                             "cursor files into the program folder when one is given.\n");
        return argc == 2 ? 0 : 2;
    }
    // The interface font: the Korean-capable face the system provides.
    if (!WriteSampleDataSet(argv[1]) || !WriteFontIni(argv[1], "NanumGothic") ||
        !WriteSampleMaps(argc == 3 ? argv[2] : argv[1]))
    {
        std::fprintf(stderr, "sampledata: cannot write the data set into %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !WriteSampleCursors(argv[2]))
    {
        std::fprintf(stderr, "sampledata: cannot write the cursor files into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
