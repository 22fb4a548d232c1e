#include "detector.h"

namespace prepare_text {

namespace {

// о е а и н т с, the seven most frequent Russian letters, in each code page.
constexpr unsigned char kCp1251Frequent[] = {0xEE, 0xE5, 0xE0, 0xE8, 0xED, 0xF2, 0xF1};
constexpr unsigned char kKoi8rFrequent[] = {0xCF, 0xC5, 0xC1, 0xC9, 0xCE, 0xD4, 0xD3};
constexpr unsigned char kCp866Frequent[] = {0xAE, 0xA5, 0xA0, 0xA8, 0xAD, 0xE2, 0xE1};

// In a Russian text about 45 % of the letters are these seven small ones,
// while on another code page's bytes they give a few percent at most: the
// winner must hold this share of the high bytes ...
constexpr double kLeastShare = 0.25;
// ... this many of them ...
constexpr std::uint64_t kLeastHits = 4;
// ... and this many times as many as either other code page.
constexpr std::uint64_t kMargin = 3;

bool is_one_of(unsigned char byte, const unsigned char (&letters)[7]) {
  for (unsigned char letter : letters) {
    if (byte == letter) return true;
  }
  return false;
}

}  // namespace

CodePageScores score_code_pages(std::string_view text) {
  CodePageScores scores;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) continue;
    ++scores.high_bytes;
    scores.cp1251 += is_one_of(byte, kCp1251Frequent);
    scores.koi8r += is_one_of(byte, kKoi8rFrequent);
    scores.cp866 += is_one_of(byte, kCp866Frequent);
  }
  return scores;
}

bool detect_code_page(std::string_view text, Encoding& encoding) {
  const CodePageScores scores = score_code_pages(text);
  struct Candidate {
    Encoding encoding;
    std::uint64_t hits;
  };
  const Candidate candidates[] = {
      {Encoding::cp1251, scores.cp1251}, {Encoding::koi8r, scores.koi8r}, {Encoding::cp866, scores.cp866}};
  for (const Candidate& best : candidates) {
    bool clear = best.hits >= kLeastHits && static_cast<double>(best.hits) >= kLeastShare * static_cast<double>(scores.high_bytes);
    for (const Candidate& other : candidates) {
      if (other.encoding != best.encoding && best.hits < kMargin * other.hits) clear = false;
    }
    if (clear) {
      encoding = best.encoding;
      return true;
    }
  }
  return false;
}

}  // namespace prepare_text
