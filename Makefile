# The two set-up commands: `make run` and `make test`. Both install what is missing first.
PRESET ?= debug
BUILD := build/$(PRESET)

.PHONY: deps configure build run test clean

deps:
	@scripts/install-deps

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@scripts/run $(BUILD)

test: build
	@scripts/test-session ctest --preset $(PRESET) --output-on-failure -j$$(nproc)

clean:
	rm -rf build
