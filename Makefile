# The two commands: `make run` builds only what running needs and shows a
# fortune; `make test` builds everything and runs every test: the plain
# build, the same suite under the address, leak and undefined-behaviour
# sanitizers (after which the plain build must still run), a short run of
# every fuzz target, the Debian package checked by lintian, and the Windows
# build (64-bit and 32-bit) with its tests under wine64.
# `make fuzz FUZZ_SECONDS=N` runs each fuzz target for N seconds; `make deb`
# builds the package in build-deb/. No build writes outside its folder.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: run test deps run-deps configure build bench fuzz deb clean

# `make run` installs only what building and running need, so a first
# fortune comes quickly; everything else installs the test packages too.
run-deps:
	@tools/install-deps.sh run

deps:
	@tools/install-deps.sh test

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: run-deps configure
	cmake --build $(BUILD) --target kismo_programs -j $(JOBS)
	$(BUILD)/kismo

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	tools/sanitized-test.sh $(BUILD)-asan $(JOBS)
	$(BUILD)/kismo -HF=1 -SFF=$(BUILD)/LastFort.txt
	tools/fuzz.sh $(BUILD)-fuzz 6 $(JOBS)
	tools/package-test.sh $(BUILD)-deb $(JOBS)
	tools/windows-test.sh $(BUILD) $(JOBS)

deb: deps
	tools/make-deb.sh $(BUILD)-deb $(JOBS)

fuzz: deps
	tools/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(JOBS)

bench: build
	for script in bench/*/run.sh; do $$script $(BUILD); done

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz $(BUILD)-deb $(BUILD)-win64 $(BUILD)-win32
