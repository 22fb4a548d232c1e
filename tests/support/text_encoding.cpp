/*
 * Converts test texts between UTF-8 and a named encoding: both public functions go through one
 * helper that makes a single iconv call on the whole text.
 */
#include "text_encoding.h"

#include <iconv.h>

#include <stdexcept>

namespace test_support {

namespace {

std::string convert(const std::string& text, const std::string& from, const std::string& to) {
  if (from == to) return text;
  const iconv_t converter = ::iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no converter from " + from + " to " + to);
  // Four bytes for each input byte, and 8 spare, leave room when Cyrillic grows from one byte to
  // two in UTF-8.
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  // The result is tested only after iconv_close, so the throw below leaves no converter open.
  const std::size_t result = ::iconv(converter, &in, &in_left, &next, &out_left);
  ::iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("text not held by " + to + ": " + text);
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

std::string encode_text(const std::string& utf8, const std::string& encoding) {
  return convert(utf8, "utf-8", encoding);
}

std::string utf8_of(const std::string& text, const std::string& encoding) { return convert(text, encoding, "utf-8"); }

}  // namespace test_support
