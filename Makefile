# The two commands: `make run` sets up and shows a fortune, `make test` sets
# up and runs every test: the plain build, the same suite under the address,
# leak and undefined-behaviour sanitizers, and a short run of every fuzz
# target. `make fuzz FUZZ_SECONDS=N` runs each fuzz target for N seconds.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: run test deps build bench fuzz clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kismo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	tools/sanitized-test.sh $(BUILD)-asan $(JOBS)
	tools/fuzz.sh $(BUILD)-fuzz 6 $(JOBS)

fuzz: deps
	tools/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(JOBS)

bench: build
	for script in bench/*/run.sh; do $$script $(BUILD); done

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz
