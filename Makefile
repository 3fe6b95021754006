# Set-up, build and test in one step each; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)
BENCH_RUNS ?= 10
SANITIZE_BUILD ?= build-sanitize

.PHONY: all deps configure build run test test-sanitize soak bench pictures clean

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/zarvel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Random play against the model: EVENTS events from SEED (a new seed, printed,
# when none is given).
EVENTS ?= 1000000
soak: build
	ZARVEL_SOAK_EVENTS=$(EVENTS) $(if $(SEED),ZARVEL_SOAK_SEED=$(SEED)) QT_QPA_PLATFORM=offscreen \
		$(BUILD)/tests/window_tests --gtest_filter=RandomPlay.Soak

# The benchmarks, from a Release build of their own; prints one table.
bench: deps
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS)
	@echo "| figure | floor | game | game / floor | target |"
	@echo "|---|---|---|---|---|"
	@build-release/bench/move_bench --benchmark_min_time=0.2
	@build-release/bench/click_bench
	@build-release/bench/window_bench $(BENCH_RUNS)

# Draws the pictures under assets/ again; their output is committed.
pictures: configure
	@cmake --build $(BUILD) --target pictures

clean:
	rm -rf $(BUILD)
