#include "masters/quoted_csv.hpp"

namespace quillet {

std::int32_t SplitQuotedCsv(std::string_view line, std::vector<std::string>& fields) {
  std::size_t used = 0;
  std::size_t at = 0;
  for (;;) {
    if (used == fields.size()) fields.emplace_back();
    std::string& field = fields[used++];
    field.clear();
    const std::int32_t column = static_cast<std::int32_t>(used);
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) {
          fields.resize(used);
          return column;  // never closed
        }
        field.append(line.substr(at, quote - at));
        at = quote + 1;
        if (at < line.size() && line[at] == '"') {  // a doubled quote
          field.push_back('"');
          ++at;
          continue;
        }
        break;
      }
      if (at < line.size() && line[at] != ',') {
        fields.resize(used);
        return column;  // text after the closing quote
      }
    } else {
      const std::size_t comma = line.find(',', at);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(at, end - at));
      at = end;
    }
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  fields.resize(used);
  return 0;
}

}  // namespace quillet
