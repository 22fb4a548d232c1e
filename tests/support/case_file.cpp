/*
 * Reads .cases files into ExpectedRun values and names them as tests. CaseFileReader goes through
 * a file line by line, storing each case undecoded in a WrittenCase; at @end, finish() checks it
 * and expand() decodes it, once for a plain case or once per @row. Decoding is left that late
 * because a row's answer and output may stand inside names, content and arguments.
 * read_case_folder runs the reader once for each program of each file and refuses test names that
 * collide.
 */
#include "case_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "runtime/cp866.h"
#include "runtime/utf8.h"
#include "support/text_encoding.h"

namespace test_support {

namespace {

// What a table row puts where the content says \{answer} and \{output}.
struct RowValues {
  // finish() fills both with decoded bytes, so decode_text appends them as they are and reads no
  // escapes in them a second time.
  std::string answer;
  std::string output;
};

// Returns -1 for anything but a hex digit, which decode_text turns into an error.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Plain text gathers in literal and is converted in runs, while escapes go straight to bytes.
// keep_line_end is only ever cleared here, so the caller must set it to true first. A null row
// makes \{answer} and \{output} errors.
std::string decode_text(const std::string& text, bool& keep_line_end, const RowValues* row,
                        const std::string& encoding = "cp866") {
  std::string bytes;
  std::string literal;  // UTF-8 text waiting to be turned into CP866 (or the block's encoding)
  auto flush_literal = [&] {
    bytes += encoding == "cp866" ? runtime::to_cp866(literal) : encode_text(literal, encoding);
    literal.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      literal += text[i];
      continue;
    }
    // A backslash with nothing after it drops the line end; the break still reaches the last
    // flush, so the text before it is kept.
    if (i + 1 == text.size()) {
      keep_line_end = false;
      break;
    }
    const char kind = text[++i];
    // Pending text must be converted before the escape adds its bytes, or the two would change
    // order and a raw byte could pass through the conversion.
    flush_literal();
    switch (kind) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        // Here i stands on the x, so both digits must lie at i + 1 and i + 2; "\x4" stops here.
        if (i + 2 >= text.size()) throw std::runtime_error("short \\x escape");
        const int high = hex_digit(text[i + 1]);
        const int low = hex_digit(text[i + 2]);
        if (high < 0 || low < 0) throw std::runtime_error("bad \\x escape");
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      case '{': {
        // The first closing brace ends the escape, so TEXT cannot hold one, nor a nested \{...}; a
        // literal brace inside is written \x7D.
        const std::size_t close = text.find('}', i);
        if (close == std::string::npos) throw std::runtime_error("\\{ without its }");
        const std::string inside = text.substr(i + 1, close - i - 1);
        if (inside == "answer" || inside == "output") {
          if (row == nullptr) throw std::runtime_error("\\{" + inside + "} outside a table (a case with @row lines)");
          bytes += inside == "answer" ? row->answer : row->output;
          i = close;
          break;
        }
        // Only digits may stand before the first colon, and later colons belong to the text:
        // \{3:a:b} repeats "a:b" three times.
        const std::size_t colon = inside.find(':');
        if (colon == std::string::npos || colon == 0 ||
            inside.find_first_not_of("0123456789") != colon) {
          throw std::runtime_error("bad \\{N:TEXT} escape");
        }
        // A count too large for long throws from stol, and the reader's handlers report it like
        // any other bad escape.
        const long count = std::stol(inside.substr(0, colon));
        bool ignored = true;
        // TEXT is decoded once with its own escapes and then repeated as bytes. A backslash at its
        // end is dropped and does not touch the outer line's end.
        const std::string unit = decode_text(inside.substr(colon + 1), ignored, row, encoding);
        for (long k = 0; k < count; ++k) bytes += unit;
        i = close;
        break;
      }
      default: throw std::runtime_error(std::string("unknown escape \\") + kind);
    }
  }
  flush_literal();
  return bytes;
}

// Names have no line end to keep, so that flag is discarded. The emptiness test comes after
// decoding because a placeholder may expand to nothing.
std::string decode_name(const std::string& text, const RowValues* row) {
  bool ignored = true;
  const std::string name = decode_text(text, ignored, row);
  if (name.empty()) throw std::runtime_error("an empty name");
  return name;
}

// The line must be at least as long as the directive. With an empty directive this simply trims,
// as the @row and @skip-on code uses it. A blank that must survive at the end is written \x20.
std::string rest_after(const std::string& line, const std::string& directive) {
  std::string rest = line.substr(directive.size());
  while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

// The directive must be a whole word: "@files x" does not match "@file".
bool starts_with(const std::string& line, const std::string& directive) {
  return line.compare(0, directive.size(), directive) == 0 &&
         (line.size() == directive.size() || line[directive.size()] == ' ');
}

// The UTF-16 form of a UTF-8 text, in either byte order.
std::string utf16_of(const std::string& utf8, bool big_endian) {
  std::string out;
  // Writes one 16-bit unit as two bytes; callers pass values up to 0xFFFF only.
  auto put = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t point = 0;
    const std::size_t length = runtime::utf8_character(utf8, at, point);
    // Besides rejecting bad input, this keeps the loop moving, since a length of 0 would leave at
    // where it is.
    if (length == 0) throw std::runtime_error("a UTF-16 @text must be well-formed UTF-8");
    at += length;
    if (point < 0x10000) {
      put(point);
    } else {
      // Points above 0xFFFF become a surrogate pair. For U+1F600 the remainder is 0xF600: its
      // upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
      put(0xD800 + ((point - 0x10000) >> 10));
      put(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// The kind decides in expand() which field of the run receives the content and, except for kText,
// how its lines end.
enum class BlockKind { kFile, kExpect, kStdin, kStdout, kStderr, kText };

// The number travels with the raw text so that a bad escape, found only at @end, is still reported
// at its own line.
struct Line {
  int number;
  std::string text;
};

struct Block {
  BlockKind kind;
  Line name;  // of the file, for kFile, kExpect and kText
  std::vector<Line> lines;
  std::string encoding = "cp866";  // for kText
  std::string line_end;            // for kText
};

struct Link {
  // True for @symlink, false for @hardlink; expand() picks the list by it.
  bool soft;
  Line name;
  std::string target;
};

struct Row {
  // Kept undecoded because the case name takes the answer as written, while the content takes its
  // decoded form.
  Line answer;
  std::string output;
};

// A case as written, before its escapes are read: a table's rows each read it
// again with their own answer and output.
struct WrittenCase {
  std::string name;
  // The line of @case, used in the run's source and for mistakes that concern the whole case.
  int number = 0;
  std::vector<Block> blocks;
  std::vector<Line> folders;
  std::vector<Link> links;
  std::vector<Row> rows;
  int exit_status = 0;
  std::vector<std::string> skip_on;
  std::string skip_reason;
  std::vector<Line> arguments;
  std::uint64_t file_size_limit = 0;
  bool has_sections = false;  // some @for section
  bool has_mine = false;      // an @for section of the program being read
};

// The words of a line, split at blanks.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  // The added blank closes the last word, so the loop needs no special ending; runs of blanks give
  // empty pieces, which are skipped.
  const std::string spaced = text + " ";
  for (std::size_t start = 0, blank; (blank = spaced.find(' ', start)) != std::string::npos; start = blank + 1) {
    if (blank > start) words.push_back(spaced.substr(start, blank - start));
  }
  return words;
}

// A small state machine over the lines of one file, read for one program. current_ says whether a
// case is open, block_ where content goes, and skipping_ whether the lines belong to another
// program. read() moves the results out, so an object serves for one call.
class CaseFileReader {
 public:
  CaseFileReader(std::string path, std::string program) : path_(std::move(path)), program_(std::move(program)) {}

  std::vector<ExpectedRun> read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path_);
    std::string line;
    while (std::getline(in, line)) {
      ++number_;
      // An @ in the first column makes a directive even within a block, so content that begins
      // with one is written \x40.
      if (!line.empty() && line[0] == '@') {
        directive(line);
      } else if (current_ && block_ != nullptr && !skipping_) {
        block_->lines.push_back({number_, line});
      }  // else a note between cases, or before a case's first block
    }
    if (current_) fail(number_, "the last case has no @end");
    return std::move(runs_);
  }

 private:
  [[noreturn]] void fail(int number, const std::string& why) const {
    throw std::runtime_error(path_ + ":" + std::to_string(number) + ": " + why);
  }

  void directive(const std::string& line) {
    if (starts_with(line, "@case")) {
      if (current_) fail(number_, "@case before the @end of the previous case");
      // A fresh WrittenCase keeps exit status, skips and links of one case from leaking into the
      // next.
      written_ = WrittenCase{};
      written_.name = rest_after(line, "@case");
      written_.number = number_;
      current_ = true;
      skipping_ = false;
      block_ = nullptr;
      return;
    }
    if (starts_with(line, "@programs")) {
      // current_ catches a case still open and seen_case_ one already ended.
      if (current_ || seen_case_) fail(number_, "@programs comes before the first case");
      programs_ = words_of(rest_after(line, "@programs"));
      if (programs_.empty()) fail(number_, "@programs names no program");
      return;
    }
    if (!current_) fail(number_, "directive outside a case: " + line);
    // Any directive inside a case closes the open block, so plain lines after an @exit, say, are
    // notes. It also drops the pointer before blocks can grow and move its elements.
    block_ = nullptr;
    if (starts_with(line, "@for")) {
      const std::string program = rest_after(line, "@for");
      // Without an @programs line the list is empty and every @for fails here.
      if (std::find(programs_.begin(), programs_.end(), program) == programs_.end()) {
        fail(number_, "@for names a program that @programs does not list: " + program);
      }
      written_.has_sections = true;
      // Whatever stands before the first @for is shared by all the programs that have a section;
      // from here on, lines count only when the names match.
      skipping_ = program != program_;
      if (!skipping_) written_.has_mine = true;
      return;
    }
    // Directives of a skipped section are passed over unchecked. @case, @programs and @for were
    // handled above, and @end must get through to close the case.
    if (skipping_ && !starts_with(line, "@end")) return;  // another program's section
    auto open_block = [&](BlockKind kind, const std::string& name) {
      written_.blocks.push_back({kind, {number_, name}, {}, "cp866", ""});
      // Taken after the push, since adding a block may move the earlier ones.
      block_ = &written_.blocks.back();
    };
    if (starts_with(line, "@end")) {
      finish();
      current_ = false;
      seen_case_ = true;
    } else if (starts_with(line, "@file")) {
      open_block(BlockKind::kFile, rest_after(line, "@file"));
    } else if (starts_with(line, "@expect")) {
      open_block(BlockKind::kExpect, rest_after(line, "@expect"));
    } else if (starts_with(line, "@stdin")) {
      open_block(BlockKind::kStdin, "");
    } else if (starts_with(line, "@stdout")) {
      open_block(BlockKind::kStdout, "");
    } else if (starts_with(line, "@stderr")) {
      open_block(BlockKind::kStderr, "");
    } else if (starts_with(line, "@exit")) {
      try {
        written_.exit_status = std::stoi(rest_after(line, "@exit"));
      } catch (const std::exception&) {
        fail(number_, "@exit needs a number");
      }
    } else if (starts_with(line, "@folder")) {
      written_.folders.push_back({number_, rest_after(line, "@folder")});
    } else if (starts_with(line, "@symlink") || starts_with(line, "@hardlink")) {
      const bool soft = starts_with(line, "@symlink");
      const std::string rest = rest_after(line, soft ? "@symlink" : "@hardlink");
      // The first blank separates the two: "a b c" links a to "b c". A blank within NAME is
      // therefore written \x20.
      const std::size_t blank = rest.find(' ');
      if (blank == std::string::npos) fail(number_, "a link needs NAME and TARGET");
      written_.links.push_back({soft, {number_, rest.substr(0, blank)}, rest.substr(blank + 1)});
    } else if (starts_with(line, "@text")) {
      text_block(rest_after(line, "@text"));
    } else if (starts_with(line, "@args")) {
      written_.arguments.push_back({number_, rest_after(line, "@args")});
    } else if (starts_with(line, "@file-size-limit")) {
      const std::string limit = rest_after(line, "@file-size-limit");
      // The digit test comes before stoull, which would accept a sign or trailing text and would
      // throw on an empty string.
      if (limit.empty() || limit.find_first_not_of("0123456789") != std::string::npos || std::stoull(limit) == 0) {
        fail(number_, "@file-size-limit needs a number of bytes above 0");
      }
      written_.file_size_limit = std::stoull(limit);
    } else if (starts_with(line, "@skip-on")) {
      skip_on(rest_after(line, "@skip-on"));
    } else if (starts_with(line, "@row")) {
      // The blank after @row is kept so that " | " can be found even when the answer is empty:
      // "@row | x" gives the answer "" and the output "x".
      const std::string rest = line.substr(4);
      if (rest.empty() || rest[0] != ' ') fail(number_, "@row needs an answer");
      const std::size_t bar = rest.find(" | ");
      // Without a bar, substr up to npos takes the whole rest as the answer and the output stays
      // empty.
      Row row{{number_, rest_after(rest.substr(0, bar), "")}, ""};
      if (bar != std::string::npos) row.output = rest_after(rest.substr(bar + 3), "");
      written_.rows.push_back(std::move(row));
    } else {
      fail(number_, "unknown directive: " + line);
    }
  }

  // @text NAME ENCODING ENDS: an input file in utf-8, utf-16le, utf-16be,
  // cp1251, koi8-r or cp866, its lines ending in lf, crlf, cr or none. A
  // UTF-16 file is written whole from its UTF-8 form, escapes included, so
  // that \xEF\xBB\xBF there is its byte-order mark.
  void text_block(const std::string& rest) {
    const std::vector<std::string> words = words_of(rest);
    // Exactly three words are taken, so a blank in the file's name is written \x20.
    if (words.size() != 3) fail(number_, "@text needs NAME ENCODING ENDS");
    const std::map<std::string, std::string> ends = {{"lf", "\n"}, {"crlf", "\r\n"}, {"cr", "\r"}, {"none", ""}};
    if (!ends.count(words[2])) fail(number_, "@text line ends are lf, crlf, cr or none");
    const std::string& encoding = words[1];
    if (encoding != "utf-8" && encoding != "cp1251" && encoding != "koi8-r" && encoding != "cp866" &&
        encoding != "utf-16le" && encoding != "utf-16be") {
      fail(number_, "@text encodings are utf-8, utf-16le, utf-16be, cp1251, koi8-r and cp866");
    }
    written_.blocks.push_back({BlockKind::kText, {number_, words[0]}, {}, words[1], ends.at(words[2])});
    block_ = &written_.blocks.back();
  }

  void skip_on(const std::string& rest) {
    // Only the first colon separates, so the reason may contain more of them. A second @skip-on
    // adds its platforms but replaces the reason.
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) fail(number_, "@skip-on PLATFORM...: REASON needs its reason");
    written_.skip_reason = rest_after(rest.substr(colon + 1), "");
    if (written_.skip_reason.empty()) fail(number_, "@skip-on needs a reason after the colon");
    std::string platforms = rest.substr(0, colon) + " ";
    for (std::size_t start = 0, blank; (blank = platforms.find(' ', start)) != std::string::npos; start = blank + 1) {
      const std::string platform = platforms.substr(start, blank - start);
      if (platform.empty()) continue;
      if (platform != "windows" && platform != "wasm" && platform != "linux") {
        fail(number_, "@skip-on knows the platforms windows, wasm and linux, not " + platform);
      }
      written_.skip_on.push_back(platform);
    }
    if (written_.skip_on.empty()) fail(number_, "@skip-on names no platform");
  }

  // Turns the collected case into no run, one run, or one for each @row, in the order written.
  void finish() {
    // A case of @for sections is a case of the programs it has sections for.
    if (written_.has_sections && !written_.has_mine) return;
    // The limit is the runner's, set on the program it starts: where that is
    // a launcher (the browser build's) or no such limit exists, it cannot hold.
    if (written_.file_size_limit != 0 &&
        (std::count(written_.skip_on.begin(), written_.skip_on.end(), "windows") == 0 ||
         std::count(written_.skip_on.begin(), written_.skip_on.end(), "wasm") == 0)) {
      fail(written_.number, "a case with @file-size-limit runs on Linux only: it needs @skip-on windows wasm");
    }
    // The {answer} slot and the @row lines require each other: a slot without rows would stay in
    // the name, and rows without a slot would all share one name.
    const std::size_t slot = written_.name.find("{answer}");
    if (written_.rows.empty()) {
      if (slot != std::string::npos) fail(written_.number, "a case named with {answer} needs @row lines");
      runs_.push_back(expand(nullptr, nullptr));
      return;
    }
    if (slot == std::string::npos) fail(written_.number, "a table's name must hold {answer}, which names its rows");
    for (const Row& row : written_.rows) {
      RowValues values;
      bool ignored = true;
      try {
        // Decoded with no row, so an answer or output that itself contains \{answer} is an error
        // rather than a recursion.
        values.answer = decode_text(row.answer.text, ignored, nullptr);
        values.output = decode_text(row.output, ignored, nullptr);
      } catch (const std::exception& error) {
        fail(row.answer.number, error.what());
      }
      runs_.push_back(expand(&row, &values));
    }
  }

  // Leaves written_ untouched and decodes it anew on each call, so one row's values cannot reach
  // another's run. Both pointers are null for a plain case.
  ExpectedRun expand(const Row* row, const RowValues* values) const {
    ExpectedRun run;
    run.program = program_;
    run.name = written_.name;
    run.source = path_ + ":" + std::to_string(written_.number);
    if (row != nullptr) {
      // 8 is the length of "{answer}", and only its first occurrence is replaced: "adds {answer}"
      // with the row 5 becomes "adds 5".
      run.name.replace(run.name.find("{answer}"), 8, row->answer.text);
      run.source += " (row at line " + std::to_string(row->answer.number) + ")";
    }
    run.exit_status = written_.exit_status;
    run.skip_on = written_.skip_on;
    run.skip_reason = written_.skip_reason;
    run.file_size_limit = written_.file_size_limit;
    // Adds file and line to decoding errors; fail() does not return, so every path out of the
    // lambda yields a name or throws.
    auto name = [&](const Line& line) {
      try {
        return decode_name(line.text, values);
      } catch (const std::exception& error) {
        fail(line.number, error.what());
      }
    };
    for (const Block& block : written_.blocks) {
      std::string* target = nullptr;
      const char* line_end = "\n";
      switch (block.kind) {
        // Indexing the map creates the entry, so a block without lines still stands for an empty
        // file, and two @file blocks of one name run together.
        case BlockKind::kFile: target = &run.input_files[name(block.name)]; line_end = "\r\n"; break;
        case BlockKind::kExpect: target = &run.expected_files[name(block.name)]; line_end = "\r\n"; break;
        case BlockKind::kStdin: target = &run.input; break;
        case BlockKind::kStdout: target = &run.out; break;
        case BlockKind::kStderr: target = &run.err; break;
        case BlockKind::kText: target = &run.input_files[name(block.name)]; break;
      }
      const bool utf16 = block.encoding.compare(0, 6, "utf-16") == 0;
      // UTF-16 content is first gathered here as UTF-8, because escapes such as \xD0\xBA spell a
      // character byte by byte and can be converted only once all its bytes are present.
      std::string utf16_source;
      for (const Line& line : block.lines) {
        // Set again for each line, since decode_text only clears it.
        bool keep_line_end = true;
        try {
          if (block.kind == BlockKind::kText) {
            std::string& out = utf16 ? utf16_source : *target;
            out += decode_text(line.text, keep_line_end, values, utf16 ? "utf-8" : block.encoding);
            bool ignored = true;
            if (keep_line_end) out += decode_text(block.line_end, ignored, nullptr);
            continue;
          }
          *target += decode_text(line.text, keep_line_end, values);
        } catch (const std::exception& error) {
          fail(line.number, error.what());
        }
        if (keep_line_end) *target += line_end;
      }
      try {
        if (utf16) *target = utf16_of(utf16_source, block.encoding == "utf-16be");
      } catch (const std::exception& error) {
        fail(block.name.number, error.what());
      }
    }
    // The words are split after the escapes are read, so that a table's
    // answer may stand for several words, or none; "\s" is a blank within
    // a word, held as byte 31 (which no argument has) until the split.
    for (const Line& line : written_.arguments) {
      bool ignored = true;
      std::string words;
      std::string text = line.text;
      // Rewrites \s to the escape \x1F, which decoding turns into the single byte that the split
      // below passes over.
      for (std::size_t at = 0; (at = text.find("\\s", at)) != std::string::npos;) text.replace(at, 2, "\\x1F");
      try {
        words = decode_text(text, ignored, values) + " ";
      } catch (const std::exception& error) {
        fail(line.number, error.what());
      }
      // With the answer "b c", "-n a\sx \{answer}" gives the four arguments "-n", "a x", "b" and
      // "c".
      for (std::size_t start = 0, blank; (blank = words.find(' ', start)) != std::string::npos; start = blank + 1) {
        if (blank == start) continue;
        std::string word = words.substr(start, blank - start);
        std::replace(word.begin(), word.end(), '\x1F', ' ');
        run.arguments.push_back(word);
      }
    }
    for (const Line& folder : written_.folders) run.folders.push_back(name(folder));
    // The target is decoded like a name, so an empty one is refused, with the line of its link.
    for (const Link& link : written_.links) {
      (link.soft ? run.symlinks : run.hardlinks).emplace_back(name(link.name), name({link.name.number, link.target}));
    }
    return run;
  }

  std::string path_;
  std::string program_;
  std::vector<ExpectedRun> runs_;
  WrittenCase written_;
  bool current_ = false;
  bool seen_case_ = false;
  bool skipping_ = false;             // in another program's @for section
  std::vector<std::string> programs_;  // of @programs
  // Points into written_.blocks, or is null when content lines are to be dropped.
  Block* block_ = nullptr;  // where content lines go
  int number_ = 0;
};

}  // namespace

// Sets the flag itself, unlike decode_text, and has no row, so table placeholders throw.
std::string decode_case_line(const std::string& line, bool& keep_line_end) {
  keep_line_end = true;
  return decode_text(line, keep_line_end, nullptr);
}

// Each call reads the whole file anew for its one program, so a shared file is parsed once per
// program.
std::vector<ExpectedRun> parse_case_file(const std::string& path, const std::string& program) {
  return CaseFileReader(path, program).read();
}

std::vector<std::string> programs_of_case_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  // @programs counts only ahead of the first case, so the search ends there and an empty list
  // tells the caller to fall back on the file's name.
  while (std::getline(in, line)) {
    if (starts_with(line, "@programs")) return words_of(rest_after(line, "@programs"));
    if (starts_with(line, "@case")) break;
  }
  return {};
}

std::vector<CaseTest> read_case_folder(const std::string& folder) {
  // With the error code, a path that cannot be examined yields false and gets the message below
  // instead of a filesystem exception.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) throw std::runtime_error("no cases folder " + folder);
  std::vector<std::string> stems;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path& path = entry.path();
    if (path.extension() == ".cases" && !path.stem().empty()) stems.push_back(path.stem().string());
  }
  if (stems.empty()) throw std::runtime_error("no .cases file in " + folder);
  // A directory is listed in no fixed order; sorting makes the order of the tests repeatable.
  std::sort(stems.begin(), stems.end());
  std::vector<CaseTest> tests;
  std::map<std::string, std::size_t> by_test_name;  // "suite.name" -> place in tests
  for (const std::string& stem : stems) {
    const std::string path = folder + "/" + stem + ".cases";
    std::vector<std::string> programs = programs_of_case_file(path);
    if (programs.empty()) programs.push_back(stem);
    std::vector<ExpectedRun> runs;
    for (const std::string& program : programs) {
      std::vector<ExpectedRun> of_program = parse_case_file(path, program);
      // A program listed in @programs but left without any case is an error too. The message names
      // it only when it differs from the file's stem.
      if (of_program.empty()) throw std::runtime_error("no case in " + path + (program == stem ? "" : " for " + program));
      std::move(of_program.begin(), of_program.end(), std::back_inserter(runs));
    }
    for (ExpectedRun& run : runs) {
      const std::string& program = run.program;
      CaseTest test{"e2e_" + program, case_test_name(run.name), {}};
      if (test.name.empty()) throw std::runtime_error(run.source + ": a case needs a name of letters or digits");
      const std::string full_name = test.suite + "." + test.name;
      // Stores the index the test will have once pushed below. An index stays valid when the
      // vector grows, where a pointer would not.
      const auto [place, added] = by_test_name.emplace(full_name, tests.size());
      if (!added) {
        const ExpectedRun& first = tests[place->second].run;
        throw std::runtime_error("two cases share the test name " + full_name + ": \"" + first.name + "\" (" +
                                 first.source + ") and \"" + run.name + "\" (" + run.source + ")");
      }
      // The run is moved last, because program refers into it and the collision message still
      // reads its name and source.
      test.run = std::move(run);
      tests.push_back(std::move(test));
    }
  }
  return tests;
}

// Builds the name character by character: "x = -5" becomes "x_minus_5", the run of blank, sign and
// blank leaving a single underscore.
std::string case_test_name(const std::string& case_name) {
  std::string name;
  // Adds no underscore at the start or after another one, which is how runs of other characters
  // collapse.
  auto separate = [&name] {
    if (!name.empty() && name.back() != '_') name += '_';
  };
  for (const char c : case_name) {
    // The cast matters because isalnum is undefined for negative values; the bound below 128 makes
    // bytes of non-ASCII characters separators in any locale.
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
      name += c;
    } else if (c == '+' || c == '-' || c == '$') {
      separate();
      name += c == '+' ? "plus" : c == '-' ? "minus" : "dollar";
      separate();
    } else {
      separate();
    }
  }
  // A closing sign or punctuation mark leaves one underscore behind: "a+" gives "a_plus_" and then
  // "a_plus".
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

}  // namespace test_support
