# Thin wrappers over CMake + Ninja.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
CLANG_BUILD ?= build-clang
JOBS        ?= $(shell nproc)
# WERROR=ON makes every warning an error (CI sets it); it takes effect when a
# build directory is configured, so a fresh one is needed to change it.
WERROR      ?= OFF
CMAKE_GEN   := -G Ninja -DKARVELLO_WERROR=$(WERROR)

.PHONY: all build run test test-sanitize test-clang bench clean install packages test-packages package

all: build

# What a fresh Debian machine lacks to build the program (installed when run
# as root); test-packages adds what the tests use (see the script).
packages:
	@scripts/install-packages.sh

test-packages:
	@scripts/install-packages.sh --tests

$(BUILD)/build.ninja: | packages
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program in examples/, where the shipped logs and list files lie.
run: build
	cd examples && ../$(BUILD)/karvello

# The build directory is configured again, so that a GoogleTest installed
# since the last time is found and the tests are built.
test: test-packages $(BUILD)/build.ninja
	cmake $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | test-packages
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKARVELLO_SANITIZE=ON -DKARVELLO_BENCH=OFF

test-sanitize: test-packages $(ASAN_BUILD)/build.ninja
	cmake $(ASAN_BUILD) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The whole test suite built with clang. Its debug information is DWARF 4,
# which valgrind reads (clang's default, DWARF 5, it does not).
$(CLANG_BUILD)/build.ninja: | test-packages
	cmake -S . -B $(CLANG_BUILD) $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++ -DKARVELLO_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -gdwarf-4 -DNDEBUG"

test-clang: test-packages $(CLANG_BUILD)/build.ninja
	cmake $(CLANG_BUILD) >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

bench: test-packages $(BUILD)/build.ninja
	cmake $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/karvello_bench

install: build
	cmake --install $(BUILD)

# The Debian package, karvello_<version>_<arch>.deb in $(BUILD).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD)

# The whole-program comparison with awk and wc -l on generated logs; a few
# minutes, so not part of `make test`. Options: make bench-compare COMPARE="--no-big".
.PHONY: bench-compare
bench-compare: build
	bench/compare.sh --build $(BUILD) $(COMPARE)

.PHONY: bench-new
# --new against a full run over a year of weekly FBB logs; a few seconds.
bench-new: build
	bench/new_lines_compare.py --build $(BUILD)

# The ledger's history against mawk on a generated 1,000,000-record ledger;
# about a minute, not part of `make test`. Options: make bench-history HISTORY="--repeat 9".
.PHONY: bench-history
bench-history: build
	bench/history_compare.sh --build $(BUILD) $(HISTORY)
