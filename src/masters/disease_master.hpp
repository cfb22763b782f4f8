#pragma once
// The disease-name master diag.ref (disease names, then modifiers) and the
// comment master comment.yak.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "masters/master_text.hpp"
#include "masters/code_table.hpp"
#include "text/error.hpp"

namespace quillet {

struct DiseaseEntry {
  std::string Name;
  std::string Code;  // 7 characters for a disease name, 4 for a modifier
};

class DiseaseMaster {
 public:
  // The error says why the file cannot be read (missing, no regular file, a
  // failed read); then no row is kept.
  Status Load(const std::filesystem::path& path);

  // First row among the disease-name rows (0 .. NameCount()-1) whose Code equals `code`.
  const std::string* FindDiseaseByCode(std::string_view code) const;
  // The same name, to be viewed.
  MasterText FindDiseaseName(std::string_view code) const { return MasterText(FindDiseaseByCode(code)); }
  // Starts loading what FindDiseaseByCode(code) reads first.
  void PrefetchDisease(std::string_view code) const { diseases_.Prefetch(code); }
  // First row among the modifier rows (NameCount() .. Count()-1) whose Code equals `code`.
  const std::string* FindModifierByCode(std::string_view code) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
  // Leading rows that are disease names: the number of the first row after row 0
  // whose code is not 7 characters long, or every row when there is none.
  std::int32_t NameCount() const { return nameCount_; }
  const std::vector<DiseaseEntry>& Rows() const { return rows_; }

  // Parses one line of diag.ref (line ends removed); false when passed over.
  static bool ParseLine(std::string_view text, DiseaseEntry& entry);

 private:
  std::vector<DiseaseEntry> rows_;
  std::int32_t nameCount_ = 0;
  CodeTable diseases_;   // rows 0 .. nameCount_-1 by code
  CodeTable modifiers_;  // the other rows by code
};

// Where pattern-40 digits go in a comment text: a 1-based character position
// and a width in characters.
struct CommentEmbedding {
  std::int32_t Position = 0;
  std::int32_t Width = 0;
};

struct CommentEntry {
  std::string Text;
  std::string Code;
  // Optional, after the code: the national pattern and up to four embedding
  // places. 0 and none when the row does not carry them.
  std::int32_t Pattern = 0;
  std::vector<CommentEmbedding> Embeddings;
};

class CommentMaster {
 public:
  // The error says why the file cannot be read (missing, no regular file, a
  // failed read); then no row is kept. Every line is a row; "%" lines and
  // lines without a comma give empty rows.
  Status Load(const std::filesystem::path& path);
  // Text of the first row whose Code equals `code`.
  const std::string* FindCommentByCode(std::string_view code) const;
  // The whole first row whose Code equals `code`.
  const CommentEntry* FindCommentEntryByCode(std::string_view code) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
  const std::vector<CommentEntry>& Rows() const { return rows_; }

  // Parses one line of comment.yak (line ends removed): text,code[,pattern
  // [,position,width]...]. False for a "%" line or a line without a comma.
  static bool ParseLine(std::string_view text, CommentEntry& entry);

 private:
  std::vector<CommentEntry> rows_;
  CodeTable byCode_;
};

}  // namespace quillet
