// languages, tokens, lines, copy: the line store and the scanners as the editor sees them.
#include <cstdio>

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
  if (!args.empty()) UsageError("languages takes no arguments");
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

struct FileAndLanguage {
  std::string file;
  std::string lang;
  std::vector<std::string> settings;
};

FileAndLanguage ParseScanArgs(const std::vector<std::string>& args, bool allowSet) {
  FileAndLanguage r;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string v;
    if (TakeOption(args, i, "--lang", v)) {
      r.lang = v;
    } else if (allowSet && TakeOption(args, i, "--set", v)) {
      r.settings.push_back(v);
    } else if (args[i] != "-" && args[i].size() > 1 && args[i][0] == '-') {
      UsageError("unknown option \"" + args[i] + "\"");
    } else if (haveFile) {
      UsageError("only one FILE may be given");
    } else {
      r.file = args[i];
      haveFile = true;
    }
  }
  if (!haveFile) r.file = "-";
  return r;
}

int RunTokens(std::vector<std::string>& args) {
  FileAndLanguage a = ParseScanArgs(args, true);
  std::string key = ResolveLanguage(a.lang, a.file);
  auto h = MakeHighlighter(key, a.settings);
  TEditStringList lines;
  LoadInput(lines, a.file);
  ScanLineStates(lines, *h);

  std::string out;
  out.reserve(1 << 20);
  char num[64];
  for (int i = 0; i < lines.LineCount(); ++i) {
    uint32_t state = lines.GetLineState(i);
    std::snprintf(num, sizeof num, "{\"line\":%d,\"state\":%u,\"tokens\":[", i, state);
    out += num;
    h->RestoreState(state);
    h->StartLine(lines.LineView(i), i);
    bool first = true;
    while (!h->AtLineEnd()) {
      std::snprintf(num, sizeof num, "%s[%d,%d,\"", first ? "" : ",", h->TokenStart(),
                    h->TokenKind());
      out += num;
      AppendJsonString(out, h->TokenKindName(h->TokenKind()));
      out += "\",\"";
      AppendJsonString(out, h->TokenView());
      out += "\"]";
      first = false;
      h->NextToken();
    }
    std::snprintf(num, sizeof num, "],\"end\":%u}\n", h->LineEndState());
    out += num;
    if (out.size() > (1 << 20)) {
      WriteOut(out);
      out.clear();
    }
  }
  WriteOut(out);
  return kExitOk;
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
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-'))
    UsageError("usage: quillpad-cli lines FILE");
  TEditStringList lines;
  LoadInput(lines, args[0]);
  std::string out = "{\"format\":\"";
  out += FormatName(lines.Format());
  out += "\",\"lines\":[";
  for (int i = 0; i < lines.LineCount(); ++i) {
    out += i ? ",\"" : "\"";
    AppendJsonString(out, lines.LineView(i));
    out += '"';
  }
  out += "]}\n";
  WriteOut(out);
  return kExitOk;
}

int RunCopy(std::vector<std::string>& args) {
  if (args.size() != 2) UsageError("usage: quillpad-cli copy IN OUT");
  TEditStringList lines;
  LoadInput(lines, args[0]);
  lines.SaveFile(args[1]);
  return kExitOk;
}

const bool gRegistered = [] {
  RegisterCommand({"languages", "languages",
                   "one line per highlighter: key, selector text, file patterns", RunLanguages});
  RegisterCommand({"tokens", "tokens [--lang KEY] [--set NAME=VALUE]... [FILE|-]",
                   "one JSON object per document line: its state, its tokens, its end state",
                   RunTokens});
  RegisterCommand({"lines", "lines FILE",
                   "the line-break format and the lines as the line store loads them", RunLines});
  RegisterCommand(
      {"copy", "copy IN OUT", "load IN through the line store and save it as OUT", RunCopy});
  return true;
}();

}  // namespace

}  // namespace quill::cli
