// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts a program and times it to the X server's map event of its first top-level window.
// It watches the root window before the program starts, so no map is missed, and prints
// "<milliseconds from launch to map> <window id> <pid> <CPU milliseconds>" as soon as the map is
// seen, the last being the CPU time all the program's threads had used by then (less noisy than
// the wall clock on a busy machine); then it waits for the program and exits with its exit code. With no
// window manager running, the program's top-level windows are the root's children, and their map is the
// moment they show.
//
// Usage: MapTime PROGRAM [ARGUMENTS...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

using Clock = std::chrono::steady_clock;

pid_t Launch(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::perror(argv[0]);
        _exit(127);
    }
    return pid;
}

// The first map of a window that is not override-redirect (menus and tooltips are), or none
// when the program ends first. An ended program's exit code is kept in *ended.
xcb_window_t WaitForMap(xcb_connection_t* connection, pid_t pid, int* ended)
{
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect)
                return map->window;
        }
        int status = 0;
        if (xcb_connection_has_error(connection) || waitpid(pid, &status, WNOHANG) == pid) {
            *ended = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return XCB_WINDOW_NONE;
        }
        poll(&watched, 1, 50);
    }
}

// The CPU time all threads of a process have run, from the scheduler's own count.
double CpuMilliseconds(pid_t pid)
{
    std::error_code error;
    double nanoseconds = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            nanoseconds += onCpu;
    }
    return nanoseconds / 1e6;
}

int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) < 0)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "MapTime: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        std::fprintf(stderr, "MapTime: cannot watch the root window\n");
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = Launch(argv + 1);
    if (pid < 0)
        return 2;
    int ended = 0;
    const xcb_window_t window = WaitForMap(connection, pid, &ended);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpu = CpuMilliseconds(pid);
    xcb_disconnect(connection);
    if (window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "MapTime: %s ended (exit code %d) before showing a window\n", argv[1], ended);
        return 2;
    }
    std::printf("%.1f 0x%x %d %.1f\n", ms, window, int(pid), cpu);
    std::fflush(stdout);
    return ExitCode(pid);
}
