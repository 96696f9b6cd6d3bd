# Tapirex: `make` builds, `make test` builds and runs every test, `make bench` and
# `make fuzz` measure and shake the steps, `make windows` cross-builds the 32-bit Windows
# programs. Each first installs what is missing.
BUILD      ?= build
BENCHBUILD ?= build-bench
FUZZBUILD  ?= build-fuzz
WINBUILD   ?= build-windows
JOBS       ?= $(shell nproc)

.PHONY: all build deps test unit-test fuzz-smoke bench fuzz clean windows windows-test measure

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

test: unit-test fuzz-smoke windows-test

unit-test: build
	cd $(BUILD) && LANG=C.UTF-8 ctest --output-on-failure -j $(JOBS)

# A few seconds per parser under AddressSanitizer and UBSan; `make fuzz` runs longer.
fuzz-smoke: deps
	fuzz/run $(FUZZBUILD) 5

fuzz: deps
	fuzz/run $(FUZZBUILD) 60

# The 32-bit Windows console build with MinGW-w64: $(WINBUILD)/tapirex.exe and tapirex-cli.exe.
# The libraries it links are built once from Debian's sources into a cache folder outside the
# checkout (scripts/build-windows-libraries, at once when the cache is whole); CMake is told
# the folder on every run, since it changes with the script.
.PHONY: windows-configure
windows-configure: deps
	libraries=$$(JOBS=$(JOBS) scripts/build-windows-libraries) && \
	cmake --no-warn-unused-cli -S . -B $(WINBUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DTAPIREX_WERROR=ON -DTAPIREX_WINDOWS_LIBRARIES="$$libraries" \
	  >/dev/null

windows: windows-configure
	cmake --build $(WINBUILD) -j $(JOBS) --target tapirex tapirex-cli

# Its unit tests and the end-to-end checks beside the POSIX build, under wine.
windows-test: build windows-configure
	cmake --build $(WINBUILD) -j $(JOBS)
	tests/windows/run $(WINBUILD) $(BUILD)

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAPIREX_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	bench/run $(BENCHBUILD)
	$(MAKE) measure BUILD=$(BENCHBUILD)

# The rescue decoder under SEEDS fresh noises per noisy condition; the table of its rates
# goes to docs/rescue-measure.md. Fails when any run handed over a wrong byte unreported.
SEEDS ?= 20
measure: build
	cmake --build $(BUILD) -j $(JOBS) --target rescue_measure
	$(BUILD)/tests/rescue_measure --seeds $(SEEDS) --table docs/rescue-measure.md

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD) $(WINBUILD)
