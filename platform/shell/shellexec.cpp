/*
 * ShellExecute opens a file or address by running xdg-open with it as the only argument. It first
 * rejects any verb other than "open" and any parameters, then builds the argument vector with the
 * opener first. It hands that vector to the replaceable launcher if one is set, and otherwise to
 * SpawnDetached, which starts the process and reaps it on a detached thread. The launcher and its
 * mutex are function-local statics; SetShellLauncher swaps the launcher under the mutex, and
 * ShellExecute copies it under the same mutex before calling it.
 */
#include "platform/shell/shellexec.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace kalvora {

namespace {
// Starts the program without a shell and reaps it on a thread of its own, so that no zombie
// is left and the caller never waits.
intptr_t SpawnDetached(const std::vector<String>& Argv, const String& Directory) {
  if (Argv.empty() || Argv.front().empty()) return SE_ERR_FNF;
  std::vector<char*> argv;
  // posix_spawnp takes char* const[], so the const is cast away; the strings are not written to,
  // and Argv must outlive the call.
  for (const String& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
  // Setting the child's directory needs glibc 2.29 or later; on other libraries Directory has no
  // effect.
  if (!Directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, Directory.c_str());
#else
  (void)Directory;
#endif
  pid_t pid = 0;
  // The p variant searches PATH for the opener, and the child inherits this process's environment.
  const int rc = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == ENOENT || rc == ENOTDIR) return SE_ERR_FNF;
  if (rc == EACCES || rc == EPERM) return SE_ERR_ACCESSDENIED;
  if (rc != 0) return SE_ERR_OOM;
  // The pid is captured by value; the thread retries waitpid when a signal interrupts it and ends
  // once the child has been reaped.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return SE_ERR_STARTED;
}

std::mutex& LauncherLock() {
  static std::mutex m;
  return m;
}
TShellLauncher& Launcher() {
  static TShellLauncher launcher;
  return launcher;
}
}  // namespace

TShellLauncher SetShellLauncher(TShellLauncher NewLauncher) {
  std::lock_guard<std::mutex> lock(LauncherLock());
  TShellLauncher old = std::move(Launcher());
  Launcher() = std::move(NewLauncher);
  return old;
}

intptr_t ShellExecute(HWND, const String& Verb, const String& File, const String& Parameters,
                      const String& Directory, int) {
  if (!Verb.empty() && !SameText(Verb, "open")) return SE_ERR_NOASSOC;
  if (!Parameters.empty()) return SE_ERR_NOASSOC;
  if (File.empty()) return SE_ERR_FNF;
  // A name that starts with '-' would be read as an option of the opener.
  const String target = File[0] == '-' ? "./" + File : File;
  const std::vector<String> argv = {"xdg-open", target};
  TShellLauncher launcher;
  {
    std::lock_guard<std::mutex> lock(LauncherLock());
    // The launcher is copied and called outside the lock, so a launcher can itself call
    // SetShellLauncher without deadlocking.
    launcher = Launcher();
  }
  return launcher ? launcher(argv, Directory) : SpawnDetached(argv, Directory);
}

}  // namespace kalvora
