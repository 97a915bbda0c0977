# Thin wrapper around CMake. The build folder is build/, the program build/moontrack.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all build run test test-sanitize test-long bench fuzz install package clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/moontrack

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE long

test-sanitize:
	cmake -S . -B $(SAN_BUILD) -DMOONTRACK_SANITIZE=ON -DMOONTRACK_BENCH=OFF -DMOONTRACK_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -LE long

test-long: build
	ctest --test-dir $(BUILD) --output-on-failure -L long

bench: build
	./$(BUILD)/bench/moontrack_bench

# cmake --install into the configured prefix (/usr/local unless the build was
# configured otherwise), or into PREFIX=...; DESTDIR=... stages the files
# under a scratch root, as a packager does.
install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# Debian package, written to $(BUILD)/moontrack_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
