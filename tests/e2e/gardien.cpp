/*
 * Builds a pipe, spawns a shell whose standard input is the read end, and hands the caller the
 * write end with the shell's pid.
 */
#include "gardien.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include <fmt/format.h>

namespace orisande::e2e {

Resultat<Gardien> lancer_gardien(const char* script, const std::vector<std::string>& arguments) {
  std::array<int, 2> tube{};
  // Close-on-exec keeps the write end out of the shell, which would otherwise hold its own pipe
  // open and never see end of file; the dup2 copy on descriptor 0 survives exec.
  if (::pipe2(tube.data(), O_CLOEXEC) != 0) return erreur("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributs;
  posix_spawnattr_init(&attributs);
  posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETSID);
  // "gardien-e2e" becomes $0, so the first of `arguments` is $1.
  std::vector<const char*> argv = {"/bin/sh", "-c", script, "gardien-e2e"};
  for (const auto& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::array<char*, 2> env{const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
  Gardien g;
  const int code = ::posix_spawn(&g.pid, "/bin/sh", &actions, &attributs, const_cast<char**>(argv.data()), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributs);
  ::close(tube[0]);
  // posix_spawn returns the error number itself, hence strerror(code) rather than errno.
  if (code != 0) {
    ::close(tube[1]);
    return erreur(fmt::format("gardien : {}", std::strerror(code)));
  }
  g.consignes = tube[1];
  return g;
}

}  // namespace orisande::e2e
