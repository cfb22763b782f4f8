#pragma once
// Telling a CP932 file from one written in another encoding before it is read.
// Public claim samples and hand-edited masters are often saved as UTF-8 (or
// UTF-16 by some editors); read as CP932 every name is garbled, and the checks
// would judge the garbled codes. A CP932 decoding error is no test: UTF-8
// Japanese usually decodes as CP932 without one. Valid UTF-8 that holds
// three-byte sequences is: CP932 Japanese text almost never is valid UTF-8.
#include <filesystem>
#include <string_view>

#include "text/error.hpp"

namespace quillet {

// Cp932AfterUtf8Mark: CP932 text behind a UTF-8 byte-order mark, as an editor
// that adds the mark to every file it saves writes it back.
enum class TextEncoding { Cp932, Utf8, Utf16, Cp932AfterUtf8Mark };

// The encoding a sample of a file's first bytes looks like. A sample may end
// inside a character; text with no byte above 0x7F counts as CP932.
TextEncoding GuessEncoding(std::string_view sample);

// "UTF-8", "UTF-16", "CP932", "UTF-8 BOM + CP932".
std::string_view EncodingName(TextEncoding encoding);

// Reads the first 64 KiB of a file: an error naming the file and the
// encoding it looks like when it is not CP932 text. A file that cannot be
// opened passes: its reader says why.
Status ExpectCp932Text(const std::filesystem::path& path);

}  // namespace quillet
