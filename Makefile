# Thin wrappers over CMake + Ninja.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
CLANG_BUILD ?= build-clang
LTO_BUILD   ?= build-lto
JOBS        ?= $(shell nproc)
# WERROR=ON makes every warning an error (CI sets it); it takes effect when a
# build directory is configured, so a fresh one is needed to change it.
WERROR      ?= OFF
CMAKE_GEN   := -G Ninja -DKARVELLO_WERROR=$(WERROR)

.PHONY: all build run test test-sanitize test-clang test-lto bench clean install deps packages test-packages package

all: build

# What the program alone is: its binary and its compressed manual pages.
PROGRAM_TARGETS := karvello karvello_documents
# The command that was asked for, for the advice of the package check.
AGAIN := $(strip make $(MAKECMDGOALS))

# Every package that building the program and running its tests need,
# installed as root, with nothing built. The targets below check for their
# own first: as root they install what is missing and go on; otherwise they
# name it and say to run `sudo make deps`, then the same command again.
deps:
	@scripts/install-packages.sh --tests

packages:
	@scripts/install-packages.sh --then "$(AGAIN)"

test-packages:
	@scripts/install-packages.sh --tests --then "$(AGAIN)"

$(BUILD)/build.ninja: | packages
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program only: no test, no benchmark.
build: packages $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAM_TARGETS)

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
	cmake --build $(BUILD) -j $(JOBS) --target karvello_bench
	$(BUILD)/bench/karvello_bench

# The whole test suite with link-time optimisation, which sees across the
# rooms' libraries; no benchmarks.
$(LTO_BUILD)/build.ninja: | test-packages
	cmake -S . -B $(LTO_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVELLO_BENCH=OFF \
	  -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON

test-lto: test-packages $(LTO_BUILD)/build.ninja
	cmake $(LTO_BUILD) >/dev/null
	cmake --build $(LTO_BUILD) -j $(JOBS)
	ctest --test-dir $(LTO_BUILD) --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD)

# The Debian package, karvello_<version>_<arch>.deb in $(BUILD).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(LTO_BUILD)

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
