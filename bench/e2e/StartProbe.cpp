// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Sees a program's window appear on the screen, from outside the program.
//
// Listens on the root window for its children being mapped (with no window
// manager a program's top-level windows are the root's children), and the
// moment the server reports a window named TITLE mapped, prints
//   mapped WINDOW-ID PID MONOTONIC-NS
// where PID is the window's _NET_WM_PID (0 when unset) and MONOTONIC-NS the
// CLOCK_MONOTONIC time at which the event was read from the server, before
// any other request: the same clock as Python's time.monotonic_ns(), so the
// caller can subtract the moment it started the program. The server sends
// the event as it maps the window; nothing here polls.
//
// Reads commands on standard input, one per line:
//   close WINDOW-ID   asks the window to close as a user's close button
//                     does (WM_DELETE_WINDOW), so the program ends its own way
// and ends at the end of its input.
//
// Prints "ready" once it listens: a window mapped after that is seen.
//
// Usage: leafsmith_start_probe TITLE

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class Probe
{
public:
    Probe(Display *display, std::string title)
        : m_display(display)
        , m_root(DefaultRootWindow(display))
        , m_title(std::move(title))
        , m_protocols(XInternAtom(display, "WM_PROTOCOLS", False))
        , m_deleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False))
        , m_pid(XInternAtom(display, "_NET_WM_PID", False))
    {
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }

    // Runs until standard input ends or the connection breaks.
    int run()
    {
        pollfd watched[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        for (;;) {
            takeEvents();
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            if (watched[0].revents & (POLLERR | POLLHUP))
                return 1;
            if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) && !takeCommands())
                return 0;
        }
    }

private:
    void takeEvents()
    {
        // XPending reads what the server has sent; the time is taken when
        // an event is taken from that queue, before the name is asked for.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            const long long seenAt = monotonicNs();
            if (event.type != MapNotify || event.xmap.event != m_root)
                continue;
            if (nameOf(event.xmap.window) != m_title)
                continue;
            std::printf("mapped 0x%lx %ld %lld\n", event.xmap.window, pidOf(event.xmap.window),
                        seenAt);
            std::fflush(stdout);
        }
    }

    std::string nameOf(Window window)
    {
        char *name = nullptr;
        if (XFetchName(m_display, window, &name) == 0 || name == nullptr)
            return {};
        std::string result(name);
        XFree(name);
        return result;
    }

    long pidOf(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(m_display, window, m_pid, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr) {
            if (format == 32 && count == 1)
                pid = *reinterpret_cast<long *>(data);
            XFree(data);
        }
        return pid;
    }

    // False at the end of the input.
    bool takeCommands()
    {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            return false;
        if (got > 0)
            m_pending.append(buffer, static_cast<size_t>(got));
        for (size_t end = m_pending.find('\n'); end != std::string::npos;
             end = m_pending.find('\n')) {
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            Window window = 0;
            if (std::sscanf(line.c_str(), "close %lx", &window) == 1)
                askToClose(window);
            else
                std::fprintf(stderr, "unknown command: %s\n", line.c_str());
        }
        return true;
    }

    void askToClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    Display *m_display;
    Window m_root;
    std::string m_title;
    Atom m_protocols;
    Atom m_deleteWindow;
    Atom m_pid;
    std::string m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    int result = 0;
    {
        Probe probe(display, argv[1]);
        std::printf("ready\n");
        std::fflush(stdout);
        result = probe.run();
    }
    XCloseDisplay(display);
    return result;
}
