#pragma once
// Reads the text description of a data table into a DataTableWriter (the input of the qztwrite
// tool and of the client's sample data). One statement per line; '#' starts a comment outside
// quotes; blank lines are skipped:
//
//   layout <n>                   the layout id (required, once)
//   scrambled <0|1>              write the file scrambled (default 0)
//   rowlength <n>                the header's row length field, prefix included (default: the
//                                longest row's data + 2)
//   column <name> <type> <size>  a column descriptor (names without blanks; numbers)
//   row <field> <field> ...      one row, its fields packed in order:
//       u8:N u16:N u32:N u64:N i8:N i16:N i32:N   integers (decimal or 0x hex), little-endian
//       f32:X                                     a 32-bit float
//       text:"..."                                the text and one terminator
//       textN:"..."                               exactly N bytes, zero-padded (at most N bytes
//                                                 of text; N bytes leave no terminator)
//       zeros:N                                   N zero bytes
//       hex:0a1bff                                raw bytes
//   Quoted texts take \\, \", \n, \t and \xHH escapes; other bytes are copied as they stand.
#include <string>

class DataTableWriter;

// Fills the writer from the description. False with "line N: what" in *pkError (when given) on
// the first statement it cannot read; the writer may then hold the rows before that line.
bool ParseTableDescription(const std::string& kText, DataTableWriter& kWriter, std::string* pkError);
