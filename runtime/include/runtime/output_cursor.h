#pragma once
// Output built in place in a TextWriter's buffer, for a coder whose items are
// a few bytes each: a call into the writer per item would cost more than the
// item. room(size) gives at least `size` bytes at the cursor (refilling the
// writer's room when fewer are left), the caller puts its bytes there and
// advances past them, and commit() hands everything put so far to the writer,
// which must come before the writer itself writes or closes the file.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "runtime/dos_text.h"

namespace runtime {

class OutputCursor {
 public:
  // The most room() may ask for at once.
  static constexpr std::size_t kMaxRoom = TextWriter::kRoom;

  explicit OutputCursor(TextWriter& file) : file_(&file) {}
  OutputCursor(const OutputCursor&) = delete;
  OutputCursor& operator=(const OutputCursor&) = delete;

  // At least `size` (at most kMaxRoom) bytes to put into, from the cursor on.
  char* room(std::size_t size) {
    if (static_cast<std::size_t>(end_ - cursor_) < size) renew();
    return cursor_;
  }
  void advance(std::size_t size) { cursor_ += size; }

  // The room given out, for a caller that puts bytes through its own copy of
  // the cursor (one the compiler can keep in a register) and hands it back
  // with set_cursor before calling room() again.
  char* cursor() const { return cursor_; }
  char* end() const { return end_; }
  void set_cursor(char* cursor) { cursor_ = cursor; }

  void put(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t part = bytes.size() < kMaxRoom ? bytes.size() : kMaxRoom;
      std::memcpy(room(part), bytes.data(), part);
      advance(part);
      bytes.remove_prefix(part);
    }
  }
  void put_char(char c) {
    *room(1) = c;
    advance(1);
  }

  // Hands what is put to the writer; the next room() asks it for new room.
  void commit() {
    file_->commit(static_cast<std::size_t>(cursor_ - start_));
    start_ = cursor_ = end_ = nullptr;
  }

 private:
  void renew() {
    commit();
    start_ = cursor_ = file_->reserve();
    end_ = start_ + kMaxRoom;
  }

  TextWriter* file_;
  char* start_ = nullptr;   // where the writer's room began
  char* cursor_ = nullptr;  // what is put ends here
  char* end_ = nullptr;
};

}  // namespace runtime
