// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace plat
{

// What the window does while the GUI thread waits for the file system in a local event loop that
// fires no timer (Qt keeps them for after the wait):
//   - the cursor shows that the program is busy;
//   - keys and clicks are held, and handled after the wait in the order they came;
//   - the program's own posted messages are held, and posted again in their order when the wait
//     ends, so no handler of the program runs inside it;
//   - nothing can be dropped on the window;
//   - a close request (the window manager's, or the one a termination signal makes) ends the
//     program at once with exit code 0: the call the file system holds is left to the kernel.
// The wait calls Begin and End, and leaves the input to them; between them Active() is true.
class WaitScreen
{
public:
    static void Begin();
    static void End();
    static bool Active();

    // Ends the program now, with exit code 0, whatever is still running.
    [[noreturn]] static void EndProgram();
};

} // namespace plat
