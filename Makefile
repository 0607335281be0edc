# The README's commands. Each installs what is missing, builds and runs.
JOBS ?= $(shell nproc)

.PHONY: deps build test demo bench clean

deps:
	@scripts/install-deps

# Release build of the three programs into build/.
build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF
	cmake --build build -j $(JOBS)

# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer, then every test.
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

# The main job: two example scenes made into two movies under demo-out/.
demo: build
	scripts/demo --bin build/bin

# Speed and memory against cat, cp -r and ffmpeg, as a table (a few minutes).
bench: build
	scripts/bench --bin build/bin

clean:
	rm -rf build build-test demo-out
