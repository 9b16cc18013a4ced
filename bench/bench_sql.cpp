// SQL scanning throughput: StartLine and NextToken to the end of every line, no output.
// Two corpora: the .sql files found on the machine (under /usr/share and /usr/lib), repeated
// to a few megabytes, and a generated one that exercises every scanning rule. Each is scanned
// in the standard dialect (the main window's) and in one other.
#include <benchmark/benchmark.h>

#include <string>

#include "highlight/languages/HighlighterSQL.h"
#include "highlight/languages/HighlighterSet.h"
#include "support/ScanCorpus.h"
#include "text/EditStringList.h"

namespace {

constexpr size_t kMinBytes = 8u << 20;

// The machine's .sql files, each followed by a line break; empty when there are none.
const std::string& FoundSql() {
  static const std::string found = quill::bench::ReadFiles(
      {.roots = {"/usr/share", "/usr/lib"}, .extensions = {".sql"}}, kMinBytes, "\n");
  return found;
}

// A block of SQL that uses every rule: keywords of several dialects, identifiers with "#" and
// "$", numbers with dates and ranges, every symbol, line and block comments across lines,
// single-quoted strings across lines and with backslashes, double-quoted strings, variables
// of every form, "#" comments at the line start, Oracle remark words, unknown bytes and tabs.
std::string GeneratedSql() {
  const std::string block =
      "/* Monthly totals of the open orders,\n"
      "   grouped by region */\n"
      "SELECT o.region, SUM(o.amount) AS total, COUNT(*) FROM orders o\n"
      "\tWHERE o.placed >= 2001-12-31 AND o.state <> 'closed' -- only open ones\n"
      "\t\tAND o.code = \"A\"\"B\\\"C\" OR o.id IN (1, 2, 3.14, 1..5)\n"
      "GROUP BY o.region HAVING total > :minimum ORDER BY total DESC;\n"
      "# a MySQL-style remark line\n"
      "INSERT INTO t#1 (a$b, note) VALUES (@value, 'it\\'s ''quoted''');\n"
      "UPDATE stock SET qty = qty - 1, flag = flag | 4 WHERE qty >= 1 && x != 2;\n"
      "SET @@ROWCOUNT = 0; DECLARE @counter INT; x := x + 1; a <<= 2; b ^= c; d %= e;\n"
      "REM Oracle remark to the end of the line\n"
      "BEGIN DBMS_OUTPUT.PUT_LINE('started'); EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;\n"
      "CREATE TABLE accounts (id INTEGER PRIMARY KEY, name VARCHAR(40), balance DECIMAL(12,2));\n"
      "SELECT 'a string that goes on\n"
      "over two lines' FROM dual WHERE [col] = {fn now()} ~ ? `raw` \\ \xE9t\xE9 $5;\n"
      "COMMIT WORK; /* one-line comment */ ROLLBACK; -- done\n"
      "\n";
  return block;
}

const std::string& Corpus(bool generated) {
  static const std::string real =
      FoundSql().empty() ? std::string() : quill::bench::Repeated(FoundSql(), kMinBytes);
  static const std::string gen = quill::bench::Repeated(GeneratedSql(), kMinBytes);
  return generated || real.empty() ? gen : real;
}

void Scan(benchmark::State& state, bool generated, quill::TSQLDialect dialect) {
  quill::TEditStringList lines;
  lines.LoadBuffer(Corpus(generated));
  auto h = quill::CreateHighlighterByKey("sql");
  auto* sql = dynamic_cast<quill::TSQLHighlighter*>(h.get());
  if (!sql) {
    state.SkipWithError("no SQL highlighter");
    return;
  }
  sql->SetSQLDialect(dialect);
  quill::bench::ScanLineList(state, *h, lines);
  state.counters["real_files"] = generated || FoundSql().empty() ? 0 : 1;
}

void BM_SqlFoundStandard(benchmark::State& s) {
  Scan(s, false, quill::TSQLDialect::sqlStandard);
}
void BM_SqlFoundOracle(benchmark::State& s) {
  Scan(s, false, quill::TSQLDialect::sqlOracle);
}
void BM_SqlGeneratedStandard(benchmark::State& s) {
  Scan(s, true, quill::TSQLDialect::sqlStandard);
}
void BM_SqlGeneratedMySQL(benchmark::State& s) {
  Scan(s, true, quill::TSQLDialect::sqlMySQL);
}
void BM_SqlGeneratedMSSQL2K(benchmark::State& s) {
  Scan(s, true, quill::TSQLDialect::sqlMSSQL2K);
}
BENCHMARK(BM_SqlFoundStandard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqlFoundOracle)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqlGeneratedStandard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqlGeneratedMySQL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SqlGeneratedMSSQL2K)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
