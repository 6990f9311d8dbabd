#include "engine/platform/url_handler.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mm {

bool launch_url_handler(const std::string& url) {
  // posix_spawnp with an argument vector: the address never passes through a shell.
  // An intermediate child starts the handler and exits at once, so the handler is never
  // left as our zombie however long it runs.
  char arg0[] = "xdg-open";
  std::string copy = url;
  char* argv[] = {arg0, copy.data(), nullptr};
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t handler = 0;
    _exit(posix_spawnp(&handler, "xdg-open", nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

UrlOpener desktop_url_opener(Log& log) {
  return [&log](const std::string& url) {
    if (launch_url_handler(url)) return true;
    log.warningf("open_url: no URL handler could be started for {}", url);
    return false;
  };
}

}  // namespace mm
