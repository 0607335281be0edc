# The README's commands. Each installs what is missing, builds and runs.
JOBS ?= $(shell nproc)
# make fuzz: seconds each fuzz target runs. make test: inputs each runs after ctest.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 2000

.PHONY: deps build test test-busy demo bench fuzz fuzz-build clean

deps:
	@scripts/install-deps

# Release build of the four programs into build/.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF
	cmake --build build -j $(JOBS)

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test.
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test --output-on-failure -j $(JOBS)
	$(MAKE) fuzz-build
	ctest --test-dir build-fuzz --output-on-failure
	scripts/fuzz --build build-fuzz --runs $(FUZZ_RUNS)

# make test while stress-ng keeps every core busy (scripts/test-busy): no test
# may depend on being fast.
test-busy: deps
	scripts/test-busy JOBS=$(JOBS)

# The libFuzzer targets (every PROGRAM/fuzz/ folder; see cmake/Fuzz.cmake),
# built with clang into build-fuzz/.
fuzz-build: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

# Every fuzz target for FUZZ_SECONDS, from its seed corpus.
fuzz: fuzz-build
	scripts/fuzz --build build-fuzz --seconds $(FUZZ_SECONDS)

# The main job: two example scenes made into two movies under demo-out/.
demo: build
	scripts/demo --bin build/bin

# Speed and memory against cat, cp -r and ffmpeg, as a table (a few minutes),
# then the frames a second reelrender renders the examples at, by size and jobs.
bench: build
	scripts/bench --bin build/bin
	scripts/bench-render --bin build/bin

clean:
	rm -rf build build-test build-fuzz demo-out
