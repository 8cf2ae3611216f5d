#include "output.h"

namespace vpp {

OutputWriter::OutputWriter(FILE *out, bool line_markers, std::string line_directive)
    : out_(out), markers_(line_markers), directive_(std::move(line_directive)) {
  buf_.reserve(1 << 17);
}

OutputWriter::~OutputWriter() { flush(); }

void OutputWriter::flush() {
  if (buf_.empty())
    return;
  if (fwrite(buf_.data(), 1, buf_.size(), out_) != buf_.size())
    failed_ = true;
  buf_.clear();
}

void OutputWriter::print_marker(uint32_t line, const char *flags, int sysp) {
  if (printed_)
    put('\n');
  printed_ = false;
  if (!markers_)
    return;
  src_line_ = line;
  put(directive_);
  put(' ');
  put(std::to_string(line == 0 ? 1 : line));
  put(" \"");
  for (char c : src_file_) {
    if (c == '\\' || c == '"')
      put('\\');
    put(c);
  }
  put('"');
  put(flags);
  if (sysp == 2)
    put(" 3 4");
  else if (sysp == 1)
    put(" 3");
  put('\n');
  flush_if_full();
}

void OutputWriter::maybe_print_line(uint32_t line) {
  if (printed_) {
    put('\n');
    ++src_line_;
    printed_ = false;
  }
  if (markers_ && line >= src_line_ && line < src_line_ + 8) {
    while (line > src_line_) {
      put('\n');
      ++src_line_;
    }
  } else {
    print_marker(line, "", sysp_);
  }
  flush_if_full();
}

void OutputWriter::file_change(FileChange reason, const std::string &file, uint32_t line,
                               int sysp, uint32_t include_line) {
  if (!markers_) {
    src_file_ = file;
    sysp_ = sysp;
    return;
  }
  if (first_time_) {
    first_time_ = false;
    src_file_ = file;
    sysp_ = sysp;
    print_marker(line, "", sysp);
    return;
  }
  const char *flags = "";
  if (reason == FileChange::Enter) {
    maybe_print_line(include_line);
    flags = " 1";
  } else if (reason == FileChange::Leave) {
    flags = " 2";
  }
  src_file_ = file;
  sysp_ = sysp;
  print_marker(line, flags, sysp);
}

void OutputWriter::line_change(const Token &t) {
  maybe_print_line(t.line);
  have_prev_ = false;
  padding_.clear();
  printed_ = true;
  for (uint32_t spaces = t.col > 2 ? t.col - 2 : 0; spaces > 0; --spaces)
    put(' ');
}

void OutputWriter::token(const Token &t) {
  if (t.kind == Tok::Padding) {
    avoid_paste_ = true;
    padding_.add(t);
    return;
  }
  if (avoid_paste_) {
    bool white = padding_.blank_before((t.flags & kPrevWhite) != 0);
    if (white || (have_prev_ && tokens_would_paste(prev_, t)) ||
        (!have_prev_ && t.kind == Tok::Hash))
      put(' ');
  } else if (t.flags & kPrevWhite) {
    put(' ');
  }
  avoid_paste_ = false;
  padding_.clear();
  prev_ = t;
  have_prev_ = true;
  printed_ = true;
  put(t.spelling());
  flush_if_full();
}

void OutputWriter::pragma_start(const Token &name, uint32_t line, bool white) {
  // The blank a token in its place would get.
  if (avoid_paste_ ? padding_.blank_before(white) : white)
    put(' ');
  printed_ = true;
  maybe_print_line(line);
  put("#pragma ");
  put(name.spelling());
  printed_ = true;
  avoid_paste_ = false;
  padding_.clear();
  prev_ = name;
  have_prev_ = true;
}

void OutputWriter::pragma_end(uint32_t line) {
  put('\n');
  printed_ = false;
  src_line_ = line + 1;
}

void OutputWriter::resume_line(uint32_t line, uint32_t col) {
  maybe_print_line(line);
  have_prev_ = false;
  padding_.clear();
  printed_ = true;
  for (uint32_t spaces = col > 2 ? col - 2 : 0; spaces > 0; --spaces)
    put(' ');
}

void OutputWriter::finish(bool end_line) {
  if (printed_ && end_line)
    put('\n');
  printed_ = false;
  flush();
  if (fflush(out_) != 0)
    failed_ = true;
}

} // namespace vpp
