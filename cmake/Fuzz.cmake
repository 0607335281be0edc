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
# libspng, the PNG decoder, is compiled from its source here as well (the
# system's library would be a black box to the fuzzer): Debian's source
# package of the installed libspng-dev's version, which scripts/libspng-source
# unpacks into ${CMAKE_BINARY_DIR}/libspng-source at the first configure, or
# the folder SUITE_SPNG_SOURCE names. It becomes suite_spng, which the suite
# links in place of the system's library.
#
# Each target is listed in ${CMAKE_BINARY_DIR}/fuzz-targets.txt, one line
# "NAME EXECUTABLE SEED_CORPUS_FOLDER", which scripts/fuzz runs.

option(SUITE_FUZZ "Build the libFuzzer targets (clang only, in a build folder of their own)" OFF)

if(SUITE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SUITE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION, the fuzzers' usual name for it,
  # lets code skip what only stops a fuzzer (the PNG reader's checksums).
  set(SUITE_FUZZ_FLAGS
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g
    -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
  target_compile_options(suite_options INTERFACE ${SUITE_FUZZ_FLAGS})
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
  # Checks of the fuzz targets themselves (ctest --test-dir build-fuzz).
  enable_testing()
  set(SUITE_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
  file(WRITE ${SUITE_FUZZ_LIST} "")

  # libspng is C: compiled by the clang beside clang++ unless told otherwise.
  if(NOT CMAKE_C_COMPILER)
    string(REGEX REPLACE "clang\\+\\+([^/]*)$" "clang\\1" suite_c_compiler "${CMAKE_CXX_COMPILER}")
    set(CMAKE_C_COMPILER ${suite_c_compiler})
  endif()
  enable_language(C)
  set(SUITE_SPNG_SOURCE "" CACHE PATH "libspng's source folder for the fuzz build (empty: Debian's source package)")
  set(suite_spng_source ${SUITE_SPNG_SOURCE})
  if(NOT suite_spng_source)
    set(suite_spng_source ${CMAKE_BINARY_DIR}/libspng-source)
    if(NOT EXISTS ${suite_spng_source}/spng/spng.c)
      message(STATUS "Fetching libspng's source package into ${suite_spng_source}")
      execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/libspng-source ${suite_spng_source}
        RESULT_VARIABLE suite_spng_fetched)
      if(NOT suite_spng_fetched EQUAL 0)
        message(FATAL_ERROR "libspng's source could not be had (scripts/libspng-source); "
          "run scripts/install-deps, or name a source folder with -DSUITE_SPNG_SOURCE=")
      endif()
    endif()
  endif()
  find_package(ZLIB REQUIRED)
  add_library(suite_spng STATIC ${suite_spng_source}/spng/spng.c)
  target_include_directories(suite_spng SYSTEM PUBLIC ${suite_spng_source}/spng)
  # Upstream's code, built as upstream builds it; its warnings are not ours.
  target_compile_options(suite_spng PRIVATE ${SUITE_FUZZ_FLAGS} -w)
  target_link_libraries(suite_spng PUBLIC ZLIB::ZLIB)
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
