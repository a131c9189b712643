// Writes the client's sample data set (every table the client loads at start-up, the text tables
// and the word lists) into a folder, for a first run without installed game data and for tests.
//
// Usage: sampledata <folder>
#include "client/data/SampleDataSet.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0)
    {
        std::fprintf(stderr, "usage: sampledata <folder>\n"
                             "Writes the sample data set (data-table files) into the folder.\n");
        return argc == 2 ? 0 : 2;
    }
    if (!WriteSampleDataSet(argv[1]))
    {
        std::fprintf(stderr, "sampledata: cannot write the data set into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
