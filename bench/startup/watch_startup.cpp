// Measures a GUI program's start from outside: the time from starting its process to the X
// server mapping its first top-level window, and the process's resident memory at that moment.
//
// Usage: watch_startup <runs> <program> [<program>...]
// Needs DISPLAY pointing at an otherwise empty X server (a private Xvfb). The programs take turns,
// one unmeasured warm-up start each, then <runs> measured starts each; every program is killed as
// soon as its window is mapped. Prints one line per program: "<program> <median ms> <median KiB>".
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kMapTimeout = std::chrono::seconds(30);

struct Start
{
    double milliseconds = 0;
    long residentKiB = 0;
};

long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Throws away events left from the previous program (its unmapping and destruction).
void drain(xcb_connection_t *connection)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
        std::free(event);
}

// Waits for a MapNotify of a child of the root window, or gives up when the process ends first.
bool waitForMap(xcb_connection_t *connection, pid_t pid, Clock::time_point started)
{
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (Clock::now() - started < kMapTimeout) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        poll(&fd, 1, 50);
    }
    return false;
}

std::optional<Start> startOnce(xcb_connection_t *connection, const char *program)
{
    drain(connection);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program), nullptr};

    const Clock::time_point started = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        return std::nullopt;
    }
    std::optional<Start> start;
    if (waitForMap(connection, pid, started)) {
        const Clock::time_point mapped = Clock::now();
        start = Start{std::chrono::duration<double, std::milli>(mapped - started).count(),
                      residentKiB(pid)};
    } else {
        std::fprintf(stderr, "%s showed no window\n", program);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return start;
}

template<typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <runs> <program> [<program>...]\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::vector<const char *> programs(argv + 2, argv + argc);

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server (DISPLAY)\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    std::vector<std::vector<Start>> starts(programs.size());
    for (int run = -1; run < runs; ++run) { // run -1 warms the caches up
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::optional<Start> start = startOnce(connection, programs[p]);
            if (!start)
                return 1;
            if (run >= 0)
                starts[p].push_back(*start);
        }
    }
    xcb_disconnect(connection);

    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> times;
        std::vector<long> memory;
        for (const Start &start : starts[p]) {
            times.push_back(start.milliseconds);
            memory.push_back(start.residentKiB);
        }
        std::printf("%s %.2f %ld\n", programs[p], median(times), median(memory));
    }
    return 0;
}
