# The two commands: `make run` sets up and shows a fortune, `make test` sets
# up and runs every test. Both install missing packages first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test deps build bench clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kismo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	for script in bench/*/run.sh; do $$script $(BUILD); done

clean:
	rm -rf $(BUILD)
