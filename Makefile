# Two commands set everything up on a fresh Debian machine:
#   make run   - installs missing packages, builds in Release and starts Smetka
#   make test  - the same set-up, then the whole test suite
BUILD_DIR ?= build
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test bench package clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	$(BUILD_DIR)/bin/smetka

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2

bench: build
	sh bench/run.sh $(BUILD_DIR)

# A Debian package (CPack) in $(BUILD_DIR), e.g. build/smetka_1.0.0_amd64.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
