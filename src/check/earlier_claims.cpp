#include "check/earlier_claims.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "check/check_settings.hpp"
#include "check/disease_dates.hpp"
#include "check/file_check.hpp"
#include "platform/cpu_count.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"
#include "view/dates.hpp"

namespace quillet {
namespace {

namespace fs = std::filesystem;

// A hash of a few short texts, eight bytes at a time (a byte at a time
// would be a chain of a multiply per byte, the most of what a receipt's RE
// line costs here), then a final mix: the table takes its buckets from the
// top bits.
struct KeyHash {
  std::uint64_t h = 0x243f6a8885a308d3ull;
  void Word(std::uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  void Add(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      Word(w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    // The length ends each text: "ab"+"c" is not "a"+"bc".
    Word(tail ^ (static_cast<std::uint64_t>(s.size()) << 56));
  }
  std::uint64_t Done() const {
    std::uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// The receipt's patient keys, without its type and payers; 0 for a key the
// receipt lacks (no chart number; no name or no birth date). The two kinds
// of key start apart, so a chart number never meets a name.
struct Keys {
  std::uint64_t Chart = 0, Name = 0;
};
Keys KeysOf(std::string_view chart, std::string_view name, std::string_view birth, std::string& scratch) {
  Keys keys;
  if (!chart.empty()) {
    KeyHash h;
    h.Word('C');
    h.Add(chart);
    keys.Chart = h.Done() | 1;  // never 0
  }
  scratch.clear();
  AppendWithoutBlanks(scratch, name);
  if (!scratch.empty() && !birth.empty()) {
    KeyHash h;
    h.Word('N');
    h.Add(scratch);
    h.Add(birth);
    keys.Name = h.Done() | 1;
  }
  return keys;
}

// A code of exactly `digits` ASCII digits as a number; nullopt for any other text.
std::optional<std::int32_t> CodeOf(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Fields 1 to `last` of a claim line, each as ClaimRecord::Field reads it;
// those the line lacks empty. A byte loop: the fields wanted are short and
// near the start, where a search call per comma costs more than the bytes.
template <std::size_t N>
void CutFields(std::string_view line, int last, std::array<std::string_view, N>& fields) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int n = 1; n <= last; ++n) {
    const char* q = p;
    while (q < end && *q != ',') ++q;
    fields[static_cast<std::size_t>(n)] = std::string_view(p, static_cast<std::size_t>(q - p));
    p = q < end ? q + 1 : end;
  }
}

// A treatment month as ReadClaimMonth reads it; the Western YYYYMM that
// every receipt of a file written today has is read here directly.
std::optional<int> MonthOf(std::string_view field) {
  if (field.size() == 6 && field[0] == '2') {
    int value = 0;
    for (const char c : field) {
      if (c < '0' || c > '9') return ReadClaimMonth(field);
      value = value * 10 + (c - '0');
    }
    if (value % 100 >= 1 && value % 100 <= 12) return value;
  }
  return ReadClaimMonth(field);
}

bool IsClaimFileName(std::string name, bool inMonthFolder) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (!inMonthFolder) return name.size() > 4 && name.ends_with(".uke");
  for (const char* known : {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke", "receiptc.uke"})
    if (name == known) return true;
  return false;
}

// A month folder's name YYMM as YYYYMM (20YY); nullopt for any other name.
std::optional<std::int32_t> MonthOfFolderName(std::string_view name) {
  if (name.size() != 4 || !IsPlainDigits(name)) return std::nullopt;
  const int yy = (name[0] - '0') * 10 + (name[1] - '0');
  const int mm = (name[2] - '0') * 10 + (name[3] - '0');
  if (mm < 1 || mm > 12) return std::nullopt;
  return (2000 + yy) * 100 + mm;
}

// A claim file to read: its month folder's claim month, or none when it lies
// in the folder itself and its IR line places it.
struct Source {
  fs::path Path;
  std::string Name;  // as told: the folder as written, then the part below it
  std::optional<std::int32_t> FolderMonth;
};


}  // namespace

std::int32_t AddMonths(std::int32_t yearMonth, int months) {
  const int index = (yearMonth / 100) * 12 + (yearMonth % 100 - 1) + months;
  return (index / 12) * 100 + index % 12 + 1;
}

// The keys' partitions, by their top bits, and the fewest bits of a bucket.
constexpr int kPartitionBits = 6;
constexpr std::size_t kPartitions = std::size_t{1} << kPartitionBits;

// What one file gives, read on a thread of its own; merged in file order.
struct EarlierClaimsBuilder {
  struct Part {
    EarlierClaims::Segment Data;
    std::vector<std::uint64_t> KeyHashes;
    std::vector<std::uint32_t> KeyReceipts;  // within the part
    // The keys in order of their top kPartitionBits bits, partition p at
    // [PartitionStarts[p], PartitionStarts[p + 1]): the table is then filled
    // a partition on each thread, every thread reading its own keys only.
    std::array<std::uint32_t, kPartitions + 1> PartitionStarts{};
    std::vector<FileError> Problems;
    std::int32_t ClaimMonth = 0;  // 0: not used (unreadable, out of range, another clinic's)
  };

  static void ReadPart(const Source& source, std::int32_t from, std::int32_t before, std::string_view institution,
                       Part& part) {
    auto told = [&](std::int64_t line, std::string text) { part.Problems.push_back({source.Name, line, 0, std::move(text)}); };
    ClaimFile file;
    if (const Status opened = file.Open(source.Path); !opened) {
      told(opened.Error().Line, opened.Error().Text + QUILLET_SJIS("（このファイルは使いません）"));
      return;
    }
    if (file.Kind() != ClaimKind::Medical) {
      part.Problems.push_back(ClaimKindError(source.Name, file.Kind()));
      return;
    }
    file.StartPass();
    const std::optional<HeaderRecord>& header = file.Records().Header();
    const std::optional<int> irMonth = header ? ReadClaimMonth(header->ClaimMonth) : std::nullopt;
    std::int32_t month = 0;
    if (source.FolderMonth) {
      month = *source.FolderMonth;
      if (irMonth && *irMonth != month)
        told(header->Line, QUILLET_SJIS("IRの請求年月 ") + SlashedMonth(*irMonth) + QUILLET_SJIS(" がフォルダの月 ") +
                               SlashedMonth(month) + QUILLET_SJIS(" と違います。フォルダの月の請求として使います"));
    } else {
      if (!irMonth) {
        told(header ? header->Line : 0, QUILLET_SJIS("IRの請求年月が読めないので、どの月の請求か分かりません。このファイルは使いません"));
        return;
      }
      month = *irMonth;
      if (month < from || month >= before) return;  // not an earlier month of the file checked
    }
    if (header && !institution.empty() && !header->Institution.empty() && header->Institution != institution) {
      told(header->Line, QUILLET_SJIS("医療機関コード ") + header->Institution + QUILLET_SJIS(" が点検するファイルの ") +
                             std::string(institution) + QUILLET_SJIS(" と違います。このファイルは使いません"));
      return;
    }
    // Room by the file's size (a receipt takes a few hundred bytes): reserved,
    // not touched, so a guess on the large side costs no memory in use.
    std::error_code sized;
    const auto bytes = static_cast<std::size_t>(fs::file_size(source.Path, sized));
    if (!sized) {
      part.Data.Receipts.reserve(bytes / 256);
      part.Data.Counts.reserve(bytes / 128);
      part.Data.Diseases.reserve(bytes / 128);
      part.KeyHashes.reserve(bytes / 128);
      part.KeyReceipts.reserve(bytes / 128);
    }
    // A pass of its own over the file's lines: only RE, SI and SY lines are
    // cut, and of them only the fields kept; the drugs and the day columns,
    // most of a file, are passed over.
    LineReader& reader = file.Reader();
    reader.Seek(file.StartPosition(), 1);
    std::vector<EarlierClaims::CodeCount> counts;
    std::string scratch;
    std::int64_t unreadable = 0, firstUnreadable = 0;
    bool kept = false;   // the receipt being read is kept
    bool donor = false;  // its lines from here on are an organ donor's
    std::array<std::string_view, re::ChartNumber + 1> f, reFields;
    auto endReceipt = [&] {
      if (!kept) return;
      // A receipt bills a handful of procedures: sorted in place.
      for (std::size_t i = 1; i < counts.size(); ++i)
        for (std::size_t j = i; j > 0 && counts[j - 1].Code > counts[j].Code; --j) std::swap(counts[j - 1], counts[j]);
      for (const auto& c : counts) {
        if (part.Data.Counts.size() > part.Data.Receipts.back().FirstCount && part.Data.Counts.back().Code == c.Code)
          part.Data.Counts.back().Count += c.Count;
        else
          part.Data.Counts.push_back(c);
      }
      counts.clear();
      kept = false;
    };
    std::string_view text;
    while (reader.ReadLine(text)) {
      if (text.size() < 3 || text[2] != ',') continue;
      const char a = text[0], b = text[1];
      if (a == 'R' && b == 'E') {
        endReceipt();
        CutFields(text, re::ChartNumber, reFields);
        donor = false;
        const std::optional<int> treated = MonthOf(reFields[re::TreatmentMonth]);
        if (!treated) {
          if (unreadable++ == 0) firstUnreadable = reader.LineNumber();
          continue;
        }
        kept = true;
        const auto r = static_cast<std::uint32_t>(part.Data.Receipts.size());
        part.Data.Receipts.push_back({*treated, static_cast<std::uint32_t>(part.Data.Counts.size()),
                                 static_cast<std::uint32_t>(part.Data.Diseases.size())});
        const Keys keys = KeysOf(reFields[re::ChartNumber], reFields[re::PatientName], reFields[re::BirthDate], scratch);
        for (const std::uint64_t key : {keys.Chart, keys.Name}) {
          if (key == 0) continue;
          part.KeyHashes.push_back(key);
          part.KeyReceipts.push_back(r);
        }
        continue;
      }
      if (!kept || donor) continue;
      if (a == 'T' && (b == 'I' || b == 'R' || b == 'S')) {
        donor = true;  // the donor's part runs to the receipt's end, as the receipt reads it
      } else if (a == 'S' && b == 'I') {
        CutFields(text, billed::Count, f);
        const std::optional<std::int32_t> code = CodeOf(f[billed::ItemCode], 9);
        if (!code) continue;
        const std::optional<std::int64_t> count = ReadCount(f[billed::Count], 6);
        if (count) counts.push_back({*code, static_cast<std::int32_t>(*count)});
      } else if (a == 'S' && b == 'Y') {
        CutFields(text, sy::Outcome, f);
        if (f[sy::Outcome] != "1") continue;
        part.Data.Diseases.push_back(CodeOf(f[sy::DiseaseCode], 7).value_or(0));
      }
    }
    endReceipt();
    if (const Status read = reader.ReadStatus(); !read) {
      told(read.Error().Line, read.Error().Text + QUILLET_SJIS("（このファイルは使いません）"));
      std::vector<FileError> problems = std::move(part.Problems);
      part = Part();
      part.Problems = std::move(problems);
      return;
    }
    if (unreadable > 0)
      told(firstUnreadable, QUILLET_SJIS("診療年月の読めないレセプト ") + std::to_string(unreadable) +
                                QUILLET_SJIS(" 件は使いません"));
    part.Data.Receipts.push_back({0, static_cast<std::uint32_t>(part.Data.Counts.size()),
                                  static_cast<std::uint32_t>(part.Data.Diseases.size())});
    // The keys by partition, a counting sort.
    {
      auto& starts = part.PartitionStarts;
      for (const std::uint64_t h : part.KeyHashes) ++starts[(h >> (64 - kPartitionBits)) + 1];
      for (std::size_t q = 1; q <= kPartitions; ++q) starts[q] += starts[q - 1];
      std::array<std::uint32_t, kPartitions> at;
      std::copy(starts.begin(), starts.end() - 1, at.begin());
      std::vector<std::uint64_t> hashes(part.KeyHashes.size());
      std::vector<std::uint32_t> owners(part.KeyHashes.size());
      for (std::size_t i = 0; i < part.KeyHashes.size(); ++i) {
        const std::uint32_t to = at[part.KeyHashes[i] >> (64 - kPartitionBits)]++;
        hashes[to] = part.KeyHashes[i];
        owners[to] = part.KeyReceipts[i];
      }
      part.KeyHashes.swap(hashes);
      part.KeyReceipts.swap(owners);
    }
    // Kept as the history: the room reserved by the guess goes back, here on
    // the file's own thread.
    part.Data.Receipts.shrink_to_fit();
    part.Data.Counts.shrink_to_fit();
    part.Data.Diseases.shrink_to_fit();
    part.ClaimMonth = month;
  }
};

std::shared_ptr<const EarlierClaims> EarlierClaims::Read(const fs::path& folder, std::string_view sjisFolder,
                                                         std::optional<std::int32_t> claimMonth,
                                                         std::string_view institution, unsigned threads) {
  auto claims = std::make_shared<EarlierClaims>();
  EarlierClaims& c = *claims;
  std::string prefix(sjisFolder);
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    c.problems_.push_back({std::string(sjisFolder), 0, 0,
                           QUILLET_SJIS("earlier-claims のフォルダがありません。前の月の請求による確認はしません")});
    return claims;
  }
  // The folder's entries in name order: the history, and what is told, never
  // depend on the order the system lists them in.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  std::vector<Source> sources;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = SjisPathName(entry.path().filename());
    std::error_code e;
    if (entry.is_directory(e)) {
      const std::optional<std::int32_t> month = MonthOfFolderName(name);
      if (!month) {
        c.problems_.push_back({prefix + name, 0, 0,
                               QUILLET_SJIS("フォルダ名が請求年月（YYMM、例えば 2303）ではありません。読み飛ばします")});
        continue;
      }
      std::vector<fs::directory_entry> files;
      for (fs::directory_iterator f(entry.path(), e), end; !e && f != end; f.increment(e)) files.push_back(*f);
      std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
      for (const fs::directory_entry& file : files) {
        const std::string fileName = SjisPathName(file.path().filename());
        if (IsClaimFileName(fileName, true)) sources.push_back({file.path(), prefix + name + "\\" + fileName, month});
      }
    } else if (IsClaimFileName(name, false)) {
      sources.push_back({entry.path(), prefix + name, std::nullopt});
    }
  }
  // The months wanted: before the file's own, as far back as the longest period.
  std::int32_t before = claimMonth.value_or(0);
  if (!claimMonth) {
    for (const Source& s : sources)
      if (s.FolderMonth) before = std::max(before, AddMonths(*s.FolderMonth, 1));
    if (before == 0) before = 999912;
  }
  const std::int32_t from = AddMonths(before, -kEarlierClaimMonths);
  std::erase_if(sources, [&](const Source& s) { return s.FolderMonth && (*s.FolderMonth < from || *s.FolderMonth >= before); });

  std::vector<EarlierClaimsBuilder::Part> parts(sources.size());
  // Files are read each on its own: as many threads as the CPUs allow (the
  // check's own cap is for its one reading thread), unless QUILLET_THREADS
  // says how many.
  if (threads == 0) {
    const char* asked = std::getenv("QUILLET_THREADS");
    threads = asked && *asked ? CheckThreads() : UsableCpuCount();
  }
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(sources.size())));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < sources.size();)
      EarlierClaimsBuilder::ReadPart(sources[i], from, before, institution, parts[i]);
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  // Each file's receipts stay where its thread put them, numbered on across
  // the files in the order of the sources.
  std::vector<const EarlierClaimsBuilder::Part*> used;
  std::vector<std::uint32_t> keyStarts{0};
  for (auto& p : parts) {
    for (FileError& problem : p.Problems) c.problems_.push_back(std::move(problem));
    if (p.ClaimMonth == 0) continue;
    ++c.files_;
    c.claimMonths_.push_back(p.ClaimMonth);
    std::int32_t lastMonth = 0;
    for (std::size_t i = 0; i + 1 < p.Data.Receipts.size(); ++i)
      if (p.Data.Receipts[i].Month != lastMonth) c.treatmentMonths_.push_back(lastMonth = p.Data.Receipts[i].Month);
    c.segmentStarts_.push_back(c.segmentStarts_.back() + static_cast<std::uint32_t>(p.Data.Receipts.size() - 1));
    keyStarts.push_back(keyStarts.back() + static_cast<std::uint32_t>(p.KeyHashes.size()));
    used.push_back(&p);
  }
  // The keys into their buckets, on the threads again, a partition at a
  // time: its buckets counted, their starts, then each key put in place.
  const std::size_t keys = keyStarts.back();
  int bits = kPartitionBits;
  while ((std::size_t{2} << bits) < keys) ++bits;  // about two keys a bucket
  c.bucketBits_ = bits;
  const std::size_t bucketCount = std::size_t{1} << bits;
  const std::size_t partitionBuckets = bucketCount >> kPartitionBits;
  c.keyCount_ = keys;
  c.buckets_.reset(new std::uint32_t[bucketCount + 1]);
  c.keyHashes_.reset(new std::uint64_t[std::max<std::size_t>(keys, 1)]);
  c.keyReceipts_.reset(new std::uint32_t[std::max<std::size_t>(keys, 1)]);
  std::array<std::uint32_t, kPartitions + 1> partitionStarts{};
  for (std::size_t q = 0; q < kPartitions; ++q) {
    partitionStarts[q + 1] = partitionStarts[q];
    for (const auto* p : used) partitionStarts[q + 1] += p->PartitionStarts[q + 1] - p->PartitionStarts[q];
  }
  c.buckets_[bucketCount] = static_cast<std::uint32_t>(keys);
  std::atomic<std::size_t> nextPartition{0};
  auto fill = [&] {
    std::vector<std::uint32_t> at(partitionBuckets);
    for (std::size_t q; (q = nextPartition.fetch_add(1)) < kPartitions;) {
      const std::size_t lo = q * partitionBuckets;
      std::fill(at.begin(), at.end(), 0);
      for (const auto* p : used)
        for (std::uint32_t i = p->PartitionStarts[q]; i < p->PartitionStarts[q + 1]; ++i)
          ++at[(p->KeyHashes[i] >> (64 - bits)) - lo];
      std::uint32_t running = partitionStarts[q];
      for (std::size_t b = 0; b < partitionBuckets; ++b) {
        c.buckets_[lo + b] = running;
        running += at[b];
        at[b] = c.buckets_[lo + b];
      }
      for (std::size_t s = 0; s < used.size(); ++s) {
        const auto& p = *used[s];
        const std::uint32_t r0 = c.segmentStarts_[s];
        for (std::uint32_t i = p.PartitionStarts[q]; i < p.PartitionStarts[q + 1]; ++i) {
          const std::uint64_t h = p.KeyHashes[i];
          const std::uint32_t to = at[(h >> (64 - bits)) - lo]++;
          c.keyHashes_[to] = h;
          c.keyReceipts_[to] = p.KeyReceipts[i] + r0;
        }
      }
    }
  };
  {
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < std::min<unsigned>(threads, kPartitions); ++t) helpers.emplace_back(fill);
    fill();
    for (std::thread& h : helpers) h.join();
  }
  c.segments_.reserve(used.size());
  for (const auto* p : used) c.segments_.push_back(std::move(const_cast<EarlierClaimsBuilder::Part*>(p)->Data));
  parts.clear();
  for (auto* months : {&c.claimMonths_, &c.treatmentMonths_}) {
    std::sort(months->begin(), months->end());
    months->erase(std::unique(months->begin(), months->end()), months->end());
    months->shrink_to_fit();
  }
  return claims;
}

template <class Visit>
void EarlierClaims::ForEachReceiptOf(std::uint64_t hash, Visit&& visit) const {
  if (hash == 0 || keyCount_ == 0) return;
  const std::size_t b = hash >> (64 - bucketBits_);
  for (std::uint32_t i = buckets_[b]; i < buckets_[b + 1]; ++i)
    if (keyHashes_[i] == hash) visit(keyReceipts_[i]);
}

std::pair<const EarlierClaims::Segment*, std::uint32_t> EarlierClaims::Locate(std::uint32_t r) const {
  const auto it = std::upper_bound(segmentStarts_.begin(), segmentStarts_.end(), r) - 1;
  const auto s = static_cast<std::size_t>(it - segmentStarts_.begin());
  return {&segments_[s], r - *it};
}

std::int32_t EarlierClaims::MonthOfReceipt(std::uint32_t r) const {
  const auto [segment, i] = Locate(r);
  return segment->Receipts[i].Month;
}

std::span<const EarlierClaims::CodeCount> EarlierClaims::CountsOfReceipt(std::uint32_t r) const {
  const auto [segment, i] = Locate(r);
  const std::uint32_t from = segment->Receipts[i].FirstCount;
  return std::span<const CodeCount>(segment->Counts).subspan(from, segment->Receipts[i + 1].FirstCount - from);
}

std::span<const std::int32_t> EarlierClaims::DiseasesOfReceipt(std::uint32_t r) const {
  const auto [segment, i] = Locate(r);
  const std::uint32_t from = segment->Receipts[i].FirstDisease;
  return std::span<const std::int32_t>(segment->Diseases).subspan(from, segment->Receipts[i + 1].FirstDisease - from);
}

EarlierPatient EarlierClaims::PatientOf(const Receipt& receipt) const {
  EarlierPatient patient;
  if (keyCount_ == 0) return patient;
  const ReLine re(receipt.RE());
  std::string scratch;
  const Keys keys = KeysOf(re.ChartNumber(), re.PatientName(), re.BirthDate(), scratch);
  auto add = [&](std::uint32_t r) { patient.receipts_.push_back(r); };
  ForEachReceiptOf(keys.Chart, add);
  ForEachReceiptOf(keys.Name, add);
  // A receipt found by both keys is one receipt.
  std::sort(patient.receipts_.begin(), patient.receipts_.end());
  patient.receipts_.erase(std::unique(patient.receipts_.begin(), patient.receipts_.end()), patient.receipts_.end());
  return patient;
}

std::int64_t EarlierClaims::CountIn(const EarlierPatient& patient, std::int32_t code, std::int32_t month) const {
  std::int64_t total = 0;
  for (const std::uint32_t r : patient.receipts_) {
    if (MonthOfReceipt(r) != month) continue;
    const std::span<const CodeCount> counts = CountsOfReceipt(r);
    const auto it = std::lower_bound(counts.begin(), counts.end(), code,
                                     [](const CodeCount& c, std::int32_t k) { return c.Code < k; });
    if (it != counts.end() && it->Code == code) total += it->Count;
  }
  return total;
}

std::vector<std::int64_t> EarlierClaims::CountsByMonth(const Receipt& receipt, std::int32_t code, int months) const {
  std::vector<std::int64_t> counts(static_cast<std::size_t>(std::max(months, 0)), 0);
  const std::optional<int> month = ReadClaimMonth(ReLine(receipt.RE()).TreatmentMonth());
  if (!month || counts.empty()) return counts;
  const EarlierPatient patient = PatientOf(receipt);
  for (int back = 1; back <= months; ++back)
    counts[static_cast<std::size_t>(back - 1)] = CountIn(patient, code, AddMonths(*month, -back));
  return counts;
}

std::vector<EarlierCodeCount> EarlierClaims::CountsOf(const EarlierPatient& patient) const {
  std::vector<EarlierCodeCount> all;
  for (const std::uint32_t r : patient.receipts_)
    for (const CodeCount& c : CountsOfReceipt(r)) all.push_back({c.Code, MonthOfReceipt(r), c.Count});
  std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return a.Code != b.Code ? a.Code < b.Code : a.Month < b.Month; });
  // The patient's receipts of one month together.
  std::vector<EarlierCodeCount> merged;
  for (const EarlierCodeCount& c : all) {
    if (!merged.empty() && merged.back().Code == c.Code && merged.back().Month == c.Month)
      merged.back().Count += c.Count;
    else
      merged.push_back(c);
  }
  return merged;
}

void EarlierClaims::FillCounts(const Receipt& receipt, EarlierCounts& out) const {
  out.Rows.clear();
  out.MonthsRead.assign(treatmentMonths_.begin(), treatmentMonths_.end());
  if (keyCount_ == 0) return;
  // Room of each checking thread, kept from receipt to receipt.
  thread_local std::string scratch;
  thread_local std::vector<std::uint32_t> found;
  thread_local std::vector<std::pair<const Segment*, std::uint32_t>> places;
  const ReLine re(receipt.RE());
  const Keys keys = KeysOf(re.ChartNumber(), re.PatientName(), re.BirthDate(), scratch);
  found.clear();
  auto add = [&](std::uint32_t r) { found.push_back(r); };
  ForEachReceiptOf(keys.Chart, add);
  ForEachReceiptOf(keys.Name, add);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The patient's receipts lie apart, one or more a month's file: each is a
  // cache miss, then its counts another. Asked for all at once, in stages,
  // they overlap instead of following each other.
  places.clear();
  for (const std::uint32_t r : found) {
    const auto place = Locate(r);
    __builtin_prefetch(&place.first->Receipts[place.second]);
    places.push_back(place);
  }
  for (const auto& [segment, i] : places) __builtin_prefetch(segment->Counts.data() + segment->Receipts[i].FirstCount);
  for (const auto& [segment, i] : places) {
    const std::int32_t month = segment->Receipts[i].Month;
    for (std::uint32_t k = segment->Receipts[i].FirstCount; k < segment->Receipts[i + 1].FirstCount; ++k)
      out.Rows.push_back({segment->Counts[k].Code, month, segment->Counts[k].Count});
  }
  std::sort(out.Rows.begin(), out.Rows.end(),
            [](const EarlierCount& a, const EarlierCount& b) { return a.Code != b.Code ? a.Code < b.Code : a.Month < b.Month; });
  // The patient's receipts of one month together.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.Rows.size(); ++i) {
    if (kept > 0 && out.Rows[kept - 1].Code == out.Rows[i].Code && out.Rows[kept - 1].Month == out.Rows[i].Month)
      out.Rows[kept - 1].Count += out.Rows[i].Count;
    else
      out.Rows[kept++] = out.Rows[i];
  }
  out.Rows.resize(kept);
}

std::vector<std::int32_t> EarlierClaims::OpenDiseasesIn(const EarlierPatient& patient, std::int32_t month) const {
  std::vector<std::int32_t> open;
  for (const std::uint32_t r : patient.receipts_)
    if (MonthOfReceipt(r) == month) {
      const std::span<const std::int32_t> diseases = DiseasesOfReceipt(r);
      open.insert(open.end(), diseases.begin(), diseases.end());
    }
  return open;
}

std::string EarlierClaims::MonthsNote() const {
  if (claimMonths_.empty()) return QUILLET_SJIS("縦覧に使える前の月の請求ファイルがありません");
  // Runs of months one after another, "2022/10～2023/09".
  std::string runs;
  for (std::size_t i = 0; i < claimMonths_.size();) {
    std::size_t j = i;
    while (j + 1 < claimMonths_.size() && claimMonths_[j + 1] == AddMonths(claimMonths_[j], 1)) ++j;
    runs += (runs.empty() ? std::string() : QUILLET_SJIS("、")) + SlashedMonth(claimMonths_[i]);
    if (j > i) runs += QUILLET_SJIS("～") + SlashedMonth(claimMonths_[j]);
    i = j + 1;
  }
  return QUILLET_SJIS("縦覧に ") + runs + QUILLET_SJIS(" の請求（") + std::to_string(claimMonths_.size()) +
         QUILLET_SJIS("か月、") + std::to_string(files_) + QUILLET_SJIS("ファイル）を使います");
}

std::size_t EarlierClaims::MemoryBytes() const {
  std::size_t bytes = keyCount_ * (sizeof(std::uint64_t) + sizeof(std::uint32_t)) +
                      ((std::size_t{1} << bucketBits_) + 1) * sizeof(std::uint32_t) +
                      segmentStarts_.capacity() * sizeof(std::uint32_t);
  for (const Segment& s : segments_)
    bytes += s.Receipts.capacity() * sizeof(PastReceipt) + s.Counts.capacity() * sizeof(CodeCount) +
             s.Diseases.capacity() * sizeof(std::int32_t);
  return bytes;
}

std::shared_ptr<const EarlierClaims> ReadEarlierClaimsFor(ClaimFile& file, const CheckSettings& settings,
                                                         std::vector<FileError>& told) {
  if (settings.EarlierClaimsPath.empty()) return nullptr;
  // A file not yet read is read up to its first receipt, for its head; an
  // indexed one has its head already, and a pass now would drop its records.
  if (!file.Records().Header() && file.IsOpen() && file.ReceiptCount() == 0) file.StartPass();
  const std::optional<HeaderRecord>& header = file.Records().Header();
  std::optional<std::int32_t> month;
  if (header)
    if (const std::optional<int> m = ReadClaimMonth(header->ClaimMonth)) month = *m;
  std::shared_ptr<const EarlierClaims> claims = EarlierClaims::Read(
      settings.EarlierClaimsPath, settings.EarlierClaimsFolder, month, header ? header->Institution : std::string());
  told.insert(told.end(), claims->Problems().begin(), claims->Problems().end());
  told.push_back({settings.EarlierClaimsFolder, 0, 0, claims->MonthsNote()});
  return claims;
}


}  // namespace quillet
