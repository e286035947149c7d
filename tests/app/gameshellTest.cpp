// The gameshell program as a player runs it: its exit status and what it prints.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "startup/GameManager.h"
#include "tests/fixtures/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the program could not be started or did not exit normally, so it cannot
// be mistaken for a real exit code.
struct Output {
  int status = -1;
  std::vector<std::string> lines;

  // The index of the first line that starts with `prefix`; lines.size() when none does.
  size_t Find(const std::string& prefix) const {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test
    // that does not scan the rest.
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
           lines.begin();
  }
  bool Has(const std::string& prefix) const { return Find(prefix) < lines.size(); }
};

// Quotes one argument for the shell. Inside single quotes nothing is special except the quote
// itself, which is written by closing the quotes, adding an escaped quote and opening them again:
// it's becomes 'it'\''s'.
std::string Shell(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the program to its end and collects its output, so a test sees the finished run and not a
// live one.
Output Gameshell(const std::vector<std::string>& args) {
  std::string command = Shell(GAMESHELL);
  for (const std::string& a : args) command += " " + Shell(a);
  // With /dev/null as input the program cannot wait for a terminal. Standard error joins the same
  // pipe, so both streams land in one list of lines.
  command += " </dev/null 2>&1";
  Output run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string text;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  // Reached after the pipe has reported its end; pclose waits for the command and returns a wait
  // status, which has to be decoded before it is an exit code.
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A line counts once its newline is found: "a\n\nb\n" gives "a", an empty line and "b". Text
  // after the last newline is not added.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    run.lines.push_back(text.substr(start, end - start));
  return run;
}

// The devserver program serving a resource folder, from its port line until Stop (SIGTERM).
class ResourceServerProgram {
 public:
  // Starts the server with port 0, which lets it pick a free one, and blocks until the line
  // announcing the port has been read. If starting fails or the output ends first, port() stays 0,
  // and callers have to check for that.
  explicit ResourceServerProgram(const fs::path& folder) {
    int fds[2];
    // Close-on-exec keeps the original pipe ends out of the server. The copy that dup2 makes as
    // its standard output does not inherit the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> args{DEVSERVER, "resources", folder.string(), "--port", "0"};
    // These pointers refer into `args`, which must stay unchanged until the spawn; the list has to
    // end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, DEVSERVER, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never reach the end of the output
    // after the server has exited.
    close(fds[1]);
    // On success the stream owns the descriptor and closes it; when fdopen fails, the descriptor
    // is closed by hand.
    out_.reset(fdopen(fds[0], "r"));
    if (!out_) close(fds[0]);
    const std::string announce = "devserver: resource server on ";
    for (std::string line; port_ == 0 && ReadLine(line);)
      if (line.starts_with(announce)) port_ = std::stoi(line.substr(line.rfind(' ') + 1));
  }
  // Does nothing after an explicit Stop, which sets pid_ to -1.
  ~ResourceServerProgram() { Stop(); }
  ResourceServerProgram(const ResourceServerProgram&) = delete;
  ResourceServerProgram& operator=(const ResourceServerProgram&) = delete;

  int port() const { return port_; }

  // Stops the server; every line it printed after its port line, its request log among them.
  std::vector<std::string> Stop() {
    std::vector<std::string> lines;
    // Besides making a second call harmless, this keeps -1 away from kill, where it would address
    // every process the user may signal.
    if (pid_ <= 0) return lines;
    kill(pid_, SIGTERM);
    // Reads to the end of the output before waiting: a server blocked on a full pipe could not
    // exit. The waitpid after it reaps the process so that no zombie remains.
    for (std::string line; ReadLine(line);) lines.push_back(line);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return lines;
  }

 private:
  // Returns true for an empty line that ends in a newline, and for a last line without one if it
  // holds any text. False means the output has ended or there is no stream.
  bool ReadLine(std::string& line) {
    line.clear();
    if (!out_) return false;
    // An int, because EOF has to stay distinct from the byte value 255.
    for (int c; (c = std::fgetc(out_.get())) != EOF;) {
      if (c == '\n') return true;
      line += static_cast<char>(c);
    }
    return !line.empty();
  }

  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  pid_t pid_ = -1;
  std::unique_ptr<std::FILE, Close> out_;
  int port_ = 0;
};

// The paths a resource server's log shows answered with 200, relative to the resource root,
// in order. Any other answer is kept whole, so that it shows in a failed comparison.
std::vector<std::string> Fetched(const std::vector<std::string>& log) {
  const std::string root = "/ApkRes/StreamingAssets/";
  std::vector<std::string> paths;
  for (const std::string& line : log) {
    // The server's own messages are not requests.
    if (line.starts_with("devserver: ")) continue;
    // Splits at whitespace: "GET /ApkRes/StreamingAssets/Version.txt 200" yields "Version.txt".
    // Fields that a shorter line lacks stay empty, so that line is kept whole.
    std::istringstream fields(line);
    std::string method, path, status;
    fields >> method >> path >> status;
    const bool served = method == "GET" && status == "200" && path.starts_with(root);
    paths.push_back(served ? path.substr(root.size()) : line);
  }
  return paths;
}

class GameshellTest : public testing::Test {
 protected:
  fs::path Data(const char* name) const { return dir_.path() / name; }
  // A copy of the sample package to spoil.
  fs::path CopyOfSample() const {
    // Tests that remove files work on this copy, which leaves the shared sample package as it is
    // for the others.
    fs::path copy = dir_.path() / "package";
    fs::copy(SAMPLE_PACKAGE, copy, fs::copy_options::recursive);
    return copy;
  }
  fixtures::TempDir dir_;
};

TEST_F(GameshellTest, FirstRunsShowThePanelThenTheGameEndsWithStatusZero) {
  for (const char* platform : {"desktop", "android"}) {
    SCOPED_TRACE(platform);
    // A data folder per platform, so both runs start with nothing extracted.
    Output run = Gameshell({"--data", Data(platform).string(), "--fast", "--platform", platform});
    EXPECT_EQ(run.status, 0);
    size_t panel = run.Find("release files. . .");
    ASSERT_LT(panel, run.lines.size());
    EXPECT_LT(panel, run.Find("[log] sample game: started on frame"));
    EXPECT_TRUE(run.Has("[#"));  // the progress bar
    // The text after << is evaluated only when the check fails. The index is valid then, whereas
    // without an error line Find returns lines.size().
    EXPECT_FALSE(run.Has("[error]")) << run.lines[run.Find("[error]")];
  }
}

TEST_F(GameshellTest, TheSamplePanelShowsItsTextsAndAnswersItsButtons) {
  Output run = Gameshell({"--data", Data("data").string(), "--fast"});
  EXPECT_EQ(run.status, 0);
  // In order: the script class wakes, the language texts show, each press reaches the script
  // and changes the panel, the persistent Close call closes it.
  std::vector<size_t> order = {run.Find("[log] sample panel: awake on SamplePanel"),
                               run.Find("Sample panel"),
                               run.Find("Not pressed yet"),
                               run.Find("Pressed 1 time(s)"),
                               run.Find("[log] sample panel: Ok clicked, 2 time(s)"),
                               run.Find("[log] sample panel: Close clicked, closing"),
                               run.Find("[log] sample panel: closed after 2 click(s)")};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    // Find returns lines.size() for a missing text, so presence is established before the
    // positions are compared.
    ASSERT_LT(order[i], run.lines.size());
    if (i > 0) {
      EXPECT_LT(order[i - 1], order[i]);
    }
  }
  EXPECT_FALSE(run.Has("[error]")) << run.lines[run.Find("[error]")];
}

TEST_F(GameshellTest, KeysOfAnInputScriptReachTheGameOneChangeAFrame) {
  Output run = Gameshell({"--data", Data("data").string(), "--fast", "--input",
                          std::string(SAMPLE_INPUT) + "/keys.txt"});
  EXPECT_EQ(run.status, 0);
  size_t previous = run.Find("[log] sample game: started on frame");
  ASSERT_LT(previous, run.lines.size());
  // The codes in the order in which the game must report them; `previous` moves along, so each
  // line has to come after the one before it.
  for (int code : {1, 3, 2, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(code);
    size_t line = run.Find("[log] sample game: key code " + std::to_string(code));
    ASSERT_LT(line, run.lines.size());
    EXPECT_LT(previous, line);
    previous = line;
  }
  EXPECT_FALSE(run.Has("[error]")) << run.lines[run.Find("[error]")];
}

TEST_F(GameshellTest, CancelledFailedStartEndsWithStatusOneAfterThePanelAndTheError) {
  fs::path package = CopyOfSample();
  // Makes the extraction fail on a file it has to read; the cancel answer then declines the retry,
  // which ends the program.
  fs::remove(package / "StreamingAssets/Config.txt");
  Output run = Gameshell({"--package", package.string(), "--data", Data("data").string(), "--fast",
                          "--answer", "cancel"});
  EXPECT_EQ(run.status, Norvane::GameManager::kStartFailedExitCode);
  // The whole extraction runs in the first frame: the panel opened before the error came.
  size_t panel = run.Find("release files. . .");
  size_t error = run.Find("[error] extraction failed: cannot read " +
                          (package / "StreamingAssets/Config.txt").string());
  size_t box = run.Find("update failed, do you want to retry?");
  // Together with the two comparisons below this proves all three lines present: the box is in
  // range, and the error and the panel come before it.
  ASSERT_LT(box, run.lines.size());
  EXPECT_LT(panel, error);
  EXPECT_LT(error, box);
  EXPECT_FALSE(run.Has("[log] sample game: started"));
}

// The fixture's fresh folder holds no package. Status 2 keeps this case apart from a start that
// failed.
TEST_F(GameshellTest, WhatIsNotAPackageEndsWithStatusTwo) {
  Output run = Gameshell({"--package", dir_.path().string(), "--data", Data("data").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.Has("gameshell: " + dir_.path().string() + " is not a package"));
}

TEST_F(GameshellTest, UpdateDownloadsTheChangedFilesAndTheNextStartFetchesOnlyTheVersions) {
  ResourceServerProgram server(SAMPLE_RESOURCES);
  ASSERT_NE(server.port(), 0);
  const std::string package = SAMPLE_PACKAGE_UPDATE;
  const std::string webUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
  // Both runs use the same data folder, so the second one finds what the first downloaded.
  const std::vector<std::string> args{"--package", package,     "--data", Data("data").string(),
                                      "--fast",    "--web-url", webUrl,   "--answer",
                                      "ok"};
  for (const char* name : {"first run", "second run"}) {
    SCOPED_TRACE(name);
    Output run = Gameshell(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.Has("[log] sample game: started on frame"));
    EXPECT_TRUE(run.Has("[log] sample game: content 2 of common, from the resource server"));
    EXPECT_FALSE(run.Has("[error]")) << run.lines[run.Find("[error]")];
  }
  // Each start asks for Version.txt first: the second run's requests begin at its second fetch.
  const std::vector<std::string> fetched = Fetched(server.Stop());
  ASSERT_FALSE(fetched.empty());
  // Starts one past the first entry to skip the first run's own Version.txt. If there is no second
  // fetch, the iterator is end() and the last comparison fails on an empty list.
  const auto second = std::find(fetched.begin() + 1, fetched.end(), "Version.txt");
  std::vector<std::string> first(fetched.begin(), second);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], "Version.txt");
  EXPECT_EQ(first[1], "common/files.txt");
  std::vector<std::string> downloads(first.begin() + 2, first.end());
  // The order of the downloads is not part of the expectation, so they are sorted first.
  std::sort(downloads.begin(), downloads.end());
  EXPECT_EQ(downloads, (std::vector<std::string>{"Common/Lua/lua/Logic/LanguageManager.lua",
                                                 "Common/Lua/lua/Logic/UpdateNotes.lua"}));
  // With the versions equal, the second start asks for neither the file list nor any content.
  EXPECT_EQ(std::vector<std::string>(second, fetched.end()),
            std::vector<std::string>{"Version.txt"});
}

}  // namespace
