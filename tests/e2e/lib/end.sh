# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The stop of every helper process the libraries in lib/ start; each library sources this file
# itself, so that it can be used on its own.
#   e2e_end PID_VAR [PATH_VAR]
#       end the background process whose id the variable PID_VAR holds and wait for it, remove
#       the file or folder PATH_VAR names, and empty both

e2e_end() { # pid_var [path_var]
    local pid=${!1:-}
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    printf -v "$1" ''
    if [ -n "${2:-}" ]; then
        [ -n "${!2:-}" ] && rm -rf "${!2}"
        printf -v "$2" ''
    fi
    return 0
}
