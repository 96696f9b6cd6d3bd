# Tapirex: `make` builds, `make test` builds and runs every test, `make bench` and
# `make fuzz` measure and shake the steps. Each first installs what is missing.
BUILD      ?= build
BENCHBUILD ?= build-bench
FUZZBUILD  ?= build-fuzz
JOBS       ?= $(shell nproc)

.PHONY: all build deps test unit-test fuzz-smoke bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DTAPIREX_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The full-screen program, started from the build.
.PHONY: run
run: build
	$(BUILD)/tapirex

test: unit-test fuzz-smoke

unit-test: build
	cd $(BUILD) && LANG=C.UTF-8 ctest --output-on-failure -j $(JOBS)

# A few seconds per parser under AddressSanitizer and UBSan; `make fuzz` runs longer.
fuzz-smoke: deps
	fuzz/run $(FUZZBUILD) 5

fuzz: deps
	fuzz/run $(FUZZBUILD) 60

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAPIREX_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	bench/run $(BENCHBUILD)

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD)
