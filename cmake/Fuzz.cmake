# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The play-path fuzz target. With -DTONKARO_FUZZ=ON and clang (CC=clang CXX=clang++) it is built
# for libFuzzer; scripts/fuzz.sh builds and runs it. In every test build it is also built with a
# plain main that plays the generated seed corpus once, as the test PlayPathSeeds.

# The seed corpus generator is a plain program: it only writes files.
add_executable(MakeFuzzSeeds ${CMAKE_SOURCE_DIR}/fuzz/MakeFuzzSeeds.cpp)
target_link_libraries(MakeFuzzSeeds PRIVATE PkgConfig::SNDFILE)
set_target_properties(MakeFuzzSeeds PROPERTIES AUTOMOC OFF)

if(TONKARO_TESTS)
    add_executable(PlayPathReplay ${CMAKE_SOURCE_DIR}/fuzz/PlayPathFuzzer.cpp ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    target_link_libraries(PlayPathReplay PRIVATE tonkaro_lib)
    set_target_properties(PlayPathReplay PROPERTIES AUTOMOC OFF)
    enable_testing()
    add_test(NAME PlayPathSeeds COMMAND bash -c "\"$1\" \"$3\" >/dev/null && \"$2\" \"$3\"" PlayPathSeeds
        $<TARGET_FILE:MakeFuzzSeeds> $<TARGET_FILE:PlayPathReplay> ${CMAKE_BINARY_DIR}/fuzz-seeds)
    set_tests_properties(PlayPathSeeds PROPERTIES LABELS "platform/sound" TIMEOUT 300)
endif()

if(NOT TONKARO_FUZZ)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TONKARO_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

set(TONKARO_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# The decoder and the history the output streams through, instrumented for coverage. Only these are
# built, not the whole program library, so a fuzz build stays small.
add_library(tonkaro_fuzz_sound STATIC
    ${CMAKE_SOURCE_DIR}/platform/sound/SoundDecoder.cpp
    ${CMAKE_SOURCE_DIR}/platform/sound/SampleHistory.cpp)
target_include_directories(tonkaro_fuzz_sound PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tonkaro_fuzz_sound PRIVATE ${TONKARO_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
target_link_libraries(tonkaro_fuzz_sound PUBLIC PkgConfig::SNDFILE)
set_target_properties(tonkaro_fuzz_sound PROPERTIES AUTOMOC OFF)

add_executable(PlayPathFuzzer ${CMAKE_SOURCE_DIR}/fuzz/PlayPathFuzzer.cpp)
target_compile_options(PlayPathFuzzer PRIVATE ${TONKARO_FUZZ_SANITIZERS} -fsanitize=fuzzer)
target_link_options(PlayPathFuzzer PRIVATE ${TONKARO_FUZZ_SANITIZERS} -fsanitize=fuzzer)
target_link_libraries(PlayPathFuzzer PRIVATE tonkaro_fuzz_sound)
set_target_properties(PlayPathFuzzer PROPERTIES AUTOMOC OFF)
