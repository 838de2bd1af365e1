// peak_memory PROGRAM ARGS...: runs the program (its output thrown away) and prints its exit code
// (-1 when it crashed or ran longer than two minutes) and its peak resident memory in bytes.
// The program starts from this small process, so that its peak is its own: a child started
// straight from a large test program would count that program's memory too.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (int waited = 0; wait4(pid, &status, WNOHANG, &usage) == 0; waited += 10) {
        if (waited > 120000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            status = -1;
            break;
        }
        usleep(10000);
    }
    const int exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::printf("%d %lld\n", exitCode, static_cast<long long>(usage.ru_maxrss) * 1024);
    return 0;
}
