// qztwrite: writes a data-table file (".qzt") from a text description.
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableDescription.h"
#include "platform/os/File.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace
{
// A description larger than this is refused rather than read into memory.
constexpr uint64_t kQztWriteMaxDescriptionBytes = 256u * 1024u * 1024u;

// By these rules the first example row packs 1 + 4 + 8 = 13 bytes, counting the terminator of
// "Fighter", and the second packs 12. The default row length is then 13 + 2 = 15. Backslashes and
// quotes are escaped for C++ here, so the user sees fewer of them than stand in the source.
const char kQztWriteUsage[] =
    "usage: qztwrite <description.txt | -> <output.qzt>\n"
    "\n"
    "Writes a data-table file from a text description (\"-\" reads it from standard input).\n"
    "One statement per line; '#' starts a comment outside quotes; blank lines are skipped.\n"
    "\n"
    "  layout <n>                   the table's layout id (required, once)\n"
    "  scrambled <0|1>              write the file scrambled (default 0)\n"
    "  rowlength <n>                the header's row length field, 2-byte prefix included\n"
    "                               (default: the longest row's data + 2)\n"
    "  column <name> <type> <size>  a column descriptor (name without blanks; numbers)\n"
    "  row <field> <field> ...      one row, its fields packed in order, little-endian:\n"
    "      u8:N u16:N u32:N u64:N   unsigned integers (decimal or 0x hex)\n"
    "      i8:N i16:N i32:N         signed integers\n"
    "      f32:X                    a 32-bit float\n"
    "      text:\"...\"               the text followed by one terminator\n"
    "      textN:\"...\"              exactly N bytes, zero-padded (a text of N bytes has no\n"
    "                               terminator; a longer one is an error)\n"
    "      zeros:N                  N zero bytes\n"
    "      hex:0a1bff               raw bytes\n"
    "  Quoted texts take the escapes \\\\ \\\" \\n \\t and \\xHH; other bytes are copied as\n"
    "  they stand (texts keep the game's code page).\n"
    "\n"
    "Example:\n"
    "  layout 196\n"
    "  row u8:1 zeros:4 text:\"Fighter\"\n"
    "  row u8:2 zeros:4 text:\"Cleric\"   # a class row\n";
}

// The exit code is 0 on success or for the help, 1 when reading, parsing or writing fails, and 2
// for a wrong number of arguments.
int main(int argc, char** argv)
{
    // Tested before the argument count, which would refuse a single argument. Help that was asked
    // for goes to standard output, while the same text after a wrong call goes to standard error.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(kQztWriteUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kQztWriteUsage, stderr);
        return 2;
    }

    std::string kText;
    if (std::strcmp(argv[1], "-") == 0)
    {
        // This iterator keeps blanks and line ends, which formatted reading would skip and which
        // the description needs to separate its statements.
        kText.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    else
    {
        const std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(argv[1], kQztWriteMaxDescriptionBytes);
        if (!kBytes)
        {
            std::fprintf(stderr, "qztwrite: cannot read %s\n", argv[1]);
            return 1;
        }
        // The bytes are copied without conversion, so quoted texts keep the code page they were
        // written in.
        kText.assign(kBytes->begin(), kBytes->end());
    }

    DataTableWriter kWriter;
    std::string kError;
    // The whole description is parsed into the writer before the output path is used, so an error
    // in it leaves an existing output file as it was.
    if (!ParseTableDescription(kText, kWriter, &kError))
    {
        std::fprintf(stderr, "qztwrite: %s: %s\n", argv[1], kError.c_str());
        return 1;
    }
    if (!kWriter.WriteFile(argv[2]))
    {
        std::fprintf(stderr, "qztwrite: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
