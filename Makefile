# Set-up, build and test in one step each; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test pictures clean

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

# Draws the pictures under assets/ again; their output is committed.
pictures: configure
	@cmake --build $(BUILD) --target pictures

clean:
	rm -rf $(BUILD)
