// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Plays keys and clicks on the X server at a steady pace, as a user holding a key down would, for
// long end-to-end runs. Usage: InputPlayer <actions per second>
// Reads one action a line from standard input and answers each, once it has reached the server,
// with the number of actions played so far:
//   key NAME          press and release the key of that keysym name (Down, Next, Home...)
//   click ID X Y      left click at (X, Y) inside window ID
// Actions that come faster than the pace wait for their turn; one that comes late goes at once.
// Xlib and the XTest extension are loaded at run time, so the tool needs no link-time dependency
// beyond the C library.
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

void* Library(const char* name)
{
    void* library = dlopen(name, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "InputPlayer: %s\n", dlerror());
        std::exit(2);
    }
    return library;
}

template <class F> F Symbol(void* library, const char* name)
{
    void* address = dlsym(library, name);
    if (!address) {
        std::fprintf(stderr, "InputPlayer: %s missing\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(address);
}

struct X {
    void* x11 = Library("libX11.so.6");
    void* xtest = Library("libXtst.so.6");
    Display* (*openDisplay)(const char*) = Symbol<decltype(openDisplay)>(x11, "XOpenDisplay");
    KeySym (*stringToKeysym)(const char*) = Symbol<decltype(stringToKeysym)>(x11, "XStringToKeysym");
    KeyCode (*keysymToKeycode)(Display*, KeySym) = Symbol<decltype(keysymToKeycode)>(x11, "XKeysymToKeycode");
    Bool (*translate)(Display*, Window, Window, int, int, int*, int*,
                      Window*) = Symbol<decltype(translate)>(x11, "XTranslateCoordinates");
    int (*sync)(Display*, Bool) = Symbol<decltype(sync)>(x11, "XSync");
    int (*fakeKey)(Display*, unsigned, Bool, unsigned long) = Symbol<decltype(fakeKey)>(xtest,
                                                                                        "XTestFakeKeyEvent");
    int (*fakeButton)(Display*, unsigned, Bool,
                      unsigned long) = Symbol<decltype(fakeButton)>(xtest, "XTestFakeButtonEvent");
    int (*fakeMotion)(Display*, int, int, int,
                      unsigned long) = Symbol<decltype(fakeMotion)>(xtest, "XTestFakeMotionEvent");
};

bool Key(const X& x, Display* display, const std::string& name)
{
    const KeySym keysym = x.stringToKeysym(name.c_str());
    const KeyCode code = keysym == NoSymbol ? 0 : x.keysymToKeycode(display, keysym);
    if (code == 0)
        return false;
    x.fakeKey(display, code, True, 0);
    x.fakeKey(display, code, False, 0);
    return true;
}

bool Click(const X& x, Display* display, Window window, int wx, int wy)
{
    int rx = 0, ry = 0;
    Window child = 0;
    if (!x.translate(display, window, DefaultRootWindow(display), wx, wy, &rx, &ry, &child))
        return false;
    x.fakeMotion(display, -1, rx, ry, 0);
    x.fakeButton(display, 1, True, 0);
    x.fakeButton(display, 1, False, 0);
    return true;
}

bool Play(const X& x, Display* display, const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "key") {
        std::string name;
        return words >> name && Key(x, display, name);
    }
    if (verb == "click") {
        std::string id;
        int wx = 0, wy = 0;
        return words >> id >> wx >> wy && Click(x, display, std::strtoul(id.c_str(), nullptr, 0), wx, wy);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const double rate = argc == 2 ? std::atof(argv[1]) : 0;
    if (rate <= 0) {
        std::fprintf(stderr, "usage: %s <actions per second>\n", argv[0]);
        return 2;
    }
    const X x;
    Display* display = x.openDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "InputPlayer: cannot open the display\n");
        return 1;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / rate));
    auto next = Clock::now();
    long played = 0;
    for (std::string line; std::getline(std::cin, line);) {
        std::this_thread::sleep_until(next);
        if (!Play(x, display, line)) {
            std::fprintf(stderr, "InputPlayer: cannot play \"%s\"\n", line.c_str());
            return 1;
        }
        x.sync(display, False);
        std::cout << ++played << std::endl;
        next = std::max(next + period, Clock::now());
    }
    return 0;
}
