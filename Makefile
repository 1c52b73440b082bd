# The two commands a person needs: `make run` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-san
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps configure build run test test-san test-soft-long bench screenshots clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-polyplot $(BUILD)/polyplot

SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
           LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-san

# The unit and window tests again, under AddressSanitizer and UBSan.
test-san: deps
	@if [ ! -f $(BUILD_SAN)/build.ninja ]; then cmake -S . -B $(BUILD_SAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOLYPLOT_SANITIZE=ON; fi
	cmake --build $(BUILD_SAN) -j $(JOBS)
	$(SAN_ENV) ctest --test-dir $(BUILD_SAN) -LE e2e --output-on-failure -j $(JOBS)

# The software extended type against the x87 unit with 10^9 operand pairs per
# operation (some minutes; not part of `make test`).
test-soft-long: build
	cmake --build $(BUILD) --target test-soft-long

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

# Pictures of the windows for the README, into docs/.
screenshots: build
	bash scripts/screenshots $(BUILD)/polyplot

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
