// Running programs and temporary folders on Windows: CreateProcessW with the
// standard streams on pipes, fed and drained by threads of their own so that
// no pipe fills up and blocks either side. Names are the CP866 bytes the
// programs see, converted by the system's code page 866 as the runtime
// converts them.
#include <windows.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "file_bytes.h"
#include "program_run.h"

#ifndef TEST_BUILD_DIR
#error "TEST_BUILD_DIR must name the build folder"
#endif

namespace test_support {

namespace {

constexpr UINT kCodePage866 = 866;

std::wstring wide(const std::string& cp866) { return wide_name(cp866); }

std::string cp866(const std::wstring& text) {
  // One UTF-16 unit gives at most one CP866 byte, so the length of the text is enough. A character
  // the code page cannot represent comes out as "?".
  std::string bytes(text.size(), '\0');
  const int made = ::WideCharToMultiByte(kCodePage866, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                         static_cast<int>(bytes.size()), "?", nullptr);
  bytes.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return bytes;
}

// Calls `visit` with the name and attributes of every entry of the folder.
template <typename Visit>
void for_each_entry(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW entry{};
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  // FindFirstFileW has already delivered the first entry, so it is visited before the next one is
  // asked for.
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") visit(name, entry.dwFileAttributes);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}

// Removes a file, link or folder with all it holds; a missing path is simply left. The read-only
// attribute is cleared first, because Windows refuses to delete a file that has it.
void remove_wide_tree(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  ::SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A folder that is a reparse point, such as a link to another folder, is not entered: only the
  // link goes and its target keeps its contents.
  if (folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    for_each_entry(path, [&path](const std::wstring& name, DWORD) { remove_wide_tree(path + L"\\" + name); });
  }
  if (folder) {
    ::RemoveDirectoryW(path.c_str());
  } else {
    ::DeleteFileW(path.c_str());
  }
}

// Files are opened by the wide name the system gave, and only the key is turned into CP866. A name
// CP866 cannot hold is therefore still read correctly.
std::map<std::string, std::string> list_folder(const std::string& folder) {
  std::map<std::string, std::string> files;
  const std::wstring wide_folder = wide(folder);
  for_each_entry(wide_folder, [&](const std::wstring& name, DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      files[cp866(name)] = "<link>";
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      files[cp866(name)] = "<folder>";
    } else {
      files[cp866(name)] = read_wide_file(wide_folder + L"\\" + name);
    }
  });
  return files;
}

// One word of a command line, quoted as the C runtime's parser undoes it.
std::wstring quoted(const std::wstring& word) {
  // An empty word must be quoted too, or it would vanish from the command line.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote. There the run is doubled and one more escapes
    // the quote, so one backslash and a quote become three backslashes and a quote; before other
    // characters the run stays as it is.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so a run at the end is doubled to keep it from escaping that quote.
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The parent's environment with the run's variables put over it, as the
// sorted block of NAME=VALUE strings CreateProcessW takes.
std::wstring environment_block(const std::map<std::string, std::string>& extra) {
  std::map<std::wstring, std::wstring> variables;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    // The block is a row of NUL-terminated strings ended by an empty one, so each step skips the
    // string and its NUL.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::wstring text = entry;
      // Searching from index 1 passes over a leading "=": "=C:=C:\dir" splits at index 3 into
      // "=C:" and "C:\dir".
      const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." names start with '='
      if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : extra) variables[wide(name)] = wide(value);
  std::wstring out;
  for (const auto& [name, value] : variables) out += name + L"=" + value + L'\0';
  // This NUL, after the one that ends the last string, marks the end of the block.
  return out + L'\0';
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe whose `child_end` (the read or the write end) the child inherits.
Pipe make_pipe(bool child_reads) {
  // Both ends are created inheritable and the parent's end is then taken off. If the child
  // inherited the write end of its own input, it would never see that input end.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Pipe pipe;
  if (!::CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  ::SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// Runs on a reader thread and owns the handle. ReadFile fails once every write end is closed and
// the pipe is empty, which ends the loop.
void drain(HANDLE from, std::string& into) {
  char chunk[1 << 14];
  DWORD got = 0;
  while (::ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got > 0) into.append(chunk, got);
  ::CloseHandle(from);
}

void feed(HANDLE to, const std::string& bytes) {
  std::size_t done = 0;
  DWORD written = 0;
  // WriteFile waits while the pipe is full and fails when the program has closed its end; the rest
  // of the input is then dropped. Closing the handle afterwards is what gives the program its end
  // of input.
  while (done < bytes.size() &&
         ::WriteFile(to, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr)) {
    done += written;
  }
  ::CloseHandle(to);
}

}  // namespace

std::string program_path(const std::string& program) {
  return std::string(TEST_BUILD_DIR) + "/" + program + "/" + program + ".exe";
}

std::string make_temp_folder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
  // When the buffer is too small the call returns the length it needs, so a value above MAX_PATH
  // is a failure as well.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPathW failed");
  // CreateDirectoryW fails when the name is taken, and the next attempt number is tried. Process
  // 1234 at tick 5012345 starts with coding_e2e_1234_12345_0.
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring folder = std::wstring(base) + L"coding_e2e_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                                std::to_wstring(::GetTickCount64() % 100000) + L"_" + std::to_wstring(attempt);
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return cp866(folder);
  }
  throw std::runtime_error("cannot make a temporary folder");
}

void remove_tree(const std::string& path) { remove_wide_tree(wide(path)); }

bool make_folder(const std::string& path) { return ::CreateDirectoryW(wide(path).c_str(), nullptr) != 0; }

bool make_symbolic_link(const std::string&, const std::string&) {
  // Making one needs a privilege a user does not have by default; the cases
  // with links are POSIX-only.
  return false;
}

bool make_hard_link(const std::string& existing, const std::string& path) {
  return ::CreateHardLinkW(wide(path).c_str(), wide(existing).c_str(), nullptr) != 0;
}

bool file_exists(const std::string& path) { return ::GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::uint64_t allocated_size(const std::string& path) {
  // Access 0 is enough to query the file's attributes and sizes; its contents are not opened for
  // reading.
  HANDLE file = ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILE_STANDARD_INFO information{};
  const bool known = ::GetFileInformationByHandleEx(file, FileStandardInfo, &information, sizeof information) != 0;
  ::CloseHandle(file);
  return known ? static_cast<std::uint64_t>(information.AllocationSize.QuadPart) : 0;
}

std::string always_full_device() { return {}; }

ProgramRun run_program(const std::string& binary, const RunOptions& options) {
  // Checked before anything is created, so this throw leaves no folder behind.
  if (options.file_size_limit != 0) throw std::runtime_error("Windows has no limit on the size of a process's files");
  ProgramRun run;
  const std::string folder = make_temp_folder();
  for (const auto& [name, bytes] : options.files) write_file(folder + "/" + name, bytes);
  if (options.prepare) options.prepare(folder);

  std::wstring command_line;
  std::vector<std::string> command = program_command(binary);
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  // CreateProcessW takes one string instead of a list of words, so each word is quoted for the
  // program's runtime to split them back the same way.
  for (const std::string& word : command) {
    if (!command_line.empty()) command_line += L' ';
    command_line += quoted(wide(word));
  }
  std::wstring environment = environment_block(options.environment);

  Pipe input = make_pipe(true);
  Pipe output = make_pipe(false);
  Pipe errors = make_pipe(false);
  if (options.output_reader_gone) {
    ::CloseHandle(output.read);
    // The null handle tells the reader thread and the clean-up below that this end is already
    // closed.
    output.read = nullptr;
  }
  HANDLE output_file = INVALID_HANDLE_VALUE;
  if (!options.output_file.empty()) {
    // The child can use the file as its standard output only if the handle is inheritable.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    output_file = ::CreateFileW(wide(options.output_file).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output_file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + options.output_file);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read;
  startup.hStdOutput = output_file != INVALID_HANDLE_VALUE ? output_file : output.write;
  startup.hStdError = errors.write;
  PROCESS_INFORMATION process{};
  // Wine, on a machine busy with many tests at once, now and then fails to
  // start a process that starts on the next try; a program that truly cannot
  // start fails every try.
  bool started = false;
  for (int attempt = 1; attempt <= 4 && !started; ++attempt) {
    // With no application name given, the program is the first word of the command line. That
    // buffer must be writable, as CreateProcessW may change it, and the flag says that the
    // environment block is UTF-16.
    started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                               environment.data(), wide(folder).c_str(), &startup, &process) != 0;
    // The pauses grow, 250, 500 and 750 ms, and none follows the fourth try.
    if (!started && attempt < 4) ::Sleep(static_cast<DWORD>(250 * attempt));
  }
  // The child holds its own ends now; with the parent's closed, the pipes
  // end when the child does.
  for (HANDLE end : {input.read, output.write, errors.write, output_file}) {
    if (end != INVALID_HANDLE_VALUE) ::CloseHandle(end);
  }
  if (!started) {
    for (HANDLE end : {input.write, output.read, errors.read}) {
      if (end != nullptr) ::CloseHandle(end);
    }
    remove_tree(folder);
    throw std::runtime_error("CreateProcessW failed for " + binary);
  }
  ::CloseHandle(process.hThread);

  // Each thread takes over one handle and closes it. They work on `options.input` and `run` by
  // reference, so they must be joined before this function returns.
  std::thread feeder(feed, input.write, std::cref(options.input));
  std::thread out_reader([&output, &run] {
    if (output.read != nullptr) drain(output.read, run.out);
  });
  std::thread err_reader(drain, errors.read, std::ref(run.err));
  const DWORD limit = static_cast<DWORD>(options.timeout_seconds) * 1000;
  // TerminateProcess only starts the ending, hence the second wait before the exit code and the
  // files are looked at. The code 137 equals what the POSIX side reports for SIGKILL.
  if (::WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
    run.timed_out = true;
    ::TerminateProcess(process.hProcess, 137);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  // The readers end when the write ends of their pipes are closed; only after the joins are
  // `run.out` and `run.err` complete.
  feeder.join();
  out_reader.join();
  err_reader.join();
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  run.exit_status = static_cast<int>(status);
  // The listing has to come before the folder is removed.
  run.files = list_folder(folder);
  remove_tree(folder);
  return run;
}

}  // namespace test_support
