# Set-up, build and test in one step each; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_RUNS ?= 20
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-release

.PHONY: all deps configure build run test sanitize-build test-sanitize soak soak-x soak-x-sanitize bench package pictures clean

all: build

deps:
	@tools/install-deps

# The standard library checks every index of std::array and std::vector in the
# builds that the tests run on, so that a test stops at an index out of range.
CHECKED_FLAGS = -D_GLIBCXX_ASSERTIONS

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$(CHECKED_FLAGS)" >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/zarvel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own, and the whole suite run on it; the first report ends
# the run. Optimised as the package is, so that its checks (the hardening
# lintian looks for among them) see the same program.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
sanitize-build: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS) $(CHECKED_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Random play against the model: EVENTS events from SEED (a new seed, printed,
# when none is given).
EVENTS ?= 1000000
soak: build
	ZARVEL_SOAK_EVENTS=$(EVENTS) $(if $(SEED),ZARVEL_SOAK_SEED=$(SEED)) QT_QPA_PLATFORM=offscreen \
		$(BUILD)/tests/window_tests --gtest_filter=RandomPlay.Soak

# Random play on a real X server, with a window manager, against the built
# program: X_EVENTS events from SEED (a new seed, printed, when none is given);
# soak-x-sanitize plays against the sanitizer build.
X_EVENTS ?= 20000
SOAK_X = ZARVEL_SOAK_X_EVENTS=$(X_EVENTS) $(if $(SEED),ZARVEL_SOAK_X_SEED=$(SEED)) \
	tests/e2e_tests --gtest_filter=DesktopSoak.Long
soak-x: build
	cd $(BUILD) && $(SOAK_X)
soak-x-sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) $(SOAK_X)

# The benchmarks, from a Release build of their own; prints one table.
bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@echo "| figure | floor | game | game / floor | target |"
	@echo "|---|---|---|---|---|"
	@$(BENCH_BUILD)/bench/move_bench --benchmark_min_time=0.2
	@$(BENCH_BUILD)/bench/click_bench
	@$(BENCH_BUILD)/bench/window_bench $(BENCH_RUNS)

# A Debian package: build/zarvel_<version>_<arch>.deb
package: build
	cd $(BUILD) && cpack

# Draws the pictures under assets/ again; their output is committed.
pictures: configure
	@cmake --build $(BUILD) --target pictures

# Every build folder: the tests', the sanitizer's and the benchmarks'.
clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)
