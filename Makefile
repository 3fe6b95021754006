# Set-up, build and test in one step each; see README.md. The builds are the
# presets in CMakePresets.json: plain (build/, the tests'), sanitize
# (build-sanitize/), package (build-package/) and release (build-release/, the
# benchmarks').
#
# Each step first installs the Debian packages it needs (tools/install-deps,
# in tiers: the game's alone for `run`, the tests' for `test`); DEPS=no, or
# ZARVEL_SKIP_DEPS=1 in the environment, skips that.
JOBS ?= $(shell nproc)
BENCH_RUNS ?= 20
ifeq ($(DEPS),no)
export ZARVEL_SKIP_DEPS = 1
endif

.PHONY: all deps deps-run deps-test deps-bench deps-package game configure build run test \
	sanitize-build test-sanitize soak soak-x soak-x-sanitize bench package pictures clean

all: build

deps: deps-test
deps-run deps-test deps-bench deps-package: deps-%:
	@tools/install-deps $*

# The game alone, and what `cmake --install` takes besides it (the compressed
# man page and changelog), in the tests' build folder. A folder configured
# afresh leaves the tests out, which need packages of their own; one that
# `make test` has configured keeps them.
game: deps-run
	@test -f build/CMakeCache.txt || cmake --preset plain -DBUILD_TESTING=OFF >/dev/null
	@cmake --build --preset plain --target zarvel compressed_docs -j $(JOBS)

run: game
	build/zarvel

configure: deps-test
	@cmake --preset plain -DBUILD_TESTING=ON >/dev/null

build: configure
	@cmake --build --preset plain -j $(JOBS)

test: build
	ctest --preset plain -j $(JOBS)

# The first report of the sanitizers ends the run; LeakSanitizer checks every
# process at exit.
sanitize-build: deps-test
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)

test-sanitize: sanitize-build
	ctest --preset sanitize -j $(JOBS)

# Random play against the model: EVENTS events from SEED (a new seed, printed,
# when none is given).
EVENTS ?= 1000000
soak: build
	ZARVEL_SOAK_EVENTS=$(EVENTS) $(if $(SEED),ZARVEL_SOAK_SEED=$(SEED)) \
		ctest --preset plain -R '^window.RandomPlay.Soak$$' -V

# Random play on a real X server, with a window manager, against the built
# program: X_EVENTS events from SEED (a new seed, printed, when none is given);
# soak-x-sanitize plays against the sanitizer build, in the sanitize preset's
# environment.
X_EVENTS ?= 20000
SOAK_X = ZARVEL_SOAK_X_EVENTS=$(X_EVENTS) $(if $(SEED),ZARVEL_SOAK_X_SEED=$(SEED))
soak-x: build
	$(SOAK_X) ctest --preset plain -R '^e2e.DesktopSoak.Long$$' -V
soak-x-sanitize: sanitize-build
	$(SOAK_X) ctest --preset sanitize -R '^e2e.DesktopSoak.Long$$' -V

# The benchmarks, from the release build; prints one table.
bench: deps-bench
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@echo "| figure | floor | game | game / floor | target |"
	@echo "|---|---|---|---|---|"
	@build-release/bench/move_bench --benchmark_min_time=0.2
	@build-release/bench/click_bench
	@build-release/bench/window_bench $(BENCH_RUNS)
	@build-release/bench/screenreader_bench

# A Debian package: build-package/zarvel_<version>_<arch>.deb
package: deps-package
	@cmake --preset package >/dev/null
	@cmake --build --preset package -j $(JOBS)
	cd build-package && cpack

# Draws the pictures under assets/ again; their output is committed.
pictures: game
	@cmake --build --preset plain --target pictures

# Every build folder: the tests', the sanitizer's, the package's and the
# benchmarks'.
clean:
	rm -rf build build-sanitize build-package build-release
