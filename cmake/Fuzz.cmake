# Fuzzing with libFuzzer. It needs clang and has a build folder of its own:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF
#   cmake --build build-fuzz --target fuzz_targets
#
# (`make fuzz` does this and runs every target; `make test` runs each briefly.)
# In that folder every target of the suite is compiled with coverage
# instrumentation and AddressSanitizer and UndefinedBehaviorSanitizer, so the
# fuzzer sees into the libraries; only the fuzz targets link libFuzzer's main.
# No other build folder is affected.
#
# The convention: a program's fuzz targets live in <program>/fuzz/. Its
# CMakeLists.txt calls suite_add_fuzz_target once per target, and the seed
# inputs of target NAME lie in <program>/fuzz/corpus/NAME/, a few small files
# committed with the sources. The top-level CMakeLists.txt adds every
# <program>/fuzz/ folder it finds; nothing else needs to know a target.
#
# Each target is listed in ${CMAKE_BINARY_DIR}/fuzz-targets.txt, one line
# "NAME EXECUTABLE SEED_CORPUS_FOLDER", which scripts/fuzz runs.

option(SUITE_FUZZ "Build the libFuzzer targets (clang only, in a build folder of their own)" OFF)

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(suite_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
  set(SUITE_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
  file(WRITE ${SUITE_FUZZ_LIST} "")
endif()

# suite_add_fuzz_target(NAME SOURCES file... LIBRARIES target...)
# A libFuzzer executable NAME from SOURCES (which define
# LLVMFuzzerTestOneInput), linked with LIBRARIES, its seeds in
# corpus/NAME/ beside the calling CMakeLists.txt.
function(suite_add_fuzz_target name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
  target_link_libraries(${name} PRIVATE suite::options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
  file(APPEND ${SUITE_FUZZ_LIST}
    "${name} ${CMAKE_BINARY_DIR}/fuzz/${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}\n")
endfunction()
