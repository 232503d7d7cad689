#pragma once
// What the fuzz targets share: a property check that ends the run with a
// report (libFuzzer keeps the input that broke it), a reader's result or its
// refusal, text taken apart from the fuzzer's bytes, and a scratch file for
// readers that take a path.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fuzzing {

// A broken property: says which and aborts, so that the input is kept.
[[noreturn]] inline void Broken(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property broken: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

inline void Check(bool holds, const char* what, std::string_view detail = {}) {
  if (!holds) Broken(what, detail);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What `read` returns, or nullopt when it refuses the input with an `Error`.
template <class Error, class Read>
auto UnlessRefused(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Splits off the text up to the first NUL (all of it when there is none), so
// that one input carries several texts.
inline std::string_view TakePart(std::string_view& rest) {
  const std::size_t nul = rest.find('\0');
  const std::string_view part = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  return part;
}

// TMPDIR, else the memory-backed /dev/shm where there is one: the file is
// written for every input.
inline std::string ScratchRoot() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  struct stat st {};
  return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

// One file in a private temporary folder, rewritten for each input and
// removed with the folder when the process ends. `name` may start with one
// subfolder ("issueview/registry.reg"), which is made too.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name, mode_t mode = 0600) : mode_(mode) {
    std::string pattern = ScratchRoot() + "/issueview-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Broken("a temporary folder can be made", pattern);
    folder_ = pattern;
    path_ = folder_ + "/" + std::string(name);
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
      subfolder_ = folder_ + "/" + std::string(name.substr(0, slash));
      if (mkdir(subfolder_.c_str(), 0700) != 0) Broken("a subfolder can be made", subfolder_);
    }
  }
  ~ScratchFile() {
    unlink(path_.c_str());
    if (!subfolder_.empty()) rmdir(subfolder_.c_str());
    rmdir(folder_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& Path() const { return path_; }

  void Write(std::string_view content) const {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode_);
    if (fd < 0) Broken("the scratch file can be written", path_);
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = write(fd, content.data() + done, content.size() - done);
      if (n <= 0) Broken("the scratch file can be written", path_);
      done += static_cast<std::size_t>(n);
    }
    close(fd);
  }

 private:
  mode_t mode_;
  std::string folder_;
  std::string subfolder_;
  std::string path_;
};

}  // namespace fuzzing
