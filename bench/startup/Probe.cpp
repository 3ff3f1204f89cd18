// Starts a program and times it from the outside, for the start-up benchmark.
//
//   bench_startup_probe window TITLE PROGRAM [ARG...]
//     Starts PROGRAM in the current directory on $DISPLAY and prints, in milliseconds from the
//     start of the process: when its top-level window titled TITLE was mapped, when the program
//     first drew into it, and when it last drew into it before a second without drawing (at most
//     ten seconds after the first); then the milliseconds from asking the window to close (as its
//     close box does) to the process's exit, the process's peak resident memory in KiB, and the
//     processor time (user and system) it took in milliseconds up to the first paint and in all.
//   bench_startup_probe command PROGRAM [ARG...]
//     Runs PROGRAM with its output thrown away and prints its wall time in milliseconds, its peak
//     resident memory in KiB and its processor time in milliseconds.
// The program's own output goes to the probe's standard error.
//
// Drawing is seen through the X DAMAGE extension on the root window, which reports every change
// of the screen's pixels, so a first paint cannot slip by before the window is known. The program
// creates its windows without a background, so mapping one changes no pixel by itself.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StartTimeoutMs = 300'000;
constexpr int QuietMs = 1'000;
// A window that keeps changing (a blinking text cursor) is taken as settled after this long.
constexpr int SettleLimitMs = 10'000;
constexpr int ExitTimeoutMs = 300'000;

pid_t child = -1;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_startup_probe: %s\n", message.c_str());
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::exit(1);
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the child with its standard output on `out`, keeping the probe's own for the figures.
pid_t spawn(char** argv, const char* out)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err)
        fail(std::string("cannot start ") + argv[0] + ": " + std::strerror(err));
    return pid;
}

// Waits for the child to end; false when it did not within the time.
bool waitExit(int pidfd, int timeoutMs)
{
    pollfd p{pidfd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

struct Usage {
    long peakKib;
    double cpuMs; // user and system
};

double ms(const timeval& t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Reaps the ended child: its peak resident memory and the processor time it took.
Usage reap(const char* what)
{
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        fail("wait4 failed");
    child = -1;
    if (WIFSIGNALED(status))
        fail(std::string(what) + " was killed by signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0)
        fail(std::string(what) + " ended with code " + std::to_string(WEXITSTATUS(status)));
    return {usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// Processor time (user and system) the running child has taken so far, in 1/100 s steps.
double cpuMsSoFar()
{
    FILE* f = std::fopen(("/proc/" + std::to_string(child) + "/stat").c_str(), "r");
    if (!f)
        fail("cannot read the program's /proc/<pid>/stat");
    char line[1024] = {};
    const size_t length = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[length] = '\0';
    // Fields 14 and 15, counted after the command name that ends with the last ')' (field 2).
    const char* p = std::strrchr(line, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        fail("cannot parse the program's /proc/<pid>/stat");
    return (utime + stime) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

int pidfdOf(pid_t pid)
{
    // Through syscall(): the C library's declaration lacks C linkage in Debian 12.
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        fail(std::string("pidfd_open: ") + std::strerror(errno));
    return fd;
}

std::string property(Display* dpy, Window w, const char* name, const char* type, long* number = nullptr)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False,
                           XInternAtom(dpy, type, False), &actualType, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (number && format == 32 && count == 1)
            *number = *reinterpret_cast<long*>(data);
        else if (format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

// Whether the window is a dialog (a progress window or a message box), not the main window.
bool isDialog(Display* dpy, Window w)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool dialog = false;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), 0, 64, False, XA_ATOM,
                           &actualType, &format, &count, &after, &data) == Success &&
        data) {
        const Atom wanted = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        for (unsigned long i = 0; i < count; ++i)
            dialog = dialog || reinterpret_cast<Atom*>(data)[i] == wanted;
        XFree(data);
    }
    return dialog;
}

int command(char** argv)
{
    const auto start = Clock::now();
    child = spawn(argv, "/dev/null");
    const int pidfd = pidfdOf(child);
    if (!waitExit(pidfd, ExitTimeoutMs))
        fail(std::string(argv[0]) + " did not end in time");
    const double wall = msSince(start);
    const Usage u = reap(argv[0]);
    std::printf("%.1f %ld %.1f\n", wall, u.peakKib, u.cpuMs);
    return 0;
}

int window(const std::string& title, char** argv)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        fail("cannot open the display");
    int damageEvent, damageError;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError))
        fail("the X server has no DAMAGE extension");
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSync(dpy, False);
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
    }

    const auto start = Clock::now();
    child = spawn(argv, nullptr);
    const int pidfd = pidfdOf(child);

    Window shown = None;
    XRectangle area{};
    double mapped = -1, firstPaint = -1, lastPaint = -1, firstPaintCpu = -1;
    // Until the first paint, then until a quiet second after the last one (or the settle limit).
    for (;;) {
        int timeout;
        if (firstPaint < 0) {
            timeout = StartTimeoutMs - int(msSince(start));
            if (timeout <= 0)
                fail("no paint of the window within " + std::to_string(StartTimeoutMs / 1000) + " s");
        } else {
            timeout = int(std::min(lastPaint + QuietMs, firstPaint + SettleLimitMs) - msSince(start)) + 1;
            if (timeout <= 0)
                break;
        }
        if (!XPending(dpy)) {
            pollfd p[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {pidfd, POLLIN, 0}};
            poll(p, 2, timeout);
            if (p[1].revents) {
                reap(argv[0]);
                fail(std::string(argv[0]) + " ended before it was asked to");
            }
            if (!XPending(dpy))
                continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        const double now = msSince(start);
        if (e.type == MapNotify && shown == None && !e.xmap.override_redirect) {
            long pid = 0;
            property(dpy, e.xmap.window, "_NET_WM_PID", "CARDINAL", &pid);
            // A progress window may come first; a message box instead of the window ends in the
            // start timeout.
            if (pid != child || isDialog(dpy, e.xmap.window))
                continue;
            const std::string name = property(dpy, e.xmap.window, "_NET_WM_NAME", "UTF8_STRING");
            if (name != title)
                fail("the program showed the window \"" + name + "\" instead of \"" + title + "\"");
            XWindowAttributes a;
            XGetWindowAttributes(dpy, e.xmap.window, &a);
            shown = e.xmap.window;
            area = {short(a.x), short(a.y), (unsigned short)(a.width), (unsigned short)(a.height)};
            mapped = now;
        } else if (e.type == damageEvent + XDamageNotify && shown != None) {
            const XRectangle& d = reinterpret_cast<XDamageNotifyEvent&>(e).area;
            const bool inside = d.x < area.x + area.width && area.x < d.x + d.width &&
                                d.y < area.y + area.height && area.y < d.y + d.height;
            if (!inside)
                continue;
            if (firstPaint < 0) {
                firstPaint = now;
                firstPaintCpu = cpuMsSoFar();
            }
            lastPaint = now;
        }
    }

    // What a window manager sends when the close box is clicked.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = shown;
    close.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, shown, False, NoEventMask, &close);
    XFlush(dpy);
    const auto closeSent = Clock::now();
    if (!waitExit(pidfd, ExitTimeoutMs))
        fail("the program did not end within " + std::to_string(ExitTimeoutMs / 1000) +
             " s of the close request");
    const double closing = msSince(closeSent);
    const Usage u = reap(argv[0]);
    std::printf("%.1f %.1f %.1f %.1f %ld %.1f %.1f\n", mapped, firstPaint, lastPaint, closing, u.peakKib,
                firstPaintCpu, u.cpuMs);
    XCloseDisplay(dpy);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "command") == 0)
        return command(argv + 2);
    if (argc >= 4 && std::strcmp(argv[1], "window") == 0)
        return window(argv[2], argv + 3);
    std::fprintf(stderr,
                 "usage: %s window TITLE PROGRAM [ARG...]\n"
                 "       %s command PROGRAM [ARG...]\n",
                 argv[0], argv[0]);
    return 2;
}
