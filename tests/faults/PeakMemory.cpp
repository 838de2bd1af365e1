// peak_memory PROGRAM ARGS...: runs the program (its output thrown away) and prints its exit code
// (-1 when it crashed or ran longer than two minutes) and its peak resident memory in bytes
// (on Windows its peak working set).
// The program starts from this small process, so that its peak is its own: a child started
// straight from a large test program would count that program's memory too.
#include <cstdio>

#ifdef _WIN32
#include "platform/win32/Shell.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    const std::wstring command =
        vexo::platform::win32::commandLine(argv[1], std::vector<std::wstring>(argv + 2, argv + argc));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = null;
    startup.hStdError = null;
    PROCESS_INFORMATION process{};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    if (!CreateProcessW(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return 2;
    CloseHandle(null);
    CloseHandle(process.hThread);
    // The peak is read while the program runs, too: wine keeps no figures of an ended process.
    SIZE_T peak = 0;
    const auto notePeak = [&] {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters))
            peak = std::max({peak, counters.PeakWorkingSetSize, counters.WorkingSetSize});
    };
    long long exitCode = -1;
    DWORD waited = 0;
    for (; WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT && waited < 120000; waited += 10)
        notePeak();
    notePeak();
    if (waited < 120000) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        // An exception that ended the program shows as its NTSTATUS, never as a small number.
        exitCode = code < 0x100 ? static_cast<long long>(code) : -1;
    } else {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    std::printf("%lld %llu\n", exitCode, static_cast<unsigned long long>(peak));
    return 0;
}
#else
#include <csignal>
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
#endif
