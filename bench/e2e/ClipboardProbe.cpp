// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

// Measures how long a program keeps the user waiting, from outside it.
//
// The program under test owns the clipboard. This X client asks it for the
// clipboard's TARGETS every 10 ms and times each answer: the program answers
// on its GUI thread, so an answer's delay is the time its window could not
// have answered a key press either. One request is out at a time; a request
// due while an answer is still awaited is sent as soon as the answer comes.
//
// Runs until its standard input closes or it receives SIGINT or SIGTERM,
// then prints one "name value" pair per line:
//   answers      answers received from the clipboard's owner
//   unowned      answers that came from the server: nobody owned the clipboard
//   longest_ms   the longest answer
//   longest_asked_ms  when the request with the longest answer went out, from
//                the moment "ready" was printed
//   median_ms    the median answer
//   waiting_ms   how long the request still out at the stop had waited (0 if none)
//
// Usage: leafsmith_clipboard_probe [interval-ms]

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

struct Figures
{
    std::vector<double> answersMs;
    double longestMs = 0;
    double longestAskedMs = 0;
    long unowned = 0;
    double waitingMs = 0;
};

// True once standard input has reached its end; whatever is written to it
// is read and ignored.
bool inputClosed(const pollfd &input)
{
    if (!(input.revents & (POLLIN | POLLHUP | POLLERR)))
        return false;
    char buffer[256];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    return got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN);
}

class Probe
{
public:
    explicit Probe(Display *display)
        : m_display(display)
        , m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0))
        , m_clipboard(XInternAtom(display, "CLIPBOARD", False))
        , m_targets(XInternAtom(display, "TARGETS", False))
        , m_property(XInternAtom(display, "LEAFSMITH_PROBE", False))
    {
        // Never mapped: the window only receives the answers.
    }

    ~Probe() { XDestroyWindow(m_display, m_window); }

    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    Figures run(Clock::duration interval)
    {
        Figures figures;
        pollfd watched[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        bool waiting = false;
        Clock::time_point askedAt;
        m_started = Clock::now();
        Clock::time_point nextRequest = m_started;

        while (!stopRequested) {
            const Clock::time_point now = Clock::now();
            if (!waiting && now >= nextRequest) {
                XConvertSelection(m_display, m_clipboard, m_targets, m_property, m_window,
                                  CurrentTime);
                XFlush(m_display);
                waiting = true;
                askedAt = now;
                nextRequest += interval;
                if (nextRequest < now)
                    nextRequest = now;
            }
            if (waiting)
                waiting = !takeAnswer(askedAt, figures);
            else
                dropEvents();
            if (waiting && XPending(m_display) > 0)
                continue;
            // Sleep until the answer, the stop, or the next request's time.
            const Clock::duration wait =
                waiting ? std::chrono::milliseconds(100)
                        : std::max(nextRequest - Clock::now(), Clock::duration::zero());
            const auto nanoseconds =
                std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            const timespec timeout = {static_cast<time_t>(nanoseconds / 1000000000),
                                      static_cast<long>(nanoseconds % 1000000000)};
            const int ready = ppoll(watched, 2, &timeout, nullptr);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && inputClosed(watched[1]))
                break;
        }
        if (waiting)
            figures.waitingMs = Milliseconds(Clock::now() - askedAt).count();
        return figures;
    }

private:
    void dropEvents()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // Reads the events queued up to the answer to our request; true once it came.
    bool takeAnswer(Clock::time_point askedAt, Figures &figures)
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != m_window)
                continue;
            const double latency = Milliseconds(Clock::now() - askedAt).count();
            if (event.xselection.property == None) {
                ++figures.unowned;
            } else {
                figures.answersMs.push_back(latency);
                if (latency > figures.longestMs) {
                    figures.longestMs = latency;
                    figures.longestAskedMs = Milliseconds(askedAt - m_started).count();
                }
                XDeleteProperty(m_display, m_window, m_property);
            }
            return true;
        }
        return false;
    }

    Display *m_display;
    Window m_window;
    Atom m_clipboard;
    Atom m_targets;
    Atom m_property;
    Clock::time_point m_started;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

int main(int argc, char **argv)
{
    const long intervalMs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10;
    if (intervalMs <= 0) {
        std::fprintf(stderr, "usage: %s [interval-ms]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }

    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    Figures figures;
    {
        Probe probe(display);
        // Ready to measure: the caller may start what it wants measured.
        std::printf("ready\n");
        std::fflush(stdout);
        figures = probe.run(std::chrono::milliseconds(intervalMs));
    }
    XCloseDisplay(display);

    std::printf("answers %zu\nunowned %ld\nlongest_ms %.1f\nlongest_asked_ms %.1f\n"
                "median_ms %.1f\nwaiting_ms %.1f\n",
                figures.answersMs.size(), figures.unowned, figures.longestMs,
                figures.longestAskedMs, median(figures.answersMs), figures.waitingMs);
    return 0;
}
