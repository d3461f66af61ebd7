# Thin wrappers over CMake + Ninja.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all build run test test-sanitize bench clean install packages package

all: build

# What a fresh Debian machine lacks (installed when run as root).
packages:
	@scripts/install-packages.sh

$(BUILD)/build.ninja: | packages
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program in examples/, where the shipped logs and list files lie.
run: build
	cd examples && ../$(BUILD)/karvello

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | packages
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKARVELLO_SANITIZE=ON -DKARVELLO_BENCH=OFF

test-sanitize: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/karvello_bench

install: build
	cmake --install $(BUILD)

# The Debian package, karvello_<version>_<arch>.deb in $(BUILD).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The whole-program comparison with awk and wc -l on generated logs; a few
# minutes, so not part of `make test`. Options: make bench-compare COMPARE="--no-big".
.PHONY: bench-compare
bench-compare: build
	bench/compare.sh --build $(BUILD) $(COMPARE)
