// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures how soon a program's GUI thread answers: sends a top-level X window the _NET_WM_PING
// client message a window manager sends, and waits for the program to send it back to the root
// window. Prints the time in milliseconds (with a fraction). Usage:
//   PingWindow <window id> [KEY [timeout in ms, default 10000]]
// With KEY (an X key name such as Down or Home), the key is pressed and released first, through
// the XTEST extension as xdotool does, and the time is from the press to the answer of a second
// ping sent once the first came back. A toolkit may answer a ping as soon as it reads it and
// handle a key read in the same batch only after that; the second ping is read in a later turn of
// the event loop, after the key was handled. So the time covers the whole handling of the key: a
// program kept from its events by a key (a wait for some server, say) answers that much later.
// Exit 0 answered, 1 no answer in time, 2 bad use or no display.
// Xlib is loaded at run time, so the tool needs no link-time dependency beyond the C library.
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <poll.h>

namespace
{

using Clock = std::chrono::steady_clock;

void* Library(const char* name)
{
    void* library = dlopen(name, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "PingWindow: %s\n", dlerror());
        std::exit(2);
    }
    return library;
}

template <class F> F Symbol(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        std::fprintf(stderr, "PingWindow: %s missing\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(address);
}

struct Xlib {
    explicit Xlib(void* x11)
        : openDisplay(Symbol<Display* (*)(const char*)>(x11, "XOpenDisplay")),
          internAtom(Symbol<Atom (*)(Display*, const char*, Bool)>(x11, "XInternAtom")),
          defaultRootWindow(Symbol<Window (*)(Display*)>(x11, "XDefaultRootWindow")),
          selectInput(Symbol<int (*)(Display*, Window, long)>(x11, "XSelectInput")),
          sendEvent(Symbol<Status (*)(Display*, Window, Bool, long, XEvent*)>(x11, "XSendEvent")),
          flush(Symbol<int (*)(Display*)>(x11, "XFlush")),
          pending(Symbol<int (*)(Display*)>(x11, "XPending")),
          nextEvent(Symbol<int (*)(Display*, XEvent*)>(x11, "XNextEvent")),
          connectionNumber(Symbol<int (*)(Display*)>(x11, "XConnectionNumber")),
          stringToKeysym(Symbol<KeySym (*)(const char*)>(x11, "XStringToKeysym")),
          keysymToKeycode(Symbol<KeyCode (*)(Display*, KeySym)>(x11, "XKeysymToKeycode")),
          closeDisplay(Symbol<int (*)(Display*)>(x11, "XCloseDisplay"))
    {
    }
    Display* (*openDisplay)(const char*);
    Atom (*internAtom)(Display*, const char*, Bool);
    Window (*defaultRootWindow)(Display*);
    int (*selectInput)(Display*, Window, long);
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*);
    int (*flush)(Display*);
    int (*pending)(Display*);
    int (*nextEvent)(Display*, XEvent*);
    int (*connectionNumber)(Display*);
    KeySym (*stringToKeysym)(const char*);
    KeyCode (*keysymToKeycode)(Display*, KeySym);
    int (*closeDisplay)(Display*);
};

class Pinger
{
public:
    Pinger(const Xlib& x, Display* display, Window window)
        : x_(x), display_(display), window_(window), protocols_(x.internAtom(display, "WM_PROTOCOLS", False)),
          ping_(x.internAtom(display, "_NET_WM_PING", False))
    {
        // Qt sends the answer to the root window for StructureNotify or SubstructureRedirect
        // listeners, other toolkits for SubstructureNotify ones. Redirect is the window manager's,
        // so it is left alone.
        x.selectInput(display, x.defaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
    }

    // Sends a ping and waits for its answer until `deadline`.
    bool Ping(Clock::time_point deadline)
    {
        const long serial = ++serial_;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping_);
        event.xclient.data.l[1] = serial;
        event.xclient.data.l[2] = static_cast<long>(window_);
        x_.sendEvent(display_, window_, False, NoEventMask, &event);
        x_.flush(display_);
        return WaitForAnswer(serial, deadline);
    }

private:
    // The answer is our own message sent back to the root window; the serial in data.l[1] tells it
    // from an earlier one.
    bool IsAnswer(const XEvent& event, long serial) const
    {
        return event.type == ClientMessage && event.xclient.message_type == protocols_ &&
               static_cast<Atom>(event.xclient.data.l[0]) == ping_ && event.xclient.data.l[1] == serial &&
               static_cast<Window>(event.xclient.data.l[2]) == window_;
    }

    bool WaitForAnswer(long serial, Clock::time_point deadline)
    {
        for (;;) {
            while (x_.pending(display_) > 0) {
                XEvent event;
                x_.nextEvent(display_, &event);
                if (IsAnswer(event, serial))
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{x_.connectionNumber(display_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

    const Xlib& x_;
    Display* display_;
    Window window_;
    Atom protocols_;
    Atom ping_;
    long serial_ = static_cast<long>(Clock::now().time_since_epoch().count() & 0x3fffffff);
};

// Presses and releases the key; false when the name or the extension is unknown.
bool PressKey(const Xlib& x, Display* display, const char* name)
{
    const KeySym keysym = x.stringToKeysym(name);
    const KeyCode keycode = keysym == NoSymbol ? 0 : x.keysymToKeycode(display, keysym);
    if (keycode == 0) {
        std::fprintf(stderr, "PingWindow: no key named %s\n", name);
        return false;
    }
    void* xtst = Library("libXtst.so.6");
    const auto fakeKey = Symbol<int (*)(Display*, unsigned, Bool, unsigned long)>(xtst, "XTestFakeKeyEvent");
    fakeKey(display, keycode, True, CurrentTime);
    fakeKey(display, keycode, False, CurrentTime);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <window id> [KEY [timeout ms]]\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const char* key = argc >= 3 && argv[2][0] ? argv[2] : nullptr;
    const auto timeout = std::chrono::milliseconds(argc == 4 ? std::atoi(argv[3]) : 10000);
    const Xlib x(Library("libX11.so.6"));
    Display* display = x.openDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "PingWindow: cannot open the display\n");
        return 2;
    }
    Pinger pinger(x, display, window);

    const auto start = Clock::now();
    const auto deadline = start + timeout;
    // The key goes out in the same stream as the ping, so the window receives it first.
    if (key && !PressKey(x, display, key))
        return 2;
    const bool answered = pinger.Ping(deadline) && (!key || pinger.Ping(deadline));
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    x.closeDisplay(display);
    if (!answered) {
        std::fprintf(stderr, "PingWindow: no answer within %lld ms\n",
                     static_cast<long long>(timeout.count()));
        return 1;
    }
    std::printf("%.1f\n", took.count());
    return 0;
}
