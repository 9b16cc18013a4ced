// The frame of the tests that run quillpad-cli as a user does: a fresh directory per test,
// files written into it, and a shell command line run with its stdout and stderr caught.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

class CliFixture : public ::testing::Test {
 protected:
  // `prefix` names the test's directory under the system's temporary directory.
  explicit CliFixture(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs `command` (a shell command line, with its stdin already redirected) and catches
  // its exit status, stdout and stderr.
  CliRun RunCaught(const std::string& command) {
    std::filesystem::path out = dir_ / "stdout", err = dir_ / "stderr";
    std::string cmd = command + " >" + out.string() + " 2>" + err.string();
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(out), Slurp(err)};
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};
