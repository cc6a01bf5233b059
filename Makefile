# Newcomers need two commands: `make run` and `make test`.
SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_FLAGS += -DQUIPPA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUIPPA_BENCH=OFF
# Chromium inside Qt WebEngine frees some objects with a mismatched size; that is not ours to fix.
TEST_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
BUILD_DIR ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local

.PHONY: deps configure build run test install package bench fuzz format clean

deps:
	@./scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/build.ninja

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "make run: no display here (DISPLAY is not set); try: xvfb-run -a $(BUILD_DIR)/src/app/quippa"; \
		exit 1; \
	fi
	$(BUILD_DIR)/src/app/quippa

# Window tests get a second try: on a busy shared machine a test process now
# and then fails to connect to the X server before it runs at all.
test: build
	cd $(BUILD_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300 -LE gui
	cd $(BUILD_DIR) && $(TEST_ENV) $(CURDIR)/scripts/with-xvfb \
		ctest --output-on-failure -j $(JOBS) --timeout 300 -L gui --repeat until-pass:2

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the build, in $(BUILD_DIR)/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUIPPA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./scripts/with-xvfb ./scripts/run-benchmarks build-bench

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUIPPA_FUZZ=ON -DQUIPPA_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	./scripts/run-fuzzers $(FUZZ_DIR) $(FUZZ_SECONDS)

format:
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-bench $(FUZZ_DIR)
