// The golden samples: every file under tests/golden/<language>/ is scanned by the real
// `quillpad-cli tokens --lang <language>` and compared with its committed dump
// (<file>.tokens). A <file>.settings beside a sample holds NAME=VALUE lines, each given as
// --set NAME=VALUE (an SQL dialect, say). Any change in a scanner shows up here as a changed
// line of a dump; scripts/golden.sh rewrites the dumps and shows the difference word by word.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = QUILL_GOLDEN_DIR;
constexpr const char* kDumpSuffix = ".tokens";
constexpr const char* kSettingsSuffix = ".settings";

struct Sample {
  std::string language;  // the directory name: the key given to --lang
  fs::path file;
};

void PrintTo(const Sample& s, std::ostream* os) {
  *os << s.language << "/" << s.file.filename().string();
}

bool IsDump(const fs::path& p) {
  return p.extension() == kDumpSuffix;
}
bool IsSample(const fs::path& p) {
  return !IsDump(p) && p.extension() != kSettingsSuffix;
}

std::vector<Sample> FindSamples() {
  std::vector<Sample> samples;
  if (!fs::is_directory(kGoldenDir)) return samples;
  for (const auto& dir : fs::directory_iterator(kGoldenDir)) {
    if (!dir.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(dir.path()))
      if (f.is_regular_file() && IsSample(f.path()))
        samples.push_back({dir.path().filename().string(), f.path()});
  }
  std::sort(samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.file < b.file; });
  return samples;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the command and returns its standard output; `status` gets the exit status.
std::string RunCommand(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = ::pclose(p);
  status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class GoldenDump : public ::testing::TestWithParam<Sample> {};

TEST_P(GoldenDump, MatchesTheScanner) {
  const Sample& s = GetParam();
  fs::path dump = s.file;
  dump += kDumpSuffix;
  ASSERT_TRUE(fs::exists(dump)) << dump << " is missing: run scripts/golden.sh";
  std::string sets;
  fs::path settings = s.file;
  settings += kSettingsSuffix;
  if (fs::exists(settings))
    for (const std::string& line : Lines(Slurp(settings)))
      if (!line.empty()) sets += " --set " + Quote(line);
  int status = 0;
  std::string got = RunCommand(std::string(QUILLPAD_CLI) + " tokens --lang " + Quote(s.language) +
                                   sets + " " + Quote(s.file.string()) + " 2>&1",
                               status);
  ASSERT_EQ(status, 0) << got;
  std::vector<std::string> want = Lines(Slurp(dump)), have = Lines(got);
  // Name the first few lines that differ, by document line, rather than one huge blob.
  int shown = 0, differing = 0;
  for (size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
    const std::string& w = i < want.size() ? want[i] : "(no line)";
    const std::string& h = i < have.size() ? have[i] : "(no line)";
    if (w == h) continue;
    ++differing;
    if (shown++ < 3) ADD_FAILURE() << "line " << i << "\n  dump: " << w << "\n  scan: " << h;
  }
  EXPECT_EQ(differing, 0) << differing << " lines of " << dump.filename()
                          << " differ: run scripts/golden.sh to see and accept the change";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenDump, ::testing::ValuesIn(FindSamples()),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                           std::string name =
                               info.param.language + "_" + info.param.file.filename().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// Every language the program knows has at least one sample, and every dump has its sample.
TEST(Golden, EveryLanguageHasASampleAndEveryDumpItsFile) {
  int status = 0;
  std::string listing = RunCommand(std::string(QUILLPAD_CLI) + " languages", status);
  ASSERT_EQ(status, 0);
  std::set<std::string> covered;
  for (const Sample& s : FindSamples()) covered.insert(s.language);
  std::vector<std::string> keys;
  for (const std::string& line : Lines(listing)) keys.push_back(line.substr(0, line.find('\t')));
  ASSERT_EQ(keys.size(), 18u) << listing;
  for (const std::string& key : keys) EXPECT_TRUE(covered.count(key)) << "no sample for " << key;
  for (const std::string& lang : covered)
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), lang) != keys.end())
        << "tests/golden/" << lang << " is not a language key";
  for (const auto& f : fs::recursive_directory_iterator(kGoldenDir)) {
    if (IsSample(f.path())) continue;
    fs::path sample = f.path();
    sample.replace_extension();
    EXPECT_TRUE(fs::exists(sample)) << f.path() << " has no sample beside it";
    if (!IsDump(f.path())) {
      fs::path dump = sample;
      dump += kDumpSuffix;
      EXPECT_TRUE(fs::exists(dump)) << sample << " has settings but no dump";
    }
  }
}

}  // namespace
