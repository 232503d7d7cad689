// The SQLite driver reading a database that other processes write: every
// read sees one committed state, never a half-written one, and a writer's
// lock is waited for a while before it is reported. The writers are
// SQLite's own shell, one process for each transaction, as a script run
// beside the tool would be.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ReadOnlyOpening.h"
#include "SqliteFixture.h"
#include "support/WaitUntil.h"

extern char** environ;

namespace iv {

namespace sqlitetest {
namespace {

// A child process, started with `argv` and, when `input` is not empty, that
// file as its standard input.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv, const std::string& input = "") {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0) Wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits for the process to end; its exit status, -1 when it did not exit.
  int Wait() {
    int status = 0;
    const pid_t pid = pid_;
    pid_ = -1;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
};

// The first value of the first row of `sql` run on `connection`, as text; a
// failure gives the failing object's text.
std::string FirstValue(dbx::ISQLConnection& connection, const std::string& sql) {
  dbx::ISQLCommand* made = nullptr;
  if (connection.getSQLCommand(&made) != dbx::kSuccess) return ErrorText(connection);
  const Owned<dbx::ISQLCommand> command(made);
  dbx::ISQLCursor* raw = nullptr;
  if (made->executeImmediate(sql.c_str(), &raw) != dbx::kSuccess) return ErrorText(*made);
  const Owned<dbx::ISQLCursor> cursor(raw);
  if (cursor == nullptr) return "no cursor";
  if (cursor->next() != dbx::kSuccess) return ErrorText(*cursor);
  const char* data = nullptr;
  std::int64_t size = 0;
  bool isNull = true;
  if (cursor->getBytesView(1, &data, &size, &isNull) != dbx::kSuccess) return ErrorText(*cursor);
  return isNull ? "NULL" : std::string(data, static_cast<std::size_t>(size));
}

class SqliteWritersTest : public SqliteFixture {
 protected:
  // One read as the tool does it: a new connection, the statement, the first
  // row's first value as text, the connection closed. A failure gives the
  // failing object's text.
  std::string ReadOnce(const std::string& path, const std::string& sql) {
    dbx::ISQLConnection* connection = MakeConnection();
    if (connection == nullptr) return "no connection";
    if (connection->connect(path.c_str(), "", "") != dbx::kSuccess) return ErrorText(*connection);
    const std::string value = FirstValue(*connection, sql);
    connection->disconnect();
    return value;
  }

  // What `work` returns when run in a child process (forked, so that it may
  // change what the process may do without touching the test's); "child
  // failed" when the child did not end well.
  template <class Work>
  static std::string InChild(Work work) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
      close(fds[0]);
      const std::string out = work();
      const ssize_t written = write(fds[1], out.data(), out.size());
      _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    const bool ended =
        waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended ? out : "child failed";
  }

  // The names of the files in the test's folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Writes `text` to the file `name` in the test's folder; its path.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = PathOf(name);
    std::ofstream(path) << text;
    return path;
  }

  // A writer that has taken the exclusive lock of `path` (in the middle of
  // an update) and holds it until Release(); `name` tells its files apart.
  class LockHolder {
   public:
    LockHolder(SqliteWritersTest& test, const std::string& path, const std::string& name)
        : release_(test.PathOf(name + ".release")),
          writer_({IV_SQLITE3_SHELL, "-batch", path}, Script(test, name, release_)) {
      const std::string locked = test.PathOf(name + ".locked");
      holds_ = writer_.started() &&
               testsupport::WaitUntil([&] { return std::filesystem::exists(locked); });
    }
    ~LockHolder() { Release(); }

    // The writer took the lock.
    bool holds() const { return holds_; }
    // Lets go of the lock; the writer's exit status.
    int Release() {
      if (!released_) std::ofstream(release_).put('\n');
      released_ = true;
      return writer_.Wait();
    }

   private:
    // The shell's script: the lock taken, "<name>.locked" made, then a wait
    // for the file `release`.
    static std::string Script(SqliteWritersTest& test, const std::string& name,
                              const std::string& release) {
      const std::string hold =
          test.WriteFile(name + ".sh", "while [ ! -e '" + release + "' ]; do sleep 0.05; done\n");
      return test.WriteFile(name + ".sql",
                            ".timeout 10000\nBEGIN EXCLUSIVE;\n"
                            "UPDATE t SET v = 'second';\n.shell touch '" +
                                test.PathOf(name + ".locked") + "'\n.shell sh '" + hold +
                                "'\nROLLBACK;\n");
    }

    std::string release_;
    Child writer_;
    bool holds_ = false;
    bool released_ = false;
  };
};

// A writer in WAL mode that starts a new shell for each transaction; each
// keeps the two tables equal and, ending, checkpoints and removes the -wal
// file when no reader holds it (without waiting for the disk, so that its
// locks stay short on a slow one too). It pauses a moment between
// transactions, so as not to take a core of the machine for starting
// processes. Every read of the view that compares the tables, each on a new
// connection, sees them equal: the reader opens the file with SQLite's
// locking, so that no checkpoint rewrites a page under it, and waits for the
// short locks a writer takes as it ends.
TEST_F(SqliteWritersTest, ReadsBesideAWalWriterSeeOneCommittedStateEachTime) {
  const std::string path = MakeDatabase(
      "pragma journal_mode=wal;"
      "create table a(n integer); create table b(n integer);"
      "insert into a values(0); insert into b values(0);"
      "create table pause(i integer);"
      "with recursive k(i) as (select 1 union all select i + 1 from k where i < 700)"
      "  insert into pause select i from k;"
      // The view reads a, then spends a while counting pairs of rows, then
      // reads b: a writer's checkpoint in between would show a changed and b
      // not.
      "create view zorud21 as select case when sa = sb then 'CONSISTENT ' else 'INCONSISTENT ' end"
      "  || sa as ISSUE_DATA from (select n as sa from a) cross join"
      "  (select n as sb from b where"
      "   (select count(*) from pause as p cross join pause as q) > 0);");
  const std::string stop = PathOf("stop");
  Child writer({"/bin/sh", "-c",
                "while [ ! -e \"$3\" ]; do \"$1\" -batch -cmd '.timeout 10000' \"$2\" "
                "'PRAGMA synchronous = OFF; BEGIN IMMEDIATE;"
                " UPDATE a SET n = n + 1; UPDATE b SET n = n + 1; COMMIT;' "
                "|| exit 1; sleep 0.05; done",
                "writer", IV_SQLITE3_SHELL, path, stop});
  ASSERT_TRUE(writer.started());

  // At least 200 reads, and enough of them while the writer commits: until
  // the reads have seen 25 of its transactions.
  std::map<std::string, int> seen;
  int reads = 0;
  long first = -1;
  long last = -1;
  const bool done = testsupport::WaitUntil([&] {
    for (int i = 0; i < 10; ++i, ++reads) {
      const std::string row = ReadOnce(path, "select ISSUE_DATA from zorud21");
      const std::size_t space = row.find(' ');
      const std::string verdict = row.substr(0, space);
      ++seen[verdict == "CONSISTENT" || verdict == "INCONSISTENT" ? verdict : row];
      if (verdict == "CONSISTENT") {
        last = std::stol(row.substr(space + 1));
        if (first < 0) first = last;
      }
    }
    return reads >= 200 && first >= 0 && last - first >= 25;
  });
  std::ofstream(stop).put('\n');
  EXPECT_EQ(writer.Wait(), 0) << "a writer's transaction failed";
  EXPECT_TRUE(done) << reads << " reads saw " << last - first << " of the writer's transactions";
  EXPECT_EQ(seen, (std::map<std::string, int>{{"CONSISTENT", reads}}));
}

// A writer that holds its lock for a while, in either journal mode: the read
// waits for it and then sees the writer's row.
struct HeldLockCase {
  const char* name;
  const char* setUp;   // the database's journal mode
  const char* script;  // the writer's shell script, up to taking the lock
};

void PrintTo(const HeldLockCase& c, std::ostream* out) { *out << c.name; }

class SqliteHeldLockTest : public SqliteWritersTest,
                           public ::testing::WithParamInterface<HeldLockCase> {};

TEST_P(SqliteHeldLockTest, ReadWaitsForAWriterThatHoldsTheLockBriefly) {
  const HeldLockCase& c = GetParam();
  const std::string path =
      MakeDatabase(std::string(c.setUp) + "create table t(v text); insert into t values('first');");
  const std::string locked = PathOf("locked");
  const std::string script =
      WriteFile("writer.sql", std::string(".timeout 10000\n") + c.script + ".shell touch '" +
                                  locked + "'\n.shell sleep 1\nCOMMIT;\n");
  Child writer({IV_SQLITE3_SHELL, "-batch", path}, script);
  ASSERT_TRUE(writer.started());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(locked); }));
  EXPECT_EQ(ReadOnce(path, "select v from t"), "second");
  EXPECT_EQ(writer.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, SqliteHeldLockTest,
    ::testing::Values(
        // A transaction that has written in rollback-journal mode holds an
        // exclusive lock until it commits.
        HeldLockCase{"Rollback", "", "BEGIN EXCLUSIVE;\nUPDATE t SET v = 'second';\n"},
        // In WAL mode readers are locked out by a writer in exclusive locking
        // mode until it ends (BEGIN only pairs the script's COMMIT).
        HeldLockCase{"Wal", "pragma journal_mode=wal;",
                     "PRAGMA locking_mode=EXCLUSIVE;\nUPDATE t SET v = 'second';\nBEGIN;\n"}),
    [](const ::testing::TestParamInfo<HeldLockCase>& info) { return info.param.name; });

// A lock held longer than the reader waits: the read fails in SQLite's words
// after the wait, and the next read once the writer is gone succeeds.
TEST_F(SqliteWritersTest, LockHeldBeyondTheWaitIsReportedThenCleared) {
  const std::string path = MakeDatabase("create table t(v text); insert into t values('first');");
  LockHolder writer(*this, path, "writer");
  ASSERT_TRUE(writer.holds());
  EXPECT_EQ(ReadOnce(path, "select v from t"), "database is locked");
  EXPECT_EQ(writer.Release(), 0);
  EXPECT_EQ(ReadOnce(path, "select v from t"), "first");
}

// The statements of one press share one lock wait, counted from the press's
// start. The first statement waits a while for one writer; the second then
// meets another writer, which lets go after a time that a wait of the
// second statement's own would outlast, but only once the press's wait is
// over: the second statement fails. Each writer never lets go while a
// statement of the press runs.
TEST_F(SqliteWritersTest, TheStatementsOfOnePressShareOneLockWait) {
  using std::chrono::milliseconds;
  const std::string path = MakeDatabase("create table t(v text); insert into t values('first');");
  dbx::ISQLConnection* connection = MakeConnection();
  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(connection->connect(path.c_str(), "", ""), dbx::kSuccess);
  LockHolder first(*this, path, "first");
  ASSERT_TRUE(first.holds());
  ASSERT_EQ(connection->setOption(dbx::ConnectionOption::LockWaitStart, 0), dbx::kSuccess);
  auto read =
      std::async(std::launch::async, [&] { return FirstValue(*connection, "select v from t"); });
  std::this_thread::sleep_for(milliseconds(2500));
  EXPECT_EQ(first.Release(), 0);
  EXPECT_EQ(read.get(), "first");

  LockHolder second(*this, path, "second");
  ASSERT_TRUE(second.holds());
  read = std::async(std::launch::async, [&] { return FirstValue(*connection, "select v from t"); });
  // At least 6 s after the press began, 1.5 s before the statement's own wait would end.
  read.wait_for(milliseconds(3500));
  EXPECT_EQ(second.Release(), 0);
  EXPECT_EQ(read.get(), "database is locked");
}

// A file that can be written is opened with SQLite's locking whatever its
// journal mode, its path as it stands (never a URI), even where its name
// looks like a URI's parameters.
TEST_F(SqliteWritersTest, WritableFileIsNeverOpenedImmutable) {
  for (const char* mode : {"delete", "wal"}) {
    const std::string path =
        MakeDatabase(std::string("pragma journal_mode=") + mode + "; create table t(v);",
                     std::string(mode) + " a?immutable=1.db");
    const sqlitedrv::Opening opening = sqlitedrv::ReadOnlyOpening(path);
    EXPECT_EQ(opening.name, path) << mode;
    EXPECT_EQ(opening.flags, SQLITE_OPEN_READONLY) << mode;
    EXPECT_EQ(opening.problem, "") << mode;
  }
}

// On a file system mounted read-only nothing can write the file, and a WAL
// reader could make neither side file: a WAL database without its log is read
// "immutable" there, a rollback-journal one with locking as anywhere, and
// neither leaves a file. The mount is a read-only bind mount of the test's
// folder over itself, in a mount namespace of a child process that reads
// through the driver; without the right to make one (not root), skipped.
TEST_F(SqliteWritersTest, ReadOnlyMountIsReadWithoutSideFiles) {
  MakeDatabase("pragma journal_mode=wal; create table t(v text); insert into t values('wal');",
               "w.db");
  MakeDatabase("create table t(v text); insert into t values('rollback');", "r.db");
  const std::string folder = folder_.string();
  const std::string out = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return std::string("skip");
    return ReadOnce(PathOf("w.db"), "select v from t") + " " +
           ReadOnce(PathOf("r.db"), "select v from t");
  });
  if (out == "skip") GTEST_SKIP() << "no read-only bind mount could be made (needs root)";
  EXPECT_EQ(out, "wal rollback");
  EXPECT_EQ(Files(), (std::vector<std::string>{"r.db", "w.db"}));
}

// A folder that the user may not write, on a file system that others can
// write: a WAL database without its -wal file is refused with a text that
// names the folder (SQLite could not make its side files there), a
// rollback-journal one is read. The reader is a child process that has
// given up root for the user nobody; without root, skipped.
TEST_F(SqliteWritersTest, WalDatabaseInAFolderTheUserMayNotWriteIsRefusedClearly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
  const std::string wal = MakeDatabase(
      "pragma journal_mode=wal; create table t(v text); insert into t values('wal');", "w.db");
  const std::string rollback =
      MakeDatabase("create table t(v text); insert into t values('rollback');", "r.db");
  std::filesystem::permissions(
      folder_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  const std::string out = InChild([&] {
    constexpr uid_t kNobody = 65534;
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return std::string("no user nobody");
    return ReadOnce(wal, "select v from t") + "|" + ReadOnce(rollback, "select v from t");
  });
  EXPECT_EQ(out, "The WAL-mode database " + wal +
                     " has no -wal file, and SQLite cannot make its -wal and -shm files in " +
                     folder_.string() + ", which this user may not write|rollback");
  EXPECT_EQ(Files(), (std::vector<std::string>{"r.db", "w.db"}));
}

}  // namespace
}  // namespace sqlitetest

}  // namespace iv
