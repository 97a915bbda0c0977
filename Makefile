# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake. The build folder is build/, the programs
# build/moontrack and build/moontrack-live.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all build run live test test-sanitize test-long test-arm bench fuzz fuzz-build fuzz-ci install package clean

all: build

# The Debian packages each step needs are listed in tools/debian-packages.
# `make run`, `make live` and `make test` install those that are missing
# (as root, or through sudo after saying what and why) or print the install
# line and go on with what is there; NO_INSTALL=1 only prints it.
PACKAGES = NO_INSTALL=$(NO_INSTALL) tools/debian-packages
# WERROR goes to CMake only when it is given, so that configuring an existing
# build folder again keeps its setting (and its objects).
WERROR_FLAG = $(if $(filter command line environment,$(origin WERROR)),-DMOONTRACK_WERROR=$(WERROR))
CONFIGURE = cmake -S . -B $(BUILD) $(WERROR_FLAG) $(CMAKE_FLAGS)

$(BUILD)/CMakeCache.txt:
	$(CONFIGURE)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The programs only: a first start does not compile the test suite. The
# build folder is configured again when packages were installed or removed
# since, and pkg-config is asked again then (CMake keeps a library it once
# found in its cache even after it was removed). The live program is built
# where CMake found ERFA (pkg-config's ERFA_FOUND in the cache); without it
# `make run` still builds and starts the table program, and says so.
RECONFIGURE = $(CONFIGURE) -U '__pkg_config_checked_*'
CONFIGURE_IF_NEEDED = \
  if [ ! -f $(BUILD)/CMakeCache.txt ] || [ /var/lib/dpkg/status -nt $(BUILD)/CMakeCache.txt ]; then \
    echo "$(RECONFIGURE)"; $(RECONFIGURE) || exit 1; fi
HAS_LIVE = grep -qx 'ERFA_FOUND:INTERNAL=1' $(BUILD)/CMakeCache.txt
NO_LIVE = missing=$$(tools/debian-packages missing live); \
  echo "moontrack: the live program $(BUILD)/moontrack-live is not built: CMake did not find ERFA$${missing:+ (missing Debian packages: $$missing)}" >&2

run:
	@$(PACKAGES) install --for 'make run' run
	@$(CONFIGURE_IF_NEEDED)
	@if $(HAS_LIVE); then \
	  echo 'cmake --build $(BUILD) -j $(JOBS) --target moontrack moontrack-live'; \
	  cmake --build $(BUILD) -j $(JOBS) --target moontrack moontrack-live; \
	else \
	  echo 'cmake --build $(BUILD) -j $(JOBS) --target moontrack'; \
	  cmake --build $(BUILD) -j $(JOBS) --target moontrack && { $(NO_LIVE); }; \
	fi
	@./$(BUILD)/moontrack --version | tail -n 1
	./$(BUILD)/moontrack

# The live program with the options in ARGS:
# make live ARGS='--locator JO62qm --freq 1296.1'
live:
	@$(PACKAGES) install --for 'make live' run
	@$(CONFIGURE_IF_NEEDED)
	@if ! $(HAS_LIVE); then $(NO_LIVE); exit 1; fi
	cmake --build $(BUILD) -j $(JOBS) --target moontrack-live
	./$(BUILD)/moontrack-live $(ARGS)

# Configured afresh every time, so that a package installed or removed since
# is seen. After the tests, those that could not run here are listed with the
# packages that let them run.
test:
	@$(PACKAGES) install --for 'make test' test
	$(RECONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE long --output-log $(BUILD)/ctest-summary.log; \
	  status=$$?; tools/debian-packages skipped $(BUILD)/ctest-summary.log $(BUILD); exit $$status

test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DMOONTRACK_SANITIZE=ON -DMOONTRACK_BENCH=OFF -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE long

test-long: build
	ctest --test-dir $(BUILD) --output-on-failure -L long

# 64-bit and 32-bit ARM (arm64 with g++-aarch64-linux-gnu, armhf with
# g++-arm-linux-gnueabihf), cross-built in $(ARM_BUILD)/<triplet>: the unit and
# redirected whole-program tests run under qemu-user; then the stored values of
# the whole station grid and of ARM_RANDOM random instants, and the tables of
# ARM_DAYS days from ARM_START at a one-minute increment for four stations,
# must be those of the x86-64 build bit for bit (tools/cross-check, which
# prints the first differing entries). December 2025 holds days on which
# stations near the equator got different tables before.
ARM_BUILD ?= build-arm
ARM_TARGETS ?= arm64 armhf
ARM_RANDOM ?= 100000
ARM_DAYS ?= 31
ARM_START ?= 12,1,2025

test-arm: build
	JOBS=$(JOBS) WERROR=$(WERROR) CMAKE_FLAGS='$(CMAKE_FLAGS)' tools/cross-check --tests \
	  --host-build $(BUILD) --build-root $(ARM_BUILD) --random $(ARM_RANDOM) \
	  --days $(ARM_DAYS) --start $(ARM_START) $(ARM_TARGETS)

bench: build
	./$(BUILD)/bench/moontrack_bench

# libFuzzer targets (clang, AddressSanitizer and UBSan), built in $(FUZZ_BUILD).
# `make fuzz` runs each for FUZZ_SECONDS from its seed corpus fuzz/corpus/<name>/,
# one after the other; new inputs go to $(FUZZ_BUILD)/corpus/<name>/, and an
# input that breaks a property, crashes or hangs to $(FUZZ_BUILD)/artifacts/.
# `make fuzz-ci` is the same for 60 seconds each.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 300
FUZZ_CXX ?= clang++
# name:longest input
FUZZ_TARGETS ?= read_fields:512 number_text:8 answer_editor:1024 dialogue:4096 live_options:1024 rotator_plan:4096 plan_files:4096

fuzz-build:
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DMOONTRACK_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD)/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; len=$${t##*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "fuzz_$$name: $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name- \
	    $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=60

# cmake --install into the configured prefix (/usr/local unless the build was
# configured otherwise), or into PREFIX=...; DESTDIR=... stages the files
# under a scratch root, as a packager does.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Debian package, written to $(BUILD)/moontrack_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(ARM_BUILD)
