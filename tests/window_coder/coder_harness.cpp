#include "coder_harness.h"

#include <new>
#include <stdexcept>

#include "reference_coder.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace window_harness {

namespace {

using window_coder::WindowState;

// One folder for the whole test process, removed at its end.
class Folder {
 public:
  Folder() : path_(test_support::make_temp_folder()) {}
  ~Folder() { test_support::remove_tree(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

const Folder& folder() {
  static const Folder the_folder;
  return the_folder;
}

// The state record of one coding, made anew in the same storage every time:
// a fresh allocation of its some hundred kilobytes would cost more than the
// coding of a short text (the fuzz target codes thousands a second).
class FreshState {
 public:
  FreshState() : state_(new (storage_) WindowState()) {}
  ~FreshState() { state_->~WindowState(); }
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
  WindowState* operator->() const { return state_; }
  WindowState& operator*() const { return *state_; }

 private:
  alignas(WindowState) static inline unsigned char storage_[sizeof(WindowState)];
  WindowState* state_;
};

Coded finish(WindowState& state, window_coder::FillOutcome fill) {
  state.input.close();
  state.output.commit();
  state.output_file.close();
  return {fill, test_support::read_file(folder().file("out.txt")), state.chars_read, state.bits_written,
          state.words_on_line};
}

}  // namespace

Coded code_text(const std::string& text, int n, Coder coder, window_codes::CensusCodeCache* cache) {
  test_support::write_file(folder().file("in.txt"), text);
  FreshState state;
  state->window_length = n;
  if (!state->input.open(folder().file("in.txt"))) throw std::runtime_error("cannot open the test input");
  state->output_file.create(folder().file("out.txt"));
  if (coder == Coder::reference) return finish(*state, window_reference::reference_code_text(*state, cache));
  const window_coder::FillOutcome fill = window_coder::first_fill(*state);
  if (fill != window_coder::FillOutcome::no_characters) window_coder::code_window_text(*state);
  return finish(*state, fill);
}

Coded code_step(const std::string& window, char next, bool first_step, std::int64_t words_on_line, StepCoder step) {
  FreshState state;
  state->window_length = static_cast<int>(window.size());
  for (std::size_t i = 0; i < window.size(); ++i) state->window[i + 1] = static_cast<unsigned char>(window[i]);
  state->window[window.size() + 1] = static_cast<unsigned char>(next);
  state->first_step = first_step;
  state->words_on_line = words_on_line;
  state->output_file.create(folder().file("out.txt"));
  window_coder::take_census(*state);
  step(*state);
  return finish(*state, window_coder::FillOutcome::full);
}

}  // namespace window_harness
