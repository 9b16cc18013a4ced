// languages, tokens, lines, copy: the line store and the scanners as the editor sees them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/Cli.h"
#include "highlight/LineStateScan.h"
#include "highlight/languages/HighlighterSet.h"

namespace quill::cli {

namespace {

std::string PatternsFor(const std::string& key) {
  for (const auto& f : FileFilters())
    if (f.key && key == f.key) return f.patterns;
  return {};
}

int RunLanguages(std::vector<std::string>& args) {
  CommandLine cl;
  if (!cl.Parse(args).empty()) UsageError("languages takes no arguments");
  std::string out;
  for (auto& e : CreateHighlighterSet()) {
    out += e.key;
    out += '\t';
    out += e.selectorText;
    out += '\t';
    out += PatternsFor(e.key);
    out += '\n';
  }
  WriteOut(out);
  return kExitOk;
}

// The JSON output of `tokens` and `lines`, written through a pointer into a buffer of about a
// megabyte, so that memory for the output stays bounded however long a line or a token is: a
// token's fields cost a few stores and copies. A kind's ordinal and name are made into one
// piece the first time the kind is seen; text that JSON needs to escape (rare in source
// code) and very long tokens go through AppendJsonString in slices.
class JsonWriter {
  // A kind's ordinal and name as the piece that goes between a token's start and its text.
  struct Kind {
    char bytes[32];
    size_t size = 0;
    std::string piece;
  };

 public:
  static constexpr size_t kLimit = size_t{1} << 20;
  static constexpr size_t kSlice = size_t{64} << 10;

  // Room past the limit for what may come between two looks at it: the end of a line, the
  // start of the next and of a token, and one slice of text escaped.
  static constexpr size_t kSlack = kSlice * 6 + 1024;

  JsonWriter() : buffer_(new char[kLimit + kSlack]), end_(buffer_.get()) {}
  void Put(std::string_view piece) {
    std::memcpy(end_, piece.data(), piece.size());
    end_ += piece.size();
  }
  // Line numbers, columns and states are mostly small: up to eight digits go in pairs from a
  // table, the rest through to_chars.
  void PutNumber(int64_t value) { end_ = PutNumberAt(end_, value); }
  [[gnu::always_inline]] static char* PutNumberAt(char* o, int64_t value) {
    if (value >= 0 && value < 100000000) {
      const auto v = static_cast<unsigned>(value);
      if (v < 10000) return PutUpTo4(o, v);
      o = PutUpTo4(o, v / 10000);
      const unsigned low = v % 10000;
      std::memcpy(o, kDigitPairs + 2 * (low / 100), 2);
      std::memcpy(o + 2, kDigitPairs + 2 * (low % 100), 2);
      return o + 4;
    }
    return std::to_chars(o, o + 24, value).ptr;
  }
  [[gnu::always_inline]] static char* PutUpTo4(char* o, unsigned v) {
    if (v < 10) {
      *o = static_cast<char>('0' + v);
      return o + 1;
    }
    if (v < 100) {
      std::memcpy(o, kDigitPairs + 2 * v, 2);
      return o + 2;
    }
    if (v < 1000) {
      *o = static_cast<char>('0' + v / 100);
      std::memcpy(o + 1, kDigitPairs + 2 * (v % 100), 2);
      return o + 3;
    }
    std::memcpy(o, kDigitPairs + 2 * (v / 100), 2);
    std::memcpy(o + 2, kDigitPairs + 2 * (v % 100), 2);
    return o + 4;
  }
  // ,KIND,"NAME"," : everything between a token's start and its text.
  void PutKind(const TCustomHighlighter& h, int kind) {
    if (kind < 0) {
      std::string piece = "," + std::to_string(kind) + ",\"";
      AppendJsonString(piece, h.TokenKindName(kind));
      piece += "\",\"";
      if (piece.size() > 512) Room(piece.size());
      Put(piece);
      return;
    }
    const Kind& k = *KindPiece(h, kind);
    if (k.size <= sizeof k.bytes) {
      // The whole array at once: the slack has room for the bytes past the piece.
      std::memcpy(end_, k.bytes, sizeof k.bytes);
      end_ += k.size;
      return;
    }
    if (k.size > 512) Room(k.size);  // a name too long for the slack
    Put(k.piece);
  }
  // One token: [START,KIND,"NAME","TEXT"], after a comma unless it is the line's first. The
  // output pointer stays in a local throughout (a store through a char pointer could be one to
  // the writer's own members, which the compiler would then read again after every byte); a
  // token of up to 16 bytes with 16 of its line's bytes from its start, [lineBegin, lineEnd),
  // is tested and copied in one block.
  void PutToken(bool first, int64_t start, const TCustomHighlighter& h, int kind,
                std::string_view text, const char* lineBegin, const char* lineEnd) {
    const Kind* k = KindPiece(h, kind);
    char* o = end_;
    if (first) {
      *o++ = '[';
    } else {
      o[0] = ',';
      o[1] = '[';
      o += 2;
    }
    o = PutNumberAt(o, start);
    if (k && k->size <= sizeof k->bytes) {
      // The whole array at once: the slack has room for the bytes past the piece.
      std::memcpy(o, k->bytes, sizeof k->bytes);
      o += k->size;
    } else {
      end_ = o;
      PutKind(h, kind);
      o = end_;
    }
    bool copied = false;
#if defined(__SSE2__)
    // 16 bytes of the line tested at once: from the token's start, or the line's last 16 where
    // the token is among them.
    if (text.size() <= 16 && text.data() >= lineBegin && lineEnd - lineBegin >= 16 &&
        text.data() + text.size() <= lineEnd) {
      const char* base = lineEnd - text.data() >= 16 ? text.data() : lineEnd - 16;
      const unsigned within = ((1u << text.size()) - 1) << (text.data() - base);
      if ((Unplain16(base) & within) == 0) {
        if (base == text.data())
          std::memcpy(o, text.data(), 16);  // the bytes past the token are written over
        else
          std::memcpy(o, text.data(), text.size());
        o += text.size();
        copied = true;
      }
    }
#else
    (void)lineBegin;
    (void)lineEnd;
#endif
    if (!copied && text.size() <= kShort && CopyPlain(text.data(), text.size(), o)) {
      o += text.size();
      copied = true;
    }
    if (!copied) {
      end_ = o;
      PutText(text);
      o = end_;
    }
    o[0] = '"';
    o[1] = ']';
    end_ = o + 2;
    if (Size() >= kLimit) Flush();
  }
  // The piece of a kind (0 or more), made the first time the kind is seen; null below 0.
  const Kind* KindPiece(const TCustomHighlighter& h, int kind) {
    if (kind >= 0 && static_cast<size_t>(kind) < kinds_.size() &&
        kinds_[static_cast<size_t>(kind)].size != 0) [[likely]]
      return &kinds_[static_cast<size_t>(kind)];
    return NewKindPiece(h, kind);
  }
  [[gnu::noinline]] const Kind* NewKindPiece(const TCustomHighlighter& h, int kind) {
    if (kind < 0) return nullptr;
    if (static_cast<size_t>(kind) >= kinds_.size()) kinds_.resize(static_cast<size_t>(kind) + 1);
    Kind& k = kinds_[static_cast<size_t>(kind)];
    if (k.size == 0) {
      k.piece = "," + std::to_string(kind) + ",\"";
      AppendJsonString(k.piece, h.TokenKindName(kind));
      k.piece += "\",\"";
      k.size = k.piece.size();
      std::memcpy(k.bytes, k.piece.data(), std::min(k.size, sizeof k.bytes));
    }
    return &k;
  }
  // {"line":I,"state":S,"tokens":[ and ],"end":E}\n around a line's tokens.
  void PutLineStart(int64_t line, int64_t state) {
    char* o = end_;
    std::memcpy(o, "{\"line\":", 8);
    o = PutNumberAt(o + 8, line);
    std::memcpy(o, ",\"state\":", 9);
    o = PutNumberAt(o + 9, state);
    std::memcpy(o, ",\"tokens\":[", 11);
    end_ = o + 11;
  }
  void PutLineEnd(int64_t state) {
    char* o = end_;
    std::memcpy(o, "],\"end\":", 8);
    o = PutNumberAt(o + 8, state);
    std::memcpy(o, "}\n", 2);
    end_ = o + 2;
  }
  // Writes out the buffer once it is full.
  void Check() {
    if (Size() >= kLimit) Flush();
  }
  void PutText(std::string_view text) {
    if (text.size() <= kShort) {
      if (CopyPlain(text.data(), text.size(), end_)) {
        end_ += text.size();
      } else {
        scratch_.clear();
        AppendJsonString(scratch_, text);
        Put(scratch_);
      }
      if (Size() >= kLimit) Flush();
      return;
    }
    for (size_t at = 0; at < text.size(); at += kSlice) {
      const std::string_view slice = text.substr(at, kSlice);
      if (Plain(slice)) {
        Put(slice);
      } else {
        scratch_.clear();
        AppendJsonString(scratch_, slice);
        Put(scratch_);
      }
      if (Size() >= kLimit) Flush();
    }
    if (Size() >= kLimit) Flush();
  }
  void Flush() {
    WriteOut(std::string_view(buffer_.get(), Size()));
    end_ = buffer_.get();
  }

 private:
  size_t Size() const {
    return static_cast<size_t>(end_ - buffer_.get());
  }
  void Room(size_t n) {
    if (Size() + n > kLimit) Flush();
    if (n > kLimit) {
      // Cannot happen for the pieces this writer makes; kept as a bound.
      throw std::length_error("token kind name too long");
    }
  }
  // A token of source code is mostly short: copied and tested in words, past the end of the
  // output written so far (the slack has room) and within the text only.
  static constexpr size_t kShort = 64;
  [[gnu::always_inline]] static bool CopyPlain(const char* p, size_t n, char* out) {
    uint64_t w;
    uint64_t bad = 0;
    if (n >= 8) {
      for (size_t at = 0; at + 8 <= n; at += 8) {
        std::memcpy(&w, p + at, 8);
        bad |= Unplain(w);
        std::memcpy(out + at, &w, 8);
      }
      std::memcpy(&w, p + n - 8, 8);  // the last eight, again in part
      std::memcpy(out + n - 8, &w, 8);
      return (bad | Unplain(w)) == 0;
    }
    if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      std::memcpy(out, &a, 4);
      std::memcpy(out + n - 4, &b, 4);
      return Unplain(a | uint64_t{b} << 32) == 0;
    }
    if (n == 0) return true;
    const unsigned char first = static_cast<unsigned char>(p[0]);
    const unsigned char middle = static_cast<unsigned char>(p[n / 2]);
    const unsigned char last = static_cast<unsigned char>(p[n - 1]);
    out[0] = p[0];
    out[n / 2] = p[n / 2];
    out[n - 1] = p[n - 1];
    w = kOnes * 'a';
    w = (w & ~uint64_t{0xFFFFFF}) | first | uint64_t{middle} << 8 | uint64_t{last} << 16;
    return Unplain(w) == 0;
  }
  // Printable ASCII other than the quote and the backslash: written as it stands. Eight bytes
  // at a time; the last few are padded with a plain byte.
  static bool Plain(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t bad = 0;
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      bad |= Unplain(w);
      if (bad) return false;
    }
    if (n == 0) return true;
    uint64_t w = kOnes * 'a';
    std::memcpy(&w, p, n);
    return Unplain(w) == 0;
  }
#if defined(__SSE2__)
  // The bytes of p[0, 16) that JSON writes otherwise than as they stand, as a bit each.
  [[gnu::always_inline]] static unsigned Unplain16(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(bad));
  }
#endif
  // Nonzero when a byte of w is below 0x20, 0x7F or above, '"' or '\\'. The high bit of each
  // byte's lane says so; a borrow may flag a byte above one that is flagged rightly, never
  // a word with none.
  static constexpr uint64_t kOnes = 0x0101010101010101u;
  static constexpr uint64_t kHigh = 0x8080808080808080u;
  static uint64_t Zero(uint64_t v) {
    return (v - kOnes) & ~v & kHigh;
  }
  [[gnu::always_inline]] static uint64_t Unplain(uint64_t w) {
    return (w & kHigh) | ((w - kOnes * 0x20) & ~w & kHigh) | Zero(w ^ (kOnes * 0x7F)) |
           Zero(w ^ (kOnes * '"')) | Zero(w ^ (kOnes * '\\'));
  }
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";

  std::unique_ptr<char[]> buffer_;
  char* end_;
  std::vector<Kind> kinds_;
  std::string scratch_;
};

void TokensOfFile(const std::string& file, const std::string& lang,
                  const std::vector<std::string>& settings, bool named);

int RunTokens(std::vector<std::string>& args) {
  CommandLine cl;
  std::string lang;
  std::vector<std::string> settings;
  cl.AddLanguage(lang);
  // One NAME=VALUE a time: the word after it is the FILE.
  cl.App().add_option("--set", settings)->type_name("NAME=VALUE")->allow_extra_args(false);
  std::vector<std::string> files = cl.Parse(args);
  if (files.empty()) files.push_back("-");
  if (files.size() == 1) {
    TokensOfFile(files[0], lang, settings, false);
    return kExitOk;
  }
  int stdinCount = 0;
  for (const auto& f : files) stdinCount += f == "-";
  if (stdinCount > 1) UsageError("standard input (-) can be read once only");
  // Each file in turn after a {"file":NAME} line; a file that fails is reported and the others
  // go on. A failed write ends everything.
  bool failed = false;
  for (const auto& file : files) {
    try {
      TokensOfFile(file, lang, settings, true);
    } catch (const CliError& e) {
      if (e.message.rfind("cannot write the output", 0) == 0) throw;
      std::fprintf(stderr, "quillpad-cli tokens: %s\n", VisibleText(e.message).c_str());
      failed = true;
    }
  }
  return failed ? kExitFailure : kExitOk;
}

void TokensOfFile(const std::string& file, const std::string& lang,
                  const std::vector<std::string>& settings, bool named) {
  std::string key = ResolveLanguage(lang, file);
  auto h = MakeHighlighter(key, settings);
  TEditStringList lines;
  LoadInput(lines, file);

  // One pass: the state at the start of each line is where the line before left the
  // scanner, as the editor stores it.
  JsonWriter out;
  if (named) {
    out.Put("{\"file\":\"");
    out.PutText(file);
    out.Put("\"}\n");
  }
  const int count = lines.LineCount();
  if (count > 0) h->ResetState();
  std::vector<TKindToken> tokens;  // a line's, reused
  for (int i = 0; i < count; ++i) {
    const uint32_t state = h->LineEndState();
    out.PutLineStart(i, state);
    h->RestoreState(state);
    const std::string_view text = lines.LineView(i);
    h->ScanKinds(text, i, tokens);
    bool first = true;
    for (const TKindToken& t : tokens) {
      // The token's bytes of the line, as the walk gives them (the protocol checks see to it).
      out.PutToken(first, t.start, *h, t.kind,
                   std::string_view(text.data() + t.start, static_cast<size_t>(t.end - t.start)),
                   text.data(), text.data() + text.size());
      first = false;
    }
    out.PutLineEnd(h->LineEndState());
    out.Check();
  }
  out.Flush();
}

const char* FormatName(TLineBreakFormat f) {
  switch (f) {
    case TLineBreakFormat::Lf:
      return "Lf";
    case TLineBreakFormat::Cr:
      return "Cr";
    default:
      return "CrLf";
  }
}

int RunLines(std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> files = cl.Parse(args);
  if (files.size() != 1) UsageError("usage: quillpad-cli lines FILE");
  TEditStringList lines;
  LoadInput(lines, files[0]);
  JsonWriter out;
  out.Put("{\"format\":\"");
  out.Put(FormatName(lines.Format()));
  out.Put("\",\"lines\":[");
  for (int i = 0; i < lines.LineCount(); ++i) {
    out.Put(i ? ",\"" : "\"");
    out.PutText(lines.LineView(i));
    out.Put("\"");
    out.Check();
  }
  out.Put("]}\n");
  out.Flush();
  return kExitOk;
}

// Takes the saved bytes to standard output where it stands: a terminal, a pipe, or a file
// the shell opened (which must not be replaced behind the shell's back).
class StdoutSink : public TByteSink {
 public:
  size_t Write(const char* data, size_t size) override {
    return std::fwrite(data, 1, size, stdout);
  }
};

// Whether `path` names what standard output already writes to ("/dev/stdout",
// "/proc/self/fd/1", or the very file stdout was redirected to).
bool IsStandardOutput(const std::string& path) {
  struct stat target, out;
  return ::stat(path.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         target.st_dev == out.st_dev && target.st_ino == out.st_ino;
}

int RunCopy(std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> files = cl.Parse(args);
  if (files.size() != 2) UsageError("usage: quillpad-cli copy IN OUT");
  TEditStringList lines;
  LoadInput(lines, files[0]);
  const std::string& target = files[1];
  if (target == "-" || IsStandardOutput(target)) {
    StdoutSink sink;
    try {
      lines.SaveToSink(sink);
    } catch (const std::exception& e) {
      throw CliError{kExitFailure, std::string("cannot write the output: ") + e.what()};
    }
    return kExitOk;
  }
  lines.SaveFile(target);
  return kExitOk;
}

const bool gRegistered = [] {
  RegisterCommand({"languages", "languages",
                   "one line per highlighter: key, selector text, file patterns", RunLanguages});
  RegisterCommand({"tokens", "tokens [--lang KEY] [--set NAME=VALUE]... [FILE|-]...",
                   "one JSON object per document line: its state, its tokens, its end state;\n"
                   "      several FILEs in turn, each after a {\"file\":NAME} line",
                   RunTokens});
  RegisterCommand({"lines", "lines FILE",
                   "the line-break format and the lines as the line store loads them", RunLines});
  RegisterCommand({"copy", "copy IN OUT",
                   "load IN through the line store and save it as OUT (- for standard output)",
                   RunCopy});
  return true;
}();

}  // namespace

}  // namespace quill::cli
