/*
 * Redirects a file descriptor into a temporary file and hands back what was written there, with
 * text helpers for checking the result. The switch is made on the descriptor itself, so it catches
 * stdio output and direct writes alike. The constructor starts the capture; the first take(), or
 * else the destructor, ends it and restores the descriptor. Several of the helpers read the log's
 * folded repeats, either adding up their counts or writing the lines out in full.
 */
#include "support/capture.h"

#include <stdio.h>
#include <unistd.h>

#include <algorithm>

// The platform's log holds back a repeated line's count; where the log is
// linked, what it holds is written before a capture starts and before it
// ends, so each capture sees its own lines whole.
extern "C" void pc_log_flush(void) __attribute__((weak));

namespace zt {

namespace {

void flush_log() {
  // The weak symbol's address is null when no log is linked, so it is tested before the call.
  if (pc_log_flush) pc_log_flush();
}

}  // namespace

OutputCapture::OutputCapture(int fd) : fd_(fd) {
  flush_log();
  // Text still buffered has to reach the old target before the switch, or it would land in the
  // capture.
  fflush(stdout);
  fflush(stderr);
  FILE *f = tmpfile();
  // The duplicate keeps the temporary file open after fclose, which closes only the stream's own
  // descriptor.
  file_fd_ = dup(fileno(f));
  fclose(f);
  saved_fd_ = dup(fd_);
  dup2(file_fd_, fd_);
}

std::string OutputCapture::take() {
  if (!done_) {
    flush_log();
    // Flushed while fd_ still leads to the file: after the dup2 below, the buffered tail would go
    // to the restored output instead.
    fflush(stdout);
    fflush(stderr);
    dup2(saved_fd_, fd_);
    close(saved_fd_);
    // The writes moved the offset that this descriptor shares with fd_, so reading has to go back
    // to the start.
    lseek(file_fd_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(file_fd_, buf, sizeof buf)) > 0) text_.append(buf, (size_t)n);
    close(file_fd_);
    done_ = true;
  }
  return text_;
}

OutputCapture::~OutputCapture() { take(); }

size_t occurrences(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

size_t times_said(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
    // Searching from the match's last byte lets a text that ends in a newline end on its own line,
    // not on the next one.
    const size_t end = text.find('\n', at + (what.empty() ? 0 : what.size() - 1));
    if (end == std::string::npos) break;
    // A long run's count comes in pieces, one a second.
    size_t line = end;
    for (;;) {
      size_t next = line + 1;
      if (text.compare(next, 5, "[pc] ") == 0) next += 5;
      unsigned long long repeats = 0;
      if (text.compare(next, 10, "(repeated ") != 0 || sscanf(text.c_str() + next, "(repeated %llu time", &repeats) != 1)
        break;
      // A line followed by "(repeated 3 times)" gives 1 + 3 = 4.
      n += (size_t)repeats;
      line = text.find('\n', next);
      if (line == std::string::npos) break;
    }
    at = line == std::string::npos ? end : line;  // one line counts once
    if (line == std::string::npos) break;
  }
  return n;
}

size_t times_said_since(const std::string &text, size_t from, const std::string &what) {
  const std::string said = unfold_since(text, from);
  size_t n = 0;
  for (size_t at = 0; at < said.size();) {
    size_t end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    const size_t hit = said.find(what, at);
    n += hit != std::string::npos && hit < end;
    at = end + 1;
  }
  return n;
}

std::string unfold(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  size_t last = std::string::npos, last_len = 0;  // the line before, in `out`
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    size_t body = at;
    if (text.compare(body, 5, "[pc] ") == 0) body += 5;
    unsigned long long repeats = 0;
    if (last != std::string::npos && text.compare(body, 10, "(repeated ") == 0 &&
        sscanf(text.c_str() + body, "(repeated %llu time", &repeats) == 1) {
      const std::string line = out.substr(last, last_len);
      // One count line adds at most 1,000,000 copies, which bounds the output. The remembered line
      // does not move here, so a second count line in a row copies the same text.
      for (unsigned long long k = 0; k < repeats && k < 1000000; ++k) out += line;
    } else {
      last = out.size();
      last_len = end - at;
      out.append(text, at, end - at);
    }
    at = end;
  }
  return out;
}

std::string unfold_since(const std::string &text, size_t from) {
  from = std::min(from, text.size());
  // What comes before: up to the end of the line `from` falls in, and back
  // to the last line said in full (its repeats may follow).
  size_t cut = from;
  if (cut > 0 && text[cut - 1] != '\n') {
    const size_t end = text.find('\n', cut);
    cut = end == std::string::npos ? text.size() : end + 1;
  }
  size_t base = cut;
  while (base > 0) {
    // The byte at base - 1 is the newline ending the line before, so the search starts one byte
    // earlier to find where that line begins.
    const size_t nl = base >= 2 ? text.rfind('\n', base - 2) : std::string::npos;
    base = nl == std::string::npos ? 0 : nl + 1;
    size_t body = base;
    if (text.compare(body, 5, "[pc] ") == 0) body += 5;
    if (text.compare(body, 10, "(repeated ") != 0) break;
  }
  // The unfolded length of the earlier part tells how much to drop. For a line "a" followed by
  // "(repeated 2 times)" and from = 2, the earlier part is 2 bytes, the whole unfolds to three
  // lines, and the last two are returned.
  const size_t before = unfold(text.substr(base, cut - base)).size();
  return unfold(text.substr(base)).substr(before);
}

std::string missing_in_order(const std::string &text, const std::vector<std::string> &parts) {
  size_t from = 0;
  for (const std::string &p : parts) {
    from = text.find(p, from);
    if (from == std::string::npos) return p;
    // Moving past the match keeps two parts from sharing the same text.
    from += p.size();
  }
  return "";
}

bool in_order(const std::string &text, const std::vector<std::string> &parts) {
  return missing_in_order(text, parts).empty();
}

}  // namespace zt
