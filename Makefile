# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake. The build folder is build/, the program build/moontrack.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all build run test test-sanitize test-long test-arm bench fuzz fuzz-build fuzz-ci install package clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the program: a first start does not compile the test suite.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target moontrack
	./$(BUILD)/moontrack

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE long

test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DMOONTRACK_SANITIZE=ON -DMOONTRACK_BENCH=OFF -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE long

test-long: build
	ctest --test-dir $(BUILD) --output-on-failure -L long

# 64-bit ARM: cross-built with g++-aarch64-linux-gnu in $(ARM_BUILD), the unit
# and redirected whole-program tests run under qemu-user, then the tables of
# ARM_DAYS days at a one-minute increment must be those of the x86-64 build
# byte for byte.
ARM_BUILD ?= build-arm
ARM_DAYS ?= 31
ARM_EMULATOR ?= qemu-aarch64 -L /usr/aarch64-linux-gnu
# The packaging tests belong to the host; everything else, the pseudo-terminal
# tests included, runs under the emulator.
ARM_EXCLUDE ?= ^install\.

test-arm: build
	cmake -S . -B $(ARM_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	  -DMOONTRACK_BENCH=OFF -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(ARM_BUILD) -j $(JOBS)
	ctest --test-dir $(ARM_BUILD) --output-on-failure -j $(JOBS) -LE long -E '$(ARM_EXCLUDE)'
	printf 'QX9Z\rN\r1\r\r1,1,2025\r$(ARM_DAYS)\rN\r' > $(ARM_BUILD)/tables.in
	./$(BUILD)/moontrack < $(ARM_BUILD)/tables.in > $(ARM_BUILD)/tables-x86-64.txt
	$(ARM_EMULATOR) $(ARM_BUILD)/moontrack < $(ARM_BUILD)/tables.in > $(ARM_BUILD)/tables-arm64.txt
	cmp $(ARM_BUILD)/tables-x86-64.txt $(ARM_BUILD)/tables-arm64.txt
	@echo "ARM tables of $(ARM_DAYS) days identical to the x86-64 ones"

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
FUZZ_TARGETS ?= read_fields:512 number_text:8 answer_editor:1024 dialogue:4096 live_options:1024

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
