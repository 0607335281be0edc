# suite::options: the language level, warnings and (with SUITE_SANITIZE)
# sanitizers every target of the suite is built with. A target takes them by
# linking it PRIVATE; nothing is set globally, so a project that adds this one
# as a subdirectory keeps its own flags.
add_library(suite_options INTERFACE)
add_library(suite::options ALIAS suite_options)
target_compile_features(suite_options INTERFACE cxx_std_20)
target_compile_options(suite_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 warns of overlapping memcpy inside std::string assignments at -O2,
  # a false positive of its own headers (fixed in GCC 13).
  target_compile_options(suite_options INTERFACE -Wno-restrict)
endif()
if(SUITE_SANITIZE)
  target_compile_options(suite_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()
