# The two commands a person needs: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-san
BUILD_TSAN ?= build-tsan
BUILD_SOFT ?= build-soft
BUILD_ARM64 ?= build-arm64
BUILD_PACKAGE ?= build-package
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps deps-run configure build run test test-unit test-san test-tsan test-soft-long bench screenshots check-isolation build-soft test-arm64 clean

all: build

deps:
	@bash scripts/install-deps test

deps-run:
	@bash scripts/install-deps run

# The build dir with the tests (BUILD_TESTING on), configured anew when it
# was made by `make run` without them.
configure: deps
	@if ! grep -qs '^BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt; then cmake -S . -B $(BUILD) $(CMAKE_GEN) -DBUILD_TESTING=ON; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: a build dir that does not exist yet is configured without
# the tests, so neither GoogleTest, Google Benchmark nor X11 headers are needed.
run: deps-run
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) $(CMAKE_GEN) -DBUILD_TESTING=OFF; fi
	cmake --build $(BUILD) -j $(JOBS) --target polyplot
	@bash scripts/run-polyplot $(BUILD)/polyplot

# The sanitizer and emulator runs repeat the unit and window tests for
# faults of other kinds (memory, undefined behaviour, another CPU's
# arithmetic): there the random tests take one seed, today's date (printed
# by each), and fewer cases; build/ runs every seed and case.
REPEAT_ENV := POLYPLOT_SEED=$(shell date +%Y%m%d) POLYPLOT_SOFT_PAIRS=250000 POLYPLOT_DENSE_CASES=12

SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(REPEAT_ENV)

# Every test of the build (unit, window, e2e, the screenshots), then the unit
# and window tests again under AddressSanitizer and UBSan, and the dense
# passes under ThreadSanitizer. Every stage runs whatever an earlier one did;
# the failures are listed at the end, and make fails if there was any.
TEST_STAGES := test-san test-tsan test-arm64 test-package
test: build
	@failed=""; \
	echo "== the tests of $(BUILD)/"; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || failed="$$failed tests-of-$(BUILD)"; \
	for stage in $(TEST_STAGES); do \
	  echo "== $$stage"; \
	  $(MAKE) --no-print-directory $$stage || failed="$$failed $$stage"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed:$$failed" >&2; exit 1; fi; \
	echo "make test: every stage passed"

# The unit and window tests only (no X server, no sanitizer build).
test-unit: build
	ctest --test-dir $(BUILD) -LE e2e --output-on-failure -j $(JOBS)

test-san: deps
	@if [ ! -f $(BUILD_SAN)/build.ninja ]; then cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DPOLYPLOT_SANITIZE=ON; fi
	cmake --build $(BUILD_SAN) -j $(JOBS)
	$(SAN_ENV) ctest --test-dir $(BUILD_SAN) -LE e2e --output-on-failure -j $(JOBS)

# The dense passes under ThreadSanitizer: only their test binary is built, and
# a few random cases run. Qt is not instrumented; the workers never reach it.
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
            POLYPLOT_DENSE_CASES=12 QT_QPA_PLATFORM=offscreen

test-tsan: deps
	@if [ ! -f $(BUILD_TSAN)/build.ninja ]; then cmake -S . -B $(BUILD_TSAN) $(CMAKE_GEN) -DBUILD_TESTING=ON \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread; fi
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target plot_test_DenseWalk
	$(TSAN_ENV) $(BUILD_TSAN)/tests/plot_test_DenseWalk

# The software extended type against the x87 unit with 10^9 operand pairs per
# operation (some minutes; not part of `make test`).
test-soft-long: build
	cmake --build $(BUILD) --target test-soft-long

# x86 with the software extended type: the same program, the arithmetic of
# every CPU without the x87 format.
build-soft: deps
	@if [ ! -f $(BUILD_SOFT)/build.ninja ]; then cmake -S . -B $(BUILD_SOFT) $(CMAKE_GEN) -DPOLYPLOT_SOFT_EXTENDED=ON; fi
	cmake --build $(BUILD_SOFT) -j $(JOBS)

# The arm64 program, cross-built on an x86-64 host and run under qemu-user:
# the unit and window tests on the offscreen platform, the plot scripts on
# an Xvfb of the host, and the plot hashes of the x86 build, the soft build
# and the arm64 build compared byte for byte. On another host, make test
# builds natively and this has nothing to add.
E2E_ARM64 := e2e_plots
# This test runs each of its seeds in a copy of itself, which an arm64 binary
# cannot start without binfmt; under qemu it runs its first seed in-process.
ARM64_SEEDED := ui_test_MainUnit_random
# Qt under qemu warns once per font and script that HarfBuzz has no
# OpenType tables for it; the lines bury what the runs say.
QEMU_QUIET := grep -v --line-buffered 'OpenType support missing for'
E2E_TOOLS = E2E_XCLOSE=$(abspath $(BUILD))/tests/e2e/e2e_xclose E2E_XPING=$(abspath $(BUILD))/tests/e2e/e2e_xping \
            E2E_REFERENCE=$(abspath $(BUILD))/tools/polyplot_reference E2E_PLOT_IMAGE=$(abspath $(BUILD))/tools/plot_image
test-arm64: build
	@if [ "$$(uname -m)" != x86_64 ]; then echo "test-arm64: not an x86-64 host; make test has built and tested natively"; exit 0; fi; \
	set -e; \
	quiet() { { rc=0; "$$@" 2>&1 || rc=$$?; echo "$$rc" >"$(BUILD_ARM64)/.rc"; } | { $(QEMU_QUIET) || true; }; return "$$(cat "$(BUILD_ARM64)/.rc")"; }; \
	$(MAKE) --no-print-directory build-soft; \
	bash scripts/install-deps arm64; \
	if [ ! -f $(BUILD_ARM64)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_ARM64) $(CMAKE_GEN) \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	    "-DPOLYPLOT_HASH_REFERENCES=$(abspath $(BUILD))/tools/plot_hashes;$(abspath $(BUILD_SOFT))/tools/plot_hashes"; \
	fi; \
	cmake --build $(BUILD_ARM64) -j $(JOBS); \
	env $(REPEAT_ENV) ctest --test-dir $(BUILD_SOFT) -LE e2e --output-on-failure -j $(JOBS); \
	echo "== the unit and window tests of $(BUILD_ARM64)/ under qemu"; \
	quiet env $(REPEAT_ENV) ctest --test-dir $(BUILD_ARM64) -LE e2e -E '^$(ARM64_SEEDED)$$' --output-on-failure -j $(JOBS); \
	echo "== $(ARM64_SEEDED), one seed, under qemu"; \
	quiet env $(REPEAT_ENV) QT_QPA_PLATFORM=offscreen qemu-aarch64 $(BUILD_ARM64)/tests/$(ARM64_SEEDED); \
	for t in $(E2E_ARM64); do \
	  echo "== $$t: the arm64 program under qemu"; \
	  quiet env $(E2E_TOOLS) bash tests/e2e/$$t.sh $(BUILD_ARM64)/polyplot-emulated; \
	done

.PHONY: package test-package
# The Debian package, built by dpkg-buildpackage from a copy of the tree, into
# $(BUILD_PACKAGE)/ (the tree itself is left as it was).
package: deps
	bash scripts/build-package $(BUILD_PACKAGE) $(JOBS)

# The package built and checked: lintian, the unpacked tree (desktop entry,
# metainfo, icons, manual pages), and the program started from its desktop
# entry. Built without its own run of the unit and window tests (nocheck):
# make test has run them from the same tree already; `make package` runs
# them, as dpkg-buildpackage does.
test-package: deps build
	DEB_BUILD_OPTIONS="nocheck $(DEB_BUILD_OPTIONS)" bash scripts/build-package $(BUILD_PACKAGE) $(JOBS)
	E2E_XPING=$(abspath $(BUILD))/tests/e2e/e2e_xping bash tests/package/check_package.sh $(BUILD_PACKAGE)

# The benchmarks, then the measured scripts: the pool on 1 to all CPUs, the
# export (against gnuplot where it is installed), and the real program under
# Xvfb (start-up, the box for a text of ten million digits).
bench: build
	@for b in $(BUILD)/bench/bench_*; do \
	  case $$b in *bench_minimal_menu) continue ;; esac; \
	  echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done
	@echo "== bench/pool.sh"; bash bench/pool.sh $(BUILD)
	@echo "== bench/pool.sh, under load"; LOAD=1 bash bench/pool.sh $(BUILD)
	@echo "== bench/export.sh"; bash bench/export.sh $(BUILD)
	@echo "== bench/startup.sh"; bash bench/startup.sh $(BUILD)
	@echo "== bench/long_text_box.sh"; bash bench/long_text_box.sh $(BUILD)/polyplot

# Pictures of the windows for the README, into docs/.
screenshots: build
	bash scripts/screenshots $(BUILD)/polyplot

# Each test binary with each test alone, and shuffled with 20 seeds.
check-isolation: build
	bash scripts/check-test-isolation $(BUILD) 20 $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_TSAN) $(BUILD_SOFT) $(BUILD_ARM64) $(BUILD_PACKAGE)
