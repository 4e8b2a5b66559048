# The set-up commands: `make run`, `make test` and `make fuzz` (FUZZ_SECONDS per target, default 60).
# Each installs what is missing first.
PRESET ?= debug
BUILD := build/$(PRESET)

.PHONY: deps configure build run test fuzz clean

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

# Its own build (clang, no tests), whatever PRESET says.
fuzz:
	@$(MAKE) --no-print-directory build PRESET=fuzz
	@scripts/fuzz

clean:
	rm -rf build
