# Two commands set everything up on a fresh Debian machine:
#   make run   - installs missing packages, builds in Release and starts Smetka
#   make test  - the same set-up, then the whole test suite
BUILD_DIR ?= build
CMAKE_FLAGS ?=
# STRICT=1 fails the build on any warning (CI builds so); a plain make stays lenient.
STRICT ?=
STRICT_FLAG = -DSMETKA_STRICT=$(if $(STRICT),ON,OFF)

.PHONY: all setup configure build run test test-fast test-asan fuzz tidy bench package windows test-windows wine-test clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(STRICT_FLAG) \
		$(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/bin/smetka

# The plain suite, then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fast test-asan

test-fast: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2

ASAN_DIR ?= build-asan

test-asan: setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSMETKA_SANITIZE=ON \
		-DSMETKA_BUILD_BENCHMARKS=OFF $(STRICT_FLAG) $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure --timeout 900 -j2

# libFuzzer targets (clang) in build-fuzz/, 60 s each.
fuzz: setup
	sh fuzz/run.sh

# clang-tidy over src/ with the compile commands of the plain build, one file per core.
tidy: build
	sh scripts/tidy.sh $(BUILD_DIR)

# Every benchmark and the start-up measurement in Release, then one table against the budgets.
# The benchmarks' own packages (bench/debian-packages.txt) come first: the build looks for xcb.
bench:
	sh scripts/setup.sh bench/debian-packages.txt
	$(MAKE) build
	sh bench/run.sh $(BUILD_DIR)

# A Debian package (CPack) in $(BUILD_DIR), e.g. build/smetka_1.0.0_amd64.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

# The portable Windows build, cross-compiled with MinGW-w64: builds the Windows Qt once into a
# cache outside the tree (scripts/windows-qt.sh), then Smetka and its tests in build-win/, and
# packs build-win/Smetka-<version>-win64.zip.
WIN_BUILD_DIR ?= build-win

windows:
	sh scripts/setup.sh scripts/windows-packages.txt
	SMETKA_STRICT=$(if $(STRICT),ON,OFF) sh scripts/windows-build.sh $(WIN_BUILD_DIR)

# The same unit and widget tests under Wine, then a smoke run of the zip on a virtual display
# and the installer's test; wine-test runs them on the Windows build as it stands.
test-windows: windows
	$(MAKE) wine-test

wine-test:
	sh scripts/windows-test.sh $(WIN_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
