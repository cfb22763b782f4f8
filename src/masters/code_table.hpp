#pragma once
// The lookup the masters share: the first row of each key, in one flat
// open-addressing table of row numbers built once after loading. A key of up
// to 8 bytes is stored in the slot itself, so finding it touches no row; a
// longer key is stored as a hash and compared with the row's text. One
// allocation for the whole table, no text copied.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quillet {

class CodeTable {
 public:
  // Makes room for `keys` keys and forgets the table.
  void Reset(std::size_t keys) {
    std::size_t size = 16;  // (not "slots": Qt takes that word for a macro)
    while (size < 2 * keys) size *= 2;  // at most half full: probes end soon
    slots_.assign(size, Slot{});
    count_ = 0;
  }

  // Adds `row` under `key` unless the key is there already (the earlier row
  // is kept). `keyOf(row)` gives the key of a row already added.
  template <class KeyOf>
  void Add(std::string_view key, std::uint32_t row, const KeyOf& keyOf) {
    if (2 * (count_ + 1) > slots_.size()) Grow(keyOf);
    const std::uint64_t tag = Tag(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(tag, mask);; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.Row == 0) {
        s = {tag, row + 1, static_cast<std::uint32_t>(key.size())};
        ++count_;
        return;
      }
      if (Same(s, tag, key, keyOf)) return;
    }
  }

  // Starts loading the slot where Find(key) begins, for a lookup soon after.
  void Prefetch(std::string_view key) const {
#if defined(__GNUC__)
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Tag(key), slots_.size() - 1)]);
#else
    (void)key;
#endif
  }

  // The first row added under `key`, or -1.
  template <class KeyOf>
  std::int64_t Find(std::string_view key, const KeyOf& keyOf) const {
    if (slots_.empty()) return -1;
    const std::uint64_t tag = Tag(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(tag, mask);; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.Row == 0) return -1;
      if (Same(s, tag, key, keyOf)) return static_cast<std::int64_t>(s.Row) - 1;
    }
  }

 private:
  struct Slot {
    std::uint64_t Tag = 0;     // the key's bytes (up to 8) or its hash
    std::uint32_t Row = 0;     // row + 1; 0 marks a free slot
    std::uint32_t Length = 0;  // of the key (saturated: longer keys are compared whole)
  };

  static std::uint64_t Tag(std::string_view key) {
    std::uint64_t tag = 0;
    if (key.size() <= 8) {
      std::memcpy(&tag, key.data(), key.size());
      return tag;
    }
    // FNV-1a: keys are short texts, built and looked up once each.
    tag = 0xcbf29ce484222325ull;
    for (const char c : key) tag = (tag ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return tag;
  }
  static std::size_t Home(std::uint64_t tag, std::size_t mask) {
    return static_cast<std::size_t>((tag * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  template <class KeyOf>
  static bool Same(const Slot& s, std::uint64_t tag, std::string_view key, const KeyOf& keyOf) {
    if (s.Tag != tag || s.Length != static_cast<std::uint32_t>(key.size())) return false;
    return key.size() <= 8 || keyOf(s.Row - 1) == key;
  }
  template <class KeyOf>
  void Grow(const KeyOf& keyOf) {
    std::vector<Slot> old = std::move(slots_);
    Reset(old.empty() ? 8 : old.size());
    for (const Slot& s : old)
      if (s.Row != 0) Add(keyOf(s.Row - 1), s.Row - 1, keyOf);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// A guess of a master file's rows from its size, to reserve them at once.
std::size_t ExpectedRows(const std::filesystem::path& path, std::size_t bytesPerRow);

}  // namespace quillet
