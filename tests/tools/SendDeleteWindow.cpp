// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Asks a top-level X window to close the way a window manager's close button does: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Usage: SendDeleteWindow <window id>.
// Xlib is loaded at run time, so the tool needs no link-time dependency beyond the C library.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace
{

template <class F> F Symbol(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        std::fprintf(stderr, "SendDeleteWindow: %s missing\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(address);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) {
        std::fprintf(stderr, "SendDeleteWindow: %s\n", dlerror());
        return 2;
    }
    const auto openDisplay = Symbol<Display* (*)(const char*)>(x11, "XOpenDisplay");
    const auto internAtom = Symbol<Atom (*)(Display*, const char*, Bool)>(x11, "XInternAtom");
    const auto sendEvent = Symbol<Status (*)(Display*, Window, Bool, long, XEvent*)>(x11, "XSendEvent");
    const auto flush = Symbol<int (*)(Display*)>(x11, "XFlush");
    const auto closeDisplay = Symbol<int (*)(Display*)>(x11, "XCloseDisplay");

    Display* display = openDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "SendDeleteWindow: cannot open the display\n");
        return 1;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(internAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = sendEvent(display, window, False, NoEventMask, &event);
    flush(display);
    closeDisplay(display);
    return sent ? 0 : 1;
}
