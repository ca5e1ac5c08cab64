# Fuzz targets of the play path, built only with -DTONKARO_FUZZ=ON and clang
# (CC=clang CXX=clang++); scripts/fuzz.sh builds and runs them.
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

# The seed corpus generator is a plain program: it only writes files.
add_executable(MakeFuzzSeeds ${CMAKE_SOURCE_DIR}/fuzz/MakeFuzzSeeds.cpp)
target_link_libraries(MakeFuzzSeeds PRIVATE PkgConfig::SNDFILE)
set_target_properties(MakeFuzzSeeds PROPERTIES AUTOMOC OFF)
