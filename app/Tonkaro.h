#pragma once

// The program body: initialise the application, title it, create the main window, run the
// message loop. Returns the process exit code.
int Tonkaro(int argc, char** argv);
