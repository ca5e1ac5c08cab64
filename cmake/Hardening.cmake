# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian builds its packages with, on the program and the layers it is made of: a
# position-independent executable, stack protection, checked buffer calls (these need the
# optimiser, so not in a Debug build) and a global offset table made read-only once the libraries
# are bound. Sanitizer and fuzzing builds bring their own checks and go without.
if(TONKARO_SANITIZE OR TONKARO_FUZZ)
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

foreach(target IN ITEMS tonkaro_text tonkaro_forms tonkaro_system tonkaro_sound tonkaro_shell tonkaro_browse tonkaro_app tonkaro)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE -fstack-protector-strong
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endforeach()
target_link_options(tonkaro PRIVATE LINKER:-z,relro,-z,now)
