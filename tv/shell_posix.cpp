#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "tv/shell.h"

void RunCommandShell() {
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    std::printf("Type exit to return to the program.\n");
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        execl(shell, shell, static_cast<char*>(nullptr));
        std::perror(shell);
        _exit(127);
    }
    if (child > 0) {
        int status;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}
